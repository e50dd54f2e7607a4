// The windows the app opens only inside its own windows (a popup a press of a window opens, a part
// a window or a scene builds): reached as the app reaches them. The owner is the window whose code
// opens the class (the function its opening's maker is written in, as the build registered it);
// the press is found on that owner by pressing what a player can press until a window of the
// class comes up, then made again on every opening. A fresh copy is made from the aged window's
// record, into an owner of its own opened the same way.
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/MonkeyBoxes.h"
#include "testkit/MonkeyOpeners.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace tresk::testkit {

namespace {

// At most this many presses of an owner are tried for the one that opens the class.
constexpr size_t kOwnerPresses = 80;

// The class a site ("ns::CBagView::onUse(engine::Ref*)") is a function of, or "".
std::string classOfSite(std::string site) {
    for (size_t at = site.find("(anonymous namespace)"); at != std::string::npos;
         at = site.find("(anonymous namespace)"))
        site.replace(at, 21, "anonymous");
    site = site.substr(0, site.find('('));
    const size_t last = site.rfind("::");
    if (last == std::string::npos) return "";
    site = site.substr(0, last);
    const size_t before = site.rfind("::");
    return before == std::string::npos ? site : site.substr(before + 2);
}

// Every recorded window of that class up in the scene.
std::set<const engine::Node*> recordedUp(const std::string& cls) {
    std::set<const engine::Node*> out;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
        for (const engine::Node* c : n->Node::getChildren()) {
            if (c->windowRecord() != nullptr && c->windowRecord()->className == cls) out.insert(c);
            walk(c);
        }
    };
    if (engine::Scene* s = engine::Director::getInstance().getRunningScene()) walk(s);
    return out;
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

std::set<const engine::Node*> hiddenOf(const std::set<const engine::Node*>& up) {
    std::set<const engine::Node*> out;
    for (const engine::Node* n : up)
        if (!shown(n)) out.insert(n);
    return out;
}

bool under(const engine::Node* n, const engine::Node* root) {
    for (; n != nullptr; n = n->getParent())
        if (n == root) return true;
    return false;
}

}  // namespace

std::vector<std::string> FreshOpen::Impl::ownersOf(const std::string& cls) {
    std::vector<std::string> out;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls)) {
        const std::string owner = classOfSite(m.site);
        if (owner.empty() || owner == cls || std::find(out.begin(), out.end(), owner) != out.end()) continue;
        // A window the check can open: one of the build's openings, a maker's, a room's.
        const std::vector<std::string> makers = ui::neighbours::WindowMakers::names();
        if (ui::neighbours::WindowClasses::knows(owner) || ui::neighbours::RoomMakers::find(owner) != nullptr ||
            std::find(makers.begin(), makers.end(), owner) != makers.end() || appWindowOf(owner) != nullptr ||
            ownedWindowOf(owner) != nullptr || ui::neighbours::SceneWindows::sceneOf(owner) != 0)
            out.push_back(owner);
    }
    return out;
}

void FreshOpen::Impl::noteWay(InsideWay& way, engine::Node* window, engine::Node* owner) {
    way.record = window->sharedWindowRecord();
    way.name = window->getName();
    way.z = window->getLocalZOrder();
    engine::Node* parent = window->getParent();
    way.inOwner = owner != nullptr && under(parent, owner);
    engine::Node* root = way.inOwner ? owner : scene();
    way.parent = parent == root ? std::string("(root)") : pathTo(root, parent);
}

