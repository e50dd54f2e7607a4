// Display width of long mixed texts, the forbidden-word filter on a chat line, and the
// ordered-list sort on lists of the sizes the screens sort.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "data/text/ForbiddenWord.h"
#include "engine/base/FileUtils.h"
#include "ui/common/HelpFunc.h"
#include "util/KorvoSort.h"

namespace {

namespace fs = std::filesystem;

// A resource root with the sample width table and a forbidden-word table of 1,000 rows of
// five words each.
void loadTables() {
    static bool done = false;
    if (done) return;
    done = true;
    const fs::path root = fs::temp_directory_path() / ("tresk-bench-ui-" + std::to_string(::getpid()));
    fs::create_directories(root / "ConfigData");
    // The resource root is about to move to the scratch directory, so the real width table has to
    // be copied there to be found.
    fs::copy_file(fs::path(TRESK_SOURCE_DIR) / "res/ConfigData/config.common.WordLengthConfig.txt",
                  root / "ConfigData/config.common.WordLengthConfig.txt",
                  fs::copy_options::overwrite_existing);
    std::ofstream words(root / "ConfigData/config.common.ForbiddenWordConfig.txt", std::ios::binary);
    // A fixed seed gives the same words on every run, which keeps the timings comparable.
    std::mt19937 rng(1);
    for (int row = 1; row <= 1000; ++row) {
        words << row;
        for (int w = 0; w < 5; ++w) {
            std::string word;
            // Lengths run from 3 to 8 letters.
            const int len = 3 + static_cast<int>(rng() % 6);
            for (int i = 0; i < len; ++i) word.push_back(static_cast<char>('a' + rng() % 26));
            // Each word is preceded by its length, so "abcd" is written as " 4 abcd".
            words << ' ' << word.size() << ' ' << word;
        }
        words << " \n";
    }
    // Closed by hand, because the stream would otherwise live to the end of the function and its
    // last rows could still be in the buffer when the tables are read.
    words.close();
    engine::FileUtils::getInstance().setResourceRoot(root.string());
    InitConfigData::init();
    ForbiddenWord::m_Instance.Init();
    // The resource root still names this directory after it is gone, so any table a benchmark
    // needs must be loaded above this line.
    fs::remove_all(root);
}

// The argument counts pieces, not bytes: each piece takes one to four bytes in UTF-8, so the
// string is longer in bytes than the number asked for.
std::string mixedText(int chars) {
    static const char* pieces[] = {"中", "文", "한", "글", "あ", "a", "b", "1", " ", "é", "Ж", "😀"};
    std::mt19937 rng(7);
    std::string s;
    for (int i = 0; i < chars; ++i) s += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    return s;
}

void BM_DisplayWidth(benchmark::State& state) {
    loadTables();
    const std::string text = mixedText(1000);
    for (auto _ : state) benchmark::DoNotOptimize(HelpFunc::calcCharCountOfUTF8String(text.c_str()));
    // One item is one character of the text, which makes the rate a cost per character.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DisplayWidth);

void BM_SubStringCut(benchmark::State& state) {
    loadTables();
    const std::string text = mixedText(1000);
    for (auto _ : state) benchmark::DoNotOptimize(HelpFunc::AdaptString(text, 40, 600));
}
BENCHMARK(BM_SubStringCut);

void BM_ForbiddenWordFilter(benchmark::State& state) {
    loadTables();
    std::string line;
    // The set below has 21 characters including the space, so the index never reaches the
    // terminating null. The line ends up exactly 200 bytes long.
    std::mt19937 rng(3);
    while (line.size() < 200) line.push_back(static_cast<char>("abcdefghij klmnOPQRST"[rng() % 21]));
    for (auto _ : state) {
        // Transfer works on the string it is given, so each round starts from a fresh copy;
        // otherwise later rounds would filter a line already filtered. The copy is part of the
        // time.
        std::string text = line;
        ForbiddenWord::m_Instance.Transfer(text);
        benchmark::DoNotOptimize(text);
    }
    // Reported beside the time to show how many words the filter really held.
    state.counters["words"] = static_cast<double>(ForbiddenWord::m_Instance.wordCount());
}
BENCHMARK(BM_ForbiddenWordFilter);

// Only key is compared. The id records the position before sorting, and the string makes moving a
// row cost more than copying two integers.
struct Row {
    int key;
    int id;
    std::string name;
};

void BM_KorvoSort(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::mt19937 rng(9);
    std::vector<Row> rows;
    // Keys fall in 0 to 49, so even the smallest list of 100 has repeated keys; at 600 rows there
    // are about 12 rows to a key.
    for (size_t i = 0; i < n; ++i)
        rows.push_back({static_cast<int>(rng() % 50), static_cast<int>(i), "item"});
    for (auto _ : state) {
        // Sorting a copy keeps the input in its shuffled order for the next round. The copying is
        // timed too.
        auto copy = rows;
        korvo_util::sort(copy.begin(), copy.end(), [](const Row& a, const Row& b) { return a.key < b.key; });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_KorvoSort)->Arg(100)->Arg(300)->Arg(600);

}  // namespace

BENCHMARK_MAIN();
