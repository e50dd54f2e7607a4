/*
 * Draws the friend store's current praise offer for one player and sends a praise on confirm. The
 * popup keeps only the player's id: drawStore and the confirm handler both go through offer(), so
 * they follow the store as it changes. The redraw door runs drawStore on store events, while the
 * request's own answer only unlocks the confirm button. That button's enabled state is the lock
 * against repeated sends, and enableConfirm is where it changes.
 */
#include "ui/features/profile/PraiseConform.h"

#include <algorithm>

#include "data/friend/CFriendDataMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "friends/friends.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/store/PlayerAsks.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;

}  // namespace

PraiseConform* PraiseConform::create() { return engine::createObject<PraiseConform>(); }

// A count of 25 gives 557 + 2 = 559 and 110 gives 557 + 11 = 568; a count of 300 would give 587
// and is held at 568.
int PraiseConform::remarkText(unsigned todayTimes) {
    return static_cast<int>(std::min<unsigned>(kTextFirstRemark + todayTimes / 10, kTextLastRemark));
}

void PraiseConform::initLayer(const std::string& userId) {
    if (m_root != nullptr) return;
    // Set before the redraw door opens, since offer() looks the player up by this id.
    m_userId = userId;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("PraiseConform: %s does not load; no popup", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout)) m_root->runAction(timeline);
    nodes::bindTouchAt(m_root, "Root/Wnd/Main/Btn_Yes", [this](engine::Ref* s, TouchEventType t) { onClickPraiseButton(s, t); });
    auto onClose = [this](engine::Ref* s, TouchEventType t) { onClickPraiseConformCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Space", onClose);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", onClose);
    // The second timeline plays the entry and, later, the confirm's "Hit".
    m_timeline = engine::LayoutLoader::createTimeline(kLayout);
    // Without a timeline the popup still works, only unanimated, and timelineAnimation returns an
    // empty string.
    if (m_timeline != nullptr) {
        m_root->runAction(m_timeline);
        m_timeline->play("Birth", false);
    }
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { close(); });
}

// Returns a valid reference even before an answer, through the message type's shared default
// instance. Callers fetch it anew for each use instead of keeping it, as the store's entry can
// change.
const pto::friends::SPraisePlayer& PraiseConform::offer() const {
    const pto::friends::SPraisePlayer* m = CFriendDataMgr::Instance()->praiseOffer(m_userId);
    return m != nullptr ? *m : pto::friends::SPraisePlayer::default_instance();
}

void PraiseConform::drawStore() {
    if (m_root == nullptr) return;
    const pto::friends::SPraisePlayer& m = offer();
    // The message's own defaults where the answer leaves a field out: head icon 1, sex 1.
    const unsigned headIcon = m.has_headicon() ? m.headicon() : 1;
    const int sex = m.has_sex() ? m.sex() : 1;
    nodes::setTextAt(m_root, "Root/Wnd/Main/Name", m.nickname());
    nodes::loadFrame(child(m_root, "Root/Wnd/Main/Sex"), sex != 0 ? "sex_1.png" : "sex_0.png");
    // The tip counts the praise about to be sent, the remark those already given: at 9 the tip
    // shows 10 with remark 557, at 10 it shows 11 with remark 558. Widening before the addition
    // keeps the largest count from wrapping to zero.
    const unsigned times = m.todaypraisetimes();
    nodes::setTextAt(m_root, "Root/Wnd/Main/Tips",
                     TextFormatUtil::getSingleton()->formatText(nodes::text(kTextTimes), static_cast<uint64_t>(times) + 1));
    nodes::setTextAt(m_root, "Root/Wnd/Main/Receipt", nodes::text(remarkText(times)));
    nodes::setTextAt(m_root, "Root/Wnd/Main/Cost/Num", std::to_string(m.needmoney()));
    nodes::setTextAt(m_root, "Root/Wnd/Main/Coin/Num", std::to_string(ItemManager::s_pItemManager.getCoinNum()));
    storeview::setHeadIcon(RoleInfoManager::s_Instance, child(m_root, "Root/Wnd/Main/Head"), headIcon, "",
                           m.customheadicon(), 1, false, static_cast<int>(m.viplevel()), m.frozen());
}

// Drops the pending timer whichever way the button goes. Say a praise is sent at 0 s, answered at
// 1 s and followed by another at 2 s: the first timer, left running, would unlock the button at 3
// s, in the middle of the second wait.
void PraiseConform::enableConfirm(bool on) {
    unschedule(kEnableKey);
    if (auto* yes = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Main/Btn_Yes")) yes->setEnabled(on);
}

void PraiseConform::onClickPraiseButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The lock is checked here as well, so a direct call to this public handler obeys it too.
    auto* yes = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Main/Btn_Yes");
    if (yes != nullptr && !yes->isEnabled()) return;
    // The server checks the coins; a refused send has shown its tip and leaves confirm on. The
    // player is praised as the store's answer about him stands at the press; the answer to this
    // popup's praise, which the store keeps, shows on it and lets the next praise go.
    const bool sent = storeview::askPraise(
        m_asker, m_userId,
        [this] {
            const pto::friends::SPraisePlayer& m = offer();
            return CFriendDataMgr::Instance()->PraiseFriend(m_userId, m.nickname(), m.has_headicon() ? m.headicon() : 1,
                                                            m.customheadicon(), m.has_sex() ? m.sex() : 1, false,
                                                            static_cast<int>(m.viplevel()), m.frozen());
        },
        // The store's event drew the answer already.
        [this](const pto::friends::SPraisePlayer&) { enableConfirm(true); });
    // A refused send plays no animation and sets no lock.
    if (!sent) return;
    if (m_timeline != nullptr) m_timeline->play("Hit", false);
    // Quick taps spend once; an answer that never comes must not lock the button.
    enableConfirm(false);
    // Must come after enableConfirm(false), which removes whatever is scheduled under kEnableKey.
    // In the other order the timer would be cancelled at once, and only an answer could turn
    // confirm back on.
    scheduleOnce([this](float) { enableConfirm(true); }, kResendSeconds, kEnableKey);
}

void PraiseConform::onClickPraiseConformCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void PraiseConform::close() {
    // Holds the popup while it leaves its parent, which may have the last other reference to it.
    engine::RefPtr<PraiseConform> keep(this);
    removeFromParentAndCleanup(true);
}

std::string PraiseConform::timelineAnimation() const {
    return m_timeline != nullptr ? m_timeline->getCurrentAnimation() : std::string();
}
