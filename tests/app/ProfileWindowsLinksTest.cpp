// The find-player window (from a stand-in of the friends window), the quick-action bar beside
// a head tapped in the lobby and the paid praise popup, with the app's answers and a logic
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/chat/CChatDataMgr.h"
#include "data/chat/ChatRecords.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/WindowPart.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "platform/DeviceManager.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/profile/PlayerQuickOperation.h"
#include "ui/features/profile/PraiseConform.h"
#include "ui/features/profile/SearchFriend.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/store/PlayerAsks.h"
#include "ui/store/RoleWidgets.h"

namespace profilewindowslinks {

using profilelinks::friendRecord;
using profilelinks::idOf;
using pto::friends::FriendInfo;

// The friends window until it lands: its find-friend button makes the window by class name
// and adds it as a plain child.
engine::Node* openFindFriend(engine::Node* lobby) {
    // The holder gets the child name "Friend", and search() looks it up by that name, so renaming
    // it here makes every lookup of the find-player window fail.
    engine::Node* friendsWindow = tresk::testsupport::holderOnScene(lobby, "Friend", 100, "Friend");
    if (friendsWindow == nullptr) return nullptr;
    // The friends window's search tab.
    engine::Node* search = tresk::testsupport::asPressOf(
        friendsWindow, [] { return ui::neighbours::WindowMakers::make("SearchFriend"); });
    // The window is added without a name, which is why search() has to find it by type among the
    // holder's children.
    if (search != nullptr) friendsWindow->addChild(search);
    // Null comes back when either the holder or the window could not be made, so callers assert on
    // the result before they go on.
    return search;
}

// The helpers below look the window up afresh on each call and keep no pointer to it. A test can
// therefore close the window, open another and go on with the same helpers.
class ProfileWindowsLinks : public profilelinks::ProfileLinks {
protected:
    // Plays the server's list message. The type is the raw number: these tests use 1 for the
    // follow list, 2 for the fan list and 16 for a search result. An empty vector still sends a
    // message, one with a type and no players.
    void friendList(int type, const std::vector<FriendInfo>& records) {
        pto::friends::SSyncFriendList m;
        m.set_friendtype(static_cast<pto::friends::FriendType>(type));
        for (const auto& r : records) *m.add_friends() = r;
        serverSends(m);
    }
    // The get-type picks the list: 1 is what tab 2 shows, 2 is what tab 3 shows, and 3 is the
    // players met lately, which neither tab shows.
    void playerList(int getType, const std::vector<FriendInfo>& records) {
        pto::friends::SGetPlayerList m;
        m.set_gettype(static_cast<pto::friends::GETTYPE>(getType));
        for (const auto& r : records) *m.add_friinfo() = r;
        serverSends(m);
    }
    // Null stands for a closed window as well as for a missing lobby or holder. Tests use that
    // null to check that the Back key closed the window.
    SearchFriend* search() {
        engine::Node* f = lobby() ? lobby()->getChildByName("Friend") : nullptr;
        if (f == nullptr) return nullptr;
        for (engine::Node* c : f->getChildren())
            if (auto* s = dynamic_cast<SearchFriend*>(c)) return s;
        return nullptr;
    }
    // This helper and the two after it use search() unchecked, so the window must be open when
    // they are called.
    engine::ui::ListView* listAt(const std::string& path) {
        return nodes::childAs<engine::ui::ListView>(search()->root(), path);
    }
    engine::ui::TextField* input() {
        return nodes::childAs<engine::ui::TextField>(search()->root(), "Root/Wnd/Page_1/Search/Input");
    }
    // The tab of the current page is the one that is not bright, so false here means that tab n is
    // selected.
    bool tabBright(int n) {
        return nodes::childAs<engine::ui::Widget>(search()->root(), "Root/Wnd/TabBar/Tab_" + std::to_string(n))->isBright();
    }
    // The player's press on the confirm box's Sure.
    void pressOk() {
        // The confirm box must already be up, since its pointer is used directly. The handler is
        // called with an ended touch and no sender, as if a finger had just been lifted from Sure.
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        tresk::testsupport::asPressOf(box->getRoot(), [box] { box->onClickSure(nullptr, profilelinks::Touch::Ended); });
    }
};

// --- the find-player window

TEST_F(ProfileWindowsLinks, OpeningShowsTheSearchPageAndTheCurrentTabSendsNothing) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(openFindFriend(s), nullptr);
    ASSERT_NE(search(), nullptr);
    engine::Node* root = search()->root();
    // Page 1 is the search page. Its result list, the notice and the row template stay hidden
    // until there is something to show.
    EXPECT_EQ(search()->currentPage(), 1);
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page_1"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Page_1/Result/List"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Page_2"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Tips"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Cell"));
    EXPECT_FALSE(tabBright(1));
    EXPECT_TRUE(tabBright(2));
    EXPECT_TRUE(tabBright(3));
    // Tab 1 is already current. It is pressed before tab 3 so that a player-list request sent by
    // it would come first and break the checks on count and get-type below.
    release(at(root, "Root/Wnd/TabBar/Tab_1"));
    // Tab 3 asks for the list of get-type 2; it is the first player-list request.
    release(at(root, "Root/Wnd/TabBar/Tab_3"));
    auto asks = sent<pto::friends::CGetPlayer>(1);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].gettype(), 2);
    EXPECT_EQ(search()->currentPage(), 3);
    EXPECT_TRUE(tabBright(1));
    EXPECT_FALSE(tabBright(3));
}

