// The friend store: list syncs, sorting, platform friends, paging, status refresh, player
// lists, error texts, the player's operations and the server's answers to them.

#include <gtest/gtest.h>

#include "assign/assign.pb.h"
#include "common/common.pb.h"
#include "config/InitConfigData.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"
#include "util/KorvoSort.h"

namespace {

using Strings = std::vector<std::string>;
using pto::friends::FriendInfo;

// Builds a friend as the server sends it. The relation type works as bits: 1 for a player we
// follow, 2 for one who follows us, 3 for both, 4 for a blocked one. The nickname is "n" plus the
// id, so "p" shows as "np" in recorded texts. The month card field is set only when true and is
// otherwise absent.
FriendInfo record(const std::string& id, int status = 4, int type = 1, bool card = false) {
    FriendInfo r;
    r.set_userid(id);
    r.set_sex(1);
    r.set_headicon(7);
    r.set_nickname("n" + id);
    r.set_status(static_cast<pto::user::OnlineStatus>(status));
    r.set_friendtype(static_cast<uint32_t>(type));
    if (card) r.set_monthlycard(true);
    return r;
}

// Builds the store's own record, with only the three fields the sort order is checked on.
SFriendInfo entry(const std::string& id, int status, bool card = false) {
    SFriendInfo e;
    e.userId = id;
    e.onlineStatus = status;
    e.monthlyCard = card;
    return e;
}

// Plays the platform: a fixed login channel of 9 and a friend list that a test writes straight
// into profiles. The list is returned by value, so changing profiles later affects the next walk
// and not one already made.
class PlatformSceneManager : public storetest::RecordingSceneManager {
public:
    int loginChannel() override { return 9; }
    std::vector<PlatformFriend> platformFriends() override { return profiles; }
    std::vector<PlatformFriend> profiles;
};

class PraiseViews : public storetest::RecordingViews {};

class FriendStore : public storetest::StoreTest {
protected:
    FriendStore() {
        std::string texts;
        // Each text is "t" plus its id, so an expected tip such as "t570" names the table row it
        // came from.
        for (int id : {11, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512, 513, 514, 540, 541, 542, 543,
                       544, 555, 570, 3004})
            texts += storetest::textRow(id, "t" + std::to_string(id));
        // Joins a nickname and a platform name: "nua" and "Ay" give "nua(Ay)".
        texts += storetest::textRow(40030, "#1(#2)");
        root.table("config.common.TipsModule", texts);
        EXPECT_TRUE(InitConfigData::init());
        // Puts this scene manager in the slot the store reads, which is why later tests switch
        // between lobby and battle through platform.sceneType.
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&platform);
        // Gives the player an id of their own, so operations aimed at "me" can be told apart from
        // those aimed at others.
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        store().Init();
        store().clear();
        recorder.watch(events.FriendInfoUpdate, "List", kind);
        recorder.watch(events.OnlinePlayerListUpdate, "Players", kind);
        recorder.watch(events.FriendListChange, "NewFans");
        recorder.watch(events.FriendOperationNotice, "PraisedBy",
                       [](const LogicEventArgs& a) { return static_cast<const StringArgs&>(a).text; });
        recorder.watch(events.PraiseSuccess, "Praised",
                       [](const LogicEventArgs& a) { return static_cast<const PraiseSuccessArgs&>(a).text; });
    }
    // The role info is a shared static object, so the id set by the constructor is cleared along
    // with the store.
    ~FriendStore() override {
        CFriendDataMgr::destroyInstance();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
    }
    // The cast is unchecked: it fits the two events watched with it, which both carry
    // FriendInfoUpdateEventArgs. The number says which list changed, as in "List(1)".
    static std::string kind(const LogicEventArgs& a) {
        return std::to_string(static_cast<const FriendInfoUpdateEventArgs&>(a).kind);
    }
    static CFriendDataMgr& store() { return *CFriendDataMgr::Instance(); }
    // A null list and an empty one both come out empty here. Tests that need the difference
    // compare the pointer with nullptr themselves.
    static Strings ids(const CFriendDataMgr::FriendList* l) {
        Strings out;
        if (l != nullptr)
            for (const auto& e : *l) out.push_back(e.userId);
        return out;
    }
    // List type 1 is the followed players, 2 the fans, 4 the blocked ones and 64 the platform
    // friends. A negative total leaves friendnum unset, so the store can be checked for keeping
    // the total it had.
    void sync(int type, const std::vector<FriendInfo>& records, int total = -1) {
        pto::friends::SSyncFriendList m;
        m.set_friendtype(static_cast<pto::friends::FriendType>(type));
        for (const auto& r : records) *m.add_friends() = r;
        if (total >= 0) m.set_friendnum(static_cast<uint32_t>(total));
        deliver(m);
    }
    template <class M>
    void operation(int op, const FriendInfo& r) {
        // M chooses the direction: SOperateFriend answers the player's own operation, and
        // SNotifyFriendOperation reports one made by somebody else. The operations are 1 follow, 2
        // unfollow, 3 block, 4 unblock and 5 praise.
        M m;
        m.set_friendop(static_cast<pto::friends::FriendOp>(op));
        *m.mutable_friendinfo() = r;
        deliver(m);
    }

