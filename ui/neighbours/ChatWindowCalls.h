#pragma once

// The chat window that rooms, the profile window and the quick-operation popup open, until
// the chat screens land. The defaults make none and open nothing.

#include <string>

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class ChatWindowCalls {
public:
    virtual ~ChatWindowCalls() = default;
    // A new, autoreleased chat window set up with its layer arguments, or null.
    virtual engine::Node* makeChat(int kind, int channel, bool compact) { SEAM_DEFAULT(); return nullptr; }
    // Chat::CreateNewChat on a window makeChat made: opens (or reopens) the private
    // conversation with that player.
    virtual void createNewChat(engine::Node* chat, const std::string& userId, const std::string& name,
                               unsigned headIcon, int sex, int onlineStatus, int vipLevel, bool frozen) {
        SEAM_DEFAULT();
    }
};

}  // namespace ui::neighbours
