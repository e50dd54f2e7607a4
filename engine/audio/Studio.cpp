/*
 * Simulates an audio studio in memory: text banks declare buses and events, events spawn
 * instances, and what a caller observes is state, callbacks and a call log. The system owns the
 * banks, buses, descriptions and instances, and these reach it through owner_ to log, test whether
 * it is still usable and queue callbacks. A system must be created and initialised before a bank
 * loads, and a bank must be loaded before its events can be found. Time moves only in update(),
 * which also delivers queued callbacks. Objects are marked invalid rather than deleted, so old
 * handles can still be asked.
 */
#include "engine/audio/Studio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"

namespace engine::audio {

namespace {

// One log shared by all systems. The mutex is needed because callbacks delivered on another thread
// may make calls that log from there.
struct CallLog {
    std::mutex mutex;
    std::vector<std::string> lines;
};
// Made on first use and never deleted, so code running during static destruction can still log.
CallLog& callLog() {
    static auto* l = new CallLog();
    return *l;
}

// Released systems stay reachable, so stale handles can still be asked whether they are valid.
std::vector<StudioSystem*>& graveyard() {
    static auto* g = new std::vector<StudioSystem*>();
    return *g;
}
// Holds addresses only, so a pointer can be looked up without being dereferenced. create() adds to
// it and release() removes.
std::set<const StudioSystem*>& liveSystems() {
    static auto* s = new std::set<const StudioSystem*>();
    return *s;
}

// %g keeps log lines short: 0.5 gives "0.5" and 1 gives "1", where std::to_string would give
// "0.500000" and "1.000000".
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Pads to eight digits, so a mask of 0x104 is logged as "0x00000104".
std::string hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

// File name without folders or the ".bank" ending: "audio/Master Bank.bank" gives "Master Bank". A
// file called just ".bank" keeps its name, since the size must exceed that of the ending.
std::string stemOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string ext = ".bank";
    if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0)
        file.resize(file.size() - ext.size());
    return file;
}

}  // namespace

// The switch has no default, so compilers that check enum switches can point out a missing
// enumerator; a value outside the enum falls through to "?".
const char* resultName(Result r) {
    switch (r) {
        case Result::Ok:
            return "OK";
        case Result::ErrInvalidHandle:
            return "ERR_INVALID_HANDLE";
        case Result::ErrInvalidParam:
            return "ERR_INVALID_PARAM";
        case Result::ErrNotFound:
            return "ERR_NOT_FOUND";
        case Result::ErrFileBad:
            return "ERR_FILE_BAD";
        case Result::ErrAlreadyLoaded:
            return "ERR_ALREADY_LOADED";
        case Result::ErrUninitialized:
            return "ERR_UNINITIALIZED";
    }
    return "?";
}

// Reads the text line by line after the header. One line that is not understood rejects the whole
// bank, so a caller never gets a half-read one. Buses and events keep their order and duplicates;
// a repeated name line replaces the earlier one.
std::optional<BankText> parseBankText(const std::string& data) {
    std::istringstream in(data);
    std::string line;
    // rfind with position 0 tests only the start of the line, so a trailing carriage return on the
    // header does no harm.
    if (!std::getline(in, line) || line.rfind("tresk-bank 1", 0) != 0) {
        log("audio: bank data is not a bank");
        return std::nullopt;
    }
    BankText bank;
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t sp = line.find(' ');
        std::string key = line.substr(0, sp);
        // A key with nothing after it gets an empty rest, fails the tests below and is refused as
        // not understood.
        std::string rest = sp == std::string::npos ? std::string() : line.substr(sp + 1);
        if (key == "name" && !rest.empty()) {
            bank.name = rest;
        } else if (key == "bus" && !rest.empty()) {
            bank.buses.push_back(rest);
        } else if (key == "event" && !rest.empty()) {
            // The length is what follows the last space, since a path may itself contain spaces.
            // "event:/UI/button 0.4" splits into the path and 0.4; "event:/UI/my click" has no
            // length at its end, so all of it stays the path and the length stays -1, meaning
            // until stopped.
            size_t last = rest.find_last_of(' ');
            std::string path = rest;
            float length = -1.f;
            if (last != std::string::npos) {
                std::string tail = rest.substr(last + 1);
                char* end = nullptr;
                float v = std::strtof(tail.c_str(), &end);
                if (tail == "loop") {
                    // "loop" is cut from the path while length keeps its -1, the mark for playing
                    // until stopped.
                    path = rest.substr(0, last);
                } else if (end && *end == '\0' && end != tail.c_str() && v >= 0.f) {
                    // Reached only when strtof used up the whole tail and at least one character
                    // of it, so "0.4s" or an empty tail is not taken for a length.
                    path = rest.substr(0, last);
                    length = v;
                }
            }
            bank.events.emplace_back(path, length);
        } else {
            log("audio: bank line %d is not understood", lineNo);
            return std::nullopt;
        }
    }
    if (bank.name.empty()) {
        log("audio: bank without a name");
        return std::nullopt;
    }
    return bank;
}

