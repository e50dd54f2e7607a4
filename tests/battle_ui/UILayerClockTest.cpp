// What the HUD shows of the match clock and the countdown bar over logic frames, its rankings,
// and the readouts of the per-frame update.

#include "tests/battle_ui/HudFixture.h"

#include "battle/match/BattleManager.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/view/GameLayer.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"

using namespace hudtest;

namespace {

// Steps the match, the HUD and the engine by hand at thirty frames a second, so a frame count in
// these tests stands for a length of time: 30 frames are one second, 151 are just over five. The
// tests set times, scores or records first, open the HUD, advance some frames and then read the
// texts, nodes, sounds and messages that result. Checks of a threshold mostly stop a few frames
// before it and a few after, so that rounding in the added floats cannot decide the result.
constexpr float kDt = 1.f / 30.f;

// Adds frame stepping to the HUD fixture. A test with a match passes its BattleManager, so that
// logic time moves too; a test of readouts that run on frame time alone passes null, and then just
// the chat lines, the HUD and the engine advance.
class HudClockTest : public HudTest {
protected:
    // One logic frame and one render frame of the HUD (and of the engine, for its schedules).
    void frame(BattleManager* bm) {
        // The match moves before the HUD draws, so the HUD shows the clock as it stands after this
        // frame. That is why a limit of 15 s already reads 00:14 after one frame.
        if (bm) tresk::testsupport::asSceneStep([&] { bm->updateSingleFrame(); });
        // As the battle scene's frame steps the chat lines, then the HUD.
        BattleChatLines::get().step(kDt);
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(kDt); });
        // The engine comes last and runs what the HUD has scheduled or started as actions during
        // its own update.
        engine::Director::getInstance().mainLoop(kDt);
    }
    void frames(BattleManager* bm, int n) {
        for (int i = 0; i < n; ++i) frame(bm);
    }
    std::string clock() const { return textOf(hud->timeText); }
};

// Follows one limit through its three displays: the clock text, the word alone at twelve seconds,
// then the digits below eleven. The frame counts add up: 1 + 89 frames leave 12 s, one more drops
// just below it, and 30 more leave about 10.97 s, shown as 10. Seconds are cut, not rounded.
TEST_F(HudClockTest, ClockCountsDownAndPlaysTheLastSecondsOnce) {
    auto* ends = count(ev().RoomEnd);
    BattleManager* bm = makeMatchWorld(false);
    // The match clock and the HUD are given the same times. The third value is the game limit and
    // the fourth the extra time, here none.
    MatchClock::Instance().setTime(0.f, 0.f, 15.f, 0.f);
    makeHud();
    hud->setTime(0.f, 0.f, 15.f, 0.f);
    frame(bm);
    EXPECT_EQ(clock(), "00:14");
    frames(bm, 89);  // 12 s left
    EXPECT_EQ(clock(), "00:12");
    frame(bm);  // the second changes at 12: the word alone
    EXPECT_TRUE(visible(hud->remainTimeWord));
    EXPECT_FALSE(visible(hud->remainTimeText));
    EXPECT_FALSE(visible(hud->timeText));
    frames(bm, 30);  // just below 11: the digits
    EXPECT_FALSE(visible(hud->remainTimeWord));
    EXPECT_TRUE(visible(hud->remainTimeText));
    EXPECT_EQ(textOf(hud->remainTimeText), "10");
    EXPECT_EQ(scene.count("sound event:/UI/countdown"), 1);
    frames(bm, 30);
    EXPECT_EQ(textOf(hud->remainTimeText), "9");
    // 551 frames have now run, about 18.4 s, well past the limit of 15 s. The displays must hold
    // at zero rather than go negative.
    frames(bm, 400);
    // Without extra time a networked battle shows 00:00 and waits for the server.
    EXPECT_EQ(clock(), "00:00");
    EXPECT_EQ(textOf(hud->remainTimeText), "0");
    EXPECT_FALSE(hud->overtimeActive);
    EXPECT_FALSE(visible(node("Root/Node_MT/BattleHUD_Overtime")));
    // The digits changed with each second, yet the sound count is still one: it starts with the
    // digits and is not repeated per second.
    EXPECT_EQ(scene.count("sound event:/UI/countdown"), 1);
    // Running out of time must not raise RoomEnd locally in this kind of battle, so the counter
    // stays at zero.
    EXPECT_EQ(ends->count, 0);
}

