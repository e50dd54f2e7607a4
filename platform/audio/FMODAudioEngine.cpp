/*
 * Plays sound events and background music through a studio audio system that is created on first
 * need. createEvent gives each play an integer id and records its instance in a shared map;
 * callers hold ids, never instances. An entry leaves the map when stopEventById takes it, when the
 * middleware reports the instance stopped or destroyed, or at shutdown. Removal from the map
 * decides who cleans up, so the callback and a stop do not both handle one entry. Music is a
 * single event whose id and path are remembered, which lets Pause stop it and Resume start it
 * anew.
 */
#include "platform/audio/FMODAudioEngine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/audio/Studio.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using engine::audio::Result;

// Guards the instance map and s_nextId. The other statics are used without it, so they must not be
// touched from the middleware's callback.
std::mutex FMODAudioEngine::m_AudioMutex;
engine::audio::StudioSystem* FMODAudioEngine::s_system = nullptr;
// Starts at 1 because 0 is what null user data decodes to in onInstanceCallback; 0 must therefore
// never be issued.
int FMODAudioEngine::s_nextId = 1;
// -1 means no music is current. Another value may still name an event that has no instance.
int FMODAudioEngine::s_bgmId = -1;
std::string FMODAudioEngine::s_bgmPath;
bool FMODAudioEngine::s_eventOpen = false;
bool FMODAudioEngine::s_bgmOpen = false;

std::map<int, engine::audio::EventInstance*>& FMODAudioEngine::instances() {
    // Never destroyed, so a callback late at process exit still finds it.
    static auto* map = new std::map<int, engine::audio::EventInstance*>();
    return *map;
}

