/*
 * Runs the pet-fight hub: a horizontal table of stages, the chosen stage's name, the buttons that
 * open the other pet windows and the advertisement button. Both initLayer overloads copy the
 * model's state with synItems, choose a map, difficulty and stage, build the layout and end in
 * finishBuilding. drawHub later copies the state again and either chooses anew or keeps the
 * present choice. selectedStage counts from 0 while checkpoints such as targetStage count from 1,
 * so each conversion adds or takes one. The pet-fight flag and the battle request are released in
 * cleanup and again in the destructor, which is harmless to repeat.
 */
#include "ui/features/petfight/CPetFightingIdle.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "platform/DeviceManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/petfight/CPetFightingGuide.h"
#include "ui/features/petfight/PetFightCoinBar.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using Phase = engine::ui::TouchEventType;
using ui::neighbours::Neighbour;
using zeph::xconf::TableConfigs;

constexpr int kWeaponGoldType = 403;
constexpr int kWeaponExpType = 405;
constexpr int kTextNotSent = 3004;

ui::neighbours::SceneManagerCalls& scenes() { return Neighbour<ui::neighbours::SceneManagerCalls>::get(); }

// The server hears that the player entered or left the hub; a word the connection refused is
// logged and the player told (tip 3004), as every refused send is.
void tellStatus(int status) {
    if (scenes().sendUpdateUserStatus(status, -1)) return;
    engine::log("CPetFightingIdle: the status %d was not sent, the logic connection refused it\n", status);
    MessageTip::CreateTips(nodes::text(kTextNotSent));
}

ui::neighbours::PetFightWindowCalls& windows() { return Neighbour<ui::neighbours::PetFightWindowCalls>::get(); }

// The whole config table of T by row id. The rows come as the base type IdConf, so a caller casts
// each one back to the same T it asked for.
template <class T>
const std::map<int, zeph::xconf::IdConf*>& rows() {
    return TableConfigs::getTableConf_internal(T::runtime_typeid());
}

// A pet weapon value as a multiplier: below 100 it adds that percentage, else it doubles.
float weaponRate(int type) {
    // A value of 25 gives 1.25 and 0 gives 1.0; 100 and 250 both give 2.0, so the multiplier does
    // not pass 2.
    const int v = PetWeaponDataManager::Instance()->getWeaponConfigValueForType(type, -1, true);
    return v < 100 ? static_cast<float>(v + 100) / 100.f : 2.f;
}

// The hub's own windows, each at the place it adds it.
const ui::neighbours::WindowPlace kNewArrayedPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingNewArrayed", "CPetFightingNewArrayed", 0);
const ui::neighbours::WindowPlace kPetGrowUpPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingPetGrowUp", "CPetFightingPetGrowUp", 0);
const ui::neighbours::WindowPlace kMapPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingMap", "CPetFightingMap", 0);
const ui::neighbours::WindowPlace kMushRoomGodHUDPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>(MushRoomGodHUD::kClassName, MushRoomGodHUD::kClassName, 0);
const ui::neighbours::WindowPlace kBuffCardPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingBuffCard", "CPetFightingBuffCard", 0);
const ui::neighbours::WindowPlace kTaskViewPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingTaskView", "CPetFightingTaskView", 0);
const ui::neighbours::WindowPlace kStayingPrizePlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingStayingPrize", "CPetFightingStayingPrize", 0);
const ui::neighbours::WindowPlace kRankingListHUDPlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>(RankingListHUD::kClassName, RankingListHUD::kClassName, 0);
const ui::neighbours::WindowPlace kActiveStagePlace =
    ui::neighbours::ownerPlace<CPetFightingIdle>("CPetFightingActiveStage", "CPetFightingActiveStage", 0);

}  // namespace

CPetFightingIdle* CPetFightingIdle::create() { return engine::createObject<CPetFightingIdle>(); }

// The entry is told at construction, before any layout is loaded; the matching leave is sent by
// cleanup, once.
CPetFightingIdle::CPetFightingIdle() {
    tellStatus(kStatusIn);
    subscribe();
}

// Repeats the two releases of cleanup for a hub that goes without one; after a cleanup the first
// finds its flag already down and the second only writes false again.
CPetFightingIdle::~CPetFightingIdle() {
    leavePetFighting();
    dropBattleRequest();
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    // The closing is fired only on the event system this hub subscribed to: one that is gone, or
    // another put in its place since, hears nothing.
    if (e != nullptr && e == m_events && e->PetFightingIdleClosed != nullptr)
        e->PetFightingIdleClosed->FireEvent(LogicEventArgs(), true);
}

bool CPetFightingIdle::init() { return engine::Layer::init(); }

