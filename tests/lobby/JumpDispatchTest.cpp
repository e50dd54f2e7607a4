// The screen-jump dispatcher: every code's plan, the text splitting, and the codes run through
// the real lobby into its feature doubles.

#include <limits>

#include "activity/activity.pb.h"
#include "app/Answers.h"
#include "data/activity/ActivityDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/recharge/RechargeManager.h"
#include "recharge/recharge.pb.h"
#include "tests/lobby/FeatureDoubles.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "tests/support/ActFaults.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

using Plan = GuiJumpManager::Plan;

// Checks the jump dispatcher in two layers. The JumpPlan and JumpText tests call its static
// functions directly and compare the results as values; a plan is first turned into one line of
// text here, so that a table row can hold the whole expectation. The JumpTest cases run the codes
// through an entered lobby and read what opened from the recorders, the scene's children and the
// log. Those with a connection also follow the page or product a jump asks for until the server's
// list answers it or the connection closes.
std::string describePlan(const Plan& p) {
    std::string s;
    switch (p.kind) {
        case Plan::None: return "none";
        case Plan::Enhance:
            return "enhance " + std::to_string(p.a) + " " + std::to_string(p.b) + " " + std::to_string(p.c);
        case Plan::Store:
            return "store " + std::to_string(p.a) + " " + std::to_string(p.b) + " " + std::to_string(p.c) + " " +
                   std::to_string(p.flag);
        case Plan::CloseNode: return "close node";
        // Anniversary and battle-page plans go on to the shared opener text below and differ from
        // a plain opener by this prefix. The kinds that return above are told in full by their
        // numbers or their name.
        case Plan::Anniversary: s = "anniversary "; break;
        case Plan::BattlePage: s = "page "; break;
        case Plan::Opener: break;
    }
    s += p.opener;
    // Each part from here on is printed only when it is set, so an expected string without it also
    // shows that the plan carries none: 11000 with "3" reads "touchActivity activity 3", without a
    // parameter just "touchActivity". A tag of 0 prints like no tag, as the row for 7400 does.
    if (p.tag != 0) s += " tag " + std::to_string(p.tag);
    if (!p.step.empty()) s += " then " + p.child + " " + p.step + " " + std::to_string(p.stepArg);
    if (p.setsPendingActivity) s += " activity " + std::to_string(p.pendingActivity);
    if (p.setsPendingRecharge) s += " recharge " + std::to_string(p.pendingRecharge);
    return s;
}

