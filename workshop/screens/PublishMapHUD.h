#pragma once

// The publish window over the map detail page: the current map's cover, name, introduction,
// rules text and type through the settings rows of WorkshopConfigBase, today's remaining
// uploads, and the button that starts the full upload with the progress window on the page.
// The workshop manager's upload does every check.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "workshop/ui/WorkshopConfigHUD.h"

class PublishMapHUD : public WorkshopConfigBase {
public:
    static constexpr const char* kChildName = "PublishMapHUD";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_PublishMap.csb";
    static constexpr const char* kLayoutName = "PublishMap";
    static constexpr int kUploadsLeftText = 100191;

    static PublishMapHUD* create();
    ~PublishMapHUD() override;

    bool init() override;
    void initUI() override;
    void onClickUploadMapBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* rootNode = nullptr;

private:
    void close();
};
