/*
 * Shows one of two shops, the private one (ShopType_0) or ShopType_1, as a horizontal table of
 * goods, with a separate panel for buying. Goods are read live from the market store at each
 * redraw; the window keeps goods ids rather than pointers, so a tapped row or an open panel finds
 * its goods again after the list was replaced. show() stores the shop type and then builds the
 * layout, and the build sets the goods count before the table asks for it. A one-second timer
 * drives the refresh countdown and the cooldown of the refresh button. The buy panel hangs on the
 * store view, not on this window, so its callbacks go through the shared self_ pointer, which
 * reads null once the window is gone.
 */
#include "ui/features/store/MarketHUD.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/role/RoleClamp.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/common/UiEvents.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/store/StoreSlotFill.h"
#include "ui/store/ItemCells.h"
#include "ui/store/StoreOffer.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"
#include "util/TierPrice.h"

using config::item::BaseItemConfig;
using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

namespace markethud {

// The private shop's refresh: the market store's open event of that shop, fired after every
// reply, answers it; a logout's clear answers none.
ui::common::AskKind<ShopOpenArgs>& refreshAsk() {
    // One kind object, made on the first call and kept, so the ask sent by onClickRefresh and the
    // test in getCanClickRefresh look at the same kind.
    static ui::common::AskKind<ShopOpenArgs> kind(
        "the private shop's refresh", &LogicEventSystem::StoreOpen,
        [](const ShopOpenArgs& a) -> std::optional<ui::common::Answers> {
            if (a.cleared || a.value != pto::shop::ShopType_0) return std::nullopt;
            return ui::common::Answers::nothing();
        });
    return kind;
}

constexpr int kTextRefreshTimes = 10709;
constexpr int kTextRefreshed = 40200;
constexpr int kTextRefreshCooldown = 40201;
constexpr int kTextDaysLeft = 451;
constexpr int kTextHoursLeft = 452;
constexpr int kTextMinutesLeft = 453;
constexpr int kTextSecondsLeft = 454;
constexpr int kTextStock = 450;
constexpr int kTextMaterialNeeded = 455;
constexpr int kTextDiscount = 470;
constexpr int kTextSoldOut = 10703;
constexpr int kTextOwned = 10708;
constexpr int kTextCoinShort = 201;
constexpr int kTextBootyShort = 217;
// Compared with Classification[0] of an item, while the next constant is compared with
// Classification[1]: the two numbers belong to different levels and must not be swapped.
constexpr int kPieceItemType = 3;
constexpr int kTreasureCaseSmallType = 1;
constexpr int kDaySeconds = 86400;
constexpr const engine::Color4B kWhite{255, 255, 255, 255};
constexpr const engine::Color4B kTabTagColour{55, 67, 79, 255};

// The five step buttons: path, step, repeat key, and the repeats a press of it stops.
struct StepButton {
    const char* path;
    const char* key;
    // Indexes into kStepButtons; kNoButton fills a place that stops nothing.
    int stops[2];
};
constexpr int kNoButton = -1;
// The order is a contract: a row's index is the button number that stepButton, stepOf and the
// handler list in bindBuyPanel use, so all of them must change together. In row 0 the stops {4, 1}
// mean that pressing Btn_L ends the repeats of Btn_Add100 and Btn_R.
const StepButton kStepButtons[] = {
    {"Root/Wnd/Main/BuyMany/Btn_L", "successiveSub", {4, 1}},
    {"Root/Wnd/Main/BuyMany/Btn_R", "successiveAdd", {4, 0}},
    {"Root/Wnd/Main/BuyMany/Btn_Minus10", "successiveSub10", {4, 3}},
    {"Root/Wnd/Main/BuyMany/Btn_Add10", "successiveAdd10", {4, 2}},
    {"Root/Wnd/Main/BuyMany/Btn_Add100", "successiveMax100", {kNoButton, kNoButton}},
};

MarketDataManager& market() { return MarketDataManager::s_Instance; }
ItemManager& items() { return ItemManager::s_pItemManager; }

std::string formatted(int textId, auto... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), args...);
}

bool isPrivate(int shopType) { return shopType == pto::shop::ShopType_0; }

// Goods of the other shop do not count as sold out here, whatever their numbers say. With a limit
// of 5, a sold count of 5 or 6 gives true, and a limit of 0 with nothing sold does too.
bool soldOut(int shopType, const pto::shop::Goods& goods) {
    // At or past the limit: an oversold goods is sold out too.
    return isPrivate(shopType) && goods.sellnums() >= goods.limitnum();
}

// The price is compared as text, so it must be exactly "0"; a list of tier prices is not free even
// if one of its tiers is zero. Once the limit is reached the goods stop being free.
bool isFreeGoods(const pto::shop::Goods& goods) {
    return goods.buyprice() == "0" && goods.sellnums() < goods.limitnum();
}

// Kept between 0 and the largest int: limit 10 with 3 sold leaves 7, and limit 10 with 12 sold
// leaves 0, not -2.
int stockLeft(const pto::shop::Goods& goods) {
    // Worked out wide: a negative sold count with the largest limit is past the int range.
    return static_cast<int>(std::clamp<int64_t>(int64_t{goods.limitnum()} - goods.sellnums(), 0, INT32_MAX));
}

void setUsable(engine::Node* n, bool usable) { bag::setUsable(n, usable, false); }

void setWhiteText(engine::Node* n, const std::string& s) {
    // A missing node, or one that is no Text, gives null here and is left alone.
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) {
        t->setString(s);
        t->setTextColor(kWhite);
    }
}

// The piece progress of a piece item's enhance card: full for an owned card, owned / needed
// otherwise; nothing without the card's record.
void showPieceProgress(engine::Node* count, const BaseItemConfig& item) {
    if (item.Enhance == nullptr) return;
    const SEnhanceInfoWithConfig* card = CEnhanceMgr::Instance()->FindEnhanceInfoByID(item.Enhance->Id);
    if (card == nullptr) return;
    auto* bar = nodes::childAs<engine::ui::LoadingBar>(count, "Bar");
    // An owned card shows the needed number on both sides, whatever number of pieces is held: with
    // 30 needed it reads 30/30 with a full bar.
    if (card->hasCard) {
        nodes::setTextAt(count, "Stat",
                         std::to_string(card->needPieces) + "/" + std::to_string(card->needPieces));
        if (bar != nullptr) bar->setPercent(100.f);
        return;
    }
    nodes::setTextAt(count, "Stat", std::to_string(card->ownPieces) + "/" + std::to_string(card->needPieces));
    // A needed count of 0 would divide by zero, so the bar then keeps its old length. The product
    // is formed in 64 bits before the division, which drops the fraction: 7 of 30 gives 700 / 30 =
    // 23 percent.
    if (bar != nullptr && card->needPieces != 0)
        bar->setPercent(static_cast<float>(int64_t{card->ownPieces} * 100 / card->needPieces));
}

