#include "ui/features/petfight/CPetFightingPetChoose.h"

#include <algorithm>
#include <sstream>

#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/TouchHit.h"
#include "ui/common/UiEvents.h"
#include "ui/features/petfight/CPetFightingPetInfo.h"
#include "ui/features/petfight/CPetFightingTeamInfo.h"
#include "ui/features/petfight/PetFightCoinBar.h"
#include "ui/features/petfight/PetFightPetRows.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/features/petfight/PetFightTabs.h"
#include "ui/store/PetFightWidgets.h"
#include "util/SaturatingCast.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

using Phase = engine::ui::TouchEventType;
using Record = SEnhanceInfoWithConfig;

namespace {

CPetFightingModel& chooseModel() { return *CPetFightingModel::Instance(); }

using petfight::kDimensionBits;

int petIdOf(const Record* r) { return r != nullptr ? r->storeId() : 0; }

void enable(engine::Node* n, bool on) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setEnabled(on);
}

}  // namespace

CPetFightingPetChoose* CPetFightingPetChoose::create() { return engine::createObject<CPetFightingPetChoose>(); }

// Gone some other way than its close (with the hub, by a scene switch): the edits still reach
// the server, or the team it shows is one the server never heard of. Not from the destructor,
// which runs whenever the last reference goes (after a session's end as well).
void CPetFightingPetChoose::cleanup() {
    dropReplacedEdits();
    if (changed && teamKnown) {
        changed = false;
        if (!chooseModel().sendSeverData(teamIndex))
            engine::log("CPetFightingPetChoose: the edits of team %d could not be sent", teamIndex);
    }
    engine::Layer::cleanup();
}

Record* CPetFightingPetChoose::card(int id) {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr && id != 0 ? store->FindEnhanceInfoByID(id) : nullptr;
}

std::vector<Record*> CPetFightingPetChoose::cards(const std::vector<int>& ids) {
    std::vector<Record*> out;
    for (int id : ids)
        if (Record* r = card(id)) out.push_back(r);
    return out;
}

Record* CPetFightingPetChoose::poolPet() const {
    if (poolSelected < 0 || poolSelected >= static_cast<int>(pool.size())) return nullptr;
    return card(pool[static_cast<size_t>(poolSelected)]);
}

void CPetFightingPetChoose::rememberTeamPet() {
    const bool shown = teamSelected >= 0 && teamSelected < teamCount();
    teamSelectedId = shown ? teamPets[static_cast<size_t>(teamSelected)] : 0;
    teamSelectedNth = shown ? static_cast<int>(std::count(teamPets.begin(), teamPets.begin() + teamSelected, teamSelectedId)) : 0;
}

bool CPetFightingPetChoose::inTeam(const Record* pet) const {
    const int id = petIdOf(pet);
    return std::find(teamPets.begin(), teamPets.end(), id) != teamPets.end();
}

// --- building

