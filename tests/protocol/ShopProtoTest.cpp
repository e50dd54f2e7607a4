/*
 * Fixes the bytes of the shop messages and the way incomplete or unfamiliar input is treated.
 * Setters are checked against hex first, then enum defaults, packed lists, rejected bodies and
 * preserved unknown fields. An invalid enum number has two outcomes here: in a required field it
 * fails the parse, in an optional one it is merely set aside.
 */
#include <gtest/gtest.h>

#include <string>

#include "PtoBytes.h"
#include "shop/shop.pb.h"

namespace shopprototest {

using namespace pto::shop;
using namespace ptotest;

namespace {

// The five required fields of pto.common.UserInfo, all empty or 0.
constexpr const char* kUserInfoCore = "0A 00 12 00 18 00 22 00 28 00";

}  // namespace

TEST(ShopProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<COpenStore>(
            "private market, ShopType 0 written", [](COpenStore& m) { m.set_shoptype(ShopType_0); }, "08 00"),
        encoded<CBuyGoods>(
            "CBuyGoods",
            [](CBuyGoods& m) {
                m.set_shoptype(ShopType_3);
                m.set_goodsid(5);
                m.set_buynums(1);
            },
            "08 03 10 05 18 01"),
        encoded<SShopInfo>(
            "main goods and a carousel picture",
            [](SShopInfo& m) {
                auto* g = m.add_maininfos();
                g->set_uid(1);
                g->add_itemids(5);
                g->add_itemids(6);
                // Empty strings and zeros that were set still take two bytes each, here 1A 00 and
                // 30 00. They are part of the entry's length 0C (12).
                g->set_itemname("");
                g->set_count(1);
                g->set_boughtcount(0);
                auto* pic = m.add_activitypic();
                pic->set_url("");
                pic->set_startstamp(1);
                pic->set_endstamp(2);
            },
            "0A 0C 08 01 10 05 10 06 1A 00 28 01 30 00 2A 06 0A 00 10 01 18 02"),
        encoded<SOpenEquipBoxResult>(
            "equipment box result",
            [](SOpenEquipBoxResult& m) {
                m.set_opentype(EquipBoxOpenType_2);
                // Creates the Notice and fills it in one step. Notice is required, and a result
                // holding only OpenType is rejected below.
                m.mutable_notice()->set_opttype(1);
            },
            "08 02 12 02 08 01"),
        encoded<SEggSysLuckyStar>(
            "lucky star with a minimal UserInfo",
            [](SEggSysLuckyStar& m) {
                auto* s = m.add_luckystar();
                // The user part is the ten bytes of kUserInfoCore, hence its length 0A. The whole
                // entry is 2 + 10 + 8 = 20 bytes, length 14, so a field added to that constant
                // changes both lengths.
                auto* u = s->mutable_userinfo();
                u->set_userid("");
                u->set_nickname("");
                u->set_age(0);
                u->set_signature("");
                u->set_headicon(0);
                s->set_getitemid(1);
                s->set_getitemnums(1);
                s->set_gettime(5);
                s->set_getplantype(EGGSYS_OPEN_TYPE_2);
            },
            std::string("0A 14 0A 0A ") + kUserInfoCore + " 10 01 18 01 20 05 28 02"),
        encoded<CExchangeShopInfo>(
            "CExchangeShopInfo", [](auto&) {}, ""),
        encoded<CDrawCellPrize>(
            "CDrawCellPrize", [](auto&) {}, ""),
    });
}

// An unset enum reads as its first declared value, which need not be 0: COpenEgg starts at 1 and
// rejects 0.
TEST(ShopProto, EnumFieldsStartAtTheirFirstValue) {
    COpenEquipBox box;
    EXPECT_EQ(box.opentype(), EquipBoxOpenType_1);
    // The getter above returned a valid value, but reading a default does not fill the required
    // field.
    EXPECT_FALSE(box.IsInitialized());
    EXPECT_EQ(COpenEgg().opentype(), EGGSYS_OPEN_TYPE_1);
    EXPECT_EQ(STomorrowGiftInfo().status(), TOMORROW_GIFT_STATUS_1);
    // Absent means true here, so has_autosyncdata() is needed to tell a sent true from the
    // default.
    EXPECT_TRUE(SEggSystemData().autosyncdata());
    EXPECT_FALSE(SEggSystemData().has_autosyncdata());
}

TEST(ShopProto, AcceptsPackedRepeatedInts) {
    // Itemids arrive as 12 02 05 06 and leave as 10 05 10 06. The other fields are present because
    // the message would not parse without its required ones.
    expectDecodings({
        {"Itemids packed", &SShopInfo_ShopMainInfo::default_instance(), "08 01 12 02 05 06 1A 00 28 01 30 00",
         "08 01 10 05 10 06 1A 00 28 01 30 00"},
        {"ItemOrders packed", &SExchangeShopInfo_TabInfo::default_instance(), "12 00 4A 02 01 02",
         "12 00 48 01 48 02"},
    });
}

TEST(ShopProto, RejectsMissingRequiredFieldsAndInvalidRequiredEnums) {
    // ShopType 5 is outside the enum and so counts as missing, while 0 is a valid type in the
    // encoding test. The lucky star row drops 22 00 from the user part and shortens both lengths
    // by two, to 08 and 12, so the missing Signature is the cause of failure and not a wrong
    // length.
    expectRejected({
        {"COpenStore with ShopType 5", &COpenStore::default_instance(), "08 05"},
        {"SOpenStore without NextRefreshTime", &SOpenStore::default_instance(), "08 02"},
        {"Goods without GoodsId", &SOpenChickenShop::default_instance(), "0A 02 10 01"},
        {"lucky star whose UserInfo lacks Signature", &SEggSysLuckyStar::default_instance(),
         "0A 12 0A 08 0A 00 12 00 18 00 28 00 10 01 18 01 20 05 28 02"},
        {"COpenEgg with OpenType 0", &COpenEgg::default_instance(), "08 01 10 00"},
        {"tab without TabName", &SExchangeShopInfo::default_instance(), "0A 00"},
        {"SDrawCellPrize without Prize", &SDrawCellPrize::default_instance(), ""},
        {"SOpenEquipBoxResult without Notice", &SOpenEquipBoxResult::default_instance(), "08 01"},
    });
}

TEST(ShopProto, UnknownFieldsAndInvalidOptionalEnumsAreKept) {
    // Reordering also happens inside nested messages: the tab's 18 07 moves behind 12 00 while its
    // length stays 4.
    expectDecodings({
        {"SuggestLabel 4 leaves the goods valid", &Goods::default_instance(), "70 04 08 01", "08 01 70 04"},
        {"tab field 3", &SExchangeShopInfo::default_instance(), "0A 04 18 07 12 00", "0A 04 12 00 18 07"},
    });
    // The re-encoded bytes look the same whether 4 was stored or set aside, apart from nothing but
    // order, so the presence check is what shows that the label was not accepted.
    EXPECT_FALSE(parsed<Goods>("70 04 08 01").has_suggestlabel());
}

}  // namespace shopprototest
