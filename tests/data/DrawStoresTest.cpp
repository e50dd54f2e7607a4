// The limited-time draw store (pools, winners table, the draw's red point, logout) and the slot
// machine data store (the lobby's and the shop's calls, the slot machine goods in the shop data).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "data/activity/ActivityDataManager.h"
#include "data/DataStores.h"
#include "data/activity/LTDDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/shop/LotteryDataManager.h"
#include "engine/base/UserDefault.h"
#include "recharge/recharge.pb.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"

namespace drawstorestest {

using pto::activity::DrawLevel;

pto::activity::LimitDrawLevelInfo* addPool(pto::activity::SLimitDrawInfo& m, int level, std::vector<int> items,
                                           int winners = 0, int status = 0) {
    auto* p = m.add_levelinfo();
    p->set_level(static_cast<DrawLevel>(level));
    for (int id : items) {
        auto* i = p->add_iteminfos();
        i->set_itemid(id);
        i->set_itemnum(1);
    }
    p->set_rewardnum(winners);
    p->set_status(static_cast<pto::activity::UserDrawStatus>(status));
    return p;
}

void addUser(google::protobuf::RepeatedPtrField<pto::activity::LimitDrawUser>* list, const std::string& id) {
    auto* u = list->Add();
    u->set_userid(id);
    u->set_headicon(1);
    u->set_nickname("n" + id);
}

class DrawStores : public storetest::StoreTest {
protected:
    DrawStores() {
        previousSettings_ = engine::UserDefault::getInstance().getFilePath();
        engine::UserDefault::getInstance().setFilePath((root.root / "settings.txt").string());
        RoleInfoManager::s_Instance.m_selfInfo.userId = "10001";
        ltd().Init();
        lottery().init();
        recorder.watch(events.LimitDrawInfoChange, "LimitDrawInfoChange");
    }
    ~DrawStores() override {
        ltd().Deinit();
        ltd().Clear();
        lottery().unregisterHandlers();
        lottery().clear();
        CStoreDataInfoMgr::destroyInstance();
        ActivityDataManager::Instance()->clear();
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
        engine::UserDefault::getInstance().setFilePath(previousSettings_);
    }
    static LTDDataMgr& ltd() { return LTDDataMgr::s_Instance; }
    static LotteryDataManager& lottery() { return LotteryDataManager::s_Instance; }
    static pto::activity::SLimitDrawInfo draw(int id = 7, int status = 0) {
        pto::activity::SLimitDrawInfo m;
        m.set_limitdrawid(id);
        m.set_status(static_cast<pto::activity::LimitDrawStatus>(status));
        return m;
    }
    // Type and level of each winners-table row.
    static std::vector<std::pair<int, int>> rows() {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : ltd().allCells()) out.emplace_back(c->type, c->level);
        return out;
    }

    std::string previousSettings_;
};

