// The pet tab's holy-pet sites: the two site buttons with their shine frame, the fight-power
// line, the tips panel of the selected site, the pet-up button and the pet-up guide's steps.
#include <string>

#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowPlaces.h"
#include "ui/store/EnhanceCards.h"
#include "util/TextFormatUtil.h"

namespace holysites {

constexpr int kTextPower = 1210;
// Text id of the tip onClickPetUp shows once both site levels are above 9.
constexpr int kTextBothFull = 1560;

// A card with hasCard set but level 0 counts as not owned, so its fight power goes to Power_Locked
// instead of Power.
bool ownedHoly(const SEnhanceInfoWithConfig* r) { return r != nullptr && r->hasCard && r->info.level() != 0; }

// The cast gives null for a missing node and for a node that is not a Button, and the call then
// does nothing, so callers can pass a lookup result straight in.
void setButtonFrame(engine::Node* button, const std::string& frame) {
    if (auto* b = dynamic_cast<engine::ui::Button*>(button)) b->loadTextureNormal(frame, engine::ui::TextureResType::Plist);
}

std::string format(int textId, const std::string& value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(textId), value);
}

}  // namespace holysites

// Redraws the sites first, then the fight-power line. Power and Power_Locked are never shown
// together, and only the shown one gets the new text, so the hidden one may still hold an older
// number.
void EnhancePanel::refreshAccessoryPetUIs(SEnhanceInfoWithConfig* card) {
    if (card == nullptr) return;
    refreshAccessoryPetUIs_(card);
    const std::string line = holysites::format(holysites::kTextPower, std::to_string(store().getEnhanceFightPower(card)));
    const bool own = holysites::ownedHoly(card);
    engine::Node* power = m_info != nullptr ? m_info->getChildByName("Power") : nullptr;
    engine::Node* locked = m_info != nullptr ? m_info->getChildByName("Power_Locked") : nullptr;
    nodes::show(power, own);
    nodes::show(locked, !own);
    nodes::setText(own ? power : locked, line);
}

// Counts the sites with a level above 0 and draws one of three states: both locked, one open
// beside one locked, or both open. The shine comes last, from whether each site's entry holds a
// non-zero uid.
void EnhancePanel::refreshAccessoryPetUIs_(const SEnhanceInfoWithConfig* card) {
    if (card == nullptr || m_info == nullptr) return;
    const pto::logic::EnhanceInfo info = card->info;
    const int l1 = CEnhanceMgr::getEnhanceSiteLevel(info, 0, true);
    const int l2 = CEnhanceMgr::getEnhanceSiteLevel(info, 1, true);
    // Runs ahead of the cases below, so their early returns still leave the site nodes shown or
    // hidden to suit the current card.
    showHolyPetNode(m_relations.count(m_curEnhanceId) != 0);
    // Undoes what showAccessPet draws: it hides Item and Lv, which showAccessPet turns on again
    // for an open site. Anything added to one of the two needs its counterpart in the other,
    // because the same nodes are reused from card to card.
    auto drawLocked = [this](int site) {
        engine::Node* slot = m_info->getChildByPath("HolyPet/Slot_" + std::to_string(site));
        if (slot == nullptr) return;
        holysites::setButtonFrame(slot, storeview::getSiteFrameIconPath(0));
        nodes::loadFrame(slot->getChildByName("Icon"), "tag_locked.png");
        nodes::show(slot->getChildByName("Item"), false);
        nodes::show(slot->getChildByName("Lv"), false);
    };
    // Each comparison adds 0 or 1, so levels 3 and 0 give 1 and levels 3 and 5 give 2.
    const int opened = (l1 > 0) + (l2 > 0);
    if (opened == 0) {
        drawLocked(1);
        drawLocked(2);
        setHolyPetShine(false, false, false);
    } else if (opened == 1) {
        // Entry 0 is read next, so a card without entries leaves here and the slots keep their
        // last drawing.
        if (info.attacheffect_size() == 0) return;
        const pto::logic::EnhanceInfo_AttachEffect& e = info.attacheffect(0);
        showAccessPet(e, l1);
        const bool filled = e.has_uid() && e.uid() != 0;
        if (e.site() == 2) {
            drawLocked(1);
            setHolyPetShine(false, filled, false);
        } else if (e.site() == 1) {
            drawLocked(2);
            setHolyPetShine(filled, false, false);
        }
    } else {
        if (info.attacheffect_size() < 2) return;
        showAccessPet(info.attacheffect(0), l1);
        showAccessPet(info.attacheffect(1), l2);
        // bothFull starts true and a level of 9 or less clears it. Levels 10 and 10 keep it true,
        // while 10 and 9 make it false once both sites have been visited.
        bool filled1 = false, filled2 = false, bothFull = true;
        for (const pto::logic::EnhanceInfo_AttachEffect& e : info.attacheffect()) {
            if (e.site() != 1 && e.site() != 2) continue;
            const bool filled = e.has_uid() && e.uid() != 0;
            (e.site() == 1 ? filled1 : filled2) = filled;
            if ((e.site() == 1 ? l1 : l2) <= 9) bothFull = false;
        }
        setHolyPetShine(filled1, filled2, bothFull);
    }
}

