#pragma once

// The one place where the stores meet the logic connection: registering handlers on its
// handler table, casting what arrives, and sending. Until the connection exists it keeps its
// own handler table (which outlives the static stores) and a replaceable send sink.

#include <google/protobuf/message_lite.h>

#include <functional>
#include <string>
#include <typeinfo>

#include "engine/base/Log.h"
#include "net/ProtocolMap.h"
#include "net/PtoInvoker.h"

namespace data {

class LogicLink {
public:
    // One registration; `id` 0 when nothing was registered.
    struct Registration {
        int id = 0;
        zeph::net::PtoInvoker::Token token = 0;
    };
    // Receives every message a store sends, with its registered id.
    using SendSink = std::function<void(int id, const google::protobuf::MessageLite& message)>;

    // Registers `handler` under the registered id of T. The handler sees only messages of
    // class T: a null message or one of another class is ignored with a log line.
    template <class T, class Owner>
    static Registration on(Owner* owner, void (Owner::*handler)(const T&)) {
        return on<T>([owner, handler](const T& message) { (owner->*handler)(message); });
    }
    template <class T>
    static Registration on(std::function<void(const T&)> handler) {
        const int id = idOf<T>();
        if (id < 0) {
            engine::log("LogicLink: %s has no message id; not registered", typeid(T).name());
            return {};
        }
        auto token = invoker().registerHandler(
            id, [id, handler = std::move(handler)](google::protobuf::MessageLite* message, zeph::net::PtoWatcher*) {
                const T* typed = dynamic_cast<const T*>(message);
                if (typed == nullptr) {
                    engine::log("LogicLink: message %d is %s, not the registered class; ignored", id,
                                message == nullptr ? "null" : message->GetTypeName().c_str());
                    return;
                }
                handler(*typed);
            });
        return {id, token};
    }
    // Removes the registration if it is still the one on the table; empties it.
    static void off(Registration& registration);

    // Sends the message on the logic connection (dropped while no sink is installed).
    template <class T>
    static void send(const T& message) {
        sendMessage(idOf<T>(), message);
    }
    static void sendMessage(int id, const google::protobuf::MessageLite& message);
    // Installs the sink (null: sent messages are dropped); returns the previous one.
    static SendSink setSendSink(SendSink sink);

    // Hands a received message to its handler, as the connection's dispatch does.
    static void dispatch(int id, google::protobuf::MessageLite* message);
    static zeph::net::PtoInvoker& invoker();

    template <class T>
    static int idOf() {
        return zeph::net::ProtocolMap::getProtocolTypeId(&T::default_instance());
    }
};

}  // namespace data
