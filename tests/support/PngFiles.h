#pragma once

// PNG files made with libpng's full writer, for tests of what reads pictures: every colour
// type, 16-bit channels, a transparency chunk, interlacing, and a header declaring any size.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tresk::testsupport {

struct PngSpec {
    uint32_t width = 1;
    uint32_t height = 1;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Raw samples, rows top to bottom, as the colour type and depth lay them out (16-bit big
    // endian); empty writes the header alone.
    std::vector<uint8_t> samples;
    std::vector<png_color> palette;  // palette pictures
    std::vector<uint8_t> trnsAlpha;  // palette transparency
    bool rgbTrns = false;            // RGB transparency of trnsColour
    png_color_16 trnsColour{};
};

inline PngSpec pngSpec(uint32_t width, uint32_t height, int colourType, int bitDepth,
                       std::vector<uint8_t> samples = {}) {
    PngSpec s;
    s.width = width;
    s.height = height;
    s.colourType = colourType;
    s.bitDepth = bitDepth;
    s.samples = std::move(samples);
    return s;
}

namespace pngdetail {
// C style: libpng's error jump must not cross C++ objects.
inline bool writePng(FILE* f, const PngSpec* s, size_t rowBytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s->width, s->height, s->bitDepth, s->colourType,
                 s->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s->palette.empty()) png_set_PLTE(png, info, s->palette.data(), static_cast<int>(s->palette.size()));
    if (!s->trnsAlpha.empty())
        png_set_tRNS(png, info, s->trnsAlpha.data(), static_cast<int>(s->trnsAlpha.size()), nullptr);
    if (s->rgbTrns) png_set_tRNS(png, info, nullptr, 0, &s->trnsColour);
    png_write_info(png, info);
    if (!s->samples.empty()) {
        const int passes = s->interlaced ? png_set_interlace_handling(png) : 1;
        for (int p = 0; p < passes; ++p)
            for (uint32_t y = 0; y < s->height; ++y)
                png_write_row(png, s->samples.data() + y * rowBytes);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace pngdetail

inline bool writePngFile(const std::string& path, const PngSpec& s) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    int channels = 1;
    if (s.colourType == PNG_COLOR_TYPE_RGB) channels = 3;
    if (s.colourType == PNG_COLOR_TYPE_RGBA) channels = 4;
    if (s.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    const size_t rowBytes = (static_cast<size_t>(s.width) * channels * s.bitDepth + 7) / 8;
    const bool ok = pngdetail::writePng(f, &s, rowBytes);
    std::fclose(f);
    return ok;
}

// An 8-bit RGB or RGBA picture from its pixels.
inline bool writeRgbFile(const std::string& path, uint32_t w, uint32_t h, const std::vector<uint8_t>& px,
                         bool alpha = false) {
    PngSpec s;
    s.width = w;
    s.height = h;
    s.colourType = alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    s.samples = px;
    return writePngFile(path, s);
}

// A picture of one colour.
inline bool writeSolidFile(const std::string& path, uint32_t w, uint32_t h, uint8_t r = 10, uint8_t g = 20,
                           uint8_t b = 30) {
    std::vector<uint8_t> px;
    px.reserve(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
        px.push_back(r);
        px.push_back(g);
        px.push_back(b);
    }
    return writeRgbFile(path, w, h, px);
}

inline std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
}

}  // namespace tresk::testsupport
