/*
 * Keeps one account's pet fighting state: teams, stage progress, the staying and searching stages,
 * activities, battle results, guide step and story flags. Server messages reach handlers
 * registered by Init, which overwrite fields and mostly fire an event that tells windows to
 * redraw. A team exists twice, as card ids and as pointers into the card store: array syncs and
 * card updates look the pointers up again from the ids, and team edits change the pointers and
 * write the ids back. Edits stay local until sendSeverData sends the team. Lookups over config
 * tables are built on first use, most of them keyed by numbers packed into one integer.
 */
#include "data/petfight/CPetFightingModel.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "common/common.pb.h"
#include "user/user.pb.h"
#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/task/TaskRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleClamp.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "util/JsonValue.h"
#include "util/KorvoSort.h"
#include "util/TextNumber.h"

namespace {

using zeph::xconf::TableConfigs;
using Record = SEnhanceInfoWithConfig;

// Fetching by T's own type id is what makes the callers' static_cast of each row to T valid. The
// map runs in ascending id, so a lookup that keeps the first row for a key keeps the one with the
// lowest id.
template <class T>
const std::map<int, zeph::xconf::IdConf*>& rows() {
    return TableConfigs::getTableConf_internal(T::runtime_typeid());
}

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647, where a plain cast would
// give a negative number.
int32_t toInt32(uint64_t v) { return static_cast<int32_t>(std::min<uint64_t>(v, std::numeric_limits<int32_t>::max())); }

int clampInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A setting read as its leading decimal number (saturated); none for a missing row or one
// that holds no number.
std::optional<int> settingNumber(int row) {
    const std::string* text = data::serverSetting(row);
    if (text == nullptr) return std::nullopt;
    const std::optional<int64_t> v = util::leadingInt64(*text);
    if (!v) {
        engine::log("CPetFightingModel: setting %d holds no number; read as missing", row);
        return std::nullopt;
    }
    return clampInt(*v);
}

// A part below the key's first holds three digits: one past them would name its neighbour's row.
bool threeDigits(int64_t v) { return v >= 0 && v <= 999; }

// Packs a place into one number: map 2, stage 15, difficulty 3 gives 2,015,003. Without the digit
// check, stage 1000 of map 2 would land on 3,000,000 plus the difficulty, which is stage 0 of map
// 3.
int64_t checkpointKey(int64_t map, int64_t stage, int64_t difficulty) {
    if (map < 0 || !threeDigits(stage) || !threeDigits(difficulty)) return PetFightingCheckpoint::kNoRow;
    return map * 1000000 + stage * 1000 + difficulty;
}

// A growth row's key, group * 1,000 + level; no row for a level past three digits.
int64_t growthKey(int64_t group, int64_t level) {
    // Group 12 at level 5 gives 12,005; level 1000 would give 13,000, the key of group 13 at level
    // 0, and is refused.
    if (group < 0 || !threeDigits(level)) return PetFightingCheckpoint::kNoRow;
    return group * 1000 + level;
}

// The card's level is itself the index, held at the last row: with five rows, level 3 reads index
// 3 and level 9 reads index 4. Null comes back when the record, its config or its rows are
// missing.
const config::skill::EnhanceLevelConfig* levelRow(const Record* r) {
    if (r == nullptr || r->config == nullptr || r->config->Levels.empty()) return nullptr;
    const size_t last = r->config->Levels.size() - 1;
    return r->config->Levels[std::min<size_t>(r->info.level(), last)];
}

const config::petfight::PetDataConfig* petData(const Record* r) {
    const auto* level = levelRow(r);
    return level != nullptr ? TableConfigs::get<config::petfight::PetDataConfig>(level->HeroConfigId) : nullptr;
}

// A row's position is the buff's index, shared by buffItemIds, buffIcons and m_buffIndex, so
// reordering rows changes what getBuffToIndex answers. There must be kBuffCount full rows: a
// missing one would leave a null icon name, from which the constructor cannot build a string.
constexpr std::pair<int, const char*> kBuffRows[CPetFightingModel::kBuffCount] = {
    {910010110, "buff_icon_1.png"},  {910020110, "buff_icon_2.png"},  {910030110, "buff_icon_3.png"},
    {910110110, "buff_icon_11.png"}, {910120110, "buff_icon_12.png"}, {910130110, "buff_icon_13.png"},
    {910210110, "buff_icon_21.png"}, {910220110, "buff_icon_22.png"}, {910230110, "buff_icon_23.png"},
    {910310110, "buff_icon_31.png"}, {910320110, "buff_icon_32.png"}, {910330110, "buff_icon_33.png"},
    {910410110, "buff_icon_41.png"}, {910420110, "buff_icon_42.png"}, {910430110, "buff_icon_43.png"},
};

}  // namespace

// ---------------------------------------------------------------- records

PetFightingCheckpoint PetFightingCheckpoint::fromStage(const pto::logic::PetFightPveStage& s) {
    // The fourth field, spare, starts at 0 here. Handlers that must keep the earlier spare save it
    // before the call and put it back.
    return {toInt32(s.stageid()), toInt32(s.substageid()), static_cast<int32_t>(s.difficult()), 0};
}

// The spare field is no part of the key, so two checkpoints that differ in nothing else find the
// same rows.
int64_t PetFightingCheckpoint::key() const { return checkpointKey(map, stage, difficulty); }

// Copies the message alone; the record pointers in pets and heros stay empty until resolve looks
// the ids up.
OneArrayInfo OneArrayInfo::fromArray(const pto::logic::PetFightArray& a) {
    OneArrayInfo t;
    t.idx = a.idx();
    t.heroIds.assign(a.heroids().begin(), a.heroids().end());
    t.petIds.assign(a.petids().begin(), a.petids().end());
    t.hp = a.hp();
    t.dodge = a.dodge();
    t.defence = a.defence();
    t.morale = a.morale();
    t.speed = a.speed();
    t.firstRoundPetTriggerRate = a.firstroundpettriggerrate();
    for (const auto& r : a.firstroundtriggerlist()) {
        PetFightTriggerRate rate;
        rate.rate = r.rate();
        rate.mustPetIds.assign(r.mustpetids().begin(), r.mustpetids().end());
        rate.otherPetIds.assign(r.otherpetids().begin(), r.otherpetids().end());
        t.firstRoundTriggerList.push_back(std::move(rate));
    }
    t.heroHp = a.herohp();
    t.petHp = a.pethp();
    t.skinHp = a.skinhp();
    t.mushroomGodHp = a.mushroomgodhp();
    return t;
}

// An id without a record is left out of the pointer list but stays in the id list, so a card that
// arrives later is found by the next call. Until then pets can be shorter than petIds.
void OneArrayInfo::resolve(CEnhanceMgr& store) {
    auto look = [&store](const std::vector<int32_t>& ids, std::vector<Record*>& out) {
        out.clear();
        for (int32_t id : ids)
            if (Record* r = store.FindEnhanceInfoByID(id)) out.push_back(r);
    };
    look(petIds, pets);
    look(heroIds, heros);
}

// The reverse of resolve, run after each edit: the ids become exactly those of the pointers, in
// the same order. Without it the next card update would rebuild the team from the old ids and undo
// the edit. The pointers must not be null.
void OneArrayInfo::keepIds() {
    auto ids = [](const std::vector<Record*>& list, std::vector<int32_t>& out) {
        out.clear();
        for (const Record* r : list) out.push_back(static_cast<int32_t>(r->info.uid()));
    };
    ids(pets, petIds);
    ids(heros, heroIds);
}

