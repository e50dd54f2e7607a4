#include "battle/match/PlayerInfoManager.h"

#include <algorithm>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchHooks.h"
#include "config/TableConfigs.h"
#include "config/ai/AIRecords.h"
#include "config/hero/EntityRecords.h"
#include "engine/base/Log.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "room2/room2.pb.h"
#include "util/JsonValue.h"
#include "util/KorvoSort.h"
#include "util/SaturatingCast.h"

PlayerInfoManager PlayerInfoManager::s_Instance;

namespace {

void fireCampScoreChange() {
    LogicEventArgs a;
    if (auto* es = events()) es->CampScoreChange.FireEvent(a, true);
}
void firePlayerListChanged() {
    LogicEventArgs a;
    if (auto* es = events()) es->NormalRankingChange.FireEvent(a, true);
}
void fireKDAChange() {
    LogicEventArgs a;
    if (auto* es = events()) es->KDAChange.FireEvent(a, true);
}
void fireTeamOut(int camp, int key, int rank) {
    Int3Args a;
    a.value1 = camp;
    a.value2 = key;
    a.value3 = rank;
    if (auto* es = events()) es->TeamOut.FireEvent(a, true);
}
void fireCombo(int kind, int count, int value, int key) {
    Int4Args a;
    a.value1 = kind;
    a.value2 = count;
    a.value3 = value;
    a.value4 = key;
    if (auto* es = events()) es->ComboChange.FireEvent(a, true);
}
bool validCamp(int camp) { return camp >= 0 && camp < PlayerInfoManager::kCampCount; }

int aiWeight(int type) {
    const auto& list = config::ai::AIModule::iAIScore;
    if (type < 0 || type >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(type)]) return 0;
    return list[static_cast<std::size_t>(type)]->Score;
}
}  // namespace

// ---------------------------------------------------------------- records

void PlayInfo::CommonData::assign(const CommonData& o) {
    const int64_t keep = enterTime;
    *this = o;
    if (o.enterTime == 0) enterTime = keep;
}

PlayInfo::PlayInfo(const DataForInit& d)
    : score(d.score),
      kills(d.kills),
      deaths(d.deaths),
      assists(d.assists),
      killStreak(d.killStreak),
      maxKillStreak(d.maxKillStreak),
      oldScore(d.score),
      displayScore(d.score) {
    common.assign(d.common);
    if (d.extraSkills) extraSkills = *d.extraSkills;
    if (d.skillRandom) skillRandom.Copy(d.skillRandom);
    if (d.pets) {
        pets = *d.pets;
        if (!pets.empty()) pet = pets.front();
    }
    highHeroLevel = common.heroLevel > 24;
}

void PlayInfo::countHeroKill(int32_t uid) {
    auto it = heroKills.find(uid);
    if (it == heroKills.end()) {
        if (spareKillNodes_.empty()) {
            it = heroKills.emplace(uid, 0).first;
        } else {
            auto node = spareKillNodes_.extract(spareKillNodes_.begin());
            node.key() = uid;
            node.mapped() = 0;
            it = heroKills.insert(std::move(node)).position;
        }
    }
    it->second += 1;
}

void PlayInfo::keepHeroKillNodes(std::size_t heroes) {
    while (heroKills.size() + spareKillNodes_.size() < heroes) {
        const int32_t key = spareKillNodes_.empty() ? 0 : spareKillNodes_.rbegin()->first + 1;
        spareKillNodes_.emplace_hint(spareKillNodes_.end(), key, 0);
    }
}

const HeroPlayerRecord* PlayInfo::heroRecord() {
    heroRecord_.keptSkills.clear();
    for (std::size_t i = 0; i + 1 < extraSkills.size(); i += 2)
        heroRecord_.keptSkills.emplace_back(extraSkills[i], extraSkills[i + 1]);
    heroRecord_.randomBaseSkill = skillRandom.GetBaseSkillId();
    for (int i = 0; i < 3; ++i) heroRecord_.petEnhance[i] = pet.ids[static_cast<std::size_t>(i)];
    heroRecord_.vipLevel = common.vipLevel;
    heroRecord_.deaths = deaths;
    heroRecord_.kills = kills;
    heroRecord_.oldScore = oldScore;
    heroRecord_.randomSkills = &skillRandom;
    return &heroRecord_;
}

