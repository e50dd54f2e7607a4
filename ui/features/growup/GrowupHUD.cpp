// The growth road's shell: opening, tabs, page attachment from the layout cache, timers, time
// text, red points, the currency bar, closing and the tutorial hook.

#include "ui/features/growup/GrowupHUD.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sys/time.h>

#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "engine/LayoutLoader.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/growup/GrowupLayoutCache.h"
#include "ui/features/growup/GrowupPages.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

using engine::Node;
using engine::ui::TouchEventType;

namespace growup {

// Runs the shell of a tabbed task window and the helpers its other source files share. show builds
// the root once, sends the task query, binds the buttons, draws, and only then opens the redraw
// door and starts the timers. Later draws go through refreshUI, which sets which page is visible
// before the panels look at that visibility, and ends with the red points. Page layouts come from
// a shared cache, so attachPage strips old bindings before the panels add theirs. Callbacks reach
// the window through a weak handle, and closing hides first and removes a moment later.
AssignTaskDataManager& tasks() { return AssignTaskDataManager::s_pInstance; }

std::string text(int id) { return nodes::text(id); }

std::string textWith(int id, long a) { return TextFormatUtil::getSingleton()->formatText(text(id), a); }

std::string textWith(int id, long a, long b) { return TextFormatUtil::getSingleton()->formatText(text(id), a, b); }

// Fills the slots "Item_1" to "Item_6" and hides the unused ones, since rows are reused: with two
// rewards, slots 1 and 2 are filled and 3 to 6 hidden. Rewards past the sixth are not shown.
void fillRewards(Node* row, const AssignTaskData& task) {
    for (size_t i = 1; i <= 6; ++i) {
        Node* item = row->getChildByName("Item_" + std::to_string(i));
        // A layout may have fewer than six slots; the names must run without a gap, because the
        // first missing one ends the loop.
        if (item == nullptr) break;
        item->setVisible(i <= task.rewards.size());
        if (i <= task.rewards.size())
            storeview::setItemNodeView(ItemManager::s_pItemManager, item, task.rewards[i - 1].itemId,
                                       task.rewards[i - 1].count, true, false, false);
    }
}

// Clears the listeners of a node and, by recursion, of its whole subtree, so a reused layout
// cannot call back into the window that bound it before. Whoever attaches the layout must bind its
// own handlers afterwards.
void dropBindings(Node* n) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) {
        w->addTouchEventListener(nullptr);
        w->addClickEventListener(nullptr);
    }
    // PageView is tested before ScrollView because it is one too. It has two listeners to clear,
    // and its own addEventListener hides the base one, hence the qualified call.
    if (auto* pages = dynamic_cast<engine::ui::PageView*>(n)) {
        pages->addEventListener(engine::ui::PageView::PageCallback());
        pages->engine::ui::ScrollView::addEventListener(engine::ui::ScrollView::Callback());
    } else if (auto* scroll = dynamic_cast<engine::ui::ScrollView*>(n)) {
        scroll->addEventListener(engine::ui::ScrollView::Callback());
    }
    for (Node* c : n->getChildren()) dropBindings(c);
}

}  // namespace growup

using namespace growup;

namespace {

// One tab's page: the layout file, the cache key it is stored under, and the task type whose
// claimable rewards the tab's red point counts.
struct grPageRow {
    const char* file;
    const char* key;
    int taskType;  // -1: no red point
};
// Row order is tab order, and attachPage reads row n - 1 for page n. Task types do not follow it:
// the third tab, index 2, counts type 0.
constexpr grPageRow kGrPages[GrowupHUD::kTabCount] = {
    {"Gui/Growup_MainQuest.csb", "growup_growup_tag", 1},
    {"Gui/Growup_DailyQuest.csb", "growup_daily_tag", 2},
    {"Gui/Growup_LevelMap.csb", "growup_level_tag", 0},
    {"Gui/Growup_LongQuest.csb", "growup_group_tag", 3},
    {"Gui/Growup_Guide.csb", "growup_guild_tag", -1},
};

constexpr engine::Color4B kGrSelectedTabText(55, 67, 79, 255);
constexpr engine::Color4B kGrTabText(255, 255, 255, 255);

std::string grNum(int n) { return std::to_string(n); }

}  // namespace

GrowupHUD* GrowupHUD::create() { return engine::createObject<GrowupHUD>(); }

