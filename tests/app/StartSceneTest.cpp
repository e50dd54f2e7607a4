// The login scene against a loopback address server and a loopback logic server: the address
// request with its retries and prompts, the login waits, the agreement rules, the login
// results, and a whole login into the lobby.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <deque>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "app/scenes/StartScene.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/country/QuaryDataManager.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "session/NetworkStatusManager.h"
#include "session/UPSMgr.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager_Android.h"
#include "platform/audio/FMODAudioEngine.h"
#include "app/scenes/CPetFightingScene.h"
#include "tests/app/AppRoad.h"
#include "testkit/LoopbackHttpServer.h"
#include "tests/support/LeaveProbe.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "util/Neighbour.h"

namespace {

using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::LoopbackTcpServer;
using tresk::testsupport::ScreenTestHarness;
using zeph::net::ProtocolMap;
using engine::ui::TouchEventType;

using tresk::testsupport::addUiText;

using approad::textIn;

// Stands in for the update step that hands data to the start scene. data() returns a copy of
// `handed`, so a test sets the fields before the scene is entered. shareEnable() and shareUrl()
// come from the base class, and a test can read back through them what a reply stored.
class Handover : public UpdateDataCalls {
public:
    UpdateHandover data() override { return handed; }
    UpdateHandover handed;
};

// Base of the tests here. It points the singletons and statics of the login at loopback servers
// and at texts made from their ids. Those objects outlive a single test, so the constructor puts
// their starting values back and the destructor takes the links down again.
class StartSceneTest : public ::testing::Test {
protected:
    StartSceneTest() {
        // The hook replaces the random draw with values queued by the test. An empty queue gives
        // the lower bound, which makes the choice of address repeatable, and a queued value
        // outside the range is clamped: 7 drawn for 0..3 becomes 3.
        StartScene::s_randomInt = [this](int lo, int hi) {
            if (draws.empty()) return lo;
            const int v = draws.front();
            draws.pop_front();
            return v < lo ? lo : v > hi ? hi : v;
        };
        // State reports go to the same loopback server as the address requests, under a path of
        // their own, so addressPaths() can tell the two apart by the prefix.
        UPSMgr::getInstance()->m_szReportAddress = http.url("/ups");
        http.route("/ups/ServerState", {200, "ok"});
        // Each text is "T" plus its id, so an expected "T3008" names the text id the code chose. A
        // test that expects a further id has to add it here, or nothing ties the shown text to
        // that id.
        for (int id : {401, 402, 403, 404, 405, 192000, 3001, 3002, 3003, 3004, 3006, 3008, 3009, 3012, 3014, 3015,
                       3019, 3093, 14, 15, 8000, 2002, 2010})
            addUiText(id, "T" + std::to_string(id));
        // This text is a pattern with two places for numbers, so the fixed "T" form would hide
        // whether the hours and minutes were filled in.
        addUiText(40049, "#1h #2m");
        app::installLinks();
        app::registerSceneMakers();
        korvo_util::Neighbour<UpdateDataCalls>::swap(&handover);
        // The scene manager holds this object, and the fixture keeps a plain pointer to it to feed
        // in platform callbacks. The same object is also made the current one, so both ways of
        // reaching it lead to one queue.
        sdk = new SDKManager_Android();
        sm()->m_pSDKManager = sdk;
        SDKManager::setCurrent(sdk);
        NetworkStatusManager::getSingleton()->init();
        NetworkStatusManager::getSingleton()->m_iLogicConnectFailures = 0;
        // Tests start with the agreement not accepted. One that wants the platform started by the
        // first connection must store true before it enters the scene.
        engine::UserDefault::getInstance().setBoolForKey("UserAgreement", false);
    }
    // The body runs while the members still exist, so the link to `handover` is cut before that
    // member is destroyed and nothing is left pointing at it.
    ~StartSceneTest() override {
        NetworkStatusManager::getSingleton()->deinit();
        korvo_util::Neighbour<UpdateDataCalls>::install(nullptr);
        app::uninstallLinks();
    }

    SceneManager* sm() { return SceneManager::Instance(); }
    // Looked up on each call, so after a re-entry it gives the scene now held by the manager. It
    // is null when the manager's start scene is missing or of another type.
    StartScene* scene() { return dynamic_cast<StartScene*>(sm()->getStartScene()); }

    void mainList(const std::vector<std::string>& paths) { approad::mainList(http, paths); }
    void fallbackList(const std::vector<std::string>& paths) { approad::fallbackList(http, paths); }
    std::string openReply() const { return approad::openReply(logicPort); }

    // The address request starts in the entering frame; its answer is held until that frame is
    // over, so that every test sees it handled in a frame of its own.
    void enterStart() {
        http.holdAnswers();
        // As the app's launch enters it.
        tresk::testsupport::asLaunchOf("the start scene", [this] { sm()->enterScene(Scene_Start, true); });
        // A step of zero seconds runs the frame that enters the scene without using up time of its
        // waits.
        h.step(0.f);
        http.releaseAnswers();
        // A fatal assertion inside a helper returns from the helper and not from the test that
        // called it, so a failed entry shows here first and may be followed by further failures in
        // the caller.
        ASSERT_NE(scene(), nullptr);
    }
    bool settle() { return approad::settleAddress(h); }
    bool waitForConnect() { return approad::waitForLogicConnect(h); }

