/*
 * Draws the exchange page afresh from the store's current record whenever something it shows may
 * have changed. initPage() wires the tab buttons and sets m_opened; from then on the events held
 * by m_redraw lead to drawPage(), which redraws tabs, grid, coin bar and description in turn. The
 * grid and the coin bar compare node tags with the record and rebuild only on a difference, so
 * tags serve both as identity and as the id a click reads back. Pointers into the record are
 * looked up for each draw or click and not kept in members. A countdown runs apart from this,
 * through update().
 */
#include "ui/features/store/NewStoreExchange.h"

#include <optional>

#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityExchangePanel.h"
#include "ui/features/store/ItemDetail.h"
#include "ui/features/store/StoreSlotFill.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"
#include "util/TierPrice.h"
#include "util/TimeSpan.h"
#include "ui/neighbours/WindowOpening.h"

using pto::shop::Goods;

namespace {

constexpr int kExTextLevel = 10705;
// The four countdown texts, chosen in update() by the largest unit left.
constexpr int kExTextDays = 451;
constexpr int kExTextHours = 452;
constexpr int kExTextMinutes = 453;
constexpr int kExTextSeconds = 454;
// Values of a tab's desctype: 1 writes desc() as it stands, 2 counts down to endstamp().
constexpr int kExDescText = 1;
constexpr int kExDescCountdown = 2;
constexpr int kExPanelZ = 10;

const pto::shop::SExchangeShopInfo* ex_record() { return CStoreDataInfoMgr::Instance()->getExchangeShopInfo(); }
// Reaching the needed level is enough: at needlvl 10, level 9 is locked and level 10 is not.
bool ex_locked(const Goods& g) { return static_cast<int64_t>(RoleInfoManager::s_Instance.m_selfInfo.level) < g.needlvl(); }
// A limit of 0 means no limit, so such goods never sell out. With a limit of 5, 4 sold is still
// open and 5 sold is gone.
bool ex_soldOut(const Goods& g) { return g.limitnum() >= 1 && g.sellnums() >= g.limitnum(); }
bool ex_inLobby() { return data::StoreSlots::sceneType() == data::kSceneLobby; }
std::string ex_slotName(int k) { return "Item_" + std::to_string(k); }

enum class ExState { kPlain, kLocked, kGone, kOwned };

// The order decides which mark wins when several apply: goods that are both locked and sold out
// show only the level lock, and sold out goes before owned.
ExState ex_state(const Goods& g) {
    if (ex_locked(g)) return ExState::kLocked;
    if (ex_soldOut(g)) return ExState::kGone;
    if (CStoreDataInfoMgr::isOwnedOrEnough(g, true)) return ExState::kOwned;
    return ExState::kPlain;
}

// The marks of a slot by its state; `price` is the node that stands for the price, and
// `touchGet` whether "Tag_Get" follows the state (a goods change only ever hides it).
void ex_showMarks(engine::Node* slot, const Goods& g, const char* price, bool touchGet) {
    const ExState s = ex_state(g);
    // The price shows in the plain state only; in the other three a mark takes its place.
    nodes::showAt(slot, price, s == ExState::kPlain);
    nodes::showAt(slot, "Tag_back", s == ExState::kGone || s == ExState::kOwned);
    nodes::showAt(slot, "Tag", s == ExState::kGone);
    nodes::showAt(slot, "Tag_Limit", s == ExState::kLocked);
    if (s == ExState::kLocked)
        nodes::setTextAt(slot, "Tag_Limit",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kExTextLevel), int64_t{g.needlvl()}));
    if (touchGet || s == ExState::kLocked || s == ExState::kGone) nodes::showAt(slot, "Tag_Get", s == ExState::kOwned);
}

}  // namespace

NewStoreExchange* NewStoreExchange::create() { return engine::createObject<NewStoreExchange>(); }

NewStoreExchange::~NewStoreExchange() {
    unscheduleUpdate();
}

// A layout that fails to load still returns true: the page exists but is empty, with m_root and
// m_goodsList null, which is why later code tests the list before using it.
bool NewStoreExchange::init() {
    if (!StorePage::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("NewStoreExchange: %s did not load", kLayout);
        return true;
    }
    addChild(m_root, 0, kRootName);
    m_goodsList = nodes::childAs<engine::ui::ListView>(m_root, "Page/List");
    // The timeline comes from another layout than the page itself and is only used to hold the
    // nodes at the pose of frame 10.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kTimelineLayout)) {
        m_root->runAction(t);
        t->gotoFrameAndPause(10);
    }
    storefill::addCoinBar(nodes::child(m_root, "Page"));
    m_redraw.open();
    return true;
}

