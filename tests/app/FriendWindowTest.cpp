// The friends window and the new-fans notice in the lobby: lists from the server's frames, the
// rows' looks and buttons, the more-fans row, the find panel and the notice's cells.
#include <gtest/gtest.h>

#include "engine/host/HostBridge.h"
#include "testkit/AppWays.h"
#include "friends/friends.pb.h"
#include "platform/SDKManager_Android.h"
#include "tests/app/SocialSmallWindowsFixture.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/Friend.h"
#include "ui/features/growup/GrowupHUD.h"
#include "data/friend/CFriendDataMgr.h"
#include "ui/features/social/NewFans.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace socialwindows_test {

using profilelinks::friendRecord;

// Drives the friends window from both ends: presses go in through the lobby and the window's
// nodes, and lists go in as server frames. The tests then compare the rows the table draws with
// the requests that reached the server. Most of them connect first, open the window, feed a list
// and read rows by index or by string tag. The numbers passed as list types, relations and
// operations are separate codes, even where they happen to be equal.
class FriendWindow : public SocialSmallWindows {
protected:
    // Finds the window by name after the press, so null means that the press opened nothing. A
    // later call replaces the window, and a pointer from an earlier call must not be used after
    // it.
    Friend* open() {
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchFriend(nullptr, Touch::Ended); });
        return dynamic_cast<Friend*>(lobby()->getChildByName("FriendPanel"));
    }
    // A negative total leaves friendnum unset, while 0 would be sent as a real count. For example,
    // list(2, fans(1, 12), 30) delivers twelve records and says that thirty exist.
    void list(int type, const std::vector<pto::friends::FriendInfo>& entries, int total = -1) {
        pto::friends::SSyncFriendList m;
        m.set_friendtype(static_cast<pto::friends::FriendType>(type));
        for (const auto& e : entries) *m.add_friends() = e;
        if (total >= 0) m.set_friendnum(static_cast<uint32_t>(total));
        serverSends(m);
    }
    // Both ends are included: fans(1, 12) gives f101 to f112, and fans(13, 30) carries on at f113
    // without an overlap. The relation of each record is 2.
    static std::vector<pto::friends::FriendInfo> fans(int from, int to) {
        std::vector<pto::friends::FriendInfo> out;
        for (int i = from; i <= to; ++i) out.push_back(friendRecord("f" + std::to_string(100 + i), 2));
        return out;
    }
    // The list types asked for since the last call.
    std::vector<int> asked() {
        // The marker goes first so that an empty result means nothing was asked, not that a
        // request was still on its way.
        marker();
        std::vector<int> out;
        const auto all = sent<pto::friends::CGetFriendList>();
        // Starts after the frames returned earlier. If opening sent type 1 and a tab then sent
        // type 2, the first call gives {1} and the second {2}.
        for (size_t i = seen; i < all.size(); ++i) out.push_back(all[i].friendtype());
        seen = all.size();
        return out;
    }
    // The index counts from zero but the node names count from one, so tab(w, 0) taps Tab_1.
    void tab(Friend* w, int i) { tap(w->root(), "Root/Wnd/Page/Friend/TabBar/Tab_" + std::to_string(i + 1)); }
    // How many list requests earlier asked() calls have handed out. It starts at zero, so the
    // first call also reports what opening the window sent.
    size_t seen = 0;
};

