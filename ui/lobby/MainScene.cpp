#include "ui/lobby/MainScene.h"
#include "ui/lobby/LobbyJumpAnswer.h"
#include "ui/lobby/LobbyOwnWindows.h"
#include "ui/lobby/LobbyStoreNotices.h"

#include <new>

#include "activity/activity.pb.h"
#include "city/city.pb.h"
#include "mapinfo/SMapInfo.h"
#include "common/common.pb.h"
#include "data/LobbyNeighbours.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/team/CTeamMgr.h"
#include "data/text/MissingTexts.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/LogicNet.h"
#include "session/Netpas.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/GoldenHorn.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/scene/SceneManager.h"
#include "util/Neighbour.h"

namespace lobby {

void showTipText(const std::string& t) {
    engine::log("MainScene tip: %s\n", t.c_str());
    MessageTip::CreateTips(t);
}

void showTip(int textId) {
    engine::log("MainScene tip %d\n", textId);
    MessageTip::CreateTips(texts::tipText(textId));
}

void refusedSend(const char* what) {
    engine::log("MainScene: %s not sent, the logic connection refused it\n", what);
    showTip(MainScene::kTipNetworkError);
}

}  // namespace lobby

namespace {

using ui::neighbours::Neighbour;

constexpr int kReturnTargetRoomLobby = 2;
constexpr int kReturnTargetRoomLobby2 = 3;
constexpr int kReturnTargetPve = 4;
constexpr int kReturnTargetObserve = 1;
constexpr int kTextObserveLinking = 80001;

}  // namespace

// Answered by the lobby scene while it runs: its settings-panel calls, the touched heads,
// the scene manager's entry call and the golden-horn bar. Each list names every default-bodied method of its interface; the
// compiler tells which of them MainScene overrides.
struct MainSceneSeams {
    // From the lobby's entry to its exit, as its own calls are installed.
    static bool slotRunning() {
        return dynamic_cast<MainScene::Calls*>(Neighbour<ui::neighbours::LobbyCalls>::installed()) != nullptr;
    }
    static inline const bool lobbyCalls = Neighbour<ui::neighbours::LobbyCalls>::answeredWhile<MainScene::Calls>(
        "MainScene", {SEAM_ANSWERS(MainScene::Calls, isMatching)});
    // The jumps are answered from the lobby's entry to its exit.
    static inline const bool jumps =
        Neighbour<ui::neighbours::LobbyJumpCalls>::answeredWhile<lobby::LobbyJumpAnswer>(
            "MainScene", {SEAM_ANSWERS(lobby::LobbyJumpAnswer, jumpUIByType), SEAM_ANSWERS(lobby::LobbyJumpAnswer, splitJumpText),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, jumpWebViewByUrl), SEAM_ANSWERS(lobby::LobbyJumpAnswer, touchOpener),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, openPetIdle), SEAM_ANSWERS(lobby::LobbyJumpAnswer, lobbyRunning),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, lobbyChild),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, playRechargeGiftAnimation),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, openExpCardGuide),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, openActivityPanel),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, openRechargePage),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, openRecharge),
                          SEAM_ANSWERS(lobby::LobbyJumpAnswer, openItemDetail)});
    static inline const bool heads = Neighbour<ui::neighbours::PlayerHeadCalls>::answeredWhile<MainScene::HeadCalls>(
        "MainScene", {SEAM_ANSWERS(MainScene::HeadCalls, headTouched)});
    static inline const bool entry = korvo_util::seams::answeredWhile(
        typeid(MainSceneEntry), "MainScene", &slotRunning, {SEAM_ANSWERS(MainScene, setRebattleRequest)});
    static inline const bool goldenHorn =
        korvo_util::Slots<ui::common::GoldenHornSlot>::filledWhile("MainScene", &slotRunning, &ui::common::GoldenHornSlot::sink);
};

MainScene* MainScene::create() {
    auto* scene = new (std::nothrow) MainScene();
    if (scene == nullptr) return nullptr;
    if (!scene->init()) {
        delete scene;
        return nullptr;
    }
    scene->setName(scene->getKind());
    scene->autorelease();
    return scene;
}

