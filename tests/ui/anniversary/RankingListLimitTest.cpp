// The time-limited ranking page: the rank type, reward bands and countdown from the stored
// time-limited info, the rows and own rank of that global list, the list events, and what a tap
// on a row asks for by rank type.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/rank/RankingListManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "rank/rank.pb.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/anniversary/AnniversaryFixture.h"
#include "ui/common/UiEvents.h"
#include "ui/features/anniversary/RankingListHUD_Limit.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/scene/SceneManager.h"

namespace annivtest {
namespace {

using Page = RankingListHUD_Limit;

struct JumpCalls : ui::neighbours::LobbyJumpCalls {
    void jumpUIByType(int code, const std::string&, engine::Node*) override { jumps.push_back(code); }
    std::vector<int> jumps;
};

class RankingListLimitTest : public AnniversaryTest {
protected:
    RankingListLimitTest() {
        ranks().init();
        previousJumps_ = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumpCalls);
        tresk::testsupport::addUiText(Page::kTextOneRank, "rank #1");
        tresk::testsupport::addUiText(Page::kTextRankBand, "ranks #1-#2");
        tresk::testsupport::addUiText(Page::kTextCountdown, "ends in #1");
        tresk::testsupport::addUiText(Page::kTextNoRank, "no rank");
        tresk::testsupport::addUiText(82051, "title 71");
        tresk::testsupport::addUiText(82052, "value 71");
    }
    ~RankingListLimitTest() override {
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(previousJumps_);
        ranks().unregisterHandlers();
        ranks().clear();
        ranks().clearHasData();
    }
    static RankingListManager& ranks() { return RankingListManager::s_Instance; }
    static int64_t now() { return CTimeMgr::Instance()->GetCurTime(); }
    static pto::rank::SGetTimeLimitedRankInfo limitInfo(int type = 71, int64_t refreshEnd = 0) {
        pto::rank::SGetTimeLimitedRankInfo m;
        m.set_ranktype(static_cast<pto::rank::RankType>(type));
        m.set_refreshendtime(static_cast<uint64_t>(refreshEnd != 0 ? refreshEnd : now() + 10000));
        return m;
    }
    static void addBand(pto::rank::SGetTimeLimitedRankInfo& m, uint32_t left, uint32_t right, int items) {
        auto* band = m.add_rewardslist();
        band->set_rankleft(left);
        band->set_rankright(right);
        for (int k = 0; k < items; ++k) {
            auto* r = band->add_rewards();
            r->set_itemid(boardPrize(k + 1));
            r->set_itemnum(1);
        }
    }
    // A global list of that type: one row per user id, ranked in order; the own rank if given.
    static void list(int type, const std::vector<std::string>& users, int selfRank = -1, bool monthCard = false) {
        pto::rank::SSendRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(type));
        m.set_global(true);
        if (selfRank >= 0) m.set_selfrank(static_cast<uint32_t>(selfRank));
        uint32_t rank = 1;
        for (const std::string& id : users) {
            auto* r = m.add_rankinfolist();
            r->set_userid(id);
            r->set_rank(rank++);
            r->set_sex(0);
            r->set_headicon(1);
            r->set_nickname("name " + id);
            r->set_firstrankvalue(900);
            r->set_monthlycard(monthCard);
        }
        tresk::testsupport::deliverEncoded(m);
    }
    Page* page() {
        Page* p = tresk::testsupport::openedOnScene<Page>(scene, "timedRanking", 0, [] {
            Page* made = Page::create();
            if (made != nullptr) made->show();
            return made;
        });
        EXPECT_NE(p, nullptr);
        return p;
    }
    std::vector<int> sentIds() {
        std::vector<int> ids;
        for (const auto& s : sent) ids.push_back(s.id);
        sent.clear();
        return ids;
    }

    JumpCalls jumpCalls;

private:
    ui::neighbours::LobbyJumpCalls* previousJumps_ = nullptr;
};

