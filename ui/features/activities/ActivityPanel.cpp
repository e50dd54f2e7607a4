/*
 * Shows the activities of two tabs: a column of sub-tabs, and beside it the chosen activity's
 * banner, description and rows of tasks or exchanges. Everything is drawn from the activity cache
 * as it is at that moment; the panel keeps uids and looks the records up again for each draw or
 * press. A change of choice stores the wanted tab or uid and asks the redraw door for a draw;
 * drawWhole then settles the position, refreshSubTabs fixes the selected activity, and refresh
 * draws its page and ends in layoutContent. That order matters, since each step reads what the one
 * before has set.
 */
#include "ui/features/activities/ActivityPanel.h"

#include <sys/time.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "activity/activity.pb.h"
#include "data/activity/ActivityDataManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "net/Md5.h"
#include "platform/DeviceManager.h"
#include "session/HttpFileDownload.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/UiEvents.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/activities/ActivityExchangePanel.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "util/Utf8.h"
#include "ui/neighbours/WindowOpening.h"

#ifndef TRESK_ACTIVITY_SIGNING_TEXT
#define TRESK_ACTIVITY_SIGNING_TEXT ""
#endif

namespace activitypanel {

using engine::ui::TouchEventType;
using engine::ui::Widget;
using nodes::child;
using pto::activity::SDynamicActivity;
using pto::activity::SDynamicActivityConfig;
using pto::activity::SDynamicActivityListNotice;
using pto::activity::SDynamicSubActivity;

// One static string shared by all panels, built at the first call. setSigningText writes into the
// same object, so a text set at run time replaces the built-in one for every later read.
std::string& signingTextSlot() {
    static std::string text = TRESK_ACTIVITY_SIGNING_TEXT;
    return text;
}

// The sub-activities of the cache by uid.
std::map<uint32_t, const SDynamicSubActivity*> subIndex(const SDynamicActivityListNotice& cache) {
    // The values point into the cache, so the map may only be used while the cache stays
    // unchanged; callers build it for one pass and drop it. Of two records with the same uid the
    // first is kept.
    std::map<uint32_t, const SDynamicSubActivity*> out;
    for (const auto& s : cache.subact()) out.emplace(s.uid(), &s);
    return out;
}

// At the target or past it. The row buttons go by this, the row order and the red points by the
// exact match below: 5 of 5 passes both, 6 of 5 only this one.
bool reached(const SDynamicSubActivity& s) { return s.progress() >= s.actconfig().subactivityvalue(); }
// The activity store's finished: the progress exactly at the target (its red points count these).
bool finished(const SDynamicSubActivity& s) { return s.progress() == s.actconfig().subactivityvalue(); }

bool outsideWindow(const SDynamicSubActivity& s) {
    return ActivityDataManager::Instance()->checkIsEndTimtout(static_cast<int>(s.actconfig().subbegin()),
                                                               static_cast<int>(s.actconfig().subend()));
}

Widget* widget(engine::Node* n) { return dynamic_cast<Widget*>(n); }

void setEnabled(engine::Node* n, bool on) {
    if (auto* w = widget(n)) w->setEnabled(on);
}
// Rows are reused between draws, so whatever is switched off here has to be switched on again by
// the next fill; fillSubActivityCell does that before it looks at the state.
void greyOut(engine::Node* button) {
    setEnabled(button, false);
    HelpFunc::SetButtonBright(button, false);
}
void setHeight(engine::Node* n, float height) {
    if (n == nullptr) return;
    n->setContentSize(engine::Size(n->getContentSize().width, height));
}
void setY(engine::Node* n, float y) {
    if (n != nullptr) n->setPosition(engine::Vec2(n->getPosition().x, y));
}
float heightOf(const engine::Node* n) { return n != nullptr ? n->getContentSize().height : 0.f; }

// Takes the node out of its parent into the new one, kept alive on the way.
void moveInto(engine::Node* n, engine::Node* parent) {
    if (n == nullptr || parent == nullptr) return;
    // Holds a reference while the node has no parent, or the removal could free it before
    // addChild.
    engine::RefPtr<engine::Node> keep(n);
    n->removeFromParentAndCleanup(false);
    parent->addChild(n);
}

void playArrow(engine::Node* arrow) {
    if (arrow == nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(ActivityPanel::kArrowTimeline)) {
        arrow->runAction(t);
        t->play("Play", true);
    }
}

}  // namespace activitypanel

using namespace activitypanel;

ActivityPanel* ActivityPanel::create() { return engine::createObject<ActivityPanel>(); }

SDynamicActivityListNotice* ActivityPanel::getPictureCacheData() {
    return ActivityDataManager::Instance()->mutablePictureCacheData();
}
void ActivityPanel::setIsNeedOpenSevenDays(bool open) { ActivityDataManager::Instance()->setIsNeedOpenSevenDays(open); }
bool ActivityPanel::getIsNeedOpenSevenDays() { return ActivityDataManager::Instance()->getIsNeedOpenSevenDays(); }
void ActivityPanel::setSigningText(const std::string& text) { signingTextSlot() = text; }
const std::string& ActivityPanel::signingText() { return signingTextSlot(); }

// Adds the user id, the time stamp and an MD5 over id, stamp and key to the link. For id "7" and
// ms 1000 the query is "?id=7&ts=1000&md5=" followed by the hash of "71000" plus the key. The hash
// has to cover the very stamp that is sent, so both use one string. The '?' is added as it stands,
// so the link has to come without a query of its own.
std::string ActivityPanel::signedLink(const std::string& link, const std::string& userId, int64_t ms,
                                      const std::string& key) {
    const std::string stamp = std::to_string(ms);
    return link + "?id=" + userId + "&ts=" + stamp + "&md5=" + zeph::md5Hex(userId + stamp + key);
}