GrowupHUD::GrowupHUD() : m_handle(std::make_shared<GrowupHUD*>(this)) {}

// Nulls the shared pointer first, so a holder of the handle that outlives the window sees null.
// The releases then balance the retain made for each cell in reloadGroupTaskListView.
GrowupHUD::~GrowupHUD() {
    *m_handle = nullptr;
    for (auto& [big, cells] : m_groupCells)
        for (engine::ui::Widget* w : cells) w->release();
}

bool GrowupHUD::init() { return true; }

// The returned function holds the handle weakly, so it does not keep the window alive. It does
// nothing once the handle has expired or its pointer is null.
GrowupHUD::Bound GrowupHUD::bound(Handler fn) const {
    std::weak_ptr<GrowupHUD*> handle = m_handle;
    return [handle, fn](engine::Ref* sender, TouchEventType type) {
        auto alive = handle.lock();
        if (alive && *alive != nullptr) ((*alive)->*fn)(sender, type);
    };
}

bool GrowupHUD::bindTo(Node* button, Handler fn) const { return nodes::bindTouch(button, bound(fn)); }

bool GrowupHUD::onUpdateTaskInfo() {
    m_redraw.redraw();
    return true;
}

// Order matters: redrawTabs sets the page visibility that pageShown reads, and refreshRedPoint
// comes last because it looks for the group page that refreshGroupTaskPanel attaches.
void GrowupHUD::refreshUI() {
    redrawTabs();
    refreshLevelRewardPanel();
    refreshGrowupTaskPanel();
    refreshDailyTaskPanel();
    refreshGroupTaskPanel();
    refreshGuideTaskPanel();
    refreshRedPoint();
}

void GrowupHUD::show(int tab) {
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            // An empty layer nothing can close would stay over the lobby.
            engine::log("GrowupHUD: %s does not load; the window removes itself\n", kLayout);
            removeSelf();
            return;
        }
        addChild(m_root, 0, "GrowupLayer");
    }
    if (!tasks().sendGetTaskInfo()) engine::log("GrowupHUD: the task query was not sent\n");
    bindTo(nodes::child(m_root, "_Title/Btn_Close"), &GrowupHUD::onClickClose);
    ui::common::addBackKeyListener(this, [this] { hide(); });
    if (Node* bar = nodes::child(m_root, "TabBar")) {
        for (int i = 0; i < kTabCount; ++i) {
            Node* button = bar->getChildByName("Tab_" + grNum(i + 1));
            if (button == nullptr) continue;
            // Tags count from 0 while the node names count from 1: "Tab_1" carries tag 0, which
            // onClickTabButton hands to setTab.
            button->setTag(i);
            bindTo(button, &GrowupHUD::onClickTabButton);
        }
    }
    // Draws at once from the tasks the store already holds, without waiting for the answer to the
    // query sent above.
    initTab(tab);
    m_redraw.open();
    schedule([this](float dt) { updateTime(dt); }, kTimeInterval, "updateTime");
    schedule([this](float dt) { updatePreloadTime(dt); }, kPreloadInterval, "updatePreloadTime");
    if (CoinBar* bar = CoinBar::create()) {
        bar->show(static_cast<COINBAR_TYPE>(3), static_cast<COINBAR_TYPE>(2), static_cast<COINBAR_TYPE>(1), true, false);
        const engine::Size& size = m_root->getContentSize();
        bar->setPosition(engine::Vec2(size.width, size.height));
        m_root->addChild(bar, 999, "CoinBar");
    }
    // Both callbacks are made by bound, so a tutorial that still holds them after the window is
    // gone calls into nothing.
    if (CUserGuideMgr::Instance()->mainStep <= 99) {
        auto& guide = ui::neighbours::Neighbour<ui::neighbours::LobbyGuideCalls>::get();
        guide.setExitRewardFunc(bound(&GrowupHUD::onClickClose), nullptr);
        // The tutorial's level reward hints claim through this window while it is open.
        guide.setLevelClaimFunc(bound(&GrowupHUD::onClickTaskGetButton));
    }
}

void GrowupHUD::initTab(int tab) { setTab(tab); }

