// The account windows on the lobby with the app's answers: channel and phone binding (the
// SDK's calls read from the host bridge), guest registration against the logic server on
// 127.0.0.1, and the play-time overlay in the scenes' slot.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "battle/scene/GameScene.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/SDKManager.h"
#include "session/NetworkStatusManager.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/battle_scene/SceneFixture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/profile/AntiAddictionHUD.h"
#include "ui/features/profile/BindChannelHUD.h"
#include "ui/features/profile/RegisterAccountHUD.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"

namespace accountwindows {

using profilelinks::Touch;
using tresk::testsupport::addUiText;

// Fixture for the account windows on the lobby. Most texts it adds are the letter T and their own
// id, so a test can tell from lastTip() or a label which text id the window asked for.
class AccountWindows : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        for (int id : {40600, 40601, 6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6011, 6012})
            addUiText(id, "T" + std::to_string(id));
        // The one text with a placeholder: the registration's countdown puts its seconds in place
        // of #1, which gives labels such as 60s and 59s.
        addUiText(6010, "#1s");
    }
    // The host bridge and the play-time manager are single instances that outlive a test, so their
    // answers, calls and switch are put back here, before the base fixture takes down its own
    // part.
    void TearDown() override {
        engine::HostBridge::getInstance().reset();
        AntiAddictionMgr::s_Instance.Deinit();
        ProfileLinks::TearDown();
    }
    // A failed ASSERT returns from this helper only: with a wrong path the test is marked as
    // failed but runs on, with nothing typed.
    static void type(engine::Node* root, const std::string& path, const std::string& text) {
        auto* field = nodes::childAs<engine::ui::TextField>(root, path);
        ASSERT_NE(field, nullptr) << path;
        // The player's typing: input, a press of the field's window.
        tresk::testsupport::asPressOf(field, [&] { field->setString(text); });
    }
    // A missing node, or one that is no widget, counts as disabled, so a true result also shows
    // that the button is there.
    static bool enabled(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isEnabled();
    }
    // W must offer create(), show() and kClassName. The class name is also the child name under
    // which the tests look the window up on the lobby, to see whether it is still open.
    template <class W>
    W* openOnLobby() {
        // Made and shown in its opening, as the profile's buttons open it.
        W* w = tresk::testsupport::openedInPressOf<W>(lobby(), lobby(), W::kClassName, 0, [] {
            W* made = W::create();
            if (made != nullptr) made->show();
            return made;
        });
        // EXPECT and not ASSERT, because ASSERT's bare return does not compile in a function that
        // returns a value. A null window still reaches the caller.
        EXPECT_NE(w, nullptr);
        return w;
    }
};

// --- channel binding

