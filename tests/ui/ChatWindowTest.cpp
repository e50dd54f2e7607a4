// The chat window: how its openers choose tab and sub-tab, the lists each tab shows, closing,
// the rows of channel and private lines, joining from an invitation line.
#include "engine/base/DoorKeyRing.h"
#include "tests/ui/ChatFixture.h"
#include "tests/support/RecordCopy.h"

#include "engine/base/Acts.h"
#include "engine/base/Language.h"
#include "guild/guild.pb.h"
#include "room/room.pb.h"
#include "data/country/QuaryDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "ui/common/NodeHelpers.h"
#include "data/DataStores.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/AppWays.h"

namespace chattest {

namespace {

struct SavedState {
    bool set;
    int value;
};

}  // namespace

// The opener's wish is only a starting point: the team size, the guild and, for tab -1, the saved
// state decide what the window really shows. The same facts decide which buttons are stacked.
TEST_F(ChatTest, OpenersChooseTabAndSubTabAndStackTheButtons) {
    struct Case {
        const char* name;
        // Picks the opener. openLobby() takes no sub-tab, so subTab counts just for the cases
        // opened from the room.
        bool lobby;
        int tab, subTab;
        bool hide;
        int members;
        bool guild;
        // Its value is -1 for the private tab and otherwise the public sub-tab. With set at false
        // the store's last state is left as it is.
        SavedState saved;
        Chat::ChatTabType wantTab;
        int wantSub;
        float y[4];  // -1: hidden
    };
    // Visible buttons stack downwards from 400 in steps of 66, and a hidden one leaves no gap:
    // with a guild Cell_2 takes 334, without one Cell_3 moves up to it. A team of two opens on
    // sub-tab 3, even over a saved 2, while a player alone who asks for 3 gets 0.
    const Case cases[] = {
        {"lobby strip, tag 2, group of two, guild", true, 0, 0, true, 2, true, {false, 0}, Chat::CHAT_TAB_PUBLIC, 3,
         {400, 334, -1, 268}},
        {"room's team sub-tab, alone", false, 0, 3, false, 1, false, {false, 0}, Chat::CHAT_TAB_PUBLIC, 0,
         {400, -1, 334, -1}},
        {"last state: private", true, -1, 0, false, 1, false, {true, -1}, Chat::CHAT_TAB_PRIVATE, 0, {400, -1, 334, -1}},
        {"last state: invitations, alone", true, -1, 0, false, 1, false, {true, 2}, Chat::CHAT_TAB_PUBLIC, 2,
         {400, -1, 334, -1}},
        {"last state: invitations, group of two", true, -1, 0, false, 2, false, {true, 2}, Chat::CHAT_TAB_PUBLIC, 3,
         {400, -1, 334, 268}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTeamMgr::Instance()->m_memberNum = c.members;
        // -1 is the value for having no guild.
        RoleInfoManager::s_Instance.m_selfInfo.guildId = c.guild ? 77 : -1;
        // Written ahead of the opening, which reads it when the tab asked for is -1.
        if (c.saved.set) chat().setLastChatInfo("", c.saved.value, "");
        Chat* w = c.lobby ? openLobby(c.tab, c.hide) : openRoom(c.tab, c.subTab, c.hide);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->tab(), c.wantTab);
        EXPECT_EQ(w->publicSubTab(), c.wantSub);
        for (int i = 0; i < 4; ++i) {
            engine::Node* b = at(w->root(), "Root/Wnd/Public/Cell_" + std::to_string(i + 1));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->isVisible(), c.y[i] >= 0) << i;
            // A hidden button's position is left unchecked, because it has no place in the stack.
            if (c.y[i] >= 0) {
                EXPECT_EQ(b->getPosition().x, 26.f) << i;
                EXPECT_EQ(b->getPosition().y, c.y[i]) << i;
            }
        }
        EXPECT_EQ(shownAt(w->root(), "Root/Wnd/Public"), c.wantTab == Chat::CHAT_TAB_PUBLIC);
        // The teardown saves this window's own state, which is why the cases with tab -1 write
        // theirs again before they open.
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
    }
}

// Two windows stand open, so that one Back key has something to close wrongly: first with both
// hidden, when neither may go, then with both visible, when one must.
TEST_F(ChatTest, BackKeyClosesOneVisibleWindowAndTeardownSavesTheState) {
    // What the closing window tells the lobby (its unread strip).
    std::vector<std::string> fired;
    ILogicEventHandler listener;
    // The callback writes to the local list, so it and its listener have to be unregistered before
    // this function returns.
    events()->PanelClosed.RegisterCallback(engine::doors::key(), &listener, [&fired](const LogicEventArgs& a) {
        fired.push_back(static_cast<const StringArgs&>(a).text);
        return true;
    });
    Chat* under = openRoom(0, 1, false, "Under");
    Chat* top = openRoom(0, 1, false, "Top");
    ASSERT_NE(under, nullptr);
    ASSERT_NE(top, nullptr);
    tresk::testsupport::asPressOf(top, [&] { top->setVisible(false); });
    tresk::testsupport::asPressOf(under, [&] { under->setVisible(false); });
    h->key(engine::KeyCode::Back);
    EXPECT_NE(scene->getChildByName("Top"), nullptr);
    EXPECT_NE(scene->getChildByName("Under"), nullptr);

    tresk::testsupport::asPressOf(top, [&] { top->setVisible(true); });
    tresk::testsupport::asPressOf(under, [&] { under->setVisible(true); });
    type(top, "half a line");
    // Leaves out what was heard before, so the list below is the doing of this key press alone.
    fired.clear();
    h->key(engine::KeyCode::Back);
    const bool topGone = scene->getChildByName("Top") == nullptr;
    const bool underGone = scene->getChildByName("Under") == nullptr;
    // Exactly one of the two flags may be true. Which window goes is left open on purpose.
    EXPECT_NE(topGone, underGone) << "one window per key";
    h->frames(1);
    EXPECT_EQ(fired, std::vector<std::string>{Chat::kPanelName});
    // The text was typed into Top, so the saved input can be checked just when Top is the one that
    // closed. The saved 1 is the sub-tab it was opened on.
    if (topGone) {
        std::string input, target;
        int saved = 0;
        chat().getLastChatInfo(input, saved, target);
        EXPECT_EQ(input, "half a line");
        EXPECT_EQ(saved, 1);
    }
    events()->PanelClosed.UnRegisterCallback(engine::doors::key(), &listener);
}

// The teardown saves the unsent text and an opening with tab -1 brings it back, unless a shared
// item waits to be sent, whose text then takes its place.
TEST_F(ChatTest, ReopeningWithTheLastStateRestoresTheTextUnlessAShareIsPending) {
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    type(w, "not sent yet");
    press(w->root(), "Root/Wnd/Btn_Close");
    EXPECT_EQ(scene->getChildByName("ChatPanel"), nullptr);
    w = openLobby(-1, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->inputField()->getString(), "not sent yet");
    tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
    EquiDataMgr::Instance()->setShareEquipChatMsg("[Sword]");
    w = openLobby(-1, false);
    EXPECT_EQ(w->inputField()->getString(), "[Sword]");
}