void CPetFightingIdle::cleanup() {
    // A guide left unfinished ends with its hub: the next hub shows it only while the server has
    // not marked it passed.
    if (getChildByName(kGuideName) != nullptr)
        if (CPetFightingModel* m = CPetFightingModel::existing()) m->endGuide();
    // A hub removed with its parent must not leave the texture purge off.
    leavePetFighting();
    dropBattleRequest();
    m_asker.end();
    // The player leaves the hub here, not in the destructor, which runs whenever the last
    // reference goes (after a session's end as well).
    if (!m_statusOutSent) {
        // Raised before the send, so a second cleanup does not tell the server again, even when
        // the first send was refused.
        m_statusOutSent = true;
        tellStatus(kStatusOut);
    }
    engine::Layer::cleanup();
}

// Its balance handlers go with the hub, so no playback will clear the request: level-ups the
// role store holds back for it would otherwise wait until logout.
void CPetFightingIdle::dropBattleRequest() {
    if (CPetFightingModel* m = CPetFightingModel::existing()) m->battleRequested = false;
}

// Runs in each synItems, so a weapon changed while the hub is open counts from the next draw.
void CPetFightingIdle::takeWeaponRates() {
    goldRate = weaponRate(kWeaponGoldType);
    expRate = weaponRate(kWeaponExpType);
}

// Without an advertisement record the three values stay as they were. The cooldown stamp is in
// milliseconds, on the clock of CTimeMgr, and 0 means that there is no advertisement to offer.
void CPetFightingIdle::readAd() {
    if (const auto& ad = RoleInfoManager::s_Instance.m_petFightingAd) {
        adTotalTimes = ad->totaltimes();
        adDailyTimes = ad->dailytimes();
        adCooldownStamp = ad->sharecdtime();
    }
}

// The close button, cleanup and the destructor all come here, and only the first clears the
// scene's flag. A hub whose layout failed did not set it, so its end leaves the flag alone.
void CPetFightingIdle::leavePetFighting() {
    if (!m_petFightingFlagSet) return;
    m_petFightingFlagSet = false;
    scenes().setPetFightingFlag(false);
}

void CPetFightingIdle::subscribe() {
    // Kept for the destructor, which compares it with the event system of that moment. With no
    // event system the hub opens without these notices.
    m_events = Singleton<LogicEventSystem>::ms_Singleton;
    if (m_events == nullptr) return;
    // What the other pet windows tell the hub; the stores' changes reach it through its door.
    m_notices.onEvent(&LogicEventSystem::PVEConfirmStay, this, &CPetFightingIdle::onPVEConfirmStay);
    m_notices.onEvent(&LogicEventSystem::PetFightingMapCellClick, this, &CPetFightingIdle::onPVEStageDiffChanged);
    m_notices.onEvent(&LogicEventSystem::PVEBuffIndex, this, &CPetFightingIdle::onPVEBuffIndex);
    m_notices.onEvent(&LogicEventSystem::PetFightingResultClosed, this, &CPetFightingIdle::onPetFightingResultClosed);
    m_notices.onEvent(&LogicEventSystem::PetFightingTaskClosed, this, &CPetFightingIdle::onPVETaskClosed);
    m_notices.onEvent(&LogicEventSystem::PetFightingNextMap, this, &CPetFightingIdle::onPVEOpenMapEvent);
    m_notices.onEvent(&LogicEventSystem::GetItemsViewClosed, this, &CPetFightingIdle::onCloseGetItemsViewEvent);
    m_notices.onEvent(&LogicEventSystem::CreateUnlockSiteView, this, &CPetFightingIdle::onCreateUnlockSiteViewEvent);
    // A battle asked for whose result went with the connection is no longer awaited; one whose
    // playback runs keeps its request until the result shows.
    m_notices.onEvent(&LogicEventSystem::LogicNetClosed, [this](const LogicEventArgs&) {
        // The running playback is recognised by its child name, so that name has to stay the one
        // under which the view is added.
        if (getChildByName("CPetFightingView") == nullptr) dropBattleRequest();
    });
}

// --- building

bool CPetFightingIdle::initLayer(bool openStayingPrize) {
    // The order matters: initStageData reads the stay and search stamps that synItems copies, and
    // buildLayout fills the table, so the choice is made before both the layout and the first
    // cells.
    synItems();
    initStageData();
    if (!buildLayout(true)) return false;
    // Asked once and used twice: a wanted guide holds the prize window back here and is shown by
    // finishBuilding. Asking again after the guide has begun could give another answer.
    const bool guide = guideWanted();
    if (openStayingPrize && !guide)
        scheduleOnce(
            [this](float) {
                // The flag is looked at again when the timer fires, since openPrizeUi may have
                // shown the window and cleared it in between.
                CPetFightingModel& m = model();
                if (!m.openStayingPrizeView) return;
                onClickExpStayingButton(nullptr, Phase::Ended);
                m.openStayingPrizeView = false;
            },
            kOnceDelay, kOnceName);
    finishBuilding(guide);
    // At once, as every later move of the chosen stage scrolls: a hub opened a moment later
    // shows the same cells.
    scrollToCell(selectedStage);
    return true;
}