// Collects the layout's nodes, measures them, turns the cells into models and opens the redraw
// door. The order is fixed: sizes are read before a draw changes them, and nodes are looked up by
// path before they move into the scroll view. False only when the layout does not load.
bool ActivityPanel::initLayer(int page) {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ActivityPanel: %s does not load\n", kLayout);
        return false;
    }
    addChild(m_root, 0, "ActivityPanel");

    m_scroll = nodes::childAs<engine::ui::ScrollView>(m_root, "Root/Wnd/Main/Scroll");
    m_base = child(m_root, "Root/Wnd/Main/Base");
    m_task = child(m_root, "Root/Wnd/Main/Task");
    // Kept as the upper bound of the scroll view's height, because layoutContent shrinks the view
    // for short pages and its current height would then be too small for the next long one.
    m_mainScrollHeight = heightOf(m_scroll);
    engine::Node* banner = child(m_base, "Banner");
    m_bannerImageHeight = heightOf(child(banner, "Image"));
    // The space the banner has beyond its image: a banner of 210 around an image of 200 gives 10.
    // layoutContent adds it to the scaled image height.
    m_bannerMargin = heightOf(banner) - m_bannerImageHeight;
    m_titleBarHeight = heightOf(child(m_base, "Title"));
    // Info is never shown. It lends its position, width, font and colour to the description text
    // that refresh creates.
    if (engine::Node* info = child(m_base, "Info")) {
        m_infoX = info->getPosition().x;
        info->setVisible(false);
    }

    for (int t = 0; t < 2; ++t) {
        m_tabs[t] = child(m_root, "Root/Wnd/TabBar_1/Tab_" + std::to_string(t + 1));
        if (m_tabs[t] == nullptr) continue;
        // The tag is the tab's index, which onClickTabsButton reads back.
        m_tabs[t]->setTag(t);
        nodes::bindTouch(m_tabs[t], [this](engine::Ref* s, TouchEventType e) { onClickTabsButton(s, e); });
    }
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchEventType e) { onClickCloseButton(s, e); });

    m_tabList = nodes::childAs<engine::ui::ListView>(m_root, "Root/Wnd/TabBar_2/List");
    if (m_tabList != nullptr) m_tabList->setClippingEnabled(true);
    m_tabCell = nodes::childAs<Widget>(m_root, "Root/Wnd/TabBar_2/Cell");
    if (m_tabCell != nullptr) {
        m_tabCell->setVisible(false);
        m_tabCell->setPosition(engine::Vec2(0, m_tabCell->getPosition().y));
    }
    m_arrowTop = child(m_root, "Root/Wnd/TabBar_2/Arror_T");
    m_arrowBottom = child(m_root, "Root/Wnd/TabBar_2/Arror_B");
    playArrow(m_arrowTop);
    playArrow(m_arrowBottom);

    if (m_scroll != nullptr) {
        m_scroll->setTouchEnabled(true);
        m_scroll->setSwallowTouches(false);
        m_scroll->setClippingEnabled(true);
        if (m_base != nullptr) {
            // From here on the block lies under the scroll view and no longer at its layout path,
            // so later code has to reach it through m_base, and the task block through m_task.
            moveInto(m_base, m_scroll);
            m_base->setPosition(engine::Vec2(0, m_base->getPosition().y));
        }
        if (m_task != nullptr) {
            moveInto(m_task, m_scroll);
            m_task->setPosition(engine::Vec2(0, 0));
        }
    }
    m_taskList = nodes::childAs<engine::ui::ListView>(m_task, "List_Task");
    m_exchangeList = nodes::childAs<engine::ui::ListView>(m_task, "List_Exchange");
    auto takeModel = [this](engine::ui::ListView* list, const char* name, engine::RefPtr<Widget>& keep) {
        auto* model = nodes::childAs<Widget>(m_task, name);
        if (model == nullptr) return;
        // The member takes its reference before the model leaves its parent; m_currentCellModel
        // later points to it without owning it.
        keep = model;
        model->setVisible(false);
        if (list != nullptr) list->setItemModel(model);
        model->removeFromParentAndCleanup(true);
    };
    takeModel(m_taskList, "Cell_1", m_taskCell);
    takeModel(m_exchangeList, "Cell_2", m_exchangeCell);
    m_webButton = child(m_root, "Root/Wnd/Main/Btn_Web");

    // One page value selects the second tab; every other opens the first tab and is also the
    // position wanted there. A negative page means position 0, and drawWhole falls back to the
    // first entry when the position is past the tab's end.
    m_selectedTab = page == kSecondTabPage ? 1 : 0;
    m_openedPosition = page >= 0 ? page : 0;
    m_selectedSubTab = m_openedPosition;
    m_hasSelectedActivity = false;
    schedule([this](float dt) { updateTime(dt); }, 1.0f, "updateTime");
    schedule([this](float dt) { updateArrow(dt); }, "updateArrow");

    // The check below relies on the draw made by opening the door: m_hasSelectedActivity was set
    // to false just above and only refreshSubTabs sets it to true.
    m_redraw.open();
    if (page >= 0 && m_hasSelectedActivity && m_selectedSubTab == page) {
        const float cellHeight = heightOf(m_tabCell);
        // Scrolls the column when the wanted cell lies below the visible part. With cells of 80, a
        // list of 300, page 4 and 6 cells, 5 * 80 = 400 does not fit, and the inner container goes
        // to -(80 * (6 - 5)) = -80, which puts the fifth cell at the lower edge. It runs a frame
        // later through the scheduler.
        if (heightOf(m_tabList) < (page + 1) * cellHeight) {
            scheduleOnce(
                [this, page, cellHeight](float) {
                    if (m_tabList == nullptr) return;
                    const float count = static_cast<float>(m_tabList->getItems().size());
                    m_tabList->setInnerContainerPosition(engine::Vec2(0, -(cellHeight * (count - (page + 1)))));
                },
                0.f, "setLtvSubTabsPos");
        }
    }
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

// The activity's sub-activities as its rows list them: claimable ones first, then open ones,
// then claimed ones; uids the cache does not hold are left out. The store's record is not
// touched: every draw orders it anew.
std::vector<uint32_t> ActivityPanel::orderedSubs(const SDynamicActivityConfig& config) const {
    std::vector<uint32_t> groups[3];
    if (const SDynamicActivityListNotice* cache = getPictureCacheData()) {
        const auto subs = subIndex(*cache);
        for (uint32_t uid : config.subuid()) {
            auto it = subs.find(uid);
            if (it == subs.end()) continue;
            const SDynamicSubActivity& s = *it->second;
            // Group 0 is finished and unclaimed, 1 is not finished, 2 is claimed; within a group
            // the config's order stays. With 11 claimed, 12 at 2 of 5 and 13 at 5 of 5 unclaimed,
            // the rows come out as 13, 12, 11.
            groups[!finished(s) ? 1 : s.istakeaward() ? 2 : 0].push_back(uid);
        }
    }
    std::vector<uint32_t> out;
    for (const auto& g : groups) out.insert(out.end(), g.begin(), g.end());
    return out;
}

