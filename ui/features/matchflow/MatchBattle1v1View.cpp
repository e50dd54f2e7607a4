/*
 * Runs the one-player match room: it draws the player, his cards, the entry fee, the rewards and
 * the plays left, and starts the search. The room maker creates the view and passes it the
 * server's open message through initLayer(). drawRoom() works out whether the fee and the daily
 * limit allow a game, and the play button relies on those results. A press sends the bet and then
 * the match request, and leaving is locked until endRequest(). A successful answer opens the
 * waiting window as a named child, through which a later end-of-search code is passed on.
 */
#include "ui/common/AskKinds.h"
#include "ui/features/matchflow/MatchBattle1v1View.h"

#include <climits>
#include <cmath>
#include <utility>

#include "config/activity/ActivityRecords.h"
#include "config/item/ItemRecords.h"
#include "data/country/QuaryDataManager.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/OfferBoxes.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/MatchingView.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

constexpr int kTextTitle = 2551;
constexpr int kTextPlaysLeft = 2554;
constexpr int kTextHoursMinutes = 461;
constexpr int kTextMinutesSeconds = 462;
constexpr int kTextDaysHours = 463;
constexpr int kTextLinking = 319;
constexpr int kTextNoPlays = 10709;
constexpr int kTextBootyShort = 217;
constexpr int kTextCoinShort = 10011;
constexpr int kTextChickenShort = 2505;
constexpr int kSearchStarted = 0;
constexpr int kSearchEnded = 16;
// The order matters: entry i is drawn in Cell_(i+1) and compared with reportedCards[i].
constexpr int kEnhanceTypes[3] = {100, 105, 106};
// Timer keys: each timer is cancelled by its own key, so ending a request leaves the refill
// countdown running.
constexpr const char* kRefillKey = "MatchBattle1v1View.refill";
constexpr const char* kLinkingKey = "MatchBattle1v1View.linking";
constexpr const char* kPlayer = "Root/Wnd/Party/Cell_1/Player";
constexpr const char* kEquip = "Root/Wnd/Party/Cell_1/Player/Equip";

using ui::neighbours::Neighbour;


struct Fee {
    int moneyType = 0;
    int owned = 0;
};

// Pairs a fee item with its money type and the amount the player holds now. For an unknown item
// both are 0, so a fee of 0 counts as affordable and a larger one does not.
Fee feeOf(int itemId) {
    const ItemManager& items = ItemManager::s_pItemManager;
    switch (itemId) {
    case ItemManager::kBooty: return {1, items.getBootyNum()};
    case ItemManager::kCoin: return {2, items.getCoinNum()};
    case ItemManager::kDragonCoin: return {3, items.getDragonNum()};
    case ItemManager::kChickenCoin: return {4, items.getChickenNum()};
    default: return {0, 0};
    }
}

std::string format(int id, int a, int b) { return TextFormatUtil::getSingleton()->formatText(matchflow::text(id), a, b); }

}  // namespace

using matchflow::find;
using matchflow::text;
using matchflow::TouchType;

void MatchBattle1v1View::registerRoomMaker() {
    ui::neighbours::RoomMaker maker;
    // The view is returned even when its layout did not load; initLayer() logs that case and
    // leaves rootNode null.
    maker.make = [](const pto::room::SGroupOpen& open, const std::string&) -> engine::Node* {
        auto* view = create();
        if (view != nullptr) view->initLayer(&open);
        return view;
    };
    maker.handlesMatchCodes = true;
    ui::neighbours::RoomMakers::install("MatchBattle1v1View", std::move(maker));
}

