// The monkey's press ways: a window opened as the app opens it, then the presses that bring up
// what the walk's taps seldom reach, each way's box answered as the box step answers it.
#include <algorithm>
#include <array>

#include "engine/ui/TableView.h"
#include "testkit/MonkeyLaunch.h"
#include "testkit/MonkeyPressWays.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"

namespace tresk::testkit {

namespace {
// The shown node of that name (and tag, when not -1) in the window, the first met from the top
// of its tree.
engine::Node* shownNodeNamed(engine::Node* window, const std::string& name, int tag) {
    std::vector<engine::Node*> level{window};
    for (int depth = 0; depth < 16 && !level.empty(); ++depth) {
        std::vector<engine::Node*> next;
        for (engine::Node* n : level) {
            if (!n->isVisible()) continue;
            if (n != window && n->getName() == name && (tag == -1 || n->getTag() == tag)) return n;
            for (auto it = n->getChildren().rbegin(); it != n->getChildren().rend(); ++it) next.push_back(*it);
        }
        level = std::move(next);
    }
    return nullptr;
}

// The node a press names: "name", "name#tag", or alternatives "A|B" (a window shows one of them,
// as its record decides), the first shown.
engine::Node* shownPress(engine::Node* window, const std::string& press) {
    for (size_t from = 0; from <= press.size();) {
        const size_t bar = std::min(press.find('|', from), press.size());
        const std::string one = press.substr(from, bar - from);
        const size_t hash = one.find('#');
        if (engine::Node* n = shownNodeNamed(window, one.substr(0, hash), hash == std::string::npos ? -1 : std::stoi(one.substr(hash + 1))))
            return n;
        from = bar + 1;
    }
    return nullptr;
}

// Where a press lands on the node: its centre, or in a table's row the centre of the part inside
// the row (a layout may draw a row's button half over the next row, and the table reads the row
// under the touch).
engine::Vec2 pressPoint(engine::Node* n) {
    const auto box = [](const engine::Node* b) {
        const engine::Vec2 lo = b->convertToWorldSpace(engine::Vec2()),
                           hi = b->convertToWorldSpace(engine::Vec2(b->getContentSize().width, b->getContentSize().height));
        return std::array<float, 4>{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    };
    std::array<float, 4> at = box(n);
    for (engine::Node* below = n; below->getParent() != nullptr; below = below->getParent()) {
        if (dynamic_cast<engine::ui::TableViewCell*>(below->getParent()) == nullptr) continue;
        const std::array<float, 4> row = box(below);
        const std::array<float, 4> both{std::max(at[0], row[0]), std::max(at[1], row[1]), std::min(at[2], row[2]), std::min(at[3], row[3])};
        if (both[0] < both[2] && both[1] < both[3]) at = both;
        break;
    }
    return engine::Vec2((at[0] + at[2]) / 2, (at[1] + at[3]) / 2);
}

// The room lobby's room tab: the body of its tab table's cell of that tab, shown.
engine::Node* roomTab(engine::Node* lobby) {
    engine::Node* bar = shownNodeNamed(lobby, "TabBar", -1);
    if (bar == nullptr) return nullptr;
    std::vector<engine::Node*> todo{bar};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        if (dynamic_cast<engine::ui::TableViewCell*>(n) != nullptr && n->getTag() == GameLobby::SUB_TAB_ROOM) {
            engine::Node* body = n->getChildByName("Cell");
            return body != nullptr && body->isVisible() ? body : nullptr;
        }
        for (engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return nullptr;
}
}  // namespace

std::string MonkeyPressWayState::table() const {
    std::string out;
    std::set<std::string> said;
    for (const PressWay& w : pressWays()) {
        if (w.opens != nullptr || !said.insert(wayLabel(w)).second) continue;
        auto it = met.find(wayLabel(w));
        out += (out.empty() ? "" : ", ") + wayLabel(w) + " " + std::to_string(it != met.end() ? it->second : 0);
    }
    return out;
}

// The way's syncs, each built by the seed with the way's fields set, sent as the server; the
// requests they make answered.
std::string MonkeyPressWayState::sendWaySyncs(const std::vector<std::pair<std::string, std::vector<MonkeyMessages::FieldValue>>>& syncs) {
    std::string out;
    for (const auto& [name, fields] : syncs) {
        const Schema* s = messages_.schemaNamed(name);
        if (s == nullptr) {
            out += "; no message " + name;
            continue;
        }
        const std::unique_ptr<google::protobuf::Message> msg = messages_.build(*s, false);
        const std::string unset = messages_.setFields(*msg, fields);
        if (!server_.send(s->id, static_cast<const google::protobuf::MessageLite&>(*msg))) {
            out += "; " + name + " not sent";
            continue;
        }
        needs_.noteSent();
        out += "; sent " + name + (unset.empty() ? "" : " (no field " + unset + ")");
    }
    if (syncs.empty()) return out;
    frames_.settle();
    const std::string answered = needs_.answerRequests(server_.takeRequests());
    faults_.checkWindows("sync");
    return out + (answered.empty() ? "" : " (answered " + answered + ")");
}

// A window opened as the app opens it, and the presses that bring up a box naming its subject or
// a room; a box that came up answered as the box step answers it.
std::string MonkeyPressWayState::pressWay() {
    // Every window of these opens in the lobby only: elsewhere the step is a tap.
    if (MainScene* lobby = GuiJumpManager::runningLobby(); lobby == nullptr || windows_.running() != lobby) return needs_.tap(true);
    std::vector<const PressWay*> ways;
    for (const PressWay& w : pressWays())
        if (w.jump != 0 ? !windows_.jumpCodes.empty() : std::find(windows_.classNames.begin(), windows_.classNames.end(), w.window) != windows_.classNames.end())
            ways.push_back(&w);
    if (ways.empty()) return "presses: no window of theirs to open";
    // Half the time a way whose box has no Yes judged yet, so a run meets each box soon.
    const auto judgedOrRoom = [this](const PressWay* w) { return w->opens != nullptr || judged.count(wayLabel(*w)) != 0; };
    const PressWay& way = *choices_.pickPreferringNew(ways, judgedOrRoom);
    const bool firstYes = !judgedOrRoom(&way);
    for (const auto& [request, answer] : way.answers) messages_.scriptedNow.insert_or_assign(request, answer);
    struct Unscript {
        MonkeyMessages& messages;
        ~Unscript() { messages.scriptedNow.clear(); }
    } unscript{messages_};
    std::vector<std::pair<std::string, std::vector<MonkeyMessages::FieldValue>>> syncs;
    for (const PressWay::Sync& s : way.syncs) syncs.emplace_back(s.message, s.fields);
    std::string what = "presses (" + std::string(way.what) + ")" + sendWaySyncs(syncs) + ": " +
                       (way.jump != 0 ? jumps_.jump(way.jump, "") : needs_.openAsApp(way.window));
    const std::vector<engine::RefPtr<engine::Node>> up = windows_.windowsOf({way.window});
    if (up.empty()) return what + "; " + way.window + " is not up";
    const engine::RefPtr<engine::Node> window = up.back();
    // What stands over the way's window (a guide, a window the walk left up) takes its touches:
    // the player closes it first.
    for (int k = 0; k < 4 && window->getParent() != nullptr && windows_.topWindow() != nullptr && windows_.topWindow() != window.get(); ++k)
        what += "; " + needs_.close();
    const std::vector<engine::RefPtr<engine::Node>> roomsBefore = way.opens != nullptr ? windows_.windowsOf({way.opens}) : up;
    for (const std::string press : way.presses) {
        if (monkeyShownBox().root != nullptr) break;
        if (press == way.presses.back()) what += beforeLastPress(way.window, window.get());
        engine::Node* n = window->getParent() != nullptr ? shownPress(window.get(), press) : nullptr;
        if (n == nullptr && window->getParent() != nullptr) {
            // A page still coming in (a tab's page switches at the end of its animation): three
            // seconds more.
            frames_.frames(90);
            n = window->getParent() != nullptr ? shownPress(window.get(), press) : nullptr;
        }
        if (n == nullptr) return what + "; no " + press + " shown";
        needs_.note("press " + std::string(way.window) + "/" + press);
        needs_.counts()[way.window].tapped++;
        windows_.lastTapped = window;
        needs_.touch(pressPoint(n), false);
        frames_.frames(2);
        const std::string answered = needs_.answerRequests(server_.takeRequests());
        // Its page or popup comes up with an animation.
        MonkeyClocks::serverSeconds += 1;
        frames_.frame(1.5f);
        frames_.frame();
        what += "; pressed " + press + (answered.empty() ? "" : " (answered " + answered + ")");
    }
    windows_.noteNewWindows(needs_.counts());
    if (way.opens != nullptr) {
        std::set<const engine::Node*> seen;
        for (const auto& w : roomsBefore) seen.insert(w.get());
        for (const auto& w : windows_.windowsOf({way.opens}))
            if (!seen.count(w.get())) {
                if (!windows_.windowClass.saw(w.get())) needs_.counts()[way.opens].opened++;
                windows_.appOpened[way.opens]++;
                return what + "; opened " + way.opens;
            }
        if (monkeyShownBox().root == nullptr) return what + "; " + way.opens + " did not open";
    }
    if (monkeyShownBox().root == nullptr) return what + "; no box came up";
    // A box of the way's window is the way's: its judged Yes is counted for the way too. Until
    // one is, the box is answered Yes (a disturbance may still come first).
    pressing = wayLabel(way);
    pressingWindow = way.window;
    const std::string answered = firstYes ? boxes_.answerBox(Monkey::BoxAnswer::Yes, true) : boxes_.box();
    pressing.clear();
    pressingWindow.clear();
    return what + "; " + answered;
}

std::string MonkeyPressWayState::beforeLastPress(const std::string& window, engine::Node* w) {
    if (window != "GameLobby") return "";
    // The room list is the room tab's: its ask is answered by the way's answer. A tab shown
    // already, or an ask still out, asks nothing: the list is then sent as the server sends it.
    std::string out;
    if (engine::Node* tab = roomTab(w)) {
        needs_.note("press GameLobby/the room tab");
        needs_.touch(pressPoint(tab), false);
        frames_.frames(2);
        out = "; pressed the room tab";
    }
    const std::string answered = needs_.answerRequests(server_.takeRequests());
    if (!answered.empty()) out += " (answered " + answered + ")";
    if (answered.find("SRoomList") == std::string::npos) out += sendWaySyncs({{"SRoomList", matchInRoomList.front().second.fields}});
    return out;
}

}  // namespace tresk::testkit
