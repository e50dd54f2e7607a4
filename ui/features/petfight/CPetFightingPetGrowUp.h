#pragma once

// The pet growth screen: a grid of the player's pets filtered by dimension, the level page
// (level-up by the level-up material, step-up by the three costs of the step) and the life page.
// CPetFightingPetGrowUp.cpp builds the frame, the grid, its filters and order and the page switch;
// CPetFightingPetGrowUpLevel.cpp the level page, its progress bar, the hold repeat and the answers;
// CPetFightingPetGrowUpLife.cpp the life page: the growth task chain, its popups and the story.

#include <cstdint>
#include <string>
#include <vector>

#include "data/petfight/CPetFightingModel.h"
#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

class PetGrowthArgs;
namespace ui::common {
struct AskOptions;
}

namespace config::pet {
struct PetLevelupConfig;
struct PetStepupConfig;
}  // namespace config::pet
namespace config::task {
struct PetGrowthTaskConfig;
}
namespace engine {
class Timeline;
}

// True when `a` goes before `b` in the growth grid: present before absent, members of the active
// pet team first, then the higher fight power, then the smaller card id.
bool sort_for_pet_growth(SEnhanceInfoWithConfig* a, SEnhanceInfoWithConfig* b);

class CPetFightingPetGrowUp : public engine::Layer,
                              public ILogicEventHandler,
                              public engine::ui::TableViewDataSource,
                              public engine::ui::TableViewDelegate,
                              public engine::MeantPresses {
public:
    static constexpr const char* kClassName = "CPetFightingPetGrowUp";
    static constexpr const char* kLayout = "Gui/PetPVE_LevelUp.csb";
    static constexpr const char* kLevelUpLayout = "Gui/saoguang.csb";
    static constexpr const char* kRewardLayout = "Gui/PetPVE_LevelUp_shuzhi.csb";
    static constexpr const char* kHoldKey = "upLevelOrStep";
    static constexpr int kLevelMaterial = 910440110;
    static constexpr int kCoin = 10110;
    static constexpr int kIntervalSetting = 6780240;
    static constexpr int kRuleId = 102;
    static constexpr int kSlots = 5;
    static constexpr float kHoldThreshold = 0.6f;
    static constexpr float kTickExtra = 0.2f;
    static constexpr int kTextNoMaterial = 16006;
    static constexpr int kTextNoStep = 16007;
    static constexpr int kTextLevelLimit = 92009;
    static constexpr int kTextPieceTag = 92017;

    // Where the selected pet stands in its growth.
    enum class PageKind { NoStep, Level, Step, Top };
    struct PageState {
        PageKind kind = PageKind::NoStep;
        const config::pet::PetLevelupConfig* level = nullptr;      // R0
        const config::pet::PetLevelupConfig* nextLevel = nullptr;  // R1
        const config::pet::PetStepupConfig* step = nullptr;        // S0
        const config::pet::PetStepupConfig* nextStep = nullptr;    // S1
    };

    static CPetFightingPetGrowUp* create();
    CPetFightingPetGrowUp();
    ~CPetFightingPetGrowUp() override;
    const char* getKind() const override { return kClassName; }

    // --- the frame
    // On a pet by card id (0: none), kept: the grid selects it, on `page`, whenever it lists it.
    bool initLayer(int team, int petId, int page);
    // The filter tab chosen, and with `selectPet` that pet; the screen is drawn again.
    void setLeftTab(int tab, bool selectPet, const SEnhanceInfoWithConfig* pet);
    // The page chosen; it is drawn while the selected pet has it (the life page is for
    // grades 4 to 6 only; without a pet, neither page).
    void setRightTab(int page);
    // The whole screen as the stores hold it now: the tabs, the grid and its team marks, the
    // selection and both pages. Its one draw, run on its stores' events; it never acts.
    void drawGrowth();
    void showRightTab();
    void filterPetItems();
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLeftTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRightTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRuleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    // Every grid row redrawn in place.
    void freshTableCells();

    // Back in a running tree: what the card syncs changed while it was out is drawn now.
    void onEnter() override;
    void onExit() override;

    // --- the grid
    void update(float dt) override;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    // A slot's touch chose its pet: told by the pet, which a sync may have moved elsewhere in the grid.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    // --- the level page
    // The selected pet's pages; `animate` moves the bar from its last figure.
    void freshPetInfo(bool animate);
    void resetProcessBar(bool animate);
    void upLevelOrStep(float elapsed);
    void onClickUpButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemButton1(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemButton2(engine::Ref* sender, engine::ui::TouchEventType type);
    void onLevelAnswered(const PetGrowthArgs& answer);
    void onStepAnswered(int petId);
    ui::common::AskOptions askOptions();
    void playLevelUpAni();
    PageState pageOf(const SEnhanceInfoWithConfig* pet) const;

    // --- the life page
    void freshPetLifeNode(const SEnhanceInfoWithConfig* pet);
    void setTaskNode(engine::Node* slot, engine::Node* line, int taskId, int slotIndex);
    void freshPetLifeTaskView(bool allDone);
    void onClickButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickQuickUpButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMemoriButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPieceButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void jumpToUI(const config::task::PetGrowthTaskConfig* row);
    bool onUpdateTaskInfoEvent(const LogicEventArgs& args);
    void playTaskFinishAni();
    // The first unfinished slot of the chain, from 0; the slot count when all are taken.
    int getCurrentTaskSlot() const { return currentTaskSlot; }

    // The pet just chosen in the grid takes the level page.
    void choose();

    // --- the other events
    bool onSwitchPetGrowupView(const LogicEventArgs& args);
    // The team's pets the grid marks, from the model.
    void takeTeamPets();
    bool onClickClosePetGrowUpView(const LogicEventArgs& args);

    // --- read by tests and the life page
    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return table; }
    // The grid's records, looked up now; a card the store no longer holds is left out.
    std::vector<SEnhanceInfoWithConfig*> getDisplayed() const;
    // The selected pet, or null.
    SEnhanceInfoWithConfig* selectedPet() const;
    int getSelectedIndex() const { return selectedIndex; }
    int getLeftTab() const { return leftTab; }
    bool isReady() const { return ready; }
    bool isTapPending() const { return tapPending; }
    bool isLevelUpOut() const;
    bool isStepUpOut() const;
    float getRepeatInterval() const { return repeatInterval; }
    float getBarPercent() const { return barCurrent; }
    float getBarTarget() const { return barTarget; }

private:
    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    // The card store's record of a card id, null when it holds none.
    static SEnhanceInfoWithConfig* card(int id);
    SEnhanceInfoWithConfig* displayedAt(long i) const;
    void bindButtons();
    void buildGrid();
    void subscribe();
    void unsubscribe();
    void fillRow(engine::ui::TableViewCell* cell, long row);
    void tintAbsentTabs();
    // The experience denominator of the bar: the level's requirement, the third step cost's
    // count, or 0.
    static int barDenominator(const PageState& s);
    void stopHold();
    void sendLevelUp(SEnhanceInfoWithConfig* pet, const PageState& s);
    void sendStepUp(SEnhanceInfoWithConfig* pet, const PageState& s);
    // A send the connection refused: tip 3004, the ready flag kept, a hold ended.
    void refused();
    void openJumpView(engine::Ref* sender, int required);
    // The selected pet's growth tasks in chain order.
    std::vector<int32_t> lifeTasks() const;
    // A part of the level page that the pet's state draws nothing on shows as the layout has it,
    // as on a screen opened on that pet: its visibility, its text, or (`again`) the whole node
    // made anew from the layout's, for a cell or a cost a filler drew into.
    void showAsLaid(const char* path);
    void textAsLaid(const char* path);
    void layAgain(const char* path);

    // --- members in the documented order
    engine::ui::TableView* table = nullptr;
    engine::Size rowSize;
    engine::Node* rootNode = nullptr;
    // The level page as the layout has it, its buttons bound, before any draw.
    engine::RefPtr<engine::Node> levelPageLaid;
    // Card ids only, in grid order: the store's records go with a logout or a sync while the
    // screen is open, so each use looks its record up.
    std::vector<int> displayed;
    // Where the selected pet stands in the grid, as last drawn.
    int selectedIndex = 0;
    // The pet chosen (the opening's, or a slot touched), by card id, 0 for none: the grid selects
    // it wherever a sync puts it, and its first pet while it does not list it.
    int selectedId = 0;
    // The pet the last touch of the grid chose, 0 when it touched no slot.
    int touchedId = 0;
    int leftTab = 0;
    int rightPage = 0;
    int dimensionPresent[4] = {0, 0, 0, 0};
    // The card ids of the team the screen was opened for.
    std::vector<int> teamPets;
    int shownTeam = 0;
    float holdThreshold = kHoldThreshold;
    float holdTime = 0.f;
    float repeatInterval = 1.f;
    float barTarget = 0.f;
    float barCurrent = 0.f;
    float barStep = 0.f;
    float barFollowUp = -1.f;
    float barLastTarget = 0.f;
    // The pet the bar last showed, by card id.
    int barPet = 0;
    // Once in the tree: taken out of it (waiting for its release, or put back later) the
    // screen draws nothing until it enters again.
    bool entered = false;
    engine::Timeline* levelUpTimeline = nullptr;
    engine::Node* finishHighlight = nullptr;
    int actedTaskId = -1;
    int actedTaskState = 1;
    int currentTaskSlot = -1;
    engine::Timeline* rewardTimeline = nullptr;
    bool ready = true;
    int firstCostCount = 0;
    int secondCostCount = 0;
    bool tapPending = false;
    // The level-ups and step-ups asked, about a pet (card id): an answer for another pet, or one
    // that comes to a screen that asked nothing, is drawn as the store's change only.
    ui::common::Asker m_asker{kClassName, this};

    // Before the notice door, so a change is drawn before a notice lights what it drew. The
    // cards (a holy-pet sync rewrites some), the teams, the growth answers, the tasks, the
    // exchange and the bag's counts.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawGrowth(); },
                                    {&LogicEventSystem::EnhanceInfoUpdate, &LogicEventSystem::HolyPetSync,
                                     &LogicEventSystem::PVEArrayedChange,
                                     &LogicEventSystem::PetLevelChange, &LogicEventSystem::PetStepChange,
                                     &LogicEventSystem::TaskInfoUpdate, &LogicEventSystem::PetGrowthExchange,
                                     &LogicEventSystem::ItemCountsChange}};
    ui::common::NoticeDoor m_notices{this};
};
