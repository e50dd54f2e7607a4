// The reward page: item layouts and reason tags, more items than layouts, the experience bar's
// run through level-ups and its minimum speed, the level-up popup and the mastery change.

#include "ResultFixture.h"
#include "config/Role/ProfileRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"

namespace resulttest {
namespace {

// Drives BattleResult2 with a game-over summary and reads the drawn page back by node path. The
// usual road is open(), a summary built with award() and handed over by handleSummary(), then
// checks on the "Root/NewItem" area or the mastery panel. The experience tests go another way:
// level and experience are set before open(true), changed afterwards and announced through
// gained(), and the bar starts once showReward() and its intro have run. Role data, config rows
// and recorded neighbour calls are shared state, so a test that opens several screens closes one
// before it opens the next.
class ResultReward : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        addPlayer(0, 1, 1, 1);
        RoleInfoManager::s_Instance.m_mapInfo.kind = SMapInfo::kCustom;  // every call fills
        // Rows 10100, 20100, 30100 and 40100 get the totals 0, 100, 200 and 300. A level is thus
        // 100 points wide and one point is one percent of the bar: 250 at level 3 is 250 - 200 =
        // 50 percent.
        for (int level = 1; level <= 4; ++level)
            addRow<config::Role::LevelConfig>(level * 10000 + 100)->TotalExp = (level - 1) * 100;
        // The tags find their text in different ways: type 1 puts its value into text 171, type 2
        // looks up text 150 + value, so 154 serves a value of 4, and type 4 has the fixed text
        // 180.
        addText(171, "type1 #1");
        addText(154, "title 4");
        addText(180, "type4");
        addText(12021, "Lv#1");
    }
    // Adds one award with a count of 1 for each given item. The value comes in as an int, so a
    // test that needs one above INT32_MAX sets it on the message afterwards.
    static void award(pto::common::SSyncGameOverInfo& info, int type, int value, std::vector<int> items) {
        auto* a = info.add_awardinfolist();
        a->set_awardtype(pto::common::AwardType(type));
        a->set_value(static_cast<uint32_t>(value));
        for (int id : items) {
            auto* i = a->add_iteminfo();
            i->set_itemid(static_cast<uint32_t>(id));
            i->set_itemnum(1);
        }
    }
    engine::Node* area(BattleResult2* s) { return s->getGameOverLayout()->getChildByPath("Root/NewItem"); }
    // Announces a gain on the event bus: value1 is the experience, value2 the levels crossed. It
    // leaves m_selfInfo alone; the tests change that first, so the new state is in place when the
    // event arrives.
    void gained(int exp, int levels) {
        Int2Args a;
        a.value1 = exp;
        a.value2 = levels;
        Singleton<LogicEventSystem>::ms_Singleton->RoleExpChange.FireEvent(engine::doors::key(), a, true);
    }
    // The cast yields null when the path leads to no LoadingBar, so the names passed here, Exp_old
    // and Exp_new, must match the layout.
    static engine::ui::LoadingBar* bar(BattleResult2* s, const char* name) {
        return dynamic_cast<engine::ui::LoadingBar*>(s->getGameOverLayout()->getChildByPath(std::string("Root/Exp/Jdt_di/") + name));
    }
};

TEST_F(ResultReward, ItemLayoutFollowsTheCountWithoutTheExperienceItem) {
    struct Case {
        std::vector<int> items;
        int layout;  // 0: no item area
    };
    const int exp = battleresult::RewardPage::EXP_ITEM_ID;
    // The experience item is dropped before the layout is chosen: {exp, 11, 12} leaves two items
    // and layout "2", while {exp} alone leaves none and the whole area is hidden.
    const Case cases[] = {{{exp}, 0}, {{exp, 11, 12}, 2}, {{11}, 1}, {{11, 12, 13, 14, 15, 16}, 6}};
    for (const Case& c : cases) {
        BattleResult2* s = open();
        pto::common::SSyncGameOverInfo info;
        award(info, 4, 0, c.items);
        handleSummary(s, info);
        engine::Node* a = area(s);
        EXPECT_EQ(a->isVisible(), c.layout != 0) << c.items.size();
        // The layouts are siblings named by their cell count. Checking all six also catches one
        // left visible beside the chosen one.
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(shown(a, std::to_string(k)), k == c.layout) << k;
        if (c.layout != 0) {
            for (int cell = 1; cell <= c.layout; ++cell)
                EXPECT_TRUE(shown(a, std::to_string(c.layout) + "/" + std::to_string(cell)));
        }
        tresk::testsupport::closeAsPress(s);
    }
}

