// What the running battle scene answers its views, HUD and result screens: the end-of-battle
// HUD under the result screen, the music and sounds through the scene manager and the audio
// wrapper, the settings the settings window writes, and the workshop's teams.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "battle/match/LogicPlayMgr.h"
#include "testkit/AppWays.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/ui/BattleResult2.h"
#include "battle/ui/BloodBar.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/view/GameLayer.h"
#include "battle/view/HeroShadow.h"
#include "battle/view/ViewEntity.h"
#include "config/fight/GameModeRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "engine/audio/Studio.h"
#include "engine/media/Sprite.h"
#include "engine/host/HostBridge.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/SDKManager_Android.h"
#include "platform/audio/FMODAudioEngine.h"
#include "tests/battle_scene/SceneFixture.h"
#include "session/BattleLinks.h"
#include "ui/scene/SceneManager.h"
#include "ui/scene/SettingsCallsAnswer.h"
#include "util/Seams.h"

namespace scenetest {
namespace {

using engine::audio::StudioSystem;

class SceneAnswersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.loaded);
        hooks.install();
        // The scene's own result screen, not a recorder's count.
        GameSceneHooks::get().openBattleResult = nullptr;
        for (int type : {Scene_Start, Scene_Main})
            SceneManager::setMaker(type, [] { return engine::Scene::create(); });
        SceneManager::destroyInstance();
        FMODAudioEngine::shutdown();
        StudioSystem::clearCallLog();
        // What the scene manager's start-up sets from the default settings.
        FMODAudioEngine::setEventOpen(true);
        FMODAudioEngine::setBGMOpen(true);
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        SceneManager::destroyInstance();
        FMODAudioEngine::shutdown();
        hooks.uninstall();
    }
    // The record the settings window writes its switches into.
    static ui::SettingFlags& settings() { return SceneManagerSettingsCalls().flags(); }

    static GameScene* startLocal() { return startSingleGame(); }
    // Plays the local game to its end; `each` runs before every render frame.
    void playToEnd(GameScene* scene, const std::function<void()>& each = nullptr) {
        ScriptedInput input(5, 1);
        runScene([scene] { return !scene->isRunning(); }, 0.5f, 1200, [&] {
            input.step();
            if (each) each();
        });
        ASSERT_FALSE(scene->isRunning());
    }
    static int asked(const std::string& event) {
        const auto log = StudioSystem::getCallLog();
        return static_cast<int>(std::count(log.begin(), log.end(), "system.getEvent " + event));
    }

    SceneEnvironment env;
    Recorder hooks;
};