// Returns a copy taken under the lock, so the caller can walk it while other calls go on logging.
std::vector<std::string> StudioSystem::getCallLog() {
    std::lock_guard<std::mutex> lock(callLog().mutex);
    return callLog().lines;
}

void StudioSystem::clearCallLog() {
    std::lock_guard<std::mutex> lock(callLog().mutex);
    callLog().lines.clear();
}

void StudioSystem::logCall(const std::string& line) {
    std::lock_guard<std::mutex> lock(callLog().mutex);
    callLog().lines.push_back(line);
}

// --- core ---

Result CoreSystem::setDSPBufferSize(unsigned length, int count) {
    // Logged before the checks, as in the other calls, so refused calls appear in the log too.
    owner_->logCall("core.setDSPBufferSize " + std::to_string(length) + " " + std::to_string(count));
    if (!owner_->usable()) return Result::ErrInvalidHandle;
    if (length == 0 || count <= 0) return Result::ErrInvalidParam;
    if (owner_->initialized_) return Result::ErrInvalidParam;  // only before initialisation
    dspLength_ = length;
    dspCount_ = count;
    return Result::Ok;
}

// Unlike the buffer size, the output may be set before or after initialisation; the value is
// stored unchecked.
Result CoreSystem::setOutput(int outputType) {
    owner_->logCall("core.setOutput " + std::to_string(outputType));
    if (!owner_->usable()) return Result::ErrInvalidHandle;
    output_ = outputType;
    return Result::Ok;
}

// --- system ---

StudioSystem::StudioSystem() : core_(new CoreSystem(this)) {}
StudioSystem::~StudioSystem() = default;

// headerVersion is only logged, not compared with anything. A null out returns before a system
// exists, so that call leaves no log line.
Result StudioSystem::create(StudioSystem** out, unsigned headerVersion) {
    if (!out) return Result::ErrInvalidParam;
    auto* s = new StudioSystem();
    s->logCall("system.create " + hex(headerVersion));
    liveSystems().insert(s);
    *out = s;
    return Result::Ok;
}

// Looks up the address alone, so it can be asked about a released system or null. A released
// system's memory is not freed, so a later system cannot take its address and make a stale pointer
// look live.
bool StudioSystem::isLive(const StudioSystem* system) { return liveSystems().count(system) != 0; }

Result StudioSystem::getCoreSystem(CoreSystem** out) {
    logCall("system.getCoreSystem");
    if (!usable() || !out) return Result::ErrInvalidHandle;
    *out = core_.get();
    return Result::Ok;
}

// Only maxChannels is checked; the flags and the extra pointer go no further than the log. Calling
// it again on a usable system succeeds.
Result StudioSystem::initialize(int maxChannels, unsigned studioFlags, unsigned flags, void* extra) {
    logCall("system.initialize " + std::to_string(maxChannels) + " " + hex(studioFlags) + " " + hex(flags) +
            (extra ? " extra" : " null"));
    if (!usable()) return Result::ErrInvalidHandle;
    if (maxChannels <= 0) return Result::ErrInvalidParam;
    initialized_ = true;
    return Result::Ok;
}

