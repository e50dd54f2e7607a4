// Starting a battle through the app's links: the battle stage across the roads out of a
// battle and back in, the lobby's match-start hand-over to the battle (start time and custom
// map), and the practice window's single game. Real scenes (the lobby, the battle scene) on
// the screen bench with the loopback logic server; the battle server's messages are handed to
// the battle connection as its loop would queue them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/AppLinks.h"
#include "app/scenes/PlaceholderScenes.h"
#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/model/RandNum.h"
#include "battle/scene/GameScene.h"
#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "data/Neighbours.h"
#include "data/LobbyNeighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "equip/equip.pb.h"
#include "logic/logic.pb.h"
#include "net/ProtocolMap.h"
#include "room/room.pb.h"
#include "session/BattleLinks.h"
#include "session/BattleNet.h"
#include "session/ReplaySystem.h"
#include "tests/battle_scene/SceneFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/DifficultyHUD.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/CommonScene.h"
#include "testkit/AppWays.h"
#include "ui/scene/SceneManager.h"
#include "user/user.pb.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WorkshopMgr.h"

namespace battlestartlinkstest {
namespace {

namespace fs = std::filesystem;
using Touch = engine::ui::TouchEventType;

template <class T>
int idOf() {
    return zeph::net::ProtocolMap::idOf<T>();
}

// A UDP port on 127.0.0.1 that takes datagrams and never answers: the battle connection
// stays connecting, so what it sends waits in its queue for the test to read.
class SilentBattleServer {
public:
    SilentBattleServer() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~SilentBattleServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class BattleStartLinks : public ::testing::Test {
protected:
    static constexpr int kSeat = 1;

    BattleStartLinks() {
        SceneManager::destroyInstance();
        tresk::testsupport::addUiText(3004, "not sent");
        app::installLinks();
        app::registerSceneMakers();
        // The login scene's own road (address lookup, platform login) is not what is tested.
        SceneManager::setMaker(Scene_Start, [] { return engine::createObject<CommonScene>(); });
        auto& self = RoleInfoManager::s_Instance.m_selfInfo;
        self.userId = "U1";
        self.nickName = "Me";
        self.level = 10;
    }
    ~BattleStartLinks() override {
        engine::Director::getInstance().reset();
        app::uninstallLinks();
        MessageTip::deinit();
        PopBoxesManager::destroy();
        SceneManager::destroyInstance();
        for (int type : {Scene_Update, Scene_Start, Scene_Main, Scene_Game, Scene_City, Scene_CreativeWorkshop,
                         Scene_PetFighting})
            SceneManager::setMaker(type, nullptr);
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        RoleInfoManager::s_Instance.m_difficulty = 0;
        BattleDataManager::Instance().clearAll();
    }

    static SceneManager* sm() { return SceneManager::Instance(); }
    static GameScene* battle() { return GameScene::current(); }

    bool runUntil(const std::function<bool()>& done, int limit = 60) {
        for (int i = 0; i < limit && !done(); ++i) h.step();
        return done();
    }
    // Each as the press on the running scene that leads there (the start's play, the lobby's
    // practice button).
    static void pressOnScene(const std::function<void()>& press) {
        tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(), press);
    }
    MainScene* enterLobby() {
        pressOnScene([] { sm()->enterMainScene(false); });
        h.step();
        return dynamic_cast<MainScene*>(sm()->getMainScene());
    }
    // A battle scene has taken its entry and run logic frames.
    static bool playing() {
        const BattleManager* bm = BattleManager::ConstInstance();
        return battle() != nullptr && battle()->isBattleStarted() && bm != nullptr && bm->getFrameCount() > 0;
    }
    bool startPractice() {
        pressOnScene([] { sm()->enterExerciseGame(); });
        return runUntil(playing);
    }

