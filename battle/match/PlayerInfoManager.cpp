/*
 * Keeps the player records and the indexes over them in step as players join, are replaced and
 * leave. byIndex owns each registered record; byKey, the flat indexes and allInfos only point at
 * it, so a join goes through storeRecord and a leave undoes its links before the record moves to
 * leavers_. After a change to either map reindex() must run before the next lookup, because
 * lookups by seat or key read the flat copies. Statistics are held by BattleDataManager under the
 * seat and are added and dropped along with the record.
 */
#include "battle/match/PlayerInfoManager.h"

#include <algorithm>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/PlayerInfoParts.h"
#include "battle/model/Hero.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"

using player_info_detail::fireCampScoreChange;
using player_info_detail::fireKDAChange;
using player_info_detail::validCamp;

PlayerInfoManager PlayerInfoManager::s_Instance;

namespace {

void firePlayerListChanged() {
    LogicEventArgs a;
    if (auto* es = events()) es->NormalRankingChange.FireEvent(a, true);
}
}  // namespace

// ---------------------------------------------------------------- records

void PlayInfo::CommonData::assign(const CommonData& o) {
    // The whole-struct copy below overwrites enterTime too, so it is saved first: 500 stays 500
    // when the source has 0, and becomes 700 when the source has 700.
    const int64_t keep = enterTime;
    *this = o;
    if (o.enterTime == 0) enterTime = keep;
}

// The old and displayed scores start equal to the score. The pointers in the init data may be
// null; what they point at is copied, so it need not outlive the call.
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
    // Level 24 is not high, 25 is. The flag is set here only, so a later change of heroLevel does
    // not move it.
    highHeroLevel = common.heroLevel > 24;
}

void PlayInfo::countHeroKill(int32_t uid) {
    auto it = heroKills.find(uid);
    if (it == heroKills.end()) {
        if (spareKillNodes_.empty()) {
            it = heroKills.emplace(uid, 0).first;
        } else {
            // Moves a map node instead of allocating one. Its placeholder key and count are
            // overwritten before it goes in, and the find above has shown that uid is not there
            // yet.
            auto node = spareKillNodes_.extract(spareKillNodes_.begin());
            node.key() = uid;
            node.mapped() = 0;
            it = heroKills.insert(std::move(node)).position;
        }
    }
    it->second += 1;
}

// Tops up the spares until counted and spare nodes together reach the number of heroes: with 2
// heroes counted, no spares and 5 asked for, it adds 3. It never removes nodes.
void PlayInfo::keepHeroKillNodes(std::size_t heroes) {
    while (heroKills.size() + spareKillNodes_.size() < heroes) {
        // One past the greatest spare key is always unused, so the insert cannot be dropped as a
        // duplicate and the loop always advances.
        const int32_t key = spareKillNodes_.empty() ? 0 : spareKillNodes_.rbegin()->first + 1;
        spareKillNodes_.emplace_hint(spareKillNodes_.end(), key, 0);
    }
}

// The result points into this record and is overwritten by the next call; its randomSkills points
// at this record's own skillRandom. Neither may be used after the record is deleted.
const HeroPlayerRecord* PlayInfo::heroRecord() {
    heroRecord_.keptSkills.clear();
    // extraSkills is read as pairs, and an odd last element is left out: five values give two
    // pairs.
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

// The frame is stamped even when the value stays the same; without a battle the old stamp remains.
// The Add methods go through the Set methods and so stamp it too.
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

// ---------------------------------------------------------------- registry

PlayerInfoManager::PlayerInfoManager() { clear(); }

// Deleting through byIndex frees each registered record once; the records of leavers are held by
// unique_ptr and free themselves.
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
// Without a battle the answer is -1, which isAliveMember reads as unlimited revives.
int PlayerInfoManager::reviveCount() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    static const std::string kName = "V_I_Value_ReviveCount";  // built once: asked on every kill
    return bm ? bm->getMapInfo().GetInt(kName) : -1;
}

// The record must still be alive, because its camp is read here; callers therefore delete it
// afterwards. A record that is not in the list changes nothing and fires nothing.
void PlayerInfoManager::takeOutOfAllInfos(const PlayInfo* info) {
    auto it = std::find(allInfos.begin(), allInfos.end(), info);
    if (it == allInfos.end()) return;
    const int camp = info->common.camp;
    allInfos.erase(it);
    // The last ranking was stored entry by entry for the old list, so it no longer matches.
    rankedValid_ = false;
    // Camp scores are announced only when this was the camp's last record in the list.
    if (std::none_of(allInfos.begin(), allInfos.end(),
                     [camp](const PlayInfo* p) { return p->common.camp == camp; }))
        fireCampScoreChange();
}

