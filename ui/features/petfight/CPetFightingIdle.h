#pragma once

// The idle pet fighting hub: one map of one difficulty, a scrolling scene with the pet team and
// the chosen stage's defenders, the bar over that stage, the 25 stage cells and the buttons into
// every pet screen. CPetFightingIdle.cpp builds it, opens it and holds its buttons and ad flow;
// CPetFightingIdleScene.cpp its scene actors and bar; CPetFightingIdleRunning.cpp its per-frame
// update, stage table, battles and event handlers.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Actions.h"
#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowPlaces.h"

namespace config::petfight {
struct PetFightPveActiveStage;
}
namespace engine {
class Timeline;
namespace ui {
class LoadingBar;
}
}  // namespace engine

// An item the player wants to collect by sweeping; {-1, -1} means none.
struct SweepPara {
    int targetItemId = -1;
    int targetItemNum = -1;
};

// The knock-back arc of a defender: an eased bezier move.
struct ParabolaTo {
    static constexpr double kPi = 3.14159;
    // The two control points of the arc (their y offsets multiply cos(angle) by the control
    // point's own x).
    static engine::BezierTo::Config config(const engine::Vec2& start, const engine::Vec2& end, float height,
                                           float angle);
    static engine::ActionInterval* create(float duration, const engine::Vec2& start, const engine::Vec2& end,
                                          float height, float angle);
};

