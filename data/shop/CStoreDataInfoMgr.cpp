/*
 * Holds the shop's goods, discounts, notices and exchange shop as the server last sent them, and
 * answers lookups, price questions and ownership checks from them. Handlers registered in the
 * constructor write the state first and then fire an event, so pages that redraw on it read the
 * new data. A full shop message rebuilds the goods, and its suggest, discount and overflow entries
 * are joined to them by id. Gift notices are only stored on arrival and are announced later by
 * checkAllRechargeGiftPackage.
 */
#include "data/shop/CStoreDataInfoMgr.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "activity/activity.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/role/RoleClamp.h"
#include "data/WindowNotices.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "shop/shop.pb.h"
#include "util/HelpFuncText.h"
#include "util/KorvoSort.h"
#include "util/TextNumber.h"

using zeph::xconf::TableConfigs;

namespace {

// The answer for an unknown id: callers get a copy with default fields, not a null, and have to
// tell it by its contents.
const Commodity kNone;

int64_t now() { return CTimeMgr::Instance()->GetCurTime(); }

void fireInt2(StoreEventSet* LogicEventSystem::*set, int a, int b) {
    Int2Args args;
    args.value1 = a;
    args.value2 = b;
    data::fireEvent(set, args);
}

// The exchange shop replaced or dropped as a whole: each tab an open page may show is rebuilt
// (no goods index, -1, names no single goods).
void fireExchangeRebuilt(const pto::shop::SExchangeShopInfo* before, const pto::shop::SExchangeShopInfo* after) {
    // The larger count, so that tabs that vanished are told as well as new ones: 5 tabs before and
    // 3 after fire for 0 to 4. Null counts as no tabs.
    const int tabs = std::max(before != nullptr ? before->tabinfos_size() : 0, after != nullptr ? after->tabinfos_size() : 0);
    for (int tab = 0; tab < tabs; ++tab) fireInt2(&LogicEventSystem::ExchangeShopUpdate, tab, -1);
}

// A template because suggest and overflow entries are different message types with the same field
// names. The sort id and both times are overwritten on each call, with 0 for a missing time, while
// the other fields keep their earlier value when the message lacks them.
template <class Info>
void takeDisplayFields(Commodity& c, const Info& info) {
    c.suggestSortId = static_cast<int32_t>(info.sortid());
    c.showStart = info.has_startstamp() ? info.startstamp() : 0;
    c.showEnd = info.has_endstamp() ? info.endstamp() : 0;
    if (info.has_suggestlabel()) c.suggestLabel = info.suggestlabel();
    if (info.has_labelvar()) c.labelVar = static_cast<int32_t>(info.labelvar());
    if (info.has_bgpic()) c.bgPic = info.bgpic();
    if (info.has_effect()) c.effect = info.effect();
    if (info.has_showvalidtime()) c.showValidTime = info.showvalidtime();
}

std::vector<Price> pricesOf(const google::protobuf::RepeatedPtrField<pto::shop::SShopInfo_GoodsPrize>& list) {
    std::vector<Price> out;
    for (const auto& p : list) out.push_back({p.moneytype(), p.moneynums()});
    return out;
}

// The server's "no number" (-1 on the wire) apart: the count or fallback, and any other count
// past an int held at its top, so a huge limit is not read as met nor a huge bought count as room
// to buy.
constexpr uint32_t kNoNumber = 0xFFFFFFFFu;
int32_t countOr(uint32_t v, int32_t fallback) { return v == kNoNumber ? fallback : data::toInt32(v); }

// Passing true leaves out the attachment level check, so for sorting such items do not count as
// owned.
bool firstItemOwned(const Commodity& c) { return CStoreDataInfoMgr::isOwnedOrEnough(c, true); }

// Available goods come first, then the higher sort id: an available 5 stands before an unavailable
// 90, and of two available ones 90 stands before 5. Equal pairs give false both ways, as a sort's
// comparison must.
bool orderBySortId(bool aAvailable, bool bAvailable, int32_t a, int32_t b) {
    if (aAvailable && !bAvailable) return true;
    if (!aAvailable && bAvailable) return false;
    return a > b;
}

}  // namespace

