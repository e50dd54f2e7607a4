#pragma once

// The monkey's boxes part: the box shown now, the one seen last with the window it came up over
// and what it asks about, and what each owner's Yes presses met; the box step and its judgement.
// It needs the choices, the messages, the servers, the windows seen, the checks, the press way
// being run (its box's Yes is the way's too), the app's log lines of the step, frames
// (MonkeyFrames), and of the steps what MonkeyBoxNeeds says.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyChoices.h"
#include "testkit/MonkeyFaults.h"
#include "testkit/MonkeyHandOver.h"
#include "testkit/MonkeyJumps.h"
#include "testkit/MonkeyMessages.h"
#include "testkit/MonkeyWindows.h"

struct BoxSubjectNames;
namespace engine {
class Scene;
}

namespace tresk::testkit {

struct MonkeyPressWayState;

// What the boxes need of the steps.
class MonkeyBoxNeeds {
public:
    // The journal's line for what the step does now.
    virtual void note(const std::string& what) = 0;
    // The scripted server's answers to those requests, named.
    virtual std::string answerRequests(const std::vector<MonkeyMessages::Frame>& asked) = 0;
    // Every class the window makers hold.
    virtual const std::set<std::string>& makerSet() = 0;
    virtual bool sendFullSync(const MonkeyMessages::Schema& s, bool ownPets) = 0;
    // A touch, noted for the fresh copies.
    virtual void touch(const engine::Vec2& at, bool moveOut) = 0;
    // The device's back key, noted for the fresh copies.
    virtual void backKey() = 0;
    virtual std::map<std::string, Monkey::Counts>& counts() = 0;

protected:
    ~MonkeyBoxNeeds() = default;
};

struct MonkeyBoxState {
    MonkeyBoxState(MonkeyChoices& choices, MonkeyMessages& messages, MonkeyHandOver& server, MonkeyWindowState& windows,
                   MonkeyFaultState& faults, MonkeyPressWayState& ways, MonkeyStepLog& stepLog, MonkeyFrames& frames,
                   MonkeyBoxNeeds& needs)
        : choices_(choices), messages_(messages), server_(server), windows_(windows), faults_(faults), ways_(ways),
          stepLog_(stepLog), frames_(frames), needs_(needs) {}

    struct Shown {
        const char* kind = "";
        engine::Node* root = nullptr;
        const char* yes = "";
        const char* no = "";
        const char* close = "";
        const char* text = "";  // the node of its message
        // Its owner and subject where it names them.
        const BoxSubjectNames* named = nullptr;
    };
    // The window a box came up over and what it asks about, taken when the box is first seen:
    // the box's own names where it gives them (named), else the window tapped last and what
    // that window's class is known to ask about.
    struct Seen {
        engine::RefPtr<engine::Node> owner;
        std::string ownerName;
        engine::Node* root = nullptr;
        std::string names;  // the box's own owner, field, id and window, "" when it names none
        bool named = false;
        std::optional<std::pair<std::string, std::string>> subject;  // request field, its value
        std::string opens;  // the window class a box naming only its owner says its Yes opens
        bool rechecks = false;  // a box naming only its owner says its Yes re-checks the owner's state
    } seen;
    // Per owner, the box Yes presses that sent the subject named (met), and those its box refused
    // on its re-check, by the box's own log line (refused: counted apart, never as met). A Yes
    // that sent without the subject is a fault.
    struct Yes {
        int met = 0, refused = 0;
    };
    std::map<std::string, Yes> yes;
    int yesUnnamed = 0;  // Yes presses that sent while their box named no subject
    size_t quietSends = 0;  // the background refreshes sent while the last answer was judged
    std::set<std::string> yesUnnamedOwners;
    // Owner-only boxes whose Yes asked and opened the window the box names, by owner and window.
    std::map<std::string, int> yesOpened;
    // Owner-only boxes that say their Yes re-checks the owner's state: Yes presses that sent, by owner.
    std::map<std::string, int> yesRechecked;
    // A Yes that sent with no subject to judge it by (over that owner).
    void noteUnnamedYes(const std::string& owner);
    // The closing table's lines: the Yes presses met, refused and unnamed, by owner, and those
    // that opened their box's window.
    std::string table() const;
    // What a Yes sent, in order, taken after the press and after each frame: its own are those
    // taken while the scene it was pressed in still ran (what a new scene asks on its entry is
    // not the Yes's).
    struct Sends {
        std::vector<MonkeyMessages::Frame> all;
        size_t own = 0;
        bool sceneLeft = false;
        std::vector<MonkeyMessages::Frame> owned() const { return {all.begin(), all.begin() + static_cast<long>(own)}; }
    };
    // A Yes that sent nothing yet about its subject may send after its window's delay (an
    // animation first): the frames it may take.
    static constexpr int kYesSendFrames = 60;

    // The box step: an answer drawn, sometimes after a disturbance.
    std::string box();
    // That answer pressed on the shown box; `disturb`: the window under it may close first, or
    // a sync replace its records.
    std::string answerBox(Monkey::BoxAnswer answer, bool disturb);
    // The box shown now taken as the one seen, over `under` when it names no owner.
    void noteBox(engine::Node* under);

private:
    using Frame = MonkeyMessages::Frame;
    using Schema = MonkeyMessages::Schema;

    void takeYesSends(Sends& sends, const engine::Scene* pressedIn);
    // The box seen is the one the press way being run brought up over its window.
    bool boxOfPressWay() const;
    // True for a Yes of a box naming only its owner and the window it opens that sent: an
    // opener's asks, judged by whether that window comes up.
    bool judgeBoxYes(const std::vector<Frame>& sent, const std::vector<std::string>& log, const std::string& ownerName,
                     int waited);
    // The box's own line saying it refused its answer (its re-check failed, or the scene is
    // being left), "" when none.
    static std::string boxRefusal(const std::vector<std::string>& log);
    // A Yes that sent nothing yet about its subject may send after its window's delay (an
    // animation first): the wait for it.
    void sentAfterYes(Sends& sends, const engine::Scene* pressedIn, const std::vector<std::string>& log, int& waited);

    MonkeyChoices& choices_;
    MonkeyMessages& messages_;
    MonkeyHandOver& server_;
    MonkeyWindowState& windows_;
    MonkeyFaultState& faults_;
    MonkeyPressWayState& ways_;
    MonkeyStepLog& stepLog_;
    MonkeyFrames& frames_;
    MonkeyBoxNeeds& needs_;
};

// The confirm, single-button or net-error box shown now, with its buttons' paths; none: no root.
MonkeyBoxState::Shown monkeyShownBox();

}  // namespace tresk::testkit
