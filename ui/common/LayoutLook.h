#pragma once

// How a window's layout looked as loaded: each node's visibility, and a label's text and colour,
// by its path. A window whose draw leaves parts as they are when it has nothing to put there
// (no record) puts them back first, so it draws as a window opened on the same ids. A read of
// chosen nodes may keep only their texts, or only their visibility, where the rest is another
// draw's to set.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "ui/common/NodeHelpers.h"

namespace ui::common {

class LayoutLook {
public:
    // What a read keeps of each node, and so what putBack sets again.
    enum class Keep { kAll, kTexts, kVisibility };

    // Reads the nodes under `root` as they are now (call at the opening, before the first draw).
    void read(engine::Node* root) {
        m_parts.clear();
        if (root != nullptr)
            for (engine::Node* c : root->getChildren()) readUnder(c, c->getName());
    }
    // Reads only the nodes at `paths` under `root` (not what is below them), keeping `keep` of
    // each; a path with no node is passed over.
    void readAt(engine::Node* root, std::initializer_list<const char*> paths, Keep keep) {
        m_parts.clear();
        if (root == nullptr) return;
        for (const char* path : paths) {
            engine::Node* n = root->getChildByPath(path);
            if (n == nullptr) continue;
            Part p = partOf(n, path);
            p.setsVisible = keep != Keep::kTexts;
            p.label = p.label && keep != Keep::kVisibility;
            m_parts.push_back(std::move(p));
        }
    }
    // Puts the nodes under `root` read then back; a node gone since is passed over.
    void putBack(engine::Node* root) const {
        if (root == nullptr) return;
        for (const Part& p : m_parts) {
            engine::Node* n = root->getChildByPath(p.path);
            if (n == nullptr) continue;
            if (p.setsVisible) n->setVisible(p.visible);
            if (!p.label) continue;
            nodes::setText(n, p.text);
            if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setTextColor(p.color);
        }
    }

private:
    struct Part {
        std::string path;
        bool visible = true;
        bool setsVisible = true;
        bool label = false;
        std::string text;
        engine::Color4B color{};
    };
    static Part partOf(engine::Node* n, const std::string& path) {
        Part p;
        p.path = path;
        p.visible = n->isVisible();
        if (auto* t = dynamic_cast<const engine::ui::Text*>(n)) p.color = t->getTextColor();
        p.text = nodes::getText(n);
        p.label = dynamic_cast<const engine::ui::Text*>(n) != nullptr || !p.text.empty();
        return p;
    }
    void readUnder(engine::Node* n, const std::string& path) {
        m_parts.push_back(partOf(n, path));
        for (engine::Node* c : n->getChildren()) readUnder(c, path + "/" + c->getName());
    }
    std::vector<Part> m_parts;
};

}  // namespace ui::common
