// The lobby's anniversary fight-report message: the hub opens on the report tab once per user
// on this device, and only for an account made before the anniversary opened.

#include "activity/activity.pb.h"
#include "data/StoreEvents.h"
#include "data/activity/ActivityDataManager.h"
#include "data/item/ItemManager.h"
#include "engine/base/UserDefault.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "tests/lobby/FeatureDoubles.h"
#include "user/user.pb.h"
#include "tests/support/OpenedWindows.h"

namespace lobbytest {
namespace {

// Each test runs as user 777 with that user's report still unshown. The stored key ends in the
// user id, which is what makes the report once per user.
class AnniversaryReportTest : public FeaturesTest {
protected:
    void SetUp() override {
        FeaturesTest::SetUp();
        RoleInfoManager::s_Instance.m_selfInfo.userId = "777";
        // True means the report may still open. It is written each time because the first test
        // leaves it false.
        engine::UserDefault::getInstance().setBoolForKey("UDIsOpenReportUI777", true);
    }
    void TearDown() override {
        ActivityDataManager::Instance()->clear();
        MainScene::m_bIsOpenReportTab = false;
        FeaturesTest::TearDown();
    }
    // Running when `open`: the clock is inside its times.
    static void openState(uint64_t startMs, bool open = true) {
        pto::activity::SSyncAnniversarySystemOpen m;
        m.set_opensystem(open);
        m.set_openstarttime(startMs);
        // Twenty years of 365 days in milliseconds, 630720000000. The ULL on the first factor
        // keeps the product in 64 bits, as it would overflow an int. A start of 1650000000000
        // gives an end of 2280720000000.
        m.set_openendtime(startMs + 1000ULL * 86400 * 365 * 20);
        ActivityDataManager::Instance()->setAnniversarySystemOpen(m);
    }
    int reportOpenings() const {
        int n = 0;
        // The comparison counts as 0 or 1, so n is the number of recorded openings of the hub on
        // tab 4; openings on another tab don't count.
        for (const auto& c : features.calls) n += c == "AnniversaryPanel 4";
        return n;
    }
};

TEST_F(AnniversaryReportTest, TheReportOpensOnTabFourOncePerUser) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    // Created in 2020, in seconds: times 1000 it passes 32 bits.
    RoleInfoManager::s_Instance.m_selfInfo.createTime = 1600000000u;
    // The opening is in milliseconds and the creation time in seconds: 1600000000 times 1000 is
    // 1600000000000, earlier than 1650000000000, so this account qualifies.
    openState(1650000000000ULL);
    ASSERT_TRUE(ActivityDataManager::Instance()->anniversaryRunning());
    receive(pto::user::SPlayAnniversaryFightReport());
    EXPECT_TRUE(MainScene::m_bIsOpenReportTab);
    EXPECT_EQ(reportOpenings(), 1);
    // The default passed is true, so only a stored false passes: a key that was never written
    // would fail here.
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey("UDIsOpenReportUI777", true));
    receive(pto::user::SPlayAnniversaryFightReport());
    EXPECT_EQ(reportOpenings(), 1);
}

TEST_F(AnniversaryReportTest, TheReportStaysShutWithoutItsConditions) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    struct Case {
        const char* name;
        bool held, running;
        uint32_t created;
    };
    // Each case breaks one condition. In the last, 1700000000 seconds is 1700000000000 ms, later
    // than the opening at 1650000000000. The first case never calls openState, so its running
    // value is not used.
    for (const Case c : {Case{"no opening state", false, true, 1600000000u}, Case{"not running", true, false, 1600000000u},
                         Case{"made after the opening", true, true, 1700000000u}}) {
        ActivityDataManager::Instance()->clear();
        if (c.held) openState(1650000000000ULL, c.running);
        RoleInfoManager::s_Instance.m_selfInfo.createTime = c.created;
        // Cleared for each case, because the message sets it again even when the hub stays shut.
        MainScene::m_bIsOpenReportTab = false;
        receive(pto::user::SPlayAnniversaryFightReport());
        EXPECT_TRUE(MainScene::m_bIsOpenReportTab) << c.name;
        EXPECT_EQ(reportOpenings(), 0) << c.name;
        // A refused opening must not use up the user's one showing.
        EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("UDIsOpenReportUI777", true)) << c.name;
    }
}

// An open hub draws its tabs' red points again on the item store's counts, by its redraw door.
TEST_F(AnniversaryReportTest, TheHubRedrawsItsTabRedPointsOnTheItemCounts) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    AnniversaryPanel* hub = tresk::testsupport::openedInPressOf<AnniversaryPanel>(
        s, s, AnniversaryPanel::kClassName, 0,
        [](int tab) -> AnniversaryPanel* {
            AnniversaryPanel* made = AnniversaryPanel::create();
            return made != nullptr && made->initLayer(tab) ? made : nullptr;
        },
        1);
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->tabButton(0)->getChildByName("Point")->isVisible());
    ItemManager::s_pItemManager.m_anniversaryItemOwned = true;
    // The count flag is changed first, since the redraw set off by this event has to find the new
    // value. Until then the point stays hidden.
    data::fireEvent(&LogicEventSystem::ItemCountsChange);
    EXPECT_TRUE(hub->tabButton(0)->getChildByName("Point")->isVisible());
    ItemManager::s_pItemManager.m_anniversaryItemOwned = false;
    tresk::testsupport::closeAsPress(s->getChildByName(AnniversaryPanel::kClassName));
}

}  // namespace
}  // namespace lobbytest