// A missing parameter and an unreadable one differ: 2301 ends in -1 without a parameter but in 0
// for "abc", while " 7x" for 2500 reads as 7, past the blank and up to the letter. 15200 takes up
// to two numbers, so "3;7" gives 3 and 7, "5" gives 5 and 0, and three pieces give 0 and 0.
TEST(JumpPlan, EveryCodeOpensWhatItsButtonWould) {
    struct Case {
        int code;
        const char* params;
        const char* plan;
    };
    // Neighbouring codes need not act alike: 7601 opens a page and 7600 does nothing. The ranking
    // names of 10000 are matched by case, so "BLB" still opens the list but asks for no page.
    const Case cases[] = {
        {1000, "", "touchRoleInfo"},
        {2000, "", "enhance 0 0 -1"},
        {2100, "", "enhance 0 0 -1"},
        {2200, "12", "enhance 1 0 12"},
        {2300, "", "enhance 2 0 -1"},
        {2301, "", "enhance 2 1 -1"},
        {2301, "abc", "enhance 2 1 0"},
        {2306, "9", "enhance 2 6 9"},
        {2400, "", "enhance 3 0 -1"},
        {2500, " 7x", "enhance 4 0 7"},
        {3000, "", "touchTrain"},
        {3000, "42", "touchTrain then HeroUpgradeHUD scrollToHero 42"},
        {3100, "", "touchTrain then HeroUpgradeHUD heroTrain 0"},
        {4000, "", "touchAchievemtnt"},
        {5000, "", "touchBag then BagView bagTab 0"},
        {5100, "", "touchBag then BagView bagTab 1"},
        {5200, "", "touchBag then BagView bagTab 2"},
        {5300, "", "touchBag then BagView bagTab 3"},
        {5400, "", "touchBag then BagView bagTab 4"},
        {6000, "", "touchFriend"},
        {7100, "", "page touchBattleType tag 1"},
        {7300, "", "page touchBattleType tag 3"},
        {7400, "", "page touchBattleType"},
        {7500, "", "page touchBattleType tag 2"},
        {7601, "", "page touchBattleType tag 3"},
        {7600, "", "none"},
        {7200, "", "BattleSOLO1V1"},
        {7700, "", "touchChicken"},
        {8000, "", "touchEmail"},
        {9000, "", "touchSetting then SettingPanel settingTab 0"},
        {9100, "", "touchSetting then SettingPanel settingTab 0"},
        {9200, "", "touchSetting then SettingPanel settingTab 1"},
        {9300, "", "touchSetting then SettingPanel settingTab 2"},
        {9400, "", "touchSetting then SettingPanel settingTab 3"},
        {10000, "blb", "touchRankingList then RankingListHUD rankingPage 8"},
        {10000, "dwb", "touchRankingList then RankingListHUD rankingPage 5"},
        {10000, "jfb", "touchRankingList then RankingListHUD rankingPage 7"},
        {10000, "BLB", "touchRankingList"},
        {11000, "3", "touchActivity activity 3"},
        {11000, "", "touchActivity"},
        {11100, "", "touchActivity activity -100"},
        {12000, "", "touchSevenDays"},
        {13000, "", "touchSocial"},
        {14000, "", "touchGuild"},
        {14100, "", "touchGuild"},
        {15000, "", "store 0 2 -1 1"},
        {15100, "77", "store 0 0 77 0"},
        {15200, "5", "store 1 5 0 0"},
        {15200, "3;7", "store 1 3 7 0"},
        {15200, "1;2;3", "store 1 0 0 0"},
        {15200, "", "store 1 0 0 0"},
        {15300, "", "store 2 2 -1 1"},
        {15400, "", "store 4 0 -1 1"},
        {15500, "", "store 4 0 -1 1"},
        {15600, "8", "store 5 0 8 1"},
        {15700, "9", "store 4 0 9 1"},
        {15800, "9", "store 4 1 9 1"},
        {15900, "3", "store 7 3 -1 1"},
        {16000, "2", "touchPay recharge 2"},
        {16000, "", "touchPay"},
        {17000, "", "touchGlobalChat"},
        {18000, "", "touchPetIdle"},
        {19000, "", "anniversary touchAnniversary"},
        {19100, "", "anniversary touchAnniversary tag 1"},
        {19200, "", "anniversary touchAnniversary tag 4"},
        {20000, "", "touchLive"},
        {30000, "", "onClickBtnWeapon"},
        {31000, "", "onClickBtnPetEgg"},
        {40000, "", "openGameLobby"},
        {50000, "", "close node"},
        {60000, "", "touchPVEMainBtn"},
        {999999, "https://example.com", "none"},
        {2307, "", "none"},
        {0, "", "none"},
        {-1, "", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " \"" + c.params + "\"");
        EXPECT_EQ(describePlan(GuiJumpManager::plan(c.code, c.params)), c.plan);
    }
    // Every opener a plan names is one the lobby has.
    for (const Case& c : cases) {
        const Plan p = GuiJumpManager::plan(c.code, c.params);
        // Plans that open nothing by name, such as the none rows, are passed by here, since there
        // is no opener to look up.
        if (!p.opener.empty()) {
            EXPECT_TRUE(GuiJumpManager::knowsOpener(p.opener)) << p.opener;
        }
    }
}

// The list of codes that do something is the whole set: what the monkey opens by jump.
TEST(JumpPlan, TheCodeListHoldsEveryCodeThatDoesSomething) {
    // The sweep passes an empty parameter, so a code counts when it does something without one.
    // Comparing whole vectors also holds jumpTypes() to ascending order without duplicates. A new
    // code above 100000 would need a wider sweep, or the two lists would differ.
    std::vector<int32_t> acting;
    for (int32_t code = -10; code <= 100000; ++code)
        if (GuiJumpManager::plan(code, "").kind != Plan::None) acting.push_back(code);
    EXPECT_EQ(GuiJumpManager::jumpTypes(), acting);
}

