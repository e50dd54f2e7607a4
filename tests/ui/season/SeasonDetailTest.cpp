// The season detail window and the past seasons' window it opens.

#include "common/common.pb.h"
#include "config/fight/FightLevelRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "friends/friends.pb.h"
#include "rank/rank.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/LogicMessages.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/season/SeasonFixture.h"
#include "ui/common/UiEvents.h"
#include "ui/features/season/SeasonDetail.h"
#include "ui/features/season/SeasonHistory.h"
#include "ui/scene/SceneManager.h"

namespace seasontest {
namespace {

using config::fight::FightLevelRewardConfig;

// The harness's server time falls in November, local time (month index 10).
constexpr int kMonth = 10;

// Both ends of the range belong to the band: one from level 4 to level 4 is lit for a player at
// level 4. Asking again for an id in one test means the same record, so ids must differ for
// separate bands.
FightLevelRewardConfig* band(int id, int minLevel, int minStar, int maxLevel, int maxStar) {
    auto* r = configrows::row<FightLevelRewardConfig>(id);
    r->MinLevel = minLevel;
    r->MinStar = minStar;
    r->MaxLevel = maxLevel;
    r->MaxStar = maxStar;
    return r;
}

// The band's rewards: `items` in November, one other item in every other month.
void monthRewards(FightLevelRewardConfig* r, const std::vector<int>& items) {
    // The twelve sets are pushed in calendar order because a set's position is its month index;
    // November is index 10. The sets are appended, so call this once per band.
    for (int m = 0; m < 12; ++m) {
        auto set = std::make_unique<FightLevelRewardConfig::RewardInfo>();
        for (int id : m == kMonth ? items : std::vector<int>{999110}) {
            auto entry = std::make_unique<config::item::ItemInfo>();
            // This looks the item up and does not make it, so the row has to exist already; SetUp
            // adds the four ids the tests use.
            entry->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
            entry->Count = 2;
            set->Items.push_back(std::move(entry));
        }
        r->MonthRewards.push_back(std::move(set));
    }
}

// A past season as the role store holds it. Tests list seasons oldest first, the order the history
// window steps through, where the last one is the newest.
SHistorySeasonInfo season(int id, const std::vector<std::pair<std::string, int>>& players = {{"p1", 1}}) {
    SHistorySeasonInfo s;
    s.seasonId = id;
    for (const auto& [user, rank] : players) {
        SSeasonUserInfo u;
        u.userId = user;
        u.rank = rank;
        // The suffix lets a test see that the window cuts the name at the mark: user "a" is stored
        // as "a#tag" and must be drawn as "a".
        u.nickName = user + "#tag";
        s.users.push_back(u);
    }
    return s;
}

// The same kind of data as season(), but as the server's message, so that it passes through the
// role store's own handling. The player is "q" plus the season id, which never equals the "me" of
// the own-rank tests.
pto::rank::SSeasonInfo seasonReply(const std::vector<int>& ids) {
    pto::rank::SSeasonInfo m;
    for (int id : ids) {
        auto* h = m.add_historyseasoninfo();
        h->set_seasonid(static_cast<uint32_t>(id));
        auto* u = h->add_userinfos();
        u->set_userid("q" + std::to_string(id));
        u->set_rank(1);
        u->set_sex(0);
        u->set_headicon(0);
        u->set_nickname("q");
        u->set_level(1);
        u->set_star(0);
        u->set_fansnum(0);
    }
    return m;
}

class SeasonWindows : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        // The role store is one object shared by the tests, so it is set up anew before a test
        // puts its own seasons and levels in.
        RoleInfoManager::s_Instance.init();
        for (int id : {100110, 200110, 300110, 999110}) configrows::row<config::item::BaseItemConfig>(id);
    }
    void TearDown() override {
        // The friend list is a shared object too; a player followed in one test would otherwise
        // still be drawn as followed in the next.
        CFriendDataMgr::Instance()->clear();
        SeasonTest::TearDown();
    }
    // A window made and built the way its opener does, on the scene under its name.
    template <class W>
    W* openWindow() {
        W* window = tresk::testsupport::openedOnScene<W>(scene, W::kName, 0, []() -> W* {
            W* w = W::create();
            if (w != nullptr) w->initLayer();
            return w;
        });
        EXPECT_NE(window, nullptr);
        return window;
    }
    SeasonDetail* openDetail() { return openWindow<SeasonDetail>(); }
    SeasonHistory* openHistory() { return openWindow<SeasonHistory>(); }
    // Null when the table has no cell for the index at the moment, as happens to rows scrolled out
    // of view. Callers that go through all rows have to expect that.
    static engine::Node* row(engine::ui::TableView* table, long i) {
        engine::ui::TableViewCell* cell = table != nullptr ? table->cellAtIndex(i) : nullptr;
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // Both flags must be set: an arrow that is enabled but dimmed, or bright but disabled, does
    // not count as usable.
    static bool arrowUsable(SeasonHistory* w, const char* path) {
        auto* b = dynamic_cast<engine::ui::Widget*>(at(w->root(), path));
        return b != nullptr && b->isEnabled() && b->isBright();
    }
    // Lists the pages of all requests since the test began, so expected lists grow: {4} becomes
    // {4, 6} after one more request.
    std::vector<uint32_t> pagesAsked() {
        std::vector<uint32_t> pages;
        for (const auto& m : h->sentOf<pto::rank::CSeasonInfo>(data::LogicLink::idOf<pto::rank::CSeasonInfo>()))
            pages.push_back(m.has_pageindex() ? m.pageindex() : 9999);
        return pages;
    }
};

TEST_F(SeasonWindows, RemainingTimeInTheLargestWholeUnit) {
    // The values sit on both sides of each change of unit. Division rounds down: 3599 s is 59
    // minutes, not 60, and 86399 s is 23 hours, while 86400 s is the first value shown as 1 day.
    const std::vector<std::tuple<unsigned, std::string, std::string>> cases = {
        {59, "59", "100:#1,#2,#3"},   {60, "1", "101:#1,#2,#3"},    {3599, "59", "101:#1,#2,#3"},
        {3600, "1", "102:#1,#2,#3"},  {86399, "23", "102:#1,#2,#3"}, {86400, "1", "103:#1,#2,#3"},
    };
    RoleInfoManager::s_Instance.m_curSeasonId = 7;
    for (const auto& [seconds, number, unit] : cases) {
        SCOPED_TRACE(seconds);
        RoleInfoManager::s_Instance.m_curSeasonRemainTime = seconds;
        SeasonDetail* w = openDetail();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(textAt(w->root(), "Root/Time/Endtime"), number);
        EXPECT_EQ(textAt(w->root(), "Root/Time/EndTime_Tag"), unit);
        EXPECT_EQ(textAt(w->root(), "Root/Title/Tag"), "591:7,2,3");
        tresk::testsupport::closeAsPress(scene->getChildByName(SeasonDetail::kName));
    }
}

TEST_F(SeasonWindows, BandsOfOpenLevelsUpToTheTopStars) {
    band(1, 3, 0, 3, 99);
    band(2, 4, 0, 4, 99);
    band(3, 100, 491, 100, 9999);
    // Differs from the band above by one star in its lower bound. Level 100 is open for both, so
    // it is the start at 492 that drops this one, and a start at 491 is still listed.
    band(4, 100, 492, 100, 9999);
    RoleInfoManager::s_Instance.m_openFightLevels = {3, 100};
    SeasonDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    std::vector<int> kept;
    for (const auto* r : w->rows()) kept.push_back(r->Id);
    EXPECT_EQ(kept, (std::vector<int>{1, 3}));
    EXPECT_EQ(w->numberOfCellsInTableView(w->table()), 2);
}

// The levels open come in a sync of their own while the window is up: its bands are those the
// role holds open then, as a window opened now lists them, the player's band lit.
TEST_F(SeasonWindows, TheBandsFollowTheLevelsTheServerOpensWhileTheWindowIsUp) {
    band(1, 3, 0, 3, 99);
    band(2, 4, 0, 4, 99);
    RoleInfoManager::s_Instance.m_openFightLevels = {3};
    // The player is at level 4 while level 3 alone is open, so the band to be lit is not listed
    // yet when the window opens.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 4;
    SeasonDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 1);
    pto::common::SSyncOpenFightLevel open;
    // The sync names the full set of open levels, so level 3 is repeated along with the new level
    // 4.
    open.add_fightlevel(3);
    open.add_fightlevel(4);
    tresk::testsupport::deliverEncoded(open);
    std::vector<int> kept;
    for (const auto* r : w->rows()) kept.push_back(r->Id);
    EXPECT_EQ(kept, (std::vector<int>{1, 2}));
    // Rows are counted from 0, so row 1 is band 2, the one that was just added and covers level 4.
    ASSERT_NE(row(w->table(), 1), nullptr);
    EXPECT_TRUE(shownAt(row(w->table(), 1), "Light"));
    tresk::testsupport::expectCopyDrawsAsWindow(w, scene);
}

