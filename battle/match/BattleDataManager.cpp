/*
 * Collects statistics per seat during a battle and turns them into titles, a top three and one
 * achievement per player. Logic events name a player by entity key; the handlers registered in
 * init resolve it to a seat through PlayerInfoManager and raise counters in that seat's
 * BattleData. calcTitle then runs the calc methods, which share the titles array, and picks the
 * top three from it. Some statistics come from BattleData and others from the PlayInfo record, so
 * both must be up to date before calcTitle runs.
 */
#include "battle/match/BattleDataManager.h"

#include <algorithm>
#include <climits>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "util/JsonValue.h"
#include "util/KorvoSort.h"

BattleDataManager BattleDataManager::s_Instance;

namespace {

// 100 for the titles 0..9, 0 for 10 and 11.
constexpr int32_t kCoefficientOfTitle[BattleDataManager::kTitleCount] = {100, 100, 100, 100, 100, 100,
                                                                         100, 100, 100, 100, 0,   0};
}  // namespace

BattleDataManager::~BattleDataManager() = default;

// Resets the results but leaves players alone; clearAll is what empties them. The achievements are
// built from the config tables here, so those must be loaded first.
void BattleDataManager::init() {
    titles.fill(TitleData{});
    threeTitles.fill(THREE_TITLE{});
    mvpIndex = kNobody;
    buildAchievements();
    registerHandlers();
}

void BattleDataManager::deInit() {
    clearAll();
    unregisterHandlers();
}

// Stops listening but keeps the collected data and titles, unlike deInit.
void BattleDataManager::deInitLevel() { unregisterHandlers(); }

void BattleDataManager::clearAll() {
    players.clear();
    seatIndex_.clear();
    ++seatsVersion_;
    battleStartTime = 0;
    titles.fill(TitleData{});
    mvpIndex = kNobody;
    threeTitles.fill(THREE_TITLE{});
    battleAchievements.clear();
    mapInfo.clear();
}

void BattleDataManager::registerHandlers() {
    LogicEventSystem* es = events();
    // A second registration would count each event twice. Without an event system the flag stays
    // false, so a later call can still register.
    if (!es || registered) return;
    registered = true;
    es->BattleAchieveUpdate.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        // The casts here rely on each event being fired with exactly this argument type;
        // AIPlayers, for one, fires EntitySkillAdd with an Int2Args of hero key and resource id.
        // The this pointer passed along is what unregisterHandlers removes the callbacks by.
        const auto& v = static_cast<const Int2Args&>(a);
        onUseType(v.value1, v.value2);
        return true;
    });
    es->EntitySkillAdd.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        const auto& v = static_cast<const Int2Args&>(a);
        onHeroSkin(v.value1, v.value2);
        return true;
    });
    es->EntityFunctionLogic.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        const auto& v = static_cast<const EntityFunctionEventArgs&>(a);
        onLogicAchieveUpdate(v.entityKey, v.eventId, v.param);
        return true;
    });
    es->DemonChange.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
        onDemonChange(static_cast<const IntArgs&>(a).value);
        return true;
    });
}

void BattleDataManager::unregisterHandlers() {
    LogicEventSystem* es = events();
    // Cleared even when the event system is already gone, so that registerHandlers works again
    // with a new one.
    registered = false;
    if (!es) return;
    es->BattleAchieveUpdate.UnRegisterCallback(engine::doors::key(), this);
    es->EntitySkillAdd.UnRegisterCallback(engine::doors::key(), this);
    es->EntityFunctionLogic.UnRegisterCallback(engine::doors::key(), this);
    es->DemonChange.UnRegisterCallback(engine::doors::key(), this);
}

void BattleDataManager::buildAchievements() {
    battleAchievements.clear();
    for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(
             config::achieve::AchievementConfig::runtime_typeid())) {
        const auto* a = static_cast<const config::achieve::AchievementConfig*>(conf);
        if (a->Kind == 1) battleAchievements.push_back(a);
    }
    // countAchievement takes the first entry that fits, so this order is the priority: higher
    // weight first, then the lower id. The tie-break on id makes the result independent of the
    // order in which the table was walked.
    korvo_util::sort(
        battleAchievements.begin(), battleAchievements.end(),
        [](const config::achieve::AchievementConfig* a, const config::achieve::AchievementConfig* b) {
            if (a->Weight != b->Weight) return a->Weight > b->Weight;
            return a->Id < b->Id;
        });
}