TEST_F(RankingListLimitTest, RewardBandsGetTheirTitleAndRowsOfFourItems) {
    auto info = limitInfo();
    addBand(info, 1, 1, 5);
    addBand(info, 0, 0, 0);
    addBand(info, 1, 5, 4);
    tresk::testsupport::deliverEncoded(info);
    sent.clear();  // the store asks for the list of a new type itself
    Page* p = page();
    auto* rewards = nodes::childAs<engine::ui::ListView>(p->getRoot(), "Root/Reward/List");
    ASSERT_NE(rewards, nullptr);
    const auto& items = rewards->getItems();
    // Band 1: its title and two item rows; band 2: its title alone; band 3: its title and one row.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(textAt(items[0], "_Title"), "rank 1");
    EXPECT_EQ(textAt(items[3], "_Title"), "ranks 0-0");
    EXPECT_EQ(textAt(items[4], "_Title"), "ranks 1-5");
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(shownAt(items[1], "Cell_" + std::to_string(k))) << k;
        EXPECT_EQ(shownAt(items[2], "Cell_" + std::to_string(k)), k == 1) << k;
        EXPECT_TRUE(shownAt(items[5], "Cell_" + std::to_string(k))) << k;
    }
    EXPECT_FALSE(shownAt(p->getRoot(), "Root/Reward/Tab"));
    EXPECT_FALSE(shownAt(p->getRoot(), "Root/Reward/Item"));
    // The request went out for the info's type, global.
    const auto asked = sentOf<pto::rank::CGetRankList>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].ranktype(), 71);
    EXPECT_TRUE(asked[0].global());
}

TEST_F(RankingListLimitTest, WithoutTheTimeLimitedInfoNothingIsAskedOrShown) {
    Page* p = page();
    EXPECT_TRUE(sentOf<pto::rank::CGetRankList>().empty());
    EXPECT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), "");
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 0);
    EXPECT_TRUE(nodes::childAs<engine::ui::ListView>(p->getRoot(), "Root/Reward/List")->getItems().empty());
}

// A refresh end past the signed range is far off: the countdown shows, it is not emptied as past.
TEST_F(RankingListLimitTest, ARefreshEndPastTheSignedRangeStillCountsDown) {
    auto info = limitInfo();
    info.set_refreshendtime(UINT64_MAX);
    tresk::testsupport::deliverEncoded(info);
    Page* p = page();
    const std::string shown = textAt(p->getRoot(), "Root/Time/CountDown_Last");
    EXPECT_GT(shown.size(), std::string("ends in ").size()) << shown;
    EXPECT_EQ(shown.find('-'), std::string::npos) << shown;
}

TEST_F(RankingListLimitTest, TheCountdownEmptiesOnceTheRefreshEndHasPassed) {
    tresk::testsupport::deliverEncoded(limitInfo(71, now() + 2500));
    Page* p = page();
    EXPECT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), "ends in 00:00:02");
    tresk::testsupport::ScreenTestHarness::serverSeconds += 3;
    h.frames(31);
    EXPECT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), "ends in ");
}

// The ranking gone (a logout's clear), the page at once shows what a page opened now shows: no
// countdown, no rows, no rewards.
TEST_F(RankingListLimitTest, ThePageShowsWhatAFreshPageShowsOnceTheRankingIsGone) {
    auto info = limitInfo(71, now() + 2500);
    addBand(info, 1, 1, 2);
    tresk::testsupport::deliverEncoded(info);
    list(71, {"u1", "u2"});
    Page* p = page();
    ASSERT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), "ends in 00:00:02");
    ASSERT_EQ(p->numberOfCellsInTableView(p->table()), 2);
    ranks().clear();
    Page* fresh = page();
    EXPECT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), textAt(fresh->getRoot(), "Root/Time/CountDown_Last"));
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), fresh->numberOfCellsInTableView(fresh->table()));
    auto rewards = [](Page* of) {
        return nodes::childAs<engine::ui::ListView>(of->getRoot(), "Root/Reward/List")->getItems().size();
    };
    EXPECT_EQ(rewards(p), rewards(fresh));
}

