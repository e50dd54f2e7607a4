#pragma once

// The comment service's clients against a loopback HTTP server on 127.0.0.1 standing in for the
// comment service (each request's method, path and body recorded, answers routed per path), on
// the screen harness with a common scene for the tips and boxes, the workshop manager's folder
// and tables, and the comment events recorded.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "battle/scene/GameScene.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "tests/support/LoopbackHttpServer.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "tests/workshop/WorkshopFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/CommentService.h"
#include "workshop/screens/CreatorDynamicCalls.h"

namespace workshoptest {

namespace cm = workshop::comments;
using tresk::testsupport::LoopbackHttpServer;

// The creator store's side of a rewritten comment.
struct Dynamics : workshop::CreatorDynamicCalls {
    void modifyDynamicByModifyComment(uint64_t mapId, const std::string& text, int score) override {
        calls.push_back("modify " + std::to_string(mapId) + " " + text + " " + std::to_string(score));
    }
    void deleteDynamicByDeleteComment(uint64_t mapId) override { calls.push_back("delete " + std::to_string(mapId)); }
    std::vector<std::string> calls;
};

class CommentsTest : public WorkshopTest {
protected:
    static constexpr const char* kToken = "tok-1";
    // Ends in 0x3: area 3.
    static constexpr uint64_t kMap = 0x1003;

    void SetUp() override {
        WorkshopTest::SetUp();
        harness_ = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        engine::registerMediaLayoutKinds();
        scene_ = uitest::TestCommonScene::create();
        harness_->runScene(scene_);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        previousTimeout_ = cm::setRequestTimeout(std::chrono::milliseconds(400));
        mgr().m_mapCommentUrl.clear();
        mgr().m_mapCommentUrl[3] = server.url("");
        mgr().m_strCommentToken = kToken;
        mgr().m_mapScoreText.clear();
        for (int id = 100150; id <= 100260; ++id) tresk::testsupport::addUiText(id, "text " + std::to_string(id) + " #1");
        for (int id : {334, 3004}) tresk::testsupport::addUiText(id, "text " + std::to_string(id));
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        bus->EditComment.RegisterCallback(engine::doors::key(), &recorder_, [this](const LogicEventArgs& a) {
            const auto& e = static_cast<const IntIntStringArgs&>(a);
            edits.push_back(std::to_string(e.value1) + " " + std::to_string(e.value2) + " " + e.text);
            return true;
        });
        bus->ReportCommentSuccess->RegisterCallback(engine::doors::key(), &recorder_, [this](const LogicEventArgs& a) {
            reported.push_back(static_cast<const IntArgs&>(a).value);
            return true;
        });
        workshop::CreatorDynamics::install(&dynamics);
    }
    void TearDown() override {
        workshop::CreatorDynamics::remove(&dynamics);
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        bus->EditComment.UnRegisterCallback(engine::doors::key(), &recorder_);
        bus->ReportCommentSuccess->UnRegisterCallback(engine::doors::key(), &recorder_);
        cm::setRequestTimeout(previousTimeout_);
        MessageTip::deinit();
        PopBoxesManager::destroy();
        engine::Director::getInstance().reset();
        SceneManager::setMaker(Scene_Game, nullptr);
        SceneManager::destroyInstance();
        mgr().m_mapCommentUrl.clear();
        mgr().m_strCommentToken.clear();
        mgr().m_setRequestInFlight.clear();
        mgr().m_setReportedComment.clear();
        mgr().m_setCommentedMapId.clear();
        harness_.reset();
        WorkshopTest::TearDown();
    }

    // Frames until the server has seen `count` requests and one more frame for their replies.
    bool stepUntilRequests(size_t count) {
        for (int i = 0; i < 50 && server.requests().size() < count; ++i) harness_->step();
        harness_->step();
        return server.requests().size() >= count;
    }
    std::string tipText() const {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    static bool pairTaken(int kind, uint64_t mapId) {
        return mgr().m_setRequestInFlight.count({kind, mapId}) != 0;
    }
    // A running game scene made through the scene manager, as after a battle.
    GameScene* enterGameScene() {
        SceneManager::setMaker(Scene_Game, [] { return GameScene::create(); });
        tresk::testsupport::asPressOf(harness_->runningScene(), [] { SceneManager::Instance()->enterScene(Scene_Game, true); });
        harness_->step(0.f);
        return dynamic_cast<GameScene*>(SceneManager::Instance()->getGameScene());
    }

    LoopbackHttpServer server;
    std::unique_ptr<tresk::testsupport::ScreenTestHarness> harness_;
    engine::Scene* scene_ = nullptr;
    Dynamics dynamics;
    std::vector<std::string> edits;
    std::vector<int> reported;

private:
    struct Recorder : ILogicEventHandler {};
    Recorder recorder_;
    std::chrono::milliseconds previousTimeout_{0};
};

}  // namespace workshoptest