// With no target given, the private tab shows the list's first conversation, and it falls back to
// that one on coming back from the public tab. Removing the one shown does not move on to the
// next.
TEST_F(ChatTest, PrivateTabTakesTheFirstConversationAndRemovingItLeavesNone) {
    Chat* empty = openRoom(1, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(shownAt(empty->root(), "Root/Wnd/History/Tips"));
    EXPECT_EQ(empty->numberOfCellsInTableView(empty->table()), 0);
    // Index 0 is already past the end of an empty list, and the answer must be a zero size instead
    // of a read of a conversation that is not there.
    EXPECT_EQ(empty->tableCellSizeForIndex(empty->table(), 0).width, 0.f);
    tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));

    serve(privateLine("ann", "me", "hi from ann", 1700000000000));
    serve(privateLine("bob", "me", "hi from bob", 1700000001000));
    serve(privateLine("bob", "me", "again", 1700000002000));
    Chat* w = openRoom(1, 0);
    ASSERT_NE(w, nullptr);
    // The order is taken from the store, so the test holds whichever of the two sorts first.
    const std::string first = chat().chatInfos.front()->userId;
    const std::string other = first == "ann" ? "bob" : "ann";
    EXPECT_EQ(w->currentTarget(1), first);
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/History/Tips"));
    ASSERT_EQ(w->conversationList()->getItems().size(), 2u);
    // Choosing the other conversation, then switching tabs, comes back to the first one.
    engine::Node* item = w->conversationList()->getItem(chat().chatInfos[0]->userId == other ? 0 : 1);
    press(item, "Cell_2/Back");
    EXPECT_EQ(w->currentTarget(1), other);
    EXPECT_EQ(w->numberOfCellsInTableView(w->table()), static_cast<long>(chat().FindChatInfo(other)->cells.size()));
    press(w->root(), "Root/Wnd/TabBar/Btn_1");
    press(w->root(), "Root/Wnd/TabBar/Btn_2");
    EXPECT_EQ(w->currentTarget(1), first);

    // Removes the first conversation, which the tab switch brought back. One item remains in the
    // list, yet none is chosen, so the target is empty and input, send and remove are all off
    // until the player picks it.
    press(w->root(), "Root/Wnd/Message/Btn_Remove");
    EXPECT_EQ(w->currentTarget(1), "");
    EXPECT_EQ(chat().FindChatInfo(first), nullptr);
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Btn_Remove"));
    EXPECT_FALSE(enabledAt(w->root(), "Root/Wnd/Message/Input/Btn_Enter"));
    EXPECT_FALSE(w->inputField()->isEnabled());
    EXPECT_EQ(w->conversationList()->getItems().size(), 1u);
}

TEST_F(ChatTest, WorldLineOnTheTeamSubTabDrawsTheTeamLinesHeldAndShowsTheRedPoint) {
    // The team's sub-tab needs more than one member; alone, the window would open on sub-tab 0 and
    // the assertion below would end the test.
    CTeamMgr::Instance()->m_memberNum = 2;
    Chat* w = openRoom(0, 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->publicSubTab(), 3);
    const float before = w->table()->getContainerSize().height;
    // Lines the store holds without having announced them.
    SGlobalMsgCell team;
    team.msg = "unannounced";
    // Pushed straight into the list, past the store's own way in, so the open window gets no
    // notice of it.
    chat().globalMsg.teamMsgs.push_back(std::make_unique<SGlobalMsgCell>(team));
    SChatDataCell unread;
    unread.senderId = "ann";
    // Marks the line as unread, which is what the red point on the private tab goes by. The point
    // stays off until a notice makes the window look.
    unread.isNew = true;
    chat().GetChatInfoByUserId("ann", false)->cells.push_back(unread);
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/TabBar/Btn_2/Point"));

    // The redraw draws the team lines the store holds, the unannounced one too; the world
    // line shows nowhere on this tab.
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "world", 1));
    const float withHeld = w->table()->getContainerSize().height;
    EXPECT_GT(withHeld, before);
    EXPECT_EQ(w->numberOfCellsInTableView(w->table()), static_cast<long>(chat().globalMsg.teamMsgs.size()));
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/TabBar/Btn_2/Point"));
    serve(channelLine(pto::chat::CHANNEL_TYPE_TEAM, "bob", "team", 2));
    // Measured against the height that already includes the held line, so the earlier growth
    // cannot satisfy the check.
    EXPECT_GT(w->table()->getContainerSize().height, withHeld);
}

// Offset 0 is the newest end of the list. A list resting there stays there as lines come in, while
// one scrolled away must keep the same lines in view.
TEST_F(ChatTest, ScrolledUpListKeepsItsLinesAndOneAtItsNewestFollows) {
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 12; ++i) serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "line " + std::to_string(i), i));
    engine::ui::TableView* t = w->table();
    // If the lines fitted the view there would be nothing to scroll, and the offsets below would
    // prove nothing.
    ASSERT_GT(t->getContainerSize().height, t->getViewSize().height);
    EXPECT_EQ(t->getContentOffset().y, 0.f);
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "newest", 13));
    EXPECT_EQ(t->getContentOffset().y, 0.f);

    t->setContentOffset(engine::Vec2(0, -200), false);
    const float h0 = t->getContainerSize().height;
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "one more", 14));
    const float h1 = t->getContainerSize().height;
    ASSERT_GT(h1, h0);
    EXPECT_FLOAT_EQ(t->getContentOffset().y, -200 + h0 - h1);
}

