#pragma once

// What runs window-side code, and the acts that code may do where it runs.
//
// Every act of window-side code (a send on a server connection, a window opened, a window's own
// root closed or hidden, a box shown, a scene switched, a wait ended, an input cleared) runs in
// a context the engine knows: a press (an input event and all it calls), a window's opening, its
// own timer or action, its ask's reaction, a declared notice (a custom event's listener too), a
// store event's redraw, a scene's leave (its exit hooks and destructors at a switch too), or a
// store's handling of a message its connection dispatched. Whoever runs such code pushes its
// context with a Scope; a timer, an action, a load or a callback carries the context that
// started it (the scheduler, the action manager and the loads push it again when it fires). The
// primitive that does an act asks allow() first:
//
//   if (!engine::acts::allow(engine::acts::Act::Send, message.GetTypeName())) return false;
//
// and does nothing when it is refused. An act is refused in no context at all (whatever reached
// product code there came in by a way that names none; the guard's own tests may switch this
// off, deniesWithoutContext()), in a service's own step (it acts for no window), in a redraw (a redraw only
// draws), and in any context of a scene that is cut (being left), but for that scene's declared
// leave messages and, in its leave itself, the switch, the end of its waits and the close of its
// windows. A timer or an action started in no context is refused the same way and never runs.
// A refusal is one log line naming the act, the context and the window; it is counted and
// handed to the fault sink, which the tests and the monkey make a failure. The app's launch runs
// in the opening of its start scene.
//
// A press whose send the connection refused must tell the player (a tip or a box), in the press
// itself or in the timer or action it started: one that ends with such a refusal and told
// nothing is a fault the same way.
//
// The stack is the calling thread's; only the main thread pushes contexts, so the network
// threads' sends are never checked.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::doors {
class Key;  // engine/base/DoorKey.h
}  // namespace engine::doors

namespace engine::acts {

enum class Context : uint8_t { Press, Opening, Timer, Action, Reaction, Notice, Redraw, Leave, Handling, Service };
enum class Act : uint8_t { Send, Open, Close, Hide, ShowBox, Switch, EndWait, ClearInput };

const char* nameOf(Context kind);
const char* nameOf(Act act);

// A scene is known by its serial (engine::Scene::serial()); 0 is none.
constexpr uint64_t kNoScene = 0;

// A context as it runs.
struct Running {
    Context kind = Context::Press;
    // The window it is of, by name (a window root's name or class); for a handling, the message;
    // for a service, the service.
    std::string window;
    uint64_t scene = kNoScene;
    // "a timer" or "an action" when it runs again in something it started; else null.
    const char* carriedBy = nullptr;

    // "the redraw of Friend", "the press of Shop (carried by an action)".
    std::string describe() const;
};

// Names a context's window from its subject (a node) once the name is asked for.
using Resolve = std::string (*)(const void* subject);

// Pushing a context takes the door key (engine/base/DoorKey.h): only the primitives that run
// window-side code push one (the engine's input, timers, actions, loads and scene switches, the
// doors, the connections' dispatch, the host layer, the one opening, the scene manager's
// switches), never a window file, which could otherwise make a press inside its own redraw.
class Scope {
public:
    // A context of that window, in the scene of the context it runs in (of the running scene
    // when it runs in none): a context pushed inside a cut scene's is cut with it.
    Scope(const doors::Key&, Context kind, std::string window);
    // A context of that window in that scene; kNoScene names no scene here but the default above,
    // so no context is made of no scene but by launch().
    Scope(const doors::Key&, Context kind, std::string window, uint64_t scene);
    // A context whose window is named from `subject` once needed, in the scene as above; the
    // subject must outlive the scope.
    Scope(const doors::Key&, Context kind, const void* subject, Resolve resolve);
    // A context carried into a timer or an action it started.
    Scope(const doors::Key&, const Running& carried, const char* carriedBy);
    // The opening of what belongs to no scene yet: the app's launch before any scene runs, a
    // scene being made while the one it replaces is left. Inside another context of a cut scene
    // (but for its leave) it escapes nothing: refused (logged and a fault), it is of that scene.
    static Scope launch(const doors::Key&, std::string name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    struct NoScene {};
    Scope(NoScene, std::string name);
};

// What runs inside is a service's own (a download queue's step, a report's ping), not the
// window's whose code reached it: it acts for no window (every act is refused in it), belongs to
// no scene, and a timer it starts runs on as the service's own. Only the layers that hold the
// door key (engine/base/DoorKeyRing.h) can name one.
class Outside {
public:
    Outside(const doors::Key&, const char* service);
    ~Outside();
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;
};

// The innermost context, resolved; none when nothing runs in one.
std::optional<Running> current();
bool inContext();
// What a timer or an action started here carries: the innermost context, else none; while the
// guard denies what runs in no context, that none is a refusal (logged and a fault, naming
// `what`) and the timer or action must not be started.
std::optional<Running> carry(std::string_view what);

// Whether an act, a timer or an action in no context is refused (on the director's thread): so it
// is from the start, for the app, the tests, the monkey, the fuzz targets and the benchmarks
// alike. Only the layers that hold the door key set it (the guard's own tests do).
bool deniesWithoutContext();
void denyWithoutContext(const doors::Key&, bool deny);
// True when `act` may run here; else logs, counts and reports the refusal.
bool allow(Act act, std::string_view what);

// The running scene (set by the director at each switch): the scene of contexts pushed without one.
void setRunningScene(uint64_t scene);
uint64_t runningScene();
// A scene is cut from the moment its leave is decided: every context of it refuses acts, but its
// declared leave messages (by full message name). A cut scene stays cut once it has gone.
void cut(uint64_t scene, std::vector<std::string> leaveMessages);
void uncut(uint64_t scene);
bool isCut(uint64_t scene);
// Whether the innermost context belongs to a cut scene.
bool currentIsCut();

// The connection refused a send (no connection): the press it runs in (or the press whose timer
// or action it runs in) must tell the player.
void connectionRefused(std::string_view what);
// A tip or a box told the player something.
void toldPlayer();

// A door joined against what the wire says (a notice door on a message a request answers): a
// fault the same way as a refusal, found where the window joins it.
void doorFault(const std::string& line);
// A layer of window code came up without an opening (engine::Node::isUnopenedLayer): a fault the
// same way, found where it enters its scene.
void windowFault(const std::string& line);

// Every refusal and silent press since start.
uint64_t faults();
// Where each fault's line goes besides the log (the tests fail on it, the monkey ends its run);
// returns the previous sink.
using FaultSink = std::function<void(const std::string& line)>;
FaultSink setFaultSink(FaultSink sink);

}  // namespace engine::acts
