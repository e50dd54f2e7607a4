// The screen capture: after the next render pass, into a file, one callback per capture.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Texture.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ScreenCapture.h"

using namespace engine;

namespace {

class ScreenCaptureTest : public EngineTest {
protected:
    // The process id in the folder name keeps test runs that go on at the same time from writing
    // into each other's files. The writable path is saved because it belongs to a singleton.
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("tresk-cap-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        saved_ = FileUtils::getInstance().getWritablePath();
        FileUtils::getInstance().setWritablePath(dir_.string() + "/");
    }
    void TearDown() override {
        // The side limit is static and one test lowers it, so it is put back here whatever that
        // test did.
        RenderTexture::s_maxSide = 8192;
        FileUtils::getInstance().setWritablePath(saved_);
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    struct Result {
        bool ok;
        std::string path;
    };
    // The callback holds this, so a capture has to be reported before the fixture is destroyed.
    utils::CaptureCallback record() {
        return [this](bool ok, const std::string& p) { results.push_back({ok, p}); };
    }
    std::filesystem::path dir_;
    std::string saved_;
    std::vector<Result> results;
};

TEST_F(ScreenCaptureTest, WritesThePictureAfterTheNextRenderPassAndReportsOnce) {
    launch(Scene::create());
    director().mainLoop(0.f);
    inPress([&] { utils::captureScreen(record(), "shot.png"); });
    EXPECT_TRUE(results.empty());  // nothing before the frame is drawn
    director().mainLoop(0.f);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    // A relative name is placed under the writable path, and the callback gets the full path.
    EXPECT_EQ(results[0].path, (dir_ / "shot.png").string());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "shot.png"));
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithImageFile(results[0].path));
    EXPECT_EQ(image->getWidth(), static_cast<int>(director().getWinSizeInPixels().width));
    director().mainLoop(0.f);
    EXPECT_EQ(results.size(), 1u);  // the capture is not repeated
}

TEST_F(ScreenCaptureTest, FailuresAreReportedNotSkipped) {
    // No running scene.
    inPress([&] { utils::captureScreen(record(), "a.png"); });
    // With no scene to draw, the loop still has to answer the request, with ok false.
    director().mainLoop(0.f);
    // A target that cannot be made.
    launch(Scene::create());
    director().mainLoop(0.f);
    // A limit of 16 is below the window's size, so the render target for the capture cannot be
    // made.
    RenderTexture::s_maxSide = 16;
    inPress([&] { utils::captureScreen(record(), "b.png"); });
    director().mainLoop(0.f);
    RenderTexture::s_maxSide = 8192;
    // A file that cannot be written.
    inPress([&] { utils::captureScreen(record(), "no-such-folder/c.png"); });
    director().mainLoop(0.f);
    // Three requests failed for three reasons, and each gave exactly one callback.
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) EXPECT_FALSE(r.ok) << r.path;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "b.png"));
}

}  // namespace