// Texts of 8 pixels a character and 16 a line; lines break at 300 - 40.
TEST_F(ChatTest, RowSizesAreMeasuredOnTheOneLabel) {
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->textWidthLimit(), 260.f);
    EXPECT_EQ(w->cellWidth(), 354.f);
    EXPECT_EQ(w->voiceRowHeight(), 30.f);
    EXPECT_EQ(w->joinTitleSize().height, 16.f);

    // An empty payload leaves msg1 unset, so a plain line carries no payload field.
    auto world = [](const std::string& text, int chatType, const std::string& payload) {
        pto::chat::SSendMessage m = channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", text, 1, chatType);
        if (!payload.empty()) m.set_msg1(payload);
        return m;
    };
    struct Case {
        const char* name;
        pto::chat::SSendMessage line;
        int subTab;
        float height;
    };
    // A row is its text height plus 61. Forty characters at 8 pixels are 320, over the limit of
    // 260, so they take two lines: 32 + 61 = 93. A voice line adds the voice row's 30 and makes
    // 107. A line with a join button adds 16 for the sender, 16 for the join title and 13 more,
    // 122 in all.
    const Case cases[] = {
        {"plain line: G:hello", world("hello", 8, ""), 0, 16 + 61},
        {"two lines of text", world(std::string(40, 'x'), 8, ""), 0, 32 + 61},
        {"voice line", world("v", 10, R"({"time":3})"), 0, 16 + 61 + 30},
        {"team invitation with its sender line and join title", world("come", 9, R"({"type":1,"value":5,"sender":"Map"})"),
         2, 16 + 61 + 16 + 16 + 13},
        {"guild recruitment", world("join us", 8, R"({"type":2,"value":9,"sender":"Recruit"})"), 0,
         16 + 61 + 16 + 16 + 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied each round, so that row 0 is this case's line and the count below is one.
        chat().globalMsg.ClearChatHistory();
        serve(c.line);
        press(w->root(), "Root/Wnd/Public/Cell_" + std::to_string(c.subTab + 1) + "/Back");
        ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 1);
        const engine::Size s = w->tableCellSizeForIndex(w->table(), 0);
        EXPECT_EQ(s.width, 354.f);
        EXPECT_EQ(s.height, c.height);
        // Index 1 is one past the only line; the table gets a fixed size for it and no line is
        // read.
        const engine::Size missing = w->tableCellSizeForIndex(w->table(), 1);
        EXPECT_EQ(missing.width, 354.f);
        EXPECT_EQ(missing.height, 78.f);
    }

    // Private rows: six spaces before a voice line, 354 by 60 past the conversation's lines.
    serve(privateLine("ann", "me", "hi", 1700000000000, 2));
    press(w->root(), "Root/Wnd/TabBar/Btn_2");
    ASSERT_EQ(w->currentTarget(1), "ann");
    // The spaces count towards the width: the eight characters make 64 pixels, which is still one
    // line of 16.
    EXPECT_EQ(w->tableCellSizeForIndex(w->table(), 0).height, w->measure("      hi") + 61);
    EXPECT_EQ(w->tableCellSizeForIndex(w->table(), 0).height, 16 + 61.f);
    // The conversation holds one line, so index 3 is well past it. The fixed height here is 60,
    // where the channel lists use 78.
    const engine::Size missing = w->tableCellSizeForIndex(w->table(), 3);
    EXPECT_EQ(missing.width, 354.f);
    EXPECT_EQ(missing.height, 60.f);
}

// Builds single rows from hand-made lines, without the store or the table, and checks which parts
// the chat type, translation, payload, equipment and panel flag switch on.
TEST_F(ChatTest, ChannelRowsShowTheirKind) {
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* name;
        int chatType;
        const char* translation;
        const char* payload;
        const char* equip;
        // Builds the row as the golden panel does. It is separate from the chat type: a type 8
        // line can be asked for in the panel's look too.
        bool golden;
        int language;
        std::string text;
        int back;  // 1..3, 0 none
        const char* joinTitle;  // null: hidden
        const char* sender;     // null: none
        bool show;
    };
    const std::string sp13(13, ' '), sp21(21, ' ');
    // The text's prefix tells which format was used: P plain, H horn, G golden, GP the panel, each
    // with a T when there is a translation. The panel's look wins over the chat type and has no
    // backdrop. A join button needs a value beside the type. The equipment button needs equipment
    // text and a type of 64 with another kind in it, such as 72 = 64 + 8 or 65 = 64 + 1; 64 alone
    // does not show it.
    const Case cases[] = {
        {"plain", 8, "", "", "", false, 0, "P:hi", 1, nullptr, nullptr, false},
        {"plain translated", 8, "salut", "", "", false, 0, "PT:hi/salut", 1, nullptr, nullptr, false},
        {"horn", 17, "", "", "", false, 0, "H:hi", 2, nullptr, nullptr, false},
        {"horn translated", 17, "salut", "", "", false, 0, "HT:hi/salut", 2, nullptr, nullptr, false},
        {"golden horn", 33, "", "", "", false, 0, "G:hi", 3, nullptr, nullptr, false},
        {"golden panel", 33, "", "", "", true, 0, "GP:hi", 0, nullptr, nullptr, false},
        {"golden panel translated", 8, "salut", "", "", true, 0, "GPT:hi/salut", 0, nullptr, nullptr, false},
        {"spectating", 8, "", R"({"type":3,"value":12,"userid":"u"})", "", false, 0, "P:hi" + sp13, 1, "Watch", nullptr,
         false},
        {"spectating in Japanese", 8, "", R"({"type":3,"value":12})", "", false, 12, "P:hi" + sp21, 1, "Watch", nullptr,
         false},
        {"team invitation", 9, "", R"({"type":1,"value":5,"sender":"Map 7"})", "", false, 0, "P:hi", 1, "Team", "Map 7",
         false},
        {"guild recruitment", 8, "", R"({"type":2,"value":5,"sender":"Recruit"})", "", false, 0, "P:hi", 1, "Guild",
         "Recruit", false},
        {"type without value", 8, "", R"({"type":2})", "", false, 0, "P:hi", 1, nullptr, nullptr, false},
        {"equipment share 72", 72, "", "", R"({"equipId":1})", false, 0, "P:hi", 1, nullptr, nullptr, true},
        {"equipment share 65", 65, "", "", R"({"equipId":1})", false, 0, "P:hi", 1, nullptr, nullptr, true},
        {"64 alone", 64, "", "", R"({"equipId":1})", false, 0, "P:hi", 1, nullptr, nullptr, false},
        {"72 without equipment", 72, "", "", "", false, 0, "P:hi", 1, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each round, the zeros too, so the Japanese case does not carry over to the next.
        // The last case leaves it at 0.
        engine::setCurrentLanguage(c.language);
        SGlobalMsgCell line;
        line.userId = "bob";
        line.nickName = "Bob";
        line.msg = "hi";
        line.chatType = c.chatType;
        line.translation = c.translation;
        line.equipInfo = c.equip;
        if (*c.payload != '\0') line.SetJsonString(c.payload);
        // A new row per case: on a reused one, a text or sender label added for an earlier line
        // could still be found.
        engine::Node* r = freshRow(w);
        w->globalChatTableCellAtIndex(r, &line, 4, c.golden);
        EXPECT_FALSE(shownAt(r, "Cell_1"));
        EXPECT_FALSE(shownAt(r, "Cell_2"));
        EXPECT_TRUE(shownAt(r, "Cell_3/Msg"));
        EXPECT_FALSE(shownAt(r, "Cell_3/Msg_2"));
        EXPECT_EQ(textAt(r, "Cell_3/Msg/textRenderer"), c.text);
        for (int b = 1; b <= 3; ++b) EXPECT_EQ(shownAt(r, "Cell_3/Msg/Back_" + std::to_string(b)), c.back == b) << b;
        auto* join = dynamic_cast<engine::ui::Button*>(at(r, "Cell_3/Msg/Btn_Join"));
        ASSERT_NE(join, nullptr);
        EXPECT_EQ(join->isVisible(), c.joinTitle != nullptr);
        if (c.joinTitle != nullptr) {
            EXPECT_EQ(join->getTitleText(), c.joinTitle);
            // The tag is the row index given above. A press on the button uses it to find the line
            // again.
            EXPECT_EQ(join->getTag(), 4);
        }
        auto* sender = dynamic_cast<engine::Label*>(at(r, "Cell_3/Msg/senderRenderer"));
        // The sender label exists only for lines that have a sender, so its absence is part of the
        // check.
        EXPECT_EQ(sender != nullptr, c.sender != nullptr);
        if (sender != nullptr && c.sender != nullptr) {
            EXPECT_EQ(sender->getString(), c.sender);
            const engine::Color4B colour = sender->getTextColor();
            // Widened to int so that the four channels are compared at once and a failure prints
            // numbers instead of characters.
            EXPECT_EQ((std::vector<int>{colour.r, colour.g, colour.b, colour.a}), (std::vector<int>{108, 124, 130, 255}));
        }
        EXPECT_EQ(shownAt(r, "Cell_3/Msg/Btn_Show"), c.show);
        EXPECT_EQ(textAt(r, "Cell_3/Name"), "Bob");
    }
    // The golden-horn panel builds its row with index -1: its join button then joins nothing.
    SGlobalMsgCell invite;
    invite.msg = "x";
    invite.SetJsonString(R"({"type":1,"value":5,"sender":"M"})");
    engine::Node* r = freshRow(w);
    w->globalChatTableCellAtIndex(r, &invite, -1, true);
    EXPECT_TRUE(shownAt(r, "Cell_3/Msg/Btn_Join"));
    EXPECT_EQ(at(r, "Cell_3/Msg/Btn_Join")->getTag(), -1);
    EXPECT_EQ(textAt(r, "Cell_3/Msg/textRenderer"), "GP:x");
}

