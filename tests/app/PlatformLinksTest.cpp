// The application's answers between the stores and the platform layer: a purchase reaches the
// host's SDK with its pay document, the recharge region and SDK values come from the device
// and SDK managers, the server's voice switches and the role's user id bring up the voice
// manager, the SDK's answers write the role store, and the play-time limit reaches the lobby.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "common/common.pb.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/country/QuaryDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Node.h"
#include "engine/base/Language.h"
#include "engine/host/HostBridge.h"
#include "net/ProtocolMap.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "platform/VoiceMgr.h"
#include "recharge/recharge.pb.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/app/AppRoad.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"

// Named: the test sources build in unity batches.
namespace platformlinks {

using zeph::net::ProtocolMap;

constexpr const char* kTextSig = "()Ljava/lang/String;";
// What the host answers for the package: the device manager appends ".android".
constexpr const char* kOfficialHostPackage = "dud.uvuriraruvor.izedizu";
constexpr const char* kOverseaHostPackage = "dud.uvuriraruvor.izedizuoversea";

class PlatformLinksTest : public ::testing::Test {
protected:
    PlatformLinksTest() {
        SceneManager::destroyInstance();
        host().reset();
        host().setEndProcessHook([this](int code) { endCodes.push_back(code); });
        host().setMethod("pay", "(Ljava/lang/String;)V", [this](const std::vector<engine::HostValue>& args) {
            payDocuments.push_back(std::get<std::string>(args.at(0)));
            return engine::HostValue{};
        });
        DeviceManager::s_Instance.resetForTesting();
        app::installLinks();
        // The SDK binding the scene manager makes at start-up, kept by it as in the app.
        sdk = SceneManager::systems().makePlatform();
        SceneManager::Instance()->m_pSDKManager = sdk;
        SDKManager::setCurrent(sdk);
        RoleInfoManager::s_Instance.m_selfInfo.userId = "U1";
        RoleInfoManager::s_Instance.m_selfInfo.nickName = "Me";
    }
    ~PlatformLinksTest() override {
        RechargeManager::s_Instance.unregisterHandlers();
        RechargeManager::s_Instance.clear();
        RoleInfoManager::s_Instance.unregisterHandlers();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        RoleInfoManager::s_Instance.m_bindPhone = false;
        if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Deinit();
        CVoiceMgr::SetOpenInfo(false, false, false, false);
        QuaryDataManager::s_Instance = QuaryDataManager();
        AntiAddictionMgr::s_Instance.Deinit();
        SceneManager::destroyInstance();  // deletes the SDK manager and forgets it
        app::uninstallLinks();
        PopBoxesManager::destroy();
        for (int type = Scene_Update; type <= Scene_PetFighting; ++type)
            SceneManager::setMaker(type, nullptr);
        zeph::xconf::TableConfigs::releaseAllForTesting();
        engine::setCurrentLanguage(0);
        DeviceManager::s_Instance.resetForTesting();
        host().reset();
    }

    static engine::HostBridge& host() { return engine::HostBridge::getInstance(); }
    // A new edition: the device manager asks the host again.
    void setPackage(const std::string& hostPackage, int sdkMode) {
        DeviceManager::s_Instance.resetForTesting();
        host().setAnswer("GetPackageName", kTextSig, hostPackage);
        host().setAnswer("getVQMode", "()I", sdkMode);
    }
    // An answer of the host's SDK, handled in the frame as the scene manager's step does.
    void sdkAnswers(int requestCode, int resultCode, const std::string& payload) {
        LoginCallBackData data;
        data.requestCode = requestCode;
        data.resultCode = resultCode;
        data.resultString = payload;
        sdk->addLoginCallBack(data);
        tresk::testsupport::asSceneStep([&] { sdk->update(); });
    }
    template <class M>
    void serverSends(const M& message) {
        ASSERT_TRUE(h.deliver(ProtocolMap::idOf<M>(), message));
        h.handleAll();
    }

