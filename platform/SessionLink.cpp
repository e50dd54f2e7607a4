/*
 * Joins the platform layer to the logic connection in both directions. Outgoing messages get their
 * id from the protocol map and leave through the installed link, while the link's requests to the
 * device are forwarded by one static object to the managers that handle them.
 */
#include "platform/SessionLink.h"

#include "engine/base/Log.h"
#include "net/ProtocolMap.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "util/Neighbour.h"

namespace platform {

namespace {

class PlatformDeviceSide : public DeviceSide {
public:
    void setNetworkStatusChanged(engine::doors::Key key, std::function<void()> callback) override {
        DeviceManager::s_Instance.setNetworkStatusChanged(key, std::move(callback));
    }
    void onGMSwitch(const pto::user::SGMSwitch& message) override { AntiAddictionMgr::s_Instance.Init(&message); }
    void queryBindPhone(int arg) override {
        if (SDKManager* sdk = SDKManager::current()) sdk->queryBindPhone(arg);
    }
};

PlatformDeviceSide g_device;

}  // namespace

void installSessionLink(SessionLink* link) {
    using Holder = korvo_util::Neighbour<SessionLink>;
    Holder::install(link);
    // The device side is handed over only once the holder really has this link; null, which
    // uninstalls, skips it. The pointer refers to a static object, so the link does not own it.
    if (link != nullptr && Holder::installed() == link) link->attachDevice(&g_device);
}

void removeSessionLink(SessionLink* link) { korvo_util::Neighbour<SessionLink>::remove(link); }

SessionLink& sessionLink() { return korvo_util::Neighbour<SessionLink>::get(); }

DeviceSide& deviceSide() { return g_device; }

void sendToLogic(std::unique_ptr<pto::Message> message) {
    if (!message) return;
    int id = zeph::net::ProtocolMap::getProtocolTypeId(*message);
    // A negative id means the map does not know the message class.
    if (id < 0) {
        engine::log("sendToLogic: %s has no message id; dropped", message->GetTypeName().c_str());
        return;
    }
    sessionLink().sendCmd(id, std::move(message));
}

}  // namespace platform