MushroomGodPvpUserInfo::MushroomGodPvpUserInfo(int listIndex, const pto::logic::MushroomGodPvpUserInfo& m)
    : index(listIndex),
      guid(m.guid()),
      headIcon(m.headicon()),
      customHeadIcon(m.customheadicon()),
      fightPower(m.fightpower()),
      nickName(m.nickname()),
      compoScore(m.composcore()),
      vipLevel(toInt32(m.viplevel())),
      frozen(m.frozen()) {
    for (uint32_t id : m.defaultprizelist()) defaultPrizeList.push_back(toInt32(id));
    for (uint32_t id : m.advancedprizelist()) advancedPrizeList.push_back(toInt32(id));
}

// ---------------------------------------------------------------- life cycle

CPetFightingModel* CPetFightingModel::Instance() {
    // The pointer is set before Init runs, so a call to Instance from within Init would find this
    // object instead of building another.
    if (s_pInstance == nullptr) {
        s_pInstance = new CPetFightingModel();
        s_pInstance->Init();
    }
    return s_pInstance;
}

// The buff tables come from constants and not from the account, which is why Clear leaves them
// alone.
CPetFightingModel::CPetFightingModel() {
    for (int i = 0; i < kBuffCount; ++i) {
        buffItemIds.push_back(kBuffRows[i].first);
        buffIcons.emplace_back(kBuffRows[i].second);
        m_buffIndex.emplace(kBuffRows[i].first, i);
    }
}

CPetFightingModel::~CPetFightingModel() { Deinit(); }

bool CPetFightingModel::Init() {
    // Starting from a clean slate keeps a second Init from registering each handler twice.
    Deinit();
    using Self = CPetFightingModel;
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSPetFightArrayInfo));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSPetFightStayingHurdles));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSPetFightSearchingHurdles));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSPetFightPositionUnlock));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSGetPetFightStayPrize));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processResetPetFightPveLoseNum));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSPetFightStayPrizeList));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSGetPetExpStayPrize));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSUpdateUseTeamIdx));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::_processSShowPetFightStayPrize));
    // With no event system yet, the model runs without card updates until Init is called again.
    if (LogicEventSystem* events = Singleton<LogicEventSystem>::ms_Singleton) {
        events->EnhanceInfoUpdate.RegisterCallback(engine::doors::key(), this,
                                                   [this](const LogicEventArgs& a) { return _onEnhanceInfoUpdate(a); });
        // Remembered so that Deinit can tell whether the system running then is the one subscribed
        // to here.
        m_subscribed = events;
    }
    return true;
}

void CPetFightingModel::Deinit() {
    for (auto& r : m_registrations) data::LogicLink::off(engine::doors::key(), r);
    m_registrations.clear();
    // Only the system still running holds the subscription; a gone one took it with it.
    if (m_subscribed != nullptr && m_subscribed == Singleton<LogicEventSystem>::ms_Singleton)
        m_subscribed->EnhanceInfoUpdate.UnRegisterCallback(engine::doors::key(), this);
    m_subscribed = nullptr;
}

// Resets the account's values and leaves the handlers registered. Values read from tables or
// settings, such as the site maps, the hero level rows, the reset prices and the open map count,
// survive, and so does nextActivityNumber, which must go on growing.
void CPetFightingModel::Clear() {
    arrayInfos.clear();
    PveProgress.clear();
    allPets.clear();
    ownedPets.clear();
    allHeros.clear();
    petLevelRows.clear();
    petStepRows.clear();
    growthTaskIds.clear();
    storyIds.clear();
    activStayprizes.clear();
    stageConfigIds.clear();
    mushGodStageConfigIds.clear();
    stagePets.clear();
    mushGodStageInfos.clear();
    mushGodStageMaxTimes.clear();
    MushroomGodStage.clear();
    storyRedPoints.clear();
    m_petKeys.clear();
    m_sortedFrom.clear();
    m_sorted.clear();
    // The right side is read before the assignment, so spare carries over. Stage 0 stands for no
    // stage: whyNoStay refuses a stage below 1.
    PveStayStage = {1, 0, 1, PveStayStage.spare};
    PveStayStamp = 0;
    stayLootItems.clear();
    specialStayPrizes.Clear();
    SearchStage = {1, 0, 1, SearchStage.spare};
    StartSearchStamp = 0;
    UseTeamIdx = 0;
    lastUseBuffItem = -1;
    guidePassed = false;
    // Remembered before the reset, so that the guide event fires at the end just when a guide was
    // running, and after the other fields are empty.
    const bool guideRan = guideStep != 0;
    guideStep = 0;
    guideHidden = false;
    battleRequested = false;
    PetExpExtraNum = 0;
    GoldExtraNum = 0;
    PetExpStamp = 0;
    openStayingPrizeView = true;
    // The next query or change of a story flag reads the stored text again, since the flags in
    // memory were dropped above.
    storyFlagsUnparsed = true;
    // Account values too: the next player must not see this one's counter, prizes or opponent.
    unlockSiteCount = 0;
    loseNum = 0;
    RefreshStamp = 0;
    unReceivePrizeList.clear();
    DailyMushroomGodPvpNum = 0;
    mushGodPvpUser = MushroomGodPvpUserInfo();
    lastBattleStage = {1, 1, 1, 0};
    // A serial of 0 means no sweep was kept, so the event goes out when there was a result to take
    // away.
    const bool swept = m_sweepSerial != 0;
    m_lastSweep.Clear();
    m_sweepSerial = 0;
    if (swept) data::fireEvent(&LogicEventSystem::PetSweepUpdate);
    m_battles.clear();
    m_battleSerial = 0;
    m_teamCards.clear();
    // The team windows still open hold this account's teams: they redraw from the empty model.
    data::fireEvent(&LogicEventSystem::PVEArrayedChange);
    if (guideRan) data::fireEvent(&LogicEventSystem::PetFightingGuideStep);
}

// ---------------------------------------------------------------- handlers

