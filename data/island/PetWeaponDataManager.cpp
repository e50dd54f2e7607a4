/*
 * Keeps the island state in step with server messages and estimates locally how much experience
 * has built up since the last collect. Handlers registered in init() copy each message into plain
 * members, and events then tell the windows to read those members again. Pets arrive as ids and
 * count only while the card store has a record for them, so the cards must be known before an
 * island message is handled. The store estimate reads the placed pets, the cap and the collect
 * time, so these are updated before it runs. Other players' islands are kept apart and never enter
 * the estimate.
 */
#include "data/island/PetWeaponDataManager.h"

#include <algorithm>
#include <climits>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/base/DoorKeyRing.h"

using config::pet::PetWeaponLevelConfig;

namespace {

// Saturates instead of wrapping: 3000000000 becomes 2147483647, where a plain cast would give a
// negative number.
int32_t islandInt(uint64_t v) { return v > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v); }

// For the show-pets and experience events the value tells whose island changed: 1 the own one, 0
// another player's.
template <class Set>
void islandFire(Set set, int value) {
    IntArgs args;
    args.value = value;
    data::fireEvent(set, args);
}

// An id above INT32_MAX would turn negative in the cast and might name another record, so it
// counts as not found.
const SEnhanceInfoWithConfig* islandPet(uint32_t id) {
    if (id > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    return CEnhanceMgr::Instance()->FindEnhanceInfoByID(static_cast<int>(id));
}

// The pet's island islandProduction per interval, the fourth growth value of its card.
int64_t islandProduction(const SEnhanceInfoWithConfig* pet) {
    return pet != nullptr && pet->config != nullptr ? pet->config->PetGrowth[3] : 0;
}

// Only these three fields decide whether a placed pet changed; a difference in any other field
// does not trigger a rebuild.
bool samePlacedPet(const pto::common::SPetWeaponInfo_PetWeaponExp& a, const pto::common::SPetWeaponInfo_PetWeaponExp& b) {
    return a.petid() == b.petid() && a.scenetime() == b.scenetime() && a.petslotlevel() == b.petslotlevel();
}

int islandDefaultLimit() { return data::serverSettingNumber(PetWeaponDataManager::kDefaultExpLimitSetting).value_or(0); }

}  // namespace

PetWeaponDataManager* PetWeaponDataManager::Instance() {
    // Built on the first call, whenever that comes, which is why init() reads the default cap a
    // second time.
    static PetWeaponDataManager instance;
    return &instance;
}

PetWeaponDataManager::PetWeaponDataManager() : expLimit(islandDefaultLimit()) {}

PetWeaponDataManager::~PetWeaponDataManager() { deInit(); }

void PetWeaponDataManager::init() {
    // Makes a repeated init() harmless: the old registrations go first, so no message is handled
    // twice.
    deInit();
    using Self = PetWeaponDataManager;
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSPetWeaponInfo));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSGetShowPetWeaponInfo));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSPetWeaponAddPet));
    // The tables are loaded by now; the first use may have come before them.
    if (!petWeaponInfo) expLimit = islandDefaultLimit();
}

void PetWeaponDataManager::deInit() {
    // The handlers are bound to this object, so they must be off before it is destroyed; the
    // destructor comes through here too.
    for (auto& r : m_registrations) data::LogicLink::off(engine::doors::key(), r);
    m_registrations.clear();
}

// The handlers stay registered, so the next login's messages still arrive. Every member is reset
// before the first event, so that listeners read the empty state.
void PetWeaponDataManager::clear() {
    enhancePetList.clear();
    petExpList.clear();
    classTypeRows.clear();
    petWeaponInfo.reset();
    showPetWeaponInfo.reset();
    shownIslands.clear();
    addPetInfo.reset();
    totalExpNow = 0;
    expPerInterval = 0;
    soulHad.clear();
    nowGuideStep = kInitialGuideStep;
    expLimit = islandDefaultLimit();
    // The open island redraws empty; its open event is not fired, as it may open the island.
    islandFire(&LogicEventSystem::PetWeaponShowPets, 1);
    islandFire(&LogicEventSystem::PetWeaponShowPets, 0);
    islandFire(&LogicEventSystem::PetWeaponPetList, 1);
    islandFire(&LogicEventSystem::PetWeaponExperience, 1);
    data::fireEvent(&LogicEventSystem::WeaponIslandTip);
}

// ---------------------------------------------------------------- own island

void PetWeaponDataManager::rebuildPetExpList(const pto::common::SPetWeaponInfo& m) {
    std::vector<pto::common::SPetWeaponInfo_PetWeaponExp> placed;
    for (const auto& e : m.petexplist())
        if (islandPet(e.petid()) != nullptr) placed.push_back(e);
    // Compared by content: a pet swapped for another must not keep the old one's islandProduction.
    if (std::equal(placed.begin(), placed.end(), petExpList.begin(), petExpList.end(), samePlacedPet)) return;
    petExpList = std::move(placed);
    // Summed in 64 bits and clamped once at the end, so that many large values cannot overflow on
    // the way.
    int64_t sum = 0;
    for (const auto& e : petExpList) sum += islandProduction(islandPet(e.petid()));
    expPerInterval = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    // The own island's pets are drawn from this list: an open island places them anew.
    islandFire(&LogicEventSystem::PetWeaponShowPets, 1);
}