TEST_F(AccountWindows, TheEditionPicksOneGroupOfTwoButtonsEachPassingItsKind) {
    enterWithSdk();
    // One edition as the host answers it, the one group of buttons it shows, and the bind calls
    // expected from pressing that group's first two buttons in order.
    struct Case {
        int edition;
        const char* group;
        std::vector<std::string> kinds;
    };
    const Case cases[] = {
        {0, "Outsea_Android", {"bind 6", "bind 7"}},
        {1, "Main", {"bind 0", "bind 1"}},
        {3, "Main", {"bind 0", "bind 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition);
        engine::HostBridge::getInstance().setAnswer("getVQMode", "()I", c.edition);
        // The bind calls are compared as a whole list further down, so those of the case before
        // must be gone.
        engine::HostBridge::getInstance().clearCalls();
        BindChannelHUD* w = openOnLobby<BindChannelHUD>();
        engine::Node* wnd = at(w->root(), "Root/Wnd");
        // Runs on across the groups and is not set back for each: Main has the tags 0 to 2, Outsea
        // 3 to 5 and Outsea_Android 6 to 8. That is why edition 0, whose group is the third,
        // expects bind 6 and bind 7.
        int kind = 0;
        for (const char* group : {"Main", "Outsea", "Outsea_Android"}) {
            EXPECT_EQ(shownAt(wnd, group), std::string(group) == c.group) << group;
            // The third cell's button stays hidden in the picked group too, which leaves two
            // buttons to press.
            EXPECT_FALSE(shownAt(wnd, std::string(group) + "/Cell_3/Btn")) << group;
            // Every button, shown or not, carries its bind kind as its tag.
            for (int n = 1; n <= 3; ++n, ++kind) {
                engine::Node* button = at(wnd, std::string(group) + "/Cell_" + std::to_string(n) + "/Btn");
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->getTag(), kind) << group << n;
            }
        }
        for (int n = 1; n <= 2; ++n) {
            engine::Node* button = at(wnd, std::string(c.group) + "/Cell_" + std::to_string(n) + "/Btn");
            ASSERT_TRUE(ui::common::isShownWithAncestors(button));
            release(button);
        }
        EXPECT_EQ(hostCalls("bind"), c.kinds);
        // The window stays open after a bind; its close button removes it.
        ASSERT_EQ(w->getParent(), lobby());
        // Closing also frees the class name on the lobby, which the next case's window takes
        // again.
        release(at(wnd, "Btn_Close"));
        EXPECT_EQ(lobby()->getChildByName(BindChannelHUD::kClassName), nullptr);
    }
}

// A repeated show() must keep the root, add no second child and register no further listener, so
// that a single Back key is enough to close the window.
TEST_F(AccountWindows, ASecondShowBuildsNothingAndTheBackKeyCloses) {
    enterWithSdk();
    BindChannelHUD* w = openOnLobby<BindChannelHUD>();
    engine::Node* root = w->root();
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Counted after the first show, so the window's own listeners are already in the number that
    // the second show must not raise.
    const size_t listeners = dispatcher.getListenerCount();
    tresk::testsupport::asOpeningOf(BindChannelHUD::kClassName, [&] { w->show(); });
    EXPECT_EQ(w->root(), root);
    EXPECT_EQ(w->getChildrenCount(), 1u);
    EXPECT_EQ(dispatcher.getListenerCount(), listeners);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(lobby()->getChildByName(BindChannelHUD::kClassName), nullptr);
}

TEST_F(AccountWindows, TheStoreBindingPromptOpensABuiltWindowInsideTheRecharge) {
    enterWithSdk();
    EXPECT_FALSE(data::StoreNotices<data::BindChannelNotice>::post(engine::doors::key(), {})) << "no recharge window: nothing to bind in";
    // With a holder named RechargeHUD on the lobby the same post returns true, and the binding
    // window is then a child of that holder under the name BindChannel, not of the lobby.
    engine::Node* recharge = tresk::testsupport::holderOnScene(lobby(), "RechargeHUD", 0, "Recharge");
    ASSERT_NE(recharge, nullptr);
    EXPECT_TRUE(data::StoreNotices<data::BindChannelNotice>::post(engine::doors::key(), {}));
    auto* bind = dynamic_cast<BindChannelHUD*>(recharge->getChildByName("BindChannel"));
    ASSERT_NE(bind, nullptr);
    // The prompt has to build the window as well as add it: a window that was only created would
    // have no root yet.
    EXPECT_NE(bind->root(), nullptr);
}

// --- phone binding

TEST_F(AccountWindows, TheCodeRequestNeedsANumberAndCountsDownSixtySteps) {
    enterWithSdk();
    BindPhoneChannelHUD* w = openOnLobby<BindPhoneChannelHUD>();
    engine::Node* button = at(w->root(), "Root/Wnd/Page/VerificationCode/Btn_VerificationCode");
    // Kept from before the first press, because the countdown writes over this label and has to
    // bring the same text back at its end.
    const std::string idle = textAt(button, "Tag");
    // With no number typed the press gives the tip alone: no call goes to the SDK and the button
    // is not locked.
    release(button);
    EXPECT_EQ(lastTip(), "T40600");
    EXPECT_TRUE(hostCalls("getBindIdentify").empty());
    EXPECT_TRUE(enabled(button));

    // The pattern is not asked here: a number it would refuse still goes to the SDK.
    type(w->root(), "Root/Wnd/Page/PhoneNumber/Number/shuru", "12345");
    release(button);
    EXPECT_EQ(hostCalls("getBindIdentify"), std::vector<std::string>{"getBindIdentify 12345 0"});
    EXPECT_FALSE(enabled(button));
    // Read once right after the press and once after each one-second step, so there are 61
    // entries: index 0 is ( 60 ), index 59 is ( 1 ), and index 60 is the idle text again.
    std::vector<std::string> labels{textAt(button, "Tag")};
    for (int s = 0; s < 60; ++s) {
        h->step(1.0f);
        labels.push_back(textAt(button, "Tag"));
        // The step with s = 59 is the sixtieth and gives the button back, so the lock is checked
        // only for the 59 steps before it.
        if (s < 59) {
            EXPECT_FALSE(enabled(button)) << s;
        }
    }
    EXPECT_EQ(labels.front(), "( 60 )");
    EXPECT_EQ(labels[59], "( 1 )");
    EXPECT_EQ(labels.back(), idle);
    EXPECT_TRUE(enabled(button));
    // The number goes to the host bridge in full but must not turn up in the log.
    EXPECT_FALSE(h->logs.contains("12345"));
}

TEST(PhoneNumberPattern, TheWholeTextMustBeANumberOfTheRightShape) {
    struct Case {
        const char* text;
        bool ok;
    };
    // One leading 0 may stand before the eleven digits, so 013812345678 passes and 0013812345678
    // does not. A second digit of 2 is refused, blanks are not trimmed away, and ten or twelve
    // digits starting with 1 fail.
    const Case cases[] = {
        {"13812345678", true},  {"19912345678", true},   {"013812345678", true}, {"12812345678", false},
        {"0013812345678", false}, {" 13812345678", false}, {"13812345678 ", false}, {"1381234567", false},
        {"138123456789", false}, {"", false},            {"1381234567a", false},
    };
    // The brackets make an empty text or a blank at either end visible in a failure's message.
    for (const Case& c : cases) EXPECT_EQ(BindPhoneChannelHUD::isPhoneNumber(c.text), c.ok) << "[" << c.text << "]";
}

TEST_F(AccountWindows, TheCommitChecksNumberAndCodeAndLocksForTwoSeconds) {
    enterWithSdk();
    BindPhoneChannelHUD* w = openOnLobby<BindPhoneChannelHUD>();
    engine::Node* commit = at(w->root(), "Root/Wnd/Btn");
    // A number the pattern refuses, together with a code that is filled in, so the tip can only be
    // about the number. The next round turns this about: a good number with an empty code gives
    // the other tip.
    type(w->root(), "Root/Wnd/Page/PhoneNumber/Number/shuru", "12812345678");
    type(w->root(), "Root/Wnd/Page/VerificationCode/Message/shuru", "4321");
    release(commit);
    EXPECT_EQ(lastTip(), "T40600");
    type(w->root(), "Root/Wnd/Page/PhoneNumber/Number/shuru", "013812345678");
    type(w->root(), "Root/Wnd/Page/VerificationCode/Message/shuru", "");
    release(commit);
    EXPECT_EQ(lastTip(), "T40601");
    EXPECT_TRUE(hostCalls("bindPhoneNumber").empty());
    // A binding this window did not commit (the start's query) leaves it open.
    Singleton<LogicEventSystem>::ms_Singleton->BindPhoneResult.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_NE(lobby()->getChildByName(BindPhoneChannelHUD::kClassName), nullptr);

    type(w->root(), "Root/Wnd/Page/VerificationCode/Message/shuru", "4321");
    // Two presses in a row: the first commits and locks the button, and the second must be
    // swallowed by the lock, so one call is expected and not two.
    release(commit);
    release(commit);
    EXPECT_EQ(hostCalls("bindPhoneNumber"), std::vector<std::string>{"bindPhoneNumber 013812345678 4321 0"});
    EXPECT_FALSE(enabled(commit));
    // Enough frames to pass the two-second lock. The window is still open, as no answer has come,
    // and the same number and code can be committed again.
    h->frames(63);
    EXPECT_TRUE(enabled(commit));
    release(commit);
    EXPECT_EQ(hostCalls("bindPhoneNumber").size(), 2u);
    EXPECT_FALSE(h->logs.contains("013812345678"));
    EXPECT_FALSE(h->logs.contains("4321"));

    // The platform's answer closes the window.
    Singleton<LogicEventSystem>::ms_Singleton->BindPhoneResult.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_EQ(lobby()->getChildByName(BindPhoneChannelHUD::kClassName), nullptr);
}

TEST_F(AccountWindows, TheRewardShowsTheLargestItemOfTheSetting) {
    auto* setting = new config::common::SvrGameConfig();
    setting->Id = BindPhoneChannelHUD::kRewardSetting;
    // Item 300 has the largest id although 200 has the larger count, 5 against 2. Only 100 and 300
    // get an item record below, so a choice by count would find no name to show.
    setting->Value = "300:2|100:1|200:5";
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), setting);
    for (int id : {100, 300}) {
        auto* item = new config::item::BaseItemConfig();
        item->Id = id;
        item->Name = "Item" + std::to_string(id);
        item->Description = "About" + std::to_string(id);
        zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), item);
    }
    // The setting and the items are registered before this, because the window's reward texts are
    // expected as soon as it is open.
    enterWithSdk();
    BindPhoneChannelHUD* w = openOnLobby<BindPhoneChannelHUD>();
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Page/Reward/Text_Name"), "Item300");
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Page/Reward/Text_miaosu"), "About300");
}

// --- guest registration

class Registration : public AccountWindows {
protected:
    RegisterAccountHUD* openWindow() { return openOnLobby<RegisterAccountHUD>(); }
    engine::Node* page1(RegisterAccountHUD* w) { return at(w->root(), "Root/Wnd_1"); }
    // Takes the bare number, so that a test can go through the result codes in a table. The window
    // heeds an answer only when it has sent a step before it.
    void answer(int code) {
        pto::user::SVerificationCode m;
        m.set_resultcode(static_cast<pto::user::SVerificationCode_CODETYPE>(code));
        serverSends(m);
    }
    // The list holds every step of the test so far and not just the new ones: after a second
    // request a test asks for steps(2) and reads the new one at index 1.
    std::vector<pto::user::CTurnOfficialUser> steps(size_t atLeast = 0) {
        return sent<pto::user::CTurnOfficialUser>(atLeast);
    }
    // A step of the window's own (a code checked), whose answer the next answer() is.
    void asked(RegisterAccountHUD* w) {
        // Some code must be typed, as an empty field brings a tip and sends no step, and the
        // answer that follows would then be ignored.
        type(w->root(), "Root/Wnd_1/Main/Code/Input", "1");
        release(at(page1(w), "Main/Btn_Ok"));
    }
};

TEST_F(Registration, ACodeRequestGoesOutOnceInFiveSecondsUnlessTheServerClearsTheGuard) {
    enterWithSdk();
    RegisterAccountHUD* w = openWindow();
    EXPECT_EQ(textAt(page1(w), "Main/Btn_Send/Tag"), "T6009");
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd_2"));
    engine::Node* send = at(page1(w), "Main/Btn_Send");

    // Refused: the tip, and no guard.
    h->disconnect();
    // The connection is down, so the request cannot be sent. The guard must stay idle here, or the
    // player would have to wait five seconds after a request that never left.
    release(send);
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_EQ(w->requestGuard(), RegisterAccountHUD::kIdle);
    ASSERT_TRUE(h->connect());

    // An empty number still goes.
    release(send);
    auto sentSteps = steps(1);
    EXPECT_EQ(sentSteps[0].opttype(), 1);
    EXPECT_EQ(sentSteps[0].accounttype(), 1);
    // The account id is set even when it is empty, while the password is left out altogether. The
    // has_ checks tell a field set to empty from one that was never set.
    EXPECT_TRUE(sentSteps[0].has_accountid());
    EXPECT_EQ(sentSteps[0].accountid(), "");
    EXPECT_FALSE(sentSteps[0].has_password());
    EXPECT_FLOAT_EQ(w->requestGuard(), 5.0f);

    // Pressed inside the five seconds: the guard's tip appears and nothing is sent, which the
    // total of three at the end confirms.
    release(send);
    EXPECT_EQ(lastTip(), "T6012");
    // Just past the five seconds. The guard then reads kIdle, the same value as before any
    // request, and the next press goes out.
    h->frames(151);
    EXPECT_EQ(w->requestGuard(), RegisterAccountHUD::kIdle);
    release(send);
    steps(2);
    // Result 10 ends the guard at once, so the press after it is sent without any frames in
    // between.
    answer(10);
    EXPECT_EQ(w->requestGuard(), RegisterAccountHUD::kIdle);
    release(send);
    // The marker makes sure the server has read everything sent before it, so the count is exact:
    // one request after the connection came back, one after the guard ran out and one after result
    // 10.
    marker();
    EXPECT_EQ(steps().size(), 3u);
}

