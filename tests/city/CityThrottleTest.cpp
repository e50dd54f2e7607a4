/*
 * Checks how outgoing city messages are held back, merged and sent, using a callback that records
 * what leaves the throttle instead of a network. Moves and stops wait in a single pending slot
 * until the send clock has advanced far enough, while an action leaves within the call that hands
 * it over. The number put into a message tells afterwards which one got through.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameCity/Scene/CitySendThrottle.h"
#include "city/city.pb.h"

namespace {

struct Sent {
    city_pto_type type;
    uint32_t number;
    float clock;
};

class CityThrottleTest : public ::testing::Test {
protected:
    std::unique_ptr<pto::city::CMove> move(uint32_t n) {
        auto m = std::make_unique<pto::city::CMove>();
        m->set_number(n);
        return m;
    }
    std::unique_ptr<pto::city::CStop> stop(uint32_t n) {
        auto m = std::make_unique<pto::city::CStop>();
        m->set_number(n);
        return m;
    }
    std::unique_ptr<pto::city::CAction> action(uint32_t n) {
        auto m = std::make_unique<pto::city::CAction>();
        m->set_number(n);
        return m;
    }
    // Frames of 1/30 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) throttle.trySendProtoBuffer(1.0f / 30.0f);
    }

    std::vector<Sent> sent;
    // The type picks the cast, so it must match the message's real class. The clock is read inside
    // the callback to capture its value at the moment of sending.
    CitySendThrottle throttle{[this](city_pto_type type, std::unique_ptr<google::protobuf::MessageLite> m) {
        uint32_t n = 0;
        if (type == CityPto_Move) n = static_cast<pto::city::CMove*>(m.get())->number();
        if (type == CityPto_Stop) n = static_cast<pto::city::CStop*>(m.get())->number();
        if (type == CityPto_Action) n = static_cast<pto::city::CAction*>(m.get())->number();
        sent.push_back({type, n, throttle.sendClock()});
    }};
};

TEST_F(CityThrottleTest, MovesWithinAnIntervalGiveOneWithTheLatestNumber) {
    throttle.setNewPtoBuffer(move(1), CityPto_Move);
    frames(1);
    throttle.setNewPtoBuffer(move(2), CityPto_Move);
    frames(1);
    throttle.setNewPtoBuffer(move(3), CityPto_Move);
    EXPECT_TRUE(sent.empty());
    // Move 3 has waited only 2 frames, about 0.067 s, when it goes out; the 4 frames since move 1
    // make 0.133 s. Replacing the pending message therefore does not restart the wait.
    frames(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, CityPto_Move);
    EXPECT_EQ(sent[0].number, 3u);
    EXPECT_EQ(throttle.pendingType(), CityPto_None);
    frames(10);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(CityThrottleTest, AnActionFlushesTheMoveAndTheNextMoveWaitsPastPointThree) {
    throttle.setNewPtoBuffer(move(1), CityPto_Move);
    throttle.setNewPtoBuffer(action(2), CityPto_Action);
    // No frame has run yet: the action pushes the waiting move out ahead of itself, so the order
    // of the two is kept.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, CityPto_Move);
    EXPECT_EQ(sent[1].type, CityPto_Action);
    EXPECT_FLOAT_EQ(throttle.sendClock(), 0.2f);
    EXPECT_FLOAT_EQ(throttle.lastSendTime(), 0.2f);
    throttle.setNewPtoBuffer(move(3), CityPto_Move);
    // The clock goes on from 0.2: sent only once it passes 0.3.
    int steps = 0;
    // The cap of 100 steps makes a move that is never sent fail the size check below instead of
    // looping forever.
    while (sent.size() == 2u && steps < 100) {
        throttle.trySendProtoBuffer(0.01f);
        ++steps;
    }
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_GT(sent[2].clock, 0.3f);
    EXPECT_LT(sent[2].clock, 0.32f);
}

TEST_F(CityThrottleTest, AStopReplacesAPendingMove) {
    throttle.setNewPtoBuffer(move(1), CityPto_Move);
    throttle.setNewPtoBuffer(stop(2), CityPto_Stop);
    EXPECT_EQ(throttle.pendingType(), CityPto_Stop);
    // Four frames, 0.133 s, are enough for one send; the single entry shows that move 1 was
    // dropped, not sent before the stop.
    frames(4);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, CityPto_Stop);
    EXPECT_EQ(sent[0].number, 2u);
}

TEST_F(CityThrottleTest, AnActionAloneGoesOutAtOnce) {
    throttle.setNewPtoBuffer(action(1), CityPto_Action);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, CityPto_Action);
    EXPECT_EQ(throttle.pendingMsg(), nullptr);
}

TEST_F(CityThrottleTest, ClearDropsThePendingMessageUnsent) {
    throttle.setNewPtoBuffer(move(1), CityPto_Move);
    throttle.clear();
    // Ten frames are about 0.33 s, well past the wait that sent a move in the tests above, so a
    // message still held would have shown up.
    frames(10);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(throttle.pendingType(), CityPto_None);
}

}  // namespace
