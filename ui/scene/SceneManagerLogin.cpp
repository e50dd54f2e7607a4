// The scene manager's login half: the platform layer's login and logout answers, the login
// request with its device fields, the player-status reports and the role data for the platform.

#include <cmath>
#include <cstdio>
#include <string>

#include "data/Neighbours.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "session/LogicNet.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/KTPlayMgr.h"
#include "platform/SDKManager.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/BattleSceneCalls.h"
#include "ui/scene/SceneEntry.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "util/GameUserInfo.h"
#include "util/Neighbour.h"

namespace {

// The manager's own platform layer wins over the current one; with neither set the result is null,
// so callers test it before use.
SDKManager* platformOf(SceneManager* sm) {
    return sm->m_pSDKManager != nullptr ? sm->m_pSDKManager : SDKManager::current();
}

// Null both when there is no start scene and when the scene is of another type, since dynamic_cast
// passes a null pointer through.
StartSceneEntry* startScene() { return dynamic_cast<StartSceneEntry*>(SceneManager::Instance()->getStartScene()); }

// A visitor who becomes a registered player is checked for the real name once.
void leaveVisitor(SceneManager* sm) {
    // This test is what makes the check happen once: the flag is cleared below, so a second call
    // returns here until a visitor login or logoutCallBack sets it again.
    if (!sm->m_bIsVisitor) return;
    sm->m_bIsVisitor = false;
    if (SDKManager* sdk = platformOf(sm)) sdk->checkRealNameAuth();
}

// Null strings leave their message fields unset, which differs from sending them empty. The result
// is that of SendCmd, and loginCallBack hands it on to the start scene through askLogin.
bool sendLoginRequest(const char* guestId, const char* mobileInfo, const char* account, const char* accountId,
                      const char* loginType, const char* token, const char* sign, const char* timestamp,
                      int chanType) {
    auto* request = new pto::user::CLoginToLI();
    pto::user::CLogin* login = request->mutable_login();
    login->set_type(static_cast<uint32_t>(chanType));
    login->set_bestmatcharea(static_cast<uint32_t>(QuaryDataManager::s_Instance.m_iMatchArea));
    if (guestId != nullptr) login->set_guestid(guestId);
    if (mobileInfo != nullptr) login->set_mobileinfo(mobileInfo);
    if (account != nullptr) login->set_account(account);
    if (accountId != nullptr) login->set_accountid(accountId);
    if (loginType != nullptr) login->set_logintype(loginType);
    if (token != nullptr) login->set_token(token);
    // Both parts are needed or the field stays unset. The timestamp goes before the sign, unlike
    // in the parameter list: region 3, timestamp "1700" and sign "ab" give "3#1700#ab".
    if (sign != nullptr && timestamp != nullptr) {
        login->set_extraparam(std::to_string(DeviceManager::s_Instance.GetSDKRegion()) + "#" + timestamp + "#" + sign);
    }
    SceneManager::initLoginOpData(login);
    // The request carries the token and the sign: nothing of it is logged.
    if (LogicNet::Instance()->SendCmd(request, true)) return true;
    engine::log("SceneManager: login request not sent\n");
    return false;
}

}  // namespace

// Takes the platform's answer and sorts it by type: 0 is a login, 1 to 4 a failed one, 5 the
// platform's init, 10 a visitor's account turned into a registered one, 11 to 13 a refused
// binding. Other types only end the start scene's login wait.
void SceneManager::loginCallBack(int type, const char* guestId, const char* mobileInfo, const char* account,
                                 const char* accountId, const char* loginType, const char* token, const char* sign,
                                 const char* timestamp, int chanType) {
    SceneManager* sm = Instance();
    StartSceneEntry* start = startScene();
    // Done before the switch, so the wait ends whatever the type, failures and unknown types
    // included.
    if (start != nullptr) start->endLoginWait();
    switch (type) {
        case 0: {
            // A login answered away from the start scene is dropped before updateLoginData, so the
            // stored login data stays as it was.
            if (start == nullptr) return;
            // Stored before the connection is looked at, so m_LoginData is current whether the
            // request goes out now or is left for the connect.
            updateLoginData(guestId, mobileInfo, account, accountId, loginType, token, sign, timestamp, chanType);
            if (LogicNet::Instance()->isUp()) {
                // The lambda refers to this call's parameters and the strings belong to the
                // caller, so it may run only while this call lasts; askLogin must not keep it for
                // later.
                start->askLogin([&] {
                    return sendLoginRequest(guestId, mobileInfo, account, accountId, loginType, token, sign, timestamp,
                                            chanType);
                });
            } else {
                // With the connection down no request is built here; the start scene is only
                // marked to log in once it connects.
                start->setLoginOnConnect(true);
            }
            // A null login type becomes an empty string, because neither the %s of the log nor the
            // std::string built below may be given null.
            const char* kind = loginType != nullptr ? loginType : "";
            engine::log("SceneManager::loginType ==== %s\n", kind);
            if (std::string(kind) != kVisitorLoginType) {
                engine::log("SceneManager::loginType2 ==== %s\n", kind);
                leaveVisitor(sm);
            } else {
                engine::log("SceneManager::loginType1 ==== %s\n", kind);
                // Keeping the flag set lets a later type 10 answer get through leaveVisitor and
                // have the real name checked then.
                sm->m_bIsVisitor = true;
            }
            // Told last, when the login data and the visitor flag are already settled for whatever
            // the start scene does next.
            start->sdkHasCallBack();
            return;
        }
        case 1:
        case 2:
        case 3:
        case 4:
            if (start != nullptr) start->sdkHasCallBackFail();
            return;
        case 5:
            if (start != nullptr) start->sdkHadInit();
            return;
        // Works without a start scene and sends no new login: the new account data is stored and
        // the visitor state ended before the event fires, so its listeners see the registered
        // account. The server is told of the binding last.
        case 10: {
            updateLoginData(guestId, mobileInfo, account, accountId, loginType, token, sign, timestamp, chanType);
            leaveVisitor(sm);
            if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) {
                events->TurnOfficialSuccess.FireEvent(LogicEventArgs(), true);
            }
            auto* bind = new pto::logic::CBindAccount();
            bind->set_bindaccount(true);
            LogicNet::Instance()->SendCmd(bind);
            return;
        }
        case 11:
        case 12:
        case 13:
            PopBoxesManager::Instance()->showConfirmBox(nodes::text(kTextBindRefused).c_str());
            return;
        default:
            return;
    }
}

