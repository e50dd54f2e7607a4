#pragma once

// The projected shadows of the heroes: every registered copy of a body is drawn at half the
// screen resolution into an off-screen target, which one full-screen quad then lays over
// the map through the node's own program.

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/render/RenderCommands.h"

namespace engine {
class FrameBuffer;
class ShaderProgram;
}  // namespace engine

class HeroShadow : public engine::Node {
public:
    static constexpr const char* kProgramKey = "HeroShadow";
    static constexpr const char* kVertexShader = "temp/PositionTextureColor_noMVP_V.c";
    static constexpr const char* kFragmentShader = "temp/HeroShadowF.c";

    struct Vertex {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24, "the quad's stride is 24 bytes");

    static HeroShadow* create();
    ~HeroShadow() override;
    bool init() override;
    const char* getKind() const override { return "HeroShadow"; }

    void addShadowNode(engine::Node* node) { addChild(node); }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

    const engine::Size& getFrameSize() const { return frameSize_; }
    const engine::Size& getTextureSize() const { return textureSize_; }
    const Vertex* getQuad() const { return quad_; }
    engine::ShaderProgram* getProgram() const { return program_; }

private:
    void beginPass(engine::Renderer& renderer);
    void endPass(engine::Renderer& renderer);

    engine::Size frameSize_;
    engine::Size textureSize_;
    engine::CustomCommand beginCommand_;
    engine::CustomCommand endCommand_;
    bool drawing_ = false;
    engine::FrameBuffer* target_ = nullptr;  // retained: the texture and its framebuffer
    engine::ShaderProgram* program_ = nullptr;  // retained
    Vertex quad_[4] = {};
};
