#pragma once

// The anniversary bonus-pool page: the limited-time draw's three prize pools, the prizes and
// task of the selected pool, the rule before the draw and the winners after it, with the draw
// and task countdowns; and the winners popup, shown once per installation after a draw.

#include <string>

#include "data/activity/LTDDataMgr.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class LTDPanel : public engine::Layer,
                 public engine::ui::TableViewDataSource,
                 public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/Anniversary_BonusPool.csb";
    static constexpr const char* kRootName = "Anniversary_BonusPool";
    static constexpr const char* kWinnerWndName = "LTDWinnerWnd";
    // Device-wide: the popup opens on the first held draw after installation only.
    static constexpr const char* kWinnerWndFlag = "LTDWinnerWndOpenFlag";
    static constexpr const char* kMissingName = "####error####";
    static constexpr int kGemItem = 20110;
    static constexpr int kDrawnStatus = 4;
    static constexpr int kTextTag1 = 81007;  // 81008, 81009 for levels 2 and 4
    static constexpr int kTextWinners = 81010;
    static constexpr int kTextDrawTime = 81011;
    static constexpr int kTextTaskTime = 81012;
    static constexpr int kPools = 3;
    static constexpr int kPoolLevels[kPools] = {1, 2, 4};

    static LTDPanel* create();
    bool init() override;
    ~LTDPanel() override;
    void update(float dt) override;

    void onClickDrawPoolBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDoTaskBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    // The one draw: the pools, the prizes and the show panel as the store holds them.
    void drawInfo();

    // "#1" of a countdown: the whole seconds as hours, minutes and seconds.
    static std::string countdownText(float seconds);
    // The name of a prize by its item id: a head icon's or an item's, else kMissingName.
    static std::string prizeName(int itemId);

    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    virtual void tableCellTouched_RewardTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell) {}
    virtual engine::Size tableCellSizeForIndex_RewardTableView(engine::ui::TableView* table, long idx);
    virtual engine::ui::TableViewCell* tableCellAtIndex_RewardTableView(engine::ui::TableView* table, long idx);
    virtual long numberOfCellsInTableView_RewardTableView(engine::ui::TableView* table);
    virtual void tableCellTouched_WinnerTableView(engine::ui::TableView* table, engine::ui::TableViewCell* cell) {}
    virtual engine::Size tableCellSizeForIndex_WinnerTableView(engine::ui::TableView* table, long idx);
    virtual engine::ui::TableViewCell* tableCellAtIndex_WinnerTableView(engine::ui::TableView* table, long idx);
    virtual long numberOfCellsInTableView_WinnerTableView(engine::ui::TableView* table);

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* prizeTable() const { return m_prizeTable; }
    engine::ui::TableView* winnerTable() const { return m_winnerTable; }
    int selectedLevel() const { return m_selectedLevel; }
    float drawCountdown() const { return m_drawTime; }
    float taskCountdown() const { return m_taskTime; }

private:
    struct Pool {
        int level = 0;
        engine::Node* select = nullptr;
        engine::Node* num = nullptr;
        engine::Node* failure = nullptr;
        engine::Node* winning = nullptr;
        engine::Node* attended = nullptr;
    };

    void InitUI();
    void refreshPoolPanel();
    void refreshPrizePanel();
    void refreshShowPanel();
    LTDDataMgr::DrawLevel level() const { return static_cast<LTDDataMgr::DrawLevel>(m_selectedLevel); }
    engine::Node* winnerTemplate(int type) const;
    // The answer to the page's own request: the winners popup on the first held draw.
    void openWinnersOnce();

    engine::Node* m_root = nullptr;
    Pool m_pools[kPools];
    engine::Node* m_drawTimeText = nullptr;
    engine::Node* m_prize = nullptr;
    engine::Node* m_prizeCell = nullptr;
    engine::Node* m_show = nullptr;
    engine::Node* m_taskTimeText = nullptr;
    engine::ui::TableView* m_prizeTable = nullptr;
    engine::ui::TableView* m_winnerTable = nullptr;
    int m_selectedLevel = 1;
    float m_drawTime = 0.f;
    float m_taskTime = 0.f;
    ui::common::Asker m_asker{"LTDPanel", this};
    ui::common::RedrawDoor m_redraw{this, [this] { drawInfo(); }, {&LogicEventSystem::LimitDrawInfoChange}};
};

// The winners of a held draw, each with the prize group won.
class LTDWinnerWnd : public engine::Layer,
                     public engine::ui::TableViewDataSource,
                     public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kLayout = "Gui/BonusPool_Winners.csb";
    static constexpr const char* kRootName = "BonusPool_Winners";
    static constexpr int kTextGroup1 = 81014;  // 81015, 81016 for groups 2 and 3

    static LTDWinnerWnd* create();
    bool init() override;
    void InitUI();
    virtual void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }

private:
    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    // The store's winners sent anew, or none after a logout.
    ui::common::RedrawDoor m_redraw{
        this, [this] {
            if (m_table != nullptr) m_table->reloadData();
        },
        {&LogicEventSystem::LimitDrawInfoChange}};
};
