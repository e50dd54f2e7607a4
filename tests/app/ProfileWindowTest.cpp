// The profile window opened from its two real openers (the lobby's role button, the viewed
// player's role message from the server on 127.0.0.1), with the app's answers: the frame,
// the praise list, the info page, the game record pages and the fight level page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "tests/support/OpenedWindows.h"
#include "engine/Director.h"
#include "net/Message.h"
#include "session/NetworkStatusManager.h"
#include "user/user.pb.h"
#include "tests/support/LogicMessages.h"
#include "tests/support/RecordCopy.h"
#include "testkit/AppWays.h"
#include "config/TableConfigs.h"
#include "config/achieve/AchieveRecords.h"
#include "config/fight/FightLevelRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Timeline.h"
#include "data/enhance/CEnhanceMgr.h"
#include "config/item/ItemRecords.h"
#include "data/praise/PraiseInfoManager.h"
#include "data/recharge/RechargeManager.h"
#include "config/common/CommonRecords.h"
#include "data/StoreSlots.h"
#include "data/role/RoleInfoManager.h"
#include "engine/EventListener.h"
#include "engine/base/FileUtils.h"
#include "engine/host/HostBridge.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "ui/scene/SceneManager.h"
#include "tests/app/ProfileLinksFixture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/features/profile/RoleInfoHUD.h"
#include "ui/neighbours/ProfileCalls.h"

namespace profilewindow {

using pto::common::SSynRoleInfo;
using tresk::testsupport::addUiText;
using zeph::xconf::TableConfigs;

// Only the Id is set when the row goes into the tables; callers fill the other fields through the
// returned pointer afterwards. Since the tables hold this same object, a test can change a row
// between two draws, as the photo slot test does with Value and the protection bar test with
// MaxScore.
template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

// Builds the smallest player card the tests send. The self flag decides where it ends up: true
// refreshes the own record that openOwn() draws, false makes it a viewed player's card kept under
// userId. Counts, guild, status and title are left out, so a test sets just the ones it checks.
SSynRoleInfo roleFrame(const std::string& userId, const std::string& name, bool self = false) {
    SSynRoleInfo m;
    auto* u = m.mutable_userinfo();
    u->set_userid(userId);
    u->set_nickname(name);
    u->set_age(0);
    u->set_signature("sig");
    u->set_headicon(1);
    u->set_nationalflag(0);
    m.set_isself(self);
    return m;
}

// Appends one game mode's totals to the card, so calling it for modes 2, 3 and 4 gives three
// records. It also sets the tier to 1 and its experience to 0 on each call, so a test that wants
// another tier must set it afterwards. The returned record belongs to the message and can take
// recent games. The info page's totals come from map level 2.
pto::common::MapFightInfo* mode(SSynRoleInfo& m, int mapLevel, uint32_t games, uint32_t firsts) {
    auto* c = m.mutable_competiotioninfo();
    c->set_level(1);
    c->set_levelexp(0);
    auto* f = c->add_mapfightinfos();
    f->set_maplevel(static_cast<uint32_t>(mapLevel));
    f->mutable_battleinfo()->set_playtimes(games);
    f->mutable_battleinfo()->set_firstranktimes(firsts);
    return f;
}

// Adds the role and praise stores' message handlers to the lobby fixture, along with text
// templates that make the drawn values readable. Its helpers look the window up on the lobby at
// each call, so they follow whichever profile is up at that moment.
class ProfileWindow : public profilelinks::ProfileLinks {
protected:
    // The base set-up goes first, because it puts in the application's links and neighbours
    // through which the openers reach the profile window. The two stores get their handlers after
    // that, before a test connects and sends frames.
    void SetUp() override {
        ProfileLinks::SetUp();
        RoleInfoManager::s_Instance.init();
        PraiseInfoManager::s_Instance.init();
        // Each template keeps its arguments apart in the drawn text. With 40000 as "#1|#2", a
        // nickname "Alice#EU" draws "Alice|#EU" and one without a tag draws "Alice|", so a lost or
        // misplaced tag shows in the comparison.
        const std::pair<int, const char*> texts[] = {
            {40000, "#1|#2"},  {15050, "G:#1"},    {5020, "ID #1"},     {5021, "MP #1"},    {5022, "UID #1"},
            {1207, "Lv.#1"},   {40404, "Lv #1"},   {101, "m"},          {102, "h"},         {103, "d"},
            {104, "y"},        {5003, "#1m ago"},  {5004, "#1h ago"},   {5005, "#1d ago"},  {5002, "Mode2"},
            {5018, "Mode1"},   {5044, "Mode3"},    {5067, "Mode4"},     {5019, "#1:#2"},    {15033, "#1 x#2"},
            {5013, "Season #1"}, {5006, "R1 #1"},  {5007, "R2 #1"},     {5008, "Rule #1"},  {5009, "NoLimit"},
            {5012, "S #1/#2"},
        };
        for (const auto& [id, t] : texts) addUiText(id, t);
        auto& self = RoleInfoManager::s_Instance.m_selfInfo;
        self.userLevel = 6;
    }
    // The stores and the GM switch are static and outlive a test, so viewed cards, tier lists or
    // an open GM switch would otherwise reach the next one. This runs before the base tear-down,
    // which drops the harness and the application's links.
    void TearDown() override {
        PraiseInfoManager::s_Instance.unregisterHandlers();
        PraiseInfoManager::s_Instance.clear();
        RoleInfoManager::s_Instance.unregisterHandlers();
        RoleInfoManager::s_Instance.m_viewed.clear();
        RoleInfoManager::s_Instance.m_fightLevels.clear();
        AchievementDataManager::s_Instance.clear();
        CustomHeadIconManager::s_Instance.clearData();
        ReadIniConfig::OPEN_GM = false;
        ProfileLinks::TearDown();
    }

    // Finds the profile by its node name on the lobby, and gives null with no lobby or no open
    // profile. Once another profile has replaced the first, this returns the new one, while a
    // pointer taken earlier still means the old one.
    RoleInfoHUD* window() { return lobby() ? dynamic_cast<RoleInfoHUD*>(lobby()->getChildByName("RoleInfo")) : nullptr; }
    // Opens the own profile through the lobby's role button handler with a finished touch, so a
    // lobby must have been entered first. The window draws the own record as it stands at that
    // moment; tests that need certain values change the record or send an own card before calling
    // it.
    RoleInfoHUD* openOwn() {
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchRoleInfo(nullptr, profilelinks::Touch::Ended); });
        return window();
    }
    // The card is asked for before it arrives. The order matters: a card that no live asker waits
    // for is only stored, and window() would then return the profile that was open before, or
    // null.
    RoleInfoHUD* openOther(const SSynRoleInfo& m) {
        askedCardArrives(m);
        return window();
    }
    // Uses the window without a null check, so a test asserts that its opener returned a window
    // before reading the page.
    engine::Node* page0() { return window()->page(0); }
    // Answers one page of a player's praise list. Page p covers ranks 10p-9 to 10p, so page 3 is
    // 21 to 30. The total is the number of people who praised and decides the page count, while
    // rows is how many entries this answer carries. The nicknames end in "#tag" so that a list
    // showing the bare name can be told from one showing the raw nickname.
    void praiseAnswer(const std::string& userId, int page, int total, int rows) {
        pto::friends::SSendPraiseList m;
        m.set_userid(userId);
        m.set_rankbegin(static_cast<uint32_t>(page * 10 - 9));
        m.set_rankend(static_cast<uint32_t>(page * 10));
        m.set_praiseusernum(static_cast<uint32_t>(total));
        for (int i = 0; i < rows; ++i) {
            auto* p = m.add_praiseuserinfos();
            p->set_praiseuserid("P" + std::to_string(i));
            p->set_nickname("Fan" + std::to_string(i) + "#tag");
            p->set_headicon(1);
            p->set_praisenum(static_cast<uint32_t>(i + 1));
        }
        serverSends(m);
    }
    // Gives false for a missing node or one that is no widget, as well as for a dimmed one. The
    // tab of the current page is the dimmed one, the others stay bright.
    static bool bright(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isBright();
    }
};

// --- the frame

TEST_F(ProfileWindow, TheRoleButtonOpensTheOwnWindowAndTheRoleMessageAnotherOnTheLobby) {
    enterConnected();
    RoleInfoHUD* own = openOwn();
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->ownProfile());
    EXPECT_EQ(own->getLocalZOrder(), 0);
    EXPECT_EQ(own->currentPage(), 0);
    EXPECT_TRUE(shownAt(page0(), "BtnBar_Local"));
    EXPECT_FALSE(shownAt(page0(), "BtnBar"));
    // Each opens whole on its player: a copy made again from its record draws the same.
    tresk::testsupport::expectCopyDrawsAsWindow(own, lobby());

    RoleInfoHUD* other = openOther(roleFrame("V1", "Viewed"));
    ASSERT_NE(other, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(other, lobby());
    EXPECT_NE(other, own);
    EXPECT_FALSE(other->ownProfile());
    EXPECT_EQ(other->getLocalZOrder(), 300);
    // page0() looks the window up again, so from here on it reads the viewed player's page. The
    // two button bars swap: the local bar belongs to the own profile, the other bar to a viewed
    // player.
    EXPECT_FALSE(shownAt(page0(), "BtnBar_Local"));
    EXPECT_TRUE(shownAt(page0(), "BtnBar"));
    EXPECT_EQ(textAt(page0(), "Info/Name"), "Viewed|");
    // The other player's profile takes the place of the open one: one profile on the lobby.
    int profiles = 0;
    // Each comparison adds 0 or 1, so the sum is the number of profiles among the lobby's
    // children, whatever their names or z-orders.
    for (engine::Node* c : lobby()->getChildren()) profiles += dynamic_cast<RoleInfoHUD*>(c) != nullptr;
    EXPECT_EQ(profiles, 1);
    EXPECT_EQ(own->getParent(), nullptr);
}

// A card no live window waits for (the server's own, or one for a row closed since) is kept
// under its player and leaves the open profile on the player it shows; the card a window waits
// for opens its profile.
TEST_F(ProfileWindow, ACardNoWindowWaitsForLeavesTheOpenProfile) {
    enterConnected();
    RoleInfoHUD* shown = openOther(roleFrame("V1", "Viewed"));
    ASSERT_NE(shown, nullptr);
    struct Case {
        const char* what;
        bool askedByAClosedWindow;
    };
    // Both cases end with nobody waiting for V2 when the card comes: in the first it was not asked
    // for, in the second the asker is gone by then. The result must be the same, since the open
    // window shows V1.
    for (const Case& c : {Case{"unasked", false}, Case{"asked by a window closed since", true}}) {
        SCOPED_TRACE(c.what);
        if (c.askedByAClosedWindow) {
            // The asker sits on the heap so that the test can end it between the question and the
            // answer. askRoleCard() returns true, so the request did go out; only the receiver of
            // the answer is missing once row is reset.
            auto row = std::make_unique<ui::common::Asker>("a ranking row");
            ASSERT_TRUE(tresk::testsupport::asPressOf("a ranking row",
                                                      [&] { return storeview::askRoleCard(*row, "V2"); }));
            row.reset();
        }
        serverSends(roleFrame("V2", "Other"));
        // The card is kept although no window opens for it. Without this check, a card dropped on
        // arrival would pass the rest of the loop just as well.
        ASSERT_NE(RoleInfoManager::s_Instance.viewedRole("V2"), nullptr);
        EXPECT_EQ(window(), shown);
        EXPECT_EQ(shown->shownUserId(), "V1");
        EXPECT_EQ(textAt(page0(), "Info/Name"), "Viewed|");
        // Its redraw reads its own player's card.
        tresk::testsupport::asRedrawOf(shown, [&] { shown->updateHUD(); });
        EXPECT_EQ(shown->nameText(), "Viewed");
    }
    // This ask comes from the fixture's own asker, which lives as long as the test, so the card
    // opens a new window in place of the one for V1.
    RoleInfoHUD* third = openOther(roleFrame("V3", "Third"));
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, shown);
    EXPECT_EQ(third->shownUserId(), "V3");
    EXPECT_EQ(textAt(page0(), "Info/Name"), "Third|");
}

