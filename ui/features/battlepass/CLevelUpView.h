#pragma once

// The popup that announces a new battle pass level.

#include "engine/Node.h"
#include "events/LogicEventSet.h"

class CLevelUpView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CLevelUpView";
    static constexpr const char* kLayout = "Gui/BattlePass_LevelUp.csb";

    static CLevelUpView* create();
    bool initLayer();
    void onClickCloseButton(engine::Ref* sender, int type);

    engine::Node* root() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
};
