// The crop window over a picked picture: a PNG header the texture cache reads, the frame of the
// sample layout, the confirm box and the scheduler's animations.

#include <gtest/gtest.h>
#include "testkit/AppWays.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/host/HostBridge.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "platform/DeviceManager.h"
#include "tests/workshop/WorkshopScreensFixture.h"
#include "ui/common/PopBoxesManager.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/screens/CustomCoverClipHUD.h"

namespace workshoptest {
namespace {

namespace fs = std::filesystem;

// The bytes of a PNG's signature and header chunk: all the texture cache reads.
std::string pngHeader(uint32_t w, uint32_t h) {
    // The length is passed explicitly because the literal holds zero bytes, at the first of which
    // the string would otherwise end. 16 is the 8-byte signature, the 4-byte chunk length and the
    // 4-byte chunk type.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores width and height with the highest byte first, so 1000 is written as 00 00 03 e8
    // whatever the byte order of the machine.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    s += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    return s;
}

// Fixture that opens the window over a picture of a chosen size and drives it by touches. The
// touch helpers and tests use separate ids: 0 for the slider, 1 for a drag, 2 for a held button.
class CoverClipTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // Answers the host query for the external files directory with the harness's scratch
        // folder, so that a lookup of it during the test stays inside that folder.
        engine::HostBridge::getInstance().setAnswer("GetExternalFilesDir", "()Ljava/lang/String;",
                                                    harness_.scratchDir().string());
        DeviceManager::s_Instance.resetForTesting();
        CustomCoverIconManager::s_Instance.resetForTesting();
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
    }
    void TearDown() override {
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        CustomCoverIconManager::s_Instance.resetForTesting();
        engine::HostBridge::getInstance().reset();
        DeviceManager::s_Instance.resetForTesting();
        ScreensTest::TearDown();
    }
    // Opening the stream truncates the file, so a second call replaces the picture under the same
    // path. The temporary stream closes at the end of the statement, which puts the bytes on disk
    // before the window reads them.
    void pick(uint32_t w, uint32_t h) {
        const fs::path p = CustomCoverIconManager::s_Instance.pickedPicturePath();
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << pngHeader(w, h);
    }
    CustomCoverClipHUD* open(uint32_t w, uint32_t h) {
        pick(w, h);
        CustomCoverClipHUD* hud = tresk::testsupport::asOpeningOf("CustomCoverClipHUD", [&] { return CustomCoverClipHUD::openOn(scene_); });
        if (hud == nullptr)
            for (const auto& l : harness_.logs.lines) ADD_FAILURE() << l;
        // A fatal ASSERT cannot be used in a function that returns a value, so a null window is
        // reported here and still returned; the logs above help to find the reason.
        EXPECT_NE(hud, nullptr);
        return hud;
    }
    // Ten frames at 30 a second are about 0.33 s.
    void settle() { harness_.frames(10); }  // past the 0.2 s animations
    // Gives the centre of a node in world coordinates, the point at which the tests tap or hold
    // it.
    engine::Vec2 world(CustomCoverClipHUD* hud, const char* path) {
        engine::Node* n = hud->rootNode()->getChildByPath(path);
        return n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
    }
    // Touches the bar at the given share of its width, with no move between press and release. It
    // does not wait for the animation that may follow.
    void slideTo(CustomCoverClipHUD* hud, int percent) {
        engine::ui::Slider* s = hud->zoomSlider();
        const engine::Vec2 at = s->convertToWorldSpace({s->getContentSize().width * percent / 100.f, 12.f});
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.touchBegan(0, at);
        d.touchEnded(0, at);
    }
    void drag(engine::Vec2 from, engine::Vec2 by) {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.touchBegan(1, from);
        d.touchMoved(1, from + by);
        d.touchEnded(1, from + by);
    }
    bool confirmShown() { return PopBoxesManager::Instance()->m_pConfirmBox->isVisible(); }
    // Calls the box's handlers directly, wrapped as a press, so the answer does not depend on
    // where the buttons are drawn.
    void answerBox(bool yes) {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        if (yes)
            tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
        else
            tresk::testsupport::asPressOf(box->getRoot(), [&] { box->onClickCancel(nullptr, engine::ui::TouchEventType::Ended); });
    }
    CustomCoverIconManager& covers() { return CustomCoverIconManager::s_Instance; }
};

