/*
 * Builds the mushroom god window from its layout and runs the god tab: slots, merged god,
 * component details, candidate table and the replace or unload requests. show() looks up the nodes
 * and sets the resting state; click handlers then change the page, the selected slot or the picked
 * uid and call updateUI(), which redraws from those fields and the component store. Requests leave
 * through askUse(), and their reply comes back through onOwnSlotChanged(), which returns the tab
 * to the overview. The node pointers are set in initUI(), so show() has to run before a redraw can
 * draw anything.
 */
#include "ui/features/mushroomgod/MushRoomGodAsks.h"
#include "ui/features/mushroomgod/MushRoomGodHUD.h"

#include <algorithm>
#include <cstdint>

#include "data/StoreSlots.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/features/mushroomgod/MushRoomGodHUD_List.h"
#include "ui/features/mushroomgod/MushRoomGodRecords.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "util/TextFormatUtil.h"

using engine::ui::TableView;
using engine::ui::TableViewCell;
using engine::ui::TouchEventType;
using mushroomgod::ended;
using mushroomgod::recordOf;
using mushroomgod::store;

namespace {

// A visible copy of a line template, added to the list; null when either is missing or the
// template is no widget.
engine::ui::Widget* addLine(engine::ui::ListView* list, engine::Node* templ) {
    // The cast gives null for a null node as well as for a node of another type, so one test
    // covers both.
    auto* w = dynamic_cast<engine::ui::Widget*>(templ);
    if (list == nullptr || w == nullptr) return nullptr;
    engine::ui::Widget* copy = w->clone();
    // Callers hide their templates, so the copy is made visible on its own.
    copy->setVisible(true);
    list->pushBackCustomItem(copy);
    return copy;
}

std::string fightLine(int fightValue) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(MushRoomGodHUD::kTextFight), fightValue);
}

// Asks for a component to be placed in a slot, or for the slot to be emptied when uid is negative,
// since componentuid then stays unset. Slot 2 with uid 45 sends position 2 and component 45; slot
// 2 with uid -1 sends position 2 alone.
bool sendUse(int position, int uid) {
    pto::logic::CMushroomGodComponentMixUse m;
    m.set_position(static_cast<uint32_t>(std::max(position, 0)));
    if (uid >= 0) m.set_componentuid(static_cast<uint32_t>(uid));
    return data::LogicLink::send(m);
}

}  // namespace

MushRoomGodHUD* MushRoomGodHUD::create() { return engine::createObject<MushRoomGodHUD>(); }

MushRoomGodHUD::~MushRoomGodHUD() {
    // The window holds its own counted reference to the picker and gives it back here; the pointer
    // is null while no picker has been made.
    if (m_mushRoomGodList != nullptr) m_mushRoomGodList->release();
}

bool MushRoomGodHUD::init() {
    if (!engine::Layer::init()) return false;
    // A part picked in the component list.
    m_notices.onEvent(&LogicEventSystem::MixMushRoomGodSlotSelect,
                      [this](const LogicEventArgs& a) { onSelectMixMushRoomGodSlot(a); });
    // A closed connection matters while a mix runs, a reply is awaited or a result waits for keep
    // or discard; at other times the window stays as it is.
    m_notices.onEvent(&LogicEventSystem::LogicNetClosed, [this](const LogicEventArgs&) {
        // What was asked went with the connection (its asks end with it).
        if (m_mixing || m_awaitingReply || m_resultPending) resetStalledMix("the logic connection closed");
    });
    return true;
}

// Wraps a member handler as a touch callback. The callback holds a bare pointer to the window, so
// it belongs on nodes that live inside the window's own layout.
void MushRoomGodHUD::bindTouch(engine::Node* n, void (MushRoomGodHUD::*handler)(engine::Ref*, TouchEventType)) {
    nodes::bindTouch(n, [this, handler](engine::Ref* s, TouchEventType t) { (this->*handler)(s, t); });
}

