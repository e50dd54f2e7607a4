#pragma once

#include <functional>
#include <type_traits>
#include <unordered_map>

#include "net/Message.h"

namespace zeph::net {

// False until the registry's static instance exists and again after it is gone, so that
// lookups made outside its lifetime answer -1 instead of reading a dead table.
extern bool g_bInitMap;

// The message id table of both kinds of classes (stock and positional): a class (known by
// its key, the address of its default instance) to its fixed id, and an id to a factory of
// new empty messages. Filled on the main thread before any network thread starts, then
// only read, hence no locks.
class ProtocolMap {
public:
    using Factory = std::function<pto::Message*()>;

    ProtocolMap();
    ~ProtocolMap();
    ProtocolMap(const ProtocolMap&) = delete;
    ProtocolMap& operator=(const ProtocolMap&) = delete;

    // Sets the id of the class keyed prototype and the factory of id, each replacing an
    // earlier entry.
    static void registerProtocol(int id, const void* prototype, const Factory& factory);

    // A stock class is created behind a StockMessage<T>, a positional class as itself.
    template <class T>
    static void registerProtocol(int id) {
        if constexpr (std::is_base_of_v<pto::Message, T>) {
            registerProtocol(id, pto::classKeyOf<T>(), []() -> pto::Message* { return new T(); });
        } else {
            registerProtocol(id, pto::classKeyOf<T>(),
                             []() -> pto::Message* { return new pto::StockMessage<T>(); });
        }
    }

    // -1 when the class is not registered (or the registry is not alive).
    static int getProtocolTypeId(const void* prototype);
    static int getProtocolTypeId(const pto::Message& message) { return getProtocolTypeId(message.classKey()); }
    // The id of a stock message's class (any instance of it, the default one included).
    template <class T>
        requires(std::is_base_of_v<google::protobuf::MessageLite, T>)
    static int getProtocolTypeId(const T&) {
        return getProtocolTypeId(pto::classKeyOf<T>());
    }
    template <class T>
    static int idOf() {
        return getProtocolTypeId(pto::classKeyOf<T>());
    }
    // A new empty message owned by the caller; null when id has no factory.
    static pto::Message* createProtocol(int id);
    // Removes the factory of id only; the class keeps its id.
    static void unregisterProtocol(int id);
    static void clear();

    void registerProtocolMap(int id, const void* prototype);
    int getProtocolTypeIdMap(const void* prototype) const;
    void clearMap();

    static ProtocolMap s_Instance;
    static std::unordered_map<int, Factory> _pto_ctor;

private:
    std::unordered_map<const void*, int> ids_;
};

}  // namespace zeph::net