TEST_F(FriendWindow, EachTabAsksOnceForAListNeverReceived) {
    ASSERT_NE(enterConnected(), nullptr);
    engine::HostBridge::getInstance().setAnswer("getThirdPartyFriendList", "(I)V", engine::HostValue());
    SDKManager_Android sdk;
    SDKManager* previous = SDKManager::current();
    SDKManager::setCurrent(&sdk);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getLocalZOrder(), 0);
    EXPECT_EQ(w->currentTab(), 0);
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Btn_Find"));
    EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Page/Friend/TabBar/Tab_5"));
    // Opening the window already asks for list type 1. Reading it here also keeps it out of the
    // first case of the loop.
    EXPECT_EQ(asked(), std::vector<int>{1});
    struct Case {
        // The list types expected for one tab: tab 1 asks for type 2 and tab 2 for type 4, while
        // tabs 3 and 4 send no list request of their own.
        int tab;
        std::vector<int> asks;
    };
    // The platform list is the store's to ask for (from the friends the host reported).
    for (const Case& c : std::vector<Case>{{1, {2}}, {2, {4}}, {3, {}}, {4, {}}}) {
        // Clearing the recorded host calls ties a getThirdPartyFriendList call to the tab pressed
        // in this round; it is expected for tab 4 alone.
        engine::HostBridge::getInstance().clearCalls();
        tab(w, c.tab);
        EXPECT_EQ(w->currentTab(), c.tab);
        EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/Page/Friend/TabBar/Tab_" + std::to_string(c.tab + 1) + "/Down"));
        EXPECT_FALSE(shownAt(w->root(), "Root/Wnd/Page/Friend/TabBar/Tab_" + std::to_string(c.tab + 1) + "/Up"));
        EXPECT_EQ(asked(), c.asks) << c.tab;
        const auto calls = engine::HostBridge::getInstance().getCallNames();
        const bool platform = std::find(calls.begin(), calls.end(), "getThirdPartyFriendList (I)V") != calls.end();
        EXPECT_EQ(platform, c.tab == 4) << c.tab;
    }
    // A list once received is not asked for again.
    list(1, {friendRecord("a", 1)});
    tab(w, 0);
    EXPECT_EQ(asked(), std::vector<int>{});
    EXPECT_EQ(rows(w->table()), 1);
    SDKManager::setCurrent(previous);
}

TEST_F(FriendWindow, FansPageInWithAMoreFansRowUntilAllAreLoaded) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    tab(w, 1);
    list(2, fans(1, 12), 30);
    // Twelve fans are held out of thirty, so the table adds one row for loading more: 12 + 1 = 13,
    // with that extra row at index 12.
    ASSERT_EQ(rows(w->table()), 13);
    engine::Node* more = row(w->table(), 12);
    ASSERT_NE(more, nullptr);
    // The extra row is told from a fan's row by its tag, and it shows Cell_2 where a fan's row
    // shows Cell_1.
    EXPECT_EQ(more->getStringTag(), Friend::kMoreFansTag);
    EXPECT_FALSE(shownAt(more, "Cell_1"));
    EXPECT_TRUE(shownAt(more, "Cell_2"));
    tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), cellOf(w->table(), 12)); });
    // Three requests are expected: type 1 from opening, type 2 from the tab, and the next page
    // from the touched row.
    const auto asks = sent<pto::friends::CGetFriendList>(3);
    ASSERT_EQ(asks.size(), 3u);
    EXPECT_EQ(asks[2].friendtype(), 2);
    // Ranks count from one, so with twelve fans loaded the next page begins at 13. It ends at 17
    // with both ends included, which makes five fans.
    EXPECT_EQ(asks[2].beginrank(), 13u);
    EXPECT_EQ(asks[2].endrank(), 17u);

    list(2, fans(13, 30), 30);
    // The second list is added to the first: 12 + 18 = 30 reaches the stated total. The extra row
    // goes away and index 12 now holds a fan.
    EXPECT_EQ(rows(w->table()), 30);
    EXPECT_NE(row(w->table(), 12)->getStringTag(), Friend::kMoreFansTag);
}

