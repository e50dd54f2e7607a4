/*
 * Draws small trees and compares the renderer's records with them: order, kind, world box, detail
 * text and batching. Two helper nodes override visit() to put renderer calls around the walk
 * through their children, which shows that the records follow the tree. Other tests feed the
 * renderer commands and frame buffers directly, or check the shader cache and the matrix stack
 * that drawing relies on.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/media/Sprite.h"

using namespace engine;

namespace {

// Brackets its subtree in the renderer's forced batching.
class BatchBracket : public Node {
public:
    static BatchBracket* create() { return createObject<BatchBracket>(); }
    void visit(Renderer& r, const AffineTransform& t) override {
        // Enter and leave have to be paired around the visit, or whatever is drawn after this
        // subtree would be batched too. The node's own draw falls inside the bracket as well.
        r.enterForceBatch();
        Node::visit(r, t);
        r.leaveForceBatch();
    }
};

// Switches a state around its children with two custom commands.
class DepthNode : public Node {
public:
    static DepthNode* create(std::vector<std::string>* log) {
        auto* n = createObject<DepthNode>();
        n->log_ = log;
        return n;
    }
    void visit(Renderer& r, const AffineTransform& t) override {
        // Both commands carry the same 5.f, so nothing but the order of adding them puts one
        // before the children and the other after.
        on_.init(5.f, "depthOn");
        on_.func = [this] { log_->push_back("on"); };
        on_.addTo(r);
        Node::visit(r, t);
        off_.init(5.f, "depthOff");
        off_.func = [this] { log_->push_back("off"); };
        off_.addTo(r);
    }
    // Left empty so that the node adds no record of its own and only its two commands and its
    // children appear.
    void draw(Renderer&, const AffineTransform&) override {}

private:
    // Two objects, because each keeps its own name and func; a single one would be overwritten
    // within the same visit.
    CustomCommand on_, off_;
    // Borrowed from the caller, whose vector must live as long as this node is being drawn.
    std::vector<std::string>* log_ = nullptr;
};

}  // namespace

class RenderTest : public MediaTest {};

TEST_F(RenderTest, RecordOfASmallTree) {
    auto* scene = startScene();
    scene->setName("scene");
    // The frames must be in the cache before a sprite can be made from a frame name below.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));

    Sprite* back = Sprite::create("Media/hero.png");
    back->setName("back");
    back->setPosition(100, 100);
    back->setAnchorPoint(Vec2(0.5f, 0.5f));
    scene->addChild(back, -1);

    auto* bars = BatchBracket::create();
    bars->setName("bars");
    for (const char* n : {"bar1", "bar2"}) {
        Sprite* s = Sprite::createWithSpriteFrameName("gem.png");
        s->setName(n);
        bars->addChild(s);
    }
    // Added before the depth node but drawn after it, because 2 sorts behind 1.
    scene->addChild(bars, 2);

    std::vector<std::string> calls;
    auto* depth = DepthNode::create(&calls);
    Sprite* model = Sprite::create("Media/icons.png");
    model->setName("model");
    depth->addChild(model);
    scene->addChild(depth, 1);

    Sprite* hiddenOne = Sprite::create("Media/hero.png");
    hiddenOne->setName("hidden");
    hiddenOne->setVisible(false);
    scene->addChild(hiddenOne, 3);

    frames(1, 0.f);
    const auto& rec = director().getRenderer().getDrawRecords();
    std::vector<std::string> order;
    for (const auto& r : rec) order.push_back(r.kind + ":" + r.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Sprite:back", "Scene:scene", "CustomCommand:depthOn",
                                               "Sprite:model", "CustomCommand:depthOff", "Node:bars",
                                               "Sprite:bar1", "Sprite:bar2"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"on", "off"}));
    // The anchor is the middle of a 16x16 picture placed at (100,100), so the box starts at 100 -
    // 8 = 92.
    EXPECT_EQ(rec[0].worldBox, Rect(92, 92, 16, 16));
    EXPECT_EQ(rec[0].detail, "Media/hero.png");
    // A sprite made from a sheet names the texture first and the frame after the hash sign.
    EXPECT_EQ(rec[6].detail, "Media/icons.png#gem.png");
    // Records 0 to 4 lie outside the bracket; 5 to 7 are the bracket node itself and its two bars.
    for (size_t i = 0; i < rec.size(); ++i) EXPECT_EQ(rec[i].batched, i >= 5) << order[i];
    // The bracket has closed, so the forced mode doesn't leak into the next frame.
    EXPECT_FALSE(director().getRenderer().isForceBatching());
    EXPECT_FALSE(hiddenOne->isRenderedInLastFrame());
    EXPECT_TRUE(model->isRenderedInLastFrame());
}

TEST_F(RenderTest, BatchNodeDrawsOneBatchOfQuads) {
    auto* scene = startScene();
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));
    auto* batch = SpriteBatchNode::create("Media/icons.png");
    batch->setName("batch");
    batch->addChild(Sprite::createWithSpriteFrameName("coin.png"));
    batch->addChild(Sprite::createWithSpriteFrameName("gem.png"));
    scene->addChild(batch);
    frames(1, 0.f);
    const auto& rec = director().getRenderer().getDrawRecords();
    // The scene, the batch node and the two sprites, which keep records of their own although the
    // batch draws their quads.
    ASSERT_EQ(rec.size(), 4u);
    EXPECT_EQ(rec[1].kind, "SpriteBatchNode");
    EXPECT_EQ(rec[1].detail, "Media/icons.png quads=2");
    EXPECT_TRUE(rec[2].batched && rec[3].batched);
}

TEST_F(RenderTest, QuadCommandsAndFrameBuffers) {
    auto& r = director().getRenderer();
    // No main loop runs in this test, so the frame is opened by hand before anything is recorded.
    r.beginFrame(1);
    FrameBuffer* fb = FrameBuffer::create(128, 64, "shadow");
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(FrameBuffer::create(0, 64), nullptr);
    fb->begin(r);
    fb->begin(r);  // a second begin is refused
    EXPECT_EQ(FrameBuffer::getCurrent(), fb);
    QuadCommand q;
    // Moves the quad's local box by 10 in x, so (0,0,4,4) is recorded as (10,0,4,4).
    AffineTransform move;
    move.tx = 10;
    q.init(2.f, TextureCache::getInstance().addImage("Media/hero.png"),
           ShaderCache::getInstance().getProgram(ShaderCache::kPositionTextureColor), 3, move,
           Rect(0, 0, 4, 4), "q");
    q.addTo(r);
    fb->end(r);
    fb->end(r);  // and an end without begin
    EXPECT_EQ(FrameBuffer::getCurrent(), nullptr);
    const auto& rec = r.getDrawRecords();
    // One begin, one quad command and one end: the refused calls leave only log lines, not
    // records.
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec[0].kind, "FrameBuffer.begin");
    EXPECT_EQ(rec[1].detail, "z=2 quads=3 Media/hero.png shader=ShaderPositionTextureColor");
    EXPECT_EQ(rec[1].worldBox, Rect(10, 0, 4, 4));
    EXPECT_EQ(rec[2].kind, "FrameBuffer.end");
    EXPECT_TRUE(logged("begun twice"));
    EXPECT_TRUE(logged("ended without begin"));
}

TEST_F(RenderTest, ShaderProgramsFromFilesAreCachedByKey) {
    auto& sc = ShaderCache::getInstance();
    ShaderProgram* p = sc.loadProgram("tint", "Media/tint.vsh", "Media/tint.fsh");
    ASSERT_NE(p, nullptr);
    EXPECT_NE(p->getVertexSource().find("a_position"), std::string::npos);
    // The key is looked up before the files, so paths that don't exist do no harm once "tint" is
    // cached.
    EXPECT_EQ(sc.loadProgram("tint", "Media/none.vsh", "Media/none.fsh"), p);
    // One unreadable source is enough to fail, and nothing is stored under the key, as the next
    // check shows.
    EXPECT_EQ(sc.loadProgram("other", "Media/tint.vsh", "Media/none.fsh"), nullptr);
    EXPECT_EQ(sc.getProgram("other"), nullptr);
    EXPECT_NE(sc.getProgram(ShaderCache::kColorEffect3D), nullptr);
    p->setUniform("u_color", {1.f, 0.5f, 0.f});
    EXPECT_EQ(p->getUniform("u_color"), (std::vector<float>{1.f, 0.5f, 0.f}));
    // A uniform that was never set reads as an empty list and not as an error.
    EXPECT_TRUE(p->getUniform("u_none").empty());

    Sprite* s = Sprite::create("Media/hero.png");
    s->setShaderProgram(p);
    sc.reset();  // the sprite keeps its program alive
    EXPECT_EQ(s->getShaderProgram()->getName(), "tint");
    EXPECT_EQ(sc.getProgram("tint"), nullptr);
}

TEST_F(RenderTest, MatrixStackKeepsItsBottom) {
    auto& m = MatrixStack::getModelView();
    AffineTransform t;
    t.tx = 5;
    m.push();
    m.multiply(t);
    m.multiply(t);
    // multiply() accumulates on the top entry: 5 + 5 = 10. The pop brings back the entry below,
    // which was left at 0.
    EXPECT_EQ(m.top().tx, 10.f);
    EXPECT_TRUE(m.pop());
    EXPECT_EQ(m.top().tx, 0.f);
    // The last entry can't be popped. The call reports false and the depth stays 1, so top() still
    // has something to return.
    EXPECT_FALSE(m.pop());
    EXPECT_EQ(m.depth(), 1u);
}
