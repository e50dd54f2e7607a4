#pragma once

// The cover window of an uploaded workshop map: the cover in use, a newer upload still in
// audit, their audit marks, today's remaining cover uploads, the upload buttons (which hand
// the player to the host's picker) and the switch between the custom and the built-in cover.
// It reads and calls the cover manager and refreshes on its events.

#include "data/Neighbours.h"
#include "engine/Node.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine {
class Ref;
}
namespace pto::mapeditor {
class DetailMapInfo;
}

class CustomMapCoverHUD : public engine::Layer {
public:
    static constexpr const char* kChildName = "CustomMapCoverHUD";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_PhotoWnd.csb";
    static constexpr int kLimitText = 100267;
    static constexpr int kInAuditText = 100262;
    static constexpr int kLimitReachedText = 100263;

    static CustomMapCoverHUD* create(const data::WorkshopMapPick& map);
    // The map detail page's cover button, on the page's map: a new window replaces an older one
    // of `parent`, and the map's audit state is asked for.
    static CustomMapCoverHUD* Open(ui::neighbours::OpenedIn<CustomMapCoverHUD> in, const data::WorkshopMapPick& map);
    explicit CustomMapCoverHUD(const data::WorkshopMapPick& map) : map_(map) {}
    ~CustomMapCoverHUD() override;

    // Builds the window on the first call (false when the layout does not load), then refreshes.
    bool show();
    void updateHUD();
    void updateButtonState();
    void setMainCoverBtnEnable(bool enabled);
    void setSecCoverBtnEnable(bool enabled);
    void setSetCoverBtnEnable(bool enabled, bool inUse);
    void hide();

    void onClickClose(engine::Ref* sender);
    void onClickChangePhoto(engine::Ref* sender);
    void onClickSettingCover(engine::Ref* sender);

    engine::Node* rootNode() const { return rootNode_; }
    bool useCustomCover() const { return useCustomCover_; }

private:
    // The map's record as the workshop's index holds it now; false when it holds none.
    bool shownMap(pto::mapeditor::DetailMapInfo* out) const;
    // The map the window is about, whichever map is made current after it opened.
    data::WorkshopMapPick map_;
    engine::Node* rootNode_ = nullptr;
    bool useCustomCover_ = false;
    // The cover choices, their pictures and audit marks from the cover store, and the map's
    // record (its cover and audit state among it) from the workshop store.
    ui::common::RedrawDoor redraw_{this, [this] { updateHUD(); },
                                   {&LogicEventSystem::CoverIconUpdate, &LogicEventSystem::CoverIconDownload,
                                    &LogicEventSystem::MapIconAudit, &LogicEventSystem::WorkshopDataUpdate}};
};
