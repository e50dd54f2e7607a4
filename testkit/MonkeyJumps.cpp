// The monkey's jumps. A jump code runs as the app runs it, waiting for its window and, when none
// opens, saying why.
#include <algorithm>
#include <regex>

#include "data/text/MissingTexts.h"
#include "engine/ui/Text.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "room/room.pb.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/AppWays.h"
#include "testkit/MonkeyJumps.h"
#include "testkit/MonkeyOpeners.h"
#include "ui/common/MessageTip.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/RoomChoice.h"
#include "ui/neighbours/TeamRoomCalls.h"

namespace tresk::testkit {

using zeph::net::ProtocolMap;

// The texts of the floating tip shown now, joined.
std::string MonkeyJumpState::tipText() {
    MessageTip* tip = MessageTip::getInstance();
    return tip != nullptr ? MonkeyWindowState::textsUnder(tip->getRoot()) : "";
}


// The room a group request asked for: the window the lobby's own choice makes on the group
// answer for that map, or why that choice makes none.
MonkeyJumpState::RoomAsked MonkeyJumpState::roomAsked(const std::vector<MonkeyMessages::Frame>& asked) {
    RoomAsked out;
    for (const auto& f : asked) {
        if (f.id != ProtocolMap::idOf<pto::room::CGroupUp>()) continue;
        pto::room::CGroupUp request;
        if (!request.ParsePartialFromString(f.body)) continue;
        const SMapInfo map(request.mapinfo());
        static const char* const kinds[] = {"", "official", "workshop", "level-file"};
        const std::string asks = "asked CGroupUp for map " + std::to_string(map.mapId) + " (" +
                                 kinds[map.kind >= 1 && map.kind <= 3 ? map.kind : 0] + ", room type " +
                                 std::to_string(map.GetRoomType()) + ", map type " + std::to_string(map.GetMapType()) +
                                 "): the lobby's room choice ";
        const lobby::RoomChoice choice = lobby::chooseRoom(map, ReadIniConfig::USE_NEW_MAINSCENE);
        out.asked = true;
        switch (choice.action) {
            case lobby::RoomChoice::kNone: out.why = asks + "makes no room for it"; break;
            case lobby::RoomChoice::kGroupMatchUp: out.why = asks + "answers SGroupOpen with CGroupMatchUp, no window"; break;
            case lobby::RoomChoice::kPanel:
                out.why = asks + "puts the room in the lobby's own team panel (the new lobby layout), no window";
                break;
            case lobby::RoomChoice::kWindow:
            case lobby::RoomChoice::kWorkshopWindow:
                out.window = choice.className;
                out.why = asks + "is " + out.window +
                          (ui::neighbours::RoomMakers::find(choice.className) == nullptr ? ", which no room maker makes" : "");
                break;
        }
    }
    return out;
}

// The lobby's own word on a room it did not open (its log of the group answer), "" when none.
std::string MonkeyJumpState::lobbyRefusal(const std::vector<std::string>& log) {
    const std::string said = MonkeyStepLog::lineSaying(log, "MainScene: ", "no room window");
    return said.empty() ? "" : " (the lobby: " + said.substr(11) + ")";
}

// The tips the step asked for by id: the lobby's tip lines, and the ids asked without a text
// (the sample holds few tip texts).
std::string MonkeyJumpState::tipIdsOf(const std::vector<std::string>& log, const std::map<int, int>& missingBefore) {
    std::set<int> ids;
    static const std::regex tip(R"(^MainScene tip (\d+))");
    for (const std::string& line : log) {
        std::smatch mt;
        if (std::regex_search(line, mt, tip)) ids.insert(std::stoi(mt[1]));
    }
    for (const auto& [id, count] : texts::missing()) {
        auto was = missingBefore.find(id);
        if (was == missingBefore.end() || was->second < count) ids.insert(id);
    }
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out;
}

std::string MonkeyStepLog::lineSaying(const std::vector<std::string>& log, const std::string& starts, const std::string& says) {
    for (const std::string& line : log)
        if (line.rfind(starts, 0) == 0 && line.find(says) != std::string::npos) {
            std::string said = line;
            while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
            return said;
        }
    return "";
}

void MonkeyStepLog::add(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (capturing_ && lines_.size() < 400) lines_.push_back(line);
}

void MonkeyStepLog::start() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
    capturing_ = true;
}

