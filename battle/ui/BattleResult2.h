#pragma once

// The result screen of standard matches (ranked and casual battles, custom rooms, workshop
// maps): the game-over panel with rank, honour, own statistics, rewards and the experience
// bar, then the MVP screen and a pending season settlement, then the page with the fight
// level animation, the star-protection card, the player list and the again, save-replay and
// leave buttons. The reward page, the fight level panel, the card and the player list are its
// parts; the screen wires its events and messages to them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/ui/BattleResultBase.h"
#include "battle/ui/FightLevelPanel.h"
#include "battle/ui/PlayerList.h"
#include "battle/ui/RewardPage.h"
#include "battle/ui/SaveStarCard.h"
#include "common/common.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace pto::room {
class SGameOver;
}

class BattleResult2 : public BattleResultBase {
public:
    static constexpr float kShareRevealFallback = 10.0f;
    static constexpr float kRewardCueDelay = 1.7f;
    static constexpr float kCloseButtonDelay = 1.3f;
    static constexpr float kRankSoundDelay = 2.1f;
    static constexpr float kFightLevelStartDelay = 0.75f;
    static constexpr float kFightLevelCloseDelay = 3.0f;
    static constexpr int kBackKey = 6;

    static BattleResult2* s_pInstance;

    // Constructed, init() run and autoreleased; null when init fails.
    static BattleResult2* create();
    BattleResult2();
    ~BattleResult2() override;

    bool init() override;
    // On the match whose summary (the role store's latest of it) the reward page draws.
    bool initLayer(bool needShowExpBar, uint64_t matchId);
    bool initLayer();
    void deInit();
    void update(float dt) override;

    std::string getLayoutName() const;
    void setNeedShowExpBar(bool on) { m_needShowExpBar = on; }
    bool isNeedShowExpBar() const { return m_needShowExpBar; }

    void processSSyncGameOverInfo(pto::Message* message, zeph::net::PtoWatcher* watcher) override;
    void onCaptureScreenSuccess(engine::Node* node, int rank) override;
    void readyToShare(bool ready) override;
    void showCloseBtn();
    void onClickSubClose(engine::Ref* sender, TouchEventType type);
    void onMVPHUDClose();
    bool onPanelClosed(const LogicEventArgs& args);
    void onClickAgainButton(engine::Ref* sender, TouchEventType type);
    void onClickHomeButton(engine::Ref* sender, TouchEventType type) override;
    void onClickChange(engine::Ref* sender, TouchEventType type);
    void onClickSendReport(engine::Ref* sender, TouchEventType type) override;
    void onClickCloseReport(engine::Ref* sender, TouchEventType type) override;
    void checkButtonState();
    void initGameOverHUD_Rank(int rank);
    void initGameOverHUD_Achievement(int id);
    void delayPlayRankSound(float);
    static void uploadUserGuideInfo();
    void openChest();
    // The panel's animation cue for the rewards, which show once the store also holds the
    // summary (in a custom room on either).
    void showReward();
    void showCommentView(uint64_t mapId);

    battleresult::RewardPage& rewardPage() { return m_rewardPage; }
    battleresult::FightLevelPanel& fightLevelPanel() { return m_fightLevelPanel; }
    battleresult::SaveStarCard& saveStarCard() { return m_saveStarCard; }
    battleresult::PlayerList& playerList() { return m_playerList; }

    // Read by tests.
    engine::Node* getPageRoot() const { return m_pageRoot; }
    engine::Node* getGameOverLayout() const { return m_gameOverLayout; }
    engine::ui::Widget* getSubCloseButton() const { return m_subCloseButton; }
    float getShareRevealTimer() const { return m_shareRevealTimer; }
    int getTeamRank() const { return m_teamRank; }
    // The role store's latest summary of the screen's match, or null.
    const pto::common::SSyncGameOverInfo* getGameOverInfo() const;
    // The summary's ask reached the screen.
    bool hasHeardSummary() const { return m_summaryHeard; }
    bool areRewardsShown() const { return m_rewardsShown; }

private:
    // A workshop level being played in victory mode; `won` its victory flag.
    static bool isVictoryModeLevel(bool* won);
    static const PlayInfo* ownPlayer();
    // The rewards' entrance once both its cues are in; after it the draw keeps them as the store has them.
    void revealRewards();

    battleresult::RewardPage m_rewardPage{*this};
    battleresult::FightLevelPanel m_fightLevelPanel{*this};
    battleresult::SaveStarCard m_saveStarCard{this, m_fightLevelPanel};
    battleresult::PlayerList m_playerList{*this};

    engine::Node* m_pageRoot = nullptr;
    engine::Node* m_gameOverLayout = nullptr;
    engine::ui::Widget* m_subCloseButton = nullptr;
    engine::Node* m_mask = nullptr;
    engine::Node* m_haloNode = nullptr;
    int m_curTab = 0;
    uint64_t m_matchId = 0;
    float m_shareRevealTimer = -1.0f;
    bool m_rewardCue = false;
    bool m_rewardsShown = false;
    bool m_summaryHeard = false;
    int m_teamRank = -1;
    bool m_needShowExpBar = false;
    bool m_commentShown = false;
    bool m_initRegistered = false;
    // The level change is the server's word at the match's end (a notice); the best players
    // answer the battle's game-over report, which is out when the screen opens (an ask joined).
    // Both go when the screen ends.
    std::optional<ui::common::NoticeDoor> m_notices;
    // The players' heads and friend marks, the star cards owned, the level bar's start and, once
    // shown, the rewards, as the stores hold them.
    void drawStoreParts();
    ui::common::RedrawDoor m_redraw{this,
                                    [this] { drawStoreParts(); },
                                    {&LogicEventSystem::SaveStarCardCountChange,
                                     &LogicEventSystem::CustomHeadIconDownload, &LogicEventSystem::FriendInfoUpdate,
                                     &LogicEventSystem::RoleLevelInfoUpdate, &LogicEventSystem::MatchSummaryUpdate}};
    ui::common::Asker m_gameOverAsker{"BattleResult2", this};
};
