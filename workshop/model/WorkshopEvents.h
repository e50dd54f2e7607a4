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
