/*
 * Drives the audio engine and the scene manager's sound switches, and checks them by the sound
 * system's call log, its count of playing instances and the ids it hands out. The engine, the
 * scene manager and the log are shared by the whole process, so the fixture resets them before a
 * test body and shuts them down after it. The banks come from a small temporary root written on
 * first use, which the test harness gets as its resource root.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "engine/audio/Studio.h"
#include "tests/scene/SceneFixture.h"

namespace scenetest {
namespace {

using engine::audio::StudioSystem;

// Removed when the test process exits: every test runs in a process of its own.
struct BankRoot {
    std::filesystem::path dir;
    ~BankRoot() {
        // The overload with an error code does not throw; an exception leaving a destructor at
        // process exit would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

// A resource root with three of the eleven banks; the others are missing.
std::string bankRoot() {
    // Declared before root, so it already exists when the initializer of root stores the folder in
    // it. The path is stored before the folder is made, so a tree left half written is removed
    // too.
    static BankRoot kept;
    static const std::string root = [] {
        // The process id keeps test processes that run side by side out of each other's folders.
        auto dir = std::filesystem::temp_directory_path() / ("tresk-audio-" + std::to_string(::getpid()));
        kept.dir = dir;
        std::filesystem::create_directories(dir / "fmod/Mobile");
        // The stream is a temporary that closes at the end of the statement, so each bank is
        // complete on disk before the root is returned.
        auto write = [&](const char* name, const std::string& text) { std::ofstream(dir / "fmod/Mobile" / name) << text; };
        write("Master Bank.bank", "tresk-bank 1\nname Master Bank\nbus bus:/Sound\n");
        write("BGM.bank", "tresk-bank 1\nname BGM\nevent event:/BGM/main_bg loop\nevent event:/BGM/battle loop\n");
        // The two effects differ in their last number so that thirty updates end the first and
        // leave the second playing.
        write("UI.bank", "tresk-bank 1\nname UI\nevent event:/UI/button 0.1\nevent event:/UI/long 50\n");
        return dir.string();
    }();
    return root;
}

class AudioTest : public ::testing::Test {
protected:
    // The harness gets the bank root before the engine is reset. The log is cleared after the
    // shutdown, so its first entry in a test belongs to a newly made system.
    AudioTest() : h(bankRoot()) {
        SceneManager::destroyInstance();
        FMODAudioEngine::shutdown();
        StudioSystem::clearCallLog();
        FMODAudioEngine::setEventOpen(true);
        FMODAudioEngine::setBGMOpen(true);
    }
    ~AudioTest() override {
        // This body runs before the member h is destroyed, so the engine, the scene manager and
        // the tables are released while the harness still stands.
        FMODAudioEngine::shutdown();
        SceneManager::destroyInstance();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    static StudioSystem* studio() { return FMODAudioEngine::getStudioSystem(); }
    static size_t playing() { return studio()->getPlayingInstanceCount(); }
    static std::vector<std::string> log() { return StudioSystem::getCallLog(); }
    static bool logged(const std::string& text) {
        auto l = log();
        return std::any_of(l.begin(), l.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
    }
    SceneManager* sm() { return SceneManager::Instance(); }

    tresk::testsupport::ScreenTestHarness h;
};

TEST_F(AudioTest, TheSystemIsMadeOnceWithItsSettingsAndTheBanksInOrderSkippingMissingOnes) {
    ASSERT_NE(studio(), nullptr);
    EXPECT_EQ(studio(), FMODAudioEngine::getStudioSystem());
    std::vector<std::string> calls;
    // Lookups of banks and events are left out, so the fixed indices below count the set-up calls
    // alone.
    for (const auto& l : log())
        if (l.rfind("system.getBank", 0) != 0 && l.rfind("system.getEvent", 0) != 0) calls.push_back(l);
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0], "system.create 0x00010703");
    EXPECT_EQ(calls[2], "core.setDSPBufferSize 512 4");
    EXPECT_EQ(calls[3], "core.setOutput 15");
    EXPECT_EQ(calls[4].rfind("system.initialize 10 0x00000000 0x00000000", 0), 0u) << calls[4];
    std::vector<std::string> asked;
    for (const auto& l : log())
        if (l.rfind("system.getBank ", 0) == 0) asked.push_back(l.substr(15));
    ASSERT_EQ(asked.size(), FMODAudioEngine::kBankNames.size());
    for (size_t i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i], std::string("fmod/Mobile/") + FMODAudioEngine::kBankNames[i]);
    // Every name is asked for, but just the three banks present in the root are loaded.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& l) { return l.rfind("system.loadBankMemory", 0) == 0; }),
              3);
    EXPECT_STREQ(FMODAudioEngine::kBankNames[0], "Master Bank.bank");
    EXPECT_STREQ(FMODAudioEngine::kBankNames[1], "Master Bank.strings.bank");
}

TEST_F(AudioTest, EffectsOffAnswerMinusOneAndCreateNothingWhileMusicStillPlays) {
    auto* row = new config::resource::SoundResourceConfig();
    // Effect 5 is found under record id 50081; effect 6 has no such record and answers -1.
    row->Id = 5 * 10000 + 81;
    row->ResourcePath = "event:/UI/button";
    zeph::xconf::TableConfigs::registerConf(config::resource::SoundResourceConfig::runtime_typeid(), row);
    EXPECT_GT(sm()->playSoundEffect(5), 0);
    EXPECT_EQ(sm()->playSoundEffect(6), -1);  // no record
    sm()->setIsSoundEffectOn(false);
    // The effect started above may still be counted, so the count is compared with this value and
    // not with zero.
    const size_t before = FMODAudioEngine::instanceCount();
    EXPECT_EQ(sm()->playSoundEffect(5), -1);
    EXPECT_EQ(sm()->playSoundEffect("event:/UI/button"), -1);
    EXPECT_EQ(FMODAudioEngine::instanceCount(), before);
    const int bgm = FMODAudioEngine::playBackgroundMusic("event:/BGM/main_bg");
    EXPECT_GT(bgm, 0);
    EXPECT_TRUE(FMODAudioEngine::hasInstance(bgm));
    bool muted = false;
    engine::audio::Bus* bus = nullptr;
    ASSERT_EQ(studio()->getBus("bus:/Sound", &bus), engine::audio::Result::Ok);
    bus->getMute(&muted);
    // The effects switch shows as a mute on this bus, while the music started above still has its
    // instance.
    EXPECT_TRUE(muted);
}

TEST_F(AudioTest, StopWithoutClearThenResumeRestartsTheMusicAndStopWithClearPlaysNothing) {
    FMODAudioEngine::playBackgroundMusic("event:/BGM/main_bg");
    EXPECT_EQ(playing(), 1u);
    // Without clear the path is kept although the id falls to -1, and Resume starts the music
    // again from that path.
    FMODAudioEngine::stopBackgroundMusic(false);
    EXPECT_EQ(playing(), 0u);
    EXPECT_EQ(FMODAudioEngine::bgmId(), -1);
    FMODAudioEngine::Resume();
    EXPECT_EQ(playing(), 1u);
    EXPECT_EQ(FMODAudioEngine::bgmPath(), "event:/BGM/main_bg");
    const int restarted = FMODAudioEngine::bgmId();
    FMODAudioEngine::stopBackgroundMusic(true);
    EXPECT_EQ(FMODAudioEngine::bgmPath(), "");
    FMODAudioEngine::Resume();
    EXPECT_EQ(playing(), 0u);
    EXPECT_GT(FMODAudioEngine::bgmId(), restarted);  // a new id that names no instance
}

TEST_F(AudioTest, PauseStopsTheMusicAndMutesEffectsResumeFollowsTheSwitches) {
    FMODAudioEngine::playBackgroundMusic("event:/BGM/main_bg");
    FMODAudioEngine::Pause();
    EXPECT_EQ(playing(), 0u);
    EXPECT_EQ(FMODAudioEngine::bgmPath(), "event:/BGM/main_bg");
    // With the music switch off, Resume leaves the kept path silent; it plays again once the
    // switch is on and Resume is called.
    FMODAudioEngine::setBGMOpen(false);
    FMODAudioEngine::Resume();
    EXPECT_EQ(playing(), 0u);
    FMODAudioEngine::setBGMOpen(true);
    FMODAudioEngine::Resume();
    EXPECT_EQ(playing(), 1u);
}

TEST_F(AudioTest, MicrophoneOpenTwiceChangesNothingTheSecondTimeAndForceStopsAgain) {
    sm()->m_strBGMName = "event:/BGM/main_bg";
    sm()->playMusic();
    EXPECT_EQ(playing(), 1u);
    sm()->setMicOpen(true, false);
    EXPECT_EQ(playing(), 0u);
    StudioSystem::clearCallLog();
    sm()->setMicOpen(true, false);
    // The state is unchanged and nothing is forced, so the second call never reaches the sound
    // system.
    EXPECT_TRUE(log().empty());
    // Started at the engine, because the scene manager's playMusic stays silent while the
    // microphone is open; this gives the forced call music to stop.
    FMODAudioEngine::playBackgroundMusic("event:/BGM/main_bg");
    sm()->setMicOpen(true, true);
    EXPECT_EQ(playing(), 0u);
    sm()->playMusic();  // silent while the microphone is open
    EXPECT_EQ(playing(), 0u);
    sm()->setMicOpen(false, false);
    EXPECT_EQ(playing(), 1u);
}

TEST_F(AudioTest, MusicSwitchStopsAndRestartsTheSceneMusic) {
    sm()->m_strBGMName = "event:/BGM/main_bg";
    sm()->playMusic();
    sm()->setIsMusicOn(false);
    EXPECT_FALSE(FMODAudioEngine::isBGMOpen());
    EXPECT_EQ(playing(), 0u);
    sm()->playMusic();
    EXPECT_EQ(playing(), 0u);
    // Switching the music on restarts it by itself, with no further playMusic.
    sm()->setIsMusicOn(true);
    EXPECT_EQ(playing(), 1u);
}

TEST_F(AudioTest, CallbacksFromAnotherThreadRemoveFinishedIdsAndIdsAreNeverReused) {
    studio()->setCallbackDelivery(engine::audio::CallbackDelivery::FromOtherThread);
    std::vector<int> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(FMODAudioEngine::playEvent("event:/UI/button"));
    const int longOne = FMODAudioEngine::playEvent("event:/UI/long", 0.5f);
    EXPECT_EQ(FMODAudioEngine::instanceCount(), 9u);
    // The eight short effects end within these updates and their ids are removed, so of nine
    // instances the long one is left.
    for (int i = 0; i < 30; ++i) FMODAudioEngine::update();
    EXPECT_EQ(FMODAudioEngine::instanceCount(), 1u);
    EXPECT_TRUE(FMODAudioEngine::hasInstance(longOne));
    EXPECT_TRUE(FMODAudioEngine::stopEventById(longOne));
    // The first stop already uses up the id, before any further update.
    EXPECT_FALSE(FMODAudioEngine::stopEventById(longOne));
    for (int i = 0; i < 3; ++i) FMODAudioEngine::update();
    EXPECT_EQ(FMODAudioEngine::instanceCount(), 0u);
    const int next = FMODAudioEngine::playEvent("event:/UI/button");
    // No instance is left by now, yet numbering goes on upwards, so an old id cannot come to name
    // a newer sound.
    EXPECT_GT(next, longOne);
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
}

TEST_F(AudioTest, AnUnknownPathTakesAnIdAndPlaysNothing) {
    const int id = FMODAudioEngine::playEvent("event:/nowhere");
    // A positive id is no proof that something plays: this one has no playing instance, yet it can
    // be stopped like any other.
    EXPECT_GT(id, 0);
    EXPECT_EQ(playing(), 0u);
    EXPECT_TRUE(FMODAudioEngine::stopEventById(id));
}

TEST_F(AudioTest, WithoutASystemTheSwitchIsStillRecorded) {
    // Neither studio() nor playing() may be used after this, since asking for the system makes one
    // and the log would no longer be empty.
    FMODAudioEngine::shutdown();
    FMODAudioEngine::setEventOpen(true);
    FMODAudioEngine::Pause();
    FMODAudioEngine::Resume();
    FMODAudioEngine::setVolume(0.3f);
    FMODAudioEngine::update();
    EXPECT_TRUE(FMODAudioEngine::isEventOpen());
    EXPECT_TRUE(log().empty());
}

}  // namespace
}  // namespace scenetest
