#pragma once

// Static helpers that nearly every screen uses: building and placing layouts. The text, string
// and random helpers that draw nothing live in util/HelpFuncText.h and are reached through here too.

#include <string>

#include "util/HelpFuncText.h"

namespace engine {
class Node;
}

class HelpFunc : public HelpFuncText {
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
    // The same for a layout the running scene adds straight to itself and that is no window (its
    // own root, a bar, a box of the box manager): the root is a part of the scene by its type
    // (engine::ScenePart).
    static engine::Node* CreateScenePart(const std::string& path, bool center);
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
};
