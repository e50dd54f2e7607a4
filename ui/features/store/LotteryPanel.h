#pragma once

// The slot machine page of the store: sixteen prize cells in a ring, drawn from the slot machine
// store at its opening and at each of its changes (the cells the store's last draw won glowing),
// one or five draws with a ticket item or a free draw, a light that speeds up, cruises, slows
// down and lands on each won cell in turn (tuning from "temp/lottery.xml"), then the reward list,
// opened on the draw's number. While a draw runs the page fires LotteryResult 1, so the store
// blocks its tabs and closing; 0 when it ends.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace pto::recharge {
class SSlotMachineData;
class SOpenSlotMachineResult;
}

// One prize record: the item, its count, its ring position and the config type of its group.
struct LotteryItemData {
    int32_t itemId = 0;
    int32_t count = 0;
    int32_t position = 0;
    int32_t configType = 0;
};

class LotteryPanel : public engine::Layer {
public:
    static constexpr const char* kName = "LotteryPanel";
    static constexpr const char* kLayout = "Gui/SlotMachine.csb";
    static constexpr const char* kCellTimeline = "Gui/SlotMachine_Cell.csb";
    static constexpr const char* kStoreTimeline = "Gui/Mall_SlotMachine.csb";
    static constexpr const char* kReelFile = "temp/lottery.xml";
    static constexpr const char* kLandingKey = "showGetItemPanel";
    static constexpr const char* kDrawTimeoutKey = "drawTimeout";
    static constexpr const char* kBuyDialogName = "newstorebuyitemgold";
    static constexpr int kCellCount = 16;
    static constexpr int kBonusConfigType = 4;
    static constexpr int kTicketSetting = 3550240;
    static constexpr int kOneCostSetting = 3530240;
    static constexpr int kDiscountSetting = 3540240;
    static constexpr int kLuckSetting = 3510240;
    static constexpr int kBuyItemSetting = 3520240;
    static constexpr int kDrawSound = 227;
    static constexpr int kSpeedUpSound = 224;
    static constexpr int kCruiseSound = 225;
    static constexpr int kSlowDownSound = 226;
    static constexpr int kLandingSound = 228;
    static constexpr int kRefusedTip = 3004;
    static constexpr int kBonusTipText = 10809;
    static constexpr int kRuleText = 10810;
    static constexpr int kNoticeChannel = 6;
    static constexpr float kNoticeInterval = 2.f;
    static constexpr float kResultDelay = 0.5f;
    static constexpr float kLandingSoundDelay = 0.1f;
    // A draw whose result has not come by then is given up and the page unlocked.
    static constexpr float kDrawTimeout = 10.f;
    // The reel ends within this many frames whatever its tuning (two minutes at 30 a second).
    static constexpr int kMaxReelFrames = 3600;

    // The reel's tuning, as "temp/lottery.xml" holds it.
    struct ReelParams {
        int totalAnimRound = 0;
        float intervalDis = 0.f;
        int count1 = 0;
        int count3 = 0;
        float v01 = 0.f, a1 = 0.f, v2 = 0.f, v03 = 0.f, a3 = 0.f, v4 = 0.f, s4 = 0.f;
    };

    static LotteryPanel* create();
    bool init() override;
    ~LotteryPanel() override;

    // On the machine the slot machine store holds; false while it holds none.
    bool initLayer(std::string layoutPath);
    // A free draw is available (reads the slot machine data store, no page).
    static bool IsCanDoLottery();