bool CPetFightingPetChoose::initLayer(int team) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    if (const engine::Node* info = nodes::child(rootNode, "Root/Pool/PetInfo")) petInfoLaid = info->clone();
    teamIndex = team;
    synItems();
    if (!teamKnown) engine::log("CPetFightingPetChoose: team %d is not the model's; it shows empty", team);
    if (poolSelected == -1 && !pool.empty()) poolSelected = 0;
    poolSelectedId = petIdOf(poolPet());
    if (teamSelected == -1 && !teamPets.empty()) teamSelected = 0;
    rememberTeamPet();

    for (const auto& [path, handler] :
         {std::pair{"Root/Btn_Close", &CPetFightingPetChoose::onClickCloseButton},
          std::pair{"Root/Pool/Btn_Insert", &CPetFightingPetChoose::onClickInsertButton},
          std::pair{"Root/Pool/Btn_Takeoff", &CPetFightingPetChoose::onClickTakeoffButton},
          std::pair{"Root/Team/Btn_Up", &CPetFightingPetChoose::onClickUpButton},
          std::pair{"Root/Team/Btn_Down", &CPetFightingPetChoose::onClickDownButton},
          std::pair{"Root/Pool/Btn_Info", &CPetFightingPetChoose::onClickInfoButton},
          std::pair{"Root/PetClassTips/Space", &CPetFightingPetChoose::onClickTipsSpace}})
        nodes::bindTouchAt(rootNode, path, this, handler);

    engine::Node* tips = nodes::child(rootNode, "Root/PetClassTips");
    nodes::show(tips, true);
    nodes::showAt(tips, "Space", false);
    nodes::showAt(tips, "Tips", false);
    for (int k = 1; k <= 4; ++k) {
        engine::Node* b = nodes::child(tips, "Btn_" + std::to_string(k));
        if (b == nullptr) continue;
        b->setTag(k);
        nodes::bindTouch(b, this, &CPetFightingPetChoose::onClickTipsButton);
    }

    if (engine::Node* bar = nodes::child(rootNode, "Root/TabBar"))
        for (int n = 1; n <= 5; ++n) {
            engine::Node* tab = bar->getChildByName("Tab_" + std::to_string(n));
            if (tab == nullptr) continue;
            tab->setTag(n - 1);
            nodes::bindTouch(tab, this, &CPetFightingPetChoose::onClickTabButton);
        }
    // The pool holds every owned pet here, before any tab narrows it.
    for (const Record* p : cards(pool)) {
        const int mask = chooseModel().getEnhanceDimensionalNum(p);
        for (int d = 0; d < 4; ++d)
            if (CPetFightingModel::isEnhanceDimensional(mask, kDimensionBits[d])) dimensionPresent[d] = 1;
    }
    brightenTabs();

    engine::Node* poolTemplate = nodes::child(rootNode, "Root/Pool/Cell");
    nodes::show(poolTemplate, false);
    if (poolTemplate != nullptr) poolRowSize = poolTemplate->getContentSize();
    if ((poolTable = ui::common::tableInPlaceOf(nodes::child(rootNode, "Root/Pool/List"), this, this))) {
        poolTable->setTag(kPoolTable);
        poolTable->setTouchEnabled(true);
    }
    engine::Node* petTemplate = nodes::child(rootNode, "Root/Team/Cell_1");
    engine::Node* slotTemplate = nodes::child(rootNode, "Root/Team/Cell_2");
    nodes::show(petTemplate, false);
    nodes::show(slotTemplate, false);
    if (petTemplate != nullptr) petRowSize = petTemplate->getContentSize();
    if (slotTemplate != nullptr) slotSize = slotTemplate->getContentSize();
    if ((teamTable = ui::common::tableInPlaceOf(nodes::child(rootNode, "Root/Team/List"), this, this))) {
        teamTable->setTag(kTeamTable);
        teamTable->setTouchEnabled(true);
        teamTable->reloadData();
    }
    petfight::addCoinBar(rootNode, 8, 2, 1);

    nodes::showAt(rootNode, "Root/Insert_Ani", false);
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { close(); });
    return true;
}

void CPetFightingPetChoose::synItems() {
    CPetFightingModel& m = chooseModel();
    const OneArrayInfo* t = m.team(teamIndex);
    teamKnown = t != nullptr;
    teamPets.clear();
    if (t != nullptr)
        for (const Record* p : t->pets) teamPets.push_back(petIdOf(p));
    unlockedCount = m.getPetUnlockSiteCount();
    filterAllPetItem();
}

void CPetFightingPetChoose::filterAllPetItem() {
    pool.clear();
    CPetFightingModel& m = chooseModel();
    for (Record* p : m.getOwnedPets()) {
        if (currentTab >= 1 && currentTab <= 4 &&
            !CPetFightingModel::isEnhanceDimensional(m.getEnhanceDimensionalNum(p), kDimensionBits[currentTab - 1]))
            continue;
        pool.push_back(petIdOf(p));
    }
}

void CPetFightingPetChoose::brightenTabs() {
    engine::Node* bar = nodes::child(rootNode, "Root/TabBar");
    if (bar == nullptr) return;
    for (int n = 1; n <= 5; ++n) nodes::setBright(bar->getChildByName("Tab_" + std::to_string(n)), n - 1 != currentTab);
    petfight::tintAbsentTabs(bar, dimensionPresent);
}

// --- tables

long CPetFightingPetChoose::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table == nullptr) return 0;
    if (table->getTag() == kPoolTable) return static_cast<long>((pool.size() + kPerRow - 1) / kPerRow);
    return std::max(1, teamCount());
}

engine::Size CPetFightingPetChoose::cellSizeForTable(engine::ui::TableView* table) {
    return table != nullptr && table->getTag() == kPoolTable ? poolRowSize : petRowSize;
}

engine::Size CPetFightingPetChoose::tableCellSizeForIndex(engine::ui::TableView* table, long idx) {
    if (table == nullptr) return {};
    if (table->getTag() == kPoolTable) return poolRowSize;
    if (teamPets.empty()) return slotSize;
    if (idx == teamSelected) return {petRowSize.width + slotSize.width, petRowSize.height + slotSize.height};
    return petRowSize;
}

