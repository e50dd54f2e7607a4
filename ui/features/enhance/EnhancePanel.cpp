/*
 * Runs the card window: tabs, card lists, the detail of one chosen card and the hand-over of its
 * controls to the tutorial. openEnhancePanelPublic creates the window, and initLayer binds the
 * layout and picks the first tab. Taps on tabs and filters change the current tab, second tab or
 * filter, then reload the table. drawPanel redraws everything from the store. Two grids indexed by
 * tab and second tab tie this together: m_picked holds the card asked for, m_lastSelect the card
 * on show, and -1 in either means none.
 */
#include "ui/features/enhance/EnhancePanel.h"

#include <algorithm>
#include <string>

#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/EnhanceCards.h"

namespace {

using engine::Node;
using Record = SEnhanceInfoWithConfig;
using nodes::child;

const engine::Color4B kChosenTabText(55, 67, 79, 255);
const engine::Color4B kOtherTabText(255, 255, 255, 255);

// The filter's text for an empty pet list.
int emptyListText(int filter) { return filter == PET_FILTER_NOT_OWNED ? 1555 : filter == PET_FILTER_CAN_UP ? 1556 : 1554; }

// A record counts as owned only with a card and a level other than 0, so a card at level 0 falls
// under the not-owned filter.
bool owned(const Record* r) { return r->hasCard && r->info.level() != 0; }

void setTextColor(Node* n, const engine::Color4B& c) {
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setTextColor(c);
}

// Starts the layout's "animation0" on the node; with loop set it repeats, as the upgrade effect
// does. A layout without a timeline is logged and the node stays still.
void playOnce(Node* n, const char* layout, bool loop) {
    if (n == nullptr) return;
    engine::Timeline* t = engine::LayoutLoader::createTimeline(layout);
    if (t == nullptr) {
        engine::log("EnhancePanel: no timeline in %s", layout);
        return;
    }
    n->runAction(t);
    t->play("animation0", loop);
}

}  // namespace

int EnhancePanel::petCarryLimit() { return config::skill::EnhanceModule::pet; }
int EnhancePanel::expressionCarryLimit() { return config::skill::EnhanceModule::expression; }

// Every tab and second tab starts without a card, so that the first visit to each chooses one.
EnhancePanel::EnhancePanel() {
    for (auto& row : m_lastSelect) row.fill(-1);
    for (auto& row : m_picked) row.fill(-1);
}

EnhancePanel* EnhancePanel::create() { return engine::createObject<EnhancePanel>(); }

// The window whose callbacks sit in the tutorial overlay now. A window replaced by a newer one can
// be destroyed later than the newer one is built, and this pointer keeps it from clearing slots
// that are no longer its own.
EnhancePanel* EnhancePanel::s_guideSlotsOwner = nullptr;

// The overlay's callbacks capture this window, so they must be taken out before it is gone.
EnhancePanel::~EnhancePanel() { clearGuideSlots(); }

CEnhanceMgr& EnhancePanel::store() const { return *CEnhanceMgr::Instance(); }

Node* EnhancePanel::at(const char* path) const { return m_root != nullptr ? child(m_root, path) : nullptr; }

// Answers -1 for a tab or second tab outside the grid, the same as for an empty entry. The ability
// page relies on this while m_curTab is still -1.
int EnhancePanel::lastSelection(int tab, int secondTab) const {
    if (tab < 0 || tab >= kTabCount || secondTab < 0 || secondTab >= kSecondTabCount) return -1;
    return m_lastSelect[static_cast<size_t>(tab)][static_cast<size_t>(secondTab)];
}

// ---------------------------------------------------------------- hearing

bool EnhancePanel::init() { return engine::Layer::init(); }

// What the window hears unasked: the guides' steps, the jump view's go, the side windows' closes
// and a closed connection. What it draws changed reaches drawPanel() through the redraw door.
void EnhancePanel::hearNotices() {
    // Both guide events lead to the same handler, which gets the event's arguments unchanged.
    m_notices.onEvent(&LogicEventSystem::PetUpGuideClick, [this](const LogicEventArgs& a) { onPetUpGuideClicked(a); });
    m_notices.onEvent(&LogicEventSystem::PetUpGuideStep, [this](const LogicEventArgs& a) { onPetUpGuideClicked(a); });
    // The guide's steps are synced after every step, whoever sent it.
    m_notices.onStateEvent(&LogicEventSystem::UserGuideUpdate, [this](const LogicEventArgs&) { onUserGuideUpdate(); });
    m_notices.onEvent(&LogicEventSystem::ExpCardUse, [this](const LogicEventArgs& a) { onClickByUserForExpCard(a); });
    m_notices.onEvent(&LogicEventSystem::JumpGo, [this](const LogicEventArgs&) { closePanel(); });
    // The switch window closed: the tips it was opened from, up under it, show what it left (the
    // draw redraws tips that are up); it brings up none that were not.
    m_notices.onEvent(&LogicEventSystem::AccessoryPetWindowClosed, [this](const LogicEventArgs&) { m_redraw.redraw(); });
    m_notices.onEvent(&LogicEventSystem::HolyPetWindowClosed, [this](const LogicEventArgs&) { m_redraw.redraw(); });
    // A closed connection brings no answer about an ended trial: it is asked about again.
    m_notices.onEvent(&LogicEventSystem::LogicNetClosed, [this](const LogicEventArgs&) { m_askedOverdue.clear(); });
}

void EnhancePanel::onUserGuideUpdate() {
    // The tutorial's waiting box is its starter's, which ends it: a guide update hides no other.
    if (CUserGuideMgr::Instance()->petUpgradeStep == 1 && m_curEnhanceId == kGuidePetCard) addPetUpGuide();
}

// ---------------------------------------------------------------- the draw

