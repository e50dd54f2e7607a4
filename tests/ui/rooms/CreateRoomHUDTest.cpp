// The room creation window: official and workshop pages, selection, the password and create.

#include <gtest/gtest.h>

#include "config/fight/GameModeRecords.h"
#include "data/clock/CTimeMgr.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/ui/rooms/RoomsFixture.h"
#include "ui/features/rooms/CreateRoomHUD.h"

namespace {

using namespace roomstest;

class CreateRoomHUDTest : public RoomsTest {
protected:
    void SetUp() override {
        RoomsTest::SetUp();
        registerText(3501, "T3501");
        // The marks in these texts are filled from the map record: hot 7, author ann and version 3
        // are drawn as "hot 7", "by ann" and "v3".
        registerText(100154, "hot #1");
        registerText(100194, "by #1");
        registerText(100152, "v#1");
        for (int id : {1001, 1002}) {
            auto* r = new config::fight::GameOpenConfig;
            r->Id = id;
            // The name parameter is a text id and not the name itself: 1001 leads to the text "map
            // 1001" registered below.
            r->MapParams = R"({"V_S_Name": )" + std::to_string(id) + "}";
            r->Rule2 = "rule " + std::to_string(id);
            r->Introduction = "intro " + std::to_string(id);
            zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
            registerText(id, "map " + std::to_string(id));
        }
        // Ids 900 to 904 stand at indexes 0 to 4 with names w0 to w4, so the id minus 900 is the
        // index until a test removes a map.
        for (int i = 0; i < 5; ++i) workshop.maps.push_back(workshopMap(900 + static_cast<uint64_t>(i), "w" + std::to_string(i)));
        CTimeMgr::Instance()->mapOpenInfos.clear();
    }
    void TearDown() override {
        CTimeMgr::Instance()->mapOpenInfos.clear();
        RoomsTest::TearDown();
    }
    // Opens the window on a page, with mapId naming the workshop map to start from. A failed
    // initLayer is turned into null, so it shows up as a failed opening and not as a half-built
    // window.
    CreateRoomHUD* open(CreateRoomHUD::RoomType type = CreateRoomHUD::Official, uint64_t mapId = 0) {
        CreateRoomHUD* w = tresk::testsupport::openedOnScene<CreateRoomHUD>(
            scene, "CreateRoomHUD", 10,
            [](CreateRoomHUD::RoomType page, uint64_t map) -> CreateRoomHUD* {
                CreateRoomHUD* made = CreateRoomHUD::create();
                return made != nullptr && made->initLayer(page, map) ? made : nullptr;
            },
            type, mapId);
        EXPECT_NE(w, nullptr);
        return w;
    }
    bool present() { return scene->getChildByName("CreateRoomHUD") != nullptr; }
    // The node of one map slot. Rows count from 0 and slots from 1, two to a row, so row 1, slot 2
    // is index 1 * 2 + 1 = 3. The result is null when the table has no cell built for that row.
    static engine::Node* slot(CreateRoomHUD* w, long row, int j) {
        engine::ui::TableViewCell* c = w->getWorkshopMapTable()->cellAtIndex(row);
        return c != nullptr ? c->getChildByPath("Cell/Cell_" + std::to_string(j)) : nullptr;
    }
    // Tab nodes count from 1 while getCurrentTab counts from 0, so tab 2 is current tab 1.
    static void tab(CreateRoomHUD* w, int k) { pressAt(w->getRootNode(), "Root/Maps/TabBar/Tab_" + std::to_string(k)); }
    // Touches the middle of the slot through the event dispatcher, so the table and the slot take
    // the touch as they would from a finger. A slot that is not built fails here and ends only
    // this helper, not the test.
    static void touchSlot(engine::Node* s) {
        ASSERT_NE(s, nullptr);
        const engine::Rect box = s->getWorldBoundingBox();
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Vec2 p(box.getMidX(), box.getMidY());
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    std::string info(CreateRoomHUD* w, const char* name) { return textOf(w->getRootNode(), std::string("Root/Info/") + name); }
    // Puts an official map into the opening list; without it the create button does nothing for
    // that map.
    static void openMap(int id) {
        SOpenInfo o;
        o.mapId = id;
        CTimeMgr::Instance()->mapOpenInfos.push_back(o);
    }
};

TEST_F(CreateRoomHUDTest, WorkshopRowsSelectionAndTabs) {
    CreateRoomHUD* w = open();
    EXPECT_EQ(w->getCurrentTab(), 0);
    // The official page opens with its first map already selected and its texts in the info panel.
    EXPECT_TRUE(shown(w->getRootNode(), "Root/Maps/Page_1/List/Cell_1/Select"));
    EXPECT_EQ(info(w, "Name"), "map 1001");
    EXPECT_EQ(info(w, "Rule"), "rule 1001");
    EXPECT_EQ(info(w, "Introduction"), "intro 1001");

    tab(w, 2);
    EXPECT_EQ(w->getCurrentTab(), 1);
    EXPECT_FALSE(shown(w->getRootNode(), "Root/Maps/Page_1"));
    EXPECT_EQ(w->getWorkshopMapTable()->getUsedCellCount(), 3u);  // five maps, two a row
    EXPECT_TRUE(slot(w, 2, 1)->isVisible());
    // Five maps leave the last row with one, so its second slot is hidden.
    EXPECT_FALSE(slot(w, 2, 2)->isVisible());
    EXPECT_EQ(textOf(slot(w, 0, 2), "Hot"), "hot 7");
    EXPECT_EQ(textOf(slot(w, 0, 2), "Author"), "by ann");
    EXPECT_EQ(textOf(slot(w, 0, 2), "Version"), "v3");
    // Building the first row selects the map at index 0.
    EXPECT_EQ(workshop.current, 0);
    EXPECT_TRUE(slot(w, 0, 1)->getChildByName("Select")->isVisible());
    EXPECT_EQ(info(w, "Name"), "w0");

    // Row 1, slot 2 is index 3. The mark has to leave the old slot as well as appear on the new
    // one, although the two are in different rows.
    touchSlot(slot(w, 1, 2));
    EXPECT_EQ(workshop.current, 3);
    EXPECT_EQ(w->getSelectedIndex(), 3);
    EXPECT_EQ(info(w, "Rule"), "w3 rule");
    EXPECT_FALSE(slot(w, 0, 1)->getChildByName("Select")->isVisible());
    EXPECT_TRUE(slot(w, 1, 2)->getChildByName("Select")->isVisible());
    // The number of store calls is kept so that the second touch can be shown to make none.
    const size_t before = workshop.calls.size();
    touchSlot(slot(w, 1, 2));  // the selected slot again
    EXPECT_EQ(workshop.calls.size(), before);

    tab(w, 2);  // the shown tab: nothing
    EXPECT_EQ(w->getSelectedIndex(), 3);
    // Going back to the official page starts again from its first map; index 3 from the workshop
    // page must not carry over.
    tab(w, 1);
    EXPECT_EQ(w->getCurrentTab(), 0);
    EXPECT_EQ(w->getSelectedIndex(), 0);
    EXPECT_EQ(info(w, "Name"), "map 1001");
}

TEST_F(CreateRoomHUDTest, OpeningOnAWorkshopMapScrollsToItsRow) {
    CreateRoomHUD* listed = open(CreateRoomHUD::Workshop, 904);
    engine::ui::TableView* t = listed->getWorkshopMapTable();
    EXPECT_EQ(listed->getCurrentTab(), 1);
    // Map 904 has index 4 and so sits in row 2. Rows are 120 high, which puts the table 240 past
    // its starting offset.
    EXPECT_FLOAT_EQ(t->getContentOffset().y, t->minContainerOffset().y + 120.f * 2);
    tresk::testsupport::closeAsPress(scene->getChildByName("CreateRoomHUD"));

    // An id that is not in the list leaves the table at its start with nothing selected; it does
    // not fall back to the first map.
    CreateRoomHUD* unknown = open(CreateRoomHUD::Workshop, 12345);
    t = unknown->getWorkshopMapTable();
    EXPECT_FLOAT_EQ(t->getContentOffset().y, t->minContainerOffset().y);
    EXPECT_EQ(workshop.current, -1);  // nothing selected
    EXPECT_EQ(unknown->getSelectedCell(), nullptr);
}

TEST_F(CreateRoomHUDTest, ClosedWorkshopShowsOnlyTheOfficialPage) {
    // Set before opening, because the window decides while it is built whether there is a workshop
    // page. The page and map asked for are then ignored, and no table is made.
    workshop.open = false;
    CreateRoomHUD* w = open(CreateRoomHUD::Workshop, 902);
    EXPECT_EQ(w->getCurrentTab(), 0);
    EXPECT_FALSE(shown(w->getRootNode(), "Root/Maps/TabBar/Tab_2"));
    EXPECT_FALSE(shown(w->getRootNode(), "Root/Maps/Page_2"));
    EXPECT_EQ(w->getWorkshopMapTable(), nullptr);
}

TEST_F(CreateRoomHUDTest, CreateOnlyOnOpenMapsAndOnlyClosesWhenSent) {
    CreateRoomHUD* w = open();
    pressAt(w->getRootNode(), "Root/Info/Btn_Create");  // 1001 is not in the opening list
    EXPECT_TRUE(roomLobby.calls.empty());
    EXPECT_TRUE(present());
    EXPECT_EQ(tipText(), "");

    openMap(1001);
    // The map is open now, but the send fails: the tip shows and the window stays, so the player
    // can try again.
    roomLobby.sendOk = false;
    pressAt(w->getRootNode(), "Root/Info/Btn_Create");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(present());
    roomLobby.sendOk = true;
    pressAt(w->getRootNode(), "Root/Info/Btn_Create");
    // Two calls, since the refused attempt reached the lobby too. The quotes in the recorded call
    // hold the password, empty here.
    ASSERT_EQ(roomLobby.calls.size(), 2u);
    EXPECT_EQ(roomLobby.calls.back(), "createGroupTeam 1001 ''");
    EXPECT_FALSE(present());

    // 901 was never put into the opening list, yet it can be created: that list limits official
    // maps only.
    CreateRoomHUD* ws = open(CreateRoomHUD::Workshop, 901);
    touchSlot(slot(ws, 0, 2));
    pressAt(ws->getRootNode(), "Root/Info/Btn_Create");
    EXPECT_EQ(roomLobby.calls.back(), "createCustom 901 ''");
    EXPECT_FALSE(present());
}

// The store's map list loses a map (a map info answer finding the server's copy newer) while
// the table is not redrawn: a slot selects the map it shows, or nothing once it is gone.
TEST_F(CreateRoomHUDTest, AWorkshopSlotSelectsTheMapItShowsAfterTheListLostOne) {
    struct Case {
        const char* what;
        uint64_t dropped;
        uint64_t selected;  // the current map after the touch of the slot showing 903
    };
    const Case cases[] = {
        {"an earlier map dropped", 901, 903},
        {"the shown map dropped", 903, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CreateRoomHUD* w = open(CreateRoomHUD::Workshop, 900);
        // The second case expects 900 to be kept, so it has to be the current map before anything
        // is touched.
        ASSERT_EQ(workshop.currentMapId(), 900u);
        engine::Node* shows903 = slot(w, 1, 2);
        ASSERT_EQ(textOf(shows903, "Name"), "w3");
        // Only the list changes; the table is not redrawn. With 901 gone, 903 moves from index 3
        // to 2, and a slot that selected by its old index would pick 904.
        workshop.maps.erase(workshop.maps.begin() + workshop.GetSrvMapIndexById(c.dropped));
        touchSlot(shows903);
        EXPECT_EQ(workshop.currentMapId(), c.selected);
        // Create has to follow the current map's id, so the lobby call names the same map as the
        // selection.
        pressAt(w->getRootNode(), "Root/Info/Btn_Create");
        EXPECT_EQ(roomLobby.calls.back(), "createCustom " + std::to_string(c.selected) + " ''");
        tresk::testsupport::closeAsPress(scene->getChildByName("CreateRoomHUD"));
        // SetUp runs once for the test and not for each case, so the five maps are put back by
        // hand.
        workshop.maps.clear();
        for (int i = 0; i < 5; ++i)
            workshop.maps.push_back(workshopMap(900 + static_cast<uint64_t>(i), "w" + std::to_string(i)));
    }
}

// A row drawn again after the list moved keeps the selected map, not the one now at its index.
TEST_F(CreateRoomHUDTest, ARedrawnRowKeepsTheSelectedMapAfterTheListMoved) {
    CreateRoomHUD* w = open(CreateRoomHUD::Workshop, 900);
    touchSlot(slot(w, 1, 2));
    ASSERT_EQ(workshop.currentMapId(), 903u);
    // Removes 901, which moves 903 from index 3 to index 2, the first slot of row 1.
    workshop.maps.erase(workshop.maps.begin() + 1);
    workshop.current = 2;  // the store's current map is the same record, now at index 2
    // Redraws row 1 alone. Its second slot now shows 904 at index 3, the index that was selected
    // before, so a selection kept by index would jump to the wrong map.
    w->getWorkshopMapTable()->updateCellAtIndex(1);
    EXPECT_EQ(workshop.currentMapId(), 903u);
    EXPECT_EQ(info(w, "Name"), "w3");
    EXPECT_TRUE(slot(w, 1, 1)->getChildByName("Select")->isVisible());
    EXPECT_FALSE(slot(w, 1, 2)->getChildByName("Select")->isVisible());
}

TEST_F(CreateRoomHUDTest, WorkshopCreateNeedsACurrentMap) {
    // With no maps at all there is no first one to select, so the info panel stays empty and
    // create neither calls the lobby nor closes the window.
    workshop.maps.clear();
    CreateRoomHUD* w = open(CreateRoomHUD::Workshop, 0);
    EXPECT_EQ(info(w, "Name"), "");
    pressAt(w->getRootNode(), "Root/Info/Btn_Create");
    EXPECT_TRUE(roomLobby.calls.empty());
    EXPECT_TRUE(present());
}

TEST_F(CreateRoomHUDTest, PasswordFromTheKeypad) {
    // Needed for the create press at the end, which reaches the lobby only for an open map.
    openMap(1001);
    CreateRoomHUD* w = open();
    pressAt(w->getRootNode(), "Root/Info/Password/Btn_Edit");
    // The keypad is a child of this window, and Enter both hands over the digits and removes it.
    engine::Node* k = w->getChildByName(CreateRoomHUD::kKeypadName);
    ASSERT_NE(k, nullptr);
    key(k, "Btn_4");
    key(k, "Btn_2");
    key(k, "Btn_Enter");
    EXPECT_EQ(tipText(), "T3501");
    EXPECT_EQ(textOf(w->getRootNode(), "Root/Info/Password/TextField"), "42");
    EXPECT_EQ(w->getChildByName(CreateRoomHUD::kKeypadName), nullptr);

    clearTip();
    pressAt(w->getRootNode(), "Root/Info/Password/Btn_Edit");
    k = w->getChildByName(CreateRoomHUD::kKeypadName);
    // A digit typed before closing must be dropped: the field keeps 42, and no tip claims a new
    // password.
    key(k, "Btn_1");
    pressAt(k, "RoomPassward/Root/Wnd/Btn_Close");
    EXPECT_EQ(tipText(), "");
    EXPECT_EQ(textOf(w->getRootNode(), "Root/Info/Password/TextField"), "42");

    pressAt(w->getRootNode(), "Root/Info/Btn_Create");
    EXPECT_EQ(roomLobby.calls.back(), "createGroupTeam 1001 '42'");
}

// The keypad hands its digits to the window it sits in, whoever opened it: a copy made again from
// its record draws as it does, and its enter reaches the window it was added to.
TEST_F(CreateRoomHUDTest, AKeypadMadeFromItsRecordDrawsAndHandsItsDigitsToItsWindow) {
    openMap(1001);
    CreateRoomHUD* w = open();
    pressAt(w->getRootNode(), "Root/Info/Password/Btn_Edit");
    engine::Node* k = w->getChildByName(CreateRoomHUD::kKeypadName);
    ASSERT_NE(k, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(k, w);
    // The copy has no parent yet, so this reference is what keeps it alive until it is added to
    // the window.
    const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(k, w);
    ASSERT_NE(copy.get(), nullptr);
    // The original goes first, so that only one child carries the keypad's name when the copy is
    // added and looked up.
    tresk::testsupport::closeAsPress(k);
    tresk::testsupport::asOpeningOf("RoomPassward", [&] { w->addChild(copy.get(), 0, CreateRoomHUD::kKeypadName); });
    key(copy.get(), "Btn_7");
    key(copy.get(), "Btn_Enter");
    EXPECT_EQ(tipText(), "T3501");
    EXPECT_EQ(textOf(w->getRootNode(), "Root/Info/Password/TextField"), "7");
    EXPECT_EQ(w->getChildByName(CreateRoomHUD::kKeypadName), nullptr);
}

TEST_F(CreateRoomHUDTest, MapIsOldOpensTheDetailOrWaitsForIt) {
    // The window's pointer is not needed: the event reaches it through the event system for as
    // long as it is open.
    open();
    IntArgs known;
    known.value = 903;
    // 903 is in the workshop list, so its info is asked for and the detail screen opens at once.
    Singleton<LogicEventSystem>::ms_Singleton->MapIsOld->FireEvent(known, true);
    EXPECT_EQ(screens.calls, std::vector<std::string>{"detail"});
    EXPECT_EQ(workshop.calls.back(), "getInfo 903");
    IntArgs unknown;
    unknown.value = 5;
    Singleton<LogicEventSystem>::ms_Singleton->MapIsOld->FireEvent(unknown, true);
    // Map 5 is not in the list, so no second screen opens; the lobby is told to have the detail
    // ready for that id instead.
    EXPECT_EQ(screens.calls.size(), 1u);
    EXPECT_EQ(roomLobby.calls.back(), "readyDetail 5");
}

TEST_F(CreateRoomHUDTest, BackKeyCloses) {
    open();
    backKey();
    EXPECT_FALSE(present());
}

}  // namespace