MainScene::MainScene() {
    // Its leave takes the pet hub and its windows down with it, which still tell the server.
    setLeaveMessages(CPetFightingModel::hubLeaveMessages());
    CTeamMgr::Instance();
    m_vecMoreModeRedPoints.assign(6, 0);
    m_vecReadStoryTips.clear();
}

MainScene::~MainScene() {
    delete m_pTeamPanel;
    m_pTeamPanel = nullptr;
    if (&Neighbour<ui::neighbours::LobbyCalls>::get() == &m_lobbyCalls) Neighbour<ui::neighbours::LobbyCalls>::install(nullptr);
    if (Neighbour<ui::neighbours::PlayerHeadCalls>::installed() == &m_headCalls)
        Neighbour<ui::neighbours::PlayerHeadCalls>::install(nullptr);
    // The growth road's cached pages go with the lobby.
    Neighbour<ui::neighbours::LobbyFeatureCalls>::get().dropGrowupLayoutCache();
}

engine::Node* MainScene::widget(const std::string& path) const {
    return m_pRootNode != nullptr ? m_pRootNode->getChildByPath(path) : nullptr;
}

void MainScene::registerHandlers() {
    // Each runs as a notice of the lobby, and not once the lobby is cut (being left).
    auto hear = [this]<class M>(void (MainScene::*handler)(const M&)) {
        m_notices.onMessage<M>([this, handler](const M& m) { (this->*handler)(m); });
    };
    // Answers that are also the server's word on the player's state, whoever asked: the match
    // found (for every member of the group), the watch begun, the player's settings, the
    // blessing donations.
    auto hearState = [this]<class M>(void (MainScene::*handler)(const M&)) {
        m_notices.onStateAnswer<M>([this, handler](const M& m) { (this->*handler)(m); });
    };
    hearState(&MainScene::processSMatchStart);
    hearState(&MainScene::processSMatchObserveStart);
    hear(&MainScene::processSActivityBulletinTextNotice);
    hearState(&MainScene::processSSettingInfo);
    hearState(&MainScene::processSSyncPlyBlessingDonate);
    hear(&MainScene::processSSyncAnniversarySystemOpen);
    hear(&MainScene::processSPlayAnniversaryFightReport);
}

