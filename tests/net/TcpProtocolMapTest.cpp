#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/Encoding.h"
#include "net/Octets.h"
#include "net/ProtocolMap.h"
#include "net/PtoHelper.h"
#include "tcp_test.pb.h"

using zeph::dataformat::Octets;
using zeph::net::ProtocolMap;
using zeph::net::PtoHelper;

namespace {

std::vector<unsigned char> unread(const Octets& o) {
    std::vector<unsigned char> v;
    for (int i = 0; i < o.getCount(); ++i) v.push_back(o[i]);
    return v;
}

class TcpProtocolMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProtocolMap::clear();
        ProtocolMap::registerProtocol<tcptest::Empty>(1000001);
        ProtocolMap::registerProtocol<tcptest::Chat>(6001);
        ProtocolMap::registerProtocol<tcptest::RoleInfo>(16384);
    }
    void TearDown() override { ProtocolMap::clear(); }
};

}  // namespace

TEST_F(TcpProtocolMapTest, ClassesMapToIdsAndIdsToFactories) {
    EXPECT_TRUE(zeph::net::g_bInitMap);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&tcptest::Empty::default_instance()), 1000001);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&tcptest::Chat::default_instance()), 6001);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&tcptest::RoleInfo::default_instance()), 16384);

    // Known by the exact default instance, not by any object of the class.
    tcptest::Chat other;
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&other), -1);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(nullptr), -1);

    std::unique_ptr<pto::Message> made(ProtocolMap::createProtocol(6001));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeName(), "tcptest.Chat");
    EXPECT_NE(pto::message_cast<tcptest::Chat>(made.get()), &tcptest::Chat::default_instance());
    EXPECT_EQ(made->ByteSizeLong(), 0u);
    EXPECT_EQ(ProtocolMap::createProtocol(6002), nullptr);
}

TEST_F(TcpProtocolMapTest, RegistrationKeepsTheLastWordAndUnregisterDropsOnlyTheFactory) {
    ProtocolMap::registerProtocol<tcptest::Chat>(7000);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&tcptest::Chat::default_instance()), 7000);
    ProtocolMap::registerProtocol<tcptest::Empty>(6001);
    std::unique_ptr<pto::Message> made(ProtocolMap::createProtocol(6001));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTypeName(), "tcptest.Empty");

    ProtocolMap::unregisterProtocol(16384);
    EXPECT_EQ(ProtocolMap::createProtocol(16384), nullptr);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&tcptest::RoleInfo::default_instance()), 16384);

    ProtocolMap::clear();
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&tcptest::RoleInfo::default_instance()), -1);
    EXPECT_EQ(ProtocolMap::createProtocol(7000), nullptr);
}

TEST_F(TcpProtocolMapTest, InstanceMapsAreIndependentOfTheRegistry) {
    ProtocolMap local;
    int key = 0;
    local.registerProtocolMap(42, &key);
    EXPECT_EQ(local.getProtocolTypeIdMap(&key), 42);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&key), -1);
    local.clearMap();
    EXPECT_EQ(local.getProtocolTypeIdMap(&key), -1);
    { ProtocolMap passing; }
    // A map that comes and goes does not switch the registry off.
    EXPECT_TRUE(zeph::net::g_bInitMap);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&tcptest::Chat::default_instance()), 6001);
}

TEST_F(TcpProtocolMapTest, FramesHoldLengthIdAndBody) {
    tcptest::Chat chat;
    chat.set_uid(5);  // body 08 05
    tcptest::Chat threeBytes;
    threeBytes.set_uid(300);  // body 08 AC 02
    struct Case {
        const char* name;
        int id;
        const google::protobuf::MessageLite* msg;
        std::vector<unsigned char> frame;
    };
    const std::vector<Case> cases = {
        {"id 0, empty body", 0, &tcptest::Empty::default_instance(), {0, 0, 0, 1, 0x00}},
        {"id 1000001, empty body",
         1000001,
         &tcptest::Empty::default_instance(),
         {0, 0, 0, 3, 0xCF, 0x42, 0x41}},
        {"id 6001, 3-byte body", 6001, &threeBytes, {0, 0, 0, 5, 0x97, 0x71, 0x08, 0xAC, 0x02}},
        {"id 16384", 16384, &chat, {0, 0, 0, 5, 0xC0, 0x40, 0x00, 0x08, 0x05}},
        {"id 2^28", 1 << 28, &chat, {0, 0, 0, 7, 0xF0, 0x10, 0, 0, 0, 0x08, 0x05}},
    };
    for (const auto& c : cases) {
        Octets three;
        EXPECT_TRUE(PtoHelper::toOctets(c.id, *c.msg, &three));
        EXPECT_EQ(unread(three), c.frame) << c.name;
        std::unique_ptr<Octets> two(PtoHelper::toOctets(c.id, *c.msg));
        ASSERT_NE(two, nullptr);
        EXPECT_EQ(unread(*two), c.frame) << c.name;
        EXPECT_EQ(two->getCapacity(), static_cast<int>(c.msg->ByteSizeLong()) + 9) << c.name;
    }
}

TEST_F(TcpProtocolMapTest, NegativeIdWritesNoFrame) {
    Octets o;
    EXPECT_FALSE(PtoHelper::toOctets(-1, tcptest::Empty::default_instance(), &o));
    EXPECT_TRUE(o.isEmpty());
    EXPECT_EQ(o.getCapacity(), 32);
    EXPECT_EQ(PtoHelper::toOctets(-1, tcptest::Empty::default_instance()), nullptr);
}

TEST_F(TcpProtocolMapTest, MissingRequiredFieldStillFramesAndFailsToParse) {
    tcptest::Chat chat;  // uid is required and unset
    chat.set_text("hi");
    std::unique_ptr<Octets> frame(PtoHelper::toOctets(6001, chat));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(zeph::dataformat::Encoding::unpackProtocolSize(frame.get()), 6);
    EXPECT_EQ(zeph::dataformat::Encoding::_unpackInt(frame.get()), 6001);
    tcptest::Chat back;
    EXPECT_FALSE(back.ParseFromArray(frame->getRawData() + frame->getOffset(), frame->getCount()));
}
