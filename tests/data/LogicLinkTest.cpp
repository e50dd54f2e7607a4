#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/StoreTips.h"
#include "data/WindowNotices.h"
#include "engine/base/DoorKeyRing.h"
#include "protocol/PtoRegistry.h"
#include "testkit/AppWays.h"
#include "tests/config/ConfigTestUtil.h"

namespace {

using data::LogicLink;

class Link : public ::testing::Test {
protected:
    Link() { pto::PtoRegistry::initRegistry(); }
};

TEST_F(Link, HandlersSeeOnlyTheirClassAndAnOldOwnerCannotRemoveANewOne) {
    std::vector<std::string> calls;
    auto first = LogicLink::on<pto::common::SSynServerTime>(engine::doors::key(),
        [&](const pto::common::SSynServerTime& m) { calls.push_back("first " + std::to_string(m.servertime())); });
    EXPECT_EQ(first.id, 6007);
    pto::common::SSynServerTime time;
    time.set_servertime(5);
    LogicLink::dispatch(engine::doors::key(), 6007, &time);
    auto second = LogicLink::on<pto::common::SSynServerTime>(engine::doors::key(),
        [&](const pto::common::SSynServerTime&) { calls.push_back("second"); });
    LogicLink::off(engine::doors::key(), first);  // late: the newer handler stays
    EXPECT_EQ(first.id, 0);
    LogicLink::dispatch(engine::doors::key(), 6007, &time);
    {
        configtest::LogCapture log;
        pto::common::CGetRoleInfo other;
        LogicLink::dispatch(engine::doors::key(), 6007, &other);
        LogicLink::dispatch(engine::doors::key(), 6007, nullptr);
        EXPECT_EQ(log.lines.size(), 2u);
        EXPECT_TRUE(log.contains("message 6007 is pto.common.CGetRoleInfo"));
    }
    LogicLink::off(engine::doors::key(), second);
    LogicLink::off(engine::doors::key(), second);  // twice is harmless
    LogicLink::dispatch(engine::doors::key(), 6007, &time);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 5", "second"}));
}

TEST_F(Link, SendsGoToTheSinkWithTheirIdsOrAreDropped) {
    std::vector<std::pair<int, std::string>> got;
    auto previous = LogicLink::setSendSink(
        [&](int id, const google::protobuf::MessageLite& m) { got.emplace_back(id, m.SerializeAsString()); });
    pto::common::CGetRoleInfo ask;
    ask.set_userid("ab");
    // Sent as a window sends one, in its opening.
    auto send = [&ask] { tresk::testsupport::asOpeningOf("RoleInfoHUD", [&ask] { LogicLink::send(ask); }); };
    send();
    LogicLink::setSendSink(nullptr);
    send();  // no connection: dropped
    LogicLink::setSendSink(previous);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 6012);
    EXPECT_EQ(got[0].second, std::string("\x0a\x02" "ab", 4));
}

TEST(StoreSlotsDefaults, WithoutSlotsNothingIsShown) {
    EXPECT_EQ(data::StoreSlots::sceneType(), -1);
    EXPECT_FALSE(data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(), {2, 1}));  // no one hears: not shown
    EXPECT_FALSE(data::showTip(engine::doors::key(), "x"));
    data::StoreSlots::sceneManager().playSoundEffect(1);
}

}  // namespace

namespace {

struct Ping {
    int value = 0;
};

// The channel a store tells the windows on: who hears, in what order, and what a hearer that
// starts or stops others while a notice is out changes.
TEST(StoreNotices, HearersRunInOrderAndChangesDuringAPostHoldForTheNextOne) {
    using Channel = data::StoreNotices<Ping>;
    EXPECT_FALSE(Channel::post(engine::doors::key(), {1}));
    std::vector<std::string> heard;
    uint64_t second = 0;
    uint64_t late = 0;
    const uint64_t first = Channel::listen(engine::doors::key(), [&](const Ping& p) {
        heard.push_back("first " + std::to_string(p.value));
        // Stops the next hearer and starts another while the notice is out.
        Channel::stop(engine::doors::key(), second);
        if (late == 0) late = Channel::listen(engine::doors::key(), [&](const Ping& q) {
            heard.push_back("late " + std::to_string(q.value));
            return true;
        });
        return false;
    });
    second = Channel::listen(engine::doors::key(), [&](const Ping&) {
        heard.push_back("second");
        return true;
    });
    // The first did not show it, the second was stopped, the late one started after the post.
    EXPECT_FALSE(Channel::post(engine::doors::key(), {2}));
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2"}));
    heard.clear();
    EXPECT_TRUE(Channel::post(engine::doors::key(), {3}));
    EXPECT_EQ(heard, (std::vector<std::string>{"first 3", "late 3"}));
    Channel::stop(engine::doors::key(), first);
    Channel::stop(engine::doors::key(), late);
    EXPECT_FALSE(Channel::post(engine::doors::key(), {4}));
}

}  // namespace
