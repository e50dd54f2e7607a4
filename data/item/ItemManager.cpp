/*
 * Holds the player's item counts as the server syncs them and turns each change into events. Every
 * entry of a sync goes through refreshItem, which updates m_items and the raw pointers in
 * m_consumeItems, and then through initBagItems, which keeps the seen list behind the new marks.
 * Gain notices and the back gift are stored first and posted afterwards, because their popups read
 * them from here. Message handlers run only once init has registered them; clear empties the
 * account's state but leaves them registered.
 */
#include "data/item/ItemManager.h"

#include <algorithm>
#include <climits>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "data/role/RoleClamp.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "room/room.pb.h"

using config::item::BaseItemConfig;
using zeph::xconf::TableConfigs;

namespace {

// Null for an id without a row; callers test for that before they read a field.
const BaseItemConfig* itemRow(int itemId) { return TableConfigs::get<BaseItemConfig>(itemId); }
// Bag type, item type and grade are slots 0, 1 and 4 of one array, so a row needs at least five
// entries for all three to be read.
int bagType(const BaseItemConfig& r) { return r.Classification[0]; }
int itemType(const BaseItemConfig& r) { return r.Classification[1]; }
int grade(const BaseItemConfig& r) { return r.Classification[4]; }
bool hasRedPoint(const BaseItemConfig& r) { return r.ShowInBag; }

void fireInt2(StoreEventSet LogicEventSystem::*set, int a, int b) {
    Int2Args args;
    args.value1 = a;
    args.value2 = b;
    data::fireEvent(set, args);
}

// All four fields go out as -1, so a listener learns that something changed but not which record.
void fireEnhanceInfoUpdate() {
    EnhanceInfoUpdateEventArgs args;
    args.configId = -1;
    args.value1 = -1;
    args.value2 = -1;
    args.value3 = -1;
    data::fireEvent(&LogicEventSystem::EnhanceInfoUpdate, args);
}

}  // namespace

ItemManager ItemManager::s_pItemManager;

ItemManager::~ItemManager() { unregisterHandlers(); }

// The list is emptied afterwards, so a second call, such as the destructor's after an explicit
// one, finds nothing left to remove.
void ItemManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

void ItemManager::init() {
    // Earlier registrations go first, so calling init again does not register each method twice.
    unregisterHandlers();
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ItemManager::processSSynItem));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ItemManager::processSCompseItemResult));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ItemManager::processSOptItemNotice));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ItemManager::processSBackGift));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &ItemManager::processSUseProtectStarCard));
    m_lotteryItemId = data::serverSettingInt(kLotterySetting);
    // This copy is what refreshItem compares ids with, so it must be set before the first sync;
    // refreshConsumeItems asks for the lottery id afresh instead.
    m_anniversaryItemId = data::serverSettingInt(kAnniversarySetting);
}

void ItemManager::setProtectStarCard(bool on) {
    if (m_protectStarCard == on) return;
    // Stored before the event, so a listener that reads the switch back gets the new value.
    m_protectStarCard = on;
    data::fireEvent(&LogicEventSystem::SaveStarCardSwitch);
}

void ItemManager::clear() {
    // These are raw pointers into m_items, so they go before the records they point at.
    m_consumeItems.clear();
    m_items.clear();
    m_seenItems.clear();
    // Built from the tables again at the next getItemJumpGroupConfig call.
    m_jumpGroups.clear();
    m_anniversaryItemOwned = false;
    // The next account starts without the last one's gift or star-card choice.
    m_backGiftPending = false;
    m_backGiftOfflineDays = 0;
    m_backGiftNotice.reset();
    m_shownBackGiftDays = 0;
    m_shownBackGift.reset();
    m_shownBackGiftSerial = 0;
    // Both serials return to 0 together. Were the handed one left at 3, the next account's first
    // gift, with serial 1, would be refused by handBackGiftOn.
    m_handedBackGiftSerial = 0;
    m_unshownGains.clear();
    // Set directly and not through setProtectStarCard, so a clear fires no SaveStarCardSwitch.
    m_protectStarCard = false;
    // No item (id 0) at count 0: an open bag reads its lists again, now empty.
    fireInt2(&LogicEventSystem::BagItemCountChange, 0, 0);
    data::fireEvent(&LogicEventSystem::ItemCountsChange);
}

