// The anniversary hub: tabs, locks, seen flags and red points; the blessing page's pool,
// ranking, milestones, donations and animation; the jigsaw's current task; the fight report's
// figures, guide and picture share; and the lobby's fight-report message.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/StoreEvents.h"
#include "events/LogicEventSystem.h"
#include "activity/activity.pb.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "common/common.pb.h"
#include "config/activity/ActivityRecords.h"
#include "config/fight/FightLevelRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "data/rank/RankingListManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "engine/media/Skeleton.h"
#include "engine/net/WebView.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "logic/logic.pb.h"
#include "platform/SDKManager_Android.h"
#include "platform/ShareMgr.h"
#include "rank/rank.pb.h"
#include "tests/ui/anniversary/AnniversaryFixture.h"
#include "tests/ui/store/MarketFixture.h"
#include "ui/common/NoticeLayer.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/anniversary/AnniversaryWebShare.h"
#include "ui/features/bag/BagUseView.h"
#include "tests/support/RecordCopy.h"

namespace annivtest {
namespace {

using engine::ui::TouchEventType;

// Drives a real AnniversaryPanel on the test scene: server messages go in through the data
// managers' own handlers, and the checks read back drawn nodes, recorded sends, tips and stored
// settings. Three fixtures stack up: HubTest swaps in the lobby neighbours and the blessing data,
// ReportTest adds a role with figures to report, and ShareRoadTest adds the platform side of
// sharing. Data set before open() tests what the opening draws, while data delivered afterwards
// tests the panel's reaction to events. Nearly all of this state sits in process-wide singletons,
// so each fixture's destructor has to undo what its constructor and its tests changed.
constexpr int kBlessingItem = 682110;

// Answers the two questions that decide, with the account's age, whether the report tab is shown.
// Both flags start true, so the tab depends on the role alone unless a test turns one off. The
// panel asks while it draws, so a flag has to be set before open().
struct HubLobby : malltest::Lobby {
    bool anniversaryRunning() override { return running; }
    bool anniversaryReportAsked() override { return asked; }
    bool running = true;
    bool asked = true;
};

// Keeps only the jump code; the parameter and the node are dropped. While it is swapped in, the
// base fixture's lobbyCalls hears nothing, because both take the same LobbyJumpCalls place.
struct JumpRecorder : ui::neighbours::LobbyJumpCalls {
    void jumpUIByType(int code, const std::string& parameter, engine::Node*) override { jumps.push_back(code); }
    std::vector<int> jumps;
};

// Bench for all the hub's pages. The base constructor has already started the activity store and
// put its own jump recorder in place, so this one stacks on top of it and is taken off first.
class HubTest : public AnniversaryTest {
protected:
    HubTest() {
        // Each text is its own id behind a T, so a tip can be checked by id: the locked tip reads
        // "T190507" and the missing-item tip "T10703".
        for (int id : {AnniversaryPanel::kTextLocked, AnniversaryPanel::kTextNoBlessingItem, AnniversaryPanel::kTextNoRank})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        // The lobby is given its scene before the swap makes it reachable by the panel.
        hubLobby.scene = scene;
        previousLobby_ = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&hubLobby);
        // What comes back here is the base fixture's recorder. The destructors run in reverse, so
        // this class puts that recorder back and the base then puts back the one before it.
        previousJumps_ = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumpRecorder);
        // The setting holds the item id as text, and the item row below must carry the same id:
        // the donation dialog is expected to open on this item.
        markettest::setting(AnniversaryPanel::kBlessingItemSetting, std::to_string(kBlessingItem));
        bagtest::itemRow(kBlessingItem, "blessing");
        RankingListManager::s_Instance.init();
        // Fixes the chance part of the report. With 0.5 the overall rate of 77 becomes 77 x 1.05 =
        // 80.85; a free random source would give the win rate check a different figure each run.
        AnniversaryPanel::setRandomSource([] { return 0.5; });
    }
    // The panel goes first, and a frame is run, while the lobby, the rank list and the role it
    // draws from are still in place. Only then are the singletons emptied and the neighbours put
    // back.
    ~HubTest() override {
        tresk::testsupport::closeAsPress(scene->getChildByName(AnniversaryPanel::kClassName));
        h.step();
        // The source is static to the panel class, so without this the fixed number would carry on
        // into later tests in the same process.
        AnniversaryPanel::setRandomSource(nullptr);
        RankingListManager::s_Instance.unregisterHandlers();
        RankingListManager::s_Instance.clear();
        RankingListManager::s_Instance.clearHasData();
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(previousJumps_);
        ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previousLobby_);
        // ReportTest and the role syncs fill these two lists on the shared role object, and the
        // base destructor clears only the user id. Left behind, they would change the star total
        // and battle figures of the next report.
        RoleInfoManager::s_Instance.m_selfInfo.historyLevels.clear();
        RoleInfoManager::s_Instance.m_selfInfo.battleStats.clear();
    }

    // As the lobby's openers do: made, built on a tab, added under its name.
    AnniversaryPanel* open(int tab) {
        // A panel left from an earlier call is closed first, so a loop can call open() once per
        // case and have a freshly built panel each time under the one name. Panels opened under
        // other names stay up.
        tresk::testsupport::closeAsPress(scene->getChildByName(AnniversaryPanel::kClassName));
        return openAnother(AnniversaryPanel::kClassName, tab);
    }
    // One more panel beside any open, under `name`.
    AnniversaryPanel* openAnother(const std::string& name, int tab) {
        AnniversaryPanel* hub = tresk::testsupport::openedOnScene<AnniversaryPanel>(
            scene, name, 0,
            [](int t) -> AnniversaryPanel* {
                // Building has two steps, and a refusal by either gives null.
                AnniversaryPanel* made = AnniversaryPanel::create();
                return made != nullptr && made->initLayer(t) ? made : nullptr;
            },
            tab);
        // An EXPECT, because an ASSERT may only stand in a function that returns void. The null is
        // still returned, so the test goes on with it after the failure is noted.
        EXPECT_NE(hub, nullptr);
        return hub;
    }
    // Hands the tab's button straight to the hub's handler as a finished touch, with no touch
    // dispatch between. That is why the scripted visit can walk onto tabs it sent no data for; the
    // touch on a lock has a handler of its own, onClickTabsLockButton.
    static void select(AnniversaryPanel* hub, int tab) {
        tresk::testsupport::asPressOf(
            hub, [&] { hub->onClickTabsButton(hub->tabButton(tab), TouchEventType::Ended); });
    }
    // A tab's lock is a child of its button, so locked means nothing more than that this child is
    // drawn.
    static bool locked(AnniversaryPanel* hub, int tab) { return shownAt(hub->tabButton(tab), "Lock"); }
    // Reads the same clock the end times are measured against, so an end of now() + 60000 is still
    // ahead and now() - 1000 is past.
    static int64_t now() { return CTimeMgr::Instance()->GetCurTime(); }
    // Gives the index of the one visible page, -1 when none is visible and -2 when there are
    // several. With pages 0 and 3 both up, shown goes 0, then -2, and a further page leaves it at
    // -2. Neither negative value equals a tab, so comparing the result with a tab also proves that
    // the other pages are hidden.
    static int visiblePage(AnniversaryPanel* hub) {
        int shown = -1;
        for (int i = 0; i < AnniversaryPanel::kTabs; ++i)
            if (hub->page(i)->isVisible()) shown = shown == -1 ? i : -2;
        return shown;
    }
    static std::string pray(AnniversaryPanel* hub, const std::string& path) { return textAt(hub->prayRoot(), path); }

    static pto::activity::SActivityJigsawInfo jigsaw(const std::vector<std::pair<int, int>>& progressTarget,
                                                     const std::vector<bool>& claimed, int64_t end) {
        // Each pair is progress first, target second: {2, 5} reads 2/5. Task i gets uid i + 1 and
        // config id 100 + i, so the second task is claimed as 101. The record's own uid, 31, is
        // the id its seen flag is looked up by.
        pto::activity::SActivityJigsawInfo m;
        m.set_uid(31);
        m.set_endtime(static_cast<uint64_t>(end));
        m.set_title("Jigsaw");
        m.set_content("Nine pieces");
        for (size_t i = 0; i < progressTarget.size(); ++i) {
            auto* t = m.add_taskinfos();
            auto* c = t->mutable_taskconfig();
            c->set_uid(static_cast<uint32_t>(i + 1));
            c->set_id(static_cast<uint32_t>(100 + i));
            c->set_subtitle("task " + std::to_string(i + 1));
            // The jump code travels as text. The page is expected to turn "2301" into a jump to
            // 2301, and "0" into no jump.
            c->set_subcontent("2301");
            c->set_subactivityvalue(static_cast<uint32_t>(progressTarget[i].second));
            t->set_progress(static_cast<uint32_t>(progressTarget[i].first));
            // The claimed list may be shorter than the tasks, or empty; the tasks past its end
            // count as unclaimed. Without the size check the index would run off the vector.
            t->set_istaskereward(i < claimed.size() && claimed[i]);
        }
        return m;
    }
    // Area ids count from 1 in the order given, and target is the size of the whole pool, not of
    // one area.
    static pto::logic::SSyncBlessingDonate pool(std::vector<int> areas, int target) {
        pto::logic::SSyncBlessingDonate m;
        for (size_t i = 0; i < areas.size(); ++i) {
            auto* a = m.add_bledonate();
            a->set_areaid(static_cast<int>(i + 1));
            a->set_donatenums(areas[i]);
        }
        m.set_bledonatepool(target);
        return m;
    }
    // Registers one reward record under the milestone kind. The tests register them with rising
    // ids and thresholds, and the page's slots follow: 501, 502 and 503 are drawn at Jd_1, Jd_2
    // and Jd_3. The record is made with new and handed over; nothing here deletes it.
    static void milestone(int id, int required) {
        auto* r = new config::activity::AnniversaryBlessingRewardConfig();
        r->Id = id;
        r->Kind = AnniversaryPanel::kBlessingMilestoneKind;
        r->Threshold = required;
        zeph::xconf::TableConfigs::registerConf(config::activity::AnniversaryBlessingRewardConfig::runtime_typeid(), r);
    }
    // The player's own donation state. One number fills both the total and the daily count, so a
    // check holds whichever of the two the page draws. The sync flag marks a donation just made
    // and is what starts the animation; claimed lists reward record ids, not slot numbers.
    static pto::logic::SSyncPlyBlessingDonate mine(int daily, std::vector<int> claimed = {}, bool sync = false) {
        pto::logic::SSyncPlyBlessingDonate m;
        m.set_totaldonatenums(daily);
        m.set_dailydonatenums(daily);
        for (int id : claimed) {
            auto* o = m.add_obtreward();
            o->set_rwid(id);
            o->set_obtaintime(1);
        }
        m.set_donatesync(sync);
        return m;
    }
    // Feeds a blessing rank list of n rows: row i has rank i + 1 and value 100 - i. The player's
    // own rank is 4 whatever n is, so it can be told from the row count. Keep n at 101 or below,
    // since past that the value turns negative and wraps in the unsigned cast.
    static void rankRows(int n) {
        pto::rank::SSendRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(AnniversaryPanel::kBlessingRankType));
        m.set_global(true);
        m.set_selfrank(4);
        for (int i = 0; i < n; ++i) {
            auto* r = m.add_rankinfolist();
            r->set_userid("u" + std::to_string(i));
            r->set_rank(static_cast<uint32_t>(i + 1));
            r->set_sex(0);
            r->set_headicon(1);
            r->set_nickname("player " + std::to_string(i));
            r->set_firstrankvalue(static_cast<uint64_t>(100 - i));
        }
        tresk::testsupport::asHandlingOf("SSendRankList", [&] { RankingListManager::s_Instance.processSSendRankList(m); });
    }

    // The neighbour places hold the addresses of these two members. That works because members are
    // destroyed after the destructor's body, which has swapped both out by then.
    HubLobby hubLobby;
    JumpRecorder jumpRecorder;

