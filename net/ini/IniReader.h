#pragma once

// The settings files' reader over SimpleIni: case-insensitive section and key names, values
// kept as UTF-8, one value per key, no multi-line values. SimpleIni's own rules decide the
// numbers (decimal, or hex after "0x", the whole value) and the flags (t, y, 1, "on" / f, n,
// 0, "off"); anything else gives the caller's default.

#include <memory>
#include <string>
#include <vector>

namespace zeph::ini {

class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Reads the whole file through the engine's search paths and parses it; false when the
    // file is missing, empty or does not parse.
    bool load(const char* fileName);

    // A long value that does not fit an int gives the default.
    int readInt(const char* section, const char* key, int def) const;
    bool readBool(const char* section, const char* key, bool def) const;
    double readDouble(const char* section, const char* key, double def) const;
    std::string readString(const char* section, const char* key, const char* def = "") const;

    // Appends the values of prefix + 1 ... prefix + count ("" for an absent key).
    void appendNumbered(const char* section, const std::string& prefix, int count,
                        std::vector<std::string>& out) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Counts of numbered keys above this are bad data; the list is cut there.
inline constexpr int kMaxNumberedKeys = 1024;
int boundedCount(int count, const char* section, const char* key);

}  // namespace zeph::ini
