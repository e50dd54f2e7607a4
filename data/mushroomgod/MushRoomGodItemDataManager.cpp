/*
 * Turns the server's mushroom-god components into records in `items`, keyed by uid, and notes in
 * `slotUids` which uid sits in a position. Network messages enter through the handlers that init()
 * registers, and a full resync replaces the records before it works out the placements. New
 * components also feed the red points and a popup queue that is drained one popup at a time.
 * Changes are announced through MushRoomGodSlotChange, where slot -1 means a plain redraw. The
 * combined god and the automatic mix pair are computed on demand from the same records and stored
 * nowhere.
 */
#include "data/mushroomgod/MushRoomGodItemDataManager.h"

#include <algorithm>
#include <climits>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/pet/PetRecords.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "engine/base/DoorKeyRing.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"

using config::pet::MushroomGodSkillConfig;
using config::pet::MushRoomGodSkillToGrade;

namespace {

// Effect types whose first value is overwritten, not added, when two components are combined.
constexpr int kMushReplaceFirstTypes[] = {15, 16};

// Ids beyond the signed range stop at INT32_MAX: 3000000000 becomes 2147483647. The result is
// never negative, so -1 stays free to mean "no slot" or "no uid".
int32_t mushId(uint32_t v) { return v > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(v); }

// Sums are built in 64 bits and brought back here, so a total that is too large stops at the limit
// and does not wrap to a negative number.
int32_t mushSaturate(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

bool mushReplacesFirst(int type) {
    return std::find(std::begin(kMushReplaceFirstTypes), std::end(kMushReplaceFirstTypes), type) != std::end(kMushReplaceFirstTypes);
}

std::string fillSkillText(const std::string& desc, int first) { return TextFormatUtil::getSingleton()->formatText(desc, first); }
std::string fillSkillText(const std::string& desc, int first, int second) {
    return TextFormatUtil::getSingleton()->formatText(desc, first, second);
}

// Distinct skill ids of two components together. Components carry a handful of skills, so
// looking back over the ids already seen beats any set.
size_t distinctSkills(const int32_t* a, size_t na, const int32_t* b, size_t nb) {
    size_t n = 0;
    for (size_t i = 0; i < na; ++i) n += std::find(a, a + i, a[i]) == a + i;
    for (size_t i = 0; i < nb; ++i) n += std::find(a, a + na, b[i]) == a + na && std::find(b, b + i, b[i]) == b + i;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- skill text

std::string MushRoomGodItemSkill::getRealSkillDes(bool withName) const {
    // The effect type picks the scale and the number of values. When the count does not fit the
    // type nothing is appended, so `values` is never read past its end.
    std::string out = withName ? name : std::string();
    if (effectType >= 1 && effectType <= 8 && values.size() == 1) {
        out += fillSkillText(desc, values[0]);
    } else if (effectType >= 9 && effectType <= 14 && values.size() == 1) {
        // These types store thousandths, and the integer division drops the rest: 2500 is shown as
        // 2.
        out += fillSkillText(desc, values[0] / 1000);
    } else if ((effectType == 15 || effectType == 16) && values.size() == 2) {
        out += fillSkillText(desc, values[0] / 1000, values[1] / 1000);
    }
    return out;
}

// ---------------------------------------------------------------- lifecycle

MushRoomGodItemDataManager* MushRoomGodItemDataManager::Instance() {
    static MushRoomGodItemDataManager instance;
    return &instance;
}

// The registrations carry `this`, so they have to be taken back before the object goes.
MushRoomGodItemDataManager::~MushRoomGodItemDataManager() { deInit(); }

void MushRoomGodItemDataManager::init() {
    // Dropping earlier registrations first lets init() run again without a message being handled
    // twice.
    deInit();
    using Self = MushRoomGodItemDataManager;
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSGetNewMushroomGodComponent));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSMushroomGodComponentMixUse));
    m_registrations.push_back(data::LogicLink::on(engine::doors::key(), this, &Self::processSGetMushroomGodInfo));
}