TEST_F(Registration, TheCodeCountdownShowsWholeSecondsAndGivesTheButtonBack) {
    enterWithSdk();
    RegisterAccountHUD* w = openWindow();
    engine::Node* send = at(page1(w), "Main/Btn_Send");
    // Without a step of its own the window would ignore the answer, and result 4 would start no
    // countdown.
    asked(w);
    answer(4);
    EXPECT_FALSE(enabled(send));
    std::vector<std::string> labels;
    // The label rounds up to whole seconds. In steps of half a second from 60 the time left is
    // 59.5, 59.0, 58.5 and 58.0, which reads as 60s, 59s, 59s and 58s.
    for (int i = 0; i < 4; ++i) {
        h->step(0.5f);
        labels.push_back(textAt(send, "Tag"));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"60s", "59s", "59s", "58s"}));
    // A press while it runs does nothing, not even the guard's tip. The code's check may still
    // be on its way to the server: the count is taken once it has read all before a marker.
    marker();
    const size_t before = sentCount<pto::user::CTurnOfficialUser>();
    // Clears the tip shown last, so that an empty lastTip() after the press means that the press
    // itself showed none.
    MessageTip::deinit();
    release(send);
    EXPECT_EQ(lastTip(), "");
    // 120 steps of half a second are 60 seconds, more than the 58 still left, so the countdown is
    // over and the label is back to its idle text.
    h->frames(120, 0.5f);
    EXPECT_TRUE(enabled(send));
    EXPECT_EQ(textAt(send, "Tag"), "T6009");
    EXPECT_EQ(w->codeCountdown(), RegisterAccountHUD::kIdle);
    marker();
    EXPECT_EQ(sentCount<pto::user::CTurnOfficialUser>(), before);
}

