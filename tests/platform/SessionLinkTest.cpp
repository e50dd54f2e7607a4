/*
 * Exercises the link that joins the platform layer to the game session, in both directions: device
 * calls made through the link, and messages and handlers going out to the connection. The
 * installed link, the shell and the managers are process-wide, so a test swaps them by installing
 * another pointer or null. The last test replaces the fixture's recording link with the live ones
 * and drives the real handler table.
 */
#include "PlatformFixture.h"
#include "engine/base/DoorKeyRing.h"
#include "platform/SDKManager_Android.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "session/SessionLinks.h"
#include "testkit/AppWays.h"
#include "user/user.pb.h"

using namespace platformtest;

TEST_F(PlatformTest, InstallingALinkHandsItTheDeviceSide) {
    ASSERT_EQ(link.device, &platform::deviceSide());

    int changes = 0;
    link.device->setNetworkStatusChanged(engine::doors::key(), [&] { ++changes; });
    DeviceManager::s_Instance.onNetStatusChanged();
    EXPECT_EQ(changes, 1);

    pto::user::SGMSwitch gm;
    gm.set_gmswitch(false);
    gm.set_openantiaddiction(true);
    link.device->onGMSwitch(gm);
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsOpenAntiAddiction());
    // Switching anti-addiction on through the device side also registers one handler for 1202, the
    // id under which the play time answer arrives.
    EXPECT_EQ(link.handlers.count(1202), 1u);

    link.device->queryBindPhone(0);  // no SDK manager yet: nothing
    EXPECT_TRUE(host().getCalls().empty());
    SDKManager_Android sdk;
    SDKManager::setCurrent(&sdk);
    host().setAnswer("queryBindPhone", "(I)V", engine::HostValue());
    link.device->queryBindPhone(0);
    EXPECT_EQ(host().getCallNames(), std::vector<std::string>{"queryBindPhone (I)V"});
    // The manager is a local object, so the current pointer has to be cleared before it goes out
    // of scope and leaves the pointer dangling.
    SDKManager::setCurrent(nullptr);
}

TEST_F(PlatformTest, WithoutALinkEverythingIsDropped) {
    platform::installSessionLink(nullptr);
    auto& none = platform::sessionLink();
    // A zero token means nothing was registered.
    EXPECT_EQ(none.registerHandler(engine::doors::key(), 1202, nullptr), 0u);
    EXPECT_EQ(none.currentMatchId(), 0u);
    platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>());
    EXPECT_TRUE(link.sent.empty());

    // A message class without an id is dropped with a log line.
    platform::installSessionLink(&link);
    pto::PtoRegistry::deInit();
    platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>());
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(logged("has no message id"));
    // The class-to-id mapping has to be back before the next send. That send then goes out as
    // 1201, the ask, while its answer uses 1202.
    pto::PtoRegistry::initRegistry();
    platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>());
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].id, 1201);
}

TEST_F(PlatformTest, WithoutAShellQueriesAnswerNone) {
    platform::installShell(nullptr);
    auto& s = platform::shell();
    EXPECT_EQ(s.currentSceneType(), platform::kSceneNone);
    // A missing shell yields a single space for a text, not an empty string.
    EXPECT_EQ(s.getTextByID(5), " ");
    EXPECT_TRUE(s.roleUserId().empty());
    EXPECT_TRUE(s.countryCode().empty());
    // Neither call has a result to check; they only have to return with no shell installed.
    DeviceManager::s_Instance.GameSirStick(1.f, 1.f);
    AntiAddictionMgr::s_Instance.Update(1.f);
}

TEST_F(PlatformTest, LiveLinksReachTheConnectionAndTheDevice) {
    platform::installSessionLink(nullptr);  // the fixture's recording link
    session::PlatformLink::install(nullptr);
    platform::installLiveSessionLinks();
    auto& live = platform::sessionLink();

    // Handlers land on the connection's table and see the one message interface.
    int seen = 0;
    auto token = live.registerHandler(engine::doors::key(), 1202, [&](pto::Message* m, zeph::net::PtoWatcher*) {
        // The count rises only if the cast recovers the concrete message from the interface
        // pointer.
        if (pto::message_cast<pto::user::SOnlineDuration>(m)) ++seen;
    });
    pto::user::SOnlineDuration duration;
    auto view = pto::StockMessage<pto::user::SOnlineDuration>::borrow(duration);
    LogicNet::Instance()->m_invoker.invokeProtocolHandler(engine::doors::key(), {1202, &view}, nullptr);
    EXPECT_EQ(seen, 1);
    // The token picks out the registration to remove, so invoking the same view again must leave
    // the count at 1.
    live.unregisterHandler(engine::doors::key(), 1202, token);
    LogicNet::Instance()->m_invoker.invokeProtocolHandler(engine::doors::key(), {1202, &view}, nullptr);
    EXPECT_EQ(seen, 1);

    // Without a connection a send is dropped and freed (the play time's ask, which the common
    // scene's own step makes).
    tresk::testsupport::asTimerOf(
        "CommonScene", [] { platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>()); });
    NetworkStatusManager::getSingleton()->m_ullMatchId = 77;
    EXPECT_EQ(live.currentMatchId(), 77u);
    // The singleton outlives this test, so a leftover 77 would show up as a match id elsewhere.
    NetworkStatusManager::getSingleton()->m_ullMatchId = 0;

    // The connection's view of the device answers from the device manager.
    host().setAnswer("GetPackageName", "()Ljava/lang/String;", std::string("dud.x"));
    // The link appends ".android" to the name the host reports.
    EXPECT_EQ(session::PlatformLink::get().packageName(), "dud.x.android");
    int changes = 0;
    session::PlatformLink::get().setNetworkStatusChanged(engine::doors::key(), [&] { ++changes; });
    DeviceManager::s_Instance.onNetStatusChanged();
    EXPECT_EQ(changes, 1);
    session::PlatformLink::install(nullptr);
}