TEST_F(SeasonWindows, MonthOfTwoItemsFillsTheLastTwoSlotsAndATouchOpensTheTooltip) {
    enterLobby();
    monthRewards(band(1, 3, 0, 3, 99), {100110, 200110});
    RoleInfoManager::s_Instance.m_openFightLevels = {3};
    SeasonDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    engine::Node* r = row(w->table(), 0);
    ASSERT_NE(r, nullptr);
    // The five slots fill from the right: two items take slots 4 and 5 in their own order, and the
    // first three are hidden, not left empty.
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shownAt(r, "Cell_" + std::to_string(i))) << i;
    EXPECT_TRUE(shownAt(r, "Cell_4"));
    EXPECT_TRUE(shownAt(r, "Cell_5"));
    ASSERT_NE(at(r, "Cell_4/ItemCell/Btn_Hot"), nullptr);
    EXPECT_EQ(at(r, "Cell_4/ItemCell/Btn_Hot")->getTag(), 100110);
    EXPECT_EQ(at(r, "Cell_5/ItemCell/Btn_Hot")->getTag(), 200110);
    // Hands the window a touch at the middle of a slot. The window has to work out the slot from
    // the position, because the table reports just the cell. The touch is made with new, so
    // release() gives back the one reference held here.
    auto touchSlot = [&](int i) {
        engine::Node* slot = at(r, "Cell_" + std::to_string(i));
        const engine::Size& s = slot->getContentSize();
        auto* t = new engine::Touch();
        t->setTouchInfo(0, slot->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
        w->tableCellTouched(w->table(), w->table()->cellAtIndex(0), t);
        t->release();
    };
    // Slot 2 is hidden but still has a place in the row, so a touch there reaches the cell and
    // must open nothing.
    touchSlot(2);
    EXPECT_TRUE(jumps.details.empty());
    touchSlot(5);
    EXPECT_EQ(jumps.details, std::vector<int>{200110});
}

