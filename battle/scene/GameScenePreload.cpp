// The battle scene's preloading, and the world and its layers built on the map's ground.

#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"

#include <memory>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "battle/match/CustomTimer.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/ui/UILayer.h"
#include "battle/view/ViewEntity.h"
#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Sprite3D.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/DeterminismFileUtil.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/LoadingLayer.h"
#include "ui/neighbours/WindowOpening.h"

using gamescene::mapInfo;
using gamescene::replaying;
using gamescene::role;
using gamescene::rulesTimeLimit;
using gamescene::spectating;
using gamescene::status;
using gamescene::workshop;
using gamescene::workshopEntrySteps;

// ---------------------------------------------------------------------------------------------
// Preloading, world and layers

void GameScene::loadPreRes() {
    // Only rows marked Preload are queued, with both of their body paths. Either path may be
    // empty: updatePreload counts such an entry and loads nothing for it.
    auto& table = zeph::xconf::TableConfigs::getTableConf_internal(config::resource::HeroResourceConfig::runtime_typeid());
    for (const auto& [id, conf] : table) {
        const auto* row = static_cast<const config::resource::HeroResourceConfig*>(conf);
        if (row == nullptr || !row->Preload) continue;
        addResource(row->BodyPath, 0);
        addResource(row->SecondBodyPath, 0);
    }
    // One pool bar is built per entry, so the same layout is queued kHpBarPreloads times.
    // updatePreload takes entries from the back, so the bars are made before the hero bodies.
    for (int i = 0; i < kHpBarPreloads; ++i) addResource(kHpBarLayout, 2);
    if (LoadingLayer* loading = getLoadingLayer()) loading->show();
    showLoading(0.0f);
    m_bPreloading = true;
}

// Kind 0 is an armature file and kind 2 a UI layout built into the bar pool. The total grows with
// each entry because updatePreload divides by it.
void GameScene::addResource(const std::string& path, int kind) {
    m_vecPreload.push_back(std::make_unique<PreloadEntry>(PreloadEntry{path, kind}));
    ++m_iPreloadTotal;
}

// Total and done are zeroed together with the queue, since the progress is their ratio. Bars
// already built go too.
void GameScene::clearPreload() {
    m_vecPreload.clear();
    m_iPreloadTotal = 0;
    m_iPreloadDone = 0;
    m_barPool.clear();
}

// Handles at most kPreloadPerFrame entries per call, so loading is spread over frames, then shows
// the progress. The call that empties the queue also builds the world and its layers.
void GameScene::updatePreload() {
    for (int i = 0; i < kPreloadPerFrame && !m_vecPreload.empty(); ++i) {
        std::unique_ptr<PreloadEntry> e = std::move(m_vecPreload.back());
        m_vecPreload.pop_back();
        if (e->kind == 2) {
            if (engine::Node* node = HelpFunc::CreateUINode(e->path, false)) m_barPool.give(node);
        }
        // A file that does not resolve is skipped.
        if (e->kind == 0 && !e->path.empty() && engine::FileUtils::getInstance().isFileExist(e->path))
            engine::ArmatureDataManager::getInstance().addArmatureFileInfo(e->path);
        // Skipped files count as done as well, so the bar keeps moving past them.
        ++m_iPreloadDone;
    }
    if (m_vecPreload.empty()) m_iPreloadDone = m_iPreloadTotal;
    // Preloading fills only the first half of the bar. With 10 of 40 entries done it shows 10 * 50
    // / 40 = 12. The division rounds down, so 39 of 40 gives 48, and 50 is reached only when
    // nothing is left. An empty list goes straight to 50, which also avoids dividing by zero.
    const int percent = (m_iPreloadTotal == 0 || m_iPreloadDone >= m_iPreloadTotal)
                            ? 50
                            : m_iPreloadDone * 50 / m_iPreloadTotal;
    showLoading(static_cast<float>(percent));
    // This holds on every call once the queue is empty, so a further call would run initLayer
    // again. m_bPreloading is cleared only after the layers are built.
    if (percent >= 50) {
        initLayer();
        m_bPreloading = false;
        m_bMusicPending = true;
    }
}