engine::ui::TableViewCell* CPetFightingPetChoose::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    if (table != nullptr && table->getTag() == kPoolTable) {
        engine::ui::TableViewCell* cell =
            ui::common::cellWithCopyOf(table, nodes::child(rootNode, "Root/Pool/Cell"), "Cell");
        fillPoolRow(cell->getChildByName("Cell"), idx);
        return cell;
    }
    engine::ui::TableViewCell* cell =
        ui::common::cellWithCopyOf(table, nodes::child(rootNode, "Root/Team/Cell_1"), "Cell");
    if (cell->getChildByName("Cell_22") == nullptr)
        if (const engine::Node* slot = nodes::child(rootNode, "Root/Team/Cell_2")) {
            engine::Node* copy = slot->clone();
            copy->setPosition(0.f, 0.f);
            if (auto* w = dynamic_cast<engine::ui::Widget*>(copy)) w->setTouchEnabled(false);
            copy->setVisible(true);
            cell->addChild(copy, 1, "Cell_22");
        }
    fillTeamRow(cell, idx);
    return cell;
}

void CPetFightingPetChoose::fillPoolRow(engine::Node* row, long rowIndex) {
    if (row == nullptr) return;
    CPetFightingModel& m = chooseModel();
    for (int k = 1; k <= kPerRow; ++k) {
        engine::Node* slot = row->getChildByName("Cell_" + std::to_string(k));
        if (slot == nullptr) continue;
        const long index = rowIndex * kPerRow + (k - 1);
        const Record* p = index >= 0 && index < static_cast<long>(pool.size()) ? card(pool[static_cast<size_t>(index)])
                                                                               : nullptr;
        slot->setVisible(p != nullptr);
        if (p == nullptr) continue;
        engine::Node* icon = slot->getChildByName("Icon");
        if (icon != nullptr) icon->setTag(petIdOf(p));
        storeview::setPetIcon(m, icon, p, false, false, false, false, true);
        if (engine::Node* mark = slot->getChildByName("Select")) {
            mark->setVisible(index == poolSelected);
            mark->setTag(static_cast<int>(index));
        }
        nodes::show(slot->getChildByName("Use"), inTeam(p));
        nodes::setBright(nodes::child(icon, "Item/Icon"), CPetFightingModel::ownsCard(p));
    }
}

void CPetFightingPetChoose::fillTeamRow(engine::Node* cell, long i) {
    engine::Node* row = cell->getChildByName("Cell");
    engine::Node* slot = cell->getChildByName("Cell_22");
    if (row != nullptr) row->setTag(static_cast<int>(i));
    // A reused cell keeps no place from the row it drew before.
    if (row != nullptr) row->setPosition(0, 0.f);
    if (teamPets.empty()) {
        nodes::show(row, false);
        nodes::show(slot, true);
        return;
    }
    if (row == nullptr || i < 0 || i >= teamCount()) return;
    Record* p = card(teamPets[static_cast<size_t>(i)]);
    const bool selectedRow = i == teamSelected;
    nodes::show(slot, selectedRow);
    row->setVisible(p != nullptr);
    if (p == nullptr) return;
    row->setPosition(0, selectedRow ? slotSize.height : 0.f);
    engine::Node* icon = row->getChildByName("Icon");
    if (icon != nullptr) icon->setTag(petIdOf(p));
    storeview::setPetIcon(chooseModel(), icon, p, false, false, false, false, false);
    nodes::show(row->getChildByName("Select"), selectedRow);
    // The slot below the selected pet stands for the number after it.
    const long number = i + 1 + (teamSelected >= 0 && i > teamSelected ? 1 : 0);
    nodes::setText(row->getChildByName("Num"), std::to_string(number));
    if (p != nullptr && p->config != nullptr) nodes::setText(row->getChildByName("Name"), p->config->Name);
    nodes::setText(row->getChildByName("Power"), std::to_string(CEnhanceMgr::Instance()->getEnhanceFightPower(p)));
    nodes::setTextAt(rootNode, "Root/Team/Title/Num",
                     std::to_string(teamCount()) + "/" + std::to_string(unlockedCount));
    if (engine::Node* info = row->getChildByName("Btn_Info")) {
        info->setTag(petIdOf(p));
        nodes::bindTouch(info, this, &CPetFightingPetChoose::onClickPetDetailButton);
    }
}

