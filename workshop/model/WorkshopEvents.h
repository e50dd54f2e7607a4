#pragma once

// The events the workshop manager fires, built in one place.

#include <cstdint>
#include <string>

#include "data/StoreEvents.h"
#include "events/LogicEventSystem.h"

namespace workshop {

template <class Set>
void fireIntEvent(Set set, int value) {
    IntArgs args;
    args.value = value;
    data::fireEvent(set, args);
}

// A download's end, 1 done and 0 failed, with the address it was for: a window acts only on the
// end of the download it queued, not on another window's nor on one for a map it no longer shows.
class WorkshopDownloadArgs : public IntArgs {
public:
    std::string url;
};

inline void fireDownloadEnd(int value, const std::string& url) {
    WorkshopDownloadArgs args;
    args.value = value;
    args.url = url;
    data::fireEvent(&LogicEventSystem::WorkshopDownloadUpdate, args);
}

// The address a download's end names; empty for an end that names none.
inline std::string downloadEndUrl(const LogicEventArgs& args) {
    const auto* named = dynamic_cast<const WorkshopDownloadArgs*>(&args);
    return named != nullptr ? named->url : std::string();
}

// The upload's progress as the model last reported it: `reports` counts every report (a window
// draws only the reports made since it began to show), `percent` is the last one of 0 or more,
// made as report `percentAt`.
struct UploadProgressState {
    uint64_t reports = 0;
    int percent = 0;
    uint64_t percentAt = 0;
};
inline UploadProgressState& uploadProgress() {
    static UploadProgressState state;
    return state;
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
