// The HUD's construction: the game limit setting, the event sets and messages it joins and
// leaves, and what each mode builds and shows.

#include "tests/battle_ui/HudFixture.h"

#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/RandomSkillLayer.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "config/common/CommonRecords.h"
#include "config/task/TaskRecords.h"
#include "data/StoreEvents.h"
#include "engine/Event.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/LogicNet.h"
#include "platform/VoiceMgr.h"

using namespace hudtest;
using battletest::addRow;

namespace {

TEST_F(HudTest, GameLimitComesFromServerSetting201AsAWholeNumberOnly) {
    struct Case {
        const char* value;  // null: no row
        float limit;
    };
    const Case cases[] = {{"240", 240.f}, {nullptr, 390.f}, {"abc", 390.f}, {"12x", 390.f},
                          {"", 390.f},    {"1.5", 390.f},   {"99999999999", 390.f}};
    for (const Case& c : cases) {
        zeph::xconf::TableConfigs::releaseAllForTesting();
        if (c.value) addRow<config::common::SvrGameConfig>(2010240)->Value = c.value;
        UILayer layer;
        EXPECT_FLOAT_EQ(layer.getTime(UILayer::GAME_LIMIT), c.limit) << (c.value ? c.value : "no row");
        EXPECT_FLOAT_EQ(layer.getTime(UILayer::COUNTDOWN), -1.f);
        EXPECT_FLOAT_EQ(layer.getTime(UILayer::TIME_TYPE_COUNT), 0.f);
    }
}

TEST_F(HudTest, InitJoinsItsSetsInOrderAndDeInitLeavesThemAll) {
    makeHud();
    LogicEventSystem& es = *events_;
    const std::vector<WorldEventSet*> want = {
        &es.KDAChange,       &es.NormalRankingChange, &es.ContinueKill,     &es.BattleOpenMic,
        &es.BattleVoiceMember, &es.EntityFunctionView, &es.DemonChange,     &es.BattleQuickChat,
        &es.MatchStateChange, &es.BattleChat,         &es.MainHeroSet,      &es.AddHero,
        &es.SetPlayerName,   &es.ComboChange,         &es.CampScoreChange,  es.ReadyToCountDown,
        es.StopCountDown,    &es.SkillIconUpdate,     &es.HeroKilled};
    EXPECT_EQ(hud->subscribedSets(), want);
    for (WorldEventSet* s : want) EXPECT_TRUE(s->IsRegisted(hud)) << s->GetId();
    // The voice service's word, the hero choice's close and the cube count reach it through its
    // doors, not by itself.
    const std::vector<LogicEventSet*> throughDoors = {&es.JoinTeamRoom, &es.VoiceStateChange, &es.QuitTeamRoom,
                                                      &es.PanelClosed, es.CubeCountChange, &es.GMSwitch};
    for (LogicEventSet* s : throughDoors) {
        EXPECT_FALSE(s->IsRegisted(hud)) << s->GetId();
        EXPECT_EQ(s->GetCallbackCount(), 1u) << s->GetId();
    }

    auto& invoker = LogicNet::Instance()->m_invoker;
    // The fresher tasks' answer is the guide store's, not the HUD's.
    const int fresher = zeph::net::ProtocolMap::idOf<pto::common::SUpdateFresherTask>();
    const auto guideStoresHandler = invoker.current(engine::doors::key(), fresher).token;
    const int best = zeph::net::ProtocolMap::idOf<pto::room::SSendBestPlayer>();
    // The HUD holds no handler of the best-player message (its poll's ask takes the answer): a
    // newer owner keeps it when the HUD leaves.
    auto newer = invoker.registerHandler(engine::doors::key(), best, [](pto::Message*, zeph::net::PtoWatcher*) {});
    // The map indicators leave the bus with the HUD.
    MapIndicatorHUD* indicators = tresk::testsupport::asOpeningOf("MapIndicatorHUD", [&] { return MapIndicatorHUD::create(); });
    hud->addChild(indicators);
    hud->mapIndicatorHUD = indicators;
    ASSERT_TRUE(es.EntityDestroy.IsRegisted(indicators));
    hud->deInit();
    EXPECT_FALSE(es.EntityDestroy.IsRegisted(indicators));
    for (WorldEventSet* s : want) EXPECT_FALSE(s->IsRegisted(hud)) << s->GetId();
    for (LogicEventSet* s : throughDoors) EXPECT_EQ(s->GetCallbackCount(), 0u) << s->GetId();
    EXPECT_EQ(invoker.current(engine::doors::key(), fresher).token, guideStoresHandler);
    EXPECT_EQ(invoker.current(engine::doors::key(), best).token, newer);
    invoker.unregisterHandler(engine::doors::key(), best, newer);
    EXPECT_FLOAT_EQ(hud->bestPlayerTimer, -1.f);
}

// What each mode builds: panels made and the visibility of the mode's nodes.
TEST_F(HudTest, EachModeBuildsItsPanels) {
    struct Case {
        const char* name;
        int type;
        bool watching;
        int spectate;
        bool hudShown, skillPanel, chat, randomSkill, stickShown, pve;
        const char* overlay;  // the watch or royale overlay made, "" none
    };
    const Case cases[] = {
        {"playing", 2, false, 0, true, true, true, true, true, false, ""},
        {"observer", 2, true, 0, false, false, false, false, false, false, "BattleHUD_OB"},
        {"spectator", 2, true, 1, false, false, false, false, false, false, "BattleHUD_Spectator"},
        {"royale watching", 1, true, 0, true, true, false, false, false, false, "BattleHUD_PUBG"},
        {"royale playing", 1, false, 0, true, true, true, true, true, false, "BattleHUD_PUBG"},
        {"pve", 7, false, 0, true, true, false, true, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMap(c.type, "{}");
        RoleInfoManager::s_Instance.m_watching = c.watching;
        makers.spectate = c.spectate;
        makers.made.clear();
        makeHud();
        EXPECT_EQ(visible(hud->hudRoot), c.hudShown);
        EXPECT_EQ(hud->skillPanel != nullptr, c.skillPanel);
        EXPECT_EQ(hud->getChildByName("TalkPanel") != nullptr, c.chat);
        EXPECT_EQ(hud->randomSkillLayer != nullptr, c.randomSkill);
        ASSERT_NE(hud->stick, nullptr);
        EXPECT_EQ(hud->stick->isVisible(), c.stickShown);
        EXPECT_EQ(visible(node("Root/Node_LT/State")), c.pve);
        EXPECT_EQ(visible(node("Root/Node_RT/Coin")), c.pve);
        EXPECT_EQ(visible(node("Root/Node_LT/Floor")), c.pve);
        EXPECT_EQ(visible(node("Root/Node_LT/KDA")), !c.pve);
        EXPECT_EQ(visible(node("Root/Node_RT/Task")), !c.pve);
        const std::string overlay = c.overlay;
        EXPECT_EQ(std::count(makers.made.begin(), makers.made.end(), overlay), overlay.empty() ? 0 : 1);
        if (!overlay.empty()) {
            EXPECT_NE(hud->getChildByName(overlay), nullptr);
        }
        // Always there, hidden until asked for.
        EXPECT_NE(hud->respawnPanel, nullptr);
        EXPECT_FALSE(hud->respawnPanel->isVisible());
        ASSERT_NE(hud->selectHero, nullptr);
        EXPECT_FALSE(hud->selectHero->isVisible());
        EXPECT_FALSE(visible(hud->normalRankingNode));
        EXPECT_FALSE(visible(hud->killCountRankingNode));
        for (const char* hidden : {"Root/Node_MT/KillInfo", "Root/Node_MT/Treasure", "Root/Node_LT/NewDemo",
                                   "Root/Node_MT/HpBar_Boss", "Root/OP", "Root/Node_RB/BattleHUD_Combo1",
                                   "Root/Node_MB/Goal", "Root/Node_RT/Btn_Rule", "Root/Node_LT/Cheat"})
            EXPECT_FALSE(visible(node(hidden))) << hidden;
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
    }
}

TEST_F(HudTest, ModeInputsDecideSmallerNodes) {
    // "Info" only on type 2 maps of kind 1; the countdown bar only in countdown mode (no battle here).
    for (int kind : {1, 2, 3}) {
        useMap(2, "{}", 2, kind);
        makeHud();
        EXPECT_EQ(visible(node("Root/Node_LT/BtnBar/Info")), kind == 1) << kind;
        EXPECT_TRUE(visible(node("Root/Node_LT/BtnBar/Seting")));
        EXPECT_FALSE(visible(hud->countDownBarNode));
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
    }
    // The GM switch shows the command and network panels; voice needs more than one per camp.
    RoleInfoManager::s_Instance.m_gmSwitch = true;
    CVoiceMgr::SetOpenInfo(true, false, true, false);
    useMap(2, R"({"V_I_Value_Camp1Count": 3})");
    makeHud();
    EXPECT_TRUE(visible(hud->cheatPanel));
    EXPECT_TRUE(visible(hud->netStatusPanel));
    EXPECT_TRUE(hud->voiceEnabled);
    EXPECT_TRUE(visible(node("Root/Node_RT/Chat")));
    EXPECT_FALSE(visible(node("Root/Node_RT/Chat/Tips")));
    CVoiceMgr::SetOpenInfo(false, false, false, false);
    hud->deInit();
    // As the next battle scene's entry takes the HUD down.
    tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
    // A desktop build hides the joystick.
    UpdateIniConfig::WIN_PLATFORM = 2;
    makeHud();
    EXPECT_FALSE(hud->stick->isVisible());
    UpdateIniConfig::WIN_PLATFORM = 0;
}

TEST_F(HudTest, QuickChatListKeepsRowNumbersAsTags) {
    auto* first = addRow<config::common::QuickChatConfig>(10182);
    first->Kind = 2;
    first->Title = "not in battle";
    auto* second = addRow<config::common::QuickChatConfig>(20182);
    second->Kind = 1;
    second->Title = "go";
    makeHud();
    auto* list = dynamic_cast<engine::ui::ListView*>(hud->quickTalkPanel->getChildByName("List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getItems()[0]->getTag(), 2);
    EXPECT_EQ(textOf(list->getItems()[0]->getChildByName("Tag")), "go");
    EXPECT_FALSE(hud->quickTalkPanel->isVisible());
}

TEST_F(HudTest, TaskPagesShowOnlyInASenNaruBattleBeforeProgressFour) {
    for (int g = 0; g <= 3; ++g)
        for (int n = 1; n <= 3; ++n) {
            auto* row = addRow<config::task::PlayerGuidanceTaskConfig>((g * 3 + n) * 10000 + 108);
            row->Description = "task " + std::to_string(n);
            row->TargetCount = n;
        }
    struct Case {
        int progress, roomType;
        bool page1;
    };
    for (const Case c : {Case{0, 2, true}, Case{3, 2, true}, Case{4, 2, false}, Case{0, 1, false}}) {
        useMap(2, "{}", c.roomType);
        CUserGuideMgr::Instance()->fresherTask = c.progress;
        makeHud();
        EXPECT_EQ(visible(hud->taskPage1), c.page1) << c.progress << " " << c.roomType;
        EXPECT_FALSE(visible(hud->taskPage2));
        EXPECT_EQ(hud->taskRows.size(), c.page1 ? 3u : 0u);
        if (c.page1) {
            // Rows of the group in ascending order, page 1 filled at 0 of the target.
            EXPECT_EQ(hud->taskRows[0]->Id, (c.progress * 3 + 1) * 10000 + 108);
            EXPECT_EQ(textOf(hud->taskPage1->getChildByPath("Cell_3/Num_1")), "0/3");
            EXPECT_TRUE(visible(hud->taskPage1->getChildByPath("Cell_3/Tag_1")));
            EXPECT_FALSE(visible(hud->taskPage1->getChildByPath("Cell_3/Icon")));
        }
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
    }
}

TEST_F(HudTest, BackKeyOpensTheSettingsOnceWithItsRestrictedMode) {
    struct Case {
        const char* name;
        int type, kind;
        bool single;
        bool restricted;
    };
    const Case cases[] = {{"network", 2, SMapInfo::kOfficial, false, false},
                          {"single game", 2, SMapInfo::kOfficial, true, true},
                          {"room type 3", 2, SMapInfo::kCustom, false, true},
                          {"pve", 7, SMapInfo::kOfficial, false, true}};
    for (const Case& c : cases) {
        useMap(c.type, "{}", 2, c.kind);
        scene.single = c.single;
        makers.settings.clear();
        makeHud();
        engine::Director::getInstance().getEventDispatcher().dispatchKey(engine::KeyCode::Back, false);
        ASSERT_EQ(makers.settings.size(), 1u) << c.name;
        EXPECT_EQ(makers.settings[0], c.restricted) << c.name;
        EXPECT_NE(hud->getChildByName("SettingPanle"), nullptr);
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
    }
    scene.single = false;
    useMap(2, "{}");
    // A hidden HUD, or a key another listener already took, opens nothing.
    makeHud();
    makers.settings.clear();
    tresk::testsupport::asPressOf(hud, [&] { hud->setVisible(false); });
    engine::Director::getInstance().getEventDispatcher().dispatchKey(engine::KeyCode::Back, false);
    EXPECT_TRUE(makers.settings.empty());
}

// The GM switch the server turns while the HUD is up shows or hides the command and network
// panels as a HUD opened then would; once the battle ended they stay down.
TEST_F(HudTest, GmPanelsFollowTheSwitchWhileTheHudIsUp) {
    makeHud();
    ASSERT_NE(hud->cheatPanel, nullptr);
    ASSERT_NE(hud->netStatusPanel, nullptr);
    EXPECT_FALSE(visible(hud->cheatPanel));
    for (const bool gm : {true, false, true}) {
        RoleInfoManager::s_Instance.m_gmSwitch = gm;
        data::fireEvent(&LogicEventSystem::GMSwitch);
        EXPECT_EQ(visible(hud->cheatPanel), gm);
        EXPECT_EQ(visible(hud->netStatusPanel), gm);
    }
    hud->battleEndSetting();
    EXPECT_FALSE(visible(hud->cheatPanel));
    data::fireEvent(&LogicEventSystem::GMSwitch);
    EXPECT_FALSE(visible(hud->cheatPanel));
    EXPECT_FALSE(visible(hud->netStatusPanel));
}

TEST_F(HudTest, OpenQuickChatPanelTakesTheBackKeyFirst) {
    makeHud();
    ASSERT_NE(hud->quickTalkPanel, nullptr);
    hud->quickTalkPanel->setVisible(true);
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    dispatcher.dispatchKey(engine::KeyCode::Back, false);
    EXPECT_FALSE(hud->quickTalkPanel->isVisible());
    EXPECT_TRUE(makers.settings.empty());
    dispatcher.dispatchKey(engine::KeyCode::Back, false);
    EXPECT_EQ(makers.settings.size(), 1u);
}

TEST_F(HudTest, TutorialOverlayHidesTheQuickTalkButton) {
    CUserGuideMgr::Instance()->mainStep = 0;  // the in-battle tutorial
    makeHud();
    EXPECT_NE(hud->getChildByName("UserGuide"), nullptr);
    EXPECT_FALSE(visible(hud->quickTalkButton));
    hud->deInit();
    // As the next battle scene's entry takes the HUD down.
    tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
    CUserGuideMgr::Instance()->mainStep = 1;  // past it
    makeHud();
    EXPECT_EQ(hud->getChildByName("UserGuide"), nullptr);
    EXPECT_TRUE(visible(hud->quickTalkButton));
    CUserGuideMgr::destroyInstance();
}

TEST_F(HudTest, MiniMapFollowsItsSettingAndIsNotOfferedInExercise) {
    engine::UserDefault::getInstance().setBoolForKey("OPEN_SQUAREMINIMAP", false);
    makeHud();
    EXPECT_FALSE(visible(hud->miniMapNode));
    auto* button = node("Root/Node_LT/BtnBar/MiniMap");
    EXPECT_TRUE(visible(button));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(button)->isBright());
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickMiniMap(button, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    EXPECT_TRUE(visible(hud->miniMapNode));
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("OPEN_SQUAREMINIMAP", false));
    // The setting turned off under the HUD (by another HUD's press): the next press turns it on
    // again and shows the minimap, as a HUD opened on the setting would, rather than hiding it
    // by what this one still shows.
    engine::UserDefault::getInstance().setBoolForKey("OPEN_SQUAREMINIMAP", false);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickMiniMap(button, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    EXPECT_TRUE(visible(hud->miniMapNode));
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(button)->isBright());
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("OPEN_SQUAREMINIMAP", false));
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickMiniMap(button, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    EXPECT_FALSE(visible(hud->miniMapNode));
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("OPEN_SQUAREMINIMAP", true));
    hud->deInit();
    // As the next battle scene's entry takes the HUD down.
    tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });

    scene.exercise = true;
    makeHud();
    EXPECT_FALSE(visible(hud->miniMapNode));
    EXPECT_FALSE(visible(node("Root/Node_LT/BtnBar/MiniMap")));
    EXPECT_EQ(hud->squareMiniMap, nullptr);
}

}  // namespace
