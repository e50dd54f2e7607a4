/*
 * Keeps camp scores and player kill, streak and combo counters up to date and raises the matching
 * events. onKDAChange handles one death: it finds the player to credit, stores a kill record
 * through noteKill, updates killer and then victim, and tests whether the victim's camp is out or
 * has reached its death limit. The results of those tests are held in locals and announced after
 * the counters are final. onEntityFunc is the other way in, turning JSON sent by an entity into
 * counter changes, combo steps or camp scores.
 */
#include "battle/match/PlayerInfoManager.h"

#include <algorithm>
#include <string>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoParts.h"
#include "events/LogicEventSystem.h"
#include "util/JsonValue.h"
#include "util/SaturatingCast.h"

using player_info_detail::fireCampScoreChange;
using player_info_detail::fireKDAChange;
using player_info_detail::fireTeamOut;
using player_info_detail::validCamp;

namespace {

void fireCombo(int kind, int count, int value, int key) {
    Int4Args a;
    a.value1 = kind;
    a.value2 = count;
    a.value3 = value;
    a.value4 = key;
    if (auto* es = events()) es->ComboChange.FireEvent(a, true);
}
}  // namespace

// ---------------------------------------------------------------- camp scores

void PlayerInfoManager::SetBasicCampScore(int camp, int score) {
    CampInfo* c = getCampInfo(camp);
    // Setting the score it already has raises no event. The Add methods below raise one for any
    // delta on a known camp, even 0.
    if (!c || c->score.basicScore == score) return;
    c->score.SetBasicScore(score);
    fireCampScoreChange();
}
void PlayerInfoManager::SetAreaCampScore(int camp, int score) {
    CampInfo* c = getCampInfo(camp);
    if (!c || c->score.areaScore == score) return;
    c->score.SetAreaScore(score);
    fireCampScoreChange();
}
void PlayerInfoManager::AddBasicCampScore(int camp, int delta) {
    CampInfo* c = getCampInfo(camp);
    if (!c) return;
    c->score.AddBasicScore(delta);
    fireCampScoreChange();
}
void PlayerInfoManager::AddAreaCampScore(int camp, int delta) {
    CampInfo* c = getCampInfo(camp);
    if (!c) return;
    c->score.AddAreaScore(delta);
    fireCampScoreChange();
}

// ---------------------------------------------------------------- kills, streaks, combos

void PlayerInfoManager::noteKill(int killerKey, int victimKey, float time) {
    KillRecord k;
    k.time = time;
    k.victimKey = victimKey;
    k.killerKey = killerKey;
    if (const PlayInfo* v = getPlayInfoByKey(victimKey)) {
        k.victimHeld = true;
        k.victimName = v->common.nickName;
        k.victimCamp = v->common.camp;
    }
    const PlayInfo* credited = getPlayInfoByKey(killerKey);
    // Read before the summoner lookup can replace credited, so killerHeld is true only when the
    // killer key itself belongs to a player.
    k.killerHeld = credited != nullptr;
    const BattleManager* bm = BattleManager::ConstInstance();
    if (const Entity* e = !credited && bm ? bm->findEntityByKey(killerKey) : nullptr) {
        k.killerEntity = true;
        k.killerConfigId = e->getConfigId();
        if (e->getSummoner() >= 0) credited = getPlayInfoByKey(e->getSummoner());
        k.summonerHeld = credited != nullptr;
    }
    if (credited) {
        k.creditedKey = credited->common.key;
        k.creditedCamp = credited->common.camp;
        k.creditedName = credited->common.nickName;
    }
    // Dropping the oldest record first keeps the list at kKillRecords entries or fewer.
    if (killRecords_.size() >= kKillRecords) killRecords_.erase(killRecords_.begin());
    killRecords_.push_back(std::move(k));
}

