// The monkey's public face: a frame with the hand-overs around it, one step under the journal
// and the hang check, the trace of every step, the single steps its tests take, and the closing
// table. What each part does is in MonkeyImpl.h.
#include "testkit/Monkey.h"

#include <cstdio>
#include <exception>
#include <sstream>

#include "engine/Director.h"
#include "engine/Node.h"
#include "session/BattleNet.h"
#include "session/LogicNet.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/MonkeyImpl.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"

namespace tresk::testkit {

// One frame of the walk, with the servers and the relay handed over around it.
void Monkey::Impl::frame(float dt) {
    // Whatever was written between frames is delivered first, so the frame starts from the same
    // state on each run of a seed.
    server.handOver();
    scenes.relayHandOver();
    // The cast keeps whole milliseconds: a dt of 1/60 s adds 16, and the remainder is not carried
    // over. The clock moves before mainLoop, so code in the frame already reads the new time.
    MonkeyClocks::appMs += static_cast<int64_t>(dt * 1000.f);
    ++windows.framesRun;
    // Taken before the loop runs, so that noteConnectFrame can compare it with the traffic after
    // the frame and its second hand-over.
    const LogicNet::Traffic before = LogicNet::Instance()->traffic();
    server.enterFrame();
    // The battle connection's thread waits while a frame runs, so what it takes in (and frees
    // for the battle) lands between frames, where the hand-over waited for it, never halfway
    // through a frame as the machine's threads fall.
    BattleNet* held = BattleNet::Instance();
    if (held != nullptr) held->holdLoop(true);
    engine::Director::getInstance().mainLoop(dt);
    // The frame may have ended or replaced the battle connection, so the pointer is compared with
    // the current instance before it is used again. Only the object that was held is released.
    if (held != nullptr && BattleNet::Instance() == held) held->holdLoop(false);
    server.leaveFrame();
    server.handOver();
    scenes.relayAfterFrame();
    server.noteConnectFrame(before);
    scenes.noteScene(dt);
    windows.afterFrame();
}

// Each step's trace line, into the digest and the trace file.
void Monkey::Impl::trace(int step, const std::string& what) {
    // A window let go with the step's last hold may have sent from its destructor.
    server.handOver();
    // This stays the answer when the running scene is not the one whose base nodes were recorded:
    // isBase could not tell that scene's own nodes from windows.
    std::string top = "(new scene)";
    if (engine::Scene* scene = windows.running(); scene == windows.baseScene) {
        top = "(bare)";
        // A shown box counts as the top only when it hangs on the running scene; otherwise the
        // scene's children are searched below.
        if (engine::Node* box = monkeyShownBox().root; box != nullptr && box->getParent() == scene) {
            top = monkeyShownBox().kind;
        } else if (scene != nullptr) {
            const auto& children = scene->getChildren();
            // Later siblings are drawn over earlier ones, so the walk from the back meets the
            // front window first. Hidden nodes and the scene's own base nodes are passed over.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                if ((*it)->isVisible() && !windows.isBase(*it)) {
                    top = windows.nameOf(*it);
                    break;
                }
        }
    }
    std::string asked;
    for (const int id : server.askedNow()) asked += " " + std::to_string(id);
    // Two runs of one seed must build this line identically, so nothing that varies by machine,
    // such as wall time or an address, may be put in it.
    const std::string line = std::to_string(step) + ": " + what + " | top " + top + " | " + scenes.now + " | sent " +
                             std::to_string(m.messagesSent_) + " | frames " + std::to_string(windows.framesRun) + " | asked" + asked;
    // FNV-1a takes the xor first and the multiplication second, wrapping at 64 bits. The cast to
    // unsigned char keeps a byte above 127 from being sign-extended into the high bits, and the
    // newline makes line boundaries part of the digest.
    for (const char c : line + "\n") {
        m.traceDigest_ ^= static_cast<unsigned char>(c);
        m.traceDigest_ *= 1099511628211ull;
    }
    // Each line is flushed, so a crash leaves the trace up to the last finished step. After a
    // failed write the file is closed and the walk goes on; the digest above does not depend on
    // the file.
    if (traceFile.is_open() && !(traceFile << line << '\n' << std::flush)) {
        traceFile.close();
        m.traceLost_ = true;
    }
}