void PetWeaponDataManager::rebuildEnhancePetList(const pto::common::SPetWeaponInfo& m) {
    std::vector<int32_t> ids;
    for (uint32_t id : m.enhancepetlist())
        if (islandPet(id) != nullptr) ids.push_back(static_cast<int32_t>(id));
    // The order counts: the same ids in another order are a change and fire the event.
    if (ids == enhancePetList) return;
    enhancePetList = std::move(ids);
    islandFire(&LogicEventSystem::PetWeaponPetList, 1);
}

// Needs petWeaponInfo to be set; the caller tests it.
void PetWeaponDataManager::mergeExp(const pto::common::SPetWeaponInfo& m) {
    // An open island shows what it gained since it last drew (its redraw on the event).
    petWeaponInfo->set_exp(m.exp());
    islandFire(&LogicEventSystem::PetWeaponExperience, 1);
}

void PetWeaponDataManager::processSPetWeaponInfo(const pto::common::SPetWeaponInfo& m) {
    // Only the first record is copied whole. Later messages update just the level, cap, collect
    // time and experience in it, so the pet lists inside it stay those of the first message; read
    // petExpList and enhancePetList instead.
    if (!petWeaponInfo) petWeaponInfo = std::make_unique<pto::common::SPetWeaponInfo>(m);
    rebuildPetExpList(m);
    bool rose = false;
    if (petWeaponInfo && m.has_level()) {
        // After a first message this compares the level with its own copy, so a login at level 5
        // is no level-up, while a later message with level 6 is.
        rose = m.level() > petWeaponInfo->level();
        petWeaponInfo->set_level(m.level());
    }
    if (petWeaponInfo && m.has_explimit()) {
        petWeaponInfo->set_explimit(m.explimit());
        expLimit = islandInt(m.explimit());
    }
    if (petWeaponInfo && m.has_collecttime()) {
        petWeaponInfo->set_collecttime(m.collecttime());
        // Must follow the pet list and the cap, since it reads both. Without a collect time in the
        // message the estimate is left as it was.
        updateExpStore();
    }
    rebuildEnhancePetList(m);
    if (petWeaponInfo && m.has_exp()) mergeExp(m);
    // The level-up and the island's redraw read the new limit and store too: after every part of
    // the message is held.
    if (rose) data::fireEvent(&LogicEventSystem::PetWeaponLevelUp);
    Int2Args show;
    show.value1 = m.isopenui() ? 1 : 0;
    show.value2 = 1;
    data::fireEvent(&LogicEventSystem::PetWeaponData, show);
    data::fireEvent(&LogicEventSystem::WeaponIslandTip);
}

// Each pet adds its production times the full intervals since its start. With interval 600,
// collect at second 1000 and now 4000, a pet placed at 500 producing 10 gives 5 * 10 = 50; the
// next, placed at 2200 and producing 20, gives 3 * 20 = 60. The sum 110 under a cap of 100 becomes
// 100, and souls worth 30 make it 130.
void PetWeaponDataManager::updateExpStore() {
    totalExpNow = 0;
    if (!petWeaponInfo) return;
    int64_t start = petWeaponInfo->has_collecttime() ? data::toInt64(petWeaponInfo->collecttime() / 1000) : 0;
    const int64_t now = CTimeMgr::Instance()->GetTimeStamp(nullptr) / 1000;
    const int64_t interval = data::serverSettingNumber(kIntervalSetting).value_or(0);
    int64_t sum = 0;
    for (const auto& e : petExpList) {
        const SEnhanceInfoWithConfig* pet = islandPet(e.petid());
        if (pet == nullptr) continue;
        // The start carries over to the next pet and never goes back.
        start = std::max(start, data::toInt64(e.scenetime() / 1000));
        // A missing interval setting reads as 0 and would divide by zero; a start in the future
        // would give negative periods.
        if (interval <= 0 || now <= start) continue;
        // Server times make these large: each step stays in 64 bits and is kept in range.
        const int64_t periods = std::min<int64_t>((now - start) / interval, INT32_MAX);
        sum = std::clamp<int64_t>(sum + islandProduction(pet) * periods, 0, INT32_MAX);
    }
    totalExpNow = static_cast<int32_t>(std::min<int64_t>(sum, expLimit));
    // The call also refills soulHad, so the soul counts are as fresh as the estimate.
    totalExpNow = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(totalExpNow) + CaculateSoulExp(), INT32_MAX));
}

