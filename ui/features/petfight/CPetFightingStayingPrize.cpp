/*
 * Shows the loot gathered by staying, redrawn once a second, and a second window with the list of
 * special stay prizes. The loot window asks for fresh figures when it opens and sends the collect
 * request from cleanup, so closing the window is what collects. The list button sends a request
 * whose reply is put in the pet fight store before the list window is built, because that window
 * reads its rows from there. Both windows replace a list of their layout with a table and serve as
 * its data source, using a hidden cell of the layout as row template.
 */
#include "ui/features/petfight/CPetFightingStayingPrize.h"

#include <algorithm>
#include <limits>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "engine/base/Acts.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "session/SendRefusals.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/OfferBoxes.h"
#include "ui/common/TableReload.h"
#include "ui/common/TableRows.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/features/petfight/PetFightStayLoot.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using Phase = engine::ui::TouchEventType;

template <class... Args>
std::string lootText(int textId, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), args...);
}

// The layout's list swapped for a table of the same size and place (tag 0).
engine::ui::TableView* tableInPlaceOfList(engine::Node* list, engine::ui::TableViewDataSource* source,
                                          engine::ui::TableViewDelegate* delegate) {
    engine::ui::TableView* table = ui::common::tableInPlaceOf(list, source, delegate);
    if (table != nullptr) table->setTag(0);
    return table;
}

