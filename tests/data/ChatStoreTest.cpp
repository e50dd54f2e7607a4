// The chat store: filing received lines, private conversations, payloads, voice text, and
// sending with its limits.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/DataStores.h"
#include "data/equip/EquiDataMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "net/ProtocolMap.h"
#include "testkit/AppWays.h"
#include "tests/data/ChatMessages.h"
#include "util/Utf8.h"
#include "tests/data/ChatFixture.h"

namespace {

using chattest::ChatStore;
using chattest::line;
using Strings = std::vector<std::string>;

// A line the chat window's send button hands the store: in that press, as the app sends it.
template <class... A>
bool sendAsPress(A&&... a) {
    // The arguments pick the overload: three are channel, text and target; five are channel, chat
    // type, target, text and payload. Capturing them by reference is fine, because the press runs
    // the lambda before it returns.
    return tresk::testsupport::asPressOf(std::string("ChatPanel"), [&] {
        return CChatDataMgr::Instance()->SendChatMessage(std::forward<A>(a)...);
    });
}

// ---- filing

struct FilingCase {
    // Also the suffix of the generated test name, so it has to be unique and made of letters,
    // digits and underscores. The test body compares it with "team_other_group" as well.
    const char* name;
    int channel;
    int chatType;
    const char* payload;  // null: none
    const char* text;
    // Lines per list afterwards: world, invitations, guild, team, spectator.
    std::vector<size_t> counts;
    const char* filedText;  // the text of the filed line (or the event's) where it changes
    // How many golden-horn notices the banner should hear.
    size_t horns;
    // How many CReportMsg messages the store should send.
    size_t reports;
};

class ChatFiling : public ChatStore, public ::testing::WithParamInterface<FilingCase> {};

TEST_P(ChatFiling, FilesEachChannelWhereItBelongs) {
    const FilingCase& c = GetParam();
    // The player is in group 5. Only the team_other_group case sends its line from group 6, which
    // is what calls for a report.
    CTeamMgr::Instance()->m_groupId = 5;
    auto m = line(c.channel, "bob", c.text, c.chatType);
    if (c.payload != nullptr) m.set_msg1(c.payload);
    m.set_groupid(c.channel == 4 && std::string(c.name) == "team_other_group" ? 6 : 5);
    m.set_chatno(1);
    deliver(m);
    SGlobalMsg& g = store().globalMsg;
    EXPECT_EQ((std::vector<size_t>{g.worldMsgs.size(), g.worldInviteMsgs.size(), g.guildMsgs.size(), g.teamMsgs.size(),
                                   g.spectatorMsgs.size()}),
              c.counts);
    EXPECT_EQ(banner.horns.size(), c.horns);
    EXPECT_EQ(takeSent<pto::common::CReportMsg>().size(), c.reports);
    const std::string filed = c.filedText != nullptr ? c.filedText : c.text;
    // Every case fires exactly one chat event, even channel 1, whose line is kept in none of the
    // five lists.
    EXPECT_EQ(recorder.take(), Strings{"Chat(" + std::to_string(c.channel) + ",bob," + filed + ")"});
}

// On the world channel an invitation payload moves the line from the world list to the invitation
// list, and a golden horn with such a payload is not announced. A payload that is no JSON object
// leaves an ordinary line. Chat type 4 carries a text id, so "702" is shown as "level too low".
INSTANTIATE_TEST_SUITE_P(
    Channels, ChatFiling,
    ::testing::Values(FilingCase{"world", 2, 1, nullptr, "hi", {1, 0, 0, 0, 0}, nullptr, 0, 0},
                      FilingCase{"world_invitation", 2, 9, R"({"type":1,"value":77})", "join", {0, 1, 0, 0, 0}, nullptr, 0, 0},
                      FilingCase{"world_not_json_payload", 2, 1, "[1,2]", "x", {1, 0, 0, 0, 0}, nullptr, 0, 0},
                      FilingCase{"golden_horn", 2, 33, nullptr, "wow", {1, 0, 0, 0, 0}, nullptr, 1, 0},
                      FilingCase{"golden_horn_invitation", 2, 33, R"({"type":1,"value":1})", "come", {0, 1, 0, 0, 0}, nullptr, 0, 0},
                      FilingCase{"team_text_id", 4, 4, nullptr, "702", {0, 0, 0, 1, 0}, "level too low", 0, 0},
                      FilingCase{"team_other_group", 4, 1, nullptr, "yo", {0, 0, 0, 1, 0}, nullptr, 0, 1},
                      FilingCase{"guild", 5, 1, nullptr, "g", {0, 0, 1, 0, 0}, nullptr, 0, 0},
                      FilingCase{"spectator", 6, 1, nullptr, "s", {0, 0, 0, 0, 1}, nullptr, 0, 0},
                      FilingCase{"channel_one", 1, 1, nullptr, "gm", {0, 0, 0, 0, 0}, nullptr, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatStore, GoldenHornKeepsACopyAndAnnouncesSenderAndText) {
    deliver(line(2, "bob", "wow", 33));
    ASSERT_NE(store().globalMsg.goldenHornMsg, nullptr);
    EXPECT_EQ(store().globalMsg.goldenHornMsg->msg, "wow");
    // The horn line is an object of its own, so replacing or trimming the world list does not
    // change it.
    EXPECT_NE(store().globalMsg.goldenHornMsg.get(), store().globalMsg.worldMsgs.back().get());
    // The banner text comes from the "#1 shouts #2" row, with the sender's name and the line
    // filled in.
    EXPECT_EQ(banner.horns, Strings{"Nbob#12 shouts wow"});
}

TEST_F(ChatStore, GuildLineTakesTheServerStampWhenItHasOne) {
    auto stamped = line(5, "bob", "a");
    // The stamp is in milliseconds, and its last three digits must survive being split into
    // seconds and microseconds. The line without a stamp takes the clock's time.
    stamped.set_chattimestamp(1600000000123);
    deliver(stamped);
    deliver(line(5, "bob", "b"));
    const auto& g = store().globalMsg.guildMsgs;
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0]->timeMs(), 1600000000123);
    EXPECT_EQ(g[1]->time.tv_sec, storetest::FakeClock::seconds);
}

// A line's time in milliseconds holds at the ends of the range for seconds past them.
TEST(ChatTime, MillisecondsHoldAtTheEndsOfTheRange) {
    struct Case {
        int64_t sec, usec, ms;
    };
    // INT64_MAX / 1000 leaves a remainder of 807, so 807999 microseconds on top of that many
    // seconds is the last time that fits exactly. One second more would overflow and is held at
    // INT64_MAX. The last two cases overflow through the microseconds instead.
    const Case cases[] = {
        {1600000000, 123456, 1600000000123},
        {0, 0, 0},
        {INT64_MAX / 1000, 807999, INT64_MAX},
        {INT64_MAX / 1000 + 1, 0, INT64_MAX},
        {INT64_MAX, 0, INT64_MAX},
        {INT64_MIN, 0, INT64_MIN},
        {INT64_MAX / 1000, INT64_MAX, INT64_MAX},
        {INT64_MIN / 1000, INT64_MIN, INT64_MIN},
    };
    for (const Case& c : cases) {
        timeval t{};
        t.tv_sec = static_cast<time_t>(c.sec);
        t.tv_usec = static_cast<suseconds_t>(c.usec);
        EXPECT_EQ(TimevalMs(t), c.ms) << c.sec << " s " << c.usec << " us";
    }
}

TEST_F(ChatStore, OtherGroupsTeamReportIsCutAtACharacterWithin1023Bytes) {
    CTeamMgr::Instance()->m_groupId = 5;
    std::string longText;
    // The prefix checked below is 20 bytes, which leaves 1003 of the 1023 for the text. That is
    // odd, so a plain cut at 1023 would halve a two-byte character; the cut has to step back by
    // one byte.
    for (int i = 0; i < 600; ++i) longText += "\xC3\xA9";  // 1,200 bytes of two-byte characters
    auto m = line(4, "bob", longText);
    m.set_groupid(9);
    deliver(m);
    deliver(m);
    auto reports = takeSent<pto::common::CReportMsg>();
    ASSERT_EQ(reports.size(), 2u);  // one per line
    const std::string& content = reports[0].content();
    EXPECT_LE(content.size(), 1023u);
    // rfind from position 0 tests for a prefix: own group, the line's group, sender and own id.
    EXPECT_EQ(content.rfind("-5  -9  -bob  -me  -", 0), 0u);
    // The lower bound catches a cut that throws away far more than it needs to.
    EXPECT_GT(content.size(), 1000u);
    EXPECT_TRUE(tresk::utf8::isValid(content)) << content.size();
    // The values from here to the channel text come from the recording device, apart from this
    // fixed type.
    EXPECT_EQ(reports[0].type(), 999999);
    EXPECT_EQ(reports[0].deversion(), "b7");
    EXPECT_EQ(reports[0].gameversion(), "1.2.3d");
    EXPECT_EQ(reports[0].channel(), "Phone Brand: Acme   Phone Model:X1");
}

TEST_F(ChatStore, ThousandAndOneWorldLinesKeepTheNewest500) {
    for (int i = 1; i <= 1001; ++i) {
        auto m = line(2, "bob", std::to_string(i));
        m.set_chatno(i);
        // Given straight to the parser, without the dispatch that deliver goes through.
        store().parseSSendMessage(m, false);
    }
    const auto& w = store().globalMsg.worldMsgs;
    ASSERT_EQ(w.size(), 500u);
    // 1001 lines less the 500 kept means that the first 501 are gone, so the oldest left is 502.
    EXPECT_EQ(w.front()->chatNo, 502);
    EXPECT_EQ(w.back()->chatNo, 1001);
    // latestLine points into the list, so after the trim it has to name a line that still exists.
    EXPECT_EQ(store().globalMsg.latestLine, w.back().get());
}

TEST_F(ChatStore, ChatNumbersReplaceInsertOrAppend) {
    auto at = [&](int64_t no, const std::string& text, bool withNo = true) {
        auto m = line(2, "bob", text);
        // Leaving the number unset is different from sending 0: the store then records -1, as the
        // last expectation shows.
        if (withNo) m.set_chatno(no);
        store().parseSSendMessage(m, false);
    };
    at(10, "ten");
    at(20, "twenty");
    at(10, "ten again");   // same number: replaced
    at(15, "fifteen");     // smaller than the last: inserted in order
    at(12, "twelve");
    at(0, "unnumbered", false);  // no number: appended at the end
    Strings texts;
    for (const auto& l : store().globalMsg.worldMsgs) texts.push_back(l->msg);
    // 10 was replaced where it stood, 15 went in before 20 and 12 before 15. The line without a
    // number stays last, whatever the numbers before it.
    EXPECT_EQ(texts, (Strings{"ten again", "twelve", "fifteen", "twenty", "unnumbered"}));
    EXPECT_EQ(store().globalMsg.worldMsgs.back()->chatNo, -1);
}

// ---- private lines

TEST_F(ChatStore, OwnEchoIsFiledUnderTheTargetAndAnnouncedWithItsId) {
    // The sender is the player, so filing by sender would open a conversation with oneself; the
    // target id decides instead.
    auto m = line(3, "me", "to bob");
    m.set_targetuserid("bob");
    m.set_msgid(41);
    deliver(m);
    SChatInfo* bob = store().FindChatInfo("bob");
    ASSERT_NE(bob, nullptr);
    ASSERT_EQ(bob->cells.size(), 1u);
    EXPECT_EQ(bob->cells[0].senderId, "me");
    EXPECT_EQ(bob->NewMessageCount(), 0);  // the player's own line is not unread
    // The line is announced before its echo, so a listener to the echo finds it already filed. 41
    // is the message id the client gave it.
    EXPECT_EQ(recorder.take(), (Strings{"Chat(3,me,to bob)", "Echo(41)"}));
    EXPECT_TRUE(store().getNeedResave());
}

TEST_F(ChatStore, ReadingAConversationTellsTheMarkersOnlyWhenLinesWereNew) {
    deliver(line(3, "bob", "one"));
    deliver(line(3, "bob", "two"));
    deliver(line(3, "ann", "three"));
    // Drops the notices of the three arrivals, so that what follows comes from reading alone.
    recorder.take();
    store().markConversationRead("bob");
    EXPECT_EQ(store().FindChatInfo("bob")->NewMessageCount(), 0);
    EXPECT_EQ(store().NewMessageCount(), 1);  // ann's line waits
    // The empty sender and text mark a notice about the conversation's state and not about a new
    // line.
    EXPECT_EQ(recorder.take(), Strings{"Chat(3,,)"});
    // Read again, or a conversation that is not held: nothing to tell.
    store().markConversationRead("bob");
    store().markConversationRead("zed");
    store().markConversationRead("");
    EXPECT_TRUE(recorder.take().empty());
    // Marking an unknown conversation as read must not create it.
    EXPECT_EQ(store().FindChatInfo("zed"), nullptr);
}

TEST_F(ChatStore, PrivateLineWithoutIdsIsDropped) {
    // With neither a sender nor a target there is no conversation to file the line under, and
    // filing it under "" would mix strangers' lines.
    deliver(line(3, "", "anon"));
    auto own = line(3, "me", "nowhere");  // own echo without a target
    deliver(own);
    EXPECT_TRUE(store().chatInfos.empty());
    EXPECT_FALSE(store().getNeedResave());
}

TEST_F(ChatStore, ATrueRepeatIsDroppedAnotherLineOfThatSecondKept) {
    auto m = line(3, "bob", "hi");
    m.set_chattimestamp(1699999990000);
    deliver(m);
    // Sender, text and time all match, which makes this a repeat. The next line differs in text
    // alone and is kept.
    deliver(m);  // the same line again
    auto other = m;
    other.set_msg("hi again");  // the same second, another text
    deliver(other);
    auto older = m;
    // Sent about ten seconds earlier but delivered last, so it has to be sorted to the front and
    // not appended.
    older.set_chattimestamp(1699999980500);
    older.set_msg("before");
    deliver(older);
    SChatInfo* bob = store().FindChatInfo("bob");
    ASSERT_NE(bob, nullptr);
    Strings texts;
    for (const auto& c : bob->cells) texts.push_back(c.text);
    EXPECT_EQ(texts, (Strings{"before", "hi", "hi again"}));
    EXPECT_TRUE(bob->cells[0].isNew);
    EXPECT_EQ(bob->name, "Nbob#12");
}

TEST_F(ChatStore, OneBattleReplyPerSenderAndNoneToTheOwnEcho) {
    // Scene 4 is a battle, in which the store answers private lines for the player.
    sceneManager.sceneType = 4;
    deliver(line(3, "bob", "one"));
    deliver(line(3, "bob", "two"));
    deliver(line(3, "ann", "three"));
    auto echo = line(3, "me", "mine");
    echo.set_targetuserid("bob");
    deliver(echo);
    auto replies = takeSent<pto::chat::CChatMessage>();
    // One for bob, whose second line gets none, and one for ann. An answer to the player's own
    // echo would be a third.
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].targetuserid(), "bob");
    EXPECT_EQ(replies[0].msg(), "in battle");
    EXPECT_EQ(replies[0].channeltype(), pto::chat::CHANNEL_TYPE_PRIVATE);
    EXPECT_EQ(replies[1].targetuserid(), "ann");
    // The next battle answers again.
    store().resetBattleReplies();
    deliver(line(3, "bob", "four"));
    EXPECT_EQ(takeSent<pto::chat::CChatMessage>().size(), 1u);
}

