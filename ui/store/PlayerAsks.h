#pragma once

// Another player's views as a window asks for them: his role card (with his avatar list and
// season figures), whose answer to that window's ask opens his profile on the lobby, and his
// mushroom god, whose answer opens its view there. An answer no window waits for (another
// window's, or one for a window gone since) changes the stores and opens nothing.

#include <functional>
#include <string>

#include "ui/common/Asker.h"

namespace pto::friends {
class SPraisePlayer;
}

namespace storeview {

// False, with nothing asked, when the id names no player or the connection refused the request
// (the network tip shows then). `done` runs once the profile opened on the answer, or once the
// connection ended the ask (a window that waits hidden for its answer closes then).
bool askRoleCard(ui::common::Asker& asker, const std::string& userId, std::function<void()> done = {});

// False, with nothing asked, when the connection refused the request (the window says so).
bool askMushroomGod(ui::common::Asker& asker, const std::string& userId);

// A praise of a player that `send` sends (false: refused, nothing asked); `answered` runs on the
// server's answer to this ask, by default showPraiseConform for an answer that asks a price.
bool askPraise(ui::common::Asker& asker, const std::string& userId, const std::function<bool()>& send,
               std::function<void(const pto::friends::SPraisePlayer&)> answered = {});
// The praise confirmation on the lobby for an answer that asks for a price: an open one shows
// it, else a new one opens.
void showPraiseConform(const pto::friends::SPraisePlayer& answer);

}  // namespace storeview