// Keeps the group and map ids that later messages need, finds the mode's settings, then binds
// buttons and events. A null message or a missing layout ends it before anything is bound.
void MatchBattle1v1View::initLayer(const pto::room::SGroupOpen* open) {
    if (open == nullptr) return;
    groupId = open->groupid();
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("MatchBattle1v1View: %s does not load", kLayout);
        return;
    }
    addChild(rootNode, 0, "CreateTeam_RandomSOLO");
    mapId = open->mapinfo().systemmapinfo().mapid();
    // The id on the wire is wider than the int the lookup takes. One above INT_MAX is treated as
    // having no settings, since a cast could turn it into another map's id.
    modeConfig = mapId <= INT_MAX ? Neighbour<ui::neighbours::MatchServiceCalls>::get().gameOpenConfigByMapId(static_cast<int>(mapId))
                                  : nullptr;
    if (engine::Node* root = find(rootNode, "Root"); root != nullptr && root->getChildByName("CoinBar") == nullptr) {
        if (engine::Node* bar = Neighbour<ui::neighbours::MatchServiceCalls>::get().createCoinBar()) {
            bar->setPosition({root->getContentSize().width, root->getContentSize().height});
            root->addChild(bar, 999, "CoinBar");
        }
    }
    matchflow::bind(rootNode, "Root/Wnd/Btn_Close", [this](engine::Ref* s, TouchType t) { onClickCloseButton(s, t); });
    matchflow::bind(rootNode, "Root/Wnd/Btn_Play", [this](engine::Ref* s, TouchType t) { onClickPlayButton(s, t); });
    matchflow::bind(rootNode, std::string(kEquip) + "/Btn_Change",
                    [this](engine::Ref* s, TouchType t) { onClickSwitchEquipButton(s, t); });
    // The cards carried at opening are the baseline, so cardsChosen() reports a change and not the
    // cards the player came in with.
    reportedCards = carriedCards();
    m_redraw.open();
    // The room server's code tells the group's one search and room, whichever member or window
    // sent the request.
    m_notices.onStateEvent(&LogicEventSystem::TeamErrorCode, [this](const LogicEventArgs& a) { searchEnded(a); });
    // The card panel is a window: its close is heard as a notice, and acted on only for the
    // panel this room opened.
    m_notices.onEvent(&LogicEventSystem::EnhancePanelClosed, [this](const LogicEventArgs&) { cardsChosen(); });
    // The back key obeys the same lock as the close button and does nothing while a match request
    // is out.
    ui::common::addBackKeyListener(this, [this] {
        if (canLeave) leave();
    });
}

// Reads the choice afresh from the card store, one id per enhance type; an id of 0 stands for an
// empty slot.
std::array<int, 3> MatchBattle1v1View::carriedCards() const {
    auto& enhance = Neighbour<ui::neighbours::EnhanceCalls>::get();
    std::array<int, 3> ids{};
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = enhance.mainChooseEnhance(kEnhanceTypes[i]);
    return ids;
}

void MatchBattle1v1View::setHead() {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    if (engine::Node* head = find(rootNode, std::string(kPlayer) + "/Head"))
        storeview::setHeadIcon(RoleInfoManager::s_Instance, head, self.headIcon, self.userId,
                               self.customHeadIcon, 1, false, self.vipLevel, self.vipFrozen);
}

