/*
 * Checks where a panel puts its children under relative, vertical and absolute layout, and when it
 * does so. The tests fill a 200 by 100 panel that is already in a started scene, then compare
 * positions after a layout pass. A pass is either forced or comes with the next main loop, so a
 * new size or parameter shows in the positions only after one of these. The y axis points up,
 * hence a top margin is subtracted from the panel's height.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"

using namespace engine;
using namespace engine::ui;

namespace {
using Align = RelativeLayoutParameter::Align;

RelativeLayoutParameter* aligned(Align a, const Margin& m) {
    auto* p = RelativeLayoutParameter::create();
    p->setAlign(a);
    p->setMargin(m);
    return p;
}
}  // namespace

class LayoutTypeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        panel = Layout::create();
        panel->setContentSize(Size(200, 100));
        scene->addChild(panel);
    }
    // The widget joins the panel before the caller gives it a position or a parameter. The panel
    // holds it from then on, so the returned pointer is good until the child is removed.
    Widget* child(const Size& s, const Vec2& anchor) {
        auto* w = Widget::create();
        w->setContentSize(s);
        w->setAnchorPoint(anchor);
        panel->addChild(w);
        return w;
    }
    Scene* scene = nullptr;
    Layout* panel = nullptr;
};

TEST_F(LayoutTypeTest, RelativeAlignsPlaceTheAnchorAgainstTheParentEdges) {
    struct Case {
        Align align;
        Vec2 anchor;
        // Where the anchor point lands, not the box's lower left corner. ParentTopRight with
        // anchor (1, 1) gives 200 - 5 = 195 and 100 - 4 = 96. ParentRightCenterVertical with
        // anchor (0, 0) gives 200 - 5 - 20 = 175 and, with no margin on the centred axis, (100 -
        // 10) / 2 = 45.
        Vec2 expected;
    };
    // Child 20 x 10, margins left 3, top 4, right 5, bottom 6, parent 200 x 100.
    const Case cases[] = {
        {Align::ParentTopLeft, {0, 0}, {3, 100 - 4 - 10}},
        {Align::ParentTopLeft, {0.5f, 0.5f}, {3 + 10, 100 - 4 - 5}},
        {Align::ParentTopCenterHorizontal, {0, 0}, {90, 86}},
        {Align::ParentTopRight, {1, 1}, {195, 96}},
        {Align::ParentLeftCenterVertical, {0, 0}, {3, 45}},
        {Align::CenterInParent, {0.5f, 0.5f}, {100, 50}},
        {Align::ParentRightCenterVertical, {0, 0}, {175, 45}},
        {Align::ParentLeftBottom, {0, 0}, {3, 6}},
        {Align::ParentBottomCenterHorizontal, {0, 1}, {90, 16}},
        {Align::ParentRightBottom, {0, 0}, {175, 6}},
    };
    panel->setLayoutType(Layout::Type::Relative);
    for (const Case& c : cases) {
        auto* w = child(Size(20, 10), c.anchor);
        w->setLayoutParameter(aligned(c.align, Margin(3, 4, 5, 6)));
        panel->forceDoLayout();
        EXPECT_EQ(w->getPosition(), c.expected) << static_cast<int>(c.align);
        // Empties the panel so that each case lays out a single child; w must not be used after
        // this.
        panel->removeAllChildren();
    }
}

// A panel whose height grows keeps its top-left children at the same distance from its top,
// from the next render on; a child without a parameter stays where it is.
TEST_F(LayoutTypeTest, RelativeChildrenFollowAResizeAtTheNextRender) {
    auto* icon = child(Size(30, 30), Vec2(0, 0));
    icon->setPosition(Vec2(8, 12));
    auto* free = child(Size(10, 10), Vec2(0, 0));
    free->setPosition(Vec2(50, 50));
    panel->setLayoutType(Layout::Type::Relative);
    icon->setLayoutParameter(aligned(Align::ParentTopLeft, Margin(8, 12, 0, 0)));
    panel->setContentSize(Size(200, 40));
    director().mainLoop(0.f);
    EXPECT_EQ(icon->getPosition(), Vec2(8, 40 - 12 - 30));
    panel->setContentSize(Size(200, 160));
    // This is still the old 40 - 12 - 30. The new place, 160 - 12 - 30 = 118, waits for the next
    // loop.
    EXPECT_EQ(icon->getPosition(), Vec2(8, -2)) << "placed lazily, not at once";
    director().mainLoop(0.f);
    EXPECT_EQ(icon->getPosition(), Vec2(8, 160 - 12 - 30));
    EXPECT_EQ(free->getPosition(), Vec2(50, 50));

    // The parameter goes with a clone, as a copy of its own.
    auto* copy = icon->clone();
    ASSERT_NE(copy->getLayoutParameter(), nullptr);
    EXPECT_NE(copy->getLayoutParameter(), icon->getLayoutParameter());
    EXPECT_EQ(copy->getLayoutParameter()->getMargin(), Margin(8, 12, 0, 0));
    // A new parameter on a child also asks for a pass.
    icon->setLayoutParameter(aligned(Align::ParentRightBottom, Margin()));
    director().mainLoop(0.f);
    // Without margins the icon touches the right and bottom edges: x is 200 - 30 = 170 and y is 0.
    EXPECT_EQ(icon->getPosition(), Vec2(170, 0));
}

// The panel keeps the layout type it was created with. Both the parameter and the resize would
// matter under Relative, where centring would move the child to (140, 145).
TEST_F(LayoutTypeTest, AbsoluteLayoutNeverMovesChildren) {
    auto* w = child(Size(20, 10), Vec2(0, 0));
    w->setPosition(Vec2(7, 7));
    w->setLayoutParameter(aligned(Align::CenterInParent, Margin()));
    panel->setContentSize(Size(300, 300));
    director().mainLoop(0.f);
    EXPECT_EQ(w->getPosition(), Vec2(7, 7));
}

TEST_F(LayoutTypeTest, VerticalLayoutRestacksWhenAChildIsAdded) {
    panel->setLayoutType(Layout::Type::Vertical);
    auto* a = child(Size(20, 30), Vec2(0, 0));
    director().mainLoop(0.f);
    EXPECT_FLOAT_EQ(a->getPositionY(), 70);
    // Adding the child is the only change here, so it must ask for the pass by itself. The first
    // child sits at 100 - 30 = 70 and the second below it at 70 - 20 = 50.
    auto* b = child(Size(20, 20), Vec2(0, 0));
    director().mainLoop(0.f);
    EXPECT_FLOAT_EQ(b->getPositionY(), 50);
}

// A request made through the base class reaches the list view's own layout pass.
TEST_F(LayoutTypeTest, ListViewHonoursALayoutRequestThroughTheBase) {
    auto* list = ListView::create();
    list->setContentSize(Size(100, 100));
    scene->addChild(list);
    auto* item = Widget::create();
    item->setContentSize(Size(100, 20));
    item->setAnchorPoint(Vec2(0, 0));
    list->pushBackCustomItem(item);
    director().mainLoop(0.f);
    EXPECT_FLOAT_EQ(item->getPositionY(), 80);
    item->setContentSize(Size(100, 50));
    // The call goes through a Layout pointer on purpose of the check: the list must still restack,
    // moving the item from 100 - 20 = 80 to 100 - 50 = 50.
    Layout* base = list;
    base->requestDoLayout();
    director().mainLoop(0.f);
    EXPECT_FLOAT_EQ(item->getPositionY(), 50);
}