TEST_F(FriendWindow, FollowButtonShowsTheRelation) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    // Relation 3 is mutual, 1 is followed by the player only, and 2 is a fan not followed back.
    list(1, {friendRecord("mutual", 3), friendRecord("oneway", 1)});
    list(2, {friendRecord("fan", 2)});
    struct Case {
        int tab;
        std::string id;
        bool normal, press, one, two;
    };
    for (const Case& c : std::vector<Case>{{0, "mutual", false, true, false, true},
                                           {0, "oneway", false, true, true, false},
                                           {1, "fan", true, false, false, false}}) {
        tab(w, c.tab);
        engine::Node* found = nullptr;
        // The row is looked up by its tag because its position depends on how the store orders the
        // list.
        for (long i = 0; i < rows(w->table()); ++i)
            if (row(w->table(), i)->getStringTag() == c.id) found = row(w->table(), i);
        ASSERT_NE(found, nullptr) << c.id;
        const std::string b = "Cell_1/Btn_Follow";
        EXPECT_TRUE(shownAt(found, b)) << c.id;
        EXPECT_FALSE(shownAt(found, "Cell_1/Btn_Blacklist")) << c.id;
        EXPECT_EQ(at(found, b)->getStringTag(), c.id);
        EXPECT_EQ(shownAt(found, b + "/Normal"), c.normal) << c.id;
        EXPECT_EQ(shownAt(found, b + "/Press"), c.press) << c.id;
        // The two marks inside Press matter only when Press itself is shown; for the fan it is
        // hidden and Normal stands in its place.
        if (c.press) {
            EXPECT_EQ(shownAt(found, b + "/Press/1"), c.one) << c.id;
            EXPECT_EQ(shownAt(found, b + "/Press/2"), c.two) << c.id;
        }
    }
    // Follow a fan, unfollow (after the store's confirmation) a followed one.
    tap(row(w->table(), 0), "Cell_1/Btn_Follow");
    // The loop ended on the fans tab with its single record, so the row just tapped is the fan's,
    // and the request must carry that row's id.
    const auto ops = sent<pto::friends::COperateFriend>(1);
    EXPECT_EQ(ops.at(0).friendop(), 1);
    EXPECT_EQ(ops.at(0).userid(), "fan");
}

// The online-status notice reorders the follow list by the new marks: the open friend window
// draws the new order, not the one before the notice.
TEST_F(FriendWindow, TheOnlineStatusNoticeRedrawsTheFollowList) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    // Both records have the same relation, so the change of order checked below can come only from
    // the status notice.
    list(1, {friendRecord("a", 3), friendRecord("b", 3)});
    tab(w, 0);
    ASSERT_EQ(rows(w->table()), 2);
    ASSERT_EQ(row(w->table(), 0)->getStringTag(), "a");
    // The notice names a alone, and its new status puts it behind b. No tab is pressed afterwards,
    // so the open window has to redraw by itself.
    pto::friends::SEachPowderStatus m;
    auto* p = m.add_eachpowder();
    p->set_userid("a");
    p->set_status(pto::user::OnlineStatus_4);
    serverSends(m);
    EXPECT_EQ(row(w->table(), 0)->getStringTag(), "b");
    EXPECT_EQ(row(w->table(), 1)->getStringTag(), "a");
}

TEST_F(FriendWindow, BlacklistRowsOnlyUnblockAndOnlyWhileBlocked) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    // The list arrives before the tab is pressed, so the row is drawn from what the store already
    // holds.
    list(4, {friendRecord("bad", 4)});
    tab(w, 2);
    ASSERT_EQ(rows(w->table()), 1);
    engine::Node* r = row(w->table(), 0);
    EXPECT_FALSE(shownAt(r, "Cell_1/Btn_Follow"));
    EXPECT_TRUE(shownAt(r, "Cell_1/Btn_Blacklist"));
    tap(r, "Cell_1/Btn_Blacklist");
    // This 4 is the unblock operation; the 4 given to list() is the list type and the one in the
    // record is the relation.
    EXPECT_EQ(sent<pto::friends::COperateFriend>(1).at(0).friendop(), 4);

    // The row leaves only with the server's answer, whose record has relation 0. The press alone
    // does not remove it.
    pto::friends::SOperateFriend answer;
    answer.set_friendop(static_cast<pto::friends::FriendOp>(4));
    *answer.mutable_friendinfo() = friendRecord("bad", 0);
    serverSends(answer);
    EXPECT_EQ(rows(w->table()), 0);
    // Stands for a button whose row is already gone. The handler gets the id from the tag, finds
    // that it is no longer blocked, and must send nothing, so the count stays at one.
    engine::RefPtr<engine::ui::Button> stale(engine::ui::Button::create());
    stale->setStringTag("bad");
    tresk::testsupport::asPressOf(w, [&] { w->onClickCancelBlockButton(stale.get(), Touch::Ended); });
    marker();
    EXPECT_EQ(sentCount<pto::friends::COperateFriend>(), 1u);
}

TEST_F(FriendWindow, TouchingARowOpensTheProfileButNotTheOwnOne) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    list(1, {friendRecord("me", 1), friendRecord("other", 1)});
    for (long i = 0; i < rows(w->table()); ++i)
        tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), cellOf(w->table(), i)); });
    // One of the checks below expects a count of zero, so the marker must go through before the
    // requests are read.
    marker();
    std::vector<std::string> asked;
    for (const auto& m : sent<pto::common::CGetRoleInfo>()) asked.push_back(m.userid());
    // Both rows were touched, whatever their order: the player's own row asks for no role info,
    // and the other row asks exactly once.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "me"), 0);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "other"), 1);
}

