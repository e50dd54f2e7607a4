// The idle loot window stays open while the recharge store changes under it: its month card
// offer follows the store.

#include "recharge/recharge.pb.h"
#include "tests/petfight/PetLootFixture.h"

namespace petloot {
namespace {

using DrawnWholeIdleLoot = PetLootTest;

TEST_F(DrawnWholeIdleLoot, TheMonthCardOfferFollowsTheRechargeData) {
    CPetFightingStayingPrize* w = openLoot();
    ASSERT_NE(w, nullptr);
    auto offered = [&] { return w->getRoot()->getChildByPath("Root/Wnd/Pack/Btn_Add")->isVisible(); };
    ASSERT_TRUE(offered());
    // A card bought through the offer, then run out.
    for (const auto& [leftMs, offer] : {std::pair<int64_t, bool>{3600 * 1000, false}, {0, true}}) {
        SCOPED_TRACE(leftMs);
        pto::recharge::SRecharegeData m;
        m.set_gainfirstpay(false);
        m.set_receivefirstpay(false);
        m.set_monthcardsurplustime(leftMs);
        serverSends(m);
        EXPECT_EQ(offered(), offer);
    }
}

}  // namespace
}  // namespace petloot
