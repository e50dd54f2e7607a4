#pragma once

// The room lobby and matchmaking screens as the lobby opens them: the difficulty window, the
// matching wait window, the invitation list and the room lobby. Windows are made by class name
// ("DifficultyHUD", "MatchingView", "GroupInvite", "GameLobby", ...) through WindowMakers; the
// operations on a made window go through this interface. Until their issue lands no maker is
// installed and nothing opens.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/WindowRecord.h"
#include "events/LogicEventArgs.h"
#include "engine/base/Log.h"
#include "ui/neighbours/OpeningKinds.h"
#include "ui/neighbours/WindowOpening.h"
#include "util/Seams.h"

namespace engine {
class Node;
}

namespace ui::neighbours {

// Windows by class name: a maker answers a new, autoreleased window that has run its engine
// init, or null when that failed. Each class's maker opens it the one way (WindowOpening.h), so
// its class is registered and its record made. On the ledger as a holder of slots by name: every
// class installed, and every class asked for that nobody installed, whose null is a default that
// ran.
//
// A class is made one of two ways. A bare maker (`install`) makes a window its opener sets up
// after (`make`): its record offers no copy. An opening (`installOpening`) makes the window whole
// on its arguments, ids, numbers, enums and text (`open`): the record holds them, and a copy is
// made again from it. A class installed with openings alone has no bare maker, so `make` refuses
// it and nothing can set one of its windows up after it came.
class WindowMakers {
public:
    using Maker = std::function<engine::Node*(const engine::Node* owner)>;
    // The class's maker, under the class's name; `make` captures nothing.
    template <class Window, class Make>
    static void install(Make) {
        (void)declared_;
        table()[windowClassName<Window>()] = [](const engine::Node* owner) -> engine::Node* {
            return openWindow<Window>(owner, Make{});
        };
        standIns().erase(windowClassName<Window>());
    }
    // An opening of the class on the arguments `make` takes (capturing nothing), under the
    // class's name beside its other openings; one on the same argument types replaces it.
    // `Kinds`, one per argument when given, say what each holds (OpeningKinds.h).
    template <class Window, class... Kinds, class Make>
    static void installOpening(Make) {
        (void)declared_;
        installOpeningOn<Window, Make, Kinds...>(
            static_cast<typename CallOf<decltype(&Make::operator())>::Args*>(nullptr));
    }
    // A stand-in by name (a test's double): it stands for the class whether made bare or opened
    // on arguments (which it drops); its openings are recorded, but no copy is made from the
    // record.
    static void install(const std::string& className, std::function<engine::Node*()> standIn) {
        (void)declared_;
        table()[className] = [className, standIn = std::move(standIn)](const engine::Node* owner) {
            return openAsWindow(className, standIn, owner);
        };
        openings().erase(className);
        standIns().insert(className);
    }
    static void remove(const std::string& className) {
        table().erase(className);
        openings().erase(className);
        standIns().erase(className);
    }
    // Null for a class nobody installed, and for an opening refused where it runs. `owner` is a
    // node of the window or scene that opens it (null: the window whose press or answer runs it).
    static engine::Node* make(const std::string& className, const engine::Node* owner = nullptr) {
        (void)declared_;
        auto it = table().find(className);
        if (it != table().end() && it->second) return withoutAgain(it->second(owner));
        if (const auto o = openings().find(className); o != openings().end() && !o->second.empty()) {
            engine::log("WindowMakers: %s opens whole on its arguments (%s); no bare one is made to set up after\n",
                        className.c_str(), o->second.front().arguments.c_str());
            return nullptr;
        }
        missed().insert(className);
        korvo_util::seams::ranDefault(
            korvo_util::seams::noteNamedDefault(korvo_util::seams::typeName(typeid(WindowMakers)) + "::" + className));
        return nullptr;
    }
    // Opens a window of the class on `args` through its opening on those argument types (a text
    // as a string); null for a class with no such opening, and for an opening refused where it
    // runs. `owner` as for make.
    template <class... Args>
    static engine::Node* open(const std::string& className, const engine::Node* owner, const Args&... args) {
        (void)declared_;
        static_assert((opening::Argument<Args> && ...),
                      "a window opens on ids, numbers, enums and text, never on a record or a pointer into a store");
        using Signature = std::tuple<opening::Stored<Args>...>;
        const auto o = openings().find(className);
        if (o != openings().end())
            for (const Opening& each : o->second)
                if (each.signature == typeid(Signature))
                    return (*static_cast<const OpenOn<opening::Stored<Args>...>*>(each.open.get()))(
                        owner, opening::Stored<Args>(args)...);
        if (standIns().count(className) != 0) return table()[className](owner);
        if (o != openings().end() || table().count(className) != 0) {
            engine::log("WindowMakers: %s has no opening on (%s)\n", className.c_str(),
                        argumentTypes<opening::Stored<Args>...>().c_str());
            return nullptr;
        }
        missed().insert(className);
        korvo_util::seams::ranDefault(
            korvo_util::seams::noteNamedDefault(korvo_util::seams::typeName(typeid(WindowMakers)) + "::" + className));
        return nullptr;
    }
    // The argument types of each opening of the class ("int, bool"; "" for one on none).
    static std::vector<std::string> openingsOf(const std::string& className) {
        std::vector<std::string> out;
        if (const auto o = openings().find(className); o != openings().end())
            for (const Opening& each : o->second) out.push_back(each.arguments);
        return out;
    }
    // The kinds of each opening's arguments, in the order of openingsOf: an argument of no kind
    // by its type ("PetTeam, bool").
    static std::vector<std::vector<std::string>> kindsOf(const std::string& className) {
        std::vector<std::vector<std::string>> out;
        if (const auto o = openings().find(className); o != openings().end())
            for (const Opening& each : o->second) out.push_back(each.kinds);
        return out;
    }
    // Opens a window of the class through its opening on those kinds, on `values` (one per
    // argument, as a record keeps them); null for a class with no such opening, for a value of
    // another type than its argument's, and for an opening refused where it runs.
    static engine::Node* openOn(const std::string& className, const engine::Node* owner,
                                const std::vector<std::string>& kinds,
                                const std::vector<engine::WindowRecord::Value>& values) {
        (void)declared_;
        const auto o = openings().find(className);
        if (o != openings().end())
            for (const Opening& each : o->second)
                if (each.kinds == kinds) {
                    engine::Node* w = each.fromValues(owner, values);
                    if (w == nullptr && values.size() != kinds.size())
                        engine::log("WindowMakers: %s takes %zu arguments, not %zu\n", className.c_str(),
                                    kinds.size(), values.size());
                    return w;
                }
        if (standIns().count(className) != 0) return table()[className](owner);
        engine::log("WindowMakers: %s has no opening on those kinds\n", className.c_str());
        return nullptr;
    }
    // Every class name installed now, by a maker or an opening, in name order.
    static std::vector<std::string> names() {
        std::set<std::string> out;
        for (const auto& [name, maker] : table())
            if (maker) out.insert(name);
        for (const auto& [name, each] : openings())
            if (!each.empty()) out.insert(name);
        return {out.begin(), out.end()};
    }
private:
    template <class F>
    struct CallOf;
    template <class C, class R, class... A>
    struct CallOf<R (C::*)(A...) const> {
        using Args = std::tuple<std::remove_cvref_t<A>...>;
    };
    template <class... A>
    static std::string argumentTypes() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + opening::typeName<A>()), ...);
        return out;
    }
    template <class... A>
    using OpenOn = std::function<engine::Node*(const engine::Node* owner, const A&... args)>;
    using Values = std::vector<engine::WindowRecord::Value>;
    struct Opening {
        std::type_index signature;
        std::string arguments;
        std::shared_ptr<const void> open;  // an OpenOn<A...> of the signature's types
        std::vector<std::string> kinds;
        engine::Node* (*fromValues)(const engine::Node* owner, const Values& values) = nullptr;
    };
    // Whether kind K tags an argument of type A.
    template <class K, class A>
    static constexpr bool kindFits() {
        if constexpr (std::is_same_v<K, kind::Plain>)
            return true;
        else if constexpr (requires { typename K::Type; })
            return std::is_same_v<typename K::Type, opening::Stored<A>>;
        else
            return false;
    }
    template <class K, class A>
    static std::string kindName() {
        if constexpr (std::is_same_v<K, kind::Plain>)
            return opening::typeName<opening::Stored<A>>();
        else
            return opening::typeName<K>();
    }
    template <class Window, class Make, class... Kinds, class... A>
    static void installOpeningOn(std::tuple<A...>*) {
        static_assert((opening::Argument<A> && ...),
                      "a window opens on ids, numbers, enums and text, never on a record or a pointer into a store");
        static_assert(sizeof...(Kinds) == 0 || sizeof...(Kinds) == sizeof...(A),
                      "an opening's kinds name each of its arguments, or none");
        std::vector<std::string> kinds;
        if constexpr (sizeof...(Kinds) == 0) {
            kinds = {opening::typeName<opening::Stored<A>>()...};
        } else if constexpr (sizeof...(Kinds) == sizeof...(A)) {
            static_assert((kindFits<Kinds, A>() && ...),
                          "a kind tags an argument of the plain type it names");
            kinds = {kindName<Kinds, A>()...};
        }
        auto open = std::make_shared<const OpenOn<opening::Stored<A>...>>(
            [](const engine::Node* owner, const opening::Stored<A>&... args) -> engine::Node* {
                return openWindow<Window>(owner, Make{}, args...);
            });
        auto fromValues = [](const engine::Node* owner, const Values& values) -> engine::Node* {
            if (values.size() != sizeof...(A)) return nullptr;
            std::tuple<opening::Stored<A>...> args;
            bool ok = true;
            [&]<size_t... I>(std::index_sequence<I...>) {
                ok = (opening::read(values[I], std::get<I>(args)) && ...);
            }
            (std::index_sequence_for<A...>{});
            if (!ok) {
                engine::log("WindowMakers: %s opened on a value of another type than its argument's\n",
                            windowClassName<Window>().c_str());
                return nullptr;
            }
            return std::apply(
                [owner](const opening::Stored<A>&... a) -> engine::Node* {
                    return openWindow<Window>(owner, Make{}, a...);
                },
                args);
        };
        if (standIns().erase(windowClassName<Window>()) != 0) table().erase(windowClassName<Window>());
        std::vector<Opening>& each = openings()[windowClassName<Window>()];
        const std::type_index signature = typeid(std::tuple<opening::Stored<A>...>);
        std::erase_if(each, [&](const Opening& o) { return o.signature == signature; });
        each.push_back({signature, argumentTypes<opening::Stored<A>...>(), std::move(open), std::move(kinds),
                        +fromValues});
    }
    static std::set<std::string>& standIns() {
        static std::set<std::string> t;
        return t;
    }
    static std::map<std::string, std::vector<Opening>>& openings() {
        static std::map<std::string, std::vector<Opening>> t;
        return t;
    }
    // A window made by name is set up by whoever asked for it, after the maker and outside the
    // record: no copy is made from a record that holds only the making.
    static engine::Node* withoutAgain(engine::Node* window) {
        if (window == nullptr || window->windowRecord() == nullptr || window->windowRecord()->again == nullptr) return window;
        auto record = std::make_shared<engine::WindowRecord>(*window->windowRecord());
        record->again = nullptr;
        window->markWindowRoot(std::move(record));
        return window;
    }
    static std::map<std::string, Maker>& table() {
        static std::map<std::string, Maker> t;
        return t;
    }
    static std::set<std::string>& missed() {
        static std::set<std::string> m;
        return m;
    }
    static std::vector<korvo_util::seams::Slot> slots() {
        std::vector<korvo_util::seams::Slot> out;
        for (const std::string& name : names()) out.push_back({name, true});
        for (const std::string& name : missed())
            if (auto it = table().find(name); (it == table().end() || !it->second) && !openings().count(name))
                out.push_back({name, false});
        return out;
    }
    static const bool declared_;
};
inline const bool WindowMakers::declared_ = korvo_util::seams::declareSlots(typeid(WindowMakers), &WindowMakers::slots);

class MatchScreensCalls {
public:
    virtual ~MatchScreensCalls() = default;
    // (The difficulty window opens whole through WindowMakers::open.)
    // (The matching wait window opens whole through WindowMakers::open, on its form and its
    // expected seconds.)
    // MatchingView::searchEnded on the search's end `end` (the default removes it).
    virtual void closeMatchingView(engine::Node* view, const LogicEventArgs& end);
    // (The invitation list opens whole through WindowMakers::open and draws the team store's
    // invitations.)
};

}  // namespace ui::neighbours

#include "engine/Node.h"

inline void ui::neighbours::MatchScreensCalls::closeMatchingView(engine::Node* view, const LogicEventArgs&) {
    SEAM_DEFAULT();
    if (view != nullptr) view->removeFromParentAndCleanup(true);
}
