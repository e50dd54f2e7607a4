// The lobby's right-bar openers, the operations other screens press and the windows logic
// events open.

#include "activity/activity.pb.h"
#include "data/activity/ActivityDataManager.h"
#include "app/AppLinks.h"
#include "engine/base/DoorKeyRing.h"
#include "recharge/recharge.pb.h"
#include "assign/assign.pb.h"
#include "data/DataStores.h"
#include "data/achieve/AchievementDataManager.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/country/QuaryDataManager.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "net/ini/ReadIniConfig.h"
#include "shop/shop.pb.h"
#include "tests/lobby/FeatureDoubles.h"
#include "tests/support/InsideAFrame.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/store/SalePopups.h"
#include "ui/store/VIPView.h"
#include "user/user.pb.h"
#include "vip/vip.pb.h"
#include "tests/support/FireSet.h"
#include "tests/support/ActFaults.h"

namespace lobbytest {
namespace {

class RightBarTest : public FeaturesTest {
protected:
    void TearDown() override {
        RechargeManager::s_Instance.clear();
        CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
        CUserGuideMgr::Instance()->discordStep = 0;
        SevenDaysInfoManager::s_pSevenDaysInfoManager.m_todayCanSign = false;
        AchievementDataManager::s_Instance.clear();
        engine::HostBridge::getInstance().reset();
        FeaturesTest::TearDown();
    }
    // What the achievement store fires on the list's sync and on a claim's answer.
    static void achievementSync(bool openUi) {
        pto::assign::SSyncAchieveInfo m;
        m.set_openui(openUi);
        AchievementDataManager::s_Instance.processSSyncAchieveInfo(m);
    }
    static void achievementPrize(int award) {
        pto::assign::SAchievePrize m;
        if (award != 0) m.set_achawardid(award);
        AchievementDataManager::s_Instance.processSAchievePrize(m);
    }
    void fireInt(LogicEventSet& set, int value) {
        IntArgs a;
        a.value = value;
        testsupport::fireSet(set, a);
    }
    LogicEventSystem& events() { return *Singleton<LogicEventSystem>::ms_Singleton; }
    // The recharge lists are here: the store answers each ask for a page at once.
    static void rechargeListsHere() {
        RechargeManager::s_Instance.m_listsReceived = true;
        RechargeManager::s_Instance.m_rechargeItems.resize(1);
        RechargeManager::s_Instance.m_rechargeData.received = true;
    }
};

TEST_F(RightBarTest, StoreButtonsOpenTheirTabsAndThePreorderAndSettingWindowsStayOne) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchLottery(nullptr, kEnded); });
    pressLobby([&] { s->touchNewStore(nullptr, kEnded); });  // disconnected: the store still opens on what it has
    EXPECT_EQ(features.calls, (std::vector<std::string>{"store 2 2 -1 1", "store 0 2 -1 1"}));
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipNetworkError});
    ASSERT_TRUE(h->connect());
    tresk::testsupport::asPressOf(s, [&] { s->touchNewStore(nullptr, kEnded); });
    EXPECT_TRUE(h->waitForSent(idOf<pto::shop::CExchangeShopInfo>()));

    for (int i = 0; i < 2; ++i) {
        tresk::testsupport::asPressOf(s, [&] { s->touchTomorrowGift(nullptr, kEnded); });
        tresk::testsupport::asPressOf(s, [&] { s->touchSetting(nullptr, kEnded); });
    }
    EXPECT_EQ(named(s, "TomorrowGiftView"), 1);
    EXPECT_EQ(s->getChildByName("TomorrowGiftView")->getLocalZOrder(), 200);
    EXPECT_EQ(named(s, "SettingPanel"), 1);
    EXPECT_NE(dynamic_cast<SettingPanel*>(s->getChildByName("SettingPanel")), nullptr);
    // The seven-day activity window opens again on each click.
    tresk::testsupport::asPressOf(s, [&] { s->onClickSevenDaysActivity(nullptr); });
    tresk::testsupport::asPressOf(s, [&] { s->onClickSevenDaysActivity(nullptr); });
    EXPECT_EQ(named(s, "SevenDaysActivityView"), 2);
}

