#pragma once

// The battle HUD above the world layer: the layout with its readouts (clock, countdown bar,
// rankings, phone state, tasks, PvE and boss bars), the hosted controls, the logic events and
// server messages it listens to, and the one per-frame update that drives every readout and
// panel in a fixed order. It reads the model and never changes it: the match clock's decisions
// (single-game end, overtime, game end) and the player order are the model's, the HUD shows them.
// Its one write, a PvE level's forced end check, runs inside the logic step (a death's event, or
// the revive offer's answer between two steps); what the player does goes out as operations.
//
// Its parts: UILayer.cpp building (construction, the layout, the panels, subscriptions);
// UILayerClockRankings.cpp the clock, countdown bar and rankings; UILayerUpdate.cpp the
// per-frame update and the readouts it drives; UILayerInput.cpp the player's input;
// UILayerEffects.cpp the one-shot effects and small readouts; UILayerReactions.cpp the
// reactions to logic events; UILayerDirectives.cpp the map's directives; UILayerTools.cpp the
// combo counter, tips, command panel, rules window and debug panel.

#include <array>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "ui/common/Ask.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "util/Seams.h"

class Entity;
class PlayInfo;
class ViewEntity;
class Stick;
class SkillPanel;
class RandomSkillLayer;
class RespawnPanel;
namespace engine {
class Timeline;
class EventListenerKeyboard;
namespace ui {
class Text;
class Widget;
class ListView;
class ImageView;
class Button;
}  // namespace ui
}  // namespace engine
namespace config::task {
struct PlayerGuidanceTaskConfig;
}
namespace pto::common {
class SUpdateFresherTask;
}
namespace pto::room {
class SSendBestPlayer;
}

// Panels the HUD hosts whose classes live elsewhere (the watch and royale overlays, the map
// indicators, the square minimap, hero selection, the tutorial overlay, the settings panel).
// Their owners install a maker; without one the panel is absent and every use of it is skipped.
class UILayer;

class HudPanelMakers {
public:
    virtual ~HudPanelMakers() = default;
    // "BattleHUD_OB", "BattleHUD_Spectator", "BattleHUD_PUBG", "MapIndicatorHUD", "SquareMiniMap",
    // "SelectHero", "UserGuide", "HowToPlay", "BattleHUD_PveDamage".
    virtual engine::Node* make(const std::string& kind) { SEAM_DEFAULT(); return nullptr; }
    // The watch overlay ("BattleHUD_OB", "BattleHUD_Spectator") opened in the HUD that hosts it,
    // so its record names that HUD as its owner.
    virtual engine::Node* makeWatch(const std::string& kind, const UILayer& hud) { SEAM_DEFAULT(); return nullptr; }
    // The settings panel with its restricted flags (exit and return hidden) in battle.
    virtual engine::Node* makeSettingPanel(bool restricted) { SEAM_DEFAULT(); return nullptr; }
    // Spectate mode 1 is live spectating.
    virtual int spectateMode() const { SEAM_DEFAULT(); return 0; }
    // The in-battle tutorial runs (its overlay is made).
    virtual bool battleTutorialActive() const { SEAM_DEFAULT(); return false; }
    // The spectator overlay freezes the match, takes its screenshot and shows the reward.
    virtual void endSpectator(engine::Node* overlay) { SEAM_DEFAULT(); }
};

