/*
 * Registers a maker that creates the window, shows it and hands it back, or returns null when
 * creation fails; uninstalling removes that maker by the same class name.
 */
#include "ui/features/mushroomgod/MushRoomGodAnswer.h"

#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace mushroomgod {

void installMushRoomGodWindows() {
    ui::neighbours::WindowMakers::install<MushRoomGodHUD>([]() -> engine::Node* {
        MushRoomGodHUD* window = MushRoomGodHUD::create();
        if (window != nullptr) window->show();
        return window;
    });
}

void uninstallMushRoomGodWindows() { ui::neighbours::WindowMakers::remove(MushRoomGodHUD::kClassName); }

}  // namespace mushroomgod
