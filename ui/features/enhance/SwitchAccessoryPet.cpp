/*
 * Lets the player choose which holy pet sits on a pet's site and sends the change as a site
 * operation. initLayer collects the candidates from the relation table, builds a grid for them and
 * opens the redraw door; listCandidates sorts them with less_len_ForSwitch. select is the shared
 * route for a tap, an opening and a redraw: it records the id, fills the detail area and repaints
 * the rows. Yes checks the state and asks for an attach or a removal, and the answer returns
 * through onFreshHolyPet, which updates the site and closes the window after an attach.
 */
#include "ui/features/enhance/SwitchAccessoryPet.h"

#include <algorithm>

#include <string>

#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/features/enhance/EnhanceAsks.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TouchHit.h"
#include "ui/store/EnhanceCards.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"

namespace holyswitch {

using Record = SEnhanceInfoWithConfig;

// A null record counts as not owned, so the result of a store lookup can be passed in directly;
// the helpers below need a real record.
bool owned(const Record* r) { return r != nullptr && r->hasCard && r->info.level() != 0; }
bool inTrial(const Record* r, int64_t now) { return r->info.validtime() > now; }
// A percentage: 30 of 40 pieces give 75. With no pieces needed it is 0, which also avoids dividing
// by zero.
float progress(const Record* r) {
    return r->needPieces != 0 ? static_cast<float>(r->ownPieces) * 100.0f / static_cast<float>(r->needPieces) : 0.f;
}
const config::skill::EnhanceLevelConfig* firstLevel(const Record* r) {
    return r->config != nullptr && !r->config->Levels.empty() ? r->config->Levels.front() : nullptr;
}
int needLevel(const Record* r) {
    const auto* l = firstLevel(r);
    return l != nullptr ? l->RequiredLevel : 0;
}
int order(const Record* r) { return r->config != nullptr ? r->config->SortOrder : 0; }

bool tieBreak(const Record* a, const Record* b) {
    if (needLevel(a) != needLevel(b)) return needLevel(a) < needLevel(b);
    return order(a) < order(b);
}

}  // namespace holyswitch

// True at most for a level 0 card. The price per pour comes from Costs[2] and is held against the
// coin count; if that is below 1, Costs[3] is held against the booty count, and with neither
// priced the answer is false.
bool EnhanceInfoEnoughCostForSwitch(const SEnhanceInfoWithConfig* record) {
    if (record == nullptr || record->config == nullptr || record->config->Levels.empty()) return false;
    const auto& levels = record->config->Levels;
    const size_t lv = record->info.level();
    const auto* entry = lv < levels.size() ? levels[lv] : levels.back();
    if (entry == nullptr || (lv != 0 && record->config->CardType >= 100)) return false;
    int price = data::costPerPour(entry->Costs[2], entry->PourCount);
    int held = 0;
    if (price >= 1) {
        held = ItemManager::s_pItemManager.getCoinNum();
    } else {
        price = data::costPerPour(entry->Costs[3], entry->PourCount);
        if (price < 1) return false;
        held = ItemManager::s_pItemManager.getBootyNum();
    }
    return lv == 0 && held > price;
}

// Trial pets lead, then pets whose card is held, and among these the levelled ones, sorted by
// SortOrder. Pets without a card are ranked by whether their pieces are complete, so 40 of 40
// comes before 39 of 40, while 10 and 39 of 40 tie and go to tieBreak. now is passed in so that
// one sort judges each trial by the same moment.
bool less_len_ForSwitch(int a, int b, int64_t now) {
    using namespace holyswitch;
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    const Record* ra = store->FindEnhanceInfoByID(a);
    const Record* rb = store->FindEnhanceInfoByID(b);
    // A missing record sorts last; of two missing ones, neither comes before the other.
    if (ra == nullptr || rb == nullptr) return ra != nullptr;
    const bool ta = inTrial(ra, now), tb = inTrial(rb, now);
    if (ta != tb) return ta;
    if (ra->hasCard != rb->hasCard) return ra->hasCard;
    if (ra->hasCard) {
        const bool oa = owned(ra), ob = owned(rb);
        if (oa && ob) return order(ra) < order(rb);
        if (oa != ob) return oa;
        if (EnhanceInfoEnoughCostForSwitch(ra)) return true;
        if (EnhanceInfoEnoughCostForSwitch(rb)) return false;
        const bool ua = ra->unlocked(), ub = rb->unlocked();
        if (ua != ub) return ua;
        return tieBreak(ra, rb);
    }
    const bool fa = progress(ra) >= 100.f, fb = progress(rb) >= 100.f;
    if (fa != fb) return fa;
    return tieBreak(ra, rb);
}

