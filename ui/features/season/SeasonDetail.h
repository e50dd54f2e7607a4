#pragma once

// The current ranked season: its number, the time left, and the season rewards by rank band
// with this calendar month's items; a button opens the past seasons. The season's number, time
// and the past seasons' button are drawn by updateSeasonInfo() through the redraw door on every
// season change.

#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"

namespace config::fight {
struct FightLevelRewardConfig;
}

class SeasonDetail : public engine::Layer,
                     public engine::ui::TableViewDataSource,
                     public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/SeasonInfo.csb";
    static constexpr const char* kName = "SeasonDetail";
    static constexpr int kSlots = 5;
    // The top band lists ranks up to this many stars.
    static constexpr int kTopLevel = 100;
    static constexpr int kTopStars = 491;

    static SeasonDetail* create();
    bool init() override;

    bool initLayer();
    void updateSeasonInfo();
    void initRewardPanel();
    void onClickHomeButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onSeasonHistoryButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView*) override { return static_cast<long>(m_rows.size()); }
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    const std::vector<const config::fight::FightLevelRewardConfig*>& rows() const { return m_rows; }

private:
    void fillRow(engine::Node* row, const config::fight::FightLevelRewardConfig& band);
    // The bands of the levels open now, drawn into the table.
    void drawBands();

    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_rowTemplate = nullptr;
    std::vector<const config::fight::FightLevelRewardConfig*> m_rows;
    // The season's time and the bands of the levels open, the player's lit, as the role holds them;
    // the rewards of the month the server's clock is in.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { updateSeasonInfo(); },
                                    {&LogicEventSystem::SeasonInfoUpdate, &LogicEventSystem::RoleLevelInfoUpdate,
                                     &LogicEventSystem::ServerTimeSync}};
};
