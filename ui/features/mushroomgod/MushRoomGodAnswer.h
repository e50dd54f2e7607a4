#pragma once

// The mushroom-god window the pet fighting hub makes by class name: "MushRoomGodHUD", made,
// initialised and shown; the hub adds it as its child of that name.

namespace mushroomgod {

void installMushRoomGodWindows();
void uninstallMushRoomGodWindows();

}  // namespace mushroomgod
