// The monkey's other scenes, and back: the city on the server's answer to the lobby's city
// button, the workshop editor by the create-map dialog's OK, a single battle by the lobby's easy
// battle, the pet fighting scene (no lobby path leads there) directly, and a battle over the
// battle relay. That battle steps with the frames: the relay ticks once a frame, after what the
// battle connection queued went out, and the frame starts once what the relay sent is in.
#include <chrono>
#include <cstdio>
#include <thread>

#include "battle/scene/GameScene.h"
#include "net/ProtocolMap.h"
#include "room/room.pb.h"
#include "session/BattleNet.h"
#include "testkit/MonkeyImpl.h"
#include "testkit/Spawn.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"
#include "workshop/screens/CreateCustomMapHUD.h"

namespace tresk::testkit {

using tresk::testsupport::LoopbackTcpServer;
using zeph::net::ProtocolMap;

namespace {
constexpr int kRelayMap = 1001;  // the sample's battle map
constexpr int kRelayEntryFrames = 120;
constexpr int64_t kRelayEntryNs = 8'000'000'000;  // only when the waits run out: under the watchdog's bound
// The frames of one step the battle over the relay is waited for (a reconnect runs 200).
constexpr int kRelayStepFrames = 90;
}  // namespace

std::string Monkey::Impl::sceneName(int type) {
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
void Monkey::Impl::noteScene(float dt) {
    if (!launched || SceneManager::Instance() == nullptr || running() == nullptr) return;
    std::string now = sceneName(sm()->getSceneType());
    if (now == "battle" && relayRun.relay != nullptr) now = "battle over the relay";
    if (now != sceneNow) {
        ledgerAfter(sceneNow);
        sceneNow = now;
        visits[now].entered++;
        sceneDefaults = korvo_util::seams::defaultsRun();
    }
    visits[now].seconds += dt;
}

// The seam ledger's check over a stay in a scene: a default that ran there and the waiting list
// does not name is a seam nobody answers in that scene (each problem said once).
void Monkey::Impl::ledgerAfter(const std::string& scene) {
    if (scene.empty()) return;
    checkRuns[kLedgerCheck]++;
    ledgerScenes.insert(scene);
    for (const std::string& p : unlistedDefaults(sceneDefaults, waitingListPath()))
        if (ledgerSeen.insert(p).second) fault("scene " + scene, "ledger", p);
}

// The app's ways into its other scenes, and back: the city on the server's answer to the
// lobby's city button, the workshop editor by the create-map dialog's OK, a single battle by
// the lobby's easy battle, the pet fighting scene (no lobby path leads there) directly.
std::string Monkey::Impl::scene() {
    MainScene* lobby = GuiJumpManager::runningLobby();
    const bool inLobby = lobby != nullptr && running() == lobby;
    endRelayBattleIfLeft();
    if (!inLobby && chance(40)) return leaveInFrame();
    if (!inLobby || chance(20)) {
        note("scene: back to the lobby from the " + sceneNow);
        const std::string from = sceneNow;
        goLobby();
        return "scene: back to the lobby from the " + from;
    }
    switch (draw(5)) {
        case 4: return relayBattle(*lobby);
        case 0: {
            note("scene: the city");
            server.takeRequests();
            GuiJumpManager::runOpener(*lobby, "touchEnterCity", 0);
            frames(1);
            const std::string answered = answerRequests(server.takeRequests());
            frames(3);
            return "scene: the city button" + (answered.empty() ? std::string(", not answered") : ", answered " + answered) + ", now the " + sceneNow;
        }
        case 1: {
            note("scene: the workshop editor");
            CreateCustomMapHUD* dialog = CreateCustomMapHUD::openNewMap(lobby);
            if (dialog == nullptr) return "scene: no create-map dialog";
            frames(1);
            dialog->onClickOk(dialog);
            frames(3);
            return "scene: the create-map dialog's OK, now the " + sceneNow;
        }
        case 2:
            note("scene: a single battle");
            lobby->touchEasyAIBattle(nullptr, engine::ui::TouchEventType::Ended);
            frames(3);
            return "scene: a single battle, now the " + sceneNow;
        default:
            note("scene: pet fighting");
            sm()->enterPetfightingScene(false);
            frames(3);
            return "scene: pet fighting, now the " + sceneNow;
    }
}

// The scene left for the lobby with input in the frame of the leave, as a player's second
// press lands: the leave read in the frame's step, before the windows' updates, then that
// frame's queued tap on the leaving scene's top window, the switch on the next frame. The
// scene is cut by then: its windows act for nobody; what the lobby draws is checked.
std::string Monkey::Impl::leaveInFrame() {
    settle();  // an earlier step's answers are handled before the leave's frame, not in it
    const std::string from = sceneNow;
    engine::Node* top = topWindow();
    engine::Node* root = top != nullptr ? innermostWindow(top) : running();
    std::vector<engine::ui::Widget*> widgets;
    if (root != nullptr) widgetsBelow(root, widgets);
    std::string input = "no input";
    std::optional<engine::Vec2> at;
    server.takeRequests();
    if (!widgets.empty()) {
        engine::ui::Widget* w = oneOf(widgets);
        at = centreOf(w);
        input = "a tap on " + (top != nullptr ? nameOf(top) : std::string("the scene")) + "/" + w->getName();
    }
    note("scene: the " + from + " left inside a frame, then " + input);
    const uint64_t sent = frameReading([] { sm()->enterMainScene(false); }, at);
    judgeLeaveInput(from, input, sent);
    frames(3);
    endRelayBattleIfLeft();
    const std::string answered = answerRequests(server.takeRequests());
    noteNewWindows();
    checkWindows("scene leave");
    return "scene: the " + from + " left inside a frame with " + input + ", now the " + sceneNow +
           (answered.empty() ? "" : ", answered " + answered);
}

// A battle whose connection runs: the match start names the relay's address, as the match
// server's does, and the battle connects to it; the relay seats the player, starts the match
// once its hero is in (the select-hero panel's pick, sent as it sends it) and relays frames
// in real time until the monkey leaves. Meanwhile the message steps send battle and proxy
// messages built from their messages.schemas through it.

bool Monkey::Impl::relayBattleRunning() const {
    return relayRun.relay != nullptr && sm()->getSceneType() == Scene_Game && GameScene::current() != nullptr;
}
void Monkey::Impl::endRelayBattle() {
    if (relayRun.relay == nullptr) return;
    relayRun.relay->stop();
    relayRun.relay.reset();
}
// The relay goes with its battle: once the monkey is elsewhere nobody plays on it.
void Monkey::Impl::endRelayBattleIfLeft() {
    if (relayRun.relay != nullptr && !relayBattleRunning()) endRelayBattle();
}

std::string Monkey::Impl::relayBattle(MainScene& lobby) {
    note("scene: a battle over the relay");
    endRelayBattle();
    relayRun.stalled.clear();
    BattleRelay::Options ro;
    ro.players = 1;
    ro.loss = ro.duplicate = ro.reorder = 0;
    ro.tickMs = 33;
    ro.stepped = true;
    ro.endFrame = 30 * 600;
    ro.runLimitMs = 15 * 60 * 1000;
    relayRun.relay = std::make_unique<BattleRelay>(ro);
    if (!relayRun.relay->ok()) {
        relayRun.relay.reset();
        return "scene: a battle over the relay: the relay did not open";
    }
    relayRun.relay->start();
    pto::room::SMatchStart start;
    start.set_playerindex(1);
    start.set_teamindex(1);
    auto* info = start.mutable_matchinfo();
    info->set_ip("127.0.0.1");
    info->set_port(static_cast<uint32_t>(relayRun.relay->port()));
    info->set_matchid(static_cast<uint64_t>(900 + relayRun.battles));
    info->mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(kRelayMap);
    (void)lobby;
    if (!server.logic->hasClient() || !server.logic->sendMessage(ProtocolMap::idOf<pto::room::SMatchStart>(), start)) {
        endRelayBattle();
        return "scene: a battle over the relay: no logic connection for the match start";
    }
    ++m.messagesSent_;
    settle();
    // The battle scene, its connection to the relay and the hero's pick, bounded in frames
    // (and, should the waits run out each time, in wall time).
    const int64_t until = monkeyWallNs() + kRelayEntryNs;
    bool picked = false;
    int entryFrames = 0;
    // The scene switch and the preload run on frames, the relay's ticks with them; the
    // connection on the machine's time, which the walk waits out without frames, so the
    // frames the entry takes are the seed's.
    while (entryFrames++ < kRelayEntryFrames && monkeyWallNs() < until) {
        frame();
        GameScene* game = GameScene::current();
        if (sm()->getSceneType() != Scene_Game || game == nullptr) continue;
        BattleNet* net = BattleNet::Instance();
        if (net == nullptr) continue;
        if (net->IsConnecting()) {
            const int64_t from = monkeyWallNs();
            LoopbackTcpServer::waitUntil([net] { return !net->IsConnecting(); }, std::chrono::milliseconds(1500));
            server.waitedNs += monkeyWallNs() - from;
        }
        if (!picked && net->isConnected()) {
            auto* add = new pto::battle::COperateMessage__AddHero();
            add->set_heroid(3000000);
            picked = net->SendCmd(add, true);
        }
        if (game->isBattleStarted() && relayRun.relay->frame() > 0) break;
    }
    ++relayRun.battles;
    GameScene* game = GameScene::current();
    const bool started = game != nullptr && game->isBattleStarted();
    relayRun.state = started ? "" : std::string(sm()->getSceneType() != Scene_Game ? "the battle scene did not come"
                                            : !picked ? "the battle connection did not come up"
                                                      : "the relay's match did not start");
    std::string what = "scene: a battle over the relay" + (started ? ", the battle runs (relay frame " + std::to_string(relayRun.relay->frame()) + ")"
                                                                    : ": " + relayRun.state) + ", now the " + sceneNow;
    // The first messages while it starts (as many whatever the machine's load: the walk's).
    for (int k = 0; k < 2 && started && !messages.battleSchemas.empty() && relayBattleRunning(); ++k)
        what += "; " + battleMessage();
    return what;
}

void Monkey::Impl::relayHandOver() {
    BattleNet* net = BattleNet::Instance();
    if (relayRun.relay == nullptr || net == nullptr || !net->isConnected()) return;
    const int64_t started = monkeyWallNs();
    struct Waited {
        Monkey::Impl& m;
        int64_t from;
        ~Waited() { m.server.waitedNs += monkeyWallNs() - from; }
    } waited{*this, started};
    const auto bound = std::chrono::milliseconds(500);
    const auto passes = [net](uint64_t from) { return [net, from] { return net->passCount() >= from + 2; }; };
    // The relay still ticks once a frame when a wait ran out (a paused connection, a relay
    // at its limit), but the battle waits no more: a stalled battle must not stall the walk.
    // A step of many frames (a reconnect's) waits so many of them, then goes on unwaited to its
    // end: where it stops is the walk's, as the frames are.
    const bool waitThisFrame = ++relayRun.stepFrames <= kRelayStepFrames;
    if (relayRun.stepFrames == kRelayStepFrames + 1)
        std::fprintf(stderr, "monkey: step %d: the relay hand-over waits no more after %d frames of this step; this battle's frames may part from another run's\n",
                     stepNumber(), kRelayStepFrames);
    if (relayRun.stalled.empty() && waitThisFrame) {
        if (!LoopbackTcpServer::waitUntil([net] { return net->pendingCommands() == 0; }, bound))
            relayRun.stalled = "the battle connection's queue did not go out";
        else if (!LoopbackTcpServer::waitUntil(passes(net->passCount()), bound))
            relayRun.stalled = "the battle connection's thread did not run";
    }
    const int tick = relayRun.relay->step();
    if (!relayRun.stalled.empty() || !waitThisFrame) return;
    if (!LoopbackTcpServer::waitUntil([this, tick] { return relayRun.relay->ticks() >= tick; }, bound))
        relayRun.stalled = "the relay did not tick";
    else if (!LoopbackTcpServer::waitUntil(passes(net->passCount()), bound))
        relayRun.stalled = "the battle connection's thread did not run";
    if (!relayRun.stalled.empty())
        std::fprintf(stderr, "monkey: step %d: %s within 0.5 s; this battle's frames may part from another run's\n",
                     stepNumber(), relayRun.stalled.c_str());
}

// A battle or proxy message, friendly or hostile, through the relay to the battle.
std::string Monkey::Impl::battleMessage() {
    const Schema& s = oneOf(messages.battleSchemas);
    const bool hostile = chance(40);
    const std::string what = "battle message " + s.type->name() + " (" + std::to_string(s.id) + ")" + (hostile ? ", hostile" : "");
    note(what);
    const std::string body = messages.positionalBuilt(s, hostile);
    // A battle that closed its connection (an end the last message made): the relay may not
    // have seen the close yet, so whether a seat would take it is the machine's.
    BattleNet* net = BattleNet::Instance();
    if (net == nullptr || !net->isConnected()) {
        frames(3);
        noteNewWindows();
        return what + " (the battle's connection is closed)";
    }
    const int before = relayRun.relay->injected();
    relayRun.relay->inject(std::string(1, static_cast<char>(s.id)) + body, chance(50));
    // The relay sends it at its next tick, which the step asks for.
    const int tick = relayRun.relay->step();
    LoopbackTcpServer::waitUntil([&] { return relayRun.relay->ticks() >= tick && relayRun.relay->injected() > before; },
                                 std::chrono::milliseconds(300));
    const bool sent = relayRun.relay->injected() > before;
    if (sent) ++relayRun.messages;
    // Its frames: the battle's connection takes it on its own turn.
    for (int i = 0; i < 3; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    noteNewWindows();
    return what + (sent ? "" : " (no seat took it)");
}

}  // namespace tresk::testkit
