// A lobby session of the social stores, scripted over a logic server on 127.0.0.1: every
// answer arrives as a server frame and goes through the app's handler table, every request
// is read back by the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/guild/ClanDataManager.h"
#include "data/praise/PraiseInfoManager.h"
#include "data/rank/RankingListManager.h"
#include "guild/guild.pb.h"
#include "rank/rank.pb.h"
#include "testkit/AppWays.h"
#include "tests/app/ProfileLinksFixture.h"

namespace socialsession {

using profilelinks::friendRecord;

// Drives the friend, guild, ranking and praise stores through one lobby session, with a server
// playing the other end. The stores are process-wide singletons, so the fixture prepares three of
// them before the test and empties them after it. Inside the test each part follows the same path:
// a request or a server push, a reply frame sent with serverSends, then a look at what the store
// now holds. The parts share one connection, and the later friend and guild steps build on the
// data of the earlier ones.
class SocialSessionLinks : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        // A guild left by an earlier test in the same process would outlive it in the singleton,
        // so it goes before init.
        ClanDataManager::s_Instance.clear();
        ClanDataManager::s_Instance.init();
        RankingListManager::s_Instance.init();
        PraiseInfoManager::s_Instance.init();
    }
    void TearDown() override {
        // Handlers come off before the data is cleared, so a late frame cannot refill a store that
        // was just emptied. The base fixture goes down last, mirroring SetUp.
        ClanDataManager::s_Instance.unregisterHandlers();
        ClanDataManager::s_Instance.clear();
        RankingListManager::s_Instance.unregisterHandlers();
        RankingListManager::s_Instance.clearHasData();
        PraiseInfoManager::s_Instance.unregisterHandlers();
        PraiseInfoManager::s_Instance.clear();
        ProfileLinks::TearDown();
    }
    // Keeps the list's order, so a comparison checks order as well as membership. A null list
    // gives an empty vector, which fails the comparison instead of crashing.
    static std::vector<std::string> ids(const CFriendDataMgr::FriendList* list) {
        std::vector<std::string> out;
        if (list != nullptr)
            for (const auto& e : *list) out.push_back(e.userId);
        return out;
    }
    // The guild id is fixed at 5, so the joined and the refreshed guild are the same guild with
    // another name and member list. Nicknames derive from ids: "g1" becomes "ng1".
    static pto::guild::PBGuildInfo guild(const std::string& name, const std::vector<std::string>& members) {
        pto::guild::PBGuildInfo g;
        g.set_guildid(5);
        g.mutable_baseinfo()->set_name(name);
        for (const auto& id : members) {
            auto* m = g.add_memberlist();
            m->mutable_baseinfo()->set_userid(id);
            m->mutable_baseinfo()->set_nickname("n" + id);
            m->mutable_baseinfo()->set_status(static_cast<pto::user::OnlineStatus>(3));
        }
        return g;
    }
};

