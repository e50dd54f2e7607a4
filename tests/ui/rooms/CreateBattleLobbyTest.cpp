// The battle lobby mode chooser: selection, tips and create on an open map.

#include <gtest/gtest.h>

#include "config/fight/GameModeRecords.h"
#include "data/clock/CTimeMgr.h"
#include "testkit/AppWays.h"
#include "tests/ui/rooms/RoomsFixture.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/features/rooms/CreateBattleLobby.h"
#include "ui/features/rooms/RoomsAnswer.h"

namespace {

using namespace roomstest;

// Opens the lobby window on the scene, presses its cells and confirm button, and reads back the
// selection, the visible tips and the calls the room lobby recorded. SetUp gives mode 1002 a
// record with its own introduction and leaves the list of open maps empty, so no mode can be
// created until a test adds one. That list belongs to a singleton, so it is emptied again in
// TearDown.
class CreateBattleLobbyTest : public RoomsTest {
protected:
    void SetUp() override {
        RoomsTest::SetUp();
        auto* r = new config::fight::GameOpenConfig;
        r->Id = 1002;
        r->Introduction = "second mode";
        zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
        CTimeMgr::Instance()->mapOpenInfos.clear();
        rooms::installRooms();
    }
    void TearDown() override {
        rooms::uninstallRooms();
        CTimeMgr::Instance()->mapOpenInfos.clear();
        RoomsTest::TearDown();
    }
    // As the lobby's create button opens it, in a press of the lobby.
    CreateBattleLobby* open() {
        return tresk::testsupport::asPressOf(scene, [&] {
            auto* w = dynamic_cast<CreateBattleLobby*>(ui::neighbours::RoomWindows::get().createBattleLobby());
            // EXPECT and a null check are used because a fatal assertion cannot stand in a
            // function that returns a value; the caller may therefore get null.
            EXPECT_NE(w, nullptr);
            if (w != nullptr) scene->addChild(w, 0, "CreateBattleLobby");
            return w;
        });
    }
    bool present() { return scene->getChildByName("CreateBattleLobby") != nullptr; }
    static std::string cell(int k, const char* child) { return "CreateBattleLobby/Root/Cell_" + std::to_string(k) + "/" + child; }
};

TEST_F(CreateBattleLobbyTest, SelectionAndTips) {
    CreateBattleLobby* w = open();
    EXPECT_EQ(w->getSelectedModeMapId(), 1001);
    EXPECT_TRUE(shown(w, cell(1, "Select")));
    EXPECT_FALSE(shown(w, cell(2, "Tips")));
    EXPECT_EQ(textOf(w, cell(2, "Tips")), "second mode");  // from its game-open record
    EXPECT_EQ(textOf(w, cell(3, "Tips")), "tips");         // no record: the layout's text
    pressAt(w, "CreateBattleLobby/Root/Cell_2");
    EXPECT_EQ(w->getSelectedModeMapId(), 1002);
    EXPECT_TRUE(shown(w, cell(2, "Select")));
    EXPECT_TRUE(shown(w, cell(2, "Tips")));
    EXPECT_FALSE(shown(w, cell(1, "Select")));
    // Pressing the selected cell must not work as a toggle: 1002 stays chosen.
    pressAt(w, "CreateBattleLobby/Root/Cell_2");  // the selected cell again
    EXPECT_EQ(w->getSelectedModeMapId(), 1002);
}

TEST_F(CreateBattleLobbyTest, CreateOnlyOnAnOpenMapAndOnlyClosesWhenSent) {
    CreateBattleLobby* w = open();
    pressAt(w, "CreateBattleLobby/Root/Btn_Yes");
    EXPECT_TRUE(roomLobby.calls.empty());
    EXPECT_TRUE(present());
    EXPECT_EQ(tipText(), "the mode is not open now: no room is made");
    SOpenInfo o;
    // 1001 is the mode selected on opening, so this one entry turns the refusal above into a real
    // attempt.
    o.mapId = 1001;
    CTimeMgr::Instance()->mapOpenInfos.push_back(o);
    // With the map open but the send refused, the window has to stay so that the player can press
    // again.
    roomLobby.sendOk = false;
    pressAt(w, "CreateBattleLobby/Root/Btn_Yes");
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(present());
    roomLobby.sendOk = true;
    pressAt(w, "CreateBattleLobby/Root/Btn_Yes");
    EXPECT_EQ(roomLobby.calls.back(), "createGroupTeam 1001 ''");
    EXPECT_FALSE(present());

    // The first window is gone by now, so the back key is tried on a fresh one.
    open();
    backKey();
    EXPECT_FALSE(present());
}

}  // namespace
