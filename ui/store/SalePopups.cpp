/*
 * Fills and runs the two offer windows from the recharge and shop stores. TimelimitGift draws the
 * first limited gift, and a one-second schedule redraws its countdown or empties the layer once
 * the gift has ended. TomorrowGiftView follows the shop store's status, and its tick redraws the
 * clock and starts the closing when the offer is over. Both open their redraw door only after the
 * layout has loaded, and later draws read the stores again. A press to buy sends a recharge
 * command and shows a tip when the send reports failure.
 */
#include "ui/store/SalePopups.h"

#include <cstdint>
#include <cstdio>
#include <optional>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/role/RoleClamp.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Ref.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/UiEvents.h"
#include "ui/store/ItemCells.h"
#include "ui/store/VIPView.h"
#include "util/TextNumber.h"
#include "util/TimeSpan.h"

using engine::Node;

namespace {

void setString(Node* n, const std::string& s) {
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setString(s);
}

// Removal drops the parent's reference, which may be the last one; the local reference holds the
// node until the removal and its cleanup have finished.
void removeSelf(Node* n) {
    engine::RefPtr<Node> keep(n);
    n->removeFromParentAndCleanup(true);
}

// The first limited gift when it is one: it carries its gift record with at least one item.
const pto::recharge::RechargeFiledItem* limitGift() {
    // Only the front entry is looked at, even if a later one is a gift with items. The result
    // points into the store's own list, so callers look it up again on each use and do not keep
    // it.
    const auto& list = RechargeManager::s_Instance.m_limitGiftItems;
    if (list.empty() || !list.front().has_limitgift() || list.front().limitgift().itemlist_size() < 1) return nullptr;
    return &list.front();
}

void setEnabledBright(Node* n, bool on) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setEnabled(on);
    HelpFunc::SetButtonBright(n, on);
}

// The name of an item or head-icon row; null for other ids and missing rows.
const std::string* itemName(int id) {
    using zeph::xconf::TableConfigs;
    // The last four digits of the id choose the table: 20110 leaves 110 and is looked up among the
    // base items, while 20111 leaves 111 and goes to the head icons. The pointer leads into the
    // table row, not to a copy.
    if (id % 10000 == 110)
        if (const auto* row = TableConfigs::get<config::item::BaseItemConfig>(id)) return &row->Name;
    if (id % 10000 == 111)
        if (const auto* row = TableConfigs::get<config::item::HeadIconConfig>(id)) return &row->Name;
    return nullptr;
}

}  // namespace

// --- the time-limited sale ---

TimelimitGift* TimelimitGift::create() {
    // A window whose layout does not load is not shown (the pool frees it).
    TimelimitGift* view = engine::createObject<TimelimitGift>();
    return view != nullptr && view->initLayer() ? view : nullptr;
}

bool TimelimitGift::initLayer() {
    // A repeated call must not add a second back-key listener, notice handler or schedule, so it
    // only asks for a redraw. Its result tells whether a layout is up at that moment, which is
    // false after an ended offer took it down.
    if (m_built) {
        m_redraw.redraw();
        return m_rootNode != nullptr;
    }
    if (!buildLayout()) return false;
    // Set only after the layout has loaded, so a call after a failed load tries to build again.
    m_built = true;
    ui::common::addBackKeyListener(this, [this] { removeSelf(this); });
    m_notices.onEvent(&LogicEventSystem::LimitRechargeClose, [this](const LogicEventArgs&) { onLimitRechargeClose(); });
    m_redraw.open();
    // The schedule outlives the layout: while m_timeText is null each tick returns early, and the
    // counting goes on once a rebuild has set it again.
    schedule([this](float) { updateRemainTime(); }, kTickSeconds, "updateRemainTime");
    return true;
}

bool TimelimitGift::buildLayout() {
    m_rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (m_rootNode == nullptr) {
        engine::log("TimelimitGift: %s does not load", kLayout);
        return false;
    }
    addChild(m_rootNode, 0, "TimeSale");
    for (const char* path : {"Root/Wnd/Btn_Close", "Root/Space"})
        if (auto* close = m_rootNode->getChildByPathAs<engine::ui::Widget>(path))
            close->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout)) {
        m_rootNode->runAction(timeline);
        timeline->play("Birth", false);
    }
    return true;
}

void TimelimitGift::updateRecharge() { m_redraw.redraw(); }

void TimelimitGift::drawGift() {
    // An ended offer took the layout down; the store holding another one (or none) since draws
    // the window again, as one opened now draws it, and the lobby refreshes this open one
    // rather than opening another.
    if (m_rootNode == nullptr && !offerEnded() && !buildLayout()) return;
    fillGift();
    // Must follow fillGift, which sets m_timeText for the layout now in place.
    updateRemainTime();
}

