#pragma once

// "IniConfig.ini": the fallback logic-server address, the address-server URL formats, test
// and debug switches, battle-network thresholds, version numbers and a few lookup strings.

#include <string>
#include <vector>

class ReadIniConfig {
public:
    // Reads the file once at start-up; a missing or unparsable file leaves every value as it is.
    // The three URL lists are appended to.
    static void ReadInit();
    // Puts back the values the program starts with.
    static void ResetDefaults();

    static inline std::string INI_SERVER_IP;
    static inline int INI_SERVER_PORT = 0;
    static inline std::vector<std::string> INI_SERVER_IP_LIST;
    static inline std::vector<int> INI_SERVER_PORT_LIST;
    static inline int INI_ADDRESS_COUNT = 0;
    static inline std::vector<std::string> INI_ADDRESS_IPS;
    static inline int INI_NEW_ADDRESS_COUNT = 0;
    static inline std::vector<std::string> INI_NEW_ADDRESS_IPS;
    static inline int IP_ADDRESS_URL_COUNT = 0;
    static inline std::vector<std::string> IP_ADDRESS_URLS;

    static inline bool AUTO_RUN = false;
    static inline bool OPEN_GM = false;
    static inline bool OPEN_USER_GUIDE = true;
    static inline std::string MATCH_VERSION;
    static inline bool NO_AI = false;
    static inline bool PC_LOGIN = false;
    static inline bool SYNC_CHECK_ENABLE = false;
    // A backlog of at least FRAMES received battle frames that lasts more than TIME seconds.
    static inline int BATTLENET_DISCONNECT_TIME = 3;
    static inline int BATTLENET_DISCONNECT_FRAMES = 25;
    static inline int HIGH_FRENQUENCY_TIME = 3;
    static inline int HIGH_FRENQUENCY_FRAMES = 7;
    static inline int LOW_FRENQUENCY_TIME = 5;
    static inline int LOW_FRENQUENCY_FRAMES = 1;
    static inline bool OPEN_B2WORLD = false;
    static inline bool OPEN_IPHONEX_TEST = true;
    static inline bool OPEN_HERO_DATA = false;
    static inline bool USE_NEW_MAINSCENE = false;

    static inline int VERSION_MAJOR = 1;
    static inline int VERSION_MINOR = 0;
    static inline int VERSION_MICRO = 0;

    static inline std::string FEEDBACK_ADDR;
    static inline std::string GVOICE_ID;
    static inline std::string GVOICE_KEY;
    static inline std::string GVOICE_SERVERREGIONNAME;
    static inline std::string HONGKONG;
    static inline std::string MACAO;
    static inline std::string TAIWAN;
    static inline std::string DEFAULT_FONT;
    static inline std::string NETPASIP_GET_ADDR;
    static inline std::string NETPASIP_GET_ADDR_OVERSEA;
};