TEST_F(FriendWindow, ANewFanKeepsTheVisibleRowsInPlace) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    w->loadFriendsList(Friend::kTabNewFans);
    // Nine notices with different ids build nine rows on the new fans tab without any list from
    // the server.
    for (int i = 0; i < 9; ++i) {
        pto::friends::SNotifyFriendOperation n;
        n.set_friendop(static_cast<pto::friends::FriendOp>(1));
        *n.mutable_friendinfo() = friendRecord("n" + std::to_string(i), 2);
        serverSends(n);
    }
    ASSERT_EQ(rows(w->table()), 9);
    engine::ui::TableView* t = w->table();
    const float rowHeight = at(w->root(), "Root/Wnd/Page/Friend/Cell")->getContentSize().height;
    // One row down from the top of the list.
    t->setContentOffset(engine::Vec2(0, t->getViewSize().height - t->getContainerSize().height + rowHeight), false);
    // With view height V and nine rows of height H, the offset is V - 9H + H = V - 8H. A tenth row
    // makes the top V - 10H, so V - 9H is again one row below it.
    const float before = t->getContentOffset().y;
    pto::friends::SNotifyFriendOperation n;
    n.set_friendop(static_cast<pto::friends::FriendOp>(1));
    *n.mutable_friendinfo() = friendRecord("late", 2);
    serverSends(n);
    EXPECT_EQ(rows(t), 10);
    // One row more above the bottom: the offset moves down by its height, the top stays.
    EXPECT_FLOAT_EQ(t->getContentOffset().y, before - rowHeight);
}

TEST_F(FriendWindow, SearchAnswerFillsOnlyTheFindPanel) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    list(1, {friendRecord("a", 1)});
    nodes::setText(at(w->root(), "Root/FindPlayer/Wnd/Search/Input"), "U42");
    tap(w->root(), "Root/FindPlayer/Wnd/Search/Btn");
    // The first request is the list asked for on opening; the second is the search, with type 16
    // and the typed text as it stands.
    const auto asks = sent<pto::friends::CGetFriendList>(2);
    EXPECT_EQ(asks.back().friendtype(), 16);
    EXPECT_EQ(asks.back().userinfo(), "U42");

    // Taken before the answer arrives, to show that a search result does not scroll the list
    // behind the panel.
    const float offset = w->table()->getContentOffset().y;
    auto found = friendRecord("U42", 0, "Cat#12");
    // The player id differs from the user id on purpose: the panel must show P-42, while the
    // follow request below must carry U42.
    found.set_playerid("P-42");
    list(16, {found});
    EXPECT_TRUE(shownAt(w->root(), "Root/FindPlayer/Wnd/Result"));
    EXPECT_FALSE(shownAt(w->root(), "Root/FindPlayer/Wnd/Result/Tips"));
    EXPECT_TRUE(shownAt(w->root(), "Root/FindPlayer/Wnd/Result/Player/Btn_Follow"));
    EXPECT_EQ(textAt(w->root(), "Root/FindPlayer/Wnd/Result/Player/ID"), "P-42");
    EXPECT_TRUE(shownAt(w->root(), "Root/FindPlayer/Wnd/Result/Player/Btn_Follow/Normal"));
    EXPECT_EQ(rows(w->table()), 1);
    EXPECT_FLOAT_EQ(w->table()->getContentOffset().y, offset);

    tap(w->root(), "Root/FindPlayer/Wnd/Result/Player/Btn_Follow");
    // Following from the result also closes the find panel.
    EXPECT_FALSE(shownAt(w->root(), "Root/FindPlayer"));
    const auto ops = sent<pto::friends::COperateFriend>(1);
    EXPECT_EQ(ops.at(0).userid(), "U42");

    // An empty answer swaps the player's row for the tips node, so the player found earlier does
    // not stay on view.
    list(16, {});
    EXPECT_TRUE(shownAt(w->root(), "Root/FindPlayer/Wnd/Result/Tips"));
    EXPECT_FALSE(shownAt(w->root(), "Root/FindPlayer/Wnd/Result/Player"));
}

