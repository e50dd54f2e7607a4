// The mushroom-god components: conversion, placements, red points, the popup queue, skill
// texts, the combined mushroom god and the automatic mix selection.
#include <gtest/gtest.h>

#include "testkit/AppWays.h"
#include "tests/data/PetStoresFixture.h"

namespace {

using pettest::PetStoresTest;

// The tests feed the store behind mush() through newComponents (components just gained), growth
// (the full set plus the uids in use) or deliver, then read back its fields, the views made and
// the recorded events.
class MushRoomGod : public PetStoresTest {
protected:
    MushRoomGod() { recorder.watch(events.MushRoomGodSlotChange, "Slot", pettest::int4); }
    std::vector<int> skillIds(const MushRoomGodItemData& r) {
        std::vector<int> out;
        for (const auto& s : r.skills) out.push_back(s.skillId);
        return out;
    }
    // The popup leaves the screen, tells the store, and the lobby's look asks for the next.
    void closePopup() {
        lobby.removeChild(MushRoomGodItemDataManager::kPopupName);
        // The store must hear of the close before it is asked for the next popup: while it
        // believes one stands, showMushGodComb leaves the queue alone.
        mush()->combPopupShown(false);
        mush()->showMushGodComb();
    }
    // rfind with start 0 is a prefix test. views.made keeps growing during a test, so the result
    // includes popups that have since been closed.
    std::vector<std::string> popups() const {
        std::vector<std::string> out;
        for (const auto& m : views.made)
            if (m.rfind("ShowMushComb", 0) == 0) out.push_back(m);
        return out;
    }
};

// The position and the number of skills pick a row, which gives the grade, name, fight value and a
// base score; skills with a row of their own then add to that score. Skills 7 and 3 at position 0
// make 30 + 7 + 3 = 40. Skill 999 has no row and adds nothing, yet still counts as a second skill,
// so 7 with 999 reaches grade 4 with 37.
TEST_F(MushRoomGod, ConversionTakesTheFirstGradeRowAndOrdersSkills) {
    struct Case {
        const char* what;
        uint32_t position;
        std::vector<uint32_t> skills;
        int grade, score, fight;
        std::string name;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"one skill: the first row of position 0", 0, {7}, 2, 10 + 7, 100, "grade2", {7}},
        {"two skills: the second row", 0, {7, 3}, 4, 30 + 7 + 3, 300, "grade4", {7, 3}},
        {"no row for position 5: score from skills only", 5, {7}, 0, 7, 0, "", {7}},
        {"a missing skill row is a default skill, first", 0, {7, 999}, 4, 30 + 7, 300, "grade4", {0, 7}},
        {"group ascending, then id descending", 1, {7, 3, 9}, 4, 40 + 7 + 3 + 9, 400, "grade4", {9, 7, 3}},
    };
    for (const Case& c : cases) {
        MushRoomGodItemData r;
        MushRoomGodItemDataManager::convertMushRoomGodComponentToMushRoomGodItemData(r, component(5, c.position, c.skills));
        EXPECT_EQ(r.uid, 5) << c.what;
        EXPECT_EQ(r.slot, static_cast<int>(c.position)) << c.what;
        EXPECT_EQ(r.grade, c.grade) << c.what;
        EXPECT_EQ(r.score, c.score) << c.what;
        EXPECT_EQ(r.fightValue, c.fight) << c.what;
        EXPECT_EQ(r.name, c.name) << c.what;
        EXPECT_EQ(skillIds(r), c.order) << c.what;
    }
    // A skill without a row is kept even when it is the only one, as an entry of effect type -1
    // with no values. Code that reads values must allow for an empty list.
    MushRoomGodItemData missing;
    MushRoomGodItemDataManager::convertMushRoomGodComponentToMushRoomGodItemData(missing, component(5, 0, {999}));
    ASSERT_EQ(missing.skills.size(), 1u);
    EXPECT_EQ(missing.skills[0].effectType, -1);
    EXPECT_TRUE(missing.skills[0].values.empty());
}

