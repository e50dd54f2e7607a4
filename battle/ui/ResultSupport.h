#pragma once

// Small node helpers the result screens and watch windows share: the common node helpers under
// the names these screens use, frames for images and buttons, a node's centre.

#include <optional>
#include <string>

#include "engine/Node.h"
#include "engine/ui/Controls.h"
#include "ui/common/Ask.h"
#include "ui/common/NodeHelpers.h"

namespace resultui {

// The kind of a message the server sends at the match's end in answer to the battle's report:
// it names no request, so every screen that waits for it takes it.
template <class M>
ui::common::AskKind<M>& matchEndAsk(const char* what) {
    static ui::common::AskKind<M> kind(
        what, typename ui::common::AskKind<M>::FromMessage{},
        [](const M&) { return std::optional(ui::common::Answers::nothing()); }, ui::common::AskKindBase::Reach::kEvery);
    return kind;
}

using nodes::bindTouch;
using nodes::child;
using nodes::getText;
using nodes::setText;
using nodes::setTextAt;
using nodes::show;
using nodes::showAt;
using nodes::text;
inline bool isVisible(const engine::Node* n) { return nodes::shown(n); }

// A sprite-sheet frame into an image view or a button's normal state (result pages put frames on
// buttons too, which nodes::loadFrame leaves alone).
inline void loadFrame(engine::Node* n, const std::string& frame) {
    if (auto* img = dynamic_cast<engine::ui::ImageView*>(n)) img->loadTexture(frame, engine::ui::TextureResType::Plist);
    else if (auto* b = dynamic_cast<engine::ui::Button*>(n)) b->loadTextureNormal(frame, engine::ui::TextureResType::Plist);
}
inline engine::Vec2 centreOf(const engine::Node* n) {
    const engine::Size s = n->getContentSize();
    return engine::Vec2(s.width / 2.f, s.height / 2.f);
}

}  // namespace resultui
