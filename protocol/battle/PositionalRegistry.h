#pragma once

#include <string>

#include "protocol/battle/PositionalMessage.h"

namespace pto {

// Ids of the positional packages (battle, proxy), from the PTO_POSITIONAL_MESSAGE rows of
// the message id table. Their classes are not protobuf-lite messages, so they are not in
// zeph::net::ProtocolMap; this registry answers the same questions for them. Filled on
// the main thread before any network thread starts, then only read.
class PositionalRegistry {
public:
    using Factory = PositionalMessage* (*)();

    static void initRegistry();
    static void deInit();

    template <class T>
    static void registerProtocol(int id) {
        registerProtocol(id, &T::default_instance(), [] { return static_cast<PositionalMessage*>(new T()); });
    }
    // Sets the id of the class of `prototype` (its default instance) and the factory of id,
    // each replacing an earlier entry.
    static void registerProtocol(int id, const PositionalMessage* prototype, Factory factory);

    // -1 when the class is not registered.
    static int getProtocolTypeId(const void* prototype);
    static int getProtocolTypeId(const PositionalMessage& msg);
    // A new empty message owned by the caller; null when the id has no positional class.
    static PositionalMessage* createProtocol(int id);
};

}  // namespace pto
