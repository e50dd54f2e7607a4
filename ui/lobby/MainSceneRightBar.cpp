// The lobby's right-bar openers (lottery, setting, seven-day activity, activity, sale, store,
// preorder, the anniversary pages, jigsaw, community, VIP, hero luck), the operations other
// screens press (pay, achievements, item detail, the enhance panel's exit, the activity panel)
// and the windows that logic events open (recharge, market, achievements, seven days).

#include <string>

#include "activity/activity.pb.h"
#include "assign/assign.pb.h"
#include "data/Neighbours.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "session/LogicNet.h"
#include "platform/DeviceManager.h"
#include "shop/shop.pb.h"
#include "ui/common/AskKinds.h"
#include "ui/store/BattlePassAsk.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/settings/SettingPanel.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/LotteryPanel.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/MainSceneNeighbours.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/RechargeAsk.h"
#include "ui/store/SalePopups.h"
#include "ui/store/VIPView.h"
#include "util/AddressRules.h"
#include "vip/vip.pb.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using lobby::features;
using lobby::stores;

using nodes::show;
using Phase = engine::ui::TouchEventType;

constexpr int kTextAchievementWait = 3020;
constexpr int kAchievementRequested = 1;
constexpr int kAchievementLoaded = 2;
constexpr int kPageLuckyDraw = 2;
constexpr int kPageBonusPool = 3;
constexpr int kPageTimedRanking = 5;

using lobby::panelInit;

