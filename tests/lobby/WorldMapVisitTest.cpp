// A PvE world visit in the real lobby on the app's answers: the PvE button opens the world map,
// map selection hands a group back, the play button asks for the match on the loopback
// connection (decoded here), the lobby entered again reopens the map, and a refused request or
// too little stamina leaves the return marker alone.

#include "app/Answers.h"
#include "testkit/AppWays.h"
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/pve/CPveStageDataMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/ui/ScrollView.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/features/bag/BuyPhysicalView.h"
#include "ui/features/pveworld/SelectMapView.h"
#include "ui/features/pveworld/WorldMapView.h"
#include "ui/lobby/LobbyMatchAnswer.h"
#include "ui/neighbours/JumpTargetCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace lobbytest {
namespace {

class WorldMapVisitTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        configrows::row<config::common::SvrGameConfig>(CPveStageDataMgr::kStageGroupsSetting)->Value = "5001|5002|5003|5004";
        configrows::row<config::common::SvrGameConfig>(WorldMapView::kMultiStaminaSetting)->Value = "2:0";
        for (int id : {5001, 5002, 5003, 5004})
            configrows::row<config::fight::GameOpenConfig>(id)->MapParams =
                "{\"V_I_Value_MaxLevel\":10,\"V_I_Value_Consume\":5}";
        addText(WorldMapView::kTextNoStamina, "Tired");
        pve().Clear();
        pve().Init();
        app::installLobbyModeAnswer();
        app::installWorldMapAnswer();
        app::installJumpTargetAnswer();
        lobby::installLobbyMatchCalls();
    }
    void TearDown() override {
        lobby::uninstallLobbyMatchCalls();
        app::uninstallJumpTargetAnswer();
        app::uninstallWorldMapAnswer();
        app::uninstallLobbyModeAnswer();
        pve().Deinit();
        pve().Clear();
        LobbyTest::TearDown();
    }
    static CPveStageDataMgr& pve() { return *CPveStageDataMgr::Instance(); }
    // The level data: 5001 finished long ago, `last` played just now, and the stamina.
    void levels(int last, int stamina, bool multiReward = false) {
        pto::room2::SShowUserLevelData m;
        for (int id : {5001, last}) {
            auto* e = m.add_userlevels();
            e->set_mapid(id);
            e->set_iscostpower(true);
            if (multiReward) e->set_multireward(false);
            e->set_maxlevel(id == 5001 ? 10 : 2);
            e->set_lastdatatime(id == 5001 ? 100 : 200);
        }
        m.set_powernumber(stamina);
        m.set_maxpowernumber(100);
        receive(m);
    }
    WorldMapView* worldMap() { return dynamic_cast<WorldMapView*>(lobby()->getChildByName(WorldMapView::kClassName)); }
};

TEST_F(WorldMapVisitTest, OpenChooseStartAndComeBack) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(h->connect());
    levels(5001, 50);
    tresk::testsupport::asPressOf(s, [&] { s->touchPVEMainBtn(nullptr, engine::ui::TouchEventType::Ended); });
    WorldMapView* map = worldMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getLocalZOrder(), 100);
    EXPECT_EQ(map->selectedMapId(), 5001u);

    // Map selection: the carousel dragged to the second group, then enter.
    press(map->root()->getChildByPath("Root/Wnd/Map/NewMap/Btn"));
    auto* select = dynamic_cast<SelectMapView*>(map->getChildByName(SelectMapView::kClassName));
    ASSERT_NE(select, nullptr);
    h->frames(2);
    select->cardList()->getInnerContainer()->setPosition(engine::Vec2(-select->cardWidth(), 0));
    h->step();
    press(select->root()->getChildByPath("Root/Wnd/Info/Unlock/Btn"));
    EXPECT_EQ(map->getChildByName(SelectMapView::kClassName), nullptr);
    ASSERT_EQ(map->selectedMapId(), 5003u);

    press(map->root()->getChildByPath("Root/Wnd/Btn"));
    ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchUp>()));
    auto sent = h->sentOf<pto::room::CMatchUp>(idOf<pto::room::CMatchUp>());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapinfo().systemmapinfo().mapid(), 5003u);
    EXPECT_EQ(sent[0].awardmagnification(), 1);
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, WorldMapView::kReturnToWorldMap);

    // After the battle the lobby opens the world map again, on the map played last.
    levels(5003, 45);
    pressLobby([] { SceneManager::Instance()->enterGameScene(true); });
    h->frames(2);
    ASSERT_EQ(SceneManager::Instance()->getSceneType(), Scene_Game);
    pressLobby([] { SceneManager::Instance()->enterMainScene(false); });
    h->frames(2);
    ASSERT_NE(lobby(), nullptr);
    map = worldMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->selectedMapId(), 5003u);
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, 0);

    // The jump view's group goes through the same rule.
    ui::neighbours::Neighbour<ui::neighbours::JumpTargetCalls>::get().selectWorldMap(map, 0);
    EXPECT_EQ(map->selectedMapId(), 5001u);
}