// Keeps empty pieces: "a;b" gives two, "a;" gives "a" and an empty one, and an empty text gives
// one empty piece.
std::vector<std::string> _split(std::string text, const std::string& separator) {
    std::vector<std::string> out;
    // An empty separator is found at every position without moving on, so the loop below would not
    // end.
    if (separator.empty()) {
        out.push_back(text);
        return out;
    }
    // The added separator closes the last piece, so the loop needs no extra step for the rest of
    // the text.
    text += separator;
    size_t pos = 0;
    for (size_t at = text.find(separator, pos); at != std::string::npos; at = text.find(separator, pos)) {
        out.push_back(text.substr(pos, at - pos));
        pos = at + separator.size();
    }
    return out;
}

// The higher sort id comes first. The lower id settles a tie, so goods with different ids have one
// fixed order whatever the sort does with equals.
bool sort_buy_rule(const Commodity& a, const Commodity& b) {
    if (a.sortId != b.sortId) return a.sortId > b.sortId;
    return a.id < b.id;
}

// The higher priority comes first, and among equals the picture that begins later.
bool less_len(const ActivityBulletinPicture& a, const ActivityBulletinPicture& b) {
    if (a.showPriority != b.showPriority) return a.showPriority > b.showPriority;
    return a.showBegin > b.showBegin;
}

CStoreDataInfoMgr* CStoreDataInfoMgr::s_pInstance = nullptr;

// Created on first use. After destroyInstance the next call builds an empty store with its
// handlers registered anew, so a pointer kept from before must not be used.
CStoreDataInfoMgr* CStoreDataInfoMgr::Instance() {
    if (s_pInstance == nullptr) s_pInstance = new CStoreDataInfoMgr();
    return s_pInstance;
}

void CStoreDataInfoMgr::destroyInstance() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

// Each registration is kept for the destructor to take off. A new message handler has to be added
// here, or its message does not reach the store.
CStoreDataInfoMgr::CStoreDataInfoMgr() {
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSShopInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSBuyShop));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processShopInfoTimeout));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSActivityBulletinPictureNotice));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSShopMainDailyBuy));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSOverflowInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSTomorrowGiftInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSExchangeShopInfo));
    m_handlers.push_back(data::LogicLink::on(engine::doors::key(), this, &CStoreDataInfoMgr::processSExchangeShopChange));
}

// Without this the connection would hold handlers bound to a deleted object.
CStoreDataInfoMgr::~CStoreDataInfoMgr() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
}

void CStoreDataInfoMgr::Clear() {
    m_commodities.clear();
    m_suggestIds.clear();
    m_discountIds.clear();
    m_giftIds.clear();
    m_itemToCommodity.clear();
    m_commodityById.clear();
    m_shopTypes.clear();
    m_activityPics.clear();
    m_bulletinPictures.clear();
    m_adPictureShown = false;
    m_adPictureIndex = 0;
    m_adPictureJoined = false;
    m_privateStoreRedPoint = false;
    m_tomorrowEndTime = 0;
    // -1 is none of the statuses 2 to 5 that checkAllRechargeGiftPackage tests, so no gift is due
    // until the server sends one.
    m_tomorrowStatus = -1;
    m_tomorrowRewards.clear();
    m_tomorrowNextRewards.clear();
    m_tomorrowShown = false;
    // Moved out rather than reset: the member is already null when listeners are told, while the
    // old tab count is still at hand for the events.
    std::unique_ptr<pto::shop::SExchangeShopInfo> exchangeBefore = std::move(m_exchangeShopInfo);
    // The next account must not be offered this one's restricted page or gift notices.
    m_overflowIds.clear();
    m_giftNotices.fill(GiftNotice());
    m_overflowDailyRefreshTime = 0;
    m_overflowWeeklyRefreshTime = 0;
    m_overflowMonthlyRefreshTime = 0;
    // An open shop page redraws without the commodities it may still name.
    data::fireEvent(&LogicEventSystem::StoreDataChange);
    fireExchangeRebuilt(exchangeBefore.get(), nullptr);
}

