#pragma once

// The lobby's live window: the matches being played now that can be watched, two a row, with
// tabs for the kinds of list. A tap on a player's head asks for the profile; a tap elsewhere on
// a match asks to confirm, then asks the server to watch it.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "ui/common/Asker.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Timeline;
}
namespace pto::room {
class SMatchObListResponse_OBInfo;
}

class SpectatorHUD : public engine::Layer,
                     public engine::ui::TableViewDataSource,
                     public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "SpectatorHUD";
    static constexpr const char* kLayout = "Gui/LiveWnd.csb";
    static constexpr const char* kEmptyPicture = "Ver_6/Image/zanwu.png";
    static constexpr int kTextWaiting = 80001;
    static constexpr int kTextConfirmWatch = 80002;
    static constexpr int kTextNotSent = 3004;
    static constexpr int kTextGameType = 20100;
    // The lobby asks for the live list again when it is entered after watching.
    static constexpr int kReturnAfterWatching = 1;
    // The clock stops at 06:30.
    static constexpr int64_t kMaxGameSeconds = 390;

    static SpectatorHUD* create();

    void show();
    // Draws the store's list again, as a change of the list does.
    void updateMatchOBList();
    void hide();
    void checkTabBtn();

    void onClickButtonBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTab(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    // Seconds played of a match started at `startMs` when the server clock reads `nowMs`,
    // clamped to 0..390 (a start in the future counts as 0).
    static int64_t elapsedSeconds(int64_t nowMs, uint64_t startMs);

    engine::Node* root() const { return m_root; }
    engine::Timeline* timeline() const { return m_timeline; }
    engine::ui::TableView* table() const { return m_table; }
    engine::Node* emptyPicture() const { return m_empty; }
    int currentTab() const { return m_tab; }
    long rowCount() const;

private:
    // The one draw: the tabs, and the rows of the store's list for the current tab, none while
    // the tab's own list is still out (a list asked before the tab changed is not drawn over it).
    void drawList();
    void fillMatch(engine::Node* panel, const pto::room::SMatchObListResponse_OBInfo& match);
    // The shown matches' clocks, each second: a match goes on being played while it is listed.
    void tickClocks();
    void askToWatch(const pto::room::SMatchObListResponse_OBInfo& match);
    void playOut();

    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    engine::Node* m_list = nullptr;
    engine::Node* m_cellTemplate = nullptr;
    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_empty = nullptr;
    int m_tab = 0;
    // The shown tab's list was asked for and has not come.
    bool m_awaitingTab = false;
    // Its requests, and their waits, end with the window.
    ui::common::Asker m_asker{kClassName, this};
    // The match clocks read the server's clock.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawList(); },
                                    {&LogicEventSystem::SettingsChanged, &LogicEventSystem::ObListUpdate,
                                     &LogicEventSystem::ServerTimeSync}};
};
