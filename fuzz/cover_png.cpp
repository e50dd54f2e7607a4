// The picked cover picture: arbitrary bytes as the picture through the cover's crop and
// scale into its 370 x 220 file, with the crop taken from the input.
//
// Input: 16 bytes of crop (four floats), then the picture's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>


#include "engine/base/FileOps.h"
#include "fuzz/FuzzSupport.h"
#include "util/image/PngImage.h"
#include "workshop/model/CustomCoverIconManager.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLogs();
    g_dir = fuzzsupport::scratchDir("cover");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16 || size > 256 * 1024) return 0;
    CustomCoverIconManager::ClipRect crop;
    std::memcpy(&crop, data, 16);
    const std::string src = g_dir + "/picked.png";
    const std::string dst = g_dir + "/cover.png";
    std::filesystem::remove(dst);
    engine::FileOps::writeDataToFile(std::vector<uint8_t>(data + 16, data + size), src);
    const int code = CustomCoverIconManager::save_png(src.c_str(), dst.c_str(), CustomCoverIconManager::kCoverWidth,
                                                      CustomCoverIconManager::kCoverHeight, crop);
    if (code < 0 || code > 6) __builtin_trap();
    if (code == 0) {
        korvo_util::image::RgbaPicture out;
        if (korvo_util::image::decodePngFile(dst, korvo_util::image::kPickedPictureCaps, out) !=
                korvo_util::image::PngStatus::Ok ||
            out.width != 370u || out.height != 220u)
            __builtin_trap();
    } else if (std::filesystem::exists(dst)) {
        __builtin_trap();  // a failure leaves no cover behind
    }
    return 0;
}