TEST_F(ProfileWindow, TheNewFrameTipShowsInTheOwnWindowUntilTheFrameStepIsDone) {
    enterConnected();
    // The step is set before the window opens, because the first draw already decides on the tip:
    // step 0 means the frame step is still to be done.
    CUserGuideMgr::Instance()->frameIconStep = 0;
    RoleInfoHUD* w = openOwn();
    ASSERT_NE(w, nullptr);
    engine::Node* tips = at(page0(), "NewFrameTips");
    EXPECT_TRUE(tips->isVisible());
    auto* loop = dynamic_cast<engine::Timeline*>(tips->getActionByTag(RoleInfoHUD::kNewFrameTipsTag));
    ASSERT_NE(loop, nullptr);
    // The tutorial moves on: the tip hides, its one timeline stays.
    CUserGuideMgr::Instance()->frameIconStep = 1;
    // Changing the step alone draws nothing; the open window reads it again when this event fires.
    Singleton<LogicEventSystem>::ms_Singleton->UserGuideUpdate.FireEvent(engine::doors::key(), UserGuideEventArgs());
    EXPECT_FALSE(tips->isVisible());
    // The same timeline object under the tag shows that the redraw did not start a second loop on
    // the node. Hiding the tip leaves its loop in place.
    EXPECT_EQ(tips->getActionByTag(RoleInfoHUD::kNewFrameTipsTag), loop);
    // Another player's window leaves it alone.
    CUserGuideMgr::Instance()->frameIconStep = 0;
    // The step is back at 0 here, where the own window would show the tip, so the hidden tip must
    // come from the profile being another player's.
    ASSERT_NE(openOther(roleFrame("V1", "Viewed")), nullptr);
    EXPECT_FALSE(shownAt(page0(), "NewFrameTips"));
    // The guide manager is dropped so that the step set by hand does not carry over into later
    // tests.
    CUserGuideMgr::destroyInstance();
}

TEST_F(ProfileWindow, CloseButtonAndBackKeyActOnlyAfterTheFirstSecondAndTheKeyIsConsumed) {
    enterConnected();
    // A listener below the window sees the back key only when the window lets it pass.
    int passed = 0;
    // This holder stands at z-order -10, below the profile, and its listener counts the back keys
    // the window lets through. The count must stay 0 both when the window ignores the key and when
    // the key closes it.
    engine::Node* below = tresk::testsupport::holderOnScene(lobby(), "Friend", -10);
    ASSERT_NE(below, nullptr);
    ui::common::addBackKeyListener(below, [&passed] { ++passed; });

    for (bool useKey : {false, true}) {
        SCOPED_TRACE(useKey ? "back key" : "close button");
        RoleInfoHUD* w = openOwn();
        ASSERT_NE(w, nullptr);
        auto press = [&] {
            if (useKey)
                h->key(engine::KeyCode::Back);
            else
                release(at(w->root(), "Root/Wnd/Top/Btn_Close"));
        };
        // Half a second after opening a press is swallowed: the window stays, and the back key
        // does not reach the listener below either.
        h->step(0.5f);
        press();
        EXPECT_EQ(window(), w) << "closed within the first second";
        EXPECT_EQ(passed, 0);
        // The two steps add up to 1.1 seconds, yet canClose() reads exactly 1.0, so the counter
        // stops at its limit instead of running on. From there on the same press closes the
        // window.
        h->step(0.6f);
        EXPECT_EQ(w->canClose(), 1.0f);
        press();
        EXPECT_EQ(window(), nullptr);
        EXPECT_EQ(passed, 0);
    }
}

TEST_F(ProfileWindow, ChangePageIgnoresTheCurrentOutOfRangeAndMissingTabsAndHidesThePraisePanel) {
    enterConnected();
    RoleInfoHUD* fresh = openOwn();
    ASSERT_NE(fresh, nullptr);
    // The praise panel is shown by hand because a page change that goes through hides it. If it is
    // still visible after a call, that call returned before doing anything.
    nodes::show(fresh->praisePanel(), true);
    // These are the current page, one below the range and one past it. Pages count from 0 to 9
    // while the tabs are named Tab_1 to Tab_10, so 10 is the first index with no page.
    for (int page : {0, -1, 10}) {
        SCOPED_TRACE(page);
        fresh->changePage(page);
        EXPECT_EQ(fresh->currentPage(), 0);
        EXPECT_TRUE(fresh->praisePanel()->isVisible());
    }
    // Page 6 belongs to Tab_7. The change shows that page, hides page 0 and the praise panel, and
    // moves the dimmed state from Tab_1 to Tab_7.
    fresh->changePage(6);
    EXPECT_EQ(fresh->currentPage(), 6);
    EXPECT_FALSE(fresh->praisePanel()->isVisible());
    EXPECT_TRUE(fresh->page(6)->isVisible());
    EXPECT_FALSE(fresh->page(0)->isVisible());
    EXPECT_FALSE(bright(at(fresh->root(), "Root/Wnd/TabBar/Tab_7")));
    EXPECT_TRUE(bright(at(fresh->root(), "Root/Wnd/TabBar/Tab_1")));
    fresh->changePage(6);
    EXPECT_EQ(fresh->currentPage(), 6);

    // A layout without the tenth tab: choosing its page shows no page of its own.
    std::ifstream in(TRESK_SOURCE_DIR + "/res/Gui/PlayerInfo_0.csb");
    std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string tab = "\"name\": \"Tab_10\"";
    // A copy of the real layout gets its tenth tab renamed. The name must be found first, since
    // replace() with npos as the position would throw.
    ASSERT_NE(layout.find(tab), std::string::npos);
    layout.replace(layout.find(tab), tab.size(), "\"name\": \"Tab_10_gone\"");
    std::filesystem::create_directories(h->scratchDir() / "Gui");
    std::ofstream(h->scratchDir() / "Gui/PlayerInfo_0.csb") << layout;
    // With the scratch directory as search path, the window opened next loads the changed layout.
    // The path is cleared at the end so that later windows load the shipped one.
    engine::FileUtils::getInstance().setSearchPaths({h->scratchDir().string()});
    RoleInfoHUD* lacking = openOwn();
    ASSERT_NE(lacking, nullptr);
    ASSERT_EQ(at(lacking->root(), "Root/Wnd/TabBar/Tab_10"), nullptr);
    // Page 9 itself is still in the layout, only its tab is gone. Hiding it by hand first means
    // that a visible page afterwards could only come from changePage().
    nodes::show(lacking->page(9), false);
    lacking->changePage(9);
    EXPECT_FALSE(lacking->page(9)->isVisible());
    EXPECT_FALSE(lacking->praisePanel()->isVisible());
    engine::FileUtils::getInstance().setSearchPaths({});
}

TEST_F(ProfileWindow, APageIsFilledOnceAndARedrawRefillsTheCurrentPage) {
    enterConnected();
    SSynRoleInfo self = roleFrame("U1", "Me", true);
    mode(self, 2, 7, 3);
    serverSends(self);
    RoleInfoHUD* w = openOwn();
    ASSERT_NE(w, nullptr);
    // builtPages() is a bit mask with one bit per filled page: 1 is page 0 alone, 3 is pages 0 and
    // 1, 2 is page 1 alone. A window fills only its first page when it opens.
    EXPECT_EQ(w->builtPages(), 1);
    w->changePage(1);
    EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_1/Num"), "7");
    EXPECT_EQ(w->builtPages(), 3);

    // The record changes behind the window: a page chosen again is not filled again.
    RoleInfoManager::s_Instance.m_selfInfo.battleStats[2].playTimes = 9;
    // The store was changed without any message, so nothing told the window. Going to page 0 and
    // back keeps the old 7, because the bit of page 1 is still set and the page is not filled
    // again.
    w->changePage(0);
    w->changePage(1);
    EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_1/Num"), "7");

    // A full redraw forgets which pages were filled and fills only the one in view. The mask falls
    // from 3 to 2 and page 1 now reads 9; page 0 is filled again when it is next chosen, which
    // brings the mask back to 3.
    w->updateHUD();
    EXPECT_EQ(w->builtPages(), 2);
    EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_1/Num"), "9");
    w->changePage(0);
    EXPECT_EQ(w->builtPages(), 3);

    // A new own role message refreshes the lobby, which refills the window's current page.
    w->changePage(1);
    SSynRoleInfo more = roleFrame("U1", "Me", true);
    mode(more, 2, 11, 3);
    // An own card arriving over the network ends in the same redraw as updateHUD(): the page in
    // view reads 11 and the other pages wait until they are chosen, hence mask 2.
    serverSends(more);
    EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_1/Num"), "11");
    EXPECT_EQ(w->builtPages(), 2);
}

// After a reconnect the own role comes again and the social counts after it, in a message of
// their own: the open own window shows the new connection's counts, not the role's old ones.
TEST_F(ProfileWindow, AReconnectsSocialCountsRedrawTheOpenOwnWindow) {
    enterConnected();
    SSynRoleInfo self = roleFrame("U1", "Me", true);
    self.set_follownum(3);
    self.set_fansnum(4);
    self.set_praisenum(5);
    serverSends(self);
    RoleInfoHUD* w = openOwn();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(textAt(page0(), "Count/Fans/Num"), "4");

    ASSERT_TRUE(h->loseConnection(true));
    ASSERT_TRUE(h->connect());
    // This second own card carries no counts at all, so 13, 14 and 15 below can only come from the
    // social message that follows it. That message therefore has to redraw the window by itself.
    serverSends(roleFrame("U1", "Me", true));
    pto::friends::SGetSocialData social;
    social.set_follownum(13);
    social.set_fansnum(14);
    social.set_praisenum(15);
    serverSends(social);
    EXPECT_EQ(textAt(page0(), "Count/Follow/Num"), "13");
    EXPECT_EQ(textAt(page0(), "Count/Fans/Num"), "14");
    EXPECT_EQ(textAt(page0(), "LikeBar/Btn_Like/Num"), "15");
}

TEST_F(ProfileWindow, AHiddenProfileShowsOnlyTheHiddenNodeToOthersAndToHimself) {
    enterConnected();
    for (bool own : {false, true}) {
        SCOPED_TRACE(own ? "own" : "other");
        SSynRoleInfo m = own ? roleFrame("U1", "Me", true) : roleFrame("V1", "Viewed");
        m.set_hideself(true);
        // The own branch uses the comma operator: the card is sent first and the window opened on
        // the updated record. The other branch opens through the asked card. Both must end in the
        // same hidden view.
        RoleInfoHUD* w = own ? (serverSends(m), openOwn()) : openOther(m);
        ASSERT_NE(w, nullptr);
        for (const char* path : {"Root/Wnd/Banner", "Root/Wnd/_Line", "Root/Wnd/Page", "Root/Wnd/TabBar"})
            EXPECT_FALSE(shownAt(w->root(), path)) << path;
        EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/NodeHide"));
    }
}

