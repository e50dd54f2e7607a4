// The profile window's buttons, the window opened on the lobby by its real openers, the SDK's
// and the device's host calls read from the host bridge, the chat, photo and workshop
// neighbours as recording doubles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Answers.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "assign/assign.pb.h"
#include "common/common.pb.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/chat/CChatDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/StoreEvents.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/ui/AchievementRows.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/profile/BindChannelHUD.h"
#include "ui/features/profile/ChangeHeadPortrait.h"
#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/neighbours/AvatarWindowCalls.h"
#include "ui/neighbours/ProfileWorkshopCalls.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/WorkshopMgr.h"

namespace profileactions {

using pto::common::SSynRoleInfo;
using pto::friends::FriendInfo;
using profilelinks::friendRecord;
using profilelinks::RecordingChats;
using tresk::testsupport::addUiText;

// Builds the role sync that both kinds of window are opened from; isself alone marks it as the own
// player or another. The fixed values come back in later expectations (head icon 7, sex 1, VIP 4
// and frozen, "pic" in the like and partly in the chat calls), so changing one here means changing
// those too.
SSynRoleInfo role(const std::string& userId, const std::string& name, bool self) {
    SSynRoleInfo m;
    auto* u = m.mutable_userinfo();
    u->set_userid(userId);
    u->set_nickname(name);
    u->set_age(0);
    u->set_signature("sig");
    u->set_nationalflag(0);
    u->set_headicon(7);
    u->set_sex(1);
    u->set_viplevel(4);
    u->set_vipfrozen(true);
    u->set_customheadicon("pic");
    m.set_isself(self);
    return m;
}

// Stands in for the workshop behind the profile window. A test sets holdsInfo to choose between
// the stored page and a request, and reads the requests back from calls as "send <reason>
// <userId>". Sending succeeds every time, so the refused request is tested with the real answer
// instead.
struct RecordingWorkshop : ui::neighbours::ProfileWorkshopCalls {
    bool holdsInfo = false;
    std::vector<std::string> calls;
    bool hasCustomMapInfo() override { return holdsInfo; }
    bool sendCustomMapInfo(int reason, const std::string& userId) override {
        calls.push_back("send " + std::to_string(reason) + " " + userId);
        return true;
    }
};

// Installs the chat and workshop doubles around each test and offers the ways to open a window,
// feed friend lists and read the confirm box. The tests share process-wide stores, so whatever a
// test changes outside the list in TearDown it has to put back itself.
class ProfileActions : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        RoleInfoManager::s_Instance.init();
        // Each text is "T" plus its id, so a tip that reads "T5047" proves which row was shown and
        // not merely that some tip came.
        for (int id : {10307, 545, 5047, 5010, 5015, 3020, 2003})
            addUiText(id, "T" + std::to_string(id));
        // swap hands back what was installed before. It is kept because the doubles are members of
        // this fixture: left in the slot after the test, they would be pointers to destroyed
        // objects.
        previousChats = ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::swap(&chats);
        previousWorkshop = ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::swap(&workshop);
    }
    void TearDown() override {
        ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::swap(previousChats);
        ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::swap(previousWorkshop);
        // The workshop tests register callbacks that capture their local variables by reference.
        // Those locals are gone once the test body ends, so the listener has to be taken off
        // before another event fires. Both the event system and its ShowCreativeInfo event may be
        // null here.
        if (LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton) {
            e->OpenAchievement.UnRegisterCallback(engine::doors::key(), &listener);
            if (e->ShowCreativeInfo != nullptr) e->ShowCreativeInfo->UnRegisterCallback(engine::doors::key(), &listener);
        }
        // The package name is answered by the host bridge and read through the device manager, so
        // both are reset; otherwise the edition chosen by usePackage could carry over into the
        // next test.
        DeviceManager::s_Instance.resetForTesting();
        engine::HostBridge::getInstance().reset();
        CChatDataMgr::destroyInstance();
        AchievementDataManager::s_Instance.clear();
        RoleInfoManager::s_Instance.unregisterHandlers();
        RoleInfoManager::s_Instance.m_viewed.clear();
        RoleInfoManager::s_Instance.m_fightLevels.clear();
        ProfileLinks::TearDown();
    }

    // Looks the window up by name at each call instead of keeping a pointer, since tests close and
    // replace it. The result is null when there is no lobby, no child called "RoleInfo", or a
    // child of another type under that name.
    RoleInfoHUD* window() { return lobby() ? dynamic_cast<RoleInfoHUD*>(lobby()->getChildByName("RoleInfo")) : nullptr; }
    // The own window after the own role arrived, or a viewed player's after his.
    RoleInfoHUD* open(bool own) {
        // The own window needs two steps: the role sync has to fill the store first, then the
        // lobby's press opens the window on it.
        if (own) {
            serverSends(role("ME", "Myself", true));
            tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchRoleInfo(nullptr, profilelinks::Touch::Ended); });
        } else {
            // For another player there is no press on the lobby; the window follows from the
            // arrival of his card, marked as not self. Callers still check the returned window for
            // null.
            askedCardArrives(role("V1", "Viewed", false));
        }
        return window();
    }
    // Needs an open window: window() is dereferenced without a check, so tests assert on it before
    // they reach into the page.
    engine::Node* page0() { return window()->page(0); }
    // Sends one complete friend list of the given type. Here type 2 carries the fans that the chat
    // button looks for and type 4 the black list. An empty vector sends a list without records,
    // which is how a test starts again with nobody blocked.
    void friendList(int type, const std::vector<FriendInfo>& records) {
        pto::friends::SSyncFriendList m;
        m.set_friendtype(static_cast<pto::friends::FriendType>(type));
        for (const auto& r : records) *m.add_friends() = r;
        serverSends(m);
    }
    // Null until a confirm box has been made. A box can also exist while hidden, which is why
    // confirmShown tests visibility as well as the pointer.
    static engine::Node* confirmBox() {
        ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
        return box != nullptr ? box->getRoot() : nullptr;
    }
    static bool confirmShown() { return confirmBox() != nullptr && confirmBox()->isVisible(); }
    // The reset comes with the new answer so that the device manager asks the host again and does
    // not go on with the package it read before.
    void usePackage(const std::string& hostPackage) {
        DeviceManager::s_Instance.resetForTesting();
        engine::HostBridge::getInstance().setAnswer("GetPackageName", "()Ljava/lang/String;", hostPackage);
    }

    // Carries no behaviour; its address is the identity under which callbacks are registered and
    // later removed in TearDown.
    struct Listener : ILogicEventHandler {} listener;
    RecordingChats chats;
    RecordingWorkshop workshop;
    ui::neighbours::ChatWindowCalls* previousChats = nullptr;
    ui::neighbours::ProfileWorkshopCalls* previousWorkshop = nullptr;
};

