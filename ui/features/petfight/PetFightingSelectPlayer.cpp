/*
 * Runs a page of cards built from either the stage table or the server's opponent list, and lets
 * the table view draw whatever the one list, cards, holds. initLayer fixes the mode from the stage
 * number, gathers data through synItems, then builds the table and opens the redraw door. Redraw
 * events, a closed result and opponent messages later refresh what they affect, with cards rebuilt
 * before the table reloads. A card's position travels as its button's tag, and onPlayBattleButton
 * uses it to index subStages or opponents, so these lists must stay in step with cards. Fight
 * answers are passed to the hub, not handled here.
 */
#include "ui/features/petfight/PetFightingSelectPlayer.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/features/petfight/PetFightBattleAsks.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/ItemCells.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"
#include "ui/store/PlayerAsks.h"

using Phase = engine::ui::TouchEventType;
using config::petfight::MushroomGodPveStageConfig;

namespace {

CPetFightingModel& pageModel() { return *CPetFightingModel::Instance(); }

constexpr int kTextShortOfItems = 21;
constexpr int kTextBeyondProgress = 90023;
constexpr int kTextSubStageTag = 92024;
constexpr int kTextFight = 92025;
constexpr int kTextScore = 92026;
constexpr int kTextSubStageLevel = 92027;
constexpr int kTextPvpTitle = 92031;
constexpr int kTextStageTitle = 92032;
constexpr int kTextLocked = 92034;
constexpr int kTextNoneLeft = 94044;
constexpr int kPvpRule = 104;
constexpr int kStageRule = 105;
constexpr int kRewards = 3;
constexpr int kTextRefused = 3004;

std::string withValue(int textId, int value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), value);
}
std::string withText(int textId, const std::string& value) {
    return TextFormatUtil::getSingleton()->formatTextList(nodes::text(textId), {value});
}

// The text ids do not follow the position: 0 gives 92030, 1 gives 92028, and anything else,
// negatives included, gives 92029.
int positionLabel(int position) {
    if (position == 0) return 92030;
    if (position == 1) return 92028;
    return 92029;
}