TEST_F(ChatStore, EmptyIdLookupGivesTheNewestButFindCreatesNothing) {
    EXPECT_EQ(store().GetChatInfoByUserId("", true), nullptr);
    EXPECT_EQ(store().FindChatInfo(""), nullptr);
    EXPECT_EQ(store().FindChatInfo("zed"), nullptr);
    EXPECT_TRUE(store().chatInfos.empty());
    // Unlike FindChatInfo, this lookup creates the conversation when there is none; its status
    // starts as 3.
    SChatInfo* zed = store().GetChatInfoByUserId("zed", false);
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(zed->onlineStatus, 3);
    // The read time of a new conversation comes from the clock, so moving it on makes amy the more
    // recent of the two.
    storetest::FakeClock::seconds += 5;
    store().GetChatInfoByUserId("amy", false);  // newer read time: sorted first
    EXPECT_EQ(store().GetChatInfoByUserId("", true)->userId, "amy");
    EXPECT_EQ(store().recentIndex, 0);
    // The pointer taken before amy was added is still good: sorting the list does not move the
    // records themselves.
    EXPECT_EQ(store().FindChatInfo("zed"), zed);
    store().RemoveChatInfo("amy");
    // With amy gone, the recent conversation falls back to the one that is left and does not keep
    // an index to a removed entry.
    EXPECT_EQ(store().GetRecentChatInfo(), zed);
}

