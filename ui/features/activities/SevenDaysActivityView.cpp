/*
 * Draws one week's quests from the seven-day store and sends the requests for their rewards. The
 * window keeps little state of its own, chiefly the selected day; a tab press or a store event
 * leads through the redraw door to drawWeek, which draws the parts afresh. A timer of one second
 * refreshes just the locks and the time left, leaving the task list and its scroll position alone.
 * Buttons carry what their handlers need in their tags: the day, the task's uid, its jump target
 * or the stage's number. Claiming changes nothing locally; the window follows when the store
 * reports an update.
 */
#include "ui/features/activities/SevenDaysActivityView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/store/ItemCells.h"
#include "util/TimeSpan.h"

using engine::ui::Widget;
using nodes::child;

namespace {

SevenDaysActivityMgr& store() { return *SevenDaysActivityMgr::Instance(); }

std::string tabPath(int day) { return "Root/Main/Tab_" + std::to_string(day); }

// The cast gives null for a missing node as well as for one that is no Widget, so a layout without
// the button is simply left unbound.
void bindClick(engine::Node* n, Widget::ClickCallback cb) {
    if (auto* w = dynamic_cast<Widget*>(n)) w->addClickEventListener(std::move(cb));
}

}  // namespace

SevenDaysActivityView* SevenDaysActivityView::create() { return engine::createObject<SevenDaysActivityView>(); }

bool SevenDaysActivityView::init() {
    if (!engine::Layer::init()) return false;
    m_rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (m_rootNode == nullptr) {
        engine::log("SevenDaysActivityView: %s does not load\n", kLayout);
        // init still reports success, but stops before the redraw door, the back key and the timer
        // are set up, so what remains is an empty layer.
        return true;
    }
    addChild(m_rootNode, 0, kClassName);
    bindClick(child(m_rootNode, "Root/Btn_Close"), [this](engine::Ref* s) { onClickBtnClose(s); });
    m_taskList = nodes::childAs<engine::ui::ListView>(m_rootNode, "Root/Main/Quest/List");
    m_cellTemplate = nodes::childAs<Widget>(m_rootNode, "Root/Main/Quest/Cell");
    // The template stays hidden in the layout; refreshTaskList clones it and makes each clone
    // visible.
    nodes::show(m_cellTemplate, false);
    // One handler serves all seven tabs and tells them apart by the tag that applyLocks writes,
    // not by the number in the node's path.
    for (int k = 1; k <= 7; ++k) bindClick(child(m_rootNode, tabPath(k)), [this](engine::Ref* s) { onClickTabBtn(s); });
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { onClickBtnClose(this); });
    schedule([this](float dt) { updateActivityState(dt); }, 1.0f, "updateActivityState");
    return true;
}

void SevenDaysActivityView::setTabLooks(engine::Node* tab, bool selected) {
    nodes::showAt(tab, "Tag", !selected);
    nodes::showAt(tab, "Tag_Down", selected);
    if (auto* w = dynamic_cast<Widget*>(tab)) {
        // The selected tab is disabled, so tapping it again does not rebuild the list.
        w->setEnabled(!selected);
        w->setBright(!selected);
    }
}

void SevenDaysActivityView::applyLocks(int64_t now) {
    const pto::activity::SWeeklyActivity* activity = store().m_weeklyActivity.get();
    // Signed: before the start every day stays locked; without a week every day is.
    const int64_t elapsed = activity != nullptr ? util::millisUntil(now, data::toInt64(activity->starttime())) : 0;
    for (int k = 1; k <= 7; ++k) {
        engine::Node* tab = child(m_rootNode, tabPath(k));
        if (tab == nullptr) continue;
        // Division rounds toward zero, so a week starting in an hour would also give 0 and open
        // day 1; the test against 1000 keeps it locked. After two and a half times kDayMs the
        // quotient is 2: days 1 to 3 are open and 4 to 7 locked.
        const bool locked = elapsed < 1000 || elapsed / SevenDaysActivityMgr::kDayMs < k - 1;
        // Tag 0 is how onClickTabBtn recognises a locked day, so the tag and the lock picture must
        // change together.
        tab->setTag(locked ? 0 : k);
        nodes::showAt(tab, "Lock", locked);
    }
}

