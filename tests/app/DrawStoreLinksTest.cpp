// The application's answers for the limited-time draw and slot machine stores: the lobby's
// draw button and lottery point, the store window and the item sources read the stores.
#include <gtest/gtest.h>

#include "activity/activity.pb.h"
#include "app/AppLinks.h"
#include "data/Neighbours.h"
#include "data/activity/LTDDataMgr.h"
#include "data/shop/LotteryDataManager.h"
#include "recharge/recharge.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/store/LotteryPanel.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/StoreDataCalls.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace drawstorelinkstest {

using ui::neighbours::Neighbour;

// The same questions are put in four states: links installed over empty stores, after the draw
// message, after the slot machine message, and with the links removed again.
TEST(DrawStoreLinks, TheApplicationAnswersWithTheDrawStores) {
    tresk::testsupport::ScreenTestHarness h;
    SceneManager::destroyInstance();
    app::installLinks();
    // These answers are the baseline: both stores must still be empty here, or the later checks
    // would not show that the messages changed anything.
    EXPECT_FALSE(Neighbour<ui::neighbours::LobbyStoreCalls>::get().hasLimitedDraw());
    EXPECT_EQ(Neighbour<ui::neighbours::StoreDataCalls>::get().slotMachineData(), nullptr);
    EXPECT_FALSE(LotteryPanel::IsCanDoLottery());

    pto::activity::SLimitDrawInfo draw;
    draw.set_limitdrawid(3);
    tresk::testsupport::asHandlingOf(draw.GetTypeName(),
                                     [&] { LTDDataMgr::s_Instance.processSLimitDrawInfo(draw); });
    EXPECT_TRUE(Neighbour<ui::neighbours::LobbyStoreCalls>::get().hasLimitedDraw());

    pto::recharge::SSlotMachineData slots;
    slots.set_slotmachineplanid(9);
    slots.set_havefreesoltmachine(1);
    tresk::testsupport::asHandlingOf(slots.GetTypeName(),
                                     [&] { LotteryDataManager::s_Instance.processSSlotMachineData(slots); });
    // Pointers are compared, not contents, so both interfaces must hand out the store's own object
    // rather than a copy.
    EXPECT_EQ(Neighbour<ui::neighbours::StoreDataCalls>::get().slotMachineData(), LotteryDataManager::s_Instance.data());
    EXPECT_EQ(korvo_util::Neighbour<data::LotteryNeighbour>::get().slotMachineData(), LotteryDataManager::s_Instance.data());
    // A free draw lights the lobby's lottery point.
    EXPECT_TRUE(LotteryPanel::IsCanDoLottery());

    // The links go before the stores are cleared. Both stores still hold their data, so the null
    // and false below can only come from the missing links.
    app::uninstallLinks();
    EXPECT_EQ(Neighbour<ui::neighbours::StoreDataCalls>::get().slotMachineData(), nullptr);
    EXPECT_FALSE(Neighbour<ui::neighbours::LobbyStoreCalls>::get().hasLimitedDraw());
    // The stores are static instances that outlive the test; left filled, they would break the
    // empty baseline of a later run in the same process.
    LTDDataMgr::s_Instance.Clear();
    LotteryDataManager::s_Instance.clear();
    SceneManager::destroyInstance();
}

}  // namespace drawstorelinkstest
