/*
 * Runs a custom battle's scoring, area effects and match-end rules from the current level's saved
 * play data. Event callbacks recompute camp scores and watch for wiped-out camps, while the
 * world's logicPlayUpdate hook drives Update, which closes expired revive offers and then checks
 * either the victory rule or the ranking rule. The play data is a list of classifications holding
 * entries of parameters; the built-in entries of a classification come first and the level's own
 * follow, so camp and rule lookups add the count taken by InitConstPlayCounts. Init therefore has
 * to run before those lookups. A match ends through RoomEnd, or camp by camp through a rank and
 * TeamOut.
 */
#include "battle/match/LogicPlayMgr.h"

#include <algorithm>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgrParts.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/match/MatchHooks.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "events/LogicLog.h"
#include "events/Singleton.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/SaturatingCast.h"

using zeph::xconf::TableConfigs;
namespace cfg = config::mapeditor;
using pto::mapeditor::DataInfo;
using pto::mapeditor::ParamData;
using pto::mapeditor::PlayEditor_ClassificationInfo;
using pto::mapeditor::PlayEditorLevelData;
using WM = LogicWorkshopMgr;
using logic_play_detail::settingParam;
using logic_play_detail::wideId;

namespace {

void fireRoomEnd() {
    LogicEventArgs a;
    if (auto* es = events()) es->RoomEnd.FireEvent(a, true);
}

// The camp travels in value1, where onTeamOut reads it to leave that camp out of the scoring; the
// rank goes in value3.
void fireTeamOut(int camp, int rank) {
    Int3Args a;
    a.value1 = camp;
    a.value2 = 0;
    a.value3 = rank;
    if (auto* es = events()) es->TeamOut.FireEvent(a, true);
}

// A number parameter read as an integer: int(Value / 100), truncated.
int wholeNumber(const ParamData& p) { return korvo_util::saturatingToInt(WM::GetNumberValue(p)); }

// An unknown comparator makes the condition false, so a rule with a damaged comparison cannot end
// the match through this function.
bool compare(int s, int comp, int t) {
    switch (comp) {
    case LogicPlayMgr::COMP_GREATER: return s > t;
    case LogicPlayMgr::COMP_LESS: return s < t;
    case LogicPlayMgr::COMP_EQUAL: return s == t;
    case LogicPlayMgr::COMP_GREATER_EQUAL: return s >= t;
    case LogicPlayMgr::COMP_LESS_EQUAL: return s <= t;
    case LogicPlayMgr::COMP_NOT_EQUAL: return s != t;
    default: return false;
    }
}

// Needed besides the default case of compare: the all-teams rule holds over an empty camp list
// without comparing anything, so an unknown comparator has to be turned away before the loop.
bool validComp(int comp) { return comp >= 0 && comp <= 5; }

// Time since the ready phase ended, counted in frames. The subtraction is done unsigned so that it
// wraps instead of overflowing, then read back as signed. During the ready phase the result is
// negative: frame 50 with start 10 and 90 ready frames gives -50 frames, which stays below any
// positive time limit.
float elapsedMatchTime(const BattleManager& bm) {
    const uint32_t d = static_cast<uint32_t>(bm.getFrameCount()) - static_cast<uint32_t>(bm.getMatchStartFrame()) -
                       static_cast<uint32_t>(bm.getReadyFrames());
    return BattleManager::kFrameDelta * static_cast<float>(static_cast<int32_t>(d));
}

PlayerInfoManager& players() { return PlayerInfoManager::Instance(); }

}  // namespace

// Constructor and destructor are defined here because the protobuf messages the level owns are
// complete types in this file.
LogicPlayMgr::LevelData::LevelData() = default;
LogicPlayMgr::LevelData::~LevelData() = default;

LogicPlayMgr::LogicPlayMgr() = default;

// The callbacks and hooks capture this, so they have to go before the object does. The hooks are
// cleared only when this instance installed them; otherwise destroying a manager that never did
// would empty slots filled by another one.
LogicPlayMgr::~LogicPlayMgr() {
    unregisterEvents();
    if (hooksInstalled) {
        MatchHooks::get().campInitialScore = nullptr;
        MatchHooks::get().reviveUsed = nullptr;
        BattleManager::hooks().logicPlayUpdate = nullptr;
        BattleManager::hooks().findAreaEvent = nullptr;
    }
}

void LogicPlayMgr::Init() {
    InitConstPlayCounts();
    registerEvents();
}

// Repeated calls do nothing once registered is set. Without an event system the flag stays false,
// so a later call can still register. Each callback is registered with this as its owner, which is
// the handle unregisterEvents removes it by.
void LogicPlayMgr::registerEvents() {
    LogicEventSystem* es = events();
    if (!es || registered) return;
    registered = true;
    es->TeamOut.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        onTeamOut(a);
        return false;
    });
    es->KDAChange.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
        onKDAChange();
        return false;
    });
    es->HeroScoreChange.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        onHeroScoreChange(a);
        return false;
    });
    // The three area events share one handler and differ only in the trigger value passed on to
    // DoAreaEffect.
    const std::pair<LogicEventSet*, int> areas[] = {
        {&es->AreaEnter, TRIGGERED_ENTER}, {&es->AreaLeave, TRIGGERED_LEAVE}, {&es->AreaStay, TRIGGERED_STAY}};
    for (const auto& [set, trigger] : areas) {
        // A structured binding cannot be captured by a lambda before C++20, so the trigger is
        // copied into a plain local first.
        const int t = trigger;
        set->RegisterCallback(engine::doors::key(), this, [this, t](const LogicEventArgs& a) {
            // value1 is the area index and value2 the key of the entity that entered, left or
            // stayed.
            const auto& args = static_cast<const Int2Args&>(a);
            DoAreaEffect(curLevel(), args.value1, args.value2, t);
            return false;
        });
    }
    // A restarted AI or an added hero changes how many members are alive but not the kills or
    // deaths, so here and for AddHero only the alive and lost scores are recomputed.
    es->AIRestart.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
        CalculateScoreByRevive(curLevel());
        return false;
    });
    es->AddHero.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
        CalculateScoreByRevive(curLevel());
        return false;
    });
    es->EntityCustomValueUpdate.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        onEntityCustomValueUpdate(a);
        return false;
    });
    if (es->CountDownComplete)
        es->CountDownComplete->RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            onCountDownComplete();
            return false;
        });
    es->HeroHurt.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        onHeroHurt(a);
        return false;
    });
}

