// Arbitrary bytes as the download manager's cache index.
#include <cstddef>
#include <cstdint>

#include "app/update/DownloadMgr.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietLogs();
    int64_t counter = 0;
    DownloadMgr::CacheMap cache;
    DownloadMgr::DecodeCacheIndex(data, size, counter, cache);
    if (counter < 0) __builtin_trap();
    for (const auto& [url, info] : cache) {
        // Every name kept stays inside the cache folder.
        if (info.name.empty() || info.name != DownloadMgr::SafeNamePart(info.name)) __builtin_trap();
    }
    // What was read writes back to what reads the same.
    const auto again = DownloadMgr::EncodeCacheIndex(counter, cache);
    int64_t counter2 = 0;
    DownloadMgr::CacheMap cache2;
    if (!DownloadMgr::DecodeCacheIndex(again.data(), again.size(), counter2, cache2) && !cache.empty())
        __builtin_trap();
    if (cache2.size() != cache.size()) __builtin_trap();
    return 0;
}
