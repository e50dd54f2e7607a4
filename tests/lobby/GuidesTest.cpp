// The lobby's guidance: the tutorial steps and their hand-overs, the new skill item, the
// hero-upgrade and experience-card guides, the reward popups on entering, and the growth road's
// button, animation, read-story queue and windows.

#include "common/common.pb.h"
#include "testkit/AppWays.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "data/recharge/RechargeManager.h"
#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/lobby/FeatureDoubles.h"
#include "ui/store/VIPView.h"
#include "tests/support/ActFaults.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

using Guide = ui::neighbours::LobbyGuideCalls;

// Tests run a real lobby scene against recording doubles. A test first sets the state the lobby
// reads: the guide, recharge and role singletons, the `stores` values and rows from `addSetting`.
// It then calls the scene's method inside a notice or press wrapper, fires a logic event, or steps
// frames. Results are read from the node tree, from `features.calls` and `guide.actions`, which
// keep call order, and from the frames the server received. The singletons outlive a test, so the
// state is put back at the end, and messages to the server need a connection first.
class GuidesTest : public FeaturesTest {
protected:
    // Runs before the base teardown and resets the singleton fields these tests change.
    // `kFinished` is the resting value: with it, entering the lobby builds no tutorial overlay, so
    // the next test starts with none unless it sets a step itself.
    void TearDown() override {
        CUserGuideMgr* g = CUserGuideMgr::Instance();
        g->mainStep = CUserGuideMgr::kFinished;
        g->subStep = 0;
        g->heroUpgradeStep = 0;
        g->newSkillItemUid = 0;
        RechargeManager::s_Instance.m_monthCardWindowPending = false;
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 0;
        FeaturesTest::TearDown();
    }
    // The `LL` factor makes the product 64-bit, because a present-day time in milliseconds does
    // not fit in 32 bits.
    static int64_t nowMs() { return ScreenTestHarness::serverSeconds.load() * 1000LL; }
    // False covers four cases alike: no node, no action with this tag, an action that is not a
    // timeline, and a timeline that is attached but has stopped.
    static bool animating(engine::Node* n, int tag) {
        auto* t = n != nullptr ? dynamic_cast<engine::Timeline*>(n->getActionByTag(tag)) : nullptr;
        return t != nullptr && t->isPlaying();
    }
    std::string text(const std::string& path) {
        auto* t = dynamic_cast<engine::ui::Text*>(at(path));
        return t != nullptr ? t->getString() : "<none>";
    }
};

