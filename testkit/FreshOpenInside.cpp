// The windows the app opens only inside its own windows (a popup a press of a window opens, a part
// a window or a scene builds): reached as the app reaches them. The owner is the window whose code
// opens the class (the function its opening's maker is written in, as the build registered it);
// the presses are found on that owner by pressing what a player can press, then again in each
// state of the owner a press left (a tab, a page, a selection, what its asks brought), to a depth
// of three, until a window of the class comes up; when none does, the messages the owner's windows
// take on their doors are delivered on each of those states, and what a message changed is pressed
// in again (a message is no press of the player's, and no level of the depth). The steps are made
// again on every opening. A fresh copy is made from the aged
// window's record, into an owner of its own brought the same way; one that opens on the answer to
// what the last press asks is reached again the same way, its ask answered from the state then.
#include <google/protobuf/message.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TextField.h"
#include "session/LogicNet.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyOpeners.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace tresk::testkit {

uint64_t stableHash(const std::string& text);

namespace {

// At most this many presses of an owner are tried for the one that opens the class, this many of
// each state a press brought (a popup, a selection), to this depth, keeping this many states of a
// depth for the next, and this many presses in all.
constexpr size_t kOwnerPresses = 80;
constexpr size_t kInnerPresses = 40;
constexpr int kPressDepth = 3;
// A window of many tabs whose pages each hold a grid (the card panel: a tab per kind of card, a
// pick of a card, its carry button) has more states a level down than its tabs: each tab keeps
// room for its picks.
constexpr size_t kStates = 40;
constexpr size_t kPressBudget = 400;
// At most this many of the messages an owner's windows take are delivered on a state, and this
// many of them on one way.
constexpr size_t kMessageSteps = 40;
constexpr int kMessageLevels = 2;
// On every store filled each state is slower to rebuild and to draw: a class tried there again
// (none of the plain state's presses opened it) gets as many presses as on the plain state:
// enough for the third press of a window whose first two each offer a score of presses (a grid,
// tabs, a bar).
constexpr size_t kFilledPressBudget = 400;

// A window that shows its buttons only once its opening played (a result screen's close after
// its animation) is pressed as a player presses it: when they are up, within this long.
constexpr float kRevealWait = 12.f;
constexpr float kRevealStep = 0.5f;
// What a player types into a field the check taps: digits, which a name, a search by number and a
// line of chat all take.
constexpr const char* kTypedText = "12";

// A state of a window told by what it draws: the same tab reached through another tab first
// draws alike, and its presses are those of the state kept already.
uint64_t drawnKey(const std::string& in, const Drawn& drawn) {
    std::string text = in;
    for (const DrawnNode& n : drawn) text += '\n' + n.path + '\t' + n.line;
    return stableHash(text);
}

// Every recorded window of that class up in the scene.
std::set<const engine::Node*> recordedUp(const std::string& cls) {
    const std::vector<engine::Node*> up = recordedUpInOrder(cls);
    return {up.begin(), up.end()};
}

bool shown(const engine::Node* n) {
    for (; n != nullptr; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// A window of the class that came up since `before`, or one that was there and is shown now (a
// page its owner built, shown by a tab).
engine::Node* newlyUp(const std::string& cls, const std::set<const engine::Node*>& before,
                      const std::set<const engine::Node*>& hiddenBefore = {}) {
    for (const engine::Node* n : recordedUp(cls))
        if (n->getParent() != nullptr && shown(n) && (!before.count(n) || hiddenBefore.count(n)))
            return const_cast<engine::Node*>(n);
    return nullptr;
}

// Opened alike: the class and every argument, of its type and value.
bool sameOpening(const engine::WindowRecord& a, const engine::WindowRecord& b) {
    if (a.className != b.className || a.arguments.size() != b.arguments.size()) return false;
    for (size_t i = 0; i < a.arguments.size(); ++i)
        if (a.arguments[i].type != b.arguments[i].type || a.arguments[i].value != b.arguments[i].value) return false;
    return true;
}

std::set<const engine::Node*> hiddenOf(const std::set<const engine::Node*>& up) {
    std::set<const engine::Node*> out;
    for (const engine::Node* n : up)
        if (!shown(n)) out.insert(n);
    return out;
}

// Every recorded window up in the scene.
std::set<const engine::Node*> recordedWindows() {
    std::set<const engine::Node*> out;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
        for (const engine::Node* c : n->Node::getChildren()) {
            if (c->windowRecord() != nullptr) out.insert(c);
            walk(c);
        }
    };
    if (engine::Scene* s = engine::Director::getInstance().getRunningScene()) walk(s);
    return out;
}

std::string describe(const std::vector<FreshOpen::Impl::PressStep>& presses) {
    std::string out;
    for (const FreshOpen::Impl::PressStep& p : presses)
        out += (out.empty() ? "'" : " then '") + p.path + "'" + (p.in.empty() ? "" : " in " + p.in);
    return out.empty() ? "(none)" : out;
}

// In the running tree: added to a parent, or the running scene itself (the lobby owning what its
// presses open).
bool up(const engine::Node* n) {
    return n != nullptr && (n->getParent() != nullptr || n == engine::Director::getInstance().getRunningScene());
}

bool upAndShown(const engine::Node* n) { return up(n) && shown(n); }

bool under(const engine::Node* n, const engine::Node* root) {
    for (; n != nullptr; n = n->getParent())
        if (n == root) return true;
    return false;
}

// The window of the class its owner's opening built: one under the owner, or one whose record
// names the owner's (a part it added elsewhere); never another owner's, such as the aged
// window's beside a copy of its owner.
engine::Node* builtBy(const std::string& cls, const engine::Node* owner) {
    for (const engine::Node* n : recordedUp(cls))
        if (upAndShown(n) && (under(n, owner) || (owner->windowRecord() != nullptr &&
                                                 n->windowRecord()->ownerRecord.get() == owner->windowRecord())))
            return const_cast<engine::Node*>(n);
    return nullptr;
}

// A button a player reaches by scrolling its bar first (a page button past the bar's end): each
// scroll view it lies in is moved, as a drag moves it, until the button's centre is in view. A
// page view turns by its own presses, not so.
void scrollIntoView(engine::Node* target) {
    auto* w = dynamic_cast<engine::ui::Widget*>(target);
    if (w == nullptr) return;
    for (engine::Node* n = target->getParent(); n != nullptr; n = n->getParent()) {
        auto* scroll = dynamic_cast<engine::ui::ScrollView*>(n);
        if (scroll == nullptr || dynamic_cast<engine::ui::PageView*>(n) != nullptr) continue;
        const engine::Vec2 at = scroll->convertToNodeSpace(MonkeyWindowState::centreOf(w));
        const engine::Size view = scroll->getContentSize();
        engine::Vec2 by(0, 0);
        if (at.x < 0 || at.x > view.width) by.x = view.width / 2 - at.x;
        if (at.y < 0 || at.y > view.height) by.y = view.height / 2 - at.y;
        if (by.x == 0 && by.y == 0) continue;
        const engine::Vec2 inner = scroll->getInnerContainerPosition();
        scroll->setInnerContainerPosition(engine::Vec2(inner.x + by.x, inner.y + by.y));
    }
}

// A pressable by its path and what it draws: a row at the place of another page's row is
// another press.
std::string pressableKey(engine::Node* root, const std::string& path) {
    std::string lines;
    if (const engine::Node* n = nodeAt(root, path))
        for (const DrawnNode& d : drawnOf(n)) lines += d.line + "\n";
    return path + "\n" + std::to_string(std::hash<std::string>{}(lines));
}

// The parts of a grid's rows: a row of several slots of one size, each its own pick (a pet of a
// team's grid, a reward of a pass's level), tells a touch by the slot it lands in, so a touch at
// the row's centre lands between them or on one alone. Each shown slot is a press of its own.
constexpr int kPartDepth = 3;
void slotsOf(const engine::Node* n, int depth, std::vector<const engine::Node*>& out) {
    std::map<std::pair<float, float>, std::vector<const engine::Node*>> bySize;
    for (const engine::Node* c : n->Node::getChildren())
        if (c->isVisible() && c->getContentSize().width > 0 && c->getContentSize().height > 0)
            bySize[{c->getContentSize().width, c->getContentSize().height}].push_back(c);
    for (const auto& [size, alike] : bySize)
        if (alike.size() >= 2) {
            out.insert(out.end(), alike.begin(), alike.end());
            return;
        }
    if (depth < kPartDepth)
        for (const engine::Node* c : n->Node::getChildren())
            if (c->isVisible()) slotsOf(c, depth + 1, out);
}

std::vector<std::string> rowSlotsOf(const engine::Node* window) {
    std::vector<std::string> out;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
        for (const engine::Node* c : n->Node::getChildren()) {
            if (!c->isVisible()) continue;
            if (dynamic_cast<const engine::ui::TableViewCell*>(c) == nullptr) {
                walk(c);
                continue;
            }
            std::vector<const engine::Node*> slots;
            slotsOf(c, 0, slots);
            for (const engine::Node* slot : slots)
                if (std::string path = pathTo(window, slot); !path.empty()) out.push_back(std::move(path));
        }
    };
    walk(window);
    return out;
}

}  // namespace

