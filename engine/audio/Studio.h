#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine::audio {

// A stand-in of the audio middleware's studio layer: systems, banks, buses, event descriptions
// and instances keep their state and log every call; nothing is heard. Banks are text:
//
//   tresk-bank 1
//   name Master Bank
//   bus bus:/Sound
//   event event:/UI/button 0.4      (length in seconds)
//   event event:/BGM/main_bg loop   (plays until stopped)
//
// Time advances by a fixed step on each update() (1/60 s unless set), so tests step it exactly.

// What a bank's text declares.
struct BankText {
    std::string name;
    std::vector<std::string> buses;
    std::vector<std::pair<std::string, float>> events;  // path, length (negative: until stopped)
};
// Nullopt (with a log line) for data that is not a bank.
std::optional<BankText> parseBankText(const std::string& data);

enum class Result {
    Ok,
    ErrInvalidHandle,
    ErrInvalidParam,
    ErrNotFound,
    ErrFileBad,
    ErrAlreadyLoaded,
    ErrUninitialized
};
const char* resultName(Result r);

// Callback types of event instances, as bits of a callback mask.
namespace EventCallback {
constexpr unsigned kCreated = 0x1;
constexpr unsigned kStarting = 0x2;
constexpr unsigned kStopped = 0x4;
constexpr unsigned kStarted = 0x8;
constexpr unsigned kRestarted = 0x10;
constexpr unsigned kDestroyed = 0x100;
constexpr unsigned kAll = 0xFFFFFFFFu;
}  // namespace EventCallback

enum class StopMode { AllowFadeOut, Immediate };
enum class PlaybackState { Stopped, Playing };
// When instance callbacks run: inside the call that caused them, in the next update(), or in
// the next update() on another thread (joined before update() returns), as the device does.
enum class CallbackDelivery { Immediate, OnUpdate, FromOtherThread };

class EventInstance;
using InstanceCallback = std::function<Result(unsigned type, EventInstance* instance, void* parameters)>;

class StudioSystem;

class CoreSystem {
public:
    Result setDSPBufferSize(unsigned length, int count);
    Result setOutput(int outputType);
    unsigned getDSPBufferLength() const { return dspLength_; }
    int getDSPBufferCount() const { return dspCount_; }
    int getOutput() const { return output_; }

private:
    friend class StudioSystem;
    explicit CoreSystem(StudioSystem* owner) : owner_(owner) {}
    StudioSystem* owner_;
    unsigned dspLength_ = 1024;
    int dspCount_ = 4;
    int output_ = 0;
};

class Bank {
public:
    const std::string& getName() const { return name_; }
    Result unload();
    bool isValid() const { return valid_; }
    const std::vector<std::string>& getEventPaths() const { return events_; }

private:
    friend class StudioSystem;
    Bank() = default;
    StudioSystem* owner_ = nullptr;
    std::string name_;
    std::vector<std::string> events_;
    std::vector<std::string> buses_;
    bool valid_ = true;
};

class Bus {
public:
    Result setMute(bool mute);
    Result getMute(bool* mute) const;
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setPaused(bool paused);
    const std::string& getPath() const { return path_; }
    bool isMuted() const { return mute_; }

private:
    friend class StudioSystem;
    Bus() = default;
    StudioSystem* owner_ = nullptr;
    std::string path_;
    bool mute_ = false;
    bool paused_ = false;
    float volume_ = 1.f;
};

class EventDescription {
public:
    Result createInstance(EventInstance** out);
    // Instances created afterwards get this callback for the types in the mask.
    Result setCallback(InstanceCallback cb, unsigned mask);
    Result getPath(std::string* out) const;
    // Length in seconds; negative for an event that plays until stopped.
    float getLength() const { return length_; }
    bool isValid() const;
    const std::string& getPathText() const { return path_; }

private:
    friend class StudioSystem;
    friend class Bank;
    EventDescription() = default;
    StudioSystem* owner_ = nullptr;
    std::string path_;
    float length_ = -1.f;
    InstanceCallback callback_;
    unsigned mask_ = 0;
    bool valid_ = true;
};

