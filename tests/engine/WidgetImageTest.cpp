/*
 * Runs the same picture-loading rules over ten picture slots of six widget classes. Each Slot from
 * slots() bundles functions that make a widget, load a name into one slot and read back what it
 * shows, so a test can loop over the table without knowing the class. The fixture registers the
 * icons sheet, whose frames coin.png (34 by 34 untrimmed) and gem.png (20 by 30) serve as known
 * names, while lost.png stands for an unknown one. The later tests cover a button's fallback
 * looks, widgets built from a layout file and the copy of a loading bar.
 */
#include <gtest/gtest.h>

#include <functional>

#include "MediaFixture.h"
#include "engine/LayoutLoader.h"
#include "engine/ui/Controls.h"

using namespace engine;
using ui::TextureResType;

namespace {

// What a widget shows in one of its picture slots.
struct Shown {
    std::string name;
    TextureResType type;
    // Null when the slot shows a file picture or nothing. The pointer does not keep the frame
    // alive.
    SpriteFrame* frame;
};

// The three functions of an entry belong together: load and read cast the widget, unchecked, to
// the class that the same entry's make returned.
struct Slot {
    const char* what;
    std::function<ui::Widget*()> make;
    std::function<void(ui::Widget*, const std::string&, TextureResType)> load;
    std::function<Shown(ui::Widget*)> read;
    bool sizesWidget;  // the slot whose picture the widget adapts to
    const char* kind;  // the name unknown frames are logged under
};

// Serves the widgets that hand out a WidgetImage per slot; ImageView, LoadingBar and Layout have
// separate getters, so their entries fill Shown themselves.
Shown of(const ui::WidgetImage& img) { return {img.getName(), img.getType(), img.getSpriteFrame()}; }

template <class W>
W* as(ui::Widget* w) {
    return static_cast<W*>(w);
}

std::vector<Slot> slots() {
    using namespace ui;
    return {
        {"ImageView image", [] { return ImageView::create(); },
         [](Widget* w, const std::string& n, TextureResType t) { as<ImageView>(w)->loadTexture(n, t); },
         [](Widget* w) {
             auto* v = as<ImageView>(w);
             return Shown{v->getTextureFile(), v->getTextureResType(), v->getSpriteFrame()};
         },
         true, "ImageView"},
        {"Button normal", [] { return Button::create(); },
         [](Widget* w, const std::string& n, TextureResType t) { as<Button>(w)->loadTextures(n, "", "", t); },
         [](Widget* w) { return of(as<Button>(w)->getCurrentImage()); }, true, "Button"},
        {"Button pressed", [] { return Button::create(); },
         [](Widget* w, const std::string& n, TextureResType t) { as<Button>(w)->loadTexturePressed(n, t); },
         [](Widget* w) {
             // The pressed picture is the current image only while the button is highlighted, so
             // the state is switched on for the reading.
             w->setHighlighted(true);
             Shown s = of(as<Button>(w)->getCurrentImage());
             // Switched back so that reading leaves the button in its normal look for whatever the
             // test does next; the values were copied out before.
             w->setHighlighted(false);
             return s;
         },
         false, "Button"},
        {"LoadingBar", [] { return LoadingBar::create(); },
         [](Widget* w, const std::string& n, TextureResType t) { as<LoadingBar>(w)->loadTexture(n, t); },
         [](Widget* w) {
             auto* b = as<LoadingBar>(w);
             return Shown{b->getTextureFile(), b->getTextureResType(), b->getSpriteFrame()};
         },
         true, "LoadingBar"},
        {"Slider bar", [] { return Slider::create(); },
         [](Widget* w, const std::string& n, TextureResType t) { as<Slider>(w)->loadBarTexture(n, t); },
         [](Widget* w) { return of(as<Slider>(w)->getBarImage()); }, true, "Slider"},
        {"Slider progress", [] { return Slider::create(); },
         [](Widget* w, const std::string& n, TextureResType t) {
             as<Slider>(w)->loadProgressBarTexture(n, t);
         },
         [](Widget* w) { return of(as<Slider>(w)->getProgressBarImage()); }, false, "Slider"},
        {"Slider ball", [] { return Slider::create(); },
         [](Widget* w, const std::string& n, TextureResType t) {
             as<Slider>(w)->loadSlidBallTextures(n, "", "", t);
         },
         [](Widget* w) { return of(as<Slider>(w)->getBallImage()); }, false, "Slider"},
        {"CheckBox background", [] { return CheckBox::create(); },
         [](Widget* w, const std::string& n, TextureResType t) {
             // loadTextures sets both pictures with one type, so the present cross name is passed
             // back in and only the background name changes. The tests load a single slot per
             // widget, so the shared type does not disturb a second picture.
             as<CheckBox>(w)->loadTextures(n, as<CheckBox>(w)->getCrossImage().getName(), t);
         },
         [](Widget* w) { return of(as<CheckBox>(w)->getBackgroundImage()); }, true, "CheckBox"},
        {"CheckBox cross", [] { return CheckBox::create(); },
         [](Widget* w, const std::string& n, TextureResType t) {
             as<CheckBox>(w)->loadTextures(as<CheckBox>(w)->getBackgroundImage().getName(), n, t);
         },
         [](Widget* w) { return of(as<CheckBox>(w)->getCrossImage()); }, false, "CheckBox"},
        {"Layout background", [] { return Layout::create(); },
         [](Widget* w, const std::string& n, TextureResType t) { as<Layout>(w)->setBackGroundImage(n, t); },
         [](Widget* w) {
             auto* l = as<Layout>(w);
             return Shown{l->getBackGroundImage(), l->getBackGroundImageResType(),
                          l->getBackGroundImageFrame()};
         },
         false, "Layout"},
    };
}

class WidgetImageTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));
        coin = SpriteFrameCache::getInstance().getSpriteFrameByName("coin.png");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use coin
        // without checking it.
        ASSERT_NE(coin, nullptr);
    }
    SpriteFrame* coin = nullptr;  // 32x32 trimmed from 34x34
};

