#pragma once

// Where the layers that own the answers take the key of engine/base/DoorKey.h (`key()`). Each of
// those layers' targets, and the doors' own sources, are compiled with TRESK_HOLDS_DOOR_KEY
// (cmake/TreskLayers.cmake: tresk_holds_door_key, tresk_door_sources); anywhere else this
// header does not compile.

#if !defined(TRESK_HOLDS_DOOR_KEY)
#error "engine/base/DoorKeyRing.h: only the stores, session/, the battle's match and the host layer hold the door key; window code hears through its doors (ui/common/README.md)"
#endif

#include "engine/base/DoorKey.h"