// Parses first, then checks for a loaded bank of the same name, and only then touches buses_ and
// events_, so a refused bank leaves the system unchanged. On failure a non-null out holds null.
Result StudioSystem::loadBankMemory(const char* buffer, int length, int copyMode, unsigned flags,
                                    Bank** out) {
    logCall("system.loadBankMemory " + std::to_string(length) + " " + std::to_string(copyMode) + " " +
            hex(flags));
    if (out) *out = nullptr;
    if (!usable()) return Result::ErrInvalidHandle;
    if (!initialized_) return Result::ErrUninitialized;
    if (!buffer || length <= 0 || !out) return Result::ErrInvalidParam;
    std::optional<BankText> text = parseBankText(std::string(buffer, static_cast<size_t>(length)));
    if (!text) return Result::ErrFileBad;
    auto bank = std::unique_ptr<Bank>(new Bank());
    bank->owner_ = this;
    bank->name_ = text->name;
    bank->buses_ = text->buses;
    const auto& events = text->events;
    // Unloaded banks stay in banks_ but are skipped here, so a bank can be loaded again after
    // unload() and gets a new Bank object.
    for (const auto& b : banks_)
        if (b->valid_ && b->name_ == bank->name_) return Result::ErrAlreadyLoaded;
    // Buses are shared by path: if two banks declare "bus:/Sound", the second finds the existing
    // object, and its mute and volume settings stay as they were.
    for (const auto& busPath : bank->buses_) {
        auto& bus = buses_[busPath];
        if (!bus) {
            bus.reset(new Bus());
            bus->owner_ = this;
            bus->path_ = busPath;
        }
    }
    for (const auto& [path, len] : events) {
        bank->events_.push_back(path);
        // A known path reuses its description, so a pointer obtained before an unload works again
        // after a reload, with its callback still set. The length is taken from the newest
        // declaration; existing instances keep the length they copied when created.
        auto& d = events_[path];
        if (!d) {
            d.reset(new EventDescription());
            d->owner_ = this;
            d->path_ = path;
        }
        d->valid_ = true;
        d->length_ = len;
    }
    *out = bank.get();
    // Moving the unique_ptr passes on ownership without moving the Bank, so the pointer just given
    // to the caller stays good.
    banks_.push_back(std::move(bank));
    return Result::Ok;
}

// For a bank named "Master Bank", the paths "Master Bank", "bank:/Master Bank" and "audio/Master
// Bank.bank" all find it.
Result StudioSystem::getBank(const std::string& path, Bank** out) {
    logCall("system.getBank " + path);
    if (out) *out = nullptr;
    if (!usable() || !out) return Result::ErrInvalidHandle;
    for (const auto& b : banks_) {
        if (!b->valid_) continue;
        if (path == b->name_ || path == "bank:/" + b->name_ || stemOf(path) == b->name_) {
            *out = b.get();
            return Result::Ok;
        }
    }
    return Result::ErrNotFound;
}

// Buses carry no valid flag of their own, so one declared by a bank can still be found after that
// bank is unloaded.
Result StudioSystem::getBus(const std::string& path, Bus** out) {
    logCall("system.getBus " + path);
    if (out) *out = nullptr;
    if (!usable() || !out) return Result::ErrInvalidHandle;
    auto it = buses_.find(path);
    if (it == buses_.end()) return Result::ErrNotFound;
    *out = it->second.get();
    return Result::Ok;
}

Result StudioSystem::getEvent(const std::string& path, EventDescription** out) {
    logCall("system.getEvent " + path);
    if (out) *out = nullptr;
    if (!usable() || !out) return Result::ErrInvalidHandle;
    auto it = events_.find(path);
    // Descriptions stay in the map after their bank is unloaded, so being present is not enough
    // and the flag must be tested too.
    if (it == events_.end() || !it->second->valid_) return Result::ErrNotFound;
    *out = it->second.get();
    return Result::Ok;
}

// Advances playing instances, delivers callbacks, then drops destroyed instances from live_. The
// drop comes last so that instances destroyed by a callback during the delivery go in the same
// update.
Result StudioSystem::update() {
    logCall("system.update");
    if (!usable()) return Result::ErrInvalidHandle;
    // Works on a copy because with Immediate delivery stopInstance() runs callbacks here, and one
    // that creates an instance would grow live_ and invalidate the loop. Such a new instance is
    // first advanced by the next update.
    std::vector<EventInstance*> live = live_;
    for (EventInstance* inst : live) {
        if (!inst->playing_ || inst->destroyed_) continue;
        inst->position_ += step_;
        // A negative length never ends by itself. With a step of 0.25 and a length of 0.4, the
        // position is 0.25 after one update; the second reaches 0.5, is set back to 0.4 and stops
        // the instance.
        if (inst->length_ >= 0.f && inst->position_ >= inst->length_) {
            inst->position_ = inst->length_;
            stopInstance(inst);
        }
    }
    deliverPending();
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](EventInstance* i) { return i->destroyed_; }),
                live_.end());
    return Result::Ok;
}