void TimelimitGift::fillGift() {
    Node* wnd = m_rootNode != nullptr ? m_rootNode->getChildByPath("Root/Wnd") : nullptr;
    if (wnd == nullptr) return;
    const pto::recharge::RechargeFiledItem* gift = limitGift();
    ItemManager& items = ItemManager::s_pItemManager;
    // Cells count from 1 and list entries from 0, so a gift with two entries fills Item_1 and
    // Item_2 and hides Item_3 to Item_6. Entries past the sixth are not drawn.
    for (int i = 1; i <= 6; ++i) {
        Node* cell = wnd->getChildByName("Item_" + std::to_string(i));
        if (cell == nullptr) continue;
        const bool has = gift != nullptr && gift->limitgift().itemlist_size() >= i;
        cell->setVisible(has);
        if (!has) continue;
        // The index is in range because the list was found to hold at least i entries. A count
        // that was not sent becomes -1, which keeps it apart from a sent 0.
        const auto& item = gift->limitgift().itemlist(i - 1);
        // The server's uint32 whole: cut to an int, a count past 2^31 turned negative and was hidden.
        const int64_t count = item.has_itemnum() ? int64_t{item.itemnum()} : -1;
        storeview::setItemNodeView(items, cell, static_cast<int>(item.itemid()), count, true, false, false);
    }
    // Filled before the test for a missing gift, so without one this cell is drawn with 0 and does
    // not keep the amount of an earlier gift.
    if (Node* pay = wnd->getChildByName("Item_Pay"))
        storeview::setItemNodeView(items, pay, kBootyItem, gift != nullptr ? gift->obaingems() : 0, true,
                                   false, false);
    // A redraw can find the gift gone, so the texts of an earlier fill are blanked and the fill
    // ends here, before anything below reads through the null pointer.
    if (gift == nullptr) {
        for (const char* path : {"Title/Tag", "Tag", "Cost/OldNum", "Discount", "Cost/NewNum"})
            setString(wnd->getChildByPath(path), "");
        m_timeText = wnd->getChildByName("Time");
        HelpFunc::SetButtonBright(wnd->getChildByName("Btn_OldBuy"), false);
        // A gift that has gone is not bought through an earlier binding.
        if (auto* buy = wnd->getChildByPathAs<engine::ui::Widget>("Btn_Buy")) buy->addTouchEventListener(nullptr);
        return;
    }
    setString(wnd->getChildByPath("Title/Tag"), gift->prodectname());
    setString(wnd->getChildByPath("Tag"), gift->prodectdesc());
    // In 64 bits: a large price times the percentage must not wrap.
    const long long old = static_cast<long long>(gift->price()) * gift->oldpriceoverride() / 100;
    // Prices are held in hundredths and oldpriceoverride is a percentage. A price of 600 at 250
    // gives an old price of 1500, passed on as 15.0, and the discount text reads 150%. The integer
    // division drops the rest: 99 at 150 gives 148.
    setString(wnd->getChildByPath("Cost/OldNum"),
              RechargeManager::PriceToString(gift->moneytype(), static_cast<float>(static_cast<double>(old) / 100.0)));
    setString(wnd->getChildByPath("Discount"), std::to_string(gift->oldpriceoverride() - 100) + "%");
    if (auto* icon = wnd->getChildByPathAs<engine::ui::ImageView>("Img_Pay"))
        icon->loadTexture(gift->showicon(), engine::ui::TextureResType::Plist);
    setString(wnd->getChildByPath("Cost/NewNum"),
              RechargeManager::PriceToString(gift->moneytype(), static_cast<float>(gift->price() / 100.0)));
    m_timeText = wnd->getChildByName("Time");
    HelpFunc::SetButtonBright(wnd->getChildByName("Btn_OldBuy"), false);
    if (auto* buy = wnd->getChildByPathAs<engine::ui::Widget>("Btn_Buy")) {
        buy->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickBuyButton(s, t); });
        // The product id and the price travel on the button, so a press reads both from the same
        // fill even if the store's list has changed since.
        buy->setTag(gift->productid());
        buy->setStringTag(std::to_string(gift->price()));
    }
}

namespace {

// The milliseconds the first limited gift has left; null without a gift.
std::optional<long long> giftLeft() {
    // Looked up again on each call, so when the store takes another gift the next tick counts
    // towards the new end.
    const pto::recharge::RechargeFiledItem* gift = limitGift();
    if (gift == nullptr) return std::nullopt;
    // An end past the signed range is far off, not over, as the lobby's button counts it.
    const int64_t end = data::toInt64(gift->limitgift().endtime());
    return util::millisUntil(end, CTimeMgr::Instance()->GetTimeStamp(nullptr));
}

}  // namespace