// The range is that of a signed 32-bit int, ends included: -2147483648 still reads, and one less
// gives 0. That row tells the most, because merely cutting -2147483649 down to 32 bits would give
// 2147483647, not 0.
TEST(JumpPlan, NumbersBeyondThirtyTwoBitsReadAsZero) {
    EXPECT_EQ(describePlan(GuiJumpManager::plan(15100, "4294967296")), "store 0 0 0 0");
    EXPECT_EQ(describePlan(GuiJumpManager::plan(15100, "-2147483649")), "store 0 0 0 0");
    EXPECT_EQ(describePlan(GuiJumpManager::plan(15100, "-2147483648")), "store 0 0 -2147483648 0");
    EXPECT_EQ(describePlan(GuiJumpManager::plan(2200, "99999999999999999999999")), "enhance 1 0 0");
}

// A text with n separators gives n + 1 pieces, empty ones included, so "a;;b" gives three and an
// empty text gives one empty piece. The separator is matched as a whole, so "--" cuts once where
// it stands, and an empty separator leaves the text in one piece.
TEST(JumpText, SplitKeepsEveryPieceASeparatorEnds) {
    using V = std::vector<std::string>;
    struct Case {
        const char* text;
        const char* sep;
        V pieces;
    };
    // The list in the loop's head lives until the loop ends, so the reference to each case and its
    // vector of pieces stays valid.
    for (const Case& c : {Case{"a;b", ";", V{"a", "b"}}, Case{"a;;b", ";", V{"a", "", "b"}}, Case{"a;", ";", V{"a", ""}},
                          Case{"", ";", V{""}}, Case{";", ";", V{"", ""}}, Case{"a--b--c", "--", V{"a", "b", "c"}},
                          Case{"ab", "", V{"ab"}}}) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.sep);
        EXPECT_EQ(GuiJumpManager::splitString(c.text, c.sep), c.pieces);
    }
}

// The text before the first semicolon gives the type and the rest is passed on uncut, so the
// semicolon inside a web address survives. Further semicolons directly after the first are
// dropped: "15200;;7" gives "7". The type is read like a plan's numbers, with blanks before it and
// letters after it ignored, and 0 when there is no number or it does not fit 32 bits.
TEST(JumpText, CombinedTextGivesTypeAndParameters) {
    struct Case {
        const char* text;
        int type;
        const char* paras;
    };
    for (const Case& c : {Case{"15200;3;7", 15200, "3;7"}, Case{"10000;blb", 10000, "blb"}, Case{"15200;;7", 15200, "7"},
                          Case{"10000;blb;", 10000, "blb;"}, Case{"12", 12, ""}, Case{"", 0, ""}, Case{"x;1", 0, ""},
                          Case{"4294967296;1", 0, ""}, Case{"-2147483649;1", 0, ""}, Case{"  3000;5", 3000, "5"},
                          Case{"\t-7;a", -7, "a"}, Case{"999999;https://x.org/a;b", 999999, "https://x.org/a;b"},
                          Case{"7abc;2", 7, "2"}}) {
        SCOPED_TRACE(c.text);
        const JumpTypeAndParas r = GuiJumpManager::transformJumpTypeAndParas(c.text);
        EXPECT_EQ(r.type, c.type);
        EXPECT_EQ(r.paras, c.paras);
    }
}

// Stands in for the hero and anniversary windows' own steps. Each entry starts with the name of
// the node it was given, so a test sees which window a step was aimed at as well as which step
// ran.
struct JumpRecordingTargets : ui::neighbours::JumpTargetCalls {
    std::vector<std::string> calls;
    void scrollToHero(engine::Node* n, int id) override { calls.push_back(n->getName() + " scroll " + std::to_string(id)); }
    void heroTrain(engine::Node* n) override { calls.push_back(n->getName() + " train"); }
    void anniversaryTab(engine::Node* n, int tab) override {
        calls.push_back(n->getName() + " tab " + std::to_string(tab));
    }
};

