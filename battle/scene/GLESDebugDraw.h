#pragma once
// The physics world's debug drawing: shapes, joints, boxes, pairs and centres of mass drawn
// over the map in pixels (metres × ratio, moved by the map node's position).
#include <box2d/b2_draw.h>

#include <vector>

class GLESDebugDraw : public b2Draw {
public:
    static constexpr int kCircleSegments = 16;
    explicit GLESDebugDraw(float ratio) : m_ratio(ratio) {}

    void setOffset(float x, float y) {
        m_offsetX = x;
        m_offsetY = y;
    }
    float offsetX() const { return m_offsetX; }
    float offsetY() const { return m_offsetY; }

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    // Pixels of n world points, kept for the draw call that reads them.
    const float* toPixels(const b2Vec2* points, int n);
    const float* circle(const b2Vec2& center, float radius);

    float m_ratio;
    float m_offsetX = 0.f;
    float m_offsetY = 0.f;
    std::vector<float> m_buffer;
};
