// Drives battle entities with a byte script: buff, condition and selector rows made from the
// input (colliding indexes, odd groups, self-naming packs), then states, attribute lists,
// forced moves, chains, followers, selections, clones, deaths and removals between frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/match/BattleManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/CConditionManager.h"
#include "battle/model/CSelectTarget.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/FunctionRecords.h"
#include "events/LogicEventSystem.h"
#include "fuzz/BattleFuzzWorld.h"
#include "fuzz/FuzzSupport.h"

namespace {

using zeph::xconf::TableConfigs;
using battlefuzz::row;
using battlefuzz::Script;

// Three of the four branches build ids that makeRows gives rows to: for instance a draw of 4 in
// the first gives (1 + 4) * 10000 + 61 = 50061. The last passes a raw word through, so callers
// also meet ids with no row behind them.
int stateId(Script& s) {
    switch (s.small(4)) {
        case 0: return (1 + s.small(9)) * 10000 + 61;
        case 1: return (1 + s.small(6)) * 10000;
        case 2: return (1 + s.small(3)) * 10000 + 2;
        default: return s.word();
    }
}

// Draws from the same script as the operations that follow, so the bytes spent here decide where
// those operations start reading.
void makeRows(Script& s) {
    // Row 1001 is the one the create operation names in its configId; its ConfigId of 100 leads to
    // the hero row below, which carries the circle of radius 40.
    auto* hero = row<config::hero::EntityConfig>(1001);
    hero->EntityType = 1;
    hero->ConfigId = 100;
    hero->Layer = 3;
    auto* hc = row<config::hero::HeroConfig>(100);
    hc->Collidable = hc->BodyActive = true;
    hc->Collision = std::make_unique<config::hero::CollisionConfig>();
    hc->Collision->Shape = 1;
    hc->Collision->Circle = std::make_unique<config::hero::CircleCollision>();
    hc->Collision->Circle->Radius = 40;
    auto* scene = row<config::map::SceneInitConfig>(config::map::kFallbackSceneId);
    // Each minimum equals its maximum, which leaves no range to choose from for block size or
    // block counts.
    scene->Weight = 1;
    scene->BlockSizeMin = scene->BlockSizeMax = 4;
    scene->BlocksAcrossMin = scene->BlocksAcrossMax = 3;
    scene->BlocksDownMin = scene->BlocksDownMax = 3;
    for (int k = 1; k <= 9; ++k) row<config::skill::InsideBuffConfig>(k * 10000 + 61)->StateType = s.small(12);
    // Zero to three team entries per buff, each from -8 to 71, so negative groups occur as well.
    for (int k = 1; k <= 6; ++k)
        if (auto* b = row<config::skill::BuffConfig>(k * 10000))
            for (int g = s.small(4); g > 0; --g) b->Teams.push_back(s.small(80) - 8);
    for (int k = 1; k <= 3; ++k) row<config::skill::HighFrequencyBuffConfig>(k * 10000 + 2)->Teams = {s.small(70)};
    // Up to eleven conditions with uids such as 3 * 1000 + 5 = 3005. Two rounds can draw the same
    // uid, of the same kind or another, so the row is tested before it is filled.
    for (int k = s.small(12); k > 0; --k) {
        const int uid = s.small(40) * 1000 + s.small(10);
        switch (s.small(6)) {
            case 0:
                if (auto* c = row<config::skill::ConditionCamp>(uid)) c->Contain = s.small(5), c->Relation = s.small(11);
                break;
            case 1:
                if (auto* c = row<config::skill::ConditionBuff>(uid)) c->Contain = s.small(3), c->StateId = stateId(s);
                break;
            case 2:
                // The maximum runs from -1 to 4, taking in a negative count and zero.
                if (auto* c = row<config::skill::ConditionTargetsCount>(uid))
                    c->MaxCount = s.small(6) - 1, c->Random = s.small(2);
                break;
            case 3:
                // Members come from the same formula as the uids, so a pack can list itself,
                // another pack or a condition that has no row.
                if (auto* c = row<config::skill::ConditionPack>(uid))
                    for (int m = s.small(4); m > 0; --m) c->Conditions.push_back(s.small(40) * 1000 + s.small(10));
                break;
            case 4:
                if (auto* c = row<config::skill::ConditionSkillEntityType>(uid)) c->Contain = s.small(5), c->Relation = s.small(5);
                break;
            default:
                if (auto* c = row<config::skill::ConditionEntityType>(uid)) c->Contain = s.small(5), c->Kind = s.small(130);
                break;
        }
    }
    // Selector ids run from 1000 to 30009, the range the select operation draws from; the filters
    // use the condition uid formula, so they may or may not hit a row made above.
    for (int k = s.small(6); k > 0; --k) {
        const int id = 1000 * (1 + s.small(30)) + s.small(10);
        std::vector<int> filters;
        for (int m = s.small(3); m > 0; --m) filters.push_back(s.small(40) * 1000 + s.small(10));
        auto radius = std::make_unique<config::skill::CircleParameters>();
        radius->Type = s.small(3) == 0 ? 1003 : 0;
        radius->Base = s.word() % 2000000;
        if (s.small(2)) {
            auto* r = row<config::skill::SelectCircle>(id);
            // The radius and filters were drawn before this test, so a skipped selector has
            // already used up their bytes.
            if (!r) continue;
            r->Direction = s.small(5);
            r->Distance = s.small(200) - 100;
            r->Radius = std::move(radius);
            r->Filters = filters;
        } else {
            auto* r = row<config::skill::SelectSector>(id);
            if (!r) continue;
            r->Direction = s.small(5);
            // From -20 to 379, so the angle can be negative or exceed a full 360.
            r->OpeningAngle = s.small(400) - 20;
            r->AxisOffset = s.word();
            r->Radius = std::move(radius);
            r->Filters = filters;
        }
    }
}

}  // namespace