void MainScene::registerCallbacks() {
    // The lobby's notices: what a store or a window tells it that it did not ask for. Once the
    // lobby is cut (being left) it hears none of them. What it only draws is its points' door.
    auto call = [this](bool (MainScene::*f)(const LogicEventArgs&)) {
        return [this, f](const LogicEventArgs& a) { return (this->*f)(a); };
    };
    m_notices.onEvent(&LogicEventSystem::PanelClosed, call(&MainScene::onPanelClosed));
    m_notices.onEvent(&LogicEventSystem::GMSwitch, call(&MainScene::onGMSwitch));
    // The next three are the server's word on the player's state, heard whoever asked: a chat
    // line reaches every member of its channel, the sender too, and a history read lists the
    // lines held; a system message is pushed to every player and a mail read tells the same
    // count; a group that opens opens for every member, the one whose request opened it too.
    m_notices.onStateEvent(&LogicEventSystem::ChatMessageUpdate, call(&MainScene::onGetMessage));
    m_notices.onStateEvent(&LogicEventSystem::SystemMessageUpdate, call(&MainScene::onGetSystemMessage));
    m_notices.onStateEvent(&LogicEventSystem::GroupOpen, call(&MainScene::onGroupOpen));
    m_notices.onEvent(&LogicEventSystem::GroupInvite, call(&MainScene::onGroupInvite));
    // A login's result is the session's state, whoever sent it (the start scene, a reconnect).
    m_notices.onStateEvent(&LogicEventSystem::LoginResult, call(&MainScene::OnLoginSuccess));
    // The guide's steps as the server keeps them, synced after every step whoever sent it.
    m_notices.onStateEvent(&LogicEventSystem::UserGuideUpdate, call(&MainScene::onUserGuideUpdate));
    m_notices.onEvent(&LogicEventSystem::EnterExercise, call(&MainScene::onEnterPractice));
    // The jewel box's state, synced and told after an opening whoever opened it.
    m_notices.onStateEvent(&LogicEventSystem::JewelBoxDataSync, [this](const LogicEventArgs&) {
        showJewelBoxPanel(false);
        return true;
    });
    m_notices.onStateEvent(&LogicEventSystem::OpenJewelBoxResult, [this](const LogicEventArgs&) {
        showJewelBoxPanel(false);
        return true;
    });
    // The seven days' activity opened is the server's word, whichever request it came after.
    m_notices.onStateEvent(&LogicEventSystem::SevenDaysOpen, call(&MainScene::onSevenDaysOpen));
    // The room server's code tells the player's one match search and group, whichever window
    // or member sent the request: a search the group's leader began shows on every member, a
    // refusal ends the lobby's wait and the return target whoever asked, and the server's end of
    // the game comes unasked.
    m_notices.onStateEvent(&LogicEventSystem::TeamErrorCode, call(&MainScene::processSErrorCode));
    // The cards and pets as the server syncs them after any change (an item used, a growth, an
    // enhance), whoever asked.
    m_notices.onStateEvent(&LogicEventSystem::EnhanceInfoUpdate, call(&MainScene::onEnhanceInfoUpdate));
    // The guild's state: its lists, the own guild, a leave, told to whichever window asked; the
    // guild windows over the lobby follow it.
    m_notices.onStateEvent(&LogicEventSystem::OpenClan, call(&MainScene::onOpenClan));
    // The tasks' progress, a daily reset and the task list hold whoever asked for them.
    m_notices.onStateEvent(&LogicEventSystem::TaskInfoUpdate, call(&MainScene::onUpdateTaskInfo));
    m_notices.onEvent(&LogicEventSystem::ActivityPanelClosed, call(&MainScene::onShowActivityBulletinPicture));
    // The ads' counts come with the share data's sync, whoever asked.
    m_notices.onStateEvent(&LogicEventSystem::MushroomAdResult, call(&MainScene::onMushroomAdEvent));
    m_notices.onEvent(&LogicEventSystem::ExpCardCreate, call(&MainScene::onClickCreateForExpCard));
    // The group's search ended for every member, whoever cancelled it.
    m_notices.onStateEvent(&LogicEventSystem::MatchingCancel, call(&MainScene::onSmallMatch));
    // The group is gone, whoever left it: the room's growth-task tip goes with it.
    m_notices.onStateEvent(&LogicEventSystem::QuitGroupRoom, [this](const LogicEventArgs&) {
        hideNewGrowupTaskTip();
        return true;
    });
    // The store lists a jump's recharge product waited for went with the connection: the next
    // open of the store starts plain (the map waits and the live list end with their asks).
    m_notices.onEvent(&LogicEventSystem::LogicNetClosed, [this](const LogicEventArgs&) {
        m_nPendingRechargePage = -1;
        return true;
    });
    m_notices.onEvent(&LogicEventSystem::EnhancePanelClosed, call(&MainScene::freshPetWeaponData));
    m_notices.onEvent(&LogicEventSystem::ShowRestrictionView, call(&MainScene::onShowRestrictionView));
    m_notices.onEvent(&LogicEventSystem::ShowHeroExpView, call(&MainScene::onShowHeroExpView));
    m_notices.onEvent(&LogicEventSystem::ShowCreativeInfo, call(&MainScene::onShowCreativeInfoView));
    m_notices.onEvent(&LogicEventSystem::PublishDynamicTip, call(&MainScene::onShowPublishDynamicTip));
    m_notices.onEvent(&LogicEventSystem::MapIsOld, call(&MainScene::onMapIsOld));
    // A ranking place told while the lobby is up shows as it would on the next entry.
    m_notices.onEvent(&LogicEventSystem::MapRankNotice, [this](const LogicEventArgs&) {
        onGetOnTheRankingList();
        return true;
    });
    // Present-only sets: a set the bus does not have is skipped.
    m_notices.onEvent(&LogicEventSystem::MatchSignUp, call(&MainScene::onShowMatchSignUp));
    // The reward boxes and the VIP level are synced whoever asked.
    m_notices.onStateEvent(&LogicEventSystem::FightRewardBoxSync, [this](const LogicEventArgs&) {
        refreshFightPoint();
        if (m_pTeamPanel != nullptr) m_pTeamPanel->initBox();
        return true;
    });
    m_notices.onStateEvent(&LogicEventSystem::VIPInfoChange, call(&MainScene::onVIPDataChanged));
    m_notices.onEvent(&LogicEventSystem::AnniversaryWebShare, call(&MainScene::onAnniversaryWebShare));
    m_points.open();
    m_openWindows.open();
    m_header.open();
    m_invite.open();
}