// The kind label of an item that is no piece: its small type's name.
void showItemKind(engine::Node* type, const BaseItemConfig& item) {
    const auto* row = TableConfigs::get<config::item::ItemSmallTypeSortConfig>(data::levelRowId(item.Classification[1], 113));
    // Without a row the label stays as the caller left it; fillCell and updateBuyWindow both hide
    // it before calling.
    if (row == nullptr) return;
    nodes::show(type, true);
    nodes::setTextAt(type, "Tag", row->Name);
}

}  // namespace markethud

namespace mh = markethud;

MarketHUD* MarketHUD::create() { return engine::createObject<MarketHUD>(); }

// The window's address sits in a shared cell of its own. Callbacks on the buy panel hold a copy of
// the shared pointer, so they can test the cell even after the window has been destroyed.
MarketHUD::MarketHUD() : self_(std::make_shared<MarketHUD*>(this)) {}

MarketHUD::~MarketHUD() {
    *self_ = nullptr;
    if (buyPanel_ != nullptr) {
        // Gives back the retain taken in showBuyWindow, which is what keeps buyPanel_ valid here
        // even if the store view has dropped the panel. The callback is cleared before the
        // release, so the panel's end cannot call it.
        buyPanel_->setOnExitCallback(nullptr);
        buyPanel_->release();
    }
}

// ---- the shop window

void MarketHUD::show(pto::shop::ShopType type, std::string layoutPath) {
    // Stored before the build, which picks the groups, the coin bar and the bright tab by it. If
    // the build fails, rootNode stays null and the next show tries again.
    shopType = type;
    if (rootNode == nullptr) build(layoutPath);
    if (rootNode == nullptr) return;
    setVisible(true);
    // Every show: a window hidden and shown again follows the money and cards again.
    m_redraw.open();
}

void MarketHUD::build(const std::string& layoutPath) {
    // A given path makes the window a page of the store, with tabs to bind; an empty one loads
    // kLayout as a window of its own.
    customLayout = !layoutPath.empty();
    engine::Node* root =
        customLayout ? engine::LayoutLoader::createNode(layoutPath) : HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("MarketHUD: %s did not load", customLayout ? layoutPath.c_str() : kLayout);
        return;
    }
    rootNode = root;
    addChild(rootNode, 0, "Shop");
    nodes::bindTouchAt(rootNode, "Root/Btn_Close",
                       [this](engine::Ref* s, TouchEventType t) { onClickButtonBack(s, t); });
    // Root/Cell is the template of a row: it stays hidden, tableCellAtIndex clones it, and its
    // size is the size of each table cell.
    nodes::showAt(rootNode, "Root/Cell", false);
    // The count has to be known before the table is made below, because reloadData asks
    // numberOfCellsInTableView for it.
    if (shopType == pto::shop::ShopType_1) {
        goodsCount = static_cast<int>(mh::market().m_chickenCurGoods.size());
        initNextChickenInfo();
    } else if (mh::isPrivate(shopType)) {
        goodsCount = static_cast<int>(mh::market().m_marketGoods.size());
    }
    nodes::showAt(rootNode, "Root/Group_1", mh::isPrivate(shopType));
    nodes::showAt(rootNode, "Root/Group_2", shopType == pto::shop::ShopType_1);

    engine::Node* holder = nodes::child(rootNode, "Root");
    engine::Node* list = nodes::child(rootNode, "Root/List");
    if (holder != nullptr && list != nullptr) {
        // Root/List lends just its size and position. The table is added beside it under Root,
        // with this window as both data source and delegate.
        goodsTable = engine::ui::TableView::create(this, list->getContentSize());
        goodsTable->setTag(0);
        goodsTable->setAnchorPoint(engine::Vec2(0, 0));
        goodsTable->setIgnoreAnchorPointForPosition(false);
        goodsTable->setPosition(list->getPosition());
        goodsTable->setDirection(engine::ui::TableView::Direction::Horizontal);
        goodsTable->setDelegate(this);
        goodsTable->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        goodsTable->reloadData();
        holder->addChild(goodsTable);
    } else {
        engine::log("MarketHUD: the layout has no Root/List; the goods stay unlisted");
    }
    timeText = nodes::childAs<engine::ui::Text>(rootNode, "Root/Time");

    if (customLayout) {
        engine::Node* bar = nodes::child(rootNode, "Root/TabBar");
        if (bar == nullptr) engine::log("MarketHUD: %s has no Root/TabBar", layoutPath.c_str());
        const char* tabs[] = {"Tab_1", "Tab_2"};
        for (int i = 0; i < 2; ++i) {
            engine::Node* tab = nodes::child(bar, tabs[i]);
            if (tab == nullptr) continue;
            // The tag, 0 or 1, is the value onClickStoreTabButton sends with its event.
            tab->setTag(i);
            nodes::bindTouch(tab, [this](engine::Ref* s, TouchEventType t) { onClickStoreTabButton(s, t); });
        }
        // The tab of the shop on show is dimmed and its text recoloured, to mark it as the current
        // one.
        engine::Node* own = nodes::child(bar, shopType == pto::shop::ShopType_1 ? "Tab_2" : "Tab_1");
        nodes::setBright(own, false);
        if (auto* tag = nodes::childAs<engine::ui::Text>(own, "Tag")) tag->setTextColor(mh::kTabTagColour);
    }
    // Clears the text the layout came with; without refresh points the countdown writes nothing,
    // and that text would stay.
    if (timeText != nullptr) timeText->setString("");

    if (shopType == pto::shop::ShopType_1) {
        addCoinBar(6);
        nodes::show(timeText, false);
    } else if (mh::isPrivate(shopType)) {
        // Has to run before the first updateRefreshTime below, which counts down to the points
        // read here.
        readRefreshPoints();
        resetButton = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Group_1/Btn_Reset");
        nodes::bindTouch(resetButton, [this](engine::Ref* s, TouchEventType t) { onClickRefresh(s, t); });
        addCoinBar(1);
    }
    // A first call with no time passed, so the countdown is right at once and not one second late.
    updateRefreshTime(0);
    schedule([this](float dt) { updateRefreshTime(dt); }, 1.f, kCountdownKey);
    // A stand-alone window closes on the back key; in the store's page the store has its own.
    if (!customLayout) ui::common::addBackKeyListener(this, [this] { hide(); });
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kFragmentLayout)) {
        rootNode->runAction(t);
        // The timeline is started and at once held on frame 10, so it sets the pose of that frame
        // and plays nothing.
        t->gotoFrameAndPause(10);
    }
}