void GameScene::showLoading(float percent) {
    if (auto* loading = dynamic_cast<LoadingLayer*>(m_pLoadingLayer)) loading->updatePercent(percent);
}

// The match rules are installed once and guarded by the flag, which deinitLevel leaves set: a
// level change makes a new BattleManager but does not begin the rules again.
void GameScene::createBattleMgr() {
    if (!m_bMatchRules) {
        match_rules::install();
        match_rules::beginBattle();
        m_bMatchRules = true;
    }
    BattleManager::InitData d;
    d.isSingleGame = m_bSingleMode;
    d.isExerciseMode = m_bExerciseMode;
    // NO_AI from the ini overrides the map; otherwise any nonzero V_I_Bool_HasAI turns the AI on.
    d.hasAI = ReadIniConfig::NO_AI ? false : mapInfo().GetInt("V_I_Bool_HasAI") != 0;
    d.needPrepare = role().m_needPrepare;
    // This is the address of the role data's own map information, so that must already hold the
    // level to be played. initLevel stores it before calling here.
    d.mapInfo = &mapInfo();
    d.roomFightLevel = role().m_roomFightLevel;
    BattleManager::create(d);
}

void GameScene::initLayer() {
    // The record file, when the start-up or the server's GM switch allowed it: a replay reads it.
    DeterminismFileUtil::s_bIsReadMode = replaying();
    // The read mode is set before Init. Without an external directory Init is skipped and the
    // battle still goes on.
    if (const std::string dir = DeviceManager::s_Instance.GetExternalDir(); !dir.empty())
        DeterminismFileUtil::Init((dir + "/").c_str());
    if (replaying()) {
        // Nor has a replay: its stored entry is the first of its own battle.
        resetBattleStage();
        pto::StockMessage<pto::room::SEnterBattle> stored(
            new pto::room::SEnterBattle(ReplaySystem::getInstance()->cachedBattleStart()));
        processSEnterBattle(&stored, nullptr);
    } else if (m_bSingleMode) {
        initSingleGame();
    } else {
        initBattleGame();
    }
    // All three entries end here, so the layers are made after the entry step has run.
    initGameAndUILayer();
}

// deInit runs while the layer is still in the scene, because removal may free it. Clearing the
// pointers makes a second call harmless: a level change comes here from deinitLevel and again from
// initGameAndUILayer.
void GameScene::removeLayers() {
    if (m_pGameLayer != nullptr) {
        m_pGameLayer->deInit();
        m_pGameLayer->removeFromParent();
        m_pGameLayer = nullptr;
    }
    if (m_pUILayer != nullptr) {
        m_pUILayer->deInit();
        m_pUILayer->removeFromParent();
        m_pUILayer = nullptr;
    }
}

void GameScene::initGameAndUILayer() {
    removeLayers();
    auto* layer = new GameLayer();
    // The layer gets a pointer into m_answers, not a copy, and has it before init runs.
    layer->setLinks(&m_answers.links);
    if (layer->init()) {
        // The layer is handed to autorelease only once init has succeeded. A failed one is deleted
        // directly, which would free it twice had it been autoreleased. m_pGameLayer then stays
        // null, and its users here test for that.
        layer->autorelease();
        addChild(layer, 0);
        m_pGameLayer = layer;
    } else {
        delete layer;
    }
    // Whether this battle is the tutorial's is judged once, at its start: a guide sync during the
    // battle neither starts nor ends the overlay of the HUD up.
    const bool tutorialBattle = korvo_util::Neighbour<HudPanelMakers>::get().battleTutorialActive();
    UILayer* hud = ui::neighbours::openWindow<UILayer>(
        this, [](bool tutorial) { return UILayer::create(tutorial); }, tutorialBattle);
    if (hud != nullptr) {
        addChild(hud, 1);
        m_pUILayer = hud;
    }
    // The world layer tells the HUD what it lays out; the HUD finds the world layer's views
    // through the scene's links when it draws.
    if (m_pGameLayer != nullptr) m_pGameLayer->setUILayer(m_pUILayer);
}

