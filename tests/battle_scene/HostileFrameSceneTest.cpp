// The relay hands one player's operations to every client as they came, and what they carry
// reaches the battle's views and HUD through the logic events: played here through the real
// battle scene, operations with values no sender makes (voice states past the ranking's icons,
// hero choices of more seats than a camp holds, a battle's end named again, every field of
// every operation at its edges) give a sound picture and a log line. So do the values the
// battle server sets: its frame rate, its frame counts and its runs of empty frames.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "battle/ui/BattleChatLines.h"
#include "battle/ui/SelectHero.h"
#include "testkit/AppWays.h"
#include "battle/ui/UILayer.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "tests/battle/HostileOps.h"
#include "tests/battle_scene/SceneFixture.h"
#include "tests/config/ConfigTestUtil.h"
#include "ui/scene/SceneManager.h"

namespace scenetest {
namespace {

using namespace pto::battle;

constexpr int kOwnSeat = 1;
constexpr int kOwnCamp = 1;

class HostileFrameSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.loaded);
        hooks.install();
        for (int type : {Scene_Start, Scene_Main, Scene_CreativeWorkshop})
            SceneManager::setMaker(type, [] { return engine::Scene::create(); });
        NetworkStatusManager::getSingleton()->setBattleServer("", 0, 0, kOwnSeat, kOwnCamp);
        GameScene::resetBattleStage();
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        SceneManager::destroyInstance();
        hooks.uninstall();
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(kSampleMap);
    }

    // The scene of the map shown, its preloading over.
    GameScene* preloaded(bool single, int mapId = kSampleMap) {
        RoleInfoManager::s_Instance.m_mapInfo = SMapInfo(mapId);
        GameScene* scene = GameScene::create();
        scene->setSingleMode(single);
        tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
        engine::Director::getInstance().mainLoop(0.0f);
        runScene([scene] { return !scene->isPreloading(); }, kFrame, 20);
        return scene;
    }
    // The battle of the map running, the own hero joined; a network battle gets its entry
    // from the server.
    GameScene* start(bool single, int mapId = kSampleMap) {
        GameScene* scene = preloaded(single, mapId);
        if (!single) {
            auto* e = new pto::room::SEnterBattle();
            e->set_seed(9);
            e->set_battlestage(1);
            e->set_framepersecond(30);
            e->set_gamelimittime(60);
            pto::StockMessage<pto::room::SEnterBattle> entry(e);
            scene->processSEnterBattle(&entry, nullptr);
        }
        runScene([scene] { return scene->isBattleStarted(); }, kFrame, 3);
        EXPECT_TRUE(scene->isBattleStarted());
        join(kOwnSeat, kOwnCamp);
        return scene;
    }
    // A seat's hero joins the camp, as the server relays it.
    void join(int seat, int camp) {
        auto* unit = new SFrameUpdate_Impl();
        auto* add = unit->add_frames()->add_cmdaddhero();
        add->set_number(1);
        add->set_playerindex(static_cast<uint32_t>(seat));
        add->set_heroid(kSampleHero);
        add->set_teamindex(static_cast<uint32_t>(camp));
        add->mutable_playerinfo()->set_nickname("p" + std::to_string(seat));
        add->mutable_playerinfo()->set_accountid("a" + std::to_string(seat));
        relay(unit);
        runScene([seat] { return PlayerInfoManager::Instance().getPlayInfoByIndex(seat) != nullptr; }, kFrame, 30);
        EXPECT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(seat), nullptr) << seat;
    }
    // One frame unit in, and the render frames that apply it.
    void relay(SFrameUpdate_Impl* unit) { BattleNet::Instance()->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, unit}); }
    // One packet as the battle server sends it, through the connection's receive path.
    // A packet as the connection's loop thread receives it, on a thread of its own.
    void fromServer(int id, const pto::Message& m) {
        const std::string bytes = std::string(1, static_cast<char>(id)) + m.SerializePartialAsString();
        std::thread loop([&] {
            BattleNet::Instance()->handlePacket(engine::doors::key(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        });
        loop.join();
    }
    void play(SFrameUpdate_Impl* unit) {
        relay(unit);
        runScene([] { return false; }, kFrame, 3);
    }

    static constexpr float kFrame = 1.0f / 30.0f;
    SceneEnvironment env;
    Recorder hooks;
    configtest::LogCapture log;
};

// The ranking row of a seat and the voice icon it shows (-1 for none, -2 without the row).
int shownVoiceIcon(const UILayer& hud, int seat) {
    for (std::size_t row = 0; row < hud.rankNameTexts.size(); ++row) {
        if (!hud.rankNameTexts[row] || hud.rankNameTexts[row]->getTag() != seat) continue;
        int shown = -1;
        for (std::size_t v = 0; v < hud.rankVoiceIcons.size(); ++v) {
            engine::Node* icon = hud.rankVoiceIcons[v][row];
            if (icon && icon->isVisible()) shown = shown == -1 ? static_cast<int>(v) : 99;
        }
        return shown;
    }
    return -2;
}

TEST_F(HostileFrameSceneTest, AVoiceStateNoneOfTheRankingsIconsShowsTheMateAsOut) {
    GameScene* scene = start(false);
    join(2, kOwnCamp);
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    const struct {
        const char* state;  // the voice operation's text
        int icon;           // the mate's icon: the state's, the out one (0) past them
        bool logged;
    } cases[] = {
        {"0", 2, false},          {"-1", 1, false},         {"-2", 0, false},
        {"2", 4, false},          {"3", 0, true},           {"-3", 0, true},
        {"2147483647", 0, true},  {"-2147483648", 0, true}, {"99999999999", 0, true},
        {"-99999999999", 0, true}, {"1", 3, false},
    };
    for (const auto& c : cases) {
        log.lines.clear();
        auto* unit = new SFrameUpdate_Impl();
        auto* chat = unit->add_frames()->add_cmdbattlechat();
        chat->set_number(7);
        chat->set_playerindex(2);
        chat->set_camp(kOwnCamp);
        chat->set_chattype(static_cast<ChatType>(3));
        chat->set_chatmsg(c.state);
        play(unit);
        EXPECT_EQ(shownVoiceIcon(*hud, 2), c.icon) << c.state;
        EXPECT_EQ(log.contains("shown as out"), c.logged) << c.state;
    }
}

TEST_F(HostileFrameSceneTest, HeroChoicesOfMoreSeatsThanACampHoldsAreRefused) {
    GameScene* scene = start(false);
    auto* panel = dynamic_cast<SelectHero*>(scene->getUILayer()->selectHero);
    ASSERT_NE(panel, nullptr);
    panel->show(true);
    auto choose = [](SFrameUpdate* f, uint32_t seat, const std::string& name) {
        auto* pick = f->add_cmdselecthero();
        pick->set_number(seat);
        pick->set_playerindex(seat);
        pick->set_teamindex(kOwnCamp);
        pick->set_heroselectid(0xffffffffu);
        pick->set_herolv(0x80000000u);
        pick->set_nickname(name);
    };
    // Seats from every corner of the range, far more than a camp seats, in one frame.
    auto* unit = new SFrameUpdate_Impl();
    SFrameUpdate* f = unit->add_frames();
    for (uint32_t i = 0; i < 200; ++i) choose(f, i * 21474837u, "s" + std::to_string(i));
    play(unit);
    ASSERT_EQ(panel->teammates().size(), SelectHero::kMaxTeammates);
    EXPECT_TRUE(log.contains("past 12 teammates"));
    auto* list = panel->m_rootNode->getChildByPathAs<engine::ui::ListView>("Root/Team/List");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getItems().size(), SelectHero::kMaxTeammates);
    // A seat the panel holds still changes its choice; another stays out.
    const auto held = static_cast<uint32_t>(panel->teammates()[3].playerIndex);
    unit = new SFrameUpdate_Impl();
    f = unit->add_frames();
    choose(f, held, "again");
    choose(f, 5, "late");
    play(unit);
    ASSERT_EQ(panel->teammates().size(), SelectHero::kMaxTeammates);
    EXPECT_EQ(panel->teammates()[3].nickname, "again");
    for (const SelectTeammateInfo& t : panel->teammates()) EXPECT_NE(t.nickname, "late");
}

