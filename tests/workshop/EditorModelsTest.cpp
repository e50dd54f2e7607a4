// The data and play editor models as the editor panels use them: data levels a document
// keeps, change tests and the tabs' visible objects, one-line play descriptions from other
// players' rules, the number formatter, and module files exported and imported.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "events/LogicEventSystem.h"
#include "protocol/PtoRegistry.h"
#include "tests/workshop/EditorTables.h"
#include "workshop/model/WorkshopMgr.h"

using namespace editortables;
namespace fs = std::filesystem;
using pto::mapeditor::DataEditorLevelData;
using pto::mapeditor::PlayEditorLevelData;

namespace {

using Changes = ChangeCounter;

// Reads in binary so the comparison is byte for byte. A file that can't be opened gives an empty
// string, so callers first make sure that one of the two files was really written.
std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds one record to a level message. The single value and the array exclude each other: with a
// non-empty array, value is ignored. Numbers of type 3 are stored in hundredths, so 400 is read
// back as 4.0.
void addValue(DataEditorLevelData& l, int type, const std::string& key, int value, std::vector<int> array = {}) {
    auto* d = l.add_datalist();
    d->set_type(static_cast<uint32_t>(type));
    d->set_key(key);
    if (array.empty()) d->set_value(value);
    for (int v : array) d->add_arrayvalue(v);
}

// Gives each test its own folder tree, event system, tables and data model. The models work
// through global tables and events, so what SetUp builds has to be gone again before the next test
// starts.
class EditorModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The process id keeps test processes that run side by side apart, and the counter does
        // the same for tests within one process.
        root_ = fs::temp_directory_path() / ("tresk-editors-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root_);
        fs::create_directories(root_ / "pve");
        pto::PtoRegistry::initRegistry();
        events_ = std::make_unique<LogicEventSystem>();
        registerTables(pve());
        data = std::make_unique<DataEditorMgr>();
        useModuleFiles(*data);
        // Counts on an event that lives inside events_, so it is made after the event system and
        // has to go before it.
        changes = std::make_unique<Changes>(events_->DataEditorValueChange);
    }
    void TearDown() override {
        // Teardown runs in the exact reverse of SetUp: the counter before the event system it
        // listens to, the model before the tables it was built over, the registry last.
        changes.reset();
        data.reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        events_.reset();
        pto::PtoRegistry::deInit();
        // With an error code remove_all does not throw, so a folder that can't be deleted does not
        // fail a test that has passed.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // The closing slash matters, because callers append file names directly, as in pve() +
    // "5.data".
    std::string pve() const { return (root_ / "pve").string() + "/"; }
    std::string workshop() const { return (root_ / "ws").string() + "/"; }
    template <class T>
    void writeFrame(const std::string& path, const T& level) const {
        // An ASSERT leaves only this helper, not the test that called it; it also needs a function
        // that returns void.
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile(path.c_str(), &level));
    }

    fs::path root_;
    std::unique_ptr<LogicEventSystem> events_;
    std::unique_ptr<DataEditorMgr> data;
    std::unique_ptr<Changes> changes;
};

// ---------------------------------------------------------------- data levels