// The site nodes and Root/Info/Back are opposites: showing one group hides the other, so they must
// be switched together.
void EnhancePanel::showHolyPetNode(bool show) {
    if (m_info == nullptr) return;
    nodes::show(m_info->getChildByPath("HolyPet/Slot_1"), show);
    nodes::show(m_info->getChildByPath("HolyPet/Slot_2"), show);
    nodes::show(m_info->getChildByPath("HolyPet/Slot"), show);
    nodes::show(at("Root/Info/Back"), !show);
}

// Picks the children of the shine frame by name. No filled site shows "0"; site 1 alone shows "1";
// both filled shows "1" and "2" together, or just "3" when bothFull is also true. With a single
// filled site bothFull has no effect.
void EnhancePanel::setHolyPetShine(bool filled1, bool filled2, bool bothFull) {
    engine::Node* shine = m_info != nullptr ? m_info->getChildByPath("HolyPet/Slot") : nullptr;
    if (shine == nullptr) return;
    const bool both = filled1 && filled2;
    nodes::show(shine->getChildByName("0"), !filled1 && !filled2);
    nodes::show(shine->getChildByName("1"), filled1 && !(both && bothFull));
    nodes::show(shine->getChildByName("2"), filled2 && !(both && bothFull));
    nodes::show(shine->getChildByName("3"), both && bothFull);
}

// Draws one open site into the slot named by the entry's own site number. A level of -1 means the
// entry's sitelevel is used; another value takes its place. Entries for sites other than 1 and 2
// are ignored.
void EnhancePanel::showAccessPet(const pto::logic::EnhanceInfo_AttachEffect& entry, int level) {
    if ((entry.site() != 1 && entry.site() != 2) || m_info == nullptr) return;
    if (level == -1) level = entry.sitelevel();
    engine::Node* slot = m_info->getChildByPath("HolyPet/Slot_" + std::to_string(entry.site()));
    if (slot == nullptr) return;
    nodes::loadFrame(slot->getChildByName("Icon"), "tag_unknow.png");
    engine::Node* item = slot->getChildByName("Item");
    nodes::show(item, true);
    if (item != nullptr)
        if (engine::Node* icon = item->getChildByName("Icon")) icon->setOpacity(255);
    const int holy = entry.has_uid() ? static_cast<int>(entry.uid()) : 0;
    // An entry whose uid has no EnhanceConfig record hides Item again, but the frame and the level
    // badge below are still drawn, so the site reads as open and empty.
    if (zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(holy) == nullptr)
        nodes::show(item, false);
    else
        storeview::SetEnhanceCardView(store(), slot, store().FindEnhanceInfoByID(holy), true, false, true, true);
    holysites::setButtonFrame(slot, storeview::getSiteFrameIconPath(level));
    if (engine::Node* lv = slot->getChildByName("Lv")) {
        lv->setVisible(true);
        nodes::loadFrame(lv, storeview::getSiteLvIconPath(level));
    }
}

