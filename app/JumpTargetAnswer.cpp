#include "app/Answers.h"

#include "engine/ui/Widget.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/pveworld/WorldMapView.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using JumpTargetSlot = ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>;

// The steps the jump dispatcher takes on a window it just opened, for the windows that have
// landed: the hero window, the pet fighting hub, the anniversary hub, the PvE world map and the
// growth road. The other windows keep the
// interface's defaults until they land.
class JumpTargetAnswer : public ui::neighbours::JumpTargetCalls {
public:
    void scrollToHero(engine::Node* heroWindow, int heroId) override {
        if (auto* hud = dynamic_cast<HeroUpgradeHUD*>(heroWindow)) hud->scrollToHeroItemCellByHeroId(heroId);
    }
    void anniversaryTab(engine::Node* panel, int tab) override {
        if (auto* hub = dynamic_cast<AnniversaryPanel*>(panel)) hub->selectTab(tab);
    }
    void heroTrain(engine::Node* heroWindow) override {
        if (auto* hud = dynamic_cast<HeroUpgradeHUD*>(heroWindow))
            hud->onClickTrain(nullptr, engine::ui::TouchEventType::Ended);
    }
    void selectWorldMap(engine::Node* worldMap, int position) override {
        if (auto* map = dynamic_cast<WorldMapView*>(worldMap)) map->resetSelectMap(position);
    }
    void growupTab(engine::Node* growup, int tab) override {
        if (auto* hud = dynamic_cast<GrowupHUD*>(growup)) hud->jumpTab(tab);
    }
    void openMushGod(engine::Node* hub) override {
        if (auto* idle = dynamic_cast<CPetFightingIdle*>(hub)) idle->openMushGodUi();
    }
};

JumpTargetAnswer g_jumpTargets;

}  // namespace

void installJumpTargetAnswer() { JumpTargetSlot::install(&g_jumpTargets); }
void uninstallJumpTargetAnswer() { JumpTargetSlot::remove(&g_jumpTargets); }

}  // namespace app
