// Notices from a logic server on 127.0.0.1, through the connection's per-frame dispatch and
// its handler table, onto the banners of the running scene.

#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "net/ProtocolMap.h"
#include "session/LogicNet.h"
#include "session/NetEngine.h"
#include "session/ReplaySystem.h"
#include "testkit/AppWays.h"
#include "testkit/LoopbackTcpServer.h"
#include "tests/ui/NoticeFixture.h"
#include "ui/common/NoticeLayer.h"
#include "engine/base/DoorKeyRing.h"

namespace {

using namespace noticetest;
using tresk::testsupport::LoopbackTcpServer;

class NoticeLoopbackTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        NetEngine::Start();
        events = std::make_unique<LogicEventSystem>();
        ReplaySystem::getInstance()->SetState(ReplaySystem::kIdle);
    }
    void TearDown() override {
        net()->Close();
        net()->UpdateNet();
        net()->clearHandler(engine::doors::key());
        NetEngine::Shutdown();
        events.reset();
        NoticeTest::TearDown();
    }
    static LogicNet* net() { return LogicNet::Instance(); }
    void connect() {
        net()->Connect("127.0.0.1", server.port());
        ASSERT_TRUE(LoopbackTcpServer::waitUntil([] { return LogicNet::hasPendingResult(); }));
        net()->UpdateNet();
        ASSERT_TRUE(net()->isConnected());
        ASSERT_TRUE(server.waitForClient(1));
    }
    // One frame as the shell runs it: the connection's dispatch, then the scene.
    void frame(int64_t ms) {
        net()->UpdateNet();
        advanceMs(ms);
        director().mainLoop(static_cast<float>(ms) / 1000.f);
    }
    void send(const SSystemNotice& n) {
        ASSERT_TRUE(server.sendMessage(zeph::net::ProtocolMap::idOf<SSystemNotice>(), n));
    }

    LoopbackTcpServer server;
    std::unique_ptr<LogicEventSystem> events;
};

TEST_F(NoticeLoopbackTest, ServerNoticesScrollByChannelAndPriority) {
    auto* lobby = startCommonScene();
    NoticeLayer* layer = tresk::testsupport::asSceneEntry([&] { return NoticeLayer::attachTo(lobby); });
    connect();

    SSystemNotice low = textNotice("low", 3);
    low.set_noticelvl(1);
    SSystemNotice high = textNotice("high", 3);
    high.set_noticelvl(7);
    send(low);
    send(high);
    send(textNotice("far", 1, 2));
    ASSERT_TRUE(LoopbackTcpServer::waitUntil([] { return net()->queuedMessages() >= 3; }));

    frame(10);  // "low" arrives and is held back one frame
    EXPECT_EQ(layer->getText(3)->getString(), "");
    frame(10);  // "high" arrives, goes first and shows
    EXPECT_EQ(layer->getText(3)->getString(), "high");
    frame(10);  // "far" arrives on channel 1 and is held back
    EXPECT_EQ(mgr->getContentList(1).size(), 1u);

    // The battle starts between frames: the far-reaching notice goes unshown.
    sceneType = ui::common::kSceneGame;
    auto* battle = uitest::TestCommonScene::create();
    // Switched to by a press in the running scene.
    tresk::testsupport::asPressOf(director().getRunningScene(), [&] { director().replaceScene(battle); });
    frame(10);
    NoticeLayer* battleLayer = tresk::testsupport::asSceneEntry([&] { return NoticeLayer::attachTo(battle); });
    frame(10);
    frame(10);
    EXPECT_TRUE(mgr->getContentList(1).empty());
    EXPECT_EQ(battleLayer->getText(1)->getString(), "");
    // "low" is reach 1: the new layer shows it one frame after entry.
    EXPECT_EQ(battleLayer->getText(3)->getString(), "low");
    EXPECT_TRUE(mgr->getContentList(3).empty());

    // Frames the server sends later still land, and bad bytes do not.
    send(textNotice("bad \xC0\xAF", 2));
    send(textNotice("good", 2));
    ASSERT_TRUE(LoopbackTcpServer::waitUntil([] { return net()->queuedMessages() >= 2; }));
    for (int i = 0; i < 4; ++i) frame(10);
    EXPECT_EQ(battleLayer->getText(2)->getString(), "good");
}

}  // namespace