const EnhancePanel::CardList* EnhancePanel::storeList() {
    // The pet filter is left out here, unlike in currentList(). pickedCard() searches this list,
    // so a pick that the filter hides is still found and stays on show.
    if (m_pageType != ENHANCE_PAGE_ABILITY) return store().GetEnhanceInfosByType(kPowerUpType);
    if (m_curTab == kPetTab) return store().GetPetEnhanceByIndex(m_curSecondTab < 0 ? 0 : m_curSecondTab);
    if (m_curTab < 0 || m_curTab >= kTabCount) return nullptr;
    return store().GetEnhanceInfosByType(ENHANCE_TAB_TAG[static_cast<size_t>(m_curTab)]);
}

void EnhancePanel::chooseAsOpening(int tab, int secondTab, const CardList* list) {
    // On the ability page's pet tab a carried card goes before the first one, and only the given
    // second tab gets it. Elsewhere the second tabs share one list, so its first card is written
    // to each of them.
    if (m_pageType == ENHANCE_PAGE_ABILITY && tab == kPetTab) {
        chooseFirstOf(tab, secondTab, list, true);
    } else {
        for (int s = 0; s < kSecondTabCount; ++s) chooseFirstOf(tab, s, list, false);
    }
}

int EnhancePanel::pickedCard() {
    if (m_curTab < 0 || m_curTab >= kTabCount || m_curSecondTab < 0 || m_curSecondTab >= kSecondTabCount) return -1;
    // A reference into m_lastSelect, not a copy: chooseAsOpening() below writes the same entry,
    // and the return reads what it chose. With card 7 held and a list of 3 and 5, the entry goes
    // to -1, then to 3, and 3 is returned while m_picked keeps 7. An empty list leaves -1.
    int& shown = m_lastSelect[static_cast<size_t>(m_curTab)][static_cast<size_t>(m_curSecondTab)];
    const int held = m_picked[static_cast<size_t>(m_curTab)][static_cast<size_t>(m_curSecondTab)];
    const CardList* list = storeList();
    const bool listed = held != -1 && list != nullptr && std::any_of(list->begin(), list->end(), [held](const Record* r) {
                            return r->config != nullptr && r->config->Id == held;
                        });
    if (listed) {
        shown = held;
    } else {
        // The pick stays held: a card that leaves the list and comes back is shown again.
        shown = -1;
        chooseAsOpening(m_curTab, m_curSecondTab, list);
    }
    return shown;
}

void EnhancePanel::drawPanel() {
    if (m_closing || m_root == nullptr) return;
    // The cards' order follows the coins, the levels and the trials' ends, which a window opened
    // now sorts at its opening: each draw sorts them too.
    store().UpdateEnhanceInfoArray();
    // The sort just made covers any rebuild still waiting, so the next tab change need not sort
    // again.
    m_rebuildLists = false;
    const int picked = pickedCard();
    // A draw can come at any moment while the player scrolls, so the table keeps its place instead
    // of jumping to the top.
    freshTableView(false);
    setListViewBackGround();
    onRedPointUpdate();
    onUpdateSkillPoint();
    const Record* card = store().FindEnhanceInfoByID(picked);
    if (card == nullptr || card->config == nullptr) {
        // Nothing to show: no detail of a card the store no longer holds.
        nodes::show(m_info, false);
        nodes::show(m_spPetButton, false);
        m_countdownCard = 0;
        return;
    }
    setCurEnhance(store().FindEnhanceInfoByID(picked));
    Node* tips = m_info != nullptr ? m_info->getChildByPath("HolyPet/ToolTips") : nullptr;
    // Open tips are drawn for the card shown now, whichever it is: only the player's pick of
    // another card closes them (pickCard), as a window opened now and tapped alike shows them.
    if (nodes::shown(tips)) showHolyPetTipsUIButton(true);
}

// ---------------------------------------------------------------- closing

void EnhancePanel::fireClosed() {
    LogicEventSystem* e = events();
    if (e == nullptr) return;
    LogicEventArgs plain;
    e->EnhancePanelClosed.FireEvent(plain);
    e->PVECanPlayAnimForHp.FireEvent(plain);
}

void EnhancePanel::closePanel() {
    if (m_closing) return;
    // Set before the removal, so that a second close does nothing and a redraw that comes in
    // meanwhile stops at once.
    m_closing = true;
    // The removal may drop the last reference while a callback of this window still runs.
    engine::RefPtr<EnhancePanel> keep(this);
    removeFromParentAndCleanup(true);
    // Fired after the removal: a listener finds the window already detached from its parent.
    fireClosed();
}

void EnhancePanel::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) closePanel();
}

// ---------------------------------------------------------------- building

engine::ui::TableView* EnhancePanel::makeTable(Node* pack, const char* listName, int tag) {
    Node* list = child(pack, listName);
    if (list == nullptr) {
        engine::log("EnhancePanel: the layout has no Root/Pack/%s; that list stays empty", listName);
        return nullptr;
    }
    // The layout's list node serves only as a pattern for size and place. It is hidden and
    // emptied, and the table is added beside it under the same parent.
    list->setVisible(false);
    list->removeAllChildren();
    engine::ui::TableView* t = engine::ui::TableView::create(this, list->getContentSize());
    t->setDelegate(this);
    t->setTag(tag);
    // With the anchor at the lower left corner and not ignored, the position copied from the list
    // node places that corner of the table.
    t->setAnchorPoint(engine::Vec2(0, 0));
    t->setIgnoreAnchorPointForPosition(false);
    t->setPosition(list->getPosition());
    t->setDirection(engine::ui::TableView::Direction::Vertical);
    t->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    pack->addChild(t);
    return t;
}

