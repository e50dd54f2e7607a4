// The red-packet and three-hero team rooms on the screen-test bench.

#include <gtest/gtest.h>

#include "data/clock/CTimeMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/ui/rooms/ActivityRoomsFixture.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/features/teamroom/ActivityRoomsAnswer.h"
#include "ui/features/teamroom/CreateTeamRedPacket.h"
#include "ui/features/teamroom/CreateTeamThreeHero.h"
#include "ui/features/teamroom/CreateTeam_PUBG.h"

namespace {

using namespace activitytest;

// A test's mode record, stored game info and opened room have to use the same map id, or the room
// will not find its data.
constexpr int kRedPacketMap = CreateTeamRedPacket::kMapId;
constexpr int kThreeHeroMap = 5008;

std::string cell(int i) { return "Root/Wnd/Party/Cell_" + std::to_string(i); }

// Gives an empty string for a missing or hidden icon as well as for one without a picture, so ""
// means that the seat does not show the closed picture.
std::string headPicture(engine::Node* root, int i) {
    auto* icon = root->getChildByPathAs<engine::ui::ImageView>(cell(i) + "/Player/Head/Cell/Icon");
    return icon != nullptr && icon->isVisible() ? icon->getTextureFile() : "";
}

// Milliseconds, while the refresh stamp is in seconds, so callers divide by 1000.
int64_t nowMs() { return CTimeMgr::Instance()->GetCurTime(); }

class RedPacketTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        // The placeholder takes the countdown, so the whole line can be compared, as in "refresh
        // 25:01:01".
        registerText(CreateTeamRedPacket::kTextRefresh, "refresh #1");
    }
    // Registers the daily-task rows and lists them as the mode's reward tasks.
    void questIds(config::activity::ActivityGameOpenConfig* m, std::vector<int> ids) {
        // The rows carry nothing but their id. Progress, goal and state come from the task double,
        // so an id can be listed here without having a task.
        for (int id : ids) {
            auto* r = new config::task::DailyTaskConfig();
            r->Id = id;
            registered(r);
        }
        // Moved after the loop, which still reads ids.
        m->RewardTaskIds = std::move(ids);
    }
    engine::Node* quest(CreateTeamRedPacket* w) { return w->getRootNode()->getChildByPath("Root/Wnd/Quest"); }
    float barPercent(CreateTeamRedPacket* w) {
        return quest(w)->getChildByPathAs<engine::ui::LoadingBar>("Bar")->getPercent();
    }
};

TEST_F(RedPacketTest, SeatsBeyondTheTeamSizeAreClosedAndTheCoinBarIsAdded) {
    // With a team size of 2, the third of the three cells is the closed seat and the second is an
    // open one to compare it with.
    mode(kRedPacketMap, 2);
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);
    engine::Node* root = w->getRootNode();
    // The room must look its mode up by the map id from the opening message, and this lookup is
    // the last call recorded on the services double.
    EXPECT_EQ(services.calls.back(), "mode " + std::to_string(kRedPacketMap));
    EXPECT_EQ(headPicture(root, 3), "head_anti.png");
    EXPECT_EQ(headPicture(root, 2), "");
    for (const char* part : {"Player/Flag", "Player/Name", "Player/Rank", "Player/Equip", "Captain", "Btn_Hot", "BadNet",
                             "BtnBar", "Btn_Prepare"})
        EXPECT_FALSE(shown(root, cell(3) + "/" + part)) << part;
    // The member cards draw the state parts (network, bar, ready) by who sits in the seat; an open
    // seat keeps its player parts.
    for (const char* part : {"Player/Flag", "Player/Name", "Player/Rank", "Player/Equip", "Captain", "Btn_Hot"})
        EXPECT_TRUE(shown(root, cell(2) + "/" + part)) << part;
    // Unlike the other parts, the info part is hidden in all three cells, closed or open.
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown(root, cell(i) + "/Player/Info"));
    ASSERT_EQ(activity.calls, std::vector<std::string>{"coinBar 021"});
    engine::Node* bar = root->getChildByPath("Root/CoinBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), 999);
    EXPECT_EQ(bar->getPosition(), engine::Vec2(1334, 750));
}

