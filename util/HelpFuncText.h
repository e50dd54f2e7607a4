#pragma once

// Helpers that draw nothing: measuring and cutting UTF-8 text by display width, splitting
// strings, small random helpers. Screens reach them through HelpFunc; model code uses them here.

#include <climits>
#include <map>
#include <string>
#include <vector>

class HelpFuncText {
public:
    HelpFuncText() = delete;

    // Display width of a character code outside ASCII; installed by the table layer, which
    // owns the width ranges. Without one every such character is 2 wide.
    using WidthLookup = int (*)(int code);
    static void setWidthLookup(WidthLookup lookup);

    // --- UTF-8 text by display width ---
    // What the measuring helpers give for malformed text: more than any width limit, so a
    // malformed name can never pass a length check.
    static constexpr int kMalformedWidth = INT_MAX;
    // Width of the character at p, a sequence of n bytes (2 to 6), or -1 when it is malformed.
    static int calcWordLengthOfUTF8Char(const char* p, int n);
    // Total display width; kMalformedWidth for malformed text, 0 for an empty or null text.
    static int calcCharCountOfUTF8String(const char* s);
    // The characters from the start column on, up to the width limit (UINT_MAX: no limit). A
    // wide character that crosses the limit is kept whole. Malformed text gives "".
    static std::string SubString(const char* s, unsigned start, unsigned limit);
    // A line feed after each character where the running width reaches the line width.
    // Malformed text gives "".
    static std::string WrapString(const char* s, int lineWidth);
    // Cut to the maximum width (0: no cut) with "......" when cut, then wrapped (below 1: not wrapped).
    static std::string AdaptString(const std::string& text, int lineWidth, unsigned maxWidth);

    // --- strings ---
    // Every character of `delims` ends a piece; empty pieces are kept, the last one always added.
    static void split(const std::string& text, const std::string& delims, std::vector<std::string>& out);
    static void split(const std::string& text, const std::string& delims, std::vector<int>& out);
    // "id:count|id:count": the first count of an id wins, entries already in the map included.
    static void getItemsByStr(const std::string& text, std::map<int, int>& out);
    static bool IsEqual(float a, float b);

    // --- random (the C library's process-wide generator) ---
    static void SetRandSeed(unsigned seed);
    // From min to max inclusive; min when max <= min, without drawing.
    static void RandInt(int min, int max, int& out);
    // From 0 up to, never including, 1.
    static void Rand0_1(float& out);

    // Kept for callers that expect them; they convert nothing.
    static std::wstring Utf8ToUnicode(const std::string& text);
    static std::wstring StringToWString(const std::string& text);
    static std::string UnicodeToUtf8(const std::wstring& text);
    static std::string WStringToString(const std::wstring& text);

private:
    static float randFraction();
};
