// The standard team room and the base every team room shares, on the screen-test bench.

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "config/fight/GameModeRecords.h"
#include "config/Role/RewardRecords.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "platform/PlatformShell.h"
#include "platform/VoiceMgr.h"
#include "room/room.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/MatchFlowFixture.h"
#include "tests/ui/VoiceFixture.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/features/teamroom/CreateTeam.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/features/teamroom/TeamRoomAnswer.h"
#include "testkit/AppWays.h"

namespace {

using namespace matchflowtest;
using pto::room::SGroupMemberInfo;

// Message ids that the checks pass to sent<T>(); each has to be paired with the message type that
// travels under it.
constexpr int kQuitId = 2028, kMatchUpId = 2026, kReadyId = 2059, kStarCardId = 2070, kUpdateId = 2035;

struct FakeEnhance : ui::neighbours::EnhanceCalls {
    std::map<int, int> chosen;
    int opened = 0;
    // Looks before it reads, because operator[] on a map would add the missing type. 0 stands for
    // nothing chosen, which the equipment check skips.
    int mainChooseEnhance(int type) override { return chosen.count(type) ? chosen[type] : 0; }
    void openEnhancePanel(int, int, int, int, engine::Node*) override { ++opened; }
};

// Counts the windows the room asks for and returns a plain node for each, so a test can tell how
// often a window was requested from how many are left on the room.
struct RoomCalls : FakeTeamRoom {
    int cardViews = 0, ruleViews = 0;
    engine::Node* createSaveStarCardView(ui::neighbours::OpenedIn<CSaveStarCardNewView>, bool, bool, bool) override {
        ++cardViews;
        return engine::Node::create();
    }
    engine::Node* createRuleTips(int ruleId) override {
        ++ruleViews;
        // Any id other than kRulesId gets null, so a rules window appears in the test only if the
        // room asked with the right id.
        return ruleId == CreateTeam::kRulesId ? engine::Node::create() : nullptr;
    }
};

// A disconnected room by default: tests that expect a message to go out call connect() first, and
// those without it see sends refused. The item store is shared by the process, so the star card
// switch is reset on the way in and out.
class CreateTeamTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        for (int id : {687, 11522, 202}) registerText(id, "T" + std::to_string(id));
        // The arguments show up in the asserted text, so swapped or missing values would be
        // noticed.
        registerText(688, "party #1/#2");
        registerText(689, "coin #1");
        registerText(699, "coin #1 card #2");
        Neighbour<ui::neighbours::EnhanceCalls>::swap(&enhance);
        Neighbour<ui::neighbours::TeamRoomCalls>::swap(&room);
        ItemManager::s_pItemManager.m_protectStarCard = false;
    }
    void TearDown() override {
        // enhance is a member of the fixture, so the pointer to it is withdrawn before the fixture
        // is destroyed.
        Neighbour<ui::neighbours::EnhanceCalls>::install(nullptr);
        ItemManager::s_pItemManager.m_items.clear();
        ItemManager::s_pItemManager.m_protectStarCard = false;
        MatchFlowTest::TearDown();
    }
    // Opens the room for group 42, the same id that list() puts in its member lists. Tests with
    // their own map record pass its id and must register the record first.
    CreateTeam* open(int mapId = 1001) {
        pto::room::SGroupOpen m;
        m.set_groupid(42);
        m.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint64_t>(mapId));
        CreateTeam* w = tresk::testsupport::openedRoomOnScene(scene, "CreateTeam", CreateTeam::kWindowName, 100, [&] {
            CreateTeam* made = CreateTeam::create();
            if (made != nullptr) made->initLayer(&m, CreateTeam::kLayout);
            return made;
        });
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Builds the server's member list from rows of user id, position and captain flag. Positions
    // count from 1, and "me" is the local player.
    static SGroupMemberInfo list(std::initializer_list<std::tuple<const char*, int, bool>> rows) {
        SGroupMemberInfo m;
        m.set_groupid(42);
        for (const auto& [id, pos, captain] : rows) {
            auto* r = m.add_members();
            r->set_userid(id);
            r->set_position(static_cast<uint32_t>(pos));
            r->set_iscaptain(captain);
        }
        return m;
    }
    // Delivers a room code at once: the event holds a pointer to this local message, so it must be
    // handled before the function returns.
    static void errorCode(int code) {
        pto::room::SErrorCode m;
        m.set_errorcode(static_cast<pto::room::EERRORCODE>(code));
        PointEventArgs args;
        args.pointer = &m;
        Singleton<LogicEventSystem>::ms_Singleton->TeamErrorCode.FireEvent(engine::doors::key(), args, true);
    }
    // Searches the scene by name instead of using a kept pointer, so it can be asked after the
    // window has been destroyed.
    bool roomOpen() { return scene->getChildByName(CreateTeam::kWindowName) != nullptr; }
    static bool linking() { return PopBoxesManager::Instance()->m_pLinkingBox->isVisible(); }
    // Path of the equipment strip on one member's card; pos is the member's position, counted from
    // 1.
    static std::string equip(int pos) { return "Root/Wnd/Party/Cell_" + std::to_string(pos) + "/Player/Equip"; }

    FakeEnhance enhance;
    RoomCalls room;
};