void MushRoomGodItemDataManager::deInit() {
    for (auto& r : m_registrations) data::LogicLink::off(engine::doors::key(), r);
    m_registrations.clear();
}

// The network registrations stay, and so does `combPopupsShown`, which the popups themselves count
// up and down through combPopupShown().
void MushRoomGodItemDataManager::clear() {
    items.clear();
    slotUids.clear();
    combQueue.clear();
    redPointUids.clear();
    repeatSkillTip = true;
    // A hold left by the last account's battle would keep the next account's popups back.
    holdCombShow = false;
    m_missing = MushRoomGodItemData();
    m_lookedAt.clear();
    m_viewedGuid.clear();
    m_viewedGod.reset();
    // No slot (-1) that a window asked to change: an open window only redraws.
    Int4Args args;
    args.value1 = -1;
    data::fireEvent(&LogicEventSystem::MushRoomGodSlotChange, args);
}

// ---------------------------------------------------------------- components

const MushRoomGodSkillToGrade* MushRoomGodItemDataManager::getMushRoomGodConfig(int position, int skillCount) {
    // Returns the first row for the position whose skill range holds the count, both ends
    // included: a row from 2 to 3 matches 2 and 3 but not 4. Null when no row fits.
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(MushRoomGodSkillToGrade::runtime_typeid())) {
        const auto* row = static_cast<const MushRoomGodSkillToGrade*>(conf);
        if (row != nullptr && row->Position == position && row->MinSkillCount <= skillCount &&
            skillCount <= row->MaxSkillCount)
            return row;
    }
    return nullptr;
}

void MushRoomGodItemDataManager::convertMushRoomGodComponentToMushRoomGodItemData(
    MushRoomGodItemData& record, const pto::logic::MushroomGodComponent& component) {
    record.skills.clear();
    record.uid = mushId(component.uid());
    record.slot = mushId(component.position());
    // Placement is not part of this conversion. On a resync updataUserMushRoomGodItemData() sets
    // the flag again afterwards, so it has to run after the records are built.
    record.inUse = false;
    const int count = component.skills_size();
    int64_t score = 0;
    if (const MushRoomGodSkillToGrade* grade = getMushRoomGodConfig(record.slot, count)) {
        record.icon = grade->Icon;
        record.name = grade->Name;
        record.grade = grade->Grade;
        record.fightValue = grade->FightPower;
        score = grade->BaseScore;
    }
    // A skill without a row still gets its blank entry (id 0, effect type -1), so the list is as
    // long as the server's. The automatic mix relies on that length as the skill count.
    for (uint32_t id : component.skills()) {
        MushRoomGodItemSkill& skill = record.skills.emplace_back();
        // The range is tested before the cast, so an id above INT32_MAX counts as a missing row
        // and is not looked up as a negative number.
        const auto* row = id <= static_cast<uint32_t>(INT32_MAX)
                              ? zeph::xconf::TableConfigs::get<MushroomGodSkillConfig>(static_cast<int>(id))
                              : nullptr;
        if (row == nullptr) continue;
        skill.skillId = row->Id;
        skill.name = row->Name;
        skill.desc = row->Description;
        skill.effectType = row->SkillType;
        skill.group = row->SortOrder;
        skill.score = row->Score;
        skill.values = row->Values;
        // The component's score is the grade's base score plus that of its skills: base 100 with
        // skills of 20 and 30 gives 150. Missing rows add nothing.
        score += skill.score;
    }
    record.score = mushSaturate(score);
    // Unstable, as the lists have always been sorted; the keys decide everything but equal ids.
    std::sort(record.skills.begin(), record.skills.end(), [](const MushRoomGodItemSkill& a, const MushRoomGodItemSkill& b) {
        // For (group 1, id 5), (group 2, id 7) and (group 1, id 9) the order becomes 9, 5, 7.
        return a.group != b.group ? a.group < b.group : a.skillId > b.skillId;
    });
}

