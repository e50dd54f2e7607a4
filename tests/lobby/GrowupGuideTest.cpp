// The growth road's guide page, the story tips popup and the mission list in the real lobby:
// the hero grid and its detail popup, the strategy actions, the recommended items' ways, the
// skill tips and back presses; story texts and pictures; the fixed mission rows.

#include <climits>

#include "config/common/CommonRecords.h"
#include "testkit/AppWays.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "tests/lobby/GrowupFixture.h"
#include "ui/features/growup/GrowupReadStoryTipsHUD.h"
#include "ui/features/growup/MissionHUD.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

using config::task::HeroInfoGuidanceConfig;

// Adds rows for the guide page and opens it. Heroes and strategies are pressed through the
// window's own handlers with a button made on the spot, so a test depends on the id in the
// button's tag and not on where the list shows it.
class GrowupGuideTest : public GrowupTest {
protected:
    void SetUp() override {
        GrowupTest::SetUp();
        CEnhanceMgr::destroyInstance();
    }
    void TearDown() override {
        CEnhanceMgr::destroyInstance();
        // The strategy test switches this flag from case to case; it lives in a static manager, so
        // it is set back for the tests that follow.
        RechargeManager::s_Instance.m_rechargeData.gainFirstPay = true;
        GrowupTest::TearDown();
    }
    // The default ratings 5, 0 and 3 are meant to fill the three bars to 100, 0 and 60 percent.
    // Each hero recommends item 801 in its first list and 802 in the second.
    static HeroInfoGuidanceConfig* hero(int id, int r1 = 5, int r2 = 0, int r3 = 3) {
        auto* h = row<HeroInfoGuidanceConfig>(id);
        h->Name = "hero " + std::to_string(id);
        h->Intro = "intro " + std::to_string(id);
        h->Icon = "hero.png";
        h->PositionScore1 = r1;
        h->PositionScore2 = r2;
        h->PositionScore3 = r3;
        h->Skill = std::make_unique<HeroInfoGuidanceConfig::HeroSkill>();
        h->Skill->Tips = "short";
        h->Skill->DetailTips = "the long skill text";
        for (int item : {801, 802}) {
            auto i = std::make_unique<HeroInfoGuidanceConfig::Item>();
            i->ItemId = item;
            i->Name = "item " + std::to_string(item);
            (item == 801 ? h->ItemList1 : h->ItemList2).push_back(std::move(i));
        }
        return h;
    }
    static void strategy(int id, int category, int action, const std::string& param = "") {
        auto* s = row<config::task::PlayerGuidanceConfig>(id);
        s->Name = "strategy " + std::to_string(id);
        // Categories count from 0 in these tests, so category 2 becomes type 1003.
        s->StrategyType = 1001 + category;
        s->GoAction = action;
        s->GoParam = param;
    }
    GrowupHUD* openGuide(int subTab = 1) {
        GrowupHUD* g = openGrowup();
        // Tabs count from 0, so 4 is the fifth page, read elsewhere as page(5). Sub-tab 1 is used
        // for the strategies and 2 for the hero grid.
        tresk::testsupport::asPressOf(g, [&] { g->setTab(4); });
        g->setGuildTab(subTab);
        return g;
    }
    void pressStrategy(GrowupHUD* g, int id) {
        auto* b = engine::ui::Button::create();
        // The handler learns which strategy was pressed from the tag, so even one of a category
        // not on show can be pressed.
        b->setTag(id);
        tresk::testsupport::asPressOf(g, [&] { g->onClickStrategyGoButton(b, kEnded); });
    }
    void openHero(GrowupHUD* g, int id) {
        auto* b = engine::ui::Button::create();
        b->setTag(id);
        tresk::testsupport::asPressOf(g, [&] { g->onClickHeroInfoButton(b, kEnded); });
    }
};