TEST_F(Registration, EachResultCodeHasItsToastAndEffect) {
    enterWithSdk();
    struct Case {
        int code;
        const char* toast;
    };
    // Result 5 stands last because it turns to the second page, and 4 comes just before it so that
    // the countdown still reads its full 60 seconds afterwards. Result 7 is left out: it closes
    // the window and has a test of its own.
    const Case cases[] = {{1, "T6001"}, {2, "T6002"}, {3, "T6003"}, {6, "T6005"},
                          {8, "T6007"}, {9, ""},      {10, ""},     {4, ""},      {5, "T6004"}};
    RegisterAccountHUD* w = openWindow();
    // An answer to no step of this window's (one sent before it opened) does nothing.
    answer(5);
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd_1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts with no tip, or the toast of the case before would be read for the
        // results that show none.
        MessageTip::deinit();
        asked(w);
        answer(c.code);
        EXPECT_EQ(lastTip(), c.toast);
        EXPECT_EQ(w->getParent(), lobby());
    }
    // 4 started the countdown, 5 turned the page for good.
    EXPECT_FLOAT_EQ(w->codeCountdown(), 60.0f);
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd_1"));
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd_2"));
    // The code's button is on the first page, which is hidden by now. The press still makes a
    // step, so the answer after it counts, and it must not turn the page back.
    asked(w);
    answer(1);
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd_2"));
}

