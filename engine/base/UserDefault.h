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

    // The settings file: writable path + kFileName until set otherwise. Setting it loads that file.
    const std::string& getFilePath();
    void setFilePath(const std::string& path);

private:
    UserDefault() = default;
    void ensureLoaded() const;
    void load();
    void set(const std::string& key, const std::string& value);

    std::string path_;
    std::map<std::string, std::string> values_;
    bool loaded_ = false;
    bool dirty_ = false;
};

}  // namespace engine
