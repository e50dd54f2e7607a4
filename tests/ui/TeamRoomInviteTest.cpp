// The team room's invite panel and world-channel invitation, and its three member cards.

#include <gtest/gtest.h>

#include "config/fight/GameModeRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "engine/ui/ScrollView.h"
#include "guild/guild.pb.h"
#include "room/room.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/MatchFlowFixture.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/features/teamroom/CreateTeam.h"
#include "testkit/AppWays.h"

namespace {

using namespace matchflowtest;
using pto::room::SGroupMemberInfo;

// The reading returned by fakeMono, in milliseconds. SetUp does not reset it, so it carries over
// from test to test; tests move it forward with += and rely on differences, not on the value
// itself.
int64_t g_mono = 10'000;
int64_t fakeMono() { return g_mono; }

// Fixture for an opened team room. A text registered as "T" plus its id lets a test read the id
// off a label or tip: "T2601" means text 2601 was drawn. The recorder base keeps what the room
// sends, so a test can count messages by type with sentOf.
class TeamRoomTest : public MatchFlowTest, protected SendRecorder {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        for (int id : {700, 2601, 2602, 687}) registerText(id, "T" + std::to_string(id));
        registerText(697, "score #1");
        // One quote and one backslash, the two characters that JSON has to escape. useMap names
        // its map by this text, so the payload test can see both come out escaped.
        registerText(901, R"(Q"x\y)");
        // The setter hands back the clock it replaces, which is kept so that TearDown can put it
        // back.
        previousMono = TeamRoomComms::setMonotonicClock(&fakeMono);
        sinkOn();
    }
    void TearDown() override {
        // The sink and the clock are not set on the fixture object, so they would outlast this
        // test. Both are undone before the base teardown runs, and the next test then starts
        // without a recorder or a clock left from this one.
        data::LogicLink::setSendSink(nullptr);
        TeamRoomComms::setMonotonicClock(previousMono);
        MatchFlowTest::TearDown();
    }
    // An official map with a camp size, a name (text 901) and a map type.
    static void useMap(int mapId, int camp, int type = 5) {
        // The record goes to the config table and is neither kept nor freed here. Call this before
        // open() or members() when a test depends on the room's size.
        auto* r = new config::fight::GameOpenConfig;
        r->Id = mapId;
        r->MapType = type;
        // The camp size is appended as a bare number: camp 3 ends the text with
        // "V_I_Value_Camp1Count": 3}. It is the room's maximum, so with camp 2 the third card is
        // locked and two members fill the room.
        r->MapParams = R"({"V_S_Name": 901, "V_I_Value_Camp1Count": )" + std::to_string(camp) + "}";
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
    }
    // Opens the room for group 42 on the given map. No members are in the message; a test that
    // needs them delivers a crowd() through members() afterwards.
    CreateTeam* open(int mapId = 5001) {
        pto::room::SGroupOpen m;
        m.set_groupid(42);
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(mapId));
        CreateTeam* w = tresk::testsupport::openedRoomOnScene(scene, "CreateTeam", CreateTeam::kWindowName, 100, [&] {
            CreateTeam* made = CreateTeam::create();
            if (made != nullptr) made->initLayer(&m, CreateTeam::kLayout);
            return made;
        });
        // ASSERT_NE cannot be used in a function that returns a value, so a failed opening is
        // reported here and null still goes back to the caller.
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Builds a member list with "me" as captain on place 1. The number in the other ids is one
    // less than their place: crowd(3) gives me on 1, p1 on 2 and p2 on 3. crowd(0) gives just the
    // group id, for a test that adds its own members.
    static SGroupMemberInfo crowd(int n) {
        SGroupMemberInfo m;
        m.set_groupid(42);
        for (int i = 0; i < n; ++i) {
            auto* x = m.add_members();
            x->set_userid(i == 0 ? "me" : "p" + std::to_string(i));
            x->set_position(static_cast<uint32_t>(i + 1));
            x->set_iscaptain(i == 0);
        }
        return m;
    }
    // Announces that a player list has arrived. The event carries just the kind, so a test puts
    // the rows into social before calling this.
    static void players(int kind) {
        FriendInfoUpdateEventArgs a;
        a.kind = kind;
        Singleton<LogicEventSystem>::ms_Singleton->OnlinePlayerListUpdate.FireEvent(engine::doors::key(), a, true);
    }
    // Rows f0, f1 and so on, with one status for the whole list. Status 3 counts as online and 4
    // as offline, which hides the row's invite button.
    static std::unique_ptr<std::vector<FriendRow>> rows(int n, int status = 3) {
        auto v = std::make_unique<std::vector<FriendRow>>();
        for (int i = 0; i < n; ++i) v->push_back(row("f" + std::to_string(i), status));
        return v;
    }
    // Null when the table has no cell at that index. Most callers use the result without a check,
    // so the row must be there, which is why the reload test scrolls back to the top before
    // reading rows 0 and 1.
    static engine::Node* inviteRow(CreateTeam* w, long idx) {
        engine::ui::TableViewCell* cell = w->getInviteTableView()->cellAtIndex(idx);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    static engine::Node* friendPanel(CreateTeam* w) { return w->getRootNode()->getChildByPath("Root/Wnd/Friend"); }

    TeamRoomComms::MonotonicClock previousMono = nullptr;
};

// Tab numbers and request kinds do not match: tab 2 asks for "players 3" and tab 3 asks for
// "players 2". The reply to the first request moves the panel on to tab 3, and that move sends the
// second.
TEST_F(TeamRoomTest, WithoutAnOnlineFriendThePanelFollowsTheKindThreeReplyToTabThree) {
    social.mutual = rows(2, 4);  // friends, none online
    CreateTeam* w = open();
    EXPECT_EQ(w->getInviteTab(), 2);
    engine::Node* panel = friendPanel(w);
    EXPECT_TRUE(shown(panel, "Tips_2"));
    EXPECT_FALSE(shown(panel, "Tips_1"));
    EXPECT_TRUE(shown(panel, "TabBar/Tab_2/Tag"));
    EXPECT_FALSE(shown(panel, "TabBar/Tab_1/Tag"));
    EXPECT_EQ(social.requests.back(), "players 3");

    players(3);  // the reply, filed as kind 1
    EXPECT_EQ(w->getInviteTab(), 3);
    EXPECT_EQ(social.requests.back(), "players 2");
    EXPECT_TRUE(shown(panel, "TabBar/Tab_3/Tag"));
    EXPECT_TRUE(shown(panel, "Tips_3"));

    // A later list the panel did not ask for redraws it on the tab a room opened now lands on,
    // asking nothing: a friend came online.
    social.onlineMutual = 1;
    // Counted before the event, so that the equal count below proves the redraw sent no request of
    // its own.
    const size_t asked = social.requests.size();
    players(3);
    EXPECT_EQ(w->getInviteTab(), 1);
    EXPECT_TRUE(shown(panel, "TabBar/Tab_1/Tag"));
    EXPECT_FALSE(shown(panel, "TabBar/Tab_3/Tag"));
    EXPECT_EQ(social.requests.size(), asked);

    // A tab the player picked stays over later lists.
    pressAt(panel, "TabBar/Tab_3");
    social.onlineMutual = 2;
    players(3);
    EXPECT_EQ(w->getInviteTab(), 3);
    EXPECT_TRUE(shown(panel, "TabBar/Tab_3/Tag"));
}

TEST_F(TeamRoomTest, TheSelectedTabAgainDoesNothing) {
    CreateTeam* w = open();
    engine::Node* panel = friendPanel(w);
    pressAt(panel, "TabBar/Tab_3");
    EXPECT_EQ(w->getInviteTab(), 3);
    // The first press has already asked for its list; the second must leave this count as it is.
    const size_t asked = social.requests.size();
    EXPECT_EQ(social.requests.back(), "players 2");
    pressAt(panel, "TabBar/Tab_3");
    EXPECT_EQ(social.requests.size(), asked);
    // No guild (the role's own default is -1): tab 4 asks nothing.
    for (const int64_t none : {int64_t{0}, int64_t{-1}}) {
        // Both values mean no guild, so the check runs once for 0 and once for -1.
        RoleInfoManager::s_Instance.m_selfInfo.guildId = none;
        pressAt(panel, "TabBar/Tab_4");
        EXPECT_TRUE(sentOf<pto::guild::CGuildMemberListRequire>().empty()) << none;
        // Leaves tab 4 between the rounds. Had the press selected it, the next press would be
        // dropped as a repeat, and the empty result would say nothing about the guild id.
        pressAt(panel, "TabBar/Tab_1");
    }
    RoleInfoManager::s_Instance.m_selfInfo.guildId = 77;
    pressAt(panel, "TabBar/Tab_4");
    EXPECT_EQ(sentOf<pto::guild::CGuildMemberListRequire>().size(), 1u);
}

TEST_F(TeamRoomTest, RowsDrawTheListAndKeepTheInvitedLabelAndScrollOverAReload) {
    useMap(5001, 3);
    // Tab 2 draws from list1, so it is filled before the room opens. Twelve rows give the list a
    // middle to scroll to.
    social.list1 = rows(12);
    (*social.list1)[1].onlineStatus = 4;
    CreateTeam* w = open();
    members(crowd(1));
    ASSERT_EQ(w->getInviteTab(), 2);
    engine::Node* r0 = inviteRow(w, 0);
    ASSERT_NE(r0, nullptr);
    EXPECT_EQ(r0->getStringTag(), "f0");
    EXPECT_EQ(r0->getChildByName("Btn_Invite")->getStringTag(), "f0");
    EXPECT_FALSE(inviteRow(w, 1)->getChildByName("Btn_Invite")->isVisible());  // offline: no invite
    // The press sends one invitation and turns this row's label from text 546 to text 547. The
    // label must still be there after the reloads below.
    pressAt(r0, "Btn_Invite");
    EXPECT_EQ(textOf(r0, "Btn_Invite/Tag"), "T547");
    EXPECT_EQ(sentOf<pto::room::CGroupInvite>().size(), 1u);

    // Scrolled into the middle, more rows arrive: the rows in view stay in view.
    engine::ui::TableView* table = w->getInviteTableView();
    const float rowHeight = 60.f;
    // The smallest offset is the top of the list and 0 is its end, so this stands three rows, or
    // 180 units, below the top.
    table->setContentOffset({0, table->minContainerOffset().y + 3 * rowHeight}, false);
    const float before = table->getContentOffset().y;
    const float oldHeight = table->getContainerSize().height;
    social.list1->push_back(row("late"));
    FriendInfoUpdateEventArgs changed;
    changed.kind = 1;
    Singleton<LogicEventSystem>::ms_Singleton->FriendInfoUpdate.FireEvent(engine::doors::key(), changed, true);
    EXPECT_FLOAT_EQ(table->getContainerSize().height, oldHeight + rowHeight);
    // The new row is added at the end and makes the container 60 taller. Keeping the same distance
    // from the top therefore takes the offset 60 lower; an unchanged offset would shift the
    // visible rows by one.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, before - rowHeight);
    table->setContentOffset({0, 0}, false);  // at the end: stays at the end
    // This reload comes through the other list event, with the rows unchanged, and must respect
    // the scroll position as well.
    players(1);
    EXPECT_FLOAT_EQ(table->getContentOffset().y, 0.f);
    table->setContentOffset({0, table->minContainerOffset().y}, false);
    EXPECT_EQ(textOf(inviteRow(w, 0), "Btn_Invite/Tag"), "T547");  // redrawn: still invited
    EXPECT_EQ(textOf(inviteRow(w, 1), "Btn_Invite/Tag"), "T546");
}

// Covers a refused send, the repeat guard and a row whose player has gone. The message is compared
// as a whole, so a field too many fails as surely as a missing one.
TEST_F(TeamRoomTest, TheInvitationCarriesExactlyItsFieldsAndFollowsTheSend) {
    useMap(5001, 3);
    social.list1 = rows(1);
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.headIcon = 5;
    self.customHeadIcon = "pic";
    self.nationalFlag = -2;
    self.fightLevel = 9;
    self.fightStar = 2;
    self.sex = 1;
    self.vipLevel = 3;
    CreateTeam* w = open();
    SGroupMemberInfo two = crowd(2);
    // This value is set on the member message and not on the player's own record, yet it must turn
    // up in the invitation.
    two.set_groupmatcharea(6);
    members(two);
    engine::Node* r0 = inviteRow(w, 0);

    // A refused send shows tip 3004, leaves the label at 546 and records no invite time. That last
    // point matters: the next press comes at the same clock reading and would otherwise be dropped
    // as a repeat.
    refuse();
    pressAt(r0, "Btn_Invite");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_EQ(textOf(r0, "Btn_Invite/Tag"), "T546");
    EXPECT_TRUE(w->getLastInviteTimes().empty());
    sinkOn();
    pressAt(r0, "Btn_Invite");
    // With the first invitation sent at time t, the press at t+4 is dropped and the one at t+1004
    // goes out, which makes two in total.
    g_mono += 4;
    pressAt(r0, "Btn_Invite");  // within 5 ms: dropped
    g_mono += 1000;
    pressAt(r0, "Btn_Invite");
    auto invites = sentOf<pto::room::CGroupInvite>();
    ASSERT_EQ(invites.size(), 2u);
    pto::room::CGroupInvite expected;
    expected.set_userid("f0");
    expected.set_groupid(42);
    expected.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(5001);
    expected.set_headicon(5);
    expected.set_customheadicon("pic");
    expected.set_nickname("Me#01");
    expected.set_nationalflag(-2);
    expected.set_fightlevel(9);
    expected.set_fightstar(2);
    expected.set_sex(1);
    expected.set_viplevel(3);
    expected.set_frozen(false);
    expected.set_groupmatcharea(6);
    // The partial form serializes without insisting on required fields, so the bytes can be
    // compared whatever is left unset on either side.
    EXPECT_EQ(invites[0].SerializePartialAsString(), expected.SerializePartialAsString());

    // The store replaced its list: the row's player is gone, nothing is sent for him.
    social.list1 = rows(0);
    // Moves well past the repeat guard, so that the missing player is what stops the send. No list
    // event is fired, so the old row is still drawn and its button can be handed to the handler.
    g_mono += 1000;
    tresk::testsupport::asPressOf(w, [&] {
        w->onClickInviteFriendButton(r0->getChildByName("Btn_Invite"), matchflow::TouchType::Ended);
    });
    EXPECT_EQ(sentOf<pto::room::CGroupInvite>().size(), 2u);
}

// The room is full throughout the button presses. Level 3 still gets tip 702, which shows that the
// level is checked before the free places; level 10 meets the registered 10 and gets tip 320.
TEST_F(TeamRoomTest, FullRoomLevelAndCoolDownOfTheInviteButtons) {
    registerSetting(310240, "10");
    useMap(5001, 2);
    social.list1 = rows(1);
    CreateTeam* w = open();
    members(crowd(2));  // two of two
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 3;
    pressAt(w->getRootNode(), "Root/Wnd/Btn_Invite");
    EXPECT_EQ(tipText(), "T702");
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 10;
    clearTip();
    pressAt(w->getRootNode(), "Root/Wnd/Btn_Invite");
    EXPECT_EQ(tipText(), "T320");
    // The row's button is expected to give the same tip 320, so the old one is cleared first or it
    // would satisfy the check by itself.
    clearTip();
    pressAt(inviteRow(w, 0), "Btn_Invite");
    EXPECT_EQ(tipText(), "T320");
    EXPECT_TRUE(sentOf<pto::room::CGroupInvite>().empty());

    for (auto [cool, label] : {std::pair<int64_t, const char*>{2500, "2"}, {999, "0"}, {0, "World"}}) {
        // The label shows whole seconds, rounded down: 2500 gives "2" and 999 gives "0" while the
        // button is still dim. The button is bright again when less than 1 ms is left. The step
        // runs a frame, in which label and button are updated.
        social.coolTime = cool;
        h->step();
        EXPECT_EQ(textOf(w->getRootNode(), "Root/Wnd/Btn_Invite/Tag"), label) << cool;
        EXPECT_EQ(w->getRootNode()->getChildByPathAs<engine::ui::Widget>("Root/Wnd/Btn_Invite")->isBright(), cool < 1);
    }
}

// Follows the invitation text from the editor to the chat store. The map name in the payload has
// its quote and backslash escaped, so Q"x\y is written as Q\"x\\y.
TEST_F(TeamRoomTest, ThePostedRecordByteForByteAndItsToast) {
    useMap(5001, 3);
    CreateTeam* w = open();
    EXPECT_EQ(w->worldInvitePayload(), R"({"type":1,"value":42,"sender":"Q\"x\\y","maptype":1,"inviteuserid":"me"})");
    // An edit that comes from an editor this room did not open must post nothing, even though the
    // text is the one used below.
    editInAnotherEditor(scene, "join us");
    EditedTextArgs edited;
    edited.text = "join us";
    EXPECT_TRUE(social.chats.empty());
    RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 10;
    pressAt(w->getRootNode(), "Root/Wnd/Btn_Invite");
    auto* editor = dynamic_cast<CustomInviteMsgHUD*>(w->getChildByName(CustomInviteMsgHUD::kChildName));
    ASSERT_NE(editor, nullptr);
    // The number ties the edit to the editor opened by this press; without it the room could not
    // tell this edit from the foreign one above.
    edited.editor = editor->editorNumber();
    // Refused: the chat store's own tip says why; the room shows neither 3004 nor the toast.
    social.chatOk = false;
    clearTip();
    Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true);
    EXPECT_EQ(tipText(), "");
    social.chatOk = true;
    Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true);
    EXPECT_EQ(tipText(), "T727");
    // The store records the refused attempt too, so there are two entries and the accepted one is
    // the second.
    ASSERT_EQ(social.chats.size(), 2u);
    EXPECT_EQ(social.chats[1], "2|9||join us|" + w->worldInvitePayload());
}

