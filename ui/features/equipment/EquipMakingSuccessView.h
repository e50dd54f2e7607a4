#pragma once

// The popup that shows a newly made piece: an intro animation, its cell and its details. It
// keeps no copy of the piece; one it cannot find leaves the layout as it is.

#include <cstdint>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class EquipMakingSuccessView : public engine::Layer {
public:
    static constexpr const char* kClassName = "EquipMakingSuccessView";
    static constexpr const char* kLayout = "Gui/World_Make_GetItem.csb";

    static EquipMakingSuccessView* create();
    bool init() override;

    void setEquipmentInfo(uint64_t equipId);
    void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return m_root; }

private:
    engine::Node* m_root = nullptr;
};