bool PlayerInfoManager::onKDAChange(int killerKey, int victimKey) {
    BattleManager* bm = BattleManager::Instance();
    PlayInfo* K = getPlayInfoByKey(killerKey);
    bool selfKill = false;
    if (K) {
        selfKill = killerKey == victimKey;
    } else if (const Entity* e = bm ? bm->findEntityByKey(killerKey) : nullptr) {
        const int s = e->getSummoner();
        // A victim killed by its own summoned entity counts as a self kill. K then stays null, so
        // nobody receives a kill for it.
        if (s == victimKey) selfKill = true;
        if (s != -1 && s != victimKey) K = getPlayInfoByKey(s);
    }
    PlayInfo* V = getPlayInfoByKey(victimKey);
    const float now = logicTime();
    // Recorded before any counter changes and for each death reported, including self kills and
    // killers that cannot be found.
    noteKill(killerKey, victimKey, now);

    if (selfKill && V)
        if (BattleData* b = BattleDataManager::Instance().getBattleData(V->common.seatIndex))
            b->selfKills += 1;

    int notice[3] = {0, 0, 0};
    if (killerKey != victimKey && K) {
        K->kills += 1;
        if (const Entity* ve = bm ? bm->findEntityByKey(victimKey) : nullptr)
            if (ve->getRealHeroUid() > 0) K->countHeroKill(ve->getRealHeroUid());
        const std::string victimName = V ? V->common.nickName : std::string();
        const int victimCamp = V ? V->common.camp : 0;
        if (victimCamp == K->common.camp) K->teamKills += 1;
        auto fireStreak = [&](int count) {
            ContinuekillEventArgs a(K->common.key, count, K->common.nickName, victimName, K->common.camp,
                                    victimCamp);
            if (auto* es = events()) es->ContinueKill.FireEvent(a, true);
        };
        // A lastKillTime of about zero means no kill yet. That, or a gap longer than
        // kStreakWindow, starts a new streak at 1, and only such a starting kill can be first
        // blood. A lone kill announces a streak only when it is first blood.
        if (K->lastKillTime <= 0.0000001f || now - K->lastKillTime > kStreakWindow) {
            K->killStreak = 1;
            const bool first = bm && bm->getIsFirstBloodAndSetFalse();
            if (first && V) {
                K->firstBlood = true;
                bm->addFirstBloodSkill(victimKey, kFirstBloodSkill);
                fireStreak(1);
            }
        } else {
            K->killStreak += 1;
            K->maxKillStreak = std::max(K->maxKillStreak, K->killStreak);
            if (V) fireStreak(K->killStreak);
        }
        K->lastKillTime = now;
        // Only kills between different camps count for revenge. If player 7 kills player 9 and 9
        // later kills 7, the second notice is 9, 7, 1. Clearing lastKillerKey makes one death good
        // for one revenge.
        if (V && V->common.camp != K->common.camp) {
            V->lastKillerKey = K->common.key;
            bool revenge = false;
            if (K->lastKillerKey == V->common.key) {
                K->lastKillerKey = -1;
                revenge = true;
            }
            notice[0] = K->common.key;
            notice[1] = V->common.key;
            notice[2] = revenge ? 1 : 0;
        }
        // Looked up by killerKey and not through K, so a kill made by a summoned entity credits
        // its summoner above but adds nothing to campKills.
        if (const PlayInfo* direct = getPlayInfoByKey(killerKey)) {
            const Entity* h = getHeroByPlayerIndex(direct->common.seatIndex);
            if (h && validCamp(h->getCamp())) campKills[static_cast<std::size_t>(h->getCamp())] += 1;
        }
    }

    bool killCountEnd = false;
    int killCountCamp = 0;
    bool teamOut = false;
    int outCamp = 0, outRank = 0;
    if (V) {
        V->deaths += 1;
        if (bm)
            V->survivalTime = korvo_util::saturatingToInt(
                bm->getFrameDelta() *
                static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame() - bm->getReadyFrames()));
        // Ending a streak of three or more is announced with a count of -1. This has to come
        // before the reset of killStreak below, which would hide the streak.
        if (killerKey != victimKey && K && V->killStreak > 2) {
            ContinuekillEventArgs a(K->common.key, -1, K->common.nickName, V->common.nickName, K->common.camp,
                                    V->common.camp);
            if (auto* es = events()) es->ContinueKill.FireEvent(a, true);
        }
        V->killStreak = 0;
        const uint32_t flags = rankingFlags();
        const int r = reviveCount();
        const int camp = V->common.camp;
        // Bit 0 enables elimination, and a negative revive count turns it off. The victim's new
        // death is already counted: with one revive, a member who is not live and has two deaths
        // is out for good.
        if ((flags & 1u) && r >= 0) {
            int alive = 0;
            for (const auto& [key, p] : byKey)
                if (p->common.camp == camp && (p->deaths <= r || p->live)) ++alive;
            if (alive == 0) {
                // The camp places just behind those still alive, so with two teams left it is
                // ranked 3.
                outRank = getAliveTeamNum() + 1;
                outCamp = camp;
                teamOut = true;
                if (bm) bm->delayDestoryHerosByCamp(camp);
            }
        }
        static const std::string kMaxKills = "V_I_Value_MaxKillCount";
        const int m = bm ? bm->getMapInfo().GetInt(kMaxKills) : -1;
        // Bit 1 ends the match once a camp's deaths together reach the map's limit; a negative
        // limit, also used without a BattleManager, disables this. The penalty of -1 makes
        // sortByKillCount place the losing camp's players behind the others. The sum is 64 bits
        // wide so that adding many counts cannot overflow.
        if ((flags & 2u) && m >= 0) {
            int64_t sum = 0;
            for (const auto& [key, p] : byKey)
                if (p->common.camp == camp) sum += p->deaths;
            if (sum >= m) {
                for (auto& [key, p] : byKey)
                    if (p->common.camp == camp) p->rankPenalty = -1;
                killCountEnd = true;
                killCountCamp = camp;
            }
        }
    }
    fireKDAChange();
    // Reaching the death limit takes precedence: if the same death also eliminates the camp, no
    // team rank is set here and no team-out event is raised.
    if (killCountEnd) {
        Int2Args a;
        a.value1 = killCountCamp;
        a.value2 = static_cast<int32_t>(rankingFlags());
        if (auto* es = events()) es->KDAGameEnd.FireEvent(a, true);
    } else if (teamOut) {
        setTeamRank(outCamp, outRank);
        fireTeamOut(outCamp, victimKey, outRank);
        // Rank 2 means a single team is left, so the camp of the first live player outside the
        // losing one is ranked 1 and announced as well. Leaving the loop right after the event
        // means byKey is not walked further once handlers have run.
        if (outRank == 2) {
            for (const auto& [key, p] : byKey) {
                if (p->live && p->common.camp != outCamp) {
                    const int winner = p->common.camp;
                    const int winnerKey = p->common.key;
                    setTeamRank(winner, 1);
                    fireTeamOut(winner, winnerKey, 1);
                    break;
                }
            }
        }
    }
    // Raised for each death, with three zeros when it was not a kill between different camps.
    Int3Args n;
    n.value1 = notice[0];
    n.value2 = notice[1];
    n.value3 = notice[2];
    if (auto* es = events()) es->FoeChange.FireEvent(n, true);
    return true;
}