TEST_F(ProfileWindowsLinks, ASearchReplyShowsTheResultsUntilATabIsPressed) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(openFindFriend(s), nullptr);
    // The search is made with tab 2 current, so the reply has to bring page 1 back by itself.
    // Started from page 1, the test could not tell a switch from no switch.
    release(at(search()->root(), "Root/Wnd/TabBar/Tab_2"));
    // The spaces around the number are there to show whether the text is trimmed before it is
    // sent.
    input()->setString(" 10086 ");
    release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Find"));
    auto asks = sent<pto::friends::CGetFriendList>(1);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].friendtype(), 16);
    // Sent as typed.
    EXPECT_EQ(asks[0].userinfo(), " 10086 ");

    // The reply carries type 16, the same number as the request. The "#77" in the nickname checks
    // the row's name, which is drawn without the part from "#" on.
    friendList(16, {friendRecord("10086", 0, "Found#77")});
    engine::Node* root = search()->root();
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page_1"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Page_2"));
    ASSERT_TRUE(shownAt(root, "Root/Wnd/Page_1/Result/List"));
    ASSERT_EQ(listAt("Root/Wnd/Page_1/Result/List")->getItems().size(), 1u);
    EXPECT_EQ(textAt(listAt("Root/Wnd/Page_1/Result/List")->getItem(0), "Name"), "Found");
    // Taking the reply also empties the input, so the next search starts from a blank field.
    EXPECT_EQ(input()->getString(), "");
    EXPECT_EQ(search()->currentPage(), SearchFriend::kPageResult);
    // A list that comes meanwhile redraws the result the player is reading; the tab's press
    // shows the tab's list again.
    playerList(1, {friendRecord("p1", 0), friendRecord("p2", 0)});
    // Two players have just come for tab 2, yet the result keeps its one row and page 2 stays
    // hidden.
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page_1"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Page_2"));
    ASSERT_EQ(listAt("Root/Wnd/Page_1/Result/List")->getItems().size(), 1u);
    release(at(search()->root(), "Root/Wnd/TabBar/Tab_2"));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Page_2"));
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Page_1"));
    // No further answer was sent after the press, so these two rows come from the list that
    // arrived while the result was on show.
    EXPECT_EQ(listAt("Root/Wnd/Page_2/List")->getItems().size(), 2u);
}

TEST_F(ProfileWindowsLinks, EmptyListsShowTheirNotices) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(openFindFriend(s), nullptr);
    struct Case {
        int tab;       // 0: a search reply
        int getType;
        const char* notice;
    };
    // Each case ends with an empty list but gets there differently: a search reply for tab 0,
    // get-type 1 for tab 2 and get-type 2 for tab 3. The three notices have different texts, so a
    // notice left over from the case before would fail.
    for (const Case& c : {Case{0, 0, "T40150"}, Case{2, 1, "T40151"}, Case{3, 2, "T40152"}}) {
        SCOPED_TRACE(c.notice);
        if (c.tab == 0) {
            input()->setString("nobody");
            // The search has to be asked for first, because a result that this window did not ask
            // for does not switch it to the result page.
            release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Find"));
            friendList(16, {});
        } else {
            release(at(search()->root(), "Root/Wnd/TabBar/Tab_" + std::to_string(c.tab)));
            playerList(c.getType, {});
        }
        EXPECT_TRUE(shownAt(search()->root(), "Root/Wnd/Tips"));
        EXPECT_EQ(textAt(search()->root(), "Root/Wnd/Tips/Tag"), c.notice);
    }
    // A list with players hides the notice.
    playerList(2, {friendRecord("p", 0)});
    // The last case left tab 3 current, so the get-type 2 list just sent belongs to the page on
    // show.
    EXPECT_FALSE(shownAt(search()->root(), "Root/Wnd/Tips"));
}

TEST_F(ProfileWindowsLinks, RowsShowTheFollowMarksAndTheButtonFollowsOrUnfollows) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    // "one" is followed one way, "two" both ways, "three" not at all.
    friendList(1, {friendRecord("one", 1), friendRecord("two", 3)});
    ASSERT_NE(openFindFriend(s), nullptr);
    release(at(search()->root(), "Root/Wnd/TabBar/Tab_2"));
    // The number in friendRecord tells the relation: 0 is none, 1 is followed, 2 is a fan and 3 is
    // both, that is 1 + 2. The follow list was sent before the window opened, and it agrees with
    // these records.
    playerList(1, {friendRecord("one", 1), friendRecord("two", 3), friendRecord("three", 0)});
    engine::ui::ListView* list = listAt("Root/Wnd/Page_2/List");
    ASSERT_EQ(list->getItems().size(), 3u);
    // Each flag is the expected visibility of one node in the row: the unfollowed look, the
    // followed look, its one-way and two-way marks, and the blacklist button.
    struct Case {
        const char* userId;
        bool normal, press, one, two, blacklist;
    };
    // Exactly one of the two looks shows in a row, and the marks 1 and 2 belong to the followed
    // look. The blacklist button goes with the unfollowed row alone.
    const Case cases[] = {
        {"one", false, true, true, false, false},
        {"two", false, true, false, true, false},
        {"three", true, false, false, false, true},
    };
    // A row is found by the user id that its follow button carries as a string tag, so the test
    // does not depend on the order in which the list puts its rows.
    auto rowOf = [list](const std::string& userId) -> engine::Node* {
        for (engine::ui::Widget* r : list->getItems())
            if (at(r, "Btn_Follow") != nullptr && at(r, "Btn_Follow")->getStringTag() == userId) return r;
        return nullptr;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        engine::Node* row = rowOf(c.userId);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(shownAt(row, "Btn_Follow/Normal"), c.normal);
        EXPECT_EQ(shownAt(row, "Btn_Follow/Press"), c.press);
        EXPECT_EQ(shownAt(row, "Btn_Follow/Press/1"), c.one);
        EXPECT_EQ(shownAt(row, "Btn_Follow/Press/2"), c.two);
        EXPECT_EQ(shownAt(row, "Btn_Blacklist"), c.blacklist);
    }
    // "three" is followed at once; "one" after the confirmation.
    release(at(rowOf("three"), "Btn_Follow"));
    // Unfollowing first brings up the confirm box, so without pressOk() the second operation would
    // not be sent.
    release(at(rowOf("one"), "Btn_Follow"));
    pressOk();
    // The operations come in the order of the presses: 1 follows "three", then 2 unfollows "one".
    auto ops = sent<pto::friends::COperateFriend>(2);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].friendop(), 1);
    EXPECT_EQ(ops[0].userid(), "three");
    EXPECT_EQ(ops[1].friendop(), 2);
    EXPECT_EQ(ops[1].userid(), "one");
}

