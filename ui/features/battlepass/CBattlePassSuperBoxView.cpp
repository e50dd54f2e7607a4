/*
 * Shows the contents a super box may give and, on a tap of the open button, claims the level
 * reward and reveals the drawn items. initLayer loads the layout, keeps the pass index and level
 * for the later claim, and fills the preview cells from the item tables. The server's answer then
 * fills a second set of cells through the same fillCell and starts the reveal animation after a
 * short delay. From construction until it leaves the scene or is destroyed, the window is reported
 * as open to the battle pass store.
 */
#include "ui/features/battlepass/CBattlePassSuperBoxView.h"

#include <array>
#include <optional>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/PetFightWidgets.h"

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

namespace {

// The layout names its cells Cell_1 to Cell_5, in the preview and in the reward panel alike.
constexpr int kBoxCells = 5;
constexpr int kBoxCardType = 5;
constexpr int kBoxPetCard = 16;
constexpr int kBoxHeroCard = 18;

const config::item::BaseItemConfig* boxItemRow(int id) { return TableConfigs::get<config::item::BaseItemConfig>(id); }

std::string boxCellName(int k) { return "Cell_" + std::to_string(k); }

// The box's claim of its random items: the kind takes the reward message itself (no store keeps
// it), which names nothing the box reads, so the oldest claim out takes it; one that comes while
// no box claims reveals nothing.
ui::common::AskKind<pto::activity::SSyncBattlePassLevelReward>& boxClaimAsk() {
    using Reward = pto::activity::SSyncBattlePassLevelReward;
    // One static kind serves all box windows, so their claims wait in the same queue for the
    // reward message.
    static ui::common::AskKind<Reward> kind(
        "the super box's claim", ui::common::AskKind<Reward>::FromMessage{},
        [](const Reward&) -> std::optional<ui::common::Answers> { return ui::common::Answers::nothing(); });
    return kind;
}

}  // namespace

CBattlePassSuperBoxView* CBattlePassSuperBoxView::create() { return engine::createObject<CBattlePassSuperBoxView>(); }

// The store is told here, before any layout loads; m_counted records that one matching
// superBoxViewClosed is still owed.
CBattlePassSuperBoxView::CBattlePassSuperBoxView() {
    CBattlePassDataMgr::Instance()->superBoxViewOpened();
    m_counted = true;
}

// Covers a window that is freed without having left a scene, where onExit did not run. The release
// pairs with the retain in initLayer.
CBattlePassSuperBoxView::~CBattlePassSuperBoxView() {
    closeDown();
    if (timeline != nullptr) timeline->release();
}

void CBattlePassSuperBoxView::onExit() {
    closeDown();
    engine::Layer::onExit();
}

// May run twice, from onExit and then from the destructor; clearing the flag keeps the store from
// being told twice about one window.
void CBattlePassSuperBoxView::closeDown() {
    if (m_counted) CBattlePassDataMgr::Instance()->superBoxViewClosed();
    m_counted = false;
}

// Returns true even when the layout does not load: the window is then empty, but the back key
// still closes it.
bool CBattlePassSuperBoxView::initLayer(bool canOpen, int boxItemId, int index, int level) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    passIndex = index;
    passLevel = level;
    if (rootNode == nullptr) {
        engine::log("CBattlePassSuperBoxView: %s does not load", kLayout);
    } else {
        addChild(rootNode, 0, kClassName);
        auto close = [this](engine::Ref*, TouchEventType t) {
            if (t == TouchEventType::Ended) onClickCloseButton();
        };
        nodes::bindTouchAt(rootNode, "Root/Wnd/Top/Btn_Close", close);
        nodes::bindTouchAt(rootNode, "Root/Wnd/Reward/Btn", close);
        if (engine::Node* open = nodes::child(rootNode, "Root/Wnd/Btn")) {
            // The button is also hidden once the claim is answered, so that the same box is not
            // claimed again from this window.
            open->setVisible(canOpen);
            nodes::bindTouch(open, [this](engine::Ref*, TouchEventType t) {
                if (t == TouchEventType::Ended) onClickOpenBoxButton();
            });
        }
        if ((timeline = engine::LayoutLoader::createTimeline(kLayout)) != nullptr) {
            // Retained because the reveal plays it later through the member; the destructor
            // releases it.
            timeline->retain();
            rootNode->runAction(timeline);
        }
        initView(boxItemId);
    }
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(); });
    return true;
}

