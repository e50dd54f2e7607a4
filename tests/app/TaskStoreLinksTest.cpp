// The application's answers for the task, activity and achievement stores: what the lobby,
// the rooms, the result screens and the other stores read reaches the stores themselves.
#include <gtest/gtest.h>

#include "app/AppLinks.h"
#include "assign/assign.pb.h"
#include "data/LobbyNeighbours.h"
#include "data/Neighbours.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/activity/ActivityDataManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/task/AssignTaskDataManager.h"
#include "logic2/logic2.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/neighbours/ActivityTaskCalls.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace taskstorelinkstest {

using ui::neighbours::Neighbour;

TEST(TaskStoreLinks, TheApplicationAnswersWithTheStores) {
    tresk::testsupport::ScreenTestHarness h;
    SceneManager::destroyInstance();
    app::installLinks();

    pto::logic2::SDoubleReward reward;
    auto* info = reward.add_doubleinfo();
    info->set_type(pto::logic2::RewardType(8));
    info->set_endtime(static_cast<uint32_t>(CTimeMgr::Instance()->GetCurTime() / 1000 + 600));
    tresk::testsupport::asHandlingOf(reward.GetTypeName(),
                                     [&] { ActivityDataManager::Instance()->processSDoubleReward(reward); });
    EXPECT_TRUE(Neighbour<ui::neighbours::LobbyStoreCalls>::get().isDoubleRewardOpen(8));
    EXPECT_TRUE(Neighbour<ui::neighbours::BattleResultCalls>::get().isDoubleRewardOpen(8));
    EXPECT_FALSE(Neighbour<ui::neighbours::BattleResultCalls>::get().isDoubleRewardOpen(7));

    // The lobby button's load state is the store's.
    Neighbour<ui::neighbours::LobbyStoreCalls>::get().setAchievementLoadState(1);
    EXPECT_EQ(AchievementDataManager::s_Instance.loadState, 1);
    AchievementDataManager::s_Instance.receivedAward = 30163;
    EXPECT_EQ(korvo_util::Neighbour<data::AchievementNeighbour>::get().lastAwardId(), 30163);

    // The role sync's reset limit lands in the task store; the new-reward flag is its own.
    korvo_util::Neighbour<data::TaskNeighbour>::get().setDailyTaskResetLimitNum(4);
    EXPECT_EQ(AssignTaskDataManager::s_pInstance.getDailyTaskResetLimitNum(), 4u);
    Neighbour<ui::neighbours::LobbyStoreCalls>::get().setNewRewardTask(true);
    EXPECT_TRUE(AssignTaskDataManager::s_pInstance.hasNewRewardTask());
    EXPECT_TRUE(Neighbour<ui::neighbours::ActivityTaskCalls>::get().assignTasksByType(4).empty());
    // The room's weekly claim hears whether the store's claim went out.
    // The room's claim button's press, which tells the player when the claim is refused.
    auto claim = [] {
        return tresk::testsupport::asPressOf("CreateTeamActivity", [] {
            const bool sent = Neighbour<ui::neighbours::ActivityTaskCalls>::get().sendGetTaskPrize(502);
            if (!sent) engine::acts::toldPlayer();  // stands in for its not-sent tip
            return sent;
        });
    };
    EXPECT_FALSE(claim()) << "no connection";
    ASSERT_TRUE(h.connect());
    EXPECT_TRUE(claim());
    h.disconnect();
    EXPECT_EQ(Neighbour<ui::neighbours::MatchServiceCalls>::get().gameOpenConfigByMapId(1), nullptr);
    EXPECT_FALSE(Neighbour<ui::neighbours::BattleResultCalls>::get().activityVictoryText().has_value());
    // The seven-day store's flag lands in the activity store, which keeps it for the panel.
    korvo_util::Neighbour<data::ActivityPanelNeighbour>::get().setIsNeedOpenSevenDays(true);
    EXPECT_TRUE(ActivityDataManager::Instance()->getIsNeedOpenSevenDays());

    app::uninstallLinks();
    EXPECT_FALSE(Neighbour<ui::neighbours::LobbyStoreCalls>::get().isDoubleRewardOpen(8));
    ActivityDataManager::Instance()->clear();
    AchievementDataManager::s_Instance.clear();
    AssignTaskDataManager::s_pInstance.clearData();
    SceneManager::destroyInstance();
}

}  // namespace taskstorelinkstest
