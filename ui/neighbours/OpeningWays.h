#pragma once

// The app's own functions that open a window in code of no window (the store's opener, a public
// opener its callers reach through a seam, the lobby's guide): each registers itself where it is
// defined, with its parameters' names as it declares them, so what must reach every window (the
// fresh-open check) runs it as the app does, on values it takes from the stores by those names
// (an id of the table the name's stem names). A node parameter is the scene it runs in; a member
// function runs on that scene.
//
//   [[maybe_unused]] const bool kStoreOpener =
//       ui::neighbours::OpeningWays::add<&NewStore::openNewStorePublic>({"page", "subTab", "id", "idIsItem"});

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "ui/neighbours/WindowOpening.h"

namespace ui::neighbours {

class OpeningWays {
public:
    enum class Kind { kBool, kInteger, kEnum, kNumber, kText, kNode };
    struct Parameter {
        std::string name;
        Kind kind = Kind::kInteger;
    };
    struct Way {
        // Its qualified name ("NewStore::openNewStorePublic"), as the site of a maker written in
        // it begins.
        std::string function;
        std::vector<Parameter> parameters;
        // Runs it on one value a parameter but the nodes, which are `scene`; false when a value is
        // of another kind, or a member function finds no object of its class in `scene`.
        bool (*run)(const std::vector<engine::WindowRecord::Value>& values, engine::Node* scene) = nullptr;
    };

    // Registers F with its parameters' names (as many as it has), as a way to itself and to each
    // of Reached: the functions F opens the window through later (a wait for an answer that a
    // frame then opens with, a seam's answer), so a window made in one of them is reached by F.
    template <auto F, auto... Reached>
    static bool add(std::vector<std::string> names);

    // The ways a maker's site is written in: "NewStore::openNewStorePublic(int, bool)" or the name alone.
    static std::vector<Way> waysTo(const std::string& site) {
        std::string name = normalized(site);
        name = name.substr(0, name.find('('));
        auto it = table().find(name);
        return it == table().end() ? std::vector<Way>{} : it->second;
    }

    // Both compilers' spellings of an unnamed namespace as one.
    static std::string normalized(std::string name) {
        for (const char* unnamed : {"{anonymous}", "(anonymous namespace)"})
            for (size_t at = name.find(unnamed); at != std::string::npos; at = name.find(unnamed))
                name.replace(at, std::string_view(unnamed).size(), "anonymous");
        return name;
    }

private:
    static std::map<std::string, std::vector<Way>>& table() {
        static std::map<std::string, std::vector<Way>> t;
        return t;
    }
};

namespace ways {

template <class P>
using Bare = std::remove_cvref_t<P>;

template <class P>
constexpr bool isNode = std::same_as<Bare<P>, engine::Node*> || std::same_as<Bare<P>, const engine::Node*>;

template <class P>
constexpr OpeningWays::Kind kindOf() {
    if constexpr (isNode<P>) return OpeningWays::Kind::kNode;
    else if constexpr (opening::Text<P>) return OpeningWays::Kind::kText;
    else if constexpr (std::same_as<Bare<P>, bool>) return OpeningWays::Kind::kBool;
    else if constexpr (std::is_enum_v<Bare<P>>) return OpeningWays::Kind::kEnum;
    else if constexpr (std::is_floating_point_v<Bare<P>>) return OpeningWays::Kind::kNumber;
    else return OpeningWays::Kind::kInteger;
}

// A parameter as the way is called with it: a node as the scene, the rest as a record keeps it.
template <class P>
using Held = std::conditional_t<isNode<P>, engine::Node*, opening::Stored<P>>;

// A value into an argument; an integer or an enum from either kind of whole number.
template <class T>
bool take(const engine::WindowRecord::Value& value, T& out) {
    if constexpr (std::is_enum_v<T> || (std::is_integral_v<T> && !std::same_as<T, bool>)) {
        if (const auto* i = std::get_if<int64_t>(&value)) return out = static_cast<T>(*i), true;
        if (const auto* u = std::get_if<uint64_t>(&value)) return out = static_cast<T>(*u), true;
        return false;
    } else {
        return opening::read(value, out);
    }
}

// The values into the arguments, the nodes the scene; false when one is of another kind or
// their count is not the parameters'.
template <class... P>
bool fill(std::tuple<Held<P>...>& args, const std::vector<engine::WindowRecord::Value>& values, engine::Node* scene) {
    if constexpr (sizeof...(P) == 0) {
        return values.empty();
    } else {
        size_t next = 0;
        bool ok = true;
        [&]<size_t... I>(std::index_sequence<I...>) {
            auto one = [&]<size_t K>(std::integral_constant<size_t, K>) {
                using A = std::tuple_element_t<K, std::tuple<P...>>;
                if constexpr (isNode<A>) std::get<K>(args) = scene;
                else ok = ok && next < values.size() && take(values[next++], std::get<K>(args));
            };
            (one(std::integral_constant<size_t, I>{}), ...);
        }(std::index_sequence_for<P...>{});
        return ok && next == values.size();
    }
}

template <class F>
struct Signature;

template <class... P>
constexpr bool kRunnable = ((isNode<P> || opening::Argument<P>) && ...);

template <class R, class... P>
struct Signature<R (*)(P...)> {
    static_assert(kRunnable<P...>, "a way runs on nodes (its scene), ids, numbers, enums and text");
    static constexpr size_t kCount = sizeof...(P);
    static std::vector<OpeningWays::Kind> kinds() { return {kindOf<P>()...}; }
    template <auto F>
    static bool run(const std::vector<engine::WindowRecord::Value>& values, engine::Node* scene) {
        std::tuple<Held<P>...> args;
        if (!fill<P...>(args, values, scene)) return false;
        std::apply([](auto&... a) { (void)F(a...); }, args);
        return true;
    }
};

template <class R, class C, class... P>
struct Signature<R (C::*)(P...)> {
    static_assert(kRunnable<P...>, "a way runs on nodes (its scene), ids, numbers, enums and text");
    static constexpr size_t kCount = sizeof...(P);
    static std::vector<OpeningWays::Kind> kinds() { return {kindOf<P>()...}; }
    template <auto F>
    static bool run(const std::vector<engine::WindowRecord::Value>& values, engine::Node* scene) {
        C* object = dynamic_cast<C*>(scene);
        std::tuple<Held<P>...> args;
        if (object == nullptr || !fill<P...>(args, values, scene)) return false;
        std::apply([object](auto&... a) { (void)(object->*F)(a...); }, args);
        return true;
    }
};

template <auto F>
constexpr std::string_view functionName() {
    // gcc spells the parameter "auto F"; a function's address may lead with '&'.
#if defined(__clang__)
    const std::string_view name = opening::templateArgument(__PRETTY_FUNCTION__, "F");
#else
    const std::string_view name = opening::templateArgument(__PRETTY_FUNCTION__, "auto F");
#endif
    return name.substr(0, 1) == "&" ? name.substr(1) : name;
}

}  // namespace ways

template <auto F, auto... Reached>
bool OpeningWays::add(std::vector<std::string> names) {
    using S = ways::Signature<decltype(F)>;
    const std::vector<Kind> kinds = S::kinds();
    Way way;
    way.function = normalized(std::string(ways::functionName<F>()));
    for (size_t i = 0; i < kinds.size(); ++i)
        way.parameters.push_back({i < names.size() ? names[i] : std::string(), kinds[i]});
    way.run = &S::template run<F>;
    (table()[normalized(std::string(ways::functionName<Reached>()))].push_back(way), ...);
    table()[way.function].push_back(std::move(way));
    return true;
}

}  // namespace ui::neighbours
