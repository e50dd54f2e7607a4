/*
 * Builds node trees and timelines from layout files and JSON strings, then checks the results by
 * name, path, type and frame callback. Trees and timelines are loaded separately and joined when
 * the tree runs the timeline; the playback tests add the tree to a started scene and step time
 * with frames(). File lookup goes through a shared FileUtils and logging through a shared sink, so
 * the fixture redirects both before a test and puts the lookup back afterwards.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/CustomProperty.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/WindowPart.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/MediaState.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "testkit/AppWays.h"

using namespace engine;

class LayoutLoaderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& fu = FileUtils::getInstance();
        // The old root and search paths are read before they are replaced, since TearDown has
        // nothing else to restore them from.
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(std::string(TRESK_FIXTURES) + "/engine");
        fu.setSearchPaths({});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        resetMediaState();
        // The sink captures this fixture, so it has to go before the fixture does; a line logged
        // later would otherwise be pushed into a destroyed vector.
        setLogSink(nullptr);
        auto& fu = FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        EngineTest::TearDown();
    }
    // Filled by the sink from SetUp on. A test clears it first when it wants to know whether one
    // particular step logged something.
    std::vector<std::string> logLines;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(LayoutLoaderTest, BuildsTheTreeWithKindsAndFields) {
    // The sheet must be in the frame cache before the tree is built: the image in this layout
    // takes its picture from a sheet, and its frame is expected to be set further down.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));
    Node* root = LayoutLoader::createNode("Gui/Tips.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Scene");
    auto* tips = root->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->getString(), "hello");
    EXPECT_FLOAT_EQ(tips->getFontSize(), 24);
    auto* btn = root->getChildByPathAs<engine::ui::Button>("Root/Cell/Btn_Close");
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getStringTag(), "close");
    EXPECT_EQ(btn->getCurrentTexture(), "close.png");
    EXPECT_TRUE(btn->isTouchEnabled());
    EXPECT_EQ(root->getChildByName("Root")->getTag(), 5);
    // Two children named "Cell": lookup takes the first in order of arrival.
    EXPECT_NE(dynamic_cast<engine::ui::Layout*>(root->getChildByPath("Root/Cell")), nullptr);
    // Taken by index rather than by name, because siblings may share a name and a lookup by name
    // finds just the first of them.
    auto* image = dynamic_cast<engine::ui::ImageView*>(root->getChildByName("Root")->getChildren()[1]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getTextureResType(), engine::ui::TextureResType::Plist);
    EXPECT_NE(image->getSpriteFrame(), nullptr);
    EXPECT_EQ(image->getContentSize(), Size(20, 20));  // its own size wins over the frame's
    EXPECT_FALSE(image->isVisible());
    // No scene renders this tree, so the layout pass is run by hand before the image's x is read.
    // The static_cast relies on Root being a widget in the layout file.
    static_cast<engine::ui::Widget*>(root->getChildByName("Root"))->refreshChildrenLayout();
    EXPECT_FLOAT_EQ(image->getPositionX(), 400 - 10 - 10);
    EXPECT_NE(root->dumpTree().find("Button \"Btn_Close\""), std::string::npos);
}

TEST_F(LayoutLoaderTest, MissingAndMalformedFilesLoadAsNull) {
    EXPECT_EQ(LayoutLoader::createNode("Gui/Nope.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createTimeline("Gui/Nope.csb"), nullptr);
    // Found through the ".json" rule, but a field has the wrong type.
    EXPECT_EQ(LayoutLoader::createNode("Gui/Broken.csb"), nullptr);
    // One fault per string: no text, an array in place of an object, a number as root, no kind, an
    // unknown kind, a position with a single coordinate, an opacity of 300, children given as an
    // object, and text that ends before its closing braces. Each must give null as a whole, not a
    // partly built tree.
    const char* bad[] = {
        "",
        "[1]",
        "{\"root\": 3}",
        "{\"root\": {\"name\": \"x\"}}",
        "{\"root\": {\"kind\": \"Rocket\"}}",
        "{\"root\": {\"kind\": \"Node\", \"position\": [1]}}",
        "{\"root\": {\"kind\": \"Node\", \"opacity\": 300}}",
        "{\"root\": {\"kind\": \"Node\", \"children\": {}}}",
        "{\"root\": {\"kind\": \"Node\"",
    };
    for (const char* b : bad) EXPECT_EQ(LayoutLoader::createNodeFromString(b, "case"), nullptr) << b;
    // Three file loads and nine strings make at least 12 lines. The check is a lower bound, so a
    // failure may log more than one line but none may pass in silence.
    EXPECT_GE(logLines.size(), 3u + std::size(bad));
    // No frame runs in this test to drain the pool, so whatever nodes the failed loads left there
    // are released here.
    AutoreleasePool::getInstance().clear();
}

TEST_F(LayoutLoaderTest, TimelinePlaysNamedAnimationsWithCallbacks) {
    auto* scene = startScene();
    Node* root = LayoutLoader::createNode("Gui/Tips.csb");
    Timeline* tl = LayoutLoader::createTimeline("Gui/Tips.csb");
    ASSERT_NE(tl, nullptr);
    // The scene has to take the tree before the first frame: a frame drains the autorelease pool,
    // and a root that nobody else holds would go with it.
    scene->addChild(root);
    tresk::testsupport::asOpeningOf("the test's window", [&] { root->runAction(tl); });
    Node* cell = root->getChildByPath("Root/Cell");
    std::vector<std::string> seen;
    tl->setFrameEventCallFunc(
        [&](const std::string& e, int f) { seen.push_back(e + "@" + std::to_string(f)); });
    tl->setLastFrameCallFunc([&] { seen.push_back("last"); });
    tl->setAnimationEndCallFunc("Play", [&] { seen.push_back("Play ended"); });
    EXPECT_FALSE(tl->play("Missing", false));
    ASSERT_TRUE(tl->play("Play", false));
    EXPECT_TRUE(tl->isPlaying());

    // Five steps of a sixtieth of a second advance five frames. The cell's y is 110 here and 160
    // at frame 30, which fits a steady two units a frame.
    frames(5, 1.f / 60.f);
    EXPECT_EQ(tl->getCurrentFrame(), 5);
    EXPECT_NEAR(cell->getOpacity(), 128, 1);
    EXPECT_NEAR(cell->getPositionY(), 110, 1e-3);
    // Fifteen frames in all: the event on frame 15 is reported on arrival, and neither end
    // callback has run yet.
    frames(10, 1.f / 60.f);
    EXPECT_EQ(seen, (std::vector<std::string>{"Half@15"}));
    // These steps would lead to frame 35, but the animation stops on its last frame, 30, and stays
    // there. The general last-frame callback runs before the one bound to the name.
    frames(20, 1.f / 60.f);
    EXPECT_FALSE(tl->isPlaying());
    EXPECT_EQ(tl->getCurrentFrame(), 30);
    EXPECT_EQ(seen, (std::vector<std::string>{"Half@15", "last", "Play ended"}));
    EXPECT_FLOAT_EQ(cell->getPositionY(), 160);

    // Looping: every pass reports the end and the frame event again.
    seen.clear();
    tl->play("Play", true);
    frames(1, 1.f);  // 60 frames: two passes
    EXPECT_TRUE(tl->isPlaying());
    // One long step must not swallow callbacks: the frames are crossed in order, so both passes
    // report in full.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Half@15", "last", "Play ended", "Half@15", "last", "Play ended"}));
    // A looping animation that lands exactly on its end has already wrapped to the start, where
    // the single play above rested on 30.
    EXPECT_EQ(tl->getCurrentFrame(), 0);
}

TEST_F(LayoutLoaderTest, TimeSpeedScalesTheFramesAndSurvivesAClone) {
    auto* scene = startScene();
    Node* root = LayoutLoader::createNode("Gui/Tips.csb");
    Timeline* tl = LayoutLoader::createTimeline("Gui/Tips.csb");
    ASSERT_NE(tl, nullptr);
    scene->addChild(root);
    tl->setTimeSpeed(1.5f);
    Timeline* copy = tl->clone();
    EXPECT_FLOAT_EQ(copy->getTimeSpeed(), 1.5f);
    tresk::testsupport::asOpeningOf("the test's window", [&] { root->runAction(tl); });
    bool ended = false;
    tl->setAnimationEndCallFunc("Play", [&] { ended = true; });
    ASSERT_TRUE(tl->play("Play", false));
    // Ten steps at speed 1.5 make 15 frames. The half frames have to add up between steps;
    // dropping them each time would leave the count at 10.
    frames(10, 1.f / 60.f);
    EXPECT_EQ(tl->getCurrentFrame(), 15);
    // Nineteen steps come to 28.5 frames, short of the last frame, 30, so the end callback must
    // still be waiting. The twentieth step reaches 30 exactly.
    frames(9, 1.f / 60.f);
    EXPECT_FALSE(ended);
    frames(1, 1.f / 60.f);  // 30 frames in 20 steps
    EXPECT_TRUE(ended);
    tl->setTimeSpeed(-2.f);  // a negative speed stops time rather than running it backwards
    EXPECT_FLOAT_EQ(tl->getTimeSpeed(), 0.f);
}

TEST_F(LayoutLoaderTest, LongEventListWrittenBackwardsLoadsQuicklyInFrameOrder) {
    // 200000 frame events, last frame first (5.6 MB). Added one by one in file order, each went
    // to the front of the list: the load took time quadratic in the count, about a minute.
    constexpr int kEvents = 200000;
    // The duration in this text repeats the value of kEvents by hand, so the two have to change
    // together.
    std::string doc = R"({"root": {"kind": "Node"}, "timeline": {"duration": 200000, "events": [)";
    for (int f = kEvents; f >= 1; --f)
        doc += "{\"frame\": " + std::to_string(f) + ", \"name\": \"f" + std::to_string(f) + "\"},";
    // The loop leaves a comma after its last entry, and this one closes the list. It shares frame
    // 2 with an entry that stands before it in the file, which makes the order of equal frames
    // visible.
    doc += R"({"frame": 2, "name": "tie"}]}})";
    auto* scene = startScene();
    Node* root = LayoutLoader::createNodeFromString(doc, "events");
    Timeline* tl = LayoutLoader::createTimelineFromString(doc, "events");
    ASSERT_NE(tl, nullptr);
    scene->addChild(root);
    tresk::testsupport::asOpeningOf("the test's window", [&] { root->runAction(tl); });
    std::vector<std::string> seen;
    tl->setFrameEventCallFunc([&](const std::string& e, int) { seen.push_back(e); });
    tl->gotoFrameAndPlay(0, kEvents, false);
    // Three frames cross events 1 to 3, which stand near the end of the text, so the result is
    // right only if the list was put in frame order.
    frames(3, 1.f / 60.f);
    // Equal frames keep the order of the file.
    EXPECT_EQ(seen, (std::vector<std::string>{"f1", "f2", "tie", "f3"}));
}

TEST_F(LayoutLoaderTest, TimelineStoppedWithItsNodeMidAnimation) {
    auto* scene = startScene();
    Node* root = LayoutLoader::createNode("Gui/Tips.csb");
    Timeline* tl = LayoutLoader::createTimeline("Gui/Tips.csb");
    scene->addChild(root);
    tresk::testsupport::asOpeningOf("the test's window", [&] { root->runAction(tl); });
    int ends = 0;
    // The callback takes the tree out of the scene while the timeline is still in the middle of
    // its own step, so that step has to survive losing its node. Afterwards root and tl may be
    // gone, and the checks read just the counter and the scene.
    tl->setLastFrameCallFunc([&] {
        ++ends;
        root->removeFromParent();
    });
    tl->play("Hold", false);
    frames(20, 1.f / 60.f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Looping playback ends when its node is removed with cleanup.
    auto* again = LayoutLoader::createNode("Gui/Tips.csb");
    // Held by a RefPtr because it is asked for its state after the node that ran it has been
    // removed.
    RefPtr<Timeline> loop(LayoutLoader::createTimeline("Gui/Tips.csb"));
    scene->addChild(again);
    tresk::testsupport::asOpeningOf("the test's window", [&] { again->runAction(loop.get()); });
    loop->play("Play", true);
    // Three half-second steps are 90 frames, three passes of the 30-frame animation, so playback
    // can only still be on because it loops.
    frames(3, 0.5f);
    EXPECT_TRUE(loop->isPlaying());
    again->removeFromParent();
    EXPECT_FALSE(loop->isPlaying());
}

namespace {
// A node type for the registration test; its label shows what the registered builder read from the
// layout.
class Marker : public Node {
public:
    const char* getKind() const override { return "Marker"; }
    std::string label;
};
}  // namespace

TEST_F(LayoutLoaderTest, RegisteredKindsBuildWithTheirOwnFields) {
    // The builder reads just the field that belongs to its kind. Name and position are applied by
    // the loader, which is why the node is found as "M" and has y 2 though the lambda touches
    // neither.
    LayoutLoader::registerKind("Marker", [](const LayoutFields& f) {
        auto* m = createObject<Marker>();
        m->label = f.getString("label").value_or("?");
        return m;
    });
    Node* root = LayoutLoader::createNodeFromString(
        R"({"root": {"kind": "Node", "children": [{"kind": "Marker", "name": "M", "label": "x", "position": [1, 2]}]}})",
        "case");
    ASSERT_NE(root, nullptr);
    auto* m = dynamic_cast<Marker*>(root->getChildByName("M"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->label, "x");
    EXPECT_FLOAT_EQ(m->getPositionY(), 2);
    // An absent label falls back to "?", but one of the wrong type fails the whole load instead of
    // taking the fallback.
    EXPECT_EQ(LayoutLoader::createNodeFromString(R"({"root": {"kind": "Marker", "label": 5}})", "case"),
              nullptr);
    AutoreleasePool::getInstance().clear();
}

TEST_F(LayoutLoaderTest, CustomPropertyTextIsKeptClonedAndForgottenWithItsNode) {
    Node* root = LayoutLoader::createNodeFromString(
        R"({"root": {"kind": "Node", "customProperty": "Gui/particle/a.plist", "children": [
              {"kind": "ImageView", "name": "Plain"},
              {"kind": "Button", "name": "Effect", "customProperty": "Gui/particle/b.plist"}]}})",
        "case");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(getCustomProperty(root), "Gui/particle/a.plist");
    EXPECT_EQ(getCustomProperty(root->getChildByName("Effect")), "Gui/particle/b.plist");
    EXPECT_EQ(getCustomProperty(root->getChildByName("Plain")), "");
    EXPECT_EQ(getCustomProperty(nullptr), "");

    Node* copy = root->clone();
    EXPECT_EQ(getCustomProperty(copy), "Gui/particle/a.plist");
    EXPECT_EQ(getCustomProperty(copy->getChildByName("Effect")), "Gui/particle/b.plist");
    // The copy owns its text: changing it must leave the original's as it was.
    setCustomProperty(copy, "");
    EXPECT_EQ(getCustomProperty(copy), "");
    EXPECT_EQ(getCustomProperty(root), "Gui/particle/a.plist");

    EXPECT_EQ(LayoutLoader::createNodeFromString(R"({"root": {"kind": "Node", "customProperty": 3}})", "case"),
              nullptr);
    AutoreleasePool::getInstance().clear();

    // A node made where a destroyed one lived must not inherit its text.
    for (int i = 0; i < 8; ++i) {
        Node* gone = Node::create();
        // create() leaves one reference with the pool. The retain and release cancel out, so the
        // node is destroyed when the pool is cleared, before the fresh one is made. One turn may
        // not get the same address back; eight make it likelier.
        gone->retain();
        setCustomProperty(gone, "old");
        gone->release();
        AutoreleasePool::getInstance().clear();
        Node* fresh = Node::create();
        EXPECT_EQ(getCustomProperty(fresh), "") << i;
        AutoreleasePool::getInstance().clear();
    }
}

// A layout a scene adds straight to itself comes with its root a part of the scene by type, of
// the kind the file names; only the root is, and a root that can have no such form fails to load
// without leaving the form to the next layout loaded.
TEST_F(LayoutLoaderTest, AScenePartsRootIsAPartOfTheSceneOfItsOwnKind) {
    // The flags hold the expected results of casting the root to Layer and to Layout. "Panel" is
    // expected to give a Layout just as "Layout" does.
    struct Case {
        const char* kind;
        bool isLayer;
        bool isLayout;
    };
    const Case cases[] = {{"Node", false, false}, {"Layer", true, false}, {"Layout", false, true}, {"Panel", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string json = std::string(R"({"root": {"kind": ")") + c.kind +
                                 R"(", "name": "Box", "tag": 4, "children": [{"kind": "Layout", "name": "Root"}]}})";
        Node* root = LayoutLoader::createScenePartFromString(json, "case");
        ASSERT_NE(root, nullptr);
        EXPECT_NE(dynamic_cast<ScenePart*>(root), nullptr);
        EXPECT_EQ(dynamic_cast<Layer*>(root) != nullptr, c.isLayer);
        EXPECT_EQ(dynamic_cast<engine::ui::Layout*>(root) != nullptr, c.isLayout);
        EXPECT_EQ(root->getName(), "Box");
        EXPECT_EQ(root->getTag(), 4);
        Node* inner = root->getChildByName("Root");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(dynamic_cast<ScenePart*>(inner), nullptr);
        // The same text loaded the ordinary way gives a root that is no ScenePart, so the form
        // depends on the call and not on the file.
        EXPECT_EQ(dynamic_cast<ScenePart*>(LayoutLoader::createNodeFromString(json, "plain")), nullptr);
    }
    for (const char* bad : {R"({"root": {"kind": "Button"}})", R"({"root": {"embed": "Gui/Plain.csb"}})",
                            R"({"root": {"name": "no kind"}})"}) {
        SCOPED_TRACE(bad);
        // Cleared for each string, so that the log check below speaks for this failure alone.
        logLines.clear();
        EXPECT_EQ(LayoutLoader::createScenePartFromString(bad, "case"), nullptr);
        EXPECT_FALSE(logLines.empty());
        // The next layout loaded is an ordinary one, its root too.
        Node* next = LayoutLoader::createNodeFromString(R"({"root": {"kind": "Node"}})", "next");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(dynamic_cast<ScenePart*>(next), nullptr);
    }
    AutoreleasePool::getInstance().clear();
}