void CPetFightingModel::_processSPetFightArrayInfo(const pto::logic::SPetFightArrayInfo& m) {
    arrayInfos.clear();
    for (const auto& a : m.infos()) arrayInfos.push_back(OneArrayInfo::fromArray(a));
    // Must follow the copy above, which leaves the pointer lists empty, and come before the
    // snapshot below, which is made from those pointers.
    resolveTeams();
    teamCardsMoved();  // the event below goes anyway

    // One entry per difficulty, at index difficulty - 1, each at map 1, stage 0, where nothing is
    // won yet. A message that reports difficulty 2 alone thus leaves 1 and 3 at their start.
    PveProgress = {{1, 0, 1, 0}, {1, 0, 2, 0}, {1, 0, 3, 0}};
    for (const auto& p : m.pveprogress()) {
        const int d = static_cast<int>(p.difficult());
        if (d < 1 || d > 3) {
            engine::log("CPetFightingModel: progress of difficulty %d ignored", d);
            continue;
        }
        PveProgress[static_cast<size_t>(d - 1)] = PetFightingCheckpoint::fromStage(p);
    }
    if (m.has_pvestaystage()) PveStayStage = PetFightingCheckpoint::fromStage(m.pvestaystage());
    if (m.has_pvestaystamp()) PveStayStamp = data::toInt64(m.pvestaystamp());
    if (m.has_searchstage()) SearchStage = PetFightingCheckpoint::fromStage(m.searchstage());
    if (m.has_startsearchstamp()) StartSearchStamp = data::toInt64(m.startsearchstamp());
    unlockSiteCount = m.unlockpositions_size();
    if (m.lastusebuffitems_size() > 0) lastUseBuffItem = toInt32(m.lastusebuffitems(0));
    if (m.has_petexpstayinfo()) {
        PetExpExtraNum = toInt32(m.petexpstayinfo().petexpextranum());
        GoldExtraNum = toInt32(m.petexpstayinfo().goldextranum());
        PetExpStamp = data::toInt64(m.petexpstayinfo().petexpstamp());
    }
    // The whole state: a team index it leaves out is the first team, as at a fresh login, never
    // the one an earlier sync or account named.
    UseTeamIdx = m.has_useteamidx() ? toInt32(m.useteamidx()) : 0;

    // Numbers keep growing over messages and clears, so a number the screens hold never names another.
    const int32_t base = nextActivityNumber;
    // With the counter at 5 and three activities in the message, they get the numbers 5, 6 and 7
    // and the counter moves to 8.
    nextActivityNumber += m.activstayprize_size();
    activStayprizes.clear();
    for (int i = 0; i < m.activstayprize_size(); ++i) {
        const auto& a = m.activstayprize(i);
        PetFightActivity record;
        record.startTime = data::toInt64(a.starttime());
        record.endTime = data::toInt64(a.endtime());
        // Each combination of map, stage and difficulty becomes a checkpoint: 2 maps, 3 stages and
        // 1 difficulty give 6.
        for (uint32_t map : a.stageid())
            for (uint32_t stage : a.substageid())
                for (uint32_t diff : a.diff())
                    record.stages.push_back({toInt32(map), toInt32(stage), toInt32(diff), 0});
        record.itemIds.assign(a.itemids().begin(), a.itemids().end());
        record.number = base + i;
        activStayprizes.push_back(std::move(record));
    }
    mushGodStageInfos.clear();
    for (const auto& s : m.mushroomgodpvestageinfo()) {
        const int32_t id = toInt32(s.stageid());
        // If the message names a stage id twice, the first entry stays.
        mushGodStageInfos.emplace(id, MushGodStageInfo{id, toInt32(s.dailynum()), toInt32(s.progress())});
    }
    if (m.has_dailymushroomgodpvpnum()) DailyMushroomGodPvpNum = toInt32(m.dailymushroomgodpvpnum());
    MushroomGodStage.clear();
    for (uint32_t s : m.mushroomgodstage()) MushroomGodStage.insert(toInt32(s));
    // All pets first: the owned list rebuilt next is filtered from this one when it is not empty.
    resetAllPets();
    resetUnLockPets();
    data::fireEvent(&LogicEventSystem::PVEArrayedChange);
}

void CPetFightingModel::_processSPetFightStayingHurdles(const pto::logic::SPetFightStayPve& m) {
    // fromStage would reset spare to 0, so the value is carried across the replacement.
    const int32_t spare = PveStayStage.spare;
    PveStayStage = PetFightingCheckpoint::fromStage(m.stage());
    PveStayStage.spare = spare;
    PveStayStamp = data::toInt64(m.startstamp());
    if (m.has_petexpstayinfo()) {
        PetExpExtraNum = toInt32(m.petexpstayinfo().petexpextranum());
        GoldExtraNum = toInt32(m.petexpstayinfo().goldextranum());
        PetExpStamp = data::toInt64(m.petexpstayinfo().petexpstamp());
    }
    data::fireEvent(&LogicEventSystem::PetFightHurdlesUpdate);
}

void CPetFightingModel::_processSPetFightSearchingHurdles(const pto::logic::SPetFightSearch& m) {
    // Same care as for the staying stage: the message replaces the place but not the spare value.
    const int32_t spare = SearchStage.spare;
    SearchStage = PetFightingCheckpoint::fromStage(m.searchstage());
    SearchStage.spare = spare;
    StartSearchStamp = data::toInt64(m.startsearchstamp());
    data::fireEvent(&LogicEventSystem::PetFightHurdlesUpdate);
}

void CPetFightingModel::_processSPetFightPositionUnlock(const pto::logic::SPetFightPositionUnlock& m) {
    unlockSiteCount = m.unlockpositions_size();
    data::fireEvent(&LogicEventSystem::UnlockSite);
}

void CPetFightingModel::_processSGetPetFightStayPrize(const pto::logic::SGetPetFightStayPrize& m) {
    // The stay starts again by its stamp alone; PveStayStage is not touched, so the team remains
    // on its stage.
    PveStayStamp = data::toInt64(m.staystamp());
    // The loot collected: what the windows show of the stay starts again, its boxes empty.
    stayLootItems.clear();
    data::fireEvent(&LogicEventSystem::PetFightHurdlesUpdate);
}

// Kept before the asker hears it: the result view it opens, and one already up, draw it from here.
void CPetFightingModel::keepSweep(const pto::logic::SPetFightPveSweep& reply) {
    m_lastSweep = reply;
    // Counting up from 0 tells a view that a new result came even when its content equals the last
    // one, and tells Clear that there is something to drop.
    ++m_sweepSerial;
    data::fireEvent(&LogicEventSystem::PetSweepUpdate);
}

void CPetFightingModel::_processSShowPetFightStayPrize(const pto::logic::SShowPetFightStayPrize& m) {
    // The list replaces what was shown before, it is not added to it.
    stayLootItems.clear();
    for (const auto& e : m.list()) stayLootItems.emplace_back(toInt32(e.itemid()), static_cast<int64_t>(e.count()));
    data::fireEvent(&LogicEventSystem::PetFightHurdlesUpdate);
}

void CPetFightingModel::_processResetPetFightPveLoseNum(const pto::logic::SResetPetFightPveLoseNum& m) {
    // No event is fired for these two values, so this message alone makes no window redraw.
    loseNum = toInt32(m.num());
    RefreshStamp = data::toInt64(m.refreshstamp());
}

void CPetFightingModel::_processSPetFightStayPrizeList(const pto::logic::SPetFightStayPrizeList& m) {
    unReceivePrizeList.clear();
    for (const auto& s : m.stage()) unReceivePrizeList.push_back(PetFightingCheckpoint::fromStage(s));
    data::fireEvent(&LogicEventSystem::StayPrizeListUpdate);
}

void CPetFightingModel::_processSGetPetExpStayPrize(const pto::logic::SGetPetExpStayPrize& m) {
    // The extra amounts were just handed out and start again from nothing, counted from the new
    // stamp.
    PetExpExtraNum = 0;
    GoldExtraNum = 0;
    PetExpStamp = data::toInt64(m.petexpstamp());
    data::fireEvent(&LogicEventSystem::PetFightHurdlesUpdate);
}

void CPetFightingModel::_processSUpdateUseTeamIdx(const pto::logic::SUpdateUseTeamIdx& m) {
    UseTeamIdx = toInt32(m.value());
    // The hub and the team screen draw the team in use.
    data::fireEvent(&LogicEventSystem::PVEArrayedChange);
}

bool CPetFightingModel::_onEnhanceInfoUpdate(const LogicEventArgs&) {
    // The order matters: the owned pets are filtered from the full list, so that one is rebuilt
    // first.
    resetAllPets();
    resetUnLockPets();
    // The card store may have replaced its records: nothing may keep the old ones.
    allHeros.clear();
    resolveTeams();
    // A card the teams name came or went: the team windows redraw whichever of the two
    // events they hear first.
    if (teamCardsMoved()) data::fireEvent(&LogicEventSystem::PVEArrayedChange);
    return true;
}

