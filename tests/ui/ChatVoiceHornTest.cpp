// The chat window's hold-to-talk voice messages through a recording voice engine, and its horns:
// counts, the horn window and the golden-horn panel.
#include "tests/support/RecordCopy.h"
#include "tests/ui/ChatSubWindowsKit.h"

#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace chattest {

// Drives the chat window through presses, finger moves and clock steps, and checks what reaches a
// recording voice engine, the messages sent and the nodes drawn. The first fixture opens the voice
// service and puts the window into speaking mode before a test holds, slides or releases; the
// second prepares horns and works the horn window and the golden panel. Role, team, clock and
// store are shared state outside the window, so a test sets what it needs before opening. Tests
// that open a window per case close it at the end of the round, because an open window would also
// answer the next upload event.
class ChatTalkTest : public ChatSubWindowTest {
protected:
    // The service is opened for each test here, but the engine is attached later in openTalking(),
    // which is what lets one test run the same window without an engine.
    void SetUp() override {
        ChatSubWindowTest::SetUp();
        openVoice();
    }

    // Opens the window in voice mode; the engine is attached first unless told otherwise.
    Chat* openTalking(int tab, bool withEngine = true) {
        // Attached before the window exists, so that the window's mode and key calls are the first
        // two entries the engine records.
        if (withEngine) attachVoice();
        Chat* w = openRoom(tab, 0);
        // The null goes back to the caller, whose ASSERT_NE ends the test before a press could use
        // it.
        if (w == nullptr) return nullptr;
        toSpeaker(w);
        return w;
    }
};

// Checks both the order and the number of the calls: the mode and key must lead the list, and the
// mode must not be set again on a later frame.
TEST_F(ChatTalkTest, OpeningSetsTheModeAndKeyOnceAndEveryFrameUpdates) {
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    // Fatal on purpose, because the next lines index the list and would read past its end if the
    // engine had recorded nothing.
    ASSERT_GE(voice.calls.size(), 3u);
    EXPECT_EQ(voice.calls[0], "mode");
    EXPECT_EQ(voice.calls[1], "key 6000");
    EXPECT_EQ(std::count(voice.calls.begin(), voice.calls.end(), "mode"), 1);
    // A lower bound, since how many frames the opening helpers run is not fixed here.
    EXPECT_GE(std::count(voice.calls.begin(), voice.calls.end(), "update"), 4);
}

TEST_F(ChatTalkTest, SlidingUpCancelsAndSlidingBackSends) {
    struct Case {
        const char* name;
        // Heights above the press point in the order the finger visits them; an empty list means
        // it is released where it went down.
        std::vector<float> rises;
        Strings calls;
    };
    // The height at release decides: 250 then 150 crosses the threshold, comes back under it and
    // uploads, while exactly 200 is already a cancel.
    const Case cases[] = {
        {"slid up 250", {250.f}, {"start PUBLIC_TAB_0", "stop", "cancel"}},
        {"up, then back to 150", {250.f, 150.f}, {"start PUBLIC_TAB_0", "stop", "upload PUBLIC_TAB_0 [] 6000"}},
        {"at 200 already cancels", {200.f}, {"start PUBLIC_TAB_0", "stop", "cancel"}},
        {"never moved", {}, {"start PUBLIC_TAB_0", "stop", "upload PUBLIC_TAB_0 [] 6000"}},
    };
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the opening calls and those of the case before, so the comparison below sees this
        // press alone.
        voice.calls.clear();
        down();
        EXPECT_TRUE(w->recording());
        EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/Message/Tips/P1"));
        EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Tips/P2"));
        // P1 and P2 swap at 200, in both directions: 250 shows P2, going back to 150 shows P1
        // again. The two are checked together so that neither both nor none can be up.
        for (float r : c.rises) {
            move(r);
            EXPECT_EQ(shownAt(w->root(), "Root/Wnd/Message/Tips/P2"), r >= 200.f);
            EXPECT_EQ(shownAt(w->root(), "Root/Wnd/Message/Tips/P1"), r < 200.f);
        }
        // The countdown starts at 9, so three seconds in it reads 6. It goes on counting while the
        // finger is in the cancel range, where P1 is hidden but still holds the text.
        seconds(3.f);
        EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Tips/P1/Tip"), "6s left");
        up();
        EXPECT_FALSE(w->recording());
        EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Tips"));
        // Compares the whole list, so a cancelled hold must also be stopped first and must not
        // upload.
        EXPECT_EQ(recording(), c.calls);
        // Lets the wait after a finger release run out; otherwise the next case's press would be
        // refused as too often.
        seconds(1.1f);
    }
}

