#include "app/Answers.h"

#include "battle/model/CBattleSceneManager.h"
#include "data/role/RoleInfoManager.h"
#include "session/BattleLinks.h"

namespace app {

namespace {

// The battle connection's questions outside a battle scene: a running scene takes over the
// presence questions and hands the rest to this answer. Without a scene there is no battle,
// and the player watches exactly when the role store says so: the lobby connects
// before any battle scene exists, and the connect carries that bit.
class BattlePresenceAnswer : public session::BattlePresenceLink {
public:
    bool hasBattle() override { return false; }
    bool localSingleGame() override { return false; }
    bool pursueMode() override { return false; }
    bool observer() override { return RoleInfoManager::s_Instance.m_watching; }
    // The scene builder's flag of the battle scene built last (the practice scene).
    bool fixedScene() override { return CBattleSceneManager::Instance()->fixedScene; }
    // The map the role store holds for the battle being played.
    int mapParseValue(const std::string& key) override { return RoleInfoManager::s_Instance.m_mapInfo.GetInt(key); }
};

BattlePresenceAnswer g_battlePresenceAnswer;

}  // namespace

void installBattlePresenceAnswer() { session::BattlePresenceLink::install(&g_battlePresenceAnswer); }
void uninstallBattlePresenceAnswer() { session::BattlePresenceLink::remove(&g_battlePresenceAnswer); }

}  // namespace app