    tresk::testsupport::ScreenTestHarness h;
    SDKManager* sdk = nullptr;
    std::vector<std::string> payDocuments;
    std::vector<int> endCodes;
};

using approad::orderReply;

// The order request carries the SDK's version, memo and region; the server's order reply
// hands the pay document to the host's SDK.
TEST_F(PlatformLinksTest, APurchaseReachesTheSdkWithItsPayDocument) {
    ASSERT_TRUE(h.connect());
    RechargeManager::s_Instance.init();
    // A bound account: a visitor's order reply asks to bind instead of paying.
    SceneManager::Instance()->setIsVisitor(false);
    host().setAnswer("getSDKVersion", kTextSig, std::string("sdk-4.2"));
    host().setMethod("getSDKMemo", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                     [](const std::vector<engine::HostValue>& args) {
                         return engine::HostValue{std::get<std::string>(args.at(0)) + "@" +
                                                  std::get<std::string>(args.at(1))};
                     });

    struct Case {
        const char* what;
        const char* hostPackage;
        int language;
        int sdkMode;
        int region;             // of the order request
        const char* proidSent;  // in the pay document
    };
    const Case cases[] = {
        {"official package", kOfficialHostPackage, 1, 3, 3, "Pack.GEM60"},
        {"overseas package, other language", kOverseaHostPackage, 1, 2, 2, "pack.gem60"},
        {"overseas package in Japanese", kOverseaHostPackage, 12, 2, 20001, "pack.gem60"},
    };
    const int orderId = ProtocolMap::idOf<pto::recharge::COrderRequest>();
    size_t requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPackage(c.hostPackage, c.sdkMode);
        engine::setCurrentLanguage(c.language);
        payDocuments.clear();

        // The recharge page's buy button.
        ASSERT_TRUE(tresk::testsupport::asPressOf("the recharge page", [] {
            return RechargeManager::s_Instance.SendRechargeCmd(60, 600, "gems");
        }));
        ASSERT_TRUE(h.waitForSent(orderId, ++requests));
        const auto request = h.sentOf<pto::recharge::COrderRequest>(orderId).back();
        EXPECT_EQ(request.sdkversion(), "sdk-4.2");
        EXPECT_EQ(request.sdkmemo(), "gems@600");
        EXPECT_EQ(request.region(), c.region);

        serverSends(orderReply("Pack.GEM60"));
        ASSERT_EQ(payDocuments.size(), 1u);
        const std::string& doc = payDocuments[0];
        for (const std::string& part :
             {std::string("\"uid\":\"ACC\""), std::string("\"roleId\":\"U1\""),
              std::string("\"order\":\"CP-7\""), std::string("\"vq2param\":\"VQ2-TEXT\""),
              std::string("\"proId\":\"") + c.proidSent + "\""})
            EXPECT_NE(doc.find(part), std::string::npos) << part << " not in " << doc;
    }

    // The platform's own pay type hands over the server's pay text unchanged; the standalone
    // one hands over nothing.
    payDocuments.clear();
    auto platformPay = orderReply("P");
    platformPay.set_paytype(RechargeManager::PAY_TYPE_VQ_PLATFORM);
    serverSends(platformPay);
    EXPECT_EQ(payDocuments, std::vector<std::string>{"VQ2-TEXT"});
    auto standalone = orderReply("P");
    standalone.set_paytype(RechargeManager::PAY_TYPE_STANDALONE);
    serverSends(standalone);
    EXPECT_EQ(payDocuments.size(), 1u);

    // Without an SDK manager the document is dropped, with a line that does not show it.
    SDKManager::setCurrent(nullptr);
    h.logs.clear();
    serverSends(platformPay);
    EXPECT_EQ(payDocuments.size(), 1u);
    EXPECT_TRUE(h.logs.contains("pay document of 8 bytes is dropped"));
    EXPECT_FALSE(h.logs.contains("VQ2-TEXT"));
    SDKManager::setCurrent(sdk);
}

// The server's voice switches reach the voice manager, which exists only while the role store
// holds a user id.
TEST_F(PlatformLinksTest, TheVoiceManagerComesUpOnceTheRoleHasAUserId) {
    ASSERT_TRUE(h.connect());
    RoleInfoManager::s_Instance.init();
    RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
    pto::common::SSyncVoiceOpenInfo on;
    on.set_initopen(true);
    on.set_openim(true);
    on.set_opentalking(true);
    serverSends(on);
    EXPECT_TRUE(CVoiceMgr::s_bOpen);
    EXPECT_TRUE(CVoiceMgr::s_bOpenIM);
    EXPECT_TRUE(CVoiceMgr::s_bOpenTalking);
    EXPECT_EQ(CVoiceMgr::Instance(), nullptr);

    RoleInfoManager::s_Instance.m_selfInfo.userId = "U1";
    CVoiceMgr* voice = CVoiceMgr::Instance();
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->isInitialised());
    EXPECT_EQ(CVoiceMgr::Instance(), voice);

    // A switch message without fields turns every switch off.
    serverSends(pto::common::SSyncVoiceOpenInfo());
    EXPECT_FALSE(CVoiceMgr::s_bOpen);
    EXPECT_FALSE(CVoiceMgr::s_bOpenTalking);
    RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
    EXPECT_EQ(CVoiceMgr::Instance(), nullptr);
}

// An own role without a country flag gets the device's country index from the country table.
TEST_F(PlatformLinksTest, AnOwnRoleWithoutFlagIsGivenTheDevicesCountry) {
    ASSERT_TRUE(h.connect());
    RoleInfoManager::s_Instance.init();
    for (auto [id, code, index] : {std::tuple{10103, "CN", 1}, std::tuple{70103, "JP", 7}}) {
        auto* row = new config::Role::CountryConfig();
        row->Id = id;
        row->CountryCode = code;
        row->CountryIndex = index;
        zeph::xconf::TableConfigs::registerConf(config::Role::CountryConfig::runtime_typeid(), row);
    }
    QuaryDataManager::s_Instance.m_strCountry = "JP";
    pto::common::SSynRoleInfo info;
    auto* u = info.mutable_userinfo();
    u->set_userid("U1");
    u->set_nickname("Me");
    u->set_age(0);
    u->set_signature("");
    u->set_headicon(1);
    u->set_nationalflag(-1);
    serverSends(info);
    const int id = ProtocolMap::idOf<pto::common::CChange>();
    ASSERT_TRUE(h.waitForSent(id));
    const auto change = h.sentOf<pto::common::CChange>(id).back();
    EXPECT_EQ(change.nationalflag(), 7);
}