// Can run more than once on the same window: the layout and the back key listeners are made the
// first time, while bindings, panels and the timeline are set up again on each call. If the layout
// can't be loaded, m_root stays null, nothing else is set up, and a later call tries again.
void MushRoomGodHUD::show() {
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("MushRoomGodHUD: %s is missing", kLayout);
            return;
        }
        addChild(m_root, 0, kClassName);
    }
    bindTouch(nodes::child(m_root, "Root/Btn_Close"), &MushRoomGodHUD::onClickBack);
    initUI();
    m_redraw.open();
    // The listeners stay on the nodes between calls, so without this flag a second show() would
    // add them twice and one key press would be handled twice.
    if (!m_listenersAdded) {
        m_listenersAdded = true;
        ui::common::addBackKeyListener(m_root, [this] { onClickBack(nullptr, TouchEventType::Ended); });
        // The confirmation takes the key first and sends the god tab back to its resting state.
        ui::common::addBackKeyListener(nodes::child(m_root, "Root/Reconfirm"), [this] {
            m_selectSlot = -1;
            m_godPage = GodPage::Overview;
            updateUI();
        });
    }
    bindTouch(nodes::child(m_root, "Root/Space/Btn_Close"), &MushRoomGodHUD::onClickSpaceBack);
    // The old timeline is stopped while m_timeline still points to it; once the pointer is
    // overwritten there would be no handle left to stop it with.
    if (m_timeline != nullptr) m_root->stopAction(m_timeline);
    m_timeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_timeline != nullptr) {
        m_timeline->setFrameEventCallFunc([this](const std::string& event, int) { onFrameEvent(event); });
        m_root->runAction(m_timeline);
    }
}

void MushRoomGodHUD::hide() {
    // Leaving the parent may drop the last other reference, so this one keeps the window alive
    // until the function returns. The click handlers here call hide() as their last step, because
    // the window may be gone afterwards.
    engine::RefPtr<MushRoomGodHUD> keep(this);
    setVisible(false);
    removeFromParent();
}

// Finds the nodes and puts both the fields and the panels in the resting state: overview page, no
// slot selected. Order matters, as the god tab's panels are looked up inside m_panelGod, and the
// animation and the slots need m_slotsPanel.
void MushRoomGodHUD::initUI() {
    // Emptied first because show() may run this again, which would otherwise list each slot twice.
    m_slotWidgets.clear();
    engine::Node* tabs = nodes::child(m_root, "Root/Panel_Tab");
    for (int tag : {0, 1}) {
        engine::Node* b = nodes::child(tabs, "Btn_" + std::to_string(tag + 1));
        if (b == nullptr) continue;
        b->setTag(tag);
        bindTouch(b, &MushRoomGodHUD::onClickTab);
        // The current tab's button is the one that is not bright; updateUI() keeps the same rule.
        HelpFunc::SetButtonBright(b, tag != m_curTab);
    }
    m_panelGod = nodes::child(m_root, "Root/Panel_God");
    m_panelSynthesis = nodes::child(m_root, "Root/Panel_Synthesis");
    m_slotsPanel = nodes::child(m_panelGod, "Panel_Mushroon_God");
    m_replacePanel = nodes::child(m_panelGod, "Panel_Replace");
    m_overviewPanel = nodes::child(m_panelGod, "Panel_Overview");
    m_branchPanel = nodes::child(m_panelGod, "Panel_Branch");
    m_backpackPanel = nodes::child(m_panelGod, "Panel_Backpack");
    _initMushRoomGodAnim();

    nodes::show(m_slotsPanel, true);
    for (int n = 1; n <= kSlots; ++n) {
        engine::Node* w = nodes::child(m_slotsPanel, "Price_" + std::to_string(n));
        if (w == nullptr) continue;
        nodes::showAt(w, "Icon", false);
        // The tag is the slot number the store and the requests use: Price_1 is slot 0 and Price_6
        // is slot 5. Handlers and redraws read the slot back from this tag.
        w->setTag(n - 1);
        if (auto* widget = dynamic_cast<engine::ui::Widget*>(w)) widget->setTouchEnabled(true);
        bindTouch(w, &MushRoomGodHUD::onClickSlot);
        m_slotWidgets.push_back(w);
    }
    // Comes after the loop because it clears the selection mark on the widgets just collected.
    setSelectSolt(-1);
    m_godPage = GodPage::Overview;
    bindTouch(nodes::child(m_slotsPanel, "Btn_Overview"), &MushRoomGodHUD::onClickMushRoomGod);

    nodes::show(m_replacePanel, false);
    nodes::show(m_overviewPanel, true);
    bindTouch(nodes::child(m_overviewPanel, "But_Get"), &MushRoomGodHUD::onClickMoreSlot);
    nodes::show(m_branchPanel, false);
    bindTouch(nodes::child(m_branchPanel, "But_Replace"), &MushRoomGodHUD::onClickChangeSlot);
    bindTouch(nodes::child(m_branchPanel, "But_Unload"), &MushRoomGodHUD::onClickPullOutSlot);

    nodes::show(m_backpackPanel, false);
    cellTemplate = nodes::child(m_backpackPanel, "Cell/Cell");
    // The template stays hidden; the table's rows show copies of it.
    nodes::show(cellTemplate, false);
    bindTouch(nodes::child(m_backpackPanel, "But_Replace"), &MushRoomGodHUD::onClickConfirmChangeSlot);
    bindTouch(nodes::child(m_backpackPanel, "But_Return"), &MushRoomGodHUD::onClickBackSlotInfo);
    // Made on the first pass and kept, with this window as both its data source and its delegate.
    if (tableView == nullptr) tableView = ui::common::tableInPlaceOf(nodes::child(m_backpackPanel, "Cell/List"), this, this);
    initMixUI();
}

