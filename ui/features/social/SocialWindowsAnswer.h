#pragma once

// The social windows others open: the chat window ("Chat" for WindowMakers) and the calls of
// ChatWindowCalls on it; the avatar crop and photo windows and AvatarWindowCalls on them; the
// friends window, mail box, notice, invite window and community panel, made bare for the
// lobby to build; the payment help form ("FeedbackForPay"), made built; and the web page
// window behind GameCenterCalls.

namespace socialwindows {

void installSocialWindows();
void uninstallSocialWindows();

}  // namespace socialwindows