// Has to name the same events as registerEvents: a set left out would keep a callback holding a
// pointer to a destroyed manager. An event added there must be added here too.
void LogicPlayMgr::unregisterEvents() {
    LogicEventSystem* es = events();
    if (!es || !registered) return;
    registered = false;
    for (LogicEventSet* s : {&es->TeamOut, &es->KDAChange, &es->HeroScoreChange, &es->AreaEnter, &es->AreaLeave,
                             &es->AreaStay, &es->AIRestart, &es->AddHero, &es->EntityCustomValueUpdate, &es->HeroHurt})
        s->UnRegisterCallback(engine::doors::key(), this);
    if (es->CountDownComplete) es->CountDownComplete->UnRegisterCallback(engine::doors::key(), this);
}

namespace {

// A custom play's rules fill these while the battle holds them (not in every battle).
bool rulesInBattle() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr && bm->getLogicPlayMgr() != nullptr;
}
// The constant exists for its initialiser, which runs at program start and ties these slots to
// rulesInBattle; the value itself is not read. The slots named here and below are the four that
// installHooks fills and the destructor clears.
[[maybe_unused]] const bool g_customPlayMatchSlots = korvo_util::Slots<MatchHooks>::filledWhile(
    "LogicPlayMgr", &rulesInBattle, &MatchHooks::campInitialScore, &MatchHooks::reviveUsed);
[[maybe_unused]] const bool g_customPlayWorldSlots = korvo_util::Slots<BattleWorldHooks>::filledWhile(
    "LogicPlayMgr", &rulesInBattle, &BattleWorldHooks::logicPlayUpdate, &BattleWorldHooks::findAreaEvent);

}  // namespace

// Routes the match and world hooks to this instance. Setting hooksInstalled makes the destructor
// take them out again. The reviveUsed hook only raises reviveFlag, which from then on makes
// CheckGameEndByKDAChange put a wiped-out camp out directly instead of opening an offer.
void LogicPlayMgr::installHooks() {
    hooksInstalled = true;
    MatchHooks::get().campInitialScore = [this](int camp) { return GetCampInitialScore(camp); };
    MatchHooks::get().reviveUsed = [this] { reviveFlag = true; };
    BattleManager::hooks().logicPlayUpdate = [this] { Update(); };
    // No match list is passed, so FindAreaEvent stops at the first fitting entry and the world
    // gets a plain yes or no. A world trigger of 1 is looked up as 0.
    BattleManager::hooks().findAreaEvent = [this](const Entity* e, int area, int trigger) {
        // The world counts its triggers from 1.
        return e && FindAreaEvent(curLevel(), *e, area, trigger - 1, nullptr);
    };
}

// Counts the built-in plays of each classification in the config table. These counts are the
// offsets at which a level's own entries begin, so with an empty map the built-in entries would be
// taken for the level's own.
void LogicPlayMgr::InitConstPlayCounts() {
    constPlayCounts.clear();
    for (const auto& [id, conf] :
         TableConfigs::getTableConf_internal(cfg::PlayEditorClassificationConfig::runtime_typeid())) {
        const auto* row = static_cast<const cfg::PlayEditorClassificationConfig*>(conf);
        constPlayCounts[id] = static_cast<int32_t>(row->Plays.size());
    }
}

int LogicPlayMgr::GetConstPlayConfigCount(int type) const {
    const auto it = constPlayCounts.find(type);
    return it == constPlayCounts.end() ? 0 : it->second;
}

// The entries the level added itself: a list of 5 with 2 built-in ones gives 3. A saved list
// shorter than the built-in count gives a negative number, which is why callers test for n <= 0
// and not for zero alone.
int LogicPlayMgr::GetMutablePlayConfigCount(const LevelData* level, int type) const {
    if (!level || !level->playData) return 0;
    const auto* c = GetPlayTypeInfo(level->playData.get(), type);
    if (!c) return 0;
    return c->datalist_size() - GetConstPlayConfigCount(type);
}

// Null while no valid level is selected. The score handlers lean on this: teamCount of a null
// level is 0, so their n <= 0 test returns before the level is dereferenced. Keep that test first
// when changing them.
LogicPlayMgr::LevelData* LogicPlayMgr::curLevel() const {
    if (curLevelIndex < 0 || static_cast<std::size_t>(curLevelIndex) >= levels.size()) return nullptr;
    return levels[static_cast<std::size_t>(curLevelIndex)].get();
}

bool LogicPlayMgr::onSpecialMap() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm && bm->getMapInfo().mapId == kAlwaysVictoryMap;
}

// Camps are numbered from 1 to this count, in the order of the level's own team entries.
int LogicPlayMgr::teamCount(const LevelData* level) const { return GetMutablePlayConfigCount(level, PLAY_TYPE_TEAM); }

// Ranking needs at least two teams of the level's own. With none or one there is nobody to rank
// against, and the victory rule applies.
bool LogicPlayMgr::inRankMode(const LevelData* level) const {
    return level && level->playData && GetPlayTypeInfo(level->playData.get(), PLAY_TYPE_TEAM) && teamCount(level) >= 2;
}

// The special map uses the victory rule however many teams the level has. A null level or one
// without play data also counts as victory mode, and the check that follows then returns at once.
bool LogicPlayMgr::IsVictoryMode(const LevelData* level) const { return onSpecialMap() || !inRankMode(level); }

// Expired revive offers are handled before the quiet period is tested. During that period at the
// start of a battle no end rule is checked, except on editor maps, where the rules apply from the
// first frame.
void LogicPlayMgr::Update() {
    const BattleManager* bm = BattleManager::ConstInstance();
    endReviveOffers();
    if (bm && bm->getLogicTime() <= kRuleQuietSeconds && bm->getMapInfo().GetMapType() != kEditorMapType) return;
    LevelData* level = curLevel();
    if (!IsVictoryMode(level))
        CheckGameEndByRankRule(level);
    else
        CheckGameEndByVictoryRule(level);
}

// Selects a level by its position in levelOrder, not by its index in levels. The position just
// past the end extends the order by repeating its last level: with {0, 2}, position 2 makes {0, 2,
// 2} and selects level 2. Positions further out or negative change nothing.
void LogicPlayMgr::ChangeLevel(int position) {
    if (position < 0 || static_cast<std::size_t>(position) > levelOrder.size()) return;
    if (static_cast<std::size_t>(position) == levelOrder.size()) {
        if (levelOrder.empty()) {
            // With neither an order nor a level, one is made by loading from a null message, so
            // that index 0 pushed below refers to something.
            if (levels.empty()) {
                auto l = std::make_unique<LevelData>();
                LoadLevelDataFromProto(l.get(), nullptr, false);
                levels.push_back(std::move(l));
            }
            levelOrder.push_back(0);
        } else {
            levelOrder.push_back(levelOrder.back());
        }
    }
    const int n = levelOrder[static_cast<std::size_t>(position)];
    // An order entry can name a level that does not exist; the current level then stays selected
    // with its rules untouched.
    if (n < 0 || static_cast<std::size_t>(n) >= levels.size()) {
        LogicLogInterface::Log("LogicPlayMgr::ChangeLevel level %d of position %d does not exist", n, position);
        return;
    }
    // Selecting the level that is already current keeps its rules; only a real change drops them.
    if (LevelData* left = curLevel(); left && curLevelIndex != n) {
        // The rules are dropped, but their saved form is kept for the next save.
        if (left->playData) left->keptData = std::move(left->playData);
        left->playData.reset();
        // InitTeamMemberMaxNumInfo only appends, so the list of the dropped rules is emptied here.
        left->teamMemberMaxNum.clear();
        left->isVictory = false;
        // -1 means that no camp leads a countdown. An old leader kept here would stop the same
        // camp from being announced when the level is entered again.
        left->countDownLeaderCamp = -1;
        left->pendingPveLoad = true;
    }
    curLevelIndex = n;
    // Offers are stored by camp number, and the same number means another team in another level.
    reviveOffers.clear();
}

