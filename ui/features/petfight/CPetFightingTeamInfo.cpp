/*
 * Draws one pet team's info panel from the model by team index. Opening it loads the layout, binds
 * the buttons and opens the redraw door, whose callback is drawInfo. That runs synItems first,
 * which copies the team and sorts pet ids into per-page lists, and then fills the header, the
 * derived figures and the current page. The page buttons move the page number and ask the door for
 * a redraw, so a page turn takes the same path as a model change. The drawing methods read
 * teamCopy and the id lists, so synItems has to run before them.
 */
#include "ui/features/petfight/CPetFightingTeamInfo.h"

#include <algorithm>

#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightPetRows.h"
#include "ui/features/petfight/PetFightPopupLayout.h"
#include "ui/store/PetFightWidgets.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

using Phase = engine::ui::TouchEventType;
using Record = SEnhanceInfoWithConfig;

namespace {

CPetFightingModel& infoModel() { return *CPetFightingModel::Instance(); }

constexpr int kTextTeamRate = 90030;
// Row captions in the order refreshListView appends them: must, other, owned but unlisted, not
// owned.
constexpr int kRowTexts[4] = {94011, 94012, 94013, 94014};
// Per page: the rate's title, the hint.
constexpr int kPageTexts[4][2] = {{90051, 90052}, {90055, 90056}, {90060, 90061}, {90065, 90066}};

std::string withValue(int textId, int value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), value);
}

bool listed(const std::vector<int32_t>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// 100 x v / (v + 100), cut towards zero; a divisor of 0 shows 0.
int ratio(float v) {
    // v = -100 gives the zero divisor. A v of 50 gives 5000 / 150 = 33.3, shown as 33, and for a
    // positive v the result cannot pass 100.
    const float divisor = v + 100.f;
    return divisor == 0.f ? 0 : korvo_util::saturatingToInt(100.0 * static_cast<double>(v) / divisor);
}

}  // namespace

CPetFightingTeamInfo* CPetFightingTeamInfo::create() { return engine::createObject<CPetFightingTeamInfo>(); }

// A missing pet, config, pet data or current skill ends in -1, as does a Param4 outside 0 to 3.
// synItems skips such a pet, so it lands in neither ownedUnlisted nor notOwned.
int CPetFightingTeamInfo::pageOf(const Record* pet) {
    const auto* data = pet != nullptr && pet->config != nullptr ? CPetFightingModel::getPetData(pet) : nullptr;
    const auto* skill = data != nullptr ? petfight::currentSkill(pet, *data) : nullptr;
    if (skill == nullptr) return -1;
    switch (skill->Param4) {
    case 1: return 0;
    case 3: return 1;
    case 2: return 2;
    case 0: return 3;
    default: return -1;
    }
}

// Entries are matched to pages by position, so a list of two entries leaves pages 2 and 3 with
// null. The pointer leads into teamCopy, which synItems overwrites; fetch it again after a redraw
// instead of keeping it.
const PetFightTriggerRate* CPetFightingTeamInfo::entryOf(int p) const {
    if (p < 0 || static_cast<size_t>(p) >= teamCopy.firstRoundTriggerList.size()) return nullptr;
    return &teamCopy.firstRoundTriggerList[static_cast<size_t>(p)];
}

bool CPetFightingTeamInfo::initLayer(int team) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    teamIndex = team;
    // An unknown team is logged but does not stop the opening, because synItems falls back to an
    // empty team.
    if (infoModel().team(team) == nullptr)
        engine::log("CPetFightingTeamInfo: team %d is not the model's; it shows empty", team);
    // Cell_Row and Cell_Col are the models for the rows and cells that appendRow adds. They stay
    // hidden themselves; appendRow makes the copies visible.
    nodes::showAt(rootNode, "Root/Page_1/Cell_Row", false);
    nodes::showAt(rootNode, "Root/Page_1/Cell_Col", false);
    nodes::bindTouchAt(rootNode, "Root/Btn_Close", this, &CPetFightingTeamInfo::onClickCloseButton);
    nodes::bindTouchAt(rootNode, "Root/Page_1/Btn_L", this, &CPetFightingTeamInfo::onClickLButton);
    nodes::bindTouchAt(rootNode, "Root/Page_1/Btn_R", this, &CPetFightingTeamInfo::onClickRButton);
    // The page marks and the rate bars only show: a tap would tick a mark or move a bar by itself.
    for (int k = 1; k <= kPages; ++k) nodes::disableTouch(nodes::child(rootNode, "Root/Page_1/Page/Cell_" + std::to_string(k)));
    nodes::disableTouch(nodes::child(rootNode, "Root/Chance/Bar"));
    nodes::disableTouch(nodes::child(rootNode, "Root/Page_1/Chance/Bar"));
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

