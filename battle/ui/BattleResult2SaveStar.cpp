// The star-protection card on the fight level panel: its count and rules, the automatic road
// (the server spent a card on its own) and the keep-stars video road, and the two replays of
// the restoration: a lost star or tier, or a spent protect score.

#include <algorithm>

#include "battle/ui/BattleResult2.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "config/fight/FightLevelRecords.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "events/LogicEventSystem.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "room/room.pb.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/store/RankTiers.h"

using engine::ui::TouchEventType;
using resultui::child;
using resultui::text;

namespace {
ViewSceneLinks& scene() { return ViewScene::get(); }
// Asks the item manager on each call, so the texts made from it show the count at that moment.
int ownedCards() { return ItemManager::s_pItemManager.getItemNum(BattleResult2::kSaveStarCardItem); }
// The card result's fields, in the event's order.
enum { kOldLevel, kOldStar, kNewLevel, kNewStar, kOldPoint, kNewPoint };
}  // namespace

void BattleResult2::initSaveStar() {
    // Needs the card switch on and at least one card. It is decided once, ahead of the panel test,
    // and a count that falls to 0 afterwards doesn't clear it.
    m_autoUseSaveStarCard = ItemManager::s_pItemManager.m_protectStarCard && ownedCards() > 0;
    if (m_fightLevelPanel == nullptr) return;
    engine::Node* area = m_fightLevelPanel->getChildByName("SaveSatrCard");
    if (auto* icon = dynamic_cast<engine::ui::Widget*>(child(area, "Icon")))
        icon->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSaveStar(s, t); });
    resultui::setTextAt(area, "Num", std::to_string(ownedCards()));
}

bool BattleResult2::onSaveStarCardCountChanges(const LogicEventArgs&) {
    resultui::setTextAt(m_pageRoot, "RankChange/SaveSatrCard/Num", std::to_string(ownedCards()));
    return true;
}

void BattleResult2::onClickSaveStar(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Repeated taps replace the rules panel instead of stacking copies.
    if (engine::Node* old = getChildByName("savestarcardnew2rule")) old->removeFromParentAndCleanup(true);
    if (engine::Node* rules = ui::neighbours::BattleResults::get().createSaveStarCardRule())
        addChild(rules, 0, "savestarcardnew2rule");
}

// Stores the result without playing it; _processSUseProtectStarCard does that later. A second
// result that arrives before then overwrites the first.
bool BattleResult2::processSUseProtectStarCard(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int6Args&>(args);
    // The order must match the enum above, as all later reads of the card result use its names as
    // indexes.
    m_pendingCardResult = {a.value1, a.value2, a.value3, a.value4, a.value5, a.value6};
    m_hasPendingCardResult = true;
    m_cardResultArrived = true;
    return true;
}

// Reacts to kinds 5 and 25 and returns false for others. Kind 5 with a non-zero second value
// closes the video road and shows a tip; with 0 it changes nothing.
bool BattleResult2::onWatchVideoProtectStar(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int2Args&>(args);
    if (a.value1 == 5) {
        if (a.value2 != 0) {
            m_canWatchVideo = false;
            MessageTip::CreateTips(text(6054));
        }
        return true;
    }
    if (a.value1 != 25) return false;
    // Kind 25 counts only while the fight level animation is being held back.
    if (!m_fightLevelAniDeferred) return false;
    const auto& ad = RoleInfoManager::s_Instance.m_protectStarAd;
    // The road is closed in one case: the ad record exists and its sharecdtime is 0. Without a
    // record, or with a value such as 30, it is open.
    m_canWatchVideo = !(ad && ad->sharecdtime() == 0);
    return true;
}

// Plays the stored result if the automatic or the video road is open. A lost star or tier goes
// before a spent protect score, so one call starts at most one replay. The star replay leaves the
// result pending, and in the other cases it counts as used up.
void BattleResult2::_processSUseProtectStarCard() {
    if (!m_hasPendingCardResult) return;
    m_cardResult = m_pendingCardResult;
    bool keepPending = false;
    if (m_autoUseSaveStarCard || m_canWatchVideo) {
        if (m_fightLevelDown) {
            setProtectStarForSaveCard();
            keepPending = true;
        } else if (m_protectScoreSpent) {
            setProtectScoreForSaveCard();
        }
    }
    if (!keepPending) m_hasPendingCardResult = false;
}