// The rank mode decides whether a configured limit is read at all: mode 2 uses the fixed countdown
// limit, mode 1 the level's own, and any other or missing mode the maximum. The mode comes from
// the ranking settings even in victory mode; only the limit is then taken from the victory
// settings.
float LogicPlayMgr::GetTimeLimit(const LevelData* level) const {
    if (!level || !level->playData) return MAX_TIME_LIMIT;
    const ParamData* mode = settingParam(level->playData.get(), PLAY_TYPE_RANK_RULE, RANK_RULE_SETTING_ENTRY, PARAM_RANK_MODE);
    if (!mode) return MAX_TIME_LIMIT;
    const int m = WM::GetIntEnumValue(*mode);
    if (m == 2) return CD_MODE_TIME_LIMIT;
    if (m != 1) return MAX_TIME_LIMIT;
    const ParamData* limit =
        IsVictoryMode(level)
            ? settingParam(level->playData.get(), PLAY_TYPE_VICTORY_RULE, VICTORY_RULE_SETTING_ENTRY, PARAM_TIME_LIMIT)
            : settingParam(level->playData.get(), PLAY_TYPE_RANK_RULE, RANK_RULE_SETTING_ENTRY, PARAM_TIME_LIMIT);
    // A parameter of another kind has no number to read, so it counts as no limit. Numbers are
    // stored times 100: a stored 30000 gives 300.
    if (!limit || limit->type() != WM::PARAM_DATA_VALUE) return MAX_TIME_LIMIT;
    return WM::GetNumberValue(*limit);
}

bool LogicPlayMgr::IsReachTimeLimit(const LevelData* level) const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm && elapsedMatchTime(*bm) >= GetTimeLimit(level);
}

// Only a stored 0 selects order 0; a missing setting and any other choice give the alternative
// order.
int LogicPlayMgr::GetRankingOrder(const LevelData* level) const {
    if (level && level->playData)
        if (const ParamData* p =
                settingParam(level->playData.get(), PLAY_TYPE_RANK_RULE, RANK_RULE_SETTING_ENTRY, PARAM_RANKING_ORDER))
            if (WM::GetIntEnumValue(*p) == 0) return 0;
    return static_cast<int>(kAltRankingOrder);
}

// Finds the camp's team entry behind the built-in ones: with 2 built-in entries, camp 1 is entry 2
// and camp 3 is entry 4. The range test keeps camp 0 from landing on a built-in entry. A missing
// parameter gives a score of 0.
int LogicPlayMgr::GetCampInitialScore(int camp) const {
    const LevelData* level = curLevel();
    if (camp < 1 || camp > teamCount(level)) return 0;
    const DataInfo* e = GetPlayData(level, PLAY_TYPE_TEAM, GetConstPlayConfigCount(PLAY_TYPE_TEAM) + camp - 1);
    const ParamData* p = e ? WM::GetParamData(*e, PARAM_TEAM_INITIAL_SCORE) : nullptr;
    return p ? wholeNumber(*p) : 0;
}

// ---------------------------------------------------------------- game-end rules

bool LogicPlayMgr::IsSatisfyGameEndRuleForSpecificTeam(int score, int comp, int threshold) {
    return compare(score, comp, threshold);
}

// Goes through the whole list even after a hit, because every satisfying camp is to be collected.
// The matches are appended to satisfied without clearing it, so several rules can gather into one
// list.
bool LogicPlayMgr::IsSatisfyGameEndRuleForAnyTeam(const std::vector<const CampInfo*>& camps, int comp, int threshold,
                                                  std::vector<const CampInfo*>* satisfied) {
    if (!validComp(comp)) return false;
    bool any = false;
    for (const CampInfo* c : camps) {
        if (!c || !compare(c->total(), comp, threshold)) continue;
        any = true;
        if (satisfied) satisfied->push_back(c);
    }
    return any;
}

// One failing or null camp makes the rule false, and satisfied is then left as it was. Over an
// empty list the rule holds and adds nobody.
bool LogicPlayMgr::IsSatisfyGameEndRuleForAllTeam(const std::vector<const CampInfo*>& camps, int comp, int threshold,
                                                  std::vector<const CampInfo*>* satisfied) {
    if (!validComp(comp)) return false;
    for (const CampInfo* c : camps)
        if (!c || !compare(c->total(), comp, threshold)) return false;
    if (satisfied) satisfied->insert(satisfied->end(), camps.begin(), camps.end());
    return true;
}

// Returns 0 when no rule holds, 1 for victory and 2 for defeat. Victory takes precedence: the
// first victory rule that holds returns at once, while a defeat is only remembered as the search
// goes on. If rule 1 says defeat and rule 3 says victory and both hold, the result is 1.
int LogicPlayMgr::IsSatisfyGameEndVictoryRule(LevelData* level) {
    if (!level || !level->playData) return 0;
    if (!onSpecialMap() && inRankMode(level)) return 0;
    const auto* c = GetPlayTypeInfo(level->playData.get(), PLAY_TYPE_VICTORY_RULE);
    const int base = GetConstPlayConfigCount(PLAY_TYPE_VICTORY_RULE);
    const int n = GetMutablePlayConfigCount(level, PLAY_TYPE_VICTORY_RULE);
    if (!c || n <= 0) return 0;
    std::vector<const CampInfo*> camps;
    players().getAvailableCampInfoList(camps);
    int result = 0;
    for (int i = 0; i < n; ++i) {
        const int at = base + i;
        if (at < 0 || at >= c->datalist_size()) continue;
        const DataInfo& e = c->datalist(at);
        const ParamData* target = WM::GetParamData(e, PARAM_VICTORY_TARGET_CAMP);
        const ParamData* comp = WM::GetParamData(e, PARAM_COMPARE);
        const ParamData* value = WM::GetParamData(e, PARAM_COMPARE_VALUE);
        const ParamData* flag = WM::GetParamData(e, PARAM_VICTORY_RESULT);
        // An entry lacking one of its four parameters cannot be judged and is skipped; the other
        // rules still count.
        if (!target || !comp || !value || !flag) continue;
        const bool victory = WM::GetIntEnumValue(*flag) == 1;
        const int t = WM::GetIntEnumValue(*target);
        const int cp = WM::GetIntEnumValue(*comp);
        const int threshold = wholeNumber(*value);
        // Targets 1 to 9 name a single camp, -4 asks for all available camps and -5 for any one of
        // them. Other targets match nothing.
        if (t >= 1 && t <= 9) {
            if (!validComp(cp)) continue;
            const CampInfo* camp = players().getCampInfo(t);
            if (camp && compare(camp->total(), cp, threshold)) {
                result = 2;
                if (victory) return 1;
            }
        } else if (t == -4 || t == -5) {
            const bool r = t == -4 ? IsSatisfyGameEndRuleForAllTeam(camps, cp, threshold, nullptr)
                                   : IsSatisfyGameEndRuleForAnyTeam(camps, cp, threshold, nullptr);
            if (r && victory) return 1;
            if (r) result = 2;
        }
    }
    return result;
}

