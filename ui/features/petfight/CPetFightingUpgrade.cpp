/*
 * Builds two popups that point at ways to improve pets and heroes and lead to the matching
 * screens. build loads the layout and its closing controls, and fillPanel fills one advice panel
 * and binds its buttons. A press goes through an onClick method to act, which removes the popup
 * and then runs the step that opens the next screen. CPetFightingUpgradeLevel serves one pet, kept
 * by id and looked up in the card store when needed, and closes when that card disappears.
 * CPetFightingUpgradePowder picks the pet and the hero itself and adds two panels with fixed
 * items.
 */
#include "ui/features/petfight/CPetFightingUpgrade.h"

#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"
#include "ui/store/EnhanceCards.h"
#include "util/KorvoSort.h"

namespace {

using Phase = engine::ui::TouchEventType;
using ui::neighbours::Neighbour;
using zeph::xconf::TableConfigs;

constexpr const char* kGrowUpName = "CPetFightingPetGrowUp";
constexpr const char* kTeamScreenName = "CPetFightingNewArrayed";

// Grade of a pet for the advice order: its level row's for an owned card (the row of Level - 1,
// row 0 for Level 0, 0 past the list), its piece item's otherwise.
int adviceGrade(const SEnhanceInfoWithConfig* r) {
    if (!r->hasCard) return r->pieceItem != nullptr ? r->pieceItem->Classification[4] : 0;
    if (r->config == nullptr) return 0;
    const auto& levels = r->config->Levels;
    const uint32_t level = r->info.level();
    // With 6 rows, level 6 reads index 5 and level 7 gives 0. The test for an empty list matters
    // at level 0, which passes the first test and would read index 0.
    if (level > levels.size() || levels.empty()) return 0;
    const auto* row = levels[level == 0 ? 0 : level - 1];
    return row != nullptr ? row->Costs[1] : 0;
}

int advicePower(const SEnhanceInfoWithConfig* r) {
    return CEnhanceMgr::Instance()->getEnhanceFightPower(const_cast<SEnhanceInfoWithConfig*>(r));
}

// Null when there is no lobby or it has no hub child; the callers then open nothing.
engine::Node* adviceHub() {
    engine::Node* lobby = Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    return lobby != nullptr ? lobby->getChildByName(petfight::AdvicePopup::kHubName) : nullptr;
}

}  // namespace

// Puts the better pet first: higher grade, then higher power, then lower id, with nulls last.
// Grade 5 with power 100 comes before grade 4 with power 900. Records that tie give false both
// ways, which a sort comparison must do.
bool sort_by_grade_power(const SEnhanceInfoWithConfig* a, const SEnhanceInfoWithConfig* b) {
    if (a != nullptr && b == nullptr) return true;
    if (a == nullptr || b == nullptr) return false;
    const int ga = adviceGrade(a), gb = adviceGrade(b);
    if (ga != gb) return ga > gb;
    const int32_t pa = advicePower(a), pb = advicePower(b);
    if (pa != pb) return pa > pb;
    if (a->config != nullptr && b->config != nullptr) return a->config->Id < b->config->Id;
    return false;
}

namespace petfight {

bool AdvicePopup::build(const char* layout, const char* name) {
    rootNode = HelpFunc::CreateUINode(layout, true);
    if (rootNode == nullptr) {
        engine::log("%s: %s is missing", name, layout);
        return false;
    }
    addChild(rootNode, 0, name);
    nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); });
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void AdvicePopup::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}

// A panel that the layout lacks is skipped without an error.
void AdvicePopup::fillPanel(const AdvicePanel& panel) {
    engine::Node* node = nodes::child(rootNode, panel.path);
    if (node == nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kPanelLayout)) {
        node->runAction(t);
        t->play("animation0", true);
    }
    if (engine::Node* cell = nodes::child(node, "Panel_1/Item")) {
        // An item id wins over a card; with neither, the cell stays as the layout has it. The four
        // marks are hidden even if the item's config is not found.
        if (panel.itemId != 0) {
            for (const char* c : {"Super", "Type", "Num", "Grade"}) nodes::showAt(cell, c, false);
            if (const auto* item = TableConfigs::get<config::item::BaseItemConfig>(panel.itemId)) {
                nodes::loadFrame(nodes::child(cell, "Icon"), item->Icon);
                // Shows the one frame whose number equals Classification[3]: 4 shows Quality/4,
                // and a value outside 1 to 6 hides all six.
                for (int q = 1; q <= 6; ++q)
                    nodes::showAt(cell, "Quality/" + std::to_string(q), q == item->Classification[3]);
            }
        } else if (panel.card != nullptr) {
            storeview::SetEnhanceItemView(*CEnhanceMgr::Instance(), cell, panel.card, false, true, false);
        }
    }
    nodes::setTextAt(node, "Panel_1/Title", nodes::text(panel.titleText));
    nodes::setTextAt(node, "Panel_1/Tag", nodes::text(panel.tagText));
    // The action is the panel's touch handler, which closes the popup first.
    auto run = [action = panel.action](engine::Ref*, Phase t) {
        if (t == Phase::Ended && action) action();
    };
    // Both buttons get the same handler. It holds its own copy of the action, because the panel
    // passed in is a temporary that is gone by the time of a touch.
    nodes::bindTouchAt(node, "Panel_1/Button_1", run);
    nodes::bindTouchAt(node, "Panel_1/Btn_Enter", run);
}

