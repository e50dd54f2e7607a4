// The fields a step sets in the messages the monkey builds: by path through nested messages, in
// each entry of a list or in those a key picks, an entry added when none is there; a path or value
// that does not fit is named, never set half-way silently.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "backpack/backpack.pb.h"
#include "guild/guild.pb.h"
#include "mapeditor/mapeditor.pb.h"
#include "testkit/MonkeyChoices.h"
#include "testkit/MonkeyMessages.h"

namespace {

using tresk::testkit::MonkeyChoices;
using tresk::testkit::MonkeyMessages;

class MonkeyFields : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(messages.load(std::string(TRESK_SOURCE_DIR) + "/protocol"), "");
        messages.collectIds();  // no tables loaded: ids of 1
        messages.ownUserId = "me";
    }
    // A message of that type as the seed fills it (lists of none to several entries).
    template <class T>
    T built(const std::string& type, const std::vector<MonkeyMessages::FieldValue>& fields, std::string& unset) {
        const MonkeyMessages::Schema* s = messages.schemaNamed(type);
        EXPECT_NE(s, nullptr) << type;
        T out;
        if (s == nullptr) return out;
        const auto msg = messages.build(*s, false);
        unset = messages.setFields(*msg, fields);
        out.ParsePartialFromString(msg->SerializePartialAsString());
        return out;
    }
    MonkeyChoices choices{7};
    MonkeyMessages messages{choices};
};

// A request a button makes is answered as the server answers that button, whatever the last push
// of the answer's type said: a push that only refreshes (the flag off) opens nothing.
TEST_F(MonkeyFields, AButtonsRequestIsAnsweredWithTheFlagThatOpensItsWindowOverTheLastPush) {
    struct Case {
        const char* request;
        const char* answer;
        const char* field;
        const char* opens;
    };
    for (const Case& c : {Case{"CGetEquipBoxData", "SEquipBoxData", "OpenSyncData", "1"},
                          Case{"CGetAchieveInfo", "SSyncAchieveInfo", "OpenUI", "1"},
                          Case{"CGetRechargeFields", "SGetRechargeFields", "OpenRecharge", "1"}}) {
        const MonkeyMessages::Schema* request = messages.schemaNamed(c.request);
        ASSERT_NE(request, nullptr) << c.request;
        const MonkeyMessages::Schema* twin = messages.twinOf(request->id);
        ASSERT_NE(twin, nullptr) << c.request;
        EXPECT_EQ(twin->type->name(), c.answer);
        const auto push = messages.build(*twin, false);
        ASSERT_EQ(messages.setFields(*push, {{c.field, std::string(c.opens) == "1" ? "0" : "1"}}), "") << c.request;
        const auto answer =
            messages.answerOn(*twin, push->SerializePartialAsString(), messages.scriptedFor(request->id), {request->id, ""});
        const google::protobuf::FieldDescriptor* flag = answer->GetDescriptor()->FindFieldByName(c.field);
        ASSERT_NE(flag, nullptr) << c.request;
        const google::protobuf::Reflection* r = answer->GetReflection();
        const bool on = flag->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_BOOL ? r->GetBool(*answer, flag)
                                                                                          : r->GetInt32(*answer, flag) != 0;
        EXPECT_EQ(on, std::string(c.opens) == "1") << c.request;
    }
}

TEST_F(MonkeyFields, ANestedListHoldsTheValueInEveryEntryAndGetsOneWhenEmpty) {
    for (int round = 0; round < 30; ++round) {
        std::string unset;
        const auto answer = built<pto::guild::SGuildInfoResponse>(
            "SGuildInfoResponse",
            {{"GuildInfo.GuildId", "70001"}, {"guildinfo.memberlist.baseinfo.userid", MonkeyMessages::kPlayer}, {"GuildInfo.MemberList.Post", "1"}},
            unset);
        EXPECT_EQ(unset, "");
        EXPECT_EQ(answer.guildinfo().guildid(), 70001u);
        ASSERT_GE(answer.guildinfo().memberlist_size(), 1) << "round " << round;
        for (const auto& member : answer.guildinfo().memberlist()) {
            EXPECT_EQ(member.baseinfo().userid(), "me");
            EXPECT_EQ(member.post(), 1);
        }
    }
}