TEST_F(Registration, TypedCodesAreReadByTheirLeadingDigitsWithoutOverflow) {
    enterWithSdk();
    RegisterAccountHUD* w = openWindow();
    engine::Node* ok = at(page1(w), "Main/Btn_Ok");
    // An empty field is refused with a tip, while the text ab below is sent as code 0: only
    // emptiness is checked before sending.
    release(ok);
    EXPECT_EQ(lastTip(), "T6011");
    // Reading stops at the first character that is no digit, so 12ab gives 12 and ab gives 0.
    // 99999999999 does not fit an int and is held at INT_MAX, and 0042 is read as decimal 42, not
    // as octal.
    const std::pair<const char*, int> cases[] = {{"12ab", 12}, {"ab", 0}, {"99999999999", INT_MAX}, {"0042", 42}};
    for (const auto& [text, value] : cases) {
        type(w->root(), "Root/Wnd_1/Main/Code/Input", text);
        release(ok);
    }
    // All four checks went out back to back: the five-second guard of the code request does not
    // apply to them.
    auto sentSteps = steps(4);
    ASSERT_EQ(sentSteps.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(sentSteps[i].opttype(), 2);
        EXPECT_EQ(sentSteps[i].vericode(), cases[i].second) << cases[i].first;
        EXPECT_FALSE(sentSteps[i].has_accountid());
    }
}

TEST_F(Registration, PasswordsMustMatchAndTheSeventhResultRegisters) {
    enterWithSdk();
    RegisterAccountHUD* w = openWindow();
    type(w->root(), "Root/Wnd_1/Main/Number/Input", "13912345678");
    release(at(page1(w), "Main/Btn_Send"));
    steps(1);
    // Here the answer follows a code request and not a code check. Either step makes the window
    // heed it, and result 5 turns to the password page.
    answer(5);
    engine::Node* sure = at(w->root(), "Root/Wnd_2/Btn_Ok");
    type(w->root(), "Root/Wnd_2/Main/PassWord_1/Field", "secret");
    // Differs from the first field in the case of one letter only, so the comparison must be
    // exact.
    type(w->root(), "Root/Wnd_2/Main/PassWord_2/Field", "secreT");
    release(sure);
    EXPECT_EQ(lastTip(), "T6008");
    // Two empty fields do match, so this step is sent, with the password field set to an empty
    // text. It is the second step in all, which shows that the mismatch before it sent nothing.
    type(w->root(), "Root/Wnd_2/Main/PassWord_1/Field", "");
    type(w->root(), "Root/Wnd_2/Main/PassWord_2/Field", "");
    release(sure);
    auto sentSteps = steps(2);
    ASSERT_EQ(sentSteps.size(), 2u);
    EXPECT_EQ(sentSteps[1].opttype(), 3);
    EXPECT_TRUE(sentSteps[1].has_password());
    EXPECT_EQ(sentSteps[1].password(), "");

    type(w->root(), "Root/Wnd_2/Main/PassWord_1/Field", "secret");
    type(w->root(), "Root/Wnd_2/Main/PassWord_2/Field", "secret");
    release(sure);
    steps(3);
    int turned = 0;
    // Has no members of its own: its address is the key under which the callback is registered and
    // later taken off.
    struct Listener : ILogicEventHandler {
    } listener;
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    e->TurnOfficialSuccess.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs&) {
        ++turned;
        return true;
    });
    answer(7);
    // Taken off before the test ends, because the callback refers to the local counter and is
    // registered under a local object.
    e->TurnOfficialSuccess.UnRegisterCallback(engine::doors::key(), &listener);
    // Its own answer is no news for the bus: an open profile does not close its windows or show
    // a box on it (only the login's binding tells that).
    EXPECT_EQ(turned, 0);
    EXPECT_EQ(lobby()->getChildByName(RegisterAccountHUD::kClassName), nullptr);
    EXPECT_EQ(lastTip(), "T6006");
    NetworkStatusManager* connection = NetworkStatusManager::getSingleton();
    // The account name is the number typed on the first page, two steps before the password, so
    // the window has to keep it until result 7 arrives.
    EXPECT_EQ(connection->m_szAccountName, "13912345678");
    EXPECT_EQ(connection->m_szAccountPassword, "secret");
    for (const char* secret : {"13912345678", "secret"}) EXPECT_FALSE(h->logs.contains(secret)) << secret;
    // Closed, the window's handler is off the table: another answer reaches nothing.
    answer(5);
}