// Fills the cells from the first drop group. Without the cell panel, the item row or a drop group
// it returns early and leaves the layout's cells as they are.
void CBattlePassSuperBoxView::initView(int boxItemId) {
    engine::Node* cells = nodes::child(rootNode, "Root/Wnd/Cell");
    if (cells == nullptr) return;
    const auto* box = boxItemRow(boxItemId);
    if (box == nullptr || box->DropGroups.empty() || box->DropGroups.front() == nullptr) return;
    int k = 1;
    for (const auto& entry : box->DropGroups.front()->Entries) {
        if (k > kBoxCells) break;
        engine::Node* cell = cells->getChildByName(boxCellName(k));
        if (cell != nullptr) cell->setVisible(true);
        const auto* bag = entry != nullptr ? entry->Bag : nullptr;
        const auto* drop = bag != nullptr ? bag->Drop.get() : nullptr;
        const auto* row = drop != nullptr ? boxItemRow(drop->Values[0]) : nullptr;
        // An entry with no item row does not use up its cell, because k stays put. If the third of
        // seven entries has none, entries 1, 2, 4, 5 and 6 fill the five cells.
        if (cell == nullptr || row == nullptr) continue;
        fillCell(cell, *row);
        ++k;
    }
    // Hides the cells left over, including one made visible above for an entry that had no row:
    // after three filled cells, 4 and 5 are hidden.
    for (; k <= kBoxCells; ++k) nodes::showAt(cells, boxCellName(k), false);
}

// Sets the name for any item, but adds a model just for pet and hero cards that have an enhance
// record with a model.
void CBattlePassSuperBoxView::fillCell(engine::Node* cell, const config::item::BaseItemConfig& row) {
    nodes::setTextAt(cell, "Name", row.Name);
    const int type = row.Classification[0];
    const int sub = row.Classification[1];
    const auto* enhance = row.Enhance;
    if (type != kBoxCardType || enhance == nullptr) return;
    const auto* res = enhance->Model;
    if (sub == kBoxPetCard) {
        if (res != nullptr) storeview::createPetArmatrueNode(res->BodyPath, cell->getChildByName("PetItem"), 1.0f, 0, 0);
        return;
    }
    // A hero model needs both body paths; the hand resources may be empty.
    if (sub != kBoxHeroCard || res == nullptr || res->BodyPath.empty() || res->SecondBodyPath.empty()) return;
    engine::Node* holder = cell->getChildByName("Item");
    if (holder == nullptr) return;
    auto& models = ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get();
    const std::array<std::string, 4> paths = {res->BodyPath, res->SecondBodyPath, res->RightHandResource,
                                              res->LeftHandResource};
    engine::Node* model = models.createModel(paths, 2.0f, false, 0, 0, false, true);
    if (model == nullptr) return;
    models.resetPlayAction(model, true, 0, true);
    models.resetPlayAction(model, false, 0, true);
    models.setModelRotation(model, 15.f, 0.f, 0.f);
    // The model is placed at the middle of its holder: a holder of 200 by 300 puts it at 100, 150.
    const engine::Size& size = holder->getContentSize();
    model->setPosition(size.width / 2, size.height / 2);
    holder->addChild(model, 0, "ModelNode");
}

void CBattlePassSuperBoxView::onClickOpenBoxButton() {
    pto::activity::CGetBattlePassLevelReward claim;
    claim.set_index(static_cast<pto::activity::BattlePassIndex>(passIndex));
    claim.set_level(static_cast<uint32_t>(passLevel));
    // Asks for the box's random items; index and level name the pass and the reward line the
    // window was opened for.
    claim.set_randitems(true);
    // sayRefused is off because the lines below log and show the toast themselves when the claim
    // is not sent.
    if (boxClaimAsk().ask(
            m_asker, {}, claim,
            [this](const pto::activity::SSyncBattlePassLevelReward& m) { processSSyncBattlePassLevelReward(m); },
            {.sayRefused = false}))
        return;
    engine::log("%s: CGetBattlePassLevelReward not sent, the logic connection refused it\n", kClassName);
    activities::toastId(activities::kTipNotSent);
}

void CBattlePassSuperBoxView::processSSyncBattlePassLevelReward(const pto::activity::SSyncBattlePassLevelReward& message) {
    std::vector<int32_t> ids;
    for (const auto& item : message.iteminfos()) ids.push_back(static_cast<int32_t>(item.itemid()));
    nodes::showAt(rootNode, "Root/Wnd/Btn", false);
    initRewardView(ids);
    // The reward cells are filled before the animation starts, so the delayed reveal does not run
    // over stale ones.
    scheduleOnce(
        [this](float) {
            if (timeline != nullptr) timeline->play("animation0", false);
        },
        kRevealDelay, kClassName);
}

// Two ids show cells 1 and 2 and hide 3 to 5; ids past the fifth are not shown.
void CBattlePassSuperBoxView::initRewardView(const std::vector<int32_t>& ids) {
    engine::Node* cells = nodes::child(rootNode, "Root/Wnd/Reward/Cell");
    if (cells == nullptr) return;
    for (int i = 1; i <= kBoxCells; ++i) {
        engine::Node* cell = cells->getChildByName(boxCellName(i));
        if (cell == nullptr) continue;
        // Also guards the ids[i - 1] access below, since a cell without an id is skipped before
        // it.
        const bool shown = ids.size() >= static_cast<size_t>(i);
        cell->setVisible(shown);
        if (!shown) continue;
        if (const auto* row = boxItemRow(ids[static_cast<size_t>(i - 1)])) fillCell(cell, *row);
    }
}

void CBattlePassSuperBoxView::onClickCloseButton() { removeFromParentAndCleanup(true); }