TEST_F(ProfileWindowsLinks, FindAndPasteRefuseEmptyTextsAndTheBackKeyCloses) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(openFindFriend(s), nullptr);
    // Nothing was typed, so the press on Find gives a tip where a search would otherwise go out.
    release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Find"));
    EXPECT_EQ(lastTip(), "T504");

    auto& host = engine::HostBridge::getInstance();
    // The number of host calls is taken before the press, so that an earlier call cannot pass for
    // the one the paste button makes.
    const size_t before = host.getCalls().size();
    release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Paste"));
    const auto calls = host.getCalls();
    ASSERT_GT(calls.size(), before);
    EXPECT_EQ(calls.back().name, "getFromClipboard");
    DeviceManager::onClipboardText("U-778");
    // The clipboard text arrives by a callback apart from the press, and a step is run before the
    // input is read so that the text can reach the window.
    h->step();
    EXPECT_EQ(input()->getString(), "U-778");
    release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Paste"));
    DeviceManager::onClipboardText("");
    h->step();
    // An empty clipboard gives a tip and leaves the text of the earlier paste in place.
    EXPECT_EQ(input()->getString(), "U-778");
    EXPECT_EQ(lastTip(), "T5050");

    h->key(engine::KeyCode::Back);
    EXPECT_EQ(search(), nullptr);
    // Back closes the find-player window alone, and the holder it was opened from stays on the
    // lobby.
    ASSERT_NE(s->getChildByName("Friend"), nullptr);
    // A closed window hears no more events.
    DeviceManager::onClipboardText("late");
    // Nothing is checked after this step. The test passes if the late text does no harm with the
    // window gone.
    h->step();
}

// Only the answers to its own search and paste switch the page, empty or fill the input: a
// search result nobody here asked for (an earlier window's, whose window closed), the players
// met lately (the invite windows' list) and a clipboard text it did not ask for only redraw.
TEST_F(ProfileWindowsLinks, AnswersItDidNotAskForLeaveThePageAndTheInput) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(openFindFriend(s), nullptr);
    // The first window asks for both a search and a paste, and it is closed before either is
    // answered. The two late answers then meet a second window that asked for neither.
    input()->setString("10086");
    release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Find"));
    release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Paste"));
    ASSERT_EQ(sent<pto::friends::CGetFriendList>(1).size(), 1u);
    h->key(engine::KeyCode::Back);
    ASSERT_EQ(search(), nullptr);
    // The second window goes under the same "Friend" holder, so search() finds it from here on.
    engine::Node* again = tresk::testsupport::asOpeningOf(
        "SearchFriend", [] { return ui::neighbours::WindowMakers::make("SearchFriend"); });
    ASSERT_NE(again, nullptr);
    s->getChildByName("Friend")->addChild(again);
    release(at(search()->root(), "Root/Wnd/TabBar/Tab_2"));
    // Tab 2 and this text are the state to protect: a wrong switch would show page 1, and a wrong
    // answer would empty or replace "typed".
    input()->setString("typed");
    struct Case {
        const char* what;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"the closed window's search", [&] { friendList(16, {friendRecord("10086", 0)}); }},
        {"the players met lately", [&] { playerList(3, {friendRecord("met", 0)}); }},
        {"the closed window's paste", [&] {
             DeviceManager::onClipboardText("pasted");
             h->step();
         }},
    };
    // The cases run one after another on the same window without a reset, so a change made by one
    // would also show in those after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.answer();
        EXPECT_EQ(search()->currentPage(), 2);
        EXPECT_TRUE(shownAt(search()->root(), "Root/Wnd/Page_2"));
        EXPECT_EQ(input()->getString(), "typed");
    }
    // Its own search still switches and empties.
    release(at(search()->root(), "Root/Wnd/Page_1/Search/Btn_Find"));
    // This is the same kind of message that the first case saw ignored. It is taken now because
    // the window that gets it has just pressed Find.
    friendList(16, {friendRecord("typed", 0)});
    EXPECT_TRUE(shownAt(search()->root(), "Root/Wnd/Page_1/Result/List"));
    EXPECT_EQ(input()->getString(), "");
}

// --- the quick-action bar

using profilelinks::RecordingChats;

