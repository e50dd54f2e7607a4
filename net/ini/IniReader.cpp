/*
 * Loads one settings file into a SimpleIni table and answers typed lookups from it, each with the
 * caller's fallback. Until load succeeds the table is empty and the readers return their defaults.
 * The numbered-list helpers work as a pair: boundedCount limits a count taken from a file, then
 * appendNumbered loops up to it.
 */
#include "net/ini/IniReader.h"

// Plain char text only (the wide converter needs a header Debian does not ship); the
// templates are instantiated here and nowhere else.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <climits>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace zeph::ini {

struct IniFile::Impl {
    CSimpleIniTempl<char, SI_GenericNoCase<char>, SI_ConvertA<char>> ini{true, false, false};
};

IniFile::IniFile() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr must see the whole type to delete it.
IniFile::~IniFile() = default;

bool IniFile::load(const char* fileName) {
    auto data = engine::FileUtils::getInstance().getStringFromFile(fileName);
    if (!data || data->empty()) return false;
    // LoadData adds to what the table already holds, so a second load would otherwise mix two
    // files.
    impl_->ini.Reset();
    if (impl_->ini.LoadData(data->data(), data->size()) < 0) {
        engine::log("ini: %s does not parse; its settings are not read", fileName);
        // Drops whatever was parsed before the error, so later reads give defaults and not half a
        // file.
        impl_->ini.Reset();
        return false;
    }
    return true;
}

int IniFile::readInt(const char* section, const char* key, int def) const {
    const long v = impl_->ini.GetLongValue(section, key, def);
    // Can only be true where long is wider than int; the cast below would otherwise change the
    // value.
    if (v < INT_MIN || v > INT_MAX) {
        engine::log("ini: [%s] %s is out of range; %d is used", section, key, def);
        return def;
    }
    return static_cast<int>(v);
}

bool IniFile::readBool(const char* section, const char* key, bool def) const {
    return impl_->ini.GetBoolValue(section, key, def);
}

double IniFile::readDouble(const char* section, const char* key, double def) const {
    return impl_->ini.GetDoubleValue(section, key, def);
}

std::string IniFile::readString(const char* section, const char* key, const char* def) const {
    const char* v = impl_->ini.GetValue(section, key, def);
    return v ? std::string(v) : std::string();
}

void IniFile::appendNumbered(const char* section, const std::string& prefix, int count,
                             std::vector<std::string>& out) const {
    // Keys count from 1: prefix "LOGIC_IP_GET_" with count 2 reads LOGIC_IP_GET_1 and
    // LOGIC_IP_GET_2. A zero or negative count adds nothing.
    for (int i = 1; i <= count; ++i) out.push_back(readString(section, (prefix + std::to_string(i)).c_str()));
}

int boundedCount(int count, const char* section, const char* key) {
    // Only the upper end is limited; a negative count passes through and makes appendNumbered's
    // loop run zero times.
    if (count > kMaxNumberedKeys) {
        engine::log("ini: [%s] %s = %d is more than %d; only %d are read", section, key, count,
                    kMaxNumberedKeys, kMaxNumberedKeys);
        return kMaxNumberedKeys;
    }
    return count;
}

}  // namespace zeph::ini
