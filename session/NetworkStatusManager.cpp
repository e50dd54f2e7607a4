/*
 * Keeps the logic and battle connections up and turns the logic server's login and switch messages
 * into settings and events. init hooks the handlers up and deinit takes them off; between the two,
 * Update does the timed work: it retries a lost logic connection, sends the session's reconnect
 * request and watches the battle connection through checkBattleNetState. The connect result
 * callback and Update share the failure count: the callback raises it, and past the silent limit
 * Update stops retrying until a button of the error box sets it back to 0. setBattleServer must
 * store the match before connectBattleNet or the watch can use it.
 */
#include "session/NetworkStatusManager.h"

#include <cstdio>
#include <functional>

#include "battle/battle.pb.h"
#include "engine/Director.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "session/LogicNet.h"
#include "session/DeterminismFileUtil.h"
#include "session/Netpas.h"
#include "session/ReplaySystem.h"
#include "session/SessionLinks.h"
#include "session/SessionNotices.h"
#include "session/UPSMgr.h"
#include "user/user.pb.h"
#include "util/Notices.h"

using session::BattleLink;
using session::BattleSceneLink;
using session::DataLink;
using session::PlatformLink;
using session::UiLink;

// Time since the last connection check. The whole sum is handed to checkBattleNetState as its dt,
// so the battle timer loses nothing between checks.
float NetworkStatusManager::s_fCheckAccumulator = 0;

namespace {

// The connection's own wait on the running scene's spinner.
void tellWait(bool out, const std::string& text = {}) {
    korvo_util::Notices<session::ConnectionWaitNotice>::post(engine::doors::key(), {out, text});
}

// The net-error box over the running scene.
void showNetErrorBox(const std::string& text, const std::function<void()>& sure, const std::function<void()>& cancel,
                     const korvo_util::BoxAbout& about) {
    korvo_util::Notices<session::NetErrorBoxNotice>::post(engine::doors::key(), {text, sure, cancel, about});
}

void connectLogic() {
    LogicNet::Instance()->Connect(ReadIniConfig::INI_SERVER_IP.c_str(), ReadIniConfig::INI_SERVER_PORT);
}

}  // namespace

NetworkStatusManager* NetworkStatusManager::getSingleton() {
    // Never deleted, so the host's callback thread and a hold released late still find the object.
    static NetworkStatusManager* m_instance = new NetworkStatusManager();
    return m_instance;
}

bool NetworkStatusManager::logicUp() { return LogicNet::Instance()->isUp(); }

void NetworkStatusManager::init() {
    // The callbacks are registered with this as their owner, the key by which deinit removes them.
    // Without a bus they are skipped, while the message handlers below are registered all the
    // same.
    if (LogicEventSystem* bus = events()) {
        bus->LogicNetConnectResult.RegisterCallback(engine::doors::key(),
            this, [this](const LogicEventArgs& a) { return OnConnectLogicNetCallBack(a); });
        bus->LogicNetClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) { return OnCallLogicClose(a); });
        bus->BattleSyncError.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) { return OnSycError(a); });
    }
    zeph::net::PtoInvoker& invoker = LogicNet::Instance()->m_invoker;
    using zeph::net::ProtocolMap;
    invoker.registerHandler(engine::doors::key(), ProtocolMap::idOf<pto::user::SLoginFormLI>(),
                            [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSLoginFormLI(m, w); });
    invoker.registerHandler(engine::doors::key(), ProtocolMap::idOf<pto::user::SLogin>(),
                            [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSLogin(m, w); });
    invoker.registerHandler(engine::doors::key(), ProtocolMap::idOf<pto::user::SGMSwitch>(),
                            [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSGMSwitch(m, w); });
    invoker.registerHandler(engine::doors::key(), ProtocolMap::idOf<pto::user::SNetpasSwitch>(),
                            [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSNetpasSwitch(m, w); });
    invoker.registerHandler(engine::doors::key(), ProtocolMap::idOf<pto::user::SRealNameStatus>(),
                            [this](pto::Message* m, zeph::net::PtoWatcher* w) { processSRealNameStatus(m, w); });
    // The host reports network changes on a thread of its own: only a flag is set there.
    PlatformLink::get().setNetworkStatusChanged(engine::doors::key(), [] { NetworkStatusManager::getSingleton()->notifyNetworkStatusChanged(); });
}

