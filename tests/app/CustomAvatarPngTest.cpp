// The avatar pictures: the PNG module's limits and conversions, and the clip-and-scale step
// over files written by libpng itself.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "data/avatar/CustomHeadIconManager.h"
#include "tests/app/UpdateWriters.h"
#include "tests/support/PngFiles.h"
#include "util/image/PngImage.h"

namespace avatarpng {

namespace img = korvo_util::image;
using tresk::testsupport::PngSpec;
using tresk::testsupport::pngSpec;
using tresk::testsupport::writePngFile;

std::vector<uint8_t> repeat(const std::vector<uint8_t>& unit, size_t times) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < times; ++i) out.insert(out.end(), unit.begin(), unit.end());
    return out;
}

// ASSERT returns only from this helper, so after a failed open the calling test carries on. Empty
// input creates an empty file, and the guard keeps fwrite from being handed the pointer of an
// empty vector, which may be null.
void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// ASSERT needs a function returning void, so a failed decode is recorded with EXPECT and the
// picture comes back as the decoder left it, perhaps empty.
img::RgbaPicture decoded(const std::string& path, img::PngCaps caps = img::kPickedPictureCaps) {
    img::RgbaPicture p;
    EXPECT_EQ(img::decodePngFile(path, caps, p), img::PngStatus::Ok) << path;
    return p;
}

class AvatarPng : public ::testing::Test {
protected:
    updatefx::ScopedDir dir{"avatar-png"};
    // Joins the path and creates nothing: the targets under "no/such" and "none" rely on those
    // folders being absent.
    std::string at(const std::string& name) const { return dir / name; }
};

