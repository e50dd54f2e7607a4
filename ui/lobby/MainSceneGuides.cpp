// The lobby's guidance: the tutorial overlay and the actions the lobby hands it, the start
// pictures, the hero-upgrade and experience-card guides, the reward popups on entering, and the
// growth road's button with its counts, animations, read-story tips and new-task notice.

#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/settings/StartPictures.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/ItemCells.h"
#include "ui/store/StoreWindowViews.h"
#include "ui/store/VIPView.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using lobby::features;
using lobby::stores;

using nodes::bindTouch;
using nodes::child;
using nodes::show;
using Phase = engine::ui::TouchEventType;
using Guide = ui::neighbours::LobbyGuideCalls;
using engine::ui::Text;

constexpr int kGuideZ = 400;
constexpr int kUpgradeGuideLevelRow = 10100240;
constexpr int kExpCardRow = 6400240;
constexpr int kGrowupIdleRow = 4520240;
constexpr int kHeroUpgradeDoneLevel = 25;
// Compared with the last three digits of the item's uid: 5111 leaves 111 and is skipped, 5112
// opens the window.
constexpr int kSkillItemSkipped = 111;
constexpr int kTextGrowupNoReward = 5062;
constexpr int kTextGrowupReward = 5061;
constexpr int kNoticeNewGrowupTask = 4;
// Two different tags let stopTimeline find the icon's and the tips' timelines again after
// runTimeline has started them.
constexpr int kIconAnimTag = 998;
constexpr int kTipsAnimTag = 999;
// The idle threshold when its row is missing: never reached.
constexpr int32_t kGrowupAnimOff = -2;
constexpr const char* kUpgradeGuideLayout = "Gui/NewItemGuide.csb";
constexpr const char* kSweepTimeline = "Gui/saoguang.csb";
constexpr const char* kGrowupIconTimeline = "Gui/Btn_Growup_icon.csb";
constexpr const char* kGrowupTipsTimeline = "Gui/MainScene_BindTips02.csb";

Guide& guide() { return ui::neighbours::Neighbour<Guide>::get(); }

// Rewinds a tagged timeline to its first frame and stops the node's actions.
void stopTimeline(engine::Node* n, int tag) {
    if (n == nullptr) return;
    // The rewind has to come before stopAllActions: once the actions are stopped, the timeline can
    // no longer be found by its tag and the node would stay at whatever frame it had reached.
    if (auto* t = dynamic_cast<engine::Timeline*>(n->getActionByTag(tag))) t->gotoFrameAndPause(0);
    n->stopAllActions();
}

// Tag 0 leaves the timeline untagged, for one that nobody stops later. A missing node is passed
// over quietly, a missing timeline is logged.
void runTimeline(engine::Node* n, const char* path, int tag, bool loop) {
    if (n == nullptr) return;
    engine::Timeline* t = engine::LayoutLoader::createTimeline(path);
    if (t == nullptr) {
        engine::log("MainScene: timeline %s is missing\n", path);
        return;
    }
    if (tag != 0) t->setTag(tag);
    n->runAction(t);
    t->play("animation0", loop);
}

// Why the hero-upgrade guide does not apply, as the stores hold it now; empty while it does.
std::string upgradeGuideLapsed() {
    if (!ReadIniConfig::OPEN_USER_GUIDE) return "the tutorials are off";
    const int step = CUserGuideMgr::Instance()->heroUpgradeStep;
    // Steps 0, 3 and 4 get past this line; 1, 2 and everything above 4 end the guide.
    if (step > 4 || step == 1 || step == 2) return "the hero guide is at step " + std::to_string(step);
    int total = 0;
    // A total that cannot be read does not end the guide; the level check below still decides.
    if (stores().firstHeroTotalLevel(total) && total == kHeroUpgradeDoneLevel) return "the first hero is upgraded already";
    // Both sides are compared unsigned, so a needed level of 0 holds nobody back.
    const auto needed = static_cast<uint32_t>(data::serverSettingInt(kUpgradeGuideLevelRow, 0));
    if (static_cast<uint32_t>(RoleInfoManager::s_Instance.m_selfInfo.fightLevel) < needed)
        return "the hero guide needs level " + std::to_string(needed);
    return "";
}

