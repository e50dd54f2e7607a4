#include "battle/ui/WatchLinks.h"

#include <chrono>

#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "platform/DeviceManager.h"

bool WatchLinks::isBattleScene() const { return ViewScene::get().hasGameScene(); }

bool WatchLinks::hasWorldLayer() const { return ViewScene::get().hasWorldLayer(); }

bool WatchLinks::isDemonKing(int key) const {
    const ViewSceneLinks& scene = ViewScene::get();
    if (!isBattleScene() || !hasWorldLayer()) return false;
    const ViewEntity* view = scene.getViewEntityByKey(key);
    return view != nullptr && view->demonFlag;
}

bool WatchLinks::isWideScreen() const { return DeviceManager::s_Instance.isWideScreen(); }

int64_t WatchLinks::monotonicMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
