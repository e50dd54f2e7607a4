/*
 * Runs the start screen from entry to a successful login. onEnter builds the layout, fills in the
 * saved account and takes the server address from the update or requests one; step then handles
 * the address and the login timer each frame. Once the connection is up, the connect callbacks
 * send a login or start the platform's, and the platform reports back through the sdk methods. A
 * login result ends in onSuccess, a message, or a redirect to another area, which starts again at
 * the address request.
 */
#include "app/scenes/StartScene.h"

#include <new>

#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/country/QuaryDataManager.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/base/Language.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/media/Label.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "session/SessionNotices.h"
#include "platform/AccountsManager.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "platform/VoiceMgr.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

using engine::ui::TouchEventType;

namespace {

// The scene's login requests (the quick relogin, the login sent once the connection is up, the
// platform's login the scene manager hands over), answered by the session's login result.
ui::common::AskKind<LoginCodeEventArgs>& loginAsk() {
    // One kind for all login requests. The lambda ignores the result's content, so every code
    // counts as an answer and OnLoginSuccess sorts them.
    static ui::common::AskKind<LoginCodeEventArgs> kind(
        "the login", &LogicEventSystem::LoginResult,
        [](const LoginCodeEventArgs&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

constexpr const char* kAgreementKey = "UserAgreement";
// getAddressURL reads the same key as a literal of its own; the two must stay equal, or a redirect
// would ask for the old area.
constexpr const char* kAreaKey = "area_id";
constexpr float kRowGap = 3.f;

bool ended(TouchEventType type) { return type == TouchEventType::Ended; }

// Prefers the scene manager's layer and falls back to the current one. Both may be missing, so
// callers test for null.
SDKManager* platformLayer() {
    SDKManager* sdk = SceneManager::Instance()->platformLayer();
    return sdk != nullptr ? sdk : SDKManager::current();
}

PopBoxesManager* boxes() { return PopBoxesManager::Instance(); }

void tip(int id) { MessageTip::CreateTips(nodes::text(id)); }

// A null node gives null, so a failed find can be passed straight in.
engine::ui::Widget* asWidget(engine::Node* node) { return dynamic_cast<engine::ui::Widget*>(node); }

// The login results reach the start scene while it is the running scene.
bool startSceneRuns() { return dynamic_cast<StartScene*>(engine::Director::getInstance().getRunningScene()) != nullptr; }
// Initialising this constant does the registering: it ties the listed methods to StartSceneEntry
// for as long as startSceneRuns holds. Nothing reads the value itself, hence maybe_unused.
[[maybe_unused]] const bool g_entrySeam = korvo_util::seams::answeredWhile(typeid(StartSceneEntry), "StartScene",
                                                                           &startSceneRuns, {
    SEAM_ANSWERS(StartScene, sdkHasCallBack),
    SEAM_ANSWERS(StartScene, sdkHasCallBackFail),
    SEAM_ANSWERS(StartScene, sdkHadInit),
    SEAM_ANSWERS(StartScene, setLoginOnConnect),
    SEAM_ANSWERS(StartScene, pressPlay),
    SEAM_ANSWERS(StartScene, askLogin),
    SEAM_ANSWERS(StartScene, endLoginWait),
});

}  // namespace

// Returns null if allocation or init fails. Otherwise the scene is autoreleased, so the caller has
// to hand it on or retain it in time.
StartScene* StartScene::create() {
    auto* scene = new (std::nothrow) StartScene();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->setName(scene->getKind());
    scene->autorelease();
    return scene;
}

// These flags are static and outlive a scene. Cleared here, they make onEnter ask for an address
// unless the update hands over a usable one.
StartScene::StartScene() {
    m_bOpenServer = false;
    m_bIsGetServerIP = false;
    m_bIsConnectCandidate = false;
    m_iNeedLoad = 0;
}

StartScene::~StartScene() {
    m_bOpenServer = false;
    m_bIsGetServerIP = false;
    m_bIsConnectCandidate = false;
}

engine::Node* StartScene::find(const char* path) const {
    return nodes::child(m_pLogin, path);
}

// Decides whether the agreement row, the age button and the related links show, and whether
// touchEnterGame insists on the agreement.
bool StartScene::isChinese() const { return engine::Application::getCurrentLanguage() == kChineseLanguage; }

// Reads the stored setting on each call, so a change of the check box counts at once. It is false
// if nothing was stored.
bool StartScene::agreementAccepted() const {
    return engine::UserDefault::getInstance().getBoolForKey(kAgreementKey, false);
}

// The order matters in places: the stored agreement is settled before the check box shows it, the
// list gets its row model before updateAccountList fills it, and the address is handled last. If
// the layout does not load, the scene goes on without widgets and still gets its address.
void StartScene::onEnter() {
    CommonScene::onEnter();
    // The callback captures this; onExit drops the subscription, so no notice reaches a scene that
    // has been left.
    m_sessionNotices.emplace(this);
    m_sessionNotices->onStoreNotice<session::StartSceneConnectedNotice>([this](const session::StartSceneConnectedNotice& n) {
        if (n.first) {
            firstConnectLogicCallBack();
        } else {
            secondConnectLogicCallBack();
        }
    });
    SceneManager* sm = SceneManager::Instance();
    if (sm->m_bQuickRelogin) engine::FontAtlasCache::purgeCachedData();

    m_pLogin = HelpFunc::CreateScenePart(kLayout, false);
    if (m_pLogin != nullptr) {
        addChild(m_pLogin, 0, "login");
        HelpFunc::AutoResize(m_pLogin);
    } else {
        engine::log("StartScene: %s did not load\n", kLayout);
    }
    // All login panels start hidden; initAni shows one after the first connection, or at once on
    // an account switch.
    for (const char* panel : {"Root/Wnd", "Root/Wnd_Ios", "Root/Wnd_Android"}) {
        if (engine::Node* n = find(panel)) n->setVisible(false);
    }

    using Handler = void (StartScene::*)(engine::Ref*, TouchEventType);
    // Finds a widget and ties its touches to a member function. A missing one is logged only if it
    // is required and the layout did load, so a failed layout gives one log line instead of one
    // per widget.
    auto bind = [this](const char* path, Handler handler, bool required = true) -> engine::ui::Widget* {
        engine::ui::Widget* w = asWidget(find(path));
        if (w == nullptr) {
            if (required && m_pLogin != nullptr) engine::log("StartScene: the layout has no %s\n", path);
            return nullptr;
        }
        if (handler != nullptr) w->addTouchEventListener([this, handler](engine::Ref* s, TouchEventType t) { (this->*handler)(s, t); });
        return w;
    };
    const bool chinese = isChinese();

    nodes::show(bind("Root/Btn_Service", &StartScene::touchService), sm->isServiceVisible());
    nodes::show(find("Root/DuiGou"), chinese);
    auto* check = dynamic_cast<engine::ui::CheckBox*>(find("Root/DuiGou/CheckBox"));
    if (check != nullptr) {
        check->setVisible(chinese);
        check->addEventListener([this](engine::Ref* s, engine::ui::CheckBox::EventType t) {
            onSelectedCheckBox(s, t == engine::ui::CheckBox::EventType::Selected ? 1 : 0);
        });
    } else if (m_pLogin != nullptr) {
        engine::log("StartScene: the layout has no Root/DuiGou/CheckBox\n");
    }
    nodes::show(find("Root/DuiGou/Line_1"), chinese);
    nodes::show(find("Root/DuiGou/Line_2"), chinese);
    nodes::show(bind("Root/DuiGou/Button_user", &StartScene::onClickAgreementUserURL), chinese);
    nodes::show(bind("Root/DuiGou/Button_provice", &StartScene::onClickAgreementURL), chinese);
    nodes::show(bind("Root/DuiGou/Button_childProtect", &StartScene::onClickChildProtect), chinese);
    nodes::show(bind("Root/DuiGou/Button_3rdSharingList", &StartScene::onClick3rdSharingListURL), chinese);
    m_pAgeWindow = find("Root/Wnd_Age");
    nodes::show(m_pAgeWindow, false);
    nodes::show(bind("Root/Btn_Age", &StartScene::onClickAge), chinese);
    nodes::show(bind("Root/Wnd_Age/Btn_Close", &StartScene::onClickAge), chinese);
    nodes::show(bind("Root/Info/Button_ICP", &StartScene::onClickICPURL, false), chinese);
    bind("Root/Btn_Switch", &StartScene::touchSwitchAccount);
    bind("Root/Wnd/Btn_Play", &StartScene::touchEnterGame);
    bind("Root/Wnd_Ios/Btn_Play", &StartScene::touchEnterGame);
    bind("Root/Wnd_Android/Btn_Play", &StartScene::touchEnterGame);
    bind("Root/Wnd/Btn_Guest", &StartScene::touchEnterGuest);
    bind("Root/Wnd/Input/Account/Btn_Switch", &StartScene::touchSwitchAccount);
    bind("Root/Wnd_Ios/Btn_Switch", &StartScene::touchSwitchAccount, false);
    bind("Root/Wnd_Android/Btn_Switch", &StartScene::touchSwitchAccount, false);
    m_pAccountField = dynamic_cast<engine::ui::TextField*>(find("Root/Wnd/Input/Account/Field"));
    m_pPasswordField = dynamic_cast<engine::ui::TextField*>(find("Root/Wnd/Input/Password/Field"));
    m_pAccountList = dynamic_cast<engine::ui::ListView*>(find("Root/Wnd/Input/Account/Switch/List"));

    // An account switch always asks for the agreement again.
    auto& settings = engine::UserDefault::getInstance();
    const bool accepted = settings.getBoolForKey(kAgreementKey, false) && !sm->m_bSwitchAccount;
    // Written back because agreementAccepted reads the setting, not the check box; after an
    // account switch both start out unaccepted.
    settings.setBoolForKey(kAgreementKey, accepted);
    engine::debugLog(" StartScene::getBoolForKey agree\n");
    if (check != nullptr) check->setSelected(accepted);

    engine::Node* line1 = find("Root/DuiGou/Line_1");
    engine::Node* user = find("Root/DuiGou/Button_user");
    engine::Node* line2 = find("Root/DuiGou/Line_2");
    engine::Node* privacy = find("Root/DuiGou/Button_provice");
    if (line1 != nullptr && user != nullptr && line2 != nullptr && privacy != nullptr) {
        // Places the row from left to right, each position building on the one just set. With
        // line1 at 100 and 80 wide, user goes to 183; if user is 50 wide, line2 goes to 236.
        user->setPositionX(line1->getPositionX() + line1->getContentSize().width + kRowGap);
        line2->setPositionX(user->getPositionX() + user->getContentSize().width + kRowGap);
        privacy->setPositionX(line2->getPositionX() + line2->getContentSize().width + kRowGap);
    }

    if (auto* version = dynamic_cast<engine::ui::Text*>(find("Root/Version/Tag"))) {
        std::string text = std::string("App v") + DeviceManager::s_Instance.GetVersionString() + "." +
                           ReadIniConfig::MATCH_VERSION;
        if (text.size() > 255) text.resize(255);
        version->setString(text);
    }

    if (m_pAccountField != nullptr) {
        m_pAccountField->setLineBreakWithoutSpace(true);
        m_pAccountField->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
    }
    if (m_pPasswordField != nullptr) m_pPasswordField->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
    // The model that pushBackDefaultItem copies for each row in updateAccountList.
    if (m_pAccountList != nullptr) m_pAccountList->setItemModel(asWidget(find("Root/Wnd/Input/Account/Switch/Cell")));

    // The title picture of the language is a file of its own (a banner per language), not a
    // frame of a sprite sheet.
    const int language = engine::getCurrentLanguage();
    // The row id is built from the language: language 3 gives 40104. Without such a row the layout
    // keeps its own picture.
    if (const auto* row = zeph::xconf::TableConfigs::get<config::Role::LanguageConfig>(language * 10000 + 10104)) {
        for (const char* path : {"Root/Wnd/Title", "Root/Wnd_Android/Title", "Root/Wnd_Ios/Title"}) {
            if (auto* image = dynamic_cast<engine::ui::ImageView*>(find(path)))
                image->loadTexture(row->TitleImage, engine::ui::TextureResType::Local);
        }
    }

    if (const AccountInfo* saved = AccountsManager::s_Instance.getValideAccount()) {
        m_szAccount = saved->account;
        m_szPassword = saved->password;
        // On an account switch the saved account still fills the input fields but is not put into
        // the session.
        if (!sm->m_bSwitchAccount) {
            NetworkStatusManager* net = NetworkStatusManager::getSingleton();
            net->m_szAccountName = m_szAccount;
            net->m_szAccountPassword = m_szPassword;
        }
    }

    if (sm->m_bSwitchAccount) {
        // Turns off the automatic login in firstConnectLogicCallBack. That method would also have
        // shown the panel, so initAni is called here instead.
        m_bFirstConnect = false;
        initAni();
    }

    if (std::string(DeviceManager::s_Instance.GetPackageName()) == DeviceManager::VQ_OVERSEA_ANDROID_PACKAGE_NAME) {
        // The back key acts as a finished touch on an exit button, with no sender.
        m_pBackListener = ui::common::addBackKeyListener(
            this, [this] { exitButtonSimulate(nullptr, TouchEventType::Ended); });
    }

    nodes::show(find("Root/Info"), isChinese());
    if (m_pAccountField != nullptr && !m_szAccount.empty()) m_pAccountField->setString(m_szAccount);
    if (m_pPasswordField != nullptr && !m_szPassword.empty()) m_pPasswordField->setString(m_szPassword);

    updateAccountList();

    sm->m_strBGMName = kMusic;
    sm->playMusic(true);

    m_iAddressRetry = 0;
    UpdateDataCalls& update = korvo_util::Neighbour<UpdateDataCalls>::get();
    const UpdateHandover handed = update.data();
    // An accepted handover stands in for an address reply: the state goes to ready and the next
    // step acts on it.
    if (handed.m_bAccepted) {
        m_bOpenServer = handed.m_bOpenServer;
        ReadIniConfig::INI_SERVER_IP = handed.m_szIp;
        m_bIsGetServerIP = !handed.m_szIp.empty();
        ReadIniConfig::INI_SERVER_PORT = handed.m_iPort;
        m_strError = handed.m_szPromptInfo;
        m_iMaintainNeedSecond = handed.m_iMaintainNeedSecond;
        m_eAddressState.store(kAddressReady, std::memory_order_release);
    }
    // A handover with a closed server or an empty ip lands here too. connectAddress then replaces
    // the ready state by requesting, so the handed-over values are not acted on before the new
    // reply.
    if (!m_bOpenServer || !m_bIsGetServerIP) {
        getAddressURL();
        connectAddress();
    }

    CVoiceMgr::InitOpenInfo();
}

void StartScene::onExit() {
    // Ended before the base class leaves, so no connect notice arrives during the teardown.
    m_sessionNotices.reset();
    CommonScene::onExit();
    SceneManager* sm = SceneManager::Instance();
    // Both flags describe one visit to this scene; left set, they would change the next onEnter as
    // well.
    sm->m_bSwitchAccount = false;
    sm->m_bQuickRelogin = false;
}

void StartScene::step(float dt) {
    handleAddressState();
    updateLoginTimer(dt);
}

// ---- login waits ----

void StartScene::startWait(int state, float seconds) {
    // One wait runs at a time: a new one replaces the state and the seconds of the last, and
    // kWaitNone stops the timer.
    m_iLoginWaitState = state;
    m_fLoginTimer = seconds;
}

void StartScene::replaceLinkingBox(int text) {
    const std::string shown = nodes::text(text);
    m_loginWait.hold(shown, false);
    engine::log("%s\n", shown.c_str());
}

// Without a platform layer nothing is asked, and the wait simply runs out and tells the player.
void StartScene::startPlatformLogin() {
    m_loginWait.hold(nodes::text(kTextLoginStart), false);
    if (SDKManager* sdk = platformLayer()) sdk->Login();
    startWait(kWaitPlatform, kPlatformWaitSeconds);
}

// A platform login gets two stages: when the first runs out, the text changes and
// kShortWaitSeconds more are allowed; after that the box closes with a tip. Waiting for the
// server's reply has a single stage.
void StartScene::updateLoginTimer(float dt) {
    switch (m_iLoginWaitState) {
        case kWaitPlatform:
            m_fLoginTimer -= dt;
            if (m_fLoginTimer <= 0.f) {
                startWait(kWaitPlatformSlow, kShortWaitSeconds);
                replaceLinkingBox(kTextLoginSlow);
            }
            break;
        case kWaitPlatformSlow:
        case kWaitReply:
            m_fLoginTimer -= dt;
            if (m_fLoginTimer <= 0.f) {
                // Chosen before startWait, which overwrites the state it depends on.
                const int text = m_iLoginWaitState == kWaitReply ? kTextNoReply : kTextLoginNotDone;
                startWait(kWaitNone, 0.f);
                m_loginWait.release();
                tip(text);
                engine::log("%s\n", nodes::text(text).c_str());
            }
            break;
        default:
            break;
    }
}

// Acts on the first connection only. A quick relogin sends the login directly; otherwise, with the
// agreement accepted, the platform layer is initialised and sdkHadInit carries on from there.
// Without the agreement, the panel just waits for the player.
void StartScene::firstConnectLogicCallBack() {
    if (!m_bFirstConnect) return;
    m_bFirstConnect = false;
    initAni();
    if (SceneManager::Instance()->m_bQuickRelogin) {
        askLogin([] { return NetworkStatusManager::getSingleton()->sendLogin(true); });
        startWait(kWaitReply, kShortWaitSeconds);
        replaceLinkingBox(kTextLoginSent);
    } else if (agreementAccepted()) {
        m_loginWait.hold(nodes::text(kTextLoginStart), false);
        if (SDKManager* sdk = platformLayer()) sdk->init();
        startWait(kWaitPlatform, kPlatformWaitSeconds);
    }
}

// Sends the login again after an area redirect has moved the connection. The flag is used up here,
// so a plain reconnect does not log in.
void StartScene::secondConnectLogicCallBack() {
    if (!m_bLoginOnConnect) return;
    m_bLoginOnConnect = false;
    askLogin([] { return NetworkStatusManager::getSingleton()->sendLogin(true); });
    startWait(kWaitReply, kShortWaitSeconds);
    replaceLinkingBox(kTextLoginSent);
}

void StartScene::sdkHadInit() {
    // Checked again, because the player may have cleared the check box while the platform was
    // starting.
    if (!agreementAccepted()) return;
    engine::log(" StartScene::sdkHadInit() agree\n");
    m_loginWait.hold(nodes::text(kTextLoginStart), false);
    // Started before Login, so that a callback made from inside Login finds this wait and can
    // replace it.
    startWait(kWaitPlatform, kShortWaitSeconds);
    if (SDKManager* sdk = platformLayer()) sdk->Login();
}

// The platform has finished, so the wait changes to the one for the server's reply. This method
// sends no login itself.
void StartScene::sdkHasCallBack() {
    startWait(kWaitReply, kShortWaitSeconds);
    replaceLinkingBox(kTextLoginSent);
}

void StartScene::sdkHasCallBackFail() {
    // A failure reported while the server's reply is awaited must not close that wait's box.
    if (m_iLoginWaitState == kWaitPlatform || m_iLoginWaitState == kWaitPlatformSlow) {
        m_iLoginWaitState = kWaitNone;
        m_loginWait.release();
    }
}

// ---- login results ----

bool StartScene::askLogin(const std::function<bool()>& send) {
    // Each login is a request of its own: one sent again after an unanswered one goes out too.
    return loginAsk().ask(m_asker, {}, send, [this](const LoginCodeEventArgs& a) { OnLoginSuccess(a); },
                          {.keepEarlier = true, .sayRefused = false});
}

// Receives every login result, not just successes, and sorts it by code. The return value is false
// on all paths.
bool StartScene::OnLoginSuccess(const LogicEventArgs& args) {
    const auto* result = dynamic_cast<const LoginCodeEventArgs*>(&args);
    if (result == nullptr) return false;
    m_loginWait.release();
    // Left running, the timer would later report a missing reply although one had come.
    if (m_iLoginWaitState == kWaitReply) startWait(kWaitNone, 0.f);
    switch (result->code) {
        case 1:
        case 3:
        case 4:
        case 5:
            onSuccess(*result);
            break;
        case 2: tip(3003); break;
        case 6: tip(3001); break;
        case 7: tip(3006); break;
        case 8: boxes()->showNetErrorBox(nodes::text(3004).c_str()); break;
        case 9: tip(3012); break;
        case 10:
            // The tip shows at once and the logout follows after kAccountForbidSeconds, which
            // leaves time to read it.
            scheduleOnce(
                [](float) {
                    SceneManager* sm = SceneManager::Instance();
                    sm->logout();
                    sm->m_bSwitchAccount = false;
                },
                kAccountForbidSeconds, "AccountForbid");
            tip(3002);
            break;
        case 11: tip(3008); break;
        case 12: tip(3014); break;
        case 13: tip(3012); break;
        case 14: tip(3015); break;
        // Listed so that this code stays without a message; the default would show tip 3009.
        case 15: break;
        case 17:
            // Stored before the redirect, because getAddressURL puts the saved area into the new
            // request. -1 carries no area and keeps the stored one.
            if (result->value != -1) engine::UserDefault::getInstance().setIntegerForKey(kAreaKey, result->value);
            // Up to kMaxSilentRedirects redirects run without asking, which stops two areas from
            // sending the player back and forth unnoticed. The next one resets the count and
            // leaves the choice to the player.
            if (m_iAreaRedirectCount < kMaxSilentRedirects) {
                ++m_iAreaRedirectCount;
                redirectArea();
            } else {
                m_iAreaRedirectCount = 0;
                // A login that succeeds leaves the scene, and the box with it.
                boxes()->showNetErrorBox(
                    {this, BoxRecheck::nothingElse()}, nodes::text(kTextRedirectLimit).c_str(), [this] { redirectArea(); },
                    [] { SceneManager::Instance()->logoutAndForceEnterStartScene(); });
                tip(kTextRedirectLimit);
            }
            break;
        case 19: tip(3093); break;
        default: tip(3009); break;
    }
    return false;
}

void StartScene::onSuccess(const LoginCodeEventArgs& result) {
    // Name and password come from the same source, so they are never mixed: if the result has a
    // name but no password, both are taken from the scene's own fields.
    const bool own = result.text1.empty() || result.text2.empty();
    const std::string& user = own ? m_szAccount : result.text1;
    const std::string& password = own ? m_szPassword : result.text2;
    AccountsManager::s_Instance.AddAccount(user, password);
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    net->m_szAccountName = user;
    net->m_szAccountPassword = password;

    SceneManager* sm = SceneManager::Instance();
    sm->updateReconnData(result.text3.c_str(), result.text1.c_str());
    // user and password may refer to members of this scene, so they are used up before the scene
    // change; nothing below touches a member.
    sm->enterMainScene(true);
    sm->m_bLoggedIn = true;
    sm->trackEvent("login", "");
    if (result.value != -1) {
        engine::UserDefault::getInstance().setIntegerForKey(kAreaKey, result.value);
        // An area already known, for instance from the address reply, wins: with -1 stored, a
        // result of 4 is taken over, while a stored 2 stays.
        if (QuaryDataManager::s_Instance.m_iMatchArea < 0) QuaryDataManager::s_Instance.m_iMatchArea = result.value;
    }
}

// Drops the current server and starts over at the address request. The cleared flags keep the old
// address from counting as the new one, and m_bLoginOnConnect lets secondConnectLogicCallBack log
// in on the new connection.
void StartScene::redirectArea() {
    m_bOpenServer = false;
    m_bIsGetServerIP = false;
    m_bLoginOnConnect = true;
    m_eAddressState.store(kAddressRequesting, std::memory_order_release);
    LogicNet::Instance()->Close();
    getAddressURL();
    connectAddress();
}

// ---- touches ----

void StartScene::touchService(engine::Ref*, TouchEventType type) {
    if (ended(type)) SceneManager::Instance()->touchService("");
}

void StartScene::onSelectedCheckBox(engine::Ref*, int selected) {
    engine::UserDefault::getInstance().setBoolForKey(kAgreementKey, selected != 0);
}

void StartScene::onClickAgreementUserURL(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    if (SDKManager* sdk = platformLayer()) sdk->Agreement();
}

void StartScene::onClickAgreementURL(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    if (SDKManager* sdk = platformLayer()) sdk->Policy();
}

void StartScene::onClickChildProtect(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    if (SDKManager* sdk = platformLayer()) sdk->childProtectGuide();
}

void StartScene::onClick3rdSharingListURL(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    if (SDKManager* sdk = platformLayer()) sdk->pluginShareMenu();
}

// Serves both the age button and the window's close button, so it toggles.
void StartScene::onClickAge(engine::Ref*, TouchEventType type) {
    if (ended(type) && m_pAgeWindow != nullptr) m_pAgeWindow->setVisible(!m_pAgeWindow->isVisible());
}

void StartScene::onClickICPURL(engine::Ref*, TouchEventType type) {
    if (ended(type)) DeviceManager::s_Instance.openUrl(kIcpUrl);
}

void StartScene::touchSwitchAccount(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    SceneManager* sm = SceneManager::Instance();
    sm->logout();
    // The flag ends up false whatever logout did with it; onEnter takes true as a reason to ask
    // for the agreement again and to skip the automatic login.
    sm->m_bSwitchAccount = false;
}

void StartScene::touchEnterGame(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The agreement is required only where onEnter shows its check box.
    if (!isChinese() || agreementAccepted()) {
        startPlatformLogin();
    } else {
        boxes()->showSingleButtonBox(nodes::text(kTextAgreementNeeded).c_str());
    }
}

void StartScene::touchEnterGuest(engine::Ref*, TouchEventType type) {
    if (ended(type)) startPlatformLogin();
}

void StartScene::touchEnterSingle(engine::Ref*, TouchEventType type) {
    if (ended(type)) SceneManager::Instance()->enterSingleGame();
}

// Plays nothing: it makes the Wnd_Android panel visible, whatever the platform.
void StartScene::initAni() {
    if (engine::Node* panel = find("Root/Wnd_Android")) panel->setVisible(true);
}

// Rebuilds the drop-down from the saved accounts. A row and its delete button both carry the
// account's index as tag, which holds only until the saved list changes, so this must run after
// every change.
void StartScene::updateAccountList() {
    const std::vector<AccountInfo> accounts = AccountsManager::s_Instance.getAccountList();
    if (m_pAccountList == nullptr) return;
    m_pAccountList->removeAllItems();
    for (size_t i = 0; i < accounts.size(); ++i) {
        m_pAccountList->pushBackDefaultItem();
        // The new row is the last one, as pushBackDefaultItem appends.
        engine::ui::Widget* row = m_pAccountList->getItem(m_pAccountList->getItems().size() - 1);
        if (row == nullptr) continue;
        row->setVisible(true);
        if (auto* name = dynamic_cast<engine::ui::Text*>(row->getChildByName("Tag"))) name->setString(accounts[i].account);
        row->setTag(static_cast<int>(i));
        row->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickAccount(s, t); });
        if (auto* del = asWidget(row->getChildByName("Btn_Del"))) {
            del->setTag(static_cast<int>(i));
            del->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickDelAccount(s, t); });
        }
    }
}