// Hiding stops after the two nodes are switched. Showing redraws the panel in passes: the defaults
// first, then the entry whose site equals m_selectedSite, so m_selectedSite must be set before
// this call.
void EnhancePanel::showHolyPetTipsUIButton(bool show) {
    if (m_info == nullptr) return;
    nodes::show(m_info->getChildByPath("HolyPet/ToolTips"), show);
    nodes::show(m_info->getChildByPath("HolyPet/Space"), show);
    if (!show) return;
    const SEnhanceInfoWithConfig* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (card == nullptr) return;
    const pto::logic::EnhanceInfo info = card->info;
    // This pass clears what the previously selected site left behind. If no entry matches the
    // selected site, its result is what the player sees.
    showHolyPetTipsUIButton_(info, pto::logic::EnhanceInfo_AttachEffect(), -1, true);
    for (int i = 0; i < info.attacheffect_size(); ++i)
        if (info.attacheffect(i).site() == m_selectedSite) showHolyPetTipsUIButton_(info, info.attacheffect(i), i, false);
}

// Fills the tips panel for one of three cases: defaults, an entry without a pet, or an entry with
// one. The lines after the cases run in each pass, so a later pass overwrites the level shown by
// the defaults pass.
void EnhancePanel::showHolyPetTipsUIButton_(const pto::logic::EnhanceInfo& info, const pto::logic::EnhanceInfo_AttachEffect& entry, int index,
                                            bool defaults) {
    engine::Node* tips = m_info != nullptr ? m_info->getChildByPath("HolyPet/ToolTips") : nullptr;
    if (tips == nullptr) return;
    auto in = [tips](const char* path) { return tips->getChildByPath(path); };
    // The defaults pass comes with index -1, which is no entry position, so it takes level 0 and
    // counts as locked without asking for a site level.
    const int level = index < 0 ? 0 : CEnhanceMgr::getEnhanceSiteLevel(info, index, true);
    const bool locked = level < 1;
    const int holy = entry.has_uid() ? static_cast<int>(entry.uid()) : 0;
    if (defaults) {
        nodes::setText(in("Root/Name"), nodes::text(1129));
        nodes::show(in("Root/Item"), false);
        nodes::setText(in("Root/Tips"), nodes::text(1100));
        nodes::setText(in("Root/Btn_Switch/Tag"), nodes::text(1130));
    } else if (holy < 1) {
        // Root/Item is not touched here because the defaults pass, run just before, has already
        // hidden it. Calling this case alone would leave an earlier pet's picture in place.
        nodes::setText(in("Root/Name"), nodes::text(1129));
        nodes::setText(in("Root/Tips"), nodes::text(1100));
        nodes::setText(in("Root/Btn_Switch/Tag"), nodes::text(1127));
    } else {
        const SEnhanceInfoWithConfig* pet = store().FindEnhanceInfoByID(holy);
        const SEnhanceInfoWithConfig* card = store().FindEnhanceInfoByID(m_curEnhanceId);
        if (pet != nullptr && pet->config != nullptr) nodes::setText(in("Root/Name"), pet->config->Name);
        nodes::show(in("Root/Item"), true);
        storeview::SetEnhanceCardView(store(), in("Root"), pet, true, false, true, true);
        // The strength list belongs to the current card's first level entry, while the description
        // belongs to the attached pet. A null link in this chain leaves the default tips text
        // standing.
        if (pet != nullptr && pet->config != nullptr && card != nullptr && card->config != nullptr &&
            !card->config->Levels.empty() && card->config->Levels.front() != nullptr &&
            card->config->Levels.front()->SkillEntry != nullptr) {
            const auto& values = card->config->Levels.front()->SkillEntry->AttachStrength;
            std::string line;
            // With four values, level 3 reads index 2, while level 5 is past the end and leaves
            // the line empty, which clears the tips text.
            if (level <= static_cast<int>(values.size())) {
                // Level 0 reads the first entry; an empty list has none to read.
                const int at = level > 0 ? level - 1 : 0;
                if (at < static_cast<int>(values.size())) {
                    const int v = values[static_cast<size_t>(at)];
                    // A value up to 100 is put into the text beside the description; from 101 on
                    // the description stands alone.
                    line = v <= 100 ? TextFormatUtil::getSingleton()->formatText(nodes::text(1136),
                                                                                pet->config->Description,
                                                                                std::to_string(v))
                                    : pet->config->Description;
                }
            }
            nodes::setText(in("Root/Tips"), line);
        }
        nodes::setText(in("Root/Btn_Switch/Tag"), nodes::text(locked ? 1130 : 1128));
    }
    nodes::setText(in("Root/SlotLv"), holysites::format(1102, std::to_string(level)));
    if (engine::Node* lv = in("Root/Slot/Lv")) {
        lv->setVisible(!locked);
        if (!locked) nodes::loadFrame(lv, storeview::getSiteLvIconPath(level));
    }
    nodes::setText(in("Root/SlotInfo"), "");
    nodes::setText(in("Root/Btn_Up/Tag"), nodes::text(1131));
}

