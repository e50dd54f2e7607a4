// The hero window opened from the lobby with the app's answers: its shell, the two carousels,
// the ordered hero list, the shown hero's details, the introduction page and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "engine/Timeline.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/DrawNode.h"
#include "engine/ui/Text.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "tests/lobby/HeroFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/ModelWidgetCalls.h"

// Named: the test sources build in unity batches.
namespace herowindowtest {

using namespace herotest;
using engine::ui::TouchEventType;

// Counts HeroWindowClosed as the team panel hears it.
struct CloseCounter : ILogicEventHandler {
    // The callback captures this, so the counter has to stay at one address for as long as it is
    // registered. The owner pointer passed here is the one the destructor uses to take the
    // callback off again.
    CloseCounter() {
        Singleton<LogicEventSystem>::ms_Singleton->HeroWindowClosed->RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            ++count;
            return true;
        });
    }
    // Unregisters with the same key and owner as the constructor. Without it the event would keep
    // a callback into a destroyed stack object once the test has ended, and the next close would
    // call it.
    ~CloseCounter() override { Singleton<LogicEventSystem>::ms_Singleton->HeroWindowClosed->UnRegisterCallback(engine::doors::key(), this); }
    int count = 0;
};

// Gives an empty string both when no tip object exists and when it has no root yet, so a test can
// check that nothing was shown without first making a tip.
std::string tipText() {
    MessageTip* tip = MessageTip::getInstance();
    if (tip == nullptr || tip->getRoot() == nullptr) return "";
    return nodes::getText(tip->getRoot()->getChildByPath("Root/Cell/Tips"));
}

using HeroWindow = HeroTest;

TEST_F(HeroWindow, TheHeroButtonOpensItOnTheEnhanceTabAndAsksForTheList) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // The z-order is part of what opening promises: the window is placed at 100 among the lobby's
    // children.
    EXPECT_EQ(w->getLocalZOrder(), 100);
    EXPECT_EQ(sentOf<pto::logic::CHeroList>().size(), 1u);
    // Run twice, after the first opening and after the second show, so both must leave the same
    // state. Tab indexes count from 0 while the nodes count from 1: current tab 1 is the button
    // Tab_2 and the page Enhance.
    auto checkEnhanceTab = [&] {
        EXPECT_EQ(w->getCurrentTab(), 1);
        EXPECT_FALSE(shownAt("Root/Page/Introduction"));
        EXPECT_TRUE(shownAt("Root/Page/Enhance"));
        EXPECT_FALSE(shownAt("Root/Page/Mastery"));
        auto* tab = nodes::childAs<engine::ui::Button>(w->getRoot(), "Root/Page/TabBar/Tab_2");
        ASSERT_NE(tab, nullptr);
        // The selected tab cannot be pressed again: its button takes no touches and is drawn not
        // bright. Tag_2 is the label of a selected tab and Tag_1 that of an unselected one, so
        // exactly one of the two shows on Tab_2.
        EXPECT_FALSE(tab->isTouchEnabled());
        EXPECT_FALSE(tab->isBright());
        EXPECT_TRUE(shownAt("Root/Page/TabBar/Tab_2/Tag_2"));
        EXPECT_FALSE(shownAt("Root/Page/TabBar/Tab_2/Tag_1"));
        EXPECT_TRUE(shownAt("Root/Page/TabBar/Tab_1/Tag_1"));
    };
    checkEnhanceTab();

    // The introduction tab once, then another: the flag stays.
    tresk::testsupport::asPressOf(w, [&] { w->onClickTabs(node("Root/Page/TabBar/Tab_1"), TouchEventType::Ended); });
    // The flag records that the introduction tab was opened at some time, not that it is the
    // current one. The skin list's snapping after a touch depends on it, so leaving the tab must
    // not clear it.
    EXPECT_TRUE(w->isIntroTabOpened());
    EXPECT_TRUE(shownAt("Root/Page/Introduction"));
    tresk::testsupport::asPressOf(w, [&] { w->onClickTabs(node("Root/Page/TabBar/Tab_3"), TouchEventType::Ended); });
    EXPECT_TRUE(w->isIntroTabOpened());
    EXPECT_EQ(w->getCurrentTab(), 2);
    // A sender that is not a button changes nothing.
    tresk::testsupport::asPressOf(w, [&] { w->onClickTabs(node("Root/Page/Mastery"), TouchEventType::Ended); });
    EXPECT_EQ(w->getCurrentTab(), 2);

    // A second show keeps the nodes, rebuilds the list and pages and asks again.
    engine::Node* root = w->getRoot();
    // Kept to compare by address: the second show rebuilds the list, but its entries must still
    // point at the same records and not at copies.
    const HeroUpgradeInfo* first = w->getHeroList().front();
    // The argument is the index of the hero to start on. The tab goes back to Enhance although the
    // third tab was current before.
    tresk::testsupport::asOpeningOf(HeroUpgradeHUD::kClassName, [&] { w->show(2); });
    EXPECT_EQ(w->getRoot(), root);
    EXPECT_EQ(w->getHeroList().size(), 4u);
    EXPECT_EQ(w->getHeroList().front(), first);
    EXPECT_EQ(w->getCurrentHeroIndex(), 2);
    // The count covers both openings, one request for each. A second show that trusted the list it
    // already had would leave it at 1.
    EXPECT_EQ(sentOf<pto::logic::CHeroList>().size(), 2u);
    checkEnhanceTab();
}

TEST_F(HeroWindow, HeroesListInCardOrderWithTheCardlessOneLast) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->getHeroList().size(), 4u);
    // The order comes from the cards and not from the hero ids. D has no card and therefore no
    // order number, which puts it last.
    EXPECT_EQ((std::vector<int>{heroAt(0), heroAt(1), heroAt(2), heroAt(3)}),
              (std::vector<int>{kHeroB, kHeroC, kHeroA, kHeroD}));
    // The pages, the model nodes and the table cells are indexed by the same hero index, so all
    // three counts must equal the length of the list.
    EXPECT_EQ(w->getHeroPageView()->getPageCount(), 4u);
    EXPECT_EQ(w->getPageModelNodes().size(), 4u);
    // Asked with a null table, so the count has to come from the hero list and must not read the
    // table argument.
    EXPECT_EQ(w->numberOfCellsInTableView(nullptr), 4);
}

// The hero store makes its records again (the tables read anew, a hero enabled for another): the
// list follows the heroes the store holds, by id, as a window opened now lists them, wherever the
// new records lie (a freed record's place may be taken by another hero's).
TEST_F(HeroWindow, TheListFollowsTheStoresHeroesWhenItMakesItsRecordsAgain) {
    constexpr int kHeroE = 50280;
    struct Case {
        const char* name;
        int disabled, enabled;  // 0: none
        std::vector<int> listed;
    };
    // E's card comes first in the order, so a list that kept D's place for it is told apart.
    const Case cases[] = {
        {"the same heroes", 0, 0, {kHeroB, kHeroC, kHeroA, kHeroD}},
        {"one hero for another", kHeroD, kHeroE, {kHeroE, kHeroB, kHeroC, kHeroA}},
        {"one hero fewer", kHeroA, 0, {kHeroE, kHeroB, kHeroC}},
    };
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // Reads the ids through the window's own pointers at the moment of the call. A null entry
    // becomes -1, so it shows up as a difference instead of crashing the test.
    auto listed = [w] {
        std::vector<int> ids;
        for (const HeroUpgradeInfo* hero : w->getHeroList()) ids.push_back(hero != nullptr ? hero->heroId : -1);
        return ids;
    };
    ASSERT_EQ(listed(), (std::vector<int>{kHeroB, kHeroC, kHeroA, kHeroD}));
    // The cases build on each other, as the tables are not reset between them. After the second, D
    // is off and E is on; the third only turns A off, which leaves E, B and C.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.disabled != 0)
            const_cast<config::hero::HeroSelectConfig*>(zeph::xconf::TableConfigs::get<config::hero::HeroSelectConfig>(c.disabled))
                ->Enabled = false;
        // A hero that was not in the tables needs its row, its name and its card before the store
        // is rebuilt, because the rebuild reads them.
        if (c.enabled != 0) {
            auto* e = row<config::hero::HeroSelectConfig>(c.enabled);
            e->Enabled = true;
            e->Name = "hero" + std::to_string(c.enabled);
            e->Enhance = makeCard(9050170, 106, 5, "about E");
        }
        // The rebuild replaces the records the window's list points to. The event on the next line
        // is what makes the window list them again, so nothing may read the window's list between
        // the two calls.
        HeroUpgradeDataManager::s_Instance.initHeroListConfig();
        Singleton<LogicEventSystem>::ms_Singleton->SkillPointUpdate.FireEvent(engine::doors::key(), LogicEventArgs());
        EXPECT_EQ(listed(), c.listed);
        // The table must be resized with the list. With a stale count of 4 in the last case, the
        // table would ask for a fourth cell when only three heroes are left.
        EXPECT_EQ(w->numberOfCellsInTableView(nullptr), static_cast<long>(c.listed.size()));
    }
}