void CampScoreInfo::SetBasicScore(int32_t v) {
    basicScore = v;
    if (auto* bm = BattleManager::ConstInstance()) changeFrame = bm->getFrameCount();
}
void CampScoreInfo::AddBasicScore(int32_t v) { SetBasicScore(basicScore + v); }
void CampScoreInfo::SetAreaScore(int32_t v) {
    areaScore = v;
    if (auto* bm = BattleManager::ConstInstance()) changeFrame = bm->getFrameCount();
}
void CampScoreInfo::AddAreaScore(int32_t v) { SetAreaScore(areaScore + v); }

PlayerInfoManager::RoleData::RoleData() = default;
PlayerInfoManager::RoleData::~RoleData() = default;
void PlayerInfoManager::RoleData::SetSaveData(const pto::room2::LevelSaveData* d) {
    if (!d) return;
    saveData = std::make_unique<pto::room2::LevelSaveData>(*d);
}
void PlayerInfoManager::RoleData::SetBringData(const pto::equip::SPVEBringInfo* d) {
    if (!d) return;
    bringData = std::make_unique<pto::equip::SPVEBringInfo>(*d);
}

// ---------------------------------------------------------------- registry

PlayerInfoManager::PlayerInfoManager() { clear(); }

PlayerInfoManager::~PlayerInfoManager() {
    for (auto& [seat, p] : byIndex) delete p;
}

int PlayerInfoManager::frameCount() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getFrameCount() : 0;
}
float PlayerInfoManager::logicTime() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getLogicTime() : 0.0f;
}
uint32_t PlayerInfoManager::rankingFlags() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm ? bm->getRankingFlags() : 0u;
}
int PlayerInfoManager::reviveCount() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    static const std::string kName = "V_I_Value_ReviveCount";  // built once: asked on every kill
    return bm ? bm->getMapInfo().GetInt(kName) : -1;
}

void PlayerInfoManager::takeOutOfAllInfos(const PlayInfo* info) {
    auto it = std::find(allInfos.begin(), allInfos.end(), info);
    if (it == allInfos.end()) return;
    const int camp = info->common.camp;
    allInfos.erase(it);
    rankedValid_ = false;
    if (std::none_of(allInfos.begin(), allInfos.end(),
                     [camp](const PlayInfo* p) { return p->common.camp == camp; }))
        fireCampScoreChange();
}

void PlayerInfoManager::storeRecord(PlayInfo* info) {
    const int seat = info->common.seatIndex;
    const int camp = info->common.camp;
    byIndex[seat] = info;
    byKey[info->common.key] = info;
    reindex();
    allInfos.push_back(info);
    rankedValid_ = false;
    // Each player counts kills by the victim's hero: a node kept for every hero in the
    // battle makes a first kill allocate nothing.
    for (PlayInfo* p : allInfos) p->keepHeroKillNodes(allInfos.size());
    // Callers keep camps within 0..101 (the operation that adds a hero checks its team).
    CampInfo& c = camps[static_cast<std::size_t>(camp)];
    if (c.camp == -1) {
        c.camp = camp;
        c.score.areaScore += GetCampInitialScore(camp);
        c.score.changeFrame = frameCount();
        c.out = false;
        fireCampScoreChange();
    }
    campEverPlayers[static_cast<std::size_t>(camp)] += 1;
    campPlayers[static_cast<std::size_t>(camp)] += 1;
    if (camp >= 1 && campPlayers[static_cast<std::size_t>(camp)] == 1) campCount += 1;
    teamCount = static_cast<int32_t>(
        std::count_if(campEverPlayers.begin(), campEverPlayers.end(), [](int n) { return n > 0; }));
    BattleDataManager::Instance().addPlayer(seat);
    rebuildStatsIndex();
}

void PlayerInfoManager::rebuildStatsIndex() {
    BattleDataManager& stats = BattleDataManager::Instance();
    statsIndex_.rebuild(byKey, [&stats](const PlayInfo* p) { return stats.getBattleData(p->common.seatIndex); });
    statsVersion_ = stats.getSeatsVersion();
}