// When this returns the popup may be destroyed, so callers copy the ids they need into the action
// beforehand and touch no member afterwards. The local copy of the action does not depend on
// anything the removal tears down.
void AdvicePopup::act(const std::function<void()>& action) {
    // The removal may drop the popup's last reference; the action runs after it.
    retain();
    const std::function<void()> keep = action;
    removeFromParentAndCleanup(true);
    if (keep) keep();
    release();
}

void AdvicePopup::openPetGrowth(int team, const SEnhanceInfoWithConfig* pet) {
    engine::Node* h = adviceHub();
    if (h == nullptr) return;
    // An open growth screen is removed first, so that a second one does not pile up under the same
    // name. Without a pet the new window gets id 0.
    h->removeChildByName(kGrowUpName, true);
    const int petId = pet != nullptr ? pet->storeId() : 0;
    if (engine::Node* w = ui::neighbours::WindowMakers::open(kGrowUpName, h, team, petId, 0)) h->addChild(w, 0, kGrowUpName);
}

void AdvicePopup::openEnhance(int cardId) {
    EnhancePanelNameSpace::openEnhancePanelPublic(ENHANCE_PAGE_ABILITY, 2, 0, cardId, nullptr);
}

}  // namespace petfight

// --- the pet popup

CPetFightingUpgradeLevel* CPetFightingUpgradeLevel::create() {
    return engine::createObject<CPetFightingUpgradeLevel>();
}

bool CPetFightingUpgradeLevel::initLayer(const SEnhanceInfoWithConfig* given) {
    if (!build(kLayout, kClassName)) return false;
    // Just the id is kept, as a store sync replaces the records; 0 stands for no pet.
    petId = given != nullptr && given->config != nullptr ? given->config->Id : 0;
    // The flag keeps a repeated initLayer from subscribing twice.
    if (!m_hearing) {
        m_hearing = true;
        // The card store's sync replaces every card whoever asked for it: a pet it no longer
        // holds is gone for this popup too.
        m_notices.onStateEvent(&LogicEventSystem::EnhanceInfoUpdate, [this](const LogicEventArgs&) { onCardsUpdate(); });
    }
    refreshUI();
    m_redraw.open();
    return true;
}

// Repaints just the card cell, leaving the texts and button handlers that refreshUI set.
void CPetFightingUpgradeLevel::drawPet() {
    const SEnhanceInfoWithConfig* pet = petRecord();
    engine::Node* cell = nodes::child(rootNode, "Root/Wnd/Advice_2/Panel_1/Item");
    if (pet != nullptr && cell != nullptr) storeview::SetEnhanceItemView(*CEnhanceMgr::Instance(), cell, pet, false, true, false);
}

// Null covers two cases, no pet given and a card no longer held; petId tells them apart.
const SEnhanceInfoWithConfig* CPetFightingUpgradeLevel::petRecord() const {
    const CEnhanceMgr* store = petId != 0 ? CEnhanceMgr::existing() : nullptr;
    return store != nullptr ? store->FindEnhanceInfoByID(petId) : nullptr;
}

void CPetFightingUpgradeLevel::refreshUI() {
    // The panel action calls the button method with Ended, so it passes that method's phase test
    // and takes the same path as a touch.
    fillPanel({"Root/Wnd/Advice_1", kGrowthItem, nullptr, 94025, 94026,
               [this] { onClickUpPetGrowUpButton(nullptr, Phase::Ended); }});
    fillPanel({"Root/Wnd/Advice_2", 0, petRecord(), 94001, 94002,
               [this] { onClickUpPetButton(nullptr, Phase::Ended); }});
}

void CPetFightingUpgradeLevel::onCardsUpdate() {
    // A popup opened without a pet has no card to lose and stays open.
    if (petId == 0 || petRecord() != nullptr) return;
    engine::log("CPetFightingUpgradeLevel: pet card %d is gone from the card store; closing", petId);
    removeFromParentAndCleanup(true);
}

void CPetFightingUpgradeLevel::onClickUpPetGrowUpButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int id = petId;
    // The growth screen gets the pet's record as the store holds it at this moment.
    act([id] {
        const CEnhanceMgr* store = id != 0 ? CEnhanceMgr::existing() : nullptr;
        const SEnhanceInfoWithConfig* p = store != nullptr ? store->FindEnhanceInfoByID(id) : nullptr;
        // Id 0 goes on with a null pet and opens the growth screen without one; a known id whose
        // card is gone stops here, with the popup already closed.
        if (id != 0 && p == nullptr) {
            engine::log("CPetFightingUpgradeLevel: pet card %d is gone from the card store; no growth screen", id);
            return;
        }
        openPetGrowth(CPetFightingModel::Instance()->UseTeamIdx, p);
    });
}

