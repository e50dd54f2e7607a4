#pragma once

// The small node helpers every screen uses: optional children by path, visibility, texts of
// any label kind (or of the kinds a screen names), touch listeners, sprite-sheet frames, texts
// by id. Each one takes a null node and does nothing, because layouts are data and a missing
// child is a layout fault, not a crash.

#include <string>
#include <utility>

#include "data/text/TextConfigLoader.h"
#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace nodes {

// The text of an id (the table answers an id it does not hold with a blank).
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
// Whether n is holder or lies below it.
inline bool within(const engine::Node* n, const engine::Node* holder) {
    for (; n != nullptr && holder != nullptr; n = n->getParent())
        if (n == holder) return true;
    return false;
}

// Only into the label kinds named; false for a node of any other kind. A screen whose layout
// puts one kind at a place names it, so that a node of another kind there is left as it is.
template <class... Kinds>
bool setTextOf(engine::Node* n, const std::string& s) {
    auto into = [&](auto* label) {
        if (label != nullptr) label->setString(s);
        return label != nullptr;
    };
    return (into(dynamic_cast<Kinds*>(n)) || ...);
}
// Any label kind; false when the node is none of them.
inline bool setText(engine::Node* n, const std::string& s) {
    return setTextOf<engine::ui::Text, engine::ui::TextBMFont, engine::ui::TextAtlas, engine::ui::TextField>(n, s);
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
template <class... Kinds>
bool setTextOfAt(const engine::Node* n, const std::string& path, const std::string& s) {
    return setTextOf<Kinds...>(child(n, path), s);
}

// The touch listener of a widget; false (and nothing bound) for a null node or one that is no widget.
inline bool bindTouch(engine::Node* n, engine::ui::Widget::TouchCallback fn) {
    auto* w = dynamic_cast<engine::ui::Widget*>(n);
    if (w != nullptr) w->addTouchEventListener(std::move(fn));
    return w != nullptr;
}
inline bool bindTouchAt(const engine::Node* n, const std::string& path, engine::ui::Widget::TouchCallback fn) {
    return bindTouch(child(n, path), std::move(fn));
}
// The same, to a member handler of `owner`.
template <class T>
bool bindTouch(engine::Node* n, T* owner, void (T::*fn)(engine::Ref*, engine::ui::TouchEventType)) {
    return bindTouch(n, [owner, fn](engine::Ref* s, engine::ui::TouchEventType t) { (owner->*fn)(s, t); });
}
template <class T>
bool bindTouchAt(const engine::Node* n, const std::string& path, T* owner,
                 void (T::*fn)(engine::Ref*, engine::ui::TouchEventType)) {
    return bindTouch(child(n, path), owner, fn);
}
inline void disableTouch(engine::Node* n) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setTouchEnabled(false);
}
inline void setBright(engine::Node* n, bool bright) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setBright(bright);
}

// The percent of a slider or a loading bar; any other node keeps its state.
inline void setPercent(engine::Node* n, int percent) {
    if (auto* s = dynamic_cast<engine::ui::Slider*>(n))
        s->setPercent(percent);
    else if (auto* b = dynamic_cast<engine::ui::LoadingBar*>(n))
        b->setPercent(static_cast<float>(percent));
}

// A sprite-sheet frame into an image view; any other node keeps its picture.
inline void loadFrame(engine::Node* n, const std::string& frame) {
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(n)) image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

// The picture an image view shows, kept from its layout to be put back.
struct Picture {
    std::string file;
    engine::ui::TextureResType type = engine::ui::TextureResType::Local;
};
inline Picture pictureOf(const engine::Node* n) {
    auto* image = dynamic_cast<const engine::ui::ImageView*>(n);
    return image != nullptr ? Picture{image->getTextureFile(), image->getTextureResType()} : Picture{};
}

// A sheet frame into an image view, or `otherwise` when the frame is empty or no loaded sheet
// has it: a redraw then shows what a window opened now shows, not what an earlier draw left.
inline void loadFrameOr(engine::Node* n, const std::string& frame, const Picture& otherwise) {
    auto* image = dynamic_cast<engine::ui::ImageView*>(n);
    if (image == nullptr) return;
    if (!frame.empty() && engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame))
        image->loadTexture(frame, engine::ui::TextureResType::Plist);
    else
        image->loadTexture(otherwise.file, otherwise.type);
}

// The tag of a touch's sender; -1 when the sender is no node.
inline int tagOf(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getTag() : -1;
}

}  // namespace nodes