// A hold of half a second starts and stops like a longer one, but ends in a cancel and a tip. The
// release also begins a wait in which a new press records nothing.
TEST_F(ChatTalkTest, ReleaseWithinASecondDropsItAndTheNextPressWaits) {
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    down();
    seconds(0.5f);
    up();
    EXPECT_EQ(tipText(), "Too short");
    EXPECT_EQ(recording(), (Strings{"start PUBLIC_TAB_0", "stop", "cancel"}));
    voice.calls.clear();
    down();
    EXPECT_EQ(tipText(), "Too often");
    EXPECT_FALSE(w->recording());
    // Letting go of a refused press must be silent too: there is no recording to stop or cancel.
    up();
    EXPECT_TRUE(recording().empty());
    seconds(1.1f);
    down();
    EXPECT_TRUE(w->recording());
    EXPECT_EQ(recording(), (Strings{"start PUBLIC_TAB_0"}));
}

// The limit ends the recording by itself and uploads, wherever the finger is, so the later release
// finds nothing left to do.
TEST_F(ChatTalkTest, TheTenthSecondUploadsAndTheLateReleaseDoesNothing) {
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    down();
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Tips/P1/Tip"), "9s left");
    move(300.f);  // the limit uploads even with the finger up
    // The text shows 9 less the whole seconds gone by, so at 9.5 s it reads 0 while the recording
    // still runs; the 0.6 s that follow bring it to 10.1 s, past the limit.
    seconds(9.5f);
    EXPECT_TRUE(w->recording());
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Tips/P1/Tip"), "0s left");
    seconds(0.6f);
    EXPECT_FALSE(w->recording());
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Tips"));
    EXPECT_EQ(recording(), (Strings{"start PUBLIC_TAB_0", "stop", "upload PUBLIC_TAB_0 [] 6000"}));
    seconds(2.f);
    up();
    // Still the three calls from the limit: the late release adds no second stop, upload or
    // cancel.
    EXPECT_EQ(recording().size(), 3u);
    // Released by the limit, not by the finger: a new press records at once.
    down();
    EXPECT_TRUE(w->recording());
}

TEST_F(ChatTalkTest, ASubTabSwitchUploadsUnderTheOldTagAndItsLineGoesToTheWorld) {
    // Without a guild the guild's button, Cell_2, is hidden and could not be pressed below.
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 77;
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    down();
    seconds(2.f);
    // The cells are numbered from one and the sub-tabs from zero, so Cell_2 is sub-tab 1.
    press(w->root(), "Root/Wnd/Public/Cell_2/Back");
    EXPECT_EQ(w->publicSubTab(), 1);
    EXPECT_FALSE(w->recording());
    // The tag is that of the sub-tab where the recording began, although the window already shows
    // sub-tab 1.
    EXPECT_EQ(recording(), (Strings{"start PUBLIC_TAB_0", "stop", "upload PUBLIC_TAB_0 [] 6000"}));
    // The answer arrives after the switch. Its tag picks the world channel; the file name becomes
    // the line's msg, and the JSON goes on unchanged as msg1.
    uploaded("PUBLIC_TAB_0", "file-1", R"({"file":"a.amr","url":"https://v/a","time":2})");
    const int id = data::LogicLink::idOf<pto::chat::CChatMessage>();
    ASSERT_TRUE(h->waitForSent(id));
    const auto sent = h->sentOf<pto::chat::CChatMessage>(id);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].channeltype(), pto::chat::CHANNEL_TYPE_WORLD);
    EXPECT_EQ(sent[0].chattype(), 10);
    EXPECT_EQ(sent[0].msg(), "file-1");
    EXPECT_EQ(sent[0].msg1(), R"({"file":"a.amr","url":"https://v/a","time":2})");
}

