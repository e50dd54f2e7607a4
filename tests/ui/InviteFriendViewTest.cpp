// The invite window (tabs, invite buttons, the repeat guard, team size, the world-channel post
// and its cool-down) and the recruit message editor it opens.

#include <rapidjson/document.h>

#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/features/matchflow/InviteFriendView.h"

namespace matchflowtest {
namespace {

// Milliseconds for the window's clock. It is not set back between tests, so they may rely on
// differences only, not on a starting value.
int64_t g_now = 1000;
int64_t fakeClock() { return g_now; }

// Runs the invite window on a hand-moved clock and a team with known values. Tests set the friend
// lists in social, open the window, then press its handlers directly or fire events on the bus,
// and read the result from the drawn nodes, the sent messages or the tip.
class InviteFriendViewTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        // The clock is shared by all invite windows, so the one in place before is kept here and
        // put back in TearDown.
        previousClock_ = InviteFriendView::setMonotonicClock(&fakeClock);
        CTeamMgr* team = CTeamMgr::Instance();
        // Group, map and area are the values the sent invitations are checked against. A member
        // count of 1 leaves room in the team, so an invitation is not refused as full unless a
        // test raises the count.
        team->m_groupId = 42;
        team->m_mapId = 10223;
        team->m_groupMatchArea = 3;
        team->m_memberNum = 1;
    }
    void TearDown() override {
        InviteFriendView::setMonotonicClock(previousClock_);
        MatchFlowTest::TearDown();
    }
    // The window is added under kChildName, the name by which tests find it again on the scene.
    InviteFriendView* open(bool limited = false) {
        // As the room's invite press opens it, on whether its list is the limited one.
        auto* v = tresk::testsupport::openedOnScene<InviteFriendView>(
            scene, InviteFriendView::kChildName, 400,
            [](bool limitedList) -> InviteFriendView* {
                auto* made = engine::createObject<InviteFriendView>();
                if (made != nullptr) made->initLayer(limitedList, InviteFriendView::kLayout);
                return made;
            },
            limited);
        EXPECT_NE(v, nullptr);
        return v;
    }
    // Gives null when the table holds no cell at that index. inviteButton() uses the result
    // unchecked, so call it only for rows that are drawn.
    static engine::Node* cellRow(InviteFriendView* v, long i) {
        engine::Node* cell = v->getTableView()->cellAtIndex(i);
        return cell != nullptr ? cell->getChildByPath("Cell/Cell_1") : nullptr;
    }
    static engine::ui::Widget* inviteButton(InviteFriendView* v, long i) {
        return cellRow(v, i)->getChildByPathAs<engine::ui::Widget>("Btn_Invitation");
    }
    // Hands the handler the cell's own button, so the player invited is found from the cell and
    // not from an index passed by the test.
    static void invite(InviteFriendView* v, long i) {
        tresk::testsupport::asPressOf(
            v, [&] { v->onClickInviteFriendButton(inviteButton(v, i), matchflow::TouchType::Ended); });
    }

    InviteFriendView::MonotonicClock previousClock_ = nullptr;
};

TEST_F(InviteFriendViewTest, TabIsChosenByOnlineMutualFriendsElseByTheServerLists) {
    // social.mutual is the list itself and onlineMutual the count of those online; the two are set
    // apart, so a test can have friends listed with none online.
    social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann")});
    social.onlineMutual = 1;
    EXPECT_EQ(open()->getInviteType(), 1);
    tresk::testsupport::closeAsPress(scene->getChildByName(InviteFriendView::kChildName));

    social.onlineMutual = 0;  // mutual friends all offline
    // With no mutual friend online the window asks the server for players and shows tab 2 until
    // the answer comes.
    InviteFriendView* v = open();
    EXPECT_EQ(v->getInviteType(), 2);  // while the answer is awaited
    FriendInfoUpdateEventArgs answer;
    answer.kind = 3;
    // The answer brings no players, so the choice moves on from tab 2 to tab 3, whose empty-list
    // tip is then shown.
    Singleton<LogicEventSystem>::ms_Singleton->OnlinePlayerListUpdate.FireEvent(engine::doors::key(), answer, true);
    EXPECT_EQ(v->getInviteType(), 3);
    EXPECT_TRUE(shown(v->getRootNode(), "Root/Wnd/Page/Friend/Tips_3"));
    EXPECT_EQ(social.requests.back(), "players 2");
}