// The number itself is stored in the pointer, so nothing is allocated or freed and the result must
// never be dereferenced. The step through intptr_t matches the pointer's width.
void* FMODAudioEngine::idToUserData(int id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

// May run on the middleware's thread: the map is touched only under the lock.
Result FMODAudioEngine::onInstanceCallback(unsigned type, engine::audio::EventInstance* instance, void*) {
    if (instance == nullptr) return Result::Ok;
    // One instance can report both stopped and destroyed. Whichever comes first erases the entry,
    // so the second finds nothing and does not release again.
    if (type != engine::audio::EventCallback::kStopped && type != engine::audio::EventCallback::kDestroyed)
        return Result::Ok;
    void* data = nullptr;
    instance->getUserData(&data);
    const int id = static_cast<int>(reinterpret_cast<intptr_t>(data));
    std::lock_guard<std::mutex> lock(m_AudioMutex);
    auto& map = instances();
    auto it = map.find(id);
    if (it != map.end()) {
        map.erase(it);
        instance->release();
    }
    return Result::Ok;
}

engine::audio::StudioSystem* FMODAudioEngine::getStudioSystem() {
    // A failed creation leaves s_system null, so the next call tries again.
    if (s_system != nullptr) return s_system;
    engine::audio::StudioSystem* system = nullptr;
    if (engine::audio::StudioSystem::create(&system, kHeaderVersion) != Result::Ok || system == nullptr) {
        engine::log("FMODAudioEngine: the studio system could not be created\n");
        return nullptr;
    }
    engine::audio::CoreSystem* core = nullptr;
    if (system->getCoreSystem(&core) == Result::Ok && core != nullptr) {
        // The buffer size has to be set before initialize(), as the middleware does not accept it
        // afterwards.
        core->setDSPBufferSize(kDspBufferLength, kDspBufferCount);
        core->setOutput(kOutputType);
    }
    system->initialize(kMaxChannels, 0, 0, nullptr);
    // Stored before the banks are loaded, because LoadFmodBank returns at once while s_system is
    // null.
    s_system = system;
    for (const char* name : kBankNames) {
        const std::string path = std::string(kBankFolder) + name;
        LoadFmodBank(path.c_str(), 0, false, true);
    }
    return s_system;
}

engine::audio::Bank* FMODAudioEngine::LoadFmodBank(const char* path, unsigned flags, bool, bool load) {
    if (s_system == nullptr || path == nullptr) return nullptr;
    engine::audio::Bank* bank = nullptr;
    // A bank the system already knows under this path is returned as it is, so repeated calls do
    // not load it twice. With load false this is a mere lookup.
    if (s_system->getBank(path, &bank) == Result::Ok && bank != nullptr) return bank;
    if (!load) return nullptr;
    auto bytes = engine::FileUtils::getInstance().getDataFromFile(path);
    if (!bytes || bytes->empty()) return nullptr;  // a missing bank is skipped
    auto buffer = std::make_unique<char[]>(bytes->size());
    std::memcpy(buffer.get(), bytes->data(), bytes->size());
    bank = nullptr;
    const Result r =
        s_system->loadBankMemory(buffer.get(), static_cast<int>(bytes->size()), 0, flags, &bank);
    return r == Result::Ok ? bank : nullptr;
}

void FMODAudioEngine::update() {
    if (s_system != nullptr) s_system->update();
}

void FMODAudioEngine::setEventOpen(bool open) {
    // The flag is remembered even without a system: playEvent tests it, and Resume uses it to
    // restore the bus.
    s_eventOpen = open;
    if (s_system == nullptr) return;
    engine::audio::Bus* bus = nullptr;
    if (s_system->getBus(kSoundBus, &bus) == Result::Ok && bus != nullptr) bus->setMute(!open);
}

int FMODAudioEngine::playBackgroundMusic(const std::string& path) {
    // Stops the old music first, so two tracks never overlap, even when the same path is asked for
    // again.
    if (s_bgmId != -1) stopEventById(s_bgmId);
    engine::audio::EventInstance* instance = nullptr;
    const int id = createEvent(path, &instance);
    // Kept even if the event could not be created, so that Resume can try the path again.
    s_bgmPath = path;
    if (instance != nullptr) instance->start();
    s_bgmId = id;
    return id;
}

void FMODAudioEngine::stopBackgroundMusic(bool clear) {
    if (s_bgmId == -1) return;
    stopEventById(s_bgmId);
    s_bgmId = -1;
    // With clear false the path stays, and a later Resume with s_bgmOpen set starts this music
    // again.
    if (clear) s_bgmPath.clear();
}

void FMODAudioEngine::Pause() {
    if (s_system == nullptr) return;
    engine::audio::Bus* bus = nullptr;
    if (s_system->getBus(kSoundBus, &bus) == Result::Ok && bus != nullptr) bus->setMute(true);
    // Effects are muted while the music is stopped outright. s_bgmPath is kept, since Resume needs
    // it.
    if (s_bgmId != -1) {
        stopEventById(s_bgmId);
        s_bgmId = -1;
    }
}

void FMODAudioEngine::Resume() {
    if (s_system == nullptr) return;
    engine::audio::Bus* bus = nullptr;
    // Goes back to what the player's setting says instead of simply unmuting, so effects switched
    // off before the pause stay silent.
    if (s_system->getBus(kSoundBus, &bus) == Result::Ok && bus != nullptr) bus->setMute(!s_eventOpen);
    if (!s_bgmOpen) return;
    if (s_bgmId != -1) stopEventById(s_bgmId);
    engine::audio::EventInstance* instance = nullptr;
    // A new instance, so the music starts from its beginning and gets a new id; the one returned
    // by playBackgroundMusic is no longer valid.
    const int id = createEvent(s_bgmPath, &instance);
    if (instance != nullptr) instance->start();
    s_bgmId = id;
}

void FMODAudioEngine::setVolume(float volume) {
    if (s_system == nullptr) return;
    // 1.5 becomes 1 and -0.2 becomes 0. The value is not stored, so events created later are not
    // affected.
    const float v = std::clamp(volume, 0.f, 1.f);
    // Held for the whole loop, because a callback on another thread could otherwise erase an entry
    // during the walk.
    std::lock_guard<std::mutex> lock(m_AudioMutex);
    for (auto& [id, instance] : instances())
        if (instance != nullptr && instance->isValid()) instance->setVolume(v);
}

// Creates and registers an event but does not start it: the caller starts it after this returns,
// when the user data is in place and the callback can find the id. If s_nextId is 5 and the path
// is unknown, the map gets 5 with a null instance, 5 is returned, and the entry stays until
// stopEventById(5) or shutdown, as no callback will come for it.
int FMODAudioEngine::createEvent(const std::string& path, engine::audio::EventInstance** out) {
    engine::audio::EventInstance* instance = nullptr;
    engine::audio::StudioSystem* system = getStudioSystem();
    engine::audio::EventDescription* description = nullptr;
    if (system != nullptr && system->getEvent(path, &description) == Result::Ok && description != nullptr) {
        description->setCallback(&FMODAudioEngine::onInstanceCallback, engine::audio::EventCallback::kAll);
        if (description->createInstance(&instance) != Result::Ok) instance = nullptr;
    }
    int id;
    {
        std::lock_guard<std::mutex> lock(m_AudioMutex);
        id = s_nextId++;
        // An unknown path still takes an id, which refers to no instance.
        instances()[id] = instance;
    }
    if (instance != nullptr) instance->setUserData(idToUserData(id));
    if (out != nullptr) *out = instance;
    return id;
}

int FMODAudioEngine::playEvent(const std::string& path) {
    // With effects switched off no id is used up; -1 is never in the map, so stopping it simply
    // returns false.
    if (!s_eventOpen) return -1;
    engine::audio::EventInstance* instance = nullptr;
    const int id = createEvent(path, &instance);
    if (instance != nullptr) {
        instance->start();
        instance->release();
    }
    return id;
}

int FMODAudioEngine::playEvent(const std::string& path, float volume) {
    if (!s_eventOpen) return -1;
    engine::audio::EventInstance* instance = nullptr;
    const int id = createEvent(path, &instance);
    if (instance != nullptr) {
        // Set before start(), so the first samples already have the right volume.
        instance->setVolume(volume);
        instance->start();
        instance->release();
    }
    return id;
}

// True means that the id was registered, even if it had no instance. The entry is erased under the
// lock before anything is stopped, so of two callers with the same id just one gets the instance.
bool FMODAudioEngine::stopEventById(int id) {
    engine::audio::EventInstance* instance = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_AudioMutex);
        auto& map = instances();
        auto it = map.find(id);
        if (it == map.end()) return false;
        instance = it->second;
        map.erase(it);
    }
    // Outside the lock: stopping may run the callback, which takes it.
    if (instance != nullptr && instance->isValid()) {
        // Clearing the user data first makes a callback that still arrives decode id 0, which
        // matches no entry, so it leaves the instance to this method.
        instance->setUserData(nullptr);
        instance->setCallback(nullptr);
        instance->stop(engine::audio::StopMode::Immediate);
        instance->release();
    }
    return true;
}

// Counts ids and not sounding events: entries without an instance are included.
size_t FMODAudioEngine::instanceCount() {
    std::lock_guard<std::mutex> lock(m_AudioMutex);
    return instances().size();
}

bool FMODAudioEngine::hasInstance(int id) {
    std::lock_guard<std::mutex> lock(m_AudioMutex);
    return instances().count(id) != 0;
}

void FMODAudioEngine::shutdown() {
    {
        std::lock_guard<std::mutex> lock(m_AudioMutex);
        // Emptied before the system is released, so callbacks raised by the release find no entry.
        // The lock is let go first, because those callbacks take it too.
        instances().clear();
    }
    if (s_system != nullptr) s_system->release();
    s_system = nullptr;
    // Ids keep growing: a stale id from before must never name a new instance.
    s_bgmId = -1;
    s_bgmPath.clear();
    s_eventOpen = false;
    s_bgmOpen = false;
}
