#pragma once

// What the workshop needs of the downloader (the hot update's download manager in app/, which
// nothing below app/ may include): queue a file by address, poll it, take its file, let the
// downloader report on the main thread. A task is a number the answer owns until released;
// the default downloads nothing (no task is ever made).

#include <cstdint>
#include <string>

#include "util/Neighbour.h"

namespace workshop {

class WorkshopDownloadCalls {
public:
    virtual ~WorkshopDownloadCalls() = default;
    // A new task for the address: resume allows reusing a complete cached copy of the same
    // address and resuming a partial one; retries for transfers that break off. 0: none made.
    virtual uint32_t queue(const std::string& url, bool resume, int retries) {
        SEAM_DEFAULT();
        (void)url, (void)resume, (void)retries;
        return 0;
    }
    virtual bool finished(uint32_t task) { SEAM_DEFAULT(); (void)task; return false; }
    virtual bool succeeded(uint32_t task) { SEAM_DEFAULT(); (void)task; return false; }
    // 0 to 1.
    virtual float progress(uint32_t task) { SEAM_DEFAULT(); (void)task; return 0.f; }
    // Where the finished task's file lies; the caller may move it away.
    virtual std::string filePath(uint32_t task) { SEAM_DEFAULT(); (void)task; return {}; }
    // Drops the task (an unfinished one is cancelled first).
    virtual void release(uint32_t task) { SEAM_DEFAULT(); (void)task; }
    // The downloader's main-thread step: finished tasks report here.
    virtual void Update() { SEAM_DEFAULT(); }
};
using WorkshopDownloads = korvo_util::Neighbour<WorkshopDownloadCalls>;

}  // namespace workshop