// Builds the window in an order that matters: the page and layout first, then the tables, then the
// button tags, and only then the tab, whose choice reads all of them. The tutorial gets its
// controls once they exist. A false return means that the layout did not load, and the caller
// drops the window.
bool EnhancePanel::initLayer(EnhancePageType page, int tab, int secondTab, int enhanceId) {
    // The cast turns a negative number into a huge one, so one comparison catches both ends: -1
    // and 6 both become tab 0.
    if (static_cast<unsigned>(tab) > 5) tab = 0;
    if (static_cast<unsigned>(secondTab) > 4) secondTab = 0;
    // On the ability page no tab is current yet. The setTab() call further down therefore sees a
    // change even for tab 0 and does its full work of lighting the tab and choosing a card.
    m_curTab = page == ENHANCE_PAGE_ABILITY ? -1 : 0;
    m_curSecondTab = secondTab;
    // The requested card goes into both grids: here as the card to show first, and in m_picked as
    // the one that later draws return to. An id of -1 asks for none.
    m_lastSelect[static_cast<size_t>(tab)][static_cast<size_t>(secondTab)] = enhanceId;
    m_picked[static_cast<size_t>(tab)][static_cast<size_t>(secondTab)] = enhanceId;
    checkCarryExpOverdue();
    m_pageType = page;
    // Cards per row; gotoEnhanceItem() divides by it to find a card's row.
    m_columns = page == ENHANCE_PAGE_ABILITY ? 4 : 5;

    const char* path = page == ENHANCE_PAGE_ABILITY ? kAbilityLayout : kPowerUpLayout;
    m_root = HelpFunc::CreateUINode(path, true);
    if (m_root == nullptr) {
        engine::log("EnhancePanel: %s does not load; the window stays empty", path);
        return false;
    }
    addChild(m_root, 0, kName);
    m_info = at("Root/Info");
    // Wraps a member function as a touch callback, so that each button below is bound by naming
    // its handler.
    auto bind = [this](Node* n, void (EnhancePanel::*f)(engine::Ref*, TouchType)) {
        nodes::bindTouch(n, [this, f](engine::Ref* s, TouchType t) { (this->*f)(s, t); });
    };
    bind(at("Root/Btn_Close"), &EnhancePanel::onClickCloseButton);
    if (Node* space = at("Root/Space")) {
        // This area closes the filter menu. The back key goes through the same handler as a
        // finished tap; the sender may be null because the handler does not read it.
        bind(space, &EnhancePanel::onClickSpaceButton);
        ui::common::addBackKeyListener(space, [this] { onClickSpaceButton(nullptr, TouchType::Ended); });
        space->setVisible(false);
    }
    if (Node* bar = at("Root/BtnBar")) {
        for (int i = 1; i <= kTabCount; ++i) {
            Node* b = child(bar, "Tab_" + std::to_string(i));
            if (b == nullptr) continue;
            // Node names count from 1 and tags from 0: Tab_3 carries tag 2, which
            // onClickTabButton() passes to setTab() as it is.
            b->setTag(i - 1);
            bind(b, &EnhancePanel::onClickTabButton);
        }
    }
    Node* pack = at("Root/Pack");
    // The layout's own wording is kept before setListViewBackGround() first writes over the label,
    // so that it can be put back on tabs other than the pets'.
    m_emptyTips = nodes::getText(at("Root/Pack/Empty/Tips"));
    if (Node* cell = at("Root/Pack/Cell")) {
        cell->setVisible(false);
        // The hidden sample cell gives the row height used when scrolling to a card. Without it
        // the size keeps its initial value.
        m_cellSize = cell->getContentSize();
    } else {
        engine::log("EnhancePanel: the layout has no Root/Pack/Cell; the lists have no rows");
    }
    if (pack != nullptr) m_mainList = makeTable(pack, "List", 1);

    if (page == ENHANCE_PAGE_POWERUP) {
        bind(child(pack, "SkillPoint/Btn_Hot"), &EnhancePanel::onClickSkillTipButton);
        bind(child(pack, "SkillPoint/Btn_Reset"), &EnhancePanel::onClickSkillResetButton);
        nodes::show(child(pack, "SkillPoint/Tips"), false);
        nodes::setTextAt(pack, "SkillPoint/Tips/Name", nodes::text(5030));
        nodes::setTextAt(pack, "SkillPoint/Tips/Info", nodes::text(5031));
        onUpdateSkillPoint();
        const CardList* list = store().GetEnhanceInfosByType(kPowerUpType);
        // Only m_lastSelect is changed to the list's first card. The requested card stays in
        // m_picked, which the draw looks at first.
        if (list != nullptr && !list->empty())
            m_lastSelect[static_cast<size_t>(m_curTab)][static_cast<size_t>(m_curSecondTab)] = (*list)[0]->config->Id;
        freshTableView(false);
        setCurEnhance(store().FindEnhanceInfoByID(lastSelection(m_curTab, m_curSecondTab)));
        nodes::show(at("Root/Info/Flip/Btn_Switch"), false);
        m_attributeView = false;
        showAttrOrScoreButton(false);
    } else {
        // The ability page has a table of its own for pets; switchTabview() shows one of the two
        // at a time.
        if (pack != nullptr) m_petList = makeTable(pack, "List_2", 2);
        switchTabview(true);
        getEnhanceDataDict();
        if (Node* holy = at("Root/Info/HolyPet")) {
            holy->setVisible(false);
            nodes::show(child(holy, "ToolTips"), false);
            nodes::show(child(holy, "Space"), false);
            bind(child(holy, "Space"), &EnhancePanel::onClickTipsUIButton);
        }
        m_petPreview = m_root->getChildByPath("Root/PetPreview");
        m_expressionPreview = m_root->getChildByPath("Root/ExpressionPreview");
        // Both previews start hidden; setTab() shows the one that belongs to the chosen tab. Their
        // button scrolls the card table back to its top.
        for (Node* preview : {m_petPreview, m_expressionPreview}) {
            if (preview == nullptr) continue;
            preview->setVisible(false);
            bind(preview->getChildByName("Btn_Hot"), &EnhancePanel::onClickJumpToTopButton);
        }
        if (Node* holy = at("Root/Info/HolyPet")) {
            bind(holy->getChildByName("Slot_1"), &EnhancePanel::onClickLeftPetButton);
            bind(holy->getChildByName("Slot_2"), &EnhancePanel::onClickRightPetButton);
            bind(holy->getChildByPath("ToolTips/Root/Btn_Switch"), &EnhancePanel::onClickSwitchPetButton);
            bind(holy->getChildByPath("ToolTips/Root/Btn_Up"), &EnhancePanel::onWndUpButton);
        }
        bind(m_root->getChildByPath("Root/Info/Btn_Get"), &EnhancePanel::onClickPetGetButton);
        bind(m_root->getChildByPath("Root/Info/Bar/Btn_Get"), &EnhancePanel::onClickPetGetButton);
        // The pieces bar is a slider in the layout: it only shows the pieces held, and a drag would
        // move it off them until the next draw.
        nodes::disableTouch(m_root->getChildByPath("Root/Info/Bar"));
        m_spPetButton = m_root->getChildByPath("Root/SPskill/SPskill_Btn");
        bind(m_spPetButton, &EnhancePanel::onClickSpPet);
        onRedPointUpdate();
        // Must come after the pet table and both previews are in place, because it switches and
        // shows them.
        setTab(tab);
        if (Node* tips = child(m_info, "HolyPet/ToolTips"))
            ui::common::addBackKeyListener(tips, [this] { showHolyPetTipsUIButton(false); });
        bind(at("Root/Info/Btn_Buy"), &EnhancePanel::onClickJumpStoreBuyButton);
        if (Node* bar = m_root->getChildByPath("Root/Pack/TabBar")) {
            for (int i = 1; i <= kSecondTabCount; ++i) {
                Node* b = child(bar, "Tab_" + std::to_string(i));
                if (b == nullptr) continue;
                b->setTag(i - 1);
                bind(b, &EnhancePanel::onClickPetTabButton);
                // The first second tab keeps the layout's label. The others count from text
                // 193000: Tab_2 takes 193000, Tab_5 takes 193003.
                if (i >= 2) nodes::setTextAt(b, "Icon", nodes::text(193000 + i - 2));
            }
            // Called with the second tab that is already current, so it lights the matching button
            // and returns. The buttons need their tags first, since the lighting compares them.
            setRealSecondTab(m_curSecondTab, -1, false);
        }
        bind(m_root->getChildByPath("Root/Info/Flip/TabBar/Tab_1"), &EnhancePanel::onClickSwitchScoreButtonAttr);
        bind(m_root->getChildByPath("Root/Info/Flip/TabBar/Tab_2"), &EnhancePanel::onClickSwitchScoreButtonScore);
        bind(m_root->getChildByPath("Root/Btn_Show"), &EnhancePanel::onClickViewMenuButton);
        nodes::show(at("Root/FilterView"), false);
        nodes::show(at("Root/Space"), false);
        if (Node* filters = at("Root/FilterView")) {
            for (int i = 1; i <= 4; ++i) {
                Node* b = child(filters, "Btn_" + std::to_string(i));
                if (b == nullptr) continue;
                // The tag is the filter's value itself: Btn_1 to Btn_4 carry 0 to 3, and
                // onClickFilterButton() casts the tag straight to PetFilterType.
                b->setTag(i - 1);
                bind(b, &EnhancePanel::onClickFilterButton);
            }
        }
        showAttrOrScoreButton(m_attributeView);
        bind(at("Root/Info/Btn_Skin"), &EnhancePanel::onClickPetSkinButton);
    }

    if (Node* root = at("Root")) {
        if (Node* bar = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().createCoinBar(3, 2, 1)) {
            const engine::Size& size = root->getContentSize();
            // Placed at the root's upper right corner and added with a high order, which draws it
            // over the rest of the window.
            bar->setPosition(engine::Vec2(size.width, size.height));
            root->addChild(bar, 999, "CoinBar");
        }
    }
    handOverToGuide();
    if (m_info != nullptr) playOnce(m_info->getChildByPath("Btn_Up/Effect"), kUpgradeEffectLayout, true);
    ui::common::addBackKeyListener(this, [this] { closePanel(); });
    scheduleUpdate();
    // The window's own timer, not its draw's: the end of a trial it shows un-chooses the card.
    schedule([this](float dt) { updateRefreshTime(dt); }, 1.0f, kCountdownKey);
    // Notices and redraws are let in only once everything is built; a window that failed above has
    // returned before this and hears none.
    hearNotices();
    m_redraw.open();
    return true;
}