// Writes the teams as one flat list of numbers and compares it with the last one. A team with idx
// 1, pets of store id 11 and 12 and a hero of store id 7 gives 1, 11, 12, 0, 7, -1. The 0 and -1
// mark where the pets and the team end, so a card that moves from the pets to the heroes changes
// the list. True means the teams changed and the new list is now the one to compare with.
bool CPetFightingModel::teamCardsMoved() {
    std::vector<int32_t> now;
    for (const OneArrayInfo& t : arrayInfos) {
        now.push_back(t.idx);
        for (const Record* r : t.pets) now.push_back(r->storeId());
        now.push_back(0);
        for (const Record* r : t.heros) now.push_back(r->storeId());
        now.push_back(-1);
    }
    if (now == m_teamCards) return false;
    m_teamCards = std::move(now);
    return true;
}

// An edit that leaves the cards as they were, such as picking the hero already in place, causes no
// redraw.
void CPetFightingModel::afterTeamEdit() {
    if (teamCardsMoved()) data::fireEvent(&LogicEventSystem::PVEArrayedChange);
}

// Without a card store the pointers are dropped, as nothing vouches for the records any more, but
// the ids stay, so a later call can fill the teams again.
void CPetFightingModel::resolveTeams() {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    for (OneArrayInfo& t : arrayInfos) {
        if (store != nullptr) {
            t.resolve(*store);
        } else {
            t.pets.clear();
            t.heros.clear();
        }
    }
}

// ---------------------------------------------------------------- lookups

PetFightingCheckpoint CPetFightingModel::getHurdlesProgress(int difficulty) const {
    // An unknown difficulty answers with stage 1 of map 1, while a known one without data yet
    // answers with stage 0, meaning nothing won.
    if (difficulty < 1 || difficulty > 3) return {1, 1, 1, 0};
    const auto i = static_cast<size_t>(difficulty - 1);
    if (i < PveProgress.size()) return PveProgress[i];
    return {1, 0, difficulty, 0};
}

void CPetFightingModel::keepBattle(PetFightBattleReply&& reply) {
    // Serials start at 1 after a clear, and the oldest battles go once more than kBattlesKept are
    // held.
    m_battles.emplace_back(++m_battleSerial, std::move(reply));
    while (m_battles.size() > kBattlesKept) m_battles.pop_front();
}

// Null when the serial is unknown or its battle was already pushed out. The pointer is good as
// long as the battle is kept, so a window should ask again by serial rather than hold it.
const PetFightBattleReply* CPetFightingModel::battle(uint32_t serial) const {
    for (const auto& [number, reply] : m_battles)
        if (number == serial) return &reply;
    return nullptr;
}

void CPetFightingModel::keepBattle(const pto::logic::SPetFightPveBalance& reply) {
    PetFightBattleReply b;
    b.result = reply.result();
    if (reply.has_stage()) {
        b.checkpoint = PetFightingCheckpoint::fromStage(reply.stage());
        // Here spare carries the stage's type, or 0 when the message names none.
        b.checkpoint.spare = reply.stage().has_type() ? static_cast<int32_t>(reply.stage().type()) : 0;
    }
    keepBattle(std::move(b));
}

void CPetFightingModel::keepBattle(const pto::logic::SPetFightMushroomGodPvpBalance& reply) {
    PetFightBattleReply b;
    b.result = reply.result();
    b.opponentId = reply.has_guid() ? reply.guid() : std::string();
    keepBattle(std::move(b));
}

// An empty text means the team may stay; otherwise it is the first reason that applies. With
// progress at map 3, stage 5, stages 2-9 and 3-5 count as won and 3-6 does not.
std::string CPetFightingModel::whyNoStay(const PetFightingCheckpoint& c) const {
    if (c.difficulty < 1 || c.difficulty > 3 || c.stage < 1) return "the stage is no stage of the mode";
    const PetFightingCheckpoint p = getHurdlesProgress(c.difficulty);
    const bool won = c.map < p.map || (c.map == p.map && c.stage <= p.stage);
    if (!won) return "the stage is not won yet";
    // The place alone is not enough: after a reset the field still names a place, and the stamp
    // tells whether a stay is really running.
    if (c.samePlace(PveStayStage) && PveStayStamp != 0) return "the team stays on the stage already";
    if (c.samePlace(SearchStage) && StartSearchStamp > 0) return "the stage is being searched";
    return "";
}

void CPetFightingModel::buildStageLookups() {
    stageConfigIds.clear();
    stagePets.clear();
    for (const auto& [id, conf] : rows<config::petfight::PveStageConfig>()) {
        const auto* r = static_cast<const config::petfight::PveStageConfig*>(conf);
        const int64_t key = checkpointKey(r->StageId, r->SubStageId, r->Difficulty);
        // When two rows share a place, the one with the lower id wins, and the skip also keeps the
        // later row's pets out of the list, so the config id and the pets come from the same row.
        if (key == PetFightingCheckpoint::kNoRow || !stageConfigIds.emplace(key, id).second) continue;
        std::vector<int32_t>& pets = stagePets[key];
        for (const auto* group : r->PetGroups) {
            if (group == nullptr) continue;
            for (const auto& entry : group->Pets)
                if (entry != nullptr && entry->Pet != nullptr) pets.push_back(entry->Pet->Id);
        }
    }
}

void CPetFightingModel::buildMushGodLookups() {
    mushGodStageConfigIds.clear();
    for (const auto& [id, conf] : rows<config::petfight::MushroomGodPveStageConfig>()) {
        const auto* r = static_cast<const config::petfight::MushroomGodPveStageConfig*>(conf);
        const int64_t key = checkpointKey(r->StageId, r->SubStageId, r->Difficulty);
        if (key != PetFightingCheckpoint::kNoRow) mushGodStageConfigIds.emplace(key, id);
    }
}

// Answers -1 when no row fits. A place whose numbers do not fit a key also ends there, because
// rows with kNoRow are not stored. If the table yielded nothing, the next call tries to build
// again.
int CPetFightingModel::getHurdlesConfigId(const PetFightingCheckpoint& c) {
    if (stageConfigIds.empty()) buildStageLookups();
    auto it = stageConfigIds.find(c.key());
    return it != stageConfigIds.end() ? it->second : -1;
}

int CPetFightingModel::getMushGodHurdlesConfigId(const PetFightingCheckpoint& c) {
    if (mushGodStageConfigIds.empty()) buildMushGodLookups();
    auto it = mushGodStageConfigIds.find(c.key());
    return it != mushGodStageConfigIds.end() ? it->second : -1;
}

// Returns a copy in the table's order, in which a pet that appears in several groups is listed
// several times.
std::vector<int32_t> CPetFightingModel::getHurdlesPets(const PetFightingCheckpoint& c) {
    if (stagePets.empty()) buildStageLookups();
    auto it = stagePets.find(c.key());
    return it != stagePets.end() ? it->second : std::vector<int32_t>{};
}

bool CPetFightingModel::inUnReceivePrizeList(PetFightingCheckpoint c) const {
    return std::any_of(unReceivePrizeList.begin(), unReceivePrizeList.end(),
                       [&c](const PetFightingCheckpoint& p) { return p.samePlace(c); });
}