bool less_len_ForSwitch(int a, int b) { return less_len_ForSwitch(a, b, CTimeMgr::Instance()->GetCurTime()); }

SwitchAccessoryPet* SwitchAccessoryPet::create() { return engine::createObject<SwitchAccessoryPet>(); }

SwitchAccessoryPet::~SwitchAccessoryPet() = default;

bool SwitchAccessoryPet::init() {
    // The upgrade guide's tap stands for this window's Yes.
    m_notices.onEvent(&LogicEventSystem::PetUpGuideStep, [this](const LogicEventArgs& a) { onPetUpGuideClicked(a); });
    return true;
}

// Expected once per window: m_relations is appended to, so a second call would list each holy pet
// twice. When the layout does not load it returns false before the back key listener and the
// redraw door are set up.
bool SwitchAccessoryPet::initLayer(int petId, int site, int currentHolyPet, int siteLevel) {
    m_petId = petId;
    m_site = site;
    m_currentHolyPet = currentHolyPet;
    m_siteLevel = siteLevel;
    using config::skill::HolyEnhanceRelationConfig;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(HolyEnhanceRelationConfig::runtime_typeid())) {
        const auto* r = static_cast<const HolyEnhanceRelationConfig*>(conf);
        if (r != nullptr && r->Master != nullptr && r->Slave != nullptr) m_relations[r->Master->Id].push_back(r->Slave->Id);
    }
    // Has to precede the table, which needs the number of rows as soon as it reloads.
    listCandidates(false);

    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("SwitchAccessoryPet: %s does not load; the window is empty", kLayout);
        return false;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Btn_Close", this, &SwitchAccessoryPet::onClickCloseButton);
    nodes::bindTouchAt(m_root, "Root/Btn_Yes", this, &SwitchAccessoryPet::onClickYesButton);
    if (engine::Node* cell = m_root->getChildByPath("Root/Main/Cell")) {
        cell->setVisible(false);
        m_cellSize = cell->getContentSize();
    }
    engine::Node* main = m_root->getChildByPath("Root/Main");
    engine::Node* list = main != nullptr ? main->getChildByName("List") : nullptr;
    m_detail = m_root->getChildByPath("Root/Current");
    if (list != nullptr) {
        // List only marks the place: the table takes over its size and position, and is added to
        // the same parent so that the position means the same.
        list->setVisible(false);
        list->removeAllChildren();
        m_table = engine::ui::TableView::create(this, list->getContentSize());
        m_table->setTag(0);
        m_table->setDirection(engine::ui::TableView::Direction::Vertical);
        m_table->setAnchorPoint(engine::Vec2(0, 0));
        m_table->setIgnoreAnchorPointForPosition(false);
        m_table->setPosition(list->getPosition());
        m_table->setDelegate(this);
        m_table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        m_table->reloadData();
        main->addChild(m_table);
    }
    m_tab = 2;
    if (m_table != nullptr) m_table->reloadData();
    setFirstCellShow();
    ui::common::addBackKeyListener(this, [this] { leave(); });
    m_redraw.open();
    return true;
}

void SwitchAccessoryPet::drawWindow() {
    // The site's holy pet is the card store's: with the pet gone from it, the site holds none
    // (the opener's figure is no longer the store's).
    m_currentHolyPet = 0;
    if (const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(m_petId)) {
        // An entry for the site without a uid means the site is empty, hence 0.
        for (const auto& a : pet->info.attacheffect())
            if (a.site() == m_site) m_currentHolyPet = a.has_uid() ? static_cast<int>(a.uid()) : 0;
        if (m_site == 1 || m_site == 2) m_siteLevel = CEnhanceMgr::getEnhanceSiteLevel(pet, m_site - 1, false);
    }
    // Relists and repaints after m_currentHolyPet is fresh, since the rows mark the pet in use by
    // it, and before the pick is looked for in the new list.
    onEnhanceInfoUpdate(LogicEventArgs());
    // The player's pick while the list holds it; else what an opening picks now, so a pick the
    // opening made follows the site's holy pet and the list.
    const bool chosen =
        m_chosenId != 0 && std::find(m_candidates.begin(), m_candidates.end(), m_chosenId) != m_candidates.end();
    if (chosen)
        select(m_chosenId);
    else
        setFirstCellShow();
}

