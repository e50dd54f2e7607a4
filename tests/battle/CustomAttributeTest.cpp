// A placed entity's editor parameters: the old scheme grants skills named by the parameter
// rows, the new scheme sets values through the workshop entity row, and creation runs them
// around the row's own skills in a fixed order.

#include <string>
#include <utility>
#include <vector>

#include "WorldFixture.h"
#include "battle/model/Entity.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "mapeditor/mapeditor.pb.h"

using namespace battletest;
namespace me = config::mapeditor;

namespace {

// Records what the parameters do instead of doing it.
class RecordingEntity : public Entity {
public:
    // The calls in the order they came. The tests compare the whole vector, so an extra call, a
    // missing one or a changed order fails alike.
    std::vector<std::string> got;
    // The third argument is left out of the log, and returning true tells the caller that the
    // grant was accepted.
    bool addSkill(int id, int level, const void*) override {
        got.push_back("skill " + std::to_string(id) + " " + std::to_string(level));
        return true;
    }
    void setValueByType(int setting, int v) override {
        got.push_back("set " + std::to_string(setting) + " " + std::to_string(v));
    }
    // Logged as a bare marker, so the creation test can tell which calls come before the extra
    // data and which come after it.
    void DealExtraData(const DataForInit&) override { got.push_back("extra"); }
};

constexpr int kNumber = 10381, kEnum = 10382, kBool = 10383, kText = 10384;
// kNoRowNumber gets no table row in SetUp, and kBadKeyNumber gets one whose Key is not a number.
// Both end in 381 like kNumber.
constexpr int kNoRowNumber = 20381, kBadKeyNumber = 30381;
constexpr int kEntityRow = 50340;

// The value is in its stored form: a number times 100, an enum's choice index, or 0 and 1 for a
// bool. A text travels in strvalue, with value left at 0.
void addParam(pto::mapeditor::DataInfo& d, int type, uint64_t id, int value, const std::string& text = "") {
    pto::mapeditor::ParamData* p = d.add_paramlist();
    p->set_type(static_cast<uint32_t>(type));
    p->set_id(id);
    p->set_value(value);
    p->set_strvalue(text);
}

class CustomAttributeTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        auto* n = addRow<me::ValueTypeParamConfig>(kNumber);
        n->Key = "7000";
        // Defaults are in plain units while stored values are times 100, so a stored 100 equals
        // this default and grants nothing.
        n->Default = 1.0f;
        addRow<me::ValueTypeParamConfig>(kBadKeyNumber)->Key = "not a skill";
        auto* e = addRow<me::EnumTypeParamConfig>(kEnum);
        e->Key = "7001";
        e->DefaultIndex = 0;
        // The choice at index 2 carries the text 9, so a stored 2 yields 9, while a stored 1
        // yields 1.
        for (const char* v : {"", "", "9"}) {
            e->Choices.push_back(std::make_unique<me::EnumTypeParamConfig::EnumValueConfig>());
            e->Choices.back()->Value = v;
        }
        auto* b = addRow<me::BoolTypeParamConfig>(kBool);
        b->Key = "7002";
        b->Default = false;
        addRow<me::TextTypeParamConfig>(kText);
        auto* row = addRow<me::MapEditorEntityConfig>(kEntityRow);
        row->Params.push_back(nullptr);  // an empty entry is passed over
        // Each pair is a parameter id and the setting it drives. kNumber is listed twice, with 101
        // and 104, to show which entry wins, and kBadKeyNumber is left out so that it finds no
        // entry.
        for (auto [param, setting] : {std::pair{kNumber, 101}, {kEnum, 102}, {kBool, 103}, {kNumber, 104}, {kText, 0},
                                      {static_cast<int>(Entity::kCampParam), 105}}) {
            auto p = std::make_unique<me::ParamConfig2>();
            p->ParamId = param;
            p->SettingType = setting;
            row->Params.push_back(std::move(p));
        }
    }
};