TEST_F(RightBarTest, AnniversaryPagesMarkThemselvesSeenEvenWhenThePanelFails) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    stores.limitedDraw = stores.bonusPool = stores.timedRanking = true;
    h->step();
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_LuckyDraw/Point")->isVisible());
    features.failing.insert("AnniversaryPanel");
    tresk::testsupport::asPressOf(s, [&] { s->touchLuckyDraw(nullptr, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->touchBonusPool(nullptr, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->touchLimitTimeRank(nullptr, kEnded); });
    EXPECT_EQ(stores.seen, (std::set<int>{2, 3, 5}));
    EXPECT_EQ(s->getChildByName("AnniversaryPanel"), nullptr);
    h->step();
    for (const char* p : {"Root/BtnBar_2/Btn_LuckyDraw/Point", "Root/BtnBar_2/Btn_BonusPool/Point",
                          "Root/BtnBar_2/Btn_RankList_Timed/Point"})
        EXPECT_FALSE(at(p)->isVisible()) << p;
    // The anniversary button opens the page of its tag, replacing the open one.
    features.failing.clear();
    pressLobby([&] { s->touchAnniversary(at("Root/BtnBar_2/Btn_Anniversary"), kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->touchLuckyDraw(nullptr, kEnded); });
    EXPECT_EQ(named(s, "AnniversaryPanel"), 1);
    EXPECT_TRUE(features.has("AnniversaryPanel 0"));
}

TEST_F(RightBarTest, RequestOpenersSendOrTipAndTheCommunityButtonChoosesPanelOrBrowser) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchActivity(nullptr, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->touchJigsaw(nullptr, kEnded); });
    EXPECT_EQ(tips(), (std::vector<int>{MainScene::kTipNetworkError, MainScene::kTipNetworkError}));
    ASSERT_TRUE(h->connect());
    tresk::testsupport::asPressOf(s, [&] { s->touchActivity(nullptr, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->touchJigsaw(nullptr, kEnded); });
    EXPECT_TRUE(h->waitForSent(idOf<pto::activity::CDynamicActivityOpenRequire>()));
    EXPECT_TRUE(h->waitForSent(idOf<pto::activity::CActivityJigsawInfo>()));
    // The jigsaw's answer to the button opens its page when it says to show it; the same
    // answer with no press waiting opens nothing (the panel's own refresh, the server's word).
    for (bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "unasked");
        tresk::testsupport::closeAsPress(s->getChildByName("AnniversaryPanel"));
        features.calls.clear();
        pto::activity::SActivityJigsawInfo jigsaw;
        jigsaw.set_uid(3);
        jigsaw.set_isshowui(true);
        ActivityDataManager::Instance()->processSActivityJigsawInfo(jigsaw);
        EXPECT_EQ(features.has("AnniversaryPanel 1"), asked);
    }

    CUserGuideMgr::Instance()->discordStep = 0;
    tresk::testsupport::asPressOf(s, [&] { s->touchDiscord(nullptr, kEnded); });
    EXPECT_NE(s->getChildByName("DiscordPanel"), nullptr);
    tresk::testsupport::closeAsPress(s->getChildByName("DiscordPanel"));
    auto& host = engine::HostBridge::getInstance();
    std::string opened;
    host.setMethod("openUrl", "(Ljava/lang/String;)V", [&](const std::vector<engine::HostValue>& a) {
        opened = std::get<std::string>(a.at(0));
        return engine::HostValue{};
    });
    CUserGuideMgr::Instance()->discordStep = 1;
    pressLobby([&] { s->touchDiscord(nullptr, kEnded); });  // no address set: nothing
    EXPECT_TRUE(opened.empty());
    // Our own setting opens only over https.
    for (const char* refused : {"http://example.org/invite", "file:///sdcard/invite.html", "javascript:alert(1)"}) {
        engine::UserDefault::getInstance().setStringForKey(MainScene::kCommunityUrlKey, refused);
        tresk::testsupport::asPressOf(s, [&] { s->touchDiscord(nullptr, kEnded); });
        EXPECT_TRUE(opened.empty()) << refused;
    }
    engine::UserDefault::getInstance().setStringForKey(MainScene::kCommunityUrlKey, "https://example.org/invite");
    tresk::testsupport::asPressOf(s, [&] { s->touchDiscord(nullptr, kEnded); });
    EXPECT_EQ(opened, "https://example.org/invite");
    EXPECT_EQ(s->getChildByName("DiscordPanel"), nullptr);
}