TEST_F(CreateTeamTest, CaptainChangeToastAndPlayButton) {
    CreateTeam* w = open();
    members(list({{"me", 1, false}, {"bob", 2, true}}));  // the first list names the captain silently
    EXPECT_EQ(tipText(), "");
    EXPECT_FALSE(w->getSelfIsCaptain());
    EXPECT_FALSE(shown(w->getRootNode(), "Root/Wnd/Btn_Play"));
    EXPECT_EQ(w->getMemberCount(), 2);

    members(list({{"me", 1, false}, {"bob", 2, true}}));  // same captain: no toast
    EXPECT_EQ(tipText(), "");
    // The captain passes from bob to the local player, which is a change against a known captain,
    // so the toast appears and so does the play button.
    members(list({{"me", 1, true}, {"bob", 2, false}}));
    EXPECT_EQ(tipText(), "T687");
    EXPECT_TRUE(w->getSelfIsCaptain());
    EXPECT_TRUE(shown(w->getRootNode(), "Root/Wnd/Btn_Play"));
    // The index here counts from 0 while positions in the list count from 1, so 0 gives the member
    // at position 1.
    EXPECT_EQ(w->getPositionUserId(0), "me");

    // A list without a captain must take the role and the play button away again, not keep the
    // last known state.
    members(list({{"me", 1, false}, {"bob", 2, false}}));  // no captain at all
    EXPECT_FALSE(w->getSelfIsCaptain());
    EXPECT_FALSE(shown(w->getRootNode(), "Root/Wnd/Btn_Play"));
}

TEST_F(CreateTeamTest, OwnCardAloneGetsTheChangeButtonTaggedWithItsPosition) {
    CreateTeam* w = open();
    // The local player sits at position 2, so a room that took the first card, or the captain's
    // card, for its own would fail. The fourth row goes past the three cards checked below.
    members(list({{"bob", 1, true}, {"me", 2, false}, {"ann", 3, false}, {"ghost", 4, false}}));
    engine::Node* root = w->getRootNode();
    EXPECT_FALSE(shown(root, equip(1) + "/Btn_Change"));
    EXPECT_TRUE(shown(root, equip(2) + "/Btn_Change"));
    EXPECT_FALSE(shown(root, equip(3) + "/Btn_Change"));
    // The button's tag is the position of its card, not a fixed value.
    EXPECT_EQ(root->getChildByPath(equip(2) + "/Btn_Change")->getTag(), 2);
    // The third cell is hidden on the player's own card and stays visible on another member's.
    EXPECT_FALSE(shown(root, equip(2) + "/Cell_3"));
    EXPECT_TRUE(shown(root, equip(1) + "/Cell_3"));

    connect();
    // Opening the equipment panel also withdraws the player's ready state: one message goes out,
    // with ready set to false. That is why connect() comes first.
    pressAt(root, equip(2) + "/Btn_Change");
    EXPECT_EQ(enhance.opened, 1);
    auto ready = sent<pto::room::CSetReadyStatus>(kReadyId);
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_FALSE(ready[0].ready());
}

TEST_F(CreateTeamTest, CoinStripWithAndWithoutMonthCard) {
    CreateTeam* w = open();
    engine::Node* root = w->getRootNode();
    // The same message is kept, changed and sent again below, so the coin bonus and the month card
    // are the only differences between the three draws.
    auto m = list({{"me", 1, true}});
    members(m);
    EXPECT_FALSE(shown(root, "Root/Wnd/Party/Buff"));
    EXPECT_EQ(textOf(root, "Root/Wnd/Party/Buff/Info"), "");

    m.set_coinaddtion(15);
    members(m);
    EXPECT_TRUE(shown(root, "Root/Wnd/Party/Buff"));
    // One member, and a maximum of 0 because this map has no camp size, hence 1/0.
    EXPECT_EQ(textOf(root, "Root/Wnd/Party/Buff/Title"), "party 1/0");
    EXPECT_EQ(textOf(root, "Root/Wnd/Party/Buff/Info"), "coin 15%");

    // Card and rate are both process-wide. They are set for one member list and put back right
    // after it, before the check, which reads text already drawn. Here the card rate is shown
    // beside the 15% and not added to it.
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = INT64_MAX / 2;
    const auto rate = config::Role::RewardModule::demonMonthCardRate;
    config::Role::RewardModule::demonMonthCardRate = 20;
    members(m);
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
    config::Role::RewardModule::demonMonthCardRate = rate;
    EXPECT_EQ(textOf(root, "Root/Wnd/Party/Buff/Info"), "coin 15% card 20%");
}

TEST_F(CreateTeamTest, RulesButtonOnlyOnCountdownMaps) {
    // The room's map record decides: MapType 6 shows the rules button and 5 hides it. Each pass
    // registers its own record before opening, since open() passes only the map id.
    for (auto [mapId, type, visible] : {std::tuple{7001, 6, true}, std::tuple{7002, 5, false}}) {
        auto* r = new config::fight::GameOpenConfig();
        r->Id = mapId;
        r->MapType = type;
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
        CreateTeam* w = open(mapId);
        EXPECT_EQ(w->getRootNode()->getChildByPath("Root/Wnd/Btn_Rule")->isVisible(), visible) << mapId;
        if (visible) {
            pressAt(w->getRootNode(), "Root/Wnd/Btn_Rule");
            pressAt(w->getRootNode(), "Root/Wnd/Btn_Rule");
            // Both presses ask for a rules view, yet just one child with the rules name may remain
            // on the room.
            EXPECT_EQ(room.ruleViews, 2);
            int views = 0;
            for (engine::Node* c : w->getChildren()) views += c->getName() == CreateTeam::kRulesName;
            EXPECT_EQ(views, 1);
        }
        tresk::testsupport::closeAsPress(w);
    }
}

