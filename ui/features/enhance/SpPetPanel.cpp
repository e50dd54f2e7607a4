/*
 * Draws a pet's special skill with its current and next effect, looking the pet up afresh in the
 * card store at each draw and each upgrade tap, so that no record pointer is kept between calls.
 * init stores the id and opens the redraw door, which leads to drawPanel; that either fills the
 * layout or swaps it for a touch area of the visible size. Taps go to the upgrade window or to the
 * removal that the back key shares.
 */
#include "ui/features/enhance/SpPetPanel.h"

#include <string>

#include "config/petspecial/PetSpecialRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/HolyPetWndUp.h"
#include "util/NumberDisplay.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace sppetpanel {

// Null for an index outside the table, which is how drawPanel learns there is no effect: with 5
// entries and s = 4 the current one is found, while s + 1 = 5 gives null.
const config::petspecial::SpecialEffectConfig* effectAt(const config::petspecial::SpecialPetConfig* special, int s) {
    if (special == nullptr || s < 0 || static_cast<size_t>(s) >= special->Effects.size()) return nullptr;
    return special->Effects[static_cast<size_t>(s)];
}

// e must not be null; fill returns before this call when there is no effect.
std::string effectText(const config::petspecial::SpecialEffectConfig* e) {
    const std::string value =
        util::getDisplayStr(static_cast<float>(e->Value), e->Decimal, e->Percent, false, e->Decimal ? 0.01f : 1.f);
    return TextFormatUtil::getSingleton()->formatText(e->Description, value);
}

}  // namespace sppetpanel

SpPetPanel* SpPetPanel::createEmpty() { return engine::autoreleased(new SpPetPanel()); }

SpPetPanel* SpPetPanel::create(int petId) {
    SpPetPanel* p = createEmpty();
    return p->init(petId) ? p : nullptr;
}

bool SpPetPanel::init(int petId) {
    if (!engine::Layer::init()) return false;
    // Stored before InitUI opens the redraw door, because drawPanel finds the pet by this id.
    m_petId = petId;
    InitUI();
    return true;
}

void SpPetPanel::InitUI() {
    // The back key closes the panel even when there is nothing to show in it.
    ui::common::addBackKeyListener(this, [this] { onClickHideBtn(nullptr, TouchType::Ended); });
    m_redraw.open();
}

void SpPetPanel::drawPanel() {
    const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(m_petId);
    const auto* special = pet != nullptr && pet->config != nullptr ? pet->config->SpecialPet : nullptr;
    if (special == nullptr) {
        // Nothing to show (no special pet, or the store no longer holds it): a touch anywhere
        // closes the empty panel.
        if (m_root != nullptr) {
            m_root->removeFromParent();
            m_root = nullptr;
            // These point into the tree just removed and must go with it.
            m_skillName = m_skillDes = m_curLevel = m_curDes = m_nextLevel = m_nextDes = nullptr;
        }
        // Redraws can repeat while the pet is absent; the named area is added once and then
        // reused.
        if (getChildByName("Space") != nullptr) return;
        engine::log("SpPetPanel: pet %d is no special pet; the panel is empty", m_petId);
        engine::ui::Layout* area = engine::ui::Layout::create();
        area->setContentSize(engine::Director::getInstance().getVisibleSize());
        area->setTouchEnabled(true);
        nodes::bindTouch(area, this, &SpPetPanel::onClickHideBtn);
        addChild(area, 0, "Space");
        return;
    }
    // The touch area from an earlier empty draw would otherwise stay and close the panel at a
    // touch.
    removeChildByName("Space", true);
    // Layout and touch handlers are set up on the first filled draw; later draws only refill it,
    // so handlers are not bound twice.
    if (m_root == nullptr) {
        m_root = HelpFunc::CreateUINode(kLayout, true);
        if (m_root == nullptr) {
            engine::log("SpPetPanel: %s does not load", kLayout);
            return;
        }
        addChild(m_root, 0, kClassName);
        engine::Node* root = m_root->getChildByName("Root");
        if (root == nullptr) return;
        nodes::bindTouch(root, this, &SpPetPanel::onClickHideBtn);
        m_skillName = root->getChildByPath("Tips/Skill_name");
        m_skillDes = root->getChildByPath("Tips/Skill_des");
        if (engine::Node* up = root->getChildByPath("Tips/level_up_btn"))
            nodes::bindTouch(up, this, &SpPetPanel::onClickUpgradeBtn);
    }
    engine::Node* root = m_root->getChildByName("Root");
    if (root == nullptr) return;
    nodes::setText(m_skillName, special->SkillName);
    nodes::setText(m_skillDes, special->SkillDescription);
    // The sum of both site levels indexes Effects: levels 3 and 2 show Effects[5] as current and
    // Effects[6] as next.
    const int s = CEnhanceMgr::getEnhanceSiteLevel(pet, 0, false) + CEnhanceMgr::getEnhanceSiteLevel(pet, 1, false);
    const auto* cur = sppetpanel::effectAt(special, s);
    const auto* next = sppetpanel::effectAt(special, s + 1);
    auto fill = [root](const char* block, const config::petspecial::SpecialEffectConfig* e, int level,
                       engine::Node*& levelText, engine::Node*& desText) {
        engine::Node* b = root->getChildByPath(block);
        levelText = b != nullptr ? b->getChildByName("Skill_des_0") : nullptr;
        desText = b != nullptr ? b->getChildByName("Skill_des_0_0") : nullptr;
        nodes::show(b, e != nullptr);
        if (e == nullptr) return;
        nodes::setText(levelText,
                       TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLevel), std::to_string(level)));
        nodes::setText(desText, sppetpanel::effectText(e));
    };
    fill("Tips/Skill1", cur, s, m_curLevel, m_curDes);
    fill("Tips/Skill2", next, s + 1, m_nextLevel, m_nextDes);
    // No next effect means the table ends here, so the way to the upgrade window is hidden as
    // well.
    nodes::show(root->getChildByPath("Tips/FileNode_2"), next != nullptr);
    nodes::show(root->getChildByPath("Tips/level_up_btn"), next != nullptr);
}

void SpPetPanel::onClickUpgradeBtn(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const SEnhanceInfoWithConfig* pet = CEnhanceMgr::Instance()->FindEnhanceInfoByID(m_petId);
    if (pet == nullptr || pet->config == nullptr || pet->config->SpecialPet == nullptr) return;
    const int l1 = CEnhanceMgr::getEnhanceSiteLevel(pet, 0, false);
    const int l2 = CEnhanceMgr::getEnhanceSiteLevel(pet, 1, false);
    // Site 1 is raised until it reaches level 10, then site 2: levels 10 and 3 open the window for
    // site 2 at level 3. Sites count from 1 here, while getEnhanceSiteLevel takes 0 and 1.
    const int site = l1 < 10 ? 1 : 2;
    // Opened on the pet's id and its site: the costs are the pet's own, looked up again by a copy.
    engine::Node* window = ui::neighbours::WindowMakers::open(HolyPetWndUp::kClassName, this, m_petId, site,
                                                              site == 1 ? l1 : l2, false);
    if (window != nullptr) addChild(window, 0, "pHolyPetWndUp");
}

void SpPetPanel::onClickHideBtn(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    // The parent's reference may be the last one; keep holds the panel until the handler is done.
    engine::RefPtr<SpPetPanel> keep(this);
    removeFromParentAndCleanup(true);
}