TEST_F(CoverClipTest, AWidePictureAtTheLowestZoomIsCroppedWhole) {
    CustomCoverClipHUD* hud = open(1000, 600);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(scene_->getChildByName(CustomCoverClipHUD::kChildName), hud);
    // The frame is 370 by 220. The lower limit is 370 x 0.6 / 600 = 0.37 and the upper one 370 x
    // 10 / 600 = 6.1667.
    EXPECT_NEAR(hud->limits().minScale, 0.37f, 1e-5f);
    EXPECT_NEAR(hud->limits().maxScale, 6.1666667f, 1e-4f);
    slideTo(hud, 0);
    settle();
    EXPECT_NEAR(hud->scale(), 0.37f, 1e-5f) << "0.37 x 600 = 222 covers the 220 high frame";
    EXPECT_NEAR(hud->pictureSprite()->getScale(), 0.37f, 1e-5f);
    EXPECT_EQ(hud->zoomSlider()->getPercent(), 0);
    harness_.tap(world(hud, "Root/Btn_Yes"));
    ASSERT_TRUE(confirmShown());
    answerBox(true);
    ASSERT_EQ(covers().m_iClipCount, 1);
    // The crop is in picture pixels, so the frame is divided by the scale: 370 / 0.37 = 1000 wide
    // and 220 / 0.37 = 594.59 high. Centred, that leaves (600 - 594.59) / 2 = 2.70 at the edge.
    EXPECT_NEAR(covers().m_lastClip.x, 0.f, 1e-3f);
    EXPECT_NEAR(covers().m_lastClip.y, 2.7027f, 1e-3f);
    EXPECT_NEAR(covers().m_lastClip.width, 1000.f, 1e-2f);
    EXPECT_NEAR(covers().m_lastClip.height, 594.5946f, 1e-2f);
    EXPECT_EQ(scene_->getChildByName(CustomCoverClipHUD::kChildName), nullptr);
}

TEST_F(CoverClipTest, ASquarePictureIsRaisedToCoverTheFrame) {
    CustomCoverClipHUD* hud = open(600, 600);
    // At 0.37 the picture is only 222 wide, too narrow for the 370 wide frame, so the scale must
    // rise to 370 / 600, about 0.617.
    slideTo(hud, 0);
    EXPECT_NEAR(hud->pictureSprite()->getScale(), 0.37f, 1e-5f) << "the animation has not run yet";
    // Halfway through the 0.2 s animation the scale must lie strictly between its two ends.
    harness_.step(0.1f);
    EXPECT_GT(hud->pictureSprite()->getScale(), 0.37f);
    EXPECT_LT(hud->pictureSprite()->getScale(), 0.6f);
    harness_.step(0.1f);
    harness_.step(0.f);
    EXPECT_NEAR(hud->pictureSprite()->getScale(), 370.f / 600.f, 1e-4f);
    EXPECT_NEAR(hud->scale(), 370.f / 600.f, 1e-4f);
    int expected = 0;
    // The slider has to follow the raised scale; left at 0 it would disagree with the picture
    // shown.
    workshop::coverclip::sliderPercentOf(370.f / 600.f, hud->limits(), &expected);
    EXPECT_EQ(hud->zoomSlider()->getPercent(), expected);
    EXPECT_GT(expected, 0);
}

TEST_F(CoverClipTest, ADragPastTheEdgeSlidesBack) {
    CustomCoverClipHUD* hud = open(1000, 600);
    settle();
    const float s = hud->scale();
    const engine::Vec2 frame = hud->framePos();
    // Far enough to pull the picture's left edge past the frame's. The cover rule must not
    // interfere while the finger is moving, only after release.
    drag({700.f, 420.f}, {900.f, 0.f});
    EXPECT_FLOAT_EQ(hud->pictureSprite()->getPosition().x, frame.x + 900.f) << "moved with the finger";
    settle();
    // The picture's left edge lines up with the frame's.
    EXPECT_NEAR(hud->pictureSprite()->getPosition().x, frame.x - 185.f + 1000.f * s / 2.f, 1e-3f);
    EXPECT_NEAR(hud->pictureSprite()->getPosition().y, frame.y, 1e-3f);
}

TEST_F(CoverClipTest, ZoomInHeldStopsOneStepPastTheMaximum) {
    CustomCoverClipHUD* hud = open(1000, 600);
    settle();
    const float start = hud->scale();
    auto& d = engine::Director::getInstance().getEventDispatcher();
    const engine::Vec2 at = world(hud, "Root/Btn_R");
    d.touchBegan(2, at);
    // 30 frames make one second. The touch is left down, so the zoom goes on in the frames that
    // follow.
    harness_.frames(30);
    EXPECT_NEAR(hud->scale(), start + 0.5f, 1e-3f) << "half a unit a second";
    // About 13 more seconds add up to 6.7, enough to reach the maximum of 6.17 from any start at
    // or above the minimum.
    harness_.frames(400);
    const float step = 0.5f / 30.f;
    EXPECT_GT(hud->scale(), hud->limits().maxScale);
    // The scale may pass the maximum by at most one frame's growth, 0.5 / 30 or about 0.017, and
    // must then hold still although the button is still down.
    EXPECT_LE(hud->scale(), hud->limits().maxScale + step + 1e-4f);
    const float held = hud->scale();
    harness_.frames(10);
    EXPECT_EQ(hud->scale(), held);
    EXPECT_EQ(hud->zoomSlider()->getPercent(), 100);
    d.touchEnded(2, at);
}

