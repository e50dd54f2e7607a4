/*
 * Feeds frame messages to the battle connection and checks which units the scene can fetch and
 * which acknowledgements go out. Most tests call enterBattle to fix how many server frames make a
 * logic frame, set the ready flag, feed packets under id 10, then drain units and
 * acknowledgements. Further tests cover the limits on empty runs, frame rate, server frame and
 * held frames, the removal of acknowledged operations, and the send interval.
 */
#include "tests/battlenet/BattleNetFixture.h"
#include "tests/config/ConfigTestUtil.h"

namespace battlenettest {
namespace {

// In an entry, "c5" is a frame with content and "w2" a run of two empty ones. An expected unit is
// one logic frame, its server frames joined by commas, with "e" for an empty one.
struct IntakeCase {
    const char* name;
    uint32_t fps;
    // Packets: start frame and entries.
    std::vector<std::pair<uint32_t, std::vector<std::string>>> packets;
    std::vector<std::string> units;
    std::vector<uint32_t> acks;
};

class FrameIntakeTest : public BattleNetTest, public ::testing::WithParamInterface<IntakeCase> {};

TEST_P(FrameIntakeTest, ReleasesInOrderAndAcknowledges) {
    const IntakeCase& c = GetParam();
    enterBattle(c.fps);
    net()->setHasSendCBattleReady(true);
    for (const auto& [start, entries] : c.packets) feed(10, frameMessage(start, 0, entries));
    EXPECT_EQ(fetchUnits(), c.units);
    EXPECT_EQ(acks(), c.acks);
}

// An acknowledgement names the last content frame released in order, not the empty frames after
// it: "c1", "w1" gives 1, and a packet of runs alone gives none. In GapWaitsForResend frame 2 is
// missing, so the content packet at 3 releases nothing and repeats 1. At 60 a second two server
// frames make a unit, so c3 is acknowledged but waits for a partner.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameIntakeTest,
    ::testing::Values(
        IntakeCase{"ContentRunContentAfterFour", 30,
                   {{1, {"c1", "c2", "c3", "c4"}}, {5, {"c5", "w2", "c8"}}},
                   {"c1", "c2", "c3", "c4", "c5", "e", "e", "c8"},
                   {4, 8}},
        IntakeCase{"SamePacketTwice", 30, {{1, {"c1", "c2"}}, {1, {"c1", "c2"}}}, {"c1", "c2"}, {2, 2}},
        IntakeCase{"GapWaitsForResend", 30, {{1, {"c1"}}, {3, {"w3"}}, {3, {"c3"}}}, {"c1"}, {1, 1}},
        IntakeCase{"RunsOnlyNoAck", 30, {{1, {"w3"}}}, {"e", "e", "e"}, {}},
        IntakeCase{"Fps60Pairs", 60, {{1, {"c1", "c2", "c3"}}}, {"c1,c2"}, {3}},
        // Below 30 a second a logic frame is still one server frame, never none.
        IntakeCase{"Fps29OneEach", 29, {{1, {"c1", "c2"}}}, {"c1", "c2"}, {2}},
        IntakeCase{"Fps0OneEach", 0, {{1, {"c1", "w1"}}}, {"c1", "e"}, {1}},
        // Past 300 a second a logic frame is ten server frames.
        IntakeCase{"FpsPast300TenEach",
                   0xffffffffu,
                   {{1, {"c1", "w8", "c10", "c11"}}},
                   {"c1,e,e,e,e,e,e,e,e,c10"},
                   {11}}),
    [](const ::testing::TestParamInfo<IntakeCase>& info) { return std::string(info.param.name); });

TEST_F(BattleNetTest, FramesBeforeReadyWaitThenFlushInOrder) {
    feed(10, frameMessage(1, 0, {"c1", "w1"}));
    enterBattle(30);
    feed(10, frameMessage(3, 0, {"c3"}));
    EXPECT_TRUE(fetchUnits().empty());
    net()->setHasSendCBattleReady(true);
    feed(10, frameMessage(4, 0, {"c4"}));
    // The run of one took frame 2, so the packet starting at 3 follows on without a gap.
    EXPECT_EQ(fetchUnits(), (std::vector<std::string>{"c1", "e", "c3", "c4"}));
}

TEST_F(BattleNetTest, HostileRunsDropThePacketUnacknowledged) {
    enterBattle(30);
    net()->setHasSendCBattleReady(true);
    feed(10, frameMessage(1, 0, {"c1"}));
    // Both calls drain what frame 1 produced, so the emptiness checks below concern the bad
    // packets alone.
    acks();
    fetchUnits();
    feed(10, frameMessage(2, 0, {"w" + std::to_string(BattleNet::kMaxEmptyRun + 1), "c9"}));
    feed(10, frameMessage(2, 0, {"w4294967295"}));
    // Either half fits the cap alone, but two of them exceed it, so the runs of a packet must be
    // counted together.
    const std::string half = "w" + std::to_string(BattleNet::kMaxEmptyRun / 2 + 1);
    feed(10, frameMessage(2, 0, {half, "c9", half}));
    // Sixteen frame numbers are left before uint32_t wraps, so a run of 100 would carry on past
    // zero.
    feed(10, frameMessage(0xFFFFFFF0u, 0, {"w100"}));
    EXPECT_TRUE(fetchUnits().empty());
    EXPECT_TRUE(acks().empty());
    // A run within the cap still goes through.
    feed(10, frameMessage(2, 0, {"w2", "c4"}));
    // This packet starts at 2 again, which shows that the dropped ones did not move the next
    // expected frame.
    EXPECT_EQ(fetchUnits(), (std::vector<std::string>{"e", "e", "c4"}));
}

TEST_F(BattleNetTest, TheAnnouncedRateBundlesOneToTenServerFramesALogicFrame) {
    // The results follow fps / 30 in whole numbers, kept within 1 to 10, and a log line appears
    // just when the limit changes the quotient: 329 / 30 is 10 and silent, 330 / 30 is 11 and
    // logged as it is cut to 10.
    const struct {
        uint32_t fps;
        int32_t perLogicFrame;
        bool logged;
    } cases[] = {{0, 1, true},     {29, 1, true},   {30, 1, false},          {90, 3, false},
                 {329, 10, false}, {330, 10, true}, {0x7fffffffu, 10, true}, {0xffffffffu, 10, true}};
    for (const auto& c : cases) {
        configtest::LogCapture log;
        enterBattle(c.fps);
        EXPECT_EQ(net()->m_framesPerLogicFrame.load(), c.perLogicFrame) << c.fps;
        EXPECT_EQ(log.contains("server frames a logic frame"), c.logged) << c.fps;
    }
}

TEST_F(BattleNetTest, AServerFramePastADayOfLogicFramesIsIgnored) {
    // The limit applies after division into logic frames: at 90 a second, (3 * kDay + 2) / 3 drops
    // the remainder and is exactly kDay, which is still accepted. Values from 0x80000000 up would
    // turn negative as signed 32-bit numbers, so they must be refused too.
    constexpr uint32_t kDay = static_cast<uint32_t>(BattleNet::kMaxServerLogicFrame);
    const struct {
        uint32_t fps, serverFrame;
        int taken;  // -1: ignored
    } cases[] = {
        {30, kDay, static_cast<int>(kDay)},
        {30, kDay + 1, -1},
        {30, 0x80000000u, -1},
        {30, 0xffffffffu, -1},
        {90, 3 * kDay + 2, static_cast<int>(kDay)},
        {90, 0xffffffffu, -1},
        {0xffffffffu, 0xffffffffu, -1},
        {0, 7, 7},
    };
    for (const auto& c : cases) {
        configtest::LogCapture log;
        enterBattle(c.fps);
        pto::battle::SServerFrame sf;
        sf.set_serverframe(c.serverFrame);
        feed(13, sf);
        // A value no case expects, so a refused take can be seen to leave the output untouched.
        int frame = -5;
        EXPECT_EQ(net()->takeServerFrame(frame), c.taken >= 0) << c.fps << " " << c.serverFrame;
        EXPECT_EQ(frame, c.taken >= 0 ? c.taken : -5) << c.fps << " " << c.serverFrame;
        EXPECT_EQ(log.contains("is past"), c.taken < 0) << c.fps << " " << c.serverFrame;
    }
}

// The frames released and not yet taken stay under the bound across messages, before the
// battle is ready and after; what is left waits for the server's next send of it.
TEST_F(BattleNetTest, FramesHeldForTheSceneStayBoundedAcrossMessages) {
    constexpr uint32_t kHeld = static_cast<uint32_t>(BattleNet::kMaxHeldFrames);
    // Each of the two messages carries one content frame and kRun empty ones, 2 * kRun + 2 in all.
    // With an even kHeld that is two more than may be held.
    constexpr uint32_t kRun = kHeld / 2;
    const std::string run = "w" + std::to_string(kRun);
    const std::string second = "c" + std::to_string(kRun + 2);
    for (const bool ready : {false, true}) {
        SCOPED_TRACE(ready ? "ready" : "not ready");
        configtest::LogCapture log;
        // The second pass feeds from frame 1 again, so the numbering and frames of the first must
        // be gone.
        net()->ResetBeforeConnect();
        net()->ResetData();
        enterBattle(30);
        net()->setHasSendCBattleReady(ready);
        feed(10, frameMessage(1, 0, {"c1", run}));
        feed(10, frameMessage(kRun + 2, 0, {second, run}));
        feed(10, frameMessage(kRun + 2, 0, {second, run}));  // full: nothing more
        EXPECT_TRUE(log.contains("frames held for the battle already"));
        EXPECT_EQ(acks(), (std::vector<uint32_t>{1, kRun + 2, kRun + 2}));
        net()->setHasSendCBattleReady(true);
        feed(10, frameMessage(2 * kRun + 3, 0, {}));  // the deferred frames go out
        std::vector<std::string> units = fetchUnits();
        ASSERT_EQ(units.size(), kHeld);
        EXPECT_EQ(units[0], "c1");
        // Index 0 is c1 and 1 to kRun are its empty run, so the second content frame follows at
        // kRun + 1.
        EXPECT_EQ(units[kRun + 1], second);
        // Taken: the server's next send of the message releases the rest of its run.
        feed(10, frameMessage(kRun + 2, 0, {second, run}));
        units = fetchUnits();
        EXPECT_EQ(units.size(), 2 * kRun + 2 - kHeld);
        EXPECT_EQ(units.back(), "e");
        acks();
    }
}

TEST_F(BattleNetTest, MaxNumberRemovesAcknowledgedOperationsOnly) {
    ServerHost server;
    connectTo(server);
    auto* move = new pto::battle::COperateMessage__ThumbnailMove();
    move->set_thumbnaildir(3);
    queue(move, false);                                       // 2
    queue(new pto::battle::COperateMessage__Revive(), false);  // 4
    // Both operations must be merged before the acknowledgement is fed, or there would be nothing
    // for it to remove.
    ASSERT_TRUE(server.pumpUntil([&] { return net()->operateNumber() == 4; }));
    // The 2 is MaxNumber: it covers the move, numbered 2, and leaves the revive, numbered 4.
    feed(10, frameMessage(1, 2, {}));
    EXPECT_FALSE(net()->operateHasKind(0));
    EXPECT_TRUE(net()->operateHasKind(5));
}

TEST(BattleNetPackFrequency, ThreeIsFastOthersSlow) {
    // This test does not use the fixture, so it starts and shuts down the instance itself.
    BattleNet::Start();
    for (auto [value, ms] : std::vector<std::pair<int, int>>{{3, 34}, {1, 67}, {0, 67}, {2, 67}}) {
        BattleNet::Instance()->SetServerPackFrequency(value);
        EXPECT_EQ(BattleNet::Instance()->m_packFrequency.load(), ms) << value;
    }
    BattleNet::Shutdown();
}

}  // namespace
}  // namespace battlenettest