TEST_F(CreateTeamTest, StarCardSwitchByOwnedAndOn) {
    connect();
    struct Case {
        int owned;
        bool on;
        bool after;
        int cardViews;
        const char* tip;
    };
    // Columns are cards owned, switch before, switch after, card windows opened and tip. Turning
    // the switch on with no cards still works but opens the card window; turning it off shows
    // T11522 whatever is owned.
    for (const Case& c : {Case{0, false, true, 1, ""}, Case{3, false, true, 0, ""}, Case{0, true, false, 0, "T11522"},
                          Case{3, true, false, 0, "T11522"}}) {
        clearTip();
        room.cardViews = 0;
        ItemManager::s_pItemManager.m_items.clear();
        // With 0 owned there is no entry at all in the item map, and the room must still print 0.
        if (c.owned > 0)
            ItemManager::s_pItemManager.m_items[CreateTeam::kStarCardItem] = std::make_unique<Item>(CreateTeam::kStarCardItem, c.owned);
        ItemManager::s_pItemManager.m_protectStarCard = c.on;
        // Opened after the item store is prepared, because the first checks are on what the room
        // draws from the store when it opens.
        CreateTeam* w = open();
        engine::Node* root = w->getRootNode();
        EXPECT_EQ(textOf(root, "Root/Wnd/SaveSatrCard/Num"), std::to_string(c.owned));
        EXPECT_EQ(shown(root, "Root/Wnd/SaveSatrCard/Btn_Switch/On"), c.on);
        pressAt(root, "Root/Wnd/SaveSatrCard/Btn_Switch");
        EXPECT_EQ(ItemManager::s_pItemManager.m_protectStarCard, c.after);
        EXPECT_EQ(shown(root, "Root/Wnd/SaveSatrCard/Btn_Switch/On"), c.after);
        EXPECT_EQ(shown(root, "Root/Wnd/SaveSatrCard/Btn_Switch/Off"), !c.after);
        EXPECT_EQ(room.cardViews, c.cardViews);
        EXPECT_EQ(tipText(), c.tip);
        tresk::testsupport::closeAsPress(w);
    }
    // connect() ran once before the loop, so the messages of all four cases add up here in table
    // order: two switching on, then two switching off.
    auto sends = sent<pto::room::CSelProtectStarCard>(kStarCardId);
    ASSERT_EQ(sends.size(), 4u);
    EXPECT_TRUE(sends[0].usestarcard());
    EXPECT_TRUE(sends[1].usestarcard());
    EXPECT_FALSE(sends[2].usestarcard());
    EXPECT_FALSE(sends[3].usestarcard());
}

// The role sync also writes the switch (the server's word on it after a reconnect): an open room
// draws what the item store holds, as a room opened after the sync would.
TEST_F(CreateTeamTest, TheRoleSyncsStarCardSwitchRedrawsTheOpenRoom) {
    ItemManager::s_pItemManager.m_protectStarCard = false;
    CreateTeam* w = open();
    engine::Node* root = w->getRootNode();
    ASSERT_TRUE(shown(root, "Root/Wnd/SaveSatrCard/Btn_Switch/Off"));
    // The switch starts off, so each pass turns it to the opposite of what is drawn. A room that
    // did not redraw would fail on the first pass.
    for (bool on : {true, false}) {
        pto::common::SSynRoleInfo sync;
        sync.mutable_competiotioninfo()->set_useprotectstarcard(on);
        tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo", [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(sync); });
        EXPECT_EQ(shown(root, "Root/Wnd/SaveSatrCard/Btn_Switch/On"), on);
        EXPECT_EQ(shown(root, "Root/Wnd/SaveSatrCard/Btn_Switch/Off"), !on);
    }
    // A logout's clear of the item store writes the switch off and the cards away.
    ItemManager::s_pItemManager.m_items[CreateTeam::kStarCardItem] = std::make_unique<Item>(CreateTeam::kStarCardItem, 2);
    ItemManager::s_pItemManager.m_protectStarCard = true;
    // Writing the store's fields directly tells nobody, so the event is fired by hand to bring the
    // drawn count and switch up to date before the clear.
    Singleton<LogicEventSystem>::ms_Singleton->SaveStarCardSwitch.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    ASSERT_EQ(textOf(root, "Root/Wnd/SaveSatrCard/Num"), "2");
    // No event is fired by the test after this, so the redraw to 0 and off has to come from the
    // clear itself.
    ItemManager::s_pItemManager.clear();
    EXPECT_EQ(textOf(root, "Root/Wnd/SaveSatrCard/Num"), "0");
    EXPECT_TRUE(shown(root, "Root/Wnd/SaveSatrCard/Btn_Switch/Off"));
}

