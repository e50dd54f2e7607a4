#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "app/update/DownloadMgr.h"
#include "tests/app/DownloadFixture.h"

namespace downloadmgrtest {

using namespace updatefx;
namespace fs = std::filesystem;
using Response = LoopbackHttpServer::Response;

namespace {

class DownloadMgrTest : public DownloadFixture {
protected:
    // One download to its end and the index flushed; the index's path.
    std::string flushedIndexOfOne() {
        server.route("/one", {200, "1"});
        fetch("/one");
        mgr.FlushCache(true);
        return root() + "/" + DownloadMgr::kIndexName;
    }
};

Response ranged(const Bytes& body, size_t cut = std::string::npos) {
    Response r{200, text(body), cut};
    r.ranges = true;
    return r;
}

TEST_F(DownloadMgrTest, DownloadsToTheEndThenServesTheCacheWithoutARequest) {
    const Bytes body = pattern(5000, 3, false);
    server.route("/files/a.bin", ranged(body));
    auto first = fetch("/files/a.bin");
    ASSERT_TRUE(first->IsSucceeded());
    EXPECT_EQ(readFile(first->m_szLocalPath), body);
    EXPECT_EQ(fs::path(first->m_szLocalPath).parent_path(), fs::path(root()));
    EXPECT_EQ(fs::path(first->m_szLocalPath).filename().string(), "1.a.bin");
    EXPECT_EQ(mgr.GetDownloadedFilePath(server.url("/files/a.bin")), first->m_szLocalPath);

    auto again = fetch("/files/a.bin");
    EXPECT_TRUE(again->IsSucceeded());
    EXPECT_FLOAT_EQ(again->m_fProgress.load(), 1.0f);
    EXPECT_EQ(again->m_szLocalPath, first->m_szLocalPath);
    EXPECT_EQ(server.hits("/files/a.bin"), 1u);

    // The index survives a restart; a task that may not resume always fetches again.
    restart();
    EXPECT_TRUE(fetch("/files/a.bin")->IsSucceeded());
    EXPECT_EQ(server.hits("/files/a.bin"), 1u);
    auto fresh = fetch("/files/a.bin", false);
    EXPECT_TRUE(fresh->IsSucceeded());
    EXPECT_EQ(server.hits("/files/a.bin"), 2u);
    EXPECT_EQ(readFile(fresh->m_szLocalPath), body);

    // A cached file that changed size is fetched again from the size it has.
    const Bytes shorter(body.begin(), body.begin() + 1000);
    ASSERT_TRUE(writeFile(fresh->m_szLocalPath, shorter));
    auto grown = fetch("/files/a.bin");
    EXPECT_TRUE(grown->IsSucceeded());
    EXPECT_EQ(LoopbackHttpServer::header(server.requests().back(), "range"), "bytes=1000-");
    EXPECT_EQ(readFile(grown->m_szLocalPath), body);
}

// A 3,000-byte partial is resumed after a restart; a server that ignores the range sends the
// whole file, which replaces the partial one instead of being appended to it.
TEST_F(DownloadMgrTest, APartialIsResumedAfterARestart) {
    for (bool serverRanges : {true, false}) {
        SCOPED_TRACE(serverRanges ? "ranges" : "range ignored");
        const std::string path = serverRanges ? "/r/diff" : "/i/diff";
        const Bytes body = pattern(8000, serverRanges ? 5 : 6, false);
        server.route(path, ranged(body, 3000));
        auto cut = fetch(path);
        EXPECT_FALSE(cut->IsSucceeded());
        EXPECT_NE(cut->m_iErrorCode, 0);
        EXPECT_EQ(mgr.CacheSnapshot()[server.url(path)].offset, 3000u);
        EXPECT_EQ(fs::file_size(cut->m_szLocalPath), 3000u);

        restart();
        Response whole = ranged(body);
        whole.ranges = serverRanges;
        server.route(path, whole);
        auto resumed = fetch(path);
        ASSERT_TRUE(resumed->IsSucceeded()) << resumed->m_szErrorText;
        const auto log = server.requests();
        // Against a server that ignores ranges the refused resume is followed by a plain request.
        const auto& ask = log[log.size() - (serverRanges ? 1 : 2)];
        EXPECT_EQ(LoopbackHttpServer::header(ask, "range"), "bytes=3000-");
        EXPECT_EQ(LoopbackHttpServer::header(log.back(), "range"), serverRanges ? "bytes=3000-" : "");
        EXPECT_EQ(readFile(resumed->m_szLocalPath), body);
        EXPECT_EQ(resumed->m_dResumeOffset.load(), serverRanges ? 3000.0 : 0.0);
        const auto entry = mgr.CacheSnapshot()[server.url(path)];
        EXPECT_EQ(entry.offset, 8000u);
        EXPECT_EQ(entry.flags & DownloadMgr::kComplete, DownloadMgr::kComplete);
    }
}

TEST_F(DownloadMgrTest, HttpErrorsAreRetriedAndTheStatusKept) {
    server.route("/gone", {404, "missing"});
    server.route("/broken", {500, "oops"});
    auto gone = fetch("/gone", true, 2);
    EXPECT_FALSE(gone->IsSucceeded());
    EXPECT_EQ(gone->m_iHttpStatus, 404);
    EXPECT_EQ(gone->m_iErrorCode, 22);
    EXPECT_STRNE(gone->GetError(), "");
    EXPECT_EQ(server.hits("/gone"), 3u);
    auto broken = fetch("/broken", true, 0);
    EXPECT_EQ(broken->m_iHttpStatus, 500);
    EXPECT_EQ(server.hits("/broken"), 1u);
}

TEST_F(DownloadMgrTest, CacheBustingAddsATimeParameter) {
    restart(true);
    server.route("/plain", {200, "p"});
    server.route("/query", {200, "q"});
    EXPECT_TRUE(fetch("/plain", false)->IsSucceeded());
    EXPECT_TRUE(fetch("/query?x=1", false)->IsSucceeded());
    const auto log = server.requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].query.rfind("treskrandom=", 0), 0u) << log[0].target;
    EXPECT_EQ(log[1].query.rfind("x=1&treskrandom=", 0), 0u) << log[1].target;
    EXPECT_GT(log[1].query.size(), std::string("x=1&treskrandom=").size());

