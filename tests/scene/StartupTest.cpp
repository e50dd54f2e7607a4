/*
 * Runs the manager's startup and shutdown with its systems table replaced by hooks that write
 * their names into one list, order. The tests compare that list with the step tables of
 * DataStores, so a step that is added, lost or moved shows as a difference. Startup has two
 * stages: initUpdate brings up the update scene, then init brings up registry, networks, tables
 * and stores and ends in the start scene. Language, settings, network and tables are process-wide,
 * so the fixture puts them back after each test.
 */
#include <memory>

#include "config/Role/ProfileRecords.h"
#include "testkit/AppWays.h"
#include "config/TableConfigs.h"
#include "data/DataStores.h"
#include "engine/audio/Studio.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Language.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "net/ProtocolMap.h"
#include "tests/scene/SceneFixture.h"

namespace scenetest {
namespace {

constexpr int kMushroomGodInfoId = 6624;

class StartupTest : public SceneTest {
protected:
    // The copy is taken in the initializer list, before the body overwrites the hooks through the
    // reference.
    StartupTest() : saved_(SceneManager::systems()) {
        auto& sys = SceneManager::systems();
        // Stage 2 makes the registry and starts the network itself: start from neither.
        NetEngine::Shutdown();
        pto::PtoRegistry::deInit();
        sys.initRegistry = [this] {
            order.push_back("registry");
            pto::PtoRegistry::initRegistry();
        };
        sys.logicNetStart = [this] {
            // Creating a message by id works only once the registry is filled, so the text pushed
            // here records the state of the registry at the moment the network starts.
            std::unique_ptr<pto::Message> probe(zeph::net::ProtocolMap::createProtocol(kMushroomGodInfoId));
            order.push_back(probe ? "logic start, registry complete" : "logic start, registry empty");
            NetEngine::Start();
        };
        sys.battleNetStart = [this] { order.push_back("battle start"); };
        sys.loadTables = [this] {
            order.push_back("tables");
            return true;
        };
        sys.storeTrace = [this](const char* name) { order.push_back(name); };
    }
    ~StartupTest() override {
        // Shutdown runs while the hooks are still in place; they capture this fixture and so must
        // be swapped out before it is destroyed.
        sm()->deInit();
        SceneManager::systems() = saved_;
        NetEngine::Start();  // the harness shuts it down
        engine::setCurrentLanguage(0);
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    std::vector<std::string> order;

private:
    SceneManager::Systems saved_;
};

std::vector<std::string> names(const std::vector<data::DataStores::Step>& steps) {
    std::vector<std::string> out;
    for (const auto& s : steps) out.push_back(s.name);
    return out;
}

TEST_F(StartupTest, StageTwoCompletesTheRegistryBeforeTheNetworkAndRunsTheStoresInTableOrder) {
    sm()->initUpdate();
    h.step(0.f);
    EXPECT_EQ(sm()->getSceneType(), Scene_Update);
    EXPECT_EQ(engine::ui::Button::getCommonClickSound(), "event:/UI/button");
    EXPECT_TRUE(engine::ui::Button::isCommonClickSoundEnabled());
    EXPECT_DOUBLE_EQ(engine::Director::getInstance().getAnimationInterval(), 1.0 / 30.0);
    sm()->init();
    h.step(0.f);

    // The list ends with the clear steps because init finishes by entering the start scene, and
    // that entry clears the stores.
    std::vector<std::string> expected = {"registry", "logic start, registry complete", "battle start", "tables",
                                         "tables"};  // no language row: English and the tables again
    for (const auto& n : names(data::DataStores::initSteps())) expected.push_back(n);
    for (const auto& n : names(data::DataStores::clearSteps())) expected.push_back(n);
    EXPECT_EQ(order, expected);
    EXPECT_EQ(sm()->getSceneType(), Scene_Start);
    EXPECT_EQ(h.runningScene(), sm()->getStartScene());
    // The default of -1 keeps a missing key from passing as the stored language 1.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("LanguageSelect", -1), 1);
    EXPECT_EQ(engine::getCurrentLanguage(), 1);
    EXPECT_NE(sm()->platformLayer(), nullptr);
}

TEST_F(StartupTest, AnEnabledLanguageRowKeepsTheLanguageAndLoadsTheTablesOnce) {
    auto* row = new config::Role::LanguageConfig();
    // The id comes to 30104, built with the same 2 that serves as LanguageIndex and as the current
    // language below.
    row->Id = 2 * 10000 + 10104;
    row->LanguageIndex = 2;
    row->Enabled = true;
    zeph::xconf::TableConfigs::registerConf(config::Role::LanguageConfig::runtime_typeid(), row);
    engine::setCurrentLanguage(2);
    sm()->init();
    EXPECT_EQ(std::count(order.begin(), order.end(), "tables"), 1);
    EXPECT_EQ(engine::getCurrentLanguage(), 2);
    // Nothing is stored, since the language in use was accepted; only the fallback to English
    // writes this key.
    EXPECT_FALSE(engine::UserDefault::getInstance().hasKey("LanguageSelect"));
}

TEST_F(StartupTest, StoredMusicOffLeavesMusicOffWithoutStoppingAnything) {
    auto& settings = engine::UserDefault::getInstance();
    settings.setBoolForKey("isMusicOn", false);
    settings.setBoolForKey("isSoundEffctOn", false);
    // Emptied just before init, so that the loop below judges only the audio calls init makes.
    engine::audio::StudioSystem::clearCallLog();
    sm()->init();
    EXPECT_FALSE(sm()->m_flags.musicOn);
    EXPECT_FALSE(sm()->m_flags.soundEffectOn);
    EXPECT_FALSE(FMODAudioEngine::isBGMOpen());
    EXPECT_FALSE(FMODAudioEngine::isEventOpen());
    for (const auto& line : engine::audio::StudioSystem::getCallLog()) EXPECT_EQ(line.find("stop"), std::string::npos) << line;
    // With a track name set, the -1 below comes from the music being off and not from having
    // nothing to play.
    sm()->m_strBGMName = "event:/BGM/main_bg";
    sm()->playMusic();
    EXPECT_EQ(FMODAudioEngine::bgmId(), -1);
}

TEST_F(StartupTest, TheOnlineReminderEventReachesTheManagerAfterStageTwo) {
    sm()->init();
    // Fired through the event system instead of calling the handler, so it passes only if init has
    // subscribed the manager.
    Singleton<LogicEventSystem>::ms_Singleton->OnlineReminder.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_TRUE(sm()->IsReachOnlineReminderTime());  // the start scene is current, not the lobby
}

TEST_F(StartupTest, ClearDataRunsTheClearTableInOrder) {
    sm()->clearData();
    EXPECT_EQ(order, names(data::DataStores::clearSteps()));
}

// Whether the player hides their role info is the server's word for the player logged in: the
// clear forgets it, so the next login does not start from the last
// player's.
TEST_F(StartupTest, ClearDataForgetsTheServersHideSelf) {
    sm()->m_flags.hideSelf = true;
    sm()->clearData();
    EXPECT_FALSE(sm()->m_flags.hideSelf);
}

TEST_F(StartupTest, EnteringTheStartSceneClearsTheStoresAndClosesTheLogicConnection) {
    // The fixture's constructor shut the network down, so it has to be started again before a
    // connection can be made.
    NetEngine::Start();
    ASSERT_TRUE(h.connect());
    enter(Scene_Main);
    // Drops anything recorded on the way into the main scene, leaving only what the start scene
    // entry clears.
    order.clear();
    tresk::testsupport::asPressOf(h.runningScene(), [&] { sm()->enterStartScene(false); });
    h.step(0.f);
    EXPECT_EQ(order, names(data::DataStores::clearSteps()));
    EXPECT_FALSE(h.connected());
    EXPECT_EQ(sm()->getSceneType(), Scene_Start);
}

TEST_F(StartupTest, ShutdownSkipsWhatWasNeverMade) {
    // No init came before, so there is nothing to tear down; the fixture's destructor makes a
    // third call.
    sm()->deInit();
    sm()->deInit();
    SUCCEED();
}

}  // namespace
}  // namespace scenetest
