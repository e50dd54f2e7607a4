#pragma once

// The chest-opening variant of the items-gained popup: a chest bursts open, and 0.8 s later the
// gained items show with their piece bars and coin conversions. Closing announces the gains as
// the items-gained popup does.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/features/store/RewardCells.h"

namespace engine {
struct SkeletonEvent;
struct TrackEntry;
}  // namespace engine

class NewItemHUD : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/NewItems_0.csb";
    static constexpr float kRevealDelay = 0.8f;

    // The popup created last; null once it is gone.
    static NewItemHUD* s_pInstance;

    static NewItemHUD* create();
    NewItemHUD();
    ~NewItemHUD() override;
    bool init() override;
    void onExit() override;

    void addItem(int srcId, int srcCount, int desId, int desCount);
    void showWIthDelay(float seconds);
    void delayShow(float);
    void Update(float dt);
    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    // The chest's named events: particle bursts under "Root/Light".
    void onChestEvent(const std::string& name);

    engine::Node* getRoot() const { return m_root; }
    engine::ui::ListView* list() const { return m_cells.list(); }

private:
    engine::Node* m_root = nullptr;
    rewards::RewardCells m_cells{rewards::CellRules{false, true, "State", false, false}};
};

// The chest animation's event callback as the last popup made hears it; each popup's own chest
// reports to that popup instead (see NewItemHUD::init).
void NewItemHUDSpineEventCallback(engine::TrackEntry* entry, const engine::SkeletonEvent& event);
