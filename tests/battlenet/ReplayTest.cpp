#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "session/SessionNotices.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "util/Notices.h"
#include "tests/battlenet/BattleNetFixture.h"

namespace battlenettest {
namespace {

namespace fs = std::filesystem;

// Hears the replay player's tips as the running scene does.
struct TipRecorder {
    TipRecorder()
        : hearing(korvo_util::Notices<session::ReplayTipNotice>::listen(
              engine::doors::key(), [this](const session::ReplayTipNotice& n) {
                  tips.push_back(n.textId);
                  lastArgs = n.args;
                  return true;
              })) {}
    ~TipRecorder() { korvo_util::Notices<session::ReplayTipNotice>::stop(engine::doors::key(), hearing); }
    TipRecorder(const TipRecorder&) = delete;
    TipRecorder& operator=(const TipRecorder&) = delete;
    std::vector<int> tips;
    std::vector<std::string> lastArgs;
    uint64_t hearing;
};

bool LoopbackWait(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ReplayTest : public BattleNetTest {
protected:
    void SetUp() override {
        BattleNetTest::SetUp();
        dir = fs::temp_directory_path() / ("battlenet_replay_" + std::to_string(getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ReplaySystem::s_writeIntervalMs.store(5);
        replay()->Init(dir.string() + "/", "1.2.3", "acct");
        presence.local = true;
        NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, 1, 1);
    }
    void TearDown() override {
        replay()->EndRecordOrRelay(true);
        ReplaySystem::s_writeIntervalMs.store(1000);
        fs::remove_all(dir);
        BattleNetTest::TearDown();
    }
    static ReplaySystem* replay() { return ReplaySystem::getInstance(); }

    static pto::room::SEnterBattle battleStart() {
        pto::room::SEnterBattle e;
        e.set_seed(77);
        e.set_battlestage(1);
        e.set_serverframe(0);
        e.set_framepersecond(30);
        e.set_gamelimittime(300);
        return e;
    }

    // Units fetched this frame, as bytes.
    std::vector<std::string> fetchBytes() {
        std::vector<BattleNet::Unit> units;
        net()->FetchProtocols(units);
        std::vector<std::string> out;
        for (auto& u : units) {
            out.push_back(u.message->SerializePartialAsString());
            delete u.message;
        }
        return out;
    }

    // A local battle of n logic frames with scripted operations, recorded; its units.
    std::vector<std::string> recordBattle(int frames) {
        pto::room::SMatchStart match;
        match.set_playerindex(1);
        match.set_teamindex(1);
        match.mutable_matchinfo()->set_matchid(42);
        replay()->RecordMatchProtocol(&match);
        auto start = battleStart();
        replay()->StartRecord(&start, true);
        net()->ResetData();
        std::vector<std::string> units;
        for (int i = 0; i < frames; ++i) {
            if (i % 3 == 0) {
                auto* move = new pto::battle::COperateMessage__ThumbnailMove();
                move->set_thumbnaildir(i % 8 - 4);
                queue(move, true);
            }
            if (i % 50 == 7) {
                auto* s = new pto::battle::COperateMessage__UseSkill();
                s->set_skillindex(static_cast<uint32_t>(i % 4));
                queue(s, true);
            }
            net()->ProcessLocalProtocol();
            for (auto& b : fetchBytes()) units.push_back(b);
        }
        replay()->EndRecordOrRelay(true);
        return units;
    }

    // Plays a replay file through the frame road at a speed; its units.
    std::vector<std::string> play(const std::string& path, float speed) {
        EXPECT_TRUE(replay()->StartReplay(path.c_str()));
        replay()->SetPlaySpeed(speed);
        std::vector<std::string> units;
        constexpr int kMaxRenderFrames = 300 * 8 + 64;
        for (int r = 0; r < kMaxRenderFrames && !replay()->isPlayFinished(); ++r) {
            const int n = replay()->GetRunFrameCount();
            for (int i = 0; i < n; ++i) {
                auto* frame = replay()->GetFrame();
                if (frame == nullptr) break;
                net()->processProtocol(engine::doors::key(), {98, frame});
            }
            for (auto& b : fetchBytes()) units.push_back(b);
        }
        replay()->EndRecordOrRelay(true);
        return units;
    }

    std::string recentPath() {
        auto list = replay()->recentList();
        return list.empty() ? std::string() : list.back().path;
    }

    fs::path dir;
    TipRecorder tips;
};

TEST_F(ReplayTest, LocalBattleAndItsReplayGiveTheSameUnits) {
    const auto recorded = recordBattle(300);
    ASSERT_EQ(recorded.size(), 300u);
    ASSERT_TRUE(replay()->lastSaveSucceeded());
    const std::string path = recentPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.find(dir.string() + "/korvo_replay/replayfile-Auto-"), 0u) << path;
    EXPECT_FALSE(replay()->HasReplayFile());  // filed under its final name

    for (float speed : {0.125f, 1.0f, 16.0f}) {
        EXPECT_EQ(play(path, speed), recorded) << speed;
    }
    EXPECT_TRUE(replay()->StartReplay(path.c_str()));
    EXPECT_EQ(replay()->fileHead().local, 1);
    EXPECT_EQ(replay()->cachedBattleStart().seed(), 77u);
    EXPECT_EQ(replay()->cachedMatchStart().matchinfo().matchid(), 42u);
    replay()->EndRecordOrRelay(true);

    // A rerun of the same scripted battle gives the same units again.
    EXPECT_EQ(recordBattle(300), recorded);
}

// Reading every unit into one reused unit gives what fresh units give: a unit that held a move
// or a skill holds none of it once a unit without them is read into it. The end is reported
// once and for good, after the end record too.
TEST_F(ReplayTest, UnitsReadIntoOneUnitEqualFreshOnes) {
    recordBattle(120);
    const std::string path = recentPath();
    ASSERT_TRUE(replay()->StartReplay(path.c_str()));
    std::vector<std::string> fresh;
    while (auto* f = replay()->GetFrame()) {
        fresh.push_back(f->SerializePartialAsString());
        delete f;
    }
    ASSERT_EQ(fresh.size(), 120u);
    replay()->EndRecordOrRelay(true);

    ASSERT_TRUE(replay()->StartReplay(path.c_str()));
    pto::battle::SFrameUpdate_Impl into;
    std::vector<std::string> reused;
    while (replay()->GetFrame(into)) reused.push_back(into.SerializePartialAsString());
    EXPECT_EQ(reused, fresh);
    EXPECT_FALSE(replay()->GetFrame(into));
    EXPECT_EQ(replay()->GetFrame(), nullptr);
    replay()->EndRecordOrRelay(true);

    auto start = battleStart();
    replay()->StartRecord(&start, true);
    for (int i = 0; i < 2; ++i) net()->processProtocol(engine::doors::key(), {98, new pto::battle::SFrameUpdate_Impl()});
    for (auto& b : fetchBytes()) (void)b;
    replay()->RecordEnd(60, ReplaySystem::EndReason::kGameOver);
    replay()->EndRecordOrRelay(true);
    ASSERT_TRUE(replay()->StartReplay(recentPath().c_str()));
    int frames = 0;
    while (replay()->GetFrame(into)) ++frames;
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(into.frames_size(), 0);
    EXPECT_EQ(replay()->recordedEnd().reason, ReplaySystem::EndReason::kGameOver);
    EXPECT_EQ(replay()->recordedEnd().frame, 60);
}

TEST_F(ReplayTest, StartRecordsComeFirstAndEndWritesTheQueue) {
    auto start = battleStart();
    replay()->StartRecord(&start, false);
    // Frames arriving at once may be queued before the file is open.
    for (int i = 0; i < 5; ++i) net()->processProtocol(engine::doors::key(), {98, new pto::battle::SFrameUpdate_Impl()});
    for (auto& b : fetchBytes()) (void)b;
    replay()->EndRecordOrRelay(true);
    const std::string path = recentPath();
    ASSERT_TRUE(replay()->StartReplay(path.c_str()));
    EXPECT_EQ(replay()->cachedBattleStart().seed(), 77u);
    int frames = 0;
    while (auto* f = replay()->GetFrame()) {
        ++frames;
        delete f;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(replay()->GetFrame(), nullptr);
}

// A recording that knows why it stopped ends with an end record: the playback stops there and
// says so, frame units without frames before it still play, and a reader that takes the end
// record for one more frame unit finds one without frames.
TEST_F(ReplayTest, TheEndRecordEndsThePlaybackAndReadsAsAnEmptyUnitToOlderReaders) {
    auto start = battleStart();
    replay()->StartRecord(&start, true);
    for (int i = 0; i < 3; ++i) net()->processProtocol(engine::doors::key(), {98, new pto::battle::SFrameUpdate_Impl()});
    for (auto& b : fetchBytes()) (void)b;
    replay()->RecordEnd(900, ReplaySystem::EndReason::kFrameLimit);
    replay()->EndRecordOrRelay(true);
    const std::string path = recentPath();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The last record: 4 length bytes, then the end record's body.
    pto::temp_cpp::ReplayEnd end;
    end.set_endframe(900);
    end.set_endreason(2);
    const std::string body = end.SerializeAsString();
    ASSERT_GE(bytes.size(), body.size());
    EXPECT_EQ(bytes.substr(bytes.size() - body.size()), body);
    pto::battle::SFrameUpdate_Impl asUnit;
    EXPECT_TRUE(asUnit.ParseFromString(body));
    EXPECT_EQ(asUnit.frames_size(), 0);

    ASSERT_TRUE(replay()->StartReplay(path.c_str()));
    EXPECT_EQ(replay()->recordedEnd().reason, ReplaySystem::EndReason::kUnknown);
    int frames = 0;
    while (auto* f = replay()->GetFrame()) {
        ++frames;
        delete f;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(replay()->recordedEnd().reason, ReplaySystem::EndReason::kFrameLimit);
    EXPECT_EQ(replay()->recordedEnd().frame, 900);
    replay()->EndRecordOrRelay(true);

    // The same file without its end record, as files were before: it plays, its end unknown.
    const std::string old = (dir / "old.replay").string();
    std::ofstream(old, std::ios::binary) << bytes.substr(0, bytes.size() - body.size() - 4);
    ASSERT_TRUE(replay()->StartReplay(old.c_str()));
    frames = 0;
    while (auto* f = replay()->GetFrame()) {
        ++frames;
        delete f;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(replay()->recordedEnd().reason, ReplaySystem::EndReason::kUnknown);
}

TEST_F(ReplayTest, HeadCasesAreRefusedWithTheirTips) {
    recordBattle(3);
    const std::string good = recentPath();
    std::string bytes;
    {
        std::ifstream in(good, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto writeVariant = [&](const std::string& content) {
        const std::string p = (dir / "variant.replay").string();
        std::ofstream(p, std::ios::binary) << content;
        return p;
    };
    struct Case {
        const char* name;
        std::string content;
        int tip;
    };
    std::string version3 = bytes;
    version3[0] = 3;
    std::string otherClient = bytes;
    otherClient[4 + 4] = '9';
    const Case cases[] = {
        {"version 3", version3, ReplaySystem::kTipHeadVersion},
        {"client version", otherClient, ReplaySystem::kTipVersion},
        {"71 bytes", bytes.substr(0, 71), ReplaySystem::kTipHead},
        {"no battle start", bytes.substr(0, 72), ReplaySystem::kTipNoBattleStart},
    };
    for (const auto& c : cases) {
        tips.tips.clear();
        EXPECT_FALSE(replay()->StartReplay(writeVariant(c.content).c_str())) << c.name;
        EXPECT_EQ(tips.tips, std::vector<int>{c.tip}) << c.name;
        EXPECT_EQ(replay()->GetState(), ReplaySystem::kIdle) << c.name;
    }
    tips.tips.clear();
    EXPECT_FALSE(replay()->StartReplay((dir / "missing.replay").string().c_str()));
    EXPECT_EQ(tips.tips, std::vector<int>{ReplaySystem::kTipOpen});
}

// The version alone decides which files play; the folder and its lists stay as Init left them.
TEST_F(ReplayTest, AVersionAloneChoosesWhichFilesPlay) {
    const auto recorded = recordBattle(30);
    const std::string path = recentPath();
    const std::string folder = replay()->replayFolder();

    replay()->setClientVersion("9.9.9");
    EXPECT_FALSE(replay()->StartReplay(path.c_str()));
    EXPECT_EQ(tips.tips, std::vector<int>{ReplaySystem::kTipVersion});

    tips.tips.clear();
    replay()->setClientVersion("1.2.3");
    EXPECT_EQ(play(path, 1.0f), recorded);
    EXPECT_TRUE(tips.tips.empty());

    EXPECT_EQ(replay()->replayFolder(), folder);
    ASSERT_EQ(replay()->recentList().size(), 1u);
    EXPECT_EQ(replay()->recentList().back().path, path);
}

TEST_F(ReplayTest, CutRecordEndsPlaybackWithALogLine) {
    recordBattle(10);
    const std::string path = recentPath();
    const auto size = fs::file_size(path);
    fs::resize_file(path, size - 2);
    std::vector<std::string> lines;
    auto previous = engine::setLogSink([&](const std::string& l) { lines.push_back(l); });
    ASSERT_TRUE(replay()->StartReplay(path.c_str()));
    int frames = 0;
    for (int i = 0; i < 20; ++i) {
        auto* f = replay()->GetFrame();
        if (f == nullptr) break;
        ++frames;
        delete f;
    }
    engine::setLogSink(previous);
    EXPECT_EQ(frames, 9);
    EXPECT_TRUE(replay()->isPlayFinished());
    EXPECT_TRUE(replay()->damage().found());
    bool logged = false;
    for (const auto& l : lines) logged |= l.find("is damaged at byte") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ReplayTest, RecordingThatCannotOpenItsFileEndsAndRestartsCleanly) {
    // The replay folder is a file: nothing can be recorded.
    fs::remove_all(dir / "korvo_replay");
    std::ofstream(dir / "korvo_replay") << "x";
    auto start = battleStart();
    replay()->StartRecord(&start, false);
    net()->processProtocol(engine::doors::key(), {98, new pto::battle::SFrameUpdate_Impl()});
    fetchBytes();
    replay()->StartRecord(&start, false);  // ignored while the first is not ended
    EXPECT_EQ(replay()->GetState(), ReplaySystem::kRecording);
    replay()->EndRecordOrRelay(true);
    EXPECT_EQ(replay()->GetState(), ReplaySystem::kIdle);
    EXPECT_FALSE(replay()->lastSaveSucceeded());

    fs::remove(dir / "korvo_replay");
    replay()->Init(dir.string() + "/", "1.2.3", "acct");
    EXPECT_EQ(recordBattle(4).size(), 4u);
    EXPECT_TRUE(replay()->lastSaveSucceeded());
}

TEST_F(ReplayTest, RecordingDiedOnAWriteErrorRestartsCleanly) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    fs::create_symlink("/dev/full", dir / "korvo_replay" / "replayfile.replay");
    auto start = battleStart();
    replay()->StartRecord(&start, false);
    // Enough frames to fill the file's buffer: the write fails and the thread stops.
    for (int i = 0; i < 2000; ++i) {
        auto* impl = new pto::battle::SFrameUpdate_Impl();
        impl->add_frames()->add_gmcommand()->set_commandstring(std::string(40, 'x'));
        net()->processProtocol(engine::doors::key(), {98, impl});
        fetchBytes();
    }
    ASSERT_TRUE(LoopbackWait([&] { return !replay()->isRecordingActive(); }));
    EXPECT_EQ(replay()->GetState(), ReplaySystem::kRecording);
    fs::remove(dir / "korvo_replay" / "replayfile.replay");
    for (const auto& r : replay()->recentList()) fs::remove(r.path);

    // The next battle starts a new recording that works.
    const auto units = recordBattle(5);
    EXPECT_EQ(units.size(), 5u);
    EXPECT_TRUE(replay()->lastSaveSucceeded());
    EXPECT_EQ(play(recentPath(), 1.0f), units);
}

TEST_F(ReplayTest, SpeedsAndPaceClamp) {
    struct Case {
        float set, expect;
    };
    for (auto c : {Case{0.1f, 0.125f}, Case{20.0f, 16.0f}, Case{2.0f, 2.0f}}) {
        replay()->SetPlaySpeed(c.set);
        EXPECT_FLOAT_EQ(replay()->GetPlaySpeed(), c.expect);
    }
    SpectatorSystem* spectator = SpectatorSystem::getInstance();
    for (auto c : {Case{0.5f, 1.0f}, Case{9.0f, 8.0f}, Case{3.0f, 3.0f}}) {
        spectator->SetPlaySpeed(c.set);
        EXPECT_FLOAT_EQ(spectator->GetPlaySpeed(), c.expect);
    }
    replay()->SetPlaySpeed(0.125f);
    int ran = 0;
    std::vector<int> at;
    for (int r = 0; r < 16; ++r) {
        const int n = replay()->GetRunFrameCount();
        ran += n;
        if (n > 0) at.push_back(r);
    }
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(at, (std::vector<int>{7, 15}));
    spectator->Clear();
    EXPECT_FLOAT_EQ(spectator->GetPlaySpeed(), 1.0f);
}

}  // namespace
}  // namespace battlenettest