// The flag makes a second call do nothing, so the closed event fires once even when the back key
// and the close button both arrive. The event goes out before the removal, and keep holds the
// window through both.
void SwitchAccessoryPet::leave() {
    if (m_leaving) return;
    m_leaving = true;
    engine::RefPtr<SwitchAccessoryPet> keep(this);
    if (LogicEventSystem* e = events()) {
        LogicEventArgs plain;
        e->AccessoryPetWindowClosed.FireEvent(plain);
    }
    removeFromParentAndCleanup(true);
}

void SwitchAccessoryPet::onClickCloseButton(engine::Ref*, TouchType type) {
    if (type == TouchType::Ended) leave();
}

engine::Size SwitchAccessoryPet::tableCellSizeForIndex(engine::ui::TableView*, long) { return m_cellSize; }

long SwitchAccessoryPet::numberOfCellsInTableView(engine::ui::TableView*) {
    // Rounds up, so a part-filled row counts: with 3 columns, 7 candidates would give (7 + 2) / 3
    // = 3 rows.
    return (static_cast<long>(m_candidates.size()) + kColumns - 1) / kColumns;
}

engine::ui::TableViewCell* SwitchAccessoryPet::tableCellAtIndex(engine::ui::TableView* table, long row) {
    engine::ui::TableViewCell* cell = table != nullptr ? table->dequeueCell() : nullptr;
    if (cell == nullptr) {
        cell = engine::ui::TableViewCell::create();
        engine::Node* source = m_root != nullptr ? m_root->getChildByPath("Root/Main/Cell") : nullptr;
        if (engine::Node* clone = source != nullptr ? source->clone() : nullptr) {
            clone->setPosition(engine::Vec2(0, 0));
            if (auto* w = dynamic_cast<engine::ui::Widget*>(clone)) w->setTouchEnabled(false);
            clone->setVisible(true);
            cell->addChild(clone, 1, "Cell");
        }
    }
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    const int chosen = m_tab >= 0 && m_tab < 5 ? m_tabSelect[static_cast<size_t>(m_tab)] : -1;
    for (int i = 1; i <= kColumns; ++i) {
        engine::Node* slot = cell->getChildByPath("Cell/Cell_" + std::to_string(i));
        if (slot == nullptr) continue;
        // The candidate's index: with 3 columns, row 2 and slot 1 would give 6. Slots past the end
        // are hidden, as a recycled cell may have shown a pet there, and the others are turned
        // back on.
        const long k = row * kColumns + i - 1;
        slot->setVisible(k < static_cast<long>(m_candidates.size()));
        if (!slot->isVisible()) continue;
        const SEnhanceInfoWithConfig* r = store->FindEnhanceInfoByID(m_candidates[static_cast<size_t>(k)]);
        if (r == nullptr || r->config == nullptr) continue;
        storeview::SetEnhanceCardView(*store, slot, r, true, chosen == r->config->Id, true, true);
        nodes::show(slot->getChildByPath("Tag/Use"),
                    m_currentHolyPet != 0 && m_currentHolyPet == static_cast<int>(r->info.uid()));
        nodes::setBright(slot->getChildByPath("Item/Icon"),
                         holyswitch::owned(r) || m_currentHolyPet == static_cast<int>(r->info.uid()));
    }
    return cell;
}

// quiet is for redraws, which would otherwise log the same missing records each time.
void SwitchAccessoryPet::listCandidates(bool quiet) {
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    m_candidates.clear();
    // Holy pets the store has no record of cannot be shown or compared: they are left out.
    for (int id : m_relations[m_petId]) {
        if (store->FindEnhanceInfoByID(id) != nullptr)
            m_candidates.push_back(id);
        else if (!quiet)
            engine::log("SwitchAccessoryPet: no record of holy pet %d; not listed", id);
    }
    // Read once for the whole sort: a trial that ends midway must not change sides between two
    // comparisons.
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    korvo_util::sort(m_candidates.begin(), m_candidates.end(),
                     [now](int a, int b) { return less_len_ForSwitch(a, b, now); });
}

// Repaints rows in place and assumes the table's row count still fits the list; when the count
// changes, onEnhanceInfoUpdate reloads instead.
void SwitchAccessoryPet::redrawRows() {
    if (m_table == nullptr) return;
    const long rows = numberOfCellsInTableView(m_table);
    for (long i = 0; i < rows; ++i) m_table->updateCellAtIndex(i);
}

// The highlighted id is stored before redrawRows, because the rows read it while they are painted.
// An id without a record hides the detail area.
void SwitchAccessoryPet::select(int id) {
    if (m_tab >= 0 && m_tab < 5) m_tabSelect[static_cast<size_t>(m_tab)] = id;
    m_selectedId = id;
    setCurEnhance(id);
    redrawRows();
}