// Worked order: hero 20 has order number -5 and comes first. Heroes 30 and 50 both have 20, so the
// smaller id leads. Heroes 10 and 40 have no card row, through the unknown card 777 and the card
// -1, and follow at the end, again by id.
TEST(HeroOrder, IsATotalOrderEvenForHeroesWithoutACardRow) {
    // Equal order numbers and missing rows: a strict weak order would give any of these orders.
    auto* c1 = configrows::row<config::skill::EnhanceConfig>(900);
    c1->SortOrder = 20;
    auto* c2 = configrows::row<config::skill::EnhanceConfig>(901);
    c2->SortOrder = 20;
    auto* c3 = configrows::row<config::skill::EnhanceConfig>(902);
    c3->SortOrder = -5;
    // Sized once and not grown afterwards, so the pointers collected from it below stay valid
    // through the sort.
    std::vector<HeroUpgradeInfo> heroes(5);
    const int ids[] = {50, 40, 30, 20, 10};
    const int cards[] = {900, -1, 901, 902, 777};  // 777 has no row
    for (int i = 0; i < 5; ++i) {
        heroes[static_cast<size_t>(i)].heroId = ids[i];
        heroes[static_cast<size_t>(i)].heroCardId = cards[i];
    }
    std::vector<HeroUpgradeInfo*> list;
    for (auto& h : heroes) list.push_back(&h);
    // The sort gets the heroes in ascending id order, which is not the expected result, so a sort
    // that does nothing fails the test.
    std::reverse(list.begin(), list.end());
    HeroUpgradeHUD::sortHeroes(list);
    std::vector<int> order;
    for (const auto* h : list) order.push_back(h->heroId);
    EXPECT_EQ(order, (std::vector<int>{20, 30, 50, 10, 40}));
    // This test uses no fixture, so it drops the rows it made itself. Otherwise cards 900 to 902
    // would still be in the tables for the tests that run after it.
    zeph::xconf::TableConfigs::releaseAllForTesting();
}

TEST_F(HeroWindow, ListCellsShowStarsAndBrightHeadsForUsableHeroes) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // A's card becomes a running trial; C is owned with a level; D has no card.
    SEnhanceInfoWithConfig* a = record(kCardA);
    ASSERT_NE(a, nullptr);
    // Times are in milliseconds, so this is one hour from now. A valid time in the future makes
    // the card usable as a trial although it is not owned.
    a->info.set_validtime(CTimeMgr::Instance()->GetCurTime() + 3600 * 1000);
    struct Case {
        size_t index;
        bool starShown;
        const char* star;
        bool bright;
    };
    // B: lv 3 owned; C: lv 0 owned; A: lv 3 trial; D: lv 6 without a card.
    const Case cases[] = {{0, true, "star_abil_3.png", true}, {1, false, "", true}, {2, true, "star_abil_3.png", true},
                          {3, false, "", false}};
    // Stars and brightness follow the usable card and not the hero's level alone: D has level 6
    // but no card, so it gets no star and a grey head. C is usable at level 0, so its head is
    // bright without a star.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        engine::ui::TableViewCell* cell = w->tableCellAtIndex(w->getHeroTableView(), static_cast<long>(c.index));
        ASSERT_NE(cell, nullptr);
        // The tag carries the cell's hero index, so it must be set again each time a cell is
        // filled for another index.
        EXPECT_EQ(cell->getTag(), static_cast<int>(c.index));
        auto* star = nodes::childAs<engine::ui::ImageView>(cell, "Cell_1/Star");
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->isVisible(), c.starShown);
        if (c.starShown) {
            EXPECT_EQ(star->getTextureFile(), c.star);
        }
        auto* head = nodes::childAs<engine::ui::Widget>(cell, "Cell_1/Hero");
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->isBright(), c.bright);
        // The selection mark belongs to the current hero, which is index 0 straight after opening.
        EXPECT_EQ(nodes::shown(nodes::child(cell, "Cell_1/Image")), c.index == 0);
    }
    // The trial over: grey again.
    a->info.set_validtime(CTimeMgr::Instance()->GetCurTime() - 1);
    // The trial ended one millisecond ago and no event was sent. Filling the cell again must
    // compare the time anew and not keep an earlier answer.
    engine::ui::TableViewCell* cell = w->tableCellAtIndex(w->getHeroTableView(), 2);
    EXPECT_FALSE(nodes::childAs<engine::ui::Widget>(cell, "Cell_1/Hero")->isBright());
    // Beyond the list the cell comes back unchanged.
    EXPECT_NE(w->tableCellAtIndex(w->getHeroTableView(), 9), nullptr);
}

TEST_F(HeroWindow, TheListKeepsItsScrollOnARefreshAndResetsOnARebuild) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    engine::ui::TableView* table = w->getHeroTableView();
    ASSERT_NE(table, nullptr);
    const engine::Vec2 start = table->getContentOffset();
    // The table is moved by 7, less than a cell, so a refresh that snaps to whole cells or to the
    // top is noticed. The offset is read back afterwards because the table decides where it really
    // ends up.
    table->setContentOffset(engine::Vec2(0.f, start.y + 7.f), false);
    const engine::Vec2 moved = table->getContentOffset();
    // With false as first argument the cells are redrawn in place and the offset stays. With true,
    // below, the list is rebuilt and the offset returns to the value it had on opening.
    tresk::testsupport::asRedrawOf(w, [&] { w->updateHUD(false, false); });
    EXPECT_EQ(table->getContentOffset().y, moved.y);
    tresk::testsupport::asRedrawOf(w, [&] { w->updateHUD(true, false); });
    EXPECT_EQ(table->getContentOffset().y, start.y);
}

TEST_F(HeroWindow, ScrollByIdSelectsOnTheNextFrameAndJumpToUpgradeLeavesThePages) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // The request only takes effect on the following frame, so the index is still 0 right after
    // the call and becomes 2, the place of A, after one step.
    tresk::testsupport::asPressOf(w, [&] { w->scrollToHeroItemCellByHeroId(kHeroA); });
    EXPECT_EQ(w->getCurrentHeroIndex(), 0);
    h->step();
    EXPECT_EQ(w->getCurrentHeroIndex(), 2);
    // An id that is not in the list must leave the selection alone, also on the frame after, when
    // a delayed selection would run.
    tresk::testsupport::asPressOf(w, [&] { w->scrollToHeroItemCellByHeroId(12345); });  // not listed
    h->step();
    EXPECT_EQ(w->getCurrentHeroIndex(), 2);

    // The fourth hero: it becomes current while the carousel stays on the page it showed.
    const long page = w->getHeroPageView()->getCurrentPageIndex();
    // This is the one path where the current hero and the visible page part on purpose: the index
    // goes to 3 at once while the page index keeps its value.
    tresk::testsupport::asPressOf(w, [&] { w->jumpToUpgrade(w->getHeroList().at(3)); });
    EXPECT_EQ(w->getCurrentHeroIndex(), 3);
    EXPECT_EQ(w->getHeroPageView()->getCurrentPageIndex(), page);
    // A record outside the window's list has no index to go to. It is ignored like a null pointer,
    // and the fourth hero stays current.
    HeroUpgradeInfo foreign;
    tresk::testsupport::asPressOf(w, [&] { w->jumpToUpgrade(&foreign); });
    tresk::testsupport::asPressOf(w, [&] { w->jumpToUpgrade(nullptr); });
    EXPECT_EQ(w->getCurrentHeroIndex(), 3);
}