// The system is kept, not deleted, because its objects ask owner_ whether it is usable. A second
// release() therefore answers ErrInvalidHandle.
Result StudioSystem::release() {
    logCall("system.release");
    if (!usable()) return Result::ErrInvalidHandle;
    {
        std::lock_guard<std::recursive_mutex> lock(pendingMutex_);
        // Callbacks still waiting in the queue are dropped, and the instances ended below get no
        // stopped or destroyed callback.
        pending_.clear();
    }
    releasedSystem_ = true;
    for (auto& b : banks_) b->valid_ = false;
    for (auto& [p, d] : events_) d->valid_ = false;
    for (auto& i : instances_) {
        i->playing_ = false;
        i->destroyed_ = true;
    }
    liveSystems().erase(this);
    graveyard().push_back(this);
    return Result::Ok;
}

// live_ is pruned only in update(), so instances destroyed since then are still listed and must be
// left out of the count.
size_t StudioSystem::getLiveInstanceCount() const {
    return static_cast<size_t>(
        std::count_if(live_.begin(), live_.end(), [](const EventInstance* i) { return !i->destroyed_; }));
}

size_t StudioSystem::getPlayingInstanceCount() const {
    return static_cast<size_t>(
        std::count_if(live_.begin(), live_.end(), [](const EventInstance* i) { return i->playing_; }));
}

// Copies length, callback and mask from the description, so later changes there do not reach this
// instance. With Immediate delivery the created callback runs in here, before createInstance() has
// written the pointer to its out.
EventInstance* StudioSystem::newInstance(EventDescription* d) {
    auto inst = std::unique_ptr<EventInstance>(new EventInstance());
    inst->owner_ = this;
    inst->description_ = d;
    inst->path_ = d->path_;
    inst->length_ = d->length_;
    inst->callback_ = d->callback_;
    inst->mask_ = d->mask_;
    EventInstance* raw = inst.get();
    instances_.push_back(std::move(inst));
    live_.push_back(raw);
    queueCallback(raw, EventCallback::kCreated);
    return raw;
}

void StudioSystem::queueCallback(EventInstance* inst, unsigned type) {
    // Types outside the mask are not queued at all, so widening the mask later does not bring back
    // earlier events.
    if (!inst->callback_ || !(inst->mask_ & type)) return;
    {
        std::lock_guard<std::recursive_mutex> lock(pendingMutex_);
        pending_.push_back({inst, type});
    }
    // The lock above is already let go here, so callbacks do not run while it is held.
    if (delivery_ == CallbackDelivery::Immediate) deliverPending();
}

// Runs queued callbacks in rounds until none are left. If a stopped callback releases its
// instance, round one delivers kStopped, round two kDestroyed, and round three finds the queue
// empty. Anything left after 64 rounds waits for the next delivery.
void StudioSystem::deliverPending() {
    if (delivering_) return;  // a callback's own calls queue behind the running delivery
    delivering_ = true;
    auto drain = [this] {
        // Callbacks may release instances and so queue more; bounded in case they never settle.
        for (int round = 0; round < 64; ++round) {
            std::vector<Pending> run;
            {
                std::lock_guard<std::recursive_mutex> lock(pendingMutex_);
                // Swapping the queue out keeps the lock short and lets callbacks add to pending_
                // without disturbing the list being walked.
                run.swap(pending_);
            }
            if (run.empty()) break;
            for (const auto& p : run) {
                // A copy, because the callback may replace or remove itself through setCallback()
                // while it runs. It is read at delivery, so a queued event goes to the callback
                // set now, not the one set when it was queued.
                InstanceCallback cb = p.instance->callback_;
                if (!cb || !(p.instance->mask_ & p.type)) continue;  // removed meanwhile
                cb(p.type, p.instance, nullptr);
                if (p.type == EventCallback::kDestroyed) {
                    // kDestroyed is the last event of an instance, so the callback and whatever it
                    // captured can be let go.
                    p.instance->callback_ = nullptr;
                    p.instance->parameters_.clear();
                }
            }
        }
    };
    if (delivery_ == CallbackDelivery::FromOtherThread) {
        std::thread t(drain);
        // Joined at once: callbacks run on another thread, but never alongside the thread that is
        // delivering.
        t.join();
    } else {
        drain();
    }
    delivering_ = false;
}