Monkey::Monkey(Options options) : options_(std::move(options)) {
    if (!options_.out) options_.out = [](const std::string& l) {
        std::fputs(l.c_str(), stdout);
        std::fflush(stdout);
    };
    // Built last, once options_.out is callable, because Impl is handed this Monkey.
    impl_ = std::make_unique<Impl>(*this);
}

// impl_ is declared first and therefore destroyed last, after options_ and counts_. Teardown runs
// here, while those members are still alive for it to use.
Monkey::~Monkey() { impl_->teardown(); }

bool Monkey::launch() {
    // Set before the app starts, so a report during the launch names the seed and the phase.
    MonkeyJournal::setHead("monkey: seed " + std::to_string(options_.seed) + ", launch\n");
    installMonkeyReports();
    return impl_->launch();
}

void Monkey::chooseFrom(const uint8_t* data, size_t size) { impl_->choices.chooseFrom(data, size); }

bool Monkey::step() {
    Impl& i = *impl_;
    // Tested before the number moves, so a call that finds the bytes used up counts no step and
    // leaves no trace line.
    if (i.choices.usedUp()) return false;
    ++stepNumber_;
    const std::string seed = std::to_string(options_.seed), step = std::to_string(stepNumber_);
    // The replay hint works because the seed fixes the walk: running the same seed for that many
    // steps ends in this very step.
    MonkeyJournal::setHead("monkey: seed " + seed + ", step " + step + " (replay: --seed " + seed + " --steps " + step + ")\n");
    // The watchdog gets the wall time at which the step began, and 0 once the step and its trace
    // are done, so time spent between steps is not held against a step.
    i.watchdog.stepStarted(monkeyWallNs());
    std::string what;
    // The return to the lobby takes the place of a drawn step and has its own number: with 50,
    // steps 50, 100 and 150 draw nothing. The test for a positive value comes first because a
    // modulo by 0 is undefined.
    if (options_.lobbyEvery > 0 && stepNumber_ % options_.lobbyEvery == 0) {
        MonkeyJournal::add(std::to_string(stepNumber_) + ": back to the lobby");
        i.steps.goLobby();
        what = "back to the lobby";
    } else {
        // The step is journalled before it runs: a crash inside it names it.
        MonkeyJournal::add(std::to_string(stepNumber_) + ": ...");
        try {
            what = i.steps.oneStep();
        } catch (const std::exception& e) {
            // The report goes out before _Exit, which ends the process with status 2 and runs no
            // destructors or exit handlers.
            monkeyReportOnce((std::string("an uncaught exception ended the run: ") + e.what()).c_str());
            std::_Exit(2);
        }
        // Replaces the "..." placeholder, so the journal's earlier entries say what those steps
        // did and only a step cut short keeps the dots.
        MonkeyJournal::setLast(step + ": " + what);
    }
    i.trace(stepNumber_, what);
    i.unopened.look(engine::Director::getInstance().getRunningScene());
    i.watchdog.stepStarted(0);
    if (options_.progressEvery > 0 && stepNumber_ % options_.progressEvery == 0) {
        int opened = 0;
        for (const auto& [name, c] : counts_) opened += c.opened;
        char line[300];
        // The temporary strings behind c_str() live until the end of this full expression, so the
        // pointers hold for the call.
        std::snprintf(line, sizeof line, "monkey: step %d, %d windows opened, %d messages sent, top %s\n", stepNumber_,
                      opened, messagesSent_, topWindowName().empty() ? "(lobby)" : topWindowName().c_str());
        options_.out(line);
    }
    return true;
}

