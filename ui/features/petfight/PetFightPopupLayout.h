#pragma once

// Loads a pet popup's layout centred and adds it under the popup's name; null (logged) when
// the file is missing.

#include "engine/Node.h"
#include "engine/base/Log.h"
#include "ui/common/HelpFunc.h"

namespace petfight {

inline engine::Node* loadPopupLayout(engine::Node* popup, const char* layout, const char* name) {
    engine::Node* root = HelpFunc::CreateUINode(layout, true);
    if (root == nullptr) {
        engine::log("%s: %s is missing", name, layout);
        return nullptr;
    }
    popup->addChild(root, 0, name);
    return root;
}

}  // namespace petfight
