#pragma once

// The windows the lobby builds itself (not through the window makers), opened through the lobby's
// own openers for whatever lists every window (ui/neighbours/SceneWindowMakers.h), and found by
// the child name they are added under.
// Installed by the lobby on enter, removed on exit; declared by app/ at start-up.

class MainScene;

namespace lobby {

// Each class with the lobby child name its opener adds it under.
struct OwnWindow {
    const char* className;
    const char* childName;
};
extern const OwnWindow kOwnWindows[6];

void installOwnWindows(MainScene& lobby);
void uninstallOwnWindows();

}  // namespace lobby
