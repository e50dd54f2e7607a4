/*
 * Chooses AI sets for a battle and turns them into heroes with player records. The hooks set by
 * install lead here: initAIInfo fills bm.aiConfigList, and makeUpAI later takes sets from it for
 * single games and room type 1, while room types 2 and 3 use bm.rankAIConfig. All these paths, and
 * the map-script command in onPlayerData, end in makeUpAIByConfig. Progress is kept in the
 * BattleManager, so initAIInfo has to run before the first makeUpAI that needs the list.
 */
#include "battle/match/AIPlayers.h"

#include <algorithm>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/model/RandNum.h"
#include "config/TableConfigs.h"
#include "config/ai/AIRecords.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "util/JsonValue.h"

using zeph::xconf::TableConfigs;

namespace {
// Redraws of a nickname number before the next free number is taken instead.
constexpr int kNicknameDrawLimit = 1000;
}  // namespace

void AIPlayers::install() {
    // The hooks look the battle up when they run instead of capturing it here, so one that fires
    // with no battle does nothing.
    BattleWorldHooks& h = BattleManager::hooks();
    h.makeUpAI = [] {
        if (BattleManager* bm = BattleManager::Instance()) makeUpAI(*bm);
    };
    h.initAIInfo = [] {
        if (BattleManager* bm = BattleManager::Instance()) initAIInfo(*bm);
    };
    h.onPlayerData = [](const EntityFunctionEventArgs& a) {
        if (BattleManager* bm = BattleManager::Instance()) onPlayerData(*bm, a);
    };
}

void AIPlayers::deInitAIInfo(BattleManager& bm) { bm.aiConfigList.clear(); }

void AIPlayers::initAIInfoWithAIConfigID(BattleManager& bm, int id) {
    const auto* c = TableConfigs::get<config::ai::AIConfig>(id);
    if (!c) return;
    // Cleared only once the config is found, so an unknown id leaves the list as it was. The list
    // borrows its pointers from the config tables.
    bm.aiConfigList.clear();
    for (const auto* r : c->Profiles) bm.aiConfigList.push_back(r);
}

// A list given by the map wins over the other sources and forces room type 1. Without one, a
// single game takes the config of its difficulty, e.g. 2 * 10000 + 250 = 20250, and a room of type
// 1 takes 10250, the same as difficulty 1. In the remaining cases the list stays empty.
void AIPlayers::initAIInfo(BattleManager& bm) {
    bm.aiConfigList.clear();
    if (!bm.mapInfo.aiList.empty()) {
        bm.roomType = 1;
        for (int id : bm.mapInfo.aiList)
            bm.aiConfigList.push_back(TableConfigs::get<config::ai::AIRandomConfig>(id));
    } else if (bm.isSingleGame) {
        if (!bm.isExerciseMode) initAIInfoWithAIConfigID(bm, bm.difficulty * 10000 + 250);
    } else if (bm.mapInfo.GetInt("V_I_Bool_HasAI") >= 1 && bm.roomType == 1) {
        initAIInfoWithAIConfigID(bm, 10250);
    }
}

