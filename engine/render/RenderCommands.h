#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Renderer;
class ShaderProgram;
class Texture2D;

// A drawing step of a node's own (state changes, depth buffer switches). Nothing is deferred:
// adding it records it and runs its function at once, so its effects land in visit order.
class CustomCommand {
public:
    void init(float globalZOrder, const std::string& name = std::string()) {
        globalZOrder_ = globalZOrder;
        name_ = name;
    }
    float getGlobalZOrder() const { return globalZOrder_; }
    const std::string& getName() const { return name_; }
    std::function<void()> func;

    void addTo(Renderer& renderer);

private:
    float globalZOrder_ = 0.f;
    std::string name_;
};

// A run of textured quads with one texture and one program.
class QuadCommand {
public:
    void init(float globalZOrder, Texture2D* texture, ShaderProgram* program, int quadCount,
              const AffineTransform& transform, const Rect& localBounds,
              const std::string& name = std::string());
    float getGlobalZOrder() const { return globalZOrder_; }
    int getQuadCount() const { return quadCount_; }

    void addTo(Renderer& renderer);

private:
    float globalZOrder_ = 0.f;
    Texture2D* texture_ = nullptr;
    ShaderProgram* program_ = nullptr;
    int quadCount_ = 0;
    AffineTransform transform_;
    Rect bounds_;
    std::string name_;
};

// The model-view and projection matrix stacks; the bottom entry is the identity and cannot be popped.
class MatrixStack {
public:
    static MatrixStack& getModelView();
    static MatrixStack& getProjection();

    void push() { stack_.push_back(stack_.back()); }
    // False when only the bottom entry is left.
    bool pop();
    void load(const AffineTransform& m) { stack_.back() = m; }
    void loadIdentity() { stack_.back() = AffineTransform::identity(); }
    // top = top * m
    void multiply(const AffineTransform& m) { stack_.back() = stack_.back().concat(m); }
    const AffineTransform& top() const { return stack_.back(); }
    size_t depth() const { return stack_.size(); }
    void reset() { stack_.assign(1, AffineTransform::identity()); }

private:
    MatrixStack() { reset(); }
    std::vector<AffineTransform> stack_;
};

// An off-screen target. Draws between begin and end go into it; the switches are recorded.
class FrameBuffer : public Ref {
public:
    // Null for a zero or negative size.
    static FrameBuffer* create(int width, int height, const std::string& name = std::string());
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::string& getName() const { return name_; }
    void setClearColor(const Color4B& c) { clearColor_ = c; }
    const Color4B& getClearColor() const { return clearColor_; }
    void setDepthStencil(bool on) { depthStencil_ = on; }
    bool hasDepthStencil() const { return depthStencil_; }

    void begin(Renderer& renderer);
    void end(Renderer& renderer);
    bool isBound() const { return bound_; }
    // The buffer drawn into now: the innermost one begun and not ended, or null for the screen.
    static FrameBuffer* getCurrent();
    int getDrawCount() const { return draws_; }

private:
    FrameBuffer() = default;
    int width_ = 0;
    int height_ = 0;
    std::string name_;
    Color4B clearColor_{0, 0, 0, 0};
    bool depthStencil_ = false;
    bool bound_ = false;
    int draws_ = 0;
};

}  // namespace engine
