/*
 * Shows how many star cards the player owns and replays a card's effect on the fight level panel.
 * update() gathers the panel's state and this object's flags into one StarCardState and carries
 * out the single step chosen from it. The server's card result waits in m_pendingCardResult until
 * _processSUseProtectStarCard copies it to m_cardResult and starts a replay. A replay runs from a
 * layout timeline to a skeleton animation, whose "hit02" event bursts particles and, after a
 * delay, has the panel restore stars or gauge. init() has to run first, since it finds the area
 * that the drawing uses.
 */
#include "battle/ui/SaveStarCard.h"

#include "battle/ui/ResultSupport.h"
#include "battle/ui/StarCardChoice.h"
#include "battle/view/ViewLinks.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "platform/SDKManager.h"
#include "room/room.pb.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/Ask.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/BattleResultCalls.h"

using engine::ui::TouchEventType;
using resultui::child;
using resultui::text;

namespace {
int ownedCards() { return ItemManager::s_pItemManager.getItemNum(battleresult::SaveStarCard::kSaveStarCardItem); }
}  // namespace

namespace battleresult {

void SaveStarCard::init(engine::Node* panel) {
    // Decided once, before the null check, so the automatic road is known even without a panel.
    // The count is not read again for this flag: a player who held one card at this point stays on
    // the automatic road after that card is gone.
    m_autoUseSaveStarCard = ItemManager::s_pItemManager.m_protectStarCard && ownedCards() > 0;
    if (panel == nullptr) return;
    m_area = panel->getChildByName("SaveSatrCard");
    if (auto* icon = dynamic_cast<engine::ui::Widget*>(child(m_area, "Icon")))
        icon->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSaveStar(s, t); });
    resultui::setTextAt(m_area, "Num", std::to_string(ownedCards()));
}

// Carries out at most one step per call. Each step that starts something sets its own flag first,
// so the state built by the next call already reports it as done.
void SaveStarCard::update() {
    StarCardState state;
    state.settled = m_panel.isSettled();
    state.levelDown = m_panel.isFightLevelDown();
    state.scoreSpent = m_panel.isProtectScoreSpent();
    state.scoreDrained = m_panel.isProtectScoreDrained();
    state.autoUse = m_autoUseSaveStarCard;
    state.levelApplied = m_autoCardApplied;
    state.scoreApplied = m_scoreCardApplied;
    state.resultPending = m_hasPendingCardResult;
    state.canWatchVideo = m_canWatchVideo;
    state.videoOffered = m_videoOfferShown;
    state.resultArrived = m_cardResultArrived;
    switch (chooseStarCardStep(state)) {
        case StarCardStep::ApplyForLevel:
            m_autoCardApplied = true;
            _processSUseProtectStarCard();
            break;
        case StarCardStep::ApplyForScore:
            m_scoreCardApplied = true;
            _processSUseProtectStarCard();
            break;
        case StarCardStep::OfferVideo:
            m_videoOfferShown = true;
            offerVideo();
            break;
        case StarCardStep::ApplyVideoResult:
            // The arrival flag is used up here, while m_hasPendingCardResult is left for
            // _processSUseProtectStarCard, which needs it to find the result.
            m_cardResultArrived = false;
            _processSUseProtectStarCard();
            break;
        case StarCardStep::None:
            break;
    }
}

void SaveStarCard::offerVideo() {
    // The results screen owns the box: its Yes plays the advertisement whose reward the host's
    // answer claims, its No claims the declined share at once; both while the video is still on
    // offer.
    PopBoxesManager::Instance()->showConfirmBox(
        {&m_screen, "sharetype", std::to_string(pto::common::SHARE_TYPE_111),
         [this]() -> std::string { return m_canWatchVideo ? "" : "the video offer has ended"; }},
        text(6053).c_str(),
        [this] {
            // This ask and the one in askVideoAvailability share one kind and one handler; the
            // first value of the answer tells them apart. The starter returns false when there is
            // no SDK, before the music is touched.
            videoAsk().ask(
                m_videoAsker, SDKManager::kAdPlayed,
                [] {
                    SDKManager* sdk = SDKManager::current();
                    if (sdk == nullptr) return false;
                    scene().setMusicOn(false);
                    sdk->playAds(pto::common::SHARE_TYPE_111, SDKManager::ADPlacement(4));
                    return true;
                },
                [this](const Int2Args& a) { onWatchVideoProtectStar(a); }, {.sayRefused = false});
        },
        [] {
            auto* claim = new pto::common::CShareReward();
            claim->set_sharetype(pto::common::SHARE_TYPE_111);
            claim->set_otherparams("-1");
            if (!LogicNet::Instance()->SendCmd(claim, false)) MessageTip::CreateTips(text(3004));
        });
}