// The room window, wherever the lobby's top window put it.
engine::Node* findRoomWindow(engine::Node* n, int depth) {
    // The depth counts the levels still allowed below this node's own children. A start at 3 finds
    // a room up to four levels down, and the call with -1 ends the descent.
    if (n == nullptr || depth < 0) return nullptr;
    // A node's own children are looked at before any branch is entered, so a room held directly
    // wins over a deeper one.
    if (engine::Node* room = n->getChildByName("CreateTeam")) return room;
    for (engine::Node* c : n->getChildren())
        if (engine::Node* room = findRoomWindow(c, depth - 1)) return room;
    return nullptr;
}

}  // namespace

// --- the tutorial

bool MainScene::tutorialLetsPopupsShow(engine::Node& lobby) {
    // An overlay that exists but is hidden does not hold the popups back by itself; the guide
    // store's own check then decides. A visible one blocks them until the main step is finished.
    engine::Node* overlay = lobby.getChildByName("UserGuide");
    if (overlay != nullptr && overlay->isVisible() && CUserGuideMgr::Instance()->mainStep != CUserGuideMgr::kFinished)
        return false;
    return CUserGuideMgr::Instance()->CheckUserGuideState();
}

// The lobby's entry and the guide's next step show it.
[[maybe_unused]] const bool kGuideOpensAsTheAppDoes = ui::neighbours::OpeningWays::add<&MainScene::showUserGuide>({});

const lobby::Place kNewKeyPlace = ui::neighbours::lobbyPlace("NewKey", "NewKey", kGuideZ);

// Brings the overlay in line with the guide store's main step, and can be called again at any
// time: up to step 99 the overlay is made once and kept, beyond that it is taken down. The new
// skill item at the end is handled whatever the step.
void MainScene::showUserGuide() {
    CUserGuideMgr* store = CUserGuideMgr::Instance();
    // The pointer is checked by name before use, since removing the child elsewhere does not clear
    // it.
    const int s = store->mainStep;
    // The overlay may have been taken down by someone else.
    if (m_pUserGuide != nullptr && getChildByName("UserGuide") != m_pUserGuide) m_pUserGuide = nullptr;
    if (s <= 99 && m_pUserGuide == nullptr) {
        if (engine::Node* overlay = guide().createUserGuide()) {
            CommonScene::addChild(overlay, kGuideZ, engine::Node::kInvalidTag, "UserGuide");
            // Hidden until the switch below reaches a step with a hint. Steps 0 and 6 leave a
            // newly made overlay hidden.
            overlay->setVisible(false);
            m_pUserGuide = overlay;
            // Wraps a lobby touch handler as an overlay action, so a press in the tutorial runs
            // the same code as the lobby's own button. The sender and the phase are passed on
            // unchanged, which matters because handlers such as touchRoleInfo take the phase to
            // decide whether to act.
            auto hand = [this](void (MainScene::*f)(engine::Ref*, Phase)) {
                return [this, f](engine::Ref* sender, Phase type) { (this->*f)(sender, type); };
            };
            guide().setAction(overlay, Guide::GoAbilityWnd, hand(&MainScene::touchCollect), m_pCollectButton);
            guide().setAction(overlay, Guide::ExitEnhancePanel, hand(&MainScene::onClickExitEnhancePanel), nullptr);
            guide().setAction(overlay, Guide::Battle, hand(&MainScene::touchBattleType), widget("Root/Battle/Btn_2"));
            guide().setAction(overlay, Guide::NewBattle, [this](engine::Ref*, Phase) { playGame(); }, nullptr);
            guide().setAction(overlay, Guide::PlayerInfo, hand(&MainScene::touchRoleInfo), nullptr);
            guide().setAction(overlay, Guide::GoReward, hand(&MainScene::touchGrowupToLevel), nullptr);
        } else {
            engine::log("MainScene: no tutorial overlay could be made\n");
        }
    }
    if (s <= 99) {
        switch (s) {
        case 0:
            // The factory answers null when the layer cannot be built, so a half-made picture
            // window is never added to the lobby.
            if (auto* pictures = ui::neighbours::openWindow<StartPictures>(this, []() -> StartPictures* {
                    auto* made = engine::createObject<StartPictures>();
                    return made != nullptr && made->initLayer() ? made : nullptr;
                }))
                CommonScene::addChild(pictures, kGuideZ, engine::Node::kInvalidTag, "GuideStartPictures");
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
        case 8:
        case 9:
        case 10:
            // The overlay shows the step's hint itself; the lobby shows the overlay for it.
            if (m_pUserGuide != nullptr) m_pUserGuide->setVisible(true);
            break;
        case 6:
            // This step has no hint: it only reports the tutorial as finished, and the overlay
            // keeps the visibility it had.
            if (!store->UploadGuideStep(CUserGuideMgr::kFinished)) lobby::refusedSend("the tutorial's last step");
            break;
        default:
            break;
        }
    } else if (m_pUserGuide != nullptr) {
        // The node is removed before the pointer is cleared, and a later call finds nothing left
        // to do here.
        removeChildByName("UserGuide", true);
        m_pUserGuide = nullptr;
    }
    int uid = 0, count = 0;
    store->GetNewSKillItemUidAndCleanup(uid, count);
    // The uid starts at 0, so a call that fills in nothing opens no window.
    if (uid >= 1 && uid % 1000 != kSkillItemSkipped) {
        lobby::addWindowOn(this, kNewKeyPlace, uid, count, false);
    }
}

