/*
 * Drives the gl layer and reads back what it keeps, namely object names, a state snapshot and a
 * text log of calls, so no picture is ever compared. The exact counts and logs hold only when a
 * test starts with no live objects and an empty log. The later tests move on to the director's
 * viewport, the two matrix stacks and the defaults of models and nodes, which share the same media
 * state.
 */
#include <gtest/gtest.h>

#include "MediaFixture.h"
#include "engine/media/Sprite3D.h"
#include "engine/render/GraphicsCalls.h"

using namespace engine;

class GraphicsCallsTest : public MediaTest {};

TEST_F(GraphicsCallsTest, ObjectsAreNamedOnceAndDeletedOnce) {
    gl::Name fb = gl::genFramebuffer();
    gl::Name rb = gl::genRenderbuffer();
    gl::Name tex = gl::genTexture();
    EXPECT_NE(fb, 0u);
    EXPECT_NE(fb, rb);
    EXPECT_NE(rb, tex);
    // Three objects of three kinds make three, so the count spans the kinds and nothing may be
    // alive when the test starts.
    EXPECT_EQ(gl::liveObjects(), 3u);
    gl::bindFramebuffer(fb);
    gl::deleteFramebuffer(fb);
    // A deleted bound framebuffer leaves the screen bound; a second delete and name 0 do nothing.
    EXPECT_EQ(gl::state().framebuffer, 0u);
    // Empties the log of the calls above, so the check below sees only the two deletes that must
    // leave no trace.
    gl::clearCalls();
    gl::deleteFramebuffer(fb);
    gl::deleteTexture(0);
    EXPECT_TRUE(gl::calls().empty());
    gl::deleteRenderbuffer(rb);
    gl::deleteTexture(tex);
    EXPECT_EQ(gl::liveObjects(), 0u);
    // Numbering restarts too: three names were handed out above, yet the next texture gets 1
    // again.
    gl::reset();
    EXPECT_EQ(gl::genTexture(), 1u);
}

TEST_F(GraphicsCallsTest, StateFollowsTheCallsAndTheLogKeepsTheirOrder) {
    gl::depthMask(false);
    gl::clearDepth(0.5f);
    gl::depthFunc(gl::DepthFunc::LessEqual);
    gl::enableDepthTest(true);
    gl::blendFunc(gl::BlendFactor::One, gl::BlendFactor::OneMinusSrcAlpha);
    gl::enableVertexAttribs(gl::kAttribPosition | gl::kAttribTexCoord);
    gl::drawArrays(gl::Primitive::TriangleStrip, 0, 4);
    const gl::State& s = gl::state();
    EXPECT_FALSE(s.depthWrite);
    EXPECT_EQ(s.clearDepth, 0.5f);
    EXPECT_EQ(s.depthFunc, gl::DepthFunc::LessEqual);
    EXPECT_TRUE(s.depthTest);
    EXPECT_EQ(s.blendDst, gl::BlendFactor::OneMinusSrcAlpha);
    // The two attribute flags joined make the mask 5, and the log below prints that same number.
    EXPECT_EQ(s.attribs, 5u);
    // The whole log is compared, so an extra, missing or reordered call fails. Reading the state
    // above adds no entry.
    EXPECT_EQ(gl::calls(), (std::vector<std::string>{"depthMask off", "clearDepth 0.5", "depthFunc lequal",
                                                     "enable depthTest", "blendFunc one oneMinusSrcAlpha",
                                                     "enableVertexAttribs 5", "drawArrays strip 0 4"}));
}

TEST_F(GraphicsCallsTest, DirectorViewportIsTheFrameAndProjectionStackIsItsOwn) {
    director().setFrameSize(2668, 1500);
    director().setViewport();
    EXPECT_EQ(gl::state().viewport, (gl::Viewport{0, 0, 2668, 1500}));
    MatrixStack::getProjection().push();
    EXPECT_EQ(MatrixStack::getProjection().depth(), 2u);
    EXPECT_EQ(MatrixStack::getModelView().depth(), 1u);
    // The push above has no matching pop; the reset alone brings the stack back to its base depth
    // of 1.
    resetMediaState();
    EXPECT_EQ(MatrixStack::getProjection().depth(), 1u);
}

TEST_F(GraphicsCallsTest, EmptyModelHoldsChildrenAndCullsTheChosenFace) {
    // Created without a model file: the result is a real node with zero meshes, not null.
    Sprite3D* holder = Sprite3D::create();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getMeshCount(), 0u);
    EXPECT_EQ(holder->getCullFace(), Sprite3D::CullFace::Back);
    holder->setCullFace(Sprite3D::CullFace::Front);
    EXPECT_EQ(holder->getCullFace(), Sprite3D::CullFace::Front);
    Node* n = Node::create();
    EXPECT_EQ(n->getGlobalZOrder(), 0.f);
    n->setGlobalZOrder(3.f);
    EXPECT_EQ(n->getGlobalZOrder(), 3.f);
}
