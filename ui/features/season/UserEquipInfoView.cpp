/*
 * Shows the equipment of one user from the message the ranking store holds for that user id. A
 * draw first turns the message into properties and an awake pair per slot plus the attack and
 * blood totals, then fills the slot cells and the panel for all pieces together, and finally, once
 * a piece has been pressed, replaces the panel's lists with those of the selected slot. Presses
 * only record the choice and ask the redraw door for a new draw, so what is on screen is rebuilt
 * from the store.
 */
#include "ui/features/season/UserEquipInfoView.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/equip/EquiDataMgr.h"
#include "data/rank/RankingListManager.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "equip/equip.pb.h"
#include "friends/friends.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/EquipViews.h"
#include "util/KorvoSort.h"

namespace equipview {

using engine::ui::TouchEventType;
using nodes::child;
using zeph::xconf::TableConfigs;

// Slot 3 with leaf "Btn" gives "Root/Wnd/Panel_Equipment/Equipment_3/Btn". The slot is not
// checked, so a number from the server may give a path with no node behind it.
std::string slotPath(int slot, const char* leaf) {
    return "Root/Wnd/Panel_Equipment/Equipment_" + std::to_string(slot) + "/" + leaf;
}

// Server numbers are unsigned; past INT_MAX they read as negative, so no table row matches.
int asInt(uint32_t v) { return static_cast<int>(v); }

// A property value is an amount: past INT_MAX it is held there, never read as negative.
int valueOf(uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, INT32_MAX)); }
// Only the upper end is held, which is enough for sums of unsigned values: 2000000000 + 1500000000
// shows as 2147483647.
int clampedTotal(int64_t v) { return static_cast<int>(std::min<int64_t>(v, INT32_MAX)); }

void sortByWeight(std::vector<UserEquipInfoView::EquipItem>& items) {
    korvo_util::sort(items.begin(), items.end(), &UserEquipInfoView::stSortEquipByWeight);
}

// The list view and its template from the layout; the template becomes the list's item model.
engine::ui::ListView* listWithTemplate(engine::Node* root, const char* list, const char* cell) {
    auto* view = nodes::childAs<engine::ui::ListView>(root, list);
    auto* model = nodes::childAs<engine::ui::Widget>(root, cell);
    // The view is returned even when the template is missing, and may itself be null; setList and
    // setList2 test for both cases before they touch a row.
    if (view != nullptr && model != nullptr) {
        view->setItemModel(model);
        model->setVisible(false);
    }
    return view;
}

std::string awakeSkillText(const UserEquipInfoView::AwakePair& pair) {
    using config::equip::EquipAwakeSkillConfig;
    using config::equip::EquipBaseConfig;
    // The text is reached in three steps: the piece's config row names an awake row, that row
    // lists skill ids by level, and the skill row holds the description. A missing row at any step
    // gives an empty text, which setList2 passes over.
    const auto* base = TableConfigs::get<EquipBaseConfig>(pair.first);
    if (base == nullptr) return {};
    const auto* awake = TableConfigs::get<EquipAwakeSkillConfig>(base->AwakeSkills);
    if (awake == nullptr) return {};
    const int level = pair.second;
    // The level is a zero-based index. With three skills, levels 0 to 2 pick one, while 3, or the
    // -1 that synItems stores for an absent level, falls back to id 0.
    const int skillId = level >= 0 && static_cast<size_t>(level) < awake->Skills.size() ? awake->Skills[level] : 0;
    const auto* skill = TableConfigs::get<config::skill::HeroSkillConfig>(skillId);
    return skill != nullptr ? std::string(skill->Description) : std::string();
}

}  // namespace equipview

UserEquipInfoView* UserEquipInfoView::create() { return engine::createObject<UserEquipInfoView>(); }

// Orders by ascending Param4, with types that have no affix row at the end: weights 5, none and 2
// come out as 2, 5, none. Testing the left side first makes two types without a row compare false
// both ways, as a sort needs of its comparison.
bool UserEquipInfoView::stSortEquipByWeight(const EquipItem& a, const EquipItem& b) {
    const EquiDataMgr& equips = *EquiDataMgr::Instance();
    const auto* ra = equips.getEquipAffixProCfgByType(a.settingType);
    const auto* rb = equips.getEquipAffixProCfgByType(b.settingType);
    if (ra == nullptr) return false;
    if (rb == nullptr) return true;
    return ra->Param4 < rb->Param4;
}

