#pragma once

// The scene every battle is played in: network matches, local single games, practice,
// workshop test plays, replays and spectating. It owns the battle world for the length of a
// battle, builds the world and HUD layers, and once per render frame decides how many logic
// frames to run, feeds each its frame unit from the current source and steps the world. It
// also gets into the battle (the start handshake, the entry message, the simulated entry of
// local games), out of it (leaving, the delayed exit with its destinations) and sends the
// end-of-battle reports.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/scene/BattleLinkDoor.h"
#include "battle/scene/FramePacing.h"
#include "battle/scene/GLESDebugDraw.h"
#include "battle/scene/GameSceneAnswers.h"
#include "battle/ui/OverlayLinks.h"
#include "battle/ui/ResultScreenChoice.h"
#include "battle/ui/UILayer.h"
#include "engine/EventListener.h"
#include "net/PtoWatcher.h"
#include "net/PtoInvoker.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/CommonScene.h"
#include "util/Seams.h"

namespace pto {
class Message;
}
namespace pto::room {
class SEnterBattle;
class CGameOver;
}  // namespace pto::room
namespace google::protobuf {
class MessageLite;
}
namespace pto::mapeditor {
class MapEditorLevelData;
class DataEditorLevelData;
}  // namespace pto::mapeditor
class BattleFieldController;
class PlayEditorMgr;
class DataEditorMgr;

// What the scene asks of the workshop manager (the map editor's owner of documents and
// levels). The default has no workshop: no editors, no levels, nothing to set up.
class SceneWorkshop {
public:
    virtual ~SceneWorkshop() = default;
    // Entry steps for a map-editor test play and for leaving workshop play behind.
    virtual void initGameData() { SEAM_DEFAULT(); }
    virtual void deinitGameData() { SEAM_DEFAULT(); }
    // Stamps the current workshop map's last play time (seconds); false without a current map.
    virtual bool touchLastPlayTime(uint32_t now) { SEAM_DEFAULT(); (void)now; return false; }
    virtual PlayEditorMgr* playEditor() { SEAM_DEFAULT(); return nullptr; }
    virtual DataEditorMgr* dataEditor() { SEAM_DEFAULT(); return nullptr; }
    // The map editor's current level; false without a map editor.
    virtual bool mapEditorLevel(pto::mapeditor::MapEditorLevelData* out) {
        SEAM_DEFAULT();
        (void)out; return false;
    }
    virtual void initPveMap(int index) { SEAM_DEFAULT(); (void)index; }
    virtual void changeLevel(int index) { SEAM_DEFAULT(); (void)index; }
    // The current level index + 1; 0 without a workshop.
    virtual int levelNumber() { SEAM_DEFAULT(); return 0; }
    // The current workshop map's ranking is open, and its newest release's number (what a
    // workshop battle's report carries).
    virtual bool curOpenRanking() { SEAM_DEFAULT(); return false; }
    virtual uint32_t curNewestReleaseMapVersion() { SEAM_DEFAULT(); return 0; }
};
using SceneWorkshops = korvo_util::Neighbour<SceneWorkshop>;

// What the scene reaches beside it that is not all built: the common boxes and tips (by text
// id; a box names its owner and what its Yes sends about), the result screen the results part
// chooses, and the logic-server connection. A new holder starts with the defaults (the pop-up
// boxes and the logic connection); tests install recorders.
struct GameSceneHooks {
    GameSceneHooks();
    using Button = std::function<void()>;
    std::function<void(int text, BoxSubject subject, Button sure, Button cancel)> netErrorBox;
    std::function<void(int text, BoxSubject subject, Button sure, Button cancel)> confirmBox;
    // A confirm box that only informs: its buttons close it.
    std::function<void(int text)> confirmInfo;
    std::function<void(int text)> linkingBox;
    std::function<void(int text)> tip;
    // Opens the result screen at the end of the battle (the results part chooses which).
    std::function<void()> openBattleResult;
    // The logic-server connection: up, send (takes the message), reconnect.
    std::function<bool()> logicUp;
    std::function<void(std::unique_ptr<google::protobuf::MessageLite>)> sendLogic;
    std::function<void()> reconnectLogic;
    // Seconds since the epoch: the seed of a local single game.
    std::function<uint32_t()> nowSeconds;
    // Takes the place of the HUD's respawn panel call after a death (shown or hidden).
    std::function<void(bool show)> respawnPanel;

