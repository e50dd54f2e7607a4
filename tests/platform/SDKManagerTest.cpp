/*
 * Drives the SDK manager from both ends: answers are queued as the host would deliver them, and
 * operations are run against a recorded host to compare method names, signatures and arguments. A
 * queued answer takes effect when update() drains the queue, and its request code selects the
 * handler. Share results from the vqSDKCallBack entry take another path and arrive with the next
 * frame. The fixture's manager replaces the pay handler with one that notes result codes, which
 * lets the tests watch the queue itself.
 */
#include <atomic>
#include <thread>

#include "PlatformFixture.h"
#include "common/common.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "logic/logic.pb.h"
#include "platform/SDKManager_Android.h"
#include "platform/ShareMgr.h"
#include "recharge/recharge.pb.h"

using namespace platformtest;
using V = engine::HostValue;

namespace {

// Counts the pay answers it is handed, by result code.
class CountingSDK : public SDKManager_Android {
public:
    std::vector<int> seen;
    // Runs inside payCallback, so in the middle of a drain. Left empty, it is skipped.
    std::function<void()> duringPay;
    // Does not call the base handler, so pay answers sent to this manager leave no recharge line
    // in the log.
    void payCallback(LoginCallBackData& d) override {
        seen.push_back(d.resultCode);
        if (duringPay) duringPay();
    }
};

class SDKTest : public PlatformTest {
protected:
    void SetUp() override {
        // The base comes first because the manager registers its pay notice handler with the
        // session link during this setup, so the link has to be installed already.
        PlatformTest::SetUp();
        sdk = std::make_unique<CountingSDK>();
        SDKManager::setCurrent(sdk.get());
    }
    void TearDown() override {
        // The pointer is cleared before the object is freed. The manager unregisters from the link
        // when it is destroyed, so it must go before the base fixture withdraws the link.
        SDKManager::setCurrent(nullptr);
        sdk.reset();
        PlatformTest::TearDown();
    }
    // Queues one answer and drains the queue in the same call, so the handler has finished when
    // this returns. Anything queued earlier is handled by the same drain.
    void answer(int request, int result, const std::string& payload, int channel = 2, const std::string& extra = "") {
        LoginCallBackData d;
        d.requestCode = request;
        d.resultCode = result;
        d.resultString = payload;
        d.channelType = channel;
        d.extraString = extra;
        sdk->addLoginCallBack(d);
        sdk->update();
    }
    std::unique_ptr<CountingSDK> sdk;
};

}  // namespace

TEST_F(SDKTest, AnswersFromAHostThreadAreEachHandledOnce) {
    constexpr int kAnswers = 3000;
    std::atomic<bool> started{false};
    std::thread hostThread([&] {
        started = true;
        for (int i = 0; i < kAnswers; ++i) {
            LoginCallBackData d;
            d.requestCode = SDKManager::kPay;
            // The result code doubles as a sequence number, so a lost, repeated or swapped answer
            // shows in the final comparison.
            d.resultCode = i;
            sdk->addLoginCallBack(d);
        }
    });
    while (!started) std::this_thread::yield();
    // Bounded: every pass either handles something or yields to the host thread.
    for (int pass = 0; pass < 10'000'000 && static_cast<int>(sdk->seen.size()) < kAnswers; ++pass) {
        sdk->update();
        std::this_thread::yield();
    }
    hostThread.join();
    // After the join nothing more can be queued. This last drain picks up what the loop left, and
    // would also bring out an answer that was still queued after being handled.
    sdk->update();
    ASSERT_EQ(static_cast<int>(sdk->seen.size()), kAnswers);
    for (int i = 0; i < kAnswers; ++i) ASSERT_EQ(sdk->seen[i], i);
}

TEST_F(SDKTest, AHandlerMayWaitForAHostThreadThatDeliversAnAnswer) {
    sdk->duringPay = [&] {
        sdk->duringPay = nullptr;
        std::thread t([&] {
            LoginCallBackData d;
            d.requestCode = SDKManager::kPay;
            d.resultCode = 2;
            sdk->addLoginCallBack(d);
        });
        t.join();  // would never return if the drain held the queue lock
    };
    answer(SDKManager::kPay, 1, "");
    EXPECT_EQ(sdk->seen, std::vector<int>{1});  // the new answer waits for the next frame
    // A drain leaves alone what its own handlers cause to be queued, so a handler that always
    // triggers another answer cannot keep one update() running forever.
    sdk->update();
    EXPECT_EQ(sdk->seen, (std::vector<int>{1, 2}));
    EXPECT_FALSE(logged("order"));
}

TEST_F(SDKTest, PayAnswersLogTheCodeAndLengthNeverThePayload) {
    // A plain binding is needed because the fixture's manager overrides payCallback and logs
    // nothing. The order payload can hold a token, so the log may show the code 7 but not the
    // text.
    SDKManager_Android plain;
    LoginCallBackData d;
    d.requestCode = SDKManager::kPay;
    d.resultCode = 7;
    d.resultString = "{\"order\":\"secret-token-123\"}";
    plain.payCallback(d);
    EXPECT_TRUE(logged("recharge resultCode 7"));
    EXPECT_FALSE(logged("secret-token-123"));
}