std::vector<engine::Node*> recordedUpInOrder(const std::string& cls) {
    std::vector<engine::Node*> out;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        for (engine::Node* c : n->Node::getChildren()) {
            if (c->windowRecord() != nullptr && c->windowRecord()->className == cls) out.push_back(c);
            walk(c);
        }
    };
    if (engine::Scene* s = engine::Director::getInstance().getRunningScene()) walk(s);
    return out;
}

std::vector<std::string> FreshOpen::Impl::ownersOf(const std::string& cls) {
    std::vector<std::string> out;
    // The class whose function holds an opening's maker, then the owners openings were handed by type.
    std::vector<std::string> candidates;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
        candidates.push_back(classOfSite(m.site));
    for (const std::string& owner : ui::neighbours::WindowClasses::ownersOf(cls)) candidates.push_back(owner);
    for (const std::string& owner : candidates) {
        if (owner.empty() || owner == cls || std::find(out.begin(), out.end(), owner) != out.end()) continue;
        // A window the check can open: one of the build's openings, a maker's, a room's.
        const std::vector<std::string> makers = ui::neighbours::WindowMakers::names();
        if (ui::neighbours::WindowClasses::knows(owner) || ui::neighbours::RoomMakers::find(owner) != nullptr ||
            std::find(makers.begin(), makers.end(), owner) != makers.end() ||
            ui::neighbours::WindowPlaces::of(owner) != nullptr || ui::neighbours::SceneWindows::sceneOf(owner) != 0)
            out.push_back(owner);
    }
    // The lobby's own code, when no window's opens it: the lobby is its owner, its presses the way.
    if (out.empty() && std::find(candidates.begin(), candidates.end(), lobbyClass()) != candidates.end())
        out.push_back(lobbyClass());
    return out;
}

void FreshOpen::Impl::closeBroughtWith(engine::Node* owner, const std::string& cls) {
    // A scene's own layers (the editor's panels) are its parts, and no player closes them to go on.
    if (homeScene != 0 || battleMap != 0 || !inLobby()) return;
    // Its owner's opening built the class looked for: nothing of it goes.
    if (builtBy(cls, owner) != nullptr) return;
    const engine::WindowRecord* ownerRecord = owner->windowRecord();
    if (ownerRecord == nullptr) return;
    // What the opening shows after a delay (the level reached, a second after the hall) is up first.
    const engine::RefPtr<engine::Node> held(owner);
    settle();
    if (!up(held.get()) || builtBy(cls, owner) != nullptr) return;
    std::vector<engine::RefPtr<engine::Node>> brought;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        for (engine::Node* c : n->Node::getChildren()) {
            const engine::WindowRecord* r = c->windowRecord();
            if (r != nullptr && r->className != cls && r->ownerRecord.get() == ownerRecord && upAndShown(c)) {
                brought.emplace_back(c);
                continue;
            }
            walk(c);
        }
    };
    walk(owner);
    for (auto& w : brought) testsupport::closeAsPress(w.get());
    if (!brought.empty()) settle();
}