// Builds the rows first, then the world, then runs the rest of the script as operations on
// entities remembered by key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size > 4096) return 0;
    Script s{data, size};
    // Declared ahead of the world, so it is destroyed after it and the world's teardown still has
    // an event system.
    auto events = std::make_unique<LogicEventSystem>();
    makeRows(s);
    battlefuzz::World world(size);
    BattleManager* bm = world.get();
    // One summon row serves every follower link made below; its values are drawn once per input.
    auto* follow = row<config::skill::FunctionSummon>(1);
    follow->Follow = std::make_unique<config::skill::FunctionSummon::FollowConfig>();
    follow->Follow->Enabled = true;
    follow->Follow->StateId = stateId(s);
    follow->Follow->SpinPerFrame = s.word();
    follow->Follow->GrowPerFrame = s.small(50) - 25;
    follow->Orbit = s.small(2);
    follow->DieWithLeader = s.small(2);

    // Keys are kept rather than pointers, and none is dropped when its entity dies or is removed.
    // Each pick therefore looks the entity up again, and the operations test the result for null.
    std::vector<int> keys;
    auto pick = [&]() -> Entity* { return keys.empty() ? nullptr : bm->findEntityByKey(keys[static_cast<size_t>(s.small(static_cast<int>(keys.size())))]); };
    int frames = 0;
    for (int op = 0; op < 300 && s.more(); ++op) {
        // Both are picked before the operation is read, and they may be the same entity;
        // operations that need two different ones check for it.
        Entity* a = pick();
        Entity* b = pick();
        switch (s.small(14)) {
            case 0: {
                Entity::DataForInit d;
                d.configId = 1001;
                d.camp = s.small(4);
                d.angle = s.word();
                d.position = b2Vec2(static_cast<float>(s.small(250) * 5), static_cast<float>(s.small(250) * 5));
                // The cap counts entities ever created for this input, not those still alive,
                // because keys only grows.
                if (keys.size() < 24)
                    if (Entity* e = bm->createEntity(d)) keys.push_back(e->getKey());
                break;
            }
            case 1: if (a) a->addState(stateId(s), s.word() % 100); break;
            case 2: if (a) a->delState(stateId(s)); break;
            case 3:
                if (a) {
                    std::vector<SSettingAttribute> l;
                    static const int types[] = {1, 8, 9, 10, 13, 15, 18, 19, 34, 50, 101, 120, 1001, 7};
                    for (int m = s.small(5); m > 0; --m) l.push_back({types[s.small(14)], s.word()});
                    a->addAdditionalAttributes(stateId(s), s.small(60) - 5, &l);
                }
                break;
            case 4: if (a) a->addForceMove(s.small(6), 70061, s.small(40), s.word(), s.word()); break;
            case 5:
                if (a && b) {
                    CChain* c = bm->createChain(nullptr, a->getKey(), stateId(s), b->getKey(), stateId(s), b->getKey(), nullptr);
                    b->addChain(c->getKey(), stateId(s), s.small(30));
                    if (s.small(3) == 0) a->addChain(c->getKey(), stateId(s), s.small(30));
                }
                break;
            case 6:
                // An entity is kept from following itself here, though two can still be made to
                // follow each other.
                if (a && b && a != b) {
                    SFollowedEntity r(b->getKey(), follow, 0, 0);
                    a->addFollower(r);
                }
                break;
            case 7:
                if (a) {
                    CSelectTarget* sel = CSelectTarget::GetSelectById(1000 * (1 + s.small(30)) + s.small(10));
                    // When no selector has the drawn id, a second one is tried: 3 and 1, for
                    // example, give 3 * 10000 + 10050 = 40050.
                    if (!sel) sel = CSelectTarget::GetSelectById(s.small(5) * 10000 + (s.small(2) ? 10050 : 0));
                    if (sel) {
                        const CSkillEntity me(a->getKey(), a);
                        std::vector<CSkillEntity> out;
                        // The selector works through pointers to these two locals, so both have to
                        // outlive the GetSelectTargets call that fills the list.
                        sel->Bind(nullptr, &me, &out);
                        sel->GetSelectTargets();
                        for (const CSkillEntity& t : out)
                            if (Entity* te = t.GetEntity(true)) te->addState(stateId(s), 3);
                    }
                }
                break;
            case 8:
                if (a) {
                    CCondition* c = bm->getConditionManager()->GetCondition(s.small(40) * 1000 + s.small(10));
                    if (c) {
                        const CSkillEntity me(a->getKey(), a);
                        std::vector<CSkillEntity> t;
                        // Every key ever made goes in with a null entity pointer, so the condition
                        // also meets keys whose entities are gone.
                        for (int k : keys) t.push_back(CSkillEntity(k, nullptr));
                        c->SetEntitys(&me, &t);
                        c->GetCreatorResult();
                        c->GetTargetResult();
                        c->FilterTarget();
                    }
                }
                break;
            case 9: if (a) a->onDied(); break;
            case 10: if (a) a->destory(); break;
            case 11: if (a) bm->destroyEntity(a->getKey()); break;
            case 12:
                if (a && b && a != b) {
                    // The key is saved and put back after the clone, so that b stays reachable
                    // under the entry keys holds for it.
                    const int key = b->getKey();
                    a->Clone(b);
                    b->setKey(key);
                }
                break;
            default:
                // The limit is on batches, not frames: each runs one to four updates, so an input
                // gets at most 64 * 4 = 256.
                if (frames < 64) {
                    for (int f = s.small(4); f >= 0; --f) bm->updateSingleFrame();
                    ++frames;
                }
                break;
        }
    }
    return 0;
}
