/*
 * Builds the game-over panel and the page together, both hidden, and then reveals them in turn
 * from callbacks. After initLayer has attached the parts, onCaptureScreenSuccess shows the panel
 * and plays its Birth timeline, while a referee goes straight to the page. The timeline's "play"
 * event and the match summary in the role store are the two cues that revealRewards combines.
 * Closing the panel passes through onClickSubClose and onMVPHUDClose, which hides the panel, shows
 * the page and schedules the fight level animation. init has to run before initLayer because it
 * registers the notices that feed the parts, and deInit takes these away again.
 */
#include "battle/ui/BattleResult2.h"

#include <functional>

#include "battle/ui/BattleResultMVP.h"

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ResultSupport.h"
#include "battle/view/ViewLinks.h"
#include "config/achieve/AchieveRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "mapeditor/mapeditor.pb.h"
#include "net/ini/ReadIniConfig.h"
#include "session/LogicNet.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "util/TextFormatUtil.h"

using engine::ui::TouchEventType;
using resultui::bindTouch;
using resultui::child;
using resultui::setText;
using resultui::show;
using resultui::text;

// Points at the screen constructed last and doesn't own it; null when that screen is gone.
BattleResult2* BattleResult2::s_pInstance = nullptr;

namespace {
auto& results() { return ui::neighbours::BattleResults::get(); }
// The handlers act on the end of a touch, so one press gives one action. The back key and the
// season result's close pass Ended by hand to get through the same test.
bool result2Ended(TouchEventType t) { return t == TouchEventType::Ended; }
// Can be null, so callers test it before asking for the mode or the level.
const BattleManager* battle() { return BattleManager::ConstInstance(); }
}  // namespace

BattleResult2* BattleResult2::create() { return engine::createObject<BattleResult2>(); }

BattleResult2::BattleResult2() { s_pInstance = this; }

BattleResult2::~BattleResult2() {
    deInit();
    // A newer screen may have been constructed before this one is destroyed. Without the
    // comparison its pointer would be cleared here.
    if (s_pInstance == this) s_pInstance = nullptr;
}

// Each callback captures this, so the registrations must not outlive the screen; deInit drops
// them, and the flag set at the end tells it that there is something to drop.
bool BattleResult2::init() {
    m_notices.emplace(this);
    // What the server tells of the ended match: the experience it gave, the protection of its
    // stars; and the season result's close, which closes the sub page.
    m_notices->onStateEvent(&LogicEventSystem::RoleExpChange, [this](const LogicEventArgs& a) { m_rewardPage.onGetExp(a); });
    m_notices->onStateEvent(&LogicEventSystem::ProtectStarCardUsed,
                       [this](const LogicEventArgs& a) { m_saveStarCard.processSUseProtectStarCard(a); });
    m_notices->onEvent(&LogicEventSystem::PanelClosed, [this](const LogicEventArgs& a) { onPanelClosed(a); });
    m_notices->onMessage<pto::common::SSyncFightLevel>([this](const pto::common::SSyncFightLevel& m) {
        // The part takes a general message pointer, so the plain message is wrapped in a local
        // view. The pointer is valid during the call and must not be kept by the handler.
        auto view = pto::StockMessage<pto::common::SSyncFightLevel>::borrow(m);
        m_fightLevelPanel.processSSyncFightLevel(&view, nullptr);
    });
    bestPlayersAsk().join(m_gameOverAsker, {}, [this](const pto::room::SGameOver& m) {
        auto view = pto::StockMessage<pto::room::SGameOver>::borrow(m);
        m_playerList.processSGameOver(&view, nullptr);
    });
    m_initRegistered = true;
    return true;
}

// May run more than once: the flag lets the notices and the ask be ended a single time, while the
// update is unscheduled on each call, also when init never got to registering.
void BattleResult2::deInit() {
    if (m_initRegistered) {
        m_initRegistered = false;
        m_notices.reset();
        m_gameOverAsker.end();
    }
    unscheduleUpdate();
}