// The first two places of the bar are the same for both shops; `third` is the kind that differs, 6
// for ShopType_1 and 1 for the private shop.
void MarketHUD::addCoinBar(int third) {
    engine::Node* holder = nodes::child(rootNode, "Root");
    CoinBar* bar = holder != nullptr ? CoinBar::create() : nullptr;
    if (bar == nullptr) return;
    bar->show(static_cast<COINBAR_TYPE>(4), static_cast<COINBAR_TYPE>(2), static_cast<COINBAR_TYPE>(third),
              false, false);
    const engine::Size& size = holder->getContentSize();
    // Placed at the holder's full width and height, the corner opposite its origin. The order of
    // 999 keeps the bar above the table.
    bar->setPosition(engine::Vec2(size.width, size.height));
    holder->addChild(bar, 999, "CoinBar");
}

// Each point is its own setting, with ids 10000 apart: the third row is read at
// kFirstRefreshPointSetting + 20000. The points are appended without clearing the list, which
// relies on build coming here just once.
void MarketHUD::readRefreshPoints() {
    refreshTimeCount = data::serverSettingInt(kRefreshCountSetting, 0);
    // Rows past the int range of ids cannot exist.
    const int rows = std::min(refreshTimeCount, (INT_MAX - kFirstRefreshPointSetting) / 10000);
    // A count of 0 or less reads nothing.
    for (int i = 0; i < rows; ++i) {
        const std::string* text = data::serverSetting(kFirstRefreshPointSetting + i * 10000);
        if (text == nullptr) continue;
        std::vector<std::string> pieces;
        HelpFunc::split(*text, ":", pieces);
        // A point is three parts, so "12:30:0" becomes hour 12, minute 30, second 0. Other shapes
        // are skipped, which can leave refreshTimes shorter than refreshTimeCount.
        if (pieces.size() != 3) continue;
        refreshTimes.push_back(
            {util::textToInt(pieces[0]), util::textToInt(pieces[1]), util::textToInt(pieces[2])});
    }
}

void MarketHUD::hide() {
    setVisible(false);
    // The removal can free the window, so a caller must not touch it afterwards. The buy panel is
    // no child of it and stays on the store view.
    removeFromParentAndCleanup(true);
}

void MarketHUD::onClickButtonBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void MarketHUD::onClickStoreTabButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    IntArgs args;
    args.value = nodes::tagOf(sender);
    // The window does not change shops by itself; it reports the tab's number and leaves the
    // switch to the listeners.
    ui::common::fireUi(&LogicEventSystem::StoreFragmentTab, args);
}

// Points into the market store's live list, so use the result at once and do not keep it: the next
// shop answer may replace the contents. Null for a type that is neither of the two shops.
const std::vector<pto::shop::Goods>* MarketHUD::currentGoods() const {
    if (mh::isPrivate(shopType)) return &mh::market().m_marketGoods;
    if (shopType == pto::shop::ShopType_1) return &mh::market().m_chickenCurGoods;
    return nullptr;
}

void MarketHUD::updateShop() {
    if (rootNode == nullptr) return;
    if (shopType == pto::shop::ShopType_1) {
        goodsCount = static_cast<int>(mh::market().m_chickenCurGoods.size());
        initNextChickenInfo();
    } else if (mh::isPrivate(shopType)) {
        updateResetButton();
        goodsCount = static_cast<int>(mh::market().m_marketGoods.size());
    }
    // Comes after goodsCount is set, so the table asks for as many rows as the list now has.
    if (goodsTable != nullptr) goodsTable->reloadData();
}

void MarketHUD::updateResetButton() {
    const auto& costs = mh::market().m_refreshCosts;
    const int total = static_cast<int>(costs.size());
    // Clamped so that a count outside the cost list can neither index past it nor show a negative
    // rest. With 5 costs and 2 used the label reads 3/5 and the price is costs[2]; with 5 used it
    // reads 0/5, shows the last cost and the button is off.
    const int used = std::clamp(mh::market().m_curHmRfTimes, 0, total);
    engine::Node* tips = nodes::child(resetButton, "Tips");
    const bool left = used < total;
    nodes::setText(tips, mh::formatted(mh::kTextRefreshTimes, std::to_string(total - used) + "/" + std::to_string(total)));
    // The price is shown or hidden in every state: a button that showed no price keeps none of it.
    // It is the next refresh's price while some are left, else the last one's.
    nodes::showAt(resetButton, "Icon", total > 0);
    nodes::showAt(resetButton, "Num", total > 0);
    if (total > 0) {
        const auto& cost = left ? costs[static_cast<std::size_t>(used)] : costs.back();
        storeview::setMoneyView(mh::items(), resetButton, static_cast<config::shop::MoneyType>(cost.moneytype()),
                                cost.moneynums(), false);
    }
    mh::setUsable(resetButton, left);
}

// False while this window's own refresh waits for its answer, so a second press sends nothing.
bool MarketHUD::getCanClickRefresh() const { return !mh::refreshAsk().out(m_asker); }

void MarketHUD::initNextChickenInfo() {
    const auto& next = mh::market().m_chickenNextGoods;
    for (size_t i = 1; i <= 4; ++i) {
        engine::Node* item = nodes::child(rootNode, "Root/Group_2/Next/Item_" + std::to_string(i));
        if (item == nullptr) continue;
        // The layout's slots count from 1 and the list from 0. With two goods coming next, slots 1
        // and 2 show them and slots 3 and 4 are hidden.
        item->setVisible(next.size() >= i);
        if (next.size() >= i) storeview::setItemView(mh::items(), item, next[i - 1].goodsitemid(), -1, true);
    }
}

void MarketHUD::setCoinNum(int amount) {
    nodes::setTextAt(rootNode, "Root/Wnd/gold_0", std::to_string(amount));
}
void MarketHUD::setBootyNum(int amount) {
    nodes::setTextAt(rootNode, "Root/Wnd/gems_0", std::to_string(amount));
}

void MarketHUD::updateCoinAndBooty() {
    setCoinNum(mh::items().getCoinNum());
    setBootyNum(mh::items().getBootyNum());
}

void MarketHUD::drawShop() {
    updateCoinAndBooty();
    updateShop();
}

bool MarketHUD::onOpenChickenShop(const LogicEventArgs&) {
    updateShop();
    return true;
}

