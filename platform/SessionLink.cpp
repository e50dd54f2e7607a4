#include "platform/SessionLink.h"

#include "engine/base/Log.h"
#include "net/ProtocolMap.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"

namespace platform {

namespace {

class PlatformDeviceSide : public DeviceSide {
public:
    void setNetworkStatusChanged(std::function<void()> callback) override {
        DeviceManager::s_Instance.setNetworkStatusChanged(std::move(callback));
    }
    void onGMSwitch(const pto::user::SGMSwitch& message) override { AntiAddictionMgr::s_Instance.Init(&message); }
    void queryBindPhone(int arg) override {
        if (SDKManager* sdk = SDKManager::current()) sdk->queryBindPhone(arg);
    }
};

SessionLink g_none;
SessionLink* g_link = nullptr;
PlatformDeviceSide g_device;

}  // namespace

void installSessionLink(SessionLink* link) {
    g_link = link;
    if (link) link->attachDevice(&g_device);
}

SessionLink& sessionLink() { return g_link ? *g_link : g_none; }

DeviceSide& deviceSide() { return g_device; }

void sendToLogic(std::unique_ptr<pto::Message> message) {
    if (!message) return;
    int id = zeph::net::ProtocolMap::getProtocolTypeId(*message);
    if (id < 0) {
        engine::log("sendToLogic: %s has no message id; dropped", message->GetTypeName().c_str());
        return;
    }
    sessionLink().sendCmd(id, std::move(message));
}

}  // namespace platform