TEST_F(RightBarTest, TheVipWindowOpensWhateverTheAnswer) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchVIPView(nullptr, kEnded); });
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipNetworkError});
    EXPECT_NE(dynamic_cast<VIPView*>(s->getChildByName("VIPView")), nullptr);
    ASSERT_TRUE(h->connect());
    pressLobby([&] { s->touchVIPView(); });
    EXPECT_TRUE(h->waitForSent(idOf<pto::vip::CVipInfo>()));
    EXPECT_EQ(named(s, "VIPView"), 1);
    EXPECT_EQ(s->getChildByName("VIPView")->getLocalZOrder(), 100);
}

TEST_F(RightBarTest, TheLuckButtonJumpsOnlyWhenTheHeroWindowOpened) {
    addSetting(6000240, "10");
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
    tresk::testsupport::asPressOf(s, [&] { s->touchHeroLuckBuff(nullptr, kEnded); });
    EXPECT_EQ(tips(), std::vector<int>{60004});
    EXPECT_TRUE(stores.calls.empty());
    RoleInfoManager::s_Instance.m_selfInfo.level = 11;
    tresk::testsupport::asPressOf(s, [&] { s->touchHeroLuckBuff(nullptr, kEnded); });
    EXPECT_EQ(stores.calls, std::vector<std::string>{"luck jump"});
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
}

TEST_F(RightBarTest, AchievementsOpenAtOnceWhenLoadedOtherwiseAskAndWait) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // Refused: no waiting box, the load state kept.
    tresk::testsupport::asPressOf(s, [&] { s->touchAchievemtnt(nullptr, kEnded); });
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipNetworkError});
    EXPECT_FALSE(linkingShown());
    EXPECT_EQ(stores.achievementState, 0);
    ASSERT_TRUE(h->connect());
    tresk::testsupport::asPressOf(s, [&] { s->touchAchievemtnt(nullptr, kEnded); });
    EXPECT_TRUE(h->waitForSent(idOf<pto::assign::CGetAchieveInfo>()));
    EXPECT_TRUE(linkingShown());
    EXPECT_EQ(stores.achievementState, 1);
    EXPECT_EQ(s->getChildByName("AchievementHUD"), nullptr);
    // Its answer opens the window.
    achievementSync(false);
    EXPECT_EQ(named(s, "AchievementHUD"), 1);
    // Loaded: the button opens it at once, and keeps one; a later event refreshes it.
    tresk::testsupport::closeAsPress(s->getChildByName("AchievementHUD"));
    stores.achievementState = 2;
    tresk::testsupport::asPressOf(s, [&] { s->touchAchievemtnt(nullptr, kEnded); });
    EXPECT_NE(s->getChildByName("AchievementHUD"), nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchAchievemtnt(nullptr, kEnded); });
    EXPECT_EQ(named(s, "AchievementHUD"), 1);
    achievementPrize(10163);
    EXPECT_TRUE(features.has("refresh AchievementHUD"));
}

// Only the button's own ask opens the achievement window: a sync or a prize nobody asked for
// opens none, whatever its open flag, and one that answers a request of a lobby left before
// opens none in the lobby entered again.
TEST_F(RightBarTest, OnlyTheAchievementButtonsOwnAnswerOpensTheWindow) {
    struct Case {
        const char* name;
        bool asked;
        bool reentered;
        int flag;
        bool opens;
    } cases[] = {
        {"a sync nobody asked for, flagged to open", false, false, 1, false},
        {"the button's own answer, unflagged", true, false, 0, true},
        {"the answer to the lobby left before", true, true, 1, false},
    };
    ASSERT_TRUE(h->connect());
    for (const Case& c : cases) {
        MainScene* s = enter();
        ASSERT_NE(s, nullptr) << c.name;
        stores.achievementState = 0;
        if (c.asked) {
            tresk::testsupport::asPressOf(s, [&] { s->touchAchievemtnt(nullptr, kEnded); });
            ASSERT_EQ(stores.achievementState, 1) << c.name;
        }
        if (c.reentered) {
            toCity();
            h->step();
            s = enter();
            ASSERT_NE(s, nullptr) << c.name;
        }
        achievementSync(c.flag != 0);
        EXPECT_EQ(named(s, "AchievementHUD"), c.opens ? 1 : 0) << c.name;
        tresk::testsupport::closeAsPress(s->getChildByName("AchievementHUD"));
    }
}

