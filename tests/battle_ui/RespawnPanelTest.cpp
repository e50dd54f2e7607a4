/*
 * Drives one respawn panel by direct calls and by fired events, then checks its nodes and what it
 * asked for. Two logs carry most of the evidence: sent.ops holds commands such as "Revive true",
 * and links.calls holds side effects such as "stopRepick". The base fixture fills the global text
 * table and player manager before it creates the panel, and empties both after releasing it. The
 * card fixture adds config rows, a running world and a hero, so that setPlayerInfo has a live
 * entity to read.
 */
#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/RespawnPanel.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/media/SpriteFrame.h"
#include "net/ini/ReadIniConfig.h"
#include "battle/model/Hero.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/country/QuaryDataManager.h"
#include "ControlsWorld.h"
#include "ui/store/CountryFlags.h"

namespace controlstest {
namespace {

using T = engine::ui::TouchEventType;
using Ops = std::vector<std::string>;

class RespawnPanelTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        for (int id : {5, 6, 7, 66, 68, 69, 71}) {
            auto* r = new config::common::TipsModule();
            // Row ids are id * 10000 + 180, so 5 becomes 50180 and 71 becomes 710180. Rows without
            // a text of their own get "t" plus the short id, so a result such as "t6" or "t71"
            // tells which row was used.
            r->Id = static_cast<int32_t>(static_cast<uint32_t>(id) * 10000u + 180u);
            r->Text = id == 5 ? "wait #1" : id == 68 ? "enemy #1" : id == 69 ? "ally #1" : "t" + std::to_string(id);
            zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
        }
        auto& mgr = PlayerInfoManager::Instance();
        mgr.clear();
        for (int seat : {0, 1}) {
            PlayInfo::DataForInit d;
            d.common.seatIndex = seat;
            // Seat 0 has key 7 and seat 1 has key 8, so a seat passed where a key is wanted
            // matches neither player.
            d.common.key = seat == 0 ? 7 : 8;
            d.common.nickName = seat == 0 ? "Me" : "Foe";
            mgr.addPlayer(d);
        }
        links.viewCamps = {{7, 1}, {8, 2}};
        panel = RespawnPanel::createRespawnPanel();
        ASSERT_NE(panel, nullptr);
        // The fixture holds its own reference for the length of a test; the release in TearDown
        // pairs with it.
        panel->retain();
        panel->hide();
    }
    void TearDown() override {
        // AUTO_RUN is static and outlives the test, so it is reset here even if a test that set it
        // failed. Left on, it would make later panels send a revive as soon as they are shown.
        ReadIniConfig::AUTO_RUN = false;
        panel->release();
        PlayerInfoManager::Instance().clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        ControlsTest::TearDown();
    }
    PlayInfo* me() { return PlayerInfoManager::Instance().getPlayInfoByIndex(0); }
    std::string tag() { return panel->m_rootNode->getChildByPathAs<engine::ui::Text>("Root/Btn/Tag")->getString(); }
    // Takes player keys, not seats: kill(7, 8) means that Foe killed Me.
    void kill(int killed, int killer) {
        KillEventArgs k;
        k.killedKey = killed;
        k.killerKey = killer;
        tresk::testsupport::asSceneStep([&] { events_->HeroKilled.FireEvent(k, true); });
    }
    RespawnPanel* panel = nullptr;
};

TEST_F(RespawnPanelTest, CountdownShowsWholeSecondsThenReleasesOnce) {
    panel->setDisableReviveTime(2.5f);
    EXPECT_FALSE(panel->m_reviveButton->isEnabled());
    std::vector<std::string> tags;
    for (int i = 0; i < 4; ++i) {
        // The time before each step is 2.5, 1.5, 0.5 and -0.5, which matches the tags 2, 1 and 0
        // and then, on the fourth step, the text of row 6 with the button enabled.
        panel->update(1.f);
        tags.push_back(tag());
    }
    EXPECT_EQ(tags, (Ops{"wait 2", "wait 1", "wait 0", "t6"}));
    EXPECT_TRUE(panel->m_reviveButton->isEnabled());
    EXPECT_EQ(panel->m_disableReviveTime, RespawnPanel::kReleased);
    // Disabling the button by hand exposes a repeated release: if update enabled it on every step
    // after the countdown, the next call would turn it back on.
    panel->m_reviveButton->setEnabled(false);
    panel->update(1.f);
    EXPECT_FALSE(panel->m_reviveButton->isEnabled());  // released once only
}

