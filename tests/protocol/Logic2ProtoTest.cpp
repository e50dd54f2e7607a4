/*
 * Checks the logic2 messages in three ways: bytes written from filled messages, bodies refused for
 * lack of a required Id, and unusual input that must survive a parse and rewrite. Expected values
 * are hex text, so a changed field number or type shows up as a byte difference.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "logic2/logic2.pb.h"

namespace logic2prototest {

using namespace pto::logic2;
using namespace ptotest;

TEST(Logic2Proto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CMatchUserInfo>(
            "sign-up form with every string empty",
            [](CMatchUserInfo& m) {
                // Id is the only value with content; the eight strings are set to "" on purpose,
                // and each still costs a tag and a zero length, from 12 00 to 4A 00.
                m.set_id(12);
                m.set_groupname("");
                m.set_position("");
                m.set_tribename("");
                m.set_playerid("");
                m.set_nickname("");
                m.set_idnumber("");
                m.set_phone("");
                m.set_qq("");
            },
            "08 0C 12 00 1A 00 22 00 2A 00 32 00 3A 00 42 00 4A 00"),
        encoded<SDoubleReward>(
            "one double-reward period",
            [](SDoubleReward& m) {
                auto* d = m.add_doubleinfo();
                d->set_begintime(1);
                d->set_endtime(2);
                d->set_type(REWARD_TYPE_LUCKY_BAG);
            },
            "0A 06 08 01 10 02 18 08"),
        encoded<CRequestPetGrowthInfo>(
            "CRequestPetGrowthInfo", [](auto&) {}, ""),
        encoded<CEnterPvp2>(
            "CEnterPvp2", [](auto&) {}, ""),
    });
}

TEST(Logic2Proto, RejectsAMissingId) {
    expectRejected({
        {"SMatchUserInfo without Id", &SMatchUserInfo::default_instance(), ""},
        {"CMatchUserInfo without Id", &CMatchUserInfo::default_instance(), "12 00"},
    });
}

TEST(Logic2Proto, OutOfRangeRewardTypeAndUnknownFieldsAreKept) {
    // 9 is not a declared reward type, so 18 09 is stored as unknown bytes. That is why the
    // rewrite below puts it after field 1 although it arrived first.
    const auto info = parsed<SDoubleReward_DoubleRewardInfo>("18 09");
    EXPECT_FALSE(info.has_type());
    EXPECT_EQ(info.type(), REWARD_TYPE_DEFAULT);
    expectDecodings({
        {"RewardType 9", &SDoubleReward_DoubleRewardInfo::default_instance(), "18 09 08 01", "08 01 18 09"},
        {"fields sent to SEnterPvp2", &SEnterPvp2::default_instance(), "08 01 12 01 61", "08 01 12 01 61"},
    });
}

}  // namespace logic2prototest
