// The HUD's one-shot effects and small readouts: camp colours, names and icons, the KDA
// counter, the count-down ready sequence, banners, the skill combination and trail, the PvE
// revive offer and the end of battle. Delayed steps run through guarded callbacks, so a box,
// schedule or animation that outlives the HUD does nothing.

#include <algorithm>
#include <cmath>

#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/RandomSkillLayer.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UILayerSupport.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "config/TableConfigs.h"
#include "config/skill/SkillRecords.h"
#include "data/LogicLink.h"
#include "engine/Actions.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "room2/room2.pb.h"
#include "ui/common/PopBoxesManager.h"
#include "util/TextFormatUtil.h"

using namespace hudsupport;

namespace {

constexpr int kEffectsPveMap = 7;
// Bit 17, value 131072, of the battle's ranking flags. updateKDA masks with it, so the other flags
// may be set or clear without effect.
constexpr uint32_t kEffectsKillCountBit = 1u << 17;

}  // namespace

// The player's own camp is tested before the numbers, so the result is relative to the viewer:
// with an own team index of 2, camp 2 gives text 20214 and not 20216. Numbers outside 1 to 3 fall
// to text 20218.
std::string UILayer::GetCampDefaultName(int camp) {
    if (camp == GetSelfTeamIndex()) return text(20214);
    switch (camp) {
        case 1: return text(20215);
        case 2: return text(20216);
        case 3: return text(20217);
        default: return text(20218);
    }
}

// Uses the same order as GetCampDefaultName, own camp first. The own camp and any number outside 1
// to 3 both end at icon_score_1, so the path alone does not tell these two cases apart.
std::string UILayer::getCampTPIcon(int camp) const {
    if (camp == GetSelfTeamIndex()) return "HUD/icon_score_1.png";
    switch (camp) {
        case 1: return "HUD/icon_score_2.png";
        case 2: return "HUD/icon_score_3.png";
        case 3: return "HUD/icon_score_4.png";
        default: return "HUD/icon_score_1.png";
    }
}

// Reads the record of the player's own seat, not of the hero being watched. While that seat has no
// record the three counters show 0 instead of keeping old digits.
void UILayer::drawKDA() {
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByIndex(ownSeat());
    setText(hud("Root/Node_LT/KDA/Num_1"), std::to_string(p ? p->kills : 0));
    setText(hud("Root/Node_LT/KDA/Num_2"), std::to_string(p ? p->deaths : 0));
    setText(hud("Root/Node_LT/KDA/Num_3"), std::to_string(p ? p->assists : 0));
}

void UILayer::updateKDA() {
    drawKDA();
    const BattleManager* bm = battle();
    // The counter above is redrawn whatever the flags say; only the kill-count ranking score
    // depends on a running battle with this flag set.
    if (bm && (bm->getRankingFlags() & kEffectsKillCountBit)) updateKillCountRankingScore();
}

// ---------------------------------------------------------------------------------------------
// The count-down ready sequence

void UILayer::playCountDownReadyAnim(int camp) {
    // The slot holds -1 while the ready animation plays. onCDReadyAnimComplete replaces it with
    // the time of the next round once the last frame is reached.
    battleTimes[COUNTDOWN] = -1.f;
    if (!remainTimeTipsNode) {
        remainTimeTipsNode = hud("Root/Node_MT/RemainTimeTips");
        if (remainTimeTipsNode) {
            remainTimeTipsTimeline = engine::LayoutLoader::createTimeline("Gui/BattleHUD_RemainTimeTips.csb");
            // The timeline is created once and played again by later calls, so the HUD holds its
            // own reference instead of leaving the object's life to the node that runs it.
            if (remainTimeTipsTimeline) remainTimeTipsTimeline->retain();
        }
    }
    if (!remainTimeTipsNode) return;
    // The same timeline object is run again below, so a sequence that is still playing has to come
    // off the node first.
    remainTimeTipsNode->stopAllActions();
    remainTimeTipsNode->setVisible(true);
    engine::Color4B c = GetCampColor(camp);
    // The alpha is forced to opaque, so the tags stay readable whatever alpha the camp colour
    // carries.
    c.a = 255;
    engine::Node* tag1 = remainTimeTipsNode->getChildByPath("RemainTimeTips/Tips/Tag_1");
    setText(tag1, GetCampDefaultName(camp));
    tint(tag1, c);
    tint(remainTimeTipsNode->getChildByPath("RemainTimeTips/Tips/Tag_2"), c);
    if (!remainTimeTipsTimeline) return;
    remainTimeTipsNode->runAction(remainTimeTipsTimeline);
    // The callback is set anew on each call because it captures the camp by value; otherwise the
    // reused timeline would finish with the camp of an earlier countdown. It is set before play
    // starts.
    remainTimeTipsTimeline->setLastFrameCallFunc(guarded([this, camp] {
        show(remainTimeTipsNode, false);
        onCDReadyAnimComplete(camp);
    }));
    remainTimeTipsTimeline->play("animation0", false);
}

