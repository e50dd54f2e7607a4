/*
 * Forwards install, remove and lookup of the shell to the Neighbour holder, so no pointer is kept
 * here.
 */
#include "platform/PlatformShell.h"

#include "util/Neighbour.h"

namespace platform {

void installShell(PlatformShell* s) { korvo_util::Neighbour<PlatformShell>::install(s); }
void removeShell(PlatformShell* s) { korvo_util::Neighbour<PlatformShell>::remove(s); }

PlatformShell& shell() { return korvo_util::Neighbour<PlatformShell>::get(); }

}  // namespace platform
