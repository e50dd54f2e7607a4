// The share manager: its configuration, screenshots, picture copies, shares, invitations and
// the share menu's answers, and which calls report a result.

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/WindowPart.h"
#include "testkit/AppWays.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/host/ShareSdk.h"
#include "engine/media/Texture.h"
#include "engine/render/RenderTexture.h"
#include "platform/SDKManager_Android.h"
#include "platform/ShareMgr.h"
#include "tests/platform/PlatformFixture.h"

namespace platformtest {
namespace {

constexpr const char* kText = "()Ljava/lang/String;";

// Gives each share test its own resource and external folders and a current SDK manager, and
// records finish events: success flags go into shares, whole screenshot results into shots. The
// file settings, share SDK and share manager are shared singletons, so they are put back or reset
// around each test.
class ShareTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The base folder comes from the parent fixture, which is why its SetUp has to run first.
        dir_ = settingsDir_ / "share";
        std::filesystem::create_directories(dir_ / "res");
        auto& files = engine::FileUtils::getInstance();
        savedRoot_ = files.getResourceRoot();
        savedPaths_ = files.getSearchPaths();
        files.setResourceRoot((dir_ / "res").string());
        files.setSearchPaths({});
        // Saved screenshots and picture copies land in the folder the host names here. It must
        // stay the same folder that ext() builds its paths from, or the path checks fail.
        host().setAnswer("GetExternalFilesDir", kText, (dir_ / "ext").string());
        std::filesystem::create_directories(dir_ / "ext");
        sdk_ = std::make_unique<SDKManager_Android>();
        SDKManager::setCurrent(sdk_.get());
        engine::ShareSdk::getInstance().reset();
        // The waiting flag lives in the singleton; left set by another test, it would let a stray
        // answer through as a reported share.
        mgr()->setAwaitingResult(false);
        events().ShareFinish.RegisterCallback(engine::doors::key(), &shareProbe_, [this](const LogicEventArgs& a) {
            shares.push_back(static_cast<const ShareFinishArgs&>(a).success);
            return true;
        });
        events().ScreenshotFinish.RegisterCallback(engine::doors::key(), &shotProbe_, [this](const LogicEventArgs& a) {
            shots.push_back(static_cast<const ScreenshotFinishArgs&>(a));
            return true;
        });
        shell.texts = {{2005, "Title"}, {2006, "Text"}};
    }
    void TearDown() override {
        // The current pointer is cleared before the manager it refers to is destroyed.
        SDKManager::setCurrent(nullptr);
        sdk_.reset();
        // The screenshot test lowers this limit to make target creation fail; without the reset
        // later render textures would fail too.
        engine::RenderTexture::s_maxSide = 8192;
        engine::ShareSdk::getInstance().reset();
        mgr()->setAwaitingResult(false);
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(savedRoot_);
        files.setSearchPaths(savedPaths_);
        PlatformTest::TearDown();
    }
    static ShareMgr* mgr() { return ShareMgr::getInstance(); }
    // The name may contain subfolders, which are created as needed. Binary mode keeps encoded
    // image bytes unchanged, and the temporary stream closes at the end of its statement, so the
    // file is complete when the function returns.
    void writeRes(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((dir_ / "res" / name).parent_path());
        std::ofstream(dir_ / "res" / name, std::ios::binary) << bytes;
    }
    // Plain concatenation, so the name has to start with a slash, as in "/screenshot.jpg".
    std::string ext(const std::string& name) const { return (dir_ / "ext").string() + name; }
    // Reads the size out of the encoded file itself, so it checks what was really written, not
    // what the manager claims. A file that cannot be opened gives an empty byte string.
    static engine::Size sizeOfFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return engine::readImageSize(bytes);
    }
    // The last call of that name that reached the host's table (or was looked for).
    engine::HostBridge::Call lastCall(const std::string& name) {
        // Later matches overwrite earlier ones. With no match the result is a default call, so
        // tests assert the argument count before indexing into it.
        engine::HostBridge::Call found{};
        for (const auto& c : host().getCalls())
            if (c.name == name) found = c;
        return found;
    }
    int calls(const std::string& name) {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : host().getCalls()) n += c.name == name;
        return n;
    }
    // Puts a scene with one child on the director and runs a single frame of zero length, so that
    // a screenshot has a running scene to draw.
    void runScene() {
        auto& d = engine::Director::getInstance();
        engine::Scene* scene = engine::Scene::create();
        // Something of the scene's own to draw.
        scene->addChild(engine::ScenePartNode::create());
        tresk::testsupport::asLaunchOf(scene, [&] { d.runWithScene(scene); });
        d.mainLoop(0.f);
    }

    std::filesystem::path dir_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::unique_ptr<SDKManager_Android> sdk_;
    EventProbe shareProbe_, shotProbe_;
    std::vector<bool> shares;
    std::vector<ScreenshotFinishArgs> shots;
};

