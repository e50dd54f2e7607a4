// The scene manager's login half: platform login answers by type and scene, the login request,
// logout and what it leaves for the next account, player-status reports, role data.

#include <cmath>

#include "data/country/QuaryDataManager.h"
#include "testkit/AppWays.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Application.h"
#include "engine/EventListener.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Language.h"
#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "net/ProtocolMap.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager_Android.h"
#include "platform/SessionLink.h"
#include "tests/scene/SceneFixture.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"
#include "user/user.pb.h"
#include "util/GameUserInfo.h"
#include "tests/support/InsideAFrame.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ActFaults.h"

namespace scenetest {
namespace {

using zeph::net::ProtocolMap;
// JNI signature of a method that takes nothing and returns a Java string; "()I" in the tests below
// is the same for an int. Host answers are set by method name together with signature.
constexpr const char* kText = "()Ljava/lang/String;";

// A start scene that notes each callback it gets from the scene manager, so that tests can compare
// both which callbacks came and their order. It does none of the real scene's work.
class TestStartScene : public TestScene, public StartSceneEntry {
public:
    TestStartScene() : TestScene(Scene_Start) {}
    void sdkHasCallBack() override { calls.push_back("sdkHasCallBack"); }
    void sdkHasCallBackFail() override { calls.push_back("sdkHasCallBackFail"); }
    void sdkHadInit() override { calls.push_back("sdkHadInit"); }
    void setLoginOnConnect(bool on) override { calls.push_back(on ? "loginOnConnect" : "noLoginOnConnect"); }
    void pressPlay() override { calls.push_back("pressPlay"); }
    std::vector<std::string> calls;
};

// The Android binding over the test's host, counting the real-name checks it is asked for.
class CountingSdk : public SDKManager_Android {
public:
    void checkRealNameAuth() override { ++realNameChecks; }
    int realNameChecks = 0;
};

// What this layer sends on the logic connection through the device layer's seam.
class RecordingSessionLink : public platform::SessionLink {
public:
    // The message is owned by the parameter and is destroyed on return; only its id is kept, which
    // is enough to count what was sent.
    void sendCmd(int messageId, std::unique_ptr<pto::Message>) override { sent.push_back(messageId); }
    std::vector<int> sent;
};

// Puts the login half on a recording start scene, SDK binding and session link, and returns the
// static login data, device data, country store and play-time state to their start values before
// and after each test. These are process-wide, so leftovers would otherwise reach the next test.
class LoginHalfTest : public SceneTest {
protected:
    LoginHalfTest() {
        SceneManager::setMaker(Scene_Start, [this]() -> engine::Scene* {
            auto* scene = new TestStartScene();
            scene->init();
            // A running number for each start scene made, so a test can tell a new scene from the
            // one that was there before.
            scene->serial_ = ++serial;
            scene->autorelease();
            return scene;
        });
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        SceneManager::m_LoginData = LoginData();
        // The scene manager takes ownership, so the fixture does not delete it. The same object
        // also becomes the current SDK manager, which lets both routes reach one counter.
        sdk = new CountingSdk();
        sm()->m_pSDKManager = sdk;
        SDKManager::setCurrent(sdk);
        platform::installSessionLink(&link);
        AntiAddictionMgr::s_Instance.Deinit();
        QuaryDataManager::s_Instance = QuaryDataManager();
    }
    ~LoginHalfTest() override {
        AntiAddictionMgr::s_Instance.Deinit();
        // The link is a member of this fixture, so the global pointer to it must be cleared before
        // the fixture is destroyed.
        platform::installSessionLink(nullptr);
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        SceneManager::m_LoginData = LoginData();
        QuaryDataManager::s_Instance = QuaryDataManager();
    }
    // Gives null when the scene manager has no start scene, so call it only after a start scene
    // has been entered.
    TestStartScene* start() { return dynamic_cast<TestStartScene*>(sm()->getStartScene()); }
    // The platform's answer, which the scene manager takes in the running scene's own step.
    static void login(int type, const char* loginType = "LT", const char* sign = "sg", const char* timestamp = "ts") {
        // The capture copies only the pointers, so the texts must live until the step has run. The
        // final 7 is the channel, which comes out as the type field of the login request.
        tresk::testsupport::asSceneStep([=] {
            SceneManager::loginCallBack(type, "g1", "m1", "acc", "id1", loginType, "tok", sign, timestamp, 7);
        });
    }
    std::vector<std::string> hostCalls() const {
        std::vector<std::string> out;
        for (const auto& c : engine::HostBridge::getInstance().getCalls()) out.push_back(c.name);
        return out;
    }
    bool hostCalled(const std::string& name) const {
        for (const auto& n : hostCalls())
            if (n == name) return true;
        return false;
    }
    // Each login travels inside a CLoginToLI message, so this unwraps them and keeps the order in
    // which they were sent.
    std::vector<pto::user::CLogin> sentLogins() {
        std::vector<pto::user::CLogin> out;
        for (auto& r : h.sentOf<pto::user::CLoginToLI>(ProtocolMap::idOf<pto::user::CLoginToLI>()))
            out.push_back(r.login());
        return out;
    }