void CPetFightingPetChoose::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                             engine::Touch* touch) {
    if (table == nullptr || cell == nullptr) return;
    if (table->getTag() == kTeamTable) {
        engine::Node* row = cell->getChildByName("Cell");
        if (teamSelected < 0 || row == nullptr || !row->isVisible() || !nodes::touchInBox(row, touch)) return;
        pickTeamRow(row->getTag() >= 0 && row->getTag() < teamCount() ? row->getTag() : teamSelected);
        return;
    }
    engine::Node* row = cell->getChildByName("Cell");
    for (int k = 1; k <= kPerRow; ++k) {
        engine::Node* slot = nodes::child(row, "Cell_" + std::to_string(k));
        if (slot == nullptr || !slot->isVisible()) continue;
        engine::Node* mark = slot->getChildByName("Select");
        if (!nodes::touchInBox(mark, touch)) continue;
        pickPoolPet(mark->getTag() >= 0 && mark->getTag() < static_cast<int>(pool.size()) ? mark->getTag() : poolSelected);
        return;
    }
}

namespace {
constexpr const char* kTeamMeaning = "team pet ";
constexpr const char* kPoolMeaning = "pool pet ";
}  // namespace

namespace {
constexpr const char* kEditMeaning = "team edit ";
}  // namespace

const char* CPetFightingPetChoose::editWord(Edit what) {
    switch (what) {
        case Edit::Insert: return "insert";
        case Edit::TakeOff: return "takeoff";
        case Edit::Up: return "up";
        case Edit::Down: return "down";
    }
    return "";
}

std::string CPetFightingPetChoose::meaningOfPress(const engine::Node* widget) const {
    if (widget != nullptr && widget == lastEditBy) return kEditMeaning + std::to_string(lastEditNumber) + " " + editWord(lastEdit);
    if (nodes::within(widget, teamTable) && teamChosen && teamSelectedId != 0)
        return kTeamMeaning + std::to_string(teamSelectedId) + " " + std::to_string(teamSelectedNth);
    if (nodes::within(widget, poolTable) && poolChosen && poolSelectedId != 0) return kPoolMeaning + std::to_string(poolSelectedId);
    return "";
}

std::string CPetFightingPetChoose::meaningNow(const std::string& meaning) const {
    if (meaning.rfind(kEditMeaning, 0) != 0) return meaning;
    std::istringstream in(meaning.substr(std::string(kEditMeaning).size()));
    int number = 0;
    if (!(in >> number)) return meaning;
    // It edited nothing (no team to edit, no pet to move): nothing of it is left to make again on
    // a team the stores hold now.
    if (number == 0) return "";
    // The server's team came in place of the edits (a sync, a team answer), or a card sync took
    // a pet of theirs: the rows show the team without them, and the pick they left follows its pet.
    const bool replaced = number <= editsReplacedThrough || shownTeamIds() != shownAfterEdits;
    return replaced ? teamPickMeaning() : meaning;
}

std::string CPetFightingPetChoose::meaningBesideItsWrite(const std::string& meaning) const {
    // The model's team holds the edit already: made again it would be made twice.
    return meaning.rfind(kEditMeaning, 0) == 0 ? teamPickMeaning() : meaning;
}

std::string CPetFightingPetChoose::teamPickMeaning() const {
    return teamSelectedId != 0 ? kTeamMeaning + std::to_string(teamSelectedId) + " " + std::to_string(teamSelectedNth) : "";
}

bool CPetFightingPetChoose::pressMeaning(const std::string& meaning) {
    int id = 0, nth = 0;
    if (meaning.rfind(kEditMeaning, 0) == 0) {
        std::istringstream in(meaning.substr(std::string(kEditMeaning).size()));
        std::string word;
        if (!(in >> id >> word)) return false;
        for (const Edit what : {Edit::Insert, Edit::TakeOff, Edit::Up, Edit::Down})
            if (word == editWord(what)) {
                edit(nullptr, what);
                return true;
            }
        return false;
    }
    if (meaning.rfind(kTeamMeaning, 0) == 0) {
        std::istringstream in(meaning.substr(std::string(kTeamMeaning).size()));
        if (!(in >> id >> nth) || id == 0) return false;
        for (int i = 0, seen = 0; i < teamCount(); ++i)
            if (teamPets[static_cast<size_t>(i)] == id && seen++ == nth) {
                pickTeamRow(i);
                return true;
            }
        return false;
    }
    if (meaning.rfind(kPoolMeaning, 0) == 0) {
        std::istringstream in(meaning.substr(std::string(kPoolMeaning).size()));
        if (!(in >> id) || id == 0) return false;
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i] == id) {
                pickPoolPet(static_cast<int>(i));
                return true;
            }
    }
    return false;
}