// The special prize list's reply names nothing, so the oldest request out takes it, and a window
// closed before the reply uses it up. (The box items' list is the pet fight store's.)
ui::common::AskKind<pto::logic::SGetSpecialStayPrizeList>& specialListAsk() {
    using M = pto::logic::SGetSpecialStayPrizeList;
    // Keeps nothing of the reply itself. Storing it is left to the window that asked, in
    // processSGetSpecialStayPrizeList, so a reply whose window has closed leaves the stored list
    // as it was.
    static ui::common::AskKind<M> kind("the special prize list", ui::common::AskKind<M>::FromMessage{},
                                       [](const M&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

// A reference to the store's own list, not a copy. It should be fetched again for each use and not
// held across anything that may refill the store.
const std::vector<std::pair<int32_t, int64_t>>& lootItems() { return CPetFightingModel::Instance()->stayLootItems; }

}  // namespace

// Table is null when the layout gave no list to replace, and then there is nothing to refresh. A
// full reload suits a list whose length may have changed; the other path asks for an update of
// each row the data source counts now.
void PetFightTableWindow::freshTableView(bool reload) {
    if (table == nullptr) return;
    if (reload) {
        table->reloadData();
        return;
    }
    const long n = numberOfCellsInTableView(table);
    for (long i = 0; i < n; ++i) table->updateCellAtIndex(i);
}

// --- the loot window

CPetFightingStayingPrize* CPetFightingStayingPrize::create() {
    return engine::createObject<CPetFightingStayingPrize>();
}

// Not from the destructor: that runs whenever the last reference goes, after a session's end
// as well, so whether the request left would hang on when the old connection closed.
void CPetFightingStayingPrize::cleanup() {
    // The flag is set before the send, so a window tries to collect once at most, even if cleanup
    // runs again or the send is refused. Close button, OK button, back key and removal by a parent
    // with cleanup all come through here.
    if (!m_collected) {
        m_collected = true;
        if (!data::LogicLink::send(pto::logic::CGetPetFightStayPrize())) {
            engine::log("%s: the collect request was not sent", kClassName);
            // A player's close or a new loot window tells him; a scene being left shows nothing.
            if (!engine::acts::currentIsCut()) MessageTip::CreateTips(nodes::text(kTextRefused));
        }
    }
    m_asker.end();
    PetFightTableWindow::cleanup();
}

// The row size and the table have to be ready before the redraw door opens, since a draw reloads
// the table and the table asks for that size.
bool CPetFightingStayingPrize::initLayer() {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;

    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Yes", [this](engine::Ref* s, Phase t) { onClickOkButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_List", [this](engine::Ref* s, Phase t) { onClickOpenListButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Wnd/Pack/Btn_Add", [this](engine::Ref* s, Phase t) { onClickAddButton(s, t); });
    nodes::setTextAt(rootNode, "Root/Wnd/Tips", nodes::text(kTextTips));

    // This cell is the template tableCellAtIndex hands to rowCell for each row. It is hidden so
    // that it does not show beside the table, and measured because tableCellSizeForIndex answers
    // with its size.
    if (engine::Node* cell = nodes::child(rootNode, "Root/Wnd/Loots/Cell")) {
        cell->setVisible(false);
        cellSize = cell->getContentSize();
    }
    table = tableInPlaceOfList(nodes::child(rootNode, "Root/Wnd/Loots/List"), this, this);
    if (table != nullptr) {
        table->setDirection(engine::ui::TableView::Direction::Horizontal);
        table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::BottomUp);
    }
    m_redraw.open();
    // The time idled and what it accrues go on while the window is up.
    schedule([this](float) { m_redraw.redraw(); }, 1.f, "loot clock");

    // Automatic: the table shows what the store last heard when it is refused. The list comes to
    // the store, whose event draws it. A refresh the player asked for by no press: the hub opens
    // the window by itself too.
    {
        // Acts for as long as it lives, so the braces confine it to this one send. It needs its
        // name: an unnamed temporary would be gone before the send on the next line.
        const BackgroundSends quiet;
        if (!data::LogicLink::send(pto::logic::CShowPetFightStayPrize()))
            engine::log("%s: the loot request was not sent", kClassName);
    }

    // A layout without a timeline simply opens without the animation. The timeline is attached to
    // the root before it is played, and plays once.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        rootNode->runAction(t);
        t->play("Birth", false);
    }
    // Takes the close button's path with a made-up Ended phase, so leaving by the back key fires
    // the gain events too.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(nullptr, Phase::Ended); });
    return true;
}

// Takes the figures from one stayLoot result at one clock reading, so time, gold, experience and
// boxes on screen belong to the same moment.
void CPetFightingStayingPrize::drawLoot() {
    const petfight::StayLoot loot = petfight::stayLoot(*CPetFightingModel::Instance(), CTimeMgr::Instance()->GetCurTime());
    // The add button offers the month card to a player without one.
    nodes::showAt(rootNode, "Root/Wnd/Pack/Btn_Add", RechargeManager::s_Instance.getMonthCardLeftTime() <= 0);
    nodes::setTextAt(rootNode, "Root/Wnd/Pack/Num", std::to_string(loot.boxes) + "/" + std::to_string(loot.cap));
    nodes::setTextAt(rootNode, "Root/Wnd/Reward/Gold/Num", std::to_string(loot.gold));
    nodes::setTextAt(rootNode, "Root/Wnd/Reward/Exp/Num", std::to_string(loot.exp));
    showTime(loot.seconds);
    // A full reload, because the number of loot items may have changed since the last draw.
    freshTableView(true);
}

// 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds, shown in the days form without
// the seconds. 3725 gives 1, 2 and 5 in the hours form, 60 gives 1 and 0 in the minutes form, and
// 59 the seconds form.
void CPetFightingStayingPrize::showTime(int s) {
    const int d = s / 86400, h = s / 3600 - d * 24, m = s / 60 - (s / 3600) * 60, r = s % 60;
    // The order of the tests matters: the seconds case must come before the minutes case, whose
    // test of the hours alone would catch it too. A negative time shows as zeros in the hours
    // form, and exactly 86400 already counts as one day.
    std::string shown;
    if (s < 0)
        shown = lootText(kTextHours, 0, 0, 0);
    else if (s >= 86400)
        shown = lootText(kTextDays, d, h, m);
    else if (h < 1 && m < 1)
        shown = lootText(kTextSeconds, r);
    else if (h < 1)
        shown = lootText(kTextMinutes, m, r);
    else
        shown = lootText(kTextHours, h, m, r);
    nodes::setTextAt(rootNode, "Root/Wnd/Reward/Time/Tag", shown);
}

// The loot is read before the window goes, because the removal runs cleanup, which asks the server
// to collect it.
void CPetFightingStayingPrize::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // What the stores hold at the press, as the window shows it.
    const petfight::StayLoot loot = petfight::stayLoot(*CPetFightingModel::Instance(), CTimeMgr::Instance()->GetCurTime());
    // Kept alive across the events: a handler may remove the hub and this window with it.
    retain();
    // No event is fired for an amount of 0 or less, so an empty loot closes silently. Gold travels
    // in the first of the three values, with the other two at 0.
    if (loot.gold > 0) {
        Int3Args a;
        a.value1 = loot.gold;
        a.value2 = 0;
        a.value3 = 0;
        ui::common::fireUi(&LogicEventSystem::RewardPopupClosed, a);
    }
    if (loot.exp > 0) {
        IntArgs a;
        a.value = loot.exp;
        ui::common::fireUi(&LogicEventSystem::ExpMushGain, a);
    }
    // Has to follow the events. The retain above keeps the object valid here even if a handler has
    // already removed it, and nothing may use a member after the release.
    removeFromParentAndCleanup(true);
    release();
}

