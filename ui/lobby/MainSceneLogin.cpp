// From landing after login to a usable lobby: the role check and creation, the start-up
// requests, the re-login result and the small account messages.

#include <string>

#include "activity/activity.pb.h"
#include "assign/assign.pb.h"
#include "city/city.pb.h"
#include "common/common.pb.h"
#include "data/LobbyNeighbours.h"
#include "data/Neighbours.h"
#include "data/clock/CTimeMgr.h"
#include "data/country/QuaryDataManager.h"
#include "data/activity/ActivityDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "friends/friends.pb.h"
#include "logic/logic.pb.h"
#include "logic2/logic2.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/HttpFileDownload.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "platform/PlatformShell.h"
#include "platform/SDKManager.h"
#include "platform/VoiceMgr.h"
#include "recharge/recharge.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/UiEvents.h"
#include "ui/features/activities/AdPictureView.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ProfileCalls.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "util/Neighbour.h"

namespace {

// Callers pass a message made with new and don't use it after the call. A failed send is only
// logged, so one lost request doesn't stop the steps that follow it.
template <class T>
void sendOrLog(T* m, const char* what) {
    if (!LogicNet::Instance()->SendCmd(m)) engine::log("MainScene: %s not sent\n", what);
}

// Back to the start scene, while the lobby is still the current scene.
void returnToStart() {
    SceneManager* sm = SceneManager::Instance();
    // A box's button can be pressed after the player has moved to another scene. The check keeps
    // such a late press from pulling them out of it or closing its connection.
    if (sm->getSceneType() != Scene_Main) return;
    sm->enterStartScene(false);
    LogicNet::Instance()->Close();
}

}  // namespace

