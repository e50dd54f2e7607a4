#pragma once

// The windows the app opens whole by class name on ids, numbers and text (WindowMakers::open),
// as the monkey and the fresh-open check open them: on arguments drawn by their kinds
// (ui/neighbours/OpeningKinds.h), each kind where the app's openers find a value of it, whatever
// the class. A class whose openings take kinds drawn here is reached with nothing written for it.
// The window's record holds the values, and its copies are made again from the record.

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

// What an opening draws its arguments from.
class OpeningDraws {
public:
    virtual ~OpeningDraws() = default;
    virtual int below(int n) = 0;  // 0 to n - 1
    virtual int cardId() = 0;      // a card table's id
    virtual int tableId() = 0;     // a record id of some table
    virtual int serverInt() = 0;   // a number as a server sends one, its edges included
    // A message of that type as a server sends one, filled by the seed.
    virtual void fill(google::protobuf::MessageLite& out) = 0;
    // A record's id picked from what the stores hold now (a pet of the lists). A copy opened
    // again on the same subject takes the same id, not what the same draws would pick from lists
    // that changed meanwhile.
    virtual int heldId(const std::function<int(OpeningDraws&)>& pick) { return pick(*this); }
    // The same for an id that is a text (a player's).
    virtual std::string heldText(const std::function<std::string(OpeningDraws&)>& pick) { return pick(*this); }
};

// Whether the class has an opening whose every argument is of a kind drawn here (or one on none).
bool hasWindowOpening(const std::string& className);
// The classes the window makers hold now that open on drawn arguments.
std::vector<std::string> windowOpeningNames();
// The class opened by `owner` through one of those openings (drawn among them) on values drawn by
// their kinds; null as its opening answers, and for a class with none.
engine::Node* openWindowDrawn(const std::string& className, const engine::Node* owner, OpeningDraws& draws);

}  // namespace tresk::testkit