// The opponents of the mushroom god's fight, which the page's opening and its refresh ask for: the
// list answers the asker's request only, so another page's refresh never redraws this one.
ui::common::AskKind<pto::logic::SMushroomGodPvpInfo>& opponentsAsk() {
    // Built on the first call and shared from then on, so the opening request and the paid refresh
    // are asks of the same kind.
    static ui::common::AskKind<pto::logic::SMushroomGodPvpInfo> kind(
        "the mushroom god's opponents", ui::common::AskKind<pto::logic::SMushroomGodPvpInfo>::FromMessage{},
        [](const pto::logic::SMushroomGodPvpInfo&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

// Stops at zero because the count done can pass the limit: 5 allowed and 7 done leaves 0, not -2.
// Both operands are 64-bit, so a large unsigned count from the server does not wrap in the
// subtraction.
int left(int64_t max, int64_t done) { return static_cast<int>(std::max<int64_t>(0, max - done)); }

}  // namespace

// Constructs the page without any nodes; initLayer has to succeed before there is something to
// show.
PetFightingSelectPlayer* PetFightingSelectPlayer::create() { return engine::createObject<PetFightingSelectPlayer>(); }

// The answer callbacks capture this page, so its asks end before the base class tears the node
// down. Waiting for the destructor would be too late, since a retained page outlives its removal.
void PetFightingSelectPlayer::cleanup() {
    m_asker.end();
    engine::Layer::cleanup();
}

// The subscription starts at construction, before initLayer has loaded the layout, which is why
// the handler checks rootNode before it draws.
PetFightingSelectPlayer::PetFightingSelectPlayer() {
    m_notices.onEvent(&LogicEventSystem::PetFightingResultClosed,
                      [this](const LogicEventArgs& a) { onPetFightingResultClosed(a); });
}

// Uses the same key as gotoCenterPage, whose delayed callback captures this page and must not run
// once it is gone.
PetFightingSelectPlayer::~PetFightingSelectPlayer() { unschedule(kClassName); }

// The pet fight's sync (the stage's fights done today, which the rewards shown follow) and the
// items held against the refresh's price.
void PetFightingSelectPlayer::drawPage() {
    if (rootNode == nullptr) return;
    // A stage page rebuilds its cards from the model and the table. Opponents come by message
    // alone, so a player-versus-player page keeps its cards and just redraws them.
    if (!pvp) {
        readFightCounts();
        initActiveStageData();
    }
    refreshUI();
}

int PetFightingSelectPlayer::progress() const { return pageModel().getMushGodStageData(stageId).progress; }

// Returns false when the layout does not load, before any other field is set. The order matters:
// stageId and pvp come before synItems, which branches on them, and the card is measured before
// the table exists, because the table takes its cell size from cardSize.
bool PetFightingSelectPlayer::initLayer(int stage, int buff) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    buffItemId = buff;
    stageId = stage;
    pvp = stage == 0;
    synItems();
    for (const auto& [path, handler] :
         {std::pair{"Root/Btn_Close", &PetFightingSelectPlayer::onClickCloseButton},
          std::pair{"Root/Page/Btn_Left", &PetFightingSelectPlayer::onClickLeftButton},
          std::pair{"Root/Page/Btn_Right", &PetFightingSelectPlayer::onClickRightButton},
          std::pair{"Root/Head/Refresh/Btn_Refresh", &PetFightingSelectPlayer::onClickRefreshButton},
          std::pair{"Root/Head/Btn", &PetFightingSelectPlayer::onClickArrayButton},
          std::pair{"Root/Head/Btn_Rule", &PetFightingSelectPlayer::onClickRulerButton}})
        nodes::bindTouchAt(rootNode, path, this, handler);
    // This node is the template that tableCellAtIndex copies for the cells. It stays in the layout
    // but hidden, or it would show as an extra card.
    engine::Node* card = nodes::child(rootNode, "Root/Page/Cell");
    nodes::show(card, false);
    if (card != nullptr) cardSize = card->getContentSize();
    // The table stands in for the layout's list node, with this page as data source and delegate.
    // The result may be null, so the methods that use tableView test it first.
    if ((tableView = ui::common::tableInPlaceOf(nodes::child(rootNode, "Root/Page/List"), this, this))) {
        tableView->setTag(0);
        tableView->setDirection(engine::ui::TableView::Direction::Horizontal);
        tableView->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::BottomUp);
        tableView->setTouchEnabled(true);
        tableView->reloadData();
    }
    // Opened after the table and cards are in place, so a redraw finds them ready.
    m_redraw.open();
    gotoCenterPage();
    // The back key closes the page the same way as the close button.
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// Gathers what the page needs for its mode. A stage has its data at hand in the model and tables;
// a player-versus-player page reads the refresh price and then has to ask the server for its
// opponents.
void PetFightingSelectPlayer::synItems() {
    if (pvp) {
        if (const std::string* v = data::serverSetting(kRefreshCostSetting)) {
            // The setting reads as item and count: "1001:5" means five of item 1001. "1001",
            // "1001:x" or a third part leaves refreshCostKnown false, because both numbers must
            // parse before either is stored.
            const std::vector<std::string> parts = CPetFightingModel::splitStr(*v, ":");
            const auto item = parts.size() == 2 ? util::parseWholeInt(parts[0]) : std::nullopt;
            const auto count = parts.size() == 2 ? util::parseWholeInt(parts[1]) : std::nullopt;
            if (item && count) {
                refreshItemId = *item;
                refreshCount = *count;
                refreshCostKnown = true;
            }
        }
        // A cost of item 0, count 0 would be free for everyone: without a readable row the
        // refresh stays unavailable.
        if (!refreshCostKnown)
            engine::log("PetFightingSelectPlayer: setting %d names no refresh cost; the refresh is off",
                        kRefreshCostSetting);
        // The answer goes to _processSMushroomGodPvpInfo, which fills opponents and redraws. A
        // failed ask is logged and the page stays open, without cards.
        if (!opponentsAsk().ask(m_asker, {}, pto::logic::CMushroomGodPvpInfo(),
                                [this](const pto::logic::SMushroomGodPvpInfo& m) { _processSMushroomGodPvpInfo(m); }))
            engine::log("PetFightingSelectPlayer: the opponent list could not be asked for");
        // opponents is filled by the answer alone, so until it arrives this leaves the card list
        // empty.
        initPVPData();
        return;
    }
    readFightCounts();
    initActiveStageData();
}

void PetFightingSelectPlayer::readFightCounts() {
    CPetFightingModel& m = pageModel();
    const MushGodStageInfo data = m.getMushGodStageData(stageId);
    // A stageId of -1 marks a missing record; the last known count then stays instead of being
    // overwritten.
    if (data.stageId != -1) fightsDone = data.dailyNum;
    dailyMax = m.getMushGodOpenStageMaxTimes(stageId);
}

// Rebuilds subStages and cards side by side, so that subStages[i] is the record behind cards[i].
// Nothing is sorted here: the table's own iteration order becomes the card order, and the unlock
// rule counts along it.
void PetFightingSelectPlayer::initActiveStageData() {
    subStages.clear();
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(MushroomGodPveStageConfig::runtime_typeid())) {
        const auto* r = static_cast<const MushroomGodPveStageConfig*>(conf);
        if (r != nullptr && r->StageId == stageId) subStages.push_back(r);
    }
    cards.clear();
    const int p = progress();
    for (size_t i = 0; i < subStages.size(); ++i) {
        const MushroomGodPveStageConfig* r = subStages[i];
        CellData c;
        c.kind = 0;
        c.name = r->Name;
        // A record without a pet gets id 0; _setCell copes with an id that finds no enemy by
        // leaving the head icon as it is.
        c.enhanceId = r->Pet != nullptr ? r->Pet->Id : 0;
        c.firstValue = r->Param21;
        c.secondValue = r->Param22;
        c.fightValue = r->Param10;
        c.description = r->Param4;
        // Both the prize and its single items may be null. Null items are skipped, so itemIds can
        // be shorter than the configured list.
        if (r->ActivePrize != nullptr)
            for (const auto* item : r->ActivePrize->Items)
                if (item != nullptr) c.itemIds.push_back(item->Id);
        c.position = static_cast<int>(i);
        // Shown on the lock as the sub-stage to clear first; the first card has none before it and
        // is open in any case.
        c.previousName = i > 0 ? subStages[i - 1]->Name : std::string();
        // Progress counts cleared sub-stages, and the next one is open too: progress 2 opens cards
        // 0, 1 and 2 and locks 3. With progress 0 or below, card 0 alone is open.
        c.open = p > 0 ? static_cast<int>(i) <= p : i == 0;
        cards.push_back(std::move(c));
    }
}