// A claim's answer fires the list's event too but answers no list ask: with the button's ask
// out, a prize (naming its award or not) opens nothing and keeps the wait; the list's sync then
// opens the window and ends it.
TEST_F(RightBarTest, AClaimsAnswerIsNoAnswerToTheAchievementList) {
    ASSERT_TRUE(h->connect());
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchAchievemtnt(nullptr, kEnded); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::assign::CGetAchieveInfo>()));
    ASSERT_TRUE(linkingShown());
    for (int award : {10163, 0}) {
        SCOPED_TRACE(award);
        achievementPrize(award);
        EXPECT_EQ(named(s, "AchievementHUD"), 0);
        EXPECT_TRUE(linkingShown());
    }
    achievementSync(false);
    EXPECT_EQ(named(s, "AchievementHUD"), 1);
    EXPECT_FALSE(linkingShown());
}

TEST_F(RightBarTest, ItemDetailEnhanceExitAndTheActivityPanel) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* icon = engine::Node::create();
    for (int tag : {0, -3}) {
        icon->setTag(tag);
        tresk::testsupport::asPressOf(s, [&] { s->onClickItemDetail(icon, kEnded); });
    }
    tresk::testsupport::asPressOf(s, [&] { s->onClickItemDetail(nullptr, kEnded); });
    EXPECT_EQ(s->getChildByName("ItemDetail"), nullptr);
    icon->setTag(20110);
    tresk::testsupport::asPressOf(s, [&] { s->onClickItemDetail(icon, engine::ui::TouchEventType::Began); });
    EXPECT_EQ(s->getChildByName("ItemDetail"), nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->onClickItemDetail(icon, kEnded); });
    ASSERT_NE(s->getChildByName("ItemDetail"), nullptr);
    EXPECT_EQ(s->getChildByName("ItemDetail")->getLocalZOrder(), 999);
    EXPECT_TRUE(features.has("ItemDetail 20110"));

    tresk::testsupport::standInWindowOnScene(s, "EnhancePanel", "EnhancePanel", 0);
    tresk::testsupport::asPressOf(s, [&] { s->onClickExitEnhancePanel(nullptr, kEnded); });
    EXPECT_EQ(s->getChildByName("EnhancePanel"), nullptr);

    // Opened as the answer to the lobby's activity ask opens it.
    const auto answered = [this](int page) { reactionOfLobby([page] { MainScene::OpenActivityPanel(page); }); };
    answered(4);
    answered(5);
    EXPECT_EQ(named(s, "ActivityPanel"), 1);
    EXPECT_EQ(s->getChildByName("ActivityPanel")->getLocalZOrder(), 500);
    EXPECT_TRUE(features.has("ActivityPanel 5"));
    // Another scene current: nothing.
    pressLobby([] { SceneManager::Instance()->enterStartScene(false); });
    h->step();
    answered(1);
    EXPECT_FALSE(features.has("ActivityPanel 1"));
}

TEST_F(RightBarTest, TheRechargeAsksShowThePagesAndKeepThePendingPageOfAnOpenWindow) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    rechargeListsHere();
    // The pending place is the product there now: the page opens on its id.
    RechargeManager::s_Instance.m_rechargeItems.resize(6);
    for (int i = 0; i < 6; ++i) RechargeManager::s_Instance.m_rechargeItems[static_cast<size_t>(i)].set_productid(100 + i);
    RechargeManager::s_Instance.m_rechargeData.gainFirstPay = false;
    s->m_nPendingRechargePage = 4;
    tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, kEnded); });
    ASSERT_NE(s->getChildByName("Recharge"), nullptr);
    EXPECT_TRUE(features.has("RechargeHUD 1 104"));
    EXPECT_EQ(s->m_nPendingRechargePage, -1);
    EXPECT_FALSE(at("Root/BtnBar_2/Btn_FR")->isVisible());
    s->m_nPendingRechargePage = 6;
    RechargeManager::s_Instance.m_rechargeData.gainFirstPay = true;
    fireInt(events().RechargeOpen, 2);
    EXPECT_EQ(named(s, "Recharge"), 1);
    EXPECT_TRUE(features.has("refresh RechargeHUD"));
    EXPECT_EQ(s->m_nPendingRechargePage, 6);
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_FR")->isVisible());
    // The limited gift's lists for no ask open nothing; each ask finds the one open.
    fireInt(events().RechargeOpen, 3);
    EXPECT_EQ(named(s, "LimitRecharge"), 0);
    tresk::testsupport::asPressOf(s, [&] { s->touchLimitSale(nullptr, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->touchLimitSale(nullptr, kEnded); });
    EXPECT_EQ(named(s, "LimitRecharge"), 1);
    auto* sale = dynamic_cast<TimelimitGift*>(s->getChildByName("LimitRecharge"));
    ASSERT_NE(sale, nullptr);
    // Built once, though the lobby asks to build it after its maker did: one layout.
    EXPECT_EQ(named(sale, "TimeSale"), 1);
    fireInt(events().RechargeOpen, 7);
    EXPECT_EQ(made.size(), 1u);  // only the recharge window was made by class name
}