class UILayer : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr int SKILL_NUM_IN_SKILL_BAR[5] = {4, 5, 8, 9, 10};
    static constexpr int kDefaultGameLimit = 390;
    static constexpr int kSendRefusedText = 3004;
    static constexpr float kBestPlayerInterval = 20.f;
    static constexpr float kQuickChatStep = 5.f;
    static constexpr float kKillNoticeTime = 3.f;
    static constexpr float kTaskSwitchDelay = 2.f;
    static constexpr float kTaskPageDelay = 15.f;
    static constexpr int kBackKey = 6;

    enum CDBarStatus { CD_SCORE = 0, CD_COUNTING = 1, CD_HIDDEN = 2, CD_HIDDEN_2 = 3 };
    enum TimeType { PREPARE = 0, LAST_PREPARE = 1, GAME_LIMIT = 2, EXTRA = 3, COUNTDOWN = 4, TIME_TYPE_COUNT = 5 };

    struct TeamPointUI {
        engine::Node* widget = nullptr;
        engine::ui::ImageView* icon = nullptr;
        engine::Node* score = nullptr;
    };

    // `tutorialBattle`: the battle runs the in-battle tutorial (its overlay is made), as its
    // scene judged at the battle's start; a copy made from the HUD's record gets the same.
    static UILayer* create(bool tutorialBattle);
    explicit UILayer(bool tutorialBattle = false);
    ~UILayer() override;
    const char* getKind() const override { return "UILayer"; }
    bool init() override;
    void initUI();
    void deInit();

    // --- called by the world layer and the battle scene ---
    // A new entity with its view: the map indicators' announcement of a treasure chest.
    virtual void addMiniMapPoint(const Entity* e);
    virtual void showPveDamage(engine::Vec2 position, int kind, int damage);
    void setTime(float prepare, float lastPrepare, float gameLimit, float extra);
    float getTime(TimeType type) const;
    void checkNoticeList(float);
    void endSpectator();
    void onClickBack_impl(engine::Node* node);

    // --- construction (layout) ---
    void initBattleHUD(bool watching, bool battleRoyale);
    void initSkillBar();
    void initSkillTips();
    void initNetStatusInfoForDebug();
    void initPhoneState();
    void initLTBtnBar();
    void initVoiceUI();
    void initTaskUI();
    void initBossHPBar();
    void initPVELevelUI(bool isPve);
    void initWatchHUD();
    void initPUBGHUD();
    void initStickPanel();
    void initChat();
    void initMiniMap();

    // --- clock and countdown bar ---
    void initTime(bool battleRoyale);
    void initCountDownBar();
    void updateTime(float dt);
    void updateTime_ConstTime(float dt);
    void updateTime_CountDown(float dt);
    static bool isSenNaru();
    static int GetSelfTeamIndex();
    bool CanShowCDBarUI() const;
    void playStageTips(const std::string& text);
    void playRemainTimeAnim(bool wordOnly);
    void SwitchCDBarStatus(CDBarStatus status);
    void StartCDJumpDigit(int camp, bool withSound);

    // --- rankings ---
    void initNormalRanking();
    void initKillCountRanking();
    void initCampScoreRanking();
    engine::Node* initMultiCampScoreRanking();
    void initKillCountRankingData();
    void initCampScoreRankingData();
    void updateNormalRanking();
    void setPlayerVisible(bool visible, int row);
    void updateKillCountRankingPlayer();
    void updateKillCountRankingScore();
    void updateCampScoreRankingPlayer();
    void updateCampScoreRankingScore();
    void updateCampScoreRankingScoreFor2P();
    void updateCampScoreRankingScoreForMulti();
    static int GetTeamCount();

    // --- per-frame update ---
    void updateUILayer(float dt);
    void updateBattleHUD(float dt);
    void updatePUGEProgress(float);
    void updatePhoneState(float dt);
    // The ping and the battery as they are now: the ping drawn at each frame, the battery at
    // the phone state's timer.
    void drawPing();
    void drawBattery();
    bool onContinueKill(const LogicEventArgs& a);
    void sendCGetBestPlayer();
    void removeGlobalInfo();
    void playTreasureAnim();
    void playTreasureAnimCallBack();
    void playNewDemonAnimCallBack();
    void playOPAnimCallBack();
    void noticeDemonKilled(std::string, std::string, bool) {}
    // The level the ping falls in (0 none, 4 best) and the text it shows.
    static int pingLevel(int ping, const std::vector<int>& thresholds);
    static std::string pingText(int ping);
    // The royale location slider for the hero at (hx, hy) between the safe and mist squares.
    static int royaleLocation(const std::array<float, 8>& v, float hx, float hy);

    // --- panels ---
    void onClickPlayerInfo(engine::Ref* sender, int event);
    void onClickClosePlayerInfo(engine::Ref* sender, int event);
    void updatePlayerInfo();
    void updateSkills();
    void onClickSkillTips(engine::Ref* sender, int event);
    void updateTaskUI();
    void setTaskData(int n, const std::string& text, int progress, int target);
    void setTaskData(const std::string& text, int progress, int target, bool finished);
    void onClickTaskSwitchButton(engine::Ref* sender, int event);
    void updatePVELevelUI();
    void updatePVELevelInfo();
    void updateBossBlood();
    void onClickMiniMap(engine::Ref* sender, int event);

    // --- chat, voice, combo and keyboard operations (built later) ---
    void onClickBack(engine::Ref* sender, int event);
    void onClickCheat(engine::Ref*, int event);
    void onClickHowToPlay(engine::Ref*, int event);
    void onClickBtnQuickChat(engine::Ref*, int event);
    void onClickBattleQuickChat(engine::Ref* sender, int event);
    void onClickChatSendButton(engine::Ref*, int event);
    void onClickBtnSwitchChatTarget(engine::Ref*, int event);
    void onClickOpenMic(engine::Ref*, int event);
    void onClickSpeaker(engine::Ref*, int event);
    void onClickExpButton(engine::Ref* sender, int event);
    void updateCurrExp();
    void switchChatTarget(bool toAll);
    void fadeoutMicTip(float);
    void fadeoutSpeakerTip(float);
    // The own voice state as a battle operation (0 talking, -1 listening, -2 out).
    void sendVoiceState();
    // Leading and trailing spaces (the space character only) removed.
    static std::string trimSpaces(const std::string& s);
    static constexpr float kMicRateLimit = 1.5f;
    static constexpr float kVoiceTipTime = 1.5f;

    // --- keys: bound keys by operation type, F1 to F4 unbound; event type 1 is the keyboard ---
    void onKeyPressedType(int keyCode, int eventType);
    void onKeyReleasedType(int keyCode, int eventType);
    static constexpr long long kDoubleTapMs = 500;
    void initHeroDataPanel();
    void updateHeroDataPanel();
    void ComboAllOut();
    void ComboAllIn();
    void ComboContinue();
    void playSkillAnimation(int cellIndex, int skillId);
    // The debug file's bytes from the first "{" without tabs, line ends and "#" comments.
    static std::string filterHeroDebugData(const std::string& raw);
    // The strings of the document's first member when it is an array (others are skipped).
    static std::vector<std::string> parseHeroDebugNames(const std::string& filtered);
    // The value type code of a debug value name, 0 for an unknown name.
    static int heroDebugValueCode(const std::string& name);

    // --- operations the battle scene and the world layer call ---
    void showSelectHero(bool flag);
    void setRespawnPanel(bool visible, bool);
    void setRespawnPanelDisableRevive(bool disable);
    void setTeamMemberLeaveBattle(char*) {}
    void CheckMainInMap(bool flag);

    // --- logic event reactions ---
    bool onKDAChange(const LogicEventArgs&);
    bool onUpdatePlayersList(const LogicEventArgs&);
    bool onOpenMic(const LogicEventArgs&);
    // JoinTeamRoom: Int2Args (result, voice member id) or IntArgs (result alone).
    bool onJoinTeamRoom(const LogicEventArgs&);
    // VoiceStateChange: IntArrayArgs of (member id, voice state) pairs.
    bool onMemberVoice(const LogicEventArgs&);
    // QuitTeamRoom: IntArgs (result).
    bool onQuitTeamRoom(const LogicEventArgs&);
    bool onVoiceStateChange(const LogicEventArgs&);
    bool onDemonChanged(const LogicEventArgs&);
    bool onBattleQuickChat(const LogicEventArgs&);
    bool onChangeMatchState(const LogicEventArgs&);
    bool onBattleChat(const LogicEventArgs&);
    bool onSetMainHero(const LogicEventArgs&);
    bool onSAddHero(const LogicEventArgs&);
    bool onAddPlayerInfo(const LogicEventArgs&);
    bool onPanelClosed(const LogicEventArgs&);
    bool onComboEvent(const LogicEventArgs&);
    bool onCampDataUpdate(const LogicEventArgs&);
    bool onReadyToCountDown(const LogicEventArgs&);
    bool onStopCountDown(const LogicEventArgs&);
    bool onUpdateSkill(const LogicEventArgs&);
    bool onPVEReviveAdCallBack(const LogicEventArgs&);
    bool onHeroKilled(const LogicEventArgs&);
    // The chat lines the battle's chat holds (BattleChatLines), at the opening, at each chat and
    // each frame (the scene's step and a frame timer of the HUD's own).
    void drawChat();
    // The voice-state battle operation: state 0 talking, -1 listening, -2 out; member id < 0: none.
    bool broadcastVoiceState(int state, int memberId);
    // A seat's voice state on the player records. The ranking has an icon for each state from
    // kLowestVoiceState to kHighestVoiceState; another, which only a crafted frame or a broken
    // voice service gives, is logged and kept as out.
    void setVoiceState(int seat, int state);
    static constexpr int kLowestVoiceState = -2;
    static constexpr int kHighestVoiceState = 2;
    // The longest composed chat line, in bytes.
    static constexpr std::size_t kChatLineBytes = 511;
    // Cuts text to at most max bytes without splitting a UTF-8 sequence.
    static std::string cutUtf8(const std::string& text, std::size_t max);
    // "[label] name: text" of a peer's chat line, masked and cut to kChatLineBytes.
    static std::string composeBattleChatLine(const std::string& label, const std::string& name,
                                             const std::string& peerText);

    // --- entity-function reactions ---
    bool onEntityFunc(const LogicEventArgs&);
    void showMistMoveTip();
    void showGoalTip(int scorerKey, int textRowId, bool ownGoal);
    void playGuideAni(const std::string& path, const std::string& action);
    void stopGuideAni(const std::string& path);
    void showSkillTips();

    // --- effects, scores and end of battle ---
    engine::Color4B GetCampColor(int camp) const;
    static std::string GetCampDefaultName(int camp);
    std::string getCampTPIcon(int camp) const;
    void updateKDA();
    void playCountDownReadyAnim(int camp);
    void onCDReadyAnimComplete(int camp);
    void StopCDJumpDigit();
    void showGlobalInfo(const std::string& text, int durationMs);
    void showFirstDemonTips(const PlayInfo* demon);
    void showSkillCombineAni(int group, int skillId);
    void showScoreCompensation(int textRowId, int score);
    void showSelectSkillEffect(engine::Vec2 from);
    void battleEndSetting();
    // The revive offer's answer to the box of that serial: confirm revives through the battle;
    // cancel sends nothing and leaves the end to the rules' offer.
    void answerPveRevive(bool confirm, int serial);
    // Hides the offer's box once the offer no longer stands.
    void closeEndedPveOffer();
    static constexpr float kReviveOfferDelay = 2.f;

    // Cleared by deInit and destruction: boxes, schedules and animation callbacks that outlive
    // the HUD see it and do nothing.
    std::weak_ptr<bool> liveness() const { return alive_; }
    void processSSendBestPlayer(const pto::room::SSendBestPlayer& m);

    // The event sets `init` joins, in order (for tests).
    std::vector<WorldEventSet*> subscribedSets() const { return subscribed_; }

    // --- hosted panels ---
    Stick* stick = nullptr;
    SkillPanel* skillPanel = nullptr;
    RandomSkillLayer* randomSkillLayer = nullptr;
    engine::Node* mapIndicatorHUD = nullptr;
    engine::Node* squareMiniMap = nullptr;
    engine::Node* miniMapNode = nullptr;
    engine::Node* selectHero = nullptr;
    RespawnPanel* respawnPanel = nullptr;
    engine::Node* hudRoot = nullptr;
    // The watch overlay the HUD hosts, looked up at each use: one closed is no child of it any
    // more, and the one up (a copy opened in its place) is what the HUD drives.
    engine::Node* obHud() const { return getChildByName("BattleHUD_OB"); }
    engine::Node* spectatorHud() const { return getChildByName("BattleHUD_Spectator"); }
    engine::Node* pubgHud = nullptr;
    engine::Node* combineSkillSpine = nullptr;
    engine::Node* heroDataPanel = nullptr;
    engine::Node* quickTalkPanel = nullptr;
    engine::Node* quickTalkButton = nullptr;
    engine::Node* playerInfoPanel = nullptr;

    // --- widgets ---
    engine::Node* goalNode = nullptr;
    engine::Node* bossHpBarNode = nullptr;
    engine::Node* bossNameText = nullptr;
    engine::Node* bossHpText = nullptr;
    engine::Node* bossHpBar = nullptr;
    engine::Node* pveCoinText = nullptr;
    engine::Node* pveFloorText = nullptr;
    engine::Node* pveNameText = nullptr;
    engine::Node* pveHpBar = nullptr;
    engine::Node* pveMpBar = nullptr;
    engine::Node* pveHpText = nullptr;
    engine::Node* pveMpText = nullptr;
    engine::Node* bossComingNode = nullptr;
    engine::Node* ruleButton = nullptr;
    engine::Node* opNode = nullptr;
    std::array<engine::Node*, 5> skillBarPanels{};
    std::array<engine::ui::ImageView**, 5> skillBarIcons{};
    std::vector<int> skillBarShown;  // the bar and skills whose icons are loaded
    // Each bar's icons as the layout has them (picture and size), put back on the bars not shown.
    struct LayoutIcon {
        std::string file;
        int type = 0;
        engine::Size size;
    };
    std::array<std::vector<LayoutIcon>, 5> skillBarLayoutIcons;
    engine::Node* skillToolTips = nullptr;
    std::vector<engine::Node*> skillTipCells;
    std::vector<engine::Timeline*> skillTipTimelines;
    engine::Node* normalRankingNode = nullptr;
    std::array<engine::Node*, 9> rankNameTexts{}, rankScoreTexts{}, rankPlaceTexts{}, rankVipNodes{};
    std::array<engine::Node*, 9> rankFlagImages{};
    std::array<std::array<engine::Node*, 9>, 5> rankVoiceIcons{};
    engine::Node* localNameText = nullptr;
    engine::Node* localScoreText = nullptr;
    engine::Node* localRankText = nullptr;
    engine::Node* localFlagImage = nullptr;
    engine::Node* campScoreRankingNode = nullptr;
    std::array<engine::Node*, 9> teamRankNameTexts{}, teamRankScoreTexts{}, teamRankPlaceTexts{};
    engine::Node* teamRankLocalNameText = nullptr;
    engine::Node* teamRankLocalScoreText = nullptr;
    engine::Node* teamRankLocalRankText = nullptr;
    engine::Node* overtimeNode = nullptr;
    engine::Node* killCountRankingNode = nullptr;
    engine::Node* netStatusPanel = nullptr;
    engine::Node* netPingText = nullptr;
    engine::Node* netDelayText = nullptr;
    engine::Node* netEmptyText = nullptr;
    engine::Node* netCmdText = nullptr;
    engine::Node* timeText = nullptr;
    engine::Node* remainTimeText = nullptr;
    engine::Node* remainTimeWord = nullptr;
    engine::Node* readyTimeNode = nullptr;
    engine::Node* readyTimeNumText = nullptr;
    engine::Node* readyTimeTagText = nullptr;
    engine::Node* countDownBarNode = nullptr;
    engine::Node* scoreBar = nullptr;
    engine::Node* remainTimeBar = nullptr;
    engine::Node* teamTipsText = nullptr;
    engine::Node* targetScoreText = nullptr;
    std::vector<TeamPointUI*> teamPoints;
    engine::Node* teamPoint2 = nullptr;
    engine::ui::ImageView* teamPoint2Icon = nullptr;
    engine::Node* teamPoint2Score = nullptr;
    engine::Node* killInfoNode = nullptr;
    engine::Node* treasureNode = nullptr;
    engine::Node* newDemonNode = nullptr;
    engine::Node* wholeTipsNode = nullptr;
    engine::Node* wholeTipsTagText = nullptr;
    engine::Timeline* wholeTipsTimeline = nullptr;
    engine::Node* remainTimeTipsNode = nullptr;
    engine::Timeline* remainTimeTipsTimeline = nullptr;
    engine::Node* chatNode = nullptr;
    engine::ui::ListView* chatList = nullptr;
    engine::Node* chatInputPanel = nullptr;
    engine::Node* chatTextField = nullptr;
    engine::Node* expressionPanel = nullptr;
    engine::Node* phoneStateNode = nullptr;
    engine::Node* batteryBar = nullptr;
    engine::Node* batteryPercentText = nullptr;
    engine::Node* pingMsText = nullptr;
    engine::Node* signalNode = nullptr;
    std::array<engine::Node*, 4> signalBars{};
    engine::Node* wifiNode = nullptr;
    std::array<engine::Node*, 4> wifiBars{};
    engine::Node* ltButtonBar = nullptr;
    engine::Node* weightNode = nullptr;
    engine::Node* cheatPanel = nullptr;
    engine::Node* taskPage1 = nullptr;
    engine::Node* taskPage2 = nullptr;
    engine::Node* comboNode = nullptr;
    engine::Timeline* comboTimeline = nullptr;
    engine::Node* pubgMiniMapNode = nullptr;
    engine::Node* pubgBarLeft = nullptr;
    engine::Node* pubgBarRight = nullptr;
    engine::Node* pubgLocationSlider = nullptr;
    std::array<engine::Node*, 40> heroDataTexts{};
    int heroDataCount = 0;
    engine::Timeline* remainTimeHudTimeline = nullptr;
    engine::Timeline* treasureHudTimeline = nullptr;
    engine::Timeline* demonHudTimeline = nullptr;
    engine::Timeline* opHudTimeline = nullptr;

    // --- state ---
    std::array<float, 5> battleTimes{0.f, 0.f, static_cast<float>(kDefaultGameLimit), 0.f, -1.f};
    std::array<int, 4> heldDirectionKeys{};
    std::array<long long, 4> directionPressTimes{};
    bool killNoticeShowing = false;
    std::list<ContinuekillEventArgs> killNoticeQueue;
    float bestPlayerTimer = -1.f;
    int expressionPage = 0;
    bool singleGameOverSent = false;
    float pubgUpdateValue = -99.f;
    bool chatToAll = false;
    bool voiceEnabled = true;
    bool inVoiceRoom = false, micRateLimited = false, micOpen = false, speakerOpen = false;
    bool lastMinuteMusicStarted = false;
    bool bestPlayerReceived = false;
    float phoneStateTimer = 0.f;
    int quickChatLimitCount = 0;
    float quickChatLimitTimer = 0.f;
    std::map<int, std::vector<int>> skillCombineMap;
    std::array<float, 8> pubgProgressValues{-1.f, -1.f, -1.f, -1.f, -1.f, -1.f, -1.f, -1.f};
    bool overtimeActive = false;
    int pveDamageCount = 0;
    std::vector<const config::task::PlayerGuidanceTaskConfig*> taskRows;
    std::vector<int> taskProgress;
    bool taskGroupReported = false;
    int currentTaskIndex = 0;
    bool taskSwitchPending = true;
    bool firstDemonTipPending = true;
    int globalInfoTimeMs = 0;
    int cdRoundIndex = -1;
    float cdLastLogicTime = 0.f;
    int remainBarWidth = 0;
    int countdownSoundId = -1;
    bool pveReviveByAd = false;
    // The revive offers scheduled, the one whose box shows (0 for none) and its hero.
    int pveOfferSerial = 0;
    int pveOfferShown = 0;
    int pveOfferKey = -1;