// Finds the first entry when an id occurs twice. The pointer leads into m_commodities and dies
// when that list is cleared or rebuilt.
const Commodity* CStoreDataInfoMgr::firstCommodity(int id) const {
    for (const auto& c : m_commodities)
        if (c.id == id) return &c;
    return nullptr;
}

Commodity* CStoreDataInfoMgr::firstCommodity(int id) {
    for (auto& c : m_commodities)
        if (c.id == id) return &c;
    return nullptr;
}

Commodity CStoreDataInfoMgr::getCommodityForID(int id) const {
    const Commodity* c = firstCommodity(id);
    return c != nullptr ? *c : kNone;
}

// Looks in the map that processSShopInfo fills at its end instead of scanning the list.
Commodity CStoreDataInfoMgr::getCommodityForShopID(int id) const {
    auto it = m_commodityById.find(id);
    return it != m_commodityById.end() ? it->second : kNone;
}

// Only the first item of each commodity is indexed, so an item further back in a bundle is not
// found. The slower scan for a matching item or fragment runs only when the exact lookup fails and
// the caller allows it; -1 means no commodity sells the item.
int CStoreDataInfoMgr::findShopIDByItemID(int itemId, bool withFragments) const {
    auto it = m_itemToCommodity.find(itemId);
    if (it != m_itemToCommodity.end()) return it->second;
    if (withFragments) {
        for (const auto& [key, id] : m_itemToCommodity)
            if (ItemManager::isSameItemOrFragment(key, itemId)) return id;
    }
    return -1;
}

int CStoreDataInfoMgr::getShopTypeByID(int id) const {
    auto it = m_shopTypes.find(id);
    return it != m_shopTypes.end() ? it->second : 0;
}

// Tells through kind where the price comes from: 1 for the shop's regular price, 2 for a discount
// in force, 3 for the item table, and 0 with an empty list when there is none. The table is asked
// only for items the shop does not index.
std::vector<Price> CStoreDataInfoMgr::getItemPrice(int itemId, int& kind) const {
    auto it = m_itemToCommodity.find(itemId);
    if (it != m_itemToCommodity.end()) {
        const Commodity* c = firstCommodity(it->second);
        if (c == nullptr) {
            kind = 0;
            return {};
        }
        const int64_t t = now();
        if (isDiscountInForce(*c, t)) {
            kind = 2;
            return c->discountPrices;
        }
        kind = 1;
        return c->prices;
    }
    if (const auto* row = TableConfigs::get<config::item::BaseItemConfig>(itemId)) {
        kind = 3;
        // Price takes the money type first and the amount second, so slot 2 is read as the type
        // and slot 3 as the amount.
        return {Price{row->Prices[2], row->Prices[3]}};
    }
    kind = 0;
    return {};
}

