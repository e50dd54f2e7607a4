// The result screens with the application's answer installed: the share picture comes from the
// update data and the download cache folder, the PvE screen's advert from the SDK manager.

#include <fstream>

#include "ResultRecordFixture.h"
#include "app/AppLinks.h"
#include "app/update/UpdateManager.h"
#include "battle/ui/BattleResult_PVE.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "tests/platform/AdRecordingSdk.h"
#include "ui/scene/SceneManager.h"

namespace resulttest {
namespace {

// The JNI form for a method that takes no arguments and returns a String.
constexpr const char* kTextSig = "()Ljava/lang/String;";

class ResultLinks : public RecordScreenTest {
protected:
    void SetUp() override {
        RecordScreenTest::SetUp();
        // Takes off the answer in place, so that what the cases see comes from installLinks below.
        ui::neighbours::BattleResults::install(nullptr);
        SceneManager::destroyInstance();
        app::installLinks();
        cache = h.scratchDir() / "external";
        std::filesystem::create_directories(cache);
        setCacheFolder(cache);
        sdk = std::make_unique<platformtest::AdRecordingSdk>();
    }
    void TearDown() override {
        sdk.reset();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        // The share settings sit on a static instance and would otherwise carry over into the next
        // case.
        UpdateManager::s_Instance.m_bShareEnable = false;
        UpdateManager::s_Instance.m_szShareUrl.clear();
        RecordScreenTest::TearDown();
    }
    // The device's external files folder, where downloads and captures go.
    static void setCacheFolder(const std::filesystem::path& dir) {
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", kTextSig, dir.string());
    }
    // Only the file's name and presence count: the content is not a picture, yet the screen still
    // reports the code as ready.
    void download(const std::string& name) { std::ofstream(cache / name) << "picture"; }

