// The chat window's input bar and quick panel, and the voice bubbles' touches.
#include <fstream>

#include "engine/base/DoorKeyRing.h"
#include "tests/ui/ChatFixture.h"
#include "testkit/AppWays.h"

namespace chattest {

// The code typed alone switches the node numbers on and empties the field, and an unchanged msgSeq
// shows that no line was numbered. With a blank after it the text no longer matches, so it goes
// out as an ordinary line, and the blank is trimmed only on the way.
TEST_F(ChatTest, NodeNumberCodeSendsNothingButTheSameWithABlankIsALine) {
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "hi", 1));
    // The number is written straight into the stored line, so that the redrawn row can show it
    // before the name as "7_bob".
    chat().globalMsg.worldMsgs.back()->chatNodeNo = 7;
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    const int32_t seq = chat().msgSeq;
    type(w, "--#vlomr#");
    send(w);
    EXPECT_TRUE(w->nodeNumbers());
    EXPECT_EQ(w->inputField()->getString(), "");
    EXPECT_EQ(chat().msgSeq, seq);
    w->freshTableView(true);
    EXPECT_EQ(textAt(row(w, 0), "Cell_3/Name"), "7_bob");

    type(w, "--#vlomr# ");
    send(w);
    // The list holds exactly one line, which also proves that the first send never reached the
    // server.
    EXPECT_EQ(sentTexts(1), (Strings{"2 8 --#vlomr#"}));
}

TEST_F(ChatTest, PressesWithinASecondSendOneLine) {
    Chat* w = openRoom(0, 1);
    ASSERT_NE(w, nullptr);
    struct Press {
        int64_t afterMs;
        const char* text;
    };
    // The presses fall at 0, 600, 1800, 2800 and 2801 ms. "two" comes 600 ms after "one" and is
    // dropped. "four" comes exactly 1000 ms after "three" and is dropped as well, so more than a
    // second must pass. "five" goes out 1001 ms after "three", which shows that a dropped press
    // does not restart the wait.
    const Press presses[] = {{0, "one"}, {600, "two"}, {1200, "three"}, {1000, "four"}, {1, "five"}};
    for (const Press& p : presses) {
        g_nowMs += p.afterMs;
        type(w, p.text);
        send(w);
    }
    EXPECT_EQ(sentTexts(3), (Strings{"5 8 one", "5 8 three", "5 8 five"}));
}

// A send from a scrolled table first brings the table back to offset 0 and hands the line over
// only afterwards. Until then neither lineOut nor msgSeq changes.
TEST_F(ChatTest, SendWhileScrolledUpScrollsDownAndSendsLater) {
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 12; ++i) serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "line", i));
    w->table()->setContentOffset(engine::Vec2(0, -100), false);
    const int32_t seq = chat().msgSeq;
    type(w, "later");
    send(w);
    EXPECT_FALSE(w->lineOut()) << "not handed over yet";
    EXPECT_EQ(chat().msgSeq, seq) << "not handed over yet";
    // Changing the field during the wait must not change the line: the text is taken at the press,
    // so "later" is what arrives.
    type(w, "edited meanwhile");
    h->frames(3);  // 0.1 s
    EXPECT_EQ(chat().msgSeq, seq);
    h->frames(3);  // 0.2 s
    EXPECT_EQ(chat().msgSeq, seq + 1);
    EXPECT_TRUE(w->lineOut());
    EXPECT_EQ(sentTexts(1), (Strings{"2 8 later"}));
    EXPECT_FLOAT_EQ(w->table()->getContentOffset().y, 0.f);
}

TEST_F(ChatTest, EchoOfAnOlderLineKeepsTheNewerText) {
    Chat* w = openRoom(0, 1);
    ASSERT_NE(w, nullptr);
    // msgSeq read before a send is the number that line will carry. The server's echo brings it
    // back as its msgid, and that is how the window knows its own line.
    const int first = chat().msgSeq;
    type(w, "first");
    send(w);
    // Moves past the one-second limit between sends; without it the second press would be dropped.
    g_nowMs += 1200;
    const int second = chat().msgSeq;
    type(w, "second");
    send(w);
    ASSERT_NE(first, second);
    pto::chat::SSendMessage echo = channelLine(pto::chat::CHANNEL_TYPE_GUILD, "me", "first", 1);
    echo.set_msgid(first);
    serve(echo);
    // The echo carries the first line's number while the second is out, so the field stays. Only
    // the echo with the second number empties it and ends the wait.
    EXPECT_EQ(w->inputField()->getString(), "second");
    echo.set_msg("second");
    echo.set_msgid(second);
    serve(echo);
    EXPECT_EQ(w->inputField()->getString(), "");
    EXPECT_FALSE(w->lineOut());
}

