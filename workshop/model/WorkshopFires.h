#pragma once

// The events the workshop manager fires, built in one place (a store's sets: only the key's
// holders include this).

#include <cstdint>
#include <string>

#include "data/StoreEvents.h"
#include "workshop/model/WorkshopEvents.h"

namespace workshop {

template <class Set>
void fireIntEvent(Set set, int value) {
    IntArgs args;
    args.value = value;
    data::fireEvent(set, args);
}

inline void fireDownloadEnd(int value, const std::string& url) {
    WorkshopDownloadArgs args;
    args.value = value;
    args.url = url;
    data::fireEvent(&LogicEventSystem::WorkshopDownloadUpdate, args);
}

// Upload progress: 10 token, 30 new entry, 80 stored, 100 done, -1 failed. Kept before it fires.
inline void fireProgress(int percent) {
    UploadProgressState& state = uploadProgress();
    ++state.reports;
    if (percent >= 0) {
        state.percent = percent;
        state.percentAt = state.reports;
    }
    fireIntEvent(&LogicEventSystem::UploadProgress, percent);
}

inline void fireDataUpdate(int32_t flag, int32_t version, uint64_t mapId) {
    UpdateCreativeWorkshopDataEventArgs args;
    args.value1 = flag;
    args.value2 = version;
    args.value = mapId;
    data::fireEvent(&LogicEventSystem::WorkshopDataUpdate, args);
}

}  // namespace workshop
