#include "app/AppLinks.h"

#include "app/BattleSceneLinks.h"
#include "app/LobbyGuideLinks.h"
#include "app/ReplayLinks.h"
#include "app/RoomLobbyLinks.h"
#include "app/TeamPanelLinks.h"
#include "app/scenes/StartScene.h"
#include "battle/scene/GameScene.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/WatchHudMakers.h"
#include "app/update/UpdateManager.h"
#include "ui/common/NodeHelpers.h"
#include "user/user.pb.h"
#include "util/GameUserInfo.h"

#include "data/StoreSlots.h"
#include "data/activity/ActivityDataManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/media/LayoutKinds.h"
#include "session/SessionLinks.h"
#include "platform/PlatformShell.h"
#include "platform/SessionLink.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NoticeLayer.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/MatchBattle1v1View.h"
#include "ui/features/matchflow/MatchScreensAnswer.h"
#include "ui/features/roomlobby/RoomLobbyAnswer.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/features/settings/VerificationHUD.h"
#include "ui/features/teamroom/TeamRoomAnswer.h"
#include "ui/lobby/LobbyMatchAnswer.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "ui/scene/SettingsCallsAnswer.h"
#include "ui/store/SettingsStoreAnswer.h"
#include "ui/features/teamroom/ActivityRoomsAnswer.h"
#include "ui/features/rooms/RoomsAnswer.h"
#include "ui/store/StoreWindowViews.h"