// Every kind of source against save_png's codes, in their order.
TEST_F(AvatarPng, SavePngCodesOverEveryKindOfSource) {
    struct Case {
        const char* name;
        PngSpec spec;
        int code;
    };
    PngSpec rgb = pngSpec(4, 4, PNG_COLOR_TYPE_RGB, 8, repeat({10, 20, 30}, 16));
    PngSpec rgba = pngSpec(4, 4, PNG_COLOR_TYPE_RGBA, 8, repeat({10, 20, 30, 255}, 16));
    PngSpec grey = pngSpec(4, 4, PNG_COLOR_TYPE_GRAY, 8, repeat({90}, 16));
    // All 16 samples are index 0, so a palette of one entry covers them.
    PngSpec palette = pngSpec(4, 4, PNG_COLOR_TYPE_PALETTE, 8, repeat({0}, 16));
    palette.palette = {{1, 2, 3}};
    // PNG stores 16-bit samples high byte first, so a pixel is six bytes and {1, 0} is 256.
    PngSpec deep = pngSpec(4, 4, PNG_COLOR_TYPE_RGB, 16, repeat({1, 0, 2, 0, 3, 0}, 16));
    // A transparent colour does not change the colour type, which is still RGB, so the expected
    // code is 0 as for the plain file.
    PngSpec trns = rgb;
    trns.rgbTrns = true;
    trns.trnsColour.red = 10;
    // The copy grows to 16 x 16, so its samples have to be replaced as well: 256 pixels instead of
    // 16.
    PngSpec interlaced = rgb;
    interlaced.width = interlaced.height = 16;
    interlaced.samples = repeat({5, 6, 7}, 256);
    interlaced.interlaced = true;
    PngSpec huge = pngSpec(100000, 100000, PNG_COLOR_TYPE_RGB, 8);  // header only
    // Grey and palette files do decode in the PNG module, as the layouts test below shows, so code
    // 3 is save_png's own refusal and not a decoding error.
    const std::vector<Case> cases = {
        {"rgb.png", rgb, 0},       {"rgba.png", rgba, 0},   {"grey.png", grey, 3},
        {"palette.png", palette, 3}, {"deep.png", deep, 0}, {"trns.png", trns, 0},
        {"interlaced.png", interlaced, 0}, {"huge.png", huge, 5},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writePngFile(at(c.name), c.spec)) << c.name;
        // An empty rectangle {} stands for the whole picture, unlike a given rectangle that has
        // nothing left inside the picture, which ends in 6.
        EXPECT_EQ(CustomHeadIconManager::save_png(at(c.name).c_str(), at("out.png").c_str(), 8, 8, {}), c.code)
            << c.name;
    }
    // Cut short in the pixel data: the decoder's error is a failed decode, not a crash.
    PngSpec big = pngSpec(64, 64, PNG_COLOR_TYPE_RGB, 8);
    // The casts wrap at 256: pixel 100 is (100, 188, 20), from 100, 700 and 1300.
    for (size_t i = 0; i < 64 * 64; ++i) big.samples.insert(big.samples.end(), {uint8_t(i), uint8_t(i * 7), uint8_t(i * 13)});
    ASSERT_TRUE(writePngFile(at("whole.png"), big));
    auto bytes = tresk::testsupport::fileBytes(at("whole.png"));
    // Half the file still holds the signature and the header, so the failure comes later, in the
    // decoder, and gives 2 rather than the 4 of a file too short for its signature.
    bytes.resize(bytes.size() / 2);
    writeBytes(at("truncated.png"), bytes);
    EXPECT_EQ(CustomHeadIconManager::save_png(at("truncated.png").c_str(), at("out.png").c_str(), 8, 8, {}), 2);
    writeBytes(at("photo.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1});
    EXPECT_EQ(CustomHeadIconManager::save_png(at("photo.jpg").c_str(), at("out.png").c_str(), 8, 8, {}), 2);
    // The PNG signature has eight bytes. These seven are right as far as they go, so the length
    // alone gives 4, the same code as a missing file, while the longer JPEG above is read and
    // gives 2.
    writeBytes(at("seven"), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a});
    EXPECT_EQ(CustomHeadIconManager::save_png(at("seven").c_str(), at("out.png").c_str(), 8, 8, {}), 4);
    EXPECT_EQ(CustomHeadIconManager::save_png(at("missing.png").c_str(), at("out.png").c_str(), 8, 8, {}), 4);
    // The sampling step is (source - 1) / (target - 1), which has no value for a target one pixel
    // wide, so that size is refused with 1.
    EXPECT_EQ(CustomHeadIconManager::save_png(at("rgb.png").c_str(), at("out.png").c_str(), 1, 8, {}), 1);
    // The rectangle: starting at the right edge is empty; not finite is empty too.
    EXPECT_EQ(CustomHeadIconManager::save_png(at("rgb.png").c_str(), at("out.png").c_str(), 8, 8, {4, 0, 2, 2}), 6);
    // Every ordered comparison with NaN is false, so a bounds check of the form x >= width does
    // not catch it. Infinity is refused too, although a finite size that is too large is merely
    // cut to the picture.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(CustomHeadIconManager::save_png(at("rgb.png").c_str(), at("out.png").c_str(), 8, 8, {nan, 0, 2, 2}), 6);
    EXPECT_EQ(CustomHeadIconManager::save_png(at("rgb.png").c_str(), at("out.png").c_str(), 8, 8,
                                              {0, 0, std::numeric_limits<float>::infinity(), 2}),
              6);
    // A target in a folder that does not exist.
    EXPECT_EQ(CustomHeadIconManager::save_png(at("rgb.png").c_str(), at("no/such/out.png").c_str(), 8, 8, {}), 4);
}

