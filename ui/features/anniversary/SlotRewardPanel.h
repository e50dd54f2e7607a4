#pragma once

// The anniversary lucky-draw board: ten prize cells, each won once; a draw costs the cost item
// in an amount that grows with the prizes won. After the server's result a light runs round the
// board, speeds up, cruises, slows down and stops on the drawn cell (tuning from
// "temp/SlotReward.xml"), then the gain popup follows. While a draw runs the panel ignores its
// draw and close buttons.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/store/GetItemData.h"
#include "ui/features/store/LotteryPanel.h"

namespace pto::shop {
class SGetCellPrizeDrawInfo;
}

// One filled board cell.
struct SlotRewardItemData {
    int32_t itemId = 0;
    std::string text;
    int64_t count = 0;  // the server's uint32 whole
    int32_t showPos = 0;
    int32_t grandType = 0;
    bool won = false;
};

class SlotRewardPanel : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Anniversary_LuckyDraw.csb";
    static constexpr const char* kRootName = "LuckyDraw";
    static constexpr const char* kCellLayout = "Gui/LuckyDraw_Cell.csb";
    static constexpr const char* kLightLayout = "Gui/SlotMachine_Cell.csb";
    static constexpr const char* kSpinFile = "temp/SlotReward.xml";
    static constexpr const char* kGainKey = "showGetItemPanel";
    static constexpr const char* kResultTimeoutKey = "slotRewardTimeout";
    static constexpr int kCells = 10;
    static constexpr int kBuyItem = 1950110;
    static constexpr int kRulesId = 306;
    static constexpr int kRefusedTip = 3004;
    static constexpr int kNoticeChannel = 6;
    static constexpr float kNoticeInterval = 2.f;
    static constexpr float kGainDelay = 0.5f;
    // A draw whose result has not come by then stops holding the board.
    static constexpr float kResultTimeout = 10.f;
    static constexpr int kDrawSound = 227;
    static constexpr int kSpeedUpSound = 224;
    static constexpr int kCruiseSound = 225;
    static constexpr int kSlowDownSound = 226;
    static constexpr int kArrivalSound = 228;
    // The light stops within this many frames whatever its tuning.
    static constexpr int kMaxSpinFrames = LotteryPanel::kMaxReelFrames;

    static SlotRewardPanel* create();
    bool init() override;
    ~SlotRewardPanel() override;

    // False when the activity store holds no draw info (the layout is added all the same). The
    // board draws what the store holds at each draw, again on every CellPrizeDrawInfo.
    bool initLayer(const std::string& layoutPath);
    // The one draw: the prizes in their cells, the title, the next draw's cost and whether any
    // prize is left. Never acts; the cells' animations are the draw's and the light's, not its.
    void drawBoard();

    void onClickSlotReward(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRulerButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);

    void doSlotReward(int times);
    void updateCostInfo();
    bool IsCanDoSlotReward() const;
    void updateTime(float dt);
    void UpdateHRLSlotNotice(float dt);
    void drawBroadcast();
    void update(float dt) override;

    bool onSlotRewardResult(const LogicEventArgs& args);
    void playSlotRewardAnim();
    void SlotRewardAnimStep(int count);
    void showLotteyResultDirectly();
    void showGetItemPanel();

    engine::Node* getRoot() const { return m_root; }
    engine::Node* cell(int index) const { return index >= 0 && index < kCells ? m_cells[index] : nullptr; }
    const SlotRewardItemData* slot(int index) const;
    bool isBusy() const { return m_busy; }
    bool isSpinning() const { return m_spinning; }
    int getCostItem() const { return m_costItem; }
    int getCostCount() const { return m_costCount; }
    int getCurrIndex() const { return m_currIndex; }
    int getRound() const { return m_round; }
    int getPhase() const { return m_phase; }
    int getSound() const { return m_sound; }
    const std::vector<int>& results() const { return m_results; }
    const std::vector<std::unique_ptr<GetItemData>>& gains() const { return m_gains; }

private:
    // The cost of the next draw: the consume entry at the won count, the last one past the end.
    bool nextCost(int& item, int& count) const;
    void playCell(int index, const char* layout, const char* animation, bool loop, int tag);
    void lightCells(bool arrival);
    void switchSound(int sound);
    void stopSound();
    void endDraw();
    void giveUpWaiting();

    // The activity store's draw info now; null when it holds none.
    const pto::shop::SGetCellPrizeDrawInfo* info() const;

    engine::Node* m_root = nullptr;
    std::vector<std::unique_ptr<SlotRewardItemData>> m_slots;
    std::array<engine::Node*, kCells> m_cells{};
    int m_costItem = 0;
    int m_costCount = 0;
    bool m_busy = false;
    bool m_waiting = false;
    ui::common::Asker m_asker{"SlotRewardPanel", this};
    std::vector<int> m_results;
    std::vector<std::unique_ptr<GetItemData>> m_gains;
    engine::Node* m_coinBar = nullptr;
    int m_sound = -1;
    // The spin.
    LotteryPanel::ReelParams m_params;
    bool m_spinning = false;
    int m_prevIndex = -1;
    int m_currIndex = 0;
    int m_target = 0;
    int m_round = 0;
    int m_phase = 1;
    int m_spinFrames = 0;
    double m_elapsed = 0.0;
    double m_phaseStart = 0.0;
    double m_distance = 0.0;
    double m_prevDistance = 0.0;
    double m_start1 = 0.0, m_end1 = 0.0, m_start3 = 0.0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawBoard(); }, {&LogicEventSystem::CellPrizeDrawInfo}};
};