// The counterpart of the test above: with no record there is no team size to close seats by, so
// even cell 3 keeps its info part and gets no closed picture.
TEST_F(RedPacketTest, WithoutAModeRecordTheSeatsAndQuestsStayAsLaidOut) {
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);
    engine::Node* root = w->getRootNode();
    EXPECT_EQ(headPicture(root, 3), "");
    EXPECT_TRUE(shown(root, cell(3) + "/Player/Info"));
    EXPECT_TRUE(shown(quest(w), "Get_1"));
    EXPECT_FLOAT_EQ(barPercent(w), 0.f);
}

TEST_F(RedPacketTest, QuestBoxesByStateAndTheBarFromTheLargestProgressAndGoal) {
    auto* m = mode(kRedPacketMap, 3);
    questIds(m, {501, 502, 503, 504, 505});  // five ids: three boxes
    // The largest progress and the largest goal may come from different tasks: 3 from task 501 and
    // 10 from task 502 give 30 percent. Task 504 is beyond the three boxes; if its progress of 9
    // counted, the bar would stand at 90.
    tasks.tasks = {task(501, 3, 5, 1), task(502, 1, 10, 2), task(503, 0, 2, 3), task(504, 9, 9, 0)};
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);
    engine::Node* q = quest(w);
    EXPECT_FLOAT_EQ(barPercent(w), 30.f);
    // The box's tag carries the task id.
    EXPECT_EQ(q->getChildByName("Reward_1")->getTag(), 501);
    EXPECT_EQ(q->getChildByName("Reward_3")->getTag(), 503);
    // The running task has a lit box and no particles, the claimable one has particles and no
    // claimed mark, and the claimed one has the mark and a dimmed box.
    EXPECT_TRUE(bright(q, "Reward_1"));
    EXPECT_FALSE(shown(q, "Particle_1"));
    EXPECT_TRUE(shown(q, "Particle_2"));
    EXPECT_FALSE(shown(q, "Get_2"));
    EXPECT_TRUE(shown(q, "Get_3"));
    EXPECT_FALSE(bright(q, "Reward_3"));

    // State 0 hides the box; the task-info event refills the panel.
    tasks.tasks[0].state = 0;
    // The largest progress is now 8 and the largest goal is still the 10 of task 502, so the bar
    // moves to 80 percent.
    tasks.tasks[2].progress = 8;
    Singleton<LogicEventSystem>::ms_Singleton->TaskInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_FALSE(shown(q, "Reward_1"));
    EXPECT_FLOAT_EQ(barPercent(w), 80.f);
}

TEST_F(RedPacketTest, OneQuestIdTouchesOnlyTheFirstBoxAndMissingTasksKeepTheirBoxes) {
    auto* m = mode(kRedPacketMap, 3);
    // A listed id without a task still clears the claimed mark of its box but sets no tag, which
    // stays at the default -1. Boxes 2 and 3 have no id and keep the marks from the layout. With
    // no goal to divide by, the bar stays at 0.
    questIds(m, {601});
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);  // no task 601 in the store
    engine::Node* q = quest(w);
    EXPECT_FALSE(shown(q, "Get_1"));
    EXPECT_TRUE(shown(q, "Get_2"));
    EXPECT_TRUE(shown(q, "Get_3"));
    EXPECT_EQ(q->getChildByName("Reward_1")->getTag(), -1);
    EXPECT_FLOAT_EQ(barPercent(w), 0.f);
}