// Notes the address and hands back a bare, unnamed layer, so no page is loaded. The name
// GameCenter that a later test finds on the windows is therefore given to them outside this
// create().
struct JumpRecordingPages : ui::neighbours::GameCenterCalls {
    std::vector<std::string> urls;
    engine::Node* create(ui::neighbours::OpenedIn<GameCenter>, const std::string& url) override {
        urls.push_back(url);
        return engine::Layer::create();
    }
};

class JumpTest : public FeaturesTest {
protected:
    // The base sets up its doubles first, and the two recorders go in after them, so what it
    // installs cannot take their place.
    void SetUp() override {
        FeaturesTest::SetUp();
        ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::swap(&targets);
        ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::swap(&pages);
    }
    // The recorders are members of the fixture and must leave their slots before it is destroyed,
    // or the next test would call into dead objects. RechargeManager is one instance shared by all
    // tests, so the items and flags set here are cleared too.
    void TearDown() override {
        ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::install(nullptr);
        RechargeManager::s_Instance.clear();
        FeaturesTest::TearDown();
    }
    // A jump as a window's jump button makes it: in that window's press (the running scene's
    // when no window is named).
    void jump(int code, const std::string& params = "", engine::Node* node = nullptr) {
        // The node has two uses: its press is the one the jump runs in, and the dispatcher gets it
        // as the window that code 50000 closes.
        tresk::testsupport::asPressOf(node != nullptr ? node : h->runningScene(),
                                      [&] { GuiJumpManager::jumpUIByType(code, params, node); });
    }
    JumpRecordingTargets targets;
    JumpRecordingPages pages;
};

TEST_F(JumpTest, OpenersRunWithTheirStepOnTheWindowTheyMade) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    jump(5200);
    // The 0 is not the bag's tab: 5200 plans tab 2 and 5100 plans tab 1, yet both are recorded
    // with this same text.
    EXPECT_TRUE(features.has("CBagView 0"));
    jump(3000, "42");
    jump(3100);
    jump(10000, "blb");
    jump(10000, "BLB");
    // The bag and ranking windows here are stand-ins, which the dispatcher's own tab and page
    // steps pass by.
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"HeroUpgradeHUD scroll 42", "HeroUpgradeHUD train"}));
    // Two ranking jumps ran, and the second, whose name matches no page, leaves the scene with one
    // window rather than two.
    EXPECT_EQ(named(s, "RankingListHUD"), 1);
    jump(9300);
    // The settings window is the real one, so its own tab shows that the step after the opener
    // ran: 9300 plans settingTab 2.
    auto* settings = dynamic_cast<SettingPanel*>(s->getChildByName(SettingPanel::kChildName));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getCurrentTab(), 2);
    jump(2301);
    jump(15200, "3;7");
    jump(15700, "9");
    // The recorded enhance line has one number more in front than the plan: 2301 plans "enhance 2
    // 1 -1". The store lines match their plans number for number.
    EXPECT_TRUE(features.has("enhance 1 2 1 -1"));
    EXPECT_TRUE(features.has("store 1 3 7 0"));
    EXPECT_TRUE(features.has("store 4 0 9 1"));
}

TEST_F(JumpTest, ALockedOpenerSkipsTheStep) {
    addSetting(6000240, "20");  // the hero window needs level 21
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    jump(3000, "42");
    jump(3100);
    // A step works on the window its opener made. The role is below the needed level, so there is
    // no window, and both the scroll of 3000 and the training of 3100 have to be dropped rather
    // than run on nothing.
    EXPECT_EQ(s->getChildByName("HeroUpgradeHUD"), nullptr);
    EXPECT_TRUE(targets.calls.empty());
    const std::vector<int> shown = tips();
    // One tip for each of the two jumps: the refusal comes from the opener itself, so a jump shows
    // it just as a press on the button would.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 60004), 2);
}

