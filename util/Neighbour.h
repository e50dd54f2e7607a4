#pragma once

// The one kind of seam: an interface of a lower layer whose methods have do-nothing defaults,
// answered by an upper layer's implementation installed at start-up. get() is the installed
// answer or a do-nothing one. Every holder tells the seam ledger (util/Seams.h) its interface
// and what answers it; every default body says SEAM_DEFAULT() so the ledger sees it run.

#include <initializer_list>
#include <string>
#include <typeinfo>
#include <vector>

#include "util/Seams.h"

namespace korvo_util {

template <class I>
class Neighbour {
public:
    static I& get() {
        (void)declared_;
        return installed_ != nullptr ? *installed_ : fallback();
    }
    // The installed answer; null while the interface waits for one.
    static I* installed() {
        (void)declared_;
        return installed_;
    }
    // Installs an answer. Over another answer it logs and keeps the first; null removes
    // whatever is installed (teardown of a whole app or test).
    static void install(I* impl) {
        (void)declared_;
        if (impl != nullptr && installed_ != nullptr && installed_ != impl) {
            seams::refusedInstall(typeid(I), typeid(*installed_), typeid(*impl));
            return;
        }
        installed_ = impl;
    }
    // For an owner that installs its answer only while it runs (a scene, a connection), at
    // namespace scope of the owner's file, naming every method of I with SEAM_ANSWERS(A, m):
    // the ledger then knows which methods A answers and which it leaves, and that A runs while
    // an A is installed.
    template <class A>
    static bool answeredWhile(const char* owner, std::initializer_list<seams::Declared> methods) {
        (void)declared_;
        return seams::answeredWhile(typeid(I), owner, &runningAs<A>, methods);
    }
    // Hands over to an answer that wraps the installed one: installs impl in place of whatever
    // is installed and returns that (null for none), to be handed back the same way.
    static I* swap(I* impl) {
        (void)declared_;
        I* previous = installed_;
        installed_ = impl;
        return previous;
    }
    // Removes this answer; removing one another installed logs and keeps it.
    static void remove(I* impl) {
        if (installed_ != impl) {
            if (installed_ != nullptr && impl != nullptr)
                seams::refusedRemove(typeid(I), typeid(*installed_), typeid(*impl));
            return;
        }
        installed_ = nullptr;
    }

private:
    template <class A>
    static bool runningAs() {
        return dynamic_cast<A*>(installed_) != nullptr;
    }
    static I& fallback() {
        static I none;
        return none;
    }
    static std::string answerName() {
        return installed_ != nullptr ? seams::typeName(typeid(*installed_)) : std::string();
    }

    static inline I* installed_ = nullptr;
    static inline const bool declared_ = seams::declare(typeid(I), &Neighbour::answerName);
};

// A slot that may stay empty by design: it takes the place of its holder's own path.
inline constexpr bool kMayStayEmpty = true;

// The holder of a struct of function slots that their owners fill at start-up (one window
// maker, one opener each). The struct names each of its slots for the ledger, once:
//   template <class F> void forEachSlot(F&& f) const { f("makeX", makeX); ... }
// (f("hook", hook, korvo_util::kMayStayEmpty) for one that may stay empty). Each empty slot
// waits like a default method of an interface, unless an owner that fills it while it runs
// says so (filledWhile).
template <class S>
class Slots {
public:
    static S& get() {
        (void)declared_;
        static S slots;
        return slots;
    }
    // At namespace scope of an owner that fills these members while it runs (`running` null: the
    // ledger cannot tell when): filledWhile("Owner", &running, &S::makeX, &S::makeY). The names
    // are those forEachSlot gives the members.
    template <class... M>
    static bool filledWhile(const char* owner, bool (*running)(), M S::*... members) {
        const S probe{};
        std::vector<std::string> names;
        (names.push_back(nameOf(probe, &(probe.*members))), ...);
        return seams::filledWhile(typeid(S), owner, running, names);
    }
    // A holder that keeps its struct elsewhere (asked on every frame, without a first-use guard).
    static bool declareAt(S& (*at)()) {
        at_ = at;
        return seams::declareSlots(typeid(S), &Slots::listAt);
    }

private:
    static std::vector<seams::Slot> listOf(const S& s) {
        std::vector<seams::Slot> out;
        s.forEachSlot([&out](const char* name, const auto& slot, bool mayStayEmpty = false) {
            out.push_back({name, static_cast<bool>(slot), mayStayEmpty});
        });
        return out;
    }
    static std::vector<seams::Slot> list() { return listOf(get()); }
    static std::vector<seams::Slot> listAt() { return listOf(at_()); }
    // The name forEachSlot gives the member at `member` of s; empty when it names none there.
    static std::string nameOf(const S& s, const void* member) {
        std::string name;
        s.forEachSlot([&name, member](const char* n, const auto& slot, bool = false) {
            if (static_cast<const void*>(&slot) == member) name = n;
        });
        return name;
    }

    static inline S& (*at_)() = nullptr;
    static inline const bool declared_ = seams::declareSlots(typeid(S), &Slots::list);
};

}  // namespace korvo_util