    CountingSdk* sdk = nullptr;  // owned by the scene manager
    RecordingSessionLink link;
};

// Each row gives an answer type, the scene in which it arrives and the expected effects. Type 0
// acts only on the start scene, 1 to 4 report failure there, and 5 reports a finished init. Type
// 10 stores the data from the main scene, 11 to 13 show the confirm box, and 6, 9 and 14 change
// nothing.
TEST_F(LoginHalfTest, LoginAnswersByTypeAndScene) {
    struct Case {
        int type;
        int scene;
        std::vector<std::string> calls;  // on the start scene
        bool storesData;
        bool bindRefusedBox;
    };
    const Case cases[] = {
        {0, Scene_Main, {}, false, false},
        {0, Scene_Start, {"loginOnConnect", "sdkHasCallBack"}, true, false},
        {1, Scene_Start, {"sdkHasCallBackFail"}, false, false},
        {2, Scene_Start, {"sdkHasCallBackFail"}, false, false},
        {3, Scene_Start, {"sdkHasCallBackFail"}, false, false},
        {4, Scene_Start, {"sdkHasCallBackFail"}, false, false},
        {4, Scene_Main, {}, false, false},
        {5, Scene_Start, {"sdkHadInit"}, false, false},
        {5, Scene_Main, {}, false, false},
        {6, Scene_Start, {}, false, false},
        {9, Scene_Start, {}, false, false},
        {14, Scene_Start, {}, false, false},
        {10, Scene_Main, {}, true, false},
        {11, Scene_Main, {}, false, true},
        {12, Scene_Start, {}, false, true},
        {13, Scene_Main, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " in scene " + std::to_string(c.scene));
        // Emptied for each row, because the token is what shows whether this answer stored its
        // data; a token from an earlier row would hide a miss.
        SceneManager::m_LoginData = LoginData();
        // Neighbouring rows often use the same scene. The entry is forced so that each row gets a
        // scene with an empty call list, since the lists are compared as a whole.
        enter(c.scene, true);
        // A wait of another request is not the login's: the platform's answer leaves it up.
        const int other = PopBoxesManager::Instance()->holdLinkingBox("wait", false);
        login(c.type);
        EXPECT_TRUE(PopBoxesManager::Instance()->m_pLinkingBox->isVisible());
        // Its own answer ends it, in that ask's reaction.
        tresk::testsupport::asReactionOf("the asking window",
                                         [other] { PopBoxesManager::Instance()->releaseLinkingBox(other); });
        if (c.scene == Scene_Start) {
            EXPECT_EQ(start()->calls, c.calls);
        }
        EXPECT_EQ(SceneManager::m_LoginData.token == "tok", c.storesData);
        EXPECT_EQ(PopBoxesManager::Instance()->m_pConfirmBox->isVisible(), c.bindRefusedBox);
        // The box is closed again so that the next row's visibility check sees only its own
        // answer.
        tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });
    }
}