TEST_F(HeroWindow, TheJumpDispatcherAndTheLuckButtonReachAnOpenWindow) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // The jump's button, pressed on another window.
    tresk::testsupport::asPressOf(lobby(), [&] { ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::get().scrollToHero(w, kHeroC); });
    // The dispatcher goes through the same delayed scroll as the window's own call, so a frame has
    // to pass before C at index 1 is current.
    h->step();
    EXPECT_EQ(w->getCurrentHeroIndex(), 1);
    // A hero with a luck bonus becomes current through the luck button's seam.
    HeroUpgradeDataManager::s_Instance.heroes[kHeroA].luckExpireTime = CTimeMgr::Instance()->GetCurTime() + 60000;
    // The bonus is given one use and a minute of time, which makes A the store's luck hero. Unlike
    // the scroll above, this jump is checked without a step, so it must select at once.
    HeroUpgradeDataManager::s_Instance.heroes[kHeroA].luckLeftCount = 1;
    tresk::testsupport::asPressOf(lobby(), [&] { ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::get().jumpToHeroLuck(w); });
    ASSERT_EQ(HeroUpgradeDataManager::s_Instance.getHeroLuckInfo(), &HeroUpgradeDataManager::s_Instance.heroes[kHeroA]);
    EXPECT_EQ(w->getCurrentHeroIndex(), 2);
}

TEST_F(HeroWindow, DetailsFollowTheShownHero) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // Same index without force changes nothing.
    nodes::setTextAt(w->getRoot(), "Root/Hero/HeroName", "stale");
    // The second argument forces a redraw. Without it, choosing the index already shown returns
    // early, which is why the stale name survives here and is replaced by the forced call below.
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(0, false, true); });
    EXPECT_EQ(textAt("Root/Hero/HeroName"), "stale");
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(0, true, true); });
    EXPECT_EQ(textAt("Root/Hero/HeroName"), "hero20280");
    // Clamping.
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(-3, false, true); });
    // Indexes are clamped to the list: -3 becomes 0, and 17 becomes 3 with four heroes. At either
    // end the arrow that leads no further is drawn not bright.
    EXPECT_EQ(w->getCurrentHeroIndex(), 0);
    EXPECT_FALSE(nodes::childAs<engine::ui::Widget>(w->getRoot(), "Root/Hero/Btn_L")->isBright());
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(17, false, true); });
    EXPECT_EQ(w->getCurrentHeroIndex(), 3);
    EXPECT_FALSE(nodes::childAs<engine::ui::Widget>(w->getRoot(), "Root/Hero/Btn_R")->isBright());
    EXPECT_TRUE(nodes::childAs<engine::ui::Widget>(w->getRoot(), "Root/Hero/Btn_L")->isBright());

    // Upgrade levels 0 (B), 24 (A) and 25 (C, the last).
    const float cw = nodes::child(w->getRoot(), "Root/Page/Enhance/Awaken/Cell_Last")->getContentSize().width;
    struct Case {
        size_t index;
        int totalLv;
        bool button;
        float containerX;
    };
    // The strip moves left as the level rises, but not past 21 cells, so levels 24 and 25 share
    // one position. The level 25 case comes last because it hides the button that the two before
    // it show.
    const Case cases[] = {{0, 0, true, 40.f - cw}, {2, 24, true, 40.f - 21 * cw}, {1, 25, false, 40.f - 21 * cw}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.totalLv);
        tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(static_cast<int>(c.index), true, true); });
        EXPECT_EQ(w->getHeroList()[c.index]->totalLv, c.totalLv);
        // At level 25 there is no next step to pay for, so the button, its check box and its tag
        // go together.
        for (const char* p : {"Root/Page/Enhance/Btn_Enhance", "Root/Page/Enhance/CheckBox", "Root/Page/Enhance/Tag_1"})
            EXPECT_EQ(shownAt(p), c.button) << p;
        EXPECT_FLOAT_EQ(w->getAwakenListView()->getInnerContainerPosition().x, c.containerX);
        // The number follows the total level: 1000 at level 0, 1240 at 24 and 1250 at 25.
        EXPECT_EQ(textAt("Root/Power/Num"), std::to_string(1000 + 10 * c.totalLv));
        const auto& items = w->getAwakenListView()->getItems();
        // There are 25 steps and one more item at the end. That last item stays in the list but is
        // hidden, so code that walks the items has to leave it out.
        ASSERT_EQ(items.size(), 26u);
        EXPECT_FALSE(items[25]->isVisible());
        // Item i stands for step i + 1. Items below the level are lit and the item at the level is
        // the running one: at 24, items 0 to 23 are on and 24 runs; at 25 all are on and none
        // runs.
        for (int i = 0; i < 25; ++i) {
            EXPECT_EQ(nodes::shown(nodes::child(items[static_cast<size_t>(i)], "Skill_Run")), i == c.totalLv) << i;
            EXPECT_EQ(nodes::shown(nodes::child(items[static_cast<size_t>(i)], "Skill_On")), i < c.totalLv) << i;
        }
        // The two ends of the strip are special: the first step hides Image_4_1, while the last
        // real step shows Image_4.
        EXPECT_EQ(nodes::shown(nodes::child(items[0], "Skill_Off/Image_4_1")), false);
        EXPECT_EQ(nodes::shown(nodes::child(items[24], "Skill_Off/Image_4")), true);
        if (c.totalLv == 25) {
            EXPECT_EQ(nodes::child(w->getRoot(), "Root/Page/Enhance/Enhance_Lucky/Lucky")->getOpacity(), 255);
        }
        if (c.totalLv == 24) {
            // The timeline is an action on the node, found by its tag. The cast gives null if no
            // such action runs, so it is asserted before the animation name is read.
            auto* t = dynamic_cast<engine::Timeline*>(nodes::child(w->getRoot(), "Root/Page/Enhance/Astrolabe")
                                                          ->getActionByTag(7010));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->getCurrentAnimation(), "Idle_24");
        }
    }
    // Moving from the last level back down shows the button again.
    tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(0, true, true); });
    // The case before hid the button at the last level, so the redraw must show it again and not
    // only hide it when needed.
    EXPECT_TRUE(shownAt("Root/Page/Enhance/Btn_Enhance"));
    EXPECT_EQ(textAt("Root/Page/Enhance/Text_1"), "T100257 0");
    // The header stars of lv 3.
    for (int s = 1; s <= 5; ++s) {
        auto* star = nodes::childAs<engine::ui::Layout>(w->getRoot(), "Root/Hero/Star/" + std::to_string(s));
        EXPECT_EQ(star->getBackGroundImage(), s <= 3 ? "star_1.png" : "star_0.png");
    }
}

TEST_F(HeroWindow, TheMaterialCountTurnsRedOneAboveTheOwnedCount) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // B at level 0: the next step costs 2.
    auto* num = nodes::childAs<engine::ui::Text>(w->getRoot(), "Root/Page/Enhance/Btn_Enhance/Cost/Num");
    ASSERT_NE(num, nullptr);
    // Owning exactly the cost of 2 is enough and stays in the normal colour; owning 1 turns the
    // number red. The pair guards the boundary against a comparison that is off by one.
    for (auto [owned, red] : {std::pair{2, false}, std::pair{1, true}}) {
        // Replaces the whole stack, which frees the item of the round before. The hero stays the
        // same, so the redraw below has to be forced to pick up the new count.
        ItemManager::s_pItemManager.m_items[kMaterial] = std::make_unique<Item>(kMaterial, owned);
        tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(0, true, false); });
        EXPECT_EQ(num->getString(), "2");
        // Red is told by the green channel being 0, so the test does not depend on the exact
        // shade.
        EXPECT_EQ(num->getTextColor().g == 0, red) << owned;
    }
}

