// The battle scene's answers to the links it takes over while it is entered: what the views,
// the HUD and the result screens ask of it, what the world layer and the controls read, the
// HUD panels it makes, the battle connection's questions and the stores' slot, and the
// ledger's list of them. The scene's own flow (entering, preloading, the frame loop, entry and
// exit) is in GameScene.cpp.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/CBattleSceneManager.h"
#include "battle/model/Hero.h"
#include "battle/scene/GameScene.h"
#include "battle/scene/GameSceneParts.h"
#include "battle/ui/BattleHUD_HowToPlay.h"
#include "battle/ui/BattleHUD_PUBG.h"
#include "battle/ui/BattleHUD_PveDamage.h"
#include "battle/ui/MapIndicatorHUD.h"
#include "battle/ui/SelectHero.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UserGuide.h"
#include "battle/view/ViewEntity.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/audio/FMODAudioEngine.h"
#include "ui/common/LoadingLayer.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/StoreWindowViews.h"

using gamescene::mapInfo;
using gamescene::spectating;

// ---------------------------------------------------------------------------------------------
// What the views, the HUD and the world layer read

LoadingLayer* GameScene::getLoadingLayer() const { return dynamic_cast<LoadingLayer*>(m_pLoadingLayer); }

// An index outside the list gives an empty name: with three tracks, 0 to 2 are valid, while 3 and
// -1 are not. The sign is tested first, because a negative index cast to size_t would become a
// huge number.
std::string GameScene::battleMusic(int index) const {
    const auto& list = CBattleSceneManager::Instance()->bgmList;
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : std::string();
}

void GameScene::setWorldLayerVisible(bool visible) {
    if (m_pGameLayer != nullptr) m_pGameLayer->setVisible(visible);
}

void GameScene::setHudVisible(bool visible) {
    if (m_pUILayer != nullptr) m_pUILayer->setVisible(visible);
}

void GameScene::hudBattleEndSetting() {
    if (m_pUILayer != nullptr) m_pUILayer->battleEndSetting();
}

// ---------------------------------------------------------------------------------------------
// Music, sound and the settings

void GameScene::stopMusic() { SceneManager::Instance()->stopMusic(false); }

// The HUD names the track (the last minute's, the match's): it becomes the remembered music,
// which the music switch and the microphone bring back.
void GameScene::playMusic(const std::string& name) {
    // playMusic receives only a flag, so the name must be stored before the call for the new track
    // to be the one played.
    SceneManager* sm = SceneManager::Instance();
    sm->m_strBGMName = name;
    sm->playMusic(true);
}

void GameScene::setMusicOn(bool on) { SceneManager::Instance()->setIsMusicOn(on); }

void GameScene::playSoundById(int soundId) { SceneManager::Instance()->playSoundEffect(soundId); }

void GameScene::playSoundByName(const std::string& event) { SceneManager::Instance()->playSoundEffect(event); }

// The countdowns go straight to the audio wrapper with their volume, but not past the switch.
int GameScene::playEvent(const std::string& path, float volume) {
    // With sound effects off the audio wrapper is not reached, and the caller gets -1 instead of
    // an instance id.
    if (!isSoundEffectOn()) return -1;
    return FMODAudioEngine::playEvent(path, volume);
}

void GameScene::stopEventById(int instanceId) { SceneManager::Instance()->stopSoundEffect(instanceId); }

bool GameScene::isSoundEffectOn() const { return SceneManager::Instance()->m_flags.soundEffectOn; }

bool GameScene::isAtkRangeOn() const { return SceneManager::Instance()->m_flags.atkRangeOn; }

bool GameScene::isHighShadowOn() const { return SceneManager::Instance()->m_flags.highShadowOn; }

void GameScene::trackEvent(const std::string& name, const std::string& data) {
    SceneManager::Instance()->trackEvent(name.c_str(), data.c_str());
}

// ---------------------------------------------------------------------------------------------
// The workshop's play editor

namespace {

// The team entries' name parameter (a text).
constexpr int kTeamNameParam = 10384;
// The kind a parameter must have before playEditorTeamName reads its text value; any other kind
// counts as having no name.
constexpr uint32_t kTextParamKind = 7;

// The rules of the open play editor, or null when there is no editor or it has no rules. The
// callers below test this one result and need not look at the editor themselves.
const LogicPlayMgr* editorRules() {
    const PlayEditorMgr* editor = gamescene::workshop().playEditor();
    return editor != nullptr ? editor->GetPlayMgr() : nullptr;
}

}  // namespace