// Draws everything from the stores as they are now, and renews the flags used by
// onClickPlayButton(). Missing widgets are skipped one by one, so a partial layout still draws the
// rest.
void MatchBattle1v1View::drawRoom() {
    if (rootNode == nullptr) return;
    RoleInfoManager& role = RoleInfoManager::s_Instance;
    const RoleInfo& self = role.m_selfInfo;
    const std::string player = kPlayer;
    matchflow::setText(rootNode, player + "/Name", RoleInfoManager::getSimpleName(self.nickName));
    setHead();
    if (engine::Node* rank = find(rootNode, player + "/Rank"))
        storeview::setFightLevel(role, rank, static_cast<int>(self.fightLevel),
                                 static_cast<int>(self.fightStar), 1, RoleInfoManager::kKeepColor, false);
    if (engine::Node* flag = find(rootNode, player + "/Flag"))
        storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, self.nationalFlag);
    auto& enhance = Neighbour<ui::neighbours::EnhanceCalls>::get();
    const std::array<int, 3> cards = carriedCards();
    for (size_t i = 0; i < cards.size(); ++i) {
        engine::Node* cell = find(rootNode, std::string(kEquip) + "/Cell_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        cell->setVisible(cards[i] != 0);
        if (cards[i] != 0) enhance.setEnhanceItemView(cell, cards[i], false, true, false);
    }
    // Without mode settings there is no fee, reward or limit to show, so the drawing ends after
    // the player and his cards, and the play flags keep their former values.
    if (modeConfig == nullptr) return;

    // A mode without a bet cost is read as a fee of 0 of item 0, which feeOf() gives money type 0
    // and which passes as affordable.
    const int feeCount = modeConfig->BetCost ? modeConfig->BetCost->Count : 0;
    const int feeItem = modeConfig->BetCost && modeConfig->BetCost->Item ? modeConfig->BetCost->Item->Id : 0;
    matchflow::setText(rootNode, "Root/Wnd/Gamble/Rule/_Title",
                       TextFormatUtil::getSingleton()->formatText(text(kTextTitle), feeCount));
    // Two ranks of three cells are filled at most; further rewards in the settings are not drawn.
    // Array indexes start at 0, the layout's names at 1.
    for (size_t rank = 0; rank < 2 && rank < modeConfig->RankRewards.size(); ++rank) {
        const auto& entry = modeConfig->RankRewards[rank];
        if (!entry) continue;
        for (size_t c = 0; c < 3 && c < entry->Items.size(); ++c) {
            const auto& item = entry->Items[c];
            engine::Node* cell = find(rootNode, "Root/Wnd/Gamble/Rule/Rank_" + std::to_string(rank + 1) + "/Cell_" +
                                                    std::to_string(c + 1));
            if (cell == nullptr || !item) continue;
            storeview::setItemView(ItemManager::s_pItemManager, cell, item->Item ? item->Item->Id : 0,
                                   item->Count, true);
        }
    }
    const int perDay = modeConfig->DailySoloLimit;
    // Signed 64-bit arithmetic lets the result go below zero without wrapping: a limit of 5 with 3
    // games played leaves 2, while 7 played gives -2 and takes the refill branch.
    const int64_t left = int64_t{perDay} - role.m_dailySoloTimes;
    if (left > 0) {
        hasPlaysLeft = true;
        matchflow::setText(rootNode, "Root/Wnd/Gamble/Tips", format(kTextPlaysLeft, static_cast<int>(left), perDay));
        matchflow::setVisible(rootNode, "Root/Wnd/Gamble/Tips", true);
        matchflow::setVisible(rootNode, "Root/Wnd/Gamble/Tips_1", false);
        // Plays are available again, so a countdown left from an earlier draw must not go on
        // switching the two tips.
        unschedule(kRefillKey);
    } else {
        hasPlaysLeft = false;
        const unsigned next = role.m_nextUpdateSoloTime;
        // The server's value is unsigned; capping it at INT_MAX keeps a huge one from turning
        // negative and looking like a refill already due.
        secondsToRefill = next > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int32_t>(next);
        refillLeft_ = secondsToRefill;
        schedule([this](float dt) { updateRefreshTime(dt); }, kRefillTick, kRefillKey);
        // A step of 0 writes the text at once, without waiting for the first tick and without
        // taking any time off.
        updateRefreshTime(0.f);
        matchflow::setVisible(rootNode, "Root/Wnd/Gamble/Tips", false);
        matchflow::setVisible(rootNode, "Root/Wnd/Gamble/Tips_1", true);
    }
    const Fee fee = feeOf(feeItem);
    feeMoneyType = fee.moneyType;
    if (engine::Node* cost = find(rootNode, "Root/Wnd/Gamble/Cost"))
        storeview::setMoneyView(ItemManager::s_pItemManager, cost,
                                static_cast<config::shop::MoneyType>(feeMoneyType), feeCount, true);
    const bool enough = fee.owned >= feeCount;
    // The flag is stored per money type so that the play button can name the currency that is
    // short; canAffordFee holds the same result whatever the type.
    switch (feeMoneyType) {
    case 1: bootyEnough = enough; break;
    case 2: coinEnough = enough; break;
    case 3: dragonEnough = enough; break;
    case 4: chickenEnough = enough; break;
    default: break;
    }
    canAffordFee = enough;
}