TEST_F(ShareTest, TheConfigurationCarriesBothPlatformsAndNoCredentialIsLogged) {
    writeRes("ShareSDK.xml",
             R"(<ShareSDK><Wechat AppId="wx1" AppSecret="wsecret"/><QQ AppId="qq1" AppKey="qkey"/></ShareSDK>)");
    // The key is a static of the manager, read during init, so it is set beforehand and cleared at
    // the end of the test.
    ShareMgr::s_applicationKey = "0123456789abc";
    EXPECT_TRUE(mgr()->init());
    const auto& sdk = engine::ShareSdk::getInstance();
    EXPECT_EQ(sdk.appKey(), "0123456789abc");
    const engine::ShareSdk::PlatformConfig want = {
        {"997", {{"app_id", "wx1"}, {"app_secret", "wsecret"}}},
        {"998", {{"app_id", "qq1"}, {"app_key", "qkey"}}},
    };
    EXPECT_EQ(sdk.platformConfig(), want);
    // The configuration does hold both values at this point, so the check is about the log alone.
    EXPECT_FALSE(logged("wsecret"));
    EXPECT_FALSE(logged("qkey"));

    // A missing or broken file: the platforms have no credentials.
    for (const char* body : {"", "<ShareSDK><Wechat"}) {
        writeRes("ShareSDK.xml", body);
        // Running init again has to replace the earlier result: on the first pass the SDK still
        // holds the credentials read above, and they must be gone even though the file yields
        // none.
        mgr()->init();
        EXPECT_TRUE(sdk.platformConfig().empty());
    }
    ShareMgr::s_applicationKey.clear();
}

TEST_F(ShareTest, ScreenshotSavedAtTheWindowOrFrameSizeAndFailedSaves) {
    auto& d = engine::Director::getInstance();
    // The 1600x1200 frame and the 1334x750 design size have different proportions, so the two
    // screenshot modes cannot pass by giving the same picture size.
    d.setOpenGLView(engine::GLView::createWithRect("t", engine::Rect(0, 0, 1600, 1200)));
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ExactFit);
    runScene();

    mgr()->screenshot(false, static_cast<SOCIAL_CHANNEL_TYPE>(3));
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].success);
    EXPECT_EQ(shots[0].path, ext("/screenshot.jpg"));
    EXPECT_EQ(shots[0].channel, 3);
    const engine::Size window = d.getWinSizeInPixels();
    EXPECT_EQ(sizeOfFile(shots[0].path).width, window.width);
    EXPECT_EQ(sizeOfFile(shots[0].path).height, window.height);
    EXPECT_TRUE(logged("ShareMgr::screenshot strIconPath " + ext("/screenshot.jpg")));

    mgr()->screenshot(true, static_cast<SOCIAL_CHANNEL_TYPE>(1));
    ASSERT_EQ(shots.size(), 2u);
    // With true the picture takes the frame's size; with false it took the window size in pixels.
    EXPECT_EQ(sizeOfFile(shots[1].path).width, 1600.f);
    EXPECT_EQ(sizeOfFile(shots[1].path).height, 1200.f);

    // A folder that cannot be written: the event still comes, unsuccessful.
    host().setAnswer("GetExternalFilesDir", kText, (dir_ / "missing" / "deeper").string());
    // The reset makes the device manager take the folder from the host again, so the changed
    // answer is the one used.
    DeviceManager::s_Instance.resetForTesting();
    mgr()->screenshot(false, SOCIAL_CHANNEL_NONE);
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_FALSE(shots[2].success);

    // No target, no event.
    engine::RenderTexture::s_maxSide = 100;
    mgr()->screenshot(false, SOCIAL_CHANNEL_NONE);
    EXPECT_EQ(shots.size(), 3u);
    EXPECT_TRUE(logged("ShareMgr::screenshot create RenderTexture fail"));
    // The director is shared, so the test's view is taken off again.
    d.setOpenGLView(nullptr);
}

