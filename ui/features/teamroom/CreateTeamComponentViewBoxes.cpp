// The team panel's two fight-reward jewel boxes: progress, ready boxes, daily key limit and its
// reset countdown, the open request and the advertisement offer.

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "common/common.pb.h"
#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/ProgressLevelUp.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "util/TextFormatUtil.h"

namespace {

using ui::neighbours::Neighbour;
using TouchType = engine::ui::TouchEventType;

// The buffer holds the longest result: two 64-bit numbers take at most 20 characters each, and
// with the slash and the terminator that makes 42 of the 48 bytes.
std::string pair(int64_t a, int64_t b) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld/%lld", static_cast<long long>(a), static_cast<long long>(b));
    return buf;
}

// Returns a reference into the role's own data, so a caller reads the counts as they stand now. A
// kind other than 2 falls to the first box.
JewelBoxData& box(int kind) { return RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[kind == 2 ? 1 : 0]; }

// What one box shows: progress towards the next box, its target, the percents, the effect and
// the icon that carries the daily key count.
struct BoxProgress {
    // In box order this is the numerator of the "progress/target" label. A target left at 0 means
    // none is known, and both percents then stay 0.
    int64_t progress = 0;
    int64_t target = 0;
    float current = 0.f;
    float previous = 0.f;
    const char* effect = nullptr;
    const char* icon = nullptr;
};

// The two boxes count differently. Box 1 subtracts the keys already spent on opened boxes: 25 keys
// with 20 spent and a target of 10 give 5/10, or 50 percent. Box 2 has a fixed target and keeps
// the remainder: 23 keys with a target of 10 give 3/10.
BoxProgress progressOf(const JewelBoxData& d) {
    BoxProgress p;
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    p.progress = d.boxKeyNums;
    if (d.boxType == 1) {
        p.target = role.getJewelBoxKeys(d.openBoxTimes);
        p.progress = static_cast<int64_t>(d.boxKeyNums) - role.spentJewelBoxKeys(d.openBoxTimes);
        p.effect = "Spine/HuoDeHuoBi/dajifen_dh";
        p.icon = "Game/Mode/DI/Icon";
    } else if (d.boxType == 2 && data::serverSetting(CreateTeamComponentView::kBox2KeysRow) != nullptr) {
        p.target = data::serverSettingInt(CreateTeamComponentView::kBox2KeysRow);
        // A target of 0 shows the keys as they are over an empty bar.
        if (p.target != 0) p.progress = static_cast<int64_t>(d.boxKeyNums) % p.target;
        p.effect = "Spine/HuoDeHuoBi/xiaojifen_dh";
        p.icon = "Game/Play/Icon";
    } else if (d.boxType == 2) {
        // Without the settings row, box 2 keeps its effect but has no target and no icon, so
        // updateBoxView shows the raw key count over 0 and leaves the daily label alone.
        p.effect = "Spine/HuoDeHuoBi/xiaojifen_dh";
    }
    // Guards the division. The earlier progress is measured against the present target too, so the
    // bar's start and end share one scale.
    if (p.target != 0) {
        p.current = static_cast<float>(p.progress) / static_cast<float>(p.target) * 100.f;
        p.previous = static_cast<float>(d.progressBefore) / static_cast<float>(p.target) * 100.f;
    }
    return p;
}

}  // namespace

void CreateTeamComponentView::initBox() {
    if (rootNode == nullptr) return;
    bindBoxes();
    updateBoxView(node("Box/Box_1"), box(1));
    updateBoxView(node("Box/Box_2"), box(2));
}

void CreateTeamComponentView::bindBoxes() {
    for (int kind = 1; kind <= 2; ++kind) {
        // The press keeps only the kind and looks the box up when it happens, so it acts on the
        // counts of that moment rather than those at binding.
        bindPress("Box/Box_" + std::to_string(kind), true,
                  [this, kind](engine::Ref*) { onClickJewelBox(box(kind)); });
    }
    for (int tag = 1; tag <= 2; ++tag) {
        auto* b = dynamic_cast<engine::ui::Widget*>(node(tag == 1 ? "Box/Wnd/Btn_Yes" : "Box/Wnd/Btn_No"));
        if (b == nullptr) continue;
        // onClickOpenBox tells the two buttons apart by this tag alone: 1 opens the box, 2 plays
        // the advertisement.
        b->setTag(tag);
        b->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickOpenBox(s, t); });
    }
    if (auto* info = dynamic_cast<engine::ui::Widget*>(node("Game/Mode/DI/But_info")))
        info->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickModeInfo(s, t); });
    // A press on the space around the offer only closes it: no box is opened and no advertisement
    // is played.
    bindPress("Box/Wnd/Space", false,
              [this](engine::Ref*) { matchflow::setVisible(rootNode, "Box/Wnd", false); });
}

