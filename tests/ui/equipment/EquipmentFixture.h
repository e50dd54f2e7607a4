#pragma once

// The equipment screens' bench: the screen harness connected to a server on 127.0.0.1 that
// feeds the equipment store its frames and decodes what the screens send, tables made in a
// scratch root with the shipped layouts searched behind it, item counts set in the item store,
// UI texts "T<id>" (with their placeholders), and a scene manager slot that records sounds and
// analytics.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "config/TableConfigs.h"
#include "data/StoreSlots.h"
#include "data/equip/EquiDataMgr.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "equip/equip.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/data/StoreTables.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "util/Neighbour.h"

namespace equiptest {

using engine::Node;
using storetest::str;

constexpr int kHelm = 1;    // position 1, standard 1, quality 4, cap 30
constexpr int kCrown = 2;   // position 1, standard 1, quality 5
constexpr int kBoots = 3;   // position 2, standard 1, quality 3
constexpr int kHalo = 4;    // position 1, standard 1, quality 6
constexpr int kRing = 5;    // position 3, standard 1, quality 2
constexpr int kOre = 800110;
constexpr int kCoin = 10110;

// An equipment kind: position, standard, level cap, quality, icon, main property
// "type min max add name", growth exponent.
inline std::string equipRow(int id, const std::string& name, int position, int quality, int cap = 30,
                            const std::string& icon = "", const std::string& property = "7 10 100 5 3 Atk",
                            int growth = 100000) {
    const std::string props = property.empty() ? "0" : "1 @ " + property;
    return std::to_string(id) + " " + str(name) + " - " + std::to_string(position) + " 1 0 " + std::to_string(cap) + " " +
           std::to_string(quality) + " " + str(icon) + " - - 0 0 0 x 0 0 " + props + " " + std::to_string(growth) +
           " 0 0 - - 0 0 \n";
}
// An item standing for an equipment kind.
inline std::string equipItemRow(int id, int cfg, const std::string& name) {
    std::string row = storetest::itemRow(id, 10, 5, 0, false, "x", name);
    row.replace(row.rfind("x 0 0 0 0 0"), 5, "x 0 " + std::to_string(cfg));
    return row;
}
// A recipe: tab, product, materials "item count awake".
inline std::string recipeRow(int id, int tab, int product, const std::vector<std::string>& materials) {
    std::string row = std::to_string(id) + " " + std::to_string(tab) + " 0 " + std::to_string(product) + " " +
                      std::to_string(materials.size());
    for (const auto& m : materials) row += " @ " + m;
    return row + " 0 \n";
}

inline pto::equip::EquipmentInfo piece(uint64_t id, uint32_t cfg, uint32_t level = 1, uint32_t awake = 0,
                                       int worn = 0) {
    pto::equip::EquipmentInfo p;
    p.set_equipid(id);
    p.set_equipconfigid(cfg);
    p.set_level(level);
    p.set_awakelevel(awake);
    if (worn != 0) p.set_positiontype(static_cast<uint32_t>(worn));
    return p;
}
inline void addAffix(pto::equip::EquipmentInfo& p, uint32_t type, uint32_t value, bool upgrade = false) {
    auto* a = upgrade ? p.add_upgradeaffixdlist() : p.add_genaffixlist();
    a->set_affixprotype(type);
    a->set_affixvalue(value);
}

struct Recorder : data::SceneManagerSlot {
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override {
        sounds.push_back(id);
        return 1;
    }
    void trackEvent(const std::string& name, const std::string& data) override { events.push_back(name + "|" + data); }
    std::vector<int> sounds;
    std::vector<std::string> events;
};

class EquipmentTest : public ::testing::Test {
protected:
    EquipmentTest() {
        root.table("config.equip.EquipBaseConfig",
                   equipRow(kHelm, "Helm", 1, 4, 30, "helm.png") + equipRow(kCrown, "Crown", 1, 5, 40) +
                       equipRow(kBoots, "Boots", 2, 3) + equipRow(kHalo, "Halo", 1, 6) + equipRow(kRing, "Ring", 3, 2));
        root.table("config.equip.EquipPropertyConfig", "10 7 3 Atk 0 x 1 \n11 8 3 Def 0 x 1 \n");
        root.table("config.item.BaseItemConfig",
                   equipItemRow(700110, kHelm, "Helm") + equipItemRow(710110, kBoots, "Boots") +
                       equipItemRow(900110, kCrown, "Crown") + equipItemRow(910110, kHelm, "Great helm") +
                       equipItemRow(930110, kRing, "Ring") +
                       storetest::itemRow(920110, 2, 5, 0, false, "x", "Potion") +
                       storetest::itemRow(940110, 2, 5, 0, false, "x", "Tonic") +
                       storetest::itemRow(950110, 2, 5, 0, false, "x", "Elixir") +
                       storetest::itemRow(kOre, 2, 5, 0, false, "x", "Ore") +
                       storetest::itemRow(kCoin, 1, 3, 0, false, "x", "Coin"));
        // Every recipe has a product of its own (the store keys materials by product).
        // Tab 1: two helms and ore (30), a helm of awake level 2 and a helm and ore (31); tab 2
        // items only; tab 3 the helm pair whose greedy check fails; tab 4 the two shortages in
        // either order; tab 5 none.
        root.table("config.equip.EquipProduceConfig",
                   recipeRow(30, 1, 900110, {"700110 0 0", "700110 0 0", "800110 2 0"}) +
                       recipeRow(31, 1, 910110, {"700110 0 2", "700110 0 0", "800110 1 0"}) +
                       recipeRow(32, 2, 920110, {"800110 3 0", "10110 5 0"}) +
                       recipeRow(33, 3, 930110, {"700110 0 0", "700110 0 1"}) +
                       recipeRow(34, 4, 940110, {"800110 99 0", "710110 0 0"}) +
                       recipeRow(35, 4, 950110, {"710110 0 0", "800110 99 0"}));
        root.table("config.common.SvrGameConfig", storetest::settingRow(12060240, "10"));
        EXPECT_TRUE(InitConfigData::init());
        engine::FileUtils::getInstance().setSearchPaths({root.root.string(), std::string(TRESK_SOURCE_DIR) + "/res"});
        engine::registerMediaLayoutKinds();
        for (int id : {3004, 120009, 120010, 120012, 120039, 120046, 120047, 120048, 120049, 120050, 120051})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(15033, "#1/#2");
        tresk::testsupport::addUiText(120045, "none of #1 #2");
        tresk::testsupport::addUiText(120011, "cap #1");
        tresk::testsupport::addUiText(191009, "#1 #2");
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        EXPECT_TRUE(h.connect());
        store().init();
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&recorder);
    }
    ~EquipmentTest() override {
        korvo_util::Neighbour<data::SceneManagerSlot>::install(nullptr);
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        MessageTip::deinit();
        EquiDataMgr::destroyInstance();
        ItemManager::s_pItemManager.m_items.clear();
    }

