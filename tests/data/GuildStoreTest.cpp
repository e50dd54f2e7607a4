// The guild store: its four orders, the answers to each guild message, the refresh cycle,
// the member records, rewards, leaving, and the right tables.

#include <gtest/gtest.h>

#include "common/common.pb.h"
#include "config/InitConfigData.h"
#include "data/DataStores.h"
#include "data/guild/ClanDataManager.h"
#include "data/praise/PraiseInfoManager.h"
#include "data/rank/RankingListManager.h"
#include "tests/data/FriendGuildMessages.h"
#include "data/role/RoleInfoManager.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace {

using Strings = std::vector<std::string>;
using pto::guild::PBGuildMemberInfo;

// Builds a member whose nickname is "n" plus the id, so a star name of "nc" in a check points back
// to member c. Arguments left out stand for a member with post 0, no card, level and star 0 and no
// contribution, so each caller names just the keys it wants to differ.
PBGuildMemberInfo member(const std::string& id, int status, int post = 0, bool card = false, uint32_t level = 0,
                         uint32_t star = 0, uint64_t dayExp = 0) {
    PBGuildMemberInfo m;
    auto* b = m.mutable_baseinfo();
    b->set_userid(id);
    b->set_nickname("n" + id);
    b->set_status(static_cast<pto::user::OnlineStatus>(status));
    // Without a card the field stays absent instead of being written as false, so the orders also
    // run on records that lack it.
    if (card) b->set_monthlycard(true);
    b->set_fightlevel(level);
    b->set_fightstar(star);
    m.set_post(post);
    m.set_dayexp(dayExp);
    return m;
}

pto::guild::PBGuildApplyPlayerInfo applicant(const std::string& id, uint64_t time, bool card = false) {
    pto::guild::PBGuildApplyPlayerInfo a;
    a.mutable_baseinfo()->set_userid(id);
    if (card) a.mutable_baseinfo()->set_monthlycard(true);
    a.set_applytime(time);
    return a;
}

// The guild id is fixed at 5, so guilds differ here by name and members only. Applications and
// logs stay absent until a caller adds them.
pto::guild::PBGuildInfo guild(const std::string& name, std::vector<PBGuildMemberInfo> members) {
    pto::guild::PBGuildInfo g;
    g.set_guildid(5);
    g.mutable_baseinfo()->set_name(name);
    for (auto& m : members) *g.add_memberlist() = m;
    return g;
}

// Writes one table row with the length of the post list ahead of its entries: droitRow(1, 11, 1,
// {2, 2, 3}) gives "1 11 - 1 3 @ 2 @ 2 @ 3". The count comes from the vector, so it cannot drift
// from the entries, and a post given twice is written twice.
std::string droitRow(int id, int droit, int target, const std::vector<int>& posts) {
    std::string row = std::to_string(id) + " " + std::to_string(droit) + " - " + std::to_string(target) + " " +
                      std::to_string(posts.size());
    for (int p : posts) row += " @ " + std::to_string(p);
    return row + " \n";
}

// Fixture around the one ClanDataManager instance. Tests either call the store directly or deliver
// a message to its handlers, then compare its fields, the tips and the recorded events. The store
// outlives each test, so it is emptied on both sides of one.
class GuildStore : public storetest::StoreTest {
protected:
    // The text and right tables are set before InitConfigData::init() reads them. The player's own
    // id is "me", which the member records are later checked to leave out.
    GuildStore() {
        std::string texts;
        // Each tip text is "t" plus its id, so an expected tip such as "t15038" names the table
        // row it was read from.
        for (int id : {15024, 15027, 15038, 15039, 15040, 15041, 15042, 15043})
            texts += storetest::textRow(id, "t" + std::to_string(id));
        root.table("config.common.TipsModule", texts);
        root.table("config.guild.GuildDroitConfig",
                   droitRow(1, 11, 1, {2, 2, 3}) + droitRow(2, 12, 2, {1}) + droitRow(3, 13, 3, {1}) +
                       droitRow(4, 14, 1, {1}));
        EXPECT_TRUE(InitConfigData::init());
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        store().clear();
        // The star name needs its own reset: it outlasts a logout, as the last test of FourStores
        // checks, and a name left by an earlier test would otherwise show up here.
        store().guildStarName.clear();
        store().init();
        recorder.watch(events.OpenClan, "Guild", storetest::int1);
        // The cast is unchecked, so it relies on this event being raised with
        // FriendInfoUpdateEventArgs. The recorded text holds the kind, which makes "Players(4)" a
        // member record update.
        recorder.watch(events.OnlinePlayerListUpdate, "Players", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const FriendInfoUpdateEventArgs&>(a).kind);
        });
    }
    // Handlers come off before the store is emptied, so no message can reach it between tests. The
    // role record is shared as well and must not keep "me".
    ~GuildStore() override {
        store().unregisterHandlers();
        store().clear();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
    }
    static ClanDataManager& store() { return ClanDataManager::s_Instance; }
    static Strings memberIds(const ClanDataManager::Members& members) {
        Strings out;
        for (const auto& m : members) out.push_back(m.baseinfo().userid());
        return out;
    }
    static Strings friendIds() {
        Strings out;
        for (const auto& f : store().memberFriendList) out.push_back(f.userId);
        return out;
    }
};