// Takes ownership of the record. The seat must be free in byIndex, as the assignment would drop
// the only owning pointer to a record already there, and the camp must be valid, as it indexes the
// arrays unchecked.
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
    // A camp of -1 marks one nobody has joined since the last clear. The first join opens it and
    // adds its initial score; later joins skip this, so the score is added once.
    if (c.camp == -1) {
        c.camp = camp;
        c.score.areaScore += GetCampInitialScore(camp);
        c.score.changeFrame = frameCount();
        c.out = false;
        fireCampScoreChange();
    }
    // campEverPlayers only grows until clear, while campPlayers falls again as players go. So
    // campCount counts camps from 1 up that have players now, and teamCount counts camps that ever
    // had one, camp 0 included. After two joins to camp 3 and one to camp 0 they are 1 and 2; when
    // both players of camp 3 are removed, 0 and 2.
    campEverPlayers[static_cast<std::size_t>(camp)] += 1;
    campPlayers[static_cast<std::size_t>(camp)] += 1;
    if (camp >= 1 && campPlayers[static_cast<std::size_t>(camp)] == 1) campCount += 1;
    teamCount = static_cast<int32_t>(
        std::count_if(campEverPlayers.begin(), campEverPlayers.end(), [](int n) { return n > 0; }));
    // The statistics are added before the index is rebuilt, so the new key finds them at once.
    BattleDataManager::Instance().addPlayer(seat);
    rebuildStatsIndex();
}

void PlayerInfoManager::rebuildStatsIndex() {
    BattleDataManager& stats = BattleDataManager::Instance();
    statsIndex_.rebuild(byKey, [&stats](const PlayInfo* p) { return stats.getBattleData(p->common.seatIndex); });
    // Storing the version marks the index as fresh; reindex() resets it, so this has to come after
    // any reindex of the same change.
    statsVersion_ = stats.getSeatsVersion();
}

// A seat whose record is still live keeps it and the call does nothing. A record that is not live
// is replaced and deleted, without becoming a leaver.
void PlayerInfoManager::addPlayer(const PlayInfo::DataForInit& data) {
    const int seat = data.common.seatIndex;
    // Checked before the old record is touched, so a refused request leaves the seat as it was.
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
        // The list entry goes before the delete, since this call reads the record.
        takeOutOfAllInfos(old);
        delete old;
        byIndex.erase(seat);
        // Drops the freed record from the flat indexes before storeRecord uses the register again.
        reindex();
    }
    storeRecord(new PlayInfo(data));
}

// The seat in the data is ignored and the key is used as given. The camp is checked first, so a
// refused player uses up no seat number.
void PlayerInfoManager::addAIPlayer(const PlayInfo::DataForInit& data, int aiType) {
    if (!validCamp(data.common.camp)) {
        engine::log("players: an AI player asks for camp %d, outside 0..101; not added", data.common.camp);
        return;
    }
    // A relayed frame can seat a player below 0 too: an AI player takes the next seat nobody
    // holds, never one whose record it would put out of the register.
    do {
        // The counter starts at -1 and is lowered before the test, so the first AI player gets
        // seat -2, or -3 when -2 is held.
        nextAISeat -= 1;
    } while (byIndex.count(nextAISeat) != 0);
    auto* p = new PlayInfo(data);
    p->aiType = aiType;
    p->common.seatIndex = nextAISeat;
    storeRecord(p);
}