private:
    // What stood in each place before the constructor's swaps. The base class has a private
    // previousJumps_ of its own; the two hold different links of the chain.
    ui::neighbours::LobbyMatchCalls* previousLobby_ = nullptr;
    ui::neighbours::LobbyJumpCalls* previousJumps_ = nullptr;
};

// --- the frame

TEST_F(HubTest, OpensOnEachTabWithItsPageAndHighlight) {
    for (int tab = 0; tab < AnniversaryPanel::kTabs; ++tab) {
        // Emptied before each opening, so the rank requests counted below belong to this opening
        // alone.
        sent.clear();
        AnniversaryPanel* hub = open(tab);
        EXPECT_EQ(hub->selectedTab(), tab);
        EXPECT_EQ(visiblePage(hub), tab) << tab;
        for (int i = 0; i < AnniversaryPanel::kTabs; ++i) {
            // The selected tab's button is the one that is disabled, and its Tag_2 highlight the
            // one that shows; the other five must be the reverse.
            EXPECT_EQ(hub->tabButton(i)->isEnabled(), i != tab) << tab << " " << i;
            EXPECT_EQ(shownAt(hub->tabButton(i), "Tag_2"), i == tab) << tab << " " << i;
        }
        const auto ranks = sentOf<pto::rank::CGetRankList>();
        // Only the blessing page draws a rank list, so opening on tab 0 asks for it once and
        // opening elsewhere asks for nothing. It is an ASSERT because ranks[0] is read next.
        ASSERT_EQ(ranks.size(), tab == 0 ? 1u : 0u) << tab;
        if (tab == 0) {
            EXPECT_EQ(ranks[0].ranktype(), 40);
            EXPECT_TRUE(ranks[0].global());
        }
    }
}

// Coming to tab 0 from another tab must do what opening on it does, the rank request included. No
// frame is stepped between the press and the checks, so the page has to change within the press
// itself.
TEST_F(HubTest, SelectingTabZeroLaterSwitchesAtOnce) {
    AnniversaryPanel* hub = open(1);
    sent.clear();
    select(hub, 0);
    EXPECT_EQ(visiblePage(hub), 0);
    EXPECT_FALSE(hub->tabButton(0)->isEnabled());
    EXPECT_TRUE(hub->tabButton(1)->isEnabled());
    EXPECT_EQ(sentOf<pto::rank::CGetRankList>().size(), 1u);
}

TEST_F(HubTest, LocksFollowEndTimes) {
    AnniversaryPanel* hub = open(0);
    // Offsets are counted from now. An end equal to now is still open and one unit earlier is
    // locked, so the limit itself belongs to the open side. The case at 0 relies on the clock
    // standing still between this now() and the hub's own reading.
    struct Case {
        int64_t endOffset;
        bool locked;
    };
    for (const Case c : {Case{0, false}, Case{1000, false}, Case{-1, true}}) {
        hub->refreshTabsEnable(3, now() + c.endOffset);
        EXPECT_EQ(locked(hub, 3), c.locked) << c.endOffset;
    }
    // These are plain end values, not offsets. Zero, as in a record with no end set, and anything
    // below it count as ended.
    for (int64_t end : {int64_t{0}, int64_t{-5}}) {
        hub->refreshTabsEnable(3, end);
        EXPECT_TRUE(locked(hub, 3)) << end;
    }
}

// End times past the signed range are far off: the tabs stay open and a lock touch asks nothing.
TEST_F(HubTest, EndTimesPastTheSignedRangeLeaveTheTabsOpen) {
    // Cast straight to int64_t, the first value becomes INT64_MIN and the second -1. Either would
    // read as an end long past and lock the tab, so the hub has to hold them at INT64_MAX.
    for (uint64_t end : {uint64_t{1} << 63, UINT64_MAX}) {
        auto jig = jigsaw({{1, 5}}, {}, 0);
        // Set after the builder, whose end parameter is signed and could not carry these values.
        jig.set_endtime(end);
        tresk::testsupport::deliverEncoded(jig);
        auto cell = drawInfo();
        cell.set_endtime(end);
        tresk::testsupport::deliverEncoded(cell);
        pto::rank::SGetTimeLimitedRankInfo rank;
        rank.set_ranktype(static_cast<pto::rank::RankType>(5));
        rank.set_activityendtime(end);
        tresk::testsupport::asHandlingOf("SGetTimeLimitedRankInfo", [&] { RankingListManager::s_Instance.processSGetTimeLimitedRankInfo(rank); });
        AnniversaryPanel* hub = open(0);
        // Tabs 1, 3 and 5 are the ones whose end comes from a server record. The hub drew them at
        // the opening; running its handlers again with empty arguments checks that a redraw from
        // the stores keeps the same ends.
        for (int tab : {1, 3, 5}) {
            hub->onLimitDrawInfoChange(LogicEventArgs());
            hub->onSGetCellPrizeDrawInfo(LogicEventArgs());
            hub->onSGetTimeLimitedRankInfo(LogicEventArgs());
            EXPECT_EQ(hub->endTime(tab), INT64_MAX) << end << " " << tab;
            EXPECT_FALSE(locked(hub, tab)) << end << " " << tab;
            sent.clear();
            tresk::testsupport::asPressOf(hub, [&] {
                hub->onClickTabsLockButton(hub->tabButton(tab)->getChildByName("Lock"),
                                           TouchEventType::Ended);
            });
            // An ended record is asked for again when its lock is touched. These records have not
            // ended, so even a touch handed straight to the lock's handler must send nothing.
            EXPECT_TRUE(sent.empty()) << end << " " << tab;
        }
        tresk::testsupport::closeAsPress(hub);
    }
}

// A lucky draw the server tells after the opening gets its page as one opened now has it; the
// page is a window of its own, opened on the store's word, never by the redraw.
TEST_F(HubTest, ALuckyDrawAfterTheOpeningGetsItsPage) {
    AnniversaryPanel* hub = open(3);
    EXPECT_EQ(hub->page(3)->getChildByName(AnniversaryPanel::kLuckyDrawLayout), nullptr);
    tresk::testsupport::deliverEncoded(drawInfo());
    engine::Node* board = hub->page(3)->getChildByName(AnniversaryPanel::kLuckyDrawLayout);
    ASSERT_NE(board, nullptr);
    // Another sync redraws the panel and keeps that one page.
    tresk::testsupport::deliverEncoded(drawInfo());
    EXPECT_EQ(hub->page(3)->getChildByName(AnniversaryPanel::kLuckyDrawLayout), board);
}

// The end is set to exactly now, which is still open. The clock is then moved one second on, but
// the lock waits for the panel's timer: nothing after a step of 1 s, locked after 2.1 s more.
// Locks are therefore judged at ticks and not on every frame.
TEST_F(HubTest, AnEndReachedLocksAtTheNextTick) {
    auto cell = drawInfo();
    cell.set_endtime(static_cast<uint64_t>(now()));
    tresk::testsupport::deliverEncoded(cell);
    AnniversaryPanel* hub = open(3);
    EXPECT_EQ(hub->endTime(3), now());
    EXPECT_FALSE(locked(hub, 3));
    // Moves the server clock only. The panel's timer runs on the frame time given to h.step(), so
    // the two have to be advanced separately.
    tresk::testsupport::ScreenTestHarness::serverSeconds += 1;
    h.step(1.f);
    EXPECT_FALSE(locked(hub, 3)) << "no tick yet";
    h.step(2.1f);
    EXPECT_TRUE(locked(hub, 3));
    // Tabs 0 and 4 never lock, whatever the data.
    EXPECT_FALSE(locked(hub, 0));
    EXPECT_FALSE(locked(hub, 4));
    // Without records the other tabs stay locked.
    EXPECT_TRUE(locked(hub, 1));
    EXPECT_TRUE(locked(hub, 2));
    EXPECT_TRUE(locked(hub, 5));
}

