#pragma once

// The anniversary's time-limited ranking page: one player ranking whose type the server names
// in its time-limited rank info, the rewards of each rank band, the own rank and a countdown to
// the end of the ranking's period. The hub owns it and removes it; it has no close control.

#include <map>
#include <string>

#include "data/rank/RankingListManager.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class RankingListHUD_Limit : public engine::Layer,
                             public engine::ui::TableViewDataSource,
                             public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/Anniversary_RankList_Timed.csb";
    static constexpr const char* kRootName = "RankingList";
    static constexpr const char* kTimeKey = "updateTime";
    static constexpr int kGuildRank = 27;
    static constexpr int kIslandRank = 44;
    static constexpr int kMushroomGodRank = 49;
    static constexpr int kIslandJump = 30000;
    static constexpr int kTextNoRank = 11000;
    static constexpr int kTextOneRank = 82061;
    static constexpr int kTextRankBand = 82062;
    static constexpr int kTextCountdown = 82063;
    static constexpr int kItemsPerRow = 4;

    // Rank type to the page title's and the value column head's text ids (0 for other types).
    static const std::map<int, int>& RankTitleDic();
    static const std::map<int, int>& RankTypeDic();

    static RankingListHUD_Limit* create();

    void show();
    // The one draw: the info's type, its global list and the reward bands.
    void refreshRankInfo();
    // The own rank and the rows of that list as the store holds it; none without the list.
    void updateRankingList(int rankType, bool global);
    void updateTime(float dt);

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    void tableCellHighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override { return m_rowCount; }
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    int rankType() const { return m_rankType; }
    bool isGlobal() const { return m_global; }
    // A tap on the row at that index of the shown list.
    void onRowTapped(long idx);

private:
    void build();
    void fillRewards();

    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_rowTemplate = nullptr;
    int m_rankType = 0;
    bool m_global = false;
    long m_rowCount = 0;
    // Held while it is up, as every ranking window: another closing leaves its list received.
    RankingListManager::ListsHeld m_lists;
    // The profile card a row asks for opens on its answer to this window.
    ui::common::Asker m_asker{"RankingListHUD_Limit", this};
    // The own row's mark reads the player's own id: a sync of the own role redraws it too.
    ui::common::RedrawDoor m_redraw{
        this,
        [this] { refreshRankInfo(); },
        {&LogicEventSystem::SettingsChanged, &LogicEventSystem::RankingListUpdate,
         &LogicEventSystem::TimeLimitedRankUpdate, &LogicEventSystem::RoleLevelInfoUpdate}};
};