// Positions count only activities of the shown type and are not cache indexes: with types 1, 2, 1
// in the cache and type 1 shown, the third record is position 1. The position is settled again at
// every draw, because the list may have changed since the last one.
void ActivityPanel::drawWhole() {
    // The activity a sub-tab press picked where the tab lists it now (the first entry of its
    // uid, as a tap on its cell finds it). Else the place the opening or the tab press chose, as
    // a panel opened now on the same page shows it; the tab's first when that is past its end.
    int onTab = 0;
    int found = -1;
    if (const SDynamicActivityListNotice* cache = getPictureCacheData()) {
        for (const SDynamicActivity& act : cache->act()) {
            if (static_cast<int>(act.actconfig().activityshowtype()) != shownType()) continue;
            if (found < 0 && m_pickedUid && act.uid() == *m_pickedUid) found = onTab;
            ++onTab;
        }
    }
    if (found >= 0)
        m_selectedSubTab = found;
    else
        m_selectedSubTab = m_openedPosition < onTab ? m_openedPosition : 0;
    for (int t = 0; t < 2; ++t) {
        nodes::show(child(m_tabs[t], "Normal"), t != m_selectedTab);
        nodes::show(child(m_tabs[t], "Press"), t == m_selectedTab);
    }
    // The anniversary's title while it runs: it may start or end under the open panel.
    const bool anniversary = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().anniversaryRunning();
    nodes::showAt(m_root, "Root/Wnd/Title", !anniversary);
    nodes::showAt(m_root, "Root/Wnd/Title_CN", anniversary);
    // Has to run before refresh, which draws the activity that refreshSubTabs selects.
    refreshSubTabs();
    refresh();
}

// Drops the opening position and the picked activity, which belong to the former tab, before the
// redraw reads them. Pressing the tab already shown therefore goes back to its first entry as
// well.
void ActivityPanel::selectTab(int tab) {
    m_selectedTab = tab;
    m_openedPosition = 0;
    m_pickedUid.reset();
    m_redraw.redraw();
}

// The position serves only the log line; the draw finds the place again from the uid.
void ActivityPanel::pickActivity(int position, uint32_t uid) {
    engine::log("onClickSubTabsButton:%d\n", position);
    m_pickedUid = uid;
    m_redraw.redraw();
}

void ActivityPanel::onClickTabsButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int tab = nodes::tagOf(sender);
    if (tab < 0 || tab > 1) return;
    selectTab(tab);
}

void ActivityPanel::onClickSubTabsButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The cell's activity where the tab lists it now; nothing when the cache dropped it.
    const int position = nodes::tagOf(sender);
    // The tag indexes m_tabUids, which holds the uids in the order the cells were drawn.
    if (position < 0 || static_cast<size_t>(position) >= m_tabUids.size()) return;
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    if (cache == nullptr) return;
    const int showType = shownType();
    int onTab = 0;
    // Goes from the drawn uid to its present place: if the entry ahead of cell 2 has left the
    // cache, the uid is found at position 1 and the right activity still opens.
    for (const SDynamicActivity& act : cache->act()) {
        if (static_cast<int>(act.actconfig().activityshowtype()) != showType) continue;
        if (act.uid() == m_tabUids[static_cast<size_t>(position)]) {
            pickActivity(onTab, act.uid());
            return;
        }
        ++onTab;
    }
}

namespace activitypanel {
// Written by meaningOfPress and cut off again by pressMeaning, so both have to use this one
// constant: uid 42 travels as "activity 42".
constexpr const char* kActivityMeaning = "activity ";
}  // namespace activitypanel

// Answers with the uid picked last, not with one read from the cell, so it is right only once the
// handler of the press has run. Empty for a widget outside the sub-tab cells or while nothing is
// picked.
std::string ActivityPanel::meaningOfPress(const engine::Node* widget) const {
    if (widget == nullptr || m_tabList == nullptr || !m_pickedUid) return "";
    // Only a press on a sub-tab cell (or inside one) picks an activity.
    const auto& cells = m_tabList->getItems();
    // Climbs from the pressed widget through its parents, so a press on a part inside a cell
    // counts for the cell.
    for (const engine::Node* n = widget; n != nullptr; n = n->getParent())
        if (std::find(cells.begin(), cells.end(), n) != cells.end()) return kActivityMeaning + std::to_string(*m_pickedUid);
    return "";
}

// Repeats a press from its text. It searches only the tab now shown, so an activity listed on the
// other tab gives false, as do an unknown uid and a text without the prefix.
bool ActivityPanel::pressMeaning(const std::string& meaning) {
    if (meaning.rfind(kActivityMeaning, 0) != 0) return false;
    const std::string uid = meaning.substr(std::string(kActivityMeaning).size());
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    if (cache == nullptr) return false;
    int onTab = 0;
    for (const SDynamicActivity& act : cache->act()) {
        if (static_cast<int>(act.actconfig().activityshowtype()) != shownType()) continue;
        if (std::to_string(act.uid()) == uid) {
            pickActivity(onTab, act.uid());
            return true;
        }
        ++onTab;
    }
    return false;
}

// Translates the tab into the activityshowtype its activities carry; a tab index outside the array
// gives 0.
int ActivityPanel::shownType() const {
    return m_selectedTab >= 0 && m_selectedTab < 2 ? tabToType[m_selectedTab] : 0;
}

int ActivityPanel::activityIndexOf(uint32_t uid) const {
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    if (cache == nullptr) return -1;
    for (int i = 0; i < cache->act_size(); ++i)
        if (cache->act(i).uid() == uid) return i;
    return -1;
}

// The selection is stored as a uid and turned into a cache index at each use, since an index would
// point to another activity once the list changes. -1 means nothing is selected or the activity is
// no longer listed.
int ActivityPanel::selectedActivity() const {
    return m_hasSelectedActivity ? activityIndexOf(m_selectedActivityUid) : -1;
}

// Counts the sub-activities ready to be claimed: finished, not taken yet and inside their time
// window. Uids the cache does not hold are skipped. Three finished ones, of which one is claimed
// and one is outside its window, give 1.
int ActivityPanel::redPointCount(const SDynamicActivityConfig& config) const {
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    if (cache == nullptr) return 0;
    const auto subs = subIndex(*cache);
    int n = 0;
    for (uint32_t uid : config.subuid()) {
        auto it = subs.find(uid);
        if (it == subs.end()) continue;
        const SDynamicSubActivity& s = *it->second;
        if (finished(s) && !s.istakeaward() && !outsideWindow(s)) ++n;
    }
    return n;
}

