/*
 * Fills a rectangle with mist around a safe rectangle and lays an animated border over the edge
 * between them. Init sets the colour and loads numbered frame textures, and the two rectangle
 * setters supply the geometry. Each draw first steps the animation, then recomputes the quads from
 * the current rectangles and adds two commands to the renderer, one with the edge texture and one
 * with the corner texture. Nothing is added while the first edge frame is missing.
 */
#include "battle/view/DarkMist.h"

#include <cstdio>
#include <string>

#include "config/hero/EntityRecords.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/render/Shader.h"

DarkMist* DarkMist::create() { return engine::createObject<DarkMist>(); }

// The colour is set even without a row, while the textures and the frame count then stay as they
// were. A missing pattern is passed on as empty text, which loads no texture.
void DarkMist::Init(int alpha, const config::hero::MistConfig* row) {
    color_ = engine::Color4B(255, 255, 255, static_cast<uint8_t>(alpha));
    if (!row) return;
    load(row->FramePatterns.size() > 0 ? row->FramePatterns[0].c_str() : "",
         row->FramePatterns.size() > 1 ? row->FramePatterns[1].c_str() : "", row->FrameCount);
}

void DarkMist::Init(const config::hero::MoveEdgeConfig* row) {
    color_ = engine::Color4B(255, 255, 255, 255);
    if (!row) return;
    load(row->FramePatterns.size() > 0 ? row->FramePatterns[0].c_str() : "",
         row->FramePatterns.size() > 1 ? row->FramePatterns[1].c_str() : "", row->FrameCount);
}

namespace {

// The pattern with one integer, or empty when the pattern holds any other conversion.
std::string formatFrame(const char* pattern, int i) {
    std::string out;
    bool used = false;
    for (const char* p = pattern; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            continue;
        }
        // Flags and width of one integer conversion, then d or i.
        std::string conv = "%";
        while (*p && std::string("-+ #0123456789").find(*p) != std::string::npos) conv += *p++;
        // A width too large for the name's 127 characters is not a frame name.
        if ((*p != 'd' && *p != 'i') || used || conv.size() > 5) return std::string();
        conv += 'd';
        char buf[160];
        const int n = std::snprintf(buf, sizeof buf, conv.c_str(), i);
        if (n < 0) return std::string();
        out += buf;
        used = true;
    }
    return out.size() > 127 ? out.substr(0, 127) : out;
}

}  // namespace

void DarkMist::load(const char* edgePattern, const char* cornerPattern, int frames) {
    // The texture arrays have kMaxFrames entries, so a larger count would write past their end.
    if (frames > kMaxFrames) {
        engine::log("DarkMist: %d frames asked, %d kept", frames, kMaxFrames);
        frames = kMaxFrames;
    }
    if (frames < 0) frames = 0;
    frameCount_ = frames;
    auto& cache = engine::TextureCache::getInstance();
    // File names count from 1 and the arrays from 0.
    for (int i = 1; i <= frameCount_; ++i) {
        std::string name = formatFrame(edgePattern, i);
        engine::Texture2D* t = name.empty() ? nullptr : cache.addImage(name);
        if (t) t->setAliasTexParameters();  // nearest; repeats along the band
        edgeTextures_[i - 1] = t;
    }
    for (int i = 1; i <= frameCount_; ++i) {
        std::string name = formatFrame(cornerPattern, i);
        cornerTextures_[i - 1] = name.empty() ? nullptr : cache.addImage(name);
    }
}

// r is the safe rectangle, and its border runs along the middle of a band 64 wide. For r at (100,
// 100) sized 200 x 150, the inner rectangle is (132, 132) sized 136 x 86 and the outer one (68,
// 68) sized 264 x 214.
void DarkMist::SetInnerRect(const engine::Rect& r) {
    frameInnerRect_ = engine::Rect(r.origin.x + kBand, r.origin.y + kBand, r.size.width - 2 * kBand,
                                   r.size.height - 2 * kBand);
    frameOuterRect_ = engine::Rect(r.origin.x - kBand, r.origin.y - kBand, r.size.width + 2 * kBand,
                                   r.size.height + 2 * kBand);
}

