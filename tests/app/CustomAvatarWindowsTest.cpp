// The avatar windows in the lobby with the application's own answers: a pick reported by the
// host on its own thread opens the crop window, which zooms, drags and eases over its frame and
// hands its square to the store; the photo window's buttons and confirmations.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/StoreEvents.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/FileOps.h"
#include "engine/EventDispatcher.h"
#include "engine/host/HostBridge.h"
#include "engine/media/Sprite.h"
#include "platform/ImagePickerEntries.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/support/PngFiles.h"
#include "testkit/AppWays.h"
#include "tests/support/RecordCopy.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/social/CustomHeadIconHUD.h"
#include "ui/features/social/ImageClipHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "util/image/PngImage.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/screens/CustomCoverClipHUD.h"

namespace avatarwindows {

using Manager = CustomHeadIconManager;

class AvatarWindows : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        for (int id : {40402, 40403, 40410, 40415, 40416, 40417, 40419, 40424})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        m().init();
    }
    void TearDown() override {
        m().unregisterHandlers();
        m().clearData();
        ProfileLinks::TearDown();
    }
    static Manager& m() { return Manager::s_Instance; }
    // The host reports a saved picture from a thread of its own.
    static void hostSaved(const std::string& path) {
        ASSERT_TRUE(engine::HostBridge::getInstance().callNativeFromHostThread(platform::kImagePickerClass,
                                                                               "onImageSaved", {path}));
    }
    ImageClipHUD* clip() { return lobby() ? dynamic_cast<ImageClipHUD*>(lobby()->getChildByName("ImageClipHUD")) : nullptr; }
    // The photo window as the profile opens it, on whose photo and which, over the lobby.
    CustomHeadIconHUD* openPhoto(const std::string& userId, int index) {
        auto* photo = dynamic_cast<CustomHeadIconHUD*>(tresk::testsupport::asOpeningOf("CustomHeadIconHUD", [&] {
            return ui::neighbours::WindowMakers::open("CustomHeadIconHUD", lobby(), userId, index);
        }));
        if (photo != nullptr) lobby()->addChild(photo, 0, "CustomHeadIconHUD");
        return photo;
    }
    // The player's press on the confirm box's Sure.
    static void pressSure() {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        tresk::testsupport::asPressOf(box->getRoot(), [box] { box->onClickSure(nullptr, profilelinks::Touch::Ended); });
    }
    static void press(engine::Node* n, profilelinks::Touch phase) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, phase); });
    }
    void ownInfo(bool open, int icons) {
        pto::logic::SCustomHeadIconInfo info;
        info.set_guid("U1");
        info.set_useindex(0);
        info.set_assetupload("");
        info.set_assetdownload("");
        info.set_assetdelete("");
        info.set_isopen(open);
        for (int i = 0; i < icons; ++i) {
            auto* icon = info.add_headicons();
            icon->set_name1("a" + std::to_string(i));
            icon->set_name2("b" + std::to_string(i));
            icon->set_status(pto::logic::SCustomHeadIconInfo_AUDIT_STATUS_AUDIT_STATUS_2);
        }
        serverSends(info);
    }
};

