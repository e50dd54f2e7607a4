#pragma once

// The key to the registration points window-side code must not reach: the stores' event sets,
// the server connections' handler tables and the web replies. Window code hears a store or the
// server only through its doors (ui/common/RedrawDoor.h, NoticeDoor.h, Ask.h); those, and the
// layers that own the answers (the stores, session/, the battle's match, the host layer), hold
// the key, so a window registering directly does not compile.
//
// A key is made only by its friends: the doors, and DoorKeyRing (engine/base/DoorKeyRing.h),
// whose header compiles only in the layers that hold the key.

namespace ui::common {
class RedrawDoor;
class NoticeDoor;
class AskKindBase;
struct AskBook;
template <class A>
class AskKind;
}  // namespace ui::common

class BattleLinkDoor;

namespace engine::doors {

class Key {
public:
    Key(const Key&) = default;
    Key& operator=(const Key&) = default;

private:
    constexpr Key() = default;

    friend struct Ring;
    friend class ::ui::common::RedrawDoor;
    friend class ::ui::common::NoticeDoor;
    friend class ::ui::common::AskKindBase;
    friend struct ::ui::common::AskBook;
    template <class A>
    friend class ::ui::common::AskKind;
    friend class ::BattleLinkDoor;
};

}  // namespace engine::doors
