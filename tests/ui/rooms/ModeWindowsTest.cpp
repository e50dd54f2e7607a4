// The lobby's mode switch and entertainment windows on the screen-test bench.

#include <gtest/gtest.h>

#include "common/common.pb.h"
#include "config/fight/FightLevelRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/pet/PetRecords.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Text.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/rooms/ActivityRoomsFixture.h"
#include "ui/features/teamroom/ActivityRoomsAnswer.h"
#include "ui/features/teamroom/CreateTeamEntertainmentMode.h"
#include "ui/features/teamroom/CreateTeamSwitchGameMode.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/TeamPanelCalls.h"

namespace {

using namespace activitytest;

// Drives the two lobby windows through the creation calls the team panel uses, presses their
// buttons and checks the tips, the sent messages and what is drawn. Each window has its own
// fixture, which sets up the shared bench and installs the activity rooms, then undoes both. The
// inputs are registered config records, the role and item singletons, and for the entertainment
// window two fakes whose fields a test writes directly. Such a write is seen only after something
// makes the window look again: an opening, a fired event or a step of the bench. A test therefore
// sets its data first, triggers the redraw, and then reads the nodes by path.
constexpr int kSwitchMapId = 2107, kStarCardId = 2070;
constexpr int kCard = CreateTeamSwitchGameMode::kStarCardItem;

// Returns a reference, so tests write straight into the role singleton. The fixture's TearDown
// does not reset this box, which is why the key tests assign a default JewelBoxData before they
// start and again when they end.
JewelBoxData& firstBox() { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0]; }

class SwitchGameModeTest : public ActivityTest {
protected:
    // The #1 in each text is the slot for the argument: "level #1" becomes "level 10" when a mode
    // that needs level 10 refuses the player.
    void SetUp() override {
        ActivityTest::SetUp();
        registerText(191104, "level #1");
        registerText(191102, "rank #1");
        registerText(11522, "T11522");
        rooms::installActivityRooms();
        ItemManager::s_pItemManager.m_protectStarCard = false;
    }
    // Undoes the setup in reverse order. The item store and the star card flag live in a
    // singleton, so without the reset the cards of one test would be counted by the next.
    void TearDown() override {
        rooms::uninstallActivityRooms();
        ItemManager::s_pItemManager.m_items.clear();
        ItemManager::s_pItemManager.m_protectStarCard = false;
        ActivityTest::TearDown();
    }
    // Registers the record that sets a mode's entry conditions. The fightLevels string demands a
    // rank only when it has a second part after a comma: "12,0" asks for fight level 12, while
    // "12" alone lets fight level 0 through.
    static void gameMode(int mapId, int openLevel, const std::string& fightLevels) {
        auto* r = new config::fight::GameOpenConfig();
        r->Id = mapId;
        r->OpenLevel = openLevel;
        r->String1 = fightLevels;
        registered(r);
    }
    // Made as the team panel makes it, through its calls.
    CreateTeamSwitchGameMode* openWindow() {
        // The window is added under its class name, and the tests later look that name up in the
        // scene to tell whether it is still open.
        return tresk::testsupport::asOpeningOf(CreateTeamSwitchGameMode::kClassName, [&] {
            engine::Node* w = ui::neighbours::TeamPanelCalls().createSwitchGameMode();
            scene->addChild(w, CreateTeamSwitchGameMode::kZOrder, CreateTeamSwitchGameMode::kClassName);
            return dynamic_cast<CreateTeamSwitchGameMode*>(w);
        });
    }
    // The erase comes first so that zero means no entry in the bag at all, not an entry with a
    // count of zero.
    static void cards(int n) {
        ItemManager::s_pItemManager.m_items.erase(kCard);
        if (n > 0) ItemManager::s_pItemManager.m_items[kCard] = std::make_unique<Item>(kCard, n);
    }
    static void player(int level, int fightLevel) {
        RoleInfoManager::s_Instance.m_selfInfo.level = static_cast<uint32_t>(level);
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = static_cast<uint32_t>(fightLevel);
    }
};

