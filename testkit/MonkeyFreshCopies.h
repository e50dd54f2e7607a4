#pragma once

// The monkey's fresh copies part: the windows it opened by name,
// the taps each window took since, and per class what the comparisons with a copy found; each
// open window against a copy made in a forked child. It needs the mode, the step under way, the
// messages and the servers (a copy's asks answered from what was sent last), the windows seen,
// the checks, the draws an opening takes, and of the steps what MonkeyFreshCopyNeeds says.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/OpeningDraws.h"
#include "testkit/MonkeyWindows.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/LobbyWindows.h"

namespace tresk::testkit {


// What the fresh copies need of the steps.
class MonkeyFreshCopyNeeds {
public:
    // Every class the window makers hold.
    virtual const std::set<std::string>& makerSet() = 0;

protected:
    ~MonkeyFreshCopyNeeds() = default;
};

struct MonkeyFreshCopyState {
    // `stopOnFault` is set false in the child: a fault a copy meets there is the report's.
    MonkeyFreshCopyState(Monkey::Options::FreshCopies mode, bool& stopOnFault, const int& step, MonkeyMessages& messages,
                         MonkeyHandOver& server, MonkeyWindowState& windows, MonkeyFaultState& faults, OpeningDraws& draws,
                         MonkeyFreshCopyNeeds& needs)
        : mode_(mode), stopOnFault_(stopOnFault), step_(step), messages_(messages), server_(server), windows_(windows),
          faults_(faults), draws_(draws), needs_(needs) {}

