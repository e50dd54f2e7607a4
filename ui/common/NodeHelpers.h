#pragma once

// The small node helpers every screen uses: optional children by path, visibility, texts of
// any label kind, touch listeners, texts by id. Each one takes a null node and does nothing,
// because layouts are data and a missing child is a layout fault, not a crash.

#include <string>
#include <utility>

#include "data/text/TextConfigLoader.h"
#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace nodes {

// The text of an id; empty for an id the table does not hold.
inline std::string text(int id) {
    const char* t = TextConfigLoader::s_pInstance.getTextByID(id);
    return t != nullptr ? t : "";
}

inline engine::Node* child(const engine::Node* n, const std::string& path) {
    return n != nullptr ? n->getChildByPath(path) : nullptr;
}
template <class T>
T* childAs(const engine::Node* n, const std::string& path) {
    return dynamic_cast<T*>(child(n, path));
}

inline void show(engine::Node* n, bool visible) {
    if (n != nullptr) n->setVisible(visible);
}
inline bool shown(const engine::Node* n) { return n != nullptr && n->isVisible(); }

// Any label kind; false when the node is none of them.
inline bool setText(engine::Node* n, const std::string& s) {
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setString(s);
    else if (auto* b = dynamic_cast<engine::ui::TextBMFont*>(n)) b->setString(s);
    else if (auto* a = dynamic_cast<engine::ui::TextAtlas*>(n)) a->setString(s);
    else if (auto* f = dynamic_cast<engine::ui::TextField*>(n)) f->setString(s);
    else return false;
    return true;
}
inline std::string getText(const engine::Node* n) {
    if (auto* t = dynamic_cast<const engine::ui::Text*>(n)) return t->getString();
    if (auto* b = dynamic_cast<const engine::ui::TextBMFont*>(n)) return b->getString();
    if (auto* a = dynamic_cast<const engine::ui::TextAtlas*>(n)) return a->getString();
    if (auto* f = dynamic_cast<const engine::ui::TextField*>(n)) return f->getString();
    return {};
}

inline void showAt(const engine::Node* n, const std::string& path, bool visible) { show(child(n, path), visible); }
inline bool setTextAt(const engine::Node* n, const std::string& path, const std::string& s) {
    return setText(child(n, path), s);
}

// The touch listener of a widget; nothing for a null node or one that is no widget.
inline void bindTouch(engine::Node* n, engine::ui::Widget::TouchCallback fn) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->addTouchEventListener(std::move(fn));
}

}  // namespace nodes
