// Random skill offers, the saved-level record and cloning of a hero.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "FunctionRows.h"
#include "SkillRows.h"
#include "WorldFixture.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/model/CSkillRandom.h"
#include "battle/model/Hero.h"
#include "battle/model/MoveSummonFunctions.h"
#include "config/hero/RandomSkillRecords.h"
#include "equip/equip.pb.h"
#include "room2/room2.pb.h"
#include "tests/config/ConfigTestUtil.h"

using namespace battletest;
namespace ch = config::hero;

namespace {

// A bare number with no scaling: literal(7) is a weight of 7. Inside a CommonValueType3 the same
// text is read in hundredths, as fn::num does, so changePlan needs 900 to mean 9.
std::unique_ptr<config::skill::ParseValue> literal(int v) {
    auto p = std::make_unique<config::skill::ParseValue>();
    p->Kind = 1;
    p->Value = std::to_string(v);
    return p;
}

// Random-skill row 900 with plans 910, 10910, ... of the given weights; plan i offers skill
// sid(50 + i) and carries tag 5 on even plans.
void randomRows(std::initializer_list<int> weights) {
    int i = 0;
    for (int w : weights) {
        rows::skill(fn::sid(50 + i))->Icon = "icon" + std::to_string(i);
        auto* p = addRow<ch::EntityRandomSkillPlans>(910 + i * 10000);
        p->Skill = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(fn::sid(50 + i));
        p->Weight = literal(w);
        if (i % 2 == 0) p->Tags = {5};
        ++i;
    }
    // The row names its first plan and a count, not a list, so the plan ids above must keep their
    // step of 10000 for the other plans to be found.
    auto* r = addRow<ch::EntityRandomSkill>(900);
    r->FirstPlan = zeph::xconf::TableConfigs::get<ch::EntityRandomSkillPlans>(910);
    r->PlanCount = i;
}

// A change plan picks its targets by skill id or by tag; the tests pass 0 for the one they don't
// use. Symbol 1 subtracts, 2 multiplies and 3 divides.
ch::EntityRandomSkillChangePlans* changePlan(int id, int skillId, int tag, int symbol, int valueType,
                                             int value) {
    auto* c = addRow<ch::EntityRandomSkillChangePlans>(id);
    c->SkillId = skillId;
    c->Tag = tag;
    c->Operation = std::make_unique<config::skill::Operation2>();
    c->Operation->Symbol = symbol;
    c->Operation->Value = std::make_unique<config::skill::CommonValueType3>();
    c->Operation->Value->Type = valueType;
    c->Operation->Value->Value = literal(value);
    return c;
}

class HeroDataTest : public WorldTest {
protected:
    // The hooks sit behind a static accessor and outlast the test, so they are put back to empty
    // ones before the world goes. Otherwise the next test would start with this one's hooks.
    void TearDown() override {
        Hero::hooks() = HeroHooks{};
        WorldTest::TearDown();
    }
    // Needs bm, so a test calls makeWorld first. Heroes all start at the same point and are told
    // apart by camp and key.
    Hero* hero(int camp = 1) { return static_cast<Hero*>(addHero(bm, camp, {500.0f, 500.0f})); }
    BattleManager* bm = nullptr;
};

TEST_F(HeroDataTest, OffersFollowTheWeights) {
    // With a single non-zero weight the draw has one possible result, so this test needs no seed.
    // Plan 3 offers sid(53), and the other two places of the offer stay empty because no weight is
    // left to draw from.
    randomRows({0, 0, 0, 7});
    bm = makeWorld();
    CSkillRandom r(-1);
    r.Init(zeph::xconf::TableConfigs::get<ch::EntityRandomSkill>(900));
    ASSERT_EQ(r.GetSkillPlans().size(), 4u);
    // No offer yet: nothing to confirm.
    EXPECT_EQ(r.ConformSkill(1), -1);
    EXPECT_TRUE(r.GetSelectedSkills().empty());
    r.GetRandomSkill();
    ASSERT_EQ(r.GetCanSelectSkills().size(), 3u);
    EXPECT_EQ(r.GetCanSelectSkills()[0].skillId(), fn::sid(53));
    EXPECT_EQ(r.GetCanSelectSkills()[1].skill, nullptr);
    EXPECT_EQ(r.GetCanSelectSkills()[2].skill, nullptr);
    // An empty entry is confirmed and names no skill.
    EXPECT_EQ(r.ConformSkill(2), -1);
    // Choices count from 1, but a pick is stored as a zero-based position in the list of offers,
    // so choice 2 becomes 1. The pick counts even though the entry held no skill.
    EXPECT_EQ(r.GetSelectedSkills(), std::vector<int>{1});
    EXPECT_EQ(r.GetSelectedCount(), 1);
    // Outside the pending offer (none pending now, or a choice past the three).
    EXPECT_EQ(r.ConformSkill(1), -1);
    // A new offer is appended, so its entries take positions 3 to 5 and those of the first offer
    // stay at 0 to 2.
    r.GetRandomSkill();
    EXPECT_EQ(r.ConformSkill(4), -1);
    EXPECT_EQ(r.GetSelectedSkills(), std::vector<int>{1});
    // Choice 0 is not refused here (the frame operation passes 1..3 only): it names the last
    // entry of the offer before.
    EXPECT_EQ(r.ConformSkill(0), -1);
    // The offer starts at position 3, and choice 0 lands one before it: 3 + 0 - 1 = 2. That entry
    // of the first offer was empty, hence the -1 above.
    EXPECT_EQ(r.GetSelectedSkills(), (std::vector<int>{1, 2}));
}

TEST_F(HeroDataTest, AFixedSeedGivesTheSameOffers) {
    randomRows({10, 20, 30, 40, 50});
    std::vector<int> first;
    for (int run = 0; run < 2; ++run) {
        // Both runs start from the same seed. Without this the second run would carry on from
        // where the first left the shared generator.
        RandNum::Instance().Initialize(4242, false);
        CSkillRandom r(-1);
        r.Init(zeph::xconf::TableConfigs::get<ch::EntityRandomSkill>(900));
        // Two offers are drawn so that the comparison covers six ids, including draws made after
        // the generator has moved on.
        r.GetRandomSkill();
        r.GetRandomSkill();
        std::vector<int> ids;
        for (const auto& p : r.GetCanSelectSkills()) ids.push_back(p.skillId());
        // Three distinct plans per offer.
        EXPECT_NE(ids[0], ids[1]);
        EXPECT_NE(ids[1], ids[2]);
        EXPECT_NE(ids[0], ids[2]);
        // The first run is compared with itself; the second run is the one that tests anything.
        if (run == 0) first = ids;
        EXPECT_EQ(ids, first);
    }
}

TEST_F(HeroDataTest, ChangePlansMoveWeights) {
    randomRows({7, 7, 7});
    changePlan(1, 0, 5, 2, 1001, 150);         // x 1.5 on tag 5
    changePlan(2, fn::sid(51), 0, 1, 0, 900);  // - 9 on one skill: held at 0
    CSkillRandom r(-1);
    r.Init(zeph::xconf::TableConfigs::get<ch::EntityRandomSkill>(900));
    r.RunOperation(zeph::xconf::TableConfigs::get<ch::EntityRandomSkillChangePlans>(1));
    // Tag 5 is on plans 0 and 2. 7 x 1.5 is 10.5, and the fraction is dropped to give 10; plan 1
    // has no tag and keeps its 7.
    EXPECT_EQ(r.GetSkillPlans()[0].weight, 10);
    EXPECT_EQ(r.GetSkillPlans()[1].weight, 7);
    EXPECT_EQ(r.GetSkillPlans()[2].weight, 10);
    r.RunOperation(zeph::xconf::TableConfigs::get<ch::EntityRandomSkillChangePlans>(2));
    // 7 - 9 would be -2, and a weight does not go below 0.
    EXPECT_EQ(r.GetSkillPlans()[1].weight, 0);
    // Division by 0 saturates rather than wrapping.
    changePlan(3, fn::sid(50), 0, 3, 0, 0);
    r.RunOperation(zeph::xconf::TableConfigs::get<ch::EntityRandomSkillChangePlans>(3));
    EXPECT_EQ(r.GetSkillPlans()[0].weight, std::numeric_limits<int>::max());
}

TEST_F(HeroDataTest, ScoreLevelUpsQueueOffersWhileOnePends) {
    randomRows({5, 5, 5, 5});
    bm = makeWorld();
    Hero* h = hero();
    h->getSkillRandom().Init(zeph::xconf::TableConfigs::get<ch::EntityRandomSkill>(900));
    h->getSkillRandom().SetAttachEntity(h);
    // The level is set by hand and the event fired by hand, so each step of the queue can be
    // checked without running frames.
    h->setScoreLevel(1);
    h->getSkillRandom().FireScoreLevelUpEvent();
    EXPECT_EQ(h->getSkillRandom().GetCanSelectSkills().size(), 3u);
    h->setScoreLevel(2);
    h->getSkillRandom().FireScoreLevelUpEvent();
    // The first offer is still unanswered, so the second level-up adds no entries and is counted
    // as unfinished instead.
    EXPECT_EQ(h->getSkillRandom().GetCanSelectSkills().size(), 3u);
    EXPECT_EQ(h->getSkillRandom().GetUnfinishedCount(), 1);
    EXPECT_NE(h->getSkillRandom().ConformSkill(1), -1);
    // The pick above closed the first offer. The queued one can now be drawn, which takes the list
    // from 3 entries to 6 and the count back to 0.
    h->getSkillRandom().FireUnfinishedEvent();
    EXPECT_EQ(h->getSkillRandom().GetCanSelectSkills().size(), 6u);
    EXPECT_EQ(h->getSkillRandom().GetUnfinishedCount(), 0);
}

TEST_F(HeroDataTest, SavedOffersWithPicksPastTheListLoadSafely) {
    randomRows({5, 5, 5});
    CSkillRandom r(-1);
    const std::vector<int> offered{fn::sid(50), 12345, fn::sid(52)};  // 12345 has no row
    // These are zero-based positions in the offer list, as GetSelectedSkills returns them.
    const std::vector<int> picks{1, 7, -2, 0};
    r.InitWithInfo(900, 2, &offered, &picks, 1, 0);
    // The id without a row is dropped rather than kept as an empty entry, so two offers remain.
    ASSERT_EQ(r.GetCanSelectSkills().size(), 2u);
    // With two entries left, positions 7 and -2 point outside the list and are skipped; 1 and 0
    // stay in their saved order.
    EXPECT_EQ(r.GetSelectedSkills(), (std::vector<int>{1, 0}));
    EXPECT_EQ(r.GetSelectedCount(), 2);
    EXPECT_EQ(r.GetUnfinishedCount(), 1);
}

TEST_F(HeroDataTest, SplitKeepsEmptyPieces) {
    struct Case {
        const char* text;
        std::vector<int> want;
    } cases[] = {{"12&34&", {12, 34, 0}}, {"", {0}}, {"7", {7}}, {" 5x&&9", {5, 0, 9}}};
    for (const Case& c : cases) {
        std::vector<int> out;
        korvo_util::split(c.text, "&", &out);
        EXPECT_EQ(out, c.want) << c.text;
    }
}

// A saved level that loads without any correction: blood is 400 of 900 and energy 80 of 100, so
// clamping has nothing to change and the export can be compared with it field by field.
pto::room2::LevelSaveData sample() {
    pto::room2::LevelSaveData d;
    d.set_entityindex(kHeroEntity);
    d.set_camp(1);
    d.set_exp(17);
    d.set_score(250);
    d.set_scorelevel(0);
    // All twenty slots are filled with i * 3, so slot 19 holds 57 and a shifted slot would show.
    for (int i = 0; i < 20; ++i) d.add_customvaluelist(i * 3);
    d.set_mushroomscope(80);
    d.set_bodyscale(120);
    d.set_damage(33);
    d.set_damagescope(210);
    d.set_maxblood(900);
    d.set_blood(400);
    d.set_speed(350);
    d.set_energy(80);
    d.set_maxenergy(100);
    d.set_maxexp(40);
    d.set_extracoin(5);
    d.set_hpsuckingrate(2);
    auto* l = d.add_lootlist();
    // This item is the hero's PvE coin: its count of 12 is what getPVECoinNum returns after the
    // import.
    l->set_itemid(330110);
    l->set_itemnum(12);
    return d;
}

TEST_F(HeroDataTest, ExportImportAndCloneRoundTrip) {
    bm = makeWorld();
    Hero* a = hero();
    // The maximum comes first so that 100 fits under it. Starting from full energy also makes the
    // 80 below proof that the saved value was read.
    a->setMaxEnergy(100);
    a->setEnergy(100);
    const pto::room2::LevelSaveData in = sample();
    a->ImportWithLevelData(&in);
    EXPECT_EQ(a->getBlood(), 400);
    EXPECT_EQ(a->getEnergy(), 80);
    EXPECT_EQ(a->getPVECoinNum(), 12);
    EXPECT_EQ(a->getCustomInt(19), 57);
    pto::room2::LevelSaveData out;
    a->ExportAsLevelData(&out);
    // Everything imported comes back out; the export fills the rest from the hero.
    pto::room2::LevelSaveData want = in;
    want.set_level(1);
    // The comparison covers which fields are present as well as their values, so a field the
    // export writes as 0 has to be set to 0 here too. Leaving it unset would give different bytes.
    want.set_dropexp(0);
    want.set_drop1(0);
    want.set_critrate(0);
    want.set_critdamage(100);
    want.set_armorpenetration(0);
    want.set_damageresistance(0);
    want.set_defense(0);
    // These setters share one signature, so a loop over member pointers can write the zeros. A new
    // field that the export writes needs an entry here or a line above.
    for (auto setter :
         {&pto::room2::LevelSaveData::set_hprecoveryaddition,
          &pto::room2::LevelSaveData::set_hprecoverywhenlevelup,
          &pto::room2::LevelSaveData::set_equipmentattriaddition, &pto::room2::LevelSaveData::set_startlevel,
          &pto::room2::LevelSaveData::set_hprecoverywhenkilling,
          &pto::room2::LevelSaveData::set_pprecoverywhenkilling})
        (want.*setter)(0);
    want.mutable_skillconfig()->set_configid(0);
    EXPECT_EQ(out.SerializeAsString(), want.SerializeAsString()) << out.DebugString();

    // A second hero imports the export and exports it again unchanged; a clone exports the same.
    Hero* b = hero(2);
    b->setMaxEnergy(100);
    b->ImportWithLevelData(&out);
    pto::room2::LevelSaveData again;
    b->ExportAsLevelData(&again);
    // The second hero stands in camp 2, which is the one difference expected; putting it back lets
    // the whole messages be compared.
    again.set_camp(1);
    EXPECT_EQ(again.SerializeAsString(), out.SerializeAsString());
    // This copy lives on the stack and was not made through addHero, so it is shut down by hand,
    // after its export has been read.
    Hero c;
    a->clone(&c);
    pto::room2::LevelSaveData cloned;
    c.ExportAsLevelData(&cloned);
    c.deInit();
    EXPECT_EQ(cloned.SerializeAsString(), out.SerializeAsString());
}

TEST_F(HeroDataTest, ExportLeavesTheLiveHeroAlone) {
    rows::buff(10000);
    bm = makeWorld();
    Hero* a = hero();
    // Attribute type 14 is damage: the 5 given here is what getDamage returns on the next check.
    const std::vector<SSettingAttribute> set{{14, 5}};
    a->addAdditionalAttributes(10000, -1, &set);
    ASSERT_EQ(a->getDamage(), 5);
    pto::room2::LevelSaveData out;
    a->ExportAsLevelData(&out);
    EXPECT_EQ(out.damage(), 0);  // without its buffs
    // The export leaves the buff out of the message but not off the hero: damage is 5 again,
    // clamping is on and the attribute set is still attached.
    EXPECT_EQ(a->getDamage(), 5);
    EXPECT_TRUE(a->getClampValues());
    EXPECT_EQ(a->getAttriArray().size(), 1u);
}

TEST_F(HeroDataTest, TheReviveFlagTravelsOnlyWithCustomRules) {
    bm = makeWorld();
    Hero* a = hero();
    pto::room2::LevelSaveData in;
    in.set_revive(true);
    a->ImportWithLevelData(&in);
    pto::room2::LevelSaveData out;
    a->ExportAsLevelData(&out);
    EXPECT_FALSE(out.has_revive());  // no rule manager: neither read nor written

    // The flag lives in the rule manager, not in the hero, so without a manager the import above
    // had nowhere to put it.
    LogicPlayMgr rules;
    bm->setLogicPlayMgr(&rules);
    a->ImportWithLevelData(&in);
    EXPECT_TRUE(rules.reviveFlag);
    // The same message is exported into again, so a flag left over from an earlier export would
    // show up in the checks that follow.
    a->ExportAsLevelData(&out);
    EXPECT_TRUE(out.has_revive() && out.revive());
    in.set_revive(false);
    a->ImportWithLevelData(&in);
    EXPECT_FALSE(rules.reviveFlag);
    a->ExportAsLevelData(&out);
    EXPECT_TRUE(out.has_revive());  // written when clear too
    EXPECT_FALSE(out.revive());
    // The manager is a local and the world outlives this function, so the pointer has to be
    // cleared. The checks above are EXPECTs, so a failed one still reaches this line; an ASSERT
    // would return early and leave the pointer dangling.
    bm->setLogicPlayMgr(nullptr);
}

TEST_F(HeroDataTest, HostileSavedDataLoadsSafely) {
    bm = makeWorld();
    Hero* h = hero();
    pto::room2::LevelSaveData d = sample();
    d.clear_customvaluelist();
    d.add_customvaluelist(9);  // one of twenty
    d.set_blood(-50);
    d.set_maxblood(-10);
    d.set_speed(-300);
    // The lowest int has no positive counterpart, so code that merely flips the sign would
    // overflow on it.
    d.set_damage(std::numeric_limits<int>::min());
    d.set_energy(-1);
    d.set_mushroomscope(-5);
    h->setCustomIntValue(4, 7);
    h->ImportWithLevelData(&d);
    EXPECT_EQ(h->getCustomInt(0), 9);
    EXPECT_EQ(h->getCustomInt(7), 0);
    // Blood has a floor of 1 rather than 0, and so does its maximum: -10 becomes 1, and the blood
    // of -50 ends at that same 1.
    EXPECT_EQ(h->getMaxBlood(), 1);
    EXPECT_EQ(h->getBlood(), 1);
    EXPECT_EQ(h->getSpeed(), 0);
    EXPECT_EQ(h->getDamage(), 0);
    EXPECT_EQ(h->getEnergy(), 0);
    EXPECT_EQ(h->getMushroomScope(), 0);
    // Clamping off (the PvE load) keeps a 0 blood but not a negative one.
    Hero* g = hero(2);
    pto::room2::LevelSaveData z = sample();
    z.set_blood(0);
    Entity::DataForInit init;
    // Init keeps a pointer to the record, so the change to z further down is seen by the second
    // import without setting this again.
    init.levelSaveData = &z;
    HeroPlayerRecord record;
    g->ImportPVEData(&record, init);
    EXPECT_EQ(g->getBlood(), 0);
    EXPECT_EQ(g->getEnergy(), 80);
    z.set_blood(-4);
    g->ImportPVEData(&record, init);
    EXPECT_EQ(g->getBlood(), 1);
}

TEST_F(HeroDataTest, SummonsAreSavedAndRestoredWithinTheNestingCap) {
    // The row's follow setting makes the summoned hero a follower, and followers are what the
    // export walks to fill summonlist.
    auto* row = fn::summon(4, kCopyEntity, -1);
    row->Follow = std::make_unique<config::skill::FunctionSummon::FollowConfig>();
    row->Follow->Enabled = true;
    bm = makeWorld();
    Hero* a = hero();
    a->Summon(fn::fid(4, fn::kSummon), nullptr, nullptr);
    ASSERT_EQ(a->getFollowers().size(), 1u);
    auto* pet = static_cast<Hero*>(bm->findEntityByKey(a->getFollowers()[0].key));
    ASSERT_NE(pet, nullptr);
    // A value given after the summon, so finding 33 again shows that the pet's own data was saved
    // and not just its summon id.
    pet->setExp(33);
    pto::room2::LevelSaveData out;
    a->ExportAsLevelData(&out);
    ASSERT_EQ(out.summonlist_size(), 1);
    EXPECT_EQ(out.summonlist(0).summonid(), fn::fid(4, fn::kSummon));
    EXPECT_EQ(out.summonlist(0).exp(), 33);
    // Restored: the new hero gets its pet back with the pet's saved values.
    Hero* b = hero(2);
    b->ImportWithLevelData(&out);
    ASSERT_EQ(b->getFollowers().size(), 1u);
    const Entity* back = bm->findEntityByKey(b->getFollowers()[0].key);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getExp(), 33);
    // The restored pet belongs to the hero that loaded it, not to the one it was saved from.
    EXPECT_EQ(back->getSummoner(), b->getKey());

