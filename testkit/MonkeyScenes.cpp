// The monkey's other scenes, and back: the city on the server's answer to the lobby's city
// button, the workshop editor by the create-map dialog's OK, a single battle by the lobby's easy
// battle, the pet fighting scene (no lobby path leads there) directly, and a battle over the
// battle relay. That battle steps with the frames: the relay ticks once a frame, after what the
// battle connection queued went out, and the frame starts once what the relay sent is in.
#include <cstdio>
#include <functional>

#include "battle/scene/GameScene.h"
#include "net/ProtocolMap.h"
#include "room/room.pb.h"
#include "session/BattleNet.h"
#include "testkit/MonkeyScenes.h"
#include "testkit/AppWays.h"
#include "testkit/MonkeyWatchdog.h"
#include "testkit/Spawn.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "workshop/screens/CreateCustomMapHUD.h"

namespace tresk::testkit {

using zeph::net::ProtocolMap;

namespace {
// Two passes of the battle connection's thread from now, so one ran whole (or the connection is
// gone, and with it the passes).
std::function<bool()> battlePasses(BattleNet* net) {
    const uint64_t from = net->passCount();
    return [net, from] {
        if (net->passCount() >= from + 2 || !net->isConnected()) return true;
        net->wake();
        return false;
    };
}
constexpr int kRelayMap = 1001;  // the sample's battle map
constexpr int kRelayEntryFrames = 120;
}  // namespace

std::string MonkeySceneState::sceneName(int type) {
    switch (type) {
        case Scene_Update: return "update";
        case Scene_Start: return "start";
        case Scene_Main: return "lobby";
        case Scene_Game: return "battle";
        case Scene_City: return "city";
        case Scene_CreativeWorkshop: return "workshop editor";
        case Scene_PetFighting: return "pet fighting";
        default: return "scene " + std::to_string(type);
    }
}
void MonkeySceneState::noteScene(float dt) {
    if (!launched_ || SceneManager::Instance() == nullptr || windows_.running() == nullptr) return;
    std::string current = sceneName(windows_.sm()->getSceneType());
    if (current == "battle" && overRelay.relay != nullptr) current = "battle over the relay";
    if (current != now) {
        ledgerAfter(now);
        now = current;
        visits[now].entered++;
        defaults = korvo_util::seams::defaultsRun();
    }
    visits[now].seconds += dt;
}

// The seam ledger's check over a stay in a scene: a default that ran there and the waiting list
// does not name is a seam nobody answers in that scene (each problem said once).
void MonkeySceneState::ledgerAfter(const std::string& scene) {
    if (scene.empty()) return;
    faults_.checkRuns[MonkeySceneState::kLedgerCheck]++;
    ledgerScenes.insert(scene);
    for (const std::string& p : unlistedDefaults(defaults, waitingListPath()))
        if (ledgerSeen.insert(p).second) faults_.fault("scene " + scene, "ledger", p);
}

// Once a scene's leave is read nothing of that scene reaches the server: its windows' input,
// timers and schedules in the leave's frame are cut with it.
void MonkeySceneState::judgeLeaveInput(const std::string& scene, const std::string& input, uint64_t sent) {
    if (sent == 0) return;
    const auto asked = server_.takeRequests();
    faults_.fault(scene.empty() ? "the scene" : scene, "leave input",
          "the " + scene + " sent " + std::to_string(sent) + " frame(s) after its leave was read, with " + input +
              " in that frame (the frame's requests: " + (asked.empty() ? std::string("none kept") : messages_.names(asked)) + ")");
}

// The app's ways into its other scenes, and back: the city on the server's answer to the
// lobby's city button, the workshop editor by the create-map dialog's OK, a single battle by
// the lobby's easy battle, the pet fighting scene (no lobby path leads there) directly.
std::string MonkeySceneState::scene() {
    MainScene* lobby = GuiJumpManager::runningLobby();
    const bool inLobby = lobby != nullptr && windows_.running() == lobby;
    endRelayBattleIfLeft();
    if (!inLobby && choices_.chance(40)) return leaveInFrame();
    if (!inLobby || choices_.chance(20)) {
        needs_.note("scene: back to the lobby from the " + now);
        const std::string from = now;
        needs_.goLobby();
        return "scene: back to the lobby from the " + from;
    }
    switch (choices_.draw(5)) {
        case 4: return relayBattle(*lobby);
        case 0: {
            needs_.note("scene: the city");
            server_.takeRequests();
            tresk::testsupport::asPressOf(lobby, [&] { GuiJumpManager::runOpener(*lobby, "touchEnterCity", 0); });
            frames_.frames(1);
            const std::string answered = needs_.answerRequests(server_.takeRequests());
            frames_.frames(3);
            return "scene: the city button" + (answered.empty() ? std::string(", not answered") : ", answered " + answered) + ", now the " + now;
        }
        case 1: {
            needs_.note("scene: the workshop editor");
            CreateCustomMapHUD* dialog =
                tresk::testsupport::asPressOf(lobby, [&] { return CreateCustomMapHUD::openNewMap(lobby); });
            if (dialog == nullptr) return "scene: no create-map dialog";
            frames_.frames(1);
            tresk::testsupport::asPressOf(dialog, [&] { dialog->onClickOk(dialog); });
            frames_.frames(3);
            return "scene: the create-map dialog's OK, now the " + now;
        }
        case 2:
            needs_.note("scene: a single battle");
            tresk::testsupport::asPressOf(lobby, [&] { lobby->touchEasyAIBattle(nullptr, engine::ui::TouchEventType::Ended); });
            frames_.frames(3);
            return "scene: a single battle, now the " + now;
        default:
            needs_.note("scene: pet fighting");
            tresk::testsupport::asPressOf(lobby, [this] { windows_.sm()->enterPetfightingScene(false); });
            frames_.frames(3);
            return "scene: pet fighting, now the " + now;
    }
}

// The scene left for the lobby with input in the frame of the leave, as a player's second
// press lands: the leave read in the frame's step, before the windows' updates, then that
// frame's queued tap on the leaving scene's top window, the switch on the next frame. The
// scene is cut by then: its windows act for nobody; what the lobby draws is checked.
std::string MonkeySceneState::leaveInFrame() {
    frames_.settle();  // an earlier step's answers are handled before the leave's frame, not in it
    const std::string from = now;
    engine::Node* top = windows_.topWindow();
    engine::Node* root = top != nullptr ? needs_.innermostWindow(top) : windows_.running();
    std::vector<engine::ui::Widget*> widgets;
    if (root != nullptr) windows_.widgetsBelow(root, widgets);
    std::string input = "no input";
    std::optional<engine::Vec2> at;
    server_.takeRequests();
    if (!widgets.empty()) {
        engine::ui::Widget* w = choices_.oneOf(widgets);
        at = windows_.centreOf(w);
        input = "a tap on " + (top != nullptr ? windows_.nameOf(top) : std::string("the scene")) + "/" + w->getName();
    }
    // Switched to the lobby already (its scene not running yet), entering it again leaves
    // nothing: the scene stays and takes the input, as it should.
    const bool leaves = windows_.sm()->getSceneType() != Scene_Main;
    needs_.note("scene: the " + from + " left inside a frame, then " + input);
    const uint64_t sent = frames_.frameReading([] { tresk::testsupport::asSceneStep([] { MonkeyWindowState::sm()->enterMainScene(false); }); }, at);
    if (leaves) judgeLeaveInput(from, input, sent);
    frames_.frames(3);
    endRelayBattleIfLeft();
    const std::string answered = needs_.answerRequests(server_.takeRequests());
    windows_.noteNewWindows(needs_.counts());
    faults_.checkWindows("scene leave");
    return "scene: the " + from + (leaves ? "" : " (the lobby's already)") + " left inside a frame with " + input + ", now the " + now +
           (answered.empty() ? "" : ", answered " + answered);
}

// A battle whose connection runs: the match start names the relay's address, as the match
// server's does, and the battle connects to it; the relay seats the player, starts the match
// once its hero is in (the select-hero panel's pick, sent as it sends it) and relays frames
// a tick a frame until the monkey leaves. Meanwhile the message steps send battle and proxy
// messages built from their messages_.schemas through it.

// Its own battle scene: a battle entered later (a watch, a replay) connects elsewhere.
bool MonkeySceneState::relayBattleRunning() const {
    return overRelay.relay != nullptr && windows_.sm()->getSceneType() == Scene_Game && GameScene::current() != nullptr &&
           GameScene::current()->serial() == overRelay.scene;
}
void MonkeySceneState::endRelayBattle() {
    if (overRelay.relay == nullptr) return;
    overRelay.relay->stop();
    overRelay.relay.reset();
}
// The relay goes with its battle: once the monkey is elsewhere nobody plays on it.
void MonkeySceneState::endRelayBattleIfLeft() {
    if (overRelay.relay != nullptr && !relayBattleRunning()) endRelayBattle();
}

std::string MonkeySceneState::relayBattle(MainScene& lobby) {
    needs_.note("scene: a battle over the relay");
    if (startRelay(1) == 0) return "scene: a battle over the relay: the relay did not open";
    pto::room::SMatchStart start;
    start.set_playerindex(1);
    start.set_teamindex(1);
    auto* info = start.mutable_matchinfo();
    info->set_ip("127.0.0.1");
    info->set_port(static_cast<uint32_t>(overRelay.relay->port()));
    info->set_matchid(static_cast<uint64_t>(900 + overRelay.battles));
    info->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(kRelayMap);
    (void)lobby;
    if (!server_.logic->hasClient() || !server_.logic->sendMessage(ProtocolMap::idOf<pto::room::SMatchStart>(), start)) {
        endRelayBattle();
        return "scene: a battle over the relay: no logic connection for the match start";
    }
    needs_.noteSent();
    frames_.settle();
    // The battle scene, its connection to the relay and the hero's pick, bounded in frames.
    bool picked = false;
    int entryFrames = 0;
    // The scene switch and the preload run on frames, the relay's ticks with them; the
    // connection on the machine's time, which each frame's hand-over waits out, so the
    // frames the entry takes are the seed's.
    while (entryFrames++ < kRelayEntryFrames) {
        frames_.frame();
        GameScene* game = GameScene::current();
        if (windows_.sm()->getSceneType() != Scene_Game || game == nullptr) continue;
        if (overRelay.scene == 0) overRelay.scene = game->serial();
        BattleNet* net = BattleNet::Instance();
        if (net == nullptr) continue;
        if (!picked && net->isConnected()) {
            auto* add = new pto::battle::COperateMessage__AddHero();
            add->set_heroid(3000000);
            // The pick is a press on the select-hero panel (on the scene while the panel is not up).
            engine::Node* panel = game;
            game->forEachInTree([&panel, game](engine::Node* n) {
                if (panel == game && n->getName() == "SelectHero") panel = n;
            });
            picked = tresk::testsupport::asPressOf(panel, [&] { return net->SendCmd(add, true); });
        }
        if (game->isBattleStarted() && overRelay.relay->frame() > 0) break;
    }
    ++overRelay.battles;
    GameScene* game = GameScene::current();
    const bool started = game != nullptr && game->isBattleStarted();
    overRelay.state = started ? "" : std::string(windows_.sm()->getSceneType() != Scene_Game ? "the battle scene did not come"
                                            : !picked ? "the battle connection did not come up"
                                                      : "the relay's match did not start");
    std::string what = "scene: a battle over the relay" + (started ? ", the battle runs (relay frame " + std::to_string(overRelay.relay->frame()) + ")"
                                                                    : ": " + overRelay.state) + ", now the " + now;
    // The first messages while it starts (as many whatever the machine's load: the walk's).
    for (int k = 0; k < 2 && started && !messages_.battleSchemas.empty() && relayBattleRunning(); ++k)
        what += "; " + battleMessage();
    return what;
}

int MonkeySceneState::startWatchRelay() {
    // Nobody plays on it: its frames run from the start, to the watcher alone.
    return startRelay(0);
}

int MonkeySceneState::startRelay(int players) {
    endRelayBattle();
    BattleRelay::Options ro;
    ro.players = players;
    ro.loss = ro.duplicate = ro.reorder = 0;
    ro.tickMs = 33;
    ro.stepped = true;
    ro.endFrame = 30 * 600;
    overRelay.relay = std::make_unique<BattleRelay>(ro);
    overRelay.scene = 0;
    if (!overRelay.relay->ok()) {
        overRelay.relay.reset();
        return 0;
    }
    overRelay.relay->start();
    return overRelay.relay->port();
}

// What the relay sent and the battle connection's answers have landed: every reliable command of
// either end acknowledged (a large frame message goes in pieces, as the acknowledgements come),
// then a whole pass of the battle connection's thread took in the rest.
void MonkeySceneState::relaySettled(BattleNet* net) {
    const uint64_t from = overRelay.relay->turns();
    monkeyAwait("the relay's reliable sends acknowledged", [this, net, from] { return overRelay.relay->lastQuietTurn() > from || !net->isConnected(); });
    monkeyAwait("the battle connection's reliable sends acknowledged",
                [net, passes = battlePasses(net)] { return (passes() && net->reliableInFlight() == 0) || !net->isConnected(); });
}

void MonkeySceneState::relayHandOver() {
    // Once its battle is left the relay has nobody to play for, and a connect the app begins
    // then goes elsewhere: nothing of it is waited for here.
    if (overRelay.scene != 0) endRelayBattleIfLeft();
    BattleNet* net = BattleNet::Instance();
    if (overRelay.relay == nullptr || net == nullptr) return;
    // A connect begun in a frame (the battle scene's, wherever the switch stands) has its outcome
    // before the next, which reads it; the outcome reaches that state at the end of a pass.
    if (net->IsConnecting()) {
        monkeyAwait("the battle connection's connect to the relay", [net] { return !net->IsConnecting(); });
        monkeyAwait("a pass of the battle connection's thread after its connect", battlePasses(net));
    }
    if (!net->isConnected()) return;
    // What the battle queued goes out, the relay ticks with it in, and what it sent is in before
    // the frame. A connection that closes meanwhile has nothing more to send or take.
    monkeyAwait("the battle connection's queue going out", [net] { return net->pendingCommands() == 0 || !net->isConnected(); });
    monkeyAwait("a pass of the battle connection's thread", battlePasses(net));
    const int tick = overRelay.relay->step();
    monkeyAwait("the relay's tick " + std::to_string(tick), [this, tick] { return overRelay.relay->ticks() >= tick; });
    relaySettled(net);
}

// What the frame left for the battle connection's thread (the frames it held back until the
// battle was ready, what the battle queued) is done before the walk goes on: a message the relay
// sends next lands after it, never before it as the threads fall.
void MonkeySceneState::relayAfterFrame() {
    BattleNet* net = BattleNet::Instance();
    if (overRelay.relay == nullptr || net == nullptr || !net->isConnected()) return;
    monkeyAwait("a pass of the battle connection's thread after a frame", battlePasses(net));
}

// A battle or proxy message, friendly or hostile, through the relay to the battle.
std::string MonkeySceneState::battleMessage() {
    const Schema& s = choices_.oneOf(messages_.battleSchemas);
    const bool hostile = choices_.chance(40);
    const std::string what = "battle message " + s.type->name() + " (" + std::to_string(s.id) + ")" + (hostile ? ", hostile" : "");
    needs_.note(what);
    const std::string body = messages_.positionalBuilt(s, hostile);
    // A battle that closed its connection (an end the last message made): the relay may not
    // have seen the close yet, so whether a seat would take it is the machine's.
    BattleNet* net = BattleNet::Instance();
    if (net == nullptr || !net->isConnected()) {
        frames_.frames(3);
        windows_.noteNewWindows(needs_.counts());
        return what + " (the battle's connection is closed)";
    }
    const int before = overRelay.relay->injected();
    overRelay.relay->inject(std::string(1, static_cast<char>(s.id)) + body, choices_.chance(50));
    // The relay sends it at its next tick, which the step asks for.
    const int tick = overRelay.relay->step();
    monkeyAwait("the relay's tick " + std::to_string(tick) + " with an injected message",
                [this, tick] { return overRelay.relay->ticks() >= tick; });
    if (net->isConnected()) relaySettled(net);
    // Sent at that tick to every seat entered then, or to none.
    const bool sent = overRelay.relay->injected() > before;
    if (sent) ++overRelay.messages;
    // Its frames: each frame's hand-over waits for the battle's connection to take it in.
    frames_.frames(3);
    windows_.noteNewWindows(needs_.counts());
    return what + (sent ? "" : " (no seat took it)");
}

}  // namespace tresk::testkit
