// The battle scene's answers to the links it takes over while it is entered, how they are
// installed, and the ledger's list of them. They read and drive the scene; its own flow is in
// GameScene.cpp and its files by concern beside it.

#include "battle/scene/GameSceneAnswers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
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
#include "battle/ui/LinkReads.h"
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
#include "util/Neighbour.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

using gamescene::mapInfo;
using gamescene::spectating;

namespace gamescene {

namespace {

using HudMakers = korvo_util::Neighbour<HudPanelMakers>;

// False when no BattleManager exists, so it is not the opposite of networkBattle(): with no battle
// both answer false, in a single game this one is true, and in another kind of battle
// networkBattle() is.
bool localGame() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr && bm->isSingleGameMode();
}

// The team entries' name parameter (a text).
constexpr int kTeamNameParam = 10384;
// The value that type() must have before playEditorTeamName() reads strvalue(); a parameter of
// another kind gives an empty name instead.
constexpr uint32_t kTextParamKind = 7;

// Null when the workshop has no play editor, so callers test the result before asking for the
// current level. The rules are handed out const: the HUD reads them and cannot change them through
// this path.
const LogicPlayMgr* editorRules() {
    const PlayEditorMgr* editor = workshop().playEditor();
    return editor != nullptr ? editor->GetPlayMgr() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The scene manager's entry calls

GameScene& EntryAnswer::scene() { return static_cast<GameScene&>(*this); }

// scene() is an unchecked downcast of this object, so an EntryAnswer may exist only as the base
// part of a GameScene. The flag stored here is what SceneLinks::isSingleMode() reads back;
// localGame() asks the BattleManager instead, so the two can differ, for instance before a battle
// exists.
void EntryAnswer::setSingleMode(bool on) { scene().m_bSingleMode = on; }

// Read back by SceneLinks::isExerciseMode(). ControlAnswer::isExercise() does not look at this
// flag but goes through linkreads.
void EntryAnswer::setExerciseMode(bool on) { scene().m_bExerciseMode = on; }

// The scene receives a raw pointer into the caller's string, good only while that string lives and
// is unchanged.
void EntryAnswer::setNetpas(bool useNetpas, const std::string& address, int port) {
    scene().setUseNetpasInfo(useNetpas, address.c_str(), port);
}

// ReviveSelf() is static, so this call does not need scene(); SceneLinks::reviveSelf() ends in the
// same function.
void EntryAnswer::reviveHero() { GameScene::ReviveSelf(); }

// ---------------------------------------------------------------------------------------------
// What the views, the HUD and the world layer read

LoadingLayer* SceneLinks::getLoadingLayer() const { return scene.getLoadingLayer(); }

bool SceneLinks::isSingleMode() const { return scene.m_bSingleMode; }

// The same flag also answers pursueMode() and ControlAnswer::isCatchingUp(), so a change in how it
// is set reaches the views, the presence link and the controls together.
bool SceneLinks::isPursuing() const { return scene.m_pursue.pursuing; }

int SceneLinks::getLogicFramesThisRender() const { return scene.m_iLastRunFrames; }

// True once the scene holds its world layer. The layer can be absent while the scene is already
// answering, which is why the methods here that use it test the pointer first.
bool SceneLinks::hasWorldLayer() const { return scene.m_pGameLayer != nullptr; }

ViewEntity* SceneLinks::getViewEntityByKey(int key) const { return scene.getViewEntityByKey(key); }

int SceneLinks::getMainHeroKey() const { return scene.getMainHeroKey(); }

int SceneLinks::getLocalPlayerKey() const { return scene.getLocalPlayerKey(); }

// Stricter than battleRunning() below, which tests m_bRunning alone: while the scene runs but the
// battle has not started, this one says false and that one true.
bool SceneLinks::isBattleRunning() const { return scene.m_bRunning && scene.m_bBattleStarted; }

bool SceneLinks::isExerciseMode() const { return scene.m_bExerciseMode; }

// The latest single sample, not an average, so it can jump from one reading to the next.
float SceneLinks::currentLagMs() const { return scene.m_lag.lastSample; }

// The delay has a floor of 34: a stored 0 or 20 is reported as 34, while 120 passes through as
// 120. A reader therefore does not see zero or a negative delay.
float SceneLinks::responseTimeMs() const { return static_cast<float>(std::max(scene.m_iRespDelay, 34)); }

int SceneLinks::emptyRenderFrames() const { return scene.m_window.lastWindowEmpty; }

std::string SceneLinks::battleMusic(int index) const { return scene.battleMusic(index); }

// Without a world layer the request is dropped, not remembered, so a layer made afterwards does
// not pick it up from here. setHudVisible() treats a missing HUD the same way.
void SceneLinks::setWorldLayerVisible(bool visible) {
    if (scene.m_pGameLayer != nullptr) scene.m_pGameLayer->setVisible(visible);
}

void SceneLinks::setHudVisible(bool visible) {
    if (scene.m_pUILayer != nullptr) scene.m_pUILayer->setVisible(visible);
}

void SceneLinks::setNoticeLayerVisible(bool visible) { scene.setNoticeLayerVisible(visible); }

int SceneLinks::workshopLevelNumber() const { return workshop().levelNumber(); }

// Does nothing when the HUD has not been made or is already gone.
void SceneLinks::hudBattleEndSetting() {
    if (scene.m_pUILayer != nullptr) scene.m_pUILayer->battleEndSetting();
}

// ---------------------------------------------------------------------------------------------
// Music, sound and the settings

void SceneLinks::stopMusic() { SceneManager::Instance()->stopMusic(false); }

// The HUD names the track (the last minute's, the match's): it becomes the remembered music,
// which the music switch and the microphone bring back.
void SceneLinks::playMusic(const std::string& name) {
    // playMusic() is given no track name, so the name has to be stored before the call; in the
    // other order the previous name would still be in place when it runs.
    SceneManager* sm = SceneManager::Instance();
    sm->m_strBGMName = name;
    sm->playMusic(true);
}

void SceneLinks::setMusicOn(bool on) { SceneManager::Instance()->setIsMusicOn(on); }

// The instance that the sound manager returns is dropped here, so a caller that must stop the
// sound later needs ControlAnswer::playSound() instead.
void SceneLinks::playSoundById(int soundId) { SceneManager::Instance()->playSoundEffect(soundId); }

void SceneLinks::playSoundByName(const std::string& event) { SceneManager::Instance()->playSoundEffect(event); }

// The countdowns go straight to the audio wrapper with their volume, but not past the switch.
int SceneLinks::playEvent(const std::string& path, float volume) {
    // With sound effects off nothing is started and -1 takes the place of an instance id, so a
    // caller that keeps the result must expect it.
    if (!isSoundEffectOn()) return -1;
    return FMODAudioEngine::playEvent(path, volume);
}

void SceneLinks::stopEventById(int instanceId) { SceneManager::Instance()->stopSoundEffect(instanceId); }

bool SceneLinks::isSoundEffectOn() const { return SceneManager::Instance()->m_flags.soundEffectOn; }

bool SceneLinks::isAtkRangeOn() const { return SceneManager::Instance()->m_flags.atkRangeOn; }

bool SceneLinks::isHighShadowOn() const { return SceneManager::Instance()->m_flags.highShadowOn; }

void SceneLinks::trackEvent(const std::string& name, const std::string& data) {
    SceneManager::Instance()->trackEvent(name.c_str(), data.c_str());
}

// ---------------------------------------------------------------------------------------------
// The workshop's play editor

bool SceneLinks::hasPlayEditor() const { return workshop().playEditor() != nullptr; }

// Counts the team entries that belong to the current level, and gives 0 without an editor. The
// constant entries are counted by a separate call, which playEditorTeamName() needs to find where
// the level's own begin.
int SceneLinks::playEditorTeamCount() const {
    const LogicPlayMgr* rules = editorRules();
    return rules != nullptr ? rules->GetMutablePlayConfigCount(rules->curLevel(), LogicPlayMgr::PLAY_TYPE_TEAM) : 0;
}

// Camp c's entry follows the constant team entries; a camp without a text name shows none.
std::string SceneLinks::playEditorTeamName(int camp) const {
    const LogicPlayMgr* rules = editorRules();
    // Camps count from 1. Camp 0 or a negative one would give an index below the first camp's
    // entry and so reach into the constant entries, so it gets an empty name.
    if (rules == nullptr || camp < 1) return {};
    // With 2 constant entries, camp 1 is entry 2 + 1 - 1 = 2 and camp 3 is entry 4, indices
    // counting from 0.
    const int entry = rules->GetConstPlayConfigCount(LogicPlayMgr::PLAY_TYPE_TEAM) + camp - 1;
    const pto::mapeditor::ParamData* name =
        LogicPlayMgr::GetParamData(rules->curLevel(), LogicPlayMgr::PLAY_TYPE_TEAM, entry, kTeamNameParam);
    // The null test runs before type() because && binds tighter than the conditional; a missing
    // parameter and one of another kind both end as an empty string.
    return name != nullptr && name->type() == kTextParamKind ? name->strvalue() : std::string();
}

// ---------------------------------------------------------------------------------------------
// The result screens' and the HUD's reactions

void SceneLinks::exitGameScene(bool toRebattle, bool toMain) { scene.ExitGameScene(toRebattle, toMain); }

// Passed on as given: no range is enforced here.
void SceneLinks::setViewUpdateScale(float scale) { scene.setViewUpdateScale(scale); }

void SceneLinks::reviveSelf() { GameScene::ReviveSelf(); }

void SceneLinks::singleGameOver() { scene.SingleGameOver(); }

void SceneLinks::sendLeaveBattle() { scene.sendLeaveBattle(); }

// ---------------------------------------------------------------------------------------------
// What the world layer asks

void SceneLinks::resetInitSelf() { scene.resetInitSelf(); }

// The controls and the watch overlays have their own changePlayerView(), and these lead to the
// same scene method, so a switch of view behaves alike wherever it is asked for.
void SceneLinks::changePlayerView(int key) { scene.changePlayerView(key); }

// The local player's key, as in getLocalPlayerKey(), and not the one from getMainHeroKey(), which
// the scene answers separately.
int SceneLinks::ownHeroKey() const { return scene.getLocalPlayerKey(); }

// Asks the scene whether it is watch-only, as observer() and ControlAnswer::isWatching() do.
// isSpectating() is a different question, put to the spectating state, and
// OverlayAnswer::isWatching() takes its answer from linkreads.
bool SceneLinks::isWatching() const { return scene.watchOnly(); }

bool SceneLinks::isSpectating() const { return spectating(); }

// The spectator system knows its target by player index while views are found by key, so the index
// is translated through the player list. Outside spectating the answer is -1 and neither of them
// is asked.
int SceneLinks::spectatedHeroKey() const {
    if (!spectating()) return -1;
    return PlayerInfoManager::Instance().findKeyByIndex(SpectatorSystem::getInstance()->GetPlayerIndex());
}

// Finds the local player by index, takes the camp from that entry and collects the keys of the
// players listed for that camp. The entry pointers stay inside the call; the caller gets plain
// keys, which do not depend on how long the entries live.
std::vector<int> SceneLinks::ownCampHeroKeys() const {
    std::vector<int> keys;
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    const PlayInfo* own = players.getPlayInfoByIndex(scene.ownIndex());
    // Without an entry of one's own there is no camp to search for, so the list comes back empty;
    // callers must cope with that.
    if (own == nullptr) return keys;
    std::vector<const PlayInfo*> camp;
    players.getPlayersInfoByCamp(own->common.camp, &camp);
    for (const PlayInfo* p : camp) keys.push_back(p->common.key);
    return keys;
}

int SceneLinks::maxSkillNum() const { return mapInfo().GetMaxSkillNum(); }

// ---------------------------------------------------------------------------------------------
// The battle connection's questions

bool SceneLinks::battleRunning() { return scene.m_bRunning; }

// Needs an existing battle that is not a single game. Do not replace it by !localGame(), which
// would also be true when there is no battle at all.
bool SceneLinks::networkBattle() {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr && !bm->isSingleGameMode();
}

// True when the local player has an entry in the player list, found by the same index as in
// ownCampHeroKeys(). Someone without an entry gets false.
bool SceneLinks::leaveReportsMatch() { return PlayerInfoManager::Instance().getPlayInfoByIndex(scene.ownIndex()) != nullptr; }

// The scene keeps the frame; WatchAnswer::serverFrame() reads the scene's server frame for the
// watch overlays.
void SceneLinks::setServerFrame(int frame) { scene.setServerFrame(frame); }

// Asks for the battle itself, not for the scene: a scene may be entered while no BattleManager
// exists, and then this is false.
bool SceneLinks::hasBattle() { return BattleManager::ConstInstance() != nullptr; }

bool SceneLinks::localSingleGame() { return localGame(); }

bool SceneLinks::pursueMode() { return scene.m_pursue.pursuing; }

bool SceneLinks::observer() { return scene.watchOnly(); }

bool SceneLinks::fixedScene() { return CBattleSceneManager::Instance()->fixedScene; }

int SceneLinks::mapParseValue(const std::string& key) { return mapInfo().GetInt(key); }

// ---------------------------------------------------------------------------------------------
// What the overlays read

bool OverlayAnswer::isWatching() const { return linkreads::watching(); }

int OverlayAnswer::getMapType() const { return linkreads::roomMapType(); }

int OverlayAnswer::getColorType() const { return linkreads::colorType(); }

bool OverlayAnswer::isShowFlagOn() const { return linkreads::showFlagOn(); }

float OverlayAnswer::getBattleTime() const { return linkreads::battleTime(); }

// Lends the address of the scene's own pool. The scene keeps ownership, so the pointer must not be
// deleted or kept past the scene's life.
BarLayoutPool* OverlayAnswer::getBarLayoutPool() const { return &scene.m_barPool; }

// ---------------------------------------------------------------------------------------------
// What the controls read

ViewEntity* ControlAnswer::getViewByKey(int key) const { return scene.getViewEntityByKey(key); }

// -1 means that there is no world layer or that the layer has no view of the player's own yet. The
// key comes from the view and not from the player list, so it can be missing while
// getLocalPlayerKey() has an answer.
int ControlAnswer::getSelfViewKey() const {
    const GameLayer* layer = scene.m_pGameLayer;
    return layer != nullptr && layer->selfView != nullptr ? layer->selfView->getKey() : -1;
}

// Goes from the drawn view to the model: the own view gives the key and the battle is searched
// with it. Null is an ordinary answer here, whenever the layer, the own view or the battle is
// missing.
Hero* ControlAnswer::getSelfHero() const {
    const GameLayer* layer = scene.m_pGameLayer;
    if (layer == nullptr || layer->selfView == nullptr) return nullptr;
    BattleManager* bm = BattleManager::Instance();
    // The search may give nothing or an entity that is no Hero; dynamic_cast turns both into null,
    // so the caller has one case to test.
    return bm != nullptr ? dynamic_cast<Hero*>(bm->findHeroByKey(layer->selfView->getKey())) : nullptr;
}

int ControlAnswer::getMainHeroKey() const { return scene.getMainHeroKey(); }

bool ControlAnswer::isWatching() const { return scene.watchOnly(); }

bool ControlAnswer::isFixedRocker() const { return linkreads::fixedRocker(); }

bool ControlAnswer::isWideScreen() const { return linkreads::wideScreen(); }

// Dropped silently while the player has no view of their own.
void ControlAnswer::showNomanaAni(float value) {
    const GameLayer* layer = scene.m_pGameLayer;
    if (layer != nullptr && layer->selfView != nullptr) layer->selfView->showNomanaAni(value);
}

void ControlAnswer::changePlayerView(int key) { scene.changePlayerView(key); }

// The index that the player list is searched with, not an entity key; it cannot be passed to
// getViewByKey() or hasView().
int ControlAnswer::getLocalSeatIndex() const { return scene.ownIndex(); }

bool ControlAnswer::isCatchingUp() const { return scene.m_pursue.pursuing; }

void ControlAnswer::playTreasureAnim() {
    if (scene.m_pUILayer != nullptr) scene.m_pUILayer->playTreasureAnim();
}

// The arrow remains the stick's node and is only lent. Null when the HUD or its stick is missing,
// so callers should fetch it anew rather than hold it across a rebuild of the HUD.
engine::Node* ControlAnswer::getStickArrow() const {
    const UILayer* hud = scene.m_pUILayer;
    return hud != nullptr && hud->stick != nullptr ? hud->stick->m_arrow : nullptr;
}

bool ControlAnswer::hasWorldLayer() const { return scene.m_pGameLayer != nullptr; }

// An empty optional can mean that there is no world layer, or come from the layer itself; the
// caller cannot tell the two apart.
std::optional<std::array<float, 4>> ControlAnswer::squareMapBounds() const {
    return scene.m_pGameLayer != nullptr ? scene.m_pGameLayer->squareMapBounds() : std::nullopt;
}

// The argument is an entity key, not a level: the view is told to set its blood level and gets no
// value from here. A key without a view is ignored.
void ControlAnswer::setBloodLevel(int key) {
    if (ViewEntity* v = scene.getViewEntityByKey(key)) v->setBloodLevel();
}

// The battle's own map type wins; the map data answers when no battle exists. getRoomMapType()
// asks for the room's type instead and may differ.
int ControlAnswer::getMapType() const {
    const BattleManager* bm = BattleManager::ConstInstance();
    return bm != nullptr ? bm->getMapType() : mapInfo().GetMapType();
}

bool ControlAnswer::isLocalSingleGame() const { return localGame(); }

// Goes to the scene's pause for choosing a skill, so callers must pair a true with a later false
// to let the logic go on.
void ControlAnswer::setLogicPaused(bool paused) { scene.setSkillChoicePause(paused); }

bool ControlAnswer::isAutoSelectSkill() const { return linkreads::autoSelectSkill(); }

void ControlAnswer::playSoundEffect(const std::string& event) { SceneManager::Instance()->playSoundEffect(event); }

void ControlAnswer::showSelectSkillEffect(float x, float y) {
    if (scene.m_pUILayer != nullptr) scene.m_pUILayer->showSelectSkillEffect(engine::Vec2(x, y));
}

// -1 stands for a key without a view; hasView() asks that question directly.
int ControlAnswer::getViewCamp(int key) const {
    const ViewEntity* v = scene.getViewEntityByKey(key);
    return v != nullptr ? v->getCamp() : -1;
}

bool ControlAnswer::hasView(int key) const { return scene.getViewEntityByKey(key) != nullptr; }

// Read from the map's parse values, the same source that mapParseValue() opens to any key.
int ControlAnswer::getReviveLimit() const { return mapInfo().GetInt("V_I_Value_ReviveCount"); }

void ControlAnswer::stopRepick() {
    if (SceneManager* sm = SceneManager::Instance()) sm->stopRepick();
}

// The hook may be unset, and then the tip is dropped. It is bound by reference, so the test and
// the call use the one stored in the hooks without copying it.
void ControlAnswer::showTip(int textId) {
    if (auto& tip = GameSceneHooks::get().tip) tip(textId);
}

std::vector<ControlLinks::HeroUpgradeInfo> ControlAnswer::heroUpgrades() const {
    std::vector<HeroUpgradeInfo> out;
    // The map's key is not used, as the entry carries its own hero id. The values are copied in
    // the order HeroUpgradeInfo declares its fields, so reordering either side breaks the match.
    // The result is a snapshot: later upgrades do not appear in it.
    for (const auto& [id, h] : HeroUpgradeDataManager::s_Instance.heroes)
        out.push_back({h.heroId, h.lv, h.experLvl, h.experValidTime});
    return out;
}

std::optional<ControlLinks::EnhanceInfo> ControlAnswer::findEnhanceInfo(int enhanceId) const {
    const SEnhanceInfoWithConfig* r = CEnhanceMgr::Instance()->FindEnhanceInfoByID(enhanceId);
    // An unknown id gives an empty optional, which keeps "not found" apart from an entry whose
    // values happen to be zero.
    if (r == nullptr) return std::nullopt;
    // The level is unsigned and the answer is an int, so it is capped before the cast: 12 stays
    // 12, while 3000000000 becomes 2147483647 instead of turning negative. These values too must
    // follow the field order of EnhanceInfo.
    return EnhanceInfo{r->info.validtime(), r->limitFree, r->hasCard,
                       static_cast<int>(std::min<uint32_t>(r->info.level(), INT32_MAX))};
}

int ControlAnswer::curSelectHeroEnhanceId() const { return CEnhanceMgr::Instance()->getCurSelectHeroEnhanceId(); }

int ControlAnswer::heroIdForEnhanceId(int enhanceId) const {
    return HeroUpgradeDataManager::s_Instance.getHeroIdForEnhanceId(enhanceId);
}

int64_t ControlAnswer::serverTime() const { return linkreads::serverTimeMs(); }

bool ControlAnswer::isExercise() const { return linkreads::exercise(); }

int ControlAnswer::getLocalTeamIndex() const { return linkreads::localTeamIndex(); }

int ControlAnswer::getRoomMapType() const { return linkreads::roomMapType(); }

int ControlAnswer::getRoomType() const { return linkreads::roomType(); }

void ControlAnswer::showWaiting(int textId) {
    // Lets go of an earlier hold before waitHold is overwritten. Without this a second
    // showWaiting() would lose the first id, and that hold could no longer be released from here.
    hideWaiting();
    waitHold = linkreads::holdWaiting(textId);
}

// exchange() clears waitHold before the release is called, so one hold is not released twice.
// Hiding when nothing is held passes 0.
void ControlAnswer::hideWaiting() { linkreads::releaseWaiting(std::exchange(waitHold, 0)); }

// Returns the instance to hand to stopSound(); the sound id itself will not do there.
int ControlAnswer::playSound(int soundId) { return SceneManager::Instance()->playSoundEffect(soundId); }

void ControlAnswer::stopSound(int instance) { SceneManager::Instance()->stopSoundEffect(instance); }

// ---------------------------------------------------------------------------------------------
// What the watch overlays ask

bool WatchAnswer::hasWorldLayer() const { return scene.m_pGameLayer != nullptr; }

void WatchAnswer::changePlayerView(int key) { scene.changePlayerView(key); }

// A key without a view counts as no demon king, so false does not prove that the entity exists.
bool WatchAnswer::isDemonKing(int key) const {
    const ViewEntity* view = scene.getViewEntityByKey(key);
    return view != nullptr && view->demonFlag;
}

bool WatchAnswer::isWideScreen() const { return linkreads::wideScreen(); }

int WatchAnswer::serverFrame() const { return scene.getServerFrame(); }

int64_t WatchAnswer::monotonicMs() const { return linkreads::monotonicMs(); }

// ---------------------------------------------------------------------------------------------
// The HUD's panels

engine::Node* HudMakerAnswer::make(const std::string& kind) {
    using ui::neighbours::openWindow;
    // Kinds are compared as exact, case-sensitive text, and the text is not always the class name:
    // "HowToPlay" makes a BattleHUD_HowToPlay. A new panel needs its own branch above the final
    // hand-over to next().
    if (kind == "MapIndicatorHUD") return openWindow<MapIndicatorHUD>(nullptr, [] { return MapIndicatorHUD::create(); });
    if (kind == "SquareMiniMap") return openWindow<SquareMiniMap>(nullptr, [] { return SquareMiniMap::create(); });
    if (kind == "SelectHero") return openWindow<SelectHero>(nullptr, [] { return SelectHero::createSelectHero(); });
    if (kind == "UserGuide")
        return openWindow<UserGuide>(nullptr, [] {
            UserGuide* guide = UserGuide::create();
            // The button is shown only if initLayer() reports success. A guide whose initLayer()
            // fails is still returned, just without it.
            if (guide->initLayer()) guide->ShowGuideBattleIgnoreButton();
            return guide;
        });
    if (kind == "HowToPlay") return openWindow<BattleHUD_HowToPlay>(nullptr, [] { return BattleHUD_HowToPlay::create(); });
    if (kind == "BattleHUD_PUBG") return openWindow<BattleHUD_PUBG>(nullptr, [] { return BattleHUD_PUBG::create(); });
    if (kind == "BattleHUD_PveDamage")
        return openWindow<BattleHUD_PveDamage>(nullptr, [] { return BattleHUD_PveDamage::create(); });
    // A kind not known here goes on to the next maker in the chain. install() keeps the maker it
    // replaces in hudMakers.previous for that reason, so the scene adds panels without hiding
    // those offered before it.
    return next().make(kind);
}

int HudMakerAnswer::spectateMode() const { return SpectatorSystem::getInstance()->GetMode(); }

// ---------------------------------------------------------------------------------------------
// The stores' slot

// The head carries the player and the kind of touch, as the scene's own handlers read them.
void HeadAnswer::headTouched(engine::Node* head, bool mushroomGod) {
    // The touch kind picks the handler below. The handlers also want a touch phase, which this
    // call does not carry, so both are given Ended, as for a finger just lifted.
    if (head == nullptr) return;
    if (mushroomGod)
        scene.onClickHeadIconForMushGod(head, engine::ui::TouchEventType::Ended);
    else
        scene.onClickHeadIcon(head, engine::ui::TouchEventType::Ended);
}

// ---------------------------------------------------------------------------------------------
// Installing and removing

void Answers::install() {
    // The slots receive addresses of members of this object, so it must neither move nor go away
    // before uninstall(). The one links member fills three of them: the views' scene, the battle
    // connection and the presence question.
    ViewScene::install(&links);
    ViewEntityLook::install(&look);
    Overlays::install(&overlays);
    Controls::install(&controls);
    // A repeated install() must not swap again: hudMakers would then be saved as its own previous,
    // and uninstall() would put it back in place of the earlier maker. The presence slot below is
    // guarded for the same reason.
    if (HudMakers::installed() != &hudMakers) hudMakers.previous = HudMakers::swap(&hudMakers);
    Watch::install(&watch);
    session::BattleSceneLink::install(&links);
    // The app's answer outside battles comes back when the scene goes.
    if (session::BattlePresenceLink::installed() != &links) presenceBefore_ = session::BattlePresenceLink::swap(&links);
    ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::install(&heads);
}

// A slot is given up only while it still holds this object's answer. If another scene has
// installed its own in the meantime, that one stays. The tests also make a second uninstall()
// harmless, since by then the slots no longer point here.
void Answers::uninstall() {
    if (ViewEntityLook::installed() == &look) ViewEntityLook::install(nullptr);
    if (Overlays::installed() == &overlays) Overlays::install(nullptr);
    if (Controls::installed() == &controls) Controls::install(nullptr);
    // Unlike the slots set to null, this one gets back the maker that was there before install(),
    // so panels can still be made outside the battle.
    if (HudMakers::installed() == &hudMakers) HudMakers::swap(hudMakers.previous);
    // The earlier presence answer is put back and then forgotten, so no old pointer is kept for a
    // later install().
    if (session::BattlePresenceLink::installed() == &links) {
        session::BattlePresenceLink::swap(presenceBefore_);
        presenceBefore_ = nullptr;
    }
    if (Watch::installed() == &watch) Watch::install(nullptr);
    if (ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::installed() == &heads)
        ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::install(nullptr);
    // The slots served by links are tested one by one, because each can have been taken over
    // separately.
    if (ViewScene::installed() == &links) ViewScene::install(nullptr);
    if (session::BattleSceneLink::installed() == &links) session::BattleSceneLink::install(nullptr);
}

}  // namespace gamescene

// ---------------------------------------------------------------------------------------------
// The ledger: what the scene answers while it runs. Each list names every default-bodied method
// of its interface; the compiler tells which of them the answer overrides and which it leaves.

namespace {

using namespace gamescene;

// Handed to the ledger as a function, because these lists are registered during static
// initialization, before a scene is entered; the answer has to be worked out when it is asked for.
bool sceneEntered() { return GameScene::current() != nullptr; }

// The constant exists for its initializer, which registers the list at program start; nothing
// reads the value, hence maybe_unused. A method added to the interface with a default body needs a
// line here.
[[maybe_unused]] const bool g_viewScene = ViewScene::answeredWhile<SceneLinks>("GameScene", {
    SEAM_ANSWERS(SceneLinks, hasGameScene),
    SEAM_ANSWERS(SceneLinks, getLoadingLayer),
    SEAM_ANSWERS(SceneLinks, isSingleMode),
    SEAM_ANSWERS(SceneLinks, isPursuing),
    SEAM_ANSWERS(SceneLinks, getLogicFramesThisRender),
    SEAM_ANSWERS(SceneLinks, hasWorldLayer),
    SEAM_ANSWERS(SceneLinks, getViewEntityByKey),
    SEAM_ANSWERS(SceneLinks, getMainHeroKey),
    SEAM_ANSWERS(SceneLinks, getLocalPlayerKey),
    SEAM_ANSWERS(SceneLinks, isBattleRunning),
    SEAM_ANSWERS(SceneLinks, currentLagMs),
    SEAM_ANSWERS(SceneLinks, responseTimeMs),
    SEAM_ANSWERS(SceneLinks, emptyRenderFrames),
    SEAM_ANSWERS(SceneLinks, battleMusic),
    SEAM_ANSWERS(SceneLinks, stopMusic),
    SEAM_ANSWERS(SceneLinks, playMusic),
    SEAM_ANSWERS(SceneLinks, hasPlayEditor),
    SEAM_ANSWERS(SceneLinks, playEditorTeamCount),
    SEAM_ANSWERS(SceneLinks, playEditorTeamName),
    SEAM_ANSWERS(SceneLinks, workshopLevelNumber),
    SEAM_ANSWERS(SceneLinks, isSoundEffectOn),
    SEAM_ANSWERS(SceneLinks, isAtkRangeOn),
    SEAM_ANSWERS(SceneLinks, isHighShadowOn),
    SEAM_ANSWERS(SceneLinks, playEvent),
    SEAM_ANSWERS(SceneLinks, stopEventById),
    SEAM_ANSWERS(SceneLinks, exitGameScene),
    SEAM_ANSWERS(SceneLinks, setViewUpdateScale),
    SEAM_ANSWERS(SceneLinks, isExerciseMode),
    SEAM_ANSWERS(SceneLinks, setWorldLayerVisible),
    SEAM_ANSWERS(SceneLinks, setHudVisible),
    SEAM_ANSWERS(SceneLinks, hudBattleEndSetting),
    SEAM_ANSWERS(SceneLinks, setNoticeLayerVisible),
    SEAM_ANSWERS(SceneLinks, playSoundById),
    SEAM_ANSWERS(SceneLinks, playSoundByName),
    SEAM_ANSWERS(SceneLinks, trackEvent),
    SEAM_ANSWERS(SceneLinks, setMusicOn),
    SEAM_ANSWERS(SceneLinks, reviveSelf),
    SEAM_ANSWERS(SceneLinks, singleGameOver),
    SEAM_ANSWERS(SceneLinks, sendLeaveBattle),
});
// install() fills no slot for GameLayerLinks, so there is no installed pointer to go by: the list
// is registered under the interface's type, with sceneEntered() deciding whether it applies.
[[maybe_unused]] const bool g_worldLayer = korvo_util::seams::answeredWhile(typeid(GameLayerLinks), "GameScene",
                                                                            &sceneEntered, {
    SEAM_ANSWERS(SceneLinks, resetInitSelf),
    SEAM_ANSWERS(SceneLinks, changePlayerView),
    SEAM_ANSWERS(SceneLinks, ownHeroKey),
    SEAM_ANSWERS(SceneLinks, ownCampHeroKeys),
    SEAM_ANSWERS(SceneLinks, isWatching),
    SEAM_ANSWERS(SceneLinks, isSpectating),
    SEAM_ANSWERS(SceneLinks, spectatedHeroKey),
    SEAM_ANSWERS(SceneLinks, maxSkillNum),
});
// The entry calls are answered by the GameScene object itself, through its EntryAnswer base, so
// here too an entered scene is the condition rather than a filled slot.
[[maybe_unused]] const bool g_entry = korvo_util::seams::answeredWhile(typeid(GameSceneEntry), "GameScene",
                                                                       &sceneEntered, {
    SEAM_ANSWERS(EntryAnswer, setSingleMode),
    SEAM_ANSWERS(EntryAnswer, setExerciseMode),
    SEAM_ANSWERS(EntryAnswer, setNetpas),
    SEAM_ANSWERS(EntryAnswer, reviveHero),
});
[[maybe_unused]] const bool g_entityLook = ViewEntityLook::answeredWhile<ModelEntityLook>("GameScene", {
    SEAM_ANSWERS(ModelEntityLook, getMaxBlood),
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
    SEAM_ANSWERS(ModelEntityLook, removesView),
});
[[maybe_unused]] const bool g_overlays = Overlays::answeredWhile<OverlayAnswer>("GameScene", {
    SEAM_ANSWERS(OverlayAnswer, isWatching),
    SEAM_ANSWERS(OverlayAnswer, getMapType),
    SEAM_ANSWERS(OverlayAnswer, getColorType),
    SEAM_ANSWERS(OverlayAnswer, isShowFlagOn),
    SEAM_ANSWERS(OverlayAnswer, getBattleTime),
    SEAM_ANSWERS(OverlayAnswer, getBarLayoutPool),
});
[[maybe_unused]] const bool g_controls = Controls::answeredWhile<ControlAnswer>("GameScene", {
    SEAM_ANSWERS(ControlAnswer, getViewByKey),
    SEAM_ANSWERS(ControlAnswer, getSelfViewKey),
    SEAM_ANSWERS(ControlAnswer, getSelfHero),
    SEAM_ANSWERS(ControlAnswer, getMainHeroKey),
    SEAM_ANSWERS(ControlAnswer, isWatching),
    SEAM_ANSWERS(ControlAnswer, isFixedRocker),
    SEAM_ANSWERS(ControlAnswer, isWideScreen),
    SEAM_ANSWERS(ControlAnswer, showNomanaAni),
    SEAM_ANSWERS(ControlAnswer, changePlayerView),
    SEAM_ANSWERS(ControlAnswer, getLocalSeatIndex),
    SEAM_ANSWERS(ControlAnswer, isCatchingUp),
    SEAM_ANSWERS(ControlAnswer, playTreasureAnim),
    SEAM_ANSWERS(ControlAnswer, getStickArrow),
    SEAM_ANSWERS(ControlAnswer, hasWorldLayer),
    SEAM_ANSWERS(ControlAnswer, squareMapBounds),
    SEAM_ANSWERS(ControlAnswer, setBloodLevel),
    SEAM_ANSWERS(ControlAnswer, getMapType),
    SEAM_ANSWERS(ControlAnswer, isLocalSingleGame),
    SEAM_ANSWERS(ControlAnswer, setLogicPaused),
    SEAM_ANSWERS(ControlAnswer, isAutoSelectSkill),
    SEAM_ANSWERS(ControlAnswer, playSoundEffect),
    SEAM_ANSWERS(ControlAnswer, showSelectSkillEffect),
    SEAM_ANSWERS(ControlAnswer, getViewCamp),
    SEAM_ANSWERS(ControlAnswer, hasView),
    SEAM_ANSWERS(ControlAnswer, getReviveLimit),
    SEAM_ANSWERS(ControlAnswer, stopRepick),
    SEAM_ANSWERS(ControlAnswer, showTip),
    SEAM_ANSWERS(ControlAnswer, heroUpgrades),
    SEAM_ANSWERS(ControlAnswer, findEnhanceInfo),
    SEAM_ANSWERS(ControlAnswer, curSelectHeroEnhanceId),
    SEAM_ANSWERS(ControlAnswer, heroIdForEnhanceId),
    SEAM_ANSWERS(ControlAnswer, serverTime),
    SEAM_ANSWERS(ControlAnswer, isExercise),
    SEAM_ANSWERS(ControlAnswer, getLocalTeamIndex),
    SEAM_ANSWERS(ControlAnswer, getRoomMapType),
    SEAM_ANSWERS(ControlAnswer, getRoomType),
    SEAM_ANSWERS(ControlAnswer, showWaiting),
    SEAM_ANSWERS(ControlAnswer, hideWaiting),
    SEAM_ANSWERS(ControlAnswer, playSound),
    SEAM_ANSWERS(ControlAnswer, stopSound),
});
[[maybe_unused]] const bool g_watch = Watch::answeredWhile<WatchAnswer>("GameScene", {
    SEAM_ANSWERS(WatchAnswer, isBattleScene),
    SEAM_ANSWERS(WatchAnswer, hasWorldLayer),
    SEAM_ANSWERS(WatchAnswer, changePlayerView),
    SEAM_ANSWERS(WatchAnswer, isDemonKing),
    SEAM_ANSWERS(WatchAnswer, isWideScreen),
    SEAM_ANSWERS(WatchAnswer, serverFrame),
    SEAM_ANSWERS(WatchAnswer, monotonicMs),
});
[[maybe_unused]] const bool g_hudMakers = HudMakers::answeredWhile<HudMakerAnswer>("GameScene", {
    SEAM_ANSWERS(HudMakerAnswer, make),
    SEAM_ANSWERS(HudMakerAnswer, makeWatch),
    SEAM_ANSWERS(HudMakerAnswer, makeSettingPanel),
    SEAM_ANSWERS(HudMakerAnswer, spectateMode),
    SEAM_ANSWERS(HudMakerAnswer, battleTutorialActive),
    SEAM_ANSWERS(HudMakerAnswer, endSpectator),
});
// exitGameScene and sendLeaveBattle also stand in the ViewScene list: one SceneLinks method
// answers both interfaces, so a change for the battle connection also changes what the result
// screens get.
[[maybe_unused]] const bool g_battleScene = session::BattleSceneLink::answeredWhile<SceneLinks>("GameScene", {
    SEAM_ANSWERS(SceneLinks, battleScenePresent),
    SEAM_ANSWERS(SceneLinks, battleRunning),
    SEAM_ANSWERS(SceneLinks, networkBattle),
    SEAM_ANSWERS(SceneLinks, exitGameScene),
    SEAM_ANSWERS(SceneLinks, sendLeaveBattle),
    SEAM_ANSWERS(SceneLinks, leaveReportsMatch),
    SEAM_ANSWERS(SceneLinks, setServerFrame),
});
// Here pursueMode and observer give the presence link the same values as isPursuing and isWatching
// give elsewhere; keep the pairs in step.
[[maybe_unused]] const bool g_presence = session::BattlePresenceLink::answeredWhile<SceneLinks>("GameScene", {
    SEAM_ANSWERS(SceneLinks, hasBattle),
    SEAM_ANSWERS(SceneLinks, localSingleGame),
    SEAM_ANSWERS(SceneLinks, pursueMode),
    SEAM_ANSWERS(SceneLinks, fixedScene),
    SEAM_ANSWERS(SceneLinks, mapParseValue),
    SEAM_ANSWERS(SceneLinks, observer),
});
[[maybe_unused]] const bool g_heads =
    ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::answeredWhile<HeadAnswer>("GameScene", {
    SEAM_ANSWERS(HeadAnswer, headTouched),
});

}  // namespace