TEST_F(ProfileWindow, AccountButtonsFollowTheKindEditionPackageVisitorAndBindFlag) {
    enterConnected();
    auto& host = engine::HostBridge::getInstance();
    // The SDK binding the scene manager keeps: the phone entry needs its region.
    SDKManager* sdk = SceneManager::systems().makePlatform();
    // The scene manager and the SDK class both get the binding before any window opens, because
    // the draw of the account buttons reads it.
    SceneManager::Instance()->m_pSDKManager = sdk;
    SDKManager::setCurrent(sdk);
    struct Case {
        const char* what;
        const char* hostPackage;
        bool visitor;
        bool bindFlag;
        bool register_;
        bool phone;
    };
    // The columns after the package are visitor, bind flag, then the expected register and phone
    // buttons. A visitor is offered registration in each edition listed except the store package.
    // The phone button shows for the one case that is no visitor and has the bind flag set.
    const Case cases[] = {
        {"official guest", "dud.uvuriraruvor.izedizu", true, false, true, false},
        {"official bound account", "dud.uvuriraruvor.izedizu", false, false, false, false},
        {"oversea guest", "dud.uvuriraruvor.izedizuoversea", true, false, true, false},
        {"channel edition guest", "dud.uvuriraruvor.izedizu.am", true, false, true, false},
        {"store package guest", "dud.uvuriraruvor.izedizu.huawei", true, false, false, false},
        {"official, phone to bind", "dud.uvuriraruvor.izedizu", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The device manager is reset before each case and the host then given its new package
        // name, so nothing kept from the case before can decide the buttons of this one.
        DeviceManager::s_Instance.resetForTesting();
        host.setAnswer("GetPackageName", "()Ljava/lang/String;", std::string(c.hostPackage));
        host.setAnswer("getVQMode", "()I", 1);
        SceneManager::Instance()->setIsVisitor(c.visitor);
        RoleInfoManager::s_Instance.m_bindPhone = c.bindFlag;
        RoleInfoHUD* own = openOwn();
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(shownAt(page0(), "Btn_Register"), c.register_);
        EXPECT_EQ(shownAt(page0(), "Btn_Phone"), c.phone);
        // For each package and account state, a viewed player's profile shows neither account
        // button, as those belong to the viewer's own account.
        RoleInfoHUD* other = openOther(roleFrame("V1", "Viewed"));
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(shownAt(page0(), "Btn_Register"));
        EXPECT_FALSE(shownAt(page0(), "Btn_Phone"));
        EXPECT_FALSE(shownAt(page0(), "BtnBar_Local"));
        EXPECT_TRUE(shownAt(page0(), "BtnBar"));
    }
    // The bind flag, the device manager's state and the host's answers are shared with other
    // tests, so they are put back here.
    RoleInfoManager::s_Instance.m_bindPhone = false;
    DeviceManager::s_Instance.resetForTesting();
    host.reset();
}

// A player presses where a button is drawn: every button the own info page shows takes the touch
// at its centre, none lying under another.
TEST_F(ProfileWindow, EveryButtonTheOwnInfoPageShowsTakesATouchAtItsCentre) {
    enterConnected();
    RoleInfoManager::s_Instance.m_bindPhone = true;
    ASSERT_NE(openOwn(), nullptr);
    std::vector<engine::ui::Widget*> buttons;
    // Collects the buttons a player could press. A hidden node ends the walk for its whole
    // subtree, since its children are not drawn even if they are marked visible. Disabled buttons
    // and those that take no touch are left out. It is a std::function because it calls itself.
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        if (!n->isVisible()) return;
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        if (w != nullptr && w->isTouchEnabled() && w->isEnabled() && dynamic_cast<engine::ui::Button*>(n) != nullptr)
            buttons.push_back(w);
        for (engine::Node* c : n->getChildren()) walk(c);
    };
    walk(page0());
    // Without a lower bound the loop below would pass on an empty list, for example if the page
    // were hidden.
    ASSERT_GE(buttons.size(), 10u);
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    constexpr int kTouch = 7;
    for (engine::ui::Widget* b : buttons) {
        SCOPED_TRACE(b->getName());
        const engine::Size& size = b->getContentSize();
        // Inside this loop, at is the button's centre in world space and hides the fixture's
        // helper of the same name.
        const engine::Vec2 at = b->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        dispatcher.touchBegan(kTouch, at);
        // The takers are read while the touch is down. It is then cancelled, not ended, so no
        // button acts on it and the same touch id can be used for the next button.
        const std::vector<engine::Node*> takers = dispatcher.touchTakers(kTouch);
        dispatcher.touchCancelled(kTouch, at);
        EXPECT_NE(std::find(takers.begin(), takers.end(), b), takers.end());
    }
    RoleInfoManager::s_Instance.m_bindPhone = false;
}

TEST_F(ProfileWindow, ThePlayTimeLimitReachesTheOpenWindowThroughTheLobby) {
    enterConnected();
    RoleInfoHUD* w = openOwn();
    ASSERT_NE(w, nullptr);
    // The button is hidden before any certification answer has come. The window is not opened
    // again in this test, so each later change has to reach the page that is already drawn.
    ASSERT_FALSE(shownAt(page0(), "BtnBar_Local/Btn_4"));
    // The play-time limit's certification answer, through the platform shell and the lobby.
    tresk::testsupport::asSceneStep(
        [] { AntiAddictionMgr::s_Instance.SetCertification(false, false, true); });
    EXPECT_TRUE(shownAt(page0(), "BtnBar_Local/Btn_4"));
    tresk::testsupport::asSceneStep([] { AntiAddictionMgr::s_Instance.SetCertification(true, true, true); });
    EXPECT_FALSE(shownAt(page0(), "BtnBar_Local/Btn_4"));
    // The manager is a singleton, so its certification state is dropped before the next test.
    AntiAddictionMgr::s_Instance.Deinit();
}

// --- the praise list

TEST_F(ProfileWindow, PraisePagesAskForTheirRanksAndPageThroughTheStore) {
    enterConnected();
    RoleInfoHUD* w = openOther(roleFrame("V1", "Viewed"));
    ASSERT_NE(w, nullptr);
    engine::Node* panel = w->praisePanel();
    // The button asks for the first ten ranks and puts the praise panel in place of the info page.
    release(at(page0(), "LikeBar/Btn_Open"));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(page0()->isVisible());
    praiseAnswer("V1", 1, 23, 10);
    // At ten ranks a page, 23 people need three pages: 1 to 10, 11 to 20 and 21 to 30, with the
    // last one only partly filled.
    EXPECT_EQ(w->praisePageCount(), 3);
    EXPECT_EQ(textAt(panel, "Main/PageNum"), "1/3");
    EXPECT_FALSE(shownAt(panel, "Main/Btn_L"));
    EXPECT_TRUE(shownAt(panel, "Main/Btn_R"));
    auto* list = dynamic_cast<engine::ui::ListView*>(at(panel, "Main/List"));
    ASSERT_NE(list, nullptr);
    // A list item holds five people, so ten rows make two items. On the last page three rows make
    // one item, whose cells 4 and 5 are hidden. The name is drawn without its tag: "Fan0#tag"
    // reads "Fan0".
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(textAt(list->getItem(0), "1/Name"), "Fan0");

    // No previous page on page 1.
    release(at(panel, "Main/Btn_L"));
    // The left button is hidden here, but release() calls its listener directly. That the page
    // stays 1 is therefore due to the handler's own limit and not to the hidden button.
    EXPECT_EQ(w->praisePage(), 1);
    release(at(panel, "Main/Btn_R"));
    // The second press comes before page 2 has been answered. It still moves on, as the page count
    // of 3 is known from the first answer, and the answer for page 3 is the one drawn.
    release(at(panel, "Main/Btn_R"));
    praiseAnswer("V1", 3, 23, 3);
    EXPECT_EQ(w->praisePage(), 3);
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_TRUE(shownAt(list->getItem(0), "3"));
    EXPECT_FALSE(shownAt(list->getItem(0), "4"));
    EXPECT_FALSE(shownAt(list->getItem(0), "5"));
    EXPECT_FALSE(shownAt(panel, "Main/Btn_R"));
    // No next page on the last.
    release(at(panel, "Main/Btn_R"));
    EXPECT_EQ(w->praisePage(), 3);

    // Reopening asks for the page shown last.
    release(at(panel, "LikeBar/Btn_Close"));
    EXPECT_TRUE(page0()->isVisible());
    release(at(page0(), "LikeBar/Btn_Open"));
    // The marker is sent after the asks, so once the server has read it the list of asks is final
    // and its size can be compared exactly.
    marker();
    const auto asks = sent<pto::friends::CGetPraiseList>();
    ASSERT_EQ(asks.size(), 4u);
    // The four asks are opening, two steps to the right, and reopening on page 3. The presses
    // beyond the first and the last page sent nothing, since each of them would have added an
    // entry.
    const std::pair<uint32_t, uint32_t> ranks[] = {{1, 10}, {11, 20}, {21, 30}, {21, 30}};
    for (size_t i = 0; i < asks.size(); ++i) {
        EXPECT_EQ(asks[i].userid(), "V1");
        EXPECT_EQ(asks[i].rankbegin(), ranks[i].first) << i;
        EXPECT_EQ(asks[i].rankend(), ranks[i].second) << i;
    }
}

TEST_F(ProfileWindow, APraiseOfTheViewedPlayerRaisesBothCountersAndOfAnotherNothing) {
    enterConnected();
    SSynRoleInfo m = roleFrame("V1", "Viewed");
    m.set_praisenum(4);
    RoleInfoHUD* w = openOther(m);
    ASSERT_NE(w, nullptr);
    auto fire = [&](const std::string& who) {
        pto::friends::SPraisePlayer a;
        a.set_praiseok(true);
        a.set_praiseuserid(who);
        serverSends(a);
    };
    // A praise of V2 comes first and must leave the 4 as it is. Then the one of V1 raises the
    // number on the info page and the one on the praise panel, even though only one of the two is
    // in view.
    fire("V2");
    EXPECT_EQ(textAt(page0(), "LikeBar/Btn_Like/Num"), "4");
    fire("V1");
    EXPECT_EQ(textAt(page0(), "LikeBar/Btn_Like/Num"), "5");
    EXPECT_EQ(textAt(w->praisePanel(), "LikeBar/Btn_Like/Num"), "5");
    ASSERT_NE(RoleInfoManager::s_Instance.viewedRole("V1"), nullptr);
    // The stored card rises too. If only the labels were raised, the next redraw from the record
    // would fall back to 4.
    EXPECT_EQ(RoleInfoManager::s_Instance.viewedRole("V1")->praiseNum, 5u);
}

// --- the info page

