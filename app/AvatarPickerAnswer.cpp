#include "app/Answers.h"

#include "data/avatar/AvatarCalls.h"
#include "engine/host/HostBridge.h"
#include "platform/ImagePickerEntries.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The host activity's image picker class; a host without it answers nothing (logged there).
class AvatarPickerAnswer : public data::AvatarPickerCalls {
public:
    static constexpr const char* kPickerClass = platform::kImagePickerClass;

    void setPhotoPath(const std::string& path) override {
        engine::HostBridge::getInstance().callStatic(kPickerClass, "setPhotoPath", "(Ljava/lang/String;)V", {path});
    }
    void openPhoto(int kind, const std::string& path) override {
        engine::HostBridge::getInstance().callStatic(kPickerClass, "openPhoto", "(ILjava/lang/String;)V",
                                                     {kind, path});
    }
    void openCamera() override {
        engine::HostBridge::getInstance().callStatic(kPickerClass, "openCamera", "()V", {});
    }
};

AvatarPickerAnswer g_avatarPickerAnswer;

}  // namespace

// The picker's saves come back as host notices, which the lobby hears.
void installAvatarPickerAnswer() {
    korvo_util::Neighbour<data::AvatarPickerCalls>::install(&g_avatarPickerAnswer);
    platform::registerImagePickerEntries();
}
void uninstallAvatarPickerAnswer() { korvo_util::Neighbour<data::AvatarPickerCalls>::remove(&g_avatarPickerAnswer); }

}  // namespace app