CPetFightingModel::ResetTableInfo CPetFightingModel::getPetFightingResetTableInfo() {
    if (!resetTableInfo.loaded) {
        // Set before the reads, so a missing setting is not looked up again on each call; its
        // value stays at the fallback.
        resetTableInfo.loaded = true;
        resetTableInfo.loseLimit = settingNumber(kLoseLimitSetting).value_or(0);
        // Seconds to milliseconds, multiplied in 64 bits: 3,000,000 seconds would overflow an int
        // and is held at the largest int instead.
        resetTableInfo.resetIntervalMs = clampInt(int64_t{settingNumber(kResetIntervalSetting).value_or(0)} * 1000);
        if (const std::string* v = data::serverSetting(kResetPriceSetting)) {
            const std::vector<int32_t> prices = _splitSites(*v, "|");
            // "10|20" gives price A 10 and price B 20. Pieces that are no number are skipped by
            // the split, and unless exactly two numbers remain both prices keep their defaults.
            if (prices.size() == 2) {
                resetTableInfo.resetPriceA = prices[0];
                resetTableInfo.resetPriceB = prices[1];
            } else {
                engine::log("CPetFightingModel: setting %d \"%s\" is no pair of prices", kResetPriceSetting, v->c_str());
            }
        }
    }
    return resetTableInfo;
}

int CPetFightingModel::getBuffToIndex(int itemId) const {
    auto it = m_buffIndex.find(itemId);
    return it != m_buffIndex.end() ? it->second : -1;
}

// The index is the position in arrayInfos, not the idx the server gave the team. The pointer is
// lost when the next array message rebuilds the list.
OneArrayInfo* CPetFightingModel::team(int teamIndex) {
    if (teamIndex < 0 || static_cast<size_t>(teamIndex) >= arrayInfos.size()) return nullptr;
    return &arrayInfos[static_cast<size_t>(teamIndex)];
}

const OneArrayInfo* CPetFightingModel::team(int teamIndex) const {
    return const_cast<CPetFightingModel*>(this)->team(teamIndex);
}

// ---------------------------------------------------------------- pets, heroes and team edits

bool CPetFightingModel::ownsCard(const Record* r) { return r != nullptr && r->hasCard && r->info.level() > 0; }

// Strictly greater, as a sort comparison must be: two cards of equal power do not come before each
// other. Without a store all cards count as equal.
bool CPetFightingModel::sort_by_power(Record* a, Record* b) {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    if (store == nullptr) return false;
    return store->getEnhanceFightPower(a) > store->getEnhanceFightPower(b);
}