// A picked tab wins. Otherwise the counts are tried in tab order, not type order: with no growth
// or daily rewards and three level rewards the result is 2. With nothing to claim it is 0, and the
// guide tab is not chosen this way.
int GrowupHUD::shownTab() const {
    if (m_pickedTab >= 0) return m_pickedTab;
    const int growth = tasks().getRewardTaskCountByType(1);
    const int daily = tasks().getRewardTaskCountByType(2);
    const int level = tasks().getRewardTaskCountByType(0);
    const int group = tasks().getRewardTaskCountByType(3);
    return growth > 0 ? 0 : daily > 0 ? 1 : level > 0 ? 2 : group > 0 ? 3 : 0;
}

void GrowupHUD::setTab(int tab) {
    m_pickedTab = tab;
    refreshUI();
}

void GrowupHUD::redrawTabs() {
    if (m_root == nullptr) return;
    const int tab = shownTab();
    for (int j = 0; j < kTabCount; ++j) {
        Node* button = nodes::child(m_root, "TabBar/Tab_" + grNum(j + 1));
        if (button == nullptr) continue;
        nodes::setBright(button, j != tab);
        if (auto* label = dynamic_cast<engine::ui::Text*>(button->getChildByName("Tag")))
            label->setTextColor(j == tab ? kGrSelectedTabText : kGrTabText);
    }
    // This visibility is also state: pageShown reads it, and a panel such as the group page skips
    // its work while its page is hidden.
    for (int i = 0; i < kTabCount; ++i) nodes::show(nodes::child(m_root, "Page/PageLayout_" + grNum(i + 1)), i == tab);
}

void GrowupHUD::onClickTabButton(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) setTab(nodes::tagOf(sender));
}