// An entry held at zero and no entry at all both answer 0; code that must tell them apart looks
// into m_items itself.
int ItemManager::getItemNum(int itemId) const {
    auto it = m_items.find(itemId);
    return it != m_items.end() ? it->second->itemNum : 0;
}

config::shop::MoneyType ItemManager::getMoneyTypeById(int itemId) {
    switch (itemId) {
    case kBooty: return config::shop::MoneyType(1);
    case kCoin: return config::shop::MoneyType(2);
    case kDragonCoin: return config::shop::MoneyType(3);
    case kChickenCoin: return config::shop::MoneyType(4);
    case kSkillPoint: return config::shop::MoneyType(5);
    default: return config::shop::MoneyType(0);
    }
}

int ItemManager::getItemIdForMoneyType(config::shop::MoneyType type) {
    switch (static_cast<int>(type)) {
    case 1: return kBooty;
    case 2: return kCoin;
    case 3: return kDragonCoin;
    case 4: return kChickenCoin;
    case 5: return kSkillPoint;
    // This pair goes one way only: getMoneyTypeById has no case for the item and answers 0 for it.
    case 6: return kMoneyType6Item;
    default: return -1;
    }
}

std::string ItemManager::getItemName(int itemId) {
    // The last four digits of the id choose the table: 20110 % 10000 is 110, so the coin-like item
    // 20110 is read from the item table, while an id ending in 0111 is read from the head icons.
    // An id with another ending gets an empty name without a lookup.
    const int suffix = itemId % 10000;
    if (suffix == 111) {
        const auto* r = TableConfigs::get<config::item::HeadIconConfig>(itemId);
        return r != nullptr ? r->Name : std::string();
    }
    if (suffix == 110) {
        const auto* r = itemRow(itemId);
        return r != nullptr ? r->Name : std::string();
    }
    return {};
}

bool ItemManager::checkItemIn(int itemId) const {
    return std::find(m_seenItems.begin(), m_seenItems.end(), itemId) != m_seenItems.end();
}

// A bag of -1 counts over all bags. An item counts when its row shows a red point and its id is
// not in the seen list.
int ItemManager::getNewItemCount(int bag) const {
    int count = 0;
    for (const auto& [id, item] : m_items) {
        const BaseItemConfig* r = itemRow(id);
        if (r == nullptr || !hasRedPoint(*r)) continue;
        if (bag != -1 && bagType(*r) != bag) continue;
        if (!checkItemIn(id)) ++count;
    }
    // The server always syncs the dragon coin; its zero entry is no new item.
    if (getItemNum(kDragonCoin) == 0 && (bag == -1 || bag == 1)) --count;
    // The dragon coin also reads 0 when it has no entry: with m_items empty, as after clear, the
    // count falls to -1 and is lifted back to 0 here.
    return std::max(count, 0);
}

// When a has a recipe, only that recipe is read; b's recipe matters only when a has none. Just the
// first cell counts as the fragment, and an id without a row matches nothing.
bool ItemManager::isSameItemOrFragment(int a, int b) {
    const BaseItemConfig* ra = itemRow(a);
    const BaseItemConfig* rb = itemRow(b);
    if (ra == nullptr || rb == nullptr) return false;
    // Calls front(), so the caller must first make sure that Cells is not empty, as both uses
    // below do. A cell without an item gives 0.
    auto firstCellItem = [](const BaseItemConfig& r) -> int {
        const auto& cell = r.Compose->Cells.front();
        return cell != nullptr && cell->Item != nullptr ? cell->Item->Id : 0;
    };
    if (ra->Compose != nullptr) {
        if (ra->Compose->Cells.empty()) return false;
        return a == b || firstCellItem(*ra) == b;
    }
    if (a == b) return true;
    return rb->Compose != nullptr && !rb->Compose->Cells.empty() && firstCellItem(*rb) == a;
}

