/*
 * Lets the player pick an owned pet from a filtered grid and shows that pet's level page or life
 * page. Handlers put the choice into selectedId, leftTab and rightPage and then ask m_redraw for a
 * redraw; drawGrowth rebuilds the pet list, the selected index, the grid and the pet panel from
 * the model. So a choice has to be stored before the redraw that reads it. Pets are kept as store
 * ids and looked up at each use, because a sync can take a card away while the screen is open.
 */
#include "ui/features/petfight/CPetFightingPetGrowUp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightTabs.h"
#include "ui/features/petfight/PetFightTouch.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/PetFightWidgets.h"
#include "util/KorvoSort.h"

namespace {

using Phase = engine::ui::TouchEventType;
using Record = SEnhanceInfoWithConfig;
using ui::neighbours::Neighbour;

using petfight::kDimensionBits;

// What the order reads of a pet, worked out once per sort.
struct OrderKey {
    Record* pet = nullptr;
    // Whether the pet stands in the model's current team, which need not be the team whose pets
    // fillRow marks.
    bool member = false;
    int power = 0;
    int id = 0;
};

// A null pet keeps the default key, and keyBefore puts it behind every real pet.
OrderKey orderKey(Record* pet, const OneArrayInfo* activeTeam) {
    OrderKey k;
    k.pet = pet;
    if (pet == nullptr) return k;
    if (activeTeam != nullptr)
        k.member = std::any_of(activeTeam->pets.begin(), activeTeam->pets.end(), [pet](const Record* p) {
            // Compared by uid and not by pointer, so two records of one pet count as the same
            // member.
            return p != nullptr && p->info.uid() == pet->info.uid();
        });
    CEnhanceMgr* store = CEnhanceMgr::existing();
    k.power = store != nullptr ? store->getEnhanceFightPower(pet) : 0;
    // The config id breaks ties between pets of equal power; a pet without a config falls back on
    // its own uid.
    k.id = pet->config != nullptr ? pet->config->Id : static_cast<int>(pet->info.uid());
    return k;
}

// Team members come first, then higher power, then lower id: a member of power 100 stands before
// an outsider of power 900, and of two outsiders with power 500 id 12 stands before id 30. Equal
// keys, and two null pets, give false both ways, as a sort needs of its comparison.
bool keyBefore(const OrderKey& a, const OrderKey& b) {
    if (a.pet == nullptr) return false;
    if (b.pet == nullptr) return true;
    if (a.member != b.member) return a.member;
    if (a.power != b.power) return a.power > b.power;
    return a.id < b.id;
}

const OneArrayInfo* activeTeam() { return CPetFightingModel::Instance()->currentTeam(); }

}  // namespace

// The grid's order for two records. Both keys are worked out anew on each call, team search and
// power included, which is why filterPetItems sorts prepared keys instead.
bool sort_for_pet_growth(SEnhanceInfoWithConfig* a, SEnhanceInfoWithConfig* b) {
    const OneArrayInfo* team = activeTeam();
    return keyBefore(orderKey(a, team), orderKey(b, team));
}

CPetFightingPetGrowUp* CPetFightingPetGrowUp::create() { return engine::createObject<CPetFightingPetGrowUp>(); }

CPetFightingPetGrowUp::CPetFightingPetGrowUp() { subscribe(); }

// Id 0 stands for no pet and gives null without asking the store; a missing store gives null too.
Record* CPetFightingPetGrowUp::card(int id) {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr && id != 0 ? store->FindEnhanceInfoByID(id) : nullptr;
}

// Null has two causes here: an index outside the list, or a listed id whose card the store no
// longer finds.
Record* CPetFightingPetGrowUp::displayedAt(long i) const {
    return i >= 0 && static_cast<size_t>(i) < displayed.size() ? card(displayed[static_cast<size_t>(i)]) : nullptr;
}

// Ids without a card are left out, so positions here can differ from those in displayed: with 3, 7
// and 9 listed and 7 gone, pet 9 is at position 1 instead of 2.
std::vector<Record*> CPetFightingPetGrowUp::getDisplayed() const {
    std::vector<Record*> out;
    for (int id : displayed)
        if (Record* r = card(id)) out.push_back(r);
    return out;
}

CPetFightingPetGrowUp::~CPetFightingPetGrowUp() { unsubscribe(); }

