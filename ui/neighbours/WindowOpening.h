#pragma once

// The one way a window comes up, whoever makes it (a maker, a scene building its parts, a popup
// a window adds, a battle part, a workshop screen, a room):
//
//   auto* popup = ui::neighbours::openWindow<BuyConform>(this, [](int itemId) {
//       BuyConform* w = BuyConform::create();
//       if (w != nullptr) w->initLayer(itemId);
//       return w;
//   }, itemId);
//   if (popup != nullptr) addChild(popup, 10, "BuyConform");
//
// The opening is an act of whatever runs it (engine/base/Acts.h: refused in a redraw and in a
// scene being left), the maker runs in the window's opening, and the window it answers is marked
// as a window's root with how it was opened (engine/WindowRecord.h), so that its close, removal
// or hiding is an act of its own and a fresh copy can be made from the record.
//
// A window opens on ids, numbers, enums and text: what it shows of a record it looks up by id
// at each draw and press, so the compiler refuses any other argument. The maker captures
// nothing; what it needs comes in the arguments, which is what lets a copy be made again.
//
// Each class opened so registers itself at start-up (WindowClasses below): the set of window
// classes is the build's, with no list to keep. A node that only draws inside its window (a
// cell, a bar) says so by deriving from WindowPart.

#include <cxxabi.h>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/WindowPart.h"
#include "engine/WindowRecord.h"
#include "engine/base/Acts.h"

