/*
 * Checks how a temporary owner of a protocol id gives it back to the handler it displaced. Each
 * test snapshots the id with current(), registers another handler there, then hands that handler's
 * token and the snapshot to putBack(). Deliveries append to one call log, which shows who was live
 * at the time. The snapshot must come before the new registration, or it would describe the wrong
 * handler.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PtoInvoker.h"
#include "engine/base/DoorKeyRing.h"
#include "tcp_test.pb.h"

using zeph::net::PtoInvoker;

namespace {

struct Table {
    PtoInvoker invoker;
    pto::StockMessage<tcptest::Chat> msg;
    std::vector<std::string> calls;
    // The handler captures this, so the Table must stay at its address while handlers are
    // registered.
    PtoInvoker::Token add(int id, const std::string& who) {
        return invoker.registerHandler(engine::doors::key(), id, [this, who](auto*, auto*) { calls.push_back(who); });
    }
    void deliver(int id) { invoker.invokeProtocolHandler(engine::doors::key(), {id, &msg}, nullptr); }
};

}  // namespace

TEST(PtoInvokerPutBack, AWindowGivesTheHandlerItReplacedBackWithItsOwnersToken) {
    Table t;
    auto lobby = t.add(9, "lobby");
    EXPECT_EQ(t.invoker.current(engine::doors::key(), 9).token, lobby);
    EXPECT_EQ(t.invoker.current(engine::doors::key(), 8).token, 0u);
    EXPECT_EQ(t.invoker.current(engine::doors::key(), 8).handler, nullptr);

    PtoInvoker::Registered before = t.invoker.current(engine::doors::key(), 9);
    auto window = t.add(9, "window");
    t.deliver(9);
    EXPECT_TRUE(t.invoker.putBack(engine::doors::key(), 9, window, before));
    t.deliver(9);
    EXPECT_EQ(t.invoker.current(engine::doors::key(), 9).token, lobby);
    // The lobby still owns it: its own removal works after the put-back.
    EXPECT_TRUE(t.invoker.unregisterHandler(engine::doors::key(), 9, lobby));
    t.deliver(9);
    EXPECT_EQ(t.calls, (std::vector<std::string>{"window", "lobby"}));
}

TEST(PtoInvokerPutBack, NothingChangesOnceANewerOwnerRegistered) {
    Table t;
    auto lobby = t.add(9, "lobby");
    PtoInvoker::Registered before = t.invoker.current(engine::doors::key(), 9);
    auto window = t.add(9, "window");
    // This registration makes the window's token stale, so its put-back is refused and the newest
    // handler stays.
    t.add(9, "lobby again");  // the lobby was entered again while the window stayed open
    EXPECT_FALSE(t.invoker.putBack(engine::doors::key(), 9, window, before));
    t.deliver(9);
    EXPECT_FALSE(t.invoker.putBack(engine::doors::key(), 9, lobby, before));
    EXPECT_EQ(t.calls, (std::vector<std::string>{"lobby again"}));
}

TEST(PtoInvokerPutBack, WithNothingBeforeTheIdIsEmptiedAndATokenWorksOnce) {
    Table t;
    PtoInvoker::Registered before = t.invoker.current(engine::doors::key(), 4);
    auto window = t.add(4, "window");
    EXPECT_TRUE(t.invoker.putBack(engine::doors::key(), 4, window, before));
    t.deliver(4);
    EXPECT_EQ(t.invoker.current(engine::doors::key(), 4).token, 0u);
    // The first put-back ended the window's registration, so its token no longer matches.
    EXPECT_FALSE(t.invoker.putBack(engine::doors::key(), 4, window, before));
    EXPECT_TRUE(t.calls.empty());
}

TEST(PtoInvokerPutBack, AnOwnerThatLeftWhileStoodInForIsNotBroughtBack) {
    Table t;
    auto lobby = t.add(9, "lobby");
    PtoInvoker::Registered before = t.invoker.current(engine::doors::key(), 9);
    auto window = t.add(9, "window");
    // False because the window is current, yet the call still counts: the put-back below ends the
    // window's turn but leaves token 0 instead of reviving the lobby.
    EXPECT_FALSE(t.invoker.unregisterHandler(engine::doors::key(), 9, lobby));  // the lobby exits first
    EXPECT_TRUE(t.invoker.putBack(engine::doors::key(), 9, window, before));
    t.deliver(9);
    EXPECT_EQ(t.invoker.current(engine::doors::key(), 9).token, 0u);
    EXPECT_TRUE(t.calls.empty());
}