TEST_F(HostileFrameSceneTest, ABattlesEndNamedAgainInItsFrameOpensOneResult) {
    struct Case {
        const char* name;
        bool single;
        int map;
        std::vector<int> seats;  // others' seats, each alone in its camp
        void (*ops)(SFrameUpdate*);
    };
    // A local game's frames (and their replays) honour GM texts: a team's end, twice.
    auto teamEndTwice = [](SFrameUpdate* f) {
        for (uint32_t n : {1u, 2u}) {
            auto* gm = f->add_gmcommand();
            gm->set_number(n);
            gm->set_playerindex(kOwnSeat);
            gm->set_commandstring("-teamend 1");
        }
    };
    // On a map ranked by kills a lone leaver ends the match; two leave in one frame.
    auto twoLoneLeavers = [](SFrameUpdate* f) {
        for (uint32_t seat : {2u, 3u}) {
            auto* leave = f->add_cmdleavebattle();
            leave->set_number(seat);
            leave->set_playerindex(seat);
        }
    };
    const std::string params = R"({"A_I_SceneList":[10090],"V_I_Value_ReviveCount":-1)";
    constexpr int freeForAll = 1771, killMap = 1772;
    ASSERT_TRUE(addFreeForAllMap(freeForAll, params + "}"));
    ASSERT_TRUE(addFreeForAllMap(killMap, params + R"(,"V_I_Enum_RankingType":2})"));
    const Case cases[] = {
        {"team end twice, battle royale", true, kSampleMap, {}, teamEndTwice},
        // Off the battle royale a team's end leaves the battle, then ends it.
        {"team end twice, free for all", true, freeForAll, {}, teamEndTwice},
        {"two lone leavers", false, killMap, {2, 3}, twoLoneLeavers},
    };
    for (const Case& c : cases) {
        hooks.results = 0;
        hooks.sent.clear();
        log.lines.clear();
        GameScene::resetBattleStage();
        GameScene* scene = start(c.single, c.map);
        for (int seat : c.seats) join(seat, seat);
        auto* unit = new SFrameUpdate_Impl();
        c.ops(unit->add_frames());
        play(unit);
        EXPECT_FALSE(scene->isRunning()) << c.name;
        EXPECT_EQ(hooks.results, 1) << c.name;
        EXPECT_EQ(hooks.count("pto.room.CAIBattleLogs"), 1) << c.name;  // one set of end reports
        engine::Director::getInstance().reset();
    }
}

