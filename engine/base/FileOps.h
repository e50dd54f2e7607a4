#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Directory and file operations on real paths (absolute, or relative to the working directory).
// Failures return false (or empty) and log a line.
class FileOps {
public:
    static bool isDirectoryExist(const std::string& path);
    static bool isFileExist(const std::string& path);
    // Creates missing parents too; true when the directory exists afterwards.
    static bool createDirectory(const std::string& path);
    // Removes the directory and everything in it.
    static bool removeDirectory(const std::string& path);
    static bool removeFile(const std::string& path);
    static bool renameFile(const std::string& from, const std::string& to);
    // Names of the entries of a directory, sorted; directories end with '/'.
    static std::vector<std::string> listFiles(const std::string& dir);
    // -1 when missing.
    static long long getFileSize(const std::string& path);
    // Replaces the file through a temporary file and a rename, so a failed write never leaves
    // half a file behind.
    static bool writeStringToFile(const std::string& data, const std::string& path);
    static bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path);
};

}  // namespace engine
