#pragma once

// The hero choice of one pet team: every open hero card as a horizontal list, the selected
// one's pet-fight skill and power, and the choice (saved at once, then the screen closes), the
// jump to the hero upgrade screen and the hero skill popup. While the guide waits for this
// screen, its close hands the guide back once. It keeps the heroes' card ids, never the card
// store's records: a card update re-reads the list, and each use looks its record up.

#include <map>
#include <vector>

#include "data/petfight/CPetFightingModel.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

namespace config::hero {
struct HeroSelectConfig;
}

class CPetFightingHeroChoose : public engine::Layer,
                               public ILogicEventHandler,
                               public engine::ui::TableViewDataSource,
                               public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "CPetFightingHeroChoose";
    static constexpr const char* kLayout = "Gui/PetPVE_Team_Hero.csb";
    static constexpr const char* kInfoName = "CPetFightingHeroInfo";
    static constexpr int kJumpHeroUpgrade = 3000;
    static constexpr int kTextRefused = 3004;

    static CPetFightingHeroChoose* create();
    const char* getKind() const override { return kClassName; }

    bool initLayer(int team);
    void synItems();
    void setHeroInfo();
    void showButton();

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChooseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAwakenButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInfoButton(engine::Ref* sender, engine::ui::TouchEventType type);

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override { return cardSize; }
    engine::Size cellSizeForTable(engine::ui::TableView* table) override { return cardSize; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return tableView; }
    int getSelected() const { return selected; }
    int getInUseHeroId() const { return inUseHeroId; }
    int getShownStar() const { return heroStar; }
    int getShownLevel() const { return heroLevel; }
    int getShownEnhanceId() const { return heroEnhanceId; }

private:
    // The heroes anew from the model and the card store: the selection follows its hero through
    // the new list (a hero gone selects the first), the cards, the selected hero's panel and the
    // buttons.
    void drawHeroes();
    void refreshAll();
    void fillCard(engine::Node* card, int index);
    void close();
    int heroCount() const { return static_cast<int>(heroIds.size()); }
    // The record of the listed hero at that index, looked up now; null outside the list or
    // when the card store no longer holds it (a log line).
    const SEnhanceInfoWithConfig* heroAt(int index) const;
    const config::hero::HeroSelectConfig* heroRow(int enhanceId) const;
    static int enhanceIdOf(const SEnhanceInfoWithConfig* hero);

    engine::Node* rootNode = nullptr;
    engine::ui::TableView* tableView = nullptr;
    engine::Size cardSize;
    int teamIndex = 0;
    bool teamKnown = false;
    // The team's heroes and the listed heroes, by enhance id.
    std::vector<int> teamHeroIds;
    std::vector<int> heroIds;
    int selected = -1;
    int inUseHeroId = 0;
    int heroStar = 0;
    int heroLevel = 0;
    int heroEnhanceId = 0;
    std::map<int, const config::hero::HeroSelectConfig*> heroRows;
    // A hero's upgrade, a card update (the model, made at start-up, hears it first and has
    // resolved its teams by then) and a team answer or sync (the team's hero is marked). Last: it
    // leaves the sets before the rest of the screen goes.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawHeroes(); },
                                    {&LogicEventSystem::HeroUpgradeUpdate, &LogicEventSystem::EnhanceInfoUpdate,
                                     &LogicEventSystem::PVEArrayedChange}};
};