// On editor maps the time limit is looked at first and decides the match without consulting the
// rules. On other maps only the rules can end it here.
void LogicPlayMgr::CheckGameEndByVictoryRule(LevelData* level) {
    if (!level || !level->playData) return;
    if (!onSpecialMap() && inRankMode(level)) return;
    const BattleManager* bm = BattleManager::ConstInstance();
    if (bm && bm->getMapInfo().GetMapType() == kEditorMapType && elapsedMatchTime(*bm) >= GetTimeLimit(level)) {
        const ParamData* p = settingParam(level->playData.get(), PLAY_TYPE_VICTORY_RULE, VICTORY_RULE_SETTING_ENTRY,
                                          PARAM_TIMEOUT_RESULT);
        // Without a time-out setting the match counts as won. The result is stored before RoomEnd
        // goes out, so that listeners can already read it.
        level->isVictory = !p || WM::GetIntEnumValue(*p) == 1;
        fireRoomEnd();
        return;
    }
    const int r = IsSatisfyGameEndVictoryRule(level);
    if (r != 0) {
        level->isVictory = r == 1;
        fireRoomEnd();
    }
}

// Mode 2 needs the leading camp to hold its position through a countdown, mode 1 ends the match as
// soon as the rules hold. With any other mode the ranking rules do not end it.
void LogicPlayMgr::CheckGameEndByRankRule(LevelData* level) {
    if (!level || !level->playData || onSpecialMap() || !inRankMode(level)) return;
    const ParamData* mode =
        settingParam(level->playData.get(), PLAY_TYPE_RANK_RULE, RANK_RULE_SETTING_ENTRY, PARAM_RANK_MODE);
    if (!mode) return;
    const int m = WM::GetIntEnumValue(*mode);
    if (m == 2)
        CheckGameEndByRankRule_CountDown(level);
    else if (m == 1)
        CheckGameEndByRankRule_ConstTime(level);
}

// Judges each of the level's ranking entries and then combines the results. Satisfied is filled
// along the way, so it can hold a camp twice, and it can hold camps even when the answer is false:
// if both of two rules are required and only camp 1 meets the first, camp 1 is listed yet the
// function returns false. Callers must go by the return value before using the list.
bool LogicPlayMgr::IsSatisfyGameEndRankRule(LevelData* level, std::vector<const CampInfo*>* satisfied) {
    if (!level || !level->playData || onSpecialMap() || !inRankMode(level)) return false;
    const auto* c = GetPlayTypeInfo(level->playData.get(), PLAY_TYPE_RANK_RULE);
    const int base = GetConstPlayConfigCount(PLAY_TYPE_RANK_RULE);
    const int n = GetMutablePlayConfigCount(level, PLAY_TYPE_RANK_RULE);
    if (!c || n <= 0) return false;
    std::vector<const CampInfo*> camps;
    players().getAvailableCampInfoList(camps);
    std::vector<bool> results(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const int at = base + i;
        if (at < 0 || at >= c->datalist_size()) continue;
        const DataInfo& e = c->datalist(at);
        const ParamData* target = WM::GetParamData(e, PARAM_RANK_TARGET_CAMP);
        const ParamData* comp = WM::GetParamData(e, PARAM_COMPARE);
        const ParamData* value = WM::GetParamData(e, PARAM_COMPARE_VALUE);
        // The result of an incomplete entry stays false, so it cannot satisfy the "any"
        // combination and it blocks the "all" combination.
        if (!target || !comp || !value) continue;
        const int t = WM::GetIntEnumValue(*target);
        const int cp = WM::GetIntEnumValue(*comp);
        const int threshold = wholeNumber(*value);
        bool r = false;
        if (t >= 1 && t <= 9) {
            const CampInfo* camp = players().getCampInfo(t);
            r = validComp(cp) && camp && compare(camp->total(), cp, threshold);
            if (r && satisfied) satisfied->push_back(camp);
        } else if (t == -4) {
            r = IsSatisfyGameEndRuleForAllTeam(camps, cp, threshold, satisfied);
        } else if (t == -5) {
            r = IsSatisfyGameEndRuleForAnyTeam(camps, cp, threshold, satisfied);
        }
        results[static_cast<std::size_t>(i)] = r;
    }
    const ParamData* combine =
        settingParam(level->playData.get(), PLAY_TYPE_RANK_RULE, RANK_RULE_SETTING_ENTRY, PARAM_RANK_COMBINE);
    if (!combine) return false;
    const int how = WM::GetIntEnumValue(*combine);
    // Choice 0 needs one entry that holds, choice 1 needs them all. Since n is above 0 here, "all"
    // cannot succeed on an empty list.
    if (how == 0) return std::find(results.begin(), results.end(), true) != results.end();
    if (how == 1) return std::find(results.begin(), results.end(), false) == results.end();
    return false;
}

void LogicPlayMgr::CheckGameEndByRankRule_ConstTime(LevelData* level) {
    const BattleManager* bm = BattleManager::ConstInstance();
    // Running out of time on an editor map closes the room directly, without DoGameEnd and so
    // without ranking or removing a camp here.
    if (bm && bm->getMapInfo().GetMapType() == kEditorMapType && GetTimeLimit(level) <= elapsedMatchTime(*bm)) {
        fireRoomEnd();
        return;
    }
    std::vector<const CampInfo*> satisfied;
    if (IsSatisfyGameEndRankRule(level, &satisfied)) DoGameEnd(level, &satisfied);
}