// The server's clock set into another month under the open window shows that month's rewards,
// and back, as a window opened then.
TEST_F(SeasonWindows, TheRewardsFollowTheMonthOfTheServersClock) {
    enterLobby();
    monthRewards(band(1, 3, 0, 3, 99), {100110, 200110});
    RoleInfoManager::s_Instance.m_openFightLevels = {3};
    SeasonDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    const long november = tresk::testsupport::ScreenTestHarness::serverSeconds;
    // An ASSERT that fails leaves the test body at once. The destructor still runs then, so the
    // shared clock is put back on that path as well.
    struct Restore {
        long at;
        ~Restore() { tresk::testsupport::ScreenTestHarness::serverSeconds = at; }
    } restore{november};
    const struct {
        // Forty days on from any day in November is in December or January. Both hold item 999110,
        // so the result does not depend on the day the harness starts from.
        long now;
        int lastItem;
    } syncs[] = {{november + 40L * 86400, 999110}, {november, 200110}};
    for (const auto& sync : syncs) {
        SCOPED_TRACE(sync.now);
        // The harness's clock and the time in the message are set to the same second, so the two
        // sources of the time agree while the message is handled.
        tresk::testsupport::ScreenTestHarness::serverSeconds = sync.now;
        pto::common::SSynServerTime time;
        time.set_servertime(static_cast<uint32_t>(sync.now));
        tresk::testsupport::asHandlingOf("pto.common.SSynServerTime",
                                         [&] { CTimeMgr::Instance()->processSSynServerTime(time); });
        // The cell is fetched again after each sync, as the redraw may have given the row another
        // one.
        engine::Node* r = row(w->table(), 0);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(at(r, "Cell_5/ItemCell/Btn_Hot"), nullptr);
        EXPECT_EQ(at(r, "Cell_5/ItemCell/Btn_Hot")->getTag(), sync.lastItem);
    }
}