// Both camps stand at zero when the limit of 1 s passes, so the 60 s of extra time are added and
// the limit becomes 61 s. After 31 frames 59.97 s remain, shown as 59.
TEST_F(HudClockTest, ATieGoesIntoOvertimeWithOneBannerAndEndsOnTheFirstFrameWithoutIt) {
    auto* ends = count(ev().RoomEnd);
    BattleManager* bm = makeMatchWorld(false);
    // One player in each of two camps, neither with a score, makes the tie that overtime depends
    // on.
    addRecord(1, 10, 1);
    addRecord(2, 20, 2);
    MatchClock::Instance().setTime(0.f, 0.f, 1.f, 60.f);
    makeHud();
    hud->setTime(0.f, 0.f, 1.f, 60.f);
    frames(bm, 31);
    ASSERT_TRUE(hud->overtimeActive);
    EXPECT_FLOAT_EQ(hud->getTime(UILayer::GAME_LIMIT), 61.f);
    EXPECT_EQ(clock(), "59");  // plain seconds
    engine::Node* banner = node("Root/Node_MT/BattleHUD_Overtime");
    EXPECT_TRUE(visible(banner));
    // The count of running actions is compared again a second later; an unchanged count is the
    // sign that the banner's animation was not started anew on later overtime frames.
    const auto actions = banner->getNumberOfRunningActions();
    frames(bm, 30);
    EXPECT_EQ(clock(), "58");
    EXPECT_EQ(banner->getNumberOfRunningActions(), actions);  // played once
    EXPECT_EQ(ends->count, 0);
    // One point for camp 1 breaks the tie. The next frame must end the match, and the 30 frames
    // after it must not raise RoomEnd a second time.
    PlayerInfoManager::Instance().AddBasicCampScore(1, 1);
    frame(bm);
    EXPECT_EQ(ends->count, 1);
    EXPECT_FALSE(hud->overtimeActive);
    frames(bm, 30);
    EXPECT_EQ(ends->count, 1);
}

// The second time value is the ready countdown. From 11.5 s, 20 frames leave about 10.83 s, so the
// display has just changed to 10, which is where the music stops and the island sound starts. The
// later 60 frames show that neither that sound nor the game clock's own countdown sound follows.
TEST_F(HudClockTest, ReadyCountdownStopsTheMusicForTheIslandSoundAtTen) {
    BattleManager* bm = makeMatchWorld(false);
    MatchClock::Instance().setTime(0.f, 11.5f, 60.f, 0.f);
    bm->EnterMatchState(BattleManager::kPrepare);
    makeHud();
    frames(bm, 20);
    EXPECT_EQ(textOf(hud->readyTimeNumText), "10");
    EXPECT_EQ(scene.count("sound event:/UI/countdown-island"), 1);
    EXPECT_EQ(scene.count("stopMusic"), 1);
    frames(bm, 60);
    EXPECT_EQ(scene.count("sound event:/UI/countdown-island"), 1);
    EXPECT_EQ(scene.count("sound event:/UI/countdown"), 0);
}

// An exercise match is built here directly from its InitData, with the exercise flag set. 25
// seconds is longer than the twenty-second period of the best-player request, so an empty list of
// sent messages means the request is held back and not merely still waiting.
TEST_F(HudClockTest, AnExerciseGameRunsNoClockAndAsksForNoBestPlayer) {
    battletest::addMapRow(battletest::kMatchMap, 2, "{}");
    SMapInfo map(battletest::kMatchMap);
    ASSERT_TRUE(CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false));
    BattleManager::InitData d;
    d.isExerciseMode = true;
    d.mapInfo = &map;
    BattleManager* bm = BattleManager::create(d);
    bm->init();
    makeHud();
    // Zero starts the request timer, as in the test of the polling itself; without this the check
    // for no request would prove nothing.
    hud->bestPlayerTimer = 0.f;
    const std::string before = clock();
    frames(bm, 30 * 25);
    EXPECT_EQ(clock(), before);
    EXPECT_TRUE(sentOf<pto::room::CGetBestPlayer>().empty());
}

