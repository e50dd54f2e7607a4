// The mushroom-god, pet egg and island stores answer their seams once the app's links are in:
// the tutorial sync's guide steps, the lobby's island and egg readings, the item sources' egg
// prizes, and a scripted login that fills the three stores, announces new components in turn
// and leaves nothing after logout.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "data/DataStores.h"
#include "data/Neighbours.h"
#include "engine/base/UserDefault.h"
#include "tests/data/EnhanceMessages.h"
#include "tests/data/PetStoresFixture.h"
#include "tests/data/StoreProbe.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"

namespace {

using namespace enhancetest;
using pettest::PetStoresTest;

class PetStoresLinks : public PetStoresTest {
protected:
    PetStoresLinks() {
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        app::installLinks();
        data::DataStores::init();
        data::DataStores::clearData();  // the scene manager clears at start-up too
        setting(7500240, "10");
        setting(7520240, "60");
        setting(7540240, "60");
        setting(8010240, "10");
        cards[kPetA]->PetGrowth = {0, 0, 0, 3};
    }
    ~PetStoresLinks() override {
        data::DataStores::clearData();
        data::DataStores::deInit();
        app::uninstallLinks();
    }
    std::string snapshot() const {
        return storetest::describe(*mush()) + "\n" + storetest::describe(*egg()) + "\n" +
               storetest::describe(*island());
    }
    void login(int n) {
        sync({info(kPetA, 1), info(kPetC, 1)});
        growth({component(1, 0, {7}), component(2, 1, {9})}, {1});
        newComponents({component(10 + n, 0, {7, 3}), component(20 + n, 0, {7, 3})});
        pto::shop::SEggSystemData eggs;
        eggs.set_eggplanid(n);
        auto* plan = eggs.add_eggsysplan();
        plan->set_plantype(pto::shop::EGGSYS_OPEN_TYPE_1);
        auto* drop = eggs.add_plandrop();
        drop->set_plantype(pto::shop::EGGSYS_OPEN_TYPE_2);
        drop->add_planitem()->set_itemid(500 + n);
        eggs.add_eggsysluckystar()->set_gettime(n);
        deliver(eggs);
        pto::shop::SOpenEggResult opened;
        opened.set_opentype(pto::shop::EGGSYS_OPEN_TYPE_4);
        opened.mutable_notice();
        deliver(opened);
        pto::common::SPetWeaponInfo own;
        own.set_level(static_cast<uint32_t>(n));
        own.set_exp(100);
        own.set_explimit(1000);
        own.set_collecttime(static_cast<uint64_t>(storetest::FakeClock::seconds - 100) * 1000);
        auto* e = own.add_petexplist();
        e->set_petid(kPetA);
        own.add_enhancepetlist(kPetC);
        deliver(own);
        pto::friends::SGetShowPetWeaponInfo other;
        other.set_guid("other");
        deliver(other);
        deliver(pto::common::SPetWeaponAddPet());
        pto::common::SSyncUserGuide guide;
        guide.set_petweaponstep(1);
        guide.set_peteggstep(0);
        deliver(guide);
    }
};

TEST_F(PetStoresLinks, TheGuideSyncHandsBothStoresTheirSteps) {
    pto::common::SSyncUserGuide guide;
    guide.set_petweaponstep(1);
    guide.set_peteggstep(0);
    deliver(guide);
    EXPECT_EQ(island()->getNowGuideStep(), 1);
    EXPECT_EQ(egg()->getNowGuideStep(), 0);
}

TEST_F(PetStoresLinks, TheLobbyAndTheItemSourcesReadTheStores) {
    auto& weapons = data::Neighbour<data::PetWeaponNeighbour>::get();
    auto& pets = ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get();
    auto& lottery = data::Neighbour<data::LotteryNeighbour>::get();
    EXPECT_EQ(weapons.weaponInfo(), nullptr);
    EXPECT_FALSE(pets.eggFreeChance());
    EXPECT_EQ(pets.lastEggNotice(), nullptr);
    login(1);
    ASSERT_NE(weapons.weaponInfo(), nullptr);
    EXPECT_EQ(weapons.weaponInfo()->level(), 1u);
    EXPECT_TRUE(weapons.hasPendingPets());
    EXPECT_EQ(weapons.getTotalExpNow(), 30);
    EXPECT_EQ(weapons.getExpLimit(), 1000);
    EXPECT_TRUE(pets.eggFreeChance());
    EXPECT_NE(pets.lastEggNotice(), nullptr);
    EXPECT_EQ(lottery.petEggPlanItems(2), std::vector<int>{501});
    EXPECT_TRUE(lottery.petEggPlanItems(3).empty());
}

// The currency bar's shortage count reads the mark and the plan of an open type.
TEST_F(PetStoresLinks, TheEggShortageMarkAndPlansReachTheCurrencyBar) {
    auto& pets = ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get();
    EXPECT_EQ(pets.eggNotEnoughOpenType(), 5);
    EXPECT_EQ(pets.eggPlan(1), nullptr);
    login(1);
    ASSERT_NE(pets.eggPlan(1), nullptr);
    EXPECT_EQ(pets.eggPlan(1)->plantype(), pto::shop::EGGSYS_OPEN_TYPE_1);
    EXPECT_EQ(pets.eggPlan(2), nullptr);
    pets.setEggNotEnoughOpenType(2);
    EXPECT_EQ(pets.eggNotEnoughOpenType(), 2);
    // Not an open type: the mark stays as it was.
    for (int odd : {0, 6, -1}) pets.setEggNotEnoughOpenType(odd);
    EXPECT_EQ(pets.eggNotEnoughOpenType(), 2);
}

TEST_F(PetStoresLinks, ALoginFillsTheStoresAndALogoutLeavesNothing) {
    const std::string fresh = snapshot();
    login(1);
    // The two new components are announced one after the other.
    EXPECT_EQ(views.made.front(), "ShowMushComb(11)");
    // Its popup leaves the screen and the lobby's look asks for the next.
    lobby.scene->removeChildByName(MushRoomGodItemDataManager::kPopupName, true);
    mush()->combPopupShown(false);
    mush()->showMushGodComb();
    EXPECT_EQ(views.made.back(), "ShowMushComb(21)");
    EXPECT_EQ(sceneManager.tracked, std::vector<std::string>{"AdvancedPet_10"});
    EXPECT_NE(snapshot(), fresh);
    mush()->holdCombShow = true;
    data::DataStores::clearData();
    EXPECT_EQ(snapshot(), fresh);
    login(2);
    data::DataStores::clearData();
    EXPECT_EQ(snapshot(), fresh);
}

TEST_F(PetStoresLinks, EveryHandlerTakesOnlyItsClassAndEmptyMessagesInEveryScene) {
    for (int id : storetest::petStoreMessageIds()) {
        SCOPED_TRACE(id);
        ASSERT_GT(id, 0);
        storetest::dispatchOddMessages<pto::common::CReportMsg>(id, sceneManager, {-1, 3, 4});
        ASSERT_FALSE(HasFatalFailure());
    }
}

}  // namespace