bool GameScene::hasPlayEditor() const { return gamescene::workshop().playEditor() != nullptr; }

// Counts the team entries that belong to the current level. The constant entries are counted by a
// separate call, and without an editor the count is 0.
int GameScene::playEditorTeamCount() const {
    const LogicPlayMgr* rules = editorRules();
    return rules != nullptr ? rules->GetMutablePlayConfigCount(rules->curLevel(), LogicPlayMgr::PLAY_TYPE_TEAM) : 0;
}

// Camp c's entry follows the constant team entries; a camp without a text name shows none.
std::string GameScene::playEditorTeamName(int camp) const {
    const LogicPlayMgr* rules = editorRules();
    if (rules == nullptr || camp < 1) return {};
    // Camps are numbered from 1. With 2 constant entries at indexes 0 and 1, camp 1 gives 2 + 1 -
    // 1 = 2, the first entry after them. Camp 0 would land on the last constant entry, which is
    // why it is turned away above.
    const int entry = rules->GetConstPlayConfigCount(LogicPlayMgr::PLAY_TYPE_TEAM) + camp - 1;
    const pto::mapeditor::ParamData* name =
        LogicPlayMgr::GetParamData(rules->curLevel(), LogicPlayMgr::PLAY_TYPE_TEAM, entry, kTeamNameParam);
    // A missing parameter and one of another kind both end as an empty string, so the caller has a
    // single case to handle.
    return name != nullptr && name->type() == kTextParamKind ? name->strvalue() : std::string();
}

// Null covers two cases: there is no world layer, or the layer knows no view for the key.
ViewEntity* GameScene::getViewEntityByKey(int key) const {
    return m_pGameLayer != nullptr ? m_pGameLayer->getViewEntityByKey(key) : nullptr;
}

// The hero the view follows, which changePlayerView can set to someone else's; -1 stands for no
// world layer.
int GameScene::getMainHeroKey() const { return m_pGameLayer != nullptr ? m_pGameLayer->getMainHeroKey() : -1; }

// The key that belongs to the player's own seat. It is looked up from the seat and not from the
// view, so it stays the same while another hero is being followed.
int GameScene::getLocalPlayerKey() const { return PlayerInfoManager::Instance().findKeyByIndex(ownIndex()); }

bool GameScene::isSpectating() const { return spectating(); }

// The spectator system knows the watched player by seat index, while views and heroes are found by
// key, so the index is translated. Outside spectating the answer is -1.
int GameScene::spectatedHeroKey() const {
    if (!spectating()) return -1;
    return PlayerInfoManager::Instance().findKeyByIndex(SpectatorSystem::getInstance()->GetPlayerIndex());
}

// The camp is read from the player's own entry, so before that entry exists the list is empty. The
// keys keep the order in which the player manager lists the camp.
std::vector<int> GameScene::ownCampHeroKeys() const {
    std::vector<int> keys;
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    const PlayInfo* own = players.getPlayInfoByIndex(ownIndex());
    if (own == nullptr) return keys;
    std::vector<const PlayInfo*> camp;
    players.getPlayersInfoByCamp(own->common.camp, &camp);
    for (const PlayInfo* p : camp) keys.push_back(p->common.key);
    return keys;
}

int GameScene::maxSkillNum() const { return mapInfo().GetMaxSkillNum(); }

// A key without a view is ignored, so the layer is not told to follow a hero that cannot be shown.
// The HUD checks the main hero's place on the map after the key has changed, as it would otherwise
// judge the old hero.
void GameScene::changePlayerView(int key) {
    if (m_pGameLayer == nullptr || m_pGameLayer->getViewEntityByKey(key) == nullptr) return;
    m_pGameLayer->setMainHeroKey(key);
    if (m_pUILayer != nullptr) m_pUILayer->CheckMainInMap(true);
}

// Not the plain opposite of localSingleGame: with no battle manager both answer false, so a false
// here does not prove that a single game is running.
bool GameScene::networkBattle() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr && !bm->isSingleGameMode();
}