// ---- payloads

struct PayloadCase {
    const char* name;
    const char* json;
    // Whether a parsed record should exist at all. When false, the expected values after it are
    // not looked at.
    bool record;
    int32_t type;
    int64_t value;
    int32_t maptype;
    std::string userid;
};

class ChatPayload : public ChatStore, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(ChatPayload, ReadsOnlyMembersOfTheirOwnType) {
    const PayloadCase& c = GetParam();
    SGlobalMsgCell cell;
    cell.SetJsonString(c.json);
    // The raw text is kept even when it cannot be parsed.
    EXPECT_EQ(cell.jsonString, c.json);
    ASSERT_EQ(cell.jsonInfo != nullptr, c.record);
    // There is no record to read in these cases, so going on would dereference null.
    if (!c.record) return;
    EXPECT_EQ(cell.jsonInfo->type, c.type);
    EXPECT_EQ(cell.jsonInfo->value, c.value);
    EXPECT_EQ(cell.jsonInfo->maptype, c.maptype);
    EXPECT_EQ(cell.jsonInfo->userid, c.userid);
}

// Type and value count only as a pair: if either is missing, is text or has a fraction, both stay
// 0, and maptype defaults to 1. 8589934593 is 2 * 2^32 + 1 and would shrink to 1 in 32 bits.
// 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value has to be read as an
// integer.
INSTANTIATE_TEST_SUITE_P(
    Payloads, ChatPayload,
    ::testing::Values(PayloadCase{"invitation", R"({"type":1,"value":5,"userid":"u","maptype":3})", true, 1, 5, 3, "u"},
                      PayloadCase{"value_past_32_bits", R"({"type":1,"value":8589934593})", true, 1, 8589934593, 1, ""},
                      PayloadCase{"value_past_2_53", R"({"type":2,"value":9007199254740993})", true, 2, 9007199254740993, 1, ""},
                      PayloadCase{"type_without_value", R"({"type":1})", true, 0, 0, 1, ""},
                      PayloadCase{"type_as_text", R"({"type":"1","value":3})", true, 0, 0, 1, ""},
                      PayloadCase{"value_fraction", R"({"type":1,"value":1.5})", true, 0, 0, 1, ""},
                      PayloadCase{"first_member_wins", R"({"type":1,"value":2,"userid":"a","userid":"b"})", true, 1, 2, 1, "a"},
                      PayloadCase{"wrong_typed_fields", R"({"maptype":"2","userid":5})", true, 0, 0, 1, ""},
                      PayloadCase{"array_root", R"([{"type":1,"value":1}])", false, 0, 0, 0, ""},
                      PayloadCase{"not_json", "type=1", false, 0, 0, 0, ""},
                      PayloadCase{"empty", "", false, 0, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChatStore, CopiedLineParsesItsOwnPayload) {
    SGlobalMsgCell a;
    a.SetJsonString(R"({"type":2,"value":9})");
    SGlobalMsgCell b(a);
    ASSERT_NE(b.jsonInfo, nullptr);
    // Each line owns its record, so the copy stays usable after the original is gone.
    EXPECT_NE(b.jsonInfo.get(), a.jsonInfo.get());
    EXPECT_EQ(b.jsonInfo->value, 9);
}

// ---- voice text

TEST_F(ChatStore, SpeechToTextFillsTheRecordedPathsFirstVoiceLine) {
    for (const char* path : {"/rec/1.amr", "/rec/1.amr"}) {
        auto m = line(3, "bob", "[voice]", 2);
        m.set_msg1(path);
        // The second line is stamped five seconds later. With the same sender, text and time it
        // would be dropped as a repeat, and there would be only one voice line.
        m.set_chattimestamp(storetest::FakeClock::seconds * 1000LL + (store().chatInfos.empty() ? 0 : 5000));
        deliver(m);
    }
    EXPECT_EQ(device.asked, (Strings{"/rec/1.amr@60000", "/rec/1.amr@60000"}));
    recorder.take();
    // A result for a path no line has must change nothing and send no notice.
    SpeechToTextArgs other;
    other.path = "/rec/2.amr";
    other.text = "nope";
    events.SpeechToText.FireEvent(engine::doors::key(), other, true);
    SpeechToTextArgs result;
    result.path = "/rec/1.amr";
    result.text = "see you";
    events.SpeechToText.FireEvent(engine::doors::key(), result, true);
    const auto& cells = store().FindChatInfo("bob")->cells;
    ASSERT_EQ(cells.size(), 2u);
    // Both lines share the path, and one result fills only the first; the second keeps its
    // placeholder text.
    EXPECT_EQ(cells[0].text, "see you");
    EXPECT_EQ(cells[1].text, "[voice]");
    EXPECT_EQ(recorder.take(), Strings{"Chat(3,,)"});
}

// ---- sending

TEST_F(ChatStore, TextIsStrippedOfSpacesAndAnEmptyOneRefused) {
    // Nothing is left once the spaces are stripped, so the line is refused with a tip.
    EXPECT_FALSE(sendAsPress(pto::chat::CHANNEL_TYPE_PRIVATE, "   ", "bob"));
    EXPECT_EQ(views.tips, Strings{"say something"});
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_PRIVATE, "  hello  ", "bob"));
    auto sentLines = takeSent<pto::chat::CChatMessage>();
    ASSERT_EQ(sentLines.size(), 1u);
    EXPECT_EQ(sentLines[0].msg(), "hello");
    // The line carries the counter's value from before the send, and the counter then moves to 1.
    EXPECT_EQ(sentLines[0].msgid(), 0u);
    EXPECT_EQ(store().msgSeq, 1);
}