// Judges by the player's card for the item's Enhance record. An item without a row, a record or a
// card is not owned. Some classes count as owned once enough pieces are there, another by its
// attachment levels, and the rest give false.
bool CStoreDataInfoMgr::isOwnedOrEnough(int itemId, bool flag) {
    const auto* row = TableConfigs::get<config::item::BaseItemConfig>(itemId);
    if (row == nullptr || row->Enhance == nullptr) return false;
    auto card = data::Neighbour<data::EnhanceNeighbour>::get().findEnhancePiecesByID(row->Enhance->Id);
    if (!card) return false;
    const int t = row->Classification[0];
    const int s = row->Classification[1];
    const bool t34 = t == 3 || t == 4;
    const bool t35 = t == 3 || t == 5;
    // A first class of 3 passes with each of the five second classes, 4 only with 12 or 18, and 5
    // only with 2, 14 or 15.
    if ((t34 && s == 12) || (t35 && s == 2) || (t34 && s == 18) || (t35 && s == 14) || (t35 && s == 15)) {
        if (card->owned) return true;
        // Nothing needed is not a complete set: the owned flag alone decides.
        if (card->neededPieces <= 0) return false;
        // 40 pieces of 50 give 80 and are not enough; 50 of 50 give 100 and are. The check above
        // also keeps a zero out of the divisor.
        const float percent = static_cast<float>(card->ownedPieces) * 100.0f / static_cast<float>(card->neededPieces);
        return percent >= 100.0f;
    }
    const int grade = row->Classification[4];
    // For second class 16 with a grade from 1 to 6, both attachment sites must be at level 10 or
    // more: levels 10 and 9 fail. The size is tested first because the two indexes rely on it. A
    // true flag skips the whole check.
    if (s == 16 && grade >= 1 && grade <= 6 && !flag) {
        return card->attachSiteLevels.size() == 2 && card->attachSiteLevels[0] >= 10 && card->attachSiteLevels[1] >= 10;
    }
    return false;
}

// A bundle is judged by its first item alone, and one without items is not owned.
bool CStoreDataInfoMgr::isOwnedOrEnough(const Commodity& commodity, bool flag) {
    return !commodity.itemIds.empty() && isOwnedOrEnough(commodity.itemIds.front(), flag);
}

bool CStoreDataInfoMgr::isOwnedOrEnough(const pto::shop::Goods& goods, bool flag) {
    return isOwnedOrEnough(goods.goodsitemid(), flag);
}

// Goods count as available when they can be sold as recommended and are not owned yet, so owned
// ones sink to the end whatever their sort id.
bool CStoreDataInfoMgr::sort_rec_rule(const Commodity& a, const Commodity& b) {
    return orderBySortId(_isCanSellForRec(a) && !firstItemOwned(a), _isCanSellForRec(b) && !firstItemOwned(b),
                         a.suggestSortId, b.suggestSortId);
}

// The same order as sort_rec_rule, but with the discount's own selling check and sort id.
bool CStoreDataInfoMgr::sort_disc_rule(const Commodity& a, const Commodity& b) {
    return orderBySortId(_isCanSellForDisc(a) && !firstItemOwned(a), _isCanSellForDisc(b) && !firstItemOwned(b),
                         a.discountSortId, b.discountSortId);
}

// Ends discounts whose time has passed. The end second itself still counts: an end of 100 stays at
// time 100 and goes at 101. An id without a commodity is read as ending at 0, so it goes as well.
void CStoreDataInfoMgr::refreshDataInfo() {
    const int64_t t = now();
    bool dropped = false;
    for (auto it = m_discountIds.begin(); it != m_discountIds.end();) {
        const int id = *it;
        const Commodity* c = firstCommodity(id);
        const int64_t end = c != nullptr ? c->discountEnd : 0;
        if (end < t) {
            // erase gives the next position, so only the other branch steps forward.
            it = m_discountIds.erase(it);
            // Clears the price on each entry of that id, as processSShopInfo wrote it to each of
            // them.
            for (auto& each : m_commodities)
                if (each.id == id) each.discountPrices.clear();
            dropped = true;
        } else {
            ++it;
        }
    }
    // One event for the whole pass, and none when nothing ended.
    if (dropped) data::fireEvent(&LogicEventSystem::StoreDataChange);
}

