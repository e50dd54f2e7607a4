/*
 * Draws cards from enhance records onto existing screen nodes, with three fillers that build on
 * each other: the site cell fills itself through the large card, and the large card fills its
 * "Item" child through the small cell. Levels, site levels and quality come from CEnhanceMgr,
 * pictures and names from the config rows, and trial and offer periods are judged against the
 * CTimeMgr clock at the time of the fill. Nodes may be filled again with another card, so what one
 * fill leaves behind, such as the shine timeline on a cell, is found again by tag or name and
 * reused or stopped.
 */
#include "ui/store/EnhanceCards.h"

#include <algorithm>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/StoreNodes.h"

namespace storeview {

namespace {

using engine::Node;
using Record = SEnhanceInfoWithConfig;

// A site counts as full at exactly this level, and the shine needs both sites there.
constexpr int kMaxSiteLevel = 10;
// The tag of the looping shine a card with both sites full runs on its cell.
constexpr int kShineTag = 0x5e1;
constexpr int kPetType = 105;

// The clock is in milliseconds, the unit that validtime and the parsed offer times are compared
// in.
int64_t nowMs() { return CTimeMgr::Instance()->GetCurTime(); }
// The end is exclusive: a trial valid to 5000 still runs at 4999 and is over at 5000.
bool trialRuns(const Record* r) { return nowMs() < r->info.validtime(); }

void setFrame(Node* n, const std::string& frame) {
    if (n != nullptr) nodes::loadFrame(n, frame);
}

// The worn skin's card of an owned, levelled card; null when none is worn or its row is gone.
const config::skill::EnhanceConfig* wornSkin(const Record* r) {
    // All of these must hold before the lookup: the card is owned, it has a level, and the skin
    // field is present with an id of at least 1. The null result tells callers to fall back to the
    // card's own icon or name.
    if (!r->hasCard || r->info.level() == 0 || !r->info.has_wearskin() || r->info.wearskin() < 1) return nullptr;
    return zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(r->info.wearskin());
}

// Children "1" to "7" are one picture per quality. Setting all seven each time clears the one left
// by an earlier fill; a quality outside 1 to 7 leaves them all hidden.
void showQuality(Node* parent, int quality) {
    for (int i = 1; i <= 7; ++i) nodes::show(child<Node>(parent, std::to_string(i).c_str()), i == quality);
}

// The shine of a card with both sites full: a particle in place of the placeholder (only the
// first fill finds one, so a refilled cell keeps a single particle) and the looping timeline.
void lightSuper(Node* cell, Node* super, int quality) {
    showQuality(super, quality);
    if (Node* placeholder = super->getChildByName("Particle")) {
        if (engine::ParticleSystem* p = engine::ParticleSystem::create(kSuperParticle)) {
            p->setPositionType(engine::ParticleSystem::PositionType::Grouped);
            // Position and draw order are copied from the placeholder, so this has to happen
            // before it is removed below.
            p->setPosition(placeholder->getPosition());
            super->addChild(p, placeholder->getLocalZOrder(), "SuperParticle");
        } else {
            engine::log("SetEnhanceItemView: %s does not load; no shine particle", kSuperParticle);
        }
        // The placeholder goes even when the particle failed to load, so that failure is logged
        // once for a cell and not tried again on later fills.
        placeholder->removeFromParentAndCleanup(true);
    }
    // Only the shine it ran before: the layout's own timeline on the cell stays, as on a cell
    // filled first.
    cell->stopActionByTag(kShineTag);
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kEnhanceItemCellLayout);
    if (t == nullptr) {
        engine::log("SetEnhanceItemView: no timeline in %s", kEnhanceItemCellLayout);
        return;
    }
    // The tag must be on the timeline before it runs: stopActionByTag finds it by this tag, both
    // on the next full fill and when the cell gets a card that is not full.
    t->setTag(kShineTag);
    cell->runAction(t);
    t->play("animation0", true);
}

// True strictly between the two times: with a start of 1000 and an end of 2000, 1001 and 1999
// count while 1000 and 2000 do not. A card without an offer time has no period.
bool periodRuns(const config::skill::EnhanceConfig* c) {
    if (!c->OfferTime) return false;
    const int64_t start = CTimeMgr::ParseStringTime(c->OfferTime->StartTime);
    const int64_t end = CTimeMgr::ParseStringTime(c->OfferTime->EndTime);
    const int64_t now = nowMs();  // both parsed times are in milliseconds too
    return start < now && now < end;
}

// The size is checked before the entry is read, since an index past the end of a repeated field is
// not allowed. An entry with uid 0 counts as an empty slot.
const char* slotPicture(const pto::logic::EnhanceInfo& info, int entry) {
    const bool carries = entry < info.attacheffect_size() && info.attacheffect(entry).uid() != 0;
    return carries ? "Ver_6/_Ability/pet_slot_1.png" : "Ver_6/_Ability/pet_slot_0.png";
}

// Only cards of the pet type have slots, and trial levels are left out of the count. With one site
// above level 0 only Slot_2 shows, drawn from entry 0; with both, Slot_1 takes entry 0 and Slot_2
// entry 1.
void showSlots(Node* node, const Record* r) {
    Node* slot1 = child<Node>(node, "Slot_1");
    Node* slot2 = child<Node>(node, "Slot_2");
    if (r->config->CardType != kPetType) {
        nodes::show(slot1, false);
        nodes::show(slot2, false);
        return;
    }
    const bool a = CEnhanceMgr::getEnhanceSiteLevel(r, 0, false) > 0;
    const bool b = std::min(CEnhanceMgr::getEnhanceSiteLevel(r, 1, false), kMaxSiteLevel) > 0;
    if (!a && !b) {
        nodes::show(slot1, false);
        nodes::show(slot2, false);
    } else if (a != b) {
        nodes::show(slot1, false);
        nodes::show(slot2, true);
        setFrame(slot2, slotPicture(r->info, 0));
    } else {
        nodes::show(slot1, true);
        nodes::show(slot2, true);
        setFrame(slot1, slotPicture(r->info, 0));
        setFrame(slot2, slotPicture(r->info, 1));
    }
}

std::string text(int id) {
    const char* t = TextConfigLoader::s_pInstance.getTextByID(id);
    // A std::string must not be built from a null pointer, so an unknown text becomes an empty
    // one.
    return t != nullptr ? t : "";
}

}  // namespace

