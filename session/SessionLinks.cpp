/*
 * Holds sendCmd's default body, because deleting the message needs its complete type.
 */
#include "session/SessionLinks.h"

#include "net/Message.h"

namespace session {

bool BattleLink::sendCmd(pto::Message* message, bool) {
    SEAM_DEFAULT();
    delete message;
    return false;
}

}  // namespace session