// Rebuilds the goods from a full shop message. The commodities must be in place before the
// suggest, discount and overflow passes, which look them up by id, and the events come last, when
// lists, maps and times agree.
void CStoreDataInfoMgr::processSShopInfo(const pto::shop::SShopInfo& message) {
    struct Counts {
        int32_t id, bought, discountBought;
    };
    // The bought counts are saved before the list is cleared, because the message may give "no
    // number" for them and the earlier count then has to stand.
    std::vector<Counts> before;
    for (const auto& c : m_commodities) before.push_back({c.id, c.boughtCount, c.discountBought});
    auto previous = [&before](int32_t id, int32_t Counts::*field) {
        // An id that was not held before starts at 0.
        int32_t value = 0;
        for (const auto& b : before)
            if (b.id == id) value = b.*field;  // the last matching entry
        return value;
    };
    m_commodities.clear();
    m_suggestIds.clear();
    m_discountIds.clear();
    m_giftIds.clear();
    m_overflowIds.clear();
    m_activityPics.clear();
    m_itemToCommodity.clear();
    m_commodityById.clear();
    m_overflowDailyRefreshTime = 0;
    m_overflowWeeklyRefreshTime = 0;
    m_overflowMonthlyRefreshTime = 0;

    for (const auto& info : message.maininfos()) {
        Commodity c;
        c.id = static_cast<int32_t>(info.uid());
        c.name = info.itemname();
        for (uint32_t item : info.itemids()) c.itemIds.push_back(static_cast<int32_t>(item));
        c.prices = pricesOf(info.prize());
        c.limitCount = countOr(info.count(), kUnlimited);
        // With 3 bought before, "no number" keeps the 3, while a sent 0 sets it to 0.
        c.boughtCount = countOr(info.boughtcount(), previous(c.id, &Counts::bought));
        // Until a discount entry brings its own maximum, the discount shares the regular limit.
        c.discountLimit = c.limitCount;
        c.discountBought = 0;
        if (info.has_sortid()) c.sortId = static_cast<int32_t>(info.sortid());
        // Must come before the move below, which takes the commodity's contents. emplace keeps the
        // first entry, so when two commodities start with the same item the earlier one answers
        // for it.
        if (!c.itemIds.empty()) m_itemToCommodity.emplace(c.itemIds.front(), c.id);
        m_commodities.push_back(std::move(c));
    }
    for (const auto& info : message.suggestinfos()) {
        const auto id = static_cast<int32_t>(info.shopid());
        m_suggestIds.push_back(id);
        // The id is already listed at this point; without a sort id the commodity just takes no
        // display fields.
        if (!info.has_sortid()) continue;
        for (auto& c : m_commodities)
            if (c.id == id) takeDisplayFields(c, info);
    }
    for (const auto& info : message.discountinfos()) {
        const auto id = static_cast<int32_t>(info.shopid());
        m_discountIds.push_back(id);
        for (auto& c : m_commodities) {
            if (c.id != id) continue;
            c.discountPrices = pricesOf(info.prize());
            c.discountStart = info.has_startstamp() ? info.startstamp() : 0;
            c.discountEnd = info.has_endstamp() ? info.endstamp() : 0;
            if (info.has_sortid()) c.discountSortId = static_cast<int32_t>(info.sortid());
            if (info.has_buycount()) c.discountBought = countOr(info.buycount(), previous(id, &Counts::discountBought));
            // A maximum of -1 means no separate one: with a regular limit of 10, -1 gives 10 and 3
            // gives 3.
            if (info.has_maxcount()) c.discountLimit = info.maxcount() == -1 ? c.limitCount : info.maxcount();
        }
    }
    for (const auto& info : message.giftinfos()) m_giftIds.push_back(static_cast<int32_t>(info.shopid()));
    for (const auto& pic : message.activitypic()) {
        ActivityPic p;
        p.url = pic.url();
        p.startTime = data::toInt64(pic.startstamp());
        p.endTime = data::toInt64(pic.endstamp());
        p.jumpVar = pic.jumpvar();
        data::Neighbour<data::DownloadNeighbour>::get().addDownload(p.url);
        engine::log("CStoreDataInfoMgr activitypic: %s\n", p.url.c_str());
        m_activityPics.push_back(std::move(p));
    }
    // Runs after the suggest pass, so goods named in both end with the overflow entry's sort id
    // and times.
    for (const auto& info : message.overflowinfos()) {
        const auto id = static_cast<int32_t>(info.shopid());
        m_overflowIds.push_back(id);
        if (!info.has_sortid()) continue;
        for (auto& c : m_commodities) {
            if (c.id != id) continue;
            takeDisplayFields(c, info);
            if (info.has_refreshtype()) c.refreshType = info.refreshtype();
        }
    }
    // The copies are made only now, so that they carry the fields set by the passes above. As in
    // firstCommodity, the first of two equal ids wins.
    for (const auto& c : m_commodities) m_commodityById.emplace(c.id, c);
    // A message without this field leaves the red point as it was, whereas the refresh times were
    // reset above and stay 0 when absent.
    if (message.has_privatestoreredpoint()) m_privateStoreRedPoint = message.privatestoreredpoint();
    if (message.has_overflowdailyrefreshtime()) m_overflowDailyRefreshTime = data::toInt64(message.overflowdailyrefreshtime());
    if (message.has_overflowweeklyrefreshtime())
        m_overflowWeeklyRefreshTime = data::toInt64(message.overflowweeklyrefreshtime());
    if (message.has_overflowmonthlyrefreshtime())
        m_overflowMonthlyRefreshTime = data::toInt64(message.overflowmonthlyrefreshtime());
    // Later writes win: an id that is suggested, discounted and sold ends as kSold, and the first
    // two types last only for ids without a commodity in this message.
    for (int32_t id : m_suggestIds) m_shopTypes[id] = kRecommended;
    for (int32_t id : m_discountIds) m_shopTypes[id] = kDiscount;
    for (const auto& c : m_commodities) m_shopTypes[c.id] = kSold;
    data::fireEvent(&LogicEventSystem::StoreDataChange);
    data::fireEvent(&LogicEventSystem::NewStoreRedPoint);
}