TEST_F(GuidesTest, EachTutorialStepShowsItsHint) {
    // The connection is needed for step 6 further down, whose report must reach the server.
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(guide.made, 0);  // finished: no overlay
    // The overlay draws the step's hint itself; the lobby shows it on the steps with one.
    struct Case {
        int step;
        bool shown;
    };
    // Steps 0 and 6 are left out because they do more than show or hide the overlay; both are
    // tried separately below. 99 stands for a step with no hint.
    const Case cases[] = {{1, true}, {2, true}, {3, true},  {4, true},   {5, true},  {7, true},
                          {8, true}, {9, true}, {10, true}, {11, false}, {99, false}};
    auto* store = CUserGuideMgr::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // The overlay survives from one case to the next, so it is hidden first: a visible overlay
        // after the call was then shown by this step and not left over from the last. On the first
        // pass none exists yet.
        if (s->m_pUserGuide != nullptr)
            tresk::testsupport::asPressOf(s->m_pUserGuide, [&] { s->m_pUserGuide->setVisible(false); });
        store->mainStep = c.step;
        noticeToLobby([&] { s->showUserGuide(); });
        ASSERT_NE(s->m_pUserGuide, nullptr);
        EXPECT_EQ(s->getChildByName("UserGuide"), s->m_pUserGuide);
        EXPECT_EQ(s->m_pUserGuide->isVisible(), c.shown);
    }
    EXPECT_EQ(guide.made, 1);  // made once, kept between steps
    EXPECT_EQ(s->m_pUserGuide->getLocalZOrder(), 400);
    // The six hand-overs: the collect button, the second battle button and the growth road.
    ASSERT_EQ(guide.actions.size(), 6u);
    EXPECT_EQ(guide.actions[Guide::GoAbilityWnd].second, s->m_pCollectButton);
    EXPECT_EQ(guide.actions[Guide::Battle].second, at("Root/Battle/Btn_2"));
    // The overlay's hand-overs run in its presses.
    tresk::testsupport::asPressOf(s->m_pUserGuide, [&] { guide.actions[Guide::GoReward].first(nullptr, kEnded); });
    EXPECT_TRUE(features.has("GrowupHUD 2"));
    tresk::testsupport::standInWindowOnScene(s, "EnhancePanel", "EnhancePanel", 0);
    tresk::testsupport::asPressOf(s->m_pUserGuide, [&] { guide.actions[Guide::ExitEnhancePanel].first(nullptr, kEnded); });
    EXPECT_EQ(s->getChildByName("EnhancePanel"), nullptr);

    // Step 6 reports the end and shows nothing; the next guide event removes the overlay.
    tresk::testsupport::asPressOf(s->m_pUserGuide, [&] { s->m_pUserGuide->setVisible(false); });
    store->mainStep = 6;
    noticeToLobby([&] { s->showUserGuide(); });
    EXPECT_FALSE(s->m_pUserGuide->isVisible());
    // The assert also guards `sent.back()`, which must not be called on an empty list.
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CUpdateGuideStep>()));
    auto sent = h->sentOf<pto::common::CUpdateGuideStep>(idOf<pto::common::CUpdateGuideStep>());
    // The number reported is 100, not the local step 6.
    EXPECT_EQ(sent.back().step(), 100u);
    UserGuideEventArgs a;
    Singleton<LogicEventSystem>::ms_Singleton->UserGuideUpdate.FireEvent(engine::doors::key(), a);
    // The member has to be cleared together with the child; a pointer left behind would make a
    // later `showUserGuide` work on a removed node.
    EXPECT_EQ(s->m_pUserGuide, nullptr);
    EXPECT_EQ(s->getChildByName("UserGuide"), nullptr);

    // Step 0 shows the start pictures.
    store->mainStep = 0;
    noticeToLobby([&] { s->showUserGuide(); });
    EXPECT_NE(s->getChildByName("GuideStartPictures"), nullptr);
}

// The tutorial holds other popups back by its steps and by its overlay shown on the lobby; the
// lobby judges the overlay, so the activity list's notice is held there, not by the store.
TEST_F(GuidesTest, TheTutorialsStepsAndItsShownOverlayHoldThePopupsBack) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* store = CUserGuideMgr::Instance();
    engine::Node* overlay = tresk::testsupport::standInWindowOnScene(s, "UserGuide", "UserGuide");
    ASSERT_NE(overlay, nullptr);
    struct Case {
        int step;
        int sub;
        bool overlayShown;
        bool lets;
    };
    // Step 3 holds popups back just while the overlay is visible. Step 0 with sub-step 0 holds
    // them even with the overlay hidden, and moving to sub-step 1 lifts that.
    const Case cases[] = {
        {CUserGuideMgr::kFinished, 0, true, true},  // finished: an overlay left up holds nothing
        {3, 0, true, false},
        {3, 0, false, true},
        {0, 0, false, false},  // the first step, not begun
        {0, 1, false, true},
    };
    for (const Case& c : cases) {
        // The trace number is step times ten plus sub-step, so both step 3 rows print 30 and
        // differ only in `overlayShown`.
        SCOPED_TRACE(c.step * 10 + c.sub);
        store->mainStep = c.step;
        store->subStep = c.sub;
        tresk::testsupport::asPressOf(overlay, [&] { overlay->setVisible(c.overlayShown); });
        EXPECT_EQ(MainScene::tutorialLetsPopupsShow(*s), c.lets);
        if (!c.lets) {
            // A false result is how the sender learns that the lobby did not take the notice. Only
            // the holding rows check it.
            EXPECT_FALSE(data::StoreNotices<data::ActivityPanelNotice>::post(engine::doors::key(), {}));
        }
    }
}

TEST_F(GuidesTest, ARefusedStepOfATutorialIsToldToThePlayer) {
    MainScene* s = enter(true);  // disconnected: the step's send is refused
    ASSERT_NE(s, nullptr);
    // Step 6 is used because showing it sends a report, which gives the missing connection
    // something to refuse.
    CUserGuideMgr::Instance()->mainStep = 6;
    noticeToLobby([&] { s->showUserGuide(); });
    EXPECT_EQ(tips(), std::vector<int>{3004});
    // So is the hero guide's step its hand sends.
    tresk::testsupport::asPressOf(s, [&] { s->touchTrainGuide(nullptr, kEnded); });
    // Tips accumulate over the test, so the full list proves one new tip for the second refusal
    // and no repeat of the first.
    EXPECT_EQ(tips(), (std::vector<int>{3004, 3004}));
}