    // Long URLs are sent whole.
    const std::string longPath = "/" + std::string(400, 'l');
    server.route(longPath, {200, "long"});
    EXPECT_TRUE(fetch(longPath, false)->IsSucceeded());
    EXPECT_EQ(server.requests().back().path, longPath);
}

// The name a server gives becomes one plain name part inside the cache folder.
TEST_F(DownloadMgrTest, ContentDispositionNamesStayInTheFolder) {
    struct Case {
        const char* header;
        const char* name;
    } cases[] = {
        {"Content-Disposition: attachment; filename=patch.bin", "patch.bin"},
        {"content-disposition: attachment; FILENAME=\"quoted.zip\"; size=3", "quoted.zip"},
        {"Content-Disposition: attachment; filename=../../x", "x"},
        {"Content-Disposition: attachment; filename=..\\..\\evil\x01.so", "evil.so"},
        {"Content-Disposition: inline", "named"},  // no filename: the URL's last segment
        {"Content-Disposition: attachment; filename=", "named"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string path = "/d" + std::to_string(n++) + "/named";
        Response r{200, "body"};
        r.headers.push_back(c.header);
        server.route(path, r);
        auto t = fetch(path, false);
        ASSERT_TRUE(t->IsSucceeded());
        const fs::path local(t->m_szLocalPath);
        EXPECT_EQ(local.parent_path(), fs::path(root()));
        const std::string file = local.filename().string();
        EXPECT_EQ(file.substr(file.find('.') + 1), c.name);
        EXPECT_EQ(text(readFile(t->m_szLocalPath)), "body");
    }
    // Only the last response of a redirect names the file.
    Response moved{302, ""};
    moved.headers = {"Location: /final", "Content-Disposition: attachment; filename=wrong.bin"};
    server.route("/moved", moved);
    Response final{200, "body"};
    final.headers = {"Content-Disposition: attachment; filename=right.bin"};
    server.route("/final", final);
    auto redirected = fetch("/moved", false);
    ASSERT_TRUE(redirected->IsSucceeded());
    EXPECT_EQ(fs::path(redirected->m_szLocalPath).filename().string(), std::to_string(n + 1) + ".right.bin");
    // Nothing was written beside the cache folder.
    for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_EQ(e.path().filename(), "Cache");
    EXPECT_EQ(DownloadMgr::SafeNamePart(std::string(300, 'n')).size(), 64u);
    EXPECT_EQ(DownloadMgr::SafeNamePart("a/../b"), "ab");
}

TEST_F(DownloadMgrTest, CancelOfAPendingTaskChangesNothing) {
    mgr.Shutdown();
    DownloadTask t(true, 0);
    server.route("/p", {200, "pending"});
    mgr.Download(server.url("/p"), &t);
    mgr.Cancel(&t);
    mgr.Start(root().c_str(), false);
    ASSERT_TRUE(finish(mgr, {&t}));
    EXPECT_TRUE(t.IsSucceeded());
    EXPECT_EQ(text(readFile(t.m_szLocalPath)), "pending");
}

TEST_F(DownloadMgrTest, CancelEndsAnActiveTransferAndKeepsItsPart) {
    server.route("/stall", {200, std::string(4000, 's'), 1000, true});
    DownloadTask t(true, 0);
    mgr.Download(server.url("/stall"), &t);
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return t.m_dReceived.load() >= 1000; }));
    mgr.Cancel(&t);
    ASSERT_TRUE(finish(mgr, {&t}));
    EXPECT_FALSE(t.IsSucceeded());
    EXPECT_EQ(mgr.CacheSnapshot()[server.url("/stall")].offset, 1000u);
    server.releaseStalls();
}