// Checks the level and the rank condition separately, each with the tip it gives.
TEST_F(SwitchGameModeTest, RequirementsByLevelAndFightLevel) {
    gameMode(1001, 10, "12,0");
    gameMode(1002, 10, "12");
    gameMode(1003, 0, "13,5");
    auto* gold = new config::fight::FightLevelConfig();
    // The record's key is built from the fight level: 12 gives 120220. Only level 12 gets a name
    // here.
    gold->Id = 12 * 10000 + 220;
    gold->Name = "Gold";
    registered(gold);
    CreateTeamSwitchGameMode* w = openWindow();
    struct Case {
        int map, level, fight;
        bool pass;
        const char* tip;
    };
    // Level 9 fails against 10, and fight level 11 fails against 12 with the name "Gold". Map 1003
    // asks for fight level 13, which has no record, so its tip ends after "rank " with an empty
    // name. Map 4242 has no mode record and passes.
    for (const Case& c : {Case{1001, 10, 12, true, ""}, Case{1001, 9, 12, false, "level 10"},
                          Case{1001, 10, 11, false, "rank Gold"}, Case{1002, 10, 0, true, ""},
                          Case{1003, 0, 12, false, "rank "}, Case{4242, 0, 0, true, ""}}) {
        // Passing cases expect an empty tip, so the text left by the case before has to go first.
        clearTip();
        player(c.level, c.fight);
        // The check a mode button's press makes.
        EXPECT_EQ(tresk::testsupport::asPressOf(w, [&] { return w->canSwitchGame(c.map); }), c.pass)
            << c.map << " " << c.level << " " << c.fight;
        EXPECT_EQ(tipText(), c.tip) << c.map << " " << c.level << " " << c.fight;
    }
}

// The player is level 10, so the level 30 mode is refused on the spot and the mode without a
// record goes out.
TEST_F(SwitchGameModeTest, AModeButtonSendsTheSwitchOnlyWhenAllowed) {
    connect();
    gameMode(1002, 30, "");
    player(10, 0);
    CreateTeamSwitchGameMode* w = openWindow();
    pressAt(w->getUiRoot(), "Root/Select/Btn_2");  // level 30 needed
    pressAt(w->getUiRoot(), "Root/Select/Btn_1");  // no record: the server decides
    flush();
    const auto frames = h->sentFrames(kSwitchMapId);
    // Two presses and one frame show that the refused one sent nothing. The size is asserted, not
    // just expected, because the next check reads frames[0].
    ASSERT_EQ(frames.size(), 1u);
    // MapInfo { SystemMapInfo { MapId: 1001 } }
    EXPECT_EQ(frames[0].body, std::string("\x0a\x05\x0a\x03\x08\xe9\x07", 7));
    EXPECT_NE(scene->getChildByName(CreateTeamSwitchGameMode::kClassName), nullptr);  // stays open
}

// The switch's answer, as the team panel hands it on, closes only the window that asked for
// that map, and only when the switch was taken.
TEST_F(SwitchGameModeTest, OnlyTheWindowThatAskedCloseOnItsTakenSwitch) {
    connect();
    player(10, 0);
    struct Case {
        const char* name;
        int answeredMap;
        int result;  // -1 absent
        bool reopened;
        bool closes;
    };
    // An absent result counts as taken, and only an explicit false keeps the window open. In the
    // reopened case the answer does match a map that was asked for, but by the window before, so
    // the new one has to ignore it.
    for (const Case& c : {Case{"taken", 1001, 1, false, true}, Case{"absent result", 1001, -1, false, true},
                          Case{"refused", 1001, 0, false, false}, Case{"a closed window's", 1001, 1, true, false},
                          Case{"another map", 1003, 1, false, false}}) {
        SCOPED_TRACE(c.name);
        CreateTeamSwitchGameMode* w = openWindow();
        pressAt(w->getUiRoot(), "Root/Select/Btn_1");
        if (c.reopened) {
            tresk::testsupport::closeAsPress(w);
            w = openWindow();
        }
        pto::room2::SSwitchMap m;
        m.set_mapid(static_cast<uint64_t>(c.answeredMap));
        // With -1 the field is left unset, which is a different message from one that carries
        // false.
        if (c.result >= 0) m.set_result(c.result == 1);
        CreateTeamSwitchGameMode::mapSwitched(m);
        // Looks the window up by name instead of using w, because w may no longer exist once the
        // answer has closed it.
        EXPECT_EQ(scene->getChildByName(CreateTeamSwitchGameMode::kClassName) == nullptr, c.closes);
        tresk::testsupport::closeAsPress(scene->getChildByName(CreateTeamSwitchGameMode::kClassName));
    }
}

