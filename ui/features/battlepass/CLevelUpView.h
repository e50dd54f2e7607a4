#pragma once

// The popup that announces a new battle pass level: the pass's level as the store holds it, at
// the opening and at each of the pass's changes. A pass that holds no level (cleared) has none
// to announce: the popup closes.

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

class CLevelUpView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CLevelUpView";
    static constexpr const char* kLayout = "Gui/BattlePass_LevelUp.csb";

    static CLevelUpView* create();
    bool initLayer();
    void onClickCloseButton(engine::Ref* sender, int type);

    engine::Node* root() const { return rootNode; }

private:
    void drawLevel();

    engine::Node* rootNode = nullptr;
    ui::common::NoticeDoor m_notices{this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawLevel(); }, {&LogicEventSystem::BattlePassInfoChange}};
};
