/*
 * Adds to the activity room a reward list and one line of text that shows either the rewarded
 * games left today or the time to the next reset. initLayer works out the seconds to the reset
 * before the base builds the room, then starts a timer on updateTips. The timer reads the counts
 * from the store at each tick, but counts resetSecondsLeft down by itself.
 */
#include "ui/features/teamroom/CreateTeamThreeHero.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "config/activity/ActivityRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "room/room.pb.h"
#include "ui/features/teamroom/ActivityRoomParts.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/ItemCells.h"
#include "util/TextFormatUtil.h"

namespace {

using matchflow::find;

// A map id beyond int range gets an empty record. Narrowing it could land on another map:
// 4294967301 would typically become 5.
SActivityGameInfo gameInfo(uint64_t mapId) {
    return mapId <= static_cast<uint64_t>(INT_MAX) ? RoleInfoManager::s_Instance.getActivityGameInfo(static_cast<int>(mapId))
                                                   : SActivityGameInfo();
}

}  // namespace

void CreateTeamThreeHero::registerRoomMaker() { rooms::activity::installRoomMaker<CreateTeamThreeHero>(true); }

bool CreateTeamThreeHero::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    // The reset line counts from the store's sync time, whether or not the layout loads.
    mapId = rooms::activity::mapIdOf(open);
    const SActivityGameInfo info = gameInfo(mapId);
    const int64_t elapsed = (CTimeMgr::Instance()->GetCurTime() - info.syncTime) / 1000;
    // nextUpdateTime is a number of seconds as of the sync, so the time since then is taken off.
    // 3600 seconds synced 90 seconds ago leaves 3510, and an overdue reset leaves 0.
    resetSecondsLeft = std::max<int64_t>(0, static_cast<int64_t>(info.nextUpdateTime) - elapsed);
    ActivityTeamRoom::initLayer(open, layoutPath);
    if (rootNode == nullptr) return true;
    // Fills the text at once instead of after the first interval; a step of 0 uses up none of the
    // countdown.
    updateTips(0);
    schedule([this](float dt) { updateTips(dt); }, kTipsInterval, kTipsKey);
    return true;
}

void CreateTeamThreeHero::drawActivityParts() {
    rewardTips = find(rootNode, "Root/Wnd/Reward/Tips");
    resetTips = find(rootNode, "Root/Wnd/Reward/Tips_1");
    showSuccReward();
}

void CreateTeamThreeHero::showSuccReward() {
    auto* list = find<engine::ui::ListView>(rootNode, "Root/Wnd/Reward/List");
    if (list == nullptr) return;
    // Emptying the list first keeps a second draw from adding the same rewards again.
    list->removeAllItems();
    auto* cell = find<engine::ui::Widget>(rootNode, "Root/Wnd/Reward/Cell");
    if (cell == nullptr) return;
    cell->setVisible(false);
    list->setItemModel(cell);
    if (modeConfig == nullptr || modeConfig->RankRewards.empty() || modeConfig->RankRewards.front() == nullptr) return;
    for (const auto& item : modeConfig->RankRewards.front()->Items) {
        if (item == nullptr) continue;
        list->pushBackDefaultItem();
        engine::ui::Widget* row = list->getItems().back();
        // Rows are copied from the cell, which was hidden above, so each one has to be made
        // visible itself.
        row->setVisible(true);
        storeview::setItemNodeView(ItemManager::s_pItemManager, row->getChildByName("Icon"),
                                   item->Item != nullptr ? item->Item->Id : 0, item->Count, true, false,
                                   false);
    }
}

// Picks the largest unit that is not zero. 93,784 seconds is 1 day, 2 hours, 3 minutes, with the 4
// seconds dropped; 3725 gives 1, 2, 5 in the hours text, and 125 gives 2, 5 in the minutes text.
std::pair<int, std::string> CreateTeamThreeHero::resetLine(int64_t s) {
    if (s < 0) s = 0;
    const int64_t hoursInAll = s / 3600;
    const int64_t days = hoursInAll / 24;
    int64_t h = hoursInAll - 24 * days, m = (s / 60) % 60, c = s % 60;
    // From 366 days on, all parts are zeroed, so the call falls through to the seconds text with
    // 0.
    if (days >= 366) h = m = c = 0;
    auto* fmt = TextFormatUtil::getSingleton();
    if (days >= 1 && days <= 365) return {kTextResetDays, fmt->formatText(matchflow::text(kTextResetDays), days, h, m)};
    if (h != 0) return {kTextResetHours, fmt->formatText(matchflow::text(kTextResetHours), h, m, c)};
    if (m != 0) return {kTextResetMinutes, fmt->formatText(matchflow::text(kTextResetMinutes), m, c)};
    return {kTextResetSeconds, fmt->formatText(matchflow::text(kTextResetSeconds), c)};
}

void CreateTeamThreeHero::updateTips(float dt) {
    if (rewardTips == nullptr || resetTips == nullptr) return;
    const SActivityGameInfo info = gameInfo(mapId);
    const auto daily = static_cast<uint32_t>(info.dailyRewardTimes);
    const auto today = static_cast<uint32_t>(info.todayRewardTimes);
    // The counts are unsigned, so this test also guards the subtraction below from wrapping. 5 a
    // day with 2 used shows 3 of 5.
    if (daily > today) {
        rewardTips->setVisible(true);
        resetTips->setVisible(false);
        if (auto* t = dynamic_cast<engine::ui::Text*>(rewardTips))
            t->setString(TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextGamesLeft), daily - today, daily));
        return;
    }
    rewardTips->setVisible(false);
    resetTips->setVisible(true);
    // With no games left and no time to count, neither line is shown.
    if (resetSecondsLeft == 0) {
        resetTips->setVisible(false);
        return;
    }
    if (auto* t = dynamic_cast<engine::ui::Text*>(resetTips)) t->setString(resetLine(resetSecondsLeft).second);
    // A dt that is not finite or is huge counts as 0, because lround has no defined result outside
    // the range of long. Ordinary ticks are rounded: 1.02 takes off 1 second, 0.4 takes off none.
    const long step = std::isfinite(dt) && std::fabs(dt) < 1e9f ? std::lround(dt) : 0;
    resetSecondsLeft = std::max<int64_t>(0, resetSecondsLeft - step);
}
