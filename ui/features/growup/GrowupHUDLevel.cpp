// The growth road's level road: paged stations of the level tasks, their page dots, the
// preloading of the page clones and the claim shared by every task page.

#include "data/task/AssignTaskDataManager.h"
#include "engine/base/Log.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupLayoutCache.h"
#include "ui/features/growup/GrowupPages.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/StoreWindowViews.h"
#include "ui/store/TaskCells.h"

using engine::Node;
using engine::ui::TouchEventType;
using namespace growup;

namespace {

int grLevelTaskCount() { return static_cast<int>(tasks().getAssignTasksByType(0).size()); }
// Five stations to a page, rounded up: 11 level tasks give (11 + 4) / 5 = 3 pages, and no tasks
// give 0.
int grLevelPageCount() { return (grLevelTaskCount() + 4) / 5; }
// Status 2 is a finished task whose reward waits and status 3 one already claimed; both count as
// reached. An index outside the list is simply not reached, so callers may ask about a station
// that does not exist.
bool grReached(int k) {
    const auto& list = tasks().getAssignTasksByType(0);
    if (k < 0 || k >= static_cast<int>(list.size())) return false;
    return list[static_cast<size_t>(k)].status == 2 || list[static_cast<size_t>(k)].status == 3;
}

// A road and its reached mark for task k: shown with the mark following the task below n,
// hidden otherwise.
void grRoad(Node* map, int r, int k) {
    Node* way = map->getChildByName("Road_" + std::to_string(r));
    Node* mark = map->getChildByName("Road_" + std::to_string(r) + "_Finish");
    const bool exists = k < grLevelTaskCount();
    nodes::show(way, exists);
    nodes::show(mark, exists && grReached(k));
}

}  // namespace

// Sets up the page view, its listeners and the dots while m_pageView is still null. Each later
// refresh just refills the existing pages from the task list and scrolls to the current task.
void GrowupHUD::refreshLevelRewardPanel() {
    if (!pageShown(3)) return;
    Node* level = attachPage(3);
    if (level == nullptr) return;
    if (m_pageView == nullptr) {
        m_pageView = dynamic_cast<engine::ui::PageView*>(level->getChildByName("PageView"));
        if (m_pageView != nullptr) {
            m_pageView->addTouchEventListener(bound(&GrowupHUD::onPageTouchEvent));
            // The listener holds a weak handle instead of the window, so it neither keeps the
            // window alive nor calls into one that is gone.
            std::weak_ptr<GrowupHUD*> handle = m_handle;
            m_pageView->addEventListener([handle](engine::Ref* sender, engine::ui::PageView::EventType type) {
                auto alive = handle.lock();
                if (alive && *alive != nullptr) (*alive)->pageViewEvent(sender, type);
            });
            m_pageView->setCustomScrollThreshold(kPageScrollThreshold);
        }
        // Map and Cell are templates for the pages and the dots. They stay hidden on the page
        // while refreshPageView clones them.
        nodes::show(level->getChildByName("Map"), false);
        nodes::show(level->getChildByName("Cell"), false);
        m_pageIndicators = dynamic_cast<engine::ui::ListView*>(level->getChildByName("List"));
        if (m_pageIndicators != nullptr) {
            m_pageIndicators->setDirection(engine::ui::ScrollView::Direction::Horizontal);
            m_pageIndicators->setTouchEnabled(false);
            m_pageIndicators->setBounceEnabled(false);
        }
        refreshPageView(level);
    }
    for (int p = 0; p < grLevelPageCount(); ++p) setLevelPageMap(p);
    // Integer division turns the task index into its page: index 12 is on page 12 / 5 = 2, the
    // third one. The pages are filled first, so the view scrolls to finished content.
    if (m_pageView != nullptr) m_pageView->scrollToPage(tasks().getCurGrowupAssignTasksIndex(0) / 5);
}

// Takes the pages from GrowupLayoutCache and clones just those it lacks, so pages made by
// preloadLevelPanel or by an earlier window are used again. With no level tasks it returns before
// touching the view or the dots.
void GrowupHUD::refreshPageView(Node* level) {
    const int pages = grLevelPageCount();
    if (pages <= 0) return;
    GrowupLayoutCache* cache = GrowupLayoutCache::getInstance();
    if (m_pageView != nullptr) {
        m_pageView->removeAllPages();
        auto* map = dynamic_cast<engine::ui::Widget*>(level->getChildByName("Map"));
        for (int i = 0; i < pages; ++i) {
            if (static_cast<int>(cache->levelPages().size()) < i + 1) {
                if (map == nullptr) break;
                cache->addLevelPage(dynamic_cast<engine::ui::Widget*>(map->clone()));
            }
            // Checked again because the clone or the cache may not have delivered a page; reading
            // the entry without this test would run past the end.
            if (static_cast<int>(cache->levelPages().size()) < i + 1) break;
            engine::ui::Widget* page = cache->levelPages()[static_cast<size_t>(i)];
            // A page the last window's view held is still its child there.
            if (page->getParent() != nullptr) page->removeFromParentAndCleanup(false);
            // A cached page may still carry the position and visibility from its last use, so both
            // are set anew before it is inserted.
            page->setPositionX(0);
            page->setVisible(true);
            m_pageView->insertPage(page, static_cast<size_t>(i));
        }
    }
    if (m_pageIndicators != nullptr) {
        m_pageIndicators->removeAllItems();
        auto* cell = dynamic_cast<engine::ui::Widget*>(level->getChildByName("Cell"));
        // One dot per page in the same order, since pageViewEvent treats dot i as the mark of page
        // i.
        for (int i = 0; cell != nullptr && i < pages; ++i) {
            auto* dot = dynamic_cast<engine::ui::Widget*>(cell->clone());
            if (dot == nullptr) break;
            dot->setVisible(true);
            m_pageIndicators->pushBackCustomItem(dot);
        }
    }
}

