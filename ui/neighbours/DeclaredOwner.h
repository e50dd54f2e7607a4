#pragma once

// An opening in code below its owner's layer that runs inside the owner (a panel the lobby
// builds and whose presses are the lobby's): the owner's class is named by its declaration,
// as a typed owner names it, so whatever opens windows as the app does finds the owner whose
// presses lead there.
//
//   class MainScene;
//   ui::neighbours::openWindow<InviteFriendView>(ui::neighbours::DeclaredOwner<MainScene>(lobby()), make);

#include <string>

#include "ui/neighbours/WindowOpening.h"

namespace ui::neighbours {

template <class Owner>
class DeclaredOwner {
public:
    // `owner`: a node of that window (null: the window whose press or answer runs the opening).
    explicit DeclaredOwner(const engine::Node* owner) : node_(owner) {}
    const engine::Node* get() const { return node_; }

private:
    const engine::Node* node_;
};

namespace opening {

template <class Window, class Owner>
struct DeclaredOwnerOfRegistration {
    static inline const bool registered =
        WindowClasses::addOwner(windowClassName<Window>(), withoutNamespaces(std::string(declaredName<Owner>())));
};

}  // namespace opening

template <class Window, class Owner, class Make, class... Args>
auto openWindow(DeclaredOwner<Owner> owner, Make make, const Args&... args) {
    (void)opening::DeclaredOwnerOfRegistration<Window, Owner>::registered;
    return openWindow<Window>(owner.get(), make, args...);
}

}  // namespace ui::neighbours