void AIPlayers::makeUpAI(BattleManager& bm) {
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    std::size_t j = 0;
    // Hands out the sets in list order, at most eight per makeUpAI call; j is shared by the camps,
    // so no list position is used twice. After that it gives null, which makeUpAIByConfig turns
    // down.
    auto next = [&]() -> const config::ai::AIRandomConfig* {
        if (j <= 7 && j < bm.aiConfigList.size()) return bm.aiConfigList[j++];
        return nullptr;
    };
    if (bm.isSingleGame) {
        if (bm.isExerciseMode) return;
        // Camp 1 is filled to two players, camps 2 and 3 to three each. The limit of three tries
        // ends the loop when a set adds nobody. With one player already in camp 1 and the others
        // empty, this takes 1 + 3 + 3 = 7 sets.
        for (int t = 0; t < 3 && pm.getPlayerNumByCamp(1) < 2; ++t) makeUpAIByConfig(bm, next(), 1);
        for (int camp = 2; camp <= 3; ++camp)
            for (int t = 0; t < 3 && pm.getPlayerNumByCamp(camp) < 3; ++t) makeUpAIByConfig(bm, next(), camp);
        return;
    }
    if (bm.mapInfo.GetInt("V_I_Bool_HasAI") < 1) return;
    switch (bm.roomType) {
        // One AI per call: the n-th call takes the n-th set, and kCampMapping gives its camp, so n
        // = 0 goes to camp 2 and n = 3 to camp 1.
        case 1: {
            const int n = bm.aiMakeUpIndex;
            const auto* set = (n < 8 && n < static_cast<int>(bm.aiConfigList.size()))
                                  ? bm.aiConfigList[static_cast<std::size_t>(n)]
                                  : nullptr;
            if (n < 8 && set) {
                // Moves on before the attempt, so a set that fails to add a player is still used
                // up.
                bm.aiMakeUpIndex = n + 1;
                makeUpAIByConfig(bm, set, kCampMapping[n]);
                bm.lastMakeUpAITime = 3.0f;
            }
            if (bm.aiMakeUpIndex >= 8) bm.aiMakeUpDone = true;
            break;
        }
        case 2:
            if (bm.aiMakeUpStarted) {
                int open = -1;
                // Looks at camps 1 to 3 at least, or further when there are more. The search only
                // tells whether some camp is still short of three players; the camp that gets the
                // AI comes from getAITypeAndCamp.
                const int last = std::max(3, pm.getCampCount());
                for (int c = 1; c <= last && c < PlayerInfoManager::kCampCount; ++c)
                    if (pm.getPlayerNumByCamp(c) < 3) {
                        open = c;
                        break;
                    }
                if (open < 0) {
                    bm.aiMakeUpDone = true;
                    break;
                }
                int type = 0, camp = 1;
                pm.getAITypeAndCamp(type, camp);
                makeUpAIByConfig(bm, bm.rankAIConfig, camp);
                bm.lastMakeUpAITime = 3.0f;
            } else if (pm.getCampCount() <= 1) {
                // Camp 0 is brought up to the size of the largest other camp, and to one player at
                // least. If the largest has two, camp 0 gets up to two AIs, in no more than two
                // tries.
                int m = 1;
                for (int c = 1; c < PlayerInfoManager::kCampCount; ++c)
                    m = std::max(m, pm.getPlayerNumByCamp(c));
                for (int t = 0; t < m && pm.getPlayerNumByCamp(0) < m; ++t)
                    makeUpAIByConfig(bm, bm.rankAIConfig, 0);
            }
            break;
        case 3:
            for (const auto& info : *bm.aiInfoList)
                makeUpAIByConfig(bm, bm.rankAIConfig, static_cast<int>(info.teamindex()));
            // Emptied so that a further call does not add the same players again.
            bm.aiInfoList->clear();
            break;
        default:
            break;
    }
}