// --- relations and the id, in both kinds of window

TEST_F(ProfileActions, RelationButtonsAndCopyInTheOwnAndTheOtherWindow) {
    enterWithSdk();
    // V1 has to be a fan before the chat handler lets the press through; without this record the
    // other window would answer with a tip and make no chat calls.
    friendList(2, {friendRecord("V1", 2, "Viewed")});
    struct Case {
        bool own;
        const char* chatTip;
        const char* praiseTip;
        size_t chats;
        size_t praises;
    };
    // The own window makes no chat calls, answers the like with text 545 and sends no like. The
    // other window makes two chat calls for one press, makeChat and then createNewChat, and sends
    // one like without a tip.
    const Case cases[] = {
        {true, "", "T545", 0, 0},
        {false, "", "", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own ? "own" : "other");
        // The host calls and chat calls are cleared for each case because the checks below compare
        // whole counts. Sent messages are not cleared, so those are compared with a count taken
        // beforehand.
        engine::HostBridge::getInstance().clearCalls();
        chats.calls.clear();
        RoleInfoHUD* w = open(c.own);
        ASSERT_NE(w, nullptr);
        const size_t praisesBefore = sentCount<pto::friends::CPraisePlayer>();
        const size_t operationsBefore = sentCount<pto::friends::COperateFriend>();

        // The copy reaches the clipboard once; the toast comes each time.
        for (int press = 0; press < 2; ++press) {
            // The previous toast is removed before each press. Without this the second check could
            // pass on the toast left by the first press.
            MessageTip::deinit();
            release(at(page0(), "Info/Btn_Copy"));
            EXPECT_EQ(lastTip(), "T5047");
        }
        EXPECT_EQ(hostCalls("CopyToClipboard").size(), 1u);

        // The relation handlers of the bar refuse the own window outright, fan or not.
        friendList(2, {friendRecord("V1", 2, "Viewed"), friendRecord("ME", 2, "Myself")});
        // The own player is in the fan list as well by now, so an own window that makes no chat
        // calls does so because it is the own one and not because a fan record is missing.
        tresk::testsupport::asPressOf(w, [&] { w->onClickChat(nullptr, profilelinks::Touch::Ended); });
        EXPECT_EQ(chats.calls.size(), c.chats);
        tresk::testsupport::asPressOf(w, [&] { w->onClickBlock(nullptr, profilelinks::Touch::Ended); });
        EXPECT_EQ(confirmShown(), !c.own);
        // The box is hidden without an answer, so no block goes out; the unchanged count of
        // COperateFriend further down depends on that.
        if (confirmShown()) tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideConfirmBox(); });

        MessageTip::deinit();
        release(at(page0(), "LikeBar/Btn_Like"));
        EXPECT_EQ(lastTip(), c.praiseTip);
        marker();
        EXPECT_EQ(sentCount<pto::friends::CPraisePlayer>() - praisesBefore, c.praises);
        EXPECT_EQ(sentCount<pto::friends::COperateFriend>(), operationsBefore);
        tresk::testsupport::closeAsPress(lobby()->getChildByName("ChatPanel"));
    }
    // The like carries the viewed player's fields, unpaid.
    auto praises = sent<pto::friends::CPraisePlayer>();
    // The expected values are those role() gave V1. They show that the like is filled from the
    // viewed player and not from the own role, whose id and name differ.
    ASSERT_FALSE(praises.empty());
    const auto& like = praises.back();
    EXPECT_EQ(like.userid(), "V1");
    EXPECT_FALSE(like.moneypraise());
    EXPECT_EQ(like.nickname(), "Viewed");
    EXPECT_EQ(like.headicon(), 7u);
    EXPECT_EQ(like.customheadicon(), "pic");
    EXPECT_EQ(like.sex(), 1);
    EXPECT_EQ(like.viplevel(), 4u);
    EXPECT_TRUE(like.frozen());
}