// Collects as well, since the removal runs cleanup, but fires neither of the gain events that
// onClickCloseButton sends.
void CPetFightingStayingPrize::onClickOkButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// Asks anew at each press and opens nothing yet; the list window appears when the reply comes. The
// refusal is told here, so the ask's own notice is switched off.
void CPetFightingStayingPrize::onClickOpenListButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    if (!specialListAsk().ask(
            m_asker, {}, pto::logic::CGetSpecialStayPrizeList(),
            [this](const pto::logic::SGetSpecialStayPrizeList& m) { processSGetSpecialStayPrizeList(m); },
            {.sayRefused = false})) {
        engine::log("%s: the special prize list request was not sent", kClassName);
        MessageTip::CreateTips(nodes::text(kTextRefused));
    }
}

// The condition is the test that drawLoot uses to show this button. It is passed as a function so
// that it can be asked again later, when the player may have bought the card.
void CPetFightingStayingPrize::onClickAddButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    offerbox::recharge(this, nodes::text(kTextMonthCard),
                       [] { return RechargeManager::s_Instance.getMonthCardLeftTime() <= 0; }, kRechargePage);
}

// The message is stored first because the new window's initLayer loads its table from the store.
// An earlier list is removed by name, so a second reply replaces the open list and does not stack
// another on it. The maker returns null when the layout fails, and then nothing is added.
void CPetFightingStayingPrize::processSGetSpecialStayPrizeList(const pto::logic::SGetSpecialStayPrizeList& message) {
    CPetFightingModel::Instance()->specialStayPrizes = message;
    removeChildByName(kListName, true);
    CPetFightingStayingListForAll* list = ui::neighbours::openWindow<CPetFightingStayingListForAll>(this, [] {
        CPetFightingStayingListForAll* l = CPetFightingStayingListForAll::create();
        return l != nullptr && l->initLayer() ? l : nullptr;
    });
    if (list != nullptr) addChild(list, 0, kListName);
}

engine::Size CPetFightingStayingPrize::tableCellSizeForIndex(engine::ui::TableView*, long) { return cellSize; }

long CPetFightingStayingPrize::numberOfCellsInTableView(engine::ui::TableView*) {
    return static_cast<long>(lootItems().size());
}

const std::vector<std::pair<int32_t, int64_t>>& CPetFightingStayingPrize::getItems() const { return lootItems(); }

// The index is checked against the store's list again, as that list may have changed since the
// table last asked for the count. Without the template there is no row to fill, and the cell is
// returned as it came.
engine::ui::TableViewCell* CPetFightingStayingPrize::tableCellAtIndex(engine::ui::TableView* t, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(t, nodes::child(rootNode, "Root/Wnd/Loots/Cell"), row);
    if (row == nullptr) return cell;
    const auto& items = lootItems();
    const bool shown = idx >= 0 && idx < static_cast<long>(items.size());
    row->setVisible(shown);
    if (!shown) return cell;
    const auto& [itemId, count] = items[static_cast<size_t>(idx)];
    storeview::setItemNodeView(ItemManager::s_pItemManager, row->getChildByName("Item"), itemId, count, true, false,
                               false);
    // The count has been given to the item view above, so the row's own number label is hidden.
    nodes::showAt(row, "Num", false);
    return cell;
}

// --- the special prize list

CPetFightingStayingListForAll* CPetFightingStayingListForAll::create() {
    return engine::createObject<CPetFightingStayingListForAll>();
}

// Copies each stored entry into a plain record, including those beyond the rows shown. Optional
// fields that are absent become an empty custom head, VIP level 0 and not frozen.
std::vector<StayPrizeInfo> CPetFightingStayingListForAll::getPrizes() const {
    const pto::logic::SGetSpecialStayPrizeList& message = CPetFightingModel::Instance()->specialStayPrizes;
    std::vector<StayPrizeInfo> prizes;
    prizes.reserve(static_cast<size_t>(message.list_size()));
    for (const auto& e : message.list()) {
        StayPrizeInfo p;
        p.userId = e.userid();
        p.nickName = e.nickname();
        p.headIcon = e.headicon();
        p.customHeadIcon = e.has_customheadicon() ? e.customheadicon() : std::string();
        p.timeStamp = e.timestamp();
        p.stageUid = e.stageuid();
        p.itemId = e.itemid();
        p.vipLevel = e.has_viplevel() ? e.viplevel() : 0u;
        p.frozen = e.has_frozen() && e.frozen();
        prizes.push_back(std::move(p));
    }
    return prizes;
}