// Read twice, for the node in initLayer and for its timeline in onCaptureScreenSuccess. Changing
// m_needShowExpBar between the two would pair the node of one layout with the timeline of the
// other.
std::string BattleResult2::getLayoutName() const {
    return m_needShowExpBar ? "Gui/GameOver_1.csb" : "Gui/GameOver.csb";
}

// Both values are stored before the build, which picks the layout by the first and looks the
// summary up by the second.
bool BattleResult2::initLayer(bool needShowExpBar, uint64_t matchId) {
    m_needShowExpBar = needShowExpBar;
    m_matchId = matchId;
    return initLayer();
}

// Looked up on each call rather than kept, so a summary that the store replaces is seen at the
// next draw. Null until the store has one for this match.
const pto::common::SSyncGameOverInfo* BattleResult2::getGameOverInfo() const {
    return RoleInfoManager::s_Instance.matchSummary(m_matchId);
}

// Null without a network manager, or when no player info belongs to the own seat; callers then
// leave the own rank and statistics out.
const PlayInfo* BattleResult2::ownPlayer() {
    NetworkStatusManager* net = NetworkStatusManager::getSingleton();
    return net != nullptr ? PlayerInfoManager::Instance().getPlayInfoByIndex(net->m_iPlayerIndex) : nullptr;
}

// Writes `won` just when it returns true, so callers start it at false. Null may be passed when
// the mode alone matters, as onClickSubClose does.
bool BattleResult2::isVictoryModeLevel(bool* won) {
    const BattleManager* b = battle();
    const LogicPlayMgr* play = b != nullptr ? b->getLogicPlayMgr() : nullptr;
    if (play == nullptr) return false;
    const LogicPlayMgr::LevelData* level = play->curLevel();
    if (!play->IsVictoryMode(level)) return false;
    if (won != nullptr) *won = level != nullptr && level->isVictory;
    return true;
}