void PetFightingSelectPlayer::initPVPData() {
    cards.clear();
    // Copies each opponent into a card. Fields not set here keep their defaults, so open stays
    // true and these cards show no lock.
    for (const MushroomGodPvpUserInfo& o : opponents) {
        CellData c;
        c.kind = 1;
        c.userId = o.guid;
        c.name = o.nickName;
        c.headIcon = o.headIcon;
        c.customHeadIcon = o.customHeadIcon;
        c.vipLevel = o.vipLevel;
        c.frozen = o.frozen;
        c.firstValue = o.index;
        // The server's values are unsigned 32-bit and the card's are signed, so they are capped
        // first: 3000000000 becomes 2147483647 rather than a negative number.
        c.fightValue = static_cast<int>(std::min<uint32_t>(o.fightPower, INT32_MAX));
        c.score = static_cast<int>(std::min<uint32_t>(o.compoScore, INT32_MAX));
        c.itemIds = o.defaultPrizeList;
        c.advancedItemIds = o.advancedPrizeList;
        // onPlayBattleButton looks the opponent up in opponents by this number, so index has to
        // match the entry's place in that list.
        c.position = o.index;
        cards.push_back(std::move(c));
    }
}

// Redraws everything from the fields as they stand and fetches nothing; callers update cards and
// the counts first. The refresh price belongs to the opponents' mode, the page arrows to the stage
// mode.
void PetFightingSelectPlayer::refreshUI() {
    nodes::showAt(rootNode, "Root/Head/Refresh", pvp);
    nodes::setTextAt(rootNode, "Root/Head/Tag", nodes::text(pvp ? kTextPvpTitle : kTextStageTitle));
    nodes::showAt(rootNode, "Root/Page/Btn_Left", !pvp);
    nodes::showAt(rootNode, "Root/Page/Btn_Right", !pvp);
    if (tableView != nullptr) tableView->reloadData();
    drawRefreshCost();
    refreshBattleTimes();
}

