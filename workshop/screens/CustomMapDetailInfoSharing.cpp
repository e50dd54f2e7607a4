// The map detail page's share: a card of the current map laid over the page, the running scene
// captured with it, the picture handed to the platform's share and, after a share that
// succeeded, the daily share reward claimed. Only the page's own capture and share count: the
// other screens' results on the same events are not this page's business.
#include <cstdio>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "platform/ShareMgr.h"
#include "session/HttpFileDownload.h"
#include "ui/common/AskKinds.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/ShareButtonHold.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WorkshopFeatureCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "workshop/screens/DetailPageParts.h"
#include "workshop/ui/CoverImages.h"

namespace {

namespace dp = workshop::detail;
namespace me = pto::mapeditor;
using engine::ui::TouchEventType;

constexpr const char* kTipPath = "Root/Page/MapData/MapCover/BindTips";
constexpr const char* kTipLayout = "Gui/CreativeWorkshop_BindTips.csb";
constexpr const char* kRewardKey = "screenshot";
constexpr float kRewardDelay = 0.5f;
constexpr float kButtonHold = 2.f;
constexpr int kHeldButtonTag = 100;
constexpr int kTitleText = 150031;
constexpr int kPlayTimesText = 150030;
constexpr int kMapShareType = 132;

ui::neighbours::WorkshopFeatureCalls& calls() {
    return ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>::get();
}

// A record that is missing counts as not shared, so the badge shows until a share is known.
bool sharedToday() {
    const auto& record = RoleInfoManager::s_Instance.m_mapShare;
    return record != nullptr && record->dailytimes() != 0;
}

}  // namespace

// Shows the reward badge while today's share is still open and starts its animation either way, so
// later code only has to switch the node's visibility, as shareCallback does.
void CustomMapDetailInfoHUD::initShareTips() {
    engine::Node* tip = nodes::child(m_pRootNode, kTipPath);
    if (tip == nullptr) return;
    tip->setVisible(!sharedToday());
    if (engine::Timeline* line = engine::LayoutLoader::createTimeline(kTipLayout)) {
        tip->runAction(line);
        line->play("animation0", true);
    }
}

// Runs the share in a fixed order: fill the card, show it, then capture the scene. Filling comes
// first because the picture is taken of whatever the card holds at that moment. The result goes on
// to screenshotCallback and from there to shareCallback.
void CustomMapDetailInfoHUD::onClickShareBtn(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    UpdateShareInfo();
    ui::common::holdShareButtonOverseas(sender, kButtonHold, kHeldButtonTag);
    readyToShare(true);
    // The page's own capture, then its own share: another screen's are not its business.
    ui::common::screenshotAsk().ask(
        m_asker, {},
        [] {
            ShareMgr::getInstance()->screenshot(false, SOCIAL_CHANNEL_NONE);
            return true;
        },
        [this](const ScreenshotFinishArgs& shot) { screenshotCallback(shot); });
}

