/*
 * Drives the audio system through banks, buses and event instances, with time moving on in
 * update() calls of 1/60 s. Each case starts from a system that is created, configured,
 * initialized and given one small text bank, in that order. Instances are handles that outlive
 * what they name: after destruction their calls return an error. Most of the care goes into when
 * an instance is destroyed and on which thread its callbacks arrive.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

#include "engine/audio/Studio.h"

using namespace engine::audio;

namespace {

// A bank is text: a header line, a name, then buses and events. An event carries its length in
// seconds, or the word loop when it plays until stopped.
const std::string kBank =
    "tresk-bank 1\n"
    "name UI\n"
    "bus bus:/Sound\n"
    "event event:/UI/button 0.05\n"
    "event event:/BGM/main_bg loop\n";

class AudioTest : public ::testing::Test {
protected:
    // The order matters: the buffer size and output are set on the core system before
    // initialize(), and a bank is refused until the system is initialized.
    void SetUp() override {
        StudioSystem::clearCallLog();
        ASSERT_EQ(StudioSystem::create(&sys, 0x00010703), Result::Ok);
        CoreSystem* core = nullptr;
        ASSERT_EQ(sys->getCoreSystem(&core), Result::Ok);
        core->setDSPBufferSize(512, 4);
        core->setOutput(15);
        ASSERT_EQ(sys->initialize(10, 0, 0, nullptr), Result::Ok);
        ASSERT_EQ(sys->loadBankMemory(kBank.data(), int(kBank.size()), 0, 0, &bank), Result::Ok);
    }
    void TearDown() override {
        // One case releases the system itself, and a second release would only return an error.
        if (StudioSystem::isLive(sys)) sys->release();
    }
    // Gives null for an unknown event. The caller has to release the instance it gets.
    EventInstance* make(const std::string& path) {
        EventDescription* d = nullptr;
        if (sys->getEvent(path, &d) != Result::Ok) return nullptr;
        EventInstance* i = nullptr;
        d->createInstance(&i);
        return i;
    }
    void updates(int n) {
        for (int k = 0; k < n; ++k) sys->update();
    }

    StudioSystem* sys = nullptr;
    Bank* bank = nullptr;
};

}  // namespace

TEST_F(AudioTest, SetUpIsLoggedInCallOrder) {
    auto log = StudioSystem::getCallLog();
    ASSERT_GE(log.size(), 5u);
    EXPECT_EQ(log[0], "system.create 0x00010703");
    EXPECT_EQ(log[2], "core.setDSPBufferSize 512 4");
    EXPECT_EQ(log[3], "core.setOutput 15");
    // Flags are logged as eight hex digits and a null pointer as the word null.
    EXPECT_EQ(log[4], "system.initialize 10 0x00000000 0x00000000 null");
}

TEST_F(AudioTest, BanksFromMemory) {
    Bank* found = nullptr;
    // A bank answers to its plain name, its bank:/ path and a file path ending in that name.
    for (const char* path : {"UI", "bank:/UI", "fmod/Mobile/UI.bank"}) {
        EXPECT_EQ(sys->getBank(path, &found), Result::Ok) << path;
        EXPECT_EQ(found, bank);
    }
    EXPECT_EQ(sys->getBank("fmod/Mobile/Voice.bank", &found), Result::ErrNotFound);
    // A failed lookup clears the output, which still held the bank from the loop above.
    EXPECT_EQ(found, nullptr);

    Bank* again = nullptr;
    EXPECT_EQ(sys->loadBankMemory(kBank.data(), int(kBank.size()), 0, 0, &again), Result::ErrAlreadyLoaded);
    // The first lacks the header, the second has no name line and the third has a line of an
    // unknown kind.
    const std::string bad[] = {"not a bank\n", "tresk-bank 1\nevent event:/x 1\n",
                               "tresk-bank 1\nname X\nsound y\n"};
    for (const auto& b : bad)
        EXPECT_EQ(sys->loadBankMemory(b.data(), int(b.size()), 0, 0, &again), Result::ErrFileBad);
    EXPECT_EQ(sys->loadBankMemory(nullptr, 5, 0, 0, &again), Result::ErrInvalidParam);

    // Created but never initialized, so loading must fail even though the bank itself is valid.
    StudioSystem* fresh = nullptr;
    StudioSystem::create(&fresh, 1);
    EXPECT_EQ(fresh->loadBankMemory(kBank.data(), int(kBank.size()), 0, 0, &again), Result::ErrUninitialized);
    fresh->release();

    EventDescription* d = nullptr;
    EXPECT_EQ(sys->getEvent("event:/UI/none", &d), Result::ErrNotFound);
    // Unloading takes the bank's events with it, so a path that was valid before is no longer
    // found.
    EXPECT_EQ(bank->unload(), Result::Ok);
    EXPECT_EQ(sys->getEvent("event:/UI/button", &d), Result::ErrNotFound);
}

TEST_F(AudioTest, BusMuteAndVolume) {
    Bus* bus = nullptr;
    ASSERT_EQ(sys->getBus("bus:/Sound", &bus), Result::Ok);
    EXPECT_EQ(sys->getBus("bus:/Music", &bus), Result::ErrNotFound);
    // The failed lookup was given the same variable, so the bus is fetched again before use.
    sys->getBus("bus:/Sound", &bus);
    bus->setMute(true);
    bool mute = false;
    bus->getMute(&mute);
    EXPECT_TRUE(mute);
    bus->setVolume(0.25f);
    float v = 0;
    bus->getVolume(&v);
    EXPECT_EQ(v, 0.25f);
    // Getters are logged as well as setters, so the last entry is the read just made.
    EXPECT_EQ(StudioSystem::getCallLog().back(), "bus.getVolume bus:/Sound");
}

TEST_F(AudioTest, OneShotLifeCycleAndCallbacks) {
    std::vector<std::string> calls;
    EventDescription* d = nullptr;
    ASSERT_EQ(sys->getEvent("event:/UI/button", &d), Result::Ok);
    // Set on the description, the callback applies to the instance created from it afterwards. The
    // mask lets through the stopped and destroyed types alone.
    d->setCallback(
        [&](unsigned type, EventInstance* inst, void*) {
            calls.push_back(std::to_string(type));
            return Result::Ok;
        },
        EventCallback::kStopped | EventCallback::kDestroyed);
    EventInstance* i = nullptr;
    ASSERT_EQ(d->createInstance(&i), Result::Ok);
    i->setVolume(0.5f);
    i->setParameterByName("speed", 2.f);
    float p = 0;
    EXPECT_EQ(i->getParameterByName("speed", &p), Result::Ok);
    EXPECT_EQ(p, 2.f);
    EXPECT_EQ(i->getParameterByName("none", &p), Result::ErrNotFound);
    i->start();
    i->release();  // still plays to its end
    EXPECT_TRUE(i->isValid());
    // 2/60 s is about 0.033 s, short of the event's 0.05 s.
    updates(2);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(sys->getPlayingInstanceCount(), 1u);
    updates(1);  // 3/60 s > 0.05 s
    // These are the numeric values of the stopped and destroyed types, in that order. Both arrive
    // in the update that ends the sound, as the instance was released earlier.
    EXPECT_EQ(calls, (std::vector<std::string>{"4", "256"}));
    EXPECT_FALSE(i->isValid());
    EXPECT_EQ(i->start(), Result::ErrInvalidHandle);
    EXPECT_EQ(sys->getLiveInstanceCount(), 0u);
}

TEST_F(AudioTest, ALoopingEventPlaysUntilStopped) {
    EventInstance* bgm = make("event:/BGM/main_bg");
    ASSERT_NE(bgm, nullptr);
    bgm->start();
    // 600 updates are 10 s, and the looping event is still playing.
    updates(600);
    PlaybackState st;
    bgm->getPlaybackState(&st);
    EXPECT_EQ(st, PlaybackState::Playing);
    // An immediate stop shows in the state without another update.
    bgm->stop(StopMode::Immediate);
    bgm->getPlaybackState(&st);
    EXPECT_EQ(st, PlaybackState::Stopped);
    EXPECT_TRUE(bgm->isValid());  // not released yet
    // Releasing an instance that has already stopped destroys it at once, with no update in
    // between.
    bgm->release();
    EXPECT_FALSE(bgm->isValid());
}

// The way the game keeps instances: an id in the user data, a map under a mutex, and a
// callback that drops the id and releases the instance when it stops or is destroyed.
TEST_F(AudioTest, CallbacksFromAnotherThreadReleaseThroughTheMap) {
    for (auto delivery :
         {CallbackDelivery::OnUpdate, CallbackDelivery::Immediate, CallbackDelivery::FromOtherThread}) {
        sys->setCallbackDelivery(delivery);
        std::mutex m;
        std::map<int, EventInstance*> live;
        std::vector<std::thread::id> threads;
        auto cb = [&](unsigned type, EventInstance* inst, void*) {
            // The callback is registered for all types, so the ones that do not end an instance
            // are turned away before the map is touched.
            if (type != EventCallback::kStopped && type != EventCallback::kDestroyed) return Result::Ok;
            void* data = nullptr;
            inst->getUserData(&data);
            int id = int(reinterpret_cast<intptr_t>(data));
            // In one delivery mode this runs on another thread, so the map and the thread list are
            // guarded by the same mutex as the code below.
            std::lock_guard<std::mutex> lock(m);
            threads.push_back(std::this_thread::get_id());
            // erase() returns 1 for the first callback and 0 for the next, so the instance is
            // released once although both stopped and destroyed arrive. The mutex is held during
            // release() and is not recursive, so the destroyed callback, which locks it too, must
            // not be delivered from inside that call.
            if (live.erase(id)) inst->release();
            return Result::Ok;
        };
        EventDescription* d = nullptr;
        sys->getEvent("event:/UI/button", &d);
        d->setCallback(cb, EventCallback::kAll);
        for (int id = 1; id <= 3; ++id) {
            EventInstance* i = nullptr;
            d->createInstance(&i);
            // The id and the map entry are in place before start(), so a callback that comes early
            // still finds both.
            i->setUserData(reinterpret_cast<void*>(intptr_t(id)));
            {
                std::lock_guard<std::mutex> lock(m);
                live[id] = i;
            }
            i->start();
        }
        // Stopping one by hand, as stopping by id does: off the map first, callback removed.
        EventInstance* first = live[1];
        {
            std::lock_guard<std::mutex> lock(m);
            live.erase(1);
        }
        first->setUserData(nullptr);
        // Without this the callback inherited from the description would run for this instance too
        // and add to the thread list.
        first->setCallback(nullptr);
        first->stop(StopMode::Immediate);
        first->release();
        // 4/60 s is about 0.067 s, enough for the two remaining sounds of 0.05 s to end and be
        // destroyed.
        updates(4);
        EXPECT_TRUE(live.empty()) << int(delivery);
        EXPECT_EQ(sys->getLiveInstanceCount(), 0u) << int(delivery);
        // Stopped then destroyed for each of the two left.
        ASSERT_EQ(threads.size(), 4u) << int(delivery);
        // Two callbacks for each of the two instances make the four entries. The first is enough
        // to tell whether delivery left this thread.
        bool other = threads[0] != std::this_thread::get_id();
        EXPECT_EQ(other, delivery == CallbackDelivery::FromOtherThread);
    }
}

TEST_F(AudioTest, ReleasedSystemInvalidatesEverything) {
    EventInstance* i = make("event:/BGM/main_bg");
    i->start();
    Bus* bus = nullptr;
    sys->getBus("bus:/Sound", &bus);
    // Releasing the system ends what it handed out. The instance, the bus and the system pointer
    // can still be called, but answer with an invalid handle.
    EXPECT_EQ(sys->release(), Result::Ok);
    EXPECT_FALSE(StudioSystem::isLive(sys));
    EXPECT_FALSE(i->isValid());
    EXPECT_EQ(i->stop(StopMode::Immediate), Result::ErrInvalidHandle);
    EXPECT_EQ(bus->setMute(true), Result::ErrInvalidHandle);
    EXPECT_EQ(sys->update(), Result::ErrInvalidHandle);
    EXPECT_EQ(sys->release(), Result::ErrInvalidHandle);
}
