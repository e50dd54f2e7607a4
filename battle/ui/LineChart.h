#pragma once

// A small polyline chart of integer samples at equal steps (score histories), drawn with one
// draw node. show() adds to what is drawn; clear() first to redraw.

#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine {
class DrawNode;
}

class LineChartLine {
public:
    // Appends (n + 1, value): x is the 1-based sample number.
    void addPoint(int value);
    // No points, opaque white.
    void clear();

    engine::Color4B m_color{255, 255, 255, 255};
    std::vector<engine::Vec2> m_points;
};

class LineChart : public engine::Layer, public ui::neighbours::WindowPart {
public:
    static constexpr int kSlotsStep = 12;      // horizontal slots come in twelves
    static constexpr int kValueStep = 200;     // the vertical top comes in two hundreds
    static constexpr float kLineRadius = 1.0f;

    static LineChart* create();
    bool init() override;

    // Keeps a copy; later changes to the caller's line do not reach the chart.
    void addLine(LineChartLine& line);
    void clear();
    float getMaxValue() const;
    int getMaxPointCount() const;
    void show();

    // The scales of show(): sample slots for the longest line's count (the next multiple of 12
    // above it) and the top of the vertical axis (the next multiple of 200 above the value).
    static int slotsFor(int count);
    static int64_t topFor(int value);

    engine::DrawNode* getDrawNode() const { return m_drawNode; }
    const std::vector<LineChartLine>& getLines() const { return m_lines; }

private:
    std::vector<LineChartLine> m_lines;
    engine::DrawNode* m_drawNode = nullptr;
};