TEST_F(SDKTest, LoginAnswers) {
    answer(SDKManager::kLogin, 0,
           R"({"guestid":"g","mobileinfo":"m","account":"acc","accountid":"id9","logintype":"LT","token":"tok","sign":"sg","timestamp":"ts"})",
           6);
    answer(SDKManager::kLogin, 0, "not json", 3);
    answer(SDKManager::kLogin, 0, R"(["account"])", 3);
    answer(SDKManager::kLogin, 0, R"({"account":5,"accountid":"x"})", 2);
    ASSERT_EQ(shell.logins.size(), 4u);
    EXPECT_EQ(shell.logins[0].type, 0);
    // On a login the first text is the accountid again and the second is blank, although the
    // payload has guestid g and mobileinfo m. A bind answer passes those two through instead.
    EXPECT_EQ(shell.logins[0].texts, (platform::LoginTexts{"id9", "", "acc", "id9", "LT", "tok", "sg", "ts"}));
    EXPECT_EQ(shell.logins[0].channel, 6);
    // One payload does not parse and the other is an array. Both still reach the shell as a
    // successful login of type 0, with blank texts and the answer's own channel.
    for (int i : {1, 2}) {
        EXPECT_EQ(shell.logins[i].type, 0);
        EXPECT_EQ(shell.logins[i].texts, platform::LoginTexts{});
        EXPECT_EQ(shell.logins[i].channel, 3);
    }
    // A member of the wrong type reads as absent.
    EXPECT_EQ(shell.logins[3].texts, (platform::LoginTexts{"x", "", "", "x", "", "", "", ""}));
    EXPECT_TRUE(link.reports.empty());
    EXPECT_FALSE(logged("tok"));

    // A failed login goes to the shell as type 2. It also turns state reporting on before the
    // event is sent, and the event carries result 17 and the extra string.
    answer(SDKManager::kLogin, 17, "", 5, "com.pkg");
    ASSERT_EQ(shell.logins.size(), 5u);
    EXPECT_EQ(shell.logins[4].type, 2);
    EXPECT_EQ(shell.logins[4].channel, 5);
    EXPECT_EQ(link.reports, (std::vector<std::string>{"reports on", "state 1 17 SDK_LOGIN_FAIL com.pkg"}));
}

TEST_F(SDKTest, BaseInitAnswerReportsOnlyFailures) {
    LoginCallBackData d;
    d.resultCode = 0;
    // The qualified call runs the base version although the object is an Android binding. The
    // Android version passes init results to the shell and reports nothing to the link.
    sdk->SDKManager::initCallback(d);
    EXPECT_TRUE(link.reports.empty());
    d.resultCode = -3;
    d.extraString = "pkg";
    sdk->SDKManager::initCallback(d);
    EXPECT_EQ(link.reports, (std::vector<std::string>{"reports on", "state 1 -3 SDK_INIT_FAIL pkg"}));
    EXPECT_TRUE(shell.logins.empty());
}

TEST_F(SDKTest, BindAndLogoutAnswers) {
    answer(SDKManager::kBind, 0,
           R"({"guestid":"g","mobileinfo":"m","account":"acc","accountid":"id9","logintype":"LT","token":"tok","sign":"sg","timestamp":"ts"})",
           9);
    ASSERT_EQ(shell.logins.size(), 1u);
    // A bind reaches the shell through the same call as a login, so type 10 is what tells them
    // apart.
    EXPECT_EQ(shell.logins[0].type, 10);
    EXPECT_EQ(shell.logins[0].texts, (platform::LoginTexts{"g", "m", "acc", "id9", "LT", "tok", "sg", "ts"}));
    EXPECT_FALSE(logged("tok"));
    EXPECT_FALSE(logged("acc"));
    answer(SDKManager::kBind, 3, "");
    // A refused bind arrives as a notice for the running scene, with no further loginCallBack.
    EXPECT_EQ(shell.calls.back(), "confirm text5016");

    shell.calls.clear();
    answer(SDKManager::kLogout, 1, "");
    EXPECT_TRUE(shell.calls.empty());
    answer(SDKManager::kLogout, 0, "");
    EXPECT_EQ(shell.calls, std::vector<std::string>{"logoutCallBack false"});
}

TEST_F(SDKTest, ForcedLogoutOnlyOnExactlyLogout) {
    // Near misses: a capital letter, a trailing space, a number, bare text that is not JSON, and
    // an empty payload. The match is strict because a hit throws the player out.
    for (const char* payload : {R"({"action":"Logout"})", R"({"action":"logout "})", R"({"action":1})", "logout", ""})
        answer(SDKManager::kForcedLogout, 0, payload);
    EXPECT_TRUE(shell.calls.empty());
    answer(SDKManager::kForcedLogout, 0, R"({"action":"logout"})");
    EXPECT_EQ(shell.calls, std::vector<std::string>{"box text3093 logout"});
}