TEST_F(HeroWindow, TheTrialLabelShowsTheLargestUnit) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // A reference to the store's own record. The window's list points at the same record, so a
    // change here reaches the label without any event.
    HeroUpgradeInfo& b = HeroUpgradeDataManager::s_Instance.heroes[kHeroB];
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    struct Case {
        int64_t seconds;
        int experLvl;
        const char* text;  // empty: hidden
    };
    // Only the largest unit is shown and it is rounded down: 90061 s is one day, one hour, one
    // minute and one second and reads 1 day; 3599 s reads 59 minutes. A trial level of 25 picks
    // another set of texts for the same units.
    const Case cases[] = {{90061, 0, "T40301 1"}, {3599, 0, "T40303 59"}, {59, 0, "T40304 59"},
                          {90061, 25, "T40305 1"}, {7200, 25, "T40306 2"}, {0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        b.experLvl = c.experLvl;
        // The end time is absolute and in milliseconds, with 0 meaning that there is no trial. The
        // label is brought up to date by the frame, hence the step after it.
        b.experValidTime = c.seconds > 0 ? now + c.seconds * 1000 : 0;
        h->step();
        EXPECT_EQ(shownAt("Root/Page/Enhance/FreeTime"), c.text[0] != 0);
        if (c.text[0] != 0) {
            EXPECT_EQ(textAt("Root/Page/Enhance/FreeTime"), c.text);
        }
    }
}

// Far ends: more days than an int counts, an hour on top so the double's rounding of the
// milliseconds cannot take a day off.
TEST_F(HeroWindow, TheTrialLabelCountsFarEndsInWholeDays) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    HeroUpgradeInfo& b = HeroUpgradeDataManager::s_Instance.heroes[kHeroB];
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    struct Case {
        int64_t days;
        const char* text;
    };
    // 2147483647 is the largest 32-bit int, so the next case is the first that such a counter
    // would get wrong. The last one is about 8.64e18 milliseconds, which still fits a signed
    // 64-bit number, whose limit is about 9.22e18.
    const Case cases[] = {{366, "T40301 366"},
                          {2147483647, "T40301 2147483647"},
                          {2147483648, "T40301 2147483648"},
                          {3000000000, "T40301 3000000000"},
                          {100000000000, "T40301 100000000000"}};
    b.experLvl = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.days);
        // The days are 64-bit, so the whole product is computed in 64 bits. Near the largest case
        // neighbouring doubles lie 1024 ms apart, and the extra hour is far more than that
        // rounding can take away.
        b.experValidTime = now + (c.days * 86400 + 3600) * 1000;
        h->step();
        EXPECT_TRUE(shownAt("Root/Page/Enhance/FreeTime"));
        EXPECT_EQ(textAt("Root/Page/Enhance/FreeTime"), c.text);
    }
}

TEST_F(HeroWindow, StepTipsOfFifthAndOtherSteps) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // Takes the item index, one less than the step's number in the texts. The step's own button is
    // passed as sender, as the handler has to find out from it which step was pressed.
    auto press = [&](int step) {
        auto* b = nodes::child(w->getAwakenListView()->getItems()[static_cast<size_t>(step)], "Skill_Off/Btn_1");
        tresk::testsupport::asPressOf(w, [&] { w->onClickSkill(b, TouchEventType::Ended); });
    };
    press(24);
    // Step 25 uses the Tips_LV5 panel and the others here the plain Tips panel. Root/Space comes
    // up with the tip, and a press on it closes the tip again.
    EXPECT_TRUE(shownAt("Root/Page/Enhance/Tips_LV5"));
    EXPECT_TRUE(shownAt("Root/Space"));
    EXPECT_EQ(textAt("Root/Page/Enhance/Tips_LV5/Name"), "step 25");
    tresk::testsupport::asPressOf(w, [&] { w->onClickSpace(nullptr, TouchEventType::Ended); });
    EXPECT_FALSE(shownAt("Root/Page/Enhance/Tips_LV5"));
    press(9);
    EXPECT_TRUE(shownAt("Root/Page/Enhance/Tips"));
    // Step 10 shows the skill_on picture in place of a number. Step 8, pressed next while this tip
    // is still up, has to hide the picture and bring the number back.
    EXPECT_TRUE(shownAt("Root/Page/Enhance/Tips/Back/Back_on/skill_on"));
    EXPECT_FALSE(shownAt("Root/Page/Enhance/Tips/Back/Back_on/Text_1"));
    press(7);
    EXPECT_FALSE(shownAt("Root/Page/Enhance/Tips/Back/Back_on/skill_on"));
    EXPECT_EQ(textAt("Root/Page/Enhance/Tips/Back/Back_on/Text_1"), "8");
    EXPECT_EQ(textAt("Root/Page/Enhance/Tips/Tips"), "desc 8");
}

TEST_F(HeroWindow, SkinScalesFollowTheContainerAndTheThirdSkinStartsCentred) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->step();
    engine::ui::ListView* list = w->getSkinListView();
    ASSERT_NE(list, nullptr);
    const auto& items = list->getItems();
    // Three skins make five items: a hidden one at each end lets the first and the last skin reach
    // the centre. Both carry the tag 0 where the others carry their skin id, so the skins are
    // items 1 to 3.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_FALSE(items[0]->isVisible());
    EXPECT_FALSE(items[4]->isVisible());
    EXPECT_EQ((std::vector<int>{items[0]->getTag(), items[1]->getTag(), items[2]->getTag(), items[3]->getTag(),
                                items[4]->getTag()}),
              (std::vector<int>{0, kSkin1, kSkin2, kSkin3, 0}));
    const float cw = w->getSkinCellWidth();
    ASSERT_GT(cw, 0.f);
    // The equipped third skin: the container at -2w, item 3 centred, its model on B's page.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -2.f * cw);
    // The container is already placed at this point. One more frame lets the window work out the
    // centred item from that position before the index and the model are read.
    h->step();
    EXPECT_EQ(w->getCentredSkinIndex(), 3);
    ASSERT_NE(w->currentModel(), nullptr);
    EXPECT_EQ(ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get().getActionStyle(w->currentModel(), true),
              19);

    struct Case {
        float x;
        std::vector<float> scales;
        int centred;
    };
    // Position 0 centres item 1 and each cell further left centres the next. Scale falls from 1.0
    // at the centre to 0.8 one cell away and stays there, so half way between two items both are
    // 0.9, and the tie goes to the later one.
    const Case cases[] = {{0.f, {0.8f, 1.0f, 0.8f, 0.8f, 0.8f}, 1}, {-0.5f * cw, {0.8f, 0.9f, 0.9f, 0.8f, 0.8f}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        list->setInnerContainerPosition(engine::Vec2(c.x, 0.f));
        // A zero time step recomputes scales and the centred index from the position just set,
        // without moving any animation on.
        w->update(0.f);
        for (size_t i = 0; i < items.size(); ++i) EXPECT_NEAR(items[i]->getScale(), c.scales[i], 1e-5f) << i;
        EXPECT_EQ(w->getCentredSkinIndex(), c.centred);
    }
}

TEST_F(HeroWindow, TheSkinsSnapOnlyAfterTheFirstTouchAndTheIntroductionTab) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    engine::ui::ListView* list = w->getSkinListView();
    const float cw = w->getSkinCellWidth();
    auto& events = engine::Director::getInstance().getEventDispatcher();
    // Sent through the dispatcher rather than to a handler, so the test covers the window's own
    // touch listener. Began and ended share the touch id 3 and the same point, which makes a tap
    // without movement.
    auto touchEnd = [&] {
        events.touchBegan(3, engine::Vec2(1, 1));
        events.touchEnded(3, engine::Vec2(1, 1));
    };
    auto settle = [&] { h->frames(12); };  // 0.4 s, beyond the 0.2 s snap
    EXPECT_EQ(w->getCentredSkinIndex(), 3);
    // Item 3 lies at -2 widths, so -1.7 is close enough to be pulled there. The position stays put
    // only if no snap was started.
    list->setInnerContainerPosition(engine::Vec2(-1.7f * cw, 0.f));
    touchEnd();  // the first: never snaps
    settle();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -1.7f * cw);
    touchEnd();  // before the introduction tab: no snap
    settle();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, -1.7f * cw);
    // A cancelled touch always snaps.
    events.touchBegan(3, engine::Vec2(1, 1));
    events.touchCancelled(3, engine::Vec2(1, 1));
    settle();
    EXPECT_NEAR(list->getInnerContainerPosition().x, -2.f * cw, 1e-3f);
    tresk::testsupport::asPressOf(w, [&] { w->onClickTabs(node("Root/Page/TabBar/Tab_1"), TouchEventType::Ended); });
    // A short way from the target, so that the snap can be caught half done: after 0.1 s the
    // container lies strictly between -1.9 and -2 widths, which shows that it glides and does not
    // jump.
    list->setInnerContainerPosition(engine::Vec2(-1.9f * cw, 0.f));
    touchEnd();
    h->frames(3);  // 0.1 s: half way
    EXPECT_GT(list->getInnerContainerPosition().x, -2.f * cw + 1e-3f);
    EXPECT_LT(list->getInnerContainerPosition().x, -1.9f * cw);
    settle();
    EXPECT_NEAR(list->getInnerContainerPosition().x, -2.f * cw, 1e-3f);
}