namespace app {

namespace {

class UiLinkImpl : public session::UiLink {
    static StartScene* start() { return dynamic_cast<StartScene*>(SceneManager::Instance()->getStartScene()); }

public:
    int sceneType() override { return SceneManager::Instance()->getSceneType(); }
    session::LoginData loginData() override { return SceneManager::m_LoginData; }
    std::string reconnectToken() override { return SceneManager::Instance()->m_strReconnToken; }
    std::string reconnectUserId() override { return SceneManager::Instance()->m_strReconnUserId; }
    void initLoginOpData(pto::user::CLogin& login) override { SceneManager::initLoginOpData(&login); }
    bool startSceneReady() override {
        return start() != nullptr && StartScene::m_bOpenServer && StartScene::m_bIsGetServerIP;
    }
    bool startSceneAwaitsFirstConnect() override { return start() != nullptr && start()->m_bFirstConnect; }
    bool startSceneAwaitsSecondConnect() override { return start() != nullptr && start()->m_bLoginOnConnect; }
    void startSceneFirstConnected() override {
        if (StartScene* s = start()) s->firstConnectLogicCallBack();
    }
    void startSceneSecondConnected() override {
        if (StartScene* s = start()) s->secondConnectLogicCallBack();
    }
    void showLinkingBox(const std::string& text, bool autoHide) override {
        PopBoxesManager::Instance()->showLinkingBox(text.c_str(), autoHide);
    }
    void hideLinkingBox() override { PopBoxesManager::Instance()->hideLinkingBox(); }
    void showNetErrorBox(const std::string& text, Callback onSure, Callback onCancel) override {
        PopBoxesManager::Instance()->showNetErrorBox(
            text.c_str(), [onSure] { if (onSure) onSure(); }, [onCancel] { if (onCancel) onCancel(); });
    }
    void setNetErrorBoxAllowed(bool allowed) override { PopBoxesManager::Instance()->m_bNetErrorBoxEnabled = allowed; }
};

class DataLinkImpl : public session::DataLink {
public:
    std::string text(int id) override { return nodes::text(id); }
    int64_t serverTimeSeconds() override { return CTimeMgr::Instance()->GetCurTime() / 1000; }
    int matchArea() override { return QuaryDataManager::s_Instance.m_iMatchArea; }
    void setMatchArea(int area) override { QuaryDataManager::s_Instance.m_iMatchArea = area; }
    void setSerialCodeOpen(bool on) override { RoleInfoManager::s_Instance.m_serialOpen = on; }
    void setInviteRewardEnabled(bool on) override { ActivityDataManager::Instance()->setIsInviteRewardEnable(on); }
};

class ShellImpl : public platform::PlatformShell {
public:
    int currentSceneType() override { return SceneManager::Instance()->getSceneType(); }
    int regionId() override { return SceneManager::Instance()->getRegionID(); }
    int gatewayId() override { return SceneManager::Instance()->getGatewayID(); }
    int serverType() override { return SceneManager::Instance()->getServerType(); }
    void purgeRequest() override { SceneManager::Instance()->purgeRequest(); }
    void loginCallBack(int type, const platform::LoginTexts& t, int channelType) override {
        SceneManager::loginCallBack(type, t[0].c_str(), t[1].c_str(), t[2].c_str(), t[3].c_str(), t[4].c_str(),
                                    t[5].c_str(), t[6].c_str(), t[7].c_str(), channelType);
    }
    void logoutCallBack(bool force) override { SceneManager::logoutCallBack(force); }
    void setGameUserInfo(int stage, GameUserInfo& info) override { SceneManager::Instance()->setGameUserInfo(stage, info); }
    void setIsMusicOn(bool on) override { SceneManager::Instance()->setIsMusicOn(on); }
    void setMicOpen(bool open, bool force) override { SceneManager::Instance()->setMicOpen(open, force); }
    void trackEvent(const std::string& name, const std::string& data) override {
        SceneManager::Instance()->trackEvent(name.c_str(), data.c_str());
    }
    std::string countryCode() override { return QuaryDataManager::s_Instance.m_strCountryCode; }
    float latitude() override { return QuaryDataManager::s_Instance.m_fLatitude; }
    float longitude() override { return QuaryDataManager::s_Instance.m_fLongitude; }
    std::string getTextByID(int id) override { return nodes::text(id); }
    void showToast(const std::string& text) override { MessageTip::CreateTips(text); }
    void showSingleButtonBox(const std::string& text, std::function<void()> onPress) override {
        PopBoxesManager::Instance()->showSingleButtonBox(text.c_str(), [onPress] { if (onPress) onPress(); });
    }
    void showConfirmBox(const std::string& text) override {
        PopBoxesManager::Instance()->showConfirmBox(text.c_str(), nullptr, nullptr);
    }
    void openVerificationHUD(engine::Node* parent) override { Verification_EnterHUD::openOn(parent); }
    // The gamepad writes the battle HUD's stick and keys.
    void stickSetReleased() override {
        if (Stick* stick = battleStick()) stick->m_isIdle = true;
    }
    void stickSetAngleToward(float x, float y) override {
        if (Stick* stick = battleStick()) stick->m_angle = stick->getRad(engine::Vec2(0.f, 0.f), engine::Vec2(x, y));
    }
    void hudKey(bool pressed, int keyCode, int eventType) override {
        GameScene* scene = GameScene::current();
        UILayer* hud = scene != nullptr ? scene->getUILayer() : nullptr;
        if (hud == nullptr) return;
        if (pressed) {
            hud->onKeyPressedType(keyCode, eventType);
        } else {
            hud->onKeyReleasedType(keyCode, eventType);
        }
    }

private:
    static Stick* battleStick() {
        GameScene* scene = GameScene::current();
        UILayer* hud = scene != nullptr ? scene->getUILayer() : nullptr;
        return hud != nullptr ? hud->stick : nullptr;
    }
};

class SceneManagerSlotImpl : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return SceneManager::Instance()->getSceneType(); }
    void playSoundEffect(int id) override { SceneManager::Instance()->playSoundEffect(id); }
    void setGameUserInfo(int stage, const GameUserInfo& info) override {
        SceneManager::Instance()->setGameUserInfo(stage, info);
    }
    void trackEvent(const std::string& name, const std::string& data) override {
        SceneManager::Instance()->trackEvent(name.c_str(), data.c_str());
    }
};