// Fills the list by falling power. The full list goes through the sort, while the owned list is
// filtered from it when possible; with no card store the result is empty.
void CPetFightingModel::fillPets(std::vector<Record*>& out, bool ownedOnly) {
    out.clear();
    CEnhanceMgr* store = CEnhanceMgr::existing();
    if (store == nullptr) return;
    if (ownedOnly && !allPets.empty()) {
        // The owned pets in the order of all pets: what the stable sort of them alone gives.
        for (Record* r : allPets)
            if (ownsCard(r)) out.push_back(r);
        return;
    }
    const std::vector<Record*>* list = store->GetEnhanceInfosByType(kPetType);
    if (list == nullptr) return;
    // Each power is read once. Item syncs fire card updates that change nothing: the same
    // records with the same powers in the same order sort the same, so the last order is kept.
    m_petKeys.clear();
    for (Record* r : *list)
        if (r != nullptr && (!ownedOnly || ownsCard(r))) m_petKeys.emplace_back(store->getEnhanceFightPower(r), r);
    // Compares powers and pointer values without reading through the pointers, so records the
    // store replaced since are not touched. A call for the owned pets and one for all pets share
    // this memory; differing input simply sorts again.
    if (m_petKeys != m_sortedFrom) {
        // Copied before the sort, because the next call compares against the unsorted input.
        m_sortedFrom = m_petKeys;
        // Stable, so equal powers keep the store's order (the order korvo_util::sort gives), in
        // n log n: a rebuild after a change stays within a few passes over the powers.
        std::stable_sort(m_petKeys.begin(), m_petKeys.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        m_sorted.clear();
        for (const auto& [power, r] : m_petKeys) m_sorted.push_back(r);
    }
    out.assign(m_sorted.begin(), m_sorted.end());
}

// Hands out the live list, not a copy: a card update refills it, so references and iterators into
// it should not outlive the use at hand. While it is empty, each call tries to fill it again.
std::vector<Record*>& CPetFightingModel::getAllPets() {
    if (allPets.empty()) fillPets(allPets, false);
    return allPets;
}

void CPetFightingModel::resetAllPets() {
    allPets.clear();
    fillPets(allPets, false);
}

std::vector<Record*>& CPetFightingModel::getOwnedPets() {
    if (ownedPets.empty()) fillPets(ownedPets, true);
    return ownedPets;
}

void CPetFightingModel::resetUnLockPets() { fillPets(ownedPets, true); }

std::vector<Record*>& CPetFightingModel::getAllHeros() {
    if (!allHeros.empty()) return allHeros;
    CEnhanceMgr* store = CEnhanceMgr::existing();
    const std::vector<Record*>* list = store != nullptr ? store->GetEnhanceInfosByType(kHeroType) : nullptr;
    if (list == nullptr) return allHeros;
    // Heroes keep the store's order and are not sorted by power. The card update handler empties
    // the list, and the next call builds it again.
    for (Record* r : *list)
        if (r != nullptr && r->config != nullptr && r->config->CardClass == kHeroClass && r->opened)
            allHeros.push_back(r);
    return allHeros;
}

// Replaces the team with the strongest owned pets, relying on getAllPets being sorted by power.
// Nothing is sent here; the caller saves with sendSeverData. False means there is no such team.
bool CPetFightingModel::setPetAutoArrayed(int teamIndex) {
    OneArrayInfo* t = team(teamIndex);
    if (t == nullptr) return false;
    t->pets.clear();
    for (Record* r : getAllPets()) {
        if (!ownsCard(r)) continue;
        // Whichever limit is lower ends the loop: with 3 unlocked positions the 3 strongest go in,
        // and with none unlocked the team ends up empty.
        if (t->pets.size() >= kMaxTeamPets || static_cast<int64_t>(t->pets.size()) >= unlockSiteCount) break;
        t->pets.push_back(r);
    }
    t->keepIds();
    afterTeamEdit();
    return true;
}

// Answers true in each case, also when the team or card is unknown and nothing changed, so the
// result does not tell whether the edit took place.
bool CPetFightingModel::addPetIntoArrayed(bool add, int teamIndex, int enhanceId, int position) {
    OneArrayInfo* t = team(teamIndex);
    CEnhanceMgr* store = CEnhanceMgr::existing();
    Record* pet = store != nullptr ? store->FindEnhanceInfoByID(enhanceId) : nullptr;
    if (t == nullptr || pet == nullptr) return true;
    if (!add) {
        auto it = std::find_if(t->pets.begin(), t->pets.end(), [enhanceId](const Record* r) {
            // Matched by card id instead of by pointer, the same number that keepIds stores.
            return static_cast<int64_t>(r->info.uid()) == enhanceId;
        });
        if (it != t->pets.end()) t->pets.erase(it);
    } else if (position >= 0 && static_cast<size_t>(position) <= t->pets.size()) {
        t->pets.insert(t->pets.begin() + position, pet);
    }
    t->keepIds();
    afterTeamEdit();
    return true;
}

int CPetFightingModel::changeHeroArrayed(int teamIndex, int heroEnhanceId) {
    OneArrayInfo* t = team(teamIndex);
    CEnhanceMgr* store = CEnhanceMgr::existing();
    Record* hero = store != nullptr ? store->FindEnhanceInfoByID(heroEnhanceId) : nullptr;
    if (t == nullptr || hero == nullptr) return 0;
    // The new hero takes the place of the whole list, so the team has one hero afterwards.
    t->heros = {hero};
    t->keepIds();
    afterTeamEdit();
    return 0;
}

// Puts back a list the caller saved earlier. Its pointers must still belong to the card store,
// since keepIds reads an id from each; a card update in between may have replaced the records.
void CPetFightingModel::restoreHeros(int teamIndex, const std::vector<Record*>& heros) {
    OneArrayInfo* t = team(teamIndex);
    if (t == nullptr) return;
    t->heros = heros;
    t->keepIds();
    afterTeamEdit();
}

// Swaps a pet with its neighbour and returns its new position, or -1 when it cannot move. With
// three pets, moving position 2 up returns 1, and moving it down returns -1 because it is the
// last.
int CPetFightingModel::changePetSort(int teamIndex, bool up, int position) {
    OneArrayInfo* t = team(teamIndex);
    if (t == nullptr) return -1;
    const auto count = static_cast<int64_t>(t->pets.size());
    // For a negative position this is a huge number, but it is not used before the range checks
    // below have passed.
    const auto p = static_cast<size_t>(position);
    if (up) {
        if (position < 1 || position >= count) return -1;
        std::swap(t->pets[p], t->pets[p - 1]);
        t->keepIds();
        afterTeamEdit();
        return position - 1;
    }
    if (position < 0 || position >= count - 1) return -1;
    std::swap(t->pets[p], t->pets[p + 1]);
    t->keepIds();
    afterTeamEdit();
    return position + 1;
}

// This just asks the server: UseTeamIdx changes when the answer reaches _processSUpdateUseTeamIdx.
// False covers an index already in use, a negative one and a failed send.
bool CPetFightingModel::setCurArrayedIndex(int teamIndex) {
    if (teamIndex == UseTeamIdx) return false;
    // The message field is unsigned, so -1 would go out as 4,294,967,295.
    if (teamIndex < 0) {
        engine::log("CPetFightingModel: team index %d refused", teamIndex);
        return false;
    }
    pto::logic::CUpdateUseTeamIdx m;
    m.set_value(static_cast<uint32_t>(teamIndex));
    return data::LogicLink::send(m);
}

bool CPetFightingModel::sendSeverData(int teamIndex) {
    const OneArrayInfo* t = team(teamIndex);
    if (t == nullptr) return false;
    pto::logic::CSavePetFightArray m;
    auto* a = m.mutable_array();
    // The server knows the team by this idx, not by its position in arrayInfos.
    a->set_idx(t->idx);
    // The ids come from the pointer lists, so a card that could not be resolved is not part of
    // what is saved.
    for (const Record* r : t->pets) a->add_petids(static_cast<int32_t>(r->info.uid()));
    for (const Record* r : t->heros) a->add_heroids(static_cast<int32_t>(r->info.uid()));
    return data::LogicLink::send(m);
}

void CPetFightingModel::buildSites() {
    petSitesA.clear();
    petSitesB.clear();
    for (const auto& [id, conf] : rows<config::petfight::PetFightSite>()) {
        const auto* r = static_cast<const config::petfight::PetFightSite*>(conf);
        // The first row for a pet count fills both maps and later ones are skipped, so the own and
        // enemy sites come from the same row.
        if (petSitesA.count(r->PetCount) != 0) continue;
        petSitesA[r->PetCount] = _splitSites(r->OwnSites, "|");
        petSitesB[r->PetCount] = _splitSites(r->EnemySites, "|");
    }
}

std::vector<int32_t> CPetFightingModel::getPetSiteMapForCount(bool own, int petCount) {
    if (petSitesA.empty() || petSitesB.empty()) buildSites();
    const auto& sites = own ? petSitesA : petSitesB;
    auto it = sites.find(petCount);
    return it != sites.end() ? it->second : std::vector<int32_t>{};
}

void CPetFightingModel::buildHeroLevelRows() {
    for (const auto& [id, conf] : rows<config::hero::HeroSelectConfig>()) {
        const auto* r = static_cast<const config::hero::HeroSelectConfig*>(conf);
        if (!r->Enabled || r->Entity == nullptr || r->Enhance == nullptr) continue;
        auto [it, fresh] = heroLevelRows.try_emplace(r->Enhance->Id);
        if (!fresh) continue;
        // A missing level is stored as 0 instead of being skipped: getHeroConfigForEnhance uses
        // the position as the level index, and a gap would shift the levels behind it.
        for (const auto& v : r->UpgradeLevels) it->second.push_back(v != nullptr && v->Level != nullptr ? v->Level->Id : 0);
    }
}

// The first argument is the Enhance id from the hero table and levelIndex counts from 0. The
// answer is 0 when the hero, the index or the level row is missing.
int CPetFightingModel::getHeroConfigForEnhance(int heroEnhanceId, int levelIndex) {
    if (heroLevelRows.empty()) buildHeroLevelRows();
    auto it = heroLevelRows.find(heroEnhanceId);
    if (it == heroLevelRows.end() || levelIndex < 0 || static_cast<size_t>(levelIndex) >= it->second.size()) return 0;
    const auto* level = TableConfigs::get<config::skill::EnhanceLevelConfig>(it->second[static_cast<size_t>(levelIndex)]);
    return level != nullptr ? level->HeroConfigId : 0;
}

// ---------------------------------------------------------------- derived values

CPetFightingModel::Dimensional CPetFightingModel::getEnhanceDimensional(const Record* info) const {
    // petData returns null for a null record, so once d is set info may be read below.
    const auto* d = petData(info);
    if (d == nullptr) return {};
    // Table value plus the card's own growth, in the order speed, defence, dodge, morale; the
    // fifth value stays 0.
    return {static_cast<float>(d->ClassValue1) + info->growthSpeed, static_cast<float>(d->ClassValue2) + info->growthDefence,
            static_cast<float>(d->ClassValue3) + info->growthDodge, static_cast<float>(d->ClassValue4) + info->growthMorale, 0};
}

const config::petfight::PetDataConfig* CPetFightingModel::getPetData(const Record* info) { return petData(info); }

int CPetFightingModel::getEnhanceDimensionalNum(const Record* info) const {
    const auto* d = petData(info);
    if (d == nullptr) return 0;
    // One bit for each value above 0: if the first and third are positive the result is 1 + 4 = 5.
    // Growth is not counted here, just the table values.
    return (d->ClassValue1 > 0 ? 1 : 0) | (d->ClassValue2 > 0 ? 2 : 0) | (d->ClassValue3 > 0 ? 4 : 0) |
           (d->ClassValue4 > 0 ? 8 : 0);
}

// Two kinds of nothing: 0 for a record that is no pet, -1 for a pet without a row at that level,
// which with next set is how the end of the table shows.
int CPetFightingModel::getUpConfigForId(const Record* info, bool next) {
    if (info == nullptr || info->config == nullptr || info->config->CardClass != kPetType) return 0;
    if (petLevelRows.empty())
        for (const auto& [id, conf] : rows<config::pet::PetLevelupConfig>()) {
            const auto* r = static_cast<const config::pet::PetLevelupConfig*>(conf);
            if (const int64_t key = growthKey(r->LevelGroup, r->Level); key != PetFightingCheckpoint::kNoRow)
                petLevelRows.emplace(key, id);
        }
    // A pet of group 12 at growth level 5 looks up 12,005, or 12,006 with next. The level is
    // widened first so that adding 1 cannot overflow.
    auto it = petLevelRows.find(growthKey(info->config->PetGrowth[0], int64_t{info->growthLv} + (next ? 1 : 0)));
    return it != petLevelRows.end() ? it->second : -1;
}

// Works like the level lookup, but on the pet's second growth group and with a free offset. An
// offset that leads below step 0 yields kNoRow, which the map does not hold, and so -1.
int CPetFightingModel::getStepConfigForId(const Record* info, int delta) {
    if (info == nullptr || info->config == nullptr || info->config->CardClass != kPetType) return 0;
    if (petStepRows.empty())
        for (const auto& [id, conf] : rows<config::pet::PetStepupConfig>()) {
            const auto* r = static_cast<const config::pet::PetStepupConfig*>(conf);
            if (const int64_t key = growthKey(r->StepGroup, r->Step); key != PetFightingCheckpoint::kNoRow)
                petStepRows.emplace(key, id);
        }
    auto it = petStepRows.find(growthKey(info->config->PetGrowth[1], int64_t{info->growthStep} + delta));
    return it != petStepRows.end() ? it->second : -1;
}

// Lower weight first. A task without a row goes after those that have one, and two such tasks
// count as equal, which keeps the order consistent for the sort.
bool CPetFightingModel::sort_by_enhance_task(int a, int b) {
    const auto* ta = TableConfigs::get<config::task::PetGrowthTaskConfig>(a);
    const auto* tb = TableConfigs::get<config::task::PetGrowthTaskConfig>(b);
    return ta != nullptr && (tb == nullptr || ta->SortWeight < tb->SortWeight);
}

std::vector<int32_t> CPetFightingModel::getEnhanceIdForTasks(int petId) {
    if (growthTaskIds.empty()) {
        for (const auto& [id, conf] : rows<config::task::PetGrowthTaskConfig>()) {
            const auto* r = static_cast<const config::task::PetGrowthTaskConfig*>(conf);
            if (r->ExtraPrize != nullptr) growthTaskIds[r->ExtraPrize->EnhanceId].push_back(id);
        }
        // Sorted once while building, so later calls just copy the finished list.
        for (auto& [pet, ids] : growthTaskIds) korvo_util::sort(ids.begin(), ids.end(), sort_by_enhance_task);
    }
    auto it = growthTaskIds.find(petId);
    return it != growthTaskIds.end() ? it->second : std::vector<int32_t>{};
}

int CPetFightingModel::getPetGrowupTaskType(int taskId) {
    const auto* r = TableConfigs::get<config::task::PetGrowthTaskConfig>(taskId);
    if (r == nullptr || r->ExtraPrize == nullptr) return 0;
    const auto& gains = r->ExtraPrize->Gains;
    // A single positive gain settles the type as 0, even if the prize also gives a skill. Without
    // gains the type is 1 when a skill is given and 2 otherwise.
    if (std::any_of(gains.begin(), gains.end(), [](int g) { return g > 0; })) return 0;
    return r->ExtraPrize->GivesSkill ? 1 : 2;
}

// The returned pointers refer to chapters owned by the config rows and not to copies, so they must
// not outlive the tables. If a pet has two story rows, the one with the lower id is used.
std::vector<const CPetFightingModel::StoryEntry*> CPetFightingModel::getEnhanceStory(int petId) {
    if (storyIds.empty()) {
        for (const auto& [id, conf] : rows<config::pet::PetStoryConfig>()) {
            const auto* r = static_cast<const config::pet::PetStoryConfig*>(conf);
            if (r->Pet == nullptr) continue;
            auto [it, fresh] = storyIds.try_emplace(r->Pet->Id);
            if (!fresh) continue;
            for (const auto& c : r->Chapters)
                if (c != nullptr) it->second.push_back(c.get());
        }
    }
    auto it = storyIds.find(petId);
    return it != storyIds.end() ? it->second : std::vector<const StoryEntry*>{};
}

int CPetFightingModel::recordQuality(const Record* info) {
    if (info == nullptr) return 1;
    if (!info->hasCard) return CEnhanceMgr::cardQuality(info);
    if (info->config == nullptr || info->config->Levels.empty()) return 1;
    const auto& levels = info->config->Levels;
    const uint32_t level = info->info.level();
    if (level > levels.size()) return 1;
    // Here level 1 reads row 0, and so does level 0, unlike levelRow, which takes the level itself
    // as index. With three rows, level 3 reads row 2 and level 4 has already answered 1 above.
    const auto* row = levels[level == 0 ? 0 : level - 1];
    return row != nullptr ? row->Costs[0] : 1;
}

// Empty pieces are kept: "1||2" split at "|" gives "1", "" and "2", and "1|" gives "1" and "". An
// empty text gives no piece at all.
std::vector<std::string> CPetFightingModel::splitStr(const std::string& text, const std::string& separator) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    // An empty separator would match at the same spot forever and the loop below would not end.
    if (separator.empty()) return {text};
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        out.push_back(text.substr(from, at - from));
    out.push_back(text.substr(from));
    return out;
}