// The pay button opens the page on the product at the pending place, or on none: a product of
// id 0 at the first place is opened only when that place is pending.
TEST_F(RightBarTest, ThePayButtonTellsThePageWhetherAProductIsPending) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    rechargeListsHere();
    RechargeManager::s_Instance.m_rechargeData.gainFirstPay = false;
    RechargeManager::s_Instance.m_rechargeItems.resize(2);
    RechargeManager::s_Instance.m_rechargeItems[1].set_productid(9);
    const std::pair<int, const char*> cases[] = {
        {-1, "RechargeHUD 0 0"}, {0, "RechargeHUD 1 0"}, {1, "RechargeHUD 1 9"}, {2, "RechargeHUD 0 0"}};
    for (const auto& [pending, call] : cases) {
        SCOPED_TRACE(pending);
        features.calls.clear();
        s->m_nPendingRechargePage = pending;
        tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, kEnded); });
        ASSERT_NE(s->getChildByName("Recharge"), nullptr);
        EXPECT_EQ(features.calls, std::vector<std::string>{call});
        tresk::testsupport::closeAsPress(s->getChildByName("Recharge"));
    }
}

TEST_F(RightBarTest, ShopAndSevenDaysEvents) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ShopOpenArgs shop;
    shop.value = 1;
    events().StoreOpen.FireEvent(engine::doors::key(), shop);
    EXPECT_EQ(s->getChildByName("Market"), nullptr);
    EXPECT_TRUE(features.calls.empty());
    // The goods answer the shops' own requests: they open no market, and an open one draws them.
    shop.value = 0;
    events().StoreOpen.FireEvent(engine::doors::key(), shop);
    EXPECT_EQ(s->getChildByName("Market"), nullptr);
    EXPECT_TRUE(features.calls.empty());
    tresk::testsupport::standInWindowOnScene(s, "Market", "Market", 0);
    events().StoreOpen.FireEvent(engine::doors::key(), shop);
    EXPECT_EQ(named(s, "Market"), 1);
    EXPECT_EQ(features.calls, std::vector<std::string>{"refresh MarketHUD"});

    // A tutorial step pending: no window, but the point and the bar's entry follow.
    CUserGuideMgr::Instance()->mainStep = 0;
    CUserGuideMgr::Instance()->subStep = 0;
    SevenDaysInfoManager::s_pSevenDaysInfoManager.m_todayCanSign = true;
    SevenDaysOpenArgs seven;
    seven.open = 2;
    events().SevenDaysOpen.FireEvent(engine::doors::key(), seven);
    EXPECT_EQ(s->getChildByName("SevenDays"), nullptr);
    EXPECT_TRUE(at("Root/BtnBar_2/Btn_SevenDays/Point")->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(at("Root/BtnBar_2/Btn_SevenDays/Point/Num"))->getString(), "2");
    EXPECT_EQ(s->m_vecMoreModeRedPoints[3], 2u);
    // A sign-in result opens no window (the one that signed may have closed); an open one draws it.
    CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
    SevenDaysInfoManager::s_pSevenDaysInfoManager.m_todayCanSign = false;
    events().SevenDaysOpen.FireEvent(engine::doors::key(), seven);
    EXPECT_EQ(s->getChildByName("SevenDays"), nullptr);
    EXPECT_FALSE(at("Root/BtnBar_2/Btn_SevenDays/Point")->isVisible());
    tresk::testsupport::asPressOf(s, [&] { s->touchSevenDays(nullptr, kEnded); });
    events().SevenDaysOpen.FireEvent(engine::doors::key(), seven);
    EXPECT_EQ(named(s, "SevenDays"), 1);
    EXPECT_TRUE(features.has("refresh SevenDaysHUD"));
}