std::string FreshOpen::Impl::lobbyClass() { return ui::neighbours::windowClassName<MainScene>(); }

void FreshOpen::Impl::noteWay(InsideWay& way, engine::Node* window, engine::Node* owner) {
    way.record = window->sharedWindowRecord();
    way.name = window->getName();
    way.z = window->getLocalZOrder();
    engine::Node* parent = window->getParent();
    way.inOwner = owner != nullptr && under(parent, owner);
    engine::Node* root = way.inOwner ? owner : scene();
    way.parent = parent == root ? std::string("(root)") : pathTo(root, parent);
}

bool FreshOpen::Impl::isMessageStep(const std::string& path) {
    return path.rfind(kMessageStep, 0) == 0;
}

std::vector<std::string> FreshOpen::Impl::messageStepsSince(uint64_t mark) const {
    const auto& invoker = LogicNet::Instance()->m_invoker;
    std::vector<std::pair<uint64_t, std::string>> taken;
    for (const MonkeyMessages::Schema& s : mi->messages.schemas) {
        const uint64_t token = invoker.current(engine::doors::key(), s.id).token;
        if (token > mark && !leaves.count(s.id)) taken.emplace_back(token, kMessageStep + s.type->name());
    }
    std::sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (auto& [token, step] : taken) out.push_back(std::move(step));
    return out;
}

bool FreshOpen::Impl::deliverStep(const std::string& path) {
    if (!isMessageStep(path)) return false;
    const MonkeyMessages::Schema* s = mi->messages.schemaNamed(path.substr(std::string(kMessageStep).size()));
    if (s == nullptr) return false;
    const auto known = served.find(s->id);
    const std::string bytes =
        known != served.end() ? known->second
                              : groupMessage(kMessageStep, *s, [&] { return built(*s, nullptr, nullptr); });
    deliver(s->id, bytes);
    return true;
}

bool FreshOpen::Impl::pressStep(engine::Node* root, const std::string& path, const std::function<void()>& onPress,
                                std::vector<Frame>* asked, bool* innerTook) {
    // The answers still out may redraw the window: its node at the path is looked up after them.
    const engine::RefPtr<engine::Node> held(root);
    answerAll();
    if (isMessageStep(path)) {
        // The server's message while the window is up, as it sends it: in no press.
        if (!up(held.get()) || !deliverStep(path)) {
            if (asked != nullptr) asked->clear();
            return false;
        }
    } else {
        engine::Node* target = up(held.get()) ? nodeAt(held.get(), path) : nullptr;
        if (target == nullptr) {
            if (asked != nullptr) asked->clear();
            return false;
        }
        scrollIntoView(target);
        press(topOf(held.get()), nullptr, target, nullptr, nullptr, nullptr, innerTook);
    }
    // A field the tap put on the keyboard is typed into and the keyboard closed, as a player
    // types after the tap: a name changed, a number searched for, a line to send.
    engine::ui::TextField* field = engine::ui::TextField::getAttachedField();
    if (field != nullptr && field->isAttachedWithIME() && under(field, held.get())) {
        const engine::RefPtr<engine::Node> keep(field);
        field->insertText(kTypedText);
        if (field->isAttachedWithIME()) field->detachWithIME();
    }
    frame();
    onPress();
    const std::vector<Frame> sent = mi->server.takeRequests();
    for (const Frame& f : sent) answer(f);
    settle();
    if (asked != nullptr) *asked = sent;
    const MonkeyBoxState::Shown box = monkeyShownBox();
    if (box.root == nullptr || *box.yes == '\0') return false;
    engine::Node* yes = nodeAt(box.root, box.yes);
    if (yes == nullptr) return false;
    press(box.root, nullptr, yes);
    settle();
    return true;
}

engine::Node* FreshOpen::Impl::replay(const std::vector<PressStep>& presses, engine::Node* owner,
                                      const std::string& in) {
    const std::set<const engine::Node*> upBefore = recordedWindows();
    auto windowOf = [&](const std::string& c) -> engine::Node* {
        if (c.empty()) return up(owner) ? owner : nullptr;
        engine::Node* found = nullptr;
        for (const engine::Node* n : recordedUp(c))
            if (n != owner && shown(n) && !upBefore.count(n)) found = const_cast<engine::Node*>(n);
        return found;
    };
    for (const PressStep& p : presses) {
        engine::Node* root = windowOf(p.in);
        const bool message = isMessageStep(p.path);
        if (root == nullptr || (!message && nodeAt(root, p.path) == nullptr)) return nullptr;
        const engine::RefPtr<engine::Node> held(root);
        if (!message) awaitShown(held.get(), [&] { return shown(nodeAt(held.get(), p.path)); });
        if (!up(held.get()) || (!message && nodeAt(held.get(), p.path) == nullptr)) return nullptr;
        pressStep(held.get(), p.path, [] {});
    }
    return windowOf(in);
}

void FreshOpen::Impl::awaitShown(engine::Node* window, const std::function<bool()>& ready) {
    const engine::RefPtr<engine::Node> held(window);
    for (float waited = 0; waited < kRevealWait && up(held.get()) && !ready(); waited += kRevealStep) {
        frame(kRevealStep);
        answerAll();
    }
}

