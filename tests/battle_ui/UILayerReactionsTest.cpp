// The HUD's reactions to the battle's logic events, fired through the real event sets: chat
// lines, the voice state it broadcasts, the demon banner, the combo counter, the count-down
// markers and stop, the best-player row and the rankings the main hero's flags choose.

#include "tests/battle_ui/HudReactionsFixture.h"

#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SquareMiniMap.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/media/MediaState.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"

using namespace hudtest;

namespace {

void fireChat(LogicEventSystem& es, int seat, int camp, const std::string& t) {
    BattleChatArgs a;
    a.playerIndex = seat;
    a.value = camp;
    a.text = &t;
    es.BattleChat.FireEvent(a, true);
}

TEST_F(HudReactionTest, ChatLinesKeepThreeAndShowOnlyAllOrOwnCamp) {
    makeChatHud("me#tag");
    ASSERT_NE(hud->chatList, nullptr);
    fireChat(*events_, 2, 2, "other camp");  // neither all players nor the own camp
    EXPECT_TRUE(chatLines().empty());
    fireChat(*events_, 2, 0, "one");
    fireChat(*events_, kSeat, 1, "two");
    fireChat(*events_, 9, 1, "no record");  // the line stays, empty
    EXPECT_EQ(chatLines(), (std::vector<std::string>{"[All] foe: one", "[Team] me: two", ""}));
    EXPECT_TRUE(hud->chatList->getItems().back()->isVisible());
    fireChat(*events_, 2, 0, "four");
    EXPECT_EQ(chatLines(), (std::vector<std::string>{"[Team] me: two", "", "[All] foe: four"}));
}

// The lines are the battle's, not the HUD's: a HUD opened after them draws the same cells, and
// both let the oldest go together, the one the scene does not step too.
TEST_F(HudReactionTest, AHudOpenedAfterTheChatsDrawsTheSameLines) {
    makeChatHud("me");
    fireChat(*events_, 2, 0, "one");
    fireChat(*events_, kSeat, 1, "two");
    UILayer* copy = tresk::testsupport::openedOnScene<UILayer>(stage, "", 1, [](bool t) { return UILayer::create(t); }, false);
    ASSERT_NE(copy, nullptr);
    const auto same = [&](const char* when) {
        EXPECT_EQ(node("Root/Node_LB/Chat")->dumpTree(), copy->hudRoot->getChildByPath("Root/Node_LB/Chat")->dumpTree()) << when;
    };
    same("opened");
    EXPECT_EQ(chatLines(), (std::vector<std::string>{"[All] foe: one", "[Team] me: two"}));
    // The scene steps the lines and its own HUD; the engine's frames run both HUDs' timers.
    for (int i = 0; i < 301; ++i) {
        BattleChatLines::get().step(1.f / 30.f);
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
        engine::Director::getInstance().mainLoop(1.f / 30.f);
    }
    same("aged");
    EXPECT_EQ(chatLines(), (std::vector<std::string>{"[Team] me: two"}));
    tresk::testsupport::asSceneEntry([&] {
        copy->deInit();
        copy->removeFromParent();
    });
}

TEST_F(HudReactionTest, ALongMultibytePeerLineIsCutAtACharacterBoundary) {
    addRecord(2, 20, 1)->common.nickName = "foe";
    makeHud();
    std::string t;
    for (int i = 0; i < 400; ++i) t += "\xE4\xBD\xA0";  // 1200 bytes of a three-byte character
    fireChat(*events_, 2, 0, t);
    ASSERT_EQ(chatLines().size(), 1u);
    const std::string line = chatLines()[0];
    EXPECT_LE(line.size(), UILayer::kChatLineBytes);
    EXPECT_GT(line.size(), UILayer::kChatLineBytes - 3);
    // Every sequence is whole: the line ends after a last byte of a character.
    size_t i = line.find("foe: ") + 5;
    EXPECT_EQ((line.size() - i) % 3, 0u);
    struct Case {
        std::string in;
        size_t max;
        std::string out;
    };
    const Case cases[] = {{"abc", 5, "abc"},
                          {"abc", 2, "ab"},
                          {"a\xC3\xA9", 2, "a"},
                          {"\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"},
                          {"\xF0\x9F\x98\x80x", 3, ""}};
    for (const Case& c : cases) EXPECT_EQ(UILayer::cutUtf8(c.in, c.max), c.out) << c.in << " " << c.max;
}

TEST_F(HudReactionTest, QuickChatsOfTheOwnCampSetTheLimitOnlyForTheOwnSeat) {
    addRecord(kSeat, 10, 1)->common.nickName = "me";
    addRecord(2, 20, 1)->common.nickName = "mate";
    auto* row = new config::common::QuickChatConfig();
    row->Id = 3 * 10000 + 182;
    row->Content = "Go!";
    zeph::xconf::TableConfigs::registerConf(config::common::QuickChatConfig::runtime_typeid(), row);
    makeHud();
    struct Case {
        int seat, camp, id;
        int limit;
        size_t lines;
    };
    const Case cases[] = {
        {2, 2, 3, 0, 0},      // another camp: nothing
        {2, 1, 3, 0, 1},      // a mate: a line, no limit
        {kSeat, 1, 99, 1, 2}, // own, no row: an empty line, the limit still counts
        {kSeat, 1, 3, 2, 3},
        {2, 1, 3 + (1 << 28), 2, 3},  // 2^28 past 3, a row id that wraps onto 3's: no row, an empty line
    };
    for (const Case& c : cases) {
        BattleQuickChatArgs a;
        a.playerIndex = c.seat;
        a.value1 = c.camp;
        a.value2 = c.id;
        tresk::testsupport::asSceneStep([&] { events_->BattleQuickChat.FireEvent(a, true); });
        EXPECT_EQ(hud->quickChatLimitCount, c.limit) << c.seat << " " << c.camp;
        EXPECT_EQ(chatLines().size(), c.lines);
    }
    EXPECT_FLOAT_EQ(hud->quickChatLimitTimer, UILayer::kQuickChatStep);
    EXPECT_EQ(chatLines(), (std::vector<std::string>{"", "me: Go!", ""}));
}

TEST_F(HudReactionTest, VoiceRoomJoinAndQuitBroadcastTheStateWithTheMemberId) {
    worldWithHero();
    engine::UserDefault::getInstance().setBoolForKey("STRING_OPEN_SPEAKER", false);
    hud->micOpen = true;  // left as it was: the speaker setting is off
    Int2Args join;
    join.value1 = 1;
    join.value2 = 0x01020304;
    tresk::testsupport::asSceneStep([&] { events_->JoinTeamRoom.FireEvent(engine::doors::key(), join, true); });
    EXPECT_TRUE(hud->inVoiceRoom);
    EXPECT_TRUE(hud->micOpen);
    ASSERT_EQ(ops.ops.size(), 1u);
    EXPECT_EQ(ops.ops[0].kind, "BattleChat");
    EXPECT_EQ(ops.ops[0].chat, "0");
    EXPECT_EQ(ops.ops[0].chatType, 3);
    EXPECT_EQ(ops.ops[0].camp, 1u);
    EXPECT_EQ(ops.ops[0].extra, std::string("\x04\x03\x02\x01", 4));
    EXPECT_TRUE(ops.ops[0].reliable);

    IntArgs quit;
    quit.value = 0;  // not left: flags stay, the state still goes out as -2
    tresk::testsupport::asSceneStep([&] { events_->QuitTeamRoom.FireEvent(engine::doors::key(), quit, true); });
    EXPECT_TRUE(hud->inVoiceRoom);
    ASSERT_EQ(ops.ops.size(), 2u);
    EXPECT_EQ(ops.ops[1].chat, "-2");
    EXPECT_TRUE(ops.ops[1].extra.empty());
    quit.value = 1;
    tresk::testsupport::asSceneStep([&] { events_->QuitTeamRoom.FireEvent(engine::doors::key(), quit, true); });
    EXPECT_FALSE(hud->inVoiceRoom || hud->micOpen || hud->speakerOpen);

    Int2Args failed;  // a failed join clears both flags and says -2
    hud->micOpen = hud->speakerOpen = true;
    tresk::testsupport::asSceneStep([&] { events_->JoinTeamRoom.FireEvent(engine::doors::key(), failed, true); });
    EXPECT_FALSE(hud->micOpen || hud->speakerOpen);
    EXPECT_EQ(ops.ops.back().chat, "-2");
}

TEST_F(HudReactionTest, VoiceStatesOfPeersReachTheirRecords) {
    PlayInfo* mate = addRecord(2, 20, 1);
    addRecord(kSeat, 10, 1);
    makeHud();
    Int4Args a;
    a.value1 = 2;
    a.value2 = 1;
    a.value3 = 0;
    a.value4 = 77;
    tresk::testsupport::asSceneStep([&] { events_->BattleVoiceMember.FireEvent(a, true); });
    EXPECT_EQ(mate->voiceState, 0);
    EXPECT_EQ(PlayerInfoManager::Instance().getPlayerIndexByVoiceMemberId(1, 77), 2);
    IntArrayArgs states;
    states.values = {77, -1, 5};  // an odd trailing value is no pair
    tresk::testsupport::asSceneStep([&] { events_->VoiceStateChange.FireEvent(engine::doors::key(), states, true); });
    EXPECT_EQ(mate->voiceState, -1);
}

TEST_F(HudReactionTest, DemonBannerPicksItsBackByLevelAndNamesByCamp) {
    worldWithHero();
    const int foe = otherHero(2, 2);
    const int mate = otherHero(3, 1);
    for (const char* f : {"BattleHUD/mowangjianglin_0.png", "BattleHUD/mowangjianglin_5.png"})
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(std::string(TRESK_FIXTURES) + "/battle_view/Media/zero_1.png",
                                        engine::Rect(0, 0, 1, 1)),
            f);
    struct Case {
        int key, level;
        const char* back;
        bool ours;
    };
    const Case cases[] = {{foe, 24, "BattleHUD/mowangjianglin_0.png", false},
                          {mate, 25, "BattleHUD/mowangjianglin_5.png", true},
                          {foe, 29, "BattleHUD/mowangjianglin_5.png", false},
                          {mate, 30, "BattleHUD/mowangjianglin_0.png", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        PlayerInfoManager::Instance().getPlayInfoByKey(c.key)->common.heroLevel = c.level;
        IntArgs a;
        a.value = c.key;
        tresk::testsupport::asSceneStep([&] { events_->DemonChange.FireEvent(a, true); });
        auto* back = dynamic_cast<engine::ui::ImageView*>(hud->newDemonNode->getChildByName("Back"));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getTextureFile(), c.back);
        EXPECT_EQ(visible(hud->newDemonNode->getChildByName("Name_1")), c.ours);
        EXPECT_EQ(visible(hud->newDemonNode->getChildByName("Name_2")), !c.ours);
        auto* box = dynamic_cast<engine::ui::CheckBox*>(node("Root/Node_RT/Ranking/Boss"));
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->isSelected(), c.ours);
    }
    IntArgs none;
    none.value = 999;  // no record: nothing changes
    hud->newDemonNode->setVisible(false);
    tresk::testsupport::asSceneStep([&] { events_->DemonChange.FireEvent(none, true); });
    EXPECT_FALSE(hud->newDemonNode->isVisible());
}

TEST_F(HudReactionTest, ComboOfTheMainHeroOnlyShowsTheCount) {
    worldWithHero();
    addUiText(5, "Great");
    Int4Args a;
    a.value1 = 2;
    a.value2 = 7;
    a.value3 = 50000;
    a.value4 = world->getMainHeroKey() + 1000;  // another hero
    tresk::testsupport::asSceneStep([&] { events_->ComboChange.FireEvent(a, true); });
    EXPECT_FALSE(hud->comboNode->isVisible());
    a.value4 = world->getMainHeroKey();
    a.value1 = 3;  // an unknown kind
    tresk::testsupport::asSceneStep([&] { events_->ComboChange.FireEvent(a, true); });
    EXPECT_FALSE(hud->comboNode->isVisible());
    a.value1 = 2;
    tresk::testsupport::asSceneStep([&] { events_->ComboChange.FireEvent(a, true); });
    EXPECT_TRUE(hud->comboNode->isVisible());
    EXPECT_EQ(textOf(hud->comboNode->getChildByName("Num")), "7");
    EXPECT_EQ(textOf(hud->comboNode->getChildByPath("BattleHUD_Combo3/Tag")), "Great");
}

TEST_F(HudReactionTest, CountdownMarkersAreMadeOnceForEachCampAndTheOwnIsHidden) {
    const std::string params = R"({"V_I_CountDown_Time": 30})";
    makeMatchWorld(false, 6, params);
    useMap(6, params);
    addRecord(kSeat, 10, 1);
    addRecord(2, 20, 3);
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create(std::string(TRESK_FIXTURES) + "/battle_view/Media/zero_1.png", engine::Rect(0, 0, 1, 1)),
        "HUD/icon_score_4.png");
    makeHud();
    ASSERT_EQ(hud->teamPoints.size(), 1u);
    SetPlayerNameEventArgs a;
    for (int round = 0; round < 2; ++round) {
        tresk::testsupport::asSceneStep([&] { events_->SetPlayerName.FireEvent(a, true); });
        ASSERT_EQ(hud->teamPoints.size(), 4u);
        EXPECT_FALSE(visible(hud->teamPoints[1]->widget));  // own camp
        EXPECT_FALSE(visible(hud->teamPoints[2]->widget));  // no players: a hidden filler
        EXPECT_TRUE(visible(hud->teamPoints[3]->widget));
        EXPECT_EQ(hud->teamPoints[3]->icon->getTextureFile(), "HUD/icon_score_4.png");
    }
}

TEST_F(HudReactionTest, StoppedCountdownKeepsItsTimeWhenNoBreakIsLeft) {
    struct Case {
        const char* params;
        int rounds;
        bool stops;
    };
    const Case cases[] = {
        {R"({"V_I_CountDown_Time": 30, "V_I_CountDown_Frequency": 2})", 2, false},  // breaks used up
        {R"({"V_I_CountDown_Time": 30, "V_I_CountDown_Frequency": 2})", 1, true},
        {R"({"V_I_CountDown_Time": 30, "V_I_CountDown_Frequency": -1})", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params);
        makeMatchWorld(false, 6, c.params);
        useMap(6, c.params);
        makeHud();
        hud->cdRoundIndex = c.rounds;
        hud->battleTimes[UILayer::COUNTDOWN] = 8.f;
        hud->countdownSoundId = 5;
        LogicEventArgs a;
        events_->StopCountDown->FireEvent(a, true);
        EXPECT_FLOAT_EQ(hud->battleTimes[UILayer::COUNTDOWN], c.stops ? -1.f : 8.f);
        EXPECT_EQ(hud->countdownSoundId, c.stops ? -1 : 5);
        hud->countdownSoundId = -1;
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
        BattleManager::destroyInstance();
    }
}

TEST_F(HudReactionTest, BestPlayerRowFollowsOnlyTheAnswerToItsOwnPoll) {
    makeHud();
    engine::Node* name = hud->normalRankingNode->getChildByPath("PlayerName/Best");
    engine::Node* score = hud->normalRankingNode->getChildByPath("Score/Best");
    const int id = data::LogicLink::idOf<pto::room::SSendBestPlayer>();
    pto::room::SSendBestPlayer m;
    m.set_maplevel(2);  // playing map type 2
    m.set_nickname("ace#1");
    m.set_score(99);
    m.set_monthlycard(true);

    // Unasked (another HUD's poll, or one from before this battle): nothing is drawn.
    data::LogicLink::dispatch(engine::doors::key(), id, &m);
    EXPECT_FALSE(hud->bestPlayerReceived);
    EXPECT_NE(textOf(name), "ace");

    // Its poll out, an answer for another map level is not its answer.
    tresk::testsupport::asTimerOf(hud, [&] { hud->sendCGetBestPlayer(); });
    ASSERT_EQ(sentOf<pto::room::CGetBestPlayer>().size(), 1u);
    m.set_maplevel(5);
    data::LogicLink::dispatch(engine::doors::key(), id, &m);
    EXPECT_FALSE(hud->bestPlayerReceived);

    // An empty name hides the row and keeps polling.
    m.set_maplevel(2);
    m.set_nickname("");
    data::LogicLink::dispatch(engine::doors::key(), id, &m);
    EXPECT_FALSE(visible(name));
    EXPECT_FALSE(visible(score));
    EXPECT_FALSE(hud->bestPlayerReceived);

    // Each poll is its own request: the next one's answer draws the row.
    tresk::testsupport::asTimerOf(hud, [&] { hud->sendCGetBestPlayer(); });
    m.set_nickname("ace#1");
    data::LogicLink::dispatch(engine::doors::key(), id, &m);
    EXPECT_TRUE(hud->bestPlayerReceived);
    EXPECT_EQ(textOf(name), "ace");
    EXPECT_EQ(textOf(score), "99");
    EXPECT_TRUE(visible(hud->normalRankingNode->getChildByPath("VIP/Best")));

    // Used up: a second copy of that answer changes nothing.
    m.set_nickname("other#2");
    data::LogicLink::dispatch(engine::doors::key(), id, &m);
    EXPECT_EQ(textOf(name), "ace");
}