// Until the player presses a tab the chosen one follows the lists as they change, with no answer
// to the window's ask, as on a window opened now; a tab he pressed stays his.
TEST_F(InviteFriendViewTest, TheChosenTabFollowsTheListsUntilThePlayerPressesOne) {
    InviteFriendView* v = open();
    auto* bus = Singleton<LogicEventSystem>::ms_Singleton;
    FriendInfoUpdateEventArgs answer;
    answer.kind = 3;
    // Ends the wait with empty lists, which puts the window on tab 3 without a press. That is the
    // state the friend notice below has to change.
    bus->OnlinePlayerListUpdate.FireEvent(engine::doors::key(), answer, true);
    ASSERT_EQ(v->getInviteType(), 3);

    social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann"), row("bo")});
    social.onlineMutual = 1;
    FriendInfoUpdateEventArgs notice;
    notice.kind = 1;
    // One mutual friend is online now, so the unpressed window moves to tab 1. Its list holds both
    // friends, the offline one too, hence two cells.
    bus->FriendInfoUpdate.FireEvent(engine::doors::key(), notice, true);
    EXPECT_EQ(v->getInviteType(), 1);
    EXPECT_EQ(v->numberOfCellsInTableView(v->getTableView()), 2);
    tresk::testsupport::expectCopyDrawsAsWindow(v, scene);

    engine::Node* tab3 = v->getRootNode()->getChildByPath("Root/Wnd/Page/Friend/TabBar/Tab_3");
    ASSERT_NE(tab3, nullptr);
    // The handler reads the tab from the node it is given. From here the choice is the player's.
    tresk::testsupport::asPressOf(v, [&] { v->onClickTabInviteTypeButton(tab3, matchflow::TouchType::Ended); });
    EXPECT_EQ(v->getInviteType(), 3);
    // The same notice that moved the window to tab 1 above must now leave it on tab 3.
    bus->FriendInfoUpdate.FireEvent(engine::doors::key(), notice, true);
    EXPECT_EQ(v->getInviteType(), 3) << "the pressed tab stays";
}

// A tab the player pressed while the players met lately were still awaited stays his when they come.
TEST_F(InviteFriendViewTest, APressedTabStaysWhenTheAwaitedPlayersCome) {
    InviteFriendView* v = open();
    ASSERT_EQ(v->getInviteType(), 2);
    engine::Node* tab4 = v->getRootNode()->getChildByPath("Root/Wnd/Page/Friend/TabBar/Tab_4");
    ASSERT_NE(tab4, nullptr);
    // The press comes before the answer, while tab 2 is only the waiting choice. Without a pressed
    // tab this answer would lead to tab 3, as in the first test.
    tresk::testsupport::asPressOf(v, [&] { v->onClickTabInviteTypeButton(tab4, matchflow::TouchType::Ended); });
    FriendInfoUpdateEventArgs answer;
    answer.kind = 3;
    Singleton<LogicEventSystem>::ms_Singleton->OnlinePlayerListUpdate.FireEvent(engine::doors::key(), answer, true);
    EXPECT_EQ(v->getInviteType(), 4);
    EXPECT_TRUE(shown(v->getRootNode(), "Root/Wnd/Page/Friend/Tips_4"));
    EXPECT_FALSE(shown(v->getRootNode(), "Root/Wnd/Page/Friend/Tips_3"));
}