// The order matters: the parts get their nodes before the redraw door opens, the own rank is set
// before the mask and the static screen use it, and both layouts are hidden before either way of
// revealing them is started. False means that the base layer or the page's Root could not be set
// up.
bool BattleResult2::initLayer() {
    if (!initBaseLayer("battleResult.png")) return false;
    // The panel isn't attached to the page yet. The call is repeated once attach succeeds, so that
    // the card works on the node the panel holds from then on.
    m_saveStarCard.init(m_fightLevelPanel.node());
    if (DeviceManager::s_Instance.HasAD()) {
        m_saveStarCard.askVideoAvailability();
    }
    // Both flags start clear. A leftover m_rewardsShown would make revealRewards return at once
    // and the rewards would never enter.
    m_rewardCue = false;
    m_rewardsShown = false;

    m_layout = HelpFunc::CreateUINode("Gui/BattleResult_0.csb", true);
    m_pageRoot = child(m_layout, "Root");
    if (m_pageRoot == nullptr) {
        engine::log("BattleResult2: the page layout has no Root\n");
        // The layout isn't a child of the screen yet, so the pointer is dropped instead of being
        // kept past the failed build.
        m_layout = nullptr;
        return false;
    }
    addChild(m_layout, 0, "BattleResult");
    scheduleUpdate();
    initScreenshot(m_layout);

    m_playerList.attach(m_layout, m_pageRoot);
    m_playerList.initPlayerList();
    m_playerList.initPlayerListData();
    if (m_fightLevelPanel.attach(m_pageRoot, m_layout)) m_saveStarCard.init(m_fightLevelPanel.node());
    m_rewardPage.refreshDoubelReward();
    // From here a store change can call drawStoreParts, which draws into the player list and the
    // card, so those are set up first.
    m_redraw.open();

    // The MVP tab page.
    if (engine::Node* mvp = child(m_layout, "Root/Page/Mvp")) {
        PlayerInfoManager& players = PlayerInfoManager::Instance();
        BattleDataManager& stats = BattleDataManager::Instance();
        // Gathers the players put on this tab, the best one and the title holders; the tips line
        // below is made from them.
        std::vector<const PlayInfo*> shown;
        engine::Node* mvpCell = mvp->getChildByName("Cell_MVP");
        const int mvpSeat = stats.getMvpIndex();
        const PlayInfo* best = mvpSeat != BattleDataManager::kNobody ? players.getPlayInfoByIndex(mvpSeat) : nullptr;
        if (best != nullptr) {
            show(mvpCell, true);
            resultui::showAt(mvpCell, "Btn_Follow", false);
            resultui::showAt(mvpCell, "Signature", false);
            resultui::setTextAt(mvpCell, "Name", RoleInfoManager::getSimpleName(best->common.nickName));
            resultui::setTextAt(mvpCell, "Num", std::to_string(best->score));
            shown.push_back(best);
            // Mates are the others of the best player's camp, and two cells exist for them. With
            // one mate, cell 1 is filled and cell 2 hidden (2 <= 1 fails); with three, the third
            // isn't listed; with none, the whole Party node is hidden.
            std::vector<const PlayInfo*> mates;
            for (const PlayInfo* p : players.getAllInfos())
                if (p != nullptr && p != best && p->common.camp == best->common.camp) mates.push_back(p);
            resultui::showAt(mvpCell, "Party", !mates.empty());
            for (int i = 1; i <= 2; ++i) {
                engine::Node* cell = child(mvpCell, "Party/Cell_" + std::to_string(i));
                const bool has = static_cast<size_t>(i) <= mates.size();
                show(cell, has);
                if (has) resultui::setTextAt(cell, "Name", RoleInfoManager::getSimpleName(mates[i - 1]->common.nickName));
            }
        } else {
            show(mvpCell, false);
        }
        for (int i = 1; i <= 2; ++i) {
            engine::Node* cell = mvp->getChildByName("Cell_" + std::to_string(i));
            resultui::showAt(cell, "Btn_Follow", false);
            const auto* title = stats.getThreeTitle(i);
            // A title that nobody won hides its cell, so the tab shows between zero and two title
            // cells.
            if (title == nullptr || title->seatIndex == BattleDataManager::kNobody) {
                show(cell, false);
                continue;
            }
            show(cell, true);
            const PlayInfo* holder = players.getPlayInfoByIndex(title->seatIndex);
            if (holder == nullptr) continue;
            resultui::setTextAt(cell, "Name", RoleInfoManager::getSimpleName(holder->common.nickName));
            // Title names lie 150 above the title's index in the text table: title 4 reads text
            // 154.
            resultui::setTextAt(cell, "Tag", text(title->titleIndex + 150));
            std::string num;
            // Title 4 has no single value and shows kills, deaths and assists, such as 7/2/5. The
            // others show their value cut to a whole number, so 1234.9 would read 1234, and a
            // title without data gets an empty text.
            if (title->titleIndex == 4) {
                num = std::to_string(holder->kills) + "/" + std::to_string(holder->deaths) + "/" +
                      std::to_string(holder->assists);
            } else if (const auto* data = stats.getTitleData(title->titleIndex)) {
                num = std::to_string(static_cast<long long>(data->value));
            }
            resultui::setTextAt(cell, "Num", num);
            shown.push_back(holder);
        }
        std::vector<std::string> names;
        for (const PlayInfo* p : shown)
            if (battleresult::PlayerList::canBeRecommended(p)) names.push_back(RoleInfoManager::getSimpleName(p->common.nickName));
        engine::Node* tips = mvp->getChildByName("Tips");
        if (names.empty()) {
            show(tips, false);
        } else {
            std::string joined;
            // The separator goes in front of every name but the first: A and B give "A, B",
            // followed by a space and text 190.
            for (size_t i = 0; i < names.size(); ++i) joined += (i == 0 ? "" : ", ") + names[i];
            setText(tips, joined + " " + text(190));
            show(tips, true);
        }
        mvp->setVisible(false);
    }

    if (engine::Node* again = child(m_layout, "Root/Page/Btn_Again")) {
        bindTouch(again, [this](engine::Ref* s, TouchEventType t) { onClickAgainButton(s, t); });
        // Hidden in an exercise, whether the battle or the scene reports it; a missing battle
        // counts as no exercise.
        again->setVisible(!(battle() != nullptr && battle()->isExercise()) && !scene().isExerciseMode());
    }
    bindTouch(child(m_layout, "Root/Page/Btn_Close"),
              [this](engine::Ref* s, TouchEventType t) { onClickHomeButton(s, t); });
    // The back key leaves by the same handler as the button. It has no widget to pass, so the
    // handler must cope with a null sender.
    ui::common::addBackKeyListener(this, [this] { onClickHomeButton(nullptr, TouchEventType::Ended); });

    resultui::showAt(m_layout, "Root/Page/SkillTips", false);
    for (int i = 1; i <= 2; ++i) {
        engine::Node* tab = child(m_layout, "Root/Page/TabBar/Tab_" + std::to_string(i));
        if (tab == nullptr) continue;
        // Tags count from 0 while the node names count from 1: Tab_2 carries tag 1. onClickChange
        // copies the tag into m_curTab, which checkButtonState compares with.
        tab->setTag(i - 1);
        bindTouch(tab, [this](engine::Ref* s, TouchEventType t) { onClickChange(s, t); });
    }
    checkButtonState();

    if (ReadIniConfig::AUTO_RUN) {
        engine::RefPtr<engine::Node> keep(this);
        removeFromParentAndCleanup(true);
        scene().exitGameScene(true, false);
    }
    initSaveReplayBtn(m_layout, "Root/Page/Btn_SaveRelpay");

    m_gameOverLayout = HelpFunc::CreateUINode(getLayoutName(), false);
    if (m_gameOverLayout != nullptr) {
        addChild(m_gameOverLayout, 0, "GameOver");
        HelpFunc::AutoResize(m_gameOverLayout);
    }
    m_rewardPage.attach(m_gameOverLayout, m_layout);
    m_haloNode = initHalo(m_gameOverLayout, "Root/Rank/Halo");

    // Without own player info m_teamRank keeps its initial -1, and no rank mark, achievement or
    // rank sound is set.
    if (const PlayInfo* own = ownPlayer()) {
        initGameOverHUD_Rank(own->teamRank);
        initGameOverHUD_Achievement(own->achieveType);
        scheduleOnce([this](float dt) { delayPlayRankSound(dt); }, kRankSoundDelay, "delayPlayRankSound");
    }
    // Starts the fallback count in update; -1 means that it is off.
    m_shareRevealTimer = 0.0f;
    initShareBtn(m_gameOverLayout, "Root/Btn_Share");

    m_subCloseButton = dynamic_cast<engine::ui::Widget*>(child(m_gameOverLayout, "Root/Btn_Close"));
    if (m_subCloseButton != nullptr) {
        // Stays hidden until the rewards, an exercise or the fallback reveals it. onClickSubClose
        // ignores calls while it is hidden, so the back key can't skip the panel early either.
        m_subCloseButton->setVisible(false);
        m_subCloseButton->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickSubClose(s, t); });
        ui::common::addBackKeyListener(m_gameOverLayout,
                                       [this] { onClickSubClose(m_subCloseButton, TouchEventType::Ended); });
    }
    resultui::showAt(m_gameOverLayout, "Root/NewItem", false);
    initImgQR(m_gameOverLayout, "Root/QR");

    m_mask = child(m_gameOverLayout, "Root/Mask");
    if (m_mask != nullptr) {
        m_mask->setVisible(false);
        // Shows the one mark that matches the rank: rank 2 leaves Rank/2 visible, and -1 leaves
        // none.
        for (int i = 1; i <= 4; ++i) resultui::showAt(m_mask, "Rank/" + std::to_string(i), i == m_teamRank);
        const PlayInfo* own = ownPlayer();
        if (!RoleInfoManager::s_Instance.m_referee && own != nullptr) {
            resultui::setTextAt(m_mask, "Score", std::to_string(own->score));
            resultui::setTextAt(m_mask, "K", std::to_string(own->kills));
            resultui::setTextAt(m_mask, "D", std::to_string(own->deaths));
            resultui::setTextAt(m_mask, "A", std::to_string(own->assists));
        }
    }

    // Both start hidden. The panel appears in onCaptureScreenSuccess, the page in onMVPHUDClose
    // or, for a referee, in the delayed callback below.
    show(m_pageRoot, false);
    show(m_gameOverLayout, false);
    // Slows the view behind the result to a tenth; onClickSubClose sets it back to 1 before the
    // MVP screen opens.
    scene().setViewUpdateScale(0.1f);
    scene().hudBattleEndSetting();

    if (engine::Node* reportMask = child(m_layout, "Root/ReportMask")) {
        // The mask has a back key listener of its own, which hides the mask and doesn't leave the
        // screen.
        ui::common::addBackKeyListener(reportMask, [reportMask] { reportMask->setVisible(false); });
        bindTouch(reportMask->getChildByPath("Wnd/Btn_Close"),
                  [this](engine::Ref* s, TouchEventType t) { onClickCloseReport(s, t); });
        bindTouch(reportMask->getChildByPath("Wnd/Main/Btn_Enter"),
                  [this](engine::Ref* s, TouchEventType t) { onClickSendReport(s, t); });
    }

    // A referee has no own result to show, so the game-over panel is passed over and the page
    // comes up after the delay without the fight level panel.
    if (RoleInfoManager::s_Instance.m_referee) {
        scheduleOnce(
            [this](float) {
                show(m_pageRoot, true);
                show(m_fightLevelPanel.node(), false);
                scene().playSoundById(183);
                // If the timeline can't be made, the page is still shown, just without its
                // entrance animation.
                if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/BattleResult_0.csb")) {
                    m_layout->runAction(t);
                    t->play("BubbleBirth", false);
                }
            },
            kScreenshotDelay, "RefereeEnd");
    } else {
        makeScreenStatic(m_haloNode, m_teamRank);
    }

    uploadUserGuideInfo();
    if (m_needShowExpBar) m_rewardPage.initExpBar();
    return true;
}

