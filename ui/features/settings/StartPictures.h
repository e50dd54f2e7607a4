#pragma once

// The new player's opening pictures: "Next" pages through the children of "Root/Paper" by
// the number in their names; paging past the last one removes the layer and fires the event
// on which the lobby starts the practice battle.

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class StartPictures : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/Open.csb";

    bool initLayer();
    bool showPictureByIndex(int n);
    void onClickNextButton(engine::Ref* sender, engine::ui::TouchEventType type);
    int getPageIndex() const { return pageIndex; }
    engine::Node* getRootNode() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
    int pageIndex = 1;
};

// A tips dialog: close, OK (records that the tip was accepted) and a detail page.
class TipsForSensorHUD : public engine::Layer {
public:
    using ClickEvent = engine::ui::Widget::TouchCallback;
    static constexpr const char* kLayout = "Gui/TipsForSensor.csb";

    // Reports success without the layer's own set-up.
    bool init() override { return true; }
    void show();
    void hide();
    void setClickEvent(const ClickEvent& callback) { clickEvent = callback; }
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonOK(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonDetail(engine::Ref* sender, engine::ui::TouchEventType type);
    engine::Node* getRootNode() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
    ClickEvent clickEvent;
};
