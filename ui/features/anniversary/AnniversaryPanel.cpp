/*
 * Builds and runs the frame of a six-tab window whose pages 2, 3 and 5 hold other windows.
 * initLayer() makes the tabs and pages, selects one and opens the redraw door; from then on
 * drawPanel() copies each activity's end time from the stores into m_endTimes. A repeating timer
 * compares those times with the clock to show or hide the locks. The red points of tabs 1, 2, 3
 * and 5 are kept in the activity store and cleared by markShownSeen(). Code counts tabs from 0,
 * while layout node names count from 1.
 */
#include "ui/features/anniversary/AnniversaryPanel.h"

#include "activity/activity.pb.h"
#include "data/LogicLink.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/LTDDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/rank/RankingListManager.h"
#include "data/role/RoleClamp.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "rank/rank.pb.h"
#include "shop/shop.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/anniversary/LTDPanel.h"
#include "ui/features/anniversary/RankingListHUD_Limit.h"
#include "ui/features/anniversary/SlotRewardPanel.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;

namespace {

ActivityDataManager& ap_activities() { return *ActivityDataManager::Instance(); }
int64_t ap_now() { return CTimeMgr::Instance()->GetCurTime(); }

// The lock and rank requests are best effort: a refused one is only logged.
template <class T>
void ap_request(const T& message) {
    if (!data::LogicLink::send(message))
        engine::log("AnniversaryPanel: %s was not sent\n", message.GetTypeName().c_str());
}

}  // namespace

AnniversaryPanel* AnniversaryPanel::create() { return engine::createObject<AnniversaryPanel>(); }


// The order matters: addTab() fills m_pages, the page builders put their content into those pages,
// and selectTab() refreshes what was built. The redraw door opens last, since drawPanel() goes
// over all of it.
bool AnniversaryPanel::initLayer(int tab) {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("AnniversaryPanel: %s does not load\n", kLayout);
        return false;
    }
    addChild(m_root, 0, "AnniversaryPanel");
    m_tabBar = nodes::child(m_root, "Root/TabBar");
    for (int i = 0; i < kTabs; ++i) addTab(i);
    // These are layout numbers, so they fill indexes 0, 1, 2, 3 and 5. The report tab, index 4,
    // gets no red point and its entry stays null.
    const std::array<int, 5> pointTabs = {1, 2, 3, 4, 6};
    for (int n : pointTabs) m_redPoints[n - 1] = nodes::child(m_root, "Root/TabBar/Tab_" + std::to_string(n) + "/Point");
    m_closeButton = nodes::childAs<engine::ui::Widget>(m_root, "Root/_Title/Btn_Close");
    if (m_closeButton != nullptr)
        m_closeButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); });
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        m_root->runAction(t);
        t->play("all_in", false);
    }

    initPagePray();
    // A pool the store took before the panel opened is drawn now, as its next sync would be.
    takePool();
    refreshPagePray();
    initPageJigsaw();
    initPageRewardLimit();
    initPageRewardSlot();
    initPageReport();
    initPageLimitRewardRank();
    initAnniversaryGuide();
    // The jigsaw's build ran refreshTabs only with a record; the frame shows its page either way.
    refreshTabs();

    selectTab(tab);
    // The lucky draw's info is the activity's state whoever asked for it (the panel at an end, the
    // lobby, the login).
    m_notices.onStateEvent(&LogicEventSystem::CellPrizeDrawInfo, [this](const LogicEventArgs&) {
        markShownSeen();
        refreshTabsRedPoint();
        // Once the board is in its page, a further sync needs no building and stops here; the
        // redraw door listens to the same event itself.
        if (m_pages[3] == nullptr || m_pages[3]->getChildByName(kLuckyDrawLayout) != nullptr) return;
        initPageRewardSlot();
        // The new page's end time is now known, so the panel is drawn again to bring the tab's
        // lock into line with it.
        m_redraw.redraw();
    });
    // An activity that comes while its tab is shown is seen there, as a panel opened on it then.
    for (auto set : {&LogicEventSystem::ActivityJigsaw, &LogicEventSystem::AnniversaryJigsaw, &LogicEventSystem::LimitDrawInfoChange,
                     &LogicEventSystem::TimeLimitedRankUpdate})
        m_notices.onStateEvent(set, [this](const LogicEventArgs&) {
            markShownSeen();
            refreshTabsRedPoint();
        });
    m_redraw.open();
    return true;
}