FreshOpen::Impl::Opened FreshOpen::Impl::openInside(const std::string& cls, FreshSubject& subject, int depth) {
    Opened out;
    // A part its scene built: up already.
    if (insideWays.count(cls) == 0 || insideWays[cls].owner.empty()) {
        const std::set<const engine::Node*> up = recordedUp(cls);
        if (!up.empty()) {
            engine::Node* w = const_cast<engine::Node*>(*up.begin());
            InsideWay& way = insideWays[cls];
            if (openingCopy && way.record) {
                engine::Node* parent = nodeAt(scene(), way.parent);
                engine::Node* copy = parent == nullptr ? nullptr
                                                       : testsupport::asPressOf(parent, [&] {
                                                             return ui::neighbours::WindowClasses::again(*way.record,
                                                                                                          parent);
                                                         });
                if (copy == nullptr) {
                    out.why = "its record (" + way.record->describe() + ") made no copy";
                    return out;
                }
                parent->addChild(copy, way.z, way.name);
                out.window = engine::RefPtr<engine::Node>(copy);
                out.top = engine::RefPtr<engine::Node>(topOf(copy));
                out.how = "from the record of the one its scene built";
                frame();
                answerAll();
                return out;
            }
            noteWay(way, w, nullptr);
            out.window = engine::RefPtr<engine::Node>(w);
            out.top = engine::RefPtr<engine::Node>(topOf(w));
            out.how = "as its scene built it";
            return out;
        }
    }
    const std::vector<std::string> owners = ownersOf(cls);
    if (owners.empty()) {
        std::string sites;
        for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
            sites += (sites.empty() ? "" : "; ") + (m.site.empty() ? std::string("(no function)") : m.site);
        out.why = "the app opens it inside its own windows alone, in code of no window the check opens (" +
                  (sites.empty() ? std::string("no opening registered") : sites) + ")";
        out.notYet = true;
        return out;
    }
    if (depth > 4) {
        out.why = "its owners go round";
        return out;
    }
    if (const auto done = insideWays.find(cls); done != insideWays.end() && !done->second.failed.empty()) {
        out.why = done->second.failed;
        out.notYet = true;
        return out;
    }
    std::string tried;
    for (const std::string& ownerCls : owners) {
        auto known = insideWays.find(cls);
        if (known != insideWays.end() && !known->second.owner.empty() && known->second.owner != ownerCls) continue;
        Opened owner = open(ownerCls, subject, depth + 1);
        if (!owner.window) {
            tried += (tried.empty() ? "" : "; ") + ownerCls + " did not open: " + owner.why;
            continue;
        }
        const std::string via = "its owner " + ownerCls + " (" + owner.how + ")";
        if (known != insideWays.end() && !known->second.owner.empty()) {
            InsideWay& way = known->second;
            if (openingCopy && way.record) {
                // The copy, from the aged window's record, where the aged one sat.
                engine::Node* parent = nodeAt(way.inOwner ? owner.window.get() : scene(), way.parent);
                engine::Node* copy = parent == nullptr ? nullptr
                                                       : testsupport::asPressOf(owner.window.get(), [&] {
                                                             return ui::neighbours::WindowClasses::again(
                                                                 *way.record, owner.window.get());
                                                         });
                if (copy == nullptr) {
                    out.why = "its record (" + way.record->describe() + ") made no copy in " + via;
                    return out;
                }
                parent->addChild(copy, way.z, way.name);
                out.window = engine::RefPtr<engine::Node>(copy);
                out.top = engine::RefPtr<engine::Node>(topOf(copy));
                out.how = "from its record, into " + via;
                frame();
                answerAll();
                return out;
            }
        }
        // Built by its owner's opening.
        if (engine::Node* w = newlyUp(cls, {});
            w != nullptr && (under(w, owner.window.get()) || w->windowRecord()->ownerClass == ownerCls)) {
            InsideWay& way = insideWays[cls];
            way.owner = ownerCls;
            way.press.clear();
            noteWay(way, w, owner.window.get());
            out.window = engine::RefPtr<engine::Node>(w);
            out.top = engine::RefPtr<engine::Node>(topOf(w));
            out.how = "as " + via + " builds it";
            return out;
        }
        std::vector<std::string> paths;
        if (known != insideWays.end() && !known->second.owner.empty())
            paths.push_back(known->second.press);
        else
            paths = pressablesOf(owner.window.get());
        if (paths.size() > kOwnerPresses) paths.resize(kOwnerPresses);
        for (size_t i = 0; i < paths.size(); ++i) {
            engine::Node* target = nodeAt(owner.window.get(), paths[i]);
            if (target == nullptr) continue;
            const std::set<const engine::Node*> before = recordedUp(cls), hiddenBefore = hiddenOf(before);
            const std::set<const engine::Node*> topsBefore(scene()->getChildren().begin(),
                                                           scene()->getChildren().end());
            const long firedBefore = fired;
            answerAll();
            press(owner.top.get(), nullptr, target);
            frame();
            // Up on the press itself, or only once the requests it sent were answered.
            const bool upOnPress = newlyUp(cls, before, hiddenBefore) != nullptr;
            const std::vector<Frame> asked = mi->server.takeRequests();
            for (const Frame& f : asked) answer(f);
            settle();
            bool boxed = false;
            engine::Node* w = newlyUp(cls, before, hiddenBefore);
            if (w != nullptr && !upOnPress && !asked.empty()) {
                // Made on an answer: what it shows came in the answer, which its record cannot
                // hold, so no copy is made from the record alone.
                out.why = "it opens on the answer to " + mi->messages.nameOf(asked.front().id) +
                          " that the press '" + paths[i] + "' of " + via +
                          " sends, and the check does not reach a window opened on an answer yet";
                out.notYet = true;
                insideWays[cls].failed = out.why;
                return out;
            }
            if (w == nullptr) {
                const MonkeyBoxState::Shown box = monkeyShownBox();
                if (box.root != nullptr && *box.yes != '\0')
                    if (engine::Node* yes = nodeAt(box.root, box.yes)) {
                        boxed = true;
                        press(box.root, nullptr, yes);
                        settle();
                        w = newlyUp(cls, before, hiddenBefore);
                    }
            }
            if (w != nullptr) {
                InsideWay& way = insideWays[cls];
                way.owner = ownerCls;
                way.press = paths[i];
                noteWay(way, w, owner.window.get());
                out.window = engine::RefPtr<engine::Node>(w);
                out.top = engine::RefPtr<engine::Node>(topOf(w));
                out.how = "by the press '" + paths[i] + "' of " + via;
                return out;
            }
            if (known != insideWays.end() && !known->second.owner.empty()) {
                out.why = "the press '" + paths[i] + "' of " + via + " opened it no more";
                return out;
            }
            // A press that reached past the owner leaves a state of its own: the owner again, on
            // the state rebuilt.
            const std::set<const engine::Node*> topsAfter(scene()->getChildren().begin(),
                                                          scene()->getChildren().end());
            if (boxed || fired != firedBefore || topsAfter != topsBefore ||
                owner.window->getParent() == nullptr || monkeyShownBox().root != nullptr) {
                rebuild();
                owner = open(ownerCls, subject, depth + 1);
                if (!owner.window) break;
            }
        }
        tried += (tried.empty() ? "" : "; ") + std::string("no press of ") + ownerCls + " opened it";
    }
    out.why = "the app opens it inside " + owners.front() + (owners.size() > 1 ? " and others" : "") +
              ", and the check reached it through none: " + tried;
    out.notYet = true;
    insideWays[cls].failed = out.why;
    return out;
}

}  // namespace tresk::testkit