TEST_F(HostileFrameSceneTest, EveryFieldOfEveryOperationAtItsEdgesLeavesTheHudSound) {
    GameScene* scene = start(false);
    join(2, kOwnCamp);
    join(3, 2);
    join(4, 2);
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    auto* panel = dynamic_cast<SelectHero*>(hud->selectHero);
    ASSERT_NE(panel, nullptr);
    panel->show(true);
    // The chat lines drawn: at most the box's three, each cut to a line's bytes.
    auto chatSound = [hud] {
        if (!hud->chatList) return true;
        const auto& items = hud->chatList->getItems();
        if (items.size() > 3) return false;
        for (engine::ui::Widget* item : items) {
            auto* t = dynamic_cast<engine::ui::Text*>(
                dynamic_cast<engine::ui::Text*>(item) ? item : item->getChildByName("Text"));
            if (t && t->getString().size() > UILayer::kChatLineBytes) return false;
        }
        return true;
    };
    // Everything but the ends and the leaves first, so that the HUD draws a running battle
    // after it; then all of it, twice, the battle ending in the first.
    auto* unit = new SFrameUpdate_Impl();
    SFrameUpdate* f = unit->add_frames();
    hostile_frame::hostile(f, false);
    f->clear_cmdroomend();
    f->clear_cmdroominvalid();
    play(unit);
    runScene([] { return false; }, kFrame, 30);
    EXPECT_TRUE(scene->isRunning());
    EXPECT_TRUE(chatSound());
    EXPECT_LE(panel->teammates().size(), SelectHero::kMaxTeammates);
    // Its voice states past the icons come from seats nobody holds: refused before the HUD.
    EXPECT_TRUE(log.contains("which nobody holds"));
    EXPECT_EQ(hooks.results, 0);

    unit = new SFrameUpdate_Impl();
    hostile_frame::hostile(unit->add_frames(), true);
    hostile_frame::hostile(unit->add_frames(), true);
    play(unit);
    runScene([] { return false; }, kFrame, 30);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(hooks.results, 1);
    EXPECT_TRUE(chatSound());
}