int Monkey::run(int steps) {
    // Ends early when the bytes run out; the checks after the loop still run then, and also when
    // steps is 0.
    for (int k = 0; k < steps; ++k)
        if (!step()) break;
    // The scene the run ends in has its ledger checked too.
    impl_->scenes.ledgerAfter(impl_->scenes.now);
    impl_->scenes.defaults = korvo_util::seams::defaultsRun();
    return 0;
}

void Monkey::backToLobby() { impl_->steps.goLobby(); }

std::string Monkey::topWindowName() { return impl_->windows.nameOf(impl_->windows.topWindow()); }

int Monkey::relogins() const { return impl_->boot.relogins; }

int Monkey::schemaCount() const { return static_cast<int>(impl_->messages.schemas.size()); }

// A class leaves this list only through openedByMaker, whatever counts_ says of it. The reason is
// the one recorded when its maker gave no window, or "never drawn" when none was recorded.
std::vector<std::pair<std::string, std::string>> Monkey::neverOpened() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& name : impl_->windows.classNames) {
        if (impl_->windows.openedByMaker.count(name)) continue;
        auto it = impl_->windows.makerNull.find(name);
        out.emplace_back(name, it != impl_->windows.makerNull.end() ? it->second : "never drawn");
    }
    for (int32_t code : impl_->windows.jumpCodes)
        if (!impl_->jumps.opened.count(code)) {
            auto it = impl_->jumps.why.find(code);
            out.emplace_back("jump " + std::to_string(code), it != impl_->jumps.why.end() ? it->second : "never drawn");
        }
    return out;
}

std::map<int, std::string> Monkey::jumpReasons() const {
    std::map<int, std::string> out;
    // Reads the codes back out of the names neverOpened builds: "jump 12" passes the prefix test,
    // and the text from position 5, "12", becomes the key 12. A change to that prefix has to be
    // made in both places.
    for (const auto& [name, why] : neverOpened())
        if (name.rfind("jump ", 0) == 0) out[std::stoi(name.substr(5))] = why;
    return out;
}

const std::map<std::string, Monkey::SceneVisit>& Monkey::scenes() const { return impl_->scenes.visits; }
const std::vector<Monkey::Fault>& Monkey::faults() const { return impl_->faults.found; }

std::map<std::string, int> Monkey::checksRun() const {
    // Every known check starts at 0 and the real counts are written over that, so a check that
    // never met its window is still listed.
    std::map<std::string, int> out{{MonkeyFaultState::kTablesCheck, 0}, {MonkeySceneState::kLedgerCheck, 0}};
    for (const auto& [name, check] : windowChecks()) out[name] = 0;
    for (const auto& [name, runs] : impl_->faults.checkRuns) out[name] = runs;
    return out;
}

// The false turns the disturbances off: neither is the window under the box closed nor a sync sent
// before the answer.
std::string Monkey::answerBox(BoxAnswer answer) { return impl_->boxes.answerBox(answer, false); }
std::string Monkey::openAsApp(const std::string& className) { return impl_->steps.openAsApp(className); }
std::string Monkey::jump(int code, const std::string& params) { return impl_->jumps.jump(code, params); }
std::string Monkey::fullSync(const std::string& typeName) { return impl_->steps.fullSync(typeName); }
std::string Monkey::battleOverTheRelay(int messages) {
    MainScene* lobby = GuiJumpManager::runningLobby();
    // Without the lobby as the running scene there is nowhere to enter from, and the result is an
    // empty string.
    if (lobby == nullptr || impl_->windows.running() != lobby) return "";
    std::string out = impl_->scenes.relayBattle(*lobby);
    if (!impl_->scenes.relayBattleRunning() || impl_->messages.battleSchemas.empty()) return out;
    // The battle is tested again before each message, since the one before may have ended it;
    // fewer messages than asked for may then go out.
    for (int k = 0; k < messages && impl_->scenes.relayBattleRunning(); ++k) out += "; " + impl_->scenes.battleMessage();
    return out;
}
int Monkey::battleMessagesSent() const { return impl_->scenes.overRelay.messages; }
std::vector<std::string> Monkey::positionalMisreads(int rounds) { return impl_->messages.positionalMisreads(rounds); }

