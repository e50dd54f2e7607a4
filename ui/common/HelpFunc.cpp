// Layout helpers of HelpFunc: building screens from layout files and placing their anchors.

#include "ui/common/HelpFunc.h"

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "net/ini/UpdateIniConfig.h"

namespace {

// Read anew on every call: the launch entry may still change the render size.
float renderW() { return static_cast<float>(UpdateIniConfig::RENDER_SIZE_W); }
float renderH() { return static_cast<float>(UpdateIniConfig::RENDER_SIZE_H); }
float side(bool inset) { return inset ? HelpFunc::kSideInset : 0.f; }
float bottom(bool inset) { return inset ? HelpFunc::kBottomInset : 0.f; }

void place(engine::Node* node, float x, float y) {
    if (node != nullptr) node->setPosition(x, y);
}

// Tags a freshly loaded root and, when asked, places it so that the space left over is split
// evenly: a render size of 1280x720 and an 800x600 root give (240, 60). A root larger than the
// render size gets negative coordinates. A null root passes straight through, so the callers' own
// callers can test for a failed load.
engine::Node* placedRoot(engine::Node* root, bool center) {
    if (root == nullptr) return nullptr;
    if (center) {
        const engine::Size& size = root->getContentSize();
        root->setPosition((renderW() - size.width) / 2.f, (renderH() - size.height) / 2.f);
    }
    root->setTag(HelpFunc::kLayoutRootTag);
    return root;
}

}  // namespace

engine::Node* HelpFunc::CreateUINode(const std::string& path, bool center) {
    return placedRoot(engine::LayoutLoader::createNode(path), center);
}

engine::Node* HelpFunc::CreateScenePart(const std::string& path, bool center) {
    return placedRoot(engine::LayoutLoader::createScenePart(path), center);
}

void HelpFunc::ResetRootSize(engine::Node* node) {
    if (node != nullptr) node->setContentSize(engine::Size(renderW(), renderH()));
}

void HelpFunc::AutoResize(engine::Node* node) {
    if (node == nullptr) return;
    node->setContentSize(engine::Size(renderW(), renderH()));
    // Runs after the resize so that the children lay themselves out against the new size. Children
    // that are no widget, or have no layout component, keep their place.
    for (engine::Node* child : node->getChildren()) {
        auto* widget = dynamic_cast<engine::ui::Widget*>(child);
        if (widget != nullptr && widget->getLayoutComponent() != nullptr)
            widget->getLayoutComponent()->refreshLayout();
    }
}

// The anchors are looked up by name under the root; a layout may leave some out, since a null node
// is ignored by every placement below. MT and MM take no inset because they touch neither a side
// nor the bottom edge.
void HelpFunc::RePosAllNode(engine::Node* root, bool inset) {
    if (root == nullptr) return;
    ResetRootSize(root);
    RePosAsLT(root->getChildByName("Node_LT"), inset);
    RePosAsLM(root->getChildByName("Node_LM"), inset);
    RePosAsLB(root->getChildByName("Node_LB"), inset);
    RePosAsMT(root->getChildByName("Node_MT"));
    RePosAsMM(root->getChildByName("Node_MM"));
    RePosAsMB(root->getChildByName("Node_MB"), inset);
    RePosAsRT(root->getChildByName("Node_RT"), inset);
    RePosAsRM(root->getChildByName("Node_RM"), inset);
    RePosAsRB(root->getChildByName("Node_RB"), inset);
}

// y grows upwards, so the full render height is the top edge. With 1280x720 and the inset on, LT
// lands at (44, 720) and LB at (44, 16); the top edge itself is never inset.
void HelpFunc::RePosAsLT(engine::Node* node, bool inset) { place(node, side(inset), renderH()); }
void HelpFunc::RePosAsLM(engine::Node* node, bool inset) { place(node, side(inset), renderH() * 0.5f); }
void HelpFunc::RePosAsLB(engine::Node* node, bool inset) { place(node, side(inset), bottom(inset)); }
void HelpFunc::RePosAsMT(engine::Node* node) { place(node, renderW() * 0.5f, renderH()); }

// Unlike the other placements this one also sets the anchor point, so the node's own middle falls
// on the middle of the screen.
void HelpFunc::RePosAsMM(engine::Node* node) {
    if (node == nullptr) return;
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    place(node, renderW() * 0.5f, renderH() * 0.5f);
}

void HelpFunc::RePosAsMB(engine::Node* node, bool inset) { place(node, renderW() * 0.5f, bottom(inset)); }
// On the right the inset is subtracted: a width of 1280 gives x = 1236 with it and 1280 without.
void HelpFunc::RePosAsRT(engine::Node* node, bool inset) { place(node, renderW() - side(inset), renderH()); }
void HelpFunc::RePosAsRM(engine::Node* node, bool inset) {
    place(node, renderW() - side(inset), renderH() * 0.5f);
}
void HelpFunc::RePosAsRB(engine::Node* node, bool inset) {
    place(node, renderW() - side(inset), bottom(inset));
}

void HelpFunc::SetButtonBright(engine::Node* button, bool bright) {
    if (button == nullptr) return;
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(button)) widget->setBright(bright);
    if (auto* tag = dynamic_cast<engine::ui::Text*>(button->getChildByName("Tag"))) {
        tag->setTouchScaleChangeEnabled(true);
        tag->setBright(bright);
    }
    if (auto* icon = dynamic_cast<engine::ui::ImageView*>(button->getChildByName("Icon"))) {
        icon->setStateChangeEnabled(true);
        icon->setBright(bright);
    }
}