// The refresh's price shows red while the player holds less than it.
void PetFightingSelectPlayer::drawRefreshCost() {
    if (rootNode == nullptr || !pvp) return;
    storeview::setItemMoneyView(ItemManager::s_pItemManager, nodes::child(rootNode, "Root/Head/Refresh"), refreshItemId,
                                refreshCount, true);
}

// Shows fights left over fights allowed: a limit of 5 with 2 done reads "3/5". A limit of -1 means
// there is none, and both nodes are hidden.
void PetFightingSelectPlayer::refreshBattleTimes() {
    engine::Node* tag = nodes::child(rootNode, "Root/Head/Count/Tag");
    engine::Node* count = nodes::child(rootNode, "Root/Head/Count/Count");
    if (tag == nullptr || count == nullptr) return;
    const bool limited = dailyMax != -1;
    tag->setVisible(limited);
    count->setVisible(limited);
    if (limited) nodes::setText(count, std::to_string(left(dailyMax, fightsDone)) + "/" + std::to_string(dailyMax));
}

void PetFightingSelectPlayer::gotoCenterPage() {
    // Runs a moment later and reads cards, progress and tableView at that time, so it works on the
    // state then current, not the state when it was called.
    scheduleOnce(
        [this](float) {
            const int n = static_cast<int>(cards.size());
            if (n <= kInView || tableView == nullptr) return;
            const int p = progress();
            // Puts the newest open card at the right edge of the three in view. With 6 cards and
            // progress 4, j is 2 and cards 2, 3 and 4 show. Progress below 2 stays at the start;
            // progress 6 gives j = 3, the last three cards. The next line keeps j within 0 and n -
            // kInView.
            int j = p < 2 ? 0 : p < n ? p - 2 : n - kInView;
            j = std::max(0, std::min(j, n - kInView));
            // Content moves left to reveal later cards, hence the negative offset: j = 2 with
            // cards 200 wide gives -400.
            tableView->setContentOffset(engine::Vec2(-cardSize.width * static_cast<float>(j), 0.f));
        },
        0.1f, kClassName);
}

engine::ui::TableViewCell* PetFightingSelectPlayer::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, nodes::child(rootNode, "Root/Page/Cell"), "Cell");
    engine::Node* clone = cell->getChildByName("Cell");
    // An index outside cards hides the copy instead of reading past the list, but a cell is still
    // returned.
    const bool shown = idx >= 0 && idx < static_cast<long>(cards.size());
    nodes::show(clone, shown);
    if (shown) {
        const CellData card = cards[static_cast<size_t>(idx)];
        _setCell(clone, card);
    }
    return cell;
}

