#pragma once

// The result screen of standard matches (ranked and casual battles, custom rooms, workshop
// maps): the game-over panel with rank, honour, own statistics, rewards and the experience
// bar, then the MVP screen and a pending season settlement, then the page with the fight
// level animation, the star-protection card, the player list and the again, save-replay and
// leave buttons.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/ui/BattleResultBase.h"
#include "common/common.pb.h"
#include "engine/Types.h"

namespace engine {
class Timeline;
class SkeletonAnimation;
}
namespace engine::ui {
class ListView;
class LoadingBar;
class Text;
}
namespace pto::room {
class SGameOver;
}
class PlayInfo;

class BattleResult2 : public BattleResultBase {
public:
    static constexpr int EXP_ITEM_ID = 1510110;
    static constexpr int EXP_BAR_ANIM_TIME = 1;
    static constexpr float MIN_EXP_BAR_ANIM_SPEED = 10.0f;
    static constexpr float kShareRevealFallback = 10.0f;
    static constexpr float kRewardCueDelay = 1.7f;
    static constexpr float kCloseButtonDelay = 1.3f;
    static constexpr float kRankSoundDelay = 2.1f;
    static constexpr float kFightLevelStartDelay = 0.75f;
    static constexpr float kFightLevelCloseDelay = 3.0f;
    static constexpr float kFightLevelCloseLock = 3.0f;
    static constexpr float kDemotionWait = 2.0f;
    static constexpr float kCardStarDelay = 0.5f;
    static constexpr int kSaveStarCardItem = 600010110;
    static constexpr int kRewardLayouts = 6;
    static constexpr int kBackKey = 6;
    // The tip when the friend store sent nothing (the network error text).
    static constexpr int kNotSentText = 3004;

    static BattleResult2* s_pInstance;

    // Constructed, init() run and autoreleased; null when init fails.
    static BattleResult2* create();
    ~BattleResult2() override;

    bool init() override;
    bool initLayer(bool needShowExpBar);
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
    void checkButtonState();
    void initGameOverHUD_Rank(int rank);
    void initGameOverHUD_Achievement(int id);
    void delayPlayRankSound(float);
    static void uploadUserGuideInfo();
    bool onCustomHeadIconDownloadUpdate(const LogicEventArgs& args);
    bool onFriendInfoUpdate(const LogicEventArgs& args);
    void openChest();

    // --- rewards and the experience bar ---
    void showReward();
    void refreshDoubelReward();
    void initExpBar();
    void playExpBarAnim();
    void updateExpBarAnim(float dt);
    bool onGetExp(const LogicEventArgs& args);
    int getIncreasedExp() const { return m_increasedExp; }
    int getIncreasedLevel() const { return m_increasedLevel; }

