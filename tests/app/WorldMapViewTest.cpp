// The PvE world map: the start selection, the group and map switches, the play decision, the
// multi-stamina box, the mall and task box, the red points, the guide and the closing.
#include <tuple>

#include "engine/Timeline.h"
#include "shop/shop.pb.h"
#include "testkit/AppWays.h"
#include "tests/app/WorldMapFixture.h"
#include "ui/features/equipment/EquipmentView.h"
#include "ui/features/pveworld/MallView.h"
#include "ui/features/pveworld/TalentView.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/neighbours/WindowOpening.h"

namespace worldmaptest {
namespace {

using WorldMapViewTest = WorldMapFixture;

// Paths are taken from the view's root(). Tests append "/Select" for the marker of the chosen
// side, which is why those uses wrap the constant in a std::string first.
constexpr const char* kEasy = "Root/Wnd/Map/Select/Easy";
constexpr const char* kDifficult = "Root/Wnd/Map/Select/Difficult";

TEST_F(WorldMapViewTest, StartSelectionIsTheMapPlayedLast) {
    struct Case {
        const char* what;
        std::vector<Played> played;
        uint64_t map;
        int group, mapIndex;
    };
    // The last number in each entry is the time the map was last played, and the latest one
    // decides. At 900 against 900 the earlier group wins. 5004 at 950 beats 5001 at 800; it is the
    // second map of the second pair, hence group 1 and map index 1.
    const Case cases[] = {
        {"nothing played", {}, 5001, 0, 0},
        {"groups 0 and 1 at the same latest time", {{5001, 0, true, 1, 900}, {5003, 0, true, 1, 900}, {5005, 0, true, 1, 800}}, 5001, 0, 0},
        {"group 1 later than group 0", {{5001, 0, true, 1, 800}, {5003, 0, true, 1, 900}}, 5003, 1, 0},
        {"a difficult map last", {{5001, 0, true, 10, 800}, {5004, 0, true, 1, 950}}, 5004, 1, 1},
    };
    start();
    for (const Case& c : cases) {
        levels(c.played);
        WorldMapView* v = openWorldMap();
        EXPECT_EQ(v->selectedMapId(), c.map) << c.what;
        EXPECT_EQ(v->groupIndex(), c.group) << c.what;
        EXPECT_EQ(v->mapIndex(), c.mapIndex) << c.what;
        // The view has to go before the next case, because a level sync leaves the selection of an
        // open view alone. Only a newly opened one works out its start selection.
        tresk::testsupport::closeAsPress(v);
    }

    // The switch stays hidden until the normal map is finished.
    levels({{5001, 0, true, 9, 0}});
    // Nine of ten levels is the last value that still hides the switch. The sync names just 5001
    // with time 0, so the 5004 record of the case before must not outlive it, or the name below
    // would be that of 5004.
    WorldMapView* v = openWorldMap();
    EXPECT_FALSE(shown(v->root(), kEasy));
    EXPECT_FALSE(shown(v->root(), kDifficult));
    // The "#1/#2" text is filled with the level reached and the map's kLevels. The name comes from
    // the tips row 5001 * 10000 + 180 = 50010180 that the fixture wrote.
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Map/NewMap/Progress"), "9/10");
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Map/NewMap/Name"), "Map 5001");
    tresk::testsupport::closeAsPress(v);
    levels({{5001, 0, true, 10, 0}});
    // This last view stays open on purpose of nothing further: the fixture's destructor removes
    // all children of the scene before it clears the stores.
    v = openWorldMap();
    EXPECT_TRUE(shown(v->root(), kEasy));
    EXPECT_TRUE(shown(v->root(), kDifficult));
    EXPECT_TRUE(shown(v->root(), std::string(kEasy) + "/Select"));
    EXPECT_FALSE(shown(v->root(), std::string(kDifficult) + "/Select"));
}

TEST_F(WorldMapViewTest, ResetSelectMapOpensAGroupOnlyAfterThePreviousOne) {
    struct Case {
        int group;
        int reachedOnGroupOne;
        uint64_t map;
    };
    // Groups run from 0 to 2, so -1 and 3 fall back to the first map. Group 2 opens at level 10 of
    // 5003 but not at 7. Map 5001 has no record in these syncs, so group 1 stays shut, while group
    // 2 opens even so: just the group directly before the wanted one is looked at.
    const Case cases[] = {{-1, 10, 5001}, {3, 10, 5001}, {2, 7, 5001}, {2, 10, 5005}, {0, 0, 5001}, {1, 0, 5001}};
    start();
    for (const Case& c : cases) {
        levels({{5003, 0, true, c.reachedOnGroupOne, 0}});
        WorldMapView* v = openWorldMap();
        v->resetSelectMap(c.group);
        EXPECT_EQ(v->selectedMapId(), c.map) << c.group << " after " << c.reachedOnGroupOne;
        // A reset lands on the normal map of the group, whichever group it ends up with.
        EXPECT_EQ(v->mapIndex(), 0);
        // The water plays the animation of the group shown.
        ASSERT_NE(v->waterTimeline(), nullptr);
        // The name is built from the group the view really shows, not from the one asked for:
        // after a refused group 2 it is "animation0".
        EXPECT_EQ(v->waterTimeline()->getCurrentAnimation(), "animation" + std::to_string(v->groupIndex()));
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(WorldMapViewTest, TheDifficultButtonActsOnce) {
    start();
    levels({{5001, 0, true, 10, 0}});
    WorldMapView* v = openWorldMap();
    tap(v->root(), kDifficult);
    // Finishing 5001 is enough to select 5002, although the sync holds no record of 5002.
    EXPECT_EQ(v->selectedMapId(), 5002u);
    EXPECT_TRUE(shown(v->root(), std::string(kDifficult) + "/Select"));
    // A second press redraws nothing.
    auto* name = v->root()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Map/NewMap/Name");
    // The marker text makes a redraw visible: had the second press drawn the map again, the label
    // would read "Map 5002".
    name->setString("untouched");
    tap(v->root(), kDifficult);
    EXPECT_EQ(name->getString(), "untouched");
    tap(v->root(), kEasy);
    EXPECT_EQ(v->selectedMapId(), 5001u);
    // The switch back does redraw. That also proves the label carrying the marker is the one a
    // redraw writes, so the check before it means something.
    EXPECT_EQ(name->getString(), "Map 5001");
}

TEST_F(WorldMapViewTest, PlayStartsOrExplainsWhyNot) {
    struct Case {
        const char* what;
        Played map;
        int stamina;
        bool multiOn;
        bool queue;
        std::vector<std::pair<int, int>> sent;
        int returnTarget;
        bool tired;
    };
    // With "2:3" the factor is 2, so a multiplied run costs 5 * 2 = 10: stamina 9 is refused and
    // exactly 10 is enough. Unmultiplied, 5 fits into 9 and the request carries 1. In the last
    // case the request is recorded, but the lobby answers false, so the return target keeps its 0.
    const Case cases[] = {
        {"a saved run costs nothing", {5001, 4, false, 4, 0, false}, 0, false, true, {{5001, 1}}, 4, false},
        {"multi-stamina over the stamina", {5001, 0, true, 0, 0, true}, 9, true, true, {}, 0, true},
        {"multi-stamina off", {5001, 0, true, 0, 0, true}, 9, false, true, {{5001, 1}}, 4, false},
        {"multi-stamina within the stamina", {5001, 0, true, 0, 0, true}, 10, true, true, {{5001, 2}}, 4, false},
        {"a refused match request", {5001, 0, true, 0, 0, false}, 10, false, false, {{5001, 1}}, 0, false},
    };
    // Level 5 is above the 3 that the setting asks for, so a press on the check box is not turned
    // down and the cases differ by stamina alone.
    VIPDataMgr::Instance()->m_vipLevel = 5;
    start();
    for (const Case& c : cases) {
        levels({c.map}, c.stamina);
        // The lobby is assigned over rather than replaced by another object, because the view
        // reaches it through the address the fixture installed. The assignment also empties the
        // recorded calls and puts the return target back to 0.
        lobby = RecordingLobby();
        lobby.queue = c.queue;
        // A tip left from the case before would otherwise be read as this one's.
        MessageTip::deinit();
        WorldMapView* v = openWorldMap();
        engine::ui::CheckBox* box = multiBox(v);
        ASSERT_NE(box, nullptr);
        // A map that costs nothing locks the check box and shows Continue in place of the cost
        // number, so the two are expected to be exact opposites.
        EXPECT_EQ(box->isEnabled(), c.map.costs) << c.what;
        EXPECT_EQ(shown(v->root(), "Root/Wnd/Btn/Continue"), !c.map.costs) << c.what;
        EXPECT_EQ(shown(v->root(), "Root/Wnd/Btn/Num"), c.map.costs) << c.what;
        // A press toggles, and the box opens with the choice the sync carried. It is therefore
        // pressed just when its state differs from the wanted one; a locked box is left alone.
        if (c.map.costs && box->isSelected() != c.multiOn) tap(v->root(), "Root/Wnd/Multi_stanima/Checkbox");
        EXPECT_EQ(box->isSelected(), c.multiOn) << c.what;
        tap(v->root(), "Root/Wnd/Btn");
        EXPECT_EQ(lobby.matchUps, c.sent) << c.what;
        EXPECT_EQ(lobby.returnTarget, c.returnTarget) << c.what;
        EXPECT_EQ(approad::floatingTip() == "Tired", c.tired) << c.what;
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(WorldMapViewTest, RegeneratedStaminaCountsOnlyAfterARefresh) {
    start();
    levels({{5001, 0, true, 0, 0, true}}, 9);
    VIPDataMgr::Instance()->m_vipLevel = 5;
    WorldMapView* v = openWorldMap();
    // The sync carried the multi-stamina choice, so the box opens checked and the price is 5 * 2 =
    // 10, one more than the 9 points there are.
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn/Num"), "10");
    EXPECT_FALSE(v->canPlay());
    // A point regenerates after a minute; the screen still refuses.
    ScreenTestHarness::serverSeconds += 60;
    // The store already counts 9 + 1 = 10, while the view goes on deciding with the figure from
    // its last refresh. The press that follows therefore still sends nothing.
    EXPECT_EQ(store().getPhysicalNum(true), 10);
    tap(v->root(), "Root/Wnd/Btn");
    EXPECT_TRUE(lobby.matchUps.empty());
    // The check box refreshes it (off and on again), as the level data do.
    tap(v->root(), "Root/Wnd/Multi_stanima/Checkbox");
    tap(v->root(), "Root/Wnd/Multi_stanima/Checkbox");
    EXPECT_TRUE(v->canPlay());
    // The sync is stamped with the moved clock, so no minute has passed since it and the 4 points
    // gain nothing. The open view takes the new figure over without a press on the box.
    levels({{5001, 0, true, 0, 0, true}}, 4);
    EXPECT_FALSE(v->canPlay());
    // The clock is a static of the harness, shared with the tests that follow, so it is put back.
    // A fatal assertion added above would return early and skip this.
    ScreenTestHarness::serverSeconds -= 60;
}

TEST_F(WorldMapViewTest, MultiStaminaNeedsTheVipLevel) {
    struct Case {
        int vip;
        bool frozen;
        bool accepted;
    };
    // The setting "2:3" asks for VIP level 3. Level 2 is too low, level 5 does not count while
    // frozen, and 3 itself is accepted.
    const Case cases[] = {{2, false, false}, {5, true, false}, {3, false, true}};
    start();
    for (const Case& c : cases) {
        // Each sync sends the choice as off, so a case doesn't inherit what the one before left in
        // the store.
        levels({{5001, 0, true, 0, 0, false}});
        VIPDataMgr::Instance()->m_vipLevel = c.vip;
        VIPDataMgr::Instance()->m_frozen = c.frozen;
        MessageTip::deinit();
        WorldMapView* v = openWorldMap();
        tap(v->root(), "Root/Wnd/Multi_stanima/Checkbox");
        EXPECT_EQ(multiBox(v)->isSelected(), c.accepted) << c.vip << c.frozen;
        EXPECT_EQ(store().getMapIdForMultiStamina(5001), c.accepted) << c.vip << c.frozen;
        EXPECT_EQ(approad::floatingTip(), c.accepted ? "" : "VIP 3") << c.vip << c.frozen;
        // An accepted press doubles the price at once, 5 * 2 = 10; a refused one leaves it at 5.
        EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn/Num"), c.accepted ? "10" : "5");
        tresk::testsupport::closeAsPress(v);
    }
}

// The box's press writes the store, so a window opened after it already shows it: a copy that
// takes the press again sets what the press left rather than turning it back, and a refused press
// (the VIP level too low) leaves it off on both.
TEST_F(WorldMapViewTest, TheMultiStaminaPressIsToldByWhatItLeftSoACopySetsItAgain) {
    struct Case {
        int vip;
        bool left;
    };
    start();
    for (const Case c : {Case{3, true}, Case{2, false}}) {
        levels({{5001, 0, true, 0, 0, false}});
        VIPDataMgr::Instance()->m_vipLevel = c.vip;
        VIPDataMgr::Instance()->m_frozen = false;
        WorldMapView* v = openWorldMap();
        engine::Node* box = multiBox(v);
        tap(v->root(), "Root/Wnd/Multi_stanima/Checkbox");
        // The meaning is taken after the press, so it names the state reached and not the toggle:
        // "multi 5001 on" at level 3, "multi 5001 off" at level 2.
        const std::string meaning = v->meaningOfPress(box);
        EXPECT_EQ(meaning, std::string("multi 5001 ") + (c.left ? "on" : "off"));
        // The close button has no meaning to hand on to a copy, which an empty string expresses.
        EXPECT_EQ(v->meaningOfPress(node(v->root(), "Root/Wnd/Top/Btn_Close")), "");
        WorldMapView* copy = openWorldMap();
        // The copy opens with the state the first view left. Repeating the toggle would turn "on"
        // back to off, while setting it changes nothing. The refused press also counts as taken:
        // the answer is true for "off" too.
        EXPECT_TRUE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning(meaning); }));
        EXPECT_EQ(multiBox(copy)->isSelected(), c.left) << c.vip;
        EXPECT_EQ(store().getMapIdForMultiStamina(5001), c.left) << c.vip;
        // The copy has 5001 selected, so a press told for 5002 is turned down instead of being
        // applied to the wrong map.
        EXPECT_FALSE(tresk::testsupport::asPressOf(copy, [&] { return copy->pressMeaning("multi 5002 on"); }))
            << "another map's";
        tresk::testsupport::closeAsPress(copy);
        tresk::testsupport::closeAsPress(v);
    }
}

// A map the level store holds no multi-stamina choice for: the box's press leaves it unchecked and
// the cost single, as a window opened then draws them.
TEST_F(WorldMapViewTest, TheMultiStaminaBoxShowsWhatTheStoreHoldsAfterItsPress) {
    start();
    // Level 3 meets the setting, so the box staying off below cannot come from a VIP refusal.
    VIPDataMgr::Instance()->m_vipLevel = 3;
    VIPDataMgr::Instance()->m_frozen = false;
    // The map costs stamina, but the server's record of it names no multi-stamina choice.
    pto::room2::SShowUserLevelData m;
    // The record is filled by hand because the levels() helper sets the multi-stamina field in
    // every record, be it to false; here that field has to stay unset.
    auto* e = m.add_userlevels();
    e->set_mapid(5001);
    e->set_iscostpower(true);
    m.set_powernumber(100);
    m.set_maxpowernumber(100);
    serverSends(m);
    WorldMapView* v = openWorldMap();
    ASSERT_TRUE(multiBox(v)->isEnabled());
    ASSERT_FALSE(store().getMapIdForMultiStamina(5001));
    tap(v->root(), "Root/Wnd/Multi_stanima/Checkbox");
    EXPECT_FALSE(store().getMapIdForMultiStamina(5001));
    EXPECT_FALSE(multiBox(v)->isSelected());
    WorldMapView* copy = openWorldMap();
    EXPECT_EQ(multiBox(copy)->isSelected(), multiBox(v)->isSelected());
    // The pressed view is compared with a newly opened one, not with a fixed number: what matters
    // is that a press and a fresh build draw the same state.
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Btn/Num"), textAt(copy->root(), "Root/Wnd/Btn/Num"));
    tresk::testsupport::closeAsPress(copy);
    tresk::testsupport::closeAsPress(v);
}

// The names keep the order of the children, so comparing two lists also catches a child built in
// another place.
std::vector<std::string> childNames(const engine::Node* n) {
    std::vector<std::string> out;
    for (const engine::Node* c : n->getChildren()) out.push_back(c->getName());
    return out;
}

// Only the answer to its own press opens the mall; one nobody here asked for (a second open
// answer, another screen's request) leaves the mall as it is and only redraws it.
TEST_F(WorldMapViewTest, TheMallOpensOnItsOwnRequestsBoxDataAndRefreshesAnOpenOne) {
    start();
    WorldMapView* v = openWorldMap();
    // start() opens no connection. The fixture connects when it first sends a frame, which is too
    // late here, since the press itself must be able to send.
    ASSERT_TRUE(h.connect());
    tap(v->root(), "Root/Wnd/BtnBar/Btn_Mall");
    ASSERT_TRUE(h.waitForSent(10020));
    // The press sends its request and nothing more; the mall appears when the answer arrives.
    EXPECT_EQ(v->getChildByName(MallView::kClassName), nullptr);

    pto::shop::SEquipBoxData data;
    data.set_opensyncdata(true);
    serverSends(data);
    engine::Node* first = v->getChildByName(MallView::kClassName);
    ASSERT_NE(first, nullptr);
    {
        // A copy made again from how the mall opened is built as it was.
        ASSERT_NE(first->windowRecord(), nullptr);
        // The RefPtr holds the copy until the inner block ends, so the checks can use it and the
        // reference is dropped before the children of the view are counted further down.
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf(MallView::kClassName, [&] {
            return ui::neighbours::WindowClasses::again(*first->windowRecord(), v);
        }));
        ASSERT_NE(copy.get(), nullptr);
        // Without this check, two screens that built nothing would compare as equal.
        EXPECT_FALSE(childNames(first).empty());
        EXPECT_EQ(childNames(copy.get()), childNames(first));
    }
    serverSends(data);
    EXPECT_EQ(v->getChildByName(MallView::kClassName), first) << "nobody asked";
    // A new press makes the next answer wanted again. The count afterwards shows that the mall
    // already open was replaced and not joined by a second one.
    tap(v->root(), "Root/Wnd/BtnBar/Btn_Mall");
    serverSends(data);
    engine::Node* second = v->getChildByName(MallView::kClassName);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(v->getChildrenCount(), 2u);  // the layout and one mall

    data.set_opensyncdata(false);
    serverSends(data);
    EXPECT_EQ(v->getChildByName(MallView::kClassName), second);
    // With the mall closed, a plain data update has nothing to redraw and must not bring it back.
    tresk::testsupport::closeAsPress(second);
    serverSends(data);
    EXPECT_EQ(v->getChildByName(MallView::kClassName), nullptr);

    // Disconnected, the request is refused with the tip.
    h.disconnect();
    MessageTip::deinit();
    tap(v->root(), "Root/Wnd/BtnBar/Btn_Mall");
    EXPECT_EQ(approad::floatingTip(), "Refused");
}

TEST_F(WorldMapViewTest, TheTaskBoxClaimsOrShowsTheGoal) {
    // The prize count equals the target, so 7 and 9 tell the tasks apart both in the goal text and
    // in the reward list. The last argument is the sort weight, which puts 801 before 802.
    task(801, 5001, 7, 1);
    task(802, 5001, 9, 2);
    start();
    ASSERT_TRUE(h.connect());
    // Every task claimed: no box.
    taskStates({{801, 7, true}, {802, 9, true}});
    WorldMapView* v = openWorldMap();
    EXPECT_FALSE(shown(v->root(), "Root/Wnd/Map/Box"));

    // The second complete and unclaimed: the box calls for the claim and loops its animation.
    taskStates({{801, 7, true}, {802, 9, false}});
    // The view was opened before this frame, so the box appears through the redraw that the task
    // states cause.
    EXPECT_TRUE(shown(v->root(), "Root/Wnd/Map/Box"));
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Map/Box/Tag_Box"), "Claim");
    engine::Timeline* timeline = v->mainTimeline();
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getCurrentAnimation(), "animation_0");
    EXPECT_TRUE(timeline->isPlaying());
    tap(v->root(), "Root/Wnd/Map/Box/Btn_Box");
    ASSERT_TRUE(h.waitForSent(7602));
    auto prizes = h.sentOf<pto::assign::CGetTaskPrize>(7602);
    ASSERT_EQ(prizes.size(), 1u);
    // 801 sorts first but is already claimed, so the claim goes out for 802, the one that is
    // complete and still open.
    EXPECT_EQ(prizes[0].taskid(), 802u);
    EXPECT_FALSE(shown(v->root(), "Root/Wnd/Map/Box/Tips"));

