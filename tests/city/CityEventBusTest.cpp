// The city bus: registration, removal and delivery as a table of scenarios, and the
// singleton's three reports. Each scenario returns its delivery trace, fires separated by " | ".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameCity/CityEvent/CityEventSystem.h"
#include "tests/city/CityFixture.h"

namespace {

struct Sub : ICityEventHandler {
    explicit Sub(std::string n) : name(std::move(n)) {}
    std::string name;
};

// Members are destroyed in reverse order, so the handlers go first, while the system they are
// registered with still exists. The callbacks capture the address of the World, so it must stay
// where it was made.
struct World {
    // Held by pointer so that a scenario can destroy the system ahead of its handlers and put a
    // new one in its place.
    std::unique_ptr<CityEventSystem> system = std::make_unique<CityEventSystem>();
    citytest::AssertCounter asserts;
    std::vector<std::string> trace;
    // Pointers keep each handler at a fixed address while the vector grows, so references returned
    // by add stay valid and one handler can be destroyed alone.
    std::vector<std::unique_ptr<Sub>> subs;  // created in order: A, B, C...

    CityWorldEventSet& set() { return system->CityEnterPlayer; }

    Sub& add(const char* name) {
        subs.push_back(std::make_unique<Sub>(name));
        return *subs.back();
    }
    Sub* sub(std::size_t i) { return subs[i].get(); }

    CityEventCallback say(std::string text) {
        return [this, text = std::move(text)](const CityEventArgs&) {
            trace.push_back(text);
            return true;
        };
    }
    // The second line, with "~", is written after the action and reads the callback's own text. It
    // therefore shows that the callback was kept alive to its end, even when the action removed or
    // destroyed its handler.
    CityEventCallback act(std::string text, std::function<void()> action) {
        return [this, text = std::move(text), action = std::move(action)](const CityEventArgs&) {
            trace.push_back(text);
            action();
            trace.push_back("~" + text);
            return true;
        };
    }
    // The trace is cleared first, so the result covers this fire alone, and it is empty when
    // nobody was called. The fired set must have left its firing state by the time FireEvent
    // returns.
    std::string fire(CityWorldEventSet& s) {
        trace.clear();
        s.FireEvent(CityEnterPlayerArgs{}, true);
        EXPECT_FALSE(s.IsFiring());
        std::string out;
        for (const auto& t : trace) out += (out.empty() ? "" : " ") + t;
        return out;
    }
};

// Counts how often a handler's own list names the set, which would show a registration entered
// twice.
std::size_t listed(const Sub& h, const CityWorldEventSet* s) {
    return static_cast<std::size_t>(std::count(h.GetEventSets().begin(), h.GetEventSets().end(), s));
}

struct Scenario {
    const char* name;
    std::function<std::string(World&)> run;
    const char* expected;
    int changeAsserts;  // RegisterCallback / UnRegisterCallback reports during fires
};

const Scenario kScenarios[] = {
    {"a second register keeps the first callback",
     [](World& w) {
         Sub& a = w.add("A");
         w.set().RegisterCallback(&a, w.say("first"));
         w.set().RegisterCallback(&a, w.say("second"));
         EXPECT_EQ(listed(a, &w.set()), 1u);
         return w.fire(w.set());
     },
     "first", 0},
    {"removing a handler that is not there changes nothing",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         w.set().RegisterCallback(&a, w.say("A"));
         w.set().UnRegisterCallback(&b);
         return w.fire(w.set());
     },
     "A", 0},
    {"register, remove, register leaves a null entry; the end removes once",
     [](World& w) {
         Sub& a = w.add("A");
         w.set().RegisterCallback(&a, w.say("A1"));
         w.set().UnRegisterCallback(&a);
         w.set().RegisterCallback(&a, w.say("A2"));
         // Removing blanks the handler's slot instead of closing the gap, and registering again
         // adds a new slot behind it. Code that walks this list must therefore skip nulls.
         EXPECT_EQ(a.GetEventSets(), (std::vector<CityWorldEventSet*>{nullptr, &w.set()}));
         std::string out = w.fire(w.set());
         // Destroying the handler walks that list, null included, and has to take it out of the
         // set once.
         w.subs.clear();
         EXPECT_EQ(w.set().GetCallbackCount(), 0u);
         return out;
     },
     "A2", 0},
    {"a handler destroyed in three sets is gone from all of them",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         for (CityWorldEventSet* s : {&w.system->CityEnterPlayer, &w.system->CityLeavePlayer, &w.system->CityClickAction}) {
             s->RegisterCallback(&a, w.say("A"));
             s->RegisterCallback(&b, w.say("B"));
         }
         // Destroys A alone, which must unregister from all three sets by itself. The reference a
         // is dead from here on; b stays valid because only its pointer moves within the vector.
         w.subs.erase(w.subs.begin());
         std::string out;
         for (CityWorldEventSet* s : {&w.system->CityEnterPlayer, &w.system->CityLeavePlayer, &w.system->CityClickAction}) {
             EXPECT_EQ(s->GetCallbackCount(), 1u);
             out += (out.empty() ? "" : " | ") + w.fire(*s);
         }
         return out;
     },
     "B | B | B", 0},
    {"delivery follows creation, whatever the registration order",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         Sub& c = w.add("C");
         // Registered as C, A, B but called as A, B, C. A handler's place is settled when it is
         // created, so a caller cannot change the delivery order by registering earlier.
         w.set().RegisterCallback(&c, w.say("C"));
         w.set().RegisterCallback(&a, w.say("A"));
         w.set().RegisterCallback(&b, w.say("B"));
         return w.fire(w.set());
     },
     "A B C", 0},
    {"a later handler registered during a fire is called in it, and reported",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         // B comes after A in the order, so the running fire still reaches it. The second fire
         // registers B again, which changes nothing because it is already there, and so the two
         // fires together give one report and not two.
         w.set().RegisterCallback(&a, w.act("A", [&w, &b] { w.set().RegisterCallback(&b, w.say("B")); }));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "A ~A B | A ~A B", 1},
    {"one removed before its turn is not called",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         // B's turn has not come when A removes it, so the fire must pass over it although it was
         // registered when the fire began.
         w.set().RegisterCallback(&a, w.act("A", [&w, &b] { w.set().UnRegisterCallback(&b); }));
         w.set().RegisterCallback(&b, w.say("B"));
         return w.fire(w.set());
     },
     "A ~A", 1},
    {"a handler leaving in its own callback finishes it",
     [](World& w) {
         Sub& a = w.add("A");
         Sub& b = w.add("B");
         w.set().RegisterCallback(&a, w.act("A", [&w, &a] { w.set().UnRegisterCallback(&a); }));
         w.set().RegisterCallback(&b, w.say("B"));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "A ~A B | B", 1},
    {"a handler destroyed in its own callback finishes it",
     [](World& w) {
         w.add("A");
         Sub& b = w.add("B");
         // The slot is reset and not erased, so the vector is left alone while its handler is
         // being destroyed. The handler's end unregisters it in the middle of the fire, which
         // accounts for the one report. The second fire finds only B.
         w.set().RegisterCallback(w.sub(0), w.act("A", [&w] { w.subs[0].reset(); }));
         w.set().RegisterCallback(&b, w.say("B"));
         std::string first = w.fire(w.set());
         return first + " | " + w.fire(w.set());
     },
     "A ~A B | B", 1},
    {"the system destroyed first detaches its handlers",
     [](World& w) {
         Sub& a = w.add("A");
         w.system->CityLeavePlayer.RegisterCallback(&a, w.say("A"));
         w.system.reset();
         // The dying set blanks its slot in the handler's list. Without that, A's own end would
         // later reach into a set that no longer exists. The new system starts without
         // subscribers, so the fire returns an empty trace.
         EXPECT_EQ(a.GetEventSets(), (std::vector<CityWorldEventSet*>{nullptr}));
         w.system = std::make_unique<CityEventSystem>();
         return w.fire(w.system->CityLeavePlayer);
     },
     "", 0},
    {"a set without subscribers does nothing",
     [](World& w) { return w.fire(w.system->CitySendCityStop); }, "", 0},
};

