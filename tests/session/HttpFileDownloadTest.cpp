// The picture download queue against an HTTP server on 127.0.0.1, stepped through the
// scheduler: done, refused statuses, cut and stalled transfers, names that would leave the
// folder, and the record read back after a restart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "SessionFakes.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "session/HttpFileDownload.h"
#include "testkit/LoopbackHttpServer.h"

using sessiontest::Fakes;
using tresk::testsupport::LoopbackHttpServer;

namespace {

class HttpFileDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tresk_download_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        fakes.platform.dir = dir.string();
        HttpFileDownload::s_stallSeconds = 1;
        previousSink = engine::setLogSink([](const std::string&) {});
        d = HttpFileDownload::getInstance();
        d->init();  // the record of this test's folder
        server.route("/pics/a.png", {200, "PNG-A"});
        server.route("/pics/b.png", {200, "PNG-B"});
        server.route("/pics/gone.png", {404, "missing"});
        server.route("/pics/cut.png", {200, "0123456789", 4});
        server.route("/pics/slow.png", {200, "slow body", 2, true});
    }
    void TearDown() override {
        drain();
        engine::setLogSink(previousSink);
        std::filesystem::remove_all(dir);
    }
    // Steps the scheduler until the queue is empty and no transfer runs (bounded).
    void drain() {
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(LoopbackHttpServer::waitUntil([] { return !HttpFileDownload::isInTransfer(); }));
            if (d->queued() == 0) break;
            engine::Director::getInstance().getScheduler().update(HttpFileDownload::kStepSeconds);
        }
        ASSERT_TRUE(LoopbackHttpServer::waitUntil([] { return !HttpFileDownload::isInTransfer(); }));
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    Fakes fakes;
    LoopbackHttpServer server;
    std::filesystem::path dir;
    HttpFileDownload* d = nullptr;
    engine::LogSink previousSink;
};

}  // namespace

TEST_F(HttpFileDownloadTest, ADoneTransferIsRememberedAcrossARestart) {
    const std::string url = server.url("/pics/a.png");
    EXPECT_EQ(HttpFileDownload::getLocalFilePathFromURL(url), dir.string() + "/a.png");
    EXPECT_FALSE(d->getIsDownloadFile(url.c_str()));
    d->addDownload(url.c_str());
    d->addDownload(url.c_str());  // queued once
    EXPECT_EQ(d->queued(), 1u);
    EXPECT_NE(read(d->configPath()).find("<false/>"), std::string::npos);
    drain();
    EXPECT_TRUE(d->getIsDownloadFile(url.c_str()));
    EXPECT_EQ(read(dir / "a.png"), "PNG-A");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png.part"));
    EXPECT_EQ(server.requests().size(), 1u);

    // Fetched already: nothing is queued and the record is not written again.
    std::filesystem::remove(d->configPath());
    d->addDownload(url.c_str());
    EXPECT_EQ(d->queued(), 0u);
    EXPECT_FALSE(std::filesystem::exists(d->configPath()));

    d->init();  // a restart finds no record: an empty one
    EXPECT_FALSE(d->getIsDownloadFile(url.c_str()));
    d->addDownload(url.c_str());
    drain();
    d->clearDownloadCache();
    EXPECT_FALSE(d->getIsDownloadFile(url.c_str()));
    d->init();  // the next run reads the record
    EXPECT_TRUE(d->getIsDownloadFile(url.c_str()));
    EXPECT_EQ(d->fileCount(), 1);
}

TEST_F(HttpFileDownloadTest, OnlyA2xxTransferCountsAndAFailedOneLeavesNoFile) {
    for (const char* path : {"/pics/gone.png", "/pics/cut.png"}) {
        SCOPED_TRACE(path);
        const std::string url = server.url(path);
        d->addDownload(url.c_str());
        drain();
        EXPECT_FALSE(d->getIsDownloadFile(url.c_str()));
        const std::string local = HttpFileDownload::getLocalFilePathFromURL(url);
        EXPECT_FALSE(std::filesystem::exists(local));
        EXPECT_FALSE(std::filesystem::exists(local + ".part"));
        // A later request queues it again.
        d->addDownload(url.c_str());
        EXPECT_EQ(d->queued(), 1u);
        drain();
    }
}

TEST_F(HttpFileDownloadTest, AStalledTransferEndsAndTheQueueMovesOn) {
    const std::string slow = server.url("/pics/slow.png");
    const std::string next = server.url("/pics/b.png");
    d->addDownload(slow.c_str());
    d->addDownload(next.c_str());
    drain();
    EXPECT_FALSE(d->getIsDownloadFile(slow.c_str()));
    EXPECT_TRUE(d->getIsDownloadFile(next.c_str()));
    EXPECT_EQ(read(dir / "b.png"), "PNG-B");
    EXPECT_FALSE(std::filesystem::exists(dir / "slow.png"));
    server.releaseStalls();
}

TEST_F(HttpFileDownloadTest, NamesThatWouldLeaveTheFolderAreRefused) {
    for (const std::string& url : {server.url("/pics/"), server.url("/pics/.."), server.url("/pics/."),
                                   server.url("/pics/a\\..\\..\\x"), std::string("no-slash-at-all")}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(HttpFileDownload::getLocalFilePathFromURL(url), "");
        d->addDownload(url.c_str());
        EXPECT_EQ(d->queued(), 0u);
    }
    EXPECT_EQ(HttpFileDownload::getLocalFilePathFromURL(server.url("/pics/a") + std::string(1, '\0') + "b"), "");
    EXPECT_EQ(read(d->configPath()).find("pics"), std::string::npos);
    // No length limit: a long name stays whole.
    const std::string longName(400, 'n');
    EXPECT_EQ(HttpFileDownload::getLocalFilePathFromURL(server.url("/" + longName)), dir.string() + "/" + longName);
}