TEST_F(HostileFrameSceneTest, AFoesLinesToTheOwnCampReachNeitherItsChatNorItsVoiceSlots) {
    GameScene* scene = start(false);
    join(2, kOwnCamp);
    join(3, 2);
    UILayer* hud = scene->getUILayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->chatList, nullptr);
    const struct {
        const char* name;
        uint32_t seat, camp;  // the camp as the sender wrote it
        int type;
        bool shown;
    } cases[] = {
        {"a foe's team line to the own camp", 3, kOwnCamp, 1, false},
        {"a foe's quick message to the own camp", 3, kOwnCamp, 2, false},
        {"a foe's line to all", 3, 0, 1, true},
        {"a mate's team line written to the foes' camp", 2, 2, 1, true},
        {"a mate's quick message written to the foes' camp", 2, 2, 2, true},
    };
    for (const auto& c : cases) {
        // Each case on a battle chat that holds no line yet.
        BattleChatLines::get().leave();
        BattleChatLines::get().join();
        hud->drawChat();
        ASSERT_TRUE(hud->chatList->getItems().empty());
        auto* unit = new SFrameUpdate_Impl();
        auto* chat = unit->add_frames()->add_cmdbattlechat();
        chat->set_number(9);
        chat->set_playerindex(c.seat);
        chat->set_camp(c.camp);
        chat->set_chattype(static_cast<ChatType>(c.type));
        chat->set_chatmsg("hello");
        chat->set_fasttipstype(1);
        play(unit);
        EXPECT_EQ(hud->chatList->getItems().size(), c.shown ? 1u : 0u) << c.name;
    }
    // Voice states: each seat's member id goes to its own camp's slots, whatever camp it wrote.
    auto* unit = new SFrameUpdate_Impl();
    for (const uint32_t seat : {3u, 2u}) {
        auto* voice = unit->add_frames()->add_cmdbattlechat();
        voice->set_number(10);
        voice->set_playerindex(seat);
        voice->set_camp(seat == 3 ? kOwnCamp : 2);
        voice->set_chattype(static_cast<ChatType>(3));
        voice->set_chatmsg("0");
        voice->set_extramparm(std::string(1, static_cast<char>(seat - 2)) + std::string(3, '\0'));
    }
    play(unit);
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    EXPECT_EQ(players.getPlayerIndexByVoiceMemberId(kOwnCamp, 1), 0);
    EXPECT_EQ(players.getPlayerIndexByVoiceMemberId(2, 1), 3);
    EXPECT_EQ(players.getPlayerIndexByVoiceMemberId(kOwnCamp, 0), 2);
    EXPECT_EQ(players.getPlayerIndexByVoiceMemberId(2, 0), 0);
}