// Starts, moves or stops the countdown; the match itself ends later in onCountDownComplete. The
// first satisfied camp is the leader and is announced once: camp 2 leading fires ReadyToCountDown
// with 2, the same result on the next update fires nothing, and camp 3 taking over fires it again
// with 3. When nobody qualifies any more, StopCountDown is sent once and the leader goes back to
// -1.
void LogicPlayMgr::CheckGameEndByRankRule_CountDown(LevelData* level) {
    const BattleManager* bm = BattleManager::ConstInstance();
    if (!level || !bm || !bm->canBreakCD()) return;
    std::vector<const CampInfo*> satisfied;
    LogicEventSystem* es = events();
    if (IsSatisfyGameEndRankRule(level, &satisfied) && !satisfied.empty()) {
        const int c = satisfied.front()->camp;
        if (level->countDownLeaderCamp < 0 || level->countDownLeaderCamp != c) {
            level->countDownLeaderCamp = c;
            IntArgs a;
            a.value = c;
            if (es && es->ReadyToCountDown) es->ReadyToCountDown->FireEvent(a, true);
        }
    } else if (level->countDownLeaderCamp >= 0) {
        level->countDownLeaderCamp = -1;
        LogicEventArgs a;
        if (es && es->StopCountDown) es->StopCountDown->FireEvent(a, true);
    }
}

// The rules are evaluated afresh when the countdown is over, so the camps put out are those that
// satisfy them now, not the leader remembered at the start.
void LogicPlayMgr::onCountDownComplete() {
    LevelData* level = curLevel();
    std::vector<const CampInfo*> satisfied;
    if (IsSatisfyGameEndRankRule(level, &satisfied)) DoGameEnd(level, &satisfied);
}

// End action -4 closes the whole room, -2 puts the satisfied camps out with ranks, and any other
// value does nothing.
void LogicPlayMgr::DoGameEnd(LevelData* level, std::vector<const CampInfo*>* satisfied) {
    if (!level || !level->playData) return;
    const ParamData* action =
        settingParam(level->playData.get(), PLAY_TYPE_RANK_RULE, RANK_RULE_SETTING_ENTRY, PARAM_RANK_END_ACTION);
    if (!action) return;
    const int a = WM::GetIntEnumValue(*action);
    if (a == -4) {
        fireRoomEnd();
        return;
    }
    if (a != -2 || !satisfied) return;
    // A camp satisfying several conditions, or already out, is put out once: the rank of each
    // camp comes from the camps really put out, the last satisfied getting the best rank.
    std::vector<int> outCamps;
    // With a team count of 4 and satisfied camps {1, 3, 1}, the walk from the back keeps 1 and 3.
    // Two camps go out, so the ranks start at 4 - 2 + 1 = 3: camp 1 gets 3 and camp 3 gets 4.
    // Collecting camp numbers first settles the list before the removals and TeamOut events below
    // can change any camp's state.
    for (auto it = satisfied->rbegin(); it != satisfied->rend(); ++it) {
        const CampInfo* c = *it;
        if (!c || c->out || std::find(outCamps.begin(), outCamps.end(), c->camp) != outCamps.end()) continue;
        outCamps.push_back(c->camp);
    }
    const int k = static_cast<int>(outCamps.size());
    int rank = players().getTeamCount() - k + 1;
    BattleManager* bm = BattleManager::Instance();
    for (int camp : outCamps) {
        players().setTeamRank(camp, rank);
        if (bm) bm->delayDestoryHerosByCamp(camp);
        fireTeamOut(camp, rank);
        rank += 1;
    }
}

// For these two revive types members are counted with the alive-only flag of getAliveMemberNum.
// The offer check and the wipe-out check both ask here, so that they agree on when a camp is
// empty.
bool LogicPlayMgr::countsOnlyTheLiving(int reviveType) { return reviveType == 10 || reviveType == 11; }

bool LogicPlayMgr::hasPlayerSeat(int camp) const {
    for (const auto& [seat, p] : players().getByIndex())
        if (seat >= 0 && p->common.camp == camp) return true;
    return false;
}

// Each offer maps a camp to the frame at which it runs out. An offer is dropped without effect
// when the camp has members again, is already out or is unknown; one that reached its last frame
// leads to a forced wipe-out check.
void LogicPlayMgr::endReviveOffers() {
    if (reviveOffers.empty()) return;
    const BattleManager* bm = BattleManager::ConstInstance();
    const int now = bm ? bm->getFrameCount() : 0;
    const bool aliveOnly = bm && countsOnlyTheLiving(bm->getMapInfo().GetReviveType());
    bool ended = false;
    for (auto it = reviveOffers.begin(); it != reviveOffers.end();) {
        const CampInfo* info = players().getCampInfo(it->first);
        if (!info || info->out || players().getAliveMemberNum(it->first, aliveOnly) != 0) {
            // Revived in time or already out: nothing to end.
            it = reviveOffers.erase(it);
        } else if (now >= it->second) {
            ended = true;
            it = reviveOffers.erase(it);
        } else {
            ++it;
        }
    }
    // Runs after the loop because the check erases from reviveOffers itself, which could
    // invalidate the iterator. Forcing it keeps the expired camp from being given a new offer.
    if (ended) CheckGameEndByKDAChange(true);
}

// Puts wiped-out camps out of the match, or on editor maps first opens a revive offer for them. It
// applies to revive types 10, 11 and 30 and to editor maps; elsewhere an empty camp is not a
// reason to go out. With force set, no offer is made.
void LogicPlayMgr::CheckGameEndByKDAChange(bool force) {
    const BattleManager* bmc = BattleManager::ConstInstance();
    if (!bmc) return;
    const int mapType = bmc->getMapInfo().GetMapType();
    if (bmc->getLogicTime() <= kRuleQuietSeconds && mapType != kEditorMapType) return;
    std::vector<int> teams;
    players().getTeamList(teams);
    const int reviveType = bmc->getMapInfo().GetReviveType();
    const bool limited = reviveType == 10 || reviveType == 11 || reviveType == 30;
    if (!limited && mapType != kEditorMapType) return;
    const bool aliveOnly = countsOnlyTheLiving(reviveType);
    // Teams already out keep their rank and are not put out again.
    int rank = 0;
    // The number of camps still in is the worst rank left to give. With 4 teams and one already
    // out it is 3, so two camps wiped out in the same check get 3 and 2, in the order of the team
    // list.
    for (int camp : teams) {
        const CampInfo* info = players().getCampInfo(camp);
        if (!info || !info->out) rank += 1;
    }
    BattleManager* bm = BattleManager::Instance();
    for (int camp : teams) {
        const CampInfo* info = players().getCampInfo(camp);
        if (info && info->out) continue;
        if (players().getAliveMemberNum(camp, aliveOnly) != 0) continue;
        if (mapType == kEditorMapType && !reviveFlag && !force) {
            // Only a player can take the offer (AI seats are negative); a camp of AI seats stays
            // as it was. The offer runs from the first wipe-out; a later check keeps its end.
            if (hasPlayerSeat(camp)) reviveOffers.emplace(camp, bmc->getFrameCount() + kReviveOfferFrames);
            continue;
        }
        // The camp is going out now, so an open offer must not be left for endReviveOffers to
        // handle later.
        reviveOffers.erase(camp);
        players().setTeamRank(camp, rank);
        if (bm) bm->delayDestoryHerosByCamp(camp);
        fireTeamOut(camp, rank);
        rank -= 1;
    }
}

