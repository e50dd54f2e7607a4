/*
 * Builds URLs from printf-style formats and percent-encodes single query values. fillUrlTemplate
 * walks the format once, copying plain text and giving each supported conversion the next
 * argument. It inserts arguments as they are, so a caller that needs a value encoded passes it
 * through escapeQueryValue first.
 */
#include "net/ini/UrlTemplate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "util/TextNumber.h"

namespace zeph::ini {

namespace {

// Width and precision above this are not URL formats; they are cut to it.
constexpr int kMaxField = 64;

// Moves i past all the digits, even those that no longer count, so the caller lands on the next
// part of the conversion. For "1000" v goes 1, 10, 100, then stops growing and 64 is returned.
// Stopping there also keeps v from overflowing. No digits give 0.
int readNumber(const std::string& f, size_t& i) {
    int v = 0;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        if (v < kMaxField) v = v * 10 + (f[i] - '0');
        ++i;
    }
    return v > kMaxField ? kMaxField : v;
}

}  // namespace

std::string fillUrlTemplate(const std::string& format, const std::vector<UrlArg>& args) {
    std::string out;
    out.reserve(format.size() + 64);
    size_t next = 0;
    bool missing = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out.push_back(format[i]);
            continue;
        }
        // start keeps the position of the '%', so an unsupported conversion can be copied out
        // whole.
        const size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            continue;
        }
        std::string flags;
        while (i < format.size() && std::strchr("-+ 0#", format[i]) != nullptr) flags.push_back(format[i++]);
        const int width = readNumber(format, i);
        // -1 means no precision was written; a bare "." reads as 0 and cuts a %s text to nothing.
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = readNumber(format, i);
        }
        while (i < format.size() && std::strchr("hlLqjzt", format[i]) != nullptr) ++i;
        // A format that ends inside a conversion gives '\0' here and is kept as written, so "100%"
        // stays "100%". "%2F" is kept too, but "%20s" is a conversion of width 20; a literal one
        // needs "%%20s".
        const char conv = i < format.size() ? format[i] : '\0';
        if (conv != 's' && conv != 'd' && conv != 'i' && conv != 'u') {
            // Not a conversion of ours: kept as written.
            out.append(format, start, (i < format.size() ? i + 1 : i) - start);
            continue;
        }
        if (next >= args.size()) {
            // Only noted here, so the log gets one line per call however many values are short.
            missing = true;
            continue;
        }
        const UrlArg& arg = args[next++];
        std::erase(flags, '#');  // undefined for the integer conversions
        std::string spec = "%" + flags + (width > 0 ? std::to_string(width) : "");
        if (precision >= 0) spec += "." + std::to_string(precision);
        // Large enough because width and precision are each at most 64.
        char buf[160];
        if (conv == 's') {
            std::string text = std::holds_alternative<std::string>(arg)
                                   ? std::get<std::string>(arg)
                                   : std::to_string(std::get<long long>(arg));
            // The cut comes before the padding and counts bytes: "%5.2s" with "abcd" gives three
            // spaces and "ab".
            if (precision >= 0 && text.size() > static_cast<size_t>(precision))
                text.resize(static_cast<size_t>(precision));
            if (text.size() < static_cast<size_t>(width)) {
                const std::string pad(static_cast<size_t>(width) - text.size(), ' ');
                text = flags.find('-') != std::string::npos ? text + pad : pad + text;
            }
            out += text;
            continue;
        } else {
            long long v = 0;
            if (std::holds_alternative<long long>(arg)) {
                v = std::get<long long>(arg);
            } else {
                v = util::textToInt64(std::get<std::string>(arg));
            }
            // Keeps the low 32 bits, as a plain %u would: -1 prints as 4294967295.
            if (conv == 'u') v = static_cast<long long>(static_cast<unsigned>(v));
            // v is a long long whatever length letters the format had, so those were skipped and
            // "lld" is used for every integer conversion.
            std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), v);
        }
        out += buf;
    }
    if (missing) engine::log("url format asks for more than %zu values: %s", args.size(), format.c_str());
    return out;
}

// '&' is 0x26 and becomes "%26"; a two-byte UTF-8 letter becomes two escapes. '%' is escaped as
// well, so encode a value only once.
std::string escapeQueryValue(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // char may be signed; without the cast a byte above 127 would give a negative index into
        // kHex.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

}  // namespace zeph::ini