TEST_F(MushRoomGod, NewComponentsGetRedPointsAndOnlyValuableOnesAPopup) {
    // Popups may show in scene 3; in scene 4, used further down, they wait in the queue.
    sceneManager.sceneType = 3;
    newComponents({component(1, 0, {7}), component(2, 0, {7, 3})});  // grades 2 and 4, threshold 3
    EXPECT_EQ(mush()->items.size(), 2u);
    EXPECT_EQ(mush()->redPointUids, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(popups(), std::vector<std::string>{"ShowMushComb(2)"});
    // An entry leaves the queue when its popup is shown, so the queue holds just those still
    // waiting.
    EXPECT_TRUE(mush()->combQueue.empty());
    EXPECT_EQ(lobby.children(), (std::vector<std::pair<std::string, int>>{{"CPetFightingShowMushComb", 700}}));
    // Arriving twice gives two red points; one removal takes both.
    newComponents({component(1, 0, {7})});
    EXPECT_EQ(mush()->redPointUids, (std::vector<int32_t>{1, 2, 1}));
    mush()->removeMushRoomGodRedPointByUid(1);
    EXPECT_EQ(mush()->redPointUids, (std::vector<int32_t>{2}));
    // The direct add skips a uid already listed, unlike the arrival above, which appended 1 a
    // second time.
    mush()->addMushRoomGodRedPointData(2);
    EXPECT_EQ(mush()->redPointUids, (std::vector<int32_t>{2}));
}

// One delivery brings three valuable components: the first popup shows at once and two entries
// wait. After that, a popup needs the previous one closed, the hold down, the right scene and a
// call to showMushGodComb.
TEST_F(MushRoomGod, PopupsShowInTurnAndWaitForHoldsOtherScenesAndOpenPopups) {
    newComponents({component(1, 0, {7, 3}), component(2, 0, {7, 3}), component(3, 0, {7, 3})});
    EXPECT_EQ(popups(), std::vector<std::string>{"ShowMushComb(1)"});
    // A second call while the popup stands keeps the next entry.
    mush()->showMushGodComb();
    EXPECT_EQ(mush()->combQueue.size(), 2u);
    closePopup();
    EXPECT_EQ(popups(), (std::vector<std::string>{"ShowMushComb(1)", "ShowMushComb(2)"}));

    // Held: nothing shows; cleared, the first waiting entry shows.
    mush()->holdCombShow = true;
    // Closing also asks for the next popup, so this and the call after it are two refused
    // attempts: the count stays at 2 and entry 3 keeps its place.
    closePopup();
    mush()->showMushGodComb();
    EXPECT_EQ(popups().size(), 2u);
    mush()->holdCombShow = false;
    // Lowering the hold is a plain assignment and shows nothing by itself; a call has to set the
    // queue moving again.
    mush()->showMushGodComb();
    EXPECT_EQ(popups().back(), "ShowMushComb(3)");
    EXPECT_TRUE(mush()->combQueue.empty());

    // Outside the lobby the entry stays until the lobby asks again.
    closePopup();
    // No popup stands and no hold is up at this point, so the scene alone keeps entry 4 waiting.
    sceneManager.sceneType = 4;
    newComponents({component(4, 0, {7, 3})});
    EXPECT_EQ(mush()->combQueue.size(), 1u);
    sceneManager.sceneType = 3;
    mush()->showMushGodComb();
    EXPECT_EQ(popups().back(), "ShowMushComb(4)");
}

// The store queues by what the popups tell it, not by whether a lobby shows: with none shown
// the popups still come in turn.
TEST_F(MushRoomGod, ThePopupsFollowWhatTheyTellTheStoreNotWhetherALobbyShows) {
    // The flag lives outside the fixture and is reached by reference, so the test puts it back to
    // true at its end.
    storetest::lobbyShown() = false;
    newComponents({component(1, 0, {7, 3}), component(2, 0, {7, 3})});
    EXPECT_EQ(popups(), std::vector<std::string>{"ShowMushComb(1)"});
    EXPECT_EQ(mush()->combQueue.size(), 1u);
    closePopup();
    EXPECT_EQ(popups(), (std::vector<std::string>{"ShowMushComb(1)", "ShowMushComb(2)"}));
    storetest::lobbyShown() = true;
}

// A refused popup must not be remembered as standing, or component 2 would wait for a close that
// never comes.
TEST_F(MushRoomGod, APopupThatCannotBeMadeIsDroppedAndTheNextShown) {
    notices.refuseMushComb = true;
    newComponents({component(1, 0, {7, 3})});
    EXPECT_TRUE(mush()->combQueue.empty());
    EXPECT_TRUE(lobby.children().empty());
    notices.refuseMushComb = false;
    newComponents({component(2, 0, {7, 3})});
    EXPECT_EQ(popups(), std::vector<std::string>{"ShowMushComb(2)"});
}

// The setting is stored as text but compared as a grade: 4 is under 5, so the component is not
// queued at all, as opposed to being queued and held back.
TEST_F(MushRoomGod, ThePopupGradeSettingRaisesTheThreshold) {
    setting(7390240, "5");
    newComponents({component(1, 0, {7, 3})});  // grade 4
    EXPECT_TRUE(popups().empty());
    EXPECT_TRUE(mush()->combQueue.empty());
}

// A resync replaces the whole set, so 50 is gone afterwards. Uids 2 and 1 both belong to position
// 0 and both become in use, but 2 comes first in the used list and takes the slot. Uid 99 matches
// no component and leaves no trace.
TEST_F(MushRoomGod, ResyncPlacesTheFirstUsedUidOfAPositionAndIgnoresUnowned) {
    newComponents({component(50, 0, {7})});
    growth({component(1, 0, {7}), component(2, 0, {7, 3}), component(3, 1, {9})}, {2, 1, 99});
    EXPECT_EQ(mush()->items.count(50), 0u);
    EXPECT_TRUE(mush()->items.at(1).inUse);
    EXPECT_TRUE(mush()->items.at(2).inUse);
    EXPECT_FALSE(mush()->items.at(3).inUse);
    EXPECT_EQ(mush()->slotUids, (std::map<int32_t, int32_t>{{0, 2}}));
    ASSERT_NE(mush()->getMushRoomGodItemBySoltId(0), nullptr);
    EXPECT_EQ(mush()->getMushRoomGodItemBySoltId(0)->uid, 2);
    // Position 1 has component 3, but it is not in use, so the slot gives null.
    EXPECT_EQ(mush()->getMushRoomGodItemBySoltId(1), nullptr);
    // The second argument says whether components in use are included. With true both 1 and 2 are
    // returned; with false they are left out and nothing remains at position 0.
    EXPECT_EQ(mush()->getUidVecBySoltId(0, true).size(), 2u);
    EXPECT_TRUE(mush()->getUidVecBySoltId(0, false).empty());
    EXPECT_EQ(mush()->getUidVecBySoltId(1, false), std::vector<int>{3});
    EXPECT_TRUE(mush()->getUidVecBySoltId(6, true).empty());
    EXPECT_TRUE(mush()->getUidVecBySoltId(-1, true).empty());
}

TEST_F(MushRoomGod, ALookupMissAddsNothingToTheComponents) {
    growth({component(1, 0, {7})});
    EXPECT_EQ(mush()->getMushRoomGodItemByUid(-1), nullptr);
    // Uid -1 gives null, but an unknown uid such as 42 gives a blank item whose own uid is -1. A
    // null check is therefore not enough to know that a component is owned.
    MushRoomGodItemData* miss = mush()->getMushRoomGodItemByUid(42);
    ASSERT_NE(miss, nullptr);
    EXPECT_EQ(miss->uid, -1);
    // Writing to the blank item must not show up in the next miss, nor create an entry in items.
    miss->name = "scribbled";
    EXPECT_EQ(mush()->getMushRoomGodItemByUid(43)->name, "");
    EXPECT_EQ(mush()->items.size(), 1u);
    EXPECT_EQ(mush()->getUidVecBySoltId(0, true), std::vector<int>{1});
    EXPECT_EQ(mush()->getMushRoomGodItemByUid(1)->uid, 1);
}

// Types 1 to 8 print the value as it is, types 9 to 14 divide it by 1000 and drop the fraction,
// and types 15 and 16 do so for two values: 1500 and 30000 become 1 and 30. A wrong number of
// values or a type outside 1 to 16 gives an empty text.
TEST_F(MushRoomGod, SkillTextsFillTheirValuesByType) {
    struct Case {
        int type;
        std::vector<int32_t> values;
        std::string text;
    };
    std::vector<Case> cases;
    for (int t = 1; t <= 8; ++t) cases.push_back({t, {2500}, "a2500b"});
    for (int t = 9; t <= 14; ++t) cases.push_back({t, {2500}, "a2b"});
    cases.push_back({12, {-2500}, "a-2b"});  // toward zero
    cases.push_back({15, {1500, 30000}, "a1b30"});
    cases.push_back({16, {1500, 30000}, "a1b30"});
    cases.push_back({15, {1500}, ""});
    cases.push_back({5, {1, 2}, ""});
    cases.push_back({3, {}, ""});
    cases.push_back({0, {1}, ""});
    cases.push_back({-1, {1}, ""});
    cases.push_back({17, {1}, ""});
    for (const Case& c : cases) {
        MushRoomGodItemSkill s;
        s.name = "Name";
        s.desc = c.values.size() == 2 ? "a#1b#2" : "a#1b";
        s.effectType = c.type;
        s.values = c.values;
        EXPECT_EQ(s.getRealSkillDes(false), c.text) << "type " << c.type;
        // The name is put in front even when the text is empty, so type 17 yields just "Name".
        EXPECT_EQ(s.getRealSkillDes(true), "Name" + c.text) << "type " << c.type;
    }
}

// The recorded numbers are position, component uid, score before and score after. The first answer
// sets the position alone, so the other three must read 0.
TEST_F(MushRoomGod, APlacementAnswerIsRelayedWithAbsentFieldsAsZero) {
    pto::logic::SMushroomGodComponentMixUse m;
    m.set_position(2);
    deliver(m);
    m.set_componentuid(7);
    m.set_prescore(10);
    m.set_afterscore(20);
    deliver(m);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Slot(2,0,0,0)", "Slot(2,7,10,20)"}));
}

// Another player's mushroom god opens nothing: the store keeps the last one, as about the oldest
// look out, tells the views up to draw again (no slot of the own god changed) and hands it to
// the asks waiting for it, whose window opens its view.
TEST_F(MushRoomGod, AnotherPlayersMushroomGodIsHandedToTheAsksAndOpensNothing) {
    // StoreAnswer is not tied to one message type, so the cast is checked and anything else is
    // recorded as "?". For a match, the component count tells one answer from another.
    recorder.watch(events.StoreAnswer, "Answer", [](const LogicEventArgs& a) {
        const auto* m = dynamic_cast<const MessageArgs<pto::common::SGetMushroomGodInfo>*>(&a);
        return m != nullptr && m->message != nullptr ? std::to_string(m->message->compos_size()) : std::string("?");
    });
    pto::common::SGetMushroomGodInfo info;
    *info.add_compos() = component(1, 0, {7});
    // No ask is out yet, but the answer is still kept, under an empty guid, and announced.
    deliver(info);
    EXPECT_TRUE(lobby.children().empty());
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Slot(-1,0,0,0)", "Answer(1)"}));
    EXPECT_TRUE(mush()->items.empty());
    // Asked from a press on the player's card.
    EXPECT_TRUE(tresk::testsupport::asPressOf(std::string("PlayerQuickOperation"),
                                              [] { return mush()->openMushRoomCommonView("p1"); }));
    auto asked = takeSent<pto::common::CGetMushroomGodInfo>();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].guid(), "p1");

    // The answers name no player: each is taken as about the oldest look out, and the store
    // holds only the last, which a logout clears.
    EXPECT_EQ(mush()->viewedMushroomGodGuid(), "");
    EXPECT_NE(mush()->viewedMushroomGod(""), nullptr);
    EXPECT_TRUE(tresk::testsupport::asPressOf(std::string("PlayerQuickOperation"),
                                              [] { return mush()->openMushRoomCommonView("p2"); }));
    // Two asks are out by now. This answer is filed under p1, the older, and the next one under
    // p2, so the pairing rests on answers coming in the order of the asks.
    deliver(info);
    EXPECT_EQ(mush()->viewedMushroomGodGuid(), "p1");
    EXPECT_EQ(mush()->viewedMushroomGod(""), nullptr);
    pto::common::SGetMushroomGodInfo two;
    *two.add_compos() = component(1, 0, {7});
    *two.add_compos() = component(2, 1, {7});
    deliver(two);
    EXPECT_EQ(mush()->viewedMushroomGod("p1"), nullptr);
    ASSERT_NE(mush()->viewedMushroomGod("p2"), nullptr);
    // Two components, where the earlier answers had one, prove that the newer message is held.
    EXPECT_EQ(mush()->viewedMushroomGod("p2")->compos_size(), 2);
    mush()->clear();
    EXPECT_EQ(mush()->viewedMushroomGod("p2"), nullptr);
    // After the logout no ask is left to match, so a late answer is filed under the empty guid
    // again.
    deliver(info);
    EXPECT_EQ(mush()->viewedMushroomGodGuid(), "");
}