    // The friend window's buttons ask the store (a tab, the next page of fans, a search, a
    // follow): each in its press.
    template <class F>
    static decltype(auto) pressOnFriends(F&& ask) {
        // With decltype(auto) the result of the ask comes back unchanged, including void for asks
        // that return nothing.
        return tresk::testsupport::asPressOf(std::string("Friend"), std::forward<F>(ask));
    }

    PlatformSceneManager platform;
    PraiseViews praiseViews;
};

TEST_F(FriendStore, ListsSortByStatusRankThenMonthCardThenUserId) {
    // The expected order ranks the statuses 0, 3, 2, 5, 1, 6, 4, so it is not numeric. Within
    // status 2, "h" precedes "e" because of the month card. Within status 3 the ids compare as
    // text, which puts "10" before "9".
    std::vector<SFriendInfo> l = {entry("a", 4),         entry("b", 6), entry("c", 1), entry("d", 5),
                                  entry("e", 2),         entry("f", 3), entry("g", 0), entry("9", 3),
                                  entry("10", 3),        entry("h", 2, true)};
    korvo_util::sort(l.begin(), l.end(), [](const SFriendInfo& a, const SFriendInfo& b) { return less_len(a, b); });
    Strings got;
    for (const auto& e : l) got.push_back(e.userId);
    EXPECT_EQ(got, (Strings{"g", "10", "9", "f", "h", "e", "d", "c", "b", "a"}));
}

TEST_F(FriendStore, FollowSyncReplacesTheListAndRebuildsTheMutualOne) {
    sync(1, {record("old", 4, 3)});
    // The second sync drops "old" from both lists. By status rank z (3) comes before y (2), and x
    // (4) comes last. Only y and z have type 3, so they alone form the mutual list.
    sync(1, {record("x", 4, 1), record("y", 2, 3), record("z", 3, 3)});
    EXPECT_EQ(ids(store().list(1)), (Strings{"z", "y", "x"}));
    EXPECT_EQ(ids(store().list(3)), (Strings{"z", "y"}));
    EXPECT_TRUE(store().IsMutualFriend("y"));
    EXPECT_FALSE(store().IsMutualFriend("x"));
    EXPECT_EQ(store().GetOnlineMutualFriendsInfoNum(), 2);
    // There is one event per sync: rebuilding the mutual list here fires no List(3) of its own.
    EXPECT_EQ(recorder.take(), (Strings{"List(1)", "List(1)"}));
}

TEST_F(FriendStore, FanSyncsAccumulateAndUpdateInPlace) {
    FriendInfo a = record("a", 4, 2);
    a.set_accountid("acc");
    a.set_customheadicon("pic");
    sync(2, {a, record("b", 2, 2)}, 40);
    FriendInfo a2 = record("a", 1, 2);
    a2.set_nickname("renamed");
    a2.set_accountid("acc2");
    // The fan already held is updated where it stands, and "c" is appended although it comes first
    // in this message.
    sync(2, {record("c", 3, 2), a2});
    EXPECT_EQ(ids(store().list(2)), (Strings{"a", "b", "c"}));  // the server's order, never sorted
    const SFriendInfo& held = store().list(2)->front();
    EXPECT_EQ(held.nickName, "renamed");
    EXPECT_EQ(held.onlineStatus, 1);
    // The account id is not kept for a fan, though both messages carried one.
    EXPECT_EQ(held.accountId, "");
    // The second message had no custom icon, so the earlier one stays.
    EXPECT_EQ(held.customHeadIcon, "pic");
    // A sync without a total must not reset the 40 from the first one.
    EXPECT_EQ(store().totalFans(), 40);
}

