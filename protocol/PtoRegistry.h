#pragma once

namespace pto {

// Fills zeph::net::ProtocolMap with every message class of the id table (MessageIds.inc),
// stock and positional rows alike.
class PtoRegistry {
public:
    static void initRegistry();
    static void deInit();
};

}  // namespace pto
