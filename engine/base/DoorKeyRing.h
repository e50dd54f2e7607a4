#pragma once

// Where the layers that own the answers take the key of engine/base/DoorKey.h. Each of those
// layers' targets defines TRESK_HOLDS_DOOR_KEY (cmake/TreskLayers.cmake: tresk_holds_door_key);
// anywhere else this header does not compile.

#if !defined(TRESK_HOLDS_DOOR_KEY)
#error "engine/base/DoorKeyRing.h: only the stores, session/, the battle's match and the host layer hold the door key; window code hears through its doors (ui/common/README.md)"
#endif

#include "engine/base/DoorKey.h"

namespace engine::doors {

struct Ring {
    static constexpr Key key() { return Key{}; }
};

// The key, for a registration of the layer's own.
constexpr Key key() { return Ring::key(); }

}  // namespace engine::doors