// All four vertices share the texture point (1, 1), so the quad shows one flat texel tinted by
// color_. That texel lies on the v = 1 side, which the bands place at their outer border. Callers
// pass the smaller y as y0, so tl and tr hold the lower y values.
void DarkMist::fill(Quad& q, float x0, float y0, float x1, float y1) const {
    auto v = [&](float x, float y) {
        return Vertex{x, y, vertexZ_, color_.r, color_.g, color_.b, color_.a, 1.f, 1.f};
    };
    q.tl = v(x0, y0);
    q.tr = v(x1, y0);
    q.bl = v(x0, y1);
    q.br = v(x1, y1);
}

// The left and right quads take the full height and the other two only the width between them.
// While the outer rectangle encloses the frame, the quads do not overlap, so translucent mist is
// not blended twice.
void DarkMist::drawOutside() {
    const auto& O = outerRect_;
    const auto& F = frameOuterRect_;
    fill(quads_[0], O.getMinX(), O.getMinY(), F.getMinX(), O.getMaxY());
    fill(quads_[1], F.getMaxX(), O.getMinY(), O.getMaxX(), O.getMaxY());
    fill(quads_[2], F.getMinX(), O.getMinY(), F.getMaxX(), F.getMinY());
    fill(quads_[3], F.getMinX(), F.getMaxY(), F.getMaxX(), O.getMaxY());
}

// The texture repeats once per w units along each band: with w = 64, a band 136 long runs from
// offset to offset + 2.125. A change of offset therefore slides the pattern along the band. The
// width is taken from the first frame and serves for the others too.
void DarkMist::drawFrameEdge(float offset) {
    const auto& F = frameOuterRect_;
    const auto& I = frameInnerRect_;
    const float w = edgeTextures_[0] ? static_cast<float>(edgeTextures_[0]->getPixelsWide()) : 0.f;
    // A frame of no width cannot repeat: the band shows its first column.
    auto u = [&](float length) { return w > 0.f ? offset + length / w : offset; };
    const float lenY = I.getMaxY() - I.getMinY();
    const float lenX = I.getMaxX() - I.getMinX();
    // The first four quads belong to drawOutside.
    Quad* e = quads_ + 4;
    // Each band: the box, then the texture point at each vertex.
    auto set = [&](Vertex& vx, float x, float y, float uu, float vv) {
        vx = Vertex{x, y, vertexZ_, color_.r, color_.g, color_.b, color_.a, uu, vv};
    };
    // left: u along y (lower end at min y), v = 1 at F.minX
    set(e[0].tl, F.getMinX(), I.getMinY(), offset, 1.f);
    set(e[0].tr, I.getMinX(), I.getMinY(), offset, 0.f);
    set(e[0].bl, F.getMinX(), I.getMaxY(), u(lenY), 1.f);
    set(e[0].br, I.getMinX(), I.getMaxY(), u(lenY), 0.f);
    // right: v = 1 at F.maxX
    set(e[1].tl, I.getMaxX(), I.getMinY(), offset, 0.f);
    set(e[1].tr, F.getMaxX(), I.getMinY(), offset, 1.f);
    set(e[1].bl, I.getMaxX(), I.getMaxY(), u(lenY), 0.f);
    set(e[1].br, F.getMaxX(), I.getMaxY(), u(lenY), 1.f);
    // bottom: u along x, v = 1 at F.minY
    set(e[2].tl, I.getMinX(), F.getMinY(), offset, 1.f);
    set(e[2].tr, I.getMaxX(), F.getMinY(), u(lenX), 1.f);
    set(e[2].bl, I.getMinX(), I.getMinY(), offset, 0.f);
    set(e[2].br, I.getMaxX(), I.getMinY(), u(lenX), 0.f);
    // top: v = 1 at F.maxY
    set(e[3].tl, I.getMinX(), I.getMaxY(), offset, 0.f);
    set(e[3].tr, I.getMaxX(), I.getMaxY(), u(lenX), 0.f);
    set(e[3].bl, I.getMinX(), F.getMaxY(), offset, 1.f);
    set(e[3].br, I.getMaxX(), F.getMaxY(), u(lenX), 1.f);
}