namespace {

// The relogin's steps, which only the lobby asks: the role check, the role's creation and the
// entry, each answered by its own message. An answer no step of this lobby asked for (one for
// the lobby left since) starts nothing.
template <class M>
ui::common::AskKind<M>& reloginAsk(const char* what) {
    // Each message type M gets one static kind that lasts for the program's life, so the label is
    // taken only from the first call for that type.
    static ui::common::AskKind<M> kind(what, typename ui::common::AskKind<M>::FromMessage{},
                                       [](const M&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

}  // namespace

// First step of the relogin. The answer goes to onRoleChecked, which either enters at once or
// creates a role first; onRoleCreated then enters, and onEntered finishes. The result tells the
// caller whether the question was sent.
bool MainScene::askRoleCheck(const std::string& uid, const std::string& token) {
    pto::user::CCheckCreateRole check;
    check.set_uid(uid);
    check.set_token(token);
    check.set_logintype(2);
    return reloginAsk<pto::user::SCheckCreateRole>("the role check")
        .ask(m_asker, {}, check, [this](const pto::user::SCheckCreateRole& m) { onRoleChecked(m); },
             {.sayRefused = false});
}

// The wait is released on both paths. When a role already exists, sendCEnterPvp takes a new hold
// for the entry; when one is needed, the creation request goes out without a hold.
void MainScene::onRoleChecked(const pto::user::SCheckCreateRole& m) {
    m_reloginWait.release();
    if (!m.isneed()) {
        sendCEnterPvp();
        return;
    }
    pto::common::CCreateRole create;
    // The new role's flag comes from the country index already held in the country store; the
    // player isn't asked here.
    create.set_nationalflag(QuaryDataManager::s_Instance.getCountryIndex());
    if (!reloginAsk<pto::common::SCreateRole>("the role's creation")
             .ask(m_asker, {}, create, [this](const pto::common::SCreateRole& r) { onRoleCreated(r); },
                  {.sayRefused = false}))
        engine::log("MainScene: CCreateRole not sent\n");
}

// A creation that reports failure ends the chain here: no entry is sent and the role isn't marked
// as new.
void MainScene::onRoleCreated(const pto::common::SCreateRole& m) {
    if (!m.status()) return;
    // Set before the entry is asked for, because onEntered reads it to decide whether to report a
    // new role to the platform.
    m_bRoleJustCreated = true;
    sendCEnterPvp();
    SceneManager::Instance()->trackEvent("create role", "");
}

// Reached from both onRoleChecked and onRoleCreated. A false result means the entry was not sent,
// and in that case no wait is put up.
bool MainScene::sendCEnterPvp() {
    pto::logic::CEnterPvp m;
    // A visitor is by definition not bound to an account, so the field is the opposite of
    // isVisitor.
    m.set_bindaccount(!SceneManager::Instance()->isVisitor());
    DeviceManager& device = DeviceManager::s_Instance;
    // The region has two sources: the Japanese recharge region when that recharge is in use, the
    // SDK's region otherwise.
    m.set_region(device.IsJapaneseRecharge() ? device.GetJapaneseRechargeRegion() : device.GetSDKRegion());
    m.set_sharead(device.HasAD());
    if (!reloginAsk<pto::common::SInit>("the entry")
             .ask(m_asker, {}, m, [this](const pto::common::SInit& init) { onEntered(init); }, {.sayRefused = false})) {
        engine::log("MainScene: CEnterPvp not sent\n");
        return false;
    }
    // The hold comes only after the entry was accepted for sending. Taken earlier, a refused send
    // would leave a wait that no answer releases.
    m_reloginWait.hold(lobby::text(kTextLinking), false);
    return true;
}

// Last step of the relogin. It first gives the screen back by ending the wait and the countdown
// and showing the root, then asks for the data the lobby needs. The requests don't wait for one
// another's answers.
void MainScene::onEntered(const pto::common::SInit& message) {
    const auto* m = &message;
    m_reloginWait.release();
    m_fReloginCountdown = kReloginOff;
    if (m_pRootNode != nullptr) m_pRootNode->setVisible(true);

    auto& social = korvo_util::Neighbour<data::SocialStoreNeighbour>::get();
    social.GetFriendsInfoFromServer(1, "");
    social.GetFriendsInfoFromServer(2, "");
    if (DeviceManager::s_Instance.IsFacebookLogin()) {
        // The SDK manager may not exist, so the friend list is asked for only when there is one.
        if (SDKManager* sdk = SDKManager::current()) sdk->getThirdPartyFriendList(0);
    }
    sendOrLog(new pto::friends::CGetSocialData(), "CGetSocialData");
    auto* recharge = new pto::recharge::CGetRechargeData();
    recharge->set_askparam(1);
    sendOrLog(recharge, "CGetRechargeData");
    social.GetHistoryChatRecords();
    updateLocation(0.f);

    GameUserInfo info{"", "0", "0", "1", "Plimsox", "0", "", "0", 0};
    // The record is passed through the role store before the platform gets it, so both reports
    // below carry the same content.
    RoleInfoManager::s_Instance.updateGameUserInfo(info);
    // Report 1 is sent only when this lobby created the role; report 2 is sent on each entry.
    if (m_bRoleJustCreated) platform::shell().setGameUserInfo(1, info);
    platform::shell().setGameUserInfo(2, info);

    SceneManager* sm = SceneManager::Instance();
    // The region, gateway and server type come from the entry's answer, so they can't be set any
    // earlier in the relogin.
    sm->setRegionID(m->areaid());
    sm->setGatewayID(m->gatewayid());
    sm->setServerType(m->servtype());
    if (CVoiceMgr* voice = CVoiceMgr::Instance()) {
        voice->SetServerInfoByCountryCode(std::to_string(QuaryDataManager::s_Instance.getCountryIndex()));
        voice->SetGlobalServerInfo(-1, -1, "");
    }
    sendOrLog(new pto::assign::CInvateRewardInfo(), "CInvateRewardInfo");
    // Entering counts as a touch, so time measured from the last touch starts now and not from
    // before the relogin.
    m_nLastTouchTime = CTimeMgr::Instance()->GetCurTime();
    RechargeManager::s_Instance.OpenRecharge(1, false);
    social.loadChatData();
    korvo_util::Neighbour<data::WorkshopNeighbour>::get().Init();
    social.CreativePlayerInfoInit();
    sendOrLog(new pto::logic2::CEnterPvp2(), "CEnterPvp2");
    // Replays are set up here because they are given the writable folder, the match version and
    // the player's id, which is known by the time the entry is answered.
    ReplaySystem::getInstance()->Init(engine::FileUtils::getInstance().getWritablePath(), ReadIniConfig::MATCH_VERSION,
                                      RoleInfoManager::s_Instance.m_selfInfo.userId);
}

// The float is unused; onEntered simply passes 0.
void MainScene::updateLocation(float) {
    const engine::Vec2 p = DeviceManager::s_Instance.GetGPSPosition();
    // The position is the player's own: it goes to the server, never to the log.
    engine::log("updateLocation\n");
    auto* m = new pto::common::CSyncGeographyCoorInfo();
    // The position holds latitude in x and longitude in y. A point of (35, 139) is sent as
    // longitude 139 and latitude 35, so swapping these two lines' sources would put the player
    // elsewhere.
    m->mutable_geocoor()->set_longitude(static_cast<double>(p.y));
    m->mutable_geocoor()->set_latitude(static_cast<double>(p.x));
    sendOrLog(m, "CSyncGeographyCoorInfo");
}

// Despite its name it handles the whole range of login codes, failures included. It returns true
// for each of them, and also for an event whose arguments are of another type.
bool MainScene::OnLoginSuccess(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const LoginCodeEventArgs*>(&args);
    if (a == nullptr) return true;
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    // An area of -1 means there is none: nothing is written and the result is false. Code 1
    // ignores that result, while code 17 uses it to decide whether to show its box.
    auto storeArea = [](int area) {
        if (area == -1) return false;
        engine::UserDefault::getInstance().setIntegerForKey("area_id", area);
        return true;
    };
    // A box about a failed login returns to the start scene from either button, unless a login
    // succeeded since (the session it would end is a good one).
    const int successes = m_loginSuccesses;
    // The count is captured as it was when the box went up. A box shown at 2 keeps 2; a later code
    // 1 makes the member 3, the two differ, and the check returns a reason to refuse the press.
    auto failed = [this, successes]() -> std::string {
        return m_loginSuccesses != successes ? "the login succeeded since" : "";
    };
    // Reconnects wait for the offline box's answer while the box is up: it keeps their hold, so
    // one that cannot come up holds nothing off, and one that goes unanswered (with its scene)
    // lets them go.
    auto offlineBox = [this, net, failed](int textId) {
        BoxSubject subject{this, failed};
        // The hold is stored in the box's subject, so it lasts as long as the box keeps that
        // subject. Without a network manager the box still shows, with nothing to hold.
        if (net != nullptr) subject.keeps = net->holdReconnects();
        // Both buttons get the same action, so whichever way the player answers leads back to the
        // start scene.
        PopBoxesManager::Instance()->showNetErrorBox(std::move(subject), lobby::text(textId).c_str(), returnToStart,
                                                     returnToStart);
        lobby::showTip(textId);
    };
    // Four kinds of outcome: code 1 restores the session, 6 and 10 open the box that holds
    // reconnects, 14 and 17 open a box without that hold, and the rest show just a tip. Code 15
    // says nothing, and a code with no case gets the general tip 3009.
    switch (a->code) {
        case 1:
            // A good session again: the offline box's press is refused now, so its answer will
            // not turn reconnects back on.
            if (net != nullptr) net->m_bReconnectEnabled = true;
            // This is what makes failure boxes from earlier events refuse their press, since each
            // compares the count with its own copy.
            ++m_loginSuccesses;
            storeArea(a->value);
            RechargeManager::s_Instance.DoDelayRecharge();
            break;
        case 2: lobby::showTip(3003); break;
        case 3: lobby::showTip(3005); break;
        case 4:
        case 5: lobby::showTip(3017); break;
        case 6: offlineBox(3001); break;
        case 7: lobby::showTip(3006); break;
        case 8: lobby::showTip(3004); break;
        case 9:
        case 13: lobby::showTip(3012); break;
        case 10: offlineBox(3002); break;
        case 11: lobby::showTip(3008); break;
        case 12: lobby::showTip(3014); break;
        case 14:
            PopBoxesManager::Instance()->showConfirmBox({this, failed}, lobby::text(3015).c_str(), returnToStart,
                                                        returnToStart);
            lobby::showTip(3015);
            break;
        case 15: break;
        case 17:
            // The box appears only when the event carried a real area, which is saved before the
            // box offers the way back. The tip shows either way.
            if (storeArea(a->value))
                PopBoxesManager::Instance()->showNetErrorBox({this, failed}, lobby::text(3019).c_str(), returnToStart,
                                                             returnToStart);
            lobby::showTip(3019);
            break;
        case 19: lobby::showTip(3093); break;
        default: lobby::showTip(3009); break;
    }
    return true;
}

void MainScene::processSSettingInfo(const pto::user::SSettingInfo& msg) {
    const auto* m = &msg;
    // Without this check a message that leaves the field out would read as false and overwrite the
    // player's setting.
    if (!m->has_hideself()) return;
    // The flag is written before the event fires, so listeners that read it see the new value.
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().flags().hideSelf = m->hideself();
    ui::common::fireUi(&LogicEventSystem::SettingsChanged);
}

void MainScene::processSSyncPlyBlessingDonate(const pto::logic::SSyncPlyBlessingDonate& msg) {
    const auto* m = &msg;
    // The message is passed on as serialized bytes, so the receiving store has to parse it with
    // the same message type.
    korvo_util::Neighbour<data::ActivityStoreNeighbour>::get().setPlyBlessingData(m->SerializeAsString());
}

void MainScene::processSSyncAnniversarySystemOpen(const pto::activity::SSyncAnniversarySystemOpen& msg) {
    const auto* m = &msg;
    // The period is stored before the button asks whether the anniversary is running; in the other
    // order the button could go by the previous period.
    korvo_util::Neighbour<data::ActivityStoreNeighbour>::get().setAnniversarySystemOpen(
        m->opensystem(), m->openstarttime(), m->openendtime());
    if (engine::Node* b = widget("Root/BtnBar_2/Btn_Anniversary"))
        b->setVisible(ActivityDataManager::Instance()->anniversaryRunning());
}

void MainScene::processSPlayAnniversaryFightReport(const pto::user::SPlayAnniversaryFightReport&) {
    // Set before any check, so it stays true even when the panel isn't opened below.
    m_bIsOpenReportTab = true;
    const auto* open = ActivityDataManager::Instance()->anniversarySystemOpen();
    if (open == nullptr || !ActivityDataManager::Instance()->anniversaryRunning()) return;
    // Only accounts created before the opening get the panel. A createTime of 1700000000 seconds
    // becomes 1700000000000 milliseconds; a start time equal to that or earlier ends the method.
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    // Seconds to milliseconds in 64 bits: a 32-bit product wraps for every real account.
    if (static_cast<uint64_t>(self.createTime) * 1000ULL >= open->openstarttime()) return;
    // The user id is part of the key, so each account on a shared device gets its own first
    // opening.
    const std::string key = "UDIsOpenReportUI" + self.userId;
    engine::UserDefault& settings = engine::UserDefault::getInstance();
    // A key that was never written reads as true, so the first notice opens the panel. The false
    // stored afterwards stops later ones for this account.
    if (!settings.getBoolForKey(key, true)) return;
    openAnniversaryPanel(AnniversaryPanel::kReportTab);
    settings.setBoolForKey(key, false);
}

void MainScene::processSActivityBulletinTextNotice(const pto::activity::SActivityBulletinTextNotice& msg) {
    const auto* m = &msg;
    korvo_util::Neighbour<data::ActivityStoreNeighbour>::get().setActivityTextCacheData(*m);
    // Each bulletin's content is given to the downloader as the thing to fetch, after the whole
    // notice has been cached.
    for (const auto& b : m->bulletin()) HttpFileDownload::getInstance()->addDownload(b.content().c_str());
}

namespace {

// The city entry the lobby asks for: the server's city, with the player in it, answers it.
ui::common::AskKind<pto::city::SEnterCity>& cityEntryAsk() {
    // One kind serves every entry request. A city message that answers no request from here has
    // the empty reaction, so it doesn't move the player.
    static ui::common::AskKind<pto::city::SEnterCity> kind(
        "the city entry", ui::common::AskKind<pto::city::SEnterCity>::FromMessage{},
        [](const pto::city::SEnterCity&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

}  // namespace

// The callback captures nothing and calls enterCity with the answer alone. A request that can't be
// sent is reported, and the player stays in the lobby.
void MainScene::askCityEntry() {
    // The city opens on the server's answer to this entry, never on another's.
    if (!cityEntryAsk().ask(m_asker, {}, pto::city::CEnterCity(),
                            [](const pto::city::SEnterCity& m) { enterCity(m); }, {.sayRefused = false}))
        lobby::refusedSend("CEnterCity");
}

// The order matters: init comes first, then the player's own id, then the server's message. The
// scene changes last, so it opens on a city that is already filled in.
void MainScene::enterCity(const pto::city::SEnterCity& m) {
    auto& city = korvo_util::Neighbour<data::CityNeighbour>::get();
    city.init();
    city.setMyPlayerId(RoleInfoManager::s_Instance.m_selfInfo.userId);
    city.processSCityEnterCity(m);
    SceneManager::Instance()->enterCityScene(false);
}

bool MainScene::onShowActivityBulletinPicture(const LogicEventArgs&) {
    // The picture needs both conditions: the tutorial allows popups at this moment, and the store
    // doesn't yet have it marked as shown.
    if (tutorialLetsPopupsShow(*this) && !CStoreDataInfoMgr::Instance()->m_adPictureShown)
        AdPictureView::openAdPicturePublic();
    return true;
}

bool MainScene::onMushroomAdEvent(const LogicEventArgs& args) {
    // The lottery data may not have arrived; the counters then keep their last values. They are
    // refreshed for any arguments, before the event's own type is looked at.
    if (const auto* ad = RoleInfoManager::s_Instance.m_lotteryAd.get()) {
        m_nAdTotalTimes = static_cast<int32_t>(ad->totaltimes());
        m_nAdDailyTimes = static_cast<int32_t>(ad->dailytimes());
        m_nAdCdTime = static_cast<int64_t>(ad->sharecdtime());
    }
    const auto* a = dynamic_cast<const MushrromAdArgs*>(&args);
    // Only an event with value1 of 25 changes readiness, and there a value2 of 0 means ready.
    // Other events leave the flag as it was.
    if (a != nullptr && a->value1 == 25) m_bAdReady = a->value2 == 0;
    return true;
}

void MainScene::openAntiAddiction(bool flag) {
    engine::Node* profile = getChildByName("RoleInfo");
    // The play-time window belongs to the profile, so without an open profile nothing happens.
    if (profile == nullptr) return;
    engine::log("MainScene: play-time window for the profile\n");
    ui::neighbours::Neighbour<ui::neighbours::ProfileCalls>::get().openAntiAddiction(profile, flag);
}

void MainScene::exitButtonSimulate(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    const char* package = DeviceManager::s_Instance.GetPackageName();
    // The null test has to come first, because building a std::string from a null pointer is
    // undefined behaviour. A null name falls through to the SDK's exit.
    if (package != nullptr && std::string(package) == DeviceManager::VQ_OVERSEA_ANDROID_PACKAGE_NAME) {
        // For this package the game asks by itself and ends the process on confirmation; the other
        // button has no action. Other packages leave both the question and the exit to the SDK.
        PopBoxesManager::Instance()->showConfirmBox({this, BoxRecheck::nothingElse()}, lobby::text(2010).c_str(),
                                                    [] { engine::HostBridge::getInstance().endProcess(0); }, nullptr);
        return;
    }
    if (SDKManager* sdk = SDKManager::current()) sdk->Exit();
}
