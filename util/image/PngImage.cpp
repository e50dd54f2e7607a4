/*
 * PNG bytes are turned into RGBA pixels, and RGB pixels back into PNG bytes, through libpng's
 * simplified API. Reading goes from file to bytes, then through a separate header check and the
 * caller's caps, and only then to libpng, so a huge picture is refused before its pixel buffer is
 * allocated. Failures come back as status values, with bad_alloc caught around the large
 * allocations. Writing encodes wholly in memory before the bytes are handed on to the file.
 */
#include "util/image/PngImage.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#include "engine/base/FileOps.h"
#include "engine/base/Log.h"

namespace korvo_util::image {

namespace {

bool withinCaps(uint32_t width, uint32_t height, const PngCaps& caps) {
    if (width == 0 || height == 0) return false;
    if (width > caps.maxSide || height > caps.maxSide) return false;
    // Widened to 64 bits first: 65536 x 65536 would wrap to 0 in 32 bits and pass this test.
    return static_cast<uint64_t>(width) * height <= caps.maxPixels;
}

// Begins a simplified read; the image must be freed by the caller on success.
PngStatus beginRead(png_image& image, const uint8_t* data, size_t size) {
    std::memset(&image, 0, sizeof image);
    // libpng expects a zeroed structure with the version set. The two returns after this come
    // before libpng has allocated anything, so they leave nothing to free.
    image.version = PNG_IMAGE_VERSION;
    if (data == nullptr || size < 8) return PngStatus::NoFile;
    if (!hasPngSignature(data, size)) return PngStatus::NotPng;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        engine::log("png: header does not decode: %s", image.message);
        png_image_free(&image);
        return PngStatus::Broken;
    }
    return PngStatus::Ok;
}

uint32_t crc32Of(const uint8_t* p, size_t n) {
    return static_cast<uint32_t>(crc32(0L, p, static_cast<uInt>(n)));
}

}  // namespace

bool hasPngSignature(const uint8_t* data, size_t size) {
    return data != nullptr && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

PngStatus readPngHeader(const uint8_t* data, size_t size, PngHeader& header) {
    header = {};
    if (data == nullptr || size < 8) return PngStatus::NoFile;
    if (!hasPngSignature(data, size)) return PngStatus::NotPng;
    // The first chunk must be a whole IHDR: length 13, its type, the fields, the CRC.
    if (size < 33 || std::memcmp(data + 8, "\0\0\0\x0dIHDR", 8) != 0) return PngStatus::Broken;
    auto be32 = [&](size_t at) {
        return (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) | (uint32_t(data[at + 2]) << 8) | data[at + 3];
    };
    // The CRC covers the type and the 13 field bytes, offsets 12 to 28, and stands big-endian at
    // 29 to 32; hence the minimum of 33 bytes above.
    if (png_uint_32(crc32Of(data + 12, 17)) != be32(29)) return PngStatus::Broken;
    // From here the fields stay filled in even when the size check refuses them, so callers must
    // go by the status.
    header.width = be32(16);
    header.height = be32(20);
    header.bitDepth = data[24];
    header.colourType = data[25];
    if (header.width == 0 || header.height == 0 || header.width > 0x7fffffffu || header.height > 0x7fffffffu)
        return PngStatus::Broken;
    return PngStatus::Ok;
}

PngStatus decodePng(const uint8_t* data, size_t size, const PngCaps& caps, RgbaPicture& out,
                    PngHeader* header) {
    out = {};
    PngHeader read;
    PngStatus s = readPngHeader(data, size, read);
    // Copied before the status is looked at, so the caller learns the dimensions of a picture
    // refused as too large.
    if (header != nullptr) *header = read;
    if (s != PngStatus::Ok) return s;
    // Before libpng reads anything past the header.
    if (!withinCaps(read.width, read.height, caps)) {
        engine::log("png: %ux%u is over the limit of %u a side, %llu pixels", read.width, read.height, caps.maxSide,
                    static_cast<unsigned long long>(caps.maxPixels));
        return PngStatus::TooLarge;
    }
    png_image image;
    s = beginRead(image, data, size);
    if (s != PngStatus::Ok) return s;
    // The caps were judged on the header read above, while the buffer is sized from libpng's
    // figures, so the two must agree.
    if (image.width != read.width || image.height != read.height) {
        png_image_free(&image);
        return PngStatus::Broken;
    }
    // libpng converts what the file holds, such as palette, grey or 16-bit samples, to four 8-bit
    // channels in this format.
    image.format = PNG_FORMAT_RGBA;
    const size_t stride = PNG_IMAGE_ROW_STRIDE(image);
    if (stride != static_cast<size_t>(image.width) * 4) {
        png_image_free(&image);
        return PngStatus::Broken;
    }
    try {
        out.pixels.resize(stride * image.height);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        out = {};
        return PngStatus::NoMemory;
    }
    // finish_read frees the image's internals itself, on success and on failure.
    if (png_image_finish_read(&image, nullptr, out.pixels.data(), static_cast<png_int_32>(stride), nullptr) == 0) {
        engine::log("png: pixels do not decode: %s", image.message);
        png_image_free(&image);
        out = {};
        return PngStatus::Broken;
    }
    out.width = image.width;
    out.height = image.height;
    return PngStatus::Ok;
}

PngStatus readFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (f == nullptr) return PngStatus::NoFile;
    // Nothing the caps allow compresses to more than this; a bigger file is not read at all.
    constexpr long long kMaxFileBytes = 512ll << 20;
    const long long fileSize = engine::FileOps::getFileSize(path);
    if (fileSize > kMaxFileBytes) {
        std::fclose(f);
        engine::log("png: %s is over %lld bytes; not read", path.c_str(), kMaxFileBytes);
        return PngStatus::TooLarge;
    }
    try {
        // One read of the whole file when its size is known; growing reads otherwise.
        if (fileSize > 0) {
            bytes.resize(static_cast<size_t>(fileSize));
            // Cut back to what was read, so a short read leaves no zero bytes at the end.
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        }
        uint8_t buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            if (bytes.size() + n > static_cast<size_t>(kMaxFileBytes)) break;
            bytes.insert(bytes.end(), buf, buf + n);
        }
    } catch (const std::bad_alloc&) {
        std::fclose(f);
        bytes.clear();
        return PngStatus::NoMemory;
    }
    // fread returns 0 both at the end of the file and on an error, so the stream is asked before
    // it is closed.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        bytes.clear();
        return PngStatus::NoFile;
    }
    return bytes.size() < 8 ? PngStatus::NoFile : PngStatus::Ok;
}