TEST_F(HeroWindow, ACarouselTouchAlternatesTheModelsStyle) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    engine::Node* model = w->currentModel();
    ASSERT_NE(model, nullptr);
    auto& calls = ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get();
    auto* pages = w->getHeroPageView();
    // Touches are dispatched in world coordinates, so a point inside the carousel has to be
    // converted first.
    const engine::Vec2 at = pages->convertToWorldSpace(engine::Vec2(50, 50));
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.touchBegan(4, at);
    // Checked before the touch ends: the style changes when the touch begins. The model goes from
    // 19 to 16 here and back to 19 with the next touch.
    EXPECT_EQ(calls.getActionStyle(model, true), 16);
    EXPECT_EQ(calls.getActionStyle(model, false), 16);
    events.touchEnded(4, at);
    // Also when the touch goes on into a swipe.
    events.touchBegan(4, at);
    // A move of 300 to the left turns the touch into a swipe. The style must have changed once all
    // the same, and not a second time because of the move.
    events.touchMoved(4, at + engine::Vec2(-300, 0));
    EXPECT_EQ(calls.getActionStyle(model, true), 19);
    events.touchEnded(4, at + engine::Vec2(-300, 0));
}

TEST_F(HeroWindow, TheLaterOfTwoSkinRebuildsInAFrameWins) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    const float cw = w->getSkinCellWidth();
    // The first rebuild centres the third skin; then the choice moves to the second skin.
    w->updateSkin();
    // The last number of an entry is the place the card is chosen for, and -1 means not chosen, so
    // the choice moves from the third skin to the second.
    sync({{kCardB, 1, -1}, {kCardC, 1, -1}, {kCardA, 0, -1}, {kSkinCard2, 1, 0}, {kSkinCard3, 1, -1}});
    w->updateSkin();
    h->step();
    // The list is placed a frame after each rebuild, so two placements were pending. The second
    // skin is item 2, at -1 width; ending at -2 would mean that the older request ran last.
    EXPECT_FLOAT_EQ(w->getSkinListView()->getInnerContainerPosition().x, -1.f * cw);
}

TEST_F(HeroWindow, SkinCellsShowPiecesPricesAndTheEquippedCard) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    const auto& items = w->getSkinListView()->getItems();
    // The equipped third skin and another usable skin of its type.
    w->updateSkinHandle(kSkinCard3);
    // The equip button stays visible for the card already equipped, but is disabled and carries
    // another text. The next card is usable and not equipped, so the same button has to be enabled
    // again.
    EXPECT_TRUE(shownAt("Root/Page/Introduction/Btn_Equip"));
    EXPECT_FALSE(nodes::childAs<engine::ui::Widget>(w->getRoot(), "Root/Page/Introduction/Btn_Equip")->isEnabled());
    EXPECT_EQ(textAt("Root/Page/Introduction/Btn_Equip/Tag"), "T234");
    w->updateSkinHandle(kSkinCard2);
    EXPECT_TRUE(nodes::childAs<engine::ui::Widget>(w->getRoot(), "Root/Page/Introduction/Btn_Equip")->isEnabled());
    EXPECT_EQ(textAt("Root/Page/Introduction/Btn_Equip/Tag"), "T233");
    EXPECT_TRUE(shownAt("Root/Power"));

    // Pieces of the second skin: 3 of 10, then 12 of 10.
    SEnhanceInfoWithConfig* r = record(kSkinCard2);
    // The record is edited in place: without the card and at level 0 the skin counts as one still
    // being collected, which brings up the piece bar.
    ASSERT_NE(r, nullptr);
    r->hasCard = false;
    r->info.set_level(0);
    struct Case {
        int owned, needed, percent;
        const char* text;
        bool compose;
    };
    // 3 of 10 fills 30 percent. 12 of 10 would be 120 and is held at 100. A need of 0 must not be
    // divided by: it gives 0 percent and no compose, although 4 is not less than 0.
    const Case cases[] = {{3, 10, 30, "3/10", false}, {12, 10, 100, "12/10", true}, {4, 0, 0, "4/0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        r->ownPieces = c.owned;
        r->needPieces = c.needed;
        w->updateSkinCell(dynamic_cast<engine::ui::Layout*>(items[2]), zeph::xconf::TableConfigs::get<config::hero::HeroSkinConfig>(kSkin2));
        auto* bar = dynamic_cast<engine::ui::Slider*>(nodes::child(items[2], "Bar"));
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(nodes::getText(nodes::child(bar, "Num")), c.text);
        EXPECT_EQ(bar->getPercent(), c.percent);
        w->updateSkinHandle(kSkinCard2);
        // Compose and buy exclude each other, in both places where the compose button exists, and
        // the power display gives way to them.
        EXPECT_EQ(shownAt("Root/Btn_Up"), c.compose);
        EXPECT_EQ(shownAt("Root/Page/Introduction/Btn_Up"), c.compose);
        EXPECT_EQ(shownAt("Root/Btn_Buy"), !c.compose);
        EXPECT_FALSE(shownAt("Root/Power"));
    }
    // The hero's own card at position 1 never shows the bar while the list is built.
    EXPECT_FALSE(nodes::shown(nodes::child(items[1], "Bar")));
    // A skin the store has no record of offers nothing.
    CEnhanceMgr::Instance()->records.erase(kSkinCard2);
    // The record is gone, so r must not be used from here on. The lookup by card id now finds
    // nothing, and the power display returns as no button takes its place.
    w->updateSkinHandle(kSkinCard2);
    for (const char* p : {"Root/Btn_Up", "Root/Btn_Buy", "Root/Btn_Unlock", "Root/Page/Introduction/Btn_Equip",
                          "Root/Btn_Select"})
        EXPECT_FALSE(shownAt(p)) << p;
    EXPECT_TRUE(shownAt("Root/Power"));
}

// Every state of the centred card decides all its buttons: a window that drew another state
// before (the card gone while a sync was under way) draws what a window opened now draws.
TEST_F(HeroWindow, TheCentredCardsButtonsAreDrawnWholeWhateverWasDrawnBefore) {
    auto* grade = configrows::row<config::hero::HeroSkinGradeConfig>(30286);
    grade->Grade = 1;
    // The grade row points at its card, and that is what ties the grade to the third skin. It is
    // set before the window opens so that the first drawing already sees it.
    grade->Enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(kSkinCard3);
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    ASSERT_EQ(w->getCentredSkinIndex(), 3);
    auto* equip = nodes::childAs<engine::ui::Widget>(w->getRoot(), "Root/Page/Introduction/Btn_Equip");
    ASSERT_NE(equip, nullptr);
    const char* const others[] = {"Root/Btn_Unlock", "Root/Btn_Buy", "Root/Btn_Up", "Root/Page/Introduction/Btn_Unlock",
                                  "Root/Page/Introduction/Btn_Buy", "Root/Page/Introduction/Btn_Up"};
    // The card comes back usable with none of its type chosen: not equipped, as no card is.
    CEnhanceMgr::Instance()->records.erase(kSkinCard3);
    w->updateSkinHandle(kSkinCard3);
    EXPECT_FALSE(shownAt("Root/Btn_Select"));
    // All the cards come back and none of the skins is chosen. With no chosen card to compare
    // with, the equip button must be enabled; taking two missing answers for a match would show
    // the card as equipped.
    sync({{kCardB, 1, -1}, {kCardC, 1, -1}, {kCardA, 0, -1}, {kSkinCard2, 1, -1}, {kSkinCard3, 1, -1}});
    h->step();
    ASSERT_EQ(CEnhanceMgr::Instance()->GetMainChooseEnhanceInfo(kSkinType), nullptr);
    EXPECT_TRUE(shownAt("Root/Btn_Select"));
    EXPECT_TRUE(shownAt("Root/Page/Introduction/Btn_Equip"));
    EXPECT_TRUE(equip->isEnabled());
    EXPECT_EQ(textAt("Root/Page/Introduction/Btn_Equip/Tag"), "T233");
    for (const char* p : others) EXPECT_FALSE(shownAt(p)) << p;

    // Too few pieces of a graded card without a piece item: nothing to buy or compose.
    SEnhanceInfoWithConfig* r = record(kSkinCard3);
    // The record is fetched again because the old one was erased and the sync made another.
    ASSERT_NE(r, nullptr);
    r->hasCard = false;
    r->info.set_level(0);
    r->pieceItem = nullptr;
    r->needPieces = 10;
    r->ownPieces = 12;
    w->updateSkinHandle(kSkinCard3);
    // Compose is brought up first on purpose. The next drawing has 1 of 10 pieces and no piece
    // item, so it only passes if the drawing also hides what it does not offer.
    ASSERT_TRUE(shownAt("Root/Btn_Up"));
    r->ownPieces = 1;
    w->updateSkinHandle(kSkinCard3);
    for (const char* p : others) EXPECT_FALSE(shownAt(p)) << p;
    EXPECT_FALSE(shownAt("Root/Btn_Select"));
    EXPECT_TRUE(shownAt("Root/Power"));
}

