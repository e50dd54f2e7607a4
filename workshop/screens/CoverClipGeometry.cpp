/*
 * Places a picture behind a fixed crop frame and computes the rectangle the frame cuts out of it.
 * The functions keep no state; each result comes from the arguments alone. A scale has to go
 * through coveringScale before coveringPosition, because the position bounds hold only once the
 * scaled picture is at least as large as the frame. cropRect then maps that scale and centre back
 * to picture pixels.
 */
#include "workshop/screens/CoverClipGeometry.h"

#include <algorithm>

#include "util/SaturatingCast.h"

namespace workshop::coverclip {

// With a frame 300 wide and a picture of 800 x 600 the side is 600, so the limits are 180 / 600 =
// 0.3 and 3000 / 600 = 5.
ZoomLimits zoomLimits(float frameWidth, float pictureWidth, float pictureHeight, ZoomLimits previous) {
    const float side = std::min(pictureWidth, pictureHeight);
    if (side == 0.f) return previous;
    // The frame's width for both, whatever the picture's orientation.
    return {frameWidth * 0.6f / side, frameWidth * 10.f / side};
}

bool sliderPercentOf(float scale, const ZoomLimits& limits, int* percent) {
    const float span = limits.maxScale - limits.minScale;
    // The negated comparison refuses a NaN span as well as a zero or negative one, so the division
    // below has a positive divisor.
    if (!(span > 0.f) || percent == nullptr) return false;
    *percent = korvo_util::saturatingToInt((scale - limits.minScale) * 100.f / span);
    return true;
}

float scaleOfSlider(int percent, const ZoomLimits& limits) {
    return limits.minScale + (static_cast<float>(percent) / 100.f) * (limits.maxScale - limits.minScale);
}

float coveringScale(float scale, const engine::Size& picture, const engine::Size& frame) {
    if (frame.width == 0.f || frame.height == 0.f) return scale;
    if (!(picture.width > 0.f) || !(picture.height > 0.f)) return scale;
    // Taken from the sizes, not from the scale's ratio, so that a wheel turned below zero is
    // still brought back to a covering scale.
    const float needed = std::max(frame.width / picture.width, frame.height / picture.height);
    return scale < needed ? needed : scale;
}

engine::Vec2 coveringPosition(engine::Vec2 spritePos, const engine::Vec2& framePos, const engine::Size& frame,
                              const engine::Size& picture, float scale) {
    auto hold = [](float v, float low, float high) {
        if (v < low) v = low;
        if (v > high) v = high;
        return v;
    };
    spritePos.x = hold(spritePos.x, framePos.x + frame.width / 2.f - picture.width * scale / 2.f,
                       framePos.x - frame.width / 2.f + picture.width * scale / 2.f);
    spritePos.y = hold(spritePos.y, framePos.y + frame.height / 2.f - picture.height * scale / 2.f,
                       framePos.y - frame.height / 2.f + picture.height * scale / 2.f);
    return spritePos;
}

engine::Rect cropRect(float scale, const engine::Size& picture, const engine::Vec2& framePos, const engine::Size& frame,
                      const engine::Vec2& spritePos) {
    if (!(scale > 0.f)) return {};
    auto inside = [](float v, float side) {
        if (v >= side) v = side - 1.f;
        if (v < 0.f) v = 0.f;
        return v;
    };
    // An 800 x 600 picture at scale 0.5, centred under a 300 x 300 frame, gives x = 400 - 150 /
    // 0.5 = 100, y = 300 - 300 = 0 and a size of 600 x 600.
    const float x = picture.width / 2.f - (frame.width / 2.f - (framePos.x - spritePos.x)) / scale;
    // The engine's y grows upwards, the picture's downwards.
    const float y = picture.height / 2.f - (frame.height / 2.f - (spritePos.y - framePos.y)) / scale;
    return {inside(x, picture.width), inside(y, picture.height), frame.width / scale, frame.height / scale};
}

}  // namespace workshop::coverclip