void CPetFightingUpgradeLevel::onClickUpPetButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // -1 marks no pet: the popup still closes, but no enhance panel opens.
    const int card = petId != 0 ? petId : -1;
    act([card] {
        if (card != -1) openEnhance(card);
    });
}

// --- the general popup

CPetFightingUpgradePowder* CPetFightingUpgradePowder::create() {
    return engine::createObject<CPetFightingUpgradePowder>();
}

bool CPetFightingUpgradePowder::initLayer() {
    if (!build(kLayout, kClassName)) return false;
    refreshUI();
    return true;
}

void CPetFightingUpgradePowder::refreshUI() {
    const SEnhanceInfoWithConfig* bestPet = nullptr;
    // The search is skipped when the layout lacks the panel. Owned pets at level 0 are left out of
    // the advice.
    if (nodes::child(rootNode, "Root/Wnd/Advice_1") != nullptr) {
        std::vector<SEnhanceInfoWithConfig*> owned;
        if (const auto* all = CEnhanceMgr::Instance()->GetEnhanceInfosByType(CPetFightingModel::kPetType))
            for (SEnhanceInfoWithConfig* r : *all)
                if (r != nullptr && r->hasCard && r->info.level() != 0) owned.push_back(r);
        korvo_util::sort(owned.begin(), owned.end(), sort_by_grade_power);
        if (!owned.empty()) {
            bestPet = owned.front();
            // The press comes later, so the id is kept for it instead of the record.
            if (bestPet->config != nullptr) advisedPet = bestPet->config->Id;
        }
        fillPanel({"Root/Wnd/Advice_1", 0, bestPet, 94001, 94002,
                   [this] { onClickUpPetButton(nullptr, Phase::Ended); }});
    }
    if (nodes::child(rootNode, "Root/Wnd/Advice_2") != nullptr) {
        const SEnhanceInfoWithConfig* weakest = nullptr;
        int lowest = 0;
        for (const SEnhanceInfoWithConfig* h : CPetFightingModel::Instance()->getAllHeros()) {
            if (h == nullptr || !h->hasCard || h->info.level() == 0) continue;
            const int p = CEnhanceMgr::getHeroFightPower(h);
            // The null test lets the first hero in, since lowest starts at 0. The strict
            // comparison keeps the earlier hero on a tie: powers 500, 300, 300 pick the second.
            if (weakest == nullptr || p < lowest) weakest = h, lowest = p;
        }
        if (weakest != nullptr && weakest->config != nullptr) advisedHero = weakest->config->Id;
        fillPanel({"Root/Wnd/Advice_2", 0, weakest, 94003, 94004,
                   [this] { onClickUpHeroButton(nullptr, Phase::Ended); }});
    }
    fillPanel({"Root/Wnd/Advice_3", kUnlockItem, nullptr, 94005, 94006,
               [this] { onClickUpSiteButton(nullptr, Phase::Ended); }});
    fillPanel({"Root/Wnd/Advice_4", kGrowthItem, nullptr, 94025, 94026,
               [this] { onClickUpPetGrowUpButton(nullptr, Phase::Ended); }});
}

void CPetFightingUpgradePowder::onClickUpPetButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    const int card = advisedPet;
    act([card] { openEnhance(card); });
}

void CPetFightingUpgradePowder::onClickUpHeroButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // Finds the enabled roster row whose Enhance record is the advised hero. If several match, the
    // last one visited is used; if none does, 0 is passed on.
    int rowId = 0;
    for (const auto& [id, conf] :
         TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid())) {
        const auto* r = static_cast<const config::hero::HeroSelectConfig*>(conf);
        if (r->Entity != nullptr && r->Enabled && r->Enhance != nullptr && r->Enhance->Id == advisedHero)
            rowId = id;
    }
    act([rowId] {
        Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(kHeroJump, std::to_string(rowId),
                                                                         nullptr);
    });
}

void CPetFightingUpgradePowder::onClickUpSiteButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    act([] {
        // The hub is looked up after the popup has been removed. Which event is fired depends on
        // whether the team screen is already on the hub at that moment.
        engine::Node* h = adviceHub();
        if (h == nullptr) return;
        if (h->getChildByName(kTeamScreenName) != nullptr)
            ui::common::fireUi(&LogicEventSystem::OpenUnlockSiteView);
        else
            ui::common::fireUi(&LogicEventSystem::CreateUnlockSiteView);
    });
}

void CPetFightingUpgradePowder::onClickUpPetGrowUpButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // No particular pet is advised here, so the growth screen is opened for team 0 with pet id 0.
    act([] { openPetGrowth(0, nullptr); });
}