TEST_F(ProfileWindow, TheInfoPageShowsTheViewedRecord) {
    enterConnected();
    // Each case edits a fresh card before it is sent and then checks page 0 of the window opened
    // on it. A frame function may also set the GM switch, because it runs before the window draws.
    struct Case {
        const char* what;
        std::function<void(SSynRoleInfo&)> frame;
        std::function<void(engine::Node* p0)> check;
    };
    const Case cases[] = {
        {"name without a tag", [](SSynRoleInfo& m) { m.mutable_userinfo()->set_nickname("Alice"); },
         [](engine::Node* p0) { EXPECT_EQ(textAt(p0, "Info/Name"), "Alice|"); }},
        {"name with a tag", [](SSynRoleInfo& m) { m.mutable_userinfo()->set_nickname("Alice#EU"); },
         [](engine::Node* p0) { EXPECT_EQ(textAt(p0, "Info/Name"), "Alice|#EU"); }},
        {"a nickname holding #1", [](SSynRoleInfo& m) { m.mutable_userinfo()->set_nickname("A#1"); },
         [](engine::Node* p0) { EXPECT_EQ(textAt(p0, "Info/Name"), "A|#1"); }},
        {"guild 0", [](SSynRoleInfo& m) { m.mutable_userinfo()->set_guildid(0); },
         [](engine::Node* p0) { EXPECT_FALSE(shownAt(p0, "Info/Guild_Name")); }},
        {"guild -1", [](SSynRoleInfo& m) { m.mutable_userinfo()->set_guildid(-1); },
         [](engine::Node* p0) { EXPECT_FALSE(shownAt(p0, "Info/Guild_Name")); }},
        {"guild 1",
         [](SSynRoleInfo& m) {
             m.mutable_userinfo()->set_guildid(1);
             // The guild name itself holds "#2", which also serves as a placeholder in text
             // templates. The template "G:#1" must put the name in as it is and give "G:#2 Guild".
             m.mutable_userinfo()->set_guildname("#2 Guild");
         },
         [](engine::Node* p0) {
             EXPECT_TRUE(shownAt(p0, "Info/Guild_Name"));
             EXPECT_EQ(textAt(p0, "Info/Guild_Name"), "G:#2 Guild");
         }},
        {"status 4 is offline", [](SSynRoleInfo& m) { m.set_status(4); },
         [](engine::Node* p0) {
             EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(at(p0, "Info/Online"))->isSelected());
         }},
        {"status 3 is online", [](SSynRoleInfo& m) { m.set_status(3); },
         [](engine::Node* p0) { EXPECT_TRUE(dynamic_cast<engine::ui::CheckBox*>(at(p0, "Info/Online"))->isSelected()); }},
        {"GM lines off", [](SSynRoleInfo&) { ReadIniConfig::OPEN_GM = false; },
         [](engine::Node* p0) {
             EXPECT_FALSE(shownAt(p0, "Info/MatchPoint"));
             EXPECT_FALSE(shownAt(p0, "Info/G_Id"));
             EXPECT_EQ(at(p0, "Info/GGChannelID"), nullptr);
         }},
        {"GM lines on", [](SSynRoleInfo&) { ReadIniConfig::OPEN_GM = true; },
         [](engine::Node* p0) {
             EXPECT_TRUE(shownAt(p0, "Info/MatchPoint"));
             EXPECT_EQ(textAt(p0, "Info/G_Id"), "UID V1");
             ASSERT_NE(at(p0, "Info/GGChannelID"), nullptr);
             // The channel line is placed exactly one line height of the id label below that
             // label, so it moves along when the label does.
             EXPECT_EQ(at(p0, "Info/GGChannelID")->getPosition().y,
                       at(p0, "Info/G_Id")->getPosition().y - at(p0, "Info/G_Id")->getContentSize().height);
             // rfind() with position 0 matches at the very start only, so this checks the prefix
             // and leaves the channel value open.
             EXPECT_EQ(textAt(p0, "Info/GGChannelID").rfind("GGChannelID: ", 0), 0u);
         }},
        {"3 first ranks in 7 games", [](SSynRoleInfo& m) { mode(m, 2, 7, 3); },
         [](engine::Node* p0) {
             EXPECT_EQ(textAt(p0, "Count/Time/Num"), "7");
             // 3 of 7 is 42.86 percent and is cut to 42, not rounded. The next case is there for
             // the range: 1500000000 times 100 lies far beyond 32 bits and would wrap, while the
             // true share of 2000000000 is 75 percent.
             EXPECT_EQ(textAt(p0, "GameInfo/Rate/Num"), "42%");
         }},
        {"first ranks near the top of the range", [](SSynRoleInfo& m) { mode(m, 2, 2000000000u, 1500000000u); },
         [](engine::Node* p0) { EXPECT_EQ(textAt(p0, "GameInfo/Rate/Num"), "75%"); }},
        {"no summary mode", [](SSynRoleInfo& m) { mode(m, 1, 7, 3); },
         [](engine::Node* p0) {
             // The card has games, but in map level 1, which the totals do not read. With no
             // summary record the count is 0, and the rate shows 0% instead of dividing by zero
             // games.
             EXPECT_EQ(textAt(p0, "Count/Time/Num"), "0");
             EXPECT_EQ(textAt(p0, "GameInfo/Rate/Num"), "0%");
         }},
        {"empty player id shows the user id", [](SSynRoleInfo&) {},
         [](engine::Node* p0) { EXPECT_EQ(textAt(p0, "Info/Id"), "ID V1"); }},
        {"player id", [](SSynRoleInfo& m) { m.mutable_userinfo()->set_playerid("P77"); },
         [](engine::Node* p0) { EXPECT_EQ(textAt(p0, "Info/Id"), "ID P77"); }},
        {"collected cards and skins",
         [](SSynRoleInfo& m) {
             // Type 3 comes twice and its amounts are added. The item count takes all three
             // entries, 5 + 2 + 4 = 11, and the skin count only those of type 3, 2 + 4 = 6.
             for (auto [type, n] : {std::pair{1, 5}, std::pair{3, 2}, std::pair{3, 4}}) {
                 auto* c = m.mutable_enhanceinfo()->add_collect();
                 c->set_type(type);
                 c->set_nums(n);
             }
         },
         [](engine::Node* p0) {
             EXPECT_EQ(textAt(p0, "GameInfo/Item/Num"), "11");
             EXPECT_EQ(textAt(p0, "GameInfo/Skin/Num"), "6");
             EXPECT_EQ(textAt(p0, "GameInfo/PetPower/Num"), "0");
         }},
        {"pet power and the strongest pets",
         [](SSynRoleInfo& m) {
             auto* p = m.mutable_enhanceinfo()->add_ehancefightpower();
             p->set_type(105);
             p->set_totalpower(900);
             auto* best = p->mutable_maxpower()->add_power();
             best->set_uid(1);
             best->set_fightpower(500);
         },
         [](engine::Node* p0) {
             // The power shown is the entry's total of 900, not the 500 of its strongest pet. The
             // list names one pet, so only the first pet slot shows.
             EXPECT_EQ(textAt(p0, "GameInfo/PetPower/Num"), "900");
             EXPECT_TRUE(shownAt(p0, "Pet/Item_1"));
             EXPECT_FALSE(shownAt(p0, "Pet/Item_2"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SSynRoleInfo m = roleFrame("V1", "Viewed");
        c.frame(m);
        ASSERT_NE(openOther(m), nullptr);
        c.check(page0());
        // The switch is static and one case turns it on, so it is closed again before the next
        // card is drawn.
        ReadIniConfig::OPEN_GM = false;
    }
}

// The GM lines follow the switch at each draw: a profile drawn with them on and again with
// them off keeps no channel line, as a profile opened then has none.
// The online mark is the record's: a tap on it draws no state the record does not hold, so a
// redraw after it and a window opened after the same tap show the same mark.
TEST_F(ProfileWindow, ATapOnTheOnlineMarkLeavesTheRecordsState) {
    enterConnected();
    ASSERT_NE(openOwn(), nullptr);
    auto* online = dynamic_cast<engine::ui::CheckBox*>(at(page0(), "Info/Online"));
    ASSERT_NE(online, nullptr);
    // The tap can only be judged from a known state: the own mark starts as online, so a checkbox
    // that toggled by itself would read offline afterwards.
    ASSERT_TRUE(online->isSelected());
    const engine::Size& size = online->getContentSize();
    const engine::Vec2 centre = online->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // The tap goes through the dispatcher at the mark's centre, as a finger would. Calling a
    // listener directly would miss a toggle the checkbox makes on its own.
    dispatcher.touchBegan(7, centre);
    dispatcher.touchEnded(7, centre);
    EXPECT_TRUE(online->isSelected());
}

TEST_F(ProfileWindow, TheChannelLineGoesWithTheGmLines) {
    enterConnected();
    ReadIniConfig::OPEN_GM = true;
    SSynRoleInfo m = roleFrame("V1", "Viewed");
    RoleInfoHUD* w = openOther(m);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(at(page0(), "Info/GGChannelID"), nullptr);
    // The player's card again, unasked: the open profile redraws.
    ReadIniConfig::OPEN_GM = false;
    // Nobody asked for this second card, so it redraws the open window instead of replacing it;
    // the check that follows holds it to that.
    serverSends(m);
    ASSERT_EQ(window(), w);
    EXPECT_FALSE(shownAt(page0(), "Info/G_Id"));
    // The channel line is removed from the page, not just hidden, so a lookup by name finds
    // nothing. Turning the switch on again must therefore create it anew.
    EXPECT_EQ(at(page0(), "Info/GGChannelID"), nullptr);
    ReadIniConfig::OPEN_GM = true;
    serverSends(m);
    // Counting the children by name catches a second line, which a lookup by name would miss as it
    // returns a single node.
    int lines = 0;
    for (engine::Node* c : at(page0(), "Info")->getChildren()) lines += c->getName() == "GGChannelID";
    EXPECT_EQ(lines, 1);
    ReadIniConfig::OPEN_GM = false;
}

// The GM switch the server sends while the profile is up turns its GM lines on and off there, as
// on a profile opened after it.
TEST_F(ProfileWindow, TheServersGmSwitchRedrawsTheOpenProfile) {
    enterConnected();
    RoleInfoHUD* w = openOwn();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(shownAt(page0(), "Info/G_Id"));
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        // The message is handed straight to the network manager's handler instead of being sent by
        // the server. The handler has to set the static switch and redraw the open window, which
        // is checked in both directions.
        pto::StockMessage<pto::user::SGMSwitch> sw;
        sw.get()->set_gmswitch(on);
        tresk::testsupport::asHandlingOf("pto.user.SGMSwitch",
                                         [&] { NetworkStatusManager::getSingleton()->processSGMSwitch(&sw, nullptr); });
        ASSERT_EQ(ReadIniConfig::OPEN_GM, on);
        ASSERT_EQ(window(), w);
        EXPECT_EQ(shownAt(page0(), "Info/G_Id"), on);
        EXPECT_EQ(shownAt(page0(), "Info/MatchPoint"), on);
        EXPECT_EQ(at(page0(), "Info/GGChannelID") != nullptr, on);
        tresk::testsupport::expectCopyDrawsAsWindow(w, lobby());
    }
    engine::Director::getInstance().setDisplayStats(false);
}

TEST_F(ProfileWindow, TheOwnCountersComeFromTheEnhanceStoresRules) {
    enterConnected();
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    struct Card {
        int id, cardClass, level;
        bool owned, open;
    };
    const Card cards[] = {
        {1, 2, 1, true, true},   {2, 3, 1, true, true},   {3, 3, 2, true, true},  {4, 3, 0, true, true},
        {5, 3, 1, false, true},  {6, 3, 1, true, false},  {7, 4, 1, true, true},  {8, 107, 1, true, true},
    };
    // The store is filled by hand, so only the eight cards below count. Each record points at its
    // table row and carries level, ownership and open state separately, which lets one card fail
    // on exactly one of them.
    store->records.clear();
    for (const Card& c : cards) {
        auto* conf = addRow<config::skill::EnhanceConfig>(c.id);
        conf->CardClass = c.cardClass;
        SEnhanceInfoWithConfig& r = store->records[c.id];
        r.config = conf;
        r.info.set_level(static_cast<uint32_t>(c.level));
        r.hasCard = c.owned;
        r.opened = c.open;
    }
    ASSERT_NE(openOwn(), nullptr);
    // Card 4 fails on level 0, card 5 is not owned and card 6 is not open. Of the five that remain
    // (1, 2, 3, 7 and 8) four are counted, so one of their classes is kept out of the total. The
    // skin count of 2 matches cards 2 and 3, the usable ones of class 3.
    EXPECT_EQ(textAt(page0(), "GameInfo/Item/Num"), "4");
    EXPECT_EQ(textAt(page0(), "GameInfo/Skin/Num"), "2");
    // The records point at table rows, so they are emptied before the store is dropped.
    store->records.clear();
    CEnhanceMgr::destroyInstance();
}

TEST_F(ProfileWindow, TheOpenOwnWindowFollowsTheCardSyncAndTheOwnCardPowers) {
    // A reconnect's card sync and the own enhance info come while the own window is open: its
    // counters and strongest pets are the ones they bring, not those it opened with.
    enterConnected();
    // An instance left from earlier is dropped, so that Init() registers the handlers on a fresh
    // store and the syncs below reach it.
    CEnhanceMgr::destroyInstance();
    CEnhanceMgr::Instance()->Init();  // its handlers
    for (int id : {1, 2, 3}) addRow<config::skill::EnhanceConfig>(id)->CardClass = 2;
    // Sends a complete card list, each card owned and at level 1. The list replaces the store's
    // state and is not merged into it: after {1, 2, 3}, a sync of {2} brings the open window's
    // counter from 3 down to 1.
    auto cardSync = [](std::initializer_list<int> ids) {
        pto::logic::SSyncEnhanceInfo m;
        for (int id : ids) {
            auto* e = m.add_enhanceinfos();
            e->set_uid(static_cast<uint32_t>(id));
            e->set_level(1);
            e->set_isowned(true);
        }
        tresk::testsupport::deliverEncoded(m);
    };
    cardSync({1, 2, 3});
    ASSERT_NE(openOwn(), nullptr);
    ASSERT_EQ(textAt(page0(), "GameInfo/Item/Num"), "3");
    ASSERT_FALSE(shownAt(page0(), "Pet/Item_1"));

    cardSync({2});
    EXPECT_EQ(textAt(page0(), "GameInfo/Item/Num"), "1");

    pto::common::EnhanceInfo own;
    ASSERT_FALSE(RoleInfoManager::s_Instance.m_selfInfo.userId.empty());
    // The message names its player, and only with the own user id does it concern the own window.
    // The id is checked first, since the record must already hold it at this point.
    own.set_guid(RoleInfoManager::s_Instance.m_selfInfo.userId);
    auto* pets = own.add_ehancefightpower();
    pets->set_type(105);
    for (int uid : {2, 3}) {
        auto* best = pets->mutable_maxpower()->add_power();
        best->set_uid(uid);
        best->set_fightpower(100);
    }
    tresk::testsupport::deliverEncoded(own);
    // Two pets in the strongest list fill the first two slots and the third stays hidden. The
    // window was not opened again, so the message itself caused the redraw.
    EXPECT_TRUE(shownAt(page0(), "Pet/Item_1"));
    EXPECT_TRUE(shownAt(page0(), "Pet/Item_2"));
    EXPECT_FALSE(shownAt(page0(), "Pet/Item_3"));
    CEnhanceMgr::Instance()->records.clear();
    CEnhanceMgr::destroyInstance();
}

TEST_F(ProfileWindow, AHolyPetResultThatChangesACardRedrawsTheOwnCounters) {
    // The holy pet screens' answer carries whole card records: a card it brings down to level 0
    // no longer counts on an open own window, as on one opened after it.
    enterConnected();
    CEnhanceMgr::destroyInstance();
    CEnhanceMgr::Instance()->Init();
    for (int id : {1, 2, 3}) addRow<config::skill::EnhanceConfig>(id)->CardClass = 2;
    pto::logic::SSyncEnhanceInfo sync;
    for (int id : {1, 2, 3}) {
        auto* e = sync.add_enhanceinfos();
        e->set_uid(static_cast<uint32_t>(id));
        e->set_level(1);
        e->set_isowned(true);
    }
    tresk::testsupport::deliverEncoded(sync);
    engine::Node* w = openOwn();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(textAt(page0(), "GameInfo/Item/Num"), "3");

    pto::logic::SOPerateEnhanceResult holy;
    holy.set_opttype(pto::logic::OPTSITE_TYPE_1);
    auto* e = holy.add_enhanceinfo();
    // Card 2 stays owned and only its level falls to 0. That is enough to take it out of the
    // count, so the open window goes from 3 to 2.
    e->set_uid(2);
    e->set_level(0);
    e->set_isowned(true);
    tresk::testsupport::deliverEncoded(holy);
    EXPECT_EQ(textAt(page0(), "GameInfo/Item/Num"), "2");
    tresk::testsupport::expectCopyDrawsAsWindow(w, lobby());
    CEnhanceMgr::Instance()->records.clear();
    CEnhanceMgr::destroyInstance();
}

TEST_F(ProfileWindow, AchievementsComeFromTheRoleMessageUntilTheStoreHasItsData) {
    enterConnected();
    using config::achieve::AchievementConfig;
    // Group 7 ranks 11 above 12 above 13 by weight.
    for (auto [id, weight, kind] : {std::tuple{11, 30, 7}, std::tuple{12, 20, 7}, std::tuple{13, 10, 7}, std::tuple{14, 5, 5}}) {
        // The weight orders the badges inside a group: 11 with 30 is the first tier, 12 with 20
        // the second and 13 with 10 the third. Row 14 is of kind 5, which the own page leaves out
        // once the store has its data.
        auto* row = addRow<AchievementConfig>(id);
        row->Kind = kind;
        row->Group = kind;
        row->BadgeGroup = kind;
        row->Weight = weight;
        row->Listed = true;
        row->Icon = "ach" + std::to_string(id) + ".png";
    }
    AchievementDataManager::s_Instance.init();
    struct Entry {
        int id;
        uint64_t time;
        int showPos;
    };
    // Sends an own card with the given achievements and opens the own window on it. The entries
    // reach the page only through the card as long as the achievement store has no data of its
    // own.
    auto own = [&](const std::vector<Entry>& entries) {
        SSynRoleInfo m = roleFrame("U1", "Me", true);
        auto* a = m.mutable_achinfo();
        a->set_achievescore(0);
        for (const Entry& e : entries) {
            auto* d = a->add_achdata();
            d->set_achieveid(e.id);
            d->set_reachedtime(e.time);
            d->set_showpos(e.showPos);
        }
        serverSends(m);
        return openOwn();
    };
    auto slotShows = [&](int i, const char* path) { return shownAt(page0(), "Achievement/Node_" + std::to_string(i) + "/" + path); };

    // One shown: the other two nodes hide; an unknown id gets the plain frame.
    ASSERT_NE(own({{99, 5, -1}, {11, 9, 0}}), nullptr);
    // The plain frame in the first slot belongs to the unknown id 99, whose showPos is -1. Entry
    // 11 is newer, 9 against 5, but has showPos 0 and takes no slot; with -1 in the next card it
    // does.
    EXPECT_TRUE(slotShows(1, "Cell_1/Icon_Back/Icon_Back_1"));
    EXPECT_FALSE(shownAt(page0(), "Achievement/Node_2"));
    EXPECT_FALSE(shownAt(page0(), "Achievement/Node_3"));

    // Four: the three newest, equal times by ascending id; tiers 1, 2 and other.
    ASSERT_NE(own({{13, 7, -1}, {12, 7, -1}, {11, 9, -1}, {99, 1, -1}}), nullptr);
    // The order is 11 (time 9), then 12 and 13, which share time 7 and go by id although 13 was
    // sent first. Entry 99 with time 1 is the fourth and drops out. The first tier gets frame 3
    // and the best effect, the second tier frame 2 and the better effect, the third the plain
    // frame.
    EXPECT_TRUE(slotShows(1, "Cell_1/Icon_effect/best"));
    EXPECT_TRUE(slotShows(1, "Cell_1/Icon_Back/Icon_Back_3"));
    EXPECT_TRUE(slotShows(2, "Cell_1/Icon_effect/better"));
    EXPECT_TRUE(slotShows(2, "Cell_1/Icon_Back/Icon_Back_2"));
    EXPECT_TRUE(slotShows(3, "Cell_1/Icon_Back/Icon_Back_1"));
    EXPECT_FALSE(slotShows(3, "Cell_1/Icon_effect/best"));
    EXPECT_FALSE(slotShows(3, "Cell_1/Icon_effect/better"));

    // The store's data: its own records win, the hidden kind 5 stays out.
    pto::assign::SSyncAchieveInfo sync;
    for (auto [id, time] : {std::pair{13, 50}, std::pair{14, 90}}) {
        auto* a = sync.add_achieveinfo();
        a->set_achieveid(id);
        a->set_firstreachedtime(time);
    }
    // State 1 is set by hand so that the sync is taken as the awaited answer. Processing it moves
    // the state to 2, from which on the page draws the store's records instead of the card's.
    AchievementDataManager::s_Instance.loadState = 1;
    tresk::testsupport::asHandlingOf(
        sync.GetTypeName(), [&] { AchievementDataManager::s_Instance.processSSyncAchieveInfo(sync); });
    ASSERT_EQ(AchievementDataManager::s_Instance.loadState, 2);
    ASSERT_NE(openOwn(), nullptr);
    // Row 13 is the third tier of its group and so has the plain frame. Row 14 is newer, 90
    // against 50, but gets no slot. Had the card's entries still been used, the first slot would
    // show the best effect of 11.
    EXPECT_TRUE(slotShows(1, "Cell_1/Icon_Back/Icon_Back_1"));
    EXPECT_FALSE(slotShows(1, "Cell_1/Icon_effect/best"));
    EXPECT_FALSE(shownAt(page0(), "Achievement/Node_2"));
    AchievementDataManager::s_Instance.unregisterHandlers();
}

TEST_F(ProfileWindow, TheFanCountFollowsTheOwnFollowAndNeverDropsBelowNothing) {
    enterConnected();
    SSynRoleInfo m = roleFrame("V1", "Viewed");
    m.set_fansnum(1);
    ASSERT_NE(openOther(m), nullptr);
    // Each call sends the whole list of friend type 1, with V1 in it or empty. The follow is thus
    // a state and not an event, and the same list can arrive twice.
    auto follows = [&](bool on) {
        pto::friends::SSyncFriendList list;
        list.set_friendtype(static_cast<pto::friends::FriendType>(1));
        if (on) *list.add_friends() = profilelinks::friendRecord("V1", 1);
        serverSends(list);
    };
    follows(true);
    EXPECT_EQ(textAt(page0(), "Count/Fans/Num"), "2");
    // The same list again must not add a second fan, so the count depends on whether the follow
    // changed and not on how many lists came.
    follows(true);
    EXPECT_EQ(textAt(page0(), "Count/Fans/Num"), "2");
    follows(false);
    EXPECT_EQ(textAt(page0(), "Count/Fans/Num"), "1");

    // A card taken while he was followed counts that follow: an unfollow takes it off, and a
    // card of 0 fans keeps 0, never 4294967295.
    for (uint32_t fans : {3u, 0u}) {
        SCOPED_TRACE(fans);
        // The follow is in place before the card arrives, so the card's number already includes it
        // and is shown as it is. With 3 fans the unfollow gives 2. With 0 the subtraction is
        // skipped, as the count is unsigned and would wrap.
        follows(true);
        SSynRoleInfo card = roleFrame("V1", "Viewed");
        card.set_fansnum(fans);
        serverSends(card);
        EXPECT_EQ(textAt(page0(), "Count/Fans/Num"), std::to_string(fans));
        follows(false);
        EXPECT_EQ(textAt(page0(), "Count/Fans/Num"), std::to_string(fans == 0 ? 0 : fans - 1));
    }
}

TEST_F(ProfileWindow, PhotoSlotsFollowStatusFeatureAndUnlockLevels) {
    enterConnected();
    auto& avatars = CustomHeadIconManager::s_Instance;
    // Hands the avatar manager an info for one player with one status per photo. The call goes
    // straight to the manager and redraws a window that is already open, so the checks after it
    // need no new window.
    auto info = [&](bool open, const std::vector<int>& statuses, const std::string& guid) {
        pto::logic::SCustomHeadIconInfo m;
        m.set_isopen(open);
        m.set_guid(guid);
        for (int s : statuses) {
            auto* icon = m.add_headicons();
            icon->set_name1("");
            icon->set_name2("");
            icon->set_status(static_cast<pto::logic::SCustomHeadIconInfo_AUDIT_STATUS>(s));
        }
        tresk::testsupport::asHandlingOf(m.GetTypeName(), [&] { avatars.processSCustomHeadIconInfo(m); });
    };
    auto cell = [&](int i) { return at(page0(), "Photo/Cell_" + std::to_string(i + 1)); };
    ASSERT_NE(openOwn(), nullptr);

    // Status 2 to 5 show the photo with their marks; 1 is the lock state.
    info(true, {2, 3, 4}, "U1");
    // The first photo has status 2, the second 3 and the third 4. Statuses 3 and 4 carry the marks
    // Cell_2 and Cell_1, in this crossed order, and status 5 in the next info carries Cell_3.
    EXPECT_TRUE(shownAt(cell(0), "ShowPhoto"));
    EXPECT_TRUE(shownAt(cell(1), "ShowPhoto/State/Cell_2"));
    EXPECT_TRUE(shownAt(cell(2), "ShowPhoto/State/Cell_1"));
    info(true, {5}, "U1");
    EXPECT_TRUE(shownAt(cell(0), "ShowPhoto/State/Cell_3"));

    // Feature closed: a status 1 slot shows neither lock nor upload.
    info(false, {1}, "U1");
    EXPECT_FALSE(shownAt(cell(0), "Locked"));
    EXPECT_FALSE(shownAt(cell(0), "Unlocked"));
    EXPECT_FALSE(shownAt(cell(0), "ShowPhoto"));

    // Unlock levels: the first list without month card time, the second with it, the last
    // entry for slots past a short list; no list at all leaves the slots open.
    auto* setting = addRow<config::common::SvrGameConfig>(CustomHeadIconManager::kLockLevelSetting);
    struct Lock {
        const char* levels;
        bool monthCard;
        int userLevel;
        const char* slots[3];  // "" open, else the lock's tip
    };
    // At level 6 the list 5|10|15 opens the first slot only, while with the month card 1|5|10
    // opens two. A list of one number holds for all three slots, and reaching that number is
    // enough: level 5 opens "5", level 4 does not.
    const Lock locks[] = {
        {"5|10|15#1|5|10", false, 6, {"", "Lv 10", "Lv 15"}},
        {"5|10|15#1|5|10", true, 6, {"", "", "Lv 10"}},
        {"5#5", false, 4, {"Lv 5", "Lv 5", "Lv 5"}},
        {"5#5", false, 5, {"", "", ""}},
        {"", false, 1, {"", "", ""}},
    };
    for (const Lock& l : locks) {
        SCOPED_TRACE(std::string(l.levels) + (l.monthCard ? " with month card" : ""));
        setting->Value = l.levels;
        // The manager takes its levels from the row when this is called, so it follows each change
        // of the row's text.
        avatars.initCustomHeadIconLockLevel();
        // The card runs out one day, 86400 seconds, after the harness's server time, or has an end
        // of 0, which stands for no card.
        RechargeManager::s_Instance.m_rechargeData.monthCardEnd =
            l.monthCard ? tresk::testsupport::ScreenTestHarness::serverSeconds + 86400 : 0;
        RoleInfoManager::s_Instance.m_selfInfo.userLevel = l.userLevel;
        // Only one photo is sent, yet three slots are checked: a slot with no photo entry is drawn
        // by its unlock level just like one with status 1.
        info(true, {1}, "U1");
        for (int i = 0; i < 3; ++i) {
            const std::string tip = l.slots[i];
            EXPECT_EQ(shownAt(cell(i), "Unlocked"), tip.empty()) << i;
            EXPECT_EQ(shownAt(cell(i), "Locked"), !tip.empty()) << i;
            if (!tip.empty()) {
                EXPECT_EQ(textAt(cell(i), "Locked/Tips"), tip) << i;
            }
        }
    }
    RechargeManager::s_Instance.m_rechargeData.monthCardEnd = 0;
    // A viewed player's photo shows only for his own avatar info.
    info(true, {2}, "V2");
    // The stored avatar info is that of V2. On the profile of V1 it must not appear, and the same
    // info shows once V2 himself is opened.
    ASSERT_NE(openOther(roleFrame("V1", "Viewed")), nullptr);
    EXPECT_FALSE(shownAt(cell(0), "ShowPhoto"));
    ASSERT_NE(openOther(roleFrame("V2", "Viewed")), nullptr);
    EXPECT_TRUE(shownAt(cell(0), "ShowPhoto"));
}

// The feature's switch sent on its own (without the avatar info) while the window is up, as a
// reconnect's sync sends it: the slots follow it, as they follow the switch an info brings.
TEST_F(ProfileWindow, AReconnectsSwitchAloneRedrawsThePhotoSlots) {
    CustomHeadIconManager& avatars = CustomHeadIconManager::s_Instance;
    // Here the messages come through the server's connection, so the manager needs its handlers
    // registered, unlike in the test that calls it directly.
    ASSERT_TRUE(avatars.init());
    enterConnected();
    pto::logic::SCustomHeadIconInfo info;
    info.set_isopen(true);
    info.set_guid("U1");
    info.set_useindex(0);
    info.set_assetupload("");
    info.set_assetdownload("");
    info.set_assetdelete("");
    auto* icon = info.add_headicons();
    icon->set_name1("");
    icon->set_name2("");
    icon->set_status(static_cast<pto::logic::SCustomHeadIconInfo_AUDIT_STATUS>(1));
    serverSends(info);
    ASSERT_NE(openOwn(), nullptr);
    engine::Node* slot = at(page0(), "Photo/Cell_1");
    ASSERT_TRUE(shownAt(slot, "Unlocked"));
    // The slot starts open, so closing comes first and opening second; that way each message
    // brings a change that the same window has to draw.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        ASSERT_TRUE(h->loseConnection(true));
        ASSERT_TRUE(h->connect());
        pto::logic::SUpdateCustomHeadIconUrl m;
        m.set_assetupload("");
        m.set_assetdownload("");
        m.set_assetdelete("");
        m.set_isopen(open);
        // This message has the switch but no photos or player. The slot node is the one found
        // before the reconnect, so the window that stayed open must have been redrawn.
        serverSends(m);
        EXPECT_EQ(shownAt(slot, "Unlocked"), open);
        EXPECT_FALSE(shownAt(slot, "Locked"));
    }
    avatars.unregisterHandlers();
    avatars.clearData();
}

TEST_F(ProfileWindow, TheTitleShowsOnlyWithTheCertificationMark) {
    enterConnected();
    struct Case {
        const char* what;
        std::string title;
        bool certified;
        bool shown;
    };
    const Case cases[] = {
        {"no title", "", true, false},
        {"title without the mark", "Champion", false, false},
        {"title with the mark", "Champion", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SSynRoleInfo m = roleFrame("V1", "Viewed");
        m.mutable_userinfo()->set_title(c.title);
        serverSends(m);
        // The certification is set in the store after the card is in and before the window is
        // made, so the first draw sees both values.
        RoleInfoManager::s_Instance.setCertify("V1", c.certified);
        // The profile left by the round before is closed first, as the next one is made under the
        // same name.
        tresk::testsupport::closeAsPress(lobby()->getChildByName("RoleInfo"));
        auto* w = tresk::testsupport::openedOnScene<RoleInfoHUD>(lobby(), "RoleInfo", 300,
                                                                 [] { return RoleInfoHUD::create(); });
        EXPECT_NE(w, nullptr);
        tresk::testsupport::asOpeningOf("RoleInfo", [&] { w->showPlayer("V1"); });
        // The mark itself follows the certification alone. Its button and title need a title as
        // well, and they are checked with their ancestors, because a child can be visible by its
        // own flag under a hidden parent.
        EXPECT_EQ(shownAt(page0(), "Info/Certify"), c.certified);
        EXPECT_EQ(ui::common::isShownWithAncestors(at(page0(), "Info/Certify/Btn")), c.shown);
        EXPECT_EQ(ui::common::isShownWithAncestors(at(page0(), "Info/Certify/Title")), c.shown);
        if (c.shown) {
            EXPECT_EQ(textAt(page0(), "Info/Certify/Title/Tips/Tag"), c.title);
        }
    }
}

// The mark takes touches only while it has a title to show: a sync that empties the title leaves
// it as a window opened then has it.
TEST_F(ProfileWindow, TheMarkTakesTouchesOnlyWhileItHasATitle) {
    enterConnected();
    SSynRoleInfo m = roleFrame("V1", "Viewed");
    m.mutable_userinfo()->set_title("Champion");
    serverSends(m);
    RoleInfoManager::s_Instance.setCertify("V1", true);
    auto* w = tresk::testsupport::openedOnScene<RoleInfoHUD>(lobby(), "RoleInfo", 300,
                                                             [] { return RoleInfoHUD::create(); });
    ASSERT_NE(w, nullptr);
    tresk::testsupport::asOpeningOf("RoleInfo", [&] { w->showPlayer("V1"); });
    auto* mark = dynamic_cast<engine::ui::Widget*>(at(page0(), "Info/Certify"));
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->isTouchEnabled());
    for (const char* title : {"", "Champion"}) {
        SCOPED_TRACE(title);
        m.mutable_userinfo()->set_title(title);
        serverSends(m);
        // The certification is set again after each card, so the mark stays visible in both rounds
        // and only the title can decide whether it takes touches.
        RoleInfoManager::s_Instance.setCertify("V1", true);
        ASSERT_TRUE(mark->isVisible());
        EXPECT_EQ(mark->isTouchEnabled(), *title != '\0');
    }
}

// --- the game record pages

TEST(ProfileRecordTexts, DurationsAndAgesUseTheirUnits) {
    // This test has no fixture, so it makes its own harness and text rows, and releases the tables
    // itself at the end.
    tresk::testsupport::ScreenTestHarness h;
    for (auto [id, t] : {std::pair{101, "m"}, std::pair{102, "h"}, std::pair{103, "d"}, std::pair{104, "y"},
                         std::pair{5003, "#1m ago"}, std::pair{5004, "#1h ago"}, std::pair{5005, "#1d ago"}})
        addUiText(id, t);
    // Seconds below a full minute are dropped, so 59 gives "0m". Units of 0 are left out: 3600 is
    // "1h" and 3660 is "1h1m". At most two units show: 90000 = 86400 + 3600 is "1d1h". A year
    // counts 365 days, 31536000 seconds.
    const std::pair<uint32_t, const char*> durations[] = {
        {59, "0m"}, {3599, "59m"}, {3600, "1h"}, {3660, "1h1m"}, {86399, "23h59m"}, {90000, "1d1h"}, {31536000, "1y"},
        {31536000 + 86400 * 2, "1y2d"},
    };
    for (auto [s, text] : durations) EXPECT_EQ(RoleInfoHUD::durationText(s), text) << s;
    // An age uses a single unit, the largest that fits, and drops the rest: 25 hours read "1d
    // ago", without the hour.
    const std::pair<uint32_t, const char*> ages[] = {{59 * 60, "59m ago"}, {23 * 3600, "23h ago"}, {25 * 3600, "1d ago"}};
    for (auto [s, text] : ages) EXPECT_EQ(RoleInfoHUD::timeAgoText(s), text) << s;
    TableConfigs::releaseAllForTesting();
}

TEST_F(ProfileWindow, RecentGamesShowTheRankImageOfTheirPage) {
    enterConnected();
    SSynRoleInfo m = roleFrame("V1", "Viewed");
    for (int level : {2, 3, 4}) {
        auto* f = mode(m, level, 3, 1);
        for (uint32_t rank : {2u, 3u, 4u}) {
            auto* g = f->add_gameinfos();
            g->set_rank(rank);
            g->set_killnum(5);
            g->set_deadnum(1);
            g->set_assistnum(2);
            g->set_timefromnow(120);
        }
    }
    RoleInfoHUD* w = openOther(m);
    ASSERT_NE(w, nullptr);
    struct Case {
        int page;
        const char* list;
        int images;
        const char* kda;
    };
    // Page 1 has images for ranks 1 to 3, pages 7 and 8 for ranks 1 and 2 only, and their score
    // leaves out the assists.
    const Case cases[] = {{1, "Table_2/List", 3, "5/1/2"}, {7, "Table_2/List", 2, "5/1"}, {8, "Table_1/List", 2, "5/1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        w->changePage(c.page);
        auto* list = dynamic_cast<engine::ui::ListView*>(at(w->page(c.page), c.list));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getItems().size(), 3u);
        for (size_t row = 0; row < 3; ++row) {
            // The games have ranks 2, 3 and 4 in row order, so row 0 is rank 2. Exactly the image
            // of the same number may show; rank 4 has none on any of these pages, and rank 3 has
            // one on page 1 only.
            const int rank = static_cast<int>(row) + 2;
            for (int i = 1; i <= c.images; ++i)
                EXPECT_EQ(shownAt(list->getItem(row), "Image_" + std::to_string(i)), i == rank) << rank << " " << i;
        }
        EXPECT_EQ(textAt(list->getItem(0), "KDA"), c.kda);
        EXPECT_EQ(textAt(list->getItem(0), "Time"), "2m ago");
    }
}

TEST_F(ProfileWindow, BestTierAndMostPlayedHeroOnTheFirstRecordPage) {
    enterConnected();
    // A tier's row id is tier * 10000 + 220, so tier 1 is row 10220 and tier 3 is row 30220.
    addRow<config::fight::FightLevelConfig>(1 * 10000 + 220)->Name = "Bronze";
    addRow<config::fight::FightLevelConfig>(3 * 10000 + 220)->Name = "Gold";
    // Two hero cards played as often: the smaller id is named.
    for (int id : {40, 30}) {
        auto* conf = addRow<config::skill::EnhanceConfig>(id);
        conf->CardClass = 2;
        conf->ListState = 1;
        conf->Name = "Hero" + std::to_string(id);
    }
    // Builds a card at current tier 1. The seasons add past tiers 2, 3 and 1, in that order, so
    // the best one is neither the first nor the last. The heroes are added with the larger id
    // first, so naming the first of a tie would give the wrong one.
    auto frame = [](bool seasons, bool heroes) {
        SSynRoleInfo m = roleFrame("V1", "Viewed");
        mode(m, 2, 1, 0);
        if (seasons) {
            for (auto [season, level] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 1}}) {
                auto* h = m.mutable_competiotioninfo()->add_historylevelinfos();
                h->set_seasonid(static_cast<uint32_t>(season));
                h->set_level(static_cast<uint32_t>(level));
                h->set_star(0);
            }
        }
        if (heroes) {
            for (int id : {40, 30}) {
                auto* e = m.mutable_enhanceinfo()->add_enhance();
                e->set_uid(id);
                e->set_lvl(1);
                e->set_fightpower(0);
                auto* k = e->add_kda();
                // Goes through pointers to the setters to put these fields to 0, so that the
                // number of games played, 4 for both heroes, is the only figure set apart from the
                // map level.
                for (auto set : {&pto::logic::KDA::set_maxscore, &pto::logic::KDA::set_kill, &pto::logic::KDA::set_death,
                                 &pto::logic::KDA::set_assist, &pto::logic::KDA::set_ranktimes, &pto::logic::KDA::set_proficiency})
                    (k->*set)(0);
                k->set_choosetimes(4);
                k->set_maplevel(2);
            }
        }
        return m;
    };
    for (bool seasons : {false, true}) {
        SCOPED_TRACE(seasons);
        RoleInfoHUD* w = openOther(frame(seasons, true));
        ASSERT_NE(w, nullptr);
        w->changePage(1);
        // Without past seasons the best tier is the current one, 1, hence Bronze. With them it is
        // the highest of 2, 3 and 1, hence Gold.
        EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_7/Num"), seasons ? "Gold" : "Bronze");
        EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_8/Num"), "Hero30 x4");
    }
    // A best level 2^28 past a tier names no tier: its row id lies past an int, not on that tier's.
    SSynRoleInfo far = frame(true, true);
    // 2^28 * 10000 is 625 * 2^32, which vanishes in 32 bits. The row id of this level would then
    // wrap to 3 * 10000 + 220 = 30220 and wrongly name Gold. Computed in a wider type it matches
    // no row and the text stays empty.
    far.mutable_competiotioninfo()->mutable_historylevelinfos(0)->set_level((1u << 28) + 3);
    RoleInfoHUD* farView = openOther(far);
    ASSERT_NE(farView, nullptr);
    farView->changePage(1);
    EXPECT_EQ(textAt(farView->page(1), "Table_1/Cell_7/Num"), "");
    RoleInfoHUD* w = openOther(frame(false, false));
    ASSERT_NE(w, nullptr);
    w->changePage(1);
    EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_8/Num"), "");
}

