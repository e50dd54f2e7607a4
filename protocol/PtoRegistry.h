#pragma once

namespace pto {

// Fills zeph::net::ProtocolMap with every message class and its fixed id (MessageIds.inc).
class PtoRegistry {
public:
    static void initRegistry();
    static void deInit();
};

}  // namespace pto