void CStoreDataInfoMgr::processSBuyShop(const pto::shop::SBuyShop& message) {
    if (Commodity* c = firstCommodity(static_cast<int32_t>(message.shopid()))) {
        // The message's counts replace the stored ones and are not added to them.
        c->boughtCount = data::toInt32(message.boughtcount());
        c->discountBought = data::toInt32(message.discountboughtcount());
    }
    data::fireEvent(&LogicEventSystem::StoreDataChange);
}

// Changes nothing in the store; the event only makes its listeners look again.
void CStoreDataInfoMgr::processShopInfoTimeout(const pto::shop::SShopInfoTimeout&) {
    data::fireEvent(&LogicEventSystem::StoreDataChange);
}

void CStoreDataInfoMgr::processSActivityBulletinPictureNotice(
    const pto::activity::SActivityBulletinPictureNotice& message) {
    // Each notice replaces the whole set, so one without pictures empties it. Fields the message
    // leaves out keep the defaults of ActivityBulletinPicture.
    m_bulletinPictures.clear();
    for (const auto& b : message.bulletin()) {
        ActivityBulletinPicture p;
        if (b.has_showborder()) p.showBorder = static_cast<int32_t>(b.showborder());
        if (b.has_title()) p.title = b.title();
        if (b.has_pictureurl()) {
            p.pictureUrl = b.pictureurl();
            data::Neighbour<data::DownloadNeighbour>::get().addDownload(p.pictureUrl);
        }
        if (b.has_joinurl()) p.joinUrl = b.joinurl();
        if (b.has_showpriority()) p.showPriority = static_cast<int32_t>(b.showpriority());
        if (b.has_showbegin()) p.showBegin = static_cast<int64_t>(b.showbegin());
        if (b.has_showend()) p.showEnd = static_cast<int64_t>(b.showend());
        m_bulletinPictures.push_back(std::move(p));
    }
    // less_len has a friend-list overload too.
    korvo_util::sort(m_bulletinPictures.begin(), m_bulletinPictures.end(),
                     [](const ActivityBulletinPicture& a, const ActivityBulletinPicture& b) { return less_len(a, b); });
    // A picture popup up draws what the store holds of its address now.
    data::fireEvent(&LogicEventSystem::StoreDataChange);
}