// Puts a recorder in the place of the chat window's calls, so the tests can read which chat calls
// a button made, and in what order.
class QuickOperationLinks : public ProfileWindowsLinks {
protected:
    void SetUp() override {
        ProfileWindowsLinks::SetUp();
        // swap() hands back the calls that were installed before. They are kept because TearDown
        // has to put them back.
        previousChats = ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::swap(&chats);
    }
    void TearDown() override {
        // The recorder is a member of this fixture and dies with it, so the earlier calls must be
        // back in place before that happens.
        ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::swap(previousChats);
        // A chat started from the bar leaves a record in this shared instance. Dropping the
        // instance keeps the record out of the next test.
        CChatDataMgr::destroyInstance();
        ProfileWindowsLinks::TearDown();
    }
    // A head cell of a lobby list whose touch opens the bar (tag 2).
    engine::Node* headCell(MainScene* s, const std::string& userId, const engine::Vec2& at) {
        engine::Node* head = engine::Node::create();
        head->setContentSize(engine::Size(100, 100));
        head->setPosition(at);
        // Inside the lobby's own layout, a part of its scene (a stand-in).
        engine::Node* layout = s->getChildByName("LobbyLayout");
        // The layout is made by the first head and reused by later ones in the same scene.
        if (layout == nullptr) {
            layout = engine::ScenePartNode::create();
            s->addChild(layout, 50, "LobbyLayout");
        }
        // Every head has the same name, and the tests reach it by the path "LobbyLayout/HeadCell".
        // They close a head before making the next one, so that the path leads to the new head.
        layout->addChild(head, 50, "HeadCell");
        storeview::setHeadIcon(RoleInfoManager::s_Instance, head, 1, userId, "", 2, false, 0, false);
        // The touch area sits inside the "Cell" that setHeadIcon() hangs under the head. Callers
        // press this node and not the head itself.
        return head->getChildByPath("Cell/Btn_Hot");
    }
    // Null means that the bar is closed, or that the lobby is not there.
    PlayerQuickOperation* bar() {
        return lobby() ? dynamic_cast<PlayerQuickOperation*>(lobby()->getChildByName("PlayerQuickOperation")) : nullptr;
    }
    // Returns the tags of the visible buttons in the order of their places. A tag is the action
    // type: 1 is chat, 2 is follow and 3 is profile, so a fan who is not followed gives {1, 2, 3}.
    std::vector<int> offered() {
        std::vector<int> out;
        for (int n = 1; n <= 3; ++n) {
            engine::Node* b = at(bar()->root(), "Root/BtnBar/Btn_" + std::to_string(n));
            if (b != nullptr && b->isVisible()) out.push_back(b->getTag());
        }
        return out;
    }
    // Here n is the button's place and not its action type. For a stranger the bar offers {2, 3},
    // so button(1) follows and button(2) opens the profile.
    engine::Node* button(int n) { return at(bar()->root(), "Root/BtnBar/Btn_" + std::to_string(n)); }
    RecordingChats chats;
    ui::neighbours::ChatWindowCalls* previousChats = nullptr;
};

