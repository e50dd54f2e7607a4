#pragma once

// The making screen's chooser of one equipment cell: the owned pieces of the cell's kind that
// meet its awake requirement and sit in no other cell, four to a row in one of three orders,
// the selected piece's details, and the confirm that places it. It keeps ids and draws what the
// equipment store holds now, so a piece that leaves the store while it is open drops out and one
// that comes in is offered, as in a chooser opened after the change.

#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class EquipMakingView;

class EquipChooseToMakeView : public engine::Layer,
                              public engine::ui::TableViewDataSource,
                              public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "EquipChooseToMakeView";
    static constexpr const char* kLayout = "Gui/World_Make_Choose.csb";
    static constexpr int kPerRow = 4;
    enum Order : int { ByPosition = 1, ByQuality = 2, ByAwakeLevel = 3 };

    static EquipChooseToMakeView* create();
    bool init() override;

    // The kind, slot and least awake level it offers pieces for; the pieces placed in the other
    // slots are the making view's it sits in, read when it comes up.
    void setEquipConfigId(uint64_t kind, int slot, int requirement);
    void onEnter() override;
    void initEquipments();

    void onClickSortBtn(engine::Ref* sender);
    void onClickFilterTypeBtn(engine::Ref* sender);
    void onClickEquipNode(engine::Ref* sender);
    void onClickConfirmBtn(engine::Ref* sender);
    void onTouchCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;

    // Sorts ids by an order; pieces without their kind's row come after all others.
    static void sortIds(std::vector<uint64_t>& ids, int order);

    engine::Node* getRoot() const { return m_root; }
    engine::ui::TableView* getTable() const { return m_table; }
    const std::vector<uint64_t>& getCandidates() const { return m_candidates; }
    uint64_t getSelected() const { return m_selected; }
    int getOrder() const { return m_order; }

private:
    void showSelected();
    void dropGone();
    void closeSelf() { removeFromParent(); }

    // The one draw: the candidates as the store and the making screen's cells hold them now, the
    // selection (the player's pick while it is offered, else the piece in this cell, else the
    // first), its details on the panel as laid out, the list.
    void drawChoices();

    engine::Node* m_root = nullptr;
    engine::ui::TableView* m_table = nullptr;
    std::vector<uint64_t> m_candidates;
    int m_order = ByQuality;
    uint64_t m_kind = 0;
    int m_slot = 0;
    int m_requirement = 0;
    // The piece the player picked, 0 for none; and the one shown selected.
    uint64_t m_picked = 0;
    uint64_t m_selected = 0;
    // The details panel as laid out: each draw starts from it, as the filler shows only what a
    // piece has.
    engine::RefPtr<engine::Node> m_detailsLaid;
    ui::common::RedrawDoor m_redraw{this, [this] { drawChoices(); }, {&LogicEventSystem::EquipBackChange}};
};