// Serves a text, a voice line and an own line into one conversation, then checks that the
// partner's rows use Cell_1 and the own row Cell_2, and that the item sums the conversation up.
TEST_F(ChatTest, PrivateRowsAndConversationItems) {
    serve(privateLine("ann", "me", "hello", 1700000000000));
    pto::chat::SSendMessage voice = privateLine("ann", "me", "spoken", 1700000001000, 2);
    voice.set_msg1("4242");
    serve(voice);
    serve(privateLine("me", "ann", "mine", 1700000002000));
    Chat* w = openRoom(1, 0);
    ASSERT_NE(w, nullptr);
    // Fatal, because the three rows are fetched by index right below.
    ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 3);
    engine::Node* text = row(w, 0);
    engine::Node* spoken = row(w, 1);
    engine::Node* mine = row(w, 2);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(spoken, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_TRUE(shownAt(text, "Cell_1"));
    EXPECT_FALSE(shownAt(text, "Cell_2"));
    EXPECT_EQ(textAt(text, "Cell_1/Msg/textRenderer"), "P:hello");
    EXPECT_TRUE(shownAt(text, "Cell_1/Msg/Btn_Translate"));
    EXPECT_FALSE(shownAt(text, "Cell_1/Msg/Icon"));
    // Six spaces go in front of a spoken line's text, the same string the row height is measured
    // from. Such a row has the icon where a written one has the translate button.
    EXPECT_EQ(textAt(spoken, "Cell_1/Msg/textRenderer"), "P:      spoken");
    EXPECT_TRUE(shownAt(spoken, "Cell_1/Msg/Icon"));
    EXPECT_FALSE(shownAt(spoken, "Cell_1/Msg/Btn_Translate"));
    // The voice line's msg1 is kept as the message node's string tag.
    EXPECT_EQ(at(spoken, "Cell_1/Msg")->getStringTag(), "4242");
    EXPECT_TRUE(shownAt(mine, "Cell_2"));
    EXPECT_FALSE(shownAt(mine, "Cell_1"));
    EXPECT_EQ(textAt(mine, "Cell_2/Name"), "Me");

    // The conversation item: read on showing, the last line's time and text.
    engine::Node* item = w->conversationList()->getItem(0);
    EXPECT_EQ(item->getStringTag(), "ann");
    // Two lines from ann came in unread, but opening the window on her conversation has read them.
    EXPECT_FALSE(shownAt(item, "Cell_2/Point"));
    EXPECT_EQ(textAt(item, "Content"), "mine");
    // 1700000002000 ms is 22:13 in UTC, so the time shown is that moment eight hours ahead.
    EXPECT_EQ(textAt(item, "Time"), "06:13");
    // An item with unread lines and one without any line.
    w->loadConnectionCell(item, "bob", "Bob", 1, "", nullptr, 2, nullptr, false, false, 0, false);
    EXPECT_TRUE(shownAt(item, "Cell_2/Point"));
    EXPECT_EQ(textAt(item, "Cell_2/Point/Num"), "2");
    EXPECT_EQ(textAt(item, "Time"), "");
    EXPECT_EQ(textAt(item, "Content"), "");
}

// The own private lines show the month card's backdrop while the card runs: once its end passes,
// the lines drawn before it are drawn without it, as a window opened then draws them.
TEST_F(ChatTest, TheOwnLinesCardBackdropEndsWithTheCard) {
    serve(privateLine("me", "ann", "mine", 1700000002000));
    // The card's end is in seconds and the clock in milliseconds, hence the division. The card has
    // 30 s left when the window opens.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = g_nowMs / 1000 + 30;
    Chat* w = openRoom(1, 0);
    ASSERT_NE(w, nullptr);
    engine::Node* mine = row(w, 0);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(at(mine, "Cell_2/Msg/Back_VIP"), nullptr);
    EXPECT_TRUE(shownAt(mine, "Cell_2/Msg/Back_VIP"));
    // A minute on, the card ended 30 s ago. No line has come in, so it is the window itself that
    // has to notice on its next frames.
    g_nowMs += 60000;
    h->frames(2);
    // Fetched again, as the redraw may have built the row anew.
    mine = row(w, 0);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(shownAt(mine, "Cell_2/Msg/Back_VIP"));
    Chat* now = openRoom(1, 0, false, "ChatPanel2");
    ASSERT_NE(now, nullptr);
    ASSERT_NE(row(now, 0), nullptr);
    EXPECT_EQ(shownAt(row(now, 0), "Cell_2/Msg/Back_VIP"), shownAt(mine, "Cell_2/Msg/Back_VIP"));
    // The recharge data outlives this test, so the card is taken away again for those that follow.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
    tresk::testsupport::closeAsPress(now);
    tresk::testsupport::closeAsPress(w);
}