TEST_F(DrawStores, AMessageWithoutWinnersGivesThreeTitlesAndNoUsers) {
    deliver(draw());
    ASSERT_NE(ltd().info(), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_TRUE(ltd().userCells().empty());
    EXPECT_EQ(recorder.take(), std::vector<std::string>{"LimitDrawInfoChange"});
}

TEST_F(DrawStores, WinnersFollowTheirGroupTitleInMessageOrder) {
    auto m = draw(7, 4);
    addUser(m.mutable_winuser()->mutable_alllevelwinuser(), "a1");
    addUser(m.mutable_winuser()->mutable_alllevelwinuser(), "a2");
    addUser(m.mutable_winuser()->mutable_firstlevelwinuser(), "f1");
    deliver(m);
    EXPECT_EQ(rows(), (std::vector<std::pair<int, int>>{{0, 0}, {3, 1}, {3, 1}, {1, 0}, {2, 0}, {3, 3}}));
    ASSERT_EQ(ltd().userCells().size(), 3u);
    EXPECT_EQ(ltd().userCells()[1]->user->userid(), "a2");
    EXPECT_EQ(ltd().userCells()[2]->level, 3);
    // The next message replaces every row.
    deliver(draw(8));
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_TRUE(ltd().userCells().empty());
}

TEST_F(DrawStores, PoolQueriesAnswerFromTheFirstEntryOfALevel) {
    EXPECT_EQ(ltd().GetItemCountInReward(pto::activity::DrawLevel_1), 0);
    EXPECT_EQ(ltd().GetTaskInfo(pto::activity::DrawLevel_1), nullptr);
    auto m = draw();
    addPool(m, 1, {100110, 200110}, 5, 3);
    addPool(m, 1, {300110, 400110, 500110}, 9, 1);
    auto* withTask = addPool(m, 2, {}, 2, 2);
    withTask->mutable_taskinfo()->mutable_task()->set_uid(1);
    withTask->mutable_taskinfo()->mutable_task()->set_subtitle("win twice");
    deliver(m);
    EXPECT_EQ(ltd().GetItemCountInReward(pto::activity::DrawLevel_1), 2);
    EXPECT_EQ(ltd().GetRewardCount(pto::activity::DrawLevel_1), 5);
    EXPECT_EQ(ltd().GetDrawPoolStatus(pto::activity::DrawLevel_1), 3);
    ASSERT_NE(ltd().GetDrawPoolReward(pto::activity::DrawLevel_1, 1), nullptr);
    EXPECT_EQ(ltd().GetDrawPoolReward(pto::activity::DrawLevel_1, 1)->itemid(), 200110u);
    // Out of range: below 0, at the first entry's count (the later entry is not looked at), a level absent.
    EXPECT_EQ(ltd().GetDrawPoolReward(pto::activity::DrawLevel_1, -1), nullptr);
    EXPECT_EQ(ltd().GetDrawPoolReward(pto::activity::DrawLevel_1, 2), nullptr);
    EXPECT_EQ(ltd().GetDrawPoolReward(pto::activity::DrawLevel_4, 0), nullptr);
    EXPECT_EQ(ltd().GetRewardCount(pto::activity::DrawLevel_4), 0);
    EXPECT_EQ(ltd().GetDrawPoolStatus(pto::activity::DrawLevel_4), 0);
    // A pool without a task answers the empty task; one with its own.
    ASSERT_NE(ltd().GetTaskInfo(pto::activity::DrawLevel_1), nullptr);
    EXPECT_EQ(ltd().GetTaskInfo(pto::activity::DrawLevel_1)->subtitle(), "");
    EXPECT_EQ(ltd().GetTaskInfo(pto::activity::DrawLevel_2)->subtitle(), "win twice");
}

TEST_F(DrawStores, TheDrawsRedPointFollowsBothSeenFlags) {
    struct Case {
        bool seen;
        bool resultSeen;
        int status;
        int point;
    };
    for (const Case c : {Case{false, false, 0, 1}, Case{true, false, 0, 0}, Case{true, false, 4, 1},
                         Case{true, true, 4, 0}, Case{false, true, 4, 1}}) {
        ActivityDataManager& a = *ActivityDataManager::Instance();
        a.setLocalAnniversaryPointData(ActivityDataManager::kLtdSeen, "7", c.seen);
        a.setLocalAnniversaryPointData(ActivityDataManager::kLtdRankOverSeen, "7", c.resultSeen);
        deliver(draw(7, c.status));
        EXPECT_EQ(a.getAnniversaryRedPoint(2), c.point) << c.seen << c.resultSeen << " status " << c.status;
    }
}

TEST_F(DrawStores, LogoutForgetsTheDrawAndItsWinners) {
    auto m = draw(7, 4);
    addUser(m.mutable_winuser()->mutable_twolevelwinuser(), "t1");
    deliver(m);
    data::DataStores::runSteps(data::DataStores::clearSteps());
    EXPECT_EQ(ltd().info(), nullptr);
    EXPECT_TRUE(ltd().allCells().empty());
    EXPECT_TRUE(ltd().userCells().empty());
}

TEST_F(DrawStores, TheRequestGoesOutEmpty) {
    EXPECT_TRUE(tresk::testsupport::asOpeningOf("LTDPanel", [] { return ltd().RequestLimitDrawInfo(); }));
    EXPECT_EQ(takeSent<pto::activity::CLimitDrawInfo>().size(), 1u);
    data::LogicLink::setSendSink(nullptr);
    EXPECT_FALSE(tresk::testsupport::asOpeningOf("LTDPanel", [] { return ltd().RequestLimitDrawInfo(); }));
}

pto::recharge::SSlotMachineData slotData(bool open) {
    pto::recharge::SSlotMachineData d;
    d.set_slotmachineplanid(3);
    d.set_openslotmachine(open);
    auto* group = d.add_slotmachineconfig();
    group->add_showitem()->set_itemid(610110);
    group->add_showitem()->set_itemnums(4);  // no item id: not a slot machine good
    d.add_slotmachineconfig()->add_showitem()->set_itemid(620110);
    return d;
}

TEST_F(DrawStores, OpenSlotMachineDataAnswersTheShopsAskAndCallsNoWindow) {
    storetest::EventRecorder answers;
    answers.watch(events.StoreAnswer, "Answer");
    deliver(slotData(true));
    ASSERT_NE(lottery().data(), nullptr);
    EXPECT_EQ(lottery().data()->slotmachineplanid(), 3);
    EXPECT_EQ(answers.take(), std::vector<std::string>{"Answer"});
    // A closed machine's data is kept and answers nothing; in no scene does the store call one.
    deliver(slotData(false));
    EXPECT_TRUE(answers.take().empty());
    sceneManager.sceneType = 4;
    deliver(slotData(true));
    EXPECT_EQ(answers.take(), std::vector<std::string>{"Answer"});
    EXPECT_TRUE(lobby.calls.empty());
}

TEST_F(DrawStores, SlotMachineShowItemsAreSlotMachineGoods) {
    deliver(slotData(false));
    CStoreDataInfoMgr* shop = CStoreDataInfoMgr::Instance();
    EXPECT_EQ(shop->getShopTypeByID(610110), 4);
    EXPECT_EQ(shop->getShopTypeByID(620110), 4);
    EXPECT_EQ(shop->getShopTypeByID(0), 0);
    lottery().clear();
    EXPECT_EQ(lottery().data(), nullptr);
}

}  // namespace drawstorestest