// Null for a missing record as well as for an index outside it, so callers can pass any tab. The
// result points into the store's record and should be fetched again instead of being kept.
const pto::shop::SExchangeShopInfo_TabInfo* NewStoreExchange::tabInfo(int tab) {
    const pto::shop::SExchangeShopInfo* record = ex_record();
    if (record == nullptr || tab < 0 || tab >= record->tabinfos_size()) return nullptr;
    return &record->tabinfos(tab);
}

// Searches in the record's order, so the first goods would win if an id occurred twice.
const pto::shop::Goods* NewStoreExchange::goodsOf(int tab, int goodsId) {
    const pto::shop::SExchangeShopInfo_TabInfo* info = tabInfo(tab);
    if (info == nullptr) return nullptr;
    for (const pto::shop::Goods& g : info->goodsinfos())
        if (g.goodsid() == goodsId) return &g;
    return nullptr;
}

void NewStoreExchange::initPage(int tab) {
    // These two cells are the models that rows and coins are cloned from. They stay hidden, and
    // each clone is made visible on its own.
    nodes::showAt(m_root, "Page/Cell", false);
    nodes::showAt(m_root, "Page/CoinBar/Cell", false);
    engine::Node* bar = nodes::child(m_root, "Page/TabBar");
    for (int i = 0; i < kTabCount; ++i) {
        auto* button = nodes::childAs<engine::ui::Widget>(bar, "Tab_" + std::to_string(i + 1));
        if (button == nullptr) continue;
        // Names count from 1 and tags from 0: "Tab_1" carries tag 0, the index that
        // onClickTabBtn() hands to tabInfo().
        button->setTag(i);
        button->addClickEventListener([this](engine::Ref* sender) { onClickTabBtn(sender); });
    }
    // A tab the record does not hold (yet) shows an empty grid until a record holds it.
    m_currentTab = tab;
    // Must be set before any event is to redraw the page; until then the redraw callback does
    // nothing.
    m_opened = true;
    drawPage();
}

void NewStoreExchange::onClickTabBtn(engine::Ref* tabButton) {
    auto* clicked = dynamic_cast<engine::Node*>(tabButton);
    // A tap on a tab the record no longer holds is dropped before m_currentTab changes.
    if (clicked == nullptr || tabInfo(clicked->getTag()) == nullptr) return;
    m_currentTab = clicked->getTag();
    // Built again even when the other tab holds the same goods: a tab opens at its top.
    m_gridTab = -2;
    m_redraw.redraw();
}

void NewStoreExchange::drawPage() {
    drawTabs();
    const pto::shop::SExchangeShopInfo_TabInfo* info = tabInfo(m_currentTab);
    // A null tab counts as shown when the list is already empty, so an empty page is not rebuilt
    // over and over.
    if (m_gridTab != m_currentTab || !gridShows(info)) {
        buildGrid(info);
    } else if (info != nullptr) {
        for (int i = 0; i < info->goodsinfos_size(); ++i) {
            const Goods& g = info->goodsinfos(i);
            // Goods index to slot, with rows counted from 0 and slots from 1: at four per row,
            // goods 5 is row 1, slot 2. buildGrid() and gridShows() have to keep the same mapping.
            engine::Node* s = slot(i / kSlotsPerRow, i % kSlotsPerRow + 1);
            ex_showMarks(s, g, "Cost/List", true);
            storefill::showPieceProgress(nodes::child(s, "Count"), g.goodsitemid(), "NewStoreExchange");
        }
    }
    drawCoinBar(info);
    drawDescription(info);
}