// Rebuilds the column and sets the selected activity that refresh draws next. The cells, m_tabUids
// and m_tabForecasts are emptied and filled together, so entry k of each belongs to cell k.
void ActivityPanel::refreshSubTabs() {
    if (m_tabList == nullptr) return;
    m_tabList->removeAllItems();
    m_tabUids.clear();
    m_tabForecasts.clear();
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    if (cache == nullptr) return;
    m_hasSelectedActivity = false;
    const int showType = shownType();
    // Holds cache indexes: m_selectedSubTab indexes this vector, and its value in turn indexes the
    // cache.
    std::vector<int> onTab;
    for (int i = 0; i < cache->act_size(); ++i)
        if (static_cast<int>(cache->act(i).actconfig().activityshowtype()) == showType) onTab.push_back(i);
    if (m_selectedSubTab < 0 || m_selectedSubTab >= static_cast<int>(onTab.size())) return;
    // Set before the cell model is tested, so the page can still be drawn when the column has no
    // cell to clone.
    m_selectedActivityUid = cache->act(onTab[static_cast<size_t>(m_selectedSubTab)]).uid();
    m_hasSelectedActivity = true;
    if (m_tabCell == nullptr) return;
    for (size_t k = 0; k < onTab.size(); ++k) {
        const SDynamicActivityConfig& config = cache->act(onTab[k]).actconfig();
        Widget* cell = m_tabCell->clone();
        cell->setVisible(true);
        cell->setTag(static_cast<int>(k));
        nodes::bindTouch(cell, [this](engine::Ref* s, TouchEventType e) { onClickSubTabsButton(s, e); });
        const bool selected = static_cast<int>(k) == m_selectedSubTab;
        nodes::showAt(cell, "Normal", !selected);
        nodes::showAt(cell, "Press", selected);
        nodes::setTextAt(cell, "Normal/Tag", config.title());
        nodes::setTextAt(cell, "Press/Tag", config.title());
        refreshSubTabsFlag(cell, config, onTab[k]);
        const int points = redPointCount(config);
        nodes::showAt(cell, "Point", points > 0);
        nodes::setTextAt(cell, "Point/Num", std::to_string(points));
        m_tabList->pushBackCustomItem(cell);
        m_tabUids.push_back(cache->act(onTab[k]).uid());
        // Remembers whether the cell was drawn as a forecast; updateTime compares this with the
        // clock to notice the start.
        m_tabForecasts.emplace_back(onTab[k], forecast(onTab[k]));
    }
}

// Hides every flag, then shows at most one. A forecast wins over the tag type. Otherwise tag types
// 0 to 4 pick the flag at that index, except that type 0 stays without a flag on show type 2: tag
// type 2 shows "Tag/Hot" on either show type, tag type 0 shows "Tag/Notice" only on show type 1.
void ActivityPanel::refreshSubTabsFlag(engine::Node* cell, const SDynamicActivityConfig& config, int cacheIndex) {
    static const char* const kFlags[] = {"Tag/Notice", "Tag/Daily", "Tag/Hot", "Tag/New", "Tag/Activity", "Tag/Forecast"};
    for (const char* f : kFlags) nodes::showAt(cell, f, false);
    const int showType = shownType();
    const int tagType = static_cast<int>(config.activitytagtype());
    if (forecast(cacheIndex)) {
        nodes::showAt(cell, "Tag/Forecast", true);
        return;
    }
    if (tagType < 0 || tagType > 4) return;
    if (showType == 2 && tagType == 0) return;
    if (showType == 1 || showType == 2) nodes::showAt(cell, kFlags[tagType], true);
}

// Seconds with their fraction from CTimeMgr's clock, so 100 s and 500000 us give 100.5.
double ActivityPanel::getCurrTimeSecond() {
    struct timeval tv {};
    CTimeMgr::Instance()->GetCurTime(&tv, nullptr);
    return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6;
}

// The sign carries the state: negative before the begin, positive while running, 0 once over. With
// begin 1000 and end 2000, a clock of 900 gives -100, 1500 gives 500 and 2500 gives 0. An index
// outside the cache also gives 0, so an activity that is gone counts as ended.
double ActivityPanel::getCurrExpireTime(int cacheIndex) const {
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    if (cache == nullptr || cacheIndex < 0 || cacheIndex >= cache->act_size()) return 0;
    const SDynamicActivityConfig& config = cache->act(cacheIndex).actconfig();
    const double now = getCurrTimeSecond();
    const double begin = config.activitybegin();
    const double end = config.activityend();
    if (begin > now) return now - begin;
    if (now <= end) return end - now;
    return 0;
}

// Writes the two largest neighbouring units and leaves out a second one that is 0. 93784 seconds
// are 1 day, 2 hours, 3 minutes and 4 seconds and show as 1 day 2 hours; 86400 shows the day
// alone; 3605 shows 1 hour, because the minutes are 0 and the seconds are not looked at. Negative
// values give the text for an activity yet to begin, values from 0 to below 1 the ended text.
void ActivityPanel::formatTimeString(double x) {
    if (x < 0) {
        m_timeString = activities::textOf(40055);
        return;
    }
    if (x < 1) {
        m_timeString = activities::textOf(kTextEnded);
        return;
    }
    const int64_t s = static_cast<int64_t>(x);
    const int64_t d = s / 86400, h = (s % 86400) / 3600, m = (s % 3600) / 60, c = s % 60;
    using activities::textOf;
    if (d >= 1)
        m_timeString = h >= 1 ? textOf(40050, d, h) : textOf(40056, d);
    else if (h >= 1)
        m_timeString = m >= 1 ? textOf(40051, h, m) : textOf(40057, h);
    else if (m >= 1)
        m_timeString = c >= 1 ? textOf(40052, m, c) : textOf(40058, m);
    else
        m_timeString = textOf(40053, c);
}

bool ActivityPanel::forecast(int cacheIndex) const { return shownType() == 2 && getCurrExpireTime(cacheIndex) < 0; }

// Runs every second and also from refresh.
void ActivityPanel::updateTime(float) {
    // A forecast whose begin the clock passed (or one the clock went back before) is drawn anew.
    bool passed = false;
    for (const auto& [index, drawn] : m_tabForecasts) passed = passed || forecast(index) != drawn;
    // Asked for after the loop, because the draw clears and refills the vector the loop walks. The
    // draw calls back into this method through refresh, but by then m_tabForecasts holds the new
    // states, so the nested call finds no difference and does not go round again.
    if (passed) m_redraw.redraw();
    const int selected = selectedActivity();
    if (selected == -1) return;
    formatTimeString(getCurrExpireTime(selected));
    nodes::setTextAt(m_base, "Top/Time", m_timeString);
}

// Reads the downloaded description file. Every failure gives a single space, so the text node
// always has something to show. `available` tells the cases apart: it stays false until a
// downloaded file is found, and refresh then hides the title; a file that is too large, unreadable
// or not UTF-8 leaves it true, so the title stays above a blank text.
std::string ActivityPanel::descriptionText(const SDynamicActivityConfig& config, bool& available) const {
    available = false;
    if (config.desc().empty()) return " ";
    HttpFileDownload* downloads = HttpFileDownload::getInstance();
    if (!downloads->getIsDownloadFile(config.desc().c_str())) return " ";
    const std::string path = HttpFileDownload::getLocalFilePathFromURL(config.desc());
    if (path.empty()) return " ";
    available = true;
    std::error_code ec;
    // The size is tested before the file is read, so an oversized file is never loaded into
    // memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxDescriptionBytes) {
        engine::log("ActivityPanel: description %s is missing or above %zu bytes; not shown\n", path.c_str(),
                    kMaxDescriptionBytes);
        return " ";
    }
    std::optional<std::string> bytes = engine::FileUtils::getInstance().getStringFromFile(path);
    if (!bytes) return " ";
    if (!tresk::utf8::isValid(*bytes)) {
        engine::log("ActivityPanel: description %s is not UTF-8; not shown\n", path.c_str());
        return " ";
    }
    return *bytes;
}

