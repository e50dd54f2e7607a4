/*
 * Wraps the error_code overloads of std::filesystem, so a failed call comes back as false, an
 * empty list or -1 instead of a thrown filesystem_error. Both write methods end in one routine
 * that fills a temporary file, forces it to disk and renames it over the target. Nothing is
 * remembered between calls, so an answer holds only for the moment it was asked.
 */
#include "engine/base/FileOps.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

bool FileOps::isDirectoryExist(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool FileOps::isFileExist(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool FileOps::createDirectory(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a directory that already exists, so success is judged
    // by what is on disk afterwards.
    if (fs::is_directory(path, ec)) return true;
    engine::log("FileOps: cannot create directory %s", path.c_str());
    return false;
}

bool FileOps::removeDirectory(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    // A failure partway leaves the entries already removed gone.
    fs::remove_all(path, ec);
    if (ec) {
        engine::log("FileOps: cannot remove directory %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileOps::removeFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    return fs::remove(path, ec) && !ec;
}

bool FileOps::renameFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        engine::log("FileOps: cannot rename %s to %s: %s", from.c_str(), to.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

std::vector<std::string> FileOps::listFiles(const std::string& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // A directory that cannot be opened sets ec and skips the loop; increment resets ec, so a
    // failed type check on one entry does not end the listing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (it->is_directory(ec)) name += '/';
        out.push_back(name);
    }
    // The slash takes part in the order: "a.b" sorts before the directory "a/".
    std::sort(out.begin(), out.end());
    return out;
}

long long FileOps::getFileSize(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

bool FileOps::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) {
    return writeStringToFile(std::string(data.begin(), data.end()), path);
}

bool FileOps::writeStringToFile(const std::string& data, const std::string& path) {
    if (path.empty()) return false;
    // Beside the target, so the rename stays on one filesystem; process 42 writes "x" through
    // "x.tmp42".
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        engine::log("FileOps: cannot write %s", path.c_str());
        return false;
    }
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // The call stands left of ok so that it runs even after a failure, which the fclose below
    // needs to release the handle. fflush comes before fsync, which sees only what has left the
    // stdio buffer.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        engine::log("FileOps: writing %s failed; the old file is kept", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
