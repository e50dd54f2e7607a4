// The holy-pet site windows against hostile enhance messages: after one control byte the input
// is decoded as an SOPerateEnhanceResult (even) or an SSyncEnhanceInfo (odd) and handed to the
// card store's handler while the ability window stands open on its pet tab with the site
// upgrade window and the switch window over it; then a frame runs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "config/TableRows.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/Director.h"
#include "fuzz/RoomFuzzStage.h"
#include "logic/logic.pb.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/HolyPetWndUp.h"
#include "ui/features/enhance/SwitchAccessoryPet.h"

namespace {

using configrows::row;
constexpr int kPet = 3000170;

// One pet with priced sites and two holy pets related to it.
engine::Scene* setUp() {
    engine::Scene* scene = roomfuzz::stage();
    using config::skill::EnhanceSiteConsumeConfig;
    using config::skill::EnhanceSiteConsumeIndexConfig;
    auto* index = row<EnhanceSiteConsumeIndexConfig>(1016);
    for (int s = 0; s < 2; ++s) {
        auto site = std::make_unique<EnhanceSiteConsumeIndexConfig::SiteConsumeConfig>();
        for (int l = 0; l <= 9; ++l) {
            auto* cost = row<EnhanceSiteConsumeConfig>(7000000 + s * 100 + l);
            auto cell = std::make_unique<EnhanceSiteConsumeConfig::ConsumeCell>();
            cell->ItemId = 10110;
            cell->Count = 100 * (l + 1);
            cost->Cells.push_back(std::move(cell));
            if (l == 0) site->OpenCost = cost;
            else site->LevelUpCosts.push_back(cost);
        }
        index->Sites.push_back(std::move(site));
    }
    int next = 1;
    for (auto [id, type] : {std::pair{kPet, 105}, std::pair{3100170, 106}, std::pair{3110170, 106}}) {
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardType = type;
        c->CardClass = type;
        c->ListState = 1;
        auto* level = row<config::skill::EnhanceLevelConfig>(9000000 + next++);
        level->Card = c;
        level->Costs = {3, 6, 100, 0, 0};
        level->PourCount = 1;
        c->Levels.push_back(level);
        if (id == kPet) c->SiteCosts = index;
        else {
            auto* r = row<config::skill::HolyEnhanceRelationConfig>(id + 5);
            r->Master = row<config::skill::EnhanceConfig>(kPet);
            r->Slave = c;
        }
    }
    CEnhanceMgr::Instance();
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = setUp();
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto* panel = dynamic_cast<EnhancePanel*>(scene->getChildByName(EnhancePanel::kName));
    if (panel == nullptr) {
        // As the lobby's press on its pet button opens it.
        tresk::testsupport::asPressOf(scene, [] {
            EnhancePanelNameSpace::openEnhancePanelPublic(ENHANCE_PAGE_ABILITY, 2, 0, kPet, scene);
        });
        panel = dynamic_cast<EnhancePanel*>(scene->getChildByName(EnhancePanel::kName));
        if (panel == nullptr) __builtin_trap();
    }
    // The two site windows as the panel's presses on a site open them, on the site, level and
    // holy pet the control byte picks.
    if (panel->getChildByName("pHolyPetWndUp") == nullptr) {
        tresk::testsupport::asPressOf(panel, [panel, c = data[0]] {
            HolyPetWndUp* up = ui::neighbours::openWindow<HolyPetWndUp>(
                panel,
                [](int petId, int site, int level, bool fromTips) -> HolyPetWndUp* {
                    HolyPetWndUp* made = HolyPetWndUp::create();
                    if (made == nullptr) return nullptr;
                    const engine::RefPtr<HolyPetWndUp> keep(made);
                    return made->initLayer(petId, row<config::skill::EnhanceConfig>(petId)->SiteCosts, site, level, fromTips)
                               ? made
                               : nullptr;
                },
                kPet, 1 + c % 2, (c >> 1) % 11, (c & 4) != 0);
            if (up != nullptr) panel->addChild(up, 0, "pHolyPetWndUp");
        });
    }
    if (panel->getChildByName("pSwitchAccessoryPet") == nullptr) {
        tresk::testsupport::asPressOf(panel, [panel, c = data[0]] {
            SwitchAccessoryPet* sw = ui::neighbours::openWindow<SwitchAccessoryPet>(
                panel,
                [](int petId, int site, int holyPet, int siteLevel) -> SwitchAccessoryPet* {
                    SwitchAccessoryPet* made = SwitchAccessoryPet::create();
                    if (made == nullptr) return nullptr;
                    const engine::RefPtr<SwitchAccessoryPet> keep(made);
                    return made->initLayer(petId, site, holyPet, siteLevel) ? made : nullptr;
                },
                kPet, 1 + c % 2, (c & 8) != 0 ? 3100170 : 0, 1);
            if (sw != nullptr) panel->addChild(sw, 0, "pSwitchAccessoryPet");
        });
    }
    if (data[0] % 2 == 0) {
        pto::logic::SOPerateEnhanceResult m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
    } else {
        pto::logic::SSyncEnhanceInfo m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
    }
    // The panel's pick of the pet again, as its list's press on the pet's row.
    tresk::testsupport::asPressOf(panel, [panel] { panel->setCurEnhance(CEnhanceMgr::Instance()->FindEnhanceInfoByID(kPet)); });
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