TEST_F(WidgetImageTest, KnownFrameIsShownAndSizesTheWidget) {
    for (const Slot& s : slots()) {
        SCOPED_TRACE(s.what);
        // Cleared per slot, so that a message from one widget cannot fail the next one.
        logLines.clear();
        // The widget has no parent here; the RefPtr keeps it alive until the end of the round.
        RefPtr<ui::Widget> w(s.make());
        s.load(w.get(), "coin.png", TextureResType::Plist);
        Shown got = s.read(w.get());
        EXPECT_EQ(got.name, "coin.png");
        EXPECT_EQ(got.type, TextureResType::Plist);
        EXPECT_EQ(got.frame, coin);
        // The untrimmed size, as a sprite of the frame takes.
        EXPECT_EQ(w->getContentSize(), s.sizesWidget ? Size(34, 34) : Size());
        EXPECT_TRUE(logLines.empty());

        // A clone shows the same frame.
        RefPtr<ui::Widget> copy(w->clone());
        EXPECT_EQ(s.read(copy.get()).frame, coin);

        // The widget holds its frame: dropping the sheet does not pull the picture away.
        RefPtr<ui::Widget> keep(s.make());
        s.load(keep.get(), "gem.png", TextureResType::Plist);
        // Only the cache lets go here. A slot that stored just the name or a bare pointer would
        // have nothing valid to show at the next read.
        SpriteFrameCache::getInstance().removeSpriteFramesFromFile("Media/icons.plist");
        ASSERT_NE(s.read(keep.get()).frame, nullptr);
        EXPECT_EQ(s.read(keep.get()).frame->getName(), "gem.png");
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));
        // The sheet was taken out and read again, so the cache may now hand out another frame
        // object; the next round has to compare with that one.
        coin = SpriteFrameCache::getInstance().getSpriteFrameByName("coin.png");
    }
}

