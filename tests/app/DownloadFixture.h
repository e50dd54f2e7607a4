#pragma once

// A download manager on a fresh cache folder and a loopback server, for the tests of the
// manager and of what downloads through it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/update/DownloadMgr.h"
#include "tests/app/UpdateWriters.h"
#include "testkit/LoopbackHttpServer.h"

namespace updatefx {

using tresk::testsupport::LoopbackHttpServer;

inline std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Pumps the manager's main-thread step until every task has finished (bounded).
inline bool finish(DownloadMgr& mgr, const std::vector<DownloadTask*>& tasks) {
    return LoopbackHttpServer::waitUntil([&] {
        mgr.Update();
        for (auto* t : tasks)
            if (!t->IsFinished()) return false;
        return true;
    });
}

class DownloadFixture : public ::testing::Test {
protected:
    void SetUp() override { mgr.Start(root().c_str(), false); }
    void TearDown() override { mgr.Shutdown(); }

    std::string root() const { return dir / "Cache"; }
    void restart(bool cacheBusting = false) {
        mgr.Shutdown();
        mgr.Start(root().c_str(), cacheBusting);
    }
    // Downloads one URL to its end; the task is returned finished.
    std::unique_ptr<DownloadTask> fetch(const std::string& path, bool resume = true, int retries = 0) {
        auto t = std::make_unique<DownloadTask>(resume, retries);
        mgr.Download(server.url(path), t.get());
        EXPECT_TRUE(finish(mgr, {t.get()})) << path;
        return t;
    }

    ScopedDir dir{"download"};
    LoopbackHttpServer server;
    DownloadMgr mgr;
};

}  // namespace updatefx