int ItemManager::getItemJumpGroupConfig(config::item::ItemJumpType type) {
    if (m_jumpGroups.empty()) {
        using config::item::ItemJumpGroupConfig;
        for (const auto& [id, rec] : TableConfigs::getTableConf_internal(ItemJumpGroupConfig::runtime_typeid())) {
            const auto* g = static_cast<const ItemJumpGroupConfig*>(rec);
            // emplace keeps the first record met for a jump type; later records of the same type
            // are ignored.
            m_jumpGroups.emplace(config::item::ItemJumpType(g->JumpType), id);
        }
    }
    auto it = m_jumpGroups.find(type);
    return it != m_jumpGroups.end() ? it->second : 0;
}

// The pointers still belong to m_items. They hold while counts change, but end when a sync brings
// the item to zero or clear runs, so a caller should not keep them.
std::map<int, Item*> ItemManager::getEquipRefineItems() const {
    std::map<int, Item*> out;
    for (const auto& [id, item] : m_items) {
        const BaseItemConfig* r = itemRow(id);
        if (r != nullptr && itemType(*r) == 42) out.emplace(id, item.get());
    }
    return out;
}

// Adding means marking as seen, which takes the new mark away; removing brings it back. An id
// stands in the list at most once, and a call that alters nothing fires no event.
void ItemManager::changeBagItem(bool add, int itemId) {
    auto it = std::find(m_seenItems.begin(), m_seenItems.end(), itemId);
    if (add) {
        if (it != m_seenItems.end()) return;
        m_seenItems.push_back(itemId);
    } else {
        if (it == m_seenItems.end()) return;
        m_seenItems.erase(it);
    }
    data::fireEvent(&LogicEventSystem::BagRedPointUpdate);
}

// Only sends the request: the held count stays as it is until a sync brings the new one. The count
// must not be negative, since the cast would turn -1 into 4294967295.
void ItemManager::useItem(int itemId, int count) {
    pto::backpack::CUseItem m;
    m.mutable_info()->set_itemid(static_cast<uint32_t>(itemId));
    m.mutable_info()->set_itemnum(static_cast<uint32_t>(count));
    data::LogicLink::send(m);
}

void ItemManager::useAllExpItem() {
    const int n = getItemNum(kExpItem);
    if (n >= 1) useItem(kExpItem, n);
}

bool ItemManager::ComposeItem(int targetItemId, int count, int sourceItemId, int buyFragmentCount) {
    pto::backpack::CComposeItem m;
    m.set_composeitemid(static_cast<uint32_t>(targetItemId));
    m.set_composeitemnum(count);
    // A source of 0 and a fragment count below 1 mean "none", and the field is then left unset
    // instead of being sent as 0.
    if (sourceItemId != 0) m.set_composesrcitemid(sourceItemId);
    if (buyFragmentCount >= 1) m.set_buyfragmentnums(buyFragmentCount);
    const bool sent = data::LogicLink::send(m);
    const BaseItemConfig* r = itemRow(targetItemId);
    if (r != nullptr && itemType(*r) == 16) {
        if (grade(*r) == 6) data::StoreSlots::sceneManager().trackEvent("S-pet_1", "");
        if (grade(*r) == 5) data::StoreSlots::sceneManager().trackEvent("A-pet_1", "");
    }
    return sent;
}

void ItemManager::processingOptItemNotice(const pto::backpack::SOptItemNotice& notice) {
    for (const auto& conv : notice.convitemlist()) {
        if (!conv.has_srcitem()) continue;
        const BaseItemConfig* r = itemRow(static_cast<int>(conv.srcitem().itemid()));
        // Only converted items of grade 6 with an Enhance record are announced; the others are
        // passed over.
        if (r == nullptr || r->Enhance == nullptr || grade(*r) != 6) continue;
        uint32_t units = conv.srcitem().itemnums();
        // The loop below makes one call per unit and the count is an unsigned number from the
        // server, so it is capped: 1500 units give 1000 calls and a log line. The cap holds for
        // each converted entry, not for the notice as a whole.
        if (units > kMaxShownCardGains) {
            engine::log("ItemManager: %u new cards of item %u in one notice; %u shown", units, conv.srcitem().itemid(),
                        kMaxShownCardGains);
            units = kMaxShownCardGains;
        }
        for (uint32_t i = 0; i < units; ++i)
            data::Neighbour<data::EnhanceNeighbour>::get().convItemShowEnhanceGet(r->Enhance->Id, true);
    }
}