TEST_F(RespawnPanelTest, ReviveRespectsLimitAndHiddenButton) {
    me()->deaths = 1;
    struct Case {
        int limit;
        bool sends;
    };
    // With one death, limit 0 refuses, limit 1 still allows the revive because reaching the limit
    // is not passing it, and -1 does not restrict at all.
    for (const Case& c : std::vector<Case>{{0, false}, {1, true}, {-1, true}}) {
        sent.ops.clear();
        links.reviveLimit = c.limit;
        panel->ReviveHero();
        EXPECT_EQ(!sent.ops.empty(), c.sends) << c.limit;
    }
    EXPECT_EQ(sent.ops, Ops{"Revive true"});
    // A countdown does not stop the automatic revive; a hidden button does.
    sent.ops.clear();
    panel->setDisableReviveTime(5.f);
    panel->ReviveHero();
    EXPECT_EQ(sent.ops.size(), 1u);
    // The log is not cleared after this, so a size still at 1 shows that neither the automatic
    // revive nor the press added a command once Root/Btn was hidden.
    fireEntityFunc(7, 7, R"({"opt":[{"path":"Root/Btn","ishide":true}]})");
    panel->ReviveHero();
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickRevive(nullptr, T::Ended); });
    EXPECT_EQ(sent.ops.size(), 1u);
}

TEST_F(RespawnPanelTest, RefusedReviveKeepsRepickCountdown) {
    sent.accept = false;
    panel->ReviveHero();
    // The whole log is compared, so a refused send must leave the tip and no "stopRepick". The
    // accepted one below stops the repick and stores the current kill count, 3, in m_oldKillNum.
    EXPECT_EQ(links.calls, Ops{"tip 3004"});
    sent.accept = true;
    me()->kills = 3;
    panel->ReviveHero();
    EXPECT_EQ(links.calls.back(), "stopRepick");
    EXPECT_EQ(panel->m_oldKillNum, 3);
}

TEST_F(RespawnPanelTest, KillTexts) {
    struct Case {
        int killer;
        std::map<int, int> camps;
        std::string killerLine;
        bool deadShown;
    };
    const std::vector<Case> cases = {
        {8, {{7, 1}, {8, 2}}, "enemy Foe", true},
        {8, {{7, 1}, {8, 1}}, "ally Foe", true},
        {7, {{7, 1}}, "ally t7", true},
        {9, {{7, 1}}, "t71", false},  // a killer without a view
    };
    for (const Case& c : cases) {
        // One panel runs through all cases, so each must overwrite what the last one left. Camps 1
        // and 2 give the enemy text and equal camps the ally text; a self-kill puts "t7" in place
        // of the name. The last case must also hide Dead, which the earlier ones showed.
        links.viewCamps = c.camps;
        kill(7, c.killer);
        panel->show();
        auto* killer = panel->m_rootNode->getChildByPathAs<engine::ui::Text>("Root/Killer");
        EXPECT_EQ(killer->getString(), c.killerLine) << c.killer;
        EXPECT_EQ(panel->m_rootNode->getChildByPath("Root/Dead")->isVisible(), c.deadShown) << c.killer;
    }
}