TEST_F(SDKTest, UnknownRequestCodesAreDropped) {
    // Some of these sit right beside codes that are handled, such as 98 and 100 around 99. The
    // payload would force a logout under the right code, so an answer that fell through to that
    // handler would show in calls.
    for (int code : {24, 30, 33, 98, -1, 7, 100}) answer(code, 0, R"({"action":"logout"})");
    EXPECT_TRUE(shell.calls.empty());
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(sdk->seen.empty());
}

TEST_F(SDKTest, ShareAndInviteAnswers) {
    EventProbe share;
    std::vector<bool> results;
    events().ShareFinish.RegisterCallback(engine::doors::key(), &share, [&](const LogicEventArgs& a) {
        results.push_back(static_cast<const ShareFinishArgs&>(a).success);
        return true;
    });
    // A share result is reported only while one is awaited, and the first result ends the wait.
    // That is why three answers give two results.
    ShareMgr::getInstance()->setAwaitingResult(true);
    answer(SDKManager::kShare, 0, "");
    answer(SDKManager::kShare, 0, "");  // no longer awaited
    ShareMgr::getInstance()->setAwaitingResult(true);
    answer(SDKManager::kShare, 4, "");
    EXPECT_EQ(results, (std::vector<bool>{true, false}));

    answer(SDKManager::kInvite, 0, "");
    answer(SDKManager::kInvite, 1, "");
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"toast text100103", "toast text6080"}));
}

TEST_F(SDKTest, AdAnswersBySceneTypeAndResult) {
    EventProbe mushroom, star, revive, jewel, pet;
    probe<MushrromAdArgs>(events().MushroomAdResult, mushroom);
    probe<Int2Args>(events().WatchVideoProtectStar, star);
    probe<Int2Args>(*events().AdPlayResult, revive);
    probe<JewelBoxAdArgs>(*events().JewelBoxAdResult, jewel);
    probe<PetFightingAdArgs>(*events().PetFightingAdResult, pet);
    // Gives the number of fires of each probe as one digit and clears them for the next case.
    // "00100" means that only the revive event fired, once.
    auto fired = [&] {
        std::string s;
        for (auto* p : {&mushroom, &star, &revive, &jewel, &pet}) {
            s += std::to_string(p->fires.size());
            p->fires.clear();
        }
        return s;  // mushroom, star, revive, jewel box, pet fighting
    };
    // With the key absent the setting has to read as on, which is what the cases below expect in
    // setIsMusicOn true.
    engine::UserDefault::getInstance().deleteValueForKey("isMusicOn");
    // Events fire before the claim goes out.
    EventProbe order;
    std::vector<size_t> sentAtFire;
    // A second subscriber to the pet event notes how many messages had gone out at the moment it
    // fired.
    events().PetFightingAdResult->RegisterCallback(engine::doors::key(), &order, [&](const LogicEventArgs&) {
        sentAtFire.push_back(link.sent.size());
        return true;
    });

    // One answer and everything it should cause. In the cases, request 25 answers whether an ad is
    // available and request 5 how playing it went.
    struct Case {
        int scene, adType, request, result;
        const char* events;
        std::vector<std::string> shellCalls;
        bool claim;
    };
    // For availability and failed plays the event depends on the scene as well as the ad type: 102
    // fires the mushroom event in scene 3 but nothing in scene 5, and 141 fires the revive event
    // in scene 4 but nothing in scene 3. A successful play fires by ad type alone, so 102 in scene
    // 5 does fire, and it is the one outcome that sends a claim.
    const std::vector<Case> cases = {
        // availability
        {3, 102, 25, 0, "10000", {}, false},
        {3, 110, 25, 4, "00000", {"showAdButton 4"}, false},
        {3, 141, 25, 0, "00000", {}, false},
        {4, 141, 25, 0, "00100", {}, false},
        {4, 111, 25, 1, "01000", {}, false},
        {5, 102, 25, 0, "00000", {}, false},
        {7, 140, 25, 0, "00000", {}, false},
        // played, failed
        {3, 102, 5, 1, "00000", {"setIsMusicOn true", "toast text6050"}, false},
        {4, 141, 5, 1, "00100", {"setIsMusicOn true"}, false},
        {4, 111, 5, 1, "01000", {"setIsMusicOn true"}, false},
        {5, 111, 5, 1, "00000", {"setIsMusicOn true"}, false},
        // played, succeeded: events whatever the scene, then the claim and the analytics event
        {5, 102, 5, 0, "10000", {"setIsMusicOn true", "trackEvent Zuvizedoraz_ads|"}, true},
        {3, 110, 5, 0, "00000", {"setIsMusicOn true", "removeSharePanel", "trackEvent MainFree_ads|"}, true},
        {4, 110, 5, 0, "00000", {"setIsMusicOn true", "trackEvent MainFree_ads|"}, true},
        {4, 111, 5, 0, "00000", {"setIsMusicOn true", "trackEvent KeepStars_ads|"}, true},
        {3, 112, 5, 0, "00010", {"setIsMusicOn true", "trackEvent ArenaChest_ads|"}, true},
        {7, 140, 5, 0, "00001", {"setIsMusicOn true", "trackEvent PetFighting_ads|"}, true},
        {3, 141, 5, 0, "00100", {"setIsMusicOn true", "trackEvent PVERevive_ads|"}, true},
        {3, 120, 5, 0, "00000", {"setIsMusicOn true", "trackEvent |"}, true},
    };
    // The largest unsigned 64-bit value. A match id that passed through a signed or narrower type
    // would come out changed in the claim.
    link.matchId = 18446744073709551615ull;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.scene) + " " + std::to_string(c.adType) + " " + std::to_string(c.request) +
                     " " + std::to_string(c.result));
        shell.scene = c.scene;
        shell.calls.clear();
        link.sent.clear();
        // The answer itself carries no ad type. The manager reads it against the type stored by
        // this request, so the request has to come first.
        sdk->couldPlayAd(c.adType, SDKManager::ADPlacement(1));
        answer(c.request, c.result, "");
        EXPECT_EQ(fired(), c.events);
        EXPECT_EQ(shell.calls, c.shellCalls);
        ASSERT_EQ(link.sent.size(), c.claim ? 1u : 0u);
        if (!c.claim) continue;
        pto::common::CShareReward claim;
        ASSERT_TRUE(claim.ParseFromString(link.sent[0].bytes));
        EXPECT_EQ(link.sent[0].id, 6513);
        EXPECT_EQ(static_cast<int>(claim.sharetype()), c.adType);
        EXPECT_FALSE(claim.has_sharecode());
        // Only type 111 adds the match id to its claim, as decimal text.
        EXPECT_EQ(claim.has_otherparams(), c.adType == 111);
        if (c.adType == 111) {
            EXPECT_EQ(claim.otherparams(), "18446744073709551615");
        }
    }

    // link.sent is cleared before each case, so 0 means the event ran before the claim was sent.
    // The single entry comes from the successful play of type 140.
    EXPECT_EQ(sentAtFire, std::vector<size_t>{0});

    // Events carry (requestCode, resultCode); the latest request's ad type is the one read.
    shell.scene = 3;
    sdk->couldPlayAd(110, SDKManager::ADPlacement(1));
    sdk->couldPlayAd(102, SDKManager::ADPlacement(3));
    answer(25, 9, "");
    EXPECT_EQ(mushroom.fires, (std::vector<std::pair<int, int>>{{25, 9}}));
    engine::UserDefault::getInstance().setBoolForKey("isMusicOn", false);
    shell.calls.clear();
    answer(5, 3, "");
    // When playback ends, music goes back to the saved setting, so a player who had turned it off
    // does not get it switched on.
    EXPECT_EQ(shell.calls.front(), "setIsMusicOn false");
    engine::UserDefault::getInstance().deleteValueForKey("isMusicOn");
}

