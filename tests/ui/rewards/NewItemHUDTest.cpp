// The chest-opening popup: the reveal after the chest, what it leaves out, its chest's bursts
// going to the popup that owns the chest, and the gains announced once when it is removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/rewards/RewardRows.h"
#include "ui/features/store/NewItemHUD.h"

namespace newitemhudtest {

using config::item::BaseItemConfig;

// Neither id means anything until the fixture's constructor registers a row for it. The tests need
// one item that the popup shows and one that it leaves out.
constexpr int kCard = 710110;
constexpr int kHidden = 760110;  // sub-type 21, third flag off

using rewardrows::childrenOf;
using rewardrows::itemRow;

// The fixture is itself a listener for the popup's closing event, so a test can compare fired with
// the exact announcements expected. Each test gets its own scene and its own item rows.
class NewItemHUDTest : public ::testing::Test, public ILogicEventHandler {
protected:
    NewItemHUDTest() {
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        // The handler casts without a check, so this event has to be fired with Int3Args. Just the
        // first value is kept: a popup removed with 40 coins is recorded as "closed 40".
        Singleton<LogicEventSystem>::ms_Singleton->RewardPopupClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            fired.push_back("closed " + std::to_string(static_cast<const Int3Args&>(a).value1));
            return true;
        });
        // The rows have to exist before a popup opens, because addItem is given nothing but ids.
        // The kHidden row is classified {9, 21, 0, 1, 0}, and the 0 in third place is what keeps
        // it out of the popup.
        itemRow(ItemManager::kCoin, 11);
        itemRow(kCard, 4);
        itemRow(kHidden, 9, 21);
    }
    ~NewItemHUDTest() override {
        // The callback goes before the director is reset, because its lambda captures this fixture
        // and the reset can take an open popup down. The rows are released last, after the scene
        // that may still use them.
        Singleton<LogicEventSystem>::ms_Singleton->RewardPopupClosed.UnRegisterCallback(engine::doors::key(), this);
        engine::Director::getInstance().reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // As the star-card view opens it: the old one goes first.
    NewItemHUD* open(int item, int count) {
        // The old popup is removed before the new one is made, so its announcement is already in
        // fired when open returns.
        tresk::testsupport::closeAsPress(scene->getChildByName("getsavestarcard"));
        NewItemHUD* hud = tresk::testsupport::openedOnScene<NewItemHUD>(
            scene, "getsavestarcard", 999,
            [](int itemId, int n) {
                NewItemHUD* made = NewItemHUD::create();
                // The first item is added inside the maker, so the popup already has its content
                // when it is opened on the scene.
                if (made != nullptr) made->addItem(itemId, n, 0, 0);
                return made;
            },
            item, count);
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    // What the view that opened it adds after, in that opening.
    static void add(NewItemHUD* hud, int item, int count) {
        tresk::testsupport::asOpeningOf("NewItemHUD", [&] { hud->addItem(item, count, 0, 0); });
    }
    // A popup without a list counts as zero cells instead of crashing the test.
    static size_t cells(NewItemHUD* hud) { return hud->list() != nullptr ? hud->list()->getItems().size() : 0; }

    tresk::testsupport::ScreenTestHarness h;
    engine::Scene* scene = nullptr;
    std::vector<std::string> fired;
};

TEST_F(NewItemHUDTest, ACardShowsOneCellAfterTheChestWithoutCoinAnimation) {
    NewItemHUD* hud = open(kCard, 1);
    ASSERT_EQ(cells(hud), 1u);
    EXPECT_FALSE(hud->list()->isVisible());
    EXPECT_FALSE(hud->getRoot()->getChildByPath("Root/Btn_Ok")->isVisible());
    // The two steps bracket the reveal: still hidden at 0.75 s, shown by 0.85 s.
    h.step(0.75f);
    EXPECT_FALSE(hud->list()->isVisible());
    h.step(0.1f);
    EXPECT_TRUE(hud->list()->isVisible());
    EXPECT_TRUE(hud->getRoot()->getChildByPath("Root/Btn_Ok")->isVisible());
    EXPECT_FALSE(hud->getRoot()->getChildByPath("Root/Tips")->isVisible());
    EXPECT_EQ(childrenOf<engine::SkeletonAnimation>(hud->list()->getItems()[0]->getChildByName("Item")), 0);
}

TEST_F(NewItemHUDTest, LeavesOutSubType21WithItsThirdFlagOff) {
    NewItemHUD* hud = open(kHidden, 1);
    EXPECT_EQ(cells(hud), 0u);
    // Leaving an item out must not spoil the popup for later ones: the count goes from 0 to 1.
    add(hud, kCard, 2);
    EXPECT_EQ(cells(hud), 1u);
}

TEST_F(NewItemHUDTest, TwoOpensInARowAnnounceTheFirstOnceAtItsRemoval) {
    // The popup holds a card and 40 coins, and the value announced later is the coin count.
    add(open(kCard, 1), ItemManager::kCoin, 40);
    EXPECT_TRUE(fired.empty());
    open(kCard, 1);
    EXPECT_EQ(fired, std::vector<std::string>{"closed 40"});
    // The second popup is still open and has announced nothing. The extra frames would expose a
    // late or repeated announcement from the first.
    h.frames(3);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(NewItemHUDTest, ATornDownSceneTakesThePopupSilently) {
    open(ItemManager::kCoin, 40);
    // The popup holds 40 coins, so a normal removal would record "closed 40". Replacing the whole
    // scene must record nothing.
    tresk::testsupport::asPressOf(scene, [&] { h.runScene(uitest::TestCommonScene::create()); });
    h.frames(2);
    EXPECT_TRUE(fired.empty());
}

TEST_F(NewItemHUDTest, ChestBurstsGoToThePopupOwningTheChest) {
    engine::SkeletonEvent burst;
    burst.name = "baoxiang_02";
    NewItemHUDSpineEventCallback(nullptr, burst);  // no popup: nothing
    // Two popups are open at once under different names, so bursts sent to the wrong one would
    // show up as uneven counts.
    NewItemHUD* lower = tresk::testsupport::openedOnScene<NewItemHUD>(scene, "first", 999, [] { return NewItemHUD::create(); });
    NewItemHUD* upper = tresk::testsupport::openedOnScene<NewItemHUD>(scene, "second", 999, [] { return NewItemHUD::create(); });
    h.step(0.35f);  // past the chest's first event
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(lower->getRoot()->getChildByPath("Root/Light")), 4);
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(upper->getRoot()->getChildByPath("Root/Light")), 4);
    h.step(0.4f);
    // Three more particle systems have joined the first four in the lower popup, although the
    // upper one was opened after it.
    EXPECT_EQ(childrenOf<engine::ParticleSystem>(lower->getRoot()->getChildByPath("Root/Light")), 7);
}

}  // namespace newitemhudtest
