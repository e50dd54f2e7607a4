#pragma once

// A window whose presses choose something a copy of it may hold at another place (the arrows that
// step through a list choose an entry): such a press is told by what it chose, not by where it was
// made, so a copy of the window opened on a list that changed since chooses the same entry.

#include <string>
#include <utility>
#include <vector>

namespace engine {

class Node;

class MeantPresses {
public:
    virtual ~MeantPresses() = default;
    // What the press of `widget` chose, read right after it ("season 12"); empty when the press
    // is told by its place.
    virtual std::string meaningOfPress(const Node* widget) const = 0;
    // Chooses it again by the window's own way, as the press did; false when it is not there to
    // choose (the entry left), and nothing is done.
    virtual bool pressMeaning(const std::string& meaning) = 0;
    // What a press told by `meaning` stands for now, read on the window when a copy of it is
    // made: the same; what is left of it once a store's change undid its effect (an edit the
    // server's record replaced leaves only the pick it made); "" when nothing is left. The copy
    // takes that in its place.
    virtual std::string meaningNow(const std::string& meaning) const { return meaning; }
    // What a press told by `meaning` that wrote a store stands for on a copy opened on the stores
    // as they are after it, which hold that write already: what is left of it beside the write
    // (an edit of a store's record leaves only the pick it made); "" when nothing is left. Made
    // whole again there, the write would be made twice.
    virtual std::string meaningBesideItsWrite(const std::string& meaning) const { return meaning; }

    // What the last press another window handed over to this one chose (a guide's step that
    // picks in it, through a handler it took from this window), read right after it; empty when
    // it chose nothing a copy could choose again.
    virtual std::string meaningOfHandOver() const { return ""; }
    // Such a press was made: it is this window's press, told by meaningOfHandOver(). Noted here
    // until whoever watches the presses takes them; main thread only.
    static void handedOver(const Node* window) { handOvers().push_back(window); }
    static std::vector<const Node*> takeHandOvers() { return std::exchange(handOvers(), {}); }

protected:
    MeantPresses() = default;

private:
    static std::vector<const Node*>& handOvers() {
        static std::vector<const Node*> noted;
        return noted;
    }
};

}  // namespace engine