TEST_F(RedPacketTest, RewardPressClaimsOrTogglesTheTip) {
    auto* m = mode(kRedPacketMap, 3);
    questIds(m, {701, 702, 703});
    // Boxes 1 and 3 are running and box 2 is claimable. All three have a reward, so the state
    // alone decides between tip and claim.
    tasks.tasks = {task(701, 1, 5, 1, {{20010, 3}}), task(702, 5, 5, 2, {{20020, 1}}), task(703, 0, 5, 1, {{20030, 2}})};
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);
    engine::Node* q = quest(w);
    engine::Node* tip = q->getChildByName("ItemTips");
    // The presses below toggle the tip, so each expectation depends on it starting hidden.
    ASSERT_FALSE(tip->isVisible());
    engine::Node* box1 = q->getChildByName("Reward_1");
    // The tip belongs at the box's x and one box height above the box's y, in the quest panel's
    // coordinates.
    const engine::Vec2 above(box1->getPosition().x, box1->getPosition().y + box1->getContentSize().height);

    pressAt(q, "Reward_1");
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getPosition(), above);
    pressAt(q, "Reward_1");  // the same box again hides it
    EXPECT_FALSE(tip->isVisible());
    pressAt(q, "Reward_1");
    pressAt(q, "Reward_3");  // another box moves the tip there
    engine::Node* box3 = q->getChildByName("Reward_3");
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->getPosition(), engine::Vec2(box3->getPosition().x, box3->getPosition().y + box3->getContentSize().height));
    // Brings the tip back to box 1 first, so that the next press has something to hide.
    pressAt(q, "Reward_1");
    // The reward goes from the store after the room has opened and no update event is fired, so
    // the press itself has to read the store again.
    tasks.tasks[2].rewards.clear();
    pressAt(q, "Reward_3");  // no reward items: hidden
    EXPECT_FALSE(tip->isVisible());
    // None of the presses on running tasks may have sent a claim.
    EXPECT_TRUE(tasks.claims.empty());

    pressAt(q, "Reward_2");  // claimable: the claim, no tip
    EXPECT_EQ(tasks.claims, std::vector<int>{702});
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tipText(), "");
    // A claim that was sent shows no message; one that could not be sent shows T3004.
    tasks.sendOk = false;
    pressAt(q, "Reward_2");
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(RedPacketTest, RefreshCountdownEveryFrame) {
    // Hours are not split into days: 90061 s is 25 h, 1 min and 1 s. Zero and negative values all
    // give 00:00:00.
    for (auto [secs, shown] : {std::pair<int64_t, const char*>{90061, "25:01:01"}, {59, "00:00:59"}, {0, "00:00:00"},
                               {-1, "00:00:00"}, {-90061, "00:00:00"}})
        EXPECT_EQ(CreateTeamRedPacket::refreshCountdown(secs), shown) << secs;
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);
    // The stamp is an absolute time in seconds, and its fraction of 0.7 must not add a second to
    // the line. No mode record is set, so the countdown has to work without one.
    tasks.stamp = static_cast<double>(nowMs() / 1000 + 90061) + 0.7;
    h->step();
    EXPECT_EQ(textOf(w->getRootNode(), "Root/Wnd/Quest/Tips_1"), "refresh 25:01:01");
    // A refresh time 5 s in the past shows zeros, not a negative time.
    tasks.stamp = static_cast<double>(nowMs() / 1000 - 5);
    h->step();
    EXPECT_EQ(textOf(w->getRootNode(), "Root/Wnd/Quest/Tips_1"), "refresh 00:00:00");
}

TEST_F(RedPacketTest, RulesAndTheMatchingReturnHidesTheRoom) {
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);
    pressAt(w->getRootNode(), "Root/Wnd/Btn_Info");
    EXPECT_EQ(windows.rules, std::vector<int>{CreateTeamRedPacket::kRulesId});
    IntArgs seconds;
    seconds.value = 12;
    Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.FireEvent(seconds, true);
    // The room is hidden, not removed, so w can still be read here.
    EXPECT_FALSE(w->isVisible());
}

// Both rooms answer the codes the same way.
template <class Room>
void checkMatchingCodes(Room* w) {
    // Counts the waiting windows by type, not by name, so a second one left beside the first would
    // be noticed.
    auto waits = [w] {
        int n = 0;
        for (engine::Node* c : w->getChildren()) n += dynamic_cast<MatchingView*>(c) != nullptr;
        return n;
    };
    // Another request's wait: the room's codes do not end it.
    const int other = tresk::testsupport::asPressOf(w, [] { return PopBoxesManager::Instance()->holdLinkingBox("x", true); });
    // Code 16 arrives while no waiting window is open, and must neither create one nor fail.
    fireErrorCode(16);
    EXPECT_EQ(waits(), 0);
    // Code 0 opens the waiting window, and its value is the expected wait in seconds.
    fireErrorCode(0, 40);
    fireErrorCode(0, 40);  // the second replaces the first
    EXPECT_EQ(waits(), 1);
    // The box is still held under the other request's handle, so it has to outlast both codes. It
    // is released with that handle just below.
    EXPECT_TRUE(PopBoxesManager::Instance()->m_pLinkingBox->isVisible());
    tresk::testsupport::asPressOf(w, [&] { PopBoxesManager::Instance()->releaseLinkingBox(other); });
    auto* wait = dynamic_cast<MatchingView*>(w->getChildByName("SennaruMatchingView"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getExpectedSeconds(), 40);
    // The waiting window opened from a room must use the layout variant that has the return
    // button.
    engine::Node* withReturn = wait->getRootNode()->getChildByPath("Root/Type_2");
    EXPECT_TRUE(withReturn != nullptr && withReturn->isVisible());
    fireErrorCode(5);  // another code is left to others
    EXPECT_EQ(waits(), 1);
    fireErrorCode(16);
    EXPECT_EQ(w->getChildByName("SennaruMatchingView"), nullptr);
}

TEST_F(RedPacketTest, MatchingWindowOnCodesZeroAndSixteen) {
    auto* w = open<CreateTeamRedPacket>(kRedPacketMap);
    checkMatchingCodes(w);
}

TEST_F(RedPacketTest, MemberListsHideTheCellsInfo) {
    CreateTeamRedPacket* w = open<CreateTeamRedPacket>(kRedPacketMap);
    // The parts are forced visible first, so the hiding checked below can come from nothing but
    // the member list.
    for (int i = 1; i <= 3; ++i) w->getRootNode()->getChildByPath(cell(i) + "/Player/Info")->setVisible(true);
    pto::room::SGroupMemberInfo m;
    // The same group id that open puts in the room's opening message.
    m.set_groupid(42);
    auto* me = m.add_members();
    me->set_userid("me");
    me->set_position(1);
    me->set_iscaptain(true);
    members(m);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown(w->getRootNode(), cell(i) + "/Player/Info"));
    EXPECT_TRUE(w->getSelfIsCaptain());
}

