#pragma once

// The hero and skin models (ModelNode of the battle's widgets) and their outline (ModelOutline)
// for the screens below the battle's HUD. The defaults build nothing, so a screen shows no model.

#include <array>
#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ModelWidgetCalls {
public:
    virtual ~ModelWidgetCalls() = default;
    // A new, autoreleased ModelNode after initNode(res[0..3], scale, extra, first, second, loop,
    // noCulling); null when none can be made.
    virtual engine::Node* createModel(const std::array<std::string, 4>& resources, float scale, bool extraLayers,
                                      int firstStyle, int secondStyle, bool loop, bool noCulling) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // ModelNode::resetPlayAction(firstPart, style, flag); nothing on a node that is no model.
    virtual void resetPlayAction(engine::Node* model, bool firstPart, int style, bool flag) { SEAM_DEFAULT(); }
    // ModelNode::getActionStyle(firstPart); -1 on a node that is no model.
    virtual int getActionStyle(engine::Node* model, bool firstPart) {
        SEAM_DEFAULT();
        return -1;
    }
    virtual void setModelRotation(engine::Node* model, float x, float y, float z) { SEAM_DEFAULT(); }
    // A new, autoreleased ModelOutline that outlines the models added to it; null when none
    // can be made.
    virtual engine::Node* createOutline() {
        SEAM_DEFAULT();
        return nullptr;
    }
};

}  // namespace ui::neighbours
