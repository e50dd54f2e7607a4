#pragma once

// The in-game store's model: commodities on sale with their normal and discount prices and
// limits, the pages that show them, the lookups other screens use to learn whether an item is
// sold, at what price and whether the player owns it; and what the lobby and the store announce
// about purchases: activity and bulletin pictures, gift notices, the tomorrow offer and the
// exchange shop.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "events/LogicEventSet.h"

namespace pto::shop {
class Goods;
class SShopInfo;
class SBuyShop;
class SShopInfoTimeout;
class SShopMainDailyBuy;
class SOverflowInfo;
class STomorrowGiftInfo;
class SExchangeShopInfo;
class SExchangeShopChange;
}  // namespace pto::shop
namespace pto::activity {
class SActivityBulletinPictureNotice;
}

struct Price {
    int32_t moneyType = 0;
    int32_t moneyNums = 0;
    bool operator==(const Price&) const = default;
};

struct Commodity {
    int32_t id = -1;
    std::string name;
    std::vector<int32_t> itemIds;
    std::vector<Price> prices;
    std::vector<Price> discountPrices;
    int64_t discountStart = 0;
    int64_t discountEnd = 0;
    int32_t limitCount = 0;
    int32_t boughtCount = 0;
    // How many units the discount price may buy (the discount's maximum count) and how many it
    // bought; meaningful only while discountPrices is non-empty.
    int32_t discountLimit = 0;
    int32_t discountBought = 0;
    int64_t showStart = 0;
    int64_t showEnd = 0;
    int32_t suggestLabel = 0;
    int32_t labelVar = 0;
    std::string bgPic;
    std::string effect;
    bool showValidTime = false;
    int32_t refreshType = 0;
    int32_t sortId = 0;
    int32_t suggestSortId = 0;
    int32_t discountSortId = 0;
};

struct ActivityPic {
    std::string url;
    int64_t startTime = 0;
    int64_t endTime = 0;
    std::string jumpVar;
    bool operator==(const ActivityPic&) const = default;
};

struct ActivityBulletinPicture {
    int32_t showBorder = 0;
    std::string title;
    std::string pictureUrl;
    std::string joinUrl;
    int32_t showPriority = 0;
    int64_t showBegin = 0;
    int64_t showEnd = 0;
};

// A parsed jump path: 0 none, 2 web link, 3 three numbers, 4 one number, 5 two numbers.
struct JoinPathInfo {
    int32_t type = 0;
    std::string url;
    std::array<int32_t, 3> args{};
    int32_t single = 0;
    int32_t second = 0;
};

struct TomorrowGiftItem {
    int32_t itemId = 0;
    int32_t nums = 0;
};

struct GiftNotice {
    int32_t type = 0;
    int32_t configId = 0;
    int32_t goodsId = 0;
};

// Buy-page order: the larger sort id first, then the smaller id (both signed).
bool sort_buy_rule(const Commodity& a, const Commodity& b);

// The pieces between separators; the piece after the last separator is always one of them.
std::vector<std::string> _split(std::string text, const std::string& separator);
// Bulletin order: higher priority first, then the later start.
bool less_len(const ActivityBulletinPicture& a, const ActivityBulletinPicture& b);

class CStoreDataInfoMgr : public ILogicEventHandler {
public:
    enum ItemShopType : int32_t { kNotSold = 0, kRecommended = 1, kDiscount = 2, kSold = 3 };
    static constexpr int32_t kUnlimited = 99999;
    static constexpr int kCoinPackageSetting = 9010240;
    static constexpr int kToStoreText = 244;

    // Created on first use; its constructor registers the store's handlers.
    static CStoreDataInfoMgr* Instance();
    static void destroyInstance();
    static CStoreDataInfoMgr* s_pInstance;

    ~CStoreDataInfoMgr() override;

    bool Init() { return true; }
    void Deinit() {}
    void Clear();

