// The chat window's new-conversation popup and the quick message windows, with the stores filled
// by the loopback server's frames.
#include <algorithm>

#include "tests/support/RecordCopy.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/ChatSubWindowsKit.h"
#include "testkit/AppWays.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/WindowOpening.h"

namespace chattest {

// The popup hangs off a chat window, so these tests open a room first and reach the popup through
// its new-chat button. Fans have to be served before that press when a test wants them listed from
// the start.
class ChatCreateTest : public ChatSubWindowTest {
protected:
    // Hands the chat window back through w, because the tests look at both: the popup for rows and
    // selection, the window for whether the popup is still its child. A room that did not open
    // gives null, so one check on the result covers both failures.
    ChatCreate* openPopup(Chat*& w) {
        w = openRoom(1, 0);
        return w != nullptr ? newChatPopup(w) : nullptr;
    }
};

// The row count is the stored fans plus one row when the server's total is larger: 10 of 10 gives
// 10 rows, 10 of 25 gives 11, and 0 of 0 gives none.
TEST_F(ChatCreateTest, RowsAreTheStoredFansAndAMoreFansRowWhileTheServerHoldsMore) {
    struct Case {
        int stored, total;
        long rows;
    };
    for (const Case& c : {Case{10, 10, 10}, Case{10, 25, 11}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.stored) + " of " + std::to_string(c.total));
        // With nothing to store no frame is served, so the last case opens on the empty store left
        // by the destroyInstance at the end of the pass before it.
        if (c.stored > 0) fans(c.stored, c.total);
        Chat* w = nullptr;
        ChatCreate* p = openPopup(w);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->numberOfCellsInTableView(p->table()), c.rows);
        {
            // A copy made again from how the popup opened shows the same rows.
            ASSERT_NE(p->windowRecord(), nullptr);
            // The RefPtr holds the copy to the end of this block, where it is let go before the
            // popup itself is examined further.
            const engine::RefPtr<engine::Node> made(tresk::testsupport::madeAgain(p, w));
            auto* copy = dynamic_cast<ChatCreate*>(made.get());
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(copy->table(), nullptr);
            EXPECT_EQ(copy->numberOfCellsInTableView(copy->table()), c.rows);
        }
        // The tip stands in for the rows, so it shows in the 0 of 0 case and is hidden in the
        // other two.
        EXPECT_EQ(shownAt(p->root(), "Root/Wnd/Tips"), c.rows == 0);
        EXPECT_FALSE(shownAt(p->root(), "Root/Wnd/Cell"));
        if (c.rows > 0) {
            ASSERT_NE(p->table()->cellAtIndex(1), nullptr);
            engine::Node* first = p->table()->cellAtIndex(0)->getChildByName("Cell");
            EXPECT_EQ(first->getStringTag(), "f0");
            // fans() serves the first fan with friend type 3 and the rest with type 2. That is why
            // row 0 carries the Closely mark and row 1 the Fans mark.
            EXPECT_TRUE(shownAt(first, "Cell_1/Follow/Closely"));
            EXPECT_FALSE(shownAt(first, "Cell_1/Follow/Fans"));
            engine::Node* second = p->table()->cellAtIndex(1)->getChildByName("Cell");
            EXPECT_TRUE(shownAt(second, "Cell_1/Follow/Fans"));
        }
        // The chat window closes before the store behind its rows is destroyed, the same order
        // TearDown keeps.
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
        // fans() drops an old store just on its first call in a test, so a later pass would add to
        // the fans of the earlier one. Destroying the store here lets the next case start from
        // none.
        CFriendDataMgr::destroyInstance();
    }
}

