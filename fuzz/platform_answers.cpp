// Feeds arbitrary platform answers through the SDK manager's queue and handlers, and the
// whole input to the ping and SIM operator parsers.
// Input: records of request code, result code, scene type and ad type (one byte each, the
// request code from a table of the handled ones or raw), a 16-bit big-endian payload length
// and the payload.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/host/HostBridge.h"
#include "events/LogicEventSystem.h"
#include "engine/base/DoorKeyRing.h"
#include "fuzz/FuzzSupport.h"
#include "platform/DeviceManager.h"
#include "platform/HostNotices.h"
#include "platform/PlatformShell.h"
#include "platform/SDKManager_Android.h"
#include "protocol/PtoRegistry.h"
#include "util/Notices.h"

namespace {

class Shell : public platform::PlatformShell {
public:
    int scene = 0;
    int currentSceneType() override { return scene; }
};

// The layer's boxes are notices: heard as the running scene hears them, their text read while
// they are posted.
class Boxes {
public:
    Boxes() {
        hear<platform::ForcedLogoutNotice>();
        hear<platform::BindRefusedNotice>();
        hear<platform::PlayTimeNotice>();
    }
    size_t read = 0;

private:
    template <class T>
    void hear() {
        korvo_util::Notices<T>::listen(engine::doors::key(), [this](const T& n) {
            read += n.text.size();
            return true;
        });
    }
};

const int kCodes[] = {0, 1, 2, 3, 4, 5, 6, 21, 22, 23, 25, 26, 27, 28, 29, 32, 99};

struct World {
    std::unique_ptr<LogicEventSystem> events = std::make_unique<LogicEventSystem>();
    Shell shell;
    Boxes boxes;
    std::unique_ptr<SDKManager_Android> sdk;
    World() {
        fuzzsupport::quietLogs();
        pto::PtoRegistry::initRegistry();
        auto& h = engine::HostBridge::getInstance();
        h.setEndProcessHook([](int) {});
        h.setAnswer("getThirdPartyFriendList", "(I)V", engine::HostValue());
        h.setAnswer("getVQMode", "()I", 1);
        platform::installShell(&shell);
        sdk = std::make_unique<SDKManager_Android>();
        SDKManager::setCurrent(sdk.get());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    engine::HostBridge::getInstance().clearCalls();  // the bridge logs every call
    const std::string whole(reinterpret_cast<const char*>(data), size);
    std::string address;
    float average = 0.f;
    DeviceManager::parsePingResult(whole, address, average);
    (void)DeviceManager::parseSimOperator(whole);
    (void)DeviceManager::isPingTarget(whole);
    (void)DeviceManager::isWebAddress(whole);

    size_t pos = 0;
    while (pos + 6 <= size) {
        LoginCallBackData d;
        const uint8_t code = data[pos];
        d.requestCode = code < 0x80 ? kCodes[code % (sizeof kCodes / sizeof kCodes[0])] : static_cast<int8_t>(code);
        d.resultCode = static_cast<int8_t>(data[pos + 1]);
        world.shell.scene = data[pos + 2] % 8;
        const int adTypes[] = {102, 110, 111, 112, 140, 141, 120, 0};
        world.sdk->couldPlayAd(adTypes[data[pos + 3] % 8], SDKManager::ADPlacement(1));
        size_t len = (size_t(data[pos + 4]) << 8) | data[pos + 5];
        pos += 6;
        if (len > size - pos) len = size - pos;
        d.resultString.assign(reinterpret_cast<const char*>(data + pos), len);
        d.extraString = d.resultString.substr(0, 8);
        pos += len;
        world.sdk->addLoginCallBack(d);
        if (data[pos - len - 6] & 1) world.sdk->update();
    }
    world.sdk->update();
    world.sdk->clearFriendLists();
    return 0;
}