void PlayerInfoManager::addPlayer(const PlayInfo::DataForInit& data) {
    const int seat = data.common.seatIndex;
    if (!validCamp(data.common.camp)) {
        engine::log("players: seat %d asks for camp %d, outside 0..101; not added", seat, data.common.camp);
        return;
    }
    if (auto it = byIndex.find(seat); it != byIndex.end()) {
        PlayInfo* old = it->second;
        if (old->live) return;
        byKey.erase(old->common.key);
        const int oldCamp = old->common.camp;
        if (validCamp(oldCamp)) {
            campPlayers[static_cast<std::size_t>(oldCamp)] -= 1;
            if (oldCamp >= 1 && campPlayers[static_cast<std::size_t>(oldCamp)] == 0) campCount -= 1;
        }
        takeOutOfAllInfos(old);
        delete old;
        byIndex.erase(seat);
        reindex();
    }
    storeRecord(new PlayInfo(data));
}

void PlayerInfoManager::addAIPlayer(const PlayInfo::DataForInit& data, int aiType) {
    if (!validCamp(data.common.camp)) {
        engine::log("players: an AI player asks for camp %d, outside 0..101; not added", data.common.camp);
        return;
    }
    // A relayed frame can seat a player below 0 too: an AI player takes the next seat nobody
    // holds, never one whose record it would put out of the register.
    do {
        nextAISeat -= 1;
    } while (byIndex.count(nextAISeat) != 0);
    auto* p = new PlayInfo(data);
    p->aiType = aiType;
    p->common.seatIndex = nextAISeat;
    storeRecord(p);
}

void PlayerInfoManager::removePlayerByKey(int key) {
    const int seat = findIndexByKey(key);
    PlayInfo* p = nullptr;
    if (auto it = byKey.find(key); it != byKey.end())
        p = it->second;
    else if (auto jt = byIndex.find(seat); jt != byIndex.end())
        p = jt->second;
    if (!p) return;
    const int camp = p->common.camp;
    takeOutOfAllInfos(p);
    byKey.erase(p->common.key);
    byIndex.erase(p->common.seatIndex);
    reindex();
    const int removedSeat = p->common.seatIndex;
    delete p;
    if (validCamp(camp)) {
        campPlayers[static_cast<std::size_t>(camp)] -= 1;
        if (camp >= 1 && campPlayers[static_cast<std::size_t>(camp)] == 0) campCount -= 1;
    }
    fireKDAChange();
    firePlayerListChanged();
    BattleDataManager::Instance().delPlayer(removedSeat);
    rebuildStatsIndex();
}

void PlayerInfoManager::eraseFromAllInfos(const PlayInfo* info) { takeOutOfAllInfos(info); }

void PlayerInfoManager::clear() {
    for (auto& [seat, p] : byIndex) delete p;
    byIndex.clear();
    byKey.clear();
    reindex();
    allInfos.clear();
    campRanks.clear();
    rankedValid_ = false;
    campKills.fill(0);
    campPlayers.fill(0);
    campEverPlayers.fill(0);
    for (CampInfo& c : camps) c = CampInfo{};
    campCount = teamCount = 0;
    nextAISeat = -1;
}

// ---------------------------------------------------------------- lookups