TEST_F(SceneAnswersTest, TheResultScreenOpensOverAHudWhoseControlsAreHidden) {
    constexpr int kStandardMap = 1002;
    ASSERT_TRUE(addFreeForAllMap(kStandardMap));
    RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(kStandardMap);
    GameScene* scene = startLocal();
    ASSERT_TRUE(scene->isBattleStarted());
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    engine::Node* controls[] = {hud->stick, hud->skillPanel, hud->chatNode};
    const char* names[] = {"stick", "skill panel", "chat"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(controls[i], nullptr) << names[i];
        EXPECT_TRUE(controls[i]->isVisible()) << names[i] << " during the battle";
    }
    playToEnd(scene);
    ASSERT_NE(dynamic_cast<BattleResult2*>(scene->getChildByName("BattleResult")), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(controls[i]->isVisible()) << names[i] << " under the results";
}

TEST_F(SceneAnswersTest, TheMatchMusicTheLastMinuteAndTheCountdownReachTheAudioWrapper) {
    GameScene* scene = startLocal();
    const std::string match = scene->battleMusic(1), lastMinute = scene->battleMusic(2);
    ASSERT_FALSE(lastMinute.empty());
    ASSERT_NE(match, lastMinute);
    // Each background track the audio wrapper was asked to play, in order.
    std::vector<std::string> tracks;
    playToEnd(scene, [&] {
        const std::string& now = FMODAudioEngine::bgmPath();
        if (!now.empty() && (tracks.empty() || tracks.back() != now)) tracks.push_back(now);
    });
    EXPECT_EQ(tracks, (std::vector<std::string>{match, lastMinute}));
    EXPECT_EQ(SceneManager::Instance()->m_strBGMName, lastMinute);
    // The last ten seconds' countdown, once.
    EXPECT_EQ(asked("event:/UI/countdown"), 1);
}

// A switch the settings window turned off is what the battle's views and HUD go by.
TEST_F(SceneAnswersTest, TheBattleFollowsTheSettingsSwitches) {
    struct Case {
        const char* name;
        bool ui::SettingFlags::*flag;
        bool on;
    } cases[] = {
        {"high shadows on (the default)", &ui::SettingFlags::highShadowOn, true},
        {"high shadows off", &ui::SettingFlags::highShadowOn, false},
        {"sound effects on (the default)", &ui::SettingFlags::soundEffectOn, true},
        {"sound effects off", &ui::SettingFlags::soundEffectOn, false},
        {"attack range off", &ui::SettingFlags::atkRangeOn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneManager::destroyInstance();
        StudioSystem::clearCallLog();
        settings().*c.flag = c.on;
        GameScene* scene = startLocal();
        ASSERT_TRUE(scene->isBattleStarted());
        EXPECT_EQ(ViewScene::get().isHighShadowOn(), settings().highShadowOn);
        EXPECT_EQ(ViewScene::get().isSoundEffectOn(), settings().soundEffectOn);
        EXPECT_EQ(ViewScene::get().isAtkRangeOn(), settings().atkRangeOn);
        const GameLayer* world = scene->getGameLayer();
        ASSERT_NE(world, nullptr);
        ASSERT_NE(world->heroShadow, nullptr);
        if (c.flag == &ui::SettingFlags::highShadowOn) {
            // The projected shadows with high shadows; the heroes' own sprites without.
            EXPECT_EQ(world->heroShadow->isVisible(), c.on);
            ScriptedInput input(5, 1);
            runScene([scene] { return scene->getViewEntityByKey(scene->getLocalPlayerKey()) != nullptr; },
                     1.0f / 30.0f, 90, [&] { input.step(); });
            runScene([] { return false; }, 1.0f / 30.0f, 5, [&] { input.step(); });
            const ViewEntity* own = scene->getViewEntityByKey(scene->getLocalPlayerKey());
            ASSERT_NE(own, nullptr);
            ASSERT_NE(own->getShadow(), nullptr);
            EXPECT_EQ(own->getShadow()->isVisible(), !c.on);
        }
        if (c.flag == &ui::SettingFlags::soundEffectOn) {
            playToEnd(scene);
            EXPECT_EQ(asked("event:/UI/countdown"), c.on ? 1 : 0);
        }
        engine::Director::getInstance().reset();
    }
}

// The first node of that name under a node, depth first.
engine::Node* findNamed(engine::Node* under, const std::string& name) {
    if (under == nullptr) return nullptr;
    for (engine::Node* c : under->getChildren()) {
        if (c->getName() == name) return c;
        if (engine::Node* found = findNamed(c, name)) return found;
    }
    return nullptr;
}

// What the skill panel, the random skills and the hero selection ask of the scene.
TEST_F(SceneAnswersTest, TheControlsReachTheOwnHeroTheHudAndTheSound) {
    GameScene* scene = startLocal();
    ASSERT_TRUE(scene->isBattleStarted());
    ScriptedInput input(5, 1);
    runScene([scene] { return scene->getGameLayer()->selfView != nullptr; }, 1.0f / 30.0f, 90, [&] { input.step(); });
    ViewEntity* own = scene->getGameLayer()->selfView;
    ASSERT_NE(own, nullptr);
    // A skill short of energy: the own hero's bar shows how much it needs.
    engine::Node* noMana = findNamed(own->bloodBar, "NoMana");
    ASSERT_NE(noMana, nullptr);
    EXPECT_FALSE(noMana->isVisible());
    Controls::get().showNomanaAni(30.f);
    EXPECT_TRUE(noMana->isVisible());

    // A picked skill's trail flies from the pick to the skill panel on the HUD.
    UILayer* hud = scene->getUILayer();
    const size_t before = hud->getChildrenCount();
    tresk::testsupport::asSceneStep([] { Controls::get().showSelectSkillEffect(300.f, 100.f); });
    ASSERT_EQ(hud->getChildrenCount(), before + 1);

    // Sound effects, while the switch is on.
    StudioSystem::clearCallLog();
    Controls::get().playSoundEffect("event:/UI/randomskills");
    EXPECT_EQ(asked("event:/UI/randomskills"), 1);
    settings().soundEffectOn = false;
    Controls::get().playSoundEffect("event:/UI/randomskills");
    EXPECT_EQ(ViewScene::get().playEvent("event:/UI/countdown", 1.f), -1);
    EXPECT_EQ(asked("event:/UI/randomskills"), 1);
    EXPECT_EQ(asked("event:/UI/countdown"), 0);
    settings().soundEffectOn = true;
    const int countdown = ViewScene::get().playEvent("event:/UI/countdown", 1.f);
    ASSERT_GE(countdown, 0);
    EXPECT_TRUE(FMODAudioEngine::hasInstance(countdown));
    ViewScene::get().stopEventById(countdown);
    EXPECT_FALSE(FMODAudioEngine::hasInstance(countdown));
}

// The track, the music switch and the sounds the HUD and the controls ask for go through the
// scene manager's switches to the audio wrapper.
TEST_F(SceneAnswersTest, TheMusicAndTheSoundsOfTheHudAndTheControlsFollowTheSwitches) {
    constexpr int kClick = 7;  // a sound row: id * 10000 + 81
    auto* click = new config::resource::SoundResourceConfig();
    click->Id = kClick * 10000 + 81;
    click->ResourcePath = "event:/UI/click";
    zeph::xconf::TableConfigs::registerConf(config::resource::SoundResourceConfig::runtime_typeid(), click);
    GameScene* scene = startLocal();
    ASSERT_TRUE(scene->isBattleStarted());
    ViewSceneLinks& links = ViewScene::get();
    const std::string track = scene->battleMusic(1);
    ASSERT_FALSE(track.empty());
    links.playMusic(track);
    ASSERT_NE(FMODAudioEngine::bgmId(), -1);
    // Stopped, the track is kept for the switch to bring back.
    links.stopMusic();
    EXPECT_EQ(FMODAudioEngine::bgmId(), -1);
    EXPECT_EQ(FMODAudioEngine::bgmPath(), track);
    links.playMusic(track);
    links.setMusicOn(false);
    EXPECT_EQ(FMODAudioEngine::bgmId(), -1);
    EXPECT_FALSE(FMODAudioEngine::isBGMOpen());
    links.playMusic(track);  // the switch is off: nothing plays
    EXPECT_EQ(FMODAudioEngine::bgmId(), -1);
    links.setMusicOn(true);
    EXPECT_NE(FMODAudioEngine::bgmId(), -1);
    EXPECT_EQ(FMODAudioEngine::bgmPath(), track);

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "sound effects on" : "sound effects off");
        settings().soundEffectOn = on;
        StudioSystem::clearCallLog();
        links.playSoundById(kClick);
        links.playSoundById(kClick + 1);  // no row: nothing
        links.playSoundByName("event:/UI/hit");
        const int instance = Controls::get().playSound(kClick);
        EXPECT_EQ(asked("event:/UI/click"), on ? 2 : 0);
        EXPECT_EQ(asked("event:/UI/hit"), on ? 1 : 0);
        if (!on) {
            EXPECT_EQ(instance, -1);
            continue;
        }
        ASSERT_NE(instance, -1);
        EXPECT_TRUE(FMODAudioEngine::hasInstance(instance));
        Controls::get().stopSound(instance);
        EXPECT_FALSE(FMODAudioEngine::hasInstance(instance));
    }
    settings().soundEffectOn = true;
}