TEST_F(ProfileActions, BlockingAsksFirstUnblockingDoesNotAndBothAskForTheBlackList) {
    enterWithSdk();
    ASSERT_NE(open(false), nullptr);
    // Taken after the first window is open, so that list requests made while entering or opening
    // it do not count towards the three expected at the end.
    const size_t listsBefore = sentCount<pto::friends::CGetFriendList>();
    release(at(page0(), "BtnBar/Btn_5"));
    ASSERT_TRUE(confirmShown());
    EXPECT_EQ(textAt(confirmBox(), "Root/Wnd/Tips"), "T10307");
    // The window goes before the box is answered: the box's Yes does nothing and says so.
    tresk::testsupport::closeAsPress(lobby()->getChildByName("RoleInfo"));
    // The box belongs to the lobby's popups and outlives the profile window. Its Yes must cope
    // with a window that has gone: it logs the fact and sends nothing, which the total of two
    // operations at the end confirms.
    release(at(confirmBox(), "Root/Wnd/Btn_Yes"));
    EXPECT_TRUE(h->logs.contains("its window has gone"));
    // Answered with the window up, it blocks the player of the press.
    ASSERT_NE(open(false), nullptr);
    release(at(page0(), "BtnBar/Btn_5"));
    ASSERT_TRUE(confirmShown());
    // The box carries the subject it asked about, here the field "userid" with the id "V1". This
    // is what ties the later Yes to the player of the press rather than to whoever is current when
    // it is answered.
    const PopBoxesManager* boxes = PopBoxesManager::Instance();
    ASSERT_NE(boxes->shownConfirmSubject(), nullptr);
    EXPECT_EQ(boxes->shownConfirmSubject()->field + " " + boxes->shownConfirmSubject()->id, "userid V1");
    release(at(confirmBox(), "Root/Wnd/Btn_Yes"));
    auto operations = sent<pto::friends::COperateFriend>(1);
    // Operation 3 is the block and 4 the unblock: the same button sends 3 for V1 while he is not
    // in list 4, and 4 once he is.
    EXPECT_EQ(operations.back().friendop(), 3);
    EXPECT_EQ(operations.back().userid(), "V1");

    // With V1 in the black list the button's meaning turns round: the press sends the unblock at
    // once, without a box to confirm it.
    friendList(4, {friendRecord("V1", 4)});
    ASSERT_NE(open(false), nullptr);
    release(at(page0(), "BtnBar/Btn_5"));
    EXPECT_FALSE(confirmShown());
    operations = sent<pto::friends::COperateFriend>(2);
    EXPECT_EQ(operations.back().friendop(), 4);
    EXPECT_EQ(operations.back().userid(), "V1");

    marker();
    EXPECT_EQ(sent<pto::friends::COperateFriend>().size(), 2u) << "nothing from the box whose window went";
    auto lists = sent<pto::friends::CGetFriendList>();
    // Three presses of the block button have followed the starting count, but just two operations
    // were sent. The number of list requests therefore must not be expected to match the number of
    // COperateFriend messages.
    ASSERT_EQ(lists.size(), listsBefore + 3);
    for (size_t i = listsBefore; i < lists.size(); ++i) {
        EXPECT_EQ(lists[i].friendtype(), 4);
        EXPECT_EQ(lists[i].userid(), "");
    }
}

