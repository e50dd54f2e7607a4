/*
 * Writes ints, longs, floats and strings to an Octets and reads them back. Writers reserve room,
 * fill the raw bytes at the tail and then advance it with addSkip. The number readers check that
 * enough bytes are there, read by index and remove them last, so running short consumes nothing.
 * The signed wrappers in the header zigzag values first, which keeps small negative numbers short.
 */
#include "net/Encoding.h"

#include <bit>
#include <cstring>

namespace zeph::dataformat {

namespace {

// Fills from the last byte backwards and drops any higher bits: 0x1234 in one byte writes 0x34.
// The varint writers rely on this, as they put the top bits in the first byte themselves.
void putBigEndian(unsigned char* p, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        p[i] = static_cast<unsigned char>(v);
        v >>= 8;
    }
}

// Does no length check of its own; callers use ensureRead for the whole span first.
uint64_t getBigEndian(const Octets* o, int from, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | (*o)[from + i];
    return v;
}

}  // namespace

void Encoding::insertProtocolSize(int size, Octets* o, int position) {
    putBigEndian(o->getRawData() + o->getOffset() + position, static_cast<uint32_t>(size), 4);
}

int Encoding::unpackProtocolSize(Octets* o) {
    o->ensureRead(4);
    // The size is not range checked: bytes FF FF FF FF come back as -1.
    int v = static_cast<int>(static_cast<uint32_t>(getBigEndian(o, 0, 4)));
    o->remove(4);
    return v;
}

int Encoding::intSize(int v) {
    // A negative value has its top bit set as unsigned, so it needs all 32 bits and the longest
    // form.
    if (v < 0) return 5;
    if (v < 0x80) return 1;
    if (v < 0x4000) return 2;
    if (v < 0x200000) return 3;
    if (v < 0x10000000) return 4;
    return 5;
}

void Encoding::_packInt(int v, Octets* o) {
    int n = intSize(v);
    o->ensureFreeSpace(n);
    unsigned char* p = o->getRawData() + o->getTail();
    uint32_t u = static_cast<uint32_t>(v);
    switch (n) {
        case 1:
            p[0] = static_cast<unsigned char>(u);
            break;
        case 2:
            // 300 is 0x12C, so the first byte is 0x80 | 0x01 = 0x81 and the second is 0x2C.
            p[0] = static_cast<unsigned char>(0x80 | (u >> 8));
            putBigEndian(p + 1, u, 1);
            break;
        case 3:
            p[0] = static_cast<unsigned char>(0xC0 | (u >> 16));
            putBigEndian(p + 1, u, 2);
            break;
        case 4:
            p[0] = static_cast<unsigned char>(0xE0 | (u >> 24));
            putBigEndian(p + 1, u, 3);
            break;
        default:
            // Four whole bytes follow, so the first byte carries no value bits.
            p[0] = 0xF0;
            putBigEndian(p + 1, u, 4);
            break;
    }
    o->addSkip(n);
}

int Encoding::_unpackInt(Octets* o) {
    o->ensureRead(1);
    unsigned b = (*o)[0];
    int n;
    uint32_t v;
    if (b < 0x80) {
        n = 1;
        v = b;
    } else if (b < 0xC0) {
        n = 2;
        o->ensureRead(n);
        // The mask strips the length prefix: 0x81 0x2C gives (1 << 8) | 0x2C = 300.
        v = ((b & 0x3Fu) << 8) | static_cast<uint32_t>(getBigEndian(o, 1, 1));
    } else if (b < 0xE0) {
        n = 3;
        o->ensureRead(n);
        v = ((b & 0x1Fu) << 16) | static_cast<uint32_t>(getBigEndian(o, 1, 2));
    } else if (b < 0xF0) {
        n = 4;
        o->ensureRead(n);
        v = ((b & 0x0Fu) << 24) | static_cast<uint32_t>(getBigEndian(o, 1, 3));
    } else {
        // Any first byte from 0xF0 up selects this form and its low bits are ignored, so 0xF7
        // reads like 0xF0.
        n = 5;
        o->ensureRead(n);
        v = static_cast<uint32_t>(getBigEndian(o, 1, 4));
    }
    o->remove(n);
    return static_cast<int>(v);
}