// Rank 3 shows mark 3 and hides the other three. A victory mode level knows only won or lost, so
// it borrows mark 1 or mark 4, swaps the cup's picture and hides the ribbon and title. m_teamRank
// keeps the given rank in both cases.
void BattleResult2::initGameOverHUD_Rank(int rank) {
    m_teamRank = rank;
    engine::Node* ranks = child(m_gameOverLayout, "Root/Rank");
    bool won = false;
    if (isVictoryModeLevel(&won)) {
        resultui::showAt(ranks, "2", false);
        resultui::showAt(ranks, "3", false);
        resultui::showAt(ranks, "1", won);
        resultui::showAt(ranks, "4", !won);
        engine::Node* mark = child(ranks, won ? "1" : "4");
        resultui::showAt(mark, "Ribbon", false);
        resultui::showAt(mark, "Title", false);
        resultui::loadFrame(child(mark, "Cup"), won ? "_BattleResult/ng_icon_win.png" : "_BattleResult/ng_icon_lose.png");
        return;
    }
    for (int i = 1; i <= 4; ++i) resultui::showAt(ranks, std::to_string(i), i == rank);
}

void BattleResult2::initGameOverHUD_Achievement(int id) {
    // The row key is built from the id: id 5 gives 50162. With no such row, the texts and icon of
    // the layout stay as they are.
    const auto* row = zeph::xconf::TableConfigs::get<config::achieve::AchievementConfig>(id * 10000 + 162);
    if (row == nullptr) return;
    engine::Node* ach = child(m_gameOverLayout, "Root/Node_Ach");
    resultui::setTextAt(ach, "Name", row->Name);
    resultui::setTextAt(ach, "Title", row->Name);
    resultui::loadFrame(child(ach, "Icon"), row->Icon);
}

