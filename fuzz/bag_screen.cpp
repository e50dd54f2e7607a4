// The backpack and its count dialog against hostile item syncs: the bytes are decoded as an
// SSynItem and handed to the item store's handler, as the logic connection does, with the
// backpack and a count dialog open; then a frame runs, so that the dialog's delayed close and
// the backpack's reload both act on the new counts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "fuzz/RoomFuzzStage.h"
#include "ui/features/bag/BagUseView.h"
#include "ui/features/bag/BagView.h"

namespace {

// A few rows of each tab's type, so that synced ids land in every list.
void addRows() {
    const int types[] = {1, 3, 7, 8, 9};
    for (int k = 0; k < 5; ++k)
        for (int n = 1; n <= 4; ++n) {
            auto* r = new config::item::BaseItemConfig();
            r->Id = (types[k] * 100 + n) * 10000 + 110;
            r->Name = "item";
            r->Classification = {types[k], n * 10, 0, 1, n};
            r->Prices = {2, n, 0, 0, 0};
            r->ShowInBag = true;
            zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
        }
}

// The backpack as the scene opens it, and its count dialog as the backpack's use press opens it.
void ensureScreens(engine::Scene* scene) {
    auto* bag = dynamic_cast<CBagView*>(scene->getChildByName("BagView"));
    if (bag == nullptr) {
        bag = fuzzsupport::openedOnScene<CBagView>(scene, "BagView", 0, []() -> CBagView* {
            CBagView* made = CBagView::create();
            return made != nullptr && made->initLayer() ? made : nullptr;
        });
        if (bag == nullptr) __builtin_trap();
    }
    if (bag->getChildByName("BagUseView") == nullptr) {
        tresk::testsupport::asPressOf(bag, [bag] {
            CBagUseView* view = ui::neighbours::openWindow<CBagUseView>(
                bag,
                [](bool useMode, int itemId, int held) -> CBagUseView* {
                    CBagUseView* made = CBagUseView::create();
                    const Item item(itemId, held);
                    return made != nullptr && made->initLayer(useMode, &item) ? made : nullptr;
                },
                true, 1010110, 5);
            if (view != nullptr) bag->addChild(view, 0, "BagUseView");
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = [] {
        engine::Scene* s = roomfuzz::stage();
        addRows();
        ItemManager::s_pItemManager.init();
        return s;
    }();
    ensureScreens(scene);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    pto::backpack::SSynItem m;
    if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
