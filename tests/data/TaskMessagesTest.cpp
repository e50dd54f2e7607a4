#include <gtest/gtest.h>

#include <memory>

#include "common/common.pb.h"
#include "config/InitConfigData.h"
#include "data/DataStores.h"
#include "net/ProtocolMap.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/TaskMessages.h"

namespace taskmessagestest {

class TaskMessages : public storetest::StoreTest {
protected:
    TaskMessages() {
        EXPECT_TRUE(InitConfigData::init());
        data::DataStores::init();
    }
    ~TaskMessages() override {
        data::DataStores::clearData();
        data::DataStores::deInit();
    }
};

// Another class and null are refused with a log line; empty messages (every optional field
// absent) change nothing that crashes, in and out of the lobby.
TEST_F(TaskMessages, EveryHandledIdTakesOnlyItsClassAndEmptyMessages) {
    for (int id : storetest::taskMessageIds()) {
        SCOPED_TRACE(id);
        ASSERT_GT(id, 0);
        configtest::LogCapture log;
        storetest::dispatchOddMessages<pto::common::CGetRoleInfo>(id, sceneManager, {3, 4});
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(log.contains("not the registered class")) << log.all();
    }
}

}  // namespace taskmessagestest
