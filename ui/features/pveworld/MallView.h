#pragma once

// The equipment-box mall of the PvE world: two boxes with a single and a ten draw each, a
// free single draw per box on a server-set cool-down with its countdown, the drop list of each
// box, the drop-rate rules, the server's banner and the double-reward badge. A draw's answer
// plays the box's opening, then the item-gain popup and one equipment popup per won piece of
// good enough equipment.

#include <array>
#include <vector>

#include "backpack/backpack.pb.h"
#include "ui/common/Asker.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "shop/shop.pb.h"

namespace engine {
class ParticleSystem;
class SkeletonAnimation;
}  // namespace engine
class CoinBar;

class MallView : public engine::Layer,
                 public engine::ui::TableViewDataSource,
                 public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "MallView";
    static constexpr const char* kLayout = "Gui/World_Mall.csb";
    static constexpr int kQualitySetting = 11020240;
    static constexpr int kDefaultQuality = 4;
    static constexpr int kEquipmentType = 10;
    static constexpr int kCubeItem = 330110;
    static constexpr int kBootyItem = 20110;
    static constexpr int kSoundBurst = 539;
    static constexpr int kTextRefusedSend = 3004;
    static constexpr int kDoubleRewardType = 4;
    static constexpr int kRowItems = 5;
    static constexpr int kParticles = 5;
    // The equipment popups one opening may queue; a server count above it is cut with a log line.
    static constexpr int kMaxEquipPopups = 50;
    static constexpr float kDrawGuard = 1.0f;
    static constexpr float kRefreshInterval = 1.0f;

    static MallView* create();
    MallView();
    const char* getKind() const override { return kClassName; }

    bool initLayer();
    void updateSysPlan(float dt);
    void onClickLotteryDraw(engine::Ref* sender);
    void processSOpenEquipBoxResult(const pto::shop::SOpenEquipBoxResult& m);
    void playBoxAnim(int openType);
    void onBoxAnimationEvent(const std::string& event);
    void showGetItem();
    void onClickBoxInfoButton1();
    void onClickBoxInfoButton2();
    void onClickRewardViewButton();
    void showIntroduction(bool visible);
    void freshTableView(bool reload);
    void initRuleTip();
    void refreshDoubelReward();
    void onClickCloseButton();

    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    bool canDraw() const { return m_canDraw; }
    const std::vector<int>& shownDrops() const { return m_shownDrops; }
    engine::SkeletonAnimation* boxAnimation(int box) const { return box == 1 ? m_spine1 : m_spine2; }

private:
    void fillRow(engine::Node* row, long idx);
    void showDrops(int openType);

    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_cellTemplate = nullptr;
    engine::Size m_cellSize;
    engine::Node* m_openBox = nullptr;
    engine::SkeletonAnimation* m_spine1 = nullptr;
    engine::SkeletonAnimation* m_spine2 = nullptr;
    std::array<engine::ParticleSystem*, kParticles> m_particles{};
    CoinBar* m_coinBar = nullptr;
    bool m_canDraw = true;
    int m_qualityThreshold = kDefaultQuality;
    pto::backpack::SOptItemNotice m_lastNotice;
    std::vector<int> m_shownDrops;
    int m_dropsType = 0;  // the box whose drops the list shows (0: none asked yet)
    void drawDrops();
    void drawRuleTip();
    ui::common::Asker m_asker{"MallView", this};
    // The box plans sent anew: their costs, free times and the lucky tip; the double reward mark;
    // the server's clock set anew, which may put a free time that had passed ahead again.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] {
                                        refreshDoubelReward();
                                        updateSysPlan(0);
                                        drawDrops();
                                        drawRuleTip();
                                    },
                                    {&LogicEventSystem::DoubleRewardChange, &LogicEventSystem::EquipBoxData,
                                     &LogicEventSystem::ServerTimeSync}};
};
