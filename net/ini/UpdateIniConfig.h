#pragma once

// "UpdateIniConfig.ini": what the client needs before its first server connection: update
// query URL formats, window and render sizes, built-in resource version, a few switches and
// the update scene's texts in every text language.

#include <array>
#include <string>
#include <vector>

class UpdateIniConfig {
public:
    static constexpr int kTextLanguages = 13;

    // Reads the file once at launch; a missing or unparsable file leaves every value as it is.
    // The URL lists are appended to, the text lists refilled.
    static void UpdateIni();
    // Text n (from 1) of the current language; TEMP_STRING when there is none.
    static const std::string& getTextByIndex(int n);
    // Puts back the values the program starts with.
    static void ResetDefaults();

    static inline int WIN_SIZE_W = 1334;
    static inline int WIN_SIZE_H = 750;
    static inline int RENDER_SIZE_W = 1334;
    static inline int RENDER_SIZE_H = 750;
    static inline float RENDER_LENGTH_WIDTH_RATIO = 1.8f;
    static inline bool DISPLAY_FPS = true;
    static inline int VERSION_MAJOR = 1;
    static inline int VERSION_MINOR = 0;
    static inline int VERSION_MICRO = 0;
    static inline int WIN_SIZE_SCHEMA = 0;
    static inline int LANGUAGE = 0;
    static inline int WIN_PLATFORM = 0;
    static inline int COUNT_OF_TEXT = 0;
    static inline bool SHARE_GET_NOW = false;

    static inline int REQUEST_SERVER_URL_COUNT = 0;
    static inline int WHOLE_PACKAGE_URL_COUNT = 0;
    static inline int NEW_ADDRESS_URL_COUNT = 0;
    static inline int IP_ADDRESS_URL_COUNT = 0;
    static inline std::vector<std::string> REQUEST_SERVER_URLS;
    static inline std::vector<std::string> WHOLE_PACKAGE_URLS;
    static inline std::vector<std::string> NEW_ADDRESS_URLS;
    static inline std::vector<std::string> IP_ADDRESS_URLS;

    static inline std::string HELP_URL;
    static inline std::string QUARY_DATA_URL;
    static inline std::string PC_HOT_UPDATE_URL;
    static inline std::string IOS_HELP_PAGE;
    static inline std::string UPS_SERVER_ADDR;
    static inline std::string PC_APP_NAME;

    static inline std::array<std::vector<std::string>, kTextLanguages> TEXT_VECTORS;
    static inline const std::string TEMP_STRING;
};