TEST_F(GuidesTest, ANewSkillItemShowsItsRewardUnlessItsIdEndsIn111) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* store = CUserGuideMgr::Instance();
    // 4003111 ends in 111, so no reward window may open, yet the pending item must still be
    // cleared or it would come up again at the next guide notice.
    store->newSkillItemUid = 4003111;
    store->newSkillItemCount = 2;
    noticeToLobby([&] { s->showUserGuide(); });
    EXPECT_EQ(s->getChildByName("NewKey"), nullptr);
    EXPECT_EQ(store->newSkillItemUid, 0);  // consumed
    store->newSkillItemUid = 4003112;
    store->newSkillItemCount = 2;
    noticeToLobby([&] { s->showUserGuide(); });
    ASSERT_NE(s->getChildByName("NewKey"), nullptr);
    EXPECT_EQ(s->getChildByName("NewKey")->getLocalZOrder(), 400);
    // One entry in the whole list shows that the first item never reached the reward window, not
    // even to be closed at once.
    EXPECT_EQ(features.calls, std::vector<std::string>{"reward 4003112 2"});
    noticeToLobby([&] { s->showUserGuide(); });  // nothing pending any more
    // Counting children by name catches a second window of the same name, which a lookup by name
    // would miss.
    EXPECT_EQ(named(s, "NewKey"), 1);
}

TEST_F(GuidesTest, TheUpgradeGuideShowsOnlyWhenEveryConditionHolds) {
    // The row holds the fight level from which the guide may show. At step 0 with no hero record,
    // level 5 is below it and level 6 meets it.
    addSetting(10100240, "6");
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* what;
        int step, fightLevel, heroLevel;  // heroLevel -1: no hero record
        bool shown;
    };
    // Steps 1, 2 and 5 hide the guide although level 9 passes the row. A first hero at 25 hides it
    // although level 30 passes, while step 3 with the hero at 24 shows it. The row where all holds
    // must stay last, since the checks after the loop use the guide it leaves open.
    const Case cases[] = {
        {"step 3", 3, 9, 24, true},        {"step 1", 1, 9, -1, false},    {"step 2", 2, 9, -1, false},
        {"step 5", 5, 9, -1, false},       {"below the row", 0, 5, -1, false}, {"first hero at 25", 0, 30, 25, false},
        {"all hold", 0, 6, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tresk::testsupport::closeAsPress(s->getChildByName("UpgradeGuide"));
        // The test closed the window itself, so it also clears the scene's pointer; each case then
        // starts with no guide.
        s->m_pUpgradeGuide = nullptr;
        CUserGuideMgr::Instance()->heroUpgradeStep = c.step;
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = static_cast<uint32_t>(c.fightLevel);
        stores.heroTotalLevel = c.heroLevel;
        s->showUpgradeGuide();
        EXPECT_EQ(s->getChildByName("UpgradeGuide") != nullptr, c.shown);
    }
    // The guide points at the hero window only.
    engine::Node* g = s->m_pUpgradeGuide;
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->getChildByPath("Root/GoWndHero")->isVisible());
    EXPECT_FALSE(g->getChildByPath("Root/GoWndBag")->isVisible());
    EXPECT_EQ(g->getChildByPath("Root/GoWndHero/Click")->getTag(), 1);
    // Its click reports step 3; the guide event that follows opens the hero window once.
    ASSERT_TRUE(h->connect());
    press(g->getChildByPath("Root/GoWndHero/Click"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CUpdateGuideStep>()));
    auto sent = h->sentOf<pto::common::CUpdateGuideStep>(idOf<pto::common::CUpdateGuideStep>());
    EXPECT_EQ(sent[0].step(), 3u);
    EXPECT_EQ(sent[0].type(), pto::common::CUpdateGuideStep_GuideType_HERO_UPGRADE);
    // The press has only sent the step. The test moves the store to 3 by hand, as the server's
    // sync would, before firing the event that reads it.
    CUserGuideMgr::Instance()->heroUpgradeStep = 3;
    Singleton<LogicEventSystem>::ms_Singleton->UserGuideUpdate.FireEvent(engine::doors::key(), UserGuideEventArgs());
    h->step();
    EXPECT_EQ(s->m_pUpgradeGuide, nullptr);
    EXPECT_EQ(s->getChildByName("UpgradeGuide"), nullptr);
    EXPECT_NE(s->getChildByName("HeroUpgradeHUD"), nullptr);
}

