#include "net/ini/ReadIniConfig.h"

#include "net/ini/IniReader.h"

using namespace zeph::ini;

void ReadIniConfig::ReadInit() {
    IniFile ini;
    if (!loadIniFile("IniConfig.ini", ini)) return;

    INI_SERVER_IP = readString(ini, "IpConfig", "INI_SERVERS_IP");
    INI_SERVER_PORT = readInt(ini, "IpConfig", "INI_SERVERS_PORT", 0);
    INI_ADDRESS_COUNT =
        boundedCount(readInt(ini, "IpConfig", "LOGIC_IP_COUNT", 0), "IpConfig", "LOGIC_IP_COUNT");
    appendNumbered(ini, "IpConfig", "LOGIC_IP_GET_", INI_ADDRESS_COUNT, INI_ADDRESS_IPS);
    INI_NEW_ADDRESS_COUNT =
        boundedCount(readInt(ini, "IpConfig", "NEW_ADDRESS_COUNT", 0), "IpConfig", "NEW_ADDRESS_COUNT");
    appendNumbered(ini, "IpConfig", "NEW_ADDRESS_URL_", INI_NEW_ADDRESS_COUNT, INI_NEW_ADDRESS_IPS);
    IP_ADDRESS_URL_COUNT =
        boundedCount(readInt(ini, "IpConfig", "IP_ADDRESS_COUNT", 0), "IpConfig", "IP_ADDRESS_COUNT");
    appendNumbered(ini, "IpConfig", "IP_ADDRESS_URL_", IP_ADDRESS_URL_COUNT, IP_ADDRESS_URLS);

    AUTO_RUN = readBool(ini, "AUTO", "AUTO_RUN", false);
    OPEN_GM = readBool(ini, "COMMON", "OPEN_GM", false);
    OPEN_USER_GUIDE = readBool(ini, "COMMON", "OPEN_USER_GUIDE", true);
    MATCH_VERSION = readString(ini, "COMMON", "MATCH_VERSION");
    NO_AI = readBool(ini, "COMMON", "NO_AI", false);
    PC_LOGIN = readBool(ini, "COMMON", "PC_LOGIN", false);
    BATTLENET_DISCONNECT_TIME = readInt(ini, "COMMON", "BATTLENET_DISCONNECT_TIME", 3);
    BATTLENET_DISCONNECT_FRAMES = readInt(ini, "COMMON", "BATTLENET_DISCONNECT_FRAMES", 25);
    HIGH_FRENQUENCY_TIME = readInt(ini, "COMMON", "HIGH_FRENQUENCY_TIME", 3);
    HIGH_FRENQUENCY_FRAMES = readInt(ini, "COMMON", "HIGH_FRENQUENCY_FRAMES", 7);
    LOW_FRENQUENCY_TIME = readInt(ini, "COMMON", "LOW_FRENQUENCY_TIME", 5);
    LOW_FRENQUENCY_FRAMES = readInt(ini, "COMMON", "LOW_FRENQUENCY_FRAMES", 1);
    OPEN_B2WORLD = readBool(ini, "COMMON", "OPEN_B2WORLD", false);
    OPEN_IPHONEX_TEST = readBool(ini, "COMMON", "OPEN_IPHONEX_TEST", false);
    OPEN_HERO_DATA = readBool(ini, "COMMON", "OPEN_HERO_DATA", false);
    USE_NEW_MAINSCENE = readBool(ini, "COMMON", "USE_NEW_MAINSCENE", false);

    VERSION_MAJOR = readInt(ini, "VERSION", "MAJOR", 0);
    VERSION_MINOR = readInt(ini, "VERSION", "MINOR", 0);
    VERSION_MICRO = readInt(ini, "VERSION", "MICRO", 0);

    FEEDBACK_ADDR = readString(ini, "FEEDBACK", "FEEDBACK_ADDR");
    GVOICE_ID = readString(ini, "GVOICE", "GVOICE_ID");
    GVOICE_KEY = readString(ini, "GVOICE", "GVOICE_KEY");
    GVOICE_SERVERREGIONNAME = readString(ini, "GVOICE", "SERVERREGIONNAME");
    HONGKONG = readString(ini, "COUNTRY", "HONGKONG");
    MACAO = readString(ini, "COUNTRY", "MACAO");
    TAIWAN = readString(ini, "COUNTRY", "TAIWAN");
    DEFAULT_FONT = readString(ini, "VELDRIN", "DEFAULT_FONT");
    NETPASIP_GET_ADDR = readString(ini, "NETPAS", "NETPASIP_GET_ADDR");
    NETPASIP_GET_ADDR_OVERSEA = readString(ini, "NETPAS", "NETPASIP_GET_ADDR_OVERSEA");
}

void ReadIniConfig::ResetDefaults() {
    INI_SERVER_IP.clear();
    INI_SERVER_PORT = 0;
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
    OPEN_IPHONEX_TEST = true;
    OPEN_HERO_DATA = false;
    USE_NEW_MAINSCENE = false;
    VERSION_MAJOR = 1;
    VERSION_MINOR = 0;
    VERSION_MICRO = 0;
    for (auto* s : {&FEEDBACK_ADDR, &GVOICE_ID, &GVOICE_KEY, &GVOICE_SERVERREGIONNAME, &HONGKONG, &MACAO,
                    &TAIWAN, &DEFAULT_FONT, &NETPASIP_GET_ADDR, &NETPASIP_GET_ADDR_OVERSEA}) {
        s->clear();
    }
}