// The wait for the players met lately ends with the connection: the window then draws as one
// opened after the reconnect does once its own ask is answered.
TEST_F(InviteFriendViewTest, AWaitTheConnectionEndedDrawsAsAWindowOpenedAfterTheReconnect) {
    // There has to be a connection first, so that losing it can end the wait.
    connect();
    InviteFriendView* v = open();
    ASSERT_EQ(v->getInviteType(), 2);
    ASSERT_TRUE(shown(v->getRootNode(), "Root/Wnd/Page/Friend/Tips_2"));
    // No answer was fired, so the move from tab 2 to tab 3 comes from the disconnect alone.
    h->disconnect();
    EXPECT_EQ(v->getInviteType(), 3) << "nothing is awaited any more";
    connect();

    // The copy is made after the reconnect, so it starts its own wait, while the first window has
    // already ended its wait.
    const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(v, scene);
    ASSERT_NE(copy.get(), nullptr);
    // The copy gets a name of its own so that it can stand beside the first window on the scene
    // for the comparison.
    tresk::testsupport::asOpeningOf(v->windowName(), [&] { scene->addChild(copy.get(), 400, "InviteFriendView#copy"); });
    FriendInfoUpdateEventArgs answer;
    answer.kind = 3;
    // The event goes to both windows. It ends the copy's wait and must leave the older window on
    // the tab it already shows.
    Singleton<LogicEventSystem>::ms_Singleton->OnlinePlayerListUpdate.FireEvent(engine::doors::key(), answer, true);
    ASSERT_EQ(dynamic_cast<InviteFriendView*>(copy.get())->getInviteType(), 3);
    EXPECT_EQ(v->getInviteType(), 3);
    const auto diffs = tresk::testkit::compareDrawn(tresk::testkit::drawnOf(v), tresk::testkit::drawnOf(copy.get()), {});
    // Each difference is reported with its node path and both values, the older window's first, so
    // one run lists them all.
    for (const tresk::testkit::DrawDifference& d : diffs) ADD_FAILURE() << d.path << ": '" << d.aged << "' against '" << d.fresh << "'";
    tresk::testsupport::closeAsPress(copy.get());
}