// The guide's hand judges at the press what it was shown on, as the stores hold it then: a step
// moved on by a sync or a hero upgraded meanwhile sends nothing, says why and takes the guide down.
TEST_F(GuidesTest, TheUpgradeGuidesHandSendsOnlyWhileItsGuideStillApplies) {
    addSetting(10100240, "6");
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(h->connect());
    struct Case {
        const char* what;
        int step, heroLevel;  // what the stores hold at the press
        const char* why;      // empty: it still applies
    };
    // The one that holds comes last: its step is then the only one the server got.
    const Case cases[] = {
        {"the step moved on", 5, -1, "the hero guide is at step 5"},
        {"the step went back to the bag", 1, -1, "the hero guide is at step 1"},
        {"the first hero upgraded", 0, 25, "the first hero is upgraded already"},
        {"nothing changed", 0, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tresk::testsupport::closeAsPress(s->getChildByName("UpgradeGuide"));
        s->m_pUpgradeGuide = nullptr;
        // The guide is first put up in a state where it applies: step 0, level 9 against the row's
        // 6, and no hero record. The case's values go into the stores only after that, so the
        // change falls between showing and pressing.
        CUserGuideMgr::Instance()->heroUpgradeStep = 0;
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 9;
        stores.heroTotalLevel = -1;
        s->showUpgradeGuide();
        engine::Node* g = s->m_pUpgradeGuide;
        ASSERT_NE(g, nullptr);
        CUserGuideMgr::Instance()->heroUpgradeStep = c.step;
        stores.heroTotalLevel = c.heroLevel;
        // The log keeps lines from earlier cases, so the count is taken just before the press and
        // the checks compare the difference.
        const int refused = h->logs.count("no longer holds");
        press(g->getChildByPath("Root/GoWndHero/Click"));
        h->step();
        if (std::string(c.why).empty()) {
            ASSERT_TRUE(h->waitForSent(idOf<pto::common::CUpdateGuideStep>()));
            const auto sent = h->sentOf<pto::common::CUpdateGuideStep>(idOf<pto::common::CUpdateGuideStep>());
            // One frame in total, after three refused presses, proves that those presses sent
            // nothing.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].step(), 3u);
            EXPECT_EQ(h->logs.count("no longer holds"), refused);
            // A press that is accepted leaves the guide up; it is the later guide event that takes
            // it down.
            EXPECT_EQ(s->getChildByName("UpgradeGuide"), g);
        } else {
            EXPECT_EQ(h->logs.count("no longer holds"), refused + 1);
            // The whole log is searched, which works because the three reasons differ in their
            // text.
            EXPECT_TRUE(h->logs.contains(c.why));
            EXPECT_EQ(s->getChildByName("UpgradeGuide"), nullptr);
            EXPECT_EQ(s->m_pUpgradeGuide, nullptr);
        }
    }
}

TEST_F(GuidesTest, TheExperienceCardGuideAndItsChoices) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& events = *Singleton<LogicEventSystem>::ms_Singleton;
    IntArgs five;
    five.value = 5;
    // Without its row: nothing at all.
    pressLobby([&] { s->openExpCardGuide(); });
    // Both ways in, opening the guide and the event of its choice, must do nothing while the
    // setting is missing.
    events.ExpCardCreate.FireEvent(five);
    EXPECT_TRUE(features.calls.empty());

    // The setting names the item, 60010, and the item's `Enhance` link leads to the card, 1020031.
    // That is why the guide and bag calls below carry the item's id and the enhance call ends with
    // the card's.
    addSetting(6400240, "60010");
    auto* card = new config::skill::EnhanceConfig();
    card->Id = 1020031;
    zeph::xconf::TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), card);
    auto* item = new config::item::BaseItemConfig();
    item->Id = 60010;
    item->Enhance = card;
    zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), item);
    pressLobby([&] { s->openExpCardGuide(); });
    ASSERT_NE(s->getChildByName("pExpCardGuideView"), nullptr);
    EXPECT_EQ(s->getChildByName("pExpCardGuideView")->getLocalZOrder(), 300);
    // An enhance panel already open must be closed by choice 5, so one is put up first.
    tresk::testsupport::standInWindowOnScene(s, "EnhancePanel", "EnhancePanel", 0);
    events.ExpCardCreate.FireEvent(five);
    EXPECT_EQ(s->getChildByName("EnhancePanel"), nullptr);
    IntArgs one;
    one.value = 1;
    events.ExpCardCreate.FireEvent(one);
    events.ExpCardCreate.FireEvent(one);
    IntArgs other;
    other.value = 3;
    events.ExpCardCreate.FireEvent(other);
    // Choice 1 fired twice makes two bag calls but leaves one bag on the scene.
    EXPECT_EQ(named(s, "BagView"), 1);
    // The list follows the order of events: opening the guide, choice 5 with its enhance call,
    // then one bag call for each choice 1. Choice 3 adds nothing.
    EXPECT_EQ(features.calls, (std::vector<std::string>{"CExpCardGuideView 60010", "enhance 1 2 0 1020031",
                                                        "CBagView 60010", "CBagView 60010"}));
}

