/*
 * Each tap here becomes one call on the share manager or the result screen. The channel chooser
 * stores the mode given to show(), and onChannel() picks the outgoing call from it when a channel
 * button is released. An invitation or a screenshot closes the window at once, while a share keeps
 * it open because the result comes back through its asker. Once a claim is sent, m_rewarded is set
 * and the next update() takes the window down. The friend group chooser carries its choice in the
 * button tags and stays open after an invitation.
 */
#include "ui/features/profile/SocialChannelHUD.h"

#include <string>

#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "platform/SDKManager.h"
#include "platform/ShareMgr.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/profile/SharePanel.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ResultShareCalls.h"

namespace {

using engine::ui::TouchEventType;

constexpr int kScreenshotChannel = 0;

// Began, moved and cancelled touches pass through the handlers without effect, so one tap acts
// once.
bool chooserReleased(TouchEventType t) { return t == TouchEventType::Ended; }

ui::neighbours::ResultShareCalls& resultScreen() {
    return ui::neighbours::Neighbour<ui::neighbours::ResultShareCalls>::get();
}

}  // namespace

// --- the social channel chooser

SocialChannelHUD* SocialChannelHUD::create() { return engine::createObject<SocialChannelHUD>(); }

SocialChannelHUD::~SocialChannelHUD() = default;

bool SocialChannelHUD::init() { return engine::Layer::init(); }

void SocialChannelHUD::show(SOCIAL_CHANNEL_HUD_TYPE mode) {
    m_mode = mode;
    // A later call changes only m_mode, which back() and onChannel() read at the tap. Building
    // again would stack a second layout and back key listener on this node. After a failed load
    // m_root is still null, so the next call tries again.
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SocialChannelHUD: %s does not load; no chooser", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    // shareLinkCallback() only sets a flag; without the per-frame update() the window would not
    // close after a claim.
    scheduleUpdate();
    engine::Node* wnd = nodes::child(m_root, "Root/Wnd");
    nodes::bindTouchAt(m_root, "Root", this, &SocialChannelHUD::onClickBack);
    nodes::bindTouchAt(wnd, "Btn_Close", this, &SocialChannelHUD::onClickBack);
    nodes::showAt(wnd, "Title_Share", mode != SOCIAL_CHANNEL_HUD_INVITE);
    nodes::showAt(wnd, "Title_Invite", mode == SOCIAL_CHANNEL_HUD_INVITE);
    nodes::bindTouchAt(wnd, "Main/Cell_1/Btn", this, &SocialChannelHUD::onClickSocial1);
    nodes::bindTouchAt(wnd, "Main/Cell_2/Btn", this, &SocialChannelHUD::onClickSocial2);
    ui::common::addBackKeyListener(this, [this] { back(); });
}

void SocialChannelHUD::hide() {
    // The parent may hold the last reference, so this one keeps the window alive until the removal
    // has returned.
    engine::RefPtr<SocialChannelHUD> keep(this);
    removeFromParent();
}

void SocialChannelHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (chooserReleased(type)) back();
}

void SocialChannelHUD::back() {
    // Read before hide(), because the window may be destroyed by it and m_mode with it.
    const bool screenshot = m_mode == SOCIAL_CHANNEL_HUD_SCREENSHOT;
    hide();
    // Leaving the screenshot mode without a choice still has to be reported to the result screen;
    // a chosen channel calls shareScreenshot() instead.
    if (screenshot) resultScreen().readyToShare(false);
}

void SocialChannelHUD::onClickSocial1(engine::Ref*, TouchEventType type) {
    if (chooserReleased(type)) onChannel(1);
}

void SocialChannelHUD::onClickSocial2(engine::Ref*, TouchEventType type) {
    if (chooserReleased(type)) onChannel(2);
}