// The block box asked about the player shown at the press: a black list that already holds him
// before the Yes leaves it sending nothing and saying why; otherwise it blocks him, also when
// another player's card came meanwhile (the window still shows the player it was opened on).
TEST_F(ProfileActions, TheBlockBoxBlocksThePlayerItAskedAboutOrNothing) {
    enterWithSdk();
    struct Case {
        const char* what;
        bool anotherCard;
        const char* why;  // null: the block is sent
    } cases[] = {
        {"another player's card came", true, nullptr},
        {"blocked meanwhile", false, "about userid V1 no longer holds (the player is blocked already)"},
        {"the player is the own one now", false, "about userid V1 no longer holds (the player is the own player now)"},
        {"still as asked", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The "blocked meanwhile" case leaves V1 in the black list. With him still there, the next
        // press would unblock him directly and show no box, so each case begins from an empty
        // list.
        friendList(4, {});
        ASSERT_NE(open(false), nullptr);
        release(at(page0(), "BtnBar/Btn_5"));
        ASSERT_TRUE(confirmShown());
        if (c.anotherCard) serverSends(role("V2", "Other", false));
        // The case is recognised by its description, so the text in the table and the text here
        // have to be changed together.
        const bool becomesOwn = std::string(c.what) == "the player is the own one now";
        // Both changes happen after the box is shown and before Yes is pressed. That gap is what
        // the test is about: the facts that held when the question was asked no longer hold when
        // it is answered.
        if (becomesOwn) RoleInfoManager::s_Instance.m_selfInfo.userId = "V1";
        else if (c.why != nullptr) friendList(4, {friendRecord("V1", 4)});
        ASSERT_NE(window(), nullptr);
        // Checked for all cases: even after V2's card has arrived the window still shows V1, so
        // the block that follows must name V1.
        EXPECT_EQ(window()->shownUserId(), "V1");
        marker();
        const size_t before = sentCount<pto::friends::COperateFriend>();
        // The reason is looked up in the log by its text, so the log is emptied to keep an earlier
        // case's line from satisfying the check.
        h->logs.clear();
        release(at(confirmBox(), "Root/Wnd/Btn_Yes"));
        EXPECT_FALSE(confirmShown());
        marker();
        if (c.why != nullptr) {
            EXPECT_EQ(sentCount<pto::friends::COperateFriend>(), before);
            EXPECT_TRUE(h->logs.contains(c.why));
        } else {
            const auto operations = sent<pto::friends::COperateFriend>(before + 1);
            ASSERT_EQ(operations.size(), before + 1);
            EXPECT_EQ(operations.back().friendop(), 3);
            EXPECT_EQ(operations.back().userid(), "V1");
        }
        // The own id is put back before the window of the next case opens. Otherwise V1 would
        // still count as the own player and his block press would ask nothing.
        if (becomesOwn) RoleInfoManager::s_Instance.m_selfInfo.userId = "ME";
        tresk::testsupport::closeAsPress(lobby()->getChildByName("RoleInfo"));
        h->step();
    }
}

// A guild's or a ranking's row can show the own player as another's profile: his block press
// asks nothing and sends nothing, and says why.
TEST_F(ProfileActions, BlockingTheOwnPlayerShownAsAnotherAsksNothing) {
    enterWithSdk();
    // The first sync makes ME the own player. The second sends the same id marked as not self,
    // which opens the window in its form for other players while the id is still the own one; the
    // refusal must come from comparing ids.
    serverSends(role("ME", "Myself", true));
    addUiText(CFriendDataMgr::kTextOwnId, "own id");
    askedCardArrives(role("ME", "Myself", false));
    ASSERT_NE(window(), nullptr);
    ASSERT_EQ(window()->shownUserId(), "ME");
    const size_t before = sentCount<pto::friends::COperateFriend>();
    release(at(page0(), "BtnBar/Btn_5"));
    EXPECT_FALSE(confirmShown());
    EXPECT_EQ(lastTip(), "own id");
    marker();
    EXPECT_EQ(sentCount<pto::friends::COperateFriend>(), before);
}

TEST_F(ProfileActions, ChatOpensOnlyWithAFanAsTheLobbysChatPanel) {
    enterWithSdk();
    ASSERT_NE(open(false), nullptr);
    release(at(page0(), "BtnBar/Btn_4"));
    // Without a fan record the press stops at the tip: no call reaches the chat window and no
    // panel appears on the lobby.
    EXPECT_EQ(lastTip(), "T3011");
    EXPECT_TRUE(chats.calls.empty());
    EXPECT_EQ(lobby()->getChildByName("ChatPanel"), nullptr);

    friendList(2, {friendRecord("V1", 2, "Viewed")});
    ASSERT_NE(tresk::testsupport::holderOnScene(lobby(), "Chat", 1, "ChatPanel"), nullptr);
    release(at(page0(), "BtnBar/Btn_4"));
    // The order matters: the chat window is made first and the conversation is added to it after.
    // Name, icon 7 and the frozen VIP 4 come from the viewed role, not from the friend record.
    EXPECT_EQ(chats.calls, (std::vector<std::string>{"makeChat -1 0 0", "createNewChat V1 Viewed 7 1 3"}));
    EXPECT_EQ(chats.lastVip, "4 frozen");
    engine::Node* panel = lobby()->getChildByName("ChatPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getLocalZOrder(), 300);
    // The window calls go to a double, but the conversation's record is kept in the real chat
    // store, so the press must have filled that as well. TearDown destroys the store again.
    SChatInfo* record = CChatDataMgr::Instance()->GetChatInfoByUserId("V1", false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "Viewed");
    EXPECT_EQ(record->headIcon, 7u);
}

// --- the own account

TEST_F(ProfileActions, TheChannelEditionBindsAndLogsOutAtOnceOthersOpenTheWindowAndAsk) {
    enterWithSdk();
    struct Case {
        const char* hostPackage;
        bool channel;
    };
    // The host package is the one thing that differs between the cases. The channel edition goes
    // straight to the host for binding and logging out; the other opens the BindChannel window and
    // asks before it logs out.
    for (const Case& c : {Case{"dud.uvuriraruvor.izedizu.am", true}, Case{"dud.uvuriraruvor.izedizu", false}}) {
        SCOPED_TRACE(c.hostPackage);
        usePackage(c.hostPackage);
        RoleInfoHUD* w = open(true);
        ASSERT_NE(w, nullptr);
        tresk::testsupport::closeAsPress(w->getChildByName("BindChannel"));
        engine::HostBridge::getInstance().clearCalls();
        tresk::testsupport::asPressOf(w, [&] { w->onClickRegist(nullptr, profilelinks::Touch::Ended); });
        EXPECT_EQ(hostCalls("bind"), c.channel ? std::vector<std::string>{"bind 2"} : std::vector<std::string>{});
        EXPECT_EQ(dynamic_cast<BindChannelHUD*>(w->getChildByName("BindChannel")) != nullptr, !c.channel);

        release(at(page0(), "Btn_Switch"));
        EXPECT_EQ(confirmShown(), !c.channel);
        if (!c.channel) {
            EXPECT_EQ(textAt(confirmBox(), "Root/Wnd/Tips"), "T5010");
            EXPECT_TRUE(hostCalls("logout").empty());
            release(at(confirmBox(), "Root/Wnd/Btn_Yes"));
        }
        // Both editions end with exactly one logout, but in the second it may come only after Yes,
        // hence the check for none while the box is still open. Clearing the host calls at the
        // start of the case makes the count its own.
        EXPECT_EQ(hostCalls("logout").size(), 1u);
    }
}

TEST_F(ProfileActions, PhoneWindowOpensAndTurningOfficialClosesTheBinding) {
    enterWithSdk();
    usePackage("dud.uvuriraruvor.izedizu");
    // The register button is shown to a visitor, which the later assertion on Btn_Register relies
    // on. The flag is set by hand here and is put back by hand at the end.
    SceneManager::Instance()->setIsVisitor(true);
    RoleInfoHUD* w = open(true);
    ASSERT_NE(w, nullptr);
    tresk::testsupport::asPressOf(w, [&] { w->onClickPhone(nullptr, profilelinks::Touch::Ended); });
    EXPECT_NE(dynamic_cast<BindPhoneChannelHUD*>(w->getChildByName("BindChannelPhone")), nullptr);
    // Real-name registration opens on the window; cancellation goes to the SDK.
    tresk::testsupport::asPressOf(w, [&] { w->touchVerification(nullptr, profilelinks::Touch::Ended); });
    EXPECT_NE(w->getChildByName("VerificationHUD"), nullptr);
    engine::HostBridge::getInstance().clearCalls();
    tresk::testsupport::asPressOf(w, [&] { w->onClickUnscribe(nullptr, profilelinks::Touch::Ended); });
    EXPECT_EQ(hostCalls("unsubscribe").size(), 1u);

    ASSERT_TRUE(shownAt(page0(), "Btn_Register"));
    release(at(page0(), "Btn_Register"));
    ASSERT_NE(w->getChildByName("BindChannel"), nullptr);
    // Fired while the BindChannel window is open, so that one event has to do three things: hide
    // the register button, close that window and show the box with text 5015.
    Singleton<LogicEventSystem>::ms_Singleton->TurnOfficialSuccess.FireEvent(LogicEventArgs(), true);
    EXPECT_FALSE(shownAt(page0(), "Btn_Register"));
    EXPECT_EQ(w->getChildByName("BindChannel"), nullptr);
    ASSERT_TRUE(confirmShown());
    EXPECT_EQ(textAt(confirmBox(), "Root/Wnd/Tips"), "T5015");
    SceneManager::Instance()->setIsVisitor(false);
}

// --- achievements

// The profile's achievement button opens the lobby's window on its own answer only: a sync
// nobody asked for opens none, nor does the answer to a profile closed meanwhile; a loaded list
// opens at once.
TEST_F(ProfileActions, AchievementsAskFirstThenOpenInTheLobbyOnTheirOwnAnswer) {
    enterWithSdk();
    RoleInfoHUD* w = open(true);
    ASSERT_NE(w, nullptr);
    h->step();  // the frames between the player's presses
    AchievementDataManager& store = AchievementDataManager::s_Instance;
    const auto shown = [this] { return lobby()->getChildByName("AchievementHUD") != nullptr; };
    // Passes the message directly to the store as if it were being handled, with no server
    // involved. The flag openUi is varied to show that it does not decide whether the window
    // opens.
    const auto sync = [](bool openUi) {
        pto::assign::SSyncAchieveInfo m;
        m.set_openui(openUi);
        tresk::testsupport::asHandlingOf(m.GetTypeName(), [&] { store.processSSyncAchieveInfo(m); });
    };

    // Refused: the tip, no waiting box, the state as it was.
    h->disconnect();
    tresk::testsupport::asPressOf(w, [&] { w->onClickAchievement(nullptr); });
    EXPECT_EQ(lastTip(), "T3004");
    // Either state is right: a waiting box that was never made or one that is hidden. A visible
    // one would mean that the press is waiting for an answer to a request that was refused.
    EXPECT_FALSE(PopBoxesManager::Instance()->m_pLinkingBox != nullptr &&
                 PopBoxesManager::Instance()->m_pLinkingBox->isVisible());
    EXPECT_EQ(store.loadState, 0);
    ASSERT_TRUE(h->connect());

    // The flag asks for the window and yet none opens, while the first case below opens it with
    // the flag off. What counts is that the profile asked and is still there.
    sync(true);
    EXPECT_FALSE(shown()) << "a sync nobody asked for";

    struct Case {
        const char* name;
        bool closeFirst;
        bool opens;
    } cases[] = {{"the profile's own answer", false, true}, {"the answer to a closed profile", true, false}};
    for (const Case& c : cases) {
        // A sync leaves the list loaded, and a loaded list opens without a request. Going back to
        // 0 makes the press ask again; after the press the state is 1 while the answer is awaited.
        store.loadState = 0;
        RoleInfoHUD* asker = window();
        ASSERT_NE(asker, nullptr) << c.name;
        marker();
        const size_t before = sentCount<pto::assign::CGetAchieveInfo>();
        tresk::testsupport::asPressOf(asker, [&] { asker->onClickAchievement(nullptr); });
        sent<pto::assign::CGetAchieveInfo>(before + 1);
        ASSERT_NE(PopBoxesManager::Instance()->m_pLinkingBox, nullptr);
        EXPECT_TRUE(PopBoxesManager::Instance()->m_pLinkingBox->isVisible());
        EXPECT_EQ(store.loadState, 1);
        if (c.closeFirst) {
            // The asking window is closed between the request and the answer, and a frame passes
            // so that it is really gone. The answer still fills the store but must open nothing.
            tresk::testsupport::closeAsPress(asker);
            h->step();
        }
        sync(false);
        EXPECT_EQ(shown(), c.opens) << c.name;
        tresk::testsupport::closeAsPress(lobby()->getChildByName("AchievementHUD"));
    }

    // Loaded: the lobby's window at once, nothing sent.
    RoleInfoHUD* again = open(true);
    ASSERT_NE(again, nullptr);
    marker();
    const size_t before = sentCount<pto::assign::CGetAchieveInfo>();
    tresk::testsupport::asPressOf(again, [&] { again->onClickAchievement(nullptr); });
    EXPECT_TRUE(shown());
    marker();
    EXPECT_EQ(sentCount<pto::assign::CGetAchieveInfo>(), before);
}

TEST_F(ProfileActions, TheAchievementMarkComparesTheClaimedLevelWithTheReachedOne) {
    enterWithSdk();
    RoleInfoHUD* w = open(true);
    ASSERT_NE(w, nullptr);
    struct Case {
        int received;
        int level;
        bool point;
    };
    // The cases fit a claimed level of receivedAward / 10000 in whole numbers, plus one, with the
    // mark shown while that is below the reached level. 19999 gives 1 + 1 = 2, below 3, so the
    // mark shows; 20001 gives 2 + 1 = 3, so it does not.
    const Case cases[] = {{0, 1, false}, {0, 2, true}, {10000, 2, false}, {19999, 3, true}, {20001, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.received) + " " + std::to_string(c.level));
        AchievementDataManager::s_Instance.receivedAward = c.received;
        AchievementDataManager::s_Instance.level = c.level;
        // The two fields are written straight into the store, which tells nobody. The event is
        // what makes the open window work out its mark again.
        Singleton<LogicEventSystem>::ms_Singleton->OpenAchievement.FireEvent(engine::doors::key(), IntArgs());
        EXPECT_EQ(shownAt(page0(), "Btn_Achievement/Point"), c.point);
    }
}

// An achievement sync while the own profile is open draws its badges and its mark anew, from
// the list the store holds now.
TEST_F(ProfileActions, AnAchievementSyncRedrawsTheOwnBadgesAndMarkWhole) {
    enterWithSdk();
    for (int id : {1, 2, 3}) achievementrows::achievement(id, 1, id);
    // The rows rise by 100 per level, from 100 to 500. A score of 50 stays below the first, so
    // there is nothing to claim; 250 has passed the rows at 100 and 200, so the mark appears.
    for (int level = 1; level <= 5; ++level) achievementrows::award(level, level * 100);
    AchievementDataManager& store = AchievementDataManager::s_Instance;
    store.loadState = 2;
    RoleInfoHUD* w = open(true);
    ASSERT_NE(w, nullptr);
    const auto sync = [](int score, std::vector<int> reached) {
        pto::assign::SSyncAchieveInfo m;
        m.set_achievescore(score);
        for (int id : reached) {
            auto* a = m.add_achieveinfo();
            a->set_achieveid(id);
            a->set_reachedvalue(10);
            a->set_firstreachedtime(1600000000000 + id);
        }
        tresk::testsupport::asHandlingOf(m.GetTypeName(), [&] { store.processSSyncAchieveInfo(m); });
    };
    struct Case {
        const char* what;
        int score;
        std::vector<int> reached;
        int badges;
        bool mark;
    };
    // The second sync names just achievements 2 and 3, yet three badges are expected. The store
    // adds to what it holds, and the window must draw from the whole store instead of from the
    // latest message.
    const Case cases[] = {
        {"one reached, nothing to claim", 50, {1}, 1, false},
        {"two more reached, a level to claim", 250, {2, 3}, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sync(c.score, c.reached);
        // Checks the hidden nodes too: after the first sync node 1 shows while nodes 2 and 3 must
        // stay hidden.
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(shownAt(page0(), "Achievement/Node_" + std::to_string(i)), i <= c.badges) << i;
        EXPECT_EQ(shownAt(page0(), "Btn_Achievement/Point"), c.mark);
    }
    store.clear();
}

// --- head icons, photos

TEST_F(ProfileActions, TheHeadChooserOpensOnFramesWhileTheGuideStepIsBelowOne) {
    enterWithSdk();
    RoleInfoHUD* w = open(true);
    ASSERT_NE(w, nullptr);
    auto chooserPage = [&] {
        // The value -9 stands for "no chooser open" and cannot be confused with the pages 0 and 2
        // that the test expects.
        int page = -9;
        for (engine::Node* c : w->getChildren())
            if (auto* chooser = dynamic_cast<ChangeHeadPortrait*>(c)) page = chooser->getPage();
        return page;
    };
    auto frameSteps = [&] {
        marker();
        size_t n = 0;
        // Other guide steps may be sent as well, so only frame icon messages with step 1 are
        // counted; each comparison adds 1 or 0.
        for (const auto& m : sent<pto::common::CUpdateGuideStep>())
            n += m.type() == pto::common::CUpdateGuideStep_GuideType_FRAME_ICON && m.step() == 1;
        return n;
    };
    CUserGuideMgr::Instance()->frameIconStep = 0;
    // Pressed twice without touching the stored step: the press itself does not raise it, so the
    // second press opens on the frames again and sends the step again. The count of messages
    // therefore equals the number of presses.
    for (size_t press = 1; press <= 2; ++press) {
        release(at(page0(), "Info/Btn_Avatar"));
        EXPECT_EQ(chooserPage(), 2);
        EXPECT_EQ(frameSteps(), press);
        tresk::testsupport::closeAsPress(dynamic_cast<engine::Node*>(w->getChildren().back()));
    }
    // Once the step has reached one, the chooser opens on page 0 and no further step is sent, so
    // the count stays at the two from the loop.
    CUserGuideMgr::Instance()->frameIconStep = 1;
    release(at(page0(), "Info/Btn_Avatar"));
    EXPECT_EQ(chooserPage(), 0);
    EXPECT_EQ(frameSteps(), 2u);
}

TEST_F(ProfileActions, ThePhotoWindowOpensOnItsPhotoOnceAndThePickerKnowsItsSlot) {
    enterWithSdk();
    RoleInfoHUD* w = open(true);
    ASSERT_NE(w, nullptr);
    engine::Node* edit = at(page0(), "Photo/Cell_2/ShowPhoto/Btn_Edit");
    if (edit == nullptr) {
        // The layout's photo cells carry the button tags the window set.
        GTEST_SKIP() << "layout without photo edit buttons";
    }
    // Opened on whose photo and which; pressed again, one photo window on the same.
    for (int press = 0; press < 2; ++press) {
        tresk::testsupport::asPressOf(w, [&] { w->onClickCustomHeadIconEdit(edit, profilelinks::Touch::Ended); });
        engine::Node* photo = w->getChildByName("CustomHeadIconHUD");
        ASSERT_NE(photo, nullptr);
        ASSERT_NE(photo->windowRecord(), nullptr);
        // Cell names count from 1 but photo indexes from 0, so Cell_2 opens photo 1. The upload
        // button of Cell_3 below gives index 2 in the same way.
        EXPECT_EQ(photo->windowRecord()->describe(), "CustomHeadIconHUD(text \"ME\", int 1) by RoleInfoHUD");
        size_t photos = 0;
        for (engine::Node* c : w->getChildren()) photos += c->getName() == "CustomHeadIconHUD";
        EXPECT_EQ(photos, 1u);
    }

    engine::Node* upload = at(page0(), "Photo/Cell_3/Unlocked/Btn_Upload");
    ASSERT_NE(upload, nullptr);
    tresk::testsupport::asPressOf(w, [&] { w->onClickUploadPic(upload, profilelinks::Touch::Ended); });
    EXPECT_EQ(CustomHeadIconManager::s_Instance.m_uploadIndex, 2);
}

// --- the creative workshop

TEST_F(ProfileActions, TheWorkshopShowsStoredInfoOrAsksForTheShownPlayersOwn) {
    enterWithSdk();
    std::vector<std::pair<int, int>> pages;
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    ASSERT_NE(e->ShowCreativeInfo, nullptr);
    // Records the page pair of each event that carries two numbers; other argument types are
    // ignored. It writes to a local of this test, and TearDown removes it through the listener.
    e->ShowCreativeInfo->RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        if (auto* p = dynamic_cast<const Int2Args*>(&a)) pages.emplace_back(p->value1, p->value2);
        return true;
    });
    // A viewed player first: the own window must not ask for his workshop.
    ASSERT_NE(open(false), nullptr);
    // Fetches the window at each press, because the viewed player's window is replaced by the own
    // one halfway through the test.
    auto click = [&] {
        tresk::testsupport::asPressOf(window(),
                                      [&] { window()->onClickCreativeWorkshop(window()->ownProfile()); });
    };
    click();
    EXPECT_EQ(workshop.calls, std::vector<std::string>{"send 0 V1"});
    workshop.calls.clear();

    ASSERT_NE(open(true), nullptr);
    click();
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"send 0 ME"}));
    // Asking alone opens no page. The page has to wait for the profile event that names the player
    // who was asked about.
    EXPECT_TRUE(pages.empty());
    workshop.calls.clear();
    // The page opens on the answer about the player asked for, and only once; the viewed
    // player's window, replaced by the own, is gone at the frame's end and its ask with it.
    h->frames(1);
    StringArgs profile;
    profile.text = "V1";
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, profile);
    EXPECT_TRUE(pages.empty()) << "the closed viewed player's window's";
    profile.text = "ME";
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, profile);
    // The same event a second time must add nothing: the first one uses up the waiting request, so
    // a later update of the own profile does not open the page again.
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, profile);
    EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{1, 1}}));
    pages.clear();

    // With information held the press takes the other path: the page opens at once and no request
    // is recorded.
    workshop.holdsInfo = true;
    click();
    EXPECT_TRUE(workshop.calls.empty());
    EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{1, 1}}));
}