TEST_F(ChatStore, WorldLevelMinimumAppliesToBit8OnWorldAndSpectator) {
    // One below the minimum of 10 from the settings table. Chat types 9 (8 + 1) and 8 contain the
    // bit 8 and are held to it on the world and spectator channels. Type 1 lacks the bit, and the
    // guild channel does not ask.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 9;
    EXPECT_FALSE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 9, "", "hi", ""));
    EXPECT_FALSE(sendAsPress(pto::chat::CHANNEL_TYPE_SPECTATOR, 8, "", "hi", ""));
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 1, "", "hi", ""));
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_GUILD, 9, "", "hi", ""));
    EXPECT_EQ(views.tips, (Strings{"level too low", "level too low"}));
    // A level equal to the minimum is enough.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 10;
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 9, "", "hi", ""));
}

TEST_F(ChatStore, RateWindowHoldsThreeLinesInTenSecondsToTheMillisecond) {
    // The server's limit is set by hand: three lines in ten seconds. These three use it up at one
    // and the same moment.
    store().worldRateCount = 3;
    store().worldRateWindow = 10;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, "hi", ""));
    storetest::FakeClock::seconds += 9;
    storetest::FakeClock::micros = 999000;  // 1 ms before the oldest is 10 s old
    // 9.999 seconds have passed, so one millisecond of the wait is left; rounding to whole seconds
    // would lose it.
    EXPECT_EQ(store().GetWorldChatCoolTime(), 1);
    EXPECT_FALSE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, "hi", ""));
    EXPECT_TRUE(views.tips.empty());  // the log line only
    // A voice card with a payload counts without being checked.
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 10, "", "card", "/rec.amr"));
    // Three text lines and the voice card; the refused line was not counted.
    EXPECT_EQ(store().worldSendTimes.size(), 4u);
    storetest::FakeClock::seconds += 1;
    storetest::FakeClock::micros = 0;
    // At exactly ten seconds the first three lines leave the window. Only the card sent a
    // millisecond ago remains, which is below the limit of three.
    EXPECT_EQ(store().GetWorldChatCoolTime(), 0);
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, "hi", ""));
    // Three lines, the card and the last line: the refused one never went out.
    EXPECT_EQ(takeSent<pto::chat::CChatMessage>().size(), 5u);
}