// An info that names another type, or none, while the page is up draws the page as a fresh one
// would: that type's titles, and no rows nor own rank until its list comes. The page kept the
// last type's titles, rows and own rank, since it drew the list only when the store held one.
TEST_F(RankingListLimitTest, AnInfoOfAnotherTypeOrNoneDrawsThePageAsAFreshOne) {
    tresk::testsupport::addUiText(82053, "title 72");
    tresk::testsupport::addUiText(82054, "value 72");
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* title;
    };
    const Case cases[] = {
        {"another type, its list not held", [] { tresk::testsupport::deliverEncoded(limitInfo(72)); }, "title 72"},
        {"the ranking gone", [] { ranks().clear(); }, ""},
    };
    for (const Case& k : cases) {
        auto info = limitInfo(71);
        addBand(info, 1, 1, 2);
        tresk::testsupport::deliverEncoded(info);
        list(71, {"a", "b"}, 3);
        Page* p = page();
        ASSERT_EQ(p->numberOfCellsInTableView(p->table()), 2) << k.what;
        ASSERT_EQ(textAt(p->getRoot(), "Root/Title/Tag"), "title 71") << k.what;
        k.change();
        EXPECT_EQ(textAt(p->getRoot(), "Root/Title/Tag"), k.title) << k.what;
        EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 0) << k.what;
        EXPECT_FALSE(shownAt(p->getRoot(), "Root/MyRank/Num")) << k.what;
        Page* fresh = page();
        std::string named;
        for (const tresk::testkit::DrawDifference& d : tresk::testkit::compareDrawn(
                 tresk::testkit::drawnOf(p->getRoot()), tresk::testkit::drawnOf(fresh->getRoot()), {}))
            named += "\n  " + d.path + ": the page '" + d.aged + "', a fresh one '" + d.fresh + "'";
        EXPECT_TRUE(named.empty()) << k.what << named;
        ranks().clear();
        ranks().clearHasData();
    }
}

// The countdown is the store's info at each draw and tick: one that comes while the page is up
// counts down at once and goes on, as on a page opened then.
TEST_F(RankingListLimitTest, TheCountdownOfAnInfoThatCameWhileThePageIsUpShowsAndTicks) {
    Page* p = page();
    ASSERT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), "");
    tresk::testsupport::deliverEncoded(limitInfo(71, now() + 2500));
    EXPECT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), "ends in 00:00:02");
    tresk::testsupport::ScreenTestHarness::serverSeconds += 3;
    h.frames(31);
    EXPECT_EQ(textAt(p->getRoot(), "Root/Time/CountDown_Last"), "ends in ");
}

TEST_F(RankingListLimitTest, AListArrivingForThePagesTypeShowsItsRowsTitlesAndOwnRank) {
    tresk::testsupport::deliverEncoded(limitInfo());
    list(71, {"a", "b"}, -1);
    Page* p = page();  // the list is already there: shown at once
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 2);
    EXPECT_TRUE(p->isGlobal());
    EXPECT_EQ(textAt(p->getRoot(), "Root/Title/Tag"), "title 71");
    EXPECT_EQ(textAt(p->getRoot(), "Root/Table/Head/Tag_5"), "value 71");
    EXPECT_TRUE(shownAt(p->getRoot(), "Root/MyRank/Tips"));
    EXPECT_EQ(textAt(p->getRoot(), "Root/MyRank/Tips"), "no rank");
    EXPECT_FALSE(shownAt(p->getRoot(), "Root/MyRank/Num"));
    engine::ui::TableViewCell* first = p->table()->cellAtIndex(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shownAt(first, "Cell/Rank/1"));
    EXPECT_FALSE(shownAt(first, "Cell/Rank/Num"));
    EXPECT_EQ(textAt(first, "Cell/Player/Name"), "name a");
    EXPECT_EQ(textAt(first, "Cell/Value/Sum"), "900");

    // Another type's list changes nothing, nor does the page's own type in the local scope, which
    // another window asked for: the page shows the global list it asks for.
    list(72, {"x", "y", "z"}, 1);
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 2);
    updateRankingListArgs local;
    local.listType = 71;
    local.flag = false;
    Singleton<LogicEventSystem>::ms_Singleton->RankingListUpdate.FireEvent(engine::doors::key(), local, true);
    EXPECT_TRUE(p->isGlobal());
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 2);
    list(71, {"a", "b", "c"}, 4);
    EXPECT_TRUE(p->isGlobal());
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 3);
    EXPECT_EQ(nodes::getText(nodes::child(p->getRoot(), "Root/MyRank/Num")), "4");
    EXPECT_FALSE(shownAt(p->getRoot(), "Root/MyRank/Tips"));
}