void MushRoomGodHUD::_initMushRoomGodAnim() {
    engine::Node* back = nodes::child(m_slotsPanel, "Di_Effects");
    if (engine::Node* sprite = nodes::child(back, "Sprite_3")) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kBackLayout)) {
            sprite->runAction(t);
            t->play("animation0", true);
        }
    }
    for (const char* path : {"god/Particle_3", "Particle_1", "Particle_1_0"}) {
        engine::Node* n = nodes::child(back, path);
        if (n == nullptr) continue;
        n->setVisible(true);
        // Starts the emitters afresh, so the effect begins from its start when the window is
        // shown.
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(n)) p->resetSystem();
    }
}

// Redraws the window from its fields and the store. The picker is redrawn on either tab, but the
// rest is skipped while the synthesis tab is open. drawGodPanels() must come before the last five
// calls, since those that fill a panel return at once when their panel is hidden.
void MushRoomGodHUD::updateUI() {
    if (m_mushRoomGodList != nullptr) m_mushRoomGodList->redraw();
    nodes::show(m_panelGod, m_curTab == 0);
    nodes::show(m_panelSynthesis, m_curTab == 1);
    engine::Node* tabs = nodes::child(m_root, "Root/Panel_Tab");
    for (int tag : {0, 1}) HelpFunc::SetButtonBright(nodes::child(tabs, "Btn_" + std::to_string(tag + 1)), tag != m_curTab);
    if (!nodes::shown(m_panelGod)) return;
    drawGodPanels();
    setSelectSolt(m_selectSlot);
    _updateSlotsLayer();
    _upDateOverView();
    _upDateSlotInfo();
    _updataSlotList();
    _upDateChangeInfo();
}

// Records the slot and marks its widget. The widgets' tags run from 0 to 5, so -1 matches none and
// clears the mark.
void MushRoomGodHUD::setSelectSolt(int slot) {
    m_selectSlot = slot;
    for (engine::Node* w : m_slotWidgets) nodes::showAt(w, "Select", w->getTag() == slot);
}

