#pragma once

// File operations beyond the engine's: walking a directory tree, copying a file, the MD5 of
// a file as text, the name part of a path.

#include <string>
#include <vector>

class FileUtilsExt {
public:
    static FileUtilsExt* getInstance();
    void Init();

    // Clears the path list, fills it with every file under dir (depth first, in listing order,
    // symbolic links listed and not followed) and returns it.
    std::vector<std::string>& WalkPath(const std::string& dir);
    // Appends every file under dir to the path list.
    void DirPath(const std::string& dir);
    const std::vector<std::string>& getPaths() const { return m_paths; }

    // True when every byte of a non-empty source reached the destination. The destination is
    // replaced whole or not at all.
    bool CopyFile(const std::string& src, const std::string& dst);
    // 32 lower-case hex digits of the file's MD5; false when the file cannot be read to its end.
    bool GetFileMD5(const std::string& path, std::string* out);
    // The part after the last "/" or "\\".
    bool GetFileName(const std::string& path, std::string* out);

private:
    FileUtilsExt();
    std::vector<std::string> m_paths;
    static FileUtilsExt* s_pInstance;
};