void SwitchAccessoryPet::setFirstCellShow() {
    if (m_currentHolyPet >= 1) {
        select(m_currentHolyPet);
        return;
    }
    // A pet without holy pets to choose from selects nothing, and shows none.
    if (m_candidates.empty() || m_table == nullptr) {
        select(0);
        return;
    }
    // Builds row 0 just to read the first pet's id from its icon tag; the RefPtr holds the row
    // meanwhile.
    engine::RefPtr<engine::ui::TableViewCell> row(tableCellAtIndex(m_table, 0));
    if (engine::Node* icon = row->getChildByPath("Cell/Cell_1/Item/Icon")) select(icon->getTag());
}

void SwitchAccessoryPet::tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell, engine::Touch* touch) {
    if (cell == nullptr || touch == nullptr) return;
    for (int i = 1; i <= kColumns; ++i) {
        engine::Node* icon = cell->getChildByPath("Cell/Cell_" + std::to_string(i) + "/Item/Icon");
        if (!nodes::touchInBox(icon, touch)) continue;
        // A tag below 1001 is no pick: 1000 leaves the selection as it is, 1001 is taken.
        if (icon->getTag() >= 1001) {
            // Marks a choice by the player, which drawWindow keeps while it stays listed; select
            // alone does not set this.
            m_chosenId = icon->getTag();
            select(m_chosenId);
        }
        return;
    }
}

void SwitchAccessoryPet::setCurEnhance(int id) { setCurEnhance(CEnhanceMgr::Instance()->FindEnhanceInfoByID(id)); }

void SwitchAccessoryPet::setCurEnhance(const SEnhanceInfoWithConfig* record) {
    const bool shown = record != nullptr && record->config != nullptr;
    // Yes takes the site's holy pet off when it is the one shown, else attaches; with none shown
    // it says attach, as a window that never showed one.
    const bool inSite = shown && m_currentHolyPet != 0 && m_currentHolyPet == static_cast<int>(record->info.uid());
    if (m_root != nullptr) nodes::setText(m_root->getChildByPath("Root/Btn_Yes/Tag"), nodes::text(inSite ? 1134 : 1133));
    if (m_detail == nullptr) return;
    m_detail->setVisible(shown);
    if (!shown) return;
    // Read again by the Yes button, to tell a removal from an attach, and by onFreshHolyPet to
    // redraw the same pet.
    m_shownId = record->config->Id;
    nodes::setText(m_detail->getChildByName("Name"), record->config->Name);
    nodes::setText(m_detail->getChildByName("Tips"), record->config->Description);
    if (engine::Node* way = m_detail->getChildByName("Way")) {
        way->setVisible(!record->config->SourceText.empty());
        if (way->isVisible()) nodes::setText(way, nodes::text(237) + record->config->SourceText);
    }
    storeview::SetEnhanceItemView(*CEnhanceMgr::Instance(), m_detail->getChildByName("Item"), record, false, true, false);
}

// Without tips it just answers whether the pet is both listed and owned. With tips it also tells
// the player the first condition that fails, the list before the ownership.
bool SwitchAccessoryPet::PetIsCanShow(int id, bool withTips) {
    bool listed = false;
    for (int c : m_candidates) listed = listed || c == id;
    const bool own = holyswitch::owned(CEnhanceMgr::Instance()->FindEnhanceInfoByID(id));
    if (!withTips) return listed && own;
    if (!listed) {
        MessageTip::CreateTips(nodes::text(1105));
        return false;
    }
    if (!own) MessageTip::CreateTips(nodes::text(1103));
    return own;
}

