// The battle pass store fed by server frames: its members, the events it fires, the windows
// the server asks for, and the windows its answer opens on the lobby.

#include <functional>

#include "data/Neighbours.h"
#include "testkit/AppWays.h"
#include "tests/ui/battlepass/BattlePassFixture.h"
#include "ui/features/battlepass/CBuyPassView.h"

namespace battlepasstest {
namespace {

using Msg = pto::activity::SBattlePassInfo;

// Each case starts from a cleared store, sends its messages in order, and compares only the events
// of the last one. The level event is expected when the level rises from a real level, as 3 to 5
// does. It stays out for -1 to 1, 0 to 1 and 3 to 2, while the info event comes every time.
TEST_F(BattlePassTest, MessageSequencesFillTheStoreAndFireItsEvents) {
    struct Case {
        const char* what;
        std::vector<Msg> messages;
        std::vector<std::string> events;  // fired by the last message
        std::function<void(const CBattlePassDataMgr&)> check;
    };
    // A pass entry reads as index, unlocked, rewards, recharge type, box item count. Pass 2
    // therefore carries 7 and 4 here, values the next message has to wipe out.
    const Msg filled = passMessage(3, {{1, true, levelsOf(2)}, {2, true, levelsOf(3), 7, 4}});
    Msg noBox = passMessage(3);
    noBox.clear_boxopened();
    // The two entries for index 1 differ in every value, so a merge would show: the later one must
    // leave 4 rewards, not 1 or 5.
    Msg twice = passMessage(3, {{1, false, levelsOf(1)}, {1, true, levelsOf(4), 9}});
    Msg tasks = passMessage(3);
    *tasks.add_weektask() = task(1, 10, 10, 0, 1);
    *tasks.add_weektask() = task(2, 10, 10, 1, 1);
    // Above 2^31 the progress stays a large unsigned number, not a negative one.
    *tasks.add_lastingtask() = task(3, 3000000000u, 10, 0, 1);
    *tasks.add_lastingtask() = task(4, 9, 10, 0, 1);
    Msg fine = passMessage(4);
    for (uint32_t l : {10u, 20u, 30u}) fine.add_finerewardlevel(l);
    fine.set_endtime(500);
    fine.set_curexp(7);
    fine.set_maxexp(9);
    fine.set_buylevelcost(100);
    fine.set_weektaskendtime(600);
    fine.set_curweekexp(3);
    fine.set_maxweekexp(8);
    // From 2^31 up the counts hold at an int's top instead of turning negative.
    Msg huge = passMessage(2, {{1, true, levelsOf(1)}});
    // The case sends level 5 before this message, so the held level is still a rise and the level
    // event fires. Wrapped to a negative int, it would read as a drop and fire info alone.
    huge.set_level(3000000000u);
    huge.set_curexp(2147483648u);
    huge.set_maxexp(4294967295u);
    huge.set_curweekexp(3000000000u);
    // This is exactly INT32_MAX, the largest count that fits unchanged; the 2147483648 used for
    // curexp is the first that has to be held down.
    huge.set_maxweekexp(2147483647u);
    huge.set_endtime(4294967295u);
    huge.add_finerewardlevel(2147483648u);
    // Entry 0 of the message is the pass with index 1, so the store keeps it at passInfos[1], not
    // passInfos[0].
    huge.mutable_battlepassinfo(0)->set_boxitemnum(4294967295u);
    huge.mutable_battlepassinfo(0)->mutable_rewardinfo(0)->set_level(3000000000u);
    huge.mutable_battlepassinfo(0)->mutable_rewardinfo(0)->mutable_iteminfos(0)->set_itemnum(2147483648u);
    const Case cases[] = {
        {"the advanced pass left out after an earlier message filled it",
         {filled, passMessage(3, {{1, true, levelsOf(2)}})},
         {"info"},
         [](const CBattlePassDataMgr& s) {
             // The vector is indexed by the pass's own index, so three slots must exist before
             // slot 2 is read, even though this message names pass 1 only.
             ASSERT_EQ(s.passInfos.size(), 3u);
             EXPECT_FALSE(s.passInfos[2].unlocked);
             EXPECT_TRUE(s.passInfos[2].rewards.empty());
             // A pass missing from the message falls back to recharge type 1, not 0; the 7 from
             // the earlier message must not survive.
             EXPECT_EQ(s.passInfos[2].rechargeType, 1);
             EXPECT_EQ(s.passInfos[2].boxItemNum, 0);
             EXPECT_EQ(s.passInfos[1].rewards.size(), 2u);
         }},
        {"no BoxOpened reads as not opened: the red point shows",
         {noBox},
         {"info"},
         [](const CBattlePassDataMgr& s) {
             EXPECT_FALSE(s.boxOpened);
             EXPECT_TRUE(s.showRedPoint());
         }},
        {"level 3 to 5 fires the level change, then the info change", {passMessage(3), passMessage(5)}, {"level", "info"},
         [](const CBattlePassDataMgr& s) { EXPECT_EQ(s.level, 5); }},
        {"the first message after a login (-1 to 1)", {passMessage(1)}, {"info"}, nullptr},
        {"a rise from 0 to 1", {passMessage(0), passMessage(1)}, {"info"}, nullptr},
        {"a level going down (3 to 2)", {passMessage(3), passMessage(2)}, {"info"},
         [](const CBattlePassDataMgr& s) { EXPECT_EQ(s.level, 2); }},
        {"an index named twice: the later wins",
         {twice},
         {"info"},
         [](const CBattlePassDataMgr& s) {
             EXPECT_TRUE(s.passInfos[1].unlocked);
             EXPECT_EQ(s.passInfos[1].rewards.size(), 4u);
             EXPECT_EQ(s.passInfos[1].rechargeType, 9);
         }},
        {"receivable tasks of both lists",
         {tasks},
         {"info"},
         [](const CBattlePassDataMgr& s) {
             EXPECT_EQ(s.weekTasks.size(), 2u);
             EXPECT_EQ(s.lastingTasks.size(), 2u);
             EXPECT_EQ(s.receivableTaskCount, 2);  // task 1 (0 of 1 taken) and task 3
             EXPECT_TRUE(s.showRedPoint());
         }},
        {"plain fields and highlighted levels",
         {fine},
         {"info"},
         [](const CBattlePassDataMgr& s) {
             EXPECT_EQ(s.fineRewardLevels, (std::vector<int32_t>{10, 20, 30}));
             EXPECT_EQ(s.endTime, 500);
             EXPECT_EQ(s.curExp, 7);
             EXPECT_EQ(s.maxExp, 9);
             EXPECT_EQ(s.buyLevelCost, 100);
             EXPECT_EQ(s.weekTaskEndTime, 600);
             EXPECT_EQ(s.curWeekExp, 3);
             EXPECT_EQ(s.maxWeekExp, 8);
             EXPECT_FALSE(s.showRedPoint());
         }},
        {"counts past an int",
         {passMessage(5), huge},
         {"level", "info"},
         [](const CBattlePassDataMgr& s) {
             EXPECT_EQ(s.level, INT32_MAX);
             EXPECT_EQ(s.curExp, INT32_MAX);
             EXPECT_EQ(s.maxExp, INT32_MAX);
             EXPECT_EQ(s.curWeekExp, INT32_MAX);
             EXPECT_EQ(s.maxWeekExp, INT32_MAX);
             EXPECT_EQ(s.endTime, INT32_MAX);
             EXPECT_EQ(s.fineRewardLevels, (std::vector<int32_t>{INT32_MAX}));
             ASSERT_EQ(s.passInfos[1].rewards.size(), 1u);
             EXPECT_EQ(s.passInfos[1].boxItemNum, INT32_MAX);
             EXPECT_EQ(s.passInfos[1].rewards[0].level, INT32_MAX);
             EXPECT_EQ(s.passInfos[1].rewards[0].items[0].itemNum, INT32_MAX);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clear sets the level back to -1, so a case's first message can't be taken for a level-up
        // from the level the previous case ended on.
        store().Clear();
        for (size_t n = 0; n < c.messages.size(); ++n) {
            // Dropped just before the last message, so events from the messages that only set the
            // scene don't count.
            if (n + 1 == c.messages.size()) fired.clear();
            serverSends(c.messages[n]);
        }
        // The whole list is compared, so the order matters too: level before info.
        EXPECT_EQ(fired, c.events);
        if (c.check) c.check(store());
    }
}

TEST_F(BattlePassTest, TheReceivableRuleComparesUnsigned) {
    struct Case {
        uint32_t progress, value, times, available;
        bool receivable;
    };
    // A task is receivable when progress has reached value and times is still below available.
    // Read as signed, 3000000000 would turn negative: as progress it would fall short of 10, and
    // as value it would count as reached by 10. In the all-zero row the value is reached, but 0
    // taken is not below 0 available.
    const Case cases[] = {
        {10, 10, 0, 1, true},          {10, 10, 1, 1, false}, {9, 10, 0, 1, false},
        {3000000000u, 10, 0, 1, true}, {10, 3000000000u, 0, 1, false}, {0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.progress) + " of " + std::to_string(c.value));
        EXPECT_EQ(CBattlePassDataMgr::canReceiveTask(task(1, c.progress, c.value, c.times, c.available)), c.receivable);
    }
    // A task without its record uses the default record: never receivable.
    pto::activity::TaskInfo bare;
    bare.set_progress(5);
    EXPECT_FALSE(CBattlePassDataMgr::canReceiveTask(bare));
}

TEST_F(BattlePassTest, ClearForgetsThePlayer) {
    Msg m = passMessage(7, {{1, true, levelsOf(3)}});
    // The box and the task each give the red point a reason to show, so Clear has to undo both for
    // it to go out.
    m.clear_boxopened();
    *m.add_weektask() = task(1, 10, 10, 0, 1);
    serverSends(m);
    ASSERT_TRUE(store().showRedPoint());
    store().Clear();
    EXPECT_EQ(store().level, -1);
    // A cleared store holds the box as opened, whereas a message without the field reads as not
    // opened. That keeps the red point off until the server has spoken.
    EXPECT_TRUE(store().boxOpened);
    EXPECT_EQ(store().receivableTaskCount, 0);
    EXPECT_FALSE(store().showRedPoint());
    // The slots stay and only their contents go, so code that indexes a pass is still valid after
    // Clear.
    EXPECT_EQ(store().passInfos.size(), 3u);
    EXPECT_TRUE(store().passInfos[1].rewards.empty());
    EXPECT_TRUE(store().weekTasks.empty());
}

TEST_F(BattlePassTest, OpenPanelOpensTheWindowTheNormalPassAllows) {
    // Data no pass button waits for opens nothing.
    Msg locked = passMessage(2, {{1, false, levelsOf(10)}, {2, false, levelsOf(10)}});
    locked.set_openpanel(true);
    // Sent without a request before it, unlike askedAndAnswered below; the message is the same, so
    // the request alone makes the difference.
    serverSends(locked);
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kBuyPassViewName), nullptr);
    // Without the normal pass: the purchase window, which returns to the pass window.
    askedAndAnswered(locked);
    // The cast gives null both for a missing child and for one of another type, so the assert
    // below covers both.
    auto* buy = dynamic_cast<CBuyPassView*>(scene->getChildByName(CBattlePassDataMgr::kBuyPassViewName));
    ASSERT_NE(buy, nullptr);
    EXPECT_TRUE(buy->returnsToPass());
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kPassViewName), nullptr);
    EXPECT_EQ(buy->getLocalZOrder(), 100);
    // Closed here so that the later check for no purchase window isn't tripped by this one.
    tresk::testsupport::closeAsPress(buy);

    // With it: the pass window, once; a later request leaves the open one as it is.
    Msg owned = passMessage(2, {{1, true, levelsOf(10)}});
    owned.set_openpanel(true);
    askedAndAnswered(owned);
    auto* view = dynamic_cast<CBattlePassView*>(scene->getChildByName(CBattlePassDataMgr::kPassViewName));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kBuyPassViewName), nullptr);
    askedAndAnswered(owned);
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kPassViewName), view);
    int windows = 0;
    // Each match adds 1. The lookup by name returns a single child, so only a count can show a
    // duplicate window.
    for (engine::Node* c : scene->getChildren()) windows += c->getName() == CBattlePassDataMgr::kPassViewName;
    EXPECT_EQ(windows, 1);
    // Closed by its own press while something still holds it, it is up no more: the next answer
    // opens a new one.
    engine::RefPtr<engine::Node> held(view);
    tresk::testsupport::closeAsPress(view);
    askedAndAnswered(owned);
    engine::Node* again = scene->getChildByName(CBattlePassDataMgr::kPassViewName);
    ASSERT_NE(again, nullptr);
    // The held reference keeps the closed window's memory in use, so the new window can't get the
    // same address and the comparison really tells the two apart.
    EXPECT_NE(again, held.get());

    // OpenPanel false opens nothing; off the lobby nothing opens either.
    tresk::testsupport::closeAsPress(scene->getChildByName(CBattlePassDataMgr::kPassViewName));
    // The normal pass is still owned and the request is still made, so only the flag can keep the
    // window shut.
    owned.set_openpanel(false);
    askedAndAnswered(owned);
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kPassViewName), nullptr);
    sceneKind.type = data::kSceneBattle;
    // The flag is set again so that the scene kind is the only thing left that can stop the
    // window.
    owned.set_openpanel(true);
    askedAndAnswered(owned);
    EXPECT_EQ(scene->getChildByName(CBattlePassDataMgr::kPassViewName), nullptr);
}

TEST_F(BattlePassTest, SuperBoxWindowsAreCountedForTheCardStore) {
    // The store does the counting and this interface does the reading, so the checks also show
    // that the two share one state.
    auto& calls = korvo_util::Neighbour<data::SuperBoxCalls>::get();
    EXPECT_FALSE(calls.isSuperBoxOpen());
    store().superBoxViewOpened();
    store().superBoxViewOpened();
    // Two opened and one closed leaves one, so a plain open flag cleared by the first close would
    // fail the next check.
    store().superBoxViewClosed();
    EXPECT_TRUE(calls.isSuperBoxOpen()) << "one of two still open";
    store().superBoxViewClosed();
    EXPECT_FALSE(calls.isSuperBoxOpen());
    // One close more than there were opens: the store must still report no window open.
    store().superBoxViewClosed();
    EXPECT_FALSE(store().superBoxViewOpen());
}

}  // namespace
}  // namespace battlepasstest