// Ten stored fans of 25 fill rows 0 to 9, so row 10 is the more-fans row. Touching it asks the
// server for more and must not be taken for picking a fan.
TEST_F(ChatCreateTest, TheMoreFansRowAsksOnceInThreeSecondsAndKeepsWindowAndSelection) {
    fans(10, 25);
    Chat* w = nullptr;
    ChatCreate* p = openPopup(w);
    ASSERT_NE(p, nullptr);
    touch(p, 1);
    EXPECT_EQ(p->selectedUserId(), "f1");
    // touch() needs a live cell for its row, and a table keeps cells for the rows in view. Row 10
    // has to be scrolled in first.
    p->table()->setContentOffset(engine::Vec2(0, 0), false);  // the bottom rows
    // Opening the popup may have asked for fans already, so requests are counted from here.
    const size_t before = fanRequests();
    touch(p, 10);
    touch(p, 10);
    // The frames give a second request time to go out; without them the equality below could pass
    // too early.
    h->frames(20);
    ASSERT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::friends::CGetFriendList>(), before + 1));
    EXPECT_EQ(fanRequests(), before + 1);
    EXPECT_EQ(w->getChildByName("ChatCreate"), p);
    EXPECT_EQ(p->selectedUserId(), "f1");
    // The clock is moved on by 4000 ms, past the three seconds, and the same row asks again.
    g_nowMs += 4000;
    touch(p, 10);
    EXPECT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::friends::CGetFriendList>(), before + 2));
}

// The first touch changes the selection and nothing else. The second touch on the same row opens
// the conversation after a short delay, which the two frame counts below bracket.
TEST_F(ChatCreateTest, AFirstTouchSelectsAndASecondOpensTheConversation) {
    fans(10, 10);
    Chat* w = nullptr;
    ChatCreate* p = openPopup(w);
    ASSERT_NE(p, nullptr);
    const float top = p->table()->getContentOffset().y;
    // The list is moved 84 off its top position so that a selection which reloaded or rescrolled
    // it would show up as a changed offset.
    p->table()->setContentOffset(engine::Vec2(0, top + 84.f), false);
    const engine::Vec2 offset = p->table()->getContentOffset();
    touch(p, 2);
    EXPECT_EQ(p->selectedUserId(), "f2");
    EXPECT_EQ(p->table()->getContentOffset().y, offset.y);
    auto* back = dynamic_cast<engine::ui::Widget*>(at(p->table()->cellAtIndex(2), "Cell/Cell_1/Back"));
    ASSERT_NE(back, nullptr);
    // The selected row is told by its Back widget losing its bright state; the neighbouring row 3
    // keeps it.
    EXPECT_FALSE(back->isBright());
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(at(p->table()->cellAtIndex(3), "Cell/Cell_1/Back"))->isBright());
    touch(p, 2);
    h->frames(3);
    EXPECT_EQ(w->getChildByName("ChatCreate"), p) << "0.2 s later";
    h->frames(10);
    EXPECT_EQ(w->getChildByName("ChatCreate"), nullptr);
    // Opening has two effects: the window now talks to f2, and the chat store has a record for f2,
    // which had to be made from the fan's data.
    EXPECT_EQ(w->currentTarget(1), "f2");
    EXPECT_NE(chat().FindChatInfo("f2"), nullptr);
}

// Two chat windows at once (the lobby's and the team room's): the one that closes takes nothing
// of the other with it, whose new conversation opens in it and whose line is sent.
TEST_F(ChatCreateTest, AfterAnotherChatClosedTheNewConversationOpensInItsOwnChatAndItsLineIsSent) {
    fans(3, 3);
    Chat* lobby = openRoom(1, 0);
    ASSERT_NE(lobby, nullptr);
    // The second window gets its own node name, so both can be in the scene at once. It is opened
    // later and closed first, so the lobby's window has to go on working after a newer one has
    // gone.
    Chat* team = openRoom(1, 0, false, "TeamRoomChat");
    ASSERT_NE(team, nullptr);
    tresk::testsupport::closeAsPress(team);
    h->frames(2);

    ChatCreate* p = newChatPopup(lobby);
    ASSERT_NE(p, nullptr);
    touch(p, 1);
    touch(p, 1);
    // The opening after a second touch is delayed, and three frames are too few for it, as the
    // test above shows.
    h->frames(12);
    EXPECT_EQ(lobby->getChildByName("ChatCreate"), nullptr);
    EXPECT_EQ(lobby->currentTarget(1), "f1");
    ASSERT_NE(chat().FindChatInfo("f1"), nullptr);

    type(lobby, "hello f1");
    send(lobby);
    // One line in total: the typed text went out once, from the window that is left.
    const Strings lines = sentTexts(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("hello f1"), std::string::npos) << lines[0];
}