// At level 100 the stars decide: 300 lies within 200 to 400 but below 401. At level 5 the level
// decides: it lies within 3 to 6 but below 7.
TEST_F(SeasonWindows, LightMarksTheBandThePlayerIsIn) {
    struct Case {
        uint32_t level, stars;
        int minLevel, minStar, maxLevel, maxStar;
        bool lit;
    };
    const std::vector<Case> cases = {
        {100, 300, 100, 200, 100, 400, true}, {100, 300, 100, 401, 100, 491, false},
        {5, 0, 3, 0, 6, 0, true},             {5, 0, 7, 0, 9, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.minLevel));
        // Every round uses band id 1 again with other bounds, so the old records are released
        // first. The window of the round before is closed by then, which matters because its rows
        // point at these records.
        zeph::xconf::TableConfigs::releaseAllForTesting();
        band(1, c.minLevel, c.minStar, c.maxLevel, c.maxStar);
        // The band's own first level is opened, so that the band is listed even when the player is
        // not in it and the missing light can be checked on a real row.
        RoleInfoManager::s_Instance.m_openFightLevels = {c.minLevel};
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = c.level;
        RoleInfoManager::s_Instance.m_selfInfo.fightStar = c.stars;
        SeasonDetail* w = openDetail();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shownAt(row(w->table(), 0), "Light"), c.lit);
        tresk::testsupport::closeAsPress(scene->getChildByName(SeasonDetail::kName));
    }
}

TEST_F(SeasonWindows, AsksForSeasonsOnlyWithoutPastOnesAndShowsHistoryOnTheirArrival) {
    ASSERT_TRUE(h->connect());
    SeasonDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    flush();
    // With no season held the detail asks for page 0, and the button to the past seasons stays
    // hidden until an answer brings one.
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{0});
    EXPECT_FALSE(shownAt(w->root(), "Root/Time/TopPlayer/Btn_Open"));
    serverSends(seasonReply({4}));
    EXPECT_TRUE(shownAt(w->root(), "Root/Time/TopPlayer/Btn_Open"));
    tresk::testsupport::closeAsPress(scene->getChildByName(SeasonDetail::kName));
    ASSERT_NE(openDetail(), nullptr);
    flush();
    // Still the one request from the first opening: the season that arrived is held by the role
    // store, not by the window, so a new window finds it there.
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{0});
}

// Opened with the connection closed (the season map's season button, monkey seed 42), the ask
// for past seasons is refused: the player is told, and the next opening asks again.
TEST_F(SeasonWindows, ARefusedAskForSeasonsShowsTheNotSentTip) {
    // This fixture does not connect in SetUp, so the window opens offline unless a test connects
    // first, as this one does further down.
    SeasonDetail* w = openDetail();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    EXPECT_FALSE(shownAt(w->root(), "Root/Time/TopPlayer/Btn_Open"));
    tresk::testsupport::closeAsPress(scene->getChildByName(SeasonDetail::kName));
    ASSERT_TRUE(h->connect());
    ASSERT_NE(openDetail(), nullptr);
    flush();
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{0}) << "only the opening with the connection up asked";
}

TEST_F(SeasonWindows, HistoryButtonOpensTheNewestSeason) {
    RoleInfoManager::s_Instance.m_historySeasons = {season(5), season(6), season(7)};
    SeasonDetail* detail = openDetail();
    ASSERT_NE(detail, nullptr);
    pressAt(detail->root(), "Root/Time/TopPlayer/Btn_Open");
    auto* w = dynamic_cast<SeasonHistory*>(detail->getChildByName(SeasonHistory::kName));
    ASSERT_NE(w, nullptr);
    // Three seasons held put the newest at index 2. There is nothing newer, so the right arrow is
    // off while the left one works.
    EXPECT_EQ(w->shownIndex(), 2);
    EXPECT_EQ(w->shownSeasonId(), 7);
    EXPECT_EQ(textAt(w->root(), "Root/Title/Tag"), "592:7,2,3");
    EXPECT_FALSE(arrowUsable(w, "Root/Btn_Right"));
    EXPECT_TRUE(arrowUsable(w, "Root/Btn_Left"));
    // Set up in its opening: a copy made again from the record shows the same season.
    tresk::testsupport::expectCopyDrawsAsWindow(w, detail);
}

