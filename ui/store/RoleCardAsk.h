#pragma once

// A player's role card as a window asks for it: the request (with the player's avatar list and
// season figures) and, on the answer to that window's ask, the player's profile opened on the
// lobby. An answer no window waits for (another window's, or one for a window gone since)
// changes the role store and nothing else.

#include <functional>
#include <string>

#include "ui/common/Asker.h"

namespace storeview {

// False, with nothing asked, when the id names no player or the connection refused the request
// (the network tip shows then). `done` runs once the profile opened on the answer, or once the
// connection ended the ask (a window that waits hidden for its answer closes then).
bool askRoleCard(ui::common::Asker& asker, const std::string& userId, std::function<void()> done = {});

}  // namespace storeview