// Tells whether a battle manager exists at all, whatever its mode and whether or not frames are
// running.
bool GameScene::hasBattle() { return BattleManager::ConstInstance() != nullptr; }

bool GameScene::fixedScene() { return CBattleSceneManager::Instance()->fixedScene; }

int GameScene::mapParseValue(const std::string& key) { return mapInfo().GetInt(key); }

// The same test currentSource uses to choose the local source, except that spectating and
// replaying are not looked at here.
bool GameScene::localSingleGame() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr && bm->isSingleGameMode();
}

// ---------------------------------------------------------------------------------------------
// What the controls read

std::vector<ControlLinks::HeroUpgradeInfo> GameScene::SceneControls::heroUpgrades() const {
    // Copies four values per hero into plain records, so the controls hold no reference into the
    // upgrade manager's table and later changes there do not reach a list already handed out.
    std::vector<HeroUpgradeInfo> out;
    for (const auto& [id, h] : HeroUpgradeDataManager::s_Instance.heroes)
        out.push_back({h.heroId, h.lv, h.experLvl, h.experValidTime});
    return out;
}

std::optional<ControlLinks::EnhanceInfo> GameScene::SceneControls::findEnhanceInfo(int enhanceId) const {
    const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->FindEnhanceInfoByID(enhanceId);
    // An unknown id gives an empty optional, which keeps it apart from an enhancement that exists
    // with level 0.
    if (r == nullptr) return std::nullopt;
    // The level is unsigned in the message but an int in the answer. The minimum keeps it in
    // range: 3000000000 becomes 2147483647, where a bare cast would give a negative number.
    return EnhanceInfo{r->info.validtime(), r->limitFree, r->hasCard,
                       static_cast<int>(std::min<uint32_t>(r->info.level(), INT32_MAX))};
}

int GameScene::SceneControls::curSelectHeroEnhanceId() const {
    return CEnhanceMgr::Instance()->getCurSelectHeroEnhanceId();
}

int GameScene::SceneControls::heroIdForEnhanceId(int enhanceId) const {
    return HeroUpgradeDataManager::s_Instance.getHeroIdForEnhanceId(enhanceId);
}

// The key of the player's own view, which can differ from the main hero key while another hero is
// followed. Without a layer or an own view it is -1.
int GameScene::SceneControls::getSelfViewKey() const {
    const GameLayer* layer = scene->m_pGameLayer;
    return layer != nullptr && layer->selfView != nullptr ? layer->selfView->getKey() : -1;
}

// Goes from the view to the logic side: the own view gives the key, and the battle manager finds
// the hero for it. The cast gives null when what it finds is not a Hero, so callers must be ready
// for null even while the view exists.
Hero* GameScene::SceneControls::getSelfHero() const {
    const GameLayer* layer = scene->m_pGameLayer;
    if (layer == nullptr || layer->selfView == nullptr) return nullptr;
    BattleManager* bm = BattleManager::Instance();
    return bm != nullptr ? dynamic_cast<Hero*>(bm->findHeroByKey(layer->selfView->getKey())) : nullptr;
}

void GameScene::SceneControls::playTreasureAnim() {
    if (scene->m_pUILayer != nullptr) scene->m_pUILayer->playTreasureAnim();
}

// The arrow stays the stick's own node; callers get null while the HUD or its stick is missing.
engine::Node* GameScene::SceneControls::getStickArrow() const {
    const UILayer* hud = scene->m_pUILayer;
    return hud != nullptr && hud->stick != nullptr ? hud->stick->m_arrow : nullptr;
}

// A key whose view is missing is passed over silently, so callers may use it without checking that
// the view exists.
void GameScene::SceneControls::setBloodLevel(int key) {
    if (ViewEntity* v = scene->getViewEntityByKey(key)) v->setBloodLevel();
}

// A running battle's own map type comes first; the map info answers only while there is no battle
// manager.
int GameScene::SceneControls::getMapType() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr ? bm->getMapType() : mapInfo().GetMapType();
}

// -1 means that no view has this key, so it must not be read as a camp.
int GameScene::SceneControls::getViewCamp(int key) const {
    const ViewEntity* v = scene->getViewEntityByKey(key);
    return v != nullptr ? v->getCamp() : -1;
}

int GameScene::SceneControls::getReviveLimit() const { return mapInfo().GetInt("V_I_Value_ReviveCount"); }