// A refused request leaves no page waiting in the real store: the own profile another window
// asks for later opens nothing.
TEST_F(ProfileActions, ARefusedOwnWorkshopRequestLeavesNoPageWaiting) {
    enterWithSdk();
    // Empties the slot before the real answer is installed, and keeps the double so that it can be
    // put back at the end. The double would accept the request, while this test needs one that is
    // refused.
    auto* recording = ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::swap(nullptr);
    app::installProfileWorkshopAnswer();
    ASSERT_NE(open(true), nullptr);
    // Disconnected only after the window is open, so that the workshop request is the step that
    // fails and not the opening.
    h->disconnect();
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickCreativeWorkshop(true); });
    EXPECT_EQ(lastTip(), "T3004");
    int pages = 0;
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    e->ShowCreativeInfo->RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs&) {
        ++pages;
        return true;
    });
    StringArgs profile;
    profile.text = RoleInfoManager::s_Instance.m_selfInfo.userId;
    // Plays the answer to a later request for the own profile. If the refused press had left its
    // page waiting, this event would open it.
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, profile);
    EXPECT_EQ(pages, 0);
    // The real answer is removed first and the double put back after it, so that TearDown finds
    // the slot as SetUp left it.
    app::uninstallProfileWorkshopAnswer();
    ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::swap(recording);
}