void MushRoomGodItemDataManager::processSGetNewMushroomGodComponent(const pto::logic::SGetNewMushroomGodComponent& m) {
    for (const auto& compo : m.compo()) {
        const int32_t uid = mushId(compo.uid());
        // The subscript creates the record for a new uid and reuses the one already there for a
        // known uid, which the conversion then fills again.
        MushRoomGodItemData& record = items[uid];
        convertMushRoomGodComponentToMushRoomGodItemData(record, compo);
        addMushGodCombData(record);
        redPointUids.push_back(uid);
    }
    // No slot (-1): the components changed, so what an open window lists of them is drawn again.
    Int4Args args;
    args.value1 = -1;
    data::fireEvent(&LogicEventSystem::MushRoomGodSlotChange, args);
    // Runs after the whole batch is queued. At most one popup opens here; the rest wait for later
    // calls.
    showMushGodComb();
}

// Passes the result on to the windows and leaves `items` and `slotUids` as they are. Optional
// fields the server left out arrive as 0.
void MushRoomGodItemDataManager::processSMushroomGodComponentMixUse(const pto::logic::SMushroomGodComponentMixUse& m) {
    Int4Args args;
    args.value1 = mushId(m.position());
    args.value2 = m.has_componentuid() ? mushId(m.componentuid()) : 0;
    args.value3 = m.has_prescore() ? mushId(m.prescore()) : 0;
    args.value4 = m.has_afterscore() ? mushId(m.afterscore()) : 0;
    data::fireEvent(&LogicEventSystem::MushRoomGodSlotChange, args);
}

void MushRoomGodItemDataManager::updateSPetGrowthInfo(const pto::logic::SPetGrowthInfo& m) {
    // Every record is rebuilt, so pointers handed out earlier by the lookups are invalid after
    // this. The placements come last because they are resolved through `items`.
    items.clear();
    for (const auto& compo : m.mushroomgodcomponents())
        convertMushRoomGodComponentToMushRoomGodItemData(items[mushId(compo.uid())], compo);
    updataUserMushRoomGodItemData(m);
}

void MushRoomGodItemDataManager::updataUserMushRoomGodItemData(const pto::logic::SPetGrowthInfo& m) {
    slotUids.clear();
    for (uint32_t used : m.usedmushroomgodcomponents()) {
        auto it = items.find(mushId(used));
        if (it == items.end()) {
            engine::log("MushRoomGodItemDataManager: used component %u is not owned; ignored", used);
            continue;
        }
        // The flag is set even when the position is already taken. If uids 11 and 12 are both
        // listed for position 2, `slotUids` keeps 11, yet both count as in use and are left out of
        // the free lists.
        it->second.inUse = true;
        slotUids.emplace(it->second.slot, it->first);  // the first uid listed for a position keeps it
    }
}

// The pointer leads into `items` and holds until the record is removed by clear() or a resync.
// Misses share one record, so the next miss resets what an earlier miss returned.
MushRoomGodItemData* MushRoomGodItemDataManager::getMushRoomGodItemByUid(int uid) {
    if (uid < 0) return nullptr;
    auto it = items.find(uid);
    if (it != items.end()) return &it->second;
    m_missing = MushRoomGodItemData();
    return &m_missing;
}

MushRoomGodItemData* MushRoomGodItemDataManager::getMushRoomGodItemBySoltId(int position) {
    auto slot = slotUids.find(position);
    if (slot == slotUids.end()) return nullptr;
    // The uid is looked up with find(), so a placement whose record has gone gives null and
    // creates no blank record.
    auto it = items.find(slot->second);
    return it != items.end() ? &it->second : nullptr;
}