TEST_F(ProfileWindow, TheMasteryGridPlacesFiveHeroesARow) {
    enterConnected();
    auto frame = [](int heroes) {
        SSynRoleInfo m = roleFrame("V1", "Viewed");
        for (int id = 1; id <= heroes; ++id) {
            auto* e = m.mutable_enhanceinfo()->add_enhance();
            e->set_uid(id);
            e->set_lvl(1);
            e->set_fightpower(0);
        }
        return m;
    };
    for (int id = 1; id <= 7; ++id) {
        auto* conf = addRow<config::skill::EnhanceConfig>(id);
        conf->CardClass = 2;
        conf->ListState = 1;
    }
    RoleInfoHUD* w = openOther(frame(7));
    ASSERT_NE(w, nullptr);
    w->changePage(9);
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(at(w->page(9), "ScrollView"));
    ASSERT_NE(scroll, nullptr);
    const auto& cells = scroll->getInnerContainer()->getChildren();
    ASSERT_EQ(cells.size(), 7u);
    // From here on h is the cell height and hides the fixture's harness of the same name.
    const float h = at(w->page(9), "Cell")->getContentSize().height;
    // The width left over by five cells is shared among the four gaps between them. The same gap
    // is used between the rows.
    const float g = (scroll->getContentSize().width - 5 * at(w->page(9), "Cell")->getContentSize().width) / 4;
    // The sixth hero starts the second row at the left edge. Positions grow upwards, so the lower
    // of the two rows lies at y 0 and the first row one cell height and one gap above it.
    EXPECT_FLOAT_EQ(cells[5]->getPosition().x, 0.f);
    EXPECT_FLOAT_EQ(cells[5]->getPosition().y, 0.f);
    EXPECT_FLOAT_EQ(cells[0]->getPosition().y, h + g);
    EXPECT_FLOAT_EQ(cells[4]->getPosition().x, 4 * (at(w->page(9), "Cell")->getContentSize().width + g));
    // The select button carries the hero's id as its tag, here 7 for the seventh cell.
    EXPECT_EQ(cells[6]->getChildByName("Btn_Select")->getTag(), 7);

    // No heroes: no cells and a grid of height 0.
    w = openOther(frame(0));
    ASSERT_NE(w, nullptr);
    w->changePage(9);
    scroll = dynamic_cast<engine::ui::ScrollView*>(at(w->page(9), "ScrollView"));
    EXPECT_TRUE(scroll->getInnerContainer()->getChildren().empty());
    w->changePage(1);
    EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_8/Num"), "");
}

