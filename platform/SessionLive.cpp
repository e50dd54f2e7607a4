// The live links between this layer and the logic connection, in both directions.

#include "session/HttpFileDownload.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "session/SessionLinks.h"
#include "session/UPSMgr.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "platform/SessionLink.h"

namespace platform {

namespace {

// Stateless adapter: each call goes straight on to a singleton of the session side, looked up at
// the time of the call, so the link itself holds nothing that could go stale.
class LiveSessionLink : public SessionLink {
public:
    void sendCmd(int messageId, std::unique_ptr<pto::Message> message) override {
        // release() gives up the unique_ptr's ownership, so this layer no longer frees the message
        // after the call. Passing get() instead would destroy it on return.
        LogicNet::Instance()->SendCmd(message.release(), false);
    }
    // The returned token belongs with its key and message id: unregisterHandler takes all three,
    // so the caller has to keep them together.
    Token registerHandler(engine::doors::Key key, int messageId, Handler handler) override {
        return LogicNet::Instance()->m_invoker.registerHandler(key, messageId, handler);
    }
    void unregisterHandler(engine::doors::Key key, int messageId, Token token) override {
        LogicNet::Instance()->m_invoker.unregisterHandler(key, messageId, token);
    }
    void setIsSendServerStateEvent(bool on) override { UPSMgr::getInstance()->setIsSendServerStateEvent(on); }
    void sendServerStateEvent(int stateType, int code, const std::string& event, const std::string& detail,
                              bool flag) override {
        // The state type crosses the interface as a plain int and is cast without a range check,
        // so callers must pass a value of UPSMgr::ServerStateType. The two c_str() pointers are
        // valid just for this call.
        UPSMgr::getInstance()->sendServerStateEvent(static_cast<UPSMgr::ServerStateType>(stateType), code,
                                                    event.c_str(), detail.c_str(), flag);
    }
    void sendPingEvent(const std::string& target, float milliseconds) override {
        UPSMgr::getInstance()->sendPingEvent(target.c_str(), milliseconds);
    }
    void addDownload(const std::string& url) override { HttpFileDownload::getInstance()->addDownload(url.c_str()); }
    // Read afresh on each call, so a caller that needs one match id across several steps should
    // keep its own copy.
    uint64_t currentMatchId() override { return NetworkStatusManager::getSingleton()->m_ullMatchId; }
    // This layer's own link reaches its device side directly.
    void attachDevice(DeviceSide*) override {}
};

// What the connection asks of the device, answered by this layer.
class DevicePlatformLink : public session::PlatformLink {
public:
    // Requests that involve callbacks or switches go through deviceSide(), while the plain device
    // facts below are read from DeviceManager through device().
    void setNetworkStatusChanged(engine::doors::Key key, std::function<void()> callback) override {
        deviceSide().setNetworkStatusChanged(key, std::move(callback));
    }
    void queryBindPhone(int kind) override { deviceSide().queryBindPhone(kind); }
    void initAntiAddiction(const pto::user::SGMSwitch& message) override { deviceSide().onGMSwitch(message); }
    void setCertification(bool registered, bool adult) override {
        AntiAddictionMgr::s_Instance.SetCertification(registered, adult, true);
    }
    std::string packageName() override { return device().GetPackageName(); }
    std::string phoneBrand() override { return device().GetPhoneBrand(); }
    std::string buildVersion() override { return device().GetBuildVersion(); }
    int simOperator() override { return device().GetSimOpertor(); }
    int netType() override { return device().getNetType(); }
    int signalStrength() override { return device().GetSignalStrangth(); }
    std::string versionString() override { return device().GetVersionString(); }
    std::string externalDir() override { return device().GetExternalDir(); }
    void pingHost(const std::string& host, int count) override { device().PingIP(host, count); }

private:
    static DeviceManager& device() { return DeviceManager::s_Instance; }
};

}  // namespace

// Both links are handed over as raw pointers, so they are function-local statics: they are built
// on the first call and stay at the same address until the process exits. A second call installs
// the same two objects again. The classes are local to this source, which makes this function the
// way to obtain them.
void installLiveSessionLinks() {
    static LiveSessionLink link;
    static DevicePlatformLink platformLink;
    installSessionLink(&link);
    session::PlatformLink::install(&platformLink);
}

}  // namespace platform