// The price of `count` units bought after `sold` are gone, by the tiers in `prices`. fillCell asks
// for one unit, onClickButtonBuyItem for the whole chosen count.
int MarketHUD::getItemPrice(int sold, int count, const std::string& prices) {
    return util::tierPrice(sold, count, prices);
}

bool MarketHUD::isChinese() {
    const int language = engine::getCurrentLanguage();
    // Both of these languages take the "_cn" label pictures in fillCell; the others keep the
    // pictures of the layout.
    return language == 0 || language == 2;
}

// ---- countdown and refresh

void MarketHUD::updateRefreshTime(float dt) {
    // The clock gives milliseconds; everything below counts in seconds.
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    // Counted before the early returns below, so the cooldown runs out even when there is no
    // countdown to show. It may end a little under zero, which is why it is tested with > 0.
    if (refreshCooldown > 0) refreshCooldown -= dt;
    int64_t days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    if (shopType == pto::shop::ShopType_1) {
        const int64_t left = mh::market().m_chickenRotateTime - now;
        // Once the rotation time has passed, all parts stay 0 and the text reads zero seconds. For
        // 93784 seconds left the parts are 1 day, 2 hours, 3 minutes and 4 seconds.
        if (left >= 0) {
            days = left / mh::kDaySeconds;
            hours = static_cast<int>(left / 3600 - days * 24);
            minutes = static_cast<int>(left / 60 % 60);
            seconds = static_cast<int>(left % 60);
            if (left >= mh::kDaySeconds) {
                if (timeText != nullptr)
                    timeText->setString(mh::formatted(mh::kTextDaysLeft, days, hours, minutes));
                // The text with days has no seconds and is complete here; going on would overwrite
                // it with the hours text.
                return;
            }
        }
    } else if (mh::isPrivate(shopType)) {
        bool show = false;
        updatePrivateCountdown(now, hours, minutes, seconds, show);
        // Without a usable refresh point the label keeps what it has, rather than showing zero
        // seconds.
        if (!show) return;
    }
    std::string text;
    // The largest part that is not zero picks the text: 3725 seconds use the hours text with 1, 2
    // and 5, and 125 seconds use the minutes text with 2 and 5.
    if (hours >= 1)
        text = mh::formatted(mh::kTextHoursLeft, hours, minutes, seconds);
    else if (minutes >= 1)
        text = mh::formatted(mh::kTextMinutesLeft, minutes, seconds);
    else
        text = mh::formatted(mh::kTextSecondsLeft, seconds);
    if (timeText != nullptr) timeText->setString(text);
}

// Counts down to the soonest point later than the time of day, shown one second short so that
// the point itself reads 0:00:00. A point passing between two ticks asks for the new goods once.
void MarketHUD::updatePrivateCountdown(int64_t now, int& hours, int& minutes, int& seconds, bool& show) {
    // The smaller of the two counts, because malformed points were skipped when they were read.
    const size_t points = std::min(refreshTimes.size(), static_cast<size_t>(std::max(refreshTimeCount, 0)));
    if (points == 0) return;
    const time_t t = static_cast<time_t>(now);
    struct tm local {};
    // The points are times of day in the device's local time zone, so the current time is broken
    // down in the same zone.
    if (localtime_r(&t, &local) == nullptr) return;
    const int64_t ofDay = int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec;
    int64_t left = mh::kDaySeconds;
    for (size_t i = 0; i < points; ++i) {
        const RefreshTime& p = refreshTimes[i];
        // The second modulo brings a negative time into the day, since % keeps the sign in C++: -1
        // becomes 86399. A point of 24:00:00 becomes 0, which is midnight.
        const int64_t at = ((int64_t{p.hour} * 3600 + int64_t{p.minute} * 60 + p.second) % mh::kDaySeconds +
                            mh::kDaySeconds) %
                           mh::kDaySeconds;
        // Wraps past midnight: at 23:00 (82800) a point at 01:00 (3600) gives -79200, and adding a
        // day makes it 7200 seconds.
        int64_t wait = ((at - ofDay) % mh::kDaySeconds + mh::kDaySeconds) % mh::kDaySeconds;
        // A point that is due right now counts as tomorrow's. So `left` is at least 1, and the
        // shown time, one less, cannot go negative.
        if (wait == 0) wait = mh::kDaySeconds;
        left = std::min(left, wait);
    }
    // The target is the moment the previous tick worked out, and 0 before the first tick, which
    // therefore asks for nothing. With a point at noon, the tick at 11:59:59 sets noon as the
    // target, and the first tick at or after noon sends the request.
    if (countdownTarget != 0 && now >= countdownTarget) {
        autoRefreshArmed = false;
        requestRefresh();
    }
    // Moves the target on to the next point, so the same point is not asked for again on the next
    // tick.
    countdownTarget = now + left;
    const int64_t shown = left - 1;
    hours = static_cast<int>(shown / 3600);
    minutes = static_cast<int>(shown / 60 % 60);
    seconds = static_cast<int>(shown % 60);
    if (shown == 0) autoRefreshArmed = true;
    show = true;
}

// A plain open of the shop, without the hmrefresh flag that onClickRefresh sets. No ask is
// registered for it, so the button stays usable.
void MarketHUD::requestRefresh() {
    pto::shop::COpenStore open;
    open.set_shoptype(pto::shop::ShopType_0);
    if (!data::LogicLink::send(open))
        engine::log("MarketHUD: the private shop's new goods were not asked for (send refused)");
}

void MarketHUD::onClickRefresh(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (!getCanClickRefresh()) return;
    if (refreshCooldown > 0) {
        MessageTip::CreateTips(nodes::text(mh::kTextRefreshCooldown));
        return;
    }
    const auto& costs = mh::market().m_refreshCosts;
    const int used = mh::market().m_curHmRfTimes;
    // Guards the index below, and means that no costs, or none left, gives no refresh: the same
    // limit at which updateResetButton turns the button off.
    if (used < 0 || used >= static_cast<int>(costs.size())) return;
    const auto& cost = costs[static_cast<size_t>(used)];
    if (cost.moneytype() == 1 && cost.moneynums() > mh::items().getBootyNum()) {
        // Copied out of the cost list, which a shop answer may replace while the offer is open.
        // The condition reads the balance anew on each call, so it turns false once the money
        // suffices.
        const int64_t needed = cost.moneynums();
        offerbox::recharge(this, nodes::text(mh::kTextBootyShort), [needed] { return needed > mh::items().getBootyNum(); });
        return;
    }
    pto::shop::COpenStore open;
    open.set_shoptype(pto::shop::ShopType_0);
    open.set_hmrefresh(true);
    // A closed connection ends the ask: the button takes a press again.
    if (!mh::refreshAsk().ask(
            m_asker, {}, open, [](const ShopOpenArgs&) { MessageTip::CreateTips(nodes::text(mh::kTextRefreshed)); },
            {.sayRefused = false})) {
        bag::showRefusedSend();
        return;
    }
    // Started after a request that went out, so a refused one can be tried again at once.
    // updateRefreshTime counts it down.
    refreshCooldown = kRefreshCooldown;
}