TEST_F(ChatTalkTest, UploadEventsChooseTheLineByTheirTag) {
    // Gives ann a conversation and leaves bob without one, which is what separates the private
    // cases below.
    serve(privateLine("ann", "me", "hi", 1700000000000));
    struct Case {
        const char* tag;
        int tab;
        const char* sent;  // null: nothing
    };
    // The expected text is channel type, chat type and message. A numbered PUBLIC_TAB tag sends
    // whichever tab is open, as the first case shows from the private one. A user's tag needs the
    // private tab and a conversation: ann sends on tab 1 but not on tab 0, and bob not at all. A
    // PUBLIC_TAB tag without its number sends nothing.
    const Case cases[] = {
        {"PUBLIC_TAB_1", 1, "5 10 f"},
        {"PUBLIC_TAB_3", 0, "4 10 f"},
        {"PUBLIC_TAB_2", 0, "2 10 f"},
        {"ann", 1, "3 2 [voice]"},
        {"ann", 0, nullptr},
        {"bob", 1, nullptr},
        {"PUBLIC_TAB", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " on tab " + std::to_string(c.tab));
        Chat* w = openRoom(c.tab, 0);
        ASSERT_NE(w, nullptr);
        // In the cases that must send nothing, an unchanged sequence number is the proof; there is
        // no message to wait for.
        const int before = chat().msgSeq;
        // Sent messages pile up over the cases, so each one counts from what was there before and
        // looks at the last entry.
        const size_t sentBefore = sentTexts(0).size();
        uploaded(c.tag, "f");
        if (c.sent == nullptr) {
            EXPECT_EQ(chat().msgSeq, before);
        } else {
            const Strings all = sentTexts(sentBefore + 1);
            ASSERT_EQ(all.size(), sentBefore + 1);
            EXPECT_EQ(all.back(), c.sent);
        }
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
    }
    const auto sent = h->sentOf<pto::chat::CChatMessage>(data::LogicLink::idOf<pto::chat::CChatMessage>());
    // A private voice line is laid out differently from a channel one: msg holds the fixed text
    // [voice] and the file name travels in msg1. Chat type 2 finds it among the channel lines of
    // type 10.
    auto privateVoice = std::find_if(sent.begin(), sent.end(), [](const auto& m) { return m.chattype() == 2; });
    ASSERT_NE(privateVoice, sent.end());
    EXPECT_EQ(privateVoice->msg1(), "f");
    EXPECT_EQ(privateVoice->targetuserid(), "ann");
}

// Closing in the middle of a hold still uploads what was recorded, but the line itself is sent by
// the window when the upload is reported, and by then there is none.
TEST_F(ChatTalkTest, AClosedWindowSendsNothingWhenItsUploadArrives) {
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    down();
    seconds(2.f);
    tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
    // The teardown ended the recording and uploaded it.
    EXPECT_EQ(recording(), (Strings{"start PUBLIC_TAB_0", "stop", "upload PUBLIC_TAB_0 [] 6000"}));
    // Read after the close, so that nothing but the late event could move it.
    const int before = chat().msgSeq;
    uploaded("PUBLIC_TAB_0", "late");
    EXPECT_EQ(chat().msgSeq, before);
}

// The tip and the limit work without an engine: 4 s in it reads 5, and 10.5 s in the recording has
// ended by itself.
TEST_F(ChatTalkTest, WithoutAnEngineTheTipCountsDownAndNothingIsSent) {
    Chat* w = openTalking(0, false);
    ASSERT_NE(w, nullptr);
    const int before = chat().msgSeq;
    down();
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/Message/Tips"));
    seconds(4.f);
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Tips/P1/Tip"), "5s left");
    seconds(6.5f);
    EXPECT_FALSE(w->recording());
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Tips"));
    up();
    uploaded("PUBLIC_TAB_0", "x");  // no service fires this, but a stray one still sends
    EXPECT_EQ(chat().msgSeq, before + 1);
    // The recorder was not attached, so not even the opening mode call or a frame update may
    // appear in it.
    EXPECT_TRUE(voice.calls.empty());
}