// All three records are stored already ended, so tabs 1, 3 and 5 open locked although their data
// is there. Tab 2 is locked as well but has no record to ask for, and its touch brings only the
// tip.
TEST_F(HubTest, LockTouchesShowTheTipAndAskAgainForEndedRecords) {
    const int64_t past = now() - 1000;
    tresk::testsupport::deliverEncoded(jigsaw({{1, 5}}, {}, past));
    auto cell = drawInfo();
    cell.set_endtime(static_cast<uint64_t>(past));
    tresk::testsupport::deliverEncoded(cell);
    pto::rank::SGetTimeLimitedRankInfo rank;
    rank.set_ranktype(static_cast<pto::rank::RankType>(5));
    rank.set_activityendtime(static_cast<uint64_t>(past));
    tresk::testsupport::asHandlingOf("SGetTimeLimitedRankInfo", [&] { RankingListManager::s_Instance.processSGetTimeLimitedRankInfo(rank); });
    AnniversaryPanel* hub = open(0);
    // The three counts are the requests expected of each kind. A touch asks for its own tab's
    // record and for no other, hence at most a single 1 per row.
    struct Case {
        int tab;
        size_t jigsaws, cells, ranks;
    };
    for (const Case c : {Case{1, 1, 0, 0}, Case{2, 0, 0, 0}, Case{3, 0, 1, 0}, Case{5, 0, 0, 1}}) {
        sent.clear();
        // Drops the tip of the previous case. Every case expects the same text, so an old tip left
        // up would hide a touch that showed none.
        MessageTip::deinit();
        ASSERT_TRUE(locked(hub, c.tab)) << c.tab;
        tresk::testsupport::asPressOf(hub, [&] {
            hub->onClickTabsLockButton(hub->tabButton(c.tab)->getChildByName("Lock"), TouchEventType::Ended);
        });
        EXPECT_EQ(tipText(), "T190507") << c.tab;
        EXPECT_EQ(sentOf<pto::activity::CActivityJigsawInfo>().size(), c.jigsaws) << c.tab;
        EXPECT_EQ(sentOf<pto::shop::CGetCellPrizeDrawInfo>().size(), c.cells) << c.tab;
        EXPECT_EQ(sentOf<pto::rank::CGetTimeLimitedRankInfo>().size(), c.ranks) << c.tab;
    }
}

// The rank record has two ends, and the tab's lock goes by the later one here, the activity's at
// +120000, not the refresh's at +60000. With the refresh still ahead, selecting the tab marks the
// rank as seen but leaves the reward flag unset. Both flags are kept under the rank type as text,
// "5".
TEST_F(HubTest, TabFiveWithAFutureRefreshMarksOnlyTheRankFlag) {
    pto::rank::SGetTimeLimitedRankInfo rank;
    rank.set_ranktype(static_cast<pto::rank::RankType>(5));
    rank.set_refreshendtime(static_cast<uint64_t>(now() + 60000));
    rank.set_activityendtime(static_cast<uint64_t>(now() + 120000));
    tresk::testsupport::asHandlingOf("SGetTimeLimitedRankInfo", [&] { RankingListManager::s_Instance.processSGetTimeLimitedRankInfo(rank); });
    AnniversaryPanel* hub = open(0);
    EXPECT_EQ(hub->endTime(5), now() + 120000);
    // Raised by hand so that the drop to 0 after the selection shows the hub cleared it.
    activities().setAnniversaryRedPoint(5, 1);
    select(hub, 5);
    EXPECT_TRUE(activities().getLocalAnniversaryPointData(ActivityDataManager::kLimitRankSeen, "5"));
    EXPECT_FALSE(activities().getLocalAnniversaryPointData(ActivityDataManager::kLimitRankRewardSeen, "5"));
    EXPECT_EQ(activities().getAnniversaryRedPoint(5), 0);
}

// A seen flag is kept per activity, not per tab: the jigsaw's under its uid 31, the lucky draw's
// under its issue 5. A new jigsaw or issue would have a new id and so count as unseen. Selecting
// tab 1 must leave tab 3's point up.
TEST_F(HubTest, SelectingATabMarksItsSeenFlagAndClearsItsRedPoint) {
    tresk::testsupport::deliverEncoded(jigsaw({{1, 5}}, {}, now() + 60000));
    tresk::testsupport::deliverEncoded(drawInfo());
    AnniversaryPanel* hub = open(0);
    for (int i : {1, 3}) activities().setAnniversaryRedPoint(i, 1);
    hub->refreshTabsRedPoint();
    EXPECT_TRUE(shownAt(hub->tabButton(1), "Point"));
    EXPECT_TRUE(shownAt(hub->tabButton(3), "Point"));
    select(hub, 1);
    EXPECT_TRUE(activities().getLocalAnniversaryPointData(ActivityDataManager::kJigsawSeen, "31"));
    EXPECT_FALSE(shownAt(hub->tabButton(1), "Point"));
    EXPECT_TRUE(shownAt(hub->tabButton(3), "Point"));
    select(hub, 3);
    EXPECT_TRUE(activities().getLocalAnniversaryPointData(ActivityDataManager::kSlotSeen, "5"));
    EXPECT_FALSE(shownAt(hub->tabButton(3), "Point"));
    // Tab 0's point follows the blessing item.
    EXPECT_FALSE(shownAt(hub->tabButton(0), "Point"));
    // The item manager is a singleton, so the flag is put back at the end of the test. The check
    // between is an EXPECT, which lets the test run on to that line even when it fails.
    ItemManager::s_pItemManager.m_anniversaryItemOwned = true;
    hub->refreshTabsRedPoint();
    EXPECT_TRUE(shownAt(hub->tabButton(0), "Point"));
    ItemManager::s_pItemManager.m_anniversaryItemOwned = false;
}

// An activity that arrives while its tab is shown is seen there: its point stays down, as on a
// panel opened on that tab after it came.
TEST_F(HubTest, AnActivityThatComesWhileItsTabIsShownIsSeen) {
    // arrive runs once the panel stands on the tab; flag and id then say which seen mark to look
    // up.
    struct Case {
        const char* name;
        int tab;
        std::function<void()> arrive;
        const char* flag;
        const char* id;
    };
    const Case cases[] = {
        {"the jigsaw", 1, [] { tresk::testsupport::deliverEncoded(jigsaw({{1, 5}}, {}, now() + 60000)); },
         ActivityDataManager::kJigsawSeen, "31"},
        {"the lucky draw", 3, [] { tresk::testsupport::deliverEncoded(drawInfo()); }, ActivityDataManager::kSlotSeen, "5"},
        // A reward of the jigsaw shown comes due: the task update raises the point again.
        {"the jigsaw's reward", 1,
         [] {
             tresk::testsupport::deliverEncoded(jigsaw({{5, 5}}, {}, now() + 60000));
             activities().processSAnniversaryJigsanInfo(nullptr);
         },
         ActivityDataManager::kJigsawSeen, "31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnniversaryPanel* hub = open(c.tab);
        c.arrive();
        h.step();
        // In the third case the first has already stored this same flag for jigsaw 31. What that
        // case really tests are the two checks after it: the point raised by the task update must
        // be down again.
        EXPECT_TRUE(activities().getLocalAnniversaryPointData(c.flag, c.id));
        EXPECT_EQ(activities().getAnniversaryRedPoint(c.tab), 0);
        EXPECT_FALSE(shownAt(hub->tabButton(c.tab), "Point"));
    }
}

// The reference keeps the panel's memory alive after it has left the scene, so it can still be
// looked at. A pool and a running jigsaw are then delivered; a sum still at 0 and a lock still on
// show that the panel no longer listens.
TEST_F(HubTest, NoCallbackAfterLeavingTheScene) {
    AnniversaryPanel* hub = open(0);
    engine::RefPtr<engine::Node> keep(hub);
    tresk::testsupport::closeAsPress(hub);
    tresk::testsupport::deliverEncoded(pool({40}, 100));
    tresk::testsupport::deliverEncoded(jigsaw({{1, 5}}, {}, now() + 1000));
    EXPECT_EQ(hub->poolSum(), 0);
    EXPECT_TRUE(locked(hub, 1));
}

// Two ways out with one result, the panel gone from the scene. The second half opens a new panel
// because the first was closed by the button.
TEST_F(HubTest, CloseButtonAndBackKeyEndTheHub) {
    open(0);
    tap(scene->getChildByName(AnniversaryPanel::kClassName), "AnniversaryPanel/Root/_Title/Btn_Close");
    EXPECT_EQ(scene->getChildByName(AnniversaryPanel::kClassName), nullptr);
    open(2);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(AnniversaryPanel::kClassName), nullptr);
}

// --- the blessing page

