// One id table and one message interface for stock and positional classes: every row of the
// table is created through the registry as its own class, survives a frame round trip, and
// casts only to itself; one handler table serves both kinds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PtoAllMessages.h"
#include "engine/base/DoorKeyRing.h"
#include "net/Encoding.h"
#include "net/ProtocolMap.h"
#include "net/PtoHelper.h"
#include "net/PtoInvoker.h"
#include "protocol/PtoRegistry.h"

using zeph::net::ProtocolMap;
using zeph::net::PtoHelper;
using zeph::net::PtoInvoker;
using zeph::net::PtoWatcher;

namespace {

class MessageInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override { pto::PtoRegistry::initRegistry(); }
    void TearDown() override { pto::PtoRegistry::deInit(); }
};

// What a row's class says of itself; one small function per class, so that the checks below are
// compiled once rather than once for each of the 550 classes (which took minutes).
struct ClassFacts {
    const void* key;
    int tableId;
    bool (*castsTo)(pto::Message*);
};
template <class T>
ClassFacts factsOf() {
    return {pto::classKeyOf<T>(), ProtocolMap::idOf<T>(),
            [](pto::Message* m) { return pto::message_cast<T>(m) != nullptr; }};
}

// Frames the created message, reads the frame back through the table, and compares.
void roundTrip(int id, const ClassFacts& facts) {
    SCOPED_TRACE(id);
    std::unique_ptr<pto::Message> made(ProtocolMap::createProtocol(id));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->classKey(), facts.key);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(*made), id);
    EXPECT_EQ(facts.tableId, id);
    ASSERT_TRUE(facts.castsTo(made.get()));

    std::unique_ptr<zeph::dataformat::Octets> frame(PtoHelper::toOctets(id, *made));
    ASSERT_NE(frame, nullptr);
    const int length = zeph::dataformat::Encoding::unpackProtocolSize(frame.get());
    EXPECT_EQ(length, frame->getCount());
    EXPECT_EQ(zeph::dataformat::Encoding::_unpackInt(frame.get()), id);
    std::unique_ptr<pto::Message> back(made->New());
    ASSERT_TRUE(back->ParsePartialFromArray(frame->getRawData() + frame->getOffset(), frame->getCount()));
    EXPECT_EQ(back->SerializePartialAsString(), made->SerializePartialAsString());
    EXPECT_EQ(back->GetTypeName(), made->GetTypeName());
}

}  // namespace

TEST_F(MessageInterfaceTest, EveryRowCreatesItsClassThroughTheOneTableAndRoundTrips) {
    int rows = 0;
#define PTO_MESSAGE(id, type) \
    roundTrip(id, factsOf<type>()); \
    ++rows;
#define PTO_POSITIONAL_MESSAGE(id, type) \
    roundTrip(id, factsOf<type>());      \
    ++rows;
#include "protocol/MessageIds.inc"
#undef PTO_POSITIONAL_MESSAGE
#undef PTO_MESSAGE
    EXPECT_GT(rows, 500);
}

TEST_F(MessageInterfaceTest, CastToAnotherClassIsNull) {
    std::unique_ptr<pto::Message> login(ProtocolMap::createProtocol(ProtocolMap::idOf<pto::user::SLogin>()));
    std::unique_ptr<pto::Message> reconnect(
        ProtocolMap::createProtocol(ProtocolMap::idOf<pto::battle::CNetReconnect>()));
    ASSERT_NE(login, nullptr);
    ASSERT_NE(reconnect, nullptr);
    EXPECT_NE(pto::message_cast<pto::user::SLogin>(login.get()), nullptr);
    EXPECT_EQ(pto::message_cast<pto::user::SLoginFormLI>(login.get()), nullptr);
    EXPECT_EQ(pto::message_cast<pto::battle::CNetReconnect>(login.get()), nullptr);
    EXPECT_NE(pto::message_cast<pto::battle::CNetReconnect>(reconnect.get()), nullptr);
    EXPECT_EQ(pto::message_cast<pto::battle::CNetReset>(reconnect.get()), nullptr);
    EXPECT_EQ(pto::message_cast<pto::user::SLogin>(reconnect.get()), nullptr);
    EXPECT_EQ(pto::message_cast<pto::user::SLogin>(static_cast<pto::Message*>(nullptr)), nullptr);
    // Copies stay within the class.
    EXPECT_FALSE(login->CopyMessage(*reconnect));
    EXPECT_FALSE(reconnect->CopyMessage(*login));
}