// The attack range marker, an entity of its own, shows while the setting is on.
TEST_F(SceneAnswersTest, TheAttackRangeMarkerShowsWhileItsSettingIsOn) {
    // An item of the sample's rock as the marker.
    auto* marker = new config::hero::EntityConfig();
    marker->Id = ViewEntity::kAtkRangeConfigId;
    marker->EntityType = 2;
    marker->ConfigId = 2003;
    marker->Layer = 2;
    zeph::xconf::TableConfigs::registerConf(config::hero::EntityConfig::runtime_typeid(), marker);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "attack range on" : "attack range off");
        SceneManager::destroyInstance();
        settings().atkRangeOn = on;
        GameScene* scene = startLocal();
        ASSERT_TRUE(scene->isBattleStarted());
        Entity::DataForInit d;
        d.configId = ViewEntity::kAtkRangeConfigId;
        d.position = b2Vec2(400.f, 300.f);
        d.fireCreateEvent = true;
        const Entity* e = BattleManager::Instance()->createEntity(d);
        ASSERT_NE(e, nullptr);
        const int key = e->getKey();
        runScene([] { return false; }, 1.0f / 30.0f, 3);
        const ViewEntity* view = scene->getViewEntityByKey(key);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->isVisible(), on);
        engine::Director::getInstance().reset();
    }
    settings().atkRangeOn = true;
}