// ---- the member cards ----

class TeamCardsTest : public TeamRoomTest {
protected:
    // Cards are counted from 1, like the members' positions.
    static engine::Node* card(CreateTeam* w, int n) { return w->getRootNode()->getChildByPath(CreateTeamBase::cardPath(n)); }
    static void enhance(int id, int type) {
        auto* r = new config::skill::EnhanceConfig;
        r->Id = id;
        r->CardType = type;
        zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), r);
    }
};

// Place 2 is given to ann and then to bob, and bob stays. Positions 0 and 4 have no card and their
// members are left out, so place 3 reads as empty.
TEST_F(TeamCardsTest, PlacesByPositionLockedCardsAndTheLaterOfTwoOnOnePlace) {
    useMap(5001, 2);
    CreateTeam* w = open();
    SGroupMemberInfo m = crowd(0);
    for (auto [id, pos] : {std::pair{"me", 1}, {"zero", 0}, {"four", 4}, {"ann", 2}, {"bob", 2}}) {
        auto* x = m.add_members();
        x->set_userid(id);
        x->set_nickname(std::string(id) + "#1");
        x->set_position(static_cast<uint32_t>(pos));
        x->set_iscaptain(std::string(id) == "me");
    }
    members(m);
    EXPECT_EQ(w->getPositionUserId(1), "me");
    EXPECT_EQ(w->getPositionUserId(2), "bob");
    EXPECT_EQ(w->getPositionUserId(3), "");
    // The nickname is "bob#1"; the card draws the part before the '#'.
    EXPECT_EQ(textOf(card(w, 2), "Player/Name"), "bob");
    EXPECT_TRUE(shown(card(w, 1), "Captain"));
    EXPECT_FALSE(shown(card(w, 2), "Captain"));
    // Card 3 lies beyond the maximum of 2: the locked head, no name, flag or rank.
    EXPECT_TRUE(shown(card(w, 3), "Player"));
    for (const char* part : {"Player/Name", "Player/Flag", "Player/Rank", "Player/Equip"})
        EXPECT_FALSE(shown(card(w, 3), part)) << part;

    // With a camp of 3 the third card is no longer locked. An empty open card hides its Player
    // node, whereas a locked one shows it with the head alone.
    useMap(5002, 3);
    CreateTeam* wide = open(5002);
    members(crowd(2));
    EXPECT_FALSE(shown(card(wide, 3), "Player"));  // empty and open
}