void ItemManager::gainsShown() { m_unshownGains.clear(); }

void ItemManager::clientShowItem(const pto::backpack::SOptItemNotice& notice) { showItemNotice(notice); }

void ItemManager::showItemNotice(const pto::backpack::SOptItemNotice& notice) {
    // Left before anything is held, so a notice of this type reaches neither the popup nor the
    // event below.
    if (notice.opttype() == 15) return;
    // The lobby, or a battle scene showing its result, shows the popup: the gain is held until
    // the player has seen it through, so a popup opened again shows it too.
    m_unshownGains.push_back(std::make_unique<pto::backpack::SOptItemNotice>(notice));
    if (data::StoreNotices<data::ItemsGainedNotice>::post(engine::doors::key(), {notice})) {
        // Shown: its new cards are told once, here, however often a popup draws the gain.
        processingOptItemNotice(notice);
        return;
    }
    // Nobody took the notice, so the copy pushed above comes off again. The test is needed because
    // pop_back on an empty vector is undefined, and a listener may have emptied the list during
    // the post.
    if (!m_unshownGains.empty()) m_unshownGains.pop_back();
    if (notice.itemlist_size() == 1 && notice.itemlist(0).itemid() == static_cast<uint32_t>(kNoticeItem)) {
        Int2Args args;
        args.value1 = kNoticeItem;
        // The count is limited before the cast, so 3000000000 arrives as 2147483647 and not as a
        // negative number.
        args.value2 = static_cast<int32_t>(std::min<uint32_t>(notice.itemlist(0).itemnums(), INT_MAX));
        data::fireEvent(&LogicEventSystem::ProtectStarCardGain, args);
    }
}

// Needs a pending notice, which both callers test for. It copies instead of moving because
// showBackGiftLayer may have to keep the pending gift for another try; each try gives the shown
// gift a new serial.
void ItemManager::markBackGiftShown() {
    m_shownBackGift = std::make_unique<pto::backpack::SOptItemNotice>(*m_backGiftNotice);
    m_shownBackGiftDays = m_backGiftOfflineDays;
    ++m_shownBackGiftSerial;
}

bool ItemManager::handBackGiftOn(int serial) {
    // Compares with the highest serial handed on so far: once 2 has gone through, a late call with
    // 1 is refused as well as a second call with 2.
    if (serial <= m_handedBackGiftSerial) return false;
    m_handedBackGiftSerial = serial;
    return true;
}

bool ItemManager::takeBackGift() {
    if (m_backGiftNotice == nullptr) return false;
    // Must come before the reset, which frees the notice being copied.
    markBackGiftShown();
    m_backGiftNotice.reset();
    m_backGiftPending = false;
    return true;
}

void ItemManager::showBackGiftLayer() {
    // The popup draws the shown gift, so it is marked before the post; a gift no lobby on the
    // screen showed stays pending for the next call.
    if (m_backGiftNotice != nullptr) {
        markBackGiftShown();
        if (!data::StoreNotices<data::BackGiftNotice>::post(engine::doors::key(), {m_backGiftOfflineDays})) return;
    }
    m_backGiftNotice.reset();
    m_backGiftPending = false;
}