// Undoes each registration of init. The handlers capture this, so a new one in init needs its
// counterpart here.
void NetworkStatusManager::deinit() {
    if (LogicEventSystem* bus = events()) {
        bus->LogicNetConnectResult.UnRegisterCallback(engine::doors::key(), this);
        bus->LogicNetClosed.UnRegisterCallback(engine::doors::key(), this);
        bus->BattleSyncError.UnRegisterCallback(engine::doors::key(), this);
    }
    zeph::net::PtoInvoker& invoker = LogicNet::Instance()->m_invoker;
    invoker.unregisterHandler<pto::user::SLoginFormLI>(engine::doors::key());
    invoker.unregisterHandler<pto::user::SLogin>(engine::doors::key());
    invoker.unregisterHandler<pto::user::SGMSwitch>(engine::doors::key());
    invoker.unregisterHandler<pto::user::SNetpasSwitch>(engine::doors::key());
    invoker.unregisterHandler<pto::user::SRealNameStatus>(engine::doors::key());
    PlatformLink::get().setNetworkStatusChanged(engine::doors::key(), nullptr);
}

void NetworkStatusManager::Update(float dt) {
    // Reading and clearing in one step means a change reported from the host's thread is not lost
    // in between. Several changes before one Update count as one.
    if (m_networkChanged.exchange(false)) deviceNetworkStatusChanged();

    // The connect result only sets the flag; the request goes out here, on the next Update. While
    // reconnects are held, the wish moves to m_bReconnectHeldBack, and letReconnectsGo turns it
    // back into a pending one.
    if (m_bPendingReconnect) {
        m_bPendingReconnect = false;
        if (m_bReconnectEnabled) sendReconnect();
        else m_bReconnectHeldBack = true;
    }

    s_fCheckAccumulator += dt;
    if (s_fCheckAccumulator > kCheckInterval) {
        LogicNet* net = LogicNet::Instance();
        UiLink& ui = UiLink::get();
        // The timed retry runs while failures are still silent. The failure that ends the silence
        // lifts the count past the limit, so this test then fails until retryLogicFromBox or a
        // successful connect sets the count to 0.
        if (m_iLogicConnectFailures <= kSilentLogicFailures && !logicUp() && !net->isBusy()) {
            const int scene = ui.sceneType();
            bool retry = true;
            if (scene == UiLink::kStartScene) {
                retry = ui.startSceneReady();
            } else if (scene == UiLink::kBattleScene) {
                m_llLastLogicRetryTime = DataLink::get().serverTimeSeconds();
            }
            if (retry && !logicUp()) connectLogic();
        }
        checkBattleNetState(s_fCheckAccumulator);
        // Starts again from zero rather than carrying the excess: with an interval of 1 and frames
        // of 0.4, each check comes on the third frame and is given 1.2.
        s_fCheckAccumulator = 0;
    }

    int frame = 0;
    // Asked on each Update, outside the timed check. A frame taken while no network battle scene
    // is there is dropped, not kept for later.
    if (BattleLink::get().takeServerFrame(frame)) {
        BattleSceneLink& battle = BattleSceneLink::get();
        if (UiLink::get().sceneType() == UiLink::kBattleScene && battle.networkBattle() &&
            battle.battleScenePresent()) {
            battle.setServerFrame(frame);
        }
    }
}

// Ignores the failure count and leaves it unchanged, unlike the timed retry. An existing
// connection counts as success.
bool NetworkStatusManager::connectLogicServer() {
    if (logicUp()) return true;
    return LogicNet::Instance()->Connect(ReadIniConfig::INI_SERVER_IP.c_str(), ReadIniConfig::INI_SERVER_PORT);
}

void NetworkStatusManager::connectBattleNet(bool reconnect, int kind) {
    // A reconnect keeps the watch's count and timer and uses the match last stored by
    // setBattleServer.
    if (reconnect) {
        BattleLink::get().reconnect(m_szBattleServerAddress, m_iBattleServerPort, m_ullMatchId, m_iPlayerIndex, kind);
    } else {
        // A new battle's connection: the watch's count, mark and timer of the last battle's lost
        // connection would otherwise show its final box, or cut this connect short, at once.
        m_iBattleReconnectAttempts = 0;
        m_bBattleReconnectPending = false;
        m_fBattleConnectTimer = -1;
        BattleLink::get().connect(m_szBattleServerAddress, m_iBattleServerPort, m_ullMatchId, m_iPlayerIndex);
    }
}