// The rows' flags show by the player's setting: its change redraws them, as a page opened then.
TEST_F(RankingListLimitTest, TheRowsFlagsFollowTheFlagSetting) {
    SceneManager* manager = SceneManager::Instance();  // it loads the flags and knows the setting
    const bool was = manager->m_flags.showFlag;
    tresk::testsupport::deliverEncoded(limitInfo());
    list(71, {"a", "b"}, -1);
    Page* p = page();
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "flags on" : "flags off");
        manager->m_flags.showFlag = on;
        ui::common::fireUi(&LogicEventSystem::SettingsChanged);
        for (long i = 0; i < 2; ++i) {
            engine::ui::TableViewCell* cell = p->table()->cellAtIndex(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(shownAt(cell, "Cell/Player/Flag"), on);
        }
    }
    manager->m_flags.showFlag = was;
}

TEST_F(RankingListLimitTest, TheOwnRowIsMarkedUnlessAMonthCardLightsIt) {
    tresk::testsupport::deliverEncoded(limitInfo());
    for (bool monthCard : {false, true}) {
        list(71, {"other", "10001"}, 2, monthCard);
        Page* p = page();
        engine::ui::TableViewCell* own = p->table()->cellAtIndex(1);
        engine::ui::TableViewCell* other = p->table()->cellAtIndex(0);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(shownAt(own, "Cell/Back/Self"), !monthCard) << monthCard;
        EXPECT_EQ(shownAt(own, "Cell/Back/VIP"), monthCard) << monthCard;
        EXPECT_FALSE(shownAt(own, "Cell/Back/Base")) << monthCard;
        EXPECT_EQ(shownAt(other, "Cell/Back/Base"), !monthCard) << monthCard;
        EXPECT_EQ(shownAt(own, "Cell/Player/Name_VIP"), monthCard) << monthCard;
        EXPECT_NE(nodes::child(own, "Cell/Back/VIP/VIPLight"), nullptr);
        tresk::testsupport::closeAsPress(p);
    }
}

// The own row is the one of the id the player holds now: a sync of the own role that names
// another id moves the mark at once, as a page opened then marks it.
TEST_F(RankingListLimitTest, TheOwnRowMarkFollowsASyncOfTheOwnRole) {
    tresk::testsupport::deliverEncoded(limitInfo());
    list(71, {"other", "10001"}, 2);
    Page* p = page();
    const auto marked = [&] {
        std::string out;
        for (long i = 0; i < p->numberOfCellsInTableView(p->table()); ++i) {
            engine::ui::TableViewCell* row = p->table()->cellAtIndex(i);
            out += row != nullptr && shownAt(row, "Cell/Back/Self") ? "S" : "-";
        }
        return out;
    };
    EXPECT_EQ(marked(), "-S");
    pto::common::SSynRoleInfo sync;
    sync.set_isself(true);
    sync.mutable_userinfo()->set_userid("other");
    tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo", [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(sync); });
    ASSERT_EQ(RoleInfoManager::s_Instance.m_selfInfo.userId, "other");
    EXPECT_EQ(marked(), "S-");
    engine::ui::TableViewCell* now = p->table()->cellAtIndex(1);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(shownAt(now, "Cell/Back/Base"));
    tresk::testsupport::closeAsPress(p);
}

