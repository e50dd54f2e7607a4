// One chat window used the way a player goes through it: a voice line on the world sub-tab, a
// golden horn, a private chat started with a fan, and both quick lists edited, each step against
// what the earlier ones left behind.
#include "tests/ui/ChatSubWindowsKit.h"

namespace chattest {

class ChatSessionTest : public ChatSubWindowTest {
protected:
    void SetUp() override {
        ChatSubWindowTest::SetUp();
        openVoice();
        stockHorns();
        quickLists();
    }
    Strings sentLines() {
        Strings out;
        for (const auto& m : sent<pto::chat::CChatMessage>(0))
            out.push_back(std::to_string(m.channeltype()) + " " + std::to_string(m.chattype()) + " " + m.msg() + " [" +
                          m.msg1() + "] " + m.targetuserid());
        return out;
    }
    size_t waitLines(size_t count) { return sent<pto::chat::CChatMessage>(count).size(); }
    static Strings contents(int list) {
        Strings out;
        for (const auto& e : chat().fastChats[list]) out.push_back(std::to_string(e.fastno()) + " " + e.content());
        return out;
    }
    static Strings rowTexts(engine::ui::ListView* list) {
        Strings out;
        for (auto* item : list->getItems())
            if (item->isVisible()) out.push_back(textAt(item, "Tag"));
        return out;
    }
};

TEST_F(ChatSessionTest, TalkHornPrivateChatAndBothQuickListsInOneWindow) {
    // What the server holds when the lobby opens the window.
    own(ChatHorn::kGoldenItem, 2);
    fans(3, 3);
    entries(0, {{651, 1}, {652, 2}});
    entries(1, {{661, 1}, {662, 2}});
    const std::string clip = R"({"file":"v.amr","url":"https://v/7","time":3})";
    voice.uploadAs = "file-7";
    voice.uploadPayload = clip;
    attachVoice();

    Chat* w = openLobby(0, false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->tab(), Chat::CHAT_TAB_PUBLIC);
    ASSERT_EQ(w->publicSubTab(), 0);

    // Hold to talk on the world sub-tab for three seconds and let go: the engine uploads, reports
    // it on its next update, and the window sends the world voice line.
    toSpeaker(w);
    down();
    ASSERT_TRUE(w->recording());
    seconds(3.f);
    up();
    EXPECT_FALSE(w->recording());
    EXPECT_EQ(recording(), (Strings{"start PUBLIC_TAB_0", "stop", "upload PUBLIC_TAB_0 [] 6000"}));
    h->frames(2);
    EXPECT_TRUE(voice.pendingUploads.empty());
    ASSERT_EQ(waitLines(1), 1u);
    EXPECT_EQ(sentLines(), (Strings{"2 10 file-7 [" + clip + "] "}));

    // The golden horn from the world sub-tab's count.
    EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/Message/Useable"));
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Useable/Cell_1/Num"), "2");
    press(w->root(), "Root/Wnd/Message/Useable/Cell_1");
    ChatHorn* hw = horn(w);
    ASSERT_NE(hw, nullptr);
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/Title"), "Golden");
    typeInHorn(hw, "hear me all");
    EXPECT_EQ(textAt(hw->root(), "Root/Wnd/LimitTips"), "left 109");
    press(hw->root(), "Root/Wnd/Btn_Enter");
    EXPECT_EQ(horn(w), nullptr);
    ASSERT_EQ(waitLines(2), 2u);
    EXPECT_EQ(sentLines().back(), "2 33 hear me all [] ");
    // The server spends the horn and broadcasts the line: the count and the golden panel follow.
    own(ChatHorn::kGoldenItem, 1);
    serve(channelLine(pto::chat::CHANNEL_TYPE_WORLD, "me", "hear me all", 1, 33));
    EXPECT_EQ(textAt(w->root(), "Root/Wnd/Message/Useable/Cell_1/Num"), "1");
    engine::Node* panel = at(w->root(), "Root/Wnd/Message/GoldenMsg");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());