TEST_F(CreateTeamTest, MatchingWindowOnCodesZeroAndSixteen) {
    CreateTeam* w = open();
    // Sent first on purpose: a closing code without a matching window must do nothing and create
    // nothing.
    errorCode(16);  // nothing open: nothing happens
    EXPECT_EQ(w->getChildByName(CreateTeam::kMatchingName), nullptr);
    // Another request's wait: the room's codes do not end it.
    const int other = tresk::testsupport::asPressOf(scene, [] { return PopBoxesManager::Instance()->holdLinkingBox("x", true); });
    errorCode(0);
    errorCode(0);
    int waits = 0;
    // Counted by type over all children, so a second view would be found under any name. Two zero
    // codes must leave one.
    for (engine::Node* c : w->getChildren()) waits += dynamic_cast<MatchingView*>(c) != nullptr;
    EXPECT_EQ(waits, 1);
    // The wait box was taken before the codes and its holder has not let go, so it must still be
    // up with the matching window open.
    EXPECT_TRUE(linking());
    // The box is released with the number its holder was given, which ends that wait alone.
    tresk::testsupport::asPressOf(scene, [&] { PopBoxesManager::Instance()->releaseLinkingBox(other); });
    // With a matching window present the same code now closes it, while the room stays.
    errorCode(16);
    EXPECT_EQ(w->getChildByName(CreateTeam::kMatchingName), nullptr);
    EXPECT_TRUE(roomOpen());
}

TEST_F(CreateTeamTest, LeaveStartAndBackKeyWhenConnected) {
    connect();
    CreateTeam* w = open();
    members(list({{"me", 1, true}}));
    pressAt(w->getRootNode(), "Root/Wnd/Btn_Play");
    // The wait box goes up together with the match request. The refused case further down checks
    // that it stays away when nothing could be sent.
    EXPECT_TRUE(linking());
    EXPECT_EQ(sent<pto::room::CGroupMatchUp>(kMatchUpId).size(), 1u);
    backKey();  // two back-key listeners, one leave
    EXPECT_FALSE(roomOpen());
    auto quits = sent<pto::room::CQuitGroup>(kQuitId);
    ASSERT_EQ(quits.size(), 1u);
    // A leave for the local player carries no user id.
    EXPECT_FALSE(quits[0].has_userid());

    // Play left the wait box up. Passing the whole auto-hide time in one update takes it away, so
    // that the press on the next room's close button gets through.
    PopBoxesManager::Instance()->Update(PopBoxesManager::kLinkingAutoHideSeconds);  // the modal box takes every touch while shown
    CreateTeam* again = open();
    pressAt(again->getRootNode(), "Root/Wnd/Btn_Close");
    EXPECT_FALSE(roomOpen());
    // The list of sent messages carries on from the first room, so the second leave makes two.
    EXPECT_EQ(sent<pto::room::CQuitGroup>(kQuitId).size(), 2u);
}

TEST_F(CreateTeamTest, RefusedSendsShowTheTipAndNoSuccess) {
    // Each action below must leave things as they were when its send is refused: the room stays
    // open, no wait box appears and the switch stays off. The tip is cleared in between, so every
    // T3004 belongs to the latest action.
    CreateTeam* w = open();  // disconnected
    members(list({{"me", 1, true}}));
    pressAt(w->getRootNode(), "Root/Wnd/Btn_Close");
    EXPECT_TRUE(roomOpen());
    EXPECT_EQ(tipText(), "T3004");
    clearTip();
    backKey();
    EXPECT_TRUE(roomOpen());
    EXPECT_EQ(tipText(), "T3004");
    clearTip();
    pressAt(w->getRootNode(), "Root/Wnd/Btn_Play");
    EXPECT_FALSE(linking());
    EXPECT_EQ(tipText(), "T3004");
    clearTip();
    pressAt(w->getRootNode(), "Root/Wnd/SaveSatrCard/Btn_Switch");
    EXPECT_FALSE(ItemManager::s_pItemManager.m_protectStarCard);
    // With no cards owned, a successful switch would have opened the card window; a refused one
    // must not.
    EXPECT_EQ(room.cardViews, 0);
    EXPECT_EQ(tipText(), "T3004");
    // The refusal also reaches the caller as false, so code that sends the ready state can tell it
    // did not go out.
    EXPECT_FALSE(tresk::testsupport::asPressOf(w, [] { return CreateTeamBase::SendReadyStatus(true); }));
}

TEST_F(CreateTeamTest, QuitEventDestroysTheWindowAfterItsDelay) {
    CreateTeam* w = open();
    QuitGroupRoomEventArgs args;
    Singleton<LogicEventSystem>::ms_Singleton->QuitGroupRoom.FireEvent(engine::doors::key(), args, true);
    // The room is still there when the event returns. The handler only schedules DestroySelf, so
    // the window is not destroyed in the middle of its own event.
    EXPECT_TRUE(roomOpen());
    EXPECT_TRUE(w->isScheduled("DestroySelf"));
    // After these two steps the room has been destroyed and w points at nothing usable, which is
    // why the last check goes through roomOpen().
    h->step(0.02f);
    h->step(0.02f);
    EXPECT_FALSE(roomOpen());
}