    pto::room::SMatchStart matchStart(uint32_t startTime, const std::string& defineMap) const {
        pto::room::SMatchStart m;
        m.set_playerindex(kSeat);
        m.set_teamindex(1);
        auto* mi = m.mutable_matchinfo();
        mi->set_ip("127.0.0.1");
        mi->set_port(static_cast<uint32_t>(battleServer.port()));
        mi->set_matchid(77);
        mi->set_starttime(startTime);
        if (!defineMap.empty()) mi->set_definemapinfo(defineMap);
        mi->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(scenetest::kSampleMap);
        return m;
    }
    // The lobby takes a match start from the logic server; the battle scene is entered and
    // has sent its start record.
    bool receiveMatchStart(const pto::room::SMatchStart& m) {
        if (!h.deliver(idOf<pto::room::SMatchStart>(), m)) return false;
        return runUntil([] { return battle() != nullptr && !battle()->isPreloading(); });
    }
    // The battle server's entry and a frame in which the own hero joins.
    static void serverEntry(uint32_t stage, uint32_t seed) {
        auto* e = new pto::room::SEnterBattle();
        e->set_seed(seed);
        e->set_battlestage(stage);
        e->set_framepersecond(30);
        e->set_gamelimittime(60);
        BattleNet::Instance()->processProtocol(engine::doors::key(),
            {idOf<pto::room::SEnterBattle>(), new pto::StockMessage<pto::room::SEnterBattle>(e)});
    }
    static void serverFrameWithOwnHero() {
        auto* unit = new pto::battle::SFrameUpdate_Impl();
        auto* add = unit->add_frames()->add_cmdaddhero();
        add->set_number(2);
        add->set_playerindex(kSeat);
        add->set_heroid(scenetest::kSampleHero);
        add->set_teamindex(1);
        add->mutable_playerinfo()->set_accountid("U1");
        BattleNet::Instance()->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, unit});
    }
    bool networkBattle(const pto::room::SMatchStart& m) {
        if (!receiveMatchStart(m)) return false;
        serverEntry(1, 31);
        serverFrameWithOwnHero();
        return runUntil(playing);
    }
    // The start record the battle scene queued for the battle server.
    static std::vector<pto::battle::CNetReset> queuedStartRecords() {
        std::vector<pto::battle::CNetReset> out;
        for (auto& c : BattleNet::Instance()->takeCommands()) {
            if (auto* m = pto::message_cast<pto::battle::CNetReset>(c.message)) out.push_back(*m);
            delete c.message;
        }
        return out;
    }
    // The newest replay the recorder has filed.
    std::string recordedReplay() const {
        fs::path newest;
        for (const auto& e : fs::recursive_directory_iterator(env.replayDir)) {
            if (e.path().extension() != ".replay" || e.path().filename() == ReplaySystem::kCurrentName) continue;
            if (newest.empty() || fs::last_write_time(e.path()) > fs::last_write_time(newest)) newest = e.path();
        }
        return newest.string();
    }
    // The texts of the tips a scene shows.
    static std::vector<std::string> tipsOn(engine::Node* scene) {
        std::vector<std::string> out;
        for (engine::Node* c : scene->getChildren()) {
            if (c->getName() != "MessageTip") continue;
            auto* text = c->getChildByPathAs<engine::ui::Text>("MessageTip/Root/Cell/Tips");
            out.push_back(text != nullptr ? text->getString() : "<no text>");
        }
        return out;
    }
    // Level 4 and OK in the practice window over the lobby.
    static void practiceLevel4(MainScene* lobby) {
        // In the press of the lobby's practice button.
        DifficultyHUD* hud =
            tresk::testsupport::openedInPressOf<DifficultyHUD>(lobby, lobby, "DifficultyHUD", 0, [] {
                DifficultyHUD* made = DifficultyHUD::create();
                if (made != nullptr) made->show();
                return made;
            });
        ASSERT_NE(hud, nullptr);
        tresk::testsupport::asPressOf(hud, [&] {
            tresk::testsupport::asPressOf(hud, [&] {
                hud->onClickSelect(hud->getRootNode()->getChildByPath("Root/Wnd/Main/Level_4"), Touch::Ended);
            });
        });
        tresk::testsupport::asPressOf(hud, [&] { hud->onClickOK(nullptr, Touch::Ended); });
    }

