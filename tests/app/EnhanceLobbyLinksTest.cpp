// The lobby's collect and pet buttons open the real ability window with the app's answers: on
// its first tab or its pet tab, with the store's cards in its rows and the tab red points.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "logic/logic.pb.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/LogicMessages.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"

// Named: the test sources build in unity batches.
namespace enhancelobby {

using engine::Node;

using enhancetest::row;

class EnhanceLobbyLinks : public lobbytest::LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        app::installLinks();
        // Two cards of the first tab (one of level 0 the player can pay for) and a pet.
        pto::logic::SSyncEnhanceInfo sync;
        for (auto [id, type, lv] : {std::tuple{6000170, 100, 1}, std::tuple{6010170, 100, 0}, std::tuple{3000170, 105, 1}}) {
            auto* c = row<config::skill::EnhanceConfig>(id);
            c->CardType = type;
            c->CardClass = type;
            c->ListState = 1;
            auto* level = row<config::skill::EnhanceLevelConfig>(id + 19);
            level->Costs = {2, 4, 300, 0, 0};
            level->PourCount = 1;
            c->Levels.push_back(level);
            auto* e = sync.add_enhanceinfos();
            e->set_uid(static_cast<uint32_t>(id));
            e->set_level(static_cast<uint32_t>(lv));
            e->set_curlevelpourtimes(0);
            e->set_unlocked(true);
            e->set_choosedsite(-1);
        }
        ItemManager::s_pItemManager.m_items[ItemManager::kCoin] = std::make_unique<Item>(ItemManager::kCoin, 1000);
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance();
        tresk::testsupport::deliverEncoded(sync);
    }
    void TearDown() override {
        h.reset();
        CEnhanceMgr::destroyInstance();
        ItemManager::s_pItemManager.m_items.clear();
        app::uninstallLinks();
        LobbyTest::TearDown();
    }
    EnhancePanel* panel() { return dynamic_cast<EnhancePanel*>(lobby()->getChildByName(EnhancePanel::kName)); }
};

TEST_F(EnhanceLobbyLinks, TheCollectAndPetButtonsOpenTheWindow) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    press(at("Root/BtnBar_1/Btn_1"));
    h->frames(2);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->m_curTab, 0);
    EXPECT_EQ(panel()->m_curEnhanceId, 6000170);
    EXPECT_EQ(panel()->numberOfCellsInTableView(panel()->m_mainList), 2);
    EXPECT_TRUE(nodes::shown(panel()->m_mainList));
    Node* point = panel()->m_root->getChildByPath("Root/BtnBar/Tab_1/Point");
    EXPECT_TRUE(nodes::shown(point));
    EXPECT_EQ(nodes::getText(point->getChildByName("Num")), "1");

    press(at("Root/BtnBar_1/Btn_6"));
    h->frames(2);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->m_curTab, 2);
    EXPECT_EQ(panel()->m_curEnhanceId, 3000170);
    EXPECT_TRUE(nodes::shown(panel()->m_petList));
    EXPECT_FALSE(nodes::shown(panel()->m_mainList));
    int windows = 0;
    for (Node* c : s->getChildren()) windows += c->getName() == EnhancePanel::kName;
    EXPECT_EQ(windows, 1);
}

}  // namespace enhancelobby