TEST_F(MessageInterfaceTest, CopyAndAdoptKeepTheContent) {
    auto* raw = new pto::user::SLogin();
    raw->set_st(pto::user::LoginStCode(3));
    pto::StockMessage<pto::user::SLogin> adopted(raw);  // deleted with the adapter
    pto::StockMessage<pto::user::SLogin> copy;
    ASSERT_TRUE(copy.CopyMessage(adopted));
    EXPECT_EQ(copy->st(), 3);
    EXPECT_EQ(copy.SerializePartialAsString(), raw->SerializePartialAsString());

    pto::battle::CNetReconnect a;
    a.set_matchid(77);
    a.set_accountid("acc");
    pto::battle::CNetReconnect b;
    ASSERT_TRUE(b.CopyMessage(a));
    EXPECT_EQ(b.matchid(), 77u);
    EXPECT_EQ(b.accountid(), "acc");
    b.Clear();
    EXPECT_FALSE(b.IsInitialized());

    // A borrowed view frames the caller's message without copying or deleting it.
    pto::user::SLogin stack;
    stack.set_st(pto::user::LoginStCode(2));
    auto view = pto::StockMessage<pto::user::SLogin>::borrow(stack);
    EXPECT_EQ(view.get(), &stack);
    std::unique_ptr<zeph::dataformat::Octets> viaView(PtoHelper::toOctets(1006, view));
    std::unique_ptr<zeph::dataformat::Octets> direct(PtoHelper::toOctets(1006, stack));
    ASSERT_NE(viaView, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(viaView->getRawData()), viaView->getTail()),
              std::string(reinterpret_cast<char*>(direct->getRawData()), direct->getTail()));
}

TEST_F(MessageInterfaceTest, OneInvokerDispatchesAStockAndAPositionalMessage) {
    PtoInvoker invoker;
    std::vector<std::string> calls;
    invoker.registerHandler<pto::user::SLogin>(engine::doors::key(),
        [&](pto::user::SLogin* m, PtoWatcher*) { calls.push_back("login " + std::to_string(m->st())); });
    invoker.registerHandler<pto::battle::CNetReconnect>(engine::doors::key(), [&](pto::battle::CNetReconnect* m, PtoWatcher*) {
        calls.push_back("reconnect " + std::to_string(m->matchid()));
    });
    // Untyped registration sees the interface.
    invoker.registerHandler(engine::doors::key(), ProtocolMap::idOf<pto::user::SGMSwitch>(),
                            [&](pto::Message* m, PtoWatcher*) { calls.push_back(m->GetTypeName()); });

    pto::StockMessage<pto::user::SLogin> login;
    login->set_st(pto::user::LoginStCode(4));
    pto::battle::CNetReconnect reconnect;
    reconnect.set_matchid(9);
    pto::StockMessage<pto::user::SGMSwitch> gm;
    invoker.invokeProtocolHandler(engine::doors::key(), {ProtocolMap::getProtocolTypeId(login), &login}, nullptr);
    invoker.invokeProtocolHandler(engine::doors::key(), {ProtocolMap::getProtocolTypeId(reconnect), &reconnect}, nullptr);
    invoker.invokeProtocolHandler(engine::doors::key(), {ProtocolMap::getProtocolTypeId(gm), &gm}, nullptr);
    // A message of another class under a typed handler's id never reaches it.
    invoker.invokeProtocolHandler(engine::doors::key(), {ProtocolMap::idOf<pto::user::SLogin>(), &reconnect}, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"login 4", "reconnect 9", "pto.user.SGMSwitch"}));

    invoker.unregisterHandler<pto::user::SLogin>(engine::doors::key());
    invoker.invokeProtocolHandler(engine::doors::key(), {ProtocolMap::getProtocolTypeId(login), &login}, nullptr);
    EXPECT_EQ(calls.size(), 3u);
    // A class without an id registers nothing.
    EXPECT_EQ(invoker.registerHandler<pto::battle::PlayerInfo>(engine::doors::key(), [](pto::battle::PlayerInfo*, PtoWatcher*) {}), 0u);
}
