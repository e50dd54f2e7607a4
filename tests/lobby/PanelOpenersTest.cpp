// The lobby's panel openers of the battle area, the left bar and part of the right bar.

#include "common/common.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "ui/lobby/GuiJumpManager.h"
#include "config/common/CommonRecords.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace lobbytest {
namespace {

// What the lobby asks of its feature panels goes into one list as text, so a test can check the
// order across different calls. fail makes initPanel report failure, but the call is still noted.
struct Panels : ui::neighbours::LobbyFeatureCalls {
    std::vector<std::string> calls;
    bool fail = false;
    bool initPanel(const char* cls, engine::Node*, int arg) override {
        calls.push_back(std::string(cls) + " " + std::to_string(arg));
        return !fail;
    }
    // The prefix keeps a refresh apart from a set-up of the same class, which is how the seven
    // days test tells them apart.
    void refreshPanel(const char* cls, engine::Node*) override { calls.push_back(std::string("refresh ") + cls); }
    void openEnhancePanel(int page, int a, int b, int card) override {
        calls.push_back("enhance " + std::to_string(page) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                        std::to_string(card));
    }
    void clearEnhanceRedPointFlag() override { calls.push_back("clear flag"); }
};

class OpenersTest : public LobbyTest {
protected:
    // The one list serves both SetUp and TearDown, so each maker installed is also removed.
    static constexpr const char* kPanels[] = {"JewelBox",     "SeasonMapInfoHUD", "HeroUpgradeHUD",      "CBagView",
                                              "RankingListHUD", "SevenDaysHUD",   "FirstPayHUD",         "SharePanel",
                                              "AnniversaryWebShare"};
    void SetUp() override {
        LobbyTest::SetUp();
        // The makers below give bare layers whatever happens, so a panel's failure to build comes
        // from initPanel in this recorder.
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::swap(&panels);
        for (const char* cls : kPanels)
            ui::neighbours::WindowMakers::install(cls, [] { return static_cast<engine::Node*>(engine::Layer::create()); });
    }
    void TearDown() override {
        for (const char* cls : kPanels) ui::neighbours::WindowMakers::remove(cls);
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::install(nullptr);
        LobbyTest::TearDown();
    }
    // Counts the direct children of that name. getChildByName gives a single node and could not
    // show that a panel was opened twice.
    int named(MainScene* s, const std::string& name) {
        int n = 0;
        for (engine::Node* c : s->getChildren()) n += c->getName() == name ? 1 : 0;
        return n;
    }
    Panels panels;
};

TEST_F(OpenersTest, ReplacedPanelsStayOneOpenedPanelsAdd) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* button;
        const char* child;
        int presses;
        int open;
    };
    // Each button is pressed twice. A count of 1 means the second press left a single panel, and
    // the 2 of SharePanel means it added another on top.
    for (const Case& c : {Case{"Root/BtnBar_1/Btn_4", "BagView", 2, 1}, Case{"Root/BtnBar_2/Btn_FR", "FirstPayHUD", 2, 1},
                          Case{"Root/BtnBar_2/Btn_Share", "SharePanel", 2, 2},
                          Case{"Root/BtnBar_2/Btn_Ranklist", "RankingListHUD", 2, 1}}) {
        SCOPED_TRACE(c.button);
        engine::Node* b = at(c.button);
        ASSERT_NE(b, nullptr);
        // The button is made visible by hand, so the case does not depend on whether the lobby
        // shows it at this moment.
        b->setVisible(true);
        for (int i = 0; i < c.presses; ++i) press(b);
        EXPECT_EQ(named(s, c.child), c.open);
    }
    // The seven days: an open one is refreshed, not replaced.
    tresk::testsupport::asPressOf(s, [&] { s->touchSevenDays(nullptr, engine::ui::TouchEventType::Ended); });
    tresk::testsupport::asPressOf(s, [&] { s->touchSevenDays(nullptr, engine::ui::TouchEventType::Ended); });
    // The child is called SevenDays while its class is SevenDaysHUD, so the scene and the recorder
    // are asked for different names.
    EXPECT_EQ(named(s, "SevenDays"), 1);
    EXPECT_EQ(panels.calls.back(), "refresh SevenDaysHUD");
    // A press dragged off never opens.
    tresk::testsupport::closeAsPress(s->getChildByName("BagView"));
    touch(at("Root/BtnBar_1/Btn_4"), engine::ui::TouchEventType::Began);
    touch(at("Root/BtnBar_1/Btn_4"), engine::ui::TouchEventType::Canceled);
    EXPECT_EQ(named(s, "BagView"), 0);
    // A panel that cannot be built is not added.
    panels.fail = true;
    press(at("Root/BtnBar_1/Btn_4"));
    EXPECT_EQ(named(s, "BagView"), 0);
}