// Makes the panels that need the battle's own classes, chosen by name, and hands any other name to
// the next maker. A new panel kind needs its line before that last call.
engine::Node* GameScene::SceneHudMakers::make(const std::string& kind) {
    if (kind == "MapIndicatorHUD") return MapIndicatorHUD::create();
    if (kind == "SquareMiniMap") return SquareMiniMap::create();
    if (kind == "SelectHero") return SelectHero::createSelectHero();
    if (kind == "UserGuide") {
        UserGuide* guide = UserGuide::create();
        // The ignore button is added only when the layer was set up; the guide itself is returned
        // in either case.
        if (guide->initLayer()) guide->ShowGuideBattleIgnoreButton();
        return guide;
    }
    if (kind == "HowToPlay") return BattleHUD_HowToPlay::create();
    if (kind == "BattleHUD_PUBG") return BattleHUD_PUBG::create();
    if (kind == "BattleHUD_PveDamage") return BattleHUD_PveDamage::create();
    // Names this scene does not know are not an error here: what they become is up to the next
    // maker in line.
    return next().make(kind);
}

int GameScene::SceneHudMakers::spectateMode() const { return SpectatorSystem::getInstance()->GetMode(); }

void GameScene::SceneControls::showTip(int textId) {
    // The tip is a hook that may not be set; the text is then dropped without notice.
    if (auto& tip = GameSceneHooks::get().tip) tip(textId);
}

void GameScene::SceneControls::stopRepick() {
    if (SceneManager* sm = SceneManager::Instance()) sm->stopRepick();
}

void GameScene::SceneControls::showNomanaAni(float value) {
    const GameLayer* layer = scene->m_pGameLayer;
    // The effect is shown on the player's own view, not on the followed hero, and is skipped while
    // that view is missing.
    if (layer != nullptr && layer->selfView != nullptr) layer->selfView->showNomanaAni(value);
}

void GameScene::SceneControls::showSelectSkillEffect(float x, float y) {
    // The controls pass plain numbers, and the vector the HUD wants is built here, which keeps the
    // engine's type out of this call's parameters.
    if (scene->m_pUILayer != nullptr) scene->m_pUILayer->showSelectSkillEffect(engine::Vec2(x, y));
}

void GameScene::SceneControls::playSoundEffect(const std::string& event) {
    SceneManager::Instance()->playSoundEffect(event);
}

int GameScene::SceneControls::playSound(int soundId) { return SceneManager::Instance()->playSoundEffect(soundId); }

void GameScene::SceneControls::stopSound(int instance) { SceneManager::Instance()->stopSoundEffect(instance); }

// ---------------------------------------------------------------------------------------------
// The stores' slot

data::StoreWindow* GameScene::SceneStoreSlot::getChild(const std::string& name) {
    // Store windows are ordinary children of the scene, found by name. storeview turns the node
    // into the store's type here, and the adding methods below use its counterpart for the way
    // back.
    return storeview::asStoreWindow(scene->getChildByName(name));
}

bool GameScene::SceneStoreSlot::isChildVisible(const std::string& name) {
    // A child that does not exist counts as not visible, so the stores need no separate test for
    // it.
    const engine::Node* child = scene->getChildByName(name);
    return child != nullptr && child->isVisible();
}

void GameScene::SceneStoreSlot::removeChild(const std::string& name) { scene->removeChildByName(name, true); }

void GameScene::SceneStoreSlot::addChild(data::StoreWindow* window, int z, const std::string& name) {
    // A null window is ignored, so the result of a failed creation can be passed straight in. The
    // name given here is the one that getChild, isChildVisible and removeChild look up.
    if (window != nullptr) scene->addChild(storeview::asNode(window), z, name);
}

// Hangs a window under a child of the scene instead of the scene itself. False means that the
// parent was not found or the window was null and nothing was attached. The other methods here
// search by name from the scene, starting with its own children.
bool GameScene::SceneStoreSlot::addToChild(const std::string& parent, data::StoreWindow* window,
                                           const std::string& name) {
    engine::Node* holder = scene->getChildByName(parent);
    if (holder == nullptr || window == nullptr) return false;
    holder->addChild(storeview::asNode(window), 0, name);
    return true;
}

