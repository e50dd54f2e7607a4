#pragma once

// What a modal box whose answer acts asks about, for its press to re-check: shared by the layers
// that open boxes (the stores, the connections, the platform bridge) and the windows. A box that
// acts is made only with one, and its re-check cannot be left out.

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace korvo_util {

// The re-check of an answer that acts on nothing the store holds (Recheck::nothingElse()): only
// the forms of a box about no record take it, so a box that names a field and an id cannot be
// built without a re-check of its own.
struct NothingElse {};

// Why what the box asked about no longer holds at the press, in words the player is told (the
// tip the box shows as it closes); empty while it holds. It reads the store then, as the box's
// opener read it.
class Recheck {
public:
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Recheck> && !std::is_null_pointer_v<std::decay_t<F>> &&
                 std::is_invocable_r_v<std::string, const std::decay_t<F>&>)
    Recheck(F check) : m_check(std::move(check)) {}  // NOLINT: a lambda is the common re-check
    Recheck(std::nullptr_t) = delete;
    // Spelled out only: a box about a record that is handed one anyway refuses its answer.
    explicit Recheck(NothingElse) : m_check([] { return std::string(); }), m_nothingElse(true) {}

    // For an answer that acts on nothing the store holds (the game's exit, a log-out, a local
    // file, a window opened): the box's window still on the scene is all it re-checks.
    static NothingElse nothingElse() { return {}; }

    // An empty function handed over fails closed: the box does nothing.
    std::string operator()() const { return m_check ? m_check() : std::string("nothing re-checks it"); }
    // Made of nothingElse(): it reads no store.
    bool readsNothing() const { return m_nothingElse; }

private:
    std::function<std::string()> m_check;
    bool m_nothingElse = false;
};

// The request field that carries the subject and its id (both empty for an answer that sends
// about no record), and the re-check.
struct BoxAbout {
    BoxAbout(Recheck recheck) : recheck(std::move(recheck)) {}  // NOLINT: a box about no record
    BoxAbout(NothingElse none) : recheck(none) {}                 // NOLINT: nor anything the store holds
    BoxAbout(std::string field, std::string id, Recheck recheck)
        : field(std::move(field)), id(std::move(id)), recheck(std::move(recheck)) {}

    std::string field;
    std::string id;
    Recheck recheck;
};

}  // namespace korvo_util