// A tab's list and the search go out only on a live connection: a press whose request was
// refused says so with the refusal tip, as every refused send does.
TEST_F(FriendWindow, APressWhoseRequestIsRefusedShowsTheRefusalTip) {
    ASSERT_NE(enterConnected(), nullptr);
    // Gives the refusal text a known value, so the tip can be recognised by its words.
    tresk::testsupport::addUiText(CFriendDataMgr::kTextNotSent, "T3004");
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    // The line is cut after the window has opened, so the requests refused here are those of the
    // later presses.
    h->disconnect();
    tab(w, 1);
    EXPECT_EQ(lastTip(), "T3004") << "the fans tab";
    // Puts another tip in place of the first refusal. Without it the check after the search could
    // pass on the tip left by the tab press.
    tresk::testsupport::asPressOf(w, [] { MessageTip::CreateTips("-"); });
    ASSERT_EQ(lastTip(), "-");
    nodes::setText(at(w->root(), "Root/FindPlayer/Wnd/Search/Input"), "U42");
    tap(w->root(), "Root/FindPlayer/Wnd/Search/Btn");
    EXPECT_EQ(lastTip(), "T3004") << "the search";
}

TEST_F(FriendWindow, ClosesByButtonAndStopsListening) {
    ASSERT_NE(enterConnected(), nullptr);
    Friend* w = open();
    ASSERT_NE(w, nullptr);
    tap(w->root(), "Root/Wnd/Top/Btn_Close");
    EXPECT_EQ(lobby()->getChildByName("FriendPanel"), nullptr);
    list(1, {friendRecord("a", 1)});  // no window left to redraw
    ASSERT_NE(open(), nullptr);
    ASSERT_NE(open(), nullptr);  // the next press replaces it
    int windows = 0;
    // Counts the children because a lookup by name would give one window even if two were there.
    // Each match adds 1.
    for (engine::Node* c : lobby()->getChildren()) windows += c->getName() == "FriendPanel";
    EXPECT_EQ(windows, 1);
}

// --- the notice

class NoticeStrip : public SocialSmallWindows {
protected:
    // Looks the strip up anew at each call, so null tells that the notice has left the lobby.
    NewFans* strip() { return dynamic_cast<NewFans*>(lobby()->getChildByName("NewTips")); }
    static bool cell(NewFans* n, const char* path) { return shownAt(n->root(), path); }
};

TEST_F(NoticeStrip, CellsCloseOneByOneAndTheLastTakesTheNotice) {
    ASSERT_NE(enterConnected(), nullptr);
    // The lobby shows the strip at the new fans' notice.
    tresk::testsupport::asNoticeTo(lobby()->windowName(), [this] { lobby()->showNewFansTip(); });
    NewFans* n = strip();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getLocalZOrder(), 300);
    // The types are bits: 1 is Root/Cell, 2 is Root/Cell_2 and 4 is Root/Cell_3. Here 3 = 1 + 2
    // shows the first two cells.
    n->showType(3);
    EXPECT_TRUE(cell(n, "Root/Cell"));
    EXPECT_TRUE(cell(n, "Root/Cell_2"));
    EXPECT_FALSE(cell(n, "Root/Cell_3"));
    // A tap beside the cells hides the mask and leaves the strip and its cells open.
    tap(n->root(), "Root/Mask/Space");
    EXPECT_FALSE(shownAt(n->root(), "Root/Mask"));
    ASSERT_EQ(strip(), n);
    tap(n->root(), "Root/Cell/Btn_Close");
    ASSERT_EQ(strip(), n);
    EXPECT_FALSE(cell(n, "Root/Cell"));
    tap(n->root(), "Root/Cell_2/Btn_Close");
    // Closing the last cell removes the strip from the lobby, so n must not be used from here on.
    EXPECT_EQ(strip(), nullptr);
}

