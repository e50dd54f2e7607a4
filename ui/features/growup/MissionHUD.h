#pragma once

// The mission list: a placeholder window of 14 empty mission rows and a back button; it reads
// no data and its row buttons do nothing.

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class MissionHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "MissionHUD";
    static constexpr const char* kLayout = "Gui/Mission.csb";
    // The row template's path as written, then in the resource root's own case.
    static constexpr const char* kCellLayout = "GUI/Mission_Cell.csb";
    static constexpr const char* kCellLayoutFallback = "Gui/Mission_Cell.csb";
    static constexpr int kRows = 14;

    static MissionHUD* create();
    bool init() override;

    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickListButton(engine::Ref* sender, engine::ui::TouchEventType type);
};