// The lobby's tutorial overlay takes the window's controls while the main tutorial runs.
void EnhancePanel::handOverToGuide() {
    // Past step 99 the main tutorial is over, and the window keeps its controls to itself.
    if (CUserGuideMgr::Instance()->mainStep > 99) return;
    Node* lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    Node* overlay = lobby != nullptr ? lobby->getChildByName("UserGuide") : nullptr;
    if (overlay == nullptr) return;
    using Guide = ui::neighbours::LobbyGuideCalls;
    Guide& guide = ui::neighbours::Neighbour<Guide>::get();
    Node* up = m_info != nullptr ? m_info->getChildByName("Btn_Up") : nullptr;
    // The guide's pick is this window's press, handed over: told by the card it picked, as a
    // touch of the rows is.
    guide.setAction(overlay, Guide::ChooseAbility,
                    [this](engine::Ref* s, TouchType t) {
                        onClickEnhanceItemButton(s, t);
                        if (t == TouchType::Ended && nodes::tagOf(s) > 0) engine::MeantPresses::handedOver(this);
                    },
                    nullptr);
    // These slots take a node instead of a callback. Enhancing and slotting a pet both point at
    // the same Btn_Up, and the pet page's slot at the third tab.
    guide.setAction(overlay, Guide::EnhanceAbility, nullptr, up);
    guide.setAction(overlay, Guide::SlotPet, nullptr, up);
    guide.setAction(overlay, Guide::UnlockSlotPet,
                    [this](engine::Ref* s, TouchType t) { onClickAddUserGuideButton(s, t); }, nullptr);
    guide.setAction(overlay, Guide::GoAbilityPetWnd, nullptr, at("Root/BtnBar/Tab_3"));
    // The reference keeps the overlay alive until clearGuideSlots() has emptied its slots, even if
    // the lobby drops it earlier. Taking over as owner also ends the claim of any window before
    // this one.
    m_guideOverlay = engine::RefPtr<Node>(overlay);
    s_guideSlotsOwner = this;
}

