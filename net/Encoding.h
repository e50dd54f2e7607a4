#pragma once

#include <cstdint>
#include <string>

#include "engine/base/EncodingException.h"
#include "net/Octets.h"

namespace zeph::dataformat {

// Static writers and readers over an Octets. Writers append at the tail; readers take from
// the read offset and throw EncodingException, with the offset unchanged, when bytes are short.
//
// The varints are prefix-length: the leading 1 bits of the first byte count the bytes that
// follow, and the value follows most significant first (not the protobuf varint).
class Encoding {
public:
    // 4-byte big-endian size into already written bytes at offset + position.
    static void insertProtocolSize(int size, Octets* o, int position);
    static int unpackProtocolSize(Octets* o);

    static void _packInt(int v, Octets* o);
    static int _unpackInt(Octets* o);
    static void _packLong(int64_t v, Octets* o);
    static int64_t _unpackLong(Octets* o);

    static int zigzag32(int v) {
        return static_cast<int>((static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31));
    }
    static int dezigzag32(int u) {
        uint32_t x = static_cast<uint32_t>(u);
        return static_cast<int>((x >> 1) ^ (0u - (x & 1u)));
    }
    static int64_t zigzag64(int64_t v) {
        return static_cast<int64_t>((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63));
    }
    static int64_t dezigzag64(int64_t u) {
        uint64_t x = static_cast<uint64_t>(u);
        return static_cast<int64_t>((x >> 1) ^ (0ull - (x & 1ull)));
    }

    static void packInt(int v, Octets* o) { _packInt(zigzag32(v), o); }
    static int unpackInt(Octets* o) { return dezigzag32(_unpackInt(o)); }
    static void packLong(int64_t v, Octets* o) { _packLong(zigzag64(v), o); }
    static int64_t unpackLong(Octets* o) { return dezigzag64(_unpackLong(o)); }
    static void packShort(short v, Octets* o) { _packInt(zigzag32(v), o); }
    static short unpackShort(Octets* o) { return static_cast<short>(dezigzag32(_unpackInt(o))); }
    static void packByte(signed char v, Octets* o) { _packInt(zigzag32(v), o); }
    static signed char unpackByte(Octets* o) { return static_cast<signed char>(dezigzag32(_unpackInt(o))); }

    static void packFloat(float v, Octets* o);
    static float unpackFloat(Octets* o);

    // Byte length as a raw varint, then the bytes without terminator.
    static void packString(const std::string& s, Octets* o);
    static std::string unpackString(Octets* o);

    // Bytes the raw int varint of v takes.
    static int intSize(int v);
};

}  // namespace zeph::dataformat
