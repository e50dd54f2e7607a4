#include <gtest/gtest.h>

#include "GameCity/View/CityViewBodyNode.h"
#include "engine/AsyncTasks.h"
#include "engine/WindowPart.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Armature.h"
#include "engine/media/Label.h"
#include "testkit/AppWays.h"
#include "tests/city/CityStageFixture.h"

namespace citytest {
namespace {

class CityViewQueue : public CityStageTest {
protected:
    void SetUp() override {
        CityStageTest::SetUp();
        engine::ArmatureDataManager::getInstance().clear();
        engine::FileUtils::getInstance().addSearchPath(std::string(TRESK_FIXTURES) + "/city", true);
        target = HandOverLog::create();
        scene->addChild(target);
        // A body with real files needs several steps; one without paths is done at once.
        slow.bodyPaths[0] = "Hero/h1/h1.ExportJson";
        slow.bodyPaths[1] = "Hero/h1/h1_b.ExportJson";
        slow.animDirCount = 5;
        slow.bodyScale = 100;
    }
    void TearDown() override {
        CityViewCreateHelper::kLoadTimeLimit = savedLimit;
        CityStageTest::TearDown();
        engine::AsyncTasks::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
    }
    CityViewCreateHelper* queue() { return CityViewCreateHelper::getInstance(); }
    // The map layer queues a view where it hears the player enter: in the handling of the enter.
    void task(const std::string& id, const CityEntityResData& res) {
        tresk::testsupport::asHandlingOf(
            kPlayerEnter, [&] { queue()->addCityViewTask(id, res, target, &HandOverLog::take); });
    }

