#include "app/update/Crc16.h"

#include <array>

namespace {

constexpr std::array<unsigned short, 256> makeTable() {
    std::array<unsigned short, 256> t{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned short c = static_cast<unsigned short>(i);
        for (int k = 0; k < 8; ++k) c = (c & 1) ? static_cast<unsigned short>((c >> 1) ^ 0xA001) : static_cast<unsigned short>(c >> 1);
        t[i] = c;
    }
    return t;
}

constexpr auto kTable = makeTable();
static_assert(kTable[1] == 0xC0C1 && kTable[128] == 0xA001);

}  // namespace

unsigned short crc16(unsigned short crc, const unsigned char* data, unsigned long length) {
    for (unsigned long i = 0; i < length; ++i) {
        crc = static_cast<unsigned short>(kTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8));
    }
    return crc;
}
