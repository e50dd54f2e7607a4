/*
 * Loads the real resource tables once per test and walks them the way a battle would, from scenes,
 * heroes, AI pools, cards and levels down to the rows they name. Direct links are pointers that
 * must not be null, while ids held as numbers or inside texts are looked up here by the same digit
 * rules that choose a table. The helpers at the top hold those rules and report failures under a
 * trace of the row's id, so a test mostly loops over a table and passes its rows on. Some counts
 * are exact, so adding rows to the content can require changing a test.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "config/ai/AIRecords.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/fight/PveRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/hero/RandomSkillRecords.h"
#include "config/map/MapRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/base/Language.h"
#include "tests/config/ConfigTestUtil.h"

// The small battle content set of res/ConfigData/: every link and every id that a battle
// reader forms from the rows (function suffixes, condition and selector positions, buff
// kind digits, level rows, layout scheme digits) must reach a row.

namespace {

using namespace config;
using zeph::xconf::IdConf;
using zeph::xconf::TableConfigs;

// Gives each test a freshly loaded registry. The scratch member is constructed before SetUp
// changes the root and the language, and destroyed after the test body, so the change does not
// leak into other tests.
class BattleContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        engine::setCurrentLanguage(0);
        // Captures what the loader logs, to be printed only if the load fails. A fatal failure in
        // SetUp also keeps the test body from running on tables that did not load.
        configtest::LogCapture log;
        ASSERT_TRUE(InitConfigData::init()) << log.all();
    }
    configtest::ScratchRoot scratch_;  // restores the root, the language and the registry
};

// Collects a whole table as typed pointers. The cast is unchecked and relies on the registry
// keeping only T rows under T's type key. The pointers refer to the registry's own rows, and a
// table with no rows gives an empty vector, so a loop over it checks nothing unless the test also
// asserts a size.
template <class T>
std::vector<const T*> rows() {
    std::vector<const T*> out;
    for (const auto& [id, row] : TableConfigs::getTableConf_internal(T::runtime_typeid()))
        out.push_back(static_cast<const T*>(row));
    return out;
}

// Splits a text such as "10020&20020" into {10020, 20020}. Empty parts are skipped, so an empty
// text gives no ids; a part that does not start with a number makes std::stoi throw, which fails
// the test.
std::vector<int> splitIds(const std::string& text) {
    std::vector<int> ids;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '&'))
        if (!part.empty()) ids.push_back(std::stoi(part));
    return ids;
}

// The type key of a function id's table, by its suffix; -1 for no function type.
long functionTable(int id) {
    // The order matters: the position in this array, counted from 1, is the type number computed
    // below. Inserting an entry in the middle would shift every later suffix to the wrong table.
    static const long byType[] = {
        skill::FunctionInstrction::runtime_typeid(),
        skill::FunctionAnimation::runtime_typeid(),
        skill::FunctionBuff::runtime_typeid(),
        skill::FunctionDirection::runtime_typeid(),
        skill::FunctionRepeat::runtime_typeid(),
        skill::FunctionSetting::runtime_typeid(),
        skill::FunctionDelaySkill::runtime_typeid(),
        skill::FunctionDamage::runtime_typeid(),
        skill::FunctionForceMove::runtime_typeid(),
        skill::FunctionBindSkill::runtime_typeid(),
        skill::FunctionRandomSkill::runtime_typeid(),
        skill::FunctionSimulator::runtime_typeid(),
        skill::FunctionSummon::runtime_typeid(),
        skill::FunctionHurtTransform::runtime_typeid(),
        skill::FunctionXYTransform::runtime_typeid(),
        skill::FunctionZInitSpeedForHeight::runtime_typeid(),
        skill::FunctionChangeColor::runtime_typeid(),
        skill::FunctionEvent::runtime_typeid(),
        skill::FunctionReleaseButtonOperation::runtime_typeid(),
        skill::FunctionChangeColor2::runtime_typeid(),
        skill::FunctionChain::runtime_typeid(),
        skill::FunctionAttachModel::runtime_typeid(),
        skill::FunctionSkillEvent::runtime_typeid(),
    };
    const int suffix = id % 1000;
    int type = 0;
    // Three suffix ranges map onto consecutive types: 30 to 39 give 1 to 10, 70 to 79 give 11 to
    // 20, and 270 to 272 give 21 to 23. For example 10032 has suffix 32 and type 3, FunctionBuff,
    // and 10271 has suffix 271 and type 22, FunctionAttachModel.
    if (suffix >= 30 && suffix <= 39) type = suffix - 29;
    if (suffix >= 70 && suffix <= 79) type = suffix - 59;
    if (suffix >= 270 && suffix <= 272) type = suffix - 249;
    return type == 0 ? -1 : byType[type - 1];
}

// A condition id does not tell its table, so the condition tables are tried in turn and the first
// row found is returned, or null if none has the id.
const IdConf* conditionRow(int id) {
    for (long key :
         {skill::ConditionBuff::runtime_typeid(), skill::ConditionCamp::runtime_typeid(),
          skill::ConditionEntityType::runtime_typeid(), skill::ConditionValueCompare::runtime_typeid(),
          skill::ConditionSkillEntityType::runtime_typeid(), skill::ConditionTargetsCount::runtime_typeid(),
          skill::ConditionPack::runtime_typeid()}) {
        if (const IdConf* c = TableConfigs::getConfById(key, id)) return c;
    }
    return nullptr;
}

// These ids select targets without a row in any selector table, so callers must ask this before
// treating a missing row as a failure.
bool isBuiltInSelector(int id) { return id == 0 || id == 10050 || id == 20050 || id == 30050 || id == 40050; }

const IdConf* selectorRow(int id) {
    for (long key : {skill::SelectNearest::runtime_typeid(), skill::SelectSector::runtime_typeid(),
                     skill::SelectCircle::runtime_typeid(), skill::SelectRect::runtime_typeid()}) {
        if (const IdConf* s = TableConfigs::getConfById(key, id)) return s;
    }
    return nullptr;
}

// The last digit of a buff id picks its table: 10050 is looked up in BuffConfig, 10051 in
// InsideBuffConfig and 10052 in HighFrequencyBuffConfig. Any other digit counts as unresolved.
const IdConf* buffRow(int id) {
    switch (id % 10) {
        case 0:
            return TableConfigs::get<skill::BuffConfig>(id);
        case 1:
            return TableConfigs::get<skill::InsideBuffConfig>(id);
        case 2:
            return TableConfigs::get<skill::HighFrequencyBuffConfig>(id);
        default:
            return nullptr;
    }
}

// What the battle creates for an entity row must have its own row (level 1).
void expectEntityResolves(const hero::EntityConfig* e) {
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with its next
    // row. Callers can therefore pass a null pointer and get a failure instead of a crash.
    ASSERT_NE(e, nullptr);
    SCOPED_TRACE(e->Id);
    // EntityType decides which table ConfigId belongs to. The values are single bits but are
    // matched whole, so a combination such as 3 falls to the default and fails.
    switch (e->EntityType) {
        case 1:
        case 128:
            EXPECT_NE(TableConfigs::get<hero::HeroConfig>(e->ConfigId), nullptr);
            break;
        case 2:
        case 4:
        case 8:
        case 16:
            EXPECT_NE(TableConfigs::get<hero::ItemConfig>(e->ConfigId), nullptr);
            break;
        case 32:
            EXPECT_NE(TableConfigs::get<hero::RebornPointConfig>(e->ConfigId), nullptr);
            break;
        case 64:
            EXPECT_NE(TableConfigs::get<hero::MushroomProducerConfig>(e->ConfigId), nullptr);
            break;
        default:
            ADD_FAILURE() << "entity type " << e->EntityType << " creates nothing";
    }
}

void expectSkillResolves(const skill::HeroSkillConfig* s) {
    ASSERT_NE(s, nullptr);
    SCOPED_TRACE(s->Id);
    // Skill ids end in 0020, as in 10020 and 20020. The card test depends on this ending to tell
    // skills from resources.
    EXPECT_EQ(s->Id % 10000, 20);
    EXPECT_NE(s->EnergyCost, nullptr);
    for (int c : s->CreatorConditions) EXPECT_NE(conditionRow(c), nullptr) << c;
    for (int c : s->TargetConditions) EXPECT_NE(conditionRow(c), nullptr) << c;
    if (!isBuiltInSelector(s->TargetSelect)) {
        EXPECT_NE(selectorRow(s->TargetSelect), nullptr) << s->TargetSelect;
    }
    EXPECT_FALSE(s->Functions.empty());
    for (int f : s->Functions) {
        const long table = functionTable(f);
        // A suffix outside the known ranges stops here, before -1 could be used as a table key.
        ASSERT_NE(table, -1) << f;
        const IdConf* row = TableConfigs::getConfById(table, f);
        ASSERT_NE(row, nullptr) << f;
        // Comparing the table key first is what makes the cast to the concrete function type
        // valid. These two types carry a StateId, a plain number that loading does not turn into a
        // link, so it is resolved here.
        if (table == skill::FunctionBuff::runtime_typeid()) {
            EXPECT_NE(buffRow(static_cast<const skill::FunctionBuff*>(row)->StateId), nullptr) << f;
        }
        if (table == skill::FunctionForceMove::runtime_typeid()) {
            EXPECT_NE(buffRow(static_cast<const skill::FunctionForceMove*>(row)->StateId), nullptr) << f;
        }
    }
}

// Checks rows that are addressed by constants or fixed ids and not through another row, so no link
// check in the other tests would notice that they are gone.
TEST_F(BattleContent, FixedRowsThatTheBattleAndScreensName) {
    EXPECT_NE(TableConfigs::get<hero::EntityConfig>(hero::kFlowControllerEntityId), nullptr);
    EXPECT_NE(TableConfigs::get<hero::EntityConfig>(hero::kPhysicsEntityId), nullptr);
    for (int id :
         {map::kPveFallbackSceneId, map::kFallbackSceneId, map::kExerciseSceneId, map::kCityHubSceneId})
        EXPECT_NE(TableConfigs::get<map::SceneInitConfig>(id), nullptr) << id;
    EXPECT_NE(TableConfigs::get<fight::FightLevelConfig>(fight::kFallbackFightLevelId), nullptr);
    // Five entries is a lower bound; further ones pass if they are present and linked to a pool.
    ASSERT_GE(ai::AIModule::iAIScore.size(), 5u);
    for (const auto& score : ai::AIModule::iAIScore) {
        ASSERT_NE(score, nullptr);
        EXPECT_NE(score->Random, nullptr);
    }
    EXPECT_NE(TableConfigs::get<ai::AIConfig>(10250), nullptr);
    // The city hub's unit grid holds 200 x 200 units.
    const auto* city = TableConfigs::get<map::SceneInitConfig>(map::kCityHubSceneId);
    // The largest block size times the largest block count gives the widest possible map: blocks
    // of 20 units allow at most 10 of them on each axis.
    EXPECT_LE(city->BlockSizeMax * city->BlocksAcrossMax, 200);
    EXPECT_LE(city->BlockSizeMax * city->BlocksDownMax, 200);
}

TEST_F(BattleContent, ScenesReachTheirLayoutsEntitiesMushroomsAndPlans) {
    const auto scenes = rows<map::SceneInitConfig>();
    ASSERT_FALSE(scenes.empty());
    int pooled = 0;
    for (const auto* scene : scenes) {
        SCOPED_TRACE(scene->Id);
        // The condition is added as 0 or 1, counting scenes in pools 1 to 3 that have a positive
        // weight. A scene in a pool with weight 0 does not count, and the check after the loop
        // needs at least one that does.
        pooled += scene->MapPool >= 1 && scene->MapPool <= 3 && scene->Weight > 0;
        EXPECT_LE(scene->BlockSizeMax * scene->BlocksAcrossMax, 200);
        EXPECT_LE(scene->BlockSizeMax * scene->BlocksDownMax, 200);
        EXPECT_LE(scene->BlocksAcrossMax, 40);
        EXPECT_FALSE(scene->Layouts.empty());
        for (int id : scene->Layouts) {
            // The last digit of a layout id names its scheme: 2 is a specified layout and any
            // other digit is looked up as a random one. An id ending in 2 is thus never searched
            // for among the random rows.
            if (id % 10 == 2) {
                const auto* fixed = TableConfigs::get<map::SceneLayoutSchemeSpecified>(id);
                ASSERT_NE(fixed, nullptr) << id;
                expectEntityResolves(fixed->Entity);
            } else {
                const auto* random = TableConfigs::get<map::SceneLayoutSchemeRandom>(id);
                ASSERT_NE(random, nullptr) << id;
                expectEntityResolves(random->Entity);
                // The largest count has to fit the area of the smallest block: with a BlockSizeMin
                // of 5, CountMax may be 25 at most.
                EXPECT_LE(random->CountMax, scene->BlockSizeMin * scene->BlockSizeMin) << id;
            }
        }
        // MushroomPlans is a text of ids joined by "&", so loading cannot link it and each id is
        // looked up here.
        const auto kinds = splitIds(scene->MushroomPlans);
        EXPECT_FALSE(kinds.empty());
        for (int kind : kinds) EXPECT_NE(TableConfigs::get<hero::MushroomConfig>(kind), nullptr) << kind;
        ASSERT_EQ(scene->RandomSkills.size(), 3u);
        for (const auto* plan : scene->RandomSkills) {
            ASSERT_NE(plan, nullptr);
            expectEntityResolves(plan->Entity);
        }
        EXPECT_EQ(scene->Tracks.size(), 3u);
    }
    EXPECT_GE(pooled, 1) << "an official match can draw a scene";
}

TEST_F(BattleContent, HeroesReachTheirLevelsSkillsFunctionsAndRoster) {
    const auto roster = rows<hero::HeroSelectConfig>();
    // An exact count: a new hero row in the content must be matched here, and in the random skill
    // test if it gets a row there too.
    ASSERT_EQ(roster.size(), 3u);
    for (const auto* h : roster) {
        SCOPED_TRACE(h->Id);
        ASSERT_NE(h->Entity, nullptr);
        // The helper also accepts type 128 for a hero row, so the roster's stricter requirement is
        // checked separately.
        EXPECT_EQ(h->Entity->EntityType, 1);
        expectEntityResolves(h->Entity);
        EXPECT_NE(h->SelectSound, nullptr);
        EXPECT_NE(h->Enhance, nullptr);
        EXPECT_NE(h->GroupAddition, nullptr);
        expectSkillResolves(h->Skill);
        ASSERT_FALSE(h->UpgradeLevels.empty());
        for (const auto& step : h->UpgradeLevels) {
            ASSERT_NE(step, nullptr);
            EXPECT_NE(step->Level, nullptr);
        }
        // Level 1 row and the next, which ends levelling.
        const int heroId = h->Entity->ConfigId;
        // Level rows of one hero lie 10000 apart, so a ConfigId of 10010 has its second level at
        // 20010.
        const auto* level1 = TableConfigs::get<hero::HeroConfig>(heroId);
        const auto* level2 = TableConfigs::get<hero::HeroConfig>(heroId + 10000);
        ASSERT_NE(level1, nullptr);
        ASSERT_NE(level2, nullptr);
        EXPECT_GT(level1->LevelUpExp, 0);
        EXPECT_EQ(level2->LevelUpExp, 0);
        for (const auto* level : {level1, level2}) {
            EXPECT_NE(level->Resource, nullptr);
            ASSERT_NE(level->Collision, nullptr);
            // Shape 1 goes with the Circle link, so the two are checked together.
            EXPECT_EQ(level->Collision->Shape, 1);
            EXPECT_NE(level->Collision->Circle, nullptr);
            // The base skill while alive, the reviving one while dead.
            for (const std::string* list : {&level->Skills, &level->StateSkills}) {
                const auto skills = splitIds(*list);
                EXPECT_EQ(skills.size(), 1u);
                // The lookup may give null; the helper reports that as a failure, so no check is
                // needed before the call.
                for (int id : skills) expectSkillResolves(TableConfigs::get<skill::HeroSkillConfig>(id));
            }
        }
    }
    // A move skill aimed at the caster and an area attack through a circle selector.
    const auto* move = TableConfigs::get<skill::HeroSkillConfig>(10020);
    const auto* smash = TableConfigs::get<skill::HeroSkillConfig>(20020);
    ASSERT_TRUE(move && smash);
    // 10050 is one of the built-in selectors, so no row is looked up for it, while the other
    // skill's selector must be found in the circle table itself and not just in any selector
    // table.
    EXPECT_EQ(move->TargetSelect, 10050);
    EXPECT_NE(TableConfigs::get<skill::SelectCircle>(smash->TargetSelect), nullptr);
    EXPECT_NE(smash->Enhance, nullptr);
}

// Goes through whole tables, so it also reaches rows that no hero skill uses. Fatal assertions
// guard pointers that the following lines dereference; one that fails ends the test and leaves
// later tables unchecked.
TEST_F(BattleContent, EveryFunctionRowResolvesItsLinks) {
    for (const auto* f : rows<skill::FunctionRepeat>()) EXPECT_NE(f->Skill, nullptr) << f->Id;
    for (const auto* f : rows<skill::FunctionDelaySkill>()) EXPECT_NE(f->Skill, nullptr) << f->Id;
    for (const auto* f : rows<skill::FunctionRandomSkill>())
        for (const auto& c : f->Choices) EXPECT_TRUE(c && c->Skill) << f->Id;
    // Facing is a link, but EntityId is a plain number, so the entity is fetched first and then
    // followed to the row it creates.
    for (const auto* f : rows<skill::FunctionSummon>()) {
        EXPECT_NE(f->Facing, nullptr) << f->Id;
        expectEntityResolves(TableConfigs::get<hero::EntityConfig>(f->EntityId));
    }
    for (const auto* f : rows<skill::FunctionChain>()) {
        ASSERT_NE(f->Chain, nullptr) << f->Id;
        // A chain needs at least two resources, and unresolved entries would still count towards
        // the size, so each is also checked for null.
        EXPECT_GE(f->Chain->Resources.size(), 2u);
        for (const auto* r : f->Chain->Resources) EXPECT_NE(r, nullptr);
        EXPECT_NE(buffRow(f->StateId), nullptr);
    }
    for (const auto* f : rows<skill::FunctionAttachModel>()) {
        EXPECT_NE(f->Model, nullptr) << f->Id;
        ASSERT_NE(f->State, nullptr) << f->Id;
        EXPECT_NE(buffRow(f->State->StateId), nullptr);
    }
    for (const auto* f : rows<skill::FunctionSkillEvent>()) {
        EXPECT_NE(f->Event, nullptr) << f->Id;
        for (const auto* s : f->Skills) EXPECT_NE(s, nullptr) << f->Id;
    }
    for (const auto* e : rows<skill::SkillEventRegister>())
        for (const auto* s : e->Skills) EXPECT_NE(s, nullptr) << e->Id;
    for (const auto* c : rows<skill::ConditionBuff>()) EXPECT_NE(buffRow(c->StateId), nullptr) << c->Id;
    // The lookup covers ConditionPack as well, so a pack may name another pack.
    for (const auto* c : rows<skill::ConditionPack>())
        for (int id : c->Conditions) EXPECT_NE(conditionRow(id), nullptr) << c->Id;
}

// The battle keeps conditions and selectors in one list each, at Id / 1000 + Id mod 10.
TEST_F(BattleContent, ConditionAndSelectorPositionsAreDistinct) {
    // One set is shared by all the condition tables, because two ids from different tables can
    // land on the same position: 10051 gives 10 + 1 = 11, and 11050 gives 11 + 0 = 11. The second
    // insert would then return false and fail.
    std::set<int> conditions;
    auto addConditions = [&](const auto& table) {
        for (const auto* c : table) EXPECT_TRUE(conditions.insert(c->Id / 1000 + c->Id % 10).second) << c->Id;
    };
    addConditions(rows<skill::ConditionBuff>());
    addConditions(rows<skill::ConditionCamp>());
    addConditions(rows<skill::ConditionEntityType>());
    addConditions(rows<skill::ConditionValueCompare>());
    addConditions(rows<skill::ConditionSkillEntityType>());
    addConditions(rows<skill::ConditionTargetsCount>());
    addConditions(rows<skill::ConditionPack>());
    // Eight is the exact number of condition rows over all seven tables; it changes when one is
    // added.
    EXPECT_EQ(conditions.size(), 8u);

    // These are the positions of the built-in ids under the same formula: 0 gives 0, 10050 gives
    // 10, and so on up to 40050, which gives 40. Seeding the set with them makes a row fail if it
    // would take a built-in place.
    std::set<int> selectors = {0, 10, 20, 30, 40};  // the built-in selectors
    auto addSelectors = [&](const auto& table) {
        for (const auto* s : table) {
            EXPECT_TRUE(selectors.insert(s->Id / 1000 + s->Id % 10).second) << s->Id;
            for (int f : s->Filters) EXPECT_NE(conditionRow(f), nullptr) << s->Id;
        }
    };
    addSelectors(rows<skill::SelectNearest>());
    addSelectors(rows<skill::SelectSector>());
    addSelectors(rows<skill::SelectCircle>());
    addSelectors(rows<skill::SelectRect>());
    // The five seeded positions plus four rows from the selector tables.
    EXPECT_EQ(selectors.size(), 9u);
}

TEST_F(BattleContent, RandomSkillPlansReachTheirSkillsAndChanges) {
    const auto heroes = rows<hero::EntityRandomSkill>();
    ASSERT_EQ(heroes.size(), 3u);
    for (const auto* h : heroes) {
        SCOPED_TRACE(h->Id);
        expectEntityResolves(h->Entity);
        ASSERT_NE(h->FirstPlan, nullptr);
        for (int k = 0; k < h->PlanCount; ++k) {
            // Only the first plan is linked; the others are found by adding 10000 for each step.
            // With a first id of 10060 and a PlanCount of 3, the rows 10060, 20060 and 30060 must
            // all exist, so the sequence may have no gap.
            const auto* plan = TableConfigs::get<hero::EntityRandomSkillPlans>(h->FirstPlan->Id + k * 10000);
            ASSERT_NE(plan, nullptr) << k;
            expectSkillResolves(plan->Skill);
            EXPECT_NE(plan->Weight, nullptr);
            for (int c : plan->ChangePlans)
                EXPECT_NE(TableConfigs::get<hero::EntityRandomSkillChangePlans>(c), nullptr) << c;
        }
    }
    for (const auto* c : rows<hero::EntityRandomSkillChangePlans>()) {
        ASSERT_NE(c->Operation, nullptr) << c->Id;
        EXPECT_NE(c->Operation->Value, nullptr) << c->Id;
        // A SkillId of 0 or less names no skill and is not looked up.
        if (c->SkillId > 0) {
            EXPECT_NE(TableConfigs::get<skill::HeroSkillConfig>(c->SkillId), nullptr);
        }
    }
}

TEST_F(BattleContent, AiPlayersReachTheirHeroes) {
    const auto slots = rows<ai::AIConfig>();
    ASSERT_FALSE(slots.empty());
    for (const auto* a : slots) {
        SCOPED_TRACE(a->Id);
        // Slot ids end in 0250, the same ending as the fixed id 10250 checked in the first test.
        EXPECT_EQ(a->Id % 10000, 250);
        ASSERT_FALSE(a->Profiles.empty());
        // The reader keeps an unresolved id as a null slot, so a null here means that the row
        // names a pool that does not exist.
        for (const auto* pool : a->Profiles) ASSERT_NE(pool, nullptr);
    }
    for (const auto* pool : rows<ai::AIRandomConfig>()) {
        SCOPED_TRACE(pool->Id);
        ASSERT_FALSE(pool->Weights.empty());
        for (const auto& w : pool->Weights) {
            ASSERT_TRUE(w && w->Custom);
            // With a non-empty list and each weight above 0, the sum of a pool's weights is
            // positive.
            EXPECT_GT(w->Weight, 0);
            ASSERT_NE(w->Custom->Entity, nullptr);
            EXPECT_EQ(w->Custom->Entity->EntityType, 1);
            expectEntityResolves(w->Custom->Entity);
            for (const auto* plan : w->Custom->ChangePlans) EXPECT_NE(plan, nullptr);
        }
    }
    for (const auto* band : rows<ai::RankAIMatchConfig>()) EXPECT_NE(band->Random, nullptr) << band->Id;
    for (const auto* f : rows<ai::FightAIConfig>()) {
        for (const auto& g : f->GameTypes) EXPECT_TRUE(g && g->Map) << f->Id;
        for (const auto* p : f->Pools) EXPECT_NE(p, nullptr) << f->Id;
    }
}

TEST_F(BattleContent, CardsReachTheirLevelsAndWhatTheyAddToABattle) {
    for (const auto* card : rows<skill::EnhanceConfig>()) {
        SCOPED_TRACE(card->Id);
        ASSERT_FALSE(card->Levels.empty());
        EXPECT_NE(card->PieceItem, nullptr);
        EXPECT_NE(card->Model, nullptr);
        EXPECT_NE(card->FightPower, nullptr);
        // Only cards of class 105 must have a special pet; for the others the link may be null.
        if (card->CardClass == 105) {
            EXPECT_NE(card->SpecialPet, nullptr);
        }
        for (const auto* level : card->Levels) {
            ASSERT_NE(level, nullptr);
            // Levels link back to their card. Comparing pointers catches a level listed under one
            // card while naming another.
            EXPECT_EQ(level->Card, card);
            ASSERT_NE(level->SkillEntry, nullptr);
            const int battleId = level->SkillEntry->BattleId;
            // BattleId has no table of its own: the ending 0020 marks a skill, so 30020 is looked
            // up among the skills and 30010 among the hero resources.
            if (battleId % 10000 == 20)
                EXPECT_NE(TableConfigs::get<skill::HeroSkillConfig>(battleId), nullptr);
            else
                EXPECT_NE(TableConfigs::get<resource::HeroResourceConfig>(battleId), nullptr) << battleId;
        }
    }
    for (const auto* skin : rows<hero::HeroSkinConfig>()) {
        EXPECT_NE(skin->Hero, nullptr);
        EXPECT_NE(skin->Enhance, nullptr);
    }
    for (const auto* r : rows<skill::HolyEnhanceRelationConfig>())
        EXPECT_TRUE(r->Master && r->Slave) << r->Id;
    for (const auto* s : rows<skill::EnhanceSiteConsumeIndexConfig>()) {
        ASSERT_EQ(s->Sites.size(), 2u);
        for (const auto& site : s->Sites) {
            // The site is tested before its cost, so an absent site fails the assertion instead of
            // being dereferenced.
            ASSERT_TRUE(site && site->OpenCost);
            for (const auto* up : site->LevelUpCosts) EXPECT_NE(up, nullptr);
        }
    }
}

TEST_F(BattleContent, MapsAndLevelsReachTheirScenesAndRows) {
    const auto* meadow = TableConfigs::get<fight::GameOpenConfig>(1001);
    ASSERT_NE(meadow, nullptr);
    // This is a plain text search, so the spelling must match exactly: a space after the colon or
    // a second scene in the brackets would fail it. The scene it names is then looked up by the
    // same id.
    EXPECT_NE(meadow->MapParams.find("\"A_I_SceneList\":[10090]"), std::string::npos);
    EXPECT_NE(TableConfigs::get<map::SceneInitConfig>(10090), nullptr);
    for (const auto* m : rows<fight::GameOpenConfig>()) EXPECT_NE(m->NewElements, nullptr) << m->Id;
    for (const auto* b : rows<fight::FightBossConfig>()) EXPECT_NE(b->Map, nullptr) << b->Id;
    const auto* pve = TableConfigs::get<fight::GameOpenConfig>(7001);
    ASSERT_NE(pve, nullptr);
    EXPECT_EQ(pve->MapType, 7);
    EXPECT_NE(TableConfigs::get<fight::PVELevelConfig>(501), nullptr);
    for (const auto* level : rows<fight::PVELevelConfig>()) {
        EXPECT_NE(level->Ground, nullptr) << level->Id;
        EXPECT_NE(level->Music, nullptr) << level->Id;
        // Each room slot is a text of alternatives separated by "|". In "0|12|15" the rooms 12 and
        // 15 must have rows, while values below 1 are skipped. An empty slot gives no choices, but
        // an empty choice, as in "12||15", makes std::stoi throw.
        for (const auto& slot : level->Rooms) {
            std::stringstream in(slot);
            std::string choice;
            while (std::getline(in, choice, '|')) {
                const int room = std::stoi(choice);
                if (room >= 1) {
                    EXPECT_NE(TableConfigs::get<fight::PVERandomRoomConfig>(room), nullptr) << slot;
                }
            }
        }
    }
    for (const auto* buy : rows<fight::PVEPowerBuyConfig>()) {
        ASSERT_NE(buy->Cost, nullptr) << buy->Id;
        EXPECT_NE(buy->Cost->Item, nullptr) << buy->Id;
    }
    for (const auto* band : rows<fight::FightLevelRewardConfig>()) {
        // One reward entry for each month of the year; an unresolved or absent one would still
        // count, so the loop checks each for null before reading its items.
        EXPECT_EQ(band->MonthRewards.size(), 12u);
        for (const auto& month : band->MonthRewards) {
            ASSERT_NE(month, nullptr);
            for (const auto& item : month->Items) EXPECT_TRUE(item && item->Item) << band->Id;
        }
    }
    // A box without rewards passes; the check is only that each listed reward exists and links to
    // an item.
    for (const auto* box : rows<fight::FightRewardBoxConfig>())
        for (const auto& item : box->Rewards) EXPECT_TRUE(item && item->Item) << box->Id;
}

}  // namespace