// ---- the goods table

long MarketHUD::numberOfCellsInTableView(engine::ui::TableView*) { return goodsCount; }

engine::Size MarketHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    // The size is that of the hidden template, the same for each row.
    engine::Node* cell = nodes::child(rootNode, "Root/Cell");
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

engine::ui::TableViewCell* MarketHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    // Takes a cell that scrolled out of view if there is one, and makes a new one otherwise.
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    // Each fill on a new copy of the template: a recycled cell keeps nothing of the goods it
    // showed before (a kind label, a piece count, a mark a goods without a record never reaches).
    cell->removeChildByName("Cell", true);
    engine::Node* model = nodes::child(rootNode, "Root/Cell");
    engine::Node* clone = model != nullptr ? model->clone() : nullptr;
    if (clone == nullptr) return cell;
    clone->setPosition(engine::Vec2(0, 0));
    // The clone must not take the touch itself, or the tap would not reach the table and
    // tableCellTouched.
    nodes::disableTouch(clone);
    cell->addChild(clone, 0, "Cell");
    // Stays hidden until fillCell shows it, so a row past the end of the list is an empty cell.
    clone->setVisible(false);
    // The row number is the key under which tableCellTouched looks up the goods id.
    cell->setTag(static_cast<int>(idx));
    // The old entry goes first: a row that gets no goods this time must not open those it showed
    // before.
    rowGoodsIds.erase(idx);
    const std::vector<pto::shop::Goods>* goods = currentGoods();
    if (goods != nullptr && idx >= 0 && static_cast<size_t>(idx) < goods->size()) {
        // A copy, so that filling the cell does not depend on the store's list staying as it is.
        const pto::shop::Goods copy = (*goods)[static_cast<size_t>(idx)];
        rowGoodsIds[idx] = copy.goodsid();
        fillCell(clone, copy);
    }
    return cell;
}

void MarketHUD::fillCell(engine::Node* cell, const pto::shop::Goods& goods) {
    cell->setVisible(true);
    nodes::setTextAt(cell, "Name", goods.goodsname());
    engine::Node* cost = nodes::child(cell, "Cost");
    // The private shop's unit price follows the number already sold; in the other shop it is the
    // price at a sold count of 0.
    const int unit = getItemPrice(mh::isPrivate(shopType) ? goods.sellnums() : 0, 1, goods.buyprice());
    nodes::setTextAt(
        cell, "Stock/Num",
        mh::isPrivate(shopType) ? mh::formatted(mh::kTextStock, mh::stockLeft(goods)) : std::string());
    mh::setWhiteText(nodes::child(cost, "Num"), std::to_string(unit));
    storeview::setMoneyView(mh::items(), cost, static_cast<config::shop::MoneyType>(goods.moneytype()), unit,
                            false);
    // Exactly one of gone, owned and buyable holds, and sold out wins over owned. Tag_back serves
    // both states that cannot be bought.
    const bool gone = mh::soldOut(shopType, goods);
    const bool owned = !gone && CStoreDataInfoMgr::isOwnedOrEnough(goods, true);
    const bool buyable = !gone && !owned;
    nodes::showAt(cost, "Icon", buyable);
    nodes::showAt(cost, "Num", buyable);
    nodes::showAt(cost, "Tag", gone);
    nodes::showAt(cost, "Tag_back", !buyable);
    nodes::showAt(cost, "Tag_Get", owned);
    nodes::showAt(cell, "Count", false);
    storeview::setItemView(mh::items(), nodes::child(cell, "Item"), goods.goodsitemid(), -1, false);
    // The last four digits of an item id tell its kind: 1230110 % 10000 is 110, an item looked up
    // in BaseItemConfig.
    if (goods.goodsitemid() % 10000 == 110) {
        const auto* item = TableConfigs::get<BaseItemConfig>(goods.goodsitemid());
        if (item == nullptr) return;
        engine::Node* type = nodes::child(cell, "Type");
        nodes::show(type, false);
        if (item->Classification[0] != mh::kPieceItemType) {
            mh::showItemKind(type, *item);
        } else {
            engine::Node* count = nodes::child(cell, "Count");
            nodes::show(count, true);
            mh::showPieceProgress(count, *item);
        }
    }
    // One label at most: 1 shows the hot mark, 2 the discount and 3 the new mark. Another value
    // hides all three.
    const int label = goods.suggestlabel();
    engine::Node* discount = nodes::child(cell, "Img_Discount");
    engine::Node* hot = nodes::child(cell, "Img_Hot");
    engine::Node* fresh = nodes::child(cell, "Img_New");
    nodes::show(discount, label == 2);
    nodes::show(hot, label == 1);
    nodes::show(fresh, label == 3);
    if (label == 2)
        nodes::setTextAt(discount, "Tag",
                         mh::formatted(mh::kTextDiscount, static_cast<int64_t>(goods.labelvar())));
    if (label == 1 && isChinese()) nodes::loadFrame(hot, "hot_cn.png");
    if (label == 3 && isChinese()) nodes::loadFrame(fresh, "new_cn.png");
    nodes::showAt(cell, "Back_Special", !goods.bgpic().empty());
    engine::Node* free = nodes::child(cell, "Img_Free");
    nodes::show(free, mh::isFreeGoods(goods));
    if (mh::isFreeGoods(goods) && isChinese()) nodes::loadFrame(free, "free_cn.png");
}

void MarketHUD::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) {
    if (cell == nullptr) return;
    const std::vector<pto::shop::Goods>* goods = currentGoods();
    // Goes from row to id and then from id to the present index. If row 2 was drawn with goods 77
    // and a new answer moved them to index 5, the tap opens index 5.
    const auto shown = rowGoodsIds.find(cell->getTag());
    if (goods == nullptr || shown == rowGoodsIds.end()) return;
    // The goods the row shows, wherever it is now; nothing once the list dropped it.
    for (size_t i = 0; i < goods->size(); ++i)
        if ((*goods)[i].goodsid() == shown->second) {
            showBuyWindow(static_cast<int>(i));
            return;
        }
}

// ---- the buy panel

