/*
 * Implements Box2D's drawing callbacks by converting world points to pixel pairs and drawing them
 * at once as outlines, fans, lines or points. All shapes share m_buffer, so a shape's draws must
 * finish before the next conversion. The colours and the point size passed in are ignored.
 */
#include "battle/scene/GLESDebugDraw.h"

#include "battle/model/KorvoMathUtils.h"
#include "engine/render/GraphicsCalls.h"

namespace gl = engine::gl;

namespace {

void draw(gl::Primitive primitive, const float* pixels, int count) {
    if (count <= 0) return;
    // The attribute gets the caller's pointer, so the pixels must stay in place until drawArrays
    // has run.
    gl::vertexAttribPointer(gl::kAttribPosition, 2, gl::AttribType::Float, false, 0, pixels);
    gl::drawArrays(primitive, 0, count);
}

}  // namespace

// The returned pointer holds only until the next call, which overwrites the buffer and may
// reallocate it.
const float* GLESDebugDraw::toPixels(const b2Vec2* points, int n) {
    m_buffer.resize(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        m_buffer[static_cast<size_t>(i) * 2] = points[i].x * m_ratio + m_offsetX;
        m_buffer[static_cast<size_t>(i) * 2 + 1] = points[i].y * m_ratio + m_offsetY;
    }
    return m_buffer.data();
}

const float* GLESDebugDraw::circle(const b2Vec2& center, float radius) {
    b2Vec2 points[kCircleSegments];
    for (int i = 0; i < kCircleSegments; ++i) {
        // Whole degrees from the tables, as everything in the battle turns.
        const int degrees = i * 360 / kCircleSegments;
        // The integer division truncates steps of 22.5 degrees, so the corners fall at 0, 22, 45,
        // 67, 90 and so on.
        points[i] = b2Vec2(center.x + radius * KorvoMathUtils::cosDeg(static_cast<float>(degrees)),
                           center.y + radius * KorvoMathUtils::sinDeg(static_cast<float>(degrees)));
    }
    return toPixels(points, kCircleSegments);
}

void GLESDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color&) {
    draw(gl::Primitive::LineLoop, toPixels(vertices, vertexCount), vertexCount);
}

void GLESDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color&) {
    const float* pixels = toPixels(vertices, vertexCount);
    draw(gl::Primitive::TriangleFan, pixels, vertexCount);
    draw(gl::Primitive::LineLoop, pixels, vertexCount);
}

void GLESDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color&) {
    draw(gl::Primitive::LineLoop, circle(center, radius), kCircleSegments);
}

void GLESDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color&) {
    const float* pixels = circle(center, radius);
    draw(gl::Primitive::TriangleFan, pixels, kCircleSegments);
    draw(gl::Primitive::LineLoop, pixels, kCircleSegments);
    const b2Vec2 line[2] = {center, center + radius * axis};
    // This conversion reuses the buffer behind pixels, so it has to follow both the fan and the
    // outline.
    draw(gl::Primitive::Lines, toPixels(line, 2), 2);
}

void GLESDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color&) {
    const b2Vec2 line[2] = {p1, p2};
    draw(gl::Primitive::Lines, toPixels(line, 2), 2);
}

void GLESDebugDraw::DrawTransform(const b2Transform& xf) {
    const float axis = 0.4f;
    // Lines takes its vertices in pairs, so the origin is repeated to start each axis. The 0.4 is
    // in world units and scales with the ratio.
    const b2Vec2 lines[4] = {xf.p, xf.p + axis * xf.q.GetXAxis(), xf.p, xf.p + axis * xf.q.GetYAxis()};
    draw(gl::Primitive::Lines, toPixels(lines, 4), 4);
}

void GLESDebugDraw::DrawPoint(const b2Vec2& p, float, const b2Color&) { draw(gl::Primitive::Points, toPixels(&p, 1), 1); }