FreshOpen::Impl::Opened FreshOpen::Impl::copyInScene(const InsideWay& way, const std::string& how) {
    engine::Node* parent = nodeAt(scene(), way.parent);
    Opened out = copyAt(way, parent, parent, how);
    if (!out.window) out.why = "its record (" + way.record->describe() + ") made no copy";
    return out;
}

FreshOpen::Impl::Opened FreshOpen::Impl::copyAt(const InsideWay& way, engine::Node* parent, engine::Node* opener,
                                                const std::string& how) {
    Opened out;
    engine::Node* copy = parent == nullptr ? nullptr : testsupport::asPressOf(opener, [&] {
        return ui::neighbours::WindowClasses::again(*way.record, opener);
    });
    if (copy == nullptr) return out;
    parent->addChild(copy, way.z, way.name);
    out.window = engine::RefPtr<engine::Node>(copy);
    out.top = engine::RefPtr<engine::Node>(topOf(copy));
    out.how = how;
    frame();
    answerAll();
    return out;
}

std::vector<std::vector<engine::WindowRecord::Value>> FreshOpen::Impl::wayValuesFor(
    const ui::neighbours::OpeningWays::Way& w) {
    using Kind = ui::neighbours::OpeningWays::Kind;
    using Value = engine::WindowRecord::Value;
    std::vector<std::vector<Value>> each;
    for (const ui::neighbours::OpeningWays::Parameter& p : w.parameters) {
        std::vector<Value> c;
        switch (p.kind) {
            case Kind::kNode:
                continue;
            case Kind::kBool:
                c = {Value(false), Value(true)};
                break;
            case Kind::kNumber:
                c = {Value(1.0), Value(0.0)};
                break;
            case Kind::kText:
                c = {Value(std::string())};
                break;
            case Kind::kInteger:
            case Kind::kEnum: {
                // An id names its table as a message's field does: "petId" one of the pets.
                std::string stem = lowerCase(p.name);
                for (const char* end : {"ids", "id"})
                    if (stem.size() > std::string(end).size() &&
                        stem.compare(stem.size() - std::string(end).size(), std::string::npos, end) == 0) {
                        stem.resize(stem.size() - std::string(end).size());
                        break;
                    }
                if (auto it = tableIds.find(stem); it != tableIds.end() && stem != lowerCase(p.name))
                    for (size_t i = 0; i < it->second.size() && i < 2; ++i) c.emplace_back(int64_t{it->second[i]});
                // Then the ids the state's records hold in fields of the parameter's name ("mapId"
                // a map the stores were sent), as a player finds them on screen.
                for (const int64_t v : heldValues(p.name, 2)) c.emplace_back(v);
                for (int64_t v : {0, 1, 2, -1}) c.emplace_back(v);
                break;
            }
        }
        each.push_back(std::move(c));
    }
    constexpr size_t kWayTries = 24;
    std::vector<std::vector<Value>> out;
    std::vector<Value> first;
    for (const std::vector<Value>& c : each) first.push_back(c.front());
    out.push_back(first);
    for (size_t i = 0; i < each.size(); ++i)
        for (size_t k = 1; k < each[i].size() && out.size() < kWayTries; ++k) {
            std::vector<Value> one = first;
            one[i] = each[i][k];
            out.push_back(std::move(one));
        }
    return out;
}

std::vector<int64_t> FreshOpen::Impl::heldValues(const std::string& field, size_t most) const {
    namespace gp = google::protobuf;
    std::vector<int64_t> out;
    const std::string name = lowerCase(field);
    std::function<void(const gp::Message&)> walk = [&](const gp::Message& m) {
        const gp::Reflection* r = m.GetReflection();
        std::vector<const gp::FieldDescriptor*> set;
        r->ListFields(m, &set);
        for (const gp::FieldDescriptor* f : set) {
            if (out.size() >= most) return;
            if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
                const int n = f->is_repeated() ? r->FieldSize(m, f) : 1;
                for (int k = 0; k < n; ++k)
                    walk(f->is_repeated() ? r->GetRepeatedMessage(m, f, k) : r->GetMessage(m, f));
                continue;
            }
            if (f->is_repeated() || lowerCase(f->name()) != name) continue;
            int64_t v = 0;
            switch (f->cpp_type()) {
                case gp::FieldDescriptor::CPPTYPE_INT32: v = r->GetInt32(m, f); break;
                case gp::FieldDescriptor::CPPTYPE_UINT32: v = r->GetUInt32(m, f); break;
                case gp::FieldDescriptor::CPPTYPE_INT64: v = r->GetInt64(m, f); break;
                case gp::FieldDescriptor::CPPTYPE_UINT64: v = static_cast<int64_t>(r->GetUInt64(m, f)); break;
                default: continue;
            }
            if (v != 0 && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
        }
    };
    for (const auto& [id, bytes] : base) {
        if (out.size() >= most) break;
        if (const MonkeyMessages::Schema* s = mi->messages.schemaOf(id))
            if (const std::unique_ptr<gp::Message> m = mi->messages.parsed(*s, bytes)) walk(*m);
    }
    return out;
}

