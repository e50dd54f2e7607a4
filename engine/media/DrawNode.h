#pragma once

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Node.h"

namespace engine {

class Sprite;

struct Color4F {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Lines and shapes drawn by code; kept as a list of primitives until cleared.
class DrawNode : public Node {
public:
    enum class PrimitiveType { Dot, Line, Segment, Polygon };
    struct Primitive {
        PrimitiveType type;
        std::vector<Vec2> points;
        float width;  // radius of dots and segments, border width of polygons, 0 for lines
        Color4F fill;
        Color4F border;
    };

    static DrawNode* create();
    const char* getKind() const override { return "DrawNode"; }

    void drawDot(const Vec2& pos, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    // Fewer than three points draws nothing.
    void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void clear() { primitives_.clear(); }

    const std::vector<Primitive>& getPrimitives() const { return primitives_; }
    size_t countOf(PrimitiveType t) const;
    // The box around every point drawn, in node space; empty when nothing is drawn.
    Rect getDrawnBounds() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* createCloneInstance() const override { return DrawNode::create(); }
    void copyProperties(const Node* source) override;

private:
    std::vector<Primitive> primitives_;
};

// Shows part of a sprite: a sweep about the midpoint (radial) or a bar growing from it.
class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { Radial, Bar };

    // Null for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    const char* getKind() const override { return "ProgressTimer"; }

    Sprite* getSprite() const { return sprite_; }
    void setSprite(Sprite* sprite);
    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // 0 to 100, clamped.
    void setPercentage(float p);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& p) { midpoint_ = p; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { barChangeRate_ = r; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }

    void setProgressPercent(float p) override { setPercentage(p); }
    float getProgressPercent() const override { return percentage_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    Sprite* sprite_ = nullptr;  // retained, drawn by this node
    Type type_ = Type::Radial;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    bool reverse_ = false;
};

}  // namespace engine
