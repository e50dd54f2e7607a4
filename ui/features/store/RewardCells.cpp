/*
 * Turns reward notices into list cells and keeps the totals that are handed on when the popup
 * closes. setList must supply the list and its model before addItem can append anything. Each
 * addItem call feeds gains, tags converted money on the cell for playConvMoneyAnim, and may queue
 * a piece bar that stepBars later advances. When the popup is removed, announceOnRemoval passes
 * the gathered gains to the lobby and the event system.
 */
#include "ui/features/store/RewardCells.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"

namespace rewards {

using config::item::BaseItemConfig;
using config::item::HeadIconConfig;
using zeph::xconf::TableConfigs;

namespace {

// The last three digits of an id select its config table: 910440110 % 1000 is 110, an item; an id
// ending in 111 is a head icon.
bool isItemFamily(int id) { return id % 1000 == 110; }
bool isHeadFamily(int id) { return id % 1000 == 111; }

int moneyTypeOf(int itemId) { return static_cast<int>(ItemManager::getMoneyTypeById(itemId)); }

void setBar(engine::Node* n, float percent) {
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(n)) bar->setPercent(percent);
}

void addParticles(engine::Node* at, const char* file, int z) {
    if (engine::ParticleSystem* p = engine::ParticleSystem::create(file)) {
        p->setPosition(centreOf(at));
        at->addChild(p, z);
    }
}

}  // namespace

// Money types other than 2 and 3 get no skeleton, yet the glow is still scheduled for them.
void addMoneyEffect(engine::Node* item, int moneyType, int bigGlowZ) {
    if (item == nullptr) return;
    const char* base = moneyType == 2 ? "Spine/JinBi" : moneyType == 3 ? "Spine/LongBi" : nullptr;
    if (base != nullptr) {
        const std::string b = base;
        if (auto* coin = engine::SkeletonAnimation::createWithJsonFile(b + ".json", b + ".atlas", 1.f)) {
            coin->setPosition(centreOf(item));
            item->addChild(coin, 999, "");
            coin->setAnimation(0, "animation", false);
        }
    }
    // Scheduled on the item itself, which ties the callback to the node it captures.
    item->scheduleOnce(
        [item, bigGlowZ](float) {
            addParticles(item, "Particle/Jinbi/bigglow.plist", bigGlowZ);
            addParticles(item, "Particle/Jinbi/smallglow.plist", 999);
        },
        kParticleDelay, "particle");
}

// Follows piece, compose target, recipe and first cell; a gap anywhere in that chain gives 0,
// which fillPiece takes as no bar to draw.
int piecesNeeded(int pieceId) {
    const BaseItemConfig* r = TableConfigs::get<BaseItemConfig>(pieceId);
    const BaseItemConfig* target = r != nullptr ? r->ComposeTarget : nullptr;
    const auto* recipe = target != nullptr ? target->Compose.get() : nullptr;
    return recipe != nullptr && !recipe->Cells.empty() && recipe->Cells.front() != nullptr
               ? recipe->Cells.front()->Count
               : 0;
}

engine::Vec2 centreOf(const engine::Node* n) {
    const engine::Size& s = n->getContentSize();
    return engine::Vec2(s.width / 2, s.height / 2);
}

// Ids other than these three change no total. The addition is done in 64 bits before clamping:
// 2147483000 + 1000 becomes 2147483647 rather than wrapping.
void Gains::add(int itemId, int count) {
    // Notices of counts near an int's ends add up past it: the sums hold at the ends.
    auto sum = [count](int& to) { to = data::clampToInt32(int64_t{to} + count); };
    if (itemId == ItemManager::kCoin) sum(coins);
    if (itemId == ItemManager::kBooty) sum(booty);
    if (itemId == kExpMushItem) sum(expMush);
}

// Pieces and stories go out only in the lobby scene, but the closed event fires in any scene, even
// with zero coins and booty.
void Gains::announce() const {
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get();
    if (lobby.isLobbyScene()) {
        for (int id : pieceIds) lobby.pushPiecesGetAnims(id);
        for (int id : storyIds) lobby.pushReadStoryGetTipsHUD(id);
    }
    Int3Args closed;
    closed.value1 = coins;
    closed.value2 = booty;
    ui::common::fireUi(&LogicEventSystem::RewardPopupClosed, closed);
    if (expMush > 0) {
        IntArgs mush;
        mush.value = expMush;
        ui::common::fireUi(&LogicEventSystem::ExpMushGain, mush);
    }
    ItemManager::s_pItemManager.useAllExpItem();
}

