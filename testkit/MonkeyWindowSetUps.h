#pragma once

// The windows the app makes by class name and then sets up through a seam with its opener's
// arguments (a pet, a team, a stage, a server's reply). Made by name alone they are empty
// layers with nothing to tap, so the monkey sets each up as its opener does, with arguments
// drawn from where that opener finds them.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}
namespace google::protobuf {
class MessageLite;
}

namespace tresk::testkit {

// What a set-up draws its arguments from.
class WindowSetUpDraws {
public:
    virtual ~WindowSetUpDraws() = default;
    virtual int below(int n) = 0;  // 0 to n - 1
    virtual int cardId() = 0;      // a card table's id
    virtual int tableId() = 0;     // a record id of some table
    virtual int serverInt() = 0;   // a number as a server sends one, its edges included
    // A message of that type as a server sends one, filled by the seed.
    virtual void fill(google::protobuf::MessageLite& out) = 0;
    // A record's id picked from what the stores hold now (a pet of the lists). A copy opened
    // again on the same subject takes the same id, not what the same draws would pick from lists
    // that changed meanwhile.
    virtual int heldId(const std::function<int(WindowSetUpDraws&)>& pick) { return pick(*this); }
    // The same for an id that is a text (a player's).
    virtual std::string heldText(const std::function<std::string(WindowSetUpDraws&)>& pick) { return pick(*this); }
};

// True when the class has a set-up here; lobby::panelInit sets up the others.
bool hasWindowSetUp(const std::string& className);
std::vector<std::string> windowSetUpNames();
// The class's set-up on a window made by its name; false keeps the window out, as its opener
// does.
bool setUpWindow(const std::string& className, engine::Node* window, WindowSetUpDraws& draws);

// The windows the app opens whole on ids, numbers and text (WindowMakers::open): each opened on
// arguments drawn where its opener finds them, or on none when it has an opening on none. Its
// record holds them, so a copy is made again from the record, and nothing sets it up after.
bool hasWindowOpening(const std::string& className);
// Those opened on drawn arguments.
std::vector<std::string> windowOpeningNames();
// The class opened by `owner` on drawn arguments; null as its opening answers.
engine::Node* openWindowDrawn(const std::string& className, const engine::Node* owner, WindowSetUpDraws& draws);

}  // namespace tresk::testkit