// Covers two activity records for one mode, a record that points to no mode, and a button without
// any record.
TEST_F(SwitchGameModeTest, RulesComeFromTheFirstActivityRecordOfTheMap) {
    auto link = [](int actId, int mapId, int rules) {
        auto* r = new config::activity::ActivityGameOpenConfig();
        r->Id = actId;
        // The mode is looked up at once, so gameMode must have registered the map before link is
        // called. Map 4444 was never registered and its record gets no mode.
        r->GameOpen = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(mapId);
        r->RuleTextId = rules;
        registered(r);
    };
    gameMode(1001, 0, "");
    gameMode(1002, 0, "");
    // Record 9 is registered before record 5, yet rules 77 of record 5 are expected below. First
    // therefore means the lowest id, not the earliest registration.
    link(9, 1001, 88);
    link(5, 1001, 77);
    link(6, 4444, 66);  // no such mode
    link(7, 1002, 55);
    CreateTeamSwitchGameMode* w = openWindow();
    // Four links leave two entries: both records of map 1001 share one, and the record without a
    // mode adds none.
    EXPECT_EQ(w->getModeConfigByMapId().size(), 2u);
    pressAt(w->getUiRoot(), "Root/Select/Btn_1/DI/But_info");
    pressAt(w->getUiRoot(), "Root/Select/Btn_4/DI/But_info");  // 1004 has no record
    pressAt(w->getUiRoot(), "Root/Select/Btn_2/DI/But_info");
    EXPECT_EQ(windows.rules, (std::vector<int>{77, 55}));
    int views = 0;
    for (engine::Node* c : w->getChildren()) views += c->getName() == "CommonRulerTipsView";
    // Two rule windows were asked for in a row, but only one view may hang under the window, so
    // the second press must not stack another on top.
    EXPECT_EQ(views, 1);
}

// Follows the counter through its three states: keys left, countdown, and keys left again once the
// refresh time has passed.
TEST_F(SwitchGameModeTest, KeyCounterAndTheCountdownWhileTheKeysAreFull) {
    firstBox() = JewelBoxData();
    firstBox().maxKeyNums = 5;
    firstBox().dailyKeyNums = 2;
    firstBox().boxKeyNums = 3;
    CreateTeamSwitchGameMode* w = openWindow();
    const std::string counter = "Root/Select/Btn_1/DI/Icon/Tag";
    // The left number is maxKeyNums minus dailyKeyNums, 5 - 2 = 3. That boxKeyNums is also 3 here
    // is a coincidence: further down it is 0 and the counter still reads 3/5.
    EXPECT_EQ(textOf(w->getUiRoot(), counter), "3/5");
    h->step();
    EXPECT_EQ(textOf(w->getUiRoot(), counter), "3/5");  // keys not full: no countdown
    tresk::testsupport::closeAsPress(w);

    // Box keys equal to the maximum of 5 are what makes the keys full and lets the countdown
    // replace the counter.
    firstBox().boxKeyNums = 5;
    // Times are in milliseconds. Dividing and multiplying by 1000 drops the fraction of the
    // current second, and 3605 seconds ahead reads as one hour and five seconds.
    firstBox().refreshTime = (CTimeMgr::Instance()->GetCurTime() / 1000 + 3605) * 1000;
    w = openWindow();
    h->step();
    EXPECT_EQ(textOf(w->getUiRoot(), counter), "01:00:05");
    firstBox().refreshTime = 999;  // passed: the key data is cleared and the counter drawn again
    // The expiry is noticed by the window's own step. It zeroes the box keys but leaves
    // dailyKeyNums at 2, so the counter goes back to 5 - 2.
    h->step();
    EXPECT_EQ(firstBox().boxKeyNums, 0);
    EXPECT_EQ(textOf(w->getUiRoot(), counter), "3/5");
    // A sync while the window is up draws the counter as a window opened then would.
    firstBox().dailyKeyNums = 4;
    data::fireEvent(&LogicEventSystem::JewelBoxDataSync);
    EXPECT_EQ(textOf(w->getUiRoot(), counter), "1/5");
    firstBox() = JewelBoxData();
}

