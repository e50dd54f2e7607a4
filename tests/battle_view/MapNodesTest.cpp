/*
 * Checks how the battle map's nodes reach the renderer: the sorting by position, the skipping of
 * nodes that need no drawing, forced batching, and the shadow pass of the heroes. The comparator
 * is first tried on loose pairs and then through a LayerNode. The other tests build a small tree
 * below world, run frame(), and look up node names in the renderer's draw order or records.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "battle/view/HeroShadow.h"
#include "engine/Application.h"
#include "engine/render/Shader.h"

using namespace viewtest;

namespace {

// The node comes back without a parent. Its name is how a test finds it in the draw order, so
// nodes that are told apart need different names.
engine::Node* at(float x, float y, const std::string& name, int z = 0) {
    auto* n = engine::Node::create();
    n->setPosition(x, y);
    n->setName(name);
    n->setLocalZOrder(z);
    return n;
}

// Reports itself outside the render rectangle wherever it stands, so the culling check does not
// depend on the view's size or position.
class OffRect : public engine::Node {
public:
    static OffRect* create() {
        auto* n = new OffRect();
        n->autorelease();
        return n;
    }
    bool checkInRenderRect() const override { return false; }
};

}  // namespace

TEST(YSortTest, BandsOfTwoUnitsThenDescendingX) {
    struct Case {
        float ax, ay, bx, by;
        bool aFirst;
    };
    // A band is y / 2 cut to a whole number: 100 and 101 give 50, 102 gives 51. Swapped pairs and
    // the equal pair matter because a standard sort needs a strict order, in which two nodes are
    // not both before one another. In the last case both nodes are in band 0, so x decides, 3
    // before 0.
    const Case cases[] = {
        {0, 100, 10, 101, false},  // same band (50): larger x first
        {10, 100, 0, 101, true},
        {0, 102, 0, 101, true},    // bands 51 and 50: higher first
        {0, 101, 0, 102, false},
        {5, 40, 5, 40, false},     // equal: neither before the other
        {0, -1, 0, 0, false},      // -0.5 and 0 truncate to one band
        {3, -1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " vs " << c.bx << "," << c.by);
        auto* a = at(c.ax, c.ay, "a");
        auto* b = at(c.bx, c.by, "b");
        EXPECT_EQ(nodeComparisonByYPos(a, b), c.aFirst);
    }
}

class MapNodesTest : public ViewTest {};

TEST_F(MapNodesTest, LayerNodeDrawsInBandOrderAndSkipsHiddenOffRectAndDisabled) {
    auto* layer = LayerNode::create();
    world->addChild(layer);
    layer->addChild(at(0, 100, "low"));
    layer->addChild(at(0, 300, "high", 100));  // its z-order does not put it last
    layer->addChild(at(0, 200, "mid"));
    layer->addChild(at(50, 200, "midRight"));
    layer->addChild(at(0, 200, "midTwin"));  // same place as "mid": keeps child order
    auto* hidden = at(0, 250, "hidden");
    hidden->setVisible(false);
    // The skipped nodes have children to show that their whole subtree is left out, not just the
    // node itself.
    hidden->addChild(at(0, 0, "hiddenChild"));
    layer->addChild(hidden);
    auto* off = OffRect::create();
    off->setName("off");
    off->addChild(at(0, 0, "offChild"));
    layer->addChild(off);
    frame();
    auto order = engine::Director::getInstance().getRenderer().getDrawOrder();
    std::vector<std::string> drawn;
    for (auto& n : order)
        if (n != "" && n.find("Scene") == std::string::npos) drawn.push_back(n);
    // "high" is in band 150, the three at y 200 in band 100, and "low" in band 50. Within band
    // 100, x 50 goes before x 0, and the tied pair stays in the order it was added, so the sort
    // must be stable.
    EXPECT_EQ(drawn, (std::vector<std::string>{"high", "midRight", "mid", "midTwin", "low"}));
    // Five entries for seven children: the hidden and the off-rect node are dropped before the
    // sort.
    EXPECT_EQ(LayerNode::sortBuffer().size(), 5u);

    // The layer stays in the tree; switching its drawing off has to take its children out of the
    // draw order too.
    layer->setDrawEnabled(false);
    frame();
    order = engine::Director::getInstance().getRenderer().getDrawOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), "high"), 0);
}

TEST_F(MapNodesTest, ForceBatchNodeBatchesItsSubtreeOnly) {
    auto* batch = ForceBatchNode::create();
    batch->addChild(at(0, 0, "bar"));
    world->addChild(batch);
    // Added after the batch node and so visited after it, which would reveal a batching flag left
    // on past the subtree.
    world->addChild(at(0, 0, "outside"));
    frame();
    for (const auto& r : engine::Director::getInstance().getRenderer().getDrawRecords()) {
        if (r.name == "bar") {
            EXPECT_TRUE(r.batched);
        }
        if (r.name == "outside") {
            EXPECT_FALSE(r.batched);
        }
    }
    // The flag belongs to the renderer, not to the node, so it has to be back off once the frame
    // is over.
    EXPECT_FALSE(engine::Director::getInstance().getRenderer().isForceBatching());
}

TEST_F(MapNodesTest, HeroShadowPassesAtHalfSize) {
    HeroShadow* shadow = HeroShadow::create();
    ASSERT_NE(shadow, nullptr);
    EXPECT_FLOAT_EQ(shadow->getTextureSize().width, 667.f);
    EXPECT_FLOAT_EQ(shadow->getTextureSize().height, 375.f);
    EXPECT_EQ(shadow->getQuad()[0].a, 100);
    EXPECT_FLOAT_EQ(shadow->getQuad()[1].y, -1.f);
    world->addChild(shadow);
    // Without children both passes still run.
    frame();
    // The order matters: the frame buffer is opened and closed before the quad is drawn, so that
    // the quad can show what the pass collected.
    EXPECT_EQ(records("HeroShadow"),
              (std::vector<std::string>{"CustomCommand:HeroShadow.begin", "FrameBuffer.begin:HeroShadow",
                                        "CustomCommand:HeroShadow.end", "FrameBuffer.end:HeroShadow", "HeroShadow.quad:"}));
    auto* copy = at(10, 10, "heroCopy");
    // The copy is handed to the shadow and not added to world, so it is drawn through the shadow
    // alone: once here, and not at all when the shadow is hidden.
    shadow->addShadowNode(copy);
    frame();
    auto order = engine::Director::getInstance().getRenderer().getDrawOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), "heroCopy"), 1);
    shadow->setVisible(false);
    frame();
    EXPECT_TRUE(records("HeroShadow").empty());
    order = engine::Director::getInstance().getRenderer().getDrawOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), "heroCopy"), 0);
}

TEST_F(MapNodesTest, AHeroShadowWithoutItsProgramDrawsNothing) {
    engine::FileUtils::getInstance().setSearchPaths({std::string(TRESK_SOURCE_DIR) + "/res"});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    // Changing the paths is not enough, as a program cached by an earlier shadow would still be
    // found under its key.
    engine::ShaderCache::getInstance().removeProgram(HeroShadow::kProgramKey);
    HeroShadow* shadow = HeroShadow::create();
    // Creation succeeds without a program. The failure is logged, and drawing then skips both the
    // shadow and the nodes handed to it.
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getProgram(), nullptr);
    EXPECT_TRUE(logged("shadow program"));
    shadow->addShadowNode(at(0, 0, "heroCopy"));
    world->addChild(shadow);
    frame();
    EXPECT_TRUE(records("HeroShadow").empty());
    auto order = engine::Director::getInstance().getRenderer().getDrawOrder();
    EXPECT_EQ(std::count(order.begin(), order.end(), "heroCopy"), 0);
}