// Each guide event redraws the tutorial. Hero step 3, which touchTrainGuide asks for, also swaps
// the upgrade guide for the hero window.
bool MainScene::onUserGuideUpdate(const LogicEventArgs&) {
    showUserGuide();
    if (CUserGuideMgr::Instance()->heroUpgradeStep == 3) {
        // Scheduled with no delay, so the guide is removed and the hero window opened from the
        // scheduler and not in the middle of handling the event.
        scheduleOnce(
            [this](float) {
                removeChildByName("UpgradeGuide", true);
                m_pUpgradeGuide = nullptr;
                touchTrain(nullptr, Phase::Ended);
            },
            0.f, "touchTrain");
    }
    return true;
}

// A press that still holds only sends step 3; the guide stays up until onUserGuideUpdate sees that
// step in the store and takes it down.
void MainScene::touchTrainGuide(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The guide judged as the stores hold it at the press: one whose step moved on, or whose hero
    // was upgraded, since it showed sends nothing and goes (after its own press).
    if (!ui::common::confirmHolds(this, [] { return upgradeGuideLapsed(); })) {
        // The removal is put off because the pressed button belongs to the guide and its touch is
        // still being handled.
        scheduleOnce(
            [this](float) {
                removeChildByName("UpgradeGuide", true);
                m_pUpgradeGuide = nullptr;
            },
            0.f, "upgradeGuideLapsed");
        return;
    }
    // The guide event that answers opens the hero window.
    if (!CUserGuideMgr::Instance()->setHeroUpgradeStep(3)) lobby::refusedSend("the hero guide's step");
}

// At most one guide is up at a time, and none while upgradeGuideLapsed gives a reason. A pointer
// whose node has left the lobby is forgotten first; otherwise it would keep the guide from showing
// again.
void MainScene::showUpgradeGuide() {
    if (m_pUpgradeGuide != nullptr && getChildByName("UpgradeGuide") != m_pUpgradeGuide) m_pUpgradeGuide = nullptr;
    if (m_pUpgradeGuide != nullptr || !upgradeGuideLapsed().empty()) return;
    engine::Node* node = HelpFunc::CreateScenePart(kUpgradeGuideLayout, true);
    if (node == nullptr) {
        engine::log("MainScene: %s is missing; no upgrade guide\n", kUpgradeGuideLayout);
        return;
    }
    m_pUpgradeGuide = node;
    CommonScene::addChild(node, 0, engine::Node::kInvalidTag, "UpgradeGuide");
    // The layout holds several hints in one; all but the hero one are hidden here, so a hint added
    // to the layout needs its path in this list.
    for (const char* path : {"Root/GoWndBag", "Root/FirstUseItem", "Root/FirstUseItem_2", "Root/CloseAbility",
                             "Root/GoWndAbility", "Root/FirstUseItem_3", "Root/FirstUseItem_4", "Root/CloseAbility_2"})
        show(node->getChildByPath(path), false);
    show(node->getChildByPath("Root/GoWndHero"), true);
    if (engine::Node* click = node->getChildByPath("Root/GoWndHero/Click")) {
        click->setTag(1);
        bindTouch(click, [this](engine::Ref* s, Phase t) { touchTrainGuide(s, t); });
    }
}