// --- the play-time overlay

class PlayTimeOverlay : public AccountWindows {
protected:
    // Turns the play-time limit on in the manager. The overlay does not appear from this alone in
    // the lobby test: it is checked after the certification is set as well.
    static void switchLimitOn() {
        pto::user::SGMSwitch s;
        s.set_gmswitch(false);
        s.set_openantiaddiction(true);
        AntiAddictionMgr::s_Instance.Init(&s);
    }
    // Null when the scene's slot is empty or holds something else, so the tests check it before
    // use.
    AntiAddictionHUD* overlay() { return dynamic_cast<AntiAddictionHUD*>(lobby()->playTimeOverlay()); }
};

TEST_F(PlayTimeOverlay, TheLobbyHostsItHiddenUntilTheLimitStartsAndShown) {
    enterWithSdk();
    AntiAddictionHUD* o = overlay();
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->root(), nullptr);
    // Already built with the scene, but hidden as long as no limit runs. Later calls only switch
    // the root's visibility and do not build it anew.
    EXPECT_FALSE(o->root()->isVisible());
    EXPECT_EQ(o->getParent(), lobby());
    switchLimitOn();
    tresk::testsupport::asSceneStep(
        [] { AntiAddictionMgr::s_Instance.SetCertification(false, false, true); });
    EXPECT_TRUE(o->root()->isVisible());
    EXPECT_EQ(textAt(o->root(), "Root/CountTime/Tag"), "00:00");
    tresk::testsupport::asSceneStep([] { AntiAddictionMgr::s_Instance.SetCertification(true, true, true); });
    EXPECT_FALSE(o->root()->isVisible());
}

TEST_F(PlayTimeOverlay, TwoRemindersKeepTheBannerFiveSecondsFromTheSecond) {
    enterWithSdk();
    AntiAddictionHUD* o = overlay();
    ASSERT_NE(o, nullptr);
    engine::Node* banner = o->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    e->OnlineReminder.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_TRUE(banner->isVisible());
    // 90 frames are 3 seconds, so the second reminder comes while the banner is up. Another 147
    // frames are 4.9 seconds: 7.9 after the first reminder, when its own five would be long over,
    // but not yet five after the second. The last 6 frames bring that to 5.1.
    h->frames(90, 1.f / 30.f);
    e->OnlineReminder.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    h->frames(147, 1.f / 30.f);
    EXPECT_TRUE(banner->isVisible());
    h->frames(6, 1.f / 30.f);
    EXPECT_FALSE(banner->isVisible());
}

