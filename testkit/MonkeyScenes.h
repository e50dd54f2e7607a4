#pragma once

// The monkey's scenes part: the scenes entered with their time, the scene now, the battle over
// the relay, and what the seam ledger said after each scene; the steps into the other scenes and
// back, and the battle over the relay stepped with the frames. It needs the choices, the
// messages, the servers, the windows seen, the checks and whether the launch is done, frames
// (MonkeyFrames), and of the steps what MonkeySceneNeeds says.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testkit/BattleRelay.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyChoices.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyWindows.h"
#include "util/Seams.h"

class BattleNet;
class MainScene;

namespace tresk::testkit {

// What the scenes need of the steps.
class MonkeySceneNeeds {
public:
    // The journal's line for what the step does now.
    virtual void note(const std::string& what) = 0;
    virtual void goLobby() = 0;
    // The scripted server's answers to those requests, named.
    virtual std::string answerRequests(const std::vector<MonkeyMessages::Frame>& asked) = 0;
    // The window a tap inside `top` goes into.
    virtual engine::Node* innermostWindow(engine::Node* top) = 0;
    // The run's counts by window class, and a message sent as the server.
    virtual std::map<std::string, Monkey::Counts>& counts() = 0;
    virtual void noteSent() = 0;

protected:
    ~MonkeySceneNeeds() = default;
};

struct MonkeySceneState {
    MonkeySceneState(MonkeyChoices& choices, MonkeyMessages& messages, MonkeyHandOver& server, MonkeyWindowState& windows,
                     MonkeyFaultState& faults, const bool& launched, MonkeyFrames& frames, MonkeySceneNeeds& needs)
        : choices_(choices), messages_(messages), server_(server), windows_(windows), faults_(faults), launched_(launched),
          frames_(frames), needs_(needs) {}

    std::map<std::string, Monkey::SceneVisit> visits;
    std::string now;
    // A battle whose connection runs through the battle relay, and what it took.
    struct RelayRun {
        std::unique_ptr<BattleRelay> relay;
        int messages = 0;   // battle and proxy messages that reached it
        int battles = 0;
        std::string state = "never tried";
        uint64_t scene = 0;  // the serial of the battle scene it plays for, once that came
    } overRelay;

    // The seam defaults that had run when the scene now running came, and the ledger's
    // problems met so far.
    korvo_util::seams::DefaultsRun defaults;
    std::set<std::string> ledgerSeen;
    std::set<std::string> ledgerScenes;  // the scenes the ledger was checked after
    static constexpr const char* kLedgerCheck = "(the seam ledger after each scene)";

    static std::string sceneName(int type);
    // After each frame: the scene now and its time.
    void noteScene(float dt);
    void ledgerAfter(const std::string& scene);
    // The step: another scene, or back to the lobby.
    std::string scene();
    std::string leaveInFrame();
    void judgeLeaveInput(const std::string& scene, const std::string& input, uint64_t sent);
    bool relayBattleRunning() const;
    void endRelayBattle();
    void endRelayBattleIfLeft();
    std::string relayBattle(MainScene& lobby);
    // A match on the relay with no player of its own, for a watcher to observe: its port, 0
    // when it did not open. Its frames go on once the watching battle scene (that serial) runs.
    int startWatchRelay();
    // A stepped, loss-free relay for `players` of its own, started: its port, 0 when it did not open.
    int startRelay(int players);
    void watchRelayFor(uint64_t sceneSerial) { overRelay.scene = sceneSerial; }
    // Around each frame: the relay ticked and what it sent taken in.
    void relayHandOver();
    void relaySettled(BattleNet* net);
    void relayAfterFrame();
    std::string battleMessage();

private:
    using Schema = MonkeyMessages::Schema;

    MonkeyChoices& choices_;
    MonkeyMessages& messages_;
    MonkeyHandOver& server_;
    MonkeyWindowState& windows_;
    MonkeyFaultState& faults_;
    const bool& launched_;
    MonkeyFrames& frames_;
    MonkeySceneNeeds& needs_;
};

}  // namespace tresk::testkit
