// The streaming patch of a generated 200 MB file against a plain buffered copy of 200 MB;
// the patch's peak memory is measured in a child process that does nothing else.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/update/BsPatch.h"
#include "tests/app/UpdateWriters.h"

namespace {

namespace fs = std::filesystem;
using namespace updatefx;

// Compares patching a large file as a stream with copying one through a small buffer, in time and
// in peak memory. The Files fixture writes the old file and a matching diff to a scratch folder
// once, and both benchmarks read from it. Each benchmark times its work in this process, then
// repeats it in a forked child, whose resource usage gives the memory figure.
constexpr size_t kSize = 200u << 20;
constexpr size_t kChunk = 1u << 20;
constexpr long kWorkBuffer = 1 << 20;

struct Files {
    fs::path dir, oldPath, diffPath, newPath, copyPath;
    size_t newSize = 0;

    // Old file and diff are written one chunk at a time, 200 chunks of 1 MiB, so the whole data is
    // never held in memory. The new file is not written here; only its size is added up,
    // 209,715,200 + 123,457 = 209,838,657 bytes, because the patch needs it in advance.
    Files() {
        dir = fs::temp_directory_path() / ("tresk-bench-patch-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        oldPath = dir / "old";
        diffPath = dir / "diff";
        newPath = dir / "new";
        copyPath = dir / "copy";
        FILE* oldFile = std::fopen(oldPath.c_str(), "wb");
        FILE* diffFile = std::fopen(diffPath.c_str(), "wb");
        {
            // The writer's callback writes to diffFile, so the enclosing block ends the writer's
            // life before that file is closed.
            Lz4BlockWriter w([&](const uint8_t* p, size_t n) { std::fwrite(p, 1, n, diffFile); });
            for (size_t at = 0; at < kSize; at += kChunk) {
                Bytes oldChunk = pattern(kChunk, uint32_t(at / kChunk), false);
                Bytes newChunk = oldChunk;
                // Changes one byte in every 4093, by an amount that wraps at 256: byte 0 grows by
                // 1, byte 4093 by 4094 modulo 256 = 254.
                for (size_t i = 0; i < newChunk.size(); i += 4093) newChunk[i] = uint8_t(newChunk[i] + 1 + i);
                std::fwrite(oldChunk.data(), 1, oldChunk.size(), oldFile);
                w.write(naiveDiff(oldChunk, newChunk, kChunk));
                newSize += newChunk.size();
            }
            // The tail has no counterpart in the old file, so the patch also has to carry plain
            // extra data.
            Bytes tail = pattern(123457, 99, false);
            w.write(extraOnly(tail));
            newSize += tail.size();
        }
        std::fclose(oldFile);
        std::fclose(diffFile);
    }
    ~Files() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Files& files() {
    static Files f;
    return f;
}

struct FileSource {
    // Must stay the first member: fileSourceRead gets a pointer to it and casts that back to the
    // whole struct.
    bspatch_source base;
    FILE* file;
};

int fileSourceRead(bspatch_source* self, void* buffer, size_t n) {
    auto* s = reinterpret_cast<FileSource*>(self);
    // Only a full read counts as success; a short one, at the end of the file too, returns -1.
    return std::fread(buffer, 1, n, s->file) == n ? 0 : -1;
}

bool patchOnce(const Files& f) {
    FILE* oldFile = std::fopen(f.oldPath.c_str(), "rb");
    FILE* diffFile = std::fopen(f.diffPath.c_str(), "rb");
    FILE* newFile = std::fopen(f.newPath.c_str(), "wb");
    FileSource src{{nullptr, fileSourceRead}, diffFile};
    bspatch_diff_stream* ds = bspatch_create_diff_stream_lz4(&src.base);
    bspatch_file_stream* os = bspatch_create_file_stream(oldFile);
    bspatch_file_stream* ns = bspatch_create_file_stream(newFile);
    bspatch_streaming_state* st = bspatch_streaming_create(kWorkBuffer, os, long(kSize), ns, long(f.newSize), ds);
    int r;
    // A result of 1 means there is more to do, and the call itself does the work, so the body is
    // empty. The loop ends on 0 for success or another value for failure.
    while ((r = bspatch_streaming_continue(st)) == 1) {
    }
    // The state goes first, since it was created over the streams, and these in turn over the open
    // files.
    bspatch_streaming_cleanup(st);
    std::free(ds);
    std::free(os);
    std::free(ns);
    std::fclose(oldFile);
    std::fclose(diffFile);
    std::fclose(newFile);
    return r == 0;
}

void BM_StreamingPatch200MB(benchmark::State& state) {
    Files& f = files();
    for (auto _ : state) {
        if (!patchOnce(f)) state.SkipWithError("patch failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.newSize));
    // Peak memory of a process that only patches (the fixture's generation is not in it).
    pid_t child = fork();
    // Leaving through _exit skips static destructors; a normal exit would run the one in files()
    // and delete the folder the parent still uses.
    if (child == 0) _exit(patchOnce(f) ? 0 : 1);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    // Linux reports ru_maxrss in KiB, so 2048 becomes 2 MiB.
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["ok"] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_BufferedCopy200MB(benchmark::State& state) {
    Files& f = files();
    std::vector<char> buf(1 << 16);
    for (auto _ : state) {
        FILE* in = std::fopen(f.oldPath.c_str(), "rb");
        FILE* out = std::fopen(f.copyPath.c_str(), "wb");
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) std::fwrite(buf.data(), 1, n, out);
        std::fclose(in);
        std::fclose(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSize));
    pid_t child = fork();
    if (child == 0) {
        FILE* in = std::fopen(f.oldPath.c_str(), "rb");
        FILE* out = std::fopen(f.copyPath.c_str(), "wb");
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), in)) > 0) std::fwrite(buf.data(), 1, n, out);
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

// Registered first, so this one triggers the building of the files, which happens ahead of its
// timed loop.
BENCHMARK(BM_BufferedCopy200MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StreamingPatch200MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
