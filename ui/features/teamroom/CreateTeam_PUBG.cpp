/*
 * Runs the stake as a round trip: a bet button works out a row of the bet table, uploadBetInfo
 * sends that row's item and count, and betIndex moves when onSSetBetItem finds the row matching
 * the server's reply. That reply also stores the row in the settings and asks for a redraw, in
 * which drawRoom writes the amounts and reward lines. The constructor picks the starting row from
 * the saved setting and the coins held, and initLayer sends it after the nodes are bound. The
 * buttons therefore do not change betIndex themselves, so the screen keeps the last confirmed
 * stake while a request is under way.
 */
#include "ui/features/teamroom/CreateTeam_PUBG.h"

#include <cstdio>

#include "config/Role/RewardRecords.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "platform/AntiAddictionMgr.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/teamroom/ActivityRoomParts.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/ItemCells.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

ui::neighbours::ActivityRoomCalls& calls() { return ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get(); }

using matchflow::find;

// Brightness and touch go together, so a dim button also stops reacting. A node that is no Widget
// gets the look alone, and a missing button is passed over, which lets callers skip their own null
// checks.
void setButtonState(engine::Node* button, bool on) {
    if (button == nullptr) return;
    HelpFunc::SetButtonBright(button, on);
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setEnabled(on);
}

}  // namespace

void CreateTeam_PUBG::registerRoomMaker() { rooms::activity::installRoomMaker<CreateTeam_PUBG>(false); }

CreateTeam_PUBG::CreateTeam_PUBG() : CreateTeamBase(true) {
    betIndex = engine::UserDefault::getInstance().getIntegerForKey(kBetIndexKey, 0);
    for (const auto& [id, record] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::Role::BattleGroundsBetConfig::runtime_typeid()))
        betConfigs.push_back(static_cast<const config::Role::BattleGroundsBetConfig*>(record));
    // Without rows the clamp below would give -1 and costOf would read past an empty vector.
    // betIndex then keeps the raw saved value, which the range checks in uploadBetInfo and
    // showBetReward turn away.
    if (betConfigs.empty()) return;
    if (betIndex < 0) betIndex = 0;
    // The saved row may come from a longer table: a stored 7 with five rows becomes 4.
    if (betIndex > rowCount() - 1) betIndex = rowCount() - 1;
    // Steps down from the saved row to the first one the coins cover. Row 0 ends the walk whatever
    // it costs, so the result is a valid row but not necessarily an affordable one.
    const int coins = ItemManager::s_pItemManager.getCoinNum();
    while (betIndex > 0 && coins < costOf(betIndex)) --betIndex;
}

CreateTeam_PUBG::~CreateTeam_PUBG() { CreateTeam_PUBG::deinit(); }

// The index is not checked here: callers keep it within 0 to rowCount() - 1. A row without a
// record or a stake costs 0, so it passes every coin comparison.
int CreateTeam_PUBG::costOf(int index) const {
    const auto* row = betConfigs[static_cast<size_t>(index)];
    return row != nullptr && row->Stake != nullptr ? row->Stake->Count : 0;
}

int CreateTeam_PUBG::itemOf(int index) const {
    const auto* row = betConfigs[static_cast<size_t>(index)];
    return row != nullptr && row->Stake != nullptr && row->Stake->Item != nullptr ? row->Stake->Item->Id : 0;
}

bool CreateTeam_PUBG::init() {
    if (!CreateTeamBase::init()) return false;
    // A request to open the room's shop, not the store's answer: a store page's shop arriving
    // opens nothing here.
    m_notices.onEvent(&LogicEventSystem::ShopOpenRequest, [this](const LogicEventArgs& a) { onShopOpen(a); });
    m_notices.onEvent(&LogicEventSystem::OnlineReminder, [this](const LogicEventArgs& a) { onReachOnlineReminderTime(a); });
    // The stake the server holds for the player, the room's or the one it moved to.
    // The group's bet is set for every member, whoever set it.
    m_notices.onStateEvent(&LogicEventSystem::SetBetItem, [this](const LogicEventArgs& a) { onSSetBetItem(a); });
    return true;
}

