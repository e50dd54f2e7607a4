#pragma once

namespace app {

// The battle scene as the settings panel and the login flow reach it: exit, leave, shadows.
void installBattleSceneLinks();
void uninstallBattleSceneLinks();

}  // namespace app
