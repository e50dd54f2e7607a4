// Text, string and random helpers that draw nothing.

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "util/HelpFuncText.h"
#include "util/TextNumber.h"

namespace {

// Length of the sequence a lead byte starts, or 0 when the byte cannot lead one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    if (lead < 0xFE) return 6;
    return 0;
}

struct Utf8Char {
    size_t pos = 0;
    int len = 0;
    int width = 0;
};

// Reads the character at s[pos]; false at the end of the text or when it is malformed
// (then `malformed` is set).
bool readChar(const char* s, size_t pos, Utf8Char& c, bool& malformed) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead == 0) return false;
    const int n = sequenceLength(lead);
    int width = 1;
    if (n == 0) {
        malformed = true;
        return false;
    }
    if (n > 1) {
        width = HelpFuncText::calcWordLengthOfUTF8Char(s + pos, n);
        if (width < 0) {
            malformed = true;
            return false;
        }
    }
    c.pos = pos;
    c.len = n;
    c.width = width;
    return true;
}

bool isMalformed(const char* s) {
    bool malformed = false;
    Utf8Char c;
    size_t pos = 0;
    while (readChar(s, pos, c, malformed)) pos += static_cast<size_t>(c.len);
    return malformed;
}

HelpFuncText::WidthLookup widthLookup = nullptr;

void logMalformed(const char* what) { engine::log("HelpFunc::%s: text is not valid UTF-8; rejected", what); }

}  // namespace

void HelpFuncText::setWidthLookup(WidthLookup lookup) { widthLookup = lookup; }

int HelpFuncText::calcWordLengthOfUTF8Char(const char* p, int n) {
    if (p == nullptr || n < 2 || n > 6 || p[0] == 0) return -1;
    for (int i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b == 0 || (b & 0xC0) != 0x80) return -1;
    }
    // Characters outside the basic plane are not in the width table.
    if (n >= 4) return 2;
    const auto lead = static_cast<unsigned char>(p[0]);
    int code = (lead & ((1 << (7 - n)) - 1)) << (6 * (n - 1));
    for (int i = 1; i < n; ++i) code |= (static_cast<unsigned char>(p[i]) & 0x3F) << (6 * (n - 1 - i));

    return widthLookup != nullptr ? widthLookup(code) : 2;
}

int HelpFuncText::calcCharCountOfUTF8String(const char* s) {
    if (s == nullptr) return 0;
    long long total = 0;
    bool malformed = false;
    Utf8Char c;
    size_t pos = 0;
    while (readChar(s, pos, c, malformed)) {
        total += c.width;
        pos += static_cast<size_t>(c.len);
    }
    if (malformed) {
        logMalformed("calcCharCountOfUTF8String");
        return kMalformedWidth;
    }
    return total >= kMalformedWidth ? kMalformedWidth - 1 : static_cast<int>(total);
}

std::string HelpFuncText::SubString(const char* s, unsigned start, unsigned limit) {
    if (s == nullptr || limit == 0 || s[0] == 0) return {};
    if (isMalformed(s)) {
        logMalformed("SubString");
        return {};
    }
    unsigned long long column = 0;
    unsigned long long taken = 0;
    bool begun = false;
    size_t first = 0;
    bool malformed = false;
    Utf8Char c;
    size_t pos = 0;
    while (readChar(s, pos, c, malformed)) {
        column += static_cast<unsigned>(c.width < 0 ? 0 : c.width);
        if (!begun && column >= start) {
            begun = true;
            first = c.pos;
            if (limit == UINT_MAX) return std::string(s + first);
        }
        if (begun) {
            taken += static_cast<unsigned>(c.width < 0 ? 0 : c.width);
            if (taken >= limit) return std::string(s + first, c.pos + static_cast<size_t>(c.len) - first);
        }
        pos += static_cast<size_t>(c.len);
    }
    return begun ? std::string(s + first) : std::string();
}

std::string HelpFuncText::WrapString(const char* s, int lineWidth) {
    if (s == nullptr) return {};
    if (isMalformed(s)) {
        logMalformed("WrapString");
        return {};
    }
    if (lineWidth < 1 || s[0] == 0) return std::string(s);
    std::string out;
    out.reserve(std::strlen(s) + 16);
    long long sum = 0;
    bool malformed = false;
    Utf8Char c;
    size_t pos = 0;
    while (readChar(s, pos, c, malformed)) {
        out.append(s + c.pos, static_cast<size_t>(c.len));
        sum += c.width;
        if (sum >= lineWidth) {
            out.push_back('\n');
            sum = 0;
        }
        pos += static_cast<size_t>(c.len);
    }
    return out;
}

std::string HelpFuncText::AdaptString(const std::string& text, int lineWidth, unsigned maxWidth) {
    const char* s = text.c_str();
    if (isMalformed(s)) {
        logMalformed("AdaptString");
        return {};
    }
    std::string out(s);
    if (maxWidth != 0) {
        std::string cut = SubString(s, 0, maxWidth);
        if (cut.size() < out.size()) cut += "......";
        out = std::move(cut);
    }
    if (lineWidth >= 1) out = WrapString(out.c_str(), lineWidth);
    return out;
}

void HelpFuncText::split(const std::string& text, const std::string& delims, std::vector<std::string>& out) {
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (delims.find(text[i]) != std::string::npos) {
            out.push_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    out.push_back(text.substr(begin));
}

void HelpFuncText::split(const std::string& text, const std::string& delims, std::vector<int>& out) {
    std::vector<std::string> pieces;
    split(text, delims, pieces);
    for (const auto& p : pieces) out.push_back(util::textToInt(p));
}

void HelpFuncText::getItemsByStr(const std::string& text, std::map<int, int>& out) {
    std::vector<std::string> pieces;
    split(text, "|", pieces);
    std::vector<int> numbers;
    for (const auto& p : pieces) split(p, ":", numbers);
    for (size_t i = 0; i + 1 < numbers.size(); i += 2) out.emplace(numbers[i], numbers[i + 1]);
}

bool HelpFuncText::IsEqual(float a, float b) { return std::fabs(a - b) < 0.0001f; }

void HelpFuncText::SetRandSeed(unsigned seed) { std::srand(seed); }

float HelpFuncText::randFraction() {
    // rand() / 2^31 rounds up to 1.0 in single precision near the top of the range.
    float f = static_cast<float>(static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0));
    return f < 1.f ? f : std::nextafter(1.f, 0.f);
}

void HelpFuncText::RandInt(int min, int max, int& out) {
    if (max <= min) {
        out = min;
        return;
    }
    const long long range = static_cast<long long>(max) - min + 1;
    long long v = min + static_cast<long long>(std::floor(static_cast<double>(range) * randFraction()));
    out = static_cast<int>(v > max ? max : v);
}

void HelpFuncText::Rand0_1(float& out) { out = randFraction(); }

std::wstring HelpFuncText::Utf8ToUnicode(const std::string&) { return {}; }
std::wstring HelpFuncText::StringToWString(const std::string&) { return {}; }
std::string HelpFuncText::UnicodeToUtf8(const std::wstring&) { return {}; }
std::string HelpFuncText::WStringToString(const std::wstring&) { return {}; }