class CPetFightingIdle : public engine::Layer,
                         public ILogicEventHandler,
                         public engine::ui::TableViewDataSource,
                         public engine::ui::TableViewDelegate,
                         public engine::MeantPresses {
public:
    // A press whose map chooser chose a map is told by its choice ("map <its number> <map>
    // <difficulty>"): a copy opens its chooser on the difficulty it shows then, which a sync may
    // have moved. Once a stay or a search that moved took the hub from the choice, what stands of
    // it is that the player chose ("map <its number> none").
    std::string meaningOfPress(const engine::Node* widget) const override;
    bool pressMeaning(const std::string& meaning) override;
    std::string meaningNow(const std::string& meaning) const override;

    static constexpr const char* kClassName = "CPetFightingIdle";
    static constexpr const char* kLayout = "Gui/PetPVE_IdleMap.csb";
    static constexpr const char* kTipsLayout = "Gui/PetPVE_IdleMap_BtnAnim_2.csb";
    static constexpr const char* kCellAnimLayout = "Gui/PetPVE_IdleMap_BtnAnim.csb";
    static constexpr const char* kDefaultMap = "TileMaps/PveMap_001.tmx";
    static constexpr const char* kGuideName = "CPetFightingGuide";
    static constexpr const char* kOnceName = "CPetFightingIdle";
    static constexpr const char* kStayCheckOnceName = "CPetFightingIdle10";
    static constexpr const char* kPetFightMusic = "event:/BGM/pve-guaji";
    static constexpr const char* kLobbyMusic = "event:/BGM/main_bg";
    static constexpr int kCells = 25;
    static constexpr int kLastOffsetCell = 19;
    static constexpr int kAdShareType = 140;
    static constexpr int kAdPlacement = 6;
    static constexpr int kStatusIn = 7;
    static constexpr int kStatusOut = 8;
    static constexpr int kTextNoAd = 6051;
    static constexpr int kTextAdCooling = 6052;
    static constexpr int kTextAdConfirm = 6056;
    static constexpr int kTextStaying = 94018;
    static constexpr int kTextNormal = 94022;
    static constexpr int kTextHard = 94023;
    static constexpr int kTextHell = 94024;
    static constexpr int kRankingPage = 13;
    static constexpr int kTextRefused = 3004;
    static constexpr int kTextTooWeak = 90024;
    static constexpr int kTextRewardReady = 93008;
    static constexpr int kTextResetIn = 94009;
    static constexpr int kTextResetConfirm = 94010;
    static constexpr int kWeaponPowerType = 402;
    static constexpr int kLevelRewardTasks = 5;
    static constexpr int kGuideBattleStep = 7;
    static constexpr int kGuideTeamStep = 2;
    static constexpr int kViewZ = 10;
    static constexpr int kMaxPets = 6;
    static constexpr int kAttackLoops = 10;
    static constexpr int kAttackTable[kAttackLoops] = {10, 3, 4, 12, 5, 9, 6, 11, 7, 8};
    static constexpr float kOnceDelay = 0.1f;
    static constexpr float kStepDelay = 0.01f;
    static constexpr float kScrollStep = 2.f;

    static CPetFightingIdle* create();
    CPetFightingIdle();
    ~CPetFightingIdle() override;
    const char* getKind() const override { return kClassName; }
    bool init() override;
    void cleanup() override;

    // --- building and opening
    bool initLayer(bool openStayingPrize);
    // A step its own guide told: the team opens at 2, the battle starts at 7, and the team window
    // up hears the rest.
    void guideStep(int step);
    bool initLayer(int map, int stage, int difficulty, bool openStayCheck, SweepPara para);
    bool updateLayer(int map, int stage, int difficulty, bool openStayCheck, SweepPara para);
    void synItems();
    void initStageData();
    void refreshStageData(bool reselect);
    void chooseStageOnMap();
    void initActiveStageData();
    // The hub's one draw of what the stores hold (the team, the progress, the stay and search,
    // the stage table, both sides of the scene, the power, the level rewards' button, the ad
    // button): its opening and every event of the stores it draws run it, through the door.
    void drawHub();
    // The progress anew; the chosen stage stays while the player may still play it, else the
    // hub chooses as it does at opening.
    void keepChosenStage();
    // Chooses the stage as a hub opened now would (the stage asked for, else the stay, the
    // search or the progress; then the progress map's next stage); the cell it scrolls to.
    int chooseAsOpened();
    // On the progress's map, its next stage to win is chosen; false elsewhere.
    bool nextOnProgressMap();
    void freshTableView(bool reload);
    void refreshUI() { freshTableView(true); }
    // Whether the hub shows the guide: not passed yet, or one under way. Asked once, as it opens.
    bool guideWanted();
    void showGuideView();
    void setAdButton();
    void openActiveStageUI();

    // --- buttons (touch end only)
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTeamButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBattleButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickEnhanceButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMapButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSearchButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLookButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBuffButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRewardButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickLButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickExpStayingButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRankButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMushGodButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickAdButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // --- openers other screens call
    void openPrizeUi();
    void openMushGodUi();
    void openPetGrowupUi(const SEnhanceInfoWithConfig* pet);

    // --- the scene actors and the bar
    void initBackGround();
    void initSelfArrayPetAndHero();
    void initStagePetAndHero();
    void createPetArmatrueNode(bool own, const engine::Vec2& position, const std::string& armatureFile);
    void onSelfHeroAttackAction() {}
    void updateSceneBar(float dt = 0.f);
    // The stage table's content offset so that cell k - 1 is the first visible cell, moved by
    // the player's steps since the last ask or map choice.
    void scrollToCell(int k);

    // The player's left and right steps of the stage table, as one move of its first visible
    // cell: a scroll the hub makes (a sync moved the stay) keeps them, as a hub opened then and
    // stepped the same would show. Each step stops at either end, so the steps compose as a
    // shift between two bounds, not as a count.
    struct TableSteps {
        int shift = 0;
        int low = 0;
        int high = kLastOffsetCell;
        void step(int by);
        int moved(int firstCell) const;
    };
    const TableSteps& getTableSteps() const { return m_steps; }

    // --- the running half: frames, stage table, battles and events
    void update(float dt) override;
    int getCellState(int index);
    int getBarState();
    void openStayingCheckUi(SweepPara para, int index);
    void openPetFightingStayConfirmView(int index, int stageConfigId, bool showActions, bool flag, SweepPara para);
    void openPetFightingUnlockConfirmView(int index, int stageConfigId);
    void updateTaskRedPoint();
    void searchNextHurdles();
    // The battle or, for a stage the server is not searching, its search; false when the
    // connection refused the send.
    bool sendDataToSever();
    bool sendCurSearchData();
    // A battle's result played back on the hub, as the store kept it; it comes through the ask
    // of the window that started the battle (the hub, or a page of it).
    void processSPetFightPveBalance(const pto::logic::SPetFightPveBalance& m);
    void processSPetFightMushroomGodPvpBalance(const pto::logic::SPetFightMushroomGodPvpBalance& m);
    // The hub a page opened on it belongs to, null for none.
    static CPetFightingIdle* hubOf(engine::Node* page);
    void updateStayingFlag(float dt = 0.f);
    void updateResetTime(float dt = 0.f);
    void updateStayingExp(float dt = 0.f);
    void updateActiveStageRedPoint(float dt = 0.f);
    void updateMushRoomGodRedPoint(float dt = 0.f);
    void addCellAnim(bool flag, engine::Node* active);
    bool onPVEConfirmStay(const LogicEventArgs& args);
    bool onPVEStageDiffChanged(const LogicEventArgs& args);
    bool onPVEBuffIndex(const LogicEventArgs& args);
    bool onPetFightingResultClosed(const LogicEventArgs& args);
    bool onPVETaskClosed(const LogicEventArgs& args);
    void takeWeaponRates();
    void readAd();
    bool onPVEOpenMapEvent(const LogicEventArgs& args);
    bool onCloseGetItemsViewEvent(const LogicEventArgs& args);
    bool onCreateUnlockSiteViewEvent(const LogicEventArgs& args);

    // --- stage table
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell, engine::Touch* touch) override;

    // --- read by tests and the other pet screens
    engine::Node* getRoot() const { return rootNode; }
    engine::ui::TableView* getStageTable() const { return stageTable; }
    int getCurrentMap() const { return currentMap; }
    int getCurrentDifficulty() const { return currentDifficulty; }
    int getSelectedStage() const { return selectedStage; }
    int getUsedTeamIndex() const { return usedTeamIndex; }
    int getBarStateShown() const { return barState; }
    int getBuffItemId() const { return buffItemId; }
    int getLootCount() const { return lootCount; }
    int getShownGold() const { return shownGold; }
    int getShownExp() const { return shownExp; }
    int getStayingSeconds() const { return stayingSeconds; }
    bool opensNextMapOnItemsClosed() const { return openNextMapOnItemsClosed; }
    const PetFightingCheckpoint& getTargetStage() const { return targetStage; }
    const PetFightingCheckpoint& getProgressStage() const { return progressStage; }
    const OneArrayInfo& getTeamInfo() const { return teamInfo; }
    const std::vector<engine::Node*>& getStageActors() const { return stageActors; }
    const std::vector<engine::Node*>& getTeamActors() const { return teamActors; }
    engine::Node* getHeroModel() const { return heroModel; }
    engine::Node* getBackgroundA() const { return backgroundA; }
    engine::Node* getBackgroundB() const { return backgroundB; }
    const engine::Size& getCellSize() const { return cellSize; }
    bool isAdAvailable() const { return adAvailable; }
    int64_t getAdCooldownStamp() const { return adCooldownStamp; }
    // The armature files this hub registered with the engine (each name once).
    int armatureRegistrations() const { return m_armatureRegistrations; }