// Redraws the labels at once, then either sets the bar directly or animates it when keys were
// gained. The labels come before the bar lookup, so a layout without the bar still shows its
// numbers.
void CreateTeamComponentView::updateBoxView(engine::Node* boxNode, const JewelBoxData& d) {
    if (boxNode == nullptr) return;
    const BoxProgress p = progressOf(d);
    matchflow::setVisible(boxNode, "Point", d.collectBoxTimes > 0);
    matchflow::setText(boxNode, "Point/Num", std::to_string(d.collectBoxTimes));
    matchflow::setText(boxNode, "Progress/Tag", pair(p.progress, p.target));
    // This label counts the keys still to be had today: a limit of 50 with 20 taken reads "30/50".
    // It is looked up from the panel's root because the icon lies outside the box node.
    if (p.icon != nullptr)
        matchflow::setText(rootNode, std::string(p.icon) + "/Tag",
                           pair(static_cast<int64_t>(d.maxKeyNums) - d.dailyKeyNums, d.maxKeyNums));
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(boxNode->getChildByPath("Progress/LoadingBar"));
    if (bar == nullptr) {
        engine::log("CreateTeamComponentView: the box %s has no Progress/LoadingBar\n",
                    boxNode->getName().c_str());
        return;
    }
    // With no new keys, or with fewer ready boxes than before, as when 3 drop to 2, there is no
    // rise to animate and the bar jumps to its value.
    if (d.gainedKeys < 1 || d.collectBoxTimes < d.collectBoxTimesBefore) {
        bar->setPercent(p.current);
        return;
    }
    RoleInfoManager::s_Instance.reSetJewelBoxAnim(d.boxType);
    // Stops a fill still running from an earlier update; otherwise two actions would set the
    // percent of the same bar.
    bar->stopAllActions();
    // In 64 bits: the server's counts may lie an int apart.
    const int64_t opened = static_cast<int64_t>(d.collectBoxTimes) - d.collectBoxTimesBefore + 1;
    // Going from 1 ready box to 3 gives 3 bars: one for each new box and one for the remainder.
    // The cap is applied in 64 bits, before the value is narrowed to int.
    const int bars = static_cast<int>(std::min<int64_t>(opened, ProgressLevelUp::kMaxLevels));
    bar->runAction(
        engine::Sequence::create({engine::DelayTime::create(kBoxAnimDelay),
                                  ProgressLevelUp::create(kBoxAnimBar, p.previous, p.current, bars)}));
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kTimelines)) {
        boxNode->runAction(timeline);
        timeline->play(d.boxType == 2 ? "animation2" : "animation1", false);
    }
    engine::Node* icon = boxNode->getChildByName("Icon");
    if (icon != nullptr && p.effect != nullptr) {
        const std::string effect = p.effect;
        if (auto* spine =
                engine::SkeletonAnimation::createWithJsonFile(effect + ".json", effect + ".atlas", 1.f)) {
            icon->addChild(spine, 999);
            spine->setPosition(icon->getPosition());
            spine->setAnimation(0, "animation", false);
        }
    }
}

// The elapsed time is ignored because the countdown is worked out anew from the clock on every
// call, so a late or skipped tick causes no drift.
void CreateTeamComponentView::updateBoxRestTime(float) {
    if (rootNode == nullptr) return;
    updateJewelBoxResetTime(dynamic_cast<engine::ui::Text*>(node("Game/Mode/DI/Icon/Tag")), box(1));
    updateJewelBoxResetTime(dynamic_cast<engine::ui::Text*>(node("Game/Play/Icon/Tag")), box(2));
}

