/*
 * Turns render commands into entries on the renderer's command list, each with a name, a rectangle
 * and a line of detail. Custom commands also run their function, and quad commands mark their
 * texture as used. Frame buffers add a begin and an end entry around whatever is added between
 * them, and a shared list tracks which are open. The two matrix stacks are shared by the whole
 * process.
 */
#include "engine/render/RenderCommands.h"

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {
// Open frame buffers, oldest first. The pointers are plain, and the retain in begin keeps each one
// valid until its end.
std::vector<FrameBuffer*>& boundBuffers() {
    static std::vector<FrameBuffer*>* v = new std::vector<FrameBuffer*>();
    return *v;
}
std::string zText(float z) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "z=%g", z);
    return buf;
}
}  // namespace

void CustomCommand::addTo(Renderer& renderer) {
    // Added before the function runs, so anything the function adds to the renderer comes after
    // its own entry.
    renderer.addCommand("CustomCommand", name_, Rect(), zText(globalZOrder_));
    if (func) func();
}

void QuadCommand::init(float globalZOrder, Texture2D* texture, ShaderProgram* program, int quadCount,
                       const AffineTransform& transform, const Rect& localBounds, const std::string& name) {
    globalZOrder_ = globalZOrder;
    texture_ = texture;
    program_ = program;
    quadCount_ = quadCount;
    transform_ = transform;
    bounds_ = localBounds;
    name_ = name;
}

void QuadCommand::addTo(Renderer& renderer) {
    std::string detail = zText(globalZOrder_) + " quads=" + std::to_string(quadCount_);
    if (texture_) {
        texture_->markUsed(renderer.getFrame());
        detail += " " + texture_->getPath();
    }
    if (program_) detail += " shader=" + program_->getName();
    // The local bounds are transformed here, not in init. The detail reads like "z=0 quads=4",
    // followed by the texture path and the shader name when they are set.
    renderer.addCommand("QuadCommand", name_, transform_.applyToRect(bounds_), detail);
}

MatrixStack& MatrixStack::getModelView() {
    static MatrixStack* s = new MatrixStack();
    return *s;
}

MatrixStack& MatrixStack::getProjection() {
    static MatrixStack* s = new MatrixStack();
    return *s;
}

bool MatrixStack::pop() {
    // The bottom entry is never removed, so a surplus pop cannot leave the stack empty.
    if (stack_.size() <= 1) {
        log("MatrixStack: pop of the bottom entry ignored");
        return false;
    }
    stack_.pop_back();
    return true;
}

FrameBuffer* FrameBuffer::create(int width, int height, const std::string& name) {
    if (width <= 0 || height <= 0) {
        log("FrameBuffer: bad size %dx%d", width, height);
        return nullptr;
    }
    auto* f = new FrameBuffer();
    f->width_ = width;
    f->height_ = height;
    f->name_ = name;
    // The caller gets no reference of its own and must retain the buffer to keep it.
    f->autorelease();
    return f;
}

void FrameBuffer::begin(Renderer& renderer) {
    // Refusing a second begin keeps each buffer in the list at most once, which lets end erase a
    // single entry and release once.
    if (bound_) {
        log("FrameBuffer: '%s' begun twice", name_.c_str());
        return;
    }
    bound_ = true;
    ++draws_;
    retain();
    boundBuffers().push_back(this);
    renderer.addCommand("FrameBuffer.begin", name_, Rect(0, 0, float(width_), float(height_)));
}

void FrameBuffer::end(Renderer& renderer) {
    auto& v = boundBuffers();
    // Searched for instead of popped, so buffers may end in a different order from the one they
    // began in.
    auto it = std::find(v.begin(), v.end(), this);
    if (!bound_ || it == v.end()) {
        log("FrameBuffer: '%s' ended without begin", name_.c_str());
        return;
    }
    v.erase(it);
    bound_ = false;
    renderer.addCommand("FrameBuffer.end", name_, Rect(0, 0, float(width_), float(height_)));
    // Must come last: it may drop the final reference and destroy this object.
    release();
}

// The most recently begun buffer still open, so ending an inner one makes the outer one current
// again; null when none is open.
FrameBuffer* FrameBuffer::getCurrent() {
    auto& v = boundBuffers();
    return v.empty() ? nullptr : v.back();
}

}  // namespace engine
