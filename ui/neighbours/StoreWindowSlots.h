#pragma once

// The store window as the store views below it reach it: filled by its folder at start-up. An
// empty slot opens nothing.

#include <functional>

namespace ui::neighbours {

struct StoreWindowSlots {
    // NewStore::openNewStorePublic(page, sub-tab, id, id is an item); false when nothing opened.
    std::function<bool(int page, int subTab, int id, bool idIsItem)> openNewStore;

    static StoreWindowSlots& get() {
        static StoreWindowSlots s;
        return s;
    }
};

}  // namespace ui::neighbours
