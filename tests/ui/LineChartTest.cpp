/*
 * Checks LineChart's scales and the segments it draws in a chart of 240 x 100. A test builds lines
 * with lineOf(), hands them to addLine(), calls show() and reads the draw node's primitives back
 * through drawn(). The longest line sets the horizontal step and the highest value the vertical
 * scale, for all lines together. Since show() adds to what is drawn, clear() has to come before a
 * fresh drawing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/ui/LineChart.h"
#include "engine/media/DrawNode.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::DrawNode;
using engine::Vec2;

class LineChartTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        chart = LineChart::create();
        ASSERT_NE(chart, nullptr);
        // The chart is never added to a parent, so this reference keeps it alive until TearDown()
        // releases it.
        chart->retain();
        chart->setContentSize(engine::Size(240.f, 100.f));
    }
    void TearDown() override {
        chart->release();
        UiTest::TearDown();
    }
    static LineChartLine lineOf(std::vector<int> values, engine::Color4B color = {255, 255, 255, 255}) {
        LineChartLine l;
        l.m_color = color;
        for (int v : values) l.addPoint(v);
        return l;
    }
    const std::vector<DrawNode::Primitive>& drawn() const { return chart->getDrawNode()->getPrimitives(); }

    LineChart* chart = nullptr;
};

TEST_F(LineChartTest, Scales) {
    struct Slots {
        int count, slots;
    };
    // The slots are the next multiple of 12 above the count, never equal to it: 11 gives 12, but
    // 12 already gives 24.
    for (auto [count, slots] : std::vector<Slots>{{0, 12}, {1, 12}, {11, 12}, {12, 24}, {13, 24}, {24, 36}})
        EXPECT_EQ(LineChart::slotsFor(count), slots) << count;
    struct Top {
        int value;
        int64_t top;
    };
    // The top is the next multiple of 200 above the value, so 200 gives 400. For the largest int
    // it passes the int range, which is why the result is 64 bits wide.
    for (auto [value, top] : std::vector<Top>{{0, 200}, {199, 200}, {200, 400}, {450, 600}, {2147483647, 2147483800}})
        EXPECT_EQ(LineChart::topFor(value), top) << value;

    // The horizontal step follows the longest line: 13 samples give 24 slots for every line.
    LineChartLine longer = lineOf(std::vector<int>(13, 10));
    LineChartLine shorter = lineOf({10});
    chart->addLine(longer);
    chart->addLine(shorter);
    EXPECT_EQ(chart->getMaxPointCount(), 13);
    chart->show();
    // Each nonzero sample ends one segment, the first starting at the origin: 13 for the longer
    // line and one, at index 13, for the shorter.
    ASSERT_EQ(drawn().size(), 14u);
    EXPECT_FLOAT_EQ(drawn()[0].points[1].x, 10.f);  // 240 / 24
    EXPECT_FLOAT_EQ(drawn()[13].points[1].x, 10.f);
    EXPECT_FLOAT_EQ(drawn()[13].points[1].y, 5.f);  // 100 * 10 / 200
}

// Sample n, counted from 1, sits at x = 20 * n. The zeros at 20 and 60 end no segment but start
// the next, so four samples leave two segments.
TEST_F(LineChartTest, ZeroSamplesAreNotDrawnToButDrawnFrom) {
    LineChartLine l = lineOf({0, 100, 0, 50}, {255, 0, 0, 255});
    chart->addLine(l);
    chart->show();
    ASSERT_EQ(drawn().size(), 2u);
    for (const auto& p : drawn()) {
        EXPECT_EQ(p.type, DrawNode::PrimitiveType::Segment);
        EXPECT_FLOAT_EQ(p.width, 1.0f);
        EXPECT_EQ(p.fill, engine::Color4F(1.f, 0.f, 0.f, 1.f));
    }
    // 4 samples: 12 slots of 20 px; top 200 over 100 px.
    EXPECT_EQ(drawn()[0].points, (std::vector<Vec2>{Vec2(20.f, 0.f), Vec2(40.f, 50.f)}));
    EXPECT_EQ(drawn()[1].points, (std::vector<Vec2>{Vec2(60.f, 0.f), Vec2(80.f, 25.f)}));
}

TEST_F(LineChartTest, NegativeSamplesGoBelowTheEdge) {
    LineChartLine neg = lineOf({-100, -300});
    chart->addLine(neg);
    EXPECT_EQ(chart->getMaxValue(), 0.f);
    chart->show();
    ASSERT_EQ(drawn().size(), 2u);
    // The highest value stays 0 with negative samples only, so the top is 200 and -100 lands at
    // 100 * -100 / 200 = -50.
    EXPECT_EQ(drawn()[0].points, (std::vector<Vec2>{Vec2(0.f, 0.f), Vec2(20.f, -50.f)}));
    EXPECT_EQ(drawn()[1].points[1], Vec2(40.f, -150.f));
}

TEST_F(LineChartTest, LinesAreCopiesAndShowAddsToTheDrawing) {
    EXPECT_EQ(chart->getMaxValue(), 0.f);
    EXPECT_EQ(chart->getMaxPointCount(), 0);
    chart->show();  // no lines: nothing
    EXPECT_TRUE(drawn().empty());

    LineChartLine l = lineOf({50, 60}, {0, 0, 255, 128});
    chart->addLine(l);
    // Neither the 5000 nor the clearing may reach the chart's own copy, whose highest value stays
    // 60.
    l.addPoint(5000);
    l.clear();
    EXPECT_EQ(l.m_color, engine::Color4B(255, 255, 255, 255));
    EXPECT_TRUE(l.m_points.empty());
    EXPECT_EQ(chart->getMaxValue(), 60.f);

    chart->show();
    chart->show();
    EXPECT_EQ(drawn().size(), 4u);
    EXPECT_EQ(drawn()[0].points, drawn()[2].points);
    chart->clear();
    EXPECT_TRUE(drawn().empty());
    EXPECT_TRUE(chart->getLines().empty());
    // Clearing drops the lines and the primitives but keeps the draw node as the only child, ready
    // for the next show().
    ASSERT_EQ(chart->getChildren().size(), 1u);
    EXPECT_EQ(chart->getChildren()[0], chart->getDrawNode());
}

}  // namespace
