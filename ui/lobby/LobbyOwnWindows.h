#pragma once

// The windows the lobby builds itself (not through the window makers), opened by name through the
// lobby's own openers for whatever lists every window (ui/neighbours/SceneWindowMakers.h).
// Installed by the lobby on enter, removed on exit; declared by app/ at start-up.

class MainScene;

namespace lobby {

// Each class with the lobby child name its opener adds it under.
struct OwnWindow {
    const char* className;
    const char* childName;
};
extern const OwnWindow kOwnWindows[5];

void installOwnWindows(MainScene& lobby);
void uninstallOwnWindows();

}  // namespace lobby