// Copies the current map's data onto the share card. Without a card or map data it leaves
// everything as it is. Parts missing from the layout are skipped one by one.
void CustomMapDetailInfoHUD::UpdateShareInfo() {
    me::DetailMapInfo info;
    if (m_pShareNode == nullptr || !mapView().data(&info)) return;
    engine::Node* card = m_pShareNode;
    const int region = DeviceManager::s_Instance.GetSDKRegion();
    // One index picks both the id label and the title below, so the two always show the same
    // medal.
    const int k = dp::medalIndexOfMark(info.mapmark());
    if (engine::Node* cover = nodes::child(card, "Root/Picture/MapCover"))
        workshop::setCustomCoverImage(CustomCoverIconManager::s_Instance, cover, &info, true);
    // Region 1 shows the CN logo and region 0 the EN logo; any other value shows neither.
    nodes::showAt(card, "Root/Picture/_Title_Logo_CN", region == 1);
    nodes::showAt(card, "Root/Picture/_Title_Logo_EN", region == 0);
    nodes::setTextAt(card, "Root/Title/Share", dp::formatted(kTitleText, dp::self().nickName));
    nodes::setTextAt(card, "Root/Page/MapName/Up/MapName", info.mapname());
    if (engine::Node* ids = nodes::child(card, "Root/Page/MapName/Down/MapID"))
        for (int i = 0; i <= 4; ++i) {
            engine::Node* id = ids->getChildByName("MapID_" + std::to_string(i));
            nodes::show(id, i == k);
            // 64 bits on every target.
            if (info.mapid() != 0) nodes::setText(id, std::to_string(info.mapid()));
        }
    if (engine::Node* titles = nodes::child(card, "Root/Page/MapName/Up/Recommend"))
        for (int i = 1; i <= 5; ++i) nodes::showAt(titles, "_Title_Item_" + std::to_string(i), i == k);
    if (engine::Node* score = nodes::child(card, "Root/Page/MapType/Down/MapScore")) {
        // Guards the division for a map nobody has scored. A sum of 47 over 10 scores prints
        // "4.7", and no scores print "0.0".
        const float average = m_iScoreNum == 0 ? 0.f : static_cast<float>(m_iScoreSum) / static_cast<float>(m_iScoreNum);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(average));
        nodes::setText(score, text);
    }
    if (engine::Node* styles = nodes::child(card, "Root/Page/MapType/Up")) {
        std::vector<std::string> names;
        getCurMapStyle(names);
        styles->setVisible(!names.empty());
        // Up to three styles fit. With two names, MapMode_1 and MapMode_2 show them and MapMode_3
        // is hidden; a fourth name would be left out.
        for (size_t i = 1; i <= 3; ++i) {
            engine::Node* mode = styles->getChildByName("MapMode_" + std::to_string(i));
            // The size test comes before names[i - 1] is read, so a short list is never indexed
            // past its end.
            nodes::show(mode, names.size() >= i);
            if (names.size() >= i) nodes::setText(mode, names[i - 1]);
        }
    }
    if (engine::Node* owner = nodes::child(card, "Root/Page/MapOwner/MapOwnerName")) {
        const std::string& name = info.authorinfo().authorname();
        // The node is hidden for an empty name, so the card does not keep the previous author on
        // show.
        owner->setVisible(!name.empty());
        if (!name.empty()) nodes::setText(owner, name);
    }
    // A map without a play count is shown with 0 plays.
    const uint64_t plays = info.has_playtimes() ? info.playtimes() : 0;
    nodes::setTextAt(card, "Root/Page/MapPlayTimes/PlayTimes", dp::formatted(kPlayTimesText, std::to_string(plays)));
    nodes::setTextAt(card, "Root/Page/MapCollect/PlayTimes", std::to_string(info.collectnum()));
    if (engine::Node* qr = nodes::child(card, "Root/QR")) {
        const std::string file = HttpFileDownload::getLocalFilePathFromURL(calls().shareUrl());
        // The code is shown only when sharing is enabled and there is a local picture path; the
        // texture is loaded whenever there is a path, even if the node stays hidden.
        qr->setVisible(calls().shareEnable() && !file.empty());
        if (!file.empty())
            if (auto* image = dynamic_cast<engine::ui::ImageView*>(qr)) image->loadTexture(file);
    }
}

// Switches between the normal page and the capture. While the card shows, the share button is
// disabled and the notice layer and group invite are hidden, as they would otherwise appear in the
// picture. Every call with true needs a later call with false, which screenshotCallback makes.
void CustomMapDetailInfoHUD::readyToShare(bool show) {
    if (m_pShareNode == nullptr) return;
    m_pShareNode->setVisible(show);
    if (m_pShareBtn != nullptr) m_pShareBtn->setEnabled(!show);
    if (auto* main = dynamic_cast<CommonScene*>(SceneManager::Instance()->getMainScene())) {
        main->setNoticeLayerVisible(!show);
        nodes::show(main->getChildByName("GroupInvite"), !show);
    }
}

void CustomMapDetailInfoHUD::screenshotCallback(const ScreenshotFinishArgs& shot) {
    // The page is put back before the share starts and whatever the capture's result, so the card
    // does not stay on top while the platform's share is open.
    readyToShare(false);
    ui::common::shareScreenshot(m_asker, shot, [this](const ShareFinishArgs& done) { shareCallback(done); });
}

void CustomMapDetailInfoHUD::shareCallback(const ShareFinishArgs& done) {
    // Copied out because the timer below runs half a second later, when the referenced arguments
    // may no longer exist.
    const bool ok = done.success;
    scheduleOnce(
        [this, ok](float) {
            if (!ok) return;
            pto::common::CShareReward m;
            m.set_sharecode(dp::self().userId);
            m.set_sharetype(static_cast<pto::common::SHARE_TYPE>(kMapShareType));
            if (!data::LogicLink::send(m)) {
                // Not claimed: the badge stays for the next share, and the player hears why.
                engine::log("CustomMapDetailInfoHUD: the share reward request was not sent");
                dp::tip(CustomMapDetailInfoHUD::kSendRefusedText);
                return;
            }
            // Reached only after the reward request went out. A failed share or a refused send
            // keeps the badge, so the player can try once more.
            nodes::showAt(m_pRootNode, kTipPath, false);
        },
        kRewardDelay, kRewardKey);
}