// A conversation's last line stamped 0 (or under a second) has no time: its item shows none,
// never the clock's reading at its draw, so an item drawn before the clock moved draws as a
// window opened later does.
TEST_F(ChatTest, AnItemWhoseLastLineHasNoTimeShowsNoneAsTheClockMoves) {
    // 999 ms is less than one whole second and counts as no time, just as 0 does.
    const std::pair<int64_t, const char*> cases[] = {{0, ""}, {999, ""}, {1700000000000, "06:13"}};
    for (const auto& [stamp, shown] : cases) {
        SCOPED_TRACE(stamp);
        chat().clear();
        // Set back each round, because the last one moved the clock on by three minutes.
        g_nowMs = 1700000100000;
        serve(privateLine("ann", "me", "hello", stamp));
        Chat* w = openRoom(1, 0);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->conversationList()->getItems().size(), 1u);
        EXPECT_EQ(textAt(w->conversationList()->getItem(0), "Time"), shown);
        // A time taken from the clock would now have changed, from 06:15 at the opening to 06:18;
        // the item must still show what it did before.
        g_nowMs += 180000;
        h->frames(2);
        EXPECT_EQ(textAt(w->conversationList()->getItem(0), "Time"), shown);
        tresk::testsupport::expectCopyDrawsAsWindow(w, scene);
        tresk::testsupport::closeAsPress(w);
        h->frames(1);
    }
}

// Group ids arrive as 64-bit numbers. One that does not fit has to be refused whole, because
// cutting it to 32 bits could turn it into the id of some other group.
TEST_F(ChatTest, AnInvitationToAGroupIdOutsideAUint32JoinsNothing) {
    LobbyStandIn lobby;
    auto* previous = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
    // The same area as on the lines below, so a valid invitation joins at once and no question
    // comes between.
    QuaryDataManager::s_Instance.m_iMatchArea = 4;
    int64_t no = 0;
    // 4294967301 is 2^32 + 5 and -4294967291 is 5 - 2^32: cut to 32 bits, both would become 5.
    // Just the last value really is 5.
    for (const char* value : {"4294967301", "-1", "-4294967291", "5"}) {
        pto::chat::SSendMessage m = channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "come", ++no, 9);
        m.set_msg1(std::string(R"({"type":1,"maptype":3,"inviteuserid":"bob","value":)") + value + "}");
        m.set_groupmatcharea(4);
        serve(m);
    }
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    press(w->root(), "Root/Wnd/Public/Cell_3/Back");
    ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 4);
    for (long i = 0; i < 4; ++i) press(row(w, i), "Cell_3/Msg/Btn_Join");
    // Only the id a group can have is joined; 2^32 + 5 does not become group 5.
    EXPECT_EQ(lobby.accepted, (Strings{"3 5 bob 1 0 0"}));
    // The log names the number as it came in, before any narrowing.
    EXPECT_TRUE(h->logs.contains("names group 4294967301"));
    ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previous);
    // The match area is shared state as well; -1 is put back for the tests after this one.
    QuaryDataManager::s_Instance.m_iMatchArea = -1;
}

// Follows the join button through the kinds of invitation: guild lines send at once, watch lines
// ask first, and team lines ask only when they come from another match area.
TEST_F(ChatTest, JoinFromInvitationLines) {
    LobbyStandIn lobby;
    auto* previous = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
    QuaryDataManager::s_Instance.m_iMatchArea = 4;
    auto invite = [](const char* payload, int area, int64_t no) {
        pto::chat::SSendMessage m = channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "come", no, 9);
        m.set_msg1(payload);
        m.set_groupmatcharea(area);
        return m;
    };
    serve(invite(R"({"type":2,"value":88,"sender":"R"})", 4, 1));
    serve(invite(R"({"type":3,"value":12,"userid":"star"})", 4, 2));
    serve(invite(R"({"type":1,"value":5,"sender":"M","maptype":3,"inviteuserid":"bob"})", 4, 3));
    serve(invite(R"({"type":1,"value":6,"sender":"M","maptype":2,"istestmap":0,"mapid":99,"mapversion":7,"inviteuserid":"cat"})",
                 9, 4));
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    // All four lines have chat type 9, but the payload's type sorts them: the guild and watch
    // lines stand in the world list, the two team ones in the invitations.
    ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 2);

    // Guild recruitment: asks for the guild at once.
    press(row(w, 0), "Cell_3/Msg/Btn_Join");
    // Awaited first, because the next line takes element 0 of what was sent.
    ASSERT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::guild::CGuildJoinInfoRequire>()));
    EXPECT_EQ(h->sentOf<pto::guild::CGuildJoinInfoRequire>(data::LogicLink::idOf<pto::guild::CGuildJoinInfoRequire>())[0].guildid(),
              88u);
    // Spectating: always asks first.
    press(row(w, 1), "Cell_3/Msg/Btn_Join");
    EXPECT_TRUE(box->getRoot()->isVisible());
    EXPECT_EQ(textAt(box->getRoot(), "Root/Wnd/Tips"), "Watch it?");
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    const int observe = data::LogicLink::idOf<pto::room::CMatchObserve>();
    ASSERT_TRUE(h->waitForSent(observe));
    const auto watched = h->sentOf<pto::room::CMatchObserve>(observe)[0];
    EXPECT_EQ(watched.matchid(), 12u);
    EXPECT_EQ(watched.obuserid(), "star");
    EXPECT_EQ(watched.version(), "1.2a");
    EXPECT_FALSE(watched.has_userinfo());

    // Team invitations: the own match zone joins at once, another asks, and the box acts on
    // what the line said when it was touched even when the list is emptied before yes.
    press(w->root(), "Root/Wnd/Public/Cell_3/Back");
    ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 2);
    press(row(w, 0), "Cell_3/Msg/Btn_Join");
    // The entry reads map type, group, inviter, test-map flag, map id and map version. This
    // payload leaves out the last three, which come out as 1, 0 and 0.
    EXPECT_EQ(lobby.accepted, (Strings{"3 5 bob 1 0 0"}));
    // This line's area is 9 and the player's is 4, so it asks and the accepted list stays at one
    // entry.
    press(row(w, 1), "Cell_3/Msg/Btn_Join");
    EXPECT_EQ(lobby.accepted.size(), 1u);
    EXPECT_EQ(textAt(box->getRoot(), "Root/Wnd/Tips"), "Join?");
    // A workshop map's invitation is answered from the map's window its Yes opens: the box names
    // that window, and no group its Yes would send.
    const BoxSubjectNames* subject = PopBoxesManager::Instance()->shownConfirmSubject();
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->field, "");
    EXPECT_EQ(subject->opens, "CustomMapInfoHUD");
    chat().globalMsg.worldInviteMsgs.clear();
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    // The second entry has each field from its payload, with the test-map flag at the 0 given
    // there, although the list it came from is already empty.
    EXPECT_EQ(lobby.accepted, (Strings{"3 5 bob 1 0 0", "2 6 cat 0 99 7"}));

    // An index before or past the list does nothing.
    serve(invite(R"({"type":1,"value":5,"inviteuserid":"bob"})", 4, 5));
    // The list was emptied above and has had one line since, at index 0, so 1 is the first index
    // past its end.
    for (int index : {-1, 1, 7}) {
        auto* stray = engine::ui::Button::create();
        stray->setTag(index);
        tresk::testsupport::asPressOf(stray,
                                      [&] { w->onClickEnterGroupButton(stray, TouchEventType::Ended); });
    }
    EXPECT_EQ(lobby.accepted.size(), 2u);
    ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previous);
    QuaryDataManager::s_Instance.m_iMatchArea = -1;
}