// playing_ is cleared first, so a callback run from here sees the instance stopped and a nested
// stop() does nothing. kStopped is queued before any kDestroyed.
void StudioSystem::stopInstance(EventInstance* inst) {
    if (!inst->playing_) return;
    inst->playing_ = false;
    queueCallback(inst, EventCallback::kStopped);
    destroyIfDone(inst);
}

// Destroys only when the instance is both released and stopped, whichever came last. The
// destroyed_ test matters when an immediate stopped callback calls release(): that call already
// destroys, and stopInstance() then comes here a second time.
void StudioSystem::destroyIfDone(EventInstance* inst) {
    if (!inst->released_ || inst->playing_ || inst->destroyed_) return;
    // Set before the callback is queued, so during kDestroyed isValid() is already false.
    inst->destroyed_ = true;
    queueCallback(inst, EventCallback::kDestroyed);
}

// --- bank ---

Result Bank::unload() {
    if (!owner_) return Result::ErrInvalidHandle;
    owner_->logCall("bank.unload " + name_);
    if (!valid_ || !owner_->usable()) return Result::ErrInvalidHandle;
    valid_ = false;
    for (const auto& e : events_) {
        auto it = owner_->events_.find(e);
        if (it != owner_->events_.end()) it->second->valid_ = false;
    }
    return Result::Ok;
}

// --- bus ---

Result Bus::setMute(bool mute) {
    owner_->logCall("bus.setMute " + path_ + " " + (mute ? "true" : "false"));
    if (!owner_->usable()) return Result::ErrInvalidHandle;
    mute_ = mute;
    return Result::Ok;
}

Result Bus::getMute(bool* mute) const {
    owner_->logCall("bus.getMute " + path_);
    if (!owner_->usable() || !mute) return Result::ErrInvalidHandle;
    *mute = mute_;
    return Result::Ok;
}

Result Bus::setVolume(float volume) {
    owner_->logCall("bus.setVolume " + path_ + " " + num(volume));
    if (!owner_->usable()) return Result::ErrInvalidHandle;
    volume_ = volume;
    return Result::Ok;
}

Result Bus::getVolume(float* volume) const {
    owner_->logCall("bus.getVolume " + path_);
    if (!owner_->usable() || !volume) return Result::ErrInvalidHandle;
    *volume = volume_;
    return Result::Ok;
}

Result Bus::setPaused(bool paused) {
    owner_->logCall("bus.setPaused " + path_ + " " + (paused ? "true" : "false"));
    if (!owner_->usable()) return Result::ErrInvalidHandle;
    paused_ = paused;
    return Result::Ok;
}

// --- description ---

bool EventDescription::isValid() const { return valid_ && owner_->usable(); }

Result EventDescription::createInstance(EventInstance** out) {
    owner_->logCall("description.createInstance " + path_);
    if (out) *out = nullptr;
    // Checked before out, so an unloaded event answers ErrInvalidHandle even when out is null.
    if (!isValid()) return Result::ErrInvalidHandle;
    if (!out) return Result::ErrInvalidParam;
    *out = owner_->newInstance(this);
    return Result::Ok;
}

Result EventDescription::setCallback(InstanceCallback cb, unsigned mask) {
    owner_->logCall("description.setCallback " + path_ + " " + hex(mask));
    if (!isValid()) return Result::ErrInvalidHandle;
    callback_ = std::move(cb);
    mask_ = mask;
    return Result::Ok;
}

Result EventDescription::getPath(std::string* out) const {
    owner_->logCall("description.getPath " + path_);
    if (!isValid() || !out) return Result::ErrInvalidHandle;
    *out = path_;
    return Result::Ok;
}

// --- instance ---

bool EventInstance::isValid() const { return owner_ && owner_->usable() && !destroyed_; }

// A first start queues kStarting then kStarted; starting while playing rewinds to 0 and queues
// only kRestarted. A released instance cannot be started again, even while it still plays.
Result EventInstance::start() {
    owner_->logCall("instance.start " + path_);
    if (!isValid() || released_) return Result::ErrInvalidHandle;
    bool restart = playing_;
    playing_ = true;
    position_ = 0.f;
    owner_->queueCallback(this, restart ? EventCallback::kRestarted : EventCallback::kStarting);
    if (!restart) owner_->queueCallback(this, EventCallback::kStarted);
    return Result::Ok;
}

