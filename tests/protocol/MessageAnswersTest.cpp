#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PtoAllMessages.h"
#include "net/ProtocolMap.h"
#include "protocol/MessageAnswers.h"
#include "protocol/PtoRegistry.h"

using zeph::net::ProtocolMap;

namespace {

class MessageAnswersTest : public ::testing::Test {
protected:
    void SetUp() override { pto::PtoRegistry::initRegistry(); }
    void TearDown() override { pto::PtoRegistry::deInit(); }
};

template <class T>
int id() {
    return ProtocolMap::idOf<T>();
}

}  // namespace

// Each row names messages of the id table, no message is in two kinds, no notice or record is
// named as an answer, and every id of the table is placed by a row.
TEST_F(MessageAnswersTest, EveryIdIsARequestAnAnswerANoticeOrARecord) {
    const std::vector<std::string> faults = pto::answerTableFaults();
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// The pairs the names would guess wrong, and those they would not guess at all.
TEST_F(MessageAnswersTest, ARequestIsAnsweredByWhatTheServerSendsBack) {
    struct Case {
        const char* what;
        int request;
        std::vector<int> answers;
    };
    const std::vector<Case> cases = {
        {"a name pair", id<pto::common::CChange>(), {id<pto::common::SChange>()}},
        {"another package's answer", id<pto::logic::CEnterPvp>(), {id<pto::common::SInit>()}},
        {"an answer of another name", id<pto::common::CGetRoleInfo>(), {id<pto::common::SSynRoleInfo>()}},
        {"the success, then the result code", id<pto::logic::CEnhance>(),
         {id<pto::logic::SEnhance>(), id<pto::logic::SEnhanceCode>()}},
        {"the next id is not its answer", id<pto::room::CSelProtectStarCard>(), {}},
        {"the next id is not its answer", id<pto::user::CUpdateUserStatus>(), {}},
        {"a report", id<pto::room::CBattleLogInfo>(), {}},
        {"the battle connection", id<pto::battle::CNetReset>(), {id<pto::room::SEnterBattle>()}},
        {"one message both ways", id<pto::battle::Ping>(), {id<pto::battle::Ping>()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GE(c.request, 0);
        EXPECT_TRUE(pto::isRequest(c.request));
        EXPECT_EQ(pto::answersOf(c.request), c.answers);
        for (int a : c.answers) EXPECT_TRUE(pto::answers(a, c.request));
    }
}

// A notice is a message no row names; an answer the server also pushes is no notice.
TEST_F(MessageAnswersTest, ANoticeIsWhatNoRequestIsAnsweredBy) {
    EXPECT_TRUE(pto::isNotice(id<pto::room::SGroupInvite>()));
    EXPECT_TRUE(pto::requestsAnsweredBy(id<pto::room::SGroupInvite>()).empty());
    EXPECT_TRUE(pto::isNotice(id<pto::city::SPlayerEnter>()));

    EXPECT_FALSE(pto::isNotice(id<pto::backpack::SSynItem>()));
    const std::vector<int> bySync = pto::requestsAnsweredBy(id<pto::backpack::SSynItem>());
    EXPECT_NE(std::find(bySync.begin(), bySync.end(), id<pto::backpack::CSell>()), bySync.end());
    const std::vector<int> byCode = pto::requestsAnsweredBy(id<pto::room::SErrorCode>());
    EXPECT_GT(byCode.size(), 3u);  // the room requests' shared result

    // A request, a record and an unknown id are no notice, and answer nothing.
    for (int other : {id<pto::user::CLoginToLI>(), id<pto::temp_cpp::AccountInfoList>(), 987654}) {
        EXPECT_FALSE(pto::isNotice(other)) << other;
        EXPECT_TRUE(pto::requestsAnsweredBy(other).empty()) << other;
    }
    EXPECT_FALSE(pto::isRequest(id<pto::temp_cpp::AccountInfoList>()));
    EXPECT_TRUE(pto::answersOf(987654).empty());
}
