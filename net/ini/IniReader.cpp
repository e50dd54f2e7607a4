#include "net/ini/IniReader.h"

#include <climits>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace zeph::ini {

bool loadIniFile(const char* fileName, IniFile& ini) {
    auto data = engine::FileUtils::getInstance().getStringFromFile(fileName);
    if (!data || data->empty()) return false;
    ini.Reset();
    ini.SetUnicode(true);
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    if (ini.LoadData(data->data(), data->size()) < 0) {
        engine::log("ini: %s does not parse; its settings are not read", fileName);
        ini.Reset();
        return false;
    }
    return true;
}

int readInt(const IniFile& ini, const char* section, const char* key, int def) {
    const long v = ini.GetLongValue(section, key, def);
    if (v < INT_MIN || v > INT_MAX) {
        engine::log("ini: [%s] %s is out of range; %d is used", section, key, def);
        return def;
    }
    return static_cast<int>(v);
}

bool readBool(const IniFile& ini, const char* section, const char* key, bool def) {
    return ini.GetBoolValue(section, key, def);
}

std::string readString(const IniFile& ini, const char* section, const char* key, const char* def) {
    const char* v = ini.GetValue(section, key, def);
    return v ? std::string(v) : std::string();
}

int boundedCount(int count, const char* section, const char* key) {
    if (count > kMaxNumberedKeys) {
        engine::log("ini: [%s] %s = %d is more than %d; only %d are read", section, key, count,
                    kMaxNumberedKeys, kMaxNumberedKeys);
        return kMaxNumberedKeys;
    }
    return count;
}

void appendNumbered(const IniFile& ini, const char* section, const std::string& prefix, int count,
                    std::vector<std::string>& out) {
    for (int i = 1; i <= count; ++i)
        out.push_back(readString(ini, section, (prefix + std::to_string(i)).c_str()));
}

}  // namespace zeph::ini
