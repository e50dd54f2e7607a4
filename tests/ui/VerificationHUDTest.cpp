/*
 * Drives the entry window and the notice window with simulated typing, presses and keys, then
 * checks which of them is still on the scene, what was sent and what AntiAddictionMgr holds.
 * Server statuses are dispatched straight to the handlers, so a case can deliver one with or
 * without a window open or a request sent. AntiAddictionMgr is a singleton shared by the cases, so
 * the fixture resets it on both sides of each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/SessionLink.h"
#include "session/NetworkStatusManager.h"
#include "session/SessionLinks.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/features/settings/VerificationHUD.h"
#include "user/user.pb.h"

namespace {

using settingstest::SettingsTest;
using engine::ui::TouchEventType;

class RealName : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Clears what an earlier test left in the singleton; a case below relies on the start
        // value, which counts as certified.
        AntiAddictionMgr::s_Instance.Deinit();
        bus = std::make_unique<LogicEventSystem>();
        // The status reaches the play-time limit through the session, as in the game.
        platform::installLiveSessionLinks();
        NetworkStatusManager::getSingleton()->init();
    }
    void TearDown() override {
        NetworkStatusManager::getSingleton()->deinit();
        // The installed links are static and outlive the fixture, so they are set back to null for
        // whichever test runs next.
        platform::installSessionLink(nullptr);
        session::PlatformLink::install(nullptr);
        AntiAddictionMgr::s_Instance.Deinit();
        SettingsTest::TearDown();
        bus.reset();  // after the windows, which leave its sets as they go
    }
    // Runs openOn within an opening scope under the window's class name. The cast matters because
    // openOn can also hand back a notice window that is already up; that gives null here and fails
    // the expectation.
    Verification_EnterHUD* openEntry() {
        return tresk::testsupport::asOpeningOf("Verification_EnterHUD", [&]() -> Verification_EnterHUD* {
            auto* w = dynamic_cast<Verification_EnterHUD*>(Verification_EnterHUD::openOn(scene));
            EXPECT_NE(w, nullptr);
            return w;
        });
    }
    // Dispatches by message type id, with no request needed first. The message is a local passed
    // by pointer, and callers check the outcome as soon as this returns, so the handlers have to
    // finish within the call.
    static void answer(bool open, bool registered, bool adult) {
        pto::user::SRealNameStatus m;
        m.set_isaddopen(open);
        m.set_realnameflag(registered);
        m.set_isadult(adult);
        data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::user::SRealNameStatus>(), &m);
    }
    // The player's typing, presses of the window.
    static void fill(Verification_EnterHUD* w, const std::string& name, const std::string& number) {
        tresk::testsupport::asPressOf(w, [&] {
            type(w->getRoot()->getChildByPath("Root/Wnd/Input_Name/TextField"), name);
            type(w->getRoot()->getChildByPath("Root/Wnd/Input_Code/TextField"), number);
        });
    }
    // Looks up by node name, which the notice window shares, so the answer means the entry window
    // only in cases that open no notice.
    bool entryOpen() { return scene->getChildByName("VerificationHUD") != nullptr; }

    std::unique_ptr<LogicEventSystem> bus;
};

TEST_F(RealName, OnlyANameAndANumberTogetherAreSentAsTyped) {
    Verification_EnterHUD* w = openEntry();
    EXPECT_EQ(w->getLocalZOrder(), 0);
    fill(w, "Ann", "");
    press(w->getRoot()->getChildByPath("Root/Wnd/Btn_Enter"));
    // Typing an empty string clears the field: had "Ann" stayed from the first fill, this press
    // would have found both values and sent them.
    fill(w, "", "1234");
    press(w->getRoot()->getChildByPath("Root/Wnd/Btn_Enter"));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(tipText(), "");
    // The spaces are the point: " Ann " and "12 34" must arrive untrimmed and unsplit.
    fill(w, " Ann ", "12 34");
    press(w->getRoot()->getChildByPath("Root/Wnd/Btn_Enter"));
    auto msgs = sentOf<pto::user::CRegisterRealName>();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].name(), " Ann ");
    EXPECT_EQ(msgs[0].idnumber(), "12 34");
    EXPECT_FALSE(msgs[0].has_guid());
    // Sending does not close the window; that waits for the server's status.
    EXPECT_TRUE(entryOpen());
}

TEST_F(RealName, WhatWasTypedIsNeverLogged) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    // Makes the send fail, so the error path is covered too; the tip checked below shows that it
    // ran.
    acceptSends(false);
    Verification_EnterHUD* w = openEntry();
    fill(w, "Secretname", "110101199001011234");
    press(w->getRoot()->getChildByPath("Root/Wnd/Btn_Enter"));
    // The sink captures a local vector by reference, so it must be removed before the test
    // returns.
    engine::setLogSink(nullptr);
    EXPECT_EQ(tipText(), "T3004");
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("Secretname"), std::string::npos) << l;
        EXPECT_EQ(l.find("110101199001011234"), std::string::npos) << l;
    }
}

// The server's word closes the window whether or not it answers the window's own request, and
// the limit follows the word with no window open.
TEST_F(RealName, ASuccessClosesTheWindowAndTheLimitFollowsTheServerWithoutIt) {
    openEntry();
    answer(true, true, true);
    EXPECT_FALSE(entryOpen());
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsCertified());
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsAdult());
    // Both flags were true after the first status, so their fall to false shows that the manager
    // follows the second with no window to pass it on.
    answer(true, false, false);
    EXPECT_FALSE(AntiAddictionMgr::s_Instance.IsCertified());
    EXPECT_FALSE(AntiAddictionMgr::s_Instance.IsAdult());
}

TEST_F(RealName, ARegisteredMinorClosesTheWindowAndTheLimitGoesOn) {
    pto::user::SGMSwitch sw;
    sw.set_openantiaddiction(true);
    AntiAddictionMgr::s_Instance.Init(&sw);
    // Certification starts out true, so it is put to false first; otherwise the check after the
    // answer would pass without the answer doing anything.
    tresk::testsupport::asHandlingOf("pto.user.SRealNameStatus",
                                     [] { AntiAddictionMgr::s_Instance.SetCertification(false, false, true); });
    openEntry();
    answer(true, true, false);
    EXPECT_FALSE(entryOpen());
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsCertified());
    // Registered but not adult: certification alone does not lift the limit.
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.NeedAntiAddiction());
    EXPECT_EQ(AntiAddictionMgr::s_Instance.GetOnlineDuration(), 0.f);
}

TEST_F(RealName, ARefusalKeepsTheWindowAndAnAnswerNotOpenIsIgnored) {
    Verification_EnterHUD* w = openEntry();
    fill(w, "Ann", "1");
    // With isaddopen false the other flags count for nothing: registered and adult are both true
    // here, which would close the window in an open status.
    answer(false, true, true);
    EXPECT_TRUE(entryOpen());
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsCertified());  // the start value: untouched
    answer(true, false, false);
    EXPECT_TRUE(entryOpen());
    EXPECT_FALSE(AntiAddictionMgr::s_Instance.IsCertified());
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(w->getRoot()->getChildByPath("Root/Wnd/Input_Name/TextField"))
                  ->getString(),
              "Ann");
    // A press on the area named Space closes the window without any answer from the server.
    press(w->getRoot()->getChildByPath("Root/Space"));
    EXPECT_FALSE(entryOpen());
    answer(true, true, false);
    EXPECT_TRUE(AntiAddictionMgr::s_Instance.IsCertified());
}

TEST_F(RealName, AnOpenNoticeWindowIsFoundAndNoEntryWindowOpens) {
    auto* notice = tresk::testsupport::openedOnScene<VerificationHUD>(scene, "VerificationHUD", 0, []() -> VerificationHUD* {
        auto* made = engine::createObject<VerificationHUD>();
        if (made != nullptr) made->show();
        return made;
    });
    ASSERT_NE(notice, nullptr);
    // With a notice up, openOn returns that same node instead of making an entry window; with a
    // null scene it returns null.
    EXPECT_EQ(tresk::testsupport::asPressOf(scene, [&] { return Verification_EnterHUD::openOn(scene); }), notice);
    EXPECT_EQ(tresk::testsupport::asPressOf(scene, [&] { return Verification_EnterHUD::openOn(nullptr); }), nullptr);
    answer(true, true, true);
    EXPECT_EQ(scene->getChildByName("VerificationHUD"), notice) << "only the entry window closes on it";
    EXPECT_EQ(stores.calls, (std::vector<std::string>{"item 101240110 1 detail"}));
    // This button asks the SDK for the real-name check and leaves the notice up; only the close
    // button below takes it down.
    press(notice->getRoot()->getChildByPath("Root/Wnd/Main/Btn_Buy"));
    EXPECT_EQ(sdk->realNameAsks, 1);
    EXPECT_NE(scene->getChildByName("VerificationHUD"), nullptr);
    press(notice->getRoot()->getChildByPath("Root/Wnd/Btn_Close"));
    EXPECT_EQ(scene->getChildByName("VerificationHUD"), nullptr);
}

TEST_F(RealName, TheBackKeyActsOnlyWhenVisibleAndNotTakenAlready) {
    Verification_EnterHUD* w = openEntry();
    tresk::testsupport::asPressOf(w, [&] { w->setVisible(false); });
    key(engine::KeyCode::Back);
    EXPECT_TRUE(entryOpen());
    tresk::testsupport::asPressOf(w, [&] { w->setVisible(true); });
    // A listener above the window takes the key first.
    engine::Node* top = tresk::testsupport::holderOnScene(scene, "KeyTakingWindow", 10);
    ASSERT_NE(top, nullptr);
    auto* taker = engine::EventListenerKeyboard::create();
    taker->onKeyReleased = [](engine::KeyCode, engine::Event* e) { e->stopPropagation(); };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(taker, top);
    key(engine::KeyCode::Back);
    EXPECT_TRUE(entryOpen());
    // The listener is bound to this node, so closing it lets the next Back key reach the entry
    // window.
    tresk::testsupport::closeAsPress(top);
    key(engine::KeyCode::Back);
    EXPECT_FALSE(entryOpen());
}

}  // namespace
