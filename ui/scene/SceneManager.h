#pragma once

// The one owner of the current scene: the only place scenes change, the two start-up stages
// before and after the update scene, the client's global switches and the global part of
// every frame. Each scene type is made by a maker that the application registers at launch,
// so this layer knows no concrete scene.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/Acts.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "session/SessionLinks.h"
#include "ui/common/SettingFlags.h"
#include "util/Neighbour.h"

namespace engine {
class Scene;
}
class SDKManager;
struct GameUserInfo;
namespace pto::user {
class CLogin;
}

// The last platform login result.
using LoginData = session::LoginData;

enum Scene_Type : int {
    Scene_Update = 1,
    Scene_Start = 2,
    Scene_Main = 3,
    Scene_Game = 4,
    Scene_City = 5,
    Scene_CreativeWorkshop = 6,
    Scene_PetFighting = 7,
};

namespace ui::common {
class NoticeDoor;
}

class SceneManager : public ILogicEventHandler {
public:
    static constexpr float kRepickSeconds = 30.0f;
    static constexpr float kPurgeSeconds = 30.0f;
    static constexpr int kIdleTextureLimit = 900;
    static constexpr double kRunningFrameInterval = 1.0 / 30.0;
    static constexpr const char* kButtonSound = "event:/UI/button";

    // Makes a scene of one type, initialised and handed to reference counting (autoreleased);
    // null when it cannot be made.
    using Maker = std::function<engine::Scene*()>;

    // What start-up and shutdown call of systems that live elsewhere (the battle connection,
    // the platform binding); defaults do what the real systems do or nothing.
    struct Systems {
        std::function<void()> initRegistry;
        std::function<void()> logicNetStart;
        std::function<void()> logicNetShutdown;
        std::function<void()> battleNetStart;
        std::function<void()> battleNetShutdown;
        // The platform layer made in stage 2; the manager owns it.
        std::function<SDKManager*()> makePlatform;
        // Loads the static tables; false when they could not be read.
        std::function<bool()> loadTables;
        // Sees each store step's name (tests).
        std::function<void(const char*)> storeTrace;
        // The city event system, above this layer: made by stage 1, destroyed at shutdown.
        std::function<void()> cityEventsStart;
        std::function<void()> cityEventsShutdown;

        template <class F>
        void forEachSlot(F&& f) const {
            f("initRegistry", initRegistry);
            f("logicNetStart", logicNetStart);
            f("logicNetShutdown", logicNetShutdown);
            f("battleNetStart", battleNetStart);
            f("battleNetShutdown", battleNetShutdown);
            f("makePlatform", makePlatform);
            f("loadTables", loadTables);
            f("storeTrace", storeTrace, korvo_util::kMayStayEmpty);
            f("cityEventsStart", cityEventsStart);
            f("cityEventsShutdown", cityEventsShutdown);
        }
    };

    static SceneManager* Instance();
    // Drops the manager (tests): the next Instance() starts from the initial fields.
    static void destroyInstance();
    static void setMaker(int type, Maker maker);
    static Systems& systems();

    void initUpdate();
    void init();
    void handleRes();
    // The scene switch; the old scene is cut at once (engine::Director::cutRunningScene). The
    // switch is an act of what runs it (engine/base/Acts.h; refused, nothing changes), and what
    // follows it here runs as the old scene's leave.
    void enterScene(int type, bool force);
    // The session's end: the running scene cut, the logic connection closed, the stores cleared.
    void endSession();
    // Whether a switch to that scene type may run here (engine/base/Acts.h).
    static bool maySwitchTo(int type);
    void clearData();
    void deInit();
    // The global part of the running common scene's chain: the platform's answers first.
    void update(float dt);
    // Hands `what` to the next frame's chain, to be read with the platform's answers (inside the
    // running common scene's update): what the host's thread tells the app, or what a test makes
    // the app read there (a logout, a scene's leave), so that a leave cuts the rest of that
    // frame as it would on the phone. Any thread.
    static void readInChain(std::function<void()> what);
    void PurgeCachedData();
    void purgeRequest() { m_bPurgeRequested = true; }
    void startRepick();
    void stopRepick();
    // The lobby's return target belongs to the request that set it: it ends with that request's
    // refusal, or when the lobby sends another battle request.
    void endLobbyReturnTarget(const char* why);

    void enterUpdateScene();
    void enterStartScene(bool force);
    void enterMainScene(bool flag);
    void enterMainSceneForRebattle(bool flag);
    void enterGameScene(bool force);
    void enterSingleGame();
    void enterMapEditorTest();
    void enterExerciseGame();
    void enterBattleGame(bool force, bool useNetpas, const char* netpasInfo, int netpasPort);
    void enterCityScene(bool force);
    void enterCreativeWorkshopEditor(bool force);
    void enterPetfightingScene(bool force);

    // The current scene when it is of that type, else null.
    engine::Scene* getCurrentScene() const { return m_pCurScene; }
    engine::Scene* getStartScene() const { return sceneOf(Scene_Start); }
    engine::Scene* getMainScene() const { return sceneOf(Scene_Main); }
    engine::Scene* getGameScene() const { return sceneOf(Scene_Game); }
    engine::Scene* getCityScene() const { return sceneOf(Scene_City); }
    engine::Scene* getCreativeWorkshopScene() const { return sceneOf(Scene_CreativeWorkshop); }
    engine::Scene* getPetfightingScene() const { return sceneOf(Scene_PetFighting); }
    int getSceneType() const { return m_eSceneType; }