bool UserEquipInfoView::initLayer(const std::string& userId) {
    // Kept before the redraw door opens, since drawEquipment looks the message up by this id.
    m_userId = userId;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("UserEquipInfoView: %s does not load; nothing shown", kLayout);
        return true;
    }
    addChild(m_root, 0, kName);
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseButton(s, t); });
    for (int n = 1; n <= kSlots; ++n)
        nodes::bindTouchAt(m_root, equipview::slotPath(n, "Btn"), [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickSelectButton(s, t); });
    // Both lists have to be found before the first draw, because setList and setList2 do nothing
    // on a null list.
    m_propertyList = equipview::listWithTemplate(m_root, "Root/Wnd/Panel_View/SkillInfo/List", "Root/Wnd/Panel_View/SkillInfo/Cell");
    m_skillList = equipview::listWithTemplate(m_root, "Root/Wnd/Panel_View/Skill/List", "Root/Wnd/Panel_View/Skill/Cell");
    ui::common::addBackKeyListener(this, [this] {
        // Removal may drop the last reference to the window while this handler is still running;
        // the extra reference holds it until the handler returns.
        engine::RefPtr<engine::Node> keep(this);
        removeFromParentAndCleanup(true);
    });
    m_redraw.open();
    return true;
}

void UserEquipInfoView::drawEquipment() {
    if (m_root == nullptr) return;
    // An empty message takes the place of one the store does not have, so the same steps run and
    // clear the cells, lists and totals instead of leaving an earlier draw on screen.
    const pto::friends::SGetShowEquipInfo none;
    const pto::friends::SGetShowEquipInfo* kept = RankingListManager::s_Instance.shownEquipment(m_userId);
    const pto::friends::SGetShowEquipInfo& message = kept != nullptr ? *kept : none;
    synItems(message);
    setCells(message);
    setSelectCells();
    setAllWeaponInfo();
    // Has to follow setAllWeaponInfo, which fills the same two lists. The totals above them go on
    // counting all pieces even when one is selected.
    if (m_pieceShown) setWeaponInfo();
}

int UserEquipInfoView::attackTotal() const { return equipview::clampedTotal(m_attack); }
int UserEquipInfoView::bloodTotal() const { return equipview::clampedTotal(m_blood); }

void UserEquipInfoView::synItems(const pto::friends::SGetShowEquipInfo& message) {
    // Everything is started afresh, since the totals are added to below and a slot gone from the
    // message must not keep its old entry.
    m_properties.clear();
    m_awake.clear();
    m_attack = 0;
    m_blood = 0;
    for (const auto& entry : message.posinfolist()) {
        const int slot = equipview::asInt(entry.postype());
        std::vector<EquipItem> items;
        for (const auto& p : entry.proinfos()) {
            const int type = equipview::asInt(p.protype());
            // Totals are summed wide from the unsigned values and held at INT_MAX when shown.
            if (type == kBloodType) m_blood += p.provalue();
            else if (type == kAttackType) m_attack += p.provalue();
            else items.push_back({type, equipview::valueOf(p.provalue())});
        }
        equipview::sortByWeight(items);
        // Blood and attack never reach these lists; they are counted only in the totals, so the
        // property rows do not repeat them.
        m_properties[slot] = std::move(items);
        // The -1 keeps an absent strength level apart from level 0, which is a valid index and
        // would show the first awake skill.
        m_awake[slot] = {equipview::asInt(entry.equipconfigid()), entry.has_equipstrengthlevel() ? equipview::asInt(entry.equipstrengthlevel()) : -1};
    }
}

void UserEquipInfoView::setCells(const pto::friends::SGetShowEquipInfo& message) {
    // All pieces are hidden first, so a slot the message no longer names does not go on showing
    // its last one.
    for (int n = 1; n <= kSlots; ++n) nodes::showAt(m_root, equipview::slotPath(n, "Item"), false);
    for (const auto& entry : message.posinfolist()) {
        engine::Node* cell = nodes::child(m_root, equipview::slotPath(equipview::asInt(entry.postype()), "Item"));
        // A position type without a matching slot in the layout ends here and is not drawn.
        if (cell == nullptr) continue;
        cell->setVisible(true);
        pto::equip::EquipmentInfo piece;
        piece.set_equipid(entry.equipid());
        piece.set_equipconfigid(entry.equipconfigid());
        // An absent level or awake level stays unset (0) rather than wrapping to 4294967295.
        if (entry.has_level()) piece.set_level(entry.level());
        if (entry.has_equipstrengthlevel()) piece.set_awakelevel(entry.equipstrengthlevel());
        storeview::setEquipNodeView(*EquiDataMgr::Instance(), cell, &piece, [this](engine::Ref*) {
            m_pieceShown = true;
            m_redraw.redraw();
        }, true);
    }
}

void UserEquipInfoView::setSelectCells() {
    for (int n = 1; n <= kSlots; ++n) {
        engine::Node* button = nodes::child(m_root, equipview::slotPath(n, "Btn"));
        if (button == nullptr) continue;
        // The comparison uses the button's tag and not n, because m_selected holds the tag of the
        // button pressed.
        nodes::showAt(m_root, equipview::slotPath(n, "Select"), button->getTag() == m_selected);
    }
}