// A hero without skins centres no card: whatever the last hero's centred card offered (its
// equip and select, its unlock, its compose, its grade notes) is not drawn for it, nor after a
// change of the cards while it is shown; back on the hero with skins, its card's are again.
TEST_F(HeroWindow, AHeroWithoutSkinsOffersNoneOfTheLastHerosCardButtons) {
    auto* grade = configrows::row<config::hero::HeroSkinGradeConfig>(30286);
    grade->ShowInfo = true;
    grade->Grade = 1;
    grade->Enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(kSkinCard3);
    auto note = std::make_unique<config::hero::HeroSkinGradeConfig::SkinConfig>();
    note->Line = "a note";
    // The row takes ownership of the note, so the pointer is empty after the move.
    grade->InfoLines.push_back(std::move(note));
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    // B and C are neighbours in the list, so one press to the right goes from the hero with skins
    // to the one without, and one to the left goes back.
    ASSERT_EQ(heroAt(0), kHeroB);
    ASSERT_EQ(heroAt(1), kHeroC);
    const char* const buttons[] = {"Root/Page/Introduction/Btn_Equip", "Root/Btn_Select",
                                   "Root/Btn_Unlock",                  "Root/Page/Introduction/Btn_Unlock",
                                   "Root/Btn_Buy",                     "Root/Page/Introduction/Btn_Buy",
                                   "Root/Btn_Up",                      "Root/Page/Introduction/Btn_Up",
                                   "Root/Page/Introduction/Tag"};
    // Without a centred card the page falls back to its neutral parts: the power display and the
    // description are shown, and the grade notes are hidden with the buttons.
    auto expectNoCard = [&] {
        for (const char* p : buttons) EXPECT_FALSE(shownAt(p)) << p;
        EXPECT_TRUE(shownAt("Root/Power"));
        EXPECT_TRUE(shownAt("Root/Page/Introduction/Tips"));
        EXPECT_FALSE(shownAt("Root/Page/Introduction/Skin_Info"));
    };
    struct Case {
        const char* name;
        bool hasCard;
        int level, owned, needed;
        const char* offered;
    };
    // Each case makes the third skin offer something else: usable gives select, a card at level 0
    // gives unlock, and 12 of 10 pieces without the card give compose. Each of them has to vanish
    // when C is shown.
    const Case cases[] = {{"usable", true, 1, 0, 0, "Root/Btn_Select"},
                          {"to unlock", true, 0, 0, 0, "Root/Btn_Unlock"},
                          {"pieces to compose", false, 0, 12, 10, "Root/Btn_Up"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SEnhanceInfoWithConfig* r = record(kSkinCard3);
        ASSERT_NE(r, nullptr);
        r->hasCard = c.hasCard;
        r->info.set_level(static_cast<uint32_t>(c.level));
        r->ownPieces = c.owned;
        r->needPieces = c.needed;
        // In the first round B is already current and the press stays at the first hero. In later
        // rounds it comes back from C, and that change of hero draws the record as just edited.
        tresk::testsupport::asPressOf(w, [&] { w->onClickLeft(nullptr, TouchEventType::Ended); });
        h->step();
        ASSERT_EQ(w->getCentredSkinIndex(), 3);
        // Asserted before moving on: the check on C proves something only if the button was really
        // visible on B.
        ASSERT_TRUE(shownAt(c.offered));
        ASSERT_TRUE(shownAt("Root/Page/Introduction/Skin_Info"));
        tresk::testsupport::asPressOf(w, [&] { w->onClickRight(nullptr, TouchEventType::Ended); });
        h->step();
        ASSERT_EQ(w->getHeroList()[static_cast<size_t>(w->getCurrentHeroIndex())]->heroId, kHeroC);
        expectNoCard();
    }
    // The cards change while C is shown: the window draws them, and still offers no card.
    sync({{kCardB, 1, -1}, {kCardC, 1, -1}, {kCardA, 1, -1}, {kSkinCard2, 1, 0}, {kSkinCard3, 1, -1}});
    h->step();
    expectNoCard();
    tresk::testsupport::asPressOf(w, [&] { w->onClickLeft(nullptr, TouchEventType::Ended); });
    h->step();
    // The sync chose the second skin while C was shown. On the way back the skin list is built
    // from the present choice, so item 2 is centred and not the one centred last time.
    EXPECT_EQ(w->getCentredSkinIndex(), 2);
    EXPECT_TRUE(shownAt("Root/Btn_Select"));
    EXPECT_TRUE(shownAt("Root/Page/Introduction/Btn_Equip"));
}

struct StoreCalls : ui::neighbours::ActivityRoomCalls {
    // Records the two tabs and the item in call order and opens nothing, so a press that should do
    // nothing can be told by the missing entry. The last flag is not checked.
    void openNewStorePublic(int first, int second, int item, bool) override {
        opened.push_back({first, second, item});
    }
    std::vector<std::tuple<int, int, int>> opened;
};

TEST_F(HeroWindow, ButtonsOfTheCentredCard) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    ASSERT_EQ(w->getCentredSkinIndex(), 3);
    // Equip: OpenType 3 gives the toast and sends nothing.
    record(kSkinCard3)->info.set_opentype(3);
    // The refusal happens before any message is built, so the list of sent messages is still empty
    // afterwards.
    tresk::testsupport::asPressOf(w, [&] { w->onClickEquip(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "T1553");
    EXPECT_TRUE(sentOf<pto::logic::CChooseEnhance>().empty());
    record(kSkinCard3)->info.set_opentype(0);
    // A press reports several touch events, and only Ended may act. Acting on Began as well would
    // send the choice twice for one tap.
    tresk::testsupport::asPressOf(w, [&] { w->onClickEquip(nullptr, TouchEventType::Began); });
    EXPECT_TRUE(sentOf<pto::logic::CChooseEnhance>().empty());
    tresk::testsupport::asPressOf(w, [&] { w->onClickEquip(nullptr, TouchEventType::Ended); });
    auto chosen = sentOf<pto::logic::CChooseEnhance>();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].uid(), static_cast<uint32_t>(kSkinCard3));
    EXPECT_TRUE(chosen[0].choosed());
    EXPECT_EQ(chosen[0].choosedpos(), 0);

    // Buy: tabs (1, 0) with the compose target on the own card, (1, 1) with the piece item otherwise.
    StoreCalls store;
    // The swap installs the recorder and hands back the one before. The recorder lives on this
    // test's stack, so the old one is put back as soon as the presses are done.
    auto* previous = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&store);
    auto* piece = configrows::row<config::item::BaseItemConfig>(7020110);
    auto* target = configrows::row<config::item::BaseItemConfig>(7030110);
    piece->ComposeTarget = target;
    record(kSkinCard3)->pieceItem = piece;
    tresk::testsupport::asPressOf(w, [&] { w->onClickBuy(nullptr, TouchEventType::Ended); });
    record(kCardB)->pieceItem = nullptr;
    // Position 0 centres item 1, the hero's own card. The update applies this at once, so the next
    // presses are for that card.
    w->getSkinListView()->setInnerContainerPosition(engine::Vec2(0.f, 0.f));
    w->update(0.f);
    ASSERT_EQ(w->getCentredSkinIndex(), 1);
    tresk::testsupport::asPressOf(w, [&] { w->onClickBuy(nullptr, TouchEventType::Ended); });  // no piece item: nothing opens
    record(kCardB)->pieceItem = piece;
    tresk::testsupport::asPressOf(w, [&] { w->onClickBuy(nullptr, TouchEventType::Ended); });
    // Three presses give two entries. The third skin opens its piece item 7020110 on tab 1; the
    // own card opens the compose target 7030110 on tab 0; the press in between had no piece item
    // and left nothing.
    EXPECT_EQ(store.opened, (std::vector<std::tuple<int, int, int>>{{1, 1, 7020110}, {1, 0, 7030110}}));
    ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::swap(previous);

    // Refused sends show tip 3004.
    refuseSends();
    for (auto handler : {&HeroUpgradeHUD::onClickEquip, &HeroUpgradeHUD::onClickUnlock, &HeroUpgradeHUD::onClickUp}) {
        // Drops the tip of the round before. Otherwise its text would still be there and a handler
        // that shows no tip would pass.
        MessageTip::deinit();
        tresk::testsupport::asPressOf(w, [&] { (w->*handler)(nullptr, TouchEventType::Ended); });
        EXPECT_EQ(tipText(), "T3004");
    }
}

