#pragma once

// The compose screen: every owned piece whose kind has at least three owned pieces, three slots
// (slot 1 the main piece that remains, a worn piece always promoted to it), the warning before
// levelled or awakened pieces are used up, the effect and the compose request, and the result
// popup when the server reports the composed piece. The selection is taken when the player
// confirms, so neither a second tap nor a rebuild during the effect changes what is sent.

#include <cstdint>
#include <map>
#include <vector>

#include "data/equip/EquiDataMgr.h"
#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/RedrawDoor.h"

class EquipComposeView : public engine::Layer,
                         public engine::ui::TableViewDataSource,
                         public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "EquipComposeView";
    static constexpr const char* kLayout = "Gui/World_Composite.csb";
    static constexpr const char* kTipsLayout = "Gui/World_Equipment_Tips_01.csb";
    static constexpr const char* kSendKey = "Particle";
    static constexpr float kSendDelay = 1.0f;
    static constexpr int kSoundId = 538;  // sound row 5380081
    static constexpr int kRulesId = 304;
    static constexpr int kTextNotThree = 120009;
    static constexpr int kTextFull = 120010;
    static constexpr int kTextUseUpLevelled = 120039;
    static constexpr int kTopListedQuality = 5;

    static EquipComposeView* create();
    ~EquipComposeView() override;
    bool init() override;

    // The pieces to choose from, as the equipment store holds them; the selection starts again.
    void initEquipments();
    void onClickEquipNode(engine::Ref* sender);
    void uninstallEquip(engine::Ref* sender);
    void showEquipInfoTip(uint64_t uid);
    void onClickComposeBtn(engine::Ref* sender);
    void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onEquipComposeSuccess(const LogicEventArgs& args);

    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* getTable() const { return m_table; }
    const std::map<uint64_t, int>& getSelection() const { return m_selection; }
    const std::vector<uint64_t>& getList() const { return m_list; }
    bool isComposing() const { return m_composing; }

private:
    void compose();
    void sendCompose(uint64_t mainId, const std::vector<uint64_t>& assists);
    engine::Node* slotItem(int slot) const;
    void drawSlot(int slot, const pto::equip::EquipmentInfo& piece);
    void playTimeline(const std::string& animation);
    void reloadKeepingOffset();
    void closeSelf() { removeFromParent(); }

    int m_columns = 5;
    int m_composeCount = 3;
    engine::Node* m_root = nullptr;
    engine::Node* m_cellTemplate = nullptr;
    engine::Node* m_tips = nullptr;
    std::map<uint64_t, int> m_selection;
    std::map<EquipMultipleType, int> m_kindCounts;
    engine::ui::TableView* m_table = nullptr;
    std::vector<uint64_t> m_list;
    // From the confirmed press until the request has left (or was cancelled).
    bool m_composing = false;
    ui::common::Asker m_asker{"EquipComposeView", this};
    ui::common::RedrawDoor m_redraw{this, [this] { initEquipments(); }, {&LogicEventSystem::EquipBackChange}};
};