TEST_F(CreateTeamTest, CarriedCardCheckPerCellType) {
    connect();
    CreateTeam* w = open();
    members(list({{"me", 1, true}}));
    engine::Node* card = w->getRootNode()->getChildByPath(equip(1));
    int tag = 10;
    // Gives the cells the tags 11, 12 and 13 as the cards they carry. The checks compare these
    // tags with the choice for types 100, 105 and 106, in that order.
    for (const char* cell : {"Cell_1", "Cell_2", "Cell_3"}) card->getChildByName(cell)->setTag(++tag);
    EXPECT_FALSE(CreateTeamBase::CheckEquipUpdate(nullptr));
    EXPECT_FALSE(CreateTeamBase::CheckEquipUpdate(card));  // nothing chosen: all skipped
    enhance.chosen = {{100, 11}, {105, 12}, {106, 13}};
    EXPECT_FALSE(CreateTeamBase::CheckEquipUpdate(card));
    // Closing the panel with every choice equal to its cell is no change, so no update may be
    // sent.
    Singleton<LogicEventSystem>::ms_Singleton->EnhancePanelClosed.FireEvent(LogicEventArgs(), true);
    EXPECT_TRUE(sent<pto::room::CGroupUpdate>(kUpdateId).empty());
    enhance.chosen[105] = 99;  // type 105 lives in Cell_2
    EXPECT_TRUE(CreateTeamBase::CheckEquipUpdate(card));
    // Type 105 matches again, so the true result now has to come from type 106, with 98 chosen
    // against tag 13.
    enhance.chosen[105] = 12;
    enhance.chosen[106] = 98;
    EXPECT_TRUE(CreateTeamBase::CheckEquipUpdate(card));
    card->getChildByName("Cell_3")->removeFromParentAndCleanup(true);  // a missing cell is not compared
    EXPECT_FALSE(CreateTeamBase::CheckEquipUpdate(card));
    // 5 against tag 11 in Cell_1 is the one difference left, since Cell_3 is gone. Closing the
    // panel must now send exactly one update.
    enhance.chosen[100] = 5;
    // A negative map id checks the widening into the unsigned 64-bit field.
    CTeamMgr::Instance()->m_mapId = -1;
    Singleton<LogicEventSystem>::ms_Singleton->EnhancePanelClosed.FireEvent(LogicEventArgs(), true);
    auto updates = sent<pto::room::CGroupUpdate>(kUpdateId);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].groupid(), 42u);
    // -1 has to arrive as 2^64 - 1. Going through an unsigned 32-bit value first would give
    // 4294967295 instead.
    EXPECT_EQ(updates[0].mapid(), static_cast<uint64_t>(int64_t{-1}));
    EXPECT_FALSE(updates[0].has_memberinfo());
}

TEST_F(CreateTeamTest, MaxMembersAndTheInstalledMaker) {
    CreateTeam* w = open();
    EXPECT_EQ(w->GetMaxMemberCount(), 0);  // no camp size on this map
    // Registers the makers that build rooms by name; find() returns null once they are
    // uninstalled, as checked at the end.
    teamroom::installTeamRooms();
    const auto* maker = ui::neighbours::RoomMakers::find("CreateTeam");
    ASSERT_NE(maker, nullptr);
    EXPECT_TRUE(maker->handlesMatchCodes);
    pto::room::SGroupOpen m;
    m.set_groupid(9);
    // As the lobby makes a room on the group's opening, in its notice.
    engine::RefPtr<engine::Node> made(tresk::testsupport::asNoticeTo(
        tresk::testsupport::ways::runningScene().name, [&] { return maker->make(m, CreateTeam::kLayout); }));
    // The maker hands back a plain node, so the cast proves that the standard room was built. The
    // RefPtr keeps it alive, because this room is never added to the scene.
    auto* room2 = dynamic_cast<CreateTeam*>(made.get());
    ASSERT_NE(room2, nullptr);
    EXPECT_EQ(room2->getGroupId(), 9);
    EXPECT_NE(room2->getRootNode(), nullptr);
    teamroom::uninstallTeamRooms();
    EXPECT_EQ(ui::neighbours::RoomMakers::find("CreateTeam"), nullptr);
    // Puts the fixture's room calls back in place after the install and uninstall pair.
    Neighbour<ui::neighbours::TeamRoomCalls>::swap(&room);
}

}  // namespace

