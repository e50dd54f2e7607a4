/*
 * Turns the server's achievement syncs and prize answers into the level, new ids and per-kind
 * lists that a window reads. init() comes first: it sorts the table ids into the kind index and
 * registers the handlers. A sync then merges its records into m_records and rebuilds the reached
 * and open entries from index and records together. Listeners learn of changes through logic
 * events, not from the lists themselves.
 */
#include "data/achieve/AchievementDataManager.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "engine/base/DoorKeyRing.h"

using config::achieve::AchievementAwardConfig;
using config::achieve::AchievementConfig;
using zeph::xconf::TableConfigs;

AchievementDataManager AchievementDataManager::s_Instance;

namespace {

// Iterates in ascending id order, which getLevelByScore relies on; callers cast each row to the T
// they asked for.
template <class T>
const std::map<int, zeph::xconf::IdConf*>& rows() {
    return TableConfigs::getTableConf_internal(T::runtime_typeid());
}

// Heavier first; equal weights (or a missing row) put the larger id first.
bool sortByWeights(int a, int b) {
    const auto* ra = TableConfigs::get<AchievementConfig>(a);
    const auto* rb = TableConfigs::get<AchievementConfig>(b);
    if (ra != nullptr && rb != nullptr && ra->Weight != rb->Weight) return ra->Weight > rb->Weight;
    return a > b;
}

// The window event says whose answer it is: the list's sync, a claim's prize, or neither (a
// logout's clear), so no answer is taken for another request's.
void fireOpen(int value, AchievementArgs::Answer answer, int awardId = 0, int achieveId = 0) {
    AchievementArgs args;
    args.value = value;
    args.answer = answer;
    args.awardId = awardId;
    args.achieveId = achieveId;
    data::fireEvent(&LogicEventSystem::OpenAchievement, args);
}

}  // namespace

AchievementDataManager::~AchievementDataManager() { unregisterHandlers(); }

void AchievementDataManager::init() {
    buildKindIndex();
    // Drops earlier registrations so that a second init() doesn't handle each message twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &AchievementDataManager::processSSyncAchieveInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &AchievementDataManager::processSAchievePrize));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &AchievementDataManager::processSSetAchieveShowPos));
}

void AchievementDataManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

// The event goes last, so a redraw finds the emptied state. Handlers stay registered, and the next
// sync is heard without another init().
void AchievementDataManager::clear() {
    m_records.clear();
    m_awarded.clear();
    m_loss.clear();
    loadState = 0;
    score = 0;
    receivedAward = 0;
    level = 0;
    m_newIds.clear();
    // 0 redraws the open achievement window and opens none.
    fireOpen(0, AchievementArgs::Answer::kNone);
}

void AchievementDataManager::buildKindIndex() {
    m_kinds.clear();
    for (const auto& [id, rec] : rows<AchievementConfig>()) {
        const auto* r = static_cast<const AchievementConfig*>(rec);
        if (r->Listed) m_kinds[r->Kind].push_back(id);
    }
    // Heaviest first: rebuildEntries takes an id's position here as its tier.
    for (auto& [kind, ids] : m_kinds) std::stable_sort(ids.begin(), ids.end(), sortByWeights);
}

// Expects MaxScore to rise with the row id, as the first threshold above the score wins. With
// levels 1 and 2 ending at 100 and 200, a score of 99 gives 1, 100 gives 2 and 200 gives 3.
int AchievementDataManager::getLevelByScore(int score) {
    const AchievementAwardConfig* last = nullptr;
    for (const auto& [id, rec] : rows<AchievementAwardConfig>()) {
        const auto* r = static_cast<const AchievementAwardConfig*>(rec);
        if (r->MaxScore > score) return r->Level;
        last = r;
    }
    // Past every threshold: one level above the top row, so its award can still be claimed.
    return last == nullptr ? 0 : last->Level + 1;
}

// The pointer handed out leads into m_records: a later sync overwrites that record in place, and
// clear() invalidates it. On false, *out is left untouched.
bool AchievementDataManager::findInAchieveInfo(int id, const pto::assign::AchieveInfo** out) const {
    auto it = m_records.find(id);
    if (it == m_records.end()) return false;
    if (out != nullptr) *out = &it->second;
    return true;
}