TEST_F(GrowupGuideTest, TwelveHeroesFillThreeRowsAndTheDetailShowsRatingsAndArrows) {
    // Five cells to a row: twelve heroes take 5 + 5 + 2, hence three rows, with the last showing
    // its first two cells.
    for (int i = 1; i <= 12; ++i) hero(i);
    enterLobby();
    GrowupHUD* g = openGuide(2);
    auto* list = dynamic_cast<engine::ui::ListView*>(in(g->page(5), "Page/Page_2/List"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    std::string last;
    // One digit for each cell, 1 for shown, so a failure prints the whole pattern of the row.
    for (int k = 1; k <= 5; ++k) last += shown(in(list->getItem(2), "Cell_" + std::to_string(k))) ? '1' : '0';
    EXPECT_EQ(last, "11000");
    EXPECT_EQ(g->heroIds().size(), 12u);
    EXPECT_EQ(textOf(in(list->getItem(0), "Cell_2/FileNode_1/Name")), "hero 2");

    struct Case {
        int id;
        bool left, right;
    };
    // The first hero has no left arrow, the last no right one, and a middle one has both. Hero 6
    // comes last because the checks after the loop go on from its popup.
    for (const Case& c : {Case{1, false, true}, Case{12, true, false}, Case{6, true, true}}) {
        openHero(g, c.id);
        ASSERT_NE(g->heroDetail(), nullptr);
        EXPECT_EQ(shown(in(g->heroDetail(), "Root/Btn_Left")), c.left) << c.id;
        EXPECT_EQ(shown(in(g->heroDetail(), "Root/Btn_right")), c.right) << c.id;
        EXPECT_EQ(textOf(in(g->heroDetail(), "Root/Hero/Card/Name")), "hero " + std::to_string(c.id));
    }
    // A rating point is worth 20 percent: 5, 0 and 3 give 100, 0 and 60.
    const int percents[3] = {100, 0, 60};
    for (int i = 0; i < 3; ++i) {
        auto* bar = dynamic_cast<engine::ui::LoadingBar*>(
            in(g->heroDetail(), "Root/Hero/Position/Cell_" + std::to_string(i + 1) + "/Bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercent(), static_cast<float>(percents[i]));
    }
    // The arrows step through the grid's order.
    click(in(g->heroDetail(), "Root/Btn_right"));
    // Positions count from 0: hero 6 stood at 5, and one step right gives 6, which is hero 7.
    EXPECT_EQ(g->heroPosition(), 6);
    EXPECT_EQ(textOf(in(g->heroDetail(), "Root/Hero/Card/Name")), "hero 7");
    // Without an enhance record the buy button hides and the information is still filled.
    EXPECT_FALSE(shown(in(g->heroDetail(), "Root/Hero/Btn_Buy")));
    auto* info = dynamic_cast<engine::ui::ListView*>(in(g->heroDetail(), "Root/Info/List"));
    ASSERT_NE(info, nullptr);
    // Row 0 holds the introduction, row 2 the skill, and rows 4 and 6 the recommended items 801
    // and 802; the tests below press the buttons by these indexes.
    ASSERT_EQ(info->getItems().size(), 7u);
    EXPECT_EQ(textOf(in(info->getItem(0), "Tag")), "intro 7");
    EXPECT_EQ(textOf(in(info->getItem(4), "Name")), "item 801");
}

// Ratings of the table past the bar's scale fill it; below nothing they leave it empty.
TEST_F(GrowupGuideTest, RatingsPastTheIntRangeFillTheBar) {
    // At 20 percent a point these products do not fit an int. INT_MAX times 20 cut to 32 bits
    // would be -20 and leave the first bar empty where it must be full, so the scaling has to be
    // limited without overflowing.
    hero(1, INT_MAX, INT_MIN, 500000000);
    enterLobby();
    GrowupHUD* g = openGuide(2);
    openHero(g, 1);
    ASSERT_NE(g->heroDetail(), nullptr);
    const float percents[3] = {100.f, 0.f, 100.f};
    for (int i = 0; i < 3; ++i) {
        auto* bar = dynamic_cast<engine::ui::LoadingBar*>(
            in(g->heroDetail(), "Root/Hero/Position/Cell_" + std::to_string(i + 1) + "/Bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercent(), percents[i]) << i;
    }
}

TEST_F(GrowupGuideTest, OneHeroHasNoArrowsAndSixStarsHideTheStar) {
    // The guide row leads to the star count in three steps: hero 1 names skin 41, the skin points
    // to hero 31, and the upgrade store is keyed by 31.
    auto* select = row<config::hero::HeroSelectConfig>(31);
    auto* skin = row<config::hero::HeroSkinConfig>(41);
    skin->Hero = select;
    hero(1)->HeroSkinId = 41;
    enterLobby();
    for (auto [stars, star] : {std::pair{6, false}, std::pair{3, true}}) {
        HeroUpgradeInfo info;
        info.heroId = 31;
        info.lv = stars;
        HeroUpgradeDataManager::s_Instance.heroes[31] = info;
        GrowupHUD* g = openGuide(2);
        // The first opening makes the popup, so that there is a star node to work on.
        openHero(g, 1);
        EXPECT_FALSE(shown(in(g->heroDetail(), "Root/Btn_Left")));
        EXPECT_FALSE(shown(in(g->heroDetail(), "Root/Btn_right")));
        engine::Node* cardStar = in(g->heroDetail(), "Root/Hero/Card/Star");
        // The star is set to the opposite of what is expected before the second opening, so the
        // check passes only when opening the popup sets it anew.
        cardStar->setVisible(!star);
        openHero(g, 1);
        EXPECT_EQ(shown(cardStar), star) << stars;
    }
    // The upgrade store is static and would keep hero 31 for later tests.
    HeroUpgradeDataManager::s_Instance.heroes.clear();
}

TEST_F(GrowupGuideTest, StrategyActionsJumpCloseOrKeepTheWindow) {
    // The level that strategy 2 needs: at 19 it stays and shows the tip "level 20", at 20 it
    // jumps.
    row<config::common::SvrGameConfig>(6770240)->Value = "20";
    strategy(1, 0, 1);
    strategy(2, 0, 7);
    strategy(3, 1, 10);
    strategy(4, 1, 11);
    // For actions 12 and 16 the parameter is the id of a text: 4444 is the tip for a player who
    // has already paid, 5555 the question in the confirm box.
    strategy(5, 2, 12, "4444");
    strategy(6, 2, 13);
    strategy(7, 3, 16, "5555");
    strategy(8, 3, 14);
    addText(4444, "already paid");
    addText(5555, "sure?");
    enterLobby();
    struct Case {
        int id, level;
        bool firstPaid;
        std::vector<std::string> calls;
        bool stays;
        int tab;  // the tab shown after, -1 for a removed window
        std::string tip;
    };
    // Strategy 5 is there twice because its outcome turns on the first payment. Strategy 7 is
    // missing because its action waits for a confirmation; it has its own steps after the loop.
    const Case cases[] = {
        {1, 10, false, {"jump 2300"}, false, -1, ""},
        {2, 19, false, {}, true, 4, "level 20"},
        {2, 20, false, {"jump 18000"}, false, -1, ""},
        {3, 10, false, {}, true, 3, ""},
        {4, 10, false, {}, true, 1, ""},
        {5, 10, true, {}, true, 4, "already paid"},
        {5, 10, false, {"touchFirstPay"}, false, -1, ""},
        {6, 10, false, {"jump 7500 node"}, false, -1, ""},
        {8, 10, false, {"touchShare"}, false, -1, ""},
    };
    for (const Case& c : cases) {
        // Level, payment, recorded calls and tip all outlive a round, so each is set again before
        // the press; a tip left from the case before would otherwise be read as this one's.
        RoleInfoManager::s_Instance.m_selfInfo.level = static_cast<uint32_t>(c.level);
        // The flag has the opposite sense of the case's field: true means the first payment is
        // still open.
        RechargeManager::s_Instance.m_rechargeData.gainFirstPay = !c.firstPaid;
        jumps.calls.clear();
        MessageTip::deinit();
        GrowupHUD* g = openGuide();
        // Brings up the strategy popup, so that the check after the press shows it being hidden
        // and not merely absent.
        tresk::testsupport::asRedrawOf(g, [&] { g->refreshGuildStrategy(1); });
        ASSERT_NE(g->strategyPopup(), nullptr);
        pressStrategy(g, c.id);
        EXPECT_EQ(jumps.calls, c.calls) << c.id;
        EXPECT_FALSE(g->strategyPopup()->isVisible()) << c.id;
        // Asks the lobby again instead of relying on g, which still points to the window when the
        // lobby has dropped it.
        EXPECT_EQ(growup() != nullptr, c.stays) << c.id;
        if (c.stays) {
            EXPECT_EQ(shownTab(g), c.tab) << c.id;
        }
        EXPECT_EQ(lastTip(), c.tip) << c.id;
    }

    // Action 16 closes only on confirmation, and a window gone before the choice is not touched.
    jumps.calls.clear();
    GrowupHUD* g = openGuide();
    pressStrategy(g, 7);
    auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
    ASSERT_NE(box, nullptr);
    // Until the box is answered, nothing may have happened: the window stands and no jump is on
    // record.
    EXPECT_NE(growup(), nullptr);
    EXPECT_TRUE(jumps.calls.empty());
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, kEnded); });
    EXPECT_EQ(jumps.calls, (std::vector<std::string>{"jump 7100 node"}));
    EXPECT_EQ(growup(), nullptr);
    jumps.calls.clear();
    g = openGuide();
    pressStrategy(g, 7);
    // The window goes while the question is still open, and a frame runs before the answer. The
    // confirmation then has to notice this and leave out the jump, which would have been given a
    // node of the closed window.
    tresk::testsupport::closeAsPress(lobby()->getChildByName("GrowupHUD"));
    h->step();
    tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, kEnded); });
    EXPECT_TRUE(jumps.calls.empty());
}

