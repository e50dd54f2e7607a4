/*
 * Hands out clones of named layout widgets from a cache of retained roots, one per layout path,
 * and escapes text for markup. After clearTemplates the next request reads its file again.
 */
#include "ui/store/StoreNodes.h"

#include <map>

#include "engine/LayoutLoader.h"

namespace storeview {

namespace {

std::map<std::string, engine::Node*>& templates() {
    // Allocated once and not deleted, so no static destructor runs on the map at exit.
    static auto* t = new std::map<std::string, engine::Node*>();
    return *t;
}

}  // namespace

engine::Node* cloneTemplate(const std::string& layout, const std::string& name) {
    auto& t = templates();
    auto it = t.find(layout);
    if (it == t.end()) {
        engine::Node* root = engine::LayoutLoader::createNode(layout);
        if (root != nullptr) root->retain();
        // A failed load is stored as null, so the file is not tried again before clearTemplates.
        it = t.emplace(layout, root).first;
    }
    if (it->second == nullptr) {
        engine::log("store views: layout %s does not load", layout.c_str());
        return nullptr;
    }
    engine::Node* source = it->second->getChildByName(name);
    if (source == nullptr) {
        engine::log("store views: layout %s has no \"%s\"", layout.c_str(), name.c_str());
        return nullptr;
    }
    return source->clone();
}

void clearTemplates() {
    for (auto& [path, root] : templates())
        if (root != nullptr) root->release();
    templates().clear();
}

std::string escapeMarkup(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Entities go into a new string that is not scanned again, so their own ampersands are not
    // escaped twice.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace storeview