std::string Monkey::table() const {
    std::ostringstream t;
    // Picks the word by the number: 1 gives "1 step", 0 gives "0 steps".
    auto counted = [](long n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
    t << "monkey: " << counted(stepNumber_, "step", "steps") << ", " << counted(messagesSent_, "message", "messages")
      << " sent, " << counted(relogins(), "relogin", "relogins") << "\n";
    t << "monkey: window                                   opened  tapped  closed\n";
    for (const auto& [name, c] : counts_) {
        char line[200];
        std::snprintf(line, sizeof line, "monkey: %-40s %7d %7d %7d\n", name.c_str(), c.opened, c.tapped, c.closed);
        t << line;
    }
    std::string byApp;
    for (const auto& [name, n] : impl_->windows.appOpened) byApp += (byApp.empty() ? "" : ", ") + name + " " + std::to_string(n);
    t << "monkey: opened by the app (an opener, a jump, an answer): " << (byApp.empty() ? "none" : byApp) << "\n";
    const auto never = neverOpened();
    t << "monkey: never opened: " << never.size() << "\n";
    for (const auto& [name, why] : never) t << "monkey:   " << name << ": " << why << "\n";
    t << "monkey: scenes entered:\n";
    for (const auto& [name, v] : impl_->scenes.visits) {
        char line[200];
        std::snprintf(line, sizeof line, "monkey:   scene %-20s entered %5d, %9.1f s\n", name.c_str(), v.entered, v.seconds);
        t << line;
    }
    char digest[120];
    // Padded with zeros to 16 hex digits, so digests of two runs line up. The cast matches %llx on
    // platforms where uint64_t is another type.
    std::snprintf(digest, sizeof digest, "monkey: trace digest %016llx over %s\n",
                  static_cast<unsigned long long>(traceDigest_), counted(stepNumber_, "step", "steps").c_str());
    t << digest;
    t << "monkey: checks run:\n";
    // Prints the zero entries checksRun seeds as "(never ran)", which tells a check that found
    // nothing from one that was not exercised.
    for (const auto& [name, runs] : checksRun()) t << "monkey:   check " << name << ": " << runs << (runs == 0 ? " (never ran)" : "") << "\n";
    std::string ledger;
    for (const std::string& scene : impl_->scenes.ledgerScenes) ledger += (ledger.empty() ? "" : ", ") + scene;
    t << "monkey: the seam ledger checked after the scenes: " << (ledger.empty() ? "none" : ledger) << "\n";
    t << impl_->boxes.table();
    t << "monkey: box Yes checks met per press way: " << impl_->wayBoxes.table() << "\n";
    // Known faults are included in this number and marked in their lines below, so a count above 0
    // can come from a run that was allowed to finish.
    t << "monkey: faults found: " << impl_->faults.found.size() << "\n";
    for (const Fault& f : impl_->faults.found)
        t << "monkey:   fault " << f.window << " | " << f.shape << " | step " << f.step << (f.known ? " | known" : "") << " | "
          << f.detail << "\n";
    t << impl_->copies.table();
    t << impl_->unopened.table("monkey: ");
    const MonkeySceneState::RelayRun& relay = impl_->scenes.overRelay;
    // The last battle's state is added only when a battle was started yet no message got through,
    // as the hint to why.
    t << "monkey: battles over the relay: " << relay.battles << ", battle and proxy messages sent: " << relay.messages
      << (relay.battles > 0 && relay.messages == 0 ? " (the last battle: " + relay.state + ")" : "") << "\n";
    // What the monkey cannot reach here, and why.
    t << "monkey: not reached: the pet fighting scene by an app path (no lobby path enters it: entered directly); the "
         "battle over the relay by a room's match-up (the scripted server answers no match-up with a match start: the "
         "monkey sends the match start itself); the Yes of the equipment compose (no press way: its box needs three chosen pieces, one worked on), the replay save and delete (local "
         "files) and the workshop comment delete and revert (HTTP, a download): no request for the box check\n";
    return t.str();
}

}  // namespace tresk::testkit
