#pragma once

#include <cstdio>
#include <ctime>
#include <string>

// Diagnostic record file for comparing the course of a battle between runs, and the local
// date text that names replay files.
class DeterminismFileUtil {
public:
    static constexpr int kReadCacheSize = 4096;

    static void Init(const char* dir);
    static void DeInit();
    static void WriteData(int id, const void* data, int len);
    static void CompareData(int id, const void* data, int len);
    // "%Y-%m-%d" then "-hour-minute-second" without leading zeros, in local time.
    static std::string getCurrentDay();
    static std::string getCurrentDay(std::time_t when);

    static inline bool s_bAllowGenerateFile = false;
    static inline bool s_bIsReadMode = false;
    static inline std::FILE* s_pOutStream = nullptr;
    static inline std::FILE* s_pReadStream = nullptr;
    static inline unsigned char* s_pReadDataCache = nullptr;
    static inline int s_iReadIdCache = 0;
};
