#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/update/DownloadInstall.h"
#include "app/update/DownloadMgr.h"
#include "app/update/PatchFiles.h"
#include "app/update/UnzipManager.h"
#include "engine/host/HostBridge.h"
#include "tests/app/DownloadFixture.h"

namespace installcopytest {

using namespace updatefx;
namespace fs = std::filesystem;

namespace {

// ---- archive copy -------------------------------------------------------------------------

class UnzipTest : public ::testing::Test {
protected:
    // The host bridge is a process-wide singleton, so answers set by an earlier test would
    // otherwise leak into this one.
    void SetUp() override {
        engine::HostBridge::getInstance().reset();
        fs::create_directories(cache());
    }
    // The copier goes first, while the bridge and the directory it works with are still there.
    void TearDown() override {
        copier.reset();
        engine::HostBridge::getInstance().reset();
    }
    // The answer travels as a float, which holds small sizes such as 1025 exactly but rounds very
    // large ones.
    void freeSpace(float bytes) {
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDirSize", "()F", engine::HostValue(bytes));
    }
    std::string cache() const { return dir / "Cache"; }
    std::string dest() const { return cache() + "/asset.vfs"; }
    std::string apk() const { return dir / "base.apk"; }
    // Returns the end status of one copy. The wait relies on the end states being numbered from
    // kFailed upwards, with the running states below it.
    int32_t copy(long long offset, long long length) {
        copier->init(0x1003, 20, apk().c_str(), offset, length, dest().c_str());
        LoopbackHttpServer::waitUntil([&] { return copier->m_iStatus.load() >= UnzipManager::kFailed; });
        return copier->m_iStatus.load();
    }

    ScopedDir dir{"unzip"};
    std::unique_ptr<UnzipManager> copier = std::make_unique<UnzipManager>();
};

TEST_F(UnzipTest, CopiesTheStretchOfThePackage) {
    const Bytes package = pattern(3000, 2, false);
    ASSERT_TRUE(writeFile(apk(), package));
    // Exactly enough space; 1025 bytes are one full block and one byte.
    freeSpace(1025.0f);
    // Offset 100 plus length 1025 ends at byte 1125, well inside the 3000-byte package, so a wrong
    // offset or a lost last byte shows in the comparison.
    EXPECT_EQ(copy(100, 1025), UnzipManager::kDone);
    EXPECT_EQ(readFile(dest()), Bytes(package.begin() + 100, package.begin() + 1125));
    EXPECT_EQ(copier->m_iDone.load(), 1025);
    EXPECT_EQ(copier->m_iTotal.load(), 1025);
    EXPECT_EQ(copier->m_iFreeSpace, 1025);
    EXPECT_FALSE(fs::exists(cache() + "/" + update::files::kUnzipTemp));
    // The counters stay readable after the copy ends; it is stop that sets the done count back to
    // zero.
    copier->stop();
    EXPECT_TRUE(copier->m_bStopped);
    EXPECT_EQ(copier->m_iDone.load(), 0);
}

TEST_F(UnzipTest, FailuresGiveTheirStatus) {
    ASSERT_TRUE(writeFile(apk(), pattern(2000, 3, false)));
    freeSpace(1024.0f);
    EXPECT_EQ(copy(0, 1025), UnzipManager::kNoSpace);  // one byte short
    EXPECT_FALSE(fs::exists(dest()));
    engine::HostBridge::getInstance().reset();  // no such host method: no space at all
    EXPECT_EQ(copy(0, 1), UnzipManager::kNoSpace);
    // 1e12f is not exactly 1e12, so the expected value goes through the same float before it is
    // widened to double.
    freeSpace(1e12f);  // more than 32 bits of free space
    EXPECT_EQ(copier->GetExternalSize(), double(1e12f));
    // Only 2000 - 1500 = 500 bytes remain of the 1000 asked for. The done count keeps those 500,
    // but no partial destination is left behind.
    EXPECT_EQ(copy(1500, 1000), UnzipManager::kFailed);  // the package ends first
    EXPECT_EQ(copier->m_iDone.load(), 500);
    EXPECT_FALSE(fs::exists(dest()));
    // The 32-bit field is capped at its maximum instead of wrapping round.
    EXPECT_EQ(copier->m_iFreeSpace, INT32_MAX);
    fs::remove(apk());
    EXPECT_EQ(copy(0, 10), UnzipManager::kFailed);
}

// Neither a package nor a free-space answer is set up here, so the result can only come from the
// destination already being there.
TEST_F(UnzipTest, AnExistingDestinationIsDoneWithoutAThread) {
    ASSERT_TRUE(writeFile(dest(), bytesOf("cached")));
    copier->init(0x1003, 20, apk().c_str(), 0, 10, dest().c_str());
    EXPECT_EQ(copier->m_iStatus.load(), UnzipManager::kDone);
    EXPECT_FALSE(copier->m_thread.joinable());
    copier->stop();
    EXPECT_EQ(text(readFile(dest())), "cached");
}

TEST(HostSizes, DataSizeFromTheHost) {
    auto& host = engine::HostBridge::getInstance();
    host.reset();
    EXPECT_EQ(UnzipManager::GetAndroidSize(), 0.0);
    host.setAnswer("GetDataSize", "()F", engine::HostValue(4096.0f));
    EXPECT_EQ(UnzipManager::GetAndroidSize(), 4096.0);
    host.reset();
}

// ---- whole package ------------------------------------------------------------------------

class DownloadInstallTest : public DownloadFixture {
protected:
    // The installer works through the fixture's manager, which has to be linked before a test
    // calls init.
    void SetUp() override {
        DownloadFixture::SetUp();
        install.m_pDownloads = &mgr;
    }
    void TearDown() override {
        mgr.Shutdown();
        DownloadFixture::TearDown();
    }
    // Pumps the manager before the installer in each round, so the installer sees the progress
    // just made. Returns the first state other than kDownloading.
    int run() {
        int state = 0;
        LoopbackHttpServer::waitUntil([&] {
            mgr.Update();
            state = install.update();
            return state != DownloadInstall::kDownloading;
        });
        return state;
    }
    // The buffer takes 32 hex digits and the closing zero. Only the digest written to it matters
    // here, so the call's result is ignored.
    static std::string md5(const std::string& path) {
        char out[33] = {};
        DownloadInstall::checkFileMD5(path.c_str(), "", out);
        return out;
    }

