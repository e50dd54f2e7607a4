// Two hundred small files and one of 50 MB from a loopback server through the download
// manager, against a plain loop of curl easy transfers of the same files; and the cache index
// of 10,000 entries written, against one plain write of the same bytes.

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/update/DownloadMgr.h"
#include "engine/base/Log.h"
#include "tests/app/UpdateWriters.h"
#include "testkit/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using tresk::testsupport::LoopbackHttpServer;

constexpr int kSmallFiles = 200;
constexpr size_t kSmallSize = 4096;
constexpr size_t kLargeSize = 50u << 20;

// The small files' addresses come first in urls and the large one last; BM_DownloadMgr picks its
// subsets by that order.
struct Site {
    LoopbackHttpServer server;
    std::vector<std::string> urls;
    fs::path dir;

    Site() {
        // Discards log lines so that printing does not enter the timings.
        engine::setLogSink([](const std::string&) {});
        server.setBacklog(1024);
        // The process id keeps runs going on at the same time out of each other's directory.
        dir = fs::temp_directory_path() / ("tresk-bench-download-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 0; i < kSmallFiles; ++i) {
            const std::string path = "/small/" + std::to_string(i);
            const auto body = updatefx::pattern(kSmallSize, uint32_t(i + 1), false);
            server.route(path, {200, std::string(body.begin(), body.end())});
            urls.push_back(server.url(path));
        }
        const auto big = updatefx::pattern(kLargeSize, 99, false);
        server.route("/large", {200, std::string(big.begin(), big.end())});
        urls.push_back(server.url("/large"));
    }
    ~Site() {
        // The overload with an error code reports failure without throwing, which matters in a
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Site& site() {
    static Site s;
    return s;
}

// curl passes a size of 1, so the item count fwrite returns equals the bytes taken. A short count
// makes curl abort the transfer.
size_t toFile(char* data, size_t size, size_t n, void* f) { return std::fwrite(data, size, n, static_cast<FILE*>(f)); }

void BM_PlainCurlLoop(benchmark::State& state) {
    Site& s = site();
    curl_global_init(CURL_GLOBAL_ALL);
    // Every transfer overwrites this one file, so the disk holds one download at a time.
    const std::string out = (s.dir / "plain").string();
    for (auto _ : state) {
        for (const auto& url : s.urls) {
            FILE* f = std::fopen(out.c_str(), "wb");
            CURL* h = curl_easy_init();
            curl_easy_setopt(h, CURLOPT_URL, url.c_str());
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &toFile);
            curl_easy_setopt(h, CURLOPT_WRITEDATA, f);
            // Closes the connection after each transfer. The handle is also new for each address,
            // so every file pays for its own connection.
            curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
            curl_easy_perform(h);
            curl_easy_cleanup(h);
            std::fclose(f);
        }
    }
    // One round moves 200 * 4096 + 52428800 = 53248000 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSmallFiles * kSmallSize + kLargeSize));
}
// Real time is used because waiting on the network takes little CPU time; the iteration count is
// fixed as each round is long.
BENCHMARK(BM_PlainCurlLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_DownloadMgr(benchmark::State& state) {
    Site& s = site();
    DownloadMgr mgr;
    mgr.Start((s.dir / "cache").c_str(), false);
    // The manager receives raw pointers while this vector owns the tasks, so they must stay alive
    // until Shutdown has run.
    std::vector<std::unique_ptr<DownloadTask>> tasks;
    // Argument 0 takes all 201 files, 1 the 200 small ones (indexes 0 to 199) and 2 just the large
    // one (index 200).
    const size_t first = state.range(0) == 2 ? s.urls.size() - 1 : 0;
    const size_t end = state.range(0) == 1 ? s.urls.size() - 1 : s.urls.size();
    for (size_t i = first; i < end; ++i) tasks.push_back(std::make_unique<DownloadTask>(false, 0));
    for (auto _ : state) {
        for (size_t i = first; i < end; ++i) mgr.Download(s.urls[i], tasks[i - first].get());
        LoopbackHttpServer::waitUntil(
            [&] {
                // The manager is pumped from this thread on each poll; the wait ends when every
                // task is finished or after two minutes, and the check below then looks at
                // success.
                mgr.Update();
                for (auto& t : tasks)
                    if (!t->IsFinished()) return false;
                return true;
            },
            std::chrono::milliseconds(120000));
        for (auto& t : tasks)
            if (!t->IsSucceeded()) state.SkipWithError("a download failed");
    }
    mgr.Shutdown();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSmallFiles * kSmallSize + kLargeSize));
}
BENCHMARK(BM_DownloadMgr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Arg(0)->Arg(1)->Arg(2);

constexpr int kEntries = 10000;

// Entry 0 maps to 1.png with 1000 and entry 9999 to 10000.png with 10999, so the highest file
// number equals the kEntries passed to EncodeCacheIndex.
DownloadMgr::CacheMap bigIndex() {
    DownloadMgr::CacheMap cache;
    for (int i = 0; i < kEntries; ++i)
        cache["https://cdn.example/avatars/" + std::to_string(i) + ".png"] = {std::to_string(i + 1) + ".png",
                                                                              uint32_t(1000 + i), 3};
    return cache;
}

void BM_IndexFlush(benchmark::State& state) {
    const fs::path root = site().dir / "index";
    fs::create_directories(root);
    const auto bytes = DownloadMgr::EncodeCacheIndex(kEntries, bigIndex());
    {
        // The index is written and closed before Start, so the manager has a complete file of
        // 10,000 entries to begin from.
        FILE* f = std::fopen((root / DownloadMgr::kIndexName).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    DownloadMgr mgr;
    mgr.Start(root.c_str(), false);
    for (auto _ : state) mgr.FlushCache(true);
    mgr.Shutdown();
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_IndexFlush)->Unit(benchmark::kMicrosecond);

void BM_IndexPlainWrite(benchmark::State& state) {
    const fs::path path = site().dir / "plain-index";
    // Encoded ahead of the loop, so this measures file work alone.
    const auto bytes = DownloadMgr::EncodeCacheIndex(kEntries, bigIndex());
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Hands the buffered bytes to the system but does not wait for them to reach the disk.
        std::fflush(f);
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_IndexPlainWrite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