// Draws the page of the selected activity from top to bottom and leaves the placing to
// layoutContent, which needs the final banner height, title state, text and task height. All of it
// goes through one config reference, so the empty config clears a page without code of its own.
void ActivityPanel::refresh() {
    nodes::show(m_task, false);
    SDynamicActivityListNotice* cache = getPictureCacheData();
    const int selected = cache != nullptr ? selectedActivity() : -1;
    // No activity selected draws the page of an empty one, then no page: nothing of an activity
    // drawn before stays under it (nor a link of a page that went with the list).
    static const SDynamicActivityConfig kNoActivity;
    const SDynamicActivityConfig& config = selected >= 0 ? cache->act(selected).actconfig() : kNoActivity;
    if (selected >= 0) {
        updateTime(0);
    } else {
        m_timeString.clear();
        nodes::setTextAt(m_base, "Top/Time", m_timeString);
    }

    // Banner.
    auto* image = nodes::childAs<engine::ui::ImageView>(m_base, "Banner/Image");
    bool bannerShown = false;
    if (image != nullptr && !config.icon().empty() && HttpFileDownload::getInstance()->getIsDownloadFile(config.icon().c_str())) {
        const std::string path = HttpFileDownload::getLocalFilePathFromURL(config.icon());
        engine::Texture2D* texture = path.empty() ? nullptr : engine::TextureCache::getInstance().addImage(path);
        if (texture != nullptr && texture->getPixelsWide() > 0) {
            image->loadTexture(path);
            // Scales the height to the image node's width: a texture of 1200 x 400 on a node 600
            // wide gives 200. The width was tested above, so the division never meets 0.
            m_bannerImageHeight = image->getContentSize().width * static_cast<float>(texture->getPixelsHigh()) /
                                  static_cast<float>(texture->getPixelsWide());
            bannerShown = true;
        } else if (texture != nullptr) {
            engine::log("ActivityPanel: banner %s has no width; hidden\n", path.c_str());
        }
    }
    nodes::show(image, bannerShown);

    // Web button.
    if (m_webButton != nullptr) {
        nodes::bindTouch(m_webButton, [this](engine::Ref* s, TouchEventType e) { onClickWebButton(s, e); });
        const bool link = !config.content().empty();
        m_webButton->setVisible(link);
        // Tag 1 tells updateArrow that the button has a link and may be shown and hidden while
        // scrolling; with 0 it is left hidden.
        m_webButton->setTag(link ? 1 : 0);
    }

    nodes::setTextAt(m_base, "Title/Tag", config.title());
    nodes::showAt(m_base, "Title", true);
    engine::Node* info = child(m_base, "Info");
    nodes::show(info, false);

    bool described = false;
    const std::string description = descriptionText(config, described);
    if (!described) nodes::showAt(m_base, "Title", false);
    // The text node is made anew at every draw. The member is set to null together with the
    // removal, so it never points to a node that has left the page.
    if (m_contentText != nullptr) {
        m_contentText->removeFromParentAndCleanup(true);
        m_contentText = nullptr;
    }
    if (m_base != nullptr) {
        auto* model = dynamic_cast<engine::ui::Text*>(info);
        const float width = info != nullptr ? info->getContentSize().width : 0.f;
        m_contentText = engine::ui::Text::create(description, model != nullptr ? model->getFontName() : "",
                                                 model != nullptr ? model->getFontSize() : 20.f);
        if (model != nullptr) m_contentText->setTextColor(model->getTextColor());
        m_contentText->setAnchorPoint(engine::Vec2(0, 1));
        m_contentText->setTextAreaSize(engine::Size(width, 99999));
        // Parked far outside the page until layoutContent has measured it and gives it its place.
        m_contentText->setPosition(engine::Vec2(999999, 0));
        m_base->addChild(m_contentText, 0, "Content");
    }

    // The list of the first known sub-activity's kind.
    const auto subs = cache != nullptr ? subIndex(*cache) : std::map<uint32_t, const SDynamicSubActivity*>{};
    // orderedSubs leaves out uids the cache does not hold, so the subs.at calls below always find
    // their record.
    const std::vector<uint32_t> rows = orderedSubs(config);
    // The first row decides which list is used. Without rows the kind is -1, which
    // resetActivityListView treats like a task list.
    m_currentListKind = rows.empty() ? -1 : static_cast<int>(subs.at(rows.front())->actconfig().functype());
    resetActivityListView(m_currentListKind);
    if (m_currentList != nullptr) m_currentList->setTag(selected);
    nodes::show(m_task, selected >= 0);

    if (m_currentList != nullptr && m_currentCellModel != nullptr) {
        // Existing rows are kept and only the difference is added or removed, so every row may
        // carry the state of another sub-activity and has to be filled completely.
        const size_t want = rows.size();
        while (m_currentList->getItems().size() < want) m_currentList->pushBackCustomItem(m_currentCellModel->clone());
        while (m_currentList->getItems().size() > want) m_currentList->removeLastItem();
        for (size_t k = 0; k < want; ++k) fillSubActivityCell(m_currentList->getItem(k), *subs.at(rows[k]), static_cast<int>(k));
        // The list is made as tall as all its rows, since the outer scroll view does the
        // scrolling: 4 rows of 120 give 480, and a heading of 40 makes the task block 520.
        const float listHeight = heightOf(m_currentCellModel) * static_cast<float>(want);
        setHeight(m_currentList, listHeight);
        // Laid out again at its new height: a list emptied keeps no inner height of its rows.
        m_currentList->doLayout();
        setY(m_currentList, listHeight);
        engine::Node* top = child(m_task, "Top");
        if (m_task != nullptr) {
            const float taskHeight = want == 0 ? 0.f : heightOf(top) + listHeight;
            setHeight(m_task, taskHeight);
            // A block without rows gets height 0, and clipping keeps its children from showing
            // beyond it.
            if (auto* block = dynamic_cast<engine::ui::Layout*>(m_task)) block->setClippingEnabled(want == 0);
            setY(m_task, taskHeight);
            setY(top, taskHeight);
        }
    }
    layoutContent();
    // Has to follow layoutContent, which sets the scroll view's height itself.
    if (selected < 0) setHeight(m_scroll, 0);
}

