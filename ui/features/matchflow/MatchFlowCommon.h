#pragma once

// Small helpers the match flow windows share: UI texts and tips, sends that show the
// not-sent tip when the connection refuses them, and widget look-ups by path (the common node
// helpers under the names these windows use).

#include <functional>
#include <string>
#include <utility>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/NodeHelpers.h"

namespace matchflow {

// The network error text of the connection state table: shown when a send was refused.
constexpr int kTextNotSent = 3004;

using nodes::text;
void tip(const std::string& text);
void tipText(int id);

// Sends the message; false and the not-sent tip when it was not queued.
template <class T>
bool sendOrTip(const T& message) {
    if (data::LogicLink::send(message)) return true;
    tipText(kTextNotSent);
    return false;
}

template <class T = engine::Node>
T* find(engine::Node* root, const std::string& path) {
    return nodes::childAs<T>(root, path);
}

using TouchType = engine::ui::TouchEventType;
using TouchHandler = std::function<void(engine::Ref*, TouchType)>;

// Binds a touch handler to the widget at the path; false when there is none.
inline bool bind(engine::Node* root, const std::string& path, TouchHandler handler) {
    return nodes::bindTouchAt(root, path, std::move(handler));
}
// Plain texts and input fields only: the windows' other label kinds keep their layout text.
inline void setText(engine::Node* root, const std::string& path, const std::string& value) {
    nodes::setTextOfAt<engine::ui::Text, engine::ui::TextField>(root, path, value);
}
inline void setVisible(engine::Node* root, const std::string& path, bool visible) { nodes::showAt(root, path, visible); }

}  // namespace matchflow