    tresk::testsupport::ScreenTestHarness h;
    scenetest::SceneEnvironment env;
    SilentBattleServer battleServer;
};

// Each road out of a battle and into the next ends with the next entry taken and its first
// logic frame run.
TEST_F(BattleStartLinks, EveryRoadIntoTheNextBattleTakesItsEntry) {
    struct Case {
        const char* name;
        std::function<bool()> first;   // plays a battle
        std::function<void()> leave;   // leaves it
        int stageAfterLeaving;
        std::function<bool()> next;    // starts the next battle and runs it
    };
    const Case cases[] = {
        {"practice, the settings panel's exit, logout, login, practice",
         [this] { return enterLobby() != nullptr && startPractice(); },
         [this] {
             SettingPanel* panel = tresk::testsupport::openedInPressOf<SettingPanel>(
                 battle(), battle(), "SettingPanel", 10,
                 [](const auto&... a) { return SettingPanel::createSettingPanel(a...); }, true, true, true);
             ASSERT_NE(panel, nullptr);
             tresk::testsupport::asPressOf(panel, [&] { panel->onClickExit(nullptr, Touch::Ended); });
             // The platform's answer to the logout, read in the scene manager's step.
             tresk::testsupport::asSceneStep([] { SceneManager::logoutCallBack(false); });
             h.step();
         },
         -1, [this] { return h.connect() && enterLobby() != nullptr && startPractice(); }},
        {"a network battle replaced by the lobby, the next match start",
         [this] { return h.connect() && enterLobby() != nullptr && networkBattle(matchStart(1, "")); },
         [this] {
             pressOnScene([] { sm()->enterMainScene(false); });
             h.step();
         },
         1,
         [this] {
             if (!h.deliver(idOf<pto::room::SMatchStart>(), matchStart(2, ""))) return false;
             h.step();
             EXPECT_EQ(GameScene::battleStage(), -1);  // the lobby's match start cleared it
             if (!runUntil([] { return battle() != nullptr && !battle()->isPreloading(); })) return false;
             serverEntry(1, 32);
             serverFrameWithOwnHero();
             return runUntil(playing);
         }},
        {"a network battle ended by a forced logout, then practice",
         [this] { return h.connect() && enterLobby() != nullptr && networkBattle(matchStart(1, "")); },
         [this] {
             tresk::testsupport::asSceneStep([] { SceneManager::logoutCallBack(true); });
             h.step();
         },
         1, [this] { return startPractice(); }},
        {"a battle replaced by the lobby, then its replay",
         [this] { return enterLobby() != nullptr && startPractice(); },
         [this] {
             scenetest::runScene([] { return false; }, 1.0f / 30.0f, 10);
             pressOnScene([] { sm()->enterMainScene(false); });
             h.step();
         },
         1,
         [this] {
             auto* lobby = dynamic_cast<MainScene*>(sm()->getMainScene());
             const std::string file = recordedReplay();
             if (lobby == nullptr || file.empty() ||
                 !tresk::testsupport::asPressOf(lobby, [&] { return lobby->StartReplay(file.c_str()); }))
                 return false;
             return runUntil(playing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.first());
        ASSERT_EQ(GameScene::battleStage(), 1);
        c.leave();
        ASSERT_EQ(battle(), nullptr);
        EXPECT_EQ(GameScene::battleStage(), c.stageAfterLeaving);
        EXPECT_TRUE(c.next());
        EXPECT_EQ(GameScene::battleStage(), 1);
        // Back to the lobby for the next case (which ends a replay), the stage as a new
        // process has it.
        pressOnScene([] { sm()->enterMainScene(false); });
        h.step();
        GameScene::resetBattleStage();
        h.disconnect();
    }
}

TEST_F(BattleStartLinks, ARepeatedEntryOfTheSameStageIsStillIgnored) {
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterLobby(), nullptr);
    ASSERT_TRUE(networkBattle(matchStart(1, "")));
    const int frames = BattleManager::ConstInstance()->getFrameCount();
    h.logs.clear();
    serverEntry(1, 999);
    h.step();
    EXPECT_TRUE(h.logs.contains("battle entry of stage 1 not above 1 ignored"));
    EXPECT_EQ(RandNum::Instance().seed(), 31);
    EXPECT_GE(BattleManager::ConstInstance()->getFrameCount(), frames);  // the same world goes on
}

// The match start's time and custom map reach the battle: the start record carries the map,
// the battle log the time.
TEST_F(BattleStartLinks, TheMatchStartHandsItsTimeAndMapToTheBattle) {
    constexpr uint32_t kStart = 1700000123;
    const std::string map("\x0a\x03" "abc", 5);
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterLobby(), nullptr);
    ASSERT_TRUE(receiveMatchStart(matchStart(kStart, map)));
    const auto records = queuedStartRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().definemapinfo(), map);
    EXPECT_TRUE(records.front().isfirst());
    EXPECT_EQ(records.front().matchid(), 77u);

    serverEntry(1, 31);
    serverFrameWithOwnHero();
    ASSERT_TRUE(runUntil([] { return playing() && PlayerInfoManager::Instance().getPlayInfoByIndex(kSeat) != nullptr; }));
    EXPECT_EQ(BattleDataManager::Instance().getBattleStartTime(), static_cast<int32_t>(kStart));
    // The battle's leave button.
    tresk::testsupport::asPressOf(battle(), [] { battle()->sendLeaveBattle(); });
    ASSERT_TRUE(h.waitForSent(idOf<pto::room::CBattleLogInfo>()));
    const auto logs = h.sentOf<pto::room::CBattleLogInfo>(idOf<pto::room::CBattleLogInfo>());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].starttime(), kStart);

    // A server time beyond the 32-bit field saturates instead of wrapping.
    korvo_util::Neighbour<data::BattleDataNeighbour>::get().setStartTime(int64_t{1} << 40);
    EXPECT_EQ(BattleDataManager::Instance().getBattleStartTime(), INT32_MAX);
}