TEST_F(ChatTalkTest, AFailedStopUploadsNothing) {
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    // Any hold is stopped before it is uploaded or cancelled; with this result from the stop, the
    // list must end there.
    voice.stopResult = 5;
    down();
    seconds(2.f);
    up();
    EXPECT_EQ(recording(), (Strings{"start PUBLIC_TAB_0", "stop"}));
}

// Playing takes two events: the first hands the downloaded file's path to the engine, the second
// shows the icon and starts its animation.
TEST_F(ChatTalkTest, ADownloadPlaysAndPlaybackLoopsTheIcon) {
    Chat* w = openTalking(0);
    ASSERT_NE(w, nullptr);
    VoiceDownloadFileArgs d;
    d.path = "/tmp/voice/a.amr";
    events()->VoicePlayRecordedFile.FireEvent(engine::doors::key(), d, true);
    EXPECT_EQ(recording(), (Strings{"play /tmp/voice/a.amr"}));
    LogicEventArgs started;
    events()->ChatSpare3.FireEvent(engine::doors::key(), started, true);
    ASSERT_NE(w->voiceIcon(), nullptr);
    EXPECT_TRUE(w->voiceIcon()->isVisible());
    ASSERT_EQ(w->voiceIcon()->getNumberOfRunningActions(), 1u);
    // Still one action after 40 frames: the animation has neither run out nor been started a
    // second time on top of itself.
    h->frames(40);
    EXPECT_EQ(w->voiceIcon()->getNumberOfRunningActions(), 1u) << "the animation loops";
}

// --- horns

class ChatHornTest : public ChatSubWindowTest {
protected:
    // Leaves the player without horns. Tests that need some call own(), and the one about the
    // store offer relies on having none.
    void SetUp() override {
        ChatSubWindowTest::SetUp();
        stockHorns();
    }
    // Registers the row the horn's text limit is read from. Calling it again replaces the value,
    // as the limit test does with 10, lots and 12x in turn.
    static void limitRow(const char* value) {
        auto* r = new config::common::SvrGameConfig;
        r->Id = 380240;
        r->Value = value;
        zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), r);
    }
    pto::chat::SSendMessage golden(int64_t no) {
        return channelLine(pto::chat::CHANNEL_TYPE_WORLD, "rich", "gold!", no, 33);
    }
};

TEST_F(ChatHornTest, CountsShowOnlyOnTheWorldSubTabAndFollowTheBag) {
    // A guild and a team of two bring up Cell_2 and Cell_4, so that the loop below has all its
    // buttons to press.
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 77;
    CTeamMgr::Instance()->m_memberNum = 2;
    own(ChatHorn::kGoldenItem, 2);
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    press(w->root(), "Root/Wnd/Public/Cell_1/Back");
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/Message/Useable"));
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Useable/Cell_1/Num"), "2");
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Useable/Cell_2/Num"), "0");
    own(ChatHorn::kSilverItem, 5);
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Useable/Cell_2/Num"), "5");
    // own() sets the amount instead of adding to it: after 2 and then 1 the open window must read
    // 1.
    own(ChatHorn::kGoldenItem, 1);
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Useable/Cell_1/Num"), "1");
    for (const char* sub : {"Cell_2", "Cell_3", "Cell_4"}) {
        press(w->root(), std::string("Root/Wnd/Public/") + sub + "/Back");
        EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Useable")) << sub;
    }
    // Goes back to the world sub-tab first, so that the tab switch alone is what hides the counts.
    press(w->root(), "Root/Wnd/Public/Cell_1/Back");
    press(w->root(), "Root/Wnd/TabBar/Btn_2");
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Useable"));
}

