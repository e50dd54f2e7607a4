#pragma once

// Draws the models placed in it with an outline: its subtree goes into an offscreen colour
// texture with a depth buffer (one pass per frame for all its models), then that texture is
// drawn over the whole screen through the outline program, which steps one texel
// ("u_BlurDis") to find the models' edges.

#include <array>
#include <cstdint>

#include "engine/Node.h"
#include "engine/render/GraphicsCalls.h"
#include "engine/render/RenderCommands.h"

namespace engine {
class ShaderProgram;
}

class ModelOutline : public engine::Node {
public:
    static constexpr const char* kProgramKey = "ModelOutline";
    static constexpr const char* kVertexShader = "temp/PositionTextureColor_noMVP_V.c";
    static constexpr const char* kFragmentShader = "temp/ModelOutlineF.c";

    // One vertex of the full-screen quad: position, colour, texture coordinates.
    struct Vertex {
        float x, y, z;
        std::uint8_t r, g, b, a;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 24, "the quad's stride is 24 bytes");

    ModelOutline() = default;
    ~ModelOutline() override;
    const char* getKind() const override { return "ModelOutline"; }

    // Sizes the buffers to the window's pixels (kept for the node's life) and takes the program.
    bool init() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

    // Read by tests.
    const engine::Size& getTextureSize() const { return m_textureSize; }
    const engine::Size& getScreenSize() const { return m_screenSize; }
    const std::array<Vertex, 4>& getQuad() const { return m_quad; }
    engine::ShaderProgram* getProgram() const { return m_program; }
    engine::gl::Name getFramebuffer() const { return m_framebuffer; }
    engine::gl::Name getTexture() const { return m_texture; }

private:
    void onBegin();
    void onEnd();

    engine::Size m_textureSize;
    engine::Size m_screenSize;
    bool m_drawing = false;
    engine::gl::Name m_savedFramebuffer = 0;
    engine::gl::Name m_framebuffer = 0;
    engine::gl::Name m_texture = 0;
    engine::gl::Name m_depthBuffer = 0;
    // Top-left, bottom-left, top-right, bottom-right, straight in clip space.
    std::array<Vertex, 4> m_quad{};
    engine::ShaderProgram* m_program = nullptr;  // retained
    engine::CustomCommand m_beginCommand;
    engine::CustomCommand m_endCommand;
};