bool CPetFightingIdle::initLayer(int map, int stage, int difficulty, bool openStayCheck, SweepPara para) {
    synItems();
    // The ask is remembered even when its stage is not open yet: chooseAsOpened tries it again at
    // later draws, so the hub moves there once progress allows it. Until then the hub chooses for
    // itself.
    m_asked = PetFightingCheckpoint{map, stage, difficulty, 0};
    if (acceptsStage(map, stage, difficulty))
        pointAt(map, stage, difficulty);
    else
        initStageData();
    if (!buildLayout(false)) return false;
    // Taken before finishBuilding, so the delayed stay check and the scroll below both use the
    // stage chosen here, counted from 0.
    const int chosen = selectedStage;
    const bool guide = guideWanted();
    if (openStayCheck && !guide)
        scheduleOnce([this, chosen, para](float) { openStayingCheckUi(para, chosen); }, kOnceDelay, kOnceName);
    finishBuilding(guide);
    // One more than the other overload passes, which puts the chosen stage itself at the left edge
    // instead of the one before it: for stage 4 chosen is 3, scrollToCell gets 4 and cell 3 comes
    // first, as far as the table can scroll.
    scrollToCell(chosen + 1);
    return true;
}

// Points an open hub at another stage. A stage that is not open changes nothing, the earlier ask
// included, and the answer is still true.
bool CPetFightingIdle::updateLayer(int map, int stage, int difficulty, bool openStayCheck, SweepPara para) {
    if (!acceptsStage(map, stage, difficulty)) return true;
    pointAt(map, stage, difficulty);
    // Set before the redraw, because drawHub chooses by the remembered ask; with the old one it
    // would go back to the earlier stage.
    m_asked = PetFightingCheckpoint{map, stage, difficulty, 0};
    initBackGround();
    m_redraw.redraw();
    // A new ask shows its stage in place, whatever the player stepped before.
    m_steps = TableSteps{};
    scrollToCell(stage);
    searchNextHurdles();
    // Scheduled under a name of its own, apart from the kOnceName timers of the opening and the
    // arrows. The stage is captured by value, as the selection may have moved when the timer
    // fires.
    if (openStayCheck)
        scheduleOnce([this, para, stage](float) { openStayingCheckUi(para, stage - 1); }, kOnceDelay,
                     kStayCheckOnceName);
    return true;
}

// With progress at map 2, stage 5, map 1 is accepted at any positive stage and map 2 up to stage
// 5; map 2 stage 6 and the whole of map 3 are refused. A map or stage of 0 or less is refused
// first.
bool CPetFightingIdle::acceptsStage(int map, int stage, int difficulty) const {
    if (map <= 0 || stage <= 0) return false;
    const PetFightingCheckpoint p = model().getHurdlesProgress(difficulty);
    return map < p.map || (map == p.map && p.stage >= stage);
}

// Stage 4 becomes selectedStage 3 and targetStage.stage 4. The progress is read after the
// difficulty is set, since each difficulty has its own.
void CPetFightingIdle::pointAt(int map, int stage, int difficulty) {
    currentMap = map;
    currentDifficulty = difficulty;
    progressStage = model().getHurdlesProgress(currentDifficulty);
    selectedStage = stage - 1;
    targetStage = {map, stage, difficulty, 0};
}

