/*
 * Copies heroes into roleData when a level is saved and recreates them from it when the next one
 * loads. Saving starts by emptying the list and loading only reads it, so a saved set stays until
 * the next save or clearPlayerData. The seat ties a saved hero to its player, so the register must
 * already hold that seat when loading runs.
 */
#include "battle/match/PlayerInfoManager.h"

#include <algorithm>
#include <memory>

#include "battle/match/BattleManager.h"
#include "battle/match/MatchHooks.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "engine/base/Log.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "room2/room2.pb.h"

// ---------------------------------------------------------------- carry-over

PlayerInfoManager::RoleData::RoleData() = default;
PlayerInfoManager::RoleData::~RoleData() = default;
// Keeps its own copy, so the caller's message may go at once; null leaves what was set before.
void PlayerInfoManager::RoleData::SetSaveData(const pto::room2::LevelSaveData* d) {
    if (!d) return;
    saveData = std::make_unique<pto::room2::LevelSaveData>(*d);
}
void PlayerInfoManager::RoleData::SetBringData(const pto::equip::SPVEBringInfo* d) {
    if (!d) return;
    bringData = std::make_unique<pto::equip::SPVEBringInfo>(*d);
}

void PlayerInfoManager::clearPlayerData() { roleData.clear(); }

// A null upload still fills roleData. With one, the caller must have set mapid and level in its
// save data first, since each entry copies them from there.
void PlayerInfoManager::savePlayerData(pto::room2::CUploadLevelData* upload) {
    clearPlayerData();
    BattleManager* bm = BattleManager::Instance();
    const MatchHooks& hooks = MatchHooks::get();
    for (const PlayInfo* p : allInfos) {
        // Only camps 1 to 5 are carried: a record of camp 0 or 6 is passed over.
        if (p->common.camp < 1 || p->common.camp > 5) continue;
        Entity* hero = bm ? bm->findHeroByKey(p->common.key) : nullptr;
        if (!hero) continue;  // a record without its hero has nothing to carry
        pto::room2::LevelSaveData save;
        if (hooks.exportLevelData) {
            hooks.exportLevelData(*hero, save);
        } else {
            save.set_entityindex(hero->getConfigId());
            save.set_level(hero->getLevel());
            save.set_camp(hero->getCamp());
        }
        // Written after the hook has filled the message, so the seat comes from the record either
        // way.
        save.set_playerindex(p->common.seatIndex);
        auto rd = std::make_unique<RoleData>();
        rd->SetSaveData(&save);
        if (hooks.bringInfo) rd->SetBringData(hooks.bringInfo(*hero));
        roleData.push_back(std::move(rd));
        if (upload) {
            pto::room2::PveRushSaveData* sd = upload->mutable_savedata();
            auto* u = sd->add_datalist();
            u->set_userid(p->common.accountId);
            u->set_data(save.SerializeAsString());
            u->set_mapid(sd->mapid());
            u->set_level(sd->level());
        }
    }
}

void PlayerInfoManager::loadPlayerData() {
    BattleManager* bm = BattleManager::Instance();
    if (!bm) return;
    for (const auto& rd : roleData) {
        if (!rd->saveData) continue;
        const pto::room2::LevelSaveData& save = *rd->saveData;
        const auto* ec = zeph::xconf::TableConfigs::get<config::hero::EntityConfig>(save.entityindex());
        if (!ec) {
            engine::log("players: saved hero of seat %d names entity %d, which has no row; skipped",
                        save.playerindex(), save.entityindex());
            continue;
        }
        Entity::DataForInit d;
        d.configId = save.entityindex();
        d.position = bm->GetRandomBirthPlace(-1);
        // A saved level of 0 becomes 1.
        d.level = std::max(1, save.level());
        d.key = 0;
        d.angle = 0;
        d.camp = save.camp();
        d.summoner = -1;
        // The create event is held back until the player's record points at the new hero, then
        // fired at the end of the loop.
        d.fireCreateEvent = false;
        Entity* e = bm->createEntity(d);
        PlayInfo* p = getPlayInfoByIndex(save.playerindex());
        if (!e || !p || e->getEntityType() != Entity::kHero) continue;
        // The old key must leave byKey while the record still holds it; reindex then brings the
        // lookups into step before the hook and the listeners run.
        byKey.erase(p->common.key);
        byKey[e->getKey()] = p;
        reindex();
        p->common.key = e->getKey();
        if (MatchHooks::get().importLevelData)
            MatchHooks::get().importLevelData(*e, *p, &save, rd->bringData.get());
        CreateEntityEventArgs a;
        a.entity = e;
        if (auto* es = events()) es->EntityCreate.FireEvent(a, true);
    }
}
