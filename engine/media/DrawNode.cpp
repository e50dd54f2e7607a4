/*
 * Collects shapes as a list of primitives and reports the whole list to the renderer as one
 * command, holding counts by type and a single bounding box. The second class does the same for a
 * sprite and a percentage. The shape calls append, so code that draws afresh on each frame has to
 * clear the list first or it grows. Rectangles are built from the line and polygon calls and have
 * no type of their own.
 */
#include "engine/media/DrawNode.h"

#include <algorithm>
#include <cstdio>

#include "engine/Director.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

namespace engine {

DrawNode* DrawNode::create() { return createObject<DrawNode>(); }

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4F& color) {
    primitives_.push_back({PrimitiveType::Dot, {pos}, radius, color, color});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    primitives_.push_back({PrimitiveType::Line, {from, to}, 0.f, color, color});
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    primitives_.push_back({PrimitiveType::Segment, {from, to}, radius, color, color});
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    // Because count is signed, this also stops a negative value before points + count is formed.
    if (!points || count < 3) return;
    primitives_.push_back(
        {PrimitiveType::Polygon, std::vector<Vec2>(points, points + count), borderWidth, fill, border});
}

void DrawNode::drawRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    // An outline is stored as four lines, so it adds 4 to the Line count and nothing to Polygon.
    drawLine(o, Vec2(d.x, o.y), color);
    drawLine(Vec2(d.x, o.y), d, color);
    drawLine(d, Vec2(o.x, d.y), color);
    drawLine(Vec2(o.x, d.y), o, color);
}

void DrawNode::drawSolidRect(const Vec2& o, const Vec2& d, const Color4F& color) {
    // The corners run round the edge: o (0,0) and d (4,2) give (0,0), (4,0), (4,2), (0,2).
    // Swapping two neighbours would make the outline cross itself.
    Vec2 pts[4] = {o, Vec2(d.x, o.y), d, Vec2(o.x, d.y)};
    drawPolygon(pts, 4, color, 0.f, color);
}

size_t DrawNode::countOf(PrimitiveType t) const {
    return static_cast<size_t>(std::count_if(primitives_.begin(), primitives_.end(),
                                             [t](const Primitive& p) { return p.type == t; }));
}

Rect DrawNode::getDrawnBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& p : primitives_) {
        // A dot at (10,10) with radius 3 covers 7 to 13 on both axes. Polygons grow by their full
        // border width on each side.
        float grow = p.width;
        for (const auto& v : p.points) {
            float x0 = v.x - grow, x1 = v.x + grow, y0 = v.y - grow, y1 = v.y + grow;
            // The first point seeds the box; starting from the zeros would pull the origin into
            // it.
            if (!any) {
                minX = x0, maxX = x1, minY = y0, maxY = y1;
                any = true;
            }
            minX = std::min(minX, x0);
            maxX = std::max(maxX, x1);
            minY = std::min(minY, y0);
            maxY = std::max(maxY, y1);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform) {
    if (primitives_.empty()) return;
    char buf[128];  // four 20-digit counts fit
    // The labels take 32 characters and the digits at most 80, so 113 bytes with the terminator.
    std::snprintf(buf, sizeof buf, "dots=%zu lines=%zu segments=%zu polygons=%zu",
                  countOf(PrimitiveType::Dot), countOf(PrimitiveType::Line), countOf(PrimitiveType::Segment),
                  countOf(PrimitiveType::Polygon));
    renderer.addCommand(getKind(), getName(), transform.applyToRect(getDrawnBounds()), buf);
}

void DrawNode::copyProperties(const Node* source) {
    Node::copyProperties(source);
    // A source of another kind passes on just its Node properties and leaves this list as it was.
    if (auto* d = dynamic_cast<const DrawNode*>(source)) primitives_ = d->primitives_;
}

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = createObject<ProgressTimer>();
    p->setSprite(sprite);
    return p;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    // Retain comes before release, in case the old sprite holds the last reference to the new one.
    if (sprite) sprite->retain();
    if (sprite_) sprite_->release();
    sprite_ = sprite;
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) {
    if (!(p >= 0.f)) p = 0.f;  // NaN too
    percentage_ = std::min(p, 100.f);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!sprite_ || percentage_ <= 0.f) return;
    char buf[64];
    // %g drops trailing zeros: 50 gives "bar 50%", 12.5 gives "bar 12.5%".
    std::snprintf(buf, sizeof buf, "%s %g%%", type_ == Type::Radial ? "radial" : "bar", percentage_);
    std::string detail = buf;
    if (sprite_->getTexture()) {
        sprite_->getTexture()->markUsed(renderer.getFrame());
        detail += " " + sprite_->getTexture()->getPath();
    }
    // The box is the full content size whatever the percentage; the share shown appears in the
    // text alone.
    Size s = getContentSize();
    renderer.addCommand(getKind(), getName(), transform.applyToRect(Rect(0, 0, s.width, s.height)), detail);
}

}  // namespace engine