// One season held: the past seasons open on the oldest, whose opening asks for older ones. With
// the connection closed that ask is refused inside the detail's press, which must say so.
TEST_F(SeasonWindows, PastSeasonsOpenedWithTheConnectionClosedTellTheirAskWasNotSent) {
    RoleInfoManager::s_Instance.m_historySeasons = {season(7)};
    SeasonDetail* detail = openDetail();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(tipText(), "") << "the detail asks nothing while seasons are held";
    pressAt(detail->root(), "Root/Time/TopPlayer/Btn_Open");
    auto* w = dynamic_cast<SeasonHistory*>(detail->getChildByName(SeasonHistory::kName));
    ASSERT_NE(w, nullptr);
    // The one season held is the newest and the oldest at once, so opening on it already counts as
    // reaching the oldest.
    EXPECT_EQ(w->shownIndex(), 0);
    EXPECT_EQ(tipText(), "3004:#1,#2,#3");
    // Not taken as asked: once connected, the next step onto the oldest asks.
    ASSERT_TRUE(h->connect());
    pressAt(w->root(), "Root/Btn_Left");
    flush();
    // The page asked for is the number of seasons held plus one: 1 held gives page 2. The press
    // could not move further left, yet it still sent the request that had been refused.
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{2});
}

TEST_F(SeasonWindows, OldestSeasonAsksForOlderOnesOnceUntilSomeArrive) {
    ASSERT_TRUE(h->connect());
    RoleInfoManager::s_Instance.m_historySeasons = {season(5), season(6), season(7)};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    // From index 2, two steps reach index 0, and arriving there sends the request: 3 seasons held
    // give page 4.
    pressAt(w->root(), "Root/Btn_Left");
    pressAt(w->root(), "Root/Btn_Left");
    EXPECT_EQ(w->shownIndex(), 0);
    EXPECT_FALSE(arrowUsable(w, "Root/Btn_Left"));
    flush();
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{4});
    // A reply with nothing older, and stepping away and back, ask nothing more.
    serverSends(seasonReply({}));
    pressAt(w->root(), "Root/Btn_Right");
    pressAt(w->root(), "Root/Btn_Left");
    flush();
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{4});
    // Two older seasons: the same season stays, now third; the next oldest asks again.
    serverSends(seasonReply({3, 4}));
    // The store now holds 3, 4, 5, 6 and 7. The window keeps its place by season id, so season 5
    // moves from index 0 to index 2 without the player stepping.
    EXPECT_EQ(w->shownSeasonId(), 5);
    EXPECT_EQ(w->shownIndex(), 2);
    EXPECT_TRUE(arrowUsable(w, "Root/Btn_Left"));
    pressAt(w->root(), "Root/Btn_Left");
    pressAt(w->root(), "Root/Btn_Left");
    flush();
    // Two steps lead from index 2 to season 3, the new oldest. With 5 seasons held the page is 6,
    // and the arrival of older seasons is what allowed a second request.
    EXPECT_EQ(pagesAsked(), (std::vector<uint32_t>{4, 6}));
    // A new window asks again for what the last one asked.
    tresk::testsupport::closeAsPress(scene->getChildByName(SeasonHistory::kName));
    SeasonHistory* again = openHistory();
    ASSERT_NE(again, nullptr);
    // Five presses in all: the new window starts at index 4, the fourth press reaches index 0 and
    // asks for page 6, and the fifth stays on the oldest and must not ask again.
    pressAt(again->root(), "Root/Btn_Left");
    for (int i = 0; i < 4; ++i) pressAt(again->root(), "Root/Btn_Left");
    flush();
    EXPECT_EQ(pagesAsked(), (std::vector<uint32_t>{4, 6, 6}));
}

TEST_F(SeasonWindows, OlderSeasonsAskedBeforeTheConnectionClosedAreAskedAgainOnTheNextStep) {
    ASSERT_TRUE(h->connect());
    RoleInfoManager::s_Instance.m_historySeasons = {season(5), season(6)};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    pressAt(w->root(), "Root/Btn_Left");
    flush();
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{3});
    // The reply went with the connection; the client connects again. A season update nobody
    // here asked for (another screen's page, a role reset) asks for nothing.
    h->disconnect();
    ASSERT_TRUE(h->connect());
    data::fireEvent(&LogicEventSystem::SeasonInfoUpdate);
    flush();
    EXPECT_EQ(pagesAsked(), std::vector<uint32_t>{3});
    // One step right and one left bring the window back to the oldest season. The page is 3 again
    // because 2 seasons are still held.
    pressAt(w->root(), "Root/Btn_Right");
    pressAt(w->root(), "Root/Btn_Left");
    flush();
    EXPECT_EQ(pagesAsked(), (std::vector<uint32_t>{3, 3}));
    // Its answer is taken as before: the next oldest asks for the next page.
    serverSends(seasonReply({4}));
    EXPECT_EQ(w->shownSeasonId(), 5);
    // Season 4 went in ahead of 5, so the shown season moved from index 0 to 1. The next step left
    // reaches season 4, and 3 seasons held give page 4.
    EXPECT_EQ(w->shownIndex(), 1);
    pressAt(w->root(), "Root/Btn_Left");
    flush();
    EXPECT_EQ(pagesAsked(), (std::vector<uint32_t>{3, 3, 4}));
}