MushRoomGodItemSkill typed(int id, int type, std::vector<int32_t> values) {
    MushRoomGodItemSkill s;
    s.skillId = id;
    s.effectType = type;
    s.values = std::move(values);
    return s;
}

// Score and fight value default to 0 for the cases that look at skills alone.
MushRoomGodItemData carrying(std::vector<MushRoomGodItemSkill> skills, int score = 0, int fight = 0) {
    MushRoomGodItemData r;
    r.skills = std::move(skills);
    r.score = score;
    r.fightValue = fight;
    return r;
}

// Skills of the same effect type fold into one, which keeps the id of the first seen: types 3 and
// 3 with values 10 and 5 give skill 7 with 15. Scores and fight values are summed over the
// components, here 5 + 6 and 50 + 60.
TEST_F(MushRoomGod, CombinationMergesOneSkillPerTypeInTypeOrder) {
    using Combine = MushRoomGodItemDataManager;
    const MushRoomGodItemData none = Combine::getMushRoomGodNewMushRoomGodItem(std::vector<MushRoomGodItemData>{});
    EXPECT_TRUE(none.skills.empty());
    EXPECT_EQ(none.score, 0);
    EXPECT_EQ(none.uid, -1);

    const auto added = Combine::getMushRoomGodNewMushRoomGodItem(
        {carrying({typed(7, 3, {10})}, 5, 50), carrying({typed(9, 3, {5})}, 6, 60)});
    ASSERT_EQ(added.skills.size(), 1u);
    EXPECT_EQ(added.skills[0].skillId, 7);
    EXPECT_EQ(added.skills[0].values, std::vector<int32_t>{15});
    EXPECT_EQ(added.score, 11);
    EXPECT_EQ(added.fightValue, 110);

    // For type 15 the first value is not summed: the result takes 3000, not 5000. The second value
    // still adds up, 100 + 50.
    const auto replaced = Combine::getMushRoomGodNewMushRoomGodItem(
        {carrying({typed(1, 15, {2000, 100})}), carrying({typed(2, 15, {3000, 50})})});
    EXPECT_EQ(replaced.skills[0].values, (std::vector<int32_t>{3000, 150}));

    // Type 4 occurs in both components and appears once in the result. The entry with type -1 is
    // not dropped and sorts ahead of the real types.
    const auto ordered = Combine::getMushRoomGodNewMushRoomGodItem(
        {carrying({typed(1, 4, {1}), typed(2, 2, {1})}), carrying({typed(3, 4, {1}), typed(0, -1, {})})});
    std::vector<int> types;
    for (const auto& s : ordered.skills) types.push_back(s.effectType);
    EXPECT_EQ(types, (std::vector<int>{-1, 2, 4}));

    // More incoming values than stored: the extra ones have nowhere to go.
    const auto longer = Combine::getMushRoomGodNewMushRoomGodItem(
        {carrying({typed(1, 3, {10})}), carrying({typed(2, 3, {5, 7, 9, 11})})});
    // Only the first incoming value has a partner, giving 10 + 5; the 7, 9 and 11 are ignored.
    EXPECT_EQ(longer.skills[0].values, std::vector<int32_t>{15});
}