void SaveStarCard::drawCardCount() { resultui::setTextAt(m_area, "Num", std::to_string(ownedCards())); }

void SaveStarCard::onClickSaveStar(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The earlier popup is removed first, so repeated presses leave one rules popup on the screen.
    if (engine::Node* old = m_screen.getChildByName("savestarcardnew2rule")) old->removeFromParentAndCleanup(true);
    if (engine::Node* rules = ui::neighbours::BattleResults::get().createSaveStarCardRule(m_rulesIn))
        m_screen.addChild(rules, 0, "savestarcardnew2rule");
}

// Keeps a copy of the six values and starts nothing itself; update() decides when they are used.
// m_hasPendingCardResult says that a result is stored, m_cardResultArrived that a new one came for
// the video road. A second result overwrites one still waiting, but a replay already started reads
// m_cardResult and is not disturbed.
bool SaveStarCard::processSUseProtectStarCard(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int6Args&>(args);
    m_pendingCardResult = {a.value1, a.value2, a.value3, a.value4, a.value5, a.value6};
    m_hasPendingCardResult = true;
    m_cardResultArrived = true;
    return true;
}

// The kind is a function-local static, built at the first call and shared by every SaveStarCard.
// An event whose first value is neither of the two requests gives nullopt and so counts as no
// answer.
ui::common::AskKind<Int2Args>& SaveStarCard::videoAsk() {
    // The host answers one ad request at a time; the first value says which (played, or
    // whether one can play).
    static ui::common::AskKind<Int2Args> kind(
        "the keep-stars video", &LogicEventSystem::WatchVideoProtectStar,
        [](const Int2Args& a) -> std::optional<ui::common::Answers> {
            if (a.value1 != SDKManager::kAdPlayed && a.value1 != SDKManager::kAdAvailable) return std::nullopt;
            return ui::common::Answers::of(a.value1);
        },
        ui::common::AskKindBase::Reach::kLatest, ui::common::AskKindBase::Channel::kOther);
    return kind;
}

void SaveStarCard::askVideoAvailability() {
    videoAsk().ask(
        m_videoAsker, SDKManager::kAdAvailable,
        [] {
            SDKManager* sdk = SDKManager::current();
            if (sdk == nullptr) return false;
            sdk->couldPlayAd(pto::common::SHARE_TYPE_111, SDKManager::ADPlacement(4));
            return true;
        },
        [this](const Int2Args& a) { onWatchVideoProtectStar(a); }, {.sayRefused = false});
}

// Tells the two answers apart by value1 and returns false for one it does not handle. After value1
// 5 a non-zero value2 withdraws the offer with a tip, while zero leaves m_canWatchVideo set, which
// _processSUseProtectStarCard needs to replay the bought result.
bool SaveStarCard::onWatchVideoProtectStar(const LogicEventArgs& args) {
    const auto& a = static_cast<const Int2Args&>(args);
    if (a.value1 == 5) {
        if (a.value2 != 0) {
            m_canWatchVideo = false;
            MessageTip::CreateTips(text(6054));
        }
        return true;
    }
    if (a.value1 != 25) return false;
    // The availability answer counts only while the panel's animation is deferred; at other times
    // the offer stays as it was.
    if (!m_panel.isAniDeferred()) return false;
    const auto& ad = RoleInfoManager::s_Instance.m_protectStarAd;
    m_canWatchVideo = !(ad && ad->sharecdtime() == 0);
    return true;
}

// Turns the waiting result into a replay. A lost level goes before a spent score, and only the
// level branch keeps the result pending. For example, a first call with the level down holds the
// stars and keeps the result; a later call with the level no longer down and the score spent
// refills the gauge from the same six values, then clears it.
void SaveStarCard::_processSUseProtectStarCard() {
    if (!m_hasPendingCardResult) return;
    m_cardResult = m_pendingCardResult;
    bool keepPending = false;
    if (m_autoUseSaveStarCard || m_canWatchVideo) {
        if (m_panel.isFightLevelDown()) {
            setProtectStarForSaveCard();
            keepPending = true;
        } else if (m_panel.isProtectScoreSpent()) {
            setProtectScoreForSaveCard();
        }
    }
    if (!keepPending) m_hasPendingCardResult = false;
}

// Plays the card's timeline and, at its last frame, puts the skeleton into the "Spine" node.
// forProtectScore travels through both callbacks to choose which restoration follows "hit02".
void SaveStarCard::playSaveStarTimeline(bool forProtectScore) {
    engine::Node* anim = child(m_area, "Icon/Anim");
    engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/BattleResult_SaveStarCard.csb");
    if (anim == nullptr || t == nullptr) return;
    t->setLastFrameCallFunc([this, t, forProtectScore] {
        t->setLastFrameCallFunc(nullptr);
        engine::Node* holder = child(m_area, "Spine");
        m_saveStarSpine = engine::SkeletonAnimation::createWithJsonFile("Spine/baoxingka.json", "Spine/baoxingka.atlas", 1.0f);
        if (m_saveStarSpine != nullptr && holder != nullptr) {
            m_saveStarSpine->setPosition(resultui::centreOf(holder));
            holder->addChild(m_saveStarSpine);
            // The listener is set before the animation starts, so no event of the animation can
            // pass unheard.
            m_saveStarSpine->setEventListener([this, forProtectScore](engine::TrackEntry*, const engine::SkeletonEvent& e) {
                if (forProtectScore) SaveStarForProtectScoreSpineEventCallback(e.name);
                else SaveStarSpineEventCallback(e.name);
            });
            m_saveStarSpine->setAnimation(0, "animation", false);
        }
        // Outside the null check: the sound and the new count come even when the skeleton could
        // not be created.
        scene().playSoundById(319);
        resultui::setTextAt(m_area, "Num", std::to_string(ownedCards()));
    });
    anim->runAction(t);
    t->play("Play", false);
}

void SaveStarCard::setProtectStarForSaveCard() {
    // The panel gets the result before the replay starts, because the restoration at "hit02" works
    // on the state set here.
    m_panel.holdForStarCard(m_cardResult);
    playSaveStarTimeline(false);
}

void SaveStarCard::setProtectScoreForSaveCard() {
    m_panel.emptyGaugeForStarCard(m_cardResult);
    playSaveStarTimeline(true);
}

void SaveStarCard::playCardBurst() {
    if (engine::Node* effect = child(m_area, "Effect")) {
        if (auto* p = engine::ParticleSystem::create("Gui/particle/baoxingka/baoxingka_lizi.plist")) {
            p->setPosition(resultui::centreOf(effect));
            effect->addChild(p);
        }
    }
}

void SaveStarCard::SaveStarSpineEventCallback(const std::string& event) {
    if (event != "hit02") return;
    playCardBurst();
    // The callback reads m_cardResult when it fires, half a second after the burst, not at the
    // event. The schedule key differs from the protect-score one, so the two restorations are
    // separate timers.
    m_screen.scheduleOnce([this](float) { m_panel.restoreStarsByCard(m_cardResult); }, kCardStarDelay,
                          "UseProtectStarCard");
}

void SaveStarCard::SaveStarForProtectScoreSpineEventCallback(const std::string& event) {
    if (event != "hit02") return;
    playCardBurst();
    m_screen.scheduleOnce([this](float) { m_panel.refillGaugeByCard(m_cardResult); }, kCardStarDelay,
                          "UseProtectStarCardForProtectScore");
}

// Asks the server to spend a card for this match, only when the level went down, protection is
// switched on and a card is owned. It changes nothing locally; the outcome comes back through
// processSUseProtectStarCard.
void SaveStarCard::sendSaveStarEvent() {
    if (!m_panel.isFightLevelDown() || !ItemManager::s_pItemManager.m_protectStarCard || ownedCards() <= 0) return;
    auto* use = new pto::room::CUseProtectStarCard();
    use->set_matchid(NetworkStatusManager::getSingleton()->m_ullMatchId);
    LogicNet::Instance()->SendCmd(use, false);
}

void SaveStarCard::showUIForProtectScore() {
    // The tip is for a player who has protection switched on but no card left; with the switch
    // off, nothing is said.
    if (ItemManager::s_pItemManager.m_protectStarCard && ownedCards() <= 0) MessageTip::CreateTips(text(11503));
}

}  // namespace battleresult