TEST_F(RedPacketTest, TheRoomMakersBuildBothRoomsOnTheirLayouts) {
    // The makers are found by class name once they are installed, which is how a room can be built
    // without naming its type.
    rooms::installActivityRooms();
    pto::room::SGroupOpen open;
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(kRedPacketMap);
    for (const char* name : {"CreateTeamRedPacket", "CreateTeamThreeHero", "CreateTeam_PUBG"}) {
        const ui::neighbours::RoomMaker* maker = ui::neighbours::RoomMakers::find(name);
        ASSERT_NE(maker, nullptr) << name;
        // The two activity rooms answer the match codes themselves, while CreateTeam_PUBG is
        // marked as not doing so.
        EXPECT_EQ(maker->handlesMatchCodes, std::string(name) != "CreateTeam_PUBG") << name;
        // The room is not placed on a scene here, so this reference keeps it alive for the checks
        // and lets it go at the end of each round.
        engine::RefPtr<engine::Node> room(tresk::testsupport::asNoticeTo(
            tresk::testsupport::ways::runningScene().name, [&] { return maker->make(open, ""); }));
        auto* base = dynamic_cast<CreateTeamBase*>(room.get());
        ASSERT_NE(base, nullptr) << name;
        EXPECT_NE(base->getRootNode(), nullptr) << name;
    }
    // The registration outlives a single test, so it is undone here, and the failed lookup proves
    // it.
    rooms::uninstallActivityRooms();
    EXPECT_EQ(ui::neighbours::RoomMakers::find("CreateTeamRedPacket"), nullptr);
}

// --- three-hero room

class ThreeHeroTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        // Each text keeps its placeholders, so a compared line shows both which text was chosen
        // and which numbers went in: 110 is the games-left line, 451 to 454 the reset line from
        // days down to seconds.
        registerText(110, "left #1/#2");
        registerText(451, "#1d #2h #3m");
        registerText(452, "#1h #2m #3s");
        registerText(453, "#1m #2s");
        registerText(454, "#1s");
    }
    void TearDown() override {
        // The role info is a process-wide instance, so a record left in it would reach the next
        // test.
        RoleInfoManager::s_Instance.m_activityGames.clear();
        ActivityTest::TearDown();
    }
    // The next argument is in seconds and counts from the moment the record was stored, while
    // storedAgoMs moves that moment back in milliseconds. A reset 100 s after storing, stored 10.5
    // s ago, leaves 90 s, because just the 10 whole seconds are taken off.
    static void games(int next, int64_t storedAgoMs, int daily, int today) {
        SActivityGameInfo g;
        g.mapId = kThreeHeroMap;
        g.nextUpdateTime = next;
        g.syncTime = nowMs() - storedAgoMs;
        g.dailyRewardTimes = daily;
        g.todayRewardTimes = today;
        RoleInfoManager::s_Instance.m_activityGames[kThreeHeroMap] = g;
    }
    // A hidden line gets its own marker, so it cannot be mistaken for a visible line with empty
    // text.
    static std::string line(engine::Node* root, const char* name) {
        const std::string path = std::string("Root/Wnd/Reward/") + name;
        return shown(root, path) ? textOf(root, path) : "(hidden)";
    }
};

