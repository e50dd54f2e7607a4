// The data editor's values: typed values by key with their scaling and replacement rules,
// documents loaded against the parameter tables (choices, ranges, hidden parameters, unused
// keys) and saved back, and the data levels of map levels and PvE levels.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "battle/match/DataEditorMgr.h"
#include "config/fight/PveRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "mapeditor/mapeditor.pb.h"
#include "tests/workshop/EditorTables.h"

using namespace battletest;
namespace me = config::mapeditor;

namespace {

constexpr int kSpeed = 10381, kDamage = 20381, kMode = 30382, kAI = 40383, kHidden = 50381;

using Changes = editortables::ChangeCounter;
using editortables::number;
using editortables::object;

void addDataInfo(pto::mapeditor::DataEditorLevelData& l, int type, const std::string& key, int value,
                 std::vector<int> array = {}) {
    auto* d = l.add_datalist();
    d->set_type(static_cast<uint32_t>(type));
    d->set_key(key);
    if (array.empty()) d->set_value(value);
    for (int v : array) d->add_arrayvalue(v);
}

class DataEditorTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        number(kSpeed, "V_F_Speed", 0.0f, 10.0f, 2.5f, 2);
        number(kDamage, "A_F_Damage", 0.0f, 5.0f, 1.0f, 2);
        number(kHidden, "X_Hidden", 0.0f, 100.0f, 7.0f, 0);  // hidden, and not a V_ or A_ key
        auto* e = addRow<me::EnumTypeParamConfig>(kMode);
        e->Key = "V_E_Mode";
        e->VisibleMask = 2;
        e->DefaultIndex = 1;
        for (const char* v : {"10", "20", "30"}) {
            e->Choices.push_back(std::make_unique<me::EnumTypeParamConfig::EnumValueConfig>());
            e->Choices.back()->Value = v;
        }
        auto* b = addRow<me::BoolTypeParamConfig>(kAI);
        b->Key = "V_B_AI";
        b->Default = true;  // hidden from the data editor: always its default
        object(7000350, 0, {kSpeed, kMode, kAI, kHidden});
        object(6020350, DataEditorMgr::kCampDataType, {kDamage});  // camp index 1
        auto* pve = addRow<config::fight::PVELevelConfig>(5);
        pve->DataFile = "pve/5.data";
        changes = std::make_unique<Changes>(events_->DataEditorValueChange);
        mgr = std::make_unique<DataEditorMgr>();
        mgr->setLevelFileReader([this](const std::string& path) -> std::unique_ptr<pto::mapeditor::DataEditorLevelData> {
            reads[path] += 1;
            auto it = files.find(path);
            return it == files.end() ? nullptr : std::make_unique<pto::mapeditor::DataEditorLevelData>(it->second);
        });
    }
    void TearDown() override {
        mgr.reset();
        changes.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<Changes> changes;
    std::unique_ptr<DataEditorMgr> mgr;
    std::map<std::string, pto::mapeditor::DataEditorLevelData> files;
    std::map<std::string, int> reads;
};

TEST_F(DataEditorTest, ValuesKeepTheirTypeScalingAndArrayRules) {
    DataEditorMgr::LevelData l;
    mgr->SetDataValue(&l, "n", 0.53f, false);
    EXPECT_FLOAT_EQ(mgr->GetDataValue_Float(&l, "n"), 0.52f);  // 52.999996 truncates to 52
    mgr->SetDataValue(&l, "n", 1.5f, false);
    EXPECT_EQ(mgr->GetDataValue_Float(&l, "n"), 1.5f);

    // An int under a key that holds a float replaces it; the other getters then throw.
    mgr->SetDataValue(&l, "n", 3, true);
    EXPECT_EQ(changes->count, 1);
    EXPECT_EQ(mgr->GetDataValue_Int(&l, "n"), 3);
    try {
        mgr->GetDataValue_Float(&l, "n");
        ADD_FAILURE() << "no throw";
    } catch (const DataEditorMgr::GetDataValueException& e) {
        EXPECT_STREQ(e.what(), "DataEditorManager::GetDataValue_Float Can not find key: n");
    }
    EXPECT_THROW(mgr->GetDataValue_Int(nullptr, "n"), DataEditorMgr::GetDataValueException);
    EXPECT_THROW(mgr->GetDataValue_IntArray(&l, "absent"), DataEditorMgr::GetDataValueException);

    mgr->SetDataValueToArray(&l, "a", 3, 7, true);
    EXPECT_EQ(mgr->GetDataValue_IntArray(&l, "a"), (std::vector<int32_t>{0, 0, 0, 7}));
    EXPECT_EQ(changes->count, 2);
    mgr->SetDataValueToArray(&l, "b", -1, 7, true);  // an empty array, no event
    EXPECT_TRUE(mgr->GetDataValue_IntArray(&l, "b").empty());
    mgr->SetDataValueOfArray(&l, "a", 4, 9, true);  // index == size: nothing
    mgr->SetDataValueOfArray(&l, "a", 0, true, true);  // another array type: nothing
    EXPECT_EQ(mgr->GetDataValue_IntArray(&l, "a"), (std::vector<int32_t>{0, 0, 0, 7}));
    EXPECT_EQ(changes->count, 2);
    mgr->SetDataValueToArray(&l, "f", 1, 0.25f, false);
    EXPECT_EQ(mgr->GetDataValue_FloatArray(&l, "f"), (std::vector<float>{0.0f, 0.25f}));
    mgr->DeleteDataValue(&l, "f");
    EXPECT_THROW(mgr->GetDataValue_FloatArray(&l, "f"), DataEditorMgr::GetDataValueException);
}

