#pragma once

// The first-recharge gift window: up to six gift items from the gift item's first drop group,
// and a button to the recharge page. Its root child keeps the name "FirstPayHUD" the lobby's
// gift animation looks for (the lobby adds it under that name).

#include "engine/Node.h"
#include "engine/ui/Widget.h"

class FirstPayHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "FirstPayHUD";
    static constexpr const char* kLayout = "Gui/FirstRecharge.csb";
    static constexpr int kGiftSetting = 2870240;
    static constexpr int kSlots = 6;

    static FirstPayHUD* create();
    // Builds and fills the window once; later calls do nothing.
    void show();
    void hide();
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickButtonOK(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return m_root; }

private:
    void fillSlots();

    engine::Node* m_root = nullptr;
};