TEST_F(ThreeHeroTest, ResetLineByTheSizeOfTheTimeLeft) {
    constexpr int64_t kDay = 86400;
    struct Case {
        int64_t s;
        int id;
        const char* text;
    };
    // The largest unit that is not zero picks the text, and units below its range are dropped:
    // 90061 s is 1 d, 1 h, 1 min and 1 s, shown as "1d 1h 1m". The pair 86400 and 86399 checks the
    // edge between days and hours. A time of 365 days and 2 hours is still shown, but the cases of
    // 366 days and more fall back to "0s".
    for (const Case& c : {Case{90061, 451, "1d 1h 1m"}, Case{3661, 452, "1h 1m 1s"}, Case{61, 453, "1m 1s"},
                          Case{59, 454, "59s"}, Case{86400, 451, "1d 0h 0m"}, Case{86399, 452, "23h 59m 59s"},
                          Case{365 * kDay + 7200, 451, "365d 2h 0m"}, Case{366 * kDay + 3661, 454, "0s"},
                          Case{400 * kDay, 454, "0s"}}) {
        const auto [id, text] = CreateTeamThreeHero::resetLine(c.s);
        EXPECT_EQ(id, c.id) << c.s;
        EXPECT_EQ(text, c.text) << c.s;
    }
}

TEST_F(ThreeHeroTest, GamesLeftTodayHideTheCountdown) {
    // Three games a day with one used gives "left 2/3".
    games(500, 0, 3, 1);
    auto* w = open<CreateTeamThreeHero>(kThreeHeroMap);
    EXPECT_EQ(line(w->getRootNode(), "Tips"), "left 2/3");
    EXPECT_EQ(line(w->getRootNode(), "Tips_1"), "(hidden)");
    // 70 frames of 1/30 s make about 2.3 s, enough for a running countdown to drop below 500.
    h->frames(70, 1.f / 30);
    EXPECT_EQ(w->getResetSecondsLeft(), 500);  // it counts only while the reset line shows
}

TEST_F(ThreeHeroTest, ResetCountdownStepsByTheRoundedIntervalAndStopsAtZero) {
    // Both daily games are used up, which is what brings up the reset line.
    games(100, 10500, 2, 2);  // stored 10.5 s ago: 90 s left
    auto* w = open<CreateTeamThreeHero>(kThreeHeroMap);
    engine::Node* root = w->getRootNode();
    EXPECT_EQ(line(root, "Tips"), "(hidden)");
    EXPECT_EQ(line(root, "Tips_1"), "1m 30s");
    EXPECT_EQ(w->getResetSecondsLeft(), 90);  // the first call, with dt 0, counts nothing

    // This step goes through the frame loop. The later ones call updateTips directly, so the
    // interval is exactly the one given.
    h->step(1.0f);
    EXPECT_EQ(w->getResetSecondsLeft(), 89);
    w->updateTips(1.6f);  // rounded to 2
    EXPECT_EQ(w->getResetSecondsLeft(), 87);
    w->updateTips(0.4f);  // rounded to 0
    EXPECT_EQ(w->getResetSecondsLeft(), 87);
    w->updateTips(500.f);  // a step past the end stops at 0, not far above
    EXPECT_EQ(w->getResetSecondsLeft(), 0);
    // The reset line is checked after one more call at zero, which has to hide it and leave the
    // count at 0.
    w->updateTips(1.f);
    EXPECT_EQ(line(root, "Tips_1"), "(hidden)");
    EXPECT_EQ(w->getResetSecondsLeft(), 0);
}

TEST_F(ThreeHeroTest, AResetTimeAlreadyPassedOrNoRecordGivesZero) {
    // The reset was due 5 s after storing and 10 s have passed, so the difference is -5 and has to
    // become 0.
    games(5, 10000, 1, 1);
    auto* w = open<CreateTeamThreeHero>(kThreeHeroMap);
    EXPECT_EQ(w->getResetSecondsLeft(), 0);
    EXPECT_EQ(line(w->getRootNode(), "Tips_1"), "(hidden)");
    tresk::testsupport::closeAsPress(w);

    // Without a record for the map, the games-left line is hidden as well, not just the reset
    // line.
    RoleInfoManager::s_Instance.m_activityGames.clear();
    w = open<CreateTeamThreeHero>(kThreeHeroMap);
    EXPECT_EQ(line(w->getRootNode(), "Tips"), "(hidden)");
    EXPECT_EQ(line(w->getRootNode(), "Tips_1"), "(hidden)");
}

