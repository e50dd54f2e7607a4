#include "config/skill/EnhanceRecords.h"
#include "config/TableConfigs.h"
#include "ui/features/enhance/EnhanceWindows.h"

#include "engine/Ref.h"
#include "engine/base/Log.h"

#include "ui/features/enhance/CExpCardGuideView.h"
#include "ui/features/enhance/HolyPetWndUp.h"
#include "ui/features/enhance/ShowSkillGet.h"
#include "ui/features/enhance/SpPetPanel.h"
#include "ui/features/enhance/SwitchAccessoryPet.h"
#include "ui/neighbours/MatchScreensCalls.h"

namespace enhancewindows {

void installEnhanceWindows() {
    namespace kind = ui::neighbours::kind;
    // A card obtained opens whole on its card's id; its row is the table's own.
    ui::neighbours::WindowMakers::installOpening<ShowSkillGet, kind::PetCard>([](int cardId)
                                                                                  -> engine::Node* {
        ShowSkillGet* p = ShowSkillGet::create();
        return p != nullptr && p->initLayer(zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(cardId), cardId)
                   ? p
                   : nullptr;
    });
    ui::neighbours::WindowMakers::install<CExpCardGuideView>([]() -> engine::Node* { return CExpCardGuideView::create(); });
    // The site upgrade opens whole on the pet, its site and the site's level: the costs are the
    // pet's own row, looked up again by a copy.
    ui::neighbours::WindowMakers::installOpening<HolyPetWndUp, kind::PetCard, kind::HolySite, kind::SiteLevel,
                                                 kind::Plain>(
        [](int petId, int site, int siteLevel, bool fromTips) -> engine::Node* {
            const auto* card = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(petId);
            if (card == nullptr) {
                engine::log("HolyPetWndUp: card %d has no record; no window\n", petId);
                return nullptr;
            }
            HolyPetWndUp* w = HolyPetWndUp::create();
            if (w == nullptr) return nullptr;
            const engine::RefPtr<HolyPetWndUp> keep(w);
            return w->initLayer(petId, card->SiteCosts, site, siteLevel, fromTips) ? w : nullptr;
        });
    // The holy-pet switch opens whole on the pet, its site, the site's holy pet and its level.
    ui::neighbours::WindowMakers::installOpening<SwitchAccessoryPet, kind::PetCard, kind::HolySite,
                                                 kind::PetCard, kind::SiteLevel>(
        [](int petId, int site, int holyPetId, int siteLevel) -> engine::Node* {
            SwitchAccessoryPet* w = SwitchAccessoryPet::create();
            return w != nullptr && w->initLayer(petId, site, holyPetId, siteLevel) ? w : nullptr;
        });
    ui::neighbours::WindowMakers::installOpening<SpPetPanel, kind::PetCard>(
        [](int petId) -> engine::Node* { return SpPetPanel::create(petId); });
}

void uninstallEnhanceWindows() {
    ui::neighbours::WindowMakers::remove(ShowSkillGet::kClassName);
    ui::neighbours::WindowMakers::remove(CExpCardGuideView::kClassName);
    ui::neighbours::WindowMakers::remove(HolyPetWndUp::kClassName);
    ui::neighbours::WindowMakers::remove(SwitchAccessoryPet::kClassName);
    ui::neighbours::WindowMakers::remove(SpPetPanel::kClassName);
}

}  // namespace enhancewindows
