/*
 * Declares a layer that is its own table data source and delegate, so the table's size, count and
 * cell callbacks answer straight from cardSize and cards. The button handlers and message handlers
 * change the state below, and the draw methods read it. Callers use create and then initLayer, and
 * drop the page if initLayer returns false.
 */
#pragma once

// The page behind one daily mushroom-god stage: for stage 0 the player-versus-player opponents
// the server proposes (a paid refresh, a fight against one), for any other stage its sub-stages,
// each open once the one before it is cleared. Three cards in view side by side; the fights left
// today above them.

#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "logic/logic.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace config::petfight {
struct MushroomGodPveStageConfig;
}

class PetFightingSelectPlayer : public engine::Layer,
                                public ILogicEventHandler,
                                public engine::ui::TableViewDataSource,
                                public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "PetFightingSelectPlayer";
    static constexpr const char* kLayout = "Gui/PetPve_Daily_Active_1.csb";
    static constexpr const char* kTeamScreenName = "CPetFightingNewArrayed";
    static constexpr int kRefreshCostSetting = 8120240;
    static constexpr int kInView = 3;

    // What one card shows.
    struct CellData {
        // Also decides how firstValue and the text nodes are used when the card is drawn.
        int kind = 0;  // 0 a sub-stage, 1 an opponent
        std::string userId;
        std::string name;
        unsigned headIcon = 0;
        std::string customHeadIcon;
        int vipLevel = 0;
        bool frozen = false;
        int enhanceId = 0;
        // For a sub-stage, the number in its level text; for an opponent, its index in the list.
        int firstValue = 0;
        // Filled for sub-stages alone, whose tag text shows it.
        int secondValue = 0;
        int fightValue = 0;
        int score = 0;
        std::string description;
        std::vector<int> itemIds;
        // When not empty, its first entry takes the last reward slot and gets the tag; the others
        // are not shown.
        std::vector<int> advancedItemIds;
        // Index into subStages or opponents, depending on kind.
        int position = 0;
        std::string previousName;
        // Stays true for opponents; sub-stages get it from the progress.
        bool open = true;
    };

    static PetFightingSelectPlayer* create();
    PetFightingSelectPlayer();
    ~PetFightingSelectPlayer() override;
    const char* getKind() const override { return kClassName; }
    // Removed, it waits on nothing: a late answer is used up unseen.
    void cleanup() override;

    // A stageId of 0 selects the opponents' mode. A buffItemId of 0 or less means no buff is sent
    // with a fight.
    bool initLayer(int stageId, int buffItemId);
    void initActiveStageData();
    void initPVPData();
    void refreshUI();
    void drawRefreshCost();
    void refreshBattleTimes();
    // Takes effect after a short delay and does nothing when three cards or fewer exist.
    void gotoCenterPage();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLeftButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRightButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRefreshButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickArrayButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRulerButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onPlayBattleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onMushroomInfoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // Replaces the whole opponent list and the day's count; serves the first request and the
    // refresh alike.
    void _processSMushroomGodPvpInfo(const pto::logic::SMushroomGodPvpInfo& message);
    bool onPetFightingResultClosed(const LogicEventArgs& args);

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override {}
    // The same for each index, measured from the layout's card in initLayer.
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override { return cardSize; }
    engine::Size cellSizeForTable(engine::ui::TableView* table) override { return cardSize; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override { return static_cast<long>(cards.size()); }
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return tableView; }
    const std::vector<CellData>& getCards() const { return cards; }
    int getBuffItemId() const { return buffItemId; }
    // False until the price setting has been read in full, and for stage pages, which do not read
    // it.
    bool refreshAvailable() const { return refreshCostKnown; }

private:
    void synItems();
    void readFightCounts();
    void _setCell(engine::Node* cell, const CellData& card);
    bool _sendDataToSeverForPVP(const MushroomGodPvpUserInfo& opponent);
    bool _sendDataToSeverForActiveStage(int stageId, int subStageId, int difficulty);
    // The stage's progress, 0 when the model has no record of it.
    int progress() const;
    void setOffsetX(float x);
    void drawPage();

    // Null until initLayer has loaded the layout; the event handlers test it because they can run
    // earlier.
    engine::Node* rootNode = nullptr;
    engine::ui::TableView* tableView = nullptr;
    engine::Size cardSize;
    int stageId = 0;
    // Set once in initLayer from stageId being 0.
    bool pvp = false;
    // Goes back to 0 when a fight's result closes.
    int buffItemId = 0;
    // Points at records the config tables hold; the page does not delete them. Stays empty in the
    // opponents' mode.
    std::vector<const config::petfight::MushroomGodPveStageConfig*> subStages;
    std::vector<MushroomGodPvpUserInfo> opponents;
    // What the table shows. Rebuild it before reloadData, since the cell count and contents are
    // read from it.
    std::vector<CellData> cards;
    int refreshItemId = 0;
    int refreshCount = 0;
    bool refreshCostKnown = false;
    // Wide enough to hold the server's unsigned count unchanged.
    int64_t fightsDone = 0;
    // Fights allowed per day; -1 stands for no limit in the counter's display.
    int dailyMax = 0;
    // Ties requests to this page; cleanup ends it, and with it the callbacks that capture the
    // page.
    ui::common::Asker m_asker{"PetFightingSelectPlayer", this};
    ui::common::NoticeDoor m_notices{this};
    // Changes to the team or to item counts both lead to drawPage, once initLayer has opened this
    // door.
    ui::common::RedrawDoor m_redraw{this, [this] { drawPage(); },
                                    {&LogicEventSystem::PVEArrayedChange, &LogicEventSystem::ItemCountsChange}};
};