// Moves the countdown on by one round. It looks at round cdRoundIndex + 1 first and steps the
// index only if that round has time. From index 0, a next time of 30 makes the index 1 and starts
// the bar; a next time of 0 leaves the index at 0.
void UILayer::onCDReadyAnimComplete(int camp) {
    const BattleManager* bm = battle();
    const float t = bm ? bm->getCountDownTime(cdRoundIndex + 1) : 0.f;
    battleTimes[COUNTDOWN] = t;
    // A missing battle and a round without time end here alike, after the slot was set to that
    // value, so no digits or bar start.
    if (t <= 0.f) return;
    cdLastLogicTime = 0.f;
    cdRoundIndex += 1;
    // With a play editor the jump digits start for a round of any length, and the flag only
    // reports whether it is at most 10. Without one, a longer round uses the bar instead.
    if (ViewScene::get().hasPlayEditor()) {
        StartCDJumpDigit(camp, t <= 10.f);
        return;
    }
    if (t <= 10.f) {
        show(countDownBarNode, false);
        StartCDJumpDigit(camp, true);
    } else {
        SwitchCDBarStatus(CD_COUNTING);
        setText(teamTipsText, GetCampDefaultName(camp));
    }
}

void UILayer::StopCDJumpDigit() {
    // A negative id means no countdown sound is held. A second call therefore stops nothing and
    // leaves remainTimeText as it is.
    if (countdownSoundId < 0) return;
    show(remainTimeText, false);
    ViewScene::get().stopEventById(countdownSoundId);
    countdownSoundId = -1;
}

// ---------------------------------------------------------------------------------------------
// Banners

void UILayer::showGlobalInfo(const std::string& t, int durationMs) {
    // The node, its text and its timeline are looked up on first use and kept. If the node is not
    // found, the next call tries again.
    if (!wholeTipsNode) {
        wholeTipsNode = hud("Root/Node_MT/WholeTips");
        if (wholeTipsNode) {
            wholeTipsTagText = wholeTipsNode->getChildByPath("StageTips/Tips/Tag");
            wholeTipsTimeline = engine::LayoutLoader::createTimeline("Gui/CreativeWorkshop_WholeTips.csb");
            if (wholeTipsTimeline) wholeTipsTimeline->retain();
        }
    }
    if (!wholeTipsNode) return;
    wholeTipsNode->stopAllActions();
    wholeTipsNode->setVisible(true);
    setText(wholeTipsTagText, t);
    if (wholeTipsTimeline) {
        wholeTipsNode->runAction(wholeTipsTimeline);
        wholeTipsTimeline->play("animation0", false);
    }
    // Nothing in this method hides the banner; it only records the duration in milliseconds. A new
    // banner overwrites the time left of the previous one.
    globalInfoTimeMs = durationMs;
}

void UILayer::showFirstDemonTips(const PlayInfo* demon) {
    if (!demon || !isSenNaru() || !firstDemonTipPending) return;
    // The flag is cleared before the lookups below, so the tip counts as used even if the player
    // list is empty or the main hero has no view.
    firstDemonTipPending = false;
    if (PlayerInfoManager::Instance().getAllInfos().empty()) return;
    // This compares addresses, so it matches only if the caller passes the manager's own record
    // and not a copy of it.
    if (demon == PlayerInfoManager::Instance().getPlayInfoByIndex(ownSeat())) {
        playStageTips(text(20502));
        return;
    }
    ViewEntity* mainView = hasWorld() ? viewOf(mainHeroKey()) : nullptr;
    if (!mainView) return;
    // The side is judged from the camp of the main hero's view: text 20503 if the demon shares it,
    // 20504 if not.
    playStageTips(text(demon->common.camp == mainView->getCamp() ? 20503 : 20504));
}