void ItemManager::processSSynItem(const pto::backpack::SSynItem& message) {
    // A message without the flag counts as showing new marks.
    const bool showNew = message.has_shownewitem() ? message.shownewitem() : true;
    bool anyChanged = false;
    for (const auto& info : message.info()) {
        // Such an id would not fit the int key. Only this entry is skipped; the rest of the
        // message is still applied.
        if (info.itemid() > static_cast<uint32_t>(INT_MAX)) {
            engine::log("ItemManager: item %u with count %u is out of range; ignored", info.itemid(), info.itemnum());
            continue;
        }
        const int id = static_cast<int>(info.itemid());
        // A count past an int holds at its top: the player owns at least that many, and every
        // "enough?" check must still say so.
        const int count = data::toInt32(info.itemnum());
        if (info.itemnum() > static_cast<uint32_t>(INT_MAX))
            engine::log("ItemManager: item %d count %u held at %d", id, info.itemnum(), count);
        // Read before refreshItem, which may add the entry.
        const bool held = m_items.count(id) != 0;
        // Kept in its own variable on purpose: written as anyChanged || refreshItem(...), the call
        // would be skipped for every item after the first changed one.
        const bool changed = refreshItem(id, count);
        anyChanged = anyChanged || changed;
        // A zero-count entry made for an item never held counts among the new marks too, though
        // no count changed.
        const bool entered = !held && m_items.count(id) != 0;
        initBagItems(showNew, id, count, changed || entered);
    }
    // Once for the whole message, so a window that draws counts of any item reads them all applied.
    if (anyChanged) data::fireEvent(&LogicEventSystem::ItemCountsChange);
    if (message.has_isrefreshenhance() && message.isrefreshenhance()) fireEnhanceInfoUpdate();
}

void ItemManager::processSCompseItemResult(const pto::backpack::SCompseItemResult&) {}

void ItemManager::processSOptItemNotice(const pto::backpack::SOptItemNotice& message) { showItemNotice(message); }

void ItemManager::processSBackGift(const pto::logic::SBackGift& message) {
    // A gift that arrives while another is pending replaces it. Nothing is shown from here; that
    // waits for showBackGiftLayer or takeBackGift.
    m_backGiftNotice = std::make_unique<pto::backpack::SOptItemNotice>(message.notice());
    m_backGiftOfflineDays = message.offlinedays();
    m_backGiftPending = true;
}

void ItemManager::processSUseProtectStarCard(const pto::room::SUseProtectStarCard& message) {
    Int6Args args;
    args.value1 = message.oldfightlvl();
    args.value2 = message.oldfightstar();
    args.value3 = message.newfightlvl();
    args.value4 = message.newfightstar();
    args.value5 = message.oldpropoint();
    args.value6 = message.newpropoint();
    data::fireEvent(&LogicEventSystem::ProtectStarCardUsed, args);
}

bool ItemManager::refreshItem(int itemId, int count) {
    const BaseItemConfig* r = itemRow(itemId);
    // An item without a row is not stored at all, so getItemNum keeps answering 0 for it.
    if (r == nullptr) return false;
    // A sync also lists items whose count stayed (a reconnect lists them all); the count events
    // say that a count changed, so they come only for one that did.
    const bool changed = getItemNum(itemId) != count;
    if (bagType(*r) == 3) {
        // The enhance store gets the new piece count before the events further down, so listeners
        // find both stores in step.
        auto& enhance = data::Neighbour<data::EnhanceNeighbour>::get();
        enhance.updateEnhancePieces(itemId, count);
        enhance.updateEnhanceInfoArray();
    }
    auto it = m_items.find(itemId);
    if (it != m_items.end()) {
        // Changed in place, so pointers to the record in m_consumeItems stay valid.
        it->second->itemNum = count;
        if (count <= 0) {
            // The consume entry goes with its record, before anything can read it.
            m_consumeItems.erase(itemId);
            m_items.erase(it);
        }
    } else {
        // A first sync at zero still makes an entry, whereas a held item that drops to zero loses
        // its entry above.
        m_items.emplace(itemId, std::make_unique<Item>(itemId, count));
    }
    // After the count is held: the piece windows read it from here too.
    if (changed && bagType(*r) == 3) {
        fireEnhanceInfoUpdate();
        fireInt2(&LogicEventSystem::PiecesInfoUpdate, itemId, count);
    }
    if (changed && hasRedPoint(*r)) {
        fireInt2(&LogicEventSystem::BagItemCountChange, itemId, count);
        if (itemId == 900010110) data::fireEvent(&LogicEventSystem::ChickenKeyCount);
    }
    if (bagType(*r) == 1) {
        // Called for an unchanged count too: a new entry at zero still needs its pointer in
        // m_consumeItems. The flag only holds back the events.
        refreshConsumeItems(itemId, changed);
        if (changed && itemType(*r) == 37) data::fireEvent(&LogicEventSystem::RenameCardCountChange);
        if (changed && itemType(*r) == 24) data::fireEvent(&LogicEventSystem::SaveStarCardCountChange);
    }
    if (itemId == m_anniversaryItemId) {
        // Looked up again because the iterator above may have been erased. An entry at zero does
        // not count as owned.
        auto owned = m_items.find(itemId);
        m_anniversaryItemOwned = owned != m_items.end() && owned->second->itemNum > 0;
    }
    // The lobby's points and the anniversary hub's tabs draw the counts on ItemCountsChange.
    return changed;
}