TEST_F(ChatStore, InvitationAndRecruitCoolDownsSurviveClear) {
    EXPECT_EQ(store().inviteCoolTime, 30000);  // from the settings table
    EXPECT_EQ(store().recruitCoolTime, 10000);  // no row: the default
    // The payload's type decides which cool-down starts: 1 for an invitation, 2 for a guild
    // recruit line.
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 9, "", "join me", R"({"type":1,"value":3})"));
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 8, "", "guild", R"({"type":2,"value":4})"));
    storetest::FakeClock::seconds += 4;
    // Clearing resets the message counter but keeps the two send times, so clearing the store does
    // not shorten the wait. After four seconds, 30000 - 4000 = 26000 and 10000 - 4000 = 6000 are
    // left.
    store().clear();
    EXPECT_EQ(store().GetWorldInviteCoolTime(), 26000);
    EXPECT_EQ(store().GetWorldGuildRecruitCoolTime(), 6000);
    EXPECT_EQ(store().msgSeq, 0);
}

// No cool-down runs before the first invitation or recruit line, whatever the server's clock
// reads (one still within a cool-down's length of its epoch); the first line starts each.
TEST_F(ChatStore, NoCoolDownRunsBeforeTheFirstLine) {
    // If "never sent" were stored as time 0, a clock at 5 seconds would give an invitation wait of
    // 30000 - 5000 = 25000. The store therefore has to tell "never" from a time.
    storetest::FakeClock::seconds = 5;
    EXPECT_EQ(store().GetWorldInviteCoolTime(), 0);
    EXPECT_EQ(store().GetWorldGuildRecruitCoolTime(), 0);
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 9, "", "join me", R"({"type":1,"value":3})"));
    EXPECT_EQ(store().GetWorldInviteCoolTime(), 30000);
    EXPECT_EQ(store().GetWorldGuildRecruitCoolTime(), 0) << "an invitation starts no recruit cool-down";
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 8, "", "guild", R"({"type":2,"value":4})"));
    EXPECT_EQ(store().GetWorldGuildRecruitCoolTime(), 10000);
}