// The whole panel from the stores: each tab's end time and lock, the selected page, the pool,
// the blessing page with its rank rows and the player's own row, the jigsaw.
void AnniversaryPanel::drawPanel() {
    // Off the scene it draws nothing; it draws again as it enters.
    if (!isRunning()) return;
    const auto* jigsaw = ActivityDataManager::Instance()->activityJigsawInfo();
    // Without a jigsaw record the flag keeps its last value, while the end time below falls back
    // to 0.
    if (jigsaw != nullptr) m_jigsawRewardTaken = jigsaw->istaskereward();
    // An activity with no record gets end time 0, which refreshTabsEnable() takes as locked. The
    // same holds for the three activities below.
    m_endTimes[1] = jigsaw != nullptr ? data::toInt64(jigsaw->endtime()) : 0;
    const auto* draw = LTDDataMgr::s_Instance.info();
    m_endTimes[2] = draw != nullptr ? data::toInt64(draw->endtime()) : 0;
    const auto* cell = ap_activities().cellPrizeDrawInfo();
    m_endTimes[3] = cell != nullptr ? data::toInt64(cell->endtime()) : 0;
    const auto* rank = RankingListManager::s_Instance.timeLimitedRankInfo();
    m_endTimes[5] = rank != nullptr ? data::toInt64(rank->activityendtime()) : 0;
    takePool();
    refreshTabs();
    refreshCellJigsaw();
    refreshPagePray();
    // Tabs 0 and 4 are left out: addTab() sets their end times to 0, which would show them as
    // locked.
    for (int i : {1, 2, 3, 5}) refreshTabsEnable(i, m_endTimes[i]);
    // The report reads the role at each draw; drawn only while its tab is up, as its first view
    // is what it keeps.
    if (m_selectedTab == kReportTab) refreshPageReport();
    drawReportTab();
    drawReportGuide();
}

void AnniversaryPanel::addTab(int i) {
    const std::string n = std::to_string(i + 1);
    auto* button = nodes::childAs<engine::ui::Button>(m_root, "Root/TabBar/Tab_" + n);
    m_tabButtons[i] = button;
    if (button != nullptr) {
        // The tag carries the 0-based tab index; the click handlers read it back from the sender.
        // The lock is a button of its own and needs the same tag.
        button->setTag(i);
        button->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickTabsButton(s, t); });
        if (auto* lock = nodes::childAs<engine::ui::Button>(button, "Lock")) {
            lock->setVisible(false);
            lock->setTag(i);
            lock->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickTabsLockButton(s, t); });
        }
    }
    m_pages[i] = nodes::child(m_root, "Root/Page/PageLayout_" + n);
    // Only the blessing, jigsaw and report pages get a layout here. Pages 2, 3 and 5 stay empty
    // until their initPage method embeds a window. The content is named after its layout path so
    // that it can be found by that name.
    const char* layout = i == 0 ? kPrayLayout : i == 1 ? kJigsawLayout : i == kReportTab ? kReportLayout : nullptr;
    if (layout != nullptr && m_pages[i] != nullptr) {
        engine::Node* content = engine::LayoutLoader::createNode(layout);
        if (content != nullptr)
            m_pages[i]->addChild(content, 0, layout);
        else
            engine::log("AnniversaryPanel: %s does not load\n", layout);
    }
    m_endTimes[i] = 0;
}

