/*
 * Pins the wire format of the recharge and slot machine messages, with most attention to field
 * presence: what is written, what only reads back as a default, and what a full parse demands. The
 * cases run through the byte-table helpers of PtoBytes.h.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "recharge/recharge.pb.h"

namespace rechargeprototest {

using namespace pto::recharge;
using namespace ptotest;

TEST(RechargeProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CGetRechargeFields>(
            "Region written only when set", [](CGetRechargeFields& m) { m.set_type(2); }, "10 02"),
        encoded<SGetRechargeFields>(
            "Type has a two-byte tag",
            [](SGetRechargeFields& m) {
                m.set_openrecharge(true);
                // Field 16 is the first whose tag needs two bytes: 16 * 8 = 128 no longer fits in
                // the 7 bits of one varint byte, so it becomes 80 01.
                m.set_type(3);
            },
            "08 01 80 01 03"),
        encoded<SRecharegeData>(
            "SRecharegeData with pay counts",
            [](SRecharegeData& m) {
                auto* p = m.add_payfields();
                p->set_fieldid(7);
                p->set_paytimes(1);
                // Set to false and still written, as 10 00, because presence decides and not the
                // value.
                m.set_gainfirstpay(false);
                m.set_receivefirstpay(true);
            },
            "0A 04 08 07 10 01 10 00 18 01"),
        encoded<COpenSlotMachine>(
            "COpenSlotMachine",
            [](COpenSlotMachine& m) {
                m.set_opentimes(10);
                m.set_slotmachineplanid(2);
            },
            "08 0A 10 02"),
        encoded<SlotMachineConfig>(
            "SlotMachineConfig prize item",
            [](SlotMachineConfig& m) {
                m.set_configtype(1);
                m.add_showitem()->set_showpos(4);
            },
            "08 01 12 02 18 04"),
        encoded<SLimitGiftRewardTaken>(
            "SLimitGiftRewardTaken", [](auto&) {}, ""),
        encoded<CSlotMachineData>(
            "CSlotMachineData", [](auto&) {}, ""),
    });
}

TEST(RechargeProto, NonZeroDefaultsReadBackButAreNotWritten) {
    // Nothing is set on these messages, so each getter returns the default declared for its field.
    CGetRechargeFields fields;
    COrderRequest order;
    RechargeFiledItem item;
    SGetRechargeFields open;
    SOpenSlotMachineResult result;
    EXPECT_EQ(fields.region(), 1);
    EXPECT_EQ(order.region(), 1);
    EXPECT_EQ(item.limittimes(), -1);
    EXPECT_TRUE(open.openrecharge());
    EXPECT_TRUE(result.openresult());
    // Serializing looks at presence, so a default that a getter returns never reaches the wire.
    EXPECT_EQ(order.SerializePartialAsString(), "");
    EXPECT_EQ(open.SerializePartialAsString(), "");
}

TEST(RechargeProto, RejectsMissingRequiredFields) {
    // A default does not satisfy a required field: OpenRecharge reads as true when unset, yet a
    // body without it is refused. Required fields of a submessage count as well, so 12 00, an
    // empty Notice, fails the result around it.
    expectRejected({
        {"SGetRechargeFields without OpenRecharge", &SGetRechargeFields::default_instance(), "80 01 03"},
        {"product without ShowIcon", &SGetRechargeFields::default_instance(),
         "08 01 12 0D 08 01 10 01 18 01 20 01 32 01 61 40 01"},
        {"SpecialEffects lacking PosY", &RechargeFiledItem::default_instance(),
         "08 01 10 01 18 01 20 01 32 00 3A 00 40 01 82 01 04 0A 00 10 01"},
        {"SOrderResponse with an incomplete CPOrder", &SOrderResponse::default_instance(), "12 02 08 01"},
        {"SPaySuccessNotice empty", &SPaySuccessNotice::default_instance(), ""},
        {"SOpenSlotMachineResult with an incomplete Notice", &SOpenSlotMachineResult::default_instance(),
         "12 00"},
        {"SSlotMachineData without plan id", &SSlotMachineData::default_instance(), "18 01"},
    });
    // The counterpart to the SpecialEffects case above: the same product bytes without the
    // trailing 82 01 04 0A 00 10 01 parse, so that tail alone causes the refusal. Zero-length
    // strings such as 3A 00 count as present.
    expectDecodings({
        {"complete product", &RechargeFiledItem::default_instance(),
         "08 01 10 01 18 01 20 01 32 00 3A 00 40 01", "08 01 10 01 18 01 20 01 32 00 3A 00 40 01"},
    });
}

TEST(RechargeProto, UnknownFieldsAreWrittenAfterTheKnownOnes) {
    // The output order differs from the input: 18 05 arrives first but leaves last, even behind
    // field 16, because unknown fields are appended after all known ones and not sorted in by
    // number.
    expectDecodings({
        {"fields 3 to 15 of SGetRechargeFields", &SGetRechargeFields::default_instance(),
         "18 05 08 01 80 01 03", "08 01 80 01 03 18 05"},
        {"field 6 of SOpenSlotMachineResult", &SOpenSlotMachineResult::default_instance(), "30 01 18 02",
         "18 02 30 01"},
    });
}

}  // namespace rechargeprototest