// Opened whole on nothing, the chooser draws its key counter as a copy opened after a key sync does.
TEST_F(SwitchGameModeTest, DrawsAsAFreshCopyAfterTheKeysChange) {
    firstBox() = JewelBoxData();
    firstBox().maxKeyNums = 5;
    firstBox().dailyKeyNums = 2;
    firstBox().boxKeyNums = 3;
    CreateTeamSwitchGameMode* w = openWindow();
    ASSERT_NE(w, nullptr);
    firstBox().dailyKeyNums = 4;
    // The sync moves the counter from 3/5 to 1/5. A window that missed the event would still show
    // 3/5 and differ from a copy made now.
    data::fireEvent(&LogicEventSystem::JewelBoxDataSync);
    tresk::testsupport::expectCopyDrawsAsWindow(w, scene);
    firstBox() = JewelBoxData();
}

// Runs the switch through on and off, with and without cards, then checks the ways the window is
// told about changes made elsewhere.
TEST_F(SwitchGameModeTest, StarCardSwitchByOwnedAndOn) {
    connect();
    struct Case {
        int owned;
        bool on, after;
        size_t cardViews;
        const char* tip;
    };
    // Switching on with no cards still turns the switch on, but also opens the card window. With
    // two cards it just turns on. Switching off needs no cards and shows a tip.
    for (const Case& c : {Case{0, false, true, 1, ""}, Case{2, false, true, 0, ""}, Case{0, true, false, 0, "T11522"}}) {
        clearTip();
        windows.cardViews.clear();
        cards(c.owned);
        // Set before the window opens, because the first picture of the switch is drawn from this
        // flag.
        ItemManager::s_pItemManager.m_protectStarCard = c.on;
        CreateTeamSwitchGameMode* w = openWindow();
        engine::Node* root = w->getUiRoot();
        EXPECT_EQ(textOf(root, "Root/Select/Btn_1/SaveSatrCard/Num"), std::to_string(c.owned));
        EXPECT_EQ(shown(root, "Root/Select/Btn_1/SaveSatrCard/Btn_Switch/On"), c.on);
        pressAt(root, "Root/Select/Btn_1/SaveSatrCard/Btn_Switch");
        EXPECT_EQ(ItemManager::s_pItemManager.m_protectStarCard, c.after);
        EXPECT_EQ(shown(root, "Root/Select/Btn_1/SaveSatrCard/Btn_Switch/On"), c.after);
        EXPECT_EQ(shown(root, "Root/Select/Btn_1/SaveSatrCard/Btn_Switch/Off"), !c.after);
        EXPECT_EQ(windows.cardViews.size(), c.cardViews);
        if (c.cardViews > 0) {
            EXPECT_EQ(windows.cardViews[0], "100");
        }
        EXPECT_EQ(tipText(), c.tip);
        tresk::testsupport::closeAsPress(w);
    }
    // Each of the three presses, made in three different windows, sent one message with the new
    // state: on, on, off.
    const auto sends = sent<pto::room::CSelProtectStarCard>(kStarCardId);
    ASSERT_EQ(sends.size(), 3u);
    EXPECT_TRUE(sends[0].usestarcard());
    EXPECT_TRUE(sends[1].usestarcard());
    EXPECT_FALSE(sends[2].usestarcard());

    // The card window opened by its icon, and the count follows the bag.
    CreateTeamSwitchGameMode* w = openWindow();
    pressAt(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Icon");
    EXPECT_EQ(windows.cardViews.back(), "100");
    cards(4);
    // Changing the bag does not redraw anything by itself here. The event makes the window read
    // the count again.
    Singleton<LogicEventSystem>::ms_Singleton->SaveStarCardCountChange.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_EQ(textOf(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Num"), "4");

    // A logout's clear of the item store turns the switch off and empties the count as it writes.
    ItemManager::s_pItemManager.m_protectStarCard = true;
    // The flag was written behind the window's back, so this event brings the picture to On first.
    // Otherwise the Off expected after the clear could simply be the old picture.
    Singleton<LogicEventSystem>::ms_Singleton->SaveStarCardSwitch.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    ASSERT_TRUE(shown(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Btn_Switch/On"));
    // No event is fired by the test after this call, so the redraw has to come from the clear
    // itself.
    ItemManager::s_pItemManager.clear();
    EXPECT_EQ(textOf(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Num"), "0");
    EXPECT_TRUE(shown(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Btn_Switch/Off"));
    EXPECT_FALSE(shown(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Btn_Switch/On"));
}

// The test never calls connect, so both kinds of request fail to go out. The switch must keep its
// old state in the flag and on screen, and with no cards owned the card window must not open
// either.
TEST_F(SwitchGameModeTest, RefusedSendsShowTheTipAndChangeNothing) {
    CreateTeamSwitchGameMode* w = openWindow();  // no connection
    pressAt(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Btn_Switch");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_FALSE(ItemManager::s_pItemManager.m_protectStarCard);
    EXPECT_TRUE(shown(w->getUiRoot(), "Root/Select/Btn_1/SaveSatrCard/Btn_Switch/Off"));
    EXPECT_TRUE(windows.cardViews.empty());
    // Both refusals give the same tip, so the first is cleared to prove that the second one was
    // shown.
    clearTip();
    EXPECT_FALSE(tresk::testsupport::asPressOf(w, [&] { return w->sendSwitchAgreemant(1001); }));
    EXPECT_EQ(tipText(), "T3004");
}

// Both ways out remove the window at once, without a step in between.
TEST_F(SwitchGameModeTest, CloseButtonAndBackKey) {
    CreateTeamSwitchGameMode* w = openWindow();
    pressAt(w->getUiRoot(), "Root/Btn_Close");
    EXPECT_EQ(scene->getChildByName(CreateTeamSwitchGameMode::kClassName), nullptr);
    openWindow();
    backKey();
    EXPECT_EQ(scene->getChildByName(CreateTeamSwitchGameMode::kClassName), nullptr);
}

// --- entertainment window

struct FakePets : data::PetFightingNeighbour {
    // Start of the stay in milliseconds, where 0 means that no stay is running.
    int64_t start = 0;
    int max = 0;
    bool timed = true;
    // Loot intervals in seconds, unlike start: 500 * 1000 milliseconds of stay are compared with
    // steps of 60.
    std::vector<int64_t> steps;
    ActivePeriod period;
    int64_t stayStartMs() override { return start; }
    int getPrizeMaxCount() override { return max; }
    // Fills the list whatever the result is. A false result says there is no timing to use, so the
    // window must go by the result and not by whether the list has entries.
    bool stayLootSteps(std::vector<int64_t>& out) override {
        out = steps;
        return timed;
    }
    ActivePeriod inPetFightingActive() override { return period; }
};

// Feeds the pet weapon state. A null info means that the record has not come yet. The fake owns
// the record and hands out a bare pointer, which is valid until a test replaces info.
struct FakeWeapons : data::PetWeaponNeighbour {
    std::unique_ptr<pto::common::SPetWeaponInfo> info;
    bool pending = false;
    // The limit starts above the experience, so the bar is not full until a test makes it so.
    int64_t exp = 0, limit = 1;
    const pto::common::SPetWeaponInfo* weaponInfo() override { return info.get(); }
    bool hasPendingPets() override { return pending; }
    int64_t getTotalExpNow() override { return exp; }
    int64_t getExpLimit() override { return limit; }
};

// Puts the two fakes in place of the real neighbours before the activity rooms are installed and
// any window can ask them.
class EntertainmentTest : public ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        registerText(40404, "unlock #1");
        korvo_util::Neighbour<data::PetFightingNeighbour>::swap(&pets);
        korvo_util::Neighbour<data::PetWeaponNeighbour>::swap(&weapons);
        rooms::installActivityRooms();
    }
    void TearDown() override {
        rooms::uninstallActivityRooms();
        // The fakes are members of the fixture and die with it, so the pointers to them must be
        // taken out before that.
        korvo_util::Neighbour<data::PetFightingNeighbour>::install(nullptr);
        korvo_util::Neighbour<data::PetWeaponNeighbour>::install(nullptr);
        ActivityTest::TearDown();
    }
    CreateTeamEntertainmentMode* openWindow() {
        return tresk::testsupport::asOpeningOf(CreateTeamEntertainmentMode::kClassName, [&] {
            engine::Node* w = ui::neighbours::TeamPanelCalls().createEntertainmentMode();
            scene->addChild(w, CreateTeamEntertainmentMode::kZOrder, CreateTeamEntertainmentMode::kClassName);
            return dynamic_cast<CreateTeamEntertainmentMode*>(w);
        });
    }
    static int64_t nowMs() { return CTimeMgr::Instance()->GetCurTime(); }
    FakePets pets;
    FakeWeapons weapons;
};

TEST_F(EntertainmentTest, LootIntervalsAndTheBarPercent) {
    struct Case {
        int64_t elapsed;
        std::vector<int64_t> steps;
        int64_t count;
    };
    // An interval counts only when more time than it has passed: 60 of 60 gives none, 61 covers 30
    // and 30. One that is too long does not stop the count, so 100 seconds take the 60, pass over
    // the 600 and still take the 30. Zero or negative time and an empty list give 0.
    for (const Case& c : {Case{100, {60, 600, 30}, 2}, Case{60, {60}, 0}, Case{61, {30, 30}, 2}, Case{0, {1}, 0},
                          Case{1000, {}, 0}, Case{-50, {10}, 0}})
        EXPECT_EQ(CreateTeamEntertainmentMode::lootCount(c.elapsed, c.steps), c.count) << c.elapsed;
    EXPECT_EQ(CreateTeamEntertainmentMode::barPercent(3, 3), 100);
    EXPECT_EQ(CreateTeamEntertainmentMode::barPercent(1, 3), 33);
    // The fraction is cut off, not rounded: 2 of 3 is 66.67 and gives 66.
    EXPECT_EQ(CreateTeamEntertainmentMode::barPercent(2, 3), 66);
}

// The bar is worked out anew at each step, so the test keeps one window open and changes the fake
// under it.
TEST_F(EntertainmentTest, IdleBarEffectAndPointFollowTheStay) {
    CreateTeamEntertainmentMode* w = openWindow();
    engine::Node* root = w->getUiRoot();
    const std::string btn = "Root/Select/Btn_2/";
    auto percent = [root, &btn] { return root->getChildByPathAs<engine::ui::Slider>(btn + "Bar")->getPercent(); };
    EXPECT_FALSE(shown(root, btn + "Bar"));  // no stay
    EXPECT_FALSE(shown(root, btn + "Point"));

    pets.start = nowMs() - 500 * 1000;
    pets.max = 3;
    // Five loots against a maximum of three are held to a full bar, and the effect belongs to a
    // full bar only.
    pets.steps = {60, 60, 60, 60, 60};  // five fit
    h->step();
    EXPECT_EQ(percent(), 100);
    EXPECT_TRUE(shown(root, btn + "Effect"));
    EXPECT_TRUE(shown(root, btn + "Point"));

    pets.steps = {60, 600};  // one fits
    h->step();
    EXPECT_EQ(percent(), 33);
    EXPECT_FALSE(shown(root, btn + "Effect"));
    EXPECT_TRUE(shown(root, btn + "Bar"));

    // The stay is still running, but without its timing the bar and the point both go away instead
    // of keeping the last values.
    pets.timed = false;  // the stage row is missing
    h->step();
    EXPECT_FALSE(shown(root, btn + "Bar"));
    EXPECT_FALSE(shown(root, btn + "Point"));
}

TEST_F(EntertainmentTest, PetFightingLockByTheServerSetting) {
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
    // The setting is text and is compared as the level needed. Level 10 is below 20 and locks only
    // the second button; level 20 is enough, since reaching the number opens it.
    registerSetting(6770240, "20");
    CreateTeamEntertainmentMode* w = openWindow();
    EXPECT_TRUE(shown(w->getUiRoot(), "Root/Select/Btn_2/Lock"));
    EXPECT_EQ(textOf(w->getUiRoot(), "Root/Select/Btn_2/Lock/Tag"), "unlock 20");
    EXPECT_FALSE(shown(w->getUiRoot(), "Root/Select/Btn_1/Lock"));
    EXPECT_FALSE(shown(w->getUiRoot(), "Root/Select/Btn_3/Lock"));
    tresk::testsupport::closeAsPress(w);
    RoleInfoManager::s_Instance.m_selfInfo.level = 20;
    EXPECT_FALSE(shown(openWindow()->getUiRoot(), "Root/Select/Btn_2/Lock"));
}

TEST_F(EntertainmentTest, DrawsAsAFreshCopyAfterTheLevelComes) {
    RoleInfoManager::s_Instance.m_selfInfo.level = 10;
    registerSetting(6770240, "20");
    CreateTeamEntertainmentMode* w = openWindow();
    ASSERT_NE(w, nullptr);
    RoleInfoManager::s_Instance.m_selfInfo.level = 20;
    // The level was changed behind the open window. This event makes it check the lock again, and
    // the comparison with a fresh copy then covers the rest of the drawing.
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_FALSE(shown(w->getUiRoot(), "Root/Select/Btn_2/Lock"));
    tresk::testsupport::expectCopyDrawsAsWindow(w, scene);
}

TEST_F(EntertainmentTest, EventBadgeIsRefilledOnlyWhenTheEventChanges) {
    CreateTeamEntertainmentMode* w = openWindow();
    engine::Node* badge = w->getUiRoot()->getChildByPath("Root/Select/Btn_2/Pve_active");
    EXPECT_FALSE(badge->isVisible());
    // This label is the probe of the test. Filling the badge hides it, so a test that shows it by
    // hand can tell from the next step whether the badge was filled again.
    auto* num = engine::ui::Text::create("9", "", 20);
    badge->getChildByName("Item")->addChild(num, 0, "Num");

    pets.period = {7, 20010};
    h->step();
    EXPECT_TRUE(badge->isVisible());
    // The badge carries the id of its event as the tag.
    EXPECT_EQ(badge->getTag(), 7);
    EXPECT_FALSE(num->isVisible());  // filled without a count
    num->setVisible(true);
    h->step();
    EXPECT_TRUE(num->isVisible());  // the same event: not refilled
    pets.period = {8, 0};
    h->step();
    EXPECT_EQ(badge->getTag(), 8);
    EXPECT_FALSE(num->isVisible());
    // A default period means no event, and the badge is hidden.
    pets.period = {};
    h->step();
    EXPECT_FALSE(badge->isVisible());
}

// Three things can light the point: enough experience for the next level, pending pets or a full
// bar. Each is tried with the other two switched off, after the missing record has been shown to
// block a full bar.
TEST_F(EntertainmentTest, WeaponPointOnceTheIslandRecordHasCome) {
    auto* next = new config::pet::PetWeaponLevelConfig();
    // The key is built from the level being reached: level 3 gives 30394.
    next->Id = 3 * 10000 + 394;  // the next level of level 2
    next->Exp = 400;
    registered(next);
    CreateTeamEntertainmentMode* w = openWindow();
    auto point = [w] {
        return w->getUiRoot()->getChildByPath("Root/Select/Btn_3/Point")->isVisible();
    };
    weapons.exp = 5;  // even a full bar counts only with the record
    weapons.limit = 5;
    h->step();
    EXPECT_FALSE(point());
    weapons.info = std::make_unique<pto::common::SPetWeaponInfo>();
    weapons.info->set_level(2);
    weapons.info->set_exp(400);
    // Empties the bar, so that from here only the weapon's experience against the 400 needed can
    // decide.
    weapons.exp = 0;
    h->step();
    EXPECT_FALSE(point());  // equal experience is not more
    weapons.info->set_exp(401);
    h->step();
    EXPECT_TRUE(point());
    // Takes the experience reason away, which leaves the pending pets alone to light the point.
    weapons.info->set_exp(0);
    weapons.pending = true;
    h->step();
    EXPECT_TRUE(point());
    weapons.pending = false;
    weapons.exp = 5;
    h->step();
    EXPECT_TRUE(point());
}

// The jump is made during the press, while the closing waits for a timer.
TEST_F(EntertainmentTest, EachButtonJumpsAndClosesAfterATenthOfASecond) {
    for (auto [button, code] : {std::pair{1, 40000}, {2, 18000}, {3, 30000}}) {
        activity.calls.clear();
        CreateTeamEntertainmentMode* w = openWindow();
        pressAt(w->getUiRoot(), "Root/Select/Btn_" + std::to_string(button));
        EXPECT_EQ(activity.calls, std::vector<std::string>{"jump " + std::to_string(code) + " ''"});
        // At 0.05 seconds the window must still be there, and at 0.05 + 0.06 = 0.11 it has passed
        // the tenth and must be gone.
        h->step(0.05f);
        EXPECT_NE(scene->getChildByName(CreateTeamEntertainmentMode::kClassName), nullptr);
        h->step(0.06f);
        EXPECT_EQ(scene->getChildByName(CreateTeamEntertainmentMode::kClassName), nullptr) << button;
    }
    openWindow();
    // The back key does not use the delay: the window is gone without any step.
    backKey();
    EXPECT_EQ(scene->getChildByName(CreateTeamEntertainmentMode::kClassName), nullptr);
}

}  // namespace
