#pragma once

// All sound of the game: one studio system, one background music at a time, one-shot events,
// every created instance kept under a numeric id until it stops. Game thread, except the
// instance callback, which the middleware may run on its own thread.

#include <array>
#include <map>
#include <mutex>
#include <string>

namespace engine::audio {
enum class Result;
class Bank;
class EventInstance;
class StudioSystem;
}  // namespace engine::audio

class FMODAudioEngine {
public:
    static constexpr unsigned kHeaderVersion = 0x00010703;
    static constexpr unsigned kDspBufferLength = 512;
    static constexpr int kDspBufferCount = 4;
    static constexpr int kOutputType = 15;
    static constexpr int kMaxChannels = 10;
    static constexpr const char* kBankFolder = "fmod/Mobile/";
    static constexpr const char* kSoundBus = "bus:/Sound";
    // Load order matters: the master bank and its strings come first.
    static constexpr std::array<const char*, 11> kBankNames = {
        "Master Bank.bank", "Master Bank.strings.bank", "BGM.bank",     "ContinueKillSoundBank.bank",
        "BattleSoundBank.bank", "UI.bank", "Voice.bank", "Battle Sound.bank", "Kill Sound.bank",
        "UI Sound.bank", "Voice Sound.bank"};

    static engine::audio::StudioSystem* getStudioSystem();
    static engine::audio::Bank* LoadFmodBank(const char* path, unsigned flags, bool ignored, bool load);
    static void update();
    static void setEventOpen(bool open);
    static void setBGMOpen(bool open) { s_bgmOpen = open; }
    static int playBackgroundMusic(const std::string& path);
    static void stopBackgroundMusic(bool clear);
    static void Pause();
    static void Resume();
    static void setVolume(float volume);
    static int createEvent(const std::string& path, engine::audio::EventInstance** out);
    static int playEvent(const std::string& path);
    static int playEvent(const std::string& path, float volume);
    static bool stopEventById(int id);

    static bool isEventOpen() { return s_eventOpen; }
    static bool isBGMOpen() { return s_bgmOpen; }
    static int bgmId() { return s_bgmId; }
    static const std::string& bgmPath() { return s_bgmPath; }
    // Ids recorded and not yet stopped or finished.
    static size_t instanceCount();
    static bool hasInstance(int id);
    // Releases the system and forgets every instance and switch (tests; process end).
    static void shutdown();

    static std::mutex m_AudioMutex;

private:
    static engine::audio::Result onInstanceCallback(unsigned type, engine::audio::EventInstance* instance, void*);
    static std::map<int, engine::audio::EventInstance*>& instances();
    static void* idToUserData(int id);

    static engine::audio::StudioSystem* s_system;
    static int s_nextId;
    static int s_bgmId;
    static std::string s_bgmPath;
    static bool s_eventOpen;
    static bool s_bgmOpen;
};
