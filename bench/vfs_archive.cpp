// Opening and reading whole small entries of the packed asset archive, stored and
// zlib-compressed, against reading the same bytes from plain files in the same run.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/update/Vfs.h"
#include "tests/app/UpdateWriters.h"

namespace {

namespace fs = std::filesystem;
using namespace updatefx;

constexpr int kEntries = 3000;

// Holds the same contents three ways: loose files, a stored archive and a compressed one. names[i]
// and plain[i] refer to the same entry, and bytes is the uncompressed total.
struct Fixture {
    fs::path dir;
    std::vector<std::string> names;
    std::vector<std::string> plain;
    std::unique_ptr<VFs> stored;
    std::unique_ptr<VFs> compressed;
    size_t bytes = 0;

    Fixture() {
        dir = fs::temp_directory_path() / ("tresk-bench-vfs-" + std::to_string(::getpid()));
        fs::create_directories(dir / "plain");
        ArchiveSpec storedSpec, compressedSpec;
        // Sizes follow from the index, so they repeat on every run: entry 3 has 200 + 23757 %
        // 16000 = 7957 bytes, and none exceeds 16199.
        for (int i = 0; i < kEntries; ++i) {
            // Small resource files: 200 bytes to about 16 KiB.
            size_t size = 200 + size_t(i * 7919) % 16000;
            // Spreads the entries over 40 directories; entry 41 becomes gui/set1/item_41.csb.
            std::string name = "gui/set" + std::to_string(i % 40) + "/item_" + std::to_string(i) + ".csb";
            Bytes content = pattern(size, uint32_t(i));
            names.push_back(name);
            plain.push_back((dir / "plain" / ("f" + std::to_string(i))).string());
            writeFile(plain.back(), content);
            // The two archives differ only in this last flag, false for stored and true for
            // compressed.
            storedSpec.entries.push_back({name, content, false});
            compressedSpec.entries.push_back({name, content, true});
            bytes += size;
        }
        storedSpec.lz4Table = compressedSpec.lz4Table = true;
        writeFile((dir / "stored.vfs").string(), buildArchive(storedSpec).bytes);
        writeFile((dir / "compressed.vfs").string(), buildArchive(compressedSpec).bytes);
        // Opened only after both archives have been written out in full.
        stored = std::make_unique<VFs>((dir / "stored.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
        compressed = std::make_unique<VFs>((dir / "compressed.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
    }
    // This body runs before the members are destroyed, so the archive objects still exist when
    // their files are unlinked, which POSIX allows. The error code form keeps a failed removal
    // from throwing.
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on the first call and shared by all four benchmarks. Each of them calls it before its
// loop, so the building is never timed.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void readEntries(benchmark::State& state, VFs& vfs) {
    Fixture& f = fixture();
    // 64 KiB is well above the largest entry, so a whole entry fits in one read.
    std::vector<uint8_t> buf(1 << 16);
    size_t i = 0;
    for (auto _ : state) {
        // Walks the names in order and starts over after 3000, so successive opens go to different
        // entries.
        VFsInputStream* s = vfs.open(f.names[i % kEntries].c_str());
        unsigned n = s->read(buf.data(), s->size());
        benchmark::DoNotOptimize(n);
        s->close();
        ++i;
    }
    state.SetItemsProcessed(int64_t(i));
    // Uses the mean entry size, rounded down, because a run may stop partway through a round of
    // the entries.
    state.SetBytesProcessed(int64_t(f.bytes / kEntries * i));
}

void BM_VfsStoredOpenRead(benchmark::State& state) { readEntries(state, *fixture().stored); }
void BM_VfsCompressedOpenRead(benchmark::State& state) { readEntries(state, *fixture().compressed); }

void BM_PlainFileOpenRead(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<uint8_t> buf(1 << 16);
    size_t i = 0;
    for (auto _ : state) {
        FILE* file = std::fopen(f.plain[i % kEntries].c_str(), "rb");
        // Asks for the full buffer and takes the count returned as the file's length, so no
        // separate size query is timed.
        size_t n = std::fread(buf.data(), 1, buf.size(), file);
        benchmark::DoNotOptimize(n);
        std::fclose(file);
        ++i;
    }
    state.SetItemsProcessed(int64_t(i));
    state.SetBytesProcessed(int64_t(f.bytes / kEntries * i));
}

// Finds the entry without opening or reading it, which separates the cost of the name search from
// the rest of BM_VfsStoredOpenRead.
void BM_VfsLookupOnly(benchmark::State& state) {
    Fixture& f = fixture();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.stored->find_file_entry(f.names[i++ % kEntries].c_str()));
    state.SetItemsProcessed(int64_t(i));
}

BENCHMARK(BM_PlainFileOpenRead);
BENCHMARK(BM_VfsStoredOpenRead);
BENCHMARK(BM_VfsCompressedOpenRead);
BENCHMARK(BM_VfsLookupOnly);

}  // namespace

BENCHMARK_MAIN();