TEST_F(HudReactionTest, MainHeroSetShowsTheRankingsItsFlagsChoose) {
    // The map's ranking type sets one flag: 0 the intro (bit 16), 1 none of these, 2 the kill
    // count (bit 17), 3 the camp scores (bit 19).
    struct Case {
        int ranking, type;
        bool normal, kills, rule, intro;
    };
    const Case cases[] = {
        {1, 2, true, false, false, false},
        {2, 2, false, true, false, false},
        {3, 2, false, false, false, false},
        {0, 2, true, false, true, true},
        {2, 1, false, false, false, false},  // battle royale: no ranking at all
        {1, 8, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ranking) + " on " + std::to_string(c.type));
        const std::string params = R"({"V_I_Enum_RankingType": )" + std::to_string(c.ranking) + "}";
        makeMatchWorld(false, c.type, params);
        useMap(c.type, params);
        makeHud();
        IntArgs a;
        tresk::testsupport::asSceneStep([&] { events_->MainHeroSet.FireEvent(a, true); });
        EXPECT_EQ(visible(hud->normalRankingNode), c.normal);
        EXPECT_EQ(visible(hud->killCountRankingNode), c.kills);
        EXPECT_EQ(visible(hud->ruleButton), c.rule);
        EXPECT_EQ(visible(hud->opNode), c.intro);
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
        BattleManager::destroyInstance();
    }
}

