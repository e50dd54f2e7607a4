// The monkey's boxes. A box (confirm, single-button, net-error) is the top window while it shows:
// the step answers it, sometimes after the window under it closed or a sync replaced its records,
// and a Yes must send the record its box named.
#include <algorithm>
#include <sstream>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "session/SendRefusals.h"
#include "testkit/AppWays.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/MonkeyBoxes.h"

#include "testkit/MonkeyPressWays.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"

namespace tresk::testkit {

namespace {
// Where a root stands in its parent's draw order: a later one is drawn over an earlier one.
long drawPlace(const engine::Node* root) {
    const engine::Node* parent = root->getParent();
    if (parent == nullptr) return -1;
    const auto& siblings = parent->getChildren();
    return static_cast<long>(std::find(siblings.begin(), siblings.end(), root) - siblings.begin());
}
}  // namespace

// Two boxes of different kinds may be up at once (a single-button box over a confirm box): the
// one drawn over the other is the one a press meets.
MonkeyBoxState::Shown monkeyShownBox() {
    PopBoxesManager* b = PopBoxesManager::Instance();
    MonkeyBoxState::Shown top;
    const auto consider = [&top](const MonkeyBoxState::Shown& s) {
        if (top.root == nullptr || drawPlace(s.root) > drawPlace(top.root)) top = s;
    };
    if (b->m_pConfirmBox != nullptr && b->m_pConfirmBox->isVisible())
        consider({"ConfirmBox", b->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes", "Root/Wnd/Btn_No", "Root/Wnd/Top/Btn_Close",
                  "Root/Wnd/Tips", b->shownConfirmSubject()});
    if (b->m_pSingleButtonBox != nullptr && b->m_pSingleButtonBox->isVisible())
        consider({"SingleButtonBox", b->m_pSingleButtonBox->getRoot(), "Root/Wnd/Btn_Yes_1", "", "", "Root/Wnd/Tips",
                  b->shownSingleButtonSubject()});
    if (b->m_pNetErrorBox != nullptr && b->m_pNetErrorBox->isVisible())
        consider({"NetErrorBox", b->m_pNetErrorBox->getRoot(), "CC/sure", "CC/cancel", "", "CC/Text", b->shownNetErrorSubject()});
    return top;
}

namespace {
// "3 (A 1, B 2)": the sum of counts by owner, then each owner's; the sum alone when there is none.
std::string byOwner(const std::map<std::string, int>& counts) {
    int total = 0;
    std::string owners;
    for (const auto& [owner, n] : counts) {
        total += n;
        owners += (owners.empty() ? "" : ", ") + owner + " " + std::to_string(n);
    }
    return std::to_string(total) + (owners.empty() ? "" : " (" + owners + ")");
}

// What tells one showing of a box from another: its owner, subject and the window its Yes opens.
std::string boxNames(const BoxSubjectNames* named) {
    return named == nullptr ? "" : named->owner + "/" + named->field + "/" + named->id + "/" + named->opens;
}
}  // namespace

void MonkeyBoxState::noteBox(engine::Node* under) {
    const Shown b = monkeyShownBox();
    if (b.root == nullptr) {
        seen.root = nullptr;
        return;
    }
    // The boxes are built once and shown again: a box of another owner or subject is another.
    const BoxSubjectNames* named = b.named;
    const std::string names = boxNames(named);
    if (b.root == seen.root && names == seen.names) return;
    seen.root = b.root;
    seen.names = names;
    seen.subject.reset();
    seen.opens.clear();
    seen.named = false;
    seen.rechecks = false;
    if (named != nullptr) {
        // The box says which window opened it and what it asks about.
        seen.named = true;
        // A box the scene owns has no window to close first: a node of the scene's name inside
        // it (the lobby's layout root) is no owner.
        engine::Scene* scene = windows_.running();
        const bool sceneOwns = scene != nullptr && (scene->getName().empty() ? scene->getKind() : scene->getName()) == named->owner;
        seen.owner = engine::RefPtr<engine::Node>(sceneOwns ? nullptr : windows_.windowNamed(named->owner));
        seen.ownerName = named->owner;
        if (!named->field.empty()) seen.subject = std::make_pair(named->field, named->id);
        seen.opens = named->opens;
        seen.rechecks = named->rechecks;
    } else {
        seen.owner = engine::RefPtr<engine::Node>(under);
        seen.ownerName = windows_.nameOf(under);
        if (auto it = boxSubjects().find(seen.ownerName); it != boxSubjects().end() && under != nullptr)
            if (const auto subject = it->second(under))
                seen.subject = std::make_pair(subject->first, std::to_string(subject->second));
    }
    needs_.counts()[b.kind].opened++;
}

// The box's own word that it dropped its answer: each kind's re-check reads "the <kind> box of
// <owner> ... no longer holds", and a box on a scene being left acts on no answer.
std::string MonkeyBoxState::boxRefusal(const std::vector<std::string>& log) {
    std::string said = MonkeyStepLog::lineSaying(log, "PopBoxesManager: the ", "no longer holds");
    if (said.empty()) said = MonkeyStepLog::lineSaying(log, "PopBoxesManager: ", "the scene is being left");
    if (!said.empty()) return said.substr(17);
    // The same request of the Yes is waiting for its answer already: the wait shows, and nothing
    // more is asked.
    return MonkeyStepLog::lineSaying(log, "", "is out already; nothing more is sent");
}

void MonkeyBoxState::noteUnnamedYes(const std::string& owner) {
    ++yesUnnamed;
    yesUnnamedOwners.insert(owner);
}

void MonkeyBoxState::takeYesSends(Sends& sends, const engine::Scene* pressedIn) {
    std::vector<Frame> now = server_.takeRequests();
    if (windows_.running() != pressedIn) sends.sceneLeft = true;
    sends.all.insert(sends.all.end(), now.begin(), now.end());
    if (!sends.sceneLeft) sends.own = sends.all.size();
}

bool MonkeyBoxState::boxOfPressWay() const {
    return seen.named && !ways_.pressing.empty() && seen.owner && monkeyClassOf(seen.owner.get()) == ways_.pressingWindow;
}

// A Yes on a box that asked about a subject: it sends that subject in the field the box names,
// or its box refused it (the window gone, the subject gone: the box's own line says so) and it
// sends nothing about it. Anything else is a fault: another id, a send without the field, or no
// send at all within the wait.
bool MonkeyBoxState::judgeBoxYes(const std::vector<Frame>& sent, const std::vector<std::string>& log, const std::string& ownerName,
                               int waited) {
    const std::string refusal = boxRefusal(log);
    const std::string key = ownerName + (seen.named ? "" : " (by its class)");
    if (!seen.subject) {
        if (!refusal.empty() && seen.named) yes[key].refused++;
        if (sent.empty() || !refusal.empty()) return false;
        // A box naming only its owner and the window its Yes opens: what it sent is that
        // window's opener asking, judged by whether that window came up on the answers.
        if (seen.named && !seen.opens.empty()) return true;
        // Refreshes nobody asked for (the lobby's background requests) went out meanwhile; they
        // are no send of the Yes.
        if (sent.size() <= quietSends) return false;
        // A box naming only its owner whose Yes re-checks that owner's state (the team it asked
        // about still the player's): what it sent acted on that state as the press found it.
        if (seen.named && seen.rechecks) {
            yesRechecked[ownerName]++;
            return false;
        }
        noteUnnamedYes(ownerName);
        return false;
    }
    const auto& [field, id] = *seen.subject;
    bool carried = false, wrong = false;
    for (const auto& f : sent) {
        const auto value = messages_.fieldIn(f, field);
        if (!value) continue;
        carried = true;
        if (!refusal.empty()) {
            faults_.fault(ownerName, "box yes", "the box about " + field + " " + id + " refused its Yes (" + refusal + "), which still sent " +
                                            messages_.names({f}) + " with " + *value);
        } else if (*value != id) {
            wrong = true;
            faults_.fault(ownerName, "box yes", "the box named " + field + " " + id + ", its Yes sent " + messages_.names({f}) + " with " + *value);
        }
    }
    MonkeyBoxState::Yes& counted = yes[key];
    const bool way = boxOfPressWay();
    if (way && (carried || !refusal.empty())) ways_.judged.insert(ways_.pressing);
    if (!refusal.empty()) {
        counted.refused++;
        return false;
    }
    if (!carried) {
        faults_.fault(ownerName, "box yes",
              "the box named " + field + " " + id + ", its Yes sent " +
                  (sent.empty() ? "nothing in " + std::to_string(2 + waited) + " frames" : messages_.names(sent) + " without " + field) +
                  ", and the box logged no refusal");
        return false;
    }
    if (wrong) return false;
    counted.met++;
    if (way) ways_.met[ways_.pressing]++;
    return false;
}

// Frames one at a time, bounded, until the Yes's request is out: a window that sends after its
// animation is judged on what it sent, and one that sends nothing costs the bound alone.
void MonkeyBoxState::sentAfterYes(Sends& sends, const engine::Scene* pressedIn, const std::vector<std::string>& log, int& waited) {
    waited = 0;
    if (!seen.subject || !sends.all.empty() || !boxRefusal(log).empty()) return;
    while (sends.all.empty() && waited < MonkeyBoxState::kYesSendFrames) {
        frames_.frame();
        ++waited;
        takeYesSends(sends, pressedIn);
    }
}

std::string MonkeyBoxState::box() {
    static const Monkey::BoxAnswer answers[] = {Monkey::BoxAnswer::Yes, Monkey::BoxAnswer::Yes, Monkey::BoxAnswer::No,
                                                Monkey::BoxAnswer::Close, Monkey::BoxAnswer::BackKey};
    return answerBox(answers[choices_.draw(5)], true);
}

// Presses the answer on the shown box; sometimes the window under it is closed first, or
// its records replaced by a sync. A Yes whose window went before it must not act.
std::string MonkeyBoxState::answerBox(Monkey::BoxAnswer answer, bool disturb) {
    const Shown b = monkeyShownBox();
    if (b.root == nullptr) return "";
    noteBox(windows_.lastTapped ? windows_.lastTapped.get() : windows_.topWindow());
    std::set<std::string> watched = needs_.makerSet();
    if (!seen.opens.empty()) watched.insert(seen.opens);
    std::vector<engine::RefPtr<engine::Node>> windowsBefore =
        answer == Monkey::BoxAnswer::Yes ? windows_.windowsOf(watched) : std::vector<engine::RefPtr<engine::Node>>{};
    std::string how;
    engine::RefPtr<engine::Node> owner = seen.owner;
    // One the answer closed goes, once it is judged, in the press that closed it: the app keeps
    // no hold on it, so its destructor ends its asks' waits there.
    struct LetGo {
        std::vector<engine::RefPtr<engine::Node>>& held;
        engine::RefPtr<engine::Node>& owner;
        ~LetGo() {
            for (auto& w : held)
                if (w && w->getParent() == nullptr) tresk::testsupport::letGoInPressOf(w);
            if (owner && owner->getParent() == nullptr) tresk::testsupport::letGoInPressOf(owner);
        }
    } letGo{windowsBefore, owner};
    const std::string ownerName = seen.ownerName.empty() ? "the bare scene" : seen.ownerName;
    if (disturb) {
        const int roll = static_cast<int>(choices_.draw(100));
        // A part drawn inside another window (a coin bar a window lays out in its own root) has no
        // close of its own: only a window goes before its box's answer.
        bool part = false;
        if (owner && !owner->isWindowRoot())
            for (const engine::Node* a = owner->getParent(); a != nullptr && !part; a = a->getParent()) part = a->isWindowRoot();
        if (roll < 25 && owner && owner->getParent() != nullptr && windows_.running() == windows_.sm()->getMainScene()) {
            // A part is left up: the box is answered over it as it stands.
            if (!part) {
                needs_.note("box over " + ownerName + ": the window goes first");
                // As its own close would take it down: in its press.
                tresk::testsupport::asPressOf(owner.get(), [&] { owner->removeFromParent(); });
                frames_.frames(1);
                how += ", " + ownerName + " closed first";
            }
        } else if (roll < 45 && !messages_.fullSyncs.empty() && server_.connectedNow()) {
            const Schema& s = choices_.oneOf(messages_.fullSyncs);
            needs_.note("box over " + ownerName + ": " + s.type->name() + " first");
            needs_.sendFullSync(s, false);
            frames_.settle();
            how += ", " + s.type->name() + " first";
        }
    }
    const bool ownerGone = owner && owner->getParent() == nullptr;
    static const char* const words[] = {"Yes", "No", "Close", "the back key"};
    const std::string word = words[static_cast<int>(answer)];
    needs_.note(std::string(b.kind) + " over " + ownerName + ": " + word + how);
    server_.takeRequests();
    const uint64_t quietBefore = logicBackgroundSendsTaken();
    const char* path = answer == Monkey::BoxAnswer::Yes ? b.yes : answer == Monkey::BoxAnswer::No ? b.no : answer == Monkey::BoxAnswer::Close ? b.close : "";
    engine::Node* button = *path != '\0' && monkeyShownBox().root == b.root ? b.root->getChildByPath(path) : nullptr;
    const engine::Scene* pressedIn = windows_.running();
    stepLog_.start();
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button); w != nullptr && w->isVisible()) {
        needs_.touch(windows_.centreOf(w), false);
    } else {
        needs_.backKey();
        if (answer != Monkey::BoxAnswer::BackKey) how += " (no such button: the back key)";
    }
    needs_.counts()[b.kind].tapped++;
    Sends sends;
    takeYesSends(sends, pressedIn);
    for (int k = 0; k < 2; ++k) {
        frames_.frame();
        takeYesSends(sends, pressedIn);
    }
    const std::vector<std::string> log = stepLog_.stop();
    int waited = 0;
    if (answer == Monkey::BoxAnswer::Yes) sentAfterYes(sends, pressedIn, log, waited);
    quietSends = static_cast<size_t>(logicBackgroundSendsTaken() - quietBefore);
    const std::vector<Frame>& asked = sends.all;
    const std::vector<Frame> own = sends.owned();
    if (waited > 0 && !asked.empty()) how += ", sent " + std::to_string(waited) + " frames later";
    // A Yes may go on after its window (a box that leads elsewhere): said, not judged. What it
    // sends about the record the box named must be that record.
    if (answer == Monkey::BoxAnswer::Yes && ownerGone && !asked.empty()) how += ", after " + ownerName + " closed";
    // A press that never reached the box (another node took the touch) leaves it up on the same
    // subject with nothing sent: there is no Yes to judge.
    const Shown after = monkeyShownBox();
    const bool untaken = after.root != nullptr && after.root == b.root && b.named != nullptr && after.named != nullptr &&
                         boxNames(after.named) == seen.names && asked.empty();
    if (answer == Monkey::BoxAnswer::Yes && untaken) how += ", the press did not reach it (it stays up)";
    const bool opener = answer == Monkey::BoxAnswer::Yes && !untaken && judgeBoxYes(own, log, ownerName, waited);
    // The next box seen takes boxSeen over.
    const std::string opens = seen.opens;
    const bool ofWay = boxOfPressWay();
    const std::string answered = needs_.answerRequests(asked);
    noteBox(windows_.topWindow());
    if (opener) {
        // The window the box names came up (into whichever window holds it), on the Yes or on
        // the answers; a window of another class is not its.
        std::set<const engine::Node*> had;
        for (const auto& w : windowsBefore) had.insert(w.get());
        const auto now = windows_.windowsOf({opens});
        std::string others;
        for (const auto& w : windows_.windowsOf(watched))
            if (!had.count(w.get()) && monkeyClassOf(w.get()) != opens) others += (others.empty() ? "" : ", ") + monkeyClassOf(w.get());
        // A Yes whose window is already up (under the box) shows that one: the app opens no second.
        const bool cameUp =
            std::any_of(now.begin(), now.end(), [&had](const engine::RefPtr<engine::Node>& w) { return !had.count(w.get()); });
        const bool alreadyUp =
            std::any_of(now.begin(), now.end(), [&had](const engine::RefPtr<engine::Node>& w) { return had.count(w.get()) > 0; });
        if (cameUp || alreadyUp) {
            yesOpened[ownerName + " (" + opens + ")"]++;
            if (ofWay) {
                ways_.met[ways_.pressing]++;
                ways_.judged.insert(ways_.pressing);
            }
        } else {
            faults_.fault(ownerName, "box yes",
                  "the box names " + opens + " as what its Yes opens; its Yes sent " + messages_.names(own) + " and no " + opens +
                      " came up" + (others.empty() ? "" : " (" + others + " did)"));
        }
    }
    windows_.noteNewWindows(needs_.counts());
    const std::string ownSent = messages_.names(own), laterSent = messages_.names({asked.begin() + static_cast<long>(own.size()), asked.end()});
    return std::string(b.kind) + " over " + ownerName + ": " + word + how + (ownSent.empty() ? "" : ", sent " + ownSent) +
           (laterSent.empty() ? "" : ", then the next scene sent " + laterSent) + (answered.empty() ? "" : ", answered " + answered);
}