void EnhancePanel::clearGuideSlots() {
    // Only the current owner may empty the slots. If window A filled them and window B after it,
    // A's destructor stops here and B's callbacks stay.
    if (s_guideSlotsOwner != this) return;
    s_guideSlotsOwner = nullptr;
    if (m_guideOverlay.get() == nullptr) return;
    using Guide = ui::neighbours::LobbyGuideCalls;
    Guide& guide = ui::neighbours::Neighbour<Guide>::get();
    for (Guide::Action slot :
         {Guide::ChooseAbility, Guide::EnhanceAbility, Guide::SlotPet, Guide::UnlockSlotPet, Guide::GoAbilityPetWnd})
        guide.setAction(m_guideOverlay.get(), slot, nullptr, nullptr);
    m_guideOverlay = engine::RefPtr<Node>();
}

// Groups the relation table by master card: rows 10 to 11 and 10 to 12 give m_relations[10] the
// ids 11 and 12. Rows that lack either side are skipped. Ids are appended without clearing, so a
// second call on the same window would list each slave twice.
void EnhancePanel::getEnhanceDataDict() {
    using config::skill::HolyEnhanceRelationConfig;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(HolyEnhanceRelationConfig::runtime_typeid())) {
        const auto* row = static_cast<const HolyEnhanceRelationConfig*>(conf);
        if (row == nullptr || row->Master == nullptr || row->Slave == nullptr) continue;
        m_relations[row->Master->Id].push_back(row->Slave->Id);
    }
}

// ---------------------------------------------------------------- tabs

bool EnhancePanel::hasCarriedRow() const {
    // A row of carried cards makes sense only where more than one can be carried, so a limit of 1
    // answers false.
    if (m_pageType != ENHANCE_PAGE_ABILITY) return false;
    return (m_curTab == kPetTab && petCarryLimit() > 1) || (m_curTab == kExpressionTab && expressionCarryLimit() > 1);
}

const EnhancePanel::CardList* EnhancePanel::currentList() {
    // The list that the table shows, with the pet filter applied. It is null for a tab outside the
    // range, and callers check for that.
    if (m_pageType != ENHANCE_PAGE_ABILITY) return store().GetEnhanceInfosByType(kPowerUpType);
    if (m_curTab == kPetTab) {
        const int second = m_curSecondTab < 0 ? 0 : m_curSecondTab;
        return filterPetEnhance(m_petFilter, store().GetPetEnhanceByIndex(second));
    }
    if (m_curTab < 0 || m_curTab >= kTabCount) return nullptr;
    return store().GetEnhanceInfosByType(ENHANCE_TAB_TAG[static_cast<size_t>(m_curTab)]);
}

namespace {
// The pets of a list a filter keeps, in the list's order.
void keepPets(CEnhanceMgr& cards, PetFilterType filter, const EnhancePanel::CardList* list, EnhancePanel::CardList& out) {
    // Cleared before the source is read, so the two must not be the same list. A null source or an
    // unknown filter leaves it empty.
    out.clear();
    if (list == nullptr || static_cast<unsigned>(filter) > 3) return;
    for (Record* r : *list) {
        bool keep = true;
        switch (filter) {
        case PET_FILTER_ALL: break;
        case PET_FILTER_OWNED: keep = owned(r); break;
        case PET_FILTER_NOT_OWNED: keep = !owned(r); break;
        case PET_FILTER_CAN_UP: keep = cards.isEnhanceCanUp(r); break;
        }
        if (keep) out.push_back(r);
    }
}
}  // namespace

EnhancePanel::CardList* EnhancePanel::filterPetEnhance(PetFilterType filter, const CardList* list) {
    // The result lives in one member that each call refills. A pointer from an earlier call
    // therefore shows the later call's pets; listFromStore() gives a copy for use beyond that.
    keepPets(store(), filter, list, m_filteredPets);
    return &m_filteredPets;
}

EnhancePanel::CardList EnhancePanel::listFromStore() const {
    // Builds the same list as currentList() but as a copy, which later filtering or sorting cannot
    // reorder. The records it points to still belong to the store.
    CardList out;
    if (m_pageType != ENHANCE_PAGE_ABILITY) {
        if (const CardList* l = store().GetEnhanceInfosByType(kPowerUpType)) out = *l;
    } else if (m_curTab == kPetTab) {
        keepPets(store(), m_petFilter, store().GetPetEnhanceByIndex(m_curSecondTab < 0 ? 0 : m_curSecondTab), out);
    } else if (m_curTab >= 0 && m_curTab < kTabCount) {
        if (const CardList* l = store().GetEnhanceInfosByType(ENHANCE_TAB_TAG[static_cast<size_t>(m_curTab)])) out = *l;
    }
    return out;
}

// The first carried card of the list, or its first card.
void EnhancePanel::chooseFirstOf(int tab, int secondTab, const CardList* list, bool preferCarried) {
    // An empty list leaves the entry as it was; a caller that wants "none" sets -1 beforehand, as
    // pickedCard() does.
    if (list == nullptr || list->empty()) return;
    const Record* pick = (*list)[0];
    // A site of 0 or more marks a carried card. List order decides, not the site: with sites -1, 2
    // and 0 the second card is taken.
    if (preferCarried)
        for (const Record* r : *list)
            if (r->info.choosedsite() >= 0) {
                pick = r;
                break;
            }
    m_lastSelect[static_cast<size_t>(tab)][static_cast<size_t>(secondTab)] = pick->config->Id;
}