// Fails only when the layout itself is missing, and then before anything is added to the hub. It
// draws from the choice already made, so callers settle map, difficulty and stage first.
bool CPetFightingIdle::buildLayout(bool withActiveRedPoint) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetFightingIdle: %s is missing; the hub stays closed", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    bindButtons();
    nodes::showAt(rootNode, "Root/Preview/Btn_Loot/Point", !MushRoomGodItemDataManager::Instance()->redPointUids.empty());
    if (engine::Node* tips = nodes::child(rootNode, "Root/Preview/Btn_Enhance /Tips")) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kTipsLayout)) {
            tips->runAction(t);
            t->play("Loop", true);
        }
    }
    nodes::setTextAt(rootNode, "Root/Panel_Box/Exp/Num", "0");
    nodes::setTextAt(rootNode, "Root/Panel_Box/Gold/Num", "0");
    adButton = nodes::child(rootNode, "Root/Ad/Ad_btn");
    // The timeline is kept in a member after it starts its loop; a layout without one leaves the
    // member null.
    if ((idleTimeline = engine::LayoutLoader::createTimeline(kLayout)) != nullptr) {
        rootNode->runAction(idleTimeline);
        idleTimeline->play("animation1", true);
    }

    readAd();
    adAvailable = DeviceManager::s_Instance.HasAD();
    if (adAvailable) {
        if (SDKManager* sdk = scenes().sdk())
            sdk->couldPlayAd(kAdShareType, static_cast<SDKManager::ADPlacement>(kAdPlacement));
    }
    setAdButton();

    engine::Node* level = nodes::child(rootNode, "Root/Level");
    // The Cell node of the layout is only a pattern: it is hidden, and its size gives the width by
    // which scrollToCell and stepTable move the table.
    if (engine::Node* cell = nodes::child(level, "Cell")) {
        cell->setVisible(false);
        cellSize = cell->getContentSize();
    }
    // List is a placeholder too: the table takes its size and position but is added beside it,
    // under Level, so both share the same coordinates.
    if (engine::Node* list = nodes::child(level, "List")) {
        list->removeAllChildren();
        stageTable = engine::ui::TableView::create(this, list->getContentSize());
        stageTable->setTag(0);
        stageTable->setDirection(engine::ui::TableView::Direction::Horizontal);
        stageTable->setAnchorPoint(engine::Vec2(0, 0));
        stageTable->setIgnoreAnchorPointForPosition(false);
        stageTable->setPosition(list->getPosition());
        stageTable->setDelegate(this);
        stageTable->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::BottomUp);
        stageTable->reloadData();
        level->addChild(stageTable);
    }

    petfight::addCoinBar(rootNode, 9, 2, 1);
    nodes::showAt(rootNode, "Root/Preview/Btn_Buff/Card", false);
    nodes::showAt(rootNode, "Root/Preview/Btn_Map/Point", false);
    // Only the overload without an asked stage looks this node up; after the other one
    // activeStageRedPoint keeps its earlier value.
    if (withActiveRedPoint) activeStageRedPoint = nodes::child(rootNode, "Root/Btn_Active/Point");

    // The bar's nodes are looked up once here and kept. idle and idleBar are the same node, and
    // idleBar is null when that node is not a LoadingBar.
    engine::Node* bar = nodes::child(rootNode, "Root/Preview/Bar");
    m_bar.battle = nodes::child(bar, "Battle");
    m_bar.battleTag = nodes::child(m_bar.battle, "Tag");
    m_bar.idle = nodes::child(bar, "Idle");
    m_bar.idleBar = dynamic_cast<engine::ui::LoadingBar*>(m_bar.idle);
    m_bar.idleTime = nodes::child(m_bar.idle, "Time");
    m_bar.battleButton = nodes::child(bar, "Btn_Battle");
    return true;
}

// The shared end of both initLayer overloads. It runs only after the layout has loaded, so a hub
// that failed to build leaves the music and the scene's flag untouched.
void CPetFightingIdle::finishBuilding(bool withGuide) {
    initBackGround();
    m_redraw.open();
    if (withGuide) showGuideView();
    scheduleUpdate();
    updateSceneBar();
    searchNextHurdles();

    scenes().setMusicPath(kPetFightMusic);
    scenes().playMusic(true);
    scenes().setPetFightingFlag(true);
    // Remembers that this hub set the scene's flag, which is what lets leavePetFighting clear it.
    m_petFightingFlagSet = true;
    // The back key takes the same way out as the close button, so the lobby music returns and the
    // flag is cleared there too.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(nullptr, Phase::Ended); });
    m_built = true;
}

void CPetFightingIdle::bindButtons() {
    using Handler = void (CPetFightingIdle::*)(engine::Ref*, Phase);
    // The spaces at the end of "Btn_Team " and "Btn_Enhance " belong to the paths as they are
    // looked up, the latter in buildLayout as well; trimming them here would ask for other node
    // names.
    const std::pair<const char*, Handler> buttons[] = {
        {"Root/Btn_Close", &CPetFightingIdle::onClickCloseButton},
        {"Root/Preview/Btn_Team ", &CPetFightingIdle::onClickTeamButton},
        {"Root/Preview/Bar/Btn_Battle", &CPetFightingIdle::onClickBattleButton},
        {"Root/Preview/Btn_Enhance ", &CPetFightingIdle::onClickEnhanceButton},
        {"Root/Preview/Btn_Map", &CPetFightingIdle::onClickMapButton},
        {"Root/Preview/Name/Btn_Info", &CPetFightingIdle::onClickSearchButton},
        {"Root/Preview/Btn_Loot", &CPetFightingIdle::onClickLookButton},
        {"Root/Preview/Btn_Buff/Btn_Open", &CPetFightingIdle::onClickBuffButton},
        {"Root/Preview/Btn_Reward", &CPetFightingIdle::onClickRewardButton},
        {"Root/Level/Btn_L", &CPetFightingIdle::onClickLButton},
        {"Root/Level/Btn_R", &CPetFightingIdle::onClickRButton},
        {"Root/Panel_Box/Btn", &CPetFightingIdle::onClickExpStayingButton},
        {"Root/Rank/Btn", &CPetFightingIdle::onClickRankButton},
        {"Root/Btn_Active", &CPetFightingIdle::onClickMushGodButton},
        {"Root/Ad/Ad_btn", &CPetFightingIdle::onClickAdButton},
    };
    // The handler is copied into h because a structured binding cannot be captured by its own name
    // before C++20. The lambda outlives the loop, so it needs the copy in any case.
    for (const auto& [path, handler] : buttons)
        nodes::bindTouchAt(rootNode, path, [this, h = handler](engine::Ref* s, Phase t) { (this->*h)(s, t); });
}

