#include "platform/PlatformShell.h"

namespace platform {

namespace {
PlatformShell g_none;
PlatformShell* g_shell = nullptr;
}  // namespace

void installShell(PlatformShell* s) { g_shell = s; }

PlatformShell& shell() { return g_shell ? *g_shell : g_none; }

}  // namespace platform
