#include "tests/battlenet/BattleNetFixture.h"

namespace battlenettest {
namespace {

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
        IntakeCase{"Fps29Nothing", 29, {{1, {"c1", "c2"}}}, {}, {2}}),
    [](const ::testing::TestParamInfo<IntakeCase>& info) { return std::string(info.param.name); });

TEST_F(BattleNetTest, FramesBeforeReadyWaitThenFlushInOrder) {
    feed(10, frameMessage(1, 0, {"c1", "w1"}));
    enterBattle(30);
    feed(10, frameMessage(3, 0, {"c3"}));
    EXPECT_TRUE(fetchUnits().empty());
    net()->setHasSendCBattleReady(true);
    feed(10, frameMessage(4, 0, {"c4"}));
    EXPECT_EQ(fetchUnits(), (std::vector<std::string>{"c1", "e", "c3", "c4"}));
}

TEST_F(BattleNetTest, HostileRunsDropThePacketUnacknowledged) {
    enterBattle(30);
    net()->setHasSendCBattleReady(true);
    feed(10, frameMessage(1, 0, {"c1"}));
    acks();
    fetchUnits();
    feed(10, frameMessage(2, 0, {"w" + std::to_string(BattleNet::kMaxEmptyRun + 1), "c9"}));
    feed(10, frameMessage(2, 0, {"w4294967295"}));
    const std::string half = "w" + std::to_string(BattleNet::kMaxEmptyRun / 2 + 1);
    feed(10, frameMessage(2, 0, {half, "c9", half}));
    feed(10, frameMessage(0xFFFFFFF0u, 0, {"w100"}));
    EXPECT_TRUE(fetchUnits().empty());
    EXPECT_TRUE(acks().empty());
    // A run within the cap still goes through.
    feed(10, frameMessage(2, 0, {"w2", "c4"}));
    EXPECT_EQ(fetchUnits(), (std::vector<std::string>{"e", "e", "c4"}));
}

TEST_F(BattleNetTest, MaxNumberRemovesAcknowledgedOperationsOnly) {
    ServerHost server;
    connectTo(server);
    auto* move = new pto::battle::COperateMessage__ThumbnailMove();
    move->set_thumbnaildir(3);
    net()->SendCmd(move, false);                                       // 2
    net()->SendCmd(new pto::battle::COperateMessage__Revive(), false);  // 4
    ASSERT_TRUE(server.pumpUntil([&] { return net()->operateNumber() == 4; }));
    feed(10, frameMessage(1, 2, {}));
    EXPECT_FALSE(net()->operateHasKind(0));
    EXPECT_TRUE(net()->operateHasKind(5));
}

TEST(BattleNetPackFrequency, ThreeIsFastOthersSlow) {
    BattleNet::Start();
    for (auto [value, ms] : std::vector<std::pair<int, int>>{{3, 34}, {1, 67}, {0, 67}, {2, 67}}) {
        BattleNet::Instance()->SetServerPackFrequency(value);
        EXPECT_EQ(BattleNet::Instance()->m_packFrequency.load(), ms) << value;
    }
    BattleNet::Shutdown();
}

}  // namespace
}  // namespace battlenettest