void SocialChannelHUD::onChannel(int channel) {
    switch (m_mode) {
        case SOCIAL_CHANNEL_HUD_INVITE:
            ShareMgr::getInstance()->inviteFriends(kPicture, SOCIAL_CHANNEL_TYPE(channel), SDKManager::InviteFilterType(0));
            hide();
            break;
        case SOCIAL_CHANNEL_HUD_SCREENSHOT:
            // Both buttons take the screenshot for channel 0.
            hide();
            // The window may already be gone here, so this line uses a constant and a free
            // function and no member.
            resultScreen().shareScreenshot(kScreenshotChannel);
            break;
        case SOCIAL_CHANNEL_HUD_SHARE:
            // No hide() in this case: the asker belongs to the window, and the window must still
            // be there to receive the result.
            ui::common::shareAsk().ask(
                m_asker, {},
                [channel] {
                    ShareMgr::getInstance()->shareVFSPicture(kPicture, SOCIAL_CHANNEL_TYPE(channel));
                    return true;
                },
                [this](const ShareFinishArgs& done) { shareLinkCallback(done); });
            break;
    }
}

void SocialChannelHUD::shareLinkCallback(const ShareFinishArgs& done) {
    // A failed share, or a claim whose send was refused, leaves m_rewarded false, so a later
    // successful share can claim. After a sent claim further successes are ignored.
    if (!done.success || m_rewarded) return;
    m_rewarded = SharePanel::claimShareReward();
}

void SocialChannelHUD::update(float) {
    // Closing from here and not from shareLinkCallback() keeps the window in place while its own
    // asker's callback is still running.
    if (!m_rewarded) return;
    engine::RefPtr<SocialChannelHUD> keep(this);
    unscheduleUpdate();
    // Taken before the removal, since the window has no parent afterwards; the reference also
    // keeps the parent valid for its own removal.
    engine::RefPtr<engine::Node> parent(getParent());
    removeFromParentAndCleanup(true);
    if (parent) parent->removeFromParentAndCleanup(true);
}

// --- the friend group chooser

SelectFBFriendTypeHUD* SelectFBFriendTypeHUD::create() { return engine::createObject<SelectFBFriendTypeHUD>(); }

bool SelectFBFriendTypeHUD::init() {
    if (!engine::Layer::init()) return false;
    initUI();
    return true;
}

void SelectFBFriendTypeHUD::initUI() {
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SelectFBFriendTypeHUD: %s does not load; no chooser", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", this, &SelectFBFriendTypeHUD::onClickClose);
    for (int n = 1; n <= kGroups; ++n) {
        engine::Node* button = nodes::child(m_root, "Root/Wnd/BtnBar/Btn_" + std::to_string(n));
        if (button == nullptr) continue;
        // Btn_1 to Btn_3 get the tags 0 to 2, which onClickInvite() reads back as the filter: a
        // tap on Btn_3 invites with InviteFilterType(2).
        button->setTag(n - 1);
        nodes::bindTouch(button, this, &SelectFBFriendTypeHUD::onClickInvite);
    }
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout)) m_root->runAction(timeline);
    ui::common::addBackKeyListener(this, [this] {
        engine::RefPtr<SelectFBFriendTypeHUD> keep(this);
        removeFromParent();
    });
}

void SelectFBFriendTypeHUD::onClickClose(engine::Ref*, TouchEventType type) {
    if (!chooserReleased(type)) return;
    engine::RefPtr<SelectFBFriendTypeHUD> keep(this);
    removeFromParent();
}

void SelectFBFriendTypeHUD::onClickInvite(engine::Ref* sender, TouchEventType type) {
    if (!chooserReleased(type)) return;
    const int group = nodes::tagOf(sender);
    // Only tags 0 to 2 were given to the group buttons; anything else is dropped before the cast
    // to the filter type.
    if (group < 0 || group >= kGroups) return;
    ShareMgr::getInstance()->inviteFriends(SocialChannelHUD::kPicture, SOCIAL_CHANNEL_TYPE(kInviteChannel),
                                           SDKManager::InviteFilterType(group));
}