TEST_F(ThreeHeroTest, OnlyTheFirstSuccessRewardIsListed) {
    auto* m = mode(kThreeHeroMap, 2);
    auto first = std::make_unique<config::activity::ActivityGameOpenConfig::GameRewardConfig>();
    first->Items.push_back(itemInfo(30010, 5));
    // An empty entry between two items has to be skipped: three entries make two rows.
    first->Items.push_back(nullptr);
    first->Items.push_back(itemInfo(30020, 1));
    auto second = std::make_unique<config::activity::ActivityGameOpenConfig::GameRewardConfig>();
    second->Items.push_back(itemInfo(30030, 9));
    m->RankRewards.push_back(std::move(first));
    // If the second reward were listed too, its item would make a third row.
    m->RankRewards.push_back(std::move(second));
    auto* w = open<CreateTeamThreeHero>(kThreeHeroMap);
    engine::Node* root = w->getRootNode();
    auto* list = root->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Reward/List");
    ASSERT_EQ(list->getItems().size(), 2u);
    for (engine::ui::Widget* row : list->getItems()) EXPECT_TRUE(row->isVisible());
    // The cell in the layout serves as the pattern for the rows and must not be visible itself.
    EXPECT_FALSE(shown(root, "Root/Wnd/Reward/Cell"));
    EXPECT_EQ(headPicture(root, 3), "head_anti.png");  // the seats as in the red-packet room
    pressAt(root, "Root/Wnd/Btn_Info");
    EXPECT_EQ(windows.rules, std::vector<int>{CreateTeamThreeHero::kRulesId});
}

TEST_F(ThreeHeroTest, MatchingWindowOnCodesZeroAndSixteen) {
    auto* w = open<CreateTeamThreeHero>(kThreeHeroMap);
    checkMatchingCodes(w);
    IntArgs seconds;
    // The seconds are left unset, since the room has to hide whatever the wait was.
    Singleton<LogicEventSystem>::ms_Singleton->MatchingCancel.FireEvent(seconds, true);
    EXPECT_FALSE(w->isVisible());
}

}  // namespace

namespace {

using namespace activitytest;

// A room whose layout does not load stays empty: frames, codes, member lists and bets reach it
// without touching a node it does not have.
TEST_F(RedPacketTest, RoomsWithoutTheirLayoutStayEmptyAndQuiet) {
    // The frames below run the refresh countdown against this stamp, so a room without nodes has
    // to cope with the value as well as with the missing text.
    tasks.stamp = 1e18;  // far beyond any 32-bit second
    // All three rooms are open at the same time, so each event below is fired once and reaches
    // them together.
    auto* red = open<CreateTeamRedPacket>(kRedPacketMap, "Gui/NoSuchRoom.csb");
    auto* three = open<CreateTeamThreeHero>(kThreeHeroMap, "Gui/NoSuchRoom.csb");
    auto* pubg = open<CreateTeam_PUBG>(1, "Gui/NoSuchRoom.csb");
    for (CreateTeamBase* room : std::initializer_list<CreateTeamBase*>{red, three, pubg}) EXPECT_EQ(room->getRootNode(), nullptr);
    EXPECT_TRUE(h->logs.contains("Gui/NoSuchRoom.csb"));
    h->frames(3, 1.f);
    members(pto::room::SGroupMemberInfo());  // a list of nobody
    // The bet message is left empty, and like the error code it is passed by pointer to a local,
    // so it is read during the call.
    pto::room::SSetBetItem bet;
    PointEventArgs betArgs;
    betArgs.pointer = &bet;
    Singleton<LogicEventSystem>::ms_Singleton->SetBetItem.FireEvent(engine::doors::key(), betArgs, true);
    fireErrorCode(0, -5);  // a negative expected wait is shown as none
    // The waiting window is a child of the room itself, not of its layout root, so code 0 can open
    // it even here.
    auto* wait = dynamic_cast<MatchingView*>(red->getChildByName("SennaruMatchingView"));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->getExpectedSeconds(), 0);
    // One more frame runs with the waiting window open and an expected wait of 0.
    h->step();
}

}  // namespace