// Cool-down settings in seconds whose milliseconds lie past an int hold at the largest count, so
// the cool-down still runs; they did not wrap into none.
TEST_F(ChatStore, CoolDownSettingsPastAnIntHoldAtTheLargest) {
    // 3000000 seconds are 3000000000 milliseconds, above the int limit of 2147483647. The other
    // setting is too long even for 64 bits, so reading the number has to cope as well as
    // multiplying it.
    root.table("config.common.SvrGameConfig", storetest::settingRow(310240, "10") +
                                                   storetest::settingRow(300240, "3000000") +
                                                   storetest::settingRow(330240, "99999999999999999999"));
    ASSERT_TRUE(InitConfigData::init());
    // The fixture has already initialised the store with the old rows; a second Init picks up the
    // new ones.
    store().Init();
    EXPECT_EQ(store().inviteCoolTime, INT32_MAX);
    EXPECT_EQ(store().recruitCoolTime, INT32_MAX);
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 9, "", "join me", R"({"type":1,"value":3})"));
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 8, "", "guild", R"({"type":2,"value":4})"));
    storetest::FakeClock::seconds += 4;
    EXPECT_EQ(store().GetWorldInviteCoolTime(), INT32_MAX - 4000);
    EXPECT_EQ(store().GetWorldGuildRecruitCoolTime(), INT32_MAX - 4000);
}