// The god tab's panels from the page and the selected slot as the store holds it now: a slot's
// page shows its details while something is placed there, its candidates while nothing is.
void MushRoomGodHUD::drawGodPanels() {
    if (m_panelGod == nullptr) return;
    const bool replacing = m_godPage == GodPage::Replace;
    const bool placed = m_selectSlot >= 0 && store().getMushRoomGodItemBySoltId(m_selectSlot) != nullptr;
    // With slot 2 selected on the Slot page, a component in slot 2 gives the branch panel and an
    // empty slot gives the backpack panel. The Replace page gives the backpack panel in both
    // cases, and the Overview page ignores the slot.
    engine::Node* right = m_godPage == GodPage::Overview ? m_overviewPanel
                          : !replacing && placed          ? m_branchPanel
                                                          : m_backpackPanel;
    // The comparison shows exactly one of the two: the replace panel on the Replace page, the
    // slots otherwise.
    for (engine::Node* n : {m_slotsPanel, m_replacePanel}) nodes::show(n, (n == m_replacePanel) == replacing);
    for (engine::Node* n : {m_overviewPanel, m_branchPanel, m_backpackPanel}) nodes::show(n, n == right);
}

void MushRoomGodHUD::_updateSlotsLayer() {
    if (!nodes::shown(m_slotsPanel)) return;
    for (engine::Node* w : m_slotWidgets) {
        const MushRoomGodItemData* c = store().getMushRoomGodItemBySoltId(w->getTag());
        engine::Node* icon = w->getChildByName("Icon");
        nodes::show(icon, c != nullptr && c->inUse);
        if (c != nullptr && c->inUse) mushroomgod::showIcon(icon, c->icon);
        // An empty slot passes grade -1, which matches no effect, so both are switched off.
        updateSlotAnim(w, c != nullptr && c->inUse, c != nullptr ? c->grade : -1);
    }
}

// Grade 4 lights the orange effect and grade 3 the violet one; any other grade, or an empty slot,
// lights neither.
void MushRoomGodHUD::updateSlotAnim(engine::Node* slot, bool placed, int grade) {
    const std::pair<const char*, int> effects[] = {{"Effects_Orange", 4}, {"Effects_Violet", 3}};
    for (const auto& [name, wanted] : effects) {
        engine::Node* n = nodes::child(slot, name);
        if (n == nullptr) continue;
        const bool on = placed && grade == wanted;
        n->setVisible(on);
        // The effect's timeline is looked up as the running action that carries the node's own
        // tag; a node without one is just shown or hidden.
        auto* t = dynamic_cast<engine::Timeline*>(n->getActionByTag(n->getTag()));
        if (t == nullptr) continue;
        // An effect already playing is left alone, so frequent redraws don't make it jump back to
        // its first frame. One that is switched off is rewound, ready to start from frame 0 next
        // time.
        if (on && !t->isPlaying())
            t->play("animation0", true);
        else if (!on)
            t->gotoFrameAndPause(0);
    }
}

void MushRoomGodHUD::_upDateOverView() {
    if (!nodes::shown(m_overviewPanel)) return;
    const MushRoomGodItemData god = store().getMushRoomGodNewMushRoomGodItem();
    // Drawn whole whatever the god holds now: a god left with no skills keeps no rows of before.
    engine::Node* panel = m_overviewPanel->getChildByName("Skill");
    auto* list = nodes::childAs<engine::ui::ListView>(panel, "List");
    if (list != nullptr) list->removeAllItems();
    nodes::showAt(panel, "Skill", false);
    nodes::setTextAt(m_overviewPanel, "Info/Count/Num", std::to_string(god.score));
    // A god without skills shows neither the fight line nor any skill rows; its score, set above,
    // still appears.
    if (god.skills.empty()) {
        nodes::showAt(panel, "Fight", false);
        if (list != nullptr) list->doLayout();
        return;
    }
    if (engine::Node* fight = nodes::child(panel, "Fight")) {
        fight->setVisible(false);
        nodes::setTextAt(addLine(list, fight), "Tag", fightLine(god.fightValue));
    }
    for (const MushRoomGodItemSkill& s : god.skills)
        nodes::setTextAt(addLine(list, nodes::child(panel, "Skill")), "Tag", s.getRealSkillDes(false));
    // Laid out once after the last row has been added, as in the other list fills here.
    if (list != nullptr) list->doLayout();
}

