// The ranking lists and the praise pages.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

#include "config/InitConfigData.h"
#include "data/LobbyNeighbours.h"
#include "data/praise/PraiseInfoManager.h"
#include "data/rank/RankingListManager.h"
#include "guild/guild.pb.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace {

using Strings = std::vector<std::string>;

// The first value is set just when it is not 0, so by default the field stays absent from the
// message. Sex and head icon are fixed fillers.
pto::rank::RankInfo rankRow(const std::string& id, uint32_t rank, uint64_t first = 0) {
    pto::rank::RankInfo r;
    r.set_userid(id);
    r.set_rank(rank);
    r.set_sex(1);
    r.set_headicon(2);
    r.set_nickname("n" + id);
    if (first != 0) r.set_firstrankvalue(first);
    return r;
}

// Takes the place of the activity store: a test puts into seen what the player has looked at, and
// reads from points what the ranking store asked to show.
class RecordingActivity : public data::ActivityStoreNeighbour {
public:
    // Key and value are joined with a colon, so a test marks type 40 as looked at by inserting
    // "anniversary_limitrank:40".
    bool getLocalAnniversaryPointData(const std::string& key, const std::string& value) override {
        return seen.count(key + ":" + value) != 0;
    }
    void setAnniversaryRedPoint(int index, int value) override {
        points.push_back(std::to_string(index) + "=" + std::to_string(value));
    }
    std::set<std::string> seen;
    Strings points;
};

// The ranking store is one static object shared by these tests, so the constructor and destructor
// bracket each test: the recording neighbour goes in, the received marks are reset and the
// handlers registered, and afterwards it is undone. Tests send lists through rankList() or
// deliver() and read them back by type and scope.
class RankStore : public storetest::StoreTest {
protected:
    RankStore() {
        korvo_util::Neighbour<data::ActivityStoreNeighbour>::swap(&activity);
        // Done before the recorder starts watching, because this call can raise a ranking event
        // itself, which would then show up in the test's record.
        store().clearHasData();
        store().init();
        // Writes the list type and the scope, for example "Rank(10,local)", so a test sees which
        // list an event was about.
        recorder.watch(events.RankingListUpdate, "Rank", [](const LogicEventArgs& a) {
            const auto& r = static_cast<const updateRankingListArgs&>(a);
            return std::to_string(r.listType) + (r.flag ? ",global" : ",local");
        });
        recorder.watch(events.PetWeaponFriendRanking, "PetWeapon");
        recorder.watch(events.TimeLimitedRankUpdate, "TimeLimited");
    }
    ~RankStore() override {
        store().unregisterHandlers();
        store().clear();
        store().clearHasData();
        // The activity object is a member of this fixture and is destroyed right after this body,
        // so the shared pointer to it must be removed first.
        korvo_util::Neighbour<data::ActivityStoreNeighbour>::install(nullptr);
    }
    static RankingListManager& store() { return RankingListManager::s_Instance; }
    static Strings ids(const std::vector<RankingInfo>& l) {
        Strings out;
        for (const auto& e : l) out.push_back(e.userId);
        return out;
    }
    // An empty optional leaves the field out of the message, which is not the same as sending
    // false or 0: an absent scope is taken as local, and an absent own rank keeps the earlier one.
    void rankList(int type, std::optional<bool> global, std::vector<pto::rank::RankInfo> rows,
                  std::optional<uint32_t> self = std::nullopt) {
        pto::rank::SSendRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(type));
        if (global) m.set_global(*global);
        if (self) m.set_selfrank(*self);
        for (auto& r : rows) *m.add_rankinfolist() = r;
        deliver(m);
    }
    RecordingActivity activity;
};

TEST_F(RankStore, RankListsByScopeWithTheOwnRankKept) {
    // Type 76 is not one the store keeps: no event, no rows, and an own rank of 0, unlike the -1
    // of a kept type whose list is not received.
    rankList(76, true, {rankRow("x", 1)});
    EXPECT_TRUE(recorder.take().empty());
    EXPECT_TRUE(store().getRankingList(76, true).empty());
    EXPECT_EQ(store().getSelfRanking(76, true), 0);

    // Sent out of order, with no scope; the rows come back sorted by rank in the local list, and
    // the global one stays untouched.
    rankList(10, std::nullopt, {rankRow("b", 2), rankRow("a", 1), rankRow("c", 3)}, 7u);
    EXPECT_EQ(ids(store().getRankingList(10, false)), (Strings{"a", "b", "c"}));
    EXPECT_TRUE(store().getRankingList(10, true).empty());
    EXPECT_TRUE(store().getHasData(10, false));
    EXPECT_FALSE(store().getHasData(10, true));
    // Replaces the rows but brings no own rank, so the 7 from the message before stays.
    rankList(10, false, {rankRow("d", 1)});
    EXPECT_EQ(store().getSelfRanking(10, false), 7);
    EXPECT_EQ(ids(store().getRankingList(10, false)), Strings{"d"});
    EXPECT_EQ(recorder.take(), (Strings{"Rank(10,local)", "Rank(10,local)"}));

    store().clearHasData();
    EXPECT_EQ(store().getSelfRanking(10, false), -1);
    EXPECT_FALSE(store().getHasData(10, false));
    // clearHasData() takes away the received mark and the own rank but leaves the rows, so a page
    // can still draw the old list.
    EXPECT_EQ(ids(store().getRankingList(10, false)), Strings{"d"});
}