TEST_F(RespawnPanelTest, PetPlansAndChoice) {
    SPetInfo a, b;
    a.ids = {11, 0, 0};
    b.ids = {22, 0, 0};
    me()->pets = {a, b};
    me()->pet = b;
    Int2Args other;
    // value1 is compared with the local seat: 1 belongs to Foe and is turned down, 0 is handled
    // and fills the plans.
    other.value1 = 1;
    EXPECT_FALSE(panel->onChangeMainPet(other));
    Int2Args mine;
    mine.value1 = 0;
    EXPECT_TRUE(panel->onChangeMainPet(mine));
    auto* plan = panel->m_rootNode->getChildByPath("Root/ShowPlan");
    EXPECT_TRUE(plan->getChildByName("Pet_1")->isVisible());
    EXPECT_TRUE(plan->getChildByName("Pet_2")->isVisible());
    EXPECT_FALSE(plan->getChildByName("Pet_3")->isVisible());
    // The Use mark follows the current pet. That is b, the second entry, so Pet_2 carries it and
    // Pet_1 does not; with two pets, the third slot stays hidden.
    EXPECT_FALSE(plan->getChildByPath("Pet_1/Use")->isVisible());
    EXPECT_TRUE(plan->getChildByPath("Pet_2/Use")->isVisible());

    // Node names count from 1 but the command counts from 0, so Pet_2 sends index 1. The next two
    // presses add nothing, one for its hidden slot and one because the touch has only begun.
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickSelectPet(plan->getChildByName("Pet_2"), T::Ended); });
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickSelectPet(plan->getChildByName("Pet_3"), T::Ended); });  // hidden
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickSelectPet(plan->getChildByName("Pet_1"), T::Began); });
    EXPECT_EQ(sent.ops, Ops{"ChangePet 1 true"});

    sent.ops.clear();
    // The ids sent fit type * 200000 + 10000: 1 gives 210000, 2 gives 410000 and 0 gives 10000.
    for (int type : {1, 2, 0}) panel->sendSelectIndex(type);
    EXPECT_EQ(sent.ops, (Ops{"AddHero 210000 true", "AddHero 410000 true", "AddHero 10000 true"}));
}

TEST_F(RespawnPanelTest, HeroAddedHidesForLocalSeatOnly) {
    panel->show();
    AddHeroEventArgs a;
    a.playerIndex = 1;
    tresk::testsupport::asSceneStep([&] { events_->AddHero.FireEvent(a, true); });
    EXPECT_TRUE(panel->isVisible());
    a.playerIndex = 0;
    tresk::testsupport::asSceneStep([&] { events_->AddHero.FireEvent(a, true); });
    EXPECT_FALSE(panel->isVisible());
    // The exact match also covers the first event: a hero added for seat 1 must not have stopped
    // the repick.
    EXPECT_EQ(links.calls, Ops{"stopRepick"});
}

TEST_F(RespawnPanelTest, AutoRunRevivesOnShow) {
    ReadIniConfig::AUTO_RUN = true;
    panel->show();
    EXPECT_EQ(sent.ops, Ops{"Revive true"});
}

// The player cards with a real hero in a world: level, head, flag and random skills.
class RespawnCardTest : public RespawnPanelTest {
protected:
    void SetUp() override {
        RespawnPanelTest::SetUp();
        battletest::registerContent();
        for (int i = 0; i < 3; ++i) {
            auto* skill = battletest::addRow<config::skill::HeroSkillConfig>(7100 + i);
            skill->Icon = "skill" + std::to_string(i) + ".png";
            // The plan ids are 910, 10910 and 20910. Row 900 below stores just the first plan and
            // the count of 3, so the spacing of 10000 has to be kept if rows are added.
            auto* plan = battletest::addRow<config::hero::EntityRandomSkillPlans>(910 + i * 10000);
            plan->Skill = skill;
        }
        auto* random = battletest::addRow<config::hero::EntityRandomSkill>(900);
        random->FirstPlan = zeph::xconf::TableConfigs::get<config::hero::EntityRandomSkillPlans>(910);
        random->PlanCount = 3;
        world.start();
        hero = dynamic_cast<Hero*>(world.hero(0, 500.f, 500.f, 2));
        ASSERT_NE(hero, nullptr);
        storeview::setFlagIconSetter(
            [this](engine::Node*, const std::string& flag) { flags.push_back(flag); });
    }
    void TearDown() override {
        // The setter captures this fixture, so it must be removed before the fixture is destroyed.
        storeview::setFlagIconSetter(nullptr);
        world.stop();
        RespawnPanelTest::TearDown();
    }
    std::string icon(engine::Node* card, const std::string& path) {
        auto* img = card->getChildByPathAs<engine::ui::ImageView>("Skill/" + path + "/Icon");
        // A missing image gives a text no icon has, so the comparison fails with a readable value
        // instead of a null access.
        return img != nullptr ? img->getTextureFile() : "<none>";
    }
    ControlsWorld world;
    Hero* hero = nullptr;
    std::vector<std::string> flags;
};

