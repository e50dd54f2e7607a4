#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A packed archive that answers for relative resource paths before the folders do.
class ArchiveRoot {
public:
    virtual ~ArchiveRoot() = default;
    virtual bool exists(const std::string& path) const = 0;
    // nullopt when the archive does not hold the path (or cannot deliver it).
    virtual std::optional<std::vector<uint8_t>> read(const std::string& path) const = 0;
};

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

    // The archive consulted first by isFileExist and the reads for relative paths; setting one
    // replaces the previous as a whole (null clears it).
    void setArchiveRoot(std::shared_ptr<const ArchiveRoot> archive);
    std::shared_ptr<const ArchiveRoot> getArchiveRoot() const;

    // The full path of the first existing file (folders only; archive entries have none), or "".
    std::string fullPathForFilename(const std::string& path) const;
    bool isFileExist(const std::string& path) const;

    // Whole-file read; nullopt when the file is missing or unreadable.
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& path) const;
    // The same, of a file of at most maxBytes: a larger one is not read (nullopt), and
    // `largerSize` says its size (else it is 0).
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& path, uint64_t maxBytes,
                                                        uint64_t& largerSize) const;
    std::optional<std::string> getStringFromFile(const std::string& path) const;

    // Where the program may write (settings, records, caches); created on first use. Unset, a
    // folder below the system's temporary folder: under a TMPDIR that names no folder, a path
    // whose writes fail (and log) rather than a throw.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

private:
    FileUtils();
    std::vector<std::string> candidates(const std::string& path) const;

    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::mutex archiveMutex_;  // lookups may run on loader threads
    std::shared_ptr<const ArchiveRoot> archive_;
};

// The system's temporary folder (TMPDIR, else /tmp). Empty when it names no folder, with `why`
// saying so ("TMPDIR=/x: Not a directory"); never throws.
std::string temporaryFolder(std::string& why);

// Joins two path pieces with exactly one slash between them.
std::string joinPath(const std::string& a, const std::string& b);

}  // namespace engine