std::vector<int32_t> CPetFightingModel::_splitSites(const std::string& text, const std::string& separator) {
    std::vector<int32_t> out;
    for (const std::string& piece : splitStr(text, separator)) {
        // A bad piece is left out without a gap, so "3|x|5" gives 3 and 5, and the 5 moves to
        // position 1.
        if (std::optional<int> v = util::parseWholeInt(piece)) {
            out.push_back(*v);
        } else {
            engine::log("CPetFightingModel: \"%s\" in \"%s\" is no number; skipped", piece.c_str(), text.c_str());
        }
    }
    return out;
}

// ---------------------------------------------------------------- limits and activities

std::vector<std::string> CPetFightingModel::hubLeaveMessages() {
    return {pto::user::CUpdateUserStatus().GetTypeName(), pto::logic::CGetPetFightStayPrize().GetTypeName(),
            pto::logic::CSavePetFightArray().GetTypeName()};
}

int CPetFightingModel::getPrizeMaxCount() {
    const std::optional<int> base = settingNumber(kPrizeBaseSetting);
    // Summed in 64 bits and clamped at the end, so large settings cannot overflow: a base of 10, a
    // card bonus of 5, a weapon bonus of 2 and a VIP bonus of 3 give 20.
    int64_t cap = base.value_or(kDefaultPrizeBase);
    // A month card adds its row to the base; a missing row adds nothing rather than dropping the
    // holder below a player without a card.
    if (RechargeManager::s_Instance.getMonthCardLeftTime() >= 1) cap += settingNumber(kPrizeCardSetting).value_or(0);
    cap += PetWeaponDataManager::Instance()->getWeaponConfigValueForType(kWeaponPrizeBonusType, -1, true);
    cap += VIPDataMgr::Instance()->getVIPForPetFightingMaxHang();
    return clampInt(cap);
}

int CPetFightingModel::getMaxStayingTime() {
    // Just a positive value counts as loaded, so a missing setting is asked for again on the next
    // call. 12 hours become 43,200 seconds.
    if (maxStayingSeconds <= 0) {
        if (std::optional<int> hours = settingNumber(kMaxStayHoursSetting)) maxStayingSeconds = clampInt(int64_t{*hours} * 3600);
    }
    return maxStayingSeconds;
}

int CPetFightingModel::getMapOpenCount() {
    if (mapOpenCount < 1) {
        int counts[3] = {0, 0, 0};
        for (const auto& [id, conf] : rows<config::petfight::PetFightPveStageInfo>()) {
            const auto* r = static_cast<const config::petfight::PetFightPveStageInfo*>(conf);
            if (r->Open && r->Difficulty >= 1 && r->Difficulty <= 3) ++counts[r->Difficulty - 1];
        }
        // A map has to be open in all three difficulties, so the smallest count decides: 8, 6 and
        // 5 open stages give 5. A result of 0 is not kept and is counted again next time.
        mapOpenCount = std::min({counts[0], counts[1], counts[2]});
    }
    return mapOpenCount;
}

