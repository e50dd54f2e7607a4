#pragma once

// Small node helpers the result screens and watch windows share: texts of any label kind,
// optional children, touch listeners, images from sprite sheets, texts by id.

#include <string>
#include <utility>

#include "data/text/TextConfigLoader.h"
#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace resultui {

inline std::string text(int id) { return TextConfigLoader::s_pInstance.getTextByID(id); }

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
inline engine::Node* child(const engine::Node* n, const std::string& path) {
    return n != nullptr ? n->getChildByPath(path) : nullptr;
}
inline void show(engine::Node* n, bool visible) {
    if (n != nullptr) n->setVisible(visible);
}
inline void showAt(const engine::Node* n, const std::string& path, bool visible) { show(child(n, path), visible); }
inline void setTextAt(const engine::Node* n, const std::string& path, const std::string& s) { setText(child(n, path), s); }
inline bool isVisible(const engine::Node* n) { return n != nullptr && n->isVisible(); }
// The touch listener of a widget; nothing for a null node or one that is no widget.
inline void bindTouch(engine::Node* n, engine::ui::Widget::TouchCallback fn) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->addTouchEventListener(std::move(fn));
}
// A sprite-sheet frame into an image view or a button's normal state.
inline void loadFrame(engine::Node* n, const std::string& frame) {
    if (auto* img = dynamic_cast<engine::ui::ImageView*>(n)) img->loadTexture(frame, engine::ui::TextureResType::Plist);
    else if (auto* b = dynamic_cast<engine::ui::Button*>(n)) b->loadTextureNormal(frame, engine::ui::TextureResType::Plist);
}
inline engine::Vec2 centreOf(const engine::Node* n) {
    const engine::Size s = n->getContentSize();
    return engine::Vec2(s.width / 2.f, s.height / 2.f);
}

}  // namespace resultui