TEST_F(QuickOperationLinks, AHeadTappedInTheLobbyOpensTheBarWithTheActionsThatApply) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    // follow list: "followed" and "both"; fan list: "fan" and "both".
    friendList(1, {friendRecord("followed", 1), friendRecord("both", 3)});
    friendList(2, {friendRecord("fan", 2), friendRecord("both", 3)});
    struct Case {
        const char* userId;
        std::vector<int> types;
    };
    // Chat is offered for those in the fan list, follow for those not in the follow list, and
    // profile in all four cases. So "both" can be chatted with but not followed again.
    const Case cases[] = {
        {"followed", {3}}, {"fan", {1, 2, 3}}, {"both", {1, 3}}, {"stranger", {2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        engine::Node* hot = headCell(s, c.userId, engine::Vec2(200, 300));
        ASSERT_NE(hot, nullptr);
        release(hot);
        ASSERT_NE(bar(), nullptr);
        EXPECT_EQ(bar()->getLocalZOrder(), 999);
        EXPECT_EQ(offered(), c.types);
        // The label's number is 690 plus the action type. The first button reads "Op691" for the
        // fan and "Op692" for the stranger.
        EXPECT_EQ(textAt(button(1), "Tag"), "Op" + std::to_string(690 + c.types[0]));
        // Beside the head: 20 units to its right.
        const engine::Vec2 headAt = hot->getParent()->convertToWorldSpace(hot->getPosition());
        const engine::Vec2 barAt = at(bar()->root(), "Root/BtnBar")->getPosition();
        const engine::Vec2 space = at(bar()->root(), "Root/Space")->getParent()->convertToWorldSpace(
            at(bar()->root(), "Root/Space")->getPosition());
        // The head's place is in world units while the bar's is relative to the popup, so the
        // world position of the backdrop is taken off before the two are compared.
        EXPECT_FLOAT_EQ(barAt.x, headAt.x + 20 - space.x);
        // The backdrop closes it.
        release(at(bar()->root(), "Root/Space"));
        EXPECT_EQ(bar(), nullptr);
        // The head goes away here so that the next round's lookup by path does not find this one.
        tresk::testsupport::closeAsPress(s->getChildByPath("LobbyLayout/HeadCell"));
    }
}

// Another player's mushroom god opens its view for the window that asked only: an answer that
// no live window waits for (unasked, or for a window closed since) opens nothing.
TEST_F(QuickOperationLinks, AMushroomGodOpensItsViewOnlyForTheWindowThatAsked) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    pto::common::SGetMushroomGodInfo info;
    // One blank entry is enough content for the answer: with it the "asked" case below opens the
    // view.
    info.add_compos();
    struct Case {
        const char* what;
        bool asks, closesFirst, opens;
    };
    for (const Case& c : {Case{"unasked", false, false, false}, Case{"asker closed", true, true, false},
                          Case{"asked", true, false, true}}) {
        SCOPED_TRACE(c.what);
        tresk::testsupport::closeAsPress(s->getChildByName("CPetFightingMushGodCommonView"));
        // The asker is held by pointer so that a case can end its life before the answer comes,
        // which is how a closed window is played.
        auto row = std::make_unique<ui::common::Asker>("a ranking row");
        if (c.asks) {
            ASSERT_TRUE(tresk::testsupport::asPressOf("a ranking row",
                                                      [&] { return storeview::askMushroomGod(*row, "p1"); }));
        }
        if (c.closesFirst) row.reset();
        tresk::testsupport::asHandlingOf(info.GetTypeName(), [&] {
            MushRoomGodItemDataManager::Instance()->processSGetMushroomGodInfo(info);
        });
        // The view must be there in the last case alone. It is left open at the end of the loop,
        // and the part below goes on from it.
        EXPECT_EQ(s->getChildByName("CPetFightingMushGodCommonView") != nullptr, c.opens);
    }
    // A second answer's view takes the place of the open one.
    engine::Node* first = s->getChildByName("CPetFightingMushGodCommonView");
    ASSERT_NE(first, nullptr);
    ui::common::Asker again("a ranking row");
    ASSERT_TRUE(tresk::testsupport::asPressOf("a ranking row", [&] { return storeview::askMushroomGod(again, "p2"); }));
    tresk::testsupport::asHandlingOf(info.GetTypeName(), [&] {
        MushRoomGodItemDataManager::Instance()->processSGetMushroomGodInfo(info);
    });
    // The views are counted by name because a lookup by name would also succeed with two of them
    // on the scene.
    int views = 0;
    for (engine::Node* c : s->getChildren()) views += c->getName() == "CPetFightingMushGodCommonView";
    EXPECT_EQ(views, 1);
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(QuickOperationLinks, TheBarStaysOnScreenNearTheRightEdgeAndTheBottom) {
    ASSERT_NE(enterConnected(), nullptr);
    auto& make = CommonSceneNeighbours::get().makePlayerQuickOperation;
    // The factory is installed from elsewhere, so the test first checks that it is there before it
    // calls it.
    ASSERT_TRUE(make);
    // A head's press makes the bar.
    engine::RefPtr<engine::Node> made(
        tresk::testsupport::asPressOf(lobby(), [&] { return make("p", engine::Vec2(1270, 5)); }));
    // The bar is not put on a scene in this test. The RefPtr holds it while its nodes are
    // measured.
    auto* quick = dynamic_cast<PlayerQuickOperation*>(made.get());
    ASSERT_NE(quick, nullptr);
    engine::Node* root = at(quick->root(), "Root");
    engine::Node* bar = at(quick->root(), "Root/BtnBar");
    // With the head at x = 1270 the usual 20 units to the right would carry the bar over the edge.
    // It is pulled back until its left side plus its width meets the width of the root.
    EXPECT_FLOAT_EQ(bar->getPosition().x + bar->getContentSize().width, root->getContentSize().width);
    // The bar's position marks its top, so a y equal to its own height puts its lower side at 0.
    // The head at y = 5 would have left it partly below the screen.
    EXPECT_FLOAT_EQ(bar->getPosition().y, bar->getContentSize().height);
}

TEST_F(QuickOperationLinks, TheActionsSendOpenTheChatOrRefuseAndThenClose) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    friendList(2, {friendRecord("fan", 2, "Fanny#12")});
    // Profile and follow. The profile's bar waits hidden for the card it asked for: the card
    // opens the profile and closes the bar.
    for (int type : {3, 2}) {
        release(headCell(s, "stranger", engine::Vec2(100, 100)));
        ASSERT_NE(bar(), nullptr);
        // A stranger's bar offers {2, 3}, so follow is in the first place and profile in the
        // second.
        release(button(type == 2 ? 1 : 2));
        if (type == 3) {
            ASSERT_NE(bar(), nullptr);
            EXPECT_FALSE(bar()->isVisible());
            pto::common::SSynRoleInfo card;
            // The card must be marked as another player's and carry the same user id that the bar
            // asked about.
            card.set_isself(false);
            card.mutable_userinfo()->set_userid("stranger");
            card.mutable_userinfo()->set_nickname("Stranger");
            card.mutable_userinfo()->set_age(0);
            card.mutable_userinfo()->set_signature("");
            card.mutable_userinfo()->set_headicon(1);
            tresk::testsupport::asHandlingOf(card.GetTypeName(),
                                             [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(card); });
            EXPECT_NE(s->getChildByName("RoleInfo"), nullptr);
            tresk::testsupport::closeAsPress(s->getChildByName("RoleInfo"));
        }
        // Both ways end with the bar gone: the follow press closes it at once, and the profile
        // press does so when the card has come.
        EXPECT_EQ(bar(), nullptr);
        tresk::testsupport::closeAsPress(s->getChildByPath("LobbyLayout/HeadCell"));
    }
    marker();
    auto roles = sent<pto::common::CGetRoleInfo>();
    // Other role requests may be in the list too, so the test looks for the stranger's among them
    // and does not expect a fixed count or place.
    EXPECT_TRUE(std::any_of(roles.begin(), roles.end(), [](const auto& m) { return m.userid() == "stranger"; }));
    auto follows = sent<pto::friends::COperateFriend>(1);
    EXPECT_EQ(follows[0].friendop(), 1);
    EXPECT_EQ(follows[0].userid(), "stranger");

    // Chat with a fan: a record and the lobby current.
    release(headCell(s, "fan", engine::Vec2(100, 100)));
    ASSERT_EQ(offered(), (std::vector<int>{1, 2, 3}));
    release(button(1));
    EXPECT_EQ(bar(), nullptr);
    // The chat window is made first and the chat with the fan is created in it after that. The
    // nickname is passed whole, with its "#12".
    EXPECT_EQ(chats.calls, (std::vector<std::string>{"makeChat -1 0 0", "createNewChat fan Fanny#12 2 1 3"}));
    ASSERT_NE(s->getChildByName("ChatPanel"), nullptr);
    EXPECT_EQ(s->getChildByName("ChatPanel")->getLocalZOrder(), 300);
    SChatInfo* record = CChatDataMgr::Instance()->GetChatInfoByUserId("fan", false);
    ASSERT_NE(record, nullptr);
    // The record keeps the full nickname as well, unlike a row of the find-player window, which
    // draws it cut at "#".
    EXPECT_EQ(record->name, "Fanny#12");
    tresk::testsupport::closeAsPress(s->getChildByPath("LobbyLayout/HeadCell"));

    // The fan leaves while the bar is up: the bar offers what applies now, no chat, and its first
    // button follows instead.
    release(headCell(s, "fan", engine::Vec2(100, 100)));
    ASSERT_NE(bar(), nullptr);
    pto::friends::SNotifyFriendOperation left;
    left.set_friendop(pto::friends::FRIEND_OP_UNFOLLOW);
    *left.mutable_friendinfo() = friendRecord("fan", 0);
    serverSends(left);
    // The notice carries the fan with relation 0, so chat no longer applies and the remaining
    // actions move up. Place 1 now holds follow, as the label "Op692" below confirms.
    EXPECT_EQ(offered(), (std::vector<int>{2, 3}));
    EXPECT_EQ(textAt(button(1), "Tag"), "Op692");
    // The earlier chat left its calls in the recorder. They are cleared so that the check after
    // the press speaks of this press alone.
    chats.calls.clear();
    marker();
    release(button(1));
    EXPECT_TRUE(chats.calls.empty());
    EXPECT_EQ(bar(), nullptr);
    follows = sent<pto::friends::COperateFriend>(2);
    // The count runs from the start of the test: the first operation was the follow of the
    // stranger, and the second is this one.
    ASSERT_EQ(follows.size(), 2u);
    EXPECT_EQ(follows[1].userid(), "fan");
    // Followed from elsewhere while it is up: the follow button goes.
    release(headCell(s, "stranger", engine::Vec2(100, 100)));
    // Follow is still offered although a follow was sent for this player earlier. No answer to it
    // was played, so the bar goes by the lists the server has sent and not by its own requests.
    ASSERT_EQ(offered(), (std::vector<int>{2, 3}));
    friendList(1, {friendRecord("stranger", 1)});
    EXPECT_EQ(offered(), std::vector<int>{3});
}