int PlayerInfoManager::findIndexByKey(int key) const {
    const PlayInfo* p = getPlayInfoByKey(key);
    return p ? p->common.seatIndex : -1;
}
int PlayerInfoManager::findKeyByIndex(int seat) const {
    const PlayInfo* p = getPlayInfoByIndex(seat);
    return p ? p->common.key : -1;
}
Entity* PlayerInfoManager::getHeroByPlayerIndex(int seat) const {
    BattleManager* bm = BattleManager::Instance();
    return bm ? bm->findHeroByKey(findKeyByIndex(seat)) : nullptr;
}
void PlayerInfoManager::getPlayersInfoByCamp(int camp, std::vector<const PlayInfo*>* out) const {
    for (const auto& [key, p] : byKey)
        if (p->common.camp == camp) out->push_back(p);
}
CampInfo* PlayerInfoManager::getCampInfo(int camp) {
    return validCamp(camp) ? &camps[static_cast<std::size_t>(camp)] : nullptr;
}
const CampInfo* PlayerInfoManager::getCampInfo(int camp) const {
    return validCamp(camp) ? &camps[static_cast<std::size_t>(camp)] : nullptr;
}
int PlayerInfoManager::getScoreByCamp(int camp) const {
    return validCamp(camp) ? campKills[static_cast<std::size_t>(camp)] : 0;
}
int PlayerInfoManager::getPlayerNumByCamp(int camp) const {
    return validCamp(camp) ? campPlayers[static_cast<std::size_t>(camp)] : 0;
}
int PlayerInfoManager::getPlayOldScoreByKey(int key) const {
    const PlayInfo* p = getPlayInfoByKey(key);
    return p ? p->oldScore : 0;
}
int PlayerInfoManager::getPlayerIndexByVoiceMemberId(int camp, int member) const {
    const int64_t i = static_cast<int64_t>(camp) * 3 + member;
    return (i >= 0 && i < kVoiceSeats) ? voiceSeats[static_cast<std::size_t>(i)] : 0;
}
int PlayerInfoManager::GetCampInitialScore(int camp) const {
    // Only custom-play rules give camps a starting score.
    return MatchHooks::get().campInitialScore ? MatchHooks::get().campInitialScore(camp) : 0;
}
bool PlayerInfoManager::CanSendLogInfo(int seat, int excludedSeat) const {
    for (const auto& [s, p] : byIndex)
        if (s > 0 && s < seat && s != excludedSeat) return false;
    return true;
}

// ---------------------------------------------------------------- setters

void PlayerInfoManager::setPlayerLive(int key, bool v) {
    if (PlayInfo* p = getPlayInfoByKey(key)) p->live = v;
}
void PlayerInfoManager::setLeaveFlag(int seat, bool v) {
    if (PlayInfo* p = getPlayInfoByIndex(seat)) p->left = v;
}
void PlayerInfoManager::setPlayerMonthCard(int seat, bool v) {
    if (PlayInfo* p = getPlayInfoByIndex(seat)) p->monthCard = v;
}
void PlayerInfoManager::setVoiceState(int seat, int v) {
    if (PlayInfo* p = getPlayInfoByIndex(seat)) p->voiceState = v;
}
void PlayerInfoManager::setLastOperationTime(int seat, float t) {
    if (PlayInfo* p = getPlayInfoByIndex(seat)) p->lastOperationTime = t;
}
void PlayerInfoManager::setVoiceMemberId(int seat, int camp, int member) {
    const int64_t i = static_cast<int64_t>(camp) * 3 + member;
    if (i >= 0 && i < kVoiceSeats) voiceSeats[static_cast<std::size_t>(i)] = seat;
}
void PlayerInfoManager::setPlayScoreByKey(int key, int score) {
    if (PlayInfo* p = getPlayInfoByKey(key)) {
        if (BattleData* b = BattleDataManager::Instance().getBattleData(p->common.seatIndex)) {
            if (score > p->score) b->scoreGained += score - p->score;
            b->maxScore = std::max(b->maxScore, score);
        }
        p->score = p->displayScore = score;
    }
    firePlayerListChanged();
}
void PlayerInfoManager::setPlayOldScoreByKey(int key, int v) {
    if (PlayInfo* p = getPlayInfoByKey(key)) p->oldScore = v;
}
void PlayerInfoManager::setKDAInfoByKey(int key, int k, int d, int a, int streak, int lastKill, int maxStreak,
                                        int lastKiller) {
    PlayInfo* p = getPlayInfoByKey(key);
    if (!p) return;
    p->kills = k;
    p->deaths = d;
    p->assists = a;
    p->killStreak = streak;
    p->lastKillTime = static_cast<float>(lastKill);
    p->maxKillStreak = maxStreak;
    p->lastKillerKey = lastKiller;
}
void PlayerInfoManager::setRandomSkillsByKey(int key, const CSkillRandom* state) {
    if (PlayInfo* p = getPlayInfoByKey(key); p && state) p->skillRandom.Copy(state);
}
void PlayerInfoManager::setPlayerPetByIndex(int seat, int petIndex) {
    PlayInfo* p = getPlayInfoByIndex(seat);
    if (!p || petIndex < 0 || petIndex > 2) return;
    p->pet = petIndex < static_cast<int>(p->pets.size()) ? p->pets[static_cast<std::size_t>(petIndex)]
                                                         : SPetInfo{};
}
void PlayerInfoManager::clearPlayInfoByRepick(int seat) {
    PlayInfo* p = getPlayInfoByIndex(seat);
    if (!p) return;
    p->score = p->displayScore = 0;
    p->skillRandom.clear();
    p->killStreak = 0;
    p->lastKillTime = 0.0f;
    p->maxKillStreak = 0;
}
void PlayerInfoManager::setTeamRank(int camp, int rank) {
    for (auto& [key, p] : byKey)
        if (p->common.camp == camp) p->teamRank = rank;
}
bool PlayerInfoManager::onTeamOut(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int3Args&>(args);
    if (validCamp(a.value1)) camps[static_cast<std::size_t>(a.value1)].out = true;
    return true;
}
bool PlayerInfoManager::onAssistChange(int key, int assists) {
    if (PlayInfo* p = getPlayInfoByKey(key)) p->assists = assists;
    return true;
}
bool PlayerInfoManager::onLearnMaxSKill(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int2Args&>(args);
    if (PlayInfo* p = getPlayInfoByKey(a.value1)) p->maxSkill = a.value2;
    return true;
}