TEST_F(WidgetImageTest, UnknownFrameIsLoggedAndKeepsThePicture) {
    for (const Slot& s : slots()) {
        SCOPED_TRACE(s.what);
        RefPtr<ui::Widget> w(s.make());
        // Over a file picture.
        s.load(w.get(), "old.png", TextureResType::Local);
        // Cleared after the file load, so that the message found below must come from the lost.png
        // look-up.
        logLines.clear();
        s.load(w.get(), "lost.png", TextureResType::Plist);
        Shown got = s.read(w.get());
        EXPECT_EQ(got.name, "old.png");
        EXPECT_EQ(got.type, TextureResType::Local);
        EXPECT_EQ(got.frame, nullptr);
        EXPECT_EQ(w->getContentSize(), Size());
        // The message names the class, not the slot: for "Slider ball" it reads "Slider: no sprite
        // frame 'lost.png'".
        EXPECT_TRUE(logged(std::string(s.kind) + ": no sprite frame 'lost.png'"));

        // Over a frame: the frame and the size stay.
        s.load(w.get(), "coin.png", TextureResType::Plist);
        s.load(w.get(), "lost.png", TextureResType::Plist);
        got = s.read(w.get());
        EXPECT_EQ(got.name, "coin.png");
        EXPECT_EQ(got.frame, coin);
        EXPECT_EQ(w->getContentSize(), s.sizesWidget ? Size(34, 34) : Size());
    }
}

TEST_F(WidgetImageTest, FileTextureIsNotLookedUpAmongFrames) {
    for (const Slot& s : slots()) {
        SCOPED_TRACE(s.what);
        logLines.clear();
        RefPtr<ui::Widget> w(s.make());
        s.load(w.get(), "coin.png", TextureResType::Plist);
        // A size unlike the frame's 34 by 34, so that a repeated adaptation would show below.
        w->setContentSize(Size(5, 5));
        // A file of the same name as a frame replaces the frame and leaves the size alone.
        s.load(w.get(), "coin.png", TextureResType::Local);
        Shown got = s.read(w.get());
        EXPECT_EQ(got.name, "coin.png");
        EXPECT_EQ(got.type, TextureResType::Local);
        EXPECT_EQ(got.frame, nullptr);
        EXPECT_EQ(w->getContentSize(), Size(5, 5));
        // An empty name clears the picture without a look-up, of either kind.
        s.load(w.get(), "", TextureResType::Plist);
        EXPECT_EQ(s.read(w.get()).name, "");
        EXPECT_EQ(s.read(w.get()).frame, nullptr);
        EXPECT_TRUE(logLines.empty());
    }
}

TEST_F(WidgetImageTest, OwnSizeWinsUntilAdaptationIsTurnedBackOn) {
    for (const Slot& s : slots()) {
        if (!s.sizesWidget) continue;
        SCOPED_TRACE(s.what);
        RefPtr<ui::Widget> w(s.make());
        EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
        w->ignoreContentAdaptWithSize(false);
        w->setContentSize(Size(50, 40));
        // With adaptation off the frame is taken but its size is not. Turning adaptation on again
        // applies the loaded picture's 20 by 30 at once, with no second load.
        s.load(w.get(), "gem.png", TextureResType::Plist);
        EXPECT_EQ(w->getContentSize(), Size(50, 40));
        w->ignoreContentAdaptWithSize(true);
        EXPECT_EQ(w->getContentSize(), Size(20, 30));
    }
}

TEST_F(WidgetImageTest, ButtonLooksFallBackToTheNormalFrame) {
    RefPtr<ui::Button> b(ui::Button::create("coin.png", "gem.png", "lost.png", TextureResType::Plist));
    EXPECT_TRUE(logged("Button: no sprite frame 'lost.png'"));
    EXPECT_EQ(b->getCurrentImage().getSpriteFrame(), coin);
    b->setHighlighted(true);
    EXPECT_EQ(b->getCurrentTexture(), "gem.png");
    b->setHighlighted(false);
    // The disabled look never loaded, so the normal frame stands in.
    b->setBright(false);
    EXPECT_EQ(b->getCurrentImage().getSpriteFrame(), coin);
    // The size is that of the normal picture; having shown gem.png, which is 20 by 30, while
    // highlighted left no trace.
    EXPECT_EQ(b->getContentSize(), Size(34, 34));
}