// The practice window's level 4 starts a local game in single mode; the user status reaches
// the server when connected, and its refusal shows the not-sent tip once.
TEST_F(BattleStartLinks, ThePracticeWindowStartsItsSingleGame) {
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "disconnected");
        if (connected) {
            ASSERT_TRUE(h.connect());
        }
        MainScene* lobby = enterLobby();
        ASSERT_NE(lobby, nullptr);
        MessageTip::deinit();
        practiceLevel4(lobby);
        EXPECT_EQ(RoleInfoManager::s_Instance.m_difficulty, 4);
        EXPECT_EQ(tipsOn(lobby), connected ? std::vector<std::string>{} : std::vector<std::string>{"not sent"});
        if (connected) {
            ASSERT_TRUE(h.waitForSent(idOf<pto::user::CUpdateUserStatus>()));
            const auto sent = h.sentOf<pto::user::CUpdateUserStatus>(idOf<pto::user::CUpdateUserStatus>());
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(static_cast<int>(sent[0].status()), 1);
            EXPECT_TRUE(sent[0].alonegame());
        }
        ASSERT_TRUE(runUntil(playing));
        EXPECT_TRUE(battle()->isSingleMode());
        EXPECT_EQ(GameScene::battleStage(), 1);
        EXPECT_EQ(BattleDataManager::Instance().getBattleStartTime(),
                  static_cast<int32_t>(tresk::testsupport::ScreenTestHarness::serverSeconds.load()));
        pressOnScene([] { sm()->enterMainScene(false); });
        h.step();
        h.disconnect();
    }
}

