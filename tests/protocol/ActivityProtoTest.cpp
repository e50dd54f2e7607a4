/*
 * Pins the wire format of the pto::activity messages from four sides: the bytes that setters
 * produce, the defaults and enum ranges, the bytes that parse and are written back, and the bytes
 * that must fail to parse. Cases are rows handed to the helpers of PtoBytes.h, with the bytes
 * spelled as hex text. No row depends on another, so rows can be added or moved freely. The bytes
 * follow protobuf's layout, where a tag is the field number times 8 plus the wire type, followed
 * by the value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PtoBytes.h"
#include "activity/activity.pb.h"

namespace activityprototest {

using namespace pto::activity;
using namespace ptotest;

// A row holds a label, a function that fills the message, and the expected hex. Lengths nest from
// the outside in: in 12 06 0A 04 0A 02 08 01, field 2 holds 6 bytes, its entry 4, and the task
// inside 2, which say uid 1. The id 4294967297 is 2^32 + 1 and needs the five bytes 81 80 80 80
// 10; a 32-bit field would keep only the 1.
TEST(ActivityProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CDynamicActivityOpenRequire>(
            "open request", [](CDynamicActivityOpenRequire&) {}, ""),
        encoded<CReceiveSevenDayReward>(
            "seven-day claim", [](CReceiveSevenDayReward&) {}, ""),
        encoded<CBattlePassInfo>(
            "battle pass request", [](CBattlePassInfo&) {}, ""),
        encoded<CRewardBattlePassBox>(
            "box request", [](CRewardBattlePassBox&) {}, ""),
        encoded<CLimitDrawInfo>(
            "draw request", [](CLimitDrawInfo&) {}, ""),
        encoded<CDynamicActivityOptionRequire>(
            "claim", [](CDynamicActivityOptionRequire& m) { m.set_subuid(5); }, "08 05"),
        encoded<CDynamicActivityOptionRequire>(
            "exchange",
            [](CDynamicActivityOptionRequire& m) {
                m.set_subuid(5);
                // The claim row above uses the same message without this call, and the bytes 10 03
                // are then absent, so a receiver can tell the two apart by presence alone.
                m.set_opnumber(3);
            },
            "08 05 10 03"),
        encoded<SResultCode>(
            "granted", [](SResultCode& m) { m.set_code(ResultCode_1000); }, "08 E8 07"),
        encoded<CWriteInviteCode>(
            "invite code", [](CWriteInviteCode& m) { m.set_invitecode("ab"); }, "0A 02 61 62"),
        encoded<CGetBattlePassLevelReward>(
            "random-item level reward",
            [](CGetBattlePassLevelReward& m) {
                m.set_index(BattlePassIndex_2);
                m.set_level(15);
                // Adds 18 01. The plain row below leaves the flag unset, which drops both bytes
                // instead of writing 18 00.
                m.set_randitems(true);
            },
            "08 02 10 0F 18 01"),
        encoded<CGetBattlePassLevelReward>(
            "plain level reward",
            [](CGetBattlePassLevelReward& m) {
                m.set_index(BattlePassIndex_2);
                m.set_level(15);
            },
            "08 02 10 0F"),
        encoded<SBattlePassInfo>(
            "OpenPanel is field 20",
            [](SBattlePassInfo& m) {
                m.set_battlepassid(1);
                // The tag for field 20 is 160, too large for seven bits, so the tag itself takes
                // two bytes, A0 01, before the value 01.
                m.set_openpanel(true);
            },
            "08 01 A0 01 01"),
        encoded<SBattlePassInfo>(
            "featured levels one tag each",
            [](SBattlePassInfo& m) {
                m.set_battlepassid(1);
                // The list is written unpacked: tag 58 (field 11, varint) is repeated before 05
                // and again before 0A, with no shared length.
                m.add_finerewardlevel(5);
                m.add_finerewardlevel(10);
            },
            "08 01 58 05 58 0A"),
        encoded<SLimitDrawInfo>(
            "64-bit end time",
            [](SLimitDrawInfo& m) {
                m.set_limitdrawid(1);
                // The value exceeds 32 bits, hence the ull suffix, and takes six varint bytes
                // after tag 28.
                m.set_endtime(1700000000000ull);
            },
            "08 01 28 80 D0 95 FF BC 31"),
        encoded<SWeeklyActivityTaskInfo>(
            "task update under field 2",
            [](SWeeklyActivityTaskInfo& m) { m.mutable_taskinfo()->add_task()->mutable_task()->set_uid(1); },
            "12 06 0A 04 0A 02 08 01"),
        encoded<SGetLimitTimeFree>(
            "free card ids are 64-bit",
            [](SGetLimitTimeFree& m) { m.add_limittimefree()->add_limitfreeid(4294967297ll); },
            "0A 06 18 81 80 80 80 10"),
    });
}

TEST(ActivityProto, DefaultsNamesAndValidity) {
    // An enum field that was never set reads as its default, which here is the value numbered 1
    // and not 0; the battle pass index below does start at 0.
    EXPECT_EQ(SResultCode().code(), ResultCode_1);
    EXPECT_EQ(SDynamicActivityListNotice().optype(), DynamicActivityOpType_1);
    EXPECT_EQ(SDynamicSubActivity().optype(), DynamicActivityOpType_1);
    EXPECT_EQ(BattlePassInfo().index(), BattlePassIndex_0);
    // Enum numbers may have gaps: 8 is a member while 3 is not, so a range check would not do in
    // place of IsValid.
    EXPECT_TRUE(DrawLevel_IsValid(8));
    EXPECT_FALSE(DrawLevel_IsValid(3));
    EXPECT_FALSE(ResultCode_IsValid(2));
    EXPECT_TRUE(DynamicActivityType_IsValid(43));
    EXPECT_FALSE(DynamicActivityType_IsValid(44));

    // Nested types are joined by an underscore in C++ but by dots in the type name. Code that
    // looks types up by name depends on the dotted spelling, letter for letter.
    EXPECT_EQ(SSevenDayActivityInfo_Item().GetTypeName(), "pto.activity.SSevenDayActivityInfo.Item");
    EXPECT_EQ(SActivityGameOpen_AcitivtyGameOpen().GetTypeName(),
              "pto.activity.SActivityGameOpen.AcitivtyGameOpen");

    // The invite code is required, so a fresh message is not initialized. The partial serializer
    // is used because it omits the check for required fields.
    CWriteInviteCode code;
    EXPECT_FALSE(code.IsInitialized());
    EXPECT_EQ(code.SerializePartialAsString(), "");
}

// A row gives input bytes and the bytes expected after parsing and writing again; they differ
// where the writer normalizes. Unknown fields move behind known ones, so 18 07 20 01 returns as 20
// 01 18 07. A packed list is accepted but written one tag per element: 7A 02 03 04 becomes 78 03
// 78 04, equally long, so the enclosing lengths 06 and 0A stay.
TEST(ActivityProto, InvalidEnumsPackedListsAndUnknownFields) {
    expectDecodings({
        {"Code 2 kept aside", &SResultCode::default_instance(), "08 02", "08 02"},
        {"OpType 5 after the last sub-activity", &SDynamicActivityListNotice::default_instance(),
         "12 02 08 02 20 05", "12 02 08 02 20 05"},
        {"a later invalid OpType leaves the valid one", &SDynamicActivityListNotice::default_instance(),
         "20 03 20 00", "20 03 20 00"},
        {"field 3 of the notice", &SDynamicActivityListNotice::default_instance(), "18 07 20 01",
         "20 01 18 07"},
        {"SubUid packed", &SDynamicActivityListNotice::default_instance(),
         "0A 0A 08 01 12 06 08 01 7A 02 03 04", "0A 0A 08 01 12 06 08 01 78 03 78 04"},
        {"FineRewardLevel packed", &SBattlePassInfo::default_instance(), "08 01 5A 02 05 0A",
         "08 01 58 05 58 0A"},
        {"draw level 8 accepted", &SLimitDrawInfo::default_instance(), "08 01 42 02 08 08",
         "08 01 42 02 08 08"},
    });
    // An enum number outside the list is kept as an unknown field. The field itself stays unset
    // and the getter falls back to the default.
    const auto code = parsed<SResultCode>("08 02");
    EXPECT_FALSE(code.has_code());
    EXPECT_EQ(code.code(), ResultCode_1);
    const auto notice = parsed<SDynamicActivityListNotice>("12 02 08 02 20 05");
    EXPECT_FALSE(notice.has_optype());
    // The valid 3 comes first and the invalid 0 second. The 0 is set aside without overwriting the
    // 3, although normally the last occurrence of a field wins.
    EXPECT_EQ(parsed<SDynamicActivityListNotice>("20 03 20 00").optype(), DynamicActivityOpType_3);
}

// Parsing checks required fields at each nesting level, so an empty submessage such as 12 00 is
// enough to fail. An invalid enum number fails by the same route: 08 01 42 02 08 08 is accepted
// above, while the same bytes ending in 03 leave the draw level missing.
TEST(ActivityProto, IncompleteBodiesFailToParse) {
    expectRejected({
        {"activity without Uid", &SDynamicActivityListNotice::default_instance(), "0A 02 18 01"},
        {"sub-activity config without Uid", &SDynamicActivityListNotice::default_instance(),
         "12 04 08 01 1A 00"},
        {"seven-day item without IsSpecial", &SSevenDayActivityInfo::default_instance(),
         "08 00 10 01 1A 06 0A 04 08 01 10 01"},
        {"seven-day state without TodayCanSign", &SSevenDayActivityInfo::default_instance(), "08 00"},
        {"anniversary task without TaskId", &SAnniversaryJigsanInfo::default_instance(), "12 00"},
        {"jigsaw task without TaskConfig", &SActivityJigsawInfo::default_instance(), "22 02 10 01"},
        {"jigsaw task config without Uid", &SActivityJigsawInfo::default_instance(), "22 02 0A 00"},
        {"battle pass without BattlePassId", &SBattlePassInfo::default_instance(), "18 01"},
        {"pass Index 3", &SBattlePassInfo::default_instance(), "08 01 32 02 08 03"},
        {"level reward without Level", &SBattlePassInfo::default_instance(), "08 01 32 06 08 01 2A 02 18 01"},
        {"week task without Task", &SBattlePassInfo::default_instance(), "08 01 4A 02 10 01"},
        {"week task config without Uid", &SBattlePassInfo::default_instance(), "08 01 4A 04 0A 02 10 01"},
        {"unlocked pass 5", &SUnlockBattlePass::default_instance(), "08 05"},
        {"draw level 3", &SLimitDrawInfo::default_instance(), "08 01 42 02 08 03"},
        {"draw without LimitDrawId", &SLimitDrawInfo::default_instance(), "10 04"},
        {"winner without HeadIcon", &SLimitDrawInfo::default_instance(), "08 01 4A 05 0A 03 0A 01 75"},
        {"weekly Type 4", &SWeeklyActivity::default_instance(), "08 04 10 00 18 00"},
        {"weekly without EndTime", &SWeeklyActivity::default_instance(), "08 01 10 00"},
        {"weekly task update empty", &SWeeklyActivityTaskInfo::default_instance(), ""},
        {"invite code empty", &CWriteInviteCode::default_instance(), ""},
    });
}

}  // namespace activityprototest