// Two chat windows share the line numbers: the echo of one window's line leaves the other's
// text alone, whether that one has nothing out or its own send was refused (its number then
// went to the next line sent).
TEST_F(ChatTest, AnEchoClearsOnlyTheFieldOfTheWindowThatSentTheLine) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused send" : "nothing sent");
        Chat* a = openRoom(0, 1, false, "ChatA");
        Chat* b = openRoom(0, 1, false, "ChatB");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        type(a, "draft");
        if (refused) {
            // With the link down the send is refused and lineOut stays false, so window a waits
            // for no echo although its field still holds the text.
            h->disconnect();
            send(a);
            ASSERT_FALSE(a->lineOut());
            ASSERT_TRUE(h->connect());
            g_nowMs += 1200;
        }
        // Read after the refused send, so it is the number that window b's line takes.
        const int seq = chat().msgSeq;
        type(b, "hello");
        send(b);
        ASSERT_TRUE(b->lineOut());
        pto::chat::SSendMessage echo = channelLine(pto::chat::CHANNEL_TYPE_GUILD, "me", "hello", 1);
        echo.set_msgid(seq);
        serve(echo);
        EXPECT_EQ(a->inputField()->getString(), "draft");
        EXPECT_EQ(b->inputField()->getString(), "");
        // Both windows are closed before the next pass, which opens two more under the same names
        // and looks them up by name.
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatA"));
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatB"));
        h->frames(2);
        g_nowMs += 1200;
    }
}

TEST_F(ChatTest, SendButtonShowsTheWorldCoolDown) {
    chat().worldRateCount = 1;
    chat().worldRateWindow = 20;
    // One line is allowed in 20 seconds and the last went out 7.6 seconds ago, so 12.4 seconds are
    // left and the button shows "12". The test's clock stands still, so the frames run in between
    // do not change the figure.
    chat().worldSendTimes = {g_nowMs - 7600};
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 5;
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    // The button's text and state are set as a frame runs, so a step is needed before they are
    // read, here and after each change of sub-tab.
    h->step();
    engine::Node* bar = at(w->root(), "Root/Wnd/Message/Input");
    EXPECT_EQ(textAt(bar, "Btn_Enter/Tag"), "12");
    EXPECT_FALSE(enabledAt(bar, "Btn_Enter"));
    press(w->root(), "Root/Wnd/Public/Cell_2/Back");
    h->step();
    EXPECT_EQ(textAt(bar, "Btn_Enter/Tag"), "Send");
    EXPECT_TRUE(enabledAt(bar, "Btn_Enter"));
    // The invitations sub-tab disables the bar, but the button comes back with the frame.
    press(w->root(), "Root/Wnd/Public/Cell_3/Back");
    EXPECT_FALSE(w->inputField()->isEnabled());
    h->step();
    EXPECT_TRUE(enabledAt(bar, "Btn_Enter"));
}

TEST_F(ChatTest, QuickPanelListsTheMessagesAndTheEditItem) {
    auto quick = [this](int count) {
        pto::chat::SChatData m;
        for (int i = 0; i < count; ++i) {
            auto* f = m.add_fastchats();
            f->set_fastno(i + 1);
            f->set_content("quick " + std::to_string(i + 1));
            f->set_fastpos(i + 1);
        }
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::chat::SChatData>(), m));
        h->handleAll();
    };
    quick(5);
    Chat* w = openRoom(0, 1);
    ASSERT_NE(w, nullptr);
    auto* list = dynamic_cast<engine::ui::ListView*>(at(w->root(), "Root/Wnd/Message/Input/Btn_Quick/Bubble/List"));
    ASSERT_NE(list, nullptr);
    // Reads the items afresh on each call, because the list's contents change when the messages
    // do.
    auto texts = [list] {
        Strings out;
        for (auto* item : list->getItems()) out.push_back(textAt(item, "Tag"));
        return out;
    };
    EXPECT_EQ(texts(), (Strings{"quick 1", "quick 2", "quick 3", "quick 4", "quick 5", "+"}));
    // Shortens the stored list without a frame from the server; the open window follows only when
    // the event below is fired. The "+" item stays last.
    chat().fastChats[0].resize(3);
    Int2Args changed;
    Singleton<LogicEventSystem>::ms_Singleton->QuickMessagesUpdate.FireEvent(engine::doors::key(), changed, true);
    EXPECT_EQ(texts(), (Strings{"quick 1", "quick 2", "quick 3", "+"}));

    engine::Node* panel = at(w->root(), "Root/Wnd/Message/Input/Btn_Quick/Bubble");
    press(w->root(), "Root/Wnd/Message/Input/Btn_Quick");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/Message/Input/Btn_Quick/Space"));
    type(w, "typed");
    // Index 1 is the second item. Pressing it closes the panel, replaces the typed text and sends
    // at once, with no press of the send button. The field keeps the text because no echo has
    // come.
    press(list->getItem(1));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(w->inputField()->getString(), "quick 2");
    EXPECT_EQ(sentTexts(1), (Strings{"5 8 quick 2"}));
}