// Ranks 1 to 3 play sounds 180 to 182 (179 + 2 = 181 for second place); rank 4 and the unset -1
// are silent. In victory mode the first and last of these sounds stand for won and lost.
void BattleResult2::delayPlayRankSound(float) {
    if (m_teamRank < 1 || m_teamRank > 3) return;
    bool won = false;
    if (isVictoryModeLevel(&won)) {
        scene().playSoundById(won ? 180 : 182);
        return;
    }
    scene().playSoundById(179 + m_teamRank);
}

void BattleResult2::onCaptureScreenSuccess(engine::Node* node, int rank) {
    BattleResultBase::onCaptureScreenSuccess(node, rank);
    if (m_gameOverLayout == nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(getLayoutName())) {
        // The "play" event inside the Birth animation sets the pace: it starts the achievement's
        // own timeline, found by the node's tag, and schedules the reward cue. The callback is set
        // before play so that no event is missed.
        t->setFrameEventCallFunc([this](const std::string& event, int) {
            if (event != "play") return;
            if (engine::Node* ach = child(m_gameOverLayout, "Root/Node_Ach")) {
                if (auto* a = dynamic_cast<engine::Timeline*>(ach->getActionByTag(ach->getTag()))) a->play("play", false);
            }
            scheduleOnce(
                [this](float) {
                    const BattleManager* b = battle();
                    const bool single = scene().isSingleMode() || (b != nullptr && b->isSingleGameMode());
                    const bool exercise = scene().isExerciseMode() || (b != nullptr && b->isExercise());
                    // Single and exercise matches skip the rewards and go straight to the close
                    // and share buttons. It is enough that the scene or the battle reports such a
                    // mode.
                    if (single || exercise) showCloseBtn();
                    else showReward();
                },
                kRewardCueDelay, "showReward");
        });
        m_gameOverLayout->runAction(t);
        t->play("Birth", false);
    }
    // Shown even when no timeline could be made. No "play" event comes then, and the fallback in
    // update brings the close button.
    m_gameOverLayout->setVisible(true);
    scene().setHudVisible(false);
}