void PetFightingSelectPlayer::_setCell(engine::Node* cell, const CellData& card) {
    if (cell == nullptr) return;
    // Three slots exist. Without advanced prizes they take the first three items; with them, the
    // first two items and then the first advanced one. Items a, b, c, d with advanced x, y give a,
    // b, x. The minimum keeps the range inside a shorter list.
    std::vector<int> rewards(card.itemIds.begin(),
                             card.itemIds.begin() + static_cast<long>(std::min<size_t>(
                                                        card.itemIds.size(), card.advancedItemIds.empty() ? 3 : 2)));
    if (!card.advancedItemIds.empty()) rewards.push_back(card.advancedItemIds.front());

    engine::Node* mushroom = nodes::child(cell, "Enemy/Mushroom");
    // onMushroomInfoButton reads the user id back from this tag, so the button needs no link to
    // its card.
    if (mushroom != nullptr) mushroom->setStringTag(card.userId);
    if (card.kind == 0) {
        // The store, the enemy, its config or its model may each be missing; the icon is then not
        // changed and the rest of the card is still filled.
        CEnhanceMgr* store = CEnhanceMgr::existing();
        const SEnhanceInfoWithConfig* enemy = store != nullptr ? store->FindEnhanceInfoByID(card.enhanceId) : nullptr;
        const auto* model = enemy != nullptr && enemy->config != nullptr ? enemy->config->Model : nullptr;
        if (model != nullptr) nodes::loadFrame(nodes::child(cell, "Info/Head/Icon"), model->HeadIcon);
        nodes::show(mushroom, false);
    } else {
        // The custom head name is the server's text: the avatar store keeps it inside its folder.
        storeview::setHeadIcon(RoleInfoManager::s_Instance, nodes::child(cell, "Info/Head"), card.headIcon, card.userId,
                               card.customHeadIcon, 1, false, card.vipLevel, card.frozen);
        nodes::show(mushroom, true);
        nodes::bindTouch(mushroom, this, &PetFightingSelectPlayer::onMushroomInfoButton);
    }
    // From here on both kinds of card set the same nodes to shown or hidden explicitly, so a cell
    // that held the other kind before carries nothing over.
    nodes::setTextAt(cell, "Info/Name", card.name);
    if (card.kind == 0) {
        nodes::setTextAt(cell, "Info/Level", withValue(kTextSubStageLevel, card.firstValue));
        nodes::showAt(cell, "Info/Tag", true);
        nodes::setTextAt(cell, "Info/Tag", withValue(kTextSubStageTag, card.secondValue));
    } else {
        nodes::setTextAt(cell, "Info/Level", nodes::text(positionLabel(card.position)));
        nodes::showAt(cell, "Info/Tag", false);
    }
    nodes::setTextAt(cell, "Enemy/Scroll/Tag_Pve", card.description);
    nodes::setTextAt(cell, "Enemy/Scroll/Tips_Pve_Fight", withValue(kTextFight, card.fightValue));
    nodes::setTextAt(cell, "Enemy/Scroll/Tips_Pve_Score", withValue(kTextScore, card.score));
    nodes::showAt(cell, "Enemy/Scroll/Tag_Pve", card.kind == 0);
    nodes::showAt(cell, "Enemy/Scroll/Tips_Pve_Fight", card.kind == 1);
    nodes::showAt(cell, "Enemy/Scroll/Tips_Pve_Score", card.kind == 1);

    CPetFightingModel& m = pageModel();
    for (int n = 1; n <= kRewards; ++n) {
        engine::Node* item = nodes::child(cell, "Reward/Item_" + std::to_string(n));
        if (item == nullptr) continue;
        // Hidden first for each slot, then shown again below just for the slot holding the
        // advanced prize.
        nodes::showAt(item, "Tag", false);
        if (n > static_cast<int>(rewards.size())) {
            item->setVisible(false);
            continue;
        }
        if (card.kind == 1) {
            const int max = m.getMushGodOpenStageMaxTimes(0);
            // An opponent's rewards disappear once the day's fights are used up: with a limit of 5
            // they show at 4 done and are gone at 5. A limit of -1 keeps them visible.
            item->setVisible(max == -1 || static_cast<int64_t>(max) > m.DailyMushroomGodPvpNum);
            // The advanced prize was appended last, so it sits in the last filled slot, which is
            // slot 2 when there is just one ordinary item.
            if (!card.advancedItemIds.empty() && n == static_cast<int>(rewards.size())) nodes::showAt(item, "Tag", true);
        } else {
            item->setVisible(true);
        }
        storeview::setItemNodeView(ItemManager::s_pItemManager, item, rewards[static_cast<size_t>(n - 1)], -1, true,
                                   false, false);
    }
    if (engine::Node* fight = nodes::child(cell, "Btn")) {
        // The tag is the way back from the button to its entry; onPlayBattleButton receives
        // nothing else about the card.
        fight->setTag(card.position);
        nodes::bindTouch(fight, this, &PetFightingSelectPlayer::onPlayBattleButton);
    }
    // The lock and the fight button exclude each other, so a locked card offers no button to
    // press.
    nodes::showAt(cell, "Lock", !card.open);
    nodes::showAt(cell, "Btn", card.open);
    if (!card.open) nodes::setTextAt(cell, "Lock/Tag", withText(kTextLocked, card.previousName));
}

// --- buttons

void PetFightingSelectPlayer::setOffsetX(float x) {
    if (tableView == nullptr) return;
    engine::Vec2 offset = tableView->getContentOffset();
    offset.x = x;
    tableView->setContentOffset(offset);
}

void PetFightingSelectPlayer::onClickLeftButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || tableView == nullptr) return;
    // Moves back one card and stops at the start, offset 0: with cards 200 wide, -300 becomes
    // -100, and the next press gives 0, not 100.
    setOffsetX(std::min(0.f, tableView->getContentOffset().x + cardSize.width));
}

void PetFightingSelectPlayer::onClickRightButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended || tableView == nullptr) return;
    // The furthest offset still shows three cards: 6 cards of width 200 give -600, so a press at
    // -500 stops there. With three cards or fewer the limit is 0 and the row does not move.
    const float floor = -cardSize.width * static_cast<float>(std::max(0, static_cast<int>(cards.size()) - kInView));
    setOffsetX(std::max(floor, tableView->getContentOffset().x - cardSize.width));
}