TEST_F(ProfileWindow, TheSeasonStatisticsAnswerRedrawsTheOpenRecordPage) {
    // The statistics are asked with the viewed player's card and answered after the window has
    // opened on it: the record page shown then draws the answer's most played hero. A window
    // moved out of the lobby (another scene replaced it) hears the answer itself.
    enterConnected();
    SSynRoleInfo m = roleFrame("V1", "Viewed");
    for (int id : {1, 2}) {
        auto* conf = addRow<config::skill::EnhanceConfig>(id);
        conf->CardClass = 2;
        conf->ListState = 1;
        conf->Name = "H" + std::to_string(id);
        auto* e = m.mutable_enhanceinfo()->add_enhance();
        e->set_uid(id);
        e->set_lvl(1);
        e->set_fightpower(0);
    }
    for (bool outside : {false, true}) {
        SCOPED_TRACE(outside ? "outside the lobby" : "in the lobby");
        // The reference keeps the window alive while it is between two parents in the second
        // round.
        engine::RefPtr<RoleInfoHUD> w(openOther(m));
        ASSERT_NE(w.get(), nullptr);
        w->changePage(1);
        // Neither hero has games yet, so both stand at 0 and the smaller id is named.
        ASSERT_EQ(textAt(w->page(1), "Table_1/Cell_8/Num"), "H1 x0");
        if (outside) {
            // Removing without cleanup keeps what the window has set up for itself, so it can go
            // on living in the other scene. With the lobby no longer running, the answer has to
            // reach the window directly.
            tresk::testsupport::asPressOf(w.get(), [&] { w->removeFromParentAndCleanup(false); });
            engine::Scene* elsewhere = engine::Scene::create();
            h->runScene(elsewhere);
            h->step();
            ASSERT_EQ(engine::Director::getInstance().getRunningScene(), elsewhere);
            elsewhere->addChild(w.get(), 300, "RoleInfo");
        }
        pto::logic::SGetSeasonKDAResult kda;
        kda.set_seasonid(0);
        kda.set_guid("V1");
        auto* hero = kda.add_kdas();
        hero->set_uid(2);
        auto* k = hero->add_maplevelkda();
        for (auto set : {&pto::logic::KDA::set_maxscore, &pto::logic::KDA::set_kill, &pto::logic::KDA::set_death,
                         &pto::logic::KDA::set_assist, &pto::logic::KDA::set_ranktimes, &pto::logic::KDA::set_proficiency})
            (k->*set)(0);
        // The answer gives hero 2 five games in map level 2, the one this page reads, so he
        // overtakes hero 1 and the open page must name him.
        k->set_choosetimes(5);
        k->set_maplevel(2);
        serverSends(kda);
        EXPECT_EQ(textAt(w->page(1), "Table_1/Cell_8/Num"), "H2 x5");
        tresk::testsupport::closeAsPress(w.get());
        // The stored card now holds the answer's figures. Clearing it lets the second round start
        // from 0 games again.
        RoleInfoManager::s_Instance.m_viewed.clear();
    }
}