std::string getSiteLvIconPath(int level) {
    if (level < 1 || level > 10) return {};
    return "Ver_6/_Ability/pet_lv_" + std::to_string(level) + ".png";
}

// The checks run upwards, so each band starts where the previous one ended: up to 3 (0 included),
// 4 to 6, 7 to 9, then 10 and above.
std::string getSiteFrameIconPath(int level) {
    if (level <= 3) return "Ver_6/_Ability/card_1.png";
    if (level <= 6) return "Ver_6/_Ability/card_2.png";
    if (level <= 9) return "Ver_6/_Ability/card_3.png";
    return "Ver_6/_Ability/card_4.png";
}

void SetEnhanceItemView(CEnhanceMgr&, Node* node, const Record* record, bool grey, bool, bool superWithTrial) {
    if (node == nullptr || record == nullptr || record->config == nullptr) return;
    nodes::show(child<Node>(node, "Num"), false);
    nodes::show(child<Node>(node, "Type"), false);
    if (Node* icon = child<Node>(node, "Icon")) {
        const config::skill::EnhanceConfig* skin = wornSkin(record);
        setFrame(icon, skin != nullptr ? skin->Icon : record->config->Icon);
        icon->setTag(record->config->Id);
        // `grey` only dims a card the player cannot use. An owned card with a level, a limited
        // free card or a running trial stays bright even when the caller asks for grey.
        const bool usable = (record->info.level() != 0 && record->hasCard) || record->limitFree || trialRuns(record);
        nodes::setBright(icon, !grey || usable);
    }
    const int quality = CEnhanceMgr::cardQuality(record);
    showQuality(child<Node>(node, "Quality"), quality);
    nodes::show(child<Node>(node, "Grade"), false);
    if (Node* super = child<Node>(node, "Super")) {
        // The same trial switch goes to all three calls, so the site count and the two levels are
        // judged on the same basis. Levels 10 and 9 do not shine.
        const bool full = CEnhanceMgr::getEnhanceSiteCount(record, superWithTrial) == 2 &&
                          CEnhanceMgr::getEnhanceSiteLevel(record, 0, superWithTrial) == kMaxSiteLevel &&
                          CEnhanceMgr::getEnhanceSiteLevel(record, 1, superWithTrial) == kMaxSiteLevel;
        super->setVisible(full);
        // A cell filled again with a card no longer full (or another card) drops the shine it
        // ran, as a cell filled first with it never runs one.
        if (full) lightSuper(node, super, quality);
        else node->stopActionByTag(kShineTag);
    }
    // Cell and icon both carry the card's own id, also while the icon shows a worn skin.
    node->setTag(record->config->Id);
}

