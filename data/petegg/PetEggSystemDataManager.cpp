/*
 * Holds the process-wide pet egg state and keeps it current from three shop-server messages, whose
 * handlers init registers and deInit removes. The data message merges the draw plans, replaces the
 * opened chests and works out whether a free draw is due; the star message adds to the feed; the
 * result message stores the last open. The handlers store what a message brought before they fire
 * their event, so a listener that reads the fields finds the new values. The logout reset leaves
 * the handlers registered, so the next account's messages still arrive.
 */
#include "data/petegg/PetEggSystemDataManager.h"

#include <algorithm>

#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/base/DoorKeyRing.h"

namespace {

// The event is passed as a pointer to member, which lets a caller choose it at run time, as the
// open result does between animation and plain result.
void eggFire(StoreEventSet LogicEventSystem::*set, int value) {
    IntArgs args;
    args.value = value;
    data::fireEvent(set, args);
}

}  // namespace

PetEggSystemDataManager* PetEggSystemDataManager::Instance() {
    static PetEggSystemDataManager instance;
    return &instance;
}

PetEggSystemDataManager::~PetEggSystemDataManager() { deInit(); }

void PetEggSystemDataManager::init() {
    // Dropping earlier registrations first lets init run twice: otherwise each message would be
    // handled twice and each event fired twice.
    deInit();
    using Self = PetEggSystemDataManager;
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSEggSystemData));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSOpenEggResult));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSEggSysLuckyStar));
}

void PetEggSystemDataManager::deInit() {
    // The stored registrations are what off needs, so they are handed back before the list is
    // emptied. With an empty list this does nothing, so the destructor may follow an explicit
    // deInit.
    for (auto& r : m_registrations) data::LogicLink::off(engine::doors::key(), r);
    m_registrations.clear();
}

void PetEggSystemDataManager::clear() {
    eggPlanId = 0;
    plans.clear();
    openedBoxes.clear();
    luckyStars.clear();
    openShowItems.clear();
    openNotice.reset();
    lastOpenType = kNoOpenType;
    guideStep = kInitialGuideStep;
    planDrops.clear();
    freeChance = false;
    showPetEggAni = true;
    notEnoughOpenType = pto::shop::EGGSYS_OPEN_TYPE_5;
    // 0, as for a sync the player did not ask for: an open egg machine redraws, none opens.
    eggFire(&LogicEventSystem::OpenPetLottery, 0);
}

// A draw is free once the time is strictly past the last free draw plus the interval: with a last
// draw at 1000 and an interval of 600, second 1600 is not free yet and 1601 is.
bool PetEggSystemDataManager::planFree(int planType, int setting, int64_t nowS) {
    // Reading a plan leaves an empty one behind, as the egg window expects both to exist.
    const int64_t last = plans[planType].lastfreeopentime();
    const std::optional<int> interval = data::serverSettingNumber(setting);
    if (!interval) {
        engine::log("PetEggSystemDataManager: setting %d is missing; plan %d has no free draw", setting, planType);
        return false;
    }
    return nowS > last + *interval;
}

void PetEggSystemDataManager::addLuckyStars(const google::protobuf::RepeatedPtrField<pto::shop::EggSysLuckyStar>& stars) {
    // The data answer carries the feed as it stands, and it comes again on every open of the
    // egg window and after a reconnect: a win already held is not listed twice.
    auto sameWin = [](const pto::shop::EggSysLuckyStar& a, const pto::shop::EggSysLuckyStar& b) {
        return a.gettime() == b.gettime() && a.getitemid() == b.getitemid() && a.getitemnums() == b.getitemnums() &&
               a.getplantype() == b.getplantype() && a.userinfo().userid() == b.userinfo().userid();
    };
    // The search runs on the list as it grows, so a win repeated inside one message is dropped as
    // well.
    for (const auto& star : stars) {
        const bool held = std::any_of(luckyStars.begin(), luckyStars.end(),
                                      [&](const pto::shop::EggSysLuckyStar& h) { return sameWin(h, star); });
        if (!held) luckyStars.push_back(star);
    }
    // Sorting comes before the cut below, so the oldest wins are the ones that go. Wins with the
    // same time may end up in either order.
    std::sort(luckyStars.begin(), luckyStars.end(),
              [](const pto::shop::EggSysLuckyStar& a, const pto::shop::EggSysLuckyStar& b) {
                  return a.gettime() > b.gettime();
              });
    std::optional<int> limit = data::serverSettingNumber(kLuckyStarSetting);
    if (!limit) {
        engine::log("PetEggSystemDataManager: setting %d is missing; keeping %d lucky stars", kLuckyStarSetting,
                    kDefaultLuckyStars);
        limit = kDefaultLuckyStars;
    }
    // A negative setting counts as 0 and keeps none; cast directly to size_t it would become a
    // huge number and the list would not be cut at all.
    const size_t keep = static_cast<size_t>(std::max(*limit, 0));
    if (luckyStars.size() > keep) luckyStars.resize(keep);
}

