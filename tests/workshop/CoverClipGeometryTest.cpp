// The crop window's arithmetic on the cases a player meets: a wide picture that just covers
// the frame at the lowest zoom, a square one that must be raised, a drag past an edge.

#include <gtest/gtest.h>

#include "workshop/screens/CoverClipGeometry.h"

namespace {

using namespace workshop::coverclip;
const engine::Size kFrame{370.f, 220.f};
const engine::Vec2 kFramePos{667.f, 375.f};

TEST(CoverClipGeometry, LimitsComeFromTheFramesWidthOverTheShorterSide) {
    struct Case {
        float w, h, min, max;
    };
    const Case cases[] = {
        {1000.f, 600.f, 0.37f, 6.1666665f},
        {600.f, 1000.f, 0.37f, 6.1666665f},
        {600.f, 600.f, 0.37f, 6.1666665f},
        {370.f, 37.f, 6.f, 100.f},
    };
    for (const Case& c : cases) {
        const ZoomLimits l = zoomLimits(kFrame.width, c.w, c.h, {});
        EXPECT_FLOAT_EQ(l.minScale, c.min) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(l.maxScale, c.max) << c.w << "x" << c.h;
    }
    const ZoomLimits kept = zoomLimits(kFrame.width, 0.f, 600.f, {1.f, 2.f});
    EXPECT_EQ(kept.minScale, 1.f);
    EXPECT_EQ(kept.maxScale, 2.f);
}

TEST(CoverClipGeometry, SliderMapsBothWays) {
    const ZoomLimits l = zoomLimits(kFrame.width, 1000.f, 600.f, {});
    EXPECT_FLOAT_EQ(scaleOfSlider(0, l), 0.37f);
    EXPECT_FLOAT_EQ(scaleOfSlider(100, l), l.maxScale);
    int percent = -1;
    ASSERT_TRUE(sliderPercentOf(l.minScale + (l.maxScale - l.minScale) * 0.505f, l, &percent));
    EXPECT_EQ(percent, 50) << "truncated, not rounded";
    EXPECT_FALSE(sliderPercentOf(1.f, {2.f, 2.f}, &percent));
    EXPECT_EQ(percent, 50);
}

TEST(CoverClipGeometry, CoverRuleRaisesOnlyWhatLeavesTheFrameBare) {
    struct Case {
        const char* name;
        float scale;
        engine::Size picture;
        engine::Size frame;
        float expected;
    };
    const Case cases[] = {
        {"wide picture at the lowest zoom already covers", 0.37f, {1000.f, 600.f}, kFrame, 0.37f},
        {"square picture raised to the frame's width", 0.37f, {600.f, 600.f}, kFrame, 370.f / 600.f},
        {"tall picture raised to the width", 0.1f, {600.f, 1000.f}, kFrame, 370.f / 600.f},
        {"a frame without height disables the rule", 0.1f, {600.f, 600.f}, {370.f, 0.f}, 0.1f},
        {"a picture without pixels stays", 0.5f, {0.f, 0.f}, kFrame, 0.5f},
        {"a scale below zero is raised", -2.f, {1000.f, 600.f}, kFrame, 0.37f},
    };
    for (const Case& c : cases) EXPECT_NEAR(coveringScale(c.scale, c.picture, c.frame), c.expected, 1e-5f) << c.name;
}

TEST(CoverClipGeometry, APictureDraggedPastAnEdgeSlidesBack) {
    const engine::Size picture{1000.f, 600.f};
    // At 0.5 the picture is 500 x 300: it may move 65 either way on x, 40 on y.
    struct Case {
        engine::Vec2 at, expected;
    };
    const Case cases[] = {
        {{kFramePos.x + 200.f, kFramePos.y}, {kFramePos.x + 65.f, kFramePos.y}},
        {{kFramePos.x - 200.f, kFramePos.y - 100.f}, {kFramePos.x - 65.f, kFramePos.y - 40.f}},
        {{kFramePos.x + 10.f, kFramePos.y + 10.f}, {kFramePos.x + 10.f, kFramePos.y + 10.f}},
    };
    for (const Case& c : cases) {
        const engine::Vec2 p = coveringPosition(c.at, kFramePos, kFrame, picture, 0.5f);
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
    }
}

TEST(CoverClipGeometry, CropRectangleInThePicturesPixels) {
    const engine::Size picture{1000.f, 600.f};
    const engine::Rect centred = cropRect(0.37f, picture, kFramePos, kFrame, kFramePos);
    EXPECT_NEAR(centred.origin.x, 0.f, 1e-3f);
    EXPECT_NEAR(centred.origin.y, 2.7027f, 1e-3f);
    EXPECT_NEAR(centred.size.width, 1000.f, 1e-3f);
    EXPECT_NEAR(centred.size.height, 594.5946f, 1e-3f);
    // The picture moved up shows its lower part: y grows downwards in the picture.
    const engine::Rect up = cropRect(1.f, picture, kFramePos, kFrame, {kFramePos.x, kFramePos.y + 100.f});
    EXPECT_FLOAT_EQ(up.origin.y, 300.f - 110.f + 100.f);
    const engine::Rect none = cropRect(0.f, picture, kFramePos, kFrame, kFramePos);
    EXPECT_EQ(none.size.width, 0.f);
    EXPECT_EQ(none.origin.x, 0.f);
    // An origin beyond the picture is held to its last pixel.
    const engine::Rect past = cropRect(1.f, picture, kFramePos, kFrame, {kFramePos.x - 2000.f, kFramePos.y});
    EXPECT_FLOAT_EQ(past.origin.x, 999.f);
}

}  // namespace
