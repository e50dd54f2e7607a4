// Registration, removal and delivery of one event set, as a table of scenarios. Each
// scenario builds subscribers, fires and returns the delivery trace; fires are separated by
// " | ". Callbacks made by act() record "~name" after their action, reading their own
// captures: if the bus destroyed a running callable, AddressSanitizer reports it there.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "tests/support/FireSet.h"

namespace {

// The smallest possible subscriber. The traces show the text given to say() or act(), not this
// name, so one subscriber can appear as "A1" and later as "A2".
struct Sub : ILogicEventHandler {
    explicit Sub(std::string n) : name(std::move(n)) {}
    std::string name;
};

// Members are destroyed in reverse order: first the subscribers, while the sets they registered
// with still exist, then the trace, then the system. Scenarios that need the system to go first
// reset it themselves.
struct World {
    std::unique_ptr<LogicEventSystem> system = std::make_unique<LogicEventSystem>();
    std::vector<std::string> trace;
    std::vector<std::unique_ptr<Sub>> subs;  // created in order: A, B, C...

    // Reads through system, so it must not be called after system.reset(). Scenarios that destroy
    // the system during a fire take a reference to the set beforehand.
    LogicEventSet& set() { return system->EntityCreate; }
    LogicEventSet& other() { return *system->PetEggContinue; }  // a set held by pointer

    // The reference stays valid while more subscribers are added, because a growing vector moves
    // the unique_ptrs and not the Sub objects. It ends when that slot is reset.
    Sub& add(const char* name) {
        subs.push_back(std::make_unique<Sub>(name));
        return *subs.back();
    }
    // Resetting a slot leaves a null pointer in place, so the indexes of the other subscribers do
    // not shift.
    Sub* sub(std::size_t i) { return subs[i].get(); }

    // A passive callback: it records its text and touches nothing else. It holds the World by
    // pointer, so it must not be called after the World is gone.
    LogicEventCallback say(std::string text) {
        return [this, text = std::move(text)](const LogicEventArgs&) {
            trace.push_back(text);
            return true;
        };
    }
    // The action runs between the two records, so whatever it fires appears between "A" and "~A".
    // If the action throws, the "~" record is skipped, which is why the throwing scenarios expect
    // a bare "A" or "B".
    LogicEventCallback act(std::string text, std::function<void()> action) {
        return [this, text = std::move(text), action = std::move(action)](const LogicEventArgs&) {
            trace.push_back(text);
            action();
            trace.push_back("~" + text);
            return false;  // ignored by the bus
        };
    }

