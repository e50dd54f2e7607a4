/*
 * Drives the VIP, user guide and seven-day activity stores with server messages and checks the
 * state, events, popups and replies that follow. Each fixture writes its tables, loads them,
 * resets its singleton and only then starts the recorder, so the set-up leaves no events in the
 * results. A test then calls deliver() with a message and reads the store's fields. The recorder
 * and the list of sent messages are emptied when read, so each check covers what happened since
 * the last one. Singletons and neighbour pointers outlive a test, which is why the destructors
 * undo them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "activity/activity.pb.h"
#include "common/common.pb.h"
#include "config/InitConfigData.h"
#include "config/vip/VipRecords.h"
#include "data/Neighbours.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/vip/VIPDataMgr.h"
#include "net/ini/ReadIniConfig.h"
#include "testkit/AppWays.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"
#include "vip/vip.pb.h"

namespace {

using Events = std::vector<std::string>;
using storetest::FakeClock;

// A VIP row: level, cumulative experience, effect ids.
std::string vipRow(int id, int level, int exp, const std::vector<int>& effects) {
    // The effect count comes before the ids and must equal their number; the five zeros fill
    // columns these tests do not look at.
    std::string row = std::to_string(id) + " " + std::to_string(level) + " " + std::to_string(exp) + " 0 0 0 0 0 " +
                      std::to_string(effects.size());
    for (int e : effects) row += " " + std::to_string(e);
    return row + " \n";
}
std::string effectRow(int id, int kind, int value) {
    return std::to_string(id) + " - " + std::to_string(kind) + " " + std::to_string(value) + " x x \n";
}

// Loads four effects and five VIP rows, then offers send() to play the server's sync message.
// Effect id 99 of level 2 has no row in the effect table, so loading also has to get past an
// unknown id.
class VipStore : public storetest::StoreTest {
protected:
    VipStore() {
        root.table("config.petspecial.SpecialEffectConfig",
                   effectRow(1, 10, 7) + effectRow(2, 11, 0) + effectRow(3, 12, 0) + effectRow(4, 10, 9));
        // Level 2 lists kind 11 before 12, level 3 the other way round; a second level-1 row loses.
        root.table("config.vip.VipConfig", vipRow(10, 0, 0, {}) + vipRow(11, 1, 100, {1, 4}) +
                                               vipRow(12, 2, 300, {2, 3, 99}) + vipRow(13, 3, 600, {3, 2}) +
                                               vipRow(14, 1, 5000, {}));
        EXPECT_TRUE(InitConfigData::init());
        EXPECT_TRUE(vip().Init());
        vip().Clear();
        // Clear() raises VIPInfoChange as well, so watching starts after it; otherwise each test
        // would begin with one event already recorded.
        recorder.watch(events.VIPInfoChange, "VIP");
    }
    ~VipStore() override { VIPDataMgr::destroyInstance(); }
    static VIPDataMgr& vip() { return *VIPDataMgr::Instance(); }
    // A negative exp or frozen leaves that field out of the message, which differs from sending 0
    // or false: the store keeps its old value for an absent field. The number of gifts sets the
    // top level, counted from 0, so the default of four makes level 3 the top.
    void send(int level, int exp = -1, int frozen = -1, int gifts = 4) {
        pto::vip::SVipInfo m;
        m.set_viplevel(level);
        if (exp >= 0) m.set_vipexp(exp);
        if (frozen >= 0) m.set_frozen(frozen == 1);
        for (int i = 0; i < gifts; ++i) m.add_viplimitgift();
        deliver(m);
    }
};

TEST_F(VipStore, TablesFirstRowAndFirstModelEffectWin) {
    EXPECT_EQ(vip().m_levelConfigs.at(1)->TotalExp, 100);
    EXPECT_EQ(vip().getVIPSpecialModelResId(2), VIPDataMgr::kModelA);
    EXPECT_EQ(vip().getVIPSpecialModelResId(3), VIPDataMgr::kModelB);
    EXPECT_EQ(vip().getVIPSpecialModelResId(1), 0);
    // Effects 1 and 4 of level 1 are both of kind 10, with values 7 and 9; the first one listed
    // gives the limit.
    EXPECT_EQ(vip().m_petHangLimits.at(1), 7);
}

TEST_F(VipStore, LevelUpFrozenAndPetHang) {
    send(3);  // -1 -> 3: the first message after login
    EXPECT_FALSE(vip().m_levelUp);
    // Clear() puts the level back to -1, so the send(2) below counts as a first message again, and
    // only the step from 2 to 3 is a level-up.
    vip().Clear();
    send(2);
    send(3);
    EXPECT_TRUE(vip().m_levelUp);
    send(3);
    EXPECT_FALSE(vip().m_levelUp);
    EXPECT_EQ(recorder.take().size(), 5u);  // four syncs and the clear

    send(1, 10, 1);
    EXPECT_TRUE(vip().m_frozen);
    // Level 1 has a limit of 7, but a frozen VIP gets 0 until a message says frozen is false.
    EXPECT_EQ(vip().getVIPForPetFightingMaxHang(), 0);
    send(1);  // no Frozen, no VipExp: both kept
    EXPECT_TRUE(vip().m_frozen);
    EXPECT_EQ(vip().m_vipExp, 10);
    send(1, -1, 0);
    EXPECT_EQ(vip().getVIPForPetFightingMaxHang(), 7);
    send(2, -1, 0);
    // Level 2 has no effect of kind 10, so its limit is 0 although the VIP is not frozen.
    EXPECT_EQ(vip().getVIPForPetFightingMaxHang(), 0);
}

// Progress is (experience - the level's total) / (next level's total - the level's total). It is
// held at 0 from below but may pass 1.
TEST_F(VipStore, ExperienceProgress) {
    EXPECT_EQ(vip().getVIPEXP(0), 1.0f);  // no message: top level -1, and level -1 is it
    send(2, 150);
    // Level 1 starts at 100 and level 2 at 300, so 150 gives 50 / 200 = 0.25. For level 0 the same
    // 150 gives 150 / 100 = 1.5.
    EXPECT_FLOAT_EQ(vip().getVIPEXP(1), 0.25f);
    EXPECT_FLOAT_EQ(vip().getVIPEXP(0), 1.5f);
    EXPECT_EQ(vip().getVIPEXP(3), 0.0f);  // the top level of four gifts
    EXPECT_EQ(vip().getVIPEXP(-1), 0.0f);
    send(2, 50);
    EXPECT_EQ(vip().getVIPEXP(1), 0.0f);  // below the level's total
    send(3, 50);
    // The current level is now the top one, so the answer is 1 whatever level is asked for, even
    // 7, which has no row, and although 50 is far below level 3's total.
    EXPECT_EQ(vip().getVIPEXP(0), 1.0f);
    EXPECT_EQ(vip().getVIPEXP(7), 1.0f);
    vip().Clear();
    EXPECT_EQ(vip().m_vipInfo, nullptr);
    EXPECT_EQ(vip().m_vipLevel, -1);
    EXPECT_EQ(vip().getVIPSpecialModelResId(2), VIPDataMgr::kModelA);  // tables stay
}

// Experience from 2^31 up is more than any level needs, never a negative amount.
TEST_F(VipStore, ExperiencePastAnIntHoldsAtTheTop) {
    // The wire field is unsigned 32-bit and the store's is a signed int. A plain conversion would
    // turn 2147483648 into a negative number, so values above INT32_MAX are held at INT32_MAX.
    const std::pair<uint32_t, int32_t> cases[] = {
        {250, 250}, {2147483647u, INT32_MAX}, {2147483648u, INT32_MAX}, {4294967295u, INT32_MAX}};
    for (auto [wire, want] : cases) {
        SCOPED_TRACE(wire);
        pto::vip::SVipInfo m;
        m.set_viplevel(1);
        m.set_vipexp(wire);
        for (int i = 0; i < 4; ++i) m.add_viplimitgift();
        deliver(m);
        EXPECT_EQ(vip().m_vipExp, want);
        // For 250 the progress is (250 - 100) / 200 = 0.75. The other cases share one expected
        // value because all of them are stored as INT32_MAX.
        EXPECT_FLOAT_EQ(vip().getVIPEXP(1), wire == 250 ? 0.75f : (static_cast<float>(INT32_MAX) - 100.f) / 200.f);
    }
}

// Stands in for the pet guide and notes each call with its step in one list, so the order of
// weapon and egg calls can be checked too.
struct PetGuide : data::PetGuideNeighbour {
    void setPetWeaponGuideStep(int s) override { calls.push_back("weapon" + std::to_string(s)); }
    void setPetEggGuideStep(int s) override { calls.push_back("egg" + std::to_string(s)); }
    std::vector<std::string> calls;
};
struct PetFight : data::PetFightingNeighbour {
    void setGuideFlag(bool on) override { flags.push_back(on); }
    std::vector<bool> flags;
};

// Puts its own pet guide and pet fight objects in place of the neighbours the store talks to, and
// records guide events together with whether they carry a value.
class GuideStore : public storetest::StoreTest {
protected:
    GuideStore() {
        root.table("config.item.BaseItemConfig", storetest::itemRow(20110, 1, 3));
        EXPECT_TRUE(InitConfigData::init());
        data::Neighbour<data::PetGuideNeighbour>::swap(&pets);
        data::Neighbour<data::PetFightingNeighbour>::swap(&fight);
        guide().Clear();
        // The cast relies on UserGuideUpdate being raised with UserGuideEventArgs. A nonzero value
        // is written as msg and zero as null, since the value itself differs from run to run or is
        // of no interest here.
        recorder.watch(events.UserGuideUpdate, "Guide", [](const LogicEventArgs& a) {
            const auto& g = static_cast<const UserGuideEventArgs&>(a);
            return std::to_string(g.guideType) + (g.value != 0 ? ",msg" : ",null");
        });
    }
    ~GuideStore() override {
        CUserGuideMgr::destroyInstance();
        ReadIniConfig::OPEN_USER_GUIDE = true;
        // pets and fight are members of this fixture and die with it, so the neighbour pointers
        // must be cleared before that. The guide switch is global too, and one test turns it off.
        data::Neighbour<data::PetGuideNeighbour>::install(nullptr);
        data::Neighbour<data::PetFightingNeighbour>::install(nullptr);
    }
    static CUserGuideMgr& guide() { return *CUserGuideMgr::Instance(); }
    // Takes the reports sent since the last call and writes each as step, then /type if a type is
    // set, then @version: 3/2@3 is step 3 of type 2 at version 3. Calling it and ignoring the
    // result empties the list.
    std::vector<std::string> sentSteps() {
        std::vector<std::string> out;
        for (const auto& m : takeSent<pto::common::CUpdateGuideStep>())
            out.push_back(std::to_string(m.step()) + (m.has_type() ? "/" + std::to_string(m.type()) : "") + "@" +
                          std::to_string(m.guideversion()));
        return out;
    }
    pto::common::SSyncUserGuide sync(int step, int version = 3) {
        pto::common::SSyncUserGuide m;
        m.set_step(step);
        m.set_guideversion(version);
        return m;
    }
    PetGuide pets;
    PetFight fight;
};

TEST_F(GuideStore, VersionRule) {
    // Version 3 is current. An unfinished step from version 2 is not resumed: the tutorial counts
    // as finished and 100 is reported back. The step was already 100 after Clear(), so nothing
    // changed and no event is raised.
    deliver(sync(5, 2));
    EXPECT_EQ(guide().mainStep, 100);
    EXPECT_EQ(sentSteps(), (std::vector<std::string>{"100@3"}));
    EXPECT_TRUE(recorder.take().empty());
    deliver(sync(100, 2));  // a finished tutorial is taken whatever its version
    deliver(sync(7, 3));
    EXPECT_EQ(guide().mainStep, 7);
    EXPECT_TRUE(sentSteps().empty());
    EXPECT_EQ(recorder.take(), (Events{"Guide(100,null)", "Guide(7,null)"}));
    // The bytes of the report: step 100, version 3, no type.
    deliver(sync(9, 1));
    // sent is read directly here because sentSteps() would take the report away before its bytes
    // could be compared.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, std::string("\x08\x64\x18\x03", 4));
    // An old version's step over a tutorial under way ends it, and its readers hear of it.
    sentSteps();
    recorder.take();
    deliver(sync(4));
    guide().subStep = 2;
    deliver(sync(4, 2));
    EXPECT_EQ(guide().mainStep, 100);
    EXPECT_EQ(guide().subStep, 0);
    EXPECT_EQ(sentSteps(), (std::vector<std::string>{"100@3"}));
    EXPECT_EQ(recorder.take(), (Events{"Guide(4,null)", "Guide(100,null)"}));
}

TEST_F(GuideStore, FresherTaskProgressOnlyRises) {
    guide().fresherTask = 2;
    struct Case {
        int64_t value;  // -1: absent
        int want;
    };
    // The cases build on one another, starting from 2: 1 is lower and ignored, an absent value
    // changes nothing, 3 raises it, and 2 cannot lower it again. The last value, 2^31, does not
    // fit an int and must leave 3 in place.
    for (const Case c : {Case{1, 2}, Case{-1, 2}, Case{3, 3}, Case{2, 3}, Case{int64_t{1} << 31, 3}}) {
        pto::common::SUpdateFresherTask m;
        if (c.value >= 0) m.set_value(static_cast<uint32_t>(c.value));
        deliver(m);
        EXPECT_EQ(guide().fresherTask, c.want) << c.value;
    }
}

TEST_F(GuideStore, SubStepResetAndUpload) {
    deliver(sync(7));
    guide().subStep = 3;
    // A sync that repeats the current main step keeps the sub-step, so progress inside the step is
    // not lost. Only a different main step, as with 8 below, sets it back to 0.
    deliver(sync(7));
    EXPECT_EQ(guide().subStep, 3);
    EXPECT_TRUE(guide().CheckStep(7, 3));
    deliver(sync(8));
    EXPECT_EQ(guide().subStep, 0);

    guide().mainStep = 7;
    guide().subStep = 2;
    // Each step reported from the press that passed it.
    auto press = [](auto report) { tresk::testsupport::asPressOf(std::string("UserGuide"), report); };
    // -1 means the step after the current one, so 7 becomes 8. The store moves on at once, without
    // waiting for a sync.
    press([] { guide().UploadGuideStep(-1); });
    EXPECT_EQ(guide().mainStep, 8);
    EXPECT_EQ(guide().subStep, 0);
    guide().subStep = 4;
    press([] { guide().UploadGuideStep(8); });  // the same step again: sent, sub-step kept
    EXPECT_EQ(guide().subStep, 4);
    press([] { guide().UploadGuideStep(12); });
    EXPECT_EQ(guide().subStep, 0);
    press([] { guide().setHeroUpgradeStep(3); });
    press([] { guide().setFrameIconStep(4); });
    press([] { guide().sendRenameStep(5); });
    // The main steps go out without a type, while the feature steps carry one: 2 for hero upgrade,
    // 4 for frame icon and 8 for rename.
    EXPECT_EQ(sentSteps(), (std::vector<std::string>{"8@3", "8@3", "12@3", "3/2@3", "4/4@3", "5/8@3"}));
    EXPECT_EQ(guide().heroUpgradeStep, 0);  // follows the next sync only
    EXPECT_EQ(guide().renameStep, 1);
}

// One finished-tutorial sync carries an item and all the feature steps. The item is first held for
// a single pick-up; once the share step is set as well, it is shown in a popup instead.
TEST_F(GuideStore, FeatureStepsItemsAndSharePopup) {
    auto m = sync(100);
    auto* item = m.add_iteminfo();
    item->set_itemid(20110);
    item->set_itemnum(4);
    m.set_heroupgradestep(2);
    m.set_petfightstep(1);
    m.set_petweaponstep(6);
    m.set_peteggstep(7);
    m.set_changenamestep(3);
    deliver(m);
    EXPECT_EQ(guide().heroUpgradeStep, 2);
    EXPECT_EQ(guide().petFightStep, 1);
    EXPECT_EQ(guide().renameStep, 3);
    EXPECT_EQ(pets.calls, (std::vector<std::string>{"weapon6", "egg7"}));
    EXPECT_EQ(fight.flags, (std::vector<bool>{true}));
    EXPECT_EQ(recorder.take(), (Events{"Guide(100,msg)"}));
    int uid = 0, count = 0;
    guide().GetNewSKillItemUidAndCleanup(uid, count);
    EXPECT_EQ(uid, 20110);
    EXPECT_EQ(count, 4);
    // The first call handed the item over and cleared it, so a second call gets uid 0 and the
    // default count of 1.
    guide().GetNewSKillItemUidAndCleanup(uid, count);
    EXPECT_EQ(uid, 0);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(views.made.empty());

    // The message still holds the item and is delivered again with the share step added. The item
    // now goes straight to the popup, so nothing is left for pick-up and both fields are 0.
    m.set_discordsharestep(1);
    deliver(m);
    EXPECT_EQ(guide().newSkillItemUid, 0);
    EXPECT_EQ(guide().newSkillItemCount, 0);
    EXPECT_EQ(guide().getDiscordStep(), 1);
    EXPECT_EQ(views.made, (std::vector<std::string>{"GetItemsCommon", "updateLayer"}));

    guide().Clear();
    EXPECT_EQ(guide().getDiscordStep(), 0);  // the next account starts without it
    EXPECT_EQ(guide().mainStep, 100);
    EXPECT_EQ(guide().renameStep, 1);
}

// Popups are held back only at main step 0 with sub-step 0; a finished tutorial or any sub-step
// above 0 lets them through.
TEST_F(GuideStore, PopupGateAndSwitchedOff) {
    EXPECT_TRUE(guide().CheckUserGuideState());
    deliver(sync(0));
    EXPECT_FALSE(guide().CheckUserGuideState());
    guide().subStep = 1;
    EXPECT_TRUE(guide().CheckUserGuideState());
    // The overlay on the lobby is the lobby's to judge: the store never looks at it.
    lobby.scene->addChild(engine::Node::create(), 0, "UserGuide");
    EXPECT_TRUE(guide().CheckUserGuideState());

    // With the guide switched off a sync is ignored: the step stays at 0 from before, and no
    // report goes out.
    ReadIniConfig::OPEN_USER_GUIDE = false;
    deliver(sync(42));
    EXPECT_EQ(guide().mainStep, 0);
    EXPECT_TRUE(sentSteps().empty());
}

// Covers two singletons at once: the weekly activity with its tasks and stages, and the daily
// sign-in. Text 16 is the tip for a successful sign-in and text 17 the one for a failed one.
class SevenDays : public storetest::StoreTest {
protected:
    SevenDays() {
        root.table("config.common.TipsModule", storetest::textRow(16, "Signed") + storetest::textRow(17, "Failed"));
        EXPECT_TRUE(InitConfigData::init());
        activity().init();
        activity().clear();
        info.init();
        info.clear();
        recorder.watch(events.WeeklyActivityUpdate, "Weekly");
        recorder.watch(events.WeeklyActivityTaskUpdate, "Task");
        recorder.watch(events.SevenDaysOpen, "Open", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const SevenDaysOpenArgs&>(a).open);
        });
        data::Neighbour<data::ActivityPanelNeighbour>::swap(&panel);
    }
    ~SevenDays() override {
        SevenDaysActivityMgr::destroyInstance();
        // The sign-in manager is a static object that cannot be destroyed between tests, so its
        // data and its message handlers are removed by hand. Otherwise it would go on receiving
        // the next test's messages.
        info.clear();
        info.unregisterHandlers();
        data::Neighbour<data::ActivityPanelNeighbour>::install(nullptr);
    }
    static SevenDaysActivityMgr& activity() { return *SevenDaysActivityMgr::Instance(); }
    // The widening comes before the multiplication, since present-day time in milliseconds does
    // not fit 32 bits.
    static int64_t nowMs() { return static_cast<int64_t>(FakeClock::seconds) * 1000; }
    static void addTask(pto::activity::WeeklyActivityTaskInfo* day, int uid, int progress, int target, int rewarded) {
        auto* t = day->add_task();
        t->mutable_task()->set_uid(uid);
        t->mutable_task()->set_subactivityvalue(target);
        t->set_progress(progress);
        t->set_rewardtimes(rewarded);
    }
    // Seven days; day d has a finished rewarded task (uid d*10), a finished unrewarded one
    // (d*10+1) and one beyond its target (d*10+2).
    pto::activity::SWeeklyActivity weekly(int64_t start) {
        pto::activity::SWeeklyActivity m;
        m.set_type(static_cast<pto::activity::WeeklyActivityType>(0));
        m.set_starttime(static_cast<uint64_t>(start));
        m.set_endtime(static_cast<uint64_t>(start) + 7 * SevenDaysActivityMgr::kDayMs);
        for (int d = 1; d <= 7; ++d) {
            auto* day = m.add_taskinfo();
            day->set_dayindex(d);
            addTask(day, d * 10, 3, 3, 1);
            addTask(day, d * 10 + 1, 2, 2, 0);
            addTask(day, d * 10 + 2, 5, 4, 0);
        }
        auto* stage = m.add_totalreward();
        stage->set_stage(2);
        return m;
    }
    struct Panel : data::ActivityPanelNeighbour {
        void setIsNeedOpenSevenDays(bool open) override { calls.push_back(open); }
        std::vector<bool> calls;
    } panel;
    SevenDaysInfoManager& info = SevenDaysInfoManager::s_pSevenDaysInfoManager;
};

// A start 36 hours ago unlocks days 1 and 2. Each gives one finished and rewarded task to the
// total, hence 2, and one finished but unrewarded task to its own day's count. The task at 5 of 4
// is in neither, because progress must equal the target exactly.
TEST_F(SevenDays, UnlockedDaysAndEqualityOnly) {
    deliver(weekly(nowMs() - 36 * 3600 * 1000));  // a day and a half ago
    EXPECT_EQ(activity().m_totalCompletedNum, 2);
    EXPECT_EQ(activity().m_dayRewardCounts, (std::array<int32_t, 7>{1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(recorder.take(), (Events{"Weekly"}));
    EXPECT_TRUE(activity().canGetReward());
    ASSERT_NE(activity().getTaskInfoByDayIndex(3), nullptr);
    EXPECT_EQ(activity().getTaskInfoByDayIndex(3)->dayindex(), 3u);
    // Day indexes run from 1 to 7, so 0 and 8 give null rather than a neighbouring day.
    EXPECT_EQ(activity().getTaskInfoByDayIndex(0), nullptr);
    EXPECT_EQ(activity().getTaskInfoByDayIndex(8), nullptr);
}

TEST_F(SevenDays, AFutureStartUnlocksNothing) {
    // The first offset lies half a second in the past, and nothing is unlocked there either; the
    // other two are an hour and eight days ahead.
    for (int64_t offset : {int64_t{-500}, int64_t{3600 * 1000}, int64_t{8} * SevenDaysActivityMgr::kDayMs}) {
        SCOPED_TRACE(offset);
        deliver(weekly(nowMs() + offset));
        EXPECT_EQ(activity().m_totalCompletedNum, 0);
        EXPECT_EQ(activity().m_dayRewardCounts, (std::array<int32_t, 7>{}));
    }
    auto far = weekly(0);
    // Read as a signed 64-bit number this start would be -1, a moment long past that would unlock
    // all seven days. It has to count as a far future instead.
    far.set_starttime(UINT64_MAX);
    deliver(far);
    EXPECT_EQ(activity().m_totalCompletedNum, 0);
    EXPECT_FALSE(activity().canGetReward());
}

TEST_F(SevenDays, TaskUpdatesStageRewardsAndEarlyMessages) {
    pto::activity::SWeeklyActivityTaskInfo update;
    addTask(update.mutable_taskinfo(), 11, 2, 2, 1);
    deliver(update);  // before the activity: nothing
    pto::activity::SDrawTotalFinishedTaskReward stage;
    stage.set_task(2);
    deliver(stage);
    // The task update raised nothing, but the stage answer raises its event even while no activity
    // is held.
    EXPECT_EQ(recorder.take(), (Events{"Weekly"}));
    EXPECT_EQ(activity().m_weeklyActivity, nullptr);

    deliver(weekly(nowMs() - 10 * 1000));
    EXPECT_EQ(activity().m_totalCompletedNum, 1);
    EXPECT_FALSE(activity().canGetReward() && activity().m_dayRewardCounts[0] == 0);
    deliver(update);  // day 1's unrewarded task is now rewarded
    // Task 11 was finished and unrewarded. Once rewarded it moves from day 1's count, now 0, to
    // the total, now 2, which is just enough for stage 2.
    EXPECT_EQ(activity().m_totalCompletedNum, 2);
    EXPECT_EQ(activity().m_dayRewardCounts[0], 0);
    EXPECT_TRUE(activity().canGetReward());  // stage 2 reached, not taken
    // The activity has no stage 9, so this answer marks nothing as taken and the reward of stage 2
    // stays open.
    stage.set_task(9);
    deliver(stage);
    EXPECT_TRUE(activity().canGetReward());
    stage.set_task(2);
    deliver(stage);
    EXPECT_FALSE(activity().canGetReward());
    // The activity raises one Weekly, the task update raises Task and then Weekly, and the two
    // stage answers raise one Weekly each, the unknown stage included.
    EXPECT_EQ(recorder.take(), (Events{"Weekly", "Task", "Weekly", "Weekly", "Weekly"}));

    activity().clear();
    EXPECT_EQ(activity().getTotalCompletedNum(), 0);
    EXPECT_EQ(activity().m_weeklyActivity, nullptr);
}

TEST_F(SevenDays, SignIn) {
    pto::activity::SSevenDayActivityInfo m;
    m.set_signtimes(2);
    m.set_todaycansign(true);
    m.add_dayreward()->add_iteminfos()->set_itemid(5);
    // A day without items still takes its place in the list, so two days are stored.
    m.add_dayreward();
    deliver(m);
    EXPECT_EQ(info.m_dayRewards.size(), 2u);
    EXPECT_EQ(panel.calls, (std::vector<bool>{true}));
    pto::activity::SResultCode code;
    code.set_code(pto::activity::ResultCode_1000);
    deliver(code);
    EXPECT_EQ(info.m_signTimes, 3);
    EXPECT_FALSE(info.m_todayCanSign);
    code.set_code(pto::activity::ResultCode_1);
    deliver(code);
    EXPECT_EQ(views.tips, (std::vector<std::string>{"Signed", "Failed"}));
    // The sign-in message and both answers together raise a single Open event, with open at 0.
    EXPECT_EQ(recorder.take(), (Events{"Open(0)"}));
    m.set_todaycansign(false);
    deliver(m);
    // The panel is asked to open only when today can still be signed, so the count stays at the
    // one call from the first message.
    EXPECT_EQ(panel.calls.size(), 1u);
    info.clear();
    EXPECT_EQ(info.m_signTimes, 0);
    EXPECT_TRUE(info.m_dayRewards.empty());
}

// Two taps send two sign-ins; a second signed answer (or one sent again) adds no second day.
TEST_F(SevenDays, ASecondSignedAnswerCountsNoSecondDay) {
    pto::activity::SSevenDayActivityInfo m;
    m.set_signtimes(2);
    m.set_todaycansign(true);
    deliver(m);
    pto::activity::SResultCode code;
    code.set_code(pto::activity::ResultCode_1000);
    deliver(code);
    // The first answer cleared m_todayCanSign, and an answer is counted only while that flag is
    // set, so the count stays at 3.
    deliver(code);
    EXPECT_EQ(info.m_signTimes, 3);
    EXPECT_FALSE(info.m_todayCanSign);
    // The next day's sign-in counts again.
    m.set_signtimes(3);
    deliver(m);
    deliver(code);
    EXPECT_EQ(info.m_signTimes, 4);
}

// A sign count from 2^31 up holds at an int's top, and a sign-in there keeps it (no wrap).
TEST_F(SevenDays, SignCountsPastAnIntHoldAtTheTop) {
    // 6 shows the normal step to 7. 2147483647 fits but has no room for one more, and the two
    // larger values are already cut to INT32_MAX when the message is stored.
    const std::pair<uint32_t, int32_t> cases[] = {
        {6, 7}, {2147483647u, INT32_MAX}, {2147483648u, INT32_MAX}, {4294967295u, INT32_MAX}};
    for (auto [wire, want] : cases) {
        SCOPED_TRACE(wire);
        pto::activity::SSevenDayActivityInfo m;
        m.set_signtimes(wire);
        m.set_todaycansign(true);
        deliver(m);
        pto::activity::SResultCode code;
        code.set_code(pto::activity::ResultCode_1000);
        deliver(code);
        EXPECT_EQ(info.m_signTimes, want);
    }
}

}  // namespace