TEST_F(LoginHalfTest, ASuccessWhileConnectedSendsTheLoginRequest) {
    ASSERT_TRUE(h.connect());
    QuaryDataManager::s_Instance.m_iMatchArea = -1;
    // This answer becomes the first part of the extra parameter, which joins mode, timestamp and
    // sign with #: 3, ts and sg give "3#ts#sg".
    engine::HostBridge::getInstance().setAnswer("getVQMode", "()I", 3);
    enter(Scene_Start);

    login(0);                                  // both parts
    // A null sign and an empty sign differ. Null leaves the whole field unset, while empty keeps
    // the separators and gives "3#ts#".
    login(0, "LT", nullptr, "ts");             // no sign: no extra parameter at all
    login(0, "LT", "", "ts");                  // an empty sign is still a sign
    tresk::testsupport::asSceneStep([] {
        SceneManager::loginCallBack(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    0);
    });
    ASSERT_TRUE(h.waitForSent(ProtocolMap::idOf<pto::user::CLoginToLI>(), 4));
    const auto logins = sentLogins();
    ASSERT_EQ(logins.size(), 4u);

    const pto::user::CLogin& l = logins[0];
    EXPECT_EQ(l.type(), 7u);
    EXPECT_EQ(l.guestid(), "g1");
    EXPECT_EQ(l.mobileinfo(), "m1");
    EXPECT_EQ(l.account(), "acc");
    EXPECT_EQ(l.accountid(), "id1");
    EXPECT_EQ(l.logintype(), "LT");
    EXPECT_EQ(l.token(), "tok");
    EXPECT_EQ(l.extraparam(), "3#ts#sg");
    EXPECT_EQ(l.bestmatcharea(), 0xFFFFFFFFu);  // -1 until an answer sets it
    EXPECT_EQ(l.platform(), 2u);
    EXPECT_FALSE(logins[1].has_extraparam());
    EXPECT_EQ(logins[2].extraparam(), "3#ts#");
    // The earlier answers had already stored g1 and tok, and null texts do not overwrite stored
    // data. The unset fields therefore show that the request is built from this call's own
    // arguments, not from m_LoginData.
    EXPECT_FALSE(logins[3].has_guestid());
    EXPECT_FALSE(logins[3].has_token());
    EXPECT_FALSE(logins[3].has_extraparam());
    // Connected: nothing waits for the connection.
    EXPECT_EQ(std::count(start()->calls.begin(), start()->calls.end(), "loginOnConnect"), 0);
    // The token and the sign stay out of the log.
    EXPECT_FALSE(h.logs.contains("tok"));
    // The search is for a piece of text, so any logged line holding these two letters, such as one
    // with the word msg, would fail here too.
    EXPECT_FALSE(h.logs.contains("sg"));
}

TEST_F(LoginHalfTest, UpdateLoginDataSkipsNullTextsAndAZeroChannel) {
    SceneManager::updateLoginData("g", "m", "a", "i", "t", "k", "s", "ts", 4);
    // Null keeps the stored text, but an empty text is a value and replaces it: the token goes
    // from "k" to "", while the sign stays "s". A channel of 0 counts as not given, so 4 stays.
    SceneManager::updateLoginData(nullptr, nullptr, "b", nullptr, nullptr, "", nullptr, nullptr, 0);
    const LoginData& d = SceneManager::m_LoginData;
    EXPECT_EQ(d.guestId, "g");
    EXPECT_EQ(d.account, "b");
    EXPECT_EQ(d.token, "");
    EXPECT_EQ(d.sign, "s");
    EXPECT_EQ(d.timestamp, "ts");
    EXPECT_EQ(d.channelType, 4u);
}

// The check hangs on the flag going from set to cleared, not on each login. A visitor login leaves
// the flag set, binding clears it and asks once, and the later account login finds it already
// cleared.
TEST_F(LoginHalfTest, TheVisitorFlagAsksForOneRealNameCheckWhenItIsCleared) {
    enter(Scene_Start);
    ASSERT_TRUE(sm()->isVisitor());
    login(0, SceneManager::kVisitorLoginType);
    EXPECT_TRUE(sm()->isVisitor());
    EXPECT_EQ(sdk->realNameChecks, 0);
    EXPECT_TRUE(h.logs.contains("SceneManager::loginType1 ==== LoginType_Quick_Visitor"));

    // The guest account is bound: a registered player from now on, checked once.
    login(10);
    EXPECT_FALSE(sm()->isVisitor());
    EXPECT_EQ(sdk->realNameChecks, 1);
    login(0, "LoginType_Account");
    EXPECT_EQ(sdk->realNameChecks, 1);
    EXPECT_TRUE(h.logs.contains("SceneManager::loginType2 ==== LoginType_Account"));
}

