/*
 * Keeps settings as a map of text, loaded from one file on first use and written back whole by
 * each change that alters something. Typed setters turn their value into text and share one
 * private setter, while typed getters parse the text again and fall back to the caller's default.
 * A change passes the read-only check before it touches the map, because a partial load must not
 * be written over the fuller file. A save that fails leaves the dirty flag set, so a later flush
 * or change writes everything again.
 */
#include "engine/base/UserDefault.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
// One "key=value" per line; backslash escapes '\\', '=', newline and carriage return.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '=':
                out += "\\=";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Splits and unescapes one line; false when it is malformed.
bool parseLine(const std::string& line, std::string& key, std::string& value) {
    // An escaped '=' belongs to the text and only a bare one separates: the line a\=b=x gives key
    // "a=b" and value "x". The pointer moves from key to value at that separator.
    std::string* cur = &key;
    bool sawEquals = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            // A backslash at the end of the line has nothing to escape, so the line is malformed.
            if (++i >= line.size()) return false;
            char e = line[i];
            if (e == 'n') {
                *cur += '\n';
            } else if (e == 'r') {
                *cur += '\r';
            } else if (e == '\\' || e == '=') {
                *cur += e;
            } else {
                return false;
            }
        } else if (c == '=' && !sawEquals) {
            sawEquals = true;
            cur = &value;
        } else if (c == '=') {
            // The writer escapes '=' inside values too, so a second bare one cannot come from a
            // line it wrote.
            return false;
        } else {
            *cur += c;
        }
    }
    // A value may be empty ("name="), a key may not ("=x").
    return sawEquals && !key.empty();
}
}  // namespace

namespace {
long long g_readLimit = -1;
}  // namespace

void UserDefault::setReadLimitForTesting(long long bytes) { g_readLimit = bytes; }

UserDefault& UserDefault::getInstance() {
    static UserDefault instance;
    return instance;
}

const std::string& UserDefault::getFilePath() {
    // Resolved once, at the first need, so a writable path set after that no longer moves the
    // file. No separator is added: the folder's path must end with its own slash.
    if (path_.empty()) path_ = FileUtils::getInstance().getWritablePath() + kFileName;
    return path_;
}

void UserDefault::setFilePath(const std::string& path) {
    path_ = path;
    load();
}

void UserDefault::ensureLoaded() const {
    if (!loaded_) const_cast<UserDefault*>(this)->load();
}

void UserDefault::load() {
    values_.clear();
    // Set before the read, so a missing or damaged file also counts as loaded and getters do not
    // open it again on each call.
    loaded_ = true;
    dirty_ = false;
    readOnly_ = false;
    const std::string& path = getFilePath();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;  // no settings yet
    // Taken before reading, to notice a read that stops early without reporting an error.
    const long long expected = FileOps::getFileSize(path);
    std::string data;
    char buf[4096];
    size_t n;
    bool failed = false;
    while (true) {
        size_t want = sizeof buf;
        if (g_readLimit >= 0) {
            const long long left = g_readLimit - static_cast<long long>(data.size());
            // With a limit of 10 and 10 bytes read, nothing is left and the loop ends; the size
            // comparison below then treats it like a short read.
            if (left <= 0) break;
            if (static_cast<long long>(want) > left) want = static_cast<size_t>(left);
        }
        n = std::fread(buf, 1, want, f);
        if (n == 0) break;
        data.append(buf, n);
    }
    failed = failed || std::ferror(f) != 0 || static_cast<long long>(data.size()) < expected;
    std::fclose(f);
    if (failed) {
        // Keep the whole lines only; the file stays as it is until a full load.
        const size_t lastLf = data.rfind('\n');
        // A cut line could still parse, with a wrong value: "vol=100" cut to "vol=10" looks
        // complete. From "a=1\nvol=10" only "a=1\n" stays.
        data.resize(lastLf == std::string::npos ? 0 : lastLf + 1);
        readOnly_ = true;
        engine::log("UserDefault: reading %s failed after %zu of %lld bytes; settings are read-only until a full load",
                    path.c_str(), data.size(), expected);
    }
    size_t start = 0, lineNo = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        // The last line may lack its newline; start then goes past the end and the loop stops.
        if (end == std::string::npos) end = data.size();
        std::string line = data.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        if (line.empty()) continue;
        std::string key, value;
        if (!parseLine(line, key, value)) {
            engine::log("UserDefault: %s line %zu is malformed; skipped", path.c_str(), lineNo);
            continue;
        }
        // When a key appears twice, the later line wins.
        values_[key] = value;
    }
}