// The workshop of a test play: a play editor whose rules have one empty level, the current one.
struct TestPlayWorkshop : SceneWorkshop {
    PlayEditorMgr play;
    PlayEditorMgr* playEditor() override { return &play; }
    bool load() {
        play.Init();
        pto::mapeditor::PlayEditorData doc;
        doc.add_datalist();
        doc.add_levellist(0);
        if (!play.LoadDataFromProto(doc) || play.GetPlayMgr() == nullptr) return false;
        play.GetPlayMgr()->ChangeLevel(0);
        return true;
    }
};

// The ledger's problems about the slots one owner fills while it runs.
std::vector<std::string> slotProblemsOf(const std::string& owner) {
    std::ifstream in(TRESK_SOURCE_DIR + "/app/seams-waiting.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    const auto waiting = korvo_util::seams::parseWaiting(text.str(), problems);
    for (const std::string& p : korvo_util::seams::checkWaiting(korvo_util::seams::all(), {}, waiting, false))
        if (p.find(" while " + owner + " runs") != std::string::npos) problems.push_back(p);
    return problems;
}

// A custom-play battle runs with the slots its rules fill: a test play's rules, while the battle
// holds them, leave none of them empty; rules the battle holds without their hooks are named.
TEST_F(SceneAnswersTest, ACustomPlayBattleRunsWithTheSlotsItsRulesFill) {
    TestPlayWorkshop workshop;
    ASSERT_TRUE(workshop.load());
    SceneWorkshops::swap(&workshop);
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = true;  // a test play from the map editor
    GameScene* scene = startLocal();
    ASSERT_TRUE(scene->isBattleStarted());
    runScene([] { return false; }, 1.0f / 30.0f, 10);
    ASSERT_TRUE(scene->isRunning());
    ASSERT_EQ(BattleManager::Instance()->getLogicPlayMgr(), workshop.play.GetPlayMgr());
    bool running = false;
    for (const auto& seam : korvo_util::seams::all())
        for (const auto& o : seam.owners) running = running || (o.name == "LogicPlayMgr" && o.running);
    EXPECT_TRUE(running);
    EXPECT_EQ(slotProblemsOf("LogicPlayMgr"), std::vector<std::string>{});
    MatchHooks::get().campInitialScore = nullptr;
    BattleManager::hooks().findAreaEvent = nullptr;
    EXPECT_EQ(slotProblemsOf("LogicPlayMgr"),
              (std::vector<std::string>{
                  "BattleWorldHooks::findAreaEvent is empty while LogicPlayMgr runs and is not on the waiting list",
                  "MatchHooks::campInitialScore is empty while LogicPlayMgr runs and is not on the waiting list"}));
    engine::Director::getInstance().reset();
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = false;
    SceneWorkshops::install(nullptr);
}

// The result screens' and the fight level panel's events reach the platform's analytics, under
// the analytics service's token where it has one.
TEST_F(SceneAnswersTest, TheBattlesAnalyticsEventsReachThePlatform) {
    engine::HostBridge::getInstance().reset();
    SDKManager_Android sdk;
    SDKManager::setCurrent(&sdk);
    std::string shareToken;
    for (const auto& [key, token] : SceneManager::analyticsTokens())
        if (std::string(key) == "android_Share") shareToken = token;
    GameScene* scene = startLocal();
    ASSERT_TRUE(scene->isBattleStarted());
    ViewScene::get().trackEvent("Share", "");
    ViewScene::get().trackEvent("tutrial complete", "");
    std::vector<std::string> sent;
    for (const auto& c : engine::HostBridge::getInstance().getCalls())
        if (c.name == "trackEvent" && !c.args.empty()) sent.push_back(std::get<std::string>(c.args[0]));
    EXPECT_EQ(sent, (std::vector<std::string>{shareToken.empty() ? "Share" : shareToken, "tutrial complete"}));
    SDKManager::setCurrent(nullptr);
    engine::HostBridge::getInstance().reset();
}

// The sample map with its parameters and one more, as another map; false without the sample.
bool addMapWith(int id, const std::string& key, int value) {
    const auto* sample = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(kSampleMap);
    if (sample == nullptr) return false;
    auto* row = new config::fight::GameOpenConfig();
    row->Id = id;
    row->MapType = sample->MapType;
    row->RoomType = sample->RoomType;
    row->MapParams = sample->MapParams;
    const size_t end = row->MapParams.rfind('}');
    if (end == std::string::npos) return false;
    row->MapParams.insert(end, ", \"" + key + "\": " + std::to_string(value));
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), row);
    return true;
}