void NetworkStatusManager::setBattleServer(const char* address, int port, unsigned long matchId, int playerIndex,
                                           int teamIndex) {
    m_szBattleServerAddress = address != nullptr ? address : "";
    m_iBattleServerPort = port;
    // Error boxes keep the match id they were shown with and compare it with this field, so
    // storing a new match makes the buttons of an older box refuse.
    m_ullMatchId = matchId;
    m_iPlayerIndex = playerIndex;
    m_iTeamIndex = teamIndex;
    BattleLink::get().setPlayerIndex(playerIndex);
}

bool NetworkStatusManager::sendLogin(bool) {
    // A session of its own: nothing of the old one is to be resumed.
    m_bReconnectHeldBack = false;
    const session::LoginData data = UiLink::get().loginData();
    auto* request = new pto::user::CLoginToLI();
    pto::user::CLogin* login = request->mutable_login();
    login->set_bestmatcharea(static_cast<uint32_t>(DataLink::get().matchArea()));
    login->set_type(data.channelType);
    login->set_guestid(data.guestId);
    login->set_mobileinfo(data.mobileInfo);
    login->set_account(data.account);
    login->set_accountid(data.accountId);
    login->set_logintype(data.loginType);
    login->set_token(data.token);
    // Timestamp and sign travel as one text joined by '#': "100" and "ab" are sent as "100#ab".
    login->set_extraparam(data.timestamp + "#" + data.sign);
    UiLink::get().initLoginOpData(*login);
    // The request carries the token and the sign: nothing of it is logged.
    if (LogicNet::Instance()->SendCmd(request, true)) return true;
    engine::log("NetworkStatusManager: login request not sent");
    return false;
}

// The answer is handled by processSLogin: status 1 resumes the session, any other status goes out
// as a login result.
void NetworkStatusManager::sendReconnect() {
    auto* request = new pto::user::CReconn();
    request->set_logintype(2);
    request->set_token(UiLink::get().reconnectToken());
    request->set_uid(UiLink::get().reconnectUserId());
    if (!LogicNet::Instance()->SendCmd(request, false)) engine::log("NetworkStatusManager: reconnect request not sent");
}

// Stops reconnects for as long as a copy of the returned pointer lives. The manager keeps only a
// weak reference, so a second caller shares the first one's hold: if A and B both hold, A letting
// go changes nothing, and B letting go runs letReconnectsGo. The battle watch pauses meanwhile as
// well.
std::shared_ptr<void> NetworkStatusManager::holdReconnects() {
    m_bReconnectEnabled = false;
    if (std::shared_ptr<void> held = m_reconnectHold.lock()) return held;
    struct Hold {
        ~Hold() { NetworkStatusManager::getSingleton()->letReconnectsGo(); }
    };
    // A shared_ptr<void> made from a shared_ptr<Hold> keeps the right deleter, so ~Hold still runs
    // when the last copy goes.
    std::shared_ptr<void> hold = std::make_shared<Hold>();
    m_reconnectHold = hold;
    return hold;
}

void NetworkStatusManager::letReconnectsGo() {
    m_bReconnectEnabled = true;
    // A request held back goes out on the next Update. If the connection closed during the hold,
    // OnCallLogicClose has already cleared the mark and nothing is sent.
    if (m_bReconnectHeldBack) m_bPendingReconnect = true;
    m_bReconnectHeldBack = false;
}

void NetworkStatusManager::startBattleReconnect() {
    UPSMgr::getInstance()->sendReconnectEvent();
    BattleLink::get().reconnect(m_szBattleServerAddress, m_iBattleServerPort, m_ullMatchId, m_iPlayerIndex, 0);
    m_bBattleReconnectPending = true;
    // -1 means the timer is off. The exact comparison works because -1 is assigned, never
    // computed. A timer already running is left alone, so repeated attempts do not extend the
    // limit.
    if (m_fBattleConnectTimer == -1) m_fBattleConnectTimer = 0;
}