// Two ranking windows up: the first to close leaves the lists received for the other; the last
// marks them unreceived and says so once, so a page drawing an own rank draws it gone.
TEST_F(RankStore, TheListsStayReceivedUntilTheLastHolderLetsGo) {
    rankList(10, false, {rankRow("a", 1)}, 4u);
    recorder.take();
    auto first = std::make_unique<RankingListManager::ListsHeld>();
    auto second = std::make_unique<RankingListManager::ListsHeld>();
    first->hold();
    // A holder counts once however often it holds, so two holders give 2 and not 3.
    first->hold();
    second->hold();
    EXPECT_EQ(store().listHolders(), 2);
    second->release();
    // Already released, so destroying it must not count down again; otherwise the first holder's
    // lists would be lost here.
    second.reset();
    EXPECT_TRUE(store().getHasData(10, false));
    EXPECT_EQ(store().getSelfRanking(10, false), 4);
    EXPECT_TRUE(recorder.take().empty());
    // Destroying a holder that was not released lets go as well, and as it is the last one the
    // lists are marked unreceived.
    first.reset();
    EXPECT_EQ(store().listHolders(), 0);
    EXPECT_FALSE(store().getHasData(10, false));
    EXPECT_EQ(store().getSelfRanking(10, false), -1);
    // The event names no single list: its type is -1, since the change concerns whatever was
    // received.
    EXPECT_EQ(recorder.take(), Strings{"Rank(-1,local)"});
    // Nothing held: a clear has nothing to say.
    store().clearHasData();
    EXPECT_TRUE(recorder.take().empty());
}

// The 500 moves to the front, while uids 1 and 3 share 300 and must keep their message order, so
// the sort has to be stable for equal powers.
TEST_F(RankStore, PetPowersStrongestFirstWithTiesInMessageOrder) {
    pto::rank::RankInfo r = rankRow("p", 1);
    for (auto [uid, power] : std::vector<std::pair<int, int>>{{1, 300}, {2, 500}, {3, 300}}) {
        auto* p = r.mutable_maxpowerenha()->add_power();
        p->set_uid(uid);
        p->set_fightpower(power);
    }
    rankList(44, true, {r});
    const auto& powers = store().getRankingList(44, true).front().petPowers;
    ASSERT_EQ(powers.size(), 3u);
    EXPECT_EQ(powers[0].uid, 2);
    EXPECT_EQ(powers[1].uid, 1);
    EXPECT_EQ(powers[2].uid, 3);
}

TEST_F(RankStore, GuildRanksOnlyForTheGuildType) {
    pto::rank::SSendGuildRankList m;
    // Type 12 is not the guild type, so the list stays empty. The single event expected at the end
    // also proves that this message raised none.
    m.set_ranktype(static_cast<pto::rank::RankType>(12));
    m.add_rankinfolist()->set_rank(1);
    deliver(m);
    EXPECT_TRUE(store().getGuildRankingList(false).empty());
    m.set_ranktype(static_cast<pto::rank::RankType>(27));
    m.set_global(true);
    m.set_selfrank(4);
    // The same message object is sent again, so the row of the first attempt has to go before the
    // new ones are added.
    m.clear_rankinfolist();
    auto* g = m.add_rankinfolist();
    // Rank 2 is sent ahead of rank 1 to show that guild rows are sorted by rank too.
    g->set_rank(2);
    g->set_guildname("second");
    g->mutable_leaderinfo()->set_nickname("boss");
    g = m.add_rankinfolist();
    g->set_rank(1);
    g->set_guildname("first");
    deliver(m);
    const auto& list = store().getGuildRankingList(true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].guildName, "first");
    EXPECT_EQ(list[1].leaderName, "boss");
    EXPECT_EQ(store().getSelfRanking(27, true), 4);
    EXPECT_EQ(recorder.take(), Strings{"Rank(27,global)"});
}