// The room an invitation and the recruit post name is the team's at the press: the leader may
// have moved it to another map, a new group may have been made.
TEST_F(InviteFriendViewTest, TheInvitationNamesTheRoomTheTeamHoldsAtThePress) {
    connect();
    social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann")});
    social.onlineMutual = 1;
    InviteFriendView* v = open();
    // The team changes after the window is open. Values stored at opening would send 42, 10223 and
    // 3 instead of the ones set here.
    CTeamMgr* team = CTeamMgr::Instance();
    team->m_groupId = 43;
    team->m_mapId = 10224;
    team->m_groupMatchArea = 5;
    invite(v, 0);
    const auto sentInvites = sent<pto::room::CGroupInvite>(2023);
    ASSERT_EQ(sentInvites.size(), 1u);
    EXPECT_EQ(sentInvites[0].groupid(), 43);
    EXPECT_EQ(sentInvites[0].mapinfo().systemmapinfo().mapid(), 10224u);
    EXPECT_EQ(sentInvites[0].groupmatcharea(), 5u);
    rapidjson::Document doc;
    // The recruit post's description is built when asked for, so it names the new group and map as
    // well.
    doc.Parse(v->roomDescription().c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(doc["value"].GetInt(), 43);
    EXPECT_EQ(doc["mapid"].GetInt(), 10224);
}

TEST_F(InviteFriendViewTest, OnlyInvitablePlayersHaveAButton) {
    // The second argument is the player's state: of the three used here 3 can be invited, while 4
    // and 1 hide the button.
    social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann", 3), row("bob", 4), row("cid", 1)});
    social.onlineMutual = 1;
    InviteFriendView* v = open();
    EXPECT_TRUE(inviteButton(v, 0)->isVisible());
    EXPECT_FALSE(inviteButton(v, 1)->isVisible());
    EXPECT_FALSE(inviteButton(v, 2)->isVisible());
    // T546 is the button's text before an invitation and T547 after one.
    EXPECT_EQ(textOf(inviteButton(v, 0), "Tag"), "T546");
    // The cell carries its player's id even when its button is hidden.
    EXPECT_EQ(cellRow(v, 1)->getStringTag(), "bob");
}

TEST_F(InviteFriendViewTest, InvitationCarriesTheRoomAndTheOwnRecordAndRepeatsOnlyAfterTheGuard) {
    connect();
    // These values are set before the press because the invitation copies the player's own record
    // into the message, where each is checked below.
    RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.headIcon = 7;
    self.fightLevel = 11;
    self.fightStar = 2;
    self.sex = 1;
    self.nationalFlag = -4;
    self.vipLevel = 3;
    social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann")});
    social.onlineMutual = 1;
    InviteFriendView* v = open();
    invite(v, 0);
    // With the first press at t, the second comes at t+4 and is dropped. The third at t+10 is past
    // the 5 ms guard, counted from either press, so two messages go out in all.
    g_now += 4;
    invite(v, 0);  // within 5 ms: ignored
    g_now += 6;
    invite(v, 0);
    auto sentInvites = sent<pto::room::CGroupInvite>(2023);
    ASSERT_EQ(sentInvites.size(), 2u);
    const auto& m = sentInvites[0];
    EXPECT_EQ(m.userid(), "ann");
    EXPECT_EQ(m.groupid(), 42);
    EXPECT_EQ(m.mapinfo().systemmapinfo().mapid(), 10223u);
    // The room is on a system map, so only that half of the map info is filled.
    EXPECT_FALSE(m.mapinfo().has_custommapinfo());
    EXPECT_EQ(m.nickname(), "Me#01");
    EXPECT_EQ(m.headicon(), 7u);
    EXPECT_EQ(m.nationalflag(), -4);
    EXPECT_EQ(m.fightlevel(), 11u);
    EXPECT_EQ(m.fightstar(), 2u);
    EXPECT_EQ(m.sex(), 1u);
    EXPECT_EQ(m.groupmatcharea(), 3u);
    EXPECT_EQ(m.viplevel(), 3u);
    // Presence is checked here, not value: an optional field left unset differs from one set to
    // its default.
    EXPECT_TRUE(m.has_frozen());
    EXPECT_FALSE(m.has_monthlycard());
    EXPECT_FALSE(m.has_officialverify());
    EXPECT_FALSE(m.has_qquserinfo());
    EXPECT_EQ(textOf(inviteButton(v, 0), "Tag"), "T547");
    // The time kept for a player is that of the last invitation sent, here the third press.
    EXPECT_EQ(v->getInvitedAt().at("ann"), g_now);
}

TEST_F(InviteFriendViewTest, AnInvitationThatIsNotSentLeavesTheRowUninvited) {
    social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann")});
    social.onlineMutual = 1;
    // connect() is not called, so the press ends in the T3004 tip. The button keeps its text and
    // no time is recorded for the player.
    InviteFriendView* v = open();  // disconnected
    invite(v, 0);
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(textOf(inviteButton(v, 0), "Tag"), "T546");
    EXPECT_TRUE(v->getInvitedAt().empty());
}

// The answer refills its list in place under the drawn cells (reordered, or grown past what it
// held): a tap invites the player its cell shows, and nobody once that player left the list.
TEST_F(InviteFriendViewTest, AListRefilledUnderTheCellsInvitesThePlayerTheCellShows) {
    connect();
    // Each case opens a window on ann and bob, rewrites the list to the ids in after, then presses
    // the first cell, which still shows ann.
    struct Case {
        const char* name;
        std::vector<std::string> after;
        std::string invited;  // empty: nothing sent
    } cases[] = {
        {"reordered", {"bob", "ann"}, "ann"},
        {"grown", {"bob", "cid", "dan", "eve", "fay", "gus", "hal", "ann"}, "ann"},
        {"left", {"bob", "cid"}, ""},
    };
    // sent() returns every invitation of the test so far, so the expected count grows across the
    // cases and stays the same for the one that sends nothing.
    size_t invites = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann"), row("bob")});
        // Asks for the capacity to drop to the two rows, so that the eight rows of the "grown"
        // case need new storage and a pointer kept to an old row would dangle. The "reordered"
        // case fits the storage there is.
        social.mutual->shrink_to_fit();
        social.onlineMutual = 1;
        InviteFriendView* v = open();
        ASSERT_EQ(cellRow(v, 0)->getStringTag(), "ann");
        // Clears and refills the same vector and fires no event, so the cells are not drawn again
        // and still show the old order.
        social.mutual->clear();
        for (const std::string& id : c.after) social.mutual->push_back(row(id));
        // In the "reordered" case list index 0 is bob by now but the cell shows ann, so going by
        // the index would invite the wrong player.
        invite(v, 0);
        if (!c.invited.empty()) ++invites;
        const auto sentInvites = sent<pto::room::CGroupInvite>(2023);
        ASSERT_EQ(sentInvites.size(), invites);
        if (!c.invited.empty()) {
            EXPECT_EQ(sentInvites.back().userid(), c.invited);
        }
        tresk::testsupport::closeAsPress(v);
        // Goes well past the 5 ms guard, so that the next case's press on ann cannot be dropped as
        // a repeat.
        g_now += 1000;
    }
}