    // --- the fight level panel ---
    void initFightLevelPanel();
    void processSSyncFightLevel(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void updateFightLevelAni(float);
    void playFightLevelTips(engine::Node* panel, int textId);
    void playStarLoseParticle();
    void onClickFightLevelInfo(engine::Ref* sender, TouchEventType type);
    void onClickHideFightLevel(engine::Ref* sender, TouchEventType type);

    // --- the star-protection card ---
    void initSaveStar();
    void onClickSaveStar(engine::Ref* sender, TouchEventType type);
    bool onSaveStarCardCountChanges(const LogicEventArgs& args);
    bool processSUseProtectStarCard(const LogicEventArgs& args);
    bool onWatchVideoProtectStar(const LogicEventArgs& args);
    void _processSUseProtectStarCard();
    void setProtectStarForSaveCard();
    void setProtectScoreForSaveCard();
    void SaveStarSpineEventCallback(const std::string& event);
    void SaveStarForProtectScoreSpineEventCallback(const std::string& event);
    void UseProtectStarCard(float);
    void UseProtectStarCardForProtectScore(float);
    void sendSaveStarEvent();
    void showUIForProtectScore();

    // --- the player list ---
    void initPlayerList();
    void initPlayerListData();
    void updatePlayerList();
    void processSGameOver(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void ChangeReportPraise(bool report);
    bool canBeRecommended(const PlayInfo* info) const;
    int initPlayerListCellData(engine::Node* cell, const PlayInfo& player, int medalRank);
    void initPlayerListCellName(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellHeroIcon(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellPetIcon(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellSkillIcon(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellHonor(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellFollowBtn(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellPraiseBtn(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellReportBtn(engine::Node* cell, const PlayInfo& player);
    void onClickReportPraiseSwitch(engine::Ref* sender, TouchEventType type);
    void onClickFollow(engine::Ref* sender, TouchEventType type);
    void onClickPraise(engine::Ref* sender, TouchEventType type);
    void onClickReport(engine::Ref* sender, TouchEventType type);
    void onClickSkillInfo(engine::Ref* sender, TouchEventType type);
    void onClickSkillInfoSpace(engine::Ref* sender, TouchEventType type);
    void onClickHonorTips(engine::Ref* sender, TouchEventType type);
    void onClickSendReport(engine::Ref* sender, TouchEventType type) override;
    void onClickCloseReport(engine::Ref* sender, TouchEventType type) override;
    void showCommentView(int mapId);

    // Read by tests.
    engine::Node* getPageRoot() const { return m_pageRoot; }
    engine::Node* getGameOverLayout() const { return m_gameOverLayout; }
    engine::ui::Widget* getSubCloseButton() const { return m_subCloseButton; }
    float getShareRevealTimer() const { return m_shareRevealTimer; }
    int getTeamRank() const { return m_teamRank; }
    const pto::common::SSyncGameOverInfo* getGameOverInfo() const { return m_gameOverInfo.get(); }
    int getFightLevelAniStep() const { return m_fightLevelAniStep; }
    int getProtectScoreAniMode() const { return m_protectScoreAniMode; }
    int getShowFightLevel() const { return m_showFightLevel; }
    int getShowFightStar() const { return m_showFightStar; }
    float getShowProtectScore() const { return m_showProtectScore; }
    bool isFightLevelDown() const { return m_fightLevelDown; }
    bool isProtectScoreSpent() const { return m_protectScoreSpent; }
    float getExpBarTarget() const { return m_expBarTarget; }
    float getExpBarSpeed() const { return m_expBarSpeed; }
    bool isExpBarAnimating() const { return m_expBarAnimating; }
    engine::ui::ListView* getPlayerList() const { return m_playerList; }
    const std::vector<std::string>& getPraisableUserIds() const { return m_praisableUserIds; }

    // Sorts players by team rank, then place (the players' order otherwise kept).
    static bool sortByRank(const PlayInfo* a, const PlayInfo* b);

private:
    BattleResult2();
    // A workshop level being played in victory mode; `won` its victory flag.
    static bool isVictoryModeLevel(bool* won);
    static const PlayInfo* ownPlayer();
    engine::Node* fightPanelChild(const std::string& path) const;
    void setFightLevelWidget(int level, int stars);
    // One star gained on the tier's star cells (or the rank widget); true on a promotion.
    void runStarGain(int starCount, bool promotionSound);
    void startGauge(float from, float to, int mode);
    void runGauge(float dt);
    void updateGaugeDisplay();
    void playSaveStarTimeline(bool forProtectScore);
    void setFollowLook(engine::Node* button, bool pressed);
    const PlayInfo* playerOfTag(const engine::Node* node) const;

    // --- frame ---
    engine::Node* m_pageRoot = nullptr;
    engine::Node* m_gameOverLayout = nullptr;
    engine::ui::Widget* m_subCloseButton = nullptr;
    engine::Node* m_mask = nullptr;
    engine::Node* m_skillTips = nullptr;
    engine::Node* m_haloNode = nullptr;
    int m_curTab = 0;
    std::unique_ptr<pto::common::SSyncGameOverInfo> m_gameOverInfo;
    float m_shareRevealTimer = -1.0f;
    int m_showRewardCalls = 0;
    int m_teamRank = -1;
    bool m_needShowExpBar = false;
    bool m_commentShown = false;
    bool m_initRegistered = false;
    std::vector<std::pair<int, zeph::net::PtoInvoker::Token>> m_handlerTokens;

    // --- rewards and the experience bar ---
    engine::ui::LoadingBar* m_expBarOld = nullptr;
    engine::ui::LoadingBar* m_expBarNew = nullptr;
    engine::Node* m_expLevelText = nullptr;
    bool m_expBarAnimating = false;
    int m_increasedExp = 0;
    int m_increasedLevel = 0;
    int m_expBarLevelsShown = 0;
    float m_expBarSpeed = 0.0f;
    float m_expBarTarget = 0.0f;

    // --- fight level ---
    engine::Node* m_fightLevelPanel = nullptr;
    bool m_fightLevelDown = false;
    pto::common::SSyncFightLevel m_fightLevelInfo;
    int m_showFightLevel = 0;
    int m_showFightLevelIndex = 0;
    int m_showFightStar = 0;
    int m_fightLevelAniStep = 0;
    float m_showProtectScore = 0.0f;
    float m_targetProtectScore = 0.0f;
    int m_protectScoreMax = 0;
    int m_protectScoreAniMode = 0;
    float m_fightLevelCloseLock = 0.0f;
    bool m_fightLevelAniDeferred = true;
    engine::Vec2 m_starLosePos;
    engine::Node* m_starLoseParent = nullptr;
    bool m_protectScoreSpent = false;
    bool m_protectScoreDrained = false;

    // --- star-protection card ---
    bool m_autoUseSaveStarCard = false;
    bool m_canWatchVideo = false;
    bool m_videoOfferShown = false;
    bool m_cardResultArrived = false;
    bool m_autoCardApplied = false;
    bool m_scoreCardApplied = false;
    std::array<int, 6> m_cardResult{};
    std::array<int, 6> m_pendingCardResult{};
    bool m_hasPendingCardResult = false;
    engine::SkeletonAnimation* m_saveStarSpine = nullptr;

    // --- player list ---
    engine::ui::ListView* m_playerList = nullptr;
    bool m_gameOverReceived = false;
    std::vector<std::string> m_praisableUserIds;
    std::string m_topPlayerUserId;
};
