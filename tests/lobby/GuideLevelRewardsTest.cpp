// The tutorial's level-reward steps in the real lobby, on the app's guide answer and the task
// store as the server's frames fill it: 8.1 shows the first level task, 8.2 claims it through
// the growth road, 9.1 waits until the server has taken that reward and shows the second, 9.2
// claims the second.

#include "app/Answers.h"
#include "assign/assign.pb.h"
#include "battle/ui/UserGuide.h"
#include "tests/lobby/GrowupFixture.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

class GuideLevelRewardsTest : public GrowupTest {
protected:
    void SetUp() override {
        GrowupTest::SetUp();
        app::installGuideLinksAnswer();
        app::installSceneManagerSlotAnswer();
    }
    void TearDown() override {
        app::uninstallSceneManagerSlotAnswer();
        app::uninstallGuideLinksAnswer();
        GrowupTest::TearDown();
    }
    // Runs the hint press of a step from (type, sub).
    void press(UserGuide* g, int type, int sub) {
        CUserGuideMgr::Instance()->mainStep = type;
        CUserGuideMgr::Instance()->subStep = sub;
        tresk::testsupport::asPressOf(g, [&] { g->onClickAbilityButton(nullptr, kEnded); });
    }
    static std::pair<int, int> progress() {
        return {CUserGuideMgr::Instance()->mainStep, CUserGuideMgr::Instance()->subStep};
    }
};

TEST_F(GuideLevelRewardsTest, StepsEightAndNineClaimTheTwoLevelRewardsTheServerReports) {
    levelTasks(2);  // tasks 321 and 10321, five each
    MainScene* s = enterLobby();
    ASSERT_NE(s, nullptr);
    taskInfo({{321, 1, 5}, {10321, 1, 0}});
    // In the tutorial the growth road hands the lobby's overlay its claim when it opens.
    CUserGuideMgr::Instance()->mainStep = 8;
    CUserGuideMgr::Instance()->subStep = 0;
    ASSERT_NE(openGrowup(), nullptr);
    ASSERT_EQ(guide.levelClaim.size(), 1u);
    UserGuide* g = tresk::testsupport::openedInPressOf<UserGuide>(s, s, "TutorialUnderTest", 400, []() -> UserGuide* {
        UserGuide* made = UserGuide::create();
        return made != nullptr && made->initLayer() ? made : nullptr;
    });
    ASSERT_NE(g, nullptr);
    g->SetLevelClaimFunc(guide.levelClaim.back());
    g->SetGoRewardFunc([](engine::Ref*, engine::ui::TouchEventType) {}, nullptr);

    // 8.1: the first level task fills its cell; its claim button is the next action.
    press(g, 8, 0);
    engine::Node* first = g->guideRoot->getChildByPath("Root/GetLevelReward_2/Level_1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textOf(in(first, "Level/Tag")), "name 321");
    ASSERT_NE(g->getLevelRewardAction.node, nullptr);
    EXPECT_EQ(g->getLevelRewardAction.node->getTag(), 321);

    // 8.2: the claim goes to the server.
    press(g, 8, 1);
    auto claims = waitSent<pto::assign::CGetTaskPrize>();
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].taskid(), 321u);

    // 9.1 while the first reward is only claimable: the step starts over.
    press(g, 9, 0);
    EXPECT_EQ(progress(), std::make_pair(9, 0));

    // The server takes the first reward and the second task reaches its target.
    pto::assign::SUpdateTaskProgress update;
    for (auto [id, done] : {std::pair<uint32_t, bool>{321, true}, {10321, false}}) {
        auto* t = update.add_infos();
        t->set_taskid(id);
        t->set_taskenum(static_cast<pto::assign::TaskEnum>(1));
        t->set_progress(5);
        t->set_finish(done);
    }
    serverSends(update);
    press(g, 9, 0);
    EXPECT_EQ(progress(), std::make_pair(9, 1));
    engine::Node* second = g->guideRoot->getChildByPath("Root/GetLevelReward_3/Level_2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(shown(g->guideRoot->getChildByPath("Root/GetLevelReward_3")));
    EXPECT_EQ(textOf(in(second, "Level/Tag")), "name 10321");
    ASSERT_NE(g->getLevelRewardAction.node, nullptr);
    EXPECT_EQ(g->getLevelRewardAction.node->getTag(), 10321);

    // 9.2: the second claim goes out and the tutorial moves on.
    press(g, 9, 1);
    claims = waitSent<pto::assign::CGetTaskPrize>(2);
    ASSERT_EQ(claims.size(), 2u);
    EXPECT_EQ(claims[1].taskid(), 10321u);
    EXPECT_EQ(progress().first, 10);
}

}  // namespace
}  // namespace lobbytest