void MushRoomGodHUD::_upDateSlotInfo() {
    if (m_selectSlot < 0 || !nodes::shown(m_branchPanel)) return;
    updateSlotPanel(m_branchPanel, store().getMushRoomGodItemBySoltId(m_selectSlot));
    const auto& red = store().redPointUids;
    // One match is enough for the dot on the replace button: candidates 7 and 9 with 9 among the
    // red points turn it on.
    bool fresh = false;
    for (int uid : store().getUidVecBySoltId(m_selectSlot, true))
        fresh = fresh || std::find(red.begin(), red.end(), uid) != red.end();
    nodes::showAt(m_branchPanel, "But_Replace/Point", fresh);
}

void MushRoomGodHUD::_updataSlotList() {
    if (!nodes::shown(m_backpackPanel)) return;
    // Refilled before the table reloads, because the table's callbacks take their row count and
    // contents from m_candidates.
    m_candidates = store().getUidVecBySoltId(m_selectSlot, true);
    nodes::showAt(m_backpackPanel, "Empty", m_candidates.empty());
    freshTableView(true);
}

// Works out the row from the picked uid each time, as rows move when the list is refilled. With
// uid 30 picked, candidates 12, 30, 45 give 1, and after a re-sort to 30, 12, 45 the answer is 0.
// It is -1 when nothing is picked or the uid has left the list.
int MushRoomGodHUD::selectCellIdx() const {
    if (m_selectedUid < 0) return -1;
    auto it = std::find(m_candidates.begin(), m_candidates.end(), m_selectedUid);
    return it != m_candidates.end() ? static_cast<int>(it - m_candidates.begin()) : -1;
}

// The store's record behind a table row. Null covers an index out of range, including the -1 of
// selectCellIdx(), so callers can pass that result straight in. The pointer is meant for use at
// once, since the window keeps uids and not records.
const MushRoomGodItemData* MushRoomGodHUD::candidate(int idx) const {
    if (idx < 0 || static_cast<size_t>(idx) >= m_candidates.size()) return nullptr;
    const MushRoomGodItemData* c = recordOf(m_candidates[static_cast<size_t>(idx)]);
    // A store replaced meanwhile may hold the uid for another position no more.
    return c != nullptr && c->slot == m_selectSlot ? c : nullptr;
}

// Compares the placed component, on the first card, with the picked candidate on the second.
// Without a valid pick, the hint in "Tag" takes the second card's place.
void MushRoomGodHUD::_upDateChangeInfo() {
    if (!nodes::shown(m_replacePanel)) return;
    nodes::showAt(m_replacePanel, "Tag", false);
    updateSlotPanel(m_replacePanel->getChildByName("Panel_Part_1"), store().getMushRoomGodItemBySoltId(m_selectSlot));
    engine::Node* second = m_replacePanel->getChildByName("Panel_Part_2");
    if (const MushRoomGodItemData* c = candidate(selectCellIdx())) {
        nodes::show(second, true);
        updateSlotPanel(second, c);
    } else {
        nodes::showAt(m_replacePanel, "Tag", true);
        nodes::show(second, false);
    }
}

void MushRoomGodHUD::freshTableView(bool toTop) { ui::common::reloadTable(tableView, toTop); }

// --- the component cards