// What the screen does on its events beside drawing, through its notice door, which leaves with
// it: a task's finish lit, the level page a jump asks for, the close a jump asks for. What it
// draws comes through its redraw door.
void CPetFightingPetGrowUp::subscribe() {
    // The tasks hold whoever asked for them.
    m_notices.onStateEvent(&LogicEventSystem::TaskInfoUpdate, this, &CPetFightingPetGrowUp::onUpdateTaskInfoEvent);
    m_notices.onEvent(&LogicEventSystem::PetGrowUpJump, this, &CPetFightingPetGrowUp::onSwitchPetGrowupView);
    m_notices.onEvent(&LogicEventSystem::JumpGoNotice, this, &CPetFightingPetGrowUp::onClickClosePetGrowUpView);
}

void CPetFightingPetGrowUp::unsubscribe() { m_notices.close(); }

// --- building

bool CPetFightingPetGrowUp::initLayer(int team, int petId, int page) {
    // When the layout is missing, nothing has been built yet and rootNode stays null, which
    // drawGrowth checks before it draws.
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetFightingPetGrowUp: %s is missing; the screen stays closed", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    shownTeam = team;
    takeTeamPets();
    // Dividing by 1000.0 keeps the fraction: the default 1000 becomes 1.0, and a setting of 1500
    // would become 1.5.
    repeatInterval = static_cast<float>(data::serverSettingInt(kIntervalSetting, 1000) / 1000.0);

    bindButtons();
    // The copy is taken before the first draw, so it holds the page as the layout has it. The name
    // page hides the int parameter within this if only; the parameter is read further down.
    if (const engine::Node* page = nodes::child(rootNode, "Root/Panel_LevelTab")) levelPageLaid = page->clone();
    if (engine::Node* bar = nodes::child(rootNode, "Root/TabBar")) {
        for (int i = 0; i < 5; ++i) {
            engine::Node* tab = bar->getChildByName("Tab_" + std::to_string(i + 1));
            if (tab == nullptr) continue;
            // The tag is the filter number that the tap handler reads back: 0 for Tab_1, which
            // shows all pets, and 1 to 4 for the dimension tabs.
            tab->setTag(i);
            nodes::bindTouch(tab, [this](engine::Ref* s, Phase t) { onClickLeftTabButton(s, t); });
        }
    }
    for (int i = 0; i < 2; ++i) {
        engine::Node* b = nodes::child(rootNode, "Root/Panel_Tab/Btn_" + std::to_string(i + 1));
        if (b == nullptr) continue;
        b->setTag(i);
        nodes::bindTouch(b, [this](engine::Ref* s, Phase t) { onClickRightTabButton(s, t); });
    }
    nodes::showAt(rootNode, "Root/Panel_Life", false);
    buildGrid();

    if (engine::Node* root = rootNode->getChildByName("Root")) {
        if (engine::Node* coins = Neighbour<ui::neighbours::ActivityRoomCalls>::get().createCoinBar(9, 2, 1)) {
            const engine::Size& size = root->getContentSize();
            // The root's content size used as a position is its top right corner.
            coins->setPosition({size.width, size.height});
            root->addChild(coins, 999, "CoinBar");
        }
    }

    if (engine::Node* shine = nodes::child(rootNode, "Root/Panel_LevelTab/PetInfo/LevelUp")) {
        shine->setVisible(false);
        if ((levelUpTimeline = engine::LayoutLoader::createTimeline(kLevelUpLayout)) != nullptr) {
            shine->runAction(levelUpTimeline);
            // The shine is hidden again when its timeline reaches the last frame; otherwise it
            // would stay on the screen after playing.
            levelUpTimeline->setLastFrameCallFunc([shine] { shine->setVisible(false); });
        }
    }
    nodes::showAt(rootNode, "Root/Panel_LevelTab/PetClass/Particle_1", false);
    nodes::showAt(rootNode, "Root/Panel_LevelTab/PetClass/Particle_2", false);
    if (engine::Node* banner = nodes::child(rootNode, "Root/Panel_LifeTab/Reward_Show")) {
        banner->setVisible(false);
        if ((rewardTimeline = engine::LayoutLoader::createTimeline(kRewardLayout)) != nullptr)
            banner->runAction(rewardTimeline);
    }

    // Filter, pet and page are set before the redraw door opens, since the drawing reads all
    // three. The page asked for counts only together with a pet: with petId 0 the screen starts on
    // page 0 whatever was passed.
    leftTab = 0;
    selectedId = petId;
    rightPage = petId != 0 ? page : 0;
    m_redraw.open();
    scheduleUpdate();

    // The back key takes the same way out as the close button; the null sender is fine because
    // that handler does not read it.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(nullptr, Phase::Ended); });
    return true;
}