// A fan's follow heard in the lobby is the store's notice: the lobby opens the strip on the fans'
// cell, and the same fan told again keeps the one strip.
TEST_F(NoticeStrip, ANewFanInTheLobbyOpensTheStripOnTheFansCell) {
    ASSERT_NE(enterConnected(), nullptr);
    ASSERT_EQ(strip(), nullptr);
    pto::friends::SNotifyFriendOperation m;
    m.set_friendop(pto::friends::FRIEND_OP_FOLLOW);
    m.mutable_friendinfo()->set_userid("fan");
    // The second round repeats the same fan and must find one strip with the same cells, not a
    // second strip.
    for (int told = 0; told < 2; ++told) {
        tresk::testsupport::asHandlingOf(
            m.GetTypeName(), [&] { CFriendDataMgr::Instance()->processSNotifyFriendOperation(m); });
        NewFans* n = strip();
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(cell(n, "Root/Cell"));
        EXPECT_FALSE(cell(n, "Root/Cell_2"));
    }
    int strips = 0;
    for (engine::Node* c : lobby()->getChildren()) strips += c->getName() == "NewTips";
    EXPECT_EQ(strips, 1);
    // Once the lobby has shown the strip, the store's flag is down again, so the same news does
    // not remain waiting.
    EXPECT_FALSE(CFriendDataMgr::Instance()->newFansFlag());
}

// The news is the store's: a strip opened later shows what is still unseen, one told meanwhile
// shows it too, and a cell closed on one strip is seen on every strip.
TEST_F(NoticeStrip, AStripDrawsTheNewsTheStoreHolds) {
    ASSERT_NE(enterConnected(), nullptr);
    // The lobby shows the strip at the new fans' notice.
    tresk::testsupport::asNoticeTo(lobby()->windowName(), [this] { lobby()->showNewFansTip(); });
    ASSERT_NE(strip(), nullptr);
    // The own name keeps strip() finding the first notice. The last argument limits this strip to
    // two kinds of news, fans and messages.
    NewFans* later = tresk::testsupport::openedWholeOnScene<NewFans>(lobby(), "NewTipsLater", 300,
                                                                     NewFans::kNewFan | NewFans::kNewMessage);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(cell(later, "Root/Cell"));
    EXPECT_FALSE(cell(later, "Root/Cell_2"));
    // Only the first strip is told, yet the later one must show the message cell too, because both
    // draw from the store.
    strip()->showType(NewFans::kNewMessage | NewFans::kNewGrowupTask);
    EXPECT_TRUE(cell(later, "Root/Cell_2"));
    EXPECT_FALSE(cell(later, "Root/Cell_3")) << "a kind the strip was not opened for";
    tap(strip()->root(), "Root/Cell/Btn_Close");
    EXPECT_FALSE(cell(later, "Root/Cell"));
    // Closing the fans' cell takes that kind out of the store and leaves the other two pending,
    // including the one the later strip does not show.
    EXPECT_EQ(CFriendDataMgr::Instance()->newsPending(), NewFans::kNewMessage | NewFans::kNewGrowupTask);
    // A logout's clear leaves no news for the next account.
    CFriendDataMgr::Instance()->clear();
    // The clear itself makes the open strip redraw; nobody calls showType on it.
    EXPECT_FALSE(cell(later, "Root/Cell_2"));
    tresk::testsupport::closeAsPress(later);
}

TEST_F(NoticeStrip, HidingTheChatCell) {
    ASSERT_NE(enterConnected(), nullptr);
    // The first round shows the chat cell alone (2), the second shows it beside the fans' cell (1
    // + 2 = 3).
    for (bool withFan : {false, true}) {
        NewFans* n = tresk::testsupport::openedWholeOnScene<NewFans>(lobby(), "NewTips", 300);
        ASSERT_NE(n, nullptr);
        n->showType(withFan ? 3 : 2);
        // In the press of the lobby's chat button, as the lobby hides it.
        EXPECT_TRUE(tresk::testsupport::asPressOf(lobby(), [this] { return lobby()->hideNewFansTip(2); }));
        // With a fan's cell left, hiding the chat cell keeps the strip, and it goes when type 1 is
        // hidden too. Without one, the first hide already removed it.
        if (withFan) {
            ASSERT_EQ(strip(), n);
            EXPECT_TRUE(cell(n, "Root/Cell"));
            EXPECT_FALSE(cell(n, "Root/Cell_2"));
            tresk::testsupport::asPressOf(lobby(), [this] { lobby()->hideNewFansTip(1); });
        }
        EXPECT_EQ(strip(), nullptr) << withFan;
    }
    // With no strip in the lobby there is nothing to hide, and the answer is false.
    EXPECT_FALSE(lobby()->hideNewFansTip(2));
}

