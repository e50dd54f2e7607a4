/*
 * Shows purchase-limited goods in a scrolling grid, one list per refresh type, with a label for
 * the time until that list refreshes. drawGoods() removes the old cells, sorts the store's goods
 * into m_lists and lays out the list chosen by m_shownList; setTab() only switches between lists
 * already read. Cells are removed by names counted from the shown list's size, so clearing has to
 * come before m_lists or m_shownList changes. A one-second timer rewrites the label between draws.
 */
#include "ui/features/store/NewStoreRestrictionView.h"

#include <string>

#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/store/CNewStoreBuyItemView.h"
#include "ui/features/store/StoreSlotFill.h"
#include "ui/store/ItemCells.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"
#include "util/TimeSpan.h"

namespace {

// Index 0 has a text of its own; the others count up from the daily one, which fillCell() relies
// on.
constexpr int kRvTextTimesNone = 40206;
constexpr int kRvTextTimesDaily = 40203;
constexpr int kRvTextNoPeriod = 40207;
constexpr int kRvTextDays = 40202;
constexpr int kRvTextHours = 40208;
constexpr int kRvTextMinutes = 40209;
constexpr engine::Color4B kRvChosenTab{55, 67, 79, 255};
constexpr engine::Color4B kRvTab{255, 255, 255, 255};

int64_t rv_now() { return CTimeMgr::Instance()->GetCurTime(); }
std::string rv_cellName(int i) { return "cell_" + std::to_string(i); }

}  // namespace

NewStoreRestrictionView* NewStoreRestrictionView::create() {
    return engine::createObject<NewStoreRestrictionView>();
}

NewStoreRestrictionView::NewStoreRestrictionView() {
    // The timer runs whether or not the layout loads; a tick without the label node returns at
    // once.
    schedule([this](float dt) { updateRefreshTime(dt); }, 1.f, kRefreshKey);
}

NewStoreRestrictionView::~NewStoreRestrictionView() {
    unschedule(kRefreshKey);
}

// Returns true even when the layout does not load, which leaves an empty page and not a failed
// one.
bool NewStoreRestrictionView::init() {
    if (!StorePage::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("NewStoreRestrictionView: %s did not load", kLayout);
        return true;
    }
    addChild(m_root, 0, kRootName);
    m_scrollView = nodes::childAs<engine::ui::ScrollView>(m_root, "Page/ScrollView");
    m_refreshText = nodes::childAs<engine::ui::Text>(m_root, "Page/Slogan/Text");

    m_redraw.open();

    engine::Node* bar = nodes::child(m_root, "Page/TabBar");
    for (int i = 0; i < kListCount; ++i) {
        // Button names count from 0 here, so name and tag agree. The tag is a button number, which
        // m_tabMap turns into a list index.
        engine::Node* button = nodes::child(bar, "Tab_" + std::to_string(i));
        if (button == nullptr) continue;
        button->setTag(i);
        nodes::bindTouch(button, this, &NewStoreRestrictionView::onClickTabButton);
    }
    paintTabs(m_startTab);

    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->gotoFrameAndPause(10);
    }
    storefill::addCoinBar(nodes::child(m_root, "Page"));
    return true;
}

// Takes a button number, not a list index; the two can differ, as m_tabMap maps one to the other.
void NewStoreRestrictionView::paintTabs(int chosen) {
    engine::Node* bar = nodes::child(m_root, "Page/TabBar");
    for (int i = 0; i < kListCount; ++i) {
        engine::Node* button = nodes::child(bar, "Tab_" + std::to_string(i));
        if (button == nullptr) continue;
        nodes::setBright(button, i != chosen);
        if (auto* label = nodes::childAs<engine::ui::Text>(button, "Tag"))
            label->setTextColor(i == chosen ? kRvChosenTab : kRvTab);
    }
}

void NewStoreRestrictionView::synchronousData() {
    for (auto& l : m_lists) l.clear();
    CStoreDataInfoMgr* store = CStoreDataInfoMgr::Instance();
    const int64_t now = rv_now();
    // Walks a copy of the ids, so a change to the store's own list during the loop cannot
    // invalidate the iteration.
    for (int id : std::vector<int32_t>(store->m_overflowIds)) {
        const Commodity c = store->getCommodityForID(id);
        if (c.id == -1 || !storefill::inShowWindow(c, now)) continue;
        // The refresh type is used as an index into m_lists just below, so a value outside it has
        // to be dropped here.
        if (c.refreshType < 0 || c.refreshType >= kListCount) continue;
        if (!storefill::listable(c, false, "NewStoreRestrictionView")) continue;
        m_lists[static_cast<size_t>(c.refreshType)].push_back(c);
    }
    // Sorted once here, so switching tabs can lay a list out without sorting again.
    for (auto& l : m_lists) korvo_util::sort(l.begin(), l.end(), CStoreDataInfoMgr::sort_rec_rule);
    m_dailyRefreshTime = store->m_overflowDailyRefreshTime;
    m_weeklyRefreshTime = store->m_overflowWeeklyRefreshTime;
    m_monthlyRefreshTime = store->m_overflowMonthlyRefreshTime;
}

// Works only while m_lists and m_shownList still describe the cells on screen, since it removes
// cell_0 up to the list's size less one.
void NewStoreRestrictionView::clearScrollChildren() {
    if (m_scrollView == nullptr) return;
    const int n = static_cast<int>(m_lists[static_cast<size_t>(m_shownList)].size());
    for (int i = 0; i < n; ++i) m_scrollView->removeChildByName(rv_cellName(i), true);
}

engine::Node* NewStoreRestrictionView::cell(int index) const {
    return m_scrollView != nullptr ? m_scrollView->getChildByName(rv_cellName(index)) : nullptr;
}