void PetFightingSelectPlayer::onClickRefreshButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // Has to come before the count check: with the price unread, item and count are both 0, and
    // holding fewer than 0 is impossible, so that check would let the request through.
    if (!refreshCostKnown) {
        engine::log("PetFightingSelectPlayer: no refresh cost is known; nothing sent");
        return;
    }
    if (ItemManager::s_pItemManager.getItemNum(refreshItemId) < refreshCount) {
        MessageTip::CreateTips(nodes::text(kTextShortOfItems));
        return;
    }
    // The refreshed list answers this window's ask alone; a refused send says so (the ask's tip).
    opponentsAsk().ask(m_asker, ui::common::AskAbout(0, "refresh"), pto::logic::CRefreshPetFightMushroomGodPvp(),
                       [this](const pto::logic::SMushroomGodPvpInfo& m) { _processSMushroomGodPvpInfo(m); });
}

void PetFightingSelectPlayer::onClickArrayButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // An earlier copy is removed by name first, so repeated presses do not stack windows; if the
    // maker returns null, nothing is added.
    removeChildByName(kTeamScreenName, true);
    if (engine::Node* screen = ui::neighbours::WindowMakers::open(kTeamScreenName, this)) addChild(screen, 0, kTeamScreenName);
}

void PetFightingSelectPlayer::onClickRulerButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    removeChildByName("CommonRulerTipsView", true);
    if (engine::Node* rules =
            ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTips(pvp ? kPvpRule : kStageRule))
        addChild(rules, 0, "CommonRulerTipsView");
}

void PetFightingSelectPlayer::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// Asks about the user whose id _setCell stored on the button, and shows a tip if the ask is
// refused.
void PetFightingSelectPlayer::onMushroomInfoButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    if (!storeview::askMushroomGod(m_asker, button->getStringTag())) MessageTip::CreateTips(nodes::text(kTextRefused));
}

// Turns the button's tag back into an entry and starts the fight. For a stage, the checks run from
// the stage being open at all, through progress, to the fights left, and the first to fail decides
// what the player sees.
void PetFightingSelectPlayer::onPlayBattleButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int position = nodes::tagOf(sender);
    if (pvp) {
        // The list may have been replaced since the card was drawn, so the position is checked
        // against the current one; outside it, the press does nothing.
        if (position >= 0 && position < static_cast<int>(opponents.size()))
            _sendDataToSeverForPVP(opponents[static_cast<size_t>(position)]);
        return;
    }
    CPetFightingModel& m = pageModel();
    // Asked again at the press, because the stage can close while the page is open. The page then
    // announces this and removes itself.
    if (!m.checkOpenStageLegitimacy(stageId)) {
        // Kept alive across the event, whose handler rebuilds the window around this page.
        retain();
        ui::common::fireUi(&LogicEventSystem::SelectPlayerClosed);
        removeFromParentAndCleanup(true);
        // This may drop the last reference, so the method returns at once without touching a
        // member.
        release();
        return;
    }
    const MushGodStageInfo record = m.getMushGodStageProgress(stageId);
    // The same rule as the card's lock: with progress 2, position 2 passes and 3 is refused. A
    // missing record, stageId -1, does not refuse.
    if (record.stageId != -1 && record.progress < position) {
        MessageTip::CreateTips(nodes::text(kTextBeyondProgress));
        return;
    }
    // The position is also checked against subStages here, since it indexes that list directly.
    if (dailyMax != -1 && position >= 0 && fightsDone < dailyMax && position < static_cast<int>(subStages.size())) {
        const MushroomGodPveStageConfig* r = subStages[static_cast<size_t>(position)];
        if (r != nullptr) _sendDataToSeverForActiveStage(r->StageId, r->SubStageId, r->Difficulty);
        return;
    }
    MessageTip::CreateTips(nodes::text(kTextNoneLeft));
}