void CPetFightingPetGrowUp::bindButtons() {
    using Handler = void (CPetFightingPetGrowUp::*)(engine::Ref*, Phase);
    const std::pair<const char*, Handler> buttons[] = {
        {"Root/Btn_Close", &CPetFightingPetGrowUp::onClickCloseButton},
        {"Root/Btn_Rule", &CPetFightingPetGrowUp::onClickRuleButton},
        {"Root/Panel_LevelTab/Btn_LevelUp", &CPetFightingPetGrowUp::onClickUpButton},
        {"Root/Panel_LevelTab/Panel_Item/Item_1/Btn", &CPetFightingPetGrowUp::onClickItemButton1},
        {"Root/Panel_LevelTab/Panel_Item/Item_2/Btn", &CPetFightingPetGrowUp::onClickItemButton2},
        {"Root/Panel_LifeTab/Btn_Huiyilu", &CPetFightingPetGrowUp::onClickMemoriButton},
        {"Root/Panel_LifeTab/Piece/Btn", &CPetFightingPetGrowUp::onClickPieceButton},
        {"Root/Panel_LifeTab/Mission/Btn", &CPetFightingPetGrowUp::onClickQuickUpButton},
    };
    for (const auto& [path, bound] : buttons) {
        auto handler = bound;  // clang does not capture a structured binding
        // A path the layout lacks is logged and skipped, and the other buttons are still bound.
        if (!nodes::bindTouchAt(rootNode, path, [this, handler](engine::Ref* s, Phase t) { (this->*handler)(s, t); }))
            engine::log("CPetFightingPetGrowUp: the layout has no button %s", path);
    }
    nodes::setTextAt(rootNode, "Root/Panel_LifeTab/Piece/Tag", nodes::text(kTextPieceTag));
}

// Replaces the layout's list by a table view. The layout's Cell is hidden and serves as the
// template that tableCellAtIndex clones.
void CPetFightingPetGrowUp::buildGrid() {
    engine::Node* team = nodes::child(rootNode, "Root/Team");
    if (engine::Node* cell = nodes::child(team, "Cell")) {
        cell->setVisible(false);
        // Has to be known before the table is made and loaded, because tableCellSizeForIndex
        // answers with it for every row.
        rowSize = cell->getContentSize();
    }
    engine::Node* list = nodes::child(team, "List");
    if (list == nullptr) {
        engine::log("CPetFightingPetGrowUp: the layout has no Root/Team/List; the grid stays empty");
        return;
    }
    list->removeAllChildren();
    table = engine::ui::TableView::create(this, list->getContentSize());
    table->setTag(0);
    table->setDirection(engine::ui::TableView::Direction::Vertical);
    table->setIgnoreAnchorPointForPosition(false);
    table->setAnchorPoint(engine::Vec2(0, 0));
    // The table becomes a sibling of List under Team, so the list's position can be used
    // unchanged, with the anchor at the lower left corner.
    table->setPosition(list->getPosition());
    table->setDelegate(this);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    table->reloadData();
    team->addChild(table);
}

void CPetFightingPetGrowUp::tintAbsentTabs() {
    engine::Node* bar = nodes::child(rootNode, "Root/TabBar");
    // A dimension an owned pet has again opens its tab again.
    for (int d = 0; d < 4 && bar != nullptr; ++d) {
        // Tab_1 is the unfiltered tab, so dimension d belongs to Tab_(d + 2): dimension 0 to
        // Tab_2, dimension 3 to Tab_5.
        auto* tab = dynamic_cast<engine::ui::Widget*>(bar->getChildByName("Tab_" + std::to_string(d + 2)));
        if (tab == nullptr || dimensionPresent[d] == 0) continue;
        tab->setEnabled(true);
        // White is put back only over the absent tint; a tab with another colour keeps it.
        if (tab->getColor() == petfight::kAbsentTabTint) tab->setColor(engine::Color3B::white());
    }
    petfight::tintAbsentTabs(bar, dimensionPresent);
}