TEST_F(ChatHornTest, WithoutAHornTheBoxOffersTheStore) {
    HornStoreStandIn store;
    auto* previous = ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&store);
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    press(w->root(), "Root/Wnd/Message/Useable/Cell_2");
    EXPECT_EQ(horn(w), nullptr);
    EXPECT_EQ(textAt(box->getRoot(), "Root/Wnd/Tips"), "Buy one?");
    tresk::testsupport::asPressOf(box->getRoot(),
                                  [&] { box->onClickCancel(nullptr, TouchEventType::Ended); });
    EXPECT_TRUE(store.opened.empty());
    press(w->root(), "Root/Wnd/Message/Useable/Cell_1");
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    // A single entry: the cancelled question for the silver horn left no call behind, and the
    // accepted one for the golden horn made one.
    EXPECT_EQ(store.opened, (Strings{"1 6 600080110 true"}));
    ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(previous);
}

TEST_F(ChatHornTest, TheLimitCountsDisplayWidth) {
    struct Case {
        const char* name;
        const char* row;  // null: no row
        std::string text;
        const char* label;
        bool sendable;
    };
    const std::string wide = "\xe4\xb8\xad";  // two columns wide
    // The limit is 120 columns: 60 wide characters fill it exactly and 61 make 122, hence "over
    // 2". The malformed text ends in the first byte of a two-byte UTF-8 character, so it cannot be
    // sent and its label is not checked. A row has to be a number as a whole: 12x is not read as
    // 12 but leaves the 120. The cases without a row run before the first limitRow().
    const Case cases[] = {
        {"120 ASCII", nullptr, std::string(120, 'a'), "left 0", true},
        {"121 ASCII", nullptr, std::string(121, 'a'), "over 1", false},
        {"60 wide", nullptr, [&] { std::string s; for (int i = 0; i < 60; ++i) s += wide; return s; }(), "left 0", true},
        {"61 wide", nullptr, [&] { std::string s; for (int i = 0; i < 61; ++i) s += wide; return s; }(), "over 2", false},
        {"malformed", nullptr, "ab\xc3", nullptr, false},
        {"row 10", "10", std::string(11, 'a'), "over 1", false},
        {"row not a number", "lots", std::string(120, 'a'), "left 0", true},
        {"row half a number", "12x", std::string(121, 'a'), "over 1", false},
    };
    // One horn serves the whole loop, because no case sends its line.
    own(ChatHorn::kSilverItem, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.row != nullptr) limitRow(c.row);
        Chat* w = openRoom(0, 0);
        ASSERT_NE(w, nullptr);
        press(w->root(), "Root/Wnd/Message/Useable/Cell_2");
        ChatHorn* hw = horn(w);
        ASSERT_NE(hw, nullptr);
        // The std::string makes this a comparison of text; == on two const char pointers would
        // compare addresses.
        EXPECT_EQ(textAt(hw->root(), "Root/Wnd/LimitTips"), c.row != nullptr && std::string(c.row) == "10" ? "left 10" : "left 120");
        typeInHorn(hw, c.text);
        if (c.label != nullptr) {
            EXPECT_EQ(textAt(hw->root(), "Root/Wnd/LimitTips"), c.label);
        }
        EXPECT_EQ(enabledAt(hw->root(), "Root/Wnd/Btn_Enter"), c.sendable);
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
    }
}