std::vector<std::string> MonkeyStepLog::stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    capturing_ = false;
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

// The jump as the app runs it (a task or a message carrying the code), waiting for the window
// its code names: a window of another class that came up meanwhile is not its.
std::string MonkeyJumpState::jump(int32_t code, const std::string& params) {
    const std::string what = "jump " + std::to_string(code) + " '" + params + "'";
    needs_.note(what);
    windows_.baseSettled(frames_);
    server_.takeRequests();  // what earlier steps asked is theirs
    MainScene* lobby = GuiJumpManager::runningLobby();
    const bool inLobby = lobby != nullptr && windows_.running() == lobby;
    const GuiJumpManager::Plan plan = GuiJumpManager::plan(code, params);
    std::set<std::string> targets = jumpTargets(plan);
    // Open already, the jump turns its page (the store and the card panel) or asks anew.
    std::string alreadyName;
    if (inLobby)
        for (engine::Node* c : lobby->getChildren())
            if (targets.count(monkeyClassOf(c))) alreadyName = monkeyClassOf(c);
    // A code met outside the lobby is tried again from it: only there do codes act.
    if (inLobby || plan.kind == GuiJumpManager::Plan::None || plan.kind == GuiJumpManager::Plan::CloseNode)
        tried.insert(code);
    else if (std::find(lobbyRetries.begin(), lobbyRetries.end(), code) == lobbyRetries.end())
        lobbyRetries.push_back(code);
    // Held through the step: a window the jump replaces cannot hand its address to the new one.
    std::vector<engine::RefPtr<engine::Node>> held;
    if (windows_.running() != nullptr)
        for (engine::Node* c : windows_.running()->getChildren()) held.emplace_back(c);
    // One the jump closed goes, once the step is done, in the press that closed it.
    struct LetGo {
        std::vector<engine::RefPtr<engine::Node>>& held;
        ~LetGo() {
            for (auto& w : held)
                if (w && w->getParent() == nullptr) tresk::testsupport::letGoInPressOf(w);
        }
    } letGo{held};
    // Each tip is a layer of its own: held, a new one cannot take the old one's address.
    const engine::RefPtr<MessageTip> tipBefore(MessageTip::getInstance());
    const engine::Node* boxBefore = monkeyShownBox().root;
    const std::map<int, int> missingBefore = texts::missing();
    stepLog_.start();
    std::vector<engine::RefPtr<engine::Node>> before = windows_.windowsOf(targets);
    std::string other;  // a window of another class that came up meanwhile
    // The window the code names that came up since, counted as the jump's.
    auto openedSince = [&]() -> std::string {
        const uint64_t mark = windows_.windowClass.mark();
        windows_.noteNewWindows(needs_.counts());
        // The least name of those that came up, not the first by address, which is the run's.
        std::string least;
        for (const std::string& name : windows_.windowClass.namesSince(mark))
            if (!targets.count(name) && (least.empty() || name < least)) least = name;
        if (other.empty()) other = least;
        std::set<const engine::Node*> seen;
        for (const auto& w : before) seen.insert(w.get());
        for (const auto& w : windows_.windowsOf(targets)) {
            if (seen.count(w.get())) continue;
            const std::string name = monkeyClassOf(w.get());
            // One inside another window (a room under the top one) is no child of the scene's.
            if (!windows_.windowClass.saw(w.get())) {
                needs_.counts()[name].opened++;
                windows_.appOpened[name]++;
            }
            opened[code]++;
            why.erase(code);
            return name;
        }
        return "";
    };
    // As a jump button of the top window jumps: in its press.
    engine::Node* from = windows_.topWindow();
    tresk::testsupport::asPressOf(from != nullptr ? from : windows_.running(),
                                  [&] { GuiJumpManager::jumpUIByType(code, params, from); });
    frames_.frames(2);
    std::string name = openedSince();
    if (!name.empty()) {
        stepLog_.stop();
        faults_.checkWindows("open");
        return what + ": opened " + name;
    }
    const bool tipped = MessageTip::getInstance() != nullptr && MessageTip::getInstance() != tipBefore.get();
    const std::string tip = tipped ? tipText() : "";
    const auto asked = server_.takeRequests();
    const RoomAsked room = roomAsked(asked);
    if (!room.window.empty()) {
        targets.insert(room.window);
        before = windows_.windowsOf(targets);
    }
    const std::string answered = needs_.answerRequests(asked);
    name = openedSince();
    if (name.empty()) {
        // Some windows come up over several frames (an animation, a second answer).
        frames_.frames(30);
        name = openedSince();
    }
    const std::vector<std::string> log = stepLog_.stop();
    faults_.checkWindows("open");
    if (!name.empty()) return what + ": opened " + name + (answered.empty() ? "" : " on the scripted answer " + answered);
    const std::string tipIds = tipIdsOf(log, missingBefore);
    std::string named;
    for (const std::string& t : targets) named += (named.empty() ? "" : " or ") + t;
    // A request of the jump's that an earlier step asked too and left unanswered on this
    // connection: its name, or empty.
    const auto leftOutOf = [this](const std::vector<Frame>& frames) {
        for (const Frame& f : frames)
            if (server_.leftOut(f.id) > 0) return messages_.names({f});
        return std::string();
    };
    // A box that came up on the jump (none was up before): its kind, owner and text.
    const MonkeyBoxState::Shown boxNow = monkeyShownBox();
    std::string boxSaid;
    if (boxNow.root != nullptr && boxBefore == nullptr) {
        const std::string text = MonkeyWindowState::textsUnder(boxNow.root->getChildByPath(boxNow.text));
        boxSaid = std::string("a ") + boxNow.kind + (boxNow.named != nullptr ? " of " + boxNow.named->owner : std::string()) +
                  " came up instead" + (text.empty() ? std::string() : ": '" + text.substr(0, 60) + "'");
    }
    const std::string storeRefused = MonkeyStepLog::lineSaying(log, "NewStore: ", "refused");
    const std::string noLobby = MonkeyStepLog::lineSaying(log, "GuiJumpManager: jump " + std::to_string(code) + ":", "no lobby");
    // A request of the same kind the opener's ask still waits on: nothing more is sent, its wait shows.
    const std::string stillOut = MonkeyStepLog::lineSaying(log, "", "is out already; nothing more is sent");
    std::string reason;
    bool outside = false;  // tried outside the lobby
    if (plan.kind == GuiJumpManager::Plan::None) reason = "does nothing with these parameters";
    else if (plan.kind == GuiJumpManager::Plan::CloseNode) reason = "closes the window it is given: it opens none";
    else if ((outside = !noLobby.empty())) reason = "the " + sceneNow_ + " scene was running ('" + noLobby + "')";
    else if ((outside = !inLobby))
        reason = "the " + sceneNow_ + " scene was running while the scene manager's scene was the lobby (a switch under way)";
    else if (tipped || !tipIds.empty())
        reason = "the opener showed " + (tipIds.empty() ? std::string("a tip") : "tip " + tipIds) + " instead" +
              (tip.empty() ? std::string() : ": '" + tip.substr(0, 60) + "'");
    else if (!boxSaid.empty()) reason = boxSaid;
    else if (!storeRefused.empty()) reason = "the store refused it ('" + storeRefused + "'): nothing asked";
    else if (!stillOut.empty()) reason = "its ask was still out ('" + stillOut + "'): nothing more asked";
    else if (!alreadyName.empty()) reason = "a window of that kind (" + alreadyName + ") was already up: the jump turns it, opens none";
    else if (room.asked && room.window.empty()) reason = room.why;
    else if (room.asked) reason = room.why + ", which did not open on the scripted SGroupOpen" + lobbyRefusal(log);
    else if (const std::string earlier = leftOutOf(asked); !earlier.empty() && !answered.empty())
        reason = "asked " + messages_.names(asked) + " while an earlier " + earlier +
              " on this connection was left unanswered: answers come in order, so that ask took " + answered;
    else if (!asked.empty() && !answered.empty())
        reason = "asked " + messages_.names(asked) + ", answered " + answered + " by the scripted server: no window on that answer";
    else if (!asked.empty()) reason = "asked " + messages_.names(asked) + ", which the scripted server does not answer";
    else if (!other.empty() && !named.empty()) reason = "opened " + other + ", not " + named + ", which its code names";
    else reason = "no reason found: nothing asked, no tip, no box, no refusal said, no window";
    // A reason met in the lobby is kept over a later try elsewhere, which says nothing new.
    if (!outside || !why.count(code)) why[code] = reason;
    return what + ": nothing opened (" + reason + ")";
}

}  // namespace tresk::testkit