// Shows as many buttons as the record has tabs, up to kTabCount: with three tabs, Tab_1 to Tab_3
// show and the rest are hidden.
void NewStoreExchange::drawTabs() {
    const pto::shop::SExchangeShopInfo* record = ex_record();
    engine::Node* bar = nodes::child(m_root, "Page/TabBar");
    for (int i = 0; i < kTabCount; ++i) {
        engine::Node* button = nodes::child(bar, "Tab_" + std::to_string(i + 1));
        if (button == nullptr) continue;
        const bool held = record != nullptr && i < record->tabinfos_size();
        button->setVisible(held);
        if (!held) continue;
        nodes::setTextAt(button, "Tag", record->tabinfos(i).tabname());
        nodes::setTextAt(button, "Tag_Down", record->tabinfos(i).tabname());
        const bool chosen = i == m_currentTab;
        nodes::setBright(button, !chosen);
        // The chosen button is disabled, so tapping it again cannot rebuild the grid and lose the
        // scroll.
        if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setEnabled(!chosen);
        nodes::showAt(button, "Tag", !chosen);
        nodes::showAt(button, "Tag_Down", chosen);
    }
}

engine::Node* NewStoreExchange::slot(int row, int k) const {
    // The negative test comes first because a negative row cast to size_t would turn into a huge
    // number.
    if (m_goodsList == nullptr || row < 0 || static_cast<size_t>(row) >= m_goodsList->getItems().size()) return nullptr;
    return nodes::child(m_goodsList->getItem(static_cast<size_t>(row)), ex_slotName(k));
}

bool NewStoreExchange::gridShows(const pto::shop::SExchangeShopInfo_TabInfo* info) const {
    if (m_goodsList == nullptr) return false;
    const int n = info != nullptr ? info->goodsinfos_size() : 0;
    // Rows are rounded up: 9 goods at four per row give (9 + 3) / 4 = 3 rows, and 0 goods give
    // none.
    if (m_goodsList->getItems().size() != static_cast<size_t>((n + kSlotsPerRow - 1) / kSlotsPerRow)) return false;
    for (int i = 0; i < n; ++i) {
        const engine::Node* s = slot(i / kSlotsPerRow, i % kSlotsPerRow + 1);
        // Compared by the same rule fillSlot() tags with, including 0 for an id that has no tag.
        // Any change of id or order therefore forces a rebuild, while changed marks alone do not.
        if (s == nullptr || s->getTag() != storefill::tagOf(info->goodsinfos(i).goodsid()).value_or(0)) return false;
    }
    return true;
}

void NewStoreExchange::buildGrid(const pto::shop::SExchangeShopInfo_TabInfo* info) {
    // Noted before the early return, so a tab without goods also counts as built.
    m_gridTab = m_currentTab;
    if (m_goodsList != nullptr) m_goodsList->removeAllItems();
    if (info == nullptr || m_goodsList == nullptr) return;
    auto* model = nodes::childAs<engine::ui::Widget>(m_root, "Page/Cell");
    const int n = info->goodsinfos_size();
    for (int i = 0; i < n && model != nullptr; ++i) {
        const int k = i % kSlotsPerRow;
        // Each fourth goods opens a new row, which must be in the list before getItem() below asks
        // for it.
        if (k == 0) {
            auto* row = dynamic_cast<engine::ui::Widget*>(model->clone());
            if (row == nullptr) break;
            m_goodsList->pushBackCustomItem(row);
            row->setVisible(true);
        }
        engine::ui::Widget* row = m_goodsList->getItem(static_cast<size_t>(i / kSlotsPerRow));
        // k counts from 0 and slot names from 1. With 6 goods the last has k = 1 and fills Item_2,
        // after which Item_3 and Item_4 are hidden.
        engine::Node* s = nodes::child(row, ex_slotName(k + 1));
        if (s == nullptr) continue;
        fillSlot(s, info->goodsinfos(i));
        // The last row's slots after the last goods stay empty.
        if (i == n - 1)
            for (int after = k + 2; after <= kSlotsPerRow; ++after) nodes::showAt(row, ex_slotName(after), false);
    }
}

void NewStoreExchange::drawDescription(const pto::shop::SExchangeShopInfo_TabInfo* info) {
    if (info == nullptr) {
        // No tab of the record: nothing of one that was there before.
        setCountdown(false);
        nodes::setTextAt(m_root, "Page/Tips", "");
        return;
    }
    const int descType = static_cast<int>(info->desctype());
    if (descType == kExDescCountdown && info->has_endstamp()) {
        // Set before the countdown starts. If one is already running, setCountdown() changes
        // nothing and the next update() simply counts to the new end.
        m_countdownEnd = info->endstamp();
        setCountdown(true);
        return;
    }
    // Any other kind leaves the line, and a countdown running, as they were.
    if (descType != kExDescText) return;
    // Stopped before the text is written, or the next frame's update() would overwrite it.
    setCountdown(false);
    nodes::setTextAt(m_root, "Page/Tips", info->desc());
}