TEST_F(FriendStore, FanPagesFollowTheFansHeld) {
    // The page starts one after the number of fans held and spans five: with none held it asks for
    // ranks 1 to 5, and with five held for 6 to 10.
    EXPECT_TRUE(pressOnFriends([] { return store().GetMoreFansFromServer(); }));
    std::vector<FriendInfo> five;
    for (int i = 0; i < 5; ++i) five.push_back(record("f" + std::to_string(i), 4, 2));
    sync(2, five);
    EXPECT_TRUE(pressOnFriends([] { return store().GetMoreFansFromServer(); }));
    auto sentLists = takeSent<pto::friends::CGetFriendList>();
    ASSERT_EQ(sentLists.size(), 2u);
    EXPECT_EQ(sentLists[0].beginrank(), 1u);
    EXPECT_EQ(sentLists[0].endrank(), 5u);
    EXPECT_EQ(sentLists[1].beginrank(), 6u);
    EXPECT_EQ(sentLists[1].endrank(), 10u);

    // Without a sink the send fails, so the call returns false and shows tip 3004.
    data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(pressOnFriends([] { return store().GetMoreFansFromServer(); }));
    EXPECT_EQ(praiseViews.tips, Strings{"t3004"});
}

TEST_F(FriendStore, ListRequestsByType) {
    // The mutual list has no request of its own. Asking for type 3 sends a request for type 1,
    // since the mutual list is rebuilt from the followed players.
    pressOnFriends([] { store().GetFriendsInfo(3, true); });
    // Type 16 is the search, and the text travels in userinfo, not as a user id.
    pressOnFriends([] { store().GetFriendsInfoFromServer(16, "bob"); });
    pressOnFriends([] { store().GetFriendsInfoFromServer(2, ""); });
    auto sentLists = takeSent<pto::friends::CGetFriendList>();
    ASSERT_EQ(sentLists.size(), 3u);
    EXPECT_EQ(sentLists[0].friendtype(), 1);
    EXPECT_FALSE(sentLists[0].has_userinfo());
    EXPECT_EQ(sentLists[1].userinfo(), "bob");
    EXPECT_FALSE(sentLists[1].has_userid());
    EXPECT_EQ(sentLists[2].beginrank(), 1u);
    EXPECT_EQ(sentLists[2].endrank(), 5u);
}

TEST_F(FriendStore, PlatformWalkSwapsMovesAndRequestsThenTrims) {
    // No slot exists yet, so all four accounts go out in a single request.
    platform.profiles = {{"B", "Bee"}, {"A", "Ay"}, {"X", "Ex"}, {"Y", "Why"}};
    pressOnFriends([] { store().GetFriendsInfoFromServer(64, "ignored"); });
    auto first = takeSent<pto::friends::CGetFriendList>();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(first[0].friaccount_size(), 4);
    EXPECT_EQ(first[0].friaccount(0).channel(), 9);

    // A and B already have an ask under way and only change places, so C alone is requested. X and
    // Y are no longer among the platform's friends and lose their slots.
    platform.profiles = {{"A", "Ay"}, {"B", "Bee"}, {"C", "Cee"}};
    pressOnFriends([] { store().GetFriendsInfoFromServer(64, ""); });
    auto second = takeSent<pto::friends::CGetFriendList>();
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second[0].friaccount_size(), 1);
    EXPECT_EQ(second[0].friaccount(0).accountid(), "C");
    Strings slots;
    for (const auto& s : store().platformSlots()) slots.push_back(s.accountId);
    EXPECT_EQ(slots, (Strings{"A", "B", "C"}));

    // The answers: names carry the platform name; a new relation goes out once as outer fans.
    FriendInfo a = record("ua", 4, 0);
    a.set_accountid("A");
    FriendInfo c = record("uc", 4, 1);
    c.set_accountid("C");
    FriendInfo stranger = record("us", 4, 0);
    stranger.set_accountid("Q");
    // The stranger's account "Q" matches no slot and is dropped, and the repeated "a" is listed
    // only once.
    sync(64, {a, c, stranger, a});
    EXPECT_EQ(ids(store().list(64)), (Strings{"ua", "uc"}));
    EXPECT_EQ(store().list(64)->front().nickName, "nua(Ay)");
    auto outer = takeSent<pto::friends::COuterFFans>();
    ASSERT_EQ(outer.size(), 1u);
    // Only "ua", whose relation is 0, is sent as a new relation. "uc" is already followed, and the
    // repeated record must not send "ua" twice.
    EXPECT_EQ(outer[0].friguid_size(), 1);
    EXPECT_EQ(outer[0].friguid(0), "ua");

    // Nothing to ask: the list is rebuilt from the slots that have a player.
    platform.profiles = {{"C", "Cee"}, {"A", "Ay"}};
    recorder.take();
    pressOnFriends([] { store().GetFriendsInfoFromServer(64, ""); });
    EXPECT_TRUE(takeSent<pto::friends::CGetFriendList>().empty());
    // The rebuilt list follows the platform's new order, C before A, and not the order in which
    // the answers came.
    EXPECT_EQ(ids(store().list(64)), (Strings{"uc", "ua"}));
    EXPECT_EQ(recorder.take(), Strings{"List(64)"});
}