// The record is kept for the result screens instead of being deleted. What it needs from the
// statistics and the hero is read first, while the register can still lead from the seat to them.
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
    Leaver left;
    if (const BattleData* stats = BattleDataManager::Instance().getBattleData(p->common.seatIndex)) left.skin = stats->skin;
    if (const auto* hero = dynamic_cast<const Hero*>(getHeroByPlayerIndex(p->common.seatIndex))) {
        // Brings the record's picks up to those of the living hero; without a hero, heroSkills
        // stays false and getMatchSkillsByIndex gives null for this leaver.
        p->skillRandom.Copy(&hero->getSkillRandom());
        left.heroSkills = true;
    }
    byKey.erase(p->common.key);
    byIndex.erase(p->common.seatIndex);
    reindex();
    const int removedSeat = p->common.seatIndex;
    // Ownership passes from byIndex, which has just let go of the record, to the leaver. An
    // earlier leaver of the same seat is freed by the assignment below.
    left.record.reset(p);
    leavers_[removedSeat] = std::move(left);
    if (validCamp(camp)) {
        campPlayers[static_cast<std::size_t>(camp)] -= 1;
        if (camp >= 1 && campPlayers[static_cast<std::size_t>(camp)] == 0) campCount -= 1;
    }
    fireKDAChange();
    firePlayerListChanged();
    // Follows the reading of the skin above; the index is rebuilt afterwards so that it keeps no
    // entry for this seat.
    BattleDataManager::Instance().delPlayer(removedSeat);
    rebuildStatsIndex();
}

void PlayerInfoManager::eraseFromAllInfos(const PlayInfo* info) { takeOutOfAllInfos(info); }