// The rows have no useful rank, all 0, so their order comes from the first rank value: 9, 7, 5.
TEST_F(RankStore, PetWeaponFriendsByValueHighestFirst) {
    pto::rank::SSendPetWeaponFriendRankInfo m;
    *m.add_rankinfolist() = rankRow("five", 0, 5);
    *m.add_rankinfolist() = rankRow("nine", 0, 9);
    *m.add_rankinfolist() = rankRow("seven", 0, 7);
    deliver(m);
    EXPECT_EQ(ids(store().petWeaponFriendRankList()), (Strings{"nine", "seven", "five"}));
    EXPECT_EQ(recorder.take(), Strings{"PetWeapon"});
}

TEST_F(RankStore, TimeLimitedRankingAsksOnceForAnUnreceivedList) {
    pto::rank::SGetTimeLimitedRankInfo m;
    m.set_ranktype(static_cast<pto::rank::RankType>(40));
    deliver(m);
    // An empty list still counts as received. That is why the second info message sends no request
    // and one is counted in total.
    rankList(40, true, {});
    deliver(m);
    EXPECT_EQ(takeSent<pto::rank::CGetRankList>().size(), 1u);
    ASSERT_NE(store().timeLimitedRankInfo(), nullptr);
    store().clear();
    EXPECT_EQ(store().timeLimitedRankInfo(), nullptr);
}

// After a logout the next account neither sees the last one's own ranks (the blessing page
// reads them unasked) nor is its first time-limited ranking taken as already received.
TEST_F(RankStore, ClearForgetsTheOwnRanksAndWhatWasReceived) {
    rankList(40, true, {rankRow("a", 1)}, 3u);
    rankList(10, false, {rankRow("b", 1)}, 8u);
    pto::rank::SSendPetWeaponFriendRankInfo friends;
    *friends.add_rankinfolist() = rankRow("pal", 0, 5);
    deliver(friends);
    ASSERT_EQ(store().getSelfRanking(40, true), 3);

    store().clear();
    for (auto [type, global] : {std::pair{40, true}, std::pair{10, false}}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(store().getSelfRanking(type, global), -1);
        EXPECT_FALSE(store().getHasData(type, global));
    }
    EXPECT_TRUE(store().petWeaponFriendRankList().empty());

    // Takes out the requests sent so far, so the count below covers just the one caused by the
    // next message.
    takeSent<pto::rank::CGetRankList>();
    pto::rank::SGetTimeLimitedRankInfo m;
    m.set_ranktype(static_cast<pto::rank::RankType>(40));
    deliver(m);
    // Type 40 was received before the logout; a request now shows that Clear removed that mark.
    EXPECT_EQ(takeSent<pto::rank::CGetRankList>().size(), 1u);
}

// The point is lit while the ranking has not been looked at, and again once it is over and its
// reward has not been looked at.
TEST_F(RankStore, TimeLimitedRedPoint) {
    const int64_t nowMs = CTimeMgr::Instance()->GetCurTime();
    struct Case {
        bool seen, rewardSeen;
        int64_t refreshEnd;
        const char* point;
    };
    // The times sit around the current moment: an end equal to now already counts as over, as the
    // third case shows, while one a minute ahead is still running.
    const std::vector<Case> cases = {
        {false, false, nowMs + 60000, "5=1"},  // never looked at
        {true, false, nowMs + 60000, "5=0"},   // looked at, still running
        {true, false, nowMs, "5=1"},           // over, reward not looked at
        {true, true, nowMs - 1, "5=0"},        // over, reward looked at
    };
    for (const Case& c : cases) {
        // The recorder object lives through the loop, so both lists are emptied or a case would
        // see the marks and points of the one before.
        activity.seen.clear();
        activity.points.clear();
        if (c.seen) activity.seen.insert("anniversary_limitrank:40");
        if (c.rewardSeen) activity.seen.insert("anniversary_limitrankreward:40");
        pto::rank::SGetTimeLimitedRankInfo m;
        m.set_ranktype(static_cast<pto::rank::RankType>(40));
        m.set_refreshendtime(static_cast<uint64_t>(c.refreshEnd));
        deliver(m);
        EXPECT_EQ(activity.points, Strings{c.point}) << c.seen << c.rewardSeen << c.refreshEnd - nowMs;
    }
}

