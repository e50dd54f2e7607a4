/*
 * Launches the real application delegate against a temporary resource root and checks what the
 * launch leaves behind: screen sizes, scenes, language, key bindings, native entries and the
 * reaction to going to the background. The fixture writes the update settings first, then builds
 * the screen harness on them, and a test may set a screen, a host answer or a saved setting before
 * it calls launch. Much of the state lives in process-wide singletons, so the fixture resets it
 * both before and after each test. Work queued by the launch or by the host is seen only after the
 * harness steps a frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/AppDelegate.h"
#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/Application.h"
#include "engine/base/Language.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Text.h"
#include "net/ini/UpdateIniConfig.h"
#include "platform/DeviceManager.h"
#include "platform/audio/FMODAudioEngine.h"
#include "session/SessionLinks.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"

namespace {

using tresk::testsupport::ScreenTestHarness;

// A resource root holding the sample update settings with some lines replaced.
std::string rootWith(const std::map<std::string, std::string>& overrides) {
    // The process id keeps parallel runs apart and the counter keeps tests within one process
    // apart.
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("tresk-launch-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    std::ifstream in(TRESK_SOURCE_DIR + "/res/UpdateIniConfig.ini");
    std::ofstream out(dir / "UpdateIniConfig.ini");
    std::string line;
    while (std::getline(in, line)) {
        // rfind with position 0 is a starts-with test. Requiring a space or an equals sign after
        // the key keeps a longer key with the same beginning untouched. An override whose key is
        // not in the sample file has no effect.
        for (const auto& [key, value] : overrides)
            if (line.rfind(key + " ", 0) == 0 || line.rfind(key + "=", 0) == 0) line = key + " = " + value;
        out << line << "\n";
    }
    return dir.string();
}

// Stands in for the battle connection. The order list is also written by a test's host method, so
// calls of different kinds can be compared in one sequence.
class RecordingBattleLink : public session::BattleLink {
public:
    void close(int reason, bool flag) override {
        closes.push_back(reason);
        order.push_back("battle close");
    }
    std::vector<int> closes;
    std::vector<std::string> order;
};

class LaunchTest : public ::testing::Test {
protected:
    // The harness is given root_, so root_ must stay declared before h: members are initialised in
    // declaration order, not in the order of this list.
    explicit LaunchTest(const std::map<std::string, std::string>& overrides = {})
        : root_(rootWith(overrides)), h(root_) {
        SceneManager::destroyInstance();
        UpdateIniConfig::ResetDefaults();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        session::BattleLink::swap(&battle);
        engine::setCurrentLanguage(0);
    }
    // The application goes first, while the links, scenes and audio it may still use exist. The
    // singletons are then put back to their defaults for the next test.
    ~LaunchTest() override {
        app.reset();
        app::uninstallLinks();
        session::BattleLink::install(nullptr);
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        // Scene makers are registered per type, so the loop walks the whole range from
        // Scene_Update to Scene_PetFighting.
        for (int type = Scene_Update; type <= Scene_PetFighting; ++type) SceneManager::setMaker(type, nullptr);
        FMODAudioEngine::shutdown();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        UpdateIniConfig::ResetDefaults();
        engine::setCurrentLanguage(0);
        engine::ui::FontSettings::clearTemporaryFontName();
        engine::ui::FontSettings::setDefaultFontName("");
        // The error_code overload reports failure without throwing, which matters because an
        // exception leaving a destructor ends the process.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    // Must come before launch, which makes a view of its own when the director has none. The
    // parameter h hides the harness member here.
    void withScreen(float w, float h) {
        engine::Director::getInstance().setOpenGLView(engine::GLView::createWithRect("test", engine::Rect(0, 0, w, h)));
    }
    // ASSERT_TRUE can only be used in a function returning void, so a failed run is reported here
    // and not handed back to the test.
    void launch() {
        app = std::make_unique<app::AppDelegate>();
        ASSERT_TRUE(app->run());
    }
    // Sets the language number the device reports; it has to be in place before the language is
    // chosen.
    static void locale(int value) {
        engine::HostBridge::getInstance().setAnswer("GetLocaleLanguage", "()I", engine::HostValue(value));
    }

    std::string root_;
    ScreenTestHarness h;
    RecordingBattleLink battle;
    std::unique_ptr<app::AppDelegate> app;
};

// At 1500 / 750 = 2 the height stays at 750 and the width follows the screen, so 1500 is written
// back to the settings.
TEST_F(LaunchTest, WideScreenKeepsTheHeightAndWritesTheWidthBack) {
    withScreen(1500.f, 750.f);
    launch();
    EXPECT_TRUE(DeviceManager::s_Instance.isWideScreen());
    const engine::Size design = engine::Director::getInstance().getWinSize();
    EXPECT_EQ(design.width, 1500.f);
    EXPECT_EQ(design.height, 750.f);
    EXPECT_EQ(UpdateIniConfig::RENDER_SIZE_W, 1500);
    EXPECT_EQ(UpdateIniConfig::RENDER_SIZE_H, 750);
    EXPECT_EQ(engine::Director::getInstance().getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
}

// At 1600 / 1200 the width stays at 1334. The height follows as 1334 * 1200 / 1600 = 1000.5, kept
// as the whole number 1000.
TEST_F(LaunchTest, FourByThreeKeepsTheWidth) {
    withScreen(1600.f, 1200.f);
    launch();
    EXPECT_FALSE(DeviceManager::s_Instance.isWideScreen());
    EXPECT_EQ(UpdateIniConfig::RENDER_SIZE_W, 1334);
    EXPECT_EQ(UpdateIniConfig::RENDER_SIZE_H, 1000);
}

// No screen is set beforehand, so the view found after the launch is the one the launch made.
TEST_F(LaunchTest, LaunchSetsTheEngineUpAndStartsStageOne) {
    launch();
    auto& director = engine::Director::getInstance();
    ASSERT_NE(director.getOpenGLView(), nullptr);
    EXPECT_EQ(director.getOpenGLView()->getViewName(), "Korvo");
    const auto attrs = engine::Application::getGLContextAttrs();
    // Comparing the six attributes as one vector makes a failure print them all together.
    EXPECT_EQ(std::vector<int>({attrs.redBits, attrs.greenBits, attrs.blueBits, attrs.alphaBits, attrs.depthBits,
                                attrs.stencilBits}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(),
              (std::vector<std::string>{"../../Resources/Assets", "../../Resources/Update", "../../packages/final/pc"}));
    EXPECT_EQ(director.isDisplayStats(), UpdateIniConfig::DISPLAY_FPS);
    // Stage 1 has run: the running rate and the update scene.
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 30.0);
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Update);
    EXPECT_TRUE(h.logs.contains("Device Info :"));
    EXPECT_TRUE(h.logs.contains("GetSDKVersion:"));
    EXPECT_TRUE(h.logs.contains("GetGPSPosition:0.000000, 0.000000"));
}

TEST_F(LaunchTest, TheStartUpRoadReachesTheStartScene) {
    launch();
    // Allows up to five frames for the change of scene and stops early once the manager reports
    // the start scene.
    for (int i = 0; i < 5 && SceneManager::Instance()->getSceneType() != Scene_Start; ++i) h.step();
    // One more frame lets the running scene catch up with the type the manager reports.
    h.step();
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Start);
    ASSERT_NE(h.runningScene(), nullptr);
    EXPECT_STREQ(h.runningScene()->getKind(), "StartScene");
}

// The host's answers to the device's and the platform's asks come through native entries: the
// launch itself registers them, and each answer's work runs at the engine's next frame.
TEST_F(LaunchTest, TheLaunchRegistersTheHostsNativeAnswers) {
    auto& host = engine::HostBridge::getInstance();
    const std::string activity = host.getActivityClass();
    using V = engine::HostValue;
    // Before the launch no entry is registered, so the call is refused. This shows that the later
    // successes come from the launch itself.
    EXPECT_FALSE(host.callNative(activity, "GetFromClipboardCallBack", {V(std::string("before"))}));
    launch();
    EXPECT_TRUE(host.callNativeFromHostThread(activity, "GetFromClipboardCallBack", {V(std::string("pasted"))}));
    EXPECT_TRUE(host.callNativeFromHostThread(activity, "PingIPCallBack",
                                              {V(std::string("pingIP{10.0.0.9}pingIP rtt min/avg/max/mdev = 1/4.5/6/0"))}));
    EXPECT_TRUE(host.callNativeFromHostThread(DeviceManager::kNetworkStatusClass, "onNetworkStatusChanged", {}));
    EXPECT_TRUE(host.callNativeFromHostThread(activity, "vqSDKCallBack", {V(6), V(1), V(std::string("{}"))}));
    // These entries are called with no arguments at all and must still be found and accept the
    // call.
    for (const char* entry : {"didReceiveMemoryWarning", "GameSirEvent", "GameSirStick", "GameSirButton", "SingleSDKCallBack"})
        EXPECT_TRUE(host.callNative(activity, entry, {})) << entry;
    // Nothing of the answers ran on the host's thread; the next frame runs them.
    EXPECT_FALSE(h.logs.contains("GetFromClipboardCallBack pasted"));
    EXPECT_FALSE(h.logs.contains("PingIPCallBack:pingIP{10.0.0.9}"));
    // The same log texts are checked on both sides of this step, which proves that the frame, and
    // not the host's call, does the work.
    h.step();
    EXPECT_TRUE(h.logs.contains("GetFromClipboardCallBack pasted"));
    EXPECT_TRUE(h.logs.contains("PingIPCallBack:pingIP{10.0.0.9}"));
    EXPECT_TRUE(h.logs.contains("vqSDKCallBack requestCode 6 resultCode 1"));
}

// A saved language wins over the device's: saved 3 with locale 4 uses 3. With nothing saved,
// locales 2, 6, 7, 8 and 11 are taken as they are, while 3, 4, 5, 9, 10 and 12 turn into 1; either
// result is stored. With locale -1 the configured language is used and nothing is stored, so a
// later launch can still choose.
TEST_F(LaunchTest, LanguageTable) {
    struct Case {
        int saved;   // -1: nothing saved
        int locale;  // what the device answers
        int used;
        int stored;  // -1: nothing stored
    };
    const Case cases[] = {
        {3, 4, 3, 3},   {-1, 3, 1, 1},  {-1, 4, 1, 1},  {-1, 5, 1, 1},   {-1, 9, 1, 1},   {-1, 10, 1, 1},
        {-1, 12, 1, 1}, {-1, 6, 6, 6},  {-1, 7, 7, 7},  {-1, 8, 8, 8},   {-1, 11, 11, 11}, {-1, 2, 2, 2},
        {-1, -1, UpdateIniConfig::LANGUAGE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + "/" + std::to_string(c.locale));
        auto& settings = engine::UserDefault::getInstance();
        // The choice is written back to the settings, so without this the row before would count
        // as a saved language for the next one.
        settings.deleteValueForKey("LanguageSelect");
        if (c.saved != -1) settings.setIntegerForKey("LanguageSelect", c.saved);
        locale(c.locale);
        EXPECT_EQ(app::AppDelegate::chooseLanguage(), c.used);
        // The default of -1 tells a missing key from a stored language.
        EXPECT_EQ(settings.getIntegerForKey("LanguageSelect", -1), c.stored);
    }
}

TEST_F(LaunchTest, JapaneseTakesItsFonts) {
    // The value is saved and not given as a locale, because a device answer of 12 would be turned
    // into 1.
    engine::UserDefault::getInstance().setIntegerForKey("LanguageSelect", 12);
    launch();
    EXPECT_EQ(engine::getCurrentLanguage(), 12);
    EXPECT_EQ(engine::ui::FontSettings::getDefaultFontName(), "Gui/Font/FZZhunYuan-M02S.ttf");
    EXPECT_EQ(engine::ui::FontSettings::getTemporaryFontName(), "Gui/Font/DFPKingGothicJP-Medium.ttf");
}

TEST_F(LaunchTest, FirstRunWritesTheBindingsAndLaterRunsKeepChangedOnes) {
    auto& settings = engine::UserDefault::getInstance();
    launch();
    EXPECT_TRUE(settings.getBoolForKey("ControllerInit", false));
    // Each binding is compared with the table the application itself uses; the check on revive
    // below pins one of them to a literal value.
    for (const auto& b : app::kDefaultKeyBindings) EXPECT_EQ(settings.getIntegerForKey(b.name, -1), b.keyCode) << b.name;
    EXPECT_EQ(settings.getIntegerForKey("revive", -1), 141);
    // Stands for a player's own binding. The second launch finds ControllerInit set and must not
    // write the defaults over it.
    settings.setIntegerForKey("up", 77);
    // The old delegate is dropped by hand because launch builds the new one before the assignment
    // would release the old.
    app.reset();
    SceneManager::destroyInstance();
    launch();
    EXPECT_EQ(settings.getIntegerForKey("up", -1), 77);
}

// The first trip to the background happens outside a battle and must close nothing. The second,
// from the game scene, closes once with reason 1, and the resign and become active calls after it
// must not add another close.
TEST_F(LaunchTest, BackgroundClosesTheBattleConnectionOnlyInBattle) {
    launch();
    auto& director = engine::Director::getInstance();
    app->enterBackground();
    EXPECT_FALSE(director.isAnimating());
    EXPECT_TRUE(battle.closes.empty());
    app->enterForeground();
    EXPECT_TRUE(director.isAnimating());
    // The lobby's practice button.
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                  [] { SceneManager::Instance()->enterScene(Scene_Game, false); });
    app->enterBackground();
    EXPECT_EQ(battle.closes, std::vector<int>{1});
    app->resignActive();
    app->becomeActive();
    EXPECT_EQ(battle.closes, std::vector<int>{1});
}

// The connection has to be closed before the notifications are handed to the host, so both calls
// write to the same order list.
TEST_F(LaunchTest, BackgroundSchedulesTheNotificationsLast) {
    launch();
    using config::common::NotificationConfig;
    auto* row = new NotificationConfig();
    row->Id = 10000 + 1;
    row->Title = "title";
    row->Content = "text";
    row->Delay = std::make_unique<NotificationConfig::RemainTime>();
    // Only the hours are set, which gives the row a delay of one hour.
    row->Delay->Hours = 1;
    zeph::xconf::TableConfigs::registerConf(NotificationConfig::runtime_typeid(), row);
    // The signature takes two strings and three ints and returns nothing, so the recorder answers
    // with an empty value. It must match what the application calls, or the recorder is not
    // reached.
    engine::HostBridge::getInstance().setMethod("addNoticfy", "(Ljava/lang/String;Ljava/lang/String;III)V",
                                                [this](const std::vector<engine::HostValue>&) {
                                                    battle.order.push_back("notify");
                                                    return engine::HostValue();
                                                });
    // The lobby's practice button.
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                  [] { SceneManager::Instance()->enterScene(Scene_Game, false); });
    // The game scene must be entered before this, since outside a battle no close would be
    // recorded and the list would hold the notification alone.
    app->enterBackground();
    EXPECT_EQ(battle.order, (std::vector<std::string>{"battle close", "notify"}));
    // The table registry is static and outlives the test, so the row has to be released here.
    zeph::xconf::TableConfigs::releaseAllForTesting();
}

TEST_F(LaunchTest, BackgroundPausesTheMusicAndForegroundRestartsIt) {
    launch();
    FMODAudioEngine::setBGMOpen(true);
    FMODAudioEngine::playBackgroundMusic("event:/BGM/main_bg");
    // Going to the background drops the id to -1. Coming back must give an id above this one,
    // which shows that the music was started anew and not resumed under its old id.
    const int before = FMODAudioEngine::bgmId();
    app->enterBackground();
    EXPECT_EQ(FMODAudioEngine::bgmId(), -1);
    app->enterForeground();
    EXPECT_GT(FMODAudioEngine::bgmId(), before);
}

// The parameter pairs a WIN_SIZE_SCHEMA number with the expected width and height of the window.
class SchemaTest : public LaunchTest, public ::testing::WithParamInterface<std::pair<int, std::pair<int, int>>> {
protected:
    // GetParam is static and the parameter is set before the fixture is built, so it can be used
    // here although the parameter base is constructed after LaunchTest. The override has to go in
    // this early because the settings file is written during construction.
    SchemaTest() : LaunchTest({{"WIN_SIZE_SCHEMA", std::to_string(GetParam().first)}}) {}
};

// No screen is set first, so the frame size comes from the schema in the settings: schema 3, for
// example, gives 1624 by 750.
TEST_P(SchemaTest, WindowShape) {
    launch();
    const engine::Size frame = engine::Director::getInstance().getOpenGLView()->getFrameSize();
    EXPECT_EQ(frame.width, GetParam().second.first);
    EXPECT_EQ(frame.height, GetParam().second.second);
}

INSTANTIATE_TEST_SUITE_P(Schemas, SchemaTest,
                         ::testing::Values(std::make_pair(1, std::make_pair(1334, 750)),
                                           std::make_pair(2, std::make_pair(1334, 1000)),
                                           std::make_pair(3, std::make_pair(1624, 750))));

}  // namespace
