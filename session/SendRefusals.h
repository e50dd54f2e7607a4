#pragma once

#include <cstdint>

// The sends the logic connection refused for want of a connection (not connected, or the socket
// gone) since start; what the tests read, apart from LogicNet so its users need not rebuild.
// A player's press whose send is refused is told so; a refresh the player did not ask for (made
// while a BackgroundSends lives on the thread) is only logged, so its refusals count apart.
uint64_t logicSendsRefused();
uint64_t logicBackgroundSendsRefused();
// The refreshes the player did not ask for that the connection took, since start: what a check of
// a press's own sends leaves out.
uint64_t logicBackgroundSendsTaken();

class BackgroundSends {
public:
    BackgroundSends();
    ~BackgroundSends();
    BackgroundSends(const BackgroundSends&) = delete;
    BackgroundSends& operator=(const BackgroundSends&) = delete;
};
