#pragma once

// The PvE world's equipment-get popup: one item with its cell, name and description. The PvE
// store shows them one at a time on the lobby; closing one (button or back key) brings the
// next queued piece, a popup that goes with its scene does not.

#include "engine/Node.h"
#include "events/LogicEventSet.h"

class GetEquipView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "GetEquipView";
    static constexpr const char* kLayout = "Gui/World_GetItem.csb";

    static GetEquipView* create();
    GetEquipView() = default;
    ~GetEquipView() override;
    const char* getKind() const override { return kClassName; }
    // The PvE store keeps whether a popup shows.
    void onEnter() override;
    void onExit() override;

    bool initLayer(int itemId);
    void onClickCloseButton();

    engine::Node* getRoot() const { return m_root; }

private:
    engine::Node* m_root = nullptr;
    bool m_closedByPlayer = false;
};