// Tries an empty text, a blank one and a proper one in turn. A line that is not accepted must
// leave both the window and the typed text for another try.
TEST_F(ChatHornTest, HornLinesGoToTheWorldWithTheirTypeAndARefusedOneKeepsTheWindow) {
    own(ChatHorn::kGoldenItem, 3);
    own(ChatHorn::kSilverItem, 1);
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    press(w->root(), "Root/Wnd/Message/Useable/Cell_1");
    ChatHorn* hw = horn(w);
    ASSERT_NE(hw, nullptr);
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/Title"), "Golden");
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/Tips"), "G 3");
    press(hw->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(horn(w), hw) << "an empty text sends nothing";
    // Three spaces are not an empty text, so they get past that check and are turned down later,
    // at the sending.
    typeInHorn(hw, "   ");
    press(hw->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(horn(w), hw) << "refused by the store";
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(at(hw->root(), "Root/Wnd/Input/Field"))->getString(), "   ");
    typeInHorn(hw, "hear me");
    press(hw->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(horn(w), nullptr);
    press(w->root(), "Root/Wnd/Message/Useable/Cell_2");
    // Looked up again, because the earlier pointer belongs to the window that closed with the
    // golden line.
    hw = horn(w);
    ASSERT_NE(hw, nullptr);
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/Title"), "Silver");
    typeInHorn(hw, "quiet");
    press(hw->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(horn(w), nullptr);
    // Channel type, chat type and text: golden goes out as 33, silver as 17. Two entries in total
    // show that the empty and blank tries sent nothing.
    EXPECT_EQ(sentTexts(2), (Strings{"2 33 hear me", "2 17 quiet"}));
    // The counts follow the bag, not the window.
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Useable/Cell_1/Num"), "3");
}

// Over the world channel's rate the store would drop the line with only a log line: the horn
// window asks for the wait first, keeps the line and counts the seconds down on its send
// button, then sends once the window has passed.
TEST_F(ChatHornTest, AHornLineInsideTheWorldRateWindowWaitsWithItsSecondsShown) {
    chat().worldRateCount = 1;
    chat().worldRateWindow = 20;
    // One line per 20 s with the last sent 7.6 s ago leaves 12.4 s, shown as 12 because the part
    // second is dropped.
    chat().worldSendTimes = {g_nowMs - 7600};
    own(ChatHorn::kSilverItem, 1);
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    press(w->root(), "Root/Wnd/Message/Useable/Cell_2");
    ChatHorn* hw = horn(w);
    ASSERT_NE(hw, nullptr);
    typeInHorn(hw, "wait for me");
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/Btn_Enter/Tag"), "12");
    EXPECT_FALSE(enabledAt(hw->root(), "Root/Wnd/Btn_Enter")) << "typing does not open the button during the wait";
    press(hw->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(horn(w), hw);
    EXPECT_EQ(dynamic_cast<engine::ui::TextField*>(at(hw->root(), "Root/Wnd/Input/Field"))->getString(), "wait for me");
    // 12.4 s less 7 s leaves 5.4 s, so the button reads 5. The 5.4 s added next end the wait
    // exactly, and at that instant the button already opens.
    g_nowMs += 7000;
    h->step();
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/Btn_Enter/Tag"), "5");
    g_nowMs += 5400;
    h->step();
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/Btn_Enter/Tag"), "");
    EXPECT_TRUE(enabledAt(hw->root(), "Root/Wnd/Btn_Enter"));
    press(hw->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(horn(w), nullptr);
    // One line in all: the press made during the wait was dropped, not queued to be sent later.
    EXPECT_EQ(sentTexts(1), (Strings{"2 17 wait for me"}));
}

TEST_F(ChatHornTest, TheBackKeyAndCloseButtonsCloseTheHornWindow) {
    own(ChatHorn::kSilverItem, 1);
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    // The empty path stands for the Back key, which has no node to press.
    for (const char* path : {"Root/Wnd/Btn_Close", "Root/Space", ""}) {
        SCOPED_TRACE(path);
        press(w->root(), "Root/Wnd/Message/Useable/Cell_2");
        ChatHorn* hw = horn(w);
        ASSERT_NE(hw, nullptr);
        if (*path != '\0')
            press(hw->root(), path);
        else
            h->key(engine::KeyCode::Back);
        EXPECT_EQ(horn(w), nullptr);
        // Back must close the horn window alone; the chat window under it is needed for the next
        // round.
        EXPECT_NE(scene->getChildByName("ChatPanel"), nullptr);
    }
}

// A copy made again from how the horn window opened is the same horn, with the same limit.
TEST_F(ChatHornTest, ACopyOfTheHornWindowOpensOnItsKind) {
    own(ChatHorn::kGoldenItem, 1);
    own(ChatHorn::kSilverItem, 1);
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    const std::pair<int, const char*> cases[] = {{ChatHorn::kGolden, "Root/Wnd/Message/Useable/Cell_1"},
                                                 {ChatHorn::kSilver, "Root/Wnd/Message/Useable/Cell_2"}};
    for (const auto& [kind, button] : cases) {
        SCOPED_TRACE(kind);
        press(w->root(), button);
        ChatHorn* hw = horn(w);
        ASSERT_NE(hw, nullptr);
        ASSERT_NE(hw->windowRecord(), nullptr);
        // The RefPtr keeps the copy alive for the rest of the round, while the plain pointer below
        // is used for the checks.
        const engine::RefPtr<engine::Node> made(tresk::testsupport::madeAgain(hw, w));
        auto* copy = dynamic_cast<ChatHorn*>(made.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), kind);
        ASSERT_NE(copy->root(), nullptr);
        // Compared with the live window instead of a fixed text, so it holds whatever limit is
        // registered at the time.
        EXPECT_EQ(textAt(copy->root(), "Root/Wnd/LimitTips"), textAt(hw->root(), "Root/Wnd/LimitTips"));
        tresk::testsupport::closeAsPress(w->getChildByName("ChatHorn"));
    }
}

TEST_F(ChatHornTest, TheGoldenPanelShowsForAMinuteOnPublicSubTabs) {
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 77;
    CTeamMgr::Instance()->m_memberNum = 2;
    // The line arrives 59 s before the window opens, which leaves it one second inside its minute.
    g_nowMs = 1700000100000 - 59000;
    serve(golden(1));
    g_nowMs = 1700000100000;
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    engine::Node* panel = at(w->root(), "Root/Wnd/Message/GoldenMsg");
    ASSERT_NE(panel, nullptr);
    for (const char* sub : {"Cell_1", "Cell_2", "Cell_3", "Cell_4"}) {
        press(w->root(), std::string("Root/Wnd/Public/") + sub + "/Back");
        EXPECT_TRUE(panel->isVisible()) << sub;
    }
    EXPECT_TRUE(shownAt(panel, "Cell_3"));
    EXPECT_EQ(textAt(panel, "Cell_3/Name"), "rich");
    press(w->root(), "Root/Wnd/TabBar/Btn_2");
    EXPECT_FALSE(panel->isVisible());
    // Coming back to the public tab is the last evaluation, the one the wait below counts from.
    press(w->root(), "Root/Wnd/TabBar/Btn_1");
    EXPECT_TRUE(panel->isVisible());
    // 61 s after the last evaluation it is looked at again, and the minute has passed.
    g_nowMs += 2000;
    seconds(60.f);
    EXPECT_TRUE(panel->isVisible());
    seconds(1.5f);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ChatHornTest, ANewLineRestartsTheBackdrop) {
    serve(golden(1));
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    engine::Node* back = at(w->root(), "Root/Wnd/Message/GoldenMsg/Back");
    ASSERT_NE(back, nullptr);
    // Looks the timeline up afresh each time, since a new line may replace the action and leave a
    // stored pointer dangling. It carries no tag of its own, hence kInvalidTag.
    auto birth = [back] { return dynamic_cast<engine::Timeline*>(back->getActionByTag(engine::Action::kInvalidTag)); };
    ASSERT_NE(birth(), nullptr);
    EXPECT_EQ(birth()->getCurrentAnimation(), "Birth");
    seconds(1.f);  // "Birth" ran once, to its end
    EXPECT_FALSE(birth()->isPlaying());
    // A guild line is enough to start the backdrop again; it need not be a golden one.
    serve(channelLine(pto::chat::CHANNEL_TYPE_GUILD, "g", "x", 2));
    // One action means the new run took the place of the finished one and was not added beside it.
    EXPECT_EQ(back->getNumberOfRunningActions(), 1u);
    ASSERT_NE(birth(), nullptr);
    EXPECT_TRUE(birth()->isPlaying());
    EXPECT_EQ(birth()->getCurrentAnimation(), "Birth");
}

}  // namespace chattest