TEST_F(MushRoomGod, ThePlacedComponentsCombineInPositionOrder) {
    // The used list names the position 1 component first, so a result led by skill 7 shows that
    // positions, not that list, set the order.
    growth({component(1, 1, {9}), component(2, 0, {7}), component(3, 0, {7})}, {1, 2});
    const MushRoomGodItemData god = mush()->getMushRoomGodNewMushRoomGodItem();
    ASSERT_EQ(god.skills.size(), 1u);
    EXPECT_EQ(god.skills[0].skillId, 7);  // position 0 comes first
    EXPECT_EQ(god.skills[0].values, std::vector<int32_t>{15});
    // Component 3 is owned but not in use; counting it would add another 17 to this sum of 66.
    EXPECT_EQ(god.score, (10 + 7) + (40 + 9));
}

// Free components of one position are tried in uid order, and the first pair that counts as
// different wins. In the first case 3 and 5 both carry skill 7, so 3 is matched with 9; 5 and 9
// differ as well but come later. Both uids must share a position, as the case with a lone
// component at position 0 shows.
TEST_F(MushRoomGod, AutoMixFindsTheFirstPairOfDifferentSkills) {
    struct Case {
        const char* what;
        const char* maxSkills;  // null: setting missing
        const char* group;
        std::vector<pto::logic::MushroomGodComponent> components;
        std::vector<uint32_t> used;
        bool found;
        std::vector<int> pair;
    };
    // In the two group cases component 4 is the one carrying skill 1. With "1" it drops out and
    // the first pair becomes 6 and 8; with "0" it is back and pairs with 6.
    const Case cases[] = {
        {"same skills are passed over", nullptr, nullptr,
         {component(5, 0, {7}), component(3, 0, {7}), component(9, 0, {8})}, {}, true, {3, 9}},
        {"overlapping sets differ", "2", nullptr, {component(4, 0, {1, 2}), component(6, 0, {2, 3})}, {}, true, {4, 6}},
        {"all the same everywhere", nullptr, nullptr,
         {component(1, 0, {7}), component(2, 0, {7}), component(3, 1, {7}), component(4, 1, {7})}, {}, false, {}},
        {"too many skills for the setting", nullptr, nullptr, {component(4, 0, {1, 2}), component(6, 0, {2, 3})}, {},
         false, {}},
        {"placed components are no candidates", nullptr, nullptr,
         {component(3, 0, {7}), component(5, 0, {8}), component(9, 0, {7})}, {3}, true, {5, 9}},
        {"a position with one free component is skipped", nullptr, nullptr,
         {component(1, 0, {7}), component(2, 1, {7}), component(3, 1, {9})}, {}, true, {2, 3}},
        {"a repeated skill counts once", "2", nullptr, {component(4, 0, {7, 7}), component(6, 0, {7, 7})}, {}, true,
         {4, 6}},
        {"group 1 excluded", "2", "1",
         {component(4, 0, {1, 2}), component(6, 0, {2, 3}), component(8, 0, {2, 8})}, {}, true, {6, 8}},
        {"group 1 allowed by another value", "2", "0",
         {component(4, 0, {1, 2}), component(6, 0, {2, 3}), component(8, 0, {2, 8})}, {}, true, {4, 6}},
    };
    for (const Case& c : cases) {
        if (c.maxSkills) setting(7400240, c.maxSkills);
        if (c.group) setting(8140240, c.group);
        // The resync replaces the components of the case before, so nothing carries over into the
        // next search.
        growth(c.components, c.used);
        std::vector<int> pair;
        EXPECT_EQ(mush()->getAutoMixData(pair), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(pair, c.pair) << c.what;
        }
        // Settings outlive a case, so both are written back here; a later case with a null entry
        // runs on these values.
        setting(7400240, "1");
        setting(8140240, "0");
    }
}

TEST_F(MushRoomGod, LogoutForgetsEverythingAndTheHold) {
    // Two components are needed: the first is shown at once and the second stays queued, so the
    // empty queue below is the work of clear().
    newComponents({component(1, 0, {7, 3}), component(2, 0, {7, 3})});
    mush()->holdCombShow = true;
    // Both flags are moved off the values expected after logout; otherwise the checks would pass
    // even if clear() left them alone.
    mush()->repeatSkillTip = false;
    mush()->clear();
    EXPECT_TRUE(mush()->items.empty());
    EXPECT_TRUE(mush()->combQueue.empty());
    EXPECT_TRUE(mush()->redPointUids.empty());
    EXPECT_FALSE(mush()->holdCombShow);
    EXPECT_TRUE(mush()->repeatSkillTip);
}

}  // namespace