    // openBattleResult, sendLogic and respawnPanel only take the place of the scene's own
    // path, so empty they wait for nothing.
    template <class F>
    void forEachSlot(F&& f) const {
        f("netErrorBox", netErrorBox);
        f("confirmBox", confirmBox);
        f("confirmInfo", confirmInfo);
        f("linkingBox", linkingBox);
        f("tip", tip);
        f("openBattleResult", openBattleResult, korvo_util::kMayStayEmpty);
        f("logicUp", logicUp);
        f("sendLogic", sendLogic, korvo_util::kMayStayEmpty);
        f("reconnectLogic", reconnectLogic);
        f("nowSeconds", nowSeconds);
        f("respawnPanel", respawnPanel, korvo_util::kMayStayEmpty);
    }
    static GameSceneHooks& get() { return korvo_util::Slots<GameSceneHooks>::get(); }
};

class GameScene : public CommonScene, public gamescene::EntryAnswer {
public:
    static constexpr int kPreloadPerFrame = 4;
    static constexpr int kHpBarPreloads = 20;
    static constexpr float kDirectRouteWait = 5.0f;
    static constexpr float kNetResetEvery = 1.0f;
    static constexpr float kLoadingRate = 25.0f;  // percent per second of the loading animation
    // Frame units the scene takes from the connection ahead of the world: thirty render frames
    // at the most one runs. The rest wait there, where the frames held are bounded too.
    static constexpr std::size_t kMaxBufferedUnits = 30 * pacing::kMaxNetworkFrames;
    static constexpr int kDefaultGameLimit = 390;
    // The HUD's best-player request interval: the first request goes out at its next update.
    static constexpr float kBestPlayerInterval = 20.0f;
    static constexpr int kGameLimitSettingRow = 2010240;
    static constexpr const char* kHpBarLayout = "Gui/HpBar.csb";
    // Text ids of the boxes and tips.
    static constexpr int kTextLinking = 301;
    static constexpr int kTextRoomGone = 303;
    static constexpr int kTextRoomGoneWatching = 92;
    static constexpr int kTextBattleOver = 321;
    static constexpr int kTextRoomInvalid = 324;
    static constexpr int kTextSpectatorSlow = 80003;

    enum class Source { kSpectator, kReplay, kLocal, kNetwork };

    struct PreloadEntry {
        std::string path;
        int kind;  // 0 armature file, 1 nothing, 2 HUD layout node
    };

    static GameScene* create();
    // The scene while it is entered, else null.
    static GameScene* current() { return s_current; }
    GameScene();
    ~GameScene() override;
    const char* getKind() const override { return "GameScene"; }

    void setUseNetpasInfo(bool useNetpas, const char* directAddress, int directPort);

    void onEnter() override;
    void onExit() override;
    // The loading bar's run, then the common chain and the battle's own step.
    void update(float dt) override;
    void step(float dt) override;

    // ---- preloading and layers
    void loadPreRes();
    void updatePreload();
    void addResource(const std::string& path, int kind);
    void clearPreload();
    void createBattleMgr();
    void initLayer();
    void initGameAndUILayer();
    // Takes the world and HUD layers down (de-initialised, then removed).
    void removeLayers();
    void deInitUILayer();
    void initTerrain();
    void initLevel();
    void deinitLevel();
    void ChangeLevel(int index);
    void checkSelf();
    // The own hero is looked for again (the HUD's main-in-map check off until it is found).
    void resetInitSelf();
    void setViewUpdateScale(float scale);

    // ---- pacing
    Source currentSource() const;
    void updateLogicFrame(float dt);
    // Runs the oldest buffered unit; false when there was none or it was dropped.
    bool ProcessProtcol();
    void processPursueFrame(int behind);
    void afterPursueFrame();
    // The countdown overlay of the map's ready step (football, red packet), or the step itself.
    void showReadyCountdown();
    void simulatePursueFrame();
    void setServerFrame(int frame) { m_iServerFrame = frame; }
    int calculateJitterDelay(int lag) { return m_lag.sample(lag); }
    void checkFrameFrequency(float dt);
    void checkBattleNetDisconnect(float dt);
    void updateConnectBNDirectly(float dt);
    void updateBgMusic(float dt);
    // Sends the movement direction of the stick and the keyboard when it changed.
    void updateStick();
    static void resetLastStickDirection() { s_iLastThumbnailDir = -1; }
    // The ready step after loading or catching up (the countdown overlays or the panels).
    void readyStep();
    const std::string& getBattleMusicName() const { return m_strBattleMusic; }