private:
    engine::Node* hud(const std::string& path) const;
    // The world layer's followed hero and views, looked up through the scene at each use: the
    // HUD keeps no pointer into the world layer, so a copy opened later reads the same.
    static bool hasWorld();
    static int mainHeroKey();
    static ViewEntity* viewOf(int key);
    // The followed hero's weight, shown while it is a demon king, from its view as it is now.
    void drawWeight();
    // The own seat's kills, deaths and assists as the player store holds them.
    void drawKDA();
    // What the HUD draws of the battle's state, at its opening and at each frame's update.
    void drawBattleState();
    // The followed hero's expression cells (their skills and the one in use), at the opening and
    // when its skill icons change.
    void drawExpressions();
    void subscribe();
    void layOutCountdownMarker(engine::Node* marker, engine::Node* scoreText, float x, const std::string& text);
    // The model's state as the HUD last saw it: the overtime banner plays once per overtime.
    bool clockOvertimeSeen_ = false;
    std::vector<WorldEventSet*> subscribed_;
    // The best-player row is the answer to the HUD's own poll: an answer no poll of this HUD
    // asked for (another HUD's, one after it left) draws nothing here.
    static ui::common::AskKind<pto::room::SSendBestPlayer>& bestPlayerAsk();
    ui::common::Asker bestPlayerAsker_{"UILayer", this};
    // The host's word that a revive ad can play, asked by no window of the battle: a notice,
    // not heard once the battle is being left. Joined with the rest, left at deInit.
    std::optional<ui::common::NoticeDoor> hostNotices_;
    // The battle bar's cube count, drawn again at each change of the item store's cubes; joined
    // with the rest, left at deInit.
    void drawCubes();
    std::optional<ui::common::RedrawDoor> cubeRedraw_;
    // The command panel and the network readout, shown while the account has the GM switch (it
    // changes while the HUD is up); joined with the rest, left at deInit.
    void drawGmPanels();
    std::optional<ui::common::RedrawDoor> gmRedraw_;
    bool battleEnded_ = false;
    const bool tutorialBattle_;
    bool fresherTaskRefused_ = false;
    std::vector<int> playerInfoState() const;
    std::vector<int> playerInfoShown_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Runs fn later unless the HUD is gone by then.
    std::function<void()> guarded(std::function<void()> fn) const;
    void onUnboundKey(int code);
    void toggleQuickTalk();
    void showVoiceTip(const char* button, int textId, const char* fadeKey);
    bool playerInfoDrawn_ = false;
};
