/*
 * Copies "UpdateIniConfig.ini" into static fields and serves the update scene's texts by number.
 * UpdateIni reads each count first and uses it as the bound for its numbered keys, then fills one
 * text list per language. getTextByIndex picks the list of the engine's current language, not of
 * the LANGUAGE field read here. ResetDefaults empties the lists and zeroes their counts together.
 */
#include "net/ini/UpdateIniConfig.h"

#include "engine/base/Language.h"
#include "net/ini/IniReader.h"

using namespace zeph::ini;

namespace {

// The float default widens to double exactly and narrows back to the same value, so an absent key
// returns def unchanged.
float readRatio(const IniFile& ini, float def) {
    // SimpleIni takes the whole value as the number, else the default.
    return static_cast<float>(ini.readDouble("RenderConfig", "RENDER_LENGTH_WIDTH_RATIO", def));
}

// An absent count reads as 0, which leaves the matching list as it was.
int readCount(const IniFile& ini, const char* section, const char* key) {
    return boundedCount(ini.readInt(section, key, 0), section, key);
}

}  // namespace

void UpdateIniConfig::UpdateIni() {
    IniFile ini;
    if (!ini.load("UpdateIniConfig.ini")) return;

    REQUEST_SERVER_URL_COUNT = readCount(ini, "IpConfig", "ADDRESS_COUNT");
    ini.appendNumbered("IpConfig", "ADDRESS_URL_", REQUEST_SERVER_URL_COUNT, REQUEST_SERVER_URLS);
    WHOLE_PACKAGE_URL_COUNT = readCount(ini, "IpConfig", "WHOLE_PACKAGE_COUNT");
    ini.appendNumbered("IpConfig", "WHOLE_PACKAGE_URL_", WHOLE_PACKAGE_URL_COUNT, WHOLE_PACKAGE_URLS);
    NEW_ADDRESS_URL_COUNT = readCount(ini, "IpConfig", "NEW_ADDRESS_COUNT");
    ini.appendNumbered("IpConfig", "NEW_ADDRESS_URL_", NEW_ADDRESS_URL_COUNT, NEW_ADDRESS_URLS);
    IP_ADDRESS_URL_COUNT = readCount(ini, "IpConfig", "IP_ADDRESS_COUNT");
    ini.appendNumbered("IpConfig", "IP_ADDRESS_URL_", IP_ADDRESS_URL_COUNT, IP_ADDRESS_URLS);
    HELP_URL = ini.readString("IpConfig", "HELP_URL");
    QUARY_DATA_URL = ini.readString("IpConfig", "QUARY_DATA_URL");
    PC_HOT_UPDATE_URL = ini.readString("IpConfig", "PC_HOT_UPDATE_URL");
    // A loaded file without the key gives this name, whereas ResetDefaults leaves the field empty.
    PC_APP_NAME = ini.readString("text", "PC_APP_NAME", "Korvo");

    WIN_SIZE_W = ini.readInt("RenderConfig", "WIN_SIZE_W", 1334);
    WIN_SIZE_H = ini.readInt("RenderConfig", "WIN_SIZE_H", 750);
    RENDER_SIZE_W = ini.readInt("RenderConfig", "RENDER_SIZE_W", 1334);
    RENDER_SIZE_H = ini.readInt("RenderConfig", "RENDER_SIZE_H", 750);
    WIN_SIZE_SCHEMA = ini.readInt("RenderConfig", "WIN_SIZE_SCHEMA", 0);
    RENDER_LENGTH_WIDTH_RATIO = readRatio(ini, 1.8f);
    // Off when a loaded file lacks the key, though the field starts as true.
    DISPLAY_FPS = ini.readBool("ClientConfig", "display_fps", false);
    LANGUAGE = ini.readInt("COMMON", "LANGUAGE", 0);
    SHARE_GET_NOW = ini.readBool("SHAREGET", "SHARE_GET_NOW", false);
    IOS_HELP_PAGE = ini.readString("iOSHelpPage", "IOS_HELP_PAGE");
    VERSION_MAJOR = ini.readInt("VERSION", "MAJOR", 0);
    VERSION_MINOR = ini.readInt("VERSION", "MINOR", 0);
    VERSION_MICRO = ini.readInt("VERSION", "MICRO", 0);
    UPS_SERVER_ADDR = ini.readString("UPS", "UPS_SERVER_ADDR");
    WIN_PLATFORM = ini.readInt("WinPlatform", "WIN_PLATFORM", 0);

    // One count serves all languages. A text missing in one of them is stored as "", so text n
    // keeps the same position in every list.
    COUNT_OF_TEXT = readCount(ini, "text", "count");
    for (int lang = 0; lang < kTextLanguages; ++lang) {
        auto& list = TEXT_VECTORS[static_cast<size_t>(lang)];
        // Without this a second load would append behind the old texts, and getTextByIndex would
        // go on returning the old ones.
        list.clear();
        // For language 3 and a count of 2 the keys are text_3_1 and text_3_2.
        ini.appendNumbered("text", "text_" + std::to_string(lang) + "_", COUNT_OF_TEXT, list);
    }
}

// The reference points into TEXT_VECTORS, so a later UpdateIni or ResetDefaults can invalidate it;
// copy the text to keep it longer.
const std::string& UpdateIniConfig::getTextByIndex(int n) {
    const int lang = engine::getCurrentLanguage();
    // Both numbers are checked while still signed; a negative one cast to size_t would become a
    // huge index.
    if (n < 1 || n > COUNT_OF_TEXT || lang < 0 || lang >= kTextLanguages) return TEMP_STRING;
    const auto& list = TEXT_VECTORS[static_cast<size_t>(lang)];
    // COUNT_OF_TEXT is a public field and can be set apart from the lists, so the list's own size
    // is checked too.
    if (static_cast<size_t>(n) > list.size()) return TEMP_STRING;
    return list[static_cast<size_t>(n - 1)];
}

void UpdateIniConfig::ResetDefaults() {
    WIN_SIZE_W = RENDER_SIZE_W = 1334;
    WIN_SIZE_H = RENDER_SIZE_H = 750;
    RENDER_LENGTH_WIDTH_RATIO = 1.8f;
    DISPLAY_FPS = true;
    VERSION_MAJOR = 1;
    VERSION_MINOR = VERSION_MICRO = 0;
    WIN_SIZE_SCHEMA = LANGUAGE = WIN_PLATFORM = COUNT_OF_TEXT = 0;
    SHARE_GET_NOW = false;
    REQUEST_SERVER_URL_COUNT = WHOLE_PACKAGE_URL_COUNT = NEW_ADDRESS_URL_COUNT = IP_ADDRESS_URL_COUNT = 0;
    for (auto* l : {&REQUEST_SERVER_URLS, &WHOLE_PACKAGE_URLS, &NEW_ADDRESS_URLS, &IP_ADDRESS_URLS})
        l->clear();
    for (auto* s :
         {&HELP_URL, &QUARY_DATA_URL, &PC_HOT_UPDATE_URL, &IOS_HELP_PAGE, &UPS_SERVER_ADDR, &PC_APP_NAME}) {
        s->clear();
    }
    for (auto& l : TEXT_VECTORS) l.clear();
}