    // These readers fetch the text of one box by its node path. The tests take an empty string to
    // mean that the box shows nothing, so a renamed node would break the checks for text and could
    // let the checks for emptiness pass.
    std::string linking() { return textIn(boxes()->m_pLinkingBox->getRoot(), "Root/Tips"); }
    std::string confirm() { return textIn(boxes()->m_pConfirmBox->getRoot(), "Root/Wnd/Tips"); }
    // The second line of the confirm box, which the closed-server prompt uses for the remaining
    // maintenance time.
    std::string confirm2() { return textIn(boxes()->m_pConfirmBox->getRoot(), "Root/Wnd/Tips_2"); }
    std::string single() { return textIn(boxes()->m_pSingleButtonBox->getRoot(), "Root/Wnd/Tips"); }
    std::string netError() { return textIn(boxes()->m_pNetErrorBox->getRoot(), "CC/Text"); }
    static std::string tip() { return approad::floatingTip(); }
    static void clearTip() { MessageTip::deinit(); }
    static PopBoxesManager* boxes() { return PopBoxesManager::Instance(); }
    // The address requests the server saw from position `from` on (reports left out).
    std::vector<std::string> addressPaths(size_t from) const {
        std::vector<std::string> out;
        // Works on one copy of the request list, so its size and its elements agree even if the
        // server takes in another request meanwhile. `from` is the list size noted before the step
        // under test.
        const auto all = http.requests();
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].path.rfind("/ups", 0) != 0) out.push_back(all[i].path);
        return out;
    }
    static int hostCalls(const std::string& name) { return approad::hostCalls(name); }
    // The session's result of a login the scene asked for (its request stands in as sent).
    void result(int code, const std::string& uid = "", const std::string& pwd = "", int area = -1) {
        // The scene takes a login result only while a login of its own is out. The sender given
        // here returns true without sending anything, which is enough for the scene to count its
        // login as asked.
        ASSERT_TRUE(scene()->askLogin([] { return true; }));
        // The event is handled inside this call: callers check tips, boxes and wait states
        // directly afterwards without running a frame. An empty user id and area -1 stand for a
        // result that carries neither.
        Singleton<LogicEventSystem>::ms_Singleton->LoginResult.FireEvent(engine::doors::key(), LoginCodeEventArgs(code, uid, pwd, "tk", area));
    }

    // Members are destroyed in reverse order, so `handover` and `reset` go while the HTTP server
    // and the harness are still there. The constructor body relies on the same order, since it
    // asks `http` for its address.
    ScreenTestHarness h;
    LoopbackHttpServer http;
    approad::LoginRoadReset reset;
    Handover handover;
    SDKManager_Android* sdk = nullptr;  // the scene manager's
    // Values for the random hook, taken from the front. Leftovers would be used by the next draw,
    // so a test assigns the whole queue before the call it wants to steer.
    std::deque<int> draws;
    // openReply() builds its answer from this port, so a test has to copy the harness server's
    // port here before it calls openReply().
    int logicPort = 0;
};

// A scene whose address is known and whose logic connection is up, so the tests below see
// only their own steps.
class ConnectedStart : public StartSceneTest {
protected:
    void SetUp() override {
        // The handed data already names the loopback logic server, so no address list is needed.
        // It has to be filled before enterStart(), because the scene uses it as it comes up.
        logicPort = h.server().port();
        handover.handed = {true, true, "127.0.0.1", logicPort, "", 0};
        enterStart();
        ASSERT_TRUE(waitForConnect());
        clearTip();
        // The waits end as their answers end them, in the start scene's reaction.
        tresk::testsupport::asReactionOf(scene()->windowName(), [this] {
            scene()->m_loginWait.release();
            StartScene::m_addressWait.release();
        });
        // Host calls are counted from here on, so a test can expect exactly one "login" without
        // allowing for calls made while the scene came up.
        engine::HostBridge::getInstance().clearCalls();
    }
};

// ---------------------------------------------------------------------------------------------
// A whole login: address server, logic server, platform start-up and login, login reply, lobby.

TEST_F(StartSceneTest, LogsInThroughTheAddressServerAndTheLogicServerIntoTheLobby) {
    logicPort = h.server().port();
    mainList({"/address"});
    http.route("/address", {200, openReply()});
    // Stored before the scene is entered, because the first connection looks at the agreement to
    // decide whether it starts the platform.
    engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
    // The space and the ampersand check the escaping in the request: they must arrive as %20 and
    // %26, giving u%201%26x. A bare ampersand would end the userId parameter early.
    engine::UserDefault::getInstance().setStringForKey("RoleInfoUserID", "u 1&x");

    enterStart();
    EXPECT_EQ(linking(), "T3008");
    // Two separate waits: the first lets the scene handle the address answer, the second lets the
    // connection to the logic server, begun by that answer, come up.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(waitForConnect());
    // The first connection starts the platform (the agreement was accepted before).
    EXPECT_EQ(hostCalls("initSDK"), 1);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitPlatform);
    ASSERT_EQ(http.requests().size() >= 1, true);
    const auto request = http.requests()[0];
    EXPECT_EQ(request.path, "/address");
    EXPECT_NE(request.query.find("area=-1"), std::string::npos);
    EXPECT_NE(request.query.find("&userId=u%201%26x"), std::string::npos) << request.query;

    // The platform reports it started, then the login.
    sdk->addLoginCallBack({SDKManager::kInit, 0, "", "", 0});
    h.step();
    EXPECT_EQ(hostCalls("login"), 1);
    // The login that follows the platform's start gets the short wait. The tolerance is one frame,
    // as the frame that starts the timer may already have counted it down once.
    EXPECT_NEAR(scene()->m_fLoginTimer, StartScene::kShortWaitSeconds, ScreenTestHarness::kFrame + 1e-4);
    sdk->addLoginCallBack(approad::platformLogin());
    h.step();
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitReply);
    EXPECT_EQ(linking(), "T404");
    const int loginId = ProtocolMap::idOf<pto::user::CLoginToLI>();
    // The request crosses a real socket, so the test waits for the server to have it before it
    // reads the fields.
    ASSERT_TRUE(h.waitForSent(loginId));
    const auto sent = h.sentOf<pto::user::CLoginToLI>(loginId);
    EXPECT_EQ(sent[0].login().token(), "tok");
    EXPECT_EQ(sent[0].login().accountid(), "id9");

    ASSERT_TRUE(h.deliver(ProtocolMap::idOf<pto::user::SLoginFormLI>(), approad::loginReply()));
    h.frames(3);
    EXPECT_EQ(sm()->getSceneType(), Scene_Main);
    ASSERT_NE(h.runningScene(), nullptr);
    EXPECT_STREQ(h.runningScene()->getKind(), "MainScene");
    EXPECT_TRUE(sm()->m_bLoggedIn);
    EXPECT_EQ(sm()->m_strReconnToken, "t9");
    EXPECT_EQ(sm()->m_strReconnUserId, "u9");
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_szAccountName, "u9");
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("area_id", -1), 4);
    EXPECT_EQ(QuaryDataManager::s_Instance.m_iMatchArea, 4);
    // "tok" is the token found in the sent login above, so this checks that the whole run from
    // callback to lobby leaves it out of the logs.
    EXPECT_FALSE(h.logs.contains("tok"));
    EXPECT_FALSE(h.logs.contains("sg"));
}

