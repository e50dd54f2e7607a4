#pragma once

// The star-protection card on the fight level panel: its count and rules, the automatic road
// (the server spent a card on its own) and the keep-stars video road, and the two replays of
// the restoration: a lost star or tier, or a spent protect score.

#include <string>

#include "battle/ui/FightLevelPanel.h"
#include "ui/common/Asker.h"
#include "ui/neighbours/WindowOpening.h"

class CSaveStarCardNewRule;
class LogicEventArgs;
class Int2Args;
namespace ui::common {
template <class A>
class AskKind;
}
namespace engine {
class SkeletonAnimation;
}

namespace battleresult {

class SaveStarCard {
public:
    static constexpr float kCardStarDelay = 0.5f;
    static constexpr int kSaveStarCardItem = 600010110;

    // `screen` holds the rules popup, which opens in it, and runs the card's delayed steps;
    // `panel` is the fight level panel the card restores.
    SaveStarCard(ui::neighbours::OpenedIn<CSaveStarCardNewRule> screen, FightLevelPanel& panel)
        : m_screen(*screen.get()), m_rulesIn(screen), m_panel(panel) {}
    SaveStarCard(const SaveStarCard&) = delete;
    SaveStarCard& operator=(const SaveStarCard&) = delete;

    // Whether a card is spent on its own; with the panel ("RankChange", may be null), the
    // card's count and its rules button.
    void init(engine::Node* panel);
    // Once the panel's steps are done: the automatic road's replay, or the video offer and the
    // replay of what the video bought (the step as chooseStarCardStep names it).
    void update();

    void onClickSaveStar(engine::Ref* sender, engine::ui::TouchEventType type);
    // The star cards owned, as the item store holds them.
    void drawCardCount();
    bool processSUseProtectStarCard(const LogicEventArgs& args);
    bool onWatchVideoProtectStar(const LogicEventArgs& args);
    // Asks the host whether the keep-stars video can play; its answer decides the offer.
    void askVideoAvailability();
    void _processSUseProtectStarCard();
    void setProtectStarForSaveCard();
    void setProtectScoreForSaveCard();
    void SaveStarSpineEventCallback(const std::string& event);
    void SaveStarForProtectScoreSpineEventCallback(const std::string& event);
    void sendSaveStarEvent();
    void showUIForProtectScore();

private:
    void playSaveStarTimeline(bool forProtectScore);
    // The keep-stars video: watching plays the advert, declining claims the share reward.
    void offerVideo();
    // The card's particles at its "hit02" event.
    void playCardBurst();

    // The host's answers about the keep-stars video (whether it can play, how it ended): they
    // reach the card only for its own asks, never for another window's video.
    static ui::common::AskKind<Int2Args>& videoAsk();
    engine::Node& m_screen;
    ui::neighbours::OpenedIn<CSaveStarCardNewRule> m_rulesIn;
    FightLevelPanel& m_panel;
    ui::common::Asker m_videoAsker{"SaveStarCard", &m_screen};
    engine::Node* m_area = nullptr;
    bool m_autoUseSaveStarCard = false;
    bool m_canWatchVideo = false;
    bool m_videoOfferShown = false;
    bool m_cardResultArrived = false;
    bool m_autoCardApplied = false;
    bool m_scoreCardApplied = false;
    StarCardResult m_cardResult{};
    StarCardResult m_pendingCardResult{};
    bool m_hasPendingCardResult = false;
    engine::SkeletonAnimation* m_saveStarSpine = nullptr;
};

}  // namespace battleresult