TEST_F(LoginHalfTest, BindingFiresTheAccountBoundEventAndTellsTheServer) {
    ASSERT_TRUE(h.connect());
    // It has no members because it serves only as the identity under which the callback is
    // registered and later removed.
    struct Listener : ILogicEventHandler {
    } listener;
    int fired = 0;
    Singleton<LogicEventSystem>::ms_Singleton->TurnOfficialSuccess.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs&) {
        ++fired;
        return true;
    });
    enter(Scene_Main);
    login(10);
    EXPECT_EQ(fired, 1);
    ASSERT_TRUE(h.waitForSent(ProtocolMap::idOf<pto::logic::CBindAccount>()));
    const auto bind = h.sentOf<pto::logic::CBindAccount>(ProtocolMap::idOf<pto::logic::CBindAccount>());
    ASSERT_EQ(bind.size(), 1u);
    EXPECT_TRUE(bind[0].bindaccount());
    // The listener and the counter are locals, and the callback refers to the counter. It must be
    // removed before the test returns, or a later event would write to a dead variable.
    Singleton<LogicEventSystem>::ms_Singleton->TurnOfficialSuccess.UnRegisterCallback(engine::doors::key(), &listener);
}

TEST_F(LoginHalfTest, DeviceFieldsComeFromTheHostTheScreenAndTheCountryStore) {
    auto& host = engine::HostBridge::getInstance();
    host.setAnswer("GetPhoneModel", kText, std::string("Pixel"));
    host.setAnswer("GetBuildVersion", kText, std::string("14"));
    host.setAnswer("GetMacAddress", kText, std::string("02:00:00:00:00:00"));
    host.setAnswer("getAPNType", "()I", 4);
    host.setAnswer("GetSimOpertorName", kText, std::string("CMCC_46001"));
    host.setAnswer("GetPackageName", kText, std::string("dud.example"));
    host.setAnswer("GetVersionName", kText, std::string("2.7"));
    host.setAnswer("getSubChannelID", "()I", 12);
    host.setAnswer("getGGChannelID", "()I", 1001);
    // The numbers are chosen for a whole result: the diagonal of 1600 by 1200 is 2000 pixels, and
    // at 400 dots per inch that gives a screen size of 5.0.
    engine::Director::getInstance().setOpenGLView(engine::GLView::createWithRect("t", engine::Rect(0, 0, 1600, 1200)));
    engine::GLView::setDPI(400);
    engine::setCurrentLanguage(5);
    QuaryDataManager::s_Instance.m_strCountry = "Spain";
    QuaryDataManager::s_Instance.m_strRegion = "EU";

    pto::user::CLogin l;
    SceneManager::initLoginOpData(&l);
    SceneManager::initLoginOpData(nullptr);  // nothing to fill
    EXPECT_EQ(l.equiptype(), "Pixel");
    // Here highresolution carries the view's height and lowresolution its width, whichever of them
    // is larger.
    EXPECT_EQ(l.highresolution(), 1200u);
    EXPECT_EQ(l.lowresolution(), 1600u);
    EXPECT_FLOAT_EQ(l.screensize(), 5.0f);
    EXPECT_EQ(l.equipos(), "Android");
    EXPECT_EQ(l.osversion(), "14");
    EXPECT_EQ(l.iemi(), "02:00:00:00:00:00");
    EXPECT_EQ(l.networktype(), 4u);
    EXPECT_EQ(l.networkisp(), 1u);
    EXPECT_EQ(l.languageid(), 5u);
    EXPECT_EQ(l.platform(), 2u);
    // The platform's suffix is added to the package name that the host gives.
    EXPECT_EQ(l.packagename(), "dud.example.android");
    // The version text has two parts, and the missing third one is sent as 0.
    EXPECT_EQ(std::vector<uint32_t>({l.major(), l.minor(), l.micro()}), std::vector<uint32_t>({2, 7, 0}));
    EXPECT_EQ(l.subchannel(), 12u);
    EXPECT_EQ(l.adchannel(), 1001u);
    EXPECT_EQ(l.country(), "Spain");  // no code: the name
    EXPECT_EQ(l.region(), "EU");

    // With a code present the code is sent in place of the name, though the name is still set.
    QuaryDataManager::s_Instance.m_strCountryCode = "ES";
    pto::user::CLogin again;
    SceneManager::initLoginOpData(&again);
    EXPECT_EQ(again.country(), "ES");
    // Density, language and view are global, so they are set back for the tests that follow.
    engine::GLView::setDPI(160);
    engine::setCurrentLanguage(0);
    engine::Director::getInstance().setOpenGLView(nullptr);
}