// The timer repeats until the answer is marked as received. Requests are expected just after 20 s
// and 40 s, and the last stretch runs past 60 s to show that the flag stops the third.
TEST_F(HudClockTest, BestPlayerIsAskedForEveryTwentySecondsUntilKnown) {
    BattleManager* bm = makeMatchWorld(false);
    makeHud();
    hud->bestPlayerTimer = 0.f;
    // 595 frames are 19.83 s, still too early; the ten that follow reach 20.17 s and bring the
    // first request.
    frames(bm, 30 * 20 - 5);
    EXPECT_TRUE(sentOf<pto::room::CGetBestPlayer>().empty());
    frames(bm, 10);
    auto asked = sentOf<pto::room::CGetBestPlayer>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].maplevel(), 2);
    frames(bm, 30 * 20 + 5);
    EXPECT_EQ(sentOf<pto::room::CGetBestPlayer>().size(), 2u);
    hud->bestPlayerReceived = true;
    frames(bm, 30 * 21);
    EXPECT_EQ(sentOf<pto::room::CGetBestPlayer>().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Countdown bar

class HudCountdownTest : public HudClockTest {
protected:
    // Builds a match in which a camp must reach the target score to start a countdown round of 30
    // s. The same parameters go to the match and to the map the HUD reads, so the two agree, while
    // the kind of map is passed to the HUD's side alone. The own seat is in camp 1 and seat 2 in
    // camp 2.
    BattleManager* countdownWorld(int target, int kind = SMapInfo::kOfficial, int type = 6) {
        const std::string params = R"({"V_I_CountDown_Conditon": )" + std::to_string(target) +
                                   R"(, "V_I_CountDown_Time": 30, "V_I_CountDown_MinTime": 5})";
        BattleManager* bm = makeMatchWorld(false, type, params);
        useMap(type, params, 2, kind);
        addRecord(kSeat, 10, 1);
        addRecord(2, 20, 2);
        return bm;
    }
};

TEST_F(HudCountdownTest, BarShowsOnlyOnConfiguredCountdownMaps) {
    struct Case {
        int type, kind;
        bool bar;
    };
    // Type and kind must both fit: type 6 loses the bar as a custom map or a map file, and an
    // official map of type 2 has none even though the same countdown parameters are present.
    for (const Case c : {Case{6, SMapInfo::kOfficial, true}, Case{6, SMapInfo::kCustom, false},
                         Case{6, SMapInfo::kMapFile, false}, Case{2, SMapInfo::kOfficial, false}}) {
        countdownWorld(100, c.kind, c.type);
        makeHud();
        EXPECT_EQ(visible(hud->countDownBarNode), c.bar) << c.type << " " << c.kind;
        EXPECT_EQ(hud->CanShowCDBarUI(), c.bar);
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
        // The match and the player records are singletons, so they are taken down between cases;
        // otherwise the next case would start with this one's match and seats. The HUD has already
        // left by then.
        BattleManager::Instance()->deInit();
        BattleManager::destroyInstance();
        PlayerInfoManager::Instance().clear();
    }
}

// The target divides the score for both the marker and the bar, so a target of zero needs its own
// path. With target 100 and score 50 the bar stands at 50 percent and the marker half way along;
// with target 0 both stay at the start, whatever the score.
TEST_F(HudCountdownTest, ScoreRaceMovesTheMarkersAndATargetOfZeroKeepsThemAtTheStart) {
    for (int target : {100, 0}) {
        BattleManager* bm = countdownWorld(target);
        makeHud();
        ASSERT_NE(hud->teamPoint2, nullptr);
        ASSERT_GT(hud->remainBarWidth, 0);
        PlayerInfoManager::Instance().AddBasicCampScore(1, 50);
        frame(bm);
        // 19 is the marker's position at the start of the bar, so it is added to the share of the
        // width in both cases.
        const float want = target ? 50.f * static_cast<float>(hud->remainBarWidth) / 100.f + 19.f : 19.f;
        EXPECT_FLOAT_EQ(hud->teamPoint2->getPositionX(), want) << target;
        EXPECT_EQ(textOf(hud->teamPoint2Score), "50");
        auto* bar = dynamic_cast<engine::ui::Slider*>(hud->scoreBar);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getPercent(), target ? 50 : 0);
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
        BattleManager::Instance()->deInit();
        BattleManager::destroyInstance();
        PlayerInfoManager::Instance().clear();
    }
}

// 25,000,000 times 100 is 2,500,000,000, above the largest 32-bit int of 2,147,483,647. The
// percentage therefore has to be worked out in a wider type; 25 of 30 million is 83.3, cut to 83.
TEST_F(HudCountdownTest, TheScoreBarTakesScoresWhoseHundredfoldPassesAnInt) {
    BattleManager* bm = countdownWorld(30000000);
    makeHud();
    PlayerInfoManager::Instance().AddBasicCampScore(1, 25000000);
    frame(bm);
    auto* bar = dynamic_cast<engine::ui::Slider*>(hud->scoreBar);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 83);
}

