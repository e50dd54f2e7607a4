#pragma once

// The panel makers the battle HUD layer uses for its watch windows: the observer HUD and the
// live-spectating HUD, their phase lengths and the end of spectating. The settings panel lives
// above the battle, so its maker is handed in by whoever installs these.

#include <functional>

#include "battle/ui/UILayer.h"

class WatchHudMakers : public HudPanelMakers {
public:
    using SettingPanelMaker = std::function<engine::Node*(bool restricted)>;
    explicit WatchHudMakers(SettingPanelMaker settings = {}) : settings_(std::move(settings)) {}

    // The watch windows open only inside the HUD that shows them (makeWatch): no kind is made
    // without that owner.
    engine::Node* make(const std::string&) override { return nullptr; }
    engine::Node* makeWatch(const std::string& kind, const UILayer& hud) override;
    engine::Node* makeSettingPanel(bool restricted) override { return settings_ ? settings_(restricted) : nullptr; }
    int spectateMode() const override;
    // The tutorial overlay's own state: the in-battle tutorial runs.
    bool battleTutorialActive() const override;
    void endSpectator(engine::Node* overlay) override;

private:
    SettingPanelMaker settings_;
};

// Installs the makers (with the settings panel's maker) for the battle HUD layer; null-safe to
// call again, which replaces them.
void installWatchHudMakers(WatchHudMakers::SettingPanelMaker settings);
void uninstallWatchHudMakers();