// Has to run while the popup is still attached, because the parent decides whether anything is
// announced. The flag is set before announcing, so a nested call triggered by one of the events
// returns at once.
void Gains::announceOnRemoval(const engine::Node* popup) {
    const engine::Node* parent = popup != nullptr ? popup->getParent() : nullptr;
    if (announced_ || parent == nullptr || !parent->isRunning()) return;
    announced_ = true;
    announce();
}

// The clone is taken before the template is hidden, so the hiding doesn't carry over to the model.
// A template that isn't a Widget leaves the model unset, and addItem then appends nothing.
void RewardCells::setList(engine::ui::ListView* list, engine::Node* cellTemplate) {
    list_ = list;
    auto* model = dynamic_cast<engine::ui::Widget*>(cellTemplate);
    if (list_ != nullptr && model != nullptr) list_->setItemModel(model->clone());
    nodes::show(cellTemplate, false);
}

size_t RewardCells::cellCount() const { return list_ != nullptr ? list_->getItems().size() : 0; }

// Item cells carry their id as a name only while nameCells is on; without it a lookup by id
// doesn't find them.
bool RewardCells::hasCell(const std::string& name) const {
    if (list_ == nullptr) return false;
    for (const engine::ui::Widget* cell : list_->getItems())
        if (cell->getName() == name) return true;
    return false;
}

// When the destination is money, the cell shows the source and the money travels in the tags. For
// example, a duplicate item turned into 50 coins shows the item with tag 50, while an item turned
// into another item shows only the second one. Gains count what the cell shows, not the converted
// money.
void RewardCells::addItem(int srcId, int srcCount, int desId, int desCount) {
    if (list_ == nullptr || list_->getItemModel() == nullptr) return;
    const int money = moneyTypeOf(desId);
    const bool showsDestination = money == 0 && desId > 0;
    const int id = showsDestination ? desId : srcId;
    const int count = showsDestination ? desCount : srcCount;

    // Returns before the cell is pushed and before gains.add, so a skipped item appears in neither
    // the list nor the totals.
    if (isItemFamily(id) && rules_.skipSubType21) {
        const BaseItemConfig* r = TableConfigs::get<BaseItemConfig>(id);
        if (r != nullptr && r->Classification[1] == 21 && !r->Param10) return;
    }

    list_->pushBackDefaultItem();
    engine::ui::Widget* cell = list_->getItems().back();
    engine::Node* castToCoin = cell->getChildByName("CastToCoin");
    nodes::show(castToCoin, false);
    engine::Node* barPuzzle = cell->getChildByName("BarPuzzle");
    engine::Node* item = cell->getChildByName("Item");
    auto fillIcon = [&](int shown) {
        // Widening to 64 bits first matters for the lowest int, whose absolute value doesn't fit
        // in an int.
        if (rules_.nodeView)
            storeview::setItemNodeView(ItemManager::s_pItemManager, item, shown, std::abs(int64_t{count}), true, false, false);
        else
            storeview::setItemView(ItemManager::s_pItemManager, item, shown, std::abs(int64_t{count}), true);
    };
    auto setTags = [&] {
        // playConvMoneyAnim reads these back: the string tag holds the money type, the integer tag
        // the amount. An amount of 0 marks a cell with nothing to convert.
        cell->setStringTag(std::to_string(money));
        cell->setTag(money != 0 ? desCount : 0);
    };

    if (isItemFamily(id)) {
        // Counted before the table lookup, so the totals don't depend on the item having a record.
        gains.add(id, count);
        if (const BaseItemConfig* r = TableConfigs::get<BaseItemConfig>(id)) {
            fillIcon(id);
            nodes::setText(cell->getChildByName("Name"), r->Name);
            // A piece converted to money gets no bar and isn't announced as a piece, since the
            // player didn't keep it.
            const bool piece = r->Classification[0] == kPieceType && count > 0 && money == 0;
            nodes::show(barPuzzle, piece);
            if (piece) fillPiece(cell, id, count);
            if (money == 0 && r->Classification[0] == kStoryType) gains.storyIds.push_back(id);
        } else {
            nodes::show(barPuzzle, false);
        }
        setTags();
        if (rules_.nameCells) cell->setName(std::to_string(id));
    } else if (isHeadFamily(id)) {
        if (const HeadIconConfig* head = TableConfigs::get<HeadIconConfig>(id)) {
            fillIcon(id);
            nodes::setText(cell->getChildByName("Name"), head->Name);
        }
        nodes::show(barPuzzle, false);
        setTags();
    } else {
        nodes::show(barPuzzle, false);
    }
    // Runs after the append, as the width follows from the cell count.
    resize();
}

