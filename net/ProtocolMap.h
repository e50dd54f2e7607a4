#pragma once

#include <google/protobuf/message_lite.h>

#include <functional>
#include <unordered_map>

namespace zeph::net {

// False until the registry's static instance exists and again after it is gone, so that
// lookups made outside its lifetime answer -1 instead of reading a dead table.
extern bool g_bInitMap;

// The message registry: a message class (known by the address of its default instance) to
// its fixed id, and an id to a factory of new empty messages. Filled on the main thread
// before any network thread starts, then only read, hence no locks.
class ProtocolMap {
public:
    using Factory = std::function<google::protobuf::MessageLite*()>;

    ProtocolMap();
    ~ProtocolMap();
    ProtocolMap(const ProtocolMap&) = delete;
    ProtocolMap& operator=(const ProtocolMap&) = delete;

    // Sets the id of prototype and the factory of id, each replacing an earlier entry.
    static void registerProtocol(int id, const void* prototype, const Factory& factory);

    template <class T>
    static void registerProtocol(int id) {
        const T* prototype = &T::default_instance();
        registerProtocol(id, prototype,
                         [prototype]() -> google::protobuf::MessageLite* { return prototype->New(); });
    }

    // -1 when the class is not registered (or the registry is not alive).
    static int getProtocolTypeId(const void* prototype);
    // A new empty message owned by the caller; null when id has no factory.
    static google::protobuf::MessageLite* createProtocol(int id);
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
