#pragma once

// The monkey: the real app, launched into the lobby on its own start-up links against the
// loopback address and logic servers, then driven by a seeded random engine through steps a
// player and a hostile server could take in any order:
//   open    a window as the app opens it: through the lobby opener a tap runs, else at the place
//           its opening declares (WindowPlaces.h) in the window (or onto the lobby) that adds it,
//           opened whole on arguments drawn as its opener finds them (OpeningDraws.h), else
//           set up by the lobby's panel set-up; or a jump code, waiting for the window its code names and, when none opens, recording the
//           cause (the lobby not running, a tip's id, the lobby's room choice, a request nobody
//           answers...);
//   tap     a visible, enabled, touchable widget of the window in front (a shown box is the top),
//           through the touch dispatch at its centre (sometimes moved out before it ends); what
//           it asked answered most times;
//   presses a window opened as the app opens it, then the presses that bring up a box naming its
//           subject (the guild's quit, the pet team's auto-arrange, a live match's watch...) or
//           the practice window's custom room, which the taps seldom reach;
//   box     Yes, No, the close or the back key on a shown box, sometimes after the window under
//           it closed or a sync replaced its records; its Yes must send the subject the box
//           names (its owner and field, PopBoxesManager's), or nothing of it once its box
//           refused it (counted apart), and a box naming only its owner and a window must open
//           that window;
//   close   the top window by its close or back button, else the back key, else removed;
//   message a full sync the stores take, or a message of a type some open window or store
//           handles with edge values (its address fields numeric, so nothing asks a DNS
//           server); built at run time from the .proto schemas and framed with the id from
//           MessageIds.inc; the client's requests from openers, jumps and boxes are answered
//           by their server twin, echoing what they asked;
//   time    the scheduler and the server clock stepped 1 frame to 90 s;
//   drop    the logic connection closed by the server, the reconnect answered; also while a
//           window's request is out (the full syncs again, then the late answer), a window
//           closed and opened again or a second of its kind opened while its request is out,
//           then the late answer (closing that second is a fault), the same press again once
//           the connection closed with its request out (a refused send that said nothing is a
//           fault), and a reconnect under a window the checks read, then its checks;
//   scene   the city (the lobby's city button, answered), the workshop editor (the create-map
//           dialog's OK), a single battle, the pet fighting scene, and back to the lobby,
//           sometimes with a tap on the leaving scene's window in the frame its leave is read
//           (a send of that frame after the leave was read is a fault);
//   relogin a logout from wherever the run is (the scene manager's logout, as the switch-account
//           button calls it, and the platform's answer), windows, waits and timers left as they
//           are; then the login of the other account (the launch's and a second one with its own
//           user id, in turn), answered per account by the server, a bounded wait for the lobby
//           with that account's role, and the full syncs again as at the launch. Sometimes the
//           logout is read inside a frame's step, before the windows' updates and timers, with
//           that frame's queued tap on the old top window. A logout that leaves the old
//           account's role behind, or a login that does not get back to the lobby, ends the run
//           as a fault;
// After each sync, logout, reconnect, hostile message and open the consistency checks
// (MonkeyChecks.h) compare each open window with its store by content, and after each stay in a
// scene the seam ledger is checked; a difference not listed in the known-faults file ends the run.
// After each of those but an open, every open window is also compared with a copy of its class
// opened then (MonkeyFreshCopies.cpp), in a child process so the walk never meets the copy.
// Every 50 steps back to the lobby. A slow step is no fault; a step with no return after 90 s
// of wall time, or a wait for another thread or the kernel past 30 s, is a hang. A sanitizer
// report, a crash, an uncaught exception or a hang ends the process with the seed, the step
// and the last 20 steps (stderr), so the run can be replayed, and removes its scratch folder.
//
//   tresk::testkit::Monkey m({.resRoot = "res", .seed = 1});
//   if (!m.launch()) ...;                       // m.failure() says why
//   int status = m.run(20000);                  // 0 when clean
//   std::printf("%s", m.table().c_str());
//
// The fuzz target draws from bytes instead (chooseFrom); it launches once and runs each input
// from the lobby. Wall time is only the watchdog's and the hand-over's: the app's clock is the
// monkey's steps, and before and after each frame the monkey waits until what the app and its
// scripted server wrote has reached the other side, so a seed walks one way on any machine.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tresk::testkit {

class Monkey {
public:
    struct Options {
        std::string resRoot = "res";
        // The folder of the .proto schemas and MessageIds.inc; default: protocol/ beside the
        // resource root, else the source tree's.
        std::string protocolRoot;
        uint64_t seed = 1;
        int progressEvery = 500;  // a progress line every so many steps (0: none)
        int lobbyEvery = 50;
        // Only these classes are opened by name, and no jump (a test's focus); empty: every
        // class WindowMakers holds and every jump code.
        std::vector<std::string> windows;
        std::function<void(const std::string&)> out;  // progress and table lines (default stdout)
        // The faults found but not mended yet (monkey-known-faults.txt): a consistency fault
        // listed there is counted and the run goes on; one not listed ends the run.
        std::string knownFaultsPath;
        // False: a consistency fault is only kept (faults()), the run goes on (a test's focus).
        bool stopOnFault = true;
        // Every step's trace line (the step, what it did, the top window, the scene) written
        // here as it ends; empty: none. The closing table gives their digest either way.
        std::string tracePath;
        // After each sync, reconnect, hostile message and logout, every open window's draw
        // against a fresh copy's: Fail ends the run on a difference, Count names each in the
        // closing table and goes on, Off compares none.
        enum class FreshCopies { Fail, Count, Off };
        FreshCopies freshCopies = FreshCopies::Fail;
    };

