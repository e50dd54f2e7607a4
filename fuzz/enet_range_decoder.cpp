// Decodes arbitrary blocks; whatever decodes must survive a compress / decompress round trip.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "net/enet/Enet.h"

// Decompresses arbitrary bytes with ENet's range coder, then packs the result and unpacks it
// again, aborting if the bytes differ. One coder serves all inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static void* coder = enet_range_coder_create();
    if (size < 1) return 0;
    size_t limit = 1 + (size_t(data[0]) << 4);  // 1 to 4081 bytes of output
    std::vector<uint8_t> out(limit);
    size_t n = enet_range_coder_decompress(coder, data + 1, size - 1, out.data(), limit);
    if (n == 0) return 0;
    if (n > limit) std::abort();
    // The spare byte in back lets an overlong result show up as a wrong length; packed has room
    // for data that grows.
    std::vector<uint8_t> packed(2 * n + 64), back(n + 1);
    ENetBuffer b = {out.data(), n};
    size_t m = enet_range_coder_compress(coder, &b, 1, n, packed.data(), packed.size());
    if (m == 0) return 0;
    size_t k = enet_range_coder_decompress(coder, packed.data(), m, back.data(), back.size());
    if (k != n || std::memcmp(back.data(), out.data(), n) != 0) std::abort();
    return 0;
}