// The full activity list the server sends unasked opens the panel on no page, as the lobby's
// notice, once the tutorial is done; during the tutorial, or for a list of new times only, none.
TEST_F(JumpTest, TheUnaskedFullActivityListOpensThePanelOnTheLobby) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& guide = *CUserGuideMgr::Instance();
    // The guide manager is shared by all tests, so its step is kept here and put back at the end.
    const int step = guide.mainStep;
    struct Case {
        const char* what;
        pto::activity::DynamicActivityOpType op;
        bool tutorialDone;
        bool opens;
    };
    // Only the first row opens the panel. Each of the others changes one condition of it, either
    // the tutorial or the kind of list, and so shows that this condition alone keeps the panel
    // shut.
    for (const Case& c : {Case{"the full list", pto::activity::DynamicActivityOpType_1, true, true},
                          Case{"during the tutorial", pto::activity::DynamicActivityOpType_1, false, false},
                          Case{"new times only", pto::activity::DynamicActivityOpType_3, true, false}}) {
        SCOPED_TRACE(c.what);
        // Without this, the opening recorded for the first row would still be there when the later
        // rows check that nothing opened.
        features.calls.clear();
        guide.mainStep = c.tutorialDone ? CUserGuideMgr::kFinished : 0;
        pto::activity::SDynamicActivityListNotice list;
        list.set_optype(c.op);
        ActivityDataManager::Instance()->processSActivityBulletinPictureNotice(list);
        EXPECT_EQ(features.has("ActivityPanel -1"), c.opens);
    }
    guide.mainStep = step;
}

TEST_F(JumpTest, PendingValuesAndPagesReachTheLobby) {
    // An activity jump sends an ask and the panel waits for the list, so a connection is needed
    // even though the answers below are handed to the store directly.
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // An activity page goes with the lobby's ask: the list that answers it opens the panel on
    // that page; the list that answers no ask opens none.
    auto listAnswers = [] {
        pto::activity::SDynamicActivityListNotice open;
        // This kind marks the list as the answer to an ask; the unasked notices in the test above
        // carry other kinds.
        open.set_optype(pto::activity::DynamicActivityOpType_4);
        ActivityDataManager::Instance()->processSActivityBulletinPictureNotice(open);
    };
    struct Case {
        int code;
        const char* params;
        const char* opened;
    };
    for (const Case& c : {Case{11000, "3", "ActivityPanel 3"}, Case{11000, "", "ActivityPanel -1"},
                          Case{11100, "", "ActivityPanel -100"}}) {
        SCOPED_TRACE(c.code);
        features.calls.clear();
        jump(c.code, c.params);
        listAnswers();
        EXPECT_TRUE(features.has(c.opened));
        // The same list now comes a second time. The first one used up the ask together with its
        // page, so with the record cleared nothing may open; a page left pending would show up
        // here.
        features.calls.clear();
        listAnswers();
        EXPECT_FALSE(features.has(c.opened));
    }

    // The recharge window reads the pending item when it opens, then the lobby resets it.
    auto& recharge = RechargeManager::s_Instance;
    recharge.m_rechargeData.gainFirstPay = false;
    recharge.m_rechargeData.received = true;
    // With the lists marked as received, the recharge window can open at once instead of waiting
    // for the server. The jump's parameter is a place counted from 0, so "2" picks the third of
    // the items added below, product 33.
    recharge.m_listsReceived = true;
    for (int id : {31, 32, 33}) recharge.m_rechargeItems.emplace_back().set_productid(id);
    jump(16000, "2");
    EXPECT_TRUE(features.has("RechargeHUD 1 33"));  // the product at the place, by its id
    EXPECT_EQ(s->m_nPendingRechargePage, -1);

    // 19100 opens the hub on tab 1, then switches the open hub: a step on it, told to the step
    // watch as any jump's step (a copy of the hub is turned the same way); the opening is none.
    std::vector<std::string> watched;
    // The watcher refers to the local vector, so it has to be taken off again before the test
    // returns.
    GuiJumpManager::watchSteps([&watched](engine::Node* w, const GuiJumpManager::Plan& p) {
        watched.push_back(w->getName() + " " + p.step + " " + std::to_string(p.stepArg));
    });
    jump(19100);
    EXPECT_TRUE(features.has("AnniversaryPanel 1"));
    EXPECT_TRUE(watched.empty());
    // The hub is already open, made on tab 1 by the jump before, so this one goes the other way:
    // tab 4 reaches both the recorder and the watcher as a step, and the count at the end shows
    // that no second hub was made.
    jump(19200);
    GuiJumpManager::watchSteps(nullptr);
    EXPECT_EQ(targets.calls, std::vector<std::string>{"AnniversaryPanel tab 4"});
    EXPECT_EQ(watched, std::vector<std::string>{"AnniversaryPanel anniversaryTab 4"});
    EXPECT_EQ(named(s, "AnniversaryPanel"), 1);
}

