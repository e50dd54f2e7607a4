#include "platform/ImagePickerEntries.h"

#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "platform/HostNotices.h"
#include "util/Notices.h"

namespace platform {

namespace {

// The host calls with the saved file's path, which lives only for the call: the engine thread is
// told at its next frame. The picker always saves to the path it was given, so only its presence
// is read.
template <class Saved>
engine::HostBridge::NativeEntry toldOnTheEngineThread(const char* entry) {
    return [entry](const std::vector<engine::HostValue>& args) {
        if (args.empty() || std::get_if<std::string>(&args[0]) == nullptr) {
            engine::log("%s: no path; ignored", entry);
            return;
        }
        engine::HostBridge::runOnEngineThread([] { korvo_util::Notices<Saved>::post(engine::doors::key(), {}); });
    };
}

}  // namespace

void registerImagePickerEntries() {
    auto& host = engine::HostBridge::getInstance();
    host.registerNative(engine::doors::key(), kImagePickerClass, "onImageSaved",
                        toldOnTheEngineThread<AvatarPictureSaved>("onImageSaved"));
    host.registerNative(engine::doors::key(), kImagePickerClass, "onImageCoverSaved",
                        toldOnTheEngineThread<CoverPictureSaved>("onImageCoverSaved"));
}

}  // namespace platform