bool TimelimitGift::offerEnded() {
    // No gift counts as not ended, which lets drawGift build the layout again for a window with
    // nothing to sell.
    const std::optional<long long> left = giftLeft();
    return left.has_value() && *left < -999;
}

void TimelimitGift::updateRemainTime() {
    const std::optional<long long> leftOf = giftLeft();
    if (m_timeText == nullptr || !leftOf.has_value()) return;
    const long long left = *leftOf;
    // From -999 to -1 the divisions below all truncate to 0, so the text stays at 00:00:00 for
    // that last second; at -1000 the offer counts as ended.
    if (left < -999) {
        // The offer is over: the window stays an empty layer until it is closed or the store
        // holds another offer.
        removeAllChildrenWithCleanup(true);
        // The nodes behind both pointers have just been removed. A null m_rootNode is also what
        // makes drawGift build the layout again, and a null m_timeText stops the following ticks.
        m_rootNode = nullptr;
        m_timeText = nullptr;
        return;
    }
    // With 3725000 ms left, hours is 1, minutes is (3725 - 3600) / 60 = 2 and seconds is 3725 - 62
    // * 60 = 5, shown as 01:02:05. Hours are not split into days, so 25 hours show as 25.
    const long long hours = left / 3600000;
    const long long minutes = (left / 1000 - hours * 3600) / 60;
    const long long seconds = left / 1000 - (left / 60000) * 60;
    char buf[72];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", hours, minutes, seconds);
    setString(m_timeText, buf);
}

void TimelimitGift::onLimitRechargeClose() {
    // Removing the window at once could destroy it, and the notice door it owns, while that door's
    // handler is still running; the delay lets the handler return first.
    scheduleOnce([this](float) { removeSelf(this); }, kRemoveDelay, "DelayRemove");
}

void TimelimitGift::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) removeSelf(this);
}

void TimelimitGift::onClickBuyButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<Node*>(sender);
    if (button == nullptr) return;
    // The price shown when the window was filled, not the store's current one.
    if (!RechargeManager::s_Instance.SendRechargeCmd(button->getTag(), util::textToInt(button->getStringTag()), ""))
        storeview::showNotSentTip();
}

// --- the pre-order gift ---

TomorrowGiftView* TomorrowGiftView::create() {
    // Unlike the limited gift, a window whose layout did not load is still returned: init answers
    // true, and updateGiftData does nothing without a root.
    TomorrowGiftView* view = engine::createObject<TomorrowGiftView>();
    if (view != nullptr) view->updateGiftData();
    return view;
}

bool TomorrowGiftView::init() {
    if (!engine::Layer::init()) return false;
    m_rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (m_rootNode == nullptr) {
        engine::log("TomorrowGiftView: %s does not load", kLayout);
        return true;
    }
    addChild(m_rootNode, 0, "TomorrowGiftView");
    if (const Node* wnd = m_rootNode->getChildByPath("Root/Wnd")) {
        // This node stays out of the scene and is owned by the member alone. Its children carry
        // the holder names so that fillRewards can find them by box.
        m_cellsLaid = Node::create();
        for (const char* holder : {"Cell_1", "Cell_2"})
            if (const Node* cells = wnd->getChildByName(holder)) m_cellsLaid->addChild(cells->clone(), 0, holder);
    }
    if (auto* close = m_rootNode->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Btn_Close"))
        close->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    // Kept as a member so that the falling or closing timeline can stop this one before it runs on
    // the same root.
    m_timeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_timeline != nullptr) {
        m_rootNode->runAction(m_timeline);
        m_timeline->play("Birth", false);
    }
    // The back key takes the close button's path, so it too plays the closing and sends the closed
    // notice.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(this, TouchType::Ended); });
    return true;
}

bool TomorrowGiftView::claimOpen() {
    const CStoreDataInfoMgr& store = *CStoreDataInfoMgr::Instance();
    const int s = store.m_tomorrowStatus;
    const long long now = CTimeMgr::Instance()->GetCurTime() / 1000;
    // Both times are cut to whole seconds before they are compared. With status 4 and an end of
    // 10500 ms, a clock of 10900 ms is still second 10 and the claim stays shut; it opens at 11000
    // ms.
    return s == kCanClaim || (s == kClaimAfterEnd && store.m_tomorrowEndTime / 1000 < now);
}