// The page a jump asks for goes with the answer that would open it: after a closed connection,
// the next plain open of the activity panel lands on its first page.
TEST_F(JumpTest, AJumpsActivityPageGoesWithTheConnection) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ActivityDataManager::Instance()->init();  // the harness's teardown lets its handlers go
    // The store reaches the lobby through the scene manager's answer.
    struct SlotAnswer {
        // Installing in a constructor ties the removal to the end of the test's block, so it also
        // happens when a failed ASSERT returns early.
        SlotAnswer() { app::installSceneManagerSlotAnswer(); }
        ~SlotAnswer() { app::uninstallSceneManagerSlotAnswer(); }
    } slotAnswer;
    ASSERT_TRUE(h->connect());
    const int openId = data::LogicLink::idOf<pto::activity::CDynamicActivityOpenRequire>();
    pto::activity::SDynamicActivityListNotice open;
    open.set_optype(static_cast<decltype(open.optype())>(4));
    // Counts the asks over the whole test, across the reconnects: two in each round and one for
    // the last jump, five in all. Each wait names the new total, so an earlier ask cannot pass for
    // the one just made.
    size_t asks = 0;
    // Each round asks for page 3, loses the connection before any answer, and asks again without a
    // page on the next connection. The list must then open the panel on -1, because page 3
    // belonged to the lost ask. Both ways of closing are run, since either side may end the
    // connection.
    for (bool serverHangsUp : {false, true}) {
        SCOPED_TRACE(serverHangsUp ? "server hangs up" : "client closes");
        jump(11000, "3");
        // The connection may be lost only once the ask is out; otherwise the round could pass
        // without a page ever having been pending.
        ASSERT_TRUE(h->waitForSent(openId, ++asks));
        ASSERT_TRUE(h->loseConnection(serverHangsUp));
        ASSERT_TRUE(h->connect());
        features.calls.clear();
        jump(11000, "");
        ASSERT_TRUE(h->waitForSent(openId, ++asks));
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::activity::SDynamicActivityListNotice>(), open));
        h->handleAll();
        EXPECT_TRUE(features.has("ActivityPanel -1"));
        EXPECT_FALSE(features.has("ActivityPanel 3"));
        // Closes this round's panel so that the next round, and the jump after the loop, start
        // without one on the scene.
        tresk::testsupport::closeAsPress(s->getChildByName("ActivityPanel"));
    }
    // A jump answered on its own connection still opens its page.
    features.calls.clear();
    jump(11000, "2");
    ASSERT_TRUE(h->waitForSent(openId, ++asks));
    ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::activity::SDynamicActivityListNotice>(), open));
    h->handleAll();
    EXPECT_TRUE(features.has("ActivityPanel 2"));
}