void GameScene::deInitUILayer() {
    ReplaySystem* replay = ReplaySystem::getInstance();
    if (replay->GetState() != ReplaySystem::kIdle) replay->EndRecordOrRelay(true);
    // The state is read again here, after EndRecordOrRelay may have changed it.
    if (!replaying()) SpectatorSystem::getInstance()->Clear();
}

// Lays out the editor's level for map kinds 2 and 3, or else a scene from the map's list. Without
// a world layer the blocks go straight to CBattleSceneManager, so the battle has its ground even
// when nothing can draw it.
void GameScene::initTerrain() {
    const SMapInfo& map = mapInfo();
    if (map.kind == 2 || map.kind == 3) {
        RoleInfoManager& r = role();
        // The PvE level index is a request used once: it is set to -1 after use, so a later level
        // change does not jump back to it.
        if (r.m_pveLevelIndex >= 0 && map.GetMapType() == 7) {
            workshop().initPveMap(r.m_pveLevelIndex);
            workshop().changeLevel(r.m_pveLevelIndex);
            r.m_pveLevelIndex = -1;
            if (m_pUILayer != nullptr) m_pUILayer->updatePVELevelInfo();
        }
        pto::mapeditor::MapEditorLevelData level;
        // When the workshop gives no level, control falls through to the scene list below. Once it
        // gives one, the function returns even if the layout failed.
        if (workshop().mapEditorLevel(&level)) {
            if (m_pGameLayer == nullptr) {
                if (!CBattleSceneManager::Instance()->InitBattleScene(level))
                    engine::log("GameScene: the map-editor level cannot be laid out");
            } else if (!m_pGameLayer->initCustomMap(level)) {
                dropWorldLayer();
            }
            return;
        }
    }
    // The layer lays the blocks out and builds its map over them: one layout per battle, or
    // the scene's random draws would repeat.
    const SParseValueInfo* scenes = map.GetParseValue("A_I_SceneList");
    if (m_pGameLayer == nullptr) {
        if (!CBattleSceneManager::Instance()->InitBattleScene(scenes, map.GetMapType(), m_bExerciseMode))
            engine::log("GameScene: the scene of map %d cannot be laid out", map.mapId);
        return;
    }
    if (!m_pGameLayer->initRandomMap(scenes, map.GetMapType(), m_bExerciseMode)) dropWorldLayer();
}

void GameScene::dropWorldLayer() {
    // Without its map the layer has nowhere to hang views: the battle runs without them.
    engine::log("GameScene: map %d cannot be shown; the battle runs without its world layer", mapInfo().mapId);
    // Callers have checked that the layer exists. Clearing the pointer sends later calls such as
    // checkSelf and getMainHeroKey down their paths without a layer.
    m_pGameLayer->deInit();
    m_pGameLayer->removeFromParent();
    m_pGameLayer = nullptr;
}

void GameScene::setHudTime(float prepare, float lastPrepare, float limit, float extra) {
    // The HUD shows the clock; the match decides its end from the same four times.
    MatchClock::Instance().setTime(prepare, lastPrepare, limit, extra);
    if (m_pUILayer != nullptr) m_pUILayer->setTime(prepare, lastPrepare, limit, extra);
}

// The order matters: the map information is stored before the manager reads it, and the layers
// exist before initTerrain fills them. The ground is laid before the manager's init and
// enterBattle.
void GameScene::initLevel() {
    if (DataEditorMgr* data = workshop().dataEditor()) {
        pto::mapeditor::DataEditorLevelData level;
        data->SaveCurLvlToProto(&level);
        role().setMapInfo(level.SerializeAsString());
    }
    createBattleMgr();
    workshopEntrySteps();
    initGameAndUILayer();
    CustomTimer::s_Instance.UnFreezeTimer();
    initTerrain();
    if (BattleManager* bm = BattleManager::Instance()) {
        bm->init();
        // Both prepare times are zero; only the limit from the workshop's rules is set.
        setHudTime(0.0f, 0.0f, rulesTimeLimit(), 0.0f);
        bm->enterBattle(nullptr, role().m_aiInfos, mapInfo().GetMapType(), mapInfo().GetRoomType(), role().m_difficulty);
    }
    m_bBattleStarted = true;
}