// A platform friend whose ask was refused, or whose answer went with a closed connection, is
// asked for again on the next walk; one answered is not.
TEST_F(FriendStore, PlatformFriendsWhoseAskWentNowhereAreAskedForAgain) {
    platform.profiles = {{"A", "Ay"}, {"B", "Bee"}};
    // Collects the accounts of every request sent since the last call. takeSent also removes them,
    // so each check sees only the asks of its own step.
    auto accounts = [this] {
        Strings out;
        for (const auto& m : takeSent<pto::friends::CGetFriendList>())
            for (const auto& a : m.friaccount()) out.push_back(a.accountid());
        return out;
    };
    // The platform tab's press, as the friend window's: an ask that did not go says so.
    auto pressTab = [this] {
        return pressOnFriends([this] {
            const bool asked = store().GetFriendsInfoFromServer(64, "");
            if (!asked) praiseViews.windowTip("not sent");
            return asked;
        });
    };
    // No connection: the send is refused, and the press hears it.
    auto sink = data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(pressTab());
    // Restores the sink that the earlier setSendSink call returned, so later requests are recorded
    // again.
    data::LogicLink::setSendSink(sink);
    // A refused send must not mark the accounts as asked, so both go out on this press.
    EXPECT_TRUE(pressTab());
    EXPECT_EQ(accounts(), (Strings{"A", "B"}));
    FriendInfo a = record("ua", 4, 1);
    a.set_accountid("A");
    sync(64, {a});

    // B's answer goes with the connection.
    events.LogicNetClosed.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    // Closing the connection forgets the ask still waiting for an answer but not the one answered,
    // so B is requested again and A is not.
    EXPECT_TRUE(pressTab());
    EXPECT_EQ(accounts(), Strings{"B"});
    FriendInfo b = record("ub", 4, 1);
    b.set_accountid("B");
    sync(64, {b});
    EXPECT_EQ(ids(store().list(64)), (Strings{"ua", "ub"}));
    // With both accounts answered the press still succeeds, although there is nothing left to
    // send.
    EXPECT_TRUE(pressTab());
    EXPECT_TRUE(accounts().empty());
    Strings slots;
    for (const auto& s : store().platformSlots()) slots.push_back(s.accountId);
    EXPECT_EQ(slots, (Strings{"A", "B"}));
}

TEST_F(FriendStore, StatusRefreshSetsMatchIdOnlyForStatusOne) {
    sync(1, {record("a", 4, 3), record("b", 4, 3)});
    // Drops earlier requests, so the later checks count only what the refresh itself causes.
    takeSent<pto::friends::CGetFriendList>();
    recorder.take();
    pto::friends::SEachPowderStatus m;
    auto* p = m.add_eachpowder();
    p->set_userid("a");
    p->set_status(pto::user::OnlineStatus_1);
    p->set_matchid(77);
    p = m.add_eachpowder();
    p->set_userid("b");
    p->set_status(pto::user::OnlineStatus_2);
    // Status 2 comes with a match id as well, but the store must not keep it: b's matchId stays at
    // -1.
    p->set_matchid(88);
    deliver(m);
    EXPECT_EQ(store().GetFriendInfoByUserId("a", 3)->matchId, 77);
    EXPECT_EQ(store().GetFriendInfoByUserId("a", 1)->matchId, 77);
    EXPECT_EQ(store().GetFriendInfoByUserId("b", 3)->matchId, -1);
    // The mutual list is sorted again after the refresh: status 2 ranks before status 1, so "b"
    // moves ahead of "a".
    EXPECT_EQ(ids(store().list(3)), (Strings{"b", "a"}));
    // The follow list's marks changed too, and the friend window takes only its own event.
    EXPECT_EQ(recorder.take(), (Strings{"List(3)", "List(1)"}));
    EXPECT_TRUE(takeSent<pto::friends::CGetFriendList>().empty());

    // An unknown player and an empty message each make the store ask for a list again, which gives
    // the two requests below.
    pto::friends::SEachPowderStatus unknown;
    unknown.add_eachpowder()->set_userid("nobody");
    deliver(unknown);
    deliver(pto::friends::SEachPowderStatus());
    EXPECT_EQ(takeSent<pto::friends::CGetFriendList>().size(), 2u);
}