FreshOpen::Impl::Opened FreshOpen::Impl::openByWay(const std::string& cls) {
    Opened out;
    std::vector<ui::neighbours::OpeningWays::Way> ways;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
        for (ui::neighbours::OpeningWays::Way& w : ui::neighbours::OpeningWays::waysTo(m.site))
            if (std::none_of(ways.begin(), ways.end(),
                             [&](const auto& k) { return k.function == w.function; }))
                ways.push_back(std::move(w));
    if (ways.empty()) return out;
    InsideWay& way = insideWays[cls];
    engine::Scene* s = scene();
    if (openingCopy && way.record && !way.byWay.empty())
        return copyInScene(way, "from the record of the one " + way.byWay + " opened");
    std::string tried;
    // The run's own state first, then a new player's (the lobby's guide opens a window only for one).
    bool madeNew = false;
    for (const bool newcomer : {false, true}) {
        if (newcomer) {
            if (newPlayer || battleMap != 0 || homeScene != 0 || !inLobby()) break;
            newPlayer = madeNew = true;
            rebuild();
            s = scene();
        }
        for (const ui::neighbours::OpeningWays::Way& w : ways) {
            if (!way.byWay.empty() && w.function != way.byWay) continue;
            std::vector<std::vector<engine::WindowRecord::Value>> tries = wayValuesFor(w);
            if (!way.byWay.empty()) tries.insert(tries.begin(), way.wayValues);
            for (const std::vector<engine::WindowRecord::Value>& values : tries) {
                const std::set<const engine::Node*> before = recordedUp(cls), hiddenBefore = hiddenOf(before);
                const std::vector<engine::RefPtr<engine::Node>> topsBefore(s->getChildren().begin(),
                                                                           s->getChildren().end());
                mi->server.takeRequests();
                // As the press of the scene's window whose seam the app answers with it.
                const bool ran = testsupport::asPressOf(s, [&] { return w.run(values, s); });
                frame();
                answerAll();
                frame();
                if (engine::Node* n = ran ? newlyUp(cls, before, hiddenBefore) : nullptr) {
                    way.byWay = w.function;
                    way.wayValues = values;
                    noteWay(way, n, nullptr);
                    out.window = engine::RefPtr<engine::Node>(n);
                    out.top = engine::RefPtr<engine::Node>(topOf(n));
                    std::string args;
                    for (const engine::WindowRecord::Value& v : values)
                        args += (args.empty() ? "" : ", ") + engine::WindowRecord::Argument{"", v}.text();
                    out.how = "by the app's " + w.function + "(" + args + ")" +
                              (newcomer ? ", a new player's (the tutorial at its first step)" : "");
                    return out;
                }
                // What the try brought up instead goes, as a player closes it.
                std::vector<engine::RefPtr<engine::Node>> extra;
                for (engine::Node* c : s->getChildren())
                    if (std::none_of(topsBefore.begin(), topsBefore.end(),
                                     [c](const auto& t) { return t.get() == c; }) &&
                        !mi->windows.isBase(c))
                        extra.emplace_back(c);
                for (auto& c : extra) testsupport::closeAsPress(c.get());
                closeBoxes();
            }
            tried += (tried.empty() ? "" : "; ") + w.function + " on " + std::to_string(tries.size()) +
                     " sets of values" + (newcomer ? ", a new player's" : "");
        }
    }
    if (madeNew) {
        newPlayer = false;
        rebuild();
    }
    // None of the values tried brought it up: the check cannot reach it yet, as against a
    // window that fails to open.
    out.why = "the app's ways to it opened none (" + tried + ")";
    out.cause = FreshOpen::kWaysOpenNone;
    return out;
}