    // ---- entry and exit
    void initBattleGame();
    void initSingleGame();
    static void sendCNetReset();
    void processSEnterBattle(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    void processSEnterBattle_impl(const pto::room::SEnterBattle& msg);
    void sendLeaveBattle();
    // The exit decided: the battle is cut at once (nothing of it runs but its leave messages),
    // and the switch follows two frames later.
    void ExitGameScene(bool toRebattle, bool toMain);
    void leaveFromGameScene(bool sendLeave);
    void playerLeaveBattle(int playerIndex);
    void SingleGameOver();
    void processSBattleGameOver(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    void processSRoomInexistence(pto::Message* msg, zeph::net::PtoWatcher* watcher);
    static void ReviveSelf();
    // Physics debug drawing (ini OPEN_B2WORLD at entry, or on demand): the drawer goes on the
    // battle world's physics world and draws over every drawn frame of the scene.
    void setDebugDraw();
    void drawB2World();
    void onAfterDraw();
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;
    GLESDebugDraw* getDebugDraw() const { return m_pDebugDraw.get(); }
    bool OnLoginSuccess(const LogicEventArgs& args);
    // Revives remain with the map's revive count (−1 unlimited) and the player's deaths.
    static bool revivesRemain(int reviveCount, int deaths) { return reviveCount == -1 || reviveCount >= deaths; }
    // The tip a login result shows in battle (0: none).
    static int loginTip(int code);

    // ---- end-of-battle reports and reactions
    void sendCGameOver(bool result);
    void notifyServerGameEnd(bool settled, bool result);
    void sendBattleLog(int playerIndex, int reason, bool settled, bool withCatchUpTime);
    void sendAIBattleLog();
    void sendEnemyInfo();
    void uploadSaveData(int level);
    void openBattleResult();
    // Opens the result screen the rules chose (the hook, when installed, opens it instead).
    void showResultScreen(const battleresult::ResultChoice& choice);
    std::optional<battleresult::OwnPlayer> ownResultRecord() const;
    // The result screen ("BattleResult") holds the workshop's comment panel.
    bool hasCommentViewInBattleResult() const;
    bool onRoomEnd(const LogicEventArgs& args);
    bool onTeamOut(const LogicEventArgs& args);
    bool onRoomInvalid(const LogicEventArgs& args);
    bool onHeroMatch2GameOver(const LogicEventArgs& args);
    bool onHeroReborn(const LogicEventArgs& args);
    bool onHeroKilled(const LogicEventArgs& args);
    bool onHeroScoreLevelup(const LogicEventArgs& args);
    bool onPlayerLeaveBattle(const LogicEventArgs& args);
    bool onEntityFunctionEvent(const LogicEventArgs& args);
    bool onPVEReviveAdCallBack(const LogicEventArgs& args);
    bool onHeroDisconnected(const LogicEventArgs& args);

    // ---- state the HUD, the views and tests read
    GameLayer* getGameLayer() const { return m_pGameLayer; }
    UILayer* getUILayer() const { return m_pUILayer; }
    bool isRunning() const { return m_bRunning; }
    bool isBattleStarted() const { return m_bBattleStarted; }
    bool isPreloading() const { return m_bPreloading; }
    bool isPursuingFrames() const { return m_pursue.pursuing; }
    bool isGameOverPending() const { return m_bGameOverPending; }
    bool isSelfInited() const { return m_bSelfInited; }
    int getServerFrame() const { return m_iServerFrame; }
    int getLastRunFrames() const { return m_iLastRunFrames; }
    int getRespDelay() const { return m_iRespDelay; }
    float getLastLagSample() const { return m_lag.lastSample; }
    float getSmoothedLag() const { return m_lag.smoothed; }
    int getEmptyFramesLastWindow() const { return m_window.lastWindowEmpty; }
    size_t bufferedUnits() const { return m_vecFrameUnits.size(); }
    int getExitCountdown() const { return m_iExitCountdown; }
    bool isHighFrequency() const { return m_frequency.high; }
    int getLevelRequest() const { return m_iLevelRequest; }
    bool isLevelChangeArmed() const { return m_bLevelChangeArmed; }
    float getLoadingPercent() const { return m_fLoadingPercent; }
    bool isLoadingAnimating() const { return m_bLoadingAnimating; }
    const pacing::Pursue& pursue() const { return m_pursue; }
    void setSkillChoicePause(bool on) { m_bSkillChoicePause = on; }
    BarLayoutPool& barLayoutPool() { return m_barPool; }
    // The battle data's stage (BattleDataManager), which the lobby clears at every match start.
    static int battleStage();
    static void resetBattleStage();
    // Leaving this scene by another road than its own exit (the settings panel's practice
    // logout) still clears the stage, so the next battle's entry is taken.
    void setResetStageOnExit() { m_bResetStageOnExit = true; }
    // Called after each logic frame with the world's frame number (tests and tools).
    std::function<void(int frame)> onLogicFrame;

    // ---- the world layer's views and the followed hero
    LoadingLayer* getLoadingLayer() const;
    bool isSingleMode() const { return m_bSingleMode; }
    bool isExerciseMode() const { return m_bExerciseMode; }
    ViewEntity* getViewEntityByKey(int key) const;
    int getMainHeroKey() const;
    // The entity key of the local player's own hero, -1 when it has none yet.
    int getLocalPlayerKey() const;
    // The camera follows the hero of this key, when the world layer has its view.
    void changePlayerView(int key);
    // The battle scene's music list (empty when it has fewer entries).
    std::string battleMusic(int index) const;

protected:
    // The play-time overlay rides on this scene.
    bool hostsPlayTimeOverlay() const override { return true; }

private:
    // The answers read and drive the scene's state.
    friend class gamescene::EntryAnswer;
    friend class gamescene::SceneLinks;
    friend struct gamescene::OverlayAnswer;
    friend struct gamescene::ControlAnswer;
    friend struct gamescene::WatchAnswer;
    friend struct gamescene::HeadAnswer;
    bool watchOnly() const;
    int ownIndex() const;
    void registerHandlers();
    void unregisterHandlers();
    void subscribe();
    // The windows it builds itself, opened as it opens them (GameSceneOwnWindows.cpp).
    void installOwnWindows();
    void uninstallOwnWindows();
    void performExit();
    // performExit as the battle's leave, the context the exit's switch runs in
    // (GameSceneLeave.cpp, which alone of the scene's sources pushes one).
    void performExitAsLeave();
    void showLoading(float percent);
    void endOfMatchReports(bool result);
    void setHudTime(float prepare, float lastPrepare, float limit, float extra);
    void drainUnits();
    void dropWorldLayer();

    static GameScene* s_current;
    static int s_iLastThumbnailDir;

    GameLayer* m_pGameLayer = nullptr;
    UILayer* m_pUILayer = nullptr;
    std::unique_ptr<BattleFieldController> m_pFieldController;
    // The scene's handlers on the battle connection.
    BattleLinkDoor m_battleLink;
    bool m_bBattleStarted = false;
    std::unique_ptr<pto::room::SEnterBattle> m_pPendingEnterBattle;
    bool m_bSelfInited = false;
    bool m_bSingleMode = true;
    bool m_bExerciseMode = false;
    bool m_bResetStageOnExit = false;
    bool m_bPreloading = false;
    std::vector<std::unique_ptr<PreloadEntry>> m_vecPreload;
    int m_iPreloadTotal = 0;
    int m_iPreloadDone = 0;
    // The HP-bar layouts made while preloading; the overlays take them for hero bars.
    BarLayoutPool m_barPool;
    gamescene::Answers m_answers{*this};
    // The session's login results (a reconnect it ran on its own), the host's word on a revive
    // ad, the match's end its windows tell and a player's drop-out are notices to the battle: a
    // battle being left hears none.
    // Joined on entering, left on exit.
    std::optional<ui::common::NoticeDoor> m_sessionNotices;
    // The game-over report's asker: the result screens join its request (BattleResultBase::askMatchEnd).
    ui::common::Asker m_matchEndAsker{"GameScene", this};
    std::unique_ptr<GLESDebugDraw> m_pDebugDraw;
    std::string m_strBattleMusic;
    bool m_bRunning = true;
    int m_iExitCountdown = -1;
    bool m_bExitToRebattle = false;
    bool m_bExitToMain = false;
    bool m_bGameOverPending = false;
    float m_fViewUpdateScale = 1.0f;
    int m_iLevelRequest = -1;
    bool m_bLevelChangeArmed = false;
    bool m_bMatchRules = false;

    // pacing
    std::deque<zeph::net::PtoWatcher::PtoUnit> m_vecFrameUnits;  // taken from the front
    pacing::LocalClock m_local;
    pacing::LagEstimate m_lag;
    int m_iRespDelay = 0;
    int m_iServerFrame = 0;
    pacing::DeliveryWindow m_window;
    int m_iLastRunFrames = 0;
    bool m_bSkillChoicePause = false;
    pacing::Pursue m_pursue;
    bool m_bLoadingAnimating = false;
    float m_fLoadingPercent = 0.0f;
    float m_fNetResetTimer = 0.0f;
    pacing::DeadStream m_dead;
    pacing::FrequencyControl m_frequency;
    int m_iServerPackFrequency = 0;
    bool m_bUseNetpas = false;
    bool m_bDirectTried = false;
    std::string m_strDirectAddress;
    int m_iDirectPort = 0;
    float m_fDirectTimer = 0.0f;
    bool m_bEnterBattleReceived = false;
    bool m_bMusicPending = false;
    bool m_bMusicStarted = false;
    float m_fMusicTimer = 0.0f;
    float m_fMusicDelay = 5.0f;
};