// The page draws the role store's latest summary of the match: a later one redraws the items once
// shown, and one the store took with no ask of the screen's out fills the page as a heard one does.
TEST_F(ResultReward, TheItemsFollowTheStoresLatestSummaryHoweverItCame) {
    BattleResult2* s = open();
    pto::common::SSyncGameOverInfo two, one;
    award(two, 4, 0, {11, 12});
    award(one, 4, 0, {13});
    handleSummary(s, two);
    ASSERT_TRUE(shown(area(s), "2"));
    // The role store alone gets this summary; the screen is not handed it. The change from layout
    // "2" to "1" therefore shows the open page following the store.
    tresk::testsupport::asHandlingOf("pto.common.SSyncGameOverInfo",
                                     [&] { RoleInfoManager::s_Instance.processSSyncGameOverInfo(one); });
    EXPECT_TRUE(shown(area(s), "1"));
    EXPECT_FALSE(shown(area(s), "2"));
    tresk::testsupport::closeAsPress(s);

    // The store still holds the one-item summary from above. This screen fills from it in its
    // first frames, not inside open(), and hasHeardSummary() stays false because nothing was
    // handed to the screen itself.
    BattleResult2* unasked = open();
    EXPECT_FALSE(unasked->areRewardsShown());
    run(0.1f);
    EXPECT_TRUE(unasked->areRewardsShown());
    EXPECT_FALSE(unasked->hasHeardSummary());
    EXPECT_TRUE(shown(area(unasked), "1"));
    tresk::testsupport::closeAsPress(unasked);
}

