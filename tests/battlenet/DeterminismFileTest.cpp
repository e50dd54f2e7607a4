/*
 * Checks the day text and a write-then-read round trip of one record through DeterminismFileUtil.
 * Its settings are static, so the second test sets them before each Init, calls DeInit before
 * changing mode, and clears both flags at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "session/DeterminismFileUtil.h"

namespace {

TEST(DeterminismFile, DayTextHasNoLeadingZerosInTheTime) {
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 30;
    // -1 lets mktime work out daylight saving itself, so the hour stays 9.
    t.tm_isdst = -1;
    EXPECT_EQ(DeterminismFileUtil::getCurrentDay(std::mktime(&t)), "2024-03-05-9-7-30");
}

TEST(DeterminismFile, RecordsOnlyWhileAllowedAndReadsThemBack) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("determinism_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string root = dir.string() + "/";
    DeterminismFileUtil::s_bAllowGenerateFile = false;
    DeterminismFileUtil::Init(root.c_str());
    EXPECT_FALSE(fs::exists(dir / "determinism.bin"));

    DeterminismFileUtil::s_bAllowGenerateFile = true;
    DeterminismFileUtil::s_bIsReadMode = false;
    DeterminismFileUtil::Init(root.c_str());
    const int value = 1234;
    DeterminismFileUtil::WriteData(7, &value, sizeof value);
    DeterminismFileUtil::DeInit();
    // The four bytes of the value leave four for the rest of the record: 4 + 4 = 8.
    EXPECT_EQ(fs::file_size(dir / "determinism.bin"), 8u);

    DeterminismFileUtil::s_bIsReadMode = true;
    DeterminismFileUtil::Init(root.c_str());
    // In read mode this fills the caches from the file: the id becomes 7 although 0 and a null
    // pointer are passed.
    DeterminismFileUtil::CompareData(0, nullptr, sizeof value);
    EXPECT_EQ(DeterminismFileUtil::s_iReadIdCache, 7);
    int read = 0;
    std::memcpy(&read, DeterminismFileUtil::s_pReadDataCache, sizeof read);
    EXPECT_EQ(read, 1234);
    DeterminismFileUtil::DeInit();
    DeterminismFileUtil::s_bIsReadMode = false;
    DeterminismFileUtil::s_bAllowGenerateFile = false;
    fs::remove_all(dir);
}

}  // namespace