// Checks which bar and which markers each status shows. The HUD starts with one entry in
// teamPoints, and the test adds one for each camp so that the index equals the camp number; slot 0
// serves as the general marker for another camp.
TEST_F(HudCountdownTest, StatusTableSwitchesBarsAndMarkers) {
    countdownWorld(100);
    makeHud();
    // A second marker for camp 2 (the reactions add one per camp).
    auto* extra = new UILayer::TeamPointUI;
    // The marker's node hangs under the bar's node, so hiding the bar hides it with the rest.
    extra->widget = engine::Node::create();
    hud->countDownBarNode->addChild(extra->widget);
    hud->teamPoints.push_back(extra);  // index 1: the own camp
    auto* other = new UILayer::TeamPointUI;
    other->widget = engine::Node::create();
    hud->countDownBarNode->addChild(other->widget);
    hud->teamPoints.push_back(other);  // index 2

    hud->SwitchCDBarStatus(UILayer::CD_SCORE);
    EXPECT_TRUE(visible(hud->scoreBar));
    EXPECT_FALSE(visible(hud->remainTimeBar));
    EXPECT_FALSE(visible(hud->teamPoints[0]->widget));
    EXPECT_FALSE(visible(extra->widget));  // own camp
    EXPECT_TRUE(visible(other->widget));
    EXPECT_TRUE(visible(hud->countDownBarNode));

    hud->SwitchCDBarStatus(UILayer::CD_COUNTING);  // no countdown camp: another camp's marker
    EXPECT_FALSE(visible(hud->scoreBar));
    EXPECT_TRUE(visible(hud->remainTimeBar));
    EXPECT_TRUE(visible(hud->teamPoints[0]->widget));
    EXPECT_FALSE(visible(hud->teamPoint2));
    EXPECT_FALSE(visible(other->widget));

    // Each round goes back to the score status first, so that the bar is showing and each of the
    // two hidden statuses has to hide it by itself.
    for (auto s : {UILayer::CD_HIDDEN, UILayer::CD_HIDDEN_2}) {
        hud->SwitchCDBarStatus(UILayer::CD_SCORE);
        hud->SwitchCDBarStatus(s);
        EXPECT_FALSE(visible(hud->countDownBarNode));
    }
}

// Takes a countdown from 12 s to its end. Down to ten seconds the bar, the marker and the text
// share the display; below ten the large digits replace them, and the bar's text keeps its last
// value of 10s because it is no longer written.
TEST_F(HudCountdownTest, RunningCountdownShowsSecondsThenJumpingDigitsUnderTen) {
    BattleManager* bm = countdownWorld(100);
    makeHud();
    // The remaining time and the logic time it is measured from are written directly, which starts
    // a countdown without any camp having reached the target.
    hud->battleTimes[UILayer::COUNTDOWN] = 12.f;
    hud->cdLastLogicTime = 0.f;
    frame(bm);
    EXPECT_EQ(textOf(hud->targetScoreText), "12s");
    // 12 of the round's 30 s; no camp of ours leads, so the other marker moves.
    EXPECT_EQ(dynamic_cast<engine::ui::Slider*>(hud->remainTimeBar)->getPercent(), 40);
    EXPECT_FLOAT_EQ(hud->teamPoints[0]->widget->getPositionX(), 0.4f * static_cast<float>(hud->remainBarWidth) + 19.f);
    EXPECT_EQ(textOf(hud->teamPoints[0]->score), "12s");
    frames(bm, 59);  // ten seconds and a bit
    EXPECT_EQ(textOf(hud->targetScoreText), "10s");
    frames(bm, 5);  // below ten: digits only, the bar goes, one sound
    EXPECT_FALSE(visible(hud->countDownBarNode));
    EXPECT_TRUE(visible(hud->remainTimeText));
    EXPECT_EQ(textOf(hud->targetScoreText), "10s");
    EXPECT_EQ(scene.count("sound event:/UI/countdown"), 1);
    // Eleven more seconds outlast what remains. The time must return to -1, the value of a
    // countdown that is not running, instead of stopping at zero.
    frames(bm, 30 * 11);
    EXPECT_FLOAT_EQ(hud->getTime(UILayer::COUNTDOWN), -1.f);
    EXPECT_EQ(scene.count("sound event:/UI/countdown"), 1);
}

// ---------------------------------------------------------------------------------------------
// Rankings

