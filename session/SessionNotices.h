#pragma once

// What the connections' watch shows the player unasked, as notice records (util/Notices.h): the
// layer opens no box itself; the running scene hears these (ui/scene/SceneStoreBoxes.cpp) and
// shows each. A record lives only while it is posted.

#include <string>

namespace session {

// The connection's own wait (the battle connection being made again): the spinner while it is
// out, with that text; its end ends that spinner only, no other wait.
struct ConnectionWaitNotice {
    bool out = false;
    const std::string& text;
};

}  // namespace session