void SevenDaysActivityView::initTabBtns() {
    initTabGetRewardFlag();
    for (int k = 1; k <= 7; ++k) setTabLooks(child(m_rootNode, tabPath(k)), k == m_selectedDay);
    applyLocks(CTimeMgr::Instance()->GetCurTime());
}

void SevenDaysActivityView::initTabGetRewardFlag() {
    for (int k = 1; k <= 7; ++k) {
        engine::Node* point = child(m_rootNode, tabPath(k) + "/Point");
        if (point == nullptr) continue;
        // Tabs count from 1 and this array from 0: day 3 is read at index 2.
        const int waiting = store().m_dayRewardCounts[static_cast<size_t>(k - 1)];
        point->setVisible(waiting > 0);
        nodes::setTextAt(point, "Num", std::to_string(waiting));
    }
}

void SevenDaysActivityView::updateActivityState(float) {
    // The clock is read anew at each tick instead of adding up dt, so a late or lost tick causes
    // no drift, and both draws use the same moment.
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    applyLocks(now);
    drawTimeLeft(now);
}

// Drawn from the store at each tick and each redraw: a week that ended or went shows no time
// left, never the last one counted down.
void SevenDaysActivityView::drawTimeLeft(int64_t now) {
    engine::Node* time = child(m_rootNode, "Root/Main/Time/Time");
    if (time == nullptr) return;
    const pto::activity::SWeeklyActivity* activity = store().m_weeklyActivity.get();
    const int64_t end = activity != nullptr ? data::toInt64(activity->endtime()) : 0;
    // At the very moment of the end the time is still drawn, as 0 seconds; it goes blank once the
    // end has passed.
    if (activity == nullptr || end < now) {
        nodes::setText(time, "");
        return;
    }
    const int64_t left = end - now;
    // The larger units are taken out by the remainders, and the text shows the two largest that
    // apply. With 93784000 ms left the parts are 1 day, 2 hours, 3 minutes and 4 seconds, so the
    // day text gets 1 and 2. Under a minute the seconds stand alone.
    const int64_t days = left / 86400000, hours = (left / 3600000) % 24, minutes = (left / 60000) % 60,
                  seconds = (left / 1000) % 60;
    using activities::textOf;
    if (days >= 1)
        nodes::setText(time, textOf(190013, days, hours));
    else if (hours >= 1)
        nodes::setText(time, textOf(190014, hours, minutes));
    else if (minutes >= 1)
        nodes::setText(time, textOf(190015, minutes, seconds));
    else
        nodes::setText(time, textOf(190016, seconds));
}

void SevenDaysActivityView::onClickTabBtn(engine::Ref* sender) {
    const int day = nodes::tagOf(sender);
    if (day < 1) {
        activities::toastId(kTextLocked);
        return;
    }
    m_selectedDay = day;
    // Redraws by the same way as a store event, so the tab looks and the task list change
    // together.
    m_redraw.redraw();
}