// Runs on each redraw, so the lists are emptied first; otherwise a second draw would append the
// same ids again.
void CPetFightingTeamInfo::synItems() {
    for (auto& l : ownedUnlisted) l.clear();
    for (auto& l : notOwned) l.clear();
    CPetFightingModel& m = infoModel();
    // A team the model no longer holds draws empty, as a panel opened on it now would.
    const OneArrayInfo* t = m.team(teamIndex);
    teamCopy = t != nullptr ? *t : OneArrayInfo{};
    // The record lists are dropped so that no later draw can reach a card the store has replaced;
    // petIds stays for the lookups in teamDimensions.
    teamCopy.pets.clear();
    teamCopy.heros.clear();
    for (Record* pet : m.getOwnedPets()) {
        const int p = pageOf(pet);
        if (p < 0) continue;
        // A page of 0 or more implies a config, because pageOf returns -1 without one.
        const int id = pet->config->Id;
        // A page the server sent no entry for has no lists to leave the pet out of.
        if (const PetFightTriggerRate* e = entryOf(p); e != nullptr && (listed(e->mustPetIds, id) || listed(e->otherPetIds, id)))
            continue;
        ownedUnlisted[static_cast<size_t>(p)].push_back(id);
    }
    for (Record* pet : m.getAllPets()) {
        if (CPetFightingModel::ownsCard(pet)) continue;
        const int p = pageOf(pet);
        if (p >= 0 && pet->config != nullptr) notOwned[static_cast<size_t>(p)].push_back(pet->config->Id);
    }
}

void CPetFightingTeamInfo::drawInfo() {
    if (rootNode == nullptr) return;
    synItems();
    nodes::setTextAt(rootNode, "Root/Chance/Tag", withValue(kTextTeamRate, teamCopy.firstRoundPetTriggerRate));
    nodes::setPercent(nodes::child(rootNode, "Root/Chance/Bar"), teamCopy.firstRoundPetTriggerRate);
    initTeamInfo();
    drawPage();
}

// Looks the team's ids up afresh at each call. An id without a record or config adds nothing, and
// with no card store the sum keeps its starting values.
CPetFightingModel::Dimensional CPetFightingTeamInfo::teamDimensions() const {
    CPetFightingModel::Dimensional sum;
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    for (int32_t id : teamCopy.petIds) {
        const Record* pet = store != nullptr ? store->FindEnhanceInfoByID(id) : nullptr;
        if (pet == nullptr || pet->config == nullptr) continue;
        const CPetFightingModel::Dimensional d = infoModel().getEnhanceDimensional(pet);
        sum.speed += d.speed, sum.defence += d.defence, sum.dodge += d.dodge, sum.morale += d.morale;
    }
    return sum;
}

void CPetFightingTeamInfo::initTeamInfo() {
    const CPetFightingModel::Dimensional team = teamDimensions();
    const float speed = team.speed, defence = team.defence, dodge = team.dodge;
    // Halves are cut towards zero: a summed speed of 45 gives 22.5 and shows 22.
    auto half = [](float v) { return korvo_util::saturatingToInt(static_cast<double>(v) * 0.5); };
    engine::Node* page = nodes::child(rootNode, "Root/Page_2");
    engine::Node* c1 = nodes::child(page, "Cell_1");
    nodes::setTextAt(c1, "Tips_1", nodes::text(90031));
    nodes::setTextAt(c1, "Tips_2", withValue(90032, half(speed)));
    engine::Node* c2 = nodes::child(page, "Cell_2");
    nodes::setTextAt(c2, "Tips_1", nodes::text(90033));
    nodes::setTextAt(c2, "Tips_2", withValue(90034, ratio(defence)));
    nodes::setTextAt(c2, "Tips_3", nodes::text(90035));
    engine::Node* c3 = nodes::child(page, "Cell_3");
    nodes::setTextAt(c3, "Tips_1", nodes::text(90036));
    nodes::setTextAt(c3, "Tips_2", withValue(90037, ratio(dodge)));
    nodes::setTextAt(c3, "Tips_3", withValue(90038, half(dodge)));
    nodes::showAt(c3, "Tips_3", true);
    nodes::setTextAt(c3, "Tips_4", nodes::text(90039));
    nodes::showAt(c3, "Icon_3", true);
    nodes::setTextAt(nodes::child(page, "Cell_4"), "Tips_1", nodes::text(90040));
}

void CPetFightingTeamInfo::drawPage() {
    showButton();
    refreshListView();
    freshPetInfo();
    // The Empty mark needs all four rows to be absent together; a page without an entry counts as
    // having no must and no other pets.
    const PetFightTriggerRate* e = entryOf(page);
    // The cast relies on page staying in 0 to kPages - 1, which the two page buttons keep.
    const auto p = static_cast<size_t>(page);
    const bool empty = (e == nullptr || (e->mustPetIds.empty() && e->otherPetIds.empty())) &&
                       ownedUnlisted[p].empty() && notOwned[p].empty();
    nodes::showAt(rootNode, "Root/Page_1/Empty", empty);
}

