// Off-screen targets, pictures saved and read back, the sharing SDK's recording, and the
// device language.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/Application.h"
#include "engine/base/FileUtils.h"
#include "engine/host/ShareSdk.h"
#include "engine/media/Texture.h"
#include "engine/render/RenderTexture.h"

using namespace engine;

namespace {

// Adds a scratch directory to the engine fixture, named by process id and deleted after each test.
class RenderTextureTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("tresk-rt-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The limit is static and one test lowers it to 64. Restoring it here works even when that
        // test stops early, so later tests can still make large targets.
        RenderTexture::s_maxSide = 8192;
        std::filesystem::remove_all(dir_);
        EngineTest::TearDown();
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static std::string read(const std::string& p) {
        // Binary mode keeps the bytes as they are on disk, which the header check below depends
        // on. A file that can't be opened reads as an empty string.
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path dir_;
};

TEST_F(RenderTextureTest, TargetsOfBadSizesAreNotMade) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    RenderTexture::s_maxSide = 64;
    // The limit is inclusive and holds for a single side: 65x10 is refused although it has far
    // fewer pixels than the accepted 64x64.
    EXPECT_EQ(RenderTexture::create(65, 10), nullptr);
    EXPECT_NE(RenderTexture::create(64, 64), nullptr);
}

TEST_F(RenderTextureTest, DrawsGoIntoTheTargetOnlyBetweenBeginAndEnd) {
    Scene* scene = Scene::create();
    scene->addChild(Node::create());
    RenderTexture* rt = RenderTexture::create(320, 200);
    ASSERT_NE(rt, nullptr);
    // Drawing outside begin and end is ignored and not counted, rather than going to the screen or
    // failing.
    rt->drawNode(scene);  // not begun
    EXPECT_EQ(rt->getDrawCount(), 0);
    rt->begin();
    EXPECT_NE(FrameBuffer::getCurrent(), nullptr);
    rt->drawNode(scene);
    rt->end();
    EXPECT_EQ(FrameBuffer::getCurrent(), nullptr);
    EXPECT_GT(rt->getDrawCount(), 0);
    Image* image = rt->newImage();
    EXPECT_EQ(image->getWidth(), 320);
    EXPECT_EQ(image->getHeight(), 200);
    // newImage() hands its reference to the caller, unlike the create() calls elsewhere in these
    // tests, so it has to be released here.
    image->release();
}

TEST_F(RenderTextureTest, PicturesSaveByTheirExtensionAndReadBackTheirSize) {
    Image* image = Image::create();
    ASSERT_TRUE(image->initWithSize(640, 480));
    // The extension picks the format, and its case doesn't matter.
    for (const char* name : {"a.png", "b.JPG", "c.jpeg"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image->saveToFile(path(name)));
        // Reads the size from the file's bytes alone; the image loader below must then arrive at
        // the same numbers.
        const Size size = readImageSize(read(path(name)));
        EXPECT_EQ(size.width, 640.f);
        EXPECT_EQ(size.height, 480.f);
        Image* back = Image::create();
        ASSERT_TRUE(back->initWithImageFile(path(name)));
        EXPECT_EQ(back->getWidth(), 640);
        EXPECT_EQ(back->getHeight(), 480);
    }
    // The PNG header chunk carries its real checksum.
    const std::string png = read(path("a.png"));
    // The checksum follows 8 bytes of signature, 4 of length, 4 of chunk type and 13 of header
    // data: 8 + 4 + 4 + 13 = 29. It covers the size, so it holds for a 640x480 picture only.
    EXPECT_EQ(png.substr(29, 4), std::string("\x35\xd1\xdc\xe4", 4)) << "IHDR CRC";
    // An unknown extension is refused before anything is written, so no file is left behind.
    EXPECT_FALSE(image->saveToFile(path("d.bmp")));
    EXPECT_FALSE(image->saveToFile(path("no/such/folder/e.png")));
    EXPECT_FALSE(std::filesystem::exists(path("d.bmp")));
    Image* missing = Image::create();
    EXPECT_FALSE(missing->initWithImageFile(path("none.png")));
}

TEST(ShareSdkTest, RecordsTheConfigurationAndAnswersTheLatestMenu) {
    ShareSdk& sdk = ShareSdk::getInstance();
    // The SDK object is a singleton, and this test has no fixture to clear what an earlier one may
    // have recorded.
    sdk.reset();
    // With no menu shown there is nothing to answer, and the call says so.
    EXPECT_FALSE(sdk.answerMenu(1, ShareSdk::kWechat, {}));
    sdk.registerAppAndSetPlatformConfig("k", {{"997", {{"app_id", "a"}}}});
    EXPECT_EQ(sdk.registrations(), 1);
    EXPECT_EQ(sdk.appKey(), "k");
    std::vector<int> states;
    sdk.showShareMenu({}, {{"url", "u"}}, 1.f, 2.f, [&](int, int state, int platform, const ShareSdk::Dictionary&) {
        // Packs both arguments into one number: state 3 and platform 998 (kQQ) give 3998. The
        // single element also proves that the handler ran once.
        states.push_back(state * 1000 + platform);
    });
    ASSERT_TRUE(sdk.answerMenu(3, ShareSdk::kQQ, {}));
    EXPECT_EQ(states, std::vector<int>{3998});
    sdk.reset();
    EXPECT_TRUE(sdk.menus().empty());
}

TEST(DeviceLanguageTest, TheDeviceSetsItAndUnknownCodesReadAsEnglish) {
    // The language is shared by the whole process, so this relies on no earlier test having left
    // another one set. The unknown code 42 at the end brings it back to 0.
    EXPECT_EQ(Application::getCurrentLanguage(), 0);
    Application::setCurrentLanguage(1);
    EXPECT_EQ(Application::getCurrentLanguage(), 1);
    Application::setCurrentLanguage(42);
    EXPECT_EQ(Application::getCurrentLanguage(), 0);
}

}  // namespace
