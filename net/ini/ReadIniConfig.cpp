/*
 * Copies "IniConfig.ini" into static fields that stay valid after the parsed file is gone.
 * ReadInit fills them from a local IniFile, and ResetDefaults returns them to their starting
 * values and empties the lists. The fields are plain statics without a lock, so neither call may
 * overlap a read on another thread.
 */
#include "net/ini/ReadIniConfig.h"

#include "net/ini/IniReader.h"

using namespace zeph::ini;

void ReadIniConfig::ReadInit() {
    IniFile ini;
    // Leaves before the first assignment, so a failed load never mixes old and new values.
    if (!ini.load("IniConfig.ini")) return;

    INI_SERVER_IP = ini.readString("IpConfig", "INI_SERVERS_IP");
    INI_SERVER_PORT = ini.readInt("IpConfig", "INI_SERVERS_PORT", 0);
    // The limited count is the one stored: a file value of 5000 becomes 1024, the number of
    // entries then appended. The count is replaced while the list grows, so two reads of a count
    // of 3 without ResetDefaults between them leave 6 entries beside a count of 3.
    INI_ADDRESS_COUNT =
        boundedCount(ini.readInt("IpConfig", "LOGIC_IP_COUNT", 0), "IpConfig", "LOGIC_IP_COUNT");
    ini.appendNumbered("IpConfig", "LOGIC_IP_GET_", INI_ADDRESS_COUNT, INI_ADDRESS_IPS);
    INI_NEW_ADDRESS_COUNT =
        boundedCount(ini.readInt("IpConfig", "NEW_ADDRESS_COUNT", 0), "IpConfig", "NEW_ADDRESS_COUNT");
    ini.appendNumbered("IpConfig", "NEW_ADDRESS_URL_", INI_NEW_ADDRESS_COUNT, INI_NEW_ADDRESS_IPS);
    IP_ADDRESS_URL_COUNT =
        boundedCount(ini.readInt("IpConfig", "IP_ADDRESS_COUNT", 0), "IpConfig", "IP_ADDRESS_COUNT");
    ini.appendNumbered("IpConfig", "IP_ADDRESS_URL_", IP_ADDRESS_URL_COUNT, IP_ADDRESS_URLS);

    AUTO_RUN = ini.readBool("AUTO", "AUTO_RUN", false);
    OPEN_GM = ini.readBool("COMMON", "OPEN_GM", false);
    // The one switch here that is on when its key is absent.
    OPEN_USER_GUIDE = ini.readBool("COMMON", "OPEN_USER_GUIDE", true);
    MATCH_VERSION = ini.readString("COMMON", "MATCH_VERSION");
    NO_AI = ini.readBool("COMMON", "NO_AI", false);
    PC_LOGIN = ini.readBool("COMMON", "PC_LOGIN", false);
    // These six fallbacks repeat the numbers in ResetDefaults and in the header; change them
    // together.
    BATTLENET_DISCONNECT_TIME = ini.readInt("COMMON", "BATTLENET_DISCONNECT_TIME", 3);
    BATTLENET_DISCONNECT_FRAMES = ini.readInt("COMMON", "BATTLENET_DISCONNECT_FRAMES", 25);
    HIGH_FRENQUENCY_TIME = ini.readInt("COMMON", "HIGH_FRENQUENCY_TIME", 3);
    HIGH_FRENQUENCY_FRAMES = ini.readInt("COMMON", "HIGH_FRENQUENCY_FRAMES", 7);
    LOW_FRENQUENCY_TIME = ini.readInt("COMMON", "LOW_FRENQUENCY_TIME", 5);
    LOW_FRENQUENCY_FRAMES = ini.readInt("COMMON", "LOW_FRENQUENCY_FRAMES", 1);
    OPEN_B2WORLD = ini.readBool("COMMON", "OPEN_B2WORLD", false);
    OPEN_IPHONEX_TEST = ini.readBool("COMMON", "OPEN_IPHONEX_TEST", false);
    OPEN_HERO_DATA = ini.readBool("COMMON", "OPEN_HERO_DATA", false);
    USE_NEW_MAINSCENE = ini.readBool("COMMON", "USE_NEW_MAINSCENE", false);

    // A file that loads without this key gives 0, while no file at all leaves the starting value
    // 1.
    VERSION_MAJOR = ini.readInt("VERSION", "MAJOR", 0);
    VERSION_MINOR = ini.readInt("VERSION", "MINOR", 0);
    VERSION_MICRO = ini.readInt("VERSION", "MICRO", 0);

    FEEDBACK_ADDR = ini.readString("FEEDBACK", "FEEDBACK_ADDR");
    GVOICE_ID = ini.readString("GVOICE", "GVOICE_ID");
    GVOICE_KEY = ini.readString("GVOICE", "GVOICE_KEY");
    GVOICE_SERVERREGIONNAME = ini.readString("GVOICE", "SERVERREGIONNAME");
    HONGKONG = ini.readString("COUNTRY", "HONGKONG");
    MACAO = ini.readString("COUNTRY", "MACAO");
    TAIWAN = ini.readString("COUNTRY", "TAIWAN");
    DEFAULT_FONT = ini.readString("VELDRIN", "DEFAULT_FONT");
    NETPASIP_GET_ADDR = ini.readString("NETPAS", "NETPASIP_GET_ADDR");
    NETPASIP_GET_ADDR_OVERSEA = ini.readString("NETPAS", "NETPASIP_GET_ADDR_OVERSEA");
}

// Emptying the lists here is what lets a following ReadInit start from clean lists, since it only
// appends.
void ReadIniConfig::ResetDefaults() {
    INI_SERVER_IP.clear();
    INI_SERVER_PORT = 0;
    // ReadInit does not touch these two lists; this function only empties them.
    INI_SERVER_IP_LIST.clear();
    INI_SERVER_PORT_LIST.clear();
    INI_ADDRESS_COUNT = 0;
    INI_ADDRESS_IPS.clear();
    INI_NEW_ADDRESS_COUNT = 0;
    INI_NEW_ADDRESS_IPS.clear();
    IP_ADDRESS_URL_COUNT = 0;
    IP_ADDRESS_URLS.clear();
    AUTO_RUN = false;
    OPEN_GM = false;
    OPEN_USER_GUIDE = true;
    MATCH_VERSION.clear();
    NO_AI = false;
    PC_LOGIN = false;
    SYNC_CHECK_ENABLE = false;
    BATTLENET_DISCONNECT_TIME = 3;
    BATTLENET_DISCONNECT_FRAMES = 25;
    HIGH_FRENQUENCY_TIME = 3;
    HIGH_FRENQUENCY_FRAMES = 7;
    LOW_FRENQUENCY_TIME = 5;
    LOW_FRENQUENCY_FRAMES = 1;
    OPEN_B2WORLD = false;
    // Agrees with the initialiser in the header; a loaded file without the key sets false instead.
    OPEN_IPHONEX_TEST = true;
    OPEN_HERO_DATA = false;
    USE_NEW_MAINSCENE = false;
    VERSION_MAJOR = 1;
    VERSION_MINOR = 0;
    VERSION_MICRO = 0;
    // The loop runs over pointers, so it clears the fields themselves and not copies. A new string
    // setting has to be added to this list to be reset.
    for (auto* s : {&FEEDBACK_ADDR, &GVOICE_ID, &GVOICE_KEY, &GVOICE_SERVERREGIONNAME, &HONGKONG, &MACAO,
                    &TAIWAN, &DEFAULT_FONT, &NETPASIP_GET_ADDR, &NETPASIP_GET_ADDR_OVERSEA}) {
        s->clear();
    }
}