TEST_F(EditorModelsTest, PlayerMadeDataLevelsKeepTheirValuesWhenLeft) {
    // This goes to the frame file and not into the document: the document's third level carries
    // only a PvE id, so the 4.0 checked later can come only from the 400 stored here.
    DataEditorLevelData stage;
    addValue(stage, 3, "V_F_Speed", 400);
    writeFrame(pve() + "5.data", stage);
    pto::mapeditor::DataEditorData doc;
    addValue(*doc.add_datalist(), 3, "V_F_Speed", 100);
    auto* second = doc.add_datalist();
    addValue(*second, 3, "V_F_Speed", 700);
    addValue(*second, 1, "V_E_Mode", 30);
    // The 0 is a placeholder that addValue drops, since the array is not empty.
    addValue(*second, 4, "A_F_Damage", 0, {200, 300, 400, 100, 0});
    doc.add_datalist()->set_pvelevelid(kPve);
    for (uint32_t i : {0u, 1u, 2u}) doc.add_levellist(i);

    ASSERT_TRUE(data->LoadDataFromProto(doc));
    pto::mapeditor::WorkshopData before;
    // Taken before the first level change, so it shows the two player-made levels as they were
    // loaded.
    data->SaveDataToProto(&before);
    // Entering 0, 1 and 2 in turn means that levels 0 and 1 have both been entered and left, while
    // 2 stays current.
    for (int level : {0, 1, 2}) data->ChangeLevel(level);
    EXPECT_EQ(data->GetDataValue_Float(data->curLevel(), "V_F_Speed"), 4.0f);  // the PvE level, from its frame file
    pto::mapeditor::WorkshopData after;
    data->SaveDataToProto(&after);
    ASSERT_EQ(after.dataeditordata().datalist_size(), 3);
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        // Without this check two emptied levels would serialize alike and the comparison below
        // would pass for the wrong reason.
        EXPECT_GT(after.dataeditordata().datalist(level).datalist_size(), 0);
        EXPECT_EQ(after.dataeditordata().datalist(level).SerializeAsString(),
                  before.dataeditordata().datalist(level).SerializeAsString());
    }
    // The PvE level itself is still emptied when left, and read again when entered.
    data->ChangeLevel(0);
    // Looks at the stored level directly, because entering it again would refill it.
    EXPECT_TRUE(data->getLevels()[2]->values.empty());
    data->ChangeLevel(2);
    EXPECT_EQ(data->GetDataValue_Float(data->curLevel(), "V_F_Speed"), 4.0f);
}

// ---------------------------------------------------------------- change tests

TEST_F(EditorModelsTest, CampIndices) {
    // Camp object ids are 10000 apart: 6010350 is camp 0, so 6030350 is (6030350 - 6010350) /
    // 10000 = 2. An id that belongs to no single camp gives -1, the all-camps object included.
    const std::pair<int, int> cases[] = {{6010350, 0}, {6030350, 2}, {6050350, 4}, {kAllCamps, -1}, {kGeneral, -1}, {0, -1}};
    for (const auto& [id, camp] : cases) EXPECT_EQ(DataEditorMgr::GetCampIndex(id), camp) << id;
}