// Runs the cases through one window, redrawing card 2 each time. On one's own card, status 0
// brings up Btn_Cancel, 1 brings up Btn_Ready and 2 neither; another member's card shows the wait
// mark, with text 2601 or 2602.
TEST_F(TeamCardsTest, ReadyMarksByWhoseCardAndStatus) {
    useMap(5001, 3);
    CreateTeam* w = open();
    struct Case {
        const char* who;  // "own", "other", "captain" (another member, the captain)
        int status;       // -1: absent
        bool prepare, ready, cancel, wait;
        const char* waitText;
    };
    const Case cases[] = {
        {"own", 0, true, false, true, false, ""},      {"own", 1, true, true, false, false, ""},
        {"own", 2, true, false, false, false, ""},     {"own", -1, false, false, false, true, ""},
        {"other", 0, false, false, false, false, ""},  {"other", 1, false, false, false, true, "T2601"},
        {"other", 2, false, false, false, true, "T2602"}, {"other", -1, false, false, false, true, ""},
        {"captain", 1, false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        const std::string who = c.who;
        SGroupMemberInfo m;
        auto* lead = m.add_members();
        // Place 1 is held by some other player, so "me" is in the room just for the "own" cases
        // and card 2 is the one under test throughout.
        lead->set_userid(who == "captain" ? "p9" : "p8");
        lead->set_position(1);
        lead->set_iscaptain(true);
        lead->set_readystatus(pto::room::ReadyStatus_0);
        auto* x = m.add_members();
        x->set_userid(who == "own" ? "me" : who == "other" ? "p1" : "p2");
        x->set_position(2);
        x->set_iscaptain(false);
        if (who == "captain") {
            // The card under test is the captain's: make position 2 the captain instead.
            lead->set_iscaptain(false);
            x->set_iscaptain(true);
        }
        // Leaving the field unset is a case of its own and differs from status 0: one's own card
        // then shows the wait mark in place of the prepare buttons.
        if (c.status >= 0) x->set_readystatus(static_cast<pto::room::ReadyStatus>(c.status));
        // The wait mark keeps its state on a captain's card: start from hidden.
        card(w, 2)->getChildByName("Img_Wait")->setVisible(false);
        members(m);
        engine::Node* k = card(w, 2);
        const std::string label = who + " " + std::to_string(c.status);
        EXPECT_EQ(shown(k, "Btn_Prepare"), c.prepare) << label;
        if (c.prepare) {
            EXPECT_EQ(shown(k, "Btn_Prepare/Btn_Ready"), c.ready) << label;
            EXPECT_EQ(shown(k, "Btn_Prepare/Btn_Cancel"), c.cancel) << label;
        }
        EXPECT_EQ(shown(k, "Img_Wait"), c.wait) << label;
        // An empty expected text skips this check, so the cases with an absent status test that
        // the mark is visible and not what it says.
        if (*c.waitText != '\0') {
            EXPECT_EQ(textOf(k, "Img_Wait/Tag"), c.waitText) << label;
        }
    }
}

TEST_F(TeamCardsTest, TheBarOpensOnOtherMembersAndOnlyTheCaptainKicks) {
    useMap(5001, 3);
    CreateTeam* w = open();
    members(crowd(2));  // me (captain) and p1
    // The kick button is set up when the members are drawn, before a bar has been opened.
    EXPECT_TRUE(shown(card(w, 2), "BtnBar/Btn_2"));
    EXPECT_FALSE(shown(card(w, 1), "BtnBar/Btn_2"));
    pressAt(card(w, 1), "Btn_Hot");  // own card: no bar
    pressAt(card(w, 3), "Btn_Hot");  // empty card: no bar
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(shown(card(w, i), "BtnBar")) << i;
    pressAt(card(w, 2), "Btn_Hot");
    EXPECT_TRUE(shown(card(w, 2), "BtnBar"));
    // Opening the bar on card 2 also writes that member's id onto the bar of card 1, although that
    // bar stays closed.
    EXPECT_EQ(card(w, 1)->getChildByName("BtnBar")->getStringTag(), "p1");
    pressAt(card(w, 2), "BtnBar/Btn_2");
    auto kicks = sentOf<pto::room::CQuitGroup>();
    ASSERT_EQ(kicks.size(), 1u);
    // A kick is a CQuitGroup that names the other member, so the user id is what sets it apart
    // from leaving.
    EXPECT_EQ(kicks[0].userid(), "p1");
    EXPECT_FALSE(shown(card(w, 2), "BtnBar"));

    // The member left while the bar was open: the kick does not turn into leaving oneself.
    pressAt(card(w, 2), "Btn_Hot");
    // Place 2 is empty after this, but its button is still at hand. Calling the handler directly
    // plays a press that arrives after the member has gone; the count of one and the window still
    // on the scene show that nothing was sent or closed.
    members(crowd(1));
    tresk::testsupport::asPressOf(w, [&] {
        w->onClickQuitGroupButton(card(w, 2)->getChildByPath("BtnBar/Btn_2"), matchflow::TouchType::Ended);
    });
    EXPECT_EQ(sentOf<pto::room::CQuitGroup>().size(), 1u);
    EXPECT_NE(scene->getChildByName(CreateTeam::kWindowName), nullptr);

    // The captaincy passes from "me" to p1, and the kick button has to disappear from both cards.
    SGroupMemberInfo other = crowd(2);
    other.mutable_members(0)->set_iscaptain(false);
    other.mutable_members(1)->set_iscaptain(true);
    members(other);  // not the captain: no kick anywhere
    for (int i = 1; i <= 2; ++i) EXPECT_FALSE(card(w, i)->getChildByPath("BtnBar/Btn_2")->isVisible()) << i;
}

TEST_F(TeamCardsTest, MainCardsBySlotAndTheCarriedCardCheck) {
    useMap(5001, 3);
    enhance(11, 100);
    enhance(15, 115);
    enhance(16, 106);
    enhance(17, 107);
    CreateTeam* w = open();
    SGroupMemberInfo m = crowd(1);
    auto* cards = m.mutable_members(0)->mutable_echanceinfo();
    // Card 11 is carried without being a main card, and 999 has no record registered. Cards 15, 16
    // and 17 are both main and known.
    for (auto [id, main] : {std::pair{11u, false}, {15u, true}, {16u, true}, {17u, true}, {999u, true}}) {
        auto* e = cards->add_echanceinfo();
        e->set_id(id);
        e->set_level(2);
        e->set_mainchoose(main);
    }
    members(m);
    engine::Node* equip = card(w, 1)->getChildByPath("Player/Equip");
    EXPECT_FALSE(shown(equip, "Cell_1"));  // its type-100 card is not a main card
    EXPECT_TRUE(shown(equip, "Cell_2"));
    EXPECT_EQ(equip->getChildByName("Cell_2")->getTag(), 15);
    EXPECT_TRUE(shown(equip, "Btn_Change"));

    std::vector<std::unique_ptr<SEnhanceInfoWithConfig>> slots;
    // The result has three slots, with null for one that has no main card. Slot 0 matches Cell_1
    // and slot 1 matches Cell_2, which carries the card's id as its tag.
    CreateTeamBase::GetEnhanceInfo(slots, *cards);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], nullptr);
    // The message sets just id, level and mainchoose; uid is filled from the id, and choosedsite
    // comes out as -1.
    EXPECT_EQ(slots[1]->info.uid(), 15u);
    EXPECT_EQ(slots[2]->info.level(), 2u);
    EXPECT_EQ(slots[2]->info.choosedsite(), -1);
}

}  // namespace