// So does the product a recharge jump asks for while the store's lists are still to come.
TEST_F(JumpTest, AJumpsRechargeProductGoesWithTheConnection) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    RechargeManager& recharge = RechargeManager::s_Instance;
    recharge.init();  // the harness's teardown lets its handlers go
    ASSERT_TRUE(h->connect());
    const int fieldsId = data::LogicLink::idOf<pto::recharge::CGetRechargeFields>();
    pto::recharge::SGetRechargeFields lists;
    lists.set_openrecharge(true);
    lists.set_type(2);
    auto* item = lists.add_rechargeitem();
    item->set_productid(7);
    item->set_moneytype(1);
    item->set_price(600);
    item->set_obaingems(60);
    item->set_prodectname("gems");
    item->set_showicon("gems.png");
    item->set_rechargefieldtype(0);
    // The same running total as in the activity test, here with two asks in each round.
    size_t asks = 0;
    for (bool serverHangsUp : {false, true}) {
        SCOPED_TRACE(serverHangsUp ? "server hangs up" : "client closes");
        // Puts the store back to the state before its lists came. The round before has received
        // them, and with the lists at hand a jump has nothing to wait for, so no ask would be
        // pending when the connection goes.
        recharge.m_listsReceived = false;
        recharge.m_rechargeItems.clear();
        jump(16000, "2");
        ASSERT_TRUE(h->waitForSent(fieldsId, ++asks));
        ASSERT_TRUE(h->loseConnection(serverHangsUp));
        ASSERT_TRUE(h->connect());
        features.calls.clear();
        // Without a parameter 16000 sets no pending product, so one that turned up in the window
        // could only be left from the ask that was lost.
        jump(16000);
        ASSERT_TRUE(h->waitForSent(fieldsId, ++asks));
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::recharge::SGetRechargeFields>(), lists));
        h->handleAll();
        // The recharge window is recorded as 1 and the product's id when a product was picked, as
        // with 33 above, and as 0 0 when none was.
        EXPECT_TRUE(features.has("RechargeHUD 0 0"));  // none
        EXPECT_FALSE(features.has("RechargeHUD 1 7"));
        tresk::testsupport::closeAsPress(s->getChildByName("Recharge"));
    }
}

TEST_F(JumpTest, BattlePagesSelectTheMatchEntry) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    struct Case {
        int code;
        int page;
    };
    for (const Case& c : {Case{7100, 1}, Case{7300, 3}, Case{7400, 0}, Case{7500, 2}, Case{7601, 3}}) {
        SCOPED_TRACE(c.code);
        // 5 is none of the expected pages, so the tab can only match if the jump set it. This
        // matters most for 7400, whose page is 0.
        s->m_nMatchTypeTab = 5;
        s->m_nSmallMatchType = MATCH_TYPE[c.page];  // a running match of that type: the entry only cancels it
        jump(c.code);
        EXPECT_EQ(s->m_nMatchTypeTab, c.page);
        // Shows that the match entry really ran, beyond the change of tab: it took the running
        // match of its own type as one to cancel.
        EXPECT_EQ(s->m_nSmallMatchType, -1);
    }
    s->m_nMatchTypeTab = 5;
    // 7600 plans nothing, so the tab must keep the 5 set just before.
    jump(7600);
    EXPECT_EQ(s->m_nMatchTypeTab, 5);
}

TEST_F(JumpTest, CloseCodeRemovesOnlyANodeWithAParent) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // This reference keeps the node alive after the first jump takes it off the scene, so the
    // second jump can be made on a node that has no parent.
    engine::RefPtr<engine::Node> child(tresk::testsupport::standInWindowOnScene(s, "Closable", "Closable"));
    ASSERT_NE(child.get(), nullptr);
    jump(50000, "", child.get());
    EXPECT_EQ(s->getChildByName("Closable"), nullptr);
    jump(50000, "", child.get());  // no parent now
    jump(50000);                   // no node
    EXPECT_EQ(child->getParent(), nullptr);
}

// Without a running lobby no code acts, and the log says why.
TEST_F(JumpTest, NothingOpensWithoutARunningLobby) {
    engine::RefPtr<engine::Node> orphan(engine::Node::create());
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    // The node gets a parent so that the close code has something it could remove. Finding it
    // still attached shows that closing, too, is refused while no lobby runs.
    parent->addChild(orphan.get());
    jump(5000);
    jump(50000, "", orphan.get());
    EXPECT_TRUE(features.calls.empty());
    EXPECT_TRUE(h->logs.contains("GuiJumpManager: jump 5000: no lobby is running; it opens nothing"));
    EXPECT_EQ(orphan->getParent(), parent.get());

    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The second half repeats this after a lobby has run and given way to the game scene: having
    // had a lobby earlier is not enough for a jump to act.
    pressLobby([] { SceneManager::Instance()->enterGameScene(true); });
    h->step();
    ASSERT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
    // The lobby dropped the growth road's cached pages as it went.
    EXPECT_EQ(features.calls, (std::vector<std::string>{"drop growup cache"}));
    // The leaving lobby's own call is cleared away, so that whatever is recorded from here on
    // comes from the jumps.
    features.calls.clear();
    // The codes cover different kinds of plan: an opener with a step, the store, the enhance
    // window, the close and the anniversary hub. The direct call after them shows that the
    // neighbour's way in is shut as well.
    for (int code : {5000, 15000, 2000, 50000, 19000}) jump(code, "", orphan.get());
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchFirstPay", 0);
    EXPECT_TRUE(features.calls.empty());
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(orphan->getParent(), parent.get());
}