TEST_F(GuidesTest, RewardPopupsOnEntering) {
    // The guild reward and the pending month card are set before `enter`, because entering is what
    // reads them.
    stores.guildRewards = {{30110, 3}};
    RechargeManager::s_Instance.m_monthCardWindowPending = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(features.has("reward 30110 3 guild"));
    EXPECT_NE(s->getChildByName("GuildReward"), nullptr);
    EXPECT_NE(dynamic_cast<UserGetMonthCard*>(s->getChildByName("UserGetMonthCard")), nullptr);
    // The flag is used up when the window opens, so a later entry does not show the same card
    // again.
    EXPECT_FALSE(RechargeManager::s_Instance.m_monthCardWindowPending);
    s->showGetMonthCard();
    // Calling it again while the window is up must not stack a second one.
    EXPECT_EQ(named(s, "UserGetMonthCard"), 1);
}

TEST_F(GuidesTest, TheGrowthRoadButtonShowsTheCurrentTaskAndItsRewards) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    const std::string b = "Root/BtnBar_1/Btn_Growup/";
    // No task, no reward.
    noticeToLobby([&] { s->updateGrowupInfo(); });
    EXPECT_FALSE(at(b + "Level")->isVisible());
    EXPECT_FALSE(at(b + "Item")->isVisible());
    EXPECT_FALSE(at(b + "Point")->isVisible());
    EXPECT_FALSE(at(b + "Sprite")->isVisible());
    EXPECT_EQ(text(b + "BindTips/Tips/Tag"), lobby::text(5062));
    // Slot 1 holds the growth road's share of the red points and follows the total of rewards: 0
    // here, 4 once there are rewards.
    EXPECT_EQ(s->m_vecMoreModeRedPoints[1], 0u);
    // A task with a reward item and rewards to take.
    stores.hasTask = true;
    // The first value is the level shown as "LV.7"; the other two describe the reward item, and
    // zeros there hide it, as the level 8 task below shows.
    stores.task = {7, 20110, 50};
    stores.totalRewards = 4;
    stores.levelRewards = 1;
    noticeToLobby([&] { s->updateGrowupInfo(); });
    // The second update is deliberate: the animation mark must be reused, or `Sprite` would have
    // more than the two children checked below.
    noticeToLobby([&] { s->updateGrowupInfo(); });
    EXPECT_EQ(text(b + "Level"), "LV.7");
    EXPECT_TRUE(at(b + "Item")->isVisible());
    EXPECT_TRUE(at(b + "Item/Btn_Hot")->isVisible());
    EXPECT_TRUE(at(b + "Point")->isVisible());
    // The badge shows the total of 4; the one level reward is not added to make 5.
    EXPECT_EQ(text(b + "Point/Num"), "4");
    EXPECT_TRUE(at(b + "best")->isVisible());
    EXPECT_TRUE(at(b + "Sprite")->isVisible());
    EXPECT_EQ(at(b + "Sprite")->getChildren().size(), 2u);  // the sweep and one animation mark
    // The sweep's action has no tag of its own, so it is looked up by the invalid tag.
    EXPECT_NE(at(b + "Sprite/Saoguang")->getActionByTag(engine::Action::kInvalidTag), nullptr);
    EXPECT_EQ(text(b + "BindTips/Tips/Tag"), lobby::text(5061));
    EXPECT_EQ(s->m_vecMoreModeRedPoints[1], 4u);
    press(at(b + "Item/Btn_Hot"));
    EXPECT_TRUE(features.has("GrowupHUD 2"));
    // A task without reward items hides the item.
    stores.task = {8, 0, 0};
    noticeToLobby([&] { s->updateGrowupInfo(); });
    EXPECT_EQ(text(b + "Level"), "LV.8");
    EXPECT_FALSE(at(b + "Item")->isVisible());
    // The button opens the road's default page; the hot button replaces it on its level page.
    tresk::testsupport::closeAsPress(s->getChildByName("GrowupHUD"));
    // The calls so far are dropped so that the list at the end holds just the openings that
    // follow.
    features.calls.clear();
    press(at("Root/BtnBar_1/Btn_Growup"));
    press(at("Root/BtnBar_1/Btn_Growup"));
    EXPECT_EQ(named(s, "GrowupHUD"), 1);
    tresk::testsupport::asPressOf(s, [&] { s->touchGrowupToLevel(nullptr, kEnded); });
    EXPECT_EQ(named(s, "GrowupHUD"), 1);
    EXPECT_EQ(s->getChildByName("GrowupHUD")->getLocalZOrder(), 100);
    // -1 asks for the default page and 2 for the level page. The cache is dropped before the
    // replacement opens, and the list fixes that order.
    EXPECT_EQ(features.calls,
              (std::vector<std::string>{"GrowupHUD -1", "GrowupHUD -1", "drop growup cache", "GrowupHUD 2"}));
}