    HandOverLog* target = nullptr;
    CityEntityResData slow;
    CityEntityResData quick;
    float savedLimit = CityViewCreateHelper::kLoadTimeLimit;
};

TEST_F(CityViewQueue, ScheduledWhileTasksAreOutstanding) {
    add("A");
    EXPECT_FALSE(queue()->isScheduled());
    task("A", quick);
    EXPECT_TRUE(queue()->isScheduled());
    EXPECT_EQ(queue()->outstanding(), 1);
    h->frames(3);
    EXPECT_EQ(target->handed, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(queue()->isScheduled());
    EXPECT_EQ(queue()->outstanding(), 0);
    add("B");
    task("B", quick);
    EXPECT_TRUE(queue()->isScheduled());
    h->frames(3);
    EXPECT_EQ(target->handed, (std::vector<std::string>{"A", "B"}));
}

// One task per user and target, at either stage: a second would hand over a duplicate view.
TEST_F(CityViewQueue, ASecondTaskForAUserOnItsWayIsDropped) {
    add("A");
    task("A", slow);
    task("A", slow);
    EXPECT_EQ(queue()->outstanding(), 1) << "queued";
    EXPECT_TRUE(queue()->hasTask("A", target));
    EXPECT_FALSE(queue()->hasTask("A", nullptr));
    h->step();
    ASSERT_EQ(queue()->loadingCount(), 1u);
    task("A", quick);
    EXPECT_EQ(queue()->outstanding(), 1) << "loading";
    EXPECT_TRUE(h->logs.contains("the view of A is already on its way"));
    for (int i = 0; i < 20 && target->handed.empty(); ++i) h->step();
    h->frames(3);
    EXPECT_EQ(target->handed, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(queue()->hasTask("A", target));
    task("A", quick);  // done: a new task is taken again
    EXPECT_EQ(queue()->outstanding(), 1);
}

TEST_F(CityViewQueue, HandOverKeepsTheOrderTasksWereAdded) {
    add("A");
    add("B");
    task("A", slow);
    task("B", quick);
    h->step();
    EXPECT_EQ(queue()->loadingCount(), 1u);  // A started
    h->step();
    EXPECT_EQ(queue()->loadingCount(), 2u);  // B started a step later, done, but behind A
    EXPECT_TRUE(target->handed.empty());
    for (int i = 0; i < 20 && target->handed.size() < 2; ++i) h->step();
    EXPECT_EQ(target->handed, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(queue()->outstanding(), 0);
}

TEST_F(CityViewQueue, PlayersWhoLeaveAreDroppedAtEitherStage) {
    add("A");
    add("B");
    task("A", slow);
    task("B", quick);
    h->step();  // A loading, B pending
    CityManager::Instance()->destroyCityPlayer("B");
    CityManager::Instance()->destroyCityPlayer("A");
    EXPECT_EQ(queue()->outstanding(), 2);
    h->step();
    EXPECT_EQ(queue()->outstanding(), 0);
    EXPECT_EQ(queue()->loadingCount(), 0u);
    EXPECT_FALSE(queue()->isScheduled());
    h->frames(3);
    EXPECT_TRUE(target->handed.empty());
}

TEST_F(CityViewQueue, AStuckHeadIsDroppedAfterTheLimitAndTheQueueMovesOn) {
    CityViewCreateHelper::kLoadTimeLimit = 0.5f;
    add("A");
    add("B");
    task("A", slow);
    task("B", quick);
    // Stepped by hand with no frame between: A's files never arrive, so A never reports loaded.
    auto steps = [this](int n) {
        for (int i = 0; i < n; ++i) queue()->updateLoadData(CityViewCreateHelper::kStepInterval);
    };
    steps(10);
    EXPECT_TRUE(target->handed.empty());
    EXPECT_EQ(queue()->loadingCount(), 2u);
    h->logs.clear();
    steps(12);
    EXPECT_TRUE(h->logs.contains("did not load"));
    EXPECT_EQ(target->handed, (std::vector<std::string>{"B"}));
    EXPECT_EQ(queue()->outstanding(), 0);
    EXPECT_FALSE(queue()->isScheduled());
}

TEST_F(CityViewQueue, TaskWithoutTargetOrCallbackFinishesSilently) {
    add("A");
    tresk::testsupport::asHandlingOf(kPlayerEnter, [&] {
        queue()->addCityViewTask("A", quick, nullptr, CityViewCreateHelper::Callback());
    });
    h->frames(3);
    EXPECT_EQ(queue()->outstanding(), 0);
}

class CityViewPlayerTest : public CityStageTest {
protected:
    // The city's map the views stand on, a part of its scene as the city's map layer is.
    engine::Node* mapOnScene() {
        auto* map = engine::ScenePartNode::create();
        scene->addChild(map);
        return map;
    }
};

TEST_F(CityViewPlayerTest, NameLabelBeforeAndAfterBindingAndAcrossRebuilds) {
    CityPlayer* p = add("u42", 120, 80);
    CityViewPlayer* v = CityViewPlayer::create();
    mapOnScene()->addChild(v);
    CityEntityResData res;
    v->createPlayerWithData(res, true);
    auto* name = dynamic_cast<engine::Label*>(v->getChildByName("name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getString(), "unknow");
    EXPECT_FLOAT_EQ(name->getPositionY(), 50.0f);
    v->bindWithCityPlayer(p);
    EXPECT_EQ(name->getString(), "u42");
    EXPECT_FLOAT_EQ(v->getViewPosition().x, 120.0f);
    EXPECT_EQ(p->getView(), v);
    CityViewBodyNode* first = v->getBody();
    v->createPlayerWithData(res, true);
    EXPECT_NE(v->getBody(), first);
    int labels = 0, bodies = 0;
    for (engine::Node* c : v->getChildren()) {
        labels += c->getName() == "name";
        bodies += c->getName() == "BodyNode";
    }
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(bodies, 1);
    v->deInit();
    EXPECT_EQ(p->getView(), nullptr);
    EXPECT_EQ(v->getBody(), nullptr);
}

TEST_F(CityViewPlayerTest, EmotesByTag) {
    CityPlayer* p = add("u1");
    CityViewPlayer* v = CityViewPlayer::create();
    mapOnScene()->addChild(v);
    v->createPlayerWithData(CityEntityResData(), true);
    // The city's step plays an emote the server asked for: a timer of the map.
    auto emote = [v](int id) { tresk::testsupport::asTimerOf(v, [v, id] { v->playAction(id); }); };
    emote(2);  // not bound yet
    EXPECT_EQ(v->getBody()->getNumberOfRunningActions(), 0u);
    v->bindWithCityPlayer(p);
    for (int id : {0, 4, -1}) {
        emote(id);
        EXPECT_EQ(v->getBody()->getNumberOfRunningActions(), 0u) << id;
    }
    emote(2);
    ASSERT_NE(v->getBody()->getActionByTag(2), nullptr);
    h->frames(15);  // 0.5 s: the scale still runs, a second one is refused
    emote(2);
    EXPECT_EQ(v->getBody()->getNumberOfRunningActions(), 1u);
    h->frames(16);  // past 1 s: done, plays again
    EXPECT_EQ(v->getBody()->getActionByTag(2), nullptr);
    emote(2);
    EXPECT_NE(v->getBody()->getActionByTag(2), nullptr);
    emote(1);
    emote(3);
    EXPECT_EQ(v->getBody()->getNumberOfRunningActions(), 3u);
    // The label is not part of the body's action.
    EXPECT_EQ(v->getChildByName("name")->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace citytest
