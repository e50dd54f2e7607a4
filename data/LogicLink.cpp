#include "data/LogicLink.h"

#include <string>
#include <utility>

#include "engine/base/Acts.h"

namespace data {

namespace {

LogicLink::SendSink& sink() {
    static auto* s = new LogicLink::SendSink();
    return *s;
}

}  // namespace

zeph::net::PtoInvoker& LogicLink::invoker() {
    // The connection lives for the whole process, so the static stores can unregister from
    // its table while the process exits.
    return LogicNet::Instance()->m_invoker;
}

void LogicLink::off(Registration& registration) {
    if (registration.id != 0) invoker().unregisterHandler(registration.id, registration.token);
    registration = {};
}

bool LogicLink::hasSendSink() { return static_cast<bool>(sink()); }

bool LogicLink::sendToSink(int id, const google::protobuf::MessageLite& message) {
    // The connection checks its own sends; the sink stands in for it.
    if (!engine::acts::allow(engine::acts::Act::Send, message.GetTypeName())) return false;
    sink()(id, message);
    return true;
}

LogicLink::SendSink LogicLink::setSendSink(SendSink s) { return std::exchange(sink(), std::move(s)); }

void LogicLink::stopHearing(Hearing& hearing) {
    if (hearing.id != 0) LogicNet::Instance()->stopHearing(hearing.id, hearing.token);
    hearing = {};
}

void LogicLink::dispatch(int id, pto::Message* message) {
    const engine::acts::Scope handling(engine::acts::Context::Handling,
                                       message != nullptr ? message->GetTypeName() : std::to_string(id));
    LogicNet::Instance()->dispatch(zeph::net::PtoWatcher::PtoUnit{id, message}, nullptr);
}

}  // namespace data
