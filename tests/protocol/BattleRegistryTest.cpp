// The positional rows of the message id table: every battle and proxy id maps to one
// class and back, fits the battle connection's one-byte message type, and clashes with
// no stock id.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PtoAllMessages.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"

using pto::PositionalMessage;
using zeph::net::ProtocolMap;

namespace {

struct PositionalRow {
    int id;
    const PositionalMessage* prototype;
};

std::vector<PositionalRow> positionalRows() {
    return {
#define PTO_MESSAGE(id, type)
#define PTO_POSITIONAL_MESSAGE(id, type) {id, &type::default_instance()},
#include "protocol/MessageIds.inc"
#undef PTO_POSITIONAL_MESSAGE
#undef PTO_MESSAGE
    };
}

std::set<int> stockIds() {
    return {
#define PTO_MESSAGE(id, type) id,
#include "protocol/MessageIds.inc"
#undef PTO_MESSAGE
    };
}

class BattleRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { pto::PtoRegistry::initRegistry(); }
    void TearDown() override { pto::PtoRegistry::deInit(); }
};

}  // namespace

TEST_F(BattleRegistryTest, EveryIdMapsToOneClassAndBack) {
    std::map<std::string, int> perPackage;
    std::set<int> ids;
    std::set<std::string> names;
    for (const auto& r : positionalRows()) {
        const std::string name = r.prototype->GetTypeName();
        SCOPED_TRACE(name);
        EXPECT_TRUE(ids.insert(r.id).second) << "id twice: " << r.id;
        EXPECT_TRUE(names.insert(name).second);
        EXPECT_GE(r.id, 0);
        EXPECT_LT(r.id, 256);
        EXPECT_EQ(ProtocolMap::getProtocolTypeId(r.prototype), r.id);

        std::unique_ptr<pto::Message> fresh(ProtocolMap::createProtocol(r.id));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->GetTypeName(), name);
        EXPECT_EQ(ProtocolMap::getProtocolTypeId(*fresh), r.id);
        ++perPackage[name.substr(0, name.find('.', 4))];
    }
    EXPECT_EQ(perPackage["pto.battle"], 30);
    EXPECT_EQ(perPackage["pto.proxy"], 2);
    EXPECT_EQ(perPackage.size(), 2u);
}

TEST_F(BattleRegistryTest, SpotRows) {
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::battle::Ping::default_instance()), 0);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::battle::COperateMessage::default_instance()), 2);
    EXPECT_EQ(
        ProtocolMap::getProtocolTypeId(&pto::battle::COperateMessage__AddHero::default_instance()),
        15);
    EXPECT_EQ(
        ProtocolMap::getProtocolTypeId(&pto::battle::COperateMessage__ChangePet::default_instance()),
        30);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::battle::SFrameUpdate_Impl::default_instance()), 98);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::battle::CObFrameResponse::default_instance()), 121);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::proxy::STunnel::default_instance()), 241);
}

TEST_F(BattleRegistryTest, EmbeddedOnlyClassesAndUnknownIdsHaveNone) {
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::battle::PlayerInfo::default_instance()), -1);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(pto::battle::SFrameUpdate__RoomEnd()), -1);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(nullptr), -1);
    for (int id : {6, 12, 31, 97, 100, 242, -1}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ProtocolMap::createProtocol(id), nullptr);
    }
}

TEST_F(BattleRegistryTest, NoPositionalIdIsAlsoAStockId) {
    const std::set<int> stock = stockIds();
    for (const auto& r : positionalRows()) EXPECT_EQ(stock.count(r.id), 0u) << r.id;
}

TEST_F(BattleRegistryTest, DeInitEmptiesTheTable) {
    pto::PtoRegistry::deInit();
    EXPECT_EQ(ProtocolMap::createProtocol(2), nullptr);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::battle::Ping::default_instance()), -1);
}
