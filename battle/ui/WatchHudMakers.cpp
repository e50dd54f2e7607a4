/*
 * Builds the observer and spectator HUDs on request and registers one WatchHudMakers as the battle
 * HUD layer's panel makers. g_makers owns that object while Neighbour is given a bare pointer, so
 * installing and removing must stay in step with its lifetime.
 */
#include "battle/ui/WatchHudMakers.h"

#include <memory>

#include "battle/ui/BattleHUD_OB.h"
#include "battle/ui/BattleHUD_Spectator.h"
#include "battle/ui/UserGuide.h"
#include "session/ReplaySystem.h"
#include "util/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

engine::Node* WatchHudMakers::makeWatch(const std::string& kind, const UILayer& hud) {
    if (kind == BattleHUD_OB::kName) return ui::neighbours::openWindow<BattleHUD_OB>(&hud, [] { return BattleHUD_OB::create(); });
    if (kind == BattleHUD_Spectator::kName)
        return ui::neighbours::openWindow<BattleHUD_Spectator>(&hud, [] { return BattleHUD_Spectator::create(); });
    // An unknown kind gives null, so the caller has to check the result.
    return nullptr;
}

int WatchHudMakers::spectateMode() const { return SpectatorSystem::getInstance()->GetMode(); }

bool WatchHudMakers::battleTutorialActive() const { return UserGuide::battleTutorialActive(); }

void WatchHudMakers::endSpectator(engine::Node* overlay) {
    // A null overlay or one of another class is ignored.
    if (auto* spectator = dynamic_cast<BattleHUD_Spectator*>(overlay)) spectator->endSpectator();
}

namespace {
std::unique_ptr<WatchHudMakers> g_makers;
}

void installWatchHudMakers(WatchHudMakers::SettingPanelMaker settings) {
    auto next = std::make_unique<WatchHudMakers>(std::move(settings));
    if (g_makers) korvo_util::Neighbour<HudPanelMakers>::remove(g_makers.get());
    korvo_util::Neighbour<HudPanelMakers>::install(next.get());
    // The old makers are destroyed only here, after they were removed and the new ones installed.
    g_makers = std::move(next);
}

void uninstallWatchHudMakers() {
    if (g_makers) korvo_util::Neighbour<HudPanelMakers>::remove(g_makers.get());
    g_makers.reset();
}