    // A fault the consistency checks found: the window, the shape (the step after which it
    // was seen: "sync", "logout", "reconnect", "late answer", "box yes") and what differed.
    struct Fault {
        std::string window, shape, detail;
        int step = 0;
        bool known = false;
    };
    enum class BoxAnswer { Yes, No, Close, BackKey };

    // Per window class: opened, tapped and closed; and the opens that came up with a widget to
    // tap (a window opened as its opener opens it has some).
    struct Counts {
        int opened = 0, tapped = 0, closed = 0, tappable = 0;
    };

    explicit Monkey(Options options);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Launches the app into the lobby; false with failure() set when it did not get there.
    bool launch();
    // Runs that many steps; 0 when clean (a fault ends the process before it returns).
    int run(int steps);
    // One step chosen by the engine or the bytes; false once the bytes are used up.
    bool step();
    // Every window closed and the lobby running again.
    void backToLobby();
    // Draws from these bytes from now on instead of the engine (the fuzz target).
    void chooseFrom(const uint8_t* data, size_t size);

    const std::string& failure() const { return failure_; }
    int steps() const { return stepNumber_; }
    int messagesSent() const { return messagesSent_; }
    // Logouts that came back to the lobby with the other account.
    int relogins() const;
    const std::map<std::string, Counts>& counts() const { return counts_; }
    // The classes WindowMakers holds that never opened, and the jump codes that never opened a
    // window, each with why.
    std::vector<std::pair<std::string, std::string>> neverOpened() const;
    // The closing table: each class with its counts, then what never opened.
    std::string table() const;
    // The digest of every step's trace line so far (FNV-1a, 64 bits): two runs of one seed
    // that walk the same way end with the same digest.
    uint64_t traceDigest() const { return traceDigest_; }
    // A write of the trace file failed (a full disk): the lines from then on are lost.
    bool traceLost() const { return traceLost_; }
    // The top window's class name ("" in the bare lobby).
    std::string topWindowName();

    // The message schemas in use: their count, and the names of those with ids.
    int schemaCount() const;

    // Single steps, for the monkey's own tests (run() draws them).
    // Presses that answer on the shown box; "" when no box shows.
    std::string answerBox(BoxAnswer answer);
    // Opens the class as the app does: through its lobby opener, else under the app's name and z.
    std::string openAsApp(const std::string& className);
    // The jump code, waiting for its window as the jump step does.
    std::string jump(int code, const std::string& params);
    // A press on the top window, and once the connection closed with its request out the same
    // press again (a refused send must say so), then the reconnect and the late answer.
    std::string pressAfterClose();
    // A press on the top window, then a second window of its kind while the press's request is
    // out, then the late answer (it may not close the second, which asked nothing).
    std::string secondWindowDuringRequest();
    // The pet fighting scene with that class opened on it, then left for the lobby inside a
    // frame (nothing of the scene may reach the server after its leave is read).
    std::string leaveInFrame(const std::string& className);
    // A full sync of that message type (SSyncEnhanceInfo...), then the consistency checks.
    std::string fullSync(const std::string& typeName);
    // A battle over the relay entered from the lobby (the match start naming the relay), then that
    // many battle and proxy messages through it while it runs; what happened.
    std::string battleOverTheRelay(int messages);
    // The battle and proxy messages that reached the battle through the relay.
    int battleMessagesSent() const;
    // The battle and proxy schemas whose messages, as the monkey builds and encodes them, the
    // app's classes do not read back whole (that many of each, friendly and hostile in turn).
    std::vector<std::string> positionalMisreads(int rounds);
    // Each jump code that has not opened a window, with why.
    std::map<int, std::string> jumpReasons() const;
    // The scenes entered: name, times entered, seconds of app time spent in it.
    struct SceneVisit {
        int entered = 0;
        double seconds = 0;
    };
    const std::map<std::string, SceneVisit>& scenes() const;
    const std::vector<Fault>& faults() const;
    // Each consistency check (and the tables' check of every window) with the windows it ran
    // over so far; 0 for one that never met its window.
    std::map<std::string, int> checksRun() const;

    // The inside (MonkeyImpl.h), for a driver that stands on the monkey's launch, servers and
    // messages (FreshOpen.h).
    struct Impl;
    Impl& inside() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
    Options options_;
    std::string failure_;
    int stepNumber_ = 0;
    int messagesSent_ = 0;
    std::map<std::string, Counts> counts_;
    uint64_t traceDigest_ = 14695981039346656037ull;
    bool traceLost_ = false;
};

}  // namespace tresk::testkit