void AnniversaryPanel::onEnter() {
    engine::Layer::onEnter();
    // This has to follow the base onEnter(): drawPanel() does nothing while isRunning() is false,
    // so a redraw asked for before that would leave the panel undrawn.
    m_redraw.redraw();
    schedule([this](float dt) { updateTimeOverFlow(dt); }, kLockInterval, kLockTimerKey);
}

void AnniversaryPanel::onExit() {
    // Closed before its screenshot was taken: the lobby's notice bar comes back with the panel's look.
    if (m_sharingLook) {
        // The delayed step is cancelled first, so it cannot run after the normal look has been put
        // back.
        unschedule(kShareDelayKey);
        shareUISetting(false);
    }
    engine::Layer::onExit();
    unschedule(kLockTimerKey);
    // The guide is this panel's first view of the report: a panel opened later shows none.
    ap_activities().moveReportGuide(0);
}

void AnniversaryPanel::updateTimeOverFlow(float) {
    // A lock can become due by time alone, with no event to announce it, so the stored end times
    // are checked again on every tick.
    for (int i : {1, 2, 3, 5}) refreshTabsEnable(i, m_endTimes[i]);
    refreshTabsRedPoint();
}

void AnniversaryPanel::onClickTabsButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || dynamic_cast<engine::ui::Button*>(sender) == nullptr) return;
    selectTab(nodes::tagOf(sender));
}

void AnniversaryPanel::selectTab(int t) {
    // Set before anything else, because refreshTabs() and markShownSeen() both work from
    // m_selectedTab rather than from the argument.
    m_selectedTab = t;
    switch (t) {
        case 0: {
            // The rank list is asked for on each selection of this tab, including the one
            // initLayer() makes when the panel opens on it.
            pto::rank::CGetRankList request;
            request.set_ranktype(static_cast<pto::rank::RankType>(kBlessingRankType));
            request.set_global(true);
            ap_request(request);
            // The page and the highlight follow at once, not at the next pool update.
            refreshTabs();
            break;
        }
        case 1:
            refreshTabs();
            refreshCellJigsaw();
            break;
        case kReportTab:
            refreshTabs();
            refreshPageReport();
            break;
        default:
            // Pages 2, 3 and 5 hold windows of their own, so only the frame is refreshed here.
            refreshTabs();
            break;
    }
    markShownSeen();
    refreshTabsRedPoint();
}

// The shown tab's activity is seen: its flag is marked and its red point cleared, whether the
// tab was picked with it there or it came while the tab was shown.
void AnniversaryPanel::markShownSeen() {
    // Tabs 0 and 4 have no case: the point of tab 0 follows item ownership and tab 4 has none. For
    // tabs 1 to 3 nothing is marked or cleared while the store has no record, so an activity that
    // arrives later can still show its point.
    switch (m_selectedTab) {
        case 1:
            if (const auto* jigsaw = ap_activities().activityJigsawInfo()) {
                markSeen(ActivityDataManager::kJigsawSeen, jigsaw->uid());
                clearRedPoint(1);
            }
            break;
        case 2:
            if (const auto* draw = LTDDataMgr::s_Instance.info()) {
                markSeen(ActivityDataManager::kLtdSeen, draw->limitdrawid());
                if (static_cast<int>(draw->status()) == 4) markSeen(ActivityDataManager::kLtdRankOverSeen, draw->limitdrawid());
                clearRedPoint(2);
            }
            break;
        case 3:
            if (const auto* cell = ap_activities().cellPrizeDrawInfo()) {
                // The mark holds the activity's own number, not a plain yes: issue 7 is stored as
                // "7", so issue 8 does not equal the stored mark.
                markSeen(ActivityDataManager::kSlotSeen, cell->issue());
                clearRedPoint(3);
            }
            break;
        case 5:
            if (const auto* rank = RankingListManager::s_Instance.timeLimitedRankInfo()) {
                markSeen(ActivityDataManager::kLimitRankSeen, rank->ranktype());
                // The reward mark waits until the ranking's refresh end has passed. A view before
                // that marks only the ranking itself, and the reward is marked at a later view.
                if (ap_now() >= data::toInt64(rank->refreshendtime()))
                    markSeen(ActivityDataManager::kLimitRankRewardSeen, rank->ranktype());
            }
            // Outside the record check, so this point goes off even when no ranking is in the
            // store.
            clearRedPoint(5);
            break;
        default:
            break;
    }
}