void SwitchAccessoryPet::onClickYesButton(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    CEnhanceMgr* store = CEnhanceMgr::Instance();
    const SEnhanceInfoWithConfig* pet = store->FindEnhanceInfoByID(m_petId);
    // Comes first because the lines after it read pet->info and pet->config unchecked; an empty
    // string means there is no objection.
    if (!ui::common::confirmHolds(this, [pet]() -> std::string {
            return pet != nullptr && pet->config != nullptr ? "" : "the pet is no longer held: nothing is sent";
        }))
        return;
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    // A pet on trial passes without being owned; a validtime of 0 or one already past does not.
    if (!holyswitch::owned(pet) && !(pet->info.validtime() >= 1 && pet->info.validtime() > now)) {
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatText(nodes::text(1113), pet->config->Name));
        return;
    }
    if (m_siteLevel <= 0) {
        MessageTip::CreateTips(nodes::text(1101));
        return;
    }
    // Nothing to choose from: nothing to send.
    if (m_candidates.empty()) return;
    const SEnhanceInfoWithConfig* shown = store->FindEnhanceInfoByID(m_shownId);
    pto::logic::OPTSITE_TYPE op = pto::logic::OPTSITE_TYPE_3;
    // With the shown pet already on the site, Yes takes it off and needs no further check; for an
    // attach, PetIsCanShow also shows the tip that explains a refusal.
    if (shown != nullptr && m_currentHolyPet != 0 && m_currentHolyPet == static_cast<int>(shown->info.uid()))
        op = pto::logic::OPTSITE_TYPE_4;
    else if (!PetIsCanShow(m_selectedId, true))
        return;
    pto::logic::COperateEnhanceSite m;
    m.set_enhanceid(static_cast<uint32_t>(m_petId));
    m.set_opttype(op);
    m.set_optsite(m_site);
    m.set_attachenhanceid(static_cast<uint32_t>(m_selectedId));
    if (!enhancewindows::siteOperationAsk().ask(m_asker, m_petId, m,
                                                [this](const PointEventArgs& a) { onFreshHolyPet(a); },
                                                {.sayRefused = false}))
        MessageTip::CreateTips(nodes::text(3004));
}

bool SwitchAccessoryPet::onFreshHolyPet(const LogicEventArgs& args) {
    const auto* p = dynamic_cast<const PointEventArgs*>(&args);
    // pointer carries no type, so this handler may only serve an event that holds an
    // SOPerateEnhanceResult. An answer that comes while the window is closing is dropped below.
    const auto* m = p != nullptr ? static_cast<const pto::logic::SOPerateEnhanceResult*>(p->pointer) : nullptr;
    if (m == nullptr || m_leaving) return true;
    const pto::logic::EnhanceInfo* mine = nullptr;
    for (const auto& e : m->enhanceinfo())
        if (static_cast<int64_t>(e.uid()) == m_petId) {
            mine = &e;
            break;
        }
    // An answer about another pet is not about this site: the window stays as it is.
    if (mine == nullptr) return true;
    for (const auto& a : mine->attacheffect())
        if (a.site() == m_site) m_currentHolyPet = a.has_uid() ? static_cast<int>(a.uid()) : 0;
    redrawRows();
    // Relabels Yes too: with the pet of uid 1005 shown and now on the site, text 1133 gives way to
    // 1134.
    setCurEnhance(m_shownId);
    data::StoreSlots::sceneManager().playSoundEffect(m_site == 2 ? 262 : 261);
    if (m->opttype() == pto::logic::OPTSITE_TYPE_4) {
        MessageTip::CreateTips(nodes::text(1135));
        return true;
    }
    MessageTip::CreateTips(nodes::text(1116));
    // The close is left to the scheduler, so the window is not removed inside its own answer
    // handler; after a removal from the site it stays open.
    scheduleOnce([this](float dt) { closeView(dt); }, 0.01f, "closeView");
    return true;
}

void SwitchAccessoryPet::closeView(float) {
    // The window may have been closed by hand since the call was scheduled.
    if (m_leaving) return;
    leave();
    // leave() may have let go of the last reference, so no member is touched from here on.
    MessageTip::CreateTips(nodes::text(1116));
}

bool SwitchAccessoryPet::onEnhanceInfoUpdate(const LogicEventArgs&) {
    if (m_root == nullptr) return true;
    // The cards, the coins they cost and so their order may all have moved: the list, its rows
    // and the shown pet are drawn anew, the selection kept.
    const long rows = m_table != nullptr ? numberOfCellsInTableView(m_table) : 0;
    listCandidates(true);
    // The old row count was taken before relisting: with 3 columns, going from 6 to 7 pets turns 2
    // rows into 3 and needs a reload, while 7 to 8 stays at 3 and is only repainted.
    if (m_table != nullptr && numberOfCellsInTableView(m_table) != rows)
        m_table->reloadData();
    else
        redrawRows();
    return true;
}

bool SwitchAccessoryPet::onPetUpGuideClicked(const LogicEventArgs& args) {
    const auto* step = dynamic_cast<const IntArgs*>(&args);
    // The tap is passed as an Ended touch, the one type onClickYesButton acts on; other steps and
    // other argument types are ignored.
    if (step != nullptr && step->value == 7) onClickYesButton(nullptr, TouchType::Ended);
    return true;
}