// ---------------------------------------------------------------------------------------------
// The address request.

TEST_F(StartSceneTest, EntryZeroOfTheMainListHasDoubleWeight) {
    mainList({"/a0", "/a1", "/a2"});
    // Draws 0..3 map to entries 0, 1, 2, 0.
    std::vector<std::string> chosen;
    // With three entries the draw spans 0..3 and not 0..2. The extra value 3 wraps round to entry
    // 0, which therefore gets two of the four draws while the others get one each.
    for (int drawn : {0, 1, 2, 3}) {
        draws = {drawn};
        StartScene::getAddressURL(0);
        // Cuts off the server's base address and keeps three characters, so the query behind the
        // path is ignored. The entries must stay three characters long for this to work.
        chosen.push_back(StartScene::m_szAddressURL.substr(http.url("").size(), 3));
    }
    EXPECT_EQ(chosen, (std::vector<std::string>{"/a0", "/a1", "/a2", "/a0"}));
    // The real draw covers 0..n.
    StartScene::s_randomInt = nullptr;
    // Returns the upper bound itself. For three entries that is 3, which wraps to entry 0; if the
    // bound were 2, "/a2" would be chosen and the check below would fail.
    StartScene::s_randomInt = [](int lo, int hi) { return hi; };
    StartScene::getAddressURL(0);
    EXPECT_EQ(StartScene::m_szAddressURL.substr(http.url("").size(), 3), "/a0");
}

TEST_F(StartSceneTest, TheUrlEscapesItsTextsAndStaysWithinItsLimit) {
    mainList({"/a"});
    // Characters that have a meaning in a query: left bare, "&" and "=" would look like a new
    // parameter and "#" would end the query. They must come out as %26, %3D and %23, and the space
    // as %20.
    QuaryDataManager::s_Instance.m_strCountry = "a&b=c";
    QuaryDataManager::s_Instance.m_strRegion = "x y#";
    engine::UserDefault::getInstance().setIntegerForKey("area_id", 17);
    StartScene::getAddressURL(0);
    const std::string& url = StartScene::m_szAddressURL;
    EXPECT_NE(url.find("area=17&country=a%26b%3Dc&region=x%20y%23&language=0&ggchannel=0&userId="), std::string::npos)
        << url;
    // The 600 letters alone exceed the limit, so the result is cut to 511 characters, in the
    // middle of the address and before any parameter.
    ReadIniConfig::INI_NEW_ADDRESS_IPS[0] = http.url("/") + std::string(600, 'x');
    StartScene::getAddressURL(0);
    EXPECT_EQ(StartScene::m_szAddressURL.size(), 511u);
    // No format at all: the request fails like a failed transfer.
    ReadIniConfig::INI_NEW_ADDRESS_COUNT = 0;
    StartScene::getAddressURL(0);
    EXPECT_EQ(StartScene::m_szAddressURL, "&ggchannel=0&userId=");
}