// Watches the connection of a running network battle. The returns below leave out replays, a
// spectated stream that has ended and held reconnects, where a missing connection calls for no
// action. After them there are three cases: lost, connecting and connected; dt is the time since
// the last check.
void NetworkStatusManager::checkBattleNetState(float dt) {
    UiLink& ui = UiLink::get();
    BattleSceneLink& battle = BattleSceneLink::get();
    SpectatorSystem* spectator = SpectatorSystem::getInstance();
    if (ui.sceneType() != UiLink::kBattleScene || !battle.networkBattle()) return;
    if (ReplaySystem::getInstance()->isPlaying()) return;
    if (spectator->GetMode() == 1 && spectator->IsStreamEnded()) return;
    if (!battle.battleScenePresent() || !battle.battleRunning()) return;
    if (!m_bReconnectEnabled) return;

    BattleLink& link = BattleLink::get();
    if (!link.isConnected() && !link.isConnecting()) {
        // Each check that finds the connection lost uses up one attempt. With a limit of 3, three
        // such checks reconnect and the fourth shows the box, whose Yes starts the count again.
        if (m_iBattleReconnectAttempts >= kMaxBattleReconnects) {
            // The Yes reconnects to this match and the No leaves it, while it is still the battle's.
            const uint64_t match = m_ullMatchId;
            showNetErrorBox(
                DataLink::get().text(kTextBattleLost),
                [this] {
                    m_iBattleReconnectAttempts = 0;
                    startBattleReconnect();
                },
                [] {
                    // The links are fetched again at the press, as the battle may have ended while
                    // the box was open.
                    BattleSceneLink& b = BattleSceneLink::get();
                    if (b.battleScenePresent()) {
                        b.exitGameScene(false, false);
                        b.sendLeaveBattle();
                    }
                },
                {"matchid", std::to_string(match), [this, match]() -> std::string {
                     // match is the copy taken when the box was shown, m_ullMatchId the current
                     // value. An empty string means the box still holds; any other text is the
                     // reason it does not.
                     if (m_ullMatchId != match) return "another match is the battle's now";
                     return BattleSceneLink::get().battleScenePresent() ? "" : "the battle has ended";
                 }});
        } else {
            m_iBattleReconnectAttempts++;
            startBattleReconnect();
        }
    } else if (link.isConnecting()) {
        tellWait(true, DataLink::get().text(kTextBattleConnecting));
        // Only a reconnect sets this timer going; a new battle's connect leaves it at -1 and is
        // not cut short here.
        if (m_fBattleConnectTimer >= 0) {
            m_fBattleConnectTimer += dt;
            if (m_fBattleConnectTimer > kBattleConnectLimit) {
                m_fBattleConnectTimer = -1;
                // Gives up on this attempt. The next check that finds the link neither connected
                // nor connecting makes another one, which starts the timer from 0.
                link.close(1, false);
            }
        }
    } else {
        tellWait(false);
        m_fBattleConnectTimer = -1;
        m_iBattleReconnectAttempts = 0;
        // The mark lets the follow-up go out once per reconnect instead of at each check. Only a
        // spectator sends it, naming the match, the own user and the frame server; for a player
        // just the mark is cleared.
        if (m_bBattleReconnectPending) {
            m_bBattleReconnectPending = false;
            if (spectator->GetMode() == 1) {
                auto* again = new pto::battle::CNetReconnect();
                again->set_matchid(m_ullMatchId);
                DataLink& data = DataLink::get();
                again->set_accountid(data.ownUserId());
                again->set_frameip(data.frameServerAddress());
                again->set_frameport(static_cast<uint32_t>(data.frameServerPort()));
                link.sendCmd(again, true);
            }
        }
    }
}

// Connections made over the old network can look open long after they are dead, so both are closed
// at once. Nothing is connected here: the checks in Update do that.
void NetworkStatusManager::deviceNetworkStatusChanged() {
    if (logicUp()) LogicNet::Instance()->Close();
    if (BattleLink::get().isConnected()) BattleLink::get().close(1, false);
}

void NetworkStatusManager::retryLogicFromBox() {
    // Zeroing the count also lets the timed retries in Update start again, should this attempt
    // fail.
    m_iLogicConnectFailures = 0;
    if (!logicUp()) connectLogic();
}

