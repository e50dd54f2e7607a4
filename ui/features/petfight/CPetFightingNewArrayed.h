#pragma once

// The pet team screen: four team tabs, the shown team's pets in rows of seven slots (plus the
// lock slot while positions remain), its power with the rise and fall arrows, the selected pet,
// the hero card, the two four-attribute tips groups and the buttons into the team's other
// screens. Teams change only through the model; the screen keeps copies for drawing.

#include <memory>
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
#include "ui/features/petfight/CPetFightingTeamPopups.h"
#include "ui/neighbours/WindowPlaces.h"

class CPetFightingUpgradeLevel;

class CPetFightingNewArrayed : public engine::Layer,
                               public ILogicEventHandler,
                               public engine::ui::TableViewDataSource,
                               public engine::ui::TableViewDelegate,
                               public CPetFightingConfirmWnd::Owner,
                               public engine::MeantPresses {
public:
    // A tab press is told by the team it chose ("tab <its number> <team>"); once a move of the
    // team in use it did not ask for took the screen from it, nothing stands of it: a copy opened
    // then shows the team in use.
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;
    std::string meaningNow(const std::string& meaning) const override;

    static constexpr const char* kClassName = "CPetFightingNewArrayed";
    static constexpr const char* kLayout = "Gui/PetPVE_Team.csb";
    static constexpr const char* kArrowOnce = "onPVECanPlayAnimForHp";
    static constexpr int kTeams = 4;
    static constexpr int kSlotsPerRow = 7;
    static constexpr int kMaxPositions = 40;
    static constexpr float kArrowDelay = 0.2f;
    static constexpr int kUnlockItem = 900010110;
    static constexpr int kTextRefused = 3004;
    static constexpr int kTextAutoConfirm = 90022;
    static constexpr int kTextLockSlot = 92002;
    static constexpr int kTextTeamShown = 92005;
    static constexpr int kTextUnlocked = 92007;
    static constexpr int kTextAllUnlocked = 94007;

    static CPetFightingNewArrayed* create();
    CPetFightingNewArrayed();
    const char* getKind() const override { return kClassName; }
    // Removed, it waits on nothing: a late answer is used up unseen.
    void cleanup() override;

    bool initLayer();
    // Starts the unlock of the next position, as the event of that name does.
    void openUnlockSiteView();
    // A step of its hub's guide: 4 arranges, 5 opens the hero choice, 6 closes.
    void guideStep(int step);
    void refreshUI() { freshTableView(true); }
    // true reloads the table, false redraws every row in place; both refresh the panels.
    void freshTableView(bool full);
    void setTab(int team);
    // Draws all the screen shows of the teams; run at opening and on each change of them.
    void drawTeams(bool reload);
    int teamToShow() const;
    void synItems();
    void freshPetInfo();
    void unLockSite();
    void playHpAnim();

    // --- buttons (touch end only)
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTabButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSetupButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHeroButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickInfoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAutoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnhanceButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPowerInfoButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTipsButton(int group, engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTipsSpace(int group, engine::Ref* sender, engine::ui::TouchEventType type);

    // --- the pet rows
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell*) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    engine::Size cellSizeForTable(engine::ui::TableView* table) override { return rowSize; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    // --- read by tests
    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getTable() const { return table; }
    int getShownTeam() const { return shownTeam; }
    int getSelectedPet() const { return selectedPet; }
    int getLastPower() const { return lastPower; }
    // The shown team with its records looked up now; a card the store no longer holds is left out.
    OneArrayInfo getShownRecord() const;
    // Sends the unlock of a position row (its confirm window's Yes); its answer tells the player
    // what opened.
    bool askUnlock(int rowId) override;

private:
    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    void bindButtons();
    void buildTable();
    // The shown team becomes the one in use; a refused request the player started shows 3004.
    void askTeamInUse(bool playerStarted);
    void showTeam(int team, bool playerStarted);
    // The player's tab: the team shown and asked for, with its tip.
    void chooseTab(int team);
    void markTabs();
    void closeSteps();
    void confirmAutoArrange(int team);
    void fillSlot(engine::Node* slot, int position);
    void fillHeroCard();
    void updateRows();
    void onArrowAllowed();
    engine::Node* openChild(const char* name, engine::Node* window);
    engine::Node* openChild(const ui::neighbours::WindowPlace& place, engine::Node* window);
    bool hasTeam(int team) const { return model().team(team) != nullptr; }
    // The card store's record of a card id, null when it holds none.
    static SEnhanceInfoWithConfig* card(int id);
    SEnhanceInfoWithConfig* petAt(int position) const;

    // The power's arrows may play once 0.2 s have passed.
    void onCanPlayAnimForHp();
    // The pet the screen selects once the model and the card store changed: the one chosen
    // while the shown team still lists it, else the team's first; 0 without a pet.
    int petToSelect() const;
    // The upgrade popup is about the selected pet: it follows the selection, and goes with it.
    void followUpgradePet();
    void openPowerInfo(int team);
    void followPowerInfo();
    CPetFightingUpgradeLevel* openUpgrade(int pet);

    engine::Node* rootNode = nullptr;
    // The team's pet panel as the layout has it, before any draw.
    engine::RefPtr<engine::Node> petInfoLaid;
    engine::ui::TableView* table = nullptr;
    engine::Size rowSize;
    int shownTeam = 0;
    // False until a team is shown, and while the model has none.
    bool teamShown = false;
    // The shown team stands in for a team in use the model lacks (no tab chose it): once that
    // team comes, the screen shows it.
    bool standIn = false;
    // The shown team is the player's tab, not the one the screen followed.
    bool teamChosen = false;
    // The server's team in use this screen last drew by: a move of it the screen did not ask
    // for (a sync, a reconnect) takes the screen to that team.
    int useSeen = -1;
    // The tab presses, the last one's button (an address compared, never read) and team, and how
    // many of them a move of the team in use took the screen from.
    int tabPresses = 0;
    const engine::Ref* lastTabBy = nullptr;
    int lastTab = 0;
    int tabsTakenFrom = 0;
    // The shown team's values; its record lists are dropped, only the card ids below are kept
    // (the store's records go with a logout or a sync) and looked up at each use.
    OneArrayInfo record;
    std::vector<int> pets;
    std::vector<int> heros;
    int unlockCount = 0;
    bool morePositions = true;
    int selectedPet = 0;
    // The selected pet is the player's choice (a slot touched), not the team's first by default.
    bool petChosen = false;
    int lastPower = -1;
    int arrowDirection = 0;
    bool changePending = false;
    bool mayPlay = false;

    ui::common::Asker m_asker{"CPetFightingNewArrayed", this};
    ui::common::NoticeDoor m_notices{this};
    // The teams, the cards they name and the positions open: the whole screen is drawn again
    // (the card store may replace its records; the copied lists must not keep the old ones).
    // A level-up's and a step-up's answers rewrite a pet's growth (its level and stars on the
    // icons) whoever asked; a holy-pet sync rewrites cards.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawTeams(true); },
                                    {&LogicEventSystem::PVEArrayedChange, &LogicEventSystem::EnhanceInfoUpdate,
                                     &LogicEventSystem::UnlockSite, &LogicEventSystem::PetLevelChange,
                                     &LogicEventSystem::PetStepChange, &LogicEventSystem::HolyPetSync}};
};