// Points m_currentList and m_currentCellModel at one pair, kinds below 1 at the task list and all
// others at the exchange list, and shows only that list. The model pointer does not own; the
// RefPtr members keep the cells alive.
void ActivityPanel::resetActivityListView(int kind) {
    if (kind < 1) {
        m_currentList = m_taskList;
        m_currentCellModel = m_taskCell.get();
    } else {
        m_currentList = m_exchangeList;
        m_currentCellModel = m_exchangeCell.get();
    }
    nodes::show(m_taskList, false);
    nodes::show(m_exchangeList, false);
    nodes::show(m_currentList, true);
}

void ActivityPanel::bindCellButton(engine::Node* button, int position) {
    if (button == nullptr) return;
    setEnabled(button, true);
    button->setTag(position);
    nodes::bindTouch(button, [this](engine::Ref* s, TouchEventType e) { onClickGetItemButton(s, e); });
}

// The cell's tag holds the uid, the button's tag only the row. onClickGetItemButton finds the
// record through the button's parent, so both buttons have to stay direct children of the cell. A
// row of an unknown kind is hidden but still takes up its height in the list.
void ActivityPanel::fillSubActivityCell(Widget* cell, const SDynamicSubActivity& sub, int position) {
    if (cell == nullptr) return;
    cell->setTag(static_cast<int>(sub.uid()));
    const int kind = static_cast<int>(sub.actconfig().functype());
    cell->setVisible(kind == 0 || kind == 1);
    engine::Node* go = child(cell, "Btn_Goto");
    engine::Node* get = child(cell, "Btn_Get");
    bindCellButton(go, position);
    bindCellButton(get, position);
    // Undoes a greyOut left by an earlier draw of this row; bindCellButton has already enabled
    // both buttons again.
    HelpFunc::SetButtonBright(get, true);
    if (kind == 0) fillTaskCell(cell, sub);
    if (kind == 1) fillExchangeCell(cell, sub);
}

void ActivityPanel::fillTaskCell(Widget* cell, const SDynamicSubActivity& sub) {
    const auto& config = sub.actconfig();
    for (int i = 1; i <= 5; ++i) {
        engine::Node* slot = child(cell, "Item_" + std::to_string(i));
        if (slot == nullptr) continue;
        // Slots are named from 1 and prizes counted from 0, so Item_1 shows prizeitem(0). Slots
        // beyond the prizes are hidden, because a reused row may still show them.
        if (i > config.prizeitem_size()) {
            slot->setVisible(false);
            continue;
        }
        slot->setVisible(true);
        const auto& prize = config.prizeitem(i - 1);
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot, static_cast<int>(prize.itemid()),
                                   prize.itemnum(), true, false, false);
    }
    nodes::setTextAt(cell, "Info", activities::textOf(9504, config.subtitle(), sub.progress(), config.subactivityvalue()));
    engine::Node* go = child(cell, "Btn_Goto");
    engine::Node* get = child(cell, "Btn_Get");
    auto tags = [&](int goText, int getText) {
        nodes::setTextAt(go, "Tag", nodes::text(goText));
        nodes::setTextAt(get, "Tag", nodes::text(getText));
    };
    // The order decides: claimed comes first, whatever the progress, then reached inside the time
    // window, which is the only state with a live claim button, then reached outside it, and last
    // not reached, which offers the jump.
    if (sub.istakeaward()) {
        nodes::show(go, false);
        nodes::show(get, true);
        greyOut(get);
        tags(kTextClaimed, kTextClaimed);
    } else if (reached(sub) && !outsideWindow(sub)) {
        nodes::show(go, false);
        nodes::show(get, true);
        tags(9502, 9502);
    } else if (reached(sub)) {
        nodes::show(go, false);
        nodes::show(get, true);
        greyOut(get);
        tags(kTextClaimed, 9512);
    } else {
        nodes::show(go, true);
        nodes::show(get, false);
        tags(9501, 9501);
        // Without a jump target there is nowhere to go, so neither button can be pressed.
        if (config.subcontent().empty()) {
            setEnabled(go, false);
            nodes::show(get, true);
            greyOut(get);
        }
    }
}

// Lays costs and prizes in one line of up to six tokens, costs first. With 2 costs and 1 prize,
// Token_1 and Token_2 show costs, Token_3 shows prizeitem(3 - 2 - 1) = prizeitem(0), and Token_4
// to Token_6 are hidden.
void ActivityPanel::fillExchangeCell(Widget* cell, const SDynamicSubActivity& sub) {
    const auto& config = sub.actconfig();
    nodes::setTextAt(cell, "Info", config.subtitle());
    nodes::setTextAt(cell, "Limit", activities::textOf(9507, sub.progress(), config.subactivityvalue()));
    const int costs = config.exchangeitem_size();
    const int prizes = config.prizeitem_size();
    bool enough = true;
    for (int t = 1; t <= 6; ++t) {
        engine::Node* token = child(cell, "Token_" + std::to_string(t));
        if (token == nullptr) continue;
        if (t > costs + prizes) {
            token->setVisible(false);
            continue;
        }
        token->setVisible(true);
        engine::Node* item = child(token, "Item");
        if (t <= costs) {
            const auto& cost = config.exchangeitem(t - 1);
            const int owned = ItemManager::s_pItemManager.getItemNum(static_cast<int>(cost.itemid()));
            const int64_t needed = cost.itemnum();  // the server's uint32: cut to an int it went negative
            storeview::setItemNodeView(ItemManager::s_pItemManager, item, static_cast<int>(cost.itemid()), -1, true,
                                       false, false);
            nodes::showAt(token, "Num", true);
            // The text id depends on whether the bag covers this one cost, so each token shows its
            // own state.
            nodes::setTextAt(token, "Num", activities::textOf(owned >= needed ? 9509 : 9508, owned, needed));
        } else {
            const auto& prize = config.prizeitem(t - costs - 1);
            storeview::setItemNodeView(ItemManager::s_pItemManager, item, static_cast<int>(prize.itemid()),
                                       prize.itemnum(), true, false, false);
            nodes::showAt(token, "Num", false);
        }
    }
    // Walks all costs again instead of relying on the token loop, which passes over tokens the
    // layout lacks and ends at six.
    for (const auto& cost : config.exchangeitem())
        if (ItemManager::s_pItemManager.getItemNum(static_cast<int>(cost.itemid())) < int64_t{cost.itemnum()})
            enough = false;
    for (int i = 1; i <= 5; ++i) {
        engine::Node* sign = child(cell, "Char_" + std::to_string(i));
        if (sign == nullptr) continue;
        // One sign fewer than tokens is shown, and the one after the last cost gets the other
        // picture: with 2 costs and 1 prize, Char_1 and Char_2 are visible, and Char_2 divides
        // costs from prizes.
        sign->setVisible(i < costs + prizes);
        nodes::loadFrame(sign, i == costs ? "Ver_6/_Activity/char_2.png" : "Ver_6/_Activity/char_1.png");
    }
    engine::Node* go = child(cell, "Btn_Goto");
    engine::Node* get = child(cell, "Btn_Get");
    // For an exchange the target is the number of times it may be made, so reaching it ends the
    // offer, where a task would become claimable. After that, `enough` asks only whether one
    // exchange can be paid.
    if (reached(sub)) {
        nodes::show(go, false);
        nodes::show(get, true);
        greyOut(get);
    } else if (enough) {
        nodes::show(go, false);
        nodes::show(get, true);
    } else {
        nodes::show(go, true);
        nodes::show(get, false);
        if (config.subcontent().empty()) {
            setEnabled(go, false);
            nodes::show(get, true);
            greyOut(get);
        }
    }
}