// ---------------------------------------------------------------- camp scores

void PlayerInfoManager::SetBasicCampScore(int camp, int score) {
    CampInfo* c = getCampInfo(camp);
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

void PlayerInfoManager::RegistLogicEvent() {
    LogicEventSystem* es = events();
    if (!es) return;
    es->PlayerEntityFunction.RegisterCallback(this,
                                              [this](const LogicEventArgs& a) { return onLearnMaxSKill(a); });
    es->EntityFunctionLogic.RegisterCallback(this,
                                             [this](const LogicEventArgs& a) { return onEntityFunc(a); });
    es->TeamOut.RegisterCallback(this, [this](const LogicEventArgs& a) { return onTeamOut(a); });
}

void PlayerInfoManager::UnRegistLogicEvent() {
    LogicEventSystem* es = events();
    if (!es) return;
    es->PlayerEntityFunction.UnRegisterCallback(this);
    es->EntityFunctionLogic.UnRegisterCallback(this);
    es->TeamOut.UnRegisterCallback(this);
}

// ---------------------------------------------------------------- kills, streaks, combos

bool PlayerInfoManager::onKDAChange(int killerKey, int victimKey) {
    BattleManager* bm = BattleManager::Instance();
    PlayInfo* K = getPlayInfoByKey(killerKey);
    bool selfKill = false;
    if (K) {
        selfKill = killerKey == victimKey;
    } else if (const Entity* e = bm ? bm->findEntityByKey(killerKey) : nullptr) {
        const int s = e->getSummoner();
        if (s == victimKey) selfKill = true;
        if (s != -1 && s != victimKey) K = getPlayInfoByKey(s);
    }
    PlayInfo* V = getPlayInfoByKey(victimKey);
    const float now = logicTime();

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
        if (killerKey != victimKey && K && V->killStreak > 2) {
            ContinuekillEventArgs a(K->common.key, -1, K->common.nickName, V->common.nickName, K->common.camp,
                                    V->common.camp);
            if (auto* es = events()) es->ContinueKill.FireEvent(a, true);
        }
        V->killStreak = 0;
        const uint32_t flags = rankingFlags();
        const int r = reviveCount();
        const int camp = V->common.camp;
        if ((flags & 1u) && r >= 0) {
            int alive = 0;
            for (const auto& [key, p] : byKey)
                if (p->common.camp == camp && (p->deaths <= r || p->live)) ++alive;
            if (alive == 0) {
                outRank = getAliveTeamNum() + 1;
                outCamp = camp;
                teamOut = true;
                if (bm) bm->delayDestoryHerosByCamp(camp);
            }
        }
        static const std::string kMaxKills = "V_I_Value_MaxKillCount";
        const int m = bm ? bm->getMapInfo().GetInt(kMaxKills) : -1;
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
    if (killCountEnd) {
        Int2Args a;
        a.value1 = killCountCamp;
        a.value2 = static_cast<int32_t>(rankingFlags());
        if (auto* es = events()) es->KDAGameEnd.FireEvent(a, true);
    } else if (teamOut) {
        setTeamRank(outCamp, outRank);
        fireTeamOut(outCamp, victimKey, outRank);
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
    Int3Args n;
    n.value1 = notice[0];
    n.value2 = notice[1];
    n.value3 = notice[2];
    if (auto* es = events()) es->FoeChange.FireEvent(n, true);
    return true;
}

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
    if (!p || p->comboTime == 0.0f) return;
    p->combo = 0;
    p->comboTime = 0.0f;
    fireCombo(0, 0, 0, key);
}

bool PlayerInfoManager::onEntityFunc(const LogicEventArgs& args) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(args);
    if (a.eventId != 1020) return true;
    if (a.param.empty()) return false;
    auto doc = korvo_util::jsonParse(a.param);
    if (!doc) return false;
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
        fireCampScoreChange();
    }
    return true;
}

