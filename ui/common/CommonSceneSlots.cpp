/*
 * Gives helpers access to the scene layer through a cast of the running scene and an installed
 * callback.
 */
#include "ui/common/CommonSceneSlots.h"

#include "engine/Director.h"
#include "engine/Node.h"

namespace ui::common {

namespace {
std::function<int()>& sceneTypeSource() {
    static std::function<int()> source;
    return source;
}
}  // namespace

CommonSceneSlots* runningCommonScene() {
    // The cast yields null both without a running scene and for other scene types, so callers must
    // check.
    return dynamic_cast<CommonSceneSlots*>(engine::Director::getInstance().getRunningScene());
}

void setSceneTypeSource(std::function<int()> source) { sceneTypeSource() = std::move(source); }

int currentSceneType() {
    const auto& source = sceneTypeSource();
    return source ? source() : -1;
}

}  // namespace ui::common