    // A hostile record nests summons 20 deep: only the cap's worth come back.
    pto::room2::LevelSaveData deep;
    pto::room2::LevelSaveData* at = &deep;
    for (int i = 0; i < 20; ++i) {
        // Each entry is itself a LevelSaveData with its own summon list. Moving the pointer to the
        // new entry makes a chain 20 deep rather than 20 entries side by side.
        at = at->add_summonlist();
        at->set_summonid(fn::fid(4, fn::kSummon));
    }
    // And summon ids that name no summon node are skipped.
    deep.add_summonlist()->set_summonid(fn::fid(1, fn::kDamage));
    deep.add_summonlist()->set_summonid(-7);
    // Counted before the hero is added, so the growth is the hero itself plus one pet for each
    // level of nesting allowed. The two entries with unusable ids add nothing.
    const std::size_t before = bm->getEntityMap().size();
    Hero* c = hero();
    c->ImportWithLevelData(&deep);
    EXPECT_EQ(bm->getEntityMap().size() - before, 1u + CSummonFunction::kMaxSummonDepth);
}

TEST_F(HeroDataTest, ASavedLevelBringsBackAtMostItsCountOfStatesAndSummons) {
    auto* row = fn::summon(4, kCopyEntity, -1);
    row->Follow = std::make_unique<config::skill::FunctionSummon::FollowConfig>();
    row->Follow->Enabled = true;
    constexpr int kFirstState = 20000000;
    // Nothing, exactly the limit, and 40 past it. The middle case shows that the limit itself
    // loads in full and without a log line.
    const struct {
        int states, summons;
    } cases[] = {{0, 0},
                 {Hero::kMaxSavedStates, Hero::kMaxSavedSummons},
                 {Hero::kMaxSavedStates + 40, Hero::kMaxSavedSummons + 40}};
    // Each state needs its own row and id; the largest case uses every one of them.
    for (int i = 0; i < Hero::kMaxSavedStates + 40; ++i) rows::buff(kFirstState + 10 * i);
    bm = makeWorld();
    for (const auto& c : cases) {
        configtest::LogCapture log;
        pto::room2::LevelSaveData d;
        for (int i = 0; i < c.states; ++i) d.add_itembufflist(kFirstState + 10 * i);
        for (int i = 0; i < c.summons; ++i) d.add_summonlist()->set_summonid(fn::fid(4, fn::kSummon));
        Hero* h = hero();
        // Taken after the hero exists, so the growth below is the summons alone.
        const std::size_t before = bm->getEntityMap().size();
        h->ImportWithLevelData(&d);
        const int states = std::min(c.states, Hero::kMaxSavedStates);
        const int summons = std::min(c.summons, Hero::kMaxSavedSummons);
        EXPECT_EQ(h->dynamicStates().size(), static_cast<std::size_t>(states)) << c.states;
        EXPECT_EQ(h->getFollowers().size(), static_cast<std::size_t>(summons)) << c.summons;
        EXPECT_EQ(bm->getEntityMap().size() - before, static_cast<std::size_t>(summons)) << c.summons;
        // One flag serves both lists because each case puts both on the same side of their limits.
        // A case with just one list over its limit would need a flag for each.
        const bool past = c.states > Hero::kMaxSavedStates;
        // The log text spells out 256 and 32, so changing kMaxSavedStates or kMaxSavedSummons
        // means changing these two strings as well.
        EXPECT_EQ(log.contains("carries " + std::to_string(c.states) + " states; the first 256 kept"), past);
        EXPECT_EQ(log.contains("carries " + std::to_string(c.summons) + " summons; the first 32 kept"), past);
    }
}

