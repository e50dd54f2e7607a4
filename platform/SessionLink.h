#pragma once

// The one seam between this layer and the logic connection (session). Every send on the
// logic connection, every handler registration on its table, the report service, the
// download queue and the current match id go through SessionLink; app/ installs the real one,
// which forwards to LogicNet, UPSMgr, HttpFileDownload and NetworkStatusManager. With none
// installed every call does nothing (messages are dropped, queries answer 0).
//
// The other direction: the logic connection calls up into the device through DeviceSide,
// which this layer implements; installing a link hands it this layer's DeviceSide once.

#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "net/Message.h"
#include "net/PtoInvoker.h"
#include "util/Seams.h"

namespace pto::user {
class SGMSwitch;
}

namespace platform {

// What the logic connection asks of the device.
class DeviceSide {
public:
    virtual ~DeviceSide() = default;
    // DeviceManager::setNetworkStatusChanged: run by the host's network-change notice.
    virtual void setNetworkStatusChanged(engine::doors::Key key, std::function<void()> callback) = 0;
    // AntiAddictionMgr::Init, on every switch message after login.
    virtual void onGMSwitch(const pto::user::SGMSwitch& message) = 0;
    // The platform SDK manager's queryBindPhone (nothing before the manager exists).
    virtual void queryBindPhone(int arg) = 0;
};

class SessionLink {
public:
    using Handler = zeph::net::PtoInvoker::Handler;
    using Token = zeph::net::PtoInvoker::Token;

    virtual ~SessionLink() = default;

    // LogicNet::SendCmd(message, false): sent only while the connection is up and no replay
    // plays; the message is consumed in every case.
    virtual void sendCmd(int messageId, std::unique_ptr<pto::Message> message) { SEAM_DEFAULT(); }
    // The logic connection's handler table: one handler per id, the last registration wins.
    // Only the holders of the door key register (engine/base/DoorKey.h).
    virtual Token registerHandler(engine::doors::Key, int messageId, Handler handler) { SEAM_DEFAULT(); return 0; }
    // Removes the handler only while it is still the one registered with the token.
    virtual void unregisterHandler(engine::doors::Key, int messageId, Token token) { SEAM_DEFAULT(); }
    // UPSMgr: server-state reports on or off, one server-state report, one ping report.
    virtual void setIsSendServerStateEvent(bool on) { SEAM_DEFAULT(); }
    virtual void sendServerStateEvent(int stateType, int code, const std::string& event,
                                      const std::string& detail, bool flag) { SEAM_DEFAULT(); }
    virtual void sendPingEvent(const std::string& target, float milliseconds) { SEAM_DEFAULT(); }
    // HttpFileDownload::addDownload.
    virtual void addDownload(const std::string& url) { SEAM_DEFAULT(); }
    // NetworkStatusManager's current match id.
    virtual uint64_t currentMatchId() { SEAM_DEFAULT(); return 0; }
    // Called once when the link is installed, with this layer's side of the device.
    virtual void attachDevice(DeviceSide* device) { SEAM_DEFAULT(); }
};

// The seam's holder (korvo_util::Neighbour). The caller keeps ownership; null uninstalls
// whatever is installed, removeSessionLink only its own. Installing calls attachDevice on the
// new link.
void installSessionLink(SessionLink* link);
void removeSessionLink(SessionLink* link);
SessionLink& sessionLink();
// This layer's implementation of the device side.
DeviceSide& deviceSide();

// Sends a message whose class has an id in the message registry; one without an id is
// dropped with a log line.
void sendToLogic(std::unique_ptr<pto::Message> message);
template <class T>
    requires std::is_base_of_v<google::protobuf::MessageLite, T>
void sendToLogic(std::unique_ptr<T> message) {
    if (message) sendToLogic(std::make_unique<pto::StockMessage<T>>(message.release()));
}

// The links to the real logic connection: this layer's SessionLink forwarding to LogicNet,
// UPSMgr, HttpFileDownload and NetworkStatusManager, and the connection's view of the device
// (DeviceManager, the play-time limits, the SDK manager). app/ calls it once at start-up.
void installLiveSessionLinks();

}  // namespace platform
