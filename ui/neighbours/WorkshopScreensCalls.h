#pragma once

// What the room windows ask of the creative workshop's screens until they land: the map
// detail window, the cover painter and the last-played line. The default shows nothing.

#include <cstdint>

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
    // CustomMapDetailInfoHUD::Open under `parent` for the workshop's current map.
    virtual void openCustomMapDetailInfo(engine::Node* parent) {}
    // CustomCoverIconManager::setCustomCoverImage.
    virtual void setCustomCoverImage(engine::Node* icon, const pto::mapeditor::DetailMapInfo& map, bool small) {}
    // WorkshopMainUILayer::InitLastPlayedUIData.
    virtual void initLastPlayedText(engine::Node* text, uint32_t lastPlayTime) {}
};

}  // namespace ui::neighbours