TEST_F(HubTest, PoolPercentages) {
    // The percentage stops at 100: 250 of 100 is 100, not 250. A target of 0 would divide by zero,
    // so it is decided by the sum: nothing given reads 0, anything given reads 100.
    struct Case {
        int sum, target;
        double percent;
    };
    for (const Case c : {Case{30, 100, 30.0}, Case{250, 100, 100.0}, Case{0, 0, 0.0}, Case{5, 0, 100.0}})
        EXPECT_DOUBLE_EQ(AnniversaryPanel::poolPercent(c.sum, c.target), c.percent) << c.sum << "/" << c.target;

    // The text drops the fraction, so 9999 of 10000, which is 99.99, shows "99%" and a full pool
    // is not announced early. A cell is finished for each whole ten: 57.9 percent gives "57%" and
    // 5 cells. All rows run on one open panel, so the last checks the way down from 10 cells to 4.
    struct Shown {
        int sum, target;
        const char* text;
        int finishedCells;
    };
    // The finish mark is drawn after the player's own state, which must be held; a new pool below
    // its target takes it off again.
    auto state = mine(0);
    AnniversaryPanel::SetPlyBlessingData(&state);
    AnniversaryPanel* hub = open(0);
    for (const Shown c : {Shown{30, 100, "30%", 3}, Shown{9999, 10000, "99%", 9}, Shown{579, 1000, "57%", 5},
                          Shown{100, 100, "100%", 10}, Shown{40, 100, "40%", 4}}) {
        tresk::testsupport::deliverEncoded(pool({c.sum}, c.target));
        EXPECT_EQ(pray(hub, "Page_2/Tag_Main"), c.text);
        for (int n = 1; n <= 10; ++n) {
            const std::string cell = "Page_2/Info/ScrollView/PrayInfo/Cell_" + std::to_string(n);
            EXPECT_EQ(shownAt(hub->prayRoot(), cell + "/Tag_Finish"), n <= c.finishedCells) << c.text << " " << n;
            EXPECT_EQ(shownAt(hub->prayRoot(), cell + "/Tag"), n > c.finishedCells) << c.text << " " << n;
        }
        EXPECT_EQ(shownAt(hub->prayRoot(), "Page_2/Ani_Finish"), c.finishedCells == 10) << c.text;
    }
    // The bar is still its parent's child, and knows it.
    auto* bar = hub->prayRoot()->getChildByPath("Page_2/NewBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), hub->prayRoot()->getChildByPath("Page_2"));
}

// The own row of the blessing rank draws the player: a rename synced while the page is up shows.
TEST_F(HubTest, TheBlessingPagesOwnRowFollowsTheRoleSync) {
    auto state = mine(0);
    AnniversaryPanel::SetPlyBlessingData(&state);
    AnniversaryPanel* hub = open(0);
    pto::common::SSynRoleInfo role;
    role.set_isself(true);
    role.mutable_userinfo()->set_userid("10001");
    role.mutable_userinfo()->set_nickname("Renamed");
    tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo", [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
    // Checks that the role store took the new name, so a failure on the next line can only lie in
    // the page's redraw.
    ASSERT_EQ(RoleInfoManager::s_Instance.m_selfInfo.nickName, "Renamed");
    EXPECT_EQ(pray(hub, "Page_2/Ranklist/Name"), "Renamed");
}

TEST_F(HubTest, PoolAcrossAreasSumsTheirDonations) {
    AnniversaryPanel* hub = open(0);
    // 10 + 20 + 5 is 35, half of the target 70. Drawing a single area would give 14, 28 or 7
    // percent instead.
    tresk::testsupport::deliverEncoded(pool({10, 20, 5}, 70));
    EXPECT_EQ(hub->poolSum(), 35);
    EXPECT_EQ(hub->poolTarget(), 70);
    EXPECT_EQ(pray(hub, "Page_2/Tag_Main"), "50%");
}

// A panel opened after the pool's sync draws that pool at once, as the sync would have: the
// monkey met one showing an empty pool over a pool the store held (seed 2).
TEST_F(HubTest, APanelOpenedAfterThePoolsSyncShowsThatPool) {
    tresk::testsupport::deliverEncoded(pool({10, 20, 5}, 70));
    AnniversaryPanel* hub = open(0);
    EXPECT_EQ(hub->poolSum(), 35);
    EXPECT_EQ(hub->poolTarget(), 70);
    EXPECT_EQ(pray(hub, "Page_2/Tag_Main"), "50%");
}

// The areas' counts at the edges of an int: their sum is held to its range, and a pool below
// nothing shows empty.
TEST_F(HubTest, PoolCountsAtTheirEdges) {
    // The second row shows that the limit is applied to the finished sum and not after each area.
    // Twice INT_MAX plus INT_MIN is 2147483646, which fits and is kept; limiting after the second
    // area would end at -1. The other rows show that a sum or a target below zero draws 0%, and so
    // does 1 of INT_MAX.
    struct Case {
        std::vector<int> areas;
        int target, sum;
        const char* shown;
    };
    const Case cases[] = {
        {{INT_MAX, 1}, 70, INT_MAX, "100%"},
        {{INT_MAX, INT_MAX, INT_MIN}, 100, INT_MAX - 1, "100%"},
        {{INT_MIN, -1}, 70, INT_MIN, "0%"},
        {{-30}, 100, -30, "0%"},
        {{30}, -100, 30, "0%"},
        {{1}, INT_MAX, 1, "0%"},
    };
    AnniversaryPanel* hub = open(0);
    for (const Case& c : cases) {
        tresk::testsupport::deliverEncoded(pool(c.areas, c.target));
        EXPECT_EQ(hub->poolSum(), c.sum) << c.shown;
        EXPECT_EQ(pray(hub, "Page_2/Tag_Main"), c.shown) << c.sum;
    }
}

// Three thresholds, 10, 30 and 60, against 30 donated. The first two are reached, the exact hit on
// 30 included, and the bar stands at 50, which is 30 of the last threshold's 60. The particles
// mark a reward that can be claimed now, Finish a threshold reached, and Get one already claimed.
TEST_F(HubTest, MilestonesReachedClaimedAndClaimable) {
    milestone(501, 10);
    milestone(502, 30);
    milestone(503, 60);
    auto state = mine(30);
    AnniversaryPanel::SetPlyBlessingData(&state);
    AnniversaryPanel* hub = open(0);
    // The pool itself does not matter here; its arrival makes the open page draw again with the
    // milestones in place.
    tresk::testsupport::deliverEncoded(pool({1}, 100));
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(hub->prayRoot()->getChildByPath("Page_2/Quest/Bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 50.f);
    for (int k : {1, 2}) {
        EXPECT_TRUE(shownAt(hub->prayRoot(), "Page_2/Quest/Jd_" + std::to_string(k) + "/Finish")) << k;
        EXPECT_TRUE(shownAt(hub->prayRoot(), "Page_2/Quest/Particle_" + std::to_string(k))) << k;
    }
    EXPECT_FALSE(shownAt(hub->prayRoot(), "Page_2/Quest/Jd_3/Finish"));
    EXPECT_EQ(pray(hub, "Page_2/Quest/Jd_3/Tips"), "60");
    EXPECT_EQ(pray(hub, "Page_2/Ranklist/MyNum"), "30");

    // A claimed milestone keeps its mark even when no longer reached; its claim stays off.
    auto later = mine(5, {502});
    AnniversaryPanel::SetPlyBlessingData(&later);
    EXPECT_TRUE(shownAt(hub->prayRoot(), "Page_2/Quest/Get_2"));
    EXPECT_FALSE(hub->prayRoot()->getChildByPathAs<engine::ui::Widget>("Page_2/Quest/Reward_2")->isTouchEnabled());
    EXPECT_FALSE(shownAt(hub->prayRoot(), "Page_2/Quest/Particle_1"));

    sent.clear();
    tresk::testsupport::asPressOf(hub, [&] {
        // The button carries only its place in the row, so the hub has to find the record behind
        // it: Reward_1 must send the config id 501, not 1.
        hub->onClickGetDonateRewardButton(hub->prayRoot()->getChildByPath("Page_2/Quest/Reward_1"),
                                          TouchEventType::Ended);
    });
    const auto claims = sentOf<pto::logic::CGetBleDonateReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].rwconfid(), 501);
    // From here sends are refused. The same press must then tell the player through a tip, and the
    // earlier tip is dropped first so the text read belongs to this press.
    refuse();
    MessageTip::deinit();
    tresk::testsupport::asPressOf(hub, [&] {
        hub->onClickGetDonateRewardButton(hub->prayRoot()->getChildByPath("Page_2/Quest/Reward_1"),
                                          TouchEventType::Ended);
    });
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(HubTest, RankingShowsAtMostFiveRows) {
    // Two rows check a list shorter than the page's limit, eight rows one that is cut to five. The
    // row counts are written unsigned to compare with size() without a sign warning.
    for (const auto& [rows, shown] : {std::pair{2, 2u}, std::pair{8, 5u}}) {
        rankRows(rows);
        AnniversaryPanel* hub = open(0);
        tresk::testsupport::deliverEncoded(pool({1}, 100));
        auto* list = hub->prayRoot()->getChildByPathAs<engine::ui::ListView>("Page_2/Ranklist/List");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getItems().size(), shown) << rows;
        // The first place has a picture of its own in place of the number; by the fifth the number
        // is drawn. The row's value is 100 because rankRows gives row 0 the value 100 - 0.
        EXPECT_TRUE(shownAt(list->getItems()[0], "Rank/1"));
        EXPECT_FALSE(shownAt(list->getItems()[0], "Rank/Num"));
        EXPECT_EQ(textAt(list->getItems()[0], "Num"), "100");
        if (shown == 5) {
            EXPECT_TRUE(shownAt(list->getItems()[4], "Rank/Num"));
            EXPECT_EQ(textAt(list->getItems()[4], "Rank/Num"), "5");
        }
        EXPECT_EQ(pray(hub, "Page_2/Ranklist/Myrank"), "4");
    }
}

// The blessing page asks for the rank list as it opens: the answer, which comes after, is
// drawn (rows and the player's own rank). A logout's clear leaves no donation and no claim of
// the last account on the page.
TEST_F(HubTest, TheBlessingPageDrawsTheRankAnswerAndTheClearedRecord) {
    rankRows(8);
    tresk::testsupport::deliverEncoded(pool({1}, 100));
    AnniversaryPanel* hub = open(0);
    auto* list = hub->prayRoot()->getChildByPathAs<engine::ui::ListView>("Page_2/Ranklist/List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 5u);
    // The answer arrives while the page is up, and the list pointer taken before is read again, so
    // the rows are replaced inside the same list.
    rankRows(2);
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(pray(hub, "Page_2/Ranklist/Myrank"), "4");

    ActivityDataManager::Instance()->clear();
    EXPECT_EQ(pray(hub, "Page_2/Ranklist/MyNum"), "0");
    for (const char* particle : {"Page_2/Quest/Particle_1", "Page_2/Quest/Get_1"})
        EXPECT_FALSE(shownAt(hub->prayRoot(), particle)) << particle;
}

// With none of the item held, the press brings a tip and no dialog. With four held, the dialog
// opens on the blessing item, and its Yes sends the count chosen in the dialog, which is why the
// check compares with getCount() and not with 4.
TEST_F(HubTest, DonatingNeedsAnItemAndSendsTheChosenCount) {
    AnniversaryPanel* hub = open(0);
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickDonateButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "T10703");
    EXPECT_EQ(hub->getChildByName("UseItem"), nullptr);

    setBalance(kBlessingItem, 4);
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickDonateButton(nullptr, TouchEventType::Ended); });
    auto* dialog = dynamic_cast<CBagUseView*>(hub->getChildByName("UseItem"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getItemId(), kBlessingItem);
    {
        // Opened on the item and the count held, its Yes handed to the panel it sits in: a copy
        // made again from its record draws the same and donates as well.
        tresk::testsupport::expectCopyDrawsAsWindow(dialog, hub);
        // The reference owns the copy until addChild below gives it a parent. It is added under
        // its own name, so that a lookup of "UseItem" still finds the first dialog.
        const engine::RefPtr<engine::Node> made = tresk::testsupport::madeAgain(dialog, hub);
        auto* copy = dynamic_cast<CBagUseView*>(made.get());
        ASSERT_NE(copy, nullptr);
        tresk::testsupport::asOpeningOf("CBagUseView", [&] { hub->addChild(copy, 0, "UseItemCopy"); });
        sent.clear();
        tresk::testsupport::asPressOf(copy, [&] { copy->onClickOkButton(nullptr, TouchEventType::Ended); });
        EXPECT_EQ(sentOf<pto::logic::CBlessingDonate>().size(), 1u);
        tresk::testsupport::closeAsPress(copy);
    }
    // Takes the copy's donation out of the record, so that exactly one send is counted for the
    // first dialog.
    sent.clear();
    tresk::testsupport::asPressOf(dialog, [&] { dialog->onClickOkButton(nullptr, TouchEventType::Ended); });
    const auto donations = sentOf<pto::logic::CBlessingDonate>();
    ASSERT_EQ(donations.size(), 1u);
    EXPECT_EQ(donations[0].donatenums(), dialog->getCount());
    refuse();
    MessageTip::deinit();
    tresk::testsupport::asPressOf(dialog, [&] { dialog->onClickOkButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "T3004");
}

// Two states differ in their sync flag: without it the page only takes the new count, with it the
// skeleton plays. The 25 frames make about 0.83 s, past the skeleton's "hit" at 0.6 s, which
// starts the donate timeline. After 60 more frames, 2 s on, both have hidden themselves.
TEST_F(HubTest, ASyncedDonationPlaysTheSkeletonThenTheTimeline) {
    setBalance(kBlessingItem, 4);
    AnniversaryPanel* hub = open(0);
    auto quiet = mine(3);
    AnniversaryPanel::SetPlyBlessingData(&quiet);
    EXPECT_FALSE(shownAt(hub->prayRoot(), "Page_2/Ani_Qifu"));

    auto synced = mine(4, {}, true);
    AnniversaryPanel::SetPlyBlessingData(&synced);
    EXPECT_TRUE(shownAt(hub->prayRoot(), "Page_2/Ani_Qifu"));
    ASSERT_NE(hub->prayRoot()->getChildByPath("Page_2/Ani_Qifu/aniQifu"), nullptr);
    EXPECT_EQ(pray(hub, "Page_2/Ranklist/MyNum"), "4");
    for (int f = 0; f < 25; ++f) h.step(1.f / 30);  // past the "hit" at 0.6 s
    EXPECT_TRUE(shownAt(hub->prayRoot(), "Page_2/Ani_Donate"));
    // Donating is ignored while the animation plays.
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickDonateButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(hub->getChildByName("UseItem"), nullptr);
    for (int f = 0; f < 60; ++f) h.step(1.f / 30);
    EXPECT_FALSE(shownAt(hub->prayRoot(), "Page_2/Ani_Qifu"));
    EXPECT_FALSE(shownAt(hub->prayRoot(), "Page_2/Ani_Donate"));
}

// The activity store's clear() has to drop both pieces of account state, including the one set
// through the panel's static function. The local named open hides the fixture's open() inside this
// test.
TEST_F(HubTest, LogoutDropsTheAccountsAnniversaryState) {
    auto state = mine(3);
    AnniversaryPanel::SetPlyBlessingData(&state);
    pto::activity::SSyncAnniversarySystemOpen open;
    open.set_opensystem(true);
    AnniversaryPanel::SetAnniversarySystemOpen(&open);
    activities().clear();
    EXPECT_EQ(activities().plyBlessingData(), nullptr);
    EXPECT_EQ(AnniversaryPanel::GetAnniversarySystemOpen(), nullptr);
}

// --- the jigsaw page

TEST_F(HubTest, JigsawCurrentTaskCoversAndButtons) {
    // The page offers the first unclaimed task. Go shows while it is below its target, Get once it
    // has reached it, and after all nine are claimed the last stays up with its Finish mark.
    // claimAll is the button for the whole jigsaw's reward, gone once that is taken. The finished
    // count takes only tasks standing exactly at their target: 7/5 can be claimed but adds
    // nothing, so {5,5}, {7,5} counts 1.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> tasks;
        std::vector<bool> claimed;
        bool jigsawTaken;
        std::string cellText;
        int finished;
        bool go, get, finish, claimAll;
    };
    const std::vector<std::pair<int, int>> nineDone(9, {5, 5});
    const std::vector<Case> cases = {
        {"fourth at 2/5", {{5, 5}, {5, 5}, {5, 5}, {2, 5}, {0, 5}}, {true, true, true}, false, "2/5", 3, true, false,
         false, false},
        {"finished unclaimed", {{5, 5}, {5, 5}, {0, 5}}, {true, false}, false, "5/5", 2, false, true, false, false},
        {"all nine claimed", nineDone, std::vector<bool>(9, true), false, "5/5", 9, false, false, true, true},
        {"all nine, reward taken", nineDone, std::vector<bool>(9, true), true, "5/5", 9, false, false, true, false},
        {"above target unclaimed", {{5, 5}, {7, 5}}, {true, false}, false, "7/5", 1, false, true, false, false},
        {"above target claimed", {{7, 5}, {1, 5}}, {true, false}, false, "1/5", 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        auto m = jigsaw(c.tasks, c.claimed, now() + 60000);
        // The builder leaves the jigsaw's own reward unclaimed, so the case sets it before
        // delivery.
        m.set_istaskereward(c.jigsawTaken);
        tresk::testsupport::deliverEncoded(m);
        AnniversaryPanel* hub = open(1);
        engine::Node* root = hub->jigsawRoot();
        EXPECT_EQ(hub->jigsawFinished(), c.finished) << c.name;
        EXPECT_EQ(textAt(root, "Page_3/Cell_1/Num_Finish"), c.cellText) << c.name;
        EXPECT_EQ(shownAt(root, "Page_3/Cell_1/Btn_Go"), c.go) << c.name;
        EXPECT_EQ(shownAt(root, "Page_3/Cell_1/Btn_Get"), c.get) << c.name;
        EXPECT_EQ(shownAt(root, "Page_3/Cell_1/Finish"), c.finish) << c.name;
        EXPECT_EQ(shownAt(root, "Page_3/Btn_Finish"), c.claimAll) << c.name;
        // Cover n hides its piece until n tasks are finished: with 3 finished, covers 1 to 3 are
        // off and 4 to 9 stay.
        for (int n = 1; n <= 9; ++n)
            EXPECT_EQ(shownAt(root, "Page_3/Hide_" + std::to_string(n)), c.finished < n) << c.name << " " << n;
        EXPECT_FALSE(locked(hub, 1)) << c.name;
    }
}

// Five prizes meet three item slots. The draw has to fill the three and get past the two extra
// ones, which have no node to go to.
TEST_F(HubTest, JigsawShowsAtMostThreePrizes) {
    auto m = jigsaw({{1, 5}}, {}, now() + 60000);
    for (int i = 0; i < 5; ++i) {
        auto* p = m.mutable_taskinfos(0)->mutable_taskconfig()->add_prizeitem();
        p->set_itemid(static_cast<uint32_t>(boardPrize(i + 1)));
        p->set_itemnum(1);
    }
    tresk::testsupport::deliverEncoded(m);
    AnniversaryPanel* hub = open(1);
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(shownAt(hub->jigsawRoot(), "Page_3/Cell_1/Item_" + std::to_string(k)));
}

// A record with no task left to offer (every task claimed, fewer than nine) takes the task the
// page showed with it: the cell goes and the covers count what this record finished.
TEST_F(HubTest, JigsawWithNoTaskLeftShowsNoTaskCell) {
    auto first = jigsaw({{5, 5}, {2, 5}}, {true, false}, now() + 60000);
    // The prize goes on the second task, since the first is claimed and the page offers the
    // second. Item_1 is thus known to be drawn before the next record removes the cell.
    auto* prize = first.mutable_taskinfos(1)->mutable_taskconfig()->add_prizeitem();
    prize->set_itemid(static_cast<uint32_t>(boardPrize(1)));
    prize->set_itemnum(1);
    tresk::testsupport::deliverEncoded(first);
    AnniversaryPanel* hub = open(1);
    engine::Node* root = hub->jigsawRoot();
    ASSERT_TRUE(hub->hasCurrentTask());
    ASSERT_TRUE(shownAt(root, "Page_3/Cell_1"));
    ASSERT_TRUE(shownAt(root, "Page_3/Cell_1/Item_1"));
    ASSERT_TRUE(shownAt(root, "Page_3/Hide_2"));
    // All three tasks are claimed, so none is left to offer, yet nine are needed for the jigsaw's
    // reward. That is the gap between the two usual states: neither a task cell nor the finish
    // button.
    tresk::testsupport::deliverEncoded(jigsaw({{5, 5}, {5, 5}, {5, 5}}, {true, true, true}, now() + 60000));
    EXPECT_FALSE(hub->hasCurrentTask());
    EXPECT_FALSE(shownAt(root, "Page_3/Cell_1"));
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(shownAt(root, "Page_3/Hide_" + std::to_string(n)), n > 3) << n;
    EXPECT_FALSE(shownAt(root, "Page_3/Btn_Finish"));
}

TEST_F(HubTest, JigsawPrizeCountsPastAnIntShowWhole) {
    // Counts are unsigned 32-bit. The first is one past INT_MAX and the last the largest there is;
    // drawn through a signed int they would read -2147483648, -1294967296 and -1.
    const std::pair<uint32_t, const char*> counts[] = {{2147483648u, "2147483648"}, {3000000000u, "3000000000"}, {4294967295u, "4294967295"}};
    auto m = jigsaw({{1, 5}}, {}, now() + 60000);
    for (int i = 0; i < 3; ++i) {
        auto* p = m.mutable_taskinfos(0)->mutable_taskconfig()->add_prizeitem();
        p->set_itemid(static_cast<uint32_t>(boardPrize(i + 1)));
        p->set_itemnum(counts[i].first);
    }
    tresk::testsupport::deliverEncoded(m);
    AnniversaryPanel* hub = open(1);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(counts[k - 1].first);
        engine::Node* num = nodes::child(hub->jigsawRoot(), "Page_3/Cell_1/Item_" + std::to_string(k) + "/ItemCell/Num");
        ASSERT_NE(num, nullptr);
        EXPECT_TRUE(nodes::shown(num));
        EXPECT_EQ(nodes::getText(num), counts[k - 1].second);
    }
}

