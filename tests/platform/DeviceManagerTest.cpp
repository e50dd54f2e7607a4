/*
 * Checks the device queries and requests that DeviceManager passes to the Java host, using a host
 * whose answers are scripted by method name and JNI signature. A test sets an answer, calls the
 * C++ method, then compares the value and the host's recorded calls. Several answers are cached in
 * the singleton, so loops over cases call resetForTesting() together with host().reset(), and an
 * answer must be in place before the first question. In the other direction, native entries called
 * by the host queue their work, which runs at the next frame(). The version tests add a temporary
 * directory holding a small archive head.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "PlatformFixture.h"
#include "engine/Event.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Language.h"
#include "net/ini/ReadIniConfig.h"

using namespace platformtest;
namespace fs = std::filesystem;

namespace {

// JNI signature of a method with no arguments that returns a String. The host looks methods up by
// name and signature together, so an answer set under another signature would not be found.
constexpr const char* kText = "()Ljava/lang/String;";

class DeviceTest : public PlatformTest {
protected:
    DeviceManager& dm() { return DeviceManager::s_Instance; }
    // Lookups that found no method are in the list too, so they are filtered out by the found
    // flag; the condition adds 0 or 1.
    int callsOf(const std::string& name) {
        int n = 0;
        for (auto& c : host().getCalls()) n += c.name == name && c.found;
        return n;
    }
};

}  // namespace

TEST_F(DeviceTest, CachedTextGettersAskUntilTheyGetAnAnswer) {
    // A pointer to member pairs each getter with its host method, so one loop can put them all
    // through the same steps. The method names must match the host's letter for letter, including
    // their uneven capitals.
    struct Case {
        const char* (DeviceManager::*get)();
        const char* method;
    };
    const Case cases[] = {
        {&DeviceManager::GetSDKVersion, "getSDKVersion"},   {&DeviceManager::GetADName, "getADName"},
        {&DeviceManager::GetADChannel, "getADChannel"},     {&DeviceManager::GetVersionName, "GetVersionName"},
        {&DeviceManager::GetVersionCode, "GetVersionCode"}, {&DeviceManager::GetDeviceId, "GetDeviceId"},
        {&DeviceManager::GetMacAddress, "GetMacAddress"},   {&DeviceManager::GetPhoneBrand, "GetPhoneBrand"},
        {&DeviceManager::GetPhoneModel, "GetPhoneModel"},   {&DeviceManager::GetBuildVersion, "GetBuildVersion"},
        {&DeviceManager::GetSimOpertorName, "GetSimOpertorName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Both resets are needed: the first drops the text cached by the previous case, the second
        // its scripted answer and the call count.
        dm().resetForTesting();
        host().reset();
        // Missing: empty, nothing called.
        EXPECT_STREQ((dm().*c.get)(), "");
        EXPECT_EQ(callsOf(c.method), 0);
        // Empty answers are not cached.
        host().setAnswer(c.method, kText, std::string());
        EXPECT_STREQ((dm().*c.get)(), "");
        EXPECT_STREQ((dm().*c.get)(), "");
        EXPECT_EQ(callsOf(c.method), 2);
        // The first real answer is kept for good.
        host().setAnswer(c.method, kText, std::string("value"));
        EXPECT_STREQ((dm().*c.get)(), "value");
        host().setAnswer(c.method, kText, std::string("other"));
        EXPECT_STREQ((dm().*c.get)(), "value");
        // Two calls for the empty answers and one for "value"; the last getter call was served
        // from the cache.
        EXPECT_EQ(callsOf(c.method), 3);
    }
}

// Unlike the text getters above, this one keeps its first result even when the host gave nothing.
// The id that arrives afterwards is too late, and the bare suffix matches no edition.
TEST_F(DeviceTest, PackageNameWithoutTheHostStaysDotAndroidAndNoEditionMatches) {
    EXPECT_STREQ(dm().GetPackageName(), ".android");
    host().setAnswer("GetPackageName", kText, std::string("dud.uvuriraruvor.izedizu"));
    EXPECT_STREQ(dm().GetPackageName(), ".android");
    EXPECT_FALSE(dm().GetIsOfficialPackage());
    EXPECT_FALSE(dm().GetIsExternalPackage());
    EXPECT_FALSE(dm().isTapTapPackege());
    EXPECT_FALSE(dm().IsJapaneseRecharge());
}

TEST_F(DeviceTest, EditionAnswersPerPackageId) {
    struct Case {
        const char* hostId;
        // Expected answers under channel 1001 and language 12. The ids are compared whole and with
        // case: a further ending changes the edition, and a capital first letter matches none.
        bool official, external, taptap1001, japanese12;
    };
    const Case cases[] = {
        {"dud.uvuriraruvor.izedizu", true, false, true, false},
        {"dud.uvuriraruvor.izedizuexp", true, false, false, false},
        {"com.lumora.tarvekvn", true, false, false, false},
        // The iOS ids never come out of the Android suffix.
        {"dud.uvuriraruvor.izedizu.ios", false, false, false, false},
        {"dud.uvuriraruvor.izedizu.yyb", false, true, false, false},
        {"dud.uvuriraruvor.izedizu.nearme.gamecenter", false, true, false, false},
        {"dud.uvuriraruvor.izedizu.huawei", false, true, false, false},
        {"rav.urizidavovaz.uzoziva.voze", false, true, false, false},
        {"dud.uvuriraruvor.izedizuoversea", false, false, false, true},
        {"Dud.uvuriraruvor.izedizu", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hostId);
        dm().resetForTesting();
        host().reset();
        host().setAnswer("GetPackageName", kText, std::string(c.hostId));
        host().setAnswer("getGGChannelID", "()I", 1001);
        engine::setCurrentLanguage(12);
        EXPECT_EQ(dm().GetIsOfficialPackage(), c.official);
        EXPECT_EQ(dm().GetIsExternalPackage(), c.external);
        EXPECT_EQ(dm().isTapTapPackege(), c.taptap1001);
        EXPECT_EQ(dm().IsJapaneseRecharge(), c.japanese12);
        // The package id stays cached, but channel and language are read again on each question.
        // Changing them turns both answers to false for every id, so the id alone is not enough.
        host().setAnswer("getGGChannelID", "()I", 1000);
        engine::setCurrentLanguage(11);
        EXPECT_FALSE(dm().isTapTapPackege());
        EXPECT_FALSE(dm().IsJapaneseRecharge());
    }
    // The language is global state, not part of DeviceManager, so resetForTesting() is not relied
    // on to restore it for later tests.
    engine::setCurrentLanguage(0);
}

TEST_F(DeviceTest, SimOperatorCodes) {
    struct Case {
        const char* text;
        int code;
    };
    // The code comes from what follows the first underscore. Without an underscore the result is
    // -1; with one, an unknown or empty remainder gives 3. So "a_b_46000" gives 3, because the
    // part after the first underscore does not start with the number.
    const Case cases[] = {{"CMCC_46000", 0}, {"x_46002", 0}, {"x_46007", 0}, {"x_46001", 1}, {"x_46003", 2},
                          {"46003", -1},     {"a_b_46000", 3}, {"x_", 3},       {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(DeviceManager::parseSimOperator(c.text), c.code) << c.text;

    // Worked out once and cached; a text without "_" is worked out again.
    host().setAnswer("GetSimOpertorName", kText, std::string("46003"));
    EXPECT_EQ(dm().GetSimOpertor(), -1);
    EXPECT_EQ(dm().GetSimOpertor(), -1);
    dm().resetForTesting();
    host().setAnswer("GetSimOpertorName", kText, std::string("CMCC_46000"));
    EXPECT_EQ(dm().GetSimOpertor(), 0);
    EXPECT_EQ(dm().GetSimOpertor(), 0);
    // One host call per reset. The name "46003" is cached as text, so working out its code a
    // second time does not ask the host again. The host is not reset in between, which is why the
    // two calls add up.
    EXPECT_EQ(callsOf("GetSimOpertorName"), 2);
}

TEST_F(DeviceTest, NumberGettersAndTheirDefaults) {
    // With no method on the host each getter falls back to its own default, and the defaults
    // differ: -1, 0 or 1. A caller cannot treat one value as "unknown" everywhere.
    EXPECT_EQ(dm().GetBuildLevel(), -1);
    EXPECT_EQ(dm().GetGGChannelID(), 0);
    EXPECT_EQ(dm().getNetType(), 1);
    EXPECT_EQ(dm().GetSignalStrangth(), -1);
    EXPECT_EQ(dm().GetLocaleLanguage(), -1);
    EXPECT_FALSE(dm().IsFacebookLogin());
    EXPECT_FALSE(dm().isTapTapInstalled());
    EXPECT_EQ(dm().GetBatteryLevel(), 0.f);
    EXPECT_TRUE(host().getCallNames().empty());

    // Login type 2 means Facebook and 1 does not. The installed flag accepts -3, so it is not a
    // comparison with 1. Changing the login type below takes effect at once, so it is not cached.
    host().setAnswer("getLoginType", "()I", 2);
    host().setAnswer("isTapTapInstalled", "()I", -3);
    host().setAnswer("getAPNType", "()I", 4);
    EXPECT_TRUE(dm().IsFacebookLogin());
    EXPECT_TRUE(dm().isTapTapInstalled());
    EXPECT_EQ(dm().getNetType(), 4);
    host().setAnswer("getLoginType", "()I", 1);
    EXPECT_FALSE(dm().IsFacebookLogin());

    // The level is held within 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. The first element spells
    // out std::pair so that the plain braces after it can take its type.
    for (auto [answer, expected] : {std::pair{1.5f, 1.f}, {-0.2f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f}}) {
        host().setAnswer("GetBatteryLevel", "()F", answer);
        EXPECT_EQ(dm().GetBatteryLevel(), expected) << answer;
    }
}

TEST_F(DeviceTest, AdStateIsAskedOnce) {
    // The state follows from the ad name: none gives -1, a name gives 1. Even the -1 is kept, so a
    // name that turns up later counts only after a reset.
    EXPECT_EQ(dm().GetADEnable(), -1);
    host().setAnswer("getADName", kText, std::string("ads"));
    EXPECT_EQ(dm().GetADEnable(), -1);
    dm().resetForTesting();
    EXPECT_EQ(dm().GetADEnable(), 1);
    // A separate answer: it stays false although the ad state is 1.
    EXPECT_FALSE(dm().HasAD());
    EXPECT_EQ(dm().GetJapaneseRechargeRegion(), 20001);
}

TEST_F(DeviceTest, RequestsReachTheHostWithTheirNamesSignaturesAndArguments) {
    using V = engine::HostValue;
    // args lists what the host must receive, in its order and kinds. For the notification the C++
    // order is changed: the leading 7 arrives fourth, after 600, and a 0 is added at the end.
    struct Case {
        std::function<void()> op;
        const char* name;
        const char* signature;
        std::vector<V> args;
    };
    const std::vector<Case> cases = {
        {[&] { dm().CopyToClipboard("abc"); }, "CopyToClipboard", "(Ljava/lang/String;)V", {V(std::string("abc"))}},
        {[&] { dm().openUrl("https://x.org/a"); }, "openUrl", "(Ljava/lang/String;)V", {V(std::string("https://x.org/a"))}},
        {[&] { dm().showWebPageWithURL("http://x.org", 2); }, "showWebPageWithURL", "(Ljava/lang/String;I)V",
         {V(std::string("http://x.org")), V(2)}},
        {[&] { dm().PingIP("10.0.0.1", 1); }, "PingIP", "(Ljava/lang/String;I)V", {V(std::string("10.0.0.1")), V(1)}},
        {[&] { dm().AddLocalNotification(7, "T", "X", 600); }, "addNoticfy",
         "(Ljava/lang/String;Ljava/lang/String;III)V", {V(std::string("T")), V(std::string("X")), V(600), V(7), V(0)}},
        {[&] { dm().GameSirInit(); }, "GameSirInit", "()V", {}},
        {[&] { dm().GameSirConnect(); }, "GameSirConnect", "()V", {}},
        {[&] { dm().GameSirDisconnect(); }, "GameSirDisconnect", "()V", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the methods as well as the calls, so the first op() below meets a host without
        // the method and the second one meets it registered.
        host().reset();
        c.op();  // missing: looked up, nothing called
        EXPECT_TRUE(host().getCallNames().empty());
        std::vector<V> got;
        host().setMethod(c.name, c.signature, [&](const std::vector<V>& a) {
            got = a;
            return V();
        });
        c.op();
        EXPECT_EQ(host().getCallNames(), std::vector<std::string>{std::string(c.name) + " " + c.signature});
        EXPECT_EQ(got, c.args);
    }
}

TEST_F(DeviceTest, PingAndWebAddressesAreCheckedBeforeTheHostSeesThem) {
    // Letters, digits, dots, dashes and colons pass, the colons for IPv6 addresses. Blanks,
    // semicolons, slashes, line ends and an empty text are refused.
    for (const char* ok : {"example.org", "10.1.2.3", "fe80::1", "a-b.c"}) EXPECT_TRUE(DeviceManager::isPingTarget(ok)) << ok;
    for (const char* bad : {"", "-c 5 x", "a;rm", "a b", "x/y", "host\n"})
        EXPECT_FALSE(DeviceManager::isPingTarget(bad)) << bad;
    for (const char* ok : {"http://a", "https://a.b/c?d=1", "HTTPS://A"}) EXPECT_TRUE(DeviceManager::isWebAddress(ok)) << ok;
    for (const char* bad : {"", "http://", "file:///etc/passwd", "javascript:alert(1)", "intent://x", "ftp://a"})
        EXPECT_FALSE(DeviceManager::isWebAddress(bad)) << bad;

    // The methods are registered on purpose. Without them the call list could be empty just
    // because the lookup failed, and would prove nothing about the checks.
    host().setAnswer("PingIP", "(Ljava/lang/String;I)V", engine::HostValue());
    host().setAnswer("openUrl", "(Ljava/lang/String;)V", engine::HostValue());
    host().setAnswer("showWebPageWithURL", "(Ljava/lang/String;I)V", engine::HostValue());
    dm().PingIP("a;reboot", 1);
    dm().openUrl("file:///data");
    dm().showWebPageWithURL("javascript:x", 2);
    EXPECT_TRUE(host().getCalls().empty());
    EXPECT_TRUE(logged("PingIP: not a host name"));
    EXPECT_TRUE(logged("openUrl: not an http"));
}

TEST_F(DeviceTest, TextsWithoutACache) {
    EXPECT_STREQ(dm().GetSDKMemo("a", "1"), "");
    std::vector<engine::HostValue> got;
    host().setMethod("getSDKMemo", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                     [&](const std::vector<engine::HostValue>& a) {
                         got = a;
                         return engine::HostValue(std::string("memo"));
                     });
    // Both arguments go through as text, in the order given. The answer is also remembered, which
    // the check after removeMethod() depends on.
    EXPECT_STREQ(dm().GetSDKMemo("gem", "6"), "memo");
    EXPECT_EQ(got, (std::vector<engine::HostValue>{std::string("gem"), std::string("6")}));
    host().removeMethod(host().getActivityClass(), "getSDKMemo", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    EXPECT_STREQ(dm().GetSDKMemo("gem", "6"), "memo");  // the previous memo

    EXPECT_EQ(dm().GetExternalDir(), "");
    // A slash is appended to whatever the directory query returns, so an empty answer gives the
    // root path "/". The empty answer is not kept: once the host knows a directory, the next call
    // uses it.
    EXPECT_EQ(dm().GetWriteFileDir(), "/");
    host().setAnswer("GetExternalFilesDir", kText, std::string("/sd/files"));
    EXPECT_EQ(dm().GetWriteFileDir(), "/sd/files/");
    EXPECT_TRUE(logged("GetExternalFilesDir /sd/files"));

    EXPECT_EQ(dm().PasteFromClipboard(), "");
    host().setAnswer("getFromClipboard", kText, std::string("clip"));
    EXPECT_EQ(dm().PasteFromClipboard(), "clip");
}

TEST_F(DeviceTest, DerivedAnswersFromTheShell) {
    // The mark stands twice in the text and both are replaced by the level. The second argument of
    // ReplaceLv has no effect on the result, as the two calls below show.
    shell.texts[1207] = "LV.#1 (#1)";
    EXPECT_EQ(dm().ReplaceLv(7, "LV."), "LV.7 (7)");
    EXPECT_EQ(dm().ReplaceLv(7, "ignored"), "LV.7 (7)");
    shell.lat = 1.5f;
    shell.lon = -2.f;
    EXPECT_EQ(dm().GetGPSPosition().x, 1.5f);
    EXPECT_EQ(dm().GetGPSPosition().y, -2.f);
    EXPECT_FALSE(dm().IsUpdateScene());
    shell.scene = platform::kSceneUpdate;
    EXPECT_TRUE(dm().IsUpdateScene());
    EXPECT_EQ(dm().GetSDKRegion(), 0);  // no SDK manager yet
    EXPECT_EQ(dm().GetSubChannelID(), 0);

    // The fixture records the end code, so the test process goes on after the call.
    dm().QuitGame();
    EXPECT_EQ(endCodes, std::vector<int>{0});
}

// --- version texts ---

class VersionTest : public DeviceTest {
protected:
    // The process id in the name keeps test runs in parallel out of each other's directory, and
    // remove_all clears what an earlier process with the same id may have left. The host's files
    // directory points here, so the manager looks for Cache/asset.vfs under it. 4.5.6 is what the
    // ini numbers give when the archive cannot be used.
    void SetUp() override {
        DeviceTest::SetUp();
        dir_ = fs::temp_directory_path() / ("tresk-version-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "Cache");
        host().setAnswer("GetExternalFilesDir", kText, dir_.string());
        ReadIniConfig::VERSION_MAJOR = 4;
        ReadIniConfig::VERSION_MINOR = 5;
        ReadIniConfig::VERSION_MICRO = 6;
    }
    // The ini numbers are static and would carry over into other tests. The base TearDown comes
    // last, mirroring SetUp.
    void TearDown() override {
        ReadIniConfig::ResetDefaults();
        fs::remove_all(dir_);
        DeviceTest::TearDown();
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a getter reads it. Opening it truncates the previous archive.
    void archive(std::vector<unsigned char> bytes) {
        std::ofstream(dir_ / "Cache" / "asset.vfs", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Builds the 13 bytes the version is read from: nine filler bytes, then two 16-bit numbers,
    // low byte first. head(0x2005, 17) ends in 05 20 11 00.
    static std::vector<unsigned char> head(unsigned code, unsigned res) {
        std::vector<unsigned char> b(9, 'M');
        b.push_back(code & 0xFF);
        b.push_back(code >> 8);
        b.push_back(res & 0xFF);
        b.push_back(res >> 8);
        return b;
    }
    fs::path dir_;
};

TEST_F(VersionTest, FromTheArchiveHeadOrTheIniNumbers) {
    EXPECT_STREQ(dm().GetVersionString(), "4.5.6");  // no archive
    archive(head(0x2005, 17));
    // The first number packs two parts: the top 4 bits are the major version and the lower 12 the
    // minor one. 0x2005 gives 2 and 5, and the second number gives 17. The 0xFFFF case below shows
    // both parts at their largest, 15 and 4095.
    EXPECT_STREQ(dm().GetVersionString(), "2.5.17");
    archive(head(0x1003, 0));
    EXPECT_STREQ(dm().GetVersionString(), "1.3.0");  // read again on every call
    auto longer = head(0xFFFF, 0xFFFF);
    // Bytes after the first 13 do not matter; a real archive goes on after its head.
    longer.resize(64, 0);
    archive(longer);
    EXPECT_STREQ(dm().GetVersionString(), "15.4095.65535");
    archive({1, 2, 3, 4, 5});
    EXPECT_STREQ(dm().GetVersionString(), "4.5.6");
    // One byte short of a full head, the closest case that must still fall back to the ini
    // numbers.
    auto twelve = head(0x2005, 17);
    twelve.pop_back();
    archive(twelve);
    EXPECT_STREQ(dm().GetVersionString(), "4.5.6");
}

TEST_F(VersionTest, DetailedVersionAddsMatchVersionAndPaddedIds) {
    archive(head(0x2005, 17));
    ReadIniConfig::MATCH_VERSION = "3";
    shell.region = 1;
    shell.gateway = 12;
    shell.server = 2;
    // The ids are joined without separators, each padded to three digits: 1, 12 and 2 become 001
    // 012 002. Padding never cuts, so region 1234 below keeps its four digits and the text grows
    // by one.
    EXPECT_STREQ(dm().GetDetailVersionName(), "2.5.17.3.001012002");
    shell.region = 1234;
    EXPECT_STREQ(dm().GetDetailVersionName(), "2.5.17.3.1234012002");
}

// --- ping results ---

TEST(PingParse, AverageAndAddress) {
    struct Case {
        const char* text;
        const char* address;
        float average;
    };
    // The address is what stands between the two markers in that order; an unclosed or reversed
    // pair gives an empty one. The average is the second number after the equals sign and needs a
    // slash behind it, so "1/7" and "1/x/3" give -1. The two are parsed independently: one can
    // fail while the other is found.
    const Case cases[] = {
        {"pingIP{1.2.3.4}pingIP\nrtt min/avg/max/mdev = 10.1/20.5/30.2/1.0 ms", "1.2.3.4", 20.5f},
        {"rtt min/avg/max/mdev = 1/2/3/4 ms", "", 2.f},
        {"no summary pingIP{a.b}pingIP", "a.b", -1.f},
        {"pingIP{open only rtt min/avg/max/mdev = 1/7", "", -1.f},
        {"rtt min/avg/max/mdev = 1/x/3 pingIP{}pingIP", "", -1.f},
        {"}pingIP pingIP{", "", -1.f},
        {"", "", -1.f},
    };
    for (const auto& c : cases) {
        // Values no case expects, to show that both outputs are overwritten even when nothing can
        // be parsed.
        std::string address = "stale";
        float average = 99.f;
        DeviceManager::parsePingResult(c.text, address, average);
        EXPECT_EQ(address, c.address) << c.text;
        EXPECT_EQ(average, c.average) << c.text;
    }
}

// --- native entries ---

TEST_F(DeviceTest, NativeEntriesRunTheirWorkOnTheEngineThread) {
    DeviceManager::registerNativeEntries();
    const std::string activity = host().getActivityClass();
    EventProbe clip;
    std::vector<std::string> texts;
    // The probe serves here just as the identity of the registration; the lambda does the
    // recording, since the text must be taken from the derived StringArgs.
    events().ClipboardText.RegisterCallback(engine::doors::key(), &clip, [&](const LogicEventArgs& a) {
        texts.push_back(static_cast<const StringArgs&>(a).text);
        return true;
    });
    int network = 0;
    dm().setNetworkStatusChanged(engine::doors::key(), [&] { ++network; });

    using V = engine::HostValue;
    // The return value says that an entry was found and called, not that its argument was usable:
    // the calls with a null text return true as well.
    EXPECT_TRUE(host().callNativeFromHostThread(activity, "GetFromClipboardCallBack", {V(std::string("pasted"))}));
    EXPECT_TRUE(host().callNativeFromHostThread(activity, "GetFromClipboardCallBack", {V()}));  // null: ignored
    EXPECT_TRUE(host().callNativeFromHostThread(activity, "PingIPCallBack",
                                                {V(std::string("pingIP{h}pingIP rtt min/avg/max/mdev = 1/4.5/6/0"))}));
    EXPECT_TRUE(host().callNativeFromHostThread(activity, "PingIPCallBack", {V()}));
    EXPECT_TRUE(host().callNativeFromHostThread(activity, "didReceiveMemoryWarning", {}));
    EXPECT_TRUE(host().callNativeFromHostThread(activity, "GameSirEvent", {V(3)}));
    EXPECT_TRUE(host().callNativeFromHostThread(DeviceManager::kNetworkStatusClass, "onNetworkStatusChanged", {}));
    // The network entry is registered under its own class, so looking it up under the activity
    // class fails.
    EXPECT_FALSE(host().callNative(activity, "onNetworkStatusChanged", {}));

    // Nothing ran on the host's thread.
    EXPECT_TRUE(texts.empty());
    EXPECT_TRUE(link.pings.empty());
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_EQ(network, 0);

    // Runs the queued work. The two null calls leave no trace, the ping arrives parsed as address
    // "h" and average 4.5, and the memory warning becomes the shell's purgeRequest.
    frame();
    EXPECT_EQ(texts, std::vector<std::string>{"pasted"});
    ASSERT_EQ(link.pings.size(), 1u);
    EXPECT_EQ(link.pings[0].first, "h");
    EXPECT_EQ(link.pings[0].second, 4.5f);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"purgeRequest"});
    EXPECT_EQ(network, 1);
    EXPECT_TRUE(logged("GetFromClipboardCallBack pasted"));
}

TEST_F(DeviceTest, GamepadButtonsMapToKeysInBattleOnly) {
    DeviceManager::registerNativeEntries();
    const std::string activity = host().getActivityClass();
    // Keys reach the shell together with this event type, so the expected texts carry it as their
    // second number.
    const int keyboard = static_cast<int>(engine::Event::Type::Keyboard);
    const std::pair<int, int> table[] = {{1, 146}, {2, 142}, {4, 124}, {8, 127}, {64, 59}, {128, 135}, {256, 133}, {512, 134}};
    shell.scene = platform::kSceneBattle;
    for (auto [bit, key] : table) {
        shell.calls.clear();
        // Press and release are both queued before one frame(), so the comparison also checks that
        // they run in the order they came.
        host().callNative(activity, "GameSirButton", {true, bit});
        host().callNative(activity, "GameSirButton", {false, bit});
        frame();
        EXPECT_EQ(shell.calls, (std::vector<std::string>{"keyPressed " + std::to_string(key) + " " + std::to_string(keyboard),
                                                        "keyReleased " + std::to_string(key) + " " + std::to_string(keyboard)}))
            << bit;
    }
    shell.calls.clear();
    // The value must be exactly one known bit. 16 and 32 have no key, and 3 is not split into 1
    // and 2.
    for (int bit : {0, 16, 32, 3, 1024, -1}) host().callNative(activity, "GameSirButton", {true, bit});
    host().callNative(activity, "GameSirButton", {1, 1});  // wrong kinds
    frame();
    EXPECT_TRUE(shell.calls.empty());

    shell.scene = platform::kSceneLobby;
    host().callNative(activity, "GameSirButton", {true, 256});
    frame();
    EXPECT_TRUE(shell.calls.empty());
}

TEST_F(DeviceTest, StickIsReleasedOnlyWithBothAxesAtRest) {
    DeviceManager::registerNativeEntries();
    const std::string activity = host().getActivityClass();
    shell.scene = platform::kSceneBattle;
    struct Case {
        float x, y;
        const char* call;
    };
    // One axis at zero is still a direction; just 0,0 releases the stick. The shell writes the
    // floats with six decimals, and the expected texts follow that form.
    const Case cases[] = {
        {0.f, 0.f, "stickReleased"},
        {0.7f, 0.f, "stickToward 0.700000,0.000000"},
        {0.f, -1.f, "stickToward 0.000000,-1.000000"},
        {0.5f, 0.5f, "stickToward 0.500000,0.500000"},
    };
    for (const auto& c : cases) {
        shell.calls.clear();
        host().callNative(activity, "GameSirStick", {c.x, c.y});
        frame();
        EXPECT_EQ(shell.calls, std::vector<std::string>{c.call}) << c.x << "," << c.y;
    }
    shell.calls.clear();
    host().callNative(activity, "GameSirStick", {1.0, 2.0});  // doubles: not the entry's kinds
    // The values sent next are of the right kind, so it is the scene that keeps them from the
    // stick.
    shell.scene = platform::kSceneCity;
    host().callNative(activity, "GameSirStick", {0.5f, 0.5f});
    frame();
    EXPECT_TRUE(shell.calls.empty());
}
