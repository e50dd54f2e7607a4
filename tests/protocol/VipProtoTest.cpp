/*
 * Holds the vip messages to fixed wire bytes, then feeds them incomplete, invalid and unknown
 * fields to show which inputs are refused and which are kept.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "vip/vip.pb.h"

namespace vipprototest {

using namespace pto::vip;
using namespace ptotest;

TEST(VipProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CVipInfo>(
            "CVipInfo", [](auto&) {}, ""),
        encoded<SVipInfo>(
            "SVipInfo with one gift",
            [](SVipInfo& m) {
                m.set_viplevel(3);
                // False is written as 18 00 because it was set; the unset field 2 leaves no bytes.
                m.set_frozen(false);
                auto* g = m.add_viplimitgift();
                g->set_viplevel(1);
                g->set_state(GiftState_2);
            },
            "08 03 18 00 22 04 08 01 10 02"),
        encoded<CBuyVipLimitGift>(
            "CBuyVipLimitGift", [](CBuyVipLimitGift& m) { m.set_viplevel(0); }, "08 00"),
    });
    EXPECT_EQ(VipLimitGift().state(), GiftState_1);
}

TEST(VipProto, RejectsMissingRequiredFieldsAndInvalidStates) {
    // State 4 is no declared value, so the gift's required State stays unset and the whole
    // SVipInfo is refused.
    expectRejected({
        {"SVipInfo without VipLevel", &SVipInfo::default_instance(), "10 05"},
        {"gift without State", &SVipInfo::default_instance(), "08 03 22 02 08 01"},
        {"gift with State 4", &SVipInfo::default_instance(), "08 03 22 04 08 01 10 04"},
        {"SBuyVipLimitGift empty", &SBuyVipLimitGift::default_instance(), ""},
    });
}

TEST(VipProto, UnknownFieldsAreKept) {
    // Here a valid State 2 follows the 4, so the required field is set; the 4 survives as an
    // unknown field, written last.
    expectDecodings({
        {"CVipInfo with a field", &CVipInfo::default_instance(), "08 01", "08 01"},
        {"State 4 kept after the known fields", &VipLimitGift::default_instance(), "10 04 08 01 10 02",
         "08 01 10 02 10 04"},
    });
}

}  // namespace vipprototest
