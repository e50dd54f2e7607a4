#pragma once

// The jewel chest window: the chest, whether the keys suffice for the next opening, the drop
// preview of the player's rank band and the rules tip. An opening is one request; the button
// stays off until the server's result re-evaluates it. Any reward popup closing takes the
// window along 0.01 s later.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"

namespace config::item {
struct BaseItemConfig;
}
namespace engine {
class SkeletonAnimation;
}

// Descending by the item's sub-type, ties by descending quality.
bool Sort_ItemQuality(const config::item::BaseItemConfig* a, const config::item::BaseItemConfig* b);

class JewelBox : public engine::Layer {
public:
    static constexpr const char* kClassName = "JewelBox";
    static constexpr const char* kLayout = "Gui/MainScene_ChestWnd_0.csb";
    static constexpr int kItemsPerRow = 7;
    static constexpr float kShorterRow = 25.f;
    static constexpr int kGroupTitleText = 10206;

    static JewelBox* create();
    ~JewelBox() override = default;
    bool init() override;
    bool initLayer();
    void UpdateOpenButtonState();
    void FallingItems();
    void onClickOpenJewelBoxButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRuleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void delayRemove(float);

    engine::Node* getRoot() const { return m_root; }
    engine::SkeletonAnimation* chest() const { return m_chest; }
    // An opening was sent and its result has not come.
    bool isOpening() const;
    // The first chest the player ever opened, as this window's opening answered: the experience
    // card's guide on the lobby.
    void openExpCardGuide(const LogicEventArgs& answer);

private:
    engine::Node* m_root = nullptr;
    engine::SkeletonAnimation* m_chest = nullptr;
    ui::common::Asker m_asker{"JewelBox", this};
    // An opening of this window was sent: the reward popup that closes next is its chest's.
    bool m_openSent = false;
    ui::common::NoticeDoor m_notices{this};
};