UiLinkImpl g_ui;
DataLinkImpl g_data;
ShellImpl g_shell;
SceneManagerSlotImpl g_sceneManagerSlot;
storeview::StoreWindowViews g_storeViews;
SceneManagerSettingsCalls g_settingsSceneManager;
StoreSettingsCalls g_settingsStores;

// The start scene takes the update scene's address reply and share link from the update
// manager, which outlives the update scene.
class UpdateHandoverAnswer : public UpdateDataCalls {
public:
    UpdateHandover data() override {
        const UpdateManagerData& d = UpdateManager::s_Instance.m_data;
        UpdateHandover h;
        h.m_bAccepted = d.m_bAccepted;
        h.m_bOpenServer = d.m_bOpenServer;
        h.m_szIp = d.m_szIp;
        h.m_iPort = d.m_iPort;
        h.m_szPromptInfo = d.m_szPromptInfo;
        h.m_iMaintainNeedSecond = d.m_iMaintainNeedSecond;
        return h;
    }
    bool shareEnable() override { return UpdateManager::s_Instance.m_bShareEnable; }
    std::string shareUrl() override { return UpdateManager::s_Instance.m_szShareUrl; }
    void setShareEnable(bool on) override { UpdateManager::s_Instance.m_bShareEnable = on; }
    void setShareUrl(const std::string& url) override { UpdateManager::s_Instance.m_szShareUrl = url; }
};
UpdateHandoverAnswer g_updateHandover;

}  // namespace

void installLinks() {
    engine::registerMediaLayoutKinds();
    session::UiLink::install(&g_ui);
    session::DataLink::install(&g_data);
    platform::installShell(&g_shell);
    platform::installLiveSessionLinks();
    data::StoreSlots::setSceneManager(&g_sceneManagerSlot);
    data::StoreSlots::setViews(&g_storeViews);
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::install(&g_settingsSceneManager);
    ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::install(&g_settingsStores);
    // Every scene's banner layer for the server's notices.
    CommonSceneNeighbours::get().makeNoticeLayer = []() -> engine::Node* {
        NoticeLayer* layer = NoticeLayer::create();
        layer->initLayer();
        return layer;
    };
    // The lobby builds the solo 1v1 room from its table of team-room makers.
    MatchBattle1v1View::registerRoomMaker();
    teamroom::installTeamRooms();
    // The lobby and the match flow windows reach each other through their neighbours.
    matchflow::installLobbyScreens();
    roomlobby::installRoomLobby();
    installRoomLobbyLinks();
    installReplayLinks();
    installLobbyGuideLinks();
    installBattleSceneLinks();
    installTeamPanelLinks();
    installWatchHudMakers(
        [](bool restricted) -> engine::Node* { return SettingPanel::createSettingPanel(!restricted, !restricted, true); });
    rooms::installRooms();
    rooms::installActivityRooms();
    lobby::installLobbyMatchCalls();
    korvo_util::Neighbour<UpdateDataCalls>::install(&g_updateHandover);
}

void uninstallLinks() {
    session::UiLink::install(nullptr);
    session::DataLink::install(nullptr);
    platform::installShell(nullptr);
    platform::installSessionLink(nullptr);
    session::PlatformLink::install(nullptr);
    data::StoreSlots::setSceneManager(nullptr);
    data::StoreSlots::setViews(nullptr);
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::install(nullptr);
    ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::install(nullptr);
    CommonSceneNeighbours::get().makeNoticeLayer = nullptr;
    matchflow::uninstallLobbyScreens();
    teamroom::uninstallTeamRooms();
    roomlobby::uninstallRoomLobby();
    uninstallRoomLobbyLinks();
    uninstallReplayLinks();
    uninstallLobbyGuideLinks();
    uninstallBattleSceneLinks();
    uninstallTeamPanelLinks();
    uninstallWatchHudMakers();
    rooms::uninstallRooms();
    rooms::uninstallActivityRooms();
    lobby::uninstallLobbyMatchCalls();
    korvo_util::Neighbour<UpdateDataCalls>::install(nullptr);
}

}  // namespace app
