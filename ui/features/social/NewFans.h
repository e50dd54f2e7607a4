#pragma once

// The lobby's notice of something new: a new fan (bit 1), a new chat message (bit 2) or a new
// growth task (bit 4), one cell each with a close and a look button. It keeps no data; it goes
// when its last cell closes.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

class NewFans : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "NewFans";
    static constexpr const char* kLayout = "Gui/NewFans.csb";
    static constexpr int kNewFan = 1, kNewMessage = 2, kNewGrowupTask = 4;

    static NewFans* create();

    bool initLayer();
    void showType(int bits);
    void hideType(int bits);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickShowDetailPanelButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickShowChatPanelButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickShowGrowupTaskPanelButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }

private:
    // Hides the touched button's parent, then leaves when no cell shows.
    void closeCellOf(engine::Ref* sender);
    void leaveWhenEmpty();

    engine::Node* m_root = nullptr;
};