TEST_F(GrowupGuideTest, ARecommendedItemOpensItsWaysOrSaysThereAreNone) {
    hero(1);
    auto* jump = row<config::item::ItemJumpConfig>(90);
    auto* withWays = row<config::item::BaseItemConfig>(801);
    // One empty way is enough: 801 has something to list, while 802 has a jump record with no ways
    // in it.
    jump->Ways.push_back(std::make_unique<config::item::ItemJumpConfig::JumpTypeCell>());
    withWays->Jump = jump;
    auto* bare = row<config::item::ItemJumpConfig>(91);
    row<config::item::BaseItemConfig>(802)->Jump = bare;
    enterLobby();
    GrowupHUD* g = openGuide(2);
    openHero(g, 1);
    auto* info = dynamic_cast<engine::ui::ListView*>(in(g->heroDetail(), "Root/Info/List"));
    // Row 6 is item 802, the one without ways. It is pressed first, while no CJumpView can be left
    // from the other item, so the null check means something.
    click(in(info->getItem(6), "Btn_Getway"));
    EXPECT_EQ(lastTip(), "T1561");
    EXPECT_EQ(g->getChildByName("CJumpView"), nullptr);
    click(in(info->getItem(4), "Btn_Getway"));
    EXPECT_NE(g->getChildByName("CJumpView"), nullptr);

    // The skill row's button opens the skill tips with the detail text; its space hides them.
    click(in(info->getItem(2), "Btn_Getway"));
    // The tips hang under the hero popup and are hidden, not removed, by a press on their space,
    // so the same node can be checked afterwards.
    engine::Node* tips = g->heroDetail()->getChildByName("growupGuideDetailSkillTips");
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(textOf(in(tips, "Wnd/Main/Tips_2")), "the long skill text");
    click(in(tips, "Space"));
    EXPECT_FALSE(tips->isVisible());
}