// Another creator's profile held is not the player's: the own button asks for the own one
// rather than open the own page on an empty record, and the page opens on its answer.
TEST_F(ProfileActions, TheOwnWorkshopAsksWhileOnlyAnotherCreatorsProfileIsHeld) {
    enterWithSdk();
    auto* recording = ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::swap(nullptr);
    app::installProfileWorkshopAnswer();
    int pages = 0;
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    e->ShowCreativeInfo->RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs&) {
        ++pages;
        return true;
    });
    auto other = std::make_unique<pto::mapeditor::SCustomMapInfo>();
    other->mutable_authorinfo()->set_authoruserid("V1");
    // Now the workshop holds information, but its author is V1. A check that asks merely whether
    // something is held would take this for the own profile and open the page without a request.
    WorkshopMgr::Instance().m_pCustomMapInfo = std::move(other);
    CreativePlayerInfoMgr::Instance().keepOther("V1");
    ASSERT_NE(open(true), nullptr);
    const size_t before = sentCount<pto::mapeditor::CCustomMapInfo>();
    tresk::testsupport::asPressOf(window(), [&] { window()->onClickCreativeWorkshop(true); });
    const auto asks = sent<pto::mapeditor::CCustomMapInfo>(before + 1);
    ASSERT_FALSE(asks.empty());
    EXPECT_EQ(asks.back().userid(), "ME");
    // No page may open between the request and its answer; the event for ME just below is what
    // opens it, once.
    EXPECT_EQ(pages, 0);
    StringArgs own;
    own.text = "ME";
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, own);
    EXPECT_EQ(pages, 1);
    // The fixture's TearDown does not touch the workshop's stores, so the foreign profile is
    // removed here; otherwise it would still be held in later tests.
    WorkshopMgr::Instance().m_pCustomMapInfo.reset();
    CreativePlayerInfoMgr::Instance().m_others.clear();
    app::uninstallProfileWorkshopAnswer();
    ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::swap(recording);
}