// The numbers are the own seat's record as the store holds it: a HUD opened after kills shows
// them, and a record written while no KDA event reached the HUD shows at the next frame.
TEST_F(HudReactionTest, KdaNumbersAreTheOwnRecordAtOpeningAndEachFrame) {
    PlayInfo* own = addRecord(kSeat, 10, 1);
    addRecord(2, 20, 2)->kills = 9;  // another seat's numbers never show
    own->kills = 2;
    own->deaths = 1;
    own->assists = 3;
    makeHud();
    const auto kda = [&] {
        std::vector<std::string> out;
        for (const char* n : {"Num_1", "Num_2", "Num_3"}) out.push_back(textOf(node(std::string("Root/Node_LT/KDA/") + n)));
        return out;
    };
    EXPECT_EQ(kda(), (std::vector<std::string>{"2", "1", "3"}));
    own->kills = 4;
    const auto frame = [&] { tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); }); };
    frame();
    EXPECT_EQ(kda(), (std::vector<std::string>{"4", "1", "3"}));
    PlayerInfoManager::Instance().clear();  // no record of the own seat: the numbers go to 0
    frame();
    EXPECT_EQ(kda(), (std::vector<std::string>{"0", "0", "0"}));
}

TEST_F(HudReactionTest, OwnHeroWishingTheMicSendsOpenMicOnce) {
    makeHud();
    AddHeroEventArgs a;
    a.playerIndex = 2;
    a.forHud = true;
    tresk::testsupport::asSceneStep([&] { events_->AddHero.FireEvent(a, true); });
    a.playerIndex = kSeat;
    a.forHud = false;
    tresk::testsupport::asSceneStep([&] { events_->AddHero.FireEvent(a, true); });
    EXPECT_TRUE(ops.ops.empty());
    a.forHud = true;
    tresk::testsupport::asSceneStep([&] { events_->AddHero.FireEvent(a, true); });
    EXPECT_EQ(ops.kinds(), std::vector<std::string>{"OpenMic"});
    EXPECT_TRUE(ops.ops[0].reliable);
}