void GameScene::deinitLevel() {
    m_bBattleStarted = false;
    // The statistics and the map information stay: the next level of the map goes on with
    // them (only the world and the layers are rebuilt).
    if (BattleManager* bm = BattleManager::Instance()) bm->deInit();
    BattleManager::destroyInstance();
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(false);
    // Lets checkSelf bind the main hero again in the next level's layers.
    m_bSelfInited = false;
    deInitUILayer();
    removeLayers();
}

// Player data is saved before the old world is destroyed and loaded once the new one has been
// entered. The workshop switches level in between, because initLevel stores whichever level is
// current.
void GameScene::ChangeLevel(int index) {
    PlayerInfoManager::Instance().savePlayerData(nullptr);
    deinitLevel();
    workshop().changeLevel(index);
    initLevel();
    PlayerInfoManager::Instance().loadPlayerData();
    checkSelf();
}

bool GameScene::watchOnly() const { return role().m_watching || replaying() || spectating(); }

int GameScene::ownIndex() const { return status()->m_iPlayerIndex; }

// Does nothing once it has succeeded. Each early return leaves m_bSelfInited false, so a later
// call tries again, for instance while the hero has no view yet.
void GameScene::checkSelf() {
    if (m_bSelfInited || m_pGameLayer == nullptr) return;
    if (watchOnly()) {
        // The layer picks the view to follow as the heroes appear (the spectated seat's).
        if (m_pGameLayer->selfView == nullptr) return;
        const int key = m_pGameLayer->selfView->getKey();
        m_pGameLayer->setMainHeroKey(key);
        if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
        m_bSelfInited = true;
        return;
    }
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(ownIndex());
    if (p == nullptr) return;
    // The key is set before the view is looked up, so the layer knows the main hero even if this
    // attempt ends at the missing view.
    m_pGameLayer->setMainHeroKey(p->common.key);
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
    ViewEntity* view = m_pGameLayer->getViewEntityByKey(p->common.key);
    if (view == nullptr) return;
    // The HUD draws the weight from the view.
    view->calcWeight();
    m_bSelfInited = true;
}

LoadingLayer* GameScene::getLoadingLayer() const { return dynamic_cast<LoadingLayer*>(m_pLoadingLayer); }

// An index outside the list gives an empty string: with three tracks, 0 to 2 are valid, while -1
// and 3 give none.
std::string GameScene::battleMusic(int index) const {
    const auto& list = CBattleSceneManager::Instance()->bgmList;
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

ViewEntity* GameScene::getViewEntityByKey(int key) const {
    return m_pGameLayer != nullptr ? m_pGameLayer->getViewEntityByKey(key) : nullptr;
}

int GameScene::getMainHeroKey() const { return m_pGameLayer != nullptr ? m_pGameLayer->getMainHeroKey() : -1; }

// This is the hero of the own seat, whereas getMainHeroKey gives the one being followed. The two
// can differ after changePlayerView.
int GameScene::getLocalPlayerKey() const { return PlayerInfoManager::Instance().findKeyByIndex(ownIndex()); }

void GameScene::changePlayerView(int key) {
    // A key without a view is ignored, and the hero followed so far stays.
    if (m_pGameLayer == nullptr || m_pGameLayer->getViewEntityByKey(key) == nullptr) return;
    m_pGameLayer->setMainHeroKey(key);
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
}

void GameScene::resetInitSelf() {
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(false);
    m_bSelfInited = false;
}

// The two engine scales are set on the classes, not on this scene's nodes, so they also reach
// animations outside the battle.
void GameScene::setViewUpdateScale(float scale) {
    m_fViewUpdateScale = scale;
    engine::Armature::SetUpdateScale(scale);
    engine::Animate3D::SetUpdateScale(scale);
}