// A replay of a single game records the server time as its start.
TEST_F(BattleStartLinks, ASingleGameReplayRecordsTheServerTime) {
    ASSERT_NE(enterLobby(), nullptr);
    ASSERT_TRUE(startPractice());
    scenetest::runScene([] { return false; }, 1.0f / 30.0f, 10);
    MainScene* lobby = enterLobby();
    ASSERT_NE(lobby, nullptr);
    BattleDataManager::Instance().setBattleStartTime(0);
    const std::string file = recordedReplay();
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(tresk::testsupport::asPressOf(lobby, [&] { return lobby->StartReplay(file.c_str()); }));
    ASSERT_TRUE(runUntil(playing));
    EXPECT_EQ(BattleDataManager::Instance().getBattleStartTime(),
              static_cast<int32_t>(tresk::testsupport::ScreenTestHarness::serverSeconds.load()));
}

// The own hero's join in a local game reads the built scene and the map through the app: on a
// pet map a single game brings the chosen pets and the chosen main card; the practice scene (the
// fixed scene) brings neither, whatever the map says.
TEST_F(BattleStartLinks, ASinglePetMapGameBringsTheChosenPetsAndPracticeDoesNot) {
    constexpr int kPet = 10001;        // the sample's pet card (type 105)
    constexpr int kMainCard = 20001;   // a main card (type 100)
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterLobby(), nullptr);
    pto::logic::SSyncEnhanceInfo cards;
    for (int id : {kPet, kMainCard}) {
        auto* e = cards.add_enhanceinfos();
        e->set_uid(static_cast<uint32_t>(id));
        e->set_level(1);
        e->set_curlevelpourtimes(0);
        e->set_unlocked(true);
        e->set_choosedsite(0);
    }
    ASSERT_TRUE(h.deliver(idOf<pto::logic::SSyncEnhanceInfo>(), cards));
    h.handleAll();
    auto& store = session::EnhanceQueryLink::get();
    const auto pets = store.GetChooseEnhanceInfos(105);
    ASSERT_EQ(pets.size(), 1u);
    ASSERT_NE(pets[0].levelSkillId, 0u);
    const int mainSkill = store.GetMainChooseId(100);
    ASSERT_GT(mainSkill, 0);

    auto onPetMap = [] {
        SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
        map = SMapInfo(scenetest::kSampleMap);
        ASSERT_NE(map.parseValues, nullptr);
        map.parseValues->init(R"({"V_I_Bool_Pet": 1})", true);
    };
    // The own hero's join as the hero selection sends it.
    auto joinOwnHero = [this] {
        auto* add = new pto::battle::COperateMessage__AddHero();
        add->set_heroid(scenetest::kSampleHero);
        tresk::testsupport::asPressOf(battle(), [&] { BattleNet::Instance()->SendCmd(add, true); });
        return runUntil([] { return battle()->isSelfInited(); });
    };
    auto ownHero = [] {
        const PlayInfo* own = nullptr;
        for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
            if (p->common.accountId == "U1") own = p;
        return own;
    };
    auto enhanceSkill = [](const PlayInfo* p) {
        const auto* hero = dynamic_cast<const Hero*>(BattleManager::Instance()->findHeroByKey(p->common.key));
        return hero != nullptr ? hero->getSkillRandom().GetEnhanceSkillId() : -1;
    };

    onPetMap();
    pressOnScene([] { sm()->enterSingleGame(); });
    ASSERT_TRUE(runUntil(playing));
    ASSERT_TRUE(joinOwnHero());
    const PlayInfo* own = ownHero();
    ASSERT_EQ(own->pets.size(), 1u);
    EXPECT_EQ(own->pets[0].ids[0], static_cast<int32_t>(pets[0].levelSkillId));
    EXPECT_EQ(enhanceSkill(own), mainSkill);

    pressOnScene([] { sm()->enterMainScene(false); });
    h.step();
    onPetMap();
    ASSERT_TRUE(startPractice());
    ASSERT_TRUE(joinOwnHero());
    own = ownHero();
    EXPECT_TRUE(own->pets.empty());
    EXPECT_EQ(enhanceSkill(own), 0);
    pressOnScene([] { sm()->enterMainScene(false); });
    h.step();
}