// The smaller of the stored number and kMaxRows. Both the row count and the index check use it, so
// a valid row index also lies within the full list from getPrizes.
int CPetFightingStayingListForAll::getShownCount() const {
    return std::min(CPetFightingModel::Instance()->specialStayPrizes.list_size(), kMaxRows);
}

bool CPetFightingStayingListForAll::initLayer() {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;

    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    nodes::bindTouchAt(rootNode, "Root/Btn_Close", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    if (engine::Node* cell = nodes::child(rootNode, "Root/Cell")) {
        cell->setVisible(false);
        cellSize = cell->getContentSize();
    }
    engine::Node* list = nodes::child(rootNode, "Root/List");
    // The margin has to be read before the next step puts the table in the list's place. If the
    // node is not a ListView, the spacing keeps its default.
    if (auto* lv = dynamic_cast<engine::ui::ListView*>(list)) rowSpacing = lv->getItemsMargin();
    table = tableInPlaceOfList(list, this, this);
    if (table != nullptr) table->reloadData();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CPetFightingStayingListForAll::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

void CPetFightingStayingListForAll::refreshUI() {
    if (table != nullptr) table->reloadData();
}

// Whole seconds between a stamp and now, both in milliseconds, so 1999 ms give 1. A stamp ahead of
// the clock gives 0 and not a negative age. The stamp is made signed first, so that the
// subtraction is signed as well.
int64_t CPetFightingStayingListForAll::secondsSince(uint64_t stampMs, int64_t nowMs) {
    const int64_t stamp = data::toInt64(stampMs);
    if (nowMs <= stamp) return 0;
    return (nowMs - stamp) / 1000;
}

// The list's item margin is added to the row height, which keeps the rows apart as they were in
// the layout's list.
engine::Size CPetFightingStayingListForAll::tableCellSizeForIndex(engine::ui::TableView*, long) {
    return engine::Size(cellSize.width, cellSize.height + rowSpacing);
}

long CPetFightingStayingListForAll::numberOfCellsInTableView(engine::ui::TableView*) { return getShownCount(); }

engine::ui::TableViewCell* CPetFightingStayingListForAll::tableCellAtIndex(engine::ui::TableView* t, long idx) {
    engine::Node* row = nullptr;
    engine::ui::TableViewCell* cell = nodes::rowCell(t, nodes::child(rootNode, "Root/Cell"), row);
    if (row == nullptr) return cell;
    const bool shown = idx >= 0 && idx < getShownCount();
    row->setVisible(shown);
    // Safe to index because shown has limited idx to the rows that exist. The records are built
    // anew for each row, so a row reflects the store at the time it is filled.
    if (shown) fillRow(row, getPrizes()[static_cast<size_t>(idx)]);
    return cell;
}

void CPetFightingStayingListForAll::fillRow(engine::Node* row, const StayPrizeInfo& p) const {
    // The custom head name goes only to the avatar store, which refuses names that leave its folder.
    storeview::setHeadIcon(RoleInfoManager::s_Instance, row->getChildByName("Head"), p.headIcon, p.userId,
                           p.customHeadIcon, 1, false, static_cast<int>(p.vipLevel), p.frozen);
    nodes::setTextAt(row, "Name", p.nickName);

    // The age is rounded down to its largest unit: 59 seconds read as 0 minutes, 3599 as 59
    // minutes, 7200 as 2 hours and 90000 as 1 day. The day count is capped before it is narrowed
    // to int, so a very old stamp cannot overflow.
    const int64_t e = secondsSince(p.timeStamp, CTimeMgr::Instance()->GetCurTime());
    std::string date;
    if (e < 3600)
        date = lootText(kTextMinutesAgo, static_cast<int>(e / 60));
    else if (e < 86400)
        date = lootText(kTextHoursAgo, static_cast<int>(e / 3600));
    else
        date = lootText(kTextDaysAgo, static_cast<int>(std::min<int64_t>(e / 86400, std::numeric_limits<int>::max())));
    nodes::setTextAt(row, "Date", date);

    using config::petfight::PveStageConfig;
    // The three difficulties use consecutive text ids, so difficulty 1 takes kTextNormalStage
    // itself and 3 the id two above it. The range check keeps other values from picking an
    // unrelated text.
    if (const auto* stage = zeph::xconf::TableConfigs::get<PveStageConfig>(static_cast<int>(p.stageUid));
        stage != nullptr && stage->Difficulty >= 1 && stage->Difficulty <= 3)
        nodes::setTextAt(row, "Level", lootText(kTextNormalStage + stage->Difficulty - 1, stage->StageId,
                                                 stage->SubStageId));
    if (const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(static_cast<int>(p.itemId)))
        nodes::setTextAt(row, "Reward", item->Name);
}