    // The windows the monkey opened by name, by the class it opened them as.
    struct Opening {
        std::string cls;
    };
    std::map<const engine::Node*, Opening> openings;
    // The windows a tap or a lobby opener opened, with how many of the requests of each id its
    // step answered: a copy's opening requests are answered as many, though a later one of the
    // same id (an answer's follow-up, an earlier window's left out) is still out on the walk.
    std::map<const engine::Node*, std::pair<std::string, std::map<int, int>>> answeredAtOpening;
    // The windows opened (by the app or the monkey) as panels, with the init each panel was
    // opened with: a copy of one is opened with the same.
    std::map<const engine::Node*, std::pair<std::string, lobby::WindowInit>> panelInits;
    // The steps jumps ran on windows (a tab, a page), in their order: run on a copy the same way.
    struct JumpSteps {
        std::string cls;
        std::vector<GuiJumpManager::Plan> plans;
        std::vector<int64_t> at;  // each step's time (the app's clock)
    };
    std::map<const engine::Node*, JumpSteps> jumpSteps;
    // The windows the monkey opened into each window (its name and z), in their order:
    // opened into a copy the same way, so a tap on one reaches the copy as it reached its window.
    struct Inner {
        std::string cls, name;
        int z = 0;
        int64_t at = 0;  // the app's clock
        const engine::Node* window = nullptr;  // the window opened, read only while it is up
        // How it was opened, when its opening records one (on drawn arguments): the copy's is
        // opened again from it, on the same arguments.
        std::shared_ptr<const engine::WindowRecord> record;
    };
    struct Inners {
        std::string cls;
        std::vector<Inner> opened;
    };
    std::map<const engine::Node*, Inners> innersOf;
    // Per class: the windows compared with a copy, those that differed, and those not compared
    // (touched off the record; a copy that did not open).
    struct Runs {
        int compared = 0, differed = 0, offRecord = 0, copyNotOpened = 0;
        // Windows met with no record a copy is made from (made the old way, by class name).
        int noRecord = 0;
        // The taps and touches a copy did not take: it did not hold their widget (or the entry of
        // a list they reached) at that place, or something else of it took the touch there.
        int tapsSkipped = 0;
        // Windows that differed from a copy that did not take all their taps: the copy was not
        // brought where its window is, so what differs is not the window's.
        int differedAfterSkip = 0;
        // The nodes that still changed on a window or its copy when both had been aged together
        // to the bound, not compared (a loop of their own, a clock faster than the quiet stretch).
        int stillMoving = 0;
        // The repeating timers on a window or its copy when they were compared (never waited
        // for: they do not stop), and the one-shot ones still to run when both were aged to the bound.
        int repeatingTimers = 0, timersAtBound = 0;
    };
    std::map<std::string, Runs> runs;
    // The presses on each window since it opened, which a copy takes too, in their order: a tap
    // on a widget (its path in the window), a touch of another kind that a node of the window
    // took (a press way's, a touch beside the widgets: its point in the window), the back key
    // it took. A window with no record to make a copy from that took one of the other kinds is
    // off the record: its copy, made by class name, cannot be brought where it is.
    struct Pressed {
        std::string cls;
        std::vector<std::string> paths;  // "" for a touch at a point or the back key
        bool offRecord = false;
        std::vector<int64_t> at;  // each tap's time (the app's clock)
        // The taps whose requests a dropped connection cut (their asks ended unanswered).
        std::set<size_t> cut;
        // The presses made while the connection was closed, before its handling: their sends
        // were refused, and a copy's are too; the asks the close ends end after them.
        std::set<size_t> offline;
        // The taps the tap step left unanswered, with the ids of what each asked: a drop while one
        // of those is still out on the walk cuts that tap, however many steps came between.
        std::map<size_t, std::set<int>> leftOut;
        // Of the taps the tap step made, the requests out on the walk right after it (by id): a
        // copy's request of such a tap waits while the same is out on the walk; one its tap's
        // step answered is answered on the copy, whatever a later tap left out of the same kind.
        std::map<size_t, std::set<int>> outAfter;
        // And of each of them, how many of that id were left out then (the tap's the newest) and
        // how many the walk had counted answered: once as many more are answered, the tap's is.
        std::map<size_t, std::map<int, std::pair<int, uint64_t>>> queuedAfter;
        // Of the taps the tap step answered, how many requests of each id: a copy's are answered
        // as many, even while an older request of the same id (an earlier tap's, left out) is
        // still out on the walk.
        std::map<size_t, std::map<int, int>> answeredAt;
        // The taps moved out before they ended where the touch is followed out (a slider, a page
        // view's drag).
        std::set<size_t> movedOut;
        // The presses during which a device setting changed, with what each setting they changed
        // held before (none: it was not set): a copy opens on what they wrote, so it takes such a
        // press on those settings put back as they were, and writes them as its window did (the
        // minimap's setting its button turned over is turned over once, not back).
        std::map<size_t, std::map<std::string, std::optional<std::string>>> wrote;
        // The presses during which a store fired its event: they wrote it, and a copy opens on
        // the stores holding that write, so one of them told by its meaning is taken by what is
        // left of it beside the write (testkit/MeantPressReplay.h).
        std::set<size_t> wroteStores;
        // The touches at a point (in the window's own space), and the back keys.
        std::map<size_t, engine::Vec2> points;
        // Of those a widget of the window took, its path: a copy that does not show it there
        // takes no touch at that point (what it shows there instead the window never took).
        std::map<size_t, std::string> pointWidgets;
        // Of the touches no widget took (a touch at a point, a tap a layer's listener took), the path
        // of the node whose own listener took it.
        std::map<size_t, std::string> pointTakers;
        // The keys of the entries of a list or a table (MonkeyTapReach.h) that the widget a tap or
        // touch reached stands in, or that lie under a touch's point no widget took, outermost
        // first: a copy takes it only where it shows the same entries.
        std::map<size_t, std::vector<std::string>> entries;
        std::set<size_t> backKeys;
        // The presses the window told by what they chose (testkit/MeantPressReplay.h), read right
        // after each: a copy chooses the same again by its own way, not at the press's place,
        // which holds another thing once a store moved (a page arrow on a list that grew).
        std::map<size_t, std::string> meanings;
    };
    std::map<const engine::Node*, Pressed> pressesOn;
    // When each window was first seen up (the app's clock): a copy lives each stretch of its
    // window's life (to its first tap, between its taps, from its last to now) as long, up to
    // kAgedMs each. A window with a record lives from the opening its record stamps instead.
    static constexpr int64_t kAgedMs = 5000;
    std::map<const engine::Node*, std::pair<std::string, int64_t>> seenAt;
    // The record of the window the monkey noted something of at each address, held: a window of
    // the class the app opens at a freed address (the piece purchase's dialog, a scene's HUD made
    // again) has a record of its own, so nothing noted of the one before is taken for it.
    std::map<const engine::Node*, std::shared_ptr<const engine::WindowRecord>> noted;
    engine::Node* tapping = nullptr;  // the widget the tap step touches now
    std::vector<const engine::Node*> lastTapOn;  // the windows the last tap was noted on
    std::vector<std::string> differences;  // each one named, when the run goes on past them

