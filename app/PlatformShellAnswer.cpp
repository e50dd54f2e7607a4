/*
 * Carries calls from the platform layer into the scenes, the stores and the battle HUD, so that
 * layer needs none of their headers. Most calls forward to a singleton; those aimed at a window or
 * HUD look up their target at call time and do nothing when it is absent. No target pointer is
 * kept between calls, because scenes and windows come and go while this object stays installed.
 */
#include "app/Answers.h"

#include "battle/scene/GameScene.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "engine/Director.h"
#include "data/country/QuaryDataManager.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "platform/PlatformShell.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/profile/AntiAddictionHUD.h"
#include "ui/features/profile/SharePanel.h"
#include "ui/features/settings/VerificationHUD.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"

namespace app {

namespace {

class PlatformShellAnswer : public platform::PlatformShell {
public:
    // The platform's friend list arrived whole (type 64): the friend store asks who plays.
    void getFriendsInfoFromServer(int friendType, const std::string& userId) override {
        CFriendDataMgr::Instance()->GetFriendsInfoFromServer(friendType, userId);
    }
    // The scene manager is used here with no null test, as in most of the forwards below, so it
    // must exist before the platform layer calls them.
    int currentSceneType() override { return SceneManager::Instance()->getSceneType(); }
    int regionId() override { return SceneManager::Instance()->getRegionID(); }
    int gatewayId() override { return SceneManager::Instance()->getGatewayID(); }
    int serverType() override { return SceneManager::Instance()->getServerType(); }
    void purgeRequest() override { SceneManager::Instance()->purgeRequest(); }
    void loginCallBack(int type, const platform::LoginTexts& t, int channelType) override {
        // The eight texts go on by position, so their order in LoginTexts must match the
        // parameters of loginCallBack. The char pointers belong to t and are good only while t
        // lives and is unchanged.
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
    // The running scene's overlay slot; an empty slot, or a scene without one, shows nothing.
    void showPlayTimeOverlay(bool show) override {
        // This asks the director for the running scene, whichever it is, while the lobby calls
        // below go through getMainScene. The cast also covers there being no running scene, since
        // casting null gives null.
        auto* scene = dynamic_cast<CommonScene*>(engine::Director::getInstance().getRunningScene());
        if (scene == nullptr) return;
        if (auto* overlay = dynamic_cast<AntiAddictionHUD*>(scene->playTimeOverlay())) overlay->show(show);
    }
    // The lobby hands it on to its open profile window.
    void lobbyOpenAntiAddiction(bool open) override {
        // A main scene that is null or of another type fails this cast, and the request is
        // dropped, not kept for later.
        auto* lobby = dynamic_cast<MainScene*>(SceneManager::Instance()->getMainScene());
        if (lobby != nullptr) lobby->openAntiAddiction(open);
    }
    // The role store: its user id (the voice manager exists only with one), the phone-binding
    // flag the platform's bind-phone answers write, and the role record for the SDK.
    std::string roleUserId() override { return RoleInfoManager::s_Instance.m_selfInfo.userId; }
    void setBindPhonePending(bool pending) override { RoleInfoManager::s_Instance.m_bindPhone = pending; }
    void updateGameUserInfo(GameUserInfo& info) override {
        RoleInfoManager::s_Instance.updateGameUserInfo(info);
    }
    std::string countryCode() override { return QuaryDataManager::s_Instance.m_strCountryCode; }
    float latitude() override { return QuaryDataManager::s_Instance.m_fLatitude; }
    float longitude() override { return QuaryDataManager::s_Instance.m_fLongitude; }
    std::string getTextByID(int id) override { return nodes::text(id); }
    void showToast(const std::string& text) override { MessageTip::CreateTips(text); }
    void openVerificationHUD(engine::Node* parent) override { Verification_EnterHUD::openOn(parent); }
    // The lobby's share window, when it has one.
    void lobbySharePanelShowAdButton(int resultCode) override {
        // The window is looked up again on each call, so a result that arrives after the player
        // closed it finds nothing and is ignored.
        if (SharePanel* share = lobbySharePanel()) share->showAdButton(resultCode);
    }
    void lobbyRemoveSharePanel() override {
        // Removal with cleanup also stops the node's actions and timers. The pointer must not be
        // used after this line.
        if (SharePanel* share = lobbySharePanel()) share->removeFromParentAndCleanup(true);
    }
    // The gamepad writes the battle HUD's stick and keys.
    void stickSetReleased() override {
        // Only the idle flag changes; the last angle stays in m_angle.
        if (Stick* stick = battleStick()) stick->m_isIdle = true;
    }
    void stickSetAngleToward(float x, float y) override {
        // The angle is taken from the origin to (x, y), so the arguments are an offset from the
        // stick's centre, not a screen position. The idle flag is not touched here.
        if (Stick* stick = battleStick()) stick->m_angle = stick->getRad(engine::Vec2(0.f, 0.f), engine::Vec2(x, y));
    }
    void hudKey(bool pressed, int keyCode, int eventType) override {
        GameScene* scene = GameScene::current();
        // A key needs both a current battle scene and its UI layer. Without either, press and
        // release are both dropped, so keys hit outside a battle have no effect.
        UILayer* hud = scene != nullptr ? scene->getUILayer() : nullptr;
        if (hud == nullptr) return;
        if (pressed) {
            hud->onKeyPressedType(keyCode, eventType);
        } else {
            hud->onKeyReleasedType(keyCode, eventType);
        }
    }

private:
    static SharePanel* lobbySharePanel() {
        engine::Node* lobby = SceneManager::Instance()->getMainScene();
        // The window is found by its class name among the lobby's direct children, so it must be
        // added there under SharePanel::kClassName. The cast guards against another node with that
        // name.
        return lobby != nullptr ? dynamic_cast<SharePanel*>(lobby->getChildByName(SharePanel::kClassName)) : nullptr;
    }
    static Stick* battleStick() {
        GameScene* scene = GameScene::current();
        UILayer* hud = scene != nullptr ? scene->getUILayer() : nullptr;
        // Null at any link, be it scene, layer or stick, comes out as null, which is the one test
        // the stick calls make.
        return hud != nullptr ? hud->stick : nullptr;
    }
};

// It has static storage, so the pointer given to installShell stays good until the program's
// static objects are destroyed.
PlatformShellAnswer g_platformShell;

}  // namespace

void installPlatformShellAnswer() { platform::installShell(&g_platformShell); }
void uninstallPlatformShellAnswer() { platform::removeShell(&g_platformShell); }

}  // namespace app
