// A class's run in the fresh-open check: its plan (the subject and the local presses), each
// group's run (the aged window, the fresh copy, their draws and their presses), the faults.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpen.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/MeantPressReplay.h"
#include "testkit/MonkeyWindows.h"
#include "testkit/UnopenedWindows.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace tresk::testkit {

namespace {

// Tries at most this many presses for the local state, and subjects for the opening.
constexpr int kLocalTries = 12;
constexpr int kSubjectTries = 8;
// The longest frame a copy's ageing takes (as long as an opening's settle).
constexpr float kSettleStep = 2.5f;
// What a group says when the window lived through it but no copy opens after it.
constexpr const char* kNoCopyOpens = "no copy opens on its subject: ";
// What a group says when a node over the copy took one of its local presses.
constexpr const char* kCopyUnpressed = "a node over the copy took its local press at ";
// What a group says when a node over the aged window (a popup up at its opening) took one of its
// local presses: the window never stood in the state its copy is brought to.
constexpr const char* kAgedUnpressed = "a node over the window took its local press at ";

// The local press a group's `why` says one side did not take; "" for any other reason.
std::string unpressedAt(const std::string& why) {
    for (const char* prefix : {kCopyUnpressed, kAgedUnpressed})
        if (why.rfind(prefix, 0) == 0) return why.substr(std::string(prefix).size());
    return {};
}
// What a group with the opening's asks out says when the opening asked nothing: no state of its own.
constexpr const char* kAsksNothing = "its opening asks nothing";
// What a group says when the way the window opened opens nothing after the change (a lobby
// opener's gate, as the pets it asks for, closed) and the copy came another way.
constexpr const char* kOpenedOtherwise = "the window's way opens nothing now, the copy came ";
// What a group says when the change took the window down (another opened in its place, or its
// owner closed): nothing of it is on screen to compare.
constexpr const char* kTakenDownByChange = "the change took the window down";

bool upAndInFront(engine::Node* window) {
    if (window == nullptr || window->getParent() == nullptr || !window->isRunning()) return false;
    for (const engine::Node* n = window; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The windows up: the scene's children and every window of a maker's class or marked a window
// of its own (a rules popup added over its opener) inside them.
std::set<const engine::Node*> windowsUp() {
    std::set<const engine::Node*> out;
    const std::vector<std::string> names = ui::neighbours::WindowMakers::names();
    const std::set<std::string> classes(names.begin(), names.end());
    std::function<void(const engine::Node*, int)> walk = [&](const engine::Node* n, int depth) {
        for (const engine::Node* c : n->Node::getChildren()) {
            if (depth == 0 || c->isWindowRoot() || classes.count(monkeyClassOf(c))) out.insert(c);
            walk(c, depth + 1);
        }
    };
    if (engine::Scene* s = engine::Director::getInstance().getRunningScene()) walk(s, 0);
    return out;
}

// The windows of their own inside `window` (popups it opened through the one opening), without
// the windows inside those.
std::vector<engine::Node*> ownWindowsIn(engine::Node* window) {
    std::vector<const engine::Node*> found;
    if (window != nullptr) {
        const std::vector<std::string> names = ui::neighbours::WindowMakers::names();
        windowsBelow(window, std::set<std::string>(names.begin(), names.end()), found);
    }
    // Nodes of the window passed in, which the caller may take down.
    std::vector<engine::Node*> out;
    for (const engine::Node* n : found) out.push_back(const_cast<engine::Node*>(n));
    return out;
}

std::set<const engine::Node*> sceneChildren() {
    std::set<const engine::Node*> out;
    if (engine::Scene* s = engine::Director::getInstance().getRunningScene())
        for (const engine::Node* c : s->getChildren()) out.insert(c);
    return out;
}

}  // namespace

std::vector<engine::RefPtr<engine::Node>> hold(engine::Node* root) {
    std::vector<engine::RefPtr<engine::Node>> out;
    if (root == nullptr) return out;
    const engine::Scheduler& scheduler = engine::Director::getInstance().getScheduler();
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        if (!scheduler.isTargetPaused(n)) {
            n->pause();
            out.emplace_back(n);
        }
        for (engine::Node* c : n->Node::getChildren()) walk(c);
    };
    walk(root);
    return out;
}

bool FreshOpen::Impl::openSide(Plan& p, Side& side, std::string& why) {
    p.subject->rewind();
    side.openedAt = MonkeyClocks::appMs;
    Opened w = open(p.cls, *p.subject, 0);
    sideCause = w.cause;
    sideGated = w.gated;
    if (!w.window) {
        why = w.why;
        return false;
    }
    side.window = w.window;
    side.top = w.top;
    side.how = w.how;
    side.held = p.ownClockHeld ? hold(w.window.get()) : std::vector<engine::RefPtr<engine::Node>>{};
    // The node the app finds by name: the window's node on the scene, else (one inside the
    // scene's own layers) the window.
    side.named = w.top && !mi->windows.isBase(w.top.get()) ? w.top : w.window;
    side.topName = side.named->getName();
    settle();
    closeBoxes();
    side.unreached.clear();
    for (const std::string& path : p.presses) {
        // The copy chooses what the window's press chose, by the window's own way (nothing once
        // it left).
        if (const auto meant = p.meanings.find(path); openingCopy && meant != p.meanings.end()) {
            pressByMeaning(side.window.get(), meant->second);
            settle();
            continue;
        }
        // The copy picks the item the window picked, wherever the change put it (none once it left).
        const std::string at = openingCopy ? pickOnCopy(p, side.window.get(), path) : path;
        if (engine::Node* target = at.empty() ? nullptr : nodeAt(side.window.get(), at)) {
            if (!press(side.top.get(), nullptr, target) && side.unreached.empty()) side.unreached = path;
            settle();
        }
    }
    closeBoxes();
    return true;
}

void FreshOpen::Impl::aside(Side& side) {
    if (side.named && !side.topName.empty()) side.named->setName(side.topName + " (aside)");
}

void FreshOpen::Impl::back(Side& side) {
    if (side.named && !side.topName.empty()) side.named->setName(side.topName);
}

// The class opened on the first state: its subject and its local presses.
FreshOpen::Impl::Plan FreshOpen::Impl::plan(const std::string& cls) {
    Plan p;
    p.cls = cls;
    // The subject: the first of a few drawn that the window opens on (an opening that finds no
    // record for what it drew opens nothing).
    Opened w;
    for (int tries = 0; tries < kSubjectTries && !w.window; ++tries) {
        p.subject = std::make_unique<FreshSubject>(*mi);
        rebuild();
        w = open(cls, *p.subject, 0);
    }
    if (!w.window) {
        p.why = w.why.empty() ? "it did not open" : w.why;
        p.cause = w.cause;
        return p;
    }
    p.how = w.how;
    settle();
    closeBoxes();
    Side s;
    s.window = s.named = w.window;
    s.top = w.top;
    if (!upAndInFront(w.window.get())) {
        // Taken down by its own clock (a number gone at its animation's end): on both sides it
        // is drawn as it was up, its timers and actions held from its opening.
        std::string why;
        p.ownClockHeld = true;
        rebuild();
        if (!openSide(p, s, why) || !upAndInFront(s.window.get())) {
            p.why = "it opened and did not stay up (" + w.how + "), nor with its own clock held";
            // One a press of its owner brought is taken down as what it shows ends (a download's
            // bar when the download failed at once): the check cannot yet hold it up.
            if (const auto way = insideWays.find(cls); way != insideWays.end() && !way->second.presses.empty())
                p.cause = FreshOpen::kTakenDown;
            return p;
        }
        p.how += ", its own clock held (it takes itself down)";
    }
    // The rule: in the tree's order, the presses that keep the window up and in front, send
    // nothing, write no store, bring up no box and no other window and change what it draws.
    const std::vector<std::string> candidates = pressablesOf(s.window.get());
    int tried = 0;
    auto parentOf = [](const std::string& path) { return path.substr(0, path.rfind('/') + 1); };
    std::set<std::string> parents;  // one press among the children of a node: a tab, then a cell
    for (const std::string& path : candidates) {
        if (static_cast<int>(p.presses.size()) >= kLocalPresses || tried >= kLocalTries) break;
        if (parents.count(parentOf(path))) continue;
        engine::Node* target = nodeAt(s.window.get(), path);
        if (target == nullptr) continue;
        ++tried;
        // What the clock alone rewrites meanwhile is no change of the press.
        const Drawn earlier = drawnOf(s.window.get());
        settle();
        const Drawn before = drawnOf(s.window.get());
        const std::set<std::string> clock = clockRewritten(earlier, before);
        const std::set<const engine::Node*> up = windowsUp();
        // A row's item is told by what the row showed before the press (no pick's mark on it yet).
        const std::optional<RowPick> pick = pickOf(s.window.get(), path);
        // A press that sends is no local state: its answer (or none) is what the window acts on.
        // Nor is one that writes a store: a copy opened after it shows that already.
        const long firedBefore = fired;
        // A press whose touch another node took (one over the widget) is none of the widget's.
        bool reached = false;
        const bool sends = !sentBy([&] { reached = press(s.top.get(), nullptr, target); }).empty();
        const bool writes = fired != firedBefore;
        settle();
        bool otherWindow = false;
        for (const engine::Node* c : windowsUp())
            if (!up.count(c) && !mi->windows.isBase(c)) otherWindow = true;
        const bool box = monkeyShownBox().root != nullptr;
        const bool stays = reached && upAndInFront(s.window.get()) && !box && !otherWindow && !sends && !writes;
        if (stays && !compareDrawn(before, drawnOf(s.window.get()), clock).empty()) {
            p.presses.push_back(path);
            if (pick) p.rowPicks[path] = *pick;
            if (std::string m = meaningOfPress(s.window.get(), nodeAt(s.window.get(), path)); !m.empty())
                p.meanings[path] = std::move(m);
            parents.insert(parentOf(path));
            continue;
        }
        if (stays) continue;
        // Not a local press: the window as it was before it.
        std::string why;
        rebuild();
        if (!openSide(p, s, why)) {
            p.why = "it did not open again: " + why;
            return p;
        }
    }
    // What a copy beside an aged window draws with no change in between: a group after which a
    // copy draws the same changed nothing the window reads.
    std::string why;
    Group none{kNoChange, {}, [] {}};
    for (bool built = build(p, none, why, nullptr, &p.first); !built; built = build(p, none, why, nullptr, &p.first)) {
        // A press a copy opened with nothing changed cannot make (a panel shown only the first
        // time) is no local state of the window: left out.
        const auto unpressed = std::find(p.presses.begin(), p.presses.end(), unpressedAt(why));
        if (unpressed == p.presses.end()) {
            p.why = "it did not open again: " + why;
            p.cause = sideCause;
            // With nothing changed, its own end took down what a press of its owner brought (a
            // download's bar once its download ended, later than the opening settled): as above.
            if (const auto way = insideWays.find(p.cls);
                why == kTakenDownByChange && way != insideWays.end() && !way->second.presses.empty())
                p.cause = FreshOpen::kTakenDown;
            return p;
        }
        p.rowPicks.erase(*unpressed);
        p.meanings.erase(*unpressed);
        p.presses.erase(unpressed);
    }
    p.copyHow = fresh.how;
    return p;
}

// ------------------------------------------------------------------ a pick of a row, by its item

namespace {

// The row of a list a node is in: a table's cell, or an entry of a list or scroll view (a page
// of a page view is none: pages are places, not items); null outside one.
engine::Node* rowOf(const engine::Node* window, engine::Node* n) {
    for (engine::Node* a = n; a != nullptr && a != window; a = a->getParent()) {
        if (dynamic_cast<engine::ui::TableViewCell*>(a) != nullptr) return a;
        engine::Node* inner = a->getParent();
        const auto* list = inner == nullptr ? nullptr : dynamic_cast<const engine::ui::ScrollView*>(inner->getParent());
        if (list != nullptr && list->getInnerContainer() == inner &&
            dynamic_cast<const engine::ui::PageView*>(list) == nullptr)
            return a;
    }
    return nullptr;
}

bool sameKindOfRow(const engine::Node* row, const engine::Node* other) {
    return (dynamic_cast<const engine::ui::TableViewCell*>(row) != nullptr) ==
           (dynamic_cast<const engine::ui::TableViewCell*>(other) != nullptr);
}

// A row's place: a table cell's index, else its order among its list's rows.
long placeOf(const engine::Node* row) {
    if (const auto* cell = dynamic_cast<const engine::ui::TableViewCell*>(row)) return cell->getIdx();
    long k = 0;
    if (row->getParent() != nullptr)
        for (const engine::Node* c : row->getParent()->Node::getChildren()) {
            if (c == row) return k;
            ++k;
        }
    return -1;
}

// A row's lines by their path inside it, its own line left out (its place is its index's), and
// so is the tag of a node right under it that is its place (content tagged by its index): both
// tell where the row is, not what it shows, and would match any record put there.
std::set<std::string> rowLines(const engine::Node* row) {
    const std::string placeTag = " tag=" + std::to_string(placeOf(row));
    std::set<std::string> out;
    for (const DrawnNode& d : drawnOf(row)) {
        if (d.path == "(root)") continue;
        std::string line = d.line;
        if (const size_t at = line.find(placeTag); d.path.find('/') == std::string::npos && at != std::string::npos &&
                                                   (at + placeTag.size() == line.size() || line[at + placeTag.size()] == ' '))
            line.erase(at, placeTag.size());
        out.insert(d.path + '\t' + line);
    }
    return out;
}

// A text line that shows nothing (empty or blank): what no player tells a record by.
bool blankText(const std::string& line) {
    const size_t at = line.find(" text=\"");
    if (at == std::string::npos || line.compare(0, 4, "Text") != 0) return false;
    const size_t from = at + 7, to = line.find('"', from);
    return to != std::string::npos && line.find_first_not_of(" \t\n", from) >= to;
}

}  // namespace

std::optional<FreshOpen::Impl::RowPick> FreshOpen::Impl::pickOf(engine::Node* window, const std::string& path) {
    engine::Node* target = nodeAt(window, path);
    engine::Node* row = target == nullptr ? nullptr : rowOf(window, target);
    if (row == nullptr) return std::nullopt;
    RowPick pick;
    pick.row = pathTo(window, row);
    pick.inRow = path.substr(std::min(path.size(), pick.row.size()));
    // What the row shows that some other row does not: its item.
    const std::set<std::string> own = rowLines(row);
    for (const engine::Node* other : row->getParent()->Node::getChildren()) {
        if (other == row || !sameKindOfRow(row, other)) continue;
        const std::set<std::string> theirs = rowLines(other);
        for (const std::string& line : own)
            if (!theirs.count(line) && !blankText(line.substr(line.find('\t') + 1))) pick.marks.insert(line);
    }
    // A row among equals (or alone) is told by its place: pressed where it was.
    if (pick.marks.empty()) return std::nullopt;
    return pick;
}

std::string FreshOpen::Impl::pickOnCopy(const Plan& p, engine::Node* window, const std::string& path) {
    const auto it = p.rowPicks.find(path);
    if (it == p.rowPicks.end()) return path;
    const RowPick& pick = it->second;
    engine::Node* placed = nodeAt(window, pick.row);
    const std::string listPath = pick.row.substr(0, pick.row.rfind('/') == std::string::npos ? 0 : pick.row.rfind('/'));
    engine::Node* list = placed != nullptr ? placed->getParent() : listPath.empty() ? window : nodeAt(window, listPath);
    if (list == nullptr) return "";
    std::vector<std::pair<const engine::Node*, std::set<std::string>>> rows;
    for (const engine::Node* row : list->Node::getChildren())
        if (rowOf(window, const_cast<engine::Node*>(row)) == row) rows.emplace_back(row, rowLines(row));
    // A mark most of the copy's rows show (an unread dot, a state) tells no record there: a row
    // matched by it alone is not the one picked, which may have left.
    std::map<std::string, size_t> showing;
    for (const auto& [row, lines] : rows)
        for (const std::string& line : lines)
            if (pick.marks.count(line)) ++showing[line];
    const size_t mostRows = std::max<size_t>(1, rows.size() / 2);
    const engine::Node* best = nullptr;
    size_t most = 0;
    for (const auto& [row, lines] : rows) {
        size_t shared = 0;
        for (const std::string& line : lines)
            if (const auto m = showing.find(line); m != showing.end() && m->second <= mostRows) ++shared;
        // Among rows that show the item alike, the one at the window's place.
        if (shared > most || (shared == most && shared > 0 && row == placed)) {
            best = row;
            most = shared;
        }
    }
    return best == nullptr ? "" : pathTo(window, best) + pick.inRow;
}

bool FreshOpen::Impl::build(Plan& p, Group& g, std::string& why, Drawn* agedDrawn, Drawn* freshDrawn) {
    // The aged window opened, its opening's asks held when the group says so.
    auto openAged = [&] {
        rebuild();
        holdAsks = g.asksOut;
        heldAsks.clear();
        const bool up = openSide(p, aged, why);
        holdAsks = false;
        if (!up) why = "the aged window did not open: " + why;
        return up;
    };
    if (!openAged()) return false;
    if (g.asksOut && heldAsks.empty()) {
        why = kAsksNothing;
        return false;
    }
    for (std::string left = apply(g); !left.empty(); left = apply(g)) {
        // Without the message that left the lobby, from the start again.
        if (g.apply) {
            why = left;
            return false;
        }
        if (!openAged()) return false;
    }
    // The asks the opening held are answered now, from what the change left.
    for (const Frame& f : heldAsks) answer(f);
    heldAsks.clear();
    answerAll();
    settle();
    closeBoxes();
    if (!aged.window || aged.window->getParent() == nullptr || !aged.window->isRunning()) {
        why = kTakenDownByChange;
        return false;
    }
    aside(aged);
    // The window hears what the copy's opening asks bring, its own clock held meanwhile: drawn
    // after them, both sides stand on the same state, and the window is no older for it.
    const std::vector<engine::RefPtr<engine::Node>> held = hold(aged.window.get());
    const Drawn before = agedDrawn != nullptr ? drawnOf(aged.window.get()) : Drawn{};
    const Placed placed = placedOf(aged.window.get(), before);
    openingCopy = true;
    const bool up = openSide(p, fresh, why);
    openingCopy = false;
    // The copy lives as long as the window had when it opened, so what their own clocks show
    // (a button a window reveals some seconds after its opening) is at the same point on both.
    const int64_t age = fresh.openedAt - aged.openedAt;
    for (int64_t left = age - (MonkeyClocks::appMs - fresh.openedAt); up && left > 0;
         left = age - (MonkeyClocks::appMs - fresh.openedAt)) {
        frame(std::min(kSettleStep, static_cast<float>(left) / 1000.f));
        answerAll();
    }
    for (const engine::RefPtr<engine::Node>& n : held) n->resume();
    frame();
    aside(fresh);
    back(aged);
    if (!up) {
        why = std::string(sideGated ? kOpenedOtherwise : kNoCopyOpens) + why;
        return false;
    }
    // The copy's way with nothing changed opens nothing on the changed state (a lobby opener's
    // gate closed): no player opens a copy as the window opened, and one made another way (on
    // other arguments) is no copy of it.
    if (!p.copyHow.empty() && fresh.how != p.copyHow && fresh.how.find(kOpenerOpenedNothing) != std::string::npos &&
        p.copyHow.find(kOpenerOpenedNothing) == std::string::npos) {
        why = std::string(kOpenedOtherwise) + fresh.how;
        return false;
    }
    // A layer the change brought over the window (a guide's) takes the copy's local press: no
    // player brings a copy to the window's state then, so the two are not compared.
    if (aged.unreached.empty() && !fresh.unreached.empty()) {
        why = std::string(kCopyUnpressed) + fresh.unreached;
        return false;
    }
    // Nor when one over the window took it and the copy's was made: the window is not where its
    // copy stands, and what differs is the press, not the window.
    if (!aged.unreached.empty() && fresh.unreached.empty()) {
        why = std::string(kAgedUnpressed) + aged.unreached;
        return false;
    }
    if (agedDrawn != nullptr)
        *agedDrawn = withTaken(drawnOf(aged.window.get()), before, placed, fresh.window.get());
    if (freshDrawn != nullptr) *freshDrawn = drawnOf(fresh.window.get());
    return true;
}

FreshOpen::Impl::Pressed FreshOpen::Impl::pressOn(Side& side, Side& other, const std::string& path,
                                                  int boxAnswer) {
    Pressed out;
    engine::Node* target = nodeAt(side.window.get(), path);

    if (target == nullptr) {
        out.missing = true;
        out.sent = "(not there)";
        return out;
    }
    const long firedBefore = fired;
    const std::set<const engine::Node*> up = sceneChildren();
    const std::set<const engine::Node*> windowsBefore = windowsUp();
    const Drawn before = drawnOf(side.window.get());
    // The side pressed holds the app's name meanwhile: what the app finds by name is it.
    aside(other);
    back(side);
    bool reached = true, takenInside = false;
    const std::vector<Frame> sent = sentBy([&] {
        reached = press(side.top.get(), other.window.get(), target, &out.coveredBy, side.window.get(), &takenInside);
    });
    // Only a node outside the window (its owner's, a guide's) counts as over it: one of the
    // window's own is its state, and a press it takes is compared, as is one nothing took.
    out.covered = !reached && !out.coveredBy.empty() && !takenInside;
    out.sent = describeSends(sent);
    const MonkeyBoxState::Shown box = monkeyShownBox();
    if (box.root != nullptr) {
        out.box = true;
        out.sent += "; box " + std::string(box.kind);
        const char* answerPath = boxAnswer == 1 ? box.yes : boxAnswer == 2 ? box.no : "";
        if (*answerPath != '\0') {
            engine::Node* button = nodeAt(box.root, answerPath);
            if (button == nullptr) {
                out.sent += std::string("; no ") + answerPath;
            } else {
                out.sent += std::string(boxAnswer == 1 ? "; its Yes sent " : "; its Cancel sent ") +
                            describeSends(sentBy([&] { press(box.root, nullptr, button); }));
            }
        }
    }
    aside(fresh);
    back(aged);
    out.shared = !sent.empty() || out.box || fired != firedBefore || sceneChildren() != up || !atHome();
    // A popup the press opened inside the window is no part of its draw, yet it takes the next
    // press: that one is made on a state built again, on both sides alike.
    out.any = out.shared || !upAndInFront(side.window.get()) || windowsUp() != windowsBefore ||
              !compareDrawn(before, drawnOf(side.window.get()), {}).empty();
    return out;
}

bool FreshOpen::Impl::runGroup(Plan& p, Group& g, ClassRun& run) {
    Drawn agedDrawn, freshDrawn;
    std::string why;
    // The local presses are made once the opening settled: with its asks out, they would meet a
    // window still waiting on one side only.
    if (g.asksOut && !p.presses.empty()) return false;
    if (!build(p, g, why, &agedDrawn, &freshDrawn)) {
        // A window that opens only on its answer is not up while its asks are out: no state.
        if (why == kAsksNothing || (g.asksOut && (!aged.window || aged.window->getParent() == nullptr))) return false;
        if (why == kTakenDownByChange) {
            ++run.groups;
            ++run.takenDown;
            return false;
        }
        if (!unpressedAt(why).empty()) {
            ++run.unpressed;
            return false;
        }
        if (why.rfind(kOpenedOtherwise, 0) == 0) {
            ++run.groups;
            ++run.openedOtherwise;
            return false;
        }
        const bool agedClosed = why.rfind(kNoCopyOpens, 0) == 0;
        // No copy opens on the subject after the change (its record gone): the window that lived
        // through it is still up, drawing it (an owner that closed took it down with it).
        if (aged.window && aged.window->getParent() != nullptr && aged.window->isRunning()) {
            ++run.groups;
            run.faults.push_back(
                {p.cls, g.name, "(the fresh copy)", "up, drawing its subject", why, kSubjectGone});
        } else if (agedClosed) {
            // The window closed on the change and no copy opens on its subject: both show nothing.
            ++run.groups;
        } else {
            run.faults.push_back({p.cls, g.name, "(opening)", why, "", kCannotOpen});
        }
        return false;
    }
    ++run.groups;
    // The texts a second of the clock rewrites, on either side, and the nodes a looping animation
    // moves within it (a loop of a second's period is back where it was after the second).
    frame(1.f);
    answerAll();
    const Drawn agedLater = drawnOf(aged.window.get()), freshLater = drawnOf(fresh.window.get());
    std::set<std::string> skip = clockRewritten(agedDrawn, agedLater);
    for (const std::string& path : clockRewritten(freshDrawn, freshLater)) skip.insert(path);
    frame(0.25f);
    answerAll();
    for (const std::string& path : clockRewritten(agedLater, drawnOf(aged.window.get()))) skip.insert(path);
    for (const std::string& path : clockRewritten(freshLater, drawnOf(fresh.window.get()))) skip.insert(path);
    std::map<std::string, const std::string*> first;
    for (const DrawnNode& n : p.first) first[n.path] = &n.line;
    for (const DrawDifference& d : compareDrawn(agedDrawn, freshDrawn, skip)) {
        // Against the copy drawn with no change: what did each side draw anew?
        const char* shape = kOneSide;
        auto it = first.find(d.path);
        if (g.name == kNoChange) {
            shape = kOwnOpening;
        } else if (!d.aged.empty() && !d.fresh.empty() && it != first.end()) {
            const bool agedKept = d.aged == *it->second, freshKept = d.fresh == *it->second;
            shape = agedKept ? kNotRedrawn : freshKept ? kOtherRecord : kRedrawnApart;
        }
        run.faults.push_back({p.cls, g.name, d.path, d.aged.empty() ? "(none)" : d.aged,
                              d.fresh.empty() ? "(none)" : d.fresh, shape});
    }
    // Presses are compared after a group that changed what a copy draws, and after those that
    // change every store (the reconnect's, a logout's clear): a store change a copy does not
    // show is one the window does not read.
    const bool moved = !compareDrawn(p.first, freshDrawn, skip).empty();
    if (g.name != kNoChange) ++run.changes;
    if (moved && g.everyStore) run.drawsStores = true;
    if (moved && !g.everyStore && g.name != kNoChange) ++run.moving;
    {
        std::string state;
        for (const DrawnNode& n : freshDrawn)
            if (!skip.count(n.path)) state += n.path + '\t' + n.line + '\n';
        seenStates.insert(std::hash<std::string>{}(state));
        run.states = static_cast<int>(seenStates.size());
    }
    if (!o.presses || (!g.everyStore && !moved) || (g.varied && o.share > 0) || g.drawsOnly) return moved;
    ++run.pressGroups;
    // Every press of the aged window and of its copy on the state the group left: a press that
    // changed nothing leaves the next one that state; one that reached past its own window (a
    // send, a box, a store's event, another window) is followed by a rebuilt state.
    const std::vector<std::string> buttons = pressablesOf(aged.window.get());
    bool stale = false;
    // A popup up inside one side only, of a class none inside the other is (one the window's
    // opening brought once, the store's flag spent when the copy opened), is closed as each state
    // is built, as a player closes a popup before pressing the window under it: its going would
    // send what a copy that never held it cannot. It is compared in its own class's run. Judged
    // on the state built, before any press: a press may close a popup on its own side.
    std::string lonePopup;
    auto closeLonePopups = [&] {
        lonePopup.clear();
        std::set<std::string> held[2];
        Side* sides[2] = {&aged, &fresh};
        for (int k = 0; k < 2; ++k)
            for (engine::Node* w : ownWindowsIn(sides[k]->window.get())) held[k].insert(monkeyClassOf(w));
        for (int k = 0; k < 2; ++k)
            for (engine::Node* w : ownWindowsIn(sides[k]->window.get())) {
                const std::string cls = monkeyClassOf(w);
                if (held[1 - k].count(cls)) continue;
                lonePopup = cls + (k == 0 ? " on the window" : " on the copy");
                const engine::RefPtr<engine::Node> keep(w);
                testsupport::asPressOf(w, [w] { w->removeFromParentAndCleanup(true); });
            }
        if (!lonePopup.empty()) settle();
    };
    closeLonePopups();
    auto rebuilt = [&](const std::string& path) {
        if (build(p, g, why, nullptr, nullptr)) {
            closeLonePopups();
            return true;
        }
        // Built again, one side did not take its local press (a popup over it this time): the
        // two stand in different states, and the rest of the group's presses are not compared.
        if (!unpressedAt(why).empty()) {
            ++run.unpressed;
            return false;
        }
        run.faults.push_back({p.cls, g.name, path + " (press)", why, "", kCannotOpen});
        return false;
    };
    for (const std::string& path : buttons) {
        std::string sent[2][3];
        if (stale && !rebuilt(path)) return moved;
        const Pressed a = pressOn(aged, fresh, path, 0);
        if (a.shared && !rebuilt(path)) return moved;
        const Pressed f = pressOn(fresh, aged, path, 0);
        sent[0][0] = a.sent;
        sent[1][0] = f.sent;
        stale = a.any || f.any;
        if (a.box || f.box)
            for (int answer = 1; answer <= 2; ++answer)
                for (int side = 0; side < 2; ++side) {
                    if (!rebuilt(path)) return moved;
                    sent[side][answer] =
                        (side == 0 ? pressOn(aged, fresh, path, answer) : pressOn(fresh, aged, path, answer))
                            .sent;
                }
        ++run.buttons;
        if (!lonePopup.empty() && run.popupsClosed++ == 0) run.popupClosed = path + ", " + lonePopup;
        // A button only one side has is a node the draws name already.
        if (a.missing || f.missing) continue;
        // A node over one side took its press (a guide the copy's opening brought into the owner):
        // no player presses that button on both, so their sends are not compared.
        if (a.covered != f.covered) {
            if (run.coveredPresses++ == 0)
                run.coveredBy = path + (a.covered ? " on the window" : " on the copy") + " by " +
                                (a.covered ? a.coveredBy : f.coveredBy);
            continue;
        }
        for (int k = 0; k < 3; ++k)
            if (sent[0][k] != sent[1][k]) {
                const char* which = k == 0   ? " (press)"
                                    : k == 1 ? " (press, the box's Yes)"
                                             : " (press, the box's Cancel)";
                run.faults.push_back(
                    {p.cls, g.name, path + which, sent[0][k], sent[1][k], k == 0 ? kPressSends : kBoxSends});
            }
    }
    return moved;
}

// ------------------------------------------------------------------ the public face

FreshOpen::FreshOpen(Options options) {
    Impl::surveyLobby(options);
    impl_ = std::make_unique<Impl>(std::move(options));
}

FreshOpen::~FreshOpen() = default;

bool FreshOpen::launch() {
    if (impl_->launched) return true;
    failure_ = impl_->launch();
    return failure_.empty();
}

std::vector<std::string> FreshOpen::classes() const {
    // The classes the build opens through the one opening, and the rooms, which open by name on
    // the server's group-open message.
    std::set<std::string> all;
    for (const std::string& c : ui::neighbours::WindowClasses::names()) all.insert(c);
    for (const std::string& c : ui::neighbours::RoomMakers::names()) all.insert(c);
    return {all.begin(), all.end()};
}

std::vector<std::string> FreshOpen::groups() const {
    std::vector<std::string> out;
    for (const Impl::Group& g : impl_->groups) out.push_back(g.name);
    return out;
}

FreshOpen::ClassRun FreshOpen::runClass(const std::string& className) {
    ClassRun run;
    run.window = className;
    if (!launch()) {
        run.faults.push_back({className, "(launch)", "(opening)", failure_, "", kCannotOpen});
        return run;
    }
    Impl& i = *impl_;
    // Each class first on the monkey's device; the next rebuild puts it back.
    i.officialDevice = false;
    // A layer of window code that came up without an opening is a fault of the class's run, as
    // the guard's other faults are of the monkey's.
    const size_t faultsBefore = i.mi->faults.found.size();
    auto unopenedFaults = [&] {
        for (size_t f = faultsBefore; f < i.mi->faults.found.size(); ++f) {
            const Monkey::Fault& found = i.mi->faults.found[f];
            if (found.detail.rfind("windows: ", 0) == 0)
                run.faults.push_back({className, "(any)", found.window, found.detail, "", kUnopened});
        }
    };
    i.homeFor(className);
    Impl::Plan p = i.plan(className);
    // A press on its owner may need a record the plain state lacks (an item of a kind, a past
    // season, a pending reward), and so may a way of the app's (a picture of the bulletin's):
    // the class is run on every store filled.
    if (!p.why.empty() && !p.cause.empty() &&
        (!Impl::ownersOf(className).empty() || p.cause == FreshOpen::kWaysOpenNone) && i.atHome() && i.fillStores()) {
        // From the lobby again, as on the plain state: an owner tried there may have left the
        // home in its scene (the workshop editor), where the lobby's ways to the others run not.
        i.homeFor(className);
        p = i.plan(className);
        if (p.why.empty()) {
            p.how += ", every store filled";
        } else {
            p.why += " (on the plain state and on every store filled)";
        }
    }
    // No press of its owner opened it on either state: on the official package's device (what
    // the profile offers its player alone), every store filled still.
    if (!p.why.empty() && p.cause == FreshOpen::kNoPressOpens && i.storesFilled && i.atHome()) {
        i.officialDevice = true;
        i.insideWays.erase(className);  // its failure was the other device's
        i.homeFor(className);
        Impl::Plan onOfficial = i.plan(className);
        if (onOfficial.why.empty()) {
            p = std::move(onOfficial);
            p.how += ", every store filled, on the official package's device";
        } else {
            p.why += " (and on the official package's device)";
        }
    }
    if (!p.why.empty()) {
        run.cause = p.cause;
        run.why = p.why;
        run.faults.push_back(
            {className, "(none)", "(opening)", "it cannot be opened: " + p.why, "", kCannotOpen});
        i.closeWindows();
        unopenedFaults();
        return run;
    }
    run.opened = true;
    run.how = p.how;
    UnopenedWindows unopened;
    // The groups that moved a copy, for the sequences that follow the plain groups.
    std::vector<Impl::Group*> moving;
    for (Impl::Group* g : i.groupsFor(className)) {
        if (i.o.out) i.o.out("fresh-open: " + className + ": " + g->name + "\n");
        if (i.runGroup(p, *g, run) && !g->everyStore && g->name != Impl::kNoChange) moving.push_back(g);
        unopened.look(engine::Director::getInstance().getRunningScene());
    }
    run.localPresses = static_cast<int>(p.presses.size());
    run.rowPicks = static_cast<int>(p.rowPicks.size());
    run.meantPresses = static_cast<int>(p.meanings.size());
    for (Impl::Group* g : i.sequencesFor(className, moving)) {
        if (i.o.out) i.o.out("fresh-open: " + className + ": " + g->name + "\n");
        ++run.sequences;
        i.runGroup(p, *g, run);
        unopened.look(engine::Director::getInstance().getRunningScene());
    }
    run.unopened = unopened.byClass();
    i.closeWindows();
    unopenedFaults();
    return run;
}

FreshOpen::Tally FreshOpen::tally(const std::vector<std::string>& present, const std::vector<ClassRun>& runs) {
    Tally t;
    for (const char* cause : kCauses) t.byCause.push_back({cause, {}});
    for (const std::string& cls : present) {
        const auto r = std::find_if(runs.begin(), runs.end(), [&](const ClassRun& c) { return c.window == cls; });
        if (r == runs.end()) {
            t.uncounted.push_back(cls);
            continue;
        }
        // One that failed to open is a fault of its own; one not reached is counted by its cause.
        if (r->cause.empty() && !r->faults.empty()) t.faulty.push_back(cls);
        if (r->opened) {
            t.run.push_back(cls);
            continue;
        }
        if (r->cause.empty()) {
            if (r->faults.empty()) t.uncounted.push_back(cls);
            continue;
        }
        const auto counted = std::find_if(t.byCause.begin(), t.byCause.end(),
                                          [&](const auto& c) { return c.first == r->cause; });
        if (counted == t.byCause.end())
            t.uncounted.push_back(cls);
        else
            counted->second.push_back(cls);
    }
    return t;
}

FreshOpen::Tally::Verdict FreshOpen::Tally::verdict(bool everyClass) const {
    size_t counted = 0;
    for (const auto& [cause, classes] : byCause) counted += classes.size();
    if (!uncounted.empty() || !faulty.empty() || (everyClass && counted > 0)) return kFails;
    return counted > 0 ? kNotEveryClass : kClean;
}

std::string FreshOpen::tallyLines(const Tally& t, size_t present) {
    std::string out;
    for (const auto& [cause, classes] : t.byCause) {
        if (classes.empty()) continue;
        out += "fresh-open: not run, " + std::to_string(classes.size()) + ": " + cause + ":";
        for (const std::string& c : classes) out += " " + c;
        out += "\n";
    }
    if (!t.uncounted.empty()) {
        out += "fresh-open: not run and counted under no cause, " + std::to_string(t.uncounted.size()) + ":";
        for (const std::string& c : t.uncounted) out += " " + c;
        out += "\n";
    }
    out += "fresh-open: classes run " + std::to_string(t.run.size()) + " / present " + std::to_string(present) + "\n";
    return out;
}

std::string FreshOpen::report(const std::vector<ClassRun>& runs) { return faultLines(runs) + summary(runs); }

std::string FreshOpen::faultLines(const std::vector<ClassRun>& runs) {
    std::string out;
    for (const ClassRun& r : runs) {
        for (const Fault& f : r.faults) {
            // A text's own line breaks are shown as \n: one line a side.
            auto oneLine = [](std::string t) {
                for (size_t at = t.find('\n'); at != std::string::npos; at = t.find('\n', at + 2))
                    t.replace(at, 1, "\\n");
                return t;
            };
            out += "fresh-open: " + f.window + " | " + f.group + " | " + f.where +
                   "\n    aged:  " + oneLine(f.aged) + "\n    fresh: " + oneLine(f.fresh) +
                   "\n    shape: " + f.shape + "\n";
        }
    }
    return out;
}

std::string FreshOpen::summary(const std::vector<ClassRun>& runs) {
    std::string out;
    int opened = 0, faults = 0;
    for (const ClassRun& r : runs) {
        opened += r.opened;
        faults += static_cast<int>(r.faults.size());
    }
    int applied = 0;
    for (const ClassRun& r : runs) applied += r.groups;
    char line[200];
    std::snprintf(line, sizeof line,
                  "fresh-open: %zu window classes, %d run, %d groups applied, %d differences\n", runs.size(),
                  opened, applied, faults);
    out += line;
    // What the states reached: the classes no store's change moves, and the spread of the counts.
    std::string still, drawsNone;
    std::vector<int> changes, moving, states;
    for (const ClassRun& r : runs) {
        if (!r.opened) continue;
        changes.push_back(r.changes);
        moving.push_back(r.moving);
        states.push_back(r.states);
        if (r.moving > 0) continue;
        (r.drawsStores ? still : drawsNone) += (r.drawsStores ? (still.empty() ? "" : ", ") : (drawsNone.empty() ? "" : ", ")) + r.window;
    }
    if (!changes.empty()) {
        auto spread = [](std::vector<int> v) {
            std::sort(v.begin(), v.end());
            return "median " + std::to_string(v[v.size() / 2]) + ", least " + std::to_string(v.front());
        };
        out += "fresh-open: per class run: changes " + spread(changes) + "; changes that move a copy " +
               spread(moving) + "; states a copy drew " + spread(states) + "\n";
        int none = 0;
        for (const int m : moving) none += m == 0;
        std::snprintf(line, sizeof line, "fresh-open: %d of %zu classes run with no store's change that moves a copy\n",
                      none, changes.size());
        out += line;
    }
    {
        int presses = 0, pressed = 0, rows = 0, rowed = 0, meant = 0, sequences = 0;
        for (const ClassRun& r : runs) {
            presses += r.localPresses;
            pressed += r.localPresses > 0;
            rows += r.rowPicks;
            rowed += r.rowPicks > 0;
            meant += r.meantPresses;
            sequences += r.sequences;
        }
        std::snprintf(line, sizeof line,
                      "fresh-open: local presses %d in %d classes (%d on a row, in %d classes; %d by what they chose); "
                      "sequences of two changes %d\n",
                      presses, pressed, rows, rowed, meant, sequences);
        out += line;
    }
    if (!still.empty()) out += "fresh-open: no store's change moves a copy of (only the reconnect or a logout): " + still + "\n";
    if (!drawsNone.empty()) out += "fresh-open: no change at all moves a copy of: " + drawsNone + "\n";
    return out;
}

}  // namespace tresk::testkit