TEST_F(HubTest, JigsawClaimsAndJumpsUseACopyOfTheTask) {
    tresk::testsupport::deliverEncoded(jigsaw({{5, 5}, {2, 5}}, {true, false}, now() + 60000));
    AnniversaryPanel* hub = open(1);
    ASSERT_TRUE(hub->hasCurrentTask());
    // Off the scene the hub hears nothing: the store replaces (and frees) its record meanwhile,
    // and the page's task, its own copy, still names the second task.
    engine::RefPtr<engine::Node> keep(hub);
    tresk::testsupport::closeAsPress(hub);
    auto other = jigsaw({{1, 9}}, {}, now() + 60000);
    other.mutable_taskinfos(0)->mutable_taskconfig()->set_id(900);
    other.mutable_taskinfos(0)->mutable_taskconfig()->set_subcontent("0");
    tresk::testsupport::deliverEncoded(other);
    sent.clear();
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickGetButton(nullptr, TouchEventType::Ended); });
    auto claims = sentOf<pto::activity::CDynamicTaskGetReward>();
    ASSERT_EQ(claims.size(), 1u);
    // Task 101 is the second of the first record. The store already holds the other record, with
    // task 900, so a page reading the store at the press would claim 900 or reach into the
    // replaced record.
    EXPECT_EQ(claims[0].taskid(), 101u);
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickGoButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(jumpRecorder.jumps, std::vector<int>{2301});
    // The next redraw takes the new record's task; its jump text reads 0 and goes nowhere.
    hub->refreshCellJigsaw();
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickGetButton(nullptr, TouchEventType::Ended); });
    claims = sentOf<pto::activity::CDynamicTaskGetReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].taskid(), 900u);
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickGoButton(nullptr, TouchEventType::Ended); });
    // Still the one jump from before: the new task's text is "0", and the recorder must not have
    // been called again.
    EXPECT_EQ(jumpRecorder.jumps.size(), 1u);
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickGetRewardButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sentOf<pto::activity::CActivityJigsawGetReward>().size(), 1u);
    refuse();
    MessageTip::deinit();
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickGetButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "T3004");
}

