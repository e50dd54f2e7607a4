// The equipment, making and compose screens against hostile equipment messages: the first byte
// picks SEquipBackChange or SEquipProInfo, the rest is decoded as it and handed to the equipment
// store's handler, as the logic connection does, with the equipment screen, the making and
// compose screens it opens and a making chooser open; then the screens' presses check, choose,
// level up, awaken and compose on what the store holds,
// and a few frames run so that the making effect and the compose delay reach their sends on the
// changed pieces.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/equip/EquiDataMgr.h"
#include "engine/Director.h"
#include "engine/media/LayoutKinds.h"
#include "equip/equip.pb.h"
#include "fuzz/RoomFuzzStage.h"
#include "ui/features/equipment/EquipChooseToMakeView.h"
#include "ui/features/equipment/EquipComposeView.h"
#include "ui/features/equipment/EquipMakingView.h"
#include "ui/features/equipment/EquipmentView.h"

namespace {

using zeph::xconf::TableConfigs;

const config::item::BaseItemConfig* addItem(int id, int type, int equipConfig) {
    auto* r = new config::item::BaseItemConfig();
    r->Id = id;
    r->Name = "item";
    r->Classification = {type, 1, 0, 3, 0};
    r->EquipConfigId = equipConfig;
    TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
    return r;
}

// Three level-up entries (the last with one cost item) shared by the even kinds.
const config::equip::EquipLevelUpConfig* levelUp() {
    static const config::equip::EquipLevelUpConfig* chain = [] {
        auto* c = new config::equip::EquipLevelUpConfig();
        c->Id = 70;
        for (int e = 0; e < 3; ++e) {
            auto* cost = new config::equip::EquipLevelUpCostConfig();
            cost->Id = 71 + e;
            for (int i = 0; i < (e == 2 ? 1 : 2); ++i) {
                auto item = std::make_unique<config::equip::EquipLevelUpCostConfig::CostItemConfig>();
                item->Cost = std::make_unique<config::item::ItemInfo>();
                item->Cost->Item = TableConfigs::get<config::item::BaseItemConfig>(i == 0 ? 330110 : 800110);
                item->Cost->Count = 1 + e;
                cost->Costs.push_back(std::move(item));
            }
            TableConfigs::registerConf(config::equip::EquipLevelUpCostConfig::runtime_typeid(), cost);
            c->Steps.push_back(cost);
        }
        TableConfigs::registerConf(config::equip::EquipLevelUpConfig::runtime_typeid(), c);
        return c;
    }();
    return chain;
}

// Awake steps from levels 0 to 3 (the one from 2 without a cost).
void addAwakeRows() {
    for (int level = 0; level < 4; ++level) {
        auto* r = new config::equip::EquipAwakeLevelUpConfig();
        r->Id = level * 10000 + 10465;
        r->Step = {0, 3, 1, 30000, 5000, 4, 800110};
        r->ProtectEnabled = level % 2 == 0;
        r->ProtectItem = 800110;
        if (level != 2) {
            auto c = std::make_unique<config::item::ItemInfo>();
            c->Item = TableConfigs::get<config::item::BaseItemConfig>(330110);
            c->Count = 1;
            r->Costs.push_back(std::move(c));
        }
        TableConfigs::registerConf(config::equip::EquipAwakeLevelUpConfig::runtime_typeid(), r);
    }
}

// Kinds 1 to 6 (kind 6 of quality 6), an equipment item and a product per kind, and a recipe
// per tab mixing kinds, awake requirements and an item.
void addRows() {
    addItem(330110, 2, 0);
    addItem(800110, 2, 0);
    addAwakeRows();
    for (int k = 1; k <= 6; ++k) {
        auto* base = new config::equip::EquipBaseConfig();
        base->Id = k;
        base->Name = "kind";
        base->Classification = {k % 3, 1, 0, 10 * k, k};
        auto prop = std::make_unique<config::equip::EquipBaseConfig::BasePropertyConfig>();
        prop->PropertyType = 7;
        prop->MinValue = 1;
        prop->MaxValue = 100;
        base->BaseProperties.push_back(std::move(prop));
        base->GrowthCurve = 50000 * k;
        if (k % 2 == 0) base->LevelUp = levelUp();
        TableConfigs::registerConf(config::equip::EquipBaseConfig::runtime_typeid(), base);
    }
    const config::item::BaseItemConfig* ore = TableConfigs::get<config::item::BaseItemConfig>(800110);
    for (int tab = 1; tab <= 5; ++tab) {
        const auto* material = addItem((700 + tab) * 1000 + 110, 10, tab);
        const auto* other = addItem((710 + tab) * 1000 + 110, 10, tab % 5 + 1);
        auto* recipe = new config::equip::EquipProduceConfig();
        recipe->Id = 30 + tab;
        recipe->Category = tab;
        recipe->Product = addItem((900 + tab) * 1000 + 110, tab == 5 ? 2 : 10, tab);
        for (int i = 0; i < 4; ++i) {
            auto m = std::make_unique<config::equip::EquipProduceConfig::ProduceMaterial>();
            m->Item = i == 3 ? ore : (i == 1 ? other : material);
            m->Count = i == 3 ? tab - 1 : 0;
            m->AwakeLevel = i == 2 ? tab - 2 : 0;
            recipe->Materials.push_back(std::move(m));
        }
        TableConfigs::registerConf(config::equip::EquipProduceConfig::runtime_typeid(), recipe);
    }
}

// The equipment screen as the world map's press opens it, on the scene.
EquipmentView* ensureScreen(engine::Scene* scene) {
    auto* screen = dynamic_cast<EquipmentView*>(scene->getChildByName(EquipmentView::kClassName));
    if (screen != nullptr) return screen;
    tresk::testsupport::asPressOf(scene, [scene, &screen] {
        screen = ui::neighbours::openWindow<EquipmentView>(scene, [] { return EquipmentView::create(); });
        if (screen != nullptr) scene->addChild(screen, 0, EquipmentView::kClassName);
    });
    if (screen == nullptr || screen->getRoot() == nullptr) __builtin_trap();
    return screen;
}

// The making or compose screen as the equipment screen's button opens it, inside it.
template <class View>
View* ensureInside(EquipmentView* screen, const char* name, void (EquipmentView::*open)(engine::Ref*)) {
    auto* view = dynamic_cast<View*>(screen->getChildByName(name));
    if (view == nullptr) {
        tresk::testsupport::asPressOf(screen, [screen, open] { (screen->*open)(nullptr); });
        view = dynamic_cast<View*>(screen->getChildByName(name));
        if (view == nullptr || view->getRoot() == nullptr) __builtin_trap();
    }
    return view;
}

template <class F>
void press(engine::Node* window, F&& f) {
    tresk::testsupport::asPressOf(window, std::forward<F>(f));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::Scene* scene = [] {
        engine::Scene* s = roomfuzz::stage();
        engine::registerMediaLayoutKinds();
        addRows();
        EquiDataMgr::Instance()->init();
        return s;
    }();
    if (size == 0) return 0;
    auto* screen = ensureScreen(scene);
    auto* making = ensureInside<EquipMakingView>(screen, EquipMakingView::kClassName, &EquipmentView::onClickMakeBtn);
    auto* compose = ensureInside<EquipComposeView>(screen, EquipComposeView::kClassName, &EquipmentView::onClickComposeBtn);
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const uint8_t pick = data[0];
    // A recipe's row pressed, then a slot's chooser as the slot's press opens it.
    press(making, [making, pick] { making->setMakingEquip(31 + pick % 5); });
    if (making->getChildByName(EquipChooseToMakeView::kClassName) == nullptr) {
        press(making, [making, pick] {
            auto* chooser = ui::neighbours::openWindow<EquipChooseToMakeView>(
                making,
                [](uint64_t pieceKind, int pieceSlot, int least) {
                    EquipChooseToMakeView* made = EquipChooseToMakeView::create();
                    if (made != nullptr) made->setEquipConfigId(pieceKind, pieceSlot, least);
                    return made;
                },
                static_cast<uint64_t>(1 + pick % 5), 4, pick % 3);
            if (chooser != nullptr) making->addChild(chooser, 0, EquipChooseToMakeView::kClassName);
        });
    }
    if (pick & 0x40) {
        pto::equip::SEquipProInfo m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
    } else {
        pto::equip::SEquipBackChange m;
        if (m.ParsePartialFromString(bytes)) fuzzsupport::handled(m);
    }
    // Act on whatever the store holds now: a check, the chooser redrawn, a make and a compose.
    (void)making->isProducible();
    if (auto* chooser = dynamic_cast<EquipChooseToMakeView*>(making->getChildByName(EquipChooseToMakeView::kClassName)))
        tresk::testsupport::asRedrawOf(chooser, [chooser] { chooser->initEquipments(); });
    if (engine::Node* make = making->getRoot()->getChildByPath("Root/Btn_Make"))
        press(making, [making, make] { making->onClickMakeBtn(make); });
    int chosen = 0;
    for (uint64_t uid : std::vector<uint64_t>(compose->getList()))
        if (chosen++ < 3 && ((pick >> (chosen % 6)) & 1) == 0) {
            engine::Node* hot = engine::Node::create();
            hot->setStringTag(std::to_string(uid));
            press(compose, [compose, hot] { compose->onClickEquipNode(hot); });
        }
    press(compose, [compose] { compose->onClickComposeBtn(nullptr); });
    // The equipment screen: every worn and listed piece touched, both panels run on it.
    std::vector<uint64_t> pieces(screen->getWorn());
    pieces.insert(pieces.end(), screen->getUnworn().begin(), screen->getUnworn().end());
    engine::Node* enhance = screen->getEnhancePanel();
    for (uint64_t uid : pieces) {
        engine::Node* cell = engine::Node::create();
        cell->setTag(static_cast<int>(uid & 1));
        engine::Node* hot = engine::Node::create();
        hot->setStringTag(std::to_string(uid));
        cell->addChild(hot);
        press(screen, [screen, hot] { screen->onClickEquipNode(hot); });
        press(screen, [screen] { screen->onClickShowLevelUpBtn(nullptr); });
        press(screen, [screen] { screen->onClickLevelUpBtn(nullptr); });
        press(screen, [screen] { screen->onClickShowEnhanceBtn(nullptr); });
        if (enhance != nullptr) {
            press(screen, [screen, enhance] { screen->OnClickChangeStardustNum(enhance->getChildByPath("Details/Rate/Btn_Add")); });
            press(screen, [screen, enhance] { screen->onClickProtectSwitch(enhance->getChildByPath("Details/Protect/Btn_Switch")); });
        }
        press(screen, [screen] { screen->onClickEnhanceBtn(nullptr); });
        press(screen, [screen] { screen->onClickShareBtn(nullptr); });
        press(screen, [screen] {
            engine::Node* menu = screen->getOperateMenu();
            screen->onClickOperateEquipBtn(menu != nullptr ? menu->getChildByName("Equip") : nullptr);
        });
    }
    press(screen, [screen] { screen->onClickSpaceBtn(nullptr); });
    for (int i = 0; i < 4; ++i) engine::Director::getInstance().mainLoop(0.4f);
    return 0;
}