TEST_F(AvatarPng, SamplingUsesRoundedNeighboursAndCompositesOverBlack) {
    // 2 x 2 -> 4 x 4, sx = 1/3: column 1 samples x = 0.333, both taps from column 0.
    const std::vector<uint8_t> px = {0, 0, 0, 90, 90, 90, 30, 30, 30, 120, 120, 120};
    ASSERT_TRUE(tresk::testsupport::writeRgbFile(at("two.png"), 2, 2, px));
    ASSERT_EQ(CustomHeadIconManager::save_png(at("two.png").c_str(), at("four.png").c_str(), 4, 4, {}), 0);
    const img::RgbaPicture out = decoded(at("four.png"));
    ASSERT_EQ(out.width, 4u);
    // The first 4 is the output width and the last the bytes of an RGBA pixel: red(2, 0) is byte
    // 8.
    auto red = [&](int x, int y) { return int(out.pixels[(size_t(y) * 4 + size_t(x)) * 4]); };
    EXPECT_EQ(red(0, 0), 0);
    // Blending columns 0 and 1 by 0.333 would give 30 here. The neighbours are rounded, so the
    // right tap is still column 0 and the result stays 0.
    EXPECT_EQ(red(1, 0), 0);     // x0 = x1 = 0
    EXPECT_EQ(red(2, 0), 60);    // x = 0.667: 0.667 * 90 in floats is just above 60
    EXPECT_EQ(red(3, 0), 90);
    // The last row samples y = 3 * 1/3 = 1, exactly the source's last row, so the corners keep
    // their source values.
    EXPECT_EQ(red(0, 3), 30);
    EXPECT_EQ(red(3, 3), 120);

    // RGBA (200, 100, 50, 128) -> (100, 50, 25); alpha is not written.
    ASSERT_TRUE(tresk::testsupport::writeRgbFile(at("alpha.png"), 2, 2, repeat({200, 100, 50, 128}, 4), true));
    // Source and target are the same size, so the step is 1, nothing is blended and only the alpha
    // affects the result: 200 * 128 / 255 is 100.4, stored as 100.
    ASSERT_EQ(CustomHeadIconManager::save_png(at("alpha.png").c_str(), at("flat.png").c_str(), 2, 2, {}), 0);
    img::PngHeader header;
    const img::RgbaPicture flat = [&] {
        img::RgbaPicture p;
        EXPECT_EQ(img::decodePngFile(at("flat.png"), img::kPickedPictureCaps, p, &header), img::PngStatus::Ok);
        return p;
    }();
    // The decoder fills in 255 for a file without alpha, so the pixel check below could not tell a
    // missing alpha channel from an opaque one. The header's colour type can.
    EXPECT_EQ(header.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(flat.pixels.size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(flat.pixels.begin(), flat.pixels.begin() + 4), (std::vector<uint8_t>{100, 50, 25, 255}));
}

TEST_F(AvatarPng, ClipRectangleIsClampedToThePicture) {
    // Columns of 0, 10, 20, ... so the sampled column shows in the red channel.
    std::vector<uint8_t> px;
    // Red carries the column and green the row, each times 10, so an output pixel tells where it
    // was sampled.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) px.insert(px.end(), {uint8_t(x * 10), uint8_t(y * 10), 0});
    ASSERT_TRUE(tresk::testsupport::writeRgbFile(at("grid.png"), 10, 10, px));
    // A negative origin is taken as 0.
    ASSERT_EQ(CustomHeadIconManager::save_png(at("grid.png").c_str(), at("a.png").c_str(), 2, 2, {-5, -3, 4, 4}), 0);
    img::RgbaPicture a = decoded(at("a.png"));
    EXPECT_EQ(a.pixels[0], 0);
    EXPECT_EQ(a.pixels[1], 0);
    // The width stays 4 when the origin moves from -5 to 0. Taking the cut-off part from the width
    // would leave nothing. Columns 0 to 3 at two pixels make a step of 3, so the second pixel is
    // column 3.
    EXPECT_EQ(a.pixels[4], 30);  // column 3
    // Past the right and bottom edges: cut to the picture.
    ASSERT_EQ(CustomHeadIconManager::save_png(at("grid.png").c_str(), at("b.png").c_str(), 2, 2, {6, 6, 50, 50}), 0);
    // From 6 only four of the ten columns are left, 6 to 9, and two output pixels take the first
    // and the last of them.
    img::RgbaPicture b = decoded(at("b.png"));
    EXPECT_EQ(b.pixels[0], 60);
    EXPECT_EQ(b.pixels[4], 90);
    EXPECT_EQ(b.pixels[8 + 1], 90);  // second row, green = row 9
}

TEST_F(AvatarPng, ModuleReadsTheHeaderFirstAndConvertsEveryLayout) {
    // The declared size is refused before any pixel is read.
    ASSERT_TRUE(writePngFile(at("huge.png"), pngSpec(100000, 100000, PNG_COLOR_TYPE_RGB, 8)));
    img::RgbaPicture p;
    img::PngHeader h;
    // The header is filled in even when the picture is refused, so a caller can still learn the
    // declared size; the pixels stay empty.
    EXPECT_EQ(img::decodePngFile(at("huge.png"), img::kPickedPictureCaps, p, &h), img::PngStatus::TooLarge);
    EXPECT_EQ(h.width, 100000u);
    EXPECT_TRUE(p.pixels.empty());
    ASSERT_TRUE(tresk::testsupport::writeSolidFile(at("wide.png"), 1025, 1));
    // The same file is refused or accepted by the caps alone.
    EXPECT_EQ(img::decodePngFile(at("wide.png"), img::kDownloadedAvatarCaps, p), img::PngStatus::TooLarge);
    EXPECT_EQ(img::decodePngFile(at("wide.png"), img::kPickedPictureCaps, p), img::PngStatus::Ok);

    struct Case {
        const char* name;
        PngSpec spec;
        std::vector<uint8_t> firstPixel;
    };
    // The first sample is index 1, so it takes the second palette entry and the second alpha: (50,
    // 60, 70) with alpha 0. The colour is kept although the pixel is fully transparent.
    PngSpec palette = pngSpec(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0});
    palette.palette = {{9, 8, 7}, {50, 60, 70}};
    palette.trnsAlpha = {255, 0};
    PngSpec grey = pngSpec(2, 1, PNG_COLOR_TYPE_GRAY, 8, {77, 77});
    PngSpec greyAlpha = pngSpec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {40, 200});
    // Eight 1-bit pixels share one byte with the leftmost in the top bit, so 0x80 makes the first
    // pixel 1. It is scaled to the full range and comes out as 255, not 1.
    PngSpec lowGrey = pngSpec(8, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80});
    // The transparent colour equals the pixel in all three channels, so its alpha becomes 0 while
    // its colour stays.
    PngSpec trns = pngSpec(1, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30});
    trns.rgbTrns = true;
    trns.trnsColour.red = 10;
    trns.trnsColour.green = 20;
    trns.trnsColour.blue = 30;
    const std::vector<Case> cases = {
        {"palette.png", palette, {50, 60, 70, 0}},
        {"grey.png", grey, {77, 77, 77, 255}},
        {"greyalpha.png", greyAlpha, {40, 40, 40, 200}},
        {"lowgrey.png", lowGrey, {255, 255, 255, 255}},
        {"trns.png", trns, {10, 20, 30, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(writePngFile(at(c.name), c.spec)) << c.name;
        const img::RgbaPicture out = decoded(at(c.name));
        // Stops the test before the four-byte range below could run past a picture that failed to
        // decode.
        ASSERT_EQ(out.pixels.size(), size_t(c.spec.width) * c.spec.height * 4) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(out.pixels.begin(), out.pixels.begin() + 4), c.firstPixel) << c.name;
    }
    // 16-bit channels come out as 8 bits.
    ASSERT_TRUE(writePngFile(at("deep.png"), pngSpec(1, 1, PNG_COLOR_TYPE_RGBA, 16, {255, 255, 0, 0, 255, 255, 255, 255})));
    // The channels are 65535, 0, 65535 and 65535. At these extremes dropping the low byte and
    // scaling give the same 8-bit values, so the check does not depend on which is used.
    const img::RgbaPicture deep = decoded(at("deep.png"));
    EXPECT_EQ(deep.pixels, (std::vector<uint8_t>{255, 0, 255, 255}));
}

TEST_F(AvatarPng, WritesReplaceTheFileWhole) {
    std::vector<uint8_t> rgb = repeat({1, 2, 3}, 6);
    EXPECT_EQ(img::writeRgbPngFile(at("w.png"), 3, 2, rgb), img::PngWriteStatus::Ok);
    EXPECT_EQ(decoded(at("w.png")).pixels.size(), 24u);
    // Too few bytes for the size, or a zero size: nothing written, the old file stays.
    EXPECT_EQ(img::writeRgbPngFile(at("w.png"), 3, 3, rgb), img::PngWriteStatus::BadInput);
    // A width of 0 needs 0 bytes, which the 18 given would satisfy, so the length check alone
    // cannot refuse it.
    EXPECT_EQ(img::writeRgbPngFile(at("w.png"), 0, 2, rgb), img::PngWriteStatus::BadInput);
    // The height is still 2 from the first write; the refused 3 x 3 write needed 27 bytes and
    // would have made it 3.
    EXPECT_EQ(decoded(at("w.png")).height, 2u);
    EXPECT_EQ(img::writeRgbPngFile(at("none/w.png"), 3, 2, rgb), img::PngWriteStatus::FileFailed);
}

}  // namespace avatarpng