    // Clears the trace first, so a nested fire has to call testsupport::fireSet directly or it
    // would erase the outer records. It also queries the set afterwards, so it cannot be used when
    // the fire destroys the system or throws.
    std::string fire(LogicEventSet& s) {
        trace.clear();
        testsupport::fireSet(s, LogicEventArgs{});
        EXPECT_FALSE(s.IsFiring());
        return joined();
    }
    // Puts one space between records and none before the first; an empty trace gives an empty
    // string. It does not touch the system, so it still works once that is destroyed.
    std::string joined() const {
        std::string out;
        for (const std::string& t : trace) {
            out += (out.empty() ? "" : " ") + t;
        }
        return out;
    }
};

// Looks at the handler's side of a registration. Passing nullptr counts the slots that were
// blanked when the handler left a set or the set was destroyed.
long countOf(const ILogicEventHandler& h, const LogicEventSet* s) {
    return std::count(h.GetEventSets().begin(), h.GetEventSets().end(), s);
}

// Redirects the log for its own lifetime and puts the earlier sink back at the end. The installed
// sink captures this, so the object must stay where it was created.
struct CapturedLog {
    std::vector<std::string> lines;
    // Declared after lines, so the vector already exists when the new sink can first be called.
    engine::LogSink previous = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    ~CapturedLog() { engine::setLogSink(std::move(previous)); }
    bool has(const std::string& part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

// One table row: run receives a fresh World, and the string it returns must equal expected.
struct Case {
    const char* name;
    std::function<std::string(World&)> run;
    const char* expected;
};

const Case kCases[] = {
    {"a second registration keeps the first callback",
     [](World& w) {
         Sub& a = w.add("A");
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A1"));
         // The duplicate is dropped whole: the callback stays "A1" and the handler's list does not
         // gain a second entry for the set.
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A2"));
         EXPECT_EQ(countOf(a, &w.set()), 1);
         return w.fire(w.set());
     },
     "A1"},
    {"re-registration calls the newest callback",
     [](World& w) {
         Sub& a = w.add("A");
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A1"));
         w.set().UnRegisterCallback(engine::doors::key(), &a);
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A2"));
         // Leaving a set blanks its slot in the handler's list instead of erasing it, and joining
         // again appends. Register, unregister, register therefore leaves a null followed by the
         // set.
         EXPECT_EQ(a.GetEventSets(), (std::vector<LogicEventSet*>{nullptr, &w.set()}));
         return w.fire(w.set());
     },
     "A2"},
    {"removing a handler that never registered changes nothing",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A"));
         // B has no entry here, so the call must neither add a blank slot to B's list nor disturb
         // A's entry.
         w.set().UnRegisterCallback(engine::doors::key(), &b);
         EXPECT_TRUE(b.GetEventSets().empty());
         EXPECT_EQ(w.set().GetCallbackCount(), 1u);
         return w.fire(w.set());
     },
     "A"},
    {"order follows creation, not registration",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         // Registered as C, A, B but created as A, B, C; the trace must follow creation.
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         return w.fire(w.set());
     },
     "A B C"},
    {"order follows creation, not address",
     [](World& w) {
         // Both subscribers are built in one buffer, the first created in the upper half and the
         // second in the lower. Sorting by pointer would call "second" first, so the expected
         // trace tells the two orders apart.
         alignas(Sub) unsigned char storage[2 * sizeof(Sub)];
         Sub* first = new (storage + sizeof(Sub)) Sub("first");
         Sub* second = new (storage) Sub("second");
         EXPECT_LT(static_cast<void*>(second), static_cast<void*>(first));
         w.set().RegisterCallback(engine::doors::key(), second, w.say("second"));
         w.set().RegisterCallback(engine::doors::key(), first, w.say("first"));
         std::string trace = w.fire(w.set());
         // Objects made with placement new need an explicit destructor call. It must happen before
         // the buffer goes out of scope, or the set would keep entries for handlers that no longer
         // exist.
         second->~Sub();
         first->~Sub();
         EXPECT_EQ(w.set().GetCallbackCount(), 0u);
         return trace;
     },
     "first second"},
    {"destroying a subscriber removes only its own entries",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A"));
         w.other().RegisterCallback(engine::doors::key(), &a, w.say("A"));
         w.system->EntityDestroy.RegisterCallback(&a, w.say("A"));
         w.other().UnRegisterCallback(engine::doors::key(), &a);  // already left: skipped by the destructor
         w.set().RegisterCallback(engine::doors::key(), &b, w.say("B"));
         // At this point A is in two sets and has a blank slot for the third. The destructor must
         // clear the two live entries, pass over the blank one and leave B's registration alone.
         w.subs[0].reset();
         EXPECT_EQ(w.system->EntityDestroy.GetCallbackCount(), 0u);
         EXPECT_EQ(w.other().GetCallbackCount(), 0u);
         EXPECT_EQ(countOf(b, &w.set()), 1);
         return w.fire(w.set());
     },
     "B"},
    {"an entry added during a fire is called only when created later",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         // When B runs, A's turn has already passed and C's is still to come, so only C joins this
         // fire. In the second fire B registers both again, which changes nothing because they are
         // already present.
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] {
             w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
             w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         }));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "B ~B C | A B ~B C"},
    {"an entry removed before its turn is not called",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         // C is registered when the fire starts but gone when the walk would reach it, so the set
         // must not work from a list of callbacks fixed at the start.
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] { w.set().UnRegisterCallback(engine::doors::key(), w.sub(2)); }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         return w.fire(w.set());
     },
     "A ~A B"},
    {"an entry destroyed before its turn is not called",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         // Here the subscriber's destructor takes out the entry, so the walk must not reach a
         // handler that no longer exists.
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] { w.subs[2].reset(); }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         return w.fire(w.set());
     },
     "A ~A B"},
    // A set of one entry is fired without the walk until the call adds to it.
    {"a lone entry that adds entries: only the later one is called in this fire",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         // The late entries are registered as C, then A, the reverse of their creation. C still
         // gets its turn after B, and the second fire runs all of them in creation order.
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] {
             w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
             w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
         }));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "B ~B C | A B ~B C"},
    {"a lone entry that leaves and rejoins in its own call",
     [](World& w) {
         w.add("A");
         // The running callable must survive its own removal long enough to record "~A". The
         // replacement has to wait: "A2" is heard only in the second fire, and a single entry
         // remains in between.
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] {
             w.set().UnRegisterCallback(engine::doors::key(), w.sub(0));
             w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A2"));
         }));
         std::string first = w.fire(w.set());
         EXPECT_EQ(w.set().GetCallbackCount(), 1u);
         return first + " | " + w.fire(w.set());
     },
     "A ~A | A2"},
    {"a lone entry that destroys its own handler, then fires again",
     [](World& w) {
         w.add("A");
         // The destructor removes the entry while its callable is still running. The second fire
         // then finds an empty set and records nothing, so the expected string ends right after
         // the separator.
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] { w.subs[0].reset(); }));
         std::string first = w.fire(w.set());
         EXPECT_EQ(w.set().GetCallbackCount(), 0u);
         return first + " | " + w.fire(w.set());
     },
     "A ~A | "},
    {"a lone entry that fires its own set again",
     [](World& w) {
         w.add("A");
         // The flag is shared because copying a std::function copies its captures; with a plain
         // bool each copy would have its own. It is set before the nested fire, or the callback
         // would call itself without end.
         auto once = std::make_shared<bool>(false);
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w, once] {
             if (!*once) {
                 *once = true;
                 testsupport::fireSet(w.set(), LogicEventArgs{});
             }
         }));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "A A ~A ~A | A ~A"},
    {"a lone entry that leaves, then fires its own set again, is not called in the nested fire",
     [](World& w) {
         w.add("A");
         auto once = std::make_shared<bool>(false);
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w, once] {
             // The entry leaves before the nested fire starts, so that fire finds nothing to call
             // even though the removed callable is still running further up the stack. The trace
             // holds just one "A ~A".
             w.set().UnRegisterCallback(engine::doors::key(), w.sub(0));
             if (!*once) {
                 *once = true;
                 testsupport::fireSet(w.set(), LogicEventArgs{});
             }
         }));
         std::string first = w.fire(w.set());
         EXPECT_EQ(w.set().GetCallbackCount(), 0u);
         return first + " | " + w.fire(w.set());
     },
     "A ~A | "},
    {"a lone entry that destroys the system ends the fire",
     [](World& w) {
         w.add("A");
         // Taken before the fire because other() reads through system, which the callback
         // destroys. The fire then goes through fireSet directly, as fire() would query the set
         // after it is gone.
         LogicEventSet& set = w.other();
         set.RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] { w.system.reset(); }));
         w.trace.clear();
         testsupport::fireSet(set, LogicEventArgs{});
         // The dying system must blank the handler's slot, so that the subscriber's own destructor
         // later has no set to visit.
         EXPECT_EQ(countOf(*w.sub(0), nullptr), 1);
         return w.joined();
     },
     "A ~A"},
    {"a lone entry that leaves and throws leaves the set usable",
     [](World& w) {
         w.add("A"), w.add("B");
         // The entry removes itself and then throws: casting a plain LogicEventArgs reference to
         // IntArgs fails with std::bad_cast. The set must finish the pending removal while the
         // exception passes through.
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] {
             w.set().UnRegisterCallback(engine::doors::key(), w.sub(0));
             const LogicEventArgs plain;
             (void)dynamic_cast<const IntArgs&>(plain);
         }));
         w.trace.clear();
         EXPECT_THROW(testsupport::fireSet(w.set(), LogicEventArgs{}), std::bad_cast);
         // The firing mark must be undone on the exception path too, or the set would go on acting
         // as if a fire were in progress.
         EXPECT_FALSE(w.set().IsFiring());
         EXPECT_EQ(w.set().GetCallbackCount(), 0u);
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         std::string first = w.joined();
         return first + " | " + w.fire(w.set());
     },
     "A | B"},
    {"a callback may fire its own set again and other sets",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         auto once = std::make_shared<bool>(false);
         // The outer A fires its own set, giving "A ~A B", then the other set, giving "C". Only
         // then does the outer call record "~A" and the outer walk go on to B.
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w, once] {
             if (!*once) {
                 *once = true;
                 testsupport::fireSet(w.set(), LogicEventArgs{});
                 EXPECT_TRUE(w.set().IsFiring());  // the outer fire still runs
                 testsupport::fireSet(w.other(), LogicEventArgs{});
             }
         }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         w.other().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         return w.fire(w.set());
     },
     "A A ~A B C ~A B"},
    {"a callback that unregisters its own handler finishes its call",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] { w.set().UnRegisterCallback(engine::doors::key(), w.sub(1)); }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         std::string first = w.fire(w.set());
         // The slot is blanked, not erased. The walk must also carry on past the removed entry,
         // since C is still expected in the same fire.
         EXPECT_EQ(w.sub(1)->GetEventSets(), (std::vector<LogicEventSet*>{nullptr}));
         return first + " | " + w.fire(w.set());
     },
     "A B ~B C | A C"},
    {"a callback that destroys its own handler finishes its call",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
         // Both the handler and its entry go while the callable runs. It must still record "~B",
         // and C must still get its turn.
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] { w.subs[1].reset(); }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "A B ~B C | A C"},
    {"a handler that leaves and rejoins in its own call gets the new callback next fire",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
         // The new entry has the same place in the creation order as the one being called. It must
         // not count as a later entry, or "B2" would also be heard in the first fire.
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] {
             w.set().UnRegisterCallback(engine::doors::key(), w.sub(1));
             w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B2"));
         }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "A B ~B C | A B2 C"},
    {"a callable removed in a nested fire lives until its outer call returns",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         auto once = std::make_shared<bool>(false);
         // The nested fire gives "A ~A B ~B C", and in it B removes A while the outer A is still
         // running. The outer A then reads its own text to record "~A", so its callable may be
         // freed only after that outer call returns, not when the nested fire ends.
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w, once] {
             if (!*once) {
                 *once = true;
                 testsupport::fireSet(w.set(), LogicEventArgs{});
             }
         }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] { w.set().UnRegisterCallback(engine::doors::key(), w.sub(0)); }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "A A ~A B ~B C ~A B ~B C | B ~B C"},
    {"a handler destroyed in a nested fire of another set",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         w.set().RegisterCallback(engine::doors::key(), w.sub(0),
                                  w.act("A", [&w] { testsupport::fireSet(w.other(), LogicEventArgs{}); }));
         // The set being fired here is not the one that loses an entry: B runs in other() and
         // destroys A, whose callable is still active in set(). A records "~A" afterwards, and the
         // outer walk goes on to C.
         w.other().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] { w.subs[0].reset(); }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         std::string first = w.fire(w.set());
         EXPECT_EQ(w.other().GetCallbackCount(), 1u);
         return first + " | " + w.fire(w.set());
     },
     "A B ~B ~A C | C"},
    {"a handler that rejoins in its own call is heard by a nested fire, once",
     [](World& w) {
         w.add("A"), w.add("B");
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] {
             w.set().UnRegisterCallback(engine::doors::key(), w.sub(0));
             w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A2"));
             EXPECT_TRUE(w.set().IsRegisted(w.sub(0)));
             // The two entries are A's new one and B's. The entry that left no longer counts,
             // although its callable is still running.
             EXPECT_EQ(w.set().GetCallbackCount(), 2u);
             // The nested fire is a new one, so it hears "A2" and B. Back in the outer fire, A's
             // turn is over and only B follows, which gives "A A2 B ~A B".
             testsupport::fireSet(w.set(), LogicEventArgs{});
         }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         std::string first = w.fire(w.set());
         EXPECT_EQ(countOf(*w.sub(0), &w.set()), 1);
         return first + " | " + w.fire(w.set());
     },
     "A A2 B ~A B | A2 B"},
    {"a set cleared from the handler's list alone still loses the handler's entry",
     [](World& w) {
         w.add("A"), w.add("B");
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         w.sub(0)->UnRegisterEvent(&w.set());  // the list forgets the set; the set does not
         EXPECT_TRUE(w.set().IsRegisted(w.sub(0)));
         // A's list no longer names the set, yet the destructor must still clear the entry there,
         // or the next fire would call a callback whose handler is gone.
         w.subs[0].reset();
         return w.fire(w.set());
     },
     "B"},
    {"a set added to the handler's list alone is never touched after the system is gone",
     [](World& w) {
         Sub& a = w.add("A");
         // RegisterEvent changes the handler's list alone, so the sets hold no entry for A and
         // cannot tell it when they are destroyed. A's destructor must cope with set pointers that
         // were never blanked.
         a.RegisterEvent(&w.set());
         a.RegisterEvent(&w.other());
         EXPECT_FALSE(w.set().IsRegisted(&a));
         w.system.reset();
         w.subs.clear();  // must not look into the freed sets
         return std::string();
     },
     ""},
    {"an empty callback is refused with a log line",
     [](World& w) {
         CapturedLog log;
         Sub& a = w.add("A");
         // The refusal has to come before either side is changed: the set gains no entry and the
         // handler's list stays empty, so the real callback below is not taken for a duplicate.
         w.set().RegisterCallback(engine::doors::key(), &a, LogicEventCallback{});
         EXPECT_FALSE(w.set().IsRegisted(&a));
         EXPECT_TRUE(a.GetEventSets().empty());
         EXPECT_TRUE(log.has("empty callback refused"));
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A"));  // a later real callback is taken
         return w.fire(w.set());
     },
     "A"},
    {"a null handler is refused with a log line",
     [](World& w) {
         CapturedLog log;
         // Registering, removing and querying with a null handler must all return normally, and
         // the set stays empty.
         w.set().RegisterCallback(engine::doors::key(), nullptr, w.say("nobody"));
         w.set().UnRegisterCallback(engine::doors::key(), nullptr);
         EXPECT_FALSE(w.set().IsRegisted(nullptr));
         EXPECT_TRUE(log.has("null handler refused"));
         return w.fire(w.set());
     },
     ""},
    {"a callback that throws leaves the set usable",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         w.set().RegisterCallback(engine::doors::key(), w.sub(0), w.say("A"));
         // B removes itself and throws in the middle of the walk, so C is not reached in the first
         // fire. The second fire must find the set in order, with B gone and C called after A.
         w.set().RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] {
             w.set().UnRegisterCallback(engine::doors::key(), w.sub(1));
             const LogicEventArgs plain;
             (void)dynamic_cast<const IntArgs&>(plain);  // the checked conversion of some callbacks
         }));
         w.set().RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         w.trace.clear();
         EXPECT_THROW(testsupport::fireSet(w.set(), LogicEventArgs{}), std::bad_cast);
         EXPECT_FALSE(w.set().IsFiring());
         std::string first = w.joined();
         return first + " | " + w.fire(w.set());
     },
     "A B | A C"},
    {"destroying the system from inside a callback ends the fire",
     [](World& w) {
         w.add("A"), w.add("B");
         LogicEventSet& set = w.other();
         // Unlike the lone entry, this fire still has B to call. After the system is gone the walk
         // must stop without looking at the set again, so B is never heard.
         set.RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&w] { w.system.reset(); }));
         set.RegisterCallback(engine::doors::key(), w.sub(1), w.say("B"));
         w.trace.clear();
         testsupport::fireSet(set, LogicEventArgs{});
         EXPECT_EQ(countOf(*w.sub(0), nullptr), 1);
         return w.joined();
     },
     "A ~A"},
    {"destroying the system in a nested fire keeps every running callable alive",
     [](World& w) {
         w.add("A"), w.add("B"), w.add("C");
         auto once = std::make_shared<bool>(false);
         // The set is captured by reference so that A's callback does not go through system. B
         // destroys the system inside the nested fire, when the outer A and B itself are both
         // running. Each must still record its "~", and neither walk may go on to another entry.
         LogicEventSet& set = w.set();
         set.RegisterCallback(engine::doors::key(), w.sub(0), w.act("A", [&set, once] {
             if (!*once) {
                 *once = true;
                 testsupport::fireSet(set, LogicEventArgs{});
             }
         }));
         set.RegisterCallback(engine::doors::key(), w.sub(1), w.act("B", [&w] { w.system.reset(); }));
         set.RegisterCallback(engine::doors::key(), w.sub(2), w.say("C"));
         w.trace.clear();
         testsupport::fireSet(set, LogicEventArgs{});
         return w.joined();
     },
     "A A ~A B ~B ~A"},
    {"destroying the system detaches the handlers still registered",
     [](World& w) {
         Sub& a = w.add("A");
         w.set().RegisterCallback(engine::doors::key(), &a, w.say("A"));
         w.other().RegisterCallback(engine::doors::key(), &a, w.say("A"));
         w.system.reset();
         EXPECT_EQ(Singleton<LogicEventSystem>::ms_Singleton, nullptr);
         // One blank slot for each of the two sets, and the singleton pointer is cleared with the
         // system, so a later LogicEventSystem can be created.
         EXPECT_EQ(countOf(a, nullptr), 2);
         w.subs.clear();  // must not touch the freed sets
         return std::string();
     },
     ""},
};