TEST_F(SocialSessionLinks, FriendListsAFollowAGuildARankingAndAPraisePage) {
    ASSERT_NE(enterConnected(), nullptr);
    CFriendDataMgr& friends = *CFriendDataMgr::Instance();
    // The same id stands in both guild member lists below, which makes the player a member.
    RoleInfoManager::s_Instance.m_selfInfo.userId = "U1";

    // Friend lists: the follow list, then a page of fans.
    // Each request in the press of the window that asks it.
    tresk::testsupport::asPressOf("Friend", [&] { friends.GetFriendsInfoFromServer(CFriendDataMgr::kFollow, ""); });
    auto asked = sent<pto::friends::CGetFriendList>(1);
    // Asserted, not expected: indexing an empty vector on the next line would be undefined.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].friendtype(), 1);
    // "f2" comes in both lists with 3 and is the one expected to be mutual; "f1" comes only here
    // with 1, "fan" only among the fans with 2.
    pto::friends::SSyncFriendList follows;
    follows.set_friendtype(pto::friends::FRIEND_TYPE_FOLLOW);
    *follows.add_friends() = friendRecord("f1", 1);
    *follows.add_friends() = friendRecord("f2", 3);
    serverSends(follows);
    pto::friends::SSyncFriendList fans;
    fans.set_friendtype(pto::friends::FRIEND_TYPE_FAN);
    *fans.add_friends() = friendRecord("f2", 3);
    *fans.add_friends() = friendRecord("fan", 2);
    serverSends(fans);
    // The fans frame came last, yet the follow list still holds just its own two entries, so the
    // friend type keeps the lists apart.
    EXPECT_EQ(ids(friends.GetFriendsInfo(CFriendDataMgr::kFollow, false)), (std::vector<std::string>{"f1", "f2"}));
    EXPECT_TRUE(friends.IsMutualFriend("f2"));
    EXPECT_TRUE(friends.IsMyFriend(CFriendDataMgr::kFan, "fan"));

    // A follow: the request, then the server's answer moves the fan into the follow list.
    EXPECT_TRUE(tresk::testsupport::asPressOf("Friend", [&] { return friends.OperateFriend(1, "fan"); }));
    auto ops = sent<pto::friends::COperateFriend>(1);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].userid(), "fan");
    // The answer carries the whole record, now with 3 where the fans list had 2, hence the mutual
    // check below.
    pto::friends::SOperateFriend followed;
    followed.set_friendop(pto::friends::FRIEND_OP_FOLLOW);
    *followed.mutable_friendinfo() = friendRecord("fan", 3);
    serverSends(followed);
    EXPECT_TRUE(friends.IsMyFriend(CFriendDataMgr::kFollow, "fan"));
    EXPECT_TRUE(friends.IsMutualFriend("fan"));

    // A guild join, a refresh request and the refreshed guild.
    pto::guild::SGuildOperationResponse joined;
    joined.set_optype(pto::guild::GuildOpType_2);
    *joined.mutable_guildinfo() = guild("Wolves", {"g1", "U1"});
    serverSends(joined);
    EXPECT_EQ(ClanDataManager::s_Instance.guildInfo.baseinfo().name(), "Wolves");
    tresk::testsupport::asPressOf("Guild", [] { ClanDataManager::s_Instance.sendCGuildInfoRequire(); });
    EXPECT_EQ(sent<pto::guild::CGuildInfoRequire>(1).size(), 1u);
    pto::guild::SGuildRefreshResponse refreshed;
    refreshed.mutable_refdata()->set_reftype(0);
    *refreshed.mutable_guildinfo() = guild("Wolves II", {"g1", "g2", "U1"});
    serverSends(refreshed);
    EXPECT_EQ(ClanDataManager::s_Instance.guildInfo.baseinfo().name(), "Wolves II");
    // Three members rule out appending to the joined guild, which would give 2 + 3 = 5.
    EXPECT_EQ(ClanDataManager::s_Instance.guildInfo.memberlist_size(), 3);

    // A ranking.
    EXPECT_TRUE(tresk::testsupport::asPressOf(
        "RankingListHUD", [] { return RankingListManager::s_Instance.sendCGetRankList(5); }));
    auto rankAsk = sent<pto::rank::CGetRankList>(1);
    ASSERT_EQ(rankAsk.size(), 1u);
    EXPECT_EQ(rankAsk[0].ranktype(), 5);
    pto::rank::SSendRankList ranks;
    ranks.set_ranktype(pto::rank::RankType_5);
    ranks.set_global(true);
    // The player is not among the ranked lines, so this field is the only source in the frame for
    // the own rank of 2.
    ranks.set_selfrank(2);
    // Sent in reverse, so finding "r1" first later shows that the list is ordered by rank and not
    // by arrival.
    for (auto [id, rank] : {std::pair{"r2", 2u}, std::pair{"r1", 1u}}) {
        auto* r = ranks.add_rankinfolist();
        r->set_userid(id);
        r->set_rank(rank);
        r->set_sex(1);
        r->set_headicon(1);
        r->set_nickname(std::string("n") + id);
    }
    serverSends(ranks);
    const auto& list = RankingListManager::s_Instance.getRankingList(5, true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].userId, "r1");
    EXPECT_EQ(RankingListManager::s_Instance.getSelfRanking(5, true), 2);

    // A praise page.
    EXPECT_TRUE(tresk::testsupport::asPressOf(
        "PraiseList", [] { return PraiseInfoManager::s_Instance.sendGetPraiseList("f2", 1, 10); }));
    auto praiseAsk = sent<pto::friends::CGetPraiseList>(1);
    ASSERT_EQ(praiseAsk.size(), 1u);
    EXPECT_EQ(praiseAsk[0].userid(), "f2");
    pto::friends::SSendPraiseList page;
    page.set_userid("f2");
    page.set_rankbegin(1);
    page.set_rankend(10);
    // The total of 11 differs from the single line sent, so the checks below can tell the overall
    // number from the page's count of 1.
    page.set_praiseusernum(11);
    auto* line = page.add_praiseuserinfos();
    line->set_praiseuserid("p1");
    line->set_nickname("np1");
    line->set_headicon(3);
    line->set_praisenum(4);
    serverSends(page);
    ASSERT_TRUE(PraiseInfoManager::s_Instance.getHaveInfoByPage(1));
    const PraisePageInfo* first = PraiseInfoManager::s_Instance.getPraiseInfoByPage(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(first->lines[0].userId, "p1");
    EXPECT_EQ(PraiseInfoManager::s_Instance.totalNum(), 11);
}

}  // namespace socialsession