void GameScene::SceneStoreSlot::schedule(std::function<void()> callback, float interval,
                                         const std::string& key) {
    // Calling an empty std::function throws, so it is turned away here and not when the timer
    // fires.
    if (!callback) return;
    // The scene's timer passes the elapsed time, which the stores do not use, so a small wrapper
    // drops it. The callback is moved into the wrapper and lives there, and unschedule with the
    // same key ends it.
    scene->schedule([callback = std::move(callback)](float) { callback(); }, interval, key);
}

void GameScene::SceneStoreSlot::unschedule(const std::string& key) { scene->unschedule(key); }

// The head button carries the player and the kind of touch, as the scene's own handlers read them.
void GameScene::SceneStoreSlot::onHeadClicked(const std::string&, int, bool mushroomGod,
                                              data::StoreWindow* button) {
    engine::Node* head = storeview::asNode(button);
    if (head == nullptr) return;
    // The stores report a finished click and not the phases of a touch, so both handlers are
    // called with Ended. A button that yields no node has already been turned away, because the
    // handlers read the player from it.
    if (mushroomGod)
        scene->onClickHeadIconForMushGod(head, engine::ui::TouchEventType::Ended);
    else
        scene->onClickHeadIcon(head, engine::ui::TouchEventType::Ended);
}

