#include "engine/base/Acts.h"
#include "engine/base/BoxFault.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"

namespace engine::acts {

namespace {

struct Frame {
    Context kind = Context::Press;
    const char* carriedBy = nullptr;
    std::string window;
    uint64_t scene = kNoScene;
    const void* subject = nullptr;
    Resolve resolve = nullptr;
    // A press the dispatcher runs: when it ends, a send the connection refused must have been told.
    bool checksEnd = false;
    int refusedSends = 0;
    std::string refusedWhat;
    bool told = false;

    void settle() {
        if (resolve == nullptr) return;
        Resolve r = std::exchange(resolve, nullptr);
        window = r(subject);
    }
    Running running() {
        settle();
        return {kind, window, scene, carriedBy};
    }
};

// The frames of this thread, emptied and closed when its thread-locals go: a scene a static's
// teardown leaves at the program's exit then runs in no frame, never in freed memory.
thread_local bool t_framesGone = false;
struct Frames : std::vector<Frame> {
    ~Frames() {
        clear();
        shrink_to_fit();
        t_framesGone = true;
    }
};
thread_local Frames t_frames;

// Main thread only, as every context is.
uint64_t g_runningScene = kNoScene;
std::unordered_map<uint64_t, std::vector<std::string>>& cutScenes() {
    static std::unordered_map<uint64_t, std::vector<std::string>> scenes;
    return scenes;
}
std::atomic<uint64_t> g_faults{0};
// Every way in names its context: what runs in none is refused.
bool g_deny = true;
// The thread the director runs the scenes on, which pushes the contexts: another thread's acts
// are never checked.
std::atomic<std::thread::id> g_mainThread{};

void noteMainThread() { g_mainThread.store(std::this_thread::get_id(), std::memory_order_relaxed); }
bool offMainThread() {
    const std::thread::id main = g_mainThread.load(std::memory_order_relaxed);
    return main != std::thread::id() && main != std::this_thread::get_id();
}
FaultSink& faultSink() {
    static FaultSink sink;
    return sink;
}

void fault(const std::string& line) {
    engine::log("%s", line.c_str());
    ++g_faults;
    // Copied: the sink may replace itself.
    if (FaultSink sink = faultSink()) sink(line);
}

std::string describeAct(Act act, std::string_view what) {
    const std::string w(what);
    switch (act) {
        case Act::Send: return "a send of " + w;
        case Act::Open: return "the opening of " + w;
        case Act::Close: return "the close of " + w;
        case Act::Hide: return "the hiding of " + w;
        case Act::ShowBox: return "a box (" + w + ")";
        case Act::Switch: return "a scene switch (" + w + ")";
        case Act::EndWait: return "the end of a wait (" + w + ")";
        case Act::ClearInput: return "the clearing of an input (" + w + ")";
    }
    return w;
}

bool refuse(Act act, std::string_view what, Frame& where, const char* why) {
    fault("acts: refused " + describeAct(act, what) + " in " + where.running().describe() + ": " + why);
    return false;
}

// The frames of what runs now: none below the innermost service's own step, which runs for
// no window whatever reached it (a context pushed in it is of its own).
size_t firstInContext() {
    for (size_t i = t_frames.size(); i > 0; --i)
        if (t_frames[i - 1].kind == Context::Service) return i - 1;
    return 0;
}

Frame* top() { return t_frames.empty() ? nullptr : &t_frames.back(); }

Frame* innermostPress() {
    for (size_t i = t_frames.size(), first = firstInContext(); i > first; --i)
        if (t_frames[i - 1].checksEnd) return &t_frames[i - 1];
    return nullptr;
}

void push(Frame frame) {
    // A press's own timer or action tells the player of its refused sends as the press does.
    if (frame.kind == Context::Press) frame.checksEnd = true;
    if (t_framesGone) return;
    t_frames.push_back(std::move(frame));
}

}  // namespace

const char* nameOf(Context kind) {
    switch (kind) {
        case Context::Press: return "press";
        case Context::Opening: return "opening";
        case Context::Timer: return "timer";
        case Context::Action: return "action";
        case Context::Reaction: return "reaction";
        case Context::Notice: return "notice";
        case Context::Redraw: return "redraw";
        case Context::Leave: return "leave";
        case Context::Handling: return "handling";
        case Context::Service: return "service";
    }
    return "?";
}

const char* nameOf(Act act) {
    switch (act) {
        case Act::Send: return "send";
        case Act::Open: return "open";
        case Act::Close: return "close";
        case Act::Hide: return "hide";
        case Act::ShowBox: return "box";
        case Act::Switch: return "switch";
        case Act::EndWait: return "end of a wait";
        case Act::ClearInput: return "clear of an input";
    }
    return "?";
}

std::string Running::describe() const {
    const std::string w = window.empty() ? "?" : window;
    std::string out;
    switch (kind) {
        case Context::Press: out = "the press of " + w; break;
        case Context::Opening: out = "the opening of " + w; break;
        case Context::Timer: out = "a timer of " + w; break;
        case Context::Action: out = "an action of " + w; break;
        case Context::Reaction: out = "the reaction of " + w + "'s ask"; break;
        case Context::Notice: out = "a notice to " + w; break;
        case Context::Redraw: out = "the redraw of " + w; break;
        case Context::Leave: out = "the leave of " + w; break;
        case Context::Handling: out = "the handling of " + w; break;
        case Context::Service: out = "the own step of " + w; break;
    }
    if (carriedBy != nullptr) out += std::string(" (carried by ") + carriedBy + ")";
    return out;
}

namespace {

// The scene a context pushed without one is of: the scene of the context it runs in, so that
// nothing pushed inside a cut scene's context (a door's notice in its leave, where no scene runs)
// acts as of another; the running scene's when it runs in none, in one of no scene (the launch:
// what it runs is the scene's that runs by then) or in a service's own step.
uint64_t enclosingScene() {
    const Frame* f = top();
    if (f == nullptr || f->kind == Context::Service || f->scene == kNoScene) return g_runningScene;
    return f->scene;
}

}  // namespace

Scope::Scope(const doors::Key& key, Context kind, std::string window)
    : Scope(key, kind, std::move(window), kNoScene) {}

Scope::Scope(const doors::Key&, Context kind, std::string window, uint64_t scene) {
    Frame f;
    f.kind = kind;
    f.window = std::move(window);
    f.scene = scene != kNoScene ? scene : enclosingScene();
    push(std::move(f));
}

Scope::Scope(const doors::Key&, Context kind, const void* subject, Resolve resolve) {
    Frame f;
    f.kind = kind;
    f.scene = enclosingScene();
    f.subject = subject;
    f.resolve = resolve;
    push(std::move(f));
}

Scope::Scope(const doors::Key&, const Running& carried, const char* carriedBy) {
    Frame f;
    f.kind = carried.kind;
    f.window = carried.window;
    f.scene = carried.scene;
    f.carriedBy = carried.carriedBy != nullptr ? carried.carriedBy : carriedBy;
    push(std::move(f));
}

Scope Scope::launch(const doors::Key&, std::string name) { return Scope(NoScene{}, std::move(name)); }

Scope::Scope(NoScene, std::string name) {
    Frame f;
    f.kind = Context::Opening;
    f.window = std::move(name);
    const Frame* in = top();
    if (in != nullptr && in->kind != Context::Leave && isCut(in->scene)) {
        fault("acts: refused the launch of " + f.window + " in " + Frame(*in).running().describe() +
              ": its scene is being left");
        f.scene = in->scene;
    }
    push(std::move(f));
}

Scope::~Scope() {
    if (t_frames.empty()) return;
    Frame f = std::move(t_frames.back());
    t_frames.pop_back();
    if (f.checksEnd && f.refusedSends > 0 && !f.told) {
        fault("acts: " + f.running().describe() + " had " + std::to_string(f.refusedSends) +
              " send(s) refused by the connection (" + f.refusedWhat + ") and told the player nothing");
    } else if (f.checksEnd && f.told) {
        // What a nested press told, its outer press told too.
        if (Frame* outer = innermostPress()) outer->told = true;
    }
}

Outside::Outside(const doors::Key&, const char* service) {
    Frame f;
    f.kind = Context::Service;
    f.window = service != nullptr ? service : "";
    push(std::move(f));
}

Outside::~Outside() {
    if (!t_frames.empty()) t_frames.pop_back();
}

std::optional<Running> current() {
    Frame* f = top();
    if (f == nullptr) return std::nullopt;
    return f->running();
}

bool inContext() { return top() != nullptr; }

std::optional<Running> carry(std::string_view what) {
    if (Frame* f = top()) return f->running();
    if (g_deny && !offMainThread()) fault("acts: refused " + std::string(what) + " started in no context: it would run for no window");
    return std::nullopt;
}

bool deniesWithoutContext() { return g_deny; }
void denyWithoutContext(const doors::Key&, bool deny) { g_deny = deny; }

bool allow(Act act, std::string_view what) {
    Frame* innermost = top();
    if (innermost == nullptr) {
        if (!g_deny || offMainThread()) return true;
        fault("acts: refused " + describeAct(act, what) + " in no context: it came in by a way that names none");
        return false;
    }
    if (innermost->kind == Context::Service) return refuse(act, what, *innermost, "a service's own step acts for no window");
    for (size_t i = firstInContext(); i < t_frames.size(); ++i)
        if (t_frames[i].kind == Context::Redraw) return refuse(act, what, t_frames[i], "a redraw only draws");
    const auto& scenes = cutScenes();
    const auto cut = innermost->scene == kNoScene ? scenes.end() : scenes.find(innermost->scene);
    if (cut == scenes.end()) return true;
    if (act == Act::Send && std::find(cut->second.begin(), cut->second.end(), what) != cut->second.end()) return true;
    // A leave ends its scene: it switches, ends its waits and takes its windows down, and
    // nothing more (no send but its leave messages, no window, no box).
    if (innermost->kind == Context::Leave &&
        (act == Act::Switch || act == Act::EndWait || act == Act::Close || act == Act::Hide || act == Act::ClearInput))
        return true;
    return refuse(act, what, *innermost, "its scene is being left");
}

void setRunningScene(uint64_t scene) {
    noteMainThread();
    g_runningScene = scene;
}
uint64_t runningScene() { return g_runningScene; }

void cut(uint64_t scene, std::vector<std::string> leaveMessages) {
    if (scene == kNoScene) return;
    cutScenes()[scene] = std::move(leaveMessages);
}

void uncut(uint64_t scene) { cutScenes().erase(scene); }

bool isCut(uint64_t scene) { return scene != kNoScene && cutScenes().count(scene) > 0; }

bool currentIsCut() {
    const Frame* f = top();
    return f != nullptr && isCut(f->scene);
}

void connectionRefused(std::string_view what) {
    Frame* press = innermostPress();
    if (press == nullptr) return;
    if (press->refusedSends++ > 0) press->refusedWhat += ", ";
    press->refusedWhat += what;
}

void toldPlayer() {
    if (Frame* press = innermostPress()) press->told = true;
}

void doorFault(const std::string& line) { fault(line); }
void windowFault(const std::string& line) { fault(line); }
void boxFault(const std::string& line) { fault(line); }

uint64_t faults() { return g_faults.load(); }

FaultSink setFaultSink(FaultSink sink) { return std::exchange(faultSink(), std::move(sink)); }

}  // namespace engine::acts