TEST_F(EditorModelsTest, ChangeTestsCompareWithTheDefaultsByCamp) {
    data->ChangeLevel(0);  // a level of defaults
    DataEditorMgr::LevelData* l = data->curLevel();
    ASSERT_NE(l, nullptr);
    // One element per camp. The writes below to elements 0, 1 and 4 rely on this size.
    ASSERT_EQ(data->GetDataValue_FloatArray(l, "A_F_Damage").size(), 5u);
    // Tab 9 has no objects and must count 0 like the others.
    for (int tab : {0, 1, 2, 9}) EXPECT_EQ(data->GetChangedDataObjectNum(l, tab), 0) << tab;

    data->SetDataValueOfArray(l, "A_F_Damage", 1, 3.0f, false);  // camp 1 only
    EXPECT_TRUE(data->IsChangedDataObject(l, 6020350));
    EXPECT_FALSE(data->IsChangedDataObject(l, 6010350));
    EXPECT_FALSE(data->IsChangedDataObject(l, kAllCamps));  // the all-camps object reads element 0
    // Element 1 belongs to 6020350 alone, so a single object on the camp tab counts as changed.
    EXPECT_EQ(data->GetChangedDataObjectNum(l, 1), 1);
    data->SetDataValueOfArray(l, "A_F_Damage", 0, 2.0f, false);
    EXPECT_TRUE(data->IsChangedDataObject(l, kAllCamps));
    EXPECT_TRUE(data->IsChangedParam(l, kDamage, 7));  // 5 and above: element 0
    // Element 0 is read by two objects, 6010350 and the all-camps one. With 6020350 from before
    // that makes three.
    EXPECT_EQ(data->GetChangedDataObjectNum(l, 1), 3);

    struct Case {
        const char* name;
        int param;
        int camp;
        bool changed;
    };
    // The difference is 0.00005, half the tolerance, so the number has to count as unchanged even
    // though it was written.
    data->SetDataValue(l, "V_F_Speed", 2.50005f, false);  // within 0.0001 of the default
    data->SetDataValueOfArray(l, "A_B_Alive", 4, true, false);
    for (const Case& c : {Case{"a number close to its default", kSpeed, -1, false},
                          Case{"a switch element", kAlive, 4, true},
                          Case{"an array read as a single value", kDamage, -1, false},
                          Case{"a single value read as an array", kSpeed, 0, false},
                          Case{"a parameter of another kind", kWords, -1, false},
                          Case{"a parameter without a record", 90381, -1, false}}) {
        // A camp of -1 asks for a single value and 0 or above for an array element. When the
        // stored value has the other shape the answer is false, not an error.
        EXPECT_EQ(data->IsChangedParam(l, c.param, c.camp), c.changed) << c.name;
    }
    // The speed written above is still within its tolerance, so the general object stays unchanged
    // until its mode is set.
    EXPECT_FALSE(data->IsChangedDataObject(l, kGeneral));
    data->SetDataValue(l, "V_E_Mode", 2, false);
    EXPECT_TRUE(data->IsChangedDataObject(l, kGeneral));
    EXPECT_FALSE(data->IsChangedDataObject(l, 999));
    data->DeleteDataValue(l, "V_E_Mode");
    EXPECT_FALSE(data->IsChangedParam(l, kMode, -1));  // a missing value is no change
    EXPECT_FALSE(data->IsChangedParam(nullptr, kMode, -1));

    // A data object back to its defaults, with one event.
    const int before = changes->count;
    data->ResetDataObject(l, 6020350);
    EXPECT_EQ(changes->count, before + 1);
    EXPECT_FALSE(data->IsChangedDataObject(l, 6020350));
    // The reset touched only element 1 of the shared damage array. Element 0 keeps its 2.0, so
    // camp 0 still differs from the defaults.
    EXPECT_TRUE(data->IsChangedDataObject(l, 6010350));
    data->ResetDataObject(l, 999);
    // An id without a record resets nothing and must not raise an event either.
    EXPECT_EQ(changes->count, before + 1);
}

TEST_F(EditorModelsTest, AHiddenVParameterIsBackAtItsDefaultSoUnchanged) {
    DataEditorLevelData doc;
    addValue(doc, 5, "V_B_AI", 0);
    DataEditorMgr::LevelData l;
    // Loads straight into a level on the stack, without making it the model's current one. The
    // document stores 0 for the hidden parameter, yet neither it nor its object may count as
    // changed afterwards.
    data->LoadLevelDataFromProto(&l, doc);
    EXPECT_FALSE(data->IsChangedParam(&l, kAI, -1));
    EXPECT_FALSE(data->IsChangedDataObject(&l, kHiddenOnly));
}

TEST_F(EditorModelsTest, EachTabShowsTheObjectsWithAVisibleParameter) {
    // An entry the lookup must clear (or keep, for a tab no object has).
    const auto* marker = zeph::xconf::TableConfigs::get<config::mapeditor::GlobalDataEditorConfig>(kHiddenOnly);
    struct Case {
        int tab;
        std::vector<int> ids;
    };
    for (const Case& c : {Case{0, {kGeneral}},
                          Case{1, {6010350, 6020350, 6030350, 6040350, 6050350, kAllCamps}},
                          Case{2, {kTab2}},
                          Case{5, {}}}) {
        // The list starts with a foreign entry to tell "cleared and filled" from "appended to".
        // For tab 5 the result is empty, so the entry must be removed even though nothing replaces
        // it.
        std::vector<const config::mapeditor::GlobalDataEditorConfig*> out{marker};
        data->GetVisibleDataObjectsInfo(c.tab, out);
        std::vector<int> ids;
        for (const auto* o : out) ids.push_back(o->Id);
        EXPECT_EQ(ids, c.ids) << c.tab;
    }
    std::vector<const config::mapeditor::GlobalDataEditorConfig*> untouched{marker};
    // Unlike tab 5, where the list is emptied, an unknown tab leaves the caller's list as it was.
    // Code that reuses a list can't take a leftover entry for a result.
    data->GetVisibleDataObjectsInfo(9, untouched);  // a tab no object has
    EXPECT_EQ(untouched, (std::vector<const config::mapeditor::GlobalDataEditorConfig*>{marker}));
}

