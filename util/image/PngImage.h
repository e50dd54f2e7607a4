#pragma once

// PNG pictures from outside (a picked photo, a downloaded avatar, a map cover): the header is
// read before any pixel, and a picture over the caller's caps is refused before anything is
// allocated. Decoding converts palette, grey, transparency and 16-bit channels to 8-bit RGBA.
// Built on libpng's simplified API, which keeps its error jumps inside C.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace korvo_util::image {

// Largest picture a caller accepts: per side and in total.
struct PngCaps {
    uint32_t maxSide = 0;
    uint64_t maxPixels = 0;
};
// A photo the player picked.
inline constexpr PngCaps kPickedPictureCaps{16384, 50'000'000};
// An avatar another player uploaded, as the cache keeps it.
inline constexpr PngCaps kDownloadedAvatarCaps{1024, 1024ull * 1024ull};

enum class PngStatus {
    Ok,
    NoFile,     // missing, unreadable, or shorter than the signature
    NotPng,     // no PNG signature
    Broken,     // the header or the pixels do not decode
    TooLarge,   // over the caps
    NoMemory,
};

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    // The colour type as the file's header states it (0 grey, 2 RGB, 3 palette, 4 grey with
    // alpha, 6 RGBA).
    int colourType = 0;
    int bitDepth = 0;
};

// 8-bit RGBA, rows top to bottom, width * 4 bytes each.
struct RgbaPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

bool hasPngSignature(const uint8_t* data, size_t size);

// The header alone; nothing of the pixels is decoded.
PngStatus readPngHeader(const uint8_t* data, size_t size, PngHeader& header);

// Whole decode; `header` (optional) gets the header as read. On any failure `out` is empty.
PngStatus decodePng(const uint8_t* data, size_t size, const PngCaps& caps, RgbaPicture& out,
                    PngHeader* header = nullptr);

// Reads the whole file through the engine's file operations.
PngStatus readFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
PngStatus decodePngFile(const std::string& path, const PngCaps& caps, RgbaPicture& out,
                        PngHeader* header = nullptr);

// True when the file holds a PNG that decodes completely within the caps.
bool isDecodablePng(const std::string& path, const PngCaps& caps);

enum class PngWriteStatus {
    Ok,
    BadInput,   // zero size, or fewer bytes than width * height * 3
    NoMemory,
    EncodeFailed,
    FileFailed,
};

// An 8-bit RGB picture (rows of width * 3 bytes, top to bottom) as PNG bytes, no palette.
PngWriteStatus encodeRgbPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb,
                            std::vector<uint8_t>& out);
// The same into a file, through a temporary file and a rename, so a failed write never leaves
// half a picture behind.
PngWriteStatus writeRgbPngFile(const std::string& path, uint32_t width, uint32_t height,
                               const std::vector<uint8_t>& rgb);

}  // namespace korvo_util::image
