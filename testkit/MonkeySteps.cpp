// The monkey's steps: open a window as the app opens it, tap, close, a message as the server,
// time, a dropped connection, a logout and the other account's login, and the shapes inside a
// request (a drop, a window closed and opened again while it is out). Each returns its trace
// line; anyStep draws which, oneStep notes the box a step left up.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <set>
#include <thread>

#include "data/role/RoleInfoManager.h"
#include "common/common.pb.h"
#include "logic/logic.pb.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scheduler.h"
#include "engine/base/UserDefault.h"
#include "app/scenes/StartScene.h"
#include "platform/SDKManager.h"
#include "session/LogicNet.h"
#include "session/SendRefusals.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/AppWays.h"
#include "testkit/MonkeyImpl.h"
#include "testkit/MonkeySteps.h"
#include "testkit/MonkeyOpeners.h"
#include "testkit/FreshOpenImpl.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/scene/SceneManager.h"
#include "engine/base/DoorKeyRing.h"

namespace tresk::testkit {


namespace {
constexpr int kWindowZ = 500;

// The ids kept after a step that were not kept before it: what the step itself asked.
std::set<int> askedSince(const std::vector<int>& before, const std::vector<int>& after) {
    std::set<int> asked;
    std::multiset<int> left(before.begin(), before.end());
    for (const int id : after) {
        if (const auto it = left.find(id); it != left.end()) {
            left.erase(it);
            continue;
        }
        asked.insert(id);
    }
    return asked;
}
}  // namespace

// What the step under way does, journalled before it acts: a crash inside it names it.
int MonkeySteps::stepNumber() const { return stepNumber_; }
void MonkeySteps::note(const std::string& what) { MonkeyJournal::setLast(std::to_string(stepNumber()) + ": " + what); }

void MonkeySteps::touch(const engine::Vec2& at, bool moveOut) {
    // A tap is noted once its touch began: the widget it went to says whose press it is.
    const engine::RefPtr<engine::Node> tapped(copies.tapping);
    copies.touchBegins();
    if (!tapped) copies.notePress(at, moveOut);
    MonkeyWindowState::touchBegan(at);
    if (tapped) copies.notePress(at, moveOut);
    else copies.noteTouchTakers(at, moveOut);
    MonkeyWindowState::touchEnded(at, moveOut);
    copies.touchEnds();
}

// The stores start full, as a real session's do.
void MonkeySteps::fillStores() {
    for (const Schema& s : messages.fullSyncs) sendFullSync(s, true);
    frames_.settle();
}

// A message of that schema filled by the seed, framed with its id and sent as the server.
bool MonkeySteps::sendBuilt(const Schema& s, bool hostile, const MonkeyMessages::Scripted* fixed, const Frame* request) {
    const std::unique_ptr<google::protobuf::Message> msg = messages.build(s, hostile, fixed, request);
    if (!server.send(s.id, static_cast<const google::protobuf::MessageLite&>(*msg))) return false;
    ++messagesSent_;
    return true;
}

// A full sync as the server sends it. The card sync holds the player's own pets when asked (at
// every login, a test's sync) and most times else (a hub and an island that ask for so many pets
// open through their openers), the other times what the seed draws.
bool MonkeySteps::sendFullSync(const Schema& s, bool ownPets) {
    const std::unique_ptr<google::protobuf::MessageLite> msg = fullSyncBuilt(s, ownPets);
    if (!server.send(s.id, *msg)) return false;
    ++messagesSent_;
    return true;
}

std::unique_ptr<google::protobuf::MessageLite> MonkeySteps::fullSyncBuilt(const Schema& s, bool ownPets) {
    std::unique_ptr<google::protobuf::Message> msg = messages.build(s, false);
    // Half the player's own role syncs name a guild, so the lobby's guild button opens the guild's
    // own window (its quit and applicants' boxes) as often as the list of guilds to join.
    if (s.type->full_name() == "pto.common.SSynRoleInfo") {
        auto role = std::make_unique<pto::common::SSynRoleInfo>();
        role->ParsePartialFromString(msg->SerializePartialAsString());
        if ((!role->has_isself() || role->isself()) && role->has_userinfo() && role->userinfo().guildid() == 0 && choices.chance(50)) {
            role->mutable_userinfo()->set_guildid(static_cast<int64_t>(1 + choices.draw(1000)));
            return role;
        }
    }
    if (s.type->full_name() != "pto.logic.SSyncEnhanceInfo" || messages.petCardIds.empty() || !(ownPets || choices.chance(70)))
        return msg;
    pto::logic::SSyncEnhanceInfo sync;
    sync.ParsePartialFromString(msg->SerializePartialAsString());
    const std::set<int> pets(messages.petCardIds.begin(), messages.petCardIds.end());
    auto owned = std::make_unique<pto::logic::SSyncEnhanceInfo>();
    for (const int id : messages.petCardIds) {
        pto::logic::EnhanceInfo* pet = owned->add_enhanceinfos();
        pet->set_uid(static_cast<uint32_t>(id));
        pet->set_level(static_cast<uint32_t>(1 + choices.draw(5)));
        pet->set_curlevelpourtimes(0);
        pet->set_unlocked(true);
        pet->set_choosedsite(-1);
        pet->set_isowned(true);
    }
    for (const auto& e : sync.enhanceinfos())
        if (!pets.count(static_cast<int>(e.uid()))) *owned->add_enhanceinfos() = e;
    *owned->mutable_freeenhance() = sync.freeenhance();
    return owned;
}

// Each request with a twin answered, filled by the seed as a server fills it; the names sent.
std::string MonkeySteps::answerRequests(const std::vector<Frame>& asked, std::map<int, int>* answeredIds) {
    std::string out;
    for (const auto& f : asked) {
        const Schema* twin = messages.twinOf(f.id);
        if (twin == nullptr) continue;
        if (sendBuilt(*twin, false, messages.scriptedFor(f.id), &f)) {
            server.answered(f.id);
            if (answeredIds != nullptr) ++(*answeredIds)[f.id];
            out += (out.empty() ? "" : ", ") + twin->type->name();
        }
    }
    if (!out.empty()) frames_.settle();
    return out;
}

std::string MonkeySteps::open() {
    engine::Scene* scene = windows.running();
    if (scene == nullptr) return "open: no scene";
    if (windows.classNames.empty() || (!windows.jumpCodes.empty() && choices.chance(30))) {
        if (windows.jumpCodes.empty()) return "open: nothing to open";
        // A code drawn outside the lobby is tried from it at the next jump there.
        if (MainScene* lobby = GuiJumpManager::runningLobby(); lobby != nullptr && windows.running() == lobby && !jumps.lobbyRetries.empty()) {
            const int32_t code = jumps.lobbyRetries.front();
            jumps.lobbyRetries.erase(jumps.lobbyRetries.begin());
            return jumps.jump(code, "") + " (again, from the lobby)";
        }
        // Codes never tried first, then those that opened nothing, so each gets its reason.
        const int32_t code = choices.pickPreferringNew(windows.jumpCodes, [this](int32_t c) { return jumps.tried.count(c) != 0; });
        std::string params;
        switch (choices.draw(4)) {
            case 0: break;
            case 1: params = std::to_string(choices.oneOf(messages.cardIds)); break;
            case 2: params = "-1"; break;
            default: params = std::to_string(choices.draw(10));
        }
        return jumps.jump(code, params);
    }
    const std::string& name =
        choices.pickPreferringNew(windows.classNames, [this](const std::string& c) { return windows.openedByMaker.count(c) != 0; });
    return openAsApp(name);
}

void MonkeySteps::noteTappable(const std::string& name, engine::Node* window) {
    std::vector<engine::ui::Widget*> widgets;
    if (window != nullptr && window->getParent() != nullptr) windows.widgetsBelow(window, widgets);
    if (!widgets.empty()) counts_[name].tappable++;
}

// The app's way in: the lobby opener a tap runs, its requests answered by the scripted
// server; else (no opener, or an opener that opened nothing here) the class under the name and z
// the app adds it with, into the window that adds it (opened first when it is not up). A lobby
// window, and one a lobby window owns, opens only in the lobby, as a player meets it.
std::string MonkeySteps::openAsApp(const std::string& name) {
    const std::string what = openAsApp(name, 0);
    // A window that just came up draws what its store holds.
    faults.checkWindows("open");
    return what;
}

std::string MonkeySteps::openAsApp(const std::string& name, int depth) {
    windows.baseSettled(frames_);
    engine::Scene* scene = windows.running();
    if (scene == nullptr) return "open: no scene";
    // A scene being left takes no input: no player opens anything on it.
    if (scene == engine::Director::getInstance().getCutScene()) return "open " + name + ": the running scene is being left";
    note("open " + name);
    const ui::neighbours::WindowPlace place = placeOf(name, kWindowZ);
    MainScene* home = GuiJumpManager::runningLobby();
    const bool inLobby = home != nullptr && windows.running() == home;
    if (sceneOwnWindow(name)) {
        // Every scene makes it for itself; a second one is none a player can meet.
        if (!windows.openedByMaker.count(name)) windows.makerNull[name] = "every scene makes it for itself; none has yet";
        for (engine::Node* c : scene->getChildren())
            if (c->getName() == name && !windows.openedByMaker.count(name)) {
                windows.openedByMaker.insert(name);
                windows.makerNull.erase(name);
                counts_[name].opened++;
            }
        return "open " + name + ": the running scene's own, made with it";
    }
    // One the lobby adds, or a window the lobby holds, comes up in the lobby only.
    const bool lobbyOnly = place.holder != ui::neighbours::WindowPlace::kScene;
    if (lobbyOnly && !inLobby) {
        if (!windows.openedByMaker.count(name)) windows.makerNull[name] = "drawn outside the lobby only, where it does not open";
        return "open " + name + ": the lobby, where it opens, is not running";
    }
    std::string how;
    if (place.holder == ui::neighbours::WindowPlace::kLobby && !place.openers.empty()) {
        const ui::neighbours::WindowPlace::Opener& opener = place.openers.front();
        server.takeRequests();
        // Held, so the window that replaces it cannot take its address.
        const engine::RefPtr<engine::Node> before(home->getChildByName(place.name));
        const int64_t began = engine::Director::getInstance().getElapsedMs();
        tresk::testsupport::asPressOf(home, [&] { GuiJumpManager::runOpener(*home, opener.name, opener.tag); });
        frames_.frames(2);
        std::map<int, int> answeredIds;
        const std::string answered = answerRequests(server.takeRequests(), &answeredIds);
        // Its opening requests, answered here, are the window's: a copy's are answered as many.
        copies.noteAnsweredAtOpening(answeredIds, began);
        if (engine::Node* w = home->getChildByName(place.name); w != nullptr && w != before.get()) {
            windows.windowClass.forget(before.get());
            windows.windowClass.note(w, name);
            counts_[name].opened++;
            windows.appOpened[name]++;
            noteTappable(name, w);
            windows.openedByMaker.insert(name);
            windows.makerNull.erase(name);
            windows.noteNewWindows(counts_);
            return "open " + name + " through " + opener.name +
                   (answered.empty() ? "" : " (answered " + answered + ")");
        }
        windows.noteNewWindows(counts_);
        how =
            ", its opener " + opener.name + " opened nothing" + (answered.empty() ? "" : " on the answers " + answered);
    }
    // Asked of the makers, a class none holds is a window the app never makes that way.
    if (!makerSet().count(name)) return "open " + name + ": no window maker holds it" + how;
    engine::Node* holder = place.holder == ui::neighbours::WindowPlace::kLobby ? home : scene;
    const std::string& childName = place.name;
    const int z = place.z;
    if (place.holder == ui::neighbours::WindowPlace::kOwner) {
        std::vector<engine::RefPtr<engine::Node>> owners = windows.windowsOf({place.owner});
        if (owners.empty() && depth < 4) {
            how += ", its owner first: " + openAsApp(place.owner, depth + 1);
            owners = windows.windowsOf({place.owner});
        }
        if (owners.empty()) {
            if (!windows.openedByMaker.count(name))
                windows.makerNull[name] = "its owner " + place.owner + " did not open";
            return "open " + name + ": its owner " + place.owner + " is not up" + how;
        }
        holder = owners.back().get();
        how += " into " + place.owner;
    }
    // A window opened whole on its arguments is opened on values drawn by their kinds
    // (OpeningDraws.h; its record holds them: nothing to replay on a copy), the others are set
    // up as the lobby sets up its panels.
    const lobby::WindowInit init = lobby::panelInit(name.c_str());
    const engine::RefPtr<engine::Node> before(childName.empty() ? nullptr : holder->getChildByName(childName));
    // Added without a name, as the app adds it: a nameless removal would take another child.
    // In a press of its holder, as the holder's button opens it.
    engine::Node* w = tresk::testsupport::asPressOf(holder, [&] {
        if (hasWindowOpening(name))
            return lobby::openMadeWindow(holder, name, childName, z, !childName.empty(),
                                         [&](engine::Node* h) { return openWindowDrawn(name, h, copies.draws()); });
        return childName.empty() ? lobby::addWindow(holder, name, childName, z, init)
                                 : lobby::openWindow(holder, name, childName, z, init);
    });
    if (before && before->getParent() == nullptr) windows.windowClass.forget(before.get());
    if (w == nullptr) {
        if (!windows.openedByMaker.count(name)) windows.makerNull[name] = "its maker or its set-up answered null" + how;
        return "open " + name + ": nothing opened" + how;
    }
    windows.openedByMaker.insert(name);
    windows.makerNull.erase(name);
    windows.windowClass.note(w, name);
    copies.noteOpening(w, name);
    if (place.holder == ui::neighbours::WindowPlace::kOwner) copies.noteInner(holder, w, name, childName, z);
    counts_[name].opened++;
    const engine::RefPtr<engine::Node> opened(w);
    frames_.frames(2);
    noteTappable(name, opened.get());
    // Half the time the player watches it come up: its opening delays run out.
    if (choices.chance(50)) {
        MonkeyClocks::serverSeconds += 2;
        frames_.frame(2.5f);
        frames_.frame();
        how += ", watched 2.5 s";
    }
    windows.noteNewWindows(counts_);
    return "open " + name + (childName != name ? " as '" + childName + "'" : "") + how;
}

// The window a widget belongs to: the innermost window class above it up to the top window (a
// window in its owner's), else the top window's.
std::string MonkeySteps::windowUnder(engine::Node* widget, engine::Node* top) {
    for (engine::Node* n = widget; n != nullptr && n != top; n = n->getParent())
        if (const std::string name = monkeyClassOf(n); makerSet().count(name)) return name;
    return windows.nameOf(top);
}

const std::set<std::string>& MonkeySteps::makerSet() {
    if (windows.makerClasses.empty()) {
        const std::vector<std::string> all = ui::neighbours::WindowMakers::names();
        windows.makerClasses.insert(all.begin(), all.end());
    }
    return windows.makerClasses;
}

// The shown window innermost in the top one: a window its owner opened over itself (the pet
// hub's map, the card panel's skin window) is what the player faces, as the top window is.
engine::Node* MonkeySteps::innermostWindow(engine::Node* top) {
    engine::Node* in = top;
    for (int depth = 0; in != nullptr && depth < 6; ++depth) {
        engine::Node* next = nullptr;
        std::vector<std::pair<engine::Node*, int>> todo;
        const auto& children = in->getChildren();
        for (auto it = children.rbegin(); it != children.rend() && next == nullptr; ++it) {
            // The topmost shown child that is a window, or holds one a level or two down.
            todo.assign(1, {*it, 0});
            while (!todo.empty() && next == nullptr) {
                auto [n, d] = todo.back();
                todo.pop_back();
                if (!n->isVisible()) continue;
                if (makerSet().count(monkeyClassOf(n))) next = n;
                else if (d < 2)
                    for (engine::Node* c : n->getChildren()) todo.push_back({c, d + 1});
            }
        }
        // A window with one of its own inside is sometimes faced itself.
        if (next == nullptr || (in != top && choices.chance(25))) break;
        in = next;
    }
    return in;
}

std::string MonkeySteps::tap(bool answer) {
    engine::Node* top = windows.topWindow();
    engine::Node* root = top != nullptr ? top : windows.running();
    if (root == nullptr) return "tap: no scene";
    // Mostly the window in front; sometimes anywhere on the top one (a tap beside a popup).
    if (top != nullptr && monkeyShownBox().root != top && choices.chance(80)) root = innermostWindow(top);
    std::vector<engine::ui::Widget*> widgets;
    windows.widgetsBelow(root, widgets);
    if (widgets.empty() || choices.chance(10)) {
        // Somewhere on the screen, not on a widget: a layer that takes touches itself (a
        // guide, an overlay) gets it, and a popup may close on a touch outside it. Not
        // counted as a tap: that count says a window's widgets were reached.
        const engine::Size size = engine::Director::getInstance().getVisibleSize();
        const engine::Vec2 at(static_cast<float>(choices.draw(static_cast<uint64_t>(std::max(1.f, size.width)))),
                              static_cast<float>(choices.draw(static_cast<uint64_t>(std::max(1.f, size.height)))));
        const std::string what = "touch " + windows.nameOf(top) + " at " + std::to_string(static_cast<int>(at.x)) + "," +
                                 std::to_string(static_cast<int>(at.y));
        note(what);
        touch(at, false);
        frames_.frames(2);
        windows.noteNewWindows(counts_);
        return what;
    }
    engine::ui::Widget* w = choices.oneOf(widgets);
    windows.lastTapped = engine::RefPtr<engine::Node>(top);
    const std::string what = windows.nameOf(top) + "/" + w->getName();
    const bool moveOut = choices.chance(15);
    // Mostly the server answers what the tap asked, as it answers an opener's requests; the
    // other times it has not yet (the shapes of a request left out take the tap unanswered).
    const bool answered = answer && choices.chance(75);
    if (answered) server.takeRequests();  // what earlier steps asked is theirs
    const std::vector<int> keptBefore = server.keptAsTheyStand();
    note("tap " + what);
    if (top != nullptr) counts_[windowUnder(w, top)].tapped++;
    copies.tapping = w;
    const int64_t began = engine::Director::getInstance().getElapsedMs();
    touch(windows.centreOf(w), moveOut);
    copies.tapping = nullptr;
    frames_.frames(2);
    std::map<int, int> answeredIds;
    const std::string answers = answered ? answerRequests(server.takeRequests(), &answeredIds) : "";
    lastTapLeftOut_ = !answered;
    lastTapTakes_ = server.takes();
    copies.noteLastTapOut(answeredIds, began);
    if (!answered) copies.noteLastTapLeft(askedSince(keptBefore, server.askedNow()));
    windows.noteNewWindows(counts_);
    return std::string("tap ") + what + (moveOut ? " (moved out)" : "") + (answers.empty() ? "" : ", answered " + answers);
}

engine::ui::Widget* MonkeySteps::closeButton(engine::Node* window) {
    std::vector<engine::ui::Widget*> widgets;
    MonkeyWindowState::widgetsBelow(window, widgets);
    for (engine::ui::Widget* w : widgets) {
        const std::string n = lowerCase(w->getName());
        if (n.find("close") != std::string::npos || n.find("back") != std::string::npos ||
            n.find("return") != std::string::npos)
            return w;
    }
    return nullptr;
}

std::string MonkeySteps::close() {
    engine::Node* top = windows.topWindow();
    if (top == nullptr) {
        copies.backKey();
        frames_.frames(2);
        windows.noteNewWindows(counts_);
        return "close: the back key in the bare scene";
    }
    const std::string name = windows.nameOf(top);
    note("close " + name);
    counts_[name].closed++;
    engine::RefPtr<engine::Node> held(top);
    std::string how;
    if (engine::ui::Widget* b = closeButton(top)) {
        how = "button " + b->getName();
        touch(windows.centreOf(b), false);
        frames_.frames(2);
    }
    if (how.empty() || held->getParent() != nullptr) {
        if (!how.empty()) how += ", then ";
        how += "the back key";
        copies.backKey();
        frames_.frames(2);
    }
    // Removed outright only over the lobby, whose windows are all made to be closed; another
    // scene's layers are its own. A box is the scene's, built once and shown again: only its
    // answers take it down.
    if (held->getParent() != nullptr && windows.topWindow() == held.get() && windows.running() == windows.sm()->getMainScene() &&
        monkeyShownBox().root != held.get()) {
        how += ", then removed";
        // As a close button of its would close it: in its press.
        tresk::testsupport::asPressOf(held.get(), [&] { held->removeFromParent(); });
        frames_.frames(1);
    }
    windows.noteNewWindows(counts_);
    if (held->getParent() == nullptr) tresk::testsupport::letGoInPressOf(held);
    return "close " + name + " (" + how + ")";
}

// A message just sent answers a request left out only when it names what that request asked.
std::function<bool(const MonkeySteps::Frame&)> MonkeySteps::namedBy(int messageId) const {
    return [this, messageId](const Frame& request) {
        const std::string* sent = server.lastSent(messageId);
        return sent == nullptr || messages.answersRequest(request, messageId, *sent);
    };
}

std::string MonkeySteps::message() {
    scenes.endRelayBattleIfLeft();
    if (scenes.relayBattleRunning() && !messages.battleSchemas.empty() && choices.chance(80)) return scenes.battleMessage();
    if (!server.connectedNow()) return "message: no connection";
    if (choices.chance(35) && !messages.fullSyncs.empty()) {
        const Schema& s = choices.oneOf(messages.fullSyncs);
        note("full sync " + s.type->name());
        const bool sent = sendFullSync(s, false);
        if (sent) server.answeredBy(s.id, namedBy(s.id));
        frames_.settle();
        windows.noteNewWindows(counts_);
        faults.checkWindows("sync");
        return "full sync " + s.type->name() + (sent ? "" : " (not sent)");
    }
    // A type some open window or store handles now.
    std::vector<const Schema*> handled;
    auto& invoker = LogicNet::Instance()->m_invoker;
    for (const Schema& s : messages.schemas)
        if (invoker.current(engine::doors::key(), s.id).token != 0) handled.push_back(&s);
    if (handled.empty()) return "message: nothing handles any";
    const Schema& s = *choices.oneOf(handled);
    note("message " + s.type->name() + " (" + std::to_string(s.id) + ")");
    const bool sent = sendBuilt(s, true);
    if (sent) server.answeredBy(s.id, namedBy(s.id));
    frames_.settle();
    windows.noteNewWindows(counts_);
    faults.checkWindows("hostile message");
    return "message " + s.type->name() + " (" + std::to_string(s.id) + ")" + (sent ? "" : " (not sent)");
}

std::string MonkeySteps::time() {
    static const float spans[] = {kMonkeyFrame, 0.5f, 1.f, 3.f, 10.f, 30.f, 90.f};
    const float dt = spans[choices.draw(7)];
    note("time " + std::to_string(dt) + " s");
    MonkeyClocks::serverSeconds += static_cast<long>(dt);
    frames_.frame(dt);
    frames_.frame();
    windows.noteNewWindows(counts_);
    char text[48];
    std::snprintf(text, sizeof text, "time %.3f s", static_cast<double>(dt));
    return text;
}

std::string MonkeySteps::reconnect() {
    note("drop the connection");
    // What the last tap asked and no step took is cut by the drop: a copy's asks of that tap go
    // unanswered too (the island's visit of a ranking head pressed just before).
    if (lastTapLeftOut_ && server.takes() == lastTapTakes_ && !server.askedNow().empty()) copies.noteLastTapCut();
    // An earlier tap's, left out since (a later step took it unanswered): the drop ends its ask too.
    copies.noteDrop(server.outNow());
    const int answered = server.reconnectsAnswered.load();
    const int framesBefore = windows.framesRun;
    server.logic->closeClient();
    // The client sees the close, reconnects on its own check and sends its reconnect,
    // which the server answers.
    const int before = server.logic->accepted();
    // The app's time goes on only once the machine has done its part (the close seen, a
    // connect finished): how long that takes is the machine's, not the run's.
    monkeyAwait("the client's close of the dropped connection", [] { return !LogicNet::Instance()->isBusy(); });
    for (int i = 0; i < 200 && server.logic->accepted() == before; ++i) {
        MonkeyClocks::serverSeconds += 1;
        frames_.frame(0.5f);
        LogicNet* net = LogicNet::Instance();
        if (!net->isConnected() && net->isBusy()) {
            monkeyAwait("the reconnect's connect", [&] { return LogicNet::hasPendingResult() || !net->isBusy(); });
            // A connect that got through is the server's accept too.
            if (net->isConnected())
                monkeyAwait("the server's accept of the reconnect", [&] { return server.logic->accepted() > before; });
        }
    }
    const bool back = server.logic->accepted() > before;
    const int connectFrames = windows.framesRun - framesBefore;
    // The reconnect's answer handled before the step goes on, and what the client asks on
    // it answered: on a loaded machine they would land in a later step.
    if (back) {
        // Each frame's hand-over waits out what is in flight, so the answer comes on the frame
        // the client asks, or never: no wall time need pass between them.
        for (int i = 0; i < 400 && server.reconnectsAnswered.load() == answered; ++i) frames_.frame();
        server.handOver();
    }
    frames_.frames(4);
    frames_.settle();
    const std::string answeredNow = answerRequests(server.takeRequests());
    windows.noteNewWindows(counts_);
    faults.checkWindows("reconnect");
    return (back ? "dropped, reconnected after " + std::to_string(connectFrames) + " frames" : std::string("dropped, not reconnected")) +
           (answeredNow.empty() ? "" : ", answered " + answeredNow);
}

// The player logs out from wherever the run is (the switch-account button's path: the scene
// manager's logout, the platform's answer), its windows, waits and timers left as they are;
// the other account logs in on the start scene the logout brought up, and its stores are
// filled as at the launch. A logout that does not get back to the lobby is the app's fault.
std::string MonkeySteps::relogin(bool inFrame) {
    const int next = (boot.account + 1) % kMonkeyAccountCount;
    const std::string from = kMonkeyAccounts[boot.account].userId, to = kMonkeyAccounts[next].userId;
    std::string how;
    std::string inputWindow;  // the old window the logout's frame taps
    // Sometimes a sync of the old account is received but not handled yet when it logs out.
    if (choices.chance(25) && !messages.fullSyncs.empty() && server.connectedNow()) {
        const Schema& s = choices.oneOf(messages.fullSyncs);
        note("relogin: " + from + " gets " + s.type->name() + " and logs out");
        if (sendFullSync(s, false)) how += ", " + s.type->name() + " in flight";
    }
    note("relogin: " + from + " logs out");
    ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().logout();
    SDKManager* sdk = windows.sm()->m_pSDKManager;
    if (sdk == nullptr) return "relogin: no platform";
    // The platform answers in its own time: the app runs on meanwhile.
    const int late = static_cast<int>(choices.draw(4));
    frames_.frames(late);
    if (late > 0) how += ", answered " + std::to_string(late) + " frames late";
    if (inFrame) {
        // As a platform delivers it: the logout read in the scene's chain, which cuts the
        // scene (none of its windows' updates and timers run after it, nor the frame's queued
        // input on them), and the scene switch only on the next frame.
        std::string input = "no input";
        std::optional<engine::Vec2> at;
        engine::Node* top = windows.topWindow();
        std::vector<engine::ui::Widget*> widgets;
        if (top != nullptr) windows.widgetsBelow(top, widgets);
        // A window whose tap in this frame is a known fault gets none: said, not hidden.
        if (top != nullptr && faults.known.count({windows.nameOf(top), "logout input"})) {
            input = "no input (a tap on " + windows.nameOf(top) + " here is a known fault)";
            widgets.clear();
        }
        if (!widgets.empty()) {
            engine::ui::Widget* w = choices.oneOf(widgets);
            at = windows.centreOf(w);
            input = "a tap on " + windows.nameOf(top) + "/" + w->getName();
            inputWindow = windows.nameOf(top);
        }
        note("relogin: " + from + " logs out inside a frame, then " + input);
        frames_.frameReading([] { tresk::testsupport::asSceneStep([] { SceneManager::logoutCallBack(false); }); }, at);
        how += ", the logout inside a frame with " + input;
        faults.checkWindows("logout");
    } else {
        sdk->addLoginCallBack({SDKManager::kLogout, 0, "", "", 0});
    }
    // The answer is taken on the next frame: until then a run already on the start scene
    // would look logged out while the old account's stores are still full.
    frames_.frame();
    const bool started = frames_.untilPaced([] {
        monkeyAwaitStartScene();
        return MonkeyWindowState::sm()->getSceneType() == Scene_Start && MonkeyWindowState::sm()->getStartScene() != nullptr &&
               StartScene::m_eAddressState.load() != StartScene::kAddressRequesting &&
               LogicNet::Instance()->isConnected();
    }, 3000, MonkeyLaunchState::kLoginFrames);
    if (!started) {
        // The frame's queued tap on an old window acted after the logout (a match, a scene).
        if (!inputWindow.empty())
            faults.fault(inputWindow, "logout input", "the tap queued in the logout's frame acted: the start scene did not come with the connection");
        reloginFailed(from + " logged out: the start scene did not get the address and the connection");
    }
    // Nothing of the old account's role may be left for the next one.
    const auto& role = RoleInfoManager::s_Instance;
    if (!role.m_selfInfo.userId.empty() || !role.m_teamMembers.empty())
        reloginFailed(from + " logged out: the role store still holds " +
                      (role.m_selfInfo.userId.empty() ? "team members" : "the user id " + role.m_selfInfo.userId));
    // The player takes a while on the start scene: its timers run.
    if (choices.chance(30)) {
        static const float waits[] = {1.f, 3.f, 10.f, 90.f};
        const float dt = waits[choices.draw(4)];
        MonkeyClocks::serverSeconds += static_cast<long>(dt);
        frames_.frame(dt);
        frames_.frame();
        how += ", " + std::to_string(static_cast<int>(dt)) + " s on the start scene";
    }
    // An account switch asks for the agreement again: the player ticks it.
    engine::UserDefault::getInstance().setBoolForKey("UserAgreement", true);
    note("relogin: " + from + " logged out, " + to + " logs in");
    if (!boot.logIn(next)) reloginFailed(to + " logged in after " + from + ": the lobby was not reached with its role");
    windows.takeBase();
    note("relogin: " + to + " in the lobby, full syncs");
    fillStores();
    windows.noteNewWindows(counts_);
    faults.checkWindows("logout");
    ++boot.relogins;
    return "relogin: " + from + " out, " + to + " in" + how;
}

void MonkeySteps::reloginFailed(const std::string& why) {
    std::string last;
    for (const std::string& l : boot.logTail) last += "monkey:   log: " + l + (l.empty() || l.back() != '\n' ? "\n" : "");
    (void)!::write(2, last.data(), last.size());
    monkeyReportOnce(("a relogin failed: " + why).c_str());
    std::_Exit(4);
}

void MonkeySteps::goLobby() {
    // Everything closed: the windows removed; another scene left for the lobby.
    // A scene whose leave is under way takes no input (its listeners are paused): its back button
    // cannot be pressed, so the walk waits for the leave to end first.
    for (int i = 0; i < 120 && windows.running() != nullptr && windows.running()->isInCutScene(); ++i) frames_.frames(1);
    if (windows.sm()->getSceneType() != Scene_Main || windows.running() != windows.sm()->getMainScene()) {
        // As the scene's back button does: in a press of the scene.
        tresk::testsupport::asPressOf(windows.running(), [this] { windows.sm()->enterMainScene(false); });
        frames_.frames(3);
    }
    engine::Scene* scene = windows.running();
    if (scene != nullptr && scene == windows.baseScene) {
        std::vector<engine::RefPtr<engine::Node>> extra;
        for (engine::Node* c : scene->getChildren())
            if (!windows.isBase(c)) extra.emplace_back(c);
        // Each as its close button closes it.
        for (auto& c : extra) {
            tresk::testsupport::asPressOf(c.get(), [&] { c->removeFromParent(); });
            tresk::testsupport::letGoInPressOf(c);
        }
    }
    frames_.frames(2);
    windows.noteNewWindows(counts_);
    scenes.endRelayBattle();
}

std::string MonkeySteps::oneStep() {
    std::string what = anyStep();
    boxes.noteBox(windows.lastTapped ? windows.lastTapped.get() : nullptr);
    // A press may have closed the window this hold kept: it goes as in that press.
    tresk::testsupport::letGoInPressOf(windows.lastTapped);
    return what;
}
std::string MonkeySteps::anyStep() {
    // A shown box takes the touches: most steps answer it.
    if (monkeyShownBox().root != nullptr && choices.chance(60)) return boxes.box();
    const int roll = static_cast<int>(choices.draw(200));
    if (roll < 38) return open();
    if (roll < 100) return tap(true);
    if (roll < 104) return wayBoxes.pressWay();
    if (roll < 126) return close();
    if (roll < 160) return message();
    if (roll < 178) return time();
    if (roll < 182) return reconnect();
    if (roll < 186) {
        switch (choices.draw(3)) {
            case 0: return reconnectDuringRequest();
            case 1: return pressAfterClose();
            default: return reconnectOverWindow();
        }
    }
    if (roll < 190) return reopenDuringRequest(choices.chance(50));
    if (roll < 195) return scenes.scene();
    if (roll < 198) return relogin();
    return relogin(true);
}

// The shapes inside a request.

// A drop while a window's request is out: the reconnect, the full syncs again in their
// order, then the late answer to the request.
std::string MonkeySteps::reconnectDuringRequest() {
    server.takeRequests();
    const std::string asked = tap();
    const auto out = server.takeRequests();
    if (out.empty()) return asked + "; nothing asked";
    copies.noteLastTapCut();
    note("drop with " + messages.names(out) + " out");
    const std::string back = reconnect();
    fillStores();
    faults.checkWindows("reconnect");
    note("late answers to " + messages.names(out));
    const std::string answered = answerRequests(out);
    windows.noteNewWindows(counts_);
    faults.checkWindows("late answer");
    return asked + "; " + back + " with " + messages.names(out) + " out, full syncs, late " + (answered.empty() ? "(none)" : answered);
}

// A window opened again while its request is out, closed first (its opening draws another
// record) or a second of its kind over it, then the late answer to the first: it belongs to the
// first, whatever the new one draws.
std::string MonkeySteps::reopenDuringRequest(bool closeFirst) {
    engine::Node* top = windows.topWindow();
    if (top == nullptr || monkeyShownBox().root == top) return closeFirst ? "reopen: no window" : "second window: no window";
    const std::string name = windows.nameOf(top);
    const engine::RefPtr<engine::Node> first(top);
    server.takeRequests();
    const std::string asked = tap();
    const auto out = server.takeRequests();
    if (out.empty()) return asked + "; nothing asked";
    std::string between = "a second: ";
    if (closeFirst) between = close() + "; ";
    else note("a second " + name + " with " + messages.names(out) + " out");
    const std::string cls = monkeyClassOf(first.get());
    std::set<const engine::Node*> up;
    for (const auto& w : windows.windowsOf({cls})) up.insert(w.get());
    const std::string opened = openAsApp(name);
    server.takeRequests();
    // The second of its kind asked nothing: the first's answer is no reason for it to close.
    engine::RefPtr<engine::Node> second;
    if (!closeFirst)
        for (const auto& w : windows.windowsOf({cls}))
            if (!up.count(w.get())) second = w;
    engine::Scene* scene = windows.running();
    note("late answers to " + messages.names(out) + " for " + name);
    const std::string answered = answerRequests(out);
    if (second && second->getParent() == nullptr && windows.running() == scene && !answered.empty())
        faults.fault(name, "second window", "the first " + name + "'s late " + answered + " closed the second " + name + ", which asked nothing");
    windows.noteNewWindows(counts_);
    faults.checkWindows("late answer");
    return asked + "; " + between + opened + "; late " + (answered.empty() ? "(none)" : answered);
}

// The same press again once the connection closed with the first press's request out: the
// window meets a refused send (it must say so, never act as if sent); then the reconnect, the
// full syncs and the late answer to the first press.
std::string MonkeySteps::pressAfterClose() {
    engine::Node* top = windows.topWindow();
    if (top == nullptr || monkeyShownBox().root == top) return "press after close: no window";
    engine::Node* in = innermostWindow(top);
    std::vector<engine::ui::Widget*> widgets;
    windows.widgetsBelow(in, widgets);
    if (widgets.empty()) return "press after close: nothing to press on " + windows.nameOf(top);
    const engine::RefPtr<engine::ui::Widget> w(choices.oneOf(widgets));
    const std::string what = windows.nameOf(top) + "/" + w->getName();
    const std::string pressed = windowUnder(w.get(), top);
    server.takeRequests();
    note("press " + what);
    counts_[pressed].tapped++;
    touch(windows.centreOf(w.get()), false);
    frames_.frames(2);
    const auto out = server.takeRequests();
    if (out.empty()) {
        windows.noteNewWindows(counts_);
        return "press " + what + ": nothing asked";
    }
    note("press " + what + " again, the connection closed with " + messages.names(out) + " out");
    // The close ends the first press's asks there, unanswered.
    copies.noteLastTouchCut();
    copies.noteDrop(server.outNow());
    server.logic->closeClient();
    // The client sees the close before the press, as a player's second press comes after it.
    monkeyAwait("the client's sight of the close", [] { return !LogicNet::Instance()->isConnected(); });
    const engine::RefPtr<MessageTip> tipBefore(MessageTip::getInstance());
    const bool boxBefore = PopBoxesManager::Instance()->isExistShowingBox();
    const uint64_t refusedBefore = logicSendsRefused();
    std::string again = "gone";
    if (w->getParent() != nullptr && w->isVisible()) {
        touch(windows.centreOf(w.get()), false);
        copies.noteLastTouchOffline();
        again = "pressed";
    }
    frames_.frames(2);
    const uint64_t refused = logicSendsRefused() - refusedBefore;
    const bool said = MessageTip::getInstance() != tipBefore.get() || (!boxBefore && PopBoxesManager::Instance()->isExistShowingBox());
    // A refused send is the player's to know: a tip (3004 or the window's own word) or a box.
    if (refused > 0 && !said)
        faults.fault(pressed, "press after close",
              "pressing " + what + " with the connection closed had " + std::to_string(refused) +
                  " send(s) refused and said nothing: no tip, no box");
    windows.noteNewWindows(counts_);
    const std::string back = reconnect();
    fillStores();
    faults.checkWindows("reconnect");
    note("late answers to " + messages.names(out) + " for " + what);
    std::map<int, int> answeredIds;
    const std::string answered = answerRequests(out, &answeredIds);
    copies.noteLastTouchAnsweredLate(answeredIds);
    windows.noteNewWindows(counts_);
    faults.checkWindows("late answer");
    return "press " + what + " with " + messages.names(out) + " out, the connection closed, again: " + again +
           (refused > 0 ? ", " + std::to_string(refused) + " refused" : std::string()) + (said ? ", a tip or box said so" : "") + "; " + back + ", full syncs, late " + (answered.empty() ? "(none)" : answered);
}

// A reconnect while a window that draws a store's records is open: the full syncs the
// reconnect brings land under it, then every check of the whole window.
std::string MonkeySteps::reconnectOverWindow() {
    std::vector<std::string> drawing;
    for (const auto& [name, check] : windowChecks())
        if (std::find(windows.classNames.begin(), windows.classNames.end(), name) != windows.classNames.end()) drawing.push_back(name);
    if (drawing.empty()) return "reconnect over a window: none to open";
    const std::string& name = choices.oneOf(drawing);
    const std::string opened = openAsApp(name);
    note("drop the connection over " + name);
    const std::string back = reconnect();
    fillStores();
    windows.noteNewWindows(counts_);
    faults.checkWindows("reconnect");
    return opened + "; " + back + ", full syncs over it";
}

std::string Monkey::pressAfterClose() { return impl_->steps.pressAfterClose(); }
std::string Monkey::secondWindowDuringRequest() { return impl_->steps.reopenDuringRequest(false); }

std::string Monkey::leaveInFrame(const std::string& className) {
    // As the lobby's button enters it.
    tresk::testsupport::asPressOf(impl_->windows.running(), [this] { impl_->windows.sm()->enterPetfightingScene(false); });
    impl_->frames(3);
    const std::string opened = impl_->steps.openAsApp(className);
    return opened + "; " + impl_->scenes.leaveInFrame();
}

std::string MonkeySteps::fullSync(const std::string& typeName) {
    for (const Schema& s : messages.fullSyncs)
        if (s.type->name() == typeName) {
            sendFullSync(s, true);
            frames_.settle();
            windows.noteNewWindows(counts_);
            return faults.checkWindows("sync");
        }
    return "no full sync " + typeName;
}

}  // namespace tresk::testkit