TEST_F(ChatStore, DisconnectedLineShowsNotSentAndAdvancesNothing) {
    // Without a sink nothing can be sent, which stands for a lost connection.
    data::LogicLink::setSendSink(nullptr);
    store().worldRateCount = 5;
    store().worldRateWindow = 10;
    EXPECT_FALSE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 9, "", "join", R"({"type":1,"value":3})"));
    EXPECT_FALSE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, "hi", ""));
    EXPECT_EQ(views.tips, (Strings{"not sent", "not sent"}));
    // Counter, rate window and cool-down move only after a successful send, so a failed line costs
    // the player no waiting time.
    EXPECT_EQ(store().msgSeq, 0);
    EXPECT_TRUE(store().worldSendTimes.empty());
    EXPECT_FALSE(store().lastInviteTime.has_value());
    // The automatic battle reply only logs.
    sceneManager.sceneType = 4;
    views.tips.clear();
    // The store tries to answer this line by itself. The player did not ask for that, so its
    // failure shows no tip.
    deliver(line(3, "bob", "hey"));
    EXPECT_TRUE(views.tips.empty());
}

TEST_F(ChatStore, SentLineCarriesTheOwnRecordGroupAndShare) {
    RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.guildId = 2000000001;
    self.guildName = "Owls";
    CTeamMgr::Instance()->m_groupId = 12;
    CTeamMgr::Instance()->m_groupMatchArea = 3;
    // The text that stands for the shared equipment. A line counts as the share only if it
    // contains all of it.
    EquiDataMgr::Instance()->setShareEquipChatMsg("[Sword+5]");
    store().lastInputText = "typed";
    // One common character is not the share.
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_TEAM, 1, "", "S+", ""));
    EXPECT_EQ(store().lastInputText, "typed");
    EXPECT_TRUE(sendAsPress(pto::chat::CHANNEL_TYPE_WORLD, 1, "", "look [Sword+5]", ""));
    auto lines = takeSent<pto::chat::CChatMessage>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].chattype(), 1);
    EXPECT_EQ(lines[0].groupid(), 12);
    EXPECT_FALSE(lines[0].has_groupmatcharea());
    // An empty payload leaves the field unset and is not sent as an empty string.
    EXPECT_FALSE(lines[0].has_msg1());
    EXPECT_EQ(lines[0].chatuserinfo().guildid(), 2000000001u);
    EXPECT_EQ(lines[0].chatuserinfo().nickname(), "Me#1");
    // 65 is 64 + 1: the bit 64 is added to the plain type 1 when the equipment goes along.
    EXPECT_EQ(lines[1].chattype(), 65);
    EXPECT_TRUE(lines[1].has_equipinfo());
    // The team line carried the group but no match area, and the world line has it the other way
    // round.
    EXPECT_EQ(lines[1].groupmatcharea(), 3u);
    EXPECT_FALSE(lines[1].has_groupid());
    EXPECT_EQ(lines[1].msgid(), 1u);
    // The share is used up by the line that carried it, so the next line does not attach it again.
    EXPECT_TRUE(EquiDataMgr::Instance()->getShareEquipChatMsg().empty());
    EXPECT_TRUE(store().lastInputText.empty());
    // Both objects are shared between tests, and the chat fixture's destructor resets the group id
    // but neither of these.
    CTeamMgr::Instance()->m_groupMatchArea = -1;
    EquiDataMgr::Instance()->clear();
}

TEST_F(ChatStore, HistoryRequestAsksForTheGuildOnlyInOne) {
    // The lobby asks for the history when it hears the login.
    auto askHistory = [] {
        return tresk::testsupport::asNoticeTo("MainScene", [] { return store().GetHistoryChatRecords(); });
    };
    // Asked while the store is empty and the player has no guild, which makes the first of the two
    // requests compared below.
    ASSERT_TRUE(askHistory());
    auto m = line(2, "bob", "a");
    m.set_chatno(40);
    store().parseSSendMessage(m, false);
    auto inv = line(2, "bob", "b");
    inv.set_msg1(R"({"type":1,"value":1})");
    // Invitations are kept in a list of their own but belong to the world channel, so the larger
    // of 40 and 44 is the number to ask from.
    inv.set_chatno(44);
    store().parseSSendMessage(inv, false);
    auto g = line(5, "bob", "c");
    g.set_chatno(7);
    store().parseSSendMessage(g, false);
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 3;
    ASSERT_TRUE(askHistory());
    auto asked = takeSent<pto::chat::CGetHistoryChatRecords>();
    ASSERT_EQ(asked.size(), 2u);
    ASSERT_EQ(asked[0].chatno_size(), 1);
    // With no line held, the request starts from 0.
    EXPECT_EQ(asked[0].chatno(0).chatno(), 0);
    EXPECT_FALSE(asked[0].has_guildid());
    ASSERT_EQ(asked[1].chatno_size(), 2);
    EXPECT_EQ(asked[1].chatno(0).chatno(), 44);
    EXPECT_EQ(asked[1].chatno(1).channeltype(), pto::chat::CHANNEL_TYPE_GUILD);
    EXPECT_EQ(asked[1].chatno(1).chatno(), 7);
    EXPECT_EQ(asked[1].guildid(), 3);
}