const pto::shop::Goods* MarketHUD::selectedGoods() const {
    // By id: a later shop answer replaces and re-sorts the list under the open panel.
    const std::vector<pto::shop::Goods>* goods = currentGoods();
    // The flag tells "nothing chosen" apart from an id of 0. The pointer found below leads into
    // the live list, so callers that go on to do more copy the goods first.
    if (goods == nullptr || !hasSelection) return nullptr;
    for (const pto::shop::Goods& g : *goods)
        if (g.goodsid() == selectedGoodsId) return &g;
    return nullptr;
}

// A treasure case that has a preview gets the layout with a list of its contents; everything else,
// also an item without a record, gets the plain one.
engine::Node* MarketHUD::loadBuyPanel(const pto::shop::Goods& goods) {
    const auto* item = TableConfigs::get<BaseItemConfig>(goods.goodsitemid());
    const auto* preview = item != nullptr && item->Classification[1] == mh::kTreasureCaseSmallType
                              ? storefill::treasurePreviewOf(item)
                              : nullptr;
    if (preview == nullptr) return HelpFunc::CreateUINode(kBuyLayout, true);
    engine::Node* panel = HelpFunc::CreateUINode(kBuyShowLayout, true);
    if (panel == nullptr) return nullptr;
    auto* model = nodes::childAs<engine::ui::Widget>(panel, "Root/Wnd/Main/Show/Cell");
    nodes::show(model, false);
    auto* list = nodes::childAs<engine::ui::ListView>(panel, "Root/Wnd/Main/Show/List");
    // The panel still works for buying without its preview list, so it is returned as it is.
    if (list == nullptr || model == nullptr) return panel;
    std::vector<int> ids;
    // "101|102" gives two ids and so two cells, each a clone of the hidden model.
    HelpFunc::split(preview->PreviewItems, "|", ids);
    for (int id : ids) {
        engine::ui::Widget* cell = model->clone();
        cell->setVisible(true);
        storeview::setItemNodeView(mh::items(), nodes::child(cell, "Icon"), id, -1, true, false, false);
        list->pushBackCustomItem(cell);
    }
    return panel;
}

void MarketHUD::bindBuyPanel(engine::Node* panel) {
    // The panel sits on the store view and may outlive this window: each button reaches the window
    // through `self_`, and a close on an orphaned panel only hides it.
    std::shared_ptr<MarketHUD*> self = self_;
    using Handler = void (MarketHUD::*)(engine::Ref*, TouchEventType);
    // Wraps a member handler so that a press does nothing once the window is gone.
    auto bound = [self](Handler h) {
        return [self, h](engine::Ref* s, TouchEventType t) {
            if (MarketHUD* hud = *self) (hud->*h)(s, t);
        };
    };
    // Holding the bare panel pointer is sound because the buttons that carry this callback are the
    // panel's own children.
    auto back = [self, panel](engine::Ref* s, TouchEventType t) {
        if (MarketHUD* hud = *self)
            hud->onClickButtonBuyBack(s, t);
        else if (t == TouchEventType::Ended)
            panel->setVisible(false);
    };
    for (const char* path : {"Root/Wnd/Btn_Close", "Root/Space", "Root/Wnd/Main/Btn_Cancel"})
        nodes::bindTouchAt(panel, path, back);
    // Same order as kStepButtons, since the loop below pairs path and handler by index.
    const Handler steps[] = {&MarketHUD::onClickButtonBuyLeft, &MarketHUD::onClickButtonBuyRight,
                             &MarketHUD::onClickButtonBtn_Minus10, &MarketHUD::onClickButtonBtn_Add10,
                             &MarketHUD::onClickItemBarBtnMax100Button};
    for (size_t i = 0; i < std::size(mh::kStepButtons); ++i)
        nodes::bindTouchAt(panel, mh::kStepButtons[i].path, bound(steps[i]));
    nodes::bindTouchAt(panel, "Root/Wnd/Main/BuyMany/Btn_Max", bound(&MarketHUD::onClickMax));
    nodes::bindTouchAt(panel, "Root/Wnd/Main/Btn_Buy", bound(&MarketHUD::onClickButtonBuyItem));
}

void MarketHUD::showBuyWindow(int index) {
    // A panel that is still open is reused and just gets the new selection. After hideBuyWindow
    // the pointer is null, so the next opening builds a new panel, which may need the other
    // layout.
    if (buyWindow == nullptr) {
        const std::vector<pto::shop::Goods>* goods = currentGoods();
        if (goods == nullptr || index < 0 || static_cast<size_t>(index) >= goods->size()) return;
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        // The panel's parent is looked up by name in the running scene; without a store view
        // nothing opens.
        engine::Node* store = scene != nullptr ? scene->getChildByName(kStoreViewName) : nullptr;
        if (store == nullptr) return;
        engine::Node* panel = loadBuyPanel((*goods)[static_cast<size_t>(index)]);
        if (panel == nullptr) {
            engine::log("MarketHUD: the buy panel's layout did not load");
            return;
        }
        // A closed panel was only hidden and still hangs here under the same name. If its removal
        // runs its exit callback, that finds buyWindow pointing elsewhere and changes nothing.
        if (engine::Node* old = store->getChildByName(kBuyPanelName)) old->removeFromParentAndCleanup(true);
        store->addChild(panel, 10, kBuyPanelName);
        bindBuyPanel(panel);
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kBuyLayout)) {
            panel->runAction(t);
            t->play("Birth", false);
        }
        // One back-key listener per panel; the window may go before the panel, so the
        // callbacks reach it only while it lives.
        std::shared_ptr<MarketHUD*> self = self_;
        ui::common::addBackKeyListener(panel, [self, panel] {
            panel->setVisible(false);
            if (MarketHUD* hud = *self; hud != nullptr && hud->buyWindow == panel) hud->forgetBuyWindow();
        });
        // Covers a panel that is taken down together with the store view: without this, buyWindow
        // would point to a node that left the scene.
        panel->setOnExitCallback([self, panel] {
            if (MarketHUD* hud = *self; hud != nullptr && hud->buyWindow == panel) hud->forgetBuyWindow();
        });
        // The panel of an earlier opening is still retained; its callback goes and its reference
        // is given back before the pointer is overwritten.
        if (buyPanel_ != nullptr) {
            buyPanel_->setOnExitCallback(nullptr);
            buyPanel_->release();
        }
        buyPanel_ = panel;
        // Own reference, so that the callback can be cleared later even if the store view has let
        // go of the panel.
        buyPanel_->retain();
        // Makes updateBuyWindow draw the item cell, since the new panel has not shown any item
        // yet.
        panelItemId_ = 0;
        buyWindow = panel;
    }
    const std::vector<pto::shop::Goods>* goods = currentGoods();
    // Checked again because a reused panel skips the test above. Without a selection
    // updateBuyWindow returns early and the panel keeps its contents.
    hasSelection = goods != nullptr && index >= 0 && static_cast<size_t>(index) < goods->size();
    selectedGoodsId = hasSelection ? (*goods)[static_cast<size_t>(index)].goodsid() : 0;
    buyCount = 1;
    buyWindow->setVisible(true);
    updateBuyWindow();
}

