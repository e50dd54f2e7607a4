// The hero window and its awaken line against hostile upgrade answers: after one control byte
// the input is decoded as an SHeroUpgradeList (even) or an SHeroUpgrade (odd) and handed to the
// hero upgrade store, as the connection dispatches it, while the hero window and the awaken line
// stand open on a hero of 26 levels (opened by the lobby's and the window's presses); then
// frames run the result chains.

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "engine/Director.h"
#include "fuzz/RoomFuzzStage.h"
#include "logic/logic.pb.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/features/hero/HeroUpgradeProgress.h"

namespace {

using configrows::row;
constexpr int kHero = 10280;

engine::Scene* setUp() {
    engine::Scene* scene = roomfuzz::stage();
    auto* material = row<config::item::BaseItemConfig>(7010110);
    material->Prices = {0, 0, 0, 10, 0};
    auto* h = row<config::hero::HeroSelectConfig>(kHero);
    h->Enabled = true;
    for (int i = 0; i < 26; ++i) {
        auto* l = row<config::skill::EnhanceLevelConfig>(100000 + i * 100 + 19);
        l->Material = std::make_unique<config::skill::EnhanceLevelConfig::UpgardeMaterial>();
        l->Material->Item = material;
        l->Material->Count = 1;
        auto v = std::make_unique<config::hero::HeroUpgradeLevelValue>();
        v->Level = l;
        h->UpgradeLevels.push_back(std::move(v));
    }
    HeroUpgradeDataManager::s_Instance.init();
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = setUp();
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    auto* hud = dynamic_cast<HeroUpgradeHUD*>(scene->getChildByName(HeroUpgradeHUD::kClassName));
    if (hud == nullptr) {
        // As the lobby's train button opens it, on the first hero.
        tresk::testsupport::asPressOf(scene, [&hud] {
            hud = ui::neighbours::openWindow<HeroUpgradeHUD>(
                scene,
                [](int hero) -> HeroUpgradeHUD* {
                    HeroUpgradeHUD* made = HeroUpgradeHUD::create();
                    if (made != nullptr) made->show(hero);
                    return made;
                },
                0);
            if (hud != nullptr) scene->addChild(hud, 0, HeroUpgradeHUD::kClassName);
        });
        if (hud == nullptr) __builtin_trap();
    }
    if (hud->getChildByName("HeroUpgradeProgress") == nullptr) {
        tresk::testsupport::asPressOf(hud, [hud] { hud->onClickGoToUpgrade(nullptr, engine::ui::TouchEventType::Ended); });
        if (auto* line = dynamic_cast<HeroUpgradeProgress*>(hud->getChildByName("HeroUpgradeProgress")))
            tresk::testsupport::asPressOf(line, [line] {
                line->onClickGoonUntilNextLevel(nullptr, engine::ui::CheckBox::EventType::Selected);
            });
    }
    if (data[0] % 2 == 0) {
        pto::logic::SHeroUpgradeList m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
    } else {
        pto::logic::SHeroUpgrade m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
    }
    for (int i = 0; i < 4; ++i) engine::Director::getInstance().mainLoop(1.f / 10.f);
    return 0;
}