bool PetFightingSelectPlayer::_sendDataToSeverForPVP(const MushroomGodPvpUserInfo& opponent) {
    CPetFightingModel& m = pageModel();
    pto::logic::CStartPetFightMushroomGodPvp msg;
    // A team index below 0 goes as 0; cast unchanged, -1 would become 4294967295.
    msg.set_arrayidx(static_cast<uint32_t>(std::max(m.UseTeamIdx, 0)));
    msg.set_guid(opponent.guid);
    // The hub is looked up when the answer arrives, and without one the result is dropped. The
    // ask's own refusal tip is off because this method shows its own.
    if (!petfight::duelAsk().ask(
            m_asker, {}, msg,
            [this](const pto::logic::SPetFightMushroomGodPvpBalance& b) {
                if (CPetFightingIdle* hub = CPetFightingIdle::hubOf(this)) hub->processSPetFightMushroomGodPvpBalance(b);
            },
            {.sayRefused = false})) {
        MessageTip::CreateTips(nodes::text(kTextRefused));
        return false;
    }
    // Stored after the ask went out, so a refused send leaves the previous opponent in the model.
    m.mushGodPvpUser = opponent;
    return true;
}

bool PetFightingSelectPlayer::_sendDataToSeverForActiveStage(int stage, int subStage, int difficulty) {
    CPetFightingModel& m = pageModel();
    pto::logic::CStartPetFightPve msg;
    msg.set_arrayidx(static_cast<uint32_t>(std::max(m.UseTeamIdx, 0)));
    auto* s = msg.mutable_stage();
    s->set_stageid(static_cast<uint32_t>(std::max(stage, 0)));
    s->set_substageid(static_cast<uint32_t>(std::max(subStage, 0)));
    // A difficulty the protocol does not know goes as the first, as the hub sends it.
    s->set_difficult(pto::logic::PET_FIGHT_DIFFICULT_IsValid(difficulty)
                         ? static_cast<pto::logic::PET_FIGHT_DIFFICULT>(difficulty)
                         : pto::logic::PET_FIGHT_DIFFICULT_1);
    s->set_type(pto::logic::PET_FIGHT_PVE_TYPE_1);
    // Checked at sending time, as the item may have been spent since the page opened; without it,
    // the fight goes out with no buff.
    if (buffItemId > 0 && ItemManager::s_pItemManager.getItemNum(buffItemId) >= 1)
        msg.add_usebuffitems(static_cast<uint32_t>(buffItemId));
    if (!petfight::battleAsk().ask(
            m_asker, {}, msg,
            [this](const pto::logic::SPetFightPveBalance& b) {
                if (CPetFightingIdle* hub = CPetFightingIdle::hubOf(this)) hub->processSPetFightPveBalance(b);
            },
            {.sayRefused = false})) {
        MessageTip::CreateTips(nodes::text(kTextRefused));
        return false;
    }
    // Set just on success, so a refused send does not leave the model expecting a battle.
    m.battleRequested = true;
    return true;
}

// --- the server and the events

void PetFightingSelectPlayer::_processSMushroomGodPvpInfo(const pto::logic::SMushroomGodPvpInfo& message) {
    opponents.clear();
    // The loop index is handed to the entry as its place in the list, which the cards later carry
    // as their position.
    for (int i = 0; i < message.userinfos_size(); ++i) opponents.emplace_back(i, message.userinfos(i));
    fightsDone = message.dailynum();
    CPetFightingModel& m = pageModel();
    // The model's counter is signed, so the server's value is capped here, while fightsDone is
    // 64-bit and takes it whole. _setCell reads the model's copy to decide whether rewards show.
    m.DailyMushroomGodPvpNum = static_cast<int32_t>(std::min<uint32_t>(message.dailynum(), INT32_MAX));
    dailyMax = m.getMushGodOpenStageMaxTimes(stageId);
    // The counts above are kept even without a layout; what follows draws.
    if (rootNode == nullptr) return;
    initPVPData();
    refreshUI();
}

bool PetFightingSelectPlayer::onPetFightingResultClosed(const LogicEventArgs&) {
    // The buff chosen for this page covers fights up to the first closed result; later ones go out
    // without it.
    buffItemId = 0;
    if (rootNode == nullptr) return true;
    if (pvp) {
        drawRefreshCost();
    } else {
        // The fight may have changed both the day's count and the progress, so the cards are
        // rebuilt to unlock the next one, and the row is then moved to it.
        readFightCounts();
        initActiveStageData();
        if (tableView != nullptr) tableView->reloadData();
        gotoCenterPage();
    }
    refreshBattleTimes();
    return true;
}