// The message serves as a signal and its fields aren't read here; revealRewards takes the summary
// from the store.
void BattleResult2::processSSyncGameOverInfo(pto::Message* message, zeph::net::PtoWatcher*) {
    if (pto::message_cast<pto::common::SSyncGameOverInfo>(message) == nullptr) return;
    m_summaryHeard = true;
    revealRewards();
}

void BattleResult2::readyToShare(bool ready) {
    BattleResultBase::readyToShare(ready);
    // The tag tells the fallback in update that sharing has already taken charge of this button,
    // so it must not show it again while it is hidden for the share.
    if (ready && m_subCloseButton != nullptr) m_subCloseButton->setTag(kShareRevealedTag);
    show(m_mask, false);
    show(m_subCloseButton, !ready);
}

void BattleResult2::showCloseBtn() {
    // Turns the fallback off, as everything it would reveal is shown here.
    m_shareRevealTimer = -1.0f;
    show(m_subCloseButton, true);
    for (auto* b : m_shareButtons) b->setVisible(true);
}

void BattleResult2::update(float dt) {
    // A summary the store took unasked (none of this screen's asks out) is a cue too.
    if (!m_rewardsShown) revealRewards();
    // Comparing a float with == works here because -1 is assigned and never computed: the running
    // count starts at 0 and grows.
    if (m_shareRevealTimer != -1.0f) {
        m_shareRevealTimer += dt;
        // Strictly greater: with steps of 0.5, twenty of them make exactly 10.0 and nothing
        // happens, and the twenty-first reveals the buttons.
        if (m_shareRevealTimer > kShareRevealFallback) {
            m_shareRevealTimer = -1.0f;
            if (m_subCloseButton != nullptr && m_subCloseButton->getTag() != kShareRevealedTag)
                m_subCloseButton->setVisible(true);
            for (auto* b : m_shareButtons)
                if (b->getTag() != kShareRevealedTag) b->setVisible(true);
        }
    }
    m_fightLevelPanel.update(dt);
    if (m_needShowExpBar) m_rewardPage.update(dt);
    m_saveStarCard.update();
}

void BattleResult2::showReward() {
    m_rewardCue = true;
    revealRewards();
}