// The ranking list is set up in its opening, so one made again from its record is set up the
// same way: the lobby set it up after its opening, and a copy made from the record was a bare
// layer.
TEST_F(OpenersTest, TheRankingListMadeAgainFromItsRecordIsSetUpAsTheLobbySetItUp) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    engine::Node* b = at("Root/BtnBar_2/Btn_Ranklist");
    ASSERT_NE(b, nullptr);
    b->setVisible(true);
    press(b);
    engine::Node* ranking = s->getChildByName("RankingListHUD");
    ASSERT_NE(ranking, nullptr);
    // The set-up must have run exactly once before the copy is made, so that the second entry
    // below can only come from the copy.
    ASSERT_EQ(panels.calls, std::vector<std::string>{"RankingListHUD 0"});
    ASSERT_NE(ranking->windowRecord(), nullptr);
    // The copy is never added to the scene, so this reference is what keeps it alive for the
    // checks.
    const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf(
        "RankingListHUD", [&] { return ui::neighbours::WindowClasses::again(*ranking->windowRecord(), s); }));
    ASSERT_NE(copy.get(), nullptr);
    // The same entry twice, argument included, shows that making the copy went through the same
    // set-up as the press.
    EXPECT_EQ(panels.calls, (std::vector<std::string>{"RankingListHUD 0", "RankingListHUD 0"}));
}

TEST_F(OpenersTest, TheHeroUpgradeNeedsALevelAboveTheRow) {
    auto* row = new config::common::SvrGameConfig();
    row->Id = 6000240;
    // The row holds the level as text. The player must be above it and not just reach it: level 20
    // gets tip 60004 and no window, level 21 opens it.
    row->Value = "20";
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), row);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto& self = RoleInfoManager::s_Instance.m_selfInfo;
    self.level = 20;
    press(at("Root/BtnBar_1/Btn_2"));
    EXPECT_EQ(tips(), std::vector<int>{60004});
    EXPECT_EQ(s->getChildByName("HeroUpgradeHUD"), nullptr);
    self.level = 21;
    press(at("Root/BtnBar_1/Btn_2"));
    EXPECT_NE(s->getChildByName("HeroUpgradeHUD"), nullptr);
    // The player's data is shared between tests, so the raised level is not left behind.
    self.level = 10;
}

