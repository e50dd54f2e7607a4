#pragma once

// The making screen: the recipes of five tabs, the chosen recipe's product and its material
// cells filled from the player's stock, a chooser for each equipment cell, the check of the
// recipe and the making effect, after which the request leaves with the pieces that were placed
// when the player pressed make.

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class EquiDataMgr;

namespace equipmaking {

// One equipment material as the check sees it: the kind and the least awake level.
struct PieceNeed {
    uint32_t configId = 0;
    int awakeLevel = 0;
};
// One placed piece: its kind and awake level.
struct PlacedPiece {
    uint32_t configId = 0;
    uint32_t awakeLevel = 0;
};

// Whether every need gets a piece of its own; a need's awake level is compared unsigned, as
// the pieces carry it. Tries every assignment (a recipe has at most four cells).
bool assignable(const std::vector<PieceNeed>& needs, const std::vector<PlacedPiece>& pieces);

}  // namespace equipmaking

class EquipMakingView : public engine::Layer,
                        public engine::ui::TableViewDataSource,
                        public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "EquipMakingView";
    static constexpr const char* kLayout = "Gui/World_Make.csb";
    static constexpr const char* kEffectLayout = "Gui/World_Make_eff.csb";
    static constexpr const char* kEffectAnimation = "animation0";
    static constexpr const char* kMakeLockKey = "EnableMakeBtn";
    static constexpr float kMakeLock = 1.5f;
    static constexpr float kEffectSpeed = 1.5f;
    static constexpr int kTabs = 5;
    static constexpr int kMainSlot = 5;
    static constexpr int kFirstItemCell = 2;
    static constexpr int kEquipmentType = 10;
    static constexpr int kTextItemsShort = 120046;
    static constexpr int kTextEquipmentMissing = 120047;
    static constexpr int kTextNoPiece = 120045;
    static constexpr int kQualityTextBase = 120047;
    static constexpr int kTextCount = 15033;

    enum Check : int { Producible = 1, EquipmentMissing = 2, ItemsShort = 3 };

    static EquipMakingView* create();
    ~EquipMakingView() override;
    bool init() override;

    void setMakingEquip(uint64_t recipeId);
    void setEquipMaterial(uint64_t equipId, int slot);
    int isProducible() const;
    void initEquipProducible();

    void onClickTabBtn(engine::Ref* sender);
    void onClickMakeBtn(engine::Ref* sender);
    void onClickAddEquipBtn(engine::Ref* sender);
    void onClickToGetMaterial(engine::Ref* sender);
    void onClickEquipNode(engine::Ref* sender);
    void onTouchCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* getTable() const { return m_table; }
    int getCurrentTab() const { return m_currentTab; }
    uint64_t getCurrentRecipe() const { return m_recipeId; }
    uint64_t getCurrentProduct() const { return m_productId; }
    const std::vector<uint64_t>& getRecipes() const { return m_recipes; }
    const std::map<uint64_t, int>& getUsedPieces() const { return m_usedPieces; }

private:
    void showProduct(uint64_t productId);
    // Sends the make request for what was placed at the press; a piece gone since cancels it.
    void sendProduce(uint64_t recipeId, const std::map<uint64_t, int>& placed);
    void hideEffect();
    void closeSelf() { removeFromParent(); }
    void showMade(const StringArgs& made);

    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    int m_currentTab = 1;
    uint64_t m_recipeId = 0;
    uint64_t m_productId = 0;
    std::vector<uint64_t> m_recipes;
    std::map<uint64_t, int> m_usedPieces;
    ui::common::Asker m_asker{"EquipMakingView", this};
    // The recipe chosen and the pieces it places, as the equipment store holds them.
    // The materials are the bag's counts: a sync that drops one fires no material change of its own.
    ui::common::RedrawDoor m_redraw{this, [this] { setMakingEquip(m_recipeId); },
                                    {&LogicEventSystem::EquipMaterialChange, &LogicEventSystem::EquipBackChange,
                                     &LogicEventSystem::ItemCountsChange}};
};