// --- reading the model

void CPetFightingIdle::synItems() {
    // Built on the first call and then kept, as the table's rows do not depend on the player. When
    // two rows share a stage and difficulty, emplace keeps the first.
    if (stageInfoIds.empty()) {
        for (const auto& [id, conf] : rows<config::petfight::PetFightPveStageInfo>()) {
            const auto* r = static_cast<const config::petfight::PetFightPveStageInfo*>(conf);
            if (r != nullptr) stageInfoIds.emplace(stageRowKey(r->StageId, r->Difficulty), id);
        }
    }
    CPetFightingModel& m = model();
    usedTeamIndex = m.UseTeamIdx;
    // No team before the first team message, or an index outside the list: an empty team.
    const OneArrayInfo* team = m.team(usedTeamIndex);
    keepTeam(team);
    // The hub works on these copies, not on the model: drawHub compares the old ones with the new
    // to see whether the stay or the search moved.
    stayStage = m.PveStayStage;
    stayStamp = m.PveStayStamp;
    searchStage = m.SearchStage;
    searchStartStamp = m.StartSearchStamp;
    takeWeaponRates();
    initActiveStageData();
}

// Chooses where a hub opens without an ask: a running search comes first, then a stay, then the
// progress. A search on map 2, stage 7 gives currentMap 2, selectedStage 6 and a target stage of
// 7, even while a stay runs elsewhere.
void CPetFightingIdle::initStageData() {
    currentDifficulty = 1;
    currentMap = -1;
    if (stayStamp > 0) {
        currentDifficulty = stayStage.difficulty;
        currentMap = stayStage.map;
        selectedStage = stayStage.stage - 1;
    }
    // Tested after the stay so that it overwrites the stay's place when both run.
    if (searchStartStamp > 0) {
        currentDifficulty = searchStage.difficulty;
        currentMap = searchStage.map;
        selectedStage = searchStage.stage - 1;
    }
    progressStage = model().getHurdlesProgress(currentDifficulty);
    // Still -1 means that neither a stay nor a search runs. The progress was read for the starting
    // difficulty 1, and its own difficulty is then taken over.
    if (currentMap == -1) {
        currentDifficulty = progressStage.difficulty;
        currentMap = progressStage.map;
        selectedStage = progressStage.stage - 1;
    }
    targetStage = {currentMap, selectedStage + 1, currentDifficulty, 0};
    // Read again because the difficulty may have changed since the first reading; the later checks
    // compare the choice with this value.
    progressStage = model().getHurdlesProgress(currentDifficulty);
}

// Without reselect only the progress is renewed, and the choice and the scroll position stay.
void CPetFightingIdle::refreshStageData(bool reselect) {
    progressStage = model().getHurdlesProgress(currentDifficulty);
    if (!reselect) return;
    chooseStageOnMap();
    scrollToCell(selectedStage);
}

// The stay or the search on the shown map, else its next stage to win, else its first.
void CPetFightingIdle::chooseStageOnMap() {
    selectedStage = -1;
    if (stayStamp > 0 && stayStage.map == currentMap && stayStage.difficulty == currentDifficulty)
        selectedStage = stayStage.stage - 1;
    // A search on the shown map and difficulty wins over a stay there, as in initStageData; one on
    // another map is ignored, so the shown map does not change.
    if (searchStartStamp > 0 && searchStage.map == currentMap && searchStage.difficulty == currentDifficulty)
        selectedStage = searchStage.stage - 1;
    // With progress at map 2, stage 5, map 2 selects index 4 and another map selects index 0.
    if (selectedStage == -1) selectedStage = currentMap == progressStage.map ? progressStage.stage - 1 : 0;
    targetStage = {currentMap, selectedStage + 1, currentDifficulty, 0};
}