// The button does what a second touch does, but without a selection it leaves the popup up. The
// test steps no frames of its own between the second press and the checks, unlike after a second
// touch.
TEST_F(ChatCreateTest, TheCreateButtonNeedsASelection) {
    fans(3, 3);
    Chat* w = nullptr;
    ChatCreate* p = openPopup(w);
    ASSERT_NE(p, nullptr);
    press(p->root(), "Root/Wnd/Btn_NewChat");
    EXPECT_EQ(w->getChildByName("ChatCreate"), p);
    touch(p, 1);
    press(p->root(), "Root/Wnd/Btn_NewChat");
    EXPECT_EQ(w->getChildByName("ChatCreate"), nullptr);
    EXPECT_EQ(w->currentTarget(1), "f1");
}

// The table is put at offset 0, its bottom, so that a reload is visible as a jump to the top.
// Friend lists of other types arrive in the same message, and one of those must leave both the
// offset and the rows alone.
TEST_F(ChatCreateTest, OnlyAFanListUpdateReloadsFromTheTop) {
    fans(10, 10);
    Chat* w = nullptr;
    ChatCreate* p = openPopup(w);
    ASSERT_NE(p, nullptr);
    const float top = p->table()->getContentOffset().y;
    p->table()->setContentOffset(engine::Vec2(0, 0), false);
    fans(2, 2, 1);  // the follow list
    EXPECT_EQ(p->table()->getContentOffset().y, 0.f);
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 10);
    // Ten stored of a total of 12 adds the more-fans row, which makes 11.
    fans(10, 12);
    (void)top;
    // The top of the list is the view height less the container height: a container taller than
    // the view hangs below it, so the value is negative and offset 0 is the bottom.
    EXPECT_EQ(p->table()->getContentOffset().y, p->table()->getViewSize().height - p->table()->getContainerSize().height);
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 11);
}

// --- quick message windows

class QuickMsgTest : public ChatSubWindowTest {
protected:
    // UserDefault keeps its values from one test to the next, so the remembered deletions are
    // cleared before each test; a number left there would upset the checks on the stored text.
    void SetUp() override {
        ChatSubWindowTest::SetUp();
        quickLists();
    }
};