class PraiseStore : public storetest::StoreTest {
protected:
    PraiseStore() {
        // Row 3004 is the text shown when a request cannot be sent. It must be in the table before
        // InitConfigData::init() reads it.
        root.table("config.common.TipsModule", storetest::textRow(3004, "not sent"));
        EXPECT_TRUE(InitConfigData::init());
        store().init();
        recorder.watch(events.PraiseListUpdate, "Praise");
    }
    ~PraiseStore() override {
        store().unregisterHandlers();
        store().clear();
    }
    static PraiseInfoManager& store() { return PraiseInfoManager::s_Instance; }
    // Begin is the first rank of the page. The number of entries is free, so a test can send
    // short, empty or overfull pages.
    void reply(uint32_t begin, int entries, uint32_t total = 30) {
        pto::friends::SSendPraiseList m;
        m.set_userid("u");
        m.set_rankbegin(begin);
        m.set_rankend(begin + 9);
        m.set_praiseusernum(total);
        for (int i = 0; i < entries; ++i) {
            auto* e = m.add_praiseuserinfos();
            e->set_praiseuserid("p" + std::to_string(i));
            e->set_nickname("n");
            e->set_headicon(5);
            e->set_praisenum(3);
        }
        deliver(m);
    }
};

TEST_F(PraiseStore, PagesOfTenFilledAndReset) {
    // Ranks 11 to 20 are page 2: the begin is divided by ten and rounded up.
    reply(11, 3);
    const PraisePageInfo* page = store().getPraiseInfoByPage(2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->count, 3);
    EXPECT_EQ(page->lines[2].userId, "p2");
    // Lines beyond the count hold defaults, with 1 as the head icon and not 0.
    EXPECT_EQ(page->lines[3].headIcon, 1);
    EXPECT_EQ(page->lines[0].vipLevel, 0);
    EXPECT_FALSE(page->lines[0].frozen);
    EXPECT_EQ(store().totalNum(), 30);

    reply(11, 1, 21);
    EXPECT_EQ(page->count, 1);
    EXPECT_EQ(page->lines[1].userId, "");
    EXPECT_EQ(page->lines[1].headIcon, 1);
    EXPECT_EQ(store().totalNum(), 21);

    // A page answered with no entries exists but has no info, so a caller must ask
    // getHaveInfoByPage() and not just test the pointer.
    reply(21, 0);
    EXPECT_NE(store().getPraiseInfoByPage(3), nullptr);
    EXPECT_FALSE(store().getHaveInfoByPage(3));
    EXPECT_TRUE(store().getHaveInfoByPage(2));

    // A begin of 0 gives page 0, and of the 12 entries 10 are kept, the size of a page.
    reply(0, 12);
    EXPECT_EQ(store().getPraiseInfoByPage(0)->count, 10);
    EXPECT_EQ(recorder.take(), (Strings{"Praise", "Praise", "Praise", "Praise"}));

    // Rounding up as (begin + 9) / 10 in 32 bits would wrap to 8 / 10 = 0 and overwrite page 0
    // with one entry; the right page is 429496730.
    reply(4294967295u, 1);  // the top rank lands on its own page, not page 0
    EXPECT_EQ(store().getPraiseInfoByPage(0)->count, 10);
    EXPECT_NE(store().getPraiseInfoByPage(429496730), nullptr);

    store().clear();
    EXPECT_EQ(store().getPraiseInfoByPage(2), nullptr);
    EXPECT_EQ(store().totalNum(), 0);  // the next account's first list counts its pages from its own total
}

TEST_F(PraiseStore, PackedHeadsKeepEveryBit) {
    // Low 16 bits the head, high 16 the frame: a frame of 0x8000 and above must come back whole.
    const uint32_t heads[] = {0, 5, 0x7FFF0003u, 0x80000003u, 0xFFFF0001u, 0xFFFFFFFFu};
    pto::friends::SSendPraiseList m;
    m.set_rankbegin(1);
    for (uint32_t h : heads) m.add_praiseuserinfos()->set_headicon(h);
    deliver(m);
    const PraisePageInfo* page = store().getPraiseInfoByPage(1);
    ASSERT_NE(page, nullptr);
    // The cast compares the bare bits, so a value that reads as negative in the stored field still
    // matches what was sent.
    for (size_t i = 0; i < std::size(heads); ++i)
        EXPECT_EQ(static_cast<uint32_t>(page->lines[i].headIcon), heads[i]) << i;
}

TEST_F(PraiseStore, RequestsReportRefusal) {
    EXPECT_TRUE(tresk::testsupport::asPressOf(std::string("RoleInfoHUD"),
                                              [] { return store().sendGetPraiseList("u", 11, 20); }));
    auto asked = takeSent<pto::friends::CGetPraiseList>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rankbegin(), 11u);
    // Without a sink nothing can be sent, so the request must return false and show the tip. The
    // single tip expected below also shows that the first request, which went out, gave none.
    data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(tresk::testsupport::asPressOf(std::string("RoleInfoHUD"),
                                               [] { return store().sendGetPraiseList("u", 1, 10); }));
    EXPECT_EQ(views.tips, Strings{"not sent"});
}

}  // namespace
