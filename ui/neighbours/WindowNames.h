#pragma once

// The class names of the windows a screen opens through a neighbour, for a box whose Yes opens
// one to name it (BoxSubject::opening): the caller cannot see the window's class.
namespace ui::neighbours::windows {

// The store window (NewStore::openNewStorePublic).
inline constexpr const char* kStore = "CStoreView";
// A workshop map's invitation window (WorkshopScreensCalls::makeCustomMapInfo).
inline constexpr const char* kCustomMapInfo = "CustomMapInfoHUD";
// The card panel (EnhanceCalls::openEnhancePanel).
inline constexpr const char* kEnhancePanel = "EnhancePanel";
// The pet egg machine (the lobby's jump 31000).
inline constexpr const char* kEggMachine = "PetEggView";

}  // namespace ui::neighbours::windows