TEST_F(NoticeStrip, LookButtonsOpenTheirWindowsInTheLobbyOnly) {
    ASSERT_NE(enterConnected(), nullptr);
    // The lobby shows the strip at the new fans' notice.
    tresk::testsupport::asNoticeTo(lobby()->windowName(), [this] { lobby()->showNewFansTip(); });
    NewFans* n = strip();
    ASSERT_NE(n, nullptr);
    n->showType(3);
    tap(n->root(), "Root/Cell/Btn_Look");
    // The friends window opened from the strip has a name of its own, not the FriendPanel used by
    // the lobby's button.
    auto* friends = dynamic_cast<Friend*>(lobby()->getChildByName("NewFans"));
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->currentTab(), Friend::kTabNewFans);
    EXPECT_EQ(friends->getLocalZOrder(), 300);
    {
        // A copy made again from how the strip opened the friends window is on the same tab.
        ASSERT_NE(friends->windowRecord(), nullptr);
        // The copy is not added to a parent here, so this reference keeps it alive until the block
        // ends.
        const engine::RefPtr<engine::Node> made(tresk::testsupport::asPressOf(
            n, [&] { return ui::neighbours::WindowClasses::again(*friends->windowRecord(), n); }));
        auto* copy = dynamic_cast<Friend*>(made.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->currentTab(), Friend::kTabNewFans);
    }
    // Looking at the fans closed their cell only; the strip stays for the chat cell, and the next
    // look takes it away.
    ASSERT_EQ(strip(), n);
    tap(n->root(), "Root/Cell_2/Btn_Look");
    EXPECT_NE(dynamic_cast<Chat*>(lobby()->getChildByName("ChatPanel")), nullptr);
    EXPECT_EQ(strip(), nullptr);

    // Outside the lobby: nothing opens, the cell still closes.
    engine::RefPtr<engine::Node> elsewhere(engine::Node::create());
    NewFans* away = tresk::testsupport::openedWholeOnScene<NewFans>(elsewhere.get(), "", 0);
    ASSERT_NE(away, nullptr);
    tresk::testsupport::asOpeningOf("NewFans", [&] { away->showType(1); });
    // A plain LobbyMatchCalls stands for being outside the lobby. It is a local, so the previous
    // one is swapped back right after the tap.
    ui::neighbours::LobbyMatchCalls noLobby;
    auto* previous = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&noLobby);
    tap(away->root(), "Root/Cell/Btn_Look");
    ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previous);
    // No children means both that the strip closed with its last cell and that no window was
    // opened in its place.
    EXPECT_EQ(elsewhere->getChildren().size(), 0u);
    // The lobby still has the friends window from before, so the look did not open another one
    // there either.
    EXPECT_EQ(lobby()->getChildByName("NewFans"), friends);
}

TEST_F(NoticeStrip, NoSecondGrowthWindow) {
    ASSERT_NE(enterConnected(), nullptr);
    int made = 0;
    // The maker counts its calls in a local variable, so it has to be removed before the test
    // returns.
    ui::neighbours::WindowMakers::install("GrowupHUD", [&made]() -> engine::Node* {
        ++made;
        return GrowupHUD::create();
    });
    for (int round = 0; round < 2; ++round) {
        NewFans* n = tresk::testsupport::openedWholeOnScene<NewFans>(lobby(), "NewGrowupTaskTips", 100);
        ASSERT_NE(n, nullptr);
        n->showType(4);
        tap(n->root(), "Root/Cell_3/Btn_Look");
        EXPECT_EQ(lobby()->getChildByName("NewGrowupTaskTips"), nullptr);
    }
    // In the second round the growth window is already in the lobby, so the look closes the strip
    // without making another: two rounds, one make.
    EXPECT_EQ(made, 1);
    ASSERT_NE(lobby()->getChildByName("GrowupHUD"), nullptr);
    EXPECT_EQ(lobby()->getChildByName("GrowupHUD")->getLocalZOrder(), 200);
    ui::neighbours::WindowMakers::remove("GrowupHUD");
}

}  // namespace socialwindows_test
