// The backpack as the lobby reaches it through the app's links: its maker, its opening with
// the lobby's panel call, the guide's scroll to an item and the dispatcher's tab.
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

    tresk::testsupport::asPressOf(bag, [&] { features.bagGotoItem(bag, 7000110); });
    EXPECT_EQ(bag->getSelection(0), 7000110);
}

}  // namespace