// Changes the tab in two parts. The visibility, the filter and the second tab bar are reset on
// each call, even for the tab already open. Lighting the button, choosing a card and reloading the
// table happen only when the tab differs from the current one.
void EnhancePanel::setTab(int tab) {
    if (static_cast<unsigned>(tab) > 5) return;
    nodes::show(at("Root/BindTips"), false);
    // A waiting rebuild is done before the lists are read below, so that the first card is taken
    // from the new order.
    if (m_rebuildLists) {
        store().UpdateEnhanceInfoArray();
        m_rebuildLists = false;
    }
    checkCarryExpOverdue();
    if (tab == kPetTab) {
        nodes::show(at("Root/Info/HolyPet"), true);
        switchTabview(false);
        Node* tips = at("Root/BindTips");
        // The hint plays on each visit to the pet tab until the player opens the filter menu once,
        // which stores the key.
        if (tips != nullptr && !engine::UserDefault::getInstance().getBoolForKey(kPetTipsKey, false)) {
            tips->setVisible(true);
            playOnce(tips, kBindTipsLayout, false);
        }
    } else {
        nodes::show(at("Root/Info/HolyPet"), false);
        switchTabview(true);
    }
    nodes::show(m_petPreview, tab == kPetTab && petCarryLimit() > 1);
    nodes::show(m_expressionPreview, tab == kExpressionTab && expressionCarryLimit() > 1);
    // Runs while m_curTab still names the tab being left, and resets the filter to all. The card
    // chosen below is therefore taken from the unfiltered list.
    setSecondtabbar(tab);
    nodes::show(at("Root/Info/Back"), true);
    if (m_info != nullptr) nodes::show(m_info->getChildByPath("HolyPet/ToolTips"), false);
    if (tab != m_curTab) {
        m_curTab = tab;
        if (Node* bar = at("Root/BtnBar")) {
            for (int i = 1; i <= kTabCount; ++i) {
                Node* b = bar->getChildByName("Tab_" + std::to_string(i));
                if (b == nullptr) continue;
                nodes::setBright(b, b->getTag() != tab);
                setTextColor(b->getChildByName("Tag"), b->getTag() == tab ? kChosenTabText : kOtherTabText);
            }
        }
        const size_t t = static_cast<size_t>(tab);
        // A tab visited before returns to the card it showed last; only an entry without one gets
        // a choice.
        if (m_lastSelect[t][static_cast<size_t>(m_curSecondTab)] == -1) {
            const CardList* list = currentList();
            if (list != nullptr && !list->empty()) chooseAsOpening(tab, m_curSecondTab, list);
        }
        // The table is reloaded a little later, while the card's detail changes at once on the
        // next line.
        scheduleOnce([this](float) { freshTableView(true); }, kFreshDelay, "freshTableView");
        setCurEnhance(store().FindEnhanceInfoByID(lastSelection(tab, m_curSecondTab)));
    }
    // Also needed when the same tab is tapped again, because the filter reset may have filled a
    // list that was empty.
    setListViewBackGround();
}

void EnhancePanel::setSecondtabbar(int tab) {
    Node* bar = at("Root/Pack/TabBar");
    const bool pets = tab == kPetTab;
    nodes::show(bar, pets);
    for (int i = 1; i <= kSecondTabCount; ++i)
        if (bar != nullptr) nodes::show(bar->getChildByName("Tab_" + std::to_string(i)), pets);
    if (pets) {
        nodes::show(at("Root/Btn_Show"), true);
        setViewMenuButton(0);
    } else {
        // Tabs without a second tab bar use entry 0 of the grid, so the second tab is put back
        // there.
        setRealSecondTab(0, -1, false);
        nodes::show(at("Root/Btn_Show"), false);
    }
    nodes::show(at("Root/FilterView"), false);
    nodes::show(at("Root/Space"), false);
    m_petFilter = PET_FILTER_ALL;
}

// Chooses a second tab and, if enhanceId is not -1, a card on it. The buttons are lit first in
// either case, and the rest is skipped when nothing would change. The table itself is not reloaded
// here; callers do that.
void EnhancePanel::setRealSecondTab(int secondTab, int enhanceId, bool guideHand) {
    if (static_cast<unsigned>(secondTab) > 4) return;
    if (Node* bar = m_root != nullptr ? m_root->getChildByPath("Root/Pack/TabBar") : nullptr) {
        for (int i = 1; i <= kSecondTabCount; ++i) {
            Node* b = bar->getChildByName("Tab_" + std::to_string(i));
            if (b == nullptr) continue;
            nodes::setBright(b, b->getTag() != secondTab);
            nodes::show(b->getChildByName("Tag"), b->getTag() == secondTab);
        }
    }
    // A named card goes on even when its second tab is already open, since the selection may still
    // change.
    if (enhanceId == -1 && secondTab == m_curSecondTab) return;
    m_curSecondTab = secondTab;
    // While the window opens, m_curTab is still -1 and has no row in the grid. The second tab is
    // recorded and the card is left to setTab().
    if (static_cast<unsigned>(m_curTab) > 5) return;
    if (m_rebuildLists) {
        store().UpdateEnhanceInfoArray();
        m_rebuildLists = false;
    }
    checkCarryExpOverdue();
    if (m_info != nullptr) nodes::show(m_info->getChildByPath("HolyPet/ToolTips"), false);
    // Read after m_curSecondTab is set, because the list depends on it.
    const CardList* list = currentList();
    auto& entry = m_lastSelect[static_cast<size_t>(m_curTab)][static_cast<size_t>(secondTab)];
    if (enhanceId != -1 && list != nullptr) {
        // The card is accepted only if the list, after filtering, holds it. Otherwise both grids
        // keep what they had, and the guide's hand is not set.
        for (const Record* r : *list)
            if (r->config->Id == enhanceId) {
                entry = enhanceId;
                m_picked[static_cast<size_t>(m_curTab)][static_cast<size_t>(secondTab)] = enhanceId;
                if (guideHand) setShowGuideHandForCell(true, enhanceId);
                break;
            }
    }
    // Reached with -1 only if no card was named or found and this second tab had none before.
    if (entry == -1) chooseFirstOf(m_curTab, secondTab, list, true);
    setListViewBackGround();
}

