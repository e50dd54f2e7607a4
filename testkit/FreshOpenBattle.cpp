// The fresh-open check in the battle scene: a class the battle scene builds itself is run in a
// local battle on a map of the sample root, entered as the lobby's single battle enters one. The
// maps tried are one of each kind the sample holds (its map type and room type, which pick the
// battle's mode: football, battle royale, PvE, red packet, activity...), in id order; the class
// runs in the first whose scene opens it through its own opener (on the run's state, else on a
// new player's, for what a battle builds only in the tutorial). There the battle is its home:
// the state is rebuilt in it, a group that takes the app out of it drops its message as one that
// leaves the lobby does, and the groups are the stores' and the battle's own (the logic
// connection's handlers the battle registered at its entry, found by their tokens).
#include <set>
#include <string>
#include <utility>

#include "battle/scene/GameScene.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Director.h"
#include "mapinfo/SMapInfo.h"
#include "session/LogicNet.h"
#include "session/SessionLinks.h"
#include "battle/battle.pb.h"
#include "common/common.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "testkit/ServerMessages.h"
#include "testkit/FreshOpenImpl.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "ui/scene/SceneManager.h"
#include "session/ReplaySystem.h"
#include "room/room.pb.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ReplaySystemCalls.h"
#include "engine/Ref.h"

namespace tresk::testkit {

namespace {

// A local battle is up within this many frames of its entry, or it is said not to come.
constexpr int kBattleEntryFrames = 300;
// The hero the check picks (the relay battle's), once the scene had this long to pick its own.
constexpr uint32_t kPickedHero = 3000000;
constexpr int kPickAfterFrames = 90;
// The match a live watch observes.
constexpr uint64_t kWatchedMatch = 880001;

GameScene* battleRunning() {
    GameScene* game = GameScene::current();
    SceneManager* sm = SceneManager::Instance();
    if (game == nullptr || sm == nullptr || sm->getSceneType() != Scene_Game) return nullptr;
    return engine::Director::getInstance().getRunningScene() == game ? game : nullptr;
}

}  // namespace

bool FreshOpen::Impl::atHome() {
    if (homeScene != 0 && homeScene != Scene_Game) return atSceneHome();
    if (battleMap == 0) return inLobby();
    GameScene* game = battleRunning();
    return game != nullptr && game->serial() == battleSerial;
}

void FreshOpen::Impl::enterHome() {
    if (!inLobby()) enterLobby();
    if (battleMap != 0) enterBattle(battleMap);
    else if (homeScene != 0) enterScene(homeScene);
}

// In a new player's state the guide's sync puts the tutorial at its first step (the one before
// the first the sample's guide table rewards), the rest of it as the run's state has it.
void FreshOpen::Impl::newPlayerGuide() {
    if (!newPlayer) return;
    const int id = zeph::net::ProtocolMap::idOf<pto::common::SSyncUserGuide>();
    pto::common::SSyncUserGuide guide;
    if (auto it = baseServed.find(id); it != baseServed.end()) guide.ParsePartialFromString(it->second);
    guide.set_step(0);
    guide.set_guideversion(CUserGuideMgr::kGuideVersion);
    deliver(id, guide.SerializePartialAsString());
}

// Each class starts at the lobby; one of the battle scene's finds its battle at its opening.
void FreshOpen::Impl::homeFor(const std::string& cls) {
    (void)cls;
    closeWindows();
    newPlayer = false;
    battleMap = 0;
    battleSerial = 0;
    battleWhy.clear();
    battleEntry = BattleEntry::Local;
    homeScene = 0;
    homeSerial = 0;
    partsHome = false;
    groups.resize(lobbyGroups);
    if (!inLobby()) enterLobby();
}

// One map of each kind of the sample root, in id order.
std::vector<int> FreshOpen::Impl::battleMaps() {
    std::vector<int> out;
    std::set<std::pair<int, int>> kinds;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::fight::GameOpenConfig::runtime_typeid())) {
        if (conf == nullptr) continue;
        const SMapInfo map(id);
        if (kinds.insert({map.GetMapType(), map.GetRoomType()}).second) out.push_back(id);
    }
    return out;
}

std::string FreshOpen::Impl::entryName(BattleEntry entry) {
    switch (entry) {
        case BattleEntry::Local: return "a local battle";
        case BattleEntry::Replay: return "the replay of a recorded local battle";
        case BattleEntry::LiveWatch: return "a live match watched over the battle relay";
    }
    return "";
}