// The activity list the lobby asks to open its panel on: the list notice the store hands on
// (the open request's answer, or the full list) answers the oldest ask.
using ActivityListAnswer = MessageArgs<pto::activity::SDynamicActivityListNotice>;
ui::common::AskKind<ActivityListAnswer>& activityPanelAsk() {
    static ui::common::AskKind<ActivityListAnswer> kind(
        "the activity panel", &LogicEventSystem::StoreAnswer,
        [](const ActivityListAnswer&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

// The jigsaw's state the lobby's jigsaw button asks for.
using JigsawAnswer = MessageArgs<pto::activity::SActivityJigsawInfo>;
ui::common::AskKind<JigsawAnswer>& jigsawPageAsk() {
    static ui::common::AskKind<JigsawAnswer> kind(
        "the jigsaw page", &LogicEventSystem::StoreAnswer,
        [](const JigsawAnswer&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

const lobby::Place kAnniversaryPlace =
    ui::neighbours::lobbyPlace("AnniversaryPanel", "AnniversaryPanel", 0, "touchAnniversary");

// Opens one of the anniversary pages; the page's seen flag is set whether or not it opened.
void openAnniversaryPage(MainScene* scene, int page) {
    lobby::openWindow(scene, kAnniversaryPlace, panelInit("AnniversaryPanel", page));
}

}  // namespace

void MainScene::touchLottery(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    features().openNewStore(2, 2, -1, true);
}

const lobby::Place kSettingPlace =
    ui::neighbours::lobbyPlace("SettingPanel", SettingPanel::kChildName, 0, "touchSetting");

void MainScene::touchSetting(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    removeChildByName(kSettingPlace.name, true);
    SettingPanel* panel = ui::neighbours::openWindow<SettingPanel>(this, [](const auto&... a) { return SettingPanel::createSettingPanel(a...); }, false, false, false);
    if (panel == nullptr) {
        engine::log("MainScene: the settings panel could not be built\n");
        return;
    }
    CommonScene::addChild(panel, kSettingPlace.z, engine::Node::kInvalidTag, kSettingPlace.name);
}

const lobby::Place kSevenDaysActivityPlace =
    ui::neighbours::lobbyPlace("SevenDaysActivityView", "SevenDaysActivityView", 0);

void MainScene::onClickSevenDaysActivity(engine::Ref*) {
    lobby::addWindow(this, kSevenDaysActivityPlace, panelInit("SevenDaysActivityView"));
}

void MainScene::touchActivity(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    askActivityPanel(-1);
}

bool MainScene::askActivityPanel(int page) {
    // The panel opens on the answer to this ask, on the page asked for.
    const bool asked = activityPanelAsk().ask(
        m_asker, page, pto::activity::CDynamicActivityOpenRequire(),
        [this, page](const ActivityListAnswer&) { OpenActivityPanel(page, this); }, {.sayRefused = false});
    if (!asked) lobby::refusedSend("CDynamicActivityOpenRequire");
    return asked;
}

void MainScene::touchBattlePass(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (!storeview::askBattlePass(m_asker)) lobby::refusedSend("CBattlePassInfo");
}

void MainScene::updateBattlePassPoint() {
    if (m_pBattlePassPoint != nullptr) m_pBattlePassPoint->setVisible(CBattlePassDataMgr::Instance()->showRedPoint());
}

void MainScene::touchLimitSale(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    openRecharge(3);
}

void MainScene::touchPay(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    openRecharge(2);
}

void MainScene::touchNewStore(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The store opens on what it has; the exchange shop fills in when it arrives.
    if (!LogicNet::Instance()->SendCmd(new pto::shop::CExchangeShopInfo())) lobby::refusedSend("CExchangeShopInfo");
    features().openNewStore(0, 2, -1, true);
}

void MainScene::touchTomorrowGift(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    removeChildByName("TomorrowGiftView", true);
    TomorrowGiftView* view = ui::neighbours::openWindow<TomorrowGiftView>(this, [] { return TomorrowGiftView::create(); });
    if (view == nullptr) {
        engine::log("MainScene: the preorder window could not be built\n");
        return;
    }
    CommonScene::addChild(view, 200, engine::Node::kInvalidTag, "TomorrowGiftView");
    view->updateGiftData();
}

void MainScene::touchAnniversary(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    openAnniversaryPage(this, button != nullptr ? button->getTag() : 0);
}

void MainScene::touchLuckyDraw(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    openAnniversaryPage(this, kPageLuckyDraw);
    stores().setPageSeen(kPageLuckyDraw);
}

void MainScene::touchBonusPool(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    openAnniversaryPage(this, kPageBonusPool);
    stores().setPageSeen(kPageBonusPool);
}

void MainScene::touchLimitTimeRank(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    openAnniversaryPage(this, kPageTimedRanking);
    stores().setPageSeen(kPageTimedRanking);
}

void MainScene::touchJigsaw(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    // The jigsaw page opens on the answer to this ask, when the server says to show it.
    const bool asked = jigsawPageAsk().ask(
        m_asker, {}, pto::activity::CActivityJigsawInfo(),
        [this](const JigsawAnswer& a) {
            if (a.message != nullptr && a.message->isshowui()) openAnniversaryPanel(1);
        },
        {.sayRefused = false});
    if (!asked) lobby::refusedSend("CActivityJigsawInfo");
}

const lobby::Place kDiscordPlace = ui::neighbours::lobbyPlace("DiscordPanel", "DiscordPanel", 0, "touchDiscord");

void MainScene::touchDiscord(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    if (CUserGuideMgr::Instance()->getDiscordStep() < 1) {
        lobby::addWindow(this, kDiscordPlace, panelInit("DiscordPanel"));
        return;
    }
    const std::string url = engine::UserDefault::getInstance().getStringForKey(kCommunityUrlKey, "");
    // Our own setting: https only (plain http only to a local test service).
    if (!util::isOwnServiceAddress(url)) {
        engine::log("MainScene: the community invite page (%s) is %s; nothing opens\n", kCommunityUrlKey,
                    url.empty() ? "not set" : "refused");
        return;
    }
    DeviceManager::s_Instance.openUrl(url);
}

void MainScene::touchVIPView(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    // The window shows what it has; the answer refreshes it.
    if (!LogicNet::Instance()->SendCmd(new pto::vip::CVipInfo())) lobby::refusedSend("CVipInfo");
    removeChildByName("VIPView", true);
    VIPView* view = ui::neighbours::openWindow<VIPView>(this, []() -> VIPView* {
        VIPView* made = VIPView::create();
        return made != nullptr && made->initLayer() ? made : nullptr;
    });
    if (view == nullptr) {
        engine::log("MainScene: the VIP window could not be built\n");
        return;
    }
    CommonScene::addChild(view, 100, engine::Node::kInvalidTag, "VIPView");
}

void MainScene::touchVIPView() { touchVIPView(nullptr, Phase::Ended); }

void MainScene::initHeroLuckBuffButton() {
    if (auto* buff = dynamic_cast<engine::ui::Widget*>(widget("Root/BtnBar_2/Btn_Buff")))
        buff->addTouchEventListener([this](engine::Ref* s, Phase t) { touchHeroLuckBuff(s, t); });
}

void MainScene::touchHeroLuckBuff(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    touchTrain(nullptr, Phase::Ended);
    if (engine::Node* hud = getChildByName("HeroUpgradeHUD")) stores().jumpToHeroLuck(hud);
}

void MainScene::touchAchievemtnt(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (!barButtonReleased(sender, type)) return;
    if (stores().achievementLoadState() >= kAchievementLoaded) {
        openAchievement();
        return;
    }
    // Nothing waits for an answer that was never asked for: the load state stays.
    if (!ui::common::achievementListAsk().ask(m_asker, {}, pto::assign::CGetAchieveInfo(),
                                              [this](const AchievementArgs&) { openAchievement(); },
                                              {.wait = lobby::text(kTextAchievementWait), .sayRefused = false})) {
        lobby::refusedSend("CGetAchieveInfo");
        return;
    }
    stores().setAchievementLoadState(kAchievementRequested);
}

void MainScene::onClickItemDetail(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != Phase::Ended) return;
    auto* icon = dynamic_cast<engine::Node*>(sender);
    if (icon == nullptr) return;
    onClickItemDetail(icon->getTag());
}

const lobby::Place kItemDetailPlace = ui::neighbours::lobbyPlace("ItemDetail", "ItemDetail", 999);

void MainScene::onClickItemDetail(int itemId) {
    if (itemId <= 0) return;
    lobby::addWindow(this, kItemDetailPlace, panelInit("ItemDetail", itemId));
}

void MainScene::onClickExitEnhancePanel(engine::Ref*, engine::ui::TouchEventType) {
    removeChildByName("EnhancePanel", true);
}

void MainScene::openAnniversaryPanel(int tab) { openAnniversaryPage(this, tab); }

const lobby::Place kActivityPlace = ui::neighbours::lobbyPlace("ActivityPanel", "ActivityPanel", 500, "touchActivity");

void MainScene::OpenActivityPanel(int page, engine::Node* parent) {
    if (parent == nullptr) parent = SceneManager::Instance()->getMainScene();
    if (parent == nullptr) return;
    lobby::openWindow(parent, kActivityPlace, panelInit("ActivityPanel", page));
}

bool MainScene::onRechargeOpen(const LogicEventArgs&) {
    // Every page's lists redraw what is open; only the lobby's own ask for a page opens it.
    show(widget("Root/BtnBar_2/Btn_FR"), RechargeManager::s_Instance.m_rechargeData.gainFirstPay);
    if (engine::Node* recharge = getChildByName("Recharge")) features().refreshPanel("RechargeHUD", recharge);
    if (auto* limit = dynamic_cast<TimelimitGift*>(getChildByName("LimitRecharge"))) limit->updateRecharge();
    updateLotteryPoint();
    return true;
}

void MainScene::openRecharge(int page, bool fresh) { storeview::askRechargePage(m_asker, page, fresh); }

const lobby::Place kRechargePlace = ui::neighbours::lobbyPlace("RechargeHUD", "Recharge", 200, "touchPay");

void MainScene::openRechargePage(int page) {
    if (page == 2 && getChildByName("Recharge") == nullptr) {
        // The jump names a place in the list the store holds now; the page opens on that
        // product's id, which its record keeps.
        const int place = m_nPendingRechargePage;
        const auto& products = RechargeManager::s_Instance.m_rechargeItems;
        const bool wanted = place >= 0 && static_cast<size_t>(place) < products.size();
        const int shown = wanted ? static_cast<int>(products[static_cast<size_t>(place)].productid()) : 0;
        const lobby::WindowInit init = lobby::panelInit2("RechargeHUD", wanted ? 1 : 0, shown);
        if (lobby::addWindow(this, kRechargePlace, init) != nullptr) m_nPendingRechargePage = -1;
    } else if (page == 3 && getChildByName("LimitRecharge") == nullptr) {
        TimelimitGift* gift = ui::neighbours::openWindow<TimelimitGift>(this, [] { return TimelimitGift::create(); });
        if (gift != nullptr) {
            CommonScene::addChild(gift, 200, engine::Node::kInvalidTag, "LimitRecharge");
            gift->initLayer();
        }
    }
}

void MainScene::drawMarket() {
    // The goods arrive for the shops' own requests (the mall's pages, a room's market): an open
    // lobby market draws what the store holds; none opens on them.
    if (engine::Node* market = getChildByName("Market")) features().refreshPanel("MarketHUD", market);
}

bool MainScene::onOpenAchievement(const LogicEventArgs&) {
    // Only the button's own ask opens the window; every sync or prize redraws an open one.
    if (engine::Node* hud = getChildByName("AchievementHUD")) features().refreshPanel("AchievementHUD", hud);
    return true;
}

const lobby::Place kAchievementPlace =
    ui::neighbours::lobbyPlace("AchievementHUD", "AchievementHUD", 100, "touchAchievemtnt");

void MainScene::openAchievement() {
    if (getChildByName("AchievementHUD") == nullptr)
        lobby::addWindow(this, kAchievementPlace, panelInit("AchievementHUD"));
}

bool MainScene::onSevenDaysOpen(const LogicEventArgs& args) {
    auto* a = dynamic_cast<const SevenDaysOpenArgs*>(&args);
    const int n = a != nullptr ? a->open : 0;
    // An open sign-in window draws the result; a closed one stays closed (its button and the
    // pictures' end open it).
    if (engine::Node* open = getChildByName("SevenDays")) features().refreshPanel("SevenDaysHUD", open);
    drawSevenDaysPoint();
    if (engine::Node* point = widget("Root/BtnBar_2/Btn_SevenDays/Point"))
        if (auto* num = dynamic_cast<engine::ui::Text*>(point->getChildByName("Num"))) num->setString(std::to_string(n));
    if (m_vecMoreModeRedPoints.size() > 3) m_vecMoreModeRedPoints[3] = n > 0 ? static_cast<uint32_t>(n) : 0u;
    return true;
}

void MainScene::drawSevenDaysPoint() {
    if (engine::Node* point = widget("Root/BtnBar_2/Btn_SevenDays/Point"))
        point->setVisible(SevenDaysInfoManager::s_pSevenDaysInfoManager.m_todayCanSign);
}

void MainScene::updateLotteryPoint() {
    if (m_pLotteryPoint == nullptr) return;
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    const bool adDue = RoleInfoManager::s_Instance.m_lotteryAd == nullptr || (m_nAdCdTime != 0 && now >= m_nAdCdTime);
    m_pLotteryPoint->setVisible(LotteryPanel::IsCanDoLottery() || (adDue && m_bAdReady));
}