void TomorrowGiftView::fillRewards(bool tomorrow) {
    const CStoreDataInfoMgr& store = *CStoreDataInfoMgr::Instance();
    const auto& rewards = tomorrow ? store.m_tomorrowNextRewards : store.m_tomorrowRewards;
    const std::string box = tomorrow ? "Cell_2" : "Cell_1";
    const std::string holder = "Root/Wnd/" + box + "/Cell_";
    // Every cell as laid first; only the list's own cells are filled below.
    const Node* laid = m_cellsLaid ? m_cellsLaid->getChildByName(box) : nullptr;
    Node* cells = m_rootNode->getChildByPath("Root/Wnd/" + box);
    // Only the parts inside each cell are replaced. The cell nodes themselves stay, and with them
    // the visibility that drawGift sets on them.
    if (laid != nullptr && cells != nullptr)
        for (const Node* cellLaid : laid->getChildren())
            if (Node* cell = cells->getChildByName(cellLaid->getName()))
                for (const Node* part : cellLaid->getChildren()) {
                    Node* now = cell->getChildByName(part->getName());
                    if (now == nullptr) continue;
                    // Read before the removal, which may free the old part. The clone takes over
                    // its order, so the parts stack as before, and its name, so the paths below
                    // and the next draw still find it.
                    const int z = now->getLocalZOrder();
                    cell->removeChild(now, true);
                    cell->addChild(part->clone(), z, part->getName());
                }
    // Entry 0 goes to Cell_1, entry 1 to Cell_2 and so on. A reward with no cell in the layout is
    // passed over.
    for (size_t i = 0; i < rewards.size(); ++i) {
        const std::string cell = holder + std::to_string(i + 1);
        if (Node* item = m_rootNode->getChildByPath(cell + "/FileNode"))
            storeview::setItemNodeView(ItemManager::s_pItemManager, item, rewards[i].itemId, rewards[i].nums,
                                       true, false, false);
        if (const std::string* name = itemName(rewards[i].itemId)) setString(m_rootNode->getChildByPath(cell + "/Text_2"), *name);
    }
}

void TomorrowGiftView::updateGiftData() {
    if (m_rootNode == nullptr || m_closing) return;
    // Only the first call opens the door and starts the schedule, so there is one tick per second
    // however often this is called. The direct tick draws the clock without waiting a second, and
    // starts the closing at once if the offer is already over.
    if (!m_redraw.isOpen()) {
        m_redraw.open();
        schedule([this](float dt) { tick(dt); }, kTickSeconds, kTickKey);
        tick(0.f);
    } else {
        m_redraw.redraw();
    }
}

void TomorrowGiftView::drawGift() {
    if (m_rootNode == nullptr || m_closing) return;
    const int s = CStoreDataInfoMgr::Instance()->m_tomorrowStatus;
    m_timeText = m_rootNode->getChildByPath("Root/Wnd/Time");
    // The two buttons exclude each other: status 2 shows the buy button, 3 and 4 show the claim
    // button, and 5 shows neither.
    if (auto* buy = m_rootNode->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Btn_Buy")) {
        buy->addTouchEventListener([this](engine::Ref* sn, TouchType t) { onClickBuyButton(sn, t); });
        buy->setVisible(s == kCanBuy);
    }
    if (auto* get = m_rootNode->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Btn_Get")) {
        get->addTouchEventListener([this](engine::Ref* sn, TouchType t) { onClickGetReward(sn, t); });
        get->setVisible(s == kCanClaim || s == kClaimAfterEnd);
    }
    fillRewards(false);
    fillRewards(true);
    if (Node* n = m_rootNode->getChildByPath("Root/Wnd/Text_Time")) n->setVisible(s == kCanBuy);
    if (Node* n = m_rootNode->getChildByPath("Root/Wnd/Text_Time_1")) n->setVisible(s == kClaimAfterEnd);
    drawTime();
    if (s == kClaimAfterEnd) {
        // Later draws in status 4 must not start the fall again. Any other status clears the flag,
        // so a return to status 4 plays it once more.
        if (!m_fallPlayed) {
            m_fallPlayed = true;
            // The earlier timeline would otherwise go on running on the same root. The pointer is
            // replaced right after, so it does not keep leading to the stopped one.
            if (m_timeline != nullptr) m_rootNode->stopAction(m_timeline);
            m_timeline = engine::LayoutLoader::createTimeline(kLayout);
            if (m_timeline != nullptr) {
                m_rootNode->runAction(m_timeline);
                m_timeline->play("luo", false);
            }
        }
    } else {
        m_fallPlayed = false;
    }
    // Today's rewards show while they can be bought and, falling, once they can be claimed: drawn
    // in every state, so a gift that went back to claimable shows them as one opened now does.
    for (const char* path : {"Root/Wnd/Cell_1/Cell_1", "Root/Wnd/Cell_1/Cell_2"})
        if (Node* n = m_rootNode->getChildByPath(path)) n->setVisible(s == kCanBuy || s == kClaimAfterEnd);
}