void MushRoomGodHUD::updateSkillPanel(engine::Node* panel, const MushRoomGodItemData* c) {
    if (panel == nullptr || c == nullptr) return;
    auto* list = nodes::childAs<engine::ui::ListView>(panel, "List");
    engine::Node* line = panel->getChildByName("Skill");
    nodes::show(line, false);
    // Headers are numbered from 1 without gaps: the loop hides each one and ends at the first
    // number that is missing.
    for (int n = 1;; ++n) {
        engine::Node* title = panel->getChildByName("Title_" + std::to_string(n));
        if (title == nullptr) break;
        title->setVisible(false);
    }
    if (list != nullptr) list->removeAllItems();
    if (engine::Node* fight = panel->getChildByName("Fight")) {
        fight->setVisible(false);
        nodes::setTextAt(addLine(list, fight), "Tag", fightLine(c->fightValue));
    }
    // A header goes in whenever the group differs from the previous skill's, so skills of one
    // group must stand together: groups 1, 1, 3 give Title_1, two lines, Title_3, one line. The
    // separate flag makes the first skill get its header even when its group is 0, the starting
    // value.
    bool first = true;
    int group = 0;
    for (const MushRoomGodItemSkill& s : c->skills) {
        if (first || s.group != group) {
            engine::Node* title = panel->getChildByName("Title_" + std::to_string(s.group));
            if (title == nullptr)
                engine::log("MushRoomGodHUD: no header Title_%d for skill %d; listed without one", s.group, s.skillId);
            // A missing header adds nothing here, but its group is still remembered, so the log
            // gets one entry for a run of skills and not one for each.
            addLine(list, title);
            first = false;
            group = s.group;
        }
        nodes::setTextAt(addLine(list, line), "Tag", s.getRealSkillDes(true));
    }
    if (list != nullptr) list->doLayout();
}

// Fills any card built from an "Info" and a "Skill" child: the slot details, both replace cards
// and the tips. A null card or component leaves what is on screen untouched.
void MushRoomGodHUD::updateSlotPanel(engine::Node* card, const MushRoomGodItemData* c) {
    if (card == nullptr || c == nullptr) return;
    updateInfoPanel(card->getChildByName("Info"), c);
    updateSkillPanel(card->getChildByName("Skill"), c);
}

void MushRoomGodHUD::updateInfoPanel(engine::Node* info, const MushRoomGodItemData* c) {
    if (info == nullptr || c == nullptr) return;
    mushroomgod::showIcon(info->getChildByName("Icon"), c->icon);
    mushroomgod::showIcon(info->getChildByPath("Item/Icon"), c->icon);
    nodes::setText(info->getChildByName("Name"), c->name);
    nodes::setText(info->getChildByPath("Count/Num"), std::to_string(c->score));
}

// --- the table of a slot's components

long MushRoomGodHUD::numberOfCellsInTableView(TableView*) { return static_cast<long>(m_candidates.size()); }

// All rows have the template's size; without a template the size is empty.
engine::Size MushRoomGodHUD::tableCellSizeForIndex(TableView*, long) {
    return cellTemplate != nullptr ? cellTemplate->getContentSize() : engine::Size();
}

// Draws one candidate row. A cell may have shown another row before, so the mark, dot, name and
// count are all set or cleared before the early return for a component that is gone.
TableViewCell* MushRoomGodHUD::tableCellAtIndex(TableView* table, long idx) {
    TableViewCell* cell = ui::common::cellWithCopyOf(table, cellTemplate, "Cell");
    engine::Node* row = cell->getChildByName("Cell");
    if (row == nullptr) return cell;
    const int i = static_cast<int>(idx);
    // The tag carries the row number to tableCellTouched(); the icon gets the same tag for its own
    // handler.
    row->setTag(i);
    const MushRoomGodItemData* c = candidate(i);
    // A component gone from the store shows nothing.
    nodes::showAt(row, "Select", c != nullptr && i == selectCellIdx());
    nodes::showAt(row, "Point", false);
    nodes::showAt(row, "Item", c != nullptr);
    nodes::setTextAt(row, "Name", c != nullptr ? c->name : "");
    nodes::setTextAt(row, "Count", "");
    if (c == nullptr) return cell;
    if (engine::Node* icon = row->getChildByPath("Item/Icon")) {
        icon->setTag(i);
        mushroomgod::showIcon(icon, c->icon);
        if (auto* w = dynamic_cast<engine::ui::Widget*>(icon)) {
            w->setTouchEnabled(true);
            // The icon keeps the touch for itself, so tapping it opens the tips and does not also
            // pick the row.
            w->setSwallowTouches(true);
        }
        bindTouch(icon, &MushRoomGodHUD::onClickTableViewCellIcon);
    }
    nodes::setTextAt(row, "Count", TextFormatUtil::getSingleton()->formatText(nodes::text(kTextScore), c->score));
    const auto& red = store().redPointUids;
    nodes::showAt(row, "Point", std::find(red.begin(), red.end(), c->uid) != red.end());
    return cell;
}

