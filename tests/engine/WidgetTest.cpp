/*
 * Drives buttons, lists, pagers, text fields and other widgets with synthetic touches and stepped
 * frames, then compares events, positions and sizes with worked-out values. Touches go through the
 * director's event dispatcher in world coordinates, so the tests put a widget into the scene
 * before touching it. The fixture's button() attaches a listener that writes touch types into the
 * shared log, which tests clear between steps. Several tests empty the autorelease pool first,
 * which leaves the scene tree as the owner, so that removing a widget destroys it. Button sounds,
 * font names and the attached text field are static and outlive a test.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

using namespace engine;
using namespace engine::ui;

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
    }
    void TearDown() override {
        // These settings are static on Button. The player may hold a lambda that refers to a local
        // of the test body, so it must be gone before another test clicks a button.
        Button::setClickSoundPlayer(nullptr);
        Button::setCommonClickSound("");
        Button::setCommonClickSoundEnabled(true);
        EngineTest::TearDown();
    }
    EventDispatcher& input() { return director().getEventDispatcher(); }
    void tap(const Vec2& p, int id = 1) {
        input().touchBegan(id, p);
        input().touchEnded(id, p);
    }
    // The centre is in the coordinates of the parent; a null parent means the scene. The caller
    // gets a plain pointer and the tree keeps the button.
    Button* button(const Vec2& center, Node* parent = nullptr) {
        auto* b = Button::create("btn.png");
        b->setContentSize(Size(100, 40));
        b->setPosition(center);
        (parent ? parent : scene)->addChild(b);
        b->addTouchEventListener([this](Ref*, TouchEventType t) {
            // The enumerator is used as the index, so the names must keep the order of
            // TouchEventType and grow with it.
            static const char* names[] = {"began", "moved", "ended", "canceled"};
            log.push_back(names[static_cast<int>(t)]);
        });
        return b;
    }
    Scene* scene = nullptr;
};

TEST_F(WidgetTest, ButtonTouchTypesAndClick) {
    auto* b = button(Vec2(200, 200));
    int clicks = 0;
    b->addClickEventListener([&](Ref* sender) {
        EXPECT_EQ(sender, b);
        ++clicks;
    });
    tap(Vec2(210, 205));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(clicks, 1);

    // Dragged off the button and released outside: cancelled, no click.
    log.clear();
    input().touchBegan(1, Vec2(200, 200));
    // The button covers x 150 to 250 and y 180 to 220, so (400, 400) is far outside and the
    // highlight goes at once, before the release.
    input().touchMoved(1, Vec2(400, 400));
    EXPECT_FALSE(b->isHighlighted());
    input().touchEnded(1, Vec2(400, 400));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "canceled"}));
    EXPECT_EQ(clicks, 1);

    // The installed callback can be called again by whoever holds it.
    log.clear();
    ASSERT_TRUE(static_cast<bool>(b->getTouchEventListener()));
    b->getTouchEventListener()(b, TouchEventType::Ended);
    EXPECT_EQ(log, (std::vector<std::string>{"ended"}));
    EXPECT_FALSE(static_cast<bool>(Button::create("btn.png")->getTouchEventListener()));

    // Outside, disabled, hidden parent: nothing.
    log.clear();
    tap(Vec2(10, 10));
    b->setEnabled(false);
    EXPECT_FALSE(b->isBright());
    tap(Vec2(200, 200));
    b->setEnabled(true);
    b->setVisible(false);
    tap(Vec2(200, 200));
    EXPECT_TRUE(log.empty());
}

TEST_F(WidgetTest, ButtonScaleOnTouchForceAndClickSound) {
    std::vector<std::string> sounds;
    Button::setClickSoundPlayer([&](const std::string& s) { sounds.push_back(s); });
    Button::setCommonClickSound("event:/UI/button");
    auto* b = button(Vec2(200, 200));
    b->setPressedActionEnabled(true);
    b->setScale(2.f);
    input().touchBegan(1, Vec2(200, 200), 3.5f);
    // The press scale builds on the button's own scale: 2 becomes 2.2, a tenth more, and the
    // release returns to 2 rather than 1.
    EXPECT_FLOAT_EQ(b->getScaleX(), 2.2f);
    EXPECT_EQ(b->getTouchForceType(), 1);
    input().touchEnded(1, Vec2(200, 200));
    EXPECT_FLOAT_EQ(b->getScaleX(), 2.f);
    EXPECT_EQ(sounds, (std::vector<std::string>{"event:/UI/button"}));

    b->setClickSoundEnabled(false);
    tap(Vec2(200, 200));
    b->setClickSoundEnabled(true);
    // The button's own switch is on again here, so the silence of the next tap comes from the
    // common switch.
    Button::setCommonClickSoundEnabled(false);
    tap(Vec2(200, 200));
    Button::setCommonClickSoundEnabled(true);
    b->setClickSound("event:/UI/special");
    tap(Vec2(200, 200));
    EXPECT_EQ(sounds, (std::vector<std::string>{"event:/UI/button", "event:/UI/special"}));
}

TEST_F(WidgetTest, ButtonRemovingItselfOnRelease) {
    auto* b = button(Vec2(200, 200));
    b->addClickEventListener([](Ref* sender) { static_cast<Node*>(sender)->removeFromParent(); });
    // Drops the reference that create() left in the pool. The scene is then the sole owner, so the
    // button is taken from its owner in the middle of its own click callback.
    AutoreleasePool::getInstance().clear();
    tap(Vec2(200, 200));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(WidgetTest, CloneCopiesLooksCallbacksAndChildren) {
    auto* b = button(Vec2(200, 200));
    b->setTitleText("OK");
    b->setStringTag("confirm");
    b->addChild(Text::create("Tag", "", 20), 0, "Tag");
    auto* copy = b->clone();
    // Moved clear of the original, so the tap at (600, 200) reaches the copy alone and the log
    // shows that the listener came with it.
    copy->setPosition(600, 200);
    scene->addChild(copy);
    EXPECT_EQ(static_cast<Button*>(copy)->getTitleText(), "OK");
    EXPECT_EQ(copy->getStringTag(), "confirm");
    ASSERT_NE(copy->getChildByName("Tag"), nullptr);
    EXPECT_EQ(static_cast<Text*>(copy->getChildByName("Tag"))->getString(), "Tag");
    tap(Vec2(600, 200));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(WidgetTest, LayoutComponentRefreshPlacesByEdgesAndPercent) {
    auto* root = Layout::create();
    root->setContentSize(Size(1000, 500));
    scene->addChild(root);
    auto* w = Widget::create();
    w->setContentSize(Size(100, 50));
    // With a centred anchor the position is the middle of the widget, hence the half sizes 50 and
    // 25 in the expected values.
    w->setAnchorPoint(Vec2(0.5f, 0.5f));
    root->addChild(w);
    auto* lc = w->getOrCreateLayoutComponent();
    lc->setHorizontalEdge(LayoutComponent::HorizontalEdge::Right);
    lc->setRightMargin(10);
    lc->setVerticalEdge(LayoutComponent::VerticalEdge::Top);
    lc->setTopMargin(20);
    root->refreshChildrenLayout();
    EXPECT_FLOAT_EQ(w->getPositionX(), 1000 - 10 - 50);
    EXPECT_FLOAT_EQ(w->getPositionY(), 500 - 20 - 25);
    lc->setPercentWidthEnabled(true);
    lc->setPercentSize(Vec2(0.5f, 0.f));
    root->setContentSize(Size(2000, 500));
    root->refreshChildrenLayout();
    // Half of 2000 is 1000 wide. The right margin still holds, so the right edge is at 1990 and
    // the centre at 1490.
    EXPECT_FLOAT_EQ(w->getContentSize().width, 1000);
    EXPECT_FLOAT_EQ(w->getPositionX(), 2000 - 10 - 500);
}

TEST_F(WidgetTest, ImageGreyWhenDimmedAndTextScaleOnTouch) {
    auto* img = ImageView::create("icon.png");
    img->setStateChangeEnabled(true);
    img->setBright(false);
    EXPECT_TRUE(img->isDrawnGrey());
    img->setBright(true);
    EXPECT_FALSE(img->isDrawnGrey());

    auto* t = Text::create("Hi", "", 20);
    // A one-byte character counts as half the font size: two of them at size 20 give 10 + 10 wide.
    EXPECT_EQ(t->getContentSize(), Size(20, 20));
    t->setTouchScaleChangeEnabled(true);
    t->setTouchEnabled(true);
    t->setPosition(100, 100);
    scene->addChild(t);
    input().touchBegan(1, Vec2(100, 100));
    EXPECT_GT(t->getScaleX(), 1.f);
    input().touchEnded(1, Vec2(100, 100));
    EXPECT_FLOAT_EQ(t->getScaleX(), 1.f);
}

TEST_F(WidgetTest, LoadingBarClampsAndProgressActionDrivesIt) {
    auto* bar = LoadingBar::create("bar.png", 0);
    scene->addChild(bar);
    for (auto [in, out] :
         std::vector<std::pair<float, float>>{{-5, 0}, {150, 100}, {42.5f, 42.5f}, {NAN, 0}}) {
        // NAN compares false with any bound, so a plain range check would let it through; the bar
        // turns it into 0.
        bar->setPercent(in);
        EXPECT_FLOAT_EQ(bar->getPercent(), out);
    }
    bar->setPercent(20);
    inOpening([&] { bar->runAction(ProgressTo::create(1.f, 60)); });
    // From 20 to 60 in one second: after half a second 40. The two further frames run half a
    // second past the end, where the value must stay at 60.
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    frames(2, 0.5f);
    EXPECT_FLOAT_EQ(bar->getPercent(), 60);
}

TEST_F(WidgetTest, SliderFollowsTheTouchAndCheckBoxToggles) {
    auto* s = Slider::create();
    s->setContentSize(Size(200, 20));
    s->setPosition(300, 100);  // spans x 200..400
    scene->addChild(s);
    std::vector<int> seen;
    s->addEventListener([&](Ref*, Slider::EventType t) {
        if (t == Slider::EventType::PercentChanged) seen.push_back(s->getPercent());
    });
    // x 250 is 50 of 200 units along, so 25 percent; x 1000 lies far beyond the right end and is
    // held at 100. The release adds no third value.
    input().touchBegan(1, Vec2(250, 100));
    input().touchMoved(1, Vec2(1000, 100));
    input().touchEnded(1, Vec2(1000, 100));
    EXPECT_EQ(seen, (std::vector<int>{25, 100}));

    auto* cb = CheckBox::create("bg.png", "tick.png");
    cb->setContentSize(Size(40, 40));
    cb->setPosition(600, 600);
    scene->addChild(cb);
    std::vector<CheckBox::EventType> events;
    cb->addEventListener([&](Ref*, CheckBox::EventType t) { events.push_back(t); });
    tap(Vec2(600, 600));
    tap(Vec2(600, 600));
    EXPECT_EQ(events, (std::vector<CheckBox::EventType>{CheckBox::EventType::Selected,
                                                        CheckBox::EventType::Unselected}));
    EXPECT_FALSE(cb->isSelected());
}

TEST_F(WidgetTest, TextFieldMaxLengthInCharactersAndAttachedPointer) {
    // The attached field is static, so this holds only if earlier tests left none behind, as the
    // end of this one makes sure.
    EXPECT_EQ(TextField::getAttachedField(), nullptr);
    auto* f = TextField::create("name", "", 20);
    f->setContentSize(Size(200, 40));
    f->setPosition(300, 300);
    scene->addChild(f);
    f->setMaxLengthEnabled(true);
    f->setMaxLength(3);
    f->insertText("ab");  // detached: ignored
    EXPECT_EQ(f->getString(), "");
    std::vector<TextField::EventType> events;
    f->addEventListener([&](Ref*, TextField::EventType t) { events.push_back(t); });
    tap(Vec2(300, 300));
    EXPECT_TRUE(f->isAttachedWithIME());
    EXPECT_EQ(TextField::getAttachedField(), f);
    f->insertText("h\xC3\xA9llo");  // "héllo": cut to three characters
    // The é takes two bytes, so three characters are four bytes here; a limit in bytes would have
    // dropped the l.
    EXPECT_EQ(f->getString(), "h\xC3\xA9l");
    f->insertText("x");  // full: no change, no event
    // The first call removes the l, the second removes both bytes of é together.
    f->deleteBackward();
    f->deleteBackward();
    EXPECT_EQ(f->getString(), "h");
    f->detachWithIME();
    // The refused x leaves no event, and the shortened insert counts as one.
    EXPECT_EQ(events, (std::vector<TextField::EventType>{
                          TextField::EventType::AttachWithIME, TextField::EventType::InsertText,
                          TextField::EventType::DeleteBackward, TextField::EventType::DeleteBackward,
                          TextField::EventType::DetachWithIME}));
    f->setPasswordEnabled(true);
    EXPECT_EQ(f->getDisplayedText(), "*");
    // Detaching keeps the pointer; destroying the field clears it.
    EXPECT_EQ(TextField::getAttachedField(), f);
    auto* other = TextField::create("other", "", 20);
    scene->addChild(other);
    f->attachWithIME();
    // Only one field is attached at a time: attaching this one detaches f without a call on it.
    other->attachWithIME();
    EXPECT_FALSE(f->isAttachedWithIME());
    EXPECT_EQ(TextField::getAttachedField(), other);
    other->removeFromParent();
    // Removing drops the scene's reference and the pool clear drops the one from create(), so the
    // field is destroyed and takes the static pointer with it.
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(TextField::getAttachedField(), nullptr);
    // The same end for a field that was detached first: its destruction still has to clear the
    // pointer.
    f->attachWithIME();
    f->detachWithIME();
    f->removeFromParent();
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(TextField::getAttachedField(), nullptr);
}

TEST_F(WidgetTest, ListViewItemsInOrderFromTheTop) {
    auto* list = ListView::create();
    list->setContentSize(Size(100, 100));
    scene->addChild(list);
    auto* model = Widget::create();
    model->setContentSize(Size(100, 40));
    model->setName("item");
    list->setItemModel(model);
    list->pushBackDefaultItem();
    list->pushBackDefaultItem();
    auto* custom = Widget::create();
    custom->setContentSize(Size(100, 40));
    custom->setName("custom");
    list->insertCustomItem(custom, 1);
    list->setItemsMargin(10);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_EQ(list->getItem(1), custom);
    EXPECT_EQ(list->getIndex(custom), 1);
    // Three items of 40 and two gaps of 10 make 140. In a view of 100 the inner container then
    // sits at 100 - 140 = -40 to show its top.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 140);
    // Anchor (0, 0): the first item's bottom is 40 below the top.
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 100);
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), 50);
    // The inner container starts scrolled to the top.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, -40);
    list->removeItem(0);
    EXPECT_EQ(list->getItem(0), custom);
    list->removeItem(7);
    EXPECT_EQ(list->getItems().size(), 2u);
    // A child added directly is an item too, laid out before the next render.
    auto* direct = Widget::create();
    direct->setContentSize(Size(100, 40));
    list->addChild(direct);
    EXPECT_EQ(list->getIndex(direct), 2);
    // A pass with no time elapsed still lays out the items. The new one is last of three, so it
    // rests at the bottom, y 0.
    director().mainLoop(0.f);
    EXPECT_FLOAT_EQ(direct->getPositionY(), 0);
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getChildByName("custom"), nullptr);
}

// A list set not to scroll from presses on itself still scrolls from moves that start on its
// items; by default both scroll.
TEST_F(WidgetTest, AListCanIgnoreDragsThatStartOnItselfButNotOnItsItems) {
    for (bool ownPress : {true, false}) {
        auto* list = ListView::create();
        list->setContentSize(Size(200, 200));
        list->setScrollOnOwnPress(ownPress);
        scene->addChild(list);
        for (int i = 0; i < 6; ++i) {
            auto* item = Button::create("btn.png");
            item->setContentSize(Size(100, 100));
            list->pushBackCustomItem(item);
        }
        // Laid out at once, since the start position is read before any frame runs. Six items of
        // 100 in a view of 200 give a top of -400.
        list->doLayout();
        const float top = list->getInnerContainerPosition().y;
        // Items are centred: the list's right edge holds none.
        input().touchBegan(1, Vec2(185, 100));
        input().touchMoved(1, Vec2(185, 140));
        input().touchEnded(1, Vec2(185, 140));
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, ownPress ? top + 40 : top) << ownPress;
        // Read again because the first drag may have moved the list; the second drag, which starts
        // on an item, moves it by 30 either way.
        const float before = list->getInnerContainerPosition().y;
        input().touchBegan(2, Vec2(100, 100));
        input().touchMoved(2, Vec2(100, 130));
        input().touchEnded(2, Vec2(100, 130));
        EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, before + 30) << ownPress;
        // A copy keeps the setting.
        auto* copy = dynamic_cast<ListView*>(list->clone());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->isScrollOnOwnPress(), ownPress);
        // Otherwise this list would still lie at the same place and compete for the touches of the
        // next round.
        list->removeFromParent();
    }
}

TEST_F(WidgetTest, DragOverAButtonInAScrollViewScrollsAndCancelsThePress) {
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(200, 200));
    sv->setInnerContainerSize(Size(200, 600));
    scene->addChild(sv);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -400);
    auto* b = button(Vec2(100, 500), sv);  // at the top of the inner container: in view at y 100
    // The button's y of 500 minus 400 puts it under this press. After 30 units of movement the
    // view takes over the touch: the button gets a cancel instead of an end, and the content
    // follows from -400 to -370.
    input().touchBegan(1, Vec2(100, 100));
    input().touchMoved(1, Vec2(100, 130));
    input().touchEnded(1, Vec2(100, 130));
    EXPECT_EQ(log, (std::vector<std::string>{"began", "moved", "canceled"}));
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -370);
    (void)b;
    // Outside the clipping view the button cannot be pressed.
    log.clear();
    tap(Vec2(100, 420));
    EXPECT_TRUE(log.empty());
    // From -370 to 0 at constant speed, so half the time leaves -185.
    inOpening([&] { sv->scrollToBottom(1.f, false); });
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, -185);
    frames(2, 0.5f);
    EXPECT_FLOAT_EQ(sv->getInnerContainerPosition().y, 0);
}

TEST_F(WidgetTest, PageViewTurnsOnAQuarterDrag) {
    auto* pv = PageView::create();
    pv->setContentSize(Size(400, 200));
    scene->addChild(pv);
    for (int i = 0; i < 3; ++i) pv->addPage(Layout::create());
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    int turns = 0;
    pv->addEventListener([&](Ref*, PageView::EventType) { ++turns; });
    input().touchBegan(1, Vec2(300, 100));
    // 150 units is more than a quarter of the 400 wide page, so the pager turns on release; the
    // frames after it let the page slide to -400.
    input().touchMoved(1, Vec2(150, 100));
    input().touchEnded(1, Vec2(150, 100));
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_EQ(turns, 1);
    frames(2, 0.3f);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -400);
    // A custom threshold of 80: a drag of 70 falls back, one of 90 turns.
    pv->setCustomScrollThreshold(80);
    input().touchBegan(1, Vec2(300, 100));
    input().touchMoved(1, Vec2(230, 100));
    input().touchEnded(1, Vec2(230, 100));
    frames(2, 0.3f);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getInnerContainerPosition().x, -400);
    input().touchBegan(1, Vec2(300, 100));
    input().touchMoved(1, Vec2(210, 100));
    input().touchEnded(1, Vec2(210, 100));
    EXPECT_EQ(pv->getCurrentPageIndex(), 2);
    frames(2, 0.3f);
    EXPECT_EQ(turns, 2);
    pv->removePageAtIndex(2);
    pv->removePageAtIndex(1);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
}

TEST_F(WidgetTest, RichTextFromMarkup) {
    RichTextDefaults d;
    d.fontSize = 20;
    auto* rt = RichText::createWithXML("Ann<font color=\"#FF8000\" size=\"10\">#12</font><br/>next", d);
    ASSERT_NE(rt, nullptr);
    // The four are Ann, #12, the line break and next; the font tag itself makes no element.
    ASSERT_EQ(rt->getElements().size(), 4u);
    auto* tag = static_cast<RichElementText*>(rt->getElements()[1]);
    EXPECT_EQ(tag->getText(), "#12");
    EXPECT_EQ(tag->getColor(), Color3B(255, 128, 0));
    EXPECT_FLOAT_EQ(tag->getFontSize(), 10);
    rt->formatText();
    EXPECT_EQ(rt->getFormattedLines(), (std::vector<std::string>{"Ann#12", "next"}));
    // The first line is as high as its tallest text, 20 and not 10, so two lines make 40.
    EXPECT_FLOAT_EQ(rt->getFormattedHeight(), 40);

    // Fixed width: wraps at 40 units (4 one-byte characters of size 20).
    auto* fixed = RichText::create();
    fixed->ignoreContentAdaptWithSize(false);
    fixed->setContentSize(Size(40, 0));
    fixed->pushBackElement(RichElementText::create(0, Color3B::white(), 255, "abcdefghij", "", 20));
    fixed->formatText();
    EXPECT_EQ(fixed->getFormattedLines(), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_FLOAT_EQ(fixed->getContentSize().height, 60);

    EXPECT_EQ(RichText::createWithXML("<font>unclosed"), nullptr);
}

TEST_F(WidgetTest, DefaultAndTemporaryFonts) {
    FontSettings::setDefaultFontName("Gui/Font/Main.ttf");
    auto* plain = Text::create("a", "", 20);
    auto* named = Text::create("b", "Other.ttf", 20);
    EXPECT_EQ(plain->getRenderFontName(), "Gui/Font/Main.ttf");
    FontSettings::setTemporaryFontName("Gui/Font/Stand-in.ttf");
    EXPECT_EQ(plain->getRenderFontName(), "Gui/Font/Stand-in.ttf");
    EXPECT_EQ(named->getRenderFontName(), "Other.ttf");
    EXPECT_EQ(FontSettings::resolve("Gui/Font/Main.ttf"), "Gui/Font/Stand-in.ttf");
    // Both settings are static; later tests would otherwise run with these names.
    FontSettings::clearTemporaryFontName();
    FontSettings::setDefaultFontName("");
    EXPECT_EQ(plain->getRenderFontName(), "");
}

TEST_F(WidgetTest, WidgetsCascadeOpacityToTheirChildren) {
    auto* panel = Layout::create();
    auto* label = Text::create("x", "", 20);
    panel->addChild(label);
    scene->addChild(panel);
    inOpening([&] { panel->runAction(FadeTo::create(1.f, 0)); });
    frames(2, 0.5f);
    // The label's own opacity is untouched; only the displayed value takes in the parent's 0.
    EXPECT_EQ(label->getOpacity(), 255);
    EXPECT_EQ(label->getDisplayedOpacity(), 0);
}

TEST_F(WidgetTest, AppendingToAListLeavesTheShownItemsInPlace) {
    // A popup with one cell per item of a long reward list appends hundreds of items; the
    // ones already shown must not leave the scene and come back for each one appended.
    auto* list = ListView::create();
    list->setContentSize(Size(100, 100));
    scene->addChild(list);
    auto* model = Widget::create();
    model->setContentSize(Size(100, 40));
    list->setItemModel(model);
    list->pushBackDefaultItem();
    int exits = 0;
    list->getItem(0)->setOnExitCallback([&exits] { ++exits; });
    for (int i = 0; i < 2000; ++i) list->pushBackDefaultItem();
    EXPECT_EQ(exits, 0);
    ASSERT_EQ(list->getItems().size(), 2001u);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 2001 * 40);
    EXPECT_FLOAT_EQ(list->getItem(2000)->getPositionY(), 0);
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 2000 * 40);
    // Dropped before the items are removed, which would call it; it also refers to a local that
    // ends with this test.
    list->getItem(0)->setOnExitCallback(nullptr);
    list->removeAllItems();
}

TEST_F(WidgetTest, ItemsAndPagesThatLeaveByThemselvesLeaveTheLists) {
    // An item or page whose own button takes it off (removeFromParent) is gone from the
    // view's list too: the list must not keep a pointer to it.
    auto* list = ListView::create();
    list->setContentSize(Size(100, 100));
    scene->addChild(list);
    std::vector<Widget*> items;
    for (int i = 0; i < 3; ++i) {
        auto* item = Layout::create();
        item->setContentSize(Size(100, 40));
        auto* close = button(Vec2(50, 20), item);
        close->addClickEventListener([item](Ref*) { item->removeFromParent(); });
        list->pushBackCustomItem(item);
        items.push_back(item);
    }
    // The list is now the sole owner, so a removed item is destroyed and a pointer kept in the
    // list would dangle.
    AutoreleasePool::getInstance().clear();
    // The top item's button: the list shows the top 100 of its 120, so it is in view at y 80.
    tap(Vec2(50, 80));
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItem(0), items[1]);
    EXPECT_EQ(list->getIndex(items[1]), 0);
    items[2]->removeFromParent();
    ASSERT_EQ(list->getItems().size(), 1u);
    list->removeLastItem();
    EXPECT_TRUE(list->getItems().empty());

    auto* pv = PageView::create();
    pv->setContentSize(Size(400, 200));
    scene->addChild(pv);
    std::vector<Widget*> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(Layout::create());
        pv->addPage(pages.back());
    }
    AutoreleasePool::getInstance().clear();
    pages[2]->removeFromParent();
    ASSERT_EQ(pv->getPageCount(), 2u);
    // Page 1 is made current so that its removal forces the index back to 0.
    pv->setCurrentPageIndex(1);
    pages[1]->removeFromParent();
    EXPECT_EQ(pv->getPages(), (std::vector<Widget*>{pages[0]}));
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    pv->removeAllPages();
    EXPECT_EQ(pv->getPageCount(), 0u);
}

TEST_F(WidgetTest, ScrollViewsRemovedByTheirOwnCallbacks) {
    // A pager that closes itself when its page turns, in the middle of its own touch handling.
    auto* pv = PageView::create();
    pv->setContentSize(Size(400, 200));
    scene->addChild(pv);
    for (int i = 0; i < 2; ++i) pv->addPage(Layout::create());
    int turns = 0;
    // The pager is captured as a plain pointer; a counted one would make it own itself through its
    // listener and never be destroyed.
    pv->addEventListener([&turns, pv](Ref*, PageView::EventType) {
        ++turns;
        pv->removeFromParent();
    });
    AutoreleasePool::getInstance().clear();  // the scene alone owns the pager
    input().touchBegan(1, Vec2(300, 100));
    input().touchMoved(1, Vec2(150, 100));
    input().touchEnded(1, Vec2(150, 100));
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // A scroll view that goes away on the last step of its own automatic scroll.
    auto* sv = ScrollView::create();
    sv->setContentSize(Size(200, 200));
    sv->setInnerContainerSize(Size(200, 600));
    scene->addChild(sv);
    int scrolled = 0;
    sv->addEventListener([&scrolled, sv](Ref*, ScrollView::EventType t) {
        // The scroll of one second takes two steps of half a second, so the second Scrolling event
        // is the last step. The third frame runs after the view has gone and must not count
        // further.
        if (t == ScrollView::EventType::Scrolling && ++scrolled == 2) sv->removeFromParent();
    });
    AutoreleasePool::getInstance().clear();
    inOpening([&] { sv->scrollToBottom(1.f, false); });
    frames(3, 0.5f);
    EXPECT_EQ(scrolled, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