TEST_F(ChatTest, RefusedSendKeepsTheTextAndTipsOnce) {
    Chat* w = openRoom(0, 1);
    ASSERT_NE(w, nullptr);
    // The link goes down after the window is open, so the failure comes from the send itself. The
    // text stays in the field, and one tip and one log entry are expected for the one press.
    h->disconnect();
    type(w, "lost");
    send(w);
    EXPECT_EQ(w->inputField()->getString(), "lost");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(h->logs.count("a chat line was not sent"), 1);
}

TEST_F(ChatTest, PrivateSendGoesToTheCurrentPartnerOnly) {
    // Ann's line to the player makes her the partner that is current when the private tab opens.
    serve(privateLine("ann", "me", "hi", 1700000000000));
    Chat* w = openRoom(1, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->currentTarget(1), "ann");
    type(w, "hello ann");
    send(w);
    const int id = data::LogicLink::idOf<pto::chat::CChatMessage>();
    // The wait is asserted before the first element is taken, since indexing an empty list would
    // be undefined.
    ASSERT_TRUE(h->waitForSent(id));
    const auto m = h->sentOf<pto::chat::CChatMessage>(id)[0];
    EXPECT_EQ(m.channeltype(), pto::chat::CHANNEL_TYPE_PRIVATE);
    EXPECT_EQ(m.chattype(), 1);
    EXPECT_EQ(m.targetuserid(), "ann");
}

// --- voice bubbles

class ChatVoiceTest : public ChatTest {
protected:
    // Voice is switched on before the manager is asked for, and the base SetUp must have run
    // first. The manager gets a pointer to a member of this fixture, so it must let go of the
    // engine in TearDown, before the member is destroyed.
    void SetUp() override {
        ChatTest::SetUp();
        CVoiceMgr::SetOpenInfo(true, true, false, false);
        ASSERT_NE(CVoiceMgr::Instance(), nullptr);
        CVoiceMgr::Instance()->setEngineForTesting(&voice);
    }
    // A touch in the middle of a row's bubble.
    void touchBubble(Chat* w, long index, const std::string& bubble) {
        engine::ui::TableViewCell* cell = w->table()->cellAtIndex(index);
        ASSERT_NE(cell, nullptr);
        engine::Node* b = at(cell, "Cell/" + bubble);
        ASSERT_NE(b, nullptr);
        const engine::Rect box = b->getBoundingBox();
        // The bounding box is in the parent's coordinates, so the parent converts it. A box
        // starting at 10 with a width of 40 has its middle at 30.
        const engine::Vec2 middle = b->getParent()->convertToWorldSpace(
            engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
        engine::Touch touch;
        touch.setTouchInfo(0, middle);
        w->tableCellTouched(w->table(), cell, &touch);
    }
    RecordingVoice voice;
};

TEST_F(ChatVoiceTest, PrivateVoiceIdReachesTheEngineWhole) {
    pto::chat::SSendMessage m = privateLine("ann", "me", "spoken", 1700000000000, 2);
    // This is the largest unsigned 64-bit number. Read as a signed number or through a double it
    // would come out changed, so the digits in the engine's call show that the id was kept whole.
    m.set_msg1("18446744073709551615");
    serve(m);
    Chat* w = openRoom(1, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(voice.recorded(), (Strings{"mode"})) << "set once, when the window is made";
    voice.calls.clear();
    touchBubble(w, 0, "Cell_1/Msg");
    EXPECT_EQ(voice.recorded(), (Strings{"download 18446744073709551615 60000"}));
}

TEST_F(ChatVoiceTest, ChannelVoiceFilesPlayOnlyOnOwnLinesAndAddressesOnlyOverHttp) {
    const std::string file = (h->scratchDir() / "rec.amr").string();
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before any line refers to it.
    std::ofstream(file) << "voice";
    auto line = [&file](const std::string& from, const std::string& url, int64_t no) {
        pto::chat::SSendMessage m = channelLine(pto::chat::CHANNEL_TYPE_WORLD, from, "v", no, 10);
        m.set_msg1(R"({"file":")" + file + R"(","url":")" + url + R"(","time":3})");
        return m;
    };
    struct Case {
        const char* name;
        std::string from, url;
        Strings calls;
    };
    const Case cases[] = {
        {"another player's file", "bob", "", {}},
        {"own file", "me", "http://127.0.0.1/v.amr", {"play " + file}},
        {"another player's http address", "bob", "http://127.0.0.1/v.amr", {"url http://127.0.0.1/v.amr"}},
        {"https address", "bob", "https://127.0.0.1/v.amr", {"url https://127.0.0.1/v.amr"}},
        {"file address", "bob", "file:///etc/passwd", {}},
        {"httpx address", "bob", "httpx://host/v", {}},
    };
    int64_t no = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the history emptied, row 0 is the line served for this case.
        chat().globalMsg.ClearChatHistory();
        serve(line(c.from, c.url, no++));
        Chat* w = openRoom(0, 0);
        ASSERT_NE(w, nullptr);
        // Making the window records a "mode" call, which must not count towards the touch.
        voice.calls.clear();
        touchBubble(w, 0, "Cell_3/Msg_2");
        EXPECT_EQ(voice.recorded(), c.calls);
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
    }
}

}  // namespace chattest
