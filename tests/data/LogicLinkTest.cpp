#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "protocol/PtoRegistry.h"
#include "tests/config/ConfigTestUtil.h"

namespace {

using data::LogicLink;

class Link : public ::testing::Test {
protected:
    Link() { pto::PtoRegistry::initRegistry(); }
};

TEST_F(Link, HandlersSeeOnlyTheirClassAndAnOldOwnerCannotRemoveANewOne) {
    std::vector<std::string> calls;
    auto first = LogicLink::on<pto::common::SSynServerTime>(
        [&](const pto::common::SSynServerTime& m) { calls.push_back("first " + std::to_string(m.servertime())); });
    EXPECT_EQ(first.id, 6007);
    pto::common::SSynServerTime time;
    time.set_servertime(5);
    LogicLink::dispatch(6007, &time);
    auto second = LogicLink::on<pto::common::SSynServerTime>(
        [&](const pto::common::SSynServerTime&) { calls.push_back("second"); });
    LogicLink::off(first);  // late: the newer handler stays
    EXPECT_EQ(first.id, 0);
    LogicLink::dispatch(6007, &time);
    {
        configtest::LogCapture log;
        pto::common::CGetRoleInfo other;
        LogicLink::dispatch(6007, &other);
        LogicLink::dispatch(6007, nullptr);
        EXPECT_EQ(log.lines.size(), 2u);
        EXPECT_TRUE(log.contains("message 6007 is pto.common.CGetRoleInfo"));
    }
    LogicLink::off(second);
    LogicLink::off(second);  // twice is harmless
    LogicLink::dispatch(6007, &time);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 5", "second"}));
}

TEST_F(Link, SendsGoToTheSinkWithTheirIdsOrAreDropped) {
    std::vector<std::pair<int, std::string>> got;
    auto previous = LogicLink::setSendSink(
        [&](int id, const google::protobuf::MessageLite& m) { got.emplace_back(id, m.SerializeAsString()); });
    pto::common::CGetRoleInfo ask;
    ask.set_userid("ab");
    LogicLink::send(ask);
    LogicLink::setSendSink(nullptr);
    LogicLink::send(ask);  // no connection: dropped
    LogicLink::setSendSink(previous);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 6012);
    EXPECT_EQ(got[0].second, std::string("\x0a\x02" "ab", 4));
}

TEST(StoreSlotsDefaults, WithoutSlotsNothingIsShown) {
    EXPECT_EQ(data::StoreSlots::lobby(), nullptr);
    EXPECT_EQ(data::StoreSlots::currentLobby(), nullptr);
    EXPECT_EQ(data::StoreSlots::sceneType(), -1);
    EXPECT_EQ(data::StoreSlots::views().createUserLevelUp(2, 1), nullptr);
    data::StoreSlots::views().showTips("x");
    data::StoreSlots::sceneManager().playSoundEffect(1);
}

}  // namespace
