/*
 * Covers registration and dispatch in the invoker: one handler per id, replaced by a later
 * registration and called synchronously with the message and watcher it was given. Handlers record
 * their calls in a vector, and comparing it at the end also proves which deliveries reached
 * nobody. Registration returns a token, and removal with a token works only while that
 * registration is current.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/PtoInvoker.h"
#include "engine/base/DoorKeyRing.h"
#include "tcp_test.pb.h"

using zeph::net::PtoInvoker;
using zeph::net::PtoWatcher;

TEST(TcpInvoker, CallsTheHandlerOfTheIdWithMessageAndWatcher) {
    PtoInvoker invoker;
    // The message lives on the stack and is delivered repeatedly, so the invoker must not delete
    // it.
    pto::StockMessage<tcptest::Chat> msg;
    std::vector<std::string> calls;
    invoker.registerHandler(engine::doors::key(), 1, [&](pto::Message* m, PtoWatcher* w) {
        EXPECT_EQ(m, &msg);
        EXPECT_EQ(w, nullptr);
        calls.push_back("first");
    });
    invoker.invokeProtocolHandler(engine::doors::key(), {1, &msg}, nullptr);
    invoker.invokeProtocolHandler(engine::doors::key(), {2, &msg}, nullptr);  // no handler: nothing happens
    invoker.registerHandler(engine::doors::key(), 1,
                            [&](pto::Message*, PtoWatcher*) { calls.push_back("second"); });
    invoker.invokeProtocolHandler(engine::doors::key(), {1, &msg}, nullptr);
    // Removal without a token takes out whatever handler the id has, whoever registered it.
    invoker.unregisterHandler(engine::doors::key(), 1);
    invoker.invokeProtocolHandler(engine::doors::key(), {1, &msg}, nullptr);
    invoker.registerHandler(engine::doors::key(), 3,
                            [&](pto::Message*, PtoWatcher*) { calls.push_back("third"); });
    // This takes no id: it drops the handlers of all ids, so "third" never appears in the log.
    invoker.clearHandler(engine::doors::key());
    invoker.invokeProtocolHandler(engine::doors::key(), {3, &msg}, nullptr);
    invoker.registerHandler(engine::doors::key(), 4, PtoInvoker::Handler());  // an empty handler is skipped
    invoker.invokeProtocolHandler(engine::doors::key(), {4, &msg}, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST(TcpInvoker, AnOldOwnerCannotRemoveANewerOwnersHandler) {
    PtoInvoker invoker;
    pto::StockMessage<tcptest::Chat> msg;
    std::vector<std::string> calls;
    auto oldWindow = invoker.registerHandler(engine::doors::key(), 7, [&](auto*, auto*) { calls.push_back("old"); });
    auto newWindow = invoker.registerHandler(engine::doors::key(), 7, [&](auto*, auto*) { calls.push_back("new"); });
    EXPECT_NE(oldWindow, newWindow);
    // The token is stale once the new window registers, so a late close fails and leaves the newer
    // handler in place.
    EXPECT_FALSE(invoker.unregisterHandler(engine::doors::key(), 7, oldWindow));  // the old window closes late
    invoker.invokeProtocolHandler(engine::doors::key(), {7, &msg}, nullptr);
    EXPECT_TRUE(invoker.unregisterHandler(engine::doors::key(), 7, newWindow));
    invoker.invokeProtocolHandler(engine::doors::key(), {7, &msg}, nullptr);
    // The token was used up by the removal above, so a second attempt reports false.
    EXPECT_FALSE(invoker.unregisterHandler(engine::doors::key(), 7, newWindow));
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

TEST(TcpInvoker, AHandlerMayRemoveOrReplaceItselfWhileItRuns) {
    PtoInvoker invoker;
    pto::StockMessage<tcptest::Chat> msg;
    std::string captured = "kept alive through the call";
    std::vector<std::string> calls;
    // captured is copied into the closure, so reading it after the handler has removed itself
    // works only if the invoker keeps the running callable alive until it returns. The replacement
    // refers to calls itself rather than to this closure, so it can outlive it.
    invoker.registerHandler(engine::doors::key(), 5, [&, captured](auto*, auto*) {
        invoker.unregisterHandler(engine::doors::key(), 5);
        invoker.registerHandler(engine::doors::key(), 5, [&](auto*, auto*) { calls.push_back("replacement"); });
        calls.push_back(captured);  // the running handler's captures are still valid
    });
    // Only the original runs here; the replacement it registers takes effect from the next
    // delivery.
    invoker.invokeProtocolHandler(engine::doors::key(), {5, &msg}, nullptr);
    invoker.invokeProtocolHandler(engine::doors::key(), {5, &msg}, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept alive through the call", "replacement"}));
}
