// Applies hostile frame units to a battle: the input after its first byte is read as a frame
// unit (as the battle server relays it) and applied, between world steps, to a single game
// (first byte even) or a networked battle (odd), with its register, AI players and clock.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "battle/battle.pb.h"
#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleFieldController.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchRules.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/map/MapRecords.h"
#include "events/LogicEventSystem.h"
#include "fuzz/BattleFuzzWorld.h"
#include "fuzz/FuzzSupport.h"

namespace {

using zeph::xconf::TableConfigs;

// Returns a new registered record for the caller to fill, or null when the id is already in the
// table. That null is what lets content() run for each input: the first accepted input adds the
// rows, and later ones leave them as they are.
template <class T>
T* row(int id) {
    if (TableConfigs::get<T>(id)) return nullptr;
    auto* r = new T();
    r->Id = id;
    TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Both entity rows point at ConfigId 100, which is the hero row made just after them, so the three
// ids have to stay in step.
void content() {
    for (int id : {3000000, 1001}) {
        if (auto* e = row<config::hero::EntityConfig>(id)) {
            e->EntityType = 1;
            e->ConfigId = 100;
            e->Layer = 3;
        }
    }
    if (auto* hc = row<config::hero::HeroConfig>(100)) {
        hc->MaxBlood = 100;
        hc->Collidable = hc->BodyActive = true;
        hc->Collision = std::make_unique<config::hero::CollisionConfig>();
        hc->Collision->Shape = 1;
        hc->Collision->Circle = std::make_unique<config::hero::CircleCollision>();
        hc->Collision->Circle->Radius = 40;
    }
    // Each minimum equals its maximum, which pins the scene to 3 by 3 blocks of size 4 and leaves
    // these ranges nothing to vary.
    if (auto* scene = row<config::map::SceneInitConfig>(config::map::kFallbackSceneId)) {
        scene->Weight = 1;
        scene->BlockSizeMin = scene->BlockSizeMax = 4;
        scene->BlocksAcrossMin = scene->BlocksAcrossMax = 3;
        scene->BlocksDownMin = scene->BlocksDownMax = 3;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size < 1 || size > 8192) return 0;
    pto::battle::SFrameUpdate_Impl unit;
    // Parsed before any set-up, so refused bytes build no battle.
    if (!unit.ParseFromArray(data + 1, static_cast<int>(size - 1))) return 0;
    auto events = std::make_unique<LogicEventSystem>();
    content();
    match_rules::install();
    match_rules::beginBattle();
    // The seed comes from the input's length, so the same input replays with the same seed; a
    // one-byte input gives 2.
    RandNum::Instance().Initialize(static_cast<int>(size) + 1, false);
    CBattleSceneManager::Instance()->InitBattleScene(nullptr, 1, false);
    CBattleSceneManager::Instance()->setBackgroundSize(20 * 64, 20 * 64);
    SMapInfo map;
    BattleManager::InitData init;
    init.isSingleGame = (data[0] & 1) == 0;
    init.mapInfo = &map;
    BattleManager* bm = BattleManager::create(init);
    bm->init();
    battlefuzz::checkTreeOrder(bm);
    // The first byte serves twice: bit 0 picks the mode above and the high four bits give the last
    // clock value. 0x31 is a networked battle with 3.
    MatchClock::Instance().setTime(0.0f, 0.0f, 2.0f, static_cast<float>(data[0] >> 4));
    BattleFieldController controller;
    // The same unit is applied three times with 12 frames after each, 36 in all, so the later
    // rounds meet a world that it has already changed.
    for (int round = 0; round < 3; ++round) {
        controller.handleFrameUpdate(unit);
        for (int f = 0; f < 12; ++f) bm->updateSingleFrame();
    }
    // Ends the match while the map, the controller and the event system, all locals here, are
    // still alive.
    battlefuzz::endMatch(bm);
    return 0;
}