// Statuses 0 and 11 come ahead of 3, and 4 comes last. Within status 3 the card outranks a post,
// post 1 goes before post 2 and both before post 0, then the higher level wins, then the higher
// star. tie1 and tie2 agree in each of these keys and must keep their order of entry, which an
// unstable sort would not promise.
TEST_F(GuildStore, MemberOrderWithStableTies) {
    ClanDataManager::Members members;
    for (const auto& m : {member("tie1", 3), member("off", 4), member("zero", 0), member("card", 3, 0, true),
                          member("post2", 3, 2), member("post1", 3, 1), member("lvl", 3, 0, false, 9),
                          member("star", 3, 0, false, 9, 5), member("tie2", 3), member("eleven", 11)})
        *members.Add() = m;
    store().sortMemberList(&members);
    EXPECT_EQ(memberIds(members), (Strings{"zero", "eleven", "card", "post1", "post2", "star", "lvl", "tie1", "tie2",
                                           "off"}));
}

// Sorting the members also picks the guild star by contribution and stores that member's nickname.
// c is entered after b with the same 30, so being first in the list does not decide the tie.
TEST_F(GuildStore, ContributionOrderPicksTheStar) {
    ClanDataManager::Members members;
    for (const auto& m : {member("a", 3, 0, false, 0, 0, 10), member("b", 4, 0, false, 0, 0, 30),
                          member("c", 3, 1, false, 0, 0, 30)})
        *members.Add() = m;
    store().sortMemberList(&members);
    EXPECT_EQ(store().guildStarName, "nc");  // same exp as b, but a post
}

TEST_F(GuildStore, ApplicationAndLogOrders) {
    pto::guild::PBGuildApplyInfo info;
    *info.add_applylist() = applicant("late", 20);
    *info.add_applylist() = applicant("early", 10);
    *info.add_applylist() = applicant("card", 30, true);
    // Sorts the message in place. The card holder leads in spite of the latest time, 30, and the
    // other two follow from the earlier time to the later, 10 before 20.
    ClanDataManager::sortApplyInfoList(info);
    Strings got;
    for (const auto& a : info.applylist()) got.push_back(a.baseinfo().userid());
    EXPECT_EQ(got, (Strings{"card", "early", "late"}));

    pto::guild::SGuildLogInfoResponse logs;
    // Logs run the other way from applications, newest first. mid and mid2 share time 5 and must
    // stay in the order they were sent.
    for (auto [id, time] : std::vector<std::pair<const char*, uint64_t>>{{"old", 1}, {"new", 9}, {"mid", 5}, {"mid2", 5}}) {
        auto* l = logs.mutable_loglist()->add_log();
        l->set_userid(id);
        l->set_logtime(time);
    }
    deliver(logs);
    got.clear();
    for (const auto& l : store().logList) got.push_back(l.userid());
    EXPECT_EQ(got, (Strings{"new", "mid", "mid2", "old"}));
}