bool AIPlayers::makeUpAIByConfig(BattleManager& bm, const config::ai::AIRandomConfig* set, int camp) {
    if (!set || set->Weights.empty()) return false;
    RandNum& rn = RandNum::Instance();
    const config::ai::AIRandomConfig::RandomAiWeight* chosen = nullptr;
    // A single entry is taken without a draw and whatever its weight.
    if (set->Weights.size() == 1) {
        chosen = set->Weights.front().get();
    } else {
        // Summed in 64 bits so that the range check sees the true total before it is narrowed to
        // int for the draw.
        int64_t total = 0;
        for (const auto& w : set->Weights) total += w ? w->Weight : 0;
        if (total <= 0 || total > INT32_MAX) {
            engine::log("ai: set %d has weights summing to %lld; no AI added", set->Id,
                        static_cast<long long>(total));
            return false;
        }
        int r = 0;
        rn.__NextInt(rand_mark::kAiNickname, 0, static_cast<int>(total), &r);
        // Walks the weights until the draw is used up. With weights 30, 50 and 20, a draw of 45
        // goes to 15 and then to -35, which picks the second. A null entry counts as 0 and can't
        // turn r negative, so it is never picked.
        for (const auto& w : set->Weights) {
            r -= w ? w->Weight : 0;
            if (r < 0) {
                chosen = w.get();
                break;
            }
        }
    }
    const config::ai::AICustomConfig* custom = chosen ? chosen->Custom : nullptr;
    if (!custom || !custom->Entity) {
        engine::log("ai: set %d chose an AI without a hero; no AI added", set->Id);
        return false;
    }

    // A nickname number not given out in this battle; once none is left to draw, the next free one.
    const int n = static_cast<int>(
        TableConfigs::getTableConf_internal(config::common::NickNameConfig::runtime_typeid()).size());
    auto used = [&bm](int k) {
        return std::find(bm.usedNicknameIds.begin(), bm.usedNicknameIds.end(), k) != bm.usedNicknameIds.end();
    };
    // Counts the free numbers from 1 to n - 1; with none left the draws are skipped altogether.
    int freeInRange = 0;
    for (int k = 1; k < n; ++k) freeInRange += used(k) ? 0 : 1;
    int k = 0;
    bool drawn = false;
    if (freeInRange > 0) {
        for (int d = 0; d < kNicknameDrawLimit; ++d) {
            rn.__NextInt(rand_mark::kAiNickname, 1, n, &k);
            if (!used(k)) {
                drawn = true;
                break;
            }
        }
    }
    // The lowest free number may lie past the end of the table. When no nickname record exists for
    // it, the player gets an empty name and flag 0.
    if (!drawn)
        for (k = 1; used(k); ++k) {
        }
    // Taken before the hero is created, so a failed creation still uses up the number. The record
    // id is built from it: 7 gives 70190.
    bm.usedNicknameIds.push_back(k);
    const auto* nick = TableConfigs::get<config::common::NickNameConfig>(k * 10000 + 190);
    const std::string name = nick ? nick->Name.substr(0, 255) : std::string();

    Entity::DataForInit d;
    d.configId = custom->Entity->Id;
    d.position = bm.GetRandomBirthPlace(-1);
    d.level = 1;
    d.angle = 0;
    d.camp = camp;
    d.summoner = -1;
    // The create event is fired by hand further down, after the player record has been added.
    d.fireCreateEvent = false;
    Entity* e = bm.createEntity(d);
    if (!e || e->getEntityType() != Entity::kHero) {
        engine::log("ai: the hero of AI %d (entity %d) cannot be created; no AI added", custom->Id,
                    d.configId);
        return false;
    }
    auto* hero = static_cast<Hero*>(e);
    std::vector<SPetInfo> pets(1);
    pets[0].ids = {custom->PetId, 0, 0};
    PlayInfo::DataForInit r;
    r.common.key = hero->getKey();
    r.common.nickName = name;
    r.common.camp = camp;
    r.common.heroId = custom->Entity->Id;
    r.common.headIcon = 1;
    r.common.nationalFlag = nick ? nick->Param3 : 0;
    // Points at the local vector, which stays alive until this function returns.
    r.pets = &pets;
    PlayerInfoManager::Instance().addAIPlayer(r, 0);
    if (LogicEventSystem* es = events()) {
        CreateEntityEventArgs c;
        c.entity = hero;
        es->EntityCreate.FireEvent(c, true);
        SetPlayerNameEventArgs nm;
        nm.entityKey = hero->getKey();
        nm.playerName = name;
        es->SetPlayerName.FireEvent(nm, true);
        LogicEventArgs l;
        es->NormalRankingChange.FireEvent(l, true);
    }
    // The preset plans and the special skills are set before reAddSkillRandom is called.
    // SetPreOperation gets a pointer into the config record, not a copy.
    CSkillRandom& offers = hero->getSkillRandom();
    offers.SetPreOperation(&custom->ChangePlans);
    offers.AddEnhanceSkill(custom->EnhanceSkill);
    offers.AddSpecialSkill(custom->SpecialSkill, 100);
    offers.AddSpecialSkill(custom->PetId, 100);
    for (const auto& co : custom->CoPets)
        if (co) offers.AddSpecialSkill(co->PetId, co->Value);
    hero->reAddSkillRandom();
    hero->setAIType(1);
    // Looked up by the entity's ConfigId, not by the Id that created the hero. BattleDataManager
    // stores the resource sent here as the player's skin.
    const auto* hc = TableConfigs::get<config::hero::HeroConfig>(custom->Entity->ConfigId);
    if (hc && hc->Resource) {
        Int2Args a;
        a.value1 = hero->getKey();
        a.value2 = hc->Resource->Id;
        if (LogicEventSystem* es = events()) es->EntitySkillAdd.FireEvent(a, true);
    }
    return true;
}

// Expects {"addAI": [{"ai_config_id": 5, "camp": 2}]} and looks only at the first member of the
// object. With other input the id stays 0, and nothing is added if no set has that id.
void AIPlayers::onPlayerData(BattleManager& bm, const EntityFunctionEventArgs& args) {
    auto doc = korvo_util::jsonParse(args.param);
    int id = 0, camp = 0;
    const cJSON* first = (doc && cJSON_IsObject(doc.get())) ? doc->child : nullptr;
    if (first && cJSON_IsArray(first) && first->string && std::string(first->string) == "addAI") {
        for (const cJSON* el = first->child; el; el = el->next) {
            if (!cJSON_IsObject(el)) continue;
            if (auto v = korvo_util::jsonInt(el, "ai_config_id")) id = *v;
            if (auto v = korvo_util::jsonInt(el, "camp")) camp += *v;
        }
    }
    makeUpAIByConfig(bm, TableConfigs::get<config::ai::AIRandomConfig>(id), camp);
}