// With the connection refusing, a guild line's join and a watch line's yes show the network tip.
TEST_F(ChatTest, RefusedInvitationRequestsShowTheNetworkTip) {
    auto line = [](const char* payload, int64_t no) {
        pto::chat::SSendMessage m = channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "come", no, 9);
        m.set_msg1(payload);
        return m;
    };
    serve(line(R"({"type":2,"value":88,"sender":"R"})", 1));
    serve(line(R"({"type":3,"value":12,"userid":"star"})", 2));
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->numberOfCellsInTableView(w->table()), 2);
    ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    // Gives an empty string when there is no tip or no label in it, so a missing tip fails the
    // comparison instead of ending in a null access.
    auto tipText = [] {
        MessageTip* tip = MessageTip::getInstance();
        auto* label = tip != nullptr && tip->getRoot() != nullptr
                          ? tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips")
                          : nullptr;
        return label != nullptr ? label->getString() : std::string();
    };
    // Cut after the lines have been served and the window is open, so that what fails is the
    // requests and not the set-up.
    h->disconnect();
    press(row(w, 0), "Cell_3/Msg/Btn_Join");
    EXPECT_EQ(tipText(), nodes::text(3004));
    // Takes the first tip away; otherwise its text could still be read below and pass for the
    // second one.
    MessageTip::deinit();
    press(row(w, 1), "Cell_3/Msg/Btn_Join");
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(tipText(), nodes::text(3004));
}

// The button keeps no hold on its line but looks it up at the press, so a line that has left the
// store in the meantime must lead to nothing at all.
TEST_F(ChatTest, TranslateButtonsFindTheirLineAgainOrDoNothing) {
    // These are static members shared by the whole run, which is why they are cleared at the end.
    CChatDataMgr::appid = "APP";
    CChatDataMgr::secret_key = "KEY";
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "hola", 1));
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    engine::Node* translate = at(row(w, 0), "Cell_3/Msg/Btn_Translate");
    ASSERT_NE(translate, nullptr);
    // With the line held, the store is asked (and logs that no endpoint is set).
    size_t before = h->logs.lines.size();
    press(translate);
    EXPECT_GT(h->logs.lines.size(), before);
    // The line is gone: the key finds nothing and the store is not asked.
    chat().globalMsg.ClearChatHistory();
    before = h->logs.lines.size();
    press(translate);
    // The log serves as the witness: it grew when the store was asked, and must stay the same
    // length when it is not.
    EXPECT_EQ(h->logs.lines.size(), before);
    CChatDataMgr::appid.clear();
    CChatDataMgr::secret_key.clear();
}

}  // namespace chattest

namespace chattest {

// A layout that does not load gives no window and a log entry. One that loads but lacks parts
// gives a window in which table and input field are null, and the later calls have to cope with
// that.
TEST_F(ChatTest, FaultyLayoutsOpenNothingOrOnlyWhatTheyHold) {
    auto& files = engine::FileUtils::getInstance();
    files.setSearchPaths({std::string(TRESK_FIXTURES) + "/chat/broken"});
    EXPECT_EQ(tresk::testsupport::asPressOf(
                  scene, [] { return ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::get().makeChat(0, 0, false); }),
              nullptr);
    EXPECT_TRUE(h->logs.contains("Chat: Gui/Chat.csb does not load"));

    // A layout without message area, tab bar or input bar: the window opens on what it has.
    files.setSearchPaths({std::string(TRESK_FIXTURES) + "/chat/bare"});
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "hi", 1));
    Chat* w = openRoom(0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->table(), nullptr);
    EXPECT_EQ(w->inputField(), nullptr);
    // No guild button is shown, so the invitations button takes the second place, as it does in
    // the full layout.
    EXPECT_EQ(at(w->root(), "Root/Wnd/Public/Cell_3")->getPosition().y, 334.f);
    // Called directly, since this layout has no input bar to press on. With no input field there
    // is no text to read.
    tresk::testsupport::asPressOf(w, [&] { w->onClickSendButton(nullptr, TouchEventType::Ended); });
    // Lines of both kinds arrive while the window has no table, so its handlers run with nothing
    // to draw into.
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "bob", "again", 2));
    serve(privateLine("ann", "me", "hi", 1700000000000));
    press(w->root(), "Root/Wnd/Btn_Close");
    EXPECT_EQ(scene->getChildByName("ChatPanel"), nullptr);
    // The search paths belong to the shared file utilities; left as they are, later tests would
    // load the bare layout.
    files.setSearchPaths({});
}

// Drawing the guild's rows is what records the look, with the clock at that moment. Other sub-tabs
// leave the time alone, and a second drawing in the same frame does not move it.
TEST_F(ChatTest, GuildRowsRecordTheLookThroughTheStore) {
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 5;
    for (int i = 1; i <= 3; ++i) serve(channelLine(pto::chat::CHANNEL_TYPE_GUILD, "gil", "news", i));
    EXPECT_EQ(chat().GetGuildCheckTime(), 0);
    Chat* w = openRoom(0, 1);
    ASSERT_NE(w, nullptr);
    const int64_t opened = g_nowMs;
    EXPECT_EQ(chat().GetGuildCheckTime(), opened);
    // The time is also kept in the settings as text, under a key that ends in the user's id.
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey("CHECK_GUILD_MSG_TIME_me", ""), std::to_string(opened));
    // The world sub-tab's rows leave it.
    g_nowMs += 5000;
    press(w->root(), "Root/Wnd/Public/Cell_1/Back");
    EXPECT_EQ(chat().GetGuildCheckTime(), opened);
    // Starts a new frame, so that the guild rows drawn by the next press may record again.
    h->step();
    press(w->root(), "Root/Wnd/Public/Cell_2/Back");
    EXPECT_EQ(chat().GetGuildCheckTime(), opened + 5000);
    // Once a frame, however often the rows are built in it.
    g_nowMs += 1000;
    w->freshTableView(true);
    // The rows were rebuilt with the clock a second further on, but in the frame that had already
    // recorded, so the time stays.
    EXPECT_EQ(chat().GetGuildCheckTime(), opened + 5000);
    h->step();
    w->freshTableView(true);
    EXPECT_EQ(chat().GetGuildCheckTime(), opened + 6000);
}