bool NetworkStatusManager::OnConnectLogicNetCallBack(const LogicEventArgs& args) {
    const auto& result = static_cast<const LogicNetConnectCallBackArg&>(args);
    UiLink& ui = UiLink::get();
    const int scene = ui.sceneType();
    // A state of 0 is a failed attempt, anything else a connection.
    if (result.state != 0) {
        tellWait(false);
        m_iLogicConnectFailures = 0;
        if (scene == UiLink::kStartScene) {
            // The start scene logs in on it as its notice; one being left hears nothing.
            const bool first = ui.startSceneAwaitsFirstConnect();
            if ((first || ui.startSceneAwaitsSecondConnect()) &&
                !korvo_util::Notices<session::StartSceneConnectedNotice>::post(engine::doors::key(), {first})) {
                engine::log("NetworkStatusManager: the logic connection is up, but no start scene heard it\n");
            }
        } else {
            // Outside the start scene there is a session to resume, so the next Update sends the
            // reconnect request. In the start scene the login takes its place.
            m_bPendingReconnect = true;
            if (scene == UiLink::kBattleScene && BattleSceneLink::get().battleRunning()) m_llLastLogicRetryTime = 0;
            DataLink::get().requestHistoryChatRecords();
        }
        return true;
    }
    // With a silent limit of 3, the first three failures only raise the count to 3. The fourth
    // passes this test, may show the box, and leaves the count at 4, where Update no longer
    // retries by itself.
    if (m_iLogicConnectFailures < kSilentLogicFailures) {
        m_iLogicConnectFailures++;
        return true;
    }
    auto retry = [this] { retryLogicFromBox(); };
    // Either button connects again, while the connection is still down.
    const auto stillDown = [this] {
        return korvo_util::BoxAbout([this]() -> std::string { return logicUp() ? "the connection is back" : ""; });
    };
    const std::string text = DataLink::get().text(kTextLogicLost);
    if (scene == UiLink::kBattleScene) {
        BattleSceneLink& battle = BattleSceneLink::get();
        const bool spectating = SpectatorSystem::getInstance()->GetMode() == 1;
        // A running battle plays on without the logic server; only a spectator is told.
        if (spectating || (battle.battleScenePresent() && !battle.battleRunning())) {
            showNetErrorBox(text, retry, retry, stillDown());
        }
    } else {
        showNetErrorBox(text, retry, retry, stillDown());
        if (scene == UiLink::kStartScene) {
            UPSMgr* ups = UPSMgr::getInstance();
            // Only a failure in the start scene is reported, with the address as "ip:port", cut to
            // the buffer if it is too long.
            ups->setIsSendServerStateEvent(true);
            char address[320];
            std::snprintf(address, sizeof(address), "%s:%d", ReadIniConfig::INI_SERVER_IP.c_str(),
                          ReadIniConfig::INI_SERVER_PORT);
            ups->sendServerStateEvent(UPSMgr::kLogicServer, 0, "LOGIC_FIRST_CONNECT_FAIL", address, false);
        }
    }
    // Silent failures return before this and leave the wait as it is.
    tellWait(false);
    m_iLogicConnectFailures++;
    return true;
}

bool NetworkStatusManager::OnCallLogicClose(const LogicEventArgs&) {
    // A reconnect of the connection gone is moot: the next connection asks for its own.
    m_bPendingReconnect = false;
    m_bReconnectHeldBack = false;
    return true;
}

bool NetworkStatusManager::OnSycError(const LogicEventArgs&) {
    // Serves both buttons. It captures nothing and tests the scene again, so a press after the
    // battle has ended does nothing.
    auto leave = [] {
        if (UiLink::get().sceneType() != UiLink::kBattleScene) return;
        BattleSceneLink& b = BattleSceneLink::get();
        b.exitGameScene(false, false);
        b.sendLeaveBattle();
    };
    // The leave's battle log carries the match, when the own seat's record is there to make it:
    // the box names the match only then, and its buttons leave the match it was shown in; a
    // record lost or come back by the Yes refuses it, as the box no longer says what the Yes sends.
    const uint64_t match = m_ullMatchId;
    // Read once when the box is shown and kept by value, so that still can compare it with the
    // state at the press.
    const bool reports = BattleSceneLink::get().leaveReportsMatch();
    auto still = [this, match, reports]() -> std::string {
        if (UiLink::get().sceneType() != UiLink::kBattleScene) return "the battle has ended";
        if (m_ullMatchId != match) return "another match is the battle's now";
        if (reports && !BattleSceneLink::get().leaveReportsMatch()) return "the own seat's record is gone, so the leave reports no match";
        if (!reports && BattleSceneLink::get().leaveReportsMatch()) return "the own seat's record is back, so the leave would report a match the box did not name";
        return "";
    };
    showNetErrorBox(DataLink::get().text(kTextSyncError), leave, leave,
                    reports ? korvo_util::BoxAbout{"matchid", std::to_string(match), still} : korvo_util::BoxAbout{still});
    korvo_util::Notices<session::NetErrorBoxesOffNotice>::post(engine::doors::key(), {});
    return true;
}

