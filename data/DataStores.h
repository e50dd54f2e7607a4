#pragma once

// Start-up and clearing of every store built so far, in the scene manager's order, for the
// scene manager to call: start-up once after the static tables are loaded; clearing at
// start-up, on logout and whenever the start scene is entered again. Stores still to come
// take their places in these lists.

#include <functional>
#include <vector>

namespace data {

class DataStores {
public:
    static void init();
    static void clearData();
    // Unregisters the handlers of the stores (the scene manager's shutdown).
    static void deInit();

    // The scene manager's two ordered tables, one step per store: its name and its call, or
    // no call for a store that is not built yet. Start-up runs in stage 2 after the static
    // tables; clearing on logout and on every return to the start scene.
    struct Step {
        const char* name;
        void (*run)();
    };
    static const std::vector<Step>& initSteps();
    static const std::vector<Step>& clearSteps();
    // Runs the steps in order; `trace` sees each name, built or not, before its call.
    static void runSteps(const std::vector<Step>& steps, const std::function<void(const char*)>& trace = nullptr);
};

}  // namespace data
