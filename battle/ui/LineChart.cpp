/*
 * Collects integer samples into lines and draws them as connected segments scaled to the layer's
 * content size. The lines share both scales: the longest line sets the horizontal step and the
 * highest sample sets the top, so they can be compared. Nothing is drawn until show() is called
 * after the lines are added.
 */
#include "battle/ui/LineChart.h"

#include <algorithm>
#include <cstdint>

#include "engine/media/DrawNode.h"
#include "util/SaturatingCast.h"

void LineChartLine::addPoint(int value) {
    m_points.emplace_back(static_cast<float>(m_points.size() + 1), static_cast<float>(value));
}

void LineChartLine::clear() {
    m_points.clear();
    m_color = engine::Color4B(255, 255, 255, 255);
}

LineChart* LineChart::create() { return engine::createObject<LineChart>(); }

bool LineChart::init() {
    if (!Layer::init()) return false;
    if (m_drawNode == nullptr) {
        m_drawNode = engine::DrawNode::create();
        addChild(m_drawNode);
    }
    return true;
}

void LineChart::addLine(LineChartLine& line) { m_lines.push_back(line); }

void LineChart::clear() {
    m_lines.clear();
    if (m_drawNode != nullptr) m_drawNode->clear();
}

// Starts at 0, so a chart with no samples or just negative ones reports 0 and still gets a top of
// 200.
float LineChart::getMaxValue() const {
    float top = 0.f;
    for (const auto& line : m_lines)
        for (const auto& p : line.m_points) top = std::max(top, p.y);
    return top;
}

int LineChart::getMaxPointCount() const {
    size_t most = 0;
    for (const auto& line : m_lines) most = std::max(most, line.m_points.size());
    return static_cast<int>(most);
}

// An exact multiple moves up a full step: 11 gives 12, but 12 gives 24. An empty chart gives 12,
// which keeps the division in show() away from zero.
int LineChart::slotsFor(int count) { return count - count % kSlotsStep + kSlotsStep; }

// 64-bit: the next step above a value near the int limit does not fit in 32 bits.
int64_t LineChart::topFor(int value) { return (static_cast<int64_t>(value) / kValueStep + 1) * kValueStep; }

void LineChart::show() {
    if (m_lines.empty() || m_drawNode == nullptr) return;
    const engine::Size& size = getContentSize();
    const int count = getMaxPointCount();
    const int slots = slotsFor(count);
    const float stepX = size.width / static_cast<float>(slots);
    // Samples are kept as floats, and INT_MAX rounds up to 2147483648 there, which a plain cast to
    // int could not hold.
    const int value = korvo_util::saturatingToInt(getMaxValue());
    const int64_t top = topFor(value);
    for (const auto& line : m_lines) {
        const engine::Color4F color(line.m_color.r / 255.f, line.m_color.g / 255.f, line.m_color.b / 255.f,
                                    line.m_color.a / 255.f);
        engine::Vec2 pen(0.f, 0.f);
        for (const auto& p : line.m_points) {
            const engine::Vec2 target(stepX * p.x, size.height * p.y / static_cast<float>(top));
            // A sample of 0 draws no segment, yet the pen still moves. With samples 0 and 100 the
            // line starts at the first sample's place on the axis, not at the origin.
            if (target.y != 0.f) m_drawNode->drawSegment(pen, target, kLineRadius, color);
            pen = target;
        }
    }
}