void AnniversaryPanel::markSeen(const char* word, int64_t number) {
    ap_activities().setLocalAnniversaryPointData(word, std::to_string(number), true);
}

void AnniversaryPanel::clearRedPoint(int index) { ap_activities().setAnniversaryRedPoint(index, 0); }

void AnniversaryPanel::onClickTabsLockButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int tab = nodes::tagOf(sender);
    MessageTip::CreateTips(nodes::text(kTextLocked));
    const int64_t now = ap_now();
    // An end time of 0 means none is known and does not count as over. With an end of 1000, a
    // touch at 999 gives only the tip, while one at 1000 also asks the server for the activity's
    // info again.
    auto over = [now](uint64_t end) { return end > 0 && now >= data::toInt64(end); };
    if (tab == 1) {
        const auto* jigsaw = ap_activities().activityJigsawInfo();
        if (jigsaw != nullptr && over(jigsaw->endtime())) ap_request(pto::activity::CActivityJigsawInfo());
    } else if (tab == 3) {
        const auto* cell = ap_activities().cellPrizeDrawInfo();
        if (cell != nullptr && over(cell->endtime())) ap_request(pto::shop::CGetCellPrizeDrawInfo());
    } else if (tab == 5) {
        const auto* rank = RankingListManager::s_Instance.timeLimitedRankInfo();
        if (rank != nullptr && over(rank->activityendtime())) ap_request(pto::rank::CGetTimeLimitedRankInfo());
    }
}

void AnniversaryPanel::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParentAndCleanup(true);
}

void AnniversaryPanel::refreshTabs() {
    for (int i = 0; i < kTabs; ++i) {
        const bool selected = i == m_selectedTab;
        if (engine::ui::Button* b = m_tabButtons[i]) {
            // The selected tab's button is disabled, so touching it again does not select the tab
            // a second time or repeat its request.
            b->setEnabled(!selected);
            b->setBright(!selected);
            nodes::showAt(b, "Tag", !selected);
            nodes::showAt(b, "Tag_2", selected);
        }
        nodes::show(m_pages[i], selected);
    }
    refreshTabsRedPoint();
}

void AnniversaryPanel::refreshTabsRedPoint() {
    nodes::show(m_redPoints[0], ItemManager::s_pItemManager.m_anniversaryItemOwned);
    // The donate button's item count is kept up here too, so it follows each red point refresh,
    // including the timer's. While m_blessingItem is 0 there is no item to count and the text is
    // left alone.
    if (m_blessingItem != 0)
        nodes::setText(prayNode("Page_2/Btn_Donate/Cost/Num"),
                       std::to_string(ItemManager::s_pItemManager.getItemNum(m_blessingItem)));
    for (int i : {1, 2, 3, 5}) nodes::show(m_redPoints[i], ap_activities().getAnniversaryRedPoint(i) != 0);
}

void AnniversaryPanel::refreshTabsEnable(int tab, int64_t endTime) {
    if (tab < 0 || tab >= kTabs || m_tabButtons[tab] == nullptr) return;
    // The end second itself still counts as open: with an end of 1000 the tab is open at 1000 and
    // locked at 1001. Only the Lock node changes, so a page that is already shown stays shown when
    // its time runs out.
    const bool locked = endTime <= 0 || endTime < ap_now();
    nodes::showAt(m_tabButtons[tab], "Lock", locked);
}

