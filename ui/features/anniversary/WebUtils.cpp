/*
 * Reads a query value out of an address and converts text to and from percent coding, byte by byte
 * and without shared state. Request returns the value still coded, so decoding it is a separate
 * UrlDecode call.
 */
#include "ui/features/anniversary/WebUtils.h"

namespace {

int webutils_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 0;
}

bool webutils_plain(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

}  // namespace

std::string WebUtils::Request(const std::string& address, const std::string& name) {
    const std::string key = name + "=";
    const size_t at = address.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    const size_t end = address.find('&', from);
    return address.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::string WebUtils::UrlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            const int high = i + 1 < text.size() ? webutils_value(text[i + 1]) : 0;
            const int low = i + 2 < text.size() ? webutils_value(text[i + 2]) : 0;
            // "%4A" gives 4 * 16 + 10 = 74, "J"; "%ZZ" gives 595, cut to 83, "S".
            out += static_cast<char>((high * 16 + low) & 0xff);
            // With the loop's own step this passes both digits; after a cut-off "%4" at the end it
            // simply ends the loop.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string WebUtils::UrlEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Unsigned, so bytes from 0x80 up index kHex with 8 to 15 instead of a negative number.
    for (unsigned char c : text) {
        if (webutils_plain(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            // A literal "+" becomes "%2B", so UrlDecode can tell the two apart.
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}