TEST_F(GuidesTest, TheGrowthButtonAnimatesAfterTheIdleThreshold) {
    struct Case {
        const char* row;  // nullptr: missing
        int64_t idleMs;
        bool animates;
    };
    // The row is a threshold in milliseconds: 4000 idle stays under 5000, 6000 passes it. Text
    // that is not a number acts as a threshold of zero, so 1 ms is enough. With no row the button
    // stays still however long the player is idle.
    const Case cases[] = {{"5000", 4000, false}, {"5000", 6000, true}, {"x", 1, true}, {nullptr, 999999, false}};
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* icon = at("Root/BtnBar_1/Btn_Growup/Icon");
    engine::Node* tips = at("Root/BtnBar_1/Btn_Growup/BindTips");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row != nullptr ? c.row : "missing");
        // The row of the case before must go first, or the missing case would still find a
        // threshold.
        zeph::xconf::TableConfigs::releaseAllForTesting();
        if (c.row != nullptr) addSetting(4520240, c.row);
        // The threshold is read again, as on a fresh entry.
        s->m_nGrowupAnimState = -1;
        s->m_bGrowupAnimPlaying = false;
        icon->stopAllActions();
        tips->stopAllActions();
        // Idle time is measured from the last touch, so moving that back makes the wait without
        // running it: 6000 puts the touch six seconds ago.
        s->m_nLastTouchTime = nowMs() - c.idleMs;
        h->step();
        EXPECT_EQ(animating(icon, 998), c.animates);
        EXPECT_EQ(tips->getActionByTag(999) != nullptr, c.animates);
        // A case that never started has no animation for a touch to stop.
        if (!c.animates) continue;
        // A touch stops both.
        s->m_nLastTouchTime = nowMs();
        h->step();
        EXPECT_FALSE(s->m_bGrowupAnimPlaying);
        // No action at all may remain, which is stricter than the tagged one having stopped.
        EXPECT_EQ(icon->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(tips->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(GuidesTest, ReadStoryTipsOpenOneAtATimeInOrder) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    s->pushReadStoryGetTipsHUD(11);
    s->pushReadStoryGetTipsHUD(12);
    h->step();
    // Frames keep passing while the first window is up, and the second tip must still wait.
    h->step();
    EXPECT_EQ(features.calls, std::vector<std::string>{"GrowupReadStoryTipsHUD 11"});
    ASSERT_NE(s->getChildByName("ReadStoryTipsHUD"), nullptr);
    EXPECT_EQ(s->getChildByName("ReadStoryTipsHUD")->getLocalZOrder(), 300);
    tresk::testsupport::closeAsPress(s->getChildByName("ReadStoryTipsHUD"));
    h->step();
    h->step();
    EXPECT_EQ(features.calls, (std::vector<std::string>{"GrowupReadStoryTipsHUD 11", "GrowupReadStoryTipsHUD 12"}));
    // The second window is still open here, so a tip leaves the queue when its window opens, not
    // when it closes.
    EXPECT_TRUE(s->m_vecReadStoryTips.empty());
}

}  // namespace
}  // namespace lobbytest