TEST_F(RankingListLimitTest, ATapAsksForWhatTheRankTypeShows) {
    const int role = data::LogicLink::idOf<pto::common::CGetRoleInfo>();
    const int island = data::LogicLink::idOf<pto::friends::CGetShowPetWeaponInfo>();
    const int mushroom = data::LogicLink::idOf<pto::common::CGetMushroomGodInfo>();
    const int equip = data::LogicLink::idOf<pto::friends::CGetShowEquipInfo>();
    struct Case {
        int type;
        std::vector<int> other;  // first ids sent for another player's row
        std::vector<int> own;    // for the own row
        std::vector<int> jumps;  // per tap
    };
    const Case cases[] = {
        {71, {role}, {}, {}},
        {44, {island}, {}, {30000}},
        {49, {mushroom}, {mushroom}, {}},
        {53, {equip}, {equip}, {}},
        {54, {equip}, {equip}, {}},
        {55, {equip}, {equip}, {}},
    };
    for (const Case& c : cases) {
        tresk::testsupport::deliverEncoded(limitInfo(c.type));
        list(c.type, {"other", "10001"});
        Page* p = page();
        sent.clear();
        jumpCalls.jumps.clear();
        tresk::testsupport::asPressOf(p, [&] { p->onRowTapped(0); });
        std::vector<int> ids = sentIds();
        ASSERT_FALSE(ids.empty() && !c.other.empty()) << c.type;
        if (ids.size() > 1) ids.erase(ids.begin() + 1, ids.end());
        EXPECT_EQ(ids, c.other) << c.type;
        EXPECT_EQ(jumpCalls.jumps, c.jumps) << c.type;
        jumpCalls.jumps.clear();
        tresk::testsupport::asPressOf(p, [&] { p->onRowTapped(1); });
        ids = sentIds();
        if (ids.size() > 1) ids.erase(ids.begin() + 1, ids.end());
        EXPECT_EQ(ids, c.own) << c.type;
        EXPECT_EQ(jumpCalls.jumps, c.jumps) << c.type;
        // Past the list: nothing.
        tresk::testsupport::asPressOf(p, [&] { p->onRowTapped(2); });
        EXPECT_TRUE(sentIds().empty()) << c.type;
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(RankingListLimitTest, GuildRowsAreCountedAndATapAsksForTheGuild) {
    tresk::testsupport::deliverEncoded(limitInfo(Page::kGuildRank));
    pto::rank::SSendGuildRankList guilds;
    guilds.set_ranktype(static_cast<pto::rank::RankType>(Page::kGuildRank));
    guilds.set_global(true);
    auto* g = guilds.add_rankinfolist();
    g->set_guildid(987654321012ULL);
    g->set_rank(1);
    tresk::testsupport::deliverEncoded(guilds);
    Page* p = page();
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 1);
    sent.clear();
    tresk::testsupport::asPressOf(p, [&] { p->onRowTapped(0); });
    const auto asked = sentOf<pto::guild::CGuildJoinInfoRequire>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].guildid(), 987654321012ULL);
}

TEST_F(RankingListLimitTest, RefusedRowRequestsShowTheTip) {
    tresk::testsupport::addUiText(3004, "not sent");
    tresk::testsupport::deliverEncoded(limitInfo(53));
    list(53, {"other"});
    Page* p = page();
    refuse();
    tresk::testsupport::asPressOf(p, [&] { p->onRowTapped(0); });
    EXPECT_EQ(tipText(), "not sent");
}

TEST_F(RankingListLimitTest, ATouchOnARowGoesThroughTheTable) {
    tresk::testsupport::deliverEncoded(limitInfo(53));
    list(53, {"other", "third"});
    Page* p = page();
    sent.clear();
    engine::ui::TableViewCell* cell = p->table()->cellAtIndex(1);
    ASSERT_NE(cell, nullptr);
    engine::Node* row = cell->getChildByName("Cell");
    const engine::Size& s = row->getContentSize();
    h.tap(row->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    const auto asked = sentOf<pto::friends::CGetShowEquipInfo>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].guid(), "third");
}

}  // namespace
}  // namespace annivtest
