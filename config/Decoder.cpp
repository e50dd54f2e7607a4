/*
 * Reads the fields of a table line one after another, each reader taking its field with the
 * separator behind it and leaving the cursor on the next. Integers, float bit patterns, counts and
 * string lengths go through one integer scanner, while flags are single bytes. Errors travel in
 * the line instead of as exceptions: the first failure parks the cursor at the limit, and later
 * readers then return 0, false or an empty string. Callers must therefore read in file order and
 * test the line afterwards.
 */
#include "config/Decoder.h"

#include <bit>
#include <cstring>

namespace zeph::xconf {
namespace {

// The integer text runs from the cursor up to the next space, which it consumes. Like the
// C conversion it skips leading white space, takes one sign and stops at the first
// non-digit (no digits reads 0); unlike it, a value outside [lo, hi] is malformed.
int64_t scanInteger(DataLine& l, int64_t lo, uint64_t hi) {
    const int lim = l.limit();
    const int start = l.cursor;
    if (start < 0 || start >= lim || lim > l.size) {
        l.fail("field past the line end");
        return 0;
    }
    // The last field needs its space too; the cursor then equals the limit, which is how a line
    // ends cleanly.
    const void* sp = std::memchr(l.buffer + start, ' ', static_cast<size_t>(lim - start));
    if (sp == nullptr) {
        l.fail("field without its separator");
        return 0;
    }
    const int end = static_cast<int>(static_cast<const unsigned char*>(sp) - l.buffer);
    // Moved before the digits are parsed, so text behind them is dropped with the field: "12ab "
    // gives 12.
    l.cursor = end + 1;

    int i = start;
    while (i < end && (l.buffer[i] == '\t' || l.buffer[i] == '\n' || l.buffer[i] == '\v' ||
                       l.buffer[i] == '\f' || l.buffer[i] == '\r')) {
        ++i;
    }
    bool negative = false;
    if (i < end && (l.buffer[i] == '-' || l.buffer[i] == '+')) {
        negative = l.buffer[i] == '-';
        ++i;
    }
    // For lo = INT32_MIN this gives 2147483648. Adding 1 before the negation keeps it in range
    // even for INT64_MIN.
    const uint64_t bound = negative ? static_cast<uint64_t>(-(lo + 1)) + 1 : hi;
    uint64_t magnitude = 0;
    for (; i < end && l.buffer[i] >= '0' && l.buffer[i] <= '9'; ++i) {
        const unsigned digit = l.buffer[i] - '0';
        // Tested before multiplying, so magnitude cannot overflow. With bound 2147483647 and
        // magnitude 214748364, digit 7 passes, while digit 8 fails because (bound - 8) / 10 is
        // 214748363.
        if (magnitude > (bound - digit) / 10) {
            l.fail("integer out of range");
            return 0;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (!negative) return static_cast<int64_t>(magnitude);
    // A magnitude of 2^63 has no positive int64_t, so 1 comes off before the cast and again after
    // the negation. Zero is kept apart because magnitude - 1 would wrap.
    return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
}

// A one-byte flag and its separator.
int takeFlagByte(DataLine& l) {
    const int lim = l.limit();
    if (l.cursor < 0 || l.cursor + 2 > lim || lim > l.size) {
        l.fail("flag past the line end");
        // -1 equals no byte value, so both flag readers return false.
        return -1;
    }
    const int b = l.buffer[l.cursor];
    l.cursor += 2;
    return b;
}

}  // namespace

int Decoder::decodeInt(DataLine& line) {
    return static_cast<int>(scanInteger(line, INT32_MIN, static_cast<uint64_t>(INT32_MAX)));
}

int64_t Decoder::decodeLong(DataLine& line) {
    return scanInteger(line, INT64_MIN, static_cast<uint64_t>(INT64_MAX));
}

float Decoder::decodeFloat(DataLine& line) {
    // 1065353216 reads as 1.0f; a malformed field gives 0, hence 0.0f.
    return std::bit_cast<float>(static_cast<int32_t>(decodeInt(line)));
}

bool Decoder::decodeBool(DataLine& line) { return takeFlagByte(line) == 'o'; }

bool Decoder::hasObject(DataLine& line) { return takeFlagByte(line) == '@'; }

int Decoder::decodeCount(DataLine& line) {
    const int n = decodeInt(line);
    if (line.malformed()) return 0;
    if (n < 0) {
        line.fail("negative count");
        return 0;
    }
    // A list allocates its count of elements before reading them, so a corrupt count has to stop
    // here.
    if (n > line.limit() - line.cursor) {
        line.fail("count beyond the line");
        return 0;
    }
    return n;
}

// Takes either '-' with its separator for an empty string, or a byte count, a space, the raw bytes
// and a separator. For "5 hello " from cursor 0, decodeInt leaves the cursor at 2 and the string
// ends with it at 8.
std::string Decoder::decodeString(DataLine& line) {
    const int lim = line.limit();
    if (line.cursor >= 0 && line.cursor < lim && lim <= line.size && line.buffer[line.cursor] == '-') {
        if (line.cursor + 2 > lim) {
            line.fail("string past the line end");
            return {};
        }
        line.cursor += 2;
        return {};
    }
    const int length = decodeInt(line);
    if (line.malformed()) return {};
    const int start = line.cursor;
    if (length < 0) {
        line.fail("negative string length");
        return {};
    }
    // The raw bytes and their separator must all stand before the limit.
    if (length >= lim - start) {
        line.fail("string length beyond the line");
        return {};
    }
    line.cursor = start + length + 1;
    const unsigned char* p = line.buffer + start;
    const unsigned char* e = p + length;
    // length counts the bytes as written, escapes included; without a backslash they are copied in
    // one go.
    const void* escape = length ? std::memchr(p, '\\', static_cast<size_t>(length)) : nullptr;
    if (escape == nullptr) return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(length));
    std::string out(reinterpret_cast<const char*>(p),
                    static_cast<size_t>(static_cast<const unsigned char*>(escape) - p));
    // Unescaping never lengthens the text, so the reserved bytes are enough.
    out.reserve(static_cast<size_t>(length));
    p = static_cast<const unsigned char*>(escape);
    while (p < e) {
        if (*p != '\\') {
            out.push_back(static_cast<char>(*p++));
            continue;
        }
        if (p + 1 >= e) break;  // a lone backslash at the end gives nothing
        switch (p[1]) {
            case '\\':
                out.push_back('\\');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            default:
                break;  // unknown pairs are dropped
        }
        p += 2;
    }
    return out;
}

}  // namespace zeph::xconf