// Each corner puts the texture point (0, 1) at its outermost point and (1, 0) at the one nearest
// the safe area, so a single picture serves all four.
void DarkMist::drawFrameCorner() {
    const auto& F = frameOuterRect_;
    const auto& I = frameInnerRect_;
    auto set = [&](Vertex& vx, float x, float y, float uu, float vv) {
        vx = Vertex{x, y, vertexZ_, color_.r, color_.g, color_.b, color_.a, uu, vv};
    };
    Quad* c = cornerQuads_;
    // bottom-left: (F.minX, F.minY) to (I.minX, I.minY)
    set(c[0].tl, F.getMinX(), F.getMinY(), 0.f, 1.f);
    set(c[0].tr, I.getMinX(), F.getMinY(), 0.f, 0.f);
    set(c[0].bl, F.getMinX(), I.getMinY(), 1.f, 1.f);
    set(c[0].br, I.getMinX(), I.getMinY(), 1.f, 0.f);
    // bottom-right: (I.maxX, F.minY) to (F.maxX, I.minY)
    set(c[1].tl, I.getMaxX(), F.getMinY(), 0.f, 0.f);
    set(c[1].tr, F.getMaxX(), F.getMinY(), 0.f, 1.f);
    set(c[1].bl, I.getMaxX(), I.getMinY(), 1.f, 0.f);
    set(c[1].br, F.getMaxX(), I.getMinY(), 1.f, 1.f);
    // top-left: (F.minX, I.maxY) to (I.minX, F.maxY)
    set(c[2].tl, F.getMinX(), I.getMaxY(), 0.f, 0.f);
    set(c[2].tr, I.getMinX(), I.getMaxY(), 1.f, 0.f);
    set(c[2].bl, F.getMinX(), F.getMaxY(), 0.f, 1.f);
    set(c[2].br, I.getMinX(), F.getMaxY(), 1.f, 1.f);
    // top-right: (I.maxX, I.maxY) to (F.maxX, F.maxY)
    set(c[3].tl, I.getMaxX(), I.getMaxY(), 1.f, 0.f);
    set(c[3].tr, F.getMaxX(), I.getMaxY(), 0.f, 0.f);
    set(c[3].bl, I.getMaxX(), F.getMaxY(), 1.f, 1.f);
    set(c[3].br, F.getMaxX(), F.getMaxY(), 0.f, 1.f);
}

void DarkMist::draw(engine::Renderer& renderer, const engine::AffineTransform& transform) {
    if (animate_) {
        ++drawCount_;
        // The frame advances on odd draws, so each one lasts two draws whatever the time between
        // them. With 20 frames, index 19 is followed by 0.
        if (drawCount_ % 2 == 1) frameIndex_ = frameIndex_ >= frameCount_ - 1 ? 0 : frameIndex_ + 1;
    }
    // Nothing to sample without frames or without the first edge frame (its width and its
    // texel make the body and the bands).
    if (frameCount_ <= 0 || !edgeTextures_[0]) return;
    // A later Init with fewer frames can leave the index past the new count while the animation is
    // off.
    if (frameIndex_ >= frameCount_) frameIndex_ = 0;
    engine::ShaderProgram* program =
        engine::ShaderCache::getInstance().getProgram(engine::ShaderCache::kPositionTextureColor);
    const engine::Rect bounds = outerRect_;
    drawOutside();
    drawFrameEdge(edgeOffset_);
    edgeCommand_.init(static_cast<float>(getLocalZOrder()), edgeTextures_[frameIndex_], program, 8, transform,
                      bounds, "DarkMist.edge");
    edgeCommand_.addTo(renderer);
    // The corners use a different texture from the bands, hence a second command.
    drawFrameCorner();
    cornerCommand_.init(static_cast<float>(getLocalZOrder()), cornerTextures_[frameIndex_], program, 4, transform,
                        frameOuterRect_, "DarkMist.corner");
    cornerCommand_.addTo(renderer);
}