class EventInstance {
public:
    Result start();
    Result stop(StopMode mode);
    // Frees the instance once it has stopped (at once when it is not playing).
    Result release();
    Result setVolume(float volume);
    Result getVolume(float* volume) const;
    Result setParameterByName(const std::string& name, float value);
    Result getParameterByName(const std::string& name, float* value) const;
    Result setUserData(void* data);
    Result getUserData(void** data) const;
    // A null callback removes it.
    Result setCallback(InstanceCallback cb, unsigned mask = EventCallback::kAll);
    Result getPlaybackState(PlaybackState* state) const;
    Result getDescription(EventDescription** out) const;
    Result getTimelinePosition(float* seconds) const;
    // False once released and destroyed, or after the system was released.
    bool isValid() const;
    const std::string& getPath() const { return path_; }

private:
    friend class StudioSystem;
    friend class EventDescription;
    EventInstance() = default;
    StudioSystem* owner_ = nullptr;
    EventDescription* description_ = nullptr;
    std::string path_;
    float length_ = -1.f;
    float position_ = 0.f;
    float volume_ = 1.f;
    std::map<std::string, float> parameters_;
    void* userData_ = nullptr;
    InstanceCallback callback_;
    unsigned mask_ = 0;
    bool playing_ = false;
    bool released_ = false;
    bool destroyed_ = false;
};

class StudioSystem {
public:
    // Every call of every object of the audio layer, one line each, in call order.
    static std::vector<std::string> getCallLog();
    static void clearCallLog();

    static Result create(StudioSystem** out, unsigned headerVersion);
    Result getCoreSystem(CoreSystem** out);
    Result initialize(int maxChannels, unsigned studioFlags, unsigned flags, void* extraDriverData);
    // copyMode and flags are recorded only; the data is read at once.
    Result loadBankMemory(const char* buffer, int length, int copyMode, unsigned flags, Bank** out);
    // By the bank's name, "bank:/" and its name, or a file path whose stem is its name.
    Result getBank(const std::string& path, Bank** out);
    Result getBus(const std::string& path, Bus** out);
    Result getEvent(const std::string& path, EventDescription** out);
    Result update();
    // Frees everything; every object of this system becomes invalid.
    Result release();

    // Negative or non-finite steps count as 0.
    void setUpdateStep(float seconds) { step_ = seconds >= 0.f && seconds < 1e9f ? seconds : 0.f; }
    void setCallbackDelivery(CallbackDelivery d) { delivery_ = d; }
    bool isInitialized() const { return initialized_; }
    // Instances alive (not destroyed), playing or not.
    size_t getLiveInstanceCount() const;
    size_t getPlayingInstanceCount() const;
    static bool isLive(const StudioSystem* system);

private:
    friend class CoreSystem;
    friend class Bank;
    friend class Bus;
    friend class EventDescription;
    friend class EventInstance;

    StudioSystem();
    ~StudioSystem();
    void logCall(const std::string& line);
    bool usable() const { return !releasedSystem_; }
    EventInstance* newInstance(EventDescription* d);
    void queueCallback(EventInstance* inst, unsigned type);
    void deliverPending();
    void stopInstance(EventInstance* inst);
    void destroyIfDone(EventInstance* inst);

    std::unique_ptr<CoreSystem> core_;
    bool initialized_ = false;
    bool releasedSystem_ = false;
    float step_ = 1.f / 60.f;
    CallbackDelivery delivery_ = CallbackDelivery::OnUpdate;
    std::vector<std::unique_ptr<Bank>> banks_;
    std::map<std::string, std::unique_ptr<Bus>> buses_;
    std::map<std::string, std::unique_ptr<EventDescription>> events_;
    // Destroyed instances keep an empty shell, so a stale handle still answers that it is invalid.
    std::vector<std::unique_ptr<EventInstance>> instances_;
    std::vector<EventInstance*> live_;  // not destroyed, in creation order
    struct Pending {
        EventInstance* instance;
        unsigned type;
    };
    std::recursive_mutex pendingMutex_;
    std::vector<Pending> pending_;
    bool delivering_ = false;
};

}  // namespace engine::audio
