// The lobby with the real room windows installed: the creation window asks for a room, the
// group-open message opens the camp-row room or the workshop map's room, members fill it and
// the player leaves.

#include <gtest/gtest.h>

#include "data/clock/CTimeMgr.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/lobby/LobbyMatchAnswer.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/features/rooms/CreateCustomTeam.h"
#include "ui/features/rooms/CreateCustomTeam2.h"
#include "ui/features/rooms/CreateRoomHUD.h"
#include "ui/features/rooms/RoomsAnswer.h"

namespace lobbytest {
namespace {

// Answers for a map with two camps of two places each. The workshop room built on it therefore has
// 2 + 2 = 4 camp positions, the count checked further down.
struct TwoCamps : ui::neighbours::CustomRoomCalls {
    bool hasPlayEditor() override { return true; }
    bool camps(std::vector<ui::neighbours::CampRule>& out) override {
        out = {{"Red", 2}, {"Blue", 2}};
        return true;
    }
};

TEST_F(LobbyTest, CreateARoomThenOpenFillAndLeaveBothCustomRooms) {
    addMap(1001, 5, 3);
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    rooms::installRooms();
    lobby::installLobbyMatchCalls();
    TwoCamps camps;
    // The double is a local of this test, so the neighbour has to let go of it before the function
    // returns; the install(nullptr) at the end does that.
    korvo_util::Neighbour<ui::neighbours::CustomRoomCalls>::swap(&camps);
    SOpenInfo open;
    open.mapId = 1001;
    CTimeMgr::Instance()->mapOpenInfos.push_back(open);

    engine::Node* hud = pressLobby([] { return ui::neighbours::RoomWindows::get().createRoomHUD(nullptr, 0, 0); });
    ASSERT_NE(hud, nullptr);
    s->addChild(hud, 0, "CreateRoomHUD");
    tresk::testsupport::asPressOf(hud, [hud] { static_cast<CreateRoomHUD*>(hud)->onClickCreateButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(s->getChildByName("CreateRoomHUD"), nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CGroupUp>()));
    // The window is already gone here; the request it sent has to carry the map from the open
    // list.
    EXPECT_EQ(h->sentOf<pto::room::CGroupUp>(idOf<pto::room::CGroupUp>()).back().mapinfo().systemmapinfo().mapid(), 1001u);

    // Both kinds of room go into the lobby under the name CreateTeam, so the cast to the class is
    // what tells them apart: an official map opens CreateCustomTeam, a custom one
    // CreateCustomTeam2.
    fireGroupOpen(officialMap(1001));
    auto* campRows = dynamic_cast<CreateCustomTeam*>(s->getChildByName("CreateTeam"));
    ASSERT_NE(campRows, nullptr);
    fillRoom({{"U1", 1}, {"U2", 2}});
    EXPECT_TRUE(campRows->getSelfIsCaptain());
    EXPECT_EQ(campRows->getMemberCount(), 2);
    tresk::testsupport::asPressOf(campRows, [&] { campRows->onClickLeaveButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CQuitGroup>()));

    workshop.known = true;
    pto::room::MapInfo custom;
    custom.mutable_custommapinfo()->set_mapid(901);
    custom.mutable_custommapinfo()->set_versionflag(pto::mapeditor::VersionFlag_1);
    fireGroupOpen(custom);
    auto* workshopRoom = dynamic_cast<CreateCustomTeam2*>(s->getChildByName("CreateTeam"));
    ASSERT_NE(workshopRoom, nullptr);
    EXPECT_EQ(workshopRoom->getCampPositionCount(), 4);
    // Places count from 1 through the camps and on into the spectators. With two camps of two,
    // place 3 opens camp 2 and place 5 is the first past the four camp places.
    fillRoom({{"U1", 1}, {"U2", 3}, {"U3", 5}});
    EXPECT_EQ(workshopRoom->GetUserId(5), "U2");  // camp 2's first place: row 3 + 2
    EXPECT_EQ(workshopRoom->GetUserId(7), "U3");  // the first spectator place
    tresk::testsupport::asPressOf(workshopRoom, [&] { workshopRoom->onClickLeaveButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);
    // The first room has already sent one quit, so two are awaited; a wait for one would be met by
    // the earlier message.
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CQuitGroup>(), 2));

    // The open list belongs to a singleton and would carry map 1001 into the next test.
    CTimeMgr::Instance()->mapOpenInfos.clear();
    korvo_util::Neighbour<ui::neighbours::CustomRoomCalls>::install(nullptr);
    lobby::uninstallLobbyMatchCalls();
    rooms::uninstallRooms();
}

}  // namespace
}  // namespace lobbytest