constexpr int kPveMap = 7001;  // its first stage is the sample's record 501

// Two more stages of the PvE map, beside the sample's first.
void addPveStages() {
    for (const auto& [id, play, data] : {std::tuple{502, "PVE/forest2.play", "PVE/forest1.data"},
                                         std::tuple{503, "PVE/forest3.play", "PVE/forest3.data"}}) {
        auto* r = new config::fight::PVELevelConfig();
        r->Id = id;
        r->Name = "Stage " + std::to_string(id);
        r->PlayFile = play;
        r->DataFile = data;
        zeph::xconf::TableConfigs::registerConf(config::fight::PVELevelConfig::runtime_typeid(), r);
    }
}

// A PvE match start on its second stage: the lobby builds that level of the documents the
// level table generates, and the entered battle scene plays it and counts it as level 2.
TEST_F(BattleStartLinks, APveMatchStartPlaysItsStageOfTheGeneratedDocuments) {
    addPveStages();
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterLobby(), nullptr);
    auto m = matchStart(1, "");
    m.mutable_matchinfo()->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(kPveMap);
    m.set_pvelevel(2);
    ASSERT_TRUE(networkBattle(m));

    WorkshopMgr& mgr = WorkshopMgr::Instance();
    EXPECT_EQ(ViewScene::get().workshopLevelNumber(), 2);
    // The HUD's revive offer and team rows go by the workshop's play editor.
    EXPECT_TRUE(ViewScene::get().hasPlayEditor());
    EXPECT_EQ(mgr.m_iCurLevelNum, 2);
    EXPECT_EQ(RoleInfoManager::s_Instance.m_pveLevelIndex, -1) << "the scene takes the stage once";
    ASSERT_TRUE(mgr.m_pPlayEditorMgr && mgr.m_pDataEditorMgr && mgr.m_pMapEditorMgr);
    const LogicPlayMgr* rules = mgr.m_pPlayEditorMgr->GetPlayMgr();
    EXPECT_EQ(BattleManager::Instance()->getLogicPlayMgr(), rules);
    ASSERT_NE(rules->curLevel(), nullptr);
    EXPECT_EQ(rules->curLevel()->pveLevelId, 502);
    ASSERT_NE(mgr.m_pMapEditorMgr->GetCurLevel(), nullptr);
    EXPECT_EQ(mgr.m_pMapEditorMgr->GetCurLevel()->pveLevelId, 502);
    // Stages 501 and 502 share one data file: one data level serves both.
    ASSERT_NE(mgr.m_pDataEditorMgr->curLevel(), nullptr);
    EXPECT_EQ(mgr.m_pDataEditorMgr->curLevel()->pveLevelId, 501);
    pressOnScene([] { sm()->enterMainScene(false); });
    h.step();
    mgr.DeinitGameData();
}

