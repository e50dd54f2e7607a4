#pragma once

// The daily active stages of the mushroom-god event: the stages the server opened today, each
// with its texts, pictures and the challenges left, and the challenge that opens the stage's
// sub-stage page (stage 0: the player-versus-player page) when the stage is still open and
// challenges remain.

#include <map>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace config::petfight {
struct PetFightPveActiveStage;
}

class CPetFightingActiveStage : public engine::Layer,
                                public ILogicEventHandler,
                                public engine::ui::TableViewDataSource,
                                public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CPetFightingActiveStage";
    static constexpr const char* kLayout = "Gui/PetPVE_Daily_Active.csb";
    static constexpr const char* kPageName = "PetFightingSelectPlayer";
    static constexpr int kRuleId = 103;
    static constexpr int kTextNoneLeft = 94044;
    static constexpr int kTextStageClosed = 92038;

    static CPetFightingActiveStage* create();
    CPetFightingActiveStage();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int buffItemId);
    void synItems();
    void setCell(engine::Node* node, int index);
    void freshTableView(bool reload);
    void refreshUI() {}

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRulerButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChallengeButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The opponent page closed: the stages anew, and the tip that the stage closed.
    void onPetFightingSelectPlayerClosed();
    void onPetFightingResultClosed();
    // The stages open today and the challenges left, from the pet model.
    void drawStages();

    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override { return cellSize; }
    engine::Size cellSizeForTable(engine::ui::TableView* table) override { return cellSize; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override {
        return static_cast<long>(stages.size());
    }
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return tableView; }
    const std::vector<int>& getStages() const { return stages; }

private:
    engine::ui::TableView* tableView = nullptr;
    engine::Size cellSize;
    engine::Node* rootNode = nullptr;
    int buffItemId = 0;
    std::vector<int> stages;
    std::map<int, const config::petfight::PetFightPveActiveStage*> records;
    ui::common::NoticeDoor m_notices{this};
    // The pet fight's sync. Last: it leaves the sets before the rest of the window goes.
    ui::common::RedrawDoor m_redraw{this, [this] { drawStages(); }, {&LogicEventSystem::PVEArrayedChange}};
};