void CPetFightingPetGrowUp::drawGrowth() {
    // The first drawing may happen before the screen is in the tree, so it passes while entered is
    // false. After that, drawing is skipped while the screen is out of the tree, and onEnter makes
    // up for it.
    if (rootNode == nullptr || (entered && !isRunning())) return;
    // Counted afresh over all owned pets, not just the filtered ones, so choosing a tab never
    // closes the others.
    for (int& d : dimensionPresent) d = 0;
    for (const Record* p : model().getOwnedPets()) {
        const int mask = model().getEnhanceDimensionalNum(p);
        for (int d = 0; d < 4; ++d)
            if (CPetFightingModel::isEnhanceDimensional(mask, kDimensionBits[d])) dimensionPresent[d] = 1;
    }
    if (engine::Node* bar = nodes::child(rootNode, "Root/TabBar"))
        for (int i = 0; i < 5; ++i) nodes::setBright(bar->getChildByName("Tab_" + std::to_string(i + 1)), i != leftTab);
    tintAbsentTabs();
    // Team marks, list and selected index must all be ready before reloadData, because fillRow
    // reads them.
    takeTeamPets();
    filterPetItems();
    // The pet chosen wherever the grid now lists it; the first while it lists it not (a sync
    // took it away, or none was chosen), as on a screen opened now.
    const auto at = std::find(displayed.begin(), displayed.end(), selectedId);
    // With 3, 7 and 9 listed and 7 chosen the index is 1; if a new order puts 7 first it is 0. If
    // 7 is missing the index is 0 as well, but selectedId stays 7, so the choice returns with the
    // pet.
    selectedIndex = selectedId != 0 && at != displayed.end() ? static_cast<int>(at - displayed.begin()) : 0;
    if (table != nullptr) table->reloadData();
    // The bar moves from what it showed while it shows the same pet.
    const Record* pet = selectedPet();
    freshPetInfo(pet != nullptr && pet->storeId() == barPet);
}

// --- filters, order and pages

void CPetFightingPetGrowUp::filterPetItems() {
    displayed.clear();
    const std::vector<Record*>& owned = model().getOwnedPets();
    const OneArrayInfo* team = activeTeam();
    std::vector<OrderKey> keys;
    keys.reserve(owned.size());
    for (Record* p : owned) {
        // Tab 2 tests kDimensionBits[1], for example; tab 0, or a number outside 1 to 4, lets
        // every pet through.
        if (leftTab >= 1 && leftTab <= 4 &&
            !CPetFightingModel::isEnhanceDimensional(model().getEnhanceDimensionalNum(p), kDimensionBits[leftTab - 1]))
            continue;
        keys.push_back(orderKey(p, team));
    }
    korvo_util::sort(keys.begin(), keys.end(), keyBefore);
    for (const OrderKey& k : keys)
        if (k.pet != nullptr) displayed.push_back(k.pet->storeId());
}

// A pet without a config is not selected; the filter changes all the same and the former
// selectedId stays.
void CPetFightingPetGrowUp::setLeftTab(int tab, bool selectPet, const SEnhanceInfoWithConfig* pet) {
    leftTab = tab;
    if (selectPet && pet != nullptr && pet->config != nullptr) selectedId = pet->storeId();
    m_redraw.redraw();
}

void CPetFightingPetGrowUp::setRightTab(int page) {
    rightPage = page;
    m_redraw.redraw();
}

void CPetFightingPetGrowUp::showRightTab() {
    const Record* pet = selectedPet();
    const int grade = pet != nullptr ? CEnhanceMgr::cardGrade(pet) : 0;
    const bool graded = grade >= 4 && grade <= 6;
    nodes::showAt(rootNode, "Root/Panel_Tab/Btn_2", graded);
    // Together with the range check above, this leaves grade 6 as the one grade that shows the
    // button.
    nodes::showAt(rootNode, "Root/Panel_LifeTab/Btn_Huiyilu", graded && grade > 5);
    // The page chosen is the chosen pet's: on the first pet, standing in for one the grid does not
    // list, the first page.
    const bool chosen = selectedId == 0 || (pet != nullptr && pet->storeId() == selectedId);
    const int page = graded && chosen ? rightPage : 0;
    for (int i = 0; i < 5; ++i)
        nodes::setBright(nodes::child(rootNode, "Root/Panel_Tab/Btn_" + std::to_string(i + 1)), i != page);
    // Without a pet neither page is shown: both are about the selected pet.
    nodes::showAt(rootNode, "Root/Panel_LevelTab", pet != nullptr && page == 0);
    nodes::showAt(rootNode, "Root/Panel_LifeTab", pet != nullptr && page != 0);
}