void StartScene::onClickAccount(engine::Ref* sender, TouchEventType type) {
    auto* row = dynamic_cast<engine::Node*>(sender);
    if (!ended(type) || row == nullptr) return;
    const std::vector<AccountInfo> accounts = AccountsManager::s_Instance.getAccountList();
    const int i = row->getTag();
    // The tag is held against the list as it is now. The negative test comes first, since the cast
    // would turn -1 into a huge number.
    if (i < 0 || static_cast<size_t>(i) >= accounts.size()) return;
    m_szAccount = accounts[static_cast<size_t>(i)].account;
    m_szPassword = accounts[static_cast<size_t>(i)].password;
    if (m_pAccountField != nullptr && !m_szAccount.empty()) m_pAccountField->setString(m_szAccount);
    if (m_pPasswordField != nullptr && !m_szPassword.empty()) m_pPasswordField->setString(m_szPassword);
    if (engine::Node* dropDown = find("Root/Wnd/Input/Account/Switch")) dropDown->setVisible(false);
}

void StartScene::onClickDelAccount(engine::Ref* sender, TouchEventType type) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!ended(type) || button == nullptr) return;
    AccountsManager::s_Instance.removeAccount(button->getTag());
    // Renumbers the rows: with 1 removed from 0, 1, 2, the former 2 becomes 1. The button's own
    // row goes in the rebuild, so button is not used afterwards.
    updateAccountList();
}

void StartScene::exitButtonSimulate(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    DeviceManager& device = DeviceManager::s_Instance;
    const bool overseas = std::string(device.GetPackageName()) == DeviceManager::VQ_OVERSEA_ANDROID_PACKAGE_NAME;
    // Text 2002 needs an official package that is not the overseas one; all others get 2010.
    const int text = !overseas && device.GetIsOfficialPackage() ? 2002 : 2010;
    boxes()->showConfirmBox({this, BoxRecheck::nothingElse()}, nodes::text(text).c_str(),
                            [] { engine::Director::getInstance().end(); }, nullptr);
}
