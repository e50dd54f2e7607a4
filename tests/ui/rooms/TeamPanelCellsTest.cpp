// The team panel's member cells: ordering by position with the own member first, locked
// slots, newcomer toasts, marks, enhance cards, the member bars and their presses.

#include "tests/ui/rooms/TeamPanelFixture.h"
#include "user/user.pb.h"

namespace paneltest {
namespace {

using pto::room::MemberInfo;

// Two numberings meet here: the layout counts cells from 1 and the panel counts slots from 0, so
// nameIn(1) and cellId(0) speak of the same member.
class TeamPanelCellsTest : public TeamPanelTest {
protected:
    std::string nameIn(int cell) {
        return textOf(container, "Party/Cell_" + std::to_string(cell) + "/Player/Name");
    }
    std::string cellId(int slot) { return panel->getCellUserId(slot); }
};

TEST_F(TeamPanelCellsTest, TheOwnMemberTakesCellOneAndTheOthersFollowByPosition) {
    Panel* p = build();
    openGroup(50223);
    // Sent out of order on purpose. By position alone bob (1) would lead; the own member is moved
    // to the front and bob and carl keep their order behind it.
    list({member("carl", 3), member("bob", 1, true), member("me", 2)});
    EXPECT_EQ(cellId(0), "me");
    EXPECT_EQ(cellId(1), "bob");
    EXPECT_EQ(cellId(2), "carl");
    // The member's nickname is me#07; the cell shows only the part before the number sign.
    EXPECT_EQ(nameIn(1), "me");
    EXPECT_EQ(nameIn(2), "bob");
    EXPECT_EQ(nameIn(3), "carl");
    for (int cell = 1; cell <= 3; ++cell) EXPECT_TRUE(visible("Party/Cell_" + std::to_string(cell)));
    EXPECT_FALSE(visible("Party/Image_2"));
    // Places 0 and 4 are not shown.
    list({member("zed", 0), member("me", 1, true), member("yan", 4)});
    EXPECT_EQ(cellId(0), "me");
    // Slot 1 held bob after the previous list, so the empty id shows that a new list also clears
    // slots it does not fill.
    EXPECT_EQ(cellId(1), "");
    EXPECT_FALSE(visible("Party/Cell_2"));
    EXPECT_FALSE(visible("Party/Cell_3"));
    EXPECT_TRUE(visible("Party/Image_2"));
    // More than three members change nothing in the cells.
    list({member("a", 1), member("b", 2), member("c", 3), member("me", 3)});
    // Slot 1 was empty before this list of four and stays so; had the list been drawn, another
    // member would stand here.
    EXPECT_EQ(cellId(1), "");
    // Without the own member in the three places cell 1 still shows the own data.
    list({member("bob", 1, true), member("carl", 2), member("me", 5)});
    EXPECT_EQ(cellId(0), "me");
    // The capital letter tells the source: a name taken from the member list would read "me", so
    // this one comes from the own role data.
    EXPECT_EQ(nameIn(1), "Me");
    EXPECT_EQ(cellId(1), "bob");
    EXPECT_EQ(cellId(2), "carl");
    EXPECT_EQ(p->getPlayerState(), 4);
    EXPECT_TRUE(visible("Party/Cell_1"));
}

TEST_F(TeamPanelCellsTest, TheCampSizeLocksSlotsAndAMissingOneAllowsThree) {
    // This map's parameters set a camp of two; map 50223 from the fixture is added without
    // parameters and falls back to three.
    addMap(50224, 2, 2, R"({"V_I_Value_Camp1Count": 2})");
    Panel* p = build();
    struct Case {
        uint64_t map;
        int limit;
    };
    for (const Case& c : {Case{50224, 2}, Case{50223, 3}}) {
        SCOPED_TRACE(c.map);
        openGroup(c.map);
        EXPECT_EQ(p->GetMaxMemberCount(), c.limit);
        // Both nodes are shown beforehand, so whichever of them ends up hidden was hidden by the
        // list and not by the layout.
        at("Party/Cell_3/BtnBar")->setVisible(true);
        at("Party/Cell_3/Player/Name")->setVisible(true);
        // Places 1 and 2 are taken, which leaves cell 3 empty under both limits; only the limit
        // differs between the cases.
        list({member("me", 1, true, 1), member("bob", 2, false, 1)});
        const bool locked = c.limit == 2;
        // A locked empty slot hides its player block and leaves its bar; an open one the reverse.
        EXPECT_EQ(at("Party/Cell_3/Player/Name")->isVisible(), !locked);
        EXPECT_EQ(at("Party/Cell_3/BtnBar")->isVisible(), locked);
        // The cell is hidden in both cases, so the checks above read each node's own flag with
        // isVisible; a check that counts hidden parents could not tell them apart.
        EXPECT_FALSE(at("Party/Cell_3")->isVisible());
    }
}

TEST_F(TeamPanelCellsTest, NewMembersAreAnnouncedAfterTheFirstListOnly) {
    build();
    openGroup(50223);
    list({member("me", 1, true), member("bob", 2)});
    // The first list has nothing to be compared with, so bob counts as already present.
    EXPECT_EQ(tipText(), "");
    list({member("me", 1, true), member("bob", 2), member("carl", 3)});
    // The text row is "joined #1", and the toast puts the full nickname in place of #1, number
    // included.
    EXPECT_EQ(tipText(), "joined carl#07");
    clearTip();
    list({member("me", 1, true), member("bob", 2), member("carl", 3)});
    EXPECT_EQ(tipText(), "");
    // The own player is never announced, even when it comes back.
    list({member("bob", 1, true), member("carl", 3)});
    // Drops any tip so far, so the next check sees only what the own member's return causes.
    clearTip();
    list({member("me", 1), member("bob", 2, true), member("carl", 3)});
    EXPECT_EQ(tipText(), "");
}

TEST_F(TeamPanelCellsTest, MarksShowCaptainReadyAndABadNetwork) {
    Panel* p = build();
    openGroup(50223);
    // The last argument of member is the ready status, and the mark goes with 0: bob (0) gets it,
    // carl (1) does not. The group is in area 1.
    list({member("me", 1, true, 1), member("bob", 2, false, 0), member("carl", 3, false, 1)}, 7, 1);
    EXPECT_EQ(p->getPlayerState(), 1);
    EXPECT_TRUE(visible("Party/Cell_1/State/Captain"));
    EXPECT_FALSE(visible("Party/Cell_2/State/Captain"));
    EXPECT_TRUE(visible("Party/Cell_2/State/Ready"));
    EXPECT_FALSE(visible("Party/Cell_3/State/Ready"));
    EXPECT_TRUE(visible("Party/Cell_2/BtnBar/Btn_2"));  // the captain may remove bob
    // Every member's area is 0 and the group's 1.
    EXPECT_TRUE(visible("Party/Cell_2/BadNet"));
    // The same bob with the group's area: the bad network mark follows from the two areas being
    // different.
    MemberInfo near = member("bob", 2, false, 0);
    near.set_matcharea(1);
    list({member("me", 1, true, 1), near}, 7, 1);
    EXPECT_FALSE(visible("Party/Cell_2/BadNet"));
    // Alone: no captain and no ready marks anywhere.
    list({member("me", 1, true, 0)});
    // Being captain of a group of one gives the same state as not being among the shown places,
    // not the captain's 1.
    EXPECT_EQ(p->getPlayerState(), 4);
    for (int cell = 1; cell <= 3; ++cell) {
        const std::string c = "Party/Cell_" + std::to_string(cell);
        EXPECT_FALSE(at(c + "/State/Captain")->isVisible());
        EXPECT_FALSE(at(c + "/State/Ready")->isVisible());
    }
}

TEST_F(TeamPanelCellsTest, MembersShowTheirMainCardsByType) {
    addCard(601, 100);
    addCard(602, 115);
    addCard(603, 106);
    addCard(604, 100);
    Panel* p = build();
    openGroup(50223);
    MemberInfo bob = member("bob", 2);
    // Five cards, of which two may be drawn: 603 has a type that is not shown, 604 is not a main
    // choice, and this test adds no record for 999.
    for (auto [id, main] : {std::pair{601, true}, {602, true}, {603, true}, {604, false}, {999, true}}) {
        auto* e = bob.mutable_echanceinfo()->add_echanceinfo();
        e->set_id(static_cast<uint32_t>(id));
        e->set_level(3);
        e->set_mainchoose(main);
    }
    list({member("me", 1, true), bob});
    EXPECT_EQ(models.records, (std::vector<std::string>{"601@3", "602@3"}));
    // The model double stores the card id as the cell's tag, so the tag tells which card was drawn
    // into this cell.
    EXPECT_EQ(at("Party/Cell_2/Player/Equip/Cell_1")->getTag(), 601);
    EXPECT_TRUE(visible("Party/Cell_2/Player/Equip/Cell_2"));
    EXPECT_EQ(p->getOwnEquipNode(), at("Party/Cell_1/Player/Equip"));
    // The own cell alone: the carried cards, or the empty backs.
    ownCards.drawn.clear();
    // One carried card of type 100 and none of the other type: the first place gets the card and
    // loses its back, the second keeps its back.
    models.chosen[100] = {604};
    p->freshSelfInfo();
    EXPECT_EQ(ownCards.drawn, std::vector<int>{604});
    EXPECT_FALSE(visible("Party/Cell_1/Player/Equip/CellBack_1"));
    EXPECT_TRUE(visible("Party/Cell_1/Player/Equip/CellBack_2"));
    EXPECT_FALSE(visible("Party/Cell_1/Player/Equip/Cell_2"));
}

TEST_F(TeamPanelCellsTest, TheMemberBarOpensOnOthersAndClosesWhenItsMemberChanges) {
    connect();
    build();
    openGroup(50223);
    list({member("me", 1, true), member("bob", 2)});
    // A press on the own cell must not open a bar.
    tap("Party/Cell_1/Btn_Hot");  // the own cell
    EXPECT_FALSE(at("Party/Cell_1/BtnBar")->isVisible());
    tap("Party/Cell_2/Btn_Hot");
    EXPECT_TRUE(visible("Party/Cell_2/BtnBar"));
    // The bar carries the id of the member it was opened for, not just a cell number.
    EXPECT_EQ(at("Party/Cell_2/BtnBar")->getStringTag(), "bob");
    EXPECT_FALSE(at("Party/Cell_1/BtnBar")->isVisible());
    list({member("me", 1, true), member("bob", 2)});
    EXPECT_TRUE(visible("Party/Cell_2/BtnBar"));  // the same member keeps it
    // Carl moves into the cell bob had. The cell is still filled, but its bar belonged to bob, so
    // it must close or its buttons would act on carl.
    list({member("me", 1, true), member("carl", 3)});
    EXPECT_FALSE(at("Party/Cell_2/BtnBar")->isVisible());

    tap("Party/Cell_2/Btn_Hot");
    tap("Party/Cell_2/BtnBar/Btn_1");
    tap("Party/Cell_2/BtnBar/Btn_2");  // the captain removes carl
    EXPECT_FALSE(at("Party/Cell_2/BtnBar")->isVisible());
    // The own cell's bar does not open by a press, so the test shows it and its button by hand.
    at("Party/Cell_1/BtnBar")->setVisible(true);
    at("Party/Cell_1/BtnBar/Btn_2")->setVisible(true);
    tap("Party/Cell_1/BtnBar/Btn_2");  // on the own cell: leave
    const auto quits = sent<pto::room::CQuitGroup>(idOf<pto::room::CQuitGroup>());
    ASSERT_EQ(quits.size(), 2u);
    // One message serves both uses: with a user id it removes that member, without one the sender
    // leaves.
    EXPECT_EQ(quits[0].userid(), "carl");
    EXPECT_FALSE(quits[1].has_userid());
    tap("Party/Cell_2/Btn_Hot");
    tap("Party/Cell_2/BtnBar/Space");
    for (int cell = 1; cell <= 3; ++cell)
        EXPECT_FALSE(at("Party/Cell_" + std::to_string(cell) + "/BtnBar")->isVisible());
}

TEST_F(TeamPanelCellsTest, AScoreLineTakesTheRanksPlaceOnScoreModes) {
    build();
    auto* info = engine::ui::Text::create("", "", 18);
    // Added under the name Info before the list arrives, so the panel finds it when it fills the
    // cell.
    at("Party/Cell_2/Player")->addChild(info, 0, "Info");
    openGroup(20223);  // mode type 1
    MemberInfo bob = member("bob", 2);
    // The text row "score #1" turns this into "score 1250".
    bob.set_commonscore(1250);
    bob.set_officialverify(true);
    list({member("me", 1, true), bob});
    EXPECT_EQ(info->getString(), "score 1250");
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(at("Party/Cell_2/Player/Rank")->isVisible());
    // Accepts either a cell without a rank node or a cell that is not shown; no member fills cell
    // 3 here.
    EXPECT_TRUE(at("Party/Cell_3/Player/Rank") == nullptr || !visible("Party/Cell_3"));
    EXPECT_TRUE(visible("Party/Cell_2/Player/Certify"));
    EXPECT_FALSE(at("Party/Cell_1/Player/Certify")->isVisible());
}

TEST_F(TeamPanelCellsTest, ThePrepareButtonsSendTheReadyStatus) {
    connect();
    build();
    // No group is opened in this test, so the cell and its buttons are shown by hand to be
    // pressed.
    at("Party/Cell_2")->setVisible(true);
    at("Party/Cell_2/Btn_Prepare")->setVisible(true);
    tap("Party/Cell_2/Btn_Prepare/Btn_Ready");
    tap("Party/Cell_2/Btn_Prepare/Btn_Cancel");
    // The local variable hides the fixture's method of the same name already in its own
    // initializer, hence the this.
    const auto sent = this->sent<pto::room::CSetReadyStatus>(idOf<pto::room::CSetReadyStatus>());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].ready());
    EXPECT_FALSE(sent[1].ready());
}

}  // namespace
}  // namespace paneltest