TEST_F(PlayTimeOverlay, ALayoutWithoutBannerOrTextAndShowBeforeTheBuildDoNothing) {
    enterWithSdk();
    // A layout root with neither node.
    const std::string dir = (h->scratchDir() / "Gui").string();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/AntiAddiction.csb") << R"({"frameRate":60,"root":{"kind":"Node","name":"A","children":[)"
                                                 R"({"kind":"Node","name":"Root"}]}})";
    // Makes create() find the bare layout written above. The paths are set back to empty once this
    // overlay has been tried.
    engine::FileUtils::getInstance().setSearchPaths({h->scratchDir().string()});
    engine::RefPtr<AntiAddictionHUD> bare(AntiAddictionHUD::create());
    ASSERT_NE(bare->root(), nullptr);
    EXPECT_EQ(bare->banner(), nullptr);
    // Handler, event and update are each run once on the overlay without banner and text. Each of
    // them would use one of those nodes, so each has to cope with its absence.
    EXPECT_FALSE(bare->OnReachOnlineReminderTime(LogicEventArgs()));
    Singleton<LogicEventSystem>::ms_Singleton->OnlineDurationUpdate.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    bare->update(1.f);
    engine::FileUtils::getInstance().setSearchPaths({});

    // Unbuilt (no init), show changes nothing.
    auto* raw = new AntiAddictionHUD();
    raw->autorelease();
    engine::RefPtr<AntiAddictionHUD> unbuilt(raw);
    unbuilt->show(true);
    EXPECT_EQ(unbuilt->root(), nullptr);
}

TEST_F(PlayTimeOverlay, TheLimitBoxLogsOut) {
    enterWithSdk();
    AntiAddictionHUD* o = overlay();
    ASSERT_NE(o, nullptr);
    // Entering the lobby may have left calls on the bridge. Cleared here, the logout counted at
    // the end can only come from the box.
    engine::HostBridge::getInstance().clearCalls();
    Singleton<LogicEventSystem>::ms_Singleton->AntiAddictionTimeReached.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    SingleButtonBox* box = PopBoxesManager::Instance()->m_pSingleButtonBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    // Reaching the limit only puts up the box. The logout waits for the player's press on its
    // button.
    EXPECT_TRUE(hostCalls("logout").empty());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, Touch::Ended); });
    EXPECT_EQ(hostCalls("logout").size(), 1u);
}

// Runs on the battle scene's environment and not on the lobby fixture, so it installs the links
// and takes everything down again by itself.
TEST(PlayTimeOverlayScenes, ABattleSceneHostsItAndASceneWithoutASlotIgnoresTheLimit) {
    scenetest::SceneEnvironment env;
    ASSERT_TRUE(env.loaded);
    app::installLinks();
    // Plain scenes in place of the start and main scenes: they have no slot for the overlay, which
    // is the case the first certification call below tries.
    for (int type : {Scene_Start, Scene_Main}) SceneManager::setMaker(type, [] { return engine::Scene::create(); });
    pto::user::SGMSwitch s;
    s.set_gmswitch(false);
    s.set_openantiaddiction(true);
    AntiAddictionMgr::s_Instance.Init(&s);
    // A plain scene: nothing to show, nothing breaks.
    tresk::testsupport::asSceneStep(
        [] { AntiAddictionMgr::s_Instance.SetCertification(false, false, true); });

    // The limit is already on when this scene builds its overlay, so the overlay must take up the
    // current state by itself: no further event comes to show it.
    GameScene* scene = scenetest::startSingleGame();
    ASSERT_NE(scene, nullptr);
    auto* o = dynamic_cast<AntiAddictionHUD*>(scene->playTimeOverlay());
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->root(), nullptr);
    // Built while the limit applies: shown; stopped and started again through the shell.
    EXPECT_TRUE(o->root()->isVisible());
    tresk::testsupport::asSceneStep([] { AntiAddictionMgr::s_Instance.StartAntiAddiction(false); });
    EXPECT_FALSE(o->root()->isVisible());
    tresk::testsupport::asSceneStep([] { AntiAddictionMgr::s_Instance.StartAntiAddiction(true); });
    EXPECT_TRUE(o->root()->isVisible());

    // The other tests get this from their fixture's TearDown. Left on, the limit would carry over
    // into whichever test runs next in this process.
    AntiAddictionMgr::s_Instance.Deinit();
    // Leave the battle as a player would before the links go.
    ui::neighbours::Neighbour<ui::neighbours::BattleSceneCalls>::get().exitGameScene(false, true);
    // Leaving takes effect over the next frames and not within the call, so the scene is run until
    // no battle scene is current, up to a bound.
    scenetest::runScene([] { return GameScene::current() == nullptr; }, 1.0f / 30.0f, 10);
    EXPECT_EQ(GameScene::current(), nullptr);
    // Comes after the battle has ended, since the way out of it goes through the neighbour calls.
    // The director and the scene manager, with the makers set above, go last.
    app::uninstallLinks();
    engine::Director::getInstance().reset();
    SceneManager::destroyInstance();
}

}  // namespace accountwindows
