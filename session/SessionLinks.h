#pragma once

// What the connections ask of the layers above them, one small interface per layer. Each
// upper layer installs its implementation at start-up (install(&impl), install(nullptr) to
// remove it); until then the default answers "nothing there": no scene, no box, no store.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/DoorKey.h"
#include "util/BoxAbout.h"
#include "util/Neighbour.h"

namespace pto {
class Message;
namespace user {
class CLogin;
class SGMSwitch;
}  // namespace user
}  // namespace pto

namespace session {

// Each link is a seam: Link::install(&impl), Link::get(), Link::remove(&impl).
template <class Link>
using Installed = korvo_util::Neighbour<Link>;

// The last platform login result, kept by the scene manager.
struct LoginData {
    uint32_t channelType = 0;
    std::string guestId;
    std::string mobileInfo;
    std::string account;
    std::string accountId;
    std::string loginType;
    std::string token;
    std::string timestamp;
    std::string sign;
};

// The running scene's type, the start scene's state and the scene manager's login data (ui/). What
// the session tells a scene goes as a notice (SessionNotices.h), never through this link.
class UiLink : public Installed<UiLink> {
public:
    enum SceneType : int { kNoScene = 0, kStartScene = 2, kBattleScene = 4 };
    using Callback = std::function<void()>;

    virtual ~UiLink() = default;
    virtual int sceneType() { SEAM_DEFAULT(); return kNoScene; }

    // Start scene: present, its server open and its address known; which connect it awaits.
    virtual bool startSceneReady() { SEAM_DEFAULT(); return false; }
    virtual bool startSceneAwaitsFirstConnect() { SEAM_DEFAULT(); return false; }
    virtual bool startSceneAwaitsSecondConnect() { SEAM_DEFAULT(); return false; }

    // The scene manager's login data and reconnect data; fills the version and device
    // fields of a login request.
    virtual LoginData loginData() { SEAM_DEFAULT(); return {}; }
    virtual std::string reconnectToken() { SEAM_DEFAULT(); return {}; }
    virtual std::string reconnectUserId() { SEAM_DEFAULT(); return {}; }
    virtual void initLoginOpData(pto::user::CLogin&) { SEAM_DEFAULT(); }
};

// Player data stores, texts and the server clock (data/, with the workshop switch).
class DataLink : public Installed<DataLink> {
public:
    virtual ~DataLink() = default;
    // UI text by id; " " when there is none.
    virtual std::string text(int id) { SEAM_DEFAULT(); return " "; }
    // Server time in seconds.
    virtual int64_t serverTimeSeconds() { SEAM_DEFAULT(); return 0; }
    virtual int matchArea() { SEAM_DEFAULT(); return 0; }
    virtual void setMatchArea(int area) { SEAM_DEFAULT(); }
    virtual std::string ownUserId() { SEAM_DEFAULT(); return {}; }
    virtual std::string frameServerAddress() { SEAM_DEFAULT(); return {}; }
    virtual int frameServerPort() { SEAM_DEFAULT(); return 0; }
    virtual void setGmFlag(bool on) { SEAM_DEFAULT(); }
    virtual void setBindPhoneTip(bool on) { SEAM_DEFAULT(); }
    virtual void setSerialCodeOpen(bool on) { SEAM_DEFAULT(); }
    virtual void setInviteRewardEnabled(bool on) { SEAM_DEFAULT(); }
    virtual void setCreativeWorkshopOpen(bool on) { SEAM_DEFAULT(); }
    virtual void requestHistoryChatRecords() { SEAM_DEFAULT(); }
};

// The device, the platform login layer and the play-time limits (platform/).
class PlatformLink : public Installed<PlatformLink> {
public:
    virtual ~PlatformLink() = default;
    // Stores the function the host's network-change notice calls (on any thread); the key's
    // holders only.
    virtual void setNetworkStatusChanged(engine::doors::Key key, std::function<void()> callback) { SEAM_DEFAULT(); }
    virtual void queryBindPhone(int kind) { SEAM_DEFAULT(); }
    virtual void initAntiAddiction(const pto::user::SGMSwitch& message) { SEAM_DEFAULT(); }
    // AntiAddictionMgr::SetCertification, as the server tells it (no sync back).
    virtual void setCertification(bool registered, bool adult) { SEAM_DEFAULT(); }
    virtual std::string packageName() { SEAM_DEFAULT(); return {}; }
    virtual std::string phoneBrand() { SEAM_DEFAULT(); return {}; }
    virtual std::string buildVersion() { SEAM_DEFAULT(); return {}; }
    virtual int simOperator() { SEAM_DEFAULT(); return 3; }
    virtual int netType() { SEAM_DEFAULT(); return -1; }
    virtual int signalStrength() { SEAM_DEFAULT(); return 0; }
    virtual std::string versionString() { SEAM_DEFAULT(); return {}; }
    virtual std::string externalDir() { SEAM_DEFAULT(); return {}; }
    virtual void pingHost(const std::string& host, int count) { SEAM_DEFAULT(); }
};

// The battle scene and the battle's managers (battle/).
class BattleSceneLink : public Installed<BattleSceneLink> {
public:
    virtual ~BattleSceneLink() = default;
    virtual bool battleScenePresent() { SEAM_DEFAULT(); return false; }
    virtual bool battleRunning() { SEAM_DEFAULT(); return false; }
    // A battle manager exists and the battle is a network one (not a local single game).
    virtual bool networkBattle() { SEAM_DEFAULT(); return false; }
    virtual void exitGameScene(bool a, bool b) { SEAM_DEFAULT(); }
    virtual void sendLeaveBattle() { SEAM_DEFAULT(); }
    // Whether the leave's battle log would go now, carrying the match: the own seat's record is
    // held.
    virtual bool leaveReportsMatch() { SEAM_DEFAULT(); return false; }
    virtual void setServerFrame(int frame) { SEAM_DEFAULT(); }
};

// The battle connection as the connection state sees it; the battle connection implements it.
class BattleLink : public Installed<BattleLink> {
public:
    virtual ~BattleLink() = default;
    virtual bool isConnected() { SEAM_DEFAULT(); return false; }
    virtual bool isConnecting() { SEAM_DEFAULT(); return false; }
    virtual void connect(const std::string& address, int port, uint64_t matchId, int playerIndex) {
        SEAM_DEFAULT();
    }
    virtual void reconnect(const std::string& address, int port, uint64_t matchId, int playerIndex, int kind) {
        SEAM_DEFAULT();
    }
    virtual void close(int reason, bool flag) { SEAM_DEFAULT(); }
    // Takes ownership of the message; without a battle connection it is deleted unsent.
    virtual bool sendCmd(pto::Message* message, bool reliable);
    virtual void setPlayerIndex(int index) { SEAM_DEFAULT(); }
    // A new server frame count, taken once.
    virtual bool takeServerFrame(int& frame) { SEAM_DEFAULT(); return false; }
};

}  // namespace session