// --- the title and the placeholders

TEST_F(ProfileActions, TheTitleTogglesAndHidesThreeSecondsAfterItsLoop) {
    enterWithSdk();
    SSynRoleInfo m = role("V1", "Viewed", false);
    m.mutable_userinfo()->set_title("Champion");
    serverSends(m);
    // The title and the certificate are in the store before the window is opened again, so
    // showPlayer finds both when it draws V1.
    RoleInfoManager::s_Instance.setCertify("V1", true);
    tresk::testsupport::closeAsPress(lobby()->getChildByName("RoleInfo"));
    auto* w = tresk::testsupport::openedOnScene<RoleInfoHUD>(lobby(), "RoleInfo", 300,
                                                             [] { return RoleInfoHUD::create(); });
    EXPECT_NE(w, nullptr);
    // A head's press opens the profile of the player it shows.
    tresk::testsupport::asPressOf(lobby(), [&] { w->showPlayer("V1"); });
    engine::Node* title = at(page0(), "Info/Certify/Title");
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(title->isVisible());
    engine::Node* button = at(page0(), "Info/Certify/Btn");

    // Each press turns the title over: visible, hidden, visible. The second press also starts the
    // run that ends with the title hiding itself, so the frames below are counted from here.
    release(button);
    EXPECT_FALSE(title->isVisible());
    release(button);
    EXPECT_TRUE(title->isVisible());
    // The loop runs about half a second, then the 3 s delay.
    h->frames(60);
    EXPECT_TRUE(title->isVisible());
    // The two checks bracket the moment of hiding: the title is still there after 60 frames and
    // gone after 135. If the loop, the delay or the length of a test frame changes, both counts
    // have to be worked out again.
    h->frames(75);
    EXPECT_FALSE(title->isVisible());

    MessageTip::deinit();
    release(at(page0(), "BtnBar/Btn_2"));
    EXPECT_EQ(lastTip(), "T2003");
}

}  // namespace profileactions
