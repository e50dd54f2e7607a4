// The monkey's fresh copies: after a change of the stores, every open window's draw against a
// copy of its class opened now as it was opened, by the fresh-open check's record and comparison
// (FreshOpenDraw.h). A window opened with a record is made again from it, as the app opened it
// and whoever did, and takes its window's presses (taps, touches at a point, the back key); only
// a window with no record is made by class name. The copies are made in a child process forked
// at that moment, which reports what differed and ends: whatever a copy's opening writes (a
// store's record or flag, a handler it takes, a request it leaves out) stays in the child, so
// the walk goes on as it would without them. In the child a copy stands in a holder of its own off the scene, nothing
// it sends leaves the process (no network thread runs there), what it asks is answered from the
// last message of the answer's kind the server sent, straight to the app, and the child's own
// frames show what the clock and the looping animations change, left out as the check leaves
// them out.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/MeantPresses.h"
#include "engine/Node.h"
#include "engine/WindowPart.h"
#include "engine/WindowRecord.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventSystem.h"
#include "net/ProtocolMap.h"
#include "session/BattleNet.h"
#include "session/LogicNet.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/LoopbackTcpServer.h"
#include "testkit/MeantPressReplay.h"
#include "testkit/MonkeyFreshCopies.h"
#include "testkit/MonkeyLaunch.h"
#include "testkit/MonkeyTapReach.h"
#include "testkit/MonkeyWatchdog.h"
#include "ui/common/Ask.h"
#include "ui/common/NoticeDoor.h"
#include "ui/lobby/LobbyWindows.h"

