/*
 * Adds the weekly quest panel to the activity room: up to three reward boxes, one progress bar, an
 * item tip and the refresh countdown. showWeeklyReward draws the boxes from the task store, both
 * when the room is drawn and when task info changes, and leaves each task's id in its box's tag.
 * onClickRewardButton reads that tag back, looks the task up afresh and either claims the prize or
 * toggles the tip. The countdown is rewritten each frame.
 */
#include "ui/features/teamroom/CreateTeamRedPacket.h"

#include <algorithm>

#include "config/activity/ActivityRecords.h"
#include "config/task/TaskRecords.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "engine/ui/Controls.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/teamroom/ActivityRoomParts.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/ItemCells.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

data::TaskNeighbour& tasks() { return korvo_util::Neighbour<data::TaskNeighbour>::get(); }

using matchflow::find;

}  // namespace

void CreateTeamRedPacket::registerRoomMaker() { rooms::activity::installRoomMaker<CreateTeamRedPacket>(true); }

void CreateTeamRedPacket::drawActivityParts() {
    matchflow::setVisible(rootNode, "Root/Wnd/Quest/ItemTips", false);
    showWeeklyReward();
}

void CreateTeamRedPacket::showWeeklyReward() {
    engine::Node* quest = find(rootNode, "Root/Wnd/Quest");
    if (quest == nullptr) return;
    for (int k = 1; k <= 3; ++k)
        matchflow::bind(quest, "Reward_" + std::to_string(k), [this](engine::Ref* s, TouchType t) { onClickRewardButton(s, t); });
    if (modeConfig == nullptr || modeConfig->RewardTaskIds.empty()) return;
    const std::vector<data::TaskNeighbour::AssignTask> list = tasks().getAssignTasksByType(kWeeklyTaskType);
    // The bar shows the greatest progress against the greatest goal among the boxes' tasks. Tasks
    // at 3/5, 3/10 and 3/20 give 3 of 20, or 15 percent. Starting goal at 1 keeps the division
    // from being by zero when no task is found.
    int64_t best = 0, goal = 1;
    const size_t boxes = std::min<size_t>(3, modeConfig->RewardTaskIds.size());
    for (size_t k = 0; k < boxes; ++k) {
        const std::string n = std::to_string(k + 1);
        // The marks are cleared before the lookups, so a box whose record or task is missing does
        // not keep a mark from an earlier draw.
        matchflow::setVisible(quest, "Get_" + n, false);
        matchflow::setVisible(quest, "Particle_" + n, false);
        const auto* record = zeph::xconf::TableConfigs::get<config::task::DailyTaskConfig>(modeConfig->RewardTaskIds[k]);
        if (record == nullptr) continue;
        auto task = std::find_if(list.begin(), list.end(), [record](const auto& t) { return t.taskId == record->Id; });
        if (task == list.end()) continue;
        engine::Node* box = find(quest, "Reward_" + n);
        // This tag is the only link between a box and its task; the click handler searches the
        // store by it.
        if (box != nullptr) box->setTag(record->Id);
        best = std::max(best, task->progress);
        goal = std::max(goal, task->goal);
        // State 2 is the one a tap can claim, and it gets the particle effect. State 3 gets the
        // Get mark and a dimmed button, and state 0 hides the box.
        switch (task->state) {
            case 0:
                if (box != nullptr) box->setVisible(false);
                break;
            case 1:
                HelpFunc::SetButtonBright(box, true);
                break;
            case 2:
                HelpFunc::SetButtonBright(box, true);
                matchflow::setVisible(quest, "Particle_" + n, true);
                break;
            case 3:
                matchflow::setVisible(quest, "Get_" + n, true);
                HelpFunc::SetButtonBright(box, false);
                break;
            default:
                break;
        }
    }
    if (auto* bar = find<engine::ui::LoadingBar>(quest, "Bar"))
        bar->setPercent(100.f * static_cast<float>(best) / static_cast<float>(goal));
}

void CreateTeamRedPacket::onClickRewardButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (button == nullptr) return;
    const int taskId = button->getTag();
    const std::vector<data::TaskNeighbour::AssignTask> list = tasks().getAssignTasksByType(kWeeklyTaskType);
    // The state is read from the store at the time of the tap, not from the last draw, so a task
    // that has since changed is handled as it now stands.
    auto task = std::find_if(list.begin(), list.end(), [taskId](const auto& t) { return t.taskId == taskId; });
    if (task == list.end()) return;
    if (task->state == 2) {
        if (!tasks().sendGetTaskPrize(taskId)) matchflow::tipText(matchflow::kTextNotSent);
        return;
    }
    engine::Node* tip = find(rootNode, "Root/Wnd/Quest/ItemTips");
    if (tip == nullptr) return;
    // The tip sits on the top edge of the box's height: a box at y 40 with height 60 puts it at y
    // 100. No conversion is needed, because the boxes and the tip are both children of Quest.
    const engine::Vec2 place(button->getPosition().x, button->getPosition().y + button->getContentSize().height);
    // The position tells which box the open tip belongs to. A second tap on the same box closes
    // it, while a tap on another box moves it there.
    if (tip->isVisible() && tip->getPosition() == place) {
        tip->setVisible(false);
        return;
    }
    if (task->rewards.empty()) {
        tip->setVisible(false);
        return;
    }
    tip->setPosition(place);
    tip->setVisible(true);
    storeview::setItemNodeView(ItemManager::s_pItemManager, find(tip, "Tips/Item_1"),
                               task->rewards.front().first, task->rewards.front().second, true, false, false);
}

std::string CreateTeamRedPacket::refreshCountdown(int64_t secs) { return rooms::activity::hoursClock(secs); }

void CreateTeamRedPacket::update(float dt) {
    ActivityTeamRoom::update(dt);
    if (rootNode == nullptr) return;
    const double stamp = tasks().getNextRefreshStamp();
    const int64_t nowSeconds = CTimeMgr::Instance()->GetCurTime() / 1000;
    // The stamp is a double in seconds. It is clamped into int range before the conversion, since
    // converting an out-of-range double is undefined, and then widened so the subtraction cannot
    // overflow. A stamp 90 seconds ahead gives 90.
    const int64_t secs = static_cast<int64_t>(korvo_util::saturatingToInt(stamp)) - nowSeconds;
    matchflow::setText(rootNode, "Root/Wnd/Quest/Tips_1",
                       TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextRefresh), refreshCountdown(secs)));
}
