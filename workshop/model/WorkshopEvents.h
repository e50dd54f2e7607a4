#pragma once

// The events the workshop manager fires, built in one place.

#include <cstdint>

#include "data/StoreEvents.h"
#include "events/LogicEventSystem.h"

namespace workshop {

template <class Set>
void fireIntEvent(Set set, int value) {
    IntArgs args;
    args.value = value;
    data::fireEvent(set, args);
}

// Upload progress: 10 token, 30 new entry, 80 stored, 100 done, -1 failed.
inline void fireProgress(int percent) { fireIntEvent(&LogicEventSystem::UploadProgress, percent); }

inline void fireDataUpdate(int32_t flag, int32_t version, uint64_t mapId) {
    UpdateCreativeWorkshopDataEventArgs args;
    args.value1 = flag;
    args.value2 = version;
    args.value = mapId;
    data::fireEvent(&LogicEventSystem::WorkshopDataUpdate, args);
}

}  // namespace workshop
