#include "ui/lobby/LobbyWindows.h"

#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace lobby {

namespace {

// `make()` run in the opening of a window of `className`: null when the opening is refused.
template <class Make>
engine::Node* opened(const std::string& className, Make make) {
    engine::Node* window = nullptr;
    auto run = [&] { window = make(); };
    ui::neighbours::opening::inOpening(className, run);
    return window;
}

// A panel init, told apart from any other init by its type.
struct PanelInit {
    // Owned: a watch may keep the init after the name it was made from is gone.
    std::string className;
    int arg;
    // A package popup's second number, and the delay of its showing.
    std::optional<int> second;
    float showAfter = 0.f;
    bool operator()(engine::Node* w) const {
        auto& calls = ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get();
        if (!second) return calls.initPanel(className.c_str(), w, arg);
        if (!calls.initPanel2(className.c_str(), w, arg, *second)) return false;
        if (showAfter > 0.f) {
            w->setVisible(false);
            w->scheduleOnce([w](float) { w->setVisible(true); }, showAfter, kShowKey);
        }
        return true;
    }
    static constexpr const char* kShowKey = "ShowPanel";
};

// A panel's opening is its maker's and its init's: the record the maker wrote takes the init's
// numbers, so a copy is made again the same way (made by name, then set up with them).
void recordPanel(engine::Node* window, const PanelInit& panel);

engine::Node* panelAgain(const engine::WindowRecord& record, const engine::Node* owner) {
    const auto number = [&](size_t k) -> const int64_t* {
        return k < record.arguments.size() ? std::get_if<int64_t>(&record.arguments[k].value) : nullptr;
    };
    const int64_t* arg = number(0);
    if (arg == nullptr || (record.arguments.size() != 1 && record.arguments.size() != 3)) return nullptr;
    PanelInit panel{record.className, static_cast<int>(*arg), std::nullopt, 0.f};
    if (record.arguments.size() == 3) {
        const int64_t* second = number(1);
        const double* showAfter = std::get_if<double>(&record.arguments[2].value);
        if (second == nullptr || showAfter == nullptr) return nullptr;
        panel.second = static_cast<int>(*second);
        panel.showAfter = static_cast<float>(*showAfter);
    }
    return opened(record.className, [&]() -> engine::Node* {
        engine::Node* window = ui::neighbours::WindowMakers::make(record.className, owner);
        if (window == nullptr) return nullptr;
        window->retain();
        if (!panel(window)) {
            window->release();
            return nullptr;
        }
        recordPanel(window, panel);
        window->autorelease();
        return window;
    });
}

void recordPanel(engine::Node* window, const PanelInit& panel) {
    auto record = std::make_shared<engine::WindowRecord>();
    if (const engine::WindowRecord* made = window->windowRecord()) *record = *made;
    record->className = panel.className;
    record->arguments = {{"int", int64_t{panel.arg}}};
    if (panel.second) {
        record->arguments.push_back({"int", int64_t{*panel.second}});
        record->arguments.push_back({"float", double{panel.showAfter}});
    }
    record->again = &panelAgain;
    window->markWindowRoot(std::move(record));
}

PanelOpened& panelWatch() {
    static PanelOpened watch;
    return watch;
}

}  // namespace

void watchPanelOpenings(PanelOpened watch) { panelWatch() = std::move(watch); }

engine::Node* openWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                         const WindowInit& init) {
    if (holder == nullptr) return nullptr;
    return opened(className, [&] {
        holder->removeChildByName(name, true);
        return addWindow(holder, className, name, z, init);
    });
}

engine::Node* addWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                        const WindowInit& init) {
    if (holder == nullptr) return nullptr;
    // The window's init and its entering run in its opening too.
    return opened(className, [&]() -> engine::Node* {
        engine::Node* window = ui::neighbours::WindowMakers::make(className, holder);
        if (window == nullptr) {
            engine::log("openWindow: no %s could be made\n", className.c_str());
            return nullptr;
        }
        // The maker hands the window over autoreleased; holding it here keeps a failed one from
        // outliving this call and a good one alive until the holder owns it.
        window->retain();
        if (init && !init(window)) {
            engine::log("openWindow: %s failed to initialise; not opened\n", className.c_str());
            window->release();
            return nullptr;
        }
        const auto* panel = init.target<PanelInit>();
        if (panel != nullptr && className == panel->className) recordPanel(window, *panel);
        holder->addChild(window, z, name);
        // Told while the window is held: one its entering closed is gone after the release.
        if (panel != nullptr && panelWatch() && window->getParent() == holder && className == panel->className)
            panelWatch()(window, className, init);
        window->release();
        return window;
    });
}

engine::Node* openMadeWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                             bool replace, const WindowMake& make) {
    if (holder == nullptr) return nullptr;
    return opened(className, [&]() -> engine::Node* {
        if (replace) holder->removeChildByName(name, true);
        engine::Node* window = make ? make(holder) : nullptr;
        if (window == nullptr) {
            engine::log("openWindow: no %s could be made\n", className.c_str());
            return nullptr;
        }
        // Held until the holder owns it; told to no panel watch, as its record makes its copy.
        window->retain();
        holder->addChild(window, z, name);
        window->release();
        return window;
    });
}

WindowInit panelInit(const char* className, int arg) { return PanelInit{className, arg, std::nullopt, 0.f}; }

WindowInit panelInit2(const char* className, int a, int b, float showAfter) {
    return PanelInit{className, a, b, showAfter};
}

engine::Node* openCreatorPageOn(engine::Node* holder, const LogicEventArgs& args, const Place& place) {
    const auto* a = dynamic_cast<const Int2Args*>(&args);
    if (a == nullptr) {
        engine::log("lobby: a creator page notice without its page; nothing opened");
        return nullptr;
    }
    const bool own = a->value1 != 0;
    const auto* page = dynamic_cast<const CreatorPageArgs*>(a);
    const std::string creator = page != nullptr && !own ? page->creator : std::string();
    return openWindowOn(holder, place, own, a->value2, creator);
}

}  // namespace lobby