namespace {

// A layout lacking most of what the rooms draw into: every missing widget is skipped.
TEST_F(TeamCardsTest, ALayoutLackingWidgetsIsDrawnAsFarAsItGoes) {
    useMap(5001, 3);
    social.list1 = rows(2);
    pto::room::SGroupOpen o;
    o.set_groupid(42);
    o.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(5001);
    // Opens the window by hand because open() has the usual layout fixed.
    CreateTeam* w = tresk::testsupport::openedRoomOnScene(scene, "CreateTeam", CreateTeam::kWindowName, 100, [&] {
        CreateTeam* made = CreateTeam::create();
        if (made != nullptr) made->initLayer(&o, std::string(TRESK_FIXTURES) + "/ui/Gui/CreateTeam_Bare.csb");
        return made;
    });
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->getRootNode(), nullptr);
    EXPECT_EQ(w->getInviteTableView(), nullptr);  // no "List" to take the place of
    SGroupMemberInfo m = crowd(3);
    m.mutable_members(1)->set_readystatus(pto::room::ReadyStatus_1);
    members(m);
    EXPECT_EQ(w->getPositionUserId(2), "p1");
    EXPECT_FALSE(shown(card(w, 2), "Img_Wait"));  // no ready buttons: the marks are left alone
    // Tab presses must still be handled without a table to fill, including the repeated one.
    pressAt(w->getRootNode(), "Root/Wnd/Friend/TabBar/Tab_2");
    pressAt(w->getRootNode(), "Root/Wnd/Friend/TabBar/Tab_2");
    EXPECT_EQ(w->getInviteTab(), 2);
    // The event arguments hold pointers to these strings, so they have to stay alive until
    // FireEvent returns.
    const std::string nick = "Bob#1", text = "hi", none, id = "u-bob";
    GetMessageEventArgs a;
    a.channel = 4;
    a.text1 = &id;
    a.text2 = &nick;
    a.text3 = &text;
    a.text4 = &none;
    Singleton<LogicEventSystem>::ms_Singleton->ChatMessageUpdate.FireEvent(engine::doors::key(), a, true);  // no row template
    EXPECT_TRUE(w->getRootNode()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Chat/List")->getItems().empty());
    // The handler gets no button at all. Together with the step and the close after it, this
    // passes as long as nothing reaches for a widget that is not there.
    tresk::testsupport::asPressOf(w, [&] { w->onClickMicButton(nullptr, matchflow::TouchType::Ended); });
    h->step();
    tresk::testsupport::closeAsPress(w);
}

}  // namespace