void GrowupHUD::onClickClose(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

// Takes the page number from 1, not the tab index from 0: the group tab has index 3 and page
// number 4.
bool GrowupHUD::pageShown(int n) const {
    return m_root != nullptr && nodes::shown(nodes::child(m_root, "Page/PageLayout_" + grNum(n)));
}

// Looks the page up without attaching it. For n = 4 the slot is "Page/PageLayout_4/Page_4", and
// the content is "Page/Page_4" inside that slot.
Node* GrowupHUD::page(int n) const {
    Node* attach = nodes::child(m_root, "Page/PageLayout_" + grNum(n) + "/Page_" + grNum(n));
    return nodes::child(attach, "Page/Page_" + grNum(n));
}

Node* GrowupHUD::attachPage(int n, bool* fresh) {
    if (fresh != nullptr) *fresh = false;
    Node* attach = nodes::child(m_root, "Page/PageLayout_" + grNum(n) + "/Page_" + grNum(n));
    if (attach == nullptr) return nullptr;
    // An attached page is returned untouched, so its bindings survive later redraws and fresh
    // stays false.
    if (Node* existing = attach->getChildByPath("Page/Page_" + grNum(n))) return existing;
    const grPageRow& row = kGrPages[n - 1];
    GrowupLayoutCache* cache = GrowupLayoutCache::getInstance();
    Node* layout = cache->layoutFor(row.key, row.file);
    // The cached page is another open window's: this one loads its own rather than take it away.
    if (layout != nullptr && layout->getParent() != nullptr && layout->isRunning())
        layout = engine::LayoutLoader::createNode(row.file);
    if (layout == nullptr) return nullptr;
    // A cached page still carries the bindings of the window that had it last.
    engine::RefPtr<Node> keep(layout);
    // A node can have one parent, so a layout left in an old slot is detached first. The reference
    // held by keep carries it through until the new slot owns it.
    if (layout->getParent() != nullptr) layout->removeFromParentAndCleanup(false);
    dropBindings(layout);
    // The name "Page" is part of the path that page and the check for an existing page search;
    // under another name the layout would be attached again.
    attach->addChild(layout, 0, "Page");
    cache->restartTimelines(layout);
    if (fresh != nullptr) *fresh = true;
    return layout->getChildByName("Page_" + grNum(n));
}

// Runs once a second and touches just the timer labels that exist and are visible; the two use
// different text ids for the same time left.
void GrowupHUD::updateTime(float) {
    for (Node* t : {m_dailyTimerText, m_noDailyTimerText}) {
        if (t == nullptr || !t->isVisible()) continue;
        formatTimeString(getCurrExpireTime(), t == m_dailyTimerText ? kTextDailyTimer : kTextNoDailyTimer);
        nodes::setText(t, m_timeText);
    }
}

// Stores the hours and minutes left in m_timeText and drops the seconds: 5400 seconds gives 1 and
// 30. A value that is not a number counts as 0.
void GrowupHUD::formatTimeString(double seconds, int textId) {
    // The stamp is the server's uint64: past the range of long (32 bits on 32-bit Android) the
    // cast would be undefined. The edge is -min, a power of two the double holds exactly.
    using Limits = std::numeric_limits<long>;
    // With a 32-bit long the edge is 2147483648. That value itself no longer fits and becomes the
    // maximum, while its negative is exactly the minimum and may still be cast, so one comparison
    // includes the edge and the other does not.
    constexpr double kEdge = -static_cast<double>(Limits::min());
    long s = 0;
    if (std::isnan(seconds))
        engine::log("GrowupHUD: time left is not a number; shown as 0");
    else
        s = seconds >= kEdge ? Limits::max() : seconds < -kEdge ? Limits::min() : static_cast<long>(seconds);
    m_timeText = textWith(textId, s / 3600, (s % 3600) / 60);
}

double GrowupHUD::getCurrTimeSecond() {
    struct timeval tv {};
    CTimeMgr::Instance()->GetCurTime(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1000000.0;
}

// Seconds until the next refresh, 0 once the stamp is reached. A stamp of 1000 at time 940.5 gives
// 59.5, which the timer text shows as 0 hours and 0 minutes.
double GrowupHUD::getCurrExpireTime() {
    const double stamp = tasks().getNextRefreshStamp();
    const double now = getCurrTimeSecond();
    return stamp > now ? stamp - now : 0.0;
}

// Makes one preload call per tick while the flag is set; the first tick that finds it cleared
// stops the timer.
void GrowupHUD::updatePreloadTime(float) {
    if (m_preloadPending) {
        preloadLevelPanel();
        return;
    }
    unschedule("updatePreloadTime");
}

void GrowupHUD::refreshRedPoint() {
    if (m_root == nullptr) return;
    for (int i = 0; i < kTabCount; ++i) {
        Node* point = nodes::child(m_root, "TabBar/Tab_" + grNum(i + 1) + "/Point");
        if (point == nullptr) continue;
        // The guide tab has type -1 and counts as 0, which keeps its point hidden.
        const int count = kGrPages[i].taskType < 0 ? 0 : tasks().getRewardTaskCountByType(kGrPages[i].taskType);
        point->setVisible(count > 0);
        nodes::setText(point->getChildByName("Num"), grNum(count));
    }
    if (!pageShown(4)) return;
    // Uses page rather than attachPage, so refreshing the points does not itself load a layout.
    Node* group = page(4);
    if (group == nullptr) return;
    // The tab number doubles as the big type the store counts by. The loop ends at the first
    // missing tab, but a tab without a point is just passed over.
    for (int a = 1; group->getChildByName("Tab_" + grNum(a)) != nullptr; ++a) {
        Node* point = nodes::child(group, "Tab_" + grNum(a) + "/Point");
        if (point == nullptr) continue;
        const int count = tasks().getGroupRewardTaskCountByBigType(a);
        point->setVisible(count > 0);
        nodes::setText(point->getChildByName("Num"), grNum(count));
    }
}

// The window disappears at once but is removed by a timer 0.01 seconds later, so a button handler
// that calls this can finish before its window and button go.
void GrowupHUD::hide() {
    if (m_root == nullptr) return;
    m_root->setVisible(false);
    scheduleOnce([this](float dt) { delayHide(dt); }, kRemoveDelay, "RemoveSelf");
}

void GrowupHUD::delayHide(float) { removeSelf(); }

// Tags here start at 1, unlike the main tab bar, so the handler receives the number in the tab's
// name. Call it again whenever the current tab changes, since the marks are set nowhere else in
// the shell.
void GrowupHUD::redrawSubTabs(Node* page, int current, Handler fn) {
    for (int i = 1;; ++i) {
        Node* tab = page->getChildByName("Tab_" + grNum(i));
        if (tab == nullptr) break;
        tab->setTag(i);
        bindTo(tab, fn);
        nodes::setBright(tab, i != current);
        nodes::show(tab->getChildByName("Tag"), i == current);
        nodes::show(tab->getChildByName("Tag_Down"), i != current);
    }
}

void GrowupHUD::removeSelf() {
    // Leaving the parent may drop the last reference; this one keeps the object alive until the
    // function returns.
    engine::RefPtr<Node> keep(this);
    removeFromParentAndCleanup(true);
}