void PetEggSystemDataManager::processSEggSystemData(const pto::shop::SEggSystemData& m) {
    if (m.has_eggplanid()) eggPlanId = m.eggplanid();
    for (const auto& plan : m.eggsysplan()) {
        // A plan type seen for the first time is copied whole. A known one is merged: item id and
        // amount are overwritten every time, the optional fields just when the message carries
        // them, so a partial sync keeps the earlier values.
        auto [it, fresh] = plans.try_emplace(plan.plantype(), plan);
        if (fresh) continue;
        auto& kept = it->second;
        kept.set_consumeitemid(plan.consumeitemid());
        kept.set_consumeitemnums(plan.consumeitemnums());
        if (plan.has_discountnums()) kept.set_discountnums(plan.discountnums());
        if (plan.has_lastfreeopentime()) kept.set_lastfreeopentime(plan.lastfreeopentime());
        if (plan.has_totalopentimes()) kept.set_totalopentimes(plan.totalopentimes());
        if (plan.has_recopentimes()) kept.set_recopentimes(plan.recopentimes());
        if (plan.has_sopenlefttimes()) kept.set_sopenlefttimes(plan.sopenlefttimes());
        if (plan.has_firstopen()) kept.set_firstopen(plan.firstopen());
        if (plan.has_plantips()) kept.set_plantips(plan.plantips());
    }
    // The clock gives milliseconds and planFree compares seconds. This has to follow the merge
    // above, because planFree reads the last free draw from the merged plans.
    const int64_t nowS = CTimeMgr::Instance()->GetCurTime() / 1000;
    // Both plans are asked before the results are joined: written as one || expression, a free
    // plan 1 would skip the call for plan 3 and with it the entry that call creates.
    const bool planOne = planFree(1, kPlanOneIntervalSetting, nowS);
    const bool planThree = planFree(3, kPlanThreeIntervalSetting, nowS);
    freeChance = planOne || planThree;
    // The chests are replaced even by an empty list, while an empty star list or prize pool leaves
    // the held one as it is.
    openedBoxes.assign(m.obatineggbox().begin(), m.obatineggbox().end());
    if (m.eggsysluckystar_size() > 0) addLuckyStars(m.eggsysluckystar());
    if (m.plandrop_size() > 0) {
        // Cleared once and then appended to, so several entries of one plan type join into one
        // pool: two entries with 3 and 2 items give 5 items in message order.
        planDrops.clear();
        for (const auto& drop : m.plandrop()) {
            auto& items = planDrops[drop.plantype()];
            items.insert(items.end(), drop.planitem().begin(), drop.planitem().end());
        }
    }
    // The field defaults to true, but only a sync that says so is an automatic one.
    eggFire(&LogicEventSystem::OpenPetLottery, m.has_autosyncdata() && m.autosyncdata() ? 0 : 1);
}

void PetEggSystemDataManager::processSEggSysLuckyStar(const pto::shop::SEggSysLuckyStar& m) {
    if (m.luckystar_size() == 0) return;
    addLuckyStars(m.luckystar());
    eggFire(&LogicEventSystem::EggLuckyStar, 1);
}

void PetEggSystemDataManager::processSOpenEggResult(const pto::shop::SOpenEggResult& m) {
    lastOpenType = m.opentype();
    openShowItems.assign(m.showitem().begin(), m.showitem().end());
    // After a result the pointer is set even when the message had no notice; it is null before the
    // first result and after clear.
    openNotice = std::make_unique<pto::backpack::SOptItemNotice>(m.has_notice() ? m.notice()
                                                                                : pto::backpack::SOptItemNotice());
    eggFire(showPetEggAni ? &LogicEventSystem::OpenEggAnimation : &LogicEventSystem::PetEggResult, 1);
    // Skipping the animation lasts for one result. A listener that turns it off while the event
    // above runs is overruled here.
    showPetEggAni = true;
    if (lastOpenType == 4) data::StoreSlots::sceneManager().trackEvent("AdvancedPet_10", "");
    if (lastOpenType == 3) data::StoreSlots::sceneManager().trackEvent("AdvancedPet_1", "");
}

bool PetEggSystemDataManager::sendGuideStep() {
    // A negative step goes out as 0; guideStep itself stays unchanged.
    if (CUserGuideMgr::sendStep(std::max(guideStep, 0), kGuideType)) return true;
    engine::log("PetEggSystemDataManager: guide step not sent");
    return false;
}

std::vector<int> PetEggSystemDataManager::planDropItemIds(int planType) const {
    std::vector<int> out;
    auto it = planDrops.find(planType);
    if (it == planDrops.end()) return out;
    for (const auto& item : it->second) out.push_back(item.itemid());
    return out;
}