// Every point and mark of the lobby's buttons from the stores, on any of their events.
void MainScene::drawPoints() {
    drawSevenDaysPoint();
    refreshActivityPoint();
    updateJigsawPoint();
    updateAnniversaryPoint(0.f);
    onUpdateBagPoint(LogicEventArgs());
    onUpdateNewStoreRedPoint(LogicEventArgs());
    updateBattlePassPoint();
    fillHeadCell();
    onWeaponIslandTip(LogicEventArgs());
    onOpenPetLottery(LogicEventArgs());
    updateActiveGameImage(0.f);
}

// The recharge, achievement and market windows open over the lobby, from their stores.
void MainScene::drawOpenWindows() {
    onRechargeOpen(LogicEventArgs());
    onOpenAchievement(LogicEventArgs());
    drawMarket();
}

void MainScene::onEnter() {
    CommonScene::onEnter();
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"Gui/icon_editor.plist", "Gui/icon_pet.plist"})
        if (engine::FileUtils::getInstance().isFileExist(sheet)) frames.addSpriteFramesWithFile(sheet);
    registerHandlers();
    registerCallbacks();
    m_lobbyCalls.scene = this;
    Neighbour<ui::neighbours::LobbyCalls>::install(&m_lobbyCalls);
    m_headCalls.scene = this;
    Neighbour<ui::neighbours::PlayerHeadCalls>::install(&m_headCalls);
    lobby::installLobbyJumpAnswer();
    lobby::installOwnWindows(*this);
    lobby::hearStoreNotices(*this);
    ui::common::setGoldenHornSink([](const std::string& t) { MainScene::AddGoldenHorn(t); });
    CTeamMgr::ClearTeamMessages();

    const char* layout = ReadIniConfig::USE_NEW_MAINSCENE ? "Gui/MainScene_01.csb" : "Gui/MainScene.csb";
    m_pRootNode = HelpFunc::CreateScenePart(layout, false);
    if (m_pRootNode == nullptr) {
        engine::log("MainScene: layout %s could not be loaded; the lobby shows nothing\n", layout);
    } else {
        HelpFunc::ResetRootSize(m_pRootNode);
        if (engine::Node* root = m_pRootNode->getChildByName("Root")) HelpFunc::RePosAsMM(root);
        CommonScene::addChild(m_pRootNode, 0, engine::Node::kInvalidTag, "MainScene");
        m_pMainTimeline = engine::LayoutLoader::createTimeline("Gui/MainScene.csb");
        if (m_pMainTimeline != nullptr) m_pRootNode->runAction(m_pMainTimeline);
    }

    wireWidgets();
    wireSmallMatching();
    if (ReadIniConfig::USE_NEW_MAINSCENE) {
        initPlayerInfo();
        initMoreMode();
        initNewBoxButton();
    }
    m_pMoreModePoint = widget("Root/BtnBar_2/Btn_More/Point");
    findFrameNodes();
    onUpdateBagPoint(LogicEventArgs());
    onUpdateNewStoreRedPoint(LogicEventArgs());
    updateAnniversaryPoint();
    updateRoleInfo(true);
    m_bRoleJustCreated = false;

    arrive();

    showUserGuide();
    showGuildReward();
    showUpgradeGuide();
    showGetMonthCard();
    CStoreDataInfoMgr::Instance()->checkAllRechargeGiftPackage();

    m_pBackKeyListener = ui::common::addBackKeyListener(
        this, [this] { exitButtonSimulate(nullptr, engine::ui::TouchEventType::Ended); });

    SceneManager* sm = SceneManager::Instance();
    sm->m_strBGMName = "event:/BGM/main_bg";
    sm->playMusic(true);

    // The season settlement shows once: the store drops its record whether or not the window
    // could be built.
    auto& role = RoleInfoManager::s_Instance;
    role.showPendingSeasonResult();

    Netpas::getInstance()->sendGetLocalIP();
    if (sm->IsReachAntiAddictionTime()) sm->OnReachAntiAddictionTime(LogicEventArgs());
    if (sm->IsReachOnlineReminderTime()) sm->OnReachOnlineReminderTime(LogicEventArgs());

    freshEnhanceRedPointUpdate();
    freshPetRedPointUpdate();
    updateStayingFlag();
    updateBattlePassPoint();

    m_pTouchListener = engine::EventListenerTouchOneByOne::create();
    m_pTouchListener->setSwallowTouches(false);
    m_pTouchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(m_pTouchListener, -1);

    clearUnusedTextures();

    m_bAdReady = false;
    if (DeviceManager::s_Instance.HasAD()) {
        if (SDKManager* sdk = SDKManager::current()) sdk->couldPlayAd(102, static_cast<SDKManager::ADPlacement>(3));
    }
    if (const auto* ad = role.m_lotteryAd.get()) {
        m_nAdTotalTimes = static_cast<int32_t>(ad->totaltimes());
        m_nAdDailyTimes = static_cast<int32_t>(ad->dailytimes());
        m_nAdCdTime = static_cast<int64_t>(ad->sharecdtime());
    }

    auto& social = korvo_util::Neighbour<data::SocialStoreNeighbour>::get();
    social.CheckNewFriendTip();
    // The online-time activities count the lobby's seconds, on its own timer.
    engine::Node::schedule([](float) { korvo_util::Neighbour<data::ActivityStoreNeighbour>::get().updateOnlineActivity(); },
                           1.0f, kOnlineActivityTimer);
    showNewFightRewardBoxAnim();
    onGetOnTheRankingList();

    if (auto* chatTeam = dynamic_cast<engine::ui::Widget*>(widget("Root/ChatTeam"))) {
        chatTeam->setVisible(false);
        chatTeam->setTag(2);
        chatTeam->addTouchEventListener([this](engine::Ref* s, engine::ui::TouchEventType t) { touchGlobalChat(s, t); });
    } else {
        m_missingWidgets.push_back("Root/ChatTeam");
    }
    if (!m_missingWidgets.empty() && m_pRootNode != nullptr) {
        std::string list;
        for (const auto& p : m_missingWidgets) list += (list.empty() ? "" : ", ") + p;
        engine::log("MainScene: the layout lacks %zu widget(s): %s\n", m_missingWidgets.size(), list.c_str());
    }
}