TEST_F(WidgetImageTest, LayoutFilesLoadSheetFramesIntoEveryWidgetKind) {
    // The children cover the six widget kinds of the slot table. Lost names a frame the sheet
    // lacks, and Bar and Panel bring their own sizes, which must win over the picture's.
    const char* text = R"({"root": {"kind": "Layout", "name": "Root", "size": [200, 100], "children": [
        {"kind": "ImageView", "name": "Icon", "image": "coin.png", "plist": true},
        {"kind": "ImageView", "name": "Lost", "image": "lost.png", "plist": true},
        {"kind": "Button", "name": "Btn", "images": {"normal": "gem.png", "pressed": "coin.png"}, "plist": true},
        {"kind": "LoadingBar", "name": "Bar", "image": "gem.png", "plist": true, "size": [80, 10]},
        {"kind": "Slider", "name": "Slider", "bar": "gem.png", "ball": "coin.png", "plist": true},
        {"kind": "CheckBox", "name": "Check", "background": "coin.png", "cross": "gem.png", "plist": true},
        {"kind": "Layout", "name": "Panel", "backgroundImage": "gem.png", "plist": true, "size": [9, 9]}]}})";
    // The children fetched below are plain pointers into this tree and stay valid while root holds
    // it.
    RefPtr<Node> root(LayoutLoader::createNodeFromString(text, "frames"));
    ASSERT_NE(root.get(), nullptr);
    auto* icon = root->getChildByPathAs<ui::ImageView>("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSpriteFrame(), coin);
    EXPECT_EQ(icon->getContentSize(), Size(34, 34));
    auto* lost = root->getChildByPathAs<ui::ImageView>("Lost");
    ASSERT_NE(lost, nullptr);  // a missing frame does not fail the file
    EXPECT_EQ(lost->getTextureFile(), "");
    EXPECT_TRUE(logged("ImageView: no sprite frame 'lost.png'"));
    auto* btn = root->getChildByPathAs<ui::Button>("Btn");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getCurrentTexture(), "gem.png");
    // The size of the normal picture gem.png, not of the pressed coin.png, which would give 34 by
    // 34.
    EXPECT_EQ(btn->getContentSize(), Size(20, 30));
    auto* bar = root->getChildByPathAs<ui::LoadingBar>("Bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->getSpriteFrame(), nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(80, 10));  // the file's size turned adaptation off
    auto* slider = root->getChildByPathAs<ui::Slider>("Slider");
    ASSERT_NE(slider, nullptr);
    EXPECT_NE(slider->getBarImage().getSpriteFrame(), nullptr);
    EXPECT_EQ(slider->getBallImage().getSpriteFrame(), coin);
    // Sized by its bar, gem.png at 20 by 30; the ball's coin.png has no say.
    EXPECT_EQ(slider->getContentSize(), Size(20, 30));
    auto* check = root->getChildByPathAs<ui::CheckBox>("Check");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->getBackgroundImage().getSpriteFrame(), coin);
    EXPECT_NE(check->getCrossImage().getSpriteFrame(), nullptr);
    auto* panel = root->getChildByPathAs<ui::Layout>("Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->getBackGroundImageFrame(), nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(9, 9));
}

}  // namespace

TEST_F(WidgetImageTest, LoadingBarCopyKeepsStretchingPercentAndDirection) {
    auto* bar = ui::LoadingBar::create();
    // False by default, so a true value on the copy can only have been carried over.
    EXPECT_FALSE(bar->isScale9Enabled());
    bar->setScale9Enabled(true);
    bar->setPercent(25);
    bar->setDirection(ui::LoadingBar::Direction::Right);
    // The checked cast gives null unless the copy is really a LoadingBar and not just some Widget.
    auto* copy = dynamic_cast<ui::LoadingBar*>(bar->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_FLOAT_EQ(copy->getPercent(), 25);
    EXPECT_EQ(copy->getDirection(), ui::LoadingBar::Direction::Right);
}