void NewStoreExchange::fillSlot(engine::Node* s, const Goods& g) {
    s->setVisible(true);
    // Tagged as the buy page's slots are: an id whose tag would leave the int range gets none,
    // and an untagged slot (0) never reads as goods 0.
    s->setTag(storefill::tagOf(g.goodsid()).value_or(0));
    if (auto* w = dynamic_cast<engine::ui::Widget*>(s)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([this](engine::Ref* sender) {
            // The tag is read at the click, not captured, and kTagBase is taken off again to get
            // the goods' id. An untagged slot falls below the base and does nothing.
            const int tag = nodes::tagOf(sender);
            if (tag >= storefill::kTagBase) onClickItemButton(tag - storefill::kTagBase);
        });
    }
    nodes::showAt(s, "Back_Special", !g.bgpic().empty());
    nodes::setTextAt(s, "Name", g.goodsname());
    storeview::setItemView(ItemManager::s_pItemManager, nodes::child(s, "Item"), g.goodsitemid(), -1, false);
    storefill::showPieceProgress(nodes::child(s, "Count"), g.goodsitemid(), "NewStoreExchange");
    // Left empty when the goods carry no label value, which keeps "none" apart from a value of 0.
    std::optional<int64_t> value;
    if (g.has_labelvar()) value = static_cast<int64_t>(g.labelvar());
    storefill::showCornerLabel(s, g.has_suggestlabel() ? static_cast<int>(g.suggestlabel()) : 0, value);
    fillCosts(s, g);
}

void NewStoreExchange::fillCosts(engine::Node* s, const Goods& g) {
    auto* list = nodes::childAs<engine::ui::ListView>(s, "Cost/List");
    auto* model = nodes::childAs<engine::ui::Widget>(s, "Cost/Cell");
    if (list != nullptr) list->removeAllItems();
    nodes::show(model, false);
    if (list != nullptr && model != nullptr) {
        // A single cost is centred by widening the model to the whole list and moving its parts to
        // the middle. This has to happen before the cloning below, since the clones take over the
        // model's size and positions. A list 200 wide puts both parts at x = 100.
        if (g.costiteminfo_size() == 1) {
            const int w = static_cast<int>(list->getContentSize().width);
            model->setContentSize(engine::Size(static_cast<float>(w), model->getContentSize().height));
            for (const char* part : {"Item", "Num"})
                if (engine::Node* p = model->getChildByName(part))
                    p->setPosition(engine::Vec2(static_cast<float>(w / 2), p->getPosition().y));
        }
        for (const auto& cost : g.costiteminfo()) {
            auto* cell = dynamic_cast<engine::ui::Widget*>(model->clone());
            if (cell == nullptr) continue;
            cell->setVisible(true);
            list->pushBackCustomItem(cell);
            setItemInfo(cell, cost);
        }
    }
    // Comes last, as the state decides whether the list just filled is shown at all.
    ex_showMarks(s, g, "Cost/List", true);
}

void NewStoreExchange::setItemInfo(engine::Node* cell, const pto::backpack::ItemInfo& cost) {
    storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(cell, "Item"), static_cast<int>(cost.itemid()),
                               -1, true, false, false);
    nodes::setTextAt(cell, "Num", std::to_string(cost.itemnum()));
}