TEST_F(ChatStore, HistoryReplyFilesQuietlyThenAnnouncesTwice) {
    pto::chat::SGetHistoryChatRecords reply;
    *reply.add_chatrecords() = line(2, "bob", "old");
    *reply.add_chatrecords() = line(3, "ann", "dm");
    deliver(reply);
    EXPECT_EQ(store().globalMsg.worldMsgs.size(), 1u);
    EXPECT_NE(store().FindChatInfo("ann"), nullptr);
    // The filed lines cause no notice of their own; one empty notice for the world channel and one
    // for the private channel follow at the end.
    EXPECT_EQ(recorder.take(), (Strings{"Chat(2,,)", "Chat(3,,)"}));
}

TEST_F(ChatStore, VoiceLineSendsTextAndPathWithoutChecks) {
    store().worldRateCount = 1;
    store().worldRateWindow = 100;
    // One line was sent just now and the limit is one in 100 seconds, so a text line would be
    // refused here. The voice line goes out all the same.
    store().worldSendTimes.push_back(storetest::FakeClock::seconds * 1000LL);
    EXPECT_TRUE(tresk::testsupport::asPressOf(std::string("ChatVoice"), [] {
        return store().SendChatVoiceMessage(pto::chat::CHANNEL_TYPE_WORLD, "/rec/v.amr", "");
    }));
    auto lines = takeSent<pto::chat::CChatMessage>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].chattype(), 2);
    // The text row stands in for the words, and the recording's path travels as the payload.
    EXPECT_EQ(lines[0].msg(), "[voice]");
    EXPECT_EQ(lines[0].msg1(), "/rec/v.amr");
}

TEST_F(ChatStore, LogoutLeavesNothingOfOnePlayerForTheNext) {
    deliver(line(2, "bob", "world"));
    deliver(line(3, "bob", "private"));
    pto::chat::SSendSystemMsg mail;
    auto* m = mail.add_systemmsglist();
    m->set_msgid(1);
    m->set_msgtype(1);
    deliver(mail);
    // An unfinished draft is personal too and must be gone after the logout.
    store().setLastChatInfo("draft", 2, "bob");
    // Runs the stores' clearing steps while the user id is still "me". The history is saved under
    // that id, so changing the id first would put it under the next player's key.
    data::DataStores::runSteps(data::DataStores::clearSteps());
    RoleInfoManager::s_Instance.m_selfInfo.userId = "other";
    store().loadChatData();
    EXPECT_TRUE(store().chatInfos.empty());
    EXPECT_TRUE(store().globalMsg.worldMsgs.empty());
    EXPECT_EQ(store().globalMsg.GetLatestMessage(), "");
    EXPECT_EQ(store().NewEmailCount(), 0);
    std::string text;
    // Starts at a value the store would not give, so that the 0 expected below shows that it was
    // really written.
    int tab = -5;
    std::string target;
    store().getLastChatInfo(text, tab, target);
    EXPECT_EQ(text + "|" + std::to_string(tab) + "|" + target, "|0|");
    // A's history was saved under A's key on the way out.
    EXPECT_NE(setting("CHAT_DATA_me").find("private"), std::string::npos);
}

TEST_F(ChatStore, EveryHandlerTakesOnlyItsClassAndEmptyMessagesInEveryScene) {
    for (int id : storetest::chatMessageIds()) {
        SCOPED_TRACE(id);
        ASSERT_GT(id, 0);
        // CReportMsg is a message the client sends, so none of the chat handlers may accept it.
        storetest::dispatchOddMessages<pto::common::CReportMsg>(id, sceneManager, {-1, 3, 4});
        // A fatal failure inside the helper leaves only the helper, so the loop has to check for
        // it and stop here.
        ASSERT_FALSE(HasFatalFailure());
    }
    // Neither the foreign class nor the empty messages may leave a conversation, a line or a mail
    // behind.
    EXPECT_TRUE(store().chatInfos.empty());
    EXPECT_TRUE(store().globalMsg.worldMsgs.empty());
    EXPECT_TRUE(store().systemMsg.mails.empty());
}

}  // namespace