TEST_F(GuildStore, MemberRecordsLeaveOutThePlayer) {
    // With the player as the only member no record is kept, yet the player can still be the star:
    // leaving "me" out applies to the records, not to the choice of the star.
    ClanDataManager::Members alone;
    *alone.Add() = member("me", 3);
    store().sortMemberList(&alone);
    EXPECT_TRUE(store().memberFriendList.empty());
    EXPECT_EQ(store().guildStarName, "nme");
    EXPECT_EQ(recorder.take(), Strings{"Players(4)"});

    // An empty list empties the rows, which their windows hear; no list changes nothing.
    ClanDataManager::Members none;
    store().sortMemberList(&none);
    store().sortMemberList(nullptr);
    EXPECT_EQ(store().guildStarName, "nme");
    // Two calls, one event: it belongs to the empty list, as the null pointer returns without
    // raising one. The star name survives both.
    EXPECT_EQ(recorder.take(), Strings{"Players(4)"});

    pto::guild::SGuildMemberListResponse list;
    *list.add_memberlist() = member("b", 4);
    *list.add_memberlist() = member("me", 3);
    *list.add_memberlist() = member("a", 3);
    // The records follow the member order, so a with status 3 precedes b with status 4 although b
    // was sent first. This answer fills the records only; the own guild's member list stays empty.
    deliver(list);
    EXPECT_EQ(friendIds(), (Strings{"a", "b"}));
    EXPECT_EQ(store().guildInfo.memberlist_size(), 0);
}