TEST_F(ShareTest, AnAwaitedShareReportsOnce) {
    mgr()->share(ext("/screenshot.jpg"), true, static_cast<SOCIAL_CHANNEL_TYPE>(2));
    const auto c = lastCall("sharePhoto");
    ASSERT_EQ(c.args.size(), 2u);
    // The true passed to share starts the wait. The first answer ends it and raises the event; the
    // second finds no wait and is dropped, which leaves one entry.
    mgr()->callHandler(true);
    mgr()->callHandler(true);
    EXPECT_EQ(shares, std::vector<bool>{true});
    mgr()->share("p.jpg", false, SOCIAL_CHANNEL_NONE);
    // This share was made without a wait, so its answer adds nothing.
    mgr()->callHandler(false);
    EXPECT_EQ(shares, std::vector<bool>{true});
    mgr()->shareLink("http://127.0.0.1/x", SOCIAL_CHANNEL_NONE);
    EXPECT_EQ(calls("shareLinks"), 1);
    // The two-argument link share starts a wait by itself, so a failure is reported as false.
    mgr()->callHandler(false);
    EXPECT_EQ(shares, (std::vector<bool>{true, false}));
}

TEST_F(ShareTest, PicturesFromTheArchiveAreCopiedBeforeTheyAreShared) {
    writeRes("Gui/share/pic.png", engine::Image::create()->encode(engine::Image::Format::Png));
    mgr()->shareVFSPicture("Gui/share/pic.png", SOCIAL_CHANNEL_NONE);
    EXPECT_TRUE(std::filesystem::exists(ext("/shareCopy.jpg")));
    EXPECT_EQ(calls("sharePhoto"), 1);
    EXPECT_TRUE(mgr()->isAwaitingResult());
    // Clears the wait left by the first share, so that the next check sees only what the missing
    // picture does.
    mgr()->setAwaitingResult(false);
    // A picture that is not there: the older copy is not shared, and the share ends as failed.
    mgr()->shareVFSPicture("Gui/share/none.png", SOCIAL_CHANNEL_NONE);
    // The copy from the first share is still on disk, so going by its path alone would send the
    // wrong picture. The count staying at 1 shows the copy step is what decides. The failure event
    // comes from the share call itself, with no callHandler involved.
    EXPECT_EQ(calls("sharePhoto"), 1);
    EXPECT_FALSE(mgr()->isAwaitingResult());
    EXPECT_EQ(shares, std::vector<bool>{false});
}

TEST_F(ShareTest, InvitationsCarryTheAreaInfo) {
    // Region goes into the upper 16 bits and server into the lower 16: 1 * 65536 + 2 = 65538.
    EXPECT_EQ(ShareMgr::areaInfo(1, 2), 65538);
    // A server number wider than 16 bits is cut so that it cannot spill into the region: 0x12345
    // keeps 0x2345, giving 196608 + 9029 = 205637.
    EXPECT_EQ(ShareMgr::areaInfo(3, 0x12345), (3 << 16) | 0x2345);
    shell.region = 1;
    shell.server = 2;
    writeRes("Gui/share/invite.png", engine::Image::create()->encode(engine::Image::Format::Png));
    mgr()->inviteFriends("Gui/share/invite.png", static_cast<SOCIAL_CHANNEL_TYPE>(4),
                         static_cast<SDKManager::InviteFilterType>(1));
    const auto c = lastCall("inviteFriends");
    ASSERT_EQ(c.args.size(), 7u);
    EXPECT_EQ(c.args[0], engine::HostValue(ext("/shareCopy.png")));
    // Title and text are looked up as texts 2005 and 2006, which SetUp gave to the shell.
    EXPECT_EQ(c.args[1], engine::HostValue(std::string("Title")));
    EXPECT_EQ(c.args[2], engine::HostValue(std::string("Text")));
    EXPECT_EQ(c.args[4], engine::HostValue(std::string(R"({"areaInfo":65538})")));
    EXPECT_EQ(c.args[5], engine::HostValue(1));
}

