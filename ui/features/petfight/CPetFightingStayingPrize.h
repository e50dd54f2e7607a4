#pragma once

// The idle loot window: what the staying team earned (boxes, coins, exp mushrooms, the time
// idled), the items of the boxes as the server lists them, the month card offer and the
// server-wide list of special prizes. Whichever way it goes, it collects the loot. The earned
// figures and the box items are read from the stores at each draw (every second, and on the
// stay's, the month card's, the weapons', the VIP's and the server clock's events) and at the
// close press, never kept.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace pto::logic {
class SGetSpecialStayPrizeList;
}

// One special prize as the list keeps it.
struct StayPrizeInfo {
    std::string userId;
    std::string nickName;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    uint64_t timeStamp = 0;
    uint32_t stageUid = 0;
    uint32_t itemId = 0;
    uint32_t vipLevel = 0;
    bool frozen = false;
};

// What both windows share: one table of rows, its touches, scrolls and zooms ignored.
class PetFightTableWindow : public engine::Layer,
                            public ILogicEventHandler,
                            public engine::ui::TableViewDataSource,
                            public engine::ui::TableViewDelegate {
public:
    // With `reload` the table is built again; otherwise its rows are refilled in place.
    void freshTableView(bool reload);

    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) override {}
    engine::Size cellSizeForTable(engine::ui::TableView* t) override { return tableCellSizeForIndex(t, 0); }
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::ui::TableView* getTable() const { return table; }

protected:
    engine::ui::TableView* table = nullptr;
};

class CPetFightingStayingPrize : public PetFightTableWindow {
public:
    static constexpr const char* kClassName = "CPetFightingStayingPrize";
    static constexpr const char* kLayout = "Gui/PetPVE_IdleMap_Loot.csb";
    static constexpr const char* kListName = "CPetFightingStayingListForAll";
    static constexpr int kTextTips = 93002;
    static constexpr int kTextMonthCard = 93004;
    static constexpr int kTextDays = 471;
    static constexpr int kTextHours = 472;
    static constexpr int kTextMinutes = 473;
    static constexpr int kTextSeconds = 474;
    static constexpr int kTextRefused = 3004;
    static constexpr int kRechargePage = 2;

    static CPetFightingStayingPrize* create();
    const char* getKind() const override { return kClassName; }
    // Going away, whichever way (a close, the hub, the scene): collects what accrued, once.
    void cleanup() override;

    bool initLayer();
    void showTime(int seconds);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOpenListButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAddButton(engine::Ref* sender, engine::ui::TouchEventType type);

    void processSGetSpecialStayPrizeList(const pto::logic::SGetSpecialStayPrizeList& message);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    engine::Node* getRoot() const { return rootNode; }
    // The box items the window lists: the store's.
    const std::vector<std::pair<int32_t, int64_t>>& getItems() const;

private:
    engine::Node* rootNode = nullptr;
    engine::Size cellSize;
    // The loot as the stores hold it now, drawn whole: the figures, the month card offer, the items.
    void drawLoot();

    bool m_collected = false;

    ui::common::Asker m_asker{kClassName, this};
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawLoot(); },
                                    {&LogicEventSystem::PetFightHurdlesUpdate, &LogicEventSystem::PVEArrayedChange,
                                     &LogicEventSystem::RechargeOpen, &LogicEventSystem::WeaponIslandTip,
                                     &LogicEventSystem::VIPInfoChange, &LogicEventSystem::ServerTimeSync}};
};

// The special prizes other players won while staying: one read-only row each, at most 50.
class CPetFightingStayingListForAll : public PetFightTableWindow {
public:
    static constexpr const char* kClassName = "CPetFightingStayingListForAll";
    static constexpr const char* kLayout = "Gui/PetPVE_IdleMap_LootList.csb";
    static constexpr int kMaxRows = 50;
    static constexpr int kTextMinutesAgo = 94019;
    static constexpr int kTextHoursAgo = 94020;
    static constexpr int kTextDaysAgo = 94021;
    static constexpr int kTextNormalStage = 94045;

    static CPetFightingStayingListForAll* create();
    const char* getKind() const override { return kClassName; }

    // The list the pet fight store holds (the last one asked for), read at each draw.
    bool initLayer();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void refreshUI();

    // Whole seconds from a win stamp to now, both in server milliseconds; 0 for a stamp ahead.
    static int64_t secondsSince(uint64_t stampMs, int64_t nowMs);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    engine::Node* getRoot() const { return rootNode; }
    std::vector<StayPrizeInfo> getPrizes() const;
    int getShownCount() const;

private:
    void fillRow(engine::Node* row, const StayPrizeInfo& prize) const;

    engine::Node* rootNode = nullptr;
    engine::Size cellSize;
    float rowSpacing = 0.f;
};
