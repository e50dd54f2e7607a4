#pragma once

// The hero model widget (ModelNode, in battle/ui) as the feature screens make it: a new model
// built from its four body files. The default makes none, so a screen shows no model.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ModelWidgetCalls {
public:
    virtual ~ModelWidgetCalls() = default;
    // A new, autoreleased ModelNode after initNode with these values (the styles are
    // ActionStyle values), or null.
    virtual engine::Node* createModelNode(const std::string& mainPath, const std::string& secondPath,
                                          const std::string& rightWeapon, const std::string& leftWeapon, float scale,
                                          bool showExtraLayers, int mainStyle, int secondStyle, bool loop,
                                          bool noCulling) {
        SEAM_DEFAULT();
        return nullptr;
    }
};

}  // namespace ui::neighbours