// Turns the touched row into a picked uid, clears that component's red point and redraws. A row
// number outside the current list clears the pick.
void MushRoomGodHUD::tableCellTouched(TableView*, TableViewCell* cell) {
    engine::Node* row = cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    if (row == nullptr) return;
    const int idx = row->getTag();
    const bool listed = idx >= 0 && static_cast<size_t>(idx) < m_candidates.size();
    m_selectedUid = listed ? m_candidates[static_cast<size_t>(idx)] : -1;
    nodes::showAt(row, "Select", true);
    if (const MushRoomGodItemData* c = candidate(selectCellIdx())) store().removeMushRoomGodRedPointByUid(c->uid);
    _upDateChangeInfo();
    // The reload takes the mark off the row picked before and brings the red points up to date;
    // false asks it not to jump back to the top.
    freshTableView(false);
}

// Opens the component's details over the window without changing the picked row. Looking at a
// component counts as seeing it, so its red point goes too. A touch on the space around the card
// closes the tips.
void MushRoomGodHUD::onClickTableViewCellIcon(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const MushRoomGodItemData* c = candidate(nodes::tagOf(sender));
    engine::Node* tips = nodes::child(m_root, "Root/Tips");
    if (c == nullptr || tips == nullptr) return;
    tips->setVisible(true);
    nodes::bindTouchAt(tips, "Root/Space", [tips](engine::Ref*, TouchEventType t) {
        if (ended(t)) tips->setVisible(false);
    });
    updateSlotPanel(nodes::child(tips, "Root/Wnd/Panel_Show"), c);
    store().removeMushRoomGodRedPointByUid(c->uid);
    freshTableView(false);
}

// --- the god tab's buttons

void MushRoomGodHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    auto* mix = nodes::childAs<engine::ui::Widget>(m_panelGroup, "But_Synthesis");
    // A manual mix in flight disables the button; an automatic one keeps the window too.
    if (mix == nullptr || !mix->isTouchEnabled() || (m_mixing && m_autoMix)) return;
    hide();
}

void MushRoomGodHUD::onClickTab(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const int tag = nodes::tagOf(sender);
    // Pressing the open tab again does nothing, and a sender with a tag other than 0 or 1 is
    // ignored.
    if (tag == m_curTab || (tag != 0 && tag != 1)) return;
    // Leaving the mix page forgets the picker's remembered pick.
    if (m_curTab == 1 && m_mushRoomGodList != nullptr) m_mushRoomGodList->resetData(true);
    m_curTab = tag;
    updateUI();
}

void MushRoomGodHUD::onClickSlot(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    setSelectSolt(nodes::tagOf(sender));
    // A row chosen for another slot is no choice for this one.
    m_selectedUid = -1;
    m_godPage = GodPage::Slot;
    updateUI();
}

void MushRoomGodHUD::onClickMushRoomGod(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    m_godPage = GodPage::Overview;
    updateUI();
}

// Leads the player to the stages, opened on the hub view when the lobby has one. Without a running
// lobby nothing happens and the window stays; with one, the window closes even if the hub isn't
// found.
void MushRoomGodHUD::onClickMoreSlot(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get();
    if (!lobby.lobbyRunning()) return;
    if (engine::Node* hub = lobby.lobbyChild(kHubName))
        ui::neighbours::Neighbour<ui::neighbours::PetCalls>::get().openActiveStageUI(hub);
    hide();
}

