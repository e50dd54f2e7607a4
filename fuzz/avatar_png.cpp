// The avatar pictures and replies from outside: arbitrary bytes as a picked or downloaded
// picture through the PNG module and the clip-and-scale step, and as an upload reply.
//
// Input: a pick byte, then the bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>


#include "data/avatar/CustomHeadIconManager.h"
#include "engine/base/FileOps.h"
#include "fuzz/FuzzSupport.h"
#include "util/image/PngImage.h"

namespace {

std::string g_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLogs();
    g_dir = fuzzsupport::scratchDir("avatar");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 256 * 1024) return 0;
    const uint8_t pick = data[0];
    const uint8_t* bytes = data + 1;
    const size_t n = size - 1;
    namespace img = korvo_util::image;
    switch (pick % 3) {
        case 0: {
            img::RgbaPicture picture;
            img::PngHeader header;
            if (img::decodePng(bytes, n, img::kDownloadedAvatarCaps, picture, &header) == img::PngStatus::Ok &&
                picture.pixels.size() != size_t(picture.width) * picture.height * 4)
                __builtin_trap();
            break;
        }
        case 1: {
            const std::string src = g_dir + "/src.png";
            const std::string dst = g_dir + "/dst.png";
            engine::FileOps::writeDataToFile(std::vector<uint8_t>(bytes, bytes + n), src);
            // A small target and a rectangle from the input's last bytes.
            AvatarClipRect rect;
            if (n >= 16) std::memcpy(&rect, bytes + n - 16, 16);
            const int width = 2 + (pick >> 2) % 30;
            const int code = CustomHeadIconManager::save_png(src.c_str(), dst.c_str(), width, width, rect);
            if (code < 0 || code > 6) __builtin_trap();
            if (code == 0) {
                img::RgbaPicture out;
                if (img::decodePngFile(dst, img::kPickedPictureCaps, out) != img::PngStatus::Ok ||
                    out.width != uint32_t(width))
                    __builtin_trap();
            }
            break;
        }
        default:
            CustomHeadIconManager::phaseJSON(std::string(reinterpret_cast<const char*>(bytes), n));
            break;
    }
    return 0;
}