// Every task ends finished and failed: the active one, and those still queued.
TEST_F(DownloadMgrTest, CancelAllAndShutdownFinishEveryTask) {
    for (bool shutdown : {false, true}) {
        SCOPED_TRACE(shutdown ? "Shutdown" : "CancelAll");
        const std::string path = shutdown ? "/s1" : "/c1";
        server.route(path, {200, std::string(2000, 'a'), 10, true});
        DownloadTask active(true, 0);
        mgr.Download(server.url(path), &active);
        ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return active.m_dReceived.load() >= 10; }));
        DownloadTask queued[3];
        for (auto& q : queued) mgr.Download(server.url(path + "/q"), &q);
        if (shutdown) {
            mgr.Shutdown();
        } else {
            mgr.CancelAll();
            mgr.Update();
        }
        EXPECT_TRUE(active.IsFinished());
        EXPECT_FALSE(active.IsSucceeded());
        for (auto& q : queued) {
            EXPECT_TRUE(q.IsFinished());
            EXPECT_FALSE(q.IsSucceeded());
        }
        if (shutdown) mgr.Start(root().c_str(), false);
        EXPECT_EQ(mgr.CacheSnapshot()[server.url(path)].offset, 10u);
    }
    server.releaseStalls();
}

TEST_F(DownloadMgrTest, DeleteAndRemoveByURL) {
    server.route("/k", {200, "keep"});
    auto t = fetch("/k");
    const std::string url = server.url("/k");
    // A file that cannot be removed keeps its entry.
    fs::remove(t->m_szLocalPath);
    fs::create_directories(t->m_szLocalPath + "/busy");
    EXPECT_FALSE(mgr.DeleteFileByURL(url));
    EXPECT_EQ(mgr.GetDownloadedFilePath(url), t->m_szLocalPath);
    fs::remove_all(t->m_szLocalPath);
    ASSERT_TRUE(writeFile(t->m_szLocalPath, bytesOf("keep")));
    EXPECT_TRUE(mgr.DeleteFileByURL(url));
    EXPECT_FALSE(fs::exists(t->m_szLocalPath));
    EXPECT_EQ(mgr.GetDownloadedFilePath(url), "");
    EXPECT_FALSE(mgr.DeleteFileByURL(url));
    // An entry whose file is already gone is forgotten.
    auto gone = fetch("/k");
    fs::remove(gone->m_szLocalPath);
    EXPECT_TRUE(mgr.DeleteFileByURL(url));
    EXPECT_EQ(mgr.GetDownloadedFilePath(url), "");

    auto again = fetch("/k");
    mgr.RemoveCache(url);
    EXPECT_EQ(mgr.GetDownloadedFilePath(url), "");
    EXPECT_TRUE(fs::exists(again->m_szLocalPath));
}

// A broken index keeps every entry read before the break; the index is replaced whole.
TEST(DownloadIndex, ATruncatedIndexLosesAtMostOneEntry) {
    DownloadMgr::CacheMap all;
    for (int i = 0; i < 5; ++i) all["http://h/f" + std::to_string(i)] = {std::to_string(i + 1) + ".f", 100u * i, 3};
    const auto bytes = DownloadMgr::EncodeCacheIndex(5, all);
    std::vector<size_t> ends;  // where each entry's bytes end
    DownloadMgr::CacheMap prefix;
    for (const auto& [k, v] : all) {
        prefix[k] = v;
        ends.push_back(DownloadMgr::EncodeCacheIndex(5, prefix).size());
    }
    ASSERT_EQ(ends.back(), bytes.size());
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        int64_t counter = -1;
        DownloadMgr::CacheMap read;
        DownloadMgr::DecodeCacheIndex(bytes.data(), cut, counter, read);
        const size_t whole = size_t(std::count_if(ends.begin(), ends.end(), [&](size_t e) { return e <= cut; }));
        EXPECT_GE(read.size(), whole) << cut;
        EXPECT_LE(read.size(), whole + 1) << cut;
        for (const auto& [k, v] : read) {
            EXPECT_EQ(all.at(k).name, v.name);
        }
    }
    // A name that would leave the folder is dropped.
    DownloadMgr::CacheMap bad{{"u", {"../../etc", 0, 1}}, {"v", {"ok", 0, 1}}};
    const auto badBytes = DownloadMgr::EncodeCacheIndex(2, bad);
    int64_t counter = 0;
    DownloadMgr::CacheMap read;
    DownloadMgr::DecodeCacheIndex(badBytes.data(), badBytes.size(), counter, read);
    EXPECT_EQ(read.size(), 1u);
    EXPECT_EQ(read.count("v"), 1u);
    EXPECT_EQ(counter, 2);
}