namespace {

using namespace matchflowtest;

// Runs the room against a fake voice engine that lists its calls as text. Shell, open flags,
// manager and engine go in before a room opens, and TearDown removes the rooms first, so that they
// close while the voice side still exists.
class TeamVoiceTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        for (int id : {703, 338, 10310}) registerText(id, "T" + std::to_string(id));
        platform::installShell(&shell);
        CVoiceMgr::SetOpenInfo(true, false, true, false);
        ASSERT_NE(CVoiceMgr::Instance(), nullptr);
        CVoiceMgr::Instance()->setEngineForTesting(&engine);
        auto& settings = engine::UserDefault::getInstance();
        // The saved switches survive from test to test, so both start off; a test that wants them
        // on writes them before it opens the room.
        settings.setBoolForKey(CreateTeamBase::kMicKey, false);
        settings.setBoolForKey(CreateTeamBase::kSpeakerKey, false);
    }
    void TearDown() override {
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        // Reads the pointer directly because TearDown also runs when the assertion in SetUp has
        // failed, in which case there may be no manager to shut down.
        if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Deinit();
        CVoiceMgr::SetOpenInfo(false, false, false, false);
        platform::installShell(nullptr);
        MatchFlowTest::TearDown();
    }
    // Opens the room and at once sends it a list of that many members: "me" at position 1, then
    // p1, p2 and so on. openMic is the server's flag in that list, and the room joins voice on it.
    CreateTeam* open(int members, bool openMic) {
        pto::room::SGroupOpen o;
        o.set_groupid(42);
        CreateTeam* w = tresk::testsupport::openedRoomOnScene(scene, "CreateTeam", CreateTeam::kWindowName, 100, [&] {
            CreateTeam* made = CreateTeam::create();
            if (made != nullptr) made->initLayer(&o, CreateTeam::kLayout);
            return made;
        });
        EXPECT_NE(w, nullptr);
        pto::room::SGroupMemberInfo m;
        m.set_groupid(42);
        m.set_openmic(openMic);
        // Zone 3 and region 4 are the values expected back in the engine's "server 3 4 " call.
        m.mutable_ymtalkserverinfo()->set_serverzone(3);
        m.mutable_ymtalkserverinfo()->set_serverregion(4);
        for (int i = 0; i < members; ++i) {
            auto* r = m.add_members();
            r->set_userid(i == 0 ? "me" : "p" + std::to_string(i));
            r->set_position(static_cast<uint32_t>(i + 1));
        }
        // The int parameter hides the base class function of the same name, so the call has to be
        // qualified.
        MatchFlowTest::members(m);
        return w;
    }
    static void mic(CreateTeam* w) {
        // Calls the handler directly with no sender, as a finished touch. These tests are about
        // what the handler decides, not about finding the button.
        tresk::testsupport::asPressOf(w, [w] { w->onClickMicButton(nullptr, matchflow::TouchType::Ended); });
    }
    static void speaker(CreateTeam* w) {
        tresk::testsupport::asPressOf(w, [w] { w->onClickSpeakerButton(nullptr, matchflow::TouchType::Ended); });
    }
    // Reads with true as the fallback, so a false result means that false is really stored and the
    // key is not simply absent.
    static bool setting(const char* key) { return engine::UserDefault::getInstance().getBoolForKey(key, true); }

    VoiceShell shell;
    FakeVoiceEngine engine;
};

TEST_F(TeamVoiceTest, AloneBothSwitchesSayItAndChangeNothing) {
    CreateTeam* w = open(1, false);
    // With one member in the room each switch only shows T10310, and afterwards both are still
    // off.
    for (auto press : {&TeamVoiceTest::mic, &TeamVoiceTest::speaker}) {
        clearTip();
        press(w);
        EXPECT_EQ(tipText(), "T10310");
    }
    EXPECT_FALSE(w->getMicOpen());
    EXPECT_FALSE(w->getSpeakerOpen());
}

TEST_F(TeamVoiceTest, MicWithTheSpeakerOffThenTooFast) {
    CreateTeam* w = open(2, false);
    // The mic depends on the speaker: with the speaker off the press gives T338 and stores
    // nothing. This refused press still counts for the time limit, so the next one gets T703.
    mic(w);
    EXPECT_EQ(tipText(), "T338");
    EXPECT_FALSE(setting(CreateTeamBase::kMicKey));
    clearTip();
    mic(w);  // within 1.5 s
    EXPECT_EQ(tipText(), "T703");
    clearTip();
    // 1.6 s is just past the limit of 1.5 s, so the press is judged on the speaker again and gives
    // T338.
    h->step(1.6f);
    mic(w);
    EXPECT_EQ(tipText(), "T338");
}

TEST_F(TeamVoiceTest, MicOutsideTheVoiceRoomAsksTheServerAndFollowsTheSend) {
    CreateTeam* w = open(2, false);  // no OpenMic: the room is not joined
    ASSERT_FALSE(w->getInVoiceRoom());
    // The speaker needs no connection: it switches and is stored while the room is disconnected.
    // The mic press right after it gets T3004 and not T703, so a speaker press does not count
    // against the mic's limit.
    speaker(w);
    EXPECT_TRUE(w->getSpeakerOpen());
    EXPECT_TRUE(setting(CreateTeamBase::kSpeakerKey));
    mic(w);  // disconnected: refused, the switch stays off
    EXPECT_FALSE(w->getMicOpen());
    EXPECT_EQ(tipText(), "T3004");
    clearTip();
    // The refused mic press started the limit, so this step is needed before the retry.
    h->step(1.6f);
    connect();
    mic(w);
    EXPECT_TRUE(w->getMicOpen());
    EXPECT_TRUE(setting(CreateTeamBase::kMicKey));
    // Once connected, the mic outside the voice room goes on after a single request; the switch
    // and the stored setting follow the successful send.
    EXPECT_EQ(sent<pto::room::COpenMic>(2034).size(), 1u);
    speaker(w);  // the speaker off takes the mic with it
    EXPECT_FALSE(w->getSpeakerOpen());
    EXPECT_FALSE(w->getMicOpen());
    EXPECT_FALSE(setting(CreateTeamBase::kMicKey));
}

TEST_F(TeamVoiceTest, JoiningTheRoomAndItsResult) {
    auto& settings = engine::UserDefault::getInstance();
    // Both settings are stored as on before the room opens, so that the join result below has
    // something to restore.
    settings.setBoolForKey(CreateTeamBase::kMicKey, true);
    settings.setBoolForKey(CreateTeamBase::kSpeakerKey, true);
    CreateTeam* w = open(2, true);
    EXPECT_TRUE(w->getInVoiceRoom());
    // The order matters: server zone and region, then the mode, then the join. The voice room's
    // name is built from group id 42, as group_42.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"server 3 4 ", "mode", "join group_42 5000"}));
    IntArgs joined;
    // 1 reports a successful join, and only then do the two saved switches take effect in the
    // room.
    joined.value = 1;
    Singleton<LogicEventSystem>::ms_Singleton->JoinTeamRoom.FireEvent(engine::doors::key(), joined, true);
    EXPECT_TRUE(w->getSpeakerOpen());
    EXPECT_TRUE(w->getMicOpen());
    h->step(0.1f);
    // While the room is in voice, its frame step drives the engine.
    EXPECT_EQ(engine.calls.back(), "update");
    // The value is left at its default, which the room takes as a failed join: it leaves the voice
    // room and turns both switches off, even though they were on.
    IntArgs failed;
    Singleton<LogicEventSystem>::ms_Singleton->JoinTeamRoom.FireEvent(engine::doors::key(), failed, true);
    EXPECT_FALSE(w->getInVoiceRoom());
    EXPECT_FALSE(w->getSpeakerOpen());
    EXPECT_FALSE(w->getMicOpen());
}

}  // namespace