TEST_F(HeroDataTest, BroughtEquipmentRaisesItsItem) {
    // The brought attributes hang on this buff id as their set, so its row has to exist before the
    // import.
    rows::buff(Hero::kBringAttributeSet);
    bm = makeWorld();
    Hero* h = hero();
    pto::equip::SPVEBringInfo b;
    auto* bonus = b.add_bringinfos();
    bonus->set_id(1000);
    auto* p = bonus->mutable_proinfos()->add_proinfos();
    p->set_protype(28);
    p->set_provalue(50);
    auto* item = b.add_bringinfos();
    item->set_id(20460);
    auto* q = item->mutable_proinfos()->add_proinfos();
    q->set_protype(3);
    q->set_provalue(100);
    h->ImportWithBringData(&b);
    const auto& sets = h->getAttriArray();
    ASSERT_EQ(sets.count(Entity::BuffIDToIndex(Hero::kBringAttributeSet)), 1u);
    const auto& set = sets.at(Entity::BuffIDToIndex(Hero::kBringAttributeSet));
    ASSERT_EQ(set.size(), 2u);
    EXPECT_EQ(set[0].type, 28);
    EXPECT_EQ(set[0].value, 50);
    EXPECT_EQ(set[1].type, 3);
    // The type 28 entry of 50 lifts the item's 100 to 150, and also stays in the set under its own
    // type.
    EXPECT_EQ(set[1].value, 150);
    EXPECT_EQ(h->getSpeed(), 150);
    // Type 28 shows up as PvE attribute 7.
    EXPECT_EQ(h->getPveAttribute(7), 50);
    // A second import replaces the set instead of adding to it.
    h->ImportWithBringData(&b);
    // Adding a second set to the first would give 300.
    EXPECT_EQ(h->getSpeed(), 150);
}

}  // namespace
