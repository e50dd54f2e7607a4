#pragma once

// The chat store's lobby strip, until the chat store lands: the store keeps the strip and
// refreshes it itself. The default keeps nothing.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ChatStripCalls {
public:
    virtual ~ChatStripCalls() = default;
    virtual void SetChatRoot(engine::Node* strip, bool flag) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