TEST_F(MonkeyFields, AKeyPicksTheEntriesOfThatValueAndLeavesTheOthers) {
    bool sawOthers = false;
    for (int round = 0; round < 30; ++round) {
        const auto* s = messages.schemaNamed("SSynItem");
        ASSERT_NE(s, nullptr);
        const auto msg = messages.build(*s, false);
        pto::backpack::SSynItem before;
        before.ParsePartialFromString(msg->SerializePartialAsString());
        EXPECT_EQ(messages.setFields(*msg, {{"Info[ItemID=8010110].ItemNum", "1"}, {"ShowNewItem", "0"}}), "");
        pto::backpack::SSynItem after;
        after.ParsePartialFromString(msg->SerializePartialAsString());
        EXPECT_FALSE(after.shownewitem());
        int picked = 0;
        for (int k = 0; k < after.info_size(); ++k) {
            if (after.info(k).itemid() == 8010110u) {
                ++picked;
                EXPECT_EQ(after.info(k).itemnum(), 1u);
            } else {
                sawOthers = true;
                ASSERT_LT(k, before.info_size());
                EXPECT_EQ(after.info(k).itemnum(), before.info(k).itemnum()) << "an entry of another item was changed";
            }
        }
        EXPECT_GE(picked, 1) << "round " << round << ": no entry of that item was added";
        EXPECT_LE(after.info_size(), before.info_size() + 1);
        // Held now, the entry takes a new value in place.
        EXPECT_EQ(messages.setFields(*msg, {{"Info[ItemID=8010110].ItemNum", "3"}}), "");
        pto::backpack::SSynItem again;
        again.ParsePartialFromString(msg->SerializePartialAsString());
        ASSERT_EQ(again.info_size(), after.info_size()) << "an entry was added beside the one held";
        for (const auto& info : again.info()) {
            if (info.itemid() == 8010110u) {
                EXPECT_EQ(info.itemnum(), 3u);
            }
        }
    }
    EXPECT_TRUE(sawOthers) << "no round drew another item to leave alone";
}

TEST_F(MonkeyFields, APathOrValueThatDoesNotFitIsNamed) {
    const struct {
        const char* path;
        const char* value;
    } cases[] = {
        {"GuildInfo.NoSuchField", "1"},          // no such field
        {"GuildInfo.GuildId", "x"},              // not a number
        {"GuildInfo", "1"},                      // a message given a value
        {"GuildInfo.MemberList.Post.Deeper", "1"},  // through a number
        {"GuildInfo.MemberList[Nope=1].Post", "1"},  // a key the entries lack
        {"GuildInfo.MemberList[Post=1", "1"},    // an unclosed key
    };
    for (const auto& c : cases) {
        std::string unset;
        built<pto::guild::SGuildInfoResponse>("SGuildInfoResponse", {{"GuildInfo.GuildId", "5"}, {c.path, c.value}}, unset);
        EXPECT_EQ(unset, c.path) << c.path << " = " << c.value;
    }
}

// What a box's Yes sent in the field the box names, read from the request as the server reads it:
// a string, or a value of an enum by its number, the field's name in any case; a field the
// request does not hold is not there.
TEST_F(MonkeyFields, TheFieldABoxNamesIsReadFromTheRequestWhateverItsKind) {
    pto::mapeditor::CCustomMapInfo reset;
    reset.set_userid("u7");
    reset.set_type(pto::mapeditor::CustomMapInfoRequestReason_1);
    const MonkeyMessages::Schema* resetSchema = messages.schemaNamed("CCustomMapInfo");
    ASSERT_NE(resetSchema, nullptr);
    const MonkeyMessages::Frame resetFrame{resetSchema->id, reset.SerializePartialAsString()};
    struct Case {
        const char* field;
        std::optional<std::string> value;
    };
    const Case cases[] = {{"type", "1"}, {"UserId", "u7"}, {"userid", "u7"}, {"MapId", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(messages.fieldIn(resetFrame, c.field), c.value) << c.field;
}

}  // namespace
