#pragma once

// The key to the registration points window-side code must not reach: the stores' event sets,
// the server connections' handler tables, the notice channels and the web replies. Window code
// hears a store or the server only through its doors (ui/common/RedrawDoor.h, NoticeDoor.h,
// Ask.h); those, and the layers that own the answers (the stores, session/, the battle's match,
// the host layer), hold the key, so a window registering directly does not compile.
//
// A key is made by Ring only, and Ring's key() is there only in the files the build compiles as
// holders of the key (cmake/TreskLayers.cmake: tresk_holds_door_key, tresk_door_sources). Ring is
// defined here, whole, so no other file can define it again, and Key has no other friend that a
// file could write or specialise for itself. No source defines TRESK_HOLDS_DOOR_KEY itself
// (scripts/check-door-key.py). Templates instantiated in window files never make a key: they
// call the doors' own functions, compiled in ui/common.

namespace engine::doors {

class Key {
public:
    // Copied by hand, so the key is not trivially copyable and no std::bit_cast of bytes of a
    // window's own turns into one.
    Key(const Key&) noexcept {}
    Key& operator=(const Key&) noexcept { return *this; }
    ~Key() = default;

private:
    Key() noexcept {}
    friend struct Ring;
};

struct Ring {
#if defined(TRESK_HOLDS_DOOR_KEY)
    static Key key() noexcept { return Key{}; }
#endif
};

// `engine::doors::key()`, where the layer holds the key. An object rather than a function, so a
// window cannot declare a function of that name for itself and link to a holder's copy.
inline constexpr struct TakeKey {
#if defined(TRESK_HOLDS_DOOR_KEY)
    Key operator()() const noexcept { return Ring::key(); }
#endif
} key{};

}  // namespace engine::doors