// Runs the same steps on both lists, first writing a new line and then editing an old one. The
// messages differ in one field: list 1 sends its fastchattype and list 0 leaves it out.
TEST_F(QuickMsgTest, ThePopupCountsAgainstTheLimitAndSendsNewAndEditedEntries) {
    for (int list = 0; list < 2; ++list) {
        SCOPED_TRACE("list " + std::to_string(list));
        // The positions have a gap on purpose. A new line goes to the highest position plus one,
        // so 7 and 300 give 301, where counting the lines would give 3.
        entries(list, {{651, 7}, {652, 300}});
        ChatQuickMsgEdit* w = openList(list);
        ASSERT_NE(w, nullptr);
        {
            // A copy made again from how the list opened is of the same list, drawn.
            ASSERT_NE(w->windowRecord(), nullptr);
            const engine::RefPtr<engine::Node> made(tresk::testsupport::madeAgain(w, nullptr));
            auto* copy = dynamic_cast<ChatQuickMsgEdit*>(made.get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->getQuickType(), w->getQuickType());
            EXPECT_NE(copy->root(), nullptr);
        }
        press(w->root(), "Root/Wnd/Btn_Add");
        ChatQuickMsgCreate* p = popup(w);
        ASSERT_NE(p, nullptr);
        // A new line has nothing to remove, so the button is hidden here and shown when the popup
        // opens on an existing line.
        EXPECT_FALSE(shownAt(p->root(), "Root/Wnd/Btn_Remove"));
        {
            // A copy made again from how the popup opened is one of the same list.
            ASSERT_NE(p->windowRecord(), nullptr);
            const engine::RefPtr<engine::Node> made(tresk::testsupport::madeAgain(p, w));
            auto* copy = dynamic_cast<ChatQuickMsgCreate*>(made.get());
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->getQuickType(), p->getQuickType());
            ASSERT_NE(copy->root(), nullptr);
            EXPECT_EQ(textAt(copy->root(), "Root/Wnd/LimitTips"), textAt(p->root(), "Root/Wnd/LimitTips"));
        }
        field(p)->attachWithIME();
        // The limit is 120 characters: 121 reads as over by 1 and disables the confirm button, and
        // taking one back gives exactly 120, which is still allowed.
        field(p)->insertText(std::string(121, 'q'));
        EXPECT_EQ(textAt(p->root(), "Root/Wnd/LimitTips"), "over 1");
        EXPECT_FALSE(enabledAt(p->root(), "Root/Wnd/Btn_Yes"));
        field(p)->deleteBackward();
        EXPECT_EQ(textAt(p->root(), "Root/Wnd/LimitTips"), "left 0");
        EXPECT_TRUE(enabledAt(p->root(), "Root/Wnd/Btn_Yes"));
        // The outer spaces are trimmed before sending and the inner one is kept, so "new one" goes
        // out.
        field(p)->setString("  new one  ");
        press(p->root(), "Root/Wnd/Btn_Yes");
        EXPECT_EQ(popup(w), nullptr);
        // Sent messages pile up over both passes, two for each list: the new line is message 1 or
        // 3 and the edit is message 2 or 4.
        auto set = sent<pto::chat::CSetSelfFastChat>(static_cast<size_t>(2 * list + 1));
        ASSERT_EQ(set.size(), static_cast<size_t>(2 * list + 1));
        EXPECT_EQ(set.back().chatcontent(), "new one");
        // A new line carries no number, since the server gives it one in its answer.
        EXPECT_FALSE(set.back().has_fastno());
        EXPECT_EQ(set.back().fastpos(), 301);
        EXPECT_EQ(set.back().has_fastchattype(), list == 1);

        // Editing: the old text as placeholder, the number and old position kept.
        press(w->list()->getItem(0), "Btn_Edit");
        p = popup(w);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(shownAt(p->root(), "Root/Wnd/Btn_Remove"));
        EXPECT_EQ(field(p)->getPlaceHolder(), "text 651");
        EXPECT_EQ(field(p)->getString(), "");
        field(p)->setString("changed");
        press(p->root(), "Root/Wnd/Btn_Yes");
        set = sent<pto::chat::CSetSelfFastChat>(static_cast<size_t>(2 * list + 2));
        ASSERT_EQ(set.size(), static_cast<size_t>(2 * list + 2));
        EXPECT_EQ(set.back().fastno(), 651);
        EXPECT_EQ(set.back().fastpos(), 7);
        EXPECT_EQ(set.back().chatcontent(), "changed");
        // openList names its window "Quick" in both passes, so the first has to go before the next
        // one opens and is looked up by that name.
        tresk::testsupport::closeAsPress(scene->getChildByName("Quick"));
    }
}

// A text of spaces trims to nothing: the popup closes, and no message goes out. The single message
// found at the end proves it, as a blank line sent earlier would make two.
TEST_F(QuickMsgTest, AnEmptyListGivesPositionOneAndABlankTextSendsNothing) {
    ChatQuickMsgEdit* w = openList(0);
    ASSERT_NE(w, nullptr);
    press(w->root(), "Root/Wnd/Btn_Add");
    field(popup(w))->setString("   ");
    press(popup(w)->root(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(popup(w), nullptr);
    // The popup went away with the confirm press, so it is opened and looked up anew.
    press(w->root(), "Root/Wnd/Btn_Add");
    field(popup(w))->setString("first");
    press(popup(w)->root(), "Root/Wnd/Btn_Yes");
    const auto set = sent<pto::chat::CSetSelfFastChat>(1);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].fastpos(), 1);
}