// What the battle server sets, through the connection's receive path: rates that bundle no
// frame or a huge number of them, server frames and times past any battle, the frames behind
// them at the ends of the int range, and runs of empty frames message after message. The battle starts and
// steps, and what waits for the world stays bounded in the connection and in the scene.
TEST_F(HostileFrameSceneTest, ServerValuesAtTheirEdgesKeepTheBattleSteppingAndItsBuffersBounded) {
    const struct {
        uint32_t fps, serverFrame;
        int perLogicFrame;
        int target;  // the scene's server frame, from the entry
    } cases[] = {
        {0, 0xffffffffu, 1, 0},
        {29, 5, 1, 0},
        {30, 0x80000000u, 1, 0},
        {90, 0xffffffffu, 3, 0},
        {0xffffffffu, 0xffffffffu, 10, 0},
        {300, 600, 10, 60},
    };
    BattleNet* net = BattleNet::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " frames a second, entered at " + std::to_string(c.serverFrame));
        GameScene::resetBattleStage();
        log.lines.clear();
        GameScene* scene = preloaded(false);
        auto* e = new pto::room::SEnterBattle();
        e->set_seed(9);
        e->set_battlestage(1);
        e->set_serverframe(c.serverFrame);
        e->set_framepersecond(c.fps);
        // The entry's times at the same edges: seconds the clock and the HUD count down.
        e->set_preparetime(c.serverFrame);
        e->set_lastpreparetime(c.serverFrame);
        e->set_gamelimittime(c.serverFrame);
        e->set_extratime(c.serverFrame);
        fromServer(103, pto::StockMessage<pto::room::SEnterBattle>(e));
        runScene([scene] { return scene->isBattleStarted(); }, kFrame, 5);
        ASSERT_TRUE(scene->isBattleStarted());
        EXPECT_EQ(net->m_framesPerLogicFrame.load(), c.perLogicFrame);
        EXPECT_EQ(scene->getServerFrame(), c.target);

        // The own hero joins in the first logic frame the server sends.
        SFrameMessage joining;
        joining.set_startframe(1);
        auto* add = joining.add_messages()->mutable_cframe()->add_cmdaddhero();
        add->set_number(1);
        add->set_playerindex(kOwnSeat);
        add->set_heroid(kSampleHero);
        add->set_teamindex(kOwnCamp);
        add->mutable_playerinfo()->set_nickname("own");
        add->mutable_playerinfo()->set_accountid("own");
        if (c.perLogicFrame > 1)
            joining.add_messages()->set_wframe(static_cast<uint32_t>(c.perLogicFrame - 1));
        fromServer(10, joining);
        runScene([] { return PlayerInfoManager::Instance().getPlayInfoByIndex(kOwnSeat) != nullptr; }, kFrame,
                 30);
        ASSERT_NE(PlayerInfoManager::Instance().getPlayInfoByIndex(kOwnSeat), nullptr);

        // A server frame past any battle is ignored; the frames behind the server at the ends
        // of the int range, and a count of the server's units past it, play on.
        SServerFrame past;
        past.set_serverframe(0xffffffffu);
        fromServer(13, past);
        int taken = 0;
        EXPECT_FALSE(net->takeServerFrame(taken));
        for (const int frame : {INT32_MIN, INT32_MAX, 0}) {
            scene->setServerFrame(frame);
            net->m_logicFramesBuilt.store(INT32_MAX);
            runScene([] { return false; }, kFrame, 2);
        }

        // Runs of empty frames, message after message.
        const int before = BattleManager::ConstInstance()->getFrameCount();
        SFrameMessage flood;
        flood.set_startframe(static_cast<uint32_t>(c.perLogicFrame + 1));
        flood.add_messages()->mutable_cframe();
        flood.add_messages()->set_wframe(BattleNet::kMaxEmptyRun);
        for (int i = 0; i < 3; ++i) {
            fromServer(10, flood);
            runScene([] { return false; }, kFrame, 2);
            EXPECT_LE(scene->bufferedUnits(), GameScene::kMaxBufferedUnits);
        }
        EXPECT_TRUE(log.contains("frames held for the battle already"));
        EXPECT_GT(BattleManager::ConstInstance()->getFrameCount(), before);
        std::vector<BattleNet::Unit> waiting;
        net->FetchProtocols(waiting);
        EXPECT_LE(waiting.size() * static_cast<std::size_t>(c.perLogicFrame), BattleNet::kMaxHeldFrames);
        for (auto& u : waiting) delete u.message;
        engine::Director::getInstance().reset();
    }
}

}  // namespace
}  // namespace scenetest