void SevenDaysActivityView::refreshTaskList() {
    if (m_taskList == nullptr || m_cellTemplate == nullptr) return;
    // The list is rebuilt whole, so each redraw also returns it to the top. It is emptied before
    // the day is looked up, so a day the store lacks leaves no old rows.
    m_taskList->removeAllItems();
    m_taskList->jumpToTop();
    const pto::activity::WeeklyActivityTaskInfo* day = store().getTaskInfoByDayIndex(m_selectedDay);
    if (day == nullptr) return;
    // Counts the claimable and unfinished rows, which stand ahead of the finished ones; it is
    // therefore the place where the next unfinished row goes.
    size_t open = 0;
    for (const auto& info : day->task()) {
        const auto& task = info.task();
        const uint32_t p = info.progress(), v = task.subactivityvalue();
        const bool reached = p >= v;
        // A reached task can be claimed while fewer rewards were taken than it allows. Progress 5
        // of 3 with 0 of 1 taken is claimable; with 1 of 1 taken it is finished. Exactly one of
        // Btn_Go, Btn_Get and Finish shows as a result.
        const bool claimable = reached && info.rewardtimes() < task.avliabletimes();
        Widget* row = m_cellTemplate->clone();
        row->setVisible(true);
        nodes::setTextAt(row, "Title", task.subtitle());
        nodes::setTextAt(row, "Txt", task.realcontent());
        for (int j = 1; j <= 3; ++j) {
            engine::Node* item = child(row, "Item_" + std::to_string(j));
            // Slots are taken to be numbered without gaps, so the first missing one ends the
            // search. Prizes beyond the third are not drawn.
            if (item == nullptr) break;
            if (task.prizeitem_size() < j) {
                item->setVisible(false);
                continue;
            }
            item->setVisible(true);
            const auto& prize = task.prizeitem(j - 1);
            storeview::setItemNodeView(ItemManager::s_pItemManager, item, static_cast<int>(prize.itemid()),
                                       prize.itemnum(), true, false, false);
        }
        // Progress is capped at the target, so 5 of 3 reads as 3 of 3.
        const std::string progress = activities::textOf(kTextProgress, std::min(p, v), v);
        nodes::setTextAt(row, "Num", progress);
        nodes::setTextAt(row, "Num_Finish", progress);
        nodes::showAt(row, "Num", !reached);
        nodes::showAt(row, "Num_Finish", reached);
        // A target of 0 is reached at once: a full bar.
        if (auto* bar = nodes::childAs<engine::ui::LoadingBar>(row, "Jindu"))
            bar->setPercent(v == 0 ? 100.f : static_cast<float>(std::min(p, v)) * 100.f / static_cast<float>(v));
        nodes::showAt(row, "Btn_Go", !reached);
        nodes::showAt(row, "Btn_Get", claimable);
        nodes::showAt(row, "Finish", reached && !claimable);
        if (engine::Node* go = child(row, "Btn_Go")) {
            go->setStringTag(task.subcontent());
            bindClick(go, [this](engine::Ref* s) { onClickTaskGotoUIButton(s); });
        }
        if (engine::Node* get = child(row, "Btn_Get")) {
            // The handler casts the tag back to the unsigned uid. Carrying the uid instead of a
            // pointer keeps the button independent of the store's message, which may be replaced
            // while the row is on show.
            get->setTag(static_cast<int>(task.uid()));
            bindClick(get, [this](engine::Ref* s) { onClickTaskGetButton(s); });
        }
        // Claimable rows go to the front, unfinished ones behind them, finished ones to the end.
        // For unfinished A, claimable B, finished C, unfinished D and claimable E the list becomes
        // E, B, A, D, C: claimable rows end up in reverse order, the others keep theirs.
        if (claimable) {
            m_taskList->insertCustomItem(row, 0);
            ++open;
        } else if (!reached) {
            m_taskList->insertCustomItem(row, open);
            ++open;
        } else {
            m_taskList->pushBackCustomItem(row);
        }
    }
}

void SevenDaysActivityView::onClickTaskGotoUIButton(engine::Ref* sender) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    activities::scheduleJumpTarget(button->getStringTag(), false);
}

void SevenDaysActivityView::onClickTaskGetButton(engine::Ref* sender) {
    pto::activity::CDrawWeeklyActivityTaskReward take;
    take.set_task(static_cast<uint32_t>(nodes::tagOf(sender)));
    activities::sendOrTip(take, "SevenDaysActivityView", "CDrawWeeklyActivityTaskReward");
}