TEST_F(CustomAttributeTest, OldSchemeGrantsSkillsForValuesOffTheirDefault) {
    struct Case {
        const char* name;
        int type;
        int id;
        int value;
        std::vector<std::string> want;
    };
    // A number is divided by 100 and cut to a whole level before it is compared with its default:
    // 250 gives 2, -150 gives -1, and 199 gives 1, which equals the default 1.0 and grants
    // nothing.
    const std::vector<Case> cases = {
        {"number, 2.5 taken whole", 3, kNumber, 250, {"skill 7000 2"}},
        {"number at its default", 3, kNumber, 100, {}},
        {"number just under the next whole", 3, kNumber, 199, {}},
        {"number below zero truncates towards zero", 3, kNumber, -150, {"skill 7000 -1"}},
        {"number under another type", 1, kNumber, 250, {}},
        {"number whose key is no skill", 3, kBadKeyNumber, 250, {}},
        {"number without its row", 3, kNoRowNumber, 250, {}},
        {"enum index standing for itself", 1, kEnum, 1, {"skill 7001 1"}},
        {"enum choice with a value text", 1, kEnum, 2, {"skill 7001 9"}},
        {"enum at its default index", 1, kEnum, 0, {}},
        {"enum under the number type", 3, kEnum, 1, {}},
        {"bool switched on", 5, kBool, 1, {"skill 7002 1"}},
        {"bool at its default", 5, kBool, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEntity e;
        pto::mapeditor::DataInfo d;
        d.set_id(60000);
        addParam(d, c.type, static_cast<uint64_t>(c.id), c.value);
        e.DealCustomAttribute(d);
        EXPECT_EQ(e.got, c.want);
    }
}

TEST_F(CustomAttributeTest, TextsAreStoredUnderTheParameterInBothSchemes) {
    // In the second block the entity row lists kText with setting 0, yet no set call may show up
    // for it.
    for (uint64_t block : {uint64_t{60000}, uint64_t{kEntityRow}}) {
        RecordingEntity e;
        pto::mapeditor::DataInfo d;
        d.set_id(block);
        addParam(d, 7, kText, 0, "a sign");
        e.DealCustomAttribute(d);
        EXPECT_EQ(e.getStringAttribute(kText), "a sign");
        EXPECT_TRUE(e.got.empty());
    }
}

TEST_F(CustomAttributeTest, NewSchemeSetsValuesThroughTheFirstMatchingEntry) {
    RecordingEntity e;
    pto::mapeditor::DataInfo d;
    d.set_id(kEntityRow);
    addParam(d, 3, kNumber, -250);          // the first entry for the number: setting 101, not 104
    addParam(d, 1, kEnum, 2);               // the choice's value text
    addParam(d, 5, kBool, 1);
    addParam(d, 1, Entity::kCampParam, 1);  // the camp is the scene's
    addParam(d, 3, Entity::kCampParam, 4);  // under another type it is an ordinary entry
    addParam(d, 3, kBadKeyNumber, 500);     // not in the row's list
    e.DealCustomAttribute(d);
    // The number's -2.5 is cut towards zero to -2. The camp's 4 arrives unscaled although it is
    // sent as type 3, where kNumber's value is divided by 100.
    EXPECT_EQ(e.got, (std::vector<std::string>{"set 101 -2", "set 102 9", "set 103 1", "set 105 4"}));
}

TEST_F(CustomAttributeTest, ABlockEndingIn340WithoutItsRowFallsBackToTheOldScheme) {
    RecordingEntity e;
    pto::mapeditor::DataInfo d;
    // The id 60340 keeps the ending 340, but SetUp adds no row for it. The stored 300 therefore
    // becomes skill level 3 instead of a set call.
    d.set_id(kEntityRow + 10000);
    addParam(d, 3, kNumber, 300);
    e.DealCustomAttribute(d);
    EXPECT_EQ(e.got, (std::vector<std::string>{"skill 7000 3"}));
}

TEST_F(CustomAttributeTest, CreationRunsNewSchemeFirstAndOldSchemeAfterTheRowsSkills) {
    for (bool newScheme : {true, false}) {
        SCOPED_TRACE(newScheme ? "new scheme" : "old scheme");
        RecordingEntity e;
        e.setSkillText("11&12", "");
        pto::mapeditor::DataInfo d;
        d.set_id(newScheme ? kEntityRow : 60000);
        addParam(d, 3, kNumber, 200);
        Entity::DataForInit init;
        // The entity reads the block through this raw pointer, so d has to outlive the
        // InitSkillAndAttri call.
        init.editorData = &d;
        e.InitSkillAndAttri(init);
        const std::vector<std::string> want =
            newScheme ? std::vector<std::string>{"set 101 2", "extra", "skill 11 0", "skill 12 0"}
                      : std::vector<std::string>{"extra", "skill 11 0", "skill 12 0", "skill 7000 2"};
        EXPECT_EQ(e.got, want);
    }
    // With neither a skill text nor editor data, the extra-data step still runs and is the one
    // call logged.
    RecordingEntity plain;
    plain.InitSkillAndAttri(Entity::DataForInit{});
    EXPECT_EQ(plain.got, std::vector<std::string>{"extra"});
}

TEST_F(CustomAttributeTest, APlacedItemTakesItsRowSkillsThenItsEditorParameters) {
    // The table hands out const rows, so the cast is needed to change one. The skills must be
    // written before createEntity reads them for the new item.
    auto* block = const_cast<config::hero::ItemConfig*>(zeph::xconf::TableConfigs::get<config::hero::ItemConfig>(200));
    block->Skills = "11&12";
    BattleManager* bm = makeWorld();
    pto::mapeditor::DataInfo d;
    d.set_id(60000);
    addParam(d, 3, kNumber, 300);
    addParam(d, 7, kText, 0, "a sign");
    Entity::DataForInit init;
    init.configId = kBlockEntity;
    init.position = b2Vec2(500.0f, 500.0f);
    init.editorData = &d;
    Entity* e = bm->createEntity(init);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->grantedSkills(), (std::vector<int>{11, 12, 7000}));
    EXPECT_EQ(e->getStringAttribute(kText), "a sign");
}

}  // namespace