std::vector<int> MushRoomGodItemDataManager::getUidVecBySoltId(int position, bool all) const {
    std::vector<int> out;
    if (position < 0 || position >= kPositions) return out;
    for (const auto& [uid, record] : items)
        if (record.slot == position && (all || !record.inUse)) out.push_back(uid);
    // Stable over the ascending-uid walk: equal scores keep ascending uid.
    korvo_util::sort(out.begin(), out.end(), [this](int a, int b) { return items.at(a).score > items.at(b).score; });
    return out;
}

// ---------------------------------------------------------------- red points

void MushRoomGodItemDataManager::addMushRoomGodRedPointData(int uid) {
    // A uid already marked is not added again, so repeated calls leave one mark.
    if (std::find(redPointUids.begin(), redPointUids.end(), uid) == redPointUids.end()) redPointUids.push_back(uid);
}

void MushRoomGodItemDataManager::removeMushRoomGodRedPointByUid(int uid) {
    // Takes out every occurrence, since the handler for new components appends without looking for
    // an earlier mark. An unknown uid changes nothing.
    redPointUids.erase(std::remove(redPointUids.begin(), redPointUids.end(), uid), redPointUids.end());
}

// ---------------------------------------------------------------- popups and views

void MushRoomGodItemDataManager::addMushGodCombData(const MushRoomGodItemData& record) {
    const std::optional<int> setting = data::serverSettingNumber(kPopupGradeSetting);
    // The queue holds a copy, so a waiting popup shows the component as it was on arrival, even if
    // `items` is rebuilt meanwhile.
    if (record.grade >= setting.value_or(kDefaultPopupGrade)) combQueue.push_back(record);
}

void MushRoomGodItemDataManager::combPopupShown(bool shown) {
    // The floor at zero keeps a "gone" without a matching "shown" from making the count negative,
    // which would hide the next popup that really stands.
    combPopupsShown = std::max(combPopupsShown + (shown ? 1 : -1), 0);
}

void MushRoomGodItemDataManager::showMushGodComb() {
    // Outside the lobby, or while a popup stands (one calling as it dies), the queue waits.
    if (data::StoreSlots::sceneType() != data::kSceneLobby || combPopupsShown > 0) return;
    if (holdCombShow) return;
    while (!combQueue.empty()) {
        // Copied before pop_front() destroys the entry. The entry leaves the queue before the
        // popup is posted, so a nested call made while posting cannot show it twice.
        const MushRoomGodItemData next = combQueue.front();
        combQueue.pop_front();
        if (realShowMushGodComb(next)) return;
        engine::log("MushRoomGodItemDataManager: the popup of component %d could not be made; dropped", next.uid);
    }
}

bool MushRoomGodItemDataManager::realShowMushGodComb(const MushRoomGodItemData& record) {
    return data::StoreNotices<data::MushCombNotice>::post(engine::doors::key(), {record});
}

bool MushRoomGodItemDataManager::openMushRoomCommonView(const std::string& guid) {
    pto::common::CGetMushroomGodInfo ask;
    ask.set_guid(guid);
    // The guid is remembered only after the request went out. Answers name no player and are
    // matched by order, so an entry without a request would shift every later match.
    if (data::LogicLink::send(ask)) {
        m_lookedAt.push_back(guid);
        // Looks the server never answered fall off the front.
        while (m_lookedAt.size() > kLooksKept) m_lookedAt.pop_front();
        return true;
    }
    engine::log("MushRoomGodItemDataManager: CGetMushroomGodInfo not sent");
    return false;
}