TEST_F(HudTest, TeamCountFromTheMapsCampCounts) {
    // No HUD is opened here: the count comes from a static method that reads the current map and,
    // for a custom map, the play editor.
    struct Case {
        const char* params;
        int kind;
        int editorTeams;
        int want;
    };
    // With a total given, the count is the total divided by the size of camp 1: 9 / 3 is 3.
    // Without one, the camps that have a count are added up, so two entries give 2 and camp 2
    // alone gives 1. In the edge case -2147483648 / -1 would be 2147483648, one more than an int
    // holds, so the result stays at the largest int. A custom map ignores these values, and a map
    // file gives 0 despite them.
    const Case cases[] = {
        {R"({"V_I_Value_Camp1Count": 3, "V_I_Value_AllCampCount": 9})", SMapInfo::kOfficial, 0, 3},
        {R"({"V_I_Value_Camp1Count": 3, "V_I_Value_Camp2Count": 3})", SMapInfo::kOfficial, 0, 2},
        {R"({"V_I_Value_Camp2Count": 3})", SMapInfo::kOfficial, 0, 1},
        {R"({})", SMapInfo::kOfficial, 0, 0},
        // a downloaded map's values at their edge: the quotient held, never a trap
        {R"({"V_I_Value_Camp1Count": -1, "V_I_Value_AllCampCount": -2147483648})", SMapInfo::kOfficial, 0, 2147483647},
        {R"({"V_I_Value_Camp1Count": 3})", SMapInfo::kCustom, 4, 4},  // the play editor's count
        {R"({"V_I_Value_Camp1Count": 3})", SMapInfo::kMapFile, 0, 0},
    };
    for (const Case& c : cases) {
        useMap(2, c.params, 2, c.kind);
        scene.editorTeams = c.editorTeams;
        EXPECT_EQ(UILayer::GetTeamCount(), c.want) << c.params << " kind " << c.kind;
    }
}

// The list has nine rows, and the own rank, score and name stand apart from it, so a player in
// 11th place still sees them. With 5 players the rows from the sixth on must be hidden. Names are
// shown without the part that begins at the # sign.
TEST_F(HudTest, NormalRankingShowsNineRowsAndTheOwnRank) {
    for (int players : {5, 12}) {
        SCOPED_TRACE(players);
        PlayerInfoManager& pm = PlayerInfoManager::Instance();
        pm.clear();
        for (int s = 1; s <= players; ++s) {
            PlayInfo* p = addRecord(s, 100 + s, 1 + s % 3);
            p->common.nickName = "p" + std::to_string(s) + "#tag";
            // The own seat (1) comes 11th of 12, and last of 5.
            p->score = s == kSeat ? 15 : (s <= 11 ? 100 - s : 10 - s);
        }
        // The scores were written straight into the records, so the model has to be sorted before
        // the HUD reads it; the rows follow the order of the model's list.
        pm.sortAllInfos();
        makeHud();
        hud->updateNormalRanking();
        for (int row = 0; row < 9; ++row)
            EXPECT_EQ(visible(hud->rankNameTexts[static_cast<size_t>(row)]), row < std::min(players, 9)) << row;
        // Seat 2 has 100 - 2 = 98 points, the highest score in both rounds.
        EXPECT_EQ(textOf(hud->rankNameTexts[0]), "p2");
        EXPECT_EQ(textOf(hud->localRankText), players == 12 ? "11" : "5");
        EXPECT_EQ(textOf(hud->localScoreText), "15");
        EXPECT_EQ(textOf(hud->localNameText), "p1");
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
    }
}

// Other code shares the model's list, so drawing a ranking must leave its order alone. The scores
// here rise with the seat, and no sort is asked for, which would make a reordering by the HUD
// visible.
TEST_F(HudTest, RankingNeverReordersTheModelsList) {
    for (int s = 1; s <= 4; ++s) addRecord(s, 100 + s, 1)->score = s * 10;
    // This is a copy of the list, not a reference to it; a reference would change along with the
    // model and the comparison would always hold.
    const auto before = PlayerInfoManager::Instance().getAllInfos();
    makeHud();
    hud->updateNormalRanking();
    EXPECT_EQ(PlayerInfoManager::Instance().getAllInfos(), before);
    EXPECT_EQ(textOf(hud->rankScoreTexts[0]), std::to_string(before[0]->score));
}

TEST_F(HudTest, VoiceIconsFollowTheStateAndAnUnknownStateShowsNone) {
    PlayInfo* p = addRecord(3, 103, 1);
    makeHud();
    // A row finds its player through the tag of its name text, which holds the seat. Here row 0
    // stands for seat 3.
    hud->rankNameTexts[0]->setTag(3);
    // The icon's slot is the state plus 2: -2 shows slot 0 and 2 shows slot 4. The states 7 and -3
    // would give slots 9 and -1, outside the five icons, so none may be shown and no icon array
    // may be indexed with them.
    for (int state : {-2, -1, 0, 1, 2, 7, -3}) {
        p->voiceState = state;
        hud->setPlayerVisible(true, 0);
        for (int slot = 0; slot < 5; ++slot)
            EXPECT_EQ(visible(hud->rankVoiceIcons[static_cast<size_t>(slot)][0]), slot == state + 2) << state;
    }
    hud->setPlayerVisible(false, 0);
    for (int slot = 0; slot < 5; ++slot) EXPECT_FALSE(visible(hud->rankVoiceIcons[static_cast<size_t>(slot)][0]));
}

