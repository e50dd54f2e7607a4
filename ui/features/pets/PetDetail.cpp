/*
 * Shows one pet's icon, name and description, redrawn from the pet store rather than kept from an
 * earlier draw. The window holds just the pet's id; initLayer stores it and then opens the redraw
 * door, and drawPet looks the record up by that id at each run. A draw replaces the whole node
 * tree, so touch handlers are bound again each time and nodes taken from an earlier draw must not
 * be kept.
 */
#include "ui/features/pets/PetDetail.h"

#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/PetFightWidgets.h"

PetDetail* PetDetail::create() { return engine::createObject<PetDetail>(); }

bool PetDetail::initLayer(int petId) {
    m_petId = petId;
    ui::common::addBackKeyListener(this, [this] { close(); });
    // The door opens after m_petId is set, because drawPet reads it; opened earlier, a draw could
    // look up pet 0.
    m_redraw.open();
    return true;
}

void PetDetail::drawPet() {
    // Built from its layout at each draw: the icon cell keeps nothing of a record drawn before.
    if (rootNode != nullptr) rootNode->removeFromParentAndCleanup(true);
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("PetDetail: %s does not load; the popup is empty", kLayout);
        return;
    }
    addChild(rootNode, 0, kClassName);
    auto onClose = [this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(rootNode, "Wnd/Btn_Close", onClose);
    nodes::bindTouchAt(rootNode, "Space", onClose);
    CEnhanceMgr* store = CEnhanceMgr::existing();
    const SEnhanceInfoWithConfig* record = store != nullptr ? store->FindEnhanceInfoByID(m_petId) : nullptr;
    if (engine::Node* cell = rootNode->getChildByPath("Wnd/Main/Item"))
        storeview::setPetIcon(*CPetFightingModel::Instance(), cell, record, false, true, false, false, false);
    if (record != nullptr && record->config != nullptr) {
        nodes::setTextAt(rootNode, "Wnd/Title", record->config->Name);
        nodes::setTextAt(rootNode, "Wnd/Main/Tips", record->config->Description);
    }
}

void PetDetail::onClickCloseButton(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) close();
}

void PetDetail::close() {
    // Leaving the parent may release the last reference; keep holds the popup alive until this
    // method has returned.
    engine::RefPtr<PetDetail> keep(this);
    removeFromParentAndCleanup(true);
}