// Shows the time until the plays refill, then takes the elapsed step off. At zero it shows the
// full daily count and stops its own timer.
void MatchBattle1v1View::updateRefreshTime(float dt) {
    if (secondsToRefill < 1) {
        if (modeConfig != nullptr) {
            const int perDay = modeConfig->DailySoloLimit;
            matchflow::setText(rootNode, "Root/Wnd/Gamble/Tips", format(kTextPlaysLeft, perDay, perDay));
            matchflow::setVisible(rootNode, "Root/Wnd/Gamble/Tips", true);
            matchflow::setVisible(rootNode, "Root/Wnd/Gamble/Tips_1", false);
        }
        unschedule(kRefillKey);
        return;
    }
    // The two largest units are shown. 90061 seconds give 1 day and 1 hour, 3725 give 1 hour and 2
    // minutes, 125 give 2 minutes and 5 seconds.
    const int s = secondsToRefill;
    const int d = s / 86400;
    const int h = s / 3600 - d * 24;
    const int m = s / 60 - (s / 3600) * 60;
    std::string line;
    if (s >= 86400)
        line = format(kTextDaysHours, d, h);
    else if (h >= 1)
        line = format(kTextHoursMinutes, h, m);
    else
        line = format(kTextMinutesSeconds, m, s % 60);
    matchflow::setText(rootNode, "Root/Wnd/Gamble/Tips_1", line);
    matchflow::setVisible(rootNode, "Root/Wnd/Gamble/Tips_1", true);
    // Real time is summed, so steps under a second still bring the refill closer.
    if (dt > 0.f && std::isfinite(dt)) refillLeft_ -= dt;
    // Rounded up, so 9.75 seconds left still read as 10 and zero is not reached early. The tiny
    // subtraction keeps a rounding error such as 59.0000000001 from being shown as 60.
    secondsToRefill = refillLeft_ <= 0.0 ? 0 : static_cast<int32_t>(std::ceil(refillLeft_ - 1e-9));
}

// With the fee and a play at hand it sends the bet and then the match request; otherwise it tells
// the player what is missing.
void MatchBattle1v1View::onClickPlayButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (canAffordFee && hasPlaysLeft) {
        pto::room::CSetBetItem bet;
        bet.set_betitemid(kBetItemId);
        bet.set_betitemnum(kBetItemNum);
        // The bet goes out before the match request, and a failed send stops here, so no search is
        // asked for without it.
        if (!matchflow::sendOrTip(bet)) return;
        if (!ui::common::roomMatchAsk().ask(m_asker, {}, pto::room::CGroupMatchUp(),
                                            [this](const PointEventArgs& a) {
                                                const auto* m = static_cast<const pto::room::SErrorCode*>(a.pointer);
                                                // A missing message becomes -1, which differs from
                                                // the started code: the room is unlocked and no
                                                // waiting window opens.
                                                searchAnswered(m != nullptr ? static_cast<int>(m->errorcode()) : -1);
                                            },
                                            {.wait = text(kTextLinking), .waitHidesItself = true,
                                             .ended = [this] { endRequest(); }}))
            return;
        // The lock is set once the request has been accepted. The early returns above leave the
        // room free to be closed.
        canLeave = false;
        requesting_ = true;
        // The box hides itself after this long; a search that never answered must not hold
        // the room for good.
        scheduleOnce([this](float) { endRequest(); }, PopBoxesManager::kLinkingAutoHideSeconds, kLinkingKey);
        return;
    }
    // The fee is covered here, so the missing part is the daily plays.
    if (canAffordFee) {
        matchflow::tip(TextFormatUtil::getSingleton()->formatText(text(kTextNoPlays), 0));
        return;
    }
    if (feeMoneyType == 1 && !bootyEnough) {
        const int fee = modeConfig != nullptr && modeConfig->BetCost ? modeConfig->BetCost->Count : 0;
        // The fee is captured by value, and the player's amount is read each time the condition
        // runs, so it reflects coins gained in the meantime.
        offerbox::recharge(this, text(kTextBootyShort), [fee] { return ItemManager::s_pItemManager.getBootyNum() < fee; });
    } else if (feeMoneyType == 4 && !chickenEnough) {
        matchflow::tipText(kTextChickenShort);
    } else if (feeMoneyType == 2 && !coinEnough) {
        matchflow::tipText(kTextCoinShort);
    }
}

