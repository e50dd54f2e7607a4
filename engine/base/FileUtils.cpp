#include "engine/base/FileUtils.h"

#include <cerrno>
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
    if (!path.empty() && path.front() != '/') {
        if (auto archive = getArchiveRoot()) {
            if (auto data = archive->read(path)) return data;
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
        if (st.st_size >= 0) {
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

std::string FileUtils::getWritablePath() const {
    std::string p =
        writablePath_.empty() ? (fs::temp_directory_path() / "tresk-writable").string() : writablePath_;
    std::error_code ec;
    fs::create_directories(p, ec);
    if (p.back() != '/') p += '/';
    return p;
}

}  // namespace engine