    DownloadInstall install;
};

TEST_F(DownloadInstallTest, AValidCachedPackageIsReadyWithoutATransfer) {
    ASSERT_TRUE(writeFile(install.GetPatchedBundlePath(), bytesOf("package")));
    const std::string digest = md5(install.GetPatchedBundlePath());
    std::string upper = digest;
    // toupper is undefined for negative values, hence the cast to unsigned char.
    for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The upper-case digest must still match the lower-case one computed from the file.
    install.init(server.url("/app.apk").c_str(), upper.c_str());
    EXPECT_EQ(install.update(), DownloadInstall::kReady);
    EXPECT_EQ(install.m_szApkPath, install.GetPatchedBundlePath());
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(fs::path(install.GetPatchedBundlePath()).filename(), "korvo.apk");
    EXPECT_EQ(digest, "efe90a8e604a7c840e88d03a67f6b7d8");  // RFC 1321, lower case
}

TEST_F(DownloadInstallTest, AMismatchFailsAndAGoodRetryIsReady) {
    const Bytes good = pattern(20000, 4, false);
    const std::string goodPath = dir / "good";
    ASSERT_TRUE(writeFile(goodPath, good));
    const std::string digest = md5(goodPath);
    // An old package that does not match is cleared by init.
    ASSERT_TRUE(writeFile(install.GetPatchedBundlePath(), bytesOf("old")));
    server.route("/app.apk", {200, "corrupted"});
    install.init(server.url("/app.apk").c_str(), digest.c_str());
    EXPECT_EQ(install.m_iState, DownloadInstall::kAsk);
    EXPECT_FALSE(fs::exists(install.GetPatchedBundlePath()));
    EXPECT_EQ(install.update(), DownloadInstall::kAsk);  // waits for the player
    // Without the confirmation update would stay at kAsk and run would return at once.
    install.m_bConfirmed = true;
    EXPECT_EQ(run(), DownloadInstall::kFailed);
    EXPECT_EQ(install.m_iFailReason, DownloadInstall::kMd5Mismatch);

    server.route("/app.apk", {200, text(good)});
    // After a failure start begins the next attempt directly, without another init or question.
    // Two hits on the route confirm one request per attempt.
    install.start();
    EXPECT_EQ(run(), DownloadInstall::kReady);
    EXPECT_EQ(readFile(install.m_szApkPath), good);
    EXPECT_EQ(server.hits("/app.apk"), 2u);

    server.route("/gone.apk", {404, ""});
    install.init(server.url("/gone.apk").c_str(), digest.c_str());
    EXPECT_EQ(install.m_iState, DownloadInstall::kReady);  // the package is cached now
    // Since init settles on the cached package, the URL and the failed state are set by hand to
    // force a fresh transfer.
    install.m_szUrl = server.url("/gone.apk");
    install.m_iState = DownloadInstall::kFailed;
    install.start();
    EXPECT_EQ(run(), DownloadInstall::kFailed);
    EXPECT_EQ(install.m_iFailReason, DownloadInstall::kTransferFailed);
    EXPECT_EQ(readFile(install.GetPatchedBundlePath()), good);  // still whole
}

}  // namespace

}  // namespace installcopytest
