// Modules, specified and random blocks, and the generated maps of PvE stages.

#include "tests/workshop/MapEditorFixture.h"

namespace mapeditortest {
namespace {

using pto::mapeditor::MapEditorLevelData;
using pto::mapeditor::MapEditor_RandomObject;

// The lower and upper bounds are equal for both rate and unit number, which leaves the random draw
// one possible result. Tests can then expect exact counts although the positions are random.
MapEditor_RandomObject randomObject(uint32_t rate, uint32_t units, std::vector<int> entities) {
    MapEditor_RandomObject o;
    o.set_minblockrate(rate);
    o.set_maxblockrate(rate);
    o.set_minunitnum(units);
    o.set_maxunitnum(units);
    for (int id : entities) *o.add_entitylist() = info(id);
    return o;
}

// Adds loading of a hand-built level and counting of what was placed. The tests compare totals and
// block flags, which do not depend on where inside a block a unit lands.
class MapEditorBlocksTest : public MapEditorTest {
protected:
    // A level of bx by by blocks of 4 loaded from `in`.
    void load(int bx, int by, MapEditorLevelData in) {
        // The message is taken by value, so setting the size does not alter the caller's copy.
        // fresh() then drops the units and flags of the previous case.
        in.set_blocknumx(static_cast<uint32_t>(bx));
        in.set_blocknumy(static_cast<uint32_t>(by));
        fresh();
        ASSERT_TRUE(mgr().LoadLevelDataFromProto(level(), in));
    }
    // Goes through every cell of one layer. An empty cell reads as id 0, so the id asked for must
    // not be 0.
    int count(int layer, int id) {
        int n = 0;
        for (int y = 0; y < level()->height; ++y)
            for (int x = 0; x < level()->width; ++x) n += idAt(layer, x, y) == id;
        return n;
    }
};

// A module keeps positions relative to the rectangle's lowest corner, whichever way round the
// corners are given. From (5, 5) and (2, 3) the origin is (2, 3), so the unit at (4, 5) is stored
// at (2, 2).
TEST_F(MapEditorBlocksTest, AModuleIsARectangleStampedElsewhere) {
    mgr().SetMapUnitData(level(), 4, 5, kGrassA, false);
    mgr().SetMapUnitData(level(), 4, 5, kRock, false);
    mgr().SetMapUnitData(level(), 2, 3, kTower, false);
    mgr().SetMapUnitData(level(), 6, 5, kGrassA, false);  // outside the rectangle
    mgr().AddCombinedEntity("m", "d", 5, 5, 2, 3);
    mgr().AddCombinedEntity("empty", "", 20, 20, 22, 22);
    // The corner at x = 32 makes the call add nothing, whereas the empty rectangle above still
    // becomes a module without objects.
    mgr().AddCombinedEntity("refused", "", 0, 0, 32, 1);
    ASSERT_EQ(mgr().m_vecCombinedEntity.size(), 2u);
    const auto& m = *mgr().m_vecCombinedEntity[0];
    ASSERT_EQ(m.specifiedobjectlist_size(), 2);
    EXPECT_EQ(m.specifiedobjectlist(0).unitposx(), 0u);  // (2, 3) comes first, row by row
    EXPECT_EQ(m.specifiedobjectlist(1).unitposx(), 2u);
    EXPECT_EQ(m.specifiedobjectlist(1).unitposy(), 2u);
    // Grass and rock share a cell on different layers, so they form one object with two entities.
    EXPECT_EQ(m.specifiedobjectlist(1).entitylist_size(), 2);
    EXPECT_EQ(mgr().m_vecCombinedEntity[1]->specifiedobjectlist_size(), 0);

    // Discards the events of the preparation, so that the count below covers the stamping alone.
    take();
    mgr().SetCombinedEntity(10, 10, &m);
    EXPECT_EQ(idAt(3, 12, 12), kGrassA);
    EXPECT_EQ(idAt(4, 12, 12), kRock);
    EXPECT_EQ(idAt(7, 10, 10), kTower);
    EXPECT_EQ(take().size(), 4u);  // three placements, one translucent
    mgr().SetCombinedEntity(30, 30, &m);  // mostly off the grid
    // The offset (0, 0) lands on the grid and is placed, while (2, 2) would land on (32, 32) and
    // is skipped. One unit out of range does not stop the rest.
    EXPECT_EQ(idAt(7, 30, 30), kTower);
    mgr().SetCombinedEntity(0, 0, nullptr);

    mgr().DelCombinedEntity("m");
    ASSERT_EQ(mgr().m_vecCombinedEntity.size(), 1u);
    EXPECT_EQ(mgr().m_vecCombinedEntity[0]->name(), "empty");
}

// Below 100 percent in total each rate is a share of all blocks: 30 and 20 percent of 40 give 12
// and 8, and 20 stay empty. Above it the rates are weighed against their sum: 80 and 60 of 140
// share 10 blocks as 5.7 and 4.3, rounded to 6 and 4.
TEST_F(MapEditorBlocksTest, RandomBlocksShareTheFreeBlocksByRate) {
    struct Case {
        const char* name;
        int bx, by;
        uint32_t rateA, rateB;
        int a, b, empty;
    } cases[] = {
        {"rates below 100 percent", 8, 5, 30, 20, 12, 8, 20},
        {"rates above 100 percent", 5, 2, 80, 60, 6, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapEditorLevelData in;
        *in.add_randomobjectlist() = randomObject(c.rateA, 1, {kGrassA});
        *in.add_randomobjectlist() = randomObject(c.rateB, 1, {kRock});
        load(c.bx, c.by, in);
        EXPECT_EQ(count(3, kGrassA), c.a);
        EXPECT_EQ(count(4, kRock), c.b);
        // One flag is kept for each used block. With one unit per block the unit counts above are
        // block counts too.
        EXPECT_EQ(static_cast<int>(level()->blockFlags.size()), c.bx * c.by - c.empty);
    }
}

TEST_F(MapEditorBlocksTest, SpecifiedObjectsCountAgainstTheFreeBlocks) {
    MapEditorLevelData in;
    for (int i = 0; i < 10; ++i) {  // ten units in blocks 0, 1 and 2
        auto* o = in.add_specifiedobjectlist();
        // Units go round the three blocks, so i = 9 lands in block 0 at unit x 3. Block 0 gets
        // four units and the other two get three each.
        o->set_blockposx(static_cast<uint32_t>(i % 3));
        o->set_unitposx(static_cast<uint32_t>(i / 3));
        *o->add_entitylist() = info(kGrassB);
    }
    *in.add_randomobjectlist() = randomObject(100, 1, {kRock});
    load(8, 8, in);
    EXPECT_EQ(count(3, kGrassB), 10);
    // The free number is the 64 blocks less the ten specified objects, not less the three blocks
    // they stand in, so 54 rocks are placed.
    EXPECT_EQ(count(4, kRock), 54);
    // Blocks 0 to 2 are flagged by the specified units and the next 54 by the random ones, in
    // index order, which makes 57 in all.
    for (int block = 0; block < 64; ++block) EXPECT_EQ(level()->blockFlags.count(block), block < 57 ? 1u : 0u) << block;
}

// An object with entities flags its blocks even if it places no units, and one without entities
// flags none. In the last case both blocks have all 16 cells filled on two layers, 2 * 16 * 2 =
// 64; the repeated rock adds nothing to the count.
TEST_F(MapEditorBlocksTest, WhichRandomBlocksAreFlagged) {
    struct Case {
        const char* name;
        MapEditor_RandomObject object;
        std::size_t flagged;
        int units;
    } cases[] = {
        {"no units of an object with entities", randomObject(100, 0, {kRock}), 2, 0},
        {"an object without entities", randomObject(100, 3, {}), 0, 0},
        {"every unit, each entity into its layer", randomObject(100, 16, {kRock, kGrassA, kRock}), 2, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapEditorLevelData in;
        *in.add_randomobjectlist() = c.object;
        load(2, 1, in);
        EXPECT_EQ(level()->blockFlags.size(), c.flagged);
        EXPECT_EQ(count(4, kRock) + count(3, kGrassA), c.units);
    }
}

// A block is 4 units wide, so unit (5, 1) lies in block 1. Clearing works there because the block
// is empty, but block 0 holds a rock and keeps its flag.
TEST_F(MapEditorBlocksTest, BlockFlagsOfOccupiedBlocksStay) {
    mgr().SetMapFlagWithUnitPos(level(), 5, 1, true);
    mgr().SetMapFlagWithBlockPos(level(), 0, 0, true);
    mgr().SetMapUnitData(level(), 1, 1, kRock, false);
    mgr().SetMapFlagWithBlockPos(level(), 0, 0, false);
    mgr().SetMapFlagWithUnitPos(level(), 5, 1, false);
    EXPECT_EQ(level()->blockFlags, std::set<int32_t>({0}));
}

TEST_F(MapEditorBlocksTest, APvEMapIsBuiltFromItsRooms) {
    // The generated map takes its size from the persisted settings, so they are set before any map
    // is generated.
    setCreatedSize(15, 15);
    struct Case {
        const char* name;
        int stage;
        std::vector<std::pair<int, int>> grass;  // room corners holding room 1's grass
        uint32_t gab, bgm;
    } cases[] = {
        {"two rooms", kStage, {{0, 0}}, 1, 1},
        {"five rooms fill the top row and two of the second", kFiveRooms,
         {{0, 0}, {13, 0}, {26, 0}, {0, 13}, {13, 13}}, 0, 1},
        {"a ground that no choice names", kUnmatchedGround, {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapEditorLevelData out;
        MapEditorMgr::GeneratePVEMapData(zeph::xconf::TableConfigs::get<config::fight::PVELevelConfig>(c.stage), &out);
        EXPECT_EQ(out.blocknumx(), 15u);
        EXPECT_EQ(out.gabconfig(), c.gab);
        EXPECT_EQ(out.bgmconfig(), c.bgm);
        // Grass A occurs only at (0, 0) of room 1, so each position found is the corner of such a
        // room. Block and unit are joined to one coordinate: block 3, unit 1 gives 3 * 4 + 1 = 13,
        // the second room of a row.
        std::vector<std::pair<int, int>> grass;
        for (const auto& o : out.specifiedobjectlist())
            if (o.entitylist(0).id() == static_cast<uint64_t>(kGrassA))
                grass.emplace_back(o.blockposx() * 4 + o.unitposx(), o.blockposy() * 4 + o.unitposy());
        EXPECT_EQ(grass, c.grass);
    }
    // The log is collected over all three cases, so this also shows that the other two did not
    // write the message.
    EXPECT_EQ(logged("GeneratePVEMapData: five"), 1);
    MapEditorMgr::GeneratePVEMapData(nullptr, nullptr);
}

}  // namespace
}  // namespace mapeditortest
