#pragma once

// The monkey's boxes part: the box shown now, the one seen last with the window it came up over
// and what it asks about, and what each owner's Yes presses met.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "testkit/MonkeyMessages.h"

struct BoxSubjectNames;
namespace engine {
class Scene;
}

namespace tresk::testkit {

struct MonkeyBoxState {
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
    } seen;
    // Per owner, the box Yes presses that sent the subject named (met), and those its box refused
    // on its re-check, by the box's own log line (refused: counted apart, never as met). A Yes
    // that sent without the subject is a fault.
    struct Yes {
        int met = 0, refused = 0;
    };
    std::map<std::string, Yes> yes;
    int yesUnnamed = 0;  // Yes presses that sent while their box named no subject
    std::set<std::string> yesUnnamedOwners;
    // Owner-only boxes whose Yes asked and opened the window the box names, by owner and window.
    std::map<std::string, int> yesOpened;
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
};

// The confirm, single-button or net-error box shown now, with its buttons' paths; none: no root.
MonkeyBoxState::Shown monkeyShownBox();

}  // namespace tresk::testkit