void RewardCells::fillPiece(engine::Node* cell, int id, int count) {
    // Recorded ahead of the early returns, so the lobby hears of the piece even when no bar can be
    // drawn.
    gains.pieceIds.push_back(id);
    engine::Node* barPuzzle = cell->getChildByName("BarPuzzle");
    engine::Node* text = nodes::child(barPuzzle, rules_.pieceText);
    const BaseItemConfig* r = TableConfigs::get<BaseItemConfig>(id);
    if (text == nullptr || r == nullptr || r->ComposeTarget == nullptr) return;
    const int owned = ItemManager::s_pItemManager.getItemNum(id);
    if (rules_.enhanceCheck && r->Enhance != nullptr) {
        const CEnhanceMgr* enhance = CEnhanceMgr::existing();
        const SEnhanceInfoWithConfig* card = enhance != nullptr ? enhance->FindEnhanceInfoByID(r->Enhance->Id) : nullptr;
        if (card != nullptr && card->unlocked()) {
            nodes::show(barPuzzle, false);
            nodes::setText(text, std::to_string(owned));
            return;
        }
    }
    const int need = piecesNeeded(id);
    nodes::setText(text, std::to_string(owned) + "/" + std::to_string(need));
    if (need <= 0) {
        // No recipe count: nothing to measure the pieces against.
        nodes::show(barPuzzle, false);
        return;
    }
    // The owned number is taken to include this gain, so the bar starts at owned minus count. With
    // 30 owned, 10 gained and 50 needed it runs from 40 to 60 percent. The check on need above
    // keeps the division away from zero.
    const float from = std::min(100.f, static_cast<float>(owned - count) * 100.f / static_cast<float>(need));
    const float to = std::min(100.f, static_cast<float>(owned) * 100.f / static_cast<float>(need));
    engine::Node* bar = barPuzzle->getChildByName("Bar");
    setBar(bar, from);
    // "Add" jumps straight to the final value, marking the stretch that "Bar" then fills.
    setBar(barPuzzle->getChildByName("Add"), to);
    if (auto* loading = dynamic_cast<engine::ui::LoadingBar*>(bar)) bars_.push_back(BarAnim{from, to, loading});
}

void RewardCells::resize() {
    if (list_ == nullptr || list_->getItemModel() == nullptr) return;
    const float cellWidth = list_->getItemModel()->getContentSize().width;
    // With cells 150 wide and a margin of 10, four cells give 640, while six would give 960 and
    // are held at 800.
    const float width =
        std::min(kMaxListWidth, (cellWidth + list_->getItemsMargin()) * static_cast<float>(cellCount()));
    list_->setContentSize(engine::Size(width, list_->getContentSize().height));
}

void RewardCells::playConvMoneyAnim() {
    if (list_ == nullptr) return;
    for (engine::ui::Widget* cell : list_->getItems()) {
        const int amount = cell->getTag();
        if (amount <= 0) continue;
        const int money = std::atoi(cell->getStringTag().c_str());
        // The big glow sits at 998, just under the coin skeleton at 999.
        addMoneyEffect(cell->getChildByName("Item"), money, 998);
        if (engine::Node* castToCoin = cell->getChildByName("CastToCoin")) {
            castToCoin->setVisible(true);
            storeview::setMoneyView(ItemManager::s_pItemManager, castToCoin,
                                    static_cast<config::shop::MoneyType>(money), amount, true);
        }
    }
}

void RewardCells::stepBars(float dt) {
    for (auto it = bars_.begin(); it != bars_.end();) {
        // elapsed starts at -0.5, so a bar stays put until it reaches 0. From then on it equals
        // the fill fraction: at 0.25 a bar going from 40 to 60 stands at 45.
        it->elapsed += dt;
        if (it->elapsed < 0) {
            ++it;
            continue;
        }
        const float t = std::min(1.f, it->elapsed);
        it->bar->setPercent(it->from * (1 - t) + it->to * t);
        // The final percent is set before the entry is dropped; erase returns the next entry, so
        // none is skipped.
        it = t >= 1.f ? bars_.erase(it) : it + 1;
    }
}

// gains is left alone, so the totals carry on across the notices shown in one popup. With no cells
// left, resize brings the width to 0.
void RewardCells::clear() {
    if (list_ != nullptr) list_->removeAllItems();
    bars_.clear();
    resize();
}

}  // namespace rewards