void CPetFightingPetChoose::pickTeamRow(int row) {
    teamSelected = row;
    teamChosen = true;
    rememberTeamPet();
    reloadTeamTable(0);
}

void CPetFightingPetChoose::pickPoolPet(int index) {
    poolSelected = index;
    poolChosen = true;
    poolSelectedId = petIdOf(poolPet());
    updatePoolRows();
    freshPetInfo();
    showButtonUp();
}

void CPetFightingPetChoose::updatePoolRows() {
    if (poolTable == nullptr) return;
    const long rows = numberOfCellsInTableView(poolTable);
    for (long r = 0; r < rows; ++r)
        if (poolTable->cellAtIndex(r) != nullptr) poolTable->updateCellAtIndex(r);
}

void CPetFightingPetChoose::reloadTeamTable(float yShift) {
    if (teamTable == nullptr) return;
    engine::Vec2 offset = teamTable->getContentOffset();
    teamTable->reloadData();
    // An empty team's slot had no scroll of the player's to keep: a team back after it (a logout,
    // a sync) shows its first row at the top, as at opening.
    if (teamShownEmpty && !teamPets.empty()) offset.y = teamTable->minContainerOffset().y;
    teamShownEmpty = teamPets.empty();
    offset.y -= yShift;
    // A scroll kept past the rows a shorter team has now would show none of them: it stays
    // within the rows, the first at the top when they all fit.
    const float lowest = teamTable->minContainerOffset().y;
    offset.y = lowest >= 0.f ? lowest : std::clamp(offset.y, lowest, 0.f);
    teamTable->setContentOffset(offset);
}

// --- the panel and the buttons

void CPetFightingPetChoose::freshPetInfo() {
    Record* p = poolPet();
    engine::Node* info = nodes::child(rootNode, "Root/Pool/PetInfo");
    // No pool pet (an empty pool): no icon of the one before.
    nodes::showAt(info, "Icon", p != nullptr);
    const auto* data = p != nullptr ? CPetFightingModel::getPetData(p) : nullptr;
    // What the pet's rows give nothing for (a skill level outside the row's list, an entry
    // without its skill, no pet data) shows as the layout has it, not as the pet drawn before.
    const auto* skill = data != nullptr ? petfight::currentSkill(p, *data) : nullptr;
    if (skill != nullptr && p->config != nullptr)
        nodes::setTextAt(info, "Name", p->config->Name);
    else
        petfight::textAsLaid(info, petInfoLaid.get(), "Name");
    if (skill != nullptr)
        nodes::setTextAt(info, "Scroll/Tips", skill->Name + ": " + skill->Description);
    else
        petfight::textAsLaid(info, petInfoLaid.get(), "Scroll/Tips");
    if (data == nullptr) {
        for (const char* part : {"PetClass/Cell_1/Num", "PetClass/Cell_2/Num", "PetClass/Cell_3/Num",
                                 "PetClass/Cell_4/Num", "Power/Num"})
            petfight::textAsLaid(info, petInfoLaid.get(), part);
    }
    if (p == nullptr) return;
    CPetFightingModel& m = chooseModel();
    if (data != nullptr) {
        const CPetFightingModel::Dimensional d = m.getEnhanceDimensional(p);
        const float values[4] = {d.speed, d.defence, d.dodge, d.morale};
        for (int i = 0; i < 4; ++i) {
            engine::Node* num = nodes::child(info, "PetClass/Cell_" + std::to_string(i + 1) + "/Num");
            const int whole = korvo_util::saturatingToInt(values[i]);
            nodes::setText(num, std::to_string(whole));
            nodes::setBright(num, whole > 0);
        }
        nodes::setTextAt(info, "Power/Num",
                         std::to_string(CEnhanceMgr::Instance()->getEnhanceFightPower(p)));
    }
    storeview::setPetIcon(m, nodes::child(info, "Icon"), p, false, false, false, false, true);
}