// Puts the register back to its starting state for both owners of records, byIndex and leavers_.
// roleData, voiceSeats and matchId are left alone, so heroes saved for the next level survive it.
void PlayerInfoManager::clear() {
    for (auto& [seat, p] : byIndex) delete p;
    byIndex.clear();
    leavers_.clear();
    byKey.clear();
    reindex();
    allInfos.clear();
    heroChoices_.clear();
    killRecords_.clear();
    campRanks.clear();
    rankedValid_ = false;
    campKills.fill(0);
    campPlayers.fill(0);
    campEverPlayers.fill(0);
    // A fresh CampInfo has camp -1 and out true, so the next join opens the camp and gives it its
    // initial score again.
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
// Appends in ascending key order and does not empty the list first.
void PlayerInfoManager::getPlayersInfoByCamp(int camp, std::vector<const PlayInfo*>* out) const {
    for (const auto& [key, p] : byKey)
        if (p->common.camp == camp) out->push_back(p);
}
const PlayInfo* PlayerInfoManager::getMatchRecordByIndex(int seat) const {
    if (const PlayInfo* p = getPlayInfoByIndex(seat)) return p;
    const auto it = leavers_.find(seat);
    return it != leavers_.end() ? it->second.record.get() : nullptr;
}
void PlayerInfoManager::getMatchRecordsByCamp(int camp, std::vector<const PlayInfo*>* out) const {
    // Only what this call appends is sorted, so entries the caller already had keep their place.
    const std::size_t from = out->size();
    getPlayersInfoByCamp(camp, out);
    // A leaver whose seat is held again is skipped, so a seat never appears twice.
    for (const auto& [seat, left] : leavers_)
        if (left.record->common.camp == camp && getPlayInfoByIndex(seat) == nullptr) out->push_back(left.record.get());
    std::sort(out->begin() + static_cast<std::ptrdiff_t>(from), out->end(),
              [](const PlayInfo* a, const PlayInfo* b) { return a->common.key < b->common.key; });
}
int PlayerInfoManager::getMatchSkinByIndex(int seat) const {
    // A seat held now never falls back on its leaver: without statistics the answer is 0.
    if (getPlayInfoByIndex(seat) != nullptr) {
        const BattleData* stats = BattleDataManager::Instance().getBattleData(seat);
        return stats != nullptr ? stats->skin : 0;
    }
    const auto it = leavers_.find(seat);
    return it != leavers_.end() ? it->second.skin : 0;
}
// The pointer belongs to the hero or to the leaver's record and lasts no longer than they do.
const CSkillRandom* PlayerInfoManager::getMatchSkillsByIndex(int seat) const {
    if (getPlayInfoByIndex(seat) != nullptr) {
        const auto* hero = dynamic_cast<const Hero*>(getHeroByPlayerIndex(seat));
        return hero != nullptr ? &hero->getSkillRandom() : nullptr;
    }
    const auto it = leavers_.find(seat);
    return it != leavers_.end() && it->second.heroSkills ? &it->second.record->skillRandom : nullptr;
}
// Null outside 0..101. A camp nobody has joined still gives a record, whose camp field is -1.
CampInfo* PlayerInfoManager::getCampInfo(int camp) {
    return validCamp(camp) ? &camps[static_cast<std::size_t>(camp)] : nullptr;
}
const CampInfo* PlayerInfoManager::getCampInfo(int camp) const {
    return validCamp(camp) ? &camps[static_cast<std::size_t>(camp)] : nullptr;
}
// This is the camp's entry in campKills, not the basic and area score held in CampInfo.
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
// Each camp has three slots in a row: camp 2, member 1 is slot 7. The 64-bit product cannot
// overflow for any int camp. 0 is returned for a slot never set as well as for one out of range.
int PlayerInfoManager::getPlayerIndexByVoiceMemberId(int camp, int member) const {
    const int64_t i = static_cast<int64_t>(camp) * 3 + member;
    return (i >= 0 && i < kVoiceSeats) ? voiceSeats[static_cast<std::size_t>(i)] : 0;
}
int PlayerInfoManager::GetCampInitialScore(int camp) const {
    // Only custom-play rules give camps a starting score.
    return MatchHooks::get().campInitialScore ? MatchHooks::get().campInitialScore(camp) : 0;
}
// True when no registered seat above 0 is lower than this one, not counting the excluded seat.
// With seats 1, 3 and 5 and seat 1 excluded, 3 may send and 5 may not. AI players, seated below 0,
// never stand in the way.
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
            // Compared before the record's score is overwritten, as the gain is the difference.
            // Only rises count: 100 to 130 adds 30, and a fall to 90 adds nothing and leaves the
            // maximum at 130 or more.
            if (score > p->score) b->scoreGained += score - p->score;
            b->maxScore = std::max(b->maxScore, score);
        }
        p->score = p->displayScore = score;
    }
    // Fired even when no record has the key.
    firePlayerListChanged();
}
void PlayerInfoManager::setPlayOldScoreByKey(int key, int v) {
    if (PlayInfo* p = getPlayInfoByKey(key)) p->oldScore = v;
}
// Overwrites the counts as given and fires no event, so a caller that needs listeners told must do
// that itself.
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
    // An index from 0 to 2 past the player's pets sets an empty pet; an index outside 0 to 2
    // leaves the current one.
    p->pet = petIndex < static_cast<int>(p->pets.size()) ? p->pets[static_cast<std::size_t>(petIndex)]
                                                         : SPetInfo{};
}
bool PlayerInfoManager::setHeroChoice(const SelectTeammateInfo& choice) {
    std::size_t ofTeam = 0;
    for (SelectTeammateInfo& c : heroChoices_) {
        // A seat that picked before is replaced in place, so it keeps its position and is not held
        // to the team limit.
        if (c.playerIndex == choice.playerIndex) {
            c = choice;
            return true;
        }
        if (c.teamIndex == choice.teamIndex) ++ofTeam;
    }
    // Reached only for a new seat, with the whole list counted: the twelfth pick of a team is
    // taken, the thirteenth refused.
    if (ofTeam >= kMaxChoicesPerTeam) {
        engine::log("players: a hero choice of seat %d past %zu teammates; ignored", choice.playerIndex, kMaxChoicesPerTeam);
        return false;
    }
    heroChoices_.push_back(choice);
    return true;
}
// Kills, deaths, assists and oldScore are kept; only the score, the random skills and the streak
// start again.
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
    // The cast is unchecked, so whatever fires TeamOut must pass Int3Args with the camp in value1.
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

// ---------------------------------------------------------------- logic events

void PlayerInfoManager::RegistLogicEvent() {
    // The callbacks capture this and are registered under it as owner; UnRegistLogicEvent removes
    // them by the same owner, so it has to run before the object goes while the event system lives
    // on.
    LogicEventSystem* es = events();
    if (!es) return;
    es->PlayerEntityFunction.RegisterCallback(engine::doors::key(), this,
                                              [this](const LogicEventArgs& a) { return onLearnMaxSKill(a); });
    es->EntityFunctionLogic.RegisterCallback(engine::doors::key(), this,
                                             [this](const LogicEventArgs& a) { return onEntityFunc(a); });
    es->TeamOut.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) { return onTeamOut(a); });
}

void PlayerInfoManager::UnRegistLogicEvent() {
    LogicEventSystem* es = events();
    if (!es) return;
    es->PlayerEntityFunction.UnRegisterCallback(engine::doors::key(), this);
    es->EntityFunctionLogic.UnRegisterCallback(engine::doors::key(), this);
    es->TeamOut.UnRegisterCallback(engine::doors::key(), this);
}
