// The host's picker reporting a saved cover picture: the native entry (any host thread), the
// engine event it becomes on the engine thread, and the cover manager's default listener,
// which opens the crop window over the main lobby.
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

engine::EventListenerCustom* g_coverListener = nullptr;

// The main scene, once, a moment later: the crop window refreshed or opened there.
void openCropWindowSoon(const std::string&) {
    SceneManager* scenes = SceneManager::Instance();
    if (scenes == nullptr || scenes->getSceneType() != Scene_Main) return;
    engine::Scene* main = scenes->getMainScene();
    if (main == nullptr) return;
    main->scheduleOnce(
        [](float) {
            SceneManager* now = SceneManager::Instance();
            if (engine::Scene* scene = now != nullptr ? now->getMainScene() : nullptr)
                ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::get().openCoverClip(scene);
        },
        CustomCoverIconManager::kClipDelay, "DelayClip");
}

}  // namespace

// The host calls it with a path that lives only for the call, on a thread of its own: the
// engine thread gets a copy.
void onImageCoverSaved(const std::vector<engine::HostValue>& args) {
    const std::string* text = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
    if (text == nullptr) {
        engine::log("onImageCoverSaved: no path; ignored");
        return;
    }
    engine::HostBridge::runOnEngineThread([path = *text]() mutable {
        engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(
            CustomCoverIconManager::kPickerEvent, &path);
    });
}

void installCoverPicker() {
    engine::HostBridge::getInstance().registerNative(kImagePickerClass, "onImageCoverSaved", &onImageCoverSaved);
    CustomCoverIconManager::setDefaultListener(&openCropWindowSoon);
    if (g_coverListener != nullptr) return;
    g_coverListener = engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
        CustomCoverIconManager::kPickerEvent, [](engine::EventCustom* e) {
            const auto* path = static_cast<const std::string*>(e->getUserData());
            if (path != nullptr) CustomCoverIconManager::s_Instance.onPicked(*path);
        });
    // Kept alive here, so removing it is safe even after the dispatcher let it go.
    if (g_coverListener != nullptr) g_coverListener->retain();
}

void uninstallCoverPicker() {
    CustomCoverIconManager::setDefaultListener(nullptr);
    if (g_coverListener == nullptr) return;
    engine::Director::getInstance().getEventDispatcher().removeEventListener(g_coverListener);
    g_coverListener->release();
    g_coverListener = nullptr;
}

}  // namespace workshop