// Null for an empty grid, and also when the store has lost the card since the list was made.
SEnhanceInfoWithConfig* CPetFightingPetGrowUp::selectedPet() const { return displayedAt(selectedIndex); }

void CPetFightingPetGrowUp::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    removeFromParentAndCleanup(true);
}

void CPetFightingPetGrowUp::onClickLeftTabButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    // Another filter starts on its first pet.
    selectedId = 0;
    // Passing false keeps the 0 just set, so the redraw falls to index 0 of the new list.
    setLeftTab(nodes::tagOf(sender), false, nullptr);
}

void CPetFightingPetGrowUp::onClickRightTabButton(engine::Ref* sender, Phase type) {
    if (type != Phase::Ended) return;
    setRightTab(nodes::tagOf(sender));
}

void CPetFightingPetGrowUp::onClickRuleButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    if (engine::Node* rules = Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTips(kRuleId)) addChild(rules);
}

// --- the grid

long CPetFightingPetGrowUp::numberOfCellsInTableView(engine::ui::TableView*) {
    // Rounds up so that a partly filled last row counts: with four slots to a row, nine pets make
    // (9 + 3) / 4 = 3 rows. An empty list makes none.
    return static_cast<long>((displayed.size() + kSlots - 1) / kSlots);
}

engine::Size CPetFightingPetGrowUp::tableCellSizeForIndex(engine::ui::TableView*, long) { return rowSize; }

engine::ui::TableViewCell* CPetFightingPetGrowUp::tableCellAtIndex(engine::ui::TableView* view, long idx) {
    engine::ui::TableViewCell* cell = view != nullptr ? view->dequeueCell() : nullptr;
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        if (engine::Node* tmpl = nodes::child(rootNode, "Root/Team/Cell")) {
            engine::Node* row = tmpl->clone();
            row->setPosition(engine::Vec2(0, 0));
            // Touches are meant for the table, which hands them to tableCellTouched; the slot is
            // worked out there.
            nodes::disableTouch(row);
            // The template was hidden in buildGrid, so its clone has to be shown explicitly.
            row->setVisible(true);
            cell->addChild(row, 1, "Cell");
        }
    }
    // A reused cell still carries another row's content, so new and reused cells alike are filled
    // here.
    fillRow(cell, idx);
    return cell;
}

void CPetFightingPetGrowUp::fillRow(engine::ui::TableViewCell* cell, long row) {
    for (int s = 1; s <= kSlots; ++s) {
        engine::Node* slot = nodes::child(cell, "Cell/Cell_" + std::to_string(s));
        if (slot == nullptr) continue;
        // With four slots to a row, slot 3 of row 2 holds index 2 * 4 + 2 = 10. Slots past the end
        // of the list get no pet and are hidden.
        const long i = row * kSlots + (s - 1);
        Record* pet = displayedAt(i);
        slot->setVisible(pet != nullptr);
        if (pet == nullptr) continue;
        if (engine::Node* icon = slot->getChildByName("Icon")) {
            icon->setTag(static_cast<int>(pet->info.uid()));
            storeview::setPetIcon(model(), icon, pet, false, false, false, false, true);
        }
        nodes::show(slot->getChildByName("Locked"), false);
        nodes::show(slot->getChildByName("Empty"), false);
        if (engine::Node* select = slot->getChildByName("Select")) {
            select->setVisible(i == selectedIndex);
            // The grid index is stored on Select even while the frame is hidden, because
            // tableCellTouched reads the touched pet from this tag.
            select->setTag(static_cast<int>(i));
        }
        const bool member =
            std::find(teamPets.begin(), teamPets.end(), pet->storeId()) != teamPets.end();
        nodes::show(slot->getChildByName("Team"), member);
    }
}

