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

void ensureScreens(engine::Scene* scene) {
    auto* bag = dynamic_cast<CBagView*>(scene->getChildByName("BagView"));
    if (bag == nullptr) {
        bag = CBagView::create();
        if (!bag->initLayer()) __builtin_trap();
        scene->addChild(bag, 0, "BagView");
    }
    if (bag->getChildByName("BagUseView") == nullptr) {
        const Item item(1010110, 5);
        CBagUseView* view = CBagUseView::create();
        if (view->initLayer(true, &item)) bag->addChild(view, 0, "BagUseView");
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
    if (m.ParsePartialFromString(bytes)) data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<pto::backpack::SSynItem>(), &m);
    engine::Director::getInstance().mainLoop(1.f / 30);
    return 0;
}
