#pragma once

// The invite lists of the match flow's invite window and the team room's invite panel, by tab:
// 1 the mutual friends, 2 the players met lately, 3 those played with, 4 the guild's members.

#include <functional>
#include <vector>

#include "ui/common/Ask.h"
#include "ui/neighbours/SocialCalls.h"

namespace matchflow {

using InviteRows = std::vector<ui::neighbours::FriendRow>;

// A tab's list (none for an unknown tab); `refresh` asks the server for it again, the guild's
// only of a player in a guild.
const InviteRows* inviteList(int tab, bool refresh);

// The tab chosen for the player, its list in `list`: the friends when one of them is online,
// else the players met lately, else those played with. With `refresh` the players met lately
// are asked for, and `again` runs when they come: the store files that answer under another
// list, so the choice is made again then; `ended` runs when the connection closes before them.
int chooseInviteTab(ui::common::Asker& asker, bool refresh, const InviteRows*& list, std::function<void()> again,
                    std::function<void()> ended = {});
// The same choice from the lists held now, asking for nothing; `awaiting` while the players met
// lately were asked for and have not come.
int inviteTabNow(bool awaiting);

}  // namespace matchflow