// The number beside a team is the map's limit minus the team's deaths. Camp 1 has four players
// with one death each, so 2 - 4 = -2, which is shown as it is and not held at zero. Camp 2 has no
// deaths and keeps 2, which puts the own team second. Camp 1's fourth player gets no check, as
// there are three name places.
TEST_F(HudTest, KillCountRankingShowsThreeNamesAndDeathsLeftBelowZero) {
    useMap(2, R"({"V_I_Value_MaxKillCount": 2})");
    for (int s = 1; s <= 4; ++s) {
        PlayInfo* p = addRecord(s, 100 + s, 1);
        p->common.nickName = "n" + std::to_string(s);
        p->deaths = 1;
    }
    addRecord(5, 105, 2)->common.nickName = "other";
    makeHud();
    hud->initKillCountRankingData();
    engine::Node* team1 = hud->killCountRankingNode->getChildByPath("Team_1/Back_Me");
    EXPECT_TRUE(visible(hud->killCountRankingNode->getChildByName("Team_1")));
    EXPECT_FALSE(visible(hud->killCountRankingNode->getChildByName("Team_3")));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(visible(team1->getChildByName("Name_" + std::to_string(k))));
        EXPECT_EQ(textOf(team1->getChildByName("Name_" + std::to_string(k))), "n" + std::to_string(k));
    }
    EXPECT_EQ(textOf(hud->killCountRankingNode->getChildByPath("Team_1/Back_Num/Num")), "-2");
    EXPECT_EQ(textOf(hud->killCountRankingNode->getChildByPath("Team_2/Back_Num/Num")), "2");
    EXPECT_EQ(textOf(hud->killCountRankingNode->getChildByPath("Rank/Num")), "2");
}

