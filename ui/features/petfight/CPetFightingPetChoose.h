#pragma once

// The pet choice of one pet team: the owned pets in rows of six behind five dimension tabs, the
// selected pool pet's panel, and the team's numbered rows with the insertion slot below the
// selected one. Insert, take-off and moves edit the model's team at once; the server hears of
// them when the screen saves: at its close, before the team info panel, and, for a screen that
// goes some other way, when it is destroyed.

#include <string>
#include <vector>

#include "data/petfight/CPetFightingModel.h"
#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

class CPetFightingPetChoose : public engine::Layer,
                              public engine::ui::TableViewDataSource,
                              public engine::ui::TableViewDelegate,
                              public engine::MeantPresses {
public:
    // A row press is told by the pet it picked ("team pet <id> <which of its rows>", "pool pet
    // <id>"): a copy whose rows a sync reordered picks the same pet. An edit press is told by the
    // edit ("team edit <its number> <up|down|insert|takeoff>"); once the server's team replaced
    // it, all that stands of it is the pick it left on the team. The edit is the model's at once:
    // beside a model that holds it, too, only that pick stands.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;
    std::string meaningNow(const std::string& meaning) const override;
    std::string meaningBesideItsWrite(const std::string& meaning) const override;

    static constexpr const char* kClassName = "CPetFightingPetChoose";
    static constexpr const char* kLayout = "Gui/PetPVE_Team_Pet.csb";
    static constexpr const char* kInsertLayout = "Gui/PetPVE_Team_Pet_donghua.csb";
    static constexpr const char* kTeamInfoName = "CPetFightingTeamInfo";
    static constexpr const char* kPetInfoName = "CPetFightingPetInfo";
    static constexpr int kPoolTable = 1;
    static constexpr int kTeamTable = 2;
    static constexpr int kPerRow = 6;
    static constexpr int kTextRefused = 3004;

    static CPetFightingPetChoose* create();
    void cleanup() override;
    const char* getKind() const override { return kClassName; }

    bool initLayer(int team);
    void synItems();
    void filterAllPetItem();
    void freshPetInfo();
    void showButtonUp();
    void playAddPetAnim(const SEnhanceInfoWithConfig* pet);
    void onFrameEvent(const std::string& frame);

    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInsertButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTakeoffButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickUpButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickDownButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInfoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTipsButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTipsSpace(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPetDetailButton(engine::Ref* sender, engine::ui::TouchEventType type);

    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getPoolTable() const { return poolTable; }
    engine::ui::TableView* getTeamTable() const { return teamTable; }
    // The records shown, looked up now; a card the store no longer holds is left out.
    std::vector<SEnhanceInfoWithConfig*> getPool() const { return cards(pool); }
    std::vector<SEnhanceInfoWithConfig*> getTeamPets() const { return cards(teamPets); }
    int getPoolSelection() const { return poolSelected; }
    int getTeamSelection() const { return teamSelected; }
    int getCurrentTab() const { return currentTab; }
    bool isChanged() const { return changed; }

private:
    void fillPoolRow(engine::Node* row, long rowIndex);
    void fillTeamRow(engine::Node* cell, long rowIndex);
    void updatePoolRows();
    void reloadTeamTable(float yShift);
    void brightenTabs();
    void afterEdit();
    enum class Edit { Insert, TakeOff, Up, Down };
    // The edit of a press of `by`, or of a press a copy chooses again by its meaning (no button).
    void edit(const engine::Ref* by, Edit what);
    static const char* editWord(Edit what);
    void insertPoolPet();
    void takeOffPoolPet();
    // The selected team pet one row up or down; a move past the end still counts as an edit.
    void moveTeamPet(bool up);
    // Sends the team when it was edited; false (tip shown, edits kept for the next save) when
    // the request could not be queued.
    bool saveEdits();
    // An edit made on the team `before`: the team as the model holds it with the edit.
    void noteEdit(const std::vector<int32_t>& before);
    // The edits are dropped when the model's team is no longer the edited one (unless they
    // moved nothing), or when what a save would send is the team before them (their pets gone
    // from the card store).
    void dropReplacedEdits();
    // The ids of those pets the card store holds now, in their order.
    static std::vector<int32_t> heldOf(const std::vector<int32_t>& ids);
    std::vector<int32_t> modelTeamIds() const;
    // The ids of the team's pets the card store holds, in their order, as the rows show them.
    std::vector<int32_t> shownTeamIds() const;
    void close();
    // The team row picked, told by its pet; "" for none.
    std::string teamPickMeaning() const;
    // The whole screen from the stores, each selection following its pet: at its opening and
    // on every change of the cards, the teams and the open places, through the door.
    void drawChoice();
    void rememberTeamPet();
    // The player's pick of a team row or a pool pet, by a touch or by what a press chose.
    void pickTeamRow(int row);
    void pickPoolPet(int index);
    bool inTeam(const SEnhanceInfoWithConfig* pet) const;
    SEnhanceInfoWithConfig* poolPet() const;
    int teamCount() const { return static_cast<int>(teamPets.size()); }
    // The card store's record of a card id, null when it holds none (a logout, a sync).
    static SEnhanceInfoWithConfig* card(int id);
    static std::vector<SEnhanceInfoWithConfig*> cards(const std::vector<int>& ids);

    engine::Node* rootNode = nullptr;
    // The pool's pet panel as the layout has it, before any draw.
    engine::RefPtr<engine::Node> petInfoLaid;
    engine::ui::TableView* poolTable = nullptr;
    engine::ui::TableView* teamTable = nullptr;
    engine::Size poolRowSize;
    engine::Size petRowSize;
    engine::Size slotSize;
    int teamIndex = 0;
    bool teamKnown = false;
    // Card ids only: the store's records go with a logout or a sync while the screen is open,
    // so each use looks its record up.
    std::vector<int> teamPets;
    std::vector<int> pool;
    int poolSelected = -1;
    // The selected pool pet's card id, 0 for none: a card sync re-sorts the pool under it.
    int poolSelectedId = 0;
    int teamSelected = -1;
    // The selected team pet's card id, 0 for none: a team answer or a card sync can reorder the
    // team under the rows, and the moves act on the model's team by position.
    int teamSelectedId = 0;
    // Which of the rows holding that card the selected one is (0: the first): a server's team
    // may hold a pet twice.
    int teamSelectedNth = 0;
    // The player picked a pool pet (in the shown tab) or a team row, or edited the team: until
    // then each draw selects the first, as a screen opened now does.
    bool poolChosen = false;
    bool teamChosen = false;
    int unlockedCount = 0;
    // The team rows drawn last were an empty team's slot.
    bool teamShownEmpty = false;
    bool changed = false;
    // The team's pet ids before the first unsaved edit, and as the last edit left them.
    std::vector<int32_t> baseTeam;
    std::vector<int32_t> editedTeam;
    // The edits made here, counted; the last of them a change of the stores replaced before the
    // next edit (an edit after that is made on the server's team); the team's pets shown as the
    // last edit left them.
    int editCount = 0;
    int editsReplacedThrough = 0;
    std::vector<int32_t> shownAfterEdits;
    // The button of the last edit press (an address compared, never read), what it was and the
    // number of the edit it made (0: it edited nothing).
    const engine::Ref* lastEditBy = nullptr;
    Edit lastEdit = Edit::Up;
    int lastEditNumber = 0;
    int currentTab = 0;
    int dimensionPresent[4] = {0, 0, 0, 0};
    // The cards, the teams and the open places; a level-up's and a step-up's answers, which
    // rewrite a pet's growth (its level and stars on the icons) whoever asked; a holy-pet sync,
    // which rewrites cards.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawChoice(); },
                                    {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::PVEArrayedChange,
                                     &LogicEventSystem::UnlockSite, &LogicEventSystem::PetLevelChange,
                                     &LogicEventSystem::PetStepChange, &LogicEventSystem::HolyPetSync}};
};