void CreateTeamComponentView::updateJewelBoxResetTime(engine::ui::Text* text, const JewelBoxData& d) {
    // The countdown replaces the daily key label only once the daily limit is reached; until then
    // the text from updateBoxView stays.
    if (text == nullptr || d.boxKeyNums == 0 || d.dailyKeyNums < d.maxKeyNums) return;
    // Times are in milliseconds and compared in whole seconds, so a refresh time below 1000 counts
    // as none. With the clock at 1,000,000 and the refresh at 4,600,000, 3600 seconds are left. A
    // time that is missing or has passed goes on to the reset below.
    if (d.refreshTime > 999) {
        const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
        const int64_t until = d.refreshTime / 1000;
        if (now < until) {
            const int64_t left = until - now;
            text->setString(CTimeMgr::TimeToHMS(left > INT32_MAX ? INT32_MAX : static_cast<int>(left)));
            return;
        }
    }
    RoleInfoManager::s_Instance.resetJewelBoxData(d.boxType);
}

void CreateTeamComponentView::onClickJewelBox(const JewelBoxData& d) {
    if (d.collectBoxTimes < 1) {
        if (d.boxType != 1 && d.boxType != 2) return;
        engine::Node* tips = node(d.boxType == 1 ? "Box/Box_1/Tips" : "Box/Box_2/Tips");
        if (tips == nullptr) return;
        // Drops the pending hide of an earlier press, which would otherwise cut the newly shown
        // tip short.
        tips->stopAllActions();
        tips->setVisible(true);
        matchflow::setText(tips, "Text",
                           TextFormatUtil::getSingleton()->formatText(
                               matchflow::text(d.boxType == 1 ? kTextBox1Empty : kTextBox2Empty)));
        tips->runAction(
            engine::Sequence::create({engine::DelayTime::create(kBoxTipSeconds), engine::Hide::create()}));
        return;
    }
    // When the offer appears, the request waits for its Yes button; in every other case the box is
    // opened straight away.
    if (!showADMessageBox(d)) sendOpenJewelBox(d);
}

// Returns true only once the offer window is visible. Each false sends onClickJewelBox on to open
// the box directly, so a failed condition here never blocks the reward.
bool CreateTeamComponentView::showADMessageBox(const JewelBoxData& d) {
    if (d.boxType != 1 || !DeviceManager::s_Instance.HasAD()) return false;
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    // Only a known share time of 0 rules the offer out; with no advertisement data at all the
    // remaining checks decide.
    if (role.m_jewelBoxAd != nullptr && static_cast<uint32_t>(role.m_jewelBoxAd->sharecdtime()) == 0)
        return false;
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    if (guide == nullptr || guide->fresherTask < 2) return false;
    const int region = DeviceManager::s_Instance.GetSDKRegion();
    // Each region has its own off switch, and a region other than 0 or 1 gets no offer.
    if (!((region == 1 && !role.m_closeHomeIos) || (region == 0 && !role.m_closeOversea))) return false;
    engine::Node* wnd = node("Box/Wnd");
    if (wnd == nullptr) return false;
    wnd->setVisible(true);
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kTimelines)) {
        wnd->runAction(timeline);
        timeline->play("animation0", false);
    }
    return true;
}

// Only sends the request and reports whether it went out; the box's counts are not changed here.
bool CreateTeamComponentView::sendOpenJewelBox(const JewelBoxData& d) {
    pto::common::COpenJewelBox m;
    m.set_jewelboxtype(d.boxType);
    m.set_version(1);
    return matchflow::sendOrTip(m);
}

void CreateTeamComponentView::onClickOpenBox(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    // Closes the window before looking at the button, so it goes away even when the choice then
    // leads to nothing.
    matchflow::setVisible(rootNode, "Box/Wnd", false);
    auto* button = dynamic_cast<engine::Node*>(sender);
    const int tag = button != nullptr ? button->getTag() : 0;
    if (tag == 2) {
        Neighbour<ui::neighbours::SceneManagerCalls>::get().setIsMusicOn(false);
        if (SDKManager* sdk = SDKManager::current())
            sdk->playAds(kAdShareType, static_cast<SDKManager::ADPlacement>(kAdPlacement));
    } else if (tag == 1) {
        // The offer was of a box ready to open: one opened or reset since has none to open.
        if (!ui::common::confirmHolds(rootNode, []() -> std::string {
                return box(1).collectBoxTimes >= 1
                           ? ""
                           : TextFormatUtil::getSingleton()->formatText(matchflow::text(kTextBox1Empty));
            }))
            return;
        // Box 1 is fixed here because showADMessageBox makes the offer for that type alone.
        sendOpenJewelBox(box(1));
    }
}