// The equipment a hero brought into a PvE map comes with it into the next level: the level
// change keeps it with the hero's level data, and the hero made again at the next level wears it.
TEST_F(BattleStartLinks, APveLevelChangeRemakesTheHeroWithWhatItBrought) {
    addPveStages();
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterLobby(), nullptr);
    auto m = matchStart(1, "");
    m.mutable_matchinfo()->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(kPveMap);
    m.set_pvelevel(1);
    ASSERT_TRUE(receiveMatchStart(m));
    serverEntry(1, 31);
    pto::equip::SPVEBringInfo brought;
    auto* item = brought.add_bringinfos();
    item->set_id(1230001);
    auto* pro = item->mutable_proinfos()->add_proinfos();
    pro->set_protype(3);
    pro->set_provalue(40);
    auto* unit = new pto::battle::SFrameUpdate_Impl();
    auto* add = unit->add_frames()->add_cmdaddhero();
    add->set_number(2);
    add->set_playerindex(kSeat);
    add->set_heroid(scenetest::kSampleHero);
    add->set_teamindex(1);
    add->mutable_playerinfo()->set_accountid("U1");
    add->set_pvebringdata(brought.SerializeAsString());
    BattleNet::Instance()->processProtocol(engine::doors::key(), {BattleNet::kFrameUnitId, unit});
    ASSERT_TRUE(runUntil(playing));

    auto ownHero = []() -> const Hero* {
        const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(kSeat);
        if (p == nullptr || BattleManager::Instance() == nullptr) return nullptr;
        return dynamic_cast<const Hero*>(BattleManager::Instance()->findHeroByKey(p->common.key));
    };
    const Hero* before = ownHero();
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->getBringInfo(), nullptr);

    // The battle's own step runs a level change it was asked for.
    tresk::testsupport::asSceneStep([] { battle()->ChangeLevel(1); });
    EXPECT_EQ(ViewScene::get().workshopLevelNumber(), 2);
    const Hero* after = ownHero();
    ASSERT_NE(after, nullptr);
    ASSERT_NE(after->getBringInfo(), nullptr);
    EXPECT_EQ(after->getBringInfo()->SerializeAsString(), brought.SerializeAsString());

    pressOnScene([] { sm()->enterMainScene(false); });
    h.step();
    WorkshopMgr::Instance().DeinitGameData();
}

// A room battle on the player's own workshop map: the entered scene plays by the open
// document's editors, stamps the map's play time and counts the level it switches to.
TEST_F(BattleStartLinks, ARoomBattleOnAWorkshopMapPlaysByTheOpenDocument) {
    const tresk::testsupport::ScratchFolder external("battle-workshop");
    engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                engine::HostValue(external.string()));
    auto& workshop = korvo_util::Neighbour<data::WorkshopNeighbour>::get();
    ASSERT_TRUE(h.connect());
    ASSERT_NE(enterLobby(), nullptr);
    workshop.Init();
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    ASSERT_TRUE(mgr.InitCurMapInfo(0, 0, -1));
    ASSERT_TRUE(workshop.InitGameData());  // the room opens the chosen map's document
    ASSERT_EQ(mgr.m_pCurMapInfo->lastplaytime(), 0u);

    auto m = matchStart(1, "");
    m.mutable_matchinfo()->mutable_mapinfo()->clear_systemmapinfo();
    m.mutable_matchinfo()->mutable_mapinfo()->mutable_custommapinfo()->set_mapid(workshop.currentMapId());
    ASSERT_TRUE(networkBattle(m));
    EXPECT_EQ(RoleInfoManager::s_Instance.m_mapInfo.kind, SMapInfo::kCustom);
    ASSERT_TRUE(mgr.m_pPlayEditorMgr && mgr.m_pDataEditorMgr);
    EXPECT_EQ(BattleManager::Instance()->getLogicPlayMgr(), mgr.m_pPlayEditorMgr->GetPlayMgr());
    EXPECT_GT(mgr.m_pCurMapInfo->lastplaytime(), 0u) << "the entry stamps the map's play time";
    EXPECT_EQ(ViewScene::get().workshopLevelNumber(), 1);
    EXPECT_TRUE(ViewScene::get().hasPlayEditor());

    // The battle's own step runs a level change it was asked for.
    tresk::testsupport::asSceneStep([] { battle()->ChangeLevel(1); });
    EXPECT_EQ(ViewScene::get().workshopLevelNumber(), 2);
    EXPECT_EQ(BattleManager::Instance()->getLogicPlayMgr(), mgr.m_pPlayEditorMgr->GetPlayMgr());
    ASSERT_NE(mgr.m_pDataEditorMgr->curLevel(), nullptr);

    pressOnScene([] { sm()->enterMainScene(false); });
    h.step();
    workshop.Deinit();
    engine::HostBridge::getInstance().reset();
}

}  // namespace
}  // namespace battlestartlinkstest