void BattleDataManager::addPlayer(int seat) {
    // Adding a seat again keeps its counters and its join frame.
    if (players.count(seat)) return;
    auto d = std::make_unique<BattleData>();
    if (const BattleManager* bm = BattleManager::ConstInstance()) d->joinFrame = bm->getFrameCount();
    players.emplace(seat, std::move(d));
    // seatIndex_ is derived from players and has to be rebuilt after a change to them;
    // seatsVersion_ goes up along with it.
    seatIndex_.rebuild(players);
    ++seatsVersion_;
}

void BattleDataManager::delPlayer(int seat) {
    players.erase(seat);
    seatIndex_.rebuild(players);
    ++seatsVersion_;
}


// Goes from entity key to player record to seat. The result is null when no player has the key,
// which the feeds below treat as nothing to count.
BattleData* BattleDataManager::getBattleDataByKey(int key) {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(key);
    return p ? getBattleData(p->common.seatIndex) : nullptr;
}

// ---------------------------------------------------------------- feeds

void BattleDataManager::onTopLevel(int key, int frame) {
    // Only the first arrival counts.
    if (BattleData* b = getBattleDataByKey(key))
        if (b->topLevelFrame <= 0) b->topLevelFrame = frame;
}

// Types 1 to 3 have counters of their own, while 4 to 9 index useTypes directly, so type 7 raises
// useTypes[7]. Other values are ignored, which also keeps the index in range.
void BattleDataManager::onUseType(int key, int type) {
    BattleData* b = getBattleDataByKey(key);
    if (!b) return;
    if (type == 1)
        b->useType1 += 1;
    else if (type == 2)
        b->useType2 += 1;
    else if (type == 3)
        b->useType3 += 1;
    else if (type >= 4 && type <= 9)
        b->useTypes[type] += 1;
}

void BattleDataManager::onHeroSkin(int key, int resource) {
    if (BattleData* b = getBattleDataByKey(key)) b->skin = resource;
}

// Expects {"achieve": [{"GetMushroomTimes": 2}]} with event id 1020 and looks only at the first
// member of the object. The values are added to the counters, and a field that is absent leaves
// its counter unchanged.
void BattleDataManager::onLogicAchieveUpdate(int key, int eventId, const std::string& param) {
    if (eventId != 1020 || param.empty()) return;
    BattleData* b = getBattleDataByKey(key);
    if (!b) return;
    auto doc = korvo_util::jsonParse(param);
    const cJSON* first = (doc && cJSON_IsObject(doc.get())) ? doc->child : nullptr;
    if (!first || !cJSON_IsArray(first) || !first->string || std::string(first->string) != "achieve") return;
    for (const cJSON* el = first->child; el; el = el->next) {
        if (!cJSON_IsObject(el)) continue;
        if (auto v = korvo_util::jsonInt(el, "BeatMushroomTimes")) b->beatMushroomTimes += *v;
        if (auto v = korvo_util::jsonInt(el, "GetMushroomTimes")) b->getMushroomTimes += *v;
        if (auto v = korvo_util::jsonInt(el, "BreakObstacleTimes")) b->breakObstacleTimes += *v;
        if (auto v = korvo_util::jsonInt(el, "GetBreakpackTimes")) b->getBreakpackTimes += *v;
    }
}

void BattleDataManager::onDemonChange(int key) {
    if (BattleData* b = getBattleDataByKey(key)) b->demonCount += 1;
}

// ---------------------------------------------------------------- titles

