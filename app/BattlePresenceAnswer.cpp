#include "app/Answers.h"

#include "data/role/RoleInfoManager.h"
#include "session/BattleLinks.h"

namespace app {

namespace {

// The battle connection's questions outside a battle scene: a running scene takes over the
// whole interface and hands it back when it goes. Without a scene the other questions answer
// "no battle" by their defaults, and the player watches exactly when the role store says so:
// the lobby connects before any battle scene exists, and the connect carries that bit.
class BattlePresenceAnswer : public session::BattlePresenceLink {
public:
    bool observer() override { return RoleInfoManager::s_Instance.m_watching; }
};

BattlePresenceAnswer g_battlePresenceAnswer;

}  // namespace

void installBattlePresenceAnswer() { session::BattlePresenceLink::install(&g_battlePresenceAnswer); }
void uninstallBattlePresenceAnswer() { session::BattlePresenceLink::remove(&g_battlePresenceAnswer); }

}  // namespace app
