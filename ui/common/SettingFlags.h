#pragma once

// The client's settings switches, kept by the scene manager (loaded at start-up from the
// persisted settings) and written by the settings panel: one record both use.

namespace ui {

struct SettingFlags {
    bool musicOn = true;
    bool soundEffectOn = true;
    bool highShadowOn = true;
    bool atkRangeOn = true;
    bool autoSelectSkill = false;
    bool fixedRocker = true;
    bool showFlag = true;
    bool hideSelf = false;  // from the server, never persisted
    // Set by a language change: the start scene then logs in again by itself.
    bool languageSwitchRelogin = false;
};

}  // namespace ui