bool UserDefault::writable() {
    if (!readOnly_) return true;
    // The retry replaces the whole map. No unsaved change is lost by it, since none is accepted
    // while the store is read-only.
    load();
    if (!readOnly_) return true;
    engine::log("UserDefault: %s is read-only after a failed read; change not saved", getFilePath().c_str());
    return false;
}

bool UserDefault::flush() {
    ensureLoaded();
    if (readOnly_) return false;
    if (!dirty_) return true;
    std::string out;
    // The map is ordered by key, so the same settings give the same file text.
    for (const auto& [k, v] : values_) out += escape(k) + "=" + escape(v) + "\n";
    if (!FileOps::writeStringToFile(out, getFilePath())) return false;
    // Cleared only after a successful write, which lets a failed one be tried again.
    dirty_ = false;
    return true;
}

void UserDefault::set(const std::string& key, const std::string& value) {
    ensureLoaded();
    if (key.empty()) {
        engine::log("UserDefault: empty key refused");
        return;
    }
    if (!writable()) return;
    auto it = values_.find(key);
    // Setting the value already held neither writes the file nor counts as a change.
    if (it != values_.end() && it->second == value) return;
    values_[key] = value;
    dirty_ = true;
    // Counted before the save and whatever its outcome, since the value in memory has changed.
    ++changes_;
    flush();
}

std::map<std::string, std::string> UserDefault::values() const {
    ensureLoaded();
    return values_;
}

bool UserDefault::hasKey(const std::string& key) const {
    ensureLoaded();
    return values_.count(key) != 0;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // The setter writes "true" or "false"; "1" and "0" are accepted as well, and other text gives
    // the default.
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return def;
}

int UserDefault::getIntegerForKey(const std::string& key, int def) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return def;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole text must be a number that fits an int: "12x" leaves *end at 'x', and 3000000000
    // is above INT_MAX, so both give the default. errno catches what overflows long itself.
    if (errno || *end || v < INT_MIN || v > INT_MAX) return def;
    return static_cast<int>(v);
}

double UserDefault::getDoubleForKey(const std::string& key, double def) const {
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty()) return def;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // strtod accepts "inf" and "nan" and turns overflow into infinity; the finite check sends all
    // of these to the default.
    if (*end || !std::isfinite(v)) return def;
    return v;
}

float UserDefault::getFloatForKey(const std::string& key, float def) const {
    return static_cast<float>(getDoubleForKey(key, def));
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) const {
    ensureLoaded();
    auto it = values_.find(key);
    return it == values_.end() ? def : it->second;
}

void UserDefault::setBoolForKey(const std::string& key, bool v) { set(key, v ? "true" : "false"); }
void UserDefault::setIntegerForKey(const std::string& key, int v) { set(key, std::to_string(v)); }
void UserDefault::setFloatForKey(const std::string& key, float v) {
    char buf[32];
    // Nine significant digits are enough to bring a float back to the same value.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    set(key, buf);
}
void UserDefault::setDoubleForKey(const std::string& key, double v) {
    char buf[32];
    // A double needs seventeen significant digits for the same round trip.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    set(key, buf);
}
void UserDefault::setStringForKey(const std::string& key, const std::string& v) { set(key, v); }

void UserDefault::deleteValueForKey(const std::string& key) {
    ensureLoaded();
    if (!writable()) return;
    if (values_.erase(key)) {
        dirty_ = true;
        ++changes_;
        flush();
    }
}

}  // namespace engine
