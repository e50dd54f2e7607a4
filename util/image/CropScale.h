#pragma once

// Crop and scale of a decoded picture into an 8-bit RGB picture: each sample is laid on black
// (channel * alpha / 255), then weighted between the sample below the position and the one
// nearest to it, in single precision and truncated into a byte. The avatars and the map covers
// share it.

#include <cstdint>
#include <vector>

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

// The steps before any pixel of a picked picture that is to be cropped into a file: the file
// read, the signature, the header and the picked-picture caps. 0 when it may be decoded; 2 not
// a PNG or its header does not read; 4 no file or shorter than a signature; 5 no memory or over
// the caps (with a log line).
int readPickedPicture(const char* path, std::vector<uint8_t>& bytes, PngHeader& header);
// The whole picture of those bytes (freed afterwards): 0, 2 when it does not decode to the
// header's size, 5 no memory.
int decodePickedPicture(std::vector<uint8_t>& bytes, const PngHeader& header, RgbaPicture& picture);
// A written picture as the save steps report it: 0 written, 4 file, 5 memory, 1 any other failure.
int writeResultCode(PngWriteStatus status);

}  // namespace korvo_util::image