// --- the experience card

const lobby::Place kExpCardGuidePlace = ui::neighbours::lobbyPlace("CExpCardGuideView", "pExpCardGuideView", 300);

// The setting row names the item the guide is about. Without the row nothing opens, which keeps a
// missing setting apart from an item number of 0.
void MainScene::openExpCardGuide() {
    if (data::serverSetting(kExpCardRow) == nullptr) return;
    const int item = data::serverSettingInt(kExpCardRow, 0);
    lobby::addWindow(this, kExpCardGuidePlace, lobby::panelInit("CExpCardGuideView", item));
}

const lobby::Place kItemBagPlace = ui::neighbours::lobbyPlace("CBagView", "BagView", 0);

// Acts on the choice carried by the event: 5 opens the enhance panel for the card, 1 opens the bag
// on it. Arguments of another type count as 0 and, like other numbers, do nothing.
bool MainScene::onClickCreateForExpCard(const LogicEventArgs& args) {
    if (data::serverSetting(kExpCardRow) == nullptr) return true;
    const int item = data::serverSettingInt(kExpCardRow, 0);
    auto* a = dynamic_cast<const IntArgs*>(&args);
    const int choice = a != nullptr ? a->value : 0;
    if (choice == 5) {
        // The panel already open is taken down first, so the new one does not end up beside it.
        removeChildByName("EnhancePanel", true);
        const auto* row = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(item);
        // Both the item's row and its Enhance record have to be there before the id is read.
        if (row != nullptr && row->Enhance != nullptr) features().openEnhancePanel(1, 2, 0, row->Enhance->Id);
    } else if (choice == 1) {
        // Opened on the card, so the bag's record (and a copy made from it) selects it too.
        lobby::openWindow(this, kItemBagPlace, lobby::panelInit("CBagView", item));
    }
    return true;
}

// --- reward popups on entering

const lobby::Place kGuildRewardPlace = ui::neighbours::lobbyPlace("NewKey", "GuildReward", kGuideZ);

// Uses the same kind of window as the new skill item, but under the name GuildReward, which
// coveringWindows lists: while it is open, step holds back the other entry popups.
void MainScene::showGuildReward() {
    int id = 0, count = 0;
    if (!stores().takeGuildReward(id, count)) return;
    lobby::addWindowOn(this, kGuildRewardPlace, id, count, true);
}

void MainScene::showGetMonthCard() {
    RechargeManager& recharge = RechargeManager::s_Instance;
    if (!recharge.m_monthCardWindowPending) return;
    // Cleared before the window is made, so one pending card leads to one attempt, even when the
    // window cannot be created.
    recharge.m_monthCardWindowPending = false;
    removeChildByName("UserGetMonthCard", true);
    UserGetMonthCard* card = ui::neighbours::openWindow<UserGetMonthCard>(this, [] { return UserGetMonthCard::create(); });
    if (card == nullptr) return;
    CommonScene::addChild(card, kGuideZ, engine::Node::kInvalidTag, "UserGetMonthCard");
    // The card is built after it has joined the lobby, unlike StartPictures, whose factory builds
    // it first. A failure here is only logged.
    if (!card->initLayer()) engine::log("MainScene: the month-card window could not be built\n");
}

// --- the growth road

const lobby::Place kGrowupPlace = ui::neighbours::lobbyPlace("GrowupHUD", "GrowupHUD", 0, "touchGrowup");

void MainScene::touchGrowup(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::openWindow(this, kGrowupPlace, lobby::panelInit("GrowupHUD", -1));
}

const lobby::Place kMissionPlace = ui::neighbours::lobbyPlace("MissionHUD", "Mission", 0);

void MainScene::touchMission(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    lobby::openWindowOn(this, kMissionPlace);
}

const lobby::Place kGrowupToLevelPlace =
    ui::neighbours::lobbyPlace("GrowupHUD", "GrowupHUD", 100, "touchGrowupToLevel");