TEST_F(StartSceneTest, RetryLimitsByTheFallbackCount) {
    struct Case {
        int fallbacks;
        int retries;
    };
    // In these cases the limit is three retries plus one for each fallback, capped at five: 0
    // gives 3, 1 gives 4, 2 gives 5, and 3 still gives 5.
    for (const Case c : {Case{0, 3}, Case{1, 4}, Case{2, 5}, Case{3, 5}}) {
        SCOPED_TRACE("fallbacks " + std::to_string(c.fallbacks));
        // The server's list keeps growing over the cases, so the position is noted to look at this
        // case's requests alone.
        const size_t from = http.requests().size();
        // The address state is static and would carry over from the case before, so it is cleared
        // before the lists are filled again.
        StartScene::resetAddressStatics();
        mainList({"/main"});
        // The main server answers with a status of 200 but no JSON, while the fallbacks answer
        // 500. Both kinds of failure must count as a retry.
        http.route("/main", {200, "not json"});
        std::vector<std::string> fb;
        for (int i = 0; i < c.fallbacks; ++i) {
            fb.push_back("/fb" + std::to_string(i));
            http.route(fb.back(), {500, ""});
        }
        fallbackList(fb);
        enterStart();
        // At most six requests are due in a case, so 20 rounds are ample. The bound ends the loop
        // if the retry limit breaks, and the check of the box then fails.
        for (int i = 0; i < 20 && confirm().empty(); ++i) ASSERT_TRUE(settle());
        EXPECT_EQ(confirm(), "T14");
        EXPECT_EQ(linking(), "");
        std::vector<std::string> paths = addressPaths(from);
        // The first request is not a retry, hence one more path than retries.
        ASSERT_EQ(paths.size(), static_cast<size_t>(c.retries + 1));
        // With two fallbacks there are six requests: three to /main, then /fb0, /fb1 and /fb0
        // again, since (5 - 3) % 2 is 0. With three fallbacks the last three requests use each of
        // them once.
        for (size_t i = 0; i < paths.size(); ++i) {
            // The first request and the first two retries use the main list, later retries the fallbacks in turn.
            const std::string want = i < 3 || c.fallbacks == 0 ? "/main" : "/fb" + std::to_string((i - 3) % c.fallbacks);
            EXPECT_EQ(paths[i], want) << i;
        }
        // The box stays up; either button starts again from the main list.
        h.step();
        EXPECT_EQ(confirm(), "T14");
        const size_t again = http.requests().size();
        tresk::testsupport::asPressOf("the box", [&] { boxes()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
        EXPECT_EQ(scene()->m_iAddressRetry, 0);
        // The transfer does not run inside the button press, so the request may reach the server a
        // little later and has to be waited for.
        ASSERT_TRUE(LoopbackTcpServer::waitUntil([&] { return !addressPaths(again).empty(); }));
        EXPECT_EQ(addressPaths(again)[0], "/main");
        // The request still running is dropped with its scene.
        StartScene::resetAddressStatics();
        // The start scene's way into the lobby, its play press.
        tresk::testsupport::asPressOf(scene(), [this] { sm()->enterScene(Scene_Main, false); });
        // Completes the change to the lobby, so that the next case enters the start scene afresh
        // and not on top of the one just tested.
        h.step(0.f);
    }
}

TEST_F(StartSceneTest, RepliesThatAreNotObjectsFailAsJsonErrors) {
    // An array, a bare number, an object cut short and no text at all. The first two are valid
    // JSON, so the check is for an object at the top and not merely for text that parses.
    for (const char* body : {"[1,2]", "42", "{\"status\":", ""}) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(StartScene::phaseJSON(body));
    }
    mainList({"/arr"});
    http.route("/arr", {200, "[{\"status\":1}]"});
    enterStart();
    // The failed state is set by the transfer, and the scene reacts to it in a frame. Waiting
    // first makes sure that the single step below is the one that sees it.
    ASSERT_TRUE(LoopbackTcpServer::waitUntil([] { return StartScene::m_eAddressState.load() == StartScene::kAddressFailed; }));
    h.step();
    // Zero is curl's success code: the transfer itself went well and the request failed on its
    // content. A stalled transfer leaves curl's timeout code here instead.
    EXPECT_EQ(StartScene::returnCode, 0);
    // The report is a request of its own and may arrive after the step, so the test polls the
    // server's list for it.
    const auto reported = [&] {
        for (const auto& r : http.requests())
            if (r.path == "/ups/ServerState" && r.query.find("ADDRESS_JSON_ERROR") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(LoopbackTcpServer::waitUntil(reported));
    EXPECT_EQ(scene()->m_iAddressRetry, 1);
}

TEST_F(StartSceneTest, ReplyKeysOfTheirTypesAreTakenOthersIgnored) {
    ReadIniConfig::INI_SERVER_IP = "keep";
    // An empty object is a valid reply that changes nothing: the stored IP stays and the server
    // does not count as open.
    EXPECT_TRUE(StartScene::phaseJSON("{}"));
    EXPECT_EQ(ReadIniConfig::INI_SERVER_IP, "keep");
    EXPECT_FALSE(StartScene::m_bOpenServer);

    // Wrong types leave their targets as they were and do not fail the reply.
    EXPECT_TRUE(StartScene::phaseJSON(R"({"status":"1","ip":7,"port":"80","latitude":3.5,"matchArea":1.5})"));
    EXPECT_FALSE(StartScene::m_bOpenServer);
    EXPECT_EQ(ReadIniConfig::INI_SERVER_IP, "keep");
    EXPECT_EQ(QuaryDataManager::s_Instance.m_iMatchArea, -1);

    // A full reply with the right types. The coordinates come as text and are converted,
    // shareEnable 2 counts as on because it is not zero, and the unknown key "other" is passed
    // over.
    EXPECT_TRUE(StartScene::phaseJSON(
        R"({"needLoad":0,"status":1,"ip":"10.0.0.2","port":9001,"promptInfo":"P","shareEnable":2,"shareUrl":"http://s/x.png",
            "maintainNeedSecond":60,"country":"Spain","countryCode":"ES","clientIp":"1.2.3.4","latitude":"40.5",
            "longitude":"-3.25","region":"EU","matchArea":6,"other":[1]})"));
    EXPECT_TRUE(StartScene::m_bOpenServer);
    EXPECT_TRUE(StartScene::m_bIsGetServerIP);
    EXPECT_EQ(ReadIniConfig::INI_SERVER_IP, "10.0.0.2");
    EXPECT_EQ(ReadIniConfig::INI_SERVER_PORT, 9001);
    EXPECT_EQ(StartScene::m_strError, "P");
    EXPECT_EQ(StartScene::m_iMaintainNeedSecond, 60);
    // The share settings are not kept in the scene but go to the installed update neighbour, which
    // is this fixture's `handover`.
    EXPECT_TRUE(handover.shareEnable());
    EXPECT_EQ(handover.shareUrl(), "http://s/x.png");
    const QuaryDataManager& q = QuaryDataManager::s_Instance;
    EXPECT_EQ(q.m_strCountry, "Spain");
    EXPECT_EQ(q.m_strCountryCode, "ES");
    EXPECT_EQ(q.m_strClientIP, "1.2.3.4");
    EXPECT_FLOAT_EQ(q.m_fLatitude, 40.5f);
    EXPECT_FLOAT_EQ(q.m_fLongitude, -3.25f);
    EXPECT_EQ(q.m_strRegion, "EU");
    EXPECT_EQ(q.m_iMatchArea, 6);
    // An empty IP is of the right type and so is taken: the reply succeeds, but the flag for a
    // known server IP drops again. An open server without an address leads to its own prompt.
    EXPECT_TRUE(StartScene::phaseJSON(R"({"ip":""})"));
    EXPECT_FALSE(StartScene::m_bIsGetServerIP);
}

TEST_F(StartSceneTest, OutcomePrompts) {
    mainList({"/a"});
    // Open without an IP: one silent extra request, then box 15.
    http.route("/a", {200, R"({"status":1,"ip":""})"});
    enterStart();
    ASSERT_TRUE(settle());
    // The first open reply without an IP raises this flag and asks again without a prompt. The
    // second such reply finds it raised and shows the box, so the extra request happens once.
    EXPECT_TRUE(StartScene::m_bIsConnectCandidate);
    EXPECT_EQ(confirm(), "");
    ASSERT_TRUE(settle());
    EXPECT_EQ(confirm(), "T15");
    // With the box up no request is running, which leaves the button press below free to start the
    // next one.
    EXPECT_EQ(StartScene::m_eAddressState.load(), StartScene::kAddressIdle);

    // Closed, with the remaining maintenance time.
    http.route("/a", {200, R"({"status":0,"promptInfo":"closed","maintainNeedSecond":3725})"});
    tresk::testsupport::asPressOf("the box", [&] { boxes()->m_pConfirmBox->onClickSure(nullptr, TouchEventType::Ended); });
    ASSERT_TRUE(settle());
    EXPECT_EQ(confirm(), "closed");
    // 3725 seconds are 3600 + 2 * 60 + 5, so one hour and two minutes go into text 40049 and the
    // five seconds are dropped.
    EXPECT_EQ(confirm2(), "1h 2m");

    // The client must update first.
    http.route("/a", {200, R"({"needLoad":1,"status":1,"ip":"127.0.0.1","port":1})"});
    tresk::testsupport::asPressOf("the box", [&] { boxes()->m_pConfirmBox->onClickCancel(nullptr, TouchEventType::Ended); });
    ASSERT_TRUE(settle());
    EXPECT_EQ(confirm(), "T8000");
    // The reply names an open server with an address, yet the needed update comes first and no
    // connection is begun.
    EXPECT_FALSE(LogicNet::Instance()->isBusy());
}

TEST_F(StartSceneTest, AStalledServerEndsAsAFailedRequest) {
    // Shortened so that the test need not sit out the normal limit. The stalled answer stays
    // unfinished well past it, until releaseStalls().
    StartScene::s_transferTimeoutMs = 300;
    mainList({"/slow"});
    http.route("/slow", {200, "{\"status\":1}", 3, true});
    enterStart();
    ASSERT_TRUE(LoopbackTcpServer::waitUntil([] { return StartScene::m_eAddressState.load() == StartScene::kAddressFailed; }));
    h.step();
    // Here the transfer itself failed, so curl's own code is kept, and the failure still counts as
    // one retry like a bad reply.
    EXPECT_EQ(StartScene::returnCode, static_cast<int>(CURLE_OPERATION_TIMEDOUT));
    EXPECT_EQ(scene()->m_iAddressRetry, 1);
    http.releaseStalls();
}

TEST_F(StartSceneTest, AnOpenReplyConnectsAndQueuesTheShareDownload) {
    logicPort = h.server().port();
    mainList({"/a"});
    // The port and the share address are known only at run time, so the body is put together from
    // raw pieces. The quotes around shareUrl belong to the pieces and must stay balanced.
    http.route("/a", {200, R"({"status":1,"ip":"127.0.0.1","port":)" + std::to_string(logicPort) +
                               R"(,"shareEnable":1,"shareUrl":")" + http.url("/share.png") + "\"}"});
    http.route("/share.png", {200, "png"});
    enterStart();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(h.logs.contains("StartScene::connectLogicServer 127.0.0.1, " + std::to_string(logicPort)));
    ASSERT_TRUE(waitForConnect());
    EXPECT_FALSE(StartScene::m_bIsConnectCandidate);
    // Agreement not accepted: the connection starts nothing.
    EXPECT_EQ(hostCalls("initSDK"), 0);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitNone);
    // The first connection counts as used even though it started nothing, so the state drops with
    // or without the agreement.
    EXPECT_FALSE(scene()->m_bFirstConnect);
    EXPECT_TRUE(scene()->getLoginRoot()->getChildByPath("Root/Wnd_Android")->isVisible());
}

// ---------------------------------------------------------------------------------------------
// The screen, the agreement and the waits.

TEST_F(ConnectedStart, LoginWaitTimers) {
    // Play: 300 s, then 3 s of text 402, then tip 403.
    tresk::testsupport::asPressOf(scene(), [&] { scene()->touchEnterGame(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(linking(), "T401");
    EXPECT_EQ(hostCalls("login"), 1);
    // Stops just short of 300 seconds, and the next step goes just past it to 300.1. The limit is
    // thus bracketed without depending on an exact float sum.
    h.step(299.9f);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitPlatform);
    h.step(0.2f);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitPlatformSlow);
    EXPECT_EQ(linking(), "T402");
    h.step(3.0f);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitNone);
    EXPECT_EQ(linking(), "");
    EXPECT_EQ(tip(), "T403");
    EXPECT_TRUE(h.logs.contains("T403"));

    // The platform start-up answer starts nothing without the agreement, and waits only 3 s with it.
    tresk::testsupport::asSceneStep([this] { scene()->sdkHadInit(); });
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitNone);
    EXPECT_EQ(hostCalls("login"), 1);
    engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
    tresk::testsupport::asSceneStep([this] { scene()->sdkHadInit(); });
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitPlatform);
    EXPECT_FLOAT_EQ(scene()->m_fLoginTimer, 3.0f);
    // The shorter wait ends in the same second stage as the long one, so text 402 gets its three
    // seconds before the scene gives up.
    h.step(3.0f);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitPlatformSlow);

    // A failed platform login ends the wait and keeps the timer.
    tresk::testsupport::asSceneStep([this] { scene()->sdkHasCallBackFail(); });
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitNone);
    EXPECT_EQ(linking(), "");

    // The login request sent: tip 405 after 3 s.
    clearTip();
    // The platform's success moves on to the wait for the server's reply. That wait has one stage:
    // it ends in its own tip after three seconds.
    tresk::testsupport::asSceneStep([this] { scene()->sdkHasCallBack(); });
    EXPECT_EQ(linking(), "T404");
    h.step(3.0f);
    EXPECT_EQ(tip(), "T405");
}

