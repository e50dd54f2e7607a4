#pragma once

// The lobby: the scene a logged-in player lands in after login, after every battle and after
// the city. Its source files go by concern: lifecycle (MainScene.cpp), widget wiring
// (MainSceneWiring.cpp), frame step (MainSceneFrame.cpp), match entry (MainSceneMatch.cpp),
// room opening and invitations (MainSceneRoom.cpp), match start and error codes
// (MainSceneStart.cpp), login arrival (MainSceneLogin.cpp), GM commands (MainSceneGM.cpp). The
// feature handlers it binds are declared here and defined in MainSceneFeatures.cpp.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/Neighbours.h"
#include "data/StoreSlots.h"
#include "engine/EventListener.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "net/PtoInvoker.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/LobbyCalls.h"
#include "ui/neighbours/PlayerHeadCalls.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneEntry.h"

namespace engine {
class Timeline;
class Touch;
class Event;
namespace ui {
class Text;
}
}  // namespace engine
namespace pto {
class Message;
namespace room {
class MapInfo;
class SMatchStart;
class SMatchObserveStart;
class SErrorCode;
class SGroupOpen;
class SGroupInvite;
}  // namespace room
namespace mapeditor {
class DetailMapInfo;
}
namespace city {
class SEnterCity;
}
namespace user {
class SCheckCreateRole;
class SSettingInfo;
class SPlayAnniversaryFightReport;
}  // namespace user
namespace logic {
class SSyncPlyBlessingDonate;
}
namespace activity {
class SSyncAnniversarySystemOpen;
class SActivityBulletinTextNotice;
}  // namespace activity
namespace common {
class SCreateRole;
class SInit;
}
}  // namespace pto
namespace zeph::net {
class PtoWatcher;
}
namespace ui::neighbours {
class TeamPanel;
}
class SMapInfo;

// The battle pages' match types.
enum MatchTypeTab : int32_t {
    MatchType_Difficulty = 0,
    MatchType_Single = 1,
    MatchType_Team = 2,
    MatchType_GameLobby = 3,
    MatchType_Activity = 4,
    MatchType_None = 5,
};

extern const int32_t MATCH_TYPE[6];

// The battle-server address a GM command set for the next match start; port 0 = none.
struct BattleServerOverride {
    std::string address;
    int32_t port = 0;
    bool active() const { return port != 0 && !address.empty(); }
    static BattleServerOverride& get();
};

// A GM command line as the client reads it.
struct GmCommand {
    enum Kind { kChat, kShowPing, kAutoRun, kHidePing, kReplay, kReplayFile, kBattleNet, kJumpUi, kCity, kNone };
    Kind kind = kNone;
    std::string address;  // kBattleNet: empty clears the override
    int32_t port = 0;
    int32_t jumpType = 0;
    std::string parameter;
    static GmCommand parse(const std::string& line);
};

class MainScene : public CommonScene, public MainSceneEntry {
public:
    static constexpr float kReloginOff = 2147483648.0f;
    static constexpr float kReloginSeconds = 10.0f;
    static constexpr float MAX_WAIT_TIME_FOR_OPEN_MAP_INFO_HUD = 3.0f;
    static constexpr float MAX_WAIT_TIME_FOR_OPEN_MAP_DETAIL_INFO_HUD = 3.0f;
    static constexpr int64_t kIdleHintMs = 11000;
    static constexpr const char* kOnlineActivityTimer = "MainScene.onlineActivity";
    static constexpr uint32_t kNewPlayerLevel = 5;
    static inline float kSmallMatchCancelSeconds = 480.0f;
    static constexpr float kPopupGateSeconds = 0.15f;
    static constexpr float kTextureClearDelay = 0.035f;
    static constexpr int kTipNetworkError = 3004;
    static constexpr int kTipSmallMatching = 2603;
    static constexpr int kTextWaiting = 319;
    static constexpr int kTextLinking = 301;
    static constexpr int kTeamMap = 50223;
    static constexpr int kActivityMapDefault = 20223;
    static constexpr const char* kLastMatchTypeFile = "lastMatchType.txt";

    static MainScene* create();
    MainScene();
    ~MainScene() override;
    const char* getKind() const override { return "MainScene"; }