// A removal is sent to the server for each of the three numbers, but 650182 alone is also written
// to UserDefault and taken out of the local list at once. The others stay listed until the server
// answers.
TEST_F(QuickMsgTest, DeletingSendsAndRemembersOnlyPresets) {
    struct Case {
        int number;
        bool remembered;
    };
    const Case cases[] = {{650182, true}, {651, false}, {182, false}};
    for (int list = 0; list < 2; ++list) {
        for (const Case& c : cases) {
            SCOPED_TRACE("list " + std::to_string(list) + ", entry " + std::to_string(c.number));
            // Both lists store their deletions under this one key, so it is emptied for each pass.
            engine::UserDefault::getInstance().deleteValueForKey("DELETE_MESSAGE_KEY_me");
            entries(list, {{c.number, 1}, {9, 2}});
            ChatQuickMsgEdit* w = openList(list);
            ASSERT_NE(w, nullptr);
            // Removals from earlier passes are still counted, so each pass expects one more than
            // it found.
            const size_t before = sent<pto::chat::CDelSelfFastChat>(0).size();
            press(w->list()->getItem(0), "Btn_Edit");
            press(popup(w)->root(), "Root/Wnd/Btn_Remove");
            EXPECT_EQ(popup(w), nullptr);
            const auto del = sent<pto::chat::CDelSelfFastChat>(before + 1);
            ASSERT_EQ(del.size(), before + 1);
            ASSERT_EQ(del.back().fastchatkey_size(), 1);
            EXPECT_EQ(del.back().fastchatkey(0), c.number);
            EXPECT_EQ(del.back().has_fastchattype(), list == 1);
            const std::string stored = engine::UserDefault::getInstance().getStringForKey("DELETE_MESSAGE_KEY_me", "");
            if (c.remembered) {
                // With nothing stored before, the result equals adding the number to an empty
                // delete array.
                EXPECT_EQ(stored, ChatQuickMsgCreate::withDeleted("{\"delete\":[]}", c.number));
                EXPECT_NE(stored.find("650182"), std::string::npos);
                // Gone from the list at once, and the list starts from a cleared selection.
                EXPECT_EQ(chat().fastChats[list].size(), 1u);
                EXPECT_EQ(w->list()->getItems().size(), 1u);
                // The removed line was the selected one, so the selection falls to the line now
                // first, number 9.
                EXPECT_EQ(w->selectedNumber(), 9);
            } else {
                EXPECT_EQ(stored, "");
                EXPECT_EQ(chat().fastChats[list].size(), 2u) << "the server's answer removes it";
            }
            tresk::testsupport::closeAsPress(scene->getChildByName("Quick"));
            chat().fastChats[0].clear();
            chat().fastChats[1].clear();
        }
    }
}

// The popup edits or removes the line it was opened on: a sync that took the line away while it
// was up leaves both buttons sending nothing, with the reason told.
TEST_F(QuickMsgTest, AnEditOrRemovalOfALineGoneSinceTheOpeningSendsNothing) {
    struct Case {
        const char* button;
        // Each button is pressed twice, with the line listed and with the line gone, so the passes
        // with the line listed show that the press does send when it may.
        bool gone;
    } cases[] = {{"Root/Wnd/Btn_Yes", false}, {"Root/Wnd/Btn_Yes", true}, {"Root/Wnd/Btn_Remove", false}, {"Root/Wnd/Btn_Remove", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.gone ? ", the line gone" : ", the line listed"));
        entries(0, {{651, 1}, {652, 2}});
        ChatQuickMsgEdit* w = openList(0);
        ASSERT_NE(w, nullptr);
        const size_t sets = sent<pto::chat::CSetSelfFastChat>(0).size();
        const size_t dels = sent<pto::chat::CDelSelfFastChat>(0).size();
        press(w->list()->getItem(0), "Btn_Edit");
        ChatQuickMsgCreate* p = popup(w);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->editedNumber(), 651);
        field(p)->setString("changed");
        // A reference to the store's own list. The line is erased there directly with no frame
        // served, after the popup has opened on 651, so the popup has to look the line up again at
        // the press.
        auto& lines = chat().fastChats[0];
        if (c.gone)
            lines.erase(std::remove_if(lines.begin(), lines.end(), [](const pto::chat::FastChat& e) { return e.fastno() == 651; }),
                        lines.end());
        // Clears a tip left from an earlier pass, so the text read below comes from this press.
        MessageTip::deinit();
        press(p->root(), c.button);
        const bool edit = std::string(c.button) == "Root/Wnd/Btn_Yes";
        // One message at most is expected. Confirm on a listed line gives sets + 1 and leaves
        // dels; remove gives dels + 1 and leaves sets; with the line gone both counts stay.
        const size_t wantSets = sets + (edit && !c.gone ? 1 : 0), wantDels = dels + (!edit && !c.gone ? 1 : 0);
        EXPECT_EQ(sent<pto::chat::CSetSelfFastChat>(wantSets).size(), wantSets);
        EXPECT_EQ(sent<pto::chat::CDelSelfFastChat>(wantDels).size(), wantDels);
        EXPECT_EQ(tresk::testsupport::shownTip(), c.gone ? "the quick line is no longer listed" : "");
        EXPECT_EQ(popup(w) != nullptr, c.gone) << "a refused press keeps the popup";
        tresk::testsupport::closeAsPress(scene->getChildByName("Quick"));
        chat().fastChats[0].clear();
    }
}

