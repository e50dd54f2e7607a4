#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Resource-root file access: a relative path is looked up under each search path (in order)
// below the resource root; an absolute path is used as it is.
class FileUtils {
public:
    static FileUtils& getInstance();

    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return resourceRoot_; }

    // Search paths are relative to the resource root (or absolute); "" is the root itself,
    // which is always searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of the first existing match, or "" when there is none.
    std::string fullPathForFilename(const std::string& path) const;
    bool isFileExist(const std::string& path) const;

    // Whole-file read; nullopt when the file is missing or unreadable.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& path) const;
    std::optional<std::string> getStringFromFile(const std::string& path) const;

    // Where the program may write (settings, records, caches); created on first use.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

private:
    FileUtils();
    std::vector<std::string> candidates(const std::string& path) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
};

// Joins two path pieces with exactly one slash between them.
std::string joinPath(const std::string& a, const std::string& b);

}  // namespace engine
