#pragma once

// What the controls, the overlays and the watch windows read of the stores, the settings and
// the device: the defaults of their links, for a HUD without a battle scene, and the battle
// scene's own answers read the same.

#include <cstdint>

namespace linkreads {

// The persisted rocker setting (fixed unless the player chose floating) and the choice to let
// the timer pick random skills.
bool fixedRocker();
bool autoSelectSkill();
// The device manager's screen shape.
bool wideScreen();
// Server milliseconds.
int64_t serverTimeMs();
// The battle is a practice.
bool exercise();
// The local player's team in the match.
int localTeamIndex();
// The role store's current map: its type, its room type and its "V_I_Enum_ColorType".
int roomMapType();
int roomType();
int colorType();
// A hold of the waiting box with a text id, and its release (which ends that hold only).
int holdWaiting(int textId);
void releaseWaiting(int hold);
// The role store's watching flag and the persisted "ShowFlag" setting.
bool watching();
bool showFlagOn();
// The battle's elapsed logic time in seconds (0 without a battle).
float battleTime();
// Milliseconds on a clock that never jumps back.
int64_t monotonicMs();

}  // namespace linkreads
