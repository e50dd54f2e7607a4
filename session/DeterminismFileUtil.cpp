/*
 * Keeps one record file open, either for writing or for reading back, and formats local
 * timestamps. Init picks the mode from the static flags and opens the stream, WriteData appends
 * records, and CompareData loads the next one into the static caches. All state is static and
 * unlocked, and without an open stream both record calls do nothing.
 */
#include "session/DeterminismFileUtil.h"

#include <cstdint>
#include <cstring>

void DeterminismFileUtil::Init(const char* dir) {
    if (!s_bAllowGenerateFile || dir == nullptr) return;
    DeInit();
    // No separator is added, so dir must end with one.
    const std::string path = std::string(dir) + "determinism.bin";
    if (s_bIsReadMode) {
        if (s_pReadDataCache == nullptr) s_pReadDataCache = new unsigned char[kReadCacheSize];
        // This mode needs an existing file; if it is missing, the stream stays null.
        s_pReadStream = std::fopen(path.c_str(), "rb+");
    } else {
        s_pOutStream = std::fopen(path.c_str(), "wb+");
    }
}

void DeterminismFileUtil::DeInit() {
    if (s_pOutStream != nullptr) {
        std::fflush(s_pOutStream);
        std::fclose(s_pOutStream);
        s_pOutStream = nullptr;
    }
    if (s_pReadStream != nullptr) {
        std::fclose(s_pReadStream);
        s_pReadStream = nullptr;
    }
}

// No length is stored, so a reader must ask for the same len to stay aligned.
void DeterminismFileUtil::WriteData(int id, const void* data, int len) {
    if (s_pOutStream == nullptr) return;
    const int32_t id32 = id;
    std::fwrite(&id32, sizeof id32, 1, s_pOutStream);
    if (data != nullptr && len > 0) std::fwrite(data, 1, static_cast<size_t>(len), s_pOutStream);
}

void DeterminismFileUtil::CompareData(int, const void*, int len) {
    if (s_pReadStream == nullptr || s_pReadDataCache == nullptr) return;
    int32_t id32 = 0;
    if (std::fread(&id32, sizeof id32, 1, s_pReadStream) == 1) s_iReadIdCache = id32;
    if (len > kReadCacheSize) len = kReadCacheSize;
    if (len > 0) (void)std::fread(s_pReadDataCache, 1, static_cast<size_t>(len), s_pReadStream);
}

std::string DeterminismFileUtil::getCurrentDay() { return getCurrentDay(std::time(nullptr)); }

std::string DeterminismFileUtil::getCurrentDay(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    char out[64];
    // 09:07:02 on 5 March 2024 gives "2024-03-05-9-7-2".
    std::snprintf(out, sizeof out, "%s-%d-%d-%d", date, local.tm_hour, local.tm_min, local.tm_sec);
    return out;
}