TEST_F(SeasonWindows, RankMedalsAndOwnRank) {
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    // The ranks are chosen to differ from the row positions: row 0 holds rank 2 and row 1 holds
    // rank 7, so a medal picked by row would be wrong. "me" is in season 6 alone.
    RoleInfoManager::s_Instance.m_historySeasons = {season(5, {{"a", 2}, {"b", 7}}), season(6, {{"me", 4}})};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(textAt(w->root(), "Root/MyRank/Num"), "4");
    EXPECT_TRUE(shownAt(w->root(), "Root/MyRank/Num"));
    EXPECT_FALSE(shownAt(w->root(), "Root/MyRank/Tips"));
    pressAt(w->root(), "Root/Btn_Left");
    // Season 5 does not contain the own player, so the number gives way to the tips; the two are
    // never shown together here.
    EXPECT_TRUE(shownAt(w->root(), "Root/MyRank/Tips"));
    EXPECT_FALSE(shownAt(w->root(), "Root/MyRank/Num"));
    engine::Node* second = row(w->table(), 0);
    engine::Node* seventh = row(w->table(), 1);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(seventh, nullptr);
    EXPECT_EQ(second->getStringTag(), "a");
    EXPECT_EQ(textAt(second, "Name"), "a");
    for (const char* medal : {"Rank/1", "Rank/3", "Rank/Num"}) EXPECT_FALSE(shownAt(second, medal)) << medal;
    EXPECT_TRUE(shownAt(second, "Rank/2"));
    // Ranks 1 to 3 have a picture of their own. Any other rank, such as 7, hides all three and is
    // written as a number.
    for (const char* medal : {"Rank/1", "Rank/2", "Rank/3"}) EXPECT_FALSE(shownAt(seventh, medal)) << medal;
    EXPECT_TRUE(shownAt(seventh, "Rank/Num"));
    EXPECT_EQ(textAt(seventh, "Rank/Num"), "7");
}

// The season shown is drawn whole from the role store on its update, by its id: its own rank
// follows, and a season no longer held gives way to the newest, as a window opened now shows.
TEST_F(SeasonWindows, TheShownSeasonIsDrawnAnewOnItsUpdate) {
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    RoleInfoManager::s_Instance.m_historySeasons = {season(5, {{"a", 2}}), season(6, {{"b", 1}})};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    pressAt(w->root(), "Root/Btn_Left");
    EXPECT_TRUE(shownAt(w->root(), "Root/MyRank/Tips"));
    // Writing to the store does not reach the window by itself; the event fired next is what makes
    // it draw again.
    RoleInfoManager::s_Instance.m_historySeasons = {season(5, {{"a", 2}, {"me", 9}}), season(6, {{"b", 1}})};
    data::fireEvent(&LogicEventSystem::SeasonInfoUpdate);
    EXPECT_EQ(w->shownSeasonId(), 5);
    EXPECT_EQ(textAt(w->root(), "Root/MyRank/Num"), "9");
    // Season 5, which the window was showing, is gone from this list. The window falls back to the
    // last entry, season 7 at index 1, and takes the own rank 3 from it.
    RoleInfoManager::s_Instance.m_historySeasons = {season(6, {{"b", 1}}), season(7, {{"me", 3}})};
    data::fireEvent(&LogicEventSystem::SeasonInfoUpdate);
    EXPECT_EQ(w->shownSeasonId(), 7);
    EXPECT_EQ(w->shownIndex(), 1);
    EXPECT_EQ(textAt(w->root(), "Root/MyRank/Num"), "3");
}

