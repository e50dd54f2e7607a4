#pragma once

// The player's bag: every owned item and currency with its count, fed by the logic server.
// Screens ask it how many of an item the player owns and hear of changes through events.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/item/ItemRecords.h"
#include "config/shop/ShopRecords.h"
#include "data/LogicLink.h"
#include "data/item/Item.h"
#include "events/LogicEventSet.h"

namespace pto::backpack {
class SSynItem;
class SCompseItemResult;
class SOptItemNotice;
}  // namespace pto::backpack
namespace pto::logic {
class SBackGift;
}
namespace pto::room {
class SUseProtectStarCard;
}

class ItemManager : public ILogicEventHandler {
public:
    static constexpr int kBooty = 20110;
    static constexpr int kCoin = 10110;
    static constexpr int kDragonCoin = 40110;
    static constexpr int kChickenCoin = 50110;
    static constexpr int kSkillPoint = 30110;
    static constexpr int kMoneyType6Item = 100990110;
    static constexpr int kGem = 1910110;
    static constexpr int kJade = 1920110;
    static constexpr int kExpItem = 1110110;
    static constexpr int kNoticeItem = 600010110;
    static constexpr int kLotterySetting = 3550240;
    static constexpr int kAnniversarySetting = 6820240;
    // A gain notice shows at most this many new cards of one converted item.
    static constexpr uint32_t kMaxShownCardGains = 1000;

    static ItemManager s_pItemManager;

    ItemManager() = default;
    ~ItemManager() override;

    void init();
    void clear();
    // Removes the handlers init registered (the destructor does too).
    void unregisterHandlers();

    int getItemNum(int itemId) const;
    int getCoinNum() const { return getItemNum(kCoin); }
    int getBootyNum() const { return getItemNum(kBooty); }
    int getSkillPointNum() const { return getItemNum(kSkillPoint); }
    int getDragonNum() const { return getItemNum(kDragonCoin); }
    int getChickenNum() const { return getItemNum(kChickenCoin); }
    int getBekonGemNum() const { return getItemNum(kGem); }
    int getBekonJadeNum() const { return getItemNum(kJade); }
    static config::shop::MoneyType getMoneyTypeById(int itemId);
    static config::shop::MoneyType getCurrencyType(int itemId) { return getMoneyTypeById(itemId); }
    static int getItemIdForMoneyType(config::shop::MoneyType type);
    static std::string getItemName(int itemId);
    bool checkItemIn(int itemId) const;
    int getNewItemCount(int bagType) const;
    static bool isSameItemOrFragment(int a, int b);
    int getItemJumpGroupConfig(config::item::ItemJumpType type);
    std::map<int, Item*> getEquipRefineItems() const;

    void changeBagItem(bool add, int itemId);
    void useItem(int itemId, int count);
    void useAllExpItem();
    // False when the request was not sent.
    bool ComposeItem(int targetItemId, int count, int sourceItemId, int buyFragmentCount);
    void clientShowItem(const pto::backpack::SOptItemNotice& notice);
    void processingOptItemNotice(const pto::backpack::SOptItemNotice& notice);
    // The gain notices a scene took to show and the player has not yet seen through, in their
    // order: the items-gained popup draws them all, whenever it is opened.
    const std::vector<std::unique_ptr<pto::backpack::SOptItemNotice>>& unshownGains() const { return m_unshownGains; }
    void gainsShown();
    // Posts the pending gift for a lobby to show; one no lobby showed waits for the next call.
    void showBackGiftLayer();
    // The gift last taken to be shown (its popup draws it while up), and its days away; null
    // and 0 when none, as after a logout.
    const pto::backpack::SOptItemNotice* shownBackGift() const { return m_shownBackGift.get(); }
    int shownBackGiftDays() const { return m_shownBackGiftDays; }
    // Which shown gift it is: a new one counts up from 1; 0 when none is shown.
    int shownBackGiftSerial() const { return m_shownBackGift != nullptr ? m_shownBackGiftSerial : 0; }
    // True once for each shown gift's serial: its gains are handed on by the first popup of it
    // to leave (a copy of the popup, or a second one, hands on nothing more); false for 0.
    bool handBackGiftOn(int serial);
    // The pending gift becomes the shown one, with no popup asked for; false when none was
    // pending.
    bool takeBackGift();

    // The event ticket, a price item with its own coin picture (ui/store/ItemCells.h).
    static constexpr int kEventTicketItem = 910440110;

    void processSSynItem(const pto::backpack::SSynItem& message);
    void processSCompseItemResult(const pto::backpack::SCompseItemResult& message);
    void processSOptItemNotice(const pto::backpack::SOptItemNotice& message);
    void processSBackGift(const pto::logic::SBackGift& message);
    void processSUseProtectStarCard(const pto::room::SUseProtectStarCard& message);

    bool m_anniversaryItemOwned = false;
    // Every owned item by id; the records belong to the store.
    std::map<int, std::unique_ptr<Item>> m_items;
    // The items of bag type 1, pointing at their records in m_items (erased with them).
    std::map<int, Item*> m_consumeItems;
    // Items whose new mark the player dismissed, in the order they were seen.
    std::vector<int> m_seenItems;
    // The save-star-card switch of the team and result screens.
    bool m_protectStarCard = false;
    // The switch as a sent choice sets it ahead of the server's copy; the screens drawing it
    // hear a change.
    void setProtectStarCard(bool on);
    int m_lotteryItemId = 0;
    int m_anniversaryItemId = 0;
    bool m_backGiftPending = false;
    int32_t m_backGiftOfflineDays = 0;
    std::unique_ptr<pto::backpack::SOptItemNotice> m_backGiftNotice;
    int32_t m_shownBackGiftDays = 0;
    int m_shownBackGiftSerial = 0;
    int m_handedBackGiftSerial = 0;
    std::unique_ptr<pto::backpack::SOptItemNotice> m_shownBackGift;
    std::vector<std::unique_ptr<pto::backpack::SOptItemNotice>> m_unshownGains;
    std::map<config::item::ItemJumpType, int> m_jumpGroups;

private:
    // True when the count changed.
    bool refreshItem(int itemId, int count);
    void refreshConsumeItems(int itemId, bool changed);
    void initBagItems(bool showNew, int itemId, int count, bool changed);
    void showItemNotice(const pto::backpack::SOptItemNotice& notice);
    void markBackGiftShown();

    std::vector<data::LogicLink::Registration> m_handlers;
};