// The world map's return marker belongs to its match request: the server's refusal ends it, and so
// does another match asked from the same lobby, so a later battle brings back a lobby without the
// world map; through its own battle it still opens. A switch to a scene that is no battle ends it
// too (the city, the start scene of a logout).
TEST_F(WorldMapVisitTest, TheReturnMarkerEndsWithItsRequest) {
    struct Case {
        const char* what;
        bool refused, otherMatch;
        int scene;
        bool reopens;
    } cases[] = {{"its own battle", false, false, Scene_Game, true},
                 {"refused, then another battle", true, false, Scene_Game, false},
                 {"another match asked, then its battle", false, true, Scene_Game, false},
                 {"refused, then the city", true, false, Scene_City, false},
                 {"its own, then the city", false, false, Scene_City, false},
                 {"refused, then the logout's start scene", true, false, Scene_Start, false}};  // the logout last: it closes the connection
    size_t matchUps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainScene* s = enter();
        ASSERT_NE(s, nullptr);
        if (!h->connected()) {
            ASSERT_TRUE(h->connect());
        }
        levels(5001, 50);
        tresk::testsupport::asPressOf(s, [&] { s->touchPVEMainBtn(nullptr, engine::ui::TouchEventType::Ended); });
        WorldMapView* map = worldMap();
        ASSERT_NE(map, nullptr);
        press(map->root()->getChildByPath("Root/Wnd/Btn"));
        ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchUp>(), ++matchUps));
        ASSERT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, WorldMapView::kReturnToWorldMap);
        if (c.refused) {
            pto::room::SErrorCode refused;
            refused.set_errorcode(pto::room::EERRORCODE_2);
            receive(refused);
        }
        tresk::testsupport::closeAsPress(map);
        h->step();
        if (c.otherMatch) {
            ASSERT_TRUE(pressLobby([] { return MainScene::sendCMatchUp(6001, 1); }));
            ASSERT_TRUE(h->waitForSent(idOf<pto::room::CMatchUp>(), ++matchUps));
        }
        const bool kept = !c.refused && !c.otherMatch;
        EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, kept ? WorldMapView::kReturnToWorldMap : 0);

        pressLobby([&] {
            if (c.scene == Scene_Start)
                SceneManager::Instance()->enterStartScene(false);
            else
                SceneManager::Instance()->enterScene(c.scene, false);
        });
        h->frames(2);
        ASSERT_EQ(SceneManager::Instance()->getSceneType(), c.scene);
        EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, c.reopens ? WorldMapView::kReturnToWorldMap : 0);
        levels(5001, 50);
        ASSERT_NE(enter(), nullptr);
        h->frames(2);
        EXPECT_EQ(worldMap() != nullptr, c.reopens);
        EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, 0);
        if (WorldMapView* again = worldMap()) tresk::testsupport::closeAsPress(again);
        h->step();
    }
}

TEST_F(WorldMapVisitTest, ARefusedRequestOrTooLittleStaminaKeepsTheMarker) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    levels(5001, 50);
    tresk::testsupport::asPressOf(s, [&] { s->touchPVEMainBtn(nullptr, engine::ui::TouchEventType::Ended); });
    WorldMapView* map = worldMap();
    ASSERT_NE(map, nullptr);
    // Not connected: the lobby refuses the request with its own tip.
    press(map->root()->getChildByPath("Root/Wnd/Btn"));
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, 0);
    EXPECT_FALSE(tips().empty());

    // Too little stamina: the tip and the stamina purchase, nothing asked.
    levels(5001, 3);
    tresk::testsupport::closeAsPress(map);
    tresk::testsupport::asPressOf(s, [&] { s->touchPVEMainBtn(nullptr, engine::ui::TouchEventType::Ended); });
    map = worldMap();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(h->connect());
    press(map->root()->getChildByPath("Root/Wnd/Btn"));
    EXPECT_NE(lobby()->getChildByName(BuyPhysicalView::kName), nullptr);
    EXPECT_TRUE(h->sentFrames(idOf<pto::room::CMatchUp>()).empty());
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, 0);
}

// A multi-stamina factor whose product with the cost lies past an int holds the cost at the
// largest: the run cannot be paid, where the wrapped cost was negative and let it start.
TEST_F(WorldMapVisitTest, AStaminaFactorPastAnIntHoldsTheCostAtTheLargest) {
    configrows::row<config::common::SvrGameConfig>(WorldMapView::kMultiStaminaSetting)->Value = "500000000:0";
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    levels(5001, 50, true);
    tresk::testsupport::asPressOf(s, [&] { s->touchPVEMainBtn(nullptr, engine::ui::TouchEventType::Ended); });
    WorldMapView* map = worldMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->canPlay());
    VIPDataMgr::Instance()->m_vipLevel = 0;
    map->onCheckMultiStamina(true);
    VIPDataMgr::Instance()->m_vipLevel = -1;
    EXPECT_EQ(nodes::getText(map->root()->getChildByPath("Root/Wnd/Btn/Num")), "2147483647");
    EXPECT_FALSE(map->canPlay());
    map->onCheckMultiStamina(false);
}

}  // namespace
}  // namespace lobbytest
