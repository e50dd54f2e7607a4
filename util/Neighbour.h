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

// The holder of a struct of function slots that their owners fill at start-up (one window
// maker, one opener each). The struct names its slots for the ledger:
//   template <class F> void forEachSlot(F&& f) const { f("makeX", bool(makeX)); ... }
// Each empty slot waits like a default method of an interface, unless an owner that fills it
// while it runs says so (filledWhile).
template <class S>
class Slots {
public:
    static S& get() {
        (void)declared_;
        static S slots;
        return slots;
    }
    // At namespace scope of an owner that fills `slots` while it runs (`running` null: the
    // ledger cannot tell when).
    static bool filledWhile(const char* owner, std::initializer_list<const char*> slots, bool (*running)() = nullptr) {
        return seams::filledWhile(typeid(S), owner, running, slots);
    }
    // A holder that keeps its struct elsewhere (asked on every frame, without a first-use guard).
    static bool declareAt(S& (*at)()) {
        at_ = at;
        return seams::declareSlots(typeid(S), &Slots::listAt);
    }

private:
    static std::vector<seams::Slot> list() {
        std::vector<seams::Slot> out;
        get().forEachSlot([&out](const char* name, bool filled) { out.push_back({name, filled}); });
        return out;
    }

    static std::vector<seams::Slot> listAt() {
        std::vector<seams::Slot> out;
        at_().forEachSlot([&out](const char* name, bool filled) { out.push_back({name, filled}); });
        return out;
    }

    static inline S& (*at_)() = nullptr;
    static inline const bool declared_ = seams::declareSlots(typeid(S), &Slots::list);
};

}  // namespace korvo_util