namespace {

using namespace matchflowtest;

// Opens one room in SetUp for all the chat checks and keeps its chat node. The quick message texts
// are registered first, because the room's list is built from them.
class TeamChatTest : public MatchFlowTest {
protected:
    void SetUp() override {
        MatchFlowTest::SetUp();
        for (int id = CreateTeamBase::kQuickMessageFirst; id < CreateTeamBase::kQuickMessageFirst + 13; ++id)
            registerText(id, "Q" + std::to_string(id));
        pto::room::SGroupOpen o;
        o.set_groupid(42);
        room = tresk::testsupport::openedRoomOnScene(scene, "CreateTeam", CreateTeam::kWindowName, 100, [&] {
            CreateTeam* made = CreateTeam::create();
            if (made != nullptr) made->initLayer(&o, CreateTeam::kLayout);
            return made;
        });
        ASSERT_NE(room, nullptr);
        chat = room->getRootNode()->getChildByPath("Root/Wnd/Chat");
    }
    // A line the chat store took (the team channel's are kept), then told.
    void line(int channel, const std::string& nick, const std::string& text, const std::string& msg1,
              const std::string& userId) {
        // Only team lines go into the store. The event follows for every channel, so a test can
        // check that a line from elsewhere is told to the room and still not shown.
        if (channel == 4) {
            social.teamLines.emplace_back(nick, text);
            social.teamSenders.push_back(userId);
        }
        GetMessageEventArgs a;
        // The four texts are, in order, sender id, nick, text and second text. They are passed as
        // pointers to this function's arguments, so they are valid only until the call returns.
        a.channel = channel;
        a.text1 = &userId;
        a.text2 = &nick;
        a.text3 = &text;
        a.text4 = &msg1;
        Singleton<LogicEventSystem>::ms_Singleton->ChatMessageUpdate.FireEvent(engine::doors::key(), a, true);
    }
    // Returns the list's own vector, not a copy, so each call shows the items as they are now.
    const std::vector<engine::ui::Widget*>& items() { return chat->getChildByPathAs<engine::ui::ListView>("List")->getItems(); }
    static std::string label(engine::Node* item, const char* name) {
        return dynamic_cast<engine::ui::Text*>(item->getChildByName(name))->getString();
    }
    static engine::Color4B colour(engine::Node* item, const char* name) {
        return dynamic_cast<engine::ui::Text*>(item->getChildByName(name))->getTextColor();
    }