// The handlers registered on the logic connection from here on have tokens above this mark.
uint64_t FreshOpen::Impl::handlersMark() {
    auto& invoker = LogicNet::Instance()->m_invoker;
    const uint64_t mark =
        invoker.registerHandler(engine::doors::key(), kProbeId, [](pto::Message*, zeph::net::PtoWatcher*) {});
    invoker.unregisterHandler(engine::doors::key(), kProbeId);
    return mark;
}

// The battle scene on the map, entered from the lobby in the way battleEntry says: a local
// battle as the lobby's single battle enters one, or watched; "" once it runs (its own layers
// taken), else why not.
std::string FreshOpen::Impl::enterBattle(int map) {
    if (battleEntry == BattleEntry::Replay) return enterReplay();
    if (battleEntry == BattleEntry::LiveWatch) return enterLiveWatch(map);
    if (!inLobby()) enterLobby();
    closeWindows();
    // The handlers the battle registers from here are its own.
    const uint64_t mark = handlersMark();
    // As the lobby's single-battle button enters it.
    testsupport::asPressOf(lobby(), [map] { MainScene::enterSingleBattle(map); });
    return awaitBattle(true, mark);
}

std::string FreshOpen::Impl::awaitBattle(bool pickHero, uint64_t mark) {
    auto& invoker = LogicNet::Instance()->m_invoker;
    GameScene* game = nullptr;
    for (int i = 0; i < kBattleEntryFrames; ++i) {
        frame();
        answerAll();
        game = battleRunning();
        if (game != nullptr && game->isBattleStarted()) break;
    }
    if (game == nullptr || !game->isBattleStarted())
        return std::string(game == nullptr ? "the battle scene did not come" : "its battle did not start") +
               " within " + std::to_string(kBattleEntryFrames) + " frames";
    // The own hero, picked as the hero choice sends its pick (the sample's first hero), when the
    // scene has not picked one by itself. A watcher has none.
    bool picked = false;
    for (int i = 0; pickHero && i < kBattleEntryFrames && game == battleRunning() && game->getLocalPlayerKey() < 0; ++i) {
        if (!picked && i >= kPickAfterFrames) {
            auto* add = new pto::battle::COperateMessage__AddHero();
            add->set_heroid(kPickedHero);
            picked = testsupport::asPressOf(game, [add] { return session::BattleLink::get().sendCmd(add, true); });
        }
        frame();
        answerAll();
    }
    if (game != battleRunning()) return "the battle ended as it began";
    mi->windows.baseSettled(*mi);
    battleSerial = game->serial();
    mi->server.takeRequests();
    // The battle's own group, once per run of a class.
    if (groups.size() == lobbyGroups) {
        std::vector<int> own;
        for (const MonkeyMessages::Schema& s : mi->messages.schemas)
            if (invoker.current(engine::doors::key(), s.id).token > mark) own.push_back(s.id);
        bool wanted = o.groups.empty();
        for (const std::string& g : o.groups) wanted = wanted || std::string(kBattleHandlers).find(g) != std::string::npos;
        if (!own.empty() && wanted)
            groups.push_back({kBattleHandlers, own, nullptr});
    }
    return "";
}

// The replay of a local battle the app recorded (the battle scene records each it plays; one is
// played and left first when the recent list holds none), started as the replay window's play
// press on its first row starts it.
std::string FreshOpen::Impl::enterReplay() {
    if (!inLobby()) enterLobby();
    closeWindows();
    ReplaySystem* replays = ReplaySystem::getInstance();
    if (replays->recentList().empty()) {
        const std::vector<int> maps = battleMaps();
        if (maps.empty()) return "the sample holds no map to record a battle on";
        battleEntry = BattleEntry::Local;
        const std::string why = enterBattle(maps.front());
        battleEntry = BattleEntry::Replay;
        enterLobby();
        if (!why.empty()) return "the local battle to record: " + why;
        if (replays->recentList().empty()) return "the local battle played was recorded in no replay";
    }
    closeWindows();
    const engine::RefPtr<MainScene> home(lobby());
    if (!home) return "the lobby is not running";
    const engine::RefPtr<engine::Node> window(testsupport::asPressOf(home.get(), [&] {
        return ui::neighbours::Neighbour<ui::neighbours::ReplaySystemCalls>::get().create(home.get());
    }));
    if (!window) return "the replay window did not open";
    if (window->getParent() == nullptr) home->addChild(window.get(), 0, "ReplaySystem");
    frame();
    answerAll();
    engine::Node* play = nullptr;
    window->forEachInTree([&play](engine::Node* n) {
        bool up = true;
        for (const engine::Node* at = n; at != nullptr && up; at = at->getParent()) up = at->isVisible();
        if (play == nullptr && up && n->getName() == "Btn_Play" && n->getTag() == 0) play = n;
    });
    if (play == nullptr) return "the replay window shows no row to play";
    const uint64_t mark = handlersMark();
    press(topOf(play), nullptr, play);
    return awaitBattle(false, mark);
}