TEST_F(GrowupGuideTest, OneBackPressClosesOnlyTheTopmostPopup) {
    hero(1);
    enterLobby();
    GrowupHUD* g = openGuide(2);
    openHero(g, 1);
    // Both the popup and the window could take the key. The first press may hide the popup alone,
    // and the second then reaches the window.
    h->key(engine::KeyCode::Back);
    EXPECT_FALSE(g->heroDetail()->isVisible());
    EXPECT_TRUE(g->root()->isVisible());
    h->key(engine::KeyCode::Back);
    EXPECT_FALSE(g->root()->isVisible());
}

// --- the story tips popup

class GrowupStoryTest : public GrowupTest {
protected:
    static void story(int id, int kind, const std::string& text, const std::string& picture = "") {
        // The story text is a row of its own, one id above the item: story(100, ...) makes item
        // 100 pointing to text 101. The kind is stored in the item's second classification, where
        // 5 selects the text panel and 28 the picture panel in these tests.
        auto* s = row<config::item::StoryDetailConfig>(id + 1);
        s->Content = text;
        s->Picture = picture;
        auto* i = row<config::item::BaseItemConfig>(id);
        i->Name = "story " + std::to_string(id);
        i->Classification[1] = kind;
        i->Story = s;
    }
    GrowupReadStoryTipsHUD* popup() {
        // Null once the popup has been removed from the lobby, which is how the closing is
        // checked.
        return dynamic_cast<GrowupReadStoryTipsHUD*>(lobby()->getChildByName("ReadStoryTipsHUD"));
    }
};