void TomorrowGiftView::drawTime() {
    const CStoreDataInfoMgr& store = *CStoreDataInfoMgr::Instance();
    const int s = store.m_tomorrowStatus;
    const long long now = CTimeMgr::Instance()->GetCurTime() / 1000;
    const long long end = store.m_tomorrowEndTime / 1000;
    if (m_timeText != nullptr) {
        // When end and now fall in the same second the time is already hidden, while a claim in
        // status 4 opens only with the next second.
        m_timeText->setVisible(end > now);
        if (end > now) {
            const long long left = end - now;
            // Capped before the cast, since the time left is 64 bits wide and a far-off end would
            // not fit the int.
            setString(m_timeText, CTimeMgr::TimeToHMS(left > INT32_MAX ? INT32_MAX : static_cast<int>(left)));
        }
    }
    if (Node* n = m_rootNode->getChildByPath("Root/Wnd/Btn_Buy/Text")) n->setVisible(s == kCanBuy);
    if (Node* n = m_rootNode->getChildByPath("Root/Wnd/Btn_Buy/Text1")) n->setVisible(s == kClaimAfterEnd);
    // Set on each tick as well as on each draw, because in status 4 the claim opens through the
    // clock alone, with no store change to cause a redraw.
    setEnabledBright(m_rootNode->getChildByPath("Root/Wnd/Btn_Get"), claimOpen());
}

void TomorrowGiftView::tick(float) {
    if (m_rootNode == nullptr || m_closing) return;
    drawTime();
    const CStoreDataInfoMgr& store = *CStoreDataInfoMgr::Instance();
    const int s = store.m_tomorrowStatus;
    const long long now = CTimeMgr::Instance()->GetCurTime() / 1000;
    // An unsold offer closes by the clock, without waiting for a new status. Statuses 3 and 4 keep
    // the window open past the end so that the gift can still be claimed.
    if (s == kOver || (s == kCanBuy && store.m_tomorrowEndTime / 1000 < now)) onClickCloseButton(this, TouchType::Ended);
}

void TomorrowGiftView::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || m_closing) return;
    // Once: a tick or a second press while the closing plays must not close it again.
    m_closing = true;
    unschedule(kTickKey);
    // The kept reference holds the window through its own removal until the notice has been sent.
    // The notice comes after the removal, so its listeners find the window already gone from its
    // parent.
    auto finish = [this] {
        engine::RefPtr<Node> keep(this);
        removeFromParentAndCleanup(true);
        StringArgs closed;
        closed.text = kName;
        ui::common::fireUi(&LogicEventSystem::PanelClosed, closed);
    };
    engine::Timeline* closing = m_rootNode != nullptr ? engine::LayoutLoader::createTimeline(kLayout) : nullptr;
    // Without a root, a timeline or a "Close" animation no last frame would ever call finish, so
    // the window goes at once.
    if (closing == nullptr || !closing->hasAnimation("Close")) {
        finish();
        return;
    }
    if (m_timeline != nullptr) m_rootNode->stopAction(m_timeline);
    m_timeline = closing;
    m_rootNode->runAction(closing);
    // The window stays in the scene until this last frame; meanwhile m_closing keeps draws, ticks
    // and further closes from touching it.
    closing->setLastFrameCallFunc(finish);
    closing->play("Close", false);
}

void TomorrowGiftView::onClickBuyButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Product and price come from the front pre-order entry at the moment of the press, not from
    // values stored on the button. The status is tested again because the store may have changed
    // since the button was shown.
    const auto& list = RechargeManager::s_Instance.m_preOrderItems;
    if (CStoreDataInfoMgr::Instance()->m_tomorrowStatus != kCanBuy || list.empty()) return;
    if (!RechargeManager::s_Instance.SendRechargeCmd(list.front().productid(), list.front().price(), ""))
        storeview::showNotSentTip();
}

void TomorrowGiftView::onClickGetReward(engine::Ref*, TouchType type) {
    // Tested again at the press, as the status may have changed since the button was last drawn. A
    // successful send changes nothing here; the window follows when the store data changes.
    if (type != TouchType::Ended || !claimOpen()) return;
    if (!data::LogicLink::send(pto::shop::CTomorrowGiftReward())) storeview::showNotSentTip();
}