// A store change that brings no single line (the logout's clear, a team room's start, the
// history after a login, the stored conversations loaded): the open window's list is laid out
// for what the store holds after it, and a partner the store lost is no longer written to.
TEST_F(ChatTest, TheOpenListFollowsTheStoreThroughALogoutANewRoomAndTheHistory) {
    auto logout = [] { data::DataStores::clearData(); };
    // Returns a function instead of serving at once, so the table of cases can name the lines and
    // each round serves them after its own reset.
    auto lines = [this](pto::chat::ChannelType channel) {
        return [this, channel] {
            for (int i = 1; i <= 3; ++i) serve(channelLine(channel, "bob", "line " + std::to_string(i), i));
        };
    };
    auto privateLines = [this] {
        serve(privateLine("ann", "me", "hi", 1700000000000));
        serve(privateLine("ann", "me", "again", 1700000001000));
    };
    // Both lines come in one message, unlike the line-by-line serving above. An ASSERT in a lambda
    // leaves just the lambda, so a failed delivery still shows up in the row count.
    auto history = [this] {
        pto::chat::SGetHistoryChatRecords m;
        for (int i = 1; i <= 2; ++i) *m.add_chatrecords() = channelLine(pto::chat::CHANNEL_TYPE_GUILD, "gil", "old", i);
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::chat::SGetHistoryChatRecords>(), m));
        h->handleAll();
    };
    auto storedConversation = [privateLines] {
        // Saved by the logout's clear, loaded again at the next login.
        privateLines();
        data::DataStores::clearData();
    };
    struct Case {
        const char* name;
        int tab, subTab;
        // before runs ahead of the opening and fills the store; change runs with the window open
        // and is what the window has to follow.
        std::function<void()> before, change;
        long rows;
        const char* target;
    };
    // The clearing cases must end with no rows and no target. The two loading ones start from an
    // empty list: the history brings two guild lines, and the stored conversation comes back with
    // two lines from ann, who then becomes the target.
    const Case cases[] = {
        {"world, logout", 0, 0, lines(pto::chat::CHANNEL_TYPE_WORLD), logout, 0, ""},
        {"guild, logout", 0, 1, lines(pto::chat::CHANNEL_TYPE_GUILD), logout, 0, ""},
        {"team, logout", 0, 3, lines(pto::chat::CHANNEL_TYPE_TEAM), logout, 0, ""},
        {"team, a room opens", 0, 3, lines(pto::chat::CHANNEL_TYPE_TEAM), [] { CTeamMgr::ClearTeamMessages(); }, 0, ""},
        {"private, logout", 1, 0, privateLines, logout, 0, ""},
        {"guild, the history", 0, 1, [] {}, history, 2, ""},
        {"private, stored conversations", 1, 0, storedConversation, [] { chat().loadChatData(); }, 2, "ann"},
    };
    auto& settings = engine::UserDefault::getInstance();
    for (const Case& c : cases) {
        chat().clear();
        // Empties the saved conversations too, so that loadChatData() cannot bring back those of
        // an earlier round.
        settings.setStringForKey("CHAT_DATA_me", "");
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        RoleInfoManager::s_Instance.m_selfInfo.guildId = 7;
        // With a team the public tab opens on the team's sub-tab.
        CTeamMgr::Instance()->m_memberNum = c.subTab == 3 ? 2 : 1;
        c.before();
        // Set a second time, because the stored conversation case logs out in its before step and
        // the saved data is kept under the user's id.
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        Chat* w = openRoom(c.tab, c.subTab);
        ASSERT_NE(w, nullptr) << c.name;
        ASSERT_EQ(w->publicSubTab(), c.subTab) << c.name;
        // Past the window's first delayed reload: what follows is the change's own.
        h->frames(10);
        // Checked once before the change as well, so that a stale table found afterwards comes
        // from the change.
        EXPECT_EQ(tresk::testkit::staleTables(w), "") << c.name;
        c.change();
        h->frames(1);
        EXPECT_EQ(w->numberOfCellsInTableView(w->table()), c.rows) << c.name;
        EXPECT_EQ(tresk::testkit::staleTables(w), "") << c.name;
        if (c.tab == 1) {
            EXPECT_EQ(w->currentTarget(1), c.target) << c.name;
            EXPECT_EQ(shownAt(w->root(), "Root/Wnd/Message/Btn_Remove"), c.rows != 0) << c.name;
            // With the conversation gone, its item and the remove button have to go along with the
            // rows.
            EXPECT_EQ(w->conversationList()->getItems().size(), c.rows != 0 ? 1u : 0u) << c.name;
        }
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
    }
    // Leaves no saved conversation in the settings for a later test to load.
    settings.setStringForKey("CHAT_DATA_me", "");
}

}  // namespace chattest