// Merges an answer into the stored login data: a null string keeps the earlier value, while an
// empty one that is not null overwrites it.
void SceneManager::updateLoginData(const char* guestId, const char* mobileInfo, const char* account,
                                   const char* accountId, const char* loginType, const char* token, const char* sign,
                                   const char* timestamp, int chanType) {
    LoginData& d = m_LoginData;
    if (guestId != nullptr) d.guestId = guestId;
    if (mobileInfo != nullptr) d.mobileInfo = mobileInfo;
    if (account != nullptr) d.account = account;
    if (accountId != nullptr) d.accountId = accountId;
    if (loginType != nullptr) d.loginType = loginType;
    if (token != nullptr) d.token = token;
    if (sign != nullptr) d.sign = sign;
    if (timestamp != nullptr) d.timestamp = timestamp;
    // Zero means no channel was given: after a stored 7, an answer with 0 leaves 7 in place.
    if (chanType != 0) d.channelType = static_cast<uint32_t>(chanType);
}

// Fills in the device, version and location fields only; the account fields are set by
// sendLoginRequest before it calls this.
void SceneManager::initLoginOpData(pto::user::CLogin* login) {
    if (login == nullptr) return;
    DeviceManager& device = DeviceManager::s_Instance;
    login->set_equiptype(device.GetPhoneModel());

    engine::Director& director = engine::Director::getInstance();
    // The view's own frame size is used when there is a view; without one the director's size
    // stands in.
    const engine::Size frame =
        director.getOpenGLView() != nullptr ? director.getOpenGLView()->getFrameSize() : director.getFrameSize();
    // Negative sizes become 0 before the casts below, as converting a negative float to an
    // unsigned integer is undefined.
    const float w = frame.width > 0.f ? frame.width : 0.f;
    const float h = frame.height > 0.f ? frame.height : 0.f;
    // High takes the height and low the width, without comparing the two.
    login->set_highresolution(static_cast<uint32_t>(h));
    login->set_lowresolution(static_cast<uint32_t>(w));
    const int dpi = engine::GLView::getDPI();
    // The screen's diagonal in inches: 1600 by 1200 pixels at 400 dpi is 2000 / 400 = 5. An
    // unknown dpi gives 0 instead of a division by zero.
    login->set_screensize(dpi > 0 ? static_cast<float>(std::sqrt(w * w + h * h) / static_cast<float>(dpi)) : 0.f);

    login->set_equipos("Android");
    login->set_osversion(device.GetBuildVersion());
    login->set_iemi(device.GetMacAddress());
    login->set_networktype(static_cast<uint32_t>(device.getNetType()));
    login->set_networkisp(static_cast<uint32_t>(device.GetSimOpertor()));
    login->set_languageid(static_cast<uint32_t>(engine::getCurrentLanguage()));
    login->set_platform(2);
    login->set_packagename(device.GetPackageName());

    // The zeros matter because sscanf leaves unmatched numbers untouched: "2.15.3" gives 2, 15 and
    // 3, while "2.15" gives 2 and 15 with micro still 0.
    int major = 0, minor = 0, micro = 0;
    std::sscanf(device.GetVersionName(), "%d.%d.%d", &major, &minor, &micro);
    login->set_major(static_cast<uint32_t>(major));
    login->set_minor(static_cast<uint32_t>(minor));
    login->set_micro(static_cast<uint32_t>(micro));
    login->set_subchannel(static_cast<uint32_t>(device.GetSubChannelID()));
    login->set_adchannel(static_cast<uint32_t>(device.GetGGChannelID()));

    const QuaryDataManager& where = QuaryDataManager::s_Instance;
    // The country code is preferred; the country string is sent only while the code is empty.
    login->set_country(!where.m_strCountryCode.empty() ? where.m_strCountryCode : where.m_strCountry);
    login->set_region(where.m_strRegion);
}

