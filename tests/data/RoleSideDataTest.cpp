/*
 * Checks what the role store does with the messages around the role itself: operation results,
 * jewel and reward boxes, seasons, daily and share data, match areas, head icons, season
 * statistics and the current map. A test builds a message, hands it to deliver, and then reads the
 * store's fields, the events recorded since the last take, and what the lobby, the views and the
 * fake neighbours were asked to do. Messages of one test reach the same store one after another,
 * so a later expectation often rests on what the earlier messages left there. The map test at the
 * end uses the shared RoleInfoManager instance in place of the fixture's store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <functional>

#include "mapeditor/mapeditor.pb.h"
#include "tests/data/RoleFixture.h"

namespace {

using storetest::Events;
using storetest::FakeClock;

class RoleSide : public storetest::RoleTest {
protected:
    // One openings figure fills both the opened and the collected count. The data source is left
    // absent for 0; the tests pass 2 where they expect the progress and the gained keys to be
    // worked out against the sync before.
    static pto::common::SSyncJewelBoxData boxSync(int kind, int keys, int openings, int src = 0) {
        pto::common::SSyncJewelBoxData m;
        auto* d = m.mutable_jewelboxdata();
        d->set_boxkeynums(keys);
        d->set_openboxtimes(openings);
        d->set_obainseglvl(4);
        d->set_dailyaigametimes(0);
        d->set_obainaikeynums(0);
        d->set_collectboxtimes(openings);
        m.set_jewelboxtype(kind);
        if (src != 0) m.set_datasrc(src);
        return m;
    }
};

TEST_F(RoleSide, OperationResultsAsToastsAndBoxes) {
    struct Case {
        int code;
        std::string extern_;
        std::vector<std::string> params;
        int tipType;  // -1: absent
        std::vector<std::string> tips, boxes;
    };
    const std::vector<std::string> eight = {"1", "2", "3", "4", "5", "6", "7", "8"};
    // A text sent with the message is shown as it came, placeholders included. Without one the
    // result code is the text id, and the parameters fill its places: code 5 with 3 and 7 makes
    // "Got 3 of 7". Tip type 1 gives a toast, 2 and 3 give a box, and 0 or an absent type shows
    // nothing.
    const Case cases[] = {
        {0, "Done #1", {}, 1, {"Done #1"}, {}},
        {5, "", {"3", "7"}, 1, {"Got 3 of 7"}, {}},
        {5, "", {"3", "7"}, 2, {}, {"Got 3 of 7"}},
        {5, "", {"3", "7"}, 3, {}, {"Got 3 of 7"}},
        {5, "", eight, 1, {"Got #1 of #2"}, {}},  // more than the formatter takes: as it is
        {5, "", {"x"}, 0, {}, {}},
        {5, "", {"x"}, -1, {}, {}},
        {6, "", {}, 1, {" "}, {}},  // a text id without a text
        {-3, "raw", {"a"}, 1, {"raw"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The views outlive a case, so what the last case showed has to go first.
        views.tips.clear();
        views.boxes.clear();
        pto::common::SOptExecuteResult m;
        m.set_resultcode(c.code);
        if (!c.extern_.empty()) m.set_externdata(c.extern_);
        for (const auto& p : c.params) m.add_paramlist(p);
        // Set for 0 too, so that a present 0 and an absent type are tested as two different
        // inputs.
        if (c.tipType >= 0) m.set_tiptype(static_cast<pto::common::SOptExecuteResult_TIPTYPE>(c.tipType));
        deliver(m);
        EXPECT_EQ(views.tips, c.tips);
        EXPECT_EQ(views.boxes, c.boxes);
    }
}

TEST_F(RoleSide, JewelBoxKeysAndProgress) {
    // The table lists 5|10|20, counted from 0. Index 3 is past the list, and such an opening costs
    // 3 keys.
    EXPECT_EQ(store.getJewelBoxKeys(0), 5);
    EXPECT_EQ(store.getJewelBoxKeys(2), 20);
    EXPECT_EQ(store.getJewelBoxKeys(3), 3);
    recorder.watch(events.JewelBoxDataSync, "JewelBox");

    // Box kind 1 lives at index 0 and kind 2 at index 1. Both are references, so each check below
    // reads the entry as the latest message left it.
    auto& k1 = store.m_selfInfo.jewelBoxes[0];
    auto& k2 = store.m_selfInfo.jewelBoxes[1];
    deliver(boxSync(1, 12, 1));  // first sync: unlocked by default, not newly
    EXPECT_EQ(k1.unlockState, 1);
    EXPECT_FALSE(k1.newlyUnlocked);
    EXPECT_EQ(k1.boxType, 1);
    EXPECT_EQ(k1.obtainSegLevel, 4);
    // Progress is taken from the sync before: it had 12 keys and one opening, which cost 5, so 12
    // - 5 = 7. The gain is the difference of the key counts, 15 - 12 = 3.
    deliver(boxSync(1, 15, 1, 2));
    EXPECT_EQ(k1.progressBefore, 7);
    EXPECT_EQ(k1.gainedKeys, 3);
    EXPECT_EQ(k1.collectBoxTimesBefore, 1);
    deliver(boxSync(1, 15, 1, 2));  // no growth
    EXPECT_EQ(k1.gainedKeys, 0);
    store.reSetJewelBoxAnim(1);
    store.resetJewelBoxData(1);
    EXPECT_EQ(k1.boxKeyNums, 0);
    EXPECT_EQ(k1.openBoxTimes, 0);

    deliver(boxSync(2, 23, 0));
    // The counts repeat the sync before; what differs is the data source and the explicit lock.
    // Box 1 gained 0 keys in the same situation, so the two kinds must not share that rule.
    auto locked = boxSync(2, 23, 0, 2);
    locked.set_unlock(false);
    deliver(locked);
    EXPECT_EQ(k2.progressBefore, 3);
    EXPECT_EQ(k2.gainedKeys, 1);  // no growth still animates one key
    EXPECT_EQ(k2.unlockState, 0);
    // An absent unlock field counts as unlocked. Coming after a locked state this is a real
    // change, so newlyUnlocked rises, which it did not on the first sync of box 1.
    deliver(boxSync(2, 30, 0));
    EXPECT_TRUE(k2.newlyUnlocked);

    deliver(boxSync(5, 1, 1));  // another kind: nothing stored, the event still fires
    pto::common::SSyncJewelBoxOpenTimes times;
    times.set_openboxlimit(3);
    deliver(times);
    // The nine are three syncs of box 1, one for resetting it, three syncs of box 2, the unknown
    // kind and the opening limits.
    EXPECT_EQ(recorder.take(), Events(9, "JewelBox"));  // the reset above told the windows too
}

// The opening count comes from the message, so it can be as large as an int. A sum that stepped
// through 2147483647 openings one by one would risk the one-second bound; the cost past the listed
// openings has to be a multiplication.
TEST_F(RoleSide, SpentKeysOfAHugeOpeningCountTakeNoTime) {
    auto& k1 = store.m_selfInfo.jewelBoxes[0];
    // The first sync gives the base, and the second, with data source 2, makes the store compute
    // the progress from it.
    deliver(boxSync(1, INT_MAX, INT_MAX));
    const auto start = std::chrono::steady_clock::now();
    deliver(boxSync(1, INT_MAX, INT_MAX, 2));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // 35 keys for the three listed openings, 3 for each later one, in 64 bits, saturated.
    const int64_t spent = 35 + (static_cast<int64_t>(INT_MAX) - 3) * 3;
    // Here spent is 35 + 2147483644 * 3 = 6442450967, and INT_MAX less that is -4294967320. This
    // lies below the int range, so the result stops at INT_MIN. In 32-bit arithmetic the product
    // would already overflow.
    EXPECT_EQ(k1.progressBefore, std::max<int64_t>(INT_MIN, INT_MAX - spent));
    EXPECT_EQ(k1.progressBefore, INT_MIN);
    // Four openings cost 5 + 10 + 20 + 3 = 38. Of the 40 keys of this sync 2 remain, and the 41 of
    // the next one do not enter the progress.
    deliver(boxSync(1, 40, 4));
    deliver(boxSync(1, 41, 4, 2));
    EXPECT_EQ(k1.progressBefore, 40 - 38);

    deliver(boxSync(1, 5, -7));  // a negative count spends nothing
    deliver(boxSync(1, 6, -7, 2));
    EXPECT_EQ(k1.progressBefore, 5);
}

TEST_F(RoleSide, OpenedBoxesAndFightRewardBoxes) {
    recorder.watch(events.OpenJewelBoxResult, "Opened");
    recorder.watch(events.FightRewardBoxSync, "FightBoxes");
    pto::common::SOpenJewelBoxResult opened;
    opened.set_totalopentimes(1);
    opened.set_jewelboxtype(1);
    opened.mutable_openret()->set_opttype(3);
    deliver(opened);
    // The first opening's guide is the chest window's, on its own answer: the store opens none.
    EXPECT_TRUE(lobby.calls.empty());
    EXPECT_EQ(views.made, (std::vector<std::string>{"GetItemsCommon", "updateLayer"}));
    // An equal answer is not folded into the first: the event fires for it again.
    deliver(opened);
    EXPECT_EQ(recorder.take(), (Events{"Opened", "Opened"}));

    pto::common::SSyncFightRewardBox boxes;
    auto add = [&](int level) {
        auto* b = boxes.add_boxes();
        b->set_fightlevel(level);
        return b;
    };
    add(3);                          // unlocked when absent
    add(4)->set_opened(true);
    add(5)->set_unlocked(false);
    add(3)->set_opened(true);  // repeated level: first kept
    boxes.set_unlocknewbox(true);
    deliver(boxes);
    // Four entries name three levels. Level 3 is held as first sent, closed and unlocked by
    // default, level 4 is already opened and level 5 is locked, so a single box can be opened.
    EXPECT_EQ(store.m_fightRewardBoxes.size(), 3u);
    EXPECT_FALSE(store.getFightRewardBox(3).opened);
    EXPECT_EQ(store.getCanOpenFightRewardBoxCount(), 1);
    // A level that is not held gives a default entry, which reads as unlocked and not opened. Only
    // its level 0 tells a caller that there is no such box.
    const auto none = store.getFightRewardBox(9);
    EXPECT_EQ(none.fightLevel, 0);
    EXPECT_TRUE(none.unlocked);
    EXPECT_FALSE(none.opened);
    EXPECT_EQ(store.m_newFightRewardBox, 1);
    EXPECT_EQ(recorder.take(), Events{"FightBoxes"});
}

TEST_F(RoleSide, SeasonPagesAndResults) {
    recorder.watch(events.SeasonInfoUpdate, "Seasons");
    // Builds a page of past seasons with one ranked player each. The VIP level is left out and is
    // expected to read as 0 further down.
    auto page = [](std::vector<std::pair<uint32_t, std::string>> seasons) {
        pto::rank::SSeasonInfo m;
        for (auto& [id, top] : seasons) {
            auto* h = m.add_historyseasoninfo();
            h->set_seasonid(id);
            auto* u = h->add_userinfos();
            u->set_userid(top);
            u->set_rank(1);
            u->set_sex(0);
            u->set_headicon(2);
            u->set_nickname("n");
            u->set_level(3);
            u->set_star(4);
            u->set_fansnum(5);
        }
        return m;
    };
    // The seasons come unsorted and over two pages, 3 and 1, then 2 and 3. The store must merge
    // them into 1, 2, 3 and keep its first copy of season 3, whose top player is p3 and not
    // "late".
    auto first = page({{3, "p3"}, {1, "p1"}});
    first.mutable_curseasoninfo()->set_seasonid(4);
    first.mutable_curseasoninfo()->set_seasonremaintime(99);
    deliver(first);
    deliver(page({{2, "p2"}, {3, "late"}}));
    ASSERT_EQ(store.m_historySeasons.size(), 3u);
    EXPECT_EQ(store.m_historySeasons[0].seasonId, 1);
    EXPECT_EQ(store.m_historySeasons[1].seasonId, 2);
    EXPECT_EQ(store.m_historySeasons[2].users[0].userId, "p3");
    EXPECT_EQ(store.m_historySeasons[2].users[0].vipLevel, 0);
    // The second page named no current season, so season 4 and its remaining time of 99 must
    // survive that page.
    EXPECT_EQ(store.m_curSeasonId, 4u);
    EXPECT_EQ(store.m_curSeasonRemainTime, 99u);
    EXPECT_EQ(recorder.take(), (Events{"Seasons", "Seasons"}));

    pto::common::SSeasonFightLevel result;
    result.set_beforefightlevel(5);
    result.set_beforefightstar(1);
    result.set_afterfightlevel(3);
    result.set_afterfightstar(0);
    deliver(result);
    // In the lobby the result opens its window at once, and so nothing is left pending.
    EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{"SeasonResult", 600}}));
    EXPECT_EQ(store.m_pendingSeasonResult, nullptr);
    // Scene type 4 is outside the lobby, where the result has to wait. There is room for one: the
    // result with level 3 gives way to the one with level 2.
    sceneManager.sceneType = 4;
    deliver(result);
    result.set_afterfightlevel(2);
    deliver(result);  // the later one replaces the pending one
    ASSERT_NE(store.m_pendingSeasonResult, nullptr);
    EXPECT_EQ(store.m_pendingSeasonResult->afterfightlevel(), 2u);
}

// The settlement and the level-up go to whoever hears them, never by the lobby: a hearer on
// the screen with no lobby shown shows both; with nobody showing it, the settlement
// stays in the store for the lobby's next entry (the level-up is only logged, as before).
TEST_F(RoleSide, TheSettlementAndTheLevelUpAreHeardOrTheSettlementWaits) {
    storetest::lobbyShown() = false;
    // Both hearers return this flag, captured by reference, so the test can switch in the middle
    // from a screen that shows the notices to one that refuses them. The answer decides whether
    // the settlement stays pending.
    bool shows = true;
    std::vector<std::string> heard;
    // The window a notice opens reads the settlement the store shows.
    notices.hear<data::SeasonResultNotice>([&](const data::SeasonResultNotice&) {
        // Reads the store while the notice is still being heard. The store must therefore make the
        // settlement the shown one before it sends the notice, or the window would find "none" or
        // the settlement before.
        const pto::common::SSeasonFightLevel* shown = store.shownSeasonResult();
        heard.push_back("season " + (shown != nullptr ? std::to_string(shown->afterfightlevel()) : std::string("none")));
        return shows;
    });
    notices.hear<data::LevelUpNotice>([&](const data::LevelUpNotice& n) {
        heard.push_back("level " + std::to_string(n.newLevel));
        return shows;
    });
    pto::common::SSeasonFightLevel result;
    result.set_afterfightlevel(3);
    pto::common::SNoticeUpgrade up;
    up.set_oldlevel(5);
    up.set_newlevel(7);
    deliver(result);
    deliver(up);
    EXPECT_EQ(heard, (std::vector<std::string>{"season 3", "level 7"}));
    EXPECT_EQ(store.m_pendingSeasonResult, nullptr);
    EXPECT_EQ(store.m_oldLevel, 5);

    shows = false;
    result.set_afterfightlevel(4);
    deliver(result);
    // After a refusal two settlements exist side by side: level 4 waits, and level 3 is again the
    // shown one. A refused notice must not take the data away from a window that is still up.
    ASSERT_NE(store.m_pendingSeasonResult, nullptr);
    EXPECT_EQ(store.m_pendingSeasonResult->afterfightlevel(), 4u);
    ASSERT_NE(store.shownSeasonResult(), nullptr);
    EXPECT_EQ(store.shownSeasonResult()->afterfightlevel(), 3u) << "a window still up goes on showing its own";
    shows = true;
    // The waiting settlement goes out through the same notice, and once a hearer accepts it, it
    // becomes the shown one and the pending slot is emptied.
    store.showPendingSeasonResult();  // the lobby's entry
    EXPECT_EQ(heard.back(), "season 4");
    EXPECT_EQ(store.m_pendingSeasonResult, nullptr);
}

// A server sends its popups again after a reconnect: each stands on the lobby once.
TEST_F(RoleSide, APopupSentTwiceStandsOnTheLobbyOnce) {
    pto::common::SSeasonFightLevel season;
    season.set_beforefightlevel(5);
    season.set_beforefightstar(1);
    season.set_afterfightlevel(3);
    season.set_afterfightstar(0);
    pto::common::SNoticeUpgrade up;
    up.set_oldlevel(5);
    up.set_newlevel(7);
    struct Case {
        const char* name;
        // The lambdas hold the messages above by reference, so both sends of a case deliver the
        // very same message.
        std::function<void()> send;
        int z;
    };
    const Case cases[] = {
        {"SeasonResult", [&] { deliver(season); }, 600},
        {"UserLevelUp", [&] { deliver(up); }, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        c.send();
        // The whole list of children is compared, names and z orders, so a second copy or another
        // window fails the case. The loop after it empties the lobby for the next case.
        EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{c.name, c.z}}));
        while (lobby.hasChild(c.name)) lobby.removeChild(c.name);
    }
}

TEST_F(RoleSide, DailyShareInvitationAndVoiceData) {
    recorder.watch(events.DailyDataSync, "Daily");
    // The formatter's text is put in brackets after the name, which is how "MushroomAd(-1,-1)"
    // arises below. The ad events without a formatter show the bare name.
    recorder.watch(events.MushroomAdResult, "MushroomAd", [](const LogicEventArgs& a) {
        const auto& v = static_cast<const MushrromAdArgs&>(a);
        return std::to_string(v.value1) + "," + std::to_string(v.value2);
    });
    recorder.watch(events.JewelBoxAdResult, "JewelBoxAd");
    recorder.watch(events.PetFightingAdResult, "PetAd");

    FakeClock::seconds = 1234;
    pto::common::SSyncDailyData daily;
    daily.set_weekcoinnum(10);
    daily.set_weekcoinlimitnum(20);
    daily.set_dailytaskresetlimitnum(4);
    auto* g = daily.add_activitygameinfo();
    g->set_mapid(7);
    g->set_dailyplaytimes(2);
    daily.add_activitygameinfo()->set_mapid(7);  // repeated map: the first stays
    deliver(daily);
    EXPECT_EQ(store.m_weekCoinNum, 10u);
    EXPECT_EQ(store.m_weekCoinLimit, 20u);
    EXPECT_EQ(tasks.limit, 4u);
    const SActivityGameInfo game = store.getActivityGameInfo(7);
    EXPECT_EQ(game.dailyPlayTimes, 2);
    EXPECT_FALSE(game.todayFirstWin);
    // The clock gives 1234 seconds and the store keeps milliseconds, so 1234 * 1000 = 1234000.
    EXPECT_EQ(game.syncTime, 1234000);
    // An unknown map gives an entry with map id 0, not a failure.
    EXPECT_EQ(store.getActivityGameInfo(8).mapId, 0);

    pto::common::SSyncShareDate share;
    auto addShare = [&](int type, int total, int64_t cd) {
        auto* e = share.add_sharedate();
        e->set_sharetype(static_cast<pto::common::SHARE_TYPE>(type));
        e->set_dailytimes(1);
        e->set_totaltimes(total);
        e->set_sharecdtime(cd);
    };
    // Kinds 100 and 110 are summed: totals 3 + 4 + 1 = 8, daily times 1 + 1 + 1 = 3. Cool-downs
    // are not summed, and for kind 100 the later entry's 60 replaces 50.
    addShare(100, 3, 50);
    addShare(100, 4, 60);
    addShare(110, 1, 70);
    // Sent twice with different cool-downs, so that the 1 read from m_lotteryAd shows that the
    // later entry is the one kept.
    addShare(102, 0, 0);
    addShare(102, 0, 1);
    addShare(112, 0, 0);
    addShare(140, 0, 0);
    addShare(111, 0, 0);
    addShare(101, 9, 9);  // not kept
    share.set_closehomeios(true);
    deliver(share);
    EXPECT_EQ(store.m_shareTotalTimes, 8);
    EXPECT_EQ(store.m_shareDailyTimes, 3);
    EXPECT_EQ(store.m_shareCdTime100, 60);
    EXPECT_EQ(store.m_shareCdTime110, 70);
    ASSERT_NE(store.m_lotteryAd, nullptr);
    EXPECT_EQ(store.m_lotteryAd->sharecdtime(), 1);
    EXPECT_NE(store.m_protectStarAd, nullptr);
    EXPECT_EQ(store.m_mapShare, nullptr);
    EXPECT_TRUE(store.m_closeHomeIos);
    // One event per kind, once every entry is held; the share counts fire the daily data's event
    // after they are written.
    EXPECT_EQ(recorder.take(), (Events{"Daily", "MushroomAd(-1,-1)", "JewelBoxAd", "PetAd", "Daily"}));
    // The message now names kind 110 alone. The total starts again at 2, while the cool-down of
    // kind 100 and the closed-home flag stay, as this message says nothing about them.
    share.Clear();
    addShare(110, 2, 80);
    deliver(share);  // the sums start again
    EXPECT_EQ(store.m_shareTotalTimes, 2);
    EXPECT_EQ(store.m_shareCdTime100, 60);
    EXPECT_TRUE(store.m_closeHomeIos);

    pto::common::SSyncOpenFightLevel open;
    open.add_fightlevel(3);
    open.add_fightlevel(5);
    deliver(open);
    EXPECT_TRUE(store.IsFightLevelOpen(5));
    // The open levels are replaced as a whole, not added to, so an empty list closes level 5
    // again.
    deliver(pto::common::SSyncOpenFightLevel());
    EXPECT_FALSE(store.IsFightLevelOpen(5));

    // The invitation's rewards are told, for the lobby's button to draw: the lobby is not called.
    recorder.watch(events.InviteRewardUpdate, "Invite");
    // Drops what the share messages fired, so the next check sees the invitation's event alone.
    recorder.take();
    pto::assign::SInvateRewardInfo invite;
    invite.add_rewardinfos()->set_rewardid(4);
    deliver(invite);
    EXPECT_EQ(store.m_inviteRewards.size(), 1u);
    EXPECT_EQ(recorder.take(), Events{"Invite"});
    EXPECT_TRUE(lobby.calls.empty());

    pto::common::SSyncVoiceOpenInfo voice;
    // The flag is the second of the four passed to the device; the three absent ones must arrive
    // as false.
    voice.set_openim(true);
    deliver(voice);
    EXPECT_EQ(device.voice, (std::vector<std::vector<bool>>{{false, true, false, false}}));
}

TEST_F(RoleSide, MatchAreasAndConfiguration) {
    recorder.watch(events.MatchSignUp, "SignUp");
    // The chosen area and the areas are told, for an open settings panel to draw, whether one
    // is open or not: the lobby is not called.
    recorder.watch(events.MatchAreaUpdate, "Areas");
    // The panel stands open in the lobby, and lobby.calls must stay empty all the same: the event
    // is the one way by which the panel learns of the change.
    lobby.scene->addChild(engine::Node::create(), 0, "SettingPanel");
    pto::user::SChooseMatchArea choose;
    choose.set_choosematcharea(4);
    deliver(choose);
    EXPECT_EQ(store.m_chosenMatchArea, 4u);
    EXPECT_EQ(recorder.take(), Events{"Areas"});
    EXPECT_TRUE(lobby.calls.empty());

    pto::user::SSyncMatchAreaInfo areas;
    auto* a = areas.add_matchareainfos();
    a->set_areaid(1);
    a->set_areaname("east");
    a->set_pvpdomain("d");
    a->set_pvpport(9);
    deliver(areas);
    ASSERT_NE(store.m_matchAreaInfo, nullptr);
    EXPECT_EQ(store.m_matchAreaInfo->matchareainfos(0).areaname(), "east");
    EXPECT_EQ(recorder.take(), Events{"Areas"});

    pto::logic::SMatchConfigInfo config;
    deliver(config);  // empty: nothing fetched, and the event tells a form up that its tournament went
    EXPECT_EQ(store.getFirstSMatchConfigInfo(), nullptr);
    EXPECT_EQ(recorder.take(), Events{"SignUp"});
    auto* first = config.add_matchconfiginfo();
    first->set_id(1);
    first->set_icon("http://x/icon.png");
    first->set_picture("http://x/pic.png");
    auto* second = config.add_matchconfiginfo();
    second->set_id(2);
    second->set_icon("http://x/other.png");
    // The first entry's picture is on disk, so just its icon is queued. The second entry's icon is
    // missing as well and is still not queued: images are fetched for the first tournament only.
    downloads.onDisk = {"http://x/pic.png"};
    deliver(config);
    EXPECT_EQ(downloads.queued, std::vector<std::string>{"http://x/icon.png"});
    ASSERT_NE(store.getFirstSMatchConfigInfo(), nullptr);
    EXPECT_EQ(store.getFirstSMatchConfigInfo()->id(), 1u);
    ASSERT_NE(store.findMatchConfigInfo(2), nullptr);
    EXPECT_EQ(store.findMatchConfigInfo(2)->id(), 2u);
    EXPECT_EQ(store.findMatchConfigInfo(3), nullptr);
    EXPECT_EQ(recorder.take(), Events{"SignUp"});
}

TEST_F(RoleSide, HeadIconsSortPruneAndStayPruned) {
    recorder.watch(events.HeadIconListUpdate, "HeadIcons");
    FakeClock::seconds = 1700000000;  // 2023-11-15 06:13:20 here
    // A row gives the id, the kind, the start and end of the offer, and whether it is listed.
    // Kinds 19 and 20 belong to the icons, 6 to the frames, and 4 to neither list.
    root.table("config.item.HeadIconConfig",
               storetest::headIconRow(1111, 19, "", "", true) + storetest::headIconRow(2111, 20, "", "", true) +
                   storetest::headIconRow(3111, 19, "", "2023-11-14 00:00:00", true) +  // offer ended
                   storetest::headIconRow(4111, 19, "2030-01-01 00:00:00", "", true) +  // not yet
                   storetest::headIconRow(5111, 19, "bad", "", true) +                  // unreadable start stays
                   storetest::headIconRow(6111, 19, "", "bad", true) +                  // unreadable end goes
                   storetest::headIconRow(7111, 19, "", "", false) +                    // not listed
                   storetest::headIconRow(8111, 6, "", "", true) + storetest::headIconRow(9111, 6, "", "", true) +
                   storetest::headIconRow(9911, 4, "", "", true));
    ASSERT_TRUE(InitConfigData::init());
    pto::common::SHeadIconList m;
    auto own = [&](uint32_t id, int64_t valid) {
        auto* i = m.add_icon();
        i->set_iconid(id);
        i->set_validtime(valid);
    };
    own(2111, -1);
    own(3111, 1600000000000);  // owned until a past time: stays
    own(9111, 1800000000000);
    own(4242, -1);  // in neither list
    deliver(m);
    auto ids = [](const std::vector<SHeadIcon>& l) {
        std::vector<uint32_t> out;
        for (const auto& h : l) out.push_back(h.id);
        return out;
    };
    // Owned entries come first, then the others, and each group runs by rising id. That puts 2111
    // and 3111 ahead of 1111. Being owned keeps 3111 although its offer has ended, while 4111,
    // 6111 and 7111 are not owned and drop out. The frames follow the same order.
    EXPECT_EQ(ids(store.m_selfInfo.headIcons), (std::vector<uint32_t>{2111, 3111, 1111, 5111}));
    EXPECT_EQ(ids(store.m_selfInfo.headFrames), (std::vector<uint32_t>{9111, 8111}));
    EXPECT_EQ(store.getHeadFrameForId(9111).validTime, 1800000000000);
    // An id that is not held gives an entry with id 0 and the valid time -1.
    EXPECT_EQ(store.getHeadFrameForId(1234).validTime, -1);
    EXPECT_EQ(store.getHeadFrameForId(1234).id, 0u);
    EXPECT_EQ(recorder.take(), Events{"HeadIcons"});
}

TEST_F(RoleSide, IconListsPrunedEmptyAreNotSeededAgainUntilAReset) {
    // The clock stands past the end of both offers, so the lists are seeded from the table and
    // then pruned to nothing.
    FakeClock::seconds = 1900000000;
    root.table("config.item.HeadIconConfig",
               storetest::headIconRow(1111, 19, "", "2024-01-01 00:00:00", true) +
                   storetest::headIconRow(8111, 6, "", "2024-01-01 00:00:00", true));
    ASSERT_TRUE(InitConfigData::init());
    deliver(pto::common::SHeadIconList());
    EXPECT_TRUE(store.m_selfInfo.headIcons.empty());
    EXPECT_TRUE(store.m_selfInfo.headFrames.empty());
    // An empty list is no sign that seeding is still due. Whether it was done must be remembered
    // apart from the lists, and clearing the role has to take that memory back.
    FakeClock::seconds = 1000000000;  // back inside the offer: still not seeded again
    deliver(pto::common::SHeadIconList());
    EXPECT_TRUE(store.m_selfInfo.headIcons.empty());
    EXPECT_TRUE(store.m_selfInfo.headFrames.empty());
    store.m_selfInfo.clear();  // a reset seeds them once more
    deliver(pto::common::SHeadIconList());
    ASSERT_EQ(store.m_selfInfo.headIcons.size(), 1u);
    EXPECT_EQ(store.m_selfInfo.headIcons[0].id, 1111u);
    EXPECT_EQ(store.m_selfInfo.headFrames.size(), 1u);
}

TEST_F(RoleSide, SeasonStatisticsAskedOncePerLoginAndFolded) {
    enhance.cards = {{1001, true, true, {}}, {1002, false, false, {}}, {0, false, false, {}}, {1003, false, false, {}}};
    deliver(ownSync("me", 3, 0));
    // takeSent also removes what it returns, so the check after the second sync sees newer
    // requests only.
    EXPECT_EQ(takeSent<pto::logic::CGetSeasonKDA>().size(), 1u);

    auto kda = [](int mapLevel, int kill, int proficiency) {
        pto::logic::KDA k;
        k.set_maxscore(0);
        k.set_choosetimes(1);
        k.set_kill(kill);
        k.set_death(1);
        k.set_assist(2);
        k.set_ranktimes(1);
        k.set_maplevel(mapLevel);
        k.set_proficiency(proficiency);
        return k;
    };
    pto::logic::SGetSeasonKDAResult result;
    result.set_seasonid(0);
    result.set_guid("me");
    auto* e1 = result.add_kdas();
    e1->set_uid(1001);
    *e1->add_maplevelkda() = kda(2, 5, 200);
    *e1->add_maplevelkda() = kda(3, 1, 999);  // sums, but sets no mastery points
    auto* e3 = result.add_kdas();
    e3->set_uid(1003);  // bound to hero 1001
    *e3->add_maplevelkda() = kda(2, 4, 0);
    result.add_kdas()->set_uid(4444);  // not an own card: dropped
    deliver(result);
    EXPECT_EQ(store.m_selfSeasonKDA.size(), 2u);

    deliver(ownSync("me", 3, 0));
    EXPECT_TRUE(takeSent<pto::logic::CGetSeasonKDA>().empty());  // asked once per login

    // Four own cards make two heroes: 1003 folds into its hero 1001, and the card with id 0 gives
    // none.
    auto heroes = store.getPlayerKDAByHero();
    ASSERT_EQ(heroes.size(), 2u);
    const HeroInfoKDA& h1 = heroes.at(1001);
    // Kills add up over both map levels and the bound card: 5 + 1 + 4 = 10, and the three records
    // make three choices. The mastery points are not summed: the 200 of map level 2 stands,
    // without the 999 of map level 3.
    EXPECT_EQ(h1.kill, 10);
    EXPECT_EQ(h1.chooseTimes, 3);
    EXPECT_EQ(h1.proficiency, 200);
    EXPECT_EQ(h1.masteryLevel, 2);  // above 150, not above 300
    EXPECT_EQ(h1.star, 2);
    const HeroInfoKDA& h2 = heroes.at(1002);  // no records at all: zeros and the base points
    EXPECT_EQ(h2.kill, 0);
    EXPECT_EQ(h2.proficiency, 100);
    EXPECT_EQ(h2.masteryLevel, 1);
    EXPECT_EQ(h2.star, 0);

    // Another player: only cards the viewed role lists, and the points exactly at a row.
    deliver(viewedSync("them"));
    // Asked with the role card, as a press on the player's name asks it.
    tresk::testsupport::asPressOf(std::string("PlayerQuickOperation"),
                                  [this] { store.requesUserSeasonKDA("them", 0); });
    EXPECT_EQ(takeSent<pto::logic::CGetSeasonKDA>()[0].guid(), "them");
    // Written straight into the kept card, before the result arrives. A record is kept only if the
    // viewed role lists its card, so of 1001, 1003 and 4444 just 1001 remains. Its star is the 5
    // set here, not the neighbour's figure.
    auto* card = store.m_viewed.back().role.enhanceInfo.add_enhance();
    card->set_uid(1001);
    card->set_uplvl(5);
    result.set_guid("them");
    // Exactly the points of the first mastery row. The comparison is strict, so the level stays 1,
    // where 200 points gave 2.
    result.mutable_kdas(0)->mutable_maplevelkda(0)->set_proficiency(150);
    deliver(result);
    EXPECT_EQ(store.viewed("them")->seasonKDA.size(), 1u);
    auto theirs = store.getPlayerKDAByHero("them");
    ASSERT_EQ(theirs.count(1001), 1u);
    EXPECT_EQ(theirs.at(1001).star, 5);
    EXPECT_EQ(theirs.at(1001).proficiency, 150);
    EXPECT_EQ(theirs.at(1001).masteryLevel, 1);

    result.set_seasonid(3);  // another season: ignored
    result.set_guid("me");
    deliver(result);
    EXPECT_EQ(store.m_selfSeasonKDA.size(), 2u);
}

}  // namespace

namespace {

// Gives serialised level data with a single entry, the form in which setMapInfo takes it.
std::string reliveLevel(int relive) {
    pto::mapeditor::DataEditorLevelData l;
    auto* d = l.add_datalist();
    d->set_type(1);
    d->set_key("V_I_ReLive");
    d->set_value(relive);
    return l.SerializeAsString();
}

TEST_F(RoleSide, CurrentMapTakesLevelDataOnlyForCustomMaps) {
    // The shared instance is used here, so the map set by this test outlives it. The first
    // setMapInfo call replaces whatever map was held before.
    auto& r = RoleInfoManager::s_Instance;
    pto::room::MapInfo custom;
    custom.mutable_custommapinfo()->set_mapid(5);
    r.setMapInfo(custom, reliveLevel(6));
    EXPECT_EQ(r.m_mapInfo.kind, SMapInfo::kCustom);
    EXPECT_EQ(r.getMapParseInfo("V_I_ReLive")->GetValue(nullptr), 6);
    // This overload brings level data without a map. It is taken because the map held is a custom
    // one: 7 replaces 6.
    r.setMapInfo(reliveLevel(7));
    EXPECT_EQ(r.getMapParseInfo("V_I_ReLive")->GetValue(nullptr), 7);
    // A missing key gives the address of one shared empty value, never null, so a caller can read
    // from the result without a check.
    EXPECT_EQ(r.getMapParseInfo("V_I_Missing"), &SParseValueInfo::ParseValueEmpty);

    // An official map (type 1) ignores level data, from the message or on its own.
    pto::room::MapInfo official;
    official.mutable_systemmapinfo()->set_mapid(1001);
    r.setMapInfo(official, reliveLevel(8));
    EXPECT_EQ(r.m_mapInfo.kind, SMapInfo::kOfficial);
    EXPECT_EQ(r.m_mapInfo.mapId, 1001);
    // The config row of map 1001 has no such key, so 0 shows that neither the 8 passed along nor
    // the custom map's 7 is in use.
    EXPECT_EQ(r.getMapParseInfo("V_I_ReLive")->GetValue(nullptr), 0);
    r.setMapInfo(reliveLevel(9));
    EXPECT_EQ(r.m_mapInfo.kind, SMapInfo::kOfficial);
    EXPECT_TRUE(r.m_mapInfo.customData.empty());
}

}  // namespace