TEST_F(QuickOperationLinks, ChatOutsideTheLobbyOpensNothing) {
    ASSERT_NE(enterConnected(), nullptr);
    friendList(2, {friendRecord("fan", 2)});
    // The bar is made while the lobby is still current, and the RefPtr keeps it alive when the
    // scene changes below.
    engine::RefPtr<engine::Node> made(tresk::testsupport::asPressOf(lobby(), [] {
        return CommonSceneNeighbours::get().makePlayerQuickOperation("fan", engine::Vec2(100, 100));
    }));
    auto* quick = dynamic_cast<PlayerQuickOperation*>(made.get());
    ASSERT_NE(quick, nullptr);
    h->runScene(engine::Scene::create());
    h->step();
    // Checks the condition that the test rests on: with the empty scene running there is no lobby
    // to put a chat on. The press then goes to Btn_1, which is chat for a fan.
    ASSERT_EQ(ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode(), nullptr);
    release(at(quick->root(), "Root/BtnBar/Btn_1"));
    EXPECT_TRUE(chats.calls.empty());
}

TEST_F(QuickOperationLinks, AHeadWithoutAUserIdMakesButtonsThatDoNothing) {
    ASSERT_NE(enterConnected(), nullptr);
    MainScene* s = lobby();
    engine::Node* popup = tresk::testsupport::asPressOf(lobby(), [] {
        return CommonSceneNeighbours::get().makePlayerQuickOperation("", engine::Vec2(100, 100));
    });
    ASSERT_NE(popup, nullptr);
    // The bar is added by hand under the name that bar() looks up and at the order 999, the same
    // as after a tap on a head.
    s->addChild(popup, 999, "PlayerQuickOperation");
    for (int n = 1; n <= 3; ++n)
        if (shownAt(bar()->root(), "Root/BtnBar/Btn_" + std::to_string(n))) release(button(n));
    // A working action closes the bar, so a bar that is still up after the presses shows that none
    // of them acted.
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(chats.calls.empty());
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(bar(), nullptr);
}

// --- the paid praise popup