// Answered by the battle scene while it runs (installed on enter, removed on exit). Each list
// names every default-bodied method of its interface: the ledger learns from the compiler which
// of them the scene's answer overrides, and which it leaves to the default.
struct GameSceneSeams {
    // Asks whether the slot installed for the battle scene is this scene's type. The cast gives
    // null both for an empty slot and for some other slot, so either one counts as not running.
    static bool storeSlotRunning() {
        return dynamic_cast<GameScene::SceneStoreSlot*>(data::StoreSlots::battleScene()) != nullptr;
    }
    // The value itself is not the point: initialising this static is what enters the list in the
    // ledger, without any call from the scene. A method added to the interface with a default body
    // needs a line here as well.
    static inline const bool viewScene =
        ViewScene::answeredWhile<GameScene>("GameScene", {
        SEAM_ANSWERS(GameScene, hasGameScene),
        SEAM_ANSWERS(GameScene, getLoadingLayer),
        SEAM_ANSWERS(GameScene, isSingleMode),
        SEAM_ANSWERS(GameScene, isPursuing),
        SEAM_ANSWERS(GameScene, getLogicFramesThisRender),
        SEAM_ANSWERS(GameScene, hasWorldLayer),
        SEAM_ANSWERS(GameScene, getViewEntityByKey),
        SEAM_ANSWERS(GameScene, getMainHeroKey),
        SEAM_ANSWERS(GameScene, getLocalPlayerKey),
        SEAM_ANSWERS(GameScene, isBattleRunning),
        SEAM_ANSWERS(GameScene, currentLagMs),
        SEAM_ANSWERS(GameScene, responseTimeMs),
        SEAM_ANSWERS(GameScene, emptyRenderFrames),
        SEAM_ANSWERS(GameScene, battleMusic),
        SEAM_ANSWERS(GameScene, stopMusic),
        SEAM_ANSWERS(GameScene, playMusic),
        SEAM_ANSWERS(GameScene, hasPlayEditor),
        SEAM_ANSWERS(GameScene, playEditorTeamCount),
        SEAM_ANSWERS(GameScene, playEditorTeamName),
        SEAM_ANSWERS(GameScene, workshopLevelNumber),
        SEAM_ANSWERS(GameScene, isSoundEffectOn),
        SEAM_ANSWERS(GameScene, isAtkRangeOn),
        SEAM_ANSWERS(GameScene, isHighShadowOn),
        SEAM_ANSWERS(GameScene, playEvent),
        SEAM_ANSWERS(GameScene, stopEventById),
        SEAM_ANSWERS(GameScene, exitGameScene),
        SEAM_ANSWERS(GameScene, setViewUpdateScale),
        SEAM_ANSWERS(GameScene, isExerciseMode),
        SEAM_ANSWERS(GameScene, setWorldLayerVisible),
        SEAM_ANSWERS(GameScene, setHudVisible),
        SEAM_ANSWERS(GameScene, hudBattleEndSetting),
        SEAM_ANSWERS(GameScene, setNoticeLayerVisible),
        SEAM_ANSWERS(GameScene, playSoundById),
        SEAM_ANSWERS(GameScene, playSoundByName),
        SEAM_ANSWERS(GameScene, trackEvent),
        SEAM_ANSWERS(GameScene, setMusicOn),
        SEAM_ANSWERS(GameScene, reviveSelf),
        SEAM_ANSWERS(GameScene, singleGameOver),
        SEAM_ANSWERS(GameScene, sendLeaveBattle)
        });
    // These questions about an entity's look are answered by ModelEntityLook and not by the scene
    // class, yet they are entered under the scene's name like the other lists.
    static inline const bool entityLook =
        ViewEntityLook::answeredWhile<ModelEntityLook>("GameScene", {
        SEAM_ANSWERS(ModelEntityLook, getEnergy),
        SEAM_ANSWERS(ModelEntityLook, getMaxEnergy),
        SEAM_ANSWERS(ModelEntityLook, getMaxExp),
        SEAM_ANSWERS(ModelEntityLook, getDirectionCount),
        SEAM_ANSWERS(ModelEntityLook, hasShadow),
        SEAM_ANSWERS(ModelEntityLook, getLiftHeight),
        SEAM_ANSWERS(ModelEntityLook, getShadowScale),
        SEAM_ANSWERS(ModelEntityLook, getLayer),
        SEAM_ANSWERS(ModelEntityLook, getMinimapShowType),
        SEAM_ANSWERS(ModelEntityLook, getShapeType),
        SEAM_ANSWERS(ModelEntityLook, getCustomShapeCell),
        SEAM_ANSWERS(ModelEntityLook, turnsWithAngle),
        SEAM_ANSWERS(ModelEntityLook, getBloodType),
        SEAM_ANSWERS(ModelEntityLook, refireScoreLevelUp),
        SEAM_ANSWERS(ModelEntityLook, getExtraSkillId),
        SEAM_ANSWERS(ModelEntityLook, getBoundSkills),
        SEAM_ANSWERS(ModelEntityLook, removesView)
        });
    // A nested class answers here in place of GameScene itself, so the entries have to name that
    // class for the ledger to look at the right overrides.
    static inline const bool overlays =
        Overlays::answeredWhile<GameScene::SceneOverlays>("GameScene", {
        SEAM_ANSWERS(GameScene::SceneOverlays, getBarLayoutPool)
        });
    // Some names, such as getMainHeroKey, changePlayerView and hasWorldLayer, also occur in other
    // lists. Each interface has its own list and its own answering class, so changing one entry
    // does not change the other.
    static inline const bool controls =
        Controls::answeredWhile<GameScene::SceneControls>("GameScene", {
        SEAM_ANSWERS(GameScene::SceneControls, getViewByKey),
        SEAM_ANSWERS(GameScene::SceneControls, getSelfViewKey),
        SEAM_ANSWERS(GameScene::SceneControls, getSelfHero),
        SEAM_ANSWERS(GameScene::SceneControls, getMainHeroKey),
        SEAM_ANSWERS(GameScene::SceneControls, isWatching),
        SEAM_ANSWERS(GameScene::SceneControls, showNomanaAni),
        SEAM_ANSWERS(GameScene::SceneControls, changePlayerView),
        SEAM_ANSWERS(GameScene::SceneControls, getLocalSeatIndex),
        SEAM_ANSWERS(GameScene::SceneControls, isCatchingUp),
        SEAM_ANSWERS(GameScene::SceneControls, playTreasureAnim),
        SEAM_ANSWERS(GameScene::SceneControls, getStickArrow),
        SEAM_ANSWERS(GameScene::SceneControls, hasWorldLayer),
        SEAM_ANSWERS(GameScene::SceneControls, setBloodLevel),
        SEAM_ANSWERS(GameScene::SceneControls, getMapType),
        SEAM_ANSWERS(GameScene::SceneControls, isLocalSingleGame),
        SEAM_ANSWERS(GameScene::SceneControls, setLogicPaused),
        SEAM_ANSWERS(GameScene::SceneControls, playSoundEffect),
        SEAM_ANSWERS(GameScene::SceneControls, showSelectSkillEffect),
        SEAM_ANSWERS(GameScene::SceneControls, getViewCamp),
        SEAM_ANSWERS(GameScene::SceneControls, hasView),
        SEAM_ANSWERS(GameScene::SceneControls, getReviveLimit),
        SEAM_ANSWERS(GameScene::SceneControls, stopRepick),
        SEAM_ANSWERS(GameScene::SceneControls, heroUpgrades),
        SEAM_ANSWERS(GameScene::SceneControls, findEnhanceInfo),
        SEAM_ANSWERS(GameScene::SceneControls, curSelectHeroEnhanceId),
        SEAM_ANSWERS(GameScene::SceneControls, heroIdForEnhanceId),
        SEAM_ANSWERS(GameScene::SceneControls, playSound),
        SEAM_ANSWERS(GameScene::SceneControls, stopSound)
        });
    // The watching side needs few answers: which hero the view follows and how far the server has
    // come.
    static inline const bool watch =
        WatchSlot::answeredWhile<GameScene::SceneWatch>("GameScene", {
        SEAM_ANSWERS(GameScene::SceneWatch, changePlayerView),
        SEAM_ANSWERS(GameScene::SceneWatch, serverFrame)
        });
    // make is the method above that passes unknown names on to the next maker; the remaining
    // entries cover the spectator, tutorial and overlay questions put to the same class.
    static inline const bool hudMakers =
        HudMakers::answeredWhile<GameScene::SceneHudMakers>("GameScene", {
        SEAM_ANSWERS(GameScene::SceneHudMakers, make),
        SEAM_ANSWERS(GameScene::SceneHudMakers, makeSettingPanel),
        SEAM_ANSWERS(GameScene::SceneHudMakers, spectateMode),
        SEAM_ANSWERS(GameScene::SceneHudMakers, battleTutorialActive),
        SEAM_ANSWERS(GameScene::SceneHudMakers, setOverlayTimes),
        SEAM_ANSWERS(GameScene::SceneHudMakers, endSpectator),
        SEAM_ANSWERS(GameScene::SceneHudMakers, setOverlayMapSize),
        SEAM_ANSWERS(GameScene::SceneHudMakers, addOverlayMapPoint),
        SEAM_ANSWERS(GameScene::SceneHudMakers, setOverlayCheckMain)
        });
    // exitGameScene and sendLeaveBattle stand in the view list as well, because GameScene answers
    // both interfaces. A change to either method therefore reaches the views and the battle
    // connection alike.
    static inline const bool battleScene =
        session::BattleSceneLink::answeredWhile<GameScene>("GameScene", {
        SEAM_ANSWERS(GameScene, battleScenePresent),
        SEAM_ANSWERS(GameScene, battleRunning),
        SEAM_ANSWERS(GameScene, networkBattle),
        SEAM_ANSWERS(GameScene, exitGameScene),
        SEAM_ANSWERS(GameScene, sendLeaveBattle),
        SEAM_ANSWERS(GameScene, setServerFrame)
        });
    // hasBattle, localSingleGame, fixedScene and mapParseValue read the managers and the map info
    // and no member of the scene, so their answers do not depend on the state of its layers.
    static inline const bool presence =
        session::BattlePresenceLink::answeredWhile<GameScene>("GameScene", {
        SEAM_ANSWERS(GameScene, hasBattle),
        SEAM_ANSWERS(GameScene, localSingleGame),
        SEAM_ANSWERS(GameScene, pursueMode),
        SEAM_ANSWERS(GameScene, fixedScene),
        SEAM_ANSWERS(GameScene, mapParseValue),
        SEAM_ANSWERS(GameScene, observer)
        });
    // This list goes through the general function, with the interface's type and storeSlotRunning
    // given by hand, because the slot is found through StoreSlots. getChild, removeChild and
    // addChild are left out, as the list takes only methods with a default body.
    static inline const bool storeSlot =
        korvo_util::seams::answeredWhile(typeid(data::SceneSlot), "GameScene", &storeSlotRunning, {
        SEAM_ANSWERS(GameScene::SceneStoreSlot, isChildVisible),
        SEAM_ANSWERS(GameScene::SceneStoreSlot, addToChild),
        SEAM_ANSWERS(GameScene::SceneStoreSlot, schedule),
        SEAM_ANSWERS(GameScene::SceneStoreSlot, unschedule),
        SEAM_ANSWERS(GameScene::SceneStoreSlot, onHeadClicked)
        });
};