// Each message with and without its records: what it leaves, the tip it shows, the event.
TEST_F(GuildStore, AnswersAsATable) {
    // One row of the table: a message to send and the full state expected after it. Tips, events
    // and sounds are compared as whole lists, so an empty list means that none may occur.
    struct Case {
        const char* what;
        std::function<void()> send;
        std::string name;  // the own guild's name after it
        int applicants;
        Strings tips, events;
        std::vector<int> sounds;
    };
    // The guild carried by the messages has one applicant, while the store starts each row with
    // two. The applicants column therefore tells what happened: 1 means taken from the message, 2
    // means kept, 0 means emptied.
    auto info = [] {
        pto::guild::PBGuildInfo g = guild("fresh", {member("m", 3)});
        *g.mutable_applyinfo()->add_applylist() = applicant("x", 1);
        g.mutable_applyinfo()->set_isneedapply(1);
        return g;
    };
    // Returns a sender for one operation answer. The inner lambda copies the arguments because it
    // runs long after this call has returned; capturing them by reference would leave it reading
    // dead variables.
    auto op = [this, info](int type, bool withInfo, int ret = 0, bool withApply = true) {
        return [=, this]() {
            pto::guild::SGuildOperationResponse m;
            m.set_retcode(ret);
            m.set_optype(static_cast<pto::guild::GuildOpType>(type));
            if (withInfo) *m.mutable_guildinfo() = info();
            // Use withApply = false only together with withInfo. mutable_guildinfo() creates the
            // guild when it is absent, so a row meant to carry none would end up sending an empty
            // one.
            if (!withApply) m.mutable_guildinfo()->clear_applyinfo();
            deliver(m);
        };
    };
    // The operation type decides which part of the guild is taken. Type 1 takes the applications
    // alone (name "old", 1 applicant), type 2 the guild and its applications ("fresh", 1), type 5
    // the guild but not the applications ("fresh", 2). A return code other than 0 leaves the store
    // as it was, even when a guild comes with it.
    const std::vector<Case> cases = {
        {"info", [this, info]() { pto::guild::SGuildInfoResponse m; *m.mutable_guildinfo() = info(); deliver(m); },
         "fresh", 1, {}, {"Players(4)", "Guild(2)"}, {}},
        {"info without guild", [this]() { deliver(pto::guild::SGuildInfoResponse()); }, "old", 2, {},
         {"Guild(2)"}, {}},
        {"approval switch", op(1, true), "old", 1, {"t15038"}, {"Guild(2)"}, {}},
        {"join", op(2, true), "fresh", 1, {}, {"Players(4)", "Guild(2)"}, {}},
        {"accept without applications", op(10, true, 0, false), "fresh", 0, {}, {"Players(4)", "Guild(2)"}, {}},
        {"join without guild", op(2, false), "old", 2, {}, {}, {}},
        {"refused", op(2, true, 3), "old", 2, {}, {}, {}},
        // The member list went with the guild: its rows' windows hear it.
        {"leave without guild", op(4, false), "", 0, {}, {"Players(4)", "Guild(-1)"}, {}},
        {"expel", op(5, true), "fresh", 2, {}, {"Players(4)", "Guild(2)"}, {}},
        {"sign answer", op(6, false), "old", 2, {"t15024"}, {}, {}},
        {"unsent op", op(7, true), "old", 2, {}, {}, {}},
        {"modify", [this, info]() { pto::guild::SGuildModifyResponse m; *m.mutable_guildinfo() = info(); deliver(m); },
         "fresh", 2, {"t15040"}, {"Guild(2)"}, {}},
        {"rename failed", [this, info]() { pto::guild::SGuildRenameResponse m; m.set_retcode(1); *m.mutable_guildinfo() = info(); deliver(m); },
         "old", 2, {"t15041"}, {}, {}},
        {"expand", [this]() { deliver(pto::guild::SGuildDilatationResponse()); }, "old", 2, {"t15042"},
         {"Guild(2)"}, {323}},
        {"expand failed", [this]() { pto::guild::SGuildDilatationResponse m; m.set_retcode(2); deliver(m); },
         "old", 2, {"t15043"}, {}, {}},
        {"applications", [this]() { deliver(pto::guild::SGuildApplyInfoResponse()); }, "old", 0, {},
         {"Guild(2)"}, {}},
        {"empty search", [this]() { deliver(pto::guild::SGuildSelectResponse()); }, "old", 2, {"t15027"},
         {"Guild(1)"}, {}},
        {"sign", [this]() { deliver(pto::guild::SGuildSignResponse()); }, "old", 2, {"t15024"}, {}, {}},
        {"sign count", [this]() { pto::guild::SGuildLogicDataNotice m; m.set_singtimes(2); deliver(m); },
         "old", 2, {}, {"Guild(3)"}, {}},
        {"join info", [this]() { deliver(pto::guild::SGuildJoinInfoResponse()); }, "old", 2, {},
         {"Guild(1)"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from the same guild "old" with two applicants, whatever the row before
        // left behind.
        store().clear();
        store().guildInfo = guild("old", {member("o", 3)});
        *store().applyInfo.add_applylist() = applicant("a1", 1);
        *store().applyInfo.add_applylist() = applicant("a2", 2);
        views.tips.clear();
        sceneManager.sounds.clear();
        // Throws away what resetting the store may have recorded, so that the comparison below
        // sees only the events of this row's message.
        recorder.take();
        c.send();
        EXPECT_EQ(store().guildInfo.baseinfo().name(), c.name);
        EXPECT_EQ(store().applyInfo.applylist_size(), c.applicants);
        EXPECT_EQ(views.tips, c.tips);
        EXPECT_EQ(recorder.take(), c.events);
        EXPECT_EQ(sceneManager.sounds, c.sounds);
    }
    // These two checks depend on the order of the rows. The join info row must stay last for its
    // entry to be found here, and the sign count row, which sends 2, needs a row after it whose
    // clear() resets the count.
    EXPECT_EQ(store().randGuildList.guildinfo_size(), 1);  // the join info's empty entry
    EXPECT_EQ(store().signTimes, 0);                       // cleared with the store
}

// An operation answer with a guild but no usable operation type must change nothing, show no tip
// and raise no event. An absent enum field still reads as its default value, so the handler cannot
// go by the value alone.
TEST_F(GuildStore, OperationWithoutAKnownOperationIsIgnored) {
    store().guildInfo = guild("old", {});
    pto::guild::SGuildOperationResponse m;
    *m.mutable_guildinfo() = guild("fresh", {});
    deliver(m);  // absent
    std::string bytes = m.SerializeAsString();
    // Byte 0x10 is the tag of field 2 with a varint value and 0x63 is 99. The bytes are appended
    // by hand because the generated setter is meant for declared values only; parsing then leaves
    // the operation type unset.
    bytes += std::string("\x10\x63", 2);  // OpType 99: not a value, kept as an unknown field
    pto::guild::SGuildOperationResponse outOfRange;
    ASSERT_TRUE(outOfRange.ParseFromString(bytes));
    deliver(outOfRange);
    EXPECT_EQ(store().guildInfo.baseinfo().name(), "old");
    EXPECT_TRUE(views.tips.empty());
    EXPECT_TRUE(recorder.take().empty());
}

// Fills the guild, the applications, the records and the log, then leaves, to show that they go
// together and none of the old guild stays visible.
TEST_F(GuildStore, LeavingEmptiesTheOwnGuild) {
    pto::guild::SGuildInfoResponse info;
    *info.mutable_guildinfo() = guild("mine", {member("a", 3), member("me", 3)});
    *info.mutable_guildinfo()->mutable_applyinfo()->add_applylist() = applicant("x", 1);
    deliver(info);
    // The delivered guild carries no log, so an entry is put in by hand; without it the check for
    // an empty log would hold from the start.
    store().logList.emplace_back();
    ASSERT_EQ(friendIds(), Strings{"a"});
    pto::guild::SGuildOperationResponse leave;
    leave.set_optype(pto::guild::GuildOpType_4);
    // No return code and no guild are set. The unset code works like the explicit 0 of the table
    // above, and leaving does not need a guild in the answer.
    deliver(leave);
    EXPECT_EQ(store().guildInfo.memberlist_size(), 0);
    EXPECT_EQ(store().applyInfo.applylist_size(), 0);
    EXPECT_TRUE(store().logList.empty());
    EXPECT_TRUE(store().memberFriendList.empty());
}

TEST_F(GuildStore, RefreshByTypeAndMembers) {
    struct Case {
        bool hasRef;
        uint32_t type;
        bool byUser;
        std::string name;
        Strings members;
        size_t logs;
        Strings events;
    };
    // Type 1 takes the base data, type 2 the members, 16 the log, and 3 does the work of 1 and 2
    // together. Type 0 takes base data and members but not the log. Type 64, or no reference at
    // all, takes nothing and still raises Guild(2). With a user id listed, only that member is
    // updated: b changes and c is not added.
    const std::vector<Case> cases = {
        {false, 0, false, "old", {"a", "b"}, 1, {"Guild(2)"}},
        {true, 0, false, "new", {"c", "b"}, 1, {"Players(4)", "Guild(2)"}},
        {true, 1, false, "new", {"a", "b"}, 1, {"Guild(2)"}},
        {true, 2, false, "old", {"c", "b"}, 1, {"Players(4)", "Guild(2)"}},
        {true, 2, true, "old", {"a", "b"}, 1, {"Players(4)", "Guild(2)"}},
        {true, 3, false, "new", {"c", "b"}, 1, {"Players(4)", "Guild(2)"}},
        {true, 16, false, "old", {"a", "b"}, 2, {"Guild(2)"}},
        {true, 64, false, "old", {"a", "b"}, 1, {"Guild(2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.byUser ? " by user" : "") + (c.hasRef ? "" : " no ref"));
        store().clear();
        store().guildInfo = guild("old", {member("a", 3), member("b", 4)});
        // One entry before and two in the message: a log size of 2 after type 16 shows that the
        // log was replaced, as appending would give 3.
        store().logList.assign(1, pto::guild::PBGuildLogInfo());
        recorder.take();
        pto::guild::SGuildRefreshResponse m;
        auto incoming = member("b", 3, 1);
        // The helper would name this member "nb" just like the stored one, so a different nickname
        // is needed to see that b's record was updated in place.
        incoming.mutable_baseinfo()->set_nickname("renamed");
        *m.mutable_guildinfo() = guild("new", {member("c", 3), incoming});
        m.mutable_guildinfo()->mutable_loglist()->add_log()->set_logtime(1);
        m.mutable_guildinfo()->mutable_loglist()->add_log()->set_logtime(2);
        if (c.hasRef) {
            m.mutable_refdata()->set_reftype(c.type);
            if (c.byUser) m.mutable_refdata()->add_resuserid("b");
        }
        deliver(m);
        EXPECT_EQ(store().guildInfo.baseinfo().name(), c.name);
        EXPECT_EQ(store().logList.size(), c.logs);
        EXPECT_EQ(recorder.take(), c.events);
        // The order of the stored list is not under test here, so both sides are sorted and only
        // membership counts.
        Strings ids = memberIds(store().guildInfo.memberlist());
        std::sort(ids.begin(), ids.end());
        Strings want = c.members;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(ids, want);
        if (c.byUser) {
            EXPECT_EQ(store().getMemberPlayerInfo("b").nickname(), "renamed");
        }
    }
    recorder.take();
    // Without a guild the answer is dropped silently, unlike one that has a guild but no
    // reference, which still raises Guild(2).
    deliver(pto::guild::SGuildRefreshResponse());
    EXPECT_TRUE(recorder.take().empty());
    // An unknown id yields an empty record, so callers have to look at the user id to tell whether
    // the member was found.
    EXPECT_EQ(store().getMemberPlayerInfo("nobody").userid(), "");
}

// A refresh notice is answered with a request carrying the same reference data, but only while the
// store has been told through guildWindowShown that the window is up. Each delivery is followed by
// a look at what was sent.
TEST_F(GuildStore, RefreshNoticeEchoedOnlyWithTheGuildWindowOpen) {
    pto::guild::SGuildRefreshNotice m;
    m.mutable_refdata()->set_reftype(2);
    m.mutable_refdata()->add_resuserid("u1");
    m.mutable_refdata()->add_resuserid("u2");
    deliver(m);
    EXPECT_TRUE(takeSent<pto::guild::CGuildRefreshRequire>().empty());
    // A child of that name on the lobby is no shown guild window: the store never looks.
    lobby.scene->addChild(engine::Node::create(), 0, "GuildMainHUD");
    deliver(m);
    EXPECT_TRUE(takeSent<pto::guild::CGuildRefreshRequire>().empty());
    // Told left once more than shown, the next showing still counts.
    store().guildWindowShown(false);
    store().guildWindowShown(true);
    deliver(m);
    deliver(pto::guild::SGuildRefreshNotice());
    auto echoes = takeSent<pto::guild::CGuildRefreshRequire>();
    // Must stop the test on a mismatch, since the lines below index both entries.
    ASSERT_EQ(echoes.size(), 2u);
    EXPECT_EQ(echoes[0].refdata().reftype(), 2u);
    EXPECT_EQ(echoes[0].refdata().resuserid_size(), 2);
    // The echo copies what the notice held and adds nothing: no guild id was sent, so none is
    // returned. For the empty notice the reference data is present but has no type.
    EXPECT_FALSE(echoes[0].refdata().has_guildid());
    EXPECT_TRUE(echoes[1].has_refdata());
    EXPECT_FALSE(echoes[1].refdata().has_reftype());
    store().guildWindowShown(false);
    deliver(m);
    EXPECT_TRUE(takeSent<pto::guild::CGuildRefreshRequire>().empty());
}

// Rewards are handed out from the end of the list, each being removed as it is read: item 2 with
// 20, then item 1, then false. The failed call leaves the caller's variables alone, so id is still
// 1.
TEST_F(GuildStore, RewardsLastFirstAndReplaced) {
    pto::common::SGuildDemonRewardData m;
    for (auto [id, n] : std::vector<std::pair<int, int>>{{1, 10}, {2, 20}}) {
        auto* item = m.add_itemlist();
        item->set_itemid(id);
        item->set_itemnums(n);
    }
    deliver(m);
    int id = -1, count = -1;
    ASSERT_TRUE(store().getGuildRewardAndDelete(id, count));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(count, 20);
    ASSERT_TRUE(store().getGuildRewardAndDelete(id, count));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(store().getGuildRewardAndDelete(id, count));
    EXPECT_EQ(id, 1);
    deliver(m);
    // The second delivery holds item 1 alone. Exactly one reward can be taken afterwards, so a new
    // message replaces the waiting rewards; adding to them would leave three.
    m.mutable_itemlist()->RemoveLast();
    deliver(m);
    ASSERT_TRUE(store().getGuildRewardAndDelete(id, count));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(store().getGuildRewardAndDelete(id, count));
}

// Asks for rights by post and target. Post 2 stands twice in the row of right 11, and the list
// keeps both. hasDroit looks through the lists of targets 1 and 2, while a row of target 3 ends up
// in no list, so right 13 is not granted although post 1 is named in it.
TEST_F(GuildStore, RightTables) {
    EXPECT_EQ(store().getDroitListByPos(2, 1), (std::vector<int>{11, 11}));
    EXPECT_TRUE(store().hasDroit(2, 11));
    EXPECT_TRUE(store().hasDroit(1, 12));  // target 2 only
    EXPECT_TRUE(store().hasDroit(1, 14));  // target 1 only
    EXPECT_FALSE(store().hasDroit(1, 13)); // a row of target 3 grants nothing
    EXPECT_TRUE(store().getDroitListByPos(1, 3).empty());
    EXPECT_TRUE(store().getDroitListByPos(9, 1).empty());
}

// The text is read as one number and split from the right into groups of three digits: 1002003
// gives 1, 2 and 3, and 1000 gives 0, 1 and 0. Leading blanks are skipped and reading stops at the
// first character that is no digit, so " 255000128x" still gives 255, 0 and 128.
TEST_F(GuildStore, ColourSplit) {
    const std::vector<std::tuple<std::string, int, int, int>> cases = {
        {"1002003", 1, 2, 3}, {"1000", 0, 1, 0}, {"", 0, 0, 0}, {" 255000128x", 255, 0, 128}};
    for (const auto& [text, r, g, b] : cases) {
        // Starting at -1 makes an output that was not written show up, since 0 is a valid result.
        int red = -1, green = -1, blue = -1;
        string2color(text, red, green, blue);
        EXPECT_EQ(std::make_tuple(red, green, blue), std::make_tuple(r, g, b)) << text;
    }
}

}  // namespace

namespace {

// Every handler of the four stores against another class, null, and empty messages in every
// scene; then the logout drops what each store drops and keeps the rest.
class FourStores : public storetest::StoreTest {
protected:
    // The friend store is created by its first Instance() call, while the other three are static
    // objects that need init(). This has to happen before a message is delivered.
    FourStores() {
        EXPECT_TRUE(InitConfigData::init());
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        CFriendDataMgr::Instance();
        ClanDataManager::s_Instance.init();
        RankingListManager::s_Instance.init();
        PraiseInfoManager::s_Instance.init();
    }
    // The three static stores live on after the test, so each loses its handlers and then its
    // contents; the friend store is destroyed instead.
    ~FourStores() override {
        CFriendDataMgr::destroyInstance();
        ClanDataManager::s_Instance.unregisterHandlers();
        ClanDataManager::s_Instance.clear();
        RankingListManager::s_Instance.unregisterHandlers();
        RankingListManager::s_Instance.clear();
        RankingListManager::s_Instance.clearHasData();
        PraiseInfoManager::s_Instance.unregisterHandlers();
        PraiseInfoManager::s_Instance.clear();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
    }
};

TEST_F(FourStores, EveryHandlerTakesOnlyItsClassAndEmptyMessagesInEveryScene) {
    const auto ids = storetest::friendGuildMessageIds();
    // Pins the size of the list, so adding or dropping a handled message means changing this
    // number too.
    ASSERT_EQ(ids.size(), 30u);
    for (int id : ids) {
        SCOPED_TRACE(id);
        ASSERT_GT(id, 0);
        storetest::dispatchOddMessages<pto::common::CReportMsg>(id, sceneManager, {-1, 3, 4});
        // A fatal assertion inside the helper only returns from the helper. Without this check the
        // loop would go on to the next id after a failure.
        ASSERT_FALSE(HasFatalFailure());
    }
}

// Gives each store something to lose, then logs out once. Some values stay on purpose of the
// check: the star name and the ordinary ranking list, while the time-limited ranking of the same
// type goes.
TEST_F(FourStores, LogoutDropsTheListsAndTheFanAndPraiseTotals) {
    pto::friends::SSyncFriendList fans;
    fans.set_friendtype(pto::friends::FRIEND_TYPE_FAN);
    fans.add_friends()->set_userid("f");
    // The total is sent apart from the list, 9 against one listed fan, so the list and the total
    // are checked separately after the logout.
    fans.set_friendnum(9);
    deliver(fans);
    pto::guild::SGuildInfoResponse own;
    *own.mutable_guildinfo() = guild("g", {member("a", 3)});
    deliver(own);
    pto::rank::SSendRankList rank;
    rank.set_ranktype(static_cast<pto::rank::RankType>(10));
    rank.add_rankinfolist()->set_userid("r");
    deliver(rank);
    pto::rank::SGetTimeLimitedRankInfo timed;
    timed.set_ranktype(static_cast<pto::rank::RankType>(10));
    deliver(timed);
    pto::friends::SSendPraiseList praise;
    praise.set_rankbegin(1);
    praise.set_praiseusernum(4);
    praise.add_praiseuserinfos()->set_praiseuserid("p");
    deliver(praise);

    data::DataStores::clearData();
    EXPECT_EQ(CFriendDataMgr::Instance()->list(2), nullptr);
    EXPECT_EQ(CFriendDataMgr::Instance()->totalFans(), 0);
    EXPECT_EQ(ClanDataManager::s_Instance.guildInfo.memberlist_size(), 0);
    EXPECT_TRUE(ClanDataManager::s_Instance.memberFriendList.empty());
    EXPECT_EQ(ClanDataManager::s_Instance.guildStarName, "na");  // kept
    EXPECT_EQ(RankingListManager::s_Instance.timeLimitedRankInfo(), nullptr);
    EXPECT_EQ(RankingListManager::s_Instance.getRankingList(10, false).size(), 1u);
    EXPECT_EQ(PraiseInfoManager::s_Instance.getPraiseInfoByPage(1), nullptr);
    EXPECT_EQ(PraiseInfoManager::s_Instance.totalNum(), 0);
}

}  // namespace