// Another player's mushroom god, kept as the last one looked at: the window that asked for it
// opens on it (its ask) and draws it from here.
void MushRoomGodItemDataManager::processSGetMushroomGodInfo(const pto::common::SGetMushroomGodInfo& m) {
    m_viewedGuid.clear();
    if (!m_lookedAt.empty()) {
        // Answers are paired with requests first in, first out: after looks at A and then B, the
        // first answer is taken as A's. With no look waiting the guid stays empty.
        m_viewedGuid = m_lookedAt.front();
        m_lookedAt.pop_front();
    }
    // Guid and data are both in place before the event and the answer go out, so a handler that
    // calls viewedMushroomGod() gets the new player.
    m_viewedGod = std::make_shared<const pto::common::SGetMushroomGodInfo>(m);
    // No slot (-1): a view up on that player draws it again before the asker opens its own.
    Int4Args args;
    args.value1 = -1;
    data::fireEvent(&LogicEventSystem::MushRoomGodSlotChange, args);
    data::fireAnswer(m);
}

// The raw pointer stays owned by the store and is good until the next answer or clear(); callers
// should not keep it.
const pto::common::SGetMushroomGodInfo* MushRoomGodItemDataManager::viewedMushroomGod(const std::string& guid) const {
    return m_viewedGod != nullptr && m_viewedGuid == guid ? m_viewedGod.get() : nullptr;
}

// ---------------------------------------------------------------- combination

MushRoomGodItemData MushRoomGodItemDataManager::getMushRoomGodNewMushRoomGodItem() const {
    std::vector<MushRoomGodItemData> placed;
    // The map walks positions in ascending order. That order matters, because for some effect
    // types the last component decides the first value.
    for (const auto& [position, uid] : slotUids) {
        auto it = items.find(uid);
        if (it != items.end()) placed.push_back(it->second);
    }
    return getMushRoomGodNewMushRoomGodItem(placed);
}

MushRoomGodItemData MushRoomGodItemDataManager::getMushRoomGodNewMushRoomGodItem(
    const std::vector<MushRoomGodItemData>& components) {
    MushRoomGodItemData out;
    // Keyed by effect type, not by skill id: different skills of one type become a single entry,
    // and the result comes out in ascending type.
    std::map<int32_t, MushRoomGodItemSkill> merged;
    int64_t score = 0;
    int64_t fight = 0;
    for (const MushRoomGodItemData& component : components) {
        for (const MushRoomGodItemSkill& skill : component.skills) {
            // The first skill of a type supplies the id, name, description and group; later ones
            // change nothing but its values.
            auto [it, fresh] = merged.try_emplace(skill.effectType, skill);
            if (fresh) continue;
            std::vector<int32_t>& values = it->second.values;
            // Values past the stored list have nowhere to go and are dropped.
            const size_t n = std::min(values.size(), skill.values.size());
            for (size_t i = 0; i < n; ++i) {
                // Type 3 with {10} and then {15} gives {25}. Type 15 with {3000, 500} and then
                // {5000, 200} gives {5000, 700}: the first value is replaced and the second is
                // summed.
                if (i == 0 && mushReplacesFirst(skill.effectType))
                    values[i] = skill.values[i];
                else
                    values[i] = mushSaturate(static_cast<int64_t>(values[i]) + skill.values[i]);
            }
        }
        score += component.score;
        fight += component.fightValue;
    }
    out.score = mushSaturate(score);
    out.fightValue = mushSaturate(fight);
    out.skills.reserve(merged.size());
    for (auto& [type, skill] : merged) out.skills.push_back(std::move(skill));
    return out;
}

// ---------------------------------------------------------------- automatic mix