namespace {

// Total size of the raw long varint of u.
int longSize(uint64_t u) {
    // Each added byte brings 7 more value bits, up to 56 bits in 8 bytes. Beyond that, which
    // includes every negative value, the form is a prefix byte and 8 full bytes.
    if (u <= 0x7Full) return 1;
    if (u <= 0x3FFFull) return 2;
    if (u <= 0x1FFFFFull) return 3;
    if (u <= 0xFFFFFFFull) return 4;
    if (u <= 0x7FFFFFFFFull) return 5;
    if (u <= 0x3FFFFFFFFFFull) return 6;
    if (u <= 0x1FFFFFFFFFFFFull) return 7;
    if (u <= 0xFFFFFFFFFFFFFFull) return 8;
    return 9;
}

// Prefix bits of the first byte of a varint of n bytes.
constexpr unsigned char kLongPrefix[10] = {0, 0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF};

}  // namespace

void Encoding::_packLong(int64_t v, Octets* o) {
    uint64_t u = static_cast<uint64_t>(v);
    int n = longSize(u);
    o->ensureFreeSpace(n);
    unsigned char* p = o->getRawData() + o->getTail();
    // Kept apart because the general branch would shift a 64-bit value by 64, which is undefined.
    if (n == 9) {
        p[0] = 0xFF;
        putBigEndian(p + 1, u, 8);
    } else {
        int following = n - 1;
        // With n = 8 the shifted value is 0, since u is below 2^56, and the first byte is the bare
        // prefix 0xFE.
        p[0] = static_cast<unsigned char>(kLongPrefix[n] | (u >> (8 * following)));
        putBigEndian(p + 1, u, following);
    }
    o->addSkip(n);
}

int64_t Encoding::_unpackLong(Octets* o) {
    o->ensureRead(1);
    unsigned b = (*o)[0];
    // 0xC5 is 11000101 in binary: two leading ones, so two bytes follow and n is 3. 0xFF gives 9.
    int n = 1 + std::countl_one(static_cast<unsigned char>(b));
    if (n > 9) n = 9;
    o->ensureRead(n);
    uint64_t v;
    if (n == 9) {
        v = getBigEndian(o, 1, 8);
    } else {
        // The free low bits of the first byte are the top value bits (none for 0xFE).
        unsigned mask = n == 8 ? 0u : (0xFFu >> n);
        v = (static_cast<uint64_t>(b & mask) << (8 * (n - 1))) | getBigEndian(o, 1, n - 1);
    }
    o->remove(n);
    return static_cast<int64_t>(v);
}

void Encoding::packFloat(float v, Octets* o) {
    o->ensureFreeSpace(4);
    // The bit pattern is sent, not a converted number: 1.0f goes out as 3F 80 00 00.
    putBigEndian(o->getRawData() + o->getTail(), std::bit_cast<uint32_t>(v), 4);
    o->addSkip(4);
}

float Encoding::unpackFloat(Octets* o) {
    o->ensureRead(4);
    uint32_t bits = static_cast<uint32_t>(getBigEndian(o, 0, 4));
    o->remove(4);
    return std::bit_cast<float>(bits);
}

void Encoding::packString(const std::string& s, Octets* o) {
    int n = static_cast<int>(s.size());
    o->ensureFreeSpace(intSize(n) + n);
    _packInt(n, o);
    o->add(reinterpret_cast<const unsigned char*>(s.data()), 0, n);
}

std::string Encoding::unpackString(Octets* o) {
    int n = _unpackInt(o);
    // A negative or oversized length is hostile input: refuse it before touching memory.
    if (n < 0 || o->getCount() < n) throw EncodingException();
    // Built with an explicit length, so zero bytes inside the string survive.
    std::string s(reinterpret_cast<const char*>(o->getRawData() + o->getOffset()), static_cast<size_t>(n));
    o->remove(n);
    return s;
}

}  // namespace zeph::dataformat