    void noteOpening(const engine::Node* w, const std::string& cls);
    // A window just opened at `w`: what an earlier window at that address left (its class, its
    // taps, its jumps' steps, when it was seen) is not this one's. An address goes to the next
    // window of a class as soon as the last is freed, often within one step.
    void noteOpened(const engine::Node* w, const std::string& cls);
    // What is noted at `w` from here is the window's up there now: what another window left there
    // is forgotten first.
    void takeAddress(const engine::Node* w);
    // The steps a jump ran on window `w`.
    void noteJumpStep(const engine::Node* w, const GuiJumpManager::Plan& plan);
    // A tap on widget `pressed` of window `w`, which a copy takes too.
    // `took`, when given, is the node of the window that took the touch instead (a layer's listener).
    void noteTap(const engine::Node* w, const std::string& cls, const engine::Node* pressed, bool movedOut = false,
                 const engine::Node* took = nullptr);
    // The monkey opened a window of class `inner` into `holder` (under `name` and `z`).
    void noteInner(const engine::Node* holder, const engine::Node* window, const std::string& inner, const std::string& name,
                   int z);
    void noteSeen(const engine::Node* w, const std::string& cls);
    // A touch of another kind than a tap at `at` (the screen's), or the back key, taken by a
    // node of `taker`'s window (`widget`, a widget of it, when one took it; `took`, the first node
    // of it that took it): noted on that window and those that hold it.
    void noteTouchAt(const engine::Node* taker, const engine::Vec2& at, bool moveOut, const engine::Node* widget = nullptr,
                     const engine::Node* took = nullptr);
    void noteBackKey(const engine::Node* taker);
    // A touch on `w` no copy made by class name can take.
    void noteOffRecord(const engine::Node* w, const std::string& cls);

    // The closing table's lines: the counts by class and each difference named.
    std::string table() const;
    // The init a window was opened with as a panel (the class's plain panel init when none was told).
    lobby::WindowInit panelInitOf(const engine::Node* window, const std::string& cls) const;

