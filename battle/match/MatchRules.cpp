/*
 * Connects the battle world, its heroes and the match's callers to the player register and the
 * statistics by filling their hook tables, and decides when a match ends on time or in overtime.
 * install() fills the tables; beginBattle() and endBattle() bracket a battle, emptying the shared
 * register and statistics and attaching or detaching the event handlers. Within a frame the
 * playerPass hook sorts the register, adds up time at the top, breaks stale combos and then steps
 * MatchClock, which fires RoomEnd. A relay also turns two kinds of view event into events that
 * change the match's numbers.
 */
#include "battle/match/MatchRules.h"

#include <cmath>

#include "battle/match/AIPlayers.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "engine/base/DoorKeyRing.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "room2/room2.pb.h"
#include "util/JsonValue.h"

namespace {
constexpr float kComboBreak = 2.0f;

// The parts of the view events that change the match: a learnt skill count (3) and a use
// type (5) reach the register and the statistics from the model, for every entity whether a
// view shows it or not, so every client counts them alike.
struct ViewEventRelay : ILogicEventHandler {
    // Fires one event per usable element of the "opt" array in the JSON param. Event 3 from entity
    // 12 with {"opt":[{"maxskill":4}]} fires PlayerEntityFunction with 12 and 4; event 5 does the
    // same with "usetype" and BattleAchieveUpdate. Text that does not parse, a root that is no
    // object or a missing "opt" fires nothing, and the result is true on every path.
    bool onEvent(const EntityFunctionEventArgs& a) {
        if ((a.eventId != 3 && a.eventId != 5) || a.param.empty()) return true;
        auto doc = korvo_util::jsonParse(a.param);
        const cJSON* opt =
            (doc && cJSON_IsObject(doc.get())) ? korvo_util::jsonArray(doc.get(), "opt") : nullptr;
        if (!opt) return true;
        LogicEventSystem* es = events();
        for (const cJSON* el = opt->child; el && es; el = el->next) {
            if (!cJSON_IsObject(el)) continue;
            Int2Args out;
            out.value1 = a.entityKey;
            if (a.eventId == 3) {
                // An element with an AniPath string is not counted as a learnt skill, even if it
                // carries maxskill too.
                if (korvo_util::jsonString(el, "AniPath")) continue;
                auto v = korvo_util::jsonInt(el, "maxskill");
                if (!v) continue;
                out.value2 = *v;
                es->PlayerEntityFunction.FireEvent(out, true);
            } else if (auto v = korvo_util::jsonInt(el, "usetype")) {
                out.value2 = *v;
                es->BattleAchieveUpdate.FireEvent(out, true);
            }
        }
        return true;
    }
};
// The address of this one object is the owner under which the callback is registered and later
// removed, so beginBattle() and endBattle() must both go through here.
ViewEventRelay& relay() {
    static ViewEventRelay r;
    return r;
}
}  // namespace

MatchClock& MatchClock::Instance() {
    static MatchClock c;
    return c;
}

// Also clears the two flags, so a clock that has ended runs again. The game limit has to be given
// anew for each match because overtime adds to it.
void MatchClock::setTime(float prepare, float lastPrepare, float gameLimit, float extra) {
    prepare_ = prepare;
    lastPrepare_ = lastPrepare;
    gameLimit_ = gameLimit;
    extra_ = extra;
    overtime_ = ended_ = false;
}

// With no extra time the overtime branch of step() cannot be entered until setTime() supplies one.
void MatchClock::reset() { setTime(0.0f, 0.0f, 390.0f, 0.0f); }

// While running, the ready frames do not count: with a limit of 390 and a frame delta of 0.1, 1000
// frames since the match start, 100 of them ready frames, leave 390 - 90 = 300 seconds. Only this
// state is clamped at zero; the two prepare states can go negative if they last longer than
// planned.
float MatchClock::remaining() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!bm) return 0.0f;
    const float dt = bm->getFrameDelta();
    switch (bm->getMatchState()) {
        case BattleManager::kRunning: {
            const float r =
                gameLimit_ - dt * static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame() -
                                                     bm->getReadyFrames());
            return r < 0.0f ? 0.0f : r;
        }
        case BattleManager::kPrepare:
            return lastPrepare_ - dt * static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame());
        // This wait is measured from logic time, not from the match start frame, and covers both
        // prepare times.
        case BattleManager::kWaitPrepare:
            return prepare_ + lastPrepare_ - bm->getLogicTime();
        default:
            return 0.0f;
    }
}