void UserEquipInfoView::setAllWeaponInfo() {
    nodes::setTextAt(m_root, "Root/Wnd/Panel_View/Attribute/Attack/Num", std::to_string(attackTotal()));
    nodes::setTextAt(m_root, "Root/Wnd/Panel_View/Attribute/Blood/Num", std::to_string(bloodTotal()));
    nodes::setTextAt(m_root, "Root/Wnd/Panel_View/Tag", nodes::text(kTextAllPieces));
    // Blanked because no single level applies to all the pieces together.
    nodes::setTextAt(m_root, "Root/Wnd/Panel_View/Level", std::string());
    // Equal property types from different slots are merged into one row: 30 in one slot and 45 in
    // another show as 75. The sums are 64 bits wide so that many large values cannot overflow
    // before they are held to the int range below.
    std::map<int, int64_t> sums;
    for (const auto& [slot, items] : m_properties)
        for (const EquipItem& e : items) sums[e.settingType] += e.value;
    std::vector<EquipItem> all;
    for (const auto& [type, value] : sums) {
        const int64_t clamped = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : value;
        all.push_back({type, static_cast<int32_t>(clamped)});
    }
    // The map hands the sums out by type number, so they need sorting by weight before they are
    // listed.
    equipview::sortByWeight(all);
    setList(m_propertyList, all);
    std::vector<AwakePair> pairs;
    // The map is ordered by slot, so the awake skills are listed in slot order, whatever the order
    // of the message.
    for (const auto& [slot, pair] : m_awake) pairs.push_back(pair);
    setList2(m_skillList, pairs);
}

void UserEquipInfoView::setWeaponInfo() {
    // m_selected is a button tag used as a slot key, so the layout's tags have to agree with the
    // server's position types. Without an entry for the slot, the property list keeps the rows
    // setAllWeaponInfo has just drawn.
    auto it = m_properties.find(m_selected);
    if (it != m_properties.end()) {
        std::vector<EquipItem> items;
        for (const EquipItem& e : it->second)
            if (e.settingType != kBloodType && e.settingType != kAttackType) items.push_back(e);
        equipview::sortByWeight(items);
        setList(m_propertyList, items);
    }
    auto awake = m_awake.find(m_selected);
    // An empty vector for a slot without a piece still goes through setList2, which then empties
    // the list and hides its panel.
    setList2(m_skillList, awake != m_awake.end() ? std::vector<AwakePair>{awake->second} : std::vector<AwakePair>{});
}

void UserEquipInfoView::setList(engine::ui::ListView*& list, const std::vector<EquipItem>& items) {
    if (list == nullptr) return;
    list->removeAllItems();
    const EquiDataMgr& equips = *EquiDataMgr::Instance();
    for (const EquipItem& e : items) {
        list->pushBackDefaultItem();
        // With no item model set, the push adds nothing and the list stays empty; stopping here
        // avoids reading the back of an empty list.
        if (list->getItems().empty()) return;
        engine::ui::Widget* row = list->getItems().back();
        row->setVisible(true);
        // A type without an affix row still gets its row and its number; only the name is left as
        // the template has it.
        if (const auto* record = equips.getEquipAffixProCfgByType(e.settingType))
            nodes::setTextAt(row, "Skill", record->Name);
        nodes::setTextAt(row, "Num", "+" + equips.getValueStrByAffix(e.settingType, e.value));
    }
}

void UserEquipInfoView::setList2(engine::ui::ListView*& list, const std::vector<AwakePair>& pairs) {
    if (list == nullptr) return;
    list->removeAllItems();
    int shown = 0;
    for (const AwakePair& pair : pairs) {
        const std::string text = equipview::awakeSkillText(pair);
        // A pair without a text takes no row and is not counted, so pieces without an awake skill
        // leave no gaps in the list.
        if (text.empty()) continue;
        list->pushBackDefaultItem();
        if (list->getItems().empty()) break;
        engine::ui::Widget* row = list->getItems().back();
        row->setVisible(true);
        nodes::setTextAt(row, "Tag", text);
        ++shown;
    }
    // The whole panel is hidden when no row was made: of three pieces with one text among them
    // shown is 1 and it stays, with none it goes.
    nodes::showAt(m_root, "Root/Wnd/Panel_View/Skill", shown >= 1);
}

void UserEquipInfoView::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}

void UserEquipInfoView::onClickSelectButton(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended || sender == nullptr) return;
    // Stored before the redraw is asked for, since the new draw reads it both for the selection
    // mark and for the lists.
    m_selected = nodes::tagOf(sender);
    m_pieceShown = true;
    m_redraw.redraw();
}