void NewStoreExchange::drawCoinBar(const pto::shop::SExchangeShopInfo_TabInfo* info) {
    auto* list = nodes::childAs<engine::ui::ListView>(m_root, "Page/CoinBar/List");
    if (list == nullptr) return;
    const auto& cells = list->getItems();
    // The bar can be kept only if it has the same items in the same order; a null tab never
    // matches, so its bar is emptied below.
    bool same = info != nullptr && cells.size() == static_cast<size_t>(info->itemorders_size());
    for (size_t j = 0; same && j < cells.size(); ++j)
        same = cells[j]->getTag() == static_cast<int>(info->itemorders(static_cast<int>(j)));
    if (same) {
        // The counts in place, so the bar keeps its scroll.
        for (engine::ui::Widget* cell : cells)
            nodes::setTextAt(cell, "Num", std::to_string(ItemManager::s_pItemManager.getItemNum(cell->getTag())));
        return;
    }
    list->removeAllItems();
    auto* model = nodes::childAs<engine::ui::Widget>(m_root, "Page/CoinBar/Cell");
    if (info == nullptr || model == nullptr) return;
    for (uint32_t id : info->itemorders()) {
        auto* cell = dynamic_cast<engine::ui::Widget*>(model->clone());
        if (cell == nullptr) continue;
        const int itemId = static_cast<int>(id);
        // The item id is the cell's tag: the comparison above, the count update and the click all
        // read it from there.
        cell->setTag(itemId);
        cell->setVisible(true);
        storeview::setItemNodeView(ItemManager::s_pItemManager, nodes::child(cell, "Item"), itemId, -1, false, false,
                                   false);
        nodes::setTextAt(cell, "Num", std::to_string(ItemManager::s_pItemManager.getItemNum(itemId)));
        cell->setTouchEnabled(true);
        cell->addClickEventListener([](engine::Ref* sender) {
            const int tag = nodes::tagOf(sender);
            // Reads the scene at the tap, so outside the lobby the coins show their counts but
            // open nothing.
            if (tag <= 0 || !ex_inLobby()) return;
            // The lobby's one item detail, opened on the item as every other window opens it.
            ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().openItemDetail(tag);
        });
        list->pushBackCustomItem(cell);
    }
}

void NewStoreExchange::onClickItemButton(int goodsId) {
    if (tabInfo(m_currentTab) == nullptr) return;
    // Without its goods there is nothing to exchange: an empty one could only ask for id 0.
    if (goodsOf(m_currentTab, goodsId) == nullptr) {
        engine::log("NewStoreExchange: no goods %d on tab %d", goodsId, m_currentTab);
        return;
    }
    if (!ex_inLobby()) return;
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    engine::Node* store = scene != nullptr ? scene->getChildByName("storeview") : nullptr;
    if (store == nullptr) return;
    // An earlier panel is removed by name first, so the store window holds one exchange panel at a
    // time.
    store->removeChildByName(kPanelName, true);
    // Opened on the tab and the goods' id, the goods looked up as the store holds them.
    ActivityExchangePanel* panel = ui::neighbours::openWindow<ActivityExchangePanel>(
        this,
        [](int tab, int goods) -> ActivityExchangePanel* {
            const pto::shop::Goods* shown = goodsOf(tab, goods);
            if (shown == nullptr) return nullptr;
            ActivityExchangePanel* made = ActivityExchangePanel::create();
            return made != nullptr && made->initLayer(*shown) ? made : nullptr;
        },
        m_currentTab, goodsId);
    if (panel == nullptr) return;
    // The panel hangs on the store window and not on this page, above the content at kExPanelZ.
    store->addChild(panel, kExPanelZ, kPanelName);
}

void NewStoreExchange::setCountdown(bool on) {
    // Keeps flag and scheduling in step: drawDescription() may ask for the same state on every
    // redraw, and only a real change reaches the scheduler.
    if (on == m_countingDown) return;
    m_countingDown = on;
    if (on)
        scheduleUpdate();
    else
        unscheduleUpdate();
}

void NewStoreExchange::update(float) {
    const int64_t left = util::millisUntil(m_countdownEnd, CTimeMgr::Instance()->GetCurTime());
    // No end time, or one that has passed, stops the countdown and leaves the last text standing
    // until the next draw.
    if (m_countdownEnd < 1 || left < 1) {
        setCountdown(false);
        return;
    }
    const util::TimeSpan t = util::splitMillis(left);
    TextFormatUtil* f = TextFormatUtil::getSingleton();
    std::string text;
    // Shows the largest unit and the ones below it, but drops the seconds from a day up: 90061 s
    // reads 1 day, 1 hour, 1 minute, and 3725 s reads 1 hour, 2 minutes, 5 seconds.
    if (t.totalSeconds >= 86400)
        text = f->formatText(nodes::text(kExTextDays), t.days, t.hours, t.minutes);
    else if (t.hours >= 1)
        text = f->formatText(nodes::text(kExTextHours), t.hours, t.minutes, t.seconds);
    else if (t.minutes >= 1)
        text = f->formatText(nodes::text(kExTextMinutes), t.minutes, t.seconds);
    else
        text = f->formatText(nodes::text(kExTextSeconds), t.seconds);
    nodes::setTextAt(m_root, "Page/Tips", text);
}

int NewStoreExchange::getItemPrice(int start, int count, const std::string& prices) {
    return util::tierPrice(start, count, prices);
}