TEST_F(LoginHalfTest, PlayerStatusReports) {
    ASSERT_TRUE(h.connect());
    RoleInfoManager::s_Instance.m_selfInfo.userId = "u77";
    struct Case {
        // aiLevel is the argument passed in, with -1 for none. wire and alone are compared only
        // when hasStatus is true, so their values in the last two rows have no effect.
        int status, aiLevel;
        bool hasStatus;
        int wire;
        bool alone;
        bool hasAi;
    };
    // Several statuses share a wire value: 3, 4, 6 and 8 all go out as 3, and of these only 3 is
    // not marked as a game played alone. The AI level goes out for status 4 only, so the 3 given
    // with status 2 is dropped. The unlisted statuses 0 and 9 still send a message, but with just
    // the user id.
    const Case cases[] = {
        {1, -1, true, 1, true, false}, {2, 3, true, 1, true, false}, {3, -1, true, 3, false, false},
        {4, -1, true, 3, true, false}, {4, 6, true, 3, true, true},  {5, -1, true, 7, true, false},
        {6, -1, true, 3, true, false}, {7, -1, true, 6, true, false}, {8, -1, true, 3, true, false},
        {0, 5, false, 0, true, false}, {9, -1, false, 0, true, false},
    };
    // Each from the lobby's press that changes the player's status.
    for (const Case& c : cases)
        tresk::testsupport::asPressOf(std::string("MainScene"),
                                      [this, &c] { sm()->sendUpdateUserStatus(c.status, c.aiLevel); });
    const int id = ProtocolMap::idOf<pto::user::CUpdateUserStatus>();
    // Waits for one message per row. The loop below pairs message i with row i, so it relies on
    // messages arriving in the order they were sent.
    ASSERT_TRUE(h.waitForSent(id, std::size(cases)));
    const auto sent = h.sentOf<pto::user::CUpdateUserStatus>(id);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("status " + std::to_string(c.status) + ", ai " + std::to_string(c.aiLevel));
        EXPECT_EQ(sent[i].guid(), "u77");
        EXPECT_EQ(sent[i].has_status(), c.hasStatus);
        if (c.hasStatus) {
            EXPECT_EQ(static_cast<int>(sent[i].status()), c.wire);
        }
        EXPECT_EQ(sent[i].has_alonegame(), c.hasStatus);
        if (c.hasStatus) {
            EXPECT_EQ(sent[i].alonegame(), c.alone);
        }
        EXPECT_EQ(sent[i].has_ailevel(), c.hasAi);
        if (c.hasAi) {
            EXPECT_EQ(sent[i].ailevel(), c.aiLevel);
        }
    }
    // The role data is a singleton outside the fixture's reset, so the user id set above is
    // cleared here.
    RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
}

TEST_F(LoginHalfTest, RoleDataGoesToThePlatformInOrder) {
    GameUserInfo info{"Hero", "r1", "12", "z3", "Srv", "v2", "g9", "500", 77};
    sm()->setGameUserInfo(3, info);
    const auto calls = engine::HostBridge::getInstance().getCalls();
    ASSERT_FALSE(calls.empty());
    const auto& c = calls.back();
    EXPECT_EQ(c.name, "submitRoleInfo");
    // Ten arguments fit the stage and the nine values of the info record.
    ASSERT_EQ(c.args.size(), 10u);
    EXPECT_TRUE(h.logs.contains("setGameUserInfo stage 3, roleName Hero, roleID r1, roleLevel 12, roleBalance 500"));
}

// --- logout ---

