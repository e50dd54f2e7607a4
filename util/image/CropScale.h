#pragma once

// Crop and scale of a decoded picture into an 8-bit RGB picture: each sample is laid on black
// (channel * alpha / 255), then weighted between the sample below the position and the one
// nearest to it, in single precision and truncated into a byte. The avatars and the map covers
// share it.

#include <cstdint>

#include "util/image/PngImage.h"

namespace korvo_util::image {

// The crop window in picture pixels: origin (x, y), whole-pixel width and height, already
// checked to lie inside the picture and to be at least 1 wide and high.
struct CropWindow {
    float x = 0.f;
    float y = 0.f;
    int64_t width = 0;
    int64_t height = 0;
};

// How the sample position of output column i is computed in floats: origin + i * step with one
// step (cw - 1) / (width - 1) for all columns (the avatars), or origin + i * (cw - 1) / (width - 1)
// divided per position (the covers). The two round differently.
enum class Sampling { SharedStep, PerPosition };

// Writes width * height * 3 bytes to `out` (width and height at least 2).
void cropScaleOverBlack(const RgbaPicture& picture, const CropWindow& crop, int width, int height, uint8_t* out,
                        Sampling sampling = Sampling::SharedStep);

}  // namespace korvo_util::image
