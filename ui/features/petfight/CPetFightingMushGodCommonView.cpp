/*
 * Shows the mushroom god components held for one guid: a button per slot, and a panel with either
 * one slot's detail or the sum of all. drawStore reads the manager, synItems turns the message
 * into slots and overview, and one of the two list functions fills the panel. Taps do not draw:
 * they set picked, the player's wish, and ask for a redraw. drawStore derives selected, what is
 * really shown, from picked and the filled slots.
 */
#include "ui/features/petfight/CPetFightingMushGodCommonView.h"

#include <vector>

#include "common/common.pb.h"
#include "engine/Timeline.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"
#include "ui/features/petfight/CPetFightingShowMushComb.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "util/TextFormatUtil.h"

using Phase = engine::ui::TouchEventType;

namespace {

constexpr int kSlots = MushRoomGodItemDataManager::kPositions;
// Only these two grades glow: 3 lights Effects_Violet and 4 lights Effects_Orange. A slot of any
// other grade shows neither.
constexpr int kVioletGrade = 3;
constexpr int kOrangeGrade = 4;

// Finds the timeline by the glow node's own tag, so the action has to carry that same tag; without
// one the glow shows but stands still. Each call with on set starts the loop from its beginning
// again.
void showGlow(engine::Node* glow, bool on) {
    if (glow == nullptr) return;
    glow->setVisible(on);
    if (!on) return;
    if (auto* t = dynamic_cast<engine::Timeline*>(glow->getActionByTag(glow->getTag()))) t->play("animation0", true);
}

}  // namespace

CPetFightingMushGodCommonView* CPetFightingMushGodCommonView::create() {
    return engine::createObject<CPetFightingMushGodCommonView>();
}

// Slots count from 0 and the layout from 1: slot 0 is Price_1.
engine::Node* CPetFightingMushGodCommonView::slotButton(int slot) const {
    return nodes::child(rootNode, "Root/Wnd/Panel_Mushroon_God/Price_" + std::to_string(slot + 1));
}

// The guid is stored and the buttons are tagged before the door opens, since drawing looks the
// data up by the guid.
bool CPetFightingMushGodCommonView::initLayer(const std::string& guid) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    m_guid = guid;
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", this, &CPetFightingMushGodCommonView::onClickCloseButton);
    for (int k = 0; k < kSlots; ++k) {
        auto* button = dynamic_cast<engine::ui::Widget*>(slotButton(k));
        if (button == nullptr) continue;
        // onClickSlot reads the slot back from this tag.
        button->setTag(k);
        nodes::bindTouch(button, this, &CPetFightingMushGodCommonView::onClickSlot);
    }
    nodes::bindTouchAt(rootNode, "Root/Wnd/Panel_Mushroon_God/Btn_Overview", this,
                       &CPetFightingMushGodCommonView::onClickAllSlotButton);
    m_redraw.open();
    // Goes through close() like the button, so the back key also asks for the next queued popup.
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

void CPetFightingMushGodCommonView::drawStore() {
    // Stands in when the manager holds nothing for the guid: drawing an empty message clears the
    // slots instead of keeping those of the last draw.
    const pto::common::SGetMushroomGodInfo none;
    const pto::common::SGetMushroomGodInfo* held = MushRoomGodItemDataManager::Instance()->viewedMushroomGod(m_guid);
    // Has to run first, as the touch states, the selection and the panel below are all worked out
    // from slots.
    synItems(held != nullptr ? *held : none);
    // Set both ways on each pass, so a slot filled later becomes touchable and an emptied one
    // stops being so.
    for (int k = 0; k < kSlots; ++k) {
        auto* button = dynamic_cast<engine::ui::Widget*>(slotButton(k));
        // An empty slot stays untouchable.
        if (button != nullptr) button->setTouchEnabled(slots.count(k) != 0);
    }
    // The pick is kept by its slot: while the slot is empty the overview shows, as on a view
    // opened now, and the slot's detail again once it is filled, as on one opened now and picked.
    selected = picked >= 0 && picked < kSlots && slots.count(picked) != 0 ? picked : kOverview;
    if (selected >= 0 && selected < kSlots)
        refreshListView(selected);
    else
        refreshAllSoltListView();
}

// Rebuilds slots from nothing. A position too large for an int is capped at INT32_MAX, so the cast
// cannot turn it into a negative key.
void CPetFightingMushGodCommonView::synItems(const pto::common::SGetMushroomGodInfo& info) {
    slots.clear();
    for (const auto& c : info.compos()) {
        MushRoomGodItemData record;
        MushRoomGodItemDataManager::convertMushRoomGodComponentToMushRoomGodItemData(record, c);
        // The first component of a position wins.
        slots.emplace(static_cast<int>(std::min<uint32_t>(c.position(), INT32_MAX)), std::move(record));
    }
    // Collected from slots and not from the message, so a component dropped as a duplicate
    // position does not count in the overview.
    std::vector<MushRoomGodItemData> all;
    for (const auto& [position, record] : slots) all.push_back(record);
    overview = MushRoomGodItemDataManager::getMushRoomGodNewMushRoomGodItem(all);
}