bool MushRoomGodItemDataManager::getAutoMixData(std::vector<int>& pair) const {
    const int maxSkills = data::serverSettingNumber(kAutoMixSkillsSetting).value_or(kDefaultAutoMixSkills);
    // A missing setting compares unequal to 1, so the exclusion is off by default.
    const bool withoutGroupOne = data::serverSettingNumber(kAutoMixGroupSetting) == 1;
    // The free components of a position, in ascending uid (the order of `items`), their skill
    // ids side by side in one list.
    struct Candidate {
        int uid;
        // An offset and not a pointer, because `ids` may reallocate while later candidates are
        // added.
        size_t first;
        size_t count;
        // Ids sorted in place: `distinct` of them differ; `key` hashes them.
        size_t distinct;
        uint64_t key;
    };
    std::vector<Candidate> candidates;
    std::vector<int32_t> ids;
    // Points into `candidates`, so it is filled only once that list has stopped growing for the
    // position.
    std::vector<const Candidate*> same;
    for (int position = 0; position < kPositions; ++position) {
        pair.clear();
        candidates.clear();
        ids.clear();
        for (const auto& [uid, record] : items) {
            if (record.slot != position || record.inUse) continue;
            if (record.skills.size() > static_cast<size_t>(std::max(maxSkills, 0))) continue;
            if (withoutGroupOne && std::any_of(record.skills.begin(), record.skills.end(),
                                               [](const MushRoomGodItemSkill& s) { return s.group == 1; }))
                continue;
            Candidate c{uid, ids.size(), record.skills.size(), 0, 0};
            for (const MushRoomGodItemSkill& s : record.skills) ids.push_back(s.skillId);
            // Sorts just the ids this candidate appended. Equal sets then have the same sequence,
            // which the key and the element comparison both need.
            std::sort(ids.begin() + static_cast<std::ptrdiff_t>(c.first), ids.end());
            for (size_t i = c.first; i < ids.size(); ++i) {
                // Sorted neighbours reveal repeats: {4, 4, 9} counts 2 distinct ids out of 3.
                c.distinct += i == c.first || ids[i] != ids[i - 1];
                // Order-dependent hash over the sorted ids: {2, 7} gives 2 * 1000003 + 7 =
                // 2000013. Overflow wraps harmlessly in the unsigned type.
                c.key = c.key * 1000003u + static_cast<uint32_t>(ids[i]);
            }
            candidates.push_back(c);
        }
        if (candidates.size() < 2) continue;
        auto differs = [&ids](const Candidate* a, const Candidate* b) {
            const int32_t* ia = ids.data() + a->first;
            const int32_t* ib = ids.data() + b->first;
            // Two lists of as many different ids: more ids together exactly when the sets differ.
            if (a->count == b->count && a->distinct == a->count && b->distinct == b->count)
                return a->key != b->key || !std::equal(ia, ia + a->count, ib);
            // {5, 6} and {6, 7} make 3 ids against 2, so they differ. With repeats, {5, 5} against
            // another {5, 5} makes 1 against 2 and counts as different too.
            return distinctSkills(ia, a->count, ib, b->count) != std::max(a->count, b->count);
        };
        // Starts at 1, so components without skills are never paired, and a limit of 0 or less
        // finds nothing.
        for (int count = 1; count <= maxSkills; ++count) {
            pair.clear();
            same.clear();
            for (const Candidate& c : candidates)
                if (c.count == static_cast<size_t>(count)) same.push_back(&c);
            if (same.size() < 2) continue;
            const Candidate* first = same[0];
            const Candidate* second = same[1];
            bool found = false;
            // Without repeated ids in a component, "carries the same skills" is an equivalence:
            // when nothing differs from the first, nothing differs at all, and the first pair to
            // differ in the walk is the first with it.
            const bool setsOnly = std::all_of(same.begin(), same.end(), [](const Candidate* c) { return c->distinct == c->count; });
            // With repeated ids the comparison is no equivalence, so a match with the first
            // component says nothing about the others and every row has to be walked.
            const size_t rows = setsOnly ? 1 : same.size();
            for (size_t i = 0; i < rows && !found; ++i)
                for (size_t j = i + 1; j < same.size(); ++j)
                    if (differs(same[i], same[j])) {
                        first = same[i];
                        second = same[j];
                        found = true;
                        break;
                    }
            if (!found) {
                // All components of this count carry the same skills; the search goes on with the
                // next count.
                pair = {0, 0};
                continue;
            }
            pair = {first->uid, second->uid};
            return true;
        }
    }
    return false;
}