TEST_F(LoginHalfTest, LogoutEndsThePlayTimeStateAndLogsThePlatformOut) {
    // Moves the state away from its start value, so that IsCertified answering true afterwards can
    // come only from the reset.
    AntiAddictionMgr::s_Instance.SetCertification(false, false, true);
    sm()->logout();
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsCertified());  // start values
    EXPECT_TRUE(hostCalled("logout"));
    // Forgets the first logout call; otherwise it would satisfy the second check even if the
    // forced logout never reached the platform.
    engine::HostBridge::getInstance().clearCalls();
    sm()->logoutAndForceEnterStartScene();
    EXPECT_TRUE(hostCalled("logout"));
}

TEST_F(LoginHalfTest, APlatformLogoutLeavesNothingOfAccountAForAccountB) {
    enter(Scene_Main);
    // Account A: certified as an adult, with platform friends and a pending reminder.
    AntiAddictionMgr::s_Instance.SetCertification(true, true, true);
    LoginCallBackData friends;
    friends.requestCode = SDKManager::kThirdPartyFriendList;
    friends.resultString = R"({"friendList":[{"name":"n","id":"f1","avatar":"http://127.0.0.1/a.png"}]})";
    // The answer is only queued here. The friend list is filled when update works off the queue,
    // which is why the size is checked after it.
    sdk->addLoginCallBack(friends);
    sdk->update();
    ASSERT_EQ(sdk->getFBFriendList().size(), 1u);
    sm()->m_bOnlineReminderPending = true;
    sm()->m_bRoleInfoSwitch = true;

    // The platform logs out on its own (not through logout()).
    std::vector<const char*> cleared;
    // The hook is given a name for each store that is cleared, so the test can confirm single
    // stores without filling them first.
    sm()->systems().storeTrace = [&](const char* n) { cleared.push_back(n); };
    // The platform's logout is heard as a notice of the running scene.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(h.runningScene()), [] { SceneManager::logoutCallBack(false); });
    // The hook refers to the local list, so it is removed before that list goes out of scope.
    sm()->systems().storeTrace = nullptr;
    // The logout only asks for the start scene; the switch happens with the next frame, so the
    // scene type is read after this step.
    h.step(0.f);
    EXPECT_EQ(sm()->getSceneType(), Scene_Start);
    EXPECT_TRUE(sdk->getFBFriendList().empty());
    EXPECT_TRUE(sdk->getIncomingFriendList().empty());
    EXPECT_FALSE(sm()->IsReachOnlineReminderTime());
    EXPECT_FALSE(sm()->m_bRoleInfoSwitch);
    EXPECT_TRUE(sm()->isVisitor());
    EXPECT_NE(std::find_if(cleared.begin(), cleared.end(), [](const char* n) { return std::string(n) == "MissionDataManager::clear"; }),
              cleared.end());
    EXPECT_NE(std::find_if(cleared.begin(), cleared.end(), [](const char* n) { return std::string(n) == "LTDDataMgr::Clear"; }),
              cleared.end());

    // Account B logs in; its switch message must not carry A's certification.
    link.sent.clear();
    pto::user::SGMSwitch b;
    b.set_openantiaddiction(true);
    // A certification still held at this point would be reported to the server by a CBindAccount
    // message. None may be sent, which shows that account A's state is gone.
    AntiAddictionMgr::s_Instance.Init(&b);
    EXPECT_EQ(std::count(link.sent.begin(), link.sent.end(), ProtocolMap::idOf<pto::logic::CBindAccount>()), 0);
}

// Both ways lead to the start scene, but the language relogin keeps the same account and so its
// certification. Init then sends one CBindAccount and IsAdult stays false as set. On the ordinary
// return the state is reset: nothing is sent and IsAdult is back at its start value, true.
TEST_F(LoginHalfTest, ReturningToTheStartSceneResetsThePlayTimeStateButNotForTheLanguageRelogin) {
    const int bindId = ProtocolMap::idOf<pto::logic::CBindAccount>();
    pto::user::SGMSwitch sw;
    for (const bool languageRelogin : {true, false}) {
        SCOPED_TRACE(languageRelogin ? "language relogin" : "return after codes 6 or 10");
        AntiAddictionMgr::s_Instance.Deinit();
        enter(Scene_Main, true);
        AntiAddictionMgr::s_Instance.SetCertification(true, false, true);
        sm()->m_bQuickRelogin = languageRelogin;
        tresk::testsupport::asPressOf(h.runningScene(), [&] { sm()->enterStartScene(false); });
        h.step(0.f);
        // Drops what was sent up to here, so the count below covers only the messages that Init
        // causes.
        link.sent.clear();
        AntiAddictionMgr::s_Instance.Init(&sw);
        EXPECT_EQ(std::count(link.sent.begin(), link.sent.end(), bindId), languageRelogin ? 1 : 0);
        EXPECT_EQ(AntiAddictionMgr::s_Instance.IsAdult(), !languageRelogin);
        sm()->m_bQuickRelogin = false;
    }
}