FreshOpen::Impl::Opened FreshOpen::Impl::openInside(const std::string& cls, FreshSubject& subject,
                                                    int depth) {
    Opened out;
    // A part its scene built: up already.
    if (insideWays.count(cls) == 0 || insideWays[cls].owner.empty()) {
        const std::set<const engine::Node*> up = recordedUp(cls);
        if (!up.empty()) {
            engine::Node* w = const_cast<engine::Node*>(*up.begin());
            InsideWay& way = insideWays[cls];
            if (openingCopy && way.record) return copyInScene(way, "from the record of the one its scene built");
            noteWay(way, w, nullptr);
            out.window = engine::RefPtr<engine::Node>(w);
            out.top = engine::RefPtr<engine::Node>(topOf(w));
            out.how = "as its scene built it";
            return out;
        }
    }
    const std::vector<std::string> owners = ownersOf(cls);
    // A way of the app's to it comes before the lobby's presses.
    if (owners.size() == 1 && owners.front() == lobbyClass())
        if (Opened byWay = openByWay(cls); byWay.window) return byWay;
    if (owners.empty()) {
        if (Opened byWay = openByWay(cls); byWay.window || !byWay.why.empty()) return byWay;
        if (Opened inScene = openInScene(cls); inScene.window || !inScene.why.empty()) return inScene;
        std::string sites;
        for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
            sites += (sites.empty() ? "" : "; ") + (m.site.empty() ? std::string("(no function)") : m.site);
        out.why = "the app opens it inside its own windows alone, in code of no window the check opens (" +
                  (sites.empty() ? std::string("no opening registered") : sites) + ")";
        out.cause = FreshOpen::kOutsideWindows;
        insideWays[cls].failed = out.why;
        insideWays[cls].failedCause = out.cause;
        return out;
    }
    // Opened in windows its scene builds at its entry (the watch overlay in the battle's HUD,
    // built as the player watches): the battle scene entered as a watcher may build it there.
    // Its owner's own entry, and its presses, come after.
    if (insideWays[cls].owner.empty() && insideWays[cls].failed.empty() && sceneEntryMissed.count(cls) == 0) {
        bool builtAtEntry = true;
        for (const std::string& owner : owners)
            builtAtEntry = builtAtEntry && ownersOf(owner).empty() && sceneHomeOf(owner) != 0;
        if (builtAtEntry) {
            if (Opened inScene = openInScene(cls, true); inScene.window) return inScene;
            sceneEntryMissed.insert(cls);
        }
    }
    if (depth > 4) {
        out.why = "its owners go round";
        return out;
    }
    if (const auto done = insideWays.find(cls); done != insideWays.end() && !done->second.failed.empty()) {
        out.why = done->second.failed;
        out.cause = done->second.failedCause;
        return out;
    }
    std::string tried;
    bool ownerReached = false;  // an owner opened, and its presses were tried
    for (const std::string& ownerCls : owners) {
        auto known = insideWays.find(cls);
        if (known != insideWays.end() && !known->second.owner.empty() && known->second.owner != ownerCls) continue;
        // The handlers the owner's opening registers (its doors') are newer than this.
        uint64_t openMark = handlersMark();
        Opened owner = open(ownerCls, subject, depth + 1);
        if (owner.window) closeBroughtWith(owner.window.get(), cls);
        if (!owner.window) {
            tried += (tried.empty() ? "" : "; ") + ownerCls + " did not open: " + owner.why;
            // The way to its owner is shut on this state (a tab's lock over its press): so is
            // the way to it through that owner.
            out.gated = out.gated || owner.gated;
            continue;
        }
        const std::string via = "its owner " + ownerCls + " (" + owner.how + ")";
        if (known != insideWays.end() && !known->second.owner.empty()) {
            InsideWay& way = known->second;
            if (way.presses.empty()) {
                // Its owner's opening builds it: as it is up.
                engine::Node* w = builtBy(cls, owner.window.get());
                // One its owner builds only once (a notice shown the first time, its flag kept in
                // the device's settings): the copy is made from the aged one's record, where it sat.
                if (w == nullptr && openingCopy && way.record)
                    if (Opened copy = copyAt(way, nodeAt(way.inOwner ? owner.window.get() : scene(), way.parent),
                                             owner.window.get(), "from its record, into " + via + ", which builds it once");
                        copy.window)
                        return copy;
                if (w == nullptr) {
                    out.why = "its owner " + ownerCls + " built it no more (" + owner.how + ")";
                    return out;
                }
                noteWay(way, w, owner.window.get());
                out.window = engine::RefPtr<engine::Node>(w);
                out.top = engine::RefPtr<engine::Node>(topOf(w));
                out.how = "as " + via + " builds it";
                return out;
            }
            const std::vector<PressStep> before(way.presses.begin(), way.presses.end() - 1);
            engine::Node* opener = replay(before, owner.window.get(), way.presses.back().in);
            // The presses that picked what it opened on lead there no more (a clear emptied the
            // owner's list), but it opened on the ids of its record inside its owner: the copy
            // is made from the record into its owner as it stands, as any opening on those ids.
            if (opener == nullptr && openingCopy && way.record && !way.record->arguments.empty() && way.inOwner &&
                way.presses.back().in.empty() && up(owner.window.get()))
                if (Opened copy = copyAt(way, nodeAt(owner.window.get(), way.parent), owner.window.get(),
                                         "from its record, into " + via + ", the presses before its own leading "
                                         "there no more");
                    copy.window)
                    return copy;
            if (opener == nullptr) {
                out.why = "the presses " + describe(before) + " of " + via + " led there no more";
                return out;
            }
            // One opened on an answer's ids (a draw's number its store keeps) is made from its
            // record too: what it shows is the store's, not the answer's.
            // So is one whose press the aged window's own press hid (the island's level-up once its
            // level rose): no player presses it again, and what it shows is the stores' by now.
            // The last step's widget; the window itself for a message it hears.
            const std::string& lastPath = way.presses.back().path;
            auto lastTarget = [&]() -> engine::Node* {
                return isMessageStep(lastPath) ? opener : nodeAt(opener, lastPath);
            };
            const engine::Node* last = lastTarget();
            const bool pressHidden = way.onAnswer && last != nullptr && !shown(last);
            const bool fromRecord =
                openingCopy && way.record && (!way.onAnswer || !way.record->arguments.empty() || pressHidden);
            // Where the aged one sat is a page the copy's owner does not show (the press showed
            // it, a tab): a copy put there no player sees or presses. The press is made on the
            // owner, and the window it opens on the aged one's own arguments is the copy.
            if (fromRecord && aged.window && shown(aged.window.get()) &&
                !shown(nodeAt(way.inOwner ? opener : scene(), way.parent))) {
                const std::set<const engine::Node*> up = recordedUp(cls), hiddenUp = hiddenOf(up);
                if (lastTarget() != nullptr) pressStep(opener, lastPath, [] {});
                if (engine::Node* w = newlyUp(cls, up, hiddenUp)) {
                    if (w->windowRecord() != nullptr && sameOpening(*w->windowRecord(), *way.record)) {
                        out.window = engine::RefPtr<engine::Node>(w);
                        out.top = engine::RefPtr<engine::Node>(topOf(w));
                        out.how = "by the presses " + describe(way.presses) + " of " + via +
                                  ", on the arguments of its record";
                        return out;
                    }
                    testsupport::closeAsPress(w);
                }
            }
            if (fromRecord && !way.shownByPress) {
                // The copy, from the aged window's record, where the aged one sat.
                Opened copy = copyAt(way, nodeAt(way.inOwner ? opener : scene(), way.parent), opener,
                                     "from its record, into " + via + (before.empty() ? "" : " after " + describe(before)));
                if (!copy.window) copy.why = "its record (" + way.record->describe() + ") made no copy in " + via;
                return copy;
            }
            engine::Node* target = lastTarget();
            const std::set<const engine::Node*> up = recordedUp(cls), hiddenUp = hiddenOf(up);
            bool gated = false;
            if (target != nullptr) pressStep(opener, lastPath, [] {}, nullptr, &gated);
            engine::Node* w = target == nullptr ? nullptr : newlyUp(cls, up, hiddenUp);
            if (w == nullptr) {
                out.why = "the presses " + describe(way.presses) + " of " + via + " opened it no more";
                // A node the change brought over the last press's widget (its tab's lock) took the
                // touch: that way to it is shut on this state.
                out.gated = gated && openingCopy;
                // The press that brought it is no longer offered (a free draw the aged window's
                // own press used up): the check cannot reach its copy so, as against a window
                // that fails to open.
                if (target != nullptr && !shown(target) && openingCopy && way.onAnswer) {
                    out.why += ": its widget is hidden on the state the aged window's press left";
                    out.cause = FreshOpen::kPressGone;
                }
                return out;
            }
            noteWay(way, w, opener);
            out.window = engine::RefPtr<engine::Node>(w);
            out.top = engine::RefPtr<engine::Node>(topOf(w));
            out.how = "by the presses " + describe(way.presses) + " of " + via +
                      (way.onAnswer ? ", on the answer to what the last asks" : "");
            return out;
        }
        // Built by its owner's opening.
        if (engine::Node* w = builtBy(cls, owner.window.get())) {
            InsideWay& way = insideWays[cls];
            way.owner = ownerCls;
            way.presses.clear();
            noteWay(way, w, owner.window.get());
            out.window = engine::RefPtr<engine::Node>(w);
            out.top = engine::RefPtr<engine::Node>(topOf(w));
            out.how = "as " + via + " builds it";
            return out;
        }
        // The presses a player makes on the owner, then on what each brought up (a popup, a
        // dialog, a page or a selection of the owner's), to kPressDepth, until one brings the
        // class up. Each state is reached again from a rebuilt one by its presses.
        struct State {
            std::vector<PressStep> presses;
            std::string in;  // the window the next press is made in
            // What the state it was reached from offered to press, each by its path and what it
            // drew (pressableKey): pressed there already, so here after what this state shows
            // anew (a tab's rows, a page's rows at the same places), in a second pass.
            std::set<std::string> offered;
            std::vector<std::string> deferred;  // those of them offered here too, for that pass
            size_t from = 0;                    // the state of the level before it was reached from
            // A state the presses reached already: only the messages are delivered on it.
            bool messagesOnly = false;
        };
        size_t made = 0;
        const size_t budget = storesFilled && !o.fullWorld ? kFilledPressBudget : kPressBudget;
        std::vector<State> states{State{}};
        // What each state kept so far draws (the owner as it opened first): a press that leaves
        // the window as a kept state draws it is no state of its own.
        std::set<uint64_t> keptDraws;
        bool fresh = true;  // the owner is as its opening left it
        // Then, when no press opened it, the messages the owner's windows take, each delivered on
        // every state the presses reached (the server's word while it is up: a result screen's
        // rank shows the panel whose press opens the class), and the presses on what each changed.
        size_t messagesSent = 0, pressesMade = 0;
        std::vector<std::vector<State>> pressed;  // the presses' states, by level
        for (int messageRound = 0; messageRound < 2 && owner.window; ++messageRound) {
            if (messageRound == 1) {
                pressesMade += made;
                made = 0;
                // An owner whose windows take no message of their own has no second round.
                if (messageStepsSince(openMark).empty()) break;
                states.clear();
            }
            // A message is no press of the player's: it takes no level of the depth.
            const int levels = kPressDepth + (messageRound == 1 ? kMessageLevels : 0);
            for (int level = 0; level < levels && owner.window; ++level) {
                if (messageRound == 0) {
                    pressed.push_back(states);
                } else if (static_cast<size_t>(level) < pressed.size()) {
                    for (State st : pressed[static_cast<size_t>(level)]) {
                        st.messagesOnly = true;
                        st.deferred.clear();
                        states.push_back(std::move(st));
                    }
                }
                if (states.empty()) break;
                std::vector<State> next;
                // A deeper state's budget goes first to what it shows anew, in every state of the
                // level, then to what it shares with the state before it.
                for (int pass = 0; pass < (level == 0 ? 1 : 2); ++pass) {
                    for (size_t k = 0; k < states.size(); ++k) {
                        State& at = states[k];
                        if (!owner.window || made >= budget) break;
                        if (pass == 1 && at.deferred.empty()) continue;
                        // The owner again, on the state rebuilt, brought to this state.
                        auto reach = [&]() -> engine::Node* {
                            if (!fresh) {
                                rebuild();
                                openMark = handlersMark();
                                // On the draws it first opened on: each state is the first opening's.
                                subject.rewind();
                                owner = open(ownerCls, subject, depth + 1);
                                if (!owner.window) return nullptr;
                                closeBroughtWith(owner.window.get(), cls);
                            }
                            fresh = false;
                            return replay(at.presses, owner.window.get(), at.in);
                        };
                        engine::RefPtr<engine::Node> root(reach());
                        if (root) awaitShown(root.get(), [&] { return !pressablesOf(root.get()).empty(); });
                        if (!root) continue;
                        if (level == 0) keptDraws.insert(drawnKey(at.in, drawnOf(root.get())));
                        std::vector<std::string> offered = pressablesOf(root.get());
                        for (std::string& slot : rowSlotsOf(root.get()))
                            if (std::find(offered.begin(), offered.end(), slot) == offered.end())
                                offered.push_back(std::move(slot));
                        std::set<std::string> offeredKeys;
                        for (const std::string& path : offered) offeredKeys.insert(pressableKey(root.get(), path));
                        std::vector<std::string> paths;
                        if (pass == 1) {
                            paths = std::move(at.deferred);
                            at.deferred.clear();
                        } else {
                            if (messageRound == 1)
                                for (std::string& m : messageStepsSince(openMark))
                                    if (paths.size() < kMessageSteps &&
                                        std::none_of(at.presses.begin(), at.presses.end(),
                                                     [&](const PressStep& p) { return p.path == m; }))
                                        paths.push_back(std::move(m));
                            messagesSent += paths.size();
                            // A state the presses reached had its presses made in the round before.
                            if (!at.messagesOnly)
                                for (const std::string& path : offered)
                                    (at.offered.count(pressableKey(root.get(), path)) ? at.deferred : paths)
                                        .push_back(path);
                        }
                        const size_t most = level == 0 ? kOwnerPresses : kInnerPresses;
                        if (paths.size() > most) paths.resize(most);
                        // What a deeper level has left is shared by its states: the last page of a
                        // long tab bar gets its turn before the first pages' rows use it up. What a
                        // state's share leaves out goes first in its second pass.
                        if (pass == 0 && level > 0) {
                            const size_t statesLeft = states.size() - static_cast<size_t>(&at - states.data());
                            const size_t share = std::max<size_t>(1, (budget - made + statesLeft - 1) / statesLeft);
                            if (paths.size() > share) {
                                at.deferred.insert(at.deferred.begin(), paths.begin() + static_cast<long>(share),
                                                   paths.end());
                                paths.resize(share);
                            }
                        }
                        if (at.deferred.size() > most) at.deferred.resize(most);
                        const std::string rootCls = at.in;
                        for (size_t i = 0; i < paths.size() && made < budget; ++i) {
                            engine::Node* target = isMessageStep(paths[i]) ? root.get() : nodeAt(root.get(), paths[i]);
                            if (target == nullptr) continue;
                            ++made;
                            std::vector<PressStep> presses = at.presses;
                            presses.push_back(PressStep{rootCls, paths[i]});
                            const std::set<const engine::Node*> before = recordedUp(cls),
                                                                hiddenBefore = hiddenOf(before);
                            const std::set<const engine::Node*> topsBefore(scene()->getChildren().begin(),
                                                                           scene()->getChildren().end());
                            const std::set<const engine::Node*> windowsBefore = recordedWindows();
                            // The state it leaves is pressed in further while the player's presses are fewer
                            // than the depth.
                            const bool deeper =
                                std::count_if(presses.begin(), presses.end(),
                                              [](const PressStep& p) { return !isMessageStep(p.path); }) < kPressDepth;
                            const Drawn drawnBefore = deeper ? drawnOf(root.get()) : Drawn{};
                            const long firedBefore = fired;
                            // Up on the press itself, or only once the requests it sent were answered.
                            bool upOnPress = false;
                            std::vector<Frame> asked;
                            const bool boxed = pressStep(
                                root.get(), paths[i],
                                [&] { upOnPress = newlyUp(cls, before, hiddenBefore) != nullptr; }, &asked);
                            engine::Node* w = newlyUp(cls, before, hiddenBefore);
                            if (w != nullptr) {
                                InsideWay& way = insideWays[cls];
                                way.owner = ownerCls;
                                way.presses = presses;
                                // Made on an answer: up only once what the press asked was answered.
                                way.onAnswer = !upOnPress && !asked.empty() && !boxed;
                                way.shownByPress = hiddenBefore.count(w) > 0;
                                noteWay(way, w, root.get());
                                out.window = engine::RefPtr<engine::Node>(w);
                                out.top = engine::RefPtr<engine::Node>(topOf(w));
                                out.how = "by the presses " + describe(presses) + " of " + via +
                                          (way.onAnswer ? ", on the answer to " + mi->messages.nameOf(asked.front().id)
                                                        : std::string());
                                return out;
                            }
                            // What the press left: a window it brought up, or a state of the window
                            // pressed, is a state the next level presses in.
                            bool reachedPast = boxed || fired != firedBefore || !up(owner.window.get()) ||
                                               !up(root.get()) || monkeyShownBox().root != nullptr || !asked.empty();
                            const std::set<const engine::Node*> topsAfter(scene()->getChildren().begin(),
                                                                          scene()->getChildren().end());
                            reachedPast = reachedPast || topsAfter != topsBefore;
                            std::string brought;
                            for (const engine::Node* n : recordedWindows())
                                if (!windowsBefore.count(n) && n != owner.window.get() && shown(n))
                                    brought = n->windowRecord()->className;
                            bool changed = !brought.empty() || boxed;
                            // A state of the owner's own (a tab, a page, a selection, what its asks
                            // brought) that the next level presses in: the code that opens the class is
                            // the owner's, so its last press is the owner's too.
                            if (deeper && !changed && upAndShown(root.get()) &&
                                monkeyShownBox().root == nullptr) {
                                const Drawn after = drawnOf(root.get());
                                if (!compareDrawn(drawnBefore, after, {}).empty()) {
                                    if (keptDraws.insert(drawnKey(rootCls, after)).second)
                                        next.push_back(State{presses, rootCls, offeredKeys, {}, k});
                                    changed = true;
                                }
                            }
                            if (reachedPast || changed) {
                                root = engine::RefPtr<engine::Node>(reach());
                                if (!root) break;
                            }
                        }
                    }
                }
                // The states kept are taken from each state of the level before in turn: one whose
                // every press changed the window (a rules popup over it that the presses go under)
                // leaves room for the states the others reached.
                if (next.size() > kStates) {
                    std::map<size_t, std::vector<State>> byFrom;
                    for (State& st : next) byFrom[st.from].push_back(std::move(st));
                    next.clear();
                    for (size_t round = 0; next.size() < kStates; ++round) {
                        bool any = false;
                        for (auto& [from, list] : byFrom)
                            if (round < list.size() && next.size() < kStates) {
                                next.push_back(std::move(list[round]));
                                any = true;
                            }
                        if (!any) break;
                    }
                }
                states = std::move(next);
            }
        }
        pressesMade += made;
        ownerReached = true;
        tried += (tried.empty() ? "" : "; ") + std::string("no press of ") + ownerCls + " opened it (" +
                 std::to_string(pressesMade) + " presses to a depth of " + std::to_string(kPressDepth) + ", " +
                 std::to_string(messagesSent) + " messages its windows take delivered on its states)";
    }
    out.why = "the app opens it inside " + owners.front() + (owners.size() > 1 ? " and others" : "") +
              ", and the check reached it through none: " + tried;
    // Its way known, its owner did not open on this state (the room a change ended): this state's.
    if (const auto known = insideWays.find(cls); known != insideWays.end() && !known->second.owner.empty())
        return out;
    out.cause = ownerReached ? FreshOpen::kNoPressOpens : FreshOpen::kOwnerNotReached;
    insideWays[cls].failed = out.why;
    insideWays[cls].failedCause = out.cause;
    return out;
}

}  // namespace tresk::testkit
