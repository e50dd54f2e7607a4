/*
 * Lets one visible window handle each back key release, by filtering the key, the event's state
 * and the node's visibility before the handler runs.
 */
#include "ui/common/BackKeyListener.h"

#include "engine/Director.h"
#include "engine/Event.h"

namespace ui::common {

bool isShownWithAncestors(const engine::Node* node) {
    for (const engine::Node* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    // A null node skips the loop and counts as not shown.
    return node != nullptr;
}

engine::EventListenerKeyboard* addBackKeyListener(engine::Node* node, std::function<void()> onBack) {
    if (node == nullptr || !onBack) return nullptr;
    engine::EventListenerKeyboard* listener = engine::EventListenerKeyboard::create();
    // `node` is held as a plain pointer, which relies on the listener being removed along with the
    // node.
    listener->onKeyReleased = [node, onBack = std::move(onBack)](engine::KeyCode key, engine::Event* event) {
        if (key != engine::KeyCode::Back) return;
        if (event != nullptr && event->isStopped()) return;
        if (!isShownWithAncestors(node)) return;
        // Stopped before the handler runs, so listeners called later for this release return at
        // the isStopped check.
        if (event != nullptr) event->stopPropagation();
        // The handler may close the window and with it this listener: run a copy.
        const std::function<void()> handler = onBack;
        handler();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

}  // namespace ui::common