TEST_F(FriendStore, ProfileUpdateTouchesEveryListHoldingThePlayerInOrder) {
    // "p" ends up in four lists: blocked, followed, fans and, through type 3, mutual.
    sync(4, {record("p", 4, 4)});
    sync(1, {record("p", 4, 3), record("q", 4, 1)});
    sync(2, {record("p", 4, 3)});
    recorder.take();
    pto::common::UserInfo info;
    info.set_userid("p");
    info.set_nickname("new");
    info.set_headicon(9);
    info.set_viplevel(3);
    store().UpdateFriendsInfo(info);
    // The events come in ascending list number, not in the order the lists were synced.
    EXPECT_EQ(recorder.take(), (Strings{"List(1)", "List(2)", "List(3)", "List(4)"}));
    EXPECT_EQ(store().GetFriendNameByUserId("p", 4), "new");
    EXPECT_EQ(store().GetFriendInfoByUserId("p", 1)->vipLevel, 3);
}

TEST_F(FriendStore, FanLookupFallsBackToFollowedPlayersWhoFollowBack) {
    sync(1, {record("mutual", 4, 3), record("one", 4, 1)});
    // No fan list was synced. "mutual" counts as a fan because its type 3 says it follows back,
    // while "one", of type 1, does not. The blocked list has no such fallback.
    EXPECT_TRUE(store().IsMyFriend(2, "mutual"));
    EXPECT_FALSE(store().IsMyFriend(2, "one"));
    EXPECT_FALSE(store().IsMyFriend(4, "mutual"));
}

TEST_F(FriendStore, ErrorCodesShowTheirTexts) {
    // The texts are not one run: codes 1 to 5 map to 501 to 505, and 6 to 9 map to 540 to 543.
    for (int code = 1; code <= 9; ++code) {
        pto::friends::SErrorCode m;
        m.set_errorcode(static_cast<pto::friends::EERRORCODE>(code));
        deliver(m);
    }
    deliver(pto::friends::SErrorCode());  // absent: the field's default, 1
    EXPECT_EQ(praiseViews.tips, (Strings{"t501", "t502", "t503", "t504", "t505", "t540", "t541", "t542", "t543",
                                         "t501"}));
}

TEST_F(FriendStore, PlayerListsFileMetPlayersUnderListOne) {
    pto::friends::SGetPlayerList m;
    m.set_gettype(pto::friends::GETTYPE_3);
    *m.add_friinfo() = record("b", 4);
    *m.add_friinfo() = record("a", 2);
    deliver(m);
    // The answer of type 3 is filed under list 1 and sorted by status, yet its event still carries
    // 3. Asking for list 3 therefore gives null.
    EXPECT_EQ(ids(store().GetLatestPlayers(1, false)), (Strings{"a", "b"}));
    EXPECT_EQ(store().GetLatestPlayers(3, false), nullptr);
    m.set_gettype(pto::friends::GETTYPE_2);
    deliver(m);
    EXPECT_EQ(ids(store().GetLatestPlayers(2, false)), (Strings{"a", "b"}));
    // An answer of type 5 fires no event in this test, so only the types 3 and 2 appear among the
    // recorded ones.
    m.set_gettype(pto::friends::GETTYPE_5);
    deliver(m);
    // The search window asks for the players it lacks as it opens.
    EXPECT_EQ(
        tresk::testsupport::asOpeningOf("SearchFriend", [] { return store().GetLatestPlayers(5, true); }),
        nullptr);
    EXPECT_EQ(recorder.take(), (Strings{"Players(3)", "Players(2)"}));
    // Of the lookups above only the one passing true sends a request; those passing false just
    // read what is held.
    auto asked = takeSent<pto::friends::CGetPlayer>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].endpos(), 19);
}

