/*
 * Drives the equipment store with small config tables written as text rows and with server
 * messages handed to it through deliver(). The fixture's constructor loads the tables, initialises
 * the item manager and then the store, and records the store's events as strings. A test then
 * sends a whole equipment list with own() or a single change with change(), and compares both the
 * recorded events and the store's answers. The store and the item manager outlive a single test
 * object, so the destructor resets both.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backpack/backpack.pb.h"
#include "config/InitConfigData.h"
#include "data/equip/EquiDataMgr.h"
#include "data/item/ItemManager.h"
#include "equip/equip.pb.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"

namespace {

using storetest::itemRow;
using storetest::textRow;
using Events = std::vector<std::string>;

// Lays out one row as space-separated columns in a fixed order. The id, name, position, standard
// and quality vary, and the other columns are fillers that must keep their count and place for the
// row to be read.
std::string equipBaseRow(int id, int position, int standard, int quality, const std::string& name) {
    return std::to_string(id) + " " + storetest::str(name) + " - " + std::to_string(position) + " " +
           std::to_string(standard) + " 0 0 " + std::to_string(quality) + " - - - 0 0 0 x 0 0 0 0 0 0 - - 0 0 \n";
}
// An equipment material item standing for equipment config `cfg`.
std::string equipItemRow(int id, int cfg) {
    std::string row = itemRow(id, 10, 5);
    // Overwrites five characters, "x 0 0", so the second number after the x becomes the config id:
    // with cfg 1, "x 0 0 0 0 0" turns into "x 0 1 0 0 0". If itemRow stopped producing that
    // pattern, rfind would give npos and replace would throw std::out_of_range.
    row.replace(row.rfind("x 0 0 0 0 0"), 5, "x 0 " + std::to_string(cfg));
    return row;
}

class EquipStore : public storetest::StoreTest {
protected:
    EquipStore() {
        // Helm, Crown and Halo share position 1 and differ in quality (4, 5, 6), while Boots has
        // Helm's quality in position 2. The compose checks and the chat texts depend on these
        // differences.
        root.table("config.equip.EquipBaseConfig",
                   equipBaseRow(1, 1, 1, 4, "Helm") + equipBaseRow(2, 1, 1, 5, "Crown") + equipBaseRow(3, 2, 1, 4, "Boots") +
                       equipBaseRow(4, 1, 1, 6, "Halo"));
        // Type 7 twice: the first row wins.
        root.table("config.equip.EquipPropertyConfig",
                   "10 7 - 0 x 100 \n11 8 - 0 o 10000 \n12 7 - 0 o 1 \n13 5 - 0 x 0 \n14 6 - 0 o 0 \n"
                   "15 4 - 0 x -100 \n");
        // Type 7 stands in both rows, with 900 and then 5, and the store is expected to answer
        // 900.
        root.table("config.equip.EquipGenAffixConfig",
                   "20 - 0 2 @ 7 0 900 0 0 @ 8 0 50 0 0 \n21 - 0 1 @ 7 0 5 0 0 \n");
        // Target 900110 from helms and coins (recipe 30), then from two helms of awake level 1 (31, loses);
        // target 910110 needs two helms.
        root.table("config.equip.EquipProduceConfig",
                   "30 0 0 900110 1 @ 10110 5 0 0 \n31 0 0 900110 1 @ 700110 2 1 0 \n"
                   "32 0 0 910110 2 @ 700110 1 1 @ 700110 1 1 0 \n");
        // Item 700110 stands for equipment config 1, so recipes asking for it are met by owned
        // Helm pieces and not by an item count as with 10110.
        root.table("config.item.BaseItemConfig",
                   itemRow(10110, 1, 3) + equipItemRow(700110, 1) + itemRow(900110, 2, 5) + itemRow(910110, 2, 5));
        root.table("config.common.TipsModule",
                   textRow(470, "#1%") + textRow(120036, "Top #1 Lv#2") + textRow(120037, "#1 Lv#2"));
        // The tables are in place before init() loads them, and the store's init() follows because
        // it builds its lookups from the loaded configs.
        EXPECT_TRUE(InitConfigData::init());
        ItemManager::s_pItemManager.init();
        store().init();
        recorder.watch(events.EquipBackChange, "List");
        recorder.watch(events.EquipProInfoChange, "Properties");
        // The cast is unchecked, so this may only describe events that carry StringArgs. The text
        // is put in brackets after the label, as in "Op3(5)" for piece 5.
        auto text = [](const LogicEventArgs& a) { return static_cast<const StringArgs&>(a).text; };
        recorder.watch(events.EquipLevelUp, "Op3", text);
        recorder.watch(events.EquipComposeSuccess, "Op4", text);
        recorder.watch(events.EquipEnhance, "Op5", text);
        recorder.watch(events.EquipMaking, "Op6", text);
    }
    // The item manager is a static object that is cleared, not destroyed, so its handlers have to
    // be unregistered separately or they would stay in place after the test.
    ~EquipStore() override {
        EquiDataMgr::destroyInstance();
        ItemManager::s_pItemManager.clear();
        ItemManager::s_pItemManager.unregisterHandlers();
    }
    static EquiDataMgr& store() { return *EquiDataMgr::Instance(); }
    // A negative level or awake level leaves the protobuf field unset, which differs from setting
    // 0: the shared text leaves out a level that was not set.
    static pto::equip::EquipmentInfo piece(uint64_t id, uint32_t cfg, int level = -1, int awake = -1) {
        pto::equip::EquipmentInfo p;
        p.set_equipid(id);
        p.set_equipconfigid(cfg);
        if (level >= 0) p.set_level(level);
        if (awake >= 0) p.set_awakelevel(awake);
        return p;
    }
    // Delivers a full list, which replaces the pieces held before. The compose and making checks
    // call it repeatedly and count on nothing being left over.
    void own(const std::vector<pto::equip::EquipmentInfo>& pieces) {
        pto::equip::SEquipBackInfo m;
        for (const auto& p : pieces) *m.add_equipmentinfos() = p;
        deliver(m);
    }
    // In the tests below type 1 adds a piece, 3 replaces it, 2 removes it and 0 stores nothing. A
    // negative op leaves the operation type out of the message, which is not the same as sending
    // 0.
    void change(int type, const pto::equip::EquipmentInfo& p, int op) {
        pto::equip::SEquipBackChange m;
        auto* c = m.add_changeequipments();
        c->set_changetype(static_cast<pto::equip::ChangeEquipmentType>(type));
        c->set_equipid(p.equipid());
        *c->mutable_equipmentinfos() = p;
        if (op >= 0) m.set_optype(static_cast<pto::equip::OperationEquipType>(op));
        deliver(m);
    }
};

TEST_F(EquipStore, DerivedTablesTakeTheFirstRow) {
    ASSERT_NE(store().getEquipAffixProCfgByType(7), nullptr);
    EXPECT_EQ(store().getEquipAffixProCfgByType(7)->Id, 10);
    EXPECT_EQ(store().getEquipAffixProCfgByType(9), nullptr);
    EXPECT_EQ(store().getEquipGenAffixMaxVlaueByType(7), 900);
    EXPECT_EQ(store().getEquipGenAffixMaxVlaueByType(8), 50);
    EXPECT_EQ(store().getEquipGenAffixMaxVlaueByType(9), 0);
    ASSERT_NE(store().getMakingMaterialById(900110), nullptr);
    // A count of 5 shows that the materials come from recipe 30; recipe 31 would give 2.
    EXPECT_EQ(store().getMakingMaterialById(900110)->at(0)->Count, 5);
    // Recipe 31 loses as the source of materials but is still found by its own id. An unknown id
    // gives 0.
    EXPECT_EQ(store().getTargetEquipIdByCfgUid(31), 900110u);
    EXPECT_EQ(store().getTargetEquipIdByCfgUid(99), 0u);
}

TEST_F(EquipStore, ChangesAndThePieceBeforeThem) {
    change(1, piece(5, 1, 1), -1);  // before the list: added, nothing remembered
    EXPECT_NE(store().getEquipInfoById(5), nullptr);
    EXPECT_EQ(store().getEuipInfoBefore(), nullptr);
    EXPECT_EQ(recorder.take(), (Events{"List"}));

    // The whole list again (a reconnect's sync) tells the windows as a change does.
    own({piece(5, 1, 1), piece(6, 1, 1)});
    EXPECT_EQ(recorder.take(), (Events{"List"}));
    struct Case {
        int op;
        Events fired;
    };
    // Operations 3 to 6 fire their own event before the list event, and 1 fires the list event
    // alone. Each round stores level op + 10, so op 1 comes last and replaces the piece at level
    // 16.
    for (const Case& c : std::vector<Case>{{3, {"Op3(5)", "List"}},
                                           {4, {"Op4(5)", "List"}},
                                           {5, {"Op5(5)", "List"}},
                                           {6, {"Op6(5)", "List"}},
                                           {1, {"List"}}}) {
        SCOPED_TRACE(c.op);
        change(3, piece(5, 1, c.op + 10), c.op);
        EXPECT_EQ(recorder.take(), c.fired);
        EXPECT_EQ(store().getEquipInfoById(5)->level(), static_cast<uint32_t>(c.op + 10));
    }
    ASSERT_NE(store().getEuipInfoBefore(), nullptr);
    EXPECT_EQ(store().getEuipInfoBefore()->level(), 16u);  // the op-6 piece that op 1 replaced

    change(1, piece(9, 1, 2), 4);  // a new piece: nothing before it
    EXPECT_EQ(store().getEuipInfoBefore(), nullptr);
    change(1, piece(9, 1, 3), -1);  // without OpType the last one stays
    EXPECT_EQ(store().getEuipInfoBefore(), nullptr);
    // Type 2 removes the piece by id, though the message still carries its info.
    change(2, piece(6, 1), 4);
    EXPECT_EQ(store().getEquipInfoById(6), nullptr);
    change(0, piece(7, 1), 4);
    EXPECT_EQ(store().getEquipInfoById(7), nullptr);
    recorder.take();
    // A change without entries still tells the windows once.
    deliver(pto::equip::SEquipBackChange());
    EXPECT_EQ(recorder.take(), (Events{"List"}));
}

TEST_F(EquipStore, ComposeAndMakingChecks) {
    own({piece(1, 2), piece(2, 2), piece(3, 2)});  // three of quality 5
    EXPECT_FALSE(store().getCanCompose());
    // Two helms are one short: neither the boots, in another position, nor the piece whose config
    // has no row counts as the third.
    own({piece(1, 1), piece(2, 3), piece(3, 1), piece(4, 99)});  // two helms, one boot, no row
    EXPECT_FALSE(store().getCanCompose());
    own({piece(1, 1), piece(2, 1), piece(3, 1)});
    EXPECT_TRUE(store().getCanCompose());

    // Target 910110 needs two distinct helms of awake level 1; 900110's first recipe needs 5 coins.
    own({piece(1, 1, 0, 1), piece(2, 1, 0, 0)});
    EXPECT_FALSE(store().getCanMake());
    // The awake level is a minimum, so 2 also meets a recipe that asks for 1.
    own({piece(1, 1, 0, 1), piece(2, 1, 0, 2)});
    EXPECT_TRUE(store().getCanMake());
    // Recipe 32 lists the helm material twice with count 1, and a single piece must not fill both
    // entries.
    own({piece(1, 1, 0, 1)});
    EXPECT_FALSE(store().getCanMake());
    pto::backpack::SSynItem coins;
    auto* c = coins.add_info();
    c->set_itemid(10110);
    c->set_itemnum(5);
    // Five coins meet recipe 30, so making becomes possible although one helm is still too few for
    // recipe 32.
    deliver(coins);
    EXPECT_TRUE(store().getCanMake());
}

// A rule whose divisor is 0 shows the value undivided, never inf or nan; a negative divisor divides.
TEST_F(EquipStore, AffixTextOfARuleWithoutDivisor) {
    // Type 5 has divisor 0 and shows 1234 as it is. Type 6 is a percentage, so an undivided 12
    // becomes 1200.0%. Type 4 divides by -100: 1234 gives -12.34, shown as -12.3.
    const struct {
        int type;
        double value;
        const char* shown;
    } cases[] = {
        {5, 1234, "1234.0"}, {5, 0, "0.0"}, {5, -7, "-7.0"}, {6, 12, "1200.0%"}, {6, 0, "0.0%"}, {4, 1234, "-12.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store().getValueStrByAffix(c.type, c.value), c.shown) << c.type << " " << c.value;
}

TEST_F(EquipStore, AffixTextsPropertiesAndSharing) {
    // Type 7 divides by 100, giving 12.34, cut to one decimal. Type 8 divides by 10000 and shows a
    // percentage: 0.1234 becomes 12.3%.
    EXPECT_EQ(store().getValueStrByAffix(7, 1234), "12.3");
    EXPECT_EQ(store().getValueStrByAffix(8, 1234), "12.3%");
    EXPECT_EQ(store().getValueStrByAffix(9, 1234), "");

    pto::equip::SEquipProInfo pro;
    auto add = [&](int t, int v) {
        auto* p = pro.add_proinfos();
        p->set_protype(t);
        p->set_provalue(v);
    };
    add(7, 40);
    // The second value for type 7 must not replace the first, so 40 is expected below.
    add(7, 99);
    add(8, 3);
    deliver(pro);
    EXPECT_EQ(store().getPropertyValueByType(7), 40);
    EXPECT_EQ(store().getPropertyValueByType(1), 0);
    EXPECT_EQ(recorder.take(), (Events{"Properties"}));

    // The id is the largest uint64 and must print unsigned. The config id is above the int32 range
    // and prints as signed: 4000000000 - 4294967296 = -294967296.
    auto withLevel = piece(18446744073709551615ull, 4000000000u, 7, 2);
    auto* g = withLevel.add_genaffixlist();
    g->set_affixprotype(7);
    g->set_affixvalue(120);
    withLevel.add_upgradeaffixdlist();
    own({withLevel, piece(2, 1), piece(3, 4, 9)});
    store().transformEquipInfoToString(18446744073709551615ull);
    EXPECT_EQ(store().getShareEquipInfo(),
              R"({"equipId":18446744073709551615,"level":7,"equipCfg":-294967296,"awakeLevel":2,)"
              R"("genaffixlist":[{"affix":7,"value":120}],"upgradeaffixdlist":[{"affix":0,"value":0}]})");
    // Unset level and awake level drop their keys from the text, while the two affix lists stay as
    // empty arrays.
    store().transformEquipInfoToString(2);
    EXPECT_EQ(store().getShareEquipInfo(), R"({"equipId":2,"equipCfg":1,"genaffixlist":[],"upgradeaffixdlist":[]})");
    // An unknown id empties the shared text, whereas the chat message further down keeps its last
    // value.
    store().transformEquipInfoToString(77);
    EXPECT_EQ(store().getShareEquipInfo(), "");

    store().transformEquipInfoToChatMsg(2);
    EXPECT_EQ(store().getShareEquipChatMsg(), "Helm Lv0");
    // Halo, of quality 6, takes the "Top" text, while Helm above, of quality 4, takes the plain
    // one.
    store().transformEquipInfoToChatMsg(3);
    EXPECT_EQ(store().getShareEquipChatMsg(), "Top Halo Lv9");
    store().transformEquipInfoToChatMsg(18446744073709551615ull);  // no row: unchanged
    store().transformEquipInfoToChatMsg(77);
    EXPECT_EQ(store().getShareEquipChatMsg(), "Top Halo Lv9");

    // Gives the store a remembered earlier piece, without which the null check after clear() would
    // prove nothing.
    change(3, piece(2, 1, 5), 3);
    store().clear();
    EXPECT_TRUE(store().m_equipments.empty());
    EXPECT_EQ(store().getEuipInfoBefore(), nullptr);
    EXPECT_EQ(store().getPropertyValueByType(7), 0);
    EXPECT_EQ(store().getShareEquipChatMsg(), "");
    EXPECT_EQ(store().getShareEquipInfo(), "");
    EXPECT_EQ(store().getEquipGenAffixMaxVlaueByType(7), 900);  // tables stay
}

}  // namespace
