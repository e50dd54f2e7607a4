// The team panel's hero models: the keep-or-rebuild rule, the member id rules, the VIP
// companion, pedestals, placement settings, the hero switch and the enhance events.

#include "config/resource/ResourceRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "events/LogicEventSystem.h"
#include "tests/ui/rooms/TeamPanelFixture.h"

namespace paneltest {
namespace {

using pto::room::MemberInfo;

// Builds a panel over recorded model calls and checks which hero, skin, pedestal and companion it
// draws in each slot. The fixture registers two skins and two pedestals before every test. Tests
// then register further cards or settings, call build(), and drive the panel through direct calls,
// taps or events. Results are read from the node tree and from the shared `models` record, whose
// counters and call lists grow through a test, so several checks compare against a value taken
// just before the step.
class TeamPanelModelsTest : public TeamPanelTest {
protected:
    void SetUp() override {
        TeamPanelTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({TRESK_FIXTURES + "/teampanel"});
        addSkin(5001, "a.c3b");
        addSkin(5002, "b.c3b", 4);
        addPedestal(8001, "Gui/DiEffect.csb");
        addPedestal(8002, "");
    }
    // The VIP manager outlives a single test, so its model table, level and frozen flag are put
    // back here; otherwise a companion set up by one test could show in the next. The manager may
    // not exist, hence the null check.
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths({});
        if (VIPDataMgr::Instance() != nullptr) {
            VIPDataMgr::Instance()->m_specialModels.clear();
            VIPDataMgr::Instance()->m_vipLevel = -1;
            VIPDataMgr::Instance()->m_frozen = false;
        }
        TeamPanelTest::TearDown();
    }
    // Registers a pedestal as a card of the pedestal type with one level. The level's Id is the
    // card id plus one, so 8001 gets level 8002. The same level object goes into the table and
    // into the card's Levels.
    static void addPedestal(int id, const std::string& effect) {
        auto* level = new config::skill::EnhanceLevelConfig();
        level->Id = id + 1;
        level->Text1 = "Models/di.c3b";
        level->Text2 = effect;
        zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceLevelConfig::runtime_typeid(), level);
        addCard(id, CreateTeamComponentView::kPedestalType)->Levels.push_back(level);
    }
    // Takes the member by value and returns the changed copy, so the caller's member stays as it
    // was. Card order is kept, and the choose-hero field stays unset, not set to false, for cards
    // that aren't the hero.
    static MemberInfo withCards(MemberInfo m, const std::vector<std::pair<int, bool>>& cards) {
        for (const auto& [id, hero] : cards) {
            auto* e = m.mutable_echanceinfo()->add_echanceinfo();
            e->set_id(static_cast<uint32_t>(id));
            if (hero) e->set_choosehero(true);
        }
        return m;
    }
};

