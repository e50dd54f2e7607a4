/*
 * Checks the pto::assign messages for tasks, achievements and invite rewards by comparing hex
 * bytes with what the messages write and read. The first test goes from setters to bytes, the
 * second covers defaults and bytes that survive a parse, and the third lists bodies that must be
 * refused. Several accepted and refused rows form pairs that differ in one detail, so a schema
 * change shows up in the row that names it. The helpers from PtoBytes.h do the comparing.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "PtoBytes.h"
#include "assign/assign.pb.h"

namespace assignprototest {

using namespace pto::assign;
using namespace ptotest;

// The rows choose values where the integer type shows in the bytes. A signed int32 is widened to
// 64 bits before encoding, so INT32_MIN takes ten bytes, while the unsigned 2147483648 has the
// same low 32 bits and takes five. Changing a field between the two types would alter the bytes.
TEST(AssignProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CGetAchieveInfo>(
            "OpenUI never set", [](CGetAchieveInfo&) {}, ""),
        encoded<CGetAchieveInfo>(
            "OpenUI false", [](CGetAchieveInfo& m) { m.set_openui(false); }, "08 00"),
        encoded<AchieveInfo>(
            "FirstReachedTime 1 is zigzag 2",
            [](AchieveInfo& m) {
                m.set_achieveid(1);
                m.set_reachedvalue(1);
                // This field uses zigzag, which maps 0, -1, 1, -2 to 0, 1, 2, 3. So 1 is written
                // as 02 after tag 18.
                m.set_firstreachedtime(1);
            },
            "08 01 10 01 18 02"),
        encoded<AchieveInfo>(
            "FirstReachedTime -1 is zigzag 1",
            [](AchieveInfo& m) {
                m.set_achieveid(1);
                m.set_reachedvalue(1);
                // Zigzag keeps small negative numbers short: -1 is the single byte 01, where a
                // plain signed field would take ten.
                m.set_firstreachedtime(-1);
            },
            "08 01 10 01 18 01"),
        encoded<CAchievePrize>(
            "level award after 20163", [](CAchievePrize& m) { m.set_achawardid(30163); }, "08 D3 EB 01"),
        encoded<SGetTaskInfo>(
            "only field 3", [](SGetTaskInfo& m) { m.set_refreshstamp(1000); }, "18 E8 07"),
        encoded<CExtraTaskProgress>(
            "praised", [](CExtraTaskProgress& m) { m.set_tasktype(CExtraTaskProgress::TaskType_2); },
            "08 02"),
        encoded<CExtraTaskProgress>(
            "followed, default set explicitly",
            [](CExtraTaskProgress& m) { m.set_tasktype(CExtraTaskProgress::TaskType_1); }, "08 01"),
        encoded<CResetDailyTask>(
            "signed task id 2^31 takes ten bytes", [](CResetDailyTask& m) { m.set_taskid(INT32_MIN); },
            "08 80 80 80 80 F8 FF FF FF FF 01"),
        encoded<CGetTaskPrize>(
            "unsigned task id 2^31 takes five bytes", [](CGetTaskPrize& m) { m.set_taskid(2147483648u); },
            "08 80 80 80 80 08"),
        encoded<CGetTaskInfo>(
            "CGetTaskInfo", [](CGetTaskInfo&) {}, ""),
        encoded<CInvateRewardInfo>(
            "CInvateRewardInfo", [](CInvateRewardInfo&) {}, ""),
        encoded<CInvateRewardOperation>(
            "claim reward 3", [](CInvateRewardOperation& m) { m.set_rewardid(3); }, "08 03"),
    });
}

TEST(AssignProto, DefaultsAndDecodings) {
    // The flag has the same name in both messages but opposite defaults: true in this request,
    // false in the reply. Sending false in the request therefore needs an explicit set, which
    // writes 08 00.
    EXPECT_TRUE(CGetAchieveInfo().openui());
    EXPECT_FALSE(parsed<SSyncAchieveInfo>("").openui());
    EXPECT_EQ(CExtraTaskProgress().tasktype(), CExtraTaskProgress::TaskType_1);
    EXPECT_EQ(AssignInfo().assignstatus(), AssignStatus_1);
    // Three levels of nesting are joined by underscores in C++ and by dots in the reported type
    // name.
    EXPECT_EQ(GTaskChangeList_TaskSpecialSet_Param().GetTypeName(),
              "pto.assign.GTaskChangeList.TaskSpecialSet.Param");

    // Packed input is split on output, so 12 02 01 02 returns as 10 01 10 02. In the mission row,
    // 22 00 is an item list of length zero; being present is enough to satisfy the required field.
    // Field 1 of SGetTaskInfo is unknown and moves to the end.
    expectDecodings({
        {"DailyTaskSequence packed", &STaskInfo::default_instance(), "12 02 01 02 18 01 20 00",
         "10 01 10 02 18 01 20 00"},
        {"TaskEnum 9 parses", &STaskInfo::default_instance(), "0A 08 08 01 10 00 18 00 20 09 18 01 20 00",
         "0A 08 08 01 10 00 18 00 20 09 18 01 20 00"},
        {"mission with its item list", &SQueryAssign::default_instance(),
         "0A 08 08 01 10 02 18 01 22 00 10 00", "0A 08 08 01 10 02 18 01 22 00 10 00"},
        {"NewGet packed", &SSyncAchieveInfo::default_instance(), "2A 02 07 08", "28 07 28 08"},
        {"undeclared field 1 of SGetTaskInfo", &SGetTaskInfo::default_instance(), "08 05 18 01",
         "18 01 08 05"},
    });
}

// Compare with the accepted rows above: TaskEnum 9 passes and 10 (0A) does not, with all other
// bytes equal. Likewise 20 00 alone lacks the refresh stamp that 18 01 supplies. A missing field
// inside a nested message refuses the whole body, not just that part.
TEST(AssignProto, IncompleteBodiesFailToParse) {
    expectRejected({
        {"TaskEnum 10", &STaskInfo::default_instance(), "0A 08 08 01 10 00 18 00 20 0A 18 01 20 00"},
        {"task state without RefreshStamp", &STaskInfo::default_instance(), "20 00"},
        {"progress update lacking Finish", &SUpdateTaskProgress::default_instance(),
         "0A 06 08 01 10 00 20 01"},
        {"replacement without AddTask", &SResetDailyTask::default_instance(), "08 01 18 01"},
        {"achievement without FirstReachedTime", &SSyncAchieveInfo::default_instance(), "0A 04 08 01 10 01"},
        {"award without Notice", &SAchievePrize::default_instance(), "08 01"},
        {"award whose Notice lacks OptType", &SAchievePrize::default_instance(), "1A 00"},
        {"mission without its item list", &SQueryAssign::default_instance(), "0A 06 08 01 10 00 18 01 10 00"},
        {"mission status 0", &SQueryAssign::default_instance(), "0A 08 08 01 10 00 18 00 22 00 10 00"},
        {"mission list without ServerTimestamp", &SQueryAssign::default_instance(), ""},
        {"invite reward without RewardId", &SInvateRewardInfo::default_instance(), "0A 02 18 01"},
        {"extra progress of type 3", &CExtraTaskProgress::default_instance(), "08 03"},
        {"position change without its achievement", &SSetAchieveShowPos::default_instance(), ""},
    });
}

}  // namespace assignprototest