void EnhancePanel::onClickTabButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    setTab(nodes::tagOf(sender));
    // The tab's card or none, as a window opened on that tab draws it: a tab with no card shows
    // no detail of the last tab's.
    m_redraw.redraw();
}

void EnhancePanel::onClickPetTabButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    setRealSecondTab(nodes::tagOf(sender), -1, false);
    freshTableView(true);
    const int id = lastSelection(m_curTab, m_curSecondTab);
    // Without a selection the old detail stays for the moment; the redraw that follows hides it if
    // the list has no card.
    if (id != -1) setCurEnhance(store().FindEnhanceInfoByID(id));
    m_redraw.redraw();
}

void EnhancePanel::switchTabview(bool mainList) {
    nodes::show(m_mainList, mainList);
    nodes::show(m_petList, !mainList);
}

// ---------------------------------------------------------------- filter menu

void EnhancePanel::onClickViewMenuButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    if (Node* menu = at("Root/FilterView")) {
        // The menu's state is read before it is flipped on the next line. Swapped, the area behind
        // would be shown exactly when the menu is closed.
        nodes::show(at("Root/Space"), !menu->isVisible());
        menu->setVisible(!menu->isVisible());
    }
    auto& settings = engine::UserDefault::getInstance();
    if (!settings.getBoolForKey(kPetTipsKey, false)) {
        nodes::show(at("Root/BindTips"), false);
        // Stored in the user settings, so the hint stays away in later sessions too.
        settings.setBoolForKey(kPetTipsKey, true);
    }
}

void EnhancePanel::onClickFilterButton(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended || sender == nullptr) return;
    const int tag = nodes::tagOf(sender);
    // The new filter must be set before the table reloads, as the reload reads the list through
    // it. The selected card is left alone, even if the filter hides it.
    m_petFilter = static_cast<PetFilterType>(tag);
    setViewMenuButton(tag);
    nodes::show(at("Root/FilterView"), false);
    nodes::show(at("Root/Space"), false);
    freshTableView(true);
    setListViewBackGround();
}

void EnhancePanel::onClickSpaceButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    nodes::show(at("Root/FilterView"), false);
    nodes::show(at("Root/Space"), false);
}

// ---------------------------------------------------------------- lists

engine::ui::TableView* EnhancePanel::currentTable() const {
    // Must agree with switchTabview(), so that the table reloaded or scrolled is the visible one.
    return m_pageType == ENHANCE_PAGE_ABILITY && m_curTab == kPetTab ? m_petList : m_mainList;
}

void EnhancePanel::fillPreview(Node* preview, int type, int count) {
    // Carried cards fill the cells from Cell_1 on, and cells left over are hidden: with two cards
    // and a count of 3, Cell_3 disappears.
    const std::vector<Record*> carried = store().GetChooseEnhanceInfos(type);
    for (int i = 0; i < count; ++i) {
        Node* cell = preview->getChildByName("Cell_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        const bool has = static_cast<size_t>(i) < carried.size();
        cell->setVisible(has);
        if (has) storeview::SetEnhanceCardView(store(), cell, carried[static_cast<size_t>(i)], false, false, false, false);
    }
}

void EnhancePanel::freshTableView(bool resetScroll) {
    engine::ui::TableView* table = currentTable();
    if (table != nullptr) {
        if (resetScroll) {
            table->reloadData();
            // The offset is 0 at the list's end and most negative at its top, so the smallest
            // offset shows the first row.
            table->setContentOffset(engine::Vec2(0, table->minContainerOffset().y), false);
        } else {
            const engine::Vec2 offset = table->getContentOffset();
            const float h0 = table->getContainerSize().height;
            table->reloadData();
            const float h1 = table->getContainerSize().height;
            // Keeps the distance from the top when the height changes. In a view of 400, a list of
            // 1000 at its top has offset -600; grown to 1200 it gets 1000 - 600 - 1200 = -800,
            // again the top. An offset of 0 is kept, which stays at the end. A list that fits the
            // view is left where the reload put it.
            if (table->getViewSize().height < h1)
                table->setContentOffset(offset.y > -0.0001f ? offset : engine::Vec2(offset.x, h0 + offset.y - h1), false);
        }
    }
    if (table != nullptr && table == m_petList) {
        // The pet preview fills three cells whatever the limit, while the expression preview takes
        // its count from the limit.
        if (m_petPreview != nullptr && petCarryLimit() > 1) fillPreview(m_petPreview, 105, 3);
    } else if (m_expressionPreview != nullptr && expressionCarryLimit() > 1) {
        fillPreview(m_expressionPreview, 107, expressionCarryLimit());
    }
}

void EnhancePanel::gotoEnhanceItem() {
    scheduleOnce(
        [this](float) {
            // Read when the timer fires, not when it was set, so a card chosen in between is the
            // one scrolled to. An id without a config row ends the scroll here.
            const int id = lastSelection(m_curTab, m_curSecondTab);
            if (zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(id) == nullptr) return;
            const CardList* list = currentList();
            if (list == nullptr || list->empty() || m_columns <= 0) return;
            // If no card matches, index 0 remains and the list goes to its top.
            size_t k = 0;
            for (size_t i = 0; i < list->size(); ++i) {
                const Record* r = (*list)[i];
                const int64_t rid = r->info.isowned() ? static_cast<int64_t>(r->info.uid()) : r->config->Id;
                if (rid == id) {
                    k = i;
                    break;
                }
            }
            Node* hidden = at(m_curTab == kPetTab ? "Root/Pack/List_2" : "Root/Pack/List");
            engine::ui::TableView* table = currentTable();
            if (hidden == nullptr || table == nullptr) return;
            // The hidden layout node has the same size as the table made from it, so its height is
            // the visible height.
            const float H = hidden->getContentSize().height;
            const float c = m_cellSize.height;
            const size_t n = list->size();
            const size_t cols = static_cast<size_t>(m_columns);
            // Rounds up to whole rows: 10 cards in 4 columns give (10 + 3) / 4 = 3 rows.
            const float total = c * static_cast<float>((n + cols - 1) / cols);
            // The distance from the view's lower edge to the list's end. With rows of 100, a view
            // of 250 and 20 cards in 4 columns, the total is 500; card index 9 is in row 2, so y =
            // 500 - 200 - 250 = 50 and offset -50 puts that row at the top. Near the end y stops
            // at 0. A single row gives 100 - 250 = -150, and offset 150 lifts it to the top of the
            // view.
            const float y = total < H ? total - H : std::max(0.f, total - c * static_cast<float>(k / cols) - H);
            table->setContentOffset(engine::Vec2(0, -y), false);
        },
        kGotoDelay, "gotoEnhanceItem");
}

void EnhancePanel::onClickJumpToTopButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) freshTableView(true);
}