// The platform's logout notice is read in a frame's step and clears the stores while the lobby
// stays up to the scene switch: each window the lobby keeps open on its store's event redraws,
// and the clears open none of the windows those events open.
TEST_F(RightBarTest, ALogoutInsideAFrameLeavesTheOpenWindowsUndrawnAndOpensNone) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    reactionOfLobby([&] { s->openAchievement(); });
    rechargeListsHere();
    tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, kEnded); });
    tresk::testsupport::asPressOf(s, [&] { s->touchSevenDays(nullptr, kEnded); });
    ASSERT_NE(s->getChildByName("AchievementHUD"), nullptr);
    ASSERT_NE(s->getChildByName("Recharge"), nullptr);
    ASSERT_NE(s->getChildByName("SevenDays"), nullptr);
    tresk::testsupport::closeAsPress(s->getChildByName("SevenDays"));
    features.calls.clear();
    made.clear();

    ASSERT_EQ(tresk::testsupport::runInsideAFrame([] { SceneManager::logoutCallBack(false); }, [this] { h->step(); }), 1);
    // The lobby is cut with the logout: the stores' clear reaches none of its windows.
    EXPECT_FALSE(features.has("refresh RechargeHUD"));
    EXPECT_TRUE(made.empty()) << "a clear opened " << (made.empty() ? "" : made.front());
    for (const char* name : {"Market", "SevenDays", "LimitRecharge", "GuildMainHUD", "GuildCreateHUD", "WeaponView",
                             "PetEggView", "NewKey"})
        EXPECT_EQ(s->getChildByName(name), nullptr) << name;
}

TEST_F(RightBarTest, TheNewLayoutsChestButtonsOpenTheJewelBox) {
    ReadIniConfig::USE_NEW_MAINSCENE = true;
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0].unlockState = 1;
    for (const char* path : {"Root/Box/Box_1", "Root/Box/Box_2"}) {
        SCOPED_TRACE(path);
        ASSERT_NE(at(path), nullptr);
        for (engine::Node* n = at(path); n != nullptr; n = n->getParent()) n->setVisible(true);
        press(at(path));
        EXPECT_NE(s->getChildByName("JewelBox"), nullptr);
        tresk::testsupport::closeAsPress(s->getChildByName("JewelBox"));
    }
}

TEST_F(RightBarTest, PayAndSaleAskTheRechargeStore) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(h->connect());
    pressLobby([&] { s->touchPay(nullptr, engine::ui::TouchEventType::Began); });
    tresk::testsupport::asPressOf(s, [&] { s->touchPay(nullptr, kEnded); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::recharge::CGetRechargeFields>()));
    tresk::testsupport::asPressOf(s, [&] { s->touchLimitSale(nullptr, kEnded); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::recharge::CGetRechargeFields>(), 2));
    auto asked = h->sentOf<pto::recharge::CGetRechargeFields>(idOf<pto::recharge::CGetRechargeFields>());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].type(), 2);
    EXPECT_EQ(asked[1].type(), 3);
}

