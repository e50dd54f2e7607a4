/*
 * Carries the path of a picked image from the host platform to CustomHeadIconManager. The native
 * callback posts the path to the engine thread, where a custom event delivers it to the one
 * listener that installImagePicker() adds and uninstallImagePicker() removes.
 */
#include <string>

#include "data/avatar/CustomHeadIconManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "ui/features/social/SocialWindowsAnswer.h"

namespace socialwindows {

namespace {

constexpr const char* kPickerClass = "com/quelnet/util/ImagePicker";
constexpr const char* kPickerEvent = "ImagePickerEvent";

engine::EventListenerCustom* g_pickerListener = nullptr;

// The host's thread: copy the path, hand it to the engine thread, which dispatches the event.
void onImageSaved(const std::vector<engine::HostValue>& args) {
    // Null for an empty list and also when the first argument is not a string.
    const std::string* text = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
    if (text == nullptr) {
        engine::log("onImageSaved: no path; ignored");
        return;
    }
    // The closure owns its copy because args may be gone when it runs. The event carries only a
    // pointer to that copy, so listeners must use it during the dispatch.
    engine::HostBridge::runOnEngineThread([path = *text]() mutable {
        engine::Director::getInstance().getEventDispatcher().dispatchCustomEvent(kPickerEvent, &path);
    });
}

}  // namespace

void installImagePicker() {
    engine::HostBridge::getInstance().registerNative(kPickerClass, "onImageSaved", &onImageSaved);
    // A second listener would deliver each picked image twice.
    if (g_pickerListener != nullptr) return;
    g_pickerListener = engine::Director::getInstance().getEventDispatcher().addCustomEventListener(
        kPickerEvent, [](engine::EventCustom* e) {
            const auto* path = static_cast<const std::string*>(e->getUserData());
            if (path != nullptr) CustomHeadIconManager::s_Instance.onImagePicked(*path);
        });
    // Kept alive here, so removing it is safe even after the dispatcher let it go.
    if (g_pickerListener != nullptr) g_pickerListener->retain();
}

void uninstallImagePicker() {
    if (g_pickerListener == nullptr) return;
    engine::Director::getInstance().getEventDispatcher().removeEventListener(g_pickerListener);
    g_pickerListener->release();
    // Cleared so that a later install adds a listener again.
    g_pickerListener = nullptr;
}

}  // namespace socialwindows