template <class Stat>
void BattleDataManager::calcOne(int index, Kind kind, Stat stat) {
    // The comparison below is strict, so under kMost a value of 0 never wins, and if nobody is
    // above it the title goes to kNobody. Under kLeast the start lies so high that 0 can win. On a
    // tie the seat visited first keeps the title.
    float best = kind == kMost ? 0.0f : 2147483647.0f;
    int winner = kNobody;
    int n = 0;
    float sum = 0.0f;
    for (const auto& [seat, b] : players) {
        float v = 0.0f;
        // A seat without the statistic counts neither for the win nor for the mean.
        if (!stat(seat, *b, v)) continue;
        n += 1;
        sum += v;
        if (kind == kMost ? v > best : v < best) {
            best = v;
            winner = seat;
        }
    }
    float power = 0.0f;
    if (n > 0) {
        const float mean = sum / static_cast<float>(n);
        // A mean of 0, as when nobody has died, would divide by zero; the power then stays 0.
        if (mean != 0.0f) {
            const float coefficient = static_cast<float>(kCoefficientOfTitle[index]);
            // Power is the winner's lead over the mean, relative to the mean and times the
            // coefficient. For kMost values 10, 20 and 30 it is (30 - 20) * 100 / 20 = 50; for
            // kLeast values 2, 4 and 6 it is (4 - 2) * 100 / 4 = 50.
            const float diff = kind == kMost ? best - mean : mean - best;
            power = diff * coefficient / mean;
        }
    }
    TitleData& t = titles[static_cast<std::size_t>(index)];
    t.seatIndex = winner;
    t.power = power;
    t.value = best;
}

namespace {
// The player record's statistic of a seat; false for a seat without one.
template <class F>
auto fromInfo(F f) {
    return [f](int seat, const BattleData&, float& v) {
        const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(seat);
        if (!p) return false;
        v = f(*p);
        return true;
    };
}
}  // namespace

void BattleDataManager::calcCauseMostDamage() {
    calcOne(1, kMost, [](int, const BattleData& b, float& v) {
        v = static_cast<float>(b.damageDealt);
        return true;
    });
}
void BattleDataManager::calcKillMost() {
    calcOne(2, kMost, fromInfo([](const PlayInfo& p) { return static_cast<float>(p.kills); }));
}
void BattleDataManager::calcContinueKillMost() {
    calcOne(3, kMost, fromInfo([](const PlayInfo& p) { return static_cast<float>(p.maxKillStreak); }));
}
void BattleDataManager::calcHighestKDA() {
    calcOne(4, kMost, fromInfo([](const PlayInfo& p) {
                // Deaths count as at least 1, which avoids a division by zero: 5 kills and 3
                // assists give 8 with no deaths and 4 with two.
                return static_cast<float>(p.kills + p.assists) / std::max(1.0f, static_cast<float>(p.deaths));
            }));
}
void BattleDataManager::calcFirstDemon() {
    calcOne(5, kLeast, [](int, const BattleData& b, float& v) {
        // A seat that has not reached the top level still has no frame; without this test its 0
        // would beat the real arrivals.
        if (b.topLevelFrame < 1) return false;
        v = static_cast<float>(b.topLevelFrame);
        return true;
    });
    // The value shown is the frame in whole seconds.
    TitleData& t = titles[5];
    // Power was already worked out from frames; only the value is changed here. The division drops
    // the remainder, so frame 100 gives 3. The winner's seat came from players, so its data
    // exists.
    const int frames = t.seatIndex == kNobody ? INT_MAX : getBattleData(t.seatIndex)->topLevelFrame;
    t.value = static_cast<float>(frames / 30);
}
void BattleDataManager::calcEscapeMaster() {
    calcOne(6, kLeast, fromInfo([](const PlayInfo& p) { return static_cast<float>(p.deaths); }));
}
// Title 7 is the mushroom eater, title 8 the helper: each from its own statistic.
void BattleDataManager::calcEatMostMushroom() {
    calcOne(7, kMost, [](int, const BattleData& b, float& v) {
        v = static_cast<float>(b.mushroomScore);
        return true;
    });
}
void BattleDataManager::calcAssistMost() {
    calcOne(8, kMost, fromInfo([](const PlayInfo& p) { return static_cast<float>(p.assists); }));
}
void BattleDataManager::calcTotalScore() {
    calcOne(10, kMost, [](int, const BattleData& b, float& v) {
        v = static_cast<float>(b.scoreGained);
        return true;
    });
}
void BattleDataManager::calcMVP() {
    // The title goes to the longest topLevelTime, and to nobody if that is 0 for all seats.
    // Coefficient 0 would leave it without power, so kMvpPower is written over the result.
    calcOne(11, kMost, [](int, const BattleData& b, float& v) {
        v = b.topLevelTime;
        return true;
    });
    titles[11].power = kMvpPower;
    titles[11].value = 0.0f;
    mvpIndex = titles[11].seatIndex;
}
void BattleDataManager::calcMaxComboCount() {
    // Starting at 2 means that a best of 0 or 1 combo points matches no player in
    // countAchievement.
    maxComboCount = 2;
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
        maxComboCount = std::max(maxComboCount, p->comboPoints);
}