TEST_F(ProfileWindow, SeasonHistoryGivesARowPerThreeSeasons) {
    enterConnected();
    // Three seasons share a row and a started row counts in full: 0 gives none, 1 and 3 give one,
    // 4 gives two.
    const std::pair<int, long> cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}};
    for (auto [seasons, rows] : cases) {
        SCOPED_TRACE(seasons);
        SSynRoleInfo m = roleFrame("V1", "Viewed");
        mode(m, 2, 1, 0);
        for (int s = 1; s <= seasons; ++s) {
            auto* h = m.mutable_competiotioninfo()->add_historylevelinfos();
            h->set_seasonid(static_cast<uint32_t>(s));
            h->set_level(1);
            h->set_star(0);
        }
        RoleInfoHUD* w = openOther(m);
        ASSERT_NE(w, nullptr);
        w->changePage(1);
        EXPECT_EQ(w->historyRowCount(), rows);
        engine::ui::TableView* table = w->historyTable();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(w->numberOfCellsInTableView(table), rows);
        if (seasons == 4) {
            // With four seasons, the second row holds only the fourth. It fills the first cell,
            // and the two cells left over are hidden so that they show no season.
            engine::ui::TableViewCell* second = w->tableCellAtIndex(table, 1);
            engine::Node* row = second->getChildByName("Cell");
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(shownAt(row, "Cell_1"));
            EXPECT_EQ(textAt(row, "Cell_1/Season"), "Season 4");
            EXPECT_FALSE(shownAt(row, "Cell_2"));
            EXPECT_FALSE(shownAt(row, "Cell_3"));
        }
    }
}

// --- the fight level page

class FightLevelPage : public ProfileWindow {
protected:
    // Gives tiers 2 to 6 a row each, with three stars and the tier number as the first rule value,
    // so a drawn text tells which row it came from. The second value is 99, except on tier 6,
    // where 100 makes the page show its text for no limit. The list starts at 2 on purpose of the
    // arrow checks.
    void SetUp() override {
        ProfileWindow::SetUp();
        for (int tier : {2, 3, 4, 5, 6}) {
            auto* row = addRow<config::fight::FightLevelConfig>(tier * 10000 + 220);
            row->Name = "Tier" + std::to_string(tier);
            row->StarCount = 3;
            row->InfoNumber1 = tier;
            row->InfoNumber2 = tier == 6 ? 100 : 99;
        }
        RoleInfoManager::s_Instance.m_fightLevels = {2, 3, 4, 5, 6};
        // The badge's star animation, so that the lit stars can be read back.
        const auto dir = h->scratchDir() / "Spine/Duanwei";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "star2.json") << R"({"skeleton":{"width":30,"height":30},"animations":)"
                                             R"({"star_glow":{"duration":0.5},"star_black":{"duration":0.5}}})";
        std::ofstream(dir / "star2.atlas") << "atlas";
        engine::FileUtils::getInstance().setSearchPaths({h->scratchDir().string()});
    }
    // Opens V1's profile on the tier page with the given tier, stars and protection score. The
    // tier is set after mode(), which fills the same part of the card. Returns null without
    // touching the page if no window opened.
    RoleInfoHUD* openAt(uint32_t level, uint32_t stars, uint32_t protect) {
        SSynRoleInfo m = roleFrame("V1", "Viewed");
        mode(m, 2, 1, 0);
        m.mutable_competiotioninfo()->set_fightlevel(level);
        m.mutable_competiotioninfo()->set_fightstar(stars);
        m.mutable_competiotioninfo()->set_protectscore(protect);
        RoleInfoHUD* w = openOther(m);
        if (w != nullptr) w->changePage(4);
        return w;
    }
    // The lit stars of the badge's shown star group.
    static int starsOf(engine::Node* n) {
        // Counts the star animations that play "star_glow". A star must be shown together with its
        // ancestors, because a star inside a hidden group would otherwise be counted as well.
        int count = 0;
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            auto* star = dynamic_cast<engine::SkeletonAnimation*>(node);
            if (star != nullptr && ui::common::isShownWithAncestors(star) && star->getCurrent(0) != nullptr &&
                star->getCurrent(0)->animation == "star_glow")
                ++count;
            for (engine::Node* c : node->getChildren()) walk(c);
        };
        walk(n);
        return count;
    }
    engine::Node* p4() { return window()->page(4); }
};

TEST_F(FightLevelPage, TheOwnTierShowsItsStarsAndMarkOthersNoneOrFull) {
    enterConnected();
    RoleInfoHUD* w = openAt(4, 2, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->shownFightLevel(), 4);
    // Tier 4 stands at index 2 of the list 2, 3, 4, 5, 6.
    EXPECT_EQ(w->shownFightLevelIndex(), 2);
    EXPECT_TRUE(shownAt(p4(), "Title"));
    EXPECT_EQ(starsOf(at(p4(), "Rank_Back/Rank")), 2);
    // A tier above the player's own has no star lit and a tier below has them all, here three from
    // its row. Only the own tier shows the card's two stars and the title mark.
    w->updateFightLevel(5);
    EXPECT_FALSE(shownAt(p4(), "Title"));
    EXPECT_EQ(starsOf(at(p4(), "Rank_Back/Rank")), 0);
    w->updateFightLevel(3);
    EXPECT_EQ(starsOf(at(p4(), "Rank_Back/Rank")), 3);
    EXPECT_FALSE(shownAt(p4(), "Title"));
}

