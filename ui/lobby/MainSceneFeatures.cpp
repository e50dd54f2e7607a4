// The lobby features' handlers and refresh steps the core binds and calls. Each does nothing
// here; the lobby features fill them in.

#include "ui/lobby/MainScene.h"

void MainScene::initNewBoxButton() {}