// The settings panel opened from the lobby with the app's own answers: the server's answer to
// a match-area pick reaches the panel through the lobby.
class SettingsFromTheLobby : public LobbyTest {
protected:
    static constexpr auto kEnded = engine::ui::TouchEventType::Ended;
    void SetUp() override {
        LobbyTest::SetUp();
        app::installLinks();
        for (int id : {180005, 40101, 40105}) addText(id, "T" + std::to_string(id));
        auto m = std::make_unique<pto::user::SSyncMatchAreaInfo>();
        for (auto [id, name] : {std::pair{11u, "north"}, {22u, "south"}, {33u, "east"}}) {
            auto* a = m->add_matchareainfos();
            a->set_areaid(id);
            a->set_areaname(name);
        }
        RoleInfoManager::s_Instance.m_matchAreaInfo = std::move(m);
        QuaryDataManager::s_Instance.m_iMatchArea = 22;  // the recommended area
    }
    void TearDown() override {
        RoleInfoManager::s_Instance.m_matchAreaInfo.reset();
        RoleInfoManager::s_Instance.m_chosenMatchArea = 0;
        QuaryDataManager::s_Instance.m_iMatchArea = 0;
        app::uninstallLinks();
        LobbyTest::TearDown();
    }
    static const std::vector<engine::ui::Widget*>& rows(SettingPanel* p) {
        return p->getZoneWindow()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Panel_1/List")->getItems();
    }
    // The row marked as the confirmed area, -1 when none.
    static int markedRow(SettingPanel* p) {
        for (size_t i = 0; i < rows(p).size(); ++i)
            if (rows(p)[i]->getChildByPath("Text_3")->isVisible()) return static_cast<int>(i);
        return -1;
    }
    static std::string zoneText(SettingPanel* p) {
        return p->getRootNode()->getChildByPathAs<engine::ui::Text>("Root/Page_1/CellList/Cell_9/Tag")->getString();
    }
    // The panel opened from the lobby's button, on a connection the stores listen to; null
    // without it.
    SettingPanel* openPanel() {
        if (!h->connect()) return nullptr;
        // Stores made by earlier tests lost their handlers with those tests' connections.
        data::DataStores::deInit();
        data::DataStores::init();
        MainScene* s = enter();
        if (s == nullptr) return nullptr;
        tresk::testsupport::asPressOf(s, [&] { s->touchSetting(nullptr, kEnded); });
        return dynamic_cast<SettingPanel*>(s->getChildByName(SettingPanel::kChildName));
    }
    // Picks the row, confirms it, and the server answers with that area.
    void pick(SettingPanel* p, size_t row, uint32_t area) {
        tresk::testsupport::asPressOf(p, [&] { p->onClickCell(rows(p)[row]->getChildByPath("Button_1"), kEnded); });
        tresk::testsupport::asPressOf(p, [&] { p->onClickYes(nullptr, kEnded); });
        ASSERT_TRUE(h->waitForSent(idOf<pto::user::CChooseMatchArea>()));
        pto::user::SChooseMatchArea reply;
        reply.set_choosematcharea(area);
        ASSERT_TRUE(h->deliver(idOf<pto::user::SChooseMatchArea>(), reply));
        h->frames(2);
    }
};

TEST_F(SettingsFromTheLobby, APickedMatchAreaRedrawsTheListAndClosesIt) {
    SettingPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);

    // The recommended area: the list marks it and the box says so; its button closes the list.
    panel->showSelectZone();
    ASSERT_NE(panel->getZoneWindow(), nullptr);
    EXPECT_EQ(markedRow(panel), -1);
    pick(panel, 1, 22);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_chosenMatchArea, 22u);
    ASSERT_NE(panel->getZoneWindow(), nullptr);
    EXPECT_EQ(markedRow(panel), 1);
    SingleButtonBox* box = PopBoxesManager::Instance()->m_pSingleButtonBox;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips")->getString(), "T180005");
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, kEnded); });
    EXPECT_EQ(panel->getZoneWindow(), nullptr);
    EXPECT_EQ(zoneText(panel), "T40105");

    // Another area closes the list at once.
    panel->showSelectZone();
    pick(panel, 2, 33);
    EXPECT_EQ(panel->getZoneWindow(), nullptr);
    EXPECT_EQ(zoneText(panel), "T40101");
}

// The match areas come again (a reconnect's syncs send them) while the panel and its zone list
// are open: both draw the new areas.
TEST_F(SettingsFromTheLobby, MatchAreasSentAgainRedrawTheOpenPanelAndItsList) {
    addText(40102, "T40102");
    RoleInfoManager::s_Instance.m_chosenMatchArea = 33;
    SettingPanel* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    panel->showSelectZone();
    ASSERT_EQ(rows(panel).size(), 3u);
    ASSERT_EQ(zoneText(panel), "T40101");

    pto::user::SSyncMatchAreaInfo areas;
    for (auto [id, name] : {std::pair{22u, "south"}, {44u, "west"}}) {
        auto* a = areas.add_matchareainfos();
        a->set_areaid(id);
        a->set_areaname(name);
    }
    receive(areas);
    ASSERT_NE(panel->getZoneWindow(), nullptr);
    ASSERT_EQ(rows(panel).size(), 2u);
    EXPECT_EQ(rows(panel)[1]->getChildByPathAs<engine::ui::Text>("Text_1")->getString(), "west");
    // The chosen area is none of the new ones.
    EXPECT_EQ(zoneText(panel), "T40102");
}

}  // namespace
}  // namespace lobbytest