void CPetFightingIdle::drawHub() {
    // Copied before synItems overwrites them, as nothing else remembers the earlier state.
    const PetFightingCheckpoint stayWas = stayStage, searchWas = searchStage;
    const int64_t stayStampWas = stayStamp, searchStampWas = searchStartStamp;
    synItems();
    // Only the place and whether a stay runs count. A stamp going from 100 to 200 at the same
    // place is no move, while 100 to 0 is one; the search follows the same rule.
    const bool stayMoved = !stayWas.samePlace(stayStage) || (stayStampWas > 0) != (stayStamp > 0);
    const bool searchMoved = !searchWas.samePlace(searchStage) || (searchStampWas > 0) != (searchStartStamp > 0);
    // A hub an opener asked for a stage, or one the player has not chosen on, chooses at each
    // draw as one opened now would; any other when the stay or the search moved (a sync, another
    // device).
    if (m_drawn && (m_asked || !m_playerChose || stayMoved || searchMoved)) {
        // The player's map choices so far no longer show.
        if (m_playerChose) m_mapPicksTakenFrom = m_mapPicks;
        const int map = currentMap, difficulty = currentDifficulty, stage = selectedStage;
        const int cell = chooseAsOpened();
        // Scrolls only when the choice really changed, so a redraw that ends on the same stage
        // adds no scroll of its own under the player's finger.
        if (currentMap != map || currentDifficulty != difficulty || selectedStage != stage) scrollToCell(cell);
        if (currentMap != map || currentDifficulty != difficulty) initBackGround();
    } else {
        // Also the way of the first draw, when m_drawn is still false: the choice made by
        // initLayer is then only checked, not made again.
        keepChosenStage();
    }
    m_drawn = true;
    // Whole: only the cells in view are made, as at opening.
    freshTableView(true);
    initSelfArrayPetAndHero();
    initStagePetAndHero();
    updateTaskRedPoint();
    readAd();
    setAdButton();
}

// Repeats the choice of the initLayer overload that fits and returns the value for scrollToCell,
// leaving the scroll to the caller.
int CPetFightingIdle::chooseAsOpened() {
    int cell = -1;
    if (m_asked) {
        if (acceptsStage(m_asked->map, m_asked->stage, m_asked->difficulty))
            pointAt(m_asked->map, m_asked->stage, m_asked->difficulty);
        else
            initStageData();
        // Fixed before nextOnProgressMap runs, so the asked stage decides the scroll; without an
        // ask the selection after that call does.
        cell = selectedStage + 1;
    } else {
        initStageData();
    }
    nextOnProgressMap();
    return cell >= 0 ? cell : selectedStage;
}

// Keeps the choice while it is still open. With progress at map 2, stage 5, map 1 stays at any
// stage and map 2 up to index 5; otherwise a new stage is chosen on the same map if that is open,
// else everything is chosen anew.
void CPetFightingIdle::keepChosenStage() {
    progressStage = model().getHurdlesProgress(currentDifficulty);
    const PetFightingCheckpoint& p = progressStage;
    // With the last cell of map 2 reached, map 3 counts as open too, but only at its first stage.
    // The sum is made in 64 bits so that the largest map number cannot overflow.
    const bool afterLastMap = currentMap == int64_t{p.map} + 1 && p.stage == kCells;
    const bool mapOpen = currentMap <= p.map || afterLastMap;
    const bool stageOpen = currentMap < p.map || (currentMap == p.map ? selectedStage <= p.stage : selectedStage == 0);
    if (mapOpen && stageOpen) return;
    const int map = currentMap, difficulty = currentDifficulty;
    if (mapOpen)
        chooseStageOnMap();
    else
        initStageData();
    // At once, not on a timer: a redraw waits on nothing.
    scrollToCell(selectedStage);
    // The background and the task point are renewed only for another map or difficulty; a new
    // stage on the same map needs neither.
    if (currentMap == map && currentDifficulty == difficulty) return;
    initBackGround();
    updateTaskRedPoint();
}

// Collects the rows of the stages open now, in the order of their ids. The pointers belong to the
// config table, and the list is emptied first, so repeated calls add no duplicates.
void CPetFightingIdle::initActiveStageData() {
    activeStages.clear();
    const std::set<int32_t> open = model().getMushGodOpenStages();
    for (const auto& [id, conf] : rows<config::petfight::PetFightPveActiveStage>()) {
        const auto* r = static_cast<const config::petfight::PetFightPveActiveStage*>(conf);
        if (r != nullptr && open.count(r->StageId) != 0) activeStages.push_back(r);
    }
}

void CPetFightingIdle::freshTableView(bool reload) {
    if (stageTable != nullptr) {
        if (reload) {
            stageTable->reloadData();
        } else {
            // Only the cells in view: one out of view is made when a scroll brings it in, so the
            // table holds the cells a hub opened now holds.
            for (long i = 0; i < kCells; ++i)
                if (stageTable->cellAtIndex(i) != nullptr) stageTable->updateCellAtIndex(i);
        }
    }
    // The name follows targetStage, whichever way the cells were renewed; a stage without a config
    // row empties the label.
    const auto* stage = TableConfigs::get<config::petfight::PveStageConfig>(model().getHurdlesConfigId(targetStage));
    nodes::setTextAt(rootNode, "Root/Preview/Name/Tag", stage != nullptr ? stage->Name : std::string());
}