namespace tresk::testkit {

namespace {

// Rounds of answers: a copy's reaction may ask again.
constexpr int kAnswerRounds = 6;
// The differences a fault names in full; the rest are counted.
constexpr size_t kNamed = 3;
// The longest frame a copy's ageing takes.
constexpr int64_t kAgeStepMs = 2500;
// A copy and its window settle in checks this many frames apart (a fifth of a second), until
// this many checks in a row find nothing changed on either, for this many checks at most
// (four seconds). Once something changed, the quiet stretch is a second: an animation may
// pause between its steps (a reel at each cell it lands on).
constexpr int kSettleCheckFrames = 6, kSettleQuietChecks = 2, kSettleQuietChecksAfterChange = 5, kSettleChecks = 20;
// How far past a one-shot timer's time the frame that goes to it reaches (seconds).
constexpr double kTimerReachS = 0.01;
// The child's status when a copy's press took the app out of the walk's scene, took down a
// window still to be compared, or left the device settings other than the walk has them.
constexpr int kSceneLeft = 4;

// The node and every node below it, up now: what a press or a key may have taken down is looked
// for among them, never read.
std::set<const engine::Node*> nodesUnder(const engine::Node* root) {
    std::set<const engine::Node*> up;
    std::vector<const engine::Node*> todo{root};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        up.insert(n);
        for (const engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return up;
}

// The paths drawn otherwise in `after` than in `before`, or drawn in one of them only.
std::set<std::string> changedPaths(const Drawn& before, const Drawn& after) {
    std::map<std::string, const std::string*> was;
    for (const DrawnNode& d : before) was[d.path] = &d.line;
    std::set<std::string> out;
    for (const DrawnNode& d : after) {
        const auto it = was.find(d.path);
        if (it == was.end() || *it->second != d.line) out.insert(d.path);
        if (it != was.end()) was.erase(it);
    }
    for (const auto& gone : was) out.insert(gone.first);
    return out;
}

// Each of the window's own nodes, not those of a window below it.
template <class Visit>
void eachOwnNode(const engine::Node* window, const std::set<std::string>& classes, Visit visit) {
    std::vector<const engine::Node*> todo{window};
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        visit(n);
        for (const engine::Node* c : n->Node::getChildren())
            if (!c->isWindowRoot() && !classes.count(monkeyClassOf(c))) todo.push_back(c);
    }
}

// The paths of the window's own nodes that run a per-frame update.
std::set<std::string> updatingIn(const engine::Node* window, const std::set<std::string>& classes) {
    const engine::Scheduler& scheduler = engine::Director::getInstance().getScheduler();
    std::set<std::string> out;
    eachOwnNode(window, classes, [&](const engine::Node* n) {
        if (scheduler.isUpdateScheduled(n)) out.insert(pathTo(window, n));
    });
    return out;
}

// The timers still to run on the window's own nodes: a one-shot one (a part shown some time
// after a press) changes the draw once, so a comparison waits for it; a repeating one never stops.
engine::Scheduler::Pending timersIn(const engine::Node* window, const std::set<std::string>& classes) {
    const engine::Scheduler& scheduler = engine::Director::getInstance().getScheduler();
    engine::Scheduler::Pending out;
    eachOwnNode(window, classes, [&](const engine::Node* n) {
        const engine::Scheduler::Pending p = scheduler.pendingTimers(n);
        if (p.once > 0) out.onceIn = out.once == 0 ? p.onceIn : std::min(out.onceIn, p.onceIn);
        out.once += p.once;
        out.repeating += p.repeating;
    });
    return out;
}

Drawn ownDraw(const engine::Node* window, const std::set<std::string>& classes) {
    std::vector<const engine::Node*> inner;
    windowsBelow(window, classes, inner);
    std::vector<std::string> paths;
    for (const engine::Node* n : inner) paths.push_back(pathTo(window, n));
    return drawnWithout(drawnOf(window), paths);
}

// The window's scrolls, carried over to the copy at the same paths: how far the player scrolled
// a list is the player's, no store's, and what a window draws of its scroll (the rows shown, a
// preview fading as its list goes up) is then drawn alike. Its inner windows keep their own.
// Answers how many were carried.
int carryScrolls(const engine::Node* window, const engine::Node* n, engine::Node* copy, const std::set<std::string>& classes) {
    int carried = 0;
    for (const engine::Node* c : n->Node::getChildren()) {
        if (c->isWindowRoot() || classes.count(monkeyClassOf(c))) continue;
        if (const auto* table = dynamic_cast<const engine::ui::TableView*>(c)) {
            if (auto* to = dynamic_cast<engine::ui::TableView*>(nodeAt(copy, pathTo(window, c)))) {
                to->setContentOffset(table->getContentOffset(), false);
                ++carried;
            }
        } else if (const auto* scroll = dynamic_cast<const engine::ui::ScrollView*>(c)) {
            if (auto* to = dynamic_cast<engine::ui::ScrollView*>(nodeAt(copy, pathTo(window, c)))) {
                to->setInnerContainerPosition(scroll->getInnerContainerPosition());
                ++carried;
            }
        }
        carried += carryScrolls(window, c, copy, classes);
    }
    return carried;
}

// The frames the app queued on its logic connection from the `from`th on, as the server reads them.
std::vector<MonkeyMessages::Frame> queuedFrom(size_t from) {
    std::vector<MonkeyMessages::Frame> out;
    LogicNet::Connection* c = LogicNet::Instance()->currentConnection();
    if (c == nullptr) return out;
    for (const auto& o : c->queuedFramesFrom(from)) {
        const unsigned char* p = o->getRawData();
        const size_t n = static_cast<size_t>(o->getTail());
        if (n < 4) continue;
        size_t used = 0;
        const int64_t id = testsupport::LoopbackTcpServer::decodeId(p + 4, n - 4, &used);
        if (id >= 0) out.push_back({static_cast<int>(id), std::string(reinterpret_cast<const char*>(p + 4 + used), n - 4 - used)});
    }
    return out;
}

size_t queuedNow() {
    LogicNet::Connection* c = LogicNet::Instance()->currentConnection();
    return c == nullptr ? 0 : c->queuedFrames();
}

// A window whose record makes a copy of it again: how the app opened it, whoever did.
bool hasRecord(const engine::Node* n) {
    return n->isWindowRoot() && n->windowRecord() != nullptr && n->windowRecord()->again != nullptr;
}

// Whether `n` shows inside `window`: it and every node between them are visible. A widget under
// a hidden page is not shown, and a touch at its place reaches whatever is shown there.
bool shownInside(const engine::Node* n, const engine::Node* window) {
    for (; n != nullptr && n != window; n = n->getParent())
        if (!n->isVisible()) return false;
    return n == window;
}

// Whether a tap on `n` moved out before it ends still acts: a slider follows the touch out to its
// end, and a page view, tapped or holding `n`, takes the move as a drag and turns its page, which
// its window hears (its pick of a page) beyond where its pages are scrolled to.
bool followsTouchOut(const engine::Node* n) {
    if (dynamic_cast<const engine::ui::Slider*>(n) != nullptr) return true;
    for (const engine::Node* a = n; a != nullptr; a = a->getParent()) {
        if (dynamic_cast<const engine::ui::PageView*>(a) != nullptr) return true;
        if (a->isWindowRoot()) break;
    }
    return false;
}

// While it lives the logic connection refuses every send, as it did for a press the walk made
// with its connection closed; the child's alone (its socket is the walk's, left untouched).
class SendsRefused {
public:
    explicit SendsRefused(bool refused) : connection_(refused ? LogicNet::Instance()->currentConnection() : nullptr) {
        if (connection_ != nullptr) sock_ = connection_->sock.exchange(-1);
    }
    ~SendsRefused() {
        if (connection_ != nullptr) connection_->sock.store(sock_);
    }
    SendsRefused(const SendsRefused&) = delete;
    SendsRefused& operator=(const SendsRefused&) = delete;

private:
    LogicNet::Connection* connection_;
    int sock_ = -1;
};

// However its comparison ends, the copy goes as a player closes a window, in a press of it, and
// its last reference with it: what its close and its destructor do (a wait they end, a send) is
// then judged as on the walk, not refused for want of a context.
class CopyGoesInAPress {
public:
    CopyGoesInAPress(const engine::RefPtr<engine::Node>& holder, engine::RefPtr<engine::Node>& copy)
        : holder_(holder), copy_(copy) {}
    ~CopyGoesInAPress() {
        if (!copy_) return;
        tresk::testsupport::asPressOf(copy_.get(), [this] {
            holder_->removeFromParent();
            holder_->removeAllChildren();
            copy_.reset();
        });
    }
    CopyGoesInAPress(const CopyGoesInAPress&) = delete;
    CopyGoesInAPress& operator=(const CopyGoesInAPress&) = delete;

private:
    const engine::RefPtr<engine::Node>& holder_;
    engine::RefPtr<engine::Node>& copy_;
};

// A report line holds one window's verdict: its text's own line breaks are written as \n.
std::string oneLine(std::string t) {
    for (size_t at = t.find('\n'); at != std::string::npos; at = t.find('\n', at + 2)) t.replace(at, 1, "\\n");
    return t;
}

}  // namespace

void MonkeyFreshCopyState::noteOpening(const engine::Node* w, const std::string& cls) {
    noteOpened(w, cls);
    openings[w] = {cls};
}

void MonkeyFreshCopyState::noteOpened(const engine::Node* w, const std::string& cls) {
    openings.erase(w);
    pressesOn.erase(w);
    jumpSteps.erase(w);
    innersOf.erase(w);
    noted[w] = w->sharedWindowRecord();
    seenAt[w] = {cls, MonkeyClocks::appMs};
}

void MonkeyFreshCopyState::takeAddress(const engine::Node* w) {
    const auto n = noted.find(w);
    if (n != noted.end() && n->second == w->sharedWindowRecord()) return;
    if (n != noted.end()) {
        openings.erase(w);
        panelInits.erase(w);
        pressesOn.erase(w);
        jumpSteps.erase(w);
        innersOf.erase(w);
        seenAt.erase(w);
    }
    noted[w] = w->sharedWindowRecord();
}

void MonkeyFreshCopyState::noteJumpStep(const engine::Node* w, const GuiJumpManager::Plan& plan) {
    takeAddress(w);
    JumpSteps& steps = jumpSteps[w];
    if (steps.cls != monkeyClassOf(w)) steps = {monkeyClassOf(w), {}, {}};
    steps.plans.push_back(plan);
    steps.at.push_back(MonkeyClocks::appMs);
}

void MonkeyFreshCopyState::noteSeen(const engine::Node* w, const std::string& cls) {
    takeAddress(w);
    const auto s = seenAt.find(w);
    if (s == seenAt.end() || s->second.first != cls) seenAt[w] = {cls, MonkeyClocks::appMs};
}

void MonkeyFreshCopyState::noteTap(const engine::Node* w, const std::string& cls, const engine::Node* pressed, bool movedOut,
                                   const engine::Node* took) {
    takeAddress(w);
    Pressed& p = pressesOn[w];
    if (p.cls != cls) {
        p = Pressed();
        p.cls = cls;
    }
    if (movedOut) p.movedOut.insert(p.paths.size());
    notedInTouch_.emplace_back(w, p.paths.size());
    if (tellsItsPresses(w)) meantInTouch_.insert(w);
    if (std::vector<std::string> keys = entryKeysOf(w, pressed); !keys.empty()) p.entries[p.paths.size()] = std::move(keys);
    if (took != nullptr && took != pressed) p.pointTakers[p.paths.size()] = pathTo(w, took);
    p.paths.push_back(pathTo(w, pressed));
    p.at.push_back(MonkeyClocks::appMs);
}

void MonkeyFreshCopyState::noteInner(const engine::Node* holder, const engine::Node* window, const std::string& inner,
                                     const std::string& name, int z) {
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    takeAddress(holder);
    Inners& in = innersOf[holder];
    if (in.cls != monkeyClassOf(holder)) in = {monkeyClassOf(holder), {}};
    // A panel's record makes it as the lobby does, which the copy's init does too.
    std::shared_ptr<const engine::WindowRecord> record;
    if (window != nullptr && hasWindowOpening(inner)) record = window->sharedWindowRecord();
    in.opened.push_back({inner, name, z, MonkeyClocks::appMs, window, std::move(record)});
}

void MonkeyFreshCopyState::noteOffRecord(const engine::Node* w, const std::string& cls) {
    takeAddress(w);
    Pressed& p = pressesOn[w];
    if (p.cls != cls) {
        p = Pressed();
        p.cls = cls;
    }
    p.offRecord = true;
}

void MonkeyFreshCopyState::noteTouchAt(const engine::Node* taker, const engine::Vec2& at, bool moveOut,
                                       const engine::Node* widget, const engine::Node* took) {
    // Replayed on copies made from a record; a copy by class name takes no touch at a point nor
    // a back key, so the window with no record that took it is left out.
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    for (const engine::Node* a = taker; a != nullptr && a != windows_.running(); a = a->getParent()) {
        takeAddress(a);
        Pressed& p = pressesOn[a];
        if (p.cls != monkeyClassOf(a)) {
            p = Pressed();
            p.cls = monkeyClassOf(a);
        }
        p.points[p.paths.size()] = a->convertToNodeSpace(at);
        if (widget != nullptr) p.pointWidgets[p.paths.size()] = pathTo(a, widget);
        else if (took != nullptr) p.pointTakers[p.paths.size()] = pathTo(a, took);
        if (std::vector<std::string> keys = widget != nullptr ? entryKeysOf(a, widget) : entryKeysAt(a, at); !keys.empty())
            p.entries[p.paths.size()] = std::move(keys);
        if (moveOut) p.movedOut.insert(p.paths.size());
        notedInTouch_.emplace_back(a, p.paths.size());
        if (tellsItsPresses(a)) meantInTouch_.insert(a);
        p.paths.emplace_back();
        p.at.push_back(MonkeyClocks::appMs);
    }
    noteOffRecord(taker, monkeyClassOf(taker));
}

void MonkeyFreshCopyState::noteBackKey(const engine::Node* taker) {
    // Replayed on copies made from a record; a copy by class name takes no touch at a point nor
    // a back key, so the window with no record that took it is left out.
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    for (const engine::Node* a = taker; a != nullptr && a != windows_.running(); a = a->getParent()) {
        takeAddress(a);
        Pressed& p = pressesOn[a];
        if (p.cls != monkeyClassOf(a)) {
            p = Pressed();
            p.cls = monkeyClassOf(a);
        }
        p.backKeys.insert(p.paths.size());
        notedInTouch_.emplace_back(a, p.paths.size());
        if (tellsItsPresses(a)) meantInTouch_.insert(a);
        p.paths.emplace_back();
        p.at.push_back(MonkeyClocks::appMs);
    }
    noteOffRecord(taker, monkeyClassOf(taker));
}

void MonkeyFreshCopyState::notePress(const engine::Vec2& at, bool moveOut) {
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    // A tap moved out before it ends presses nothing, but where the touch is followed out (a
    // slider, a page view's drag): that one is noted, and its copy's is moved out too.
    if (tapping != nullptr && moveOut && !followsTouchOut(tapping)) {
        // Though what took the touch in its place and follows it out (the page view of a window
        // over the tapped one, which takes the touch) does act, and its copy is dragged alike.
        noteTouchTakers(at, moveOut, [](const engine::Node* n) { return followsTouchOut(n); });
        return;
    }
    if (tapping != nullptr) {
        // The widgets the touch went to. Another window over the tapped one (a form its button
        // opened over it, the lobby's wait overlay) may take it: the press is that window's, and
        // a copy of the tapped one, made without it, would take it on its own widget.
        std::vector<const engine::Node*> takers;
        if (windows_.running() != nullptr) highlightedBelow(windows_.running(), takers);
        // And the nodes that took it by a listener of their own (another window's layer or
        // table over the tapped one): the widget did not get it then.
        for (const engine::Node* n : engine::Director::getInstance().getEventDispatcher().touchTakers(MonkeyWindowState::kTouchId))
            takers.push_back(n);
        auto windowOf = [this](const engine::Node* n) { return touchedWindow(n); };
        // The tapped widget's own window, not one that holds it (the lobby's wait overlay).
        const engine::Node* tapped = windowOf(tapping);
        std::vector<const engine::Node*> others;
        // Of each other window, the widget of it that took the touch (the first one found), and
        // the first node of it that took it.
        std::map<const engine::Node*, const engine::Node*> otherWidget, otherTaker;
        bool reached = takers.empty();
        // A widget inside the tapped one that took the touch instead (a tab's lock over its
        // tab): the press is that widget's, and a copy that does not show it presses nothing.
        const engine::Node* pressed = tapping;
        bool tappedTook = false;
        const engine::Node* innerTaker = nullptr;
        // The first node of the tapped window that took it, when neither did (a layer's listener).
        const engine::Node* ownTaker = nullptr;
        auto inside = [this](const engine::Node* n) {
            for (const engine::Node* a = n != nullptr ? n->getParent() : nullptr; a != nullptr; a = a->getParent())
                if (a == tapping) return true;
            return false;
        };
        for (const engine::Node* t : takers) {
            const engine::Node* o = windowOf(t);
            if (o == tapped) {
                reached = true;
                if (t == tapping) tappedTook = true;
                else if (dynamic_cast<const engine::ui::Widget*>(t) != nullptr && inside(t)) innerTaker = t;
                if (ownTaker == nullptr) ownTaker = t;
            } else if (o != nullptr && o != windows_.running()) {
                others.push_back(o);
                if (otherTaker[o] == nullptr) otherTaker[o] = t;
                const engine::Node*& w = otherWidget[o];
                if (w == nullptr && dynamic_cast<const engine::ui::Widget*>(t) != nullptr) w = t;
            }
        }
        if (!tappedTook && innerTaker != nullptr) pressed = innerTaker;
        lastTapOn.clear();
        std::set<const engine::Node*> noted;
        if (reached) {
            for (engine::Node* a = tapping->getParent(); a != nullptr && a != windows_.running(); a = a->getParent()) {
                noteTap(a, monkeyClassOf(a), pressed, moveOut, tappedTook || innerTaker != nullptr ? nullptr : ownTaker);
                lastTapOn.push_back(a);
                noted.insert(a);
            }
        }
        // A window the touch went to as well, under a button that lets it through (a strip's
        // mask under a popup's close): the press is that window's too, at the point.
        for (const engine::Node* o : others)
            if (noted.insert(o).second) noteTouchAt(o, at, moveOut, otherWidget[o], otherTaker[o]);
        return;
    }
    lastTapOn.clear();
    if (engine::Node* top = windows_.topWindow()) noteOffRecord(top, monkeyClassOf(top));
}

void MonkeyFreshCopyState::noteLastTapCut() {
    for (const engine::Node* w : lastTapOn)
        if (const auto p = pressesOn.find(w); p != pressesOn.end() && !p->second.paths.empty())
            p->second.cut.insert(p->second.paths.size() - 1);
}

void MonkeyFreshCopyState::noteLastTouchCut() {
    for (const auto& [w, press] : notedInTouch_)
        if (const auto p = pressesOn.find(w); p != pressesOn.end()) p->second.cut.insert(press);
}

void MonkeyFreshCopyState::noteLastTouchOffline() {
    for (const auto& [w, press] : notedInTouch_)
        if (const auto p = pressesOn.find(w); p != pressesOn.end()) {
            p->second.offline.insert(press);
            // What it asked is never answered either, and the close's handling follows it.
            p->second.cut.insert(press);
        }
}

void MonkeyFreshCopyState::noteLastTouchAnsweredLate(const std::map<int, int>& answered) {
    if (mode_ == Monkey::Options::FreshCopies::Off || answered.empty()) return;
    for (const auto& [w, press] : notedInTouch_)
        if (const auto p = pressesOn.find(w); p != pressesOn.end())
            for (const auto& [id, n] : answered) p->second.answeredAt[press][id] += n;
}

void MonkeyFreshCopyState::noteLastTapLeft(const std::set<int>& asked) {
    if (mode_ == Monkey::Options::FreshCopies::Off || asked.empty()) return;
    for (const engine::Node* w : lastTapOn)
        if (const auto p = pressesOn.find(w); p != pressesOn.end() && !p->second.paths.empty())
            p->second.leftOut[p->second.paths.size() - 1] = asked;
}

void MonkeyFreshCopyState::noteDrop(const std::set<int>& outAtDrop) {
    for (auto& entry : pressesOn) {
        Pressed& pressed = entry.second;
        for (const auto& [tap, asked] : pressed.leftOut)
            if (std::any_of(asked.begin(), asked.end(), [&outAtDrop](int id) { return outAtDrop.count(id) > 0; }))
                pressed.cut.insert(tap);
        // Cut or answered since: after the drop none of them is out any more.
        pressed.leftOut.clear();
    }
}

void MonkeyFreshCopyState::noteAnsweredAtOpening(const std::map<int, int>& answered, int64_t began) {
    if (mode_ == Monkey::Options::FreshCopies::Off || answered.empty()) return;
    engine::Scene* scene = windows_.running();
    if (scene == nullptr) return;
    std::vector<const engine::Node*> todo(scene->getChildren().begin(), scene->getChildren().end());
    while (!todo.empty()) {
        const engine::Node* n = todo.back();
        todo.pop_back();
        if (const engine::WindowRecord* r = n->windowRecord(); r != nullptr && r->openedAtMs >= began)
            answeredAtOpening[n] = {monkeyClassOf(n), answered};
        for (const engine::Node* c : n->getChildren()) todo.push_back(c);
    }
}

void MonkeyFreshCopyState::noteLastTapOut(const std::map<int, int>& answered, int64_t began) {
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    noteAnsweredAtOpening(answered, began);
    if (lastTapOn.empty()) return;
    const std::set<int> out = server_.outNow();
    for (const engine::Node* w : lastTapOn)
        if (const auto p = pressesOn.find(w); p != pressesOn.end() && !p->second.paths.empty()) {
            p->second.outAfter[p->second.paths.size() - 1] = out;
            for (const int id : out)
                p->second.queuedAfter[p->second.paths.size() - 1][id] = {server_.outCount(id), server_.answeredSoFar(id)};
            if (!answered.empty()) p->second.answeredAt[p->second.paths.size() - 1] = answered;
        }
}

const engine::Node* MonkeyFreshCopyState::touchedWindow(const engine::Node* n) {
    const std::set<std::string>& classes = needs_.makerSet();
    while (n != nullptr && n != windows_.running() && !n->isWindowRoot() && !classes.count(monkeyClassOf(n))) n = n->getParent();
    return n;
}

void MonkeyFreshCopyState::noteTouchTakers(const engine::Vec2& at, bool moveOut,
                                           const std::function<bool(const engine::Node*)>& acted) {
    if (mode_ == Monkey::Options::FreshCopies::Off || windows_.running() == nullptr) return;
    std::vector<const engine::Node*> takers;
    highlightedBelow(windows_.running(), takers);
    // And whatever else took it by a listener of its own (a table's cell, a layer's).
    for (const engine::Node* n : engine::Director::getInstance().getEventDispatcher().touchTakers(MonkeyWindowState::kTouchId))
        takers.push_back(n);
    if (acted) std::erase_if(takers, [&acted](const engine::Node* n) { return !acted(n); });
    // Per window the widget of it that took the touch, the first one found, and the first node.
    std::map<const engine::Node*, const engine::Node*> widgetOf, takerOf;
    std::vector<const engine::Node*> order;
    for (const engine::Node* t : takers) {
        const engine::Node* o = touchedWindow(t);
        if (o == nullptr || o == windows_.running()) continue;
        const auto [at, added] = widgetOf.emplace(o, nullptr);
        if (added) {
            order.push_back(o);
            takerOf[o] = t;
        }
        if (at->second == nullptr && dynamic_cast<const engine::ui::Widget*>(t) != nullptr) at->second = t;
    }
    for (const engine::Node* o : order) noteTouchAt(o, at, moveOut, widgetOf[o], takerOf[o]);
}

uint64_t MonkeyFreshCopyState::StoreFires::now() {
    LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton;
    if (system == nullptr) return fired;
    const std::vector<LogicEventSet*>& sets = system->GetAllEventSets();
    const auto firstStore = std::find_if(sets.begin(), sets.end(),
                                         [](LogicEventSet* set) { return dynamic_cast<StoreEventSet*>(set) != nullptr; });
    if (system == bus && watch && (firstStore == sets.end() || (*firstStore)->IsRegisted(watch.get()))) return fired;
    bus = system;
    watch = std::make_unique<ILogicEventHandler>();
    for (LogicEventSet* set : sets)
        if (dynamic_cast<StoreEventSet*>(set) != nullptr)
            set->RegisterCallback(engine::doors::key(), watch.get(), [this](const LogicEventArgs&) {
                ++fired;
                return true;
            });
    return fired;
}

void MonkeyFreshCopyState::touchBegins() {
    notedInTouch_.clear();
    meantInTouch_.clear();
    engine::MeantPresses::takeHandOvers();
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    storeFiresAtTouch_ = storeFires_.now();
    const engine::UserDefault& settings = engine::UserDefault::getInstance();
    settingsBefore_ = settings.changes();
    settingsAtTouch_ = settings.values();
}

void MonkeyFreshCopyState::noteMeanings() {
    if (meantInTouch_.empty() || windows_.running() == nullptr) return;
    // Looked for among the nodes up, never read before: the press may have taken its window down.
    std::map<const engine::Node*, engine::Node*> up;
    std::vector<engine::Node*> todo{windows_.running()};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        if (meantInTouch_.count(n)) up[n] = n;
        for (engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    for (const auto& [w, press] : notedInTouch_) {
        const auto window = up.find(w);
        const auto p = pressesOn.find(w);
        if (window == up.end() || p == pressesOn.end() || press >= p->second.paths.size()) continue;
        // Another window at a freed address holds nothing of the one the press was noted on.
        if (const auto n = noted.find(w); n == noted.end() || n->second != w->sharedWindowRecord()) continue;
        std::string path = p->second.paths[press];
        if (const auto took = p->second.pointWidgets.find(press); path.empty() && took != p->second.pointWidgets.end())
            path = took->second;
        engine::Node* widget = path.empty() ? nullptr : nodeAt(window->second, path);
        // A touch a node beside the widget took (a tips panel's catch-all over the rows) never
        // reached the widget: what it meant is the taker's. One the widget's holder took (the
        // table under its row) is the widget's.
        if (const auto took = p->second.pointTakers.find(press); widget != nullptr && took != p->second.pointTakers.end()) {
            engine::Node* taker = took->second.empty() ? window->second : nodeAt(window->second, took->second);
            bool holds = false;
            for (const engine::Node* a = widget; a != nullptr && !holds; a = a->getParent()) holds = a == taker;
            if (!holds) widget = taker;
        }
        // A touch at a point that no widget took was the press of the node that took it (a table,
        // by its listener): what it chose is that node's to tell.
        if (const auto took = p->second.pointTakers.find(press); widget == nullptr && path.empty() &&
                                                                 took != p->second.pointTakers.end())
            widget = took->second.empty() ? window->second : nodeAt(window->second, took->second);
        if (std::string meaning = meaningOfPress(w, widget); !meaning.empty()) p->second.meanings[press] = std::move(meaning);
    }
}

void MonkeyFreshCopyState::noteHandOvers() {
    const std::vector<const engine::Node*> handed = engine::MeantPresses::takeHandOvers();
    if (handed.empty() || windows_.running() == nullptr) return;
    // Looked for among the nodes up, never read before: the press may have taken it down.
    const std::set<const engine::Node*> up = nodesUnder(windows_.running());
    for (const engine::Node* w : handed) {
        if (!up.count(w)) continue;
        // Another window at a freed address holds nothing of the one first seen there.
        if (const auto n = noted.find(w); n == noted.end() || n->second != w->sharedWindowRecord()) continue;
        const auto* meant = dynamic_cast<const engine::MeantPresses*>(w);
        const std::string meaning = meant != nullptr ? meant->meaningOfHandOver() : std::string();
        if (meaning.empty()) continue;
        Pressed& p = pressesOn[w];
        if (p.cls != monkeyClassOf(w)) {
            p = Pressed();
            p.cls = monkeyClassOf(w);
        }
        p.meanings[p.paths.size()] = meaning;
        p.paths.emplace_back();
        p.at.push_back(MonkeyClocks::appMs);
    }
}

void MonkeyFreshCopyState::touchEnds() {
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    noteMeanings();
    // A press the touched window handed over to another is that one's too, told by what it chose.
    noteHandOvers();
    if (storeFires_.now() != storeFiresAtTouch_)
        for (const auto& [w, press] : notedInTouch_)
            if (const auto p = pressesOn.find(w); p != pressesOn.end() && press < p->second.paths.size())
                p->second.wroteStores.insert(press);
    if (engine::UserDefault::getInstance().changes() == settingsBefore_) return;
    const std::map<std::string, std::string> now = engine::UserDefault::getInstance().values();
    std::map<std::string, std::optional<std::string>> before;
    for (const auto& [key, value] : now)
        if (const auto was = settingsAtTouch_.find(key); was == settingsAtTouch_.end()) before[key] = std::nullopt;
        else if (was->second != value) before[key] = was->second;
    for (const auto& [key, value] : settingsAtTouch_)
        if (!now.count(key)) before[key] = value;
    for (const auto& [w, press] : notedInTouch_)
        if (const auto p = pressesOn.find(w); p != pressesOn.end() && press < p->second.paths.size()) p->second.wrote[press] = before;
}

void MonkeyFreshCopyState::backKey() {
    auto& d = engine::Director::getInstance().getEventDispatcher();
    touchBegins();
    // Each node's parent before the key, by address: a taker the key took down (a popup's own
    // close) is found by them in the window that held it, which a copy brings the same popup up in.
    std::map<const engine::Node*, const engine::Node*> parentBefore;
    // And each window's record: one the key took down that another opened into its holder (a room
    // the lobby opens into the top window) is no popup of the holder's, which no copy brings up.
    std::map<const engine::Node*, std::shared_ptr<const engine::WindowRecord>> recordBefore;
    if (mode_ != Monkey::Options::FreshCopies::Off && windows_.running() != nullptr) {
        std::vector<const engine::Node*> todo{windows_.running()};
        while (!todo.empty()) {
            const engine::Node* n = todo.back();
            todo.pop_back();
            for (const engine::Node* c : n->getChildren()) {
                parentBefore[c] = n;
                if (c->isWindowRoot() && c->windowRecord() != nullptr) recordBefore[c] = c->sharedWindowRecord();
                todo.push_back(c);
            }
        }
    }
    d.dispatchKey(engine::KeyCode::Back, true);
    d.dispatchKey(engine::KeyCode::Back, false);
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    // What the key wrote is judged once its taker is noted below.
    struct AtEnd {
        MonkeyFreshCopyState& s;
        ~AtEnd() { s.touchEnds(); }
    } atEnd{*this};
    // The taker is looked for among the nodes up, never read: the key may have taken it down.
    // Then the nearest of its holders before the key that is still up took it: a copy of that
    // window takes the key where it shows the same popup.
    const engine::Node* taker = d.lastKeyTakenBy();
    if (taker == nullptr || windows_.running() == nullptr) return;
    const std::set<const engine::Node*> upNow = nodesUnder(windows_.running());
    std::shared_ptr<const engine::WindowRecord> wentDown;  // the nearest window the key took down
    while (taker != nullptr && !upNow.count(taker)) {
        if (const auto r = recordBefore.find(taker); wentDown == nullptr && r != recordBefore.end()) wentDown = r->second;
        const auto held = parentBefore.find(taker);
        taker = held != parentBefore.end() ? held->second : nullptr;
    }
    if (taker == nullptr) return;
    const engine::Node* o = touchedWindow(taker);
    if (o == nullptr || o == windows_.running()) return;
    // Opened by the holder (its own node, or a press of it that named no owner) or the key was
    // that window's alone.
    if (wentDown != nullptr && (wentDown->ownerName != o->windowName() ||
                                (!wentDown->ownerClass.empty() && wentDown->ownerClass != o->className())))
        return;
    noteBackKey(o);
}

void MonkeyFreshCopyState::compareFreshCopies(const std::string& shape) {
    if (mode_ == Monkey::Options::FreshCopies::Off) return;
    engine::Scene* scene = windows_.running();
    if (scene == nullptr || scene->isInCutScene()) return;
    const std::set<std::string>& classes = needs_.makerSet();
    // The windows up: every window opened with a record a copy is made from, wherever it
    // stands; of the others, the scene's own windows of a maker's class and those the monkey
    // opened into another.
    std::vector<engine::Node*> up;
    std::set<const engine::Node*> alive;
    const engine::Node* box = monkeyShownBox().root;
    std::vector<std::pair<engine::Node*, int>> todo;
    for (engine::Node* c : scene->getChildren()) todo.push_back({c, 0});
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        alive.insert(n);
        if (noted.count(n)) takeAddress(n);
        const auto opened = openings.find(n);
        const bool window = fromRecord(n) ||
                            (depth == 0 ? !windows_.isBase(n) && n != box && classes.count(monkeyClassOf(n))
                                        : depth <= 4 && opened != openings.end() && opened->second.cls == monkeyClassOf(n));
        if (window && n->isRunning()) up.push_back(n);
        for (engine::Node* c : n->getChildren()) todo.push_back({c, depth + 1});
    }
    // What a window gone left: its address may be another node's by now.
    for (auto it = openings.begin(); it != openings.end();)
        it = alive.count(it->first) && monkeyClassOf(it->first) == it->second.cls ? std::next(it) : openings.erase(it);
    for (auto it = panelInits.begin(); it != panelInits.end();)
        it = alive.count(it->first) && monkeyClassOf(it->first) == it->second.first ? std::next(it) : panelInits.erase(it);
    for (auto it = jumpSteps.begin(); it != jumpSteps.end();)
        it = alive.count(it->first) && monkeyClassOf(it->first) == it->second.cls ? std::next(it) : jumpSteps.erase(it);
    for (auto it = answeredAtOpening.begin(); it != answeredAtOpening.end();)
        it = alive.count(it->first) && monkeyClassOf(it->first) == it->second.first ? std::next(it) : answeredAtOpening.erase(it);
    for (auto it = pressesOn.begin(); it != pressesOn.end();)
        it = alive.count(it->first) && monkeyClassOf(it->first) == it->second.cls ? std::next(it) : pressesOn.erase(it);
    for (auto it = innersOf.begin(); it != innersOf.end();)
        it = alive.count(it->first) && monkeyClassOf(it->first) == it->second.cls ? std::next(it) : innersOf.erase(it);
    for (auto it = seenAt.begin(); it != seenAt.end();)
        it = alive.count(it->first) && monkeyClassOf(it->first) == it->second.first ? std::next(it) : seenAt.erase(it);
    for (auto it = noted.begin(); it != noted.end();) it = alive.count(it->first) ? std::next(it) : noted.erase(it);
    for (engine::Node* w : up) noteSeen(w, monkeyClassOf(w));
    // In the tree's order from the scene down, so a seed compares the same windows in the same order.
    std::reverse(up.begin(), up.end());
    // Held: the child's frames may close a window while its copy is compared.
    std::vector<std::pair<engine::RefPtr<engine::Node>, std::string>> compared;
    for (engine::Node* w : up) {
        const auto seen = openings.find(w);
        const std::string cls = seen != openings.end() ? seen->second.cls : monkeyClassOf(w);
        if (fromRecord(w)) {
            compared.emplace_back(engine::RefPtr<engine::Node>(w), cls);
            continue;
        }
        if (!hasRecord(w)) ++runs[cls].noRecord;
        bool offRecord = false;
        for (const engine::Node* a = w; a != nullptr && !offRecord; a = a->getParent())
            if (const auto p = pressesOn.find(a); p != pressesOn.end() && p->second.cls == monkeyClassOf(a)) offRecord = p->second.offRecord;
        if (offRecord) {
            ++runs[cls].offRecord;
            continue;
        }
        compared.emplace_back(engine::RefPtr<engine::Node>(w), cls);
    }
    if (compared.empty()) return;
    outOnWalk_ = server_.outNow();

    size_t from = 0;
    // A child forked again once a copy's press took a window down may hang too: the one retry
    // of a hang is counted apart from those.
    bool hangRetried = false;
    for (;;) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        // The battle connection's thread rests through the fork: a lock it held then would stay
        // locked in the child, whose frames close the battle's peer.
        BattleNet* battle = BattleNet::Instance();
        const bool battleHeld = battle != nullptr && battle->loopHeld();
        if (battle != nullptr) battle->restLoop();
        const pid_t child = ::fork();
        if (child != 0 && battle != nullptr && !battleHeld) battle->holdLoop(false);
        if (child < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return;
        }
        if (child == 0) {
            ::close(fds[0]);
            // A crash here is the parent's to report: the monkey's own handlers would report it as
            // the run's and remove the scratch folder the run goes on with.
            for (const int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGUSR2}) ::signal(sig, SIG_DFL);
            monkeyQuietInChild();
            // A fault the copies meet here is the report's, never the child's own end.
            stopOnFault_ = false;
            const engine::Scene* forkedIn = windows_.running();
            // Where each window stands on the walk: a copy's press may open a window by name on the
            // scene, which replaces the walk's of that name, or close one; what is left of that
            // is no draw of the window.
            std::vector<const engine::Node*> standsIn;
            for (const auto& c : compared) standsIn.push_back(c.first->getParent());
            auto laterStand = [&](size_t next) {
                for (size_t j = next; j < compared.size(); ++j)
                    if (compared[j].first->getParent() != standsIn[j] || !compared[j].first->isRunning()) return false;
                return true;
            };
            // What each window drew at the fork: the child's frames run every window up while the
            // ones before it are compared.
            std::vector<Drawn> atFork;
            for (const auto& c : compared) atFork.push_back(ownDraw(c.first.get(), needs_.makerSet()));
            const std::map<std::string, std::string> settingsAtFork = engine::UserDefault::getInstance().values();
            // A fault met while a copy is made (a refused act, a node up without an opening) is
            // the report's as on the walk: it goes back with the copy's verdict.
            size_t faultsSent = faults_.found.size();
            for (size_t k = from; k < compared.size(); ++k) {
                std::string differences;
                int skipped = 0, moving = 0, repeating = 0, timersLeft = 0;
                const unsigned long settingsBefore = engine::UserDefault::getInstance().changes();
                const bool made = compareWithCopy(compared[k].first.get(), compared[k].second, atFork[k], differences,
                                                  skipped, moving, repeating, timersLeft);
                const bool settingsMoved = engine::UserDefault::getInstance().changes() != settingsBefore &&
                                           engine::UserDefault::getInstance().values() != settingsAtFork;
                std::string line;
                for (; faultsSent < faults_.found.size(); ++faultsSent) {
                    const Monkey::Fault& f = faults_.found[faultsSent];
                    if (f.known) continue;
                    line += std::to_string(k) + " fault 0 0 0 0 " + oneLine(f.window) + "\t" + oneLine(f.shape) + "\t" +
                            oneLine(f.detail) + "\n";
                }
                line += std::to_string(k) + (made ? " copy " : " none ") + std::to_string(skipped) + " " +
                        std::to_string(moving) + " " + std::to_string(repeating) + " " + std::to_string(timersLeft) + " " +
                        oneLine(differences) + "\n";
                for (size_t at = 0; at < line.size();) {
                    const ssize_t n = ::write(fds[1], line.data() + at, line.size() - at);
                    if (n <= 0 && errno != EINTR) ::_exit(3);
                    if (n > 0) at += static_cast<size_t>(n);
                }
                // A copy's press took the app out of the scene, or took a window still to come
                // down: the rest are made in a child of their own, from the walk's scene. So they
                // are after a copy that left a device setting other than the walk has it (the
                // settings panel's press, which turns the switch the app keeps over too): that is
                // the copy's, never the state a later copy opens on.
                if (k + 1 < compared.size() && (settingsMoved || windows_.running() != forkedIn || !laterStand(k + 1)))
                    ::_exit(kSceneLeft);
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        std::string report;
        char buffer[4096];
        // Bounded as every wait of the monkey: a child that says nothing for so long hangs.
        bool hung = false;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            const int ready = ::poll(&p, 1, static_cast<int>(kMonkeyWaitNs / 1'000'000));
            if (ready == 0) {
                hung = true;
                ::kill(child, SIGKILL);
                break;
            }
            if (ready < 0) {
                if (errno == EINTR) continue;
                break;
            }
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n > 0) report.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        ::close(fds[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        std::istringstream lines(report);
        std::string line;
        size_t done = from;
        while (std::getline(lines, line)) {
            std::istringstream row(line);
            size_t k = 0;
            int skipped = 0, moving = 0, repeating = 0, timersLeft = 0;
            std::string verdict;
            if (!(row >> k >> verdict >> skipped >> moving >> repeating >> timersLeft) || k >= compared.size()) continue;
            std::string differences;
            std::getline(row, differences);
            if (!differences.empty() && differences[0] == ' ') differences.erase(0, 1);
            const std::string& cls = compared[k].second;
            if (verdict == "fault") {
                const size_t a = differences.find('\t'), b = a == std::string::npos ? a : differences.find('\t', a + 1);
                if (b == std::string::npos) continue;
                faults_.fault(differences.substr(0, a), "fresh copy of " + cls + ": " + differences.substr(a + 1, b - a - 1),
                              differences.substr(b + 1));
                continue;
            }
            done = k + 1;
            MonkeyFreshCopyState::Runs& runs = this->runs[cls];
            runs.tapsSkipped += skipped;
            runs.stillMoving += moving;
            runs.repeatingTimers += repeating;
            runs.timersAtBound += timersLeft;
            if (verdict != "copy") {
                ++runs.copyNotOpened;
                continue;
            }
            ++runs.compared;
            if (differences.empty()) continue;
            if (skipped > 0) {
                ++runs.differedAfterSkip;
                this->differences.push_back(cls + " | after a " + shape + " | step " + std::to_string(step_) +
                                            " | after a tap it did not take | " + differences);
                continue;
            }
            ++runs.differed;
            if (mode_ == Monkey::Options::FreshCopies::Fail)
                faults_.fault(cls, "fresh copy after a " + shape, differences, false);
            else
                this->differences.push_back(cls + " | after a " + shape + " | step " + std::to_string(step_) + " | " + differences);
        }
        if (done >= compared.size()) return;
        if (!hung && WIFEXITED(status) && WEXITSTATUS(status) == kSceneLeft) {
            from = done;
            continue;
        }
        // A child that hung may have been forked while a thread of the walk held a lock the child
        // needs: made once more from the window it hung on, a second hang is the copy's.
        if (hung && !hangRetried) {
            hangRetried = true;
            engine::log("monkey: the copies' child hung at %s; made once more", compared[done].second.c_str());
            from = done;
            continue;
        }
        // The child ended before its last verdict: the copy it was making ended it.
        {
            const std::string why = hung ? "it hung" : WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                                                           : "status " + std::to_string(WEXITSTATUS(status));
            const std::string said = "comparing a copy of it ended the process (" + why + ")";
            if (mode_ == Monkey::Options::FreshCopies::Fail)
                faults_.fault(compared[done].second, "fresh copy after a " + shape, said, false);
            else
                differences.push_back(compared[done].second + " | after a " + shape + " | step " + std::to_string(step_) + " | " + said);
            ++runs[compared[done].second].differed;
        }
        return;
    }
}

bool MonkeyFreshCopyState::fromRecord(const engine::Node* window) const {
    return mode_ != Monkey::Options::FreshCopies::Off && hasRecord(window);
}

lobby::WindowInit MonkeyFreshCopyState::panelInitOf(const engine::Node* window, const std::string& cls) const {
    const auto p = panelInits.find(window);
    return p != panelInits.end() && p->second.first == cls ? p->second.second : lobby::panelInit(cls.c_str());
}

engine::Node* MonkeyFreshCopyState::copyFromRecord(const engine::Node* window, engine::Node* holder) {
    const engine::WindowRecord& record = *window->windowRecord();
    // Its opening as the app ran it: the window made again from the record by its owner.
    const engine::acts::Scope opening(engine::doors::key(), engine::acts::Context::Opening, record.className);
    engine::Node* made = record.again(record, window->getParent());
    if (made == nullptr) return nullptr;
    const engine::RefPtr<engine::Node> held(made);
    // Placed, sized and shown as its window is: that is its holder's doing (a page it is
    // embedded in, a scene that shows it while loading), never the window's own draw.
    made->setPosition(window->getPosition());
    made->setContentSize(window->getContentSize());
    made->setVisible(window->isVisible());
    holder->addChild(made, window->getLocalZOrder(), window->getName());
    return made;
}

bool MonkeyFreshCopyState::compareWithCopy(engine::Node* window, const std::string& cls, const Drawn& atFork,
                                           std::string& differences, int& skipped, int& moving, int& repeating,
                                           int& timersLeft) {
    const std::set<std::string>& classes = needs_.makerSet();
    const lobby::WindowInit init = panelInitOf(window, cls);
    // On the scene, so the copy takes the taps its window took; a holder of its own (a part of the
    // scene by type, not a window), so nothing finds it by name (the child's scene is gone with it).
    engine::Scene* scene = windows_.running();
    // Held: a copy's press may take the app out of the scene, which the next frame frees.
    const engine::RefPtr<engine::Node> heldScene(scene);
    const engine::RefPtr<engine::Node> holder(engine::ScenePartNode::create());
    scene->addChild(holder.get(), window->getLocalZOrder());
    // What the copy's opening, presses and answers tell is heard by the copy alone: the window it
    // is compared with, and those still to come, never heard them on the walk. Their own frames
    // below run as on the walk.
    const ui::common::NoticeDoor::Sandbox alone(holder.get());
    size_t asked = queuedNow();
    // While a tap the tap step made is taken again: what was out on the walk right after it.
    const std::set<int>* outAfterTap = nullptr;
    const std::map<int, std::pair<int, uint64_t>>* queuedAfterTap = nullptr;
    // Of those answers, the ones later taps of the window had from their own steps: those taps'
    // copies take them again.
    std::map<int, uint64_t> takenByLaterTaps;
    // Whether the walk has answered the request of that id the tap left out since: the ones out
    // before it first, then its own (another step's message, such as the lobby's, answers it too).
    auto answeredSinceTap = [&](int id) {
        if (queuedAfterTap == nullptr) return false;
        const auto q = queuedAfterTap->find(id);
        if (q == queuedAfterTap->end() || q->second.first <= 0) return false;
        const uint64_t since = server_.answeredSoFar(id) - q->second.second;
        const uint64_t later = takenByLaterTaps.count(id) ? takenByLaterTaps.at(id) : 0;
        return since >= later && since - later >= static_cast<uint64_t>(q->second.first);
    };
    // And how many of its requests of each id that tap's step answered there, still to answer here.
    std::map<int, int> answeredByTap;
    // The copy's asks are answered from the last message of their kind: an ask out before it
    // opened (its window's, still unanswered on the walk, or an earlier copy's) would take that
    // answer as the older, and react on a window the walk never changed.
    // Their waits end as a closed connection's handling ends them: the walk's windows get no
    // answer here.
    {
        const engine::acts::Scope handling(engine::doors::key(), engine::acts::Context::Handling,
                                           "the fresh copy's start: the walk's asks are forgotten");
        ui::common::AskKindBase::forgetEvery();
    }
    const int64_t comparedAt = MonkeyClocks::appMs;
    // What each press the window told by its meaning stands for now, read on the window before
    // any copy acts on the stores: an edit a store's change replaced there leaves only its pick.
    std::map<size_t, std::string> meaningsNow;
    if (const auto told = pressesOn.find(window); told != pressesOn.end())
        for (const auto& [press, meaning] : told->second.meanings) {
            meaningsNow[press] = meaningNow(window, meaning);
            // What it wrote is in the stores the copy opens on: it is not made a second time.
            if (told->second.wroteStores.count(press)) meaningsNow[press] = meaningBesideItsWrite(window, meaningsNow[press]);
        }
    const Drawn before = ownDraw(window, classes);
    const Placed placed = placedOf(window, before);
    // One without a record opens by its maker, in an opening of its own as the app's opener runs it.
    engine::RefPtr<engine::Node> copy(
        fromRecord(window) ? copyFromRecord(window, holder.get())
                           : tresk::testsupport::asOpeningOf(cls, [&] {
                                 return lobby::addWindow(holder.get(), cls, window->getName(), window->getLocalZOrder(), init);
                             }));
    if (!copy) return false;
    const CopyGoesInAPress goes(holder, copy);
    copy->setTag(window->getTag());
    // Its asks answered from the state that followed: the last message of the answer's kind.
    auto answer = [&] {
        for (int round = 0; round < kAnswerRounds; ++round) {
            const std::vector<Frame> asks = queuedFrom(asked);
            if (asks.empty()) return;
            asked += asks.size();
            for (const Frame& f : asks) {
                // The same request still out on the walk: the window waits for its answer, and so
                // does the copy, which an answer now would bring ahead of it. Not when the tap
                // taken again had its request of the kind answered on the walk (a later one is out).
                const auto byTap = answeredByTap.find(f.id);
                if (byTap != answeredByTap.end() && byTap->second > 0)
                    --byTap->second;
                else if (outOnWalk_.count(f.id) && (outAfterTap == nullptr || outAfterTap->count(f.id)) &&
                         !answeredSinceTap(f.id))
                    continue;
                const Schema* twin = messages_.twinOf(f.id);
                const std::string* last = twin != nullptr ? server_.lastSent(twin->id) : nullptr;
                if (last == nullptr) continue;
                const std::string bytes = messages_.answerOn(*twin, *last, messages_.scriptedFor(f.id), f)->SerializePartialAsString();
                std::unique_ptr<pto::Message> msg(zeph::net::ProtocolMap::createProtocol(twin->id));
                if (msg == nullptr || !msg->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) continue;
                LogicNet::Instance()->invokeProtocolHandler(engine::doors::key(), {twin->id, msg.get()});
            }
        }
    };
    // Frames of the child's own (no server runs here to hand anything over): one for what the
    // copy lays out on its first, then a second and a quarter more for the texts the clock
    // rewrites and the nodes a looping animation moves, as the fresh-open check finds them.
    auto childFrame = [&](float dt) {
        MonkeyClocks::appMs += static_cast<int64_t>(dt * 1000.f);
        {
            const ui::common::NoticeDoor::Sandbox frames(nullptr);
            engine::Director::getInstance().mainLoop(dt);
        }
        answer();
    };
    if (const auto opened = answeredAtOpening.find(window); opened != answeredAtOpening.end() && opened->second.first == cls)
        answeredByTap = opened->second.second;
    answer();
    childFrame(kMonkeyFrame);
    answeredByTap.clear();
    // The copy lives each stretch of its window's life as long (a few seconds at most), so what
    // their own clocks show (an area a window reveals some seconds after its opening, a button
    // a tap paused) is at the same point on both; the window's own clock held meanwhile. Its life
    // began at its opening, by the frames' time its record was stamped with, wherever it stands
    // (a part a window or scene holds is never seen appearing on the scene); one with no record
    // from when it was first seen.
    const auto up = seenAt.find(window);
    int64_t lived = up != seenAt.end() && up->second.first == cls ? up->second.second : comparedAt;
    if (const engine::WindowRecord* record = window->windowRecord())
        lived = comparedAt - std::max<int64_t>(0, engine::Director::getInstance().getElapsedMs() - record->openedAtMs);
    auto liveUntil = [&](int64_t until) {
        const int64_t span = std::min<int64_t>(MonkeyFreshCopyState::kAgedMs, until - lived);
        lived = std::max(lived, until);
        if (span <= 0) return;
        const std::vector<engine::RefPtr<engine::Node>> held = hold(window);
        for (int64_t left = span; left > 0; left -= std::min(left, kAgeStepMs))
            childFrame(static_cast<float>(std::min(left, kAgeStepMs)) / 1000.f);
        for (const engine::RefPtr<engine::Node>& n : held) n->resume();
    };
    // The frames the walk ran after an act on the window (a tap's two, a jump step's and an
    // inner opening's one) are part of the stretch to its next act: counted there, the copy
    // lives that stretch as long, not a few frames longer (a tap inside a move the window
    // ignored would reach the copy after the move ended).
    auto actFrame = [&] {
        childFrame(kMonkeyFrame);
        lived += static_cast<int64_t>(kMonkeyFrame * 1000.f);
    };
    // What was done to its window, in its order: the steps the jumps that opened or turned it ran
    // on it, and its taps, each on the copy alone as the tap step takes it.
    const auto j = jumpSteps.find(window);
    const MonkeyFreshCopyState::JumpSteps* jumps = j != jumpSteps.end() && j->second.cls == cls ? &j->second : nullptr;
    const auto p = pressesOn.find(window);
    const MonkeyFreshCopyState::Pressed* taps = p != pressesOn.end() ? &p->second : nullptr;
    const auto in = innersOf.find(window);
    const std::vector<MonkeyFreshCopyState::Inner>* inners =
        in != innersOf.end() && in->second.cls == monkeyClassOf(window) ? &in->second.opened : nullptr;
    const size_t jumpCount = jumps != nullptr ? jumps->plans.size() : 0, tapCount = taps != nullptr ? taps->paths.size() : 0,
                 innerCount = inners != nullptr ? inners->size() : 0;
    auto timeOf = [](const std::vector<int64_t>& at, size_t k) { return k < at.size() ? at[k] : INT64_MIN; };
    constexpr int64_t kNever = INT64_MAX;
    // An inner window no longer up went some time after the last tap that reached it (a tap on
    // the window after it was the window's own, so it was gone by then): its copy goes then too,
    // else it would take the window's later taps.
    struct InnerLife {
        size_t lastTap = SIZE_MAX;  // none: it goes at once
        bool stays = false;
        engine::RefPtr<engine::Node> made;
    };
    std::vector<InnerLife> lives(innerCount);
    for (size_t k = 0; k < innerCount; ++k) {
        const MonkeyFreshCopyState::Inner& inner = (*inners)[k];
        // Found among the window's children by address alone: one gone may be freed.
        for (const engine::Node* c : window->Node::getChildren())
            if (c == inner.window && monkeyClassOf(c) == inner.cls) lives[k].stays = true;
        const std::string& prefix = inner.name;
        for (size_t t = 0; !lives[k].stays && t < tapCount; ++t)
            if (timeOf(taps->at, t) >= inner.at && !prefix.empty() &&
                taps->paths[t].compare(0, prefix.size() + 1, prefix + "/") == 0)
                lives[k].lastTap = t;
        // The first back key the window took after that, while the inner one was still up, was
        // the inner one's (it lies over its holder): its copy takes it too.
        for (size_t t = lives[k].lastTap == SIZE_MAX ? 0 : lives[k].lastTap + 1; !lives[k].stays && t < tapCount; ++t)
            if (timeOf(taps->at, t) >= inner.at && taps->backKeys.count(t) > 0) {
                lives[k].lastTap = t;
                break;
            }
    }
    auto innersGoAfter = [&](size_t tap) {
        for (InnerLife& life : lives)
            if (!life.stays && life.made && (life.lastTap == tap || life.lastTap == SIZE_MAX)) {
                // By the press on its own close button, as on the walk.
                tresk::testsupport::asPressOf(life.made.get(), [&life] { life.made->removeFromParentAndCleanup(true); });
                life.made = nullptr;
            }
    };
    // The node of the copy at the path of what took a touch on the window: the window's own
    // listener is at no path below it.
    auto takerOnCopy = [&copy](const std::string& path) { return path.empty() ? copy.get() : nodeAt(copy.get(), path); };
    // The closed connection's handling ends every ask and resumes the session's reads, once the
    // presses the walk made while it was closed are made too (they came before the handling).
    auto closeEndsAsksAfter = [&](size_t tap) {
        if (taps->offline.count(tap + 1) > 0) return;
        {
            const engine::acts::Scope handling(engine::doors::key(), engine::acts::Context::Handling,
                                               "the fresh copy's cut: the closed connection ends its asks");
            ui::common::AskKindBase::endEvery();
        }
        const engine::acts::Scope resumed(engine::doors::key(), engine::acts::Context::Handling,
                                          "the fresh copy's cut: the resumed session asks its reads again");
        ui::common::AskKindBase::resumeEvery();
    };
    for (size_t nj = 0, nt = 0, ni = 0; nj < jumpCount || nt < tapCount || ni < innerCount;) {
        const int64_t jumpAt = nj < jumpCount ? timeOf(jumps->at, nj) : kNever, tapAt = nt < tapCount ? timeOf(taps->at, nt) : kNever,
                      innerAt = ni < innerCount ? (*inners)[ni].at : kNever;
        // A window opened into it before what was done at the same time (a tap on it follows).
        if (ni < innerCount && innerAt <= jumpAt && innerAt <= tapAt) {
            const MonkeyFreshCopyState::Inner& inner = (*inners)[ni++];
            liveUntil(innerAt);
            const std::string innerCls = inner.cls;
            const lobby::WindowInit innerInit = lobby::panelInit(innerCls.c_str());
            // In a press of the copy, as its button opened it on the walk; one opened on drawn
            // arguments again on the same, from its record.
            const std::shared_ptr<const engine::WindowRecord> innerRecord = inner.record;
            engine::Node* made = tresk::testsupport::asPressOf(copy.get(), [&] {
                if (innerRecord != nullptr && innerRecord->again != nullptr)
                    return lobby::openMadeWindow(copy.get(), innerCls, inner.name, inner.z, !inner.name.empty(),
                                                 [&innerRecord](engine::Node* h) {
                                                     return ui::neighbours::WindowClasses::again(*innerRecord, h);
                                                 });
                return inner.name.empty() ? lobby::addWindow(copy.get(), innerCls, inner.name, inner.z, innerInit)
                                          : lobby::openWindow(copy.get(), innerCls, inner.name, inner.z, innerInit);
            });
            lives[ni - 1].made = engine::RefPtr<engine::Node>(made);
            answer();
            actFrame();
            innersGoAfter(SIZE_MAX);
            continue;
        }
        if (nj < jumpCount && (nt == tapCount || jumpAt <= tapAt)) {
            liveUntil(jumpAt);
            tresk::testsupport::asPressOf(copy.get(), [&] { GuiJumpManager::runStep(copy.get(), jumps->plans[nj++]); });
            actFrame();
            continue;
        }
        liveUntil(timeOf(taps->at, nt));
        const size_t tapIndex = nt;
        const auto point = taps->points.find(tapIndex);
        const bool backKey = taps->backKeys.count(tapIndex) > 0;
        engine::ui::Widget* widget = nullptr;
        // A press that wrote device settings is taken on them as they were before it.
        if (const auto wrote = taps->wrote.find(tapIndex); wrote != taps->wrote.end()) {
            engine::UserDefault& settings = engine::UserDefault::getInstance();
            for (const auto& [key, was] : wrote->second)
                if (was) settings.setStringForKey(key, *was);
                else settings.deleteValueForKey(key);
        }
        // One that told what it chose is chosen again so on the copy, wherever the copy holds it
        // (not at all once it left); one the window says nothing is left of is not made.
        if (const auto meant = meaningsNow.find(tapIndex); meant != meaningsNow.end()) {
            ++nt;
            if (!meant->second.empty() && !pressByMeaning(copy.get(), meant->second)) ++skipped;
            actFrame();
            actFrame();
            innersGoAfter(tapIndex);
            continue;
        }
        // The entries of a list the window's touch reached: the copy's must be the same ones,
        // wherever its list shows them, or the copy would press what the window never did.
        static const std::vector<std::string> kNoEntries;
        const auto keys = taps->entries.find(tapIndex);
        const std::vector<std::string>& entries = keys != taps->entries.end() ? keys->second : kNoEntries;
        // What must take the copy's touch for it to be the window's: the tapped widget, the widget
        // or the node that took a touch at a point.
        const engine::Node* mustTake = nullptr;
        bool holds = true;
        if (point == taps->points.end() && !backKey) {
            widget = dynamic_cast<engine::ui::Widget*>(sameEntryNode(copy.get(), taps->paths[tapIndex], entries));
            holds = widget != nullptr && shownInside(widget, copy.get());
            const auto node = taps->pointTakers.find(tapIndex);
            mustTake = node != taps->pointTakers.end() ? takerOnCopy(node->second) : widget;
            // What took the window's touch in the widget's place (a guide over it) the copy must
            // show too: without it the copy's widget would take a press the window never had.
            if (node != taps->pointTakers.end()) holds = holds && mustTake != nullptr && shownInside(mustTake, copy.get());
        } else if (const auto took = taps->pointWidgets.find(tapIndex); took != taps->pointWidgets.end()) {
            mustTake = nodeAt(copy.get(), took->second);
            holds = mustTake != nullptr && shownInside(mustTake, copy.get()) && entryKeysOf(copy.get(), mustTake) == entries;
        } else if (!backKey) {
            const auto node = taps->pointTakers.find(tapIndex);
            if (node != taps->pointTakers.end()) mustTake = takerOnCopy(node->second);
            holds = entryKeysAt(copy.get(), copy->convertToWorldSpace(point->second)) == entries &&
                    (node == taps->pointTakers.end() || (mustTake != nullptr && shownInside(mustTake, copy.get())));
        }
        if (!holds) {
            if (taps->cut.count(tapIndex)) closeEndsAsksAfter(tapIndex);
            ++skipped;
            ++nt;
            innersGoAfter(tapIndex);
            continue;
        }
        ++nt;
        std::vector<engine::RefPtr<engine::Node>> hidden;
        for (engine::Node* c : scene->getChildren())
            if (c != holder.get() && c->isVisible()) hidden.emplace_back(c);
        // Each hidden and shown again in a press of its own, as a window hides itself.
        for (auto& h : hidden) tresk::testsupport::asPressOf(h.get(), [&h] { h->setVisible(false); });
        // Held too: a listener of their own that looks at no visibility (a picture's drag) would
        // take the copy's touch.
        std::vector<engine::RefPtr<engine::Node>> held;
        for (auto& h : hidden)
            for (engine::RefPtr<engine::Node>& n : hold(h.get())) held.push_back(std::move(n));
        if (backKey) {
            const SendsRefused closed(taps->offline.count(tapIndex) > 0);
            auto& d = engine::Director::getInstance().getEventDispatcher();
            d.dispatchKey(engine::KeyCode::Back, true);
            d.dispatchKey(engine::KeyCode::Back, false);
        } else {
            const SendsRefused closed(taps->offline.count(tapIndex) > 0);
            // Begun, and ended only when what took it on the copy is what took it on the window:
            // else (a node the copy shows over it) cancelled, which presses nothing.
            const engine::Vec2 at = widget != nullptr ? windows_.centreOf(widget) : copy->convertToWorldSpace(point->second);
            MonkeyWindowState::touchBegan(at);
            const std::vector<const engine::Node*> took = touchTakersIn(copy.get(), MonkeyWindowState::kTouchId);
            if (mustTake == nullptr || std::find(took.begin(), took.end(), mustTake) != took.end()) {
                MonkeyWindowState::touchEnded(at, taps->movedOut.count(tapIndex) > 0);
            } else {
                engine::Director::getInstance().getEventDispatcher().touchCancelled(MonkeyWindowState::kTouchId, at);
                ++skipped;
            }
        }
        for (const engine::RefPtr<engine::Node>& n : held) n->resume();
        for (auto& h : hidden) tresk::testsupport::asPressOf(h.get(), [&h] { h->setVisible(true); });
        // Cut by a drop on the walk: what it asked is never answered, and its asks end as the
        // drop ended them there; a read is asked again as the resumed session asked it there.
        if (taps->cut.count(nt - 1)) {
            asked = queuedNow();
            closeEndsAsksAfter(nt - 1);
        }
        const auto out = taps->outAfter.find(tapIndex);
        outAfterTap = out != taps->outAfter.end() ? &out->second : nullptr;
        const auto queued = taps->queuedAfter.find(tapIndex);
        queuedAfterTap = queued != taps->queuedAfter.end() ? &queued->second : nullptr;
        takenByLaterTaps.clear();
        for (auto later = taps->answeredAt.upper_bound(tapIndex); later != taps->answeredAt.end(); ++later)
            for (const auto& [id, n] : later->second) takenByLaterTaps[id] += static_cast<uint64_t>(n);
        const auto answeredThere = taps->answeredAt.find(tapIndex);
        answeredByTap = answeredThere != taps->answeredAt.end() ? answeredThere->second : std::map<int, int>{};
        actFrame();
        actFrame();
        outAfterTap = nullptr;
        queuedAfterTap = nullptr;
        answeredByTap.clear();
        innersGoAfter(tapIndex);
        // The same press took the app out of its scene on the copy, never on the window (it is
        // still up in it): that is their difference, and nothing more of the copy is drawn.
        if (windows_.running() != scene || scene->isInCutScene()) {
            differences = (taps->paths[tapIndex].empty() ? std::string("its touch ") + std::to_string(tapIndex + 1)
                                                         : taps->paths[tapIndex]) +
                          ": the window's press left it in its scene, the copy's took the app out of it";
            return true;
        }
    }
    liveUntil(comparedAt);
    // Scrolled as its window is, as the player's drag scrolls it, in a press of the copy (a row a
    // scroll brings in may start its own animation), a frame for what follows (the window held).
    int scrolled = 0;
    tresk::testsupport::asPressOf(copy.get(), [&] { scrolled = carryScrolls(window, window, copy.get(), classes); });
    if (scrolled > 0) {
        const std::vector<engine::RefPtr<engine::Node>> held = hold(window);
        childFrame(kMonkeyFrame);
        for (const engine::RefPtr<engine::Node>& n : held) n->resume();
    }
    // Both aged in the same frames until neither's draw changes: an animation a press began (a
    // reel that steps each frame) lands on the window, which lived its frames on the walk, and on
    // the copy, which lived its life in long ones. Bounded: what still changes at the bound (a
    // loop of its own, a clock faster than the quiet stretch) is left out by path and counted.
    // A one-shot timer still to run on either (a part shown some time after the opening, on the
    // copy that opened later) is waited for too: once nothing else moves, the next check's frame
    // goes straight to it. A repeating timer never settles: not waited for, counted.
    auto timersOnBoth = [&] {
        engine::Scheduler::Pending both = timersIn(window, classes);
        const engine::Scheduler::Pending ofCopy = timersIn(copy.get(), classes);
        if (ofCopy.once > 0) both.onceIn = both.once == 0 ? ofCopy.onceIn : std::min(both.onceIn, ofCopy.onceIn);
        both.once += ofCopy.once;
        both.repeating += ofCopy.repeating;
        return both;
    };
    Drawn agedNow = ownDraw(window, classes), freshNow = ownDraw(copy.get(), classes);
    std::set<std::string> changing;
    engine::Scheduler::Pending timers = timersOnBoth();
    bool changed = false, toTimer = false;
    for (int check = 0, quiet = 0; quiet < (changed ? kSettleQuietChecksAfterChange : kSettleQuietChecks); ++check) {
        if (check == kSettleChecks) {
            moving = static_cast<int>(changing.size());
            timersLeft = timers.once;
            break;
        }
        if (toTimer)
            childFrame(static_cast<float>(std::clamp(timers.onceIn + kTimerReachS, static_cast<double>(kMonkeyFrame),
                                                     static_cast<double>(kAgeStepMs) / 1000.0)));
        else
            for (int f = 0; f < kSettleCheckFrames; ++f) childFrame(kMonkeyFrame);
        Drawn agedThen = ownDraw(window, classes), freshThen = ownDraw(copy.get(), classes);
        changing = changedPaths(agedNow, agedThen);
        for (const std::string& path : changedPaths(freshNow, freshThen)) changing.insert(path);
        // A per-frame update one side runs and the other not is an animation under way there
        // that may draw nothing until it ends (a reel that only marks the cells it lands on).
        const bool sameUpdates = updatingIn(window, classes) == updatingIn(copy.get(), classes);
        timers = timersOnBoth();
        const bool still = changing.empty() && sameUpdates;
        quiet = still && timers.once == 0 ? quiet + 1 : 0;
        changed = changed || !still;
        toTimer = still && timers.once > 0;
        agedNow = std::move(agedThen);
        freshNow = std::move(freshThen);
    }
    repeating = timers.repeating;
    const Drawn aged = withTaken(std::move(agedNow), before, placed, copy.get()), fresh = std::move(freshNow);
    childFrame(1.f);
    const Drawn agedLater = ownDraw(window, classes), freshLater = ownDraw(copy.get(), classes);
    std::set<std::string> skip = clockRewritten(aged, agedLater);
    skip.insert(changing.begin(), changing.end());
    // A text the child's frames rewrote on the window before its copy opened is the child's
    // time (a clock, a reading of a connection the child's frames let go), as one the clock
    // rewrites later is: a window that stops being the one updated once its copy is (the
    // battle's HUD) shows no more change of it to find.
    for (const std::string& path : clockRewritten(atFork, before))
        for (const DrawnNode& d : before)
            if (d.path == path && d.line.rfind("Text ", 0) == 0 && skip.insert(path).second) ++moving;
    for (const std::string& path : clockRewritten(fresh, freshLater)) skip.insert(path);
    childFrame(0.25f);
    const Drawn agedLast = ownDraw(window, classes);
    for (const std::string& path : clockRewritten(agedLater, agedLast)) skip.insert(path);
    for (const std::string& path : clockRewritten(freshLater, ownDraw(copy.get(), classes))) skip.insert(path);
    // A skeleton the window shows alone and takes away itself within these frames (a gain's
    // bubble that goes at its first pass) is the effect's time, as one playing a pass is.
    std::set<std::string> lastPaths;
    for (const DrawnNode& d : agedLast) lastPaths.insert(d.path);
    for (const DrawnNode& d : aged)
        if (d.line.rfind("SkeletonAnimation", 0) == 0 && !lastPaths.count(d.path)) skip.insert(d.path);
    const std::vector<DrawDifference> diffs = compareDrawn(aged, fresh, skip);
    for (size_t k = 0; k < diffs.size() && k < kNamed; ++k)
        differences += (k == 0 ? "" : "; ") + diffs[k].path + ": the window draws " +
                       (diffs[k].aged.empty() ? "nothing" : "'" + diffs[k].aged + "'") + ", a copy opened now " +
                       (diffs[k].fresh.empty() ? "nothing" : "'" + diffs[k].fresh + "'");
    if (diffs.size() > kNamed) differences += "; and " + std::to_string(diffs.size() - kNamed) + " more";
    return true;
}
std::string MonkeyFreshCopyState::table() const {
    int compared = 0, differed = 0, offRecord = 0, notOpened = 0, noRecord = 0, skipped = 0, afterSkip = 0, moving = 0,
        repeating = 0, timersLeft = 0;
    std::string differing, unrecorded;
    for (const auto& [cls, r] : runs) {
        compared += r.compared;
        differed += r.differed;
        notOpened += r.copyNotOpened;
        offRecord += r.offRecord;
        noRecord += r.noRecord;
        skipped += r.tapsSkipped;
        afterSkip += r.differedAfterSkip;
        moving += r.stillMoving;
        repeating += r.repeatingTimers;
        timersLeft += r.timersAtBound;
        if (r.differed > 0) differing += (differing.empty() ? "" : ", ") + cls + " " + std::to_string(r.differed);
        if (r.noRecord > 0) unrecorded += (unrecorded.empty() ? "" : ", ") + cls + " " + std::to_string(r.noRecord);
    }
    std::string t = "monkey: windows compared with a fresh copy: " + std::to_string(compared) + ", differed: " +
                    std::to_string(differed) + (differing.empty() ? "" : " (" + differing + ")") +
                    "; windows with no record to make a copy from " + std::to_string(noRecord) +
                    (unrecorded.empty() ? "" : " (" + unrecorded + ")") +
                    "; of the copies made by class name, not compared: touched off the record " + std::to_string(offRecord) +
                    "; no copy opened " + std::to_string(notOpened) +
                    "; taps whose widget the copy does not hold at that place, not taken by it " + std::to_string(skipped) +
                    " (windows that differed after one " + std::to_string(afterSkip) + ")" +
                    "; nodes still changing when aged to the bound, not compared " + std::to_string(moving) +
                    "; repeating timers not waited for " + std::to_string(repeating) +
                    ", one-shot timers still to run at the bound " + std::to_string(timersLeft) + "\n";
    for (const std::string& d : differences) t += "monkey:   fresh copy " + d + "\n";
    return t;
}

}  // namespace tresk::testkit