TEST_F(InviteFriendViewTest, AFullTeamOrALowLevelRefusesWithATip) {
    connect();
    // The level needed for the world-channel invite, against which fightLevel 9 and 10 are tried
    // below.
    registerSetting(InviteFriendView::kWorldLevelSetting, "10");
    social.mutual = std::make_unique<std::vector<FriendRow>>(std::vector<FriendRow>{row("ann")});
    social.onlineMutual = 1;
    // The team is full for a window opened without the limited list. It stays full through both
    // world-channel presses.
    CTeamMgr::Instance()->m_memberNum = InviteFriendView::kUnlimitedTeamSize;
    InviteFriendView* v = open();
    invite(v, 0);
    EXPECT_EQ(tipText(), "T320");
    // One below the required 10. The level tip T702 shows although the team is full too, so the
    // level is checked before the team size.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 9;
    tresk::testsupport::asPressOf(
        v, [&] { v->onClickGlobalInviteButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(tipText(), "T702");
    // Exactly the required level passes, and the full team is the next refusal.
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 10;
    // Clears the T702 tip, so that the T320 read below can only come from this press.
    clearTip();
    tresk::testsupport::asPressOf(
        v, [&] { v->onClickGlobalInviteButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(tipText(), "T320");
    // A refused press opens no message editor.
    EXPECT_EQ(v->getChildByName(CustomInviteMsgHUD::kChildName), nullptr);
    EXPECT_TRUE(sent<pto::room::CGroupInvite>(2023).empty());

    // A map without a team size lets nobody in either.
    CTeamMgr::Instance()->m_memberNum = 0;
    InviteFriendView* limited = open(true);
    // The limited window's maximum is 0 here, so even a member count of 0 counts as full and the
    // invite is refused with the same tip.
    EXPECT_EQ(limited->GetMaxMemberCount(), 0);
    clearTip();
    invite(limited, 0);
    EXPECT_EQ(tipText(), "T320");
}

TEST_F(InviteFriendViewTest, CoolDownDimsTheGlobalInviteAndCountsWholeSeconds) {
    InviteFriendView* v = open();
    auto* button = v->getRootNode()->getChildByPathAs<engine::ui::Widget>("Root/Btn_Invite");
    struct Case {
        int64_t ms;
        const char* label;
        bool bright;
    };
    // The label is the remaining milliseconds divided by 1000 and cut down: 2500 gives 2, 999 and
    // 1 give 0. The button stays dim while any time is left, so "0" and dim go together; at
    // exactly 0 the label and the brightness come back.
    for (const Case& c : {Case{2500, "2", false}, Case{999, "0", false}, Case{1, "0", false}, Case{0, "Invite", true}}) {
        social.coolTime = c.ms;
        // The label follows coolTime on a frame step, so a change shows only after one.
        h->step();
        EXPECT_EQ(textOf(button, "Tag"), c.label) << c.ms;
        EXPECT_EQ(button->isBright(), c.bright) << c.ms;
    }
    // The handler checks the cool-down itself: called directly with 5000 ms left, it opens no
    // editor.
    social.coolTime = 5000;
    tresk::testsupport::asPressOf(
        v, [&] { v->onClickGlobalInviteButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(v->getChildByName(CustomInviteMsgHUD::kChildName), nullptr);
    social.coolTime = 0;
    tresk::testsupport::asPressOf(
        v, [&] { v->onClickGlobalInviteButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_NE(v->getChildByName(CustomInviteMsgHUD::kChildName), nullptr);
}

TEST_F(InviteFriendViewTest, RecruitPostCarriesTheRoomAsCompactJson) {
    // Quotes and a backslash in the name show whether it is escaped; copied in raw it would break
    // the JSON.
    const std::string name = "Map \"one\" \\ two";
    registerText(0, name);  // the name of a map without its own name row
    InviteFriendView* v = open();
    // Taken from the same map info the window uses, so the test does not fix the kind of this map.
    const int kind = SMapInfo(10223).kind;
    // Compared as a whole string, so the order of the keys and the lack of spaces are checked as
    // well.
    EXPECT_EQ(v->roomDescription(), "{\"type\":1,\"value\":42,\"sender\":\"Map \\\"one\\\" \\\\ two\",\"maptype\":" +
                                        std::to_string(kind) + ",\"inviteuserid\":\"me\",\"mapid\":10223}");
    rapidjson::Document doc;
    doc.Parse(v->roomDescription().c_str());
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(std::string(doc["sender"].GetString()), name);

    // Another window's editor posts nothing here; the one this window opened does.
    EditedTextArgs edited;
    edited.text = "come play";
    {
        // This editor is opened on the scene, not by the invite window. Its text reaches the
        // window through the same shared event and is told apart by the editor number alone.
        CustomInviteMsgHUD* other = tresk::testsupport::asOpeningOf("CustomInviteMsgHUD", [&] { return CustomInviteMsgHUD::Open(scene, 1); });
        edited.editor = other->editorNumber();
        Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true);
        tresk::testsupport::closeAsPress(other);
    }
    EXPECT_TRUE(social.chats.empty());
    tresk::testsupport::asPressOf(
        v, [&] { v->onClickGlobalInviteButton(nullptr, matchflow::TouchType::Ended); });
    // The window's own editor is a child of the window, which is where to look for it.
    auto* editor = dynamic_cast<CustomInviteMsgHUD*>(v->getChildByName(CustomInviteMsgHUD::kChildName));
    ASSERT_NE(editor, nullptr);
    edited.editor = editor->editorNumber();
    // The event is fired directly, without a press of the confirm button. The editor stays open,
    // and the same arguments serve again for the refused post below.
    Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true);
    ASSERT_EQ(social.chats.size(), 1u);
    // The post goes out with the typed text followed by the room description, exactly as
    // roomDescription() returns it.
    EXPECT_EQ(social.chats[0], "2|9||come play|" + v->roomDescription());
    EXPECT_EQ(tipText(), "T727");

    // Refused: the chat store's own tip says why (blank, level, no connection); none here.
    social.chatOk = false;
    clearTip();
    Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true);
    EXPECT_EQ(social.chats.size(), 2u);
    EXPECT_EQ(tipText(), "");
}

TEST_F(InviteFriendViewTest, LeavingTheRoomClosesTheWindowShortlyAfter) {
    InviteFriendView* v = open();
    // Keeps the window alive after it has left the scene, so that its parent can still be read.
    engine::RefPtr<InviteFriendView> keep(v);
    QuitGroupRoomEventArgs quit;
    Singleton<LogicEventSystem>::ms_Singleton->QuitGroupRoom.FireEvent(engine::doors::key(), quit, true);
    // The event only starts the closing: the window is still on the scene when FireEvent returns,
    // and the step of 0.02 s takes it off.
    EXPECT_NE(v->getParent(), nullptr);
    h->step(0.02f);
    EXPECT_EQ(v->getParent(), nullptr);
}

// ---- the recruit message editor

class RecruitEditorTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        // Listens to the event that confirming raises and keeps each text, so a test can tell what
        // was confirmed, or that nothing was.
        Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->RegisterCallback(engine::doors::key(), 
            &listener_, [this](const LogicEventArgs& a) {
                // The cast is unchecked: it holds as long as the arguments fired on this event are
                // StringArgs or derive from it.
                edited.push_back(static_cast<const StringArgs&>(a).text);
                return true;
            });
    }
    void TearDown() override {
        // The callback captures this fixture while the event belongs to a global, so it has to be
        // removed before the fixture is gone.
        Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->UnRegisterCallback(engine::doors::key(), &listener_);
        MatchFlowTest::TearDown();
    }
    CustomInviteMsgHUD* open() { return tresk::testsupport::asOpeningOf("CustomInviteMsgHUD", [&] { return CustomInviteMsgHUD::Open(scene, 1); }); }
    // The player's typing, a press of the editor.
    static void type(CustomInviteMsgHUD* hud, const std::string& text) {
        tresk::testsupport::asPressOf(hud, [&] {
            hud->getTextField()->setString(text);
            hud->updateCharLimit();
        });
    }

    std::vector<std::string> edited;

private:
    // Its address is the key under which the callback is registered and later removed.
    ILogicEventHandler listener_;
};

TEST_F(RecruitEditorTest, CountsAgainstTheLimitAndGatesConfirm) {
    CustomInviteMsgHUD* hud = open();
    EXPECT_EQ(hud->getCharLimit(), 120);
    // The field opens with this text already in it, not empty.
    EXPECT_EQ(hud->getTextField()->getString(), "T725");
    EXPECT_EQ(textOf(hud->getRootNode(), "Root/Wnd/Title"), "T724");
    // The limit is on width, not bytes or characters: 60 of these are 180 bytes but 120 wide and
    // just fit; one more makes 122, so "over 2".
    const std::string wide = "\xe4\xb8\xad";  // a 3-byte character, 2 wide
    std::string sixty, sixtyOne;
    for (int i = 0; i < 60; ++i) sixty += wide;
    sixtyOne = sixty + wide;
    struct Case {
        std::string text;
        std::string label;
        bool ok;
    };
    // An empty label means the label is not compared. The last text is not valid UTF-8, so it has
    // no width to expect, but confirm must be off for it.
    for (const Case& c : {Case{std::string(120, 'a'), "left 0", true}, Case{std::string(121, 'a'), "over 1", false},
                          Case{sixty, "left 0", true}, Case{sixtyOne, "over 2", false}, Case{"ok\xff\xfe", "", false}}) {
        type(hud, c.text);
        if (!c.label.empty()) {
            EXPECT_EQ(hud->getLimitLabel()->getString(), c.label);
        }
        // Touch and brightness are checked apart, as a button may look disabled and still take a
        // press.
        EXPECT_EQ(hud->getOkButton()->isTouchEnabled(), c.ok) << c.text.size();
        EXPECT_EQ(hud->getOkButton()->isBright(), c.ok) << c.text.size();
    }
    // Typing is counted as it happens.
    hud->getTextField()->setString(std::string(120, 'a'));
    hud->getTextField()->attachWithIME();
    hud->getTextField()->insertText("b");
    EXPECT_EQ(hud->getLimitLabel()->getString(), "over 1");
}

TEST_F(RecruitEditorTest, ConfirmChecksTheLimitAgainAndMasksThePlaceholderOfAnEmptyField) {
    auto* word = new config::common::ForbiddenWordConfig;
    word->Id = 2;
    word->Word1 = "zorg";
    zeph::xconf::TableConfigs::registerConf(config::common::ForbiddenWordConfig::runtime_typeid(), word);
    // Builds the filter from the table, so it has to follow the registration of the word.
    ForbiddenWord::m_Instance.Init();
    CustomInviteMsgHUD* hud = open();
    type(hud, std::string(121, 'a'));
    // The over-long text had turned the button off. With it on again, and the handler called
    // directly, only the handler's own check can stop the text.
    hud->getOkButton()->setTouchEnabled(true);  // as a layout without a count label would leave it
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickOk(nullptr, matchflow::TouchType::Ended); });
    // Refused: no event was raised and the editor stays open with the text.
    EXPECT_TRUE(edited.empty());
    EXPECT_NE(scene->getChildByName(CustomInviteMsgHUD::kChildName), nullptr);

    type(hud, "");
    // With the field empty the placeholder is what gets confirmed. It passes through the filter
    // too, which finds "zorg" whatever its case and puts one star for each letter: "hi Zorg"
    // becomes "hi ****".
    hud->getTextField()->setPlaceHolder("hi Zorg");
    pressAt(hud->getRootNode(), "Root/Wnd/Btn_Yes");
    EXPECT_EQ(edited, (std::vector<std::string>{"hi ****"}));
    // An accepted text closes the editor, unlike the refused one above.
    EXPECT_EQ(scene->getChildByName(CustomInviteMsgHUD::kChildName), nullptr);
}

TEST_F(RecruitEditorTest, OpeningTwiceLeavesOneAndQuickMessagesFillTheField) {
    social.quick = {"gg", "come"};
    open();
    // The second opening replaces the first editor, so only this pointer is used from here on.
    CustomInviteMsgHUD* hud = open();
    int editors = 0;
    // Each comparison adds 0 or 1, giving the number of editors on the scene.
    for (engine::Node* c : scene->getChildren()) editors += c->getName() == CustomInviteMsgHUD::kChildName;
    EXPECT_EQ(editors, 1);
    auto* list = hud->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Btn_Quick/Bubble/List");
    ASSERT_EQ(list->getItems().size(), 3u);  // two messages and the edit row
    tresk::testsupport::asPressOf(
        hud, [&] { hud->onClickOpenQuickChatPanelButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_TRUE(shown(hud->getRootNode(), "Root/Wnd/Btn_Quick/Bubble"));
    // Items count from 0, so item 1 is the second message, "come". Picking it fills the field,
    // counts it (120 - 4 = 116 left) and closes the bubble.
    tresk::testsupport::asPressOf(
        hud, [&] { hud->onClickSendQuickButton(list->getItem(1), matchflow::TouchType::Ended); });
    EXPECT_EQ(hud->getTextField()->getString(), "come");
    EXPECT_EQ(hud->getLimitLabel()->getString(), "left 116");
    EXPECT_FALSE(shown(hud->getRootNode(), "Root/Wnd/Btn_Quick/Bubble"));

    social.quick = {"one"};
    Int2Args changed;
    // The list in the open editor is filled afresh on this event: one message and the edit row
    // make two items.
    Singleton<LogicEventSystem>::ms_Singleton->QuickMessagesUpdate.FireEvent(engine::doors::key(), changed, true);
    EXPECT_EQ(list->getItems().size(), 2u);
}


// An invite list reloaded as its rows come and go: one shorter than its view that grows past it
// shows its first rows, as a list opened now does; one scrolled to its last rows stays there; one
// scrolled part way keeps its rows in view.
TEST(InviteListPlace, AReloadedListKeepsItsTopItsEndOrItsPlace) {
    // The smallest data source the table needs: cells of a fixed height of 90 and a row count that
    // the test can change between reloads.
    struct Rows : engine::ui::TableViewDataSource {
        long n = 0;
        engine::Size cellSizeForTable(engine::ui::TableView*) override { return {300, 90}; }
        engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* t, long) override {
            // Reuses a cell the table has let go of and makes a new one when there is none.
            engine::ui::TableViewCell* c = t->dequeueCell();
            return c != nullptr ? c : engine::ui::TableViewCell::create();
        }
        long numberOfCellsInTableView(engine::ui::TableView*) override { return n; }
    };
    struct Case {
        const char* what;
        long before, after;
        float scrolledFromTop;  // -1: to its end
        // The vertical offset is 360 minus the content height at the top of the list and 0 at its
        // end. Eight rows are 720 high, so their top is at -360, and one row down from it is -270.
        float offset;           // after the reload, the view 360 high and rows 90
    } cases[] = {
        {"short, then past its view: its first rows", 2, 8, 0, 360 - 720},
        {"at its top, then longer: its top", 6, 8, 0, 360 - 720},
        {"at its end, then longer: its end", 6, 8, -1, 0},
        {"part way, then longer: the same rows", 6, 8, 90, 360 - 720 + 90},
    };
    for (const Case& c : cases) {
        // The table keeps a plain pointer to the data source. Being declared first, rows is
        // destroyed after the table.
        Rows rows;
        rows.n = c.before;
        engine::RefPtr<engine::ui::TableView> table(engine::ui::TableView::create(&rows, {300, 360}));
        table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        table->reloadData();
        // The top offset for the old row count. For 6 rows it is 360 - 540 = -180, and 90 further
        // down is -90. After growing to 8 rows the same place is -270, still one row below the
        // top.
        const float top = 360.f - 90.f * static_cast<float>(c.before);
        // A value of 0 leaves the offset that reloadData() gave, as in a list never scrolled.
        if (c.scrolledFromTop != 0) table->setContentOffset({0, c.scrolledFromTop < 0 ? 0.f : top + c.scrolledFromTop}, false);
        // The count changes before the reload while the table still has its old offset and height,
        // from which the reload has to tell top, end and part way apart.
        rows.n = c.after;
        InviteFriendView::reloadKeepingPlace(table.get(), false);
        EXPECT_FLOAT_EQ(table->getContentOffset().y, c.offset) << c.what;
    }
}

}  // namespace
}  // namespace matchflowtest