TEST_F(DataEditorTest, ADocumentLoadsAgainstTheTablesAndSavesBack) {
    struct Case {
        const char* name;
        int modeStored;  // the choice's numeric value in the document
        int modeIndex;   // the index it loads as
    };
    for (const Case& c : {Case{"a listed value", 30, 2}, Case{"a value no choice has", 99, 1}}) {
        SCOPED_TRACE(c.name);
        pto::mapeditor::DataEditorLevelData doc;
        addDataInfo(doc, 3, "V_F_Speed", 5000);   // 50.00, above the maximum of 10
        addDataInfo(doc, 1, "V_E_Mode", c.modeStored);
        addDataInfo(doc, 5, "V_B_AI", 0);         // hidden V_ key: back to its default
        addDataInfo(doc, 3, "X_Hidden", 900);     // hidden, other prefix: kept as loaded
        addDataInfo(doc, 1, "Z_Unused", 4);       // no parameter has the key
        addDataInfo(doc, 9, "V_F_Speed", 1);      // no such type
        addDataInfo(doc, 4, "A_F_Damage", 0, {300, 900});
        DataEditorMgr::LevelData l;
        mgr->LoadLevelDataFromProto(&l, doc);
        EXPECT_EQ(mgr->GetDataValue_Float(&l, "V_F_Speed"), 10.0f);
        EXPECT_EQ(mgr->GetDataValue_Int(&l, "V_E_Mode"), c.modeIndex);
        EXPECT_TRUE(mgr->GetDataValue_Bool(&l, "V_B_AI"));
        EXPECT_EQ(mgr->GetDataValue_Float(&l, "X_Hidden"), 9.0f);
        EXPECT_EQ(l.values.count("Z_Unused"), 0u);
        EXPECT_EQ(mgr->GetDataValue_FloatArray(&l, "A_F_Damage"), (std::vector<float>{3.0f, 5.0f}));  // camp 1 clamped

        pto::mapeditor::DataEditorLevelData saved;
        mgr->SaveLevelToProto(&l, &saved);
        ASSERT_EQ(saved.datalist_size(), 5);  // key order
        EXPECT_EQ(saved.datalist(0).key(), "A_F_Damage");
        EXPECT_EQ(std::vector<int>(saved.datalist(0).arrayvalue().begin(), saved.datalist(0).arrayvalue().end()),
                  (std::vector<int>{300, 500}));
        EXPECT_EQ(saved.datalist(2).key(), "V_E_Mode");
        EXPECT_EQ(saved.datalist(2).value(), c.modeIndex == 2 ? 30 : 20);
        DataEditorMgr::LevelData again;
        mgr->LoadLevelDataFromProto(&again, saved);
        pto::mapeditor::DataEditorLevelData resaved;
        mgr->SaveLevelToProto(&again, &resaved);
        EXPECT_EQ(resaved.SerializeAsString(), saved.SerializeAsString());
    }
    // An index outside the choices saves without a value.
    DataEditorMgr::LevelData l;
    mgr->SetDataValue(&l, "V_E_Mode", 7, false);
    pto::mapeditor::DataEditorLevelData saved;
    mgr->SaveLevelToProto(&l, &saved);
    ASSERT_EQ(saved.datalist_size(), 1);
    EXPECT_FALSE(saved.datalist(0).has_value());
}

TEST_F(DataEditorTest, MapLevelsShareDataLevelsAndPveLevelsLoadWhenCurrent) {
    mgr->ChangeLevel(0);  // a new manager: data level 0 with the defaults
    ASSERT_NE(mgr->curLevel(), nullptr);
    EXPECT_EQ(mgr->GetDataValue_Float(mgr->curLevel(), "V_F_Speed"), 2.5f);
    mgr->ChangeLevel(1);  // a new map level shares the last data level
    EXPECT_EQ(mgr->getLevelIndexList(), (std::vector<int32_t>{0, 0}));
    mgr->ChangeLevel(5);  // past the next map level: nothing
    EXPECT_EQ(mgr->getLevelIndexList().size(), 2u);

    pto::mapeditor::DataEditorLevelData stage;
    addDataInfo(stage, 3, "V_F_Speed", 400);
    files["pve/5.data"] = stage;
    pto::mapeditor::DataEditorData doc;
    addDataInfo(*doc.add_datalist(), 3, "V_F_Speed", 100);
    auto* pve = doc.add_datalist();
    pve->set_pvelevelid(5);
    addDataInfo(*pve, 3, "V_F_Speed", 900);  // not read: the level comes from its file
    for (uint32_t i : {0u, 1u, 7u}) doc.add_levellist(i);
    ASSERT_TRUE(mgr->LoadDataFromProto(doc));
    EXPECT_TRUE(mgr->getLevels()[1]->values.empty());
    EXPECT_TRUE(mgr->getLevels()[1]->reloadPending);
    mgr->ChangeLevel(1);
    EXPECT_EQ(reads["pve/5.data"], 1);
    EXPECT_EQ(mgr->GetDataValue_Float(mgr->curLevel(), "V_F_Speed"), 4.0f);
    mgr->ChangeLevel(0);  // leaving empties it again
    EXPECT_TRUE(mgr->getLevels()[1]->values.empty());
    EXPECT_EQ(mgr->GetDataValue_Float(mgr->curLevel(), "V_F_Speed"), 1.0f);
    mgr->ChangeLevel(2);  // a level list entry outside the levels: no current level
    EXPECT_EQ(mgr->curLevel(), nullptr);

    pto::mapeditor::WorkshopData out;
    mgr->SaveDataToProto(&out);
    EXPECT_EQ(out.dataeditordata().datalist_size(), 2);
    EXPECT_EQ(out.dataeditordata().levellist_size(), 3);
    pto::mapeditor::DataEditorLevelData none;
    mgr->SaveCurLvlToProto(&none);
    EXPECT_FALSE(none.has_name());
}

}  // namespace
