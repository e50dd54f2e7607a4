// The lobby opens each activity room from its group-open message: the red-packet room on its
// map, the three-hero and battle-royale rooms on the old layout, each answering what it owns.

#include "config/Role/RewardRecords.h"
#include "config/item/ItemRecords.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/features/teamroom/ActivityRoomsAnswer.h"
#include "ui/features/teamroom/CreateTeamRedPacket.h"
#include "ui/features/teamroom/CreateTeamThreeHero.h"
#include "ui/features/teamroom/CreateTeam_PUBG.h"

namespace lobbytest {
namespace {

struct LevelData : FakeWorkshop {
    using FakeWorkshop::InitGameData;
    bool InitGameData(const std::string&) override { return true; }
};

void ownLevelMap(int id, int mapType) {
    auto* r = new config::fight::GameOpenConfig();
    r->Id = id;
    r->MapType = mapType;
    r->RoomType = 2;
    r->MapParams = R"({"V_T_MapPath": "maps/own.tmx"})";
    zeph::xconf::TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), r);
}

TEST_F(LobbyTest, EachActivityRoomOpensFromItsGroupOpen) {
    LevelData levels;
    korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&levels);
    ownLevelMap(CreateTeamRedPacket::kMapId, 5);
    ownLevelMap(1201, 8);
    addMap(1001, 1, 2);
    auto* stake = new config::Role::BattleGroundsBetConfig();
    stake->Id = 1;
    stake->Stake = std::make_unique<config::item::ItemInfo>();
    stake->Stake->Count = 100;
    zeph::xconf::TableConfigs::registerConf(config::Role::BattleGroundsBetConfig::runtime_typeid(), stake);
    ASSERT_TRUE(h->connect());
    MainScene* s = enter(false);
    rooms::installActivityRooms();

    fireGroupOpen(officialMap(CreateTeamRedPacket::kMapId));
    auto* red = dynamic_cast<CreateTeamRedPacket*>(s->getChildByName("CreateTeam"));
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getLocalZOrder(), 0);
    EXPECT_NE(red->getRootNode(), nullptr);
    // The room answers the matching codes itself: the wait window opens in it, not in the lobby.
    fireErrorCode(0, 40);
    EXPECT_NE(red->getChildByName("SennaruMatchingView"), nullptr);
    EXPECT_EQ(s->getChildByName("SennaruMatchingView"), nullptr);
    fireErrorCode(16);
    EXPECT_EQ(red->getChildByName("SennaruMatchingView"), nullptr);
    // Each room is left before the next group opens: an open room is the lobby's top window.
    tresk::testsupport::asPressOf(red, [&] { red->onClickLeaveButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);

    fireGroupOpen(officialMap(1201));
    auto* three = dynamic_cast<CreateTeamThreeHero*>(s->getChildByName("CreateTeam"));
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getLocalZOrder(), 0);
    tresk::testsupport::asPressOf(three, [&] { three->onClickLeaveButton(nullptr, matchflow::TouchType::Ended); });

    fireGroupOpen(officialMap(1001));
    auto* pubg = dynamic_cast<CreateTeam_PUBG*>(s->getChildByName("CreateTeam"));
    ASSERT_NE(pubg, nullptr);
    EXPECT_EQ(pubg->getLocalZOrder(), 100);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CSetBetItem>()));  // its stake goes out at once

    tresk::testsupport::asPressOf(pubg, [&] { pubg->onClickLeaveButton(nullptr, matchflow::TouchType::Ended); });
    EXPECT_EQ(s->getChildByName("CreateTeam"), nullptr);
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CQuitGroup>(), 3));
    rooms::uninstallActivityRooms();
    korvo_util::Neighbour<data::WorkshopNeighbour>::swap(&workshop);
}

}  // namespace
}  // namespace lobbytest