TEST_F(HudReactionTest, RespawnPanelStaysHiddenWhileWatching) {
    makeHud();
    ASSERT_NE(hud->respawnPanel, nullptr);
    RoleInfoManager::s_Instance.m_watching = true;
    hud->setRespawnPanel(true, false);
    EXPECT_FALSE(hud->respawnPanel->isVisible());
    RoleInfoManager::s_Instance.m_watching = false;
    hud->setRespawnPanel(true, false);
    EXPECT_TRUE(hud->respawnPanel->isVisible());
    hud->setRespawnPanel(false, false);
    EXPECT_FALSE(hud->respawnPanel->isVisible());
}

}  // namespace

namespace {

struct RealPanels : hudtest::MakersDouble {
    engine::Node* make(const std::string& kind) override {
        if (kind == "SquareMiniMap") return SquareMiniMap::create();
        if (kind == "MapIndicatorHUD") return MapIndicatorHUD::create();
        return MakersDouble::make(kind);
    }
};

TEST_F(HudReactionTest, TheMinimapAndTheIndicatorsTakeTheirViewerFromTheWorldLayer) {
    RealPanels panels;
    korvo_util::Neighbour<HudPanelMakers>::swap(&panels);
    worldWithHero();  // the own hero, camp 1, followed
    const int foe = otherHero(2, 2);
    auto* mini = dynamic_cast<SquareMiniMap*>(hud->squareMiniMap);
    auto* indicators = dynamic_cast<MapIndicatorHUD*>(hud->mapIndicatorHUD);
    ASSERT_NE(mini, nullptr);
    ASSERT_NE(indicators, nullptr);
    // Nobody tells them the followed hero: each draw finds it.
    mini->update(0.f);
    indicators->update(0.f);
    EXPECT_TRUE(mini->m_isCheckMain);
    EXPECT_TRUE(indicators->m_isCheckMain);
    EXPECT_EQ(mini->m_mainCamp, 1);
    EXPECT_EQ(indicators->m_mainCamp, 1);
    // The world layer follows the foe: its camp is the viewer's at the next draw.
    tresk::testsupport::asSceneStep([&] { world->setMainHeroKey(foe); });
    mini->update(0.f);
    indicators->update(0.f);
    EXPECT_EQ(mini->m_mainCamp, 2);
    EXPECT_EQ(indicators->m_mainCamp, 2);
    hud->addMiniMapPoint(nullptr);  // nothing to announce
    hud->deInit();
    // As the next battle scene's entry takes the HUD down.
    tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
    hud = nullptr;
    korvo_util::Neighbour<HudPanelMakers>::swap(&makers);
}

}  // namespace