void NewStoreRestrictionView::initGoods() {
    engine::Node* model = nodes::child(m_root, "Page/Cell");
    if (model != nullptr && m_scrollView != nullptr) {
        model->setVisible(false);
        const engine::Size cellSize = model->getContentSize();
        const float w = cellSize.width;
        const float h = cellSize.height;
        const std::vector<Commodity>& shown = m_lists[static_cast<size_t>(m_shownList)];
        const int n = static_cast<int>(shown.size());
        // The width the cells leave free is split between the columns: three columns of 200 in a
        // width of 660 would leave gaps of 30.
        const float gap = (m_scrollView->getContentSize().width - kColumns * w) / (kColumns - 1);
        const int rows = n / kColumns;
        const float height = gap * static_cast<float>(rows) + h * static_cast<float>(rows + 1);
        m_scrollView->setInnerContainerSize(engine::Size(m_scrollView->getInnerContainerSize().width, height));
        // Read once, so all cells of a draw are judged at the same moment.
        const int64_t now = rv_now();
        for (int i = 0; i < n; ++i) {
            engine::Node* c = model->clone();
            if (c == nullptr) continue;
            c->setVisible(true);
            m_scrollView->addChild(c, 0, rv_cellName(i));
            const int col = i % kColumns;
            const int row = i / kColumns;
            // y grows upwards, so positions count down from the full height: row 0 sits at height
            // - h and row 1 at height - 2h - gap. The height must be the one given to the inner
            // container.
            c->setPosition(engine::Vec2(static_cast<float>(col) * (gap + w),
                                        height - h * static_cast<float>(row + 1) - gap * static_cast<float>(row)));
            fillCell(c, shown[static_cast<size_t>(i)], now);
        }
    }
    // Called directly so that a new list does not show the former label until the next tick.
    updateRefreshTime(0);
}

void NewStoreRestrictionView::fillCell(engine::Node* cell, const Commodity& c, int64_t now) {
    // The commodity's id, which onClickItemButton() reads back from the tapped cell.
    cell->setTag(c.id);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(cell)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([this](engine::Ref* sender) { onClickItemButton(sender); });
    }
    storefill::fillCommodityCell(cell, c, now);
    storefill::showCornerLabel(cell, c.suggestLabel, int64_t{c.labelVar});
    nodes::showAt(cell, "Back_Special", !c.bgPic.empty());
    // List 1 uses 40203, list 2 uses 40204 and list 3 uses 40205.
    const int times = m_shownList == 0 ? kRvTextTimesNone : kRvTextTimesDaily + m_shownList - 1;
    nodes::setTextAt(cell, "Times", TextFormatUtil::getSingleton()->formatText(nodes::text(times), c.boughtCount,
                                                                                c.limitCount));
}

void NewStoreRestrictionView::setTab(int listIndex) {
    if (listIndex < 0 || listIndex >= kListCount) return;
    // Before the switch, because the count comes from the old list: going from 8 goods to 3 in the
    // other order would remove only three cells and leave five behind.
    clearScrollChildren();
    m_shownList = listIndex;
    initGoods();
}

void NewStoreRestrictionView::onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    const int tab = nodes::tagOf(sender);
    const auto it = m_tabMap.find(tab);
    // A button missing from the map falls back to list 0.
    const int listIndex = it != m_tabMap.end() ? it->second : 0;
    // Tapping the list already shown changes nothing, so its scroll position stays.
    if (listIndex == m_shownList) return;
    paintTabs(tab);
    setTab(listIndex);
}

void NewStoreRestrictionView::onClickItemButton(engine::Ref* sender) {
    // Looked up again at the tap, so the sold-out and owned flags passed on fit the store's
    // present state and not that of the last draw.
    const Commodity c = CStoreDataInfoMgr::Instance()->getCommodityForID(nodes::tagOf(sender));
    if (c.id == -1) return;
    const bool soldOut = CStoreDataInfoMgr::isSoldOut(c);
    const bool owned = CStoreDataInfoMgr::isOwnedOrEnough(c, true);
    CNewStoreBuyItemView::openOnStore(c.id, soldOut, false, owned, -1);
}

void NewStoreRestrictionView::drawGoods() {
    // Must run before synchronousData(), which may change how many goods the shown list has.
    clearScrollChildren();
    synchronousData();
    initGoods();
}

void NewStoreRestrictionView::updateRefreshTime(float) {
    if (m_refreshText == nullptr) return;
    // Only lists 1 to 3 have a refresh time; any other gets the fixed text.
    if (m_shownList < 1 || m_shownList > 3) {
        m_refreshText->setString(nodes::text(kRvTextNoPeriod));
        return;
    }
    const int64_t when = m_shownList == 1 ? m_dailyRefreshTime
                         : m_shownList == 2 ? m_weeklyRefreshTime
                                            : m_monthlyRefreshTime;
    const util::TimeSpan left = util::splitMillis(util::millisUntil(when, rv_now()));
    TextFormatUtil* f = TextFormatUtil::getSingleton();
    // Past its time, or under a minute away, the label shows nothing.
    std::string label;
    // Only the largest whole unit is shown, rounded down: 25 hours reads 1 day, 23 hours 59
    // minutes reads 23 hours, and 59 seconds leaves the label empty.
    if (left.totalSeconds >= 0) {
        if (left.totalHours() >= 24)
            label = f->formatText(nodes::text(kRvTextDays), left.days);
        else if (left.totalHours() >= 1)
            label = f->formatText(nodes::text(kRvTextHours), left.totalHours());
        else if (left.totalMinutes() >= 1)
            label = f->formatText(nodes::text(kRvTextMinutes), left.totalMinutes());
    }
    m_refreshText->setString(label);
}