// Until the player steps to a season, the newest held is shown, as a window opened now shows it:
// a newer season arriving takes its place. A season stepped to stays while it is held.
TEST_F(SeasonWindows, TheNewestIsShownUntilThePlayerStepsToASeason) {
    ASSERT_TRUE(h->connect());
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    RoleInfoManager::s_Instance.m_historySeasons = {season(5, {{"me", 3}}), season(6, {{"a", 1}})};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->shownSeasonId(), 6);
    // The player has not stepped yet, so season 7 takes the place of 6 on arrival. The same kind
    // of reply further down leaves season 5 alone, because by then the player has stepped to it.
    serverSends(seasonReply({7}));
    EXPECT_EQ(w->shownSeasonId(), 7);
    EXPECT_EQ(w->shownIndex(), 2);
    EXPECT_EQ(textAt(w->root(), "Root/Title/Tag"), "592:7,2,3");
    EXPECT_FALSE(arrowUsable(w, "Root/Btn_Right"));
    // Two steps now, since the newcomer moved the start: from 7 to 6 and then to 5.
    pressAt(w->root(), "Root/Btn_Left");
    pressAt(w->root(), "Root/Btn_Left");
    ASSERT_EQ(w->shownSeasonId(), 5);
    serverSends(seasonReply({8}));
    EXPECT_EQ(w->shownSeasonId(), 5);
    EXPECT_EQ(textAt(w->root(), "Root/MyRank/Num"), "3");
    // Newer seasons exist to the right of the one shown, so the arrow must have come back into
    // use.
    EXPECT_TRUE(arrowUsable(w, "Root/Btn_Right"));
}