bool CPetFightingIdle::guideWanted() {
    // The server marks the guide passed as soon as it has begun, and so does the store: a hub
    // asks once as it opens, and one opened while another's guide still runs shows it too, at
    // that guide's step.
    CPetFightingModel& m = model();
    return !m.getPetFightGuide() || m.guideStep != 0;
}

void CPetFightingIdle::showGuideView() {
    // An earlier guide goes first, so one child at most bears the name that cleanup looks for. The
    // model's guide begins only once the new node exists.
    removeChildByName(kGuideName, true);
    CPetFightingGuide* guide = CPetFightingGuide::create();
    if (guide == nullptr) return;
    model().beginGuide();
    guide->initLayer();
    guide->hearSteps([this](int step) { guideStep(step); });
    addChild(guide, 10, kGuideName);
}

// The button stays visible during the cooldown, and a touch then tells the time left; it hides
// when there is no advertisement record or the device offers none.
void CPetFightingIdle::setAdButton() { nodes::show(adButton, adCooldownStamp != 0 && adAvailable); }

// Records arrow steps so that they can be replayed from any first cell. low and high follow what
// the two ends of the table would have become, each held in range at every step, because a step
// against an end is lost and a plain sum would still count it.
void CPetFightingIdle::TableSteps::step(int by) {
    shift += by;
    low = std::clamp(low + by, 0, kLastOffsetCell);
    high = std::clamp(high + by, 0, kLastOffsetCell);
}

// Say the last offset cell is 6 and the steps are left, left, right: shift is -1, low 1 and high
// 5. From cell 1 the sum gives 0, but the clamp gives 1, which is where the real steps 1, 0, 0, 1
// end.
int CPetFightingIdle::TableSteps::moved(int firstCell) const { return std::clamp(firstCell + shift, low, high); }

// Puts cell k - 1 at the left edge, then applies the player's recorded steps. Without steps, k = 4
// gives an offset of minus three cell widths; k = 0 and k = 1 both show the start.
void CPetFightingIdle::scrollToCell(int k) {
    if (stageTable == nullptr) return;
    const float cells = static_cast<float>(m_steps.moved(std::clamp(k - 1, 0, kLastOffsetCell)));
    stageTable->setContentOffset(engine::Vec2(-cellSize.width * cells, 0), false);
}

void CPetFightingIdle::stepTable(bool back) {
    if (stageTable == nullptr) return;
    // Recorded as well as shown, so that a later scrollToCell keeps the player's steps.
    m_steps.step(back ? -1 : 1);
    const engine::Vec2 offset = stageTable->getContentOffset();
    // With cells 100 wide, a step back from -250 goes to -150 and one from -50 stops at 0. The
    // step starts from the present offset, so a dragged table moves on from where it stands.
    const float x = back ? std::min(offset.x + cellSize.width, 0.f)
                         : std::max(offset.x - cellSize.width, -kLastOffsetCell * cellSize.width);
    stageTable->setContentOffset(engine::Vec2(x, offset.y), false);
}

// --- buttons

engine::Node* CPetFightingIdle::openBareWindow(const ui::neighbours::WindowPlace& place,
                                               const std::function<bool(engine::Node*)>& setUp) {
    // The old window of that name goes before the new one is made, so a failure leaves none open.
    // setUp may be null; it runs before the window is added, and its false keeps the window out
    // and returns null.
    removeChildByName(place.name, true);
    engine::Node* w = ui::neighbours::WindowMakers::make(place.className);
    if (w == nullptr) return nullptr;
    if (setUp && !setUp(w)) return nullptr;
    addChild(w, place.z, place.name);
    return w;
}

void CPetFightingIdle::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    scenes().setMusicPath(kLobbyMusic);
    scenes().playMusic(true);
    unscheduleUpdate();
    // Cleared before the removal, which may be this hub's last reference.
    leavePetFighting();
    // Has to stay the last statement: after it the hub may no longer exist, so no member may be
    // used.
    removeFromParentAndCleanup(true);
}

void CPetFightingIdle::onClickTeamButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    openWindow(kNewArrayedPlace);
}

// A position unlock asked for while the team screen is closed opens it on its unlock window.
bool CPetFightingIdle::onCreateUnlockSiteViewEvent(const LogicEventArgs&) {
    // With the team screen already open nothing is done here, so the hub does not open a second
    // one over it.
    if (getChildByName("CPetFightingNewArrayed") != nullptr) return true;
    if (engine::Node* w = openWindow(kNewArrayedPlace)) windows().openUnlockSiteView(w);
    return true;
}

void CPetFightingIdle::onClickEnhanceButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int team = usedTeamIndex;
    openWindow(kPetGrowUpPlace, team, 0, 0);
}