// --- the fight report

class ReportTest : public HubTest {
protected:
    // Gives the role one past season and a present rank, battle figures and an anniversary
    // opening, all before a panel exists, because the report works its figures out at its first
    // view.
    ReportTest() {
        for (int level = 1; level <= 6; ++level) {
            // Every fight level from 1 to 6 is worth 3 stars. The report's total rests on this:
            // each level below the one reached adds its full 3.
            auto* r = new config::fight::FightLevelConfig();
            r->Id = level * 10000 + 290;
            r->StarCount = 3;
            zeph::xconf::TableConfigs::registerConf(config::fight::FightLevelConfig::runtime_typeid(), r);
        }
        // The role has no favourite hero, so the report falls back on the default skin and takes
        // its name and icon from this record.
        auto* skin = new config::hero::HeroSkinConfig();
        skin->Id = AnniversaryPanel::kDefaultSkin;
        skin->Name = "Default";
        skin->Icon = "skin_default.png";
        zeph::xconf::TableConfigs::registerConf(config::hero::HeroSkinConfig::runtime_typeid(), skin);
        RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
        self.historyLevels = {HistoryLevelInfo{1, 3, 2}};
        self.fightLevel = 5;
        self.fightStar = 1;
        // The creation time is in seconds and the opening below in milliseconds, and they are
        // compared in one unit. 1600000000 s lies before 1650000000000 ms, so the account is early
        // enough for a report; the 1700000000 used further down lies after it.
        self.createTime = 1600000000;
        RoleInfoInBattle stats;
        stats.playTimes = 9;
        stats.killNum = 40;
        stats.firstRankTimes = 7;
        self.battleStats[2] = stats;
        pto::activity::SSyncAnniversarySystemOpen open;
        open.set_opensystem(true);
        open.set_openstarttime(1650000000000ULL);
        open.set_openendtime(1800000000000ULL);
        AnniversaryPanel::SetAnniversarySystemOpen(&open);
    }
    static std::string report(AnniversaryPanel* hub, const std::string& path) { return textAt(hub->reportRoot(), path); }
    // Calls the button's own listener, so the press gets through even after the guide has hidden
    // its Nextstep part. A failed ASSERT in here leaves only this helper; the test itself runs on.
    static void pressGuideNext(AnniversaryPanel* hub) {
        auto* next = dynamic_cast<engine::ui::Widget*>(hub->guide()->getChildByPath("Root/Nextstep/Click"));
        ASSERT_NE(next, nullptr);
        tresk::testsupport::asPressOf(next, [&] { next->getTouchEventListener()(next, TouchEventType::Ended); });
    }
    // Report figures are kept per account under the word plus the user id. -1 stands for a key
    // that was not stored, as none of the expected figures is negative.
    static int stored(const std::string& word) {
        return engine::UserDefault::getInstance().getIntegerForKey(word + "10001", -1);
    }
};

TEST_F(ReportTest, FirstViewComputesStoresAndShowsTheGuide) {
    AnniversaryPanel* hub = open(AnniversaryPanel::kReportTab);
    EXPECT_EQ(report(hub, "Root/Page_2/Num_Season"), "1");
    // The past season reached level 3 with 2 stars: two full levels at 3 make 6, plus 2 is 8. The
    // present level 5 with 1 star adds 4 x 3 + 1 = 13. Together 21.
    EXPECT_EQ(report(hub, "Root/Page_2/Num_Star"), "21");
    EXPECT_EQ(report(hub, "Root/Page_3/Num_Battle"), "9");
    EXPECT_EQ(report(hub, "Root/Page_3/Num_Kill"), "40");
    // 7 first places in 9 battles are 77.7 percent, shown and stored without the fraction.
    EXPECT_EQ(report(hub, "Root/Page_3/Num_Rate"), "77%");
    // No favourite of its own: the overall rate times 1 + 0.1 x the injected 0.5, 80.85, shown
    // as it is kept, by its whole part.
    EXPECT_EQ(report(hub, "Root/Page_5/Num_Winrate_B"), "80.00%");
    EXPECT_EQ(report(hub, "Root/Page_5/Name_Hero_B"), "Default");
    auto& ud = engine::UserDefault::getInstance();
    // This flag marks the account's report as read. Later views go by it to show the stored
    // figures and to leave the guide out, so it has to be stored together with the figures checked
    // below.
    EXPECT_TRUE(ud.getBoolForKey("UDIsReadReport10001"));
    struct Key {
        const char* word;
        int value;
    };
    for (const Key k : {Key{"UDGameNum", 1}, Key{"UDStarNum", 21}, Key{"UDFightLevel", 5}, Key{"UDFightStar", 1},
                        Key{"UDBattleNum", 9}, Key{"UDKillNum", 40}, Key{"UDWinRateMax", 77}, Key{"UDWinRateB", 80}})
        EXPECT_EQ(stored(k.word), k.value) << k.word;
    EXPECT_EQ(ud.getStringForKey("UDHeroIcon10001"), "skin_default.png");
    EXPECT_EQ(ud.getStringForKey("UDNameB10001"), "Default");
    EXPECT_EQ(hub->reportKey("UDPowerMax"), "UDPowerMax10001");
    ASSERT_TRUE(shownAt(hub, "Anniversary_Guide"));
    EXPECT_TRUE(shownAt(hub->guide(), "Root/Nextstep"));
    EXPECT_FALSE(shownAt(hub->guide(), "Root/Share"));
    EXPECT_TRUE(hub->tabButton(AnniversaryPanel::kReportTab)->isVisible());

    // The guide leads through the pages to the share step.
    for (int page = 1; page <= 4; ++page) {
        pressGuideNext(hub);
        EXPECT_EQ(hub->selectedReportPage(), page);
        EXPECT_TRUE(shownAt(hub->reportRoot(), "Root/Page_" + std::to_string(page + 1)));
    }
    EXPECT_FALSE(shownAt(hub->guide(), "Root/Nextstep"));
    EXPECT_TRUE(shownAt(hub->guide(), "Root/Share"));
    // Past the share step the next press does nothing.
    pressGuideNext(hub);
    // The store counts the guide's steps from 1, so the last page, index 4, is step 5. Zero is
    // left to mean that no guide is running.
    EXPECT_EQ(activities().reportGuidePage(), 5);
}