// The own rank is the own role's: a role sync that names another player (a login of another
// account) redraws it, as a window opened then draws it.
TEST_F(SeasonWindows, TheOwnRankFollowsTheOwnRole) {
    RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    RoleInfoManager::s_Instance.m_historySeasons = {season(6, {{"me", 4}, {"you", 2}})};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(textAt(w->root(), "Root/MyRank/Num"), "4");
    // The season's data stays the same throughout and just the own user id changes: "you" has rank
    // 2, "nobody" is not in the season, and "me" goes back to rank 4.
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"you", true, "2"}, {"nobody", false, ""}, {"me", true, "4"}};
    for (const auto& [user, ranked, number] : cases) {
        SCOPED_TRACE(user);
        pto::common::SSynRoleInfo role;
        role.mutable_userinfo()->set_userid(user);
        tresk::testsupport::asHandlingOf("SSynRoleInfo",
                                         [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
        EXPECT_EQ(shownAt(w->root(), "Root/MyRank/Num"), ranked);
        EXPECT_EQ(shownAt(w->root(), "Root/MyRank/Tips"), !ranked);
        // The number is compared only when it is shown; for an unranked player the hidden field's
        // text does not matter.
        if (ranked) {
            EXPECT_EQ(textAt(w->root(), "Root/MyRank/Num"), number);
        }
    }
}

TEST_F(SeasonWindows, FollowThenTheFriendListKeepsTheRowsInPlace) {
    ASSERT_TRUE(h->connect());
    std::vector<std::pair<std::string, int>> players;
    // Thirty rows are more than the table shows at once, which leaves room to scroll and makes
    // some rows lack a cell.
    for (int i = 1; i <= 30; ++i) players.push_back({"u" + std::to_string(i), i});
    RoleInfoManager::s_Instance.m_historySeasons = {season(5, players)};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    engine::Node* first = row(w->table(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(shownAt(first, "Btn_Follow/Normal"));
    EXPECT_FALSE(shownAt(first, "Btn_Follow/Press"));
    pressAt(first, "Btn_Follow");
    const auto ops = sent<pto::friends::COperateFriend>();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].friendop(), pto::friends::FRIEND_OP_FOLLOW);
    EXPECT_EQ(ops[0].userid(), "u1");
    // A follow sends two requests: the operation itself and one for the friend list. The row is
    // not changed from the press; the list that comes back is what marks the player.
    EXPECT_FALSE(sent<pto::friends::CGetFriendList>().empty());
    const engine::Vec2 scrolled = w->table()->getContentOffset() + engine::Vec2(0, 200);
    // Moved without animation, so the new offset holds at once and can be compared after the
    // friend list arrives.
    w->table()->setContentOffset(scrolled, false);
    engine::Node* shown = nullptr;
    // Takes the first row that has a cell after scrolling, so that the player marked as followed
    // is one in view and its redraw can be checked.
    for (long i = 0; i < 30 && shown == nullptr; ++i) shown = row(w->table(), i);
    ASSERT_NE(shown, nullptr);
    const std::string followed = shown->getStringTag();
    pto::friends::SSyncFriendList list;
    list.set_friendtype(pto::friends::FriendType(1));
    list.add_friends()->set_userid(followed);
    tresk::testsupport::asHandlingOf("SSyncFriendList", [&] { CFriendDataMgr::Instance()->processSSyncFriendList(list); });
    // Reloading the table from the top would pass the button checks below but lose the player's
    // place, which is why the offset is compared.
    EXPECT_EQ(w->table()->getContentOffset().y, scrolled.y);
    // The row is looked up again by user id, since the update may have moved the player to another
    // cell. Rows out of view give null and are passed over.
    for (long i = 0; i < 30; ++i) {
        engine::Node* r = row(w->table(), i);
        if (r == nullptr || r->getStringTag() != followed) continue;
        first = r;
    }
    ASSERT_EQ(first->getStringTag(), followed);
    EXPECT_TRUE(shownAt(first, "Btn_Follow/Press"));
    EXPECT_FALSE(shownAt(first, "Btn_Follow/Normal"));
    // Unfollowing asks first.
    pressAt(first, "Btn_Follow");
    // The press on a followed player leaves the id waiting for a confirmation instead of removing
    // the friend at once.
    EXPECT_EQ(CFriendDataMgr::Instance()->pendingUnfollowId(), followed);
}

// A season stepped to starts at its first row, wherever the season left was scrolled or however
// long it was, as a window that opens on that season shows it.
TEST_F(SeasonWindows, ASeasonSteppedToStartsAtItsFirstRow) {
    auto players = [](int n) {
        std::vector<std::pair<std::string, int>> out;
        for (int i = 1; i <= n; ++i) out.push_back({"u" + std::to_string(i), i});
        return out;
    };
    const struct {
        const char* what;
        int newestRows;
        float scrolled;
    } cases[] = {{"from a short season", 2, 0.f}, {"from a long season scrolled down", 30, 300.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RoleInfoManager::s_Instance.m_historySeasons = {season(5, players(30)), season(6, players(c.newestRows))};
        SeasonHistory* w = openHistory();
        ASSERT_NE(w, nullptr);
        if (c.scrolled > 0) w->table()->setContentOffset(w->table()->getContentOffset() + engine::Vec2(0, c.scrolled), false);
        pressAt(w->root(), "Root/Btn_Left");
        ASSERT_EQ(w->shownSeasonId(), 5);
        // The table's lowest offset is the one that puts row 0 at the top, so scrolling down adds
        // to y, as the step above does with 300.
        EXPECT_EQ(w->table()->getContentOffset().y, w->table()->minContainerOffset().y);
        const engine::Node* first = row(w->table(), 0);
        EXPECT_TRUE(first != nullptr && first->getStringTag() == "u1");
        tresk::testsupport::closeAsPress(w);
    }
}

// The rows' flags show by the player's setting: its change redraws them, as a window opened then
// draws them.
TEST_F(SeasonWindows, TheRowsFlagsFollowTheFlagSetting) {
    SceneManager* manager = SceneManager::Instance();  // it loads the flags and knows the setting
    // The setting lives in the shared scene manager, so the value found here is written back at
    // the end of the test.
    const bool was = manager->m_flags.showFlag;
    RoleInfoManager::s_Instance.m_historySeasons = {season(5, {{"a", 1}, {"b", 2}})};
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    // The order covers a change in both directions, off to on and on to off, whichever setting the
    // window was opened with.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on ? "flags on" : "flags off");
        manager->m_flags.showFlag = on;
        // Changing the flag alone draws nothing; the window listens for this event and reads the
        // setting then.
        ui::common::fireUi(&LogicEventSystem::SettingsChanged);
        for (long i = 0; i < 2; ++i) {
            engine::Node* r = row(w->table(), i);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(shownAt(r, "Flag"), on);
        }
    }
    manager->m_flags.showFlag = was;
}

TEST_F(SeasonWindows, NoPastSeasonLeavesTheLayoutAndAsksNothing) {
    ASSERT_TRUE(h->connect());
    SeasonHistory* w = openHistory();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->numberOfCellsInTableView(w->table()), 0);
    // With no season there is no id to put in the title, so it must stay as the layout has it, not
    // read as season 0.
    EXPECT_EQ(textAt(w->root(), "Root/Title/Tag"), "");
    flush();
    // The connection is up, so a request would have been recorded. With nothing held there is no
    // oldest season to ask beyond; the first page is asked for by the detail window.
    EXPECT_TRUE(pagesAsked().empty());
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(SeasonHistory::kName), nullptr);
}

}  // namespace
}  // namespace seasontest
