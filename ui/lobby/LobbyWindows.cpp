#include "ui/lobby/LobbyWindows.h"

#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/Log.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

#include <optional>
#include <string>
#include <utility>

namespace lobby {

namespace {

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

PanelOpened& panelWatch() {
    static PanelOpened watch;
    return watch;
}

}  // namespace

void watchPanelOpenings(PanelOpened watch) { panelWatch() = std::move(watch); }

engine::Node* openWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                         const WindowInit& init) {
    if (holder == nullptr || !engine::acts::allow(engine::acts::Act::Open, className)) return nullptr;
    const engine::acts::Scope opening(engine::acts::Context::Opening, className);
    holder->removeChildByName(name, true);
    return addWindow(holder, className, name, z, init);
}

engine::Node* addWindow(engine::Node* holder, const std::string& className, const std::string& name, int z,
                        const WindowInit& init) {
    if (holder == nullptr || !engine::acts::allow(engine::acts::Act::Open, className)) return nullptr;
    // The window's init and its entering run in its opening too.
    const engine::acts::Scope opening(engine::acts::Context::Opening, className);
    engine::Node* window = ui::neighbours::WindowMakers::make(className);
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
    holder->addChild(window, z, name);
    // Told while the window is held: one its entering closed is gone after the release.
    if (const auto* panel = init.target<PanelInit>();
        panel != nullptr && panelWatch() && window->getParent() == holder && className == panel->className)
        panelWatch()(window, className, init);
    window->release();
    return window;
}

WindowInit panelInit(const char* className, int arg) { return PanelInit{className, arg, std::nullopt, 0.f}; }

WindowInit panelInit2(const char* className, int a, int b, float showAfter) {
    return PanelInit{className, a, b, showAfter};
}

}  // namespace lobby