namespace {

TEST_F(HudReactionTest, MatchStatesSwitchTheReadyAndClockReadoutsAndStartTheMusic) {
    makeMatchWorld(false, 2, R"({"V_I_Enum_RankingType": 3})");
    useMap(2, R"({"V_I_Enum_RankingType": 3})");
    makeHud();
    struct Case {
        int state;
        bool ready, clock, campRanking;
        int music;
    };
    const Case cases[] = {{0, true, false, false, 0}, {1, true, false, false, 0}, {2, false, true, true, 1},
                          {5, false, true, true, 1}};  // another state changes nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        MatchStateArgs a;
        a.state = c.state;
        tresk::testsupport::asSceneStep([&] { events_->MatchStateChange.FireEvent(a, true); });
        EXPECT_EQ(visible(hud->readyTimeNode), c.ready);
        EXPECT_EQ(visible(hud->timeText), c.clock);
        EXPECT_EQ(visible(hud->campScoreRankingNode), c.campRanking);
        EXPECT_EQ(rscene.count("music music1"), c.music);
    }
}

TEST_F(HudReactionTest, ClosingTheHeroSelectionShowsTheRulesAndTheStageTip) {
    addUiText(20500, "Tier #1");
    makeHud();
    engine::Node* rule = node("Root/Node_MT/Rule");
    ASSERT_NE(rule, nullptr);
    StringArgs other;
    other.text = "Settings";
    tresk::testsupport::asSceneStep([&] { events_->PanelClosed.FireEvent(other, true); });
    EXPECT_FALSE(rule->isVisible());
    StringArgs closed;
    closed.text = "SelectHero";
    tresk::testsupport::asSceneStep([&] { events_->PanelClosed.FireEvent(closed, true); });
    EXPECT_TRUE(rule->isVisible());
    EXPECT_EQ(rule->getChildByPath("Start/Tips")->getChildrenCount(), 2u);  // the tag and the particle
    step(0.5f, 4);  // the rules animation ends and the stage tip shows (room type 2, map type 2)
    engine::Node* tips = node("Root/Node_MT/StageTips");
    EXPECT_TRUE(visible(tips));
    EXPECT_EQ(textOf(tips->getChildByPath("StageTips/Tips/Tag")).rfind("Tier ", 0), 0u);
}

}  // namespace

namespace {

TEST_F(HudReactionTest, ExpressionCellsFollowTheMainHerosButtonBindings) {
    worldWithHero();
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create(std::string(TRESK_FIXTURES) + "/battle_view/Media/zero_1.png", engine::Rect(0, 0, 1, 1)),
        "skill_icon/empty.png");
    ASSERT_NE(hud->expressionPanel, nullptr);
    auto* icon = dynamic_cast<engine::ui::ImageView*>(hud->expressionPanel->getChildByPath("Cell_2/Icon"));
    ASSERT_NE(icon, nullptr);
    UpdateSkillIconEventArgs a;
    a.entityKey = world->getMainHeroKey() + 1000;  // another hero: nothing
    tresk::testsupport::asSceneStep([&] { events_->SkillIconUpdate.FireEvent(a, true); });
    EXPECT_EQ(icon->getTextureFile(), "");
    hud->expressionPage = 1;
    a.entityKey = world->getMainHeroKey();
    tresk::testsupport::asSceneStep([&] { events_->SkillIconUpdate.FireEvent(a, true); });
    EXPECT_EQ(icon->getTextureFile(), "skill_icon/empty.png");  // no skill bound
    EXPECT_EQ(icon->getColor().r, 255);                         // usable
    EXPECT_EQ(hud->expressionPanel->getChildByPath("Cell_4/Use")->getTag(), 3);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(visible(hud->expressionPanel->getChildByPath("Cell_" + std::to_string(i) + "/Use")), i == 2) << i;
}

}  // namespace