void MushRoomGodHUD::onClickChangeSlot(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    m_selectedUid = -1;
    m_godPage = GodPage::Replace;
    // Makes the replace panel visible before its entrance animation starts on it.
    updateUI();
    if (m_replacePanel == nullptr || m_timeline == nullptr) return;
    m_replacePanel->stopAllActions();
    // The original timeline already runs on m_root, so the panel plays a copy. Actions left from
    // an earlier press are stopped first, so that entrances don't overlap.
    engine::Timeline* t = m_timeline->clone();
    m_replacePanel->runAction(t);
    t->play("1in", false);
}

void MushRoomGodHUD::onClickPullOutSlot(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // A uid of -1 asks for the unload. If the request isn't sent, the refusal is reported and the
    // page, selection and flags stay as they were.
    if (!askUse(m_selectSlot, -1)) {
        mushroomgod::refusedSend("the unload");
        return;
    }
    m_godPage = GodPage::Slot;
    // Cleared so that the reply to this unload doesn't play the replacement sound.
    m_waitReplace = false;
    m_selectSlot = -1;
    updateUI();
}

void MushRoomGodHUD::onClickConfirmChangeSlot(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const MushRoomGodItemData* c = candidate(selectCellIdx());
    // Without a valid pick, the button acts as the return button.
    if (c == nullptr) {
        onClickBackSlotInfo(sender, type);
        return;
    }
    if (!askUse(m_selectSlot, c->uid)) {
        mushroomgod::refusedSend("the replacement");
        return;
    }
    // Set after the request has gone out, so a refused one leaves no flag behind. The page stays
    // as it is until the reply reaches onOwnSlotChanged().
    m_waitReplace = true;
}

void MushRoomGodHUD::onClickBackSlotInfo(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    m_selectSlot = -1;
    m_selectedUid = -1;
    m_godPage = GodPage::Overview;
    updateUI();
}

bool MushRoomGodHUD::askUse(int slot, int uid) {
    // The ask is keyed by slot, and slotAsk() reads the slot from the event's value1, so a change
    // of slot 3 doesn't answer a request for slot 2. Refusals are left to the callers, which name
    // the action that failed; hence sayRefused is off.
    return mushroomgod::slotAsk().ask(
        m_asker, slot, [slot, uid] { return sendUse(slot, uid); },
        [this](const Int4Args& a) { onOwnSlotChanged(a); }, {.sayRefused = false});
}

// A slot change this window did not ask for is the store's news only: redrawn, but neither the
// player's place in the window nor a score popup of its own.
bool MushRoomGodHUD::onChangeMushRoomGodSlot(const LogicEventArgs&) {
    m_redraw.redraw();
    return true;
}

// Takes the reply to this window's own request: back to the overview, the sound if a component was
// put in, then the score change as a popup.
void MushRoomGodHUD::onOwnSlotChanged(const Int4Args& change) {
    const Int4Args* a = &change;
    m_godPage = GodPage::Overview;
    m_selectedUid = -1;
    m_selectSlot = -1;
    // Comes before the popup because the popup sits in the slots panel, which the Replace page
    // hides; the redraw brings that panel back.
    updateUI();
    if (m_waitReplace) {
        m_waitReplace = false;
        data::StoreSlots::sceneManager().playSoundEffect(kSoundReplaced);
    }
    engine::Node* popup = nodes::child(m_slotsPanel, "Count_Show");
    if (popup == nullptr) return;
    // Both scores are unsigned on the wire: the difference is taken wide.
    const int64_t d = static_cast<int64_t>(a->value4) - static_cast<int64_t>(a->value3);
    // The plus is added by hand, while a minus comes with the number: 1200 to 1500 shows +300,
    // 1500 to 1200 shows -300, and no change shows 0.
    const std::string shown = (a->value4 > a->value3 ? "+" : "") + std::to_string(d);
    nodes::setTextAt(popup, "Text_19", TextFormatUtil::getSingleton()->formatText(nodes::text(kTextScore), shown));
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kScoreLayout)) {
        popup->runAction(t);
        t->play("animation0", false);
    }
}
