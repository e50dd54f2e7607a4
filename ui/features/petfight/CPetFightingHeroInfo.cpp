/*
 * Shows one hero's pet-fight skill in a popup and lets two arrows step it through the stars.
 * initLayer loads the layout, keeps the star and the enhance id and binds the touches; the arrows
 * change only the star, and refreshUI then fills the popup again from those two values. The back
 * key and a touch on Root/Space both remove the popup.
 */
#include "ui/features/petfight/CPetFightingHeroInfo.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/petfight/PetFightRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/PetFightHeroRows.h"
#include "ui/features/petfight/PetFightPopupLayout.h"

using Phase = engine::ui::TouchEventType;

CPetFightingHeroInfo* CPetFightingHeroInfo::create() { return engine::createObject<CPetFightingHeroInfo>(); }

bool CPetFightingHeroInfo::initLayer(int shownStar, int heroEnhanceId) {
    rootNode = petfight::loadPopupLayout(this, kLayout, kClassName);
    if (rootNode == nullptr) return false;
    // A star outside 0 to kMaxStar is pulled to the nearer end, so 7 opens on 5; the arrows keep
    // the same range.
    star = std::clamp(shownStar, 0, kMaxStar);
    enhanceId = heroEnhanceId;
    for (const auto& [path, handler] : {std::pair{"Root/Space", &CPetFightingHeroInfo::onClickCloseButton},
                                        std::pair{"Root/Wnd/Btn_L", &CPetFightingHeroInfo::onClickLeftButton},
                                        std::pair{"Root/Wnd/Btn_R", &CPetFightingHeroInfo::onClickRightButton}})
        nodes::bindTouchAt(rootNode, path, [this, h = handler](engine::Ref* s, Phase t) { (this->*h)(s, t); });
    refreshUI();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void CPetFightingHeroInfo::refreshUI() {
    nodes::showAt(rootNode, "Root/Wnd/Sub", false);
    // Star 3 asks for level 3 * 5 = 15. Without a row for that level the title and the text are
    // emptied, so the previous star's words do not stay.
    const auto* skill = zeph::xconf::TableConfigs::get<config::petfight::HeroPetFightSkillConfig>(
        CPetFightingModel::Instance()->getHeroConfigForEnhance(enhanceId, star * kLevelsPerStar));
    nodes::setTextAt(rootNode, "Root/Wnd/Title", skill != nullptr ? skill->Name : std::string());
    nodes::setTextAt(rootNode, "Root/Wnd/Tips", skill != nullptr ? skill->Description : std::string());
    engine::Node* card = nodes::child(rootNode, "Root/Wnd/Card");
    const auto rows = petfight::lastHeroRows();
    if (auto it = rows.find(enhanceId); it != rows.end()) nodes::loadFrame(nodes::child(card, "Icon"), it->second->Icon);
    nodes::loadFrame(nodes::child(card, "Star"), "star_abil_" + std::to_string(star) + ".png");
    CEnhanceMgr* store = CEnhanceMgr::existing();
    // The name needs both the store and the hero's record with its config; without them the Name
    // node keeps what it showed.
    const SEnhanceInfoWithConfig* record = store != nullptr ? store->FindEnhanceInfoByID(enhanceId) : nullptr;
    if (record != nullptr && record->config != nullptr) nodes::setTextAt(card, "Name", record->config->Name);
}

void CPetFightingHeroInfo::onClickLeftButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // At star 0 a further step stays at 0 and redraws the same skill.
    star = std::max(star - 1, 0);
    refreshUI();
}

void CPetFightingHeroInfo::onClickRightButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    star = std::min(star + 1, kMaxStar);
    refreshUI();
}

void CPetFightingHeroInfo::onClickCloseButton(engine::Ref*, Phase type) {
    if (type == Phase::Ended) removeFromParentAndCleanup(true);
}
