/*
 * A picked picture passes through stages: readPickedPicture loads the bytes and judges the header,
 * decodePickedPicture turns the same bytes into pixels and compares them with that header, and
 * cropScaleOverBlack samples pixels into RGB rows. The sampling takes its window and sizes without
 * a check, so the caller settles them first. The integer results of reading, decoding and writing
 * use the same numbers for file and memory failures.
 */
#include "util/image/CropScale.h"

#include <cstddef>
#include <vector>

#include "engine/base/Log.h"

namespace korvo_util::image {

void cropScaleOverBlack(const RgbaPicture& picture, const CropWindow& crop, int width, int height, uint8_t* out,
                        Sampling sampling) {
    const uint32_t W = picture.width;
    const uint32_t H = picture.height;
    // Sampling in 32-bit floats: x1 and y1 are the rounded coordinates, not x0 + 1.
    const float sx = static_cast<float>(crop.width - 1) / static_cast<float>(width - 1);
    // Dividing by size - 1 puts the first and last outputs on the crop's first and last pixels:
    // 200 rows into 100 give a step of 199 / 99, about 2.01.
    const float sy = static_cast<float>(crop.height - 1) / static_cast<float>(height - 1);
    const bool shared = sampling == Sampling::SharedStep;
    auto position = [shared](int i, float step, int64_t span, int size, float origin) {
        if (shared) return static_cast<float>(i) * step + origin;
        return origin + static_cast<float>(i) * static_cast<float>(span - 1) / static_cast<float>(size - 1);
    };
    // Column positions are the same in every row, so they are worked out once here.
    std::vector<int32_t> col0(static_cast<size_t>(width)), col1(static_cast<size_t>(width));
    std::vector<float> colF(static_cast<size_t>(width));
    const int32_t lastX = static_cast<int32_t>(W) - 1;
    const int32_t lastY = static_cast<int32_t>(H) - 1;
    for (int i = 0; i < width; ++i) {
        const float x = position(i, sx, crop.width, width, crop.x);
        int32_t x0 = static_cast<int32_t>(x);
        colF[static_cast<size_t>(i)] = x - static_cast<float>(x0);
        // At 2.6 the pair is columns 2 and 3 with fraction 0.6; at 2.3 it is 2 and 2, so nothing
        // is blended across.
        int32_t x1 = static_cast<int32_t>(x + 0.5f);
        // Keeps a position that rounds past the edge inside the row.
        if (x1 >= static_cast<int32_t>(W)) x1 = lastX;
        if (x0 > lastX) x0 = lastX;
        col0[static_cast<size_t>(i)] = x0;
        col1[static_cast<size_t>(i)] = x1;
    }
    const uint8_t* px = picture.pixels.data();
    auto P = [&](int32_t row, int32_t column, int c) -> float {
        const uint8_t* p = px + (static_cast<size_t>(row) * W + static_cast<size_t>(column)) * 4;
        // Integer division drops the fraction: channel 200 at alpha 128 gives 100.
        return static_cast<float>(static_cast<uint32_t>(p[c]) * p[3] / 255u);
    };
    uint8_t* o = out;
    for (int j = 0; j < height; ++j) {
        const float y = position(j, sy, crop.height, height, crop.y);
        int32_t y0 = static_cast<int32_t>(y);
        const float fy = y - static_cast<float>(y0);
        int32_t y1 = static_cast<int32_t>(y + 0.5f);
        if (y1 >= static_cast<int32_t>(H)) y1 = lastY;
        if (y0 > lastY) y0 = lastY;
        for (int i = 0; i < width; ++i) {
            const size_t ii = static_cast<size_t>(i);
            const int32_t x0 = col0[ii];
            const int32_t x1 = col1[ii];
            const float fx = colF[ii];
            for (int c = 0; c < 3; ++c) {
                const float v = (1 - fy) * (1 - fx) * P(y0, x0, c) + (1 - fy) * fx * P(y0, x1, c) +
                                fy * (1 - fx) * P(y1, x0, c) + fy * fx * P(y1, x1, c);
                *o++ = static_cast<uint8_t>(v);
            }
        }
    }
}

int readPickedPicture(const char* path, std::vector<uint8_t>& bytes, PngHeader& header) {
    const PngStatus read = readFileBytes(path != nullptr ? path : "", bytes);
    if (read == PngStatus::NoMemory || read == PngStatus::TooLarge) return 5;
    if (read != PngStatus::Ok || bytes.size() < 8) return 4;
    if (!hasPngSignature(bytes.data(), bytes.size())) return 2;
    if (readPngHeader(bytes.data(), bytes.size(), header) != PngStatus::Ok) return 2;
    const uint32_t W = header.width;
    const uint32_t H = header.height;
    // Judged from the header alone, before pixels are allocated; the product is taken in 64 bits
    // because that of two 32-bit sides can exceed 32.
    if (W == 0 || H == 0 || W > kPickedPictureCaps.maxSide || H > kPickedPictureCaps.maxSide ||
        static_cast<uint64_t>(W) * H > kPickedPictureCaps.maxPixels) {
        engine::log("picked picture: %ux%u is over the picture limits", W, H);
        return 5;
    }
    return 0;
}

int decodePickedPicture(std::vector<uint8_t>& bytes, const PngHeader& header, RgbaPicture& picture) {
    const PngStatus decoded = decodePng(bytes.data(), bytes.size(), kPickedPictureCaps, picture);
    // Emptied whatever the outcome, so another decode needs the file read again.
    bytes = {};
    if (decoded == PngStatus::NoMemory || decoded == PngStatus::TooLarge) return 5;
    if (decoded != PngStatus::Ok) return 2;
    const uint32_t W = header.width;
    const uint32_t H = header.height;
    // Dividing instead of multiplying keeps the test from overflowing; W is not 0 here, as it
    // equals the width of a decoded picture, which is at least 1.
    if (picture.width != W || picture.height != H || picture.pixels.size() / 4 / W < H) return 2;
    return 0;
}

int writeResultCode(PngWriteStatus status) {
    switch (status) {
        case PngWriteStatus::Ok: return 0;
        case PngWriteStatus::NoMemory: return 5;
        case PngWriteStatus::FileFailed: return 4;
        // BadInput and EncodeFailed end here.
        default: return 1;
    }
}

}  // namespace korvo_util::image