void BattleResult2::revealRewards() {
    // Callers may repeat this freely. update does so every frame until the rewards are out, and
    // this test makes the entrance happen once.
    if (m_rewardsShown) return;
    // Shown on both cues (the summary in the store and the animation), in either order; in a
    // custom room on either.
    const bool summaryIn = getGameOverInfo() != nullptr;
    const bool either = RoleInfoManager::s_Instance.m_mapInfo.GetRoomType() == 3;
    if (either ? !(m_rewardCue || summaryIn) : !(m_rewardCue && summaryIn)) return;
    m_rewardsShown = true;
    // When the summary is already in, the buttons follow the "play" event by 1.7 + 1.3 = 3.0
    // seconds.
    scheduleOnce([this](float) { showCloseBtn(); }, kCloseButtonDelay, "showCloseBtn");
    // The summary can be null here, as a custom room gets this far on the animation cue alone.
    // Once it arrives, drawStoreParts fills the rewards in.
    m_rewardPage.show(getGameOverInfo(), m_needShowExpBar);
}

void BattleResult2::onClickSubClose(engine::Ref* sender, TouchEventType type) {
    if (!result2Ended(type) || m_subCloseButton == nullptr || !m_subCloseButton->isVisible()) return;
    // In this mode the MVP screen and the page are left out, and closing the panel leaves the
    // match.
    if (SpectatorSystem::getInstance()->GetMode() == 1) {
        onClickHomeButton(nullptr, TouchEventType::Ended);
        return;
    }
    if (isVictoryModeLevel(nullptr)) {
        onMVPHUDClose();
        return;
    }
    scene().setViewUpdateScale(1.0f);
    // The neighbour's MVP screen is preferred, and the own one is built when that gives null. Both
    // get the same close callback, so the flow goes on in onMVPHUDClose whichever is used.
    engine::Node* mvp = results().createMvpScreen([this] { onMVPHUDClose(); });
    if (mvp == nullptr) {
        if (BattleResultMVP* own = BattleResultMVP::create()) {
            own->show([this] { onMVPHUDClose(); });
            mvp = own;
        }
    }
    if (mvp != nullptr) addChild(mvp, 0, "ResultMVP");
    scene().playSoundById(183);
}

void BattleResult2::onMVPHUDClose() {
    // A pending season settlement comes before the page. The return leaves the panel and its close
    // button as they are, because the settlement's close comes back through onPanelClosed and
    // onClickSubClose, which needs that button visible.
    if (RoleInfoManager::s_Instance.takePendingSeasonResult()) {
        // The held settlement is the shown one now, which the panel reads.
        if (engine::Node* season = results().createSeasonResult(this)) addChild(season, 300, "SeasonResult");
        return;
    }
    if (m_gameOverLayout == nullptr) return;
    // The screenshot served as the panel's background, so it is hidden and its cache entry dropped
    // as the page takes over.
    engine::TextureCache::getInstance().removeTextureForKey(m_screenshotFile);
    show(m_screenshotImage, false);
    show(m_pageRoot, true);
    m_gameOverLayout->setVisible(false);
    // The animation starts 0.75 s after the page appears, and its close button comes at 3 s, so
    // the player sees some of it before it can be closed.
    scheduleOnce([this](float dt) { m_fightLevelPanel.updateFightLevelAni(dt); }, kFightLevelStartDelay,
                 "updateFightLevelAni");
    scheduleOnce([this](float) { resultui::showAt(m_layout, "Root/RankChange/Btn_Close", true); }, kFightLevelCloseDelay,
                 "pNextButton");
    scene().playSoundByName("event:/UI/matchover");
    m_fightLevelPanel.reveal();
}

// Events for other panels return false unhandled. The cast relies on PanelClosed carrying
// StringArgs.
bool BattleResult2::onPanelClosed(const LogicEventArgs& args) {
    if (static_cast<const StringArgs&>(args).text != "SeasonResult") return false;
    onClickSubClose(nullptr, TouchEventType::Ended);
    return true;
}