void MarketHUD::forgetBuyWindow() {
    buyWindow = nullptr;
    // A button still held when the panel goes would otherwise keep changing the count.
    for (const mh::StepButton& b : mh::kStepButtons) unschedule(b.key);
}

void MarketHUD::hideBuyWindow() {
    // Hidden first, because forgetBuyWindow sets the pointer to null.
    if (buyWindow != nullptr) buyWindow->setVisible(false);
    forgetBuyWindow();
}

void MarketHUD::onClickButtonBuyBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hideBuyWindow();
}

int MarketHUD::affordableMaximum() const {
    const pto::shop::Goods* goods = selectedGoods();
    // Without a selection the maximum is 1, which keeps the bounds in changeItemBarValue in order.
    return goods != nullptr ? affordableFor(*goods, util::parseTierPrices(goods->buyprice())) : 1;
}

int MarketHUD::affordableFor(const pto::shop::Goods& goods, const std::vector<int>& tiers) const {
    const int64_t balance = storefill::balanceOf(goods.moneytype());
    if (!mh::isPrivate(shopType)) {
        // The chicken shop's unit is the first tier; its stock is not counted.
        const int unit = util::tierPriceSum(tiers, 0, 1);
        const bool priced = unit >= 1 && goods.moneytype() >= 1 && goods.moneytype() <= 4;
        // With a balance of 1000 and a unit price of 300 the maximum is 3. A balance of 100 gives
        // 0, raised to 1: the count stays at 1 or more even when the money is short.
        return priced ? static_cast<int>(std::clamp<int64_t>(balance / unit, 1, INT_MAX)) : 1;
    }
    return std::max(1, util::affordableUnits(tiers, goods.sellnums(), mh::stockLeft(goods), balance));
}

void MarketHUD::updateBuyWindow() {
    // A closed panel, or goods that have left the list, means nothing to draw; an open panel then
    // keeps what it showed last.
    const pto::shop::Goods* found = buyWindow != nullptr ? selectedGoods() : nullptr;
    if (found == nullptr) return;
    const pto::shop::Goods goods = *found;
    engine::Node* main = nodes::child(buyWindow, "Root/Wnd/Main");
    const bool chicken = !mh::isPrivate(shopType);
    maxBuyCount = chicken ? kChickenStock : mh::stockLeft(goods);
    engine::Node* stock = nodes::child(main, "BuyMany/StockNum");
    nodes::setText(stock, mh::formatted(mh::kTextStock, maxBuyCount));
    // kChickenStock is the stock given to the other shop, which has no count of its own to show,
    // so the label is hidden at that value.
    nodes::show(stock, maxBuyCount != kChickenStock);
    nodes::setTextAt(main, "BuyMany/Num", std::to_string(buyCount));

    // Read once for the price and the maximum.
    const std::vector<int> tiers = util::parseTierPrices(goods.buyprice());
    const int price = util::tierPriceSum(tiers, goods.sellnums(), buyCount);
    engine::Node* cost = nodes::child(main, "Btn_Buy/Cost");
    mh::setWhiteText(nodes::child(cost, "Num"), std::to_string(price));
    storeview::setMoneyView(mh::items(), cost, static_cast<config::shop::MoneyType>(goods.moneytype()), price,
                            true);
    const bool gone = mh::soldOut(shopType, goods);
    const bool owned = !gone && CStoreDataInfoMgr::isOwnedOrEnough(goods, true);
    nodes::showAt(cost, "Icon", !gone && !owned);
    nodes::showAt(cost, "Num", !gone && !owned);
    nodes::showAt(cost, "Tag", gone);
    nodes::showAt(cost, "Tag_Get", owned);

    engine::Node* count = nodes::child(main, "Count");
    // Hidden first and shown again further down for a piece item, so nothing is left over from
    // goods chosen earlier on the same panel.
    nodes::show(count, false);
    // A count change leaves the item as it is: its cell is cloned only for a new item.
    engine::Node* item = nodes::child(main, "Item");
    if (item != nullptr &&
        (item->getChildByName("ItemCell") == nullptr || panelItemId_ != goods.goodsitemid())) {
        storeview::setItemView(mh::items(), item, goods.goodsitemid(), -1, false);
        panelItemId_ = goods.goodsitemid();
    }
    // Two kinds of item set the title and description: 111 from the head icon table and 110 from
    // the item table. Another kind leaves both texts unchanged.
    const int kind = goods.goodsitemid() % 10000;
    if (kind == 111) {
        if (const auto* icon = TableConfigs::get<config::item::HeadIconConfig>(goods.goodsitemid())) {
            nodes::setTextAt(buyWindow, "Root/Wnd/Title", icon->Name);
            nodes::setTextAt(main, "Scroll/Tips", icon->Tips);
        }
    } else if (kind == 110) {
        engine::Node* type = nodes::child(main, "Type");
        nodes::show(type, false);
        if (const auto* item = TableConfigs::get<BaseItemConfig>(goods.goodsitemid())) {
            nodes::setTextAt(buyWindow, "Root/Wnd/Title", item->Name);
            nodes::setTextAt(main, "Scroll/Tips", item->Description);
            if (item->Classification[0] != mh::kPieceItemType) {
                mh::showItemKind(type, *item);
            } else {
                nodes::show(count, true);
                mh::showPieceProgress(count, *item);
            }
        }
    }
    const CEnhanceMgr::FrequentInfo material = CEnhanceMgr::Instance()->getFrequentInfo(goods.goodsitemid());
    engine::Node* hint = nodes::child(main, "Tips_2");
    if (material.needed) {
        const int have = mh::items().getItemNum(goods.goodsitemid());
        nodes::show(hint, true);
        // The number still missing: 20 needed and 5 held gives 15, while 25 held gives 0 rather
        // than -5.
        nodes::setText(hint, mh::formatted(mh::kTextMaterialNeeded,
                                           std::max<int64_t>(0, int64_t{material.count} - have)));
        nodes::showAt(count, "Icon", false);
        nodes::showAt(count, "Icon_Levelup", true);
        nodes::setTextAt(count, "Stat", std::to_string(have) + "/" + std::to_string(material.count));
    } else {
        nodes::show(hint, false);
        nodes::showAt(count, "Icon_Levelup", false);
    }

    const int most = affordableFor(goods, tiers);
    // Locked goods turn off all the count buttons. Otherwise, with a maximum of 3 and a count of
    // 3, the buttons that raise the count are off and those that lower it are on.
    const bool locked = gone || owned;
    for (const char* path : {"BuyMany/Btn_R", "BuyMany/Btn_Max", "BuyMany/Btn_Add10", "BuyMany/Btn_Add100"})
        mh::setUsable(nodes::child(main, path), !locked && buyCount < most);
    for (const char* path : {"BuyMany/Btn_L", "BuyMany/Btn_Minus10"})
        mh::setUsable(nodes::child(main, path), !locked && buyCount >= 2);
}

