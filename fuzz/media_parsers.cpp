#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/Studio.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"

// The first byte picks the reader: audio bank, picture header, JNI signature and text, sheet rectangle.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::audio::StudioSystem* sys = [] {
        engine::setLogSink([](const std::string&) {});
        engine::audio::StudioSystem* s = nullptr;
        engine::audio::StudioSystem::create(&s, 0x00010703);
        s->initialize(10, 0, 0, nullptr);
        return s;
    }();
    if (size == 0) return 0;
    std::string in(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            engine::audio::Bank* bank = nullptr;
            if (sys->loadBankMemory(in.data(), int(in.size()), 0, 0, &bank) == engine::audio::Result::Ok) {
                std::vector<engine::audio::EventInstance*> started;
                for (const auto& path : bank->getEventPaths()) {
                    engine::audio::EventDescription* d = nullptr;
                    if (sys->getEvent(path, &d) != engine::audio::Result::Ok) continue;
                    engine::audio::EventInstance* i = nullptr;
                    d->createInstance(&i);
                    i->start();
                    i->release();
                    started.push_back(i);
                }
                sys->update();
                for (auto* i : started) i->stop(engine::audio::StopMode::Immediate);
                sys->update();
                bank->unload();
            }
            engine::audio::StudioSystem::clearCallLog();
            break;
        }
        case 1:
            engine::readImageSize(in);
            break;
        case 2: {
            std::string params;
            char ret;
            engine::HostBridge::parseSignature(in, params, ret);
            engine::sanitizeUtf8(in);
            break;
        }
        default:
            engine::parseRectText(in);
            engine::parsePointText(in);
            break;
    }
    return 0;
}