// Rebuilds soulHad as it sums: 3 of an item worth 50 and 2 of one worth 100 give 350. Items with
// no count or no table row are left out of both.
int32_t PetWeaponDataManager::CaculateSoulExp() {
    soulHad.clear();
    int64_t sum = 0;
    for (int id = kFirstSoul; id <= kLastSoul; id += kSoulStep) {
        const int count = ItemManager::s_pItemManager.getItemNum(id);
        const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
        if (count == 0 || item == nullptr) continue;
        soulHad[id] = count;
        sum += static_cast<int64_t>(count) * item->SoulExp;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

// With rows at levels 1, 3 and 5 worth 10, 20 and 30, level 4 gives 20 for the largest and 10 for
// the smallest. When no row fits, the result is 0 or INT32_MAX, so a caller asking for the
// smallest must expect INT32_MAX.
int PetWeaponDataManager::getWeaponConfigValueForType(int type, int level, bool takeLargest) {
    // The table is grouped by class type once and kept until clear(). Ids are stored, not row
    // pointers, and each is looked up again below.
    if (classTypeRows.empty()) {
        for (const auto& [id, conf] :
             zeph::xconf::TableConfigs::getTableConf_internal(PetWeaponLevelConfig::runtime_typeid())) {
            const auto* row = static_cast<const PetWeaponLevelConfig*>(conf);
            if (row != nullptr) classTypeRows[row->SpecClassType].push_back(id);
        }
    }
    if (level == -1) level = getWeaponIslandLevel();
    int result = takeLargest ? 0 : INT32_MAX;
    auto rows = classTypeRows.find(type);
    if (rows == classTypeRows.end()) return result;
    for (int id : rows->second) {
        const auto* row = zeph::xconf::TableConfigs::get<PetWeaponLevelConfig>(id);
        if (row == nullptr || row->Level > level) continue;
        result = takeLargest ? std::max(result, row->SpecValue) : std::min(result, row->SpecValue);
    }
    return result;
}

int PetWeaponDataManager::getWeaponIslandLevel() const {
    return petWeaponInfo && petWeaponInfo->has_level() ? islandInt(petWeaponInfo->level()) : 0;
}

// May be shorter than enhancePetList, as ids whose record has gone since are skipped.
std::vector<SEnhanceInfoWithConfig*> PetWeaponDataManager::getEnhancePetList() const {
    std::vector<SEnhanceInfoWithConfig*> out;
    CEnhanceMgr* cards = CEnhanceMgr::Instance();
    for (int32_t id : enhancePetList)
        if (SEnhanceInfoWithConfig* r = cards->FindEnhanceInfoByID(id)) out.push_back(r);
    return out;
}

// ---------------------------------------------------------------- other islands, pets, guide

bool PetWeaponDataManager::requestOtherPetWeaponInfo(const std::string& guid) {
    pto::friends::CGetShowPetWeaponInfo ask;
    ask.set_guid(guid);
    // True means only that the request went out; the island itself comes later through
    // processSGetShowPetWeaponInfo.
    if (data::LogicLink::send(ask)) return true;
    engine::log("PetWeaponDataManager: CGetShowPetWeaponInfo not sent");
    return false;
}

// The pointer stays valid while other islands are added, as map nodes do not move; a new answer
// for the same owner overwrites what it points to, and clear() ends it.
const pto::friends::SGetShowPetWeaponInfo* PetWeaponDataManager::shownIsland(const std::string& owner) const {
    auto it = shownIslands.find(owner);
    return it != shownIslands.end() ? &it->second : nullptr;
}

void PetWeaponDataManager::processSGetShowPetWeaponInfo(const pto::friends::SGetShowPetWeaponInfo& m) {
    showPetWeaponInfo = std::make_unique<pto::friends::SGetShowPetWeaponInfo>(m);
    // By the id asked for, else by the owner it names.
    const std::string& owner = m.has_guid() || !m.has_userinfo() ? m.guid() : m.userinfo().userid();
    if (!owner.empty()) shownIslands[owner] = m;
    Int2Args show;
    show.value1 = 1;
    show.value2 = 0;
    data::fireEvent(&LogicEventSystem::PetWeaponData, show);
    // A listener of the event above may have called clear(), so the record is tested again before
    // going on.
    if (!showPetWeaponInfo) return;
    islandFire(&LogicEventSystem::PetWeaponShowPets, 0);
    if (showPetWeaponInfo && showPetWeaponInfo->has_exp()) islandFire(&LogicEventSystem::PetWeaponExperience, 0);
}

void PetWeaponDataManager::processSPetWeaponAddPet(const pto::common::SPetWeaponAddPet& m) {
    // Held before the event fires, so a listener can read the answer at once.
    addPetInfo = std::make_unique<pto::common::SPetWeaponAddPet>(m);
    islandFire(&LogicEventSystem::NewPetAssigned, 0);
}

bool PetWeaponDataManager::sendGuideStep() {
    // A negative step is sent as 0; nowGuideStep itself is not changed here.
    if (CUserGuideMgr::sendStep(std::max(nowGuideStep, 0), kGuideType)) return true;
    engine::log("PetWeaponDataManager: guide step not sent");
    return false;
}