void CStoreDataInfoMgr::processSShopMainDailyBuy(const pto::shop::SShopMainDailyBuy&) {}

// Types 1 to 4 fill slots 0 to 3, and the range check keeps other values from indexing outside the
// array. A newer notice of the same type replaces one still waiting. No event is fired here.
void CStoreDataInfoMgr::processSOverflowInfo(const pto::shop::SOverflowInfo& message) {
    const int type = message.type();
    if (type < 1 || type > 4) return;
    m_giftNotices[type - 1] = {type, message.configid(), message.goodsid()};
}

void CStoreDataInfoMgr::seePrivateStore() {
    // Only a real change is announced; seeing the store again fires nothing.
    if (!m_privateStoreRedPoint) return;
    m_privateStoreRedPoint = false;
    data::fireEvent(&LogicEventSystem::NewStoreRedPoint);
}

// Announces the waiting gift notices in the order 3, 1, 2, each at most once per arrival, and then
// the tomorrow gift if it is due.
void CStoreDataInfoMgr::checkAllRechargeGiftPackage() {
    auto announce = [this](int type, StoreEventSet* LogicEventSystem::*set) {
        GiftNotice& n = m_giftNotices[type - 1];
        if (n.configId <= 0) return;
        // Copied and reset before the event, so a listener that calls back into this method does
        // not announce the same notice again.
        const GiftNotice shown = n;
        n = GiftNotice();
        fireInt2(set, shown.goodsId, shown.configId);
    };
    announce(3, &LogicEventSystem::ShowHeroExpView);
    announce(1, &LogicEventSystem::ShowRestrictionView);
    announce(2, &LogicEventSystem::ShowRestrictionView);
    // Statuses 3 and 5 are due at any time, 2 and 4 only before the end: with an end of 1000 the
    // gift is due at 999 and no longer at 1000.
    const bool due = m_tomorrowStatus == 3 || m_tomorrowStatus == 5 ||
                     ((m_tomorrowStatus == 2 || m_tomorrowStatus == 4) && now() < m_tomorrowEndTime);
    if (due && !m_tomorrowShown) {
        // The lobby's button draws by it while it hears the notice.
        m_tomorrowShown = true;
        // When post gives false the mark is taken back, so that the next call tries again.
        if (!data::StoreNotices<data::TomorrowGiftNotice>::post(engine::doors::key(), {})) m_tomorrowShown = false;
    }
}

void CStoreDataInfoMgr::processSTomorrowGiftInfo(const pto::shop::STomorrowGiftInfo& message) {
    m_tomorrowRewards.clear();
    m_tomorrowNextRewards.clear();
    // Reset so that new gift info can be announced even if the last one already was.
    m_tomorrowShown = false;
    m_tomorrowEndTime = data::toInt64(message.endtime());
    m_tomorrowStatus = message.status();
    for (const auto& i : message.rewarditems()) m_tomorrowRewards.push_back({i.itemid(), i.itemnums()});
    for (const auto& i : message.rewardtomitems()) m_tomorrowNextRewards.push_back({i.itemid(), i.itemnums()});
    // An open pre-order window draws the offer as it now stands.
    data::fireEvent(&LogicEventSystem::StoreDataChange);
}

