#pragma once

// The hero equipment screen of the PvE world: the carried hero's model with its four worn
// pieces, the equipment attributes, the owned unworn pieces (three orders) followed by the
// refine materials, the operate menu (wear or take off, level up, enhance, share), the level-up
// panel and the enhance panel. The lists keep EquipIds and look each piece up when a row is
// drawn, so a piece that left the store in between is simply not drawn.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

namespace config::equip {
struct EquipAwakeLevelUpConfig;
}
namespace pto::equip {
class EquipmentInfo;
}
class CoinBar;

class EquipmentView : public engine::Layer,
                      public engine::ui::TableViewDataSource,
                      public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "EquipmentView";
    static constexpr const char* kLayout = "Gui/World_Equipment.csb";
    static constexpr const char* kLevelUpLayout = "Gui/World_Equipment_Tips.csb";
    static constexpr const char* kMenuLayout = "Gui/World_Equipment_Tips_02.csb";
    static constexpr const char* kEnhanceLayout = "Gui/World_Equipment_Tips_03.csb";
    static constexpr const char* kSuccessLayout = "Gui/Equipment_Enhance_Success.csb";
    static constexpr const char* kFailureLayout = "Gui/Equipment_Enhance_Failure.csb";
    static constexpr const char* kHoldKey = "HoldDownChangeStardustNum";
    static constexpr float kHoldInterval = 0.25f;
    static constexpr int kRulesId = 305;
    static constexpr int kCubeItem = 330110;
    static constexpr int kBootyItem = 20110;
    static constexpr int kProtectLevelSetting = 12080240;
    static constexpr int kTextHp = 98006;
    static constexpr int kTextAttack = 98005;
    static constexpr int kTextShareLowQuality = 120038;
    static constexpr int kTextMaxLevel = 120007;
    static constexpr int kTextShort = 120008;
    static constexpr int kTextEnough = 191008;
    static constexpr int kTextNotEnough = 191007;
    static constexpr int kTextQualityOne = 10831;
    static constexpr int kTextAwakeLimit = 246;
    static constexpr int kTextChance = 100258;
    static constexpr int kTextFall = 120043;
    static constexpr int kTextConfirmUnprotected = 120044;
    static constexpr int kJumpChat = 17000;

    static EquipmentView* create();
    ~EquipmentView() override;
    bool init() override;

    // Screen. The hero model of the skin the player's chosen hero wears now; made again only
    // when that skin changes.
    void setHeroModel();
    void setCanComposeRedPoint();
    void setCanMakeRedPoint();
    void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickComposeBtn(engine::Ref* sender);
    void onClickMakeBtn(engine::Ref* sender);
    void onClickRulesBtn(engine::Ref* sender);
    void onClickSpaceBtn(engine::Ref* sender);
    void onClickEquipNode(engine::Ref* sender);
    void onClickOperateEquipBtn(engine::Ref* sender);
    void onClickShareBtn(engine::Ref* sender);
    void showEquipInfo(engine::Node*, unsigned long, bool) {}

    // Slots and list.
    void initEquipments();
    void onClickSortBtn(engine::Ref* sender);
    void onClickFilterTypeBtn(engine::Ref* sender);
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    // Level-up panel.
    void onClickShowLevelUpBtn(engine::Ref* sender);
    void setLevelUpConcerned();
    void onClickLevelUpBtn(engine::Ref* sender);

    // Enhance panel.
    void onClickShowEnhanceBtn(engine::Ref* sender);
    void setEnhacenConcerned();
    void setStardustNum();
    void OnClickChangeStardustNum(engine::Ref* sender);
    void onHoldDownChangeStardustNum(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickProtectSwitch(engine::Ref* sender);
    void onClickEnhanceBtn(engine::Ref* sender);
    void refreshDoubelReward();

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* getTable() const { return m_table; }
    engine::Node* getOperateMenu() const { return m_operateMenu; }
    engine::Node* getLevelUpPanel() const { return m_levelUpPanel; }
    engine::Node* getEnhancePanel() const { return m_enhancePanel; }
    CoinBar* getCoinBar() const { return m_coinBar; }
    const std::vector<uint64_t>& getUnworn() const { return m_unworn; }
    const std::vector<uint64_t>& getWorn() const { return m_worn; }
    int getOrderType() const { return m_orderType; }
    uint64_t getSelectedId() const { return m_selectedId; }
    int getStardustCount() const { return m_stardustCount; }

    // The next awake level's row of a piece; null at the highest level.
    static const config::equip::EquipAwakeLevelUpConfig* nextAwakeRow(const pto::equip::EquipmentInfo& piece);

private:
    void playLevelUp(uint64_t id);
    void playEnhanceResult(uint64_t id);
    // How a refresh of the enhance panel treats the protect switch.
    enum class ProtectRefresh { Reset, KeepChoice };

    const pto::equip::EquipmentInfo* selected() const;
    void moveToSide(engine::Node* node, const pto::equip::EquipmentInfo& piece);
    void refreshEnhance(ProtectRefresh mode);
    void setProtectSwitch(bool on);
    void sendAwake(uint64_t id, int stardust, bool protect);
    void openBuyDialog(int itemId, int mode, bool reuseOpen);
    void playResult(const char* path, const char* layout);
    void sortUnworn();
    long equipmentRows() const;
    long refineRows() const;
    void closeSelf() { removeFromParent(); }

    int m_cellsPerRow = 4;
    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_cellTemplate = nullptr;
    engine::Node* m_filterView = nullptr;
    CoinBar* m_coinBar = nullptr;
    std::vector<uint64_t> m_unworn;
    std::vector<uint64_t> m_worn;
    int m_cellCount = 0;
    int m_orderType = 3;
    engine::Node* m_operateMenu = nullptr;
    engine::Node* m_levelUpPanel = nullptr;
    engine::Node* m_enhancePanel = nullptr;
    uint64_t m_selectedId = 0;
    // The skin the hero model was made for; none before the first.
    std::optional<int> m_modelSkinId;
    ui::common::Asker m_asker{"EquipmentView", this};
    int m_stardustCount = 0;
    // The player's wish for protection: a consumable refresh turns the switch on only with it.
    bool m_protectWanted = false;
    // The hero's attributes and the red points; the pieces worn and owned, and the open panel's
    // piece with its costs, as the equipment and item stores hold them; the double-reward mark.
    void drawAttributes();
    void drawScreen();
    ui::common::RedrawDoor m_redraw{this, [this] { drawScreen(); },
                                    {&LogicEventSystem::DoubleRewardChange, &LogicEventSystem::EquipBackChange,
                                     &LogicEventSystem::EquipLevelUp, &LogicEventSystem::EquipProInfoChange,
                                     &LogicEventSystem::CubeCountChange, &LogicEventSystem::EquipEnhance,
                                     &LogicEventSystem::EquipMaterialChange, &LogicEventSystem::EnhanceInfoUpdate}};
};