void NetworkStatusManager::processSLogin(pto::Message* message, zeph::net::PtoWatcher*) {
    auto* reply = pto::message_cast<pto::user::SLogin>(message);
    if (reply == nullptr) return;
    // Stored before the bus is looked at, so the area is kept even when there is no bus to tell.
    if (reply->has_bestmatcharea()) DataLink::get().setMatchArea(reply->bestmatcharea());
    LogicEventSystem* bus = events();
    if (bus == nullptr) return;
    // The reconnect taken: the session goes on, and what its drop cut may be asked again.
    if (reply->st() == 1) {
        if (bus->SessionResumed != nullptr) bus->SessionResumed->FireEvent(engine::doors::key(), LogicEventArgs(), true);
        return;
    }
    // This reply carries no account data, so the event gets empty texts and -1 for the area.
    bus->LoginResult.FireEvent(engine::doors::key(), LoginCodeEventArgs(reply->st(), "", "", "", -1), true);
}

void NetworkStatusManager::processSLoginFormLI(pto::Message* message, zeph::net::PtoWatcher*) {
    auto* reply = pto::message_cast<pto::user::SLoginFormLI>(message);
    if (reply == nullptr) return;
    if (reply->has_bestmatcharea()) DataLink::get().setMatchArea(reply->bestmatcharea());
    // -1 stands for a reply without an area. The match area above is stored before the event
    // fires, so listeners already read the new one.
    const int area = reply->has_belongarea() ? reply->belongarea() : -1;
    if (LogicEventSystem* bus = events()) {
        bus->LoginResult.FireEvent(engine::doors::key(), LoginCodeEventArgs(reply->st(), reply->uid(), reply->pwd(), reply->token(), area),
                                      true);
    }
}

void NetworkStatusManager::processSGMSwitch(pto::Message* message, zeph::net::PtoWatcher*) {
    auto* sw = pto::message_cast<pto::user::SGMSwitch>(message);
    if (sw == nullptr) return;
    DataLink& data = DataLink::get();
    // A message without this field turns the mode off. The serial code and invite switches below
    // differ: when absent, they keep their earlier value.
    const bool gm = sw->has_gmswitch() && sw->gmswitch();
    ReadIniConfig::OPEN_GM = gm;
    data.setGmFlag(gm);
    if (sw->has_tipsbindphone() && sw->tipsbindphone()) {
        PlatformLink::get().queryBindPhone(0);
        data.setBindPhoneTip(true);
    } else {
        data.setBindPhoneTip(false);
    }
    engine::Director::getInstance().setDisplayStats(gm);
    if (sw->has_serialopen()) data.setSerialCodeOpen(sw->serialopen());
    // The battle scene reads the switch when it opens its record file.
    DeterminismFileUtil::s_bAllowGenerateFile = ReadIniConfig::SYNC_CHECK_ENABLE ? true : gm;
    PlatformLink::get().initAntiAddiction(*sw);
    data.setCreativeWorkshopOpen(sw->opencustommap());
    if (sw->has_openinviteplayer()) data.setInviteRewardEnabled(sw->openinviteplayer());
    // Fired last, so listeners find all the flags above already set.
    if (LogicEventSystem* bus = events()) bus->GMSwitch.FireEvent(engine::doors::key(), LogicEventArgs(), true);
}

// The server's word on the real-name registration, at login and as the answer to one: the
// play-time limit takes it whichever scene runs, then the windows hear it.
void NetworkStatusManager::processSRealNameStatus(pto::Message* message, zeph::net::PtoWatcher*) {
    const auto* status = pto::message_cast<pto::user::SRealNameStatus>(message);
    // A message whose isaddopen is false is dropped whole: neither the certification nor the event
    // follows.
    if (status == nullptr || !status->isaddopen()) return;
    PlatformLink::get().setCertification(status->realnameflag(), status->isadult());
    if (LogicEventSystem* bus = events()) bus->RealNameStatus->FireEvent(engine::doors::key(), LogicEventArgs(), true);
}

void NetworkStatusManager::processSNetpasSwitch(pto::Message* message, zeph::net::PtoWatcher*) {
    auto* sw = pto::message_cast<pto::user::SNetpasSwitch>(message);
    if (sw == nullptr) return;
    // Switching on may start a lookup, which posts from a thread of its own. Switching off only
    // stores the flag: a running lookup goes on, and an address already found stays.
    Netpas::setIsOpenNetpas(sw->netpasswitch());
}