    static EquiDataMgr& store() { return *EquiDataMgr::Instance(); }
    static void setItem(int id, int n) { ItemManager::s_pItemManager.m_items[id] = std::make_unique<Item>(id, n); }

    // The server's full list, then its changes (ChangeType 1 or 3 store, 2 removes).
    void own(const std::vector<pto::equip::EquipmentInfo>& pieces) {
        pto::equip::SEquipBackInfo m;
        for (const auto& p : pieces) *m.add_equipmentinfos() = p;
        ASSERT_TRUE(h.deliver(10002, m));
        h.handleAll();
    }
    void change(int type, const pto::equip::EquipmentInfo& p, int op = -1) {
        pto::equip::SEquipBackChange m;
        auto* c = m.add_changeequipments();
        c->set_changetype(static_cast<pto::equip::ChangeEquipmentType>(type));
        c->set_equipid(p.equipid());
        *c->mutable_equipmentinfos() = p;
        if (op >= 0) m.set_optype(static_cast<pto::equip::OperationEquipType>(op));
        ASSERT_TRUE(h.deliver(10006, m));
        h.handleAll();
    }

    // A screen as the buttons that lead to it open it: whole, on nothing.
    template <class W>
    W* open() {
        W* window = tresk::testsupport::openedOnScene<W>(scene, W::kClassName, 0, [] { return W::create(); });
        EXPECT_NE(window, nullptr);
        return window;
    }
    // A tap on the widget's middle through the touch dispatcher.
    static void press(Node* n) {
        ASSERT_NE(n, nullptr);
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Size& size = w->getContentSize();
        const engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    static bool shown(const Node* n, const std::string& path) {
        const Node* c = n != nullptr ? n->getChildByPath(path) : nullptr;
        return c != nullptr && c->isVisible();
    }
    static std::string textOf(const Node* n, const std::string& path) {
        auto* t = n != nullptr ? n->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t == nullptr ? "<none>" : t->getString();
    }
    static std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    static std::string confirmText() {
        ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
        if (box == nullptr || box->getRoot() == nullptr || !box->getRoot()->isVisible()) return "";
        return textOf(box->getRoot(), "Root/Wnd/Tips");
    }

    configtest::ScratchRoot root;
    tresk::testsupport::ScreenTestHarness h{root.root.string()};
    engine::Scene* scene = nullptr;
    Recorder recorder;
};

}  // namespace equiptest