std::string MonkeyBoxState::table() const {
    std::ostringstream t;
    // A Yes its box refused met no check: it is counted apart.
    int met = 0, refused = 0;
    std::string boxes, refusals;
    for (const auto& [owner, n] : yes) {
        met += n.met;
        refused += n.refused;
        if (n.met > 0) boxes += (boxes.empty() ? "" : ", ") + owner + " " + std::to_string(n.met);
        if (n.refused > 0) refusals += (refusals.empty() ? "" : ", ") + owner + " " + std::to_string(n.refused);
    }
    std::string unnamed;
    for (const std::string& owner : yesUnnamedOwners) unnamed += (unnamed.empty() ? "" : ", ") + owner;
    t << "monkey: box Yes checks met: " << met << (boxes.empty() ? "" : " (" + boxes + ")") << "; refused by their box: " << refused
      << (refusals.empty() ? "" : " (" + refusals + ")") << "; Yes that sent with no subject named: " << yesUnnamed
      << (unnamed.empty() ? "" : " (over " + unnamed + ")") << "\n";
    t << "monkey: box Yes that asked for the window its box names and opened it: " << byOwner(yesOpened) << "\n";
    t << "monkey: box Yes whose box re-checked its owner's state: " << byOwner(yesRechecked) << "\n";
    return t.str();
}

}  // namespace tresk::testkit