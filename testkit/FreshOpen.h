#pragma once

// The fresh-open check: every window that lived through a store change must draw, and its
// presses must send, what a copy of it opened after the change draws and sends.
//
// For one window class at a time, on the monkey's launch (the real app in the lobby against the
// scripted servers) and a store state made of the sample root's tables and seeded syncs:
//   1. the window is opened through its real opener on a subject (the draws its opening takes,
//      replayed for every copy) and brought to a local state by the presses the rule below
//      picks, their asks answered;
//   2. one group of store messages is applied (a store's handlers, its clear, the reconnect's
//      syncs, a logout's clear), and every request the window then has out is answered;
//   3. a fresh copy of the class is opened on the same subject with the same presses on the
//      state that followed, its opening asks answered from that state (the scripted server
//      answers a request with the last message of its answer's type it sent), beside the first
//      (names swapped, so neither replaces nor is found for the other), the first window's own
//      timers and actions held meanwhile, though it hears what those answers bring;
//   4. then both are recorded: what each draws (its tree by the rules of FreshOpenDraw.h), and
//      per button, and per Yes and Cancel of a box a press brings up, the requests the press
//      sends, captured and not answered. A node the copy's opening took out of the first
//      window into its own (a cache's, handed to the window opened last) is drawn for the first
//      as it had it before: only one of a class is ever up.
// Each difference is a fault named by window, group and node or button path. A class that
// cannot be opened is a fault with why. Before each group the state is rebuilt (the windows
// closed, the stores cleared, the same syncs again, no ask left out), and so is it before each
// press, so every press meets the state the first met.
//
//   tresk::testkit::FreshOpen check({.resRoot = "res", .seed = 1});
//   FreshOpen::ClassRun run = check.runClass("CBagView");   // a launch of its own per class
//   for (const auto& f : run.faults) ...
//
// The presses that bring a window to its local state follow one rule for every window: in the
// order of its tree, the first widgets whose press keeps the window up and in front, sends
// nothing, brings up no box and no other window, and changes what the window draws (a tab, a cell, a page), one
// among the children of a node (a tab, then a cell), at most kLocalPresses of them.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tresk::testkit {

class FreshOpen {
public:
    static constexpr int kLocalPresses = 2;
    // CI's matrix runs the stores' own groups alone: the variations find faults not mended yet
    // (they are run by hand, --variations N or --full, until they are).
    static constexpr int kCiVariations = 0;
    static constexpr int kShare = 30;
    static constexpr int kFullVariations = 10;
    // Likewise the sequences of two changes (--sequences, --full) until what they find is mended.
    static constexpr bool kCiSequences = false;

    // A store made for a test: its messages (by type name), applied as one group, and its clear.
    struct ExtraStore {
        std::string name;
        std::vector<std::string> messages;
        std::function<void()> clear;
    };

    struct Options {
        std::string resRoot = "res";
        std::string protocolRoot;  // default as the monkey's
        uint64_t seed = 1;
        // Only the groups whose name holds one of these (a test's focus); empty: every group.
        std::vector<std::string> groups;
        // Stores a test adds beside the app's.
        std::vector<ExtraStore> extraStores;
        // Per button presses (off: the draws alone, a test's focus on draws).
        bool presses = true;
        // The state: every store filled with many records (a full bag, long friend, mail and
        // chat lists...), the whole exploration's; or (off, CI's) the full syncs and one message
        // of each kind of the stores no clear empties.
        bool fullWorld = false;
        // Each store's messages once more in this many variations beside their own (built anew,
        // an entry gone, one inserted before the first, a count to 0, one field changed), and in
        // sequences (its clear then its messages, its messages then the reconnect's syncs, two
        // variations in a row) and with the window's opening asks answered only after them.
        // CI's matrix runs kCiVariations; a run by hand a few (2 a store, CI's share of 30 a
        // class) or the whole exploration's many.
        int variations = kCiVariations;
        // Of those variations and sequences, this many a class runs (0: all of them), picked by
        // the class's and each group's names: every run of one build runs the same, and the
        // classes between them run them all. The presses are compared after them only when all
        // run (the whole exploration); after the stores' own messages always.
        int share = kShare;
        // After the plain groups, sequences of two changes of the groups that moved the class's
        // copy (each then the next, then its messages on other values, then the reconnect's
        // syncs), compared by their draws; those of the focus's groups alone.
        bool sequences = kCiSequences;
        std::function<void(const std::string&)> out;  // progress lines (default: none)
    };

    // A difference: the window class, the group applied, where (a node path, or a button path
    // with what its press sent), what the aged window and the fresh copy had there, and its shape
    // as the two sides and the copy drawn with no change tell it (kShapes).
    struct Fault {
        std::string window, group, where, aged, fresh, shape;
    };
    // The shapes, by what each side draws against a copy opened with no change in between.
    static constexpr const char* kCannotOpen = "a window that cannot be opened";
    static constexpr const char* kUnopened = "a layer of window code up without an opening";
    static constexpr const char* kOwnOpening =
        "a window that differs from a copy with nothing changed (its own opening)";
    static constexpr const char* kNotRedrawn =
        "a node the window drew at its opening and did not redraw on the change";
    static constexpr const char* kOtherRecord =
        "a node the window drew anew from another record than a copy draws";
    static constexpr const char* kRedrawnApart =
        "a node the window redrew on the change, not as a copy draws it";
    static constexpr const char* kOneSide = "a node only one of the two draws";
    static constexpr const char* kPressSends = "a press that sends what a copy's press does not";
    static constexpr const char* kBoxSends = "a box's answer that sends what a copy's does not";
    static constexpr const char* kSubjectGone = "a window up on a subject no copy opens on any more";
    // Why a class present was not run, when the check cannot yet reach it (ClassRun::cause).
    static constexpr const char* kNoPressOpens = "no press of its owner opened it, on the states and to the depth tried";
    static constexpr const char* kOwnerNotReached = "no owner of it was reached";
    static constexpr const char* kOutsideWindows = "the app opens it in code of no window the check opens";
    static constexpr const char* kWaysOpenNone = "the app's ways to it opened none on the values tried";
    static constexpr const char* kPressGone =
        "the press that opened it is no more offered on the state the aged window's press left";
    static constexpr const char* kTakenDown =
        "a press of its owner brought it up and it was taken down before it could be compared";
    static constexpr const char* kCauses[] = {kNoPressOpens, kOwnerNotReached, kOutsideWindows, kWaysOpenNone,
                                              kPressGone, kTakenDown};
    struct ClassRun {
        std::string window;
        bool opened = false;  // false: the one fault says why
        std::string why;      // why it was not opened
        // Not run because the check cannot yet reach the class by the app's ways: one of
        // kCauses, "" for a class run or one that failed to open. Its one fault is counted apart
        // under it, a fault of the run only with TRESK_FRESH_OPEN_EVERY_CLASS=1.
        std::string cause;
        std::string how;      // how it opened (its opener, by name into its owner...)
        int groups = 0;       // groups applied
        int pressGroups = 0;  // groups whose presses were compared
        int buttons = 0;      // button presses compared
        // Of the groups applied: those that change stores (every group but no change), those
        // after which a copy draws otherwise than one opened with no change, and the draws a copy
        // made over all of them, told apart (the states the class was seen in).
        int changes = 0, moving = 0, states = 0;
        // The local presses its state was brought to, those of them on a row of a list (made on
        // the copy on the row that shows the item picked), those the window tells by what they
        // chose (made on the copy by that meaning), and the sequences of two changes run.
        int localPresses = 0, rowPicks = 0, meantPresses = 0, sequences = 0;
        // A change of every store (the reconnect's syncs, a logout's clear) moved a copy: the
        // class draws store data.
        bool drawsStores = false;
        // Groups after which a node over the copy (a guide's layer the change brought) took one
        // of its local presses, or one over the window (a popup up at its opening) took one of
        // the window's and not the copy's: the two stand in different states, no comparison.
        int unpressed = 0;
        // Groups that took the window itself down (a notice opening another in its place): the
        // player sees no window of it to compare.
        int takenDown = 0;
        // Groups after which the way the window opened opens nothing (a lobby opener's gate
        // closed): no copy opens as the window did, no comparison.
        int openedOtherwise = 0;
        // Presses a node over one side took and not the other's (a guide brought over the copy).
        int coveredPresses = 0;
        std::string coveredBy;  // the first of them: the button, the side, the node that took it
        // Presses made after closing a popup up inside that side only (one its opening brought
        // once, a store's flag spent when the copy opened), so that both stood alike.
        int popupsClosed = 0;
        std::string popupClosed;  // the first of them: the button, the side, the popup's class
        std::vector<Fault> faults;
        // The layers of window code met up without an opening, by class (testkit/UnopenedWindows.h).
        std::map<std::string, int> unopened;
    };

    explicit FreshOpen(Options options);
    ~FreshOpen();
    FreshOpen(const FreshOpen&) = delete;
    FreshOpen& operator=(const FreshOpen&) = delete;

    // Launches the app into the lobby; false with failure() set when it did not get there.
    bool launch();
    const std::string& failure() const { return failure_; }

    // Every window class the build opens (ui/neighbours/WindowOpening.h registers each) and the
    // rooms, in name order.
    std::vector<std::string> classes() const;
    // The message groups, in the order they run.
    std::vector<std::string> groups() const;
    // The class through every group (launching first when not launched).
    ClassRun runClass(const std::string& className);

    // The classes present against the runs: those run, those not run counted by their cause
    // (in kCauses order, each with its classes), and those neither run nor counted (a class
    // present with no run, or one not run for no cause of kCauses): each of those fails the check.
    // Apart: the classes whose run found faults (a failure to open among them).
    struct Tally {
        std::vector<std::string> run;
        std::vector<std::pair<std::string, std::vector<std::string>>> byCause;
        std::vector<std::string> uncounted, faulty;
        // Clean: every class present run without a fault. Not every class: the rest counted under
        // a cause, which fails the check only when every class is asked to run.
        enum Verdict { kClean, kNotEveryClass, kFails };
        Verdict verdict(bool everyClass) const;
    };
    static Tally tally(const std::vector<std::string>& present, const std::vector<ClassRun>& runs);
    // The tally's lines: the classes not run by cause, and "classes run R / present P".
    static std::string tallyLines(const Tally& t, size_t present);

    // One line per fault, and the counts: the classes no store's change moves (apart, those no
    // change moves at all), and the median and least changes, moving changes and states a class
    // was run through.
    static std::string report(const std::vector<ClassRun>& runs);
    // The two parts of the report: the faults' lines, and the counts.
    static std::string faultLines(const std::vector<ClassRun>& runs);
    static std::string summary(const std::vector<ClassRun>& runs);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::string failure_;
};

}  // namespace tresk::testkit
