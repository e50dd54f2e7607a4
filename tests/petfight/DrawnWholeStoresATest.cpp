// The idle loot window stays open while the recharge store and the stay change under it: its
// month card offer and its earned figures follow the stores, and its close plays what they hold.

#include "logic/logic.pb.h"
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

// Collected elsewhere (another device, the server's sync): the window shows the stay started
// again, the next second's time, and its close plays no gain it no longer holds.
TEST_F(DrawnWholeIdleLoot, TheEarnedFiguresFollowTheStayAndTheClosePlaysWhatTheStoreHolds) {
    CPetFightingStayingPrize* w = openLoot(2, 120, 45, 75);
    ASSERT_NE(w, nullptr);
    auto shown = [&](const char* path) { return textOf(node(w->getRoot(), path)); };
    EXPECT_EQ(shown("Root/Wnd/Pack/Num"), "2/3");
    EXPECT_EQ(shown("Root/Wnd/Reward/Gold/Num"), "120");
    EXPECT_EQ(shown("Root/Wnd/Reward/Exp/Num"), "45");
    EXPECT_EQ(shown("Root/Wnd/Reward/Time/Tag"), "M1 15");
    ScreenTestHarness::serverSeconds += 1;
    h.step(1.1f);
    EXPECT_EQ(shown("Root/Wnd/Reward/Time/Tag"), "M1 16") << "the time idled goes on";

    edit<config::petfight::PveStageStayPrize>(kPrize)->BoxSeconds = {1 << 30};
    pto::logic::SPetFightStayPve m;
    m.mutable_stage()->set_stageid(3);
    m.mutable_stage()->set_substageid(7);
    m.mutable_stage()->set_difficult(pto::logic::PET_FIGHT_DIFFICULT_2);
    m.set_startstamp(static_cast<uint64_t>(nowMs()));
    auto* info = m.mutable_petexpstayinfo();
    info->set_petexpstamp(static_cast<uint64_t>(nowMs()));
    info->set_petexpextranum(0);
    info->set_goldextranum(0);
    serverSends(m);
    EXPECT_EQ(shown("Root/Wnd/Pack/Num"), "0/3");
    EXPECT_EQ(shown("Root/Wnd/Reward/Gold/Num"), "0");
    EXPECT_EQ(shown("Root/Wnd/Reward/Exp/Num"), "0");
    EXPECT_EQ(shown("Root/Wnd/Reward/Time/Tag"), "S0");

    Heard coins, exp;
    coins.hear(events().RewardPopupClosed);
    exp.hear(events().ExpMushGain);
    press(node(w->getRoot(), "Root/Wnd/Btn_Close"));
    EXPECT_EQ(coins.count, 0);
    EXPECT_EQ(exp.count, 0);
}

}  // namespace
}  // namespace petloot