private:
    // The bar's nodes, found once when the hub is built.
    struct BarNodes {
        engine::Node* battle = nullptr;
        engine::Node* battleTag = nullptr;
        engine::Node* idle = nullptr;
        engine::ui::LoadingBar* idleBar = nullptr;
        engine::Node* idleTime = nullptr;
        engine::Node* battleButton = nullptr;
    };

    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
    bool buildLayout(bool withActiveRedPoint);
    void finishBuilding(bool withGuide);
    void bindButtons();
    void subscribe();
    // Remove any child of the place's name, open the window whole on its arguments, add it at its place.
    template <class... Args>
    engine::Node* openWindow(const ui::neighbours::WindowPlace& place, const Args&... args) {
        removeChildByName(place.name, true);
        engine::Node* w = ui::neighbours::WindowMakers::open(place.className, this, args...);
        if (w != nullptr) addChild(w, place.z, place.name);
        return w;
    }
    // The same for a window of another feature made bare and set up after.
    engine::Node* openBareWindow(const ui::neighbours::WindowPlace& place,
                                 const std::function<bool(engine::Node*)>& setUp);
    bool acceptsStage(int map, int stage, int difficulty) const;
    // The map and difficulty the player chose in the map chooser.
    void chooseMap(int map, int difficulty);
    void pointAt(int map, int stage, int difficulty);
    void stepTable(bool back);
    // What a touch on stage cell i does (the search of the next stage, or a popup).
    void stageAction(int index, SweepPara para);
    // The staying loot of the staying time: packages counted, time left and percent of the next.
    void showLoot(int64_t elapsedSeconds);
    // Opens the battle playback on the store's last battle; false when no playback is installed.
    bool openBattleView();
    void showPower();
    void leavePetFighting();
    void dropBattleRequest();
    engine::Node* scene() const;
    std::string tableFile(const std::string& file) const;

    // --- members in the documented order
    engine::ui::TableView* stageTable = nullptr;
    engine::Size cellSize;
    engine::Node* rootNode = nullptr;
    engine::Node* backgroundA = nullptr;
    engine::Node* backgroundB = nullptr;
    engine::Size backgroundSize;
    engine::Vec2 backgroundPosA;
    engine::Vec2 backgroundPosB;
    float backgroundLimitX = 0.f;
    float backgroundResetX = 0.f;
    std::vector<engine::Node*> stageActors;
    std::vector<engine::Node*> teamActors;
    engine::Node* heroModel = nullptr;
    // The team in use, by value, with the card ids only (its record lists are dropped: the
    // store's records go with a logout or a sync); the records are looked up at each use.
    OneArrayInfo teamInfo;
    void keepTeam(const OneArrayInfo* team);
    PetFightingCheckpoint progressStage{1, 1, 1, 0};
    PetFightingCheckpoint targetStage{1, 1, 1, 0};
    PetFightingCheckpoint searchStage{1, 0, 1, 0};
    int64_t searchStartStamp = 0;
    PetFightingCheckpoint stayStage{1, 0, 1, 0};
    int64_t stayStamp = 0;
    int usedTeamIndex = 0;
    int selectedStage = 0;
    int currentDifficulty = 1;
    int currentMap = 1;
    int barState = 0;
    int lootCount = 0;
    int lootCap = 0;
    int buffItemId = 0;
    std::map<int64_t, int> stageInfoIds;
    bool openNextMapOnItemsClosed = false;
    float goldRate = 1.f;
    float expRate = 1.f;
    int shownGold = 0;
    int shownExp = 0;
    int stayingSeconds = 0;
    engine::Node* activeStageRedPoint = nullptr;
    std::vector<const config::petfight::PetFightPveActiveStage*> activeStages;
    bool adAvailable = false;
    engine::Node* adButton = nullptr;
    int64_t adCooldownStamp = -1;
    int adTotalTimes = 0;
    int adDailyTimes = 0;
    engine::Timeline* idleTimeline = nullptr;

    BarNodes m_bar;
    ui::common::Asker m_asker{"CPetFightingIdle", this};
    LogicEventSystem* m_events = nullptr;
    bool m_built = false;
    bool m_petFightingFlagSet = false;
    bool m_statusOutSent = false;
    int m_armatureRegistrations = 0;
    bool m_drawn = false;
    TableSteps m_steps;
    // The stage an opener asked for (its map, stage and difficulty); none for a plain opening
    // or once the player chose a map.
    std::optional<PetFightingCheckpoint> m_asked;
    // The player chose a stage or a map (a cell, a stay, the map chooser): until then the hub
    // chooses at each draw as one opened now would.
    bool m_playerChose = false;
    // The map choices made, the last one's map, difficulty and frame (a press's meaning is read
    // in the frame it was made), and how many of them a stay or a search that moved took the hub from.
    int m_mapPicks = 0;
    int m_pickedMap = 0;
    int m_pickedDifficulty = 0;
    unsigned long long m_pickFrame = 0;
    int m_mapPicksTakenFrom = 0;
    // Last: they leave the sets before the rest of the hub goes.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawHub(); },
                                    {&LogicEventSystem::PetFightHurdlesUpdate, &LogicEventSystem::PVEArrayedChange,
                                     &LogicEventSystem::TaskInfoUpdate, &LogicEventSystem::WeaponIslandTip,
                                     &LogicEventSystem::StayPrizeListUpdate, &LogicEventSystem::PetLevelChange,
                                     &LogicEventSystem::PetStepChange, &LogicEventSystem::EnhanceInfoUpdate,
                                     &LogicEventSystem::PetFightingAdResult}};
    ui::common::NoticeDoor m_notices{this};
};