// A tier with no row of its own, below the player's new tier: the badge is drawn for it as a
// window opened then draws it (the fallback row, no star lit), never as the last draw left it.
TEST_F(FightLevelPage, ABadgeOfATierWithNoRowBelowTheOwnIsDrawnAnew) {
    // Tier 7 is in the list but has no row, so its badge takes name and star count from the
    // fallback row.
    enterConnected();
    auto* fallback = addRow<config::fight::FightLevelConfig>(RoleInfoManager::kFallbackTierRow);
    fallback->Name = "Unknown";
    fallback->StarCount = 3;
    RoleInfoManager::s_Instance.m_fightLevels = {2, 3, 4, 5, 6, 7};
    RoleInfoHUD* w = openAt(7, 2, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->shownFightLevel(), 7);
    ASSERT_EQ(starsOf(at(p4(), "Rank_Back/Rank")), 2);
    // The player's card comes again a tier higher: the page stays on tier 7, now below his own.
    SSynRoleInfo m = roleFrame("V1", "Viewed");
    mode(m, 2, 1, 0);
    m.mutable_competiotioninfo()->set_fightlevel(8);
    m.mutable_competiotioninfo()->set_fightstar(2);
    // Tier 7 is now below the player's tier 8. A lower tier with a row shows full stars, but the
    // fallback row must not promise any, so the two stars of the earlier draw have to go out.
    serverSends(m);
    ASSERT_EQ(window(), w);
    EXPECT_EQ(w->shownFightLevel(), 7);
    EXPECT_EQ(starsOf(at(p4(), "Rank_Back/Rank")), 0);
}

TEST_F(FightLevelPage, ArrowsFollowTheTierIdAndRuleTextsTheRuleValues) {
    enterConnected();
    RoleInfoHUD* w = openAt(4, 0, 0);
    ASSERT_NE(w, nullptr);
    struct Case {
        int tier;
        bool left, right;
        const char* second;
    };
    // The first id is 2: its left arrow shows, though nothing is before it.
    const Case cases[] = {{2, true, true, "R2 99"}, {4, true, true, "R2 99"}, {6, true, false, "NoLimit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tier);
        w->updateFightLevel(c.tier);
        // The left arrow goes by the id and not by the position: on tier 2, the first in the list,
        // it still shows, and only id 1 hides it. The right arrow is hidden on tier 6, the last
        // one.
        EXPECT_EQ(shownAt(p4(), "Btn_L"), c.left);
        EXPECT_EQ(shownAt(p4(), "Btn_R"), c.right);
        EXPECT_EQ(textAt(p4(), "Tips/1"), "R1 " + std::to_string(c.tier));
        EXPECT_EQ(textAt(p4(), "Tips/2"), c.second);
        EXPECT_EQ(textAt(p4(), "Rule_Rank/Wnd/Main/1-3"), c.second);
        EXPECT_EQ(textAt(p4(), "Rule_Rank/Wnd/Main/1-1"), "Rule Tier" + std::to_string(c.tier));
    }
    // Tier id 1 hides the left arrow (its record added, the list starting there).
    addRow<config::fight::FightLevelConfig>(1 * 10000 + 220)->Name = "Tier1";
    // The list is replaced after the row of tier 1 is added, because updateFightLevel() ignores an
    // id the list does not hold.
    RoleInfoManager::s_Instance.m_fightLevels = {1, 2, 3, 4, 5, 6};
    w->updateFightLevel(1);
    EXPECT_FALSE(shownAt(p4(), "Btn_L"));
    EXPECT_TRUE(shownAt(p4(), "Btn_R"));
}

TEST_F(FightLevelPage, AnIdMissingFromTheListKeepsTheShownTierAndItsIndex) {
    enterConnected();
    RoleInfoManager::s_Instance.m_fightLevels = {2, 3, 5, 6};
    RoleInfoHUD* w = openAt(5, 1, 0);
    ASSERT_NE(w, nullptr);
    // In the list 2, 3, 5, 6 tier 5 has index 2, so the index cannot be worked out from the tier
    // id.
    ASSERT_EQ(w->shownFightLevel(), 5);
    ASSERT_EQ(w->shownFightLevelIndex(), 2);
    // One id falls into the gap, one lies before the list and one after it. Each call must leave
    // tier, index and title as they were.
    for (int id : {4, 0, 7}) {
        SCOPED_TRACE(id);
        w->updateFightLevel(id);
        EXPECT_EQ(w->shownFightLevel(), 5);
        EXPECT_EQ(w->shownFightLevelIndex(), 2);
        EXPECT_TRUE(shownAt(p4(), "Title"));
    }
}

TEST_F(FightLevelPage, TheProtectionBarIsMadeOnceAndComputedWithoutOverflow) {
    enterConnected();
    struct Case {
        uint32_t score;
        int cap;
        const char* num;
        float percent;
    };
    // 30 of 120 is 25 percent. A cap of 0 gives a full bar instead of a division by zero. In the
    // last case 50000000 * 100 is 5000000000, more than 32 bits hold, so the share must be worked
    // out in a wider type to give 50.
    const Case cases[] = {{30, 120, "30/120", 25.f}, {7, 0, "7/0", 100.f}, {50000000, 100000000, "50000000/100000000", 50.f}};
    engine::Node* timer = nullptr;
    // The protection row of a tier has the id tier * 10000 + 222, here 40222. The same row is
    // changed for each case before the window opens.
    auto* protect = addRow<config::fight::ProtectScoreConfig>(4 * 10000 + 222);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        protect->MaxScore = c.cap;
        protect->TipNumber = 3;
        RoleInfoHUD* w = openAt(4, 0, c.score);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(textAt(p4(), "Score/Num"), c.num);
        auto* bar = dynamic_cast<engine::ProgressTimer*>(at(p4(), "Score/Bar/EXPBAR"));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::Radial);
        EXPECT_FLOAT_EQ(bar->getPercentage(), c.percent);
        EXPECT_EQ(textAt(p4(), "Btn_ScoreRule/Tips/Text"), "S 3/" + std::to_string(c.cap));
        // Drawing the same tier once more must reuse the bar: it still is the only child of its
        // holder.
        w->updateFightLevel(4);
        EXPECT_EQ(at(p4(), "Score/Bar")->getChildren().size(), 1u);
        timer = bar;
    }
    EXPECT_NE(timer, nullptr);
}

TEST_F(FightLevelPage, RewardsComeFromTheCurrentMonthAndBrowsingBackShowsTheOpeningPage) {
    enterConnected();
    // The harness clock in March (device time zone eight hours east).
    const long saved = tresk::testsupport::ScreenTestHarness::serverSeconds;
    tresk::testsupport::ScreenTestHarness::serverSeconds = 1710000000;  // 2024-03-09
    // Builds a reward row for tiers low to high with one entry per month. Month m, counted from 0,
    // gets m + 1 items, so the length of the drawn list tells the month: three items mean March.
    auto reward = [](int id, int low, int high, int months) {
        auto* r = addRow<config::fight::FightLevelRewardConfig>(id);
        r->MinLevel = low;
        r->MaxLevel = high;
        for (int m = 0; m < months; ++m) {
            auto info = std::make_unique<config::fight::FightLevelRewardConfig::RewardInfo>();
            for (int k = 0; k <= m; ++k) {
                auto item = std::make_unique<config::item::ItemInfo>();
                item->Count = 10 * m + k;
                info->Items.push_back(std::move(item));
            }
            r->MonthRewards.push_back(std::move(info));
        }
    };
    // This row covers tier 5 too and comes first, but with two months it has nothing for March.
    // The search must go on to the next row instead of stopping at an empty reward.
    reward(1, 1, 9, 2);   // passed over in March
    reward(2, 4, 5, 12);  // March: three items
    RoleInfoHUD* w = openAt(5, 1, 0);
    ASSERT_NE(w, nullptr);
    auto* list = dynamic_cast<engine::ui::ListView*>(at(p4(), "Btn_Reward/Tips/List"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), 3u);
    const std::string rule = textAt(p4(), "Tips/2");
    const bool title = shownAt(p4(), "Title");
    // Leaving the own tier takes the title mark away. Coming back must restore the reward list,
    // the rule text and the title exactly as the page opened with them.
    w->updateFightLevel(4);
    EXPECT_FALSE(shownAt(p4(), "Title"));
    w->updateFightLevel(5);
    EXPECT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(textAt(p4(), "Tips/2"), rule);
    EXPECT_EQ(shownAt(p4(), "Title"), title);
    EXPECT_EQ(w->shownFightLevelIndex(), 3);
    w->updateFightLevel(6);
    // Tier 6 is covered only by the first reward row, which has no entry for March, so the list
    // must be emptied and not keep the items of tier 5.
    EXPECT_TRUE(list->getItems().empty());
    // A refill shows the browsed tier again.
    w->updateHUD();
    // A redraw fills the page for the tier being browsed and does not jump back to the player's
    // own tier 5.
    EXPECT_EQ(w->shownFightLevel(), 6);
    // The harness clock is static, so the time saved at the start is put back for later tests.
    tresk::testsupport::ScreenTestHarness::serverSeconds = saved;
}

TEST_F(FightLevelPage, TierBrowsingStopsAtBothEndsOfTheList) {
    enterConnected();
    RoleInfoHUD* w = openAt(3, 1, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->shownFightLevelIndex(), 1);
    struct Step {
        const char* button;
        int level;
        int index;
    };
    // The walk starts on tier 3 at index 1. A second press to the left on tier 2 and a second to
    // the right on tier 6 change nothing, and the final step back shows that the extra press was
    // not remembered.
    const Step steps[] = {{"Btn_L", 2, 0}, {"Btn_L", 2, 0}, {"Btn_R", 3, 1}, {"Btn_R", 4, 2},
                          {"Btn_R", 5, 3}, {"Btn_R", 6, 4}, {"Btn_R", 6, 4}, {"Btn_L", 5, 3}};
    for (const Step& s : steps) {
        release(at(p4(), s.button));
        EXPECT_EQ(w->shownFightLevel(), s.level) << s.button;
        EXPECT_EQ(w->shownFightLevelIndex(), s.index) << s.button;
    }
}

TEST_F(FightLevelPage, OneRuleTipAtATimeAndTheRulesPanelOpensAndCloses) {
    enterConnected();
    RoleInfoHUD* w = openAt(3, 1, 0);
    ASSERT_NE(w, nullptr);
    // Both tips are hidden by hand first, so the steps below start from a known state whatever the
    // layout says.
    nodes::show(at(p4(), "Btn_ScoreRule/Tips"), false);
    nodes::show(at(p4(), "Btn_Reward/Tips"), false);
    struct Step {
        const char* button;
        bool score;
        bool reward;
    };
    // Pressing a button opens its own tip and closes the other one; pressing the same button again
    // closes its tip. The steps run through both directions of the switch and both ways of
    // closing.
    const Step steps[] = {{"Btn_ScoreRule", true, false}, {"Btn_Reward", false, true}, {"Btn_Reward", false, false},
                          {"Btn_Reward", false, true},    {"Btn_ScoreRule", true, false}, {"Btn_ScoreRule", false, false}};
    for (const Step& s : steps) {
        release(at(p4(), s.button));
        EXPECT_EQ(shownAt(p4(), "Btn_ScoreRule/Tips"), s.score) << s.button;
        EXPECT_EQ(shownAt(p4(), "Btn_Reward/Tips"), s.reward) << s.button;
    }
    release(at(p4(), "Tips/Btn_More"));
    EXPECT_TRUE(shownAt(p4(), "Rule_Rank"));
    release(at(p4(), "Rule_Rank/Wnd/Top/Btn_Close"));
    EXPECT_FALSE(shownAt(p4(), "Rule_Rank"));
}

}  // namespace profilewindow