// ---------------------------------------------------------------- rankings

bool PlayerInfoManager::sortByScore(const PlayInfo* a, const PlayInfo* b) {
    if (a->score != b->score) return a->score > b->score;
    return a->kills > b->kills;
}

bool PlayerInfoManager::sortByKillCount(const PlayInfo* a, const PlayInfo* b) {
    if (a->left) return false;
    if (b->left) return true;
    if (a->rankPenalty != b->rankPenalty) return a->rankPenalty > b->rankPenalty;
    if (a->kills != b->kills) return a->kills > b->kills;
    return a->score > b->score;
}

bool PlayerInfoManager::sortPlayerByCampScore(const PlayInfo* a, const PlayInfo* b) const {
    if (a->common.camp != b->common.camp) {
        const CampInfo* ca = getCampInfo(a->common.camp);
        const CampInfo* cb = getCampInfo(b->common.camp);
        const int ta = ca ? ca->total() : 0, tb = cb ? cb->total() : 0;
        if (ta != tb) return ta > tb;
        return (ca ? ca->score.changeFrame : 0) >= (cb ? cb->score.changeFrame : 0);
    }
    if (a->score != b->score) return a->score > b->score;
    return a->common.accountId < b->common.accountId;
}

bool PlayerInfoManager::sortByCampScore(const CampInfo* a, const CampInfo* b) {
    if (a->total() != b->total()) return a->total() > b->total();
    return static_cast<uint32_t>(a->score.changeFrame) >= static_cast<uint32_t>(b->score.changeFrame);
}

bool PlayerInfoManager::sortByNumAndScore(const TEAM_INFO& a, const TEAM_INFO& b) {
    if (a.total != b.total) return a.total < b.total;
    if (a.members != b.members) return a.members < b.members;
    if (a.aiCount != b.aiCount) return a.aiCount > b.aiCount;
    return a.scoreSum < b.scoreSum;
}

bool PlayerInfoManager::rankingUnchanged(uint32_t flags) const {
    if (!rankedValid_ || flags != rankedFlags_ || ranked_.size() != allInfos.size()) return false;
    for (std::size_t i = 0; i < allInfos.size(); ++i) {
        const PlayInfo& p = *allInfos[i];
        if (!(ranked_[i] == RankedEntry{p.score, p.kills, p.rankPenalty, p.common.camp, p.common.rank, p.teamRank,
                                        p.left}))
            return false;
    }
    return true;
}