class PraiseLinks : public ProfileWindowsLinks {
protected:
    // The times are the praises already given today and the cost is the price of the next one. The
    // fields about the player are filled with values unlike the message's defaults, so the paid
    // request can be checked for having copied them.
    pto::friends::SPraisePlayer answer(bool ok, unsigned times, unsigned cost) {
        pto::friends::SPraisePlayer m;
        m.set_praiseok(ok);
        m.set_praiseuserid("star");
        m.set_needmoney(cost);
        m.set_todaypraisetimes(times);
        m.set_nickname("Star#1");
        m.set_headicon(5);
        m.set_sex(0);
        // The flag is set here so that its absence from the paid request, checked later, means
        // that it was left out and not that it was unknown.
        m.set_nationalflag(86);
        m.set_customheadicon("http://127.0.0.1/a.png");
        m.set_viplevel(3);
        m.set_frozen(true);
        return m;
    }
    PraiseConform* popup() {
        return lobby() ? dynamic_cast<PraiseConform*>(lobby()->getChildByName("PraiseConform")) : nullptr;
    }
    // A profile's free praise (its ask), answered: a price shows on the confirmation.
    void praisedAndAnswered(const pto::friends::SPraisePlayer& m) {
        // The ask has to come before the answer, because a price that no praise waits for opens no
        // popup.
        EXPECT_TRUE(storeview::askPraise(praiser, m.praiseuserid(), [] { return true; }));
        serverSends(m);
    }
    // The asker is a member and so lives as long as the test. Were it gone before the answer came,
    // the praise would no longer be waiting.
    ui::common::Asker praiser{"a profile"};
    engine::Node* yes() { return at(popup()->root(), "Root/Wnd/Main/Btn_Yes"); }
};

TEST_F(PraiseLinks, APricedAnswerOpensThePopupAndItsRemarkFollowsTheCount) {
    ASSERT_NE(enterConnected(), nullptr);
    struct Case {
        unsigned times;
        const char* tips;
        const char* remark;
    };
    // The title counts the coming praise, so it is the times plus 1. The remarks in these cases
    // fit 557 + times / 10 in whole numbers: 9 gives 557, 10 gives 558, and 115 gives 557 + 11 =
    // 568.
    const Case cases[] = {
        {0, "Praise no. 1", "R557"}, {9, "Praise no. 10", "R557"}, {10, "Praise no. 11", "R558"},
        {115, "Praise no. 116", "R568"},
    };
    // A price nobody's praise waits for opens nothing.
    serverSends(answer(false, 0, 20));
    EXPECT_EQ(popup(), nullptr);
    PraiseConform* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        // The price changes with the case, from 20 up to 135, so a popup that was not redrawn
        // would show the old number.
        praisedAndAnswered(answer(false, c.times, 20 + c.times));
        ASSERT_NE(popup(), nullptr);
        if (first == nullptr) first = popup();
        // Later answers about the same player redraw the popup that is already open and do not put
        // a new one in its place.
        EXPECT_EQ(popup(), first);
        EXPECT_EQ(popup()->getLocalZOrder(), 400);
        EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Tips"), c.tips);
        EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Receipt"), c.remark);
        EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Cost/Num"), std::to_string(20 + c.times));
    }
    EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Name"), "Star#1");
    EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Coin/Num"), std::to_string(ItemManager::s_pItemManager.getCoinNum()));
}

// Opened whole on the praised player's id, the popup draws the friend store's last answer about
// him: made again from its record after later answers, it draws as the popup does. An answer
// about another player opens a popup on that one in its place.
TEST_F(PraiseLinks, ThePopupsCopyMadeFromItsRecordDrawsAsThePopupAfterLaterAnswers) {
    ASSERT_NE(enterConnected(), nullptr);
    praisedAndAnswered(answer(false, 3, 50));
    PraiseConform* first = popup();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->userId(), "star");
    // The copy is compared after each change of the store. A popup that kept something of its own,
    // apart from its record and the store, would differ from its copy.
    tresk::testsupport::expectCopyDrawsAsWindow(first, lobby());
    praisedAndAnswered(answer(false, 12, 70));
    // The same popup object now shows the price 70 in place of 50, so the answer was drawn without
    // opening a new one.
    ASSERT_EQ(popup(), first);
    EXPECT_EQ(textAt(first->root(), "Root/Wnd/Main/Cost/Num"), "70");
    tresk::testsupport::expectCopyDrawsAsWindow(first, lobby());
    pto::friends::SPraisePlayer other = answer(false, 0, 15);
    other.set_praiseuserid("comet");
    other.set_nickname("Comet");
    praisedAndAnswered(other);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->userId(), "comet");
    EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Name"), "Comet");
    // Counting by type shows that the popup about "star" left when the one about "comet" opened.
    int popups = 0;
    for (engine::Node* c : lobby()->getChildren()) popups += dynamic_cast<PraiseConform*>(c) != nullptr;
    EXPECT_EQ(popups, 1);
    tresk::testsupport::expectCopyDrawsAsWindow(popup(), lobby());
}