TEST(LogicEventSet, EdgeCases) {
    // Each case gets its own World, destroyed before the next is built, so two systems never exist
    // at once. SCOPED_TRACE puts the case name into failure messages, because all rows share this
    // one test.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        World w;
        EXPECT_EQ(c.run(w), c.expected);
    }
}

TEST(LogicEventSet, IsRegistedFollowsRegistration) {
    World w;
    Sub& a = w.add("A");
    EXPECT_FALSE(w.set().IsRegisted(&a));
    w.set().RegisterCallback(engine::doors::key(), &a, w.say("A"));
    EXPECT_TRUE(w.set().IsRegisted(&a));
    // Registration is recorded per set: being in one must not make the handler appear in another.
    EXPECT_FALSE(w.other().IsRegisted(&a));
    w.set().UnRegisterCallback(engine::doors::key(), &a);
    EXPECT_FALSE(w.set().IsRegisted(&a));
}

TEST(LogicEventSet, CallbacksReceiveTheFiredRecord) {
    World w;
    Sub& a = w.add("A");
    int seen = 0;
    w.system->HeroKilled.RegisterCallback(&a, [&seen](const LogicEventArgs& args) {
        // The static_cast does no check at run time. It is valid here because this test fires
        // HeroKilled with a KillEventArgs; any other record type would make it undefined
        // behaviour.
        seen = static_cast<const KillEventArgs&>(args).killerKey;
        return true;
    });
    KillEventArgs args;
    args.killerKey = 42;
    w.system->HeroKilled.FireEvent(args, true);
    EXPECT_EQ(seen, 42);
}

}  // namespace