    // Sound (the audio wrapper below).
    void setIsMusicOn(bool on);
    void setIsSoundEffectOn(bool on);
    void setMicOpen(bool open, bool force);
    void playMusic(bool ignored = false);
    void stopMusic(bool clear);
    void resumeFmod();
    int playSoundEffect(int id);
    int playSoundEffect(const std::string& path);
    void stopSoundEffect(int id);

    void setRegionID(int id) { m_iRegionID = id; }
    int getRegionID() const { return m_iRegionID; }
    void setGatewayID(int id) { m_iGatewayID = id; }
    int getGatewayID() const { return m_iGatewayID; }
    void setServerType(int type) { m_iServerType = type; }
    int getServerType() const { return m_iServerType; }
    void updateReconnData(const char* token, const char* userId);
    void saveChatData();
    bool OnReachOnlineReminderTime(const LogicEventArgs& args);
    bool IsReachOnlineReminderTime() const { return m_bOnlineReminderPending; }
    // The play-time limit: in the lobby a one-button box (its button opens identity
    // verification for an uncertified player); elsewhere it waits for the lobby.
    bool OnReachAntiAddictionTime(const LogicEventArgs& args);
    bool IsReachAntiAddictionTime() const { return m_bAntiAddictionPending; }
    void setIsVisitor(bool visitor) { m_bIsVisitor = visitor; }
    bool isVisitor() const { return m_bIsVisitor; }

    // Analytics and customer service.
    void trackEvent(const char* name, const char* value);
    void touchService(const char* text);
    bool isServiceVisible() const { return false; }
    // The development tokens of the analytics account (configuration), by "android_" or "ios_" + event.
    static const std::array<std::pair<const char*, const char*>, 34>& analyticsTokens();

    SDKManager* platformLayer() const { return m_pSDKManager; }

    // --- login half: the platform's login results, the login request, logout ---
    static constexpr const char* kVisitorLoginType = "LoginType_Quick_Visitor";
    static constexpr int kTextBindRefused = 5016;
    // The platform's login answer (game thread). Strings may be null; a failed login passes empty ones.
    static void loginCallBack(int type, const char* guestId, const char* mobileInfo, const char* account,
                              const char* accountId, const char* loginType, const char* token, const char* sign,
                              const char* timestamp, int chanType);
    // Copies each non-null string, and the channel type when it is not 0.
    static void updateLoginData(const char* guestId, const char* mobileInfo, const char* account,
                                const char* accountId, const char* loginType, const char* token, const char* sign,
                                const char* timestamp, int chanType);
    // The version and device fields of a login request; null does nothing.
    static void initLoginOpData(pto::user::CLogin* login);
    void logout();
    void logoutAndForceEnterStartScene();
    // The platform's logout answer; also the end of the play time.
    static void logoutCallBack(bool force);
    // True when CUpdateUserStatus was queued on the logic connection.
    bool sendUpdateUserStatus(int status, int aiLevel);
    void setGameUserInfo(int stage, const GameUserInfo& info);

    engine::Scene* m_pCurScene = nullptr;
    int m_eSceneType = 0;
    bool m_bLoggedIn = false;
    bool m_bEnterLobbyFlag = true;
    float m_fRepickCountdown = 0.f;
    bool m_bRepickActive = false;
    bool m_bSwitchAccount = false;
    bool m_bQuickRelogin = false;
    int m_iLobbyReturnTarget = 0;
    bool m_bMicOpen = false;
    // The settings switches, shared with the settings panel.
    ui::SettingFlags m_flags;
    bool m_bRoleInfoSwitch = false;
    std::string m_strBGMName;
    bool m_bIsVisitor = true;
    std::string m_strReconnToken;
    std::string m_strReconnUserId;
    float m_fPurgeTimer = 0.f;
    bool m_bOnlineReminderPending = false;
    bool m_bAntiAddictionPending = false;
    bool m_bPurgeRequested = false;
    int m_iRegionID = 0;
    int m_iGatewayID = 0;
    int m_iServerType = 0;
    bool m_bPurgeBlocked = false;
    SDKManager* m_pSDKManager = nullptr;

    static session::LoginData m_LoginData;

private:
    SceneManager() = default;
    ~SceneManager() override;
    // `run` as the current scene's leave (what follows a switch or a session's end decided).
    void asLeave(const std::function<void()>& run) const;
    // The contexts the switches run in, pushed in SceneContexts.cpp, the scene folder's one source
    // that holds the door key: the app's launch into a scene (of no scene yet), a scene's leave
    // (of the running scene), a new scene's making by its maker (of none: the scene it replaces
    // is being left).
    static void asLaunch(const char* scene, const std::function<void()>& run);
    static void leaveIn(const char* scene, const std::function<void()>& run);
    static engine::Scene* make(const char* scene, const Maker& maker);
    // The anti-addiction reminders' door and the holder it acts for.
    engine::RefPtr<engine::Node> m_noticeHolder;
    std::unique_ptr<ui::common::NoticeDoor> m_notices;
    engine::Scene* sceneOf(int type) const { return m_eSceneType == type ? m_pCurScene : nullptr; }
    void applyMusicSwitch(bool on);
    static SceneManager* s_pInstance;
};
