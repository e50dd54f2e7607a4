#pragma once

// What the avatar store asks of the layers above it: the shared downloader (app/update) and the
// host's image picker. Seams with do-nothing defaults, answered in app/.

#include <string>

#include "util/Seams.h"

namespace data {

// The one avatar picture download in flight, on the shared downloader.
class AvatarDownloadCalls {
public:
    struct State {
        bool finished = true;
        bool succeeded = false;
        std::string localPath;  // the downloaded file, when it succeeded
    };
    virtual ~AvatarDownloadCalls() = default;
    // The downloader's per-frame step, which completes finished tasks on the main thread.
    virtual void update() { SEAM_DEFAULT(); }
    // Starts the download (dropping an older one); false when nothing was started.
    virtual bool start(const std::string& url, int retries, bool reuseCache) {
        SEAM_DEFAULT();
        return false;
    }
    virtual State poll() {
        SEAM_DEFAULT();
        return {};
    }
    // Ends the task; with `forget` its file and the downloader's record of the address go too,
    // so a bad picture is fetched again rather than served from the downloader's cache.
    virtual void drop(bool forget) { SEAM_DEFAULT(); }
};

// The host activity's image picker.
class AvatarPickerCalls {
public:
    virtual ~AvatarPickerCalls() = default;
    // Where the picker saves what the player picks.
    virtual void setPhotoPath(const std::string& path) { SEAM_DEFAULT(); }
    virtual void openPhoto(int kind, const std::string& path) { SEAM_DEFAULT(); }
    virtual void openCamera() { SEAM_DEFAULT(); }
};

}  // namespace data
