/*
 * Expands the id table into one ProtocolMap registration per row, binding each message type to its
 * id; deInit() clears the whole map.
 */
#include "protocol/PtoRegistry.h"

#include "PtoAllMessages.h"
#include "net/ProtocolMap.h"

namespace pto {

void PtoRegistry::initRegistry() {
#define PTO_MESSAGE(id, type) zeph::net::ProtocolMap::registerProtocol<type>(id);
#define PTO_POSITIONAL_MESSAGE(id, type) zeph::net::ProtocolMap::registerProtocol<type>(id);
#include "protocol/MessageIds.inc"
#undef PTO_POSITIONAL_MESSAGE
#undef PTO_MESSAGE
}

void PtoRegistry::deInit() { zeph::net::ProtocolMap::clear(); }

}  // namespace pto
