#pragma once

// What the connections ask of the layers above them, one small interface per layer. Each
// upper layer installs its implementation at start-up (install(&impl), install(nullptr) to
// remove it); until then the default answers "nothing there": no scene, no box, no store.

#include <cstdint>
#include <functional>
#include <string>

namespace pto {
class Message;
namespace user {
class CLogin;
class SGMSwitch;
}  // namespace user
}  // namespace pto

namespace session {

template <class Link>
class Installed {
public:
    static void install(Link* link) { current_ = link; }
    static Link& get() {
        static Link fallback;
        return current_ != nullptr ? *current_ : fallback;
    }

private:
    static inline Link* current_ = nullptr;
};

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

// Scenes, the scene manager and the modal boxes (ui/).
class UiLink : public Installed<UiLink> {
public:
    enum SceneType : int { kNoScene = 0, kStartScene = 2, kBattleScene = 4 };
    using Callback = std::function<void()>;

    virtual ~UiLink() = default;
    virtual int sceneType() { return kNoScene; }

    // Start scene: present, its server open and its address known; which connect it awaits.
    virtual bool startSceneReady() { return false; }
    virtual bool startSceneAwaitsFirstConnect() { return false; }
    virtual bool startSceneAwaitsSecondConnect() { return false; }
    virtual void startSceneFirstConnected() {}
    virtual void startSceneSecondConnected() {}

    // The scene manager's login data and reconnect data; fills the version and device
    // fields of a login request.
    virtual LoginData loginData() { return {}; }
    virtual std::string reconnectToken() { return {}; }
    virtual std::string reconnectUserId() { return {}; }
    virtual void initLoginOpData(pto::user::CLogin&) {}

    virtual void showLinkingBox(const std::string& text, bool autoHide) {}
    virtual void hideLinkingBox() {}
    virtual void showNetErrorBox(const std::string& text, Callback onSure, Callback onCancel) {}
    // The modal-box manager's switch of the network-error box.
    virtual void setNetErrorBoxAllowed(bool allowed) {}
};

// Player data stores, texts and the server clock (data/, with the workshop switch).
class DataLink : public Installed<DataLink> {
public:
    virtual ~DataLink() = default;
    // UI text by id; " " when there is none.
    virtual std::string text(int id) { return " "; }
    // Server time in seconds.
    virtual int64_t serverTimeSeconds() { return 0; }
    virtual int matchArea() { return 0; }
    virtual void setMatchArea(int area) {}
    virtual std::string ownUserId() { return {}; }
    virtual std::string frameServerAddress() { return {}; }
    virtual int frameServerPort() { return 0; }
    virtual void setGmFlag(bool on) {}
    virtual void setBindPhoneTip(bool on) {}
    virtual void setSerialCodeOpen(bool on) {}
    virtual void setInviteRewardEnabled(bool on) {}
    virtual void setCreativeWorkshopOpen(bool on) {}
    virtual void requestHistoryChatRecords() {}
};

// The device, the platform login layer and the play-time limits (platform/).
class PlatformLink : public Installed<PlatformLink> {
public:
    virtual ~PlatformLink() = default;
    // Stores the function the host's network-change notice calls (on any thread).
    virtual void setNetworkStatusChanged(std::function<void()> callback) {}
    virtual void queryBindPhone(int kind) {}
    virtual void initAntiAddiction(const pto::user::SGMSwitch& message) {}
    virtual std::string packageName() { return {}; }
    virtual std::string phoneBrand() { return {}; }
    virtual std::string buildVersion() { return {}; }
    virtual int simOperator() { return 3; }
    virtual int netType() { return -1; }
    virtual int signalStrength() { return 0; }
    virtual std::string versionString() { return {}; }
    virtual std::string externalDir() { return {}; }
    virtual void pingHost(const std::string& host, int count) {}
};

// The battle scene and the battle's managers (battle/).
class BattleSceneLink : public Installed<BattleSceneLink> {
public:
    virtual ~BattleSceneLink() = default;
    virtual bool battleScenePresent() { return false; }
    virtual bool battleRunning() { return false; }
    // A battle manager exists and the battle is a network one (not a local single game).
    virtual bool networkBattle() { return false; }
    virtual void exitGameScene(bool a, bool b) {}
    virtual void sendLeaveBattle() {}
    virtual void setServerFrame(int frame) {}
    virtual void setMatchId(uint64_t matchId) {}
    virtual void setAllowDeterminismFile(bool on) {}
};

// The battle connection as the connection state sees it; the battle connection implements it.
class BattleLink : public Installed<BattleLink> {
public:
    virtual ~BattleLink() = default;
    virtual bool isConnected() { return false; }
    virtual bool isConnecting() { return false; }
    virtual void connect(const std::string& address, int port, uint64_t matchId, int playerIndex) {}
    virtual void reconnect(const std::string& address, int port, uint64_t matchId, int playerIndex, int kind) {}
    virtual void close(int reason, bool flag) {}
    // Takes ownership of the message; without a battle connection it is deleted unsent.
    virtual bool sendCmd(pto::Message* message, bool reliable);
    virtual void setPlayerIndex(int index) {}
    // A new server frame count, taken once.
    virtual bool takeServerFrame(int& frame) { return false; }
};

}  // namespace session