// The popup hears the store's answers about its player itself: one that no praise waits for
// (asked by a window gone since) changes the store, and the popup draws it as a copy does.
TEST_F(PraiseLinks, AnAnswerAboutThePopupsPlayerThatNoPraiseWaitsForRedrawsIt) {
    ASSERT_NE(enterConnected(), nullptr);
    praisedAndAnswered(answer(false, 3, 50));
    PraiseConform* shown = popup();
    ASSERT_NE(shown, nullptr);
    // This answer is sent without an ask before it, unlike the first one. The popup must still
    // take the new price 70 and count 12 + 1 = 13.
    serverSends(answer(false, 12, 70));
    ASSERT_EQ(popup(), shown);
    EXPECT_EQ(textAt(shown->root(), "Root/Wnd/Main/Cost/Num"), "70");
    EXPECT_EQ(textAt(shown->root(), "Root/Wnd/Main/Tips"), "Praise no. 13");
    tresk::testsupport::expectCopyDrawsAsWindow(shown, lobby());
    // One about another player leaves it as it is.
    pto::friends::SPraisePlayer other = answer(false, 0, 15);
    other.set_praiseuserid("comet");
    // With no ask before it, the answer about "comet" opens nothing. In the test before this one
    // the same kind of answer followed an ask and took the popup's place.
    serverSends(other);
    ASSERT_EQ(popup(), shown);
    EXPECT_EQ(textAt(shown->root(), "Root/Wnd/Main/Cost/Num"), "70");
    tresk::testsupport::expectCopyDrawsAsWindow(shown, lobby());
}

TEST_F(PraiseLinks, ConfirmSendsOnePaidPraiseForQuickTapsAndASuccessKeepsThePopup) {
    ASSERT_NE(enterConnected(), nullptr);
    praisedAndAnswered(answer(false, 3, 50));
    ASSERT_NE(popup(), nullptr);
    for (int i = 0; i < 3; ++i) release(yes());
    EXPECT_EQ(popup()->timelineAnimation(), "Hit");
    marker();
    // The first tap turns the button off until an answer comes, so the two quick taps after it
    // send nothing and the player pays once.
    EXPECT_EQ(sentCount<pto::friends::CPraisePlayer>(), 1u);
    // The answer turns confirm on again; a second praise goes out.
    serverSends(answer(true, 4, 60));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(lastTip(), "T544");
    EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Cost/Num"), "60");
    // The success answer also brings the new count and price, so the popup is ready for the next
    // praise: 4 given today makes this no. 5, for 60.
    EXPECT_EQ(textAt(popup()->root(), "Root/Wnd/Main/Tips"), "Praise no. 5");
    release(yes());
    marker();
    auto praises = sent<pto::friends::CPraisePlayer>();
    ASSERT_EQ(praises.size(), 2u);
    // The first request was built from the answer that opened the popup, and its fields are the
    // ones that answer() filled in.
    const auto& p = praises[0];
    EXPECT_EQ(p.userid(), "star");
    EXPECT_TRUE(p.moneypraise());
    EXPECT_EQ(p.nickname(), "Star#1");
    EXPECT_EQ(p.headicon(), 5u);
    EXPECT_EQ(p.sex(), 0);
    EXPECT_EQ(p.customheadicon(), "http://127.0.0.1/a.png");
    EXPECT_EQ(p.viplevel(), 3u);
    EXPECT_TRUE(p.frozen());
    EXPECT_FALSE(p.has_nationalflag());
}

TEST_F(PraiseLinks, ALostAnswerUnlocksConfirmAfterItsTimeAndARefusedSendKeepsItOn) {
    ASSERT_NE(enterConnected(), nullptr);
    // This answer has the result and the user id and nothing else, so the requests made from it
    // show what is sent for fields that never came.
    pto::friends::SPraisePlayer bare;
    bare.set_praiseok(false);
    bare.set_praiseuserid("star");
    praisedAndAnswered(bare);
    ASSERT_NE(popup(), nullptr);
    release(yes());
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(yes())->isEnabled());
    // No answer is played. The frames cover the popup's waiting time at 30 frames a second, with 5
    // more so that the test does not stop right on the limit.
    h->frames(static_cast<int>(PraiseConform::kResendSeconds * 30) + 5);
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(yes())->isEnabled());
    release(yes());
    auto praises = sent<pto::friends::CPraisePlayer>(2);
    ASSERT_EQ(praises.size(), 2u);
    // The message's defaults: head icon 1, sex 1, VIP 0, not frozen.
    EXPECT_EQ(praises[1].headicon(), 1u);
    EXPECT_EQ(praises[1].sex(), 1);
    EXPECT_EQ(praises[1].viplevel(), 0u);
    EXPECT_FALSE(praises[1].frozen());

    // The second praise has turned the button off again. The wait brings it back, since a press on
    // a disabled button would not test the failed send.
    h->frames(static_cast<int>(PraiseConform::kResendSeconds * 30) + 5);
    h->disconnect();
    release(yes());
    EXPECT_EQ(lastTip(), "T3004");
    // Nothing went out, so there is no answer to wait for, and the button must stay on for another
    // try.
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(yes())->isEnabled());
}

TEST_F(PraiseLinks, TheAvatarDownloadRedrawsTheHeadAndTheBackKeyCloses) {
    ASSERT_NE(enterConnected(), nullptr);
    praisedAndAnswered(answer(false, 0, 10));
    ASSERT_NE(popup(), nullptr);
    engine::Node* head = at(popup()->root(), "Root/Wnd/Main/Head");
    ASSERT_NE(head->getChildByName("Cell"), nullptr);
    // The drawn head is taken away first. The "Cell" can then be found again only if the download
    // event made the popup draw it anew.
    tresk::testsupport::closeAsPress(head->getChildByName("Cell"));
    Singleton<LogicEventSystem>::ms_Singleton->CustomHeadIconDownload.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_NE(head->getChildByName("Cell"), nullptr);
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(popup(), nullptr);
}

}  // namespace profilewindowslinks