// withDeleted takes the stored text and returns the new text, or an empty string when the stored
// text is not a JSON object.
TEST_F(QuickMsgTest, TheDeletionListTakesANumberOnlyInAFirstDeleteArray) {
    struct Case {
        const char* stored;
        const char* after;  // compact form; "" : left alone
    };
    // A delete array as the first member is added to, so 10182 stays in front of 650182. In an
    // object of another shape, such as delete holding 5 or coming second, the content is replaced
    // by a new array with just this number.
    const Case cases[] = {
        {"{\"delete\":[]}", "{\"delete\":[650182]}"},
        {"{\"delete\":[10182]}", "{\"delete\":[10182,650182]}"},
        {"{\"delete\":5}", "{\"delete\":[650182]}"},
        {"{\"other\":[1],\"delete\":[2]}", "{\"delete\":[650182]}"},
        {"{}", "{\"delete\":[650182]}"},
        {"not json", ""},
        {"[1,2]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string out = ChatQuickMsgCreate::withDeleted(c.stored, 650182);
        std::string compact;
        for (char ch : out)
            if (ch != ' ' && ch != '\n' && ch != '\t') compact += ch;
        // The result is printed with line breaks and indents, so it is compared with its
        // whitespace taken out.
        EXPECT_EQ(compact, c.after);
        if (!out.empty()) {
            EXPECT_NE(out.find('\n'), std::string::npos) << "the formatted print";
        }
    }
    // Through the popup: text that is no JSON stays as it was.
    engine::UserDefault::getInstance().setStringForKey("DELETE_MESSAGE_KEY_me", "not json");
    entries(0, {{650182, 1}});
    ChatQuickMsgEdit* w = openList(0);
    ASSERT_NE(w, nullptr);
    press(w->list()->getItem(0), "Btn_Edit");
    press(popup(w)->root(), "Root/Wnd/Btn_Remove");
    // The line leaves the local list even though the stored text cannot take its number.
    EXPECT_TRUE(chat().fastChats[0].empty());
}

// Moves are kept in the window while it is open and sent as one message when it closes, whether by
// its button or the Back key. A window closed without a change sends nothing.
TEST_F(QuickMsgTest, MovesUploadTheirListOnceWhenTheWindowGoes) {
    for (int list = 0; list < 2; ++list) {
        SCOPED_TRACE("list " + std::to_string(list));
        chat().fastChats[0].clear();
        chat().fastChats[1].clear();
        entries(list, {{1, 0}, {2, 1}, {3, 2}});
        const size_t before = sent<pto::chat::CChangeFastPos>(0).size();
        ChatQuickMsgEdit* w = openList(list);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->selectedNumber(), 1);
        EXPECT_EQ(marked(w), 0);
        // The move buttons belong to the selected row, so the row below has none showing.
        EXPECT_TRUE(shownAt(w->list()->getItem(0), "Btn_Up"));
        EXPECT_FALSE(shownAt(w->list()->getItem(1), "Btn_Up"));
        press(w->list()->getItem(0), "Btn_Up");  // already first
        EXPECT_FALSE(w->orderChanged());
        press(w->root(), "Root/Wnd/Btn_Close");
        EXPECT_EQ(scene->getChildByName("Quick"), nullptr);
        // Gives a message sent on closing time to appear before the count is compared.
        h->frames(2);
        EXPECT_EQ(sent<pto::chat::CChangeFastPos>(0).size(), before);

        w = openList(list);
        // Moving number 1 down turns the order 1, 2, 3 into 2, 1, 3. The selection follows the
        // number, not the row, so the mark goes from row 0 to row 1.
        press(w->list()->getItem(0), "Btn_Down");
        EXPECT_TRUE(w->orderChanged());
        EXPECT_EQ(w->selectedNumber(), 1);
        EXPECT_EQ(marked(w), 1) << "the moved entry stays selected";
        h->key(engine::KeyCode::Back);
        EXPECT_EQ(scene->getChildByName("Quick"), nullptr);
        const auto moved = sent<pto::chat::CChangeFastPos>(before + 1);
        ASSERT_EQ(moved.size(), before + 1);
        EXPECT_EQ(moved.back().has_fastchattype(), list == 1);
        // The message lists the whole order, not just the two lines that changed places.
        ASSERT_EQ(moved.back().fastpos_size(), 3);
        EXPECT_EQ(moved.back().fastpos(0).fastno(), 2);
        EXPECT_EQ(moved.back().fastpos(1).fastno(), 1);
    }
}

