/*
 * Lends the hot update's download manager to the workshop, which sees plain numeric ids instead of
 * tasks. queue starts a DetachableTask and files it in m_tasks under a new id; the query methods
 * look that id up, and release drops it and lets go of the task. Update just forwards to the
 * manager, which is shared with its other users.
 */
#include <map>

#include "app/Answers.h"
#include "app/update/DownloadMgr.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "workshop/model/WorkshopDownloadCalls.h"

namespace app {

namespace {

// The workshop's map downloads on the hot update's download manager. Main thread only; a
// released task that is still running deletes itself when the manager has finished it.
class WorkshopDownloadAnswer : public workshop::WorkshopDownloadCalls {
public:
    uint32_t queue(const std::string& url, bool resume, int retries) override {
        DownloadMgr& mgr = DownloadMgr::_mgr;
        if (!mgr.IsRunning()) {
            engine::log("WorkshopDownloadAnswer: the downloader is not running; %s not queued",
                        engine::net::HttpClient::urlForLog(url).c_str());
            return 0;
        }
        auto* task = new DetachableTask(resume, retries);
        mgr.Download(url, task);
        // Id 0 means failure to the caller, so it is skipped: after 4294967295 the first increment
        // wraps to 0 and the second gives 1.
        const uint32_t id = ++m_next == 0 ? ++m_next : m_next;
        m_tasks[id] = task;
        return id;
    }
    bool finished(uint32_t id) override {
        DetachableTask* t = find(id);
        return t != nullptr && t->IsFinished();
    }
    bool succeeded(uint32_t id) override {
        DetachableTask* t = find(id);
        return t != nullptr && t->IsSucceeded();
    }
    float progress(uint32_t id) override {
        DetachableTask* t = find(id);
        return t != nullptr ? t->m_fProgress.load() : 0.f;
    }
    std::string filePath(uint32_t id) override {
        DetachableTask* t = find(id);
        return t != nullptr ? t->m_szLocalPath : std::string();
    }
    void release(uint32_t id) override {
        auto it = m_tasks.find(id);
        if (it == m_tasks.end()) return;
        DetachableTask* t = it->second;
        m_tasks.erase(it);
        // Cancel comes before Detach, because a detached task may delete itself and t must not be
        // used after that.
        if (!t->IsFinished()) DownloadMgr::_mgr.Cancel(t);
        t->Detach();
    }
    void Update() override { DownloadMgr::_mgr.Update(); }

private:
    // Gives null for 0 and for unknown or released ids; the queries turn that into false, 0 or an
    // empty path.
    DetachableTask* find(uint32_t id) const {
        auto it = m_tasks.find(id);
        return it == m_tasks.end() ? nullptr : it->second;
    }

    std::map<uint32_t, DetachableTask*> m_tasks;
    uint32_t m_next = 0;
};

WorkshopDownloadAnswer g_workshopDownloads;

}  // namespace

void installWorkshopDownloadAnswer() { workshop::WorkshopDownloads::install(&g_workshopDownloads); }
void uninstallWorkshopDownloadAnswer() { workshop::WorkshopDownloads::remove(&g_workshopDownloads); }

}  // namespace app