    std::filesystem::path cache;
    std::unique_ptr<platformtest::AdRecordingSdk> sdk;
};

TEST_F(ResultLinks, TheQrPictureShowsOnlyWhileACaptureIsSharedWithThePictureDownloaded) {
    struct Case {
        const char* what;
        bool share;
        bool downloaded;
        std::string url;
        bool shows;
    } cases[] = {
        {"share on, downloaded", true, true, "https://127.0.0.1/share/qr.png", true},
        {"share on, not downloaded", true, false, "https://127.0.0.1/share/qr.png", false},
        {"share off, downloaded", false, true, "https://127.0.0.1/share/qr.png", false},
        {"share on, empty address", true, true, "", false},
        {"share on, address without a file name", true, true, "https://127.0.0.1/share/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts with an empty folder, or the first round's file would spoil the one
        // that has nothing downloaded. The folder is also set again, because the round before
        // ended on one that does not exist.
        std::filesystem::remove_all(cache);
        std::filesystem::create_directories(cache);
        setCacheFolder(cache);
        if (c.downloaded) download("qr.png");
        UpdateManager::s_Instance.m_bShareEnable = c.share;
        UpdateManager::s_Instance.m_szShareUrl = c.url;
        // What each capture sees: success, QR shown, share button shown. Registered before the
        // screen, so it hears the capture while the share look is on.
        std::vector<bool> captured;
        BattleResult2* s = nullptr;
        struct Watcher : ILogicEventHandler {} early;
        // The handler holds `s` by reference while it is still null. That works because it runs
        // only on a capture, and by then open() has filled it in.
        Singleton<LogicEventSystem>::ms_Singleton->ScreenshotFinish.RegisterCallback(engine::doors::key(), &early, [&](const LogicEventArgs& a) {
            captured = {static_cast<const ScreenshotFinishArgs&>(a).success, s->getQrImage()->isVisible(),
                        s->getShareButtons().front()->isVisible()};
            return true;
        });
        s = open();
        engine::ui::ImageView* qr = s->getQrImage();
        ASSERT_NE(qr, nullptr);
        // Whether the picture is ready is settled at opening, but it stays hidden until a capture
        // begins.
        EXPECT_EQ(s->isQrReady(), c.shows);
        if (c.shows) {
            EXPECT_EQ(qr->getTextureFile(), (cache / "qr.png").string());
        }
        tresk::testsupport::asTimerOf(s, [&] { s->showCloseBtn(); });
        EXPECT_FALSE(qr->isVisible());
        // A capture that is saved, then one that cannot be written.
        for (bool saved : {true, false}) {
            SCOPED_TRACE(saved);
            // The "missing" folder is never created, so the picture cannot be written and the
            // capture reports failure.
            setCacheFolder(saved ? cache : cache / "missing");
            captured.clear();
            tresk::testsupport::asPressOf(s, [&] { s->onClickShareButton(s->getShareButtons().front(), kEnded); });
            // The three values are there only if the handler ran, so this guards the indexing
            // below.
            ASSERT_EQ(captured.size(), 3u);
            EXPECT_EQ(captured[0], saved);
            EXPECT_EQ(captured[1], c.shows);
            EXPECT_FALSE(captured[2]);
            // The share look is undone after a failed capture as well: the code is hidden and the
            // share button is back.
            EXPECT_FALSE(qr->isVisible());
            EXPECT_TRUE(s->getShareButtons().front()->isVisible());
        }
        // `early` and `captured` end with this round, so the callback must go before they do.
        Singleton<LogicEventSystem>::ms_Singleton->ScreenshotFinish.UnRegisterCallback(engine::doors::key(), &early);
        tresk::testsupport::closeAsPress(s);
        run(0.1f);
    }
}

class ResultLinksPve : public ResultLinks {
protected:
    void SetUp() override {
        ResultLinks::SetUp();
        addText(BattleResult_PVE::kRoundText, "level #1");
        rules = std::make_unique<PlayRules>();
    }
    void TearDown() override {
        // Dropped before the base fixture is taken down, the reverse of the order in which it was
        // built.
        rules.reset();
        ResultLinks::TearDown();
    }
    // On the match the summaries are kept under, as the battle scene opens it.
    BattleResult_PVE* openPve() {
        return tresk::testsupport::openedOnScene<BattleResult_PVE>(
            h.runningScene(), "BattleResult", 11,
            [](uint64_t match) -> BattleResult_PVE* {
                BattleResult_PVE* made = BattleResult_PVE::create();
                return made != nullptr && made->initLayer(match) ? made : nullptr;
            },
            NetworkStatusManager::getSingleton()->m_ullMatchId);
    }
    std::unique_ptr<PlayRules> rules;
};

TEST_F(ResultLinksPve, TheAfterResultAdvertPlaysOnceAfterTheScreenshotWhenTheLevelAsksForIt) {
    using Ads = std::vector<std::pair<int, int>>;
    // Both rounds run the same steps, so the level's flag alone decides whether the advert plays.
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        rules->play.adAfterResult = flag;
        sdk->ads.clear();
        auto* s = openPve();
        ASSERT_NE(s, nullptr);
        deliver(s, summary({}));
        // 1.9 s and then 0.3 s more put one check on each side of the screenshot at about 2 s.
        run(1.9f);
        EXPECT_TRUE(sdk->ads.empty());  // not before the screenshot
        run(0.3f);
        const Ads expected = flag ? Ads{{141, 5}} : Ads{};
        EXPECT_EQ(sdk->ads, expected);
        // Runs on past the summary fallback, where a second trigger could play the advert again.
        // The list must not have changed.
        run(BattleResult_PVE::kSummaryFallback + 1.f);
        EXPECT_EQ(sdk->ads, expected);
        tresk::testsupport::closeAsPress(s);
        run(0.1f);
    }
}

TEST_F(ResultLinksPve, WithoutAnSdkManagerTheAdvertIsDropped) {
    rules->play.adAfterResult = true;
    // Destroying the recorder leaves no current SDK manager, which the assertion confirms before
    // the screen opens.
    sdk.reset();
    ASSERT_EQ(SDKManager::current(), nullptr);
    auto* s = openPve();
    ASSERT_NE(s, nullptr);
    deliver(s, summary({}));
    // Runs past the moment when the advert is due. The screen must get through it and still show
    // its layout.
    run(2.2f);
    EXPECT_TRUE(s->getLayout()->isVisible());
}

TEST_F(ResultLinks, UninstallingPutsTheDefaultsBack) {
    UpdateManager::s_Instance.m_bShareEnable = true;
    UpdateManager::s_Instance.m_szShareUrl = "https://127.0.0.1/share/qr.png";
    EXPECT_TRUE(ui::neighbours::BattleResults::get().shareEnable());
    EXPECT_EQ(ui::neighbours::BattleResults::get().shareUrl(), "https://127.0.0.1/share/qr.png");
    // The update data keeps its values, so the different answers below show that it is no longer
    // being read.
    app::uninstallLinks();
    EXPECT_FALSE(ui::neighbours::BattleResults::get().shareEnable());
    EXPECT_EQ(ui::neighbours::BattleResults::get().shareUrl(), "");
    // The recorder is still alive here, so its empty list means that the default does not pass the
    // request on.
    ui::neighbours::BattleResults::get().playAds(141, 5);
    EXPECT_TRUE(sdk->ads.empty());
    // Put back because TearDown uninstalls the links once more.
    app::installLinks();
}

}  // namespace
}  // namespace resulttest