    // In progress: the goal of the current task and, on a press, its rewards.
    taskStates({{801, 3, false}, {802, 9, false}});
    taskStates({{801, 3, false}, {802, 2, false}});
    // Neither task is complete now, so the box turns to the first unclaimed one by weight: 801
    // with its target of 7, not 802 with 9.
    EXPECT_EQ(textAt(v->root(), "Root/Wnd/Map/Box/Tag_Box"), "Goal 7");
    EXPECT_FALSE(timeline->isPlaying());
    tap(v->root(), "Root/Wnd/Map/Box/Btn_Box");
    EXPECT_TRUE(shown(v->root(), "Root/Wnd/Map/Box/Tips"));
    auto* list = v->root()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Map/Box/Tips/List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(textAt(list->getItem(0), "Item/Num"), "7");
    tap(v->root(), "Root/Wnd/Map/Box/Tips/Space");
    EXPECT_FALSE(shown(v->root(), "Root/Wnd/Map/Box/Tips"));
    // The count is still the one from the claim before: a press on an unfinished task shows the
    // rewards and sends nothing.
    EXPECT_EQ(h.sentFrames(7602).size(), 1u);
}

TEST_F(WorldMapViewTest, RedPointsAtBuildAndEverySecond) {
    // Both rows have to exist before start(), when the stores read the tables.
    setting(CPveStageDataMgr::kBoxOneFreeSetting, "3600");
    setting(CPveStageDataMgr::kBoxThreeFreeSetting, "3600");
    start();
    WorldMapView* v = openWorldMap();
    const std::string point = "Root/Wnd/BtnBar/Btn_Mall/Point";
    // No free opening has been recorded yet, so a free box is waiting and the point is lit as soon
    // as the view is built.
    EXPECT_TRUE(shown(v->root(), point));
    for (auto type : {pto::shop::EquipBoxOpenType_1, pto::shop::EquipBoxOpenType_3})
        store().m_boxPlans[type].set_lastfreeopentime(static_cast<int32_t>(now()));
    // The store was written directly, without a server frame that could cause a redraw. After 15
    // frames the old point still stands; after 15 + 16 = 31 the periodic check has run and found
    // both boxes opened just now, with 3600 seconds to wait.
    h.frames(15);
    EXPECT_TRUE(shown(v->root(), point));
    h.frames(16);
    EXPECT_FALSE(shown(v->root(), point));
    store().m_levelUpTimes = 0;
    EXPECT_FALSE(shown(v->root(), "Root/Wnd/BtnBar/Btn_Talent/Point"));
}

TEST_F(WorldMapViewTest, TheGuideShowsOnceAfterTheFirstMapAndOpensSelection) {
    start();
    // The flag is set after start(), because start() clears the store.
    store().m_firstMapJustCompleted = true;
    WorldMapView* v = openWorldMap();
    EXPECT_TRUE(shown(v->root(), "Root/Wnd/Guide"));
    // Building the view uses the flag up. That is why the view opened at the end of the test shows
    // no guide.
    EXPECT_FALSE(store().m_firstMapJustCompleted);
    tap(v->root(), "Root/Wnd/Guide/Btn");
    EXPECT_FALSE(shown(v->root(), "Root/Wnd/Guide"));
    EXPECT_NE(v->getChildByName(SelectMapView::kClassName), nullptr);
    tresk::testsupport::closeAsPress(v);
    v = openWorldMap();
    EXPECT_FALSE(shown(v->root(), "Root/Wnd/Guide"));
}

TEST_F(WorldMapViewTest, ChildScreensReplaceTheirOwnAndGoWithTheView) {
    start();
    WorldMapView* v = openWorldMap();
    // Each screen covers the world map; the buttons are pressed from code after the first.
    tap(v->root(), "Root/Wnd/BtnBar/Btn_Equipment");
    // Equipment was already opened by the tap and talent comes twice in this list, so both are
    // asked for while one of their kind is open.
    for (void (WorldMapView::*button)() : {&WorldMapView::onClickEquipmentButton, &WorldMapView::onClickTalentButton,
                                           &WorldMapView::onClickTalentButton, &WorldMapView::onClickRankButton,
                                           &WorldMapView::onClickSelectNewButton})
        tresk::testsupport::asPressOf(v, [&] { (v->*button)(); });
    int equipment = 0;
    // The children are counted by name because getChildByName returns a single match and would
    // hide a duplicate.
    for (engine::Node* c : v->getChildren()) equipment += c->getName() == EquipmentView::kClassName;
    EXPECT_EQ(equipment, 1);
    EXPECT_NE(dynamic_cast<TalentView*>(v->getChildByName(TalentView::kClassName)), nullptr);
    EXPECT_NE(dynamic_cast<RankingListHUD*>(v->getChildByName(RankingListHUD::kClassName)), nullptr);
    EXPECT_NE(dynamic_cast<SelectMapView*>(v->getChildByName(SelectMapView::kClassName)), nullptr);
    // A copy made again from how each screen opened is built as it was.
    for (const char* screen : {TalentView::kClassName, SelectMapView::kClassName, RankingListHUD::kClassName}) {
        SCOPED_TRACE(screen);
        engine::Node* shown = v->getChildByName(screen);
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->windowRecord(), nullptr);
        const engine::RefPtr<engine::Node> copy(tresk::testsupport::asOpeningOf(
            screen, [&] { return ui::neighbours::WindowClasses::again(*shown->windowRecord(), v); }));
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_FALSE(childNames(shown).empty());
        EXPECT_EQ(childNames(copy.get()), childNames(shown));
    }
    auto* select = dynamic_cast<SelectMapView*>(v->getChildByName(SelectMapView::kClassName));
    const engine::RefPtr<engine::Node> selectCopy(tresk::testsupport::asOpeningOf(
        SelectMapView::kClassName,
        [&] { return ui::neighbours::WindowClasses::again(*select->windowRecord(), v); }));
    // Equal child names don't show which map the selection stands on, so the index is compared as
    // well.
    EXPECT_EQ(dynamic_cast<SelectMapView*>(selectCopy.get())->currentIndex(), select->currentIndex());