// Refills the rows in place without a reload. This suits changes within the rows; when the number
// of pets changes, the table needs reloadData, as in drawGrowth.
void CPetFightingPetGrowUp::freshTableCells() {
    if (table == nullptr) return;
    const long rows = numberOfCellsInTableView(table);
    for (long r = 0; r < rows; ++r) table->updateCellAtIndex(r);
}

void CPetFightingPetGrowUp::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell,
                                             engine::Touch* touch) {
    // Cleared first, so after a touch that hits no pet meaningOfPress does not name the pet of an
    // earlier touch.
    touchedId = 0;
    if (cell == nullptr || touch == nullptr) return;
    const engine::Vec2 at = touch->getLocation();
    int touched = -1;
    for (int s = 1; s <= kSlots && touched < 0; ++s) {
        engine::Node* slot = nodes::child(cell, "Cell/Cell_" + std::to_string(s));
        engine::Node* select = nodes::child(slot, "Select");
        if (slot == nullptr || !slot->isVisible() || select == nullptr) continue;
        // The area of Select decides the hit whether or not the frame is shown; on slots that are
        // not selected it is hidden. The first slot hit ends the search.
        if (petfight::touchInside(select, at)) touched = select->getTag();
    }
    if (touched < 0) return;
    // The tag dates from the last fill of the row, so it is checked against the present list
    // before use.
    if (static_cast<size_t>(touched) < displayed.size()) selectedId = touchedId = displayed[static_cast<size_t>(touched)];
    choose();
}

// Shared end of a touch and of pressMeaning, both of which set selectedId beforehand. A picked pet
// opens on the first page, and the redraw in setRightTab moves the selection frame.
void CPetFightingPetGrowUp::choose() {
    // A request still waiting for the previous pet no longer blocks this one.
    ready = true;
    setRightTab(0);
}

namespace {
// Used both to write and to read a press; the closing space parts the words from the id, as in
// "growth pet 57".
constexpr const char* kPetMeaning = "growth pet ";
}  // namespace

std::string CPetFightingPetGrowUp::meaningOfPress(const engine::Node* widget) const {
    // Empty unless the widget lies within the grid and the last touch hit a pet.
    return touchedId != 0 && nodes::within(widget, table) ? kPetMeaning + std::to_string(touchedId) : "";
}

bool CPetFightingPetGrowUp::pressMeaning(const std::string& meaning) {
    if (meaning.rfind(kPetMeaning, 0) != 0) return false;
    // atoi gives 0 when no number follows, and 0 already stands for no pet, so such a text is
    // refused.
    const int id = std::atoi(meaning.c_str() + std::string(kPetMeaning).size());
    // A pet that the present filter does not list is refused before anything is changed.
    if (id == 0 || std::find(displayed.begin(), displayed.end(), id) == displayed.end()) return false;
    selectedId = touchedId = id;
    choose();
    return true;
}

// --- the other events

bool CPetFightingPetGrowUp::onSwitchPetGrowupView(const LogicEventArgs&) {
    setRightTab(0);
    return true;
}

// The list is emptied first, so a team that cannot be found leaves no pet marked instead of the
// marks of an earlier draw.
void CPetFightingPetGrowUp::takeTeamPets() {
    teamPets.clear();
    if (const OneArrayInfo* t = model().team(shownTeam)) {
        for (const Record* p : t->pets)
            if (p != nullptr) teamPets.push_back(p->storeId());
    } else {
        engine::log("CPetFightingPetGrowUp: team %d is not in the team list; no team is marked", shownTeam);
    }
}

void CPetFightingPetGrowUp::onEnter() {
    // The base call comes first: drawGrowth refuses to draw once entered is set unless the node is
    // running.
    engine::Layer::onEnter();
    entered = true;
    // Brings in whatever changed in the stores while the screen was out of the tree and its
    // drawing was skipped.
    if (rootNode != nullptr && m_redraw.isOpen()) m_redraw.redraw();
}

// Out of the tree it waits on nothing: what its requests still bring is the store's change
// only, and back in the tree its button is free.
void CPetFightingPetGrowUp::onExit() {
    m_asker.end();
    ready = true;
    engine::Layer::onExit();
}

bool CPetFightingPetGrowUp::onClickClosePetGrowUpView(const LogicEventArgs&) {
    removeFromParentAndCleanup(true);
    return true;
}
