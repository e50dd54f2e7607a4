#pragma once

// The store window as the store views below it reach it: filled by its folder at start-up. An
// empty slot opens nothing.

#include <functional>

#include "util/Neighbour.h"

namespace ui::neighbours {

struct StoreWindowSlots {
    // NewStore::openNewStorePublic(page, sub-tab, id, id is an item); false when nothing opened.
    std::function<bool(int page, int subTab, int id, bool idIsItem)> openNewStore;

    template <class F>
    void forEachSlot(F&& f) const {
        f("openNewStore", openNewStore);
    }
    static StoreWindowSlots& get() { return korvo_util::Slots<StoreWindowSlots>::get(); }
};

}  // namespace ui::neighbours
