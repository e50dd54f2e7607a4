/*
 * Shows the play-time manager's state and reacts to its two notices. init builds the nodes once
 * and subscribes; a reminder shows the banner and starts a timer that update runs down, and the
 * time limit opens a box whose button logs out. The label and banner pointers stay null when the
 * layout fails, so the methods that use them check first.
 */
#include "ui/features/profile/AntiAddictionHUD.h"

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "platform/AntiAddictionMgr.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"

AntiAddictionHUD* AntiAddictionHUD::create() { return engine::createObject<AntiAddictionHUD>(); }

AntiAddictionHUD::~AntiAddictionHUD() = default;

bool AntiAddictionHUD::init() {
    if (!engine::Layer::init()) return false;
    AntiAddictionMgr& limit = AntiAddictionMgr::s_Instance;
    // A repeated init keeps the tree already built and goes on to refresh visibility and
    // subscriptions below.
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("AntiAddictionHUD: %s does not load; no overlay", kLayout);
        } else {
            addChild(m_root, 0, "AntiAddiction");
            m_banner = nodes::child(m_root, "Root/Banner");
            nodes::show(m_banner, false);
            m_durationText = nodes::child(m_root, "Root/CountTime/Tag");
        }
    }
    if (m_root != nullptr && m_root->isVisible() != limit.NeedAntiAddiction()) m_root->setVisible(limit.NeedAntiAddiction());
    m_redraw.open();
    // The play-time manager's word that the limit or a reminder time was reached (heard once
    // however often the overlay is built).
    m_notices.close();
    m_notices.onEvent(&LogicEventSystem::AntiAddictionTimeReached, [this](const LogicEventArgs& a) { OnReachAntiAddictionTime(a); });
    m_notices.onEvent(&LogicEventSystem::OnlineReminder, [this](const LogicEventArgs& a) { OnReachOnlineReminderTime(a); });
    return true;
}

void AntiAddictionHUD::show(bool visible) {
    if (m_root != nullptr && m_root->isVisible() != visible) m_root->setVisible(visible);
}

void AntiAddictionHUD::update(float dt) {
    // The banner is hidden on the step after the timer has run out. With steps of 0.5 s, ten of
    // them bring 5.0 to 0 and the eleventh hides it. Without calls from the host the banner would
    // stay up.
    if (m_bannerTimer > 0.f) {
        m_bannerTimer -= dt;
    } else if (m_banner != nullptr && m_banner->isVisible()) {
        m_banner->setVisible(false);
    }
}

bool AntiAddictionHUD::OnReachAntiAddictionTime(const LogicEventArgs&) {
    // The play time is over for the scene, not for this window: the box's owner is the scene,
    // so a window closed under it never leaves the player playing on.
    PopBoxesManager::Instance()->showSingleButtonBox(
        {engine::Director::getInstance().getRunningScene(), BoxRecheck::nothingElse()},
        AntiAddictionMgr::s_Instance.GetOnlineReminderText().c_str(),
        [] { ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().logout(); });
    return true;
}

// A reminder that comes while the banner is still up starts the full duration again. False means
// there is no banner to show.
bool AntiAddictionHUD::OnReachOnlineReminderTime(const LogicEventArgs&) {
    if (m_banner == nullptr) return false;
    m_banner->setVisible(true);
    m_bannerTimer = ONLINE_REMINDER_DURATION;
    return true;
}

// Reads the manager's formatted time at each draw; without a label, as after a failed layout load,
// it does nothing.
void AntiAddictionHUD::drawDuration() {
    if (m_durationText != nullptr) nodes::setText(m_durationText, AntiAddictionMgr::s_Instance.FormatOnlineDuration());
}
