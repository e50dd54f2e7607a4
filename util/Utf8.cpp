/*
 * Each multi-byte sequence is checked in two stages: the lead byte fixes its length and the
 * smallest code point that length may carry, then the continuation bytes are folded in and the
 * result is range-checked.
 */
#include "util/Utf8.h"

#include <cstdint>

namespace tresk::utf8 {

bool isValid(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = p[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t code = 0;
        uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            len = 2, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            len = 3, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            len = 4, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;  // a continuation byte as lead, or a 5/6-byte lead
        }
        // Tested before the continuation bytes are read, so p[i + k] stays inside the view.
        if (n - i < len) return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char b = p[i + k];
            if ((b & 0xC0) != 0x80) return false;
            code = (code << 6) | (b & 0x3F);
        }
        // C0 80 decodes to 0, below its minimum of 0x80; ED A0 80 decodes to 0xD800, a surrogate.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace tresk::utf8
