#pragma once

// What the connections' watch tells the screen unasked, as notice records (util/Notices.h): the
// layer opens no box and calls no scene itself; the running scene hears these
// (ui/scene/SceneStoreBoxes.cpp, the start scene's login) and acts on each as its notice. A record
// lives only while it is posted.

#include <functional>
#include <string>
#include <vector>

#include "util/BoxAbout.h"

namespace session {

// The connection's own wait (the battle connection being made again): the spinner while it is
// out, with that text; its end ends that spinner only, no other wait.
struct ConnectionWaitNotice {
    bool out = false;
    const std::string& text;
};

// A connection was lost (or the battle fell out of step): the net-error box over the running
// scene. Its buttons run `sure` and `cancel` while `about` holds: the request field and id a Yes
// sends about (both empty when it sends about no record) and the re-check.
struct NetErrorBoxNotice {
    const std::string& text;
    const std::function<void()>& sure;
    const std::function<void()>& cancel;
    const korvo_util::BoxAbout& about;
};

// A tip of the replay player: the floating tip over the running scene, of text id `textId` with
// `args` filling its format.
struct ReplayTipNotice {
    int textId = 0;
    const std::vector<std::string>& args;
};

// After the battle fell out of step: no more net-error boxes until the battle scene is left.
struct NetErrorBoxesOffNotice {};

// The logic connection is up while the start scene awaits it: its first connect (`first`), or the
// login it asked sent once connected.
struct StartSceneConnectedNotice {
    bool first = false;
};

}  // namespace session
