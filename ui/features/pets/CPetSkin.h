#pragma once

// The chooser of an ability pet's look: its own look or one of its skins, side by side with a
// live model each, the worn one marked. An owned look is equipped; a look not owned leads to
// the pet's growth screen in the pet fighting hub. The chooser keeps enhance ids, not records:
// the card store's syncs may replace its records while the window is open, so each use looks
// the record up. The whole list, the worn mark and the buttons are drawn through the redraw door
// on every card change: a look the store no longer lists leaves the list, and the choice falls
// back to the worn look.

#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

struct SEnhanceInfoWithConfig;

class CPetSkin : public engine::Layer,
                 public engine::ui::TableViewDataSource,
                 public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CPetSkin";
    static constexpr const char* kLayout = "Gui/Ability_Pet_Skin.csb";
    static constexpr int kNotOwnedText = 1554;
    static constexpr int kNotSentText = 3004;

    static CPetSkin* create();
    ~CPetSkin() override = default;

    bool initLayer(int petId);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickOkButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGetButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void showButton();
    // The model of a file in a holder, replacing the holder's "Model"; nothing without either.
    void createPetArmatrueNode(std::string path, engine::Node* holder);
    void refreshUI();
    // The looks the store lists for the pet, the worn one and the buttons.
    void drawSkins();
    // true reloads the table; false redraws the existing cells in place.
    void freshTableView(bool reload);

    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::ui::TableView* tableView = nullptr;
    engine::Size cellSize;
    engine::Node* rootNode = nullptr;
    int petId = 0;
    // Entry 0: the pet's own look; then its skins with records, in ascending id order.
    std::vector<int> entries;
    int selectedIndex = -1;
    int wornIndex = -1;

private:
    // The look the player chose by a touch (0: none yet, the worn one is selected).
    int chosenId_ = 0;
    template <class T, class... Args>
    friend T* engine::createObject(Args&&... args);
    CPetSkin() = default;
    // The record of entry i as the store holds it now; null when gone or out of range.
    const SEnhanceInfoWithConfig* entryRecord(int i) const;
    void drawCell(engine::Node* row, int i);
    void close();

    ui::common::RedrawDoor m_redraw{this, [this] { drawSkins(); }, {&LogicEventSystem::EnhanceInfoUpdate}};
};