void CPetFightingPetChoose::showButtonUp() {
    engine::Node* insert = nodes::child(rootNode, "Root/Pool/Btn_Insert");
    engine::Node* takeoff = nodes::child(rootNode, "Root/Pool/Btn_Takeoff");
    if (insert == nullptr || takeoff == nullptr) return;
    // Without a pool pet (an empty pool) there is nothing to insert or take off.
    const Record* p = poolPet();
    const bool owned = CPetFightingModel::ownsCard(p);
    const bool member = p != nullptr && inTeam(p);
    const bool canInsert = owned && !member && teamCount() < unlockedCount;
    const bool canTakeOff = !canInsert && owned && member && teamCount() >= 2;
    // Both drawn whole: the one hidden keeps no state of an earlier draw.
    insert->setVisible(canInsert);
    takeoff->setVisible(!canInsert);
    enable(takeoff, canTakeOff);
    HelpFunc::SetButtonBright(takeoff, canTakeOff);
}

void CPetFightingPetChoose::afterEdit() {
    updatePoolRows();
    freshPetInfo();
    showButtonUp();
}

// --- edits

std::vector<int32_t> CPetFightingPetChoose::shownTeamIds() const {
    std::vector<int32_t> ids;
    if (const OneArrayInfo* t = chooseModel().team(teamIndex))
        for (const Record* r : t->pets) ids.push_back(petIdOf(r));
    return ids;
}

void CPetFightingPetChoose::edit(const engine::Ref* by, Edit what) {
    const int before = editCount;
    const std::vector<int32_t> shown = shownTeamIds();
    lastEditBy = nullptr;
    switch (what) {
        case Edit::Insert: insertPoolPet(); break;
        case Edit::TakeOff: takeOffPoolPet(); break;
        case Edit::Up: moveTeamPet(true); break;
        case Edit::Down: moveTeamPet(false); break;
    }
    lastEditBy = by;
    lastEdit = what;
    lastEditNumber = editCount == before ? 0 : editCount;
    if (editCount == before) return;
    // Made on another team than the last edit left: the edits before it were replaced.
    if (before > 0 && shown != shownAfterEdits) editsReplacedThrough = before;
    shownAfterEdits = shownTeamIds();
}

void CPetFightingPetChoose::onClickInsertButton(engine::Ref* sender, Phase type) {
    if (type == Phase::Ended) edit(sender, Edit::Insert);
}

void CPetFightingPetChoose::insertPoolPet() {
    const Record* p = poolPet();
    if (p == nullptr && poolSelected >= 0) engine::log("CPetFightingPetChoose: the selected pet is gone; nothing inserted");
    if (p == nullptr || !teamKnown) return;
    const std::vector<int32_t> before = modelTeamIds();
    // The model's event redraws the rows inside the call, which may move the selection (an empty
    // team's first pet is selected): the inserted pet is the one selected after it.
    const int at = teamSelected + 1;
    chooseModel().addPetIntoArrayed(true, teamIndex, petIdOf(p), at);
    synItems();
    teamSelected = at;
    teamChosen = true;
    rememberTeamPet();
    afterEdit();
    reloadTeamTable(petRowSize.height);
    playAddPetAnim(p);
    noteEdit(before);
}

void CPetFightingPetChoose::onClickTakeoffButton(engine::Ref* sender, Phase type) {
    if (type == Phase::Ended) edit(sender, Edit::TakeOff);
}

void CPetFightingPetChoose::takeOffPoolPet() {
    const Record* p = poolPet();
    if (p == nullptr && poolSelected >= 0) engine::log("CPetFightingPetChoose: the selected pet is gone; nothing taken off");
    if (p == nullptr || !teamKnown || teamCount() < 2) return;
    const std::vector<int32_t> before = modelTeamIds();
    chooseModel().addPetIntoArrayed(false, teamIndex, petIdOf(p), -1);
    synItems();
    if (teamSelected >= teamCount()) teamSelected = teamCount() - 1;
    teamChosen = true;
    rememberTeamPet();
    afterEdit();
    reloadTeamTable(0);
    noteEdit(before);
}

void CPetFightingPetChoose::onClickUpButton(engine::Ref* sender, Phase type) {
    if (type == Phase::Ended) edit(sender, Edit::Up);
}

void CPetFightingPetChoose::onClickDownButton(engine::Ref* sender, Phase type) {
    if (type == Phase::Ended) edit(sender, Edit::Down);
}