// Both ends of the period belong to it. When several activities overlap, the first in the server's
// order wins; with none running an empty record comes back.
PetFightActivity CPetFightingModel::inPetFightingActive() const {
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    for (const PetFightActivity& a : activStayprizes)
        if (a.startTime <= now && now <= a.endTime && !a.itemIds.empty()) return a;
    return {};
}

// Numbers are not reused by later messages, so a screen holding an old one gets an empty record
// and not another activity.
PetFightActivity CPetFightingModel::getPetFightingActivePrize(int number) const {
    for (const PetFightActivity& a : activStayprizes)
        if (a.number == number) return a;
    return {};
}

MushGodStageInfo CPetFightingModel::getMushGodStageData(int stageId) const {
    auto it = mushGodStageInfos.find(stageId);
    return it != mushGodStageInfos.end() ? it->second : MushGodStageInfo{};
}

int CPetFightingModel::getMushGodOpenStageMaxTimes(int stageId) {
    if (mushGodStageMaxTimes.empty()) {
        if (const std::string* v = data::serverSetting(kMushGodTimesSetting)) {
            // The setting reads like "3:5;4:2": stage 3 has limit 5 and stage 4 has limit 2. If a
            // stage appears twice its first limit holds, and a stage not listed answers -1.
            for (const std::string& piece : splitStr(*v, ";")) {
                const std::vector<std::string> parts = splitStr(piece, ":");
                if (parts.size() != 2) continue;
                const std::optional<int> stage = util::parseWholeInt(parts[0]);
                const std::optional<int> limit = util::parseWholeInt(parts[1]);
                if (!stage || !limit) {
                    engine::log("CPetFightingModel: \"%s\" of setting %d is no stage and limit; skipped", piece.c_str(),
                                kMushGodTimesSetting);
                    continue;
                }
                mushGodStageMaxTimes.emplace(*stage, *limit);
            }
        }
    }
    auto it = mushGodStageMaxTimes.find(stageId);
    return it != mushGodStageMaxTimes.end() ? it->second : -1;
}

bool CPetFightingModel::checkOpenStageLegitimacy(int stageId) const {
    // A stage id of 0 or less passes without a lookup; a positive one must be in the set the
    // server sent.
    return stageId <= 0 || MushroomGodStage.count(stageId) != 0;
}

bool CPetFightingModel::getPetFightGuide() {
    if (!ReadIniConfig::OPEN_USER_GUIDE) return true;
    // Taken before the send below, so the call that starts the guide still answers false and the
    // next one answers true. If the send fails guidePassed stays false, and the next call tries
    // again.
    const bool passed = guidePassed;
    if (!passed && CUserGuideMgr::Instance()->petFightStep < 1) {
        pto::common::CUpdateGuideStep m;
        m.set_step(1);
        m.set_type(pto::common::CUpdateGuideStep_GuideType_PET_FIGHT);
        m.set_guideversion(kGuideVersion);
        // The server marks the guide passed as soon as it has begun: so does the store once the
        // step is out, and the guide that begins now is the model's step, not a window's.
        if (data::LogicLink::send(m))
            guidePassed = true;
        else
            engine::log("CPetFightingModel: the pet fighting guide step was not sent");
    }
    return passed;
}

void CPetFightingModel::beginGuide() {
    // A guide already under way keeps its step, so calling this twice does not start it over.
    if (guideStep == 0) moveGuide(1, false);
}

void CPetFightingModel::moveGuide(int step, bool hidden) {
    // Moving past the last step ends the guide, since step 0 means none is running; an ended guide
    // cannot be hidden either.
    if (step < 0 || step > kGuideSteps) step = 0;
    if (step == 0) hidden = false;
    if (step == guideStep && hidden == guideHidden) return;
    guideStep = step;
    guideHidden = hidden;
    data::fireEvent(&LogicEventSystem::PetFightingGuideStep);
}

// Shows a hidden guide again at the step it had reached. False means there was nothing to give
// back.
bool CPetFightingModel::handGuideBack() {
    if (guideStep == 0 || !guideHidden) return false;
    moveGuide(guideStep, false);
    return true;
}

// ---------------------------------------------------------------- story red points

void CPetFightingModel::loadStoryFlags() {
    if (!storyFlagsUnparsed) return;
    // Cleared before parsing, so unreadable text is tried once and not on each query; Clear arms
    // it again.
    storyFlagsUnparsed = false;
    parseStoryRedPointFlags();
}

void CPetFightingModel::parseStoryRedPointFlags() {
    const std::string text = engine::UserDefault::getInstance().getStringForKey(szGrowUpStoryRedPoint, "");
    if (text.empty()) return;
    korvo_util::JsonDoc doc = korvo_util::jsonParse(text);
    if (doc == nullptr || !cJSON_IsObject(doc.get())) {
        engine::log("CPetFightingModel: stored story flags are no JSON object; ignored");
        return;
    }
    // Each member maps a story id to a flag, both written as text. A name or flag that is no
    // number ends the reading but keeps what was read so far, while a value of another type is
    // passed over.
    for (const cJSON* member = doc->child; member != nullptr; member = member->next) {
        const std::optional<int> id = member->string != nullptr ? util::parseWholeInt(member->string) : std::nullopt;
        if (!id) {
            engine::log("CPetFightingModel: stored story flag without a numeric id; reading stops");
            return;
        }
        if (!cJSON_IsString(member) || member->valuestring == nullptr) {
            engine::log("CPetFightingModel: stored story flag %d is no text; ignored", *id);
            continue;
        }
        const std::optional<int> flag = util::parseWholeInt(member->valuestring);
        if (!flag) {
            engine::log("CPetFightingModel: stored story flag %d is no number; reading stops", *id);
            return;
        }
        // Ids are admitted by their last four digits: 120345 % 10000 is 345, which must equal
        // kStoryIdSuffix. A flag other than 1 is kept as 0.
        if (*id % 10000 == kStoryIdSuffix) storyRedPoints.emplace(*id, *flag == 1 ? 1 : 0);
    }
}

bool CPetFightingModel::getEnhanceStoryRedPointFlag(int storyId) {
    loadStoryFlags();
    auto it = storyRedPoints.find(storyId);
    return it != storyRedPoints.end() && it->second == 1;
}

void CPetFightingModel::setEnhanceStoryRedPointFlag(int storyId, bool on) {
    // The stored flags first: a write must not drop what an earlier session kept.
    loadStoryFlags();
    if (on) {
        storyRedPoints[storyId] = 1;
    } else if (storyRedPoints.erase(storyId) == 0) {
        return;
    }
    saveStoryRedPointFlags();
}

void CPetFightingModel::saveStoryRedPointFlags() {
    korvo_util::JsonDoc root(cJSON_CreateObject());
    if (root == nullptr) return;
    // Flags are written as strings because the parser passes over values that are not text. The
    // items then belong to the root object and are released with it.
    for (const auto& [id, flag] : storyRedPoints)
        cJSON_AddItemToObject(root.get(), std::to_string(id).c_str(), cJSON_CreateString(std::to_string(flag).c_str()));
    char* printed = cJSON_Print(root.get());
    if (printed == nullptr) {
        engine::log("CPetFightingModel: story flags could not be printed; not saved");
        return;
    }
    auto& settings = engine::UserDefault::getInstance();
    settings.setStringForKey(szGrowUpStoryRedPoint, printed);
    // cJSON_Print hands its buffer to the caller, so it is released here once the settings have
    // taken the text.
    cJSON_free(printed);
    settings.flush();
}
