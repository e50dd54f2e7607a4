// The ability window against hostile enhance messages: after one control byte the input is
// decoded as an SSyncEnhanceInfo (kind 0), an SEnhance (kind 1) or an SChooseEnhance (kind 2)
// and handed to the card store's handler while the window stands open on its pet tab; then
// its rows are filled and a frame runs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/TableRows.h"
#include "config/TableConfigs.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/Director.h"
#include "fuzz/RoomFuzzStage.h"
#include "logic/logic.pb.h"
#include "ui/features/enhance/EnhancePanel.h"

namespace {

using configrows::row;

// Three pets of grades 6, 5 and 2 and a card of the first tab, each with two levels.
engine::Scene* setUp() {
    engine::Scene* scene = roomfuzz::stage();
    config::skill::EnhanceModule::pet = 2;
    int next = 1;
    for (auto [id, type, grade] : {std::tuple{3000170, 105, 6}, std::tuple{3010170, 105, 5},
                                   std::tuple{3020170, 105, 2}, std::tuple{6000170, 100, 3}}) {
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardType = type;
        c->CardClass = type;
        c->ListState = 1;
        for (int l = 0; l < 2; ++l) {
            auto* level = row<config::skill::EnhanceLevelConfig>(9000000 + next++);
            level->Card = c;
            level->Costs = {3 + l, grade, 100, 0, 0};
            level->PourCount = 1;
            c->Levels.push_back(level);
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
            EnhancePanelNameSpace::openEnhancePanelPublic(ENHANCE_PAGE_ABILITY, 2, 0, -1, scene);
        });
        panel = dynamic_cast<EnhancePanel*>(scene->getChildByName(EnhancePanel::kName));
        if (panel == nullptr) __builtin_trap();
    }
    switch (data[0] % 3) {
    case 0: {
        pto::logic::SSyncEnhanceInfo m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
        break;
    }
    case 1: {
        pto::logic::SEnhance m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
        break;
    }
    default: {
        pto::logic::SChooseEnhance m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
        break;
    }
    }
    // The panel's draw: its list's rows and its tabs' red points.
    tresk::testsupport::asRedrawOf(panel, [panel] {
        if (engine::ui::TableView* table = panel->currentTable()) {
            const long rows = panel->numberOfCellsInTableView(table);
            for (long r = 0; r < rows && r < 8; ++r) panel->tableCellAtIndex(table, r);
        }
        panel->onRedPointUpdate();
    });
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