PngStatus decodePngFile(const std::string& path, const PngCaps& caps, RgbaPicture& out, PngHeader* header) {
    out = {};
    std::vector<uint8_t> bytes;
    const PngStatus s = readFileBytes(path, bytes);
    if (s != PngStatus::Ok) return s;
    return decodePng(bytes.data(), bytes.size(), caps, out, header);
}

bool isDecodablePng(const std::string& path, const PngCaps& caps) {
    // The pixels are decoded in full and thrown away, so a good header over pixel data that libpng
    // rejects answers false, at the cost of a whole picture's memory.
    RgbaPicture picture;
    return decodePngFile(path, caps, picture) == PngStatus::Ok;
}

PngWriteStatus encodeRgbPng(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb,
                            std::vector<uint8_t>& out) {
    out.clear();
    if (width == 0 || height == 0 || width > std::numeric_limits<uint32_t>::max() / 3)
        return PngWriteStatus::BadInput;
    const size_t stride = static_cast<size_t>(width) * 3;
    // Dividing avoids a product of stride and height that could overflow. For 2 x 2 the stride is
    // 6: 12 bytes give 2 rows, 11 give only 1 and are refused.
    if (rgb.size() / stride < height) return PngWriteStatus::BadInput;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGB;
    // One pass into a buffer of the bound libpng gives for the picture.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        return PngWriteStatus::NoMemory;
    }
    // size goes in as the buffer's capacity and comes back as the bytes written, which the final
    // resize relies on.
    if (png_image_write_to_memory(&image, out.data(), &size, 0, rgb.data(), static_cast<png_int_32>(stride),
                                  nullptr) == 0) {
        engine::log("png: cannot encode %ux%u: %s", width, height, image.message);
        png_image_free(&image);
        out.clear();
        return PngWriteStatus::EncodeFailed;
    }
    out.resize(size);
    return PngWriteStatus::Ok;
}

PngWriteStatus writeRgbPngFile(const std::string& path, uint32_t width, uint32_t height,
                               const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> bytes;
    const PngWriteStatus s = encodeRgbPng(width, height, rgb, bytes);
    if (s != PngWriteStatus::Ok) return s;
    // Reached only with a complete encoding, so a failed one leaves an existing file at the path
    // as it was.
    if (path.empty() || !engine::FileOps::writeDataToFile(bytes, path)) return PngWriteStatus::FileFailed;
    return PngWriteStatus::Ok;
}

}  // namespace korvo_util::image
