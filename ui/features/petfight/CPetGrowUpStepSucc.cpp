/*
 * Shows a pet's step-up as an old and a new cell, with fight power and level limit for both steps.
 * initLayer builds the layout, stores the card id and opens the redraw door, whose callback is
 * initUI. Each initUI run looks the pet up again by that id and takes the step rows at offsets -1
 * and 0 from the pet's present step, so no record or row pointer is kept between draws.
 */
#include "ui/features/petfight/CPetGrowUpStepSucc.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/pet/PetRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/PetFightWidgets.h"

namespace {

using Phase = engine::ui::TouchEventType;

// Turns a step offset from the pet's present step into its config row. An id of 0 or below means
// there is no such step and gives null, so callers must test the result before reading it.
const config::pet::PetStepupConfig* stepRow(const SEnhanceInfoWithConfig* pet, int offset) {
    const int id = CPetFightingModel::Instance()->getStepConfigForId(pet, offset);
    return id > 0 ? zeph::xconf::TableConfigs::get<config::pet::PetStepupConfig>(id) : nullptr;
}

void hideMarks(engine::Node* cell) {
    for (const char* name : {"Lock", "Empty", "Select"}) nodes::show(nodes::child(cell, name), false);
}

}  // namespace

CPetGrowUpStepSucc* CPetGrowUpStepSucc::create() { return engine::createObject<CPetGrowUpStepSucc>(); }

// Returns false only when the layout is missing, and then nothing has been added to the popup. A
// missing close area or timeline is tolerated.
bool CPetGrowUpStepSucc::initLayer(int petCardId) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetGrowUpStepSucc: %s is missing; no popup", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    petId = petCardId;
    if (!nodes::bindTouchAt(rootNode, "Root/Space", [this](engine::Ref* s, Phase t) { onClickCloseButton(s, t); }))
        engine::log("CPetGrowUpStepSucc: the layout has no Root/Space; only the back key closes it");
    // Opened after rootNode and petId are set, because initUI reads both.
    m_redraw.open();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout)) {
        rootNode->runAction(t);
        t->play("animation0", false);
    }
    // The back key reuses the touch handler with a null sender, which the handler does not read,
    // and with Ended, the one phase it acts on.
    ui::common::addBackKeyListener(this, [this] { onClickCloseButton(nullptr, Phase::Ended); });
    return true;
}

void CPetGrowUpStepSucc::initUI() {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    // Card id 0 stands for no pet and skips the lookup. A missing store ends in the same early
    // return, which leaves the texts and icons of the last draw in place.
    const SEnhanceInfoWithConfig* pet = store != nullptr && petId != 0 ? store->FindEnhanceInfoByID(petId) : nullptr;
    if (pet == nullptr) {
        if (petId != 0) engine::log("CPetGrowUpStepSucc: pet card %d is gone from the card store; not redrawn", petId);
        return;
    }
    CPetFightingModel& model = *CPetFightingModel::Instance();
    const config::pet::PetStepupConfig* old = stepRow(pet, -1);
    const config::pet::PetStepupConfig* now = stepRow(pet, 0);

    if (engine::Node* cell = nodes::child(rootNode, "Root/Panel_Pet/Pet_Old")) {
        hideMarks(cell);
        engine::Node* icon = cell->getChildByName("Icon");
        storeview::setPetIcon(model, icon, pet, false, false, false, false, false);
        // Stars and level are written after setPetIcon, so the old step's star count is the last
        // one drawn here. With no row at offset -1 the pattern is not redrawn.
        if (engine::Node* stars = nodes::child(icon, "Panel_Star")) {
            stars->setVisible(true);
            if (old != nullptr) storeview::drawStarPattern(stars, old->Stars);
        }
        if (engine::Node* level = nodes::child(icon, "Level")) {
            level->setVisible(true);
            nodes::setText(level, "Lv." + std::to_string(pet->growthLv));
        }
    }
    if (engine::Node* cell = nodes::child(rootNode, "Root/Panel_Pet/Pet_New")) {
        hideMarks(cell);
        storeview::setPetIcon(model, cell->getChildByName("Icon"), pet, false, false, false, false, true);
    }

    // The record is the store's own; reading its power only fills the store's cache.
    const int power = store->getEnhanceFightPower(const_cast<SEnhanceInfoWithConfig*>(pet));
    // Both rows are needed for the difference. With a power of 5000 and rows of 1200 and 1500 the
    // texts read 5000 and 5300; a row value that drops counts as 0, so the second number is never
    // below the first.
    if (old != nullptr && now != nullptr) {
        nodes::setTextAt(rootNode, "Root/Panel_Tag_1/Num_Old", std::to_string(power));
        nodes::setTextAt(rootNode, "Root/Panel_Tag_1/Num_New",
                         std::to_string(power + std::max(0, now->FightPower - old->FightPower)));
    }
    // The level limits depend on one row each, so one can be written while the other keeps its
    // text.
    if (old != nullptr) nodes::setTextAt(rootNode, "Root/Panel_Tag_2/Num_Old", std::to_string(old->MaxLevel));
    if (now != nullptr) nodes::setTextAt(rootNode, "Root/Panel_Tag_2/Num_New", std::to_string(now->MaxLevel));
}

// Acts on the release only. Removal comes last because it can free the popup, after which no
// member may be touched.
void CPetGrowUpStepSucc::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    removeFromParentAndCleanup(true);
}
