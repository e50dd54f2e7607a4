// The battle scene's door onto the battle connection's table: it takes off only what is still
// its own, and never touches the table of a connection made after its own went.

#include <gtest/gtest.h>

#include "battle/scene/BattleLinkDoor.h"
#include "engine/base/DoorKeyRing.h"
#include "session/BattleNet.h"

namespace {

constexpr int kOwn = 9101;
constexpr int kShared = 9102;

void none(pto::Message*, zeph::net::PtoWatcher*) {}

struct BattleLinkDoorTest : ::testing::Test {
    void SetUp() override { BattleNet::Start(); }
    void TearDown() override { BattleNet::Shutdown(); }
    static zeph::net::PtoInvoker& table() { return BattleNet::Instance()->m_invoker; }
};

TEST_F(BattleLinkDoorTest, ClosingTakesOffItsOwnAndLeavesAHandlerRegisteredOverIt) {
    zeph::net::PtoInvoker::Token newer = 0;
    {
        BattleLinkDoor door;
        door.on(kOwn, none);
        door.on(kShared, none);
        EXPECT_NE(table().current(engine::doors::key(), kOwn).token, 0u);
        newer = table().registerHandler(engine::doors::key(), kShared, none);
    }
    EXPECT_EQ(table().current(engine::doors::key(), kOwn).token, 0u);
    EXPECT_EQ(table().current(engine::doors::key(), kShared).token, newer);
}

TEST_F(BattleLinkDoorTest, ADoorOfAConnectionThatWentLeavesTheNewOneAlone) {
    BattleLinkDoor door;
    door.on(kOwn, none);
    BattleNet::Shutdown();
    BattleNet::Start();
    const zeph::net::PtoInvoker::Token fresh = table().registerHandler(engine::doors::key(), kOwn, none);
    door.close();
    EXPECT_EQ(table().current(engine::doors::key(), kOwn).token, fresh);
    EXPECT_TRUE(door.empty());
}

TEST_F(BattleLinkDoorTest, NothingGoesOnWithoutAConnection) {
    BattleNet::Shutdown();
    BattleLinkDoor door;
    door.on(kOwn, none);
    EXPECT_TRUE(door.empty());
}

}  // namespace
