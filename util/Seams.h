#pragma once

// The seam ledger: every seam interface of the process, what answers it, who answers it while
// it runs (a scene, a connection) and which methods that owner leaves to their defaults, and
// which default bodies have run, and whether an owner's answer was installed when they did.
// `tresk_headless --seams` prints it, and the waiting list (app/seams-waiting.txt) is checked
// against it.

#include <atomic>
#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

namespace korvo_util::seams {

// One method of an owned interface as the owner's answer has it.
struct Method {
    std::string name;
    bool answered = false;
};

// Who answers an interface (or fills a holder's slots) while it runs.
struct Owner {
    std::string name;
    bool running = false;               // its answer is installed now
    std::vector<Method> methods;        // an interface's owner: every method, answered or left
    std::vector<std::string> slots;     // a slot holder's owner: the slots it fills
    std::vector<std::string> left() const;
};

struct Seam {
    std::string interface;
    std::string answer;  // the answering type installed now
    std::string owner;   // the owners' names, for a line of text
    std::vector<Owner> owners;
    // A holder of function slots: every slot by name, and those still empty.
    bool slotHolder = false;
    std::vector<std::string> slots;
    std::vector<std::string> emptySlots;
    std::vector<std::string> optionalSlots;  // empty, and may stay so
    bool waiting() const { return answer.empty() && owners.empty(); }
};

// One slot of a slot holder: its name, whether an owner filled it, and whether it may stay empty
// by design (it takes the place of its holder's own path), so that it never waits.
struct Slot {
    std::string name;
    bool filled = false;
    bool mayStayEmpty = false;
};

// A method an owner's answer type has, and the class that declares it: the interface itself
// when the answer leaves it to the default.
struct Declared {
    const char* name;
    const std::type_info* declaredIn;
};
// `&Answer::method` names the interface as its class when Answer does not override it, so the
// compiler tells which methods an answer gives: a removed override turns its line to "left".
template <class C, class M>
const std::type_info* declaringClass(M C::*) {
    return &typeid(C);
}
// The same for a method the answer type overloads: M is the interface method's type.
template <class M, class C>
const std::type_info* declaringClassAs(M C::*) {
    return &typeid(C);
}

// Called by each holder once, at start-up. Returns true.
bool declare(const std::type_info& interface, std::string (*answer)());
// Called by each slot holder once, at start-up: `slots` lists its slots as they are now.
bool declareSlots(const std::type_info& holder, std::vector<Slot> (*slots)());
// Records that `owner` answers `interface` while `running` says so, with every method of the
// interface declared by its answer type (SEAM_ANSWERS). An owner that answers none of them is
// not recorded (it is logged) and false returned.
bool answeredWhile(const std::type_info& interface, const char* owner, bool (*running)(),
                   std::initializer_list<Declared> methods);
// Records that `owner` fills `slots` of a slot holder while it runs (`running` null: unknown).
// An empty name is a member the holder's forEachSlot does not name.
bool filledWhile(const std::type_info& holder, const char* owner, bool (*running)(),
                 const std::vector<std::string>& slots);

// One default body: its method and whether it ran while an owner of its interface ran.
struct DefaultRun {
    std::string method;
    std::atomic<const void*> entry{nullptr};
    std::atomic<bool> whileOwned{false};
};
// Called by SEAM_DEFAULT() once per default body, with the body's __PRETTY_FUNCTION__.
DefaultRun* noteDefault(const char* prettyFunction);
// The same for a default named "Holder::slot": a holder of slots by name that was asked for
// one nothing fills (the window makers).
DefaultRun* noteNamedDefault(const std::string& method);
// Called by SEAM_DEFAULT() at each run.
void ranDefault(DefaultRun* run);
void refusedInstall(const std::type_info& interface, const std::type_info& installed,
                    const std::type_info& offered);
void refusedRemove(const std::type_info& interface, const std::type_info& installed,
                   const std::type_info& removing);

// Every declared seam, by interface name.
std::vector<Seam> all();
// "Interface::method" of every default that ran, and of those that ran while an owner of
// their interface ran; each sorted.
struct DefaultsRun {
    std::vector<std::string> any;
    std::vector<std::string> whileOwned;
    // What ran since `before` (an earlier snapshot of the same process).
    DefaultsRun since(const DefaultsRun& before) const;
};
DefaultsRun defaultsRun();
// The ledger as `tresk_headless --seams` prints it.
std::string report();

// "Interface::method" of a member function's __PRETTY_FUNCTION__; empty when it is not one.
std::string methodOf(const char* prettyFunction);
std::string typeName(const std::type_info& type);

// The waiting list: one entry per line, `Interface` or `Interface::method`, then the folder or
// feature that will answer it, or why its default is the right answer; blank lines and lines
// starting with # are skipped.
struct WaitingEntry {
    std::string name;
    std::string owner;
    int line = 0;
};
// Parses the list; a line without an owner is reported in `problems`.
std::vector<WaitingEntry> parseWaiting(const std::string& text, std::vector<std::string>& problems);

// What is wrong between the ledger and the list:
// - an interface neither answered nor listed, one listed whole but answered, a listed name the
//   process does not know;
// - a method an owner leaves to its default and that is not listed, a listed method of an owned
//   interface that every owner answers, a listed method of an interface answered from launch
//   and owned by none;
// - an empty slot not listed (unless an owner that is not running fills it), a listed slot that
//   is filled or that an owner fills;
// with `checkDefaults`, every default not listed that ran while an owner of its interface ran,
// and every one not listed of an interface nobody owns.
std::vector<std::string> checkWaiting(const std::vector<Seam>& seams, const DefaultsRun& defaults,
                                      const std::vector<WaitingEntry>& waiting, bool checkDefaults);

}  // namespace korvo_util::seams

// One entry of an owner's declaration: `SEAM_ANSWERS(GameScene, playMusic)`.
#define SEAM_ANSWERS(Answer, method) \
    ::korvo_util::seams::Declared { #method, ::korvo_util::seams::declaringClass(&Answer::method) }

// The same for a name the answer overloads: `SEAM_ANSWERS_AS(MainScene, touchVIPView, void())`.
#define SEAM_ANSWERS_AS(Answer, method, ...) \
    ::korvo_util::seams::Declared { #method, ::korvo_util::seams::declaringClassAs<__VA_ARGS__>(&Answer::method) }

// The first statement of every default body of a seam interface.
#define SEAM_DEFAULT()                                                                           \
    do {                                                                                         \
        static ::korvo_util::seams::DefaultRun* const seamRun_ =                                 \
            ::korvo_util::seams::noteDefault(__PRETTY_FUNCTION__);                               \
        ::korvo_util::seams::ranDefault(seamRun_);                                               \
    } while (false)