void EnhancePanel::setListViewBackGround() {
    Node* empty = at("Root/Pack/Empty");
    if (empty == nullptr) return;
    // Shown first and hidden again if there is a card, so a null list counts as empty too.
    empty->setVisible(true);
    const CardList* list = currentList();
    if (list != nullptr && !list->empty()) {
        empty->setVisible(false);
        return;
    }
    // Each draw writes the line: the pet filter's words on the pet tab, the layout's own
    // elsewhere, so that a tab left for another keeps none of its words.
    const bool petWords = m_pageType == ENHANCE_PAGE_ABILITY && m_curTab == kPetTab;
    nodes::setTextAt(empty, "Tips", petWords ? nodes::text(emptyListText(m_petFilter)) : m_emptyTips);
}

void EnhancePanel::onRedPointUpdate() {
    Node* bar = at("Root/BtnBar");
    if (bar == nullptr) return;
    // CaseMapping1 is read from index 1, in step with the node names, whereas ENHANCE_TAB_TAG is
    // read from 0 by tab number.
    for (int i = 1; i <= kTabCount; ++i)
        showEnhanceNewFlag(bar->getChildByPath("Tab_" + std::to_string(i) + "/Point"),
                           store().GetEnhanceInfosByType(CaseMapping1[static_cast<size_t>(i)]));
}

// ---------------------------------------------------------------- attribute or score

void EnhancePanel::showAttrOrScoreButton(bool attributes) {
    Node* bar = at("Root/Info/Flip/TabBar");
    if (bar == nullptr) return;
    Node* tab1 = bar->getChildByName("Tab_1");
    Node* tab2 = bar->getChildByName("Tab_2");
    // A bright button is one that can still be chosen, so the active view's button is the dim one.
    // Only the two buttons change here; the card's detail is drawn by setCurEnhance().
    nodes::setBright(tab1, attributes);
    nodes::setBright(tab2, !attributes);
    if (tab1 != nullptr) setTextColor(tab1->getChildByName("Tag"), attributes ? kOtherTabText : kChosenTabText);
    if (tab2 != nullptr) setTextColor(tab2->getChildByName("Tag"), attributes ? kChosenTabText : kOtherTabText);
}

void EnhancePanel::onClickSwitchScoreButtonAttr(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The flag is changed before the card is set again, so that the same card is set with the new
    // view already chosen. The selection itself does not move.
    m_attributeView = true;
    setCurEnhance(store().FindEnhanceInfoByID(lastSelection(m_curTab, m_curSecondTab)));
}

void EnhancePanel::onClickSwitchScoreButtonScore(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    m_attributeView = false;
    setCurEnhance(store().FindEnhanceInfoByID(lastSelection(m_curTab, m_curSecondTab)));
}

// ---------------------------------------------------------------- tutorial

void EnhancePanel::setShowGuideHandForCell(bool on, int enhanceId) {
    // Only remembers which card the hand belongs to; nothing is redrawn here, so the caller has to
    // reload the rows.
    m_guideHand = on;
    m_guideCellId = enhanceId;
}

void EnhancePanel::onClickAddUserGuideButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) addPetUpGuide();
}

void EnhancePanel::setCurEnhance(int id) { setCurEnhance(store().FindEnhanceInfoByID(id)); }

// ---------------------------------------------------------------- opening

namespace EnhancePanelNameSpace {

// The lobby's card button opens it; a jump or a window may open it over another scene.
const ui::neighbours::WindowPlace kPanelPlace =
    ui::neighbours::lobbyPlace("EnhancePanel", EnhancePanel::kName, EnhancePanel::kPanelZ, "touchCollect");

bool openEnhancePanelPublic(EnhancePageType page, int tab, int secondTab, int enhanceId, Node* parent) {
    // A caller without a parent of its own gets the window on the running scene.
    if (parent == nullptr) parent = engine::Director::getInstance().getRunningScene();
    if (parent == nullptr) {
        engine::log("EnhancePanel: no running scene; the window is not opened");
        return false;
    }
    // The former window goes before the new one is built, so at most one child has this name. If
    // the new layout then fails, no window is left open.
    parent->removeChildByName(kPanelPlace.name, true);
    // A window whose layout failed is dropped rather than shown empty.
    EnhancePanel* panel = ui::neighbours::openWindow<EnhancePanel>(
        parent,
        [](EnhancePageType p, int t, int second, int id) -> EnhancePanel* {
            EnhancePanel* made = EnhancePanel::create();
            if (made == nullptr || !made->initLayer(p, t, second, id)) return static_cast<EnhancePanel*>(nullptr);
            // Scrolling is needed only when a certain card was asked for. It is a delayed step, so
            // it can be ordered here before the window has a parent.
            if (id != -1) made->gotoEnhanceItem();
            return made;
        },
        page, tab, secondTab, enhanceId);
    // A failed build reaches the caller as false, with nothing added to the parent.
    if (panel == nullptr) return false;
    parent->addChild(panel, kPanelPlace.z, kPanelPlace.name);
    return true;
}

}  // namespace EnhancePanelNameSpace
