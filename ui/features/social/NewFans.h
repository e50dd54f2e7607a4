#pragma once

// The lobby's notice of something new: a new fan (bit 1), a new chat message (bit 2) or a new
// growth task (bit 4), one cell each with a close and a look button. The news pending is the
// friend store's; a strip shows the kinds it was opened for (the lobby's strip fans and
// messages, a team room's growth tasks). A cell closed or looked at is news seen; the strip goes
// when a press leaves it no cell.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class NewFans : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "NewFans";
    static constexpr const char* kLayout = "Gui/NewFans.csb";
    static constexpr int kNewFan = 1, kNewMessage = 2, kNewGrowupTask = 4;
    static constexpr int kEveryNews = kNewFan | kNewMessage | kNewGrowupTask;

    static NewFans* create();

    bool initLayer(int kinds = kEveryNews);
    // News told: the store keeps it, and every strip of its kind shows it.
    void showType(int bits);
    // News seen elsewhere (its window opened): the strip goes when nothing is left to show.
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
    void drawCells();
    int shownNews() const;

    engine::Node* m_root = nullptr;
    int m_kinds = kEveryNews;
    ui::common::RedrawDoor m_redraw{this, [this] { drawCells(); }, {&LogicEventSystem::NewsTipsChange}};
};
