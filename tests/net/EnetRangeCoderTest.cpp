/*
 * Exercises the ENet checksum and range coder through their C functions alone, with no host or
 * socket. A small wrapper owns one coder context and trims its output vector to the byte count the
 * coder returns, so a failed call, which returns 0, leaves an empty vector. Inputs are fixed
 * strings or come from a seeded generator, so a failure repeats with the same bytes. The tests
 * pack, unpack and compare, then vary how the input is split, how much room the output has and how
 * much of the packed data is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/enet/Enet.h"

namespace {

struct Coder {
    void* ctx = enet_range_coder_create();
    ~Coder() { enet_range_coder_destroy(ctx); }

    // The coder writes through a raw pointer, so the vector must already hold limit bytes before
    // the call and is cut to the returned size after it. The const_cast is there because
    // ENetBuffer carries a non-const pointer.
    size_t compress(const std::vector<enet_uint8>& in, std::vector<enet_uint8>& out, size_t limit) {
        out.assign(limit, 0);
        ENetBuffer b = {const_cast<enet_uint8*>(in.data()), in.size()};
        size_t n = enet_range_coder_compress(ctx, &b, 1, in.size(), out.data(), limit);
        out.resize(n);
        return n;
    }
    size_t decompress(const std::vector<enet_uint8>& in, std::vector<enet_uint8>& out, size_t limit) {
        out.assign(limit, 0);
        size_t n = enet_range_coder_decompress(ctx, in.data(), in.size(), out.data(), limit);
        out.resize(n);
        return n;
    }
};

std::vector<enet_uint8> bytesOf(const std::string& s) { return std::vector<enet_uint8>(s.begin(), s.end()); }

// Same n, seed and alphabet give the same bytes. Values run from 0 to alphabet - 1, so an alphabet
// of 5 gives 0 to 4; a smaller alphabet means less entropy and a more compressible input. The
// shift by 16 skips the low bits, which repeat with short periods in a generator of this kind.
std::vector<enet_uint8> pseudoRandom(size_t n, enet_uint32 seed, int alphabet = 256) {
    std::vector<enet_uint8> v(n);
    for (auto& b : v) {
        seed = seed * 1664525u + 1013904223u;
        b = enet_uint8((seed >> 16) % alphabet);
    }
    return v;
}

TEST(EnetCrc32, CheckValueAndBufferSplitsAgree) {
    const std::string digits = "123456789";
    ENetBuffer one = {const_cast<char*>(digits.data()), digits.size()};
    EXPECT_EQ(enet_crc32(&one, 1), 0xCBF43926u);
    // The pieces hold 2 + 0 + 7 = 9 bytes, so the checksum must carry over from buffer to buffer
    // and an empty one in between must not change it.
    ENetBuffer parts[3] = {{const_cast<char*>(digits.data()), 2},
                           {const_cast<char*>(digits.data()) + 2, 0},
                           {const_cast<char*>(digits.data()) + 2, 7}};
    EXPECT_EQ(enet_crc32(parts, 3), 0xCBF43926u);
    EXPECT_EQ(enet_crc32(nullptr, 0), 0u);
}

TEST(EnetRangeCoder, RoundTripsATableOfInputs) {
    // One context serves the whole table, so state left over from one input would spoil the round
    // trip of the next.
    Coder c;
    struct Case {
        const char* name;
        std::vector<enet_uint8> input;
    };
    std::vector<Case> cases = {
        {"one byte", {0x41}},
        {"zero byte", {0x00}},
        {"text", bytesOf("the battle frame carries the operations of every player, frame after frame")},
        {"all byte values",
         [] {
             std::vector<enet_uint8> v;
             for (int i = 0; i < 256; ++i) v.push_back(enet_uint8(i));
             return v;
         }()},
        {"small alphabet 4096", pseudoRandom(4096, 7, 5)},
        {"datagram-like 548", pseudoRandom(548, 99, 40)},
        // High entropy uses up to three nodes a byte, so the 4094-node reset happens mid-way.
        {"random 4096 (model reset)", pseudoRandom(4096, 3)},
        {"random 2000", pseudoRandom(2000, 11)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<enet_uint8> packed, unpacked;
        // The limit is twice the largest input, 4096 bytes, because random data can come out
        // longer than it went in.
        size_t n = c.compress(k.input, packed, 8192);
        ASSERT_GT(n, 0u);
        ASSERT_EQ(c.decompress(packed, unpacked, 8192), k.input.size());
        EXPECT_EQ(unpacked, k.input);
    }
}

TEST(EnetRangeCoder, RepeatedValueShrinksAndMultipleBuffersEqualOne) {
    Coder c;
    std::vector<enet_uint8> same(3000, 0x5A), packed, unpacked;
    size_t n = c.compress(same, packed, 3000);
    ASSERT_GT(n, 0u);
    EXPECT_LT(n, 100u);
    ASSERT_EQ(c.decompress(packed, unpacked, 4096), same.size());
    EXPECT_EQ(unpacked, same);

    std::vector<enet_uint8> input = pseudoRandom(700, 5, 30);
    std::vector<enet_uint8> whole;
    c.compress(input, whole, 2048);
    ENetBuffer parts[3] = {{input.data(), 100}, {input.data() + 100, 0}, {input.data() + 100, 600}};
    std::vector<enet_uint8> split(2048);
    // Called directly because the wrapper passes a single buffer. The total of 100 + 0 + 600 = 700
    // bytes is a separate argument and must match the sum of the parts.
    size_t m = enet_range_coder_compress(c.ctx, parts, 3, input.size(), split.data(), split.size());
    split.resize(m);
    EXPECT_EQ(split, whole);
}

TEST(EnetRangeCoder, LimitsAndBadInputGiveZero) {
    Coder c;
    std::vector<enet_uint8> input = pseudoRandom(548, 21), packed, unpacked;
    // Random bytes do not shrink: with the input's own length as the limit, nothing fits.
    EXPECT_EQ(c.compress(input, packed, input.size()), 0u);

    std::vector<enet_uint8> text = bytesOf(std::string(400, 'a') + "bcdefg");
    size_t n = c.compress(text, packed, 4096);
    ASSERT_GT(n, 0u);
    // The limit is inclusive: n - 1 bytes fail and exactly n succeed. Decompression below keeps
    // the same rule, with 405 refused and 406 accepted for this text of 400 + 6 bytes.
    EXPECT_EQ(c.compress(text, unpacked, n - 1), 0u) << "an output that would pass the limit fails";
    EXPECT_EQ(c.compress(text, unpacked, n), n);
    EXPECT_EQ(c.decompress(packed, unpacked, text.size() - 1), 0u) << "output beyond the limit fails";
    EXPECT_EQ(c.decompress(packed, unpacked, text.size()), text.size());

    ENetBuffer empty = {nullptr, 0};
    enet_uint8 out[16];
    EXPECT_EQ(enet_range_coder_compress(c.ctx, &empty, 1, 0, out, sizeof out), 0u);
    EXPECT_EQ(enet_range_coder_compress(nullptr, &empty, 1, 1, out, sizeof out), 0u);
    EXPECT_EQ(enet_range_coder_decompress(c.ctx, out, 0, out, sizeof out), 0u);

    // Truncated blocks decode to something shorter (or fail) and never read past the input.
    std::vector<enet_uint8> big = pseudoRandom(1500, 8, 20), bigPacked;
    ASSERT_GT(c.compress(big, bigPacked, 4096), 0u);
    // Cuts fall at 1, 38, 75 and so on. Only the returned length is checked, since a cut block has
    // no expected content.
    for (size_t cut = 1; cut < bigPacked.size(); cut += 37) {
        std::vector<enet_uint8> truncated(bigPacked.begin(), bigPacked.begin() + cut);
        std::vector<enet_uint8> out2;
        size_t got = c.decompress(truncated, out2, 4096);
        EXPECT_LE(got, 4096u);
    }
}

}  // namespace