void CPetFightingPetChoose::moveTeamPet(bool up) {
    // A team with no pet shown has no row to move: no edit, nothing for the save to send.
    if (!teamKnown || teamSelected < 0 || teamSelected >= teamCount()) return;
    const std::vector<int32_t> before = modelTeamIds();
    const int moved = chooseModel().changePetSort(teamIndex, up, teamSelected);
    if (moved != -1) teamSelected = moved;
    teamChosen = true;
    synItems();
    rememberTeamPet();
    reloadTeamTable(0);
    noteEdit(before);
}

void CPetFightingPetChoose::playAddPetAnim(const Record* pet) {
    engine::Node* ani = nodes::child(rootNode, "Root/Insert_Ani");
    if (ani == nullptr) return;
    ani->setVisible(true);
    storeview::setPetIcon(chooseModel(), ani->getChildByName("Cell_1"), pet, false, true, false, false, false);
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kInsertLayout);
    if (t == nullptr) return;
    // One insert animation at a time: a quick second insert starts it over.
    ani->stopAllActions();
    t->setFrameEventCallFunc([this](const std::string& event, int) { onFrameEvent(event); });
    t->setLastFrameCallFunc([ani] { ani->setVisible(false); });
    ani->runAction(t);
    t->play("animation0", false);
}

void CPetFightingPetChoose::onFrameEvent(const std::string& frame) {
    if (frame != "hit") return;
    if (auto* p = dynamic_cast<engine::ParticleSystem*>(nodes::child(rootNode, "Root/Insert_Ani/Particle_1")))
        p->resetSystem();
}

// --- the other buttons

void CPetFightingPetChoose::onClickTabButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    const int t = nodes::tagOf(sender);
    if (t < 0 || t > 4) return;
    currentTab = t;
    brightenTabs();
    filterAllPetItem();
    // Another tab starts on its first pet.
    poolChosen = false;
    if (!pool.empty()) poolSelected = 0;
    poolSelectedId = petIdOf(poolPet());
    if (poolTable != nullptr) poolTable->reloadData();
    freshPetInfo();
    showButtonUp();
}

void CPetFightingPetChoose::onClickTipsButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended || sender == nullptr) return;
    float sums[4] = {0, 0, 0, 0};
    for (const Record* p : cards(teamPets)) {
        if (p->config == nullptr) continue;
        const CPetFightingModel::Dimensional d = chooseModel().getEnhanceDimensional(p);
        sums[0] += d.speed, sums[1] += d.defence, sums[2] += d.dodge, sums[3] += d.morale;
    }
    engine::Node* tips = nodes::child(rootNode, "Root/PetClassTips");
    nodes::showAt(tips, "Space", true);
    nodes::showAt(tips, "Tips", true);
    storeview::setDimensionalInfo(nodes::child(tips, "Tips"), nodes::tagOf(sender), sums[0], sums[1], sums[2],
                                  sums[3]);
}

void CPetFightingPetChoose::onClickTipsSpace(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    engine::Node* tips = nodes::child(rootNode, "Root/PetClassTips");
    nodes::showAt(tips, "Space", false);
    nodes::showAt(tips, "Tips", false);
}

void CPetFightingPetChoose::onClickInfoButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // The panel reads the model, which holds the edits whether or not the save went out.
    saveEdits();
    removeChildByName(kTeamInfoName, true);
    // Opened on the team's index, which a panel made again from its record opens on too.
    auto* panel = ui::neighbours::openWindow<CPetFightingTeamInfo>(
        this,
        [](int team) -> CPetFightingTeamInfo* {
            CPetFightingTeamInfo* made = CPetFightingTeamInfo::create();
            return made != nullptr && made->initLayer(team) ? made : nullptr;
        },
        teamIndex);
    if (panel != nullptr) addChild(panel, 0, kTeamInfoName);
}

void CPetFightingPetChoose::onClickPetDetailButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    CEnhanceMgr* store = CEnhanceMgr::existing();
    const Record* record = store != nullptr ? store->FindEnhanceInfoByID(nodes::tagOf(sender)) : nullptr;
    if (record == nullptr) return;
    removeChildByName(kPetInfoName, true);
    engine::Node* popup =
        ui::neighbours::WindowMakers::open(kPetInfoName, this, static_cast<int>(record->info.uid()));
    if (popup != nullptr) addChild(popup, 0, kPetInfoName);
}

void CPetFightingPetChoose::noteEdit(const std::vector<int32_t>& before) {
    ++editCount;
    if (!changed) baseTeam = before;
    changed = true;
    const OneArrayInfo* t = chooseModel().team(teamIndex);
    editedTeam = t != nullptr ? t->petIds : std::vector<int32_t>{};
}

