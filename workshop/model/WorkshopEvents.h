#pragma once

// What the workshop manager's events carry and the state they report, as the windows read them;
// the manager fires them through workshop/model/WorkshopFires.h.

#include <cstdint>
#include <string>

#include "events/LogicEventSystem.h"

namespace workshop {

// A download's end, 1 done and 0 failed, with the address it was for: a window acts only on the
// end of the download it queued, not on another window's nor on one for a map it no longer shows.
class WorkshopDownloadArgs : public IntArgs {
public:
    std::string url;
};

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

}  // namespace workshop