// Collects the distinct skills of each group and plays the combination when a group reaches 3, 5,
// 7 and so on, with its last three skills. For skills A, B, C, D, E the animation plays at C with
// A, B, C and at E with C, D, E, so the last skill of one combination opens the next.
void UILayer::showSkillCombineAni(int group, int skillId) {
    auto it = skillCombineMap.find(group);
    if (it == skillCombineMap.end()) {
        skillCombineMap[group] = {skillId};
        return;
    }
    std::vector<int>& list = it->second;
    // A skill reported twice must not be counted twice, or it would shift which arrivals complete
    // a combination.
    if (std::find(list.begin(), list.end(), skillId) != list.end()) return;
    const std::size_t n = list.size();
    list.push_back(skillId);
    // n is the size before the push. The third skill arrives with n = 2 and passes, the fourth
    // with n = 3 stops, the fifth with n = 4 passes. The test on 2 also keeps list[n - 2] in
    // range.
    if (n < 2 || n % 2 != 0) return;
    const int abc[3] = {list[n - 2], list[n - 1], skillId};
    static const char* const kSlots[3][2] = {
        {"mofadun", "mofadun2"}, {"shenglongti", "shenglongti2"}, {"saotangtui", "saotangtui2"}};
    auto* spine = dynamic_cast<engine::SkeletonAnimation*>(combineSkillSpine);
    for (int k = 0; k < 3; ++k) {
        const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(abc[k]);
        // A skill without a config row has no icon, so the call ends before the animation and the
        // sound.
        if (!row) return;
        if (spine)
            for (const char* slot : kSlots[k]) spine->replaceAttachmentPicture(slot, kSlots[k][0], row->Icon);
    }
    if (!spine) return;
    spine->setVisible(true);
    // The completion callback can fire after the HUD is gone. It holds only a weak token and
    // touches the spine only while that token still reads true.
    if (engine::TrackEntry* e = spine->setAnimation(0, "animation2", false))
        spine->setTrackCompleteListener(e, [alive = liveness(), spine](engine::TrackEntry*) {
            if (auto a = alive.lock(); a && *a) spine->setVisible(false);
        });
    ViewScene::get().playSoundById(292);
}

void UILayer::showScoreCompensation(int textRowId, int score) {
    engine::Node* n = hud("Root/Node_LB/Canjutixing");
    if (!n) return;
    // The integer division drops the last four digits of the row id to get the text id: 202140000
    // becomes 20214. The score is then formatted into that text.
    setText(n->getChildByName("Tag"), TextFormatUtil::getSingleton()->formatText(text(textRowId / 10000), score));
    if (engine::Timeline* t = runTimeline(n, "Gui/BattleHUD_canjutixing.csb")) t->play("animation0", false);
}

void UILayer::showSelectSkillEffect(engine::Vec2 from) {
    // Without a skill panel there is no first skill slot to aim at, and the trail flies to the
    // origin.
    const engine::Vec2 target = skillPanel ? skillPanel->m_cur.skill1Center : engine::Vec2(0.f, 0.f);
    engine::ParticleSystem* p = engine::ParticleSystem::create("Gui/particle/jineng_tuowei/jineng_tuowei.plist");
    if (!p) return;
    p->setPosition(from);
    addChild(p);
    // The flight time depends on the horizontal distance alone, at 1000 units per second: from x =
    // 200 to x = 700 takes 0.5 seconds, and a purely vertical move takes none.
    const float d = std::abs(from.x - target.x) / 1000.f;
    p->runAction(engine::Sequence::create({engine::JumpTo::create(d, target, 50.f, 1), engine::Hide::create()}));
    // The trail belongs to the HUD: the schedule dies with it, and the node with its parent.
    engine::RefPtr<engine::ParticleSystem> held(p);
    // The extra 0.1 seconds let the jump and the hide finish before the node is removed. The panel
    // is tested again because it is read when the callback runs, not when it was scheduled.
    scheduleOnce(
        [this, held](float) {
            held->removeFromParent();
            if (skillPanel) skillPanel->playSkillSpine();
        },
        d + 0.1f, "SelectSkillEffect");
}

// ---------------------------------------------------------------------------------------------
// The PvE revive offer and the end of battle

namespace {

// The offer still means something: its hero is dead and its camp is not out (the rules put a
// wiped-out camp out when its offer ends).
bool offerStands(int heroKey) {
    // An unknown hero key gives no player record and then no camp, so it counts as an ended offer.
    // The schedule, the box and the answer all ask this again, since the state can change between
    // them.
    PlayerInfoManager& players = PlayerInfoManager::Instance();
    const PlayInfo* p = players.getPlayInfoByKey(heroKey);
    const CampInfo* camp = p ? players.getCampInfo(p->common.camp) : nullptr;
    return p && !p->live && camp && !camp->out;
}

}  // namespace

