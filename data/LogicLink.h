#pragma once

// The one place where the stores meet the logic connection: registering handlers on its
// handler table, casting what arrives, and sending. Tests put a send sink in place of the
// connection.

#include <google/protobuf/message_lite.h>

#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/base/DoorKey.h"
#include "engine/base/Log.h"
#include "net/Message.h"
#include "net/ProtocolMap.h"
#include "net/PtoInvoker.h"
#include "session/LogicNet.h"

namespace data {

class LogicLink {
public:
    // One registration; `id` 0 when nothing was registered.
    struct Registration {
        int id = 0;
        zeph::net::PtoInvoker::Token token = 0;
    };
    // Receives every message a store sends, with its registered id, instead of the connection.
    using SendSink = std::function<void(int id, const google::protobuf::MessageLite& message)>;

    // Registers `handler` under the registered id of T. The handler sees only messages of
    // class T: a null message or one of another class is ignored with a log line. Only the
    // holders of the door key register (engine/base/DoorKey.h): the stores, session/, the
    // doors; window code hears the server through its doors.
    template <class T, class Owner>
    static Registration on(engine::doors::Key key, Owner* owner, void (Owner::*handler)(const T&)) {
        return on<T>(key, [owner, handler](const T& message) { (owner->*handler)(message); });
    }
    template <class T>
    static Registration on(engine::doors::Key key, std::function<void(const T&)> handler) {
        const int id = idOf<T>();
        if (id < 0) {
            engine::log("LogicLink: %s has no message id; not registered", typeid(T).name());
            return {};
        }
        return on(key, id, handlerOf<T>(std::move(handler)));
    }
    // Registers a handler made by handlerOf under id.
    static Registration on(engine::doors::Key key, int id, zeph::net::PtoInvoker::Handler handler);
    // The handler on() puts on the table for T, which registers nothing itself.
    template <class T>
    static zeph::net::PtoInvoker::Handler handlerOf(std::function<void(const T&)> handler) {
        return [id = idOf<T>(), handler = std::move(handler)](pto::Message* message, zeph::net::PtoWatcher*) {
            const T* typed = pto::message_cast<T>(message);
            if (typed == nullptr) {
                engine::log("LogicLink: message %d is %s, not the registered class; ignored", id,
                            message == nullptr ? "null" : message->GetTypeName().c_str());
                return;
            }
            handler(*typed);
        };
    }
    // Removes the registration if it is still the one on the table; empties it. With the key
    // too: a registration is two numbers a window could write.
    static void off(engine::doors::Key key, Registration& registration);

    // Hears T beside the handler on the table, after it, never in its place (LogicNet::hearAfter);
    // `id` 0 when nothing was joined.
    struct Hearing {
        int id = 0;
        LogicNet::HearerToken token = 0;
    };
    static Hearing hearAfter(engine::doors::Key key, int id, zeph::net::PtoInvoker::Handler hearer);
    // With the key too, as off() is.
    static void stopHearing(engine::doors::Key key, Hearing& hearing);

    // Sends a copy of the message on the logic connection (or to the sink); false when it was
    // not queued (no connection, a replay playing, a class without id).
    template <class T>
    static bool send(const T& message) {
        const int id = idOf<T>();
        if (id < 0) {
            engine::log("LogicLink: %s has no message id; not sent", message.GetTypeName().c_str());
            return false;
        }
        if (hasSendSink()) return sendToSink(id, message);
        return LogicNet::Instance()->SendCmd(new T(message), false);
    }
    // Installs the sink (null: sends go to the connection again); returns the previous one.
    static SendSink setSendSink(SendSink sink);

    // Hands a received message to its handler, as the connection's dispatch does; with the key,
    // or a window could hand a store a message the server never sent.
    static void dispatch(engine::doors::Key key, int id, pto::Message* message);
    // The id of the message being handled now, -1 outside a dispatch (LogicNet::dispatching).
    static int dispatching();
    template <class T>
        requires std::is_base_of_v<google::protobuf::MessageLite, T>
    static void dispatch(engine::doors::Key key, int id, T* message) {
        if (message == nullptr) return dispatch(key, id, static_cast<pto::Message*>(nullptr));
        auto view = pto::StockMessage<T>::borrow(*message);
        dispatch(key, id, &view);
    }
    // The logic connection's handler table.
    static zeph::net::PtoInvoker& invoker();

    template <class T>
    static int idOf() {
        return zeph::net::ProtocolMap::idOf<T>();
    }

private:
    static bool hasSendSink();
    static bool sendToSink(int id, const google::protobuf::MessageLite& message);
};

}  // namespace data