// The arrows stop at the ends: page 0 turns the left one off and page 3 the right one. Touch state
// and brightness are set for on as well as off, so a button comes back when the page moves away
// from the end.
void CPetFightingTeamInfo::showButton() {
    engine::Node* left = nodes::child(rootNode, "Root/Page_1/Btn_L");
    engine::Node* right = nodes::child(rootNode, "Root/Page_1/Btn_R");
    const bool leftOn = page > 0;
    const bool rightOn = page < kPages - 1;
    for (const auto& [button, on] : {std::pair{left, leftOn}, std::pair{right, rightOn}}) {
        if (auto* w = dynamic_cast<engine::ui::Widget*>(button)) w->setEnabled(on);
        HelpFunc::SetButtonBright(button, on);
    }
    // Marks are named from 1 while pages count from 0: page 2 ticks Cell_3.
    for (int k = 1; k <= kPages; ++k)
        if (auto* box = nodes::childAs<engine::ui::CheckBox>(rootNode, "Root/Page_1/Page/Cell_" + std::to_string(k)))
            box->setSelected(k - 1 == page);
}

void CPetFightingTeamInfo::refreshListView() {
    auto* list = nodes::childAs<engine::ui::ListView>(rootNode, "Root/Page_1/List");
    if (list == nullptr) return;
    list->removeAllItems();
    // The row model has to be set before the appendRow calls, which return without adding anything
    // when there is none.
    list->setItemModel(nodes::childAs<engine::ui::Widget>(rootNode, "Root/Page_1/Cell_Row"));
    const auto p = static_cast<size_t>(page);
    if (const PetFightTriggerRate* e = entryOf(page)) {
        appendRow(list, kRowTexts[0], e->mustPetIds, true);
        appendRow(list, kRowTexts[1], e->otherPetIds, true);
    }
    appendRow(list, kRowTexts[2], ownedUnlisted[p], true);
    appendRow(list, kRowTexts[3], notOwned[p], false);
}

// Adds one captioned row with a cell per pet id, in the order given. An empty id list adds no row,
// so a caption does not stand over nothing.
void CPetFightingTeamInfo::appendRow(engine::ui::ListView* list, int textId, const std::vector<int32_t>& petIds,
                                     bool owned) {
    if (petIds.empty() || list->getItemModel() == nullptr) return;
    list->pushBackDefaultItem();
    engine::ui::Widget* row = list->getItems().back();
    row->setVisible(true);
    nodes::setText(row->getChildByName("Tag"), nodes::text(textId));
    auto* cells = dynamic_cast<engine::ui::ListView*>(row->getChildByName("List"));
    auto* cellModel = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Page_1/Cell_Col");
    if (cells == nullptr || cellModel == nullptr) return;
    // Clears whatever cells the copied row brought along, so it ends with exactly the cells of
    // petIds.
    cells->removeAllItems();
    cells->setItemModel(cellModel);
    CPetFightingModel& m = infoModel();
    const CEnhanceMgr* store = CEnhanceMgr::existing();
    for (int32_t id : petIds) {
        const Record* pet = store != nullptr ? store->FindEnhanceInfoByID(id) : nullptr;
        cells->pushBackDefaultItem();
        engine::ui::Widget* cell = cells->getItems().back();
        cell->setVisible(true);
        nodes::show(cell->getChildByName("Select"), false);
        nodes::show(cell->getChildByName("Use"), false);
        // An id the player holds no record of keeps its cell, its icon unfilled.
        storeview::setPetIcon(m, cell->getChildByName("Icon"), pet, true, owned, !owned, true, false);
    }
}

// The same nodes serve all four pages, so a page without an entry has to blank them; otherwise the
// previous page's rate and hint would stay on screen.
void CPetFightingTeamInfo::freshPetInfo() {
    engine::Node* chance = nodes::child(rootNode, "Root/Page_1/Chance");
    const PetFightTriggerRate* e = entryOf(page);
    if (e == nullptr) {
        // No entry for this page: no rate to show.
        nodes::setTextAt(chance, "Tag", "");
        nodes::setTextAt(rootNode, "Root/Page_1/Tips", "");
        nodes::setPercent(nodes::child(chance, "Bar"), 0);
        nodes::setTextAt(chance, "Num", "");
        return;
    }
    const CPetFightingModel::Dimensional team = teamDimensions();
    const float speed = team.speed, dodge = team.dodge;
    const auto p = static_cast<size_t>(page);
    nodes::setTextAt(chance, "Tag", nodes::text(kPageTexts[p][0]));
    std::string hint = nodes::text(kPageTexts[p][1]);
    // Pages 0 and 1 put a number into their hint, half the team's speed and half its dodge,
    // matching the halves shown in Page_2; the other two pages show their text unchanged. A speed
    // of 31 gives 15.
    if (page == 0) hint = withValue(kPageTexts[p][1], korvo_util::saturatingToInt(speed * 0.5f));
    if (page == 1) hint = withValue(kPageTexts[p][1], korvo_util::saturatingToInt(dodge * 0.5f));
    nodes::setTextAt(rootNode, "Root/Page_1/Tips", hint);
    nodes::setPercent(nodes::child(chance, "Bar"), e->rate);
    nodes::setTextAt(chance, "Num", std::to_string(e->rate) + "%");
}

void CPetFightingTeamInfo::onClickLButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    if (page > 0) --page;
    m_redraw.redraw();
}

void CPetFightingTeamInfo::onClickRButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    if (page < kPages - 1) ++page;
    m_redraw.redraw();
}

void CPetFightingTeamInfo::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}