// Ends the play-time tracking, then the platform's login, then KTPlay's. It changes neither the
// scene nor the visitor flag; that is the work of logoutCallBack.
void SceneManager::logout() {
    AntiAddictionMgr::s_Instance.Deinit();
    if (SDKManager* sdk = platformOf(this)) sdk->Logout();
    KTPlayMgr::getInstance()->logout();
}

void SceneManager::logoutAndForceEnterStartScene() { logout(); }

void SceneManager::logoutCallBack(bool force) {
    // When the switch is refused nothing below runs, so the session and the account's state stay
    // whole rather than half cleared.
    if (!maySwitchTo(Scene_Start)) return;
    SceneManager* sm = Instance();
    sm->asLeave([&] {
        // A running exercise is marked as being left while its scene still stands, before the
        // session ends and the scene changes.
        if (sm->getGameScene() != nullptr) {
            auto& battle = korvo_util::Neighbour<ui::neighbours::BattleSceneCalls>::get();
            if (battle.isExercise()) battle.markLeaving();
        }
        // The flag is only ever turned on here: a logout that finds it off sets it, and the next
        // one finds it on and presses play if the start scene is up.
        if (sm->m_bSwitchAccount) {
            engine::log("SceneManager is SwitchAccount Start !!!!\n");
            if (StartSceneEntry* start = startScene()) {
                engine::log("SceneManager::Instance()->getSceneType() == Scene_Start !!!!\n");
                start->pressPlay();
            }
        } else {
            sm->m_bSwitchAccount = true;
        }
        engine::log("SceneManager is SwitchAccount End !!!!\n");
        // Back to visitor until the next login says otherwise, so that a registered account
        // logging in next passes leaveVisitor's test and is checked again.
        sm->m_bIsVisitor = true;

        // Whatever started the logout, nothing of this account may reach the next one: its
        // play-time state, its platform friends and the per-account reminders.
        AntiAddictionMgr::s_Instance.Deinit();
        if (SDKManager* sdk = platformOf(sm)) sdk->clearFriendLists();
        sm->m_bOnlineReminderPending = false;
        sm->m_bAntiAddictionPending = false;
        sm->m_bRoleInfoSwitch = false;

        // The session is closed first, so the start scene is entered without the old account's
        // session.
        sm->endSession();
        sm->enterScene(Scene_Start, force);
        engine::log("SceneManager::Instance()->enterStartScene ForceEnterStartScene End !!!!\n");
        korvo_util::Neighbour<data::WorkshopNeighbour>::get().Deinit();
        korvo_util::Neighbour<data::WorkshopNeighbour>::get().creatorClearData();
    });
}

// Translates the caller's status into the server's status and its alone mark. Several callers'
// values share one: 4, 6 and 8 all become 3 played alone, while 3 becomes 3 not alone.
bool SceneManager::sendUpdateUserStatus(int status, int aiLevel) {
    auto* message = new pto::user::CUpdateUserStatus();
    message->set_guid(RoleInfoManager::s_Instance.m_selfInfo.userId);
    auto set = [message](int value, bool alone) {
        message->set_status(static_cast<pto::user::OnlineStatus>(value));
        message->set_alonegame(alone);
    };
    switch (status) {
        case 1:
        case 2:
            set(1, true);
            break;
        case 3:
            set(3, false);
            break;
        case 4:
            set(3, true);
            // -1 stands for no AI level; any other value is sent, 0 included. The other statuses
            // ignore aiLevel.
            if (aiLevel != -1) message->set_ailevel(aiLevel);
            break;
        case 5:
            set(7, true);
            break;
        case 6:
        case 8:
            set(3, true);
            break;
        case 7:
            set(6, true);
            break;
        // An unknown status is still sent, carrying the user id but neither a status nor the alone
        // mark.
        default:
            break;
    }
    return LogicNet::Instance()->SendCmd(message);
}

// The stage is passed to the platform unchanged. Without a platform layer the call does no more
// than log.
void SceneManager::setGameUserInfo(int stage, const GameUserInfo& info) {
    engine::log("setGameUserInfo stage %d, roleName %s, roleID %s, roleLevel %s, roleBalance %s\n", stage,
                info.roleName.c_str(), info.roleId.c_str(), info.roleLevel.c_str(), info.balance.c_str());
    if (SDKManager* sdk = platformOf(this)) {
        sdk->submitRoleInfo(stage, info.roleName, info.roleId, info.roleLevel, info.zoneId, info.serverName,
                            info.vipLevel, info.guildId, info.balance, info.createTime);
    }
}
