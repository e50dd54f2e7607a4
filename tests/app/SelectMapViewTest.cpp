// Map selection: the cards, the unlock rule, the carousel step and snap, the initial jump, the
// information panel and the hand-back to the world map.
#include <cmath>

#include "engine/base/FileUtils.h"
#include "testkit/AppWays.h"
#include "tests/app/WorldMapFixture.h"

namespace worldmaptest {
namespace {

// Drives the map selection window without real dragging: a test registers map and group rows,
// opens the window at an index, places the list's inner container by hand and steps the view, then
// reads back the focus, card scales, panel and lock state. Rows and reached levels are set before
// the window opens, and the rows are released and registered again where a test needs other ones.
// The chosen index comes back through a callback into a list kept by the fixture, except in the
// world map test, where the window is opened by the map itself and the map's selection is read
// instead.
class SelectMapViewTest : public WorldMapFixture {
protected:
    SelectMapView* openSelection(int index) {
        // With a hand-back the test hears, which no record holds: opened by its class.
        SelectMapView* v = tresk::testsupport::openedAsWindowOnScene<SelectMapView>(
            scene, SelectMapView::kClassName, 0, [&] {
                SelectMapView* view = SelectMapView::create();
                // The list belongs to the fixture and not to the window, so indexes from several
                // windows opened in one test add up in it.
                view->initLayer(index, [this](unsigned long chosen) { handedBack.push_back(chosen); });
                return view;
            });
        // A fatal ASSERT needs a function returning void, so this one records the failure and goes
        // on.
        EXPECT_NE(v, nullptr);
        return v;
    }
    // The carousel dragged to `cards` card widths right of the first card (a drag may pull it
    // past either end), stepped once.
    static void scrollTo(SelectMapView* v, float cards) {
        // The content moves left as the focus moves right, hence the minus: 2 cards of width 300
        // put the container at x = -600.
        v->cardList()->getInnerContainer()->setPosition(engine::Vec2(-cards * v->cardWidth(), 0));
        // A zero time step refreshes focus and scales for the new position without advancing time.
        v->update(0);
    }
    static float scaleOf(SelectMapView* v, size_t item) { return v->cardList()->getItem(item)->getScale(); }
    bool unlockShown(SelectMapView* v) { return shown(v->root(), "Root/Wnd/Info/Unlock"); }