    // The back key closes the child on top first, then the view with what is left.
    for (engine::Node* c : std::vector<engine::Node*>(v->getChildren()))
        if (c != v->getChildByName(WorldMapView::kClassName)) tresk::testsupport::closeAsPress(c);
    // The other screens were closed from a copy of the child list, since closing changes the list
    // itself. What remains is the child bearing the view's own class name, so one press of the key
    // reaches the view.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName(WorldMapView::kClassName), nullptr);
}

TEST_F(WorldMapViewTest, TheCloseButtonRemovesTheView) {
    start();
    WorldMapView* v = openWorldMap();
    tap(v->root(), "Root/Wnd/Top/Btn_Close");
    // The view is looked up by name in the scene, because the pointer may no longer be valid once
    // the button has closed it.
    EXPECT_EQ(scene->getChildByName(WorldMapView::kClassName), nullptr);
}

// --- the mended cases

TEST_F(WorldMapViewTest, AMissingOrMalformedMultiStaminaRowMeansNoMultiplying) {
    // Passing null leaves the setting's row out, so the first pass meets a missing row. The row is
    // made at the end of that pass and given its text at the start of the next ones: "3" has one
    // part and "2:3:4" has three, where two are expected.
    start(nullptr);
    config::common::SvrGameConfig* row = nullptr;
    for (const char* setting : {"absent", "3", "2:3:4"}) {
        if (row != nullptr) row->Value = setting;
        levels({{5001, 0, true, 0, 0, false}});
        WorldMapView* v = openWorldMap();
        // start() is not run again between passes, so the view has to take the setting from the
        // table as it stands when it is opened.
        EXPECT_EQ(v->multiStaminaFactor(), 1) << setting;
        EXPECT_EQ(v->multiStaminaVipLevel(), 0) << setting;
        EXPECT_TRUE(h.logs.contains("multi-stamina is x1")) << setting;
        // Anyone may switch it on, and the battle is asked for with the multiplier 1.
        tap(v->root(), "Root/Wnd/Multi_stanima/Checkbox");
        // The fixture sets the VIP level to 0, which meets the fallback requirement of 0.
        EXPECT_TRUE(multiBox(v)->isSelected()) << setting;
        tap(v->root(), "Root/Wnd/Btn");
        ASSERT_FALSE(lobby.matchUps.empty());
        // The lobby keeps the calls of all passes, so the latest one is read.
        EXPECT_EQ(lobby.matchUps.back(), std::make_pair(5001, 1)) << setting;
        tresk::testsupport::closeAsPress(v);
        // The log is emptied so that the next pass has to report its own bad setting.
        h.logs.clear();
        // The namespace is spelled out because the local variable row hides the function of the
        // same name.
        if (row == nullptr) row = configrows::row<config::common::SvrGameConfig>(WorldMapView::kMultiStaminaSetting);
    }
}