// The guide's step is the activity store's: a panel opened while it runs shows the same step
// over the same page, a report tab turned on either moves it on both, and the share, a logout
// or a panel that goes ends it for every panel.
TEST_F(ReportTest, EveryPanelUpShowsTheGuidesStep) {
    AnniversaryPanel* first = open(AnniversaryPanel::kReportTab);
    pressGuideNext(first);
    // The second panel needs a name of its own, because open() would close the first. It joins a
    // guide already one step along and so has to start on page 1, not page 0.
    AnniversaryPanel* second = openAnother("Second", AnniversaryPanel::kReportTab);
    ASSERT_NE(second, nullptr);
    for (AnniversaryPanel* hub : {first, second}) {
        EXPECT_TRUE(shownAt(hub, "Anniversary_Guide"));
        EXPECT_EQ(hub->selectedReportPage(), 1);
    }
    // Tab_5 is page index 4, the guide's share step. The press is made on the second panel only,
    // and the first has to follow through the store.
    tresk::testsupport::asPressOf(second, [&] {
        second->onClickReportTabsButton(second->reportRoot()->getChildByPath("Root/TabBar/Tab_5"),
                                        TouchEventType::Ended);
    });
    for (AnniversaryPanel* hub : {first, second}) {
        EXPECT_EQ(hub->selectedReportPage(), 4);
        EXPECT_TRUE(shownAt(hub->guide(), "Root/Share"));
    }
    // A page turned on the share step turns the guide back with it.
    tresk::testsupport::asPressOf(first, [&] {
        first->onClickReportTabsButton(first->reportRoot()->getChildByPath("Root/TabBar/Tab_2"),
                                       TouchEventType::Ended);
    });
    EXPECT_EQ(second->selectedReportPage(), 1);
    EXPECT_TRUE(shownAt(second->guide(), "Root/Nextstep"));

    // Each case ends the guide in a different way and is given the panel named "Other". The checks
    // then look at the first panel, which had no part in it.
    struct Case {
        const char* name;
        std::function<void(AnniversaryPanel*)> end;
    };
    for (const Case& c :
         {Case{"share",
               [](AnniversaryPanel* hub) {
                   tresk::testsupport::asPressOf(hub, [&] { hub->onClickReportShareButton(nullptr, TouchEventType::Ended); });
               }},
          Case{"logout", [](AnniversaryPanel*) { tresk::testsupport::asSessionClear([] { activities().clear(); }); }},
          Case{"a panel that goes", [](AnniversaryPanel* hub) { tresk::testsupport::closeAsPress(hub); }}}) {
        // The case before ended the guide, so it is started again at step 2 for the first panel
        // and the new one to show.
        activities().moveReportGuide(2);
        // Held by a reference because one case closes this very panel, and it is still used after
        // that.
        engine::RefPtr<AnniversaryPanel> other(openAnother("Other", AnniversaryPanel::kReportTab));
        ASSERT_NE(other.get(), nullptr);
        ASSERT_TRUE(shownAt(other.get(), "Anniversary_Guide")) << c.name;
        c.end(other.get());
        EXPECT_EQ(activities().reportGuidePage(), 0) << c.name;
        EXPECT_FALSE(shownAt(first, "Anniversary_Guide")) << c.name;
        tresk::testsupport::closeAsPress(other.get());
    }
    // The report was read at the first view: a panel opened now begins no guide.
    AnniversaryPanel* later = open(AnniversaryPanel::kReportTab);
    EXPECT_FALSE(shownAt(later, "Anniversary_Guide"));
}

// Star counts at the ends of their range (a hostile role sync) add up without overflowing:
// the total is shown and stored at the largest count.
TEST_F(ReportTest, StarCountsAtTheirLimitsSaturateTheTotal) {
    RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    // The first season alone passes the limit: 6 stars for its two full levels plus 2147483647.
    // The second season and the unsigned present star count push on from there, so the total has
    // to be limited as it grows, not wrapped.
    self.historyLevels = {HistoryLevelInfo{1, 3, INT32_MAX}, HistoryLevelInfo{2, 6, INT32_MAX}};
    self.fightLevel = 6;
    self.fightStar = UINT32_MAX;
    AnniversaryPanel* hub = open(AnniversaryPanel::kReportTab);
    EXPECT_EQ(report(hub, "Root/Page_2/Num_Star"), "2147483647");
    EXPECT_EQ(stored("UDStarNum"), INT32_MAX);
}

TEST_F(ReportTest, ALaterViewShowsTheStoredFigures) {
    // This first view works the figures out and stores them. Everything the report is made from is
    // then changed, so a second view that worked them out again would show no season, 13 stars,
    // 100 battles and 3%.
    open(AnniversaryPanel::kReportTab);
    RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.historyLevels.clear();
    self.battleStats[2].playTimes = 100;
    self.battleStats[2].firstRankTimes = 3;
    AnniversaryPanel::setRandomSource([] { return 0.9; });
    AnniversaryPanel* hub = open(AnniversaryPanel::kReportTab);
    EXPECT_EQ(report(hub, "Root/Page_2/Num_Season"), "1");
    EXPECT_EQ(report(hub, "Root/Page_2/Num_Star"), "21");
    EXPECT_EQ(report(hub, "Root/Page_3/Num_Battle"), "9");
    EXPECT_EQ(report(hub, "Root/Page_3/Num_Rate"), "77%");
    // Fixed at the first view, not drawn again.
    EXPECT_EQ(report(hub, "Root/Page_5/Num_Winrate_B"), "80.00%");
    EXPECT_FALSE(shownAt(hub, "Anniversary_Guide"));
}

// The role's id that comes after the panel opened names the account whose report it is: the
// open report shows and keeps that account's figures, as a panel opened now does.
TEST_F(ReportTest, TheRolesIdComingAfterTheOpeningNamesTheReportsAccount) {
    RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    // Cleared before the opening, so the report first draws the role's figures with no account id
    // behind them. The sync then brings both the id and a second season, and the count must go
    // from 1 to 2 under the new account's key.
    self.userId.clear();
    AnniversaryPanel* hub = open(AnniversaryPanel::kReportTab);
    ASSERT_EQ(report(hub, "Root/Page_2/Num_Season"), "1");
    pto::common::SSynRoleInfo role;
    role.set_isself(true);
    role.mutable_userinfo()->set_userid("10002");
    auto* c = role.mutable_competiotioninfo();
    c->set_level(1);
    c->set_levelexp(0);
    for (uint32_t season : {1u, 2u}) {
        // The local h hides the fixture's harness of the same name within this loop.
        auto* h = c->add_historylevelinfos();
        h->set_seasonid(season);
        h->set_level(3);
        h->set_star(2);
    }
    tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo", [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
    ASSERT_EQ(self.userId, "10002");
    ASSERT_EQ(self.historyLevels.size(), 2u);
    // The key is built from the role's present id, so the open panel already reads and writes
    // under the new account.
    EXPECT_EQ(hub->reportKey("UDGameNum"), "UDGameNum10002");
    EXPECT_EQ(report(hub, "Root/Page_2/Num_Season"), "2");
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("UDGameNum10002", -1), 2);
    tresk::testsupport::expectCopyDrawsAsWindow(hub, scene);
}

// Seven first places with no battles played would divide by zero; the rate has to come out as 0,
// on the page and in the stored figure.
TEST_F(ReportTest, NoBattlesReadZeroPercent) {
    RoleInfoManager::s_Instance.m_selfInfo.battleStats[2].playTimes = 0;
    AnniversaryPanel* hub = open(AnniversaryPanel::kReportTab);
    EXPECT_EQ(report(hub, "Root/Page_3/Num_Rate"), "0%");
    EXPECT_EQ(stored("UDWinRateMax"), 0);
}

TEST_F(ReportTest, TheReportTabNeedsAnEarlyAccountAndTheServersAsk) {
    // The first case meets all three conditions, and each of the others breaks just one, so a
    // failure names the condition that was not looked at.
    struct Case {
        const char* name;
        uint32_t created;
        bool running, asked, visible;
    };
    for (const Case c : {Case{"early", 1600000000u, true, true, true}, Case{"created after", 1700000000u, true, true, false},
                         Case{"not running", 1600000000u, false, true, false},
                         Case{"not asked", 1600000000u, true, false, false}}) {
        RoleInfoManager::s_Instance.m_selfInfo.createTime = c.created;
        hubLobby.running = c.running;
        hubLobby.asked = c.asked;
        AnniversaryPanel* hub = open(0);
        EXPECT_EQ(hub->tabButton(AnniversaryPanel::kReportTab)->isVisible(), c.visible) << c.name;
    }
}

// A role sync that moves the account's creation past the opening takes the report tab away, as
// a panel opened then has none; one that moves it back brings the tab again.
TEST_F(ReportTest, TheReportTabFollowsTheRoleAtEachDraw) {
    RoleInfoManager::s_Instance.m_selfInfo.createTime = 1600000000u;
    AnniversaryPanel* hub = open(0);
    ASSERT_TRUE(hub->tabButton(AnniversaryPanel::kReportTab)->isVisible());
    for (const auto& [created, visible] : {std::pair{1700000000u, false}, std::pair{1600000000u, true}}) {
        RoleInfoManager::s_Instance.m_selfInfo.createTime = created;
        // Writing the field tells nobody. The event stands for the sync's notice and makes the
        // open panel judge the tab again.
        data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
        EXPECT_EQ(hub->tabButton(AnniversaryPanel::kReportTab)->isVisible(), visible) << created;
    }
}

