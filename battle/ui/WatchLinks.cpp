/*
 * Answers the watch windows' default questions from the view links and the device, for when no
 * other WatchLinks is installed.
 */
#include "battle/ui/WatchLinks.h"

#include "battle/ui/LinkReads.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"

bool WatchLinks::isBattleScene() const {
    SEAM_DEFAULT();
    return ViewScene::get().hasGameScene();
}

bool WatchLinks::hasWorldLayer() const {
    SEAM_DEFAULT();
    return ViewScene::get().hasWorldLayer();
}

bool WatchLinks::isDemonKing(int key) const {
    SEAM_DEFAULT();
    // Asks through the virtual methods, so an override of either check also decides this answer.
    if (!isBattleScene() || !hasWorldLayer()) return false;
    const ViewEntity* view = ViewScene::get().getViewEntityByKey(key);
    return view != nullptr && view->demonFlag;
}

bool WatchLinks::isWideScreen() const {
    SEAM_DEFAULT();
    return linkreads::wideScreen();
}

int64_t WatchLinks::monotonicMs() const {
    SEAM_DEFAULT();
    return linkreads::monotonicMs();
}