// ---------------------------------------------------------------- descriptions

pto::mapeditor::ParamData* addParam(pto::mapeditor::DataInfo& e, int type, int id, int value,
                                    const std::string& text = {}) {
    // The order of calls matters: the first parameter added fills token #0, the next #1. Text is
    // set only when given, so number parameters carry no text field.
    auto* p = e.add_paramlist();
    p->set_type(static_cast<uint32_t>(type));
    p->set_id(static_cast<uint64_t>(id));
    p->set_value(value);
    if (!text.empty()) p->set_strvalue(text);
    // The pointer refers into the entry, which lets a caller hang a sub-entry on the parameter; it
    // is valid only as long as that entry lives.
    return p;
}

pto::mapeditor::DataInfo entryOf(int play) {
    pto::mapeditor::DataInfo e;
    e.set_id(static_cast<uint64_t>(play));
    return e;
}

TEST_F(EditorModelsTest, PlayDescriptionsFillTheirTemplates) {
    // Descriptions need neither Init nor a current level, only the tables and the entry passed in.
    PlayEditorMgr editor;
    using Make = pto::mapeditor::DataInfo (*)();
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can't capture and every case builds its entry
        // from nothing.
        Make make;
        std::string want;
    };
    const Case cases[] = {
        {"two numbers",
         [] {
             // Values are hundredths: 500 shows as 5 and 12000 as 120.
             auto e = entryOf(kKill);
             addParam(e, 3, kPlain, 500);
             addParam(e, 3, kCount, 12000);
             return e;
         },
         "Kill 5 in 120 s"},
        {"a token beyond the list",
         [] {
             // Only one parameter is given, so #1 has nothing to take and stays in the text as
             // written.
             auto e = entryOf(kKill);
             addParam(e, 3, kPlain, 500);
             return e;
         },
         "Kill 5 in #1 s"},
        {"a number without its record, and a type that fills nothing",
         [] {
             // Neither parameter yields text, for two different reasons, and both tokens must
             // survive unreplaced.
             auto e = entryOf(kKill);
             addParam(e, 3, 90381, 500);
             addParam(e, 5, kPlain, 1);
             return e;
         },
         "Kill #0 in #1 s"},
        {"a choice by its label",
         [] {
             // The stored 2 is a zero-based index into the choices, not the value of a choice.
             auto e = entryOf(kChoice);
             addParam(e, 1, kMode, 2);
             return e;
         },
         "Mode thirty"},
        {"a choice outside its list",
         [] {
             // An index past the end replaces the token with nothing, unlike a missing parameter,
             // which leaves the token standing.
             auto e = entryOf(kChoice);
             addParam(e, 1, kMode, 7);
             return e;
         },
         "Mode "},
        {"## is one #, #12 one token, an over-long number none",
         [] {
             // Thirteen parameters are needed for index 12 to exist; it holds 12 * 100 = 1200,
             // shown as 12. The long number does not fit in 32 bits and must be left as text.
             auto e = entryOf(kRated);
             for (int i = 0; i < 13; ++i) addParam(e, 3, i == 0 ? kRate : kPlain, i == 0 ? 50 : i * 100);
             return e;
         },
         "# #0 12 [#99999999999]"},
        {"a switch without its sub-entry",
         [] {
             auto e = entryOf(kSwitch);
             addParam(e, 8, kSub, 1);
             return e;
         },
         "On: off"},
        {"a switch with its sub-entry",
         [] {
             auto e = entryOf(kSwitch);
             // The sub-entry is described through its own template and the result takes the place
             // of the switch's token. Its rate of 12 is 0.12, shown as 12.00%.
             auto sub = entryOf(kSub);
             addParam(sub, 3, kRate, 12);
             *addParam(e, 8, kSub, 1)->mutable_subdata() = sub;
             return e;
         },
         "On: sub 12.00%"},
        {"a play without a record", [] { return entryOf(999361); }, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(editor.GetPlayConfigDesc(c.make()), c.want) << c.name;
}

TEST_F(EditorModelsTest, SelfExpandingDescriptionsStopAtTheirCaps) {
    PlayEditorMgr editor;
    auto say = entryOf(kSay);
    addParam(say, 7, kWords, 0, "x#0");  // each insertion holds the token again
    // One round turns "#0" into "x#0", so a cap of 3 would give "Say xxx#0": one x per
    // replacement, with the last token left over.
    EXPECT_EQ(editor.GetPlayConfigDesc(say), "Say " + std::string(PlayEditorMgr::kMaxDescReplacements, 'x') + "#0");

    auto big = entryOf(kSay);
    // Here every round adds 3000 characters, so the text grows fast. The test asks only that the
    // length limit holds, not where the text is cut.
    addParam(big, 7, kWords, 0, std::string(3000, 'y') + "#0");
    EXPECT_LE(editor.GetPlayConfigDesc(big).size(), PlayEditorMgr::kMaxDescLength);

    // A chain of 200 sub-entries: followed to the depth limit, below which nothing is told.
    pto::mapeditor::DataInfo chain = entryOf(kSwitch);
    addParam(chain, 8, kSub, 1);
    // Builds from the inside out: each round copies the chain so far into a new outer switch,
    // which then becomes the chain.
    for (int i = 0; i < 200; ++i) {
        pto::mapeditor::DataInfo outer = entryOf(kSwitch);
        *addParam(outer, 8, kSwitch, 1)->mutable_subdata() = chain;
        chain = std::move(outer);
    }
    std::string want;
    // Each level followed adds one "On: ". The innermost switch has no sub-entry and would say
    // "off", so the absence of that word shows that the walk ended before reaching it.
    for (int i = 0; i < PlayEditorMgr::kMaxDescDepth; ++i) want += "On: ";
    EXPECT_EQ(editor.GetPlayConfigDesc(chain), want);
}

TEST_F(EditorModelsTest, WorkshopNumbersAsTheEditorsShowThem) {
    struct Case {
        float value;
        bool decimals, percent, sign;
        float scale;
        const char* want;
    };
    // Halves round away from zero, hence 3 and -3. The scale applies before rounding: 0.255 * 100
    // becomes 26%. The plus sign is for positive numbers only, so 0 stays bare and a negative
    // number keeps just its minus.
    for (const Case& c : {Case{2.5f, false, false, false, 1.0f, "3"},
                          Case{-2.5f, false, false, false, 1.0f, "-3"},
                          Case{2.499f, false, false, false, 1.0f, "2"},
                          Case{0.123f, true, true, false, 100.0f, "12.30%"},
                          Case{0.255f, false, true, false, 100.0f, "26%"},
                          Case{3.0f, false, false, true, 1.0f, "+3"},
                          Case{0.0f, false, false, true, 1.0f, "0"},
                          Case{-1.25f, true, false, true, 1.0f, "-1.25"},
                          Case{100000.0f, true, false, false, 1.00005f, "100000.00"},  // counts as 1
                          Case{1e20f, false, false, false, 1.0f, "2147483647"}}) {
        // The last two cases guard the extremes: applied literally, a scale of 1.00005 would turn
        // 100000 into 100005, and 1e20 has to stop at the largest 32-bit integer instead of
        // overflowing.
        EXPECT_EQ(WorkshopMgr::getDisplayStr(c.value, c.decimals, c.percent, c.sign, c.scale), c.want) << c.value;
    }
}

TEST_F(EditorModelsTest, ThePanelsTableLookups) {
    struct Case {
        int type;
        int id;
    };
    // Types without a parameter record give 0, and so do numbers outside the range such as -1.
    for (const Case& c : {Case{0, 100010382}, Case{5, 100060382}, Case{12, 100050382}, Case{13, 0}, Case{17, 200000383},
                          Case{19, 300000382}, Case{20, 0}, Case{-1, 0}})
        EXPECT_EQ(WorkshopMgr::GetParamConfigId(c.type), c.id) << c.type;

    // The choices hold one bit each, and the lookup turns a mask into their indices: 5 is 1 + 4,
    // found at places 0 and 2.
    auto* styles = addRow<config::mapeditor::EnumTypeParamConfig>(WorkshopMgr::kMapStyleEnumParam);
    for (const char* v : {"1", "2", "4", "8"}) {
        styles->Choices.push_back(std::make_unique<config::mapeditor::EnumTypeParamConfig::EnumValueConfig>());
        styles->Choices.back()->Value = v;
    }
    // The 9 must vanish, which shows that the output is replaced and not extended.
    std::vector<int> out{9};
    WorkshopMgr::ParseMapStyleAsEnumIndex(out, 5);
    EXPECT_EQ(out, (std::vector<int>{0, 2}));
    WorkshopMgr::ParseMapStyleAsEnumIndex(out, 0);
    EXPECT_TRUE(out.empty());

    std::vector<const config::mapeditor::ParamConfig*> params;
    WorkshopMgr::GetDataObjectVisibleParamList(kGeneral, LogicWorkshopMgr::PARAM_VISIBLE_DATA_EDITOR, params);
    ASSERT_EQ(params.size(), 2u);  // not the hidden switch
    EXPECT_EQ(params[1]->ParamId, kMode);
    WorkshopMgr::GetDataObjectVisibleParamList(999, LogicWorkshopMgr::PARAM_VISIBLE_DATA_EDITOR, params);
    EXPECT_EQ(params.size(), 2u);  // no record: untouched

    const auto* mode = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(kMode);
    // Indices count from 0. One past the end, a negative one and a null record all give an empty
    // text, so callers need no check of their own.
    EXPECT_EQ(WorkshopMgr::TranslateEnumValue(1, mode), "twenty");
    EXPECT_EQ(WorkshopMgr::TranslateEnumValue(3, mode), "");
    EXPECT_EQ(WorkshopMgr::TranslateEnumValue(-1, mode), "");
    EXPECT_EQ(WorkshopMgr::TranslateEnumValue(0, nullptr), "");
}

// ---------------------------------------------------------------- modules

TEST_F(EditorModelsTest, ModulesRoundTripThroughTheirFolders) {
    data->Init(workshop());
    data->ChangeLevel(0);
    data->SetDataValue(data->curLevel(), "V_F_Speed", 7.5f, false);
    data->SetDataValueOfArray(data->curLevel(), "A_F_Damage", 2, 4.0f, false);
    EXPECT_TRUE(data->ExportLevelData("fast", "quick maps"));
    const fs::path dataFile = fs::path(workshop()) / "DataMod" / "fast";
    // The reader hands over a new message that the caller owns, and null when reading fails.
    std::unique_ptr<DataEditorLevelData> read(FilePtoHelper::ReadPtoFromFile<DataEditorLevelData>(dataFile.c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name(), "fast");
    EXPECT_EQ(read->desc(), "quick maps");
    // A second model with a folder of its own, so its export can't overwrite the file it is
    // compared with.
    DataEditorMgr other;
    useModuleFiles(other);
    other.Init((root_ / "other").string() + "/");
    // The import writes into the current level, so there has to be one first.
    other.ChangeLevel(0);
    const int before = changes->count;
    other.LoadDataFromProto(other.curLevel(), *read, true);
    EXPECT_GT(changes->count, before);  // the import tells the data panel
    EXPECT_TRUE(other.ExportLevelData("fast", "quick maps"));
    // Equal bytes cover the name, the description and the values at once, including fields that
    // the checks above do not look at.
    EXPECT_EQ(bytesOf(root_ / "other" / "DataMod" / "fast"), bytesOf(dataFile));

    PlayEditorMgr rules;
    useModuleFiles(rules);
    rules.Init(workshop());
    rules.ChangeLevel(0);
    // Entry 0, parameter 1 of the team rules; 42.0 is stored as 4200, which is read back below at
    // the same two places.
    rules.SetParamData(LogicPlayMgr::PLAY_TYPE_TEAM, 0, 1, 42.0f);
    EXPECT_TRUE(rules.ExportLevelData("mine", "my rules"));
    const fs::path playFile = fs::path(workshop()) / "PlayMod" / "mine";
    std::unique_ptr<PlayEditorLevelData> rread(FilePtoHelper::ReadPtoFromFile<PlayEditorLevelData>(playFile.c_str()));
    ASSERT_NE(rread, nullptr);
    EXPECT_EQ(rread->name(), "mine");
    EXPECT_EQ(rread->desc(), "my rules");
    ASSERT_EQ(rread->classificationlist_size(), 2);
    ASSERT_GT(rread->classificationlist(0).datalist_size(), 0);
    EXPECT_EQ(rread->classificationlist(0).datalist(0).paramlist(1).value(), 4200);
    PlayEditorMgr again;
    useModuleFiles(again);
    again.Init((root_ / "other").string() + "/");
    again.ChangeLevel(0);
    ASSERT_TRUE(again.ImportLevelData(*rread));
    EXPECT_TRUE(again.ExportLevelData("mine", "my rules"));
    EXPECT_EQ(bytesOf(root_ / "other" / "PlayMod" / "mine"), bytesOf(playFile));
}

TEST_F(EditorModelsTest, ExportsWithoutALevelHoldOnlyNameAndDesc) {
    data->Init(workshop());
    // No level has been entered. The export still succeeds and writes a file instead of failing on
    // the missing level.
    EXPECT_TRUE(data->ExportLevelData("bare", "d"));
    std::unique_ptr<DataEditorLevelData> d(
        FilePtoHelper::ReadPtoFromFile<DataEditorLevelData>((fs::path(workshop()) / "DataMod" / "bare").c_str()));
    ASSERT_NE(d, nullptr);
    DataEditorLevelData wantData;
    wantData.set_name("bare");
    wantData.set_desc("d");
    // Comparing the whole serialized message also catches a stray field, which checks on name and
    // desc alone would miss.
    EXPECT_EQ(d->SerializeAsString(), wantData.SerializeAsString());

    PlayEditorMgr rules;
    useModuleFiles(rules);
    rules.Init(workshop());
    EXPECT_TRUE(rules.ExportLevelData("bare", "d"));
    std::unique_ptr<PlayEditorLevelData> p(
        FilePtoHelper::ReadPtoFromFile<PlayEditorLevelData>((fs::path(workshop()) / "PlayMod" / "bare").c_str()));
    ASSERT_NE(p, nullptr);
    PlayEditorLevelData wantPlay;
    wantPlay.set_name("bare");
    wantPlay.set_desc("d");
    EXPECT_EQ(p->SerializeAsString(), wantPlay.SerializeAsString());
}

TEST_F(EditorModelsTest, NamesThatAreNoPlainFileNameWriteNothing) {
    PlayEditorMgr rules;
    useModuleFiles(rules);
    rules.Init(workshop());
    rules.ChangeLevel(0);
    data->Init(workshop());
    data->ChangeLevel(0);
    // With the folder "a" in place, "a/b" could be written. If nothing appears, that is due to the
    // name and not to a missing folder.
    fs::create_directories(fs::path(workshop()) / "DataMod" / "a");
    fs::create_directories(fs::path(workshop()) / "PlayMod" / "a");
    for (const char* name : {"../x", "", "a/b", "..", "a\\b"}) {
        // The result is true even though nothing is written, so a caller can't tell from it
        // whether a file exists.
        EXPECT_TRUE(data->ExportLevelData(name, "d")) << name;
        EXPECT_TRUE(rules.ExportLevelData(name, "d")) << name;
    }
    std::vector<std::string> files;
    // Searches from the root and not just the module folders, so a file that "../x" put one folder
    // higher would be found as well. This relies on SetUp leaving no regular files under the root.
    for (const auto& e : fs::recursive_directory_iterator(root_))
        if (e.is_regular_file()) files.push_back(e.path().string());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(files.empty()) << files.front();

    // Without a workshop folder there is no module folder, and nothing lands elsewhere.
    PlayEditorMgr homeless;
    useModuleFiles(homeless);
    homeless.Init();
    EXPECT_TRUE(homeless.moduleFolder().empty());
    EXPECT_TRUE(homeless.ExportLevelData("loose", "d"));
    // A bare name resolves against the working directory, which is where a file would land if an
    // empty folder were simply put in front of it.
    EXPECT_FALSE(fs::exists("loose"));
}

}  // namespace

TEST_F(EditorModelsTest, ASubEntrysParametersAreWrittenInsideTheirSwitch) {
    PlayEditorMgr rules;
    rules.Init();
    rules.ChangeLevel(0);
    LogicPlayMgr* play = rules.GetPlayMgr();
    ASSERT_NE(play, nullptr);
    LogicPlayMgr::LevelData* level = play->curLevel();
    const int rank = LogicPlayMgr::PLAY_TYPE_RANK_RULE;
    play->AddPlayData(level, rank);
    // The user entry follows the one constant entry: its parameter 0 is the switch.
    const int entry = play->GetConstPlayConfigCount(rank);
    // Goes out of scope at the end of the test, before TearDown destroys the event system it
    // listens to.
    Changes fired(events_->PlayValueChange);
    // Looks the parameter up anew at every call, because the sub-entry does not exist until the
    // switch is on.
    auto sub = [&] { return LogicPlayMgr::GetSubParamDataByIndex(level, rank, entry, 0, 0); };

    play->SetSubParamData(level, rank, entry, 0, 0, 3.0f);
    EXPECT_EQ(sub(), nullptr) << "a switch that is off has no sub-entry to write";
    EXPECT_EQ(fired.count, 0);

    play->SetParamData(level, rank, entry, 0, true);
    ASSERT_NE(sub(), nullptr);
    // Turning the switch on creates the sub-entry with its default, 5.00 stored as 500.
    EXPECT_EQ(sub()->value(), 500);
    const int before = fired.count;
    play->SetSubParamData(level, rank, entry, 0, 0, 7.5f);
    EXPECT_EQ(sub()->value(), 750);
    EXPECT_EQ(fired.count, before + 1);
    const pto::mapeditor::DataInfo* e = LogicPlayMgr::GetPlayData(level, rank, entry);
    // The write must land in the switch's sub-entry: the outer entry still has one parameter, and
    // that is the switch itself.
    ASSERT_EQ(e->paramlist_size(), 1);
    EXPECT_EQ(e->paramlist(0).id(), static_cast<uint64_t>(kSub));

    // Another kind, a place outside the sub-entry or a parameter that is no switch: nothing.
    play->SetSubParamData(level, rank, entry, 0, 0, 2);
    play->SetSubParamData(level, rank, entry, 0, 0, std::string("text"));
    play->SetSubParamData(level, rank, entry, 0, 1, 1.0f);
    // Entry 0 is the constant one, whose parameter 0 is no switch and so has no sub-entry to
    // reach.
    play->SetSubParamData(level, rank, 0, 0, 0, 1);
    EXPECT_EQ(sub()->value(), 750);
    // Rejected writes must stay silent too, or panels would refresh for a change that never
    // happened.
    EXPECT_EQ(fired.count, before + 1);

    // Through the editor model rank rules go to the victory rules while the level has fewer
    // than two teams: this level holds none of those.
    ASSERT_TRUE(play->IsVictoryMode(level));
    rules.SetSubParamData(LogicPlayMgr::PLAY_TYPE_RANK_RULE, entry, 0, 0, 1.25f);
    // A write that did reach the rank entry would have left 125 here.
    EXPECT_EQ(sub()->value(), 750);
}