bool AchievementDataManager::isNewAchieve(int id) const {
    return std::find(m_newIds.begin(), m_newIds.end(), id) != m_newIds.end();
}

void AchievementDataManager::clearNewAchieveID() {
    m_newIds.clear();
    // Only the flags change; the entries keep their order until the next sync rebuilds them.
    for (auto& entry : m_awarded) entry->isNew = false;
    data::fireEvent(&LogicEventSystem::NewAchievementChange);
}

// receivedAward stays as it is until processSAchievePrize brings the answer.
bool AchievementDataManager::sendAchievePrize(int awardId) {
    pto::assign::CAchievePrize m;
    m.set_achawardid(awardId);
    return data::LogicLink::send(m);
}

void AchievementDataManager::processSSyncAchieveInfo(const pto::assign::SSyncAchieveInfo& m) {
    // A sync nobody asked for leaves 0 as it is.
    if (loadState == 1) loadState = 2;
    if (m.has_achievescore()) score = m.achievescore();
    if (m.has_receiveawardid()) receivedAward = m.receiveawardid();
    level = getLevelByScore(score);
    // Must precede rebuildEntries(), which reads these ids to flag its entries as new.
    for (int id : m.newget()) m_newIds.push_back(id);
    // Dividing the award id by 10000 gives its row: after award 20163 (row 2), level 3 fires
    // nothing by itself, level 4 does.
    if (m.newget_size() > 0 || level > receivedAward / 10000 + 1) data::fireEvent(&LogicEventSystem::NewAchievementChange);
    for (const auto& info : m.achieveinfo()) m_records[info.achieveid()] = info;
    rebuildEntries();
    fireOpen(m.openui() ? 1 : 0, AchievementArgs::Answer::kList);
}

void AchievementDataManager::rebuildEntries() {
    m_awarded.clear();
    m_loss.clear();
    for (const auto& [kind, ids] : m_kinds) {
        // Only the three heaviest ids of a kind count. For ids 30, 20, 10 with a record for 20
        // alone, the entry is 20 at tier 2; with no record, 10 becomes the open entry at tier 3.
        const int looked = std::min<int>(3, static_cast<int>(ids.size()));
        bool reached = false;
        for (int i = 0; i < looked; ++i) {
            auto rec = m_records.find(ids[i]);
            if (rec == m_records.end()) continue;
            m_awarded.push_back(std::make_unique<AwardedAchieve>(
                AwardedAchieve{kind, ids[i], rec->second.firstreachedtime(), i + 1, isNewAchieve(ids[i])}));
            reached = true;
            break;
        }
        if (reached || looked == 0) continue;
        auto entry = std::make_unique<LossAchieve>();
        entry->kind = kind;
        entry->id = ids[looked - 1];
        entry->tier = looked;
        const auto* row = TableConfigs::get<AchievementConfig>(entry->id);
        if (row != nullptr && row->ProgressSource != nullptr) {
            // Progress comes from the record of the linked achievement, since the open one has
            // none; without that record it stays 0.
            auto linked = m_records.find(row->ProgressSource->Id);
            if (linked != m_records.end()) entry->progress = linked->second.reachedvalue();
        }
        m_loss.push_back(std::move(entry));
    }
    // New entries move to the front; both groups keep their kind order.
    std::stable_partition(m_awarded.begin(), m_awarded.end(), [](const auto& e) { return e->isNew; });
}

void AchievementDataManager::processSAchievePrize(const pto::assign::SAchievePrize& m) {
    // An answer without the award keeps the one received: clearing it offered claimed awards again.
    if (m.has_achawardid()) receivedAward = m.achawardid();
    fireOpen(0, AchievementArgs::Answer::kPrize, m.achawardid(), m.achiid());
    data::fireEvent(&LogicEventSystem::NewAchievementChange);
}

void AchievementDataManager::processSSetAchieveShowPos(const pto::assign::SSetAchieveShowPos&) {}