// Adds the way a shared picture takes: the platform's SDK manager, the share manager's waiting
// state and the host bridge, whose recorded calls show what was shared.
class ShareRoadTest : public ReportTest {
protected:
    ShareRoadTest() {
        sdk_ = std::make_unique<SDKManager_Android>();
        SDKManager::setCurrent(sdk_.get());
        // The waiting mark belongs to a singleton, and a share left without an answer keeps it
        // set. It is lowered at both ends so that no test starts as if a share were under way.
        ShareMgr::getInstance()->setAwaitingResult(false);
        engine::HostBridge::getInstance().clearCalls();
    }
    ~ShareRoadTest() override {
        // SDKManager holds only the plain pointer, while sdk_ owns the object. The pointer is
        // taken back here, before the member is destroyed.
        SDKManager::setCurrent(nullptr);
        ShareMgr::getInstance()->setAwaitingResult(false);
    }
    // The channel of each picture shared through the host.
    static std::vector<int> sharedChannels() {
        // Picks out the sharePhoto calls and takes the second argument as the channel. The size
        // and type are checked first because std::get throws on a variant that holds another type.
        std::vector<int> out;
        for (const auto& c : engine::HostBridge::getInstance().getCalls())
            if (c.name == "sharePhoto" && c.args.size() >= 2 && std::holds_alternative<int>(c.args[1]))
                out.push_back(std::get<int>(c.args[1]));
        return out;
    }
    // Fires the event every window hears when a screenshot is finished, as one taken elsewhere
    // would. The report has to tell by its own waiting whether the answer is meant for it.
    static void screenshotDone(bool ok, int channel) {
        ScreenshotFinishArgs a;
        a.success = ok;
        a.path = "/tmp/shot.jpg";
        a.channel = channel;
        events()->ScreenshotFinish.FireEvent(engine::doors::key(), a, true);
    }
    static void shareDone(bool ok) {
        ShareFinishArgs a;
        a.success = ok;
        events()->ShareFinish.FireEvent(engine::doors::key(), a, true);
    }

private:
    std::unique_ptr<SDKManager_Android> sdk_;
};

TEST_F(ShareRoadTest, ShareTakesTheScreenshotOneFrameLaterAndStoresASuccess) {
    AnniversaryPanel* hub = open(AnniversaryPanel::kReportTab);
    tresk::testsupport::asPressOf(hub,
                                  [&] { hub->onClickReportShareButton(nullptr, TouchEventType::Ended); });
    // This is the look made for the picture: hero and screenshot parts on, share button, tab bar
    // and guide off. It has to be drawn once before the capture, which is why the capture is
    // scheduled and not made within the press.
    EXPECT_TRUE(shownAt(hub->reportRoot(), "Root/Page_5/Hero_B"));
    EXPECT_TRUE(shownAt(hub->reportRoot(), "Root/Screenshot"));
    EXPECT_FALSE(shownAt(hub->reportRoot(), "Root/Page_5/Btn_Share_A"));
    EXPECT_FALSE(hub->root()->getChildByPath("Root/TabBar")->isVisible());
    EXPECT_FALSE(shownAt(hub, "Anniversary_Guide"));
    EXPECT_TRUE(hub->isScheduled(AnniversaryPanel::kShareDelayKey));
    h.step();
    EXPECT_FALSE(hub->isScheduled(AnniversaryPanel::kShareDelayKey));
    // The screenshot's own answer restored the look and shared the picture on channel 0.
    EXPECT_TRUE(hub->root()->getChildByPath("Root/TabBar")->isVisible());
    EXPECT_FALSE(shownAt(hub->reportRoot(), "Root/Screenshot"));
    EXPECT_EQ(sharedChannels(), std::vector<int>{0});

    // A screenshot another window took is not the report's: nothing is shared.
    engine::HostBridge::getInstance().clearCalls();
    screenshotDone(true, 2);
    EXPECT_TRUE(sharedChannels().empty());
    // The channel the report's screenshot names, and a failed one, as its answer handles them.
    struct Case {
        bool ok;
        int channel;
        std::vector<int> shared;
    };
    // Channel 2 is passed on as it is, while 5 and -1 fall back to channel 0. A failed screenshot
    // shares nothing, whatever channel it names. The callback is called directly, since the report
    // no longer waits for the event.
    for (const Case& c : {Case{true, 2, {2}}, Case{true, 5, {0}}, Case{true, -1, {0}}, Case{false, 1, {}}}) {
        engine::HostBridge::getInstance().clearCalls();
        ScreenshotFinishArgs shot;
        shot.success = c.ok;
        shot.path = "/tmp/shot.jpg";
        shot.channel = c.channel;
        hub->screenshotCallback(shot);
        EXPECT_EQ(sharedChannels(), c.shared) << c.channel;
    }

    // The failed answer uses up the waiting begun by the press. The share button is back for
    // another try, and the success that follows finds nobody waiting and must not be stored.
    shareDone(false);  // the report's own share failed
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("UDIsShareReport10001"));
    EXPECT_TRUE(shownAt(hub->reportRoot(), "Root/Page_5/Btn_Share_A"));
    shareDone(true);  // a share nobody in the report waits for
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("UDIsShareReport10001"));
    tresk::testsupport::asPressOf(hub,
                                  [&] { hub->onClickReportShareButton(nullptr, TouchEventType::Ended); });
    h.step();
    // Now a share of the report's own is under way, so the success is stored for the account, and
    // the page keeps its shared look without the button.
    shareDone(true);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("UDIsShareReport10001"));
    EXPECT_TRUE(shownAt(hub->reportRoot(), "Root/Page_5/Hero_B"));
    EXPECT_FALSE(shownAt(hub->reportRoot(), "Root/Page_5/Btn_Share_A"));
}

// The share hides the lobby's notice bar until its screenshot; the back key before that frame
// takes the panel and the screenshot away, and the bar must come back with them.
TEST_F(ShareRoadTest, ThePanelClosedBeforeItsScreenshotGivesTheLobbyItsNoticeBarBack) {
    // The lobby's notice bar (a stand-in), opened as the lobby opens it.
    engine::Node* notice = tresk::testsupport::holderOnScene(scene, "NoticeLayer", 0, NoticeLayer::kRootName);
    ASSERT_NE(notice, nullptr);
    AnniversaryPanel* hub = open(AnniversaryPanel::kReportTab);
    tresk::testsupport::asPressOf(hub,
                                  [&] { hub->onClickReportShareButton(nullptr, TouchEventType::Ended); });
    ASSERT_FALSE(notice->isVisible());
    // No frame has run since the press, so the delayed screenshot is still pending. Its answer is
    // what would normally bring the bar back, so the closing panel has to do that itself.
    h.key(engine::KeyCode::Back);
    ASSERT_EQ(scene->getChildByName(AnniversaryPanel::kClassName), nullptr);
    h.step();
    EXPECT_TRUE(notice->isVisible());
    tresk::testsupport::closeAsPress(notice);
}


// One visit as a player makes it: the hub walked through every tab, a donation, a jigsaw claim,
// the report shared, and the web page closed through its own scheme.
TEST_F(ShareRoadTest, AScriptedVisitOfTheHubAndItsWebPage) {
    // One task, complete and unclaimed, so the jigsaw page has something to claim later in the
    // visit.
    tresk::testsupport::deliverEncoded(jigsaw({{5, 5}}, {false}, now() + 60000));
    setBalance(kBlessingItem, 3);
    AnniversaryPanel* hub = open(0);
    for (int tab = 1; tab < AnniversaryPanel::kTabs; ++tab) {
        select(hub, tab);
        // The change to a new tab may take some frames, so the visit waits for the page. The limit
        // of 60 turns a page that does not come into a failed check and not an endless loop.
        for (int f = 0; f < 60 && visiblePage(hub) != tab; ++f) h.step();
        EXPECT_EQ(visiblePage(hub), tab) << tab;
    }

    select(hub, 0);
    sent.clear();
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickDonateButton(nullptr, TouchEventType::Ended); });
    auto* dialog = dynamic_cast<CBagUseView*>(hub->getChildByName("UseItem"));
    ASSERT_NE(dialog, nullptr);
    tresk::testsupport::asPressOf(dialog, [&] { dialog->onClickOkButton(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sentOf<pto::logic::CBlessingDonate>().size(), 1u);

    select(hub, 1);
    for (int f = 0; f < 60 && visiblePage(hub) != 1; ++f) h.step();
    ASSERT_TRUE(hub->hasCurrentTask());
    tresk::testsupport::asPressOf(hub, [&] { hub->onClickGetButton(nullptr, TouchEventType::Ended); });
    const auto claims = sentOf<pto::activity::CDynamicTaskGetReward>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].taskid(), 100u);

    select(hub, AnniversaryPanel::kReportTab);
    for (int f = 0; f < 60 && visiblePage(hub) != AnniversaryPanel::kReportTab; ++f) h.step();
    // Empties the host's record, so the one picture expected next can only be the report's.
    engine::HostBridge::getInstance().clearCalls();
    tresk::testsupport::asPressOf(hub,
                                  [&] { hub->onClickReportShareButton(nullptr, TouchEventType::Ended); });
    h.step();
    EXPECT_EQ(sharedChannels(), std::vector<int>{0});
    shareDone(true);
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("UDIsShareReport10001"));

    // The signing text and the player id are set before the web page is built on its address. Both
    // outlive the test, being static or on the shared role, so they are emptied again once the
    // page has closed.
    ActivityPanel::setSigningText("fixture-signing-key-1");
    RoleInfoManager::s_Instance.m_selfInfo.playerId = "P42";
    AnniversaryWebShare* page = openWebShare("https://event.example/page");
    ASSERT_NE(page, nullptr);
    // The page's own scheme is a command to the window, not a place to go: this navigation has to
    // take the web page off the scene while the hub stays for the last step.
    page->webView()->simulateNavigation("sollofennixwebshare://onclose");
    EXPECT_EQ(scene->getChildByName(AnniversaryWebShare::kClassName), nullptr);
    ActivityPanel::setSigningText("");
    RoleInfoManager::s_Instance.m_selfInfo.playerId.clear();

    tresk::testsupport::asPressOf(hub, [&] { hub->onClickCloseButton(nullptr, TouchEventType::Ended); });
    h.step();
    EXPECT_EQ(scene->getChildByName(AnniversaryPanel::kClassName), nullptr);
}

}  // namespace
}  // namespace annivtest