// The player's chosen skill, pet and skins, as the enhance store holds them.
struct ChosenEnhances : session::EnhanceQueryLink {
    int GetSkinTypeByIndex(int index) override { return 200 + index; }
    int GetMainChooseId(int type) override {
        if (type == 100) return 5001;
        if (type == 203) return 9203;
        return 0;
    }
    std::vector<Record> GetChooseEnhanceInfos(int type) override {
        if (type != 105) return {};
        Record pet;
        pet.levelSkillId = 8100;
        return {pet};
    }
};

// The own hero's join in a local game, as the battle connection composes it on the scene's word.
TEST_F(SceneAnswersTest, TheOwnHerosJoinCarriesThePetsOfAPetMapAndTheSkinsOfAFixedScene) {
    constexpr int kPetMap = 1003;
    ASSERT_TRUE(addMapWith(kPetMap, "V_I_Bool_Pet", 1));
    ChosenEnhances store;
    session::EnhanceQueryLink::swap(&store);
    struct Case {
        const char* name;
        int map;
        bool exercise;  // a practice battle is built on the fixed scene
        int pets;
        std::vector<uint32_t> enhances;
    } cases[] = {
        {"a pet map", kPetMap, false, 1, {}},
        {"a map without pets", kSampleMap, false, 0, {}},
        {"a practice on the fixed scene", kSampleMap, true, 0, {9203}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(c.map);
        GameScene* scene = GameScene::create();
        scene->setSingleMode(true);
        scene->setExerciseMode(c.exercise);
        tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
        engine::Director::getInstance().mainLoop(0.0f);
        runScene([scene] { return scene->isBattleStarted(); }, 1.0f / 30.0f, 30);
        ASSERT_TRUE(scene->isBattleStarted());
        EXPECT_EQ(session::BattlePresenceLink::get().fixedScene(), c.exercise);
        auto* add = new pto::battle::COperateMessage__AddHero();
        add->set_heroid(11);
        tresk::testsupport::asPressOf(std::string("SelectHero"), [&] { BattleNet::Instance()->SendCmd(add, true); });
        BattleNet::Instance()->ProcessLocalProtocol();
        std::vector<BattleNet::Unit> units;
        BattleNet::Instance()->FetchProtocols(units);
        pto::battle::SFrameUpdate__AddHero joined;
        for (auto& u : units) {
            if (auto* frame = pto::message_cast<pto::battle::SFrameUpdate_Impl>(u.message)) {
                for (const auto& f : frame->frames())
                    if (f.cmdaddhero_size() > 0) joined = f.cmdaddhero(0);
            }
            delete u.message;
        }
        ASSERT_EQ(joined.heroid(), 11u);
        ASSERT_EQ(joined.choosepet_size(), c.pets);
        if (c.pets > 0) {
            EXPECT_EQ(joined.choosepet(0).enhanceeffect(0).effectid(), 8100u);
        }
        std::vector<uint32_t> enhances;
        for (const auto& e : joined.enhance()) enhances.push_back(e.enhanceeffect(0).effectid());
        EXPECT_EQ(enhances, c.enhances);
        engine::Director::getInstance().reset();
        GameScene::resetBattleStage();
    }
    session::EnhanceQueryLink::install(nullptr);
}

// The workshop's play editor of a test play: its teams, counted and named from the level's
// team entries.
TEST_F(SceneAnswersTest, ATestPlaysTeamsComeFromThePlayEditor) {
    TestPlayWorkshop workshop;
    ASSERT_TRUE(workshop.load());
    LogicPlayMgr* rules = workshop.play.GetPlayMgr();
    LogicPlayMgr::LevelData* level = rules->curLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->playData, nullptr);
    // The team entries follow the fixed ones: a named team, one named by a number parameter
    // (no name) and one without parameters.
    pto::mapeditor::PlayEditor_ClassificationInfo* teams =
        LogicPlayMgr::GetPlayTypeInfo(level->playData.get(), LogicPlayMgr::PLAY_TYPE_TEAM);
    if (teams == nullptr) {
        teams = level->playData->add_classificationlist();
        teams->set_id(LogicPlayMgr::PLAY_TYPE_TEAM);
    }
    ASSERT_EQ(teams->datalist_size(), rules->GetConstPlayConfigCount(LogicPlayMgr::PLAY_TYPE_TEAM));
    auto* red = teams->add_datalist()->add_paramlist();
    red->set_id(10384);
    red->set_type(7);
    red->set_strvalue("Red team");
    auto* numbered = teams->add_datalist()->add_paramlist();
    numbered->set_id(10384);
    numbered->set_type(1);
    numbered->set_value(2);
    teams->add_datalist();

    // Without a play editor there are no teams to show.
    GameScene* scene = startLocal();
    EXPECT_FALSE(ViewScene::get().hasPlayEditor());
    EXPECT_EQ(ViewScene::get().playEditorTeamCount(), 0);
    EXPECT_EQ(ViewScene::get().playEditorTeamName(1), "");
    engine::Director::getInstance().reset();

    SceneWorkshops::swap(&workshop);
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = true;  // a test play from the map editor
    scene = startLocal();
    ASSERT_TRUE(scene->isBattleStarted());
    EXPECT_TRUE(ViewScene::get().hasPlayEditor());
    EXPECT_EQ(ViewScene::get().playEditorTeamCount(), 3);
    // A map editor's map counts its teams from the rules, as the HUD's countdown does.
    const int kind = RoleInfoManager::s_Instance.m_mapInfo.kind;
    RoleInfoManager::s_Instance.m_mapInfo.kind = 2;
    EXPECT_EQ(UILayer::GetTeamCount(), 3);
    RoleInfoManager::s_Instance.m_mapInfo.kind = kind;
    const std::pair<int, const char*> names[] = {{0, ""}, {1, "Red team"}, {2, ""}, {3, ""}, {4, ""}, {-1, ""}};
    for (const auto& [camp, name] : names) EXPECT_EQ(ViewScene::get().playEditorTeamName(camp), name) << camp;
    engine::Director::getInstance().reset();
    RoleInfoManager::s_Instance.m_mapInfo.roomFlag = false;
    SceneWorkshops::install(nullptr);
}

}  // namespace
}  // namespace scenetest