    std::vector<unsigned long> handedBack;
};

TEST_F(SelectMapViewTest, CardsAreAPlaceholderTheGroupsTheClosingCardAndAPlaceholder) {
    for (const char* groups : {"5001|5002|5003|5004|5005|5006", ""}) {
        zeph::xconf::TableConfigs::releaseAllForTesting();
        for (int id : kMaps) map(id, kLevels, "Map " + std::to_string(id));
        start("2:3", groups);
        SelectMapView* v = openSelection(0);
        // Six ids make three groups, so 3 + 3 = 6 items; an empty list leaves the two placeholders
        // and the closing card, 0 + 3.
        const size_t groupCount = std::string(groups).empty() ? 0 : 3;
        const auto& items = v->cardList()->getItems();
        ASSERT_EQ(items.size(), groupCount + 3) << groups;
        EXPECT_FALSE(items.front()->isVisible());
        EXPECT_FALSE(items.back()->isVisible());
        // The leading placeholder shifts the cards by one, so the closing card is item 4 with
        // three groups and item 1 with none.
        EXPECT_TRUE(items[groupCount + 1]->isVisible());
        // Without groups the closing card is the one in focus at index 0, so the locked panel
        // shows from the start.
        EXPECT_EQ(unlockShown(v), groupCount > 0) << groups;
        EXPECT_EQ(shown(v->root(), "Root/Wnd/Info/Locked"), groupCount == 0) << groups;
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(SelectMapViewTest, TheFirstGroupIsOpenTheNextAfterThePreviousNormalMap) {
    // Group 1's normal map has no level count: the group after it is open whatever was reached.
    zeph::xconf::TableConfigs::releaseAllForTesting();
    for (int id : {5001, 5002, 5004, 5005, 5006}) map(id, kLevels, "Map " + std::to_string(id));
    start();
    struct Case {
        float at;
        int reachedOnFirst;
        int index;
        bool open;
    };
    // Reaching 9 on 5001 keeps the second group shut and 10 opens it; the third is open with 0
    // reached because 5003 has no row.
    const Case cases[] = {{0, 0, 0, true}, {1, 9, 1, false}, {1, 10, 1, true}, {2, 0, 2, true}, {3, 10, 3, false}};
    for (const Case& c : cases) {
        levels({{5001, 0, true, c.reachedOnFirst, 0}});
        SelectMapView* v = openSelection(0);
        // Passing over the last group first makes it the chosen one, so the check below can tell
        // that the closing card did not replace it.
        if (c.index == 3) scrollTo(v, 2);
        scrollTo(v, c.at);
        EXPECT_EQ(v->currentIndex(), c.index) << c.at;
        EXPECT_EQ(v->checkUnlock(), c.open) << c.at << " " << c.reachedOnFirst;
        if (c.index == 1) {
            // 5003 has no row: the panel keeps its button as it was.
        } else if (c.index < 3) {
            EXPECT_EQ(shown(v->root(), "Root/Wnd/Info/Unlock/Btn"), c.open) << c.at;
            EXPECT_EQ(shown(v->root(), "Root/Wnd/Info/Unlock/Text"), !c.open) << c.at;
        } else {
            // The closing card: locked, never the chosen index, its panel hidden.
            EXPECT_FALSE(unlockShown(v));
            EXPECT_TRUE(shown(v->root(), "Root/Wnd/Info/Locked"));
            EXPECT_EQ(v->chosenIndex(), 2u);
            EXPECT_EQ(v->currentMapId(), 0);
        }
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(SelectMapViewTest, TheCarouselScalesTheFocusedCardsAndFollowsTheFocus) {
    start();
    SelectMapView* v = openSelection(0);
    // With a width of 0 scrollTo would put the container at 0 for every case.
    ASSERT_GT(v->cardWidth(), 1.f);
    struct Case {
        float at;
        std::vector<std::pair<size_t, float>> scales;
        int index;
    };
    // Items are numbered one above the card index because of the placeholder. With d the signed
    // distance from the focused card, the figures fit 1 - 0.3d for that card and 0.7 + 0.3d for
    // its right neighbour. At 2.5 the focus is 3 and d = -0.5, giving 1.15 and 0.55; at 2.4999 the
    // focus is still 2 and d is almost 0.5, giving 0.85 for both.
    const Case cases[] = {
        {0, {{1, 1.0f}, {2, 0.7f}, {0, 0.7f}}, 0},
        {2.5f, {{4, 1.15f}, {5, 0.55f}, {3, 0.7f}}, 3},
        {2.4999f, {{3, 0.85f}, {4, 0.85f}, {5, 0.7f}}, 2},
        {1, {{2, 1.0f}, {1, 0.7f}, {3, 0.7f}}, 1},
        {-1, {{0, 1.0f}, {1, 0.7f}}, 0},  // left of the first card
        {5, {}, 0},  // past the closing card: the focus stays where it was
    };
    // One window serves all the cases, so their order counts: the 0 expected at 5 is the focus
    // left by the case at -1.
    for (const Case& c : cases) {
        scrollTo(v, c.at);
        for (const auto& [item, scale] : c.scales) EXPECT_NEAR(scaleOf(v, item), scale, 1e-3) << c.at << " item " << item;
        EXPECT_EQ(v->currentIndex(), c.index) << c.at;
    }
    scrollTo(v, 1);
    EXPECT_EQ(v->currentMapId(), 5003);
    EXPECT_EQ(v->chosenIndex(), 1u);
}

TEST_F(SelectMapViewTest, AReleaseSnapsToTheFocusedCardInAFifthOfASecond) {
    start();
    SelectMapView* v = openSelection(0);
    const float w = v->cardWidth();
    engine::EventListenerTouchOneByOne* touch = v->touchListener();
    ASSERT_NE(touch, nullptr);
    EXPECT_FALSE(touch->isEnabled());
    h.step();
    EXPECT_TRUE(touch->isEnabled());
    // Unswallowed, a touch can still go on to other listeners.
    EXPECT_FALSE(touch->isSwallowTouches());

    scrollTo(v, 1.3f);
    ASSERT_EQ(v->currentIndex(), 1);
    auto& d = engine::Director::getInstance().getEventDispatcher();
    // Both events are at the same point, so the release alone starts the snap and no drag moves
    // the list.
    d.touchBegan(4, engine::Vec2(5, 5));
    d.touchEnded(4, engine::Vec2(5, 5));
    h.step(0.1f);
    // Half of the 0.2 s has passed, so the list is half way from -1.3 to -1 card widths.
    EXPECT_NEAR(v->cardList()->getInnerContainerPosition().x, -1.15f * w, 1.f);
    h.step(0.1f);
    EXPECT_NEAR(v->cardList()->getInnerContainerPosition().x, -w, 1e-3);
    EXPECT_EQ(v->cardList()->getNumberOfRunningActions(), 0u);

    // A touch stops a snap under way.
    scrollTo(v, 0.2f);
    tresk::testsupport::asPressOf(v, [&] { v->startScrollAnima(); });
    h.step(0.1f);
    d.touchBegan(4, engine::Vec2(5, 5));
    // Without the touch, the next 0.1 s would carry the list on to the card.
    const float held = v->cardList()->getInnerContainerPosition().x;
    h.step(0.1f);
    EXPECT_FLOAT_EQ(v->cardList()->getInnerContainerPosition().x, held);
    // A cancelled touch starts the snap again just as a release does, and 0.2 or less rounds to
    // the first card.
    d.touchCancelled(4, engine::Vec2(5, 5));
    h.frames(10);
    EXPECT_NEAR(v->cardList()->getInnerContainerPosition().x, 0, 1e-3);
}

TEST_F(SelectMapViewTest, TheFirstFrameJumpsToTheGivenIndexWhenTheListCanScroll) {
    start();
    SelectMapView* v = openSelection(2);
    const float w = v->cardWidth();
    // The cast drops the fraction, so k counts only the cards that fit whole; n includes the
    // placeholders and the closing card.
    const long k = static_cast<long>(v->cardList()->getContentSize().width / w);
    const long n = static_cast<long>(v->cardList()->getItems().size());
    ASSERT_GT(n - k, 0);
    h.frames(2);
    // The jump is to index × 100 / (n − k) percent of the scrollable width.
    v->cardList()->doLayout();
    const float range = v->cardList()->getInnerContainerSize().width - v->cardList()->getContentSize().width;
    EXPECT_NEAR(v->cardList()->getInnerContainerPosition().x, -range * 2.f / static_cast<float>(n - k), 1.f);
    EXPECT_EQ(v->currentIndex(), 2);

    // Too few cards to scroll: no jump.
    tresk::testsupport::closeAsPress(v);
    zeph::xconf::TableConfigs::releaseAllForTesting();
    for (int id : kMaps) map(id, kLevels, "Map " + std::to_string(id));
    // Two ids make one group and four items; index 1 is then the closing card.
    start("2:3", "5001|5002");
    v = openSelection(1);
    h.step();
    EXPECT_FLOAT_EQ(v->cardList()->getInnerContainerPosition().x, 0);
}

TEST_F(SelectMapViewTest, ThePanelShowsTheGroupAndEnterHandsItBackOnce) {
    start();
    // Reaching 10 on 5001 opens the second group, which the button tapped below depends on.
    levels({{5001, 0, true, 10, 0}});
    SelectMapView* v = openSelection(1);
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Info/Unlock/Name"), "Map 5003");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Info/Unlock/Introduction"), "About 5003");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Info/Unlock/Progress"), "Levels 10");
    auto* rewards = v->root()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Info/Unlock/Reward/List");
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->getItems().size(), 2u);
    // The same reward twice stays two entries and is not merged.
    EXPECT_EQ(v->syncRewardData(), (std::vector<int>{kReward, kReward}));
    tap(v->root(), "Root/Wnd/Info/Unlock/Btn");
    // What is handed back is the index of the group, not its map id 5003.
    EXPECT_EQ(handedBack, std::vector<unsigned long>{1});
    EXPECT_EQ(scene->getChildByName(SelectMapView::kClassName), nullptr);

    // Closing hands nothing back.
    v = openSelection(0);
    tap(v->root(), "Root/Wnd/Top/Btn_Close");
    v = openSelection(0);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(SelectMapView::kClassName), nullptr);
    EXPECT_EQ(handedBack.size(), 1u);
}

TEST_F(SelectMapViewTest, TheWorldMapTakesTheChosenGroup) {
    start();
    // The 10 on 5001 opens the second group, while 4 on 5003 keeps the third locked for the
    // refusal at the end.
    levels({{5001, 0, true, 10, 0}, {5003, 0, true, 4, 0}});
    WorldMapView* map = openWorldMap();
    tap(map->root(), "Root/Wnd/Map/NewMap/Btn");
    auto* select = dynamic_cast<SelectMapView*>(map->getChildByName(SelectMapView::kClassName));
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->currentIndex(), 0);
    // The initial jump belongs to the first frame, so it is over before the list is placed by
    // hand.
    h.step();
    scrollTo(select, 1);
    tresk::testsupport::asPressOf(select, [&] { select->onClickInButton(); });
    EXPECT_EQ(map->selectedMapId(), 5003u);
    EXPECT_EQ(map->getChildByName(SelectMapView::kClassName), nullptr);
    // A locked group handed back is refused by the world map.
    tap(map->root(), "Root/Wnd/Map/NewMap/Btn");
    select = dynamic_cast<SelectMapView*>(map->getChildByName(SelectMapView::kClassName));
    ASSERT_NE(select, nullptr);
    // The window reopens at the group the world map now holds.
    EXPECT_EQ(select->currentIndex(), 1);
    scrollTo(select, 2);
    // A locked group's panel hides the button, so the handler is called directly; the map's own
    // check then keeps 5003.
    tresk::testsupport::asPressOf(select, [&] { select->onClickInButton(); });
    EXPECT_EQ(map->selectedMapId(), 5003u);
}

TEST_F(SelectMapViewTest, ACardTemplateWithoutWidthStepsByOne) {
    // Put in front of the other search paths before the window opens, so the fixture's card
    // template is the one found.
    engine::FileUtils::getInstance().addSearchPath(std::string(TRESK_FIXTURES) + "/pveworld", true);
    start();
    SelectMapView* v = openSelection(1);
    EXPECT_FLOAT_EQ(v->cardWidth(), 0.f);
    EXPECT_TRUE(h.logs.contains("no width"));
    h.frames(2);
    // scrollTo multiplies by the card width, which is 0 here, so the position is given directly:
    // at one unit a card, -2 is index 2.
    v->cardList()->getInnerContainer()->setPosition(engine::Vec2(-2.f, 0));
    v->update(0);
    EXPECT_EQ(v->currentIndex(), 2);
    // Dividing by the zero width would show up here as an infinite or NaN scale.
    for (const auto* item : v->cardList()->getItems()) EXPECT_TRUE(std::isfinite(item->getScale()));
    tresk::testsupport::asPressOf(v, [&] { v->startScrollAnima(); });
    h.frames(10);
    // The snap target also uses the step of one, so the list is already in place; a target of
    // index times width would pull it to 0.
    EXPECT_FLOAT_EQ(v->cardList()->getInnerContainerPosition().x, -2.f);
}

}  // namespace
}  // namespace worldmaptest
