#pragma once

// The steps the screen-jump dispatcher and the where-to-get view take on a window just opened,
// for windows not built yet: the hero window, the bag, the ranking list, the anniversary hub,
// the growth road, the PvE world map and the pet fighting hub. Each receives the window the
// lobby holds under its name; the defaults do nothing.

#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class JumpTargetCalls {
public:
    virtual ~JumpTargetCalls() = default;
    // HeroUpgradeHUD::scrollToHeroItemCellByHeroId.
    virtual void scrollToHero(engine::Node* heroWindow, int heroId) { SEAM_DEFAULT(); }
    // HeroUpgradeHUD::onClickTrain as a finished tap: the power-up layout over the hero window.
    virtual void heroTrain(engine::Node* heroWindow) { SEAM_DEFAULT(); }
    // AnniversaryPanel::onClickTabsButton with a button tagged with the tab.
    virtual void anniversaryTab(engine::Node* panel, int tab) { SEAM_DEFAULT(); }
    // GrowupHUD::jumpTab.
    virtual void growupTab(engine::Node* growup, int tab) { SEAM_DEFAULT(); }
    // WorldMapView::resetSelectMap.
    virtual void selectWorldMap(engine::Node* worldMap, int position) { SEAM_DEFAULT(); }
    // CPetFightingIdle::openMushGodUi.
    virtual void openMushGod(engine::Node* hub) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