    // A private chat with a fan from the new-chat popup: touched once to pick, again to open.
    press(w->root(), "Root/Wnd/TabBar/Btn_2");
    ASSERT_EQ(w->tab(), Chat::CHAT_TAB_PRIVATE);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Message/Useable"));
    ChatCreate* p = newChatPopup(w);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->numberOfCellsInTableView(p->table()), 3);
    touch(p, 1);
    EXPECT_EQ(p->selectedUserId(), "f1");
    touch(p, 1);
    seconds(0.5f);
    EXPECT_EQ(w->getChildByName("ChatCreate"), nullptr);
    EXPECT_EQ(w->tab(), Chat::CHAT_TAB_PRIVATE);
    EXPECT_EQ(w->currentTarget(1), "f1");
    const SChatInfo* partner = chat().FindChatInfo("f1");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->name, "fan1");
    // What the player says now goes to the fan: a typed line and a voice line under the fan's id.
    type(w, "hi fan");
    send(w);
    ASSERT_EQ(waitLines(3), 3u);
    EXPECT_EQ(sentLines().back(), "3 1 hi fan [] f1");
    seconds(1.f);  // the hold-to-talk button rests a second after a release
    toSpeaker(w);
    down();
    ASSERT_TRUE(w->recording());
    seconds(2.f);
    up();
    EXPECT_EQ(recording().back(), "upload f1 [] 6000");
    h->frames(2);
    ASSERT_EQ(waitLines(4), 4u);
    EXPECT_EQ(sentLines().back(), "3 2 [voice] [file-7] f1");

    // The chat's own quick list, from the edit row of the quick panel: a new line goes after the
    // last one, and the server's answer lists it in the list window, where the first line stays
    // selected, and fills the panel.
    press(w->root(), "Root/Wnd/Message/Input/Btn_Quick");
    auto* quick = dynamic_cast<engine::ui::ListView*>(at(w->root(), "Root/Wnd/Message/Input/Btn_Quick/Bubble/List"));
    ASSERT_NE(quick, nullptr);
    ASSERT_EQ(rowTexts(quick), (Strings{"text 651", "text 652", "+"}));
    press(quick->getItems().back());
    auto* list0 = dynamic_cast<ChatQuickMsgEdit*>(w->getChildByName("ChatQuickMsgEdit"));
    ASSERT_NE(list0, nullptr);
    EXPECT_EQ(list0->getQuickType(), CChatDataMgr::DATATYPE_FIRST);
    EXPECT_EQ(rowTexts(list0->list()), (Strings{"text 651", "text 652"}));
    press(list0->root(), "Root/Wnd/Btn_Add");
    ChatQuickMsgCreate* edit = popup(list0);
    ASSERT_NE(edit, nullptr);
    field(edit)->attachWithIME();
    field(edit)->insertText("on my way");
    press(edit->root(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(popup(list0), nullptr);
    auto written = sent<pto::chat::CSetSelfFastChat>(1);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].chatcontent(), "on my way");
    EXPECT_FALSE(written[0].has_fastno());
    EXPECT_EQ(written[0].fastpos(), 3);
    EXPECT_FALSE(written[0].has_fastchattype());
    answerQuick(0, 700, "on my way", 3);
    EXPECT_EQ(contents(0), (Strings{"651 text 651", "652 text 652", "700 on my way"}));
    EXPECT_EQ(rowTexts(list0->list()), (Strings{"text 651", "text 652", "on my way"}));
    EXPECT_EQ(list0->selectedNumber(), 651);
    EXPECT_EQ(marked(list0), 0);
    EXPECT_EQ(rowTexts(quick), (Strings{"text 651", "text 652", "on my way", "+"}));
    press(list0->root(), "Root/Wnd/Btn_Close");
    EXPECT_EQ(w->getChildByName("ChatQuickMsgEdit"), nullptr);

    // The workshop's list beside the window: its second line edited in place, then moved up; the
    // chat's list stays as it was.
    ChatQuickMsgEdit* list1 = openList(1);
    ASSERT_NE(list1, nullptr);
    EXPECT_EQ(rowTexts(list1->list()), (Strings{"text 661", "text 662"}));
    press(list1->list()->getItem(1));
    EXPECT_EQ(list1->selectedNumber(), 662);
    press(list1->list()->getItem(1), "Btn_Edit");
    edit = popup(list1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(field(edit)->getPlaceHolder(), "text 662");
    field(edit)->attachWithIME();
    field(edit)->insertText("build here");
    press(edit->root(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(popup(list1), nullptr);
    written = sent<pto::chat::CSetSelfFastChat>(2);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].chatcontent(), "build here");
    EXPECT_EQ(written[1].fastno(), 662);
    EXPECT_EQ(written[1].fastpos(), 2);
    EXPECT_EQ(written[1].fastchattype(), pto::chat::FastChatType_4);
    answerQuick(1, 662, "build here", 2);
    EXPECT_EQ(contents(1), (Strings{"661 text 661", "662 build here"}));
    EXPECT_EQ(contents(0), (Strings{"651 text 651", "652 text 652", "700 on my way"}));
    EXPECT_EQ(rowTexts(list1->list()), (Strings{"text 661", "build here"}));
    EXPECT_EQ(list1->selectedNumber(), 662);
    EXPECT_EQ(rowTexts(quick), (Strings{"text 651", "text 652", "on my way", "+"}));
    press(list1->list()->getItem(1), "Btn_Up");
    EXPECT_EQ(rowTexts(list1->list()), (Strings{"build here", "text 661"}));
    EXPECT_EQ(marked(list1), 0);
    press(list1->root(), "Root/Wnd/Btn_Close");
    EXPECT_EQ(scene->getChildByName("Quick"), nullptr);
    const auto moved = sent<pto::chat::CChangeFastPos>(1);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].fastchattype(), pto::chat::FastChatType_4);
    ASSERT_EQ(moved[0].fastpos_size(), 2);
    EXPECT_EQ(moved[0].fastpos(0).fastno(), 662);
    EXPECT_EQ(moved[0].fastpos(1).fastno(), 661);

    // The window closes as the player leaves; nothing more goes out.
    press(w->root(), "Root/Wnd/Btn_Close");
    EXPECT_EQ(scene->getChildByName("ChatPanel"), nullptr);
    h->frames(2);
    EXPECT_EQ(sent<pto::chat::CChatMessage>(0).size(), 4u);
}

}  // namespace chattest