// First link of a chain: the card's timeline plays, its last frame starts the skeleton animation,
// that animation's "hit02" event starts the particles, and after kCardStarDelay the star or score
// is restored. forProtectScore picks which of the two restorations ends the chain.
void BattleResult2::playSaveStarTimeline(bool forProtectScore) {
    engine::Node* anim = child(m_pageRoot, "RankChange/SaveSatrCard/Icon/Anim");
    engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/BattleResult_SaveStarCard.csb");
    if (anim == nullptr || t == nullptr) return;
    t->setLastFrameCallFunc([this, t, forProtectScore] {
        t->setLastFrameCallFunc(nullptr);
        engine::Node* holder = child(m_pageRoot, "RankChange/SaveSatrCard/Spine");
        m_saveStarSpine = engine::SkeletonAnimation::createWithJsonFile("Spine/baoxingka.json", "Spine/baoxingka.atlas", 1.0f);
        if (m_saveStarSpine != nullptr && holder != nullptr) {
            m_saveStarSpine->setPosition(resultui::centreOf(holder));
            holder->addChild(m_saveStarSpine);
            // Set before the animation starts, so that "hit02" finds its listener.
            m_saveStarSpine->setEventListener([this, forProtectScore](engine::TrackEntry*, const engine::SkeletonEvent& e) {
                if (forProtectScore) SaveStarForProtectScoreSpineEventCallback(e.name);
                else SaveStarSpineEventCallback(e.name);
            });
            m_saveStarSpine->setAnimation(0, "animation", false);
        }
        // Outside the test above, so the sound and the new card count come even when the skeleton
        // can't be loaded.
        scene().playSoundById(319);
        resultui::setTextAt(m_pageRoot, "RankChange/SaveSatrCard/Num", std::to_string(ownedCards()));
    });
    anim->runAction(t);
    t->play("Play", false);
}

void BattleResult2::setProtectStarForSaveCard() {
    // The target is noted while the widget is still drawn at the old level and star;
    // UseProtectStarCard closes the gap when the card hits.
    m_showFightLevel = m_cardResult[kNewLevel];
    m_showFightStar = m_cardResult[kNewStar];
    m_fightLevelAniStep = 4;
    // The widget shows the state after the loss; the card's replay brings back the stars.
    storeview::setFightLevel(RoleInfoManager::s_Instance, fightPanelChild("Rank"), m_cardResult[kOldLevel],
                             m_cardResult[kOldStar], 0, 0, false);
    playSaveStarTimeline(false);
}

void BattleResult2::setProtectScoreForSaveCard() {
    m_protectScoreAniMode = 0;
    // Empties the score display before the refill: with a maximum of 100 it reads "0/100" and the
    // bar stands at 0. A maximum of 0 leaves the bar untouched.
    resultui::setTextAt(m_fightLevelPanel, "Score/Num", "0/" + std::to_string(m_protectScoreMax));
    if (m_protectScoreMax != 0) {
        if (auto* progress = dynamic_cast<engine::ProgressTimer*>(fightPanelChild("Score/ProtectScoreProgress")))
            progress->setPercentage(0.f);
    }
    m_showFightLevel = m_cardResult[kNewLevel];
    m_showFightStar = m_cardResult[kNewStar];
    m_fightLevelAniStep = 4;
    playSaveStarTimeline(true);
}

void BattleResult2::SaveStarSpineEventCallback(const std::string& event) {
    if (event != "hit02") return;
    if (engine::Node* effect = child(m_pageRoot, "RankChange/SaveSatrCard/Effect")) {
        if (auto* p = engine::ParticleSystem::create("Gui/particle/baoxingka/baoxingka_lizi.plist")) {
            p->setPosition(resultui::centreOf(effect));
            effect->addChild(p);
        }
    }
    // Scheduled whether or not the particles could be made, so a missing effect doesn't stop the
    // stars from coming back.
    scheduleOnce([this](float dt) { UseProtectStarCard(dt); }, kCardStarDelay, "UseProtectStarCard");
}

// Same trigger and effect as the star version, but the delayed step refills the protect score.
void BattleResult2::SaveStarForProtectScoreSpineEventCallback(const std::string& event) {
    if (event != "hit02") return;
    if (engine::Node* effect = child(m_pageRoot, "RankChange/SaveSatrCard/Effect")) {
        if (auto* p = engine::ParticleSystem::create("Gui/particle/baoxingka/baoxingka_lizi.plist")) {
            p->setPosition(resultui::centreOf(effect));
            effect->addChild(p);
        }
    }
    scheduleOnce([this](float dt) { UseProtectStarCardForProtectScore(dt); }, kCardStarDelay,
                 "UseProtectStarCardForProtectScore");
}

