#pragma once

// What the lobby's team panel reaches that other issues build: the 3D model widgets
// (ModelOutline, ModelNode), the enhance store's carried cards and owned heroes, the hero
// upgrade store's hero ids, the UI jump manager, and the mode switch and entertainment windows.
// The defaults build nothing and know no card, so the panel shows no models and opens nothing.

#include <array>
#include <string>
#include <vector>

#include "ui/neighbours/MatchScreensCalls.h"
#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

class TeamPanelCalls {
public:
    virtual ~TeamPanelCalls() = default;

    // --- model widgets
    // A new, autoreleased ModelOutline; null when none can be made.
    virtual engine::Node* createModelOutline() { SEAM_DEFAULT(); return nullptr; }
    // A new, autoreleased ModelNode after initNode(res[0..3], scale, false, 0, 0, false, true).
    virtual engine::Node* createHeroModel(const std::array<std::string, 4>& resources, float scale) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // ModelNode::resetPlayAction(upper, style, loop).
    virtual void resetPlayAction(engine::Node* model, bool upper, int style, bool loop) { SEAM_DEFAULT(); }
    virtual void setModelRotation(engine::Node* model, float x, float y, float z) { SEAM_DEFAULT(); }
    // ModelNode::addPetModelInNode.
    virtual void addPetModelInNode(engine::Node* model, const std::string& file, const std::string& clip,
                                   float x, float y, float z, float scale) { SEAM_DEFAULT(); }

    // --- the enhance store (CEnhanceMgr) and the hero upgrade store
    virtual int getCurSelectHeroEnhanceId() { SEAM_DEFAULT(); return 0; }
    virtual int getHeroSkinIdByEnhanceId(int enhanceId) { SEAM_DEFAULT(); return 0; }
    // The config ids of the chosen own cards of an enhance type, by chosen site.
    virtual std::vector<int> chosenEnhanceIds(int enhanceType) { SEAM_DEFAULT(); return {}; }
    // The config ids of the owned hero records in the store's order (0 for a record without a row).
    virtual std::vector<int> ownedHeroIds() { SEAM_DEFAULT(); return {}; }
    // CEnhanceMgr::ChooseEnhance(id, site, hero); false when the request was not sent.
    virtual bool chooseEnhance(int enhanceId, int site, bool hero) { SEAM_DEFAULT(); return false; }
    // CEnhanceMgr::SetEnhanceItemView with a display record (id, level, unlocked, no site).
    virtual void setEnhanceRecordView(engine::Node* cell, int enhanceId, int level, bool grey, bool second,
                                      bool third) { SEAM_DEFAULT(); }
    // HeroUpgradeDataManager::getHeroIdForEnhanceId; 0 when none.
    virtual int getHeroIdForEnhanceId(int enhanceId) { SEAM_DEFAULT(); return 0; }

    // --- other screens
    // GuiJumpManager::jumpUIByType.
    virtual void jumpUIByType(int type, const std::string& value) { SEAM_DEFAULT(); }
    // A new, autoreleased CreateTeamSwitchGameMode (or CreateTeamEntertainmentMode) after its
    // initLayer; null when it cannot be built. The activity rooms install both makers.
    virtual engine::Node* createSwitchGameMode() {
        SEAM_DEFAULT();
        return WindowMakers::open("CreateTeamSwitchGameMode", nullptr);
    }
    virtual engine::Node* createEntertainmentMode() {
        SEAM_DEFAULT();
        return WindowMakers::open("CreateTeamEntertainmentMode", nullptr);
    }
};

}  // namespace ui::neighbours