// Both modes stop at once; the mode shows only in the log. Stopping an instance that is not
// playing returns Ok and queues nothing. It also works after release(), which is how a released
// looping event is ended.
Result EventInstance::stop(StopMode mode) {
    owner_->logCall("instance.stop " + path_ + (mode == StopMode::Immediate ? " immediate" : " fadeout"));
    if (!isValid()) return Result::ErrInvalidHandle;
    owner_->stopInstance(this);
    return Result::Ok;
}

// A playing instance plays on and is destroyed when it stops. A second release() answers
// ErrInvalidHandle.
Result EventInstance::release() {
    owner_->logCall("instance.release " + path_);
    if (!isValid() || released_) return Result::ErrInvalidHandle;
    released_ = true;
    owner_->destroyIfDone(this);
    return Result::Ok;
}

Result EventInstance::setVolume(float volume) {
    owner_->logCall("instance.setVolume " + path_ + " " + num(volume));
    if (!isValid()) return Result::ErrInvalidHandle;
    if (volume != volume) return Result::ErrInvalidParam;  // NaN
    volume_ = volume;
    return Result::Ok;
}

Result EventInstance::getVolume(float* volume) const {
    owner_->logCall("instance.getVolume " + path_);
    if (!isValid() || !volume) return Result::ErrInvalidHandle;
    *volume = volume_;
    return Result::Ok;
}

// Names are not checked against the event; a new one is simply added. getParameterByName()
// therefore finds only what was set on this instance.
Result EventInstance::setParameterByName(const std::string& name, float value) {
    owner_->logCall("instance.setParameterByName " + path_ + " " + name + " " + num(value));
    if (!isValid()) return Result::ErrInvalidHandle;
    if (name.empty()) return Result::ErrInvalidParam;
    parameters_[name] = value;
    return Result::Ok;
}

Result EventInstance::getParameterByName(const std::string& name, float* value) const {
    owner_->logCall("instance.getParameterByName " + path_ + " " + name);
    if (!isValid() || !value) return Result::ErrInvalidHandle;
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return Result::ErrNotFound;
    *value = it->second;
    return Result::Ok;
}

Result EventInstance::setUserData(void* data) {
    owner_->logCall("instance.setUserData " + path_);
    if (!isValid()) return Result::ErrInvalidHandle;
    userData_ = data;
    return Result::Ok;
}

Result EventInstance::getUserData(void** data) const {
    owner_->logCall("instance.getUserData " + path_);
    if (!data) return Result::ErrInvalidParam;
    // Still readable while the destroyed callback runs, as the device allows.
    if (!owner_ || !owner_->usable()) return Result::ErrInvalidHandle;
    *data = userData_;
    return Result::Ok;
}

Result EventInstance::setCallback(InstanceCallback cb, unsigned mask) {
    owner_->logCall("instance.setCallback " + path_ + " " + hex(cb ? mask : 0));
    if (!isValid()) return Result::ErrInvalidHandle;
    callback_ = std::move(cb);
    // Tests callback_ rather than cb, which has been moved from by now. Without a callback the
    // mask is 0, matching the 0 written to the log.
    mask_ = callback_ ? mask : 0;
    return Result::Ok;
}

Result EventInstance::getPlaybackState(PlaybackState* state) const {
    owner_->logCall("instance.getPlaybackState " + path_);
    if (!isValid() || !state) return Result::ErrInvalidHandle;
    *state = playing_ ? PlaybackState::Playing : PlaybackState::Stopped;
    return Result::Ok;
}

Result EventInstance::getDescription(EventDescription** out) const {
    owner_->logCall("instance.getDescription " + path_);
    if (!isValid() || !out) return Result::ErrInvalidHandle;
    *out = description_;
    return Result::Ok;
}

// Stopping does not reset the position, so a finished event reports its full length until it is
// started again.
Result EventInstance::getTimelinePosition(float* seconds) const {
    owner_->logCall("instance.getTimelinePosition " + path_);
    if (!isValid() || !seconds) return Result::ErrInvalidHandle;
    *seconds = position_;
    return Result::Ok;
}

}  // namespace engine::audio
