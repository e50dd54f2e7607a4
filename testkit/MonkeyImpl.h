#pragma once

// The monkey's inside, for its own files and the drivers on its launch (FreshOpen.h). Monkey::Impl
// composes the parts, each with its own state in its own header, and holds the functions that
// walk across them:
//   MonkeyChoices      every choice, from the seed or the fuzz target's bytes;
//   MonkeyMessages     the messages built from the schemas, and the server's twin of a request;
//   MonkeyHandOver     the scripted servers and the wait for what is in flight around each frame;
//   MonkeyWatchdog     the journal, the crash reports and the hang check;
//   MonkeyLaunch       the scratch folder, the hooks replaced, the account logged in;
//   MonkeyWindows      what can open, what opened, the windows seen, the scene's own layers;
//   MonkeyJumps        what each jump code opened or why not; the app's log lines of a step;
//   MonkeyBoxes        the box seen and what each owner's Yes presses met;
//   MonkeyPressWays    the press ways, their scripted data and their boxes' tally;
//   MonkeyFaults       the faults found, the known ones, each check's runs;
//   MonkeyFreshCopies  the openings and taps a copy takes again, and what the copies found;
//   MonkeyScenes       the scenes entered, the battle over the relay, the seam ledger.
// Its functions are defined by concern: MonkeyLaunch.cpp (launch, login, teardown),
// MonkeyWindows.cpp (frames and the scene's windows), MonkeySteps.cpp (the steps),
// MonkeyJumps.cpp (jumps), MonkeyBoxes.cpp (boxes), MonkeyPressWays.cpp (press ways; their
// scripted data in MonkeyPressWayData.cpp), MonkeyFaults.cpp (the consistency checks and the
// known faults), MonkeyFreshCopies.cpp (each window against a fresh copy), MonkeyScenes.cpp (the
// other scenes and the battle over the relay), Monkey.cpp (the public face: a step, the trace,
// the closing table).

#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/MonkeyChoices.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyFreshCopies.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyJumps.h"
#include "testkit/MonkeyLaunch.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyPressWays.h"
#include "testkit/MonkeyScenes.h"
#include "testkit/MonkeyWatchdog.h"
#include "testkit/MonkeyWindowSetUps.h"
#include "testkit/MonkeyWindows.h"

struct BoxSubjectNames;
class BattleNet;
class MainScene;
class SceneManager;
namespace engine {
class Scene;
}

namespace tresk::testkit {

class FreshSubject;

constexpr float kMonkeyFrame = 1.f / 30.f;

// The server clock the stores read: the monkey's own steps, never the machine's; and the
// windows' own monotonic clocks (their repeat gaps) and the battle's clock: the frames' time.
struct MonkeyClocks {
    static std::atomic<long> serverSeconds;
    static std::atomic<int64_t> appMs;  // also read by the battle connection's thread
    static int64_t readApp();
    static int readServer(struct timeval* tv, void*);
};

// A node's own class, without namespaces.
std::string monkeyClassOf(const engine::Node* n);

struct Monkey::Impl : WindowSetUpDraws {
    using Frame = MonkeyMessages::Frame;
    using Schema = MonkeyMessages::Schema;

    explicit Impl(Monkey& owner);

    Monkey& m;
    MonkeyChoices choices;
    MonkeyMessages messages;
    MonkeyHandOver server;
    MonkeyWatchdog watchdog;

    uint64_t draw(uint64_t n) { return choices.draw(n); }
    bool chance(int percent) { return choices.chance(percent); }
    template <class T>
    const T& oneOf(const std::vector<T>& v) {
        return choices.oneOf(v);
    }

    // What the window set-ups draw from.
    int below(int n) override;
    int cardId() override;
    int tableId() override;
    int serverInt() override;
    void fill(google::protobuf::MessageLite& out) override;

    // ------------------------------------------------ launch, login, teardown (MonkeyLaunch.cpp)

    MonkeyLaunchState boot;

    bool fail(const std::string& why);
    bool launch();
    bool logIn(int who);
    void fillStores();
    void teardown();
    std::string protocolRoot() const;

    // ------------------------------------------------ frames and windows (MonkeyWindows.cpp)

