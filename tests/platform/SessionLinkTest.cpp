#include "PlatformFixture.h"
#include "platform/SDKManager_Android.h"
#include "user/user.pb.h"

using namespace platformtest;

TEST_F(PlatformTest, InstallingALinkHandsItTheDeviceSide) {
    ASSERT_EQ(link.device, &platform::deviceSide());

    int changes = 0;
    link.device->setNetworkStatusChanged([&] { ++changes; });
    DeviceManager::s_Instance.onNetStatusChanged();
    EXPECT_EQ(changes, 1);

    pto::user::SGMSwitch gm;
    gm.set_gmswitch(false);
    gm.set_openantiaddiction(true);
    link.device->onGMSwitch(gm);
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsOpenAntiAddiction());
    EXPECT_EQ(link.handlers.count(1202), 1u);

    link.device->queryBindPhone(0);  // no SDK manager yet: nothing
    EXPECT_TRUE(host().getCalls().empty());
    SDKManager_Android sdk;
    SDKManager::setCurrent(&sdk);
    host().setAnswer("queryBindPhone", "(I)V", engine::HostValue());
    link.device->queryBindPhone(0);
    EXPECT_EQ(host().getCallNames(), std::vector<std::string>{"queryBindPhone (I)V"});
    SDKManager::setCurrent(nullptr);
}

TEST_F(PlatformTest, WithoutALinkEverythingIsDropped) {
    platform::installSessionLink(nullptr);
    auto& none = platform::sessionLink();
    EXPECT_EQ(none.registerHandler(1202, nullptr), 0u);
    EXPECT_EQ(none.currentMatchId(), 0u);
    platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>());
    EXPECT_TRUE(link.sent.empty());

    // A message class without an id is dropped with a log line.
    platform::installSessionLink(&link);
    pto::PtoRegistry::deInit();
    platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>());
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(logged("has no message id"));
    pto::PtoRegistry::initRegistry();
    platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>());
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].id, 1201);
}

TEST_F(PlatformTest, WithoutAShellQueriesAnswerNone) {
    platform::installShell(nullptr);
    auto& s = platform::shell();
    EXPECT_EQ(s.currentSceneType(), platform::kSceneNone);
    EXPECT_EQ(s.getTextByID(5), " ");
    EXPECT_TRUE(s.roleUserId().empty());
    EXPECT_TRUE(s.countryCode().empty());
    DeviceManager::s_Instance.GameSirStick(1.f, 1.f);
    AntiAddictionMgr::s_Instance.Update(1.f);
}