void SevenDaysActivityView::initTotalRewords() {
    // Every stage slot is drawn in each state: a slot with no stage of the week (or no week, after
    // a logout) is empty, so no stage stays takeable and nothing of an earlier week shows.
    const pto::activity::SWeeklyActivity* activity = store().m_weeklyActivity.get();
    const int finished = activity != nullptr ? store().getTotalCompletedNum() : 0;
    nodes::setTextAt(m_rootNode, "Root/Reward/QuestNumber/Number", std::to_string(finished));
    std::vector<const pto::activity::TotalRewardInfo*> stages;
    if (activity != nullptr)
        for (const auto& s : activity->totalreward()) stages.push_back(&s);
    // Slots are filled by rising stage number, whatever order the store has. Sorting pointers
    // leaves the store's message untouched; they hold just for this draw.
    std::stable_sort(stages.begin(), stages.end(), [](const auto* a, const auto* b) { return a->stage() < b->stage(); });
    // Runs until both the layout's checks and the stages are used up. With five checks and three
    // stages, slots 4 and 5 are still visited and emptied.
    for (size_t i = 0; child(m_rootNode, "Root/Reward/Check_" + std::to_string(i + 1)) != nullptr || i < stages.size(); ++i) {
        const pto::activity::TotalRewardInfo* stage = i < stages.size() ? stages[i] : nullptr;
        const std::string k = std::to_string(i + 1);
        // With 12 tasks finished and stages 5, 10 and 20, of which 5 is taken, just stage 10 is
        // takeable.
        const bool takeable = stage != nullptr && finished >= static_cast<int64_t>(stage->stage()) && !stage->getreward();
        const bool item = stage != nullptr && stage->iteminfos_size() > 0;
        nodes::showAt(m_rootNode, "Root/Reward/Reward_" + k, item);
        // Just the stage's first item is drawn, even when it grants several.
        storeview::setItemNodeView(ItemManager::s_pItemManager, child(m_rootNode, "Root/Reward/Reward_" + k),
                                   item ? static_cast<int>(stage->iteminfos(0).itemid()) : 0,
                                   item ? stage->iteminfos(0).itemnum() : -1, true, false, false);
        if (engine::Node* check = child(m_rootNode, "Root/Reward/Check_" + k)) {
            check->setVisible(takeable);
            // The tag is the stage's number, not the slot's, since the press handler looks the
            // stage up by it in the store.
            check->setTag(stage != nullptr ? static_cast<int>(stage->stage()) : 0);
            bindClick(check, [this](engine::Ref* s) { onClickStageRewardGetButton(s); });
        }
        nodes::setTextAt(m_rootNode, "Root/Reward/Jd_" + k + "/Tips", stage != nullptr ? std::to_string(stage->stage()) : "");
        nodes::showAt(m_rootNode, "Root/Reward/Particle_" + k, takeable);
        nodes::showAt(m_rootNode, "Root/Reward/Get_" + k, stage != nullptr && stage->getreward());
    }
}

void SevenDaysActivityView::onClickStageRewardGetButton(engine::Ref* sender) {
    // The stage as the store holds it at the press: still there, reached and not taken.
    const pto::activity::SWeeklyActivity* activity = store().m_weeklyActivity.get();
    const int stageOf = nodes::tagOf(sender);
    bool takeable = false;
    if (activity != nullptr)
        for (const auto& stage : activity->totalreward())
            if (static_cast<int>(stage.stage()) == stageOf)
                takeable = store().getTotalCompletedNum() >= static_cast<int64_t>(stage.stage()) && !stage.getreward();
    if (!takeable) return;
    pto::activity::CDrawTotalFinishedTaskReward take;
    // The request's task field carries the stage number here, not a task's uid.
    take.set_task(static_cast<uint32_t>(nodes::tagOf(sender)));
    activities::sendOrTip(take, "SevenDaysActivityView", "CDrawTotalFinishedTaskReward");
}

// Each part reads the store for itself, so this also serves when the week is gone. m_selectedDay
// is left as it is, so an update from the store keeps the player on the same tab.
void SevenDaysActivityView::drawWeek() {
    initTabBtns();
    drawTimeLeft(CTimeMgr::Instance()->GetCurTime());
    refreshTaskList();
    initTotalRewords();
}

void SevenDaysActivityView::onClickBtnClose(engine::Ref*) {
    // Holds the window until the method ends, because removal may drop the last reference while
    // its own button or back key callback is running.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}