void MainScene::touchGrowupToLevel(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // An open growth window is removed and made anew, because the page argument is handed over
    // when the window is set up. The layout cache is dropped while the old window is still there.
    if (getChildByName("GrowupHUD") != nullptr) {
        features().dropGrowupLayoutCache();
        removeChildByName("GrowupHUD", true);
    }
    lobby::addWindow(this, kGrowupToLevelPlace, lobby::panelInit("GrowupHUD", 2));
}

// Refreshes the button from the store and leaves two things for step: the count in
// m_vecMoreModeRedPoints and the nodes that updateGrowupEnterBtnAnim animates. Without the button
// it returns early and both keep their earlier values.
void MainScene::updateGrowupInfo() {
    engine::Node* button = widget("Root/BtnBar_1/Btn_Growup");
    if (button == nullptr) return;
    bindTouch(button, [this](engine::Ref* s, Phase t) { touchGrowup(s, t); });
    auto& s = stores();
    ui::neighbours::LobbyStoreCalls::GrowupTask task;
    const bool has = s.currentGrowupTask(task);
    engine::Node* level = child(button, "Level");
    show(level, has);
    // The task is read only when the store reported one; otherwise its fields hold nothing to
    // show.
    if (has) nodes::setTextOf<Text>(level, "LV." + std::to_string(task.level));
    engine::Node* item = child(button, "Item");
    // A task without reward items shows no item rather than an empty cell.
    const bool showItem = has && task.itemId > 0;
    show(item, showItem);
    if (showItem) {
        storeview::setItemNodeView(ItemManager::s_pItemManager, item, task.itemId, task.count, false, false,
                                   false);
        engine::Node* hot = child(item, "Btn_Hot");
        show(hot, true);
        bindTouch(hot, [this](engine::Ref* sender, Phase t) { touchGrowupToLevel(sender, t); });
    }
    const int c = s.totalRewardTaskCount();
    // Only ever grows the list, so entry 0 and any entries past 1 keep their values.
    if (m_vecMoreModeRedPoints.size() < 2) m_vecMoreModeRedPoints.resize(2, 0);
    // A negative count is stored as 0: cast directly, -1 would become 4294967295 and light the red
    // point.
    m_vecMoreModeRedPoints[1] = c > 0 ? static_cast<uint32_t>(c) : 0u;
    if (engine::Node* point = child(button, "Point")) {
        point->setVisible(c >= 1);
        if (c >= 1) nodes::setTextOf<Text>(point->getChildByName("Num"), std::to_string(c));
    }
    // Counts the tasks of kind 0 alone, so the button can show a number from the total while this
    // mark stays off.
    const bool levelRewards = s.rewardTaskCount(0) > 0;
    show(child(button, "best"), levelRewards);
    engine::Node* sprite = child(button, "Sprite");
    show(sprite, levelRewards);
    // The empty NewAnimation node is a marker that the sweep is running. Without it each refresh
    // would start another looping timeline on the same node.
    if (levelRewards && sprite != nullptr && sprite->getChildByName("NewAnimation") == nullptr) {
        sprite->addChild(engine::Node::create(), 0, "NewAnimation");
        runTimeline(sprite->getChildByName("Saoguang"), kSweepTimeline, 0, true);
    }
    // Either node may be null; the animation code passes over the missing one and still drives the
    // other.
    m_pGrowupAnimNode1 = child(button, "Icon");
    m_pGrowupAnimNode2 = child(button, "BindTips");
    if (engine::Node* tag = m_pGrowupAnimNode2 != nullptr ? m_pGrowupAnimNode2->getChildByPath("Tips/Tag") : nullptr)
        nodes::setTextOf<Text>(tag, lobby::text(c < 1 ? kTextGrowupNoReward : kTextGrowupReward));
}

