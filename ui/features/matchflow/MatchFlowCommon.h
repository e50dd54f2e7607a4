#pragma once

// Small helpers the match flow windows share: UI texts and tips, sends that show the
// not-sent tip when the connection refuses them, and widget look-ups by path.

#include <functional>
#include <string>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace matchflow {

// The network error text of the connection state table: shown when a send was refused.
constexpr int kTextNotSent = 3004;

std::string text(int id);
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
    return root != nullptr ? dynamic_cast<T*>(root->getChildByPath(path)) : nullptr;
}

using TouchType = engine::ui::TouchEventType;
using TouchHandler = std::function<void(engine::Ref*, TouchType)>;

// Binds a touch handler to the widget at the path; false when there is none.
bool bind(engine::Node* root, const std::string& path, TouchHandler handler);
void setText(engine::Node* root, const std::string& path, const std::string& value);
void setVisible(engine::Node* root, const std::string& path, bool visible);

}  // namespace matchflow