void CreateTeam_PUBG::deinit() {}

bool CreateTeam_PUBG::initLayer(const pto::room::SGroupOpen* open, const std::string& layoutPath) {
    CreateTeamBase::initLayer(open, layoutPath);
    // With no root there is nothing to bind, and the stake is not sent either. The layer still
    // reports success.
    if (rootNode == nullptr) return true;
    initChat(find(rootNode, "Root/Chat"));
    initFriend(find(rootNode, "Root/Friend"));
    betLeftButton = find(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_L");
    betRightButton = find(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_R");
    betMaxButton = find(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_Max");
    matchflow::bind(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_L", [this](engine::Ref* s, TouchType t) { onClickBetLeftButton(s, t); });
    matchflow::bind(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_R", [this](engine::Ref* s, TouchType t) { onClickBetRightButton(s, t); });
    matchflow::bind(rootNode, "Root/Wnd/Gamble/BuyMany/Btn_Max", [this](engine::Ref* s, TouchType t) { onClickMaxBetButton(s, t); });
    matchflow::bind(rootNode, "Root/Wnd/Btn_Shop", [this](engine::Ref* s, TouchType t) { onClickChickenShopButton(s, t); });
    matchflow::bind(rootNode, "Root/Btn_Rule", [this](engine::Ref* s, TouchType t) { onClickRulerButton(s, t); });

    rooms::activity::addCoinBar(rootNode, 6, 2, 1);
    // The mode's groups have two members: the third seat stays closed.
    rooms::activity::closeSeat(find(rootNode, "Root/Wnd/Party/Cell_3"));
    for (int tag : {1, 2})
        if (auto* tab = find<engine::ui::Widget>(rootNode, "Root/TabBar_Main/Tab_" + std::to_string(tag))) {
            // The tag has to be set along with the listener, since onClickTabMainButton tells the
            // tabs apart by it alone.
            tab->setTag(tag);
            tab->addTouchEventListener([this](engine::Ref* s, TouchType t) { onClickTabMainButton(s, t); });
            HelpFunc::SetButtonBright(tab, tag != mainTab);
        }
    showChickenOrTeam(mainTab);
    // Sends the starting row without marking it confirmed. The reward lines stay undrawn until the
    // server's reply reaches onSSetBetItem.
    uploadBetInfo(betIndex);
    // Called by hand for a player who is past the limit when the room opens and would otherwise
    // wait for the next reminder. It needs the three button pointers found above.
    onReachOnlineReminderTime(LogicEventArgs());
    openDrawn();
    m_shopDoor.open();
    return true;
}

void CreateTeam_PUBG::drawRoom() {
    CreateTeamBase::drawRoom();
    drawRulesTwinkle();
    initChickenInfo();
    if (betConfirmed) showBetReward();
}

// The rules button twinkles until the account has read the rules once.
void CreateTeam_PUBG::drawRulesTwinkle() {
    engine::Node* twinkle = find(rootNode, "Root/Btn_Rule/Effect");
    if (twinkle == nullptr) return;
    if (RoleInfoManager::s_Instance.m_battleRoyaleRulesSeen) {
        twinkle->stopAllActions();
        twinkle->setVisible(false);
        return;
    }
    // drawRoom comes through here on each redraw. A running action means the timeline is already
    // playing, and starting another would stack a second one on the same node.
    if (twinkle->getNumberOfRunningActions() != 0) return;
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kTwinkleLayout)) {
        twinkle->runAction(timeline);
        timeline->play("animation0", true);
    }
}

void CreateTeam_PUBG::onClickTabMainButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    auto* tab = dynamic_cast<engine::Node*>(sender);
    if (tab == nullptr || tab->getTag() == mainTab) return;
    const int tag = tab->getTag();
    HelpFunc::SetButtonBright(find(rootNode, "Root/TabBar_Main/Tab_1"), tag != 1);
    HelpFunc::SetButtonBright(find(rootNode, "Root/TabBar_Main/Tab_2"), tag != 2);
    mainTab = tag;
    showChickenOrTeam(tag);
}

// Tab 1 shows the invite list and tab 2 the betting parts; other numbers change nothing. Going
// back to tab 1 hides the four named children, not the Gamble node itself, so its other children,
// such as Cost, keep their own visibility.
void CreateTeam_PUBG::showChickenOrTeam(int tab) {
    if (tab != 1 && tab != 2) return;
    const bool bet = tab == 2;
    matchflow::setVisible(rootNode, "Root/Friend", !bet);
    engine::Node* gamble = find(rootNode, "Root/Wnd/Gamble");
    if (gamble == nullptr) return;
    if (bet) gamble->setVisible(true);
    for (const char* name : {"_Title", "Rule", "BuyMany", "Tag_Vip"}) matchflow::setVisible(gamble, name, bet);
}

// A true result means the request went out, not that the stake changed: betIndex is left alone
// here. The row is described by item id and count, the same pair onSSetBetItem searches for.
bool CreateTeam_PUBG::uploadBetInfo(int index) {
    if (index < 0 || index >= rowCount()) return false;
    pto::room::CSetBetItem m;
    m.set_betitemid(static_cast<uint32_t>(itemOf(index)));
    m.set_betitemnum(static_cast<uint32_t>(costOf(index)));
    return matchflow::sendOrTip(m);
}

bool CreateTeam_PUBG::onSSetBetItem(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const PointEventArgs*>(&args);
    // The cast is unchecked, so this handler relies on SetBetItem being raised with an SSetBetItem
    // behind the pointer. A null pointer is ignored.
    const auto* m = a != nullptr ? static_cast<const pto::room::SSetBetItem*>(a->pointer) : nullptr;
    if (m == nullptr) return true;
    for (int i = 0; i < rowCount(); ++i) {
        // Both item and count must match, because rows may share one of them. The first match
        // wins, and a stake that is in no row leaves the index, the setting and the screen as they
        // were.
        if (static_cast<uint32_t>(itemOf(i)) != m->betitemid() || static_cast<uint32_t>(costOf(i)) != m->betitemnum()) continue;
        betIndex = i;
        // Set before the redraw, since drawRoom skips the reward lines while this is false.
        betConfirmed = true;
        engine::UserDefault::getInstance().setIntegerForKey(kBetIndexKey, betIndex);
        redrawRoom();
        break;
    }
    return true;
}

// Stepping down makes no coin check, unlike stepping up.
void CreateTeam_PUBG::onClickBetLeftButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended && betIndex > 0) uploadBetInfo(betIndex - 1);
}

