/*
 * Covers the pto::backpack messages in both directions: filled messages against expected hex, then
 * raw bytes that must parse, be normalized or be refused. Nested item lists and explicitly set
 * zero or false values get most of the attention, because those are where presence and length
 * prefixes matter.
 */
#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "backpack/backpack.pb.h"

namespace backpackprototest {

using namespace pto::backpack;
using namespace ptotest;

TEST(BackpackProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CSell>(
            "CSell",
            [](CSell& m) {
                m.mutable_info()->set_itemid(1001);
                // Calling mutable_info again returns the same submessage, so both setters fill one
                // Info. Its length 05 counts 08 E9 07 for 1001 and 10 03 for the amount.
                m.mutable_info()->set_itemnum(3);
            },
            "0A 05 08 E9 07 10 03"),
        encoded<SSynItem>(
            "SSynItem, ShowNewItem false set explicitly",
            [](SSynItem& m) {
                auto* i = m.add_info();
                i->set_itemid(7);
                // A zero that was set is still written, as 10 00. Skipping the call would leave
                // the field missing instead.
                i->set_itemnum(0);
                m.set_shownewitem(false);
            },
            "0A 04 08 07 10 00 18 00"),
        encoded<SSynItem>(
            "SSynItem with repeated ints, one tag per element",
            [](SSynItem& m) {
                m.add_rmredpoints(1);
                // Elements keep their insertion order, and each carries its own tag 10.
                m.add_rmredpoints(2);
                m.set_isrefreshenhance(true);
            },
            "10 01 10 02 20 01"),
        encoded<CComposeItem>(
            "CComposeItem with only the required id", [](CComposeItem& m) { m.set_composeitemid(5); },
            "08 05"),
        encoded<SOptItemNotice>(
            "SOptItemNotice with a nested conversion",
            [](SOptItemNotice& m) {
                m.set_opttype(15);
                // Lengths are counted from the inside out: the target item is 4 bytes, its wrapper
                // 6, and the whole conversion 14 (0E), made of 6 bytes for the source item and 8
                // for the wrapped target.
                auto* conv = m.add_convitemlist();
                conv->mutable_srcitem()->set_itemid(1);
                conv->mutable_srcitem()->set_itemnums(2);
                auto* inner = conv->add_convitem();
                auto* des = inner->add_desitemlist();
                des->set_itemid(3);
                des->set_itemnums(4);
            },
            "08 0F 1A 0E 0A 04 08 01 10 02 1A 06 12 04 08 03 10 04"),
    });
}

TEST(BackpackProto, ShowNewItemDefaultsToTrueAndIsNotWritten) {
    SSynItem m;
    EXPECT_TRUE(m.shownewitem());
    EXPECT_EQ(m.SerializePartialAsString(), "");
    m.set_shownewitem(false);
    // Clear restores the declared default, which is true, and not a plain false; it also drops the
    // presence bit.
    m.Clear();
    EXPECT_TRUE(m.shownewitem());
    EXPECT_FALSE(m.has_shownewitem());
}

// Both lists arrive packed under wire type 2 (tag 12) and leave unpacked under wire type 0 (tag
// 10).
TEST(BackpackProto, AcceptsPackedRepeatedInts) {
    expectDecodings({
        {"SSynItem.RmRedpoints packed", &SSynItem::default_instance(), "12 02 01 02", "10 01 10 02"},
        {"SItemRedpoint.ItemUids packed", &SItemRedpoint::default_instance(), "12 02 05 06", "10 05 10 06"},
    });
}

// The rows miss a required field at growing depth, down to an item two conversions below the
// notice. The last row fails for another reason: length 05 is announced but three bytes follow.
TEST(BackpackProto, RejectsMissingRequiredFields) {
    expectRejected({
        {"CSell without Info", &CSell::default_instance(), ""},
        {"CUseItem with an ItemInfo lacking ItemNum", &CUseItem::default_instance(), "0A 02 08 01"},
        {"CSellBatch element lacking ItemID", &CSellBatch::default_instance(), "0A 02 10 01"},
        {"SOptItemNotice without OptType", &SOptItemNotice::default_instance(), ""},
        {"SOptItemNotice, Item lacking Itemnums two conversions deep", &SOptItemNotice::default_instance(),
         "08 01 1A 06 1A 04 12 02 08 03"},
        {"truncated CSell", &CSell::default_instance(), "0A 05 08 E9 07"},
    });
}

TEST(BackpackProto, UnknownFieldIsKeptAfterTheKnownOnes) {
    // SItemRedpoint has no field 1.
    expectDecodings(
        {{"SItemRedpoint field 1", &SItemRedpoint::default_instance(), "08 09 10 05", "10 05 08 09"}});
}

}  // namespace backpackprototest