// The first unforced answer on the start scene only raises the switch flag, and the second finds
// it raised and presses play. A forced answer replaces the scene even though a start scene is
// already running.
TEST_F(LoginHalfTest, TheSecondLogoutAnswerOfAnAccountSwitchPressesPlay) {
    enter(Scene_Start);
    ASSERT_FALSE(sm()->m_bSwitchAccount);
    // The platform's logout is heard as a notice of the running scene.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(h.runningScene()), [] { SceneManager::logoutCallBack(false); });  // raises the switch flag; the start scene stays
    EXPECT_TRUE(sm()->m_bSwitchAccount);
    EXPECT_TRUE(start()->calls.empty());
    // The platform's logout is heard as a notice of the running scene.
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(h.runningScene()), [] { SceneManager::logoutCallBack(false); });
    EXPECT_EQ(start()->calls, std::vector<std::string>{"pressPlay"});
    EXPECT_TRUE(h.logs.contains("SceneManager is SwitchAccount Start !!!!"));
    // Forced: a fresh start scene.
    const int before = current()->serial_;
    tresk::testsupport::asSceneStep([] { SceneManager::logoutCallBack(true); });
    h.step(0.f);
    // The scene type would be the start scene either way, so the serial number is what proves that
    // a new one was made.
    EXPECT_NE(current()->serial_, before);
}

// The platform's logout notice is read in a frame's step; the old scene runs out that frame
// before the switch. A tap queued for the frame (a match button, a buy) must reach none of its
// windows, or it acts for the session that has just gone; the new scene takes taps again.
TEST_F(LoginHalfTest, TheTapQueuedInTheLogoutsFrameReachesNoWindowOfTheOldScene) {
    enter(Scene_Main);
    engine::Scene* old = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(old, nullptr);
    auto& input = engine::Director::getInstance().getEventDispatcher();
    int oldTaps = 0;
    // A button of a window the scene opened.
    auto hears = [&input](engine::Node* on, int& taps) {
        engine::Node* window = tresk::testsupport::holderOnScene(on, "Window");
        ASSERT_NE(window, nullptr);
        engine::Node* button = engine::Node::create();
        button->setContentSize(engine::Size(100, 100));
        window->addChild(button);
        auto* l = engine::EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&taps, button](engine::Touch* t, engine::Event*) {
            if (!button->getBoundingBox().containsPoint(t->getLocation())) return false;
            ++taps;
            return true;
        };
        input.addEventListenerWithSceneGraphPriority(l, button);
    };
    hears(old, oldTaps);
    const engine::Vec2 at(50, 50);
    input.touchBegan(1, at);
    input.touchEnded(1, at);
    ASSERT_EQ(oldTaps, 1) << "the old scene takes taps before the logout";

    // The logout has to arrive in the middle of a frame, because only then is there a stretch in
    // which the old scene still runs although its session is over.
    tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h.step(); });
    ASSERT_EQ(engine::Director::getInstance().getRunningScene(), old) << "the switch comes with the next frame";
    input.touchBegan(2, at);
    input.touchEnded(2, at);
    // The count stays at 1 from the tap before the logout. The scene and its listener are still
    // there, so it is the input that is held back.
    EXPECT_EQ(oldTaps, 1);

    h.step(0.f);
    ASSERT_NE(start(), nullptr);
    int newTaps = 0;
    // A new button on the new scene shows that the hold on input ended with the switch; without
    // this check, input that stayed blocked for good would pass unnoticed.
    hears(engine::Director::getInstance().getRunningScene(), newTaps);
    input.touchBegan(3, at);
    input.touchEnded(3, at);
    EXPECT_EQ(newTaps, 1);
}

}  // namespace
}  // namespace scenetest