void CreateTeam_PUBG::onClickBetRightButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || betIndex >= rowCount() - 1) return;
    if (ItemManager::s_pItemManager.getCoinNum() >= costOf(betIndex + 1))
        uploadBetInfo(betIndex + 1);
    else
        matchflow::tipText(kTextNoCoins);
}

void CreateTeam_PUBG::onClickMaxBetButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || betConfigs.empty()) return;
    const int coins = ItemManager::s_pItemManager.getCoinNum();
    // Searches down from the top row for one the coins cover. With costs 100, 500 and 2000 and 700
    // coins, row 2 fails and row 1 is taken. If no row fits, row 0 is what remains.
    int row = rowCount() - 1;
    while (row > 0 && coins < costOf(row)) --row;
    // When the search ends on the current row there is nothing to send, and the tip says why:
    // either this is the last row of the table or it is the highest the coins allow.
    if (row != betIndex)
        uploadBetInfo(row);
    else
        matchflow::tipText(row == rowCount() - 1 ? kTextHighestRow : kTextHighestAffordable);
}

void CreateTeam_PUBG::showBetReward() {
    if (betIndex < 0 || betIndex >= rowCount()) return;
    const int cost = costOf(betIndex);
    matchflow::setText(rootNode, "Root/Wnd/Gamble/BuyMany/Num", std::to_string(cost));
    matchflow::setText(rootNode, "Root/Wnd/Gamble/Cost/Num", std::to_string(cost));
    // The arrows go dark at the ends of the table, matching the bounds the click handlers test.
    setButtonState(betLeftButton, betIndex != 0);
    setButtonState(betRightButton, betIndex != rowCount() - 1);
    const int64_t monthLeft = RechargeManager::s_Instance.getMonthCardLeftTime();
    auto* fmt = TextFormatUtil::getSingleton();
    for (int r = 1; r <= 4; ++r) {
        // The record id joins the rank and a fixed suffix: rank 1 reads 10146 and rank 4 reads
        // 40146. A rank without a record keeps the text it had.
        const auto* reward = zeph::xconf::TableConfigs::get<config::Role::BattleGroundsRewardConfig>(r * 10000 + 146);
        if (reward == nullptr) continue;
        const float pct = static_cast<float>(reward->RewardPercent);
        const float rate = static_cast<float>(config::Role::RewardModule::chickenMonthCardRate);
        const float fcost = static_cast<float>(cost);
        // The reward is a percentage of the stake, with 0.5 added before the cast. The month
        // card's extra is a percentage of that percentage, without the 0.5: a stake of 1000 at 50
        // percent with a rate of 20 gives 500 and an extra 100.
        const int amount = korvo_util::saturatingToInt(fcost * (pct / 100.f) + 0.5f);
        const std::string name = reward->RewardItem != nullptr ? reward->RewardItem->Name : std::string();
        const std::string line =
            monthLeft < 1 ? fmt->formatText(matchflow::text(kTextReward), amount, name)
                          : fmt->formatText(matchflow::text(kTextRewardMonthCard), amount,
                                            korvo_util::saturatingToInt(fcost * ((pct * (rate / 100.f)) / 100.f)), name);
        char path[48];
        std::snprintf(path, sizeof path, "Root/Wnd/Gamble/Rule/Rank_%d/Tag", r);
        matchflow::setText(rootNode, path, line);
    }
}