    MonkeyWindowState windows;

    void frame(float dt = kMonkeyFrame);
    void frames(int n);
    void baseSettled();
    void forgetGoneWindows(engine::Scene* scene);
    void settle();
    // Frames until done, bounded; untilPaced then runs frames up to `atLeast` in all: the player
    // waits that long whenever the machine got there, so the frames the wait takes are the
    // walk's (a login's connect and its answers can land a frame apart on a loaded machine).
    bool until(const std::function<bool()>& done, int limit = 600);
    bool untilPaced(const std::function<bool()>& done, int limit, int atLeast);
    static SceneManager* sm();
    engine::Scene* running();
    void takeBase();
    static bool overlay(const engine::Node* n);
    bool isBase(const engine::Node* n) const;
    engine::Node* topWindow();
    std::string nameOf(engine::Node* w);
    void noteNewWindows();
    static void widgetsBelow(engine::Node* n, std::vector<engine::ui::Widget*>& out);
    static engine::Vec2 centreOf(engine::ui::Widget* w);
    void touch(const engine::Vec2& at, bool moveOut);
    // One frame that reads `read` where the app reads a platform's callback (inside the scene's
    // chain, SceneManager::readInChain), with a tap at `at` in that frame's input when given; the
    // frames the logic connection sent in that frame after `read`.
    uint64_t frameReading(const std::function<void()>& read, const std::optional<engine::Vec2>& at);

    // ------------------------------------------------ the steps (MonkeySteps.cpp)

    const std::set<std::string>& makerSet();

    int stepNumber() const;
    void note(const std::string& what);
    // Half the time a class or code not opened yet, so a run covers them all soon.
    template <class T, class Opened>
    const T& pickPreferringNew(const std::vector<T>& all, const Opened& opened) {
        if (chance(50)) {
            std::vector<const T*> fresh;
            for (const T& v : all)
                if (!opened(v)) fresh.push_back(&v);
            if (!fresh.empty()) return *fresh[static_cast<size_t>(draw(fresh.size()))];
        }
        return oneOf(all);
    }
    bool sendBuilt(const Schema& s, bool hostile, const MonkeyMessages::Scripted* fixed = nullptr,
                   const Frame* request = nullptr);
    bool sendFullSync(const Schema& s, bool ownPets);
    // The full sync sendFullSync sends, built (what the fresh-open check replays).
    std::unique_ptr<google::protobuf::MessageLite> fullSyncBuilt(const Schema& s, bool ownPets);
    std::string answerRequests(const std::vector<Frame>& asked);
    std::string oneStep();
    std::string anyStep();
    std::string open();
    void noteTappable(const std::string& name, engine::Node* window);
    std::string openAsApp(const std::string& name);
    std::string openAsApp(const std::string& name, int depth);
    std::string windowUnder(engine::Node* widget, engine::Node* top);
    engine::Node* innermostWindow(engine::Node* top);
    std::string tap(bool answer = false);
    static engine::ui::Widget* closeButton(engine::Node* window);
    std::string close();
    std::string message();
    std::string time();
    std::string reconnect();
    std::string relogin(bool inFrame = false);
    [[noreturn]] void reloginFailed(const std::string& why);
    void goLobby();
    std::string reconnectDuringRequest();
    std::string reopenDuringRequest(bool closeFirst);
    std::string pressAfterClose();
    std::string reconnectOverWindow();

    // ------------------------------------------------ jumps (MonkeyJumps.cpp), boxes (MonkeyBoxes.cpp), press ways (MonkeyPressWays.cpp)

    MonkeyJumpState jumps;

    MonkeyBoxState boxes;
    using ShownBox = MonkeyBoxState::Shown;
    using YesSends = MonkeyBoxState::Sends;
    MonkeyPressWayState wayBoxes;

    // A room asked for by a group request: the window the lobby chooses for it, or why none.
    struct RoomAsked {
        bool asked = false;
        std::string window;
        std::string why;
    };
    // The app's log lines of a jump or a box: its tips' ids, the lobby's word on a room it
    // refused, a box's refusal.
    MonkeyStepLog stepLog;

