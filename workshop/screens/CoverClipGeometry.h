#pragma once

// The arithmetic of the cover crop window, in single precision: zoom limits from the picture
// and the frame, the slider's mapping, the rule that the picture always covers the frame, and
// the chosen rectangle in the picture's own pixels (origin top-left, y downwards).

#include "engine/Types.h"

namespace workshop::coverclip {

struct ZoomLimits {
    float minScale = 0.f;
    float maxScale = 10.f;
};

// Both limits from the frame's width over the picture's shorter side; `previous` for a picture
// without a side.
ZoomLimits zoomLimits(float frameWidth, float pictureWidth, float pictureHeight, ZoomLimits previous);

// The slider's percent for a scale, truncated; false when the limits span nothing.
bool sliderPercentOf(float scale, const ZoomLimits& limits, int* percent);
float scaleOfSlider(int percent, const ZoomLimits& limits);

// The smallest scale at or above `scale` at which the picture covers the frame; `scale` itself
// when it already does, when the frame has no area or when the picture has none. A scale at
// or below zero is raised too.
float coveringScale(float scale, const engine::Size& picture, const engine::Size& frame);

// The sprite's centre held so that the picture at `scale` covers the frame around `framePos`.
engine::Vec2 coveringPosition(engine::Vec2 spritePos, const engine::Vec2& framePos, const engine::Size& frame,
                              const engine::Size& picture, float scale);

// The part of the picture under the frame; all zero for a scale of 0 or less.
engine::Rect cropRect(float scale, const engine::Size& picture, const engine::Vec2& framePos, const engine::Size& frame,
                      const engine::Vec2& spritePos);

}  // namespace workshop::coverclip