TEST_F(DownloadMgrTest, TheIndexIsReplacedByRename) {
    const std::string index = flushedIndexOfOne();
    const Bytes before = readFile(index);
    ASSERT_FALSE(before.empty());
    // A write killed half-way leaves its temporary file; the index itself is whole.
    ASSERT_TRUE(writeFile(index + ".tmp", Bytes(before.begin(), before.begin() + 3)));
    restart();
    EXPECT_EQ(mgr.GetDownloadedFilePath(server.url("/one")).empty(), false);
    EXPECT_EQ(readFile(index), before);
}

// A shutdown right after a download was queued ends the task whichever step the download
// thread was in: one it had taken up while the cancels went out is ended too, not left running.
TEST_F(DownloadMgrTest, AShutdownFinishesATaskQueuedJustBefore) {
    server.route("/slow", {200, std::string(2000, 's')});
    int unfinished = 0;
    for (int i = 0; i < 200; ++i) {
        DownloadTask a(false, 0), b(false, 0);
        mgr.Download(server.url("/slow"), &a);
        mgr.Download(server.url("/slow"), &b);
        if (i % 2 == 1) std::this_thread::yield();
        mgr.Shutdown();
        unfinished += !a.IsFinished() + !b.IsFinished();
        mgr.Start(root().c_str(), false);
    }
    EXPECT_EQ(unfinished, 0);
}

// A task is in transfer from its queueing until the thread has ended it, whichever way (a
// transfer, the cache, a cancel, a shutdown), before the main thread's step reports it: a
// caller that waits for the transfers between frames meets every end in the next frame's step.
TEST_F(DownloadMgrTest, InTransferFromTheQueueUntilTheThreadEndsIt) {
    EXPECT_FALSE(mgr.InTransfer());
    server.route("/stall", {200, std::string(2000, 's'), 10, true});
    server.route("/one", {200, "1"});
    server.route("/two", {200, "2"});
    DownloadTask stalled(true, 0), queued(true, 0);
    mgr.Download(server.url("/stall"), &stalled);
    EXPECT_TRUE(mgr.InTransfer());
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return stalled.m_dReceived.load() >= 10; }));
    mgr.Download(server.url("/two"), &queued);
    EXPECT_TRUE(mgr.InTransfer());
    mgr.CancelAll();
    EXPECT_FALSE(mgr.InTransfer());
    EXPECT_FALSE(stalled.IsFinished());
    mgr.Update();
    EXPECT_TRUE(stalled.IsFinished() && queued.IsFinished());
    server.releaseStalls();

    for (const char* how : {"a transfer", "the cache"}) {
        SCOPED_TRACE(how);
        DownloadTask t(true, 0);
        mgr.Download(server.url("/one"), &t);
        ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return !mgr.InTransfer(); }));
        EXPECT_FALSE(t.IsFinished());
        mgr.Update();
        EXPECT_TRUE(t.IsSucceeded());
    }
    EXPECT_EQ(server.hits("/one"), 1u);

    DownloadTask late(true, 0);
    mgr.Download(server.url("/stall"), &late);
    mgr.Shutdown();
    EXPECT_FALSE(mgr.InTransfer());
    EXPECT_TRUE(late.IsFinished());
    mgr.Start(root().c_str(), false);
    server.releaseStalls();
}

// The download thread flushes the index when a download ends while the game flushes it too;
// each flush must leave a whole index behind, never the other's half-written file.
TEST_F(DownloadMgrTest, FlushesFromTwoThreadsLeaveAWholeIndex) {
    const std::string index = flushedIndexOfOne();
    const Bytes whole = readFile(index);
    ASSERT_FALSE(whole.empty());
    std::atomic<bool> stop{false};
    std::thread other([&] {
        while (!stop.load()) mgr.FlushCache(false);
    });
    int bad = 0;
    for (int i = 0; i < 300; ++i) {
        mgr.FlushCache(true);
        if (readFile(index) != whole) ++bad;
    }
    stop = true;
    other.join();
    EXPECT_EQ(bad, 0);
    EXPECT_FALSE(fs::exists(index + ".tmp"));
}

}  // namespace

}  // namespace downloadmgrtest