    // The texts shown under a node, joined (a tip's, a box's).
    static std::string textsUnder(engine::Node* root);
    static std::string tipText();
    // The app's own line in the log that starts so and says that, trimmed; "" when none.
    static std::string lineSaying(const std::vector<std::string>& log, const std::string& starts, const std::string& says);
    std::string jump(int32_t code, const std::string& params);
    std::vector<engine::RefPtr<engine::Node>> windowsOf(const std::set<std::string>& classes);
    RoomAsked roomAsked(const std::vector<Frame>& asked) const;
    static std::string lobbyRefusal(const std::vector<std::string>& log);
    static std::string tipIdsOf(const std::vector<std::string>& log, const std::map<int, int>& missingBefore);
    static ShownBox shownBox();
    engine::Node* windowNamed(const std::string& name);
    void noteBox(engine::Node* under);
    void takeYesSends(YesSends& sends, const engine::Scene* pressedIn);
    // The box seen is the one the press way being run brought up over its window.
    bool boxOfPressWay() const;
    // True for a Yes of a box naming only its owner and the window it opens that sent: an
    // opener's asks, judged by whether that window comes up.
    bool judgeBoxYes(const std::vector<Frame>& sent, const std::vector<std::string>& log, const std::string& ownerName,
                     int waited);
    // The box's own line saying it refused its answer (its re-check failed, or the scene is
    // being left), "" when none.
    static std::string boxRefusal(const std::vector<std::string>& log);
    // A Yes that sent nothing yet about its subject may send after its window's delay (an
    // animation first): the wait for it.
    void sentAfterYes(YesSends& sends, const engine::Scene* pressedIn, const std::vector<std::string>& log, int& waited);
    std::string box();
    std::string pressWay();
    std::string sendWaySyncs(const std::vector<std::pair<std::string, std::vector<MonkeyMessages::FieldValue>>>& syncs);
    // What a way's window must be shown before its last press that no press name reaches: the
    // room lobby's room tab, a cell of its tab table.
    std::string beforeLastPress(const std::string& window, engine::Node* w);
    std::string answerBox(Monkey::BoxAnswer answer, bool disturb);

    // ------------------------------------------------ consistency (MonkeyFaults.cpp)

    MonkeyFaultState faults;

    // `listable` false: no line of the known-faults file excuses it (a fresh copy's difference).
    void fault(const std::string& window, const std::string& shape, const std::string& detail, bool listable = true);
    std::string checkWindows(const std::string& shape);
    void judgeLeaveInput(const std::string& scene, const std::string& input, uint64_t sent);
    std::string fullSync(const std::string& typeName);

    // ------------------------------------------------ fresh copies (MonkeyFreshCopies.cpp)

    MonkeyFreshCopyState copies;
    void notePress(bool moveOut);
    // A touch of another kind than a tap: every window whose widget took it is off the record.
    void noteTouchTakers();
    // The window a touched node is a widget of (the scene for none).
    const engine::Node* touchedWindow(const engine::Node* n);
    // The set-up of a class the monkey opens, its draws kept in `subject`.
    std::function<bool(engine::Node*)> recordedSetUp(const std::string& cls, std::shared_ptr<FreshSubject>& subject);
    void compareFreshCopies(const std::string& shape);
    // The differences of one window from its copy, "" when none; false when no copy was made.
    bool compareWithCopy(engine::Node* window, const std::string& cls, std::string& differences);

    // ------------------------------------------------ scenes and the relay battle (MonkeyScenes.cpp)

    MonkeySceneState scenes;

    static std::string sceneName(int type);
    void noteScene(float dt);
    void ledgerAfter(const std::string& scene);
    std::string scene();
    std::string leaveInFrame();
    bool relayBattleRunning() const;
    void endRelayBattle();
    void endRelayBattleIfLeft();
    std::string relayBattle(MainScene& lobby);
    void relayHandOver();
    void relaySettled(BattleNet* net);
    void relayAfterFrame();
    std::string battleMessage();

    // ------------------------------------------------ the trace (Monkey.cpp)

    std::ofstream traceFile;
    void trace(int step, const std::string& what);
};

}  // namespace tresk::testkit
