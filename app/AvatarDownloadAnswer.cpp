/*
 * Runs one avatar download at a time for the data layer on top of the shared download manager.
 * start() replaces any earlier task, update() drives the manager, poll() reports the current
 * task's state, and drop() lets it go. The task pointer and its URL are set and cleared together.
 */
#include "app/Answers.h"

#include <memory>

#include "app/update/DownloadMgr.h"
#include "data/avatar/AvatarCalls.h"
#include "engine/base/Log.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The avatar store's one download, on the shared downloader. The task detaches when the store
// drops it early, so the downloader never holds a deleted task.
class AvatarDownloadAnswer : public data::AvatarDownloadCalls {
public:
    void update() override { DownloadMgr::_mgr.Update(); }
    bool start(const std::string& url, int retries, bool reuseCache) override {
        // The earlier task is dropped before the running check, so a refused start also leaves no
        // old download to poll.
        drop(false);
        if (!DownloadMgr::_mgr.IsRunning()) {
            engine::log("avatar download: the downloader is not running");
            return false;
        }
        task_ = new DetachableTask(reuseCache, retries);
        url_ = url;
        DownloadMgr::_mgr.Download(url, task_);
        return true;
    }
    // Without a task this returns a default State. The path is filled in only after the download
    // has finished and succeeded.
    State poll() override {
        State s;
        if (task_ == nullptr) return s;
        s.finished = task_->IsFinished();
        s.succeeded = s.finished && task_->IsSucceeded();
        if (s.succeeded) s.localPath = task_->m_szLocalPath;
        return s;
    }
    // An unfinished task is cancelled before it is detached. The stored file is deleted only when
    // forget is set and the task had finished, and the URL is cleared last because that deletion
    // needs it.
    void drop(bool forget) override {
        if (task_ == nullptr) return;
        const bool finished = task_->IsFinished();
        if (!finished) DownloadMgr::_mgr.Cancel(task_);
        task_->Detach();
        task_ = nullptr;
        if (forget && finished) DownloadMgr::_mgr.DeleteFileByURL(url_);
        url_.clear();
    }

private:
    DetachableTask* task_ = nullptr;
    std::string url_;
};

AvatarDownloadAnswer g_avatarDownloadAnswer;

}  // namespace

void installAvatarDownloadAnswer() {
    korvo_util::Neighbour<data::AvatarDownloadCalls>::install(&g_avatarDownloadAnswer);
}
void uninstallAvatarDownloadAnswer() {
    korvo_util::Neighbour<data::AvatarDownloadCalls>::remove(&g_avatarDownloadAnswer);
}

}  // namespace app