void BattleDataManager::calcTitle() {
    calcMVP();
    calcCauseMostDamage();
    calcKillMost();
    calcContinueKillMost();
    calcHighestKDA();
    calcFirstDemon();
    calcEscapeMaster();
    calcAssistMost();
    calcEatMostMushroom();
    calcTotalScore();
    calcMaxComboCount();
    // Has to come after the calc methods above, as it reads the title holders and maxComboCount.
    countAchievement();
    // At most one candidate a title: a fixed block, as the game's last frame makes these.
    std::array<THREE_TITLE, kTitleCount> candidates{};
    const auto begin = candidates.begin();
    auto end = begin;
    for (int i = 0; i < kTitleCount; ++i) {
        const TitleData& t = titles[static_cast<std::size_t>(i)];
        if (t.seatIndex == kNobody) continue;
        // Each player keeps only their strongest title, so the top three are different players. If
        // seat 4 holds title 2 with power 50 and title 3 with power 80, only title 3 stays; on
        // equal power the title with the lower index does.
        auto it = std::find_if(begin, end, [&t](const THREE_TITLE& c) { return c.seatIndex == t.seatIndex; });
        if (it == end)
            *end++ = {t.seatIndex, t.power, i};
        else if (it->power < t.power)
            *it = {t.seatIndex, t.power, i};
    }
    korvo_util::sort(begin, end, &BattleDataManager::sortByPower);
    // With fewer than three candidates the remaining places keep what they held before, which is
    // the empty value after init or clearAll.
    for (std::size_t i = 0; i < 3 && begin + i < end; ++i) threeTitles[i] = candidates[i];
}

void BattleDataManager::countAchievement() {
    auto holds = [this](int title, const PlayInfo& p) {
        return titles[static_cast<std::size_t>(title)].seatIndex == p.common.seatIndex;
    };
    for (PlayInfo* p : PlayerInfoManager::Instance().getAllInfos()) {
        // The same kind that always fits below, so a player for whom nothing in the list fits gets
        // 258 as well.
        int type = 258;
        for (const auto* a : battleAchievements) {
            // The kind is the id without its last four digits: 2040001 gives 204. Kinds 101 to 105
            // ask for maxSkill 5 down to 1, and 204 to 210 for a best kill streak of exactly 3 to
            // 9, with 211 covering 10 and more. Kinds not listed never fit.
            const int kind = a->Id / 10000;
            bool ok = false;
            if (kind >= 101 && kind <= 105)
                ok = p->maxSkill == 106 - kind;
            else if (kind == 201)
                ok = holds(2, *p);
            else if (kind == 202)
                ok = p->firstBlood;
            else if (kind == 203)
                ok = p->teamKills >= 3;
            else if (kind >= 204 && kind <= 210)
                ok = p->maxKillStreak == kind - 201;
            else if (kind == 211)
                ok = p->maxKillStreak >= 10;
            else if (kind == 212)
                ok = p->deaths == 0;
            else if (kind == 213)
                ok = holds(6, *p);
            else if (kind == 251)
                ok = holds(8, *p);
            else if (kind == 252)
                ok = holds(9, *p);
            else if (kind == 253)
                ok = holds(5, *p);
            else if (kind == 254)
                ok = holds(1, *p);
            else if (kind == 255)
                ok = holds(7, *p);
            else if (kind == 256)
                ok = holds(4, *p);
            else if (kind == 257)
                ok = holds(11, *p);
            else if (kind == 258)
                ok = true;
            else if (kind == 259)
                ok = p->comboPoints == maxComboCount;
            if (ok) {
                // The first fit ends the search, so the sort order of battleAchievements decides
                // between several that fit.
                type = kind;
                break;
            }
        }
        p->achieveType = type;
    }
}

// Null for an index out of range. The pointer leads into the manager's own array, so a later
// calcTitle, init or clearAll changes what it shows.
const BattleDataManager::TitleData* BattleDataManager::getTitleData(int i) const {
    return (i >= 0 && i < kTitleCount) ? &titles[static_cast<std::size_t>(i)] : nullptr;
}
const BattleDataManager::THREE_TITLE* BattleDataManager::getThreeTitle(int i) const {
    return (i >= 0 && i < 3) ? &threeTitles[static_cast<std::size_t>(i)] : nullptr;
}