    CreateTeam* room = nullptr;
    engine::Node* chat = nullptr;
};

TEST_F(TeamChatTest, LinesMergeBySenderIdAndOnlyTheTeamChannelShows) {
    line(4, "Ann#1", "hi", "", "u-ann");
    // Same sender id as the line before, so the text joins the existing item after a line break.
    // The label shows the nick up to the # sign.
    line(4, "Ann#1", "again", "", "u-ann");
    ASSERT_EQ(items().size(), 1u);
    EXPECT_EQ(label(items()[0], "Content"), "hi\nagain");
    EXPECT_EQ(label(items()[0], "UserName"), "Ann:");
    line(4, "Ann#2", "other ann", "", "u-ann2");  // the same display name, another player
    EXPECT_EQ(items().size(), 2u);
    // A line on another channel adds no item, although its sender id is that of the last team
    // line.
    line(1, "Ann#1", "world", "", "u-ann2");
    EXPECT_EQ(items().size(), 2u);
    // Ann already has an item, but another player's line came after it. Only the last item can
    // take more text, so this starts a third one.
    line(4, "Ann#1", "back", "", "u-ann");
    EXPECT_EQ(items().size(), 3u);
    EXPECT_EQ(label(items()[2], "Content"), "back");
}

TEST_F(TeamChatTest, OwnColourByUserIdNotByTheSentName) {
    // Sent under the local user id with Bob as the second text. The next line is the reverse:
    // another id with the local player's name, and it must get the colour of other players.
    line(4, "Me#01", "mine", "Bob", "me");
    line(4, "Bob#7", "forged", "Me#01", "u-bob");  // a second text naming the local player
    ASSERT_EQ(items().size(), 2u);
    const engine::Color4B own = colour(items()[0], "UserName"), other = colour(items()[1], "UserName");
    // Compares red, green and blue only; alpha is left out of the check.
    EXPECT_EQ(std::tuple(own.r, own.g, own.b), std::tuple(255, 212, 97));
    EXPECT_EQ(std::tuple(other.r, other.g, other.b), std::tuple(138, 186, 255));
}

TEST_F(TeamChatTest, QuickMessagesToggleAndSendTheirTextId) {
    engine::Node* quick = chat->getChildByName("QuickTalk");
    auto* list = quick->getChildByPathAs<engine::ui::ListView>("List");
    ASSERT_EQ(list->getItems().size(), 13u);
    // The tag of each entry is its text id, running from 650 to 650 + 12 = 662. The send handler
    // gets only the entry, so the tag tells it which text to send.
    EXPECT_EQ(list->getItems()[0]->getTag(), 650);
    EXPECT_EQ(list->getItems()[12]->getTag(), 662);
    EXPECT_EQ(textOf(list->getItems()[3], "Tag"), "Q653");
    EXPECT_FALSE(quick->isVisible());
    tresk::testsupport::asPressOf(
        room, [&] { room->onClickQuickMessageButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_TRUE(quick->isVisible());
    tresk::testsupport::asPressOf(
        room, [&] { room->onClickSendQuickMessageButton(list->getItems()[2], matchflow::TouchType::Ended); });
    // Sending closes the list again; the player does not have to toggle it away.
    EXPECT_FALSE(quick->isVisible());
    // Entry 2 carries tag 652, and it is this id that is sent, not the words Q652.
    EXPECT_EQ(social.chats, (std::vector<std::string>{"4|4||652|Me#01"}));
    // A refused line is the chat store's to explain (it shows its own tip); the room adds none.
    social.chatOk = false;
    clearTip();
    tresk::testsupport::asPressOf(
        room, [&] { room->onClickSendQuickMessageButton(list->getItems()[2], matchflow::TouchType::Ended); });
    EXPECT_EQ(tipText(), "");
    // The fake records a refused line as well, so two entries show that the second send was tried
    // and not held back by the room.
    EXPECT_EQ(social.chats.size(), 2u);
}

TEST_F(TeamChatTest, TheChatButtonOpensOneChatWindowOverTheRoom) {
    struct Chats : ui::neighbours::ChatWindowCalls {
        std::vector<std::string> made;
        engine::Node* makeChat(int kind, int channel, bool compact) override {
            made.push_back(std::to_string(kind) + " " + std::to_string(channel) + " " + (compact ? "1" : "0"));
            return engine::Node::create();
        }
    } chats;
    // chats is a local object, so it has to be withdrawn before the test returns, as the last line
    // does.
    korvo_util::Neighbour<ui::neighbours::ChatWindowCalls>::swap(&chats);
    pressAt(chat, "Btn_Enter");
    pressAt(chat, "Btn_Enter");
    // Each press asks for a window on channel 3, in the form that is not compact, yet the count
    // below allows only one on the room.
    EXPECT_EQ(chats.made, (std::vector<std::string>{"0 3 0", "0 3 0"}));
    int windows = 0;
    for (engine::Node* c : room->getChildren()) windows += c->getName() == "ChatPanel";
    EXPECT_EQ(windows, 1);
    // The high z order puts the chat window above the room's other content.
    EXPECT_EQ(room->getChildByName("ChatPanel")->getLocalZOrder(), 300);
    korvo_util::Neighbour<ui::neighbours::ChatWindowCalls>::install(nullptr);
}

TEST_F(CreateTeamTest, NoRoomOpensOnAGroupTheServerEnded) {
    teamroom::installTeamRooms();
    CTeamMgr& team = *CTeamMgr::Instance();
    pto::room::SGroupOpen open;
    open.set_groupid(9);
    // Reports whether the named maker builds a room. A missing maker also gives false, but the
    // steps that expect a room would then fail. The RefPtr ends with the lambda, so no built room
    // is left over for the next name.
    auto makes = [&open](const char* name) {
        const auto* maker = ui::neighbours::RoomMakers::find(name);
        if (maker == nullptr) return false;
        engine::RefPtr<engine::Node> made(tresk::testsupport::asNoticeTo(
            tresk::testsupport::ways::runningScene().name, [&] { return maker->make(open, ""); }));
        return made.get() != nullptr;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        bool opens;
    };
    // The steps run in order on one team manager and each starts from the state the last one left.
    // Once a group has ended, a quit naming another user does not lift the block. A new group
    // does, and so does Clear(), even with no group opened since.
    const Step steps[] = {
        {"the group opened", [&] { team.processSGroupOpen(open); }, true},
        {"the group ended", [&] { team.processSQuitGroup(pto::room::SQuitGroup()); }, false},
        {"a member removed the player", [&] {
             pto::room::SQuitGroup removed;
             removed.set_userid("p1");
             team.processSQuitGroup(removed);
         }, false},
        {"a new group opened", [&] { team.processSGroupOpen(open); }, true},
        {"the group ended again", [&] { team.processSQuitGroup(pto::room::SQuitGroup()); }, false},
        {"the account logged out", [&] { team.Clear(); }, true},
    };
    for (const Step& step : steps) {
        step.run();
        // Both room kinds are tried after every step, because the rule belongs to all team rooms
        // and not just the standard one.
        for (const char* name : {"CreateTeam", "CreateTeamActivity"}) EXPECT_EQ(makes(name), step.opens) << step.what << ": " << name;
    }
    // The team manager is shared by the process, so its state is cleared, and the fixture's room
    // calls go back in once the makers are removed.
    team.Clear();
    teamroom::uninstallTeamRooms();
    Neighbour<ui::neighbours::TeamRoomCalls>::swap(&room);
}

}  // namespace
