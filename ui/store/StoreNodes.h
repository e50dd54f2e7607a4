#pragma once

// Node helpers of the store fillers: children looked up by name with a log line when the layout
// lacks one, shared layout templates read once, and markup escaping.

#include <string>

#include "engine/Node.h"
#include "engine/base/Log.h"

namespace storeview {

// The child of that name and kind, or null with a log line (the caller skips that step).
template <class T>
T* child(engine::Node* parent, const char* name) {
    if (parent == nullptr) return nullptr;
    engine::Node* n = parent->getChildByPath(name);
    T* typed = dynamic_cast<T*>(n);
    if (typed == nullptr)
        engine::log("%s: no %s \"%s\"; skipped", parent->getName().c_str(), n == nullptr ? "child" : "fitting child",
                    name);
    return typed;
}

// A clone of the named widget of a layout, which is read from its file only once.
engine::Node* cloneTemplate(const std::string& layout, const std::string& name);
// Forgets the read layouts (tests that change the resource root).
void clearTemplates();

// The text with &, <, >, " and ' written as entities.
std::string escapeMarkup(const std::string& text);

}  // namespace storeview