    Commodity getCommodityForID(int id) const;
    Commodity getCommodityForShopID(int id) const;
    int findShopIDByItemID(int itemId, bool withFragments) const;
    // The page kind of a commodity id (6 for market goods); 0 when unknown.
    int getShopTypeByID(int id) const;
    // Kind: 0 not sold, 1 normal price, 2 discount price, 3 the item's own price.
    std::vector<Price> getItemPrice(int itemId, int& kind) const;
    static bool isOwnedOrEnough(int itemId, bool flag);
    static bool isOwnedOrEnough(const Commodity& commodity, bool flag);
    static bool isOwnedOrEnough(const pto::shop::Goods& goods, bool flag);
    static bool _isCanSellForRec(const Commodity& c) { return c.boughtCount < c.limitCount; }
    static bool _isCanSellForDisc(const Commodity& c) {
        return c.discountBought < c.discountLimit && c.boughtCount < c.limitCount;
    }
    // The one discount rule every page, the buy dialog and the charge share: inside its window,
    // both ends included, while discount units are left.
    static bool isDiscountInForce(const Commodity& c, int64_t now) {
        return !c.discountPrices.empty() && c.discountStart <= now && now <= c.discountEnd &&
               c.discountBought < c.discountLimit;
    }
    static bool isSoldOut(const Commodity& c) { return c.boughtCount >= c.limitCount; }
    // The price shown and charged at now (the discount's while in force); null without a
    // normal price, which no screen may list.
    static const Price* priceInForce(const Commodity& c, int64_t now) {
        if (isDiscountInForce(c, now)) return &c.discountPrices.front();
        return c.prices.empty() ? nullptr : &c.prices.front();
    }
    static bool sort_rec_rule(const Commodity& a, const Commodity& b);
    static bool sort_disc_rule(const Commodity& a, const Commodity& b);
    // Drops the discounts that ended; the store windows hear it when one did.
    void refreshDataInfo();

    void checkAllRechargeGiftPackage();
    virtual const pto::shop::SExchangeShopInfo* getExchangeShopInfo() const { return m_exchangeShopInfo.get(); }
    static JoinPathInfo parseJoinPath(const std::string& path);
    static bool getIsHaveCoinPackage();
    static bool getIsHaveRefreshCount();
    // The store's coin page has something for a player short of coins: a coin package still on
    // sale or a refresh left (a press offers it, storeview::offerStoreCoins).
    static bool offersCoins();
    // The player took that offer: the store window on its coin page (a notice).
    static void takeCoinOffer();

    void processSShopInfo(const pto::shop::SShopInfo& message);
    void processSBuyShop(const pto::shop::SBuyShop& message);
    void processShopInfoTimeout(const pto::shop::SShopInfoTimeout& message);
    void processSActivityBulletinPictureNotice(const pto::activity::SActivityBulletinPictureNotice& message);
    void processSShopMainDailyBuy(const pto::shop::SShopMainDailyBuy& message);
    void processSOverflowInfo(const pto::shop::SOverflowInfo& message);
    void processSTomorrowGiftInfo(const pto::shop::STomorrowGiftInfo& message);
    void processSExchangeShopInfo(const pto::shop::SExchangeShopInfo& message);
    void processSExchangeShopChange(const pto::shop::SExchangeShopChange& message);

    std::vector<Commodity> m_commodities;
    std::vector<int32_t> m_suggestIds;
    std::vector<int32_t> m_discountIds;
    std::vector<int32_t> m_giftIds;
    std::vector<int32_t> m_overflowIds;
    std::map<int32_t, int32_t> m_itemToCommodity;
    std::map<int32_t, Commodity> m_commodityById;
    std::map<int32_t, int32_t> m_shopTypes;
    bool m_privateStoreRedPoint = false;
    // The private store's page was seen: its red point goes until the server sets it again.
    void seePrivateStore();
    int64_t m_overflowDailyRefreshTime = 0;
    int64_t m_overflowWeeklyRefreshTime = 0;
    int64_t m_overflowMonthlyRefreshTime = 0;

    std::vector<ActivityPic> m_activityPics;
    std::vector<ActivityBulletinPicture> m_bulletinPictures;
    bool m_adPictureShown = false;
    int32_t m_adPictureIndex = 0;
    bool m_adPictureJoined = false;
    // One per notice type 1 to 4; configId 0 is an empty record.
    std::array<GiftNotice, 4> m_giftNotices{};
    int64_t m_tomorrowEndTime = 0;
    int32_t m_tomorrowStatus = 0;
    std::vector<TomorrowGiftItem> m_tomorrowRewards;
    std::vector<TomorrowGiftItem> m_tomorrowNextRewards;
    bool m_tomorrowShown = false;
    std::unique_ptr<pto::shop::SExchangeShopInfo> m_exchangeShopInfo;

private:
    CStoreDataInfoMgr();
    const Commodity* firstCommodity(int id) const;
    Commodity* firstCommodity(int id);

    std::vector<data::LogicLink::Registration> m_handlers;
};