    // A touch about to be made or begun: a tap on the widget being tapped, else one no copy can
    // take.
    void notePress(const engine::Vec2& at, bool moveOut);
    // A touch of another kind than a tap: noted on every window whose node took it (of those
    // `acted` names, when given).
    void noteTouchTakers(const engine::Vec2& at, bool moveOut, const std::function<bool(const engine::Node*)>& acted = nullptr);
    // The connection drops with the requests of the last tap out: a copy's asks of that tap go
    // unanswered too.
    void noteLastTapCut();
    // The connection closes with the requests of the last touch out (a press way's, no tap
    // step's): its asks end unanswered on a copy too.
    void noteLastTouchCut();
    // The last touch came with the connection closed: a copy takes it with its sends refused.
    void noteLastTouchOffline();
    // After the reconnect that followed the last touch the walk answered these requests, by id,
    // late: a copy's reads the resumed session asks again after that touch are answered as many,
    // though a later press's request of the same id is out on the walk.
    void noteLastTouchAnsweredLate(const std::map<int, int>& answered);
    // The tap step is over: what is out on the walk now is what the last tap left unanswered;
    // `answered` counts, by id, the requests of the tap its step answered, which are the opening
    // requests of every window the tap opened (the app's clock at the step's start `began`).
    void noteLastTapOut(const std::map<int, int>& answered = {}, int64_t began = INT64_MAX);
    // A step that opened windows (a tap, a lobby opener) answered these requests, by id: they are
    // the opening requests of every window opened since `began` (the app's clock), which a copy
    // of one takes answered as many, whatever an earlier window left out of the same kind.
    void noteAnsweredAtOpening(const std::map<int, int>& answered, int64_t began);
    // The last tap's step answered none of these requests it made.
    void noteLastTapLeft(const std::set<int>& asked);
    // The connection drops with these requests out on the walk: every tap left with one of
    // them is cut (the drop ends its window's asks there).
    void noteDrop(const std::set<int>& outAtDrop);
    // The device's back key, pressed and released; the window whose listener took it, still up,
    // is touched off the record.
    void backKey();
    // Around a touch: the presses it noted are marked as having written a device setting when
    // one changed meanwhile.
    void touchBegins();
    void touchEnds();
    // The presses a touch's window handed over to another (engine::MeantPresses::handedOver),
    // noted on that one by what they chose.
    void noteHandOvers();
    // What the windows the monkey opens on drawn arguments draw them from.
    OpeningDraws& draws() { return draws_; }
    // After a change of the stores, every open window against a copy opened now.
    void compareFreshCopies(const std::string& shape);

private:
    using Frame = MonkeyMessages::Frame;
    using Schema = MonkeyMessages::Schema;
    // The differences of one window from its copy, "" when none; false when no copy was made.
    // `skipped` counts the window's taps the copy did not take.
    // `atFork`: the window's draw when the child was forked. `moving`: the nodes left out for
    // still changing when the two were aged to the bound, or for the child's own time.
    // `repeating`, `timersLeft`: the timers of the two not waited for (Runs).
    bool compareWithCopy(engine::Node* window, const std::string& cls, const Drawn& atFork, std::string& differences,
                         int& skipped, int& moving, int& repeating, int& timersLeft);
    // Whether a copy of the window is made from its record: one with a record that makes a copy.
    bool fromRecord(const engine::Node* window) const;
    // A copy of a window with a record, added into `holder` as the window stands in its own.
    engine::Node* copyFromRecord(const engine::Node* window, engine::Node* holder);
    // The window a touched node is a widget of (the scene for none).
    const engine::Node* touchedWindow(const engine::Node* n);
    // The requests out on the walk when the copies' child was forked (their ids).
    std::set<int> outOnWalk_;
    // The presses noted since the touch under way began: (window, press).
    std::vector<std::pair<const engine::Node*, size_t>> notedInTouch_;
    // Of their windows, those that tell their presses by what they chose (seen while up).
    std::set<const engine::Node*> meantInTouch_;
    // The touch is over: what each of its presses chose, on the windows that tell it and are
    // still up.
    void noteMeanings();
    // The device settings' changes when it began, and the settings then.
    unsigned long settingsBefore_ = 0;
    std::map<std::string, std::string> settingsAtTouch_;
    // The events the stores fired so far (their sets joined again on a bus made anew), and how
    // many when the touch under way began.
    struct StoreFires {
        uint64_t now();
        LogicEventSystem* bus = nullptr;
        std::unique_ptr<ILogicEventHandler> watch;
        uint64_t fired = 0;
    };
    StoreFires storeFires_;
    uint64_t storeFiresAtTouch_ = 0;

    Monkey::Options::FreshCopies mode_;
    bool& stopOnFault_;
    const int& step_;
    MonkeyMessages& messages_;
    MonkeyHandOver& server_;
    MonkeyWindowState& windows_;
    MonkeyFaultState& faults_;
    OpeningDraws& draws_;
    MonkeyFreshCopyNeeds& needs_;
};

}  // namespace tresk::testkit
