#pragma once

// The result screen of PvE maps: a window with the win or lose title, the PvE level reached
// and the looted items five to a row, over the still picture of the last frame. It shows once
// both the screenshot and the game-over summary are there, or 10 s after the screenshot
// without a summary (with no loot), so its close button is always reached. It opens on the match
// and draws the role store's latest summary of it once shown, at each change.

#include <cstdint>
#include <utility>
#include <vector>

#include "battle/ui/BattleResultBase.h"
#include "engine/ui/TableView.h"
#include "ui/common/RedrawDoor.h"

namespace pto::common {
class SSyncGameOverInfo;
}

class BattleResult_PVE : public BattleResultBase,
                         public engine::ui::TableViewDataSource,
                         public engine::ui::TableViewDelegate {
public:
    static constexpr const char* SCREEN_SHOT_NAME = "BattleResult_PVE.png";
    static constexpr int kItemsPerRow = 5;
    static constexpr int kLootAward = 5;
    static constexpr int kTripleSetting = 12110240;
    static constexpr int kRoundText = 120006;
    static constexpr int kAdShareType = 141;
    static constexpr int kAdPlacement = 5;
    // Without a summary the window shows this long after the screenshot (the standard screen's
    // fallback time).
    static constexpr float kSummaryFallback = 10.0f;

    static BattleResult_PVE* create() { return engine::createObject<BattleResult_PVE>(); }
    ~BattleResult_PVE() override;

    bool init() override;
    // The match whose summary the screen draws.
    bool initLayer(uint64_t matchId);
    void InitUI();
    void processSSyncGameOverInfo(pto::Message* message, zeph::net::PtoWatcher* watcher) override;
    void onCaptureScreenSuccess(engine::Node* node, int rank) override;
    void update(float dt) override;
    void ShowTitle(bool win);

    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override {}

    // Read by tests.
    engine::Node* getLayout() const { return m_layout; }
    engine::ui::TableView* getLootTable() const { return m_lootTable; }
    // The loot the window shows: (item id, the server's uint32 count whole), none before it shows.
    std::vector<std::pair<int, int64_t>> getLoot() const;

private:
    engine::Node* wnd() const;
    // The role store's latest summary of this screen's match, or null.
    const pto::common::SSyncGameOverInfo* summary() const;
    // The one draw: once shown, the triple mark and the loot from the store's summary.
    void drawSummary();

    engine::ui::TableView* m_lootTable = nullptr;
    uint64_t m_matchId = 0;
    bool m_screenshotDone = false;
    bool m_summaryOverdue = false;
    bool m_shown = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawSummary(); }, {&LogicEventSystem::MatchSummaryUpdate}};
};
