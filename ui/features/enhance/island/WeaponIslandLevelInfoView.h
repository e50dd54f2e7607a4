#pragma once

// The island level window of the island screen's next-level icon: the island's level and owner,
// the bonuses reached (each listed once, from its highest level), and the whole level table with
// the reached levels highlighted, scrolled so that the island's level stands near the middle;
// drawn through the redraw door on every change of the island's record.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

namespace config::pet {
struct PetWeaponLevelConfig;
}

class WeaponIslandLevelInfoView : public engine::Layer,
                                  public engine::ui::TableViewDelegate,
                                  public engine::ui::TableViewDataSource {
public:
    static constexpr const char* kLayout = "Gui/WeaponIsland_LevelInfo.csb";
    static constexpr int kTextLevel = 93507;

    static WeaponIslandLevelInfoView* create();
    WeaponIslandLevelInfoView() = default;
    ~WeaponIslandLevelInfoView() override;
    const char* getKind() const override { return "WeaponIslandLevelInfoView"; }
    bool init() override;

    // The own island (owner empty) or another player's, by its owner's id.
    void setLevelInfo(const std::string& owner);
    // The level, owner, bonuses and level table of the island shown, from the island store now.
    void drawLevels();
    void initLevelInfTableView();
    void initAddtionReaction();
    void updateLevelTableViewOffset();

    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*, engine::Touch*) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* table() const { return levelTable; }
    int level() const { return islandLevel; }

private:
    engine::Node* levelInfoNode = nullptr;
    engine::Node* mineLevelNode = nullptr;
    engine::Node* rootNode = nullptr;
    engine::ui::TableView* levelTable = nullptr;
    std::string islandOwner;
    int islandLevel = 0;
    int drawnLevel = -1;
    // The shown player's island answered anew (PetWeaponData), or the own island's once the store
    // holds the whole of it (WeaponIslandTip comes last), while the window is up.
    ui::common::RedrawDoor m_redraw{this, [this] { drawLevels(); },
                                    {&LogicEventSystem::PetWeaponData, &LogicEventSystem::WeaponIslandTip,
                                     &LogicEventSystem::RoleLevelInfoUpdate}};
};