// Reads slots and selected, so both must be up to date before the call.
void CPetFightingMushGodCommonView::refreshSiteView() {
    if (nodes::child(rootNode, "Root/Wnd/Panel_Mushroon_God") == nullptr) return;
    for (int k = 0; k < kSlots; ++k) {
        engine::Node* button = slotButton(k);
        if (button == nullptr) continue;
        auto it = slots.find(k);
        engine::Node* icon = button->getChildByName("Icon");
        if (it != slots.end()) {
            nodes::show(icon, true);
            nodes::loadFrame(icon, it->second.icon);
            showGlow(button->getChildByName("Effects_Violet"), it->second.grade == kVioletGrade);
            showGlow(button->getChildByName("Effects_Orange"), it->second.grade == kOrangeGrade);
        } else {
            // The same buttons serve every draw, so an empty slot has to lose the icon and glow it
            // may have had.
            nodes::show(icon, false);
            showGlow(button->getChildByName("Effects_Violet"), false);
            showGlow(button->getChildByName("Effects_Orange"), false);
        }
        nodes::show(button->getChildByName("Select"), k == selected);
    }
}

// The panel is shared with the overview, so each of the two functions shows its own icon and name
// nodes and hides the other's. For an empty slot only the buttons are refreshed and the panel
// stays as it was.
void CPetFightingMushGodCommonView::refreshListView(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    engine::Node* view = nodes::child(rootNode, "Root/Wnd/Panel_View");
    if (view == nullptr) return;
    refreshSiteView();
    auto it = slots.find(slot);
    if (it == slots.end()) return;
    const MushRoomGodItemData& c = it->second;
    nodes::showAt(view, "Info/Icon", true);
    nodes::loadFrame(nodes::child(view, "Info/Icon"), c.icon);
    nodes::showAt(view, "Info/Icon_MushroomGod", false);
    nodes::showAt(view, "Info/Name", true);
    nodes::setTextAt(view, "Info/Name", c.name);
    nodes::showAt(view, "Info/Name_MushroomGod", false);
    nodes::setTextAt(view, "Info/Count/Num", std::to_string(c.score));
    MushRoomGodHUD::updateSkillPanel(nodes::child(view, "Skill"), &c);
}

// Counterpart of refreshListView: it flips the same four nodes the other way and takes score and
// skills from overview, which synItems must have filled.
void CPetFightingMushGodCommonView::refreshAllSoltListView() {
    refreshSiteView();
    engine::Node* view = nodes::child(rootNode, "Root/Wnd/Panel_View");
    if (view == nullptr) return;
    nodes::showAt(view, "Info/Icon", false);
    nodes::showAt(view, "Info/Icon_MushroomGod", true);
    nodes::showAt(view, "Info/Name", false);
    nodes::showAt(view, "Info/Name_MushroomGod", true);
    nodes::setTextAt(view, "Info/Count/Num", std::to_string(overview.score));
    updateAllSkillPanel(nodes::child(view, "Skill"), &overview);
}

// Builds the rows by cloning two hidden templates: the fight value first, if the panel has a Fight
// node, then one row per skill. An item with three skills gives four rows with that node and three
// without.
void CPetFightingMushGodCommonView::updateAllSkillPanel(engine::Node* panel, const MushRoomGodItemData* item) {
    if (panel == nullptr || item == nullptr) return;
    auto* list = dynamic_cast<engine::ui::ListView*>(panel->getChildByName("List"));
    auto* row = dynamic_cast<engine::ui::Widget*>(panel->getChildByName("Skill"));
    if (list == nullptr || row == nullptr) return;
    row->setVisible(false);
    // Without this each redraw would add the same rows once more.
    list->removeAllItems();
    auto append = [list](engine::ui::Widget* rowTemplate, const std::string& text) {
        auto* copy = dynamic_cast<engine::ui::Widget*>(rowTemplate->clone());
        if (copy == nullptr) return;
        // The template is hidden, and its clone takes that over, so the copy has to be shown
        // explicitly.
        copy->setVisible(true);
        nodes::setText(copy->getChildByName("Tag"), text);
        list->pushBackCustomItem(copy);
    };
    if (auto* fight = dynamic_cast<engine::ui::Widget*>(panel->getChildByName("Fight"))) {
        fight->setVisible(false);
        append(fight, TextFormatUtil::getSingleton()->formatText(nodes::text(kTextFight), item->fightValue));
    }
    for (const MushRoomGodItemSkill& skill : item->skills) append(row, skill.getRealSkillDes(true));
    // One layout pass after the last row is enough to place them all.
    list->doLayout();
}

void CPetFightingMushGodCommonView::onClickSlot(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended || sender == nullptr) return;
    // Only the wish is stored; drawStore decides whether the slot can be shown.
    picked = nodes::tagOf(sender);
    m_redraw.redraw();
}

void CPetFightingMushGodCommonView::onClickAllSlotButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended || sender == nullptr) return;
    // Replaces the remembered slot, so a slot filled later does not bring its detail back.
    picked = kOverview;
    m_redraw.redraw();
}

// The queued component popups wait behind the view: the press that closes it asks for the next
// one (its destructor runs in the lobby's leave too, which starts nothing).
void CPetFightingMushGodCommonView::close() {
    CPetFightingShowMushComb::askForNext();
    // Kept last, since the removal can destroy the view.
    removeFromParentAndCleanup(true);
}

void CPetFightingMushGodCommonView::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) close();
}
