#include "battle/match/MatchRules.h"

#include <cmath>

#include "battle/match/AIPlayers.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "events/LogicEventSystem.h"

namespace {
LogicEventSystem* events() { return Singleton<LogicEventSystem>::ms_Singleton; }
constexpr float kComboBreak = 2.0f;
}  // namespace

MatchClock& MatchClock::Instance() {
    static MatchClock c;
    return c;
}

void MatchClock::setTime(float prepare, float lastPrepare, float gameLimit, float extra) {
    prepare_ = prepare;
    lastPrepare_ = lastPrepare;
    gameLimit_ = gameLimit;
    extra_ = extra;
    overtime_ = ended_ = false;
}

void MatchClock::reset() { setTime(0.0f, 0.0f, 390.0f, 0.0f); }

float MatchClock::remaining() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!bm) return 0.0f;
    const float dt = bm->getFrameDelta();
    switch (bm->getMatchState()) {
        case BattleManager::kRunning: {
            const float r = gameLimit_ - dt * static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame() -
                                                                 bm->getReadyFrames());
            return r < 0.0f ? 0.0f : r;
        }
        case BattleManager::kPrepare:
            return lastPrepare_ - dt * static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame());
        case BattleManager::kWaitPrepare: return prepare_ + lastPrepare_ - bm->getLogicTime();
        default: return 0.0f;
    }
}

void MatchClock::end() {
    if (ended_) return;
    ended_ = true;
    LogicEventArgs a;
    if (auto* es = events()) es->RoomEnd.FireEvent(a, true);
}

void MatchClock::step() {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!bm || ended_) return;
    const float dt = bm->getFrameDelta();
    if (bm->getMatchState() == BattleManager::kRunning) {
        const float raw = gameLimit_ - dt * static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame() -
                                                               bm->getReadyFrames());
        // A single game that runs out of time ends; a networked one hears it from the server.
        if (raw < 0.0f && bm->isSingleGameMode()) {
            end();
            return;
        }
    }
    const bool tie = PlayerInfoManager::Instance().isDogfall();
    if (!tie && overtime_) {
        overtime_ = false;
        end();
        return;
    }
    if (bm->getMatchState() == BattleManager::kRunning && std::fabs(remaining()) < 1e-6f && extra_ > 0.0f &&
        !overtime_) {
        if (!tie) {
            end();
        } else {
            overtime_ = true;
            gameLimit_ += extra_;
        }
    }
}

namespace match_rules {

void install() {
    BattleWorldHooks& h = BattleManager::hooks();
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    h.removePlayerByKey = [&pm](int key) { pm.removePlayerByKey(key); };
    h.hasPlayer = [&pm](int seat) { return pm.getPlayInfoByIndex(seat) != nullptr; };
    h.checkTeamNumAll = [&pm] { return pm.checkTeamNumAll(); };
    h.availableCamps = [&pm] {
        std::vector<const CampInfo*> list;
        pm.getAvailableCampInfoList(list);
        std::vector<std::pair<int, int>> out;
        for (const CampInfo* c : list) out.emplace_back(c->camp, c->total());
        return out;
    };
    h.playerPass = [&pm] {
        const BattleManager* bm = BattleManager::ConstInstance();
        if (!bm) return;
        // The ranks read below are those of this frame, on every client.
        pm.sortAllInfos();
        BattleDataManager& stats = BattleDataManager::Instance();
        std::vector<int> breaks;
        for (const auto& [seat, p] : pm.getByIndex()) {
            BattleData* b = stats.getBattleData(seat);
            if (!b) continue;
            if (p->common.rank == 1 && b->topLevelFrame >= 1) b->topLevelTime += bm->getFrameDelta();
            if (p->comboTime != 0.0f && bm->getLogicTime() - p->comboTime > kComboBreak) breaks.push_back(p->common.key);
        }
        for (int key : breaks) pm.breakCombo(key);
        MatchClock::Instance().step();
    };
    AIPlayers::install();
}

void beginBattle() {
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    pm.UnRegistLogicEvent();
    pm.clear();
    pm.RegistLogicEvent();
    BattleDataManager::Instance().deInit();
    BattleDataManager::Instance().init();
    MatchClock::Instance().reset();
}

void endBattle() {
    PlayerInfoManager::Instance().UnRegistLogicEvent();
    PlayerInfoManager::Instance().clear();
    BattleDataManager::Instance().deInit();
}

}  // namespace match_rules