TEST_F(SDKTest, FriendListPages) {
    // The host records a call only for a method that is installed. Without this line
    // pageRequests() would stay at 0.
    host().setAnswer("getThirdPartyFriendList", "(I)V", V());
    auto pageRequests = [&] {
        int n = 0;
        for (auto& c : host().getCalls()) n += c.name == "getThirdPartyFriendList";
        return n;
    };
    auto ids = [](const std::vector<FBProfile>& l) {
        std::string s;
        for (auto& p : l) s += p.id + ",";
        return s;
    };
    // Elements lacking a member, or with one that is not a string, are skipped.
    answer(27, 0,
           R"({"hasNextFriend":true,"friendList":[{"name":"A","id":"1","avatar":"http://a"},{"name":"B","id":"2"},)"
           R"({"name":"C","id":3,"avatar":"x"},5,{"id":"4","avatar":"y"}]})");
    // hasNextFriend makes the manager request the next page on its own. Until the last page
    // arrives, the entries wait in the incoming list and the visible list is left unchanged.
    EXPECT_EQ(pageRequests(), 1);
    EXPECT_EQ(ids(sdk->getIncomingFriendList()), "1,");
    EXPECT_TRUE(sdk->getFBFriendList().empty());
    answer(27, 0, R"({"hasNextFriend":false,"friendList":[{"name":"B","id":"2","avatar":"http://b"}]})");
    // The last page moves everything gathered into the visible list and empties the incoming one.
    // B was skipped on the first page for want of an avatar and is accepted now that its entry is
    // complete.
    EXPECT_EQ(ids(sdk->getFBFriendList()), "1,2,");
    EXPECT_EQ(sdk->getFBFriendList()[1].picture, "http://b");
    EXPECT_EQ(sdk->getFBFriendList()[1].name, "B");
    EXPECT_TRUE(sdk->getIncomingFriendList().empty());
    EXPECT_EQ(link.downloads, (std::vector<std::string>{"http://a", "http://b"}));
    EXPECT_EQ(shell.calls, std::vector<std::string>{"getFriendsInfoFromServer 64|"});

    // The same ids: nothing changes; the same ids in another order: changed.
    shell.calls.clear();
    // A missing hasNextFriend reads as false, so this single page ends the sequence. Lists are
    // compared by id in order: the avatars differ from the stored ones, yet the shell is not
    // called.
    answer(27, 0, R"({"friendList":[{"name":"A","id":"1","avatar":"a"},{"name":"B","id":"2","avatar":"b"}]})");
    EXPECT_TRUE(shell.calls.empty());
    answer(27, 0, R"({"friendList":[{"name":"B","id":"2","avatar":"b"},{"name":"A","id":"1","avatar":"a"}]})");
    EXPECT_EQ(ids(sdk->getFBFriendList()), "2,1,");
    EXPECT_EQ(shell.calls.size(), 1u);

    // A failed page keeps what was gathered; the next sequence appends to it.
    answer(27, 0, R"({"hasNextFriend":true,"friendList":[{"name":"C","id":"3","avatar":"c"}]})");
    answer(27, 5, R"({"friendList":[{"name":"D","id":"4","avatar":"d"}]})");
    // A friendList that is not an array is treated like the failed page before it. Without
    // hasNextFriend it could have ended the sequence, but 3 stays in the incoming list.
    answer(27, 0, R"({"friendList":"none"})");
    EXPECT_EQ(ids(sdk->getIncomingFriendList()), "3,");
    answer(27, 0, R"({"friendList":[{"name":"E","id":"5","avatar":"e"}]})");
    EXPECT_EQ(ids(sdk->getFBFriendList()), "3,5,");

    // Emptying the platform list empties the gathered pages with it.
    answer(27, 0, R"({"hasNextFriend":true,"friendList":[{"name":"F","id":"6","avatar":"f"}]})");
    answer(SDKManager::kLogout, 0, "");
    EXPECT_TRUE(sdk->getFBFriendList().empty());
    EXPECT_TRUE(sdk->getIncomingFriendList().empty());
    answer(27, 0, R"({"hasNextFriend":true,"friendList":[{"name":"F","id":"6","avatar":"f"}]})");
    sdk->clearFriendLists();
    EXPECT_TRUE(sdk->getIncomingFriendList().empty());
}

TEST_F(SDKTest, PhoneBinding) {
    EventProbe bound;
    probe<LogicEventArgs>(events().BindPhoneResult, bound);
    // Reads the bindphone value of the last message sent: -1 when nothing was sent, -2 when the
    // field is unset. It also checks that the other bind fields stay unset, so a phone update does
    // not touch them.
    auto lastBindPhone = [&]() -> int {
        if (link.sent.empty()) return -1;
        pto::logic::CBindAccount m;
        EXPECT_TRUE(m.ParseFromString(link.sent.back().bytes));
        EXPECT_FALSE(m.has_bindaccount() || m.has_realname() || m.has_adult());
        return m.has_bindphone() ? m.bindphone() : -2;
    };
    struct Case {
        const char* payload;
        bool bound;
    };
    // Only the string "1" counts as bound. The number 1, a missing member and text that does not
    // parse all count as not bound, and they still send bindphone 0 and mark the phone as pending.
    for (const Case& c : {Case{R"({"success":"1"})", true}, Case{R"({"success":"0"})", false}, Case{"{}", false},
                          Case{R"({"success":1})", false}, Case{"garbage", false}}) {
        SCOPED_TRACE(c.payload);
        shell.calls.clear();
        answer(99, 0, c.payload);
        EXPECT_EQ(shell.calls, std::vector<std::string>{std::string("bindPhonePending ") + (c.bound ? "false" : "true")});
        EXPECT_EQ(lastBindPhone(), c.bound ? 1 : 0);
    }
    // The event fires for bound and unbound alike, once for each of the five answers.
    EXPECT_EQ(bound.fires.size(), 5u);
    link.sent.clear();
    // A failed query sends nothing, even though its payload says the phone is bound.
    answer(99, 1, R"({"success":"1"})");
    EXPECT_TRUE(link.sent.empty());

    shell.calls.clear();
    answer(28, 0, R"({"info":"code sent"})");
    answer(28, 0, "{}");
    answer(28, 2, R"({"info":"x"})");
    // Without an info member the toast is shown blank and not left out. A failure ignores the
    // payload and uses a fixed text.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"toast code sent", "toast ", "toast text40600"}));

    shell.calls.clear();
    answer(29, 1, "");
    EXPECT_EQ(shell.calls, std::vector<std::string>{"toast text40603"});
    EXPECT_TRUE(link.sent.empty());
    answer(29, 0, R"({"info":"done"})");
    EXPECT_EQ(shell.calls.back(), "toast done");
    // A successful binding reports 1 without looking for a success member. It also fires the same
    // event as a query, which makes six.
    EXPECT_EQ(lastBindPhone(), 1);
    EXPECT_EQ(bound.fires.size(), 6u);
}

// --- the Android binding ---

TEST_F(SDKTest, OperationsCallTheirHostMethods) {
    // The JNI type name of a Java string. The signatures are put together from it: two strings and
    // no result make "(" + S + S + ")V". The host looks a method up by name and signature
    // together, so both have to match.
    const std::string S = "Ljava/lang/String;";
    struct Case {
        std::function<void()> op;
        std::string name, signature;
        std::vector<V> args;
    };
    auto s = [](const char* t) { return V(std::string(t)); };
    // The ad type of playAds and couldPlayAd is not passed to the host: playAds(111, 4) sends only
    // the placement 4. The type stays in the manager for the answer.
    const std::vector<Case> cases = {
        {[&] { sdk->init(); }, "initSDK", "()V", {}},
        {[&] { sdk->Login(); }, "login", "()V", {}},
        {[&] { sdk->Logout(); }, "logout", "()V", {}},
        {[&] { sdk->Exit(); }, "exit", "()V", {}},
        {[&] { sdk->Unsubscribe(); }, "unsubscribe", "()V", {}},
        {[&] { sdk->Policy(); }, "policy", "()V", {}},
        {[&] { sdk->Agreement(); }, "agreement", "()V", {}},
        {[&] { sdk->pluginShareMenu(); }, "pluginShareMenu", "()V", {}},
        {[&] { sdk->childProtectGuide(); }, "childProtectGuide", "()V", {}},
        {[&] { sdk->collectMenu("a1", "r1"); }, "collectMenu", "(" + S + S + ")V", {s("a1"), s("r1")}},
        {[&] { sdk->privacyProtection("a2", "r2"); }, "privacyProtection", "(" + S + S + ")V", {s("a2"), s("r2")}},
        {[&] { sdk->bind(4); }, "bind", "(I)V", {V(4)}},
        {[&] { sdk->pay("order"); }, "pay", "(" + S + ")V", {s("order")}},
        {[&] { sdk->sharePhoto("/p.jpg", 3); }, "sharePhoto", "(" + S + "I)V", {s("/p.jpg"), V(3)}},
        {[&] { sdk->shareLinks("l", "t", "p", "d", 2); }, "shareLinks", "(" + S + S + S + S + "I)V",
         {s("l"), s("t"), s("p"), s("d"), V(2)}},
        {[&] { sdk->trackEvent("n", "d"); }, "trackEvent", "(" + S + S + ")V", {s("n"), s("d")}},
        {[&] { sdk->showSDKCustomWindow("w"); }, "showSDKCustomWindow", "(" + S + ")V", {s("w")}},
        {[&] { sdk->inviteFriends("p", "t", "d", 1, "{}", 7, SDKManager::InviteFilterType(2)); }, "inviteFriends",
         "(" + S + S + S + "I" + S + "II)V", {s("p"), s("t"), s("d"), V(1), s("{}"), V(7), V(2)}},
        {[&] { sdk->submitRoleInfo(2, "1", "2", "3", "4", "5", "6", "7", "8", 9); }, "submitRoleInfo",
         "(I" + S + S + S + S + S + S + S + S + "I)V",
         {V(2), s("1"), s("2"), s("3"), s("4"), s("5"), s("6"), s("7"), s("8"), V(9)}},
        {[&] { sdk->playAds(111, SDKManager::ADPlacement(4)); }, "playAd", "(I)V", {V(4)}},
        {[&] { sdk->couldPlayAd(102, SDKManager::ADPlacement(3)); }, "couldPlayAd", "(I)V", {V(3)}},
        {[&] { sdk->getThirdPartyProfile(1); }, "getThirdPartyProfile", "(I)V", {V(1)}},
        {[&] { sdk->getThirdPartyFriendList(0); }, "getThirdPartyFriendList", "(I)V", {V(0)}},
        {[&] { sdk->queryBindPhone(0); }, "queryBindPhone", "(I)V", {V(0)}},
        {[&] { sdk->getBindIdentify("138", 0); }, "getBindIdentify", "(" + S + "I)V", {s("138"), V(0)}},
        {[&] { sdk->bindPhoneNumber("138", "99", 0); }, "bindPhoneNumber", "(" + S + S + "I)V",
         {s("138"), s("99"), V(0)}},
        {[&] { sdk->touchService("svc"); }, "touchService", "(" + S + ")V", {s("svc")}},
        {[&] { sdk->touchZendeskChat("a", "b", "c", "d"); }, "touchZendeskChat", "(" + S + S + S + S + ")V",
         {s("a"), s("b"), s("c"), s("d")}},
        {[&] { sdk->getQueryPersonalInfo(); }, "getQueryPersonalInfo", "()V", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset removes the method installed for the previous case. Each operation then runs
        // twice: first without a host method, where it must do nothing, and then with one that
        // captures its arguments.
        host().reset();
        c.op();
        EXPECT_TRUE(host().getCallNames().empty());
        std::vector<V> got;
        host().setMethod(c.name, c.signature, [&](const std::vector<V>& a) {
            got = a;
            return V();
        });
        c.op();
        EXPECT_EQ(host().getCallNames(), std::vector<std::string>{c.name + " " + c.signature});
        EXPECT_EQ(got, c.args);
    }
    // The operations that call nothing, and the defaults of the two with a result.
    host().reset();
    sdk->setRegion(3);
    sdk->setLanguage(2);
    sdk->realNameAuth();
    sdk->checkRealNameAuth();
    // With no host method to ask, the sub channel is -1 and the region 1. Once the host answers,
    // its values 12 and 2 are used.
    EXPECT_EQ(sdk->getSubChannelID(), -1);
    EXPECT_EQ(sdk->getRegion(), 1);
    EXPECT_TRUE(host().getCallNames().empty());
    host().setAnswer("getSubChannelID", "()I", 12);
    host().setAnswer("getVQMode", "()I", 2);
    EXPECT_EQ(sdk->getSubChannelID(), 12);
    EXPECT_EQ(sdk->getRegion(), 2);
    // The device manager gives the host's values as well, although the test sets nothing on it.
    EXPECT_EQ(DeviceManager::s_Instance.GetSDKRegion(), 2);
    EXPECT_EQ(DeviceManager::s_Instance.GetSubChannelID(), 12);
    // The ad type is stored even without the host method.
    host().reset();
    sdk->playAds(141, SDKManager::ADPlacement(5));
    EXPECT_EQ(sdk->getAdType(), 141);
}

TEST_F(SDKTest, NativeEntriesQueueTheirAnswers) {
    SDKManager_Android::registerNativeEntries();
    const std::string activity = host().getActivityClass();
    ASSERT_TRUE(host().callNativeFromHostThread(activity, "vqSDKCallBack", {V(2), V(0), V(std::string("{}"))}));
    host().callNativeFromHostThread(activity, "vqSDKCallBack", {V(2), V(1), V()});  // null: dropped
    host().callNativeFromHostThread(activity, "vqSDKCallBack", {V(2), V(3)});       // no data: dropped
    // A boolean where the request code should be an integer drops the call as well, so only the
    // first of these four reaches the pay handler.
    host().callNativeFromHostThread(activity, "vqSDKCallBack", {V(true), V(1), V(std::string())});
    sdk->update();
    EXPECT_EQ(sdk->seen, std::vector<int>{0});

    struct Case {
        const char* package;
        int channel;
    };
    // The channel follows from the package name by an exact comparison that respects case. The
    // same name in capitals or with a trailing space falls back to channel 2, as does an empty
    // name.
    const Case cases[] = {{"dud.uvuriraruvor.izedizu.yyb", 3},
                          {"dud.uvuriraruvor.izedizu.nearme.gamecenter", 5},
                          {"rav.urizidavovaz.uzoziva.voze", 6},
                          {"dud.uvuriraruvor.izedizu.huawei", 7},
                          {"com.lumora.tarvekvn", 9},
                          {"com.lumora.tarvekth", 10},
                          {"RAV.URIZIDAVOVAZ.UZOZIVA.VOZE", 2},
                          {"rav.urizidavovaz.uzoziva.voze ", 2},
                          {"", 2}};
    for (const auto& c : cases) {
        shell.logins.clear();
        host().callNativeFromHostThread(activity, "SingleSDKCallBack",
                                        {V(0), V(0), V(std::string("x")), V(std::string(c.package)), V(1)});
        sdk->update();
        ASSERT_EQ(shell.logins.size(), 1u) << c.package;
        // Request 0 with result 0 is a successful init, which the shell receives as type 5
        // together with the derived channel.
        EXPECT_EQ(shell.logins[0].type, 5);
        EXPECT_EQ(shell.logins[0].channel, c.channel) << c.package;
    }
    shell.logins.clear();
    // A null payload or a null package name drops the whole answer.
    host().callNativeFromHostThread(activity, "SingleSDKCallBack", {V(0), V(0), V(), V(std::string("p")), V(1)});
    host().callNativeFromHostThread(activity, "SingleSDKCallBack", {V(0), V(0), V(std::string("x")), V(), V(1)});
    sdk->update();
    EXPECT_TRUE(shell.logins.empty());

    // Before the manager exists, answers are lost.
    SDKManager::setCurrent(nullptr);
    host().callNativeFromHostThread(activity, "vqSDKCallBack", {V(0), V(1), V(std::string())});
    host().callNativeFromHostThread(activity, "SingleSDKCallBack", {V(0), V(1), V(std::string()), V(std::string("p")), V(0)});
    SDKManager::setCurrent(sdk.get());
    // Draining after the manager is back shows that those answers were dropped and not held for
    // it.
    sdk->update();
    EXPECT_TRUE(shell.logins.empty());
}

TEST_F(SDKTest, ShareResultsThroughEitherEntry) {
    SDKManager_Android::registerNativeEntries();
    const std::string activity = host().getActivityClass();
    EventProbe share;
    std::vector<bool> results;
    events().ShareFinish.RegisterCallback(engine::doors::key(), &share, [&](const LogicEventArgs& a) {
        results.push_back(static_cast<const ShareFinishArgs&>(a).success);
        return true;
    });
    // Through the scheduler, with or without the manager, never through the queue.
    SDKManager::setCurrent(nullptr);
    ShareMgr::getInstance()->setAwaitingResult(true);
    host().callNativeFromHostThread(activity, "vqSDKCallBack", {V(6), V(0), V(std::string())});
    SDKManager::setCurrent(sdk.get());
    // Draining the queue brings nothing out, because this entry handed the share result to the
    // scheduler. It is delivered when the frame runs.
    sdk->update();
    EXPECT_TRUE(results.empty());
    frame();
    EXPECT_EQ(results, std::vector<bool>{true});

    ShareMgr::getInstance()->setAwaitingResult(true);
    // This entry takes the other path: the frame leaves the count at one, and the result comes out
    // of the queue on update().
    host().callNativeFromHostThread(activity, "SingleSDKCallBack", {V(6), V(0), V(std::string()), V(std::string("p")), V(0)});
    frame();
    EXPECT_EQ(results.size(), 1u);
    sdk->update();
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST_F(SDKTest, AndroidInitExitAndRealNameAnswers) {
    answer(0, 0, "", 4);
    answer(0, 8, "", 4);
    ASSERT_EQ(shell.logins.size(), 2u);
    // Init success is type 5 and failure type 1. Unlike the base version, a failure here sends no
    // state report.
    EXPECT_EQ(shell.logins[0].type, 5);
    EXPECT_EQ(shell.logins[1].type, 1);
    EXPECT_EQ(shell.logins[1].channel, 4);
    EXPECT_TRUE(link.reports.empty());

    shell.calls.clear();
    answer(3, 1, "");
    // Any other exit result than 0, such as this 1, must leave the game running.
    EXPECT_TRUE(endCodes.empty());
    answer(3, 0, "");
    // The shell fills the struct first, which is where Hero comes from. The remaining fields show
    // the values the manager submits when nothing else has set them.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"updateGameUserInfo", "setGameUserInfo 4|Hero|0|0|1|Plimsox|0||0|0"}));
    EXPECT_EQ(endCodes, std::vector<int>{0});

    struct Case {
        int result;
        const char* payload;
        bool certified, adult;
    };
    // Only the number 1 counts as yes, so the string "1" and the number 2 both read as no, and a
    // failed result ignores its payload. The fourth case follows a verified adult, so it also
    // shows that an answer overwrites both flags and can clear them.
    const Case cases[] = {
        {7, R"({"isRealNameAuth":1,"isAdult":1})", false, false},
        {0, R"({"isRealNameAuth":1})", true, false},
        {0, R"({"isRealNameAuth":1,"isAdult":1})", true, true},
        {0, R"({"isRealNameAuth":"1","isAdult":2})", false, false},
        {0, "nope", false, false},
    };
    for (const auto& c : cases) {
        answer(22, c.result, c.payload);
        EXPECT_EQ(AntiAddictionMgr::s_Instance.IsCertified(), c.certified) << c.payload;
        EXPECT_EQ(AntiAddictionMgr::s_Instance.IsAdult(), c.adult) << c.payload;
    }
}

TEST_F(SDKTest, PaySuccessNoticeHandlerIsRegisteredAndRemovedByToken) {
    ASSERT_EQ(link.handlers.count(8612), 1u);
    pto::recharge::SPaySuccessNotice notice;
    notice.set_price(600);
    // The quotes in the name check that it is escaped in the JSON built for the tracking call.
    notice.set_proname("Gems \"x\"");
    notice.set_proid("p1");
    notice.set_orderid("o1");
    std::vector<V> got;
    host().setMethod("trackEvent", "(Ljava/lang/String;Ljava/lang/String;)V", [&](const std::vector<V>& a) {
        got = a;
        return V();
    });
    // In mode 2 the notice is not forwarded to tracking. The same notice in mode 1 is.
    host().setAnswer("getVQMode", "()I", 2);
    link.deliver(8612, notice);
    EXPECT_TRUE(got.empty());
    host().setAnswer("getVQMode", "()I", 1);
    link.deliver(8612, notice);
    // The price goes out as a string, and currency is present but blank since the notice has none.
    // The text is compared whole, so the order of the members matters too.
    EXPECT_EQ(got, (std::vector<V>{std::string("pay"),
                                   std::string(R"({"price":"600","proName":"Gems \"x\"","proId":"p1","orderId":"o1","currency":""})")}));

    // Destroying the manager takes its handler off the link. The reset in TearDown then finds
    // nothing left to free.
    sdk.reset();
    EXPECT_EQ(link.handlers.count(8612), 0u);

    // A later registration of the id (the recharge store's) is not removed by the binding.
    auto second = std::make_unique<SDKManager_Android>();
    // Replaces the registration made by second and gets a newer token. When second is destroyed it
    // unregisters with its own older token, which no longer matches, so this handler stays.
    link.registerHandler(engine::doors::key(), 8612, [](pto::Message*, zeph::net::PtoWatcher*) {});
    second.reset();
    EXPECT_EQ(link.handlers.count(8612), 1u);
}
