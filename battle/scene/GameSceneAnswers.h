#pragma once

// What the battle scene answers the links it takes over while it is entered: the views, the HUD
// and the result screens (ViewSceneLinks), the world layer (GameLayerLinks), the battle
// connection's questions (BattleSceneLink, BattlePresenceLink), the entity values the views
// show, the overlays, the controls, the watch windows, the HUD's panel makers and the stores'
// slot; and the scene manager's entry calls, which it makes on the scene itself. The scene's own
// flow (GameScene.cpp and its files by concern beside it) answers none of them: it is what the
// answers call.

#include <optional>
#include <string>
#include <vector>

#include "battle/ui/ControlLinks.h"
#include "battle/ui/OverlayLinks.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/WatchLinks.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ModelLook.h"
#include "battle/view/ViewLinks.h"
#include "session/BattleLinks.h"
#include "session/SessionLinks.h"
#include "ui/neighbours/PlayerHeadCalls.h"
#include "ui/scene/SceneEntry.h"

class GameScene;

namespace gamescene {

// The scene manager's calls before it shows the scene; a base of the scene, which the manager
// finds by its type.
class EntryAnswer : public GameSceneEntry {
public:
    void setSingleMode(bool on) override;
    void setExerciseMode(bool on) override;
    void setNetpas(bool useNetpas, const std::string& address, int port) override;
    void reviveHero() override;

private:
    GameScene& scene();
};

// What the views, the HUD, the result screens, the world layer and the battle connection ask.
class SceneLinks : public ViewSceneLinks,
                   public GameLayerLinks,
                   public session::BattleSceneLink,
                   public session::BattlePresenceLink {
public:
    explicit SceneLinks(GameScene& s) : scene(s) {}

    // ViewSceneLinks
    bool hasGameScene() const override { return true; }
    LoadingLayer* getLoadingLayer() const override;
    bool isSingleMode() const override;
    bool isPursuing() const override;
    int getLogicFramesThisRender() const override;
    bool hasWorldLayer() const override;
    ViewEntity* getViewEntityByKey(int key) const override;
    int getMainHeroKey() const override;
    int getLocalPlayerKey() const override;
    bool isBattleRunning() const override;
    bool isExerciseMode() const override;
    float currentLagMs() const override;
    float responseTimeMs() const override;
    int emptyRenderFrames() const override;
    std::string battleMusic(int index) const override;
    void setWorldLayerVisible(bool visible) override;
    void setHudVisible(bool visible) override;
    void setNoticeLayerVisible(bool visible) override;
    int workshopLevelNumber() const override;
    // The HUD's end-of-battle state under the result screens.
    void hudBattleEndSetting() override;
    // Music and sound through the scene manager (its switches) and the audio wrapper.
    void stopMusic() override;
    void playMusic(const std::string& name) override;
    void setMusicOn(bool on) override;
    void playSoundById(int soundId) override;
    void playSoundByName(const std::string& event) override;
    int playEvent(const std::string& path, float volume) override;
    void stopEventById(int instanceId) override;
    // The scene manager's settings, as the settings window last wrote them.
    bool isSoundEffectOn() const override;
    bool isAtkRangeOn() const override;
    bool isHighShadowOn() const override;
    // The workshop's play editor of a test play or a PvE level and its teams.
    bool hasPlayEditor() const override;
    int playEditorTeamCount() const override;
    std::string playEditorTeamName(int camp) const override;
    void trackEvent(const std::string& name, const std::string& data) override;
    // The result screens' and the HUD's reactions (also BattleSceneLink's exit and leave).
    void exitGameScene(bool toRebattle, bool toMain) override;
    void setViewUpdateScale(float scale) override;
    void reviveSelf() override;
    void singleGameOver() override;
    void sendLeaveBattle() override;

    // GameLayerLinks
    void resetInitSelf() override;
    void changePlayerView(int key) override;
    int ownHeroKey() const override;
    std::vector<int> ownCampHeroKeys() const override;
    bool isWatching() const override;
    bool isSpectating() const override;
    int spectatedHeroKey() const override;
    int maxSkillNum() const override;

    // session::BattleSceneLink
    bool battleScenePresent() override { return true; }
    bool battleRunning() override;
    bool networkBattle() override;
    bool leaveReportsMatch() override;
    void setServerFrame(int frame) override;

    // session::BattlePresenceLink
    bool hasBattle() override;
    bool localSingleGame() override;
    bool pursueMode() override;
    bool observer() override;
    // The own hero's join: a fixed scene carries the skins, a pet map the chosen pets.
    bool fixedScene() override;
    int mapParseValue(const std::string& key) override;

private:
    GameScene& scene;
};

// What the battle overlays read: the stores, as their defaults do, and the scene's bar layouts.
struct OverlayAnswer : OverlayLinks {
    explicit OverlayAnswer(GameScene& s) : scene(s) {}
    bool isWatching() const override;
    int getMapType() const override;
    int getColorType() const override;
    bool isShowFlagOn() const override;
    float getBattleTime() const override;
    BarLayoutPool* getBarLayoutPool() const override;
    GameScene& scene;
};

// What the battle controls read of the scene, its world layer, its HUD and the stores.
struct ControlAnswer : ControlLinks {
    explicit ControlAnswer(GameScene& s) : scene(s) {}
    ViewEntity* getViewByKey(int key) const override;
    int getSelfViewKey() const override;
    Hero* getSelfHero() const override;
    int getMainHeroKey() const override;
    bool isWatching() const override;
    bool isFixedRocker() const override;
    bool isWideScreen() const override;
    void showNomanaAni(float value) override;
    void changePlayerView(int key) override;
    int getLocalSeatIndex() const override;
    bool isCatchingUp() const override;
    void playTreasureAnim() override;
    engine::Node* getStickArrow() const override;
    bool hasWorldLayer() const override;
    std::optional<std::array<float, 4>> squareMapBounds() const override;
    void setBloodLevel(int key) override;
    int getMapType() const override;
    bool isLocalSingleGame() const override;
    void setLogicPaused(bool paused) override;
    bool isAutoSelectSkill() const override;
    void playSoundEffect(const std::string& event) override;
    void showSelectSkillEffect(float x, float y) override;
    int getViewCamp(int key) const override;
    bool hasView(int key) const override;
    int getReviveLimit() const override;
    void stopRepick() override;
    void showTip(int textId) override;
    // The hero upgrade and card stores, for the hero selection.
    std::vector<HeroUpgradeInfo> heroUpgrades() const override;
    std::optional<EnhanceInfo> findEnhanceInfo(int enhanceId) const override;
    int curSelectHeroEnhanceId() const override;
    int heroIdForEnhanceId(int enhanceId) const override;
    int64_t serverTime() const override;
    bool isExercise() const override;
    int getLocalTeamIndex() const override;
    int getRoomMapType() const override;
    int getRoomType() const override;
    void showWaiting(int textId) override;
    void hideWaiting() override;
    int playSound(int soundId) override;
    void stopSound(int instance) override;
    GameScene& scene;
    // The scene's own wait on the linking box, which hideWaiting ends (and no other).
    int waitHold = 0;
};

// What the watch overlays ask: the scene and its world layer, following a player, the newest
// server frame, the device and the clock.
struct WatchAnswer : WatchLinks {
    explicit WatchAnswer(GameScene& s) : scene(s) {}
    bool isBattleScene() const override { return true; }
    bool hasWorldLayer() const override;
    void changePlayerView(int key) override;
    bool isDemonKing(int key) const override;
    bool isWideScreen() const override;
    int serverFrame() const override;
    int64_t monotonicMs() const override;
    GameScene& scene;
};

// Makes the HUD's panels that live beside it (indicators, minimap, hero selection, the
// battle-royale and PvE overlays); everything else (the watch overlays, the settings panel)
// goes on to the makers installed before the scene entered, which it puts back on leaving.
struct HudMakerAnswer : HudPanelMakers {
    engine::Node* make(const std::string& kind) override;
    engine::Node* makeWatch(const std::string& kind, const UILayer& hud) override { return next().makeWatch(kind, hud); }
    engine::Node* makeSettingPanel(bool restricted) override { return next().makeSettingPanel(restricted); }
    int spectateMode() const override;
    bool battleTutorialActive() const override { return next().battleTutorialActive(); }
    void endSpectator(engine::Node* overlay) override { next().endSpectator(overlay); }
    HudPanelMakers& next() const { return previous != nullptr ? *previous : fallback; }
    HudPanelMakers* previous = nullptr;
    mutable HudPanelMakers fallback;
};

// A player's head touched in a store's cell while the scene is entered, as the scene's own head
// handlers take it.
struct HeadAnswer : ui::neighbours::PlayerHeadCalls {
    explicit HeadAnswer(GameScene& s) : scene(s) {}
    void headTouched(engine::Node* head, bool mushroomGod) override;
    GameScene& scene;
};

// Every answer of the scene, installed when it enters and removed when it goes.
class Answers {
public:
    explicit Answers(GameScene& scene)
        : links(scene), overlays(scene), controls(scene), watch(scene), heads(scene) {}
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;

    void install();
    // Puts back what install() took over; only what is still this scene's.
    void uninstall();

    SceneLinks links;
    ModelEntityLook look;
    OverlayAnswer overlays;
    ControlAnswer controls;
    WatchAnswer watch;
    HudMakerAnswer hudMakers;
    HeadAnswer heads;

private:
    // The presence answer the scene took over on entering, handed back when it leaves.
    session::BattlePresenceLink* presenceBefore_ = nullptr;
};

}  // namespace gamescene
