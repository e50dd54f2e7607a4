#pragma once

// The story tips popup: a story item's title, its scrollable text addressed to the player by
// name and, for picture stories, its image. The lobby shows queued stories one after another;
// the bag shows the story the player uses.

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace config::item {
struct BaseItemConfig;
}

class GrowupReadStoryTipsHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "GrowupReadStoryTipsHUD";
    static constexpr const char* kLayout = "Gui/Growup_ReadStoryTips.csb";
    static constexpr int kPictureKind = 28;

    static GrowupReadStoryTipsHUD* create();

    void showWithStoryId(int itemId);
    void initStoryInfoPanel(int itemId);
    void initStoryWithFormat1(const config::item::BaseItemConfig& item);
    void initStoryWithFormat2(const config::item::BaseItemConfig& item);
    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void hide();

    engine::Node* root() const { return m_root; }
    int storyId() const { return m_storyId; }

private:
    void fill(engine::Node* panel, const config::item::BaseItemConfig& item, bool picture);

    engine::Node* m_root = nullptr;
    int m_storyId = 0;
};
