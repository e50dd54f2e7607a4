/*
 * Checks that the id table and the registry agree in both directions: each row's class leads to
 * its id, and the id creates a message of that same class. Uniqueness of ids and classes is tested
 * on the rows themselves, since a duplicate would make one direction ambiguous. The remaining
 * tests cover what must have no entry, including everything after deInit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PtoAllMessages.h"
#include "StockIdRows.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"

using google::protobuf::MessageLite;
using zeph::net::ProtocolMap;

namespace {

using ptotest::stockIdRows;

class PtoRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { pto::PtoRegistry::initRegistry(); }
    void TearDown() override { pto::PtoRegistry::deInit(); }
};

}  // namespace

TEST_F(PtoRegistryTest, NoIdAndNoClassOccursTwice) {
    std::set<int> ids;
    std::set<const MessageLite*> classes;
    for (const auto& r : stockIdRows()) {
        // insert().second is false when the value is already in the set, so the second occurrence
        // is the one reported.
        EXPECT_TRUE(ids.insert(r.id).second) << "id " << r.id << " listed twice";
        EXPECT_TRUE(classes.insert(r.prototype).second) << r.prototype->GetTypeName() << " listed twice";
        EXPECT_GE(r.id, 0);
    }
}

TEST_F(PtoRegistryTest, EveryIdMapsToItsClassAndBack) {
    for (const auto& r : stockIdRows()) {
        SCOPED_TRACE(r.prototype->GetTypeName());
        EXPECT_EQ(ProtocolMap::getProtocolTypeId(r.prototype), r.id);
        std::unique_ptr<pto::Message> made(ProtocolMap::createProtocol(r.id));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetTypeName(), r.prototype->GetTypeName());
        // Equal type names are not enough: the class key must be the address of the row's own
        // prototype.
        EXPECT_EQ(made->classKey(), static_cast<const void*>(r.prototype));
    }
}

TEST_F(PtoRegistryTest, IdsAboveAMillionAreLocalRecordsOnly) {
    for (const auto& r : stockIdRows()) {
        if (r.id <= 1000000) continue;
        const std::string name = r.prototype->GetTypeName();
        // rfind with position 0 can only match at the start, which makes it a prefix test.
        EXPECT_TRUE(name.rfind("pto.temp_cpp.", 0) == 0 || name.rfind("pto.mapeditor.", 0) == 0) << name;
    }
}

TEST_F(PtoRegistryTest, UnlistedIdsAndEmbeddedRecordsHaveNoEntry) {
    for (int id : {8611, 10014, 4029, 999999}) EXPECT_EQ(ProtocolMap::createProtocol(id), nullptr) << id;
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::backpack::ItemInfo::default_instance()), -1);
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::qquser::QQUserInfo::default_instance()), -1);
}

TEST_F(PtoRegistryTest, DeInitEmptiesBothDirections) {
    // TearDown calls deInit again after this test, so it has to tolerate an already emptied
    // registry.
    pto::PtoRegistry::deInit();
    EXPECT_EQ(ProtocolMap::getProtocolTypeId(&pto::user::CLoginToLI::default_instance()), -1);
    EXPECT_EQ(ProtocolMap::createProtocol(1054), nullptr);
}