void AnniversaryPanel::setTabVisible(bool visible) { nodes::show(m_tabBar, visible); }

void AnniversaryPanel::embed(int tab, engine::Node* content, const char* name) {
    // The page is used without a check, so callers must have made sure that m_pages[tab] is not
    // null.
    engine::Node* page = m_pages[tab];
    // Anchor and position at the lower left, together with the page's own size, make the window
    // cover the page exactly.
    content->setAnchorPoint({0.f, 0.f});
    content->setContentSize(page->getContentSize());
    content->setPosition({0.f, 0.f});
    page->addChild(content, 0, name);
}

void AnniversaryPanel::initPageRewardLimit() {
    engine::Node* page = m_pages[2];
    // The name given by embed() is the guard against a second copy: a page that already has a
    // child under this layout name is left as it is.
    if (page == nullptr || page->getChildByName(kBonusPoolLayout) != nullptr) return;
    LTDPanel* draw = ui::neighbours::openWindow<LTDPanel>(this, [] { return LTDPanel::create(); });
    if (draw == nullptr) return;
    embed(2, draw, kBonusPoolLayout);
}

void AnniversaryPanel::initPageRewardSlot() {
    engine::Node* page = m_pages[3];
    if (page == nullptr || page->getChildByName(kLuckyDrawLayout) != nullptr) return;
    const auto* info = ap_activities().cellPrizeDrawInfo();
    // Without a record there is no board yet. The method can be called again, and the
    // CellPrizeDrawInfo notice in initLayer() does so when the record comes.
    if (info == nullptr) return;
    SlotRewardPanel* board = ui::neighbours::openWindow<SlotRewardPanel>(this, [] {
        SlotRewardPanel* made = SlotRewardPanel::create();
        if (made != nullptr) made->initLayer(kLuckyDrawLayout);
        return made;
    });
    if (board == nullptr) return;
    embed(3, board, kLuckyDrawLayout);
    m_endTimes[3] = data::toInt64(info->endtime());
}

void AnniversaryPanel::initPageLimitRewardRank() {
    engine::Node* page = m_pages[5];
    if (page == nullptr || page->getChildByName(kRankLayout) != nullptr) return;
    RankingListHUD_Limit* rank = ui::neighbours::openWindow<RankingListHUD_Limit>(this, [] {
        RankingListHUD_Limit* made = RankingListHUD_Limit::create();
        if (made != nullptr) made->show();
        return made;
    });
    if (rank == nullptr) return;
    embed(5, rank, kRankLayout);
    // The ranking window is embedded with or without a record; only the end time depends on one,
    // and it stays 0, so locked, until a draw finds the record.
    if (const auto* info = RankingListManager::s_Instance.timeLimitedRankInfo())
        m_endTimes[5] = data::toInt64(info->activityendtime());
}

// This handler and the two below ignore their arguments, because drawPanel() reads everything from
// the stores. They ask for a whole redraw and return true in every case.
bool AnniversaryPanel::onLimitDrawInfoChange(const LogicEventArgs&) {
    m_redraw.redraw();
    return true;
}

bool AnniversaryPanel::onSGetCellPrizeDrawInfo(const LogicEventArgs&) {
    m_redraw.redraw();
    return true;
}

bool AnniversaryPanel::onSGetTimeLimitedRankInfo(const LogicEventArgs&) {
    m_redraw.redraw();
    return true;
}

void AnniversaryPanel::SetAnniversarySystemOpen(const pto::activity::SSyncAnniversarySystemOpen* message) {
    // A null message is dropped and the store keeps the opening state it had.
    if (message != nullptr) ap_activities().setAnniversarySystemOpen(*message);
}

const pto::activity::SSyncAnniversarySystemOpen* AnniversaryPanel::GetAnniversarySystemOpen() {
    return ap_activities().anniversarySystemOpen();
}