TEST_F(HeroWindow, SelectChoosesTheHeroAndClosesOnceHalfASecondLater) {
    CloseCounter closes;
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    tresk::testsupport::asPressOf(w, [&] { w->onClickSelect(nullptr, TouchEventType::Ended); });
    auto chosen = sentOf<pto::logic::CChooseEnhance>();
    ASSERT_EQ(chosen.size(), 1u);
    // Selecting a hero sends the hero's own card, not the skin centred at that moment, and the
    // choosehero flag tells this message from an equip.
    EXPECT_EQ(chosen[0].uid(), static_cast<uint32_t>(kCardB));
    EXPECT_TRUE(chosen[0].choosehero());
    // Frames last a thirtieth of a second, so 14 frames end just before the half second and 16
    // just after it, at 0.53 s.
    h->frames(14);  // 0.47 s
    EXPECT_EQ(closes.count, 0);
    h->frames(2);
    EXPECT_EQ(closes.count, 1);
    EXPECT_TRUE(w->isClosing());
    // A second close while "all_out" plays does nothing.
    tresk::testsupport::asPressOf(w, [&] { w->onClickSelect(nullptr, TouchEventType::Ended); });
    // The window still exists while it plays its way out, so all three ways to close can reach it
    // again. The closing flag has to stop each of them, or the team panel would hear of a second
    // close.
    h->key(engine::KeyCode::Back);
    tresk::testsupport::asPressOf(w, [&] { w->onClickButtonBack(nullptr, TouchEventType::Ended); });
    h->frames(20);
    EXPECT_EQ(closes.count, 1);
    // Once the animation has ended the window is gone, so w must not be used after these frames.
    EXPECT_EQ(hud(), nullptr);
}