// The first step earns nothing, the second 2 points and each later one 1 point, so a combo of 4 is
// worth 2 + 1 + 1 = 4. Passing through 8 counts one eightCombos, however long the combo then runs.
void PlayerInfoManager::comboStep(PlayInfo& p, int value) {
    p.combo += 1;
    p.comboTime = logicTime();
    p.maxCombo = std::max(p.maxCombo, p.combo);
    if (p.combo == 2) {
        p.comboPoints += 2;
        fireCombo(1, 2, value, p.common.key);
    } else if (p.combo >= 3) {
        if (p.combo == 8) p.eightCombos += 1;
        p.comboPoints += 1;
        fireCombo(2, p.combo, value, p.common.key);
    }
}

void PlayerInfoManager::breakCombo(int key) {
    PlayInfo* p = getPlayInfoByKey(key);
    // A comboTime of zero marks that no combo is running, so repeated breaks raise only one event.
    if (!p || p->comboTime == 0.0f) return;
    p->combo = 0;
    p->comboTime = 0.0f;
    fireCombo(0, 0, 0, key);
}

bool PlayerInfoManager::onEntityFunc(const LogicEventArgs& args) {
    // The cast is unchecked: this handler must be attached only to an event that carries
    // EntityFunctionEventArgs.
    const auto& a = static_cast<const EntityFunctionEventArgs&>(args);
    if (a.eventId != 1020) return true;
    if (a.param.empty()) return false;
    auto doc = korvo_util::jsonParse(a.param);
    if (!doc) return false;
    // Only the first member of the root object is read, and it must be an array; its name selects
    // the branch below. The nodes belong to doc, which has to stay in scope during the walk.
    const cJSON* first = cJSON_IsObject(doc.get()) ? doc->child : nullptr;
    if (!first || !cJSON_IsArray(first) || !first->string) return true;
    const std::string name = first->string;
    if (name == "data") {
        PlayInfo* p = getPlayInfoByKey(a.entityKey);
        if (!p) return false;
        for (const cJSON* el = first->child; el; el = el->next) {
            if (!cJSON_IsObject(el)) continue;
            for (const cJSON* m = el->child; m; m = m->next) {
                if (!m->string) continue;
                const std::string k = m->string;
                // A value that is not a number counts as 0. For example,
                // {"data":[{"goal":1},{"combotips":5}]} adds one goal and makes one combo step
                // with value 5.
                const int v = cJSON_IsNumber(m) ? korvo_util::jsonNumberToInt(m) : 0;
                if (k == "chest")
                    p->chests += v;
                else if (k == "package")
                    p->packages += v;
                else if (k == "goal")
                    p->goals += v;
                else if (k == "own_goal")
                    p->ownGoals += v;
                else if (k == "rune")
                    p->runes += v;
                else if (k == "rune_path") {
                    if (cJSON_IsString(m)) p->runePath = m->valuestring;
                } else if (k == "combotips")
                    comboStep(*p, v);
            }
        }
    } else if (name == "camp_data") {
        BattleManager* bm = BattleManager::Instance();
        if (const Entity* e = bm ? bm->findEntityByKey(a.entityKey) : nullptr) {
            if (CampInfo* c = getCampInfo(e->getCamp())) {
                for (const cJSON* el = first->child; el; el = el->next) {
                    if (!cJSON_IsObject(el)) continue;
                    for (const cJSON* m = el->child; m; m = m->next) {
                        if (!m->string || !cJSON_IsNumber(m)) continue;
                        const std::string k = m->string;
                        if (k == "score_set")
                            c->score.SetBasicScore(korvo_util::jsonNumberToInt(m));
                        else if (k == "score_add")
                            c->score.AddBasicScore(korvo_util::jsonNumberToInt(m));
                    }
                }
            }
        }
        // Raised once after the whole array, so listeners see the final score and not each step.
        fireCampScoreChange();
    }
    return true;
}