// Ends the lock for whichever comes first: the answer, the closing of the connection or the timer.
// Later callers find requesting_ false and change nothing. The timer is cancelled so that it
// cannot unlock a request started after this one.
void MatchBattle1v1View::endRequest() {
    if (!requesting_) return;
    requesting_ = false;
    unschedule(kLinkingKey);
    canLeave = true;
}

// The quit message is sent first, but the window goes away whether or not the send worked. The
// extra reference keeps the view alive through its own removal.
void MatchBattle1v1View::leave() {
    matchflow::sendOrTip(pto::room::CQuitGroup());
    engine::RefPtr<MatchBattle1v1View> keep(this);
    removeFromParentAndCleanup(true);
}

void MatchBattle1v1View::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended || !canLeave) return;
    leave();
}

void MatchBattle1v1View::onClickSwitchEquipButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // Set before the panel opens, so that its close notice finds the flag; cardsChosen() ignores
    // closings without it.
    choosingCards = true;
    Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(1, 2, 0, -1, this);
}

void MatchBattle1v1View::searchAnswered(int code) {
    // The room is unlocked for every code, including refusals; just the started code goes on to
    // the waiting window.
    endRequest();
    if (code != kSearchStarted) return;
    // A waiting window left from an earlier search is removed first, because searchEnded() finds
    // the window by this name and two of them would be ambiguous.
    if (engine::Node* old = getChildByName(kWaitName)) old->removeFromParentAndCleanup(true);
    if (auto* wait = ui::neighbours::openWindow<MatchingView>(
            this, [](bool withReturn, int expected) { return MatchingView::createOn(withReturn, expected); }, false,
            kWaitExpected))
        addChild(wait, 0, kWaitName);
}

// Reacts to the end-of-search code alone and hands it to the waiting window, if there is one.
// Other codes and events without a message are dropped.
void MatchBattle1v1View::searchEnded(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const PointEventArgs*>(&args);
    const auto* message = a != nullptr ? static_cast<const pto::room::SErrorCode*>(a->pointer) : nullptr;
    if (message == nullptr || static_cast<int>(message->errorcode()) != kSearchEnded) return;
    if (auto* wait = dynamic_cast<MatchingView*>(getChildByName(kWaitName))) wait->searchEnded(args);
}

void MatchBattle1v1View::cardsChosen() {
    // Reads and clears the flag in one step, so one opening of the panel accounts for one closing
    // at most.
    if (!std::exchange(choosingCards, false)) return;
    const std::array<int, 3> cards = carriedCards();
    bool changed = false;
    // Slots that became empty do not count. From {7, 0, 3}, going to {7, 5, 3} is a change, while
    // going to {7, 0, 0} is not.
    for (size_t i = 0; i < cards.size(); ++i) changed = changed || (cards[i] != 0 && cards[i] != reportedCards[i]);
    if (!changed) return;
    pto::room::CGroupUpdate update;
    update.set_groupid(groupId);
    update.set_mapid(mapId);
    // The update names the group and the map, not the cards. The baseline moves on after a
    // successful send; after a failed one, the next closing compares with the old cards and can
    // report the change again.
    if (matchflow::sendOrTip(update)) reportedCards = cards;
}