// Updates the point of the selected cell in place, without building the column anew.
void ActivityPanel::refreshSelectedRedPoint() {
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    const int selected = selectedActivity();
    if (cache == nullptr || m_tabList == nullptr || selected < 0) return;
    Widget* cell = m_selectedSubTab >= 0 ? m_tabList->getItem(static_cast<size_t>(m_selectedSubTab)) : nullptr;
    if (cell == nullptr) return;
    const int points = redPointCount(cache->act(selected).actconfig());
    nodes::showAt(cell, "Point", points > 0);
    nodes::setTextAt(cell, "Point/Num", std::to_string(points));
}

// Fills only the rows whose tag matches the uid, and leaves them where they are: a task claimed
// just now moves behind the open ones only at the next full draw. A sub-activity of another kind
// than the list shown is ignored.
void ActivityPanel::refreshSubActivityCell(const SDynamicSubActivity& sub) {
    if (static_cast<int>(sub.actconfig().functype()) != m_currentListKind) return;
    resetActivityListView(m_currentListKind);
    if (m_currentList == nullptr) return;
    const auto& items = m_currentList->getItems();
    for (size_t k = 0; k < items.size(); ++k) {
        if (items[k]->getTag() != static_cast<int>(sub.uid())) continue;
        fillSubActivityCell(items[k], sub, static_cast<int>(k));
    }
    refreshSelectedRedPoint();
}

void ActivityPanel::updateArrow(float) {
    if (m_tabList != nullptr && m_tabCell != nullptr) {
        const float n = static_cast<float>(m_tabList->getItems().size());
        const float h = heightOf(m_tabCell);
        const float listHeight = heightOf(m_tabList);
        // No arrows when every cell fits, e.g. 3 cells of 80 in a list of 300.
        if (n < 1 || n * h <= listHeight) {
            nodes::show(m_arrowTop, false);
            nodes::show(m_arrowBottom, false);
        } else {
            const float y = m_tabList->getInnerContainerPosition().y;
            // The inner position runs from list height minus content height, at the top, up to 0,
            // at the bottom. With 6 cells of 80 in a list of 300 that is -180 to 0: at -180 only
            // the lower arrow shows (300 + 180 is not below 480), at -100 both do, at 0 only the
            // upper one.
            if (y < 0) {
                nodes::show(m_arrowBottom, true);
                nodes::show(m_arrowTop, listHeight - y < n * h);
            } else {
                nodes::show(m_arrowTop, true);
                nodes::show(m_arrowBottom, false);
            }
        }
    }
    // The web button steps aside while the player scrolls down, where y grows, and returns when
    // the page is pulled back towards its top, where y falls. An unchanged y leaves it as it is.
    if (m_webButton != nullptr && m_webButton->getTag() == 1 && m_scroll != nullptr) {
        const float y = m_scroll->getInnerContainerPosition().y;
        if (y != m_lastScrollY) {
            m_webButton->setVisible(y < m_lastScrollY);
            m_lastScrollY = y;
        }
    }
}

// Stacks banner, title and text in m_base and puts the task block below, with y growing upwards.
// Banner 200 + 10, title 40 and text 150 make a base of 400; with a task block of 520 the content
// is 920. The base then sits at y 920, and inside it the banner at 400, the title at 190 and the
// text at 150. Hidden parts count as 0, so the parts below them move up.
void ActivityPanel::layoutContent() {
    if (m_base == nullptr || m_scroll == nullptr) return;
    engine::Node* banner = child(m_base, "Banner");
    engine::Node* image = child(banner, "Image");
    engine::Node* title = child(m_base, "Title");
    engine::Node* top = child(m_base, "Top");
    const bool imageShown = nodes::shown(image);
    const float imageHeight = imageShown ? m_bannerImageHeight : 0.f;
    const float imageWidth = image != nullptr ? image->getContentSize().width : 0.f;
    if (image != nullptr) {
        image->setContentSize(engine::Size(imageWidth, imageHeight));
        setY(image, imageHeight);
    }
    const float bannerHeight = imageShown ? imageHeight + m_bannerMargin : 0.f;
    if (banner != nullptr) banner->setContentSize(engine::Size(imageWidth, bannerHeight));
    const float titleHeight = nodes::shown(title) ? m_titleBarHeight : 0.f;
    setHeight(title, titleHeight);
    engine::Size textSize;
    if (m_contentText != nullptr) {
        engine::Node* info = child(m_base, "Info");
        const float width = info != nullptr ? info->getContentSize().width : 0.f;
        // Measured at the width of Info, so that the wrapped text's real height replaces the huge
        // area refresh gave it.
        textSize = engine::ui::measureText(m_contentText->getString(), m_contentText->getFontSize(), width);
        m_contentText->setTextAreaSize(textSize);
        m_contentText->setPosition(engine::Vec2(m_infoX, 0));
    }
    const float baseHeight = bannerHeight + titleHeight + textSize.height;
    const float taskHeight = nodes::shown(m_task) ? heightOf(m_task) : 0.f;
    m_base->setContentSize(engine::Size(textSize.width, baseHeight));
    setY(m_base, baseHeight + taskHeight);
    setY(top, baseHeight);
    setY(banner, baseHeight);
    setY(title, baseHeight - bannerHeight);
    if (m_contentText != nullptr)
        m_contentText->setPosition(engine::Vec2(m_infoX, baseHeight - bannerHeight - titleHeight));
    const float content = baseHeight + taskHeight;
    const float width = m_scroll->getContentSize().width;
    // A short page shrinks the view to its content, a long one is capped at the height from the
    // layout: 920 of content in a view of 600 stays at 600 and scrolls.
    m_scroll->setContentSize(engine::Size(width, std::min(content, m_mainScrollHeight)));
    // Read before the inner size changes, so that the place restored below is the player's and not
    // one left by the resizing.
    const engine::Vec2 scrolled = m_scroll->getInnerContainerPosition();
    m_scroll->setInnerContainerSize(engine::Size(width, content));
    // Another page starts at its top; the same page drawn again (a count changed) keeps the
    // player's place in it.
    const int page = selectedActivity() >= 0 ? static_cast<int>(m_selectedActivityUid) : -1;
    if (page != m_laidOutPage) {
        m_laidOutPage = page;
        m_scroll->jumpToTop();
    } else {
        m_scroll->setInnerContainerPosition(scrolled);
    }
    // Takes the new position as the starting point, or updateArrow would read the jump made here
    // as scrolling and switch the web button.
    m_lastScrollY = m_scroll->getInnerContainerPosition().y;
}