// The higher score leads; on equal scores the camp whose score changed in the later frame does. So
// 3 against 3 goes to camp 1 with frames 7 and 6 but to camp 2 with 7 and 9, while 4 against 3
// goes to camp 1 although its change came much earlier.
TEST_F(HudTest, TwoCampLeaderIsTheLaterChangeOnATieAndParticlesPlayOnNewScores) {
    useMap(2, R"({"V_I_Value_Camp1Count": 3, "V_I_Value_Camp2Count": 3})");
    addRecord(kSeat, 101, 1);
    addRecord(2, 102, 2);
    makeHud();
    // A count for each of the two camps and no total give a team count of 2, which selects the
    // node laid out for two teams.
    ASSERT_EQ(hud->campScoreRankingNode, node("Root/Node_MT/Rank_Football_2T"));
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    struct Case {
        int s1, f1, s2, f2;
        int leader;
    };
    for (const Case c : {Case{0, 0, 0, 5, 2}, Case{3, 7, 3, 6, 1}, Case{3, 7, 3, 9, 2}, Case{4, 1, 3, 9, 1}}) {
        pm.getCampInfo(1)->score.basicScore = c.s1;
        pm.getCampInfo(1)->score.changeFrame = c.f1;
        pm.getCampInfo(2)->score.basicScore = c.s2;
        pm.getCampInfo(2)->score.changeFrame = c.f2;
        hud->updateCampScoreRankingScoreFor2P();
        EXPECT_EQ(visible(hud->campScoreRankingNode->getChildByPath("Score/First_1")), c.leader == 1) << c.s1 << c.s2;
        EXPECT_EQ(visible(hud->campScoreRankingNode->getChildByPath("Score/First_2")), c.leader == 2) << c.s1 << c.s2;
    }
    EXPECT_EQ(textOf(hud->campScoreRankingNode->getChildByPath("Score/Score_1")), "4");
    // Zero scores never made a particle; camp 1 got one when it scored.
    EXPECT_NE(hud->campScoreRankingNode->getChildByPath("Score/Particle_1/particle"), nullptr);
    pm.getCampInfo(1)->score.basicScore = 0;
    pm.getCampInfo(2)->score.basicScore = 0;
    // Camp 2 scored in the cases above, so its particle holder is emptied first; anything found
    // there afterwards could come only from the update with zero scores.
    hud->campScoreRankingNode->getChildByPath("Score/Particle_2")->removeAllChildren();
    hud->updateCampScoreRankingScoreFor2P();
    EXPECT_EQ(hud->campScoreRankingNode->getChildByPath("Score/Particle_2/particle"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Per-frame readouts

TEST_F(HudClockTest, QuickChatLimitAndChatLinesRunOnFrameTime) {
    // No match is running in this test, so the quick chat limit and the chat lines must both
    // advance on frame time alone.
    makeHud();
    hud->quickChatLimitCount = 3;
    hud->quickChatLimitTimer = 5.f;
    const int want[] = {2, 1, 0};
    for (int k : want) {
        // The limit falls by one every five seconds. 151 frames are 5.03 s, enough for one step
        // and far from a second.
        frames(nullptr, 151);
        EXPECT_EQ(hud->quickChatLimitCount, k);
    }
    ASSERT_NE(hud->chatList, nullptr);
    EXPECT_TRUE(hud->chatList->getItems().empty());
    const auto chat = [&] {
        BattleChatArgs a;
        a.playerIndex = 9;
        a.value = 0;
        events_->BattleChat.FireEvent(a, true);
    };
    frames(nullptr, 30);  // nothing counts while no line is held
    chat();
    chat();
    EXPECT_EQ(hud->chatList->getItems().size(), 2u);
    // One timer of ten seconds serves the whole list and removes one line each time it runs out.
    // The two lines arrived together, yet the second one stays for another ten seconds after the
    // first has gone.
    frames(nullptr, 299);
    EXPECT_EQ(hud->chatList->getItems().size(), 2u);
    frames(nullptr, 2);
    EXPECT_EQ(hud->chatList->getItems().size(), 1u);
    frames(nullptr, 301);
    EXPECT_TRUE(hud->chatList->getItems().empty());
    // The timer went back at the last removal and kept its value while none was held.
    frames(nullptr, 150);
    chat();
    frames(nullptr, 299);
    EXPECT_EQ(hud->chatList->getItems().size(), 1u);
    frames(nullptr, 2);
    EXPECT_TRUE(hud->chatList->getItems().empty());
}

// Kill counts of 2 and 3 show nothing, while 1 and 4 each make a notice. The first appears at once
// and the second waits in the queue: at 85 frames, 2.83 s, the first is still up, and at 95
// frames, 3.17 s, the second has replaced it. With the queue empty the node hides after the same
// interval.
TEST_F(HudClockTest, KillNoticesQueueThreeSecondsApartAndColourByTheMainHerosCamp) {
    addRecord(kSeat, 10, 1);
    GameLayer* world = GameLayer::create();
    stage->addChild(world);
    // The key 10 matches the record added for the own seat, and that record's camp 1 decides the
    // colours: green for a name from the own camp, red for one from another, for killer and victim
    // alike.
    tresk::testsupport::asSceneStep([&] { world->setMainHeroKey(10); });
    makeHud();
    useWorld(world);
    auto fire = [&](int count, const char* killer, int killerCamp, int victimCamp) {
        ContinuekillEventArgs a(1, count, killer, "victim#x", killerCamp, victimCamp);
        tresk::testsupport::asSceneStep([&] { events_->ContinueKill.FireEvent(a, true); });
    };
    fire(2, "silent", 1, 2);
    fire(3, "silent", 1, 2);
    EXPECT_FALSE(visible(hud->killInfoNode));
    fire(1, "first#1", 1, 2);
    fire(4, "second", 2, 1);
    engine::Node* killer = hud->killInfoNode->getChildByName("Killer");
    engine::Node* dead = hud->killInfoNode->getChildByName("Dead");
    EXPECT_TRUE(visible(hud->killInfoNode));
    EXPECT_EQ(textOf(killer), "first");
    EXPECT_EQ(textOf(dead), "victim");
    auto colour = [](engine::Node* n) { return dynamic_cast<engine::ui::Text*>(n)->getTextColor(); };
    EXPECT_EQ(colour(killer), engine::Color4B(0, 255, 0, 255));
    EXPECT_EQ(colour(dead), engine::Color4B(255, 0, 0, 255));
    frames(nullptr, 85);
    EXPECT_EQ(textOf(killer), "first");
    frames(nullptr, 10);
    EXPECT_EQ(textOf(killer), "second");
    EXPECT_EQ(colour(killer), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(colour(dead), engine::Color4B(0, 255, 0, 255));
    EXPECT_TRUE(hud->killNoticeQueue.empty());
    frames(nullptr, 95);
    EXPECT_FALSE(visible(hud->killInfoNode));
    // The HUD's world is cleared before the layer leaves the stage, so that it no longer refers to
    // a layer that has been removed.
    useWorld(nullptr);
    world->removeFromParent();
}

// The level falls by one from 4 for each threshold the ping exceeds, and a ping equal to a
// threshold still belongs to the better level: 50 gives 4, 51 gives 3. Above the last threshold
// the level is 0, so with three thresholds 150 gives 2 but 300 gives 0, never 1. The text is held
// between 10 and 420, and a ping of -1 reads 420 with level 0.
TEST(HudReadouts, PingLevelsAndText) {
    const std::vector<int> four{50, 100, 200, 400}, three{50, 100, 200};
    struct Case {
        int ping;
        const std::vector<int>* levels;
        int level;
        const char* text;
    };
    const Case cases[] = {{5, &four, 4, "10"},     {-1, &four, 0, "420"},   {50, &four, 4, "50"},
                          {51, &four, 3, "51"},    {400, &four, 1, "400"},  {401, &four, 0, "401"},
                          {500, &four, 0, "420"},  {300, &three, 0, "300"}, {150, &three, 2, "150"},
                          {10, &three, 4, "10"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UILayer::pingLevel(c.ping, *c.levels), c.level) << c.ping;
        EXPECT_EQ(UILayer::pingText(c.ping), c.text) << c.ping;
    }
    // With no thresholds there is nothing to rate against, so the level is 0 even for a low ping.
    EXPECT_EQ(UILayer::pingLevel(10, {}), 0);
}

// The larger of the two axis distances from the centre decides. Inside the safe square the value
// falls from 100 to 75 at its edge: 50 of 100 gives 87.5, cut to 87. From there it falls to 0 at
// the mist square's edge: for (200, 250) it is 75 * (300 - 250) / 200 = 18.75, cut to 18. Beyond
// that edge it stays 0.
TEST(HudReadouts, RoyaleLocationBetweenTheSafeAndMistSquares) {
    // Safe square centred at (0, 0) of side 200, mist square centred at (0, 0) of side 600.
    const std::array<float, 8> v{0.f, 0.f, 200.f, 0.f, 0.f, 600.f, -1.f, 0.f};
    struct Case {
        float x, y;
        int want;
    };
    const Case cases[] = {{0, 0, 100},   {100, 0, 75},  {50, 0, 87},    {0, -100, 75}, {100, 100, 75},
                          {300, 0, 0},   {0, 400, 0},   {200, 0, 37},   {-200, 0, 37}, {0, 200, 37},
                          {200, 250, 18}, {150, 280, 7}};
    for (const Case& c : cases) EXPECT_EQ(UILayer::royaleLocation(v, c.x, c.y), c.want) << c.x << "," << c.y;
    // Squares of equal size leave no room between them: the denominators are 0.
    const std::array<float, 8> flat{0.f, 0.f, 200.f, 0.f, 0.f, 200.f, -1.f, 0.f};
    // 150 lies outside both squares, whose edges are at 100, so the answer is 0 without dividing
    // by the missing gap.
    EXPECT_EQ(UILayer::royaleLocation(flat, 150.f, 0.f), 0);
}

// The ping is redrawn each frame, while the battery, asked of the host platform, is read at
// opening and then every two seconds. Without a connection the ping is -1, which shows as 420 with
// no bars lit.
TEST_F(HudClockTest, PingDrawnAtOpeningAndEachFrameBatteryRefreshedEveryTwoSeconds) {
    // A HUD opened later draws what this one shows: nothing waits for the first refresh.
    engine::HostBridge::getInstance().setAnswer("GetBatteryLevel", "()F", 0.25f);
    makeHud();
    EXPECT_EQ(textOf(hud->netPingText), "Ping: -1 ms");
    EXPECT_EQ(textOf(hud->pingMsText), "420");
    EXPECT_TRUE(visible(hud->wifiNode));
    EXPECT_FALSE(visible(hud->signalNode));
    for (auto* b : hud->wifiBars) EXPECT_FALSE(visible(b));
    EXPECT_EQ(textOf(hud->batteryPercentText), "25%");
    // The battery changes: read again only after two seconds. The ping is what the connection
    // holds at the frame (a HUD opened at any frame reads the same): the next frame draws it.
    engine::HostBridge::getInstance().setAnswer("GetBatteryLevel", "()F", 0.5f);
    // The text is emptied and a bar lit by hand, so that a single frame restoring both proves a
    // redraw and not merely an unchanged display.
    dynamic_cast<engine::ui::Text*>(hud->pingMsText)->setString("");
    hud->wifiBars[0]->setVisible(true);
    frames(nullptr, 1);
    EXPECT_EQ(textOf(hud->pingMsText), "420");
    EXPECT_FALSE(visible(hud->wifiBars[0]));
    // 31 frames since opening are 1.03 s, too early for a new battery reading; the next 31 bring
    // it to 2.07 s, and the new level appears.
    frames(nullptr, 30);
    EXPECT_EQ(textOf(hud->batteryPercentText), "25%");
    frames(nullptr, 31);
    EXPECT_EQ(textOf(hud->batteryPercentText), "50%");
    // The host bridge is shared by the whole process, so the prepared battery answer is removed to
    // keep it out of later tests.
    engine::HostBridge::getInstance().reset();
}

}  // namespace