// ---------------------------------------------------------------- camp scores

int LogicPlayMgr::GetScoreSource(const LevelData* level, int camp) const {
    if (!level || !level->playData) return -1;
    const auto* c = GetPlayTypeInfo(level->playData.get(), PLAY_TYPE_TEAM);
    if (!c) return -1;
    const int64_t i = static_cast<int64_t>(camp) + GetConstPlayConfigCount(PLAY_TYPE_TEAM) - 1;
    if (i < 0 || i >= c->datalist_size()) return -1;
    const ParamData* p = WM::GetParamData(c->datalist(static_cast<int>(i)), PARAM_TEAM_SCORE_SOURCE);
    if (!p || p->type() != WM::PARAM_DATA_ENUM) return -1;
    return WM::GetIntEnumValue(*p);
}

// Marks which sources at least one camp uses, so that the event handlers can leave early when none
// concerns them. The flags are only a filter: the handlers still ask GetScoreSource for the single
// camp. They must be rebuilt when the team entries change. Old flags surviving the early return do
// no harm, as the handlers also stop when there are no teams.
void LogicPlayMgr::InitScoreSource(LevelData* level) {
    const int n = teamCount(level);
    if (n <= 0) return;
    level->scoreSourceUsed.fill(false);
    for (int camp = 1; camp <= n; ++camp) {
        const int s = GetScoreSource(level, camp);
        if (s >= 0 && s < kScoreSourceCount) level->scoreSourceUsed[static_cast<std::size_t>(s)] = true;
    }
}

// Appends one limit per team of the level, so camp c is found at index c - 1. A team without a
// numeric limit still gets a 0, since skipping it would shift the limits of the camps after it.
void LogicPlayMgr::InitTeamMemberMaxNumInfo(LevelData* level) {
    if (!level || !level->playData) return;
    const auto* c = GetPlayTypeInfo(level->playData.get(), PLAY_TYPE_TEAM);
    if (!c) return;
    for (int i = std::max(0, GetConstPlayConfigCount(PLAY_TYPE_TEAM)); i < c->datalist_size(); ++i) {
        const ParamData* p = WM::GetParamData(c->datalist(i), PARAM_TEAM_MAX_MEMBER_NUM);
        level->teamMemberMaxNum.push_back(p && p->type() == WM::PARAM_DATA_VALUE ? wholeNumber(*p) : 0);
    }
}

