/*
 * Lists the invite stages held by RoleInfoManager in a table and sends claims for their rewards.
 * show() builds the nodes once, replaces the layout's list with a table and ends in updateHUD(),
 * which takes the row count and reloads. The table then calls back for sizes and cells, and
 * tableCellAtIndex() fills a copy of the hidden template row. Each get button carries its row
 * index as its tag, which is how onClickGetReward() finds the stage to claim.
 */
#include "ui/features/social/InviteFBHUD.h"

#include "assign/assign.pb.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/ItemCells.h"

namespace {

using engine::ui::TouchEventType;

constexpr const char* kStageRowTemplate = "Root/Wnd/Cell";
constexpr const char* kInviteChooser = "SelectFBFriendTypeHUD";
const ui::neighbours::WindowPlace kChooserPlace =
    ui::neighbours::ownerPlace<InviteFBHUD>(kInviteChooser, kInviteChooser, 0);

// Returns the store's own list, not a copy, so it can change between a table reload and a later
// press; code that indexes it checks the range first.
const std::vector<pto::assign::SInvateRewardInfo_RewardInfo>& inviteStages() {
    return RoleInfoManager::s_Instance.m_inviteRewards;
}

}  // namespace

InviteFBHUD* InviteFBHUD::create() { return engine::createObject<InviteFBHUD>(); }

void InviteFBHUD::show() {
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("InviteFBHUD: %s does not load; no invite window\n", kLayout);
            return;
        }
        addChild(m_root, 0, kClassName);
        nodes::bindTouch(nodes::child(m_root, "Root/Wnd/Btn_Close"), this, &InviteFBHUD::onClickBack);
        nodes::bindTouch(nodes::child(m_root, "Root/Space"), this, &InviteFBHUD::onClickBack);
        nodes::bindTouch(nodes::child(m_root, "Root/Wnd/Btn_Invite"), this, &InviteFBHUD::onClickInvite);
        // The template stays in the tree, hidden, because tableCellSizeForIndex() and
        // tableCellAtIndex() look it up again by path.
        engine::Node* rowTemplate = nodes::child(m_root, kStageRowTemplate);
        nodes::show(rowTemplate, false);
        // Copies of the template keep the handler.
        nodes::bindTouch(nodes::child(rowTemplate, "Item/Btn_Get"), this, &InviteFBHUD::onClickGetReward);
        if (engine::Node* list = nodes::child(m_root, "Root/Wnd/List")) {
            list->setVisible(false);
            m_table = ui::common::tableInPlaceOf(list, this, this);
            if (m_table != nullptr) {
                m_table->setTag(0);
                m_table->setCascadeOpacityEnabled(true);
                m_table->reloadData();
            }
        }
        m_timeline = engine::LayoutLoader::createTimeline(kLayout);
        if (m_timeline != nullptr) m_root->runAction(m_timeline);
        ui::common::addBackKeyListener(this, [this] { hide(); });
    }
    updateHUD();
}

void InviteFBHUD::updateHUD() {
    // The count is fixed here and not read live, so the table sees the same number of rows until
    // the next reload even if the store's list changes meanwhile.
    m_rows = static_cast<int32_t>(inviteStages().size());
    if (m_table != nullptr) m_table->reloadData();
    nodes::setTextAt(m_root, "Root/Wnd/Tips/Tag", nodes::text(kTextTips));
}

void InviteFBHUD::hide() { removeFromParent(); }

void InviteFBHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void InviteFBHUD::onClickInvite(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Takes away a chooser left from an earlier press, so repeated presses do not stack several.
    removeChildByName(kChooserPlace.name, true);
    if (engine::Node* chooser = ui::neighbours::WindowMakers::make(kChooserPlace.className))
        addChild(chooser, kChooserPlace.z, kChooserPlace.name);
}

void InviteFBHUD::onClickGetReward(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The tag was set when the row was drawn. If the list has become shorter since, the index is
    // out of range and the press is dropped.
    const int index = nodes::tagOf(sender);
    if (index < 0 || static_cast<size_t>(index) >= inviteStages().size()) return;
    // The dimmed look does not hold the claim back: the server decides.
    pto::assign::CInvateRewardOperation claim;
    claim.set_rewardid(inviteStages()[static_cast<size_t>(index)].rewardid());
    activities::sendOrTip(claim, kClassName, "CInvateRewardOperation");
}

engine::Size InviteFBHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    engine::Node* cell = nodes::child(m_root, kStageRowTemplate);
    // Rows share the template's size; without a template they get an empty one.
    return cell != nullptr ? cell->getContentSize() : engine::Size();
}

long InviteFBHUD::numberOfCellsInTableView(engine::ui::TableView*) { return m_rows; }

engine::ui::TableViewCell* InviteFBHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, nodes::child(m_root, kStageRowTemplate), "Cell");
    // The list may be shorter than m_rows by now; such a row returns its cell unfilled instead of
    // reading past the end.
    if (idx < 0 || static_cast<size_t>(idx) >= inviteStages().size()) return cell;
    const pto::assign::SInvateRewardInfo_RewardInfo stage = inviteStages()[static_cast<size_t>(idx)];
    const int index = static_cast<int>(idx);
    cell->setTag(index);
    nodes::setTextAt(cell, "Cell/Title/Tag",
                     activities::textOf(kTextProgress, stage.curprogress(), stage.targetprogress()));
    // Slot names count from 1 and reward items from 0. A stage with two items fills Item_1 and
    // Item_2 and hides the other slots.
    for (int k = 1; k <= kItemSlots; ++k) {
        engine::Node* slot = nodes::child(cell, "Cell/Item/Item_" + std::to_string(k));
        if (slot == nullptr) continue;
        const bool has = stage.iteminfos_size() >= k;
        slot->setVisible(has);
        if (!has) continue;
        const auto& item = stage.iteminfos(k - 1);
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot, static_cast<int>(item.itemid()),
                                   item.itemnum(), true, false, false);
    }
    if (engine::Node* get = nodes::child(cell, "Cell/Item/Btn_Get")) {
        // Ties the button to its stage for onClickGetReward(); it must be set again whenever the
        // cell is filled for another row.
        get->setTag(index);
        nodes::setText(get->getChildByName("Tag"), nodes::text(kTextGet));
        // The claimable look is set first, so a cell drawn before for a taken stage does not keep
        // its dimmed button or text.
        HelpFunc::SetButtonBright(get, true);
        // Taken is tested before progress: a taken stage shows the taken text whatever its
        // progress. An untaken one at 3 of 5 is dimmed but keeps the get text, and at 5 of 5 it
        // stays bright.
        if (stage.rewardstatus()) {
            nodes::setText(get->getChildByName("Tag"), nodes::text(kTextTaken));
            HelpFunc::SetButtonBright(get, false);
        } else if (stage.curprogress() < stage.targetprogress()) {
            HelpFunc::SetButtonBright(get, false);
        }
    }
    cell->setCascadeOpacityEnabled(true);
    return cell;
}
