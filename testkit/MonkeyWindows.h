#pragma once

// The monkey's windows part: what can open, what opened and how, the windows seen by class, and
// the running scene's own layers; and the frames, which a part runs through MonkeyFrames. It
// needs of the rest only the box shown now (MonkeyBoxes.h) and, to count a window opened, the
// run's counts by class.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "engine/ui/Widget.h"
#include "testkit/Monkey.h"

class SceneManager;
namespace engine {
class Scene;
}

namespace tresk::testkit {

constexpr float kMonkeyFrame = 1.f / 30.f;

// A node's own class, without namespaces.
std::string monkeyClassOf(const engine::Node* n);

// The windows under a window, not below them (a window maker's class, or any window a maker made,
// as a room the lobby opens into the top window, a popup opened through the one opening): each is
// compared as a window of its own, never as a part of its holder.
void windowsBelow(const engine::Node* n, const std::set<std::string>& classes, std::vector<const engine::Node*>& out);

// What a part needs to move the app on: a frame, with everything in flight handed over around
// it (Monkey::Impl runs it: the servers, the relay and the scene's layers take their turns), and
// the waits made of frames.
class MonkeyFrames {
public:
    virtual void frame(float dt = kMonkeyFrame) = 0;
    void frames(int n);
    // Frames until the received messages are handled (one a frame), bounded.
    void settle();
    // Frames until done, bounded; untilPaced then runs frames up to `atLeast` in all: the player
    // waits that long whenever the machine got there, so the frames the wait takes are the
    // walk's (a login's connect and its answers can land a frame apart on a loaded machine).
    bool until(const std::function<bool()>& done, int limit = 600);
    bool untilPaced(const std::function<bool()>& done, int limit, int atLeast);
    // One frame that reads `read` where the app reads a platform's callback (inside the scene's
    // chain, SceneManager::readInChain), with a tap at `at` in that frame's input when given; the
    // frames the logic connection sent in that frame after `read`.
    uint64_t frameReading(const std::function<void()>& read, const std::optional<engine::Vec2>& at);

protected:
    ~MonkeyFrames() = default;
};

// The windows the monkey saw up, by address, each with its class and the record of its opening
// as they were when it was seen: a window made at the address of one that left (freed and made
// again within a frame, before the frame's end forgets the one that left) is not taken for it,
// whatever the allocator's reuse, which the machine's threads sway.
class MonkeySeenWindows {
public:
    // The name `w` (a live node) was seen under; null when it was not seen, or when the one seen at
    // its address was another window (of another class, or opened on another record).
    const std::string* nameOf(const engine::Node* w) const;
    bool saw(const engine::Node* w) const { return nameOf(w) != nullptr; }
    void note(const engine::Node* w, const std::string& name);
    void forget(const engine::Node* w) { seen_.erase(w); }
    void clear() { seen_.clear(); }
    // Only the windows among `up` (live nodes) stay, and of them only those that are still the
    // ones seen there.
    void keepOnly(const std::set<const engine::Node*>& up);
    // The windows noted from a mark on, by name: a window noted again at its address is noted
    // anew.
    uint64_t mark() const { return notes_; }
    std::vector<std::string> namesSince(uint64_t mark) const;

private:
    struct Seen {
        std::string name;
        std::string cls;
        // Held, so no later record takes its address.
        std::shared_ptr<const engine::WindowRecord> record;
        uint64_t note = 0;
    };
    static bool same(const Seen& seen, const engine::Node* w);
    std::map<const engine::Node*, Seen> seen_;
    uint64_t notes_ = 0;
};

struct MonkeyWindowState {
    int framesRun = 0;
    // What opens.
    std::vector<std::string> classNames;
    std::vector<int32_t> jumpCodes;
    std::map<std::string, std::string> makerNull;  // class -> why it never opened
    std::set<std::string> openedByMaker;
    std::map<std::string, int> appOpened;  // class -> opens by the app (an opener, a jump, an answer)
    MonkeySeenWindows windowClass;  // open windows the monkey saw, by class
    engine::Scene* baseScene = nullptr;
    std::vector<engine::RefPtr<engine::Node>> base;  // the running scene's own children
    int baseFrames = 0;
    engine::RefPtr<engine::Node> lastTapped;
    std::set<std::string> makerClasses;  // every class the window makers hold (makerSet())
    // Told of each window first seen up, with its class (the fresh copies keep its time).
    std::function<void(const engine::Node*, const std::string&)> onSeen;

    static SceneManager* sm();
    static engine::Scene* running();
    // After a frame: the windows gone forgotten, a new scene's own layers taken.
    void afterFrame();
    // A new scene's first frames take every new child as the scene's own layer: a step that
    // opens a window lets them run out first, or its window would count as the scene's.
    void baseSettled(MonkeyFrames& frames);
    void forgetGoneWindows(engine::Scene* scene);
    void takeBase();
    static bool overlay(const engine::Node* n);
    bool isBase(const engine::Node* n) const;
    engine::Node* topWindow();
    std::string nameOf(engine::Node* w);
    // Windows that came up during a step (by any way): counted as opened under their class.
    void noteNewWindows(std::map<std::string, Monkey::Counts>& counts);
    // The windows of those classes in the running scene, a few levels down, held.
    static std::vector<engine::RefPtr<engine::Node>> windowsOf(const std::set<std::string>& classes);
    // The shown window of that node name in the running scene, the one nearest the scene.
    static engine::Node* windowNamed(const std::string& name);
    static void widgetsBelow(engine::Node* n, std::vector<engine::ui::Widget*>& out);
    static engine::Vec2 centreOf(engine::ui::Widget* w);
    // The texts shown under a node, joined (a tip's, a box's).
    static std::string textsUnder(engine::Node* root);
    // A touch begun at that place; ended there, or moved out first when asked.
    // The id of the monkey's touches.
    static constexpr int kTouchId = 3;
    static void touchBegan(const engine::Vec2& at);
    static void touchEnded(const engine::Vec2& at, bool moveOut);
};

}  // namespace tresk::testkit
