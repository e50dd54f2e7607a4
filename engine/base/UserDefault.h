#pragma once

#include <map>
#include <string>

namespace engine {

// Persisted key-value settings, kept in one file under the writable path. Every change is
// written at once (through a temporary file), so nothing set is lost if the process dies.
// Values are stored as text; a getter whose key is missing or holds text of another type
// returns the given default.
class UserDefault {
public:
    static UserDefault& getInstance();
    static constexpr const char* kFileName = "UserDefault.txt";

    bool getBoolForKey(const std::string& key, bool def = false) const;
    int getIntegerForKey(const std::string& key, int def = 0) const;
    float getFloatForKey(const std::string& key, float def = 0.f) const;
    double getDoubleForKey(const std::string& key, double def = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& def = "") const;
    bool hasKey(const std::string& key) const;

    void setBoolForKey(const std::string& key, bool v);
    void setIntegerForKey(const std::string& key, int v);
    void setFloatForKey(const std::string& key, float v);
    void setDoubleForKey(const std::string& key, double v);
    void setStringForKey(const std::string& key, const std::string& v);
    void deleteValueForKey(const std::string& key);
    // Writes the file if anything is unsaved (a failed write is retried here).
    bool flush();
    // How many changes were made so far: a caller tells whether something it ran changed a setting.
    unsigned long changes() const { return changes_; }
    // Every setting as the text it is kept as, for a caller that puts some back as they were.
    std::map<std::string, std::string> values() const;

    // The settings file: writable path + kFileName until set otherwise. Setting it loads that file.
    const std::string& getFilePath();
    void setFilePath(const std::string& path);

    // A read that fails or comes up short keeps the whole lines it got and makes the store
    // read-only, so that a change never rewrites the file without the part it could not read.
    // Each change tries the load again; a full load lifts it.
    bool isReadOnly() const { return readOnly_; }
    // Reads stop after this many bytes, as a failing device would (tests); -1 lifts it.
    static void setReadLimitForTesting(long long bytes);

private:
    UserDefault() = default;
    void ensureLoaded() const;
    void load();
    void set(const std::string& key, const std::string& value);
    // False (with a log line) while the store is read-only after a retried load.
    bool writable();

    std::string path_;
    std::map<std::string, std::string> values_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool readOnly_ = false;
    unsigned long changes_ = 0;
};

}  // namespace engine
