#include "data/LogicLink.h"

#include <utility>

namespace data {

namespace {

LogicLink::SendSink& sink() {
    static auto* s = new LogicLink::SendSink();
    return *s;
}

}  // namespace

zeph::net::PtoInvoker& LogicLink::invoker() {
    // Never destroyed: the static stores unregister from it while the process exits.
    static auto* table = new zeph::net::PtoInvoker();
    return *table;
}

void LogicLink::off(Registration& registration) {
    if (registration.id != 0) invoker().unregisterHandler(registration.id, registration.token);
    registration = {};
}

void LogicLink::sendMessage(int id, const google::protobuf::MessageLite& message) {
    if (id < 0) {
        engine::log("LogicLink: %s has no message id; not sent", message.GetTypeName().c_str());
        return;
    }
    if (sink()) sink()(id, message);
}

LogicLink::SendSink LogicLink::setSendSink(SendSink s) { return std::exchange(sink(), std::move(s)); }

void LogicLink::dispatch(int id, google::protobuf::MessageLite* message) {
    invoker().invokeProtocolHandler(zeph::net::PtoWatcher::PtoUnit{id, message}, nullptr);
}

}  // namespace data
