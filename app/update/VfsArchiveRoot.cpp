/*
 * Adapts a VFs to the engine's file utilities: lookups and whole-entry reads go to the archive,
 * and setArchiveRoot puts a newly built one in place.
 */
#include "app/update/VfsArchiveRoot.h"

namespace update {

bool VfsArchiveRoot::exists(const std::string& path) const { return vfs_->file_exists(path.c_str()); }

std::optional<std::vector<uint8_t>> VfsArchiveRoot::read(const std::string& path) const {
    VFsInputStream* s = vfs_->open(path.c_str());
    if (!s) return std::nullopt;
    std::vector<uint8_t> data(s->size());
    // An empty entry skips the read and yields an empty vector, while a short read yields nullopt.
    unsigned got = data.empty() ? 0 : s->read(data.data(), s->size());
    s->close();
    if (got != data.size()) return std::nullopt;
    return data;
}

void setArchiveRoot(const char* path, const char* chainedPath, int offset, int length, const char* fallbackPath,
                    int fallbackOffset, int fallbackLength) {
    auto vfs = std::make_unique<VFs>(path, chainedPath, offset, length, fallbackPath, fallbackOffset, fallbackLength);
    engine::FileUtils::getInstance().setArchiveRoot(std::make_shared<VfsArchiveRoot>(std::move(vfs)));
}

}  // namespace update