// A line the store adds, or takes away, while the list is open leaves the line the player chose
// selected, and the first while he chose none or his is gone: the window draws as one opened now
// on which the same presses were made.
TEST_F(QuickMsgTest, ALineAddedOrGoneWhileOpenLeavesTheChoiceAsAWindowOpenedNowDoes) {
    // chosenItem and marked are row indexes, while selected is a line's number. The lines are
    // numbered from 1, so row 3 holds number 4.
    struct Case {
        const char* what;
        int chosenItem;  // -1: none pressed
        std::vector<std::pair<int, int>> change;
        int selected;
        int marked;
    };
    // A line at position 13 goes behind the twelve, and number 4 stays in row 3. A line at
    // position 0 goes in front and pushes number 4 to row 4. With none chosen, number 1 in row 0
    // stays selected.
    const Case cases[] = {
        {"a line added after the chosen one", 3, {{99, 13}}, 4, 3},
        {"a line added, none chosen", -1, {{99, 13}}, 1, 0},
        {"a line added before the chosen one", 3, {{98, 0}}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chat().fastChats[0].clear();
        chat().fastChats[1].clear();
        std::vector<std::pair<int, int>> many;
        for (int i = 1; i <= 12; ++i) many.emplace_back(i, i);
        entries(0, many);
        ChatQuickMsgEdit* w = openList(0);
        ASSERT_NE(w, nullptr);
        // The item's tag identifies the line wherever it is listed. It is read before the change,
        // because afterwards row 3 may hold another line; 0 stands for no choice.
        const int chosen = c.chosenItem >= 0 ? w->list()->getItem(static_cast<ssize_t>(c.chosenItem))->getTag() : 0;
        if (c.chosenItem >= 0) press(w->list()->getItem(static_cast<ssize_t>(c.chosenItem)));
        entries(1, {{70, 1}});  // the other list changes nothing here
        entries(0, c.change);
        EXPECT_EQ(w->selectedNumber(), c.selected);
        EXPECT_EQ(marked(w), c.marked);
        // The edit button has to be on the marked row too, so the row's controls moved together
        // with its mark.
        EXPECT_TRUE(shownAt(w->list()->getItem(static_cast<ssize_t>(c.marked)), "Btn_Edit"));

        const engine::RefPtr<engine::Node> made = tresk::testsupport::madeAgain(w, nullptr);
        auto* copy = dynamic_cast<ChatQuickMsgEdit*>(made.get());
        ASSERT_NE(copy, nullptr);
        // The copy joins the scene under its own name, beside the window it is compared with, and
        // opens on the list as it is after the change.
        tresk::testsupport::asOpeningOf("ChatQuickMsgEdit", [&] { scene->addChild(copy, 300, "Quick#copy"); });
        // The same choice: a press on the line the player chose, wherever it is listed now.
        for (engine::Node* item : copy->list()->getItems())
            if (chosen != 0 && item->getTag() == chosen) press(item);
        // The window that lived through the change and the one opened after it must agree on both
        // the number and the row.
        EXPECT_EQ(copy->selectedNumber(), w->selectedNumber());
        EXPECT_EQ(marked(copy), marked(w));
        tresk::testsupport::closeAsPress(copy);
        tresk::testsupport::closeAsPress(w);
    }
}

}  // namespace chattest