TEST_F(RespawnCardTest, CardShowsLevelHeadFlagAndSkillCells) {
    auto& cache = engine::SpriteFrameCache::getInstance();
    // The frames all come from the same one-pixel area, since the checks compare icon names and
    // not pictures. The cache is shared, hence the removal at the end.
    for (std::string f : {"skill0.png", "skill1.png", "skill2.png", "unknow_skill.png", "unknow_item.png"})
        cache.addSpriteFrame(engine::SpriteFrame::create("battle_view/Media/zero_1.png", engine::Rect(0, 0, 1, 1)), f);
    std::vector<int> offered{7100, 7101, 7102};
    std::vector<int> picks{2, 0};
    // Cell_0 takes the enhance skill 7101, so skill1. The picks are indexes into offered: 2 gives
    // 7102 for Cell_1 and 0 gives 7100 for Cell_2. The cells left over show the unknown icon.
    hero->getSkillRandom().InitWithInfo(900, 2, &offered, &picks, 0, 7101);
    PlayInfo* info = me();
    // The card finds its hero through this key, so it must equal the key of the hero in the world.
    info->common.key = hero->getKey();
    info->common.nationalFlag = 3;
    engine::Node* card = panel->m_rootNode->getChildByPath("Root/Info_Player");
    panel->setPlayerInfo(card, info);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->getChildByPathAs<engine::ui::Text>("Skill/Hero/Lv")->getString(), "2");
    EXPECT_NE(card->getChildByPath("Skill/Hero/Icon/Cell"), nullptr);  // the head cell
    EXPECT_EQ(flags.size(), 1u);
    EXPECT_EQ(icon(card, "Cell_0"), "skill1.png");
    EXPECT_EQ(icon(card, "Cell_1"), "skill2.png");
    EXPECT_EQ(icon(card, "Cell_2"), "skill0.png");
    EXPECT_EQ(icon(card, "Cell_3"), "unknow_skill.png");
    EXPECT_EQ(icon(card, "Cell_4"), "unknow_skill.png");
    // Without an enhance skill, and for a player whose entity is gone: the level stays, the
    // skill cells are left alone.
    hero->getSkillRandom().InitWithInfo(900, 0, &offered, nullptr, 0, 0);
    panel->setPlayerInfo(card, info);
    EXPECT_EQ(icon(card, "Cell_0"), "unknow_skill.png");
    EXPECT_EQ(icon(card, "Cell_1"), "unknow_skill.png");
    info->common.key = 999;
    // The hero now has an enhance skill again, which would put skill2 in Cell_0 if the card still
    // reached it. Key 999 matches no hero, so the unknown icon from the previous fill stays.
    hero->getSkillRandom().InitWithInfo(900, 1, &offered, &picks, 0, 7102);
    panel->setPlayerInfo(card, info);
    EXPECT_EQ(card->getChildByPathAs<engine::ui::Text>("Skill/Hero/Lv")->getString(), "2");
    EXPECT_EQ(icon(card, "Cell_0"), "unknow_skill.png");
    panel->setPlayerInfo(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    cache.removeSpriteFrames();
}

}  // namespace
}  // namespace controlstest
