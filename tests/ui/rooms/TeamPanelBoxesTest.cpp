// The team panel's jewel boxes: progress and targets (with the empty targets), the daily-limit
// countdown and its reset, the progress animation, the empty-box tip and the open request.

#include <climits>

#include "common/common.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/rooms/TeamPanelFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/ProgressLevelUp.h"
#include "ui/neighbours/SceneManagerCalls.h"

namespace paneltest {
namespace {

class TeamPanelBoxesTest : public TeamPanelTest {
protected:
    void SetUp() override {
        TeamPanelTest::SetUp();
        RoleInfoManager::s_Instance.clear();
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
    }
    void TearDown() override {
        RoleInfoManager::s_Instance.clear();
        TeamPanelTest::TearDown();
    }
    static JewelBoxData& box(int kind) { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[kind - 1]; }
    float percent(int kind) {
        return dynamic_cast<engine::ui::LoadingBar*>(
                   at("Box/Box_" + std::to_string(kind) + "/Progress/LoadingBar"))
            ->getPercent();
    }
};

TEST_F(TeamPanelBoxesTest, ProgressAndTargetOfBothKindsNeverDivideByZero) {
    struct Case {
        const char* name;
        const char* kind1Keys;  // setting 20240, null for none
        const char* kind2Keys;  // setting 1040240, null for none
        int kind, keys, opened;
        std::string tag;
        float percent;
    };
    // A setting row, once there, stays: the case without one comes first.
    const std::vector<Case> cases = {
        {"kind 2, no setting", nullptr, nullptr, 2, 27, 0, "27/0", 0.f},
        {"kind 1 after two boxes", "3|3|5", nullptr, 1, 8, 2, "2/5", 40.f},
        {"kind 1, a box of no keys", "3|0", nullptr, 1, 8, 1, "5/0", 0.f},
        {"kind 2", nullptr, "10", 2, 27, 0, "7/10", 70.f},
        {"kind 2, target 0", nullptr, "0", 2, 27, 0, "27/0", 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.reset();
        tresk::testsupport::closeAsPress(container);
        RoleInfoManager::s_Instance.clear();
        if (c.kind1Keys != nullptr) registerSetting(20240, c.kind1Keys);
        if (c.kind2Keys != nullptr) registerSetting(1040240, c.kind2Keys);
        JewelBoxData& d = box(c.kind);
        d.boxType = c.kind;
        d.boxKeyNums = c.keys;
        d.openBoxTimes = c.opened;
        d.collectBoxTimes = 1;
        d.maxKeyNums = 30;
        d.dailyKeyNums = 12;
        build();
        const std::string b = "Box/Box_" + std::to_string(c.kind);
        EXPECT_EQ(textOf(container, b + "/Progress/Tag"), c.tag);
        EXPECT_FLOAT_EQ(percent(c.kind), c.percent);
        EXPECT_TRUE(visible(b + "/Point"));
        EXPECT_EQ(textOf(container, b + "/Point/Num"), "1");
        const std::string icon = c.kind == 1 ? "Game/Mode/DI/Icon/Tag" : "Game/Play/Icon/Tag";
        EXPECT_EQ(textOf(container, icon), c.kind == 1 || c.kind2Keys != nullptr ? "18/30" : "0/0");
    }
}

TEST_F(TeamPanelBoxesTest, TheDailyLimitCountsDownAndThenResetsTheBox) {
    JewelBoxData& d = box(1);
    d.boxType = 1;
    d.boxKeyNums = 6;
    d.openBoxTimes = 1;
    d.maxKeyNums = 30;
    d.dailyKeyNums = 30;
    d.refreshTime = (tresk::testsupport::ScreenTestHarness::serverSeconds + 3605) * 1000LL;
    Panel* p = build();
    p->updateBoxRestTime(0.f);
    EXPECT_EQ(textOf(container, "Game/Mode/DI/Icon/Tag"), "01:00:05");
    step(3604);
    p->updateBoxRestTime(0.f);
    EXPECT_EQ(textOf(container, "Game/Mode/DI/Icon/Tag"), "00:00:01");
    EXPECT_EQ(d.boxKeyNums, 6);
    step(1);
    p->updateBoxRestTime(0.f);
    EXPECT_EQ(d.boxKeyNums, 0);
    EXPECT_EQ(d.openBoxTimes, 0);
    // Below the limit the tag shows the keys still to gain.
    d.boxKeyNums = 4;
    d.dailyKeyNums = 12;
    p->initBox();
    p->updateBoxRestTime(0.f);
    EXPECT_EQ(textOf(container, "Game/Mode/DI/Icon/Tag"), "18/30");
}

TEST_F(TeamPanelBoxesTest, NewKeysAnimateTheBarThroughEveryFilledBox) {
    registerSetting(1040240, "10");
    JewelBoxData& d = box(2);
    d.boxType = 2;
    d.boxKeyNums = 14;  // 4 of 10 after one more box
    d.progressBefore = 6;
    d.gainedKeys = 8;
    d.collectBoxTimesBefore = 1;
    d.collectBoxTimes = 2;
    build();
    EXPECT_EQ(d.gainedKeys, 0);
    EXPECT_FLOAT_EQ(percent(2), 0.f);
    h->frames(30);  // inside the 1.2 s delay
    EXPECT_FLOAT_EQ(percent(2), 0.f);
    h->frames(12);  // into the first bar
    EXPECT_GT(percent(2), 60.f);
    EXPECT_LT(percent(2), 100.f);
    h->frames(40);
    EXPECT_NEAR(percent(2), 40.f, 0.01f);
    // The next refresh sets the bar at once.
    d.boxKeyNums = 15;
    Singleton<LogicEventSystem>::ms_Singleton->JewelBoxDataSync.FireEvent(engine::doors::key(), LogicEventArgs());
    EXPECT_FLOAT_EQ(percent(2), 50.f);
}

// Box counts an int apart animate the capped number of bars and settle on the current share.
TEST_F(TeamPanelBoxesTest, BoxCountsFarApartAnimateACappedNumberOfBars) {
    registerSetting(1040240, "10");
    JewelBoxData& d = box(2);
    d.boxType = 2;
    d.boxKeyNums = 14;
    d.progressBefore = 6;
    d.gainedKeys = 8;
    d.collectBoxTimesBefore = INT_MIN;
    d.collectBoxTimes = INT_MAX;
    build();
    EXPECT_EQ(d.gainedKeys, 0);
    h->frames(60 + 15 * ProgressLevelUp::kMaxLevels);  // the delay and half a second a bar, with room
    EXPECT_NEAR(percent(2), 40.f, 0.01f);
}

TEST_F(TeamPanelBoxesTest, AnEmptyBoxTipsForASecondAndAReadyOneOpens) {
    connect();
    box(1).boxType = 1;
    box(2).boxType = 2;
    build();
    tap("Box/Box_2");
    EXPECT_TRUE(visible("Box/Box_2/Tips"));
    EXPECT_EQ(textOf(container, "Box/Box_2/Tips/Text"), "T110006");
    EXPECT_EQ(panelLobby.feedback, (std::vector<std::string>{"max Box_2", "reset Box_2"}));
    h->frames(31);
    EXPECT_FALSE(at("Box/Box_2/Tips")->isVisible());
    // The device reports no ads: a ready box opens at once.
    box(1).collectBoxTimes = 2;
    tap("Box/Box_1");
    EXPECT_FALSE(at("Box/Wnd")->isVisible());
    const auto sent = this->sent<pto::common::COpenJewelBox>(idOf<pto::common::COpenJewelBox>());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].jewelboxtype(), 1);
    EXPECT_EQ(sent[0].version(), 1);
    EXPECT_EQ(sent[0].SerializeAsString(), std::string("\x08\x01\x10\x01", 4));
}

TEST_F(TeamPanelBoxesTest, TheOfferButtonsOpenTheBoxOrTurnTheMusicOff) {
    connect();
    box(1).boxType = 1;
    box(1).collectBoxTimes = 1;
    build();
    at("Box/Wnd")->setVisible(true);
    tap("Box/Wnd/Btn_Yes");
    EXPECT_FALSE(at("Box/Wnd")->isVisible());
    EXPECT_EQ(sent<pto::common::COpenJewelBox>(idOf<pto::common::COpenJewelBox>()).size(), 1u);
    auto& sceneCalls = Neighbour<ui::neighbours::SceneManagerCalls>::get();
    sceneCalls.flags().musicOn = true;
    at("Box/Wnd")->setVisible(true);
    tap("Box/Wnd/Btn_No");
    EXPECT_FALSE(sceneCalls.flags().musicOn);
    EXPECT_EQ(sent<pto::common::COpenJewelBox>(idOf<pto::common::COpenJewelBox>()).size(), 1u);
    at("Box/Wnd")->setVisible(true);
    tap("Box/Wnd/Space");
    EXPECT_FALSE(at("Box/Wnd")->isVisible());
}

// The offer's Yes opens the box the store holds ready at the press: one opened elsewhere while
// the offer was up (its count gone to nothing) sends nothing and says the box is empty.
TEST_F(TeamPanelBoxesTest, TheOffersYesOpensOnlyABoxStillReadyAtThePress) {
    struct Case {
        int readyAtPress;
        bool sends;
    } cases[] = {{1, true}, {3, true}, {0, false}};
    connect();
    box(1).boxType = 1;
    box(1).collectBoxTimes = 1;
    build();
    size_t sentSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.readyAtPress);
        MessageTip::deinit();
        at("Box/Wnd")->setVisible(true);
        box(1).collectBoxTimes = c.readyAtPress;
        tap("Box/Wnd/Btn_Yes");
        EXPECT_FALSE(at("Box/Wnd")->isVisible());
        if (c.sends) ++sentSoFar;
        EXPECT_EQ(sent<pto::common::COpenJewelBox>(idOf<pto::common::COpenJewelBox>()).size(), sentSoFar);
        EXPECT_EQ(tresk::testsupport::shownTip(), c.sends ? "" : "T110005");
    }
}

}  // namespace
}  // namespace paneltest