const ui::neighbours::WindowPlace kSiteWindowPlace =
    ui::neighbours::ownerPlace<EnhancePanel>("HolyPetWndUp", "pHolyPetWndUp", 0);
// addPetUpGuide uses the name here to find the old view and the className to make the new one.
const ui::neighbours::WindowPlace kPetUpGuidePlace =
    ui::neighbours::ownerPlace<EnhancePanel>("PetUpGuideView", "pPetUpGuideView", 10);

void EnhancePanel::openSiteWindow(int site, int level, bool fromTips) {
    engine::Node* window =
        ui::neighbours::WindowMakers::open(kSiteWindowPlace.className, this, m_curEnhanceId, site, level, fromTips);
    if (window == nullptr) return;
    // Holds a reference until this method returns, so the window stays alive while addSideWindow
    // works on it.
    engine::RefPtr<Node> keep(window);
    addSideWindow(window, kSiteWindowPlace);
}

// Raises site 1 until its level passes 9, then site 2. Levels 9 and 0 open site 1, 10 and 4 open
// site 2 at level 4, and 10 and 10 only show a tip. The lookups count sites from 0, the window
// from 1.
void EnhancePanel::onClickPetUp(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    const SEnhanceInfoWithConfig* card = store().FindEnhanceInfoByID(m_curEnhanceId);
    if (card == nullptr || !clickBtnMessage(card, 1)) return;
    const int s1 = CEnhanceMgr::getEnhanceSiteLevel(card, 0, false);
    const int s2 = CEnhanceMgr::getEnhanceSiteLevel(card, 1, false);
    if (s1 <= 9)
        openSiteWindow(1, s1, false);
    else if (s2 > 9)
        MessageTip::CreateTips(nodes::text(holysites::kTextBothFull));
    else
        openSiteWindow(2, s2, false);
}

void EnhancePanel::addPetUpGuide() {
    // Removing the old view first keeps a repeated call from stacking two guides.
    removeChildByName(kPetUpGuidePlace.name, true);
    if (engine::Node* guide = ui::neighbours::WindowMakers::make(kPetUpGuidePlace.className))
        addSideWindow(guide, kPetUpGuidePlace);
}

// Replays the player's action for a guide step; arguments that are not IntArgs and step numbers
// without a case are ignored.
void EnhancePanel::onPetUpGuideClicked(const LogicEventArgs& args) {
    const auto* step = dynamic_cast<const IntArgs*>(&args);
    if (step == nullptr) return;
    switch (step->value) {
        case 2:
            m_selectedSite = 1;
            showHolyPetTipsUIButton(true);
            break;
        // The handler is called directly as if a touch had ended. It gets a null sender, so it
        // cannot depend on which button was pressed.
        case 3: onWndUpButton(nullptr, TouchType::Ended); break;
        case 6: onClickSwitchPetButton(nullptr, TouchType::Ended); break;
        case 8: closePanel(); break;
        default: break;
    }
}
