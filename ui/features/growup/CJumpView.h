#pragma once

// The where-to-get view: an item (or an enhance card's piece item) with its name, description
// and piece counter, the ways to obtain it (the item's way list completed with the shops and
// pet eggs offering it now) and a second list that expands a way into its pet fighting stages.
// A way's go button closes the view and opens the screen that gives the item.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "config/item/ItemRecords.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class CJumpView : public engine::Layer,
                  public engine::ui::TableViewDataSource,
                  public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CJumpView";
    static constexpr const char* kLayout = "Gui/Ability_GetWay.csb";
    static constexpr int kMainTable = 1;
    static constexpr int kStageTable = 2;
    static constexpr int kTextPetsNeeded = 191103;
    static constexpr int kTextAheadConfirm = 98003;
    static constexpr int kTextAheadOpened = 98004;
    static constexpr int kTextNoStageNormal = 91001;
    static constexpr int kTextNoStageHard = 91002;
    static constexpr int kTextPveLockedConfirm = 98007;
    static constexpr int kTextPveOpenedBefore = 98008;
    static constexpr int kTextDropDetails = 1228;
    static constexpr int kTextPrizeDetails = 1229;
    static constexpr int kSiteLevelCap = 10;

    enum JumpItemUIType : int {
        Expandable = 0,
        Go = 1,
        Ahead = 2,
        Done = 3,
        Unavailable = 4,
        NotComputed = 5,
    };
    struct JumpCellData {
        int32_t wayId = 0;
        bool jumpable = true;
        bool available = true;
        JumpItemUIType state = NotComputed;
    };
    using Group = std::tuple<config::item::ItemJumpType, JumpItemUIType, std::vector<JumpCellData>>;

    // Set when the only way group was a checkpoint group split into one row per way.
    static inline bool staticIsImproveView = false;

    static CJumpView* create();
    CJumpView();
    ~CJumpView() override;
    const char* getKind() const override { return kClassName; }

    // False when a card has no piece item; the close button and back key work either way.
    bool initLayer(int id, bool pieceCounter, bool isItem, int extra = -1);

    void synItems();
    void addJumpItemToV2JumpTypeCells(const config::item::ItemJumpGroupConfig* way, bool jumpable, bool atFront);
    void checkData();
    void askAchievements();
    JumpItemUIType checkStateForSecond(JumpCellData& cell);
    JumpItemUIType checkStateForFirst(Group& group);
    bool checkJumpTypeCellOpen(const JumpCellData& cell) const { return cell.available && cell.jumpable; }
    bool checkJumpTypeCellHasPrized(int map, int difficulty);
    static bool staticLessOpenedOutForFirst(const Group& a, const Group& b);
    static bool staticLessOpenedOutForSecond(const JumpCellData& a, const JumpCellData& b);

    void refreshInfo();
    void refreshUI();
    // The ways worked out again from the stores and drawn, the stage list kept on its group.
    void redrawWays();
    void switchOpenTabview(int which);
    void setCell(engine::Node* node, const JumpCellData& cell, JumpItemUIType state, int index);
    void setCell(engine::Node* node, const Group& group, int index);
    static std::string getDiffTips(int difficulty);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPVECloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickWatchButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGoButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // Table view callbacks.
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) override {}
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    const std::vector<Group>& groups() const { return m_groups; }
    int shownItem() const { return m_itemId; }
    engine::Node* layout() const { return m_layout; }
    engine::ui::TableView* mainTable() const { return m_mainTable; }
    engine::ui::TableView* stageTable() const { return m_stageTable; }
    bool mainListShown() const { return m_mainShown; }

private:
    void close();
    const config::item::ItemJumpGroupConfig* wayRecord(int wayId) const;
    void runWay(const config::item::ItemJumpGroupConfig& way, JumpItemUIType state);
    // The pet fighting ways; true when the view closes.
    bool runPetFightWay(const config::item::ItemJumpGroupConfig& way, int map, int difficulty, JumpItemUIType state);
    void confirmAheadWay(int map, int difficulty);
    // The PvE world map way; it closes the view itself.
    void runPveMapWay(int mapId);
    void openWorldMapAt(int position);
    engine::ui::TableView* replaceList(const std::string& part, int tag);
    void showCounter(int held, int needed);
    // The pet fighting mode's lock: false, with its tip, while too few pets are owned.
    bool petFightOpen();
    void tip(int textId, const std::string& text);

    int m_id = 0;
    int m_itemId = 0;
    bool m_pieceCounter = false;
    bool m_isItem = false;
    int m_extra = -1;
    engine::Node* m_layout = nullptr;
    engine::Node* m_mainTemplate = nullptr;
    engine::Node* m_stageTemplate = nullptr;
    engine::ui::TableView* m_mainTable = nullptr;
    engine::ui::TableView* m_stageTable = nullptr;
    engine::Size m_mainCellSize;
    engine::Size m_stageCellSize;
    std::vector<Group> m_groups;
    int m_selectedGroup = 0;
    int m_selectedStage = 0;
    bool m_mainShown = true;
    bool m_firstSync = true;
    bool m_askAchievements = false;
    ui::common::Asker m_asker{"CJumpView", this};
    bool m_closed = false;
    // (map, difficulty) -> positions in the store's pet fighting tasks, built on first use.
    std::map<std::pair<int, int>, std::vector<int>> m_taskCache;
    // Cleared when the view goes: what a pending confirmation holds instead of the view.
    std::shared_ptr<CJumpView*> m_handle;
    // What a way's state is worked out from: the tasks' prizes, the achievements, the pet fight's
    // progress, the PvE levels passed and the shops that sell the item (the slot machine's among
    // them); the card's piece counter is the card store's, counting the pieces the bag holds.
    ui::common::RedrawDoor m_redraw{this, [this] { redrawWays(); },
                                    {&LogicEventSystem::TaskInfoUpdate, &LogicEventSystem::OpenAchievement,
                                     &LogicEventSystem::NewAchievementChange, &LogicEventSystem::PVEArrayedChange,
                                     &LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::UserLevelDataUpdate,
                                     &LogicEventSystem::StoreDataChange, &LogicEventSystem::SlotMachineChange,
                                     &LogicEventSystem::ItemCountsChange}};
};