TEST_F(AvatarWindows, PickOpensTheCropWindowAndAcceptUploads) {
    // Outside the lobby a pick is ignored.
    ASSERT_TRUE(tresk::testsupport::writeSolidFile(m().noClipPath(), 1000, 500));
    hostSaved(m().noClipPath());
    h->frames(10);
    ASSERT_NE(enterConnected(), nullptr);
    h->frames(10);
    EXPECT_EQ(clip(), nullptr);

    hostSaved(m().noClipPath());
    h->frames(4);  // 0.13 s
    EXPECT_EQ(clip(), nullptr);
    h->frames(4);
    ImageClipHUD* window = clip();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLocalZOrder(), 500);
    // A second pick reloads the open window.
    hostSaved(m().noClipPath());
    h->frames(10);
    EXPECT_EQ(clip(), window);
    h->frames(10);

    m().m_uploadIndex = 2;
    press(window->root()->getChildByPath("Root/Btn_Yes"), profilelinks::Touch::Ended);
    EXPECT_EQ(clip(), nullptr);
    korvo_util::image::RgbaPicture original, thumb;
    ASSERT_EQ(korvo_util::image::decodePngFile(m().originalPath(), korvo_util::image::kPickedPictureCaps, original),
              korvo_util::image::PngStatus::Ok);
    ASSERT_EQ(korvo_util::image::decodePngFile(m().thumbnailPath(), korvo_util::image::kPickedPictureCaps, thumb),
              korvo_util::image::PngStatus::Ok);
    EXPECT_EQ(original.width, 512u);
    EXPECT_EQ(original.height, 512u);
    EXPECT_EQ(thumb.width, 128u);
    EXPECT_EQ(std::vector<uint8_t>(original.pixels.begin(), original.pixels.begin() + 3), (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(sent<pto::logic::CPreuploadCustomHeadIcon>(1).at(0).index(), 2u);
}

// The crop window a pick opened opens whole on nothing: made again from its record after a
// second, larger picture was saved and reloaded into it, it draws as the window does.
TEST_F(AvatarWindows, TheCropWindowsCopyMadeFromItsRecordDrawsAsTheWindowAfterAnotherPick) {
    ASSERT_NE(enterConnected(), nullptr);
    ASSERT_TRUE(tresk::testsupport::writeSolidFile(m().noClipPath(), 1000, 500));
    hostSaved(m().noClipPath());
    h->frames(10);
    ImageClipHUD* window = clip();
    ASSERT_NE(window, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(window, lobby());
    ASSERT_TRUE(tresk::testsupport::writeSolidFile(m().noClipPath(), 600, 1200));
    hostSaved(m().noClipPath());
    h->frames(10);
    ASSERT_EQ(clip(), window);
    tresk::testsupport::expectCopyDrawsAsWindow(window, lobby());
}

// A cover the host saved opens the cover's crop window over the lobby a moment later, as an
// avatar's does; outside the lobby nothing hears it.
TEST_F(AvatarWindows, ASavedCoverOpensItsCropWindowOverTheLobby) {
    CustomCoverIconManager& covers = CustomCoverIconManager::s_Instance;
    covers.init();
    const std::filesystem::path picked = covers.pickedPicturePath();
    std::filesystem::create_directories(picked.parent_path());
    std::ofstream(picked, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x03\xe8\0\0\x02\x58", 24);
    auto saved = [&] {
        ASSERT_TRUE(engine::HostBridge::getInstance().callNativeFromHostThread(platform::kImagePickerClass,
                                                                               "onImageCoverSaved", {picked.string()}));
    };
    auto cropWindow = [this] { return lobby() ? lobby()->getChildByName(CustomCoverClipHUD::kChildName) : nullptr; };
    saved();
    h->frames(10);
    ASSERT_NE(enterConnected(), nullptr);
    h->frames(10);
    EXPECT_EQ(cropWindow(), nullptr);

    saved();
    h->frames(4);  // 0.13 s
    EXPECT_EQ(cropWindow(), nullptr);
    h->frames(4);
    engine::Node* window = cropWindow();
    ASSERT_NE(window, nullptr);
    saved();
    h->frames(10);
    EXPECT_EQ(cropWindow(), window) << "a second picture refreshes the open window";
    covers.resetForTesting();
}

TEST_F(AvatarWindows, AfterClipTipsByCode) {
    ASSERT_NE(enterConnected(), nullptr);
    ASSERT_TRUE(tresk::testsupport::writeSolidFile(h->scratchDir().string() + "/ok.png", 20, 20));
    const auto ok = tresk::testsupport::fileBytes(h->scratchDir().string() + "/ok.png");
    const std::string okBytes(ok.begin(), ok.end());
    struct Row {
        std::string bytes;
        AvatarClipRect rect;
        std::string tip;
    };
    for (const Row& r : std::vector<Row>{{"GIF89a....", {}, "T40402"},
                                         {"", {}, "T40403"},
                                         {okBytes, {30, 0, 5, 5}, ""},
                                         {okBytes, {}, ""}}) {
        engine::FileOps::removeFile(m().noClipPath());
        if (!r.bytes.empty()) engine::FileOps::writeStringToFile(r.bytes, m().noClipPath());
        MessageTip::deinit();
        // The crop window's Yes hands the clip over.
        tresk::testsupport::asPressOf(std::string("ImageClipHUD"), [&] { m().afterClip(r.rect); });
        EXPECT_EQ(lastTip(), r.tip) << r.bytes.size();
    }
    // Only the last one wrote both pictures and asked for the upload.
    EXPECT_EQ(sent<pto::logic::CPreuploadCustomHeadIcon>(1).size(), 1u);
}

TEST_F(AvatarWindows, CropWindowKeepsThePictureOverTheFrame) {
    ASSERT_NE(enterConnected(), nullptr);
    ASSERT_TRUE(tresk::testsupport::writeSolidFile(m().noClipPath(), 1000, 500));
    engine::Node* made = tresk::testsupport::asOpeningOf(
        "ImageClipHUD", [&] { return ui::neighbours::WindowMakers::open("ImageClipHUD", lobby()); });
    auto* w = dynamic_cast<ImageClipHUD*>(made);
    ASSERT_NE(w, nullptr);
    lobby()->addChild(w, 500, "ImageClipHUD");
    EXPECT_FLOAT_EQ(w->frameSize().width, 400.f);
    EXPECT_NEAR(w->minScale(), 0.64f, 1e-5);
    EXPECT_NEAR(w->maxScale(), 8.0f, 1e-5);
    engine::Sprite* pic = w->picture();
    ASSERT_NE(pic, nullptr);

    // Slider to 0: the minimum first, then the cover rule raises it to 0.8 in 0.2 s.
    auto* slider = nodes::childAs<engine::ui::Slider>(w->root(), "Root/Slider");
    ASSERT_NE(slider, nullptr);
    tresk::testsupport::asPressOf(slider, [&] { w->onSlider(0); });
    EXPECT_NEAR(pic->getScale(), 0.64f, 1e-5);
    h->frames(8);
    EXPECT_NEAR(pic->getScale(), 0.8f, 1e-4);

    // Grow held for 2 s: about 1.0 more.
    press(w->root()->getChildByPath("Root/Btn_R"), profilelinks::Touch::Began);
    h->frames(60);
    press(w->root()->getChildByPath("Root/Btn_R"), profilelinks::Touch::Ended);
    EXPECT_NEAR(pic->getScale(), 1.8f, 0.02f);
    // The wheel: 0.01 per step.
    engine::Director::getInstance().getEventDispatcher().dispatchMouseScroll(0, 20);
    EXPECT_NEAR(pic->getScale(), 2.0f, 0.02f);
    h->frames(8);

    // Drag the left edge into the frame: it eases back within 0.2 s.
    const float s = pic->getScale();
    const float maxX = 640.f - 200.f + 1000.f * s / 2;
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.touchBegan(0, engine::Vec2(100, 100));
    events.touchMoved(0, engine::Vec2(100 + 2000, 100));
    EXPECT_GT(pic->getPositionX(), maxX);
    events.touchEnded(0, engine::Vec2(2100, 100));
    h->frames(8);
    EXPECT_NEAR(pic->getPositionX(), maxX, 0.5f);

    // Centred again: the square is centred on the picture, frame size / s wide.
    pic->setPosition(640, 360);
    const AvatarClipRect r = w->clipRect();
    EXPECT_NEAR(r.width, 400.f / w->currentScale(), 1e-3);
    EXPECT_NEAR(r.x + r.width / 2, 500.f, 1e-2);
    EXPECT_NEAR(r.y + r.height / 2, 250.f, 1e-2);
}

// A photo that does not load leaves nothing to fit: no gesture moves or zooms the empty picture,
// so the window draws it where a window opened now does.
TEST_F(AvatarWindows, CropWindowWithoutAPhotoKeepsThePictureWhereTheLayoutPutsIt) {
    ASSERT_NE(enterConnected(), nullptr);
    engine::FileOps::removeFile(m().noClipPath());
    auto* w = dynamic_cast<ImageClipHUD*>(tresk::testsupport::asOpeningOf(
        "ImageClipHUD", [&] { return ui::neighbours::WindowMakers::open("ImageClipHUD", lobby()); }));
    ASSERT_NE(w, nullptr);
    lobby()->addChild(w, 500, "ImageClipHUD");
    engine::Sprite* pic = w->picture();
    ASSERT_NE(pic, nullptr);
    const engine::Vec2 placed = pic->getPosition();
    const float scale = pic->getScale();
    auto& events = engine::Director::getInstance().getEventDispatcher();
    struct Gesture {
        const char* name;
        std::function<void()> run;
    };
    const Gesture gestures[] = {
        {"a tap", [&] { events.touchBegan(0, engine::Vec2(100, 100)); events.touchEnded(0, engine::Vec2(100, 100)); }},
        {"a drag", [&] {
             events.touchBegan(0, engine::Vec2(100, 100));
             events.touchMoved(0, engine::Vec2(900, 500));
             events.touchEnded(0, engine::Vec2(900, 500));
         }},
        {"the wheel", [&] { events.dispatchMouseScroll(0, 20); }},
        {"grow held", [&] {
             press(w->root()->getChildByPath("Root/Btn_R"), profilelinks::Touch::Began);
             h->frames(30);
             press(w->root()->getChildByPath("Root/Btn_R"), profilelinks::Touch::Ended);
         }},
        {"the slider", [&] { w->onSlider(70); }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        g.run();
        h->frames(8);
        EXPECT_EQ(pic->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(pic->getPositionX(), placed.x);
        EXPECT_FLOAT_EQ(pic->getPositionY(), placed.y);
        EXPECT_FLOAT_EQ(pic->getScale(), scale);
    }
}

// The window holds a player's id and judges whose photos they are at each draw: a sync that makes
// that id the own player's shows the own buttons, as a window opened now on it would.
TEST_F(AvatarWindows, PhotoWindowJudgesWhosePhotosByTheOwnIdNow) {
    ASSERT_NE(enterConnected(), nullptr);
    ownInfo(true, 2);
    std::string& self = RoleInfoManager::s_Instance.m_selfInfo.userId;
    const std::string was = self;
    self = "U0";
    auto* w = openPhoto("U1", 1);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(shownAt(w->root(), "Root/Btn_Remove"));
    self = "U1";
    data::fireEvent(&LogicEventSystem::RoleLevelInfoUpdate);
    EXPECT_TRUE(shownAt(w->root(), "Root/Btn_Remove"));
    EXPECT_TRUE(shownAt(w->root(), "Root/Btn_SetAvatar"));
    EXPECT_FALSE(shownAt(w->root(), "Root/Btn_Report"));
    self = was;
}

// Opened whole on whose photo and which, the window made again from its record draws as it
// does after the lists changed under it: its own photos or another's, a photo in the list or not.
TEST_F(AvatarWindows, APhotoWindowsCopyMadeFromItsRecordDrawsAsTheWindow) {
    ASSERT_NE(enterConnected(), nullptr);
    ownInfo(true, 2);
    for (const auto& [userId, index] : {std::pair<std::string, int>{"U1", 1}, {"U1", 5}, {"U9", 0}, {"", 0}}) {
        SCOPED_TRACE(userId + " " + std::to_string(index));
        CustomHeadIconHUD* w = openPhoto(userId, index);
        ASSERT_NE(w, nullptr);
        tresk::testsupport::expectCopyDrawsAsWindow(w, lobby());
        ownInfo(true, 0);  // the photo leaves the list
        tresk::testsupport::expectCopyDrawsAsWindow(w, lobby());
        ownInfo(true, 2);
        tresk::testsupport::closeAsPress(w);
    }
}

TEST_F(AvatarWindows, PhotoWindowButtonsAndConfirmations) {
    ASSERT_NE(enterConnected(), nullptr);
    ownInfo(false, 2);
    auto* w = openPhoto("U1", 1);
    ASSERT_NE(w, nullptr);
    auto shown = [&](const char* path) { return shownAt(w->root(), path); };
    EXPECT_TRUE(shown("Root/Btn_Remove"));
    EXPECT_TRUE(shown("Root/Btn_SetAvatar"));
    EXPECT_FALSE(shown("Root/Btn_Report"));
    // Switched off by the server: tip 40424 and nothing else.
    release(w->root()->getChildByPath("Root/Btn_Remove"));
    EXPECT_EQ(lastTip(), "T40424");

    // Remove: the box removes the photo it named, and nothing once a sync took it away.
    ownInfo(true, 2);
    release(w->root()->getChildByPath("Root/Btn_Remove"));
    ownInfo(true, 0);  // the photo leaves the list under the open box
    pressSure();
    marker();
    EXPECT_EQ(sentCount<pto::logic::CDeleteCustomHeadIcon>(), 0u);
    EXPECT_TRUE(h->logs.contains("no longer holds (the photo left the list)"));
    ownInfo(true, 2);
    release(w->root()->getChildByPath("Root/Btn_Remove"));
    ownInfo(true, 3);  // the lists change under the open box; the named photo stays
    pressSure();
    EXPECT_EQ(sent<pto::logic::CDeleteCustomHeadIcon>(1).at(0).index(), 1u);
    EXPECT_EQ(lobby()->getChildByName("CustomHeadIconHUD"), nullptr);

    // The window reused for another player shows report only; report sends its bytes.
    pto::logic::SCustomHeadIconInfo other;
    other.set_guid("U9");
    other.set_useindex(0);
    other.set_assetupload("");
    other.set_assetdownload("");
    other.set_assetdelete("");
    for (int status : {1, 2, 2}) {
        auto* icon = other.add_headicons();
        icon->set_name1("x");
        icon->set_name2("pic" + std::to_string(other.headicons_size()));
        icon->set_status(static_cast<pto::logic::SCustomHeadIconInfo_AUDIT_STATUS>(status));
    }
    serverSends(other);
    auto* photo = openPhoto("U9", 1);
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(shownAt(photo->root(), "Root/Btn_Remove"));
    EXPECT_TRUE(shownAt(photo->root(), "Root/Btn_Report"));
    release(photo->root()->getChildByPath("Root/Btn_Report"));
    pressSure();
    const auto report = sent<pto::logic::CWhistleBlowingCustomHeadIcon>(1).at(0);
    EXPECT_EQ(report.guid(), "U9");
    EXPECT_EQ(report.index(), 2u);
    EXPECT_EQ(report.name2(), "pic3");
    EXPECT_EQ(lastTip(), "T40416");
    EXPECT_EQ(lobby()->getChildByName("CustomHeadIconHUD"), nullptr);

    // A confirmation answered after its window has gone does nothing.
    auto* gone = openPhoto("U9", 0);
    ASSERT_NE(gone, nullptr);
    release(gone->root()->getChildByPath("Root/Btn_Report"));
    tresk::testsupport::closeAsPress(lobby()->getChildByName("CustomHeadIconHUD"));
    pressSure();
    marker();
    EXPECT_EQ(sentCount<pto::logic::CWhistleBlowingCustomHeadIcon>(), 1u);

    // Another player's photos arrive (his profile asked for by another window) before the Yes:
    // the window still shows and reports the player it was opened on.
    auto* kept = openPhoto("U9", 1);
    ASSERT_NE(kept, nullptr);
    release(kept->root()->getChildByPath("Root/Btn_Report"));
    pto::logic::SCustomHeadIconInfo someoneElse = other;
    someoneElse.set_guid("U8");
    serverSends(someoneElse);
    EXPECT_EQ(kept->userId(), "U9");
    ASSERT_NE(kept->record(), nullptr);
    EXPECT_EQ(kept->record()->icons.size(), 2u);
    EXPECT_TRUE(shownAt(kept->root(), "Root/Btn_Report"));
    pressSure();
    const auto reports = sent<pto::logic::CWhistleBlowingCustomHeadIcon>(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].guid(), "U9");
    EXPECT_EQ(reports[1].index(), 2u);
    lobby()->removeChildByName("CustomHeadIconHUD", true);

    // Set as avatar: only the own photo inside the list sends CChange with the slot alone.
    ownInfo(true, 2);
    auto* mine = openPhoto("U1", 5);
    ASSERT_NE(mine, nullptr);
    release(mine->root()->getChildByPath("Root/Btn_SetAvatar"));
    tresk::testsupport::closeAsPress(mine);
    auto* inside = openPhoto("U1", 1);
    ASSERT_NE(inside, nullptr);
    release(inside->root()->getChildByPath("Root/Btn_SetAvatar"));
    const auto change = sent<pto::common::CChange>(1);
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0].customheadicon(), 1u);
    EXPECT_FALSE(change[0].has_nickename());
}

}  // namespace avatarwindows