TEST_F(OpenersTest, TheJewelBoxOpensOnlyUnlockedAndTheFirstWinTipsToggle) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // A reference into the shared player data, so the changes below are what the lobby reads at
    // the next press.
    auto& box = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0];
    box.unlockState = 0;
    tresk::testsupport::asPressOf(s, [&] { s->onClickJewelBox(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(tips(), std::vector<int>{10220});
    EXPECT_EQ(s->getChildByName("JewelBox"), nullptr);
    box.unlockState = 1;
    tresk::testsupport::asPressOf(s, [&] { s->onClickJewelBox(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_NE(s->getChildByName("JewelBox"), nullptr);

    // The tips are followed through this pointer right below, so the test has to stop here when
    // there are none.
    ASSERT_NE(s->m_pFirstWinTips, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->onClickFirstWin(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_TRUE(s->m_pFirstWinTips->isVisible());
    EXPECT_TRUE(s->m_pSpaceMask->isVisible());
    // The same handler closes what it opened: it goes by whether the tips are showing.
    tresk::testsupport::asPressOf(s, [&] { s->onClickFirstWin(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_FALSE(s->m_pFirstWinTips->isVisible());
}

TEST_F(OpenersTest, TheCollectButtonOpensTheEnhancePanelAndClearsItsFlag) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    press(at("Root/BtnBar_1/Btn_1"));
    // The numbers are page 1, two zeros and card -1. The list also fixes the order, with the flag
    // cleared after the panel is opened.
    EXPECT_EQ(panels.calls, (std::vector<std::string>{"enhance 1 0 0 -1", "clear flag"}));
}

TEST_F(OpenersTest, TheSeasonButtonAcknowledgesTheLevelOnlyWhenTheRequestGoesOut) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* point = engine::Node::create();
    at("Root/Battle/Btn_5")->addChild(point, 0, "Point");
    auto& role = RoleInfoManager::s_Instance;
    role.m_selfInfo.fightLevel = 7;
    // The acknowledged level starts out different from the fight level 7, so there is something to
    // acknowledge.
    role.m_ackFightLevel = -1;
    tresk::testsupport::asPressOf(s, [&] { s->onClickOpenSeasonMapInfo(nullptr, engine::ui::TouchEventType::Ended); });  // disconnected
    EXPECT_EQ(tips(), std::vector<int>{MainScene::kTipNetworkError});
    // The level stays unacknowledged when nothing could be sent, so the press after connecting
    // still has it to report.
    EXPECT_EQ(role.m_ackFightLevel, -1);
    ASSERT_TRUE(h->connect());
    tresk::testsupport::asPressOf(s, [&] { s->onClickOpenSeasonMapInfo(nullptr, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(h->waitForSent(idOf<pto::common::CReachLevelACK>()));
    EXPECT_EQ(h->sentOf<pto::common::CReachLevelACK>(idOf<pto::common::CReachLevelACK>())[0].fightlevel(), 7u);
    EXPECT_EQ(role.m_ackFightLevel, 7);
    // The panel was set up on both presses. The missing connection holds back the acknowledgement
    // but not the window.
    EXPECT_EQ(std::count(panels.calls.begin(), panels.calls.end(), "SeasonMapInfoHUD 0"), 2);
    role.m_ackFightLevel = -1;
}

TEST_F(OpenersTest, TheLuckBagLayerClosesByItsButtonOrTheBackKey) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchLuckBag(nullptr, engine::ui::TouchEventType::Ended); });
    // The second press must not stack another layer on the first.
    tresk::testsupport::asPressOf(s, [&] { s->touchLuckBag(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(named(s, "LuckBagLayer"), 1);
    ASSERT_NE(s->luckBagWebNode(), nullptr);
    press(s->luckBagWebNode()->getChildByPath("Root/Wnd/Btn_Go"));
    EXPECT_NE(s->getChildByName("AnniversaryWebShare"), nullptr);
    EXPECT_NE(s->getChildByName("LuckBagLayer"), nullptr);  // stays under the page
    tresk::testsupport::closeAsPress(s->getChildByName("AnniversaryWebShare"));
    // The back key closes the layer only (the lobby's own back key is not reached).
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(s->getChildByName("LuckBagLayer"), nullptr);
    // The web node goes with its layer, so it has to be asked for again after each opening and not
    // kept.
    EXPECT_EQ(s->luckBagWebNode(), nullptr);
    tresk::testsupport::asPressOf(s, [&] { s->touchLuckBag(nullptr, engine::ui::TouchEventType::Ended); });
    press(s->luckBagWebNode()->getChildByPath("Root/Wnd/Title/Btn_Close"));
    EXPECT_EQ(s->getChildByName("LuckBagLayer"), nullptr);
}

// The layer wires its own presses as it opens: a copy made again from its record, as the checks
// make one, has a Go that opens the share page over it and a close that closes the copy alone.
// The lobby's dispatcher runs its opener by name, as a feature window or a check does.
TEST_F(OpenersTest, ACopyOfTheLuckBagLayerPressesAsTheLayerDoes) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    tresk::testsupport::asPressOf(s, [&] { GuiJumpManager::runOpener(*s, "touchLuckBag", 0); });
    engine::Node* layer = s->getChildByName("LuckBagLayer");
    ASSERT_NE(layer, nullptr);
    const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(layer, s);
    ASSERT_NE(copy.get(), nullptr);
    // The copy gets a name of its own, so that looking up LuckBagLayer still finds the layer it
    // was made from.
    tresk::testsupport::asOpeningOf("LuckBagLayer", [&] { s->addChild(copy.get(), 101, "LuckBagLayerCopy"); });
    // The path starts at the layer itself and so passes through Layout. The test above starts at
    // the web node and begins with Root.
    press(copy->getChildByPath("Layout/Root/Wnd/Btn_Go"));
    EXPECT_NE(s->getChildByName("AnniversaryWebShare"), nullptr);
    tresk::testsupport::closeAsPress(s->getChildByName("AnniversaryWebShare"));
    press(copy->getChildByPath("Layout/Root/Wnd/Title/Btn_Close"));
    // The reference held here keeps the copy alive after it leaves the scene, so its parent can
    // still be asked for.
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(s->getChildByName("LuckBagLayer"), layer) << "the layer it was copied from stays";
}

}  // namespace
}  // namespace lobbytest