TEST_F(CoverClipTest, TheWheelZoomsWithoutTheLimitsButKeepsTheCover) {
    CustomCoverClipHUD* hud = open(1000, 600);
    settle();
    const float start = hud->scale();
    auto& d = engine::Director::getInstance().getEventDispatcher();
    // 50 units of scroll add 0.5, that is 0.01 a unit, at once and without animation.
    d.dispatchMouseScroll(0.f, 50.f);
    EXPECT_NEAR(hud->scale(), start + 0.5f, 1e-5f);
    // This would take 10 off the scale, far below zero. The rule that the frame stays covered
    // brings it back to 370 / 1000 = 0.37.
    d.dispatchMouseScroll(0.f, -1000.f);
    settle();
    EXPECT_NEAR(hud->pictureSprite()->getScale(), 0.37f, 1e-5f) << "held up only by the cover rule";
}

TEST_F(CoverClipTest, CancelBackKeyAndADeclinedBoxChangeNothing) {
    struct Case {
        const char* name;
        int how;  // 0 cancel, 1 back key, 2 decline the box
    };
    for (const Case c : {Case{"cancel", 0}, Case{"back key", 1}, Case{"declined", 2}}) {
        CustomCoverClipHUD* hud = open(1000, 600);
        ASSERT_NE(hud, nullptr) << c.name;
        if (c.how == 0) harness_.tap(world(hud, "Root/Btn_No"));
        if (c.how == 1) harness_.key(engine::KeyCode::Back);
        if (c.how == 2) {
            harness_.tap(world(hud, "Root/Btn_Yes"));
            answerBox(false);
        }
        EXPECT_EQ(covers().m_iClipCount, 0) << c.name;
        if (c.how != 2) {
            EXPECT_EQ(scene_->getChildByName(CustomCoverClipHUD::kChildName), nullptr) << c.name;
        }
        // Removes a window that is still open, since openOn would hand the same one back to the
        // next case instead of making a new one.
        tresk::testsupport::closeAsPress(scene_->getChildByName(CustomCoverClipHUD::kChildName));
        harness_.step();
    }
}

TEST_F(CoverClipTest, TheConfirmBoxOutlivingTheWindowDoesNothing) {
    CustomCoverClipHUD* hud = open(1000, 600);
    harness_.tap(world(hud, "Root/Btn_Yes"));
    ASSERT_TRUE(confirmShown());
    // The box belongs to the manager and not to the window, so it can still be answered once the
    // window is closed. A late yes must then neither reach the closed window nor crop anything.
    tresk::testsupport::closeAsPress(scene_->getChildByName(CustomCoverClipHUD::kChildName));
    harness_.step();
    answerBox(true);
    EXPECT_EQ(covers().m_iClipCount, 0);
}

TEST_F(CoverClipTest, ThePictureLeavesTheCacheWithTheWindow) {
    const std::string path = CustomCoverIconManager::s_Instance.pickedPicturePath();
    CustomCoverClipHUD* hud = open(1000, 600);
    ASSERT_TRUE(engine::TextureCache::getInstance().isLoaded(path));
    // A new picture under the same path is read again, through the open window.
    pick(800, 400);
    EXPECT_EQ(tresk::testsupport::asOpeningOf("CustomCoverClipHUD", [&] { return CustomCoverClipHUD::openOn(scene_); }), hud);
    // 370 x 0.6 / 400 = 0.555 comes from the new height. A cached texture would have kept the old
    // 0.37.
    EXPECT_NEAR(hud->limits().minScale, 370.f * 0.6f / 400.f, 1e-5f);
    harness_.tap(world(hud, "Root/Btn_No"));
    harness_.step();
    EXPECT_FALSE(engine::TextureCache::getInstance().isLoaded(path));
}

TEST_F(CoverClipTest, WithoutAPictureTheLimitsStay) {
    CustomCoverClipHUD* hud = tresk::testsupport::asOpeningOf("CustomCoverClipHUD", [&] { return CustomCoverClipHUD::openOn(scene_); });
    ASSERT_NE(hud, nullptr);
    // With no picture picked there is no size to derive limits from. The window still opens and
    // keeps 0 and 10.
    EXPECT_EQ(hud->limits().minScale, 0.f);
    EXPECT_EQ(hud->limits().maxScale, 10.f);
}

}  // namespace
}  // namespace workshoptest