    void onEnter() override;
    void onExit() override;
    void step(float dt) override;
    void setRebattleRequest(bool replay) override {
        m_bRebattle = true;
        m_bRebattleReplay = replay;
    }

    // --- frame step and shared operations
    static engine::Node* GetTopWin(int z);
    bool isOtherPanelCoverTheMainScene();
    void clearUnusedTextures();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void playGame();

    // --- wiring
    static void scaleBarButtonMax(engine::Node* widget);
    static void scaleBarButtonMin(engine::Node* widget);
    static void scaleBarButtonReset(engine::Node* widget);
    // A bar button's press feedback; true on the release, when its handler acts.
    static bool barButtonReleased(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSpace(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchTempBtn(engine::Ref*, engine::ui::TouchEventType) {}

    // --- match entry
    void touchBattleType(engine::Ref* sender, engine::ui::TouchEventType type);
    void MatchUp();
    static int32_t getBattlePageIndexByMatchTypeTab(MatchTypeTab type);
    static std::string getMatchVersion();
    static bool sendCMatchUp(int mapId, int awardMagnification);
    static pto::room::MapInfo* CreateGroupTeam_NewMapInfo(const SMapInfo& map);
    static pto::room::MapInfo* CreateGroupTeam_NewMapInfo(const pto::mapeditor::DetailMapInfo& map);
    // Each answers whether the request was queued; a refusal shows the network-error tip.
    static bool CreateGroupTeam(const SMapInfo& map, const std::string& password);
    static bool CreateGroupTeam(const pto::mapeditor::DetailMapInfo& map, const std::string& password);
    static bool CreateGroupTeam_Common(const pto::room::MapInfo& mapInfo, const std::string& password);
    void onClickMatchCancel(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onSmallMatch(const LogicEventArgs& args);
    void saveMatchTypeInfo();
    void ReadMatchTypeInfo();
    void openGameLobby();

    // --- rooms and invitations
    bool onGroupOpen(const LogicEventArgs& args);
    bool onGroupInvite(const LogicEventArgs& args);
    static bool AcceptMapInvite(int mapKind, int groupId, const std::string& inviterId, int versionFlag,
                                uint64_t mapId, int version);
    // The enter-map window of a room on that version of a workshop map.
    static void OpenCustomMapInfoHud(int roomId, std::string inviterId, const data::WorkshopMapPick& map,
                                     engine::Node* parent = nullptr);
    void readyToOpenCustomMapInfoHud(uint64_t mapId, int roomId, std::string inviterId);
    // The parent is held until the info arrives or the wait ends; a parent that has left the
    // stage meanwhile (its page was closed) drops the opening.
    void readyToOpenCustomMapDetailInfoHud(uint64_t mapId, engine::Node* parent);
    // A map's details asked for an invitation's room window or a detail page, and not answered yet.
    bool waitingForMapInfo() const;
    bool waitingForMapDetail() const;
    bool onMapIsOld(const LogicEventArgs& args);

    // --- match start and error codes
    void processSMatchStart(const pto::room::SMatchStart& m);
    void processSMatchObserveStart(const pto::room::SMatchObserveStart& m);
    void runMatchStart(const pto::room::SMatchStart& m);
    bool StartReplay(const char* path);
    bool processSErrorCode(const LogicEventArgs& args);
    void resetTeamExistTime();

    // --- login arrival
    // The relogin: the role check, the role's creation when it needs one, then the entry; each
    // step follows only the answer to the lobby's own ask.
    bool askRoleCheck(const std::string& uid, const std::string& token);
    void onRoleChecked(const pto::user::SCheckCreateRole& m);
    void onRoleCreated(const pto::common::SCreateRole& m);
    void onEntered(const pto::common::SInit& m);
    void processSSettingInfo(const pto::user::SSettingInfo& m);
    void processSSyncPlyBlessingDonate(const pto::logic::SSyncPlyBlessingDonate& m);
    void processSSyncAnniversarySystemOpen(const pto::activity::SSyncAnniversarySystemOpen& m);
    void processSPlayAnniversaryFightReport(const pto::user::SPlayAnniversaryFightReport& m);
    void processSActivityBulletinTextNotice(const pto::activity::SActivityBulletinTextNotice& m);
    // Asks to enter the city; the city scene follows its answer.
    void askCityEntry();
    static void enterCity(const pto::city::SEnterCity& m);
    bool sendCEnterPvp();
    bool OnLoginSuccess(const LogicEventArgs& args);
    bool onShowActivityBulletinPicture(const LogicEventArgs& args);
    bool onMushroomAdEvent(const LogicEventArgs& args);
    void updateLocation(float dt);
    void openAntiAddiction(bool flag);
    void exitButtonSimulate(engine::Ref* sender, engine::ui::TouchEventType type);
    void initPlayerInfo();

    // --- GM commands
    void sendGMCommond(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onGMSwitch(const LogicEventArgs& args);

    // --- golden horn (the notices' slot) and the social buttons
    static void AddGoldenHorn(const std::string& text);
    static void updateGoldenHorn(engine::Node* bar, const std::string& text);
    // The horn's passes and their length for a bar and text width (d in seconds).
    static void goldenHornPasses(float barWidth, float textWidth, float& d, int& n);
    void touchChat(engine::Ref* sender, engine::ui::TouchEventType type);
    // The invitation button's point and the open invitation window, from the role store.
    void updateInviteInfo();
    // The news strip, its fans' cell shown (the friend store's notice of a new fan).
    void showNewFansTip();
    bool hideNewFansTip(int kind);

    // --- role header
    static constexpr size_t kNameMaxBytes = 511;
    // The name, head, tier and experience bar, and the open own profile; with `flag` the tier's
    // icons and the fight boxes' point too. Drawn again on every change of the own role.
    void updateRoleInfo(bool flag);
    void setRoomRoleIconByFightLevel(int fightLevel);
    void showVIPLevelUpView();

    // --- mode buttons, tournament and the more-modes bar
    void touchMatchSignUp(engine::Ref* sender, engine::ui::TouchEventType type);
    void showMoreBtnBar(bool visible);
    void touchMoreModeBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchBtnBarSpaceBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchWatchBtn2(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchBattleType2(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchTriBeBtn2(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchTaskBtn2(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchFightLevelBtn2(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchSevenDayBtn2(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchEventBtn2(engine::Ref* sender, engine::ui::TouchEventType type);
    void touchEasyAIBattle(engine::Ref* sender, engine::ui::TouchEventType type);
    // A local battle against the AI on that map, entered as the easy battle enters one.
    static void enterSingleBattle(int mapId);
    bool onEnterPractice(const LogicEventArgs& args);
    // The tutorial's flag for the team panel's hero choice (new layout only).
    void setNewSelectHeroFlag(bool flag);
    // The two tournament buttons (old bar, more-modes bar) and their countdown texts.
    engine::Node* m_pMatchButtons[2] = {nullptr, nullptr};
    engine::Node* m_pMatchButtonTags[2] = {nullptr, nullptr};

    // --- features bound here, built with the lobby's features (do nothing until then)
    void showJewelBoxPanel(bool show);
    void showChestKeys(bool animate);
    void updateTomorrowTime(float dt);
    void pushPiecesGetAnims(int itemId);
    void piecesAnimCallback();
    // When the lobby last asked for fresh recharge data for an expired sale gift (ms).
    static inline int64_t s_nLastRechargeRefreshTime = 0;
    static constexpr int64_t kRechargeRefreshIntervalMs = 3600000;
    void playRechargeGiftAnimation();
    void setPveActiveNode(bool first);
    bool onUpdateTaskInfo(const LogicEventArgs& args);
    bool onGetSystemMessage(const LogicEventArgs& args);
    void refreshActivityPoint();
    void initMatchBtn();
    void initHeroLuckBuffButton();
    void initHeadButton();
    // The pre-order entry, shown and ticking (again after the pre-order window closed).
    void showTomorrowBox();
    void updateJigsawPoint();
    void initMoreMode();
    void initNewBoxButton();
    void showUserGuide();
    void showGuildReward();
    void showUpgradeGuide();
    void showGetMonthCard();
    void freshEnhanceRedPointUpdate();
    void freshPetRedPointUpdate();
    void updateStayingFlag();
    void showNewFightRewardBoxAnim();
    void onGetOnTheRankingList();
    void updateTimeLimitGiftItemsTime();
    void updateJewelBoxResetTime();
    void updatePiecesAnims(float dt);
    void updateReadStoryGetTipsHUD(float dt);
    void updateGrowupEnterBtnAnim(int64_t idleMs);
    void updateFightLevelChangeAnim();
    void updateActiveGameImage(float dt);
    void updateMatchButton();
    void updateHeroLuckBuff(float dt);
    void updateAnniversaryPoint(float dt);
    void updateAnniversaryPoint();
    void updateSevenDaysActivity();
    void refreshFightPoint();
    bool onPanelClosed(const LogicEventArgs& args);
    bool onGetMessage(const LogicEventArgs& args);
    // The new-message strip, while private lines wait unread and no chat window is open.
    void showUnreadMessages();
    bool onUserGuideUpdate(const LogicEventArgs& args);
    bool onSevenDaysOpen(const LogicEventArgs& args);
    // The sign-in point from the sign-in store: at an open request and on every change.
    void drawSevenDaysPoint();
    // Its one draw of the buttons' points (m_points).
    void drawPoints();
    void drawOpenWindows();
    void drawMarket();
    bool onRechargeOpen(const LogicEventArgs& args);
    // Asks for a recharge page's lists (2 the recharge window, 3 the limited gift) and opens
    // the page on this ask's answer; `fresh` asks even for lists the store holds.
    void openRecharge(int page, bool fresh = false);
    void openRechargePage(int page);
    bool onOpenAchievement(const LogicEventArgs& args);
    // The achievement window, unless one is open (the button, its ask and the profile's).
    void openAchievement();
    bool onEnhanceInfoUpdate(const LogicEventArgs& args);
    bool onUpdateBagPoint(const LogicEventArgs& args);
    bool onOpenClan(const LogicEventArgs& args);
    bool onCustomHeadIconDownloadUpdate(const LogicEventArgs& args);
    bool onUpdateNewStoreRedPoint(const LogicEventArgs& args);
    bool onClickCreateForExpCard(const LogicEventArgs& args);
    bool onWeaponIslandTip(const LogicEventArgs& args);
    bool onOpenPetLottery(const LogicEventArgs& args);
    bool onShowRestrictionView(const LogicEventArgs& args);
    bool onShowHeroExpView(const LogicEventArgs& args);
    // The shop store's pre-order gift notice.
    void onShowTomorrowGiftView();
    bool onShowCreativeInfoView(const LogicEventArgs& args);
    bool onShowPublishDynamicTip(const LogicEventArgs& args);
    bool onShowMatchSignUp(const LogicEventArgs& args);
    bool onVIPDataChanged(const LogicEventArgs& args);
    bool onAnniversaryWebShare(const LogicEventArgs& args);
    void onClickFirstWin(engine::Ref*, engine::ui::TouchEventType);
    void onClickJewelBox(engine::Ref*, engine::ui::TouchEventType);
    void onClickOpenSeasonMapInfo(engine::Ref*, engine::ui::TouchEventType);
    void BattleSOLO1V1(engine::Ref*, engine::ui::TouchEventType);
    void touchPetIdle(engine::Ref*, engine::ui::TouchEventType);
    void openPetIdle(int map, int stage, int difficulty, bool flag, int sweep1, int sweep2, bool openPrize);
    bool freshPetWeaponData(const LogicEventArgs& args);
    void touchPetActiveView(engine::Ref*, engine::ui::TouchEventType);
    void touchChicken(engine::Ref*, engine::ui::TouchEventType);
    void touchGlobalChat(engine::Ref*, engine::ui::TouchEventType);
    void touchCollect(engine::Ref*, engine::ui::TouchEventType);
    void touchTrain(engine::Ref*, engine::ui::TouchEventType);
    void onClickBtnWeapon(engine::Ref*, engine::ui::TouchEventType);
    void touchBag(engine::Ref*, engine::ui::TouchEventType);
    void touchGuild(engine::Ref*, engine::ui::TouchEventType);
    // Asks for the guild's data or its lists; the window opens on the answer.
    void askGuild(bool inGuild);
    void openGuildWindow(int kind);
    void touchPetCollect(engine::Ref*, engine::ui::TouchEventType);
    void touchPVETestBtn(engine::Ref*, engine::ui::TouchEventType);
    void touchPVEMainBtn(engine::Ref*, engine::ui::TouchEventType);
    void touchThreeHero(engine::Ref*, engine::ui::TouchEventType);
    void touchLuckBag(engine::Ref*, engine::ui::TouchEventType);
    void touchEmail(engine::Ref*, engine::ui::TouchEventType);
    void touchFriend(engine::Ref*, engine::ui::TouchEventType);
    void touchLottery(engine::Ref*, engine::ui::TouchEventType);
    void touchSetting(engine::Ref*, engine::ui::TouchEventType);
    void touchRankingList(engine::Ref*, engine::ui::TouchEventType);
    void touchSocial(engine::Ref*, engine::ui::TouchEventType);
    void touchSevenDays(engine::Ref*, engine::ui::TouchEventType);
    // The sign-in window the bulletin pictures hand over to, unless a tutorial still runs.
    void openSevenDaysAfterPictures();
    void onClickSevenDaysActivity(engine::Ref*);
    void touchActivity(engine::Ref*, engine::ui::TouchEventType);
    // Asks for the activity list; its answer opens the activity panel on that page (-1 none,
    // -100 the second tab). False when the request was refused (the tip shows).
    bool askActivityPanel(int page);
    // Asks for the battle pass; the window opens on the answer that asks for it.
    void touchBattlePass(engine::Ref*, engine::ui::TouchEventType);
    // The battle-pass point follows the store's red-point rule.
    void updateBattlePassPoint();
    void touchFirstPay(engine::Ref*, engine::ui::TouchEventType);
    void touchShare(engine::Ref*, engine::ui::TouchEventType);
    // The course viewer, replacing an open one (the layout has no button for it).
    void touchCourse(engine::Ref*, engine::ui::TouchEventType);
    // A short-link reply arrived: the share window with it, at z-order 0.
    void updateGetShorLink(const std::string& reply);
    void touchLimitSale(engine::Ref*, engine::ui::TouchEventType);
    void onClickBtnPetEgg(engine::Ref*);
    // Asks for the egg machine's data; the machine opens on its answer. False when refused.
    bool askEggMachine();
    void openEggMachine();
    // The own island, opened on the answer to the island button's ask.
    void openWeaponIsland(bool own);
    void touchRoleInfo(engine::Ref*, engine::ui::TouchEventType);
    void touchInviteFriends(engine::Ref*, engine::ui::TouchEventType);
    void touchNewStore(engine::Ref*, engine::ui::TouchEventType);
    void touchLive(engine::Ref*, engine::ui::TouchEventType);
    void touchTomorrowGift(engine::Ref*, engine::ui::TouchEventType);
    void touchAnniversary(engine::Ref*, engine::ui::TouchEventType);
    void touchDiscord(engine::Ref*, engine::ui::TouchEventType);
    void touchJigsaw(engine::Ref*, engine::ui::TouchEventType);
    void touchBonusPool(engine::Ref*, engine::ui::TouchEventType);
    void touchLuckyDraw(engine::Ref*, engine::ui::TouchEventType);
    void touchLimitTimeRank(engine::Ref*, engine::ui::TouchEventType);
    void touchEnterCity(engine::Ref*, engine::ui::TouchEventType);
    void touchVIPView(engine::Ref*, engine::ui::TouchEventType);
    void touchGrowup(engine::Ref*, engine::ui::TouchEventType);
    // The placeholder mission list ("Mission").
    void touchMission(engine::Ref*, engine::ui::TouchEventType);
    void showJewelBox();
    void onTouchLuckBagBack(engine::Ref*, engine::ui::TouchEventType);
    // The luck-bag layer's layout while the layer is up (looked up: the layer closes itself).
    engine::Node* luckBagWebNode() const;
    void touchLuckBagWeb(engine::Ref*, engine::ui::TouchEventType);
    // The VIP button's opening, as a finished tap.
    void touchVIPView();

    // --- right bar and the operations other screens press
    static constexpr const char* kCommunityUrlKey = "COMMUNITY_INVITE_URL";
    void touchPay(engine::Ref*, engine::ui::TouchEventType);
    void touchAchievemtnt(engine::Ref*, engine::ui::TouchEventType);
    void touchHeroLuckBuff(engine::Ref*, engine::ui::TouchEventType);
    void onClickItemDetail(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickItemDetail(int itemId);
    void onClickExitEnhancePanel(engine::Ref*, engine::ui::TouchEventType);
    static void OpenActivityPanel(int page, engine::Node* parent = nullptr);
    // Neither the tutorial's steps nor its overlay on that lobby hold other popups back.
    static bool tutorialLetsPopupsShow(engine::Node& lobby);
    void openAnniversaryPanel(int tab);
    void updateLotteryPoint();

    // --- panel returns and popups
    static constexpr float kGuildTipSeconds = 2.5f;
    static constexpr float kGuildTipFadeSeconds = 0.5f;
    static constexpr float kRestrictionShowSeconds = 1.5f;
    static constexpr float kNewGrowupTipSeconds = 1.0f;
    void onKeyBannerClosed();
    void onLevelUpClosed();

    // --- red points
    void updateMoreModeRedPointForBtnBar();
    // Finds the nodes the frame's red points use (once per entry).
    void findFrameNodes();
    struct FrameNodes {
        bool found = false;
        engine::Node* anniversaryPoint = nullptr;
        engine::Node* luckBag = nullptr;
        engine::Node* luckyDraw = nullptr;
        engine::Node* luckyDrawPoint = nullptr;
        engine::Node* bonusPool = nullptr;
        engine::Node* bonusPoolPoint = nullptr;
        engine::Node* timedRanking = nullptr;
        engine::Node* timedRankingPoint = nullptr;
        engine::Node* discord = nullptr;
        engine::Node* discordPoint = nullptr;
        engine::Node* jigsaw = nullptr;
        engine::Node* seven = nullptr;
        engine::Node* sevenPoint = nullptr;
    } m_frameNodes;
    // The anniversary bar's places, from the client configuration on entry.
    std::vector<engine::Vec2> m_anniversaryPositions;

    // --- guides and the growth road
    void touchTrainGuide(engine::Ref*, engine::ui::TouchEventType);
    void openExpCardGuide();
    void touchGrowupToLevel(engine::Ref*, engine::ui::TouchEventType);
    void updateGrowupInfo();
    void pushReadStoryGetTipsHUD(int storyId);
    void showNewGrowupTaskTip();
    void hideNewGrowupTaskTip();

    // --- class-wide flags
    static inline bool m_bIsOpenReportTab = false;

    // --- members, in declaration order
    bool m_bKeyAnimPending = false;
    engine::Node* m_pChestKeySpines[3] = {nullptr, nullptr, nullptr};
    std::vector<std::vector<engine::Node*>> m_vecKeyGroupSpines;
    // The tutorial overlay (made through its neighbour).
    engine::Node* m_pUserGuide = nullptr;
    engine::Node* m_pUpgradeGuide = nullptr;
    engine::Node* m_pLimitSaleTimeText = nullptr;
    engine::Node* m_pChestTimeText = nullptr;
    engine::Node* m_pFirstWinButton = nullptr;
    engine::Node* m_pFirstWinTips = nullptr;
    engine::Node* m_pSpaceMask = nullptr;
    engine::Node* m_pLotteryPoint = nullptr;
    ui::neighbours::TeamPanel* m_pTeamPanel = nullptr;
    bool m_bFirstEnhanceInfo = true;
    engine::Node* m_pMoreModePoint = nullptr;
    std::vector<uint32_t> m_vecMoreModeRedPoints;
    engine::Timeline* m_pMainTimeline = nullptr;
    engine::Node* m_pRootNode = nullptr;
    engine::Node* m_pGoldenHornBar = nullptr;
    int32_t m_nMatchTypeTab = 0;
    float m_fReloginCountdown = kReloginOff;
    bool m_bRebattle = false;
    bool m_bRebattleReplay = false;
    engine::Node* m_pBattleButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    int32_t m_nJewelBoxResetHMS[3] = {-1, -1, -1};
    bool m_bAdReady = false;
    int32_t m_nAdTotalTimes = 0;
    int32_t m_nAdDailyTimes = 0;
    int64_t m_nAdCdTime = 0;
    bool m_bRoleJustCreated = false;
    std::map<int32_t, float> m_mapPiecesGetAnims;
    std::vector<int32_t> m_vecReadStoryTips;
    engine::Node* m_pActivityPoint = nullptr;
    engine::Node* m_pCommunityButton = nullptr;
    engine::Node* m_pInviteButton = nullptr;
    engine::Node* m_pVerificationButton = nullptr;
    engine::Node* m_pCollectButton = nullptr;
    engine::Node* m_pPetCollectButton = nullptr;
    engine::Node* m_pPetIdleButton = nullptr;
    engine::Node* m_pPveActiveButton = nullptr;
    engine::Node* m_pChickenButton = nullptr;
    engine::Node* m_pChickenTitleChicken = nullptr;
    engine::Node* m_pChickenTitleTime = nullptr;
    engine::Node* m_pChickenTitleSolo = nullptr;
    engine::Node* m_pChickenTitleAll = nullptr;
    engine::Node* m_pChickenDecor = nullptr;
    engine::Node* m_pChickenTag = nullptr;
    engine::Node* m_pPveMainPoint = nullptr;
    engine::Node* m_pBattlePassPoint = nullptr;
    engine::Node* m_pBattleGuide = nullptr;
    int64_t m_nLastTouchTime = 0;
    engine::EventListenerTouchOneByOne* m_pTouchListener = nullptr;
    engine::Node* m_pGrowupAnimNode1 = nullptr;
    engine::Node* m_pGrowupAnimNode2 = nullptr;
    bool m_bGrowupAnimPlaying = false;
    int32_t m_nGrowupAnimState = -1;
    float m_fTimeSinceEnter = 0.f;
    bool m_bMatchStarting = false;
    int32_t m_nSmallMatchType = -1;
    // The logins that succeeded on this lobby: a box about a failed one holds until the next.
    int m_loginSuccesses = 0;
    float m_fSmallMatchSeconds = 0.f;
    engine::Node* m_pSmallMatching = nullptr;
    engine::ui::Text* m_pSmallMatchingTime = nullptr;
    int32_t m_nPendingMapInfoId = -1;
    std::string m_strPendingMapInfoText;
    data::WorkshopMapPick m_pendingMapInfoMap;
    bool m_bOpenMapInfoReady = false;
    bool m_bOpenMapDetailReady = false;
    float m_fWaitMapInfoTime = 0.f;
    float m_fWaitMapDetailTime = 0.f;
    engine::RefPtr<engine::Node> m_pPendingMapDetailParent;
    int32_t m_nPendingRechargePage = -1;
    // The live list the lobby asked for (its button, the return from watching) and its waiting
    // box: only that answer opens the list; another one, unasked or for a list window closed
    // since, is dropped.
    // The lobby's requests, and their waits, end with it.
    ui::common::Asker m_asker{"MainScene", this};
    // The server's own word to the lobby (a match found, an anniversary opened, a bulletin).
    ui::common::NoticeDoor m_notices{this};
    // The points of the lobby's buttons.
    ui::common::RedrawDoor m_points{this, [this] { drawPoints(); },
                                    {&LogicEventSystem::SevenDaysInfoChange, &LogicEventSystem::DoubleRewardChange,
                                     &LogicEventSystem::BagRedPointUpdate, &LogicEventSystem::NewStoreRedPoint,
                                     &LogicEventSystem::BattlePassInfoChange, &LogicEventSystem::CustomHeadIconDownload,
                                     &LogicEventSystem::WeaponIslandTip, &LogicEventSystem::OpenPetLottery,
                                     &LogicEventSystem::MapOpenInfoUpdate, &LogicEventSystem::ActivityListChange,
                                     &LogicEventSystem::ActivityJigsaw, &LogicEventSystem::AnniversaryJigsaw}};
    // The store windows open over the lobby.
    ui::common::RedrawDoor m_openWindows{this, [this] { drawOpenWindows(); },
                                         {&LogicEventSystem::RechargeOpen, &LogicEventSystem::OpenAchievement,
                                          &LogicEventSystem::StoreOpen}};
    // The role header (and the open own profile) from the role store.
    ui::common::RedrawDoor m_header{this, [this] { updateRoleInfo(true); }, {&LogicEventSystem::RoleLevelInfoUpdate}};
    ui::common::RedrawDoor m_invite{this, [this] { updateInviteInfo(); }, {&LogicEventSystem::InviteRewardUpdate}};
    // The relogin's own wait (the role check to the lobby's data), and the match and room
    // requests' wait.
    LinkingHold m_reloginWait;
    LinkingHold m_matchWait;
    // The activity-mode button's picture as last loaded.
    const char* m_pActiveGameImage = nullptr;
    // The idle-loot marker's parts and the luck-bonus button, found once per entry.
    struct StayNodes {
        bool found = false;
        engine::Node* point = nullptr;
        engine::Node* num = nullptr;
        engine::Node* bar = nullptr;
        engine::Node* effect = nullptr;
        engine::Node* icon1 = nullptr;
        engine::Node* icon2 = nullptr;
        engine::Node* buff = nullptr;
        engine::Node* buffTag = nullptr;
    } m_stayNodes;
    // The stay stage's loot steps, refilled each frame into the same storage.
    std::vector<int64_t> m_stayLootSteps;

    // Widgets the wiring expected and did not find (logged once on enter).
    std::vector<std::string> m_missingWidgets;

protected:
    // The play-time overlay rides on this scene.
    bool hostsPlayTimeOverlay() const override { return true; }

private:
    void registerHandlers();
    void registerCallbacks();
    void wireWidgets();
    void wireSmallMatching();
    void arrive();
    void chooseEnhanceForAutoRun();
    void showMatchingView(int expectedSeconds);
    void endMapWaits();
    void endMapInfoWait();
    void endMapDetailWait();
    // Asks for the live list the lobby opens on its answer; false when it was not sent.
    bool askLiveList(int waitText);
    void openLiveList();
    void offerRejoin(int mapId);
    engine::Node* widget(const std::string& path) const;
    void fillHeadCell();
    // With two or more team members: offers to leave the team instead; true when it did.
    bool offerLeaveTeam();
    void updateExpBar();

    // The last room window opened, and whether it answers the matching codes itself.
    engine::RefPtr<engine::Node> m_pRoomWindow;
    bool m_bRoomHandlesMatchCodes = false;
    bool roomHandlesMatchCodes() const;
    // Removes the open room window: the one held, and a "CreateTeam" anywhere under the lobby.
    void removeRoomWindow();
    // The invitation list the lobby opened on an invitation: only that one is taken down when a
    // group opens or the pet hub opens; a list opened another way is its opener's.
    engine::RefPtr<engine::Node> m_pInviteList;
    bool inviteListUp() const;
    void removeInviteList();
    // The automatic cancel of the minimised matching went out for this matching.
    bool m_bSmallMatchCancelSent = false;
    engine::EventListenerKeyboard* m_pBackKeyListener = nullptr;
    // What the settings panel asks of the lobby while it is shown.
    friend struct MainSceneSeams;  // names the lobby's answers for the seam ledger
    struct Calls : ui::neighbours::LobbyCalls {
        MainScene* scene = nullptr;
        bool isMatching() override { return scene->m_nSmallMatchType >= 0; }
    } m_lobbyCalls;
    // A player's head touched in a store's cell, as the lobby's own head handlers take it.
    struct HeadCalls : ui::neighbours::PlayerHeadCalls {
        MainScene* scene = nullptr;
        void headTouched(engine::Node* head, bool mushroomGod) override;
    } m_headCalls;
};

namespace lobby {

// The tip of a text id, shown as a toast (and logged).
void showTip(int textId);
void showTipText(const std::string& text);
using nodes::text;
// The refused-send answer: the network-error tip.
void refusedSend(const char* what);
// The first bytes of a UTF-8 text, at most `maxBytes`, never ending inside a character.
std::string cutUtf8(const std::string& s, size_t maxBytes);
// The tournament button's text for the seconds left until sign-up ends.
std::string tournamentCountdown(int64_t remaining, const std::string& name);
// A table text as a number: leading digits, saturated to 32 bits; anything else gives 0.
int32_t toInt(const std::string& text);
// The same saturated to 64 bits.
int64_t toInt64(const std::string& text);

}  // namespace lobby
