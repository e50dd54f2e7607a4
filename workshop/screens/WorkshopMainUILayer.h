#pragma once

// The workshop's main page under the room lobby ("CreativeWorkshopHall"): the own maps three to
// a row, the workshop level with its rule tip and level-up popup, and the create, reset, own
// creator page and close buttons. It keeps no map data: every reload reads the workshop model.

#include <cstdint>
#include <string>

#include "data/role/RoleClamp.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/Asker.h"
#include "workshop/screens/WorkshopWindowKit.h"

namespace workshop::mainpage {

// Rows of three for `count` maps; none while the index is not loaded.
int rowCount(int count, bool loaded);

// What the level block shows for experience `exp` against the next level's `next` (absent at
// the top level): the number text's arguments and the bar, computed in 64 bits and held to
// 0..100.
struct LevelView {
    bool top = false;
    int64_t exp = 0;
    int64_t next = 0;
    int bar = 0;
};
LevelView levelView(int64_t exp, bool hasNext, int64_t next);
// The id of the record that holds the experience of the level after `level`; 0, no record, for
// a level the server sends whose id would lie past an int.
inline int nextLevelRecordId(int level) { return data::levelRowId(level, 10109); }

// The last-played text: its dictionary id and arguments, from local calendar fields of the
// last-played and the current second (a last-played time after it counts as now).
struct LastPlayed {
    int text = 0;
    int arg1 = 0;
    int arg2 = 0;
    int args = 0;
};
LastPlayed lastPlayed(int64_t lastPlayTime, int64_t now);

}  // namespace workshop::mainpage

class WorkshopMainUILayer : public engine::Layer,
                            public engine::ui::TableViewDataSource,
                            public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kHallName = "CreativeWorkshopHall";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_MainScene_0.csb";
    static constexpr const char* kLayoutName = "CreativeWorkshopMain";
    static constexpr const char* kLevelUpLayout = "Gui/CreativeWorkshop_LevelUp.csb";
    static constexpr const char* kLevelKeyPrefix = "CustomMapLevel_";
    static constexpr const char* kLevelUpKey = "DelayShowWorkshopLevelUp";
    static constexpr float kLevelUpDelay = 1.0f;
    static constexpr int kExpText = 15033;
    static constexpr int kHotText = 100154;
    static constexpr int kMapLimitText = 100162;
    static constexpr int kAuthorText = 100194;
    static constexpr int kResetConfirmText = 100196;
    static constexpr int kLevelUpText = 100270;
    static constexpr int kNeverPlayedText = 3512;
    static constexpr int kYearsText = 3511;
    static constexpr int kMonthsText = 3510;
    static constexpr int kDaysText = 3509;
    static constexpr int kTodayText = 3508;
    static constexpr int kRefusedText = 3004;
    static constexpr int kReturnFromEditor = 3;

    // Null when the layout does not load.
    static WorkshopMainUILayer* create();
    ~WorkshopMainUILayer() override;

    void onClickCloseBtn(engine::Ref* sender);
    void onClickCreateMapBtn(engine::Ref* sender);
    void onClickResetMapBtn(engine::Ref* sender);
    void OnClickMyCreativeWorkShop(engine::Ref* sender);
    void onClickMyMapCell(engine::Ref* sender);
    void onClickMyMapTab(engine::Ref* sender);
    void LoadMapList(bool keep);
    void ShowWorkshopLevelUp();
    void InitMapList() {}
    void SetMyMapTab(int) {}
    void update(float) override {}

    static void InitLastPlayedUIData(engine::Node* text, int64_t lastPlayTime);

    // table view
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    engine::Node* rootNode() const { return rootNode_; }
    engine::Node* pageNode() const { return pageNode_; }
    engine::ui::TableView* mapTableView() const { return mapTableView_; }

private:
    bool build();
    void fillLevel(const engine::Node* block);
    void openDetail(int index);
    void fillSlot(engine::Node* slot, int index);

    engine::Node* rootNode_ = nullptr;
    engine::Node* pageNode_ = nullptr;
    engine::ui::TableView* mapTableView_ = nullptr;
    ui::common::Asker asker_{"WorkshopMainUILayer", this};
    // The map list and its covers, from the workshop and cover stores, rows keeping their place,
    // and the creator level from the own profile.
    ui::common::RedrawDoor redraw_{this,
                                   [this] {
                                       LoadMapList(true);
                                       fillLevel(pageNode_);
                                   },
                                   {&LogicEventSystem::WorkshopDataUpdate, &LogicEventSystem::CoverIconUpdate,
                                    &LogicEventSystem::CoverIconDownload, &LogicEventSystem::CreatorProfileUpdate}};
};
