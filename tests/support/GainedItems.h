/*
 * Listens from construction to destruction and appends to one vector in arrival order, so a test
 * can act on a store and afterwards check what it announced.
 */
#pragma once

// Hears the stores' items-gained notices as the lobby does, keeping a copy of each items list.

#include <cstdint>
#include <vector>

#include "backpack/backpack.pb.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "engine/base/DoorKeyRing.h"

namespace testsupport {

class GainedItems {
public:
    GainedItems()
        : id_(data::StoreNotices<data::ItemsGainedNotice>::listen(engine::doors::key(),
                                                                   [this](const data::ItemsGainedNotice& n) {
                                                                       gains.push_back(n.items);
                                                                       return true;
                                                                   })) {}
    ~GainedItems() { data::StoreNotices<data::ItemsGainedNotice>::stop(engine::doors::key(), id_); }
    // The listener captures this, so a copy would never hear anything itself and would stop the
    // original's listener when destroyed.
    GainedItems(const GainedItems&) = delete;
    GainedItems& operator=(const GainedItems&) = delete;

    std::vector<pto::backpack::SOptItemNotice> gains;

private:
    uint64_t id_;
};

}  // namespace testsupport