void PlayerInfoManager::sortAllInfos() {
    const uint32_t flags = rankingFlags();
    const bool byKills = flags & (1u << 17);
    const bool byCamp = !byKills && (flags & (1u << 19));
    // A reversed ranking turns its ties over on every pass, and the camp order's compare is
    // not a strict one: those sort every time.
    const bool repeatable = !byCamp && !(flags & (1u << 28));
    if (repeatable && rankingUnchanged(flags)) return;
    if (byKills)
        korvo_util::sort(allInfos.begin(), allInfos.end(), &PlayerInfoManager::sortByKillCount);
    else if (byCamp)
        korvo_util::sort(allInfos.begin(), allInfos.end(), [this](const PlayInfo* a, const PlayInfo* b) {
            return sortPlayerByCampScore(a, b);
        });
    else
        korvo_util::sort(allInfos.begin(), allInfos.end(), &PlayerInfoManager::sortByScore);
    if (flags & (1u << 28)) std::reverse(allInfos.begin(), allInfos.end());
    // Camps ranked by their first player; the map is written only when that changed.
    campOrder_.clear();
    auto campRank = [this](int camp) {
        for (const auto& [c, r] : campOrder_)
            if (c == camp) return r;
        return 0;
    };
    for (std::size_t i = 0; i < allInfos.size(); ++i) {
        PlayInfo* p = allInfos[i];
        p->common.rank = static_cast<int32_t>(i + 1);
        if (campRank(p->common.camp) == 0)
            campOrder_.emplace_back(p->common.camp, static_cast<int32_t>(campOrder_.size()) + 1);
    }
    bool same = campRanks.size() == campOrder_.size();
    for (std::size_t i = 0; same && i < campOrder_.size(); ++i) {
        auto it = campRanks.find(campOrder_[i].first);
        same = it != campRanks.end() && it->second == campOrder_[i].second;
    }
    if (!same) {
        // The same camps in another order only change their ranks: written in place, the
        // map's nodes are kept.
        bool sameCamps = campRanks.size() == campOrder_.size();
        for (std::size_t i = 0; sameCamps && i < campOrder_.size(); ++i)
            sameCamps = campRanks.count(campOrder_[i].first) != 0;
        if (sameCamps) {
            for (const auto& [c, r] : campOrder_) campRanks.find(c)->second = r;
        } else {
            campRanks.clear();
            for (const auto& [c, r] : campOrder_) campRanks.emplace(c, r);
        }
    }
    for (PlayInfo* p : allInfos) p->teamRank = campRank(p->common.camp);
    ranked_.clear();
    for (const PlayInfo* p : allInfos)
        ranked_.push_back(
            RankedEntry{p->score, p->kills, p->rankPenalty, p->common.camp, p->common.rank, p->teamRank, p->left});
    rankedFlags_ = flags;
    rankedValid_ = true;
}

void PlayerInfoManager::getTeamList(std::vector<int>& out) const {
    out.clear();
    std::array<bool, kCampCount> seen{};
    for (const auto& [key, p] : byKey)
        if (validCamp(p->common.camp)) seen[static_cast<std::size_t>(p->common.camp)] = true;
    for (int c = 0; c < kCampCount; ++c)
        if (seen[static_cast<std::size_t>(c)]) out.push_back(c);
}

void PlayerInfoManager::getAliveTeam(std::vector<int>& out) const {
    out.clear();
    const int r = reviveCount();
    std::array<bool, kCampCount> seen{};
    for (const auto& [key, p] : byKey)
        if (validCamp(p->common.camp) && isAliveMember(*p, r))
            seen[static_cast<std::size_t>(p->common.camp)] = true;
    for (int c = 0; c < kCampCount; ++c)
        if (seen[static_cast<std::size_t>(c)]) out.push_back(c);
}

int PlayerInfoManager::getAliveTeamNum() const {
    std::vector<int> v;
    getAliveTeam(v);
    return static_cast<int>(v.size());
}

int PlayerInfoManager::getAliveMemberNum(int camp, bool onlyLive) const {
    const int r = reviveCount();
    int n = 0;
    for (const auto& [key, p] : byKey)
        if (p->common.camp == camp && (onlyLive ? p->live : isAliveMember(*p, r))) ++n;
    return n;
}

void PlayerInfoManager::getAvailableCampInfoList(std::vector<const CampInfo*>& out) const {
    out.clear();
    std::vector<int> teams;
    getTeamList(teams);
    for (int c : teams)
        if (!camps[static_cast<std::size_t>(c)].out) out.push_back(&camps[static_cast<std::size_t>(c)]);
    korvo_util::sort(out.begin(), out.end(), &PlayerInfoManager::sortByCampScore);
    if (rankingFlags() & (1u << 28)) std::reverse(out.begin(), out.end());
}

void PlayerInfoManager::getAliveCampInfoList(std::vector<const CampInfo*>& out) const {
    out.clear();
    std::vector<int> teams;
    getAliveTeam(teams);
    for (int c : teams) out.push_back(&camps[static_cast<std::size_t>(c)]);
    korvo_util::sort(out.begin(), out.end(), &PlayerInfoManager::sortByCampScore);
    if (rankingFlags() & (1u << 28)) std::reverse(out.begin(), out.end());
}