// Level 12 reads row 120220. With 8 or more stars the widget is redrawn and the level animation
// goes on directly; a star regained within the same tier plays one glow; a regained tier moves up
// the opened list. For old star 2, new star 3 and a tier of 5, the glow runs on Star/5/3.
void BattleResult2::UseProtectStarCard(float) {
    const auto* tier = zeph::xconf::TableConfigs::get<config::fight::FightLevelConfig>(m_showFightLevel * 10000 + 220);
    if (tier == nullptr) return;
    const int n = tier->StarCount;
    const int s = m_showFightStar;
    if (s >= 8 || n >= 8) {
        setFightLevelWidget(m_showFightLevel, s);
        updateFightLevelAni(0.f);
    } else if (m_cardResult[kOldLevel] == m_cardResult[kNewLevel] && s <= n && m_cardResult[kOldStar] < m_cardResult[kNewStar]) {
        if (auto* ani = dynamic_cast<engine::SkeletonAnimation*>(
                fightPanelChild("Rank/Cell/Star/" + std::to_string(n) + "/" + std::to_string(s) + "/StarAni")))
            ani->setAnimation(0, "star_glow3", false);
    } else if (m_cardResult[kNewLevel] > m_cardResult[kOldLevel]) {
        // Back up the opened list from the lower tier the loss left.
        const auto& opened = RoleInfoManager::s_Instance.m_openFightLevels;
        // Goes by position in the opened list and not by level number, so gaps are stepped over:
        // with 1, 2, 3, 5 opened and old level 3, the index goes from 2 to 3 and the level becomes
        // 5. At the end of the list the level stays as it was.
        if (auto it = std::find(opened.begin(), opened.end(), m_cardResult[kOldLevel]); it != opened.end())
            m_showFightLevelIndex = static_cast<int>(it - opened.begin());
        if (static_cast<size_t>(m_showFightLevelIndex + 1) < opened.size()) m_showFightLevel = opened[++m_showFightLevelIndex];
        setFightLevelWidget(m_showFightLevel, s);
        storeview::playFightLevelAnim(RoleInfoManager::s_Instance, fightPanelChild("Rank"), m_showFightLevel,
                                      true);
    }
    scene().playSoundById(177);
}

// Rewrites the level change as one from the card's old state to its new one, then runs the fight
// level animation again from step 1 with the score starting at 0.
void BattleResult2::UseProtectStarCardForProtectScore(float) {
    m_fightLevelInfo.set_beforefightlevel(static_cast<uint32_t>(m_cardResult[kOldLevel]));
    m_fightLevelInfo.set_beforefightstar(static_cast<uint32_t>(m_cardResult[kOldStar]));
    m_fightLevelInfo.set_afterfightlevel(static_cast<uint32_t>(m_cardResult[kNewLevel]));
    m_fightLevelInfo.set_afterfightstar(static_cast<uint32_t>(m_cardResult[kNewStar]));
    pto::common::ProtectScoreInfo* score = m_fightLevelInfo.mutable_protectscoreinfo();
    score->set_beforescore(0);
    // With a maximum of 100, an old score of 120 is given as the end value together with a change
    // reason; an old score of 80 uses the new score and clears any reason left from before.
    if (m_protectScoreMax < m_cardResult[kOldPoint]) {
        score->set_afterscore(static_cast<uint32_t>(m_cardResult[kOldPoint]));
        score->set_changereason(pto::common::ProtectScoreChange_1);
    } else {
        score->set_afterscore(static_cast<uint32_t>(m_cardResult[kNewPoint]));
        score->clear_changereason();
    }
    m_fightLevelAniStep = 1;
    // Back to the old level and star, since the animation replays the change from there;
    // setProtectScoreForSaveCard had set the new ones.
    m_showFightLevel = m_cardResult[kOldLevel];
    m_showFightStar = m_cardResult[kOldStar];
    updateFightLevelAni(0.f);
}

void BattleResult2::sendSaveStarEvent() {
    // Asks the server to spend a card only after a drop, with the switch on and a card in hand.
    if (!m_fightLevelDown || !ItemManager::s_pItemManager.m_protectStarCard || ownedCards() <= 0) return;
    auto* use = new pto::room::CUseProtectStarCard();
    use->set_matchid(NetworkStatusManager::getSingleton()->m_ullMatchId);
    LogicNet::Instance()->SendCmd(use, false);
}

void BattleResult2::showUIForProtectScore() {
    // The tip is for players who have the protection on but no card left.
    if (ItemManager::s_pItemManager.m_protectStarCard && ownedCards() <= 0) MessageTip::CreateTips(text(11503));
}
