// The backpack as the lobby reaches it through the app's links: its maker, its opening with
// the lobby's panel call, its opening on an item and the dispatcher's tab.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/bag/BagView.h"
#include "ui/lobby/LobbyWindows.h"
#include "engine/WindowRecord.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

using ui::neighbours::Neighbour;

class BagLinks : public ::testing::Test {
protected:
    BagLinks() {
        for (int id : {1000110, 7000110}) {
            auto* r = new config::item::BaseItemConfig();
            r->Id = id;
            r->Classification = {id / 1000000, 1, 0, 1, 0};
            r->ShowInBag = true;
            zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
            ItemManager::s_pItemManager.m_items[id] = std::make_unique<Item>(id, 1);
        }
        app::installLinks();
        h.runScene(engine::Scene::create());
    }
    ~BagLinks() override {
        app::uninstallLinks();
        engine::Director::getInstance().reset();
        ItemManager::s_pItemManager.m_items.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    tresk::testsupport::ScreenTestHarness h;
};

TEST_F(BagLinks, TheLobbysOpenerGetsTheRealBackpack) {
    engine::Node* made = tresk::testsupport::asOpeningOf(
        "CBagView", [] { return ui::neighbours::WindowMakers::make("CBagView"); });
    auto* bag = dynamic_cast<CBagView*>(made);
    ASSERT_NE(bag, nullptr);
    h.runningScene()->addChild(bag, 0, "BagView");
    auto& features = Neighbour<ui::neighbours::LobbyFeatureCalls>::get();
    // The opener sets the bag up in its opening; a jump to an item runs in the press that jumped.
    auto init = [&](engine::Node* window) {
        return tresk::testsupport::asOpeningOf("CBagView", [&] { return features.initPanel("CBagView", window, 0); });
    };
    ASSERT_TRUE(init(bag));
    ASSERT_NE(bag->getRoot(), nullptr);
    EXPECT_EQ(bag->getTabList(0).size(), 2u);
    EXPECT_FALSE(init(engine::Layer::create())) << "another class is kept out";

    EXPECT_EQ(bag->getSelection(0), 1000110) << "opened on no item, the list's first";
}

// The guide opens the bag on an item: the item is the opening's argument, so the window's
// record holds it and a bag opened again from that record selects the same item.
TEST_F(BagLinks, ABagOpenedOnAnItemSelectsItAndSoDoesItsCopy) {
    engine::Scene* scene = h.runningScene();
    engine::Node* made = tresk::testsupport::asPressOf(scene, [&] {
        return lobby::openWindow(scene, "CBagView", "BagView", 0, lobby::panelInit("CBagView", 7000110));
    });
    auto* bag = dynamic_cast<CBagView*>(made);
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->getSelection(0), 7000110);
    const engine::WindowRecord* record = bag->windowRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->again, nullptr);
    engine::Node* again = tresk::testsupport::asPressOf(scene, [&] { return record->again(*record, scene); });
    auto* copy = dynamic_cast<CBagView*>(again);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSelection(0), 7000110);
    // The row's marks too: the second slot of the first row, on the window and its copy.
    for (CBagView* view : {bag, copy}) {
        engine::Node* row = view->getTable() != nullptr ? view->getTable()->cellAtIndex(0) : nullptr;
        ASSERT_NE(row, nullptr);
        engine::Node* first = row->getChildByPath("Cell/Cell_1/Select");
        engine::Node* second = row->getChildByPath("Cell/Cell_2/Select");
        ASSERT_TRUE(first != nullptr && second != nullptr);
        EXPECT_FALSE(first->isVisible());
        EXPECT_TRUE(second->isVisible());
    }
}

}  // namespace
