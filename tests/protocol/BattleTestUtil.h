#pragma once

#include <cctype>
#include <cstdio>
#include <string>

namespace battletest {

// "0C 1A 03" -> bytes; spaces are ignored, case does not matter.
inline std::string fromHex(const std::string& hex) {
    std::string out;
    int hi = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (hi < 0) {
            hi = v;
        } else {
            out += static_cast<char>(hi * 16 + v);
            hi = -1;
        }
    }
    return out;
}

inline std::string toHex(const std::string& bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, out.empty() ? "%02X" : " %02X", c);
        out += buf;
    }
    return out;
}

inline std::string normHex(const std::string& hex) { return toHex(fromHex(hex)); }

}  // namespace battletest
