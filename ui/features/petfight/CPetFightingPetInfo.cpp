#include "ui/features/petfight/CPetFightingPetInfo.h"

#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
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

namespace {

const engine::Color4B kHasDimension{39, 98, 157, 255};
const engine::Color4B kLacksDimension{88, 118, 131, 255};

}  // namespace

CPetFightingPetInfo* CPetFightingPetInfo::create() { return engine::createObject<CPetFightingPetInfo>(); }

bool CPetFightingPetInfo::initLayer(int petId) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    // Without a pet the popup shows its layout alone.
    m_petId = petId;
    nodes::bindTouchAt(rootNode, "Root/Space", this, &CPetFightingPetInfo::onClickCloseButton);
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    // What the pet's draw sets: with no pet to draw, these go back to the layout's own.
    using Keep = ui::common::LayoutLook::Keep;
    m_layoutTexts.readAt(rootNode,
                         {"Root/Wnd/Title", "Root/Wnd/Tips", "Root/Wnd/Power", "Root/Wnd/PetClass/Cell_1/Num",
                          "Root/Wnd/PetClass/Cell_2/Num", "Root/Wnd/PetClass/Cell_3/Num", "Root/Wnd/PetClass/Cell_4/Num"},
                         Keep::kTexts);
    m_layoutIcon.readAt(rootNode,
                        {"Root/Wnd/Item/Item/Grade", "Root/Wnd/Item/Item/Quality", "Root/Wnd/Item/Item/Slot_1",
                         "Root/Wnd/Item/Item/Slot_2", "Root/Wnd/Item/Panel_Star", "Root/Wnd/Item/Level"},
                        Keep::kVisibility);
    // A pet the cards' sync or a clear took away leaves the popup open on its id, drawn as the
    // layout until the pet is back: a copy opened on the id then draws the same.
    m_redraw.open();
    return true;
}

const SEnhanceInfoWithConfig* CPetFightingPetInfo::shownPet() const {
    CEnhanceMgr* store = CEnhanceMgr::existing();
    return store != nullptr ? store->FindEnhanceInfoByID(m_petId) : nullptr;
}

void CPetFightingPetInfo::drawPet() {
    const SEnhanceInfoWithConfig* pet = shownPet();
    CPetFightingModel& m = *CPetFightingModel::Instance();
    engine::Node* wnd = nodes::child(rootNode, "Root/Wnd");
    const auto* data = pet != nullptr && pet->config != nullptr ? CPetFightingModel::getPetData(pet) : nullptr;
    if (data == nullptr) m_layoutTexts.putBack(rootNode);
    if (pet == nullptr) m_layoutIcon.putBack(rootNode);
    if (data != nullptr) {
        // A skill level outside the row's list, or an entry without its skill, keeps the texts.
        if (const auto* skill = petfight::currentSkill(pet, *data)) {
            nodes::setTextAt(wnd, "Title", pet->config->Name);
            nodes::setTextAt(wnd, "Tips", skill->Name + ": " + skill->Description);
        }
        const CPetFightingModel::Dimensional d = m.getEnhanceDimensional(pet);
        const float values[4] = {d.speed, d.defence, d.dodge, d.morale};
        const int bases[4] = {data->ClassValue1, data->ClassValue2, data->ClassValue3, data->ClassValue4};
        for (int i = 0; i < 4; ++i) {
            engine::Node* num = nodes::child(wnd, "PetClass/Cell_" + std::to_string(i + 1) + "/Num");
            nodes::setText(num, std::to_string(korvo_util::saturatingToInt(values[i])));
            if (auto* text = dynamic_cast<engine::ui::Text*>(num))
                text->setTextColor(bases[i] >= 1 ? kHasDimension : kLacksDimension);
        }
        // The record is read, never changed; the store's power lookup takes it as its own.
        auto* record = const_cast<SEnhanceInfoWithConfig*>(pet);
        nodes::setTextAt(rootNode, "Root/Wnd/Power",
                         TextFormatUtil::getSingleton()->formatTextList(
                             nodes::text(kTextPower),
                             {std::to_string(CEnhanceMgr::Instance()->getEnhanceFightPower(record))}));
    }
    storeview::setPetIcon(m, nodes::child(rootNode, "Root/Wnd/Item"), pet, false, true, false, false, false);
}

void CPetFightingPetInfo::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}
