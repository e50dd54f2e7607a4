#pragma once

// The social windows others open: the chat window ("Chat" for WindowMakers) and the calls of
// ChatWindowCalls on it.

namespace socialwindows {

void installSocialWindows();
void uninstallSocialWindows();

}  // namespace socialwindows