TEST_F(FriendStore, OperateFriendCases) {
    // An empty id is refused without a send and without a tip, whereas the player's own id below
    // is refused with tip 570.
    EXPECT_FALSE(pressOnFriends([] { return store().OperateFriend(1, ""); }));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(praiseViews.tips.empty());

    EXPECT_FALSE(pressOnFriends([] { return store().OperateFriend(1, "me"); }));
    EXPECT_EQ(praiseViews.tips, Strings{"t570"});

    // An unfollow goes at once (its press asks first); askUnfollow checks it as the send would.
    EXPECT_TRUE(pressOnFriends([] { return store().OperateFriend(3, "x"); }));
    EXPECT_TRUE(pressOnFriends([] { return store().OperateFriend(2, "a"); }));
    EXPECT_EQ(praiseViews.tips, Strings{"t570"});  // and nothing more is told
    praiseViews.tips.clear();
    EXPECT_FALSE(pressOnFriends([] { return store().askUnfollow("me"); }));
    EXPECT_FALSE(pressOnFriends([] { return store().askUnfollow(""); }));
    EXPECT_EQ(store().pendingUnfollowId(), "");
    EXPECT_EQ(praiseViews.tips, Strings{"t570"});
    // Asking only remembers the id. Nothing is sent for "b", so just the two direct operations are
    // found below.
    EXPECT_TRUE(pressOnFriends([] { return store().askUnfollow("b"); }));
    EXPECT_EQ(store().pendingUnfollowId(), "b");
    auto ops = takeSent<pto::friends::COperateFriend>();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].friendop(), 3);
    EXPECT_EQ(ops[0].userid(), "x");
    EXPECT_EQ(ops[1].userid(), "a");
    EXPECT_EQ(ops[1].friendop(), 2);

    data::LogicLink::setSendSink(nullptr);
    // Follow and praise both report a failed send through their result and the same tip.
    praiseViews.tips.clear();
    EXPECT_FALSE(pressOnFriends([] { return store().OperateFriend(1, "y"); }));
    EXPECT_FALSE(pressOnFriends([] { return store().PraiseFriend("y", "n", 1, "", 1, true, 0, false); }));
    EXPECT_EQ(praiseViews.tips, (Strings{"t3004", "t3004"}));
}

TEST_F(FriendStore, OperateAIFriendCountsFollowsAndPraises) {
    // Each pair is an operation and the task type it reports. A 0 means the call returns false and
    // sends nothing, as for unfollow and block.
    const std::vector<std::pair<int, int>> cases = {{1, 1}, {5, 2}, {2, 0}, {3, 0}};
    // The lambda below copies op with an init-capture, because C++17 does not allow a structured
    // binding to be captured directly.
    for (auto [op, task] : cases) {
        SCOPED_TRACE(op);
        // The battle's result follows or praises a robot from its own button.
        EXPECT_EQ(tresk::testsupport::asPressOf(std::string("BattleResultMVP"),
                                                [o = op] { return store().OperateAIFriend(o); }),
                  task != 0);
        auto sentTasks = takeSent<pto::assign::CExtraTaskProgress>();
        ASSERT_EQ(sentTasks.size(), task != 0 ? 1u : 0u);
        if (task != 0) {
            EXPECT_EQ(sentTasks[0].tasktype(), task);
        }
    }
}

TEST_F(FriendStore, PraiseFriendSendsTheArguments) {
    // The values differ so that each can be recognised in the message: the 4 arrives as viplevel
    // and the final true as moneypraise. The national flag must stay unset.
    EXPECT_TRUE(
        pressOnFriends([] { return store().PraiseFriend("u", "nick", 5, "pic", 2, false, 4, true); }));
    auto sentPraise = takeSent<pto::friends::CPraisePlayer>();
    ASSERT_EQ(sentPraise.size(), 1u);
    EXPECT_TRUE(sentPraise[0].moneypraise());
    EXPECT_EQ(sentPraise[0].nickname(), "nick");
    EXPECT_EQ(sentPraise[0].customheadicon(), "pic");
    EXPECT_EQ(sentPraise[0].viplevel(), 4u);
    EXPECT_FALSE(sentPraise[0].has_nationalflag());
}