void SetEnhanceCardView(CEnhanceMgr& store, Node* node, const Record* record, bool grey, bool showSelect, bool showUse,
                        bool showProgress) {
    if (node == nullptr || record == nullptr || record->config == nullptr) return;
    const config::skill::EnhanceConfig* c = record->config;
    SetEnhanceItemView(store, child<Node>(node, "Item"), record, grey, false, false);
    // Hidden first because the node may have shown another card; "Unlock" is turned on again
    // further down, so this must stay ahead of the progress part.
    for (const char* hidden : {"Bar_2", "Unlock", "Tag/Sale"}) nodes::show(child<Node>(node, hidden), false);
    nodes::show(child<Node>(node, "Select"), showSelect);
    nodes::show(child<Node>(node, "Tag/Use"), showUse && record->info.choosedsite() >= 0);
    nodes::show(child<Node>(node, "Tag/Free"), record->limitFree);
    nodes::show(child<Node>(node, "Tag/FreeCard"), trialRuns(record));

    if (Node* name = child<Node>(node, "Name")) {
        const bool skinWorn = record->hasCard && record->info.level() != 0 && record->info.has_wearskin() &&
                              record->info.wearskin() >= 1;
        // A worn skin the tables do not know names the card itself, never the name drawn before.
        const config::skill::EnhanceConfig* skin = skinWorn ? wornSkin(record) : nullptr;
        nodes::setText(name, skin != nullptr ? skin->Name : c->Name);
    }

    // No pieces needed reads as no progress (the store's rule), not a division by zero.
    const float progress = record->needPieces > 0
                               ? static_cast<float>(record->ownPieces) * 100.f / static_cast<float>(record->needPieces)
                               : 0.f;
    // An owned card is never short of pieces, whatever the counts say. For one not owned, 30 of 40
    // pieces is 75 and short, 40 of 40 is 100 and not.
    const bool shortOfPieces = !record->hasCard && progress < 100.f;
    Node* bar = child<Node>(node, "Bar");
    nodes::show(bar, showProgress && shortOfPieces);
    nodes::show(child<Node>(node, "Tag/New"), periodRuns(c));

    if (Node* star = child<Node>(node, "Star")) {
        const int hero = CEnhanceMgr::HeroId(c->CardType);
        // The star is hidden for hero id 0 and for a hero at level 0. A hero without upgrade data
        // keeps the star visible with the picture it already had.
        star->setVisible(hero != 0);
        if (hero > 0) {
            if (const HeroUpgradeInfo* h = HeroUpgradeDataManager::s_Instance.findHero(hero)) {
                star->setVisible(h->lv != 0);
                if (h->lv != 0) setFrame(star, "star_abil_" + std::to_string(h->lv) + ".png");
            }
        }
    }

    // One of three states is drawn: the bar and "own/need" while pieces are missing, the unlock
    // text when there are enough pieces or the card is owned but its level is 0, and neither once
    // it has a level.
    if (showProgress) {
        if (shortOfPieces) {
            if (auto* slider = dynamic_cast<engine::ui::Slider*>(bar))
                slider->setPercent(std::min(100, static_cast<int>(progress)));
            nodes::setTextAt(bar, "Num", std::to_string(record->ownPieces) + "/" + std::to_string(record->needPieces));
        } else if (record->info.level() == 0) {
            Node* unlock = child<Node>(node, "Unlock");
            nodes::show(unlock, true);
            nodes::setText(unlock, text(kTextEnhanceUnlock));
        }
    }

    // With 5 level entries, level 4 is 80 percent and reads "Lv.4/5", level 5 is 100 and reads
    // "MAX". The limit just under 100 leaves room for float rounding. Types above 99, the pet type
    // among them, leave this text untouched.
    if (c->CardType <= 99) {
        if (Node* level = child<Node>(node, "Level")) {
            const uint32_t lv = record->info.level();
            const size_t entries = c->Levels.size();
            if (lv == 0 || entries == 0) {
                // A card without level entries shows no level rather than dividing by zero.
                nodes::setText(level, "");
            } else if (static_cast<float>(lv) * 100.f / static_cast<float>(entries) >= 99.99f) {
                nodes::setText(level, "MAX");
            } else {
                nodes::setText(level, "Lv." + std::to_string(lv) + "/" + std::to_string(entries));
            }
        }
    }

    showSlots(node, record);
    nodes::show(child<Node>(node, "Tag/Repair"), record->info.opentype() == 3);
}

void SetSitePetItemView(CEnhanceMgr& store, Node* node, const config::skill::EnhanceConfig* config, int siteLevel) {
    if (node == nullptr) return;
    // Set ahead of the null check, so an empty site still gets its unknown picture.
    setFrame(child<Node>(node, "Icon"), "tag_unknow.png");
    if (config == nullptr) return;
    if (Node* item = child<Node>(node, "Item")) {
        item->setVisible(true);
        if (Node* icon = child<Node>(item, "Icon")) icon->setOpacity(255);
    }
    // Drawn grey unless usable, without the selection mark, but with the use tag and progress. If
    // the store has no record the card part draws nothing, while the frame and badge below are
    // still set.
    SetEnhanceCardView(store, node, store.FindEnhanceInfoByID(config->Id), true, false, true, true);
    if (auto* button = dynamic_cast<engine::ui::Button*>(node))
        button->loadTextureNormal(getSiteFrameIconPath(siteLevel), engine::ui::TextureResType::Plist);
    if (Node* lv = child<Node>(node, "Lv")) {
        lv->setVisible(true);
        setFrame(lv, getSiteLvIconPath(siteLevel));
    }
}

}  // namespace storeview