TEST_F(JumpTest, WebPagesOpenOnlyHttpAddressesUnderAParent) {
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    GuiJumpManager::jumpWebViewByUrl("https://example.com/a", parent.get());
    GuiJumpManager::jumpWebViewByUrl("HTTP://example.com/b", parent.get());
    GuiJumpManager::jumpWebViewByUrl("https://example.com/c", nullptr);
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "", "httpx://a", " https://a"})
        GuiJumpManager::jumpWebViewByUrl(bad, parent.get());
    EXPECT_EQ(pages.urls, (std::vector<std::string>{"https://example.com/a", "HTTP://example.com/b"}));
    // Counting the parent's children shows that each accepted address got a window of its own and
    // that the refused ones left no empty window behind.
    int windows = 0;
    for (engine::Node* c : parent->getChildren()) {
        EXPECT_EQ(c->getName(), "GameCenter");
        EXPECT_EQ(c->getLocalZOrder(), 0);
        ++windows;
    }
    EXPECT_EQ(windows, 2);
    EXPECT_TRUE(h->logs.contains("refused to open the address javascript:alert(1)"));
}

TEST_F(JumpTest, FeatureWindowsReachTheLobbyThroughItsNeighbour) {
    // The neighbour is looked up again at each call rather than kept, because the calls are made
    // both before and after the lobby is entered.
    auto calls = [] { return &ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get(); };
    // A feature window's button reaches the lobby in its press.
    const auto fromAWindow = [](auto f) { tresk::testsupport::asPressOf("a feature window", f); };
    // With no lobby yet, the opener is passed by without making a window, and lobbyRunning() tells
    // a caller so.
    fromAWindow([&] { calls()->touchOpener("touchFirstPay", 0); });
    EXPECT_FALSE(calls()->lobbyRunning());
    EXPECT_TRUE(made.empty());

    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(calls()->lobbyRunning());
    fromAWindow([&] { calls()->touchOpener("touchFirstPay", 0); });
    // The comparison would also hold if both sides were null, so the line after it makes sure that
    // there is a window.
    EXPECT_EQ(calls()->lobbyChild("FirstPayHUD"), s->getChildByName("FirstPayHUD"));
    EXPECT_NE(calls()->lobbyChild("FirstPayHUD"), nullptr);
    // The number goes along to the opener as its tag; the hub is not open yet, so it is made on
    // tab 4.
    fromAWindow([&] { calls()->touchOpener("touchAnniversary", 4); });
    EXPECT_TRUE(features.has("AnniversaryPanel 4"));
    fromAWindow([&] { calls()->touchOpener("noSuchOpener", 0); });
    EXPECT_TRUE(h->logs.contains("no opener named noSuchOpener"));
    fromAWindow([&] { calls()->jumpUIByType(5100, "", nullptr); });
    EXPECT_EQ(features.count("CBagView 0"), 1);
    engine::RefPtr<engine::Node> parent(engine::Node::create());
    calls()->jumpWebViewByUrl("https://example.com", parent.get());
    EXPECT_EQ(pages.urls.size(), 1u);
}

TEST_F(JumpTest, TheGmLineReachesTheDispatcher) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // The switch is a static setting that outlives the test; LobbyTest's SetUp and TearDown reset
    // the defaults.
    ReadIniConfig::OPEN_GM = true;
    auto* field = dynamic_cast<engine::ui::TextField*>(at("Root/Test/GM/GMMSG"));
    ASSERT_NE(field, nullptr);
    // The typed line carries the code after its command word, and 5300 opens the bag as any other
    // bag jump does.
    field->setString("-jumpui 5300");
    pressLobby([s] { s->sendGMCommond(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(features.count("CBagView 0"), 1);
    EXPECT_FALSE(h->logs.contains("no dispatcher yet"));
}

}  // namespace
}  // namespace lobbytest