TEST_F(TeamPanelModelsTest, AModelIsKeptOnlyWhenSkinAndPedestalStayAndNothingForcesIt) {
    Panel* p = build();
    struct Case {
        const char* name;
        int skin, pedestal;
        bool force, rebuilt, hasPedestal;
    };
    // Gives the first case something to keep: skin 5001 on pedestal 8001.
    p->setHeroModel(1, 5001, 0, false, 8001, false);
    // The cases run in order on one slot, each starting from the model the previous one left, so
    // reordering them changes the expected results. Force matters only with a pedestal: "forced"
    // rebuilds on 8001, while "none, forced" keeps the model.
    const std::vector<Case> cases = {
        {"same skin and pedestal", 5001, 8001, false, false, true},
        {"forced", 5001, 8001, true, true, true},
        {"another pedestal", 5001, 8002, false, true, true},
        {"pedestal dropped", 5001, -1, false, true, false},
        {"still none", 5001, -1, false, false, false},
        {"none, forced", 5001, -1, true, false, false},
        {"another skin", 5002, -1, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* before = p->getSlotModel(1);
        ASSERT_NE(before, nullptr);
        // The counter is read before the call, so the difference is 1 for a rebuild and 0 for a
        // kept model. A rebuild with a pedestal still counts as 1.
        const int made = models.models;
        p->setHeroModel(1, c.skin, 0, false, c.pedestal, c.force);
        engine::Node* after = p->getSlotModel(1);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(models.models - made, c.rebuilt ? 1 : 0);
        EXPECT_EQ(after->getTag(), c.skin);
        engine::Node* di = after->getChildByName("HeroDiModel_1");
        EXPECT_EQ(di != nullptr, c.hasPedestal);
        if (di != nullptr) {
            EXPECT_EQ(di->getTag(), c.pedestal);
        }
    }
    // Slot 1 sits at its own placement (10, 5) at half size; the model is half the skin's scale.
    engine::Node* m = p->getSlotModel(1);
    EXPECT_EQ(m->getPosition(), engine::Vec2(10, 5));
    EXPECT_FLOAT_EQ(m->getScale(), 0.5f);
    // Skin 5002 was registered with scale 4, and slot 1's half size makes that 2.
    EXPECT_EQ(models.calls.back(), "model b.c3b 2.000000");
    EXPECT_EQ(at("Party/Model/Node_Hero/OutlineNode")->getChildByName("HeroModel_1"), m);
    // Removing the member removes the model.
    p->UpdateModelFor3P(1, nullptr);
    EXPECT_EQ(p->getSlotModel(1), nullptr);
    EXPECT_EQ(at("Party/Model/Node_Hero/OutlineNode")->getChildByName("HeroModel_1"), nullptr);
}

TEST_F(TeamPanelModelsTest, APedestalCarriesItsEffectLayoutUnderItsSlot) {
    Panel* p = build();
    p->setHeroModel(2, 5001, 0, false, 8001, false);
    // Slot 2's effect hangs under Di_3: the layout's number is one above the slot's.
    EXPECT_NE(at("Party/Model/Di/Di_3/HeroDiAnim_2"), nullptr);
    // A card without levels or an unknown card stands on nothing.
    addCard(8003, CreateTeamComponentView::kPedestalType);
    // Changing the skin as well makes this a rebuild without force, so the missing pedestal is
    // seen on a new model.
    p->setHeroModel(2, 5002, 0, false, 8003, false);
    EXPECT_EQ(p->getSlotModel(2)->getChildByName("HeroDiModel_2"), nullptr);
    p->setHeroModel(2, 5001, 0, false, 9999, true);
    EXPECT_EQ(p->getSlotModel(2)->getChildByName("HeroDiModel_2"), nullptr);
}

TEST_F(TeamPanelModelsTest, MemberIdsFollowTheCarriedHeroRule) {
    addCard(301, 102);
    addCard(302, 102);
    addCard(401, 103);
    models.skinOf = {{301, 5001}, {302, 5002}, {CreateTeamComponentView::kFallbackHero, 5001}};
    struct Case {
        const char* name;
        std::vector<std::pair<int, bool>> cards;
        int hero, skinCard, pedestal;
    };
    // In the third case 401 is passed over because its type is 103, not the hero's 102. Card 302
    // shares type 102 and supplies the skin, and 8002 is the pedestal. In the last case 555 has no
    // card row, so there is no type to match 302 against and the hero id serves as the skin card
    // too.
    const std::vector<Case> cases = {
        {"no chosen hero",
         {{302, false}},
         CreateTeamComponentView::kFallbackHero,
         CreateTeamComponentView::kFallbackHero,
         -1},
        {"hero alone", {{301, true}}, 301, 301, -1},
        {"skin card of the same type",
         {{401, false}, {301, true}, {302, false}, {8002, false}},
         301,
         302,
         8002},
        {"hero without a row", {{555, true}, {302, false}}, 555, 555, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemberInfo m = withCards(member("bob", 2), c.cards);
        EXPECT_EQ(Panel::getCarryHeroEnhanceId(m), c.hero);
        EXPECT_EQ(Panel::getCarryHeroSkinEnhanceId(m), c.skinCard);
        EXPECT_EQ(Panel::getFoundationEnhanceId(m), c.pedestal);
    }
    Panel* p = build();
    p->UpdateModelFor3P(1, nullptr);
    const MemberInfo m = withCards(member("bob", 2), {{301, true}, {302, false}});
    p->UpdateModelFor3P(1, &m);
    ASSERT_NE(p->getSlotModel(1), nullptr);
    // The whole path: hero 301 takes skin card 302, which maps to skin 5002.
    EXPECT_EQ(p->getSlotModel(1)->getTag(), 5002);
}

TEST_F(TeamPanelModelsTest, AFrozenMemberBringsNoVipCompanion) {
    addVipCompanion();
    VIPDataMgr::Instance()->m_specialModels[3] = CreateTeamComponentView::kVipModelA;
    models.skinOf = {{CreateTeamComponentView::kFallbackHero, 5001}};
    Panel* p = build();
    MemberInfo m = member("bob", 2);
    m.set_viplevel(3);
    m.set_frozen(true);
    p->UpdateModelFor3P(1, &m);
    // Counts the recorded calls that begin with "pet"; rfind with position 0 matches only at the
    // start.
    EXPECT_EQ(std::count_if(models.calls.begin(), models.calls.end(),
                            [](const std::string& c) { return c.rfind("pet", 0) == 0; }),
              0);
    m.set_frozen(false);
    // The same member, no longer frozen, now gets the companion, and its call comes last, after
    // the hero's model.
    p->UpdateModelFor3P(2, &m);
    EXPECT_EQ(models.calls.back(), "pet pet.c3b run_0 1 2 3 0.800000");
}

TEST_F(TeamPanelModelsTest, PlacementRowsMustHaveTheirPartsOrTheSlotShowsNoModel) {
    // Slot 2's row has four parts: no model there, and no other slot's placement.
    registerSetting(10320240, "1|2|3|4");
    // Three parts are too few for a companion row, so the whole row is dropped: x stays 0, not 7,
    // and the scale stays 100. The four-part row below is read in full.
    registerSetting(CreateTeamComponentView::kVipSetARow, "7|8|9");
    registerSetting(CreateTeamComponentView::kVipSetBRow, "4|5|6|90");
    registerSetting(CreateTeamComponentView::kSwitchCooldownRow, "1500");
    Panel* p = build();
    EXPECT_TRUE(p->getSlotPlacement(1).present);
    EXPECT_FALSE(p->getSlotPlacement(2).present);
    // The skin is valid, so only the missing placement keeps the slot empty.
    p->setHeroModel(2, 5001, 0, false, -1, false);
    EXPECT_EQ(p->getSlotModel(2), nullptr);
    EXPECT_EQ(p->getVipPlacement(0).x, 0);
    EXPECT_EQ(p->getVipPlacement(0).scalePercent, 100);
    EXPECT_EQ(p->getVipPlacement(1).z, 6);
    EXPECT_EQ(p->getVipPlacement(1).scalePercent, 90);
    EXPECT_EQ(p->getSwitchCooldown(), 1500);
}

TEST_F(TeamPanelModelsTest, TheSwitchWrapsAndKeepsItsCooldown) {
    connect();
    registerSetting(CreateTeamComponentView::kSwitchCooldownRow, "2000");
    auto* base = addCard(300, 102);
    addCard(301, 102);
    addCard(302, 102, base);  // a trial card chooses its base card
    models.owned = {301, 302};
    models.carriedHero = 301;
    build();
    openGroup(50223);
    at("Switch")->setVisible(true);
    // From 301, the first of two, left wraps to 302. That is a trial card, so the request names
    // its base card, 300.
    tap("Switch/Btn_Left");  // first -> last
    EXPECT_EQ(models.chosenRequests, std::vector<std::string>{"300 0 1"});
    tap("Switch/Btn_Left");  // inside the cool-down
    EXPECT_EQ(models.chosenRequests.size(), 1u);
    // Two seconds equal the 2000 ms cool-down exactly, which is enough for the next press.
    step(2);
    // Set by hand, so that the next press starts from the last hero and wraps to 301.
    models.carriedHero = 302;
    tap("Switch/Btn_Right");  // last -> first
    EXPECT_EQ(models.chosenRequests.back(), "301 0 1");
    const auto updates = sent<pto::room::CGroupUpdate>(idOf<pto::room::CGroupUpdate>());
    // One update for each press that chose a hero; the press inside the cool-down sent none.
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].groupid(), 7u);
    EXPECT_EQ(updates[0].mapid(), 50223u);
    EXPECT_FALSE(updates[0].has_memberinfo());
    // One owned hero: nothing to switch to.
    models.owned = {302};
    // Waits past the cool-down, so the absent request can come only from the single owned hero.
    step(3);
    tap("Switch/Btn_Right");
    EXPECT_EQ(models.chosenRequests.size(), 2u);
    EXPECT_TRUE(at("Switch")->isVisible());
}