void BattleResult2::onClickAgainButton(engine::Ref* sender, TouchEventType type) {
    if (!result2Ended(type)) return;
    // Removing the screen from its parent may release the last reference to it; this one keeps the
    // object alive until the handler returns.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
    scene().exitGameScene(true, false);
}

// Before leaving, a custom map that the player hasn't commented on yet opens the comment panel in
// place of the exit. m_commentShown limits that to one time, so the next press leaves through the
// base class.
void BattleResult2::onClickHomeButton(engine::Ref* sender, TouchEventType type) {
    if (!result2Ended(type)) return;
    const SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
    // Map ids are 64-bit: narrowed, an id from 2^31 up would be skipped or commented as another.
    const uint64_t mapId = map.detailMapInfo ? map.detailMapInfo->mapid() : 0;
    if (mapId >= 1 && !m_commentShown) {
        pto::mapeditor::DetailMapInfo current;
        if (results().currentMapData(&current) && current.versionflag() == 1 && map.kind == SMapInfo::kCustom &&
            !results().hasCommentedMap(static_cast<int64_t>(mapId))) {
            m_commentShown = true;
            showCommentView(mapId);
            return;
        }
    }
    BattleResultBase::onClickHomeButton(sender, type);
}

void BattleResult2::onClickSendReport(engine::Ref* sender, TouchEventType type) {
    m_playerList.onClickSendReport(sender, type);
}

void BattleResult2::onClickCloseReport(engine::Ref* sender, TouchEventType type) {
    m_playerList.onClickCloseReport(sender, type);
}

void BattleResult2::onClickChange(engine::Ref* sender, TouchEventType type) {
    if (!result2Ended(type)) return;
    if (auto* n = dynamic_cast<engine::Node*>(sender)) m_curTab = n->getTag();
    resultui::showAt(m_layout, "Root/Page/Table", true);
    resultui::showAt(m_layout, "Root/Page/Mvp", false);
    checkButtonState();
}

// Redraws both tabs from m_curTab: with 1, Tab_1 gets the picture ending in 1 and Tab_2 the one
// ending in 2.
void BattleResult2::checkButtonState() {
    for (int i = 0; i < 2; ++i)
        resultui::loadFrame(child(m_layout, "Root/Page/TabBar/Tab_" + std::to_string(i + 1)),
                            i == m_curTab ? "Ver_5/Btn/tab_xuanzhong2.png" : "Ver_5/Btn/tab_xuanzhong1.png");
}

// Guide steps 0, 3, 7 and 11 upload -1, step 12 uploads 100 and the rest upload nothing. Step 1 is
// tested apart from that chain, so it sends the tracking event without an upload.
void BattleResult2::uploadUserGuideInfo() {
    CUserGuideMgr* guide = CUserGuideMgr::Instance();
    const int type = guide->mainStep;
    if (type == 0 || type == 3 || type == 7 || type == 11) guide->UploadGuideStep(-1);
    else if (type == 12) guide->UploadGuideStep(100);
    if (type == 1) scene().trackEvent("tutrial complete", "");
}

void BattleResult2::drawStoreParts() {
    m_playerList.updatePlayerList();
    m_saveStarCard.drawCardCount();
    if (m_needShowExpBar) m_rewardPage.redrawExpBar();
    // Skipped until the entrance has run; otherwise a summary that arrives early would draw the
    // rewards ahead of their cue.
    if (m_rewardsShown) m_rewardPage.draw(getGameOverInfo());
}

void BattleResult2::openChest() {
    resultui::showAt(m_layout, "Root/Mask/Anim/Chest/P1", false);
    resultui::showAt(m_layout, "Root/Mask/Anim/Chest/P2", true);
}

void BattleResult2::showCommentView(uint64_t mapId) {
    // Children are found by name, so an earlier panel is removed first and no two comment panels
    // lie on top of each other.
    if (engine::Node* old = getChildByName("CTextValueEditPanelForComment")) old->removeFromParentAndCleanup(true);
    if (engine::Node* panel = results().createCommentPanel(mapId)) addChild(panel, 0, "CTextValueEditPanelForComment");
}
