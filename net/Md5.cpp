/*
 * Computes MD5 digests, in pieces or for a whole string. Init sets the starting state, Update
 * mixes in full 64-byte blocks and keeps the remainder in the context's buffer, and Final pads,
 * appends the length and writes the 16 digest bytes. All progress lives in the context, so Init
 * must come first, and again before reuse because Final zeroes the context. ZEPH_MD5_Hex runs the
 * three steps in order.
 */
#include "net/Md5.h"

#include <cstring>

namespace {

// s must stay between 1 and 31, as a shift by 32 is undefined; the table below uses 4 to 23.
inline uint32_t rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// A bitwise choice: y where x has a 1, z where it has a 0. G does the same with z choosing between
// x and y.
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return z ^ (x & (y ^ z)); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return y ^ (z & (x ^ y)); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

// T[i] = floor(2^32 * |sin(i + 1)|).
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// One row per round, with its four shifts used in turn: step 17 is in round 1 at column 1 and
// rotates by 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Transforms one 64-byte block; returns nothing, updates the state words.
void transform(ZEPH_MD5_CTX* ctx, const unsigned char* p) {
    // The decoded words are held in the context, so the memset in Final clears them too.
    uint32_t* x = ctx->block;
    for (int i = 0; i < 16; ++i) {
        // Assembled byte by byte as little-endian, so neither the host's byte order nor the
        // alignment of p matters.
        x[i] = static_cast<uint32_t>(p[i * 4]) | static_cast<uint32_t>(p[i * 4 + 1]) << 8 |
               static_cast<uint32_t>(p[i * 4 + 2]) << 16 | static_cast<uint32_t>(p[i * 4 + 3]) << 24;
    }
    uint32_t a = ctx->a, b = ctx->b, c = ctx->c, d = ctx->d;
    for (int i = 0; i < 64; ++i) {
        int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
            case 0:
                f = F(b, c, d);
                k = i;
                break;
            case 1:
                f = G(b, c, d);
                // Each round uses all 16 words once, in its own order. Here step 16 takes word 81
                // % 16 = 1 and step 17 word 86 % 16 = 6.
                k = (5 * i + 1) % 16;
                break;
            case 2:
                f = H(b, c, d);
                k = (3 * i + 5) % 16;
                break;
            default:
                f = I(b, c, d);
                k = (7 * i) % 16;
                break;
        }
        // Computed before the words rotate, because it needs the old a, b, c and d.
        uint32_t next = b + rotl(a + f + kT[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // The result is added to the state from before the block, which chains the blocks together.
    ctx->a += a;
    ctx->b += b;
    ctx->c += c;
    ctx->d += d;
}

void putLittleEndian(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace

extern "C" {

void ZEPH_MD5_Init(ZEPH_MD5_CTX* ctx) {
    ctx->a = 0x67452301;
    ctx->b = 0xefcdab89;
    ctx->c = 0x98badcfe;
    ctx->d = 0x10325476;
    ctx->lo = 0;
    ctx->hi = 0;
}

void ZEPH_MD5_Update(ZEPH_MD5_CTX* ctx, const void* data, unsigned long size) {
    const auto* p = static_cast<const unsigned char*>(data);
    uint32_t savedLo = ctx->lo;
    // lo holds the low 29 bits of the byte count and hi the rest, so lo << 3 and hi are the two
    // halves of the 64-bit bit count.
    ctx->lo = (savedLo + static_cast<uint32_t>(size)) & 0x1fffffff;
    // A sum smaller than before has wrapped past 29 bits: 0x1ffffff0 plus 0x20 leaves 0x10 and
    // carries one into hi.
    if (ctx->lo < savedLo) ctx->hi++;
    ctx->hi += static_cast<uint32_t>(static_cast<uint64_t>(size) >> 29);

    // The byte count modulo 64 is also the number of bytes waiting in the buffer, so no separate
    // counter is kept.
    unsigned long used = savedLo & 0x3f;
    if (used != 0) {
        unsigned long free = 64 - used;
        if (size < free) {
            std::memcpy(&ctx->buffer[used], p, size);
            return;
        }
        // With 60 bytes waiting and 10 new ones, 4 complete the block and the other 6 are buffered
        // at the end.
        std::memcpy(&ctx->buffer[used], p, free);
        transform(ctx, ctx->buffer);
        p += free;
        size -= free;
    }
    while (size >= 64) {
        transform(ctx, p);
        p += 64;
        size -= 64;
    }
    if (size > 0) std::memcpy(ctx->buffer, p, size);
}

void ZEPH_MD5_Final(unsigned char* result, ZEPH_MD5_CTX* ctx) {
    unsigned long used = ctx->lo & 0x3f;
    // There is always room for this byte, since Update never leaves a full buffer behind.
    ctx->buffer[used++] = 0x80;
    unsigned long free = 64 - used;
    // The length needs 8 bytes. A 55-byte message leaves exactly 8 after the marker and fits one
    // block; a 56-byte one leaves 7, so the length goes into an extra block.
    if (free < 8) {
        std::memset(&ctx->buffer[used], 0, free);
        transform(ctx, ctx->buffer);
        used = 0;
        free = 64;
    }
    std::memset(&ctx->buffer[used], 0, free - 8);
    // Low word first, in bits: a 3-byte message stores 24 here and 0 in the high word.
    putLittleEndian(&ctx->buffer[56], ctx->lo << 3);
    putLittleEndian(&ctx->buffer[60], ctx->hi);
    transform(ctx, ctx->buffer);
    putLittleEndian(result, ctx->a);
    putLittleEndian(result + 4, ctx->b);
    putLittleEndian(result + 8, ctx->c);
    putLittleEndian(result + 12, ctx->d);
    std::memset(ctx, 0, sizeof(*ctx));
}
}

std::string ZEPH_MD5_Hex(const std::string& bytes) {
    ZEPH_MD5_CTX ctx;
    ZEPH_MD5_Init(&ctx);
    ZEPH_MD5_Update(&ctx, bytes.data(), static_cast<unsigned long>(bytes.size()));
    unsigned char digest[16];
    ZEPH_MD5_Final(digest, &ctx);
    static const char* hex = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        // High half first, so the byte 0x3C becomes "3c" and the 16 bytes fill all 32 characters.
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 0x0F];
    }
    return out;
}
