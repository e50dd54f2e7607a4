#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/update/Crc16.h"
#include "app/update/PatchFiles.h"
#include "app/update/PatchTask.h"
#include "app/update/Vfs.h"
#include "tests/app/UpdateWriters.h"

namespace patchtasktest {

using namespace updatefx;
using namespace update;
namespace fs = std::filesystem;

namespace {

TEST(Crc16, ArcFromTheCallersStart) {
    const unsigned char check[] = "123456789";
    EXPECT_EQ(crc16(0, check, 9), 0xBB3D);  // the CRC-16/ARC check value
    EXPECT_EQ(crc16(0x1234, check, 0), 0x1234);
    EXPECT_EQ(crc16(crc16(0x5A17, check, 4), check + 4, 5), crc16(0x5A17, check, 9));
    const unsigned short starts[] = {kCrcPackage, kCrcArchivePayload, kCrcLibraryPayload,
                                     kCrcArchiveDiff, kCrcDelta, kCrcPackageDiff};
    for (size_t i = 0; i < 6; ++i) {
        for (size_t k = i + 1; k < 6; ++k) EXPECT_NE(starts[i], starts[k]);
    }
}

std::array<uint8_t, 32> sha256(const Bytes& b) {
    std::array<uint8_t, 32> d{};
    unsigned n = 0;
    EVP_Digest(b.data(), b.size(), d.data(), &n, EVP_sha256(), nullptr);
    return d;
}

Bytes archiveWith(uint16_t code, uint16_t res, const std::string& text) {
    ArchiveSpec spec;
    spec.codeVersion = code;
    spec.resVersion = res;
    spec.entries = {{"version.txt", bytesOf(text), false}, {"gui/main.csb", pattern(4000, res), true}};
    return buildArchive(spec).bytes;
}

// An archive-diff record turning `from` into `to`, whose versions it announces.
PackageRecord diffRecord(const Bytes& from, const Bytes& to, int target = 0, bool lzma = true) {
    uint16_t res = uint16_t(to[11] | to[12] << 8);
    uint16_t code = uint16_t(to[9] | to[10] << 8);
    Bytes content = archiveDiff(res, code, uint32_t(to.size()), lz4Blocks(naiveDiff(from, to, 1000)), 512);
    return {kRecordArchiveDiff, target, packed(content, kCrcArchivePayload, lzma)};
}

PackageRecord replaceRecord(int target, const Bytes& content) { return {kRecordReplace, target, content}; }

class PatchTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        v1 = archiveWith(0x1003, 20, "one");
        v2 = archiveWith(0x1003, 21, "two");
        v3 = archiveWith(0x2001, 1, "three");
        ASSERT_TRUE(writeFile(archive(), v1));
        ASSERT_TRUE(writeFile(chained(0), bytesOf("old chained 0")));
    }

    std::string archive() const { return dir / files::kPatchedBundle; }
    std::string chained(int n) const { return archive() + "." + std::to_string(n); }
    std::string library() const { return dir / files::kNativeLibrary; }
    std::string diffDB() const { return dir / files::kDiffDB; }
    std::string packagePath() const { return dir / "diff_c1_1-2"; }

    static constexpr int kStopped = -1;
    // Runs one package through a task on this thread; the result is the task's error code,
    // or kStopped when its test hook stopped it.
    int run(const Bytes& pkg, std::function<void(PatchTask&)> prepare = {}) {
        EXPECT_TRUE(writeFile(packagePath(), pkg));
        EXPECT_TRUE(writeFile(diffDB(), bytesOf(packagePath())));
        forgotten.clear();
        PatchTask task(archive(), packagePath(), url, dir.path(), [this](const std::string& u) { forgotten.push_back(u); });
        if (prepare) prepare(task);
        PatchTask::execute(&task);
        EXPECT_FALSE(task.m_bRunning.load());
        lastTarget = task.m_iRecordTarget.load();
        if (!task.m_bSuccess.load() && task.m_iErrorCode.load() == 0) return kStopped;
        EXPECT_EQ(task.m_iProgress.load(), 100);
        return task.m_iErrorCode.load();
    }