namespace ui::neighbours {

// A node of window code that is no window of its own: it draws inside the window that holds it.
using WindowPart = engine::WindowPart;

namespace opening {

// Runs `run(state)` in the opening of a window of `className` when an opening may run here;
// false, and nothing run, when it is refused. Compiled with the door key (WindowOpening.cpp):
// the templates here are made in window files, which push no context themselves.
bool runOpening(const std::string& className, void (*run)(void* state), void* state);

// `make()` in the opening of a window of `className`, as above.
// The frames' time now (engine::Director::getElapsedMs), which an opening's record is stamped with.
int64_t elapsedMs();

template <class Make>
bool inOpening(const std::string& className, Make& make) {
    return runOpening(className, [](void* state) { (*static_cast<Make*>(state))(); }, &make);
}

template <class T>
using Bare = std::remove_cvref_t<T>;

template <class T>
concept Text = std::same_as<Bare<T>, std::string> || std::same_as<Bare<T>, std::string_view> ||
               std::same_as<std::decay_t<T>, const char*> || std::same_as<std::decay_t<T>, char*>;

// What a window may be opened on.
template <class T>
concept Argument = std::is_arithmetic_v<Bare<T>> || std::is_enum_v<Bare<T>> || Text<T>;

// As the record keeps it and the maker takes it: a text as a string, the rest as it is.
template <class T>
using Stored = std::conditional_t<Text<T>, std::string, Bare<T>>;

inline std::string demangled(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return out;
}

inline std::string withoutNamespaces(const std::string& name) {
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// A template's one argument as the compiler spells it in a function's pretty name, after
// "[with T = " (gcc) or "[T = " (clang) for the parameter T.
constexpr std::string_view templateArgument(std::string_view pretty, std::string_view parameter) {
#if defined(__clang__)
    const std::string_view lead = "[";
#else
    const std::string_view lead = "[with ";
#endif
    size_t at = pretty.find(lead);
    at = at == std::string_view::npos ? pretty.size() : at + lead.size();
    at = pretty.find(parameter, at);
    at = at == std::string_view::npos ? pretty.size() : at + parameter.size();
    at = std::min(pretty.size(), at + 3);  // " = "
    const size_t end = pretty.find_first_of(";]", at);
    return pretty.substr(at, (end == std::string_view::npos ? pretty.size() : end) - at);
}

// The name of a class its caller may know by declaration alone (a seam names the window its
// answer opens, which it cannot include), as the compiler spells the template argument.
template <class T>
constexpr std::string_view declaredName() {
    return templateArgument(__PRETTY_FUNCTION__, "T");
}

template <class T>
std::string typeName() {
    if constexpr (std::same_as<T, std::string>) return "text";
    else if constexpr (std::same_as<T, bool>) return "bool";
    else return withoutNamespaces(demangled(typeid(T)));
}

template <class T>
engine::WindowRecord::Value valueOf(const T& v) {
    if constexpr (std::same_as<T, std::string>) return v;
    else if constexpr (std::same_as<T, bool>) return v;
    else if constexpr (std::is_enum_v<T>) return valueOf(static_cast<std::underlying_type_t<T>>(v));
    else if constexpr (std::is_floating_point_v<T>) return static_cast<double>(v);
    else if constexpr (std::is_signed_v<T>) return static_cast<int64_t>(v);
    else return static_cast<uint64_t>(v);
}

// The recorded value back as the maker takes it; false when the record holds another kind.
template <class T>
bool read(const engine::WindowRecord::Value& value, T& out) {
    if constexpr (std::same_as<T, std::string> || std::same_as<T, bool>) {
        const T* v = std::get_if<T>(&value);
        if (v != nullptr) out = *v;
        return v != nullptr;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!read(value, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        const double* v = std::get_if<double>(&value);
        if (v != nullptr) out = static_cast<T>(*v);
        return v != nullptr;
    } else if constexpr (std::is_signed_v<T>) {
        const int64_t* v = std::get_if<int64_t>(&value);
        if (v != nullptr) out = static_cast<T>(*v);
        return v != nullptr;
    } else {
        const uint64_t* v = std::get_if<uint64_t>(&value);
        if (v != nullptr) out = static_cast<T>(*v);
        return v != nullptr;
    }
}

}  // namespace opening

// The class name a window is opened and known under: its class without its namespaces, or the
// kWindowClass a window made from a layout alone names itself by (never a name a base class
// hands down, as a kClassName would be).
template <class Window>
std::string windowClassName() {
    if constexpr (requires { Window::kWindowClass; }) return std::string(Window::kWindowClass);
    else return opening::withoutNamespaces(opening::demangled(typeid(Window)));
}

// Every window class the build opens through openWindow, each with the ways it is made from a
// record (one per maker and argument list).
class WindowClasses {
public:
    struct Maker {
        std::string className;
        std::string arguments;  // the argument types, "int, text"
        // The code that opens it: the function its maker is written in ("CBagView::onUse(...)"),
        // so a class opened only inside another window names that window.
        std::string site;
        engine::Node* (*again)(const engine::WindowRecord& record, const engine::Node* owner) = nullptr;
    };
    static bool add(Maker maker) {
        table()[maker.className].push_back(std::move(maker));
        return true;
    }
    // Every class, in name order.
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& [name, makers] : table()) out.push_back(name);
        return out;
    }
    static bool knows(const std::string& className) { return table().count(className) != 0; }
    static std::vector<Maker> makersOf(const std::string& className) {
        auto it = table().find(className);
        return it == table().end() ? std::vector<Maker>{} : it->second;
    }
    // The window classes a class is opened in, by the owner's type where the opening's code
    // hands it one (a press of the owner, or a public opener its owner calls on itself).
    static bool addOwner(const std::string& className, const std::string& ownerClass) {
        std::vector<std::string>& owners = ownerTable()[className];
        for (const std::string& o : owners)
            if (o == ownerClass) return true;
        owners.push_back(ownerClass);
        return true;
    }
    static std::vector<std::string> ownersOf(const std::string& className) {
        auto it = ownerTable().find(className);
        return it == ownerTable().end() ? std::vector<std::string>{} : it->second;
    }
    // Every class some owner was registered for, in name order.
    static std::vector<std::string> ownedClasses() {
        std::vector<std::string> out;
        for (const auto& [name, owners] : ownerTable()) out.push_back(name);
        return out;
    }
    // A fresh copy of a recorded window, opened again on the same arguments (the caller adds
    // it under the owner); null when its record names no maker or the opening is refused.
    static engine::Node* again(const engine::WindowRecord& record, const engine::Node* owner) {
        return record.again != nullptr ? record.again(record, owner) : nullptr;
    }

private:
    static std::map<std::string, std::vector<Maker>>& table() {
        static std::map<std::string, std::vector<Maker>> t;
        return t;
    }
    static std::map<std::string, std::vector<std::string>>& ownerTable() {
        static std::map<std::string, std::vector<std::string>> t;
        return t;
    }
};

namespace opening {

// The record of an opening by `owner` (a node of the window or scene that opens it; null: the
// window of the context that runs the opening).
inline std::shared_ptr<engine::WindowRecord> recordOf(const std::string& className, const engine::Node* owner) {
    auto r = std::make_shared<engine::WindowRecord>();
    r->className = className;
    r->openedAtMs = elapsedMs();
    if (owner != nullptr) {
        const engine::Node* window = owner->owningWindow();
        r->ownerClass = window->className();
        r->ownerName = window->windowName();
        r->ownerRecord = window->sharedWindowRecord();
    } else if (std::optional<engine::acts::Running> running = engine::acts::current()) {
        r->ownerName = running->window;
    }
    return r;
}

template <class Window, class Make, class... Args>
auto open(const engine::Node* owner, const Args&... args);

template <class Window, class Make, class... Args>
struct Registration {
    static engine::Node* again(const engine::WindowRecord& record, const engine::Node* owner) {
        if (record.arguments.size() != sizeof...(Args)) return nullptr;
        std::tuple<Args...> values;
        bool ok = true;
        [&]<size_t... I>(std::index_sequence<I...>) {
            ok = (read(record.arguments[I].value, std::get<I>(values)) && ...);
        }(std::index_sequence_for<Args...>{});
        if (!ok) return nullptr;
        return std::apply([&](const Args&... a) -> engine::Node* { return open<Window, Make, Args...>(owner, a...); },
                          values);
    }
    static std::string arguments() {
        std::string out;
        ((out += (out.empty() ? "" : ", ") + typeName<Args>()), ...);
        return out;
    }
    // The maker's own type names the function it is written in: "Owner::press(...)::{lambda()#1}"
    // as gcc names a lambda, "Owner::press(...)::$_0" as clang does.
    static std::string site() {
        const std::string maker = demangled(typeid(Make));
        size_t lambda = maker.rfind("::{lambda");
        if (lambda == std::string::npos) lambda = maker.rfind("::$_");
        return lambda == std::string::npos ? std::string() : maker.substr(0, lambda);
    }
    static inline const bool registered =
        WindowClasses::add({windowClassName<Window>(), arguments(), site(), &again});
};

// That windows of class Window open in windows of type Owner: registered where an opening is
// handed its owner by type. An engine node or a part names no window. Where the window class is
// only declared (a seam's opening), it goes by the name its declaration spells.
template <class Owner>
bool addOwner(const std::string& window) {
    if constexpr (std::is_base_of_v<WindowPart, Owner>) {
        return false;
    } else {
        if (demangled(typeid(Owner)).rfind("engine::", 0) == 0) return false;
        const std::string owner = windowClassName<Owner>();
        return owner != window && WindowClasses::addOwner(window, owner);
    }
}
template <class Window, class Owner>
struct OwnerRegistration {
    static inline const bool registered = addOwner<Owner>(windowClassName<Window>());
};
template <class Window, class Owner>
struct DeclaredOwnerRegistration {
    static inline const bool registered = addOwner<Owner>(withoutNamespaces(std::string(declaredName<Window>())));
};

template <class Window, class Make, class... Args>
auto open(const engine::Node* owner, const Args&... args) {
    (void)Registration<Window, Make, Args...>::registered;
    using Made = decltype(Make{}(args...));
    const std::string className = windowClassName<Window>();
    Made window = nullptr;
    auto make = [&] { window = Make{}(args...); };
    if (!inOpening(className, make)) return static_cast<Made>(nullptr);
    if (window != nullptr) {
        std::shared_ptr<engine::WindowRecord> record = recordOf(className, owner);
        (record->arguments.push_back({typeName<Args>(), valueOf(args)}), ...);
        record->again = &Registration<Window, Make, Args...>::again;
        window->markWindowRoot(std::move(record));
    }
    return window;
}

}  // namespace opening

// Opens a window of class `Window` on `args`: `make` (capturing nothing) makes it from them and
// answers it, or null; null too when the opening is refused. `owner` is a node of the window or
// scene that opens it (null: the window whose press, timer or answer runs the opening).
template <class Window, class Owner, class Make, class... Args>
    requires std::derived_from<Owner, engine::Node>
auto openWindow(const Owner* owner, Make, const Args&... args) {
    (void)opening::OwnerRegistration<Window, std::remove_cv_t<Owner>>::registered;
    static_assert((opening::Argument<Args> && ...),
                  "a window opens on ids, numbers, enums and text, never on a record or a pointer into a "
                  "store: hand it the id and look the record up at each draw and press");
    static_assert(std::is_empty_v<Make> && std::is_default_constructible_v<Make>,
                  "a window's maker captures nothing: a fresh copy is made again from its opening "
                  "arguments alone");
    if constexpr ((opening::Argument<Args> && ...) && std::is_empty_v<Make> &&
                  std::is_default_constructible_v<Make>) {
        return opening::open<Window, Make, opening::Stored<Args>...>(owner, opening::Stored<Args>(args)...);
    } else {
        return static_cast<engine::Node*>(nullptr);
    }
}

template <class Window, class Make, class... Args>
auto openWindow(std::nullptr_t, Make make, const Args&... args) {
    return openWindow<Window>(static_cast<const engine::Node*>(nullptr), make, args...);
}

// The owner a public opener is handed (its owners call it on themselves): the owner's type,
// taken where it is called, is registered as a window the class opens in, as an opening's own
// owner argument registers it. The class may be declared alone: a seam whose answer opens it
// takes the owner so, and its callers register as the answer's own callers would.
//
//   static CustomInviteMsgHUD* Open(ui::neighbours::OpenedIn<CustomInviteMsgHUD> parent, int type);
//   CustomInviteMsgHUD::Open(this, kRecruitMsgType);   // in GuildMainHUD: opened in GuildMainHUD
template <class Window>
class OpenedIn {
public:
    template <class Owner>
        requires std::derived_from<Owner, engine::Node>
    OpenedIn(Owner* owner) : node_(owner) {  // NOLINT: taken as the owner it is
        (void)opening::DeclaredOwnerRegistration<Window, std::remove_cv_t<Owner>>::registered;
    }
    OpenedIn(std::nullptr_t) {}  // NOLINT
    engine::Node* get() const { return node_; }

private:
    engine::Node* node_ = nullptr;
};

// A stand-in's opening by class name alone (a test's window installed by name): recorded with
// its class and owner, but no copy can be made from it.
template <class Make>
engine::Node* openAsWindow(const std::string& className, Make&& make, const engine::Node* owner = nullptr) {
    engine::Node* window = nullptr;
    auto run = [&] { window = std::forward<Make>(make)(); };
    if (!opening::inOpening(className, run)) return nullptr;
    if (window != nullptr) window->markWindowRoot(opening::recordOf(className, owner));
    return window;
}

}  // namespace ui::neighbours
