/*
 * Holds the geometry, the frame textures and the vertex storage of the mist, with getters that
 * expose each of them. Before the first draw, a caller needs one of the Init methods and both
 * rectangle setters; their order does not matter, since the quads are computed at draw time.
 */
#pragma once

// A mist over a rectangular area except a safe rectangle inside it, with an animated frame
// along the safe rectangle's border: two quad commands a draw (body and bands, corners),
// refilled in place from the two rectangles.

#include <cstdint>

#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/render/RenderCommands.h"

namespace engine {
class Texture2D;
}
namespace config::hero {
struct MistConfig;
struct MoveEdgeConfig;
}  // namespace config::hero

class DarkMist : public engine::Node {
public:
    // Sizes both texture arrays; load cuts larger counts down to it.
    static constexpr int kMaxFrames = 20;
    // Half the width of the border band, which reaches this far to each side of the safe
    // rectangle's edge.
    static constexpr float kBand = 32.f;

    struct Vertex {
        float x, y, z;
        uint8_t r, g, b, a;
        float u, v;
    };
    // top-left, bottom-left, top-right, bottom-right
    struct Quad {
        Vertex tl, bl, tr, br;
    };

    static DarkMist* create();
    const char* getKind() const override { return "DarkMist"; }

    void Init(int alpha, const config::hero::MistConfig* row);
    void Init(const config::hero::MoveEdgeConfig* row);
    void SetOuterRect(const engine::Rect& r) { outerRect_ = r; }
    void SetInnerRect(const engine::Rect& r);
    void SetAnimate(bool on) { animate_ = on; }
    // Counted in texture widths: 0.5 shifts the pattern by half a picture and 1 by a whole repeat.
    void setEdgeOffset(float offset) { edgeOffset_ = offset; }

    void drawOutside();
    void drawFrameEdge(float offset);
    void drawFrameCorner();
    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform) override;

    const engine::Rect& getOuterRect() const { return outerRect_; }
    const engine::Rect& getFrameOuterRect() const { return frameOuterRect_; }
    const engine::Rect& getFrameInnerRect() const { return frameInnerRect_; }
    int getFrameIndex() const { return frameIndex_; }
    int getFrameCount() const { return frameCount_; }
    bool isAnimate() const { return animate_; }
    const engine::Color4B& getMistColor() const { return color_; }
    const Quad* getOutsideQuads() const { return quads_; }
    const Quad* getEdgeQuads() const { return quads_ + 4; }
    const Quad* getCornerQuads() const { return cornerQuads_; }
    // The index is checked against the array size, not the frame count, so a slot that was never
    // loaded gives null.
    engine::Texture2D* getEdgeTexture(int i) const { return i >= 0 && i < kMaxFrames ? edgeTextures_[i] : nullptr; }
    engine::Texture2D* getCornerTexture(int i) const { return i >= 0 && i < kMaxFrames ? cornerTextures_[i] : nullptr; }

private:
    void load(const char* edgePattern, const char* cornerPattern, int frames);
    void fill(Quad& q, float x0, float y0, float x1, float y1) const;

    engine::Rect outerRect_;
    engine::Rect frameOuterRect_;
    engine::Rect frameInnerRect_;
    float vertexZ_ = -10.f;
    int frameIndex_ = 0;
    // Fully transparent until an Init sets it.
    engine::Color4B color_{0, 0, 0, 0};
    engine::Texture2D* edgeTextures_[kMaxFrames] = {};
    engine::Texture2D* cornerTextures_[kMaxFrames] = {};
    Quad quads_[8] = {};  // the body's four, then the bands' four: one command
    engine::QuadCommand edgeCommand_;
    Quad cornerQuads_[4] = {};
    engine::QuadCommand cornerCommand_;
    bool animate_ = true;
    float edgeOffset_ = 0.f;
    // Counts draws made while animating; its parity decides when the frame changes.
    int drawCount_ = 0;
    // Without a load this count stands with null textures, and draw stops at its check of the
    // first edge frame.
    int frameCount_ = 20;
};
