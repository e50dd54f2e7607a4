#pragma once

// The two windows that end a pet battle: the win window (title, rounds, the two damage
// figures, the rewards, which go to the item-gain popup on closing) and the fail window (for a
// stage, up to four recommended items whose go buttons lead where the player grows stronger).
// Either closes once, by its backdrop, the back key or (fail window) a go button: it fires
// PetFightingResultClosed, lets queued mushroom-god popups show again and removes itself.

#include <string>

#include "data/petfight/CPetFightingModel.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/features/petfight/PetFightingBattleResult.h"

class CPetFightingResult : public engine::Layer,
                           public ILogicEventHandler,
                           public engine::ui::TableViewDataSource,
                           public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CPetFightingResult";
    static constexpr const char* kLayout = "Gui/PetPVE_BattleResult.csb";
    static constexpr int kTextWin = 90011;
    static constexpr int kTextNoWin = 90012;
    static constexpr int kTextRounds = 93009;

    static CPetFightingResult* create();
    const char* getKind() const override { return kClassName; }
    // False when the layout is missing.
    bool initLayer(int rounds, const PetFightingBattleResult& result);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // What the window fires on closing: -2 after any battle but a map stage, else the win flag.
    int closeValue() const;

    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    engine::Size cellSizeForTable(engine::ui::TableView*) override { return rowSize; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView*) override {
        return static_cast<long>(result.rewards.size());
    }

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return table; }

private:
    engine::Node* rootNode = nullptr;
    engine::Node* cellTemplate = nullptr;
    engine::ui::TableView* table = nullptr;
    engine::Size rowSize;
    PetFightingBattleResult result;
    bool closed = false;
};

class CPetFightingResultFailed : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CPetFightingResultFailed";
    static constexpr const char* kLayout = "Gui/PetPVE_BattleResult_Lose.csb";
    static constexpr int kCells = 4;
    static constexpr int kHeroJump = 3000;

    static CPetFightingResultFailed* create();
    const char* getKind() const override { return kClassName; }
    // `rounds` is not shown. False when the layout is missing.
    bool initLayer(int rounds, const PetFightingBattleResult& result, const PetFightingCheckpoint& checkpoint);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The sender's tag is an item id: a hero card opens its hero, a pet its enhance page.
    void onClickJumpButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // The last enabled hero row with an entity that links the enhance; 0 when none.
    static int heroRowOf(int enhanceId);

    engine::Node* getRoot() const { return rootNode; }

private:
    void fillCells();
    void close();

    engine::Node* rootNode = nullptr;
    PetFightingBattleResult result;
    PetFightingCheckpoint checkpoint;
    bool closed = false;
};