// Takes only the death of the main hero on the PvE map, then goes one of two ways: without
// pveReviveByAd a single game is checked for its end at once, otherwise a delayed offer is
// scheduled. It returns true on every path, also for events it ignores.
bool UILayer::onHeroKilled(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const KillEventArgs*>(&args);
    if (!a || mapType() != kEffectsPveMap || !hasWorld() || a->killedKey != mainHeroKey()) return true;
    // A watcher answers nothing for the player it follows: the answer is in the operations.
    if (RoleInfoManager::s_Instance.m_watching) return true;
    BattleManager* bm = BattleManager::Instance();
    LogicPlayMgr* rules = bm ? bm->getLogicPlayMgr() : nullptr;
    if (!pveReviveByAd) {
        // Inside the logic step: the level ends on this frame. Only a local single game may end
        // on a flag of this client alone; peers cannot see it, so there the rules' offer ends.
        if (rules && bm->isSingleGameMode()) rules->CheckGameEndByKDAChange(true);
        return true;
    }
    if (rules && rules->reviveFlag) return true;
    // Numbers each offer so that a later death replaces a pending one. If offer 1 is still waiting
    // when offer 2 is numbered, callback 1 finds 2 in pveOfferSerial and gives up.
    const int serial = ++pveOfferSerial;
    const int key = a->killedKey;
    scheduleOnce(
        [this, serial, key](float) {
            PopBoxesManager* boxes = PopBoxesManager::Instance();
            if (!boxes || !boxes->m_pConfirmBox || serial != pveOfferSerial || !offerStands(key)) return;
            if (boxes->m_pConfirmBox->isVisible()) {
                // A showing box keeps its own answers; this offer would get none of them.
                engine::log("UILayer: another box is up; the PvE revive offer is not shown");
                return;
            }
            const std::string t = text(6057);
            // The serial and the hero are noted before the box opens, so an answer can be matched
            // to this offer from the moment the box is up.
            pveOfferShown = serial;
            pveOfferKey = key;
            boxes->showConfirmBox({this, "mapid", std::to_string(static_cast<uint32_t>(mapInfo().mapId)),
                                   [key]() -> std::string { return offerStands(key) ? "" : "the revive offer has ended"; }},
                                  t.c_str(), guarded([this, serial] { answerPveRevive(true, serial); }),
                                  guarded([this, serial] { answerPveRevive(false, serial); }));
        },
        kReviveOfferDelay, "DelayReviveTipsWnd");
    return true;
}

void UILayer::answerPveRevive(bool confirm, int serial) {
    // Only the offer on show can be answered, and only once. Clearing the serial next makes a
    // second click, or an answer from an earlier box, fail this test.
    if (serial != pveOfferShown) return;
    pveOfferShown = 0;
    if (!confirm) {
        // Nothing goes out: the offer ends without a revive for this seat, in the logic step.
        engine::log("UILayer: PvE revive declined");
        return;
    }
    // The box may have been up for a while, so the offer is tested again at the moment of
    // confirming.
    if (!offerStands(pveOfferKey)) {
        engine::log("UILayer: PvE revive confirmed after the offer ended; not sent");
        return;
    }
    if (!ViewScene::get().hasPlayEditor()) return;
    // The revive operation sets the revive-used flag when the battle applies it, on the same
    // logic frame on every client.
    ViewScene::get().reviveSelf();
    pto::room2::CPveRevive m;
    // Going through uint32_t first keeps a negative id from being sign-extended to 64 bits: -1
    // would go out as 4294967295. The box above gets its map id through the same cast.
    m.set_mapid(static_cast<uint64_t>(static_cast<uint32_t>(mapInfo().mapId)));
    if (!data::LogicLink::send(m)) {
        engine::log("UILayer: CPveRevive was not sent");
        Controls::get().showTip(kSendRefusedText);
    }
}

void UILayer::closeEndedPveOffer() {
    if (pveOfferShown == 0 || offerStands(pveOfferKey)) return;
    // The offer ended (the hero is back or its camp is out) while the box was up: a late
    // answer would mean nothing.
    pveOfferShown = 0;
    // pveOfferShown is already 0 here, so an answer raised by hiding the box would stop at the
    // serial test in answerPveRevive.
    if (PopBoxesManager* boxes = PopBoxesManager::Instance()) boxes->hideConfirmBox();
}

void UILayer::battleEndSetting() {
    battleEnded_ = true;
    const bool watching = RoleInfoManager::s_Instance.m_watching;
    // The observer HUD is in the list only for a watcher; for a player that entry is null.
    engine::Node* nodes[] = {timeText,      overtimeNode, skillToolTips,  netStatusPanel, killInfoNode,
                             treasureNode,  newDemonNode, quickTalkButton, quickTalkPanel, remainTimeText,
                             remainTimeWord, ltButtonBar, weightNode,     cheatPanel,     randomSkillLayer,
                             stick,         skillPanel,   chatNode,       chatInputPanel, phoneStateNode,
                             miniMapNode,   watching ? obHud() : nullptr, spectatorHud(), pubgHud, respawnPanel};
    for (engine::Node* n : nodes) show(n, false);
    if (engine::Node* rule = hud("Root/Node_MT/Rule")) {
        // The rule node may still be running an action, which is stopped before hiding so that it
        // cannot go on changing the node.
        rule->stopAllActions();
        rule->setVisible(false);
    }
}
