// The map editor's levels and their saved form, hostile documents included.

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "tests/workshop/MapEditorFixture.h"

namespace mapeditortest {
namespace {

using pto::mapeditor::MapEditorData;
using pto::mapeditor::MapEditorLevelData;

// The end corner belongs to the rectangle: markers on columns 0 to 2 and rows 0 to 1 read {id, 0,
// 0, 2, 1}, not {id, 0, 0, 3, 2}.
std::vector<uint32_t> rect(const pto::mapeditor::MapEditor_AreaInfo& a) {
    return {a.areaid(), a.startx(), a.starty(), a.endx(), a.endy()};
}

// Starts from an empty message, so what a test reads comes from this one save.
// SaveLoadSaveGivesTheSameBytes saves into a filled message on purpose.
MapEditorLevelData saved(MapEditorMgr& m) {
    MapEditorLevelData out;
    m.SaveCurLvlToProto(&out);
    return out;
}

// Each side is judged alone and counted in blocks of 4 units: 15 gives 60 and 7 gives 28, while 0,
// -3 and 16 fall back to 32. A refused side leaves the other one alone, as 1 by 16 still comes out
// 4 wide.
TEST_F(MapEditorTest, NewLevelsTakeThePersistedSize) {
    struct Case {
        int w, h, units_w, units_h;
    } cases[] = {{15, 0, 60, 32}, {1, 16, 4, 32}, {-3, 7, 32, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The size has to be stored before fresh(), because a level takes it at the moment it is
        // made.
        setCreatedSize(c.w, c.h);
        fresh();
        EXPECT_EQ(level()->width, c.units_w);
        EXPECT_EQ(level()->height, c.units_h);
    }
    // The level of the last round stands for any new one. Its two indexes differ, so a level whose
    // choices were merely zeroed would fail on the second.
    EXPECT_EQ(level()->gabIndex, 0);
    EXPECT_EQ(level()->bgmIndex, 1);
    EXPECT_EQ(level()->mushrooms, std::vector<int32_t>({kDefaultMushroomIndex}));
}

TEST_F(MapEditorTest, AreaMarkersSaveAsRectangles) {
    // Six markers, three columns by two rows. The call names no layer: the entity's config decides
    // it, and for these markers it is layer 10, which idAt reads below.
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 2; ++x) mgr().SetMapUnitData(level(), x, y, kArea2, false);
    MapEditorLevelData out = saved(mgr());
    // Markers leave the document as rectangles alone; listing them here as well would store them
    // twice.
    EXPECT_EQ(out.specifiedobjectlist_size(), 0);
    ASSERT_EQ(out.arealist_size(), 1);
    EXPECT_EQ(rect(out.arealist(0)), std::vector<uint32_t>({2, 0, 0, 2, 1}));

    // A new level takes the load, so the markers counted below can come from nowhere but the saved
    // rectangle.
    fresh();
    ASSERT_TRUE(mgr().LoadLevelDataFromProto(level(), out));
    // The whole 32 by 32 grid is counted, so a rectangle spread too far fails as surely as one
    // that lost its last row or column.
    int markers = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) markers += idAt(10, x, y) == kArea2;
    EXPECT_EQ(markers, 6);
    EXPECT_EQ(idAt(10, 2, 1), kArea2);
}

// A run of equal markers in a row grows down while the first run of the next row has the same
// columns. Row 0 holds 5 to 7, but row 1 begins with the run 0 to 1, so the rectangle ends there
// and 5 to 7 in row 1 becomes one of its own.
TEST_F(MapEditorTest, RunsGrowDownOnlyWhileTheNextRowsFirstRunMatches) {
    for (int x = 5; x <= 7; ++x) mgr().SetMapUnitData(level(), x, 0, kArea3, false);
    for (int x : {0, 1, 5, 6, 7}) mgr().SetMapUnitData(level(), x, 1, kArea3, false);
    mgr().SetMapUnitData(level(), 9, 9, kArea2, false);
    const MapEditorLevelData out = saved(mgr());
    std::vector<std::vector<uint32_t>> got;
    for (const auto& a : out.arealist()) got.push_back(rect(a));
    // The order is part of the saved form: lower area ids first, then rows, then columns. That is
    // why the marker at (9, 9), with id 2, precedes those of id 3 in row 0.
    EXPECT_EQ(got, (std::vector<std::vector<uint32_t>>{
                       {2, 9, 9, 9, 9}, {3, 5, 0, 7, 0}, {3, 0, 1, 1, 1}, {3, 5, 1, 7, 1}}));
}

// Marker and born point lie on different layers of one cell, so painting the second leaves the
// first in place, and each is saved in its own list.
TEST_F(MapEditorTest, ABornPointBesideAMarkerIsASpecifiedObject) {
    mgr().SetMapUnitData(level(), 6, 5, kArea2, false);
    mgr().SetMapUnitData(level(), 6, 5, kBornPoint, false);
    const MapEditorLevelData out = saved(mgr());
    ASSERT_EQ(out.specifiedobjectlist_size(), 1);
    const auto& o = out.specifiedobjectlist(0);
    // With blocks of 4 units, cell (6, 5) is block (6 / 4, 5 / 4) = (1, 1) and unit (6 % 4, 5 % 4)
    // = (2, 1) inside it.
    EXPECT_EQ(std::vector<uint32_t>({o.blockposx(), o.blockposy(), o.unitposx(), o.unitposy()}),
              std::vector<uint32_t>({1, 1, 2, 1}));
    ASSERT_EQ(o.entitylist_size(), 1);
    EXPECT_EQ(o.entitylist(0).id(), static_cast<uint64_t>(kBornPoint));
    ASSERT_EQ(out.arealist_size(), 1);
    EXPECT_EQ(rect(out.arealist(0)), std::vector<uint32_t>({2, 6, 5, 6, 5}));
}

TEST_F(MapEditorTest, ChoicesAndTheBackground) {
    MapEditorLevelData in;
    // Positions lose their fraction toward zero: 10.7 becomes 10 and -3.9 becomes -3, where
    // rounding down would give -4.
    in.set_bgposx(10.7f);
    in.set_bgposy(-3.9f);
    in.set_gabconfig(1);
    in.set_bgmconfig(7);  // past the list: the level keeps its choice
    ASSERT_TRUE(mgr().LoadLevelDataFromProto(level(), in));
    // One event for the whole load: the refused bgm index and the absent mushrooms announce
    // nothing.
    EXPECT_EQ(take(), std::vector<std::string>({"GAB"}));
    EXPECT_EQ(level()->bgPos->x, 10.f);
    EXPECT_EQ(level()->bgPos->y, -3.f);
    EXPECT_EQ(level()->tileMapFile, "TileMaps/ground9002.tmx");
    EXPECT_EQ(level()->borderFramePrefix, "b9002_");
    EXPECT_EQ(level()->bgmIndex, 1);
    EXPECT_EQ(level()->mushrooms, std::vector<int32_t>({kDefaultMushroomIndex}));

    // Without mushrooms a level gets exactly the default, and keeps it through a save.
    fresh(false);
    // A bare Level is pushed instead of one from CreateEmptyLevel, so the default mushroom seen
    // below has to come from the load itself.
    mgr().m_vecLevel.push_back(std::make_unique<Level>());
    mgr().ChangeLevel(0);
    ASSERT_TRUE(mgr().LoadLevelDataFromProto(level(), MapEditorLevelData()));
    EXPECT_EQ(level()->mushrooms, std::vector<int32_t>({kDefaultMushroomIndex}));
    // The second load starts from a document that already names the default. A load that added it
    // to the list, instead of using it for an empty one, would end with two entries.
    const MapEditorLevelData again = saved(mgr());
    fresh(false);
    mgr().m_vecLevel.push_back(std::make_unique<Level>());
    mgr().ChangeLevel(0);
    mgr().LoadLevelDataFromProto(level(), again);
    EXPECT_EQ(level()->mushrooms, std::vector<int32_t>({kDefaultMushroomIndex}));

    // Drops the events of the loads above, so that the list read below belongs to the two setter
    // calls.
    take();
    mgr().SetMushroomEnumIndexList(level(), {});
    // Index 5 is past the list and is dropped, while the repeated 0 stays: duplicates count as
    // entries of their own. The two calls together fire one event.
    mgr().SetMushroomEnumIndexList(level(), {0, 5, 0});
    EXPECT_EQ(level()->mushrooms, std::vector<int32_t>({0, 0}));
    EXPECT_EQ(take(), std::vector<std::string>({"Mushroom"}));
    EXPECT_EQ(MapEditorMgr::GetGABEnumIndexByGABConfig(kGround2), 1);
    // A value no choice carries gives index 0, which is also the index of a real choice, so the
    // result alone does not tell that the lookup failed.
    EXPECT_EQ(MapEditorMgr::GetGABEnumIndexByGABConfig(4242), 0);
}

// A choice the table file left without its value is never taken, and a new level still comes
// up: a lobby room on a workshop map builds one from these lists.
TEST_F(MapEditorTest, AChoiceWithoutItsValueIsNotTaken) {
    struct Case {
        int list;
        int index;
    };
    // Each round breaks one choice in one list, and picks an index the list would otherwise
    // accept.
    for (const Case& c : {Case{MapEditorMgr::kGabEnum, 1}, Case{MapEditorMgr::kBgmEnum, 1},
                          Case{MapEditorMgr::kMushroomEnum, kDefaultMushroomIndex}}) {
        SCOPED_TRACE(c.list);
        // The tables are shared by the whole process and the round before left a hole in one of
        // them, so they are built anew before this round makes its own.
        zeph::xconf::TableConfigs::releaseAllForTesting();
        registerTables((root_ / "room1").string(), (root_ / "room2").string());
        fresh();
        auto* row = const_cast<cfg::EnumTypeParamConfig*>(
            zeph::xconf::TableConfigs::get<cfg::EnumTypeParamConfig>(c.list));
        ASSERT_NE(row, nullptr);
        // The slot is emptied, not removed, so the list keeps its length and a range check alone
        // would still let the index through. Making it the default as well sends CreateEmptyLevel
        // to the same hole.
        row->Choices[static_cast<size_t>(c.index)].reset();
        row->DefaultIndex = c.index;
        logs.clear();
        take();

        // The caller owns the level CreateEmptyLevel returns; this one never joins the manager's
        // list.
        const std::unique_ptr<Level> made(mgr().CreateEmptyLevel());
        ASSERT_NE(made, nullptr);
        if (c.list == MapEditorMgr::kMushroomEnum) {
            EXPECT_TRUE(made->mushrooms.empty());
        }
        // Both indexes are put to 0 by hand, since a new level's bgm index is already 1, the very
        // value the setter must refuse.
        level()->gabIndex = 0;
        level()->bgmIndex = 0;
        mgr().SetGABEnumIndex(level(), c.index);
        mgr().SetBGMEnumIndex(level(), c.index);
        mgr().SetMushroomEnumIndexList(level(), {c.index});
        if (c.list == MapEditorMgr::kGabEnum) {
            EXPECT_EQ(level()->gabIndex, 0);
            // The lookup by value passes over the emptied slot too: kGround2 gives 1 with full
            // tables and 0 here.
            EXPECT_EQ(MapEditorMgr::GetGABEnumIndexByGABConfig(kGround2), 0);
        }
        if (c.list == MapEditorMgr::kBgmEnum) {
            EXPECT_EQ(level()->bgmIndex, 0);
        }
        if (c.list == MapEditorMgr::kMushroomEnum) {
            // This level was made before the slot was emptied and held the default. An empty list
            // now shows that the setter replaces the old entries even when none of the new ones is
            // taken.
            EXPECT_TRUE(level()->mushrooms.empty());
        }
        EXPECT_TRUE(std::any_of(logs.begin(), logs.end(),
                                [](const std::string& l) { return l.find("has no value; not taken") != std::string::npos; }));
    }
}

// m_vecLevelList gives for each map level the slot of its data in m_vecLevel. Entering the level
// just past the end adds an entry for slot 0, so both levels show the same units and no second
// Level is made.
TEST_F(MapEditorTest, MapLevelsShareSlots) {
    EXPECT_EQ(mgr().m_vecLevelList, std::vector<int32_t>({0}));
    mgr().SetMapUnitData(level(), 0, 0, kRock, false);
    mgr().ChangeLevel(1);
    EXPECT_EQ(mgr().m_vecLevelList, std::vector<int32_t>({0, 0}));
    EXPECT_EQ(mgr().m_vecLevel.size(), 1u);
    EXPECT_EQ(idAt(4, 0, 0), kRock);
    mgr().ChangeLevel(3);  // past the end: nothing
    EXPECT_EQ(mgr().m_vecLevelList.size(), 2u);
}

TEST_F(MapEditorTest, APvELevelIsBuiltWhenEnteredAndEmptiedWhenLeft) {
    setCreatedSize(15, 15);
    MapEditorData doc;
    doc.add_datalist()->set_name("own");
    doc.add_datalist()->set_pvelevelid(kStage);
    doc.add_levellist(0);
    doc.add_levellist(1);
    fresh(false).LoadDataFromProto(doc);
    // Loading only marks the level; its units are built when ChangeLevel enters it.
    EXPECT_TRUE(mgr().m_vecLevel[1]->reloadPending);
    mgr().ChangeLevel(1);
    EXPECT_EQ(level()->name, "stage");
    EXPECT_EQ(idAt(3, 0, 0), kGrassA);
    EXPECT_EQ(idAt(7, 14, 1), kTower);  // room 2 starts at x 13
    EXPECT_EQ(level()->gabIndex, 1);
    mgr().ChangeLevel(0);
    // Leaving drops the units but keeps pveLevelId, and the pending mark makes the next entry
    // build them again.
    Level* pve = mgr().m_vecLevel[1].get();
    EXPECT_TRUE(pve->units.empty());
    EXPECT_TRUE(pve->reloadPending);
    EXPECT_EQ(pve->pveLevelId, kStage);
    mgr().ChangeLevel(1);
    EXPECT_EQ(idAt(3, 0, 0), kGrassA);

    // The document keeps its explicit units, never the PvE id.
    pto::mapeditor::WorkshopData out;
    // The save runs while the PvE level is entered, so its units exist to be written.
    mgr().SaveDataToProto(&out);
    ASSERT_EQ(out.mapeditordata().datalist_size(), 2);
    EXPECT_FALSE(out.mapeditordata().datalist(1).has_pvelevelid());
    EXPECT_GT(out.mapeditordata().datalist(1).specifiedobjectlist_size(), 0);
}

TEST_F(MapEditorTest, SaveLoadSaveGivesTheSameBytes) {
    mgr().SetTextureSize(level(), 2048, 2048);
    level()->name = "full";
    level()->desc = "every kind";
    mgr().SetGABEnumIndex(level(), 1);
    mgr().SetBgPos(level(), 12, -4);
    mgr().SetMushroomEnumIndexList(level(), {0, 1});
    // Grass fills the grid, towers stand in every third column and markers in every fifth row, so
    // cells such as (0, 0) stack three layers. Ids alternate and the marker changes at column 10,
    // which gives the save many short runs.
    for (int y = 0; y < level()->height; ++y)
        for (int x = 0; x < level()->width; ++x) {
            mgr().SetMapUnitData(level(), x, y, (x + y) % 2 ? kGrassA : kGrassB, false);
            if (x % 3 == 0) mgr().SetMapUnitData(level(), x, y, kTower, false);
            if (y % 5 == 0) mgr().SetMapUnitData(level(), x, y, x < 10 ? kArea2 : kArea3, false);
        }
    // Cell (0, 0) has a tower from the loop above; the edit needs that unit and so comes after it.
    mgr().SetMapUnitDataAttri(level(), 7, 0, 0, 0, 7.25f);
    mgr().SetMapUnitData(level(), 4, 4, kBornPoint, false);
    mgr().AddCombinedEntity("corner", "top left", 0, 0, 3, 3);

    pto::mapeditor::WorkshopData first, second;
    mgr().SaveDataToProto(&first);
    mgr().SaveDataToProto(&first);  // into the same document again: not doubled
    EXPECT_EQ(first.mapeditordata().datalist_size(), 1);
    // A new manager loads the document, so nothing but the saved bytes carries over into the
    // second save.
    fresh(false).LoadDataFromProto(first.mapeditordata());
    mgr().ChangeLevel(0);
    mgr().SaveDataToProto(&second);
    EXPECT_EQ(first.SerializeAsString(), second.SerializeAsString());
    // The count is not compared through the bytes, so it is checked by itself: loading has to
    // count the born point again.
    EXPECT_EQ(level()->bornPointNum, 1);
    MapEditorLevelData reused = saved(mgr());
    // Saving over a filled level message replaces its lists; appending would double them and
    // change the bytes.
    mgr().SaveCurLvlToProto(&reused);
    EXPECT_EQ(reused.SerializeAsString(), first.mapeditordata().datalist(0).SerializeAsString());
}

TEST_F(MapEditorTest, HostileLevelsLoadBoundedWithALogLine) {
    using Edit = void (*)(MapEditorLevelData&);
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    struct Case {
        const char* name;
        Edit edit;
        // A piece of the line the load must log; an empty string marks a document within the
        // limits, where none is asked for.
        const char* log;
        int width, height;
    } cases[] = {
        {"block count 0", [](MapEditorLevelData& l) { l.set_blocknumx(0); }, "BlockNumX 0", 32, 32},
        {"201 blocks", [](MapEditorLevelData& l) { l.set_blocknumy(201); }, "BlockNumY 201", 32, 32},
        {"2^32-1 blocks", [](MapEditorLevelData& l) { l.set_blocknumx(kMax); }, "BlockNumX 4294967295", 32, 32},
        {"a grid beyond 200 units", [](MapEditorLevelData& l) { l.set_blocknumx(40), l.set_blocksize(6); },
         "240 by", 32, 32},
        {"block size 0", [](MapEditorLevelData& l) { l.set_blocksize(0); }, "BlockSize 0", 32, 32},
        {"block size 2^32-1", [](MapEditorLevelData& l) { l.set_blocksize(kMax); }, "BlockSize 4294967295", 32, 32},
        {"the largest grid", [](MapEditorLevelData& l) { l.set_blocknumx(40), l.set_blocknumy(40), l.set_blocksize(5); },
         "", 200, 200},
        {"an area to 2^32-1",
         [](MapEditorLevelData& l) {
             // Unclipped, this rectangle would cover 2^64 cells; clipped, it ends at the 32 by 32
             // grid.
             auto* a = l.add_arealist();
             a->set_areaid(2), a->set_endx(kMax), a->set_endy(kMax);
         },
         "clipped", 32, 32},
        {"area id 2^32-1", [](MapEditorLevelData& l) { l.add_arealist()->set_areaid(kMax); }, "names no marker", 32, 32},
        {"rates 2^32-1",
         [](MapEditorLevelData& l) {
             auto* r = l.add_randomobjectlist();
             r->set_minblockrate(kMax), r->set_maxblockrate(kMax), r->set_maxunitnum(kMax);
             *r->add_entitylist() = info(kRock);
         },
         "drawn as bounded", 32, 32},
        {"min above max",
         [](MapEditorLevelData& l) {
             auto* r = l.add_randomobjectlist();
             r->set_minblockrate(90), r->set_maxblockrate(10), r->set_minunitnum(9), r->set_maxunitnum(1);
             *r->add_entitylist() = info(kRock);
         },
         "drawn as bounded", 32, 32},
        {"max units above the block",
         [](MapEditorLevelData& l) {
             auto* r = l.add_randomobjectlist();
             // A block of 4 by 4 has 16 cells, so 17 units is one more than it can hold.
             r->set_minblockrate(100), r->set_maxblockrate(100), r->set_minunitnum(17), r->set_maxunitnum(17);
             for (int i = 0; i < 5000; ++i) *r->add_entitylist() = info(i % 2 ? kRock : kGrassA);
         },
         "drawn as bounded", 32, 32},
        {"entity id 2^40",
         [](MapEditorLevelData& l) {
             // 2^40 has its low 32 bits all zero, so an id cut to 32 bits would be looked up as 0.
             auto* e = l.add_specifiedobjectlist()->add_entitylist();
             e->set_id(1ull << 40);
         },
         "has no config", 32, 32},
        {"NaN positions",
         [](MapEditorLevelData& l) {
             l.set_bgposx(std::nanf(""));
             l.set_bgposy(-std::numeric_limits<float>::infinity());
         },
         "not finite", 32, 32},
        {"a unit outside its block",
         [](MapEditorLevelData& l) { l.add_specifiedobjectlist()->set_unitposx(kMax); }, "outside the grid", 32, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapEditorLevelData in;
        c.edit(in);
        // A new level for each case: a refused size has to leave 32 by 32, which a level resized
        // by an earlier case could not show.
        fresh();
        logs.clear();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(mgr().LoadLevelDataFromProto(level(), in));
        // The limit is wide for a bounded load, yet a loop that follows a count of 2^32-1 would
        // run past it.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        if (*c.log != '\0') {
            EXPECT_GE(logged(c.log), 1);
        }
        EXPECT_EQ(level()->width, c.width);
        EXPECT_EQ(level()->height, c.height);
        EXPECT_FALSE(std::isnan(level()->bgPos->x));
    }
}

TEST_F(MapEditorTest, ADocumentOfManyLargeLevelsStaysWithinItsBudget) {
    MapEditorData doc;
    // Each level asks for 40 * 5 = 200 units a side, 40,000 cells. Eight of them fit, 320,000
    // cells in all; the last four stay in the list without a grid, so the level indexes of the
    // document still match.
    for (int i = 0; i < 12; ++i) {
        auto* l = doc.add_datalist();
        l->set_blocksize(5), l->set_blocknumx(40), l->set_blocknumy(40);
        doc.add_levellist(static_cast<uint32_t>(i));
    }
    fresh(false).LoadDataFromProto(doc);
    ASSERT_EQ(mgr().m_vecLevel.size(), 12u);
    EXPECT_EQ(mgr().m_vecLevel[7]->width, 200);
    EXPECT_EQ(mgr().m_vecLevel[8]->width, 0);
    EXPECT_TRUE(mgr().m_vecLevel[11]->units.empty());
    EXPECT_EQ(logged("past the document's"), 4);
    mgr().ChangeLevel(9);  // an empty level refuses edits instead of failing
    EXPECT_FALSE(mgr().SetMapUnitData(level(), 0, 0, kRock, true));
}

TEST_F(MapEditorTest, AHostileModuleNameIsNotAPath) {
    MapEditorData doc;
    doc.add_datalist();
    doc.add_levellist(0);
    // The refused name comes first, so finding "plain" on disk also shows that the export goes on
    // after a refusal.
    for (const char* name : {"../x", "plain", ""}) doc.add_combinedentitylist()->set_name(name);
    fresh(false).LoadDataFromProto(doc);
    mgr().ExportCombinedEntity();
    // Taken as a path, "../x" would land in ws when joined to the CombinedEntity folder, and in
    // the root when joined to ws; both places are checked.
    EXPECT_FALSE(fs::exists(root_ / "ws" / "x"));
    EXPECT_FALSE(fs::exists(root_ / "x"));
    EXPECT_EQ(logged("\"../x\" is not a plain file name"), 1);
    std::unique_ptr<pto::mapeditor::MapEditor_CombinedEntity> back(
        FilePtoHelper::ReadPtoFromFile<pto::mapeditor::MapEditor_CombinedEntity>(
            (root_ / "ws" / "CombinedEntity" / "plain").c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->name(), "plain");
}

}  // namespace
}  // namespace mapeditortest