TEST_F(TeamPanelModelsTest, TheHeroTouchOpensTheSwitchAndTheHeroScreen) {
    auto* base = addCard(300, 102);
    addCard(302, 102, base);
    models.carriedHero = 302;
    Panel* p = build();
    EXPECT_FALSE(at("Switch")->isVisible());
    tap("Party/Model/Node_Hero_Touch");
    EXPECT_TRUE(at("Switch")->isVisible());
    // The touch area inside the open switch leads to the hero screen; it also raises the new-hero
    // flag and hides the switch.
    tap("Switch/Node_Hero_Touch");
    EXPECT_EQ(models.jumps, std::vector<std::string>{"3000 30"});
    EXPECT_TRUE(p->getNewSelectHeroFlag());
    EXPECT_FALSE(at("Switch")->isVisible());
    tap("Party/Model/Node_Hero_Touch");
    tap("Switch/Space");
    EXPECT_FALSE(at("Switch")->isVisible());
}

TEST_F(TeamPanelModelsTest, EnhanceUpdatesRebuildTheOwnModelOnChange) {
    models.carriedHero = 301;
    models.skinOf = {{301, 5001}, {302, 5002}};
    // A chosen pedestal is needed for the last step, since force doesn't rebuild a model that
    // stands on none.
    models.chosen[CreateTeamComponentView::kPedestalType] = {8001};
    Panel* p = build();
    ASSERT_NE(p->getSlotModel(0), nullptr);
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    // Each update draws the hero carried then; the model is kept when nothing changed.
    models.carriedHero = 302;
    events->EnhanceInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(p->getSlotModel(0)->getTag(), 5002);
    const int built = models.models;
    // Same hero as in the event before, so the count must not move.
    events->EnhanceInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(models.models, built);
    models.carriedHero = 301;
    events->EnhanceInfoUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_EQ(p->getSlotModel(0)->getTag(), 5001);
    // Closing the enhance window rebuilds with force (the model stands on a pedestal).
    const int made = models.models;
    events->EnhancePanelClosed.FireEvent(LogicEventArgs());
    // Hero and pedestal are unchanged here, so the extra model comes from force alone.
    EXPECT_EQ(models.models, made + 1);
}

}  // namespace
}  // namespace paneltest