TEST_F(ResultReward, ItemCountsPastAnIntShowWhole) {
    for (const WideCount& c : kWideCounts) {
        SCOPED_TRACE(c.count);
        BattleResult2* s = open();
        pto::common::SSyncGameOverInfo info;
        // Built by hand because award() fixes the count at 1. A single item means layout "1", so
        // the cell read below is "1/1".
        auto* item = info.add_awardinfolist()->add_iteminfo();
        item->set_itemid(11);
        item->set_itemnum(c.count);
        handleSummary(s, info);
        engine::Node* cell = area(s)->getChildByPath("1/1/Item/ItemCell");
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(shown(cell, "Num"));
        EXPECT_EQ(textAt(cell, "Num"), c.text);
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultReward, ReasonTagsByAwardType) {
    BattleResult2* s = open();
    pto::common::SSyncGameOverInfo info;
    award(info, 1, 3, {11});
    award(info, 2, 4, {12});
    award(info, 4, 0, {13});
    award(info, 5, 9, {14});
    handleSummary(s, info);
    // Four items fill layout "4" in the order of the awards, so cell n carries the tag of the n-th
    // award.
    engine::Node* layout = area(s)->getChildByName("4");
    EXPECT_EQ(textAt(layout, "1/Title/Tag"), "type1 3");
    EXPECT_EQ(textAt(layout, "2/Title/Tag"), "title 4");
    EXPECT_EQ(textAt(layout, "3/Title/Tag"), "type4");
    EXPECT_EQ(textAt(layout, "4/Title/Tag"), "");  // other types keep the layout's tag
}

TEST_F(ResultReward, ReasonTagsOfValuesPastAnInt) {
    // A text placed where wrapped arithmetic would land: 150 + 4294967295 is 4294967445, which cut
    // to 32 bits is 149. A lookup that wraps shows "wrong" instead of an empty tag.
    addText(149, "wrong");
    BattleResult2* s = open();
    pto::common::SSyncGameOverInfo info;
    award(info, 1, 0, {11});
    // Set past award(), whose value is an int. Read as a signed 32-bit number this would print as
    // -1294967296.
    info.mutable_awardinfolist(0)->set_value(3000000000u);
    award(info, 2, 0, {12});
    info.mutable_awardinfolist(1)->set_value(4294967295u);
    handleSummary(s, info);
    engine::Node* layout = area(s)->getChildByName("2");
    EXPECT_EQ(textAt(layout, "1/Title/Tag"), "type1 3000000000");
    EXPECT_EQ(textAt(layout, "2/Title/Tag"), "") << "no text of its own, not one below 150";
}

TEST_F(ResultReward, MoreItemsThanLayoutsShowTheFirstSix) {
    BattleResult2* s = open();
    pto::common::SSyncGameOverInfo info;
    award(info, 1, 7, {11, 12, 13});
    award(info, 1, 8, {14, 15, 16, 17});
    // Emptied here so that the line found below was logged for this summary.
    h.logs.clear();
    handleSummary(s, info);
    engine::Node* six = area(s)->getChildByName("6");
    ASSERT_TRUE(six->isVisible());
    for (int cell = 1; cell <= 6; ++cell) EXPECT_TRUE(shown(six, std::to_string(cell)));
    // Cells fill across the border between awards: three items of the first, then 14, 15 and 16 of
    // the second, with 17 left out. Cell 6 therefore shows the second award's value, 8.
    EXPECT_EQ(textAt(six, "6/Title/Tag"), "type1 8");
    EXPECT_TRUE(h.logs.contains("7 reward items"));
}

TEST_F(ResultReward, ExperienceBarWrapsOncePerLevelAndOpensTheLevelUpPopupOnce) {
    RoleInfo& role = RoleInfoManager::s_Instance.m_selfInfo;
    role.userLevel = 1;
    role.userExp = 50;
    // Opened on the old state: 50 points into level 1 put both bars at 50 percent. The run starts
    // from there, so m_selfInfo must not take its new values before this line.
    BattleResult2* s = open(true);
    EXPECT_FLOAT_EQ(bar(s, "Exp_old")->getPercent(), 50.f);
    EXPECT_FLOAT_EQ(bar(s, "Exp_new")->getPercent(), 50.f);
    role.userLevel = 3;
    role.userExp = 250;
    gained(200, 2);
    RoleInfoManager::s_Instance.m_levelUpPending = true;
    RoleInfoManager::s_Instance.m_oldLevel = 1;
    RoleInfoManager::s_Instance.m_newLevel = 3;
    tresk::testsupport::asTimerOf(s, [&] { s->showReward(); });
    run(0.55f);  // the intro's last frame starts the run
    ASSERT_TRUE(s->rewardPage().isExpBarAnimating());
    // The run covers 50 points in level 1, 100 in level 2 and 50 in level 3: 200 percent in one
    // second. The target is the place inside the last level, 250 - 200 = 50.
    EXPECT_FLOAT_EQ(s->rewardPage().getExpBarSpeed(), 200.f);
    EXPECT_FLOAT_EQ(s->rewardPage().getExpBarTarget(), 50.f);
    EXPECT_EQ(textAt(s->getGameOverLayout(), "Root/Exp/Exp"), "+200");
    // 0.3 s at 200 per second take the bar from 50 to 110, one wrap and level 2. The next 0.5 s
    // take it to 210, a second wrap and level 3.
    run(0.3f);
    EXPECT_EQ(textAt(s->getGameOverLayout(), "Root/Exp/Level"), "Lv2");
    // The mark of the old experience belongs to level 1, so it is hidden once the run has left
    // that level.
    EXPECT_FALSE(bar(s, "Exp_old")->isVisible());
    run(0.5f);
    EXPECT_EQ(textAt(s->getGameOverLayout(), "Root/Exp/Level"), "Lv3");
    run(0.4f);
    EXPECT_FALSE(s->rewardPage().isExpBarAnimating());
    EXPECT_FLOAT_EQ(bar(s, "Exp_new")->getPercent(), 50.f);
    // The popup's figures agree with the pending record: new level 3, and 3 - 1 = 2 levels gained.
    EXPECT_EQ(neighbours.calls, std::vector<std::string>{"levelup 3 2"});
    EXPECT_NE(s->getChildByName("UserLevelUp"), nullptr);
    EXPECT_FALSE(RoleInfoManager::s_Instance.m_levelUpPending);
    // This second showReward() finds m_levelUpPending already lowered, so the number of recorded
    // calls stays at one.
    tresk::testsupport::asTimerOf(s, [&] { s->showReward(); });
    run(1.5f);
    EXPECT_EQ(neighbours.calls.size(), 1u);
}

// A server's jump of many levels runs in the bar's second like a few, not a frame a level.
TEST_F(ResultReward, AJumpOfMillionsOfLevelsEndsInTheBarsSecond) {
    RoleInfo& role = RoleInfoManager::s_Instance.m_selfInfo;
    // One wrap per frame would need 100000 frames here, far more than the 1.5 s allowed below.
    // INT32_MAX also leaves an int no room for adding to the count or scaling it to percent.
    for (int levels : {100000, INT32_MAX}) {
        SCOPED_TRACE(levels);
        neighbours.calls.clear();
        role.userLevel = 1;
        role.userExp = 50;
        BattleResult2* s = open(true);
        role.userLevel = 3;
        role.userExp = 250;
        // The announced count disagrees with the role's own step from 1 to 3. Label, bar and popup
        // must all end on the role's figures.
        gained(200, levels);
        RoleInfoManager::s_Instance.m_levelUpPending = true;
        RoleInfoManager::s_Instance.m_oldLevel = 1;
        RoleInfoManager::s_Instance.m_newLevel = 3;
        tresk::testsupport::asTimerOf(s, [&] { s->showReward(); });
        run(0.55f);
        ASSERT_TRUE(s->rewardPage().isExpBarAnimating());
        run(1.5f);
        EXPECT_FALSE(s->rewardPage().isExpBarAnimating());
        EXPECT_EQ(textAt(s->getGameOverLayout(), "Root/Exp/Level"), "Lv3");
        EXPECT_FLOAT_EQ(bar(s, "Exp_new")->getPercent(), 50.f);
        EXPECT_EQ(neighbours.calls, std::vector<std::string>{"levelup 3 2"});
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultReward, ALevelWhoseRowIdsLiePastAnIntShowsAFullBar) {
    RoleInfo& role = RoleInfoManager::s_Instance.m_selfInfo;
    // Row ids are level * 10000 + 100. For 214748 that is 2147480100, which still fits an int, but
    // the next level's 2147490100 does not; the two extremes overflow with their own id already.
    for (int level : {214748, INT32_MAX, INT32_MIN}) {
        role.userLevel = level;
        role.userExp = 50;
        BattleResult2* s = open(true);
        EXPECT_FLOAT_EQ(bar(s, "Exp_old")->getPercent(), 100.f) << level;
        EXPECT_FLOAT_EQ(bar(s, "Exp_new")->getPercent(), 100.f) << level;
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultReward, ASmallGainRunsAtTheMinimumSpeed) {
    RoleInfo& role = RoleInfoManager::s_Instance.m_selfInfo;
    role.userLevel = 2;
    role.userExp = 150;
    BattleResult2* s = open(true);
    role.userExp = 155;
    gained(5, 0);
    tresk::testsupport::asTimerOf(s, [&] { s->showReward(); });
    run(0.55f);
    ASSERT_TRUE(s->rewardPage().isExpBarAnimating());
    // Five points spread over one second would run at 5 per second. The minimum speed takes over
    // instead, so the bar ends early: still moving after 0.4 s, finished after 0.55 s.
    EXPECT_FLOAT_EQ(s->rewardPage().getExpBarSpeed(), battleresult::RewardPage::MIN_EXP_BAR_ANIM_SPEED);
    run(0.4f);
    EXPECT_TRUE(s->rewardPage().isExpBarAnimating());
    run(0.15f);
    EXPECT_FALSE(s->rewardPage().isExpBarAnimating());
    EXPECT_FLOAT_EQ(bar(s, "Exp_new")->getPercent(), 55.f);
}

TEST_F(ResultReward, MasteryChangeOnTheOwnRow) {
    struct Case {
        int before, after;
        bool plus;
        const char* shownText;
    };
    // No change counts as a gain and shows "+0". The last two rows need a difference wider than an
    // int: 2000000000 - (-2000000000) is 4000000000, and INT32_MIN - INT32_MAX is -4294967295.
    const Case cases[] = {{5, 3, false, "-2"},
                          {3, 5, true, "+2"},
                          {4, 4, true, "+0"},
                          {-2000000000, 2000000000, true, "+4000000000"},
                          {INT32_MAX, INT32_MIN, false, "-4294967295"}};
    for (const Case& c : cases) {
        BattleResult2* s = open();
        pto::common::SSyncGameOverInfo info;
        info.set_maplevel(3);
        auto* p = info.mutable_changeproficiency();
        p->set_heroorskinid(7);
        p->set_beforeproficiency(c.before);
        p->set_afterproficiency(c.after);
        handleSummary(s, info);
        engine::Node* panel = s->getPageRoot()->getChildByPath("Page/Table/Cell_Slef/Mastery_Panel");
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(textAt(panel, "Mastery"), std::to_string(c.after));
        // Exactly one of the two labels may be visible, and the text is then read from that one.
        EXPECT_EQ(shown(panel, "Mastery_plus"), c.plus);
        EXPECT_EQ(shown(panel, "Mastery_minus"), !c.plus);
        EXPECT_EQ(textAt(panel, c.plus ? "Mastery_plus" : "Mastery_minus"), c.shownText);
        tresk::testsupport::closeAsPress(s);
    }
    BattleResult2* s = open();
    pto::common::SSyncGameOverInfo info;
    info.set_maplevel(101);  // no mastery on these maps
    // A change is present, so it is the map level that keeps the panel hidden, not a missing
    // record.
    info.mutable_changeproficiency()->set_afterproficiency(1);
    handleSummary(s, info);
    EXPECT_FALSE(shown(s->getPageRoot(), "Page/Table/Cell_Slef/Mastery_Panel"));
}

}  // namespace
}  // namespace resulttest
