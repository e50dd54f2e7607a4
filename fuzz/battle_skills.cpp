// Drives the skill engine with a byte script: skill and function rows made from the input
// (every function kind, skills casting one another in cycles, odd values and missing links),
// then casts between heroes, frames, deaths and removals.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/BattleManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CSkill.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "events/LogicEventSystem.h"
#include "fuzz/BattleFuzzWorld.h"
#include "fuzz/FuzzSupport.h"

namespace {

using zeph::xconf::TableConfigs;
using battlefuzz::row;
using battlefuzz::Script;
namespace cs = config::skill;

// Skill indexes run from 1 to this number, both when the rows are made and when links to them are
// drawn.
constexpr int kSkills = 8;
constexpr int kFunctionsPerKind = 3;

// Index 1 gives 10020 and index 8 gives 80020. The ending 20 is one that codeOf never returns, so
// skill ids and function ids stay apart.
int skillId(int index) { return index * 10000 + 20; }
// Three bands of codes: kinds 1 to 10 give 30 to 39, kinds 11 to 20 give 70 to 79, and kind 21
// gives 270. makeFunction adds index * 10000, so kind 8 at index 2 has id 20037.
int codeOf(int kind) { return kind <= 10 ? 29 + kind : (kind <= 20 ? 59 + kind : 249 + kind); }

// The first two cases give ids that makeRows registers: 10061 to 90061, and the multiples of
// 1000200 up to 4000800. The last gives a raw word, which may match no row. The ranges here and
// the loops in makeRows must change together.
int stateId(Script& s) {
    switch (s.small(3)) {
        case 0: return (1 + s.small(9)) * 10000 + 61;
        case 1: return (1 + s.small(4)) * 1000200;
        default: return s.word();
    }
}

// Kind and text are drawn separately, so a kind can meet a text that does not suit it, such as "x"
// where a number is wanted.
std::unique_ptr<cs::ParseValue> parse(Script& s) {
    auto v = std::make_unique<cs::ParseValue>();
    v->Kind = s.small(3);
    v->Value = s.small(6) == 0 ? std::string("x") : std::to_string(s.number());
    return v;
}
// One draw in six gives no value at all, so a function row can lack any field filled from here.
std::unique_ptr<cs::CommonValueType3> value(Script& s) {
    if (s.small(6) == 0) return nullptr;
    auto v = std::make_unique<cs::CommonValueType3>();
    // Type 0 is listed three times to make it three draws in eight; the length must match the
    // argument of small below.
    static const int types[] = {0, 0, 0, 1003, 1, 8, 101, 1001};
    v->Type = types[s.small(8)];
    v->Value = parse(s);
    if (s.small(4) == 0) {
        v->Operation = std::make_unique<cs::Operation>();
        // The operand is forced to zero in one draw of three, so each symbol can meet a zero
        // operand.
        v->Operation->Symbol = s.small(6);
        v->Operation->Operand = s.small(3) == 0 ? 0 : s.number();
    }
    return v;
}
// Gives a pointer to a registered row, or null in one draw of eight. Any of the eight skills can
// be drawn, including one that will later run the function holding this link, which is how skills
// come to cast one another in cycles.
const cs::HeroSkillConfig* skillLink(Script& s) {
    return s.small(8) == 0 ? nullptr : TableConfigs::get<cs::HeroSkillConfig>(skillId(1 + s.small(kSkills)));
}

// One function row of the given kind at band index; returns its id, 0 when not made.
int makeFunction(Script& s, int kind, int index) {
    // Fields are drawn from one script in the order of the statements, so adding, removing or
    // moving a draw changes what the rest of a stored input means. If no row comes back, base
    // stays null and the function returns 0.
    const int id = index * 10000 + codeOf(kind);
    cs::FunctionBase* base = nullptr;
    switch (kind) {
        case 1: if (auto* r = row<cs::FunctionInstrction>(id)) base = r, r->Instruction = s.number(); break;
        case 2: if (auto* r = row<cs::FunctionAnimation>(id)) base = r, r->Animation = s.number(); break;
        case 3: if (auto* r = row<cs::FunctionBuff>(id)) base = r, r->StateId = stateId(s), r->Value = value(s); break;
        case 4:
            if (auto* r = row<cs::FunctionDirection>(id)) base = r, r->Direction = s.small(12), r->AngleOffset = s.number();
            break;
        case 5:
            if (auto* r = row<cs::FunctionRepeat>(id)) {
                base = r;
                r->Skill = skillLink(s);
                r->Interval = value(s);
                r->Repetitions = value(s);
                r->RepeatTargets = s.small(2);
                r->InterruptParent = s.small(2);
            }
            break;
        case 6:
            if (auto* r = row<cs::FunctionSetting>(id)) {
                base = r;
                r->StateId = stateId(s);
                r->Value = parse(s);
                // The count is drawn once, before the first pass, and gives 0 to 3 properties.
                for (int m = s.small(4); m > 0; --m) {
                    auto p = std::make_unique<cs::FunctionSetting::SettingProperty>();
                    // Mostly a setting from 0 to 59; one draw in four takes any number the script
                    // yields.
                    p->Setting = s.small(4) == 0 ? s.number() : s.small(60);
                    p->Source = s.small(3);
                    p->Type = s.small(3) == 0 ? 1003 : s.small(3);
                    p->Value = parse(s);
                    r->Properties.push_back(std::move(p));
                }
            }
            break;
        case 7:
            if (auto* r = row<cs::FunctionDelaySkill>(id)) {
                base = r;
                r->Skill = skillLink(s);
                r->Delay = value(s);
                r->CheckConditions = s.small(2);
            }
            break;
        case 8:
            if (auto* r = row<cs::FunctionDamage>(id)) {
                base = r;
                r->Source = s.small(3);
                // Each of the six parameters can be missing on its own, and one that is present
                // can still hold a null Value. The separate assignments below fix the order of the
                // draws.
                auto param = [&]() -> std::unique_ptr<cs::FunctionDamage::DamageFormulaParam> {
                    if (s.small(4) == 0) return nullptr;
                    auto p = std::make_unique<cs::FunctionDamage::DamageFormulaParam>();
                    p->Source = s.small(3);
                    p->Value = value(s);
                    return p;
                };
                r->Attack = param();
                r->Defence = param();
                r->CritChance = param();
                r->CritDamage = param();
                r->DefenceIgnore = param();
                r->DamageReduction = param();
                r->CritSetting = s.small(3);
                r->DamageSetting = s.small(3);
            }
            break;
        case 9:
            if (auto* r = row<cs::FunctionForceMove>(id)) {
                base = r;
                // Always a state that has a row: makeRows registers it as 7 * 10000 + 61.
                r->StateId = 70061;
                r->Time = value(s);
                r->MoveMode = s.small(4);
                // Exactly one of Speed and Target is set. MoveMode was drawn apart from this
                // choice, so the mode and the part present need not agree.
                if (s.small(2)) {
                    r->Speed = std::make_unique<cs::FunctionForceMove::SpeedMove>();
                    r->Speed->Enabled = s.small(2);
                    r->Speed->Speed = value(s);
                    r->Speed->Direction = s.small(12);
                    r->Speed->AngleOffset = s.number();
                } else {
                    r->Target = std::make_unique<cs::FunctionForceMove::TimeMove>();
                    r->Target->Enabled = s.small(2);
                    r->Target->Anchor = s.small(4);
                    r->Target->Direction = s.small(12);
                    r->Target->Distance = s.number();
                }
            }
            break;
        case 11:
            if (auto* r = row<cs::FunctionRandomSkill>(id)) {
                base = r;
                // Gives 0 to 3 choices, so the list may be empty, and a choice may have neither a
                // skill nor a weight.
                for (int m = s.small(4); m > 0; --m) {
                    auto c = std::make_unique<cs::FunctionRandomSkill::SkillWeight>();
                    c->Skill = skillLink(s);
                    c->Weight = value(s);
                    r->Choices.push_back(std::move(c));
                }
            }
            break;
        case 13:
            if (auto* r = row<cs::FunctionSummon>(id)) {
                base = r;
                r->Place = s.small(4);
                // Two draws in three summon the hero entity that makeRows registers; the others
                // use a raw id that may have no row.
                r->EntityId = s.small(3) == 0 ? s.word() : 1001;
                r->Camp = s.small(4);
                if (s.small(2)) {
                    r->Follow = std::make_unique<cs::FunctionSummon::FollowConfig>();
                    r->Follow->Enabled = s.small(2);
                    r->Follow->StateId = stateId(s);
                    r->Follow->SpinPerFrame = s.number();
                    // Ranges from -25 to 24, so a follower can shrink as well as grow.
                    r->Follow->GrowPerFrame = s.small(50) - 25;
                }
                r->DieWithLeader = s.small(2);
                r->Orbit = s.small(2);
                r->SummonerIsCaster = s.small(2);
            }
            break;
        case 14:
            // The comma operators keep all the assignments under this one if, where r is in scope,
            // and evaluate them from left to right, so the draws keep their order.
            if (auto* r = row<cs::FunctionHurtTransform>(id))
                base = r, r->InFrames = s.number(), r->HoldFrames = s.number(), r->OutFrames = s.number(),
                r->Direction = s.small(12);
            break;
        case 15:
            if (auto* r = row<cs::FunctionXYTransform>(id))
                base = r, r->InFrames = s.number(), r->OutFrames = s.number(), r->ScaleX = s.number(), r->Restart = s.small(2);
            break;
        case 16:
            if (auto* r = row<cs::FunctionZInitSpeedForHeight>(id)) base = r, r->AirFrames = s.number(), r->AllowInAir = s.small(2);
            break;
        case 17:
            if (auto* r = row<cs::FunctionChangeColor>(id)) {
                base = r;
                r->CampOf = s.small(3);
                r->FadeIn = s.number();
                r->Hold = s.number();
                r->FadeOut = s.number();
                if (s.small(2)) r->Tint = std::make_unique<cs::FunctionChangeColor::Color>();
                r->ShowToOwner = s.small(2);
                r->ShowToCamp = s.small(2);
            }
            break;
        case 18: if (auto* r = row<cs::FunctionEvent>(id)) base = r, r->EventId = s.number(); break;
        case 20:
            if (auto* r = row<cs::FunctionChangeColor2>(id)) {
                base = r;
                r->Layer = s.number();
                if (s.small(2)) {
                    r->Visibility = std::make_unique<cs::FunctionChangeColor2::VisibleConfig>();
                    r->Visibility->Enabled = s.small(2);
                }
            }
            break;
        case 21:
            if (auto* r = row<cs::FunctionChain>(id)) {
                base = r;
                r->StateId = stateId(s);
                r->Value = parse(s);
                r->AttachTo = s.small(4);
                r->AttachStateId = stateId(s);
                r->Value2 = parse(s);
            }
            break;
        // Kinds 10, 12 and 19 have no case and end here. makeRows still tries them and drops the 0
        // it gets back.
        default: return 0;
    }
    if (!base) return 0;
    // Set through the base pointer, so one draw serves every kind; this is why each case above
    // must assign base.
    base->Targets = s.small(4);
    return id;
}

// Registers the fixed rows first, then the empty skills, then the functions, and fills the skills
// last. Functions hold pointers to skill rows while skills list functions by id, so neither side
// could be completed in a single pass.
void makeRows(Script& s) {
    auto* hero = row<config::hero::EntityConfig>(1001);
    hero->EntityType = 1;
    hero->ConfigId = 100;
    hero->Layer = 3;
    auto* hc = row<config::hero::HeroConfig>(100);
    hc->MaxBlood = 1000;
    hc->Collidable = hc->BodyActive = true;
    hc->Collision = std::make_unique<config::hero::CollisionConfig>();
    hc->Collision->Shape = 1;
    hc->Collision->Circle = std::make_unique<config::hero::CircleCollision>();
    hc->Collision->Circle->Radius = 40;
    auto* scene = row<config::map::SceneInitConfig>(config::map::kFallbackSceneId);
    scene->Weight = 1;
    // Equal limits pin the scene to one size, leaving it out of what the script varies.
    scene->BlockSizeMin = scene->BlockSizeMax = 4;
    scene->BlocksAcrossMin = scene->BlocksAcrossMax = 3;
    scene->BlocksDownMin = scene->BlocksDownMax = 3;
    // These ids, 10061 to 90061, are the ones stateId draws in its first case.
    for (int k = 1; k <= 9; ++k) row<cs::InsideBuffConfig>(k * 10000 + 61)->StateType = k;
    for (int k = 1; k <= 4; ++k) row<cs::BuffConfig>(k * 1000200);
    row<cs::ConditionCamp>(1000)->Relation = 2;
    // Id 1001 is also the hero entity's id; the two do not clash because rows are looked up by
    // type as well as id.
    auto* around = row<cs::SelectCircle>(1001);
    around->Direction = 1;
    around->Radius = std::make_unique<cs::CircleParameters>();
    around->Radius->Base = 50000;

    for (int i = 1; i <= kSkills; ++i) row<cs::HeroSkillConfig>(skillId(i));
    std::vector<int> made;
    // Tries three indexes of each kind and skips about one in three. Only the ids of rows really
    // made are kept, for the skills to draw from below.
    for (int kind = 1; kind <= 21; ++kind)
        for (int index = 0; index < kFunctionsPerKind; ++index)
            if (s.small(3) != 0)
                if (int id = makeFunction(s, kind, index)) made.push_back(id);
    // Id 1001 is the circle made above and appears twice to be drawn more often. No selection row
    // is made here for the other ids.
    static const int selects[] = {10050, 0, 1001, 1001, 777};
    for (int i = 1; i <= kSkills; ++i) {
        // The table hands out const rows, and this one was registered empty, so the cast is what
        // lets it be filled in now.
        auto* sk = const_cast<cs::HeroSkillConfig*>(TableConfigs::get<cs::HeroSkillConfig>(skillId(i)));
        sk->TargetSelect = selects[s.small(5)];
        if (s.small(4) == 0) sk->TargetConditions.push_back(1000);
        for (int m = s.small(6); m > 0; --m) {
            // The empty test comes first so that small is never asked to choose among zero items.
            // The raw word gives a function id that may lead nowhere; a made id may be listed more
            // than once.
            if (made.empty() || s.small(10) == 0)
                sk->Functions.push_back(s.word());
            else
                sk->Functions.push_back(made[static_cast<size_t>(s.small(static_cast<int>(made.size())))]);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > 4096) return 0;
    Script s{data, size};
    // Declared before the world, so it is destroyed after it and outlives the battle.
    auto events = std::make_unique<LogicEventSystem>();
    makeRows(s);
    battlefuzz::World world(size);
    BattleManager* bm = world.get();

    // Holds keys, not pointers, because frames and removals can destroy an entity between two
    // operations. Keys are never taken out, so a lookup may find nothing, and a and b are tested
    // before use.
    std::vector<int> keys;
    auto pick = [&]() -> Entity* {
        return keys.empty() ? nullptr : bm->findEntityByKey(keys[static_cast<size_t>(s.small(static_cast<int>(keys.size())))]);
    };
    int frames = 0;
    // At most 200 operations, which bounds the work of one input together with the limits on
    // entities and frames below.
    for (int op = 0; op < 200 && s.more(); ++op) {
        Entity* a = pick();
        Entity* b = pick();
        switch (s.small(8)) {
            case 0: {
                Entity::DataForInit d;
                d.configId = 1001;
                d.camp = s.small(3);
                d.angle = s.number();
                // Coordinates are multiples of 5 from 0 to 1245.
                d.position = b2Vec2(static_cast<float>(s.small(250) * 5), static_cast<float>(s.small(250) * 5));
                // The list never shrinks, so this limits the entities created over the whole input
                // to 16, not those alive at once.
                if (keys.size() < 16)
                    if (Entity* e = bm->createEntity(d)) keys.push_back(e->getKey());
                break;
            }
            case 1:
            case 2:
                if (a) {
                    // The target list may be empty. The caster joins it only when it is not
                    // already there as b, so no entity is listed twice.
                    std::vector<CSkillEntity> t;
                    if (b) t.emplace_back(b->getKey(), b);
                    if (s.small(2) && a != b) t.emplace_back(a->getKey(), a);
                    // One draw in ten uses a raw word in place of a registered skill id, so
                    // creation can fail and the result is tested.
                    const int id = s.small(10) == 0 ? s.word() : skillId(1 + s.small(kSkills));
                    if (CSkill* sk = CSkill::CreateSkillBySkillConfigId(a, id, &t, -1)) {
                        sk->SetLevel(s.small(3) == 0 ? 0 : 100);
                        a->addSkill(sk, false);
                    }
                }
                break;
            case 3: if (a) a->onDied(); break;
            case 4: if (a && s.small(2)) bm->destroyEntity(a->getKey()); break;
            default:
                // Counts operations, not frames. Each runs 1 to 4 frames, as the loop includes
                // zero, so an input gets at most 48 * 4 = 192. Draws 5, 6 and 7 all come here.
                if (frames < 48) {
                    for (int f = s.small(4); f >= 0; --f) bm->updateSingleFrame();
                    ++frames;
                }
                break;
        }
    }
    return 0;
}