std::vector<int32_t> CPetFightingPetChoose::modelTeamIds() const {
    const OneArrayInfo* t = chooseModel().team(teamIndex);
    return t != nullptr ? t->petIds : std::vector<int32_t>{};
}

std::vector<int32_t> CPetFightingPetChoose::heldOf(const std::vector<int32_t>& ids) {
    std::vector<int32_t> held;
    for (int32_t id : ids)
        if (card(id) != nullptr) held.push_back(id);
    return held;
}

void CPetFightingPetChoose::dropReplacedEdits() {
    if (!changed) return;
    const OneArrayInfo* t = chooseModel().team(teamIndex);
    if (t != nullptr && t->petIds == editedTeam) {
        if (t->pets.size() == t->petIds.size()) return;
        // Pets of the edits went from the card store: what the save would send (those it still
        // holds) against the team before the edits, as the store holds it now.
        std::vector<int32_t> sent;
        for (const Record* r : t->pets) sent.push_back(petIdOf(r));
        if (sent != heldOf(baseTeam)) return;
        engine::log("CPetFightingPetChoose: the edits of team %d are of pets no longer held; nothing to save",
                    teamIndex);
    } else {
        // A sync or an answer put the server's team in place of the edits. Edits that moved
        // nothing (a move at the end of the team, of a pet beside its twin) replaced nothing:
        // they still count, and the save sends the team the store holds now, as a screen opened
        // on it and moved alike would; a team with no pet to show has no row such a move acts on.
        if (t != nullptr && !t->pets.empty() && heldOf(editedTeam) == heldOf(baseTeam)) return;
        engine::log("CPetFightingPetChoose: team %d was replaced since its edits; nothing to save", teamIndex);
    }
    changed = false;
}

bool CPetFightingPetChoose::saveEdits() {
    dropReplacedEdits();
    if (!changed) return true;
    if (!chooseModel().sendSeverData(teamIndex)) {
        MessageTip::CreateTips(nodes::text(kTextRefused));
        return false;
    }
    changed = false;
    return true;
}

void CPetFightingPetChoose::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) close();
}

void CPetFightingPetChoose::close() {
    // A refused save keeps the screen and its edits, so the next close tries again.
    if (!saveEdits()) return;
    // Kept alive across the event, whose handlers may rebuild the screens around this one.
    retain();
    removeFromParentAndCleanup(true);
    ui::common::fireUi(&LogicEventSystem::PVECanPlayAnimForHp);
    release();
}

void CPetFightingPetChoose::drawChoice() {
    if (rootNode == nullptr) return;
    synItems();
    // Without a pick of the player's, the first, as at opening.
    if (!poolChosen) poolSelected = pool.empty() ? -1 : 0;
    if (!teamChosen) teamSelected = teamPets.empty() ? -1 : 0;
    // The sync may re-sort the pool by power: a picked selection follows its pet.
    for (size_t i = 0; i < pool.size() && poolChosen && poolSelectedId != 0; ++i)
        if (pool[i] == poolSelectedId) {
            poolSelected = static_cast<int>(i);
            break;
        }
    // None selected (the pool was empty) or past the end: the first, as at opening.
    if (poolSelected < 0 || poolSelected >= static_cast<int>(pool.size())) poolSelected = pool.empty() ? -1 : 0;
    poolSelectedId = petIdOf(poolPet());
    // The team's order may have changed too: the selected row follows its pet, and of a pet the
    // server put in the team more than once, the same one of them (the first when fewer are left).
    if (teamChosen && teamSelectedId != 0) {
        int seen = 0, first = -1;
        for (int i = 0; i < teamCount(); ++i) {
            if (teamPets[static_cast<size_t>(i)] != teamSelectedId) continue;
            if (first == -1) first = i;
            if (seen++ == teamSelectedNth) {
                first = i;
                break;
            }
        }
        if (first != -1) teamSelected = first;
    }
    if (teamSelected >= teamCount()) teamSelected = teamCount() - 1;
    // A team back after it was empty (a logout, a sync) has its first pet selected, as at opening.
    if (teamSelected == -1 && !teamPets.empty()) teamSelected = 0;
    rememberTeamPet();
    if (poolTable != nullptr) poolTable->reloadData();
    reloadTeamTable(0);
    nodes::setTextAt(rootNode, "Root/Team/Title/Num", std::to_string(teamCount()) + "/" + std::to_string(unlockedCount));
    freshPetInfo();
    showButtonUp();
}