void CStoreDataInfoMgr::processSExchangeShopInfo(const pto::shop::SExchangeShopInfo& message) {
    // The old shop is kept until the events are out because its tab count is needed, and the new
    // one is stored before them so that listeners read it.
    std::unique_ptr<pto::shop::SExchangeShopInfo> before = std::move(m_exchangeShopInfo);
    m_exchangeShopInfo = std::make_unique<pto::shop::SExchangeShopInfo>(message);
    fireExchangeRebuilt(before.get(), m_exchangeShopInfo.get());
}

// Replaces one goods entry wherever it is listed. The break leaves only the current tab, since the
// same goods id may stand in several; each hit fires with its tab and index. Without a shop held
// there is nothing to update.
void CStoreDataInfoMgr::processSExchangeShopChange(const pto::shop::SExchangeShopChange& message) {
    if (!m_exchangeShopInfo) return;
    const pto::shop::Goods& goods = message.goodsinfo();
    for (int tab = 0; tab < m_exchangeShopInfo->tabinfos_size(); ++tab) {
        auto* list = m_exchangeShopInfo->mutable_tabinfos(tab)->mutable_goodsinfos();
        for (int i = 0; i < list->size(); ++i) {
            if (list->Get(i).goodsid() != goods.goodsid()) continue;
            *list->Mutable(i) = goods;
            fireInt2(&LogicEventSystem::ExchangeShopUpdate, tab, i);
            break;
        }
    }
}

// Sorts a join path by its form. A text starting with "http", which includes "https", is type 2.
// Otherwise the pieces between semicolons decide: "12" is type 4 with single 12, ";7" is type 5
// with second 7, and "1;2;3" is type 3 with three arguments. For two pieces only the second is
// read. Other forms, such as "12;" or an empty text, keep the default type.
JoinPathInfo CStoreDataInfoMgr::parseJoinPath(const std::string& path) {
    JoinPathInfo info;
    if (path.size() >= 4 && path.find("http") == 0) {
        info.type = 2;
        info.url = path;
        return info;
    }
    const auto pieces = _split(path, ";");
    auto value = [](const std::string& s) { return util::textToInt(s); };
    if (pieces.size() == 1 && !pieces[0].empty()) {
        info.type = 4;
        info.single = value(pieces[0]);
    } else if (pieces.size() == 2 && !pieces[1].empty()) {
        info.type = 5;
        info.second = value(pieces[1]);
    } else if (pieces.size() == 3 && !pieces[0].empty() && !pieces[1].empty() && !pieces[2].empty()) {
        info.type = 3;
        info.args = {value(pieces[0]), value(pieces[1]), value(pieces[2])};
    }
    return info;
}

// True when a market goods entry that is not sold out is named in the setting's "|" list. Without
// the setting the list is empty and the answer is false.
bool CStoreDataInfoMgr::getIsHaveCoinPackage() {
    std::vector<int> ids;
    if (const std::string* setting = data::serverSetting(kCoinPackageSetting)) HelpFuncText::split(*setting, "|", ids);
    for (const auto& g : MarketDataManager::s_Instance.m_marketGoods) {
        // Sold out: a limit of 5 with 5 sold is passed over.
        if (g.limitnum() <= g.sellnums()) continue;
        if (std::find(ids.begin(), ids.end(), g.goodsitemid()) != ids.end()) return true;
    }
    return false;
}

bool CStoreDataInfoMgr::getIsHaveRefreshCount() {
    const auto& market = MarketDataManager::s_Instance;
    // There is one cost per refresh, so the size of the list is the number allowed: with 3 costs,
    // 2 refreshes used leave one and 3 leave none.
    return market.m_curHmRfTimes < static_cast<int64_t>(market.m_refreshCosts.size());
}

bool CStoreDataInfoMgr::offersCoins() { return getIsHaveCoinPackage() || getIsHaveRefreshCount(); }

// The result of post is not kept, so an offer that finds no taker is not repeated from here.
void CStoreDataInfoMgr::takeCoinOffer() { data::StoreNotices<data::StoreOfferNotice>::post(engine::doors::key(), {}); }