bool PlayerInfoManager::isDogfall() const {
    if (campCount < 2) return false;
    const int first = camps[1].total();
    for (int c = 2; c <= campCount && c < kCampCount; ++c)
        if (camps[static_cast<std::size_t>(c)].total() != first) return false;
    return true;
}

bool PlayerInfoManager::checkTeamNumAll() {
    if (teamCount > 1) return true;
    for (const auto& [key, p] : byKey) {
        if (!p->live) continue;
        const int camp = p->common.camp;
        setTeamRank(camp, 1);
        fireTeamOut(camp, p->common.key, 1);
        break;
    }
    return false;
}

void PlayerInfoManager::getAITypeAndCamp(int& aiType, int& camp) const {
    std::vector<TEAM_INFO> t(3);
    for (int i = 0; i < 3; ++i) t[static_cast<std::size_t>(i)].camp = i + 1;
    for (const auto& [seat, p] : byIndex) {
        const int c = p->common.camp;
        if (c < 1 || c > 3) continue;
        TEAM_INFO& ti = t[static_cast<std::size_t>(c - 1)];
        ti.members += 1;
        if (seat < 0) ti.aiCount += 1;
        ti.scoreSum += p->score;
        if (p->common.key < 0)
            ti.total += (p->aiType >= 1 && p->aiType <= 4) ? aiWeight(p->aiType) : 0;
        else
            ti.total += aiWeight(0);
    }
    korvo_util::sort(t.begin(), t.end(), &PlayerInfoManager::sortByNumAndScore);
    int base = 0;
    for (const TEAM_INFO& ti : t) {
        if (ti.members < 3) {
            camp = ti.camp;
            base = ti.total;
            break;
        }
    }
    const int diff = t.back().total - base;
    const int w1 = aiWeight(1), w2 = aiWeight(2), w3 = aiWeight(3), w4 = aiWeight(4);
    if (diff > (w3 + w4) / 2)
        aiType = 4;
    else if (diff > (w2 + w3) / 2)
        aiType = 3;
    else if (diff > (w1 + w2) / 2)
        aiType = 2;
    else
        aiType = 1;
}

int PlayerInfoManager::getIntoTeam(const std::string& groupId, int groupSize) const {
    if (groupSize >= 2) {
        for (const auto& [seat, p] : byIndex) {
            if (std::find(p->groupIds.begin(), p->groupIds.end(), groupId) == p->groupIds.end()) continue;
            if (getPlayerNumByCamp(p->common.camp) < 3) return p->common.camp;
        }
    }
    for (int c = 1; c <= 3; ++c)
        if (getPlayerNumByCamp(c) == 0) return c;
    std::vector<TEAM_INFO> t;
    for (const auto& [seat, p] : byIndex) {
        const int c = p->common.camp;
        if (c == 0) continue;
        auto it = std::find_if(t.begin(), t.end(), [c](const TEAM_INFO& x) { return x.camp == c; });
        if (it == t.end()) {
            t.push_back(TEAM_INFO{});
            it = t.end() - 1;
            it->camp = c;
        }
        it->members += 1;
        it->scoreSum += p->score;
        if (seat < 0) it->aiCount += 1;
    }
    korvo_util::sort(t.begin(), t.end(), &PlayerInfoManager::sortByNumAndScore);
    for (const TEAM_INFO& ti : t)
        if (ti.members + groupSize - ti.aiCount < 4) return ti.camp;
    return groupSize >= 2 ? campCount + 1 : static_cast<int>(t.size()) + 1;
}

// ---------------------------------------------------------------- carry-over

void PlayerInfoManager::clearPlayerData() { roleData.clear(); }

void PlayerInfoManager::savePlayerData(pto::room2::CUploadLevelData* upload) {
    clearPlayerData();
    BattleManager* bm = BattleManager::Instance();
    const MatchHooks& hooks = MatchHooks::get();
    for (const PlayInfo* p : allInfos) {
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
        d.level = std::max(1, save.level());
        d.key = 0;
        d.angle = 0;
        d.camp = save.camp();
        d.summoner = -1;
        d.fireCreateEvent = false;
        Entity* e = bm->createEntity(d);
        PlayInfo* p = getPlayInfoByIndex(save.playerindex());
        if (!e || !p || e->getEntityType() != Entity::kHero) continue;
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