void ItemManager::refreshConsumeItems(int itemId, bool changed) {
    int count = 0;
    auto it = m_items.find(itemId);
    if (it == m_items.end()) {
        m_consumeItems.erase(itemId);
    } else {
        m_consumeItems[itemId] = it->second.get();
        count = it->second->itemNum;
    }
    // The pointer is up to date by now; an unchanged count ends here without events.
    if (!changed) return;
    auto countArgs = [count]() {
        IntArgs a;
        a.value = count;
        return a;
    };
    // The first value is the money type as getMoneyTypeById numbers it: 1 booty, 2 coin, 3 dragon
    // coin, 4 chicken coin. Skill points, type 5, have an event of their own.
    if (itemId == kCoin) fireInt2(&LogicEventSystem::CurrencyUpdate, 2, count);
    if (itemId == kBooty) fireInt2(&LogicEventSystem::CurrencyUpdate, 1, count);
    if (itemId == 600720110) data::fireEvent(&LogicEventSystem::SlotRewardCount);
    if (itemId == 910440110) data::fireEvent(&LogicEventSystem::ExpMushCount, countArgs());
    if (itemId == 910560110) data::fireEvent(&LogicEventSystem::SweepCountChange);
    if (itemId == data::serverSettingInt(kLotterySetting)) {
        UpdateMushroomEventArgs a;
        a.count = count;
        data::fireEvent(&LogicEventSystem::MushroomCountUpdate, a);
    }
    if (itemId == kSkillPoint) {
        UpdateSkillPointEventArgs a;
        a.count = count;
        data::fireEvent(&LogicEventSystem::SkillPointUpdate, a);
    }
    if (itemId == kDragonCoin) fireInt2(&LogicEventSystem::CurrencyUpdate, 3, count);
    if (itemId == kChickenCoin) fireInt2(&LogicEventSystem::CurrencyUpdate, 4, count);
    if (itemId == 330110) data::fireEvent(&LogicEventSystem::CubeCountChange);
    if (itemId == kGem) data::fireEvent(&LogicEventSystem::BekonGemCount);
    if (itemId == kJade) data::fireEvent(&LogicEventSystem::BekonJadeCount);
    // Not tied to one id: it fires for every changed item that gets this far.
    data::fireEvent(&LogicEventSystem::EquipMaterialChange);
}

void ItemManager::initBagItems(bool showNew, int itemId, int count, bool changed) {
    // The new marks follow the counts and the seen list: with neither changed they stay as drawn.
    if (showNew) {
        if (changed && !checkItemIn(itemId)) data::fireEvent(&LogicEventSystem::BagRedPointUpdate);
    } else {
        const BaseItemConfig* r = itemRow(itemId);
        if (r == nullptr) return;
        if (hasRedPoint(*r)) {
            const bool seenNow = !checkItemIn(itemId);
            // With showNew off the item joins the seen list at once, so it arrives without a new
            // mark.
            if (seenNow) m_seenItems.push_back(itemId);
            if (seenNow || changed) data::fireEvent(&LogicEventSystem::BagRedPointUpdate);
        }
    }
    // An item that ran out leaves the seen list, so it can be marked new when the player gets it
    // again.
    if (count == 0) {
        auto it = std::find(m_seenItems.begin(), m_seenItems.end(), itemId);
        if (it != m_seenItems.end()) {
            m_seenItems.erase(it);
            data::fireEvent(&LogicEventSystem::BagRedPointUpdate);
        }
    }
}
