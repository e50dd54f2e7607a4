/*
 * Lists the files below a directory, copies files, computes MD5 text and cuts file names out of
 * paths. The walk gathers its results in a list owned by the single instance, while copying looks
 * paths up through the engine's FileUtils.
 */
#include "session/FileUtilsExt.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "net/Md5.h"

FileUtilsExt* FileUtilsExt::s_pInstance = nullptr;

FileUtilsExt::FileUtilsExt() { m_paths.reserve(32); }

FileUtilsExt* FileUtilsExt::getInstance() {
    // Created on first use without a lock, so the first call must not race with another.
    if (s_pInstance == nullptr) s_pInstance = new FileUtilsExt();
    return s_pInstance;
}

void FileUtilsExt::Init() { m_paths.reserve(32); }

// The reference points at the shared list: the next walk clears it, so copy the result if it must
// last longer.
std::vector<std::string>& FileUtilsExt::WalkPath(const std::string& dir) {
    m_paths.clear();
    DirPath(dir);
    return m_paths;
}

void FileUtilsExt::DirPath(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string path = dir + "/" + e->d_name;
        struct stat st {};
        // lstat does not follow links, so a link to a directory is listed as an entry and cannot
        // lead the recursion into a loop. An entry whose lstat fails is listed too.
        const bool isDir = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isDir) {
            // Descending into "." or ".." would recurse without end.
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) DirPath(path);
        } else {
            m_paths.push_back(path);
        }
    }
    ::closedir(d);
}

namespace {
std::string resolve(const std::string& path) {
    std::string full = engine::FileUtils::getInstance().fullPathForFilename(path);
    // A destination that does not exist yet may not be found by the lookup, so an absolute path is
    // then taken as given; a relative one stays empty and CopyFile gives up.
    if (full.empty() && !path.empty() && path[0] == '/') full = path;
    return full;
}
}  // namespace

bool FileUtilsExt::CopyFile(const std::string& src, const std::string& dst) {
    auto& fu = engine::FileUtils::getInstance();
    const std::string from = fu.fullPathForFilename(src);
    if (from.empty()) return false;
    auto data = fu.getDataFromFile(from);
    if (!data) {
        engine::log("FileUtilsExt::CopyFile: cannot read %s", from.c_str());
        return false;
    }
    const std::string to = resolve(dst);
    if (to.empty()) {
        engine::log("FileUtilsExt::CopyFile: no place for %s", dst.c_str());
        return false;
    }
    // Written through a temporary file, so a failed copy leaves the old destination intact.
    if (!engine::FileOps::writeDataToFile(*data, to)) return false;
    // An empty source still replaces the destination, but the result is false.
    return !data->empty();
}

bool FileUtilsExt::GetFileMD5(const std::string& path, std::string* out) {
    if (out == nullptr) return false;
    if (!engine::FileUtils::getInstance().isFileExist(path)) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    ZEPH_MD5_CTX ctx;
    ZEPH_MD5_Init(&ctx);
    unsigned char chunk[1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) ZEPH_MD5_Update(&ctx, chunk, n);
    // The error flag has to be read before fclose ends the stream's life. A read error also ends
    // the loop above, and the digest would then cover only part of the file.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    unsigned char digest[16];
    ZEPH_MD5_Final(digest, &ctx);
    if (readError) {
        engine::log("FileUtilsExt::GetFileMD5: read error in %s", path.c_str());
        return false;
    }
    static const char* hex = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // High half first: byte 0xA7 becomes "a7".
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0F];
    }
    *out = std::move(text);
    return true;
}

bool FileUtilsExt::GetFileName(const std::string& path, std::string* out) {
    if (out == nullptr) return false;
    // Either slash counts: "a/b\c.txt" gives "c.txt", and a path ending in a separator gives an
    // empty name.
    const size_t sep = path.find_last_of("/\\");
    *out = sep == std::string::npos ? path : path.substr(sep + 1);
    return true;
}