bool CreateTeam_PUBG::onReachOnlineReminderTime(const LogicEventArgs&) {
    // The comparison is strict, so exactly 10800 seconds does not lock yet. Once betLocked is set,
    // later reminders return here without touching the buttons.
    if (betLocked || AntiAddictionMgr::s_Instance.GetOnlineDuration() <= static_cast<float>(kLockOnlineSeconds)) return false;
    betLocked = true;
    for (engine::Node* b : {betLeftButton, betRightButton, betMaxButton}) setButtonState(b, false);
    return false;
}

void CreateTeam_PUBG::initChickenInfo() {
    const auto& goods = MarketDataManager::s_Instance.m_chickenCurGoods;
    for (size_t i = 1; i <= 4; ++i) {
        engine::Node* item = find(rootNode, "Root/Wnd/Shop/Item_" + std::to_string(i));
        if (item == nullptr) continue;
        // Seats count from 1 and goods from 0, so this test also guards the goods[i - 1] below.
        // With two goods, items 1 and 2 show and 3 and 4 are hidden.
        item->setVisible(goods.size() >= i);
        if (goods.size() >= i)
            storeview::setItemView(ItemManager::s_pItemManager, item,
                                   static_cast<int>(goods[i - 1].goodsitemid()), -1, true);
    }
}

bool CreateTeam_PUBG::onShopOpen(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const ShopOpenArgs*>(&args);
    if (a == nullptr || a->value != kShopKind) return true;
    // The market window is looked up by name first, so a repeated request shows the existing child
    // again instead of adding another over it.
    engine::Node* hud = getChildByName(kMarketName);
    if (hud == nullptr) {
        hud = calls().createMarketHUD();
        if (hud == nullptr) return true;
        addChild(hud, 0, kMarketName);
    }
    calls().showMarketHUD(hud, kShopKind, "");
    return true;
}

void CreateTeam_PUBG::onClickChickenShopButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) calls().openNewStorePublic(4, 1, -1, true);
}

void CreateTeam_PUBG::onClickRulerButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    rooms::activity::openRules(this, kRulesId, rooms::activity::kRulesName);
    // The flag has to be set before the redraw, because drawRulesTwinkle reads it to stop the
    // effect.
    RoleInfoManager::s_Instance.m_battleRoyaleRulesSeen = true;
    redrawRoom();
}