TEST_F(FriendStore, OwnOperationAnswersPerOp) {
    // One answer to the player's own operation: the three lists expected afterwards, the events in
    // order, the tips, and whether p still counts as mutual.
    struct Case {
        int op;
        Strings follows, fans, blocks, events, tips;
        bool mutual;
    };
    const std::vector<Case> cases = {
        // The mutual list is rebuilt after the others' events and told when it changed.
        {1, {"a", "p"}, {"f", "p"}, {}, {"List(1)", "List(2)", "List(4)", "NewFans", "List(3)"}, {}, true},
        {2, {"a"}, {"f", "p"}, {}, {"List(1)", "List(2)", "NewFans", "List(3)"}, {}, false},
        {3, {"a"}, {"f", "p"}, {"p"}, {"List(4)", "List(2)"}, {}, false},
        {4, {"a"}, {"f", "p"}, {}, {"List(4)"}, {}, false},
        {5, {"a", "p"}, {"f", "p"}, {}, {"Praised(p)"}, {"t544"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        // All cases share one store, so each starts by emptying it.
        store().clear();
        sync(1, {record("a", 4, 1)});
        sync(2, {record("f", 4, 2), record("p", 4, 2)});
        sync(4, {record("p", 4, 4)});
        // p is a new fan, and p follows us back once followed.
        operation<pto::friends::SNotifyFriendOperation>(1, record("p", 4, 2));
        // Unfollow and praise start from a p already followed. That follow also takes p off the
        // blocked list, so blocks is empty in both cases.
        if (c.op == 2 || c.op == 5) operation<pto::friends::SOperateFriend>(1, record("p", 4, 3));
        // p is already blocked by the sync, so this repeats the block. The expected list holds p
        // once, so a second block must not add a duplicate.
        if (c.op == 3 || c.op == 4) operation<pto::friends::SOperateFriend>(3, record("p", 4, 4));
        // Discards the events of the setup, leaving only those caused by the operation under test.
        recorder.take();
        praiseViews.tips.clear();
        operation<pto::friends::SOperateFriend>(c.op, record("p", 4, c.op == 1 ? 3 : 2));
        EXPECT_EQ(ids(store().list(1)), c.follows);
        EXPECT_EQ(ids(store().list(2)), c.fans);
        EXPECT_EQ(ids(store().list(4)), c.blocks);
        EXPECT_EQ(recorder.take(), c.events);
        EXPECT_EQ(praiseViews.tips, c.tips);
        EXPECT_EQ(store().IsMutualFriend("p"), c.mutual);
    }
}

TEST_F(FriendStore, UnfollowAnswerFiresNewFansEvenWithoutNewFans) {
    sync(1, {record("a", 4, 1)});
    recorder.take();
    operation<pto::friends::SOperateFriend>(2, record("a", 4, 0));
    // "a" was never mutual, so no List(3) follows here, unlike the unfollow case above.
    EXPECT_EQ(recorder.take(), (Strings{"List(1)", "NewFans"}));
}

TEST_F(FriendStore, NewFanInBattleRaisesTheFlagAndTheLobbyShowsTheTipOnce) {
    // Scene type 4 is the battle and 3 the lobby.
    sceneManager.sceneType = 4;
    platform.sceneType = 4;
    sync(2, {});
    // The same notice comes twice, but the new fan is to be listed once.
    operation<pto::friends::SNotifyFriendOperation>(1, record("n", 4, 2));
    operation<pto::friends::SNotifyFriendOperation>(1, record("n", 4, 2));
    EXPECT_EQ(ids(&store().newFans()), Strings{"n"});
    EXPECT_TRUE(store().newFansFlag());
    EXPECT_TRUE(lobby.calls.empty());

    platform.sceneType = 3;
    // The first check shows the tip and lowers the flag, so the second returns false and shows
    // nothing.
    EXPECT_TRUE(store().CheckNewFriendTip());
    EXPECT_FALSE(store().CheckNewFriendTip());
    EXPECT_EQ(lobby.calls, Strings{"showNewFansTip"});
    // In the lobby the tip shows at once, even for a fan already known, and no flag is left.
    operation<pto::friends::SNotifyFriendOperation>(1, record("n", 4, 2));
    EXPECT_EQ(lobby.calls, (Strings{"showNewFansTip", "showNewFansTip"}));
    EXPECT_FALSE(store().newFansFlag());
}

TEST_F(FriendStore, NoticesFromOtherPlayersPerOp) {
    // One notice about another player's operation, with the followed players, the fans and the
    // events expected afterwards.
    struct Case {
        int op;
        Strings follows, fans, events;
    };
    // The player's own follow list keeps p in every case. An unfollow by p ends the mutual
    // relation, so lists 2, 1 and 3 are told. A block also removes p from the fans but tells only
    // list 2. An unblock changes nothing, and a praise passes on p's nickname.
    const std::vector<Case> cases = {
        {2, {"p"}, {"f"}, {"List(2)", "List(1)", "List(3)"}},
        {3, {"p"}, {"f"}, {"List(2)"}},
        {4, {"p"}, {"f", "p"}, {}},
        {5, {"p"}, {"f", "p"}, {"PraisedBy(np)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        store().clear();
        sync(1, {record("p", 4, 3)});
        sync(2, {record("f", 4, 2), record("p", 4, 3)});
        recorder.take();
        operation<pto::friends::SNotifyFriendOperation>(c.op, record("p", 4, 1));
        EXPECT_EQ(ids(store().list(1)), c.follows);
        EXPECT_EQ(ids(store().list(2)), c.fans);
        EXPECT_EQ(recorder.take(), c.events);
    }
}

TEST_F(FriendStore, Labels) {
    // The bits can combine: 3 is 1 and 2 together, and 6 is 2 and 4, with a label that differs
    // from that of 4 alone. With no bit set there is no label, and null is returned.
    const std::vector<std::pair<unsigned, const char*>> types = {{3, "t506"}, {1, "t507"}, {6, "t508"},
                                                                 {4, "t510"}, {8, "t509"}, {0, nullptr}};
    for (auto [bits, label] : types) {
        const char* got = CFriendDataMgr::GetFriendTypeString(bits);
        if (label == nullptr) {
            EXPECT_EQ(got, nullptr) << bits;
        } else {
            EXPECT_STREQ(got, label) << bits;
        }
    }
    EXPECT_STREQ(CFriendDataMgr::GetOnlineStatusString(3), "t511");
    EXPECT_EQ(CFriendDataMgr::GetOnlineStatusString(0), nullptr);
}

// The store tells a praise's success and tips it; the price or the result shows on the window
// that praised (the answer goes to its ask): the store opens no confirmation.
TEST_F(FriendStore, PraiseAnswersWithAndWithoutTheLobby) {
    // This event can carry different message types, so the cast is checked and anything but a
    // praise answer is recorded as "?".
    recorder.watch(events.StoreAnswer, "Answer", [](const LogicEventArgs& a) {
        const auto* m = dynamic_cast<const MessageArgs<pto::friends::SPraisePlayer>*>(&a);
        return m != nullptr && m->message != nullptr ? m->message->praiseuserid() : std::string("?");
    });
    pto::friends::SPraisePlayer m;
    m.set_praiseuserid("u");
    m.set_praiseok(false);
    // In the lobby a refused praise fires only the answer event and shows no tip.
    deliver(m);
    EXPECT_EQ(lobby.scene->getChildByName("PraiseConform"), nullptr);
    m.set_praiseok(true);
    deliver(m);
    EXPECT_TRUE(praiseViews.made.empty());
    // On success the "Praised" event comes before the answer event, so its listeners hear of the
    // praise first.
    EXPECT_EQ(recorder.take(), (Strings{"Answer(u)", "Praised(u)", "Answer(u)"}));
    EXPECT_EQ(praiseViews.tips, Strings{"t544"});

    // Outside the lobby the same refusal does show a tip, 543.
    platform.sceneType = 4;
    praiseViews.tips.clear();
    m.set_praiseok(false);
    deliver(m);
    EXPECT_EQ(praiseViews.tips, Strings{"t543"});
}

// A logout clears the store: the next account is neither told of the last one's new fans nor
// shown its fan total (which would page its fans list past its own fans).
TEST_F(FriendStore, ClearLeavesNothingOfTheAccountForTheNext) {
    sceneManager.sceneType = 4;
    platform.sceneType = 4;
    sync(2, {record("f", 4, 2)}, 12);
    // Arriving in battle, the new fan raises the flag instead of showing the tip, so clear() has a
    // flag to lower.
    operation<pto::friends::SNotifyFriendOperation>(1, record("n", 4, 2));
    store().askUnfollow("a");
    ASSERT_TRUE(store().newFansFlag());

    store().clear();
    // After clear() the list is null and not merely empty, as before the first sync.
    EXPECT_EQ(store().list(2), nullptr);
    EXPECT_TRUE(store().newFans().empty());
    EXPECT_EQ(store().totalFans(), 0);
    EXPECT_EQ(store().pendingUnfollowId(), "");
    EXPECT_FALSE(store().newFansFlag());

    // The next account's lobby, its fans synced without a total.
    platform.sceneType = 3;
    lobby.calls.clear();
    sync(2, {record("g", 4, 2)});
    // With the flag cleared, entering the lobby shows no tip for the previous account's fan.
    EXPECT_FALSE(store().CheckNewFriendTip());
    EXPECT_TRUE(lobby.calls.empty());
    EXPECT_EQ(store().totalFans(), 0);
}

}  // namespace
