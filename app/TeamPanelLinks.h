#pragma once

namespace app {

// The lobby team panel's model widgets: the outline node and the hero and pet models.
void installTeamPanelLinks();
void uninstallTeamPanelLinks();

}  // namespace app
