/*
 * Carries the untemplated half of LogicLink: handlers, hearers and dispatches go to the LogicNet
 * singleton, while sends can be diverted to one process-wide sink. Registrations and hearings are
 * id and token pairs that the caller keeps and hands back to leave.
 */
#include "data/LogicLink.h"

#include <string>
#include <utility>

#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

namespace data {

namespace {

LogicLink::SendSink& sink() {
    // Allocated once and never deleted, so the sink can still be used while other statics are
    // destroyed at exit.
    static auto* s = new LogicLink::SendSink();
    return *s;
}

}  // namespace

zeph::net::PtoInvoker& LogicLink::invoker() {
    // The connection lives for the whole process, so the static stores can unregister from
    // its table while the process exits.
    return LogicNet::Instance()->m_invoker;
}

LogicLink::Registration LogicLink::on(engine::doors::Key key, int id, zeph::net::PtoInvoker::Handler handler) {
    return {id, invoker().registerHandler(key, id, handler)};
}

void LogicLink::off(engine::doors::Key key, Registration& registration) {
    // Id 0 marks an empty registration; the reset below makes a second off() harmless.
    if (registration.id != 0) invoker().unregisterHandler(key, registration.id, registration.token);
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

LogicLink::Hearing LogicLink::hearAfter(engine::doors::Key key, int id, zeph::net::PtoInvoker::Handler hearer) {
    // A class without a message id gives a negative id; the empty Hearing returned has id 0, which
    // stopHearing() skips.
    if (id < 0) return {};
    return {id, LogicNet::Instance()->hearAfter(key, id, std::move(hearer))};
}

void LogicLink::stopHearing(engine::doors::Key key, Hearing& hearing) {
    if (hearing.id != 0) LogicNet::Instance()->stopHearing(key, hearing.id, hearing.token);
    hearing = {};
}

int LogicLink::dispatching() { return LogicNet::Instance()->dispatching(); }

void LogicLink::dispatch(engine::doors::Key key, int id, pto::Message* message) {
    // Marks the handling until this function returns. A null message has no type name, so its id
    // serves: id 12 gives "12".
    const engine::acts::Scope handling(engine::doors::key(), engine::acts::Context::Handling,
                                       message != nullptr ? message->GetTypeName() : std::to_string(id));
    LogicNet::Instance()->dispatch(key, zeph::net::PtoWatcher::PtoUnit{id, message}, nullptr);
}

}  // namespace data