// A live match on the map watched: a relay on 127.0.0.1 runs it, and the server's answer to the
// lobby's watch press names the relay as the match to observe.
std::string FreshOpen::Impl::enterLiveWatch(int map) {
    if (!inLobby()) enterLobby();
    closeWindows();
    const uint64_t mark = handlersMark();
    const int port = mi->scenes.startWatchRelay();
    if (port == 0) return "the battle relay did not open";
    pto::room::SMatchObserveStart watch = observeStartAt(kWatchedMatch, port, static_cast<uint32_t>(map));
    watch.set_framename("watched");
    pto::room::OBPlayerInfo* watched = watch.mutable_battleplayerinfo();
    watched->set_userid("monkey-watched");
    watched->set_nickname("watched");
    deliver(zeph::net::ProtocolMap::idOf<pto::room::SMatchObserveStart>(), watch.SerializePartialAsString());
    const std::string why = awaitBattle(false, mark);
    if (why.empty()) mi->scenes.watchRelayFor(battleSerial);
    return why;
}

// A class of the battle scene's: in its battle, through the scene's own opener; the first time,
// in the first battle of the sample's kinds whose scene opens it.
FreshOpen::Impl::Opened FreshOpen::Impl::openInBattle(const std::string& cls) {
    Opened out;
    auto tryHere = [&]() -> bool {
        mi->server.takeRequests();
        unanswered.clear();
        // The battle scene's opener runs as the player's tap on the running scene.
        if (!testsupport::asPressOf(scene(), [&] { return ui::neighbours::SceneWindows::open(cls); })) return false;
        frame();
        answerAll();
        frame();
        engine::Node* w = ui::neighbours::SceneWindows::shown(cls);
        if (w == nullptr || monkeyClassOf(w) != cls) return false;
        out.window = engine::RefPtr<engine::Node>(w);
        out.top = engine::RefPtr<engine::Node>(topOf(w));
        battleOpened.push_back(out.window);
        out.how = "through the battle scene's own opener, in a local battle on map " + std::to_string(battleMap);
        return true;
    };
    if (!battleWhy.empty()) {
        out.why = battleWhy;
        return out;
    }
    if (battleMap != 0) {
        if (!atHome()) {
            out.why = "its battle on map " + std::to_string(battleMap) + " is not running";
        } else if (!tryHere()) {
            out.why = "the battle scene's own opener opened nothing on map " + std::to_string(battleMap);
        }
        return out;
    }
    // The run's own state first, then a new player's (a battle that opens a window only for one).
    std::string tried;
    for (const bool newcomer : {false, true}) {
        newPlayer = newcomer;
        if (newcomer) rebuild();
        for (const int map : battleMaps()) {
            const SMapInfo info(map);
            const std::string kind = "map " + std::to_string(map) + " (type " + std::to_string(info.GetMapType()) +
                                     ", room " + std::to_string(info.GetRoomType()) + (newcomer ? ", a new player" : "") + ")";
            battleMap = map;
            const std::string why = enterBattle(map);
            if (why.empty() && tryHere()) {
                if (newcomer) out.how += ", a new player's (the tutorial at its first step)";
                return out;
            }
            tried += (tried.empty() ? "" : "; ") + kind + (why.empty() ? ": opened nothing" : ": " + why);
            closeWindows();
            battleMap = 0;
            battleSerial = 0;
            groups.resize(lobbyGroups);
            enterLobby();
        }
    }
    newPlayer = false;
    out.why = battleWhy = "the battle scene opened it in a local battle on none of the sample's kinds of map (" + tried + ")";
    return out;
}

}  // namespace tresk::testkit