void MainScene::arrive() {
    SceneManager* sm = SceneManager::Instance();
    if (sm->m_bEnterLobbyFlag) {
        // The role check runs on its own: a refusal only logs, and the countdown falls back.
        if (!askRoleCheck(sm->m_strReconnUserId, sm->m_strReconnToken))
            engine::log("MainScene: CCheckCreateRole not sent\n");
        m_fReloginCountdown = kReloginSeconds;
        m_reloginWait.hold(lobby::text(kTextLinking), false);
        if (m_pRootNode != nullptr) m_pRootNode->setVisible(false);
        return;
    }
    if (m_bRebattle) {
        if (ReadIniConfig::AUTO_RUN && m_bRebattleReplay) {
            auto recent = ReplaySystem::getInstance()->recentList();
            if (recent.empty()) {
                ReadMatchTypeInfo();
                MatchUp();
            } else {
                StartReplay(recent.back().path.c_str());
            }
        } else if (ReadIniConfig::AUTO_RUN) {
            chooseEnhanceForAutoRun();
            scheduleOnce(
                [this](float) {
                    ReadMatchTypeInfo();
                    MatchUp();
                },
                1.0f, "DelayAutoRun");
        } else {
            auto* recover = new pto::room::CRecoverGroup();
            recover->set_version(ReadIniConfig::MATCH_VERSION);
            CTeamMgr* team = CTeamMgr::Instance();
            recover->set_groupid(static_cast<uint32_t>(team->m_groupId));
            recover->set_mapid(static_cast<uint64_t>(static_cast<int64_t>(team->m_mapId)));
            if (!LogicNet::Instance()->SendCmd(recover)) engine::log("MainScene: CRecoverGroup not sent\n");
        }
    }
    switch (sm->m_iLobbyReturnTarget) {
        case kReturnTargetRoomLobby:
        case kReturnTargetRoomLobby2:
            openGameLobby();
            break;
        case kReturnTargetPve:
            touchPVEMainBtn(nullptr, engine::ui::TouchEventType::Ended);
            break;
        case kReturnTargetObserve:
            askLiveList(kTextObserveLinking);
            break;
        default:
            break;
    }
    sm->m_iLobbyReturnTarget = 0;
    m_fReloginCountdown = kReloginOff;
    if (m_pRootNode != nullptr) m_pRootNode->setVisible(true);
}