TEST(CityEventBus, Scenarios) {
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        // A new World for each scenario keeps handlers, traces and report counts from carrying
        // over.
        World w;
        EXPECT_EQ(s.run(w), s.expected);
        EXPECT_EQ(w.asserts.count("RegisterCallback") + w.asserts.count("UnRegisterCallback"), s.changeAsserts);
    }
}

TEST(CityEventBus, SetsAreListedInMemberOrder) {
    // The list is compared element by element, so adding, removing or moving a set in the system
    // means changing this list too.
    CityEventSystem system;
    const std::vector<CityWorldEventSet*> expected{&system.CityThumbnailMove, &system.CityClickAction,
                                              &system.CitySendCityMove,  &system.CitySendCityStop,
                                              &system.CitySendPlayAction, &system.CityEnterPlayer,
                                              &system.CityLeavePlayer};
    EXPECT_EQ(system.GetAllEventSets(), expected);
}

TEST(CityEventBus, SingletonReportsEachMisuseAndGoesOn) {
    citytest::AssertCounter asserts;
    // This needs no other system to be alive. Asking for the instance then gives null and one
    // report, and the test goes on.
    EXPECT_EQ(CitySingleton<CityEventSystem>::Instance(), nullptr);
    EXPECT_EQ(asserts.count("Instance"), 1);
    {
        CityEventSystem first;
        EXPECT_EQ(CitySingleton<CityEventSystem>::Instance(), &first);
        {
            // The second system is reported but still takes the place, so the pointer moves to it
            // while the first one lives on.
            CityEventSystem second;
            EXPECT_EQ(asserts.count("CitySingleton"), 1);
            EXPECT_EQ(CitySingleton<CityEventSystem>::ms_Singleton, &second);
        }
        // The second one's end cleared its own place; the first one's end finds none.
        EXPECT_EQ(CitySingleton<CityEventSystem>::ms_Singleton, nullptr);
    }
    EXPECT_EQ(asserts.count("~CitySingleton"), 1);
    EXPECT_EQ(asserts.count("Instance"), 1);
}

}  // namespace
