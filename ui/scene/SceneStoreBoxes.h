#pragma once

// The tips and boxes the stores ask shown over the running scene (data/WindowNotices.h: a tip, an
// info box, the recharge offer, the account binding offer, the recharge page's waiting spinner),
// the platform layer's (platform/HostNotices.h: the host's logout and refused binding, the
// play-time reminders) and the session's (session/SessionNotices.h: the connections' watch's own wait,
// its net-error box and that box's switch, the replay player's tips): heard through the scene's
// notice door while the scene is on screen. The scene starts hearing on enter and stops on exit;
// a box asked with no scene hearing is not shown.

namespace engine {
class Node;
}

namespace scenes {

void hearStoreBoxes(engine::Node& scene);
// Only the hearing of that scene; nothing when another one hears.
void stopStoreBoxes(engine::Node& scene);

}  // namespace scenes