void MainScene::chooseEnhanceForAutoRun() {
    // The clock picks the cards, so that successive automatic runs play different ones.
    auto& store = korvo_util::Neighbour<data::EnhanceStoreNeighbour>::get();
    const int64_t s = CTimeMgr::Instance()->GetCurTime() / 1000;
    const auto pick = [s](size_t n) { return static_cast<size_t>(((s % static_cast<int64_t>(n)) + n) % n); };
    constexpr int kFirstSlotType = 101;
    constexpr int kPetSlotType = 105;
    for (int t = kFirstSlotType; t < store.slotTypeCount(); ++t) {
        const int main = store.GetMainChooseCardId(t);
        if (t == kPetSlotType && main >= 1) {
            const std::vector<int32_t> slaves = store.getEnchanceSlaveIds(main);
            if (!slaves.empty()) {
                store.setEnchanceSlave(main, 1, -1);
                if (slaves.size() >= 2) store.setEnchanceSlave(main, 2, slaves[pick(slaves.size() - 1)]);
                continue;
            }
        } else if (store.IsSkinType(t)) {
            continue;
        }
        const std::vector<int32_t> open = store.GetOpenEnhanceInfos(t);
        if (open.empty()) continue;
        const int32_t id = open[pick(open.size())];
        if (id != main) store.ChooseEnhance(id, 0, false);
    }
}

void MainScene::onExit() {
    CommonScene::onExit();
    m_notices.close();
    if (m_pTouchListener != nullptr) {
        engine::Director::getInstance().getEventDispatcher().removeEventListener(m_pTouchListener);
        m_pTouchListener = nullptr;
    }
    m_frameNodes = FrameNodes{};
    ui::common::setGoldenHornSink(nullptr);
    Neighbour<ui::neighbours::LobbyCalls>::install(nullptr);
    if (Neighbour<ui::neighbours::PlayerHeadCalls>::installed() == &m_headCalls)
        Neighbour<ui::neighbours::PlayerHeadCalls>::install(nullptr);
    lobby::uninstallLobbyJumpAnswer();
    lobby::uninstallOwnWindows();
    lobby::stopStoreNotices(*this);
    engine::Node::unschedule(kOnlineActivityTimer);
}

void MainScene::initPlayerInfo() {
    delete m_pTeamPanel;
    m_pTeamPanel = Neighbour<ui::neighbours::TeamRoomCalls>::get().createTeamPanel();
    engine::Node* container = widget("Root/Team/Hero_Info");
    if (container == nullptr) {
        engine::log("MainScene: the new layout has no Root/Team/Hero_Info; the team panel is not laid out\n");
        return;
    }
    if (m_pTeamPanel != nullptr) m_pTeamPanel->initLayer(container);
}

// The head carries the player and the kind of touch, as the handlers read them.
void MainScene::HeadCalls::headTouched(engine::Node* head, bool mushroomGod) {
    if (head == nullptr || scene == nullptr) return;
    if (mushroomGod)
        scene->onClickHeadIconForMushGod(head, engine::ui::TouchEventType::Ended);
    else
        scene->onClickHeadIcon(head, engine::ui::TouchEventType::Ended);
}

