/*
 * Puts the children between two renderer commands, so that their drawing lands in an off-screen
 * target and a single quad then shows the result. init works out the sizes and takes references to
 * the program and the target. Each frame goes from visit to draw, which queues the begin command,
 * the children and the end command in that order; beginPass and endPass run from those commands'
 * callbacks.
 */
#include "battle/view/HeroShadow.h"

#include <string>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Shader.h"

HeroShadow* HeroShadow::create() { return engine::createObject<HeroShadow>(); }

HeroShadow::~HeroShadow() {
    if (target_) target_->release();
    if (program_) program_->release();
}

bool HeroShadow::init() {
    if (!engine::Node::init()) return false;
    auto& director = engine::Director::getInstance();
    if (engine::GLView* view = director.getOpenGLView())
        frameSize_ = engine::Size(view->getFrameSize().width * view->getFrameZoomFactor(),
                                  view->getFrameSize().height * view->getFrameZoomFactor());
    else
        frameSize_ = engine::Size(director.getFrameSize().width * director.getFrameZoomFactor(),
                                  director.getFrameSize().height * director.getFrameZoomFactor());
    // A 960x640 frame at zoom 0.5 gives 480x320 here and a 240x160 texture, a quarter of the
    // pixels.
    textureSize_ = engine::Size(frameSize_.width * 0.5f, frameSize_.height * 0.5f);

    const float pos[4][2] = {{-1.f, 1.f}, {-1.f, -1.f}, {1.f, 1.f}, {1.f, -1.f}};
    const float uv[4][2] = {{0.f, 1.f}, {0.f, 0.f}, {1.f, 1.f}, {1.f, 0.f}};
    // Corners go top left, bottom left, top right, bottom right, the order a four-vertex strip
    // needs.
    for (int i = 0; i < 4; ++i) quad_[i] = Vertex{pos[i][0], pos[i][1], 0.f, 255, 255, 255, 100, uv[i][0], uv[i][1]};

    auto& cache = engine::ShaderCache::getInstance();
    engine::ShaderProgram* program = cache.getProgram(kProgramKey);
    if (!program) program = cache.loadProgram(kProgramKey, kVertexShader, kFragmentShader);
    if (program) {
        program->retain();
        program_ = program;
    } else {
        // Without its program the node has nothing to lay over the screen: it draws nothing.
        engine::log("HeroShadow: the shadow program cannot be built; shadows are off");
    }
    // The casts drop fractions: a 1125 wide frame keeps 562.5 in textureSize_, but the target is
    // 562 wide.
    target_ = engine::FrameBuffer::create(static_cast<int>(textureSize_.width),
                                          static_cast<int>(textureSize_.height), "HeroShadow");
    if (target_) target_->retain();
    return true;
}

void HeroShadow::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (isVisible() && !drawing_) draw(renderer, parentTransform);
}

void HeroShadow::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    // Without program or target the children are not visited at all. drawing_ stops re-entry
    // should the base visit below call back into draw.
    if (drawing_ || !program_ || !target_) return;
    beginCommand_.init(0.f, "HeroShadow.begin");
    // The callback keeps this and the renderer by reference, so both must outlive the queued
    // command.
    beginCommand_.func = [this, &renderer] { beginPass(renderer); };
    beginCommand_.addTo(renderer);
    drawing_ = true;
    engine::Node::visit(renderer, transform);
    drawing_ = false;
    endCommand_.init(0.f, "HeroShadow.end");
    endCommand_.func = [this, &renderer] { endPass(renderer); };
    endCommand_.addTo(renderer);
}

void HeroShadow::beginPass(engine::Renderer& renderer) {
    // Binds the half-size target and clears it; the children draw into it.
    target_->begin(renderer);
}

void HeroShadow::endPass(engine::Renderer& renderer) {
    // The target must be closed before the quad reads its texture.
    target_->end(renderer);
    auto& stack = engine::MatrixStack::getModelView();
    stack.push();
    stack.loadIdentity();
    // This text repeats the vertex count, stride and alpha of quad_ by hand; change them together.
    renderer.addCommand("HeroShadow.quad", getName(), engine::Rect(0, 0, frameSize_.width, frameSize_.height),
                        "strip=4 stride=24 alpha=100 shader=" + program_->getName() + " texture=" +
                            std::to_string(target_->getWidth()) + "x" + std::to_string(target_->getHeight()),
                        false);
    stack.pop();
}
