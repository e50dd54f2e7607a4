#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "events/LogicEventSet.h"
#include "net/PtoWatcher.h"

namespace pto {
class Message;
}

// Keeps both server connections alive on the main thread: retries the logic connection
// every 2 s while it is down, watches the battle connection during a network battle, shows
// the waiting and network-error boxes of these states, sends the login and reconnect
// requests and turns the login replies and server switches into state and events.
class NetworkStatusManager : public ILogicEventHandler {
public:
    // The step of the retry and of the battle watch.
    static constexpr float kCheckInterval = 2.0f;
    // Consecutive failed logic connects retried silently; the next one shows the box.
    static constexpr int kSilentLogicFailures = 4;
    static constexpr int kMaxBattleReconnects = 10;
    // A battle reconnect still connecting after this long is closed.
    static constexpr float kBattleConnectLimit = 3.9f;

    // Texts by id.
    static constexpr int kTextBattleConnecting = 301;
    static constexpr int kTextSyncError = 304;
    static constexpr int kTextLogicLost = 4002;
    static constexpr int kTextBattleLost = 4005;

    static NetworkStatusManager* getSingleton();

    void init();
    void deinit();
    void Update(float dt);

    bool connectLogicServer();
    void connectBattleNet(bool reconnect, int kind);
    void setBattleServer(const char* address, int port, unsigned long matchId, int playerIndex, int teamIndex);
    // False, logged, when the connection refused it.
    bool sendLogin(bool unused);
    void sendReconnect();
    // Reconnects wait while a box that asks the player about the session is up: the box keeps
    // the hold and lets it go when it goes, answered or taken down with its scene. The last hold
    // let go turns reconnects back on, and a connection that came up meanwhile is reconnected
    // then, as after any drop.
    std::shared_ptr<void> holdReconnects();
    void checkBattleNetState(float dt);
    // Drops both connections so that they are built again on the new network. Main thread.
    void deviceNetworkStatusChanged();
    // The device layer's notice, from any thread: acted on by the next Update.
    void notifyNetworkStatusChanged() { m_networkChanged.store(true); }

    void processSLogin(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void processSLoginFormLI(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void processSGMSwitch(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void processSNetpasSwitch(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void processSRealNameStatus(pto::Message* message, zeph::net::PtoWatcher* watcher);

    bool OnConnectLogicNetCallBack(const LogicEventArgs& args);
    bool OnCallLogicClose(const LogicEventArgs& args);
    bool OnSycError(const LogicEventArgs& args);

    // Fields in the order of the record; read and written by the scenes as the Parts say.
    bool m_bPendingReconnect = false;
    std::string m_szAccountName;
    std::string m_szAccountPassword;
    std::string m_szBattleServerAddress;
    int m_iBattleServerPort = -1;
    uint64_t m_ullMatchId = 0;
    int m_iPlayerIndex = 0;
    int m_iTeamIndex = 0;
    float m_fBattleConnectTimer = 0;
    int m_iLogicConnectFailures = 0;
    int m_iBattleReconnectAttempts = 0;
    bool m_bReconnectEnabled = true;
    int64_t m_llLastLogicRetryTime = 0;
    bool m_bBattleReconnectPending = false;

    // The accumulator of the 2-second step.
    static float s_fCheckAccumulator;

private:
    NetworkStatusManager() = default;
    void startBattleReconnect();
    void retryLogicFromBox();
    bool logicUp();
    void letReconnectsGo();

    std::atomic<bool> m_networkChanged{false};
    std::weak_ptr<void> m_reconnectHold;
    // The connection came up while reconnects were held: its reconnect waits for their release.
    bool m_bReconnectHeldBack = false;
};