// The flag is set before the event fires, so RoomEnd goes out at most once until setTime() clears
// it, even if a listener leads back here.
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
        // Computed here without the clamp of remaining(), which returns 0 both at the limit and
        // past it; the test below needs to see the time drop under zero.
        const float raw =
            gameLimit_ -
            dt * static_cast<float>(bm->getFrameCount() - bm->getMatchStartFrame() - bm->getReadyFrames());
        // A single game that runs out of time ends; a networked one hears it from the server.
        if (raw < 0.0f && bm->isSingleGameMode()) {
            end();
            return;
        }
    }
    // The camps are compared only when a tie decides something: most frames it does not.
    const PlayerInfoManager& pm = PlayerInfoManager::Instance();
    // Overtime is sudden death: the first step that finds the tie broken ends the match, however
    // much extra time is left.
    if (overtime_ && !pm.isDogfall()) {
        overtime_ = false;
        end();
        return;
    }
    // The clock is read last: most matches have no extra time to go into.
    if (bm->getMatchState() == BattleManager::kRunning && extra_ > 0.0f && !overtime_ &&
        std::fabs(remaining()) < 1e-6f) {
        if (!pm.isDogfall()) {
            end();
        } else {
            // From here on remaining() counts against the longer limit: 390 with 60 extra becomes
            // 450, so 60 seconds show again. The flag also keeps the time from being extended a
            // second time.
            overtime_ = true;
            gameLimit_ += extra_;
        }
    }
}

namespace match_rules {

void installHeroHooks();

namespace {

// The condition given with the slot lists below: a battle manager exists.
bool battleRuns() { return BattleManager::ConstInstance() != nullptr; }

// The slots install() fills for the battles from then on.
using World = BattleWorldHooks;
// These constants are not read; they exist so that their initialisers make the calls. The list
// names the hooks install() assigns itself, so one added there belongs here too.
[[maybe_unused]] const bool g_worldSlots = korvo_util::Slots<World>::filledWhile(
    "match_rules", &battleRuns, &World::removePlayerByKey, &World::hasPlayer, &World::checkTeamNumAll,
    &World::availableCamps, &World::setPlayScore, &World::setPlayOldScore, &World::onTopLevel, &World::playerPass);
[[maybe_unused]] const bool g_aiSlots = korvo_util::Slots<World>::filledWhile(
    "AIPlayers (by match_rules)", &battleRuns, &World::makeUpAI, &World::initAIInfo, &World::onPlayerData);
// Matches the MatchHooks that installHeroHooks() assigns. campInitialScore and reviveUsed are not
// set by it and so are not listed.
[[maybe_unused]] const bool g_matchSlots = korvo_util::Slots<MatchHooks>::filledWhile(
    "match_rules", &battleRuns, &MatchHooks::buttonStickDir, &MatchHooks::isTrusteeship, &MatchHooks::setTrusteeship,
    &MatchHooks::resetReviveData, &MatchHooks::reAddExtraSkill, &MatchHooks::conformSkill,
    &MatchHooks::fireUnfinishedEvent, &MatchHooks::addEnhanceSkill, &MatchHooks::exportLevelData,
    &MatchHooks::bringInfo, &MatchHooks::importLevelData, &MatchHooks::heroOffers);
[[maybe_unused]] const bool g_heroSlotsAt = korvo_util::Slots<HeroHooks>::declareAt(&Hero::hooks);
[[maybe_unused]] const bool g_heroSlots = korvo_util::Slots<HeroHooks>::filledWhile(
    "match_rules", &battleRuns, &HeroHooks::playerRecord, &HeroHooks::oldScore, &HeroHooks::setScoreAndOldScore,
    &HeroHooks::onKDAChange, &HeroHooks::setRandomSkills, &HeroHooks::setPlayerLive, &HeroHooks::onAssistChange,
    &HeroHooks::breakCombo, &HeroHooks::playerCount, &HeroHooks::playerNumByCamp, &HeroHooks::playerIndex,
    &HeroHooks::setKills, &HeroHooks::addStatistic, &HeroHooks::addHurt);

}  // namespace

// The hooks capture pm by reference, which binds to the register itself and not to the local name,
// so they stay usable after this returns for as long as the register lives.
void install() {
    BattleWorldHooks& h = BattleManager::hooks();
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    h.removePlayerByKey = [&pm](int key) { pm.removePlayerByKey(key); };
    h.hasPlayer = [&pm](int seat) { return pm.getPlayInfoByIndex(seat) != nullptr; };
    h.checkTeamNumAll = [&pm] { return pm.checkTeamNumAll(); };
    // Gives each available camp as a pair of camp and total, in the order the register lists them.
    h.availableCamps = [&pm] {
        std::vector<const CampInfo*> list;
        pm.getAvailableCampInfoList(list);
        std::vector<std::pair<int, int>> out;
        for (const CampInfo* c : list) out.emplace_back(c->camp, c->total());
        return out;
    };
    h.setPlayScore = [&pm](int key, int score) { pm.setPlayScoreByKey(key, score); };
    h.setPlayOldScore = [&pm](int key, int score) { pm.setPlayOldScoreByKey(key, score); };
    h.onTopLevel = [](int key, int frame) { BattleDataManager::Instance().onTopLevel(key, frame); };
    // The combo breaks found in a pass go to a list kept with the hook, so a break allocates once.
    h.playerPass = [&pm, breaks = std::vector<int>()]() mutable {
        const BattleManager* bm = BattleManager::ConstInstance();
        if (!bm) return;
        // The ranks read below are those of this frame, on every client.
        pm.sortAllInfos();
        BattleDataManager& stats = BattleDataManager::Instance();
        const float dt = bm->getFrameDelta();
        const float now = bm->getLogicTime();
        breaks.clear();
        for (const auto& [seat, p] : pm.getSeatOrder()) {
            // Most seats are neither first nor at a combo's end: their statistics are not looked up.
            const bool first = p->common.rank == 1;
            // A comboTime of zero means there is no combo to break.
            const bool comboEnds = p->comboTime != 0.0f && now - p->comboTime > kComboBreak;
            if (!first && !comboEnds) continue;
            BattleData* b = stats.getBattleData(seat);
            if (!b) continue;
            // Time in first place adds up one frame delta per pass, and only once topLevelFrame
            // has been set: 30 passes at 0.1 make 3 seconds.
            if (first && b->topLevelFrame >= 1) b->topLevelTime += dt;
            if (comboEnds) breaks.push_back(p->common.key);
        }
        // Done after the walk, so whatever breakCombo() changes in the register cannot disturb the
        // seat order while it is being iterated.
        for (int key : breaks) pm.breakCombo(key);
        // Last in the pass, so the clock's tie check sees the register as this frame's sort and
        // combo breaks left it.
        MatchClock::Instance().step();
    };
    AIPlayers::install();
    installHeroHooks();
}

namespace {

void countHurtAfterRebuild(PlayerInfoManager& pm, int key, int credited, bool dealt, int amount);

// The statistics of a hero key are those of its player's seat; counted on every hit. The
// rebuild of the key table is a jump away, so the hit itself makes no call.
void countHurt(PlayerInfoManager& pm, int key, int credited, bool dealt, int amount) {
    // The two lookups below are only valid on a fresh index, hence the check before either.
    if (!pm.statsIndexFresh()) [[unlikely]]
        return countHurtAfterRebuild(pm, key, credited, dealt, amount);
    // A hit of 50 on key 7 credited to key 9 adds 50 to the hurt taken of 7 and, if dealt is set,
    // 50 to the damage of 9. A key without statistics is skipped, and the other side is still
    // counted.
    if (BattleData* b = pm.findBattleDataByKeyInFreshIndex(key)) b->hurtTaken += amount;
    if (!dealt) return;
    if (BattleData* b = pm.findBattleDataByKeyInFreshIndex(credited)) b->damageDealt += amount;
}

// Calls countHurt() again after the rebuild, so rebuildStatsIndex() must leave the index fresh;
// otherwise the two would call each other without end.
[[gnu::noinline]] void countHurtAfterRebuild(PlayerInfoManager& pm, int key, int credited, bool dealt, int amount) {
    pm.rebuildStatsIndex();
    countHurt(pm, key, credited, dealt, amount);
}

}  // namespace

// Fills the hooks that heroes call and those the match uses to reach a hero. The second group
// takes plain entities, so each checks the type first and gives the empty hook's answer for
// anything that is not a hero.
void installHeroHooks() {
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    HeroHooks& h = Hero::hooks();
    h.playerRecord = [&pm](int key) -> const HeroPlayerRecord* {
        PlayInfo* p = pm.getPlayInfoByKey(key);
        return p ? p->heroRecord() : nullptr;
    };
    h.oldScore = [&pm](int key) { return pm.getPlayOldScoreByKey(key); };
    h.setScoreAndOldScore = [&pm](int key, int score) {
        pm.setPlayScoreByKey(key, score);
        pm.setPlayOldScoreByKey(key, score);
    };
    // The victim's record is marked dead before its death is counted.
    h.onKDAChange = [&pm](int killer, int victim) {
        pm.setPlayerLive(victim, false);
        pm.onKDAChange(killer, victim);
    };
    h.setRandomSkills = [&pm](int key, const CSkillRandom* s) { pm.setRandomSkillsByKey(key, s); };
    h.setPlayerLive = [&pm](int key, bool live) { pm.setPlayerLive(key, live); };
    h.onAssistChange = [&pm](int key, int assists) { pm.onAssistChange(key, assists); };
    h.breakCombo = [&pm](int key) { pm.breakCombo(key); };
    h.playerCount = [&pm] { return static_cast<int>(pm.getByIndex().size()); };
    h.playerNumByCamp = [&pm](int camp) { return pm.getPlayerNumByCamp(camp); };
    h.playerIndex = [&pm](int key) { return pm.findIndexByKey(key); };
    // Writes the kill count alone; unlike onKDAChange it marks nobody dead and counts no death.
    h.setKills = [&pm](int key, int kills) {
        if (PlayInfo* p = pm.getPlayInfoByKey(key)) p->kills = kills;
    };
    h.addHurt = [&pm](int key, int credited, bool dealt, int amount) { countHurt(pm, key, credited, dealt, amount); };
    // An unlisted kind or a key without statistics is ignored. Amounts are added to the totals,
    // never assigned.
    h.addStatistic = [&pm](int key, int kind, int amount) {
        BattleData* b = pm.getBattleDataByKey(key);
        if (!b) return;
        switch (kind) {
            case Hero::kDamageTaken:
                b->hurtTaken += amount;
                break;
            case Hero::kDamageDealt:
                b->damageDealt += amount;
                break;
            case Hero::kTopLevelKill:
                b->topLevelKills += amount;
                break;
            case Hero::kMushrooms:
                b->mushroomScore += amount;
                break;
            default:
                break;
        }
    };

    MatchHooks& m = MatchHooks::get();
    // An unchecked cast, valid only after isHero has said yes. Both helpers are captured by value
    // because they are locals that end with this function.
    auto hero = [](Entity& e) { return static_cast<Hero*>(&e); };
    auto isHero = [](const Entity& e) {
        return e.getEntityType() == Entity::kHero || e.getEntityType() == Entity::kHeroCopy;
    };
    m.buttonStickDir = [hero, isHero](Entity& e, int button, int dir) {
        if (isHero(e)) hero(e)->onButtonClickedStickDir(button, dir);
    };
    m.isTrusteeship = [isHero](const Entity& e) {
        return isHero(e) && static_cast<const Hero&>(e).getTrusteeship();
    };
    m.setTrusteeship = [hero, isHero](Entity& e, bool on) {
        if (isHero(e)) hero(e)->setTrusteeship(on);
    };
    m.resetReviveData = [hero, isHero](Entity& e) {
        if (isHero(e)) hero(e)->resetReviveData(true);
    };
    m.reAddExtraSkill = [hero, isHero](Entity& e, PlayInfo& p) {
        if (isHero(e)) hero(e)->reAddExtraSkill(p.heroRecord());
    };
    m.conformSkill = [hero, isHero](Entity& e, int choice) {
        return isHero(e) ? hero(e)->getSkillRandom().ConformSkill(choice) : -1;
    };
    m.fireUnfinishedEvent = [hero, isHero](Entity& e) {
        if (isHero(e)) hero(e)->getSkillRandom().FireUnfinishedEvent();
    };
    m.addEnhanceSkill = [hero, isHero](Entity& e, int id) {
        if (isHero(e)) hero(e)->getSkillRandom().AddEnhanceSkill(id);
    };
    m.exportLevelData = [isHero](const Entity& e, pto::room2::LevelSaveData& out) {
        if (isHero(e)) static_cast<const Hero&>(e).ExportAsLevelData(&out);
    };
    // Kept with the level data so the hero of the next level comes back with what it brought.
    m.bringInfo = [isHero](const Entity& e) -> const pto::equip::SPVEBringInfo* {
        return isHero(e) ? static_cast<const Hero&>(e).getBringInfo() : nullptr;
    };
    // The init data only carries the two pointers for the length of the call, passed on just as
    // they were given.
    m.importLevelData = [hero, isHero](Entity& e, PlayInfo& p, const pto::room2::LevelSaveData* save,
                                       const pto::equip::SPVEBringInfo* bring) {
        if (!isHero(e)) return;
        Entity::DataForInit d;
        d.levelSaveData = save;
        d.bringInfo = bring;
        hero(e)->ImportPVEData(p.heroRecord(), d);
    };
    // For an entity that is no hero, o is left untouched. Otherwise its lists are rebuilt from
    // scratch, so the caller may reuse one object.
    m.heroOffers = [isHero](const Entity& e, HeroOffers& o) {
        if (!isHero(e)) return false;
        const CSkillRandom& r = static_cast<const Hero&>(e).getSkillRandom();
        o.takeInSkillId = r.GetEnhanceSkillId();
        o.candidates.clear();
        for (const SSkillPlanConfig& c : r.GetCanSelectSkills())
            o.candidates.push_back(c.skill ? c.skillId() : 0);
        // The picks are indexes into the offers; per offer, the pick made in it.
        const std::size_t sets = o.candidates.size() / 3;
        // Seven candidates make two full offers, so chosen starts as -1, -1; picks of 2, 0, 1 then
        // give 2, 0, the third having no offer to belong to. An offer without a pick keeps its -1.
        o.chosen.assign(sets, -1);
        const std::vector<int>& picks = r.GetSelectedSkills();
        for (std::size_t j = 0; j < picks.size() && j < sets; ++j) o.chosen[j] = picks[j];
        return true;
    };
}

// Handlers are removed before they are registered, so a battle begun without endBattle() for the
// last one does not count events twice.
void beginBattle() {
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    pm.UnRegistLogicEvent();
    pm.clear();
    pm.RegistLogicEvent();
    // The screen that starts the battle hands over its start time and custom map before the
    // world is made; the clearing of the last battle's statistics must keep them.
    BattleDataManager& stats = BattleDataManager::Instance();
    const int32_t startTime = stats.getBattleStartTime();
    // A copy, not a reference: the text has to outlive deInit().
    const std::string mapInfo = stats.getMapInfo();
    stats.deInit();
    stats.init();
    stats.setBattleStartTime(startTime);
    stats.setMapInfo(mapInfo);
    // Puts the default times back, so setTime() must come after this call for the scene's times to
    // hold.
    MatchClock::Instance().reset();
    if (LogicEventSystem* es = events()) {
        es->EntityFunctionView.UnRegisterCallback(engine::doors::key(), &relay());
        es->EntityFunctionView.RegisterCallback(engine::doors::key(), &relay(), [](const LogicEventArgs& a) {
            // The cast relies on EntityFunctionView being fired with EntityFunctionEventArgs and
            // nothing else.
            return relay().onEvent(static_cast<const EntityFunctionEventArgs&>(a));
        });
    }
}

// The handlers go before the data they write to is emptied. The clock is left as it is, so ended()
// still answers for the finished match until the next beginBattle() or setTime().
void endBattle() {
    if (LogicEventSystem* es = events()) es->EntityFunctionView.UnRegisterCallback(engine::doors::key(), &relay());
    PlayerInfoManager::Instance().UnRegistLogicEvent();
    PlayerInfoManager::Instance().clear();
    BattleDataManager::Instance().deInit();
}

}  // namespace match_rules
