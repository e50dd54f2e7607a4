#pragma once

// The kinds of request that windows of several folders ask (ui/common/Ask.h). A kind only one
// window asks is kept beside that window.

#include <functional>
#include <string>

#include "events/LogicEventArgs.h"
#include "ui/common/Ask.h"

namespace ui::common {

// The live list (the matches to watch): the lobby's live button and the list's tabs ask it; the
// spectator store's list event answers the oldest ask, a logout's clear none.
AskKind<LogicEventArgs>& liveListAsk();

// The achievement list: the lobby's and the profile's achievement buttons ask it, and the
// lobby's profile button and a where-to-get view ask it as a refresh that reacts to nothing; the
// store's open event of its sync answers the oldest ask, so each sync answers its own request. A
// claim's prize answer and a logout's clear fire the same event and answer none.
AskKind<AchievementArgs>& achievementListAsk();

// A room's match search (the team room's start, the one-on-one search): the room store's
// result code answers the oldest ask; a cancelled match (16) answers none.
AskKind<PointEventArgs>& roomMatchAsk();

// A chat line sent: the chat store's echo of this client's line names the sequence number it
// took.
AskKind<IntArgs>& chatLineAsk();

// The players met lately (the invite lists' automatic choice asks it when no friend is online):
// the friend store's online-list event of that list (kind 3) answers the oldest ask.
AskKind<FriendInfoUpdateEventArgs>& metPlayersAsk();

// The egg machine's data (the lobby's egg button and the island's pet button ask it, and the
// machine opens on its answer): the store's data event of an answer to a request answers the
// oldest ask, an automatic sync or a logout's clear none.
AskKind<IntArgs>& eggMachineAsk();

// The host's screenshot and its share, one of each out at a time: the latest ask takes the
// answer.
AskKind<ScreenshotFinishArgs>& screenshotAsk();
AskKind<ShareFinishArgs>& shareAsk();

// Shares the picture a successful screenshot answered (nothing for a failed one), on its channel
// when it is one the host shares on (0 to 2), else on the first; `done` hears the share's end.
void shareScreenshot(Asker& asker, const ScreenshotFinishArgs& shot, AskKind<ShareFinishArgs>::React done);
// A creator's workshop profile, asked about the creator's user id (the profile, the creator
// page, the map page's author and the room lobby's feed ask it): the creator store's profile
// event answers the oldest ask about the creator it names, or the oldest ask when it names
// nobody.
AskKind<StringArgs>& creatorProfileAsk();
// Asks with `send` for the creator's profile and opens the creator page on `tab` once it has
// come; false when the send was refused.
bool askCreatorPage(Asker& asker, const std::string& userId, int tab, const std::function<bool()>& send,
                    AskOptions options = {});
// The lobby opens the creator page on the profile the creator store holds: the own, or that of
// `creator`, whose id the page keeps.
void openCreatorPage(bool own, int tab, const std::string& creator = std::string());

}  // namespace ui::common