TEST_F(ConnectedStart, ChineseScreenNeedsTheAgreementForPlayButNotForTheGuest) {
    // The language is set before the scene is entered again, because the screen is laid out on
    // entry. The root is fetched after that, as the earlier scene's nodes are not the ones on
    // show.
    engine::Application::setCurrentLanguage(1);
    enterStart();
    engine::Node* root = scene()->getLoginRoot();
    EXPECT_TRUE(root->getChildByPath("Root/DuiGou")->isVisible());
    EXPECT_TRUE(root->getChildByPath("Root/Info")->isVisible());
    EXPECT_FALSE(root->getChildByPath("Root/Wnd_Age")->isVisible());
    tresk::testsupport::asPressOf(scene(), [&] { scene()->touchEnterGame(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(single(), "T192000");
    // The refusal comes before anything is begun: no platform call and no wait, only the box with
    // the text.
    EXPECT_EQ(hostCalls("login"), 0);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitNone);
    tresk::testsupport::asPressOf(scene(), [&] { scene()->touchEnterGuest(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(hostCalls("login"), 1);

    // Ticking the box stores the acceptance; play then logs in.
    auto* check = dynamic_cast<engine::ui::CheckBox*>(root->getChildByPath("Root/DuiGou/CheckBox"));
    ASSERT_NE(check, nullptr);
    // Calls the handler directly with 1 for a ticked box. The stored acceptance is what the play
    // button looks at next.
    scene()->onSelectedCheckBox(check, 1);
    tresk::testsupport::asPressOf(scene(), [&] { scene()->touchEnterGame(nullptr, TouchEventType::Ended); });
    // One call came from the guest button and one from this press; the refused press in between
    // them and the start added none.
    EXPECT_EQ(hostCalls("login"), 2);
    // The agreement row lines up after its first line.
    engine::Node* line1 = root->getChildByPath("Root/DuiGou/Line_1");
    // The button's place is worked out from the width of the first line, so it moves with the
    // text. The gap is 3 units.
    EXPECT_FLOAT_EQ(root->getChildByPath("Root/DuiGou/Button_user")->getPositionX(),
                    line1->getPositionX() + line1->getContentSize().width + 3.f);
}

TEST_F(ConnectedStart, NonChineseScreenHidesTheRegulatoryRowAndPlaysWithoutTheAgreement) {
    engine::Node* root = scene()->getLoginRoot();
    EXPECT_FALSE(root->getChildByPath("Root/DuiGou")->isVisible());
    EXPECT_FALSE(root->getChildByPath("Root/Info")->isVisible());
    tresk::testsupport::asPressOf(scene(), [&] { scene()->touchEnterGame(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(hostCalls("login"), 1);
    EXPECT_EQ(single(), "");
}

TEST_F(ConnectedStart, ReEntryDuringAnAccountSwitchAsksForTheAgreementAgain) {
    engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
    engine::Application::setCurrentLanguage(1);
    // The logout answer in the lobby re-enters the start scene with the switch flag raised.
    tresk::testsupport::asLaunchOf("the lobby", [this] { sm()->enterScene(Scene_Main, false); });
    h.step(0.f);
    // Raised before the scene is entered, because the entry itself reads the flag and takes back
    // the acceptance.
    sm()->m_bSwitchAccount = true;
    enterStart();
    // The default passed is true, so a missing key would fail here. The check passes only if false
    // was really stored.
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("UserAgreement", true));
    auto* check = dynamic_cast<engine::ui::CheckBox*>(scene()->getLoginRoot()->getChildByPath("Root/DuiGou/CheckBox"));
    EXPECT_FALSE(check->isSelected());
    EXPECT_TRUE(scene()->getLoginRoot()->getChildByPath("Root/Wnd_Android")->isVisible());
    EXPECT_FALSE(scene()->m_bFirstConnect);
    // Leaving clears the switch and relogin flags.
    tresk::testsupport::asPressOf(scene(), [this] { sm()->enterScene(Scene_Main, false); });
    h.step(0.f);
    EXPECT_FALSE(sm()->m_bSwitchAccount);
}

TEST_F(ConnectedStart, LoginResultCodes) {
    struct Case {
        int code;
        std::string tip;
        std::string netError;
    };
    // Codes with a plain message. 8 uses the network error box in place of a tip, 15 shows
    // nothing, and 99 stands for a code without a case of its own, which gets the same text as 16.
    // Codes 3, 10 and 17 do more than show a text and have their own tests.
    const Case cases[] = {
        {2, "T3003", ""},  {6, "T3001", ""},  {7, "T3006", ""},  {8, "", "T3004"}, {9, "T3012", ""},
        {11, "T3008", ""}, {12, "T3014", ""}, {13, "T3012", ""}, {14, "T3015", ""}, {15, "", ""},
        {19, "T3093", ""}, {16, "T3009", ""}, {99, "T3009", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // What the previous code left on screen is removed first. Otherwise the empty texts
        // expected for 8 and 15 would find the old ones, and a repeated text could pass without
        // being shown anew.
        clearTip();
        tresk::testsupport::asPressOf("the box", [&] { boxes()->hideNetErrorBox(); });
        scene()->sdkHasCallBack();  // a reply awaited
        result(c.code);
        EXPECT_EQ(tip(), c.tip);
        EXPECT_EQ(netError(), c.netError);
        EXPECT_EQ(linking(), "");
        EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitNone);
        EXPECT_EQ(sm()->getSceneType(), Scene_Start);
    }
    // A result during the platform wait leaves that wait running.
    tresk::testsupport::asPressOf(scene(), [&] { scene()->touchEnterGame(nullptr, TouchEventType::Ended); });
    // Code 15 shows nothing, so the one thing to see is that a result ends the wait for a reply
    // and not the wait for the platform.
    result(15);
    EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitPlatform);
}

// The scene reacts to the result of its own login only: a result while none of its logins is out
// (a refused send asks nothing) shows nothing and enters no lobby.
TEST_F(ConnectedStart, AResultOfNoLoginTheSceneSentChangesNothing) {
    for (const bool refusedFirst : {false, true}) {
        SCOPED_TRACE(refusedFirst ? "after a refused send" : "nothing sent");
        clearTip();
        if (refusedFirst) {
            EXPECT_FALSE(scene()->askLogin([] { return false; }));
        }
        // Both codes would be plain to see if taken: 2 shows a tip and 3 enters the lobby. The
        // event is fired directly, since result() would first ask for a login and so make it the
        // scene's own.
        for (const int code : {2, 3}) {
            Singleton<LogicEventSystem>::ms_Singleton->LoginResult.FireEvent(engine::doors::key(),
                                                                             LoginCodeEventArgs(code, "u", "p", "tk", -1));
            h.step(0.f);
            EXPECT_EQ(tip(), "");
            EXPECT_EQ(sm()->getSceneType(), Scene_Start);
        }
    }
}

TEST_F(ConnectedStart, AForbiddenAccountLogsOutAfterOneAndAHalfSeconds) {
    result(10);
    EXPECT_EQ(tip(), "T3002");
    // 1.4 seconds is still too early, and 0.2 more makes 1.6, past the delay.
    h.step(1.4f);
    EXPECT_EQ(hostCalls("logout"), 0);
    h.step(0.2f);
    EXPECT_EQ(hostCalls("logout"), 1);
    EXPECT_FALSE(sm()->m_bSwitchAccount);
}

TEST_F(ConnectedStart, ASuccessWithoutAUserIdSavesTheScenesOwnAccount) {
    scene()->m_szAccount = "own";
    scene()->m_szPassword = "pw";
    // The result carries a password but no user id. Without the id the scene's own account and
    // password are saved together, so the "x" is not mixed with the account "own". The area -1
    // leaves the stored area unset.
    result(3, "", "x", -1);
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_szAccountName, "own");
    EXPECT_EQ(NetworkStatusManager::getSingleton()->m_szAccountPassword, "pw");
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("area_id", -1), -1);
    h.step(0.f);
    EXPECT_EQ(sm()->getSceneType(), Scene_Main);
}

TEST_F(ConnectedStart, FiveAreaRedirectsInARow) {
    mainList({"/a"});
    // The address server fails on purpose, so no connection comes up and no login goes out between
    // the redirects, and the count can build up.
    http.route("/a", {500, ""});
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE("redirect " + std::to_string(i));
        result(17, "", "", 20 + i);
        EXPECT_EQ(tip(), "");
        EXPECT_EQ(scene()->m_iAreaRedirectCount, i);
        EXPECT_TRUE(scene()->m_bLoginOnConnect);
        EXPECT_FALSE(StartScene::m_bOpenServer);
        EXPECT_FALSE(LogicNet::Instance()->isConnected());
        EXPECT_EQ(linking(), "T3008");
        // The request has to be over before the next redirect, so that each one starts a request
        // of its own.
        ASSERT_TRUE(LoopbackTcpServer::waitUntil(
            [] { return StartScene::m_eAddressState.load() != StartScene::kAddressRequesting; }));
    }
    ASSERT_TRUE(http.waitForRequests(4));
    EXPECT_NE(http.requests().back().query.find("area=24"), std::string::npos);
    // The fifth redirect in a row is not followed: both the tip and the box report it and the
    // count starts again at 0. The area it named is stored all the same.
    result(17, "", "", 30);
    EXPECT_EQ(tip(), "T3019");
    EXPECT_EQ(netError(), "T3019");
    EXPECT_EQ(scene()->m_iAreaRedirectCount, 0);
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("area_id", -1), 30);
}

// An area redirect connects again and logs in once connected: the connection watch tells the
// scene as its notice, and the scene's login goes out in that notice's context, refused nothing.
// A scene being left hears it not and sends nothing.
TEST_F(ConnectedStart, TheLoginAfterARedirectGoesOutOnTheWatchsNotice) {
    const int loginId = ProtocolMap::idOf<pto::user::CLoginToLI>();
    // The cut scene comes first: its login flag stays raised and nothing is sent. The second pass
    // then redirects again with the scene on screen and must send its login.
    for (const bool cut : {true, false}) {
        SCOPED_TRACE(cut ? "a scene being left" : "the scene on screen");
        mainList({"/a"});
        http.route("/a", {200, openReply()});
        // Logins and faults are compared with their counts before the redirect, so neither pass
        // depends on what went before it.
        const size_t sentBefore = h.sentOf<pto::user::CLoginToLI>(loginId).size();
        const uint64_t faultsBefore = engine::acts::faults();
        result(17, "", "", 21);
        ASSERT_TRUE(scene()->m_bLoginOnConnect);
        ASSERT_TRUE(settle());
        if (cut) {
            // The result read while the scene is being left (its own chain reads nothing then).
            ASSERT_TRUE(LoopbackTcpServer::waitUntil([] { return LogicNet::hasPendingResult(); }));
            engine::Director::getInstance().cutRunningScene();
            // The cut scene's chain does not read the network, so the pending connection result is
            // read by hand. The connection comes up, but the notice finds no start scene to take
            // it.
            LogicNet::Instance()->UpdateNet();
            ASSERT_TRUE(LogicNet::Instance()->isConnected());
            EXPECT_TRUE(scene()->m_bLoginOnConnect);
            EXPECT_TRUE(h.logs.contains("no start scene heard it"));
            // The scene is put back on screen, as the second pass needs it to hear the notice.
            engine::Director::getInstance().uncutRunningScene();
            EXPECT_EQ(h.sentOf<pto::user::CLoginToLI>(loginId).size(), sentBefore);
        } else {
            ASSERT_TRUE(waitForConnect());
            EXPECT_FALSE(scene()->m_bLoginOnConnect);
            EXPECT_EQ(scene()->m_iLoginWaitState, StartScene::kWaitReply);
            EXPECT_EQ(linking(), "T404");
            ASSERT_TRUE(h.waitForSent(loginId, sentBefore + 1));
        }
        EXPECT_EQ(engine::acts::faults(), faultsBefore);
    }
}

TEST_F(ConnectedStart, TheOverseasBackKeyAsksBeforeQuitting) {
    engine::HostBridge::getInstance().setAnswer("GetPackageName", "()Ljava/lang/String;",
                                                std::string("dud.uvuriraruvor.izedizuoversea"));
    // The device manager is reset after the new package name is in place and before the scene is
    // entered, so whatever it reads again finds that name.
    DeviceManager::s_Instance.resetForTesting();
    enterStart();
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(confirm(), "T2010");
    tresk::testsupport::asPressOf("the box", [&] { boxes()->m_pConfirmBox->onClickCancel(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(confirm(), "");
}

// A leave read where the app reads it, inside the scene's chain: nothing more of the scene runs,
// neither its own step nor its windows' timers, store events and web answers. The start scene
// leaves for the lobby as its login's answer takes it there; the pet fighting scene, entered
// from it, leaves on the platform's logout.
TEST_F(ConnectedStart, ALeaveReadInTheStartScenesChainRunsNothingMoreOfIt) {
    // The reference keeps the scene alive after the manager has left it, so the probe can still
    // watch it for anything that runs too late.
    const engine::RefPtr<StartScene> held(scene());
    // The probe gets the scene, the way of leaving and the frame in which the leave is read. It
    // returns what still ran afterwards, so an empty list is the pass.
    EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(
                    held.get(), [this] { sm()->enterMainScene(true); }, [this] { h.step(); }),
                ::testing::IsEmpty());
    // The leave is only begun in the probed frame; these frames let the lobby take over before the
    // scene type is checked.
    h.frames(2);
    EXPECT_EQ(sm()->getSceneType(), Scene_Main);
    EXPECT_TRUE(h.sentFrames(ProtocolMap::idOf<pto::logic::CHeroList>()).empty());
}

TEST_F(ConnectedStart, ALogoutReadInThePetFightingScenesChainRunsNothingMoreOfIt) {
    tresk::testsupport::asPressOf(h.runningScene(), [this] { sm()->enterPetfightingScene(false); });
    h.frames(2);
    // Fatal, because the rest would otherwise probe the start scene and prove nothing about this
    // one.
    ASSERT_EQ(sm()->getSceneType(), Scene_PetFighting);
    const engine::RefPtr<engine::Scene> pets(h.runningScene());
    ASSERT_NE(dynamic_cast<app::CPetFightingScene*>(pets.get()), nullptr);
    EXPECT_THAT(tresk::testsupport::leaveUnderAProbe(
                    pets.get(), [] { SceneManager::logoutCallBack(false); }, [this] { h.step(); }),
                ::testing::IsEmpty());
    h.frames(2);
    EXPECT_EQ(sm()->getSceneType(), Scene_Start);
    EXPECT_TRUE(h.sentFrames(ProtocolMap::idOf<pto::logic::CHeroList>()).empty());
}

}  // namespace