namespace chattest {

// The items draw the chat store at each of its changes as a window opened then draws them: a line
// in a conversation not shown moves its item's time, text and unread count, and until the player
// chooses a conversation the one shown is the list's first, wherever the list moved it.
TEST_F(ChatTest, ConversationItemsDrawTheStoreAsAWindowOpenedThenDoes) {
    struct Case {
        const char* name;
        bool pick;   // the player chose the second item first
        bool moves;  // the list's order changes: another conversation is read and a new one comes
    };
    // Crosses two questions, whether the player chose a conversation and whether the order of the
    // list changes, since a choice has to survive what would otherwise move the window.
    const Case cases[] = {
        {"a line in the other conversation", false, false},
        {"the list's first changes", false, true},
        {"a line in the other conversation, one chosen", true, false},
        {"the list's first changes, one chosen", true, true},
    };
    // The items as a player reads them: who, the last line's time and text, the unread count,
    // and whether it is the one shown.
    auto drawnItems = [](Chat* w) {
        Strings out;
        for (engine::Node* item : w->conversationList()->getItems()) {
            auto* back = dynamic_cast<engine::ui::Widget*>(at(item, "Cell_2/Back"));
            // An item comes out as, for example, "ann 06:13 hi from ann shown". A back button that
            // is not bright marks the conversation on display.
            out.push_back(item->getStringTag() + " " + textAt(item, "Time") + " " + textAt(item, "Content") +
                          (shownAt(item, "Cell_2/Point") ? " new " + textAt(item, "Cell_2/Point/Num") : "") +
                          (back != nullptr && !back->isBright() ? " shown" : ""));
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat().clear();
        g_nowMs = 1700000100000;
        serve(privateLine("ann", "me", "hi from ann", 1700000000000));
        serve(privateLine("bob", "me", "hi from bob", 1700000001000));
        Chat* w = openRoom(1, 0);
        ASSERT_NE(w, nullptr);
        h->frames(10);
        const std::string first = w->currentTarget(1);
        ASSERT_EQ(first, chat().chatInfos.front()->userId);
        const std::string other = first == "ann" ? "bob" : "ann";
        std::string chosen = first;
        if (c.pick) {
            // Finds the item of the conversation not on display, whichever place it has in the
            // list.
            engine::Node* item = w->conversationList()->getItem(chat().chatInfos[0]->userId == other ? 0 : 1);
            press(item, "Cell_2/Back");
            chosen = other;
            ASSERT_EQ(w->currentTarget(1), other);
        }
        // The conversation the window does not show at this point, so the line served to it below
        // is not read on arrival.
        const std::string unshown = chosen == "ann" ? "bob" : "ann";
        g_nowMs += 120000;
        if (c.moves) {
            // Read elsewhere (another window showed it), then a new conversation sorts the list.
            chat().markConversationRead(unshown);
            serve(privateLine("cat", "me", "hi from cat", g_nowMs));
        }
        // Stamped one second after the new conversation's line, which makes it the latest of them.
        serve(privateLine(unshown, "me", "later", g_nowMs + 1000));
        h->frames(2);
        const std::string front = chat().chatInfos.front()->userId;
        // A chosen conversation stays. Without a choice the window follows whatever is first in
        // the store now.
        EXPECT_EQ(w->currentTarget(1), c.pick ? chosen : front);
        const Strings aged = drawnItems(w);
        bool laterShown = false;
        // rfind with position 0 tests whether the item starts with that user, so the new text is
        // accepted just on the right item.
        for (const std::string& item : aged) laterShown |= item.rfind(unshown + " ", 0) == 0 && item.find(" later") != std::string::npos;
        EXPECT_TRUE(laterShown) << testing::PrintToString(aged);
        // Skipped after a choice: a new window would open on the first conversation, not on the
        // chosen one, so the two could rightly differ.
        if (!c.pick) {
            // A window opened now reads the one it shows, as the aged one did.
            Chat* fresh = openRoom(1, 0, false, "ChatPanel2");
            ASSERT_NE(fresh, nullptr);
            h->frames(10);
            EXPECT_EQ(fresh->currentTarget(1), w->currentTarget(1));
            EXPECT_EQ(drawnItems(w), drawnItems(fresh));
            tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel2"));
        }
        tresk::testsupport::closeAsPress(scene->getChildByName("ChatPanel"));
        h->frames(1);
    }
}

// Until the player picks a channel the window shows the one it would open on now: a team formed
// or left moves it as a fresh copy would open; a channel the player picked stays.
TEST_F(ChatTest, TheChannelShownFollowsTheTeamUntilThePlayerPicksOne) {
    // Changes the team the way the server does, by a member list, and then runs frames so that the
    // window can react. The first member is the captain; an empty list means the team is gone.
    auto team = [this](int members) {
        pto::room::SGroupMemberInfo m;
        m.set_groupid(42);
        for (int i = 0; i < members; ++i) {
            auto* r = m.add_members();
            r->set_userid("member" + std::to_string(i));
            r->set_position(static_cast<uint32_t>(i));
            r->set_iscaptain(i == 0);
        }
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::room::SGroupMemberInfo>(), m));
        h->handleAll();
        h->frames(2);
        // Makes sure the team store took the message; if it had not, the window would have had
        // nothing to follow.
        ASSERT_EQ(CTeamMgr::Instance()->getGroupMemberNum(), members);
    };
    CTeamMgr::Instance()->Init();  // the team store hears its messages, whatever a test before did
    CTeamMgr::Instance()->m_memberNum = 1;
    Chat* w = openLobby(0, false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->publicSubTab(), 0);
    // Members, then the sub-tab expected: two or three make a team and show 3, one or none go back
    // to 0.
    const std::pair<int, int> steps[] = {{2, 3}, {1, 0}, {3, 3}, {0, 0}};
    for (const auto& [members, shown] : steps) {
        SCOPED_TRACE(members);
        team(members);
        EXPECT_EQ(w->publicSubTab(), shown);
        EXPECT_EQ(shownAt(w->root(), "Root/Wnd/Public/Cell_4"), members > 1);
        tresk::testsupport::expectCopyDrawsAsWindow(w, scene);
    }
    // The world channel is already on display here, so the press changes nothing to be seen. It
    // still counts as a choice, and the team formed next must not move the window.
    press(w->root(), "Root/Wnd/Public/Cell_1/Back");
    team(2);
    EXPECT_EQ(w->publicSubTab(), 0) << "the world channel the player picked stays";
    tresk::testsupport::closeAsPress(w);
}

// The public tab a press brings up shows the channel a window opened on it now would: the team's
// while in a team, whatever tab the window opened on.
TEST_F(ChatTest, ThePublicTabPressedShowsTheTeamChannelInATeam) {
    CTeamMgr::Instance()->m_memberNum = 2;
    // Opened on the private tab, so the public one has not been shown yet when it is pressed.
    Chat* w = openRoom(1, 0);
    ASSERT_NE(w, nullptr);
    press(w->root(), "Root/Wnd/TabBar/Btn_1");
    Chat* now = openRoom(0, 0, false, "ChatPanel2");
    ASSERT_NE(now, nullptr);
    // Pinned to 3, because two windows both wrongly on 0 would satisfy the comparison below.
    EXPECT_EQ(now->publicSubTab(), 3);
    EXPECT_EQ(w->publicSubTab(), now->publicSubTab());
    tresk::testsupport::closeAsPress(now);
    tresk::testsupport::closeAsPress(w);
}

// A line that comes into the conversation shown is read, but the store is told so by the window's
// own update, never in the draw that shows it: what the store's notice makes others do (the lobby's
// unread strip) would be refused in a draw.
TEST_F(ChatTest, ALineThatComesIntoTheConversationShownIsMarkedReadOutsideTheDraw) {
    serve(privateLine("ann", "me", "hi from ann", 1700000000000));
    serve(privateLine("bob", "me", "hi from bob", 1700000001000));
    Chat* w = openRoom(1, 0);
    ASSERT_NE(w, nullptr);
    const std::string shown = w->currentTarget(1);
    ASSERT_FALSE(shown.empty());
    std::vector<std::string> heardIn;
    ILogicEventHandler listener;
    // Notes what the engine is running at the moment of each notice, or that it is running
    // nothing. The check at the end goes through these notes.
    events()->ChatMessageUpdate.RegisterCallback(engine::doors::key(), &listener, [&heardIn](const LogicEventArgs&) {
        const auto running = engine::acts::current();
        heardIn.push_back(running ? running->describe() : "no context");
        return true;
    });
    // Goes to the conversation on display, so the window has to mark it read by itself, without a
    // press.
    serve(privateLine(shown, "me", "one more", 1700000003000));
    h->frames(2);
    EXPECT_EQ(chat().FindChatInfo(shown)->NewMessageCount(), 0) << "the line shown is read";
    EXPECT_EQ(w->numberOfCellsInTableView(w->table()), static_cast<long>(chat().FindChatInfo(shown)->cells.size()));
    for (const std::string& in : heardIn) EXPECT_EQ(in.find("redraw"), std::string::npos) << in;
    // Has to come before the end of the test, since the callback holds a reference to the local
    // list.
    events()->ChatMessageUpdate.UnRegisterCallback(engine::doors::key(), &listener);
    tresk::testsupport::closeAsPress(w);
}

}  // namespace chattest