TEST_F(HeroWindow, ARefusedSelectShowsTheTipAndKeepsTheWindow) {
    CloseCounter closes;
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    refuseSends();
    tresk::testsupport::asPressOf(w, [&] { w->onClickSelect(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(tipText(), "T3004");
    // A full second, twice the delay of a successful select, so a close that was started in spite
    // of the refusal would have run by now.
    h->frames(30);
    EXPECT_EQ(closes.count, 0);
    EXPECT_EQ(hud(), w);
}

TEST_F(HeroWindow, TheBackKeyActsOnceAndOnlyWhileVisible) {
    CloseCounter closes;
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    // A hidden window leaves the key alone, so the counter must stay at 0. Once visible again, the
    // same key closes it.
    tresk::testsupport::asPressOf(w, [&] { w->setVisible(false); });
    h->key(engine::KeyCode::Back);
    EXPECT_EQ(closes.count, 0);
    tresk::testsupport::asPressOf(w, [&] { w->setVisible(true); });
    h->key(engine::KeyCode::Back);
    h->key(engine::KeyCode::Back);
    // Two presses in a row, one close: the first starts the way out and the second finds the
    // window already closing.
    EXPECT_EQ(closes.count, 1);
    EXPECT_EQ(w->getWindowTimeline()->getCurrentAnimation(), "all_out");
    h->frames(20);
    EXPECT_EQ(hud(), nullptr);
    EXPECT_EQ(closes.count, 1);
}

TEST_F(HeroWindow, BannersHideTwoSecondsAfterTheirLastFrame) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    engine::Node* banner = node("Root/Hero/Enhance_Success_Banner");
    engine::Node* hit = node("Root/Hero/Enhance_Hit_Effect");
    ASSERT_NE(banner, nullptr);
    for (engine::Node* n : {banner, hit}) {
        // As the window's frame event plays it.
        tresk::testsupport::asTimerOf(w, [&] {
            n->setVisible(true);
            // Each effect's timeline is an action tagged with the node's own tag, so the tag
            // serves to find it again.
            dynamic_cast<engine::Timeline*>(n->getActionByTag(n->getTag()))->play("Play", false);
        });
    }
    // The two effects differ: the hit effect hides as soon as its animation is over, at 0.5 s, and
    // the banner waits two seconds more.
    h->frames(16);  // past the half second of the animation
    EXPECT_FALSE(hit->isVisible());
    EXPECT_TRUE(banner->isVisible());
    // In all 73 frames have passed, 2.43 s, just under the half second plus two. Four more make
    // 2.57 s, just over, so the check is close on both sides.
    h->frames(57);  // 1.9 s later
    EXPECT_TRUE(banner->isVisible());
    h->frames(4);
    EXPECT_FALSE(banner->isVisible());
}

}  // namespace herowindowtest

namespace herowindowtest {

// A commodity selling an item at one price.
void sell(int commodity, int item, int moneyType, int amount) {
    // The shop finds a price in two steps, from item to commodity id and from there to the
    // commodity, so both containers have to be filled. The shop is a singleton and keeps what is
    // added here until it is destroyed.
    CStoreDataInfoMgr* shop = CStoreDataInfoMgr::Instance();
    Commodity c;
    c.id = commodity;
    c.itemIds = {item};
    c.prices = {{moneyType, amount}};
    shop->m_commodities.push_back(c);
    shop->m_itemToCommodity[item] = commodity;
}

TEST_F(HeroWindow, PricesComeFromTheCardsShopItemAndTheOwnCardsSkinItem) {
    // B's own card is priced by its skin item (first two classification numbers 5 and 2).
    auto* skinItem = configrows::row<config::item::BaseItemConfig>(7100110);
    skinItem->Classification = {5, 2, 0, 0, 0};
    skinItem->Enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(kCardB);
    auto* priceItem = configrows::row<config::item::BaseItemConfig>(7110110);
    // Both cards get the same piece item, sold for 99. The own card must still show 300, which
    // proves that its skin item is used before the piece item.
    for (int card : {kCardB, kSkinCard2})
        const_cast<config::skill::EnhanceConfig*>(zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(card))
            ->PieceItem = priceItem;
    sell(55, 7100110, 1, 300);
    sell(56, 7110110, 2, 99);
    sync({{kCardB, 0, -1}, {kCardC, 1, -1}, {kCardA, 0, -1}, {kSkinCard2, 0, -1}, {kSkinCard3, 1, 0}});
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(HeroUpgradeHUD::itemByEnhanceId().at(kCardB), 7100110);
    const auto& items = w->getSkinListView()->getItems();
    struct Case {
        size_t item;
        const char* num;
        const char* icon;
    };
    // The icon's number is not the money type: type 1 shows coin_2.png and type 2 shows
    // coin_1.png.
    for (const Case& c : {Case{1, "300", "coin_2.png"}, Case{2, "99", "coin_1.png"}}) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(nodes::shown(nodes::child(items[c.item], "Card/Cost")));
        EXPECT_EQ(nodes::getText(nodes::child(items[c.item], "Card/Cost/Num")), c.num);
        EXPECT_EQ(nodes::childAs<engine::ui::ImageView>(items[c.item], "Card/Cost/Icon")->getTextureFile(), c.icon);
    }
    // The usable third skin shows no price.
    EXPECT_FALSE(nodes::shown(nodes::child(items[3], "Card/Cost")));
    // Drops the shop with its two commodities, so that the tests after this one do not find these
    // prices.
    CStoreDataInfoMgr::destroyInstance();
}

TEST_F(HeroWindow, GradeNotesAndTheShopNoteOfAnUnsoldPiece) {
    auto* grade = configrows::row<config::hero::HeroSkinGradeConfig>(20286);
    // The row is filled before the window opens, as the skin cells show their grade from the first
    // drawing on.
    grade->ShowInfo = true;
    grade->Grade = 2;
    grade->Enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(kSkinCard2);
    for (const char* line : {"first note", "second note"}) {
        auto note = std::make_unique<config::hero::HeroSkinGradeConfig::SkinConfig>();
        note->Line = line;
        grade->InfoLines.push_back(std::move(note));
    }
    grade->Text2 = "not in the shop";
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    h->frames(2);
    const auto& items = w->getSkinListView()->getItems();
    // The grade number picks the badge: grade 2 shows Grade_2 and leaves Grade_1 hidden.
    EXPECT_TRUE(nodes::shown(nodes::child(items[2], "Card/Grade/Grade_2")));
    EXPECT_FALSE(nodes::shown(nodes::child(items[2], "Card/Grade/Grade_1")));
    // Centred on the third skin (no grade): the description, no notes.
    EXPECT_TRUE(shownAt("Root/Page/Introduction/Tips"));
    EXPECT_FALSE(shownAt("Root/Page/Introduction/Skin_Info"));

    // The second skin's pieces are not sold anywhere: no buy, no compose, the shop note.
    SEnhanceInfoWithConfig* r = record(kSkinCard2);
    r->hasCard = false;
    r->info.set_level(0);
    // With 3 of 10 pieces composing is out, and no commodity in this test sells the piece item, so
    // buying is out too. What is left is the row's own text.
    r->ownPieces = 3;
    r->needPieces = 10;
    r->pieceItem = configrows::row<config::item::BaseItemConfig>(7120110);
    w->getSkinListView()->setInnerContainerPosition(engine::Vec2(-w->getSkinCellWidth(), 0.f));
    // The new position is only set above. The frame finds item 2 centred and redraws the buttons
    // and notes for its card.
    h->step();
    ASSERT_EQ(w->getCentredSkinIndex(), 2);
    EXPECT_FALSE(shownAt("Root/Page/Introduction/Tips"));
    EXPECT_TRUE(shownAt("Root/Page/Introduction/Skin_Info"));
    auto* notes = nodes::childAs<engine::ui::ListView>(w->getRoot(), "Root/Page/Introduction/Skin_Info/List");
    // One list item for each line of the row, in the row's order.
    ASSERT_EQ(notes->getItems().size(), 2u);
    EXPECT_EQ(nodes::getText(nodes::child(notes->getItems()[1], "Tip")), "second note");
    for (const char* p : {"Root/Btn_Buy", "Root/Btn_Up", "Root/Page/Introduction/Btn_Buy", "Root/Page/Introduction/Btn_Up"})
        EXPECT_FALSE(shownAt(p)) << p;
    EXPECT_TRUE(shownAt("Root/Page/Introduction/Tag"));
    EXPECT_EQ(textAt("Root/Page/Introduction/Tag"), "not in the shop");
    EXPECT_TRUE(shownAt("Root/Power"));
    CStoreDataInfoMgr::destroyInstance();
}

TEST_F(HeroWindow, CollectionCellsShowTheFirstChosenCardOfEachType) {
    makeCard(6000170, 100, 1, "collected");
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(shownAt("Root/Equip/Cell_1"));
    // Two cards are chosen here, the collected one and the third skin's. Only the collected one
    // belongs in the collection, so the cells after the first stay hidden.
    sync({{kCardB, 1, -1}, {kCardC, 1, -1}, {kCardA, 0, -1}, {kSkinCard2, 1, -1}, {kSkinCard3, 1, 0}, {6000170, 1, 0}});
    w->updateCollection();
    EXPECT_TRUE(shownAt("Root/Equip/Cell_1"));
    for (const char* p : {"Root/Equip/Cell_2", "Root/Equip/Cell_3", "Root/Equip/Cell_4"}) EXPECT_FALSE(shownAt(p)) << p;
}

// The cards sync while the window is up: the collection redraws without being asked, and a
// cell whose card is no longer chosen keeps no card's id.
TEST_F(HeroWindow, CollectionCellsFollowTheCardsWhileUp) {
    makeCard(6000170, 100, 1, "collected");
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    sync({{kCardB, 1, -1}, {6000170, 1, 0}});
    ASSERT_TRUE(shownAt("Root/Equip/Cell_1"));
    // The cell's tag holds the id of the card it shows.
    EXPECT_EQ(w->getRoot()->getChildByPath("Root/Equip/Cell_1")->getTag(), 6000170);
    sync({{kCardB, 1, -1}, {6000170, 1, -1}});
    EXPECT_FALSE(shownAt("Root/Equip/Cell_1"));
    // Hiding the cell is not enough: the cell and its icon both go back to 0, so a later read of
    // either tag cannot bring up a card that is no longer chosen.
    EXPECT_EQ(w->getRoot()->getChildByPath("Root/Equip/Cell_1")->getTag(), 0);
    EXPECT_EQ(w->getRoot()->getChildByPath("Root/Equip/Cell_1/Icon")->getTag(), 0);

    // A holy-pet sync rewrites the card's record as the card sync does.
    pto::logic::SOPerateEnhanceResult holy;
    // This message is another type than the card sync, but it carries the same kind of card entry.
    // It puts the card back at site 0, so the first cell has to return without a call from the
    // test.
    holy.set_opttype(pto::logic::OPTSITE_TYPE_1);
    auto* e = holy.add_enhanceinfo();
    e->set_uid(6000170);
    e->set_level(1);
    e->set_curlevelpourtimes(0);
    e->set_unlocked(true);
    e->set_isowned(true);
    e->set_choosedsite(0);
    tresk::testsupport::deliverEncoded(holy);
    EXPECT_TRUE(shownAt("Root/Equip/Cell_1")) << "after the holy-pet sync";
    EXPECT_EQ(w->getRoot()->getChildByPath("Root/Equip/Cell_1")->getTag(), 6000170);
}

TEST_F(HeroWindow, TheListFollowsTheShownHeroByWholeCells) {
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    engine::ui::TableView* table = w->getHeroTableView();
    // Four cells of 100 in a view of 250: the offset runs from -150 (top) to 0 (bottom).
    table->setViewSize(engine::Size(200, 250));
    // The content is 400 high, so 150 of it lies outside the view. At -150 the cells 0 and 1 and
    // half of cell 2 are visible.
    struct Case {
        float start;
        int index;
        float after;
    };
    // Visible heroes do not move the list. From the top, hero 2 is cut off by 50, yet the list
    // moves a whole cell, from -150 to -50. Hero 3 needs two cells, which would give 50 and is
    // held at 0; hero 0 from the bottom is held at -150 likewise.
    const Case cases[] = {{-150.f, 3, 0.f}, {0.f, 0, -150.f}, {-150.f, 1, -150.f}, {0.f, 2, 0.f}, {-150.f, 2, -50.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Another hero is made current first so that the step under test is a real change. This
        // may itself move the list, so the start offset is set after it.
        tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(c.index == 0 ? 1 : 0, true, false); });
        table->setContentOffset(engine::Vec2(0.f, c.start), false);
        tresk::testsupport::asPressOf(w, [&] { w->showSeleceHeroInfo(c.index, true, false); });
        EXPECT_FLOAT_EQ(table->getContentOffset().y, c.after);
    }
}

TEST_F(HeroWindow, ARefusedHeroListRequestIsOnlyLogged) {
    // Refused before opening, because the request goes out while the window opens.
    refuseSends();
    HeroUpgradeHUD* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(h->logs.contains("hero list request was not sent"));
    // Nobody pressed anything for this request, so its failure goes to the log and no tip appears,
    // unlike the refused presses of the buttons.
    EXPECT_EQ(tipText(), "");
}

}  // namespace herowindowtest