// Opens the growth window on one pet by its store id; a null pet gives id 0, the same id the
// button handler passes.
void CPetFightingIdle::openPetGrowupUi(const SEnhanceInfoWithConfig* pet) {
    const int team = usedTeamIndex;
    const int id = pet != nullptr ? pet->storeId() : 0;
    openWindow(kPetGrowUpPlace, team, id, 1);
}

void CPetFightingIdle::onClickMapButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int difficulty = currentDifficulty;
    openWindow(kMapPlace, difficulty);
    nodes::showAt(rootNode, "Root/Preview/Btn_Map/Point", false);
}

void CPetFightingIdle::onClickSearchButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // The config lookup wants the stage counted from 1, while the view below gets the index from
    // 0: with selectedStage 3 the lookup uses stage 4 and the view is given 3.
    const int id = model().getHurdlesConfigId({currentMap, selectedStage + 1, currentDifficulty, 0});
    openPetFightingStayConfirmView(selectedStage, id, false, false, SweepPara{});
}

void CPetFightingIdle::onClickLookButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    openBareWindow(kMushRoomGodHUDPlace, [](engine::Node* w) {
        if (auto* hud = dynamic_cast<MushRoomGodHUD*>(w)) hud->show();
        return true;
    });
}

void CPetFightingIdle::openMushGodUi() { onClickLookButton(nullptr, Phase::Ended); }

void CPetFightingIdle::onClickBuffButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    openWindow(kBuffCardPlace);
}

void CPetFightingIdle::onClickRewardButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int map = currentMap;
    const int difficulty = currentDifficulty;
    openWindow(kTaskViewPlace, map, difficulty);
}

void CPetFightingIdle::onClickLButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // true steps towards the first cell. The move runs from a timer after the touch has ended, and
    // the right arrow does the same with false.
    scheduleOnce([this](float) { stepTable(true); }, kStepDelay, kOnceName);
}

void CPetFightingIdle::onClickRButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    scheduleOnce([this](float) { stepTable(false); }, kStepDelay, kOnceName);
}

void CPetFightingIdle::onClickExpStayingButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    openWindow(kStayingPrizePlace);
}

// Opens the prize window only if the model still asks for it, then clears the request, so the
// timer of initLayer and this call do not both show it.
void CPetFightingIdle::openPrizeUi() {
    CPetFightingModel& m = model();
    if (!m.openStayingPrizeView) return;
    onClickExpStayingButton(nullptr, Phase::Ended);
    m.openStayingPrizeView = false;
}

void CPetFightingIdle::onClickRankButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    engine::Node* w = openBareWindow(kRankingListHUDPlace, nullptr);
    auto* ranking = dynamic_cast<RankingListHUD*>(w);
    if (ranking == nullptr) return;
    ranking->show();
    // This button is not added to any screen: it is only the sender of the call below and carries
    // the page in its tag.
    engine::ui::Button* page = engine::ui::Button::create();
    page->setTag(kRankingPage);
    ranking->onClickMainPage(page, Phase::Ended);
}

void CPetFightingIdle::onClickMushGodButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int buff = buffItemId;
    openWindow(kActiveStagePlace, buff);
}

void CPetFightingIdle::openActiveStageUI() { onClickMushGodButton(nullptr, Phase::Ended); }

void CPetFightingIdle::onClickAdButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // Three cases in order: no advertisement, one still cooling, one ready. A stamp equal to the
    // present time already counts as ready.
    if (adCooldownStamp == 0) {
        MessageTip::CreateTips(nodes::text(kTextNoAd));
        return;
    }
    if (adCooldownStamp - now > 0) {
        // Milliseconds to whole seconds, rounded down: 95500 left shows 95, and anything under
        // 1000 shows 0.
        const int64_t seconds = (adCooldownStamp - now) / 1000;
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(nodes::text(kTextAdCooling), seconds));
        return;
    }
    // The Yes plays an advertisement, whose reward the host's answer claims: the box re-checks
    // that the hub's advertisement is still ready. The cancel does nothing.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "sharetype", std::to_string(kAdShareType),
         [this]() -> std::string {
             // The time is read again, as the box may stay open for long and a redraw may have
             // brought a new cooldown stamp meanwhile.
             const int64_t at = CTimeMgr::Instance()->GetCurTime();
             return adCooldownStamp != 0 && adCooldownStamp <= at ? "" : "the advertisement is not ready any more";
         }},
        nodes::text(kTextAdConfirm).c_str(),
        [] {
            // This lambda captures nothing, so it does not depend on the hub's members. The music
            // is switched off before the advertisement starts.
            scenes().setIsMusicOn(false);
            if (SDKManager* sdk = scenes().sdk())
                sdk->playAds(kAdShareType, static_cast<SDKManager::ADPlacement>(kAdPlacement));
        },
        nullptr);
}