// Starts the button's animation after a spell without touches and stops it at the next one.
// m_nGrowupAnimState is -1 until the setting has been read, -2 when the animation is off, and
// otherwise the idle time in milliseconds.
void MainScene::updateGrowupEnterBtnAnim(int64_t elapsedMs) {
    if (m_nGrowupAnimState == -1) {
        // Without the row the button never animates; a text that is no number reads as 0.
        m_nGrowupAnimState =
            data::serverSetting(kGrowupIdleRow) != nullptr ? data::serverSettingInt(kGrowupIdleRow, 0) : kGrowupAnimOff;
        // Other negative settings become 0, so -5 animates as soon as any time has passed. A -1
        // left in place would mean "not read yet" and have the setting read again on every frame.
        if (m_nGrowupAnimState < 0 && m_nGrowupAnimState != kGrowupAnimOff) m_nGrowupAnimState = 0;
    }
    if (m_pGrowupAnimNode1 == nullptr && m_pGrowupAnimNode2 == nullptr) return;
    if (m_nGrowupAnimState == kGrowupAnimOff) return;
    // Strictly greater: with a setting of 8000, an idle time of 8000 does not count yet and 8001
    // does.
    const bool idle = elapsedMs > m_nGrowupAnimState;
    // The flag makes both branches act on the change alone. Started on every idle frame, the
    // timelines would pile up and never get past their beginning.
    if (idle && !m_bGrowupAnimPlaying) {
        m_bGrowupAnimPlaying = true;
        runTimeline(m_pGrowupAnimNode1, kGrowupIconTimeline, kIconAnimTag, true);
        // The tips play through once, while the icon above keeps looping until a touch.
        runTimeline(m_pGrowupAnimNode2, kGrowupTipsTimeline, kTipsAnimTag, false);
    } else if (!idle && m_bGrowupAnimPlaying) {
        m_bGrowupAnimPlaying = false;
        stopTimeline(m_pGrowupAnimNode1, kIconAnimTag);
        stopTimeline(m_pGrowupAnimNode2, kTipsAnimTag);
    }
}

// Only queues the story; step shows the queue one window at a time through
// updateReadStoryGetTipsHUD, so several stories pushed together do not cover each other.
void MainScene::pushReadStoryGetTipsHUD(int storyId) { m_vecReadStoryTips.push_back(storyId); }

const lobby::Place kReadStoryTipsPlace = ui::neighbours::lobbyPlace("GrowupReadStoryTipsHUD", "ReadStoryTipsHUD", 300);

void MainScene::updateReadStoryGetTipsHUD(float) {
    // The next story waits until the window of the one before has left the lobby: 7 and 9 pushed
    // together show 7, then 9 once it is closed.
    if (m_vecReadStoryTips.empty() || getChildByName("ReadStoryTipsHUD") != nullptr) return;
    const int id = m_vecReadStoryTips.front();
    // Taken off the queue before the window is added, so a story whose window fails to open is not
    // tried again on every frame.
    m_vecReadStoryTips.erase(m_vecReadStoryTips.begin());
    lobby::addWindow(this, kReadStoryTipsPlace, lobby::panelInit("GrowupReadStoryTipsHUD", id));
}

// Shows the notice inside the room window, and only while the growth window is closed, where the
// new task would be in view anyway.
void MainScene::showNewGrowupTaskTip() {
    // In a room: the lobby holds its window as a direct child.
    if (getChildByName("CreateTeam") == nullptr || getChildByName("GrowupHUD") != nullptr) return;
    engine::Node* room = findRoomWindow(this, 3);
    if (room == nullptr) return;
    engine::Node* tips = room->getChildByName("NewGrowupTaskTips");
    // A notice left from an earlier call is used again, so the room holds one at most. New or old,
    // it is then told which kind to show.
    if (tips == nullptr) {
        tips = lobby::addWindowOn(room, "NewFans", "NewGrowupTaskTips", 100, kNoticeNewGrowupTask);
    }
    if (tips != nullptr) features().showNewFansType(tips, kNoticeNewGrowupTask);
}

// Reaches the notice the same way the showing does, and does nothing without a room or a notice.
// The node is not removed here, so a later showNewGrowupTaskTip can find it by name.
void MainScene::hideNewGrowupTaskTip() {
    engine::Node* room = findRoomWindow(this, 3);
    engine::Node* tips = room != nullptr ? room->getChildByName("NewGrowupTaskTips") : nullptr;
    if (tips != nullptr) features().hideNewFansType(tips, kNoticeNewGrowupTask);
}
