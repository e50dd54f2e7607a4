#pragma once

#include <cstdint>
#include <string>

#include "config/DataLine.h"

namespace zeph::xconf {

// The field readers of the table text format. Every reader is bounded by the line (and by
// the buffer): a field that runs past the line, a negative or oversized length, or an
// integer that does not fit marks the line malformed instead of reading on.
class Decoder {
public:
    static int decodeInt(DataLine& line);
    static int decodeByte(DataLine& line) { return decodeInt(line); }
    static int decodeShort(DataLine& line) { return decodeInt(line); }
    static int64_t decodeLong(DataLine& line);
    // The field holds the float's IEEE-754 bit pattern as a signed decimal int.
    static float decodeFloat(DataLine& line);
    static bool decodeBool(DataLine& line);
    static bool hasObject(DataLine& line);
    static std::string decodeString(DataLine& line);

    // A list count: negative, or more than the bytes left on the line, is malformed and gives 0.
    static int decodeCount(DataLine& line);
};

}  // namespace zeph::xconf
