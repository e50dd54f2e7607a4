/*
 * Passes the bytes after the first straight from memory to one group of small engine parsers, with
 * no file or scene, and drops the results, so any outcome is accepted as long as the call returns.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/Studio.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "fuzz/FuzzSupport.h"

// The first byte picks the reader: audio bank, picture header, JNI signature and text, sheet rectangle.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    if (size == 0) return 0;
    // A one-byte input leaves this empty, so each reader also meets empty text.
    std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            engine::audio::parseBankText(in);
            break;
        case 1:
            engine::readImageSize(in);
            break;
        case 2: {
            std::string params;
            char ret;
            engine::HostBridge::parseSignature(in, params, ret);
            engine::sanitizeUtf8(in);
            break;
        }
        // Remainder 3 lands here, for example a first byte of 7, and both parsers get the same
        // text.
        default:
            engine::parseRectText(in);
            engine::parsePointText(in);
            break;
    }
    return 0;
}
