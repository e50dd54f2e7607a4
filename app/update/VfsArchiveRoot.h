#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/update/Vfs.h"
#include "engine/base/FileUtils.h"

namespace update {

// A VFs as the file utilities' archive root.
class VfsArchiveRoot : public engine::ArchiveRoot {
public:
    explicit VfsArchiveRoot(std::unique_ptr<VFs> vfs) : vfs_(std::move(vfs)) {}
    bool exists(const std::string& path) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& path) const override;
    const VFs& vfs() const { return *vfs_; }

private:
    std::unique_ptr<VFs> vfs_;
};

// Replaces the engine's archive root with a new VFs over these arguments (those of the VFs
// constructor); the previous one goes once no reader holds it.
void setArchiveRoot(const char* path, const char* chainedPath = nullptr, int offset = 0, int length = 0,
                    const char* fallbackPath = nullptr, int fallbackOffset = 0, int fallbackLength = 0);

}  // namespace update
