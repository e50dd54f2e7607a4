#include "engine/base/FileUtils.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const bool aSlash = a.back() == '/';
    const bool bSlash = b.front() == '/';
    // Built in one allocation: the bootstrap joins a path for each of a few hundred tables.
    const std::size_t skip = aSlash && bSlash ? 1 : 0;
    const bool slash = !aSlash && !bSlash;
    std::string out;
    out.reserve(a.size() + (slash ? 1 : 0) + b.size() - skip);
    out.append(a);
    if (slash) out.push_back('/');
    out.append(b, skip, std::string::npos);
    return out;
}

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() : resourceRoot_(".") {}

void FileUtils::setResourceRoot(const std::string& root) { resourceRoot_ = root.empty() ? "." : root; }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    for (const auto& p : searchPaths_) {
        if (p == path) return;
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
}

std::vector<std::string> FileUtils::candidates(const std::string& path) const {
    std::vector<std::string> out;
    if (path.empty()) return out;
    if (path.front() == '/') {
        out.push_back(path);
        return out;
    }
    for (const auto& sp : searchPaths_) {
        std::string base = (!sp.empty() && sp.front() == '/') ? sp : joinPath(resourceRoot_, sp);
        out.push_back(joinPath(base, path));
    }
    out.push_back(joinPath(resourceRoot_, path));
    return out;
}

std::string FileUtils::fullPathForFilename(const std::string& path) const {
    std::error_code ec;
    for (const auto& c : candidates(path)) {
        if (fs::is_regular_file(c, ec)) return c;
    }
    return {};
}

void FileUtils::setArchiveRoot(std::shared_ptr<const ArchiveRoot> archive) {
    std::lock_guard<std::mutex> lock(archiveMutex_);
    archive_ = std::move(archive);
}

std::shared_ptr<const ArchiveRoot> FileUtils::getArchiveRoot() const {
    std::lock_guard<std::mutex> lock(archiveMutex_);
    return archive_;
}

bool FileUtils::isFileExist(const std::string& path) const {
    if (!path.empty() && path.front() != '/') {
        if (auto archive = getArchiveRoot(); archive && archive->exists(path)) return true;
    }
    return !fullPathForFilename(path).empty();
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& path) const {
    uint64_t larger = 0;
    return getDataFromFile(path, UINT64_MAX, larger);
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& path, uint64_t maxBytes,
                                                               uint64_t& largerSize) const {
    largerSize = 0;
    if (!path.empty() && path.front() != '/') {
        if (auto archive = getArchiveRoot()) {
            if (auto data = archive->read(path)) {
                if (data->size() <= maxBytes) return data;
                largerSize = data->size();
                return std::nullopt;
            }
        }
    }
    // One open, one size and one read per file: the bootstrap reads a few hundred small tables
    // this way, and a stream's buffer, locale and seeks (or a stat before the open) cost more than
    // the read. The first candidate that opens as a regular file is the one fullPathForFilename
    // names; O_NONBLOCK keeps a fifo on the way from blocking the open.
    for (const auto& c : candidates(path)) {
        const int fd = ::open(c.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            continue;
        }
        std::optional<std::vector<uint8_t>> result;
        // Sized before a byte is read: a file too large for what it is takes no memory.
        if (static_cast<uint64_t>(st.st_size) > maxBytes) {
            largerSize = static_cast<uint64_t>(st.st_size);
        } else if (st.st_size >= 0) {
            std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
            size_t done = 0;
            while (done < data.size()) {
                const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            if (done == data.size()) result = std::move(data);
        }
        ::close(fd);
        return result;
    }
    return std::nullopt;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& path) const {
    auto data = getDataFromFile(path);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

void FileUtils::setWritablePath(const std::string& path) { writablePath_ = path; }

namespace {

// The variable the standard library takes the temporary folder from, as "NAME=value"; empty
// when none is set (then /tmp).
std::string temporaryVariable() {
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return std::string(name) + "=" + value;
    return {};
}

}  // namespace

std::string temporaryFolder(std::string& why) {
    why.clear();
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    if (!ec) return folder.string();
    const std::string variable = temporaryVariable();
    why = (variable.empty() ? "/tmp" : variable) + ": " + ec.message();
    return {};
}

std::string FileUtils::getWritablePath() const {
    std::string p = writablePath_;
    bool make = true;
    if (p.empty()) {
        std::string why;
        std::string temp = temporaryFolder(why);
        // The folder named all the same, made of nothing (no missing TMPDIR is made): what is
        // written there fails with its own line.
        if (temp.empty()) {
            const std::string variable = temporaryVariable();
            temp = variable.empty() ? "/tmp" : variable.substr(variable.find('=') + 1);
            make = false;
        }
        p = joinPath(temp, "tresk-writable");
    }
    std::error_code ec;
    if (make) fs::create_directories(p, ec);
    if (p.back() != '/') p += '/';
    return p;
}

}  // namespace engine