TEST_F(GrowupStoryTest, TheStoryFillsItsPanelAndScrollsOnlyWhenLong) {
    story(100, 5, "Dear #1, hello");
    // Long enough to outgrow the panel, so that this story has to scroll and the short one does
    // not.
    story(200, 28, std::string(4000, 'x'));
    // The name put in for #1 ends before the number sign: the story greets "Ann", not "Ann#1234".
    RoleInfoManager::s_Instance.m_selfInfo.nickName = "Ann#1234";
    enterLobby();
    lobby()->pushReadStoryGetTipsHUD(100);
    // Lets the lobby run on for a while before the popup is looked up.
    h->frames(40);
    GrowupReadStoryTipsHUD* p = popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getLocalZOrder(), 300);
    engine::Node* text = in(p->root(), "Root/Wnd/Text");
    EXPECT_TRUE(shown(text));
    EXPECT_FALSE(shown(in(p->root(), "Root/Wnd/Picture")));
    EXPECT_EQ(textOf(in(p->root(), "Root/Wnd/Title")), "story 100");
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(in(text, "ScrollView"));
    ASSERT_NE(scroll, nullptr);
    engine::Node* label = in(scroll->getInnerContainer(), "Panel/Text");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(textOf(label), "Dear Ann, hello");
    // Inner and visible height are equal, so there is nothing to scroll.
    EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, scroll->getContentSize().height);

    // A second story in the same popup: the picture layout, as high as its text.
    p->showWithStoryId(200);
    // The popup is reused, so the change of kind has to hide the text panel as well as show the
    // picture panel.
    engine::Node* picture = in(p->root(), "Root/Wnd/Picture");
    EXPECT_TRUE(shown(picture));
    EXPECT_FALSE(shown(text));
    auto* tall = dynamic_cast<engine::ui::ScrollView*>(in(picture, "ScrollView"));
    engine::Node* long_ = in(tall->getInnerContainer(), "Panel/Text");
    ASSERT_NE(long_, nullptr);
    EXPECT_GT(long_->getContentSize().height, tall->getContentSize().height);
    // The scroll area takes the height of the text, and the label's y is that same height; both
    // have to follow when another story is longer or shorter.
    EXPECT_FLOAT_EQ(tall->getInnerContainerSize().height, long_->getContentSize().height);
    EXPECT_FLOAT_EQ(long_->getPositionY(), long_->getContentSize().height);

    // An id without an item record shows neither panel; the close button removes the popup.
    p->showWithStoryId(999);
    EXPECT_FALSE(shown(picture));
    EXPECT_FALSE(shown(text));
    click(in(p->root(), "Root/Wnd/Btn_Close"));
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(GrowupStoryTest, APictureStoryWithoutAPictureKeepsTheLayoutsImage) {
    story(300, 28, "short");
    enterLobby();
    // Opened without the lobby's push, so the popup can be examined before it is given a story.
    GrowupReadStoryTipsHUD* p = tresk::testsupport::openedInPressOf<GrowupReadStoryTipsHUD>(
        lobby(), lobby(), "ReadStoryTipsHUD", 300, [] { return GrowupReadStoryTipsHUD::create(); });
    ASSERT_NE(p, nullptr);
    auto* image = dynamic_cast<engine::ui::ImageView*>(in(p, "GrowupReadStoryTipsLayer/Root/Wnd/Picture/Image"));
    EXPECT_EQ(image, nullptr);  // not loaded before the first story
    p->showWithStoryId(300);
    image = dynamic_cast<engine::ui::ImageView*>(in(p->root(), "Root/Wnd/Picture/Image"));
    ASSERT_NE(image, nullptr);
    // No texture file was set: the empty picture name in the table is not passed on as a file to
    // load.
    EXPECT_TRUE(image->getTextureFile().empty());
    EXPECT_TRUE(shown(in(p->root(), "Root/Wnd/Picture")));
}

// --- the mission list

TEST_F(GrowupTest, TheMissionListHasFourteenInertRowsAndItsBackButtonCloses) {
    enterLobby();
    tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchMission(nullptr, kEnded); });
    engine::Node* mission = lobby()->getChildByName("Mission");
    ASSERT_NE(mission, nullptr);
    auto* list = dynamic_cast<engine::ui::ListView*>(in(mission, "Mission/RC/content"));
    ASSERT_NE(list, nullptr);
    // No mission rows were made for this test, so the fourteen do not depend on the tables.
    ASSERT_EQ(list->getItems().size(), 14u);
    for (int i = 0; i < 14; ++i) {
        engine::Node* go = in(list->getItem(static_cast<size_t>(i)), "bottom/go");
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->getTag(), i);
        // click() asserts that a listener is bound, so the buttons do react to a touch; inert
        // means that the press leaves the same window in the lobby, as checked after the loop.
        click(go);
    }
    EXPECT_EQ(lobby()->getChildByName("Mission"), mission);
    // The row template is found in the resource root's own case.
    bool fellBack = false;
    // Searches the whole log, since a row built by the fallback might pass the checks above and
    // would show only in this message.
    for (const auto& l : h->logs.lines) fellBack = fellBack || l.find("no row template") != std::string::npos;
    EXPECT_FALSE(fellBack);
    click(in(mission, "Mission/LT/back"));
    EXPECT_EQ(lobby()->getChildByName("Mission"), nullptr);
}

}  // namespace
}  // namespace lobbytest
