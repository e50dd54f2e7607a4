#pragma once

#include <cstdint>

// The sends the logic connection refused for want of a connection (not connected, or the socket
// gone) since start; what the tests read, apart from LogicNet so its users need not rebuild.
uint64_t logicSendsRefused();
