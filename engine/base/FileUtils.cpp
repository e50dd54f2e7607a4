#include "engine/base/FileUtils.h"

#include <mutex>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string joinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    bool aSlash = a.back() == '/';
    bool bSlash = b.front() == '/';
    if (aSlash && bSlash) return a + b.substr(1);
    if (aSlash || bSlash) return a + b;
    return a + "/" + b;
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
    std::string full = fullPathForFilename(path);
    if (full.empty()) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> data;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    in.seekg(0, std::ios::beg);
    data.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
    return data;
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
