#pragma once

// The special pet panel: a special pet's skill with its effect at the pet's total site level and
// at the next one, and a button that opens the site upgrade window for the site to raise. Drawn
// through the redraw door on every card change: a pet the store no longer holds leaves the
// panel empty, closed by a touch anywhere.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"

class SpPetPanel : public engine::Layer {
public:
    using TouchType = engine::ui::TouchEventType;
    static constexpr const char* kClassName = "SpPetPanel";
    static constexpr const char* kLayout = "Gui/02_Ability_SPpet.csb";
    static constexpr int kTextLevel = 11532;

    // Autoreleased; null when init fails.
    static SpPetPanel* create(int petId);
    // A panel before init(petId), for the makers by class name.
    static SpPetPanel* createEmpty();
    using engine::Layer::init;
    virtual bool init(int petId);
    virtual void onClickUpgradeBtn(engine::Ref* sender, TouchType type);
    virtual void onClickHideBtn(engine::Ref* sender, TouchType type);
    void InitUI();
    // The skill and its effects from the card store, or the empty panel.
    void drawPanel();

    engine::Node* layoutRoot() const { return m_root; }

private:
    SpPetPanel() = default;

    engine::Node* m_root = nullptr;
    engine::Node* m_skillName = nullptr;
    engine::Node* m_skillDes = nullptr;
    engine::Node* m_curLevel = nullptr;
    engine::Node* m_curDes = nullptr;
    engine::Node* m_nextLevel = nullptr;
    engine::Node* m_nextDes = nullptr;
    int m_petId = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPanel(); }, {&LogicEventSystem::EnhanceInfoUpdate}};
};
