#pragma once

// Start-up and clearing of every store built so far, in the scene manager's order, for the
// scene manager to call: start-up once after the static tables are loaded; clearing at
// start-up, on logout and whenever the start scene is entered again. Stores still to come
// take their places in these lists.

namespace data {

class DataStores {
public:
    static void init();
    static void clearData();
    // Unregisters the handlers of the stores (the scene manager's shutdown).
    static void deInit();
};

}  // namespace data