TEST_F(WorldMapViewTest, NoStageGroupsSelectNothingAndStartNothing) {
    start("2:3", "");
    WorldMapView* v = openWorldMap();
    // Id 0 stands for no selection. The reset, the difficulty press and the play press below must
    // all cope with it and leave it at 0.
    EXPECT_EQ(v->selectedMapId(), 0u);
    EXPECT_TRUE(h.logs.contains("no stage groups"));
    v->resetSelectMap(0);
    tap(v->root(), kDifficult);
    tap(v->root(), "Root/Wnd/Btn");
    EXPECT_TRUE(lobby.matchUps.empty());
    EXPECT_EQ(approad::floatingTip(), "");
    EXPECT_EQ(v->selectedMapId(), 0u);
}

// A level sync while the map is open (a reconnect's): the selected map's progress, saved run and
// difficulty switch are drawn anew from it, and the player's choice of map stays.
TEST_F(WorldMapViewTest, ALevelSyncRedrawsTheSelectedMapWholeAndKeepsTheChoice) {
    start();
    levels({{5001, 2, true, 3, 900}});
    WorldMapView* v = openWorldMap();
    ASSERT_EQ(v->selectedMapId(), 5001u);
    ASSERT_EQ(textAt(v->root(), "Root/Wnd/Map/NewMap/Progress"), "3/10");
    struct Case {
        const char* what;
        std::vector<Played> played;
        const char* progress;
        bool saved;
        const char* savedText;
        bool difficulty;
    };
    // In the second case 5003 at 990 is later than 5001 at 900. A view opened then would start on
    // 5003, but the open one stays on 5001. A level of 4 reads "Saved 4", while level 0 means no
    // saved run and hides the text.
    const Case cases[] = {
        {"more levels passed, a run saved", {{5001, 4, true, 7, 900}}, "7/10", true, "Saved 4", false},
        {"the normal map finished, another played later", {{5001, 0, true, 10, 900}, {5003, 0, true, 1, 990}},
         "10/10", false, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levels(c.played);
        EXPECT_EQ(v->selectedMapId(), 5001u);
        EXPECT_EQ(textAt(v->root(), "Root/Wnd/Map/NewMap/Progress"), c.progress);
        EXPECT_EQ(shown(v->root(), "Root/Wnd/Save_level/Text"), c.saved);
        // The expected text is null where no run is saved, and comparing a string with a null
        // pointer is undefined, so the comparison is skipped there.
        if (c.saved) {
            EXPECT_EQ(textAt(v->root(), "Root/Wnd/Save_level/Text"), c.savedText);
        }
        EXPECT_EQ(shown(v->root(), kEasy), c.difficulty);
        EXPECT_EQ(shown(v->root(), kDifficult), c.difficulty);
    }
}

}  // namespace
}  // namespace worldmaptest
