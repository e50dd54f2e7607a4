/*
 * Registers a factory for each of two windows with WindowMakers and takes both out again.
 * Registration goes by window type, removal by kClassName, so a window added to one function needs
 * its line in the other.
 */
#include "ui/features/anniversary/AnniversaryAnswer.h"

#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/anniversary/AnniversaryWebShare.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace anniversarywindows {

void installAnniversaryWindows() {
    using ui::neighbours::WindowMakers;
    WindowMakers::install<AnniversaryPanel>([]() -> engine::Node* { return AnniversaryPanel::create(); });
    WindowMakers::install<AnniversaryWebShare>([]() -> engine::Node* { return AnniversaryWebShare::create(); });
}

void uninstallAnniversaryWindows() {
    using ui::neighbours::WindowMakers;
    WindowMakers::remove(AnniversaryPanel::kClassName);
    WindowMakers::remove(AnniversaryWebShare::kClassName);
}

}  // namespace anniversarywindows