// Serves both buttons of a row; what a press does follows from the record's state, not from which
// button was pressed. A payable exchange opens the count popup and an unpaid one jumps to its
// target. A task is claimed when it is reached, jumps when it is not, and does nothing once it is
// claimed.
void ActivityPanel::onClickGetItemButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The cell carries the sub-activity's uid; the record is read from the cache as it is now.
    auto* button = dynamic_cast<engine::Node*>(sender);
    engine::Node* cell = button != nullptr ? button->getParent() : nullptr;
    SDynamicActivityListNotice* cache = getPictureCacheData();
    if (cell == nullptr || cache == nullptr) return;
    const SDynamicSubActivity* sub = nullptr;
    for (const auto& s : cache->subact())
        if (static_cast<int>(s.uid()) == cell->getTag()) sub = &s;
    if (sub == nullptr) return;
    const auto& config = sub->actconfig();
    const int kind = static_cast<int>(config.functype());
    if (kind == 1) {
        bool enough = true;
        for (const auto& cost : config.exchangeitem())
            if (ItemManager::s_pItemManager.getItemNum(static_cast<int>(cost.itemid())) < int64_t{cost.itemnum()})
                enough = false;
        if (enough) {
            // Opened on the sub-activity's uid: the popup reads it from the list at each draw.
            ActivityExchangePanel* panel = ui::neighbours::openWindow<ActivityExchangePanel>(
                this,
                [](int subUid) -> ActivityExchangePanel* {
                    ActivityExchangePanel* made = ActivityExchangePanel::create();
                    // The uid crosses openWindow as an int and is cast back here, which gives the
                    // same uint32 value.
                    return made != nullptr && made->initLayer(static_cast<uint32_t>(subUid)) ? made : nullptr;
                },
                static_cast<int>(sub->uid()));
            if (panel != nullptr) addChild(panel);
            return;
        }
        gotoUI(config.subcontent());
        close();
        return;
    }
    if (kind != 0) return;
    // An activity the cache no longer lists counts as ended.
    if (getCurrExpireTime(selectedActivity()) == 0) {
        activities::toastId(kTextEnded);
        return;
    }
    // The ended check above comes first, so a press on an activity that is over shows the text
    // even for a claimed task.
    if (sub->istakeaward()) return;
    if (reached(*sub)) {
        pto::activity::CDynamicActivityOptionRequire claim;
        claim.set_subuid(sub->uid());
        activities::sendOrTip(claim, "ActivityPanel", "CDynamicActivityOptionRequire");
        return;
    }
    // The jump is scheduled on the lobby node with its own copy of the target, so it still runs
    // after this panel has been removed.
    gotoUI(config.subcontent());
    close();
}

void ActivityPanel::onClickWebButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const SDynamicActivityListNotice* cache = getPictureCacheData();
    const int selected = selectedActivity();
    if (cache == nullptr || selected < 0) return;
    const std::string& link = cache->act(selected).actconfig().content();
    if (!link.empty()) openLink(link);
}

// Picks the way to open a link from a marker in it and drops everything up to the marker's end, so
// "[system]" followed by an address goes to the browser as that address alone. Without a marker
// the whole text is the address and opens in the window. The markers are tried in table order, so
// with two in one link the earlier in the table wins, wherever it stands in the text.
void ActivityPanel::openLink(const std::string& link) {
    enum Way { Host, Signed, Browser, Window };
    struct Marker {
        const char* text;
        Way way;
    };
    static const Marker kMarkers[] = {{"[like]", Host}, {"[data]", Signed}, {"[system]", Browser}};
    std::string address = link;
    Way way = Window;
    for (const Marker& m : kMarkers) {
        const size_t at = link.find(m.text);
        if (at == std::string::npos) continue;
        address = link.substr(at + std::char_traits<char>::length(m.text));
        way = m.way;
        break;
    }
    // Tested after the marker is cut off and before any of the ways is taken, so one check covers
    // all four.
    if (!util::isHttpAddress(address)) {
        engine::log("ActivityPanel: link refused (not http or https)\n");
        return;
    }
    if (way == Host) {
        DeviceManager::s_Instance.showWebPageWithURL(address, 2);
        return;
    }
    if (way == Browser) {
        DeviceManager::s_Instance.openUrl(address);
        return;
    }
    if (way == Signed) {
        // Neither the signed address nor the signing text goes to the log.
        if (signingText().empty()) {
            engine::log("ActivityPanel: no signing text is set; the data link is not opened\n");
            return;
        }
        address = signedLink(address, RoleInfoManager::s_Instance.m_selfInfo.userId,
                             CTimeMgr::Instance()->GetTimeStamp(nullptr), signingText());
    }
    engine::Node* lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    if (lobby == nullptr) return;
    // The new window is made before the old one is removed, so a window that cannot be created
    // leaves the present one in place. Removing by name keeps at most one "GameCenter" from this
    // path on the lobby.
    engine::Node* window = ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::get().create(this, address);
    if (window == nullptr) return;
    lobby->removeChildByName("GameCenter", true);
    lobby->addChild(window, 0, "GameCenter");
}

// Passes true, so the profile code "R1" works from this panel.
void ActivityPanel::gotoUI(const std::string& jumpTarget) { activities::scheduleJumpTarget(jumpTarget, true); }

void ActivityPanel::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void ActivityPanel::close() {
    if (engine::Node* lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode()) {
        // Scheduled on the lobby, since this panel is about to be removed, and for the next frame,
        // when the textures only the panel used can count as unused.
        lobby->scheduleOnce([](float) { engine::TextureCache::getInstance().removeUnusedTextures(); }, 0.f,
                            "ActivityPanel::onClickCloseButton");
    }
    m_timeString.clear();
    // The removal can release the last reference; this one keeps the object alive for the rest of
    // the method.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
    // Fired last, so that listeners find the panel already out of its parent.
    ui::common::fireUi(&LogicEventSystem::ActivityPanelClosed);
}