// The SDK's bind-phone answers write the role store's flag; the phone-binding entry shows
// only for an official package whose SDK reports region 1.
TEST_F(PlatformLinksTest, TheBindPhoneAnswersAndTheEditionDecideThePhoneBinding) {
    struct Case {
        const char* what;
        const char* hostPackage;
        int sdkMode;
        const char* answer;
        bool entry;
    };
    const Case cases[] = {
        {"official, region 1, not bound", kOfficialHostPackage, 1, R"({"success":"0"})", true},
        {"official, region 1, bound", kOfficialHostPackage, 1, R"({"success":"1"})", false},
        {"official, unreadable answer", kOfficialHostPackage, 1, "not json", true},
        {"store-channel package", "dud.uvuriraruvor.izedizu.huawei", 1, R"({"success":"0"})", false},
        {"official, region 2", kOfficialHostPackage, 2, R"({"success":"0"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPackage(c.hostPackage, c.sdkMode);
        RoleInfoManager::s_Instance.m_bindPhone = false;
        sdkAnswers(SDKManager::kQueryBindPhone, 0, c.answer);
        EXPECT_EQ(RoleInfoManager::s_Instance.getBindPhone(), c.entry);
    }
    // A phone bound through the SDK clears the flag.
    setPackage(kOfficialHostPackage, 1);
    sdkAnswers(SDKManager::kQueryBindPhone, 0, R"({"success":"0"})");
    ASSERT_TRUE(RoleInfoManager::s_Instance.getBindPhone());
    sdkAnswers(SDKManager::kBindPhoneNumber, 0, R"({"info":"bound"})");
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_bindPhone);
}

// The SDK's exit answer reports the own role to the host before the process ends.
TEST_F(PlatformLinksTest, TheExitAnswerReportsTheOwnRoleToTheHost) {
    RoleInfoManager::s_Instance.m_selfInfo.userLevel = 12;
    RoleInfoManager::s_Instance.m_selfInfo.vipLevel = 2;
    std::vector<engine::HostValue> submitted;
    host().setMethod("submitRoleInfo",
                     "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                     "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
                     [&](const std::vector<engine::HostValue>& args) {
                         submitted = args;
                         return engine::HostValue{};
                     });
    sdkAnswers(SDKManager::kExit, 0, "");
    ASSERT_EQ(submitted.size(), 10u);
    EXPECT_EQ(std::get<int>(submitted[0]), 4);
    EXPECT_EQ(std::get<std::string>(submitted[1]), "Me");
    EXPECT_EQ(std::get<std::string>(submitted[2]), "U1");
    EXPECT_EQ(std::get<std::string>(submitted[3]), "12");
    // The server name is the one the exit answer set.
    EXPECT_EQ(std::get<std::string>(submitted[5]), "Plimsox");
    EXPECT_EQ(std::get<std::string>(submitted[6]), "2");
    EXPECT_EQ(endCodes, std::vector<int>{0});
}

// Starting or stopping the play-time limit reaches the lobby's opener, which hands it to the
// open profile window; outside the lobby nothing is called.
TEST_F(PlatformLinksTest, ThePlayTimeLimitReachesTheLobby) {
    app::registerSceneMakers();
    const std::string forwarded = "MainScene: play-time window for the profile";
    // The platform's answer, read in the scene manager's step.
    tresk::testsupport::asSceneStep([] { AntiAddictionMgr::s_Instance.StartAntiAddiction(true); });
    EXPECT_FALSE(h.logs.contains(forwarded));

    tresk::testsupport::asLaunchOf("the lobby", [] { SceneManager::Instance()->enterMainScene(false); });
    h.step();
    auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene());
    ASSERT_NE(lobby, nullptr);
    // The platform's answer, read in the scene manager's step.
    tresk::testsupport::asSceneStep([] { AntiAddictionMgr::s_Instance.StartAntiAddiction(true); });
    EXPECT_FALSE(h.logs.contains(forwarded));  // no profile window open
    ASSERT_NE(tresk::testsupport::holderOnScene(lobby, "RoleInfoHUD", 0, "RoleInfo"), nullptr);
    // The platform's answer, read in the scene manager's step.
    tresk::testsupport::asSceneStep([] { AntiAddictionMgr::s_Instance.StartAntiAddiction(false); });
    EXPECT_EQ(h.logs.count(forwarded), 1);
}

}  // namespace platformlinks