    // No file of the task's own is left behind.
    void expectNoLeftovers() {
        for (const auto& e : fs::directory_iterator(dir.path())) {
            std::string name = e.path().filename().string();
            EXPECT_EQ(name.rfind("__patch", 0), std::string::npos) << name;
            EXPECT_NE(name, files::kCompressTempSo);
        }
    }

    ScopedDir dir{"patch"};
    Bytes v1, v2, v3;
    std::string url;
    std::vector<std::string> forgotten;
    int lastTarget = 0;
};

TEST_F(PatchTaskTest, PackageTable) {
    struct Case {
        const char* name;
        std::function<Bytes()> package;
        int error;
        std::function<void()> check;
    };
    const Bytes rest = bytesOf("new chained content");
    auto unchanged = [this] {
        EXPECT_EQ(readFile(archive()), v1);
        EXPECT_EQ(readFile(chained(0)), bytesOf("old chained 0"));
    };
    const std::vector<Case> cases = {
        {"one replace record filling the file", [&] { return package({replaceRecord(1, rest)}); }, 0,
         [&] { EXPECT_EQ(readFile(chained(0)), rest); }},
        {"one byte more", [&] {
             Bytes p = package({replaceRecord(1, rest)});
             p.push_back(0);
             return p;
         }, kPatchLength, unchanged},
        {"a head and no payload", [&] { return package({{kRecordDelete, 1, {}}}); }, kPatchLength, unchanged},
        {"shorter than a head", [&] { return Bytes(10, 0); }, kPatchLength, unchanged},
        {"empty", [&] { return Bytes(); }, kPatchLength, unchanged},
        {"length past the end", [&] {
             PackageRecord r = replaceRecord(1, rest);
             r.announced = int32_t(rest.size() + 1);
             return package({r});
         }, kPatchLength, unchanged},
        {"negative length", [&] {
             PackageRecord r = replaceRecord(1, rest);
             r.announced = -5;
             return package({r, replaceRecord(1, rest)});
         }, kPatchLength, unchanged},
        {"archive diff then a replace", [&] { return package({diffRecord(v1, v2), replaceRecord(1, rest)}); }, 0,
         [&] {
             EXPECT_EQ(readFile(archive()), v2);
             EXPECT_EQ(readFile(chained(0)), rest);
         }},
        {"stored archive diff of U + 16 bytes", [&] { return package({diffRecord(v1, v2, 0, false)}); }, 0,
         [&] { EXPECT_EQ(readFile(archive()), v2); }},
        {"lzma with an end mark at U", [&] {
             Bytes content = archiveDiff(21, 0x1003, uint32_t(v2.size()), lz4Blocks(naiveDiff(v1, v2)));
             return package({{kRecordArchiveDiff, 0, packed(content, kCrcArchivePayload, true, true)}});
         }, 0, [&] { EXPECT_EQ(readFile(archive()), v2); }},
        {"lzma short of U", [&] {
             Bytes content = archiveDiff(21, 0x1003, uint32_t(v2.size()), lz4Blocks(naiveDiff(v1, v2)));
             Bytes p = packed(content, kCrcArchivePayload);
             put32(p, 12, uint32_t(content.size() + 1));
             reseal(p, kCrcArchivePayload);
             return package({{kRecordArchiveDiff, 0, p}});
         }, kPatchDecode, unchanged},
        {"two diffs on one target", [&] { return package({diffRecord(v1, v2), diffRecord(v2, archiveWith(0x1005, 0, "x"))}); },
         0, [&] { EXPECT_EQ(readFile(archive()), archiveWith(0x1005, 0, "x")); }},
        {"other major", [&] { return package({diffRecord(v1, v3)}); }, kPatchVersion, unchanged},
        {"not newer", [&] { return package({diffRecord(v1, archiveWith(0x1003, 19, "older"))}); }, kPatchVersion,
         unchanged},
        {"targets 0, -1 and 1", [&] {
             return package({replaceRecord(-1, bytesOf("minus")), replaceRecord(1, bytesOf("one")),
                             replaceRecord(3, bytesOf("three"))});
         }, 0,
         [&] {
             EXPECT_EQ(readFile(archive()), bytesOf("minus"));
             EXPECT_EQ(readFile(chained(0)), bytesOf("one"));
             EXPECT_EQ(readFile(chained(2)), bytesOf("three"));
         }},
        {"deleting a missing file", [&] { return package({{kRecordDelete, 5, {}}, {kRecordDelete, 1, {}}}); }, 0,
         [&] { EXPECT_FALSE(fs::exists(chained(0))); }},
        {"kind 7 of length 0", [&] { return package({{7, 1, {}}, replaceRecord(1, rest)}); }, 0,
         [&] { EXPECT_EQ(readFile(chained(0)), rest); }},
        // A payload that looks like a replace record must not be read as one.
        {"delete with a payload", [&] {
             Bytes fake = package({replaceRecord(1, bytesOf("smuggled"))});
             return package({{kRecordDelete, 4, fake}, {9, 4, fake}});
         }, 0, unchanged},
        {"payload checksum", [&] {
             PackageRecord r = diffRecord(v1, v2);
             r.payload.back() ^= 1;
             return package({r});
         }, kPatchChecksum, unchanged},
        {"diff checksum", [&] {
             Bytes content = archiveDiff(21, 0x1003, uint32_t(v2.size()), lz4Blocks(naiveDiff(v1, v2)));
             content[20] ^= 1;  // head byte covered by the diff's checksum
             return package({{kRecordArchiveDiff, 0, packed(content, kCrcArchivePayload)}});
         }, kPatchChecksum, unchanged},
        {"diff stream cut", [&] {
             Bytes content = archiveDiff(21, 0x1003, uint32_t(v2.size()), lz4Blocks(naiveDiff(v1, v2)));
             content.resize(content.size() - 100);
             return package({{kRecordArchiveDiff, 0, packed(content, kCrcArchivePayload)}});
         }, kPatchChecksum, unchanged},
        {"lzma data broken", [&] {
             PackageRecord r = diffRecord(v1, v2);
             for (size_t i = 20; i < 60; ++i) r.payload[i] ^= 0xA5;
             reseal(r.payload, kCrcArchivePayload);
             return package({r});
         }, kPatchDecode, unchanged},
        {"U above the cap", [&] {
             Bytes p(40, 0);
             put32(p, 12, kMaxUnpackedPayload + 1);
             reseal(p, kCrcArchivePayload);
             return package({{kRecordArchiveDiff, 0, p}});
         }, kPatchDecode, unchanged},
        {"failing last record", [&] {
             PackageRecord bad = diffRecord(v1, v2, 1);
             bad.payload[5] ^= 1;
             return package({replaceRecord(1, rest), diffRecord(v1, v2), {kRecordDelete, 1, {}}, bad});
         }, kPatchChecksum, unchanged},
        {"library without a pin", [&] { return package({replaceRecord(1, rest), {kRecordLibrary, 0, packed(bytesOf("ELF"), kCrcLibraryPayload)}}); },
         kPatchLibraryPin, [&] {
             unchanged();
             EXPECT_FALSE(fs::exists(library()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(archive(), v1));
        ASSERT_TRUE(writeFile(chained(0), bytesOf("old chained 0")));
        fs::remove(chained(2));
        EXPECT_EQ(run(c.package()), c.error);
        c.check();
        expectNoLeftovers();
        // The diff record goes in both cases; the package only when it applied.
        EXPECT_FALSE(fs::exists(diffDB()));
        EXPECT_EQ(fs::exists(packagePath()), c.error != 0);
    }
}

TEST_F(PatchTaskTest, AnAppliedDiffIsSkippedAndTheNextRecordApplied) {
    ASSERT_TRUE(writeFile(archive(), v2));
    EXPECT_EQ(run(package({diffRecord(v1, v2), replaceRecord(1, bytesOf("next"))})), 0);
    EXPECT_EQ(readFile(archive()), v2);
    EXPECT_EQ(readFile(chained(0)), bytesOf("next"));
}

TEST_F(PatchTaskTest, DiffsReadTheBundlePathAndThePatchedArchiveOpens) {
    // The old content comes from the bundle path; the result lands on the patched path.
    fs::remove(archive());
    fs::create_directories(dir / "pkg");
    ASSERT_TRUE(writeFile(dir / "pkg/asset.vfs", v1));
    ASSERT_TRUE(writeFile(packagePath(), package({diffRecord(v1, v2)})));
    PatchTask task(dir / "pkg/asset.vfs", packagePath(), "", dir.path(), {});
    PatchTask::execute(&task);
    ASSERT_EQ(task.m_iErrorCode.load(), 0);
    VFs vfs(archive().c_str(), nullptr, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(vfs.resVersion(), 21);
    VFsInputStream* s = vfs.open("version.txt");
    ASSERT_NE(s, nullptr);
    char text[3];
    EXPECT_EQ(s->read(text, 3), 3u);
    EXPECT_EQ(std::string(text, 3), "two");
    s->close();
}

TEST_F(PatchTaskTest, ThePackageIsForgottenByItsURL) {
    url = "http://127.0.0.1/diff_c1_1-2";
    EXPECT_EQ(run(package({replaceRecord(1, bytesOf("x"))})), 0);
    EXPECT_EQ(forgotten, std::vector<std::string>{url});
    EXPECT_TRUE(fs::exists(packagePath()));  // the download manager removes its own file
    EXPECT_EQ(lastTarget, 1);
}

TEST_F(PatchTaskTest, CancelEndsWithAChecksumErrorAndTheArchiveUnchanged) {
    EXPECT_EQ(run(package({diffRecord(v1, v2)}), [](PatchTask& t) { t.m_bCancel = true; }), kPatchChecksum);
    EXPECT_EQ(readFile(archive()), v1);
    expectNoLeftovers();
}

TEST_F(PatchTaskTest, LargeRecordsAccountTheirLengthsExactly) {
    const Bytes big = pattern((17u << 20) + 3, 7, false);
    const Bytes lib = pattern((16u << 20) + 5, 8);
    EXPECT_EQ(run(package({replaceRecord(1, big), {kRecordLibrary, 0, packed(lib, kCrcLibraryPayload, false)}}),
                  [&](PatchTask& t) { t.m_libraryPin = sha256(lib); }),
              0);
    EXPECT_TRUE(readFile(chained(0)) == big);
    EXPECT_TRUE(readFile(library()) == lib);
}

TEST_F(PatchTaskTest, NativeLibraryNeedsAMatchingPin) {
    const Bytes lib = pattern(50000, 3);
    const Bytes pkg = package({{kRecordLibrary, 0, packed(lib, kCrcLibraryPayload)}});
    Bytes wrong = lib;
    wrong[0] ^= 1;
    EXPECT_EQ(run(pkg, [&](PatchTask& t) { t.m_libraryPin = sha256(wrong); }), kPatchLibraryPin);
    EXPECT_FALSE(fs::exists(library()));
    EXPECT_EQ(run(pkg, [&](PatchTask& t) { t.m_libraryPin = sha256(lib); }), 0);
    EXPECT_EQ(readFile(library()), lib);
    expectNoLeftovers();
}

TEST_F(PatchTaskTest, AKillBetweenReplacementsConvergesOnTheNextRun) {
    const Bytes pkg = package({replaceRecord(1, bytesOf("new chained")), diffRecord(v1, v2)});
    EXPECT_EQ(run(pkg, [](PatchTask& t) { t.m_stopBeforeReplacement = [](int done) { return done > 0; }; }), kStopped);
    // Half applied, as a killed process leaves it: the record of the package stays.
    EXPECT_EQ(readFile(chained(0)), bytesOf("new chained"));
    EXPECT_EQ(readFile(archive()), v1);
    EXPECT_TRUE(fs::exists(diffDB()));
    EXPECT_TRUE(fs::exists(packagePath()));
    EXPECT_TRUE(fs::exists(dir / (std::string(files::kStagedPrefix) + "1")));  // the staged diff output
    removePatchLeftovers(dir.path());
    expectNoLeftovers();

    EXPECT_EQ(run(pkg), 0);
    EXPECT_EQ(readFile(chained(0)), bytesOf("new chained"));
    EXPECT_EQ(readFile(archive()), v2);
    expectNoLeftovers();

    // Run once more after a kill past the last replacement: the diff is skipped by its versions.
    ASSERT_TRUE(writeFile(archive(), v1));
    const Bytes one = package({diffRecord(v1, v2)});
    EXPECT_EQ(run(one), 0);
    EXPECT_EQ(run(one), 0);
    EXPECT_EQ(readFile(archive()), v2);
}

TEST_F(PatchTaskTest, AFailedReplacementKeepsTheDiffRecord) {
    fs::remove(chained(0));
    fs::create_directories(chained(0) + "/busy");  // a rename over a full folder fails
    EXPECT_EQ(run(package({replaceRecord(1, bytesOf("x"))})), kPatchRename);
    EXPECT_TRUE(fs::exists(diffDB()));
    EXPECT_TRUE(fs::exists(packagePath()));
    fs::remove_all(chained(0));
    EXPECT_EQ(run(package({replaceRecord(1, bytesOf("x"))})), 0);
    EXPECT_EQ(readFile(chained(0)), bytesOf("x"));
    expectNoLeftovers();
}

TEST_F(PatchTaskTest, MissingPackageIsAnOpenError) {
    PatchTask task(archive(), dir / "missing", "", dir.path(), {});
    PatchTask::execute(&task);
    EXPECT_EQ(task.m_iErrorCode.load(), kPatchOpen);
    EXPECT_FALSE(task.m_bSuccess.load());
}

// ---- installation package deltas ---------------------------------------------------------

class DlisPatchTaskTest : public PatchTaskTest {
protected:
    Bytes deltaFor(const Bytes& from, const Bytes& to, bool breakDiff = false) {
        Bytes content = archiveDiff(0, 0, uint32_t(to.size()), lz4Blocks(naiveDiff(from, to, 4096)), 1 << 16,
                                    kCrcPackageDiff);
        if (breakDiff) content[30] ^= 1;
        return packed(content, kCrcDelta);
    }
    Bytes apk = pattern(300000, 21, false);
};

TEST_F(DlisPatchTaskTest, RebuildsThePackageOrLeavesNothing) {
    Bytes newApk = apk;
    for (size_t i = 0; i < newApk.size(); i += 1111) newApk[i] = uint8_t(i);
    append(newApk, pattern(1234, 22));
    struct Case {
        const char* name;
        Bytes delta;
        bool success;
        bool forgets;
    };
    Bytes badCrc = deltaFor(apk, newApk);
    badCrc[3] ^= 1;
    const std::vector<Case> cases = {
        {"good delta", deltaFor(apk, newApk), true, true},
        {"delta checksum", badCrc, false, true},
        {"patch checksum", deltaFor(apk, newApk, true), false, true},
        {"too short", Bytes(5, 0), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / files::kInstallPackage);
        ASSERT_TRUE(writeFile(dir / "current.apk", apk));
        ASSERT_TRUE(writeFile(dir / "delta", c.delta));
        std::vector<std::string> forgot;
        PatchTask task(dir / "current.apk", dir / "delta", "http://127.0.0.1/delta", dir.path(),
                       [&](const std::string& u) { forgot.push_back(u); });
        DLISPatchTask::execute(&task);
        EXPECT_FALSE(task.m_bRunning.load());
        EXPECT_EQ(task.m_iProgress.load(), 100);
        EXPECT_EQ(task.m_iErrorCode.load(), 0);
        EXPECT_EQ(task.m_bSuccess.load(), c.success);
        EXPECT_EQ(!forgot.empty(), c.forgets);
        if (c.success) {
            EXPECT_TRUE(readFile(dir / files::kInstallPackage) == newApk);
        } else {
            EXPECT_FALSE(fs::exists(dir / files::kInstallPackage));
        }
        for (const char* f : {files::kDlisUnzip, files::kDlisStore, files::kDlisSuccess}) {
            EXPECT_FALSE(fs::exists(dir / f)) << f;
        }
    }
    // A missing installation package is a plain failure: the delta stays in the cache.
    fs::remove(dir / "current.apk");
    std::vector<std::string> forgot;
    PatchTask task(dir / "current.apk", dir / "delta", "http://127.0.0.1/delta", dir.path(),
                   [&](const std::string& u) { forgot.push_back(u); });
    ASSERT_TRUE(writeFile(dir / "delta", deltaFor(apk, newApk)));
    DLISPatchTask::execute(&task);
    EXPECT_FALSE(task.m_bSuccess.load());
    EXPECT_TRUE(forgot.empty());
}

}  // namespace

}  // namespace patchtasktest
