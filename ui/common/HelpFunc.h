#pragma once

// Static helpers that nearly every screen uses: building and placing layouts, measuring and
// cutting UTF-8 text by display width, splitting strings, small random helpers.

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}

class HelpFunc {
public:
    HelpFunc() = delete;

    // Tag of every root node built by CreateUINode; the lobby looks for it to find its top window.
    static constexpr int kLayoutRootTag = -11235;
    // Side and bottom insets of the anchor placements on wide screens, in design units.
    static constexpr float kSideInset = 44.f;
    static constexpr float kBottomInset = 16.f;

    // --- layouts (render size read anew from UpdateIniConfig on every call) ---
    // The loaded layout's root, tagged, or null when the file does not load. Centring places the
    // root at half the difference between the render size and its content size.
    static engine::Node* CreateUINode(const std::string& path, bool center);
    static void ResetRootSize(engine::Node* node);
    // Sizes the node to the render size and refreshes the layout of its direct child widgets.
    static void AutoResize(engine::Node* node);
    // Sizes the root to the render size and places each of the nine "Node_XY" anchors it has.
    static void RePosAllNode(engine::Node* root, bool inset);
    static void RePosAsLT(engine::Node* node, bool inset);
    static void RePosAsLM(engine::Node* node, bool inset);
    static void RePosAsLB(engine::Node* node, bool inset);
    static void RePosAsMT(engine::Node* node);
    static void RePosAsMM(engine::Node* node);
    static void RePosAsMB(engine::Node* node, bool inset);
    static void RePosAsRT(engine::Node* node, bool inset);
    static void RePosAsRM(engine::Node* node, bool inset);
    static void RePosAsRB(engine::Node* node, bool inset);
    // Bright or dimmed look of a button together with its "Tag" caption and "Icon" image.
    static void SetButtonBright(engine::Node* button, bool bright);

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
