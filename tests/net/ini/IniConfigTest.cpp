#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Language.h"
#include "net/ini/ReadIniConfig.h"
#include "net/ini/UpdateIniConfig.h"
#include "tests/config/ConfigTestUtil.h"

namespace {

using configtest::LogCapture;
using configtest::ScratchRoot;

class IniFiles : public ::testing::Test {
protected:
    IniFiles() {
        ReadIniConfig::ResetDefaults();
        UpdateIniConfig::ResetDefaults();
    }
    ~IniFiles() override {
        ReadIniConfig::ResetDefaults();
        UpdateIniConfig::ResetDefaults();
        engine::setCurrentLanguage(0);
    }
    ScratchRoot root;
};

TEST_F(IniFiles, MissingFilesKeepTheStartValues) {
    ReadIniConfig::ReadInit();
    EXPECT_EQ(ReadIniConfig::VERSION_MAJOR, 1);
    EXPECT_TRUE(ReadIniConfig::OPEN_IPHONEX_TEST);
    EXPECT_TRUE(ReadIniConfig::OPEN_USER_GUIDE);
    EXPECT_EQ(ReadIniConfig::BATTLENET_DISCONNECT_FRAMES, 25);
    UpdateIniConfig::UpdateIni();
    EXPECT_TRUE(UpdateIniConfig::DISPLAY_FPS);
    EXPECT_EQ(UpdateIniConfig::VERSION_MAJOR, 1);
    EXPECT_EQ(UpdateIniConfig::RENDER_SIZE_W, 1334);
    EXPECT_FLOAT_EQ(UpdateIniConfig::RENDER_LENGTH_WIDTH_RATIO, 1.8f);
    EXPECT_EQ(UpdateIniConfig::getTextByIndex(1), "");
}

TEST_F(IniFiles, ReadableFileWithoutKeysGivesTheKeyDefaults) {
    root.write("IniConfig.ini", "[IpConfig]\nNEW_ADDRESS_COUNT = 2\n");
    ReadIniConfig::ReadInit();
    EXPECT_EQ(ReadIniConfig::INI_NEW_ADDRESS_COUNT, 2);
    EXPECT_EQ(ReadIniConfig::INI_NEW_ADDRESS_IPS, (std::vector<std::string>{"", ""}));
    EXPECT_EQ(ReadIniConfig::VERSION_MAJOR, 0);  // 1 before the read
    EXPECT_FALSE(ReadIniConfig::OPEN_IPHONEX_TEST);
    EXPECT_TRUE(ReadIniConfig::OPEN_USER_GUIDE);
    EXPECT_EQ(ReadIniConfig::HIGH_FRENQUENCY_FRAMES, 7);
    // The lists are appended to by a second read.
    ReadIniConfig::ReadInit();
    EXPECT_EQ(ReadIniConfig::INI_NEW_ADDRESS_IPS.size(), 4u);

    root.write("UpdateIniConfig.ini", "[other]\nx=1\n");
    UpdateIniConfig::UpdateIni();
    EXPECT_FALSE(UpdateIniConfig::DISPLAY_FPS);
    EXPECT_EQ(UpdateIniConfig::VERSION_MAJOR, 0);
    EXPECT_EQ(UpdateIniConfig::PC_APP_NAME, "Korvo");
    EXPECT_EQ(UpdateIniConfig::WIN_SIZE_H, 750);
}

TEST_F(IniFiles, ServerSettingsFile) {
    root.write(
        "IniConfig.ini",
        "[ipconfig]\ninI_servers_ip = 10.0.0.7\nINI_SERVERS_PORT = 0x1F90\nLOGIC_IP_COUNT = 2\n"
        "LOGIC_IP_GET_1 = a\nLOGIC_IP_GET_2 = b\nIP_ADDRESS_COUNT = 1\nIP_ADDRESS_URL_1 = http://x/%s\n"
        "[common]\nopen_user_guide = off\nOPEN_GM = Yes\nNO_AI = 1\nMATCH_VERSION = 3.2\n"
        "BATTLENET_DISCONNECT_TIME = 9x\nLOW_FRENQUENCY_FRAMES = -2\nOPEN_HERO_DATA = maybe\n"
        "[VERSION]\nMAJOR=2\nMINOR=5\nMICRO=77\n[VELDRIN]\nDEFAULT_FONT = Font/a.ttf\n"
        "[GVOICE]\nSERVERREGIONNAME = 中文\n");
    ReadIniConfig::ReadInit();
    EXPECT_EQ(ReadIniConfig::INI_SERVER_IP, "10.0.0.7");
    EXPECT_EQ(ReadIniConfig::INI_SERVER_PORT, 8080);
    EXPECT_EQ(ReadIniConfig::INI_ADDRESS_IPS, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(ReadIniConfig::IP_ADDRESS_URLS, std::vector<std::string>{"http://x/%s"});
    EXPECT_FALSE(ReadIniConfig::OPEN_USER_GUIDE);
    EXPECT_TRUE(ReadIniConfig::OPEN_GM);
    EXPECT_TRUE(ReadIniConfig::NO_AI);
    EXPECT_FALSE(ReadIniConfig::OPEN_HERO_DATA);
    EXPECT_EQ(ReadIniConfig::MATCH_VERSION, "3.2");
    EXPECT_EQ(ReadIniConfig::BATTLENET_DISCONNECT_TIME, 3);
    EXPECT_EQ(ReadIniConfig::LOW_FRENQUENCY_FRAMES, -2);
    EXPECT_EQ(ReadIniConfig::VERSION_MICRO, 77);
    EXPECT_EQ(ReadIniConfig::DEFAULT_FONT, "Font/a.ttf");
    EXPECT_EQ(ReadIniConfig::GVOICE_SERVERREGIONNAME, "中文");
}

TEST_F(IniFiles, BooleansThatStartWithNoKnownLetterKeepTheDefault) {
    root.write("IniConfig.ini", "[COMMON]\nOPEN_USER_GUIDE = sure\nOPEN_GM = ox\n");
    ReadIniConfig::ReadInit();
    EXPECT_TRUE(ReadIniConfig::OPEN_USER_GUIDE);
    EXPECT_FALSE(ReadIniConfig::OPEN_GM);
}

TEST_F(IniFiles, UpdateSettingsFile) {
    root.write("UpdateIniConfig.ini",
               "[IpConfig]\nADDRESS_COUNT = 0x2\nADDRESS_URL_1 = u1\nADDRESS_URL_2 = u2\n"
               "WHOLE_PACKAGE_COUNT = 3\nWHOLE_PACKAGE_URL_2 = w2\nHELP_URL = h\n"
               "[renderconfig]\nrender_size_w = 1624\nRENDER_LENGTH_WIDTH_RATIO = 2\n"
               "[ClientConfig]\ndisplay_fps = on\n[WinPlatform]\nWIN_PLATFORM = 2\n"
               "[text]\ncount = 2\ntext_0_1 = base one\ntext_1_1 = one\ntext_1_2 = two\ntext_12_2 = ni\n");
    UpdateIniConfig::UpdateIni();
    EXPECT_EQ(UpdateIniConfig::REQUEST_SERVER_URLS, (std::vector<std::string>{"u1", "u2"}));
    EXPECT_EQ(UpdateIniConfig::WHOLE_PACKAGE_URLS, (std::vector<std::string>{"", "w2", ""}));
    EXPECT_EQ(UpdateIniConfig::NEW_ADDRESS_URL_COUNT, 0);
    EXPECT_EQ(UpdateIniConfig::HELP_URL, "h");
    EXPECT_EQ(UpdateIniConfig::RENDER_SIZE_W, 1624);
    EXPECT_EQ(UpdateIniConfig::RENDER_SIZE_H, 750);
    EXPECT_FLOAT_EQ(UpdateIniConfig::RENDER_LENGTH_WIDTH_RATIO, 2.0f);
    EXPECT_TRUE(UpdateIniConfig::DISPLAY_FPS);
    EXPECT_EQ(UpdateIniConfig::WIN_PLATFORM, 2);

    EXPECT_EQ(UpdateIniConfig::getTextByIndex(1), "base one");
    EXPECT_EQ(UpdateIniConfig::getTextByIndex(2), "");
    engine::setCurrentLanguage(1);
    EXPECT_EQ(UpdateIniConfig::getTextByIndex(2), "two");
    EXPECT_EQ(UpdateIniConfig::getTextByIndex(0), "");
    EXPECT_EQ(UpdateIniConfig::getTextByIndex(3), "");
    engine::setCurrentLanguage(12);
    EXPECT_EQ(UpdateIniConfig::getTextByIndex(2), "ni");
    for (int lang : {13, -1}) {
        engine::setCurrentLanguage(lang);
        EXPECT_EQ(UpdateIniConfig::getTextByIndex(1), "");
    }
    for (const auto& list : UpdateIniConfig::TEXT_VECTORS) EXPECT_EQ(list.size(), 2u);
    // The texts are refilled, the URL lists appended to.
    UpdateIniConfig::UpdateIni();
    EXPECT_EQ(UpdateIniConfig::TEXT_VECTORS[1].size(), 2u);
    EXPECT_EQ(UpdateIniConfig::REQUEST_SERVER_URLS.size(), 4u);
}

TEST_F(IniFiles, RatioAndNumbersMustBeWholeValues) {
    struct Case {
        const char* ratio;
        float want;
    } cases[] = {{"2", 2.f}, {"2x", 1.8f}, {"", 1.8f}, {"2.25", 2.25f}};
    for (const auto& c : cases) {
        root.write("UpdateIniConfig.ini",
                   std::string("[RenderConfig]\nRENDER_LENGTH_WIDTH_RATIO = ") + c.ratio + "\n");
        UpdateIniConfig::UpdateIni();
        EXPECT_FLOAT_EQ(UpdateIniConfig::RENDER_LENGTH_WIDTH_RATIO, c.want) << c.ratio;
    }
    root.write("UpdateIniConfig.ini",
               "[RenderConfig]\nWIN_SIZE_W = 99999999999\nWIN_SIZE_H = " + std::string(70, '1') + "\n");
    LogCapture log;
    UpdateIniConfig::UpdateIni();
    EXPECT_EQ(UpdateIniConfig::WIN_SIZE_W, 1334);
    EXPECT_EQ(UpdateIniConfig::WIN_SIZE_H, 750);
}

TEST_F(IniFiles, HugeCountsAreCut) {
    root.write("IniConfig.ini", "[IpConfig]\nNEW_ADDRESS_COUNT = 2000000000\n");
    LogCapture log;
    ReadIniConfig::ReadInit();
    EXPECT_LE(ReadIniConfig::INI_NEW_ADDRESS_IPS.size(), 1024u);
    EXPECT_EQ(ReadIniConfig::INI_NEW_ADDRESS_COUNT,
              static_cast<int>(ReadIniConfig::INI_NEW_ADDRESS_IPS.size()));
    EXPECT_TRUE(log.contains("NEW_ADDRESS_COUNT"));
}

TEST(IniSample, TheShippedFilesRead) {
    auto& fu = engine::FileUtils::getInstance();
    const std::string saved = fu.getResourceRoot();
    fu.setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    ReadIniConfig::ResetDefaults();
    UpdateIniConfig::ResetDefaults();
    ReadIniConfig::ReadInit();
    UpdateIniConfig::UpdateIni();
    EXPECT_FALSE(ReadIniConfig::INI_SERVER_IP.empty());
    EXPECT_EQ(static_cast<int>(ReadIniConfig::INI_NEW_ADDRESS_IPS.size()),
              ReadIniConfig::INI_NEW_ADDRESS_COUNT);
    EXPECT_GT(UpdateIniConfig::COUNT_OF_TEXT, 0);
    EXPECT_FALSE(UpdateIniConfig::getTextByIndex(1).empty());
    fu.setResourceRoot(saved);
    ReadIniConfig::ResetDefaults();
    UpdateIniConfig::ResetDefaults();
}

}  // namespace