void MarketHUD::changeItemBarValue(int delta) {
    // Added in 64 bits and cut back to the int range, so a large step cannot overflow.
    buyCount = static_cast<int>(std::clamp<int64_t>(int64_t{buyCount} + delta, INT_MIN, INT_MAX));
    const int most = affordableMaximum();
    // The maximum is at least 1, so after both tests the count lies between 1 and the maximum.
    // From 5, a step of -10 ends at 1; from 95, a step of +100 with a maximum of 120 ends at 120.
    if (buyCount <= 1) buyCount = 1;
    if (buyCount >= most) buyCount = most;
    updateBuyWindow();
}

void MarketHUD::onClickMax(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || buyWindow == nullptr) return;
    const pto::shop::Goods* goods = selectedGoods();
    if (goods != nullptr) {
        // The price of the first unit, used just to tell whether the goods have a price at all,
        // not to work out the maximum.
        const int unit = getItemPrice(0, 1, goods->buyprice());
        const bool priced = unit >= 1 && goods->moneytype() >= 1 && goods->moneytype() <= 4;
        // The chicken shop without a price keeps the count.
        if (mh::isPrivate(shopType) || priced) buyCount = affordableMaximum();
    }
    if (buyCount <= 0) buyCount = 1;
    updateBuyWindow();
}

// A press starts the button's repeat (and stops the others'), a release inside steps once, a
// release outside stops without a step.
void MarketHUD::stepButton(TouchEventType type, int button) {
    const mh::StepButton& b = mh::kStepButtons[button];
    switch (type) {
        case TouchEventType::Began:
            // All the step buttons share this one clock, so each press starts the delay anew.
            heldTime = 0;
            for (int other : b.stops)
                if (other != mh::kNoButton) unschedule(mh::kStepButtons[other].key);
            schedule([this, button](float) { repeatStep(button); }, repeatInterval, b.key);
            break;
        case TouchEventType::Ended:
            heldTime = 0;
            // This is the step of a plain tap; after a long hold it comes on top of the steps the
            // repeat has made.
            changeItemBarValue(stepOf(button));
            unschedule(b.key);
            break;
        case TouchEventType::Canceled:
            unschedule(b.key);
            break;
        case TouchEventType::Moved:
            break;
    }
}

void MarketHUD::repeatStep(int button) {
    // Adds the nominal interval, not the real time passed. With an interval of 0.25 and a delay of
    // 0.5, the tick at 0.75 would be the first to step, because the delay has to be exceeded.
    heldTime += repeatInterval;
    if (heldTime > holdDelay) changeItemBarValue(stepOf(button));
}

int MarketHUD::stepOf(int button) const {
    // In the order of kStepButtons: stepOf(2) is -stepTen, for Btn_Minus10.
    const int steps[] = {-stepOne, stepOne, -stepTen, stepTen, stepHundred};
    return steps[button];
}

void MarketHUD::onClickButtonBuyLeft(engine::Ref*, TouchEventType type) { stepButton(type, 0); }
void MarketHUD::onClickButtonBuyRight(engine::Ref*, TouchEventType type) { stepButton(type, 1); }
void MarketHUD::onClickButtonBtn_Minus10(engine::Ref*, TouchEventType type) { stepButton(type, 2); }
void MarketHUD::onClickButtonBtn_Add10(engine::Ref*, TouchEventType type) { stepButton(type, 3); }
void MarketHUD::onClickItemBarBtnMax100Button(engine::Ref*, TouchEventType type) { stepButton(type, 4); }

void MarketHUD::onClickButtonBuyItem(engine::Ref*, TouchEventType type) {
    // Only from an open panel: a panel gone with its store view buys nothing.
    if (type != TouchEventType::Ended || buyWindow == nullptr) return;
    const pto::shop::Goods* found = selectedGoods();
    if (found == nullptr) return;
    const pto::shop::Goods goods = *found;
    // Tested again at the press, because the goods may have sold out or become owned since the
    // panel was drawn.
    if (mh::soldOut(shopType, goods)) {
        MessageTip::CreateTips(nodes::text(mh::kTextSoldOut));
        return;
    }
    if (CStoreDataInfoMgr::isOwnedOrEnough(goods, true)) {
        MessageTip::CreateTips(nodes::text(mh::kTextOwned));
        return;
    }
    if (mh::isFreeGoods(goods)) mh::market().takeFreeGoods();
    // The total for all chosen units in the private shop. For the other shop it is 0, so the two
    // balance tests below do not stop the purchase.
    const int price =
        mh::isPrivate(shopType) ? getItemPrice(goods.sellnums(), buyCount, goods.buyprice()) : 0;
    if (goods.moneytype() == 2 && mh::items().getCoinNum() < price) {
        // The store's own coin offer comes first; the dialog opens when that offer was not made.
        // The panel stays open with its count in either case.
        if (!storeview::offerStoreCoins())
            offerbox::opening(this, nodes::text(mh::kTextCoinShort), BuyConform::kName, [] { coinbar::openMushroomDialog(1); },
                              [price] { return mh::items().getCoinNum() < price; });
        return;
    }
    if (goods.moneytype() == 1 && mh::items().getBootyNum() < price) {
        offerbox::recharge(this, nodes::text(mh::kTextBootyShort), [price] { return mh::items().getBootyNum() < price; });
        return;
    }
    pto::shop::CBuyGoods buy;
    buy.set_shoptype(static_cast<pto::shop::ShopType>(shopType));
    buy.set_goodsid(goods.goodsid());
    // The request names the shop, the goods and the count; it carries no price.
    buy.set_buynums(buyCount);
    if (!data::LogicLink::send(buy)) {
        bag::showRefusedSend();
        return;
    }
    // Closes as soon as the request is out, without waiting for an answer. A refused send returns
    // above and leaves the panel open for another try.
    hideBuyWindow();
}
