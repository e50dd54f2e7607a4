#pragma once

// The windows the app opens whole by class name on ids, numbers and text (WindowMakers::open),
// as the monkey and the fresh-open check open them: on arguments drawn where the app's openers
// find them. The window's record holds them, and its copies are made again from the record.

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

// Whether the class opens on drawn arguments, or on none when it has an opening on none.
bool hasWindowOpening(const std::string& className);
// Those opened on drawn arguments.
std::vector<std::string> windowOpeningNames();
// The class opened by `owner` on drawn arguments; null as its opening answers.
engine::Node* openWindowDrawn(const std::string& className, const engine::Node* owner, WindowSetUpDraws& draws);

}  // namespace tresk::testkit