namespace {

// The range is inclusive and indexes scoreSourceUsed directly, so the literal ranges passed by the
// handlers have to follow the score source numbering.
bool anyFlag(const LogicPlayMgr::LevelData& l, int from, int to) {
    for (int i = from; i <= to; ++i)
        if (l.scoreSourceUsed[static_cast<std::size_t>(i)]) return true;
    return false;
}

// Adds through unsigned so that extreme totals wrap around; signed overflow would be undefined
// behaviour.
int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

// Recounts kills and deaths from the player records and overwrites the camp scores, so running it
// twice for one event does not count anything twice. Slot 0 of deaths holds the total of all camps
// and slots 1 to n the single camps.
void LogicPlayMgr::CalculateScoreByDeath(LevelData* level) {
    const int n = teamCount(level);
    if (n <= 0 || !(level->scoreSourceUsed[SCORE_SOURCE_TEAM_KILLS] || anyFlag(*level, 7, 13))) return;
    std::vector<int32_t> kills(static_cast<std::size_t>(n) + 1, 0), deaths(static_cast<std::size_t>(n) + 1, 0);
    for (const auto& [key, p] : players().getByKey()) {
        const int c = p->common.camp;
        // Players outside the level's camps are left out of the total as well, so they do not show
        // up in another camp's score for the deaths of others.
        if (c < 1 || c > n) continue;
        kills[static_cast<std::size_t>(c)] = add32(kills[static_cast<std::size_t>(c)], p->kills);
        deaths[static_cast<std::size_t>(c)] = add32(deaths[static_cast<std::size_t>(c)], p->deaths);
        deaths[0] = add32(deaths[0], p->deaths);
    }
    // A source can name one of five camps while the level has fewer; a camp that does not exist
    // counts as 0 instead of reading past the vector.
    auto deathsOf = [&](int c) { return c >= 1 && c <= n ? deaths[static_cast<std::size_t>(c)] : 0; };
    for (int c = 1; c <= n; ++c) {
        const int s = GetScoreSource(level, c);
        if (s == SCORE_SOURCE_TEAM_KILLS)
            players().SetBasicCampScore(c, kills[static_cast<std::size_t>(c)]);
        else if (s == SCORE_SOURCE_TEAM_DEATHS)
            players().SetBasicCampScore(c, deathsOf(c));
        else if (s >= SCORE_SOURCE_CAMP1_DEATHS && s <= SCORE_SOURCE_CAMP5_DEATHS)
            players().SetBasicCampScore(c, deathsOf(1 + s - SCORE_SOURCE_CAMP1_DEATHS));
        else if (s == SCORE_SOURCE_OTHER_DEATHS)
            players().SetBasicCampScore(c, add32(deaths[0], -deathsOf(c)));
    }
}

// Derives scores from the members alive at this moment. A camp's losses are its member limit less
// those alive: a limit of 5 with 3 alive gives 2. All camps are counted before the first score is
// set, because a camp's score can depend on the losses of another.
void LogicPlayMgr::CalculateScoreByRevive(LevelData* level) {
    const int n = teamCount(level);
    if (n <= 0 || !anyFlag(*level, 14, 21)) return;
    std::vector<int32_t> alive(static_cast<std::size_t>(n) + 1, 0), lost(static_cast<std::size_t>(n) + 1, 0);
    for (int k = 1; k <= n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        alive[i] = players().getAliveMemberNum(k, true);
        const int32_t limit = i - 1 < level->teamMemberMaxNum.size() ? level->teamMemberMaxNum[i - 1] : 0;
        lost[i] = add32(limit, -alive[i]);
    }
    auto lostOf = [&](int c) { return c >= 1 && c <= n ? lost[static_cast<std::size_t>(c)] : 0; };
    for (int c = 1; c <= n; ++c) {
        const int s = GetScoreSource(level, c);
        if (s == SCORE_SOURCE_TEAM_LOST) {
            players().SetBasicCampScore(c, lostOf(c));
        } else if (s >= SCORE_SOURCE_CAMP1_LOST && s <= SCORE_SOURCE_CAMP5_LOST) {
            players().SetBasicCampScore(c, lostOf(1 + s - SCORE_SOURCE_CAMP1_LOST));
        } else if (s == SCORE_SOURCE_OTHER_LOST) {
            // With losses of 2, 1 and 4, camp 1 scores 1 + 4 = 5.
            int32_t sum = 0;
            for (int k = 1; k <= n; ++k)
                if (k != c) sum = add32(sum, lost[static_cast<std::size_t>(k)]);
            players().SetBasicCampScore(c, sum);
        } else if (s == SCORE_SOURCE_TEAM_ALIVE) {
            players().SetBasicCampScore(c, alive[static_cast<std::size_t>(c)]);
        }
    }
}

// Scores are brought up to date before the wipe-out check, because that check can fire TeamOut,
// and its listeners then see scores that include this kill.
void LogicPlayMgr::onKDAChange() {
    CalculateScoreByDeath(curLevel());
    CalculateScoreByRevive(curLevel());
    CheckGameEndByKDAChange(false);
}

// Unlike the recounted scores this one is a running tally: each TeamOut adds 1 to the other camps
// using this source, so the event has to come once per camp. Both senders in this file skip camps
// already marked out.
void LogicPlayMgr::onTeamOut(const LogicEventArgs& args) {
    LevelData* level = curLevel();
    const int n = teamCount(level);
    if (n <= 0 || !level->scoreSourceUsed[SCORE_SOURCE_TEAMS_OUT]) return;
    const int o = static_cast<const Int3Args&>(args).value1;
    for (int c = 1; c <= n; ++c)
        if (c != o && GetScoreSource(level, c) == SCORE_SOURCE_TEAMS_OUT) players().AddBasicCampScore(c, 1);
}

// Only the camp of the player whose score changed is recomputed, from the current scores of its
// members.
void LogicPlayMgr::onHeroScoreChange(const LogicEventArgs& args) {
    LevelData* level = curLevel();
    const int n = teamCount(level);
    if (n <= 0 || !anyFlag(*level, 1, 2)) return;
    const PlayInfo* who = players().getPlayInfoByKey(static_cast<const HeroScoreChangeEventArgs&>(args).entityKey);
    if (!who) return;
    const int camp = who->common.camp;
    std::vector<const PlayInfo*> members;
    players().getPlayersInfoByCamp(camp, &members);
    // Best starts at 0, so a camp whose members all have negative scores gets 0 as its best, while
    // the sum can go below zero.
    int32_t best = 0, sum = 0;
    for (const PlayInfo* m : members) {
        best = std::max(best, m->score);
        sum = add32(sum, m->score);
    }
    const int s = GetScoreSource(level, camp);
    if (s == SCORE_SOURCE_TOTAL_MEMBER_SCORE)
        players().SetBasicCampScore(camp, sum);
    else if (s == SCORE_SOURCE_BEST_MEMBER_SCORE)
        players().SetBasicCampScore(camp, best);
}

// value1 is the entity's key and value2 the index of the custom value that changed. The value is
// summed over the camp's members; a member without an entity in the battle adds nothing.
void LogicPlayMgr::onEntityCustomValueUpdate(const LogicEventArgs& args) {
    LevelData* level = curLevel();
    const int n = teamCount(level);
    if (n <= 0 || !anyFlag(*level, 3, 4)) return;
    const auto& a = static_cast<const Int3Args&>(args);
    const PlayInfo* who = players().getPlayInfoByKey(a.value1);
    if (!who) return;
    const int camp = who->common.camp;
    const int index = a.value2;
    std::vector<const PlayInfo*> members;
    players().getPlayersInfoByCamp(camp, &members);
    const BattleManager* bm = BattleManager::ConstInstance();
    int32_t sum = 0;
    for (const PlayInfo* m : members)
        if (const Entity* e = bm ? bm->findEntityByKey(m->common.key) : nullptr) sum = add32(sum, e->getCustomInt(index));
    // The index must fit the source. Otherwise a change of custom value 9 would overwrite the
    // score of a camp that counts value 0.
    const int s = GetScoreSource(level, camp);
    if ((s == SCORE_SOURCE_CUSTOM_VALUE_0 && index == 0) || (s == SCORE_SOURCE_CUSTOM_VALUE_9 && index == 9))
        players().SetBasicCampScore(camp, sum);
}

// Sums the damage totals kept per seat in BattleDataManager rather than adding up the event's own
// amount, so the score follows those records. The camp recomputed is the attacker's, not that of
// the hero who was hurt.
void LogicPlayMgr::onHeroHurt(const LogicEventArgs& args) {
    LevelData* level = curLevel();
    const int n = teamCount(level);
    if (n <= 0 || !level->scoreSourceUsed[SCORE_SOURCE_DAMAGE_DEALT]) return;
    const PlayInfo* who = players().getPlayInfoByKey(static_cast<const HeroHurtEventArgs&>(args).attackerKey);
    if (!who) return;
    const int camp = who->common.camp;
    std::vector<const PlayInfo*> members;
    players().getPlayersInfoByCamp(camp, &members);
    int32_t sum = 0;
    for (const PlayInfo* m : members)
        if (const BattleData* b = BattleDataManager::Instance().getBattleData(m->common.seatIndex))
            sum = add32(sum, b->damageDealt);
    if (GetScoreSource(level, camp) == SCORE_SOURCE_DAMAGE_DEALT) players().SetBasicCampScore(camp, sum);
}

// ---------------------------------------------------------------- area events

bool LogicPlayMgr::FindAreaEvent(const LevelData* level, const Entity& entity, int areaIndex, int trigger,
                                 std::vector<const DataInfo*>* matches) const {
    // Looks for entries that fit the area, the trigger, the entity's kind and its camp. With a
    // null list it answers at the first match; with a list it collects all matches. The pointers
    // refer into the level's play data and are only good until that data is changed or dropped,
    // for example by ChangeLevel.
    if (!level || !level->playData) return false;
    const auto* conf = TableConfigs::get<config::hero::EntityConfig>(entity.getConfigId());
    if (!conf) return false;
    if (matches) matches->clear();
    const auto* c = GetPlayTypeInfo(level->playData.get(), PLAY_TYPE_AREA_EVENT);
    if (!c) return false;
    for (const DataInfo& e : c->datalist()) {
        const ParamData* camp = WM::GetParamData(e, PARAM_AREA_CAMP);
        const ParamData* area = WM::GetParamData(e, PARAM_AREA_INDEX);
        const ParamData* trig = WM::GetParamData(e, PARAM_AREA_TRIGGER);
        const ParamData* kinds = WM::GetParamData(e, PARAM_AREA_ENTITY_KINDS);
        if (!camp || !area || !trig || !kinds) continue;
        if (WM::GetIntEnumValue(*area) != areaIndex) continue;
        // Both values are bit sets and one common bit is enough: kinds 6 and an entity mask of 2
        // share bit 2 and match, kinds 4 and mask 2 do not. An entity with mask 0 matches no
        // entry.
        if ((WM::GetIntEnumValue(*kinds) & conf->AreaEventMask) == 0) continue;
        if (WM::GetIntEnumValue(*trig) != trigger) continue;
        const int cf = WM::GetIntEnumValue(*camp);
        // -5 stands for any camp; otherwise the entry's camp must be the entity's own.
        if (cf != -5 && cf != entity.getCamp()) continue;
        if (!matches) return true;
        matches->push_back(&e);
    }
    return matches && !matches->empty();
}

// Applies each matching entry to the entity: first the score, then the mark skill. An entity no
// longer in the battle is ignored.
void LogicPlayMgr::DoAreaEffect(LevelData* level, int areaIndex, int entityKey, int trigger) {
    BattleManager* bm = BattleManager::Instance();
    Entity* entity = bm ? bm->findEntityByKey(entityKey) : nullptr;
    if (!entity) return;
    std::vector<const DataInfo*> matches;
    if (!FindAreaEvent(level, *entity, areaIndex, trigger, &matches)) return;
    for (const DataInfo* e : matches) {
        const ParamData* amount = WM::GetParamData(*e, PARAM_AREA_SCORE);
        const ParamData* target = WM::GetParamData(*e, PARAM_AREA_SCORE_TARGET);
        if (!amount || !target) return;
        const int t = WM::GetIntEnumValue(*target);
        // Targets 1 to 5 name a camp, -1 is the entity's own camp, -3 the other living camps and
        // -4 all living camps. 0 and -2 lie in the range but have no branch, so they give no
        // score; the effect below is still applied.
        if (t >= -4 && t <= 5) {
            const int v = wholeNumber(*amount);
            const int own = entity->getCamp();
            if (t >= 1) {
                players().AddAreaCampScore(t, v);
            } else if (t == -1) {
                players().AddAreaCampScore(own, v);
            } else if (t == -3 || t == -4) {
                std::vector<int> alive;
                players().getAliveTeam(alive);
                for (int camp : alive)
                    if (t == -4 || camp != own) players().AddAreaCampScore(camp, v);
            }
        }
        const ParamData* effect = WM::GetParamData(*e, PARAM_AREA_EFFECT);
        if (!effect) return;
        // Any effect choice except 0 adds the "on" skill, and 0 adds the "off" skill.
        entity->addSkill(WM::GetIntEnumValue(*effect) != 0 ? kAreaMarkSkillOn : kAreaMarkSkillOff, 0, nullptr);
    }
}

// ---------------------------------------------------------------- accessors

const PlayEditor_ClassificationInfo* LogicPlayMgr::GetPlayTypeInfo(const PlayEditorLevelData* data, int id) {
    if (!data) return nullptr;
    for (const auto& c : data->classificationlist())
        if (c.id() == wideId(id)) return &c;
    return nullptr;
}

PlayEditor_ClassificationInfo* LogicPlayMgr::GetPlayTypeInfo(PlayEditorLevelData* data, int id) {
    if (!data) return nullptr;
    for (auto& c : *data->mutable_classificationlist())
        if (c.id() == wideId(id)) return &c;
    return nullptr;
}

// Finds an entry by its position in the list, built-in entries included, whereas GetPlayDataById
// goes by the stored id. Callers with a camp number have to add the built-in count themselves.
const DataInfo* LogicPlayMgr::GetPlayData(const LevelData* level, int type, int entry) {
    if (!level || type < 0 || entry < 0) return nullptr;
    // The cast picks the read-only overload: get() on a const unique_ptr still returns a non-const
    // pointer, which would select the one that goes through mutable_classificationlist.
    const auto* c = GetPlayTypeInfo(static_cast<const PlayEditorLevelData*>(level->playData.get()), type);
    if (!c || entry >= c->datalist_size()) return nullptr;
    return &c->datalist(entry);
}

DataInfo* LogicPlayMgr::GetPlayData(LevelData* level, int type, int entry) {
    if (!level || type < 0 || entry < 0) return nullptr;
    auto* c = GetPlayTypeInfo(level->playData.get(), type);
    if (!c || entry >= c->datalist_size()) return nullptr;
    return c->mutable_datalist(entry);
}

const ParamData* LogicPlayMgr::GetParamData(const LevelData* level, int type, int entry, int paramId) {
    const DataInfo* e = GetPlayData(level, type, entry);
    return e ? WM::GetParamData(*e, paramId) : nullptr;
}

// Here param is a position in the entry's parameter list, not a parameter id as in GetParamData.
// The pointer returned refers into the level's own data, so writing through it changes the level.
ParamData* LogicPlayMgr::GetParamDataByIndex(LevelData* level, int type, int entry, int param) {
    DataInfo* e = GetPlayData(level, type, entry);
    if (!e || param < 0 || param >= e->paramlist_size()) return nullptr;
    return e->mutable_paramlist(param);
}

// Both the entry and the parameter are found by id, so the built-in offset plays no part here.
const ParamData* LogicPlayMgr::GetParamDataById(const LevelData* level, int type, int entryId, int paramId) {
    if (!level || type < 0) return nullptr;
    return settingParam(level->playData.get(), type, entryId, paramId);
}

const DataInfo* LogicPlayMgr::GetPlayDataById(const PlayEditor_ClassificationInfo* c, int entryId) {
    if (!c) return nullptr;
    for (const auto& e : c->datalist())
        if (e.id() == wideId(entryId)) return &e;
    return nullptr;
}

DataInfo* LogicPlayMgr::GetPlayDataById(PlayEditor_ClassificationInfo* c, int entryId) {
    if (!c) return nullptr;
    for (auto& e : *c->mutable_datalist())
        if (e.id() == wideId(entryId)) return &e;
    return nullptr;
}

// Several entries can carry the same id, and this collects them all in list order, where
// GetPlayDataById stops at the first. The list is cleared before the null test, so a missing
// classification leaves it empty rather than holding old pointers.
void LogicPlayMgr::GetMutablePlayDataById(const PlayEditor_ClassificationInfo* c, int entryId,
                                          std::vector<const DataInfo*>& out) {
    out.clear();
    if (!c) return;
    for (const auto& e : c->datalist())
        if (e.id() == wideId(entryId)) out.push_back(&e);
}