// Fills one page with up to five stations and the roads between them. The page number is checked
// against the view's own count, because refreshPageView may have stopped before all pages existed.
void GrowupHUD::setLevelPageMap(int p) {
    if (m_pageView == nullptr || p < 0 || p >= static_cast<int>(m_pageView->getPageCount())) return;
    Node* map = m_pageView->getPages()[static_cast<size_t>(p)];
    const auto& list = tasks().getAssignTasksByType(0);
    const int n = static_cast<int>(list.size());
    for (int s = 1; s <= 5; ++s) {
        // The task's index in the whole list: page 2, station 3 is 2 * 5 + 3 - 1 = 12.
        const int k = p * 5 + s - 1;
        Node* station = map->getChildByName("Level_" + std::to_string(s));
        if (station == nullptr) continue;
        // Road s - 1 leads to station s, so its mark follows the task at the end of the road.
        // Station 1 has no road in this loop; the grRoad calls below handle the ones that cross
        // the page's edges.
        Node* way = s >= 2 ? map->getChildByName("Road_" + std::to_string(s - 1)) : nullptr;
        Node* mark = s >= 2 ? map->getChildByName("Road_" + std::to_string(s - 1) + "_Finish") : nullptr;
        if (k < n) {
            station->setVisible(true);
            if (way != nullptr) {
                way->setVisible(true);
                nodes::show(mark, grReached(k));
            }
            const AssignTaskData& task = list[static_cast<size_t>(k)];
            storeview::setLevelTaskCellInfoByTaskData(tasks(), station, task);
            // The window binds its own claimable stations.
            if (Node* hot = nodes::child(station, "Level/Item/Btn_Hot"); hot != nullptr && task.status == 2) {
                hot->setTag(task.id);
                bindTo(hot, &GrowupHUD::onClickTaskGetButton);
                hot->setVisible(true);
            }
        } else {
            // Hidden explicitly, because a page from the cache may still show stations and roads
            // from an earlier filling.
            station->setVisible(false);
            if (way != nullptr) {
                way->setVisible(false);
                nodes::show(mark, false);
            }
        }
    }
    // Road 5 leads on to the next page's first task and road 6 belongs to this page's first. On
    // page 0 they follow tasks 5 and 0; with just five tasks in all, road 5 is hidden.
    grRoad(map, 5, p * 5 + 5);
    grRoad(map, 6, p * 5);
}

void GrowupHUD::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType type) {
    if (type != engine::ui::PageView::EventType::Turning || m_pageIndicators == nullptr || m_pageView == nullptr) return;
    const long current = m_pageView->getCurrentPageIndex();
    for (int i = 0; i < grLevelPageCount(); ++i) {
        Node* item = m_pageIndicators->getItem(static_cast<size_t>(i));
        if (item == nullptr) continue;
        // The dot of the current page is the one that is not bright; all others are set bright,
        // which also resets the dot of the page just left.
        nodes::setBright(item->getChildByName("CheckBox_1"), i != current);
    }
}

// Adds at most one cloned page per call, which spreads the cost of building them. With 3 pages and
// an empty cache, the third call fills the cache and clears m_preloadPending. Without m_root the
// flag stays set and a later call can try again.
void GrowupHUD::preloadLevelPanel() {
    if (m_root == nullptr) return;
    Node* level = attachPage(3);
    GrowupLayoutCache* cache = GrowupLayoutCache::getInstance();
    const size_t pages = static_cast<size_t>(grLevelPageCount());
    auto* map = level != nullptr ? dynamic_cast<engine::ui::Widget*>(level->getChildByName("Map")) : nullptr;
    if (cache->levelPages().size() < pages && map != nullptr)
        cache->addLevelPage(dynamic_cast<engine::ui::Widget*>(map->clone()));
    // Without a template the pages can never all exist: stop all the same.
    if (cache->levelPages().size() >= pages || map == nullptr) m_preloadPending = false;
}

// Serves the claim buttons of the level, main-line and daily pages; each puts the task's id in the
// button's tag. Nothing is redrawn here: the method sends the request, or shows a tip if it could
// not be sent.
void GrowupHUD::onClickTaskGetButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
    if (Node* popup = lobby.lobbyChild("GetItemsCommon")) {
        // The reward popup of an earlier claim is still open.
        if (storeview::isItemsGainedPopup(popup)) return;
    }
    if (!tasks().sendGetTaskPrize(nodes::tagOf(sender))) MessageTip::CreateTips(text(kTextNotSent));
}