    void onClickLottery1(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLottery5(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLotteryVIP(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRuleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRuleShowButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSkip(bool selected) { m_skip = selected; }

    void doLottery(int kind);
    // The result of the panel's own draw (the lottery store kept its counts): the draw plays while
    // the panel still waits for it.
    void processSOpenSlotMachineResult(const pto::recharge::SOpenSlotMachineResult& result);
    void playLotteryAnim();
    void update(float dt) override;
    void lotteryAnimStep(int n);
    void showLotteyResultDirectly();
    void showGetItemPanel();
    void UpdateHRLSlotNotice(float dt);
    void drawBroadcast();
    void refreshDoubelReward();
    bool onPanelClosed(const LogicEventArgs& args);
    void releaseItems();

    // Reads the tuning; a missing key reads 0.
    static ReelParams readReelParams(const std::string& path);
    // False (with the reason) for tuning on which the light could never land.
    static bool reelCanLand(const ReelParams& p, size_t wonCells, std::string& why);

    engine::Node* getRoot() const { return m_root; }
    const LotteryItemData* ringSlot(int index) const;
    const std::vector<std::unique_ptr<LotteryItemData>>& bonusList() const { return m_bonus; }
    const std::vector<int>& resultList() const { return m_result; }
    // The number of the draw this page's last result was (0: none yet), which its reward list
    // opens on.
    int wonDraw() const { return m_wonDraw; }
    bool isDrawing() const { return m_drawing; }
    bool isAwaitingResult() const { return m_awaitingResult; }
    bool isReelRunning() const { return m_reelRunning; }
    bool isMultiplied() const { return m_multiplied; }
    int getPhase() const { return m_phase; }
    int getCurrIndex() const { return m_iCurrIndex; }
    int getRound() const { return m_round; }
    int getOneCost() const { return m_oneCost; }
    int getFiveCost() const { return m_fiveCost; }
    int getRunningSound() const { return m_runningSound; }
    bool isInStore() const { return m_inStore; }
    // Five draws cost the one-draw cost times five times the discount in tenths, in single
    // precision, rounded up.
    static int fiveDrawCost(int oneCost, double discount);

private:
    // The one draw: the ring, the counts, the costs and the bonus, from the stores as they are.
    void drawMachine();
    void readSettings();
    void buildRing(const pto::recharge::SSlotMachineData* held);
    void fillCells();
    void refreshCounts(int freeDraws, int openTimes, int cycleTimes);
    engine::Node* cell(int index) const;
    static std::string backPath(int back);
    // What a cell shows: as the layout has it, plain, glowing as won, or lit by a running draw.
    enum class CellLook : uint8_t { Layout, Plain, Won, Lit };
    void playCell(int index, CellLook look);
    // The cells drawn from the ring and the store's last draw; a running draw keeps its lights.
    bool lightsRun() const { return m_awaitingResult || m_reelRunning; }
    void playRunningSound(int sound);
    void stopRunningSound();
    void endDraw();
    void giveUpDraw();
    void openBuyDialog(int need, int owned, bool fiveDraws);

    engine::Node* m_root = nullptr;
    // The ring as the last draw read it from the store.
    std::array<std::unique_ptr<LotteryItemData>, kCellCount> m_ring;
    // What each cell shows now, so a redraw restarts no animation it keeps.
    std::array<CellLook, kCellCount> m_cellLook{};
    // Each cell's backs (Back_1 to Back_3) shown as the layout has them, which an empty cell shows.
    std::array<std::array<bool, 3>, kCellCount> m_layoutBacks{};
    std::vector<std::unique_ptr<LotteryItemData>> m_bonus;
    engine::Node* m_coinBar = nullptr;
    std::vector<int> m_result;
    int m_wonDraw = 0;
    int m_drawCount = 1;
    bool m_drawing = false;
    bool m_awaitingResult = false;
    ui::common::Asker m_asker{"LotteryPanel", this};
    bool m_inStore = false;
    bool m_skip = false;
    bool m_multiplied = false;
    int m_runningSound = -1;
    int m_ticketItem = 0;
    int m_oneCost = 0;
    double m_discount = 0.0;
    int m_fiveCost = 0;
    int m_luckPerDraw = 0;
    int m_buyItem = 0;
    // The reel.
    ReelParams m_params;
    bool m_reelRunning = false;
    int m_phase = 1;
    float m_phaseClock = 0.f;
    double m_position = 0.0;
    double m_prevPosition = 0.0;
    int m_startCell = 0;
    int m_totalCells = 0;
    double m_d0 = 0.0, m_d1 = 0.0, m_d3 = 0.0;
    float m_pauseTimer = -1.f;
    int m_round = 0;
    int m_reelFrames = 0;
    int m_iPrevIndex = -1;
    int m_iCurrIndex = 0;
    ui::common::RedrawDoor m_redraw{this, [this] { drawMachine(); },
                                    {&LogicEventSystem::SlotMachineChange, &LogicEventSystem::DoubleRewardChange}};
    ui::common::NoticeDoor m_notices{this};
};