TEST_F(ShareTest, TheStoreChannelEditionOpensTheShareMenuAndItsStatesReport) {
    // The ".yyb" ending of the package name selects the share menu instead of the platform call,
    // as the zero count of shareLinks below confirms.
    host().setAnswer("GetPackageName", kText, std::string("dud.uvuriraruvor.izedizu.yyb"));
    mgr()->shareLink(std::string("http://u"), std::string("T"), std::string("X"), std::string("http://p"));
    auto& sdk = engine::ShareSdk::getInstance();
    ASSERT_EQ(sdk.menus().size(), 1u);
    const auto& menu = sdk.menus()[0];
    EXPECT_TRUE(menu.platforms.empty());
    EXPECT_EQ(menu.x, 100.f);
    EXPECT_EQ(menu.y, 100.f);
    // The one text fills both content and description, and the one link fills url, titleUrl and
    // siteUrl.
    const std::map<std::string, std::string> content = {
        {"content", "X"},   {"image", "http://p"}, {"title", "T"},       {"description", "X"}, {"url", "http://u"},
        {"titleUrl", "http://u"}, {"type", "4"},  {"siteUrl", "http://u"}, {"site", ""}};
    EXPECT_EQ(menu.content, content);
    EXPECT_EQ(calls("shareLinks"), 0);

    // The menu's states, each for an awaited share.
    struct Case {
        int state;
        bool ok;
        const char* log;
    };
    for (const Case& c : {Case{1, true, "Success"}, Case{2, false, "Fail"}, Case{3, false, "Cancel"},
                          Case{0, false, "shareContentResultHandler : 0"}}) {
        SCOPED_TRACE(c.state);
        shares.clear();
        // Each answer uses up the wait, so it has to be started again for every state. Only state
        // 1 counts as success; 2, 3 and the unlisted 0 all report false.
        mgr()->setAwaitingResult(true);
        ASSERT_TRUE(sdk.answerMenu(c.state, engine::ShareSdk::kWechat, {{"error", std::string("denied")}, {"code", 7}}));
        EXPECT_EQ(shares, std::vector<bool>{c.ok});
        EXPECT_TRUE(logged(c.log));
    }
    EXPECT_TRUE(logged("key = code"));
    // The code was passed as a number, so this also covers turning a non-string value into log
    // text.
    EXPECT_TRUE(logged("value = 7"));
    // Not awaited: dropped.
    shares.clear();
    sdk.answerMenu(1, engine::ShareSdk::kQQ, {});
    EXPECT_TRUE(shares.empty());

    // Other editions hand the link to the platform with channel 0.
    host().setAnswer("GetPackageName", kText, std::string("dud.uvuriraruvor.izedizu"));
    DeviceManager::s_Instance.resetForTesting();
    mgr()->shareLink(std::string("http://u"), std::string("T"), std::string("X"), std::string("http://p"));
    EXPECT_EQ(calls("shareLinks"), 1);
    // The menu count still being 1 shows that this link did not open a second menu.
    EXPECT_EQ(sdk.menus().size(), 1u);
}

TEST_F(ShareTest, CallsThatNeverReportAResult) {
    writeRes("Gui/share/invite.png", engine::Image::create()->encode(engine::Image::Format::Png));
    std::string url = "http://u", picture = "http://p";
    // These lambdas hold references to the locals above, and inside this test the list's name
    // hides the fixture's counting method.
    const std::vector<std::function<void()>> calls = {
        [&] { mgr()->shareGetNow(url, SOCIAL_CHANNEL_NONE); },
        [&] { mgr()->genLinkAndShare(url, picture, SOCIAL_CHANNEL_NONE); },
        [&] {
            mgr()->inviteFriends("Gui/share/invite.png", SOCIAL_CHANNEL_NONE, static_cast<SDKManager::InviteFilterType>(0));
        },
        [&] { mgr()->shareLink(std::string("http://u"), std::string("T"), std::string("X"), std::string("p")); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        mgr()->setAwaitingResult(true);  // an earlier share's wait is replaced
        calls[i]();
        mgr()->callHandler(true);
        mgr()->callHandler(false);
        // The record is not cleared between passes, so a single wrongly reported result fails its
        // own pass and those after it. Both answers are tried, since neither success nor failure
        // may come through.
        EXPECT_TRUE(shares.empty());
    }
}

}  // namespace
}  // namespace platformtest
