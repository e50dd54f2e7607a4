#pragma once

// What the room windows ask of the creative workshop's screens until they land: the map
// detail window, the cover painter and the last-played line; what the cover manager asks of
// them: the crop window; what the editor's settings ask: the map-size dialog; and what the map
// editor asks: the module window. The default shows nothing.

#include <cstdint>
#include <string>

#include "data/Neighbours.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
namespace pto::mapeditor {
class DetailMapInfo;
}

namespace ui::neighbours {

class WorkshopScreensCalls {
public:
    virtual ~WorkshopScreensCalls() = default;
    // CustomMapDetailInfoHUD::Open under `parent` (none: the main scene's top window) for the
    // workshop's current map.
    virtual void openCustomMapDetailInfo(engine::Node* parent) { SEAM_DEFAULT(); }
    // The open map detail page (CustomMapDetailInfoHUD::Find(none, 5)) removed from its parent.
    virtual void closeCustomMapDetailInfo() { SEAM_DEFAULT(); }
    // CustomCoverIconManager::setCustomCoverImage.
    virtual void setCustomCoverImage(engine::Node* icon, const pto::mapeditor::DetailMapInfo& map, bool small) {
        SEAM_DEFAULT();
    }
    // WorkshopMainUILayer::InitLastPlayedUIData.
    virtual void initLastPlayedText(engine::Node* text, uint32_t lastPlayTime) { SEAM_DEFAULT(); }
    // The cover manager, once the host stored a picked picture: the crop window of `scene`
    // refreshed with it, or a new one opened there.
    virtual void openCoverClip(engine::Node* scene) { SEAM_DEFAULT(); }
    // The map editor's module window over `parent`: its module list (the toolbar's button), or
    // the export page of a combined entity for the dragged cells x0..x1, y0..y1 (the combine
    // gesture). Either replaces an older module window of `parent`.
    virtual void openModuleList(engine::Node* parent) { SEAM_DEFAULT(); }
    virtual void openCombineModule(engine::Node* parent, int x0, int y0, int x1, int y1) { SEAM_DEFAULT(); }
    // The map-size dialog (CreateCustomMapHUD) built with initLayer(width, height, fromEditor),
    // for the caller to add; null while it is not built.
    virtual engine::Node* makeCreateCustomMap(int width, int height, bool fromEditor) {
        SEAM_DEFAULT();
        return nullptr;
    }
    // The enter-map window of room `roomId` (CustomMapInfoHUD::create) on that version of a
    // workshop map, for the caller to add; `inviterId` is empty unless an invitation opened it.
    virtual engine::Node* makeCustomMapInfo(int roomId, const std::string& inviterId, const data::WorkshopMapPick& map) {
        SEAM_DEFAULT();
        return nullptr;
    }
};

}  // namespace ui::neighbours
