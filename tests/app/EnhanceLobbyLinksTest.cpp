// The lobby's collect and pet buttons open the real ability window with the app's answers: on
// its first tab or its pet tab, with the store's cards in its rows and the tab red points.
#include <gtest/gtest.h>

#include <vector>

#include "app/Answers.h"
#include "app/AppLinks.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LobbyNeighbours.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "logic/logic.pb.h"
#include "testkit/AppWays.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/LogicMessages.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "util/Neighbour.h"

// Named: the test sources build in unity batches.
namespace enhancelobby {

using engine::Node;

using enhancetest::edit;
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

TEST_F(EnhanceLobbyLinks, TheAutomaticRunAttachesAHolyPetToTheMainPet) {
    // Pet 3000170 carried at the main site with a skill of its own and holy pet A on site 1;
    // A, B and C are attachable to it.
    constexpr int kPet = 3000170;
    const int holies[] = {3100170, 3110170, 3120170};
    auto* petCard = edit(zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(kPet));
    ASSERT_NE(petCard, nullptr);
    auto* skill = row<config::skill::EnhanceSiteLevelConfig>(kPet + 20);
    skill->BattleId = 7777;
    edit(petCard->Levels.at(0))->SkillEntry = skill;
    pto::logic::SSyncEnhanceInfo sync;
    auto* pet = sync.add_enhanceinfos();
    pet->set_uid(kPet);
    pet->set_level(1);
    pet->set_curlevelpourtimes(0);
    pet->set_unlocked(true);
    pet->set_choosedsite(0);
    auto* site = pet->add_attacheffect();
    site->set_site(1);
    site->set_sitelevel(1);
    site->set_uid(static_cast<uint32_t>(holies[0]));
    int relation = 1015;
    for (int id : holies) {
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardType = 106;
        c->CardClass = 106;
        c->ListState = 1;
        c->Levels.push_back(row<config::skill::EnhanceLevelConfig>(id + 19));
        auto* r = row<config::skill::HolyEnhanceRelationConfig>(relation++);
        r->Master = petCard;
        r->Slave = c;
        auto* e = sync.add_enhanceinfos();
        e->set_uid(static_cast<uint32_t>(id));
        e->set_level(1);
        e->set_curlevelpourtimes(0);
        e->set_unlocked(true);
        e->set_choosedsite(-1);
    }
    tresk::testsupport::deliverEncoded(sync);
    ASSERT_EQ(CEnhanceMgr::Instance()->GetMainChooseId(105), 7777);  // the skill, not the card

    // The lobby fixture's stand-in for the card store goes; the app's own answer takes its place.
    korvo_util::Neighbour<data::EnhanceStoreNeighbour>::install(nullptr);
    app::installEnhanceStoreNeighbourAnswer();
    std::vector<pto::logic::COperateEnhanceSite> sites;
    auto previous = data::LogicLink::setSendSink([&sites](int, const google::protobuf::MessageLite& m) {
        if (m.GetTypeName() != pto::logic::COperateEnhanceSite().GetTypeName()) return true;
        sites.emplace_back().ParseFromString(m.SerializePartialAsString());
        return true;
    });
    ReadIniConfig::AUTO_RUN = true;
    tresk::testsupport::ScreenTestHarness::serverSeconds = 1700000003;  // S mod 2 = 1: holy pet B
    // The press that goes back to the lobby for another battle.
    tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                  [] { SceneManager::Instance()->enterMainSceneForRebattle(false); });
    h->step();
    tresk::testsupport::ScreenTestHarness::serverSeconds = 1700000000;
    data::LogicLink::setSendSink(previous);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].enhanceid(), static_cast<uint32_t>(kPet));
    EXPECT_EQ(sites[0].optsite(), 2);
    EXPECT_EQ(sites[0].attachenhanceid(), static_cast<uint32_t>(holies[1]));
}

}  // namespace enhancelobby
