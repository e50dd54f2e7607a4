#include "ResultFixture.h"
#include "battle/ui/ModelNode.h"
#include "battle/ui/ModelOutline.h"
#include "engine/render/GraphicsCalls.h"
#include "engine/render/Shader.h"

using namespace resulttest;

class ModelOutlineTest : public ResultTest {
protected:
    // The window's size is the process's: each case starts from the design size it draws at.
    void SetUp() override {
        ResultTest::SetUp();
        engine::Director& d = engine::Director::getInstance();
        d.setFrameSize(1334, 750);
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    }
    ModelOutline* makeOutline(int models) {
        // The models are made in the opening of the result screen that shows them, inside it.
        engine::Node* screen = tresk::testsupport::standInWindowOnScene(h.runningScene(), "BattleResultMVP");
        return tresk::testsupport::asOpeningOf("BattleResultMVP", [&] {
            ModelOutline* o = engine::createObject<ModelOutline>();
            EXPECT_NE(o, nullptr);
            for (int i = 0; i < models; ++i) {
                ModelNode* m = ModelNode::create();
                m->initNode("Models/hero.c3b", "", "", "", 1.f, false, kStyleShow, kStyleShow, true, false);
                o->addChild(m);
            }
            screen->addChild(o);
            return o;
        });
    }
    static std::vector<std::string> recordsOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& r : engine::Director::getInstance().getRenderer().getDrawRecords())
            if (r.name.rfind(prefix, 0) == 0 || r.kind.rfind(prefix, 0) == 0) out.push_back(r.name.empty() ? r.kind : r.name);
        return out;
    }
};

TEST_F(ModelOutlineTest, BuffersTakeTheWindowsPixelSize) {
    engine::Director& d = engine::Director::getInstance();
    d.setFrameSize(2668, 1500);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    engine::gl::clearCalls();
    ModelOutline* o = makeOutline(0);
    EXPECT_EQ(o->getTextureSize(), engine::Size(2668, 1500));
    EXPECT_EQ(o->getScreenSize(), engine::Size(2668, 1500));
    const auto& calls = engine::gl::calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "texImageRgba 2668x1500"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "renderbufferDepthStorage 2668x1500"), calls.end());
    EXPECT_EQ(engine::gl::state().renderbuffer, 0u);  // the binding before is restored
    // The quad covers clip space, corners in strip order.
    const auto& q = o->getQuad();
    EXPECT_EQ(q[0].x, -1.f);
    EXPECT_EQ(q[0].y, 1.f);
    EXPECT_EQ(q[0].v, 1.f);
    EXPECT_EQ(q[3].x, 1.f);
    EXPECT_EQ(q[3].y, -1.f);
    EXPECT_EQ(q[3].u, 1.f);
    EXPECT_EQ(q[3].v, 0.f);
    // A later window size does not resize the buffers.
    d.setFrameSize(1334, 750);
    EXPECT_EQ(o->getTextureSize(), engine::Size(2668, 1500));
}

TEST_F(ModelOutlineTest, EmptyNodeClearsItsTextureAndDrawsTheQuad) {
    ModelOutline* o = makeOutline(0);
    o->setGlobalZOrder(7.f);
    engine::gl::clearCalls();
    h.step();
    const std::string fb = std::to_string(o->getFramebuffer());
    const std::string tex = std::to_string(o->getTexture());
    EXPECT_EQ(engine::gl::calls(),
              (std::vector<std::string>{"bindFramebuffer " + fb, "framebufferColorTexture " + tex,
                                        "framebufferDepthRenderbuffer " + std::to_string(o->getTexture() + 1),
                                        "clear color", "viewport 0 0 1334 750", "bindFramebuffer 0",
                                        "viewport 0 0 1334 750", "bindTexture " + tex,
                                        "blendFunc one oneMinusSrcAlpha", "useProgram ModelOutline",
                                        "enableVertexAttribs 7", "vertexAttribPointer 1 3 float stride 24",
                                        "vertexAttribPointer 2 4 ubyte norm stride 24",
                                        "vertexAttribPointer 4 2 float stride 24", "drawArrays strip 0 4",
                                        "viewport 0 0 1334 750"}));
    ASSERT_NE(o->getProgram(), nullptr);
    EXPECT_EQ(o->getProgram()->getUniform("u_BlurDis"), (std::vector<float>{1.f / 1334.f, 1.f / 750.f}));
    EXPECT_EQ(engine::MatrixStack::getModelView().depth(), 1u);
    EXPECT_EQ(engine::MatrixStack::getProjection().depth(), 1u);
    // Both of its commands take its global z order.
    std::vector<std::string> orders;
    for (const auto& r : engine::Director::getInstance().getRenderer().getDrawRecords())
        if (r.name.rfind("ModelOutline", 0) == 0) orders.push_back(r.name + " " + r.detail);
    EXPECT_EQ(orders, (std::vector<std::string>{"ModelOutline.begin z=7", "ModelOutline.end z=7"}));
}

TEST_F(ModelOutlineTest, ModelsDrawInsideOnePassPerFrame) {
    makeOutline(3);
    h.step();
    EXPECT_EQ(recordsOf("ModelOutline"), (std::vector<std::string>{"ModelOutline.begin", "ModelOutline.end"}));
    // Begin, the three models with their depth commands, end.
    std::vector<std::string> order;
    for (const auto& r : engine::Director::getInstance().getRenderer().getDrawRecords())
        if (r.kind == "CustomCommand" || r.kind == "Sprite3D") order.push_back(r.kind == "Sprite3D" ? "model" : r.name);
    ASSERT_EQ(order.size(), 2u + 3u * 4u);
    EXPECT_EQ(order.front(), "ModelOutline.begin");
    EXPECT_EQ(order[1], "ModelNode.depthOn");
    EXPECT_EQ(order[2], "model");
    EXPECT_EQ(order.back(), "ModelOutline.end");
    // The program is made once and shared by every outline.
    ModelOutline* second = makeOutline(1);
    EXPECT_EQ(second->getProgram(), engine::ShaderCache::getInstance().getProgram(ModelOutline::kProgramKey));
}

TEST_F(ModelOutlineTest, InvisibleNodeDrawsNothingAndDestructionFreesItsBuffers) {
    const size_t before = engine::gl::liveObjects();
    ModelOutline* o = makeOutline(2);
    EXPECT_EQ(engine::gl::liveObjects(), before + 3);
    o->setVisible(false);
    engine::gl::clearCalls();
    h.step();
    EXPECT_TRUE(engine::gl::calls().empty());
    EXPECT_TRUE(recordsOf("ModelOutline").empty());
    EXPECT_TRUE(recordsOf("Sprite3D").empty());
    o->removeFromParent();
    h.step();
    EXPECT_EQ(engine::gl::liveObjects(), before);
}
