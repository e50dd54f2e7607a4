#pragma once

// What the battle views need from parts above or beside them: the battle scene (its loading
// cover, pacing and world layer), the scene manager's display and sound settings with the audio
// wrapper, and the entity values they show. Each is a neighbour with a neutral default; the
// battle scene installs its answers while it runs, tests a recording double.

#include <string>
#include <vector>

#include "util/Neighbour.h"

class Entity;
class LoadingLayer;
class ViewEntity;

class ViewSceneLinks {
public:
    virtual ~ViewSceneLinks() = default;

    // --- the battle scene ---
    virtual bool hasGameScene() const { SEAM_DEFAULT(); return false; }
    virtual LoadingLayer* getLoadingLayer() const { SEAM_DEFAULT(); return nullptr; }
    virtual bool isSingleMode() const { SEAM_DEFAULT(); return false; }
    // Catching up on logic frames after a lag.
    virtual bool isPursuing() const { SEAM_DEFAULT(); return false; }
    // Logic frames run in the current render frame (0 when none ran).
    virtual int getLogicFramesThisRender() const { SEAM_DEFAULT(); return 0; }
    // The world layer: views by key and the followed hero (-1 none).
    virtual bool hasWorldLayer() const { SEAM_DEFAULT(); return false; }
    virtual ViewEntity* getViewEntityByKey(int key) const { SEAM_DEFAULT(); return nullptr; }
    virtual int getMainHeroKey() const { SEAM_DEFAULT(); return -1; }
    // The entity key of the local player's own hero, -1 when it has none yet.
    virtual int getLocalPlayerKey() const { SEAM_DEFAULT(); return -1; }

    // --- what the HUD reads of the battle scene ---
    // The scene's battle-running flag (set once the battle has started, cleared at its end).
    virtual bool isBattleRunning() const { SEAM_DEFAULT(); return false; }
    // The current lag and the smoothed server response time (milliseconds, at least 34).
    virtual float currentLagMs() const { SEAM_DEFAULT(); return 0.f; }
    virtual float responseTimeMs() const { SEAM_DEFAULT(); return 34.f; }
    // Render frames without a logic frame among the last 30.
    virtual int emptyRenderFrames() const { SEAM_DEFAULT(); return 0; }
    // The battle scene's music list (empty when it has fewer entries) and the music switch.
    virtual std::string battleMusic(int index) const { SEAM_DEFAULT(); return {}; }
    virtual void stopMusic() { SEAM_DEFAULT(); }
    virtual void playMusic(const std::string& name) { SEAM_DEFAULT(); }
    // A battle started from the map editor, its team count and a team's display name.
    virtual bool hasPlayEditor() const { SEAM_DEFAULT(); return false; }
    virtual int playEditorTeamCount() const { SEAM_DEFAULT(); return 0; }
    virtual std::string playEditorTeamName(int camp) const { SEAM_DEFAULT(); return {}; }
    // The workshop's current level number (level index + 1), 0 without a workshop.
    virtual int workshopLevelNumber() const { SEAM_DEFAULT(); return 0; }

    // --- the scene manager's settings and the audio wrapper ---
    virtual bool isSoundEffectOn() const { SEAM_DEFAULT(); return true; }
    virtual bool isAtkRangeOn() const { SEAM_DEFAULT(); return true; }
    virtual bool isHighShadowOn() const { SEAM_DEFAULT(); return false; }
    virtual int playEvent(const std::string& path, float volume) { SEAM_DEFAULT(); return -1; }
    virtual void stopEventById(int instanceId) { SEAM_DEFAULT(); }

    // --- what the result screens ask of the battle scene and the scene manager ---
    // GameScene::ExitGameScene (waiting box, leave flags; the switch comes later).
    virtual void exitGameScene(bool playAgain, bool second) { SEAM_DEFAULT(); }
    virtual void setViewUpdateScale(float scale) { SEAM_DEFAULT(); }
    // A practice battle: no match clock and no best-player requests.
    virtual bool isExerciseMode() const { SEAM_DEFAULT(); return false; }
    // The world layer and the HUD layer, each when the scene has one.
    virtual void setWorldLayerVisible(bool visible) { SEAM_DEFAULT(); }
    virtual void setHudVisible(bool visible) { SEAM_DEFAULT(); }
    // UILayer::battleEndSetting.
    virtual void hudBattleEndSetting() { SEAM_DEFAULT(); }
    // CommonScene::setNoticeLayerVisible on the game scene.
    virtual void setNoticeLayerVisible(bool visible) { SEAM_DEFAULT(); }
    // SceneManager::playSoundEffect by sound id and by event name; trackEvent; setIsMusicOn.
    virtual void playSoundById(int soundId) { SEAM_DEFAULT(); }
    virtual void playSoundByName(const std::string& event) { SEAM_DEFAULT(); }
    virtual void trackEvent(const std::string& name, const std::string& data) { SEAM_DEFAULT(); }
    virtual void setMusicOn(bool on) { SEAM_DEFAULT(); }

    // --- what the HUD's reactions ask of the battle scene ---
    // GameScene::ReviveSelf (the revive battle operation) and GameScene::SingleGameOver.
    virtual void reviveSelf() { SEAM_DEFAULT(); }
    virtual void singleGameOver() { SEAM_DEFAULT(); }
    // GameScene::sendLeaveBattle.
    virtual void sendLeaveBattle() { SEAM_DEFAULT(); }
};
using ViewScene = korvo_util::Neighbour<ViewSceneLinks>;
inline ViewSceneLinks& scene() { return ViewScene::get(); }

// Entity values the views show. The battle scene installs the model's own (ModelLook.h); the
// default has neutral values.
class EntityLook {
public:
    virtual ~EntityLook() = default;
    // 0 when nothing answers: the bar shows no value rather than a full one.
    virtual int getMaxBlood(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual int getEnergy(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual int getMaxEnergy(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual int getMaxExp(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual int getDirectionCount(const Entity& e) const { SEAM_DEFAULT(); return 1; }
    virtual bool hasShadow(const Entity& e) const { SEAM_DEFAULT(); return false; }
    // Both in hundredths.
    virtual int getLiftHeight(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual int getShadowScale(const Entity& e) const { SEAM_DEFAULT(); return 100; }
    virtual int getLayer(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual int getMinimapShowType(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    // 3 is a custom shape tiled from cells of this size (hundredths of a metre).
    virtual int getShapeType(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual int getCustomShapeCell(const Entity& e) const { SEAM_DEFAULT(); return 100; }
    virtual bool turnsWithAngle(const Entity& e) const { SEAM_DEFAULT(); return false; }
    // The overhead bar's kind: 0 and 3 have no bar.
    virtual int getBloodType(const Entity& e) const { SEAM_DEFAULT(); return 1; }
    // Fires again the score-level offers already made (a rebuilt HUD shows them).
    virtual void refireScoreLevelUp(const Entity& e) const { SEAM_DEFAULT(); }
    // The hero's extra skill (below 1: none) and the skills bound to its skill bar, in order.
    virtual int getExtraSkillId(const Entity& e) const { SEAM_DEFAULT(); return 0; }
    virtual std::vector<int> getBoundSkills(const Entity& e) const { SEAM_DEFAULT(); return {}; }
    // The configuration's remove-view flag: when false the view outlives its entity.
    virtual bool removesView(const Entity& e) const { SEAM_DEFAULT(); return true; }
};
using ViewEntityLook = korvo_util::Neighbour<EntityLook>;
