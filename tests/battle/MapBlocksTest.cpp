/*
 * These tests drive the one CBattleSceneManager instance: they fill a grid of blocks and cells,
 * then read back units, flags, sizes and random draws. A layout is set by hand or loaded through
 * InitBattleScene, and the units land in cells addressed by layer, x and y. The scene, the random
 * generator and the log sink outlive a single check, so tests measure differences in the draw
 * count and reset sizes or clear the grid before loading again. The last test leaves the scene
 * aside and checks how tile lists become strips and polygons.
 */
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "mapinfo/ParseValueMgr.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"

using namespace battletest;
using Scene = CBattleSceneManager;

namespace {

// Ids a workshop document uses for its entities. SetUp gives each a row that leads to a real
// entity id, so 7002 in a document ends up as kBlockEntity in a cell.
constexpr int kWorkshopHero = 7001;
constexpr int kWorkshopBlock = 7002;
constexpr int kWorkshopHigh = 7003;

// Captures the engine log while it lives.
class LogCapture {
public:
    // The sink holds a pointer to this object, so a capture has to stay where it was built. The
    // sink it replaces is kept and put back by the destructor, which lets captures nest if they
    // end in reverse order.
    LogCapture() {
        old_ = engine::setLogSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~LogCapture() { engine::setLogSink(old_); }
    // Matches a part of a line, so a check depends on a few words and not on the whole message.
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    engine::LogSink old_;
};

class MapBlocksTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (auto [id, entity] : {std::pair{kWorkshopHero, kHeroEntity}, std::pair{kWorkshopBlock, kBlockEntity},
                                  std::pair{kWorkshopHigh, kHighLayerEntity}})
            addRow<config::mapeditor::MapEditorEntityConfig>(id)->EntityId = entity;
        scene = Scene::Instance();
    }

    // A blank layout of the given size, no blocks flagged.
    void layout(int size, int across, int down) {
        // The old units go first, then the sizes change. Cell counts are derived from the blocks:
        // size 2 with 5 across and 2 down gives 10 x 4 cells.
        scene->ClearBattleSceneData();
        scene->blockFlags.clear();
        scene->blockSize = size;
        scene->blockNumX = across;
        scene->blockNumY = down;
        scene->unitNumX = size * across;
        scene->unitNumY = size * down;
    }

    // Counts the entries of blockFlags, not the units: a block with two units still counts once.
    int flagged() const { return static_cast<int>(scene->blockFlags.size()); }

    // Minimum and maximum are equal, so the outcome of each range draw is known in advance. The
    // draw is still made, which is why the draw counts below include one per object.
    Scene::SRandomObject object(int rate, int units) {
        Scene::SRandomObject o{rate, rate, units, units, {}};
        o.units.push_back(Scene::SUnitData{kBlockEntity, 1, 101, nullptr});
        return o;
    }

    // Takes unsigned sizes as the message does, so a case can pass values above INT32_MAX.
    pto::mapeditor::MapEditorLevelData level(uint32_t size, uint32_t across, uint32_t down) {
        pto::mapeditor::MapEditorLevelData l;
        l.set_blocksize(size);
        l.set_blocknumx(across);
        l.set_blocknumy(down);
        return l;
    }

    // Walks every cell inside the current grid on every layer; an empty cell answers null. Units
    // outside unitNumX and unitNumY are not counted.
    int placedUnits() const {
        int n = 0;
        for (int y = 0; y < scene->unitNumY; ++y)
            for (int x = 0; x < scene->unitNumX; ++x)
                for (int l = 0; l < Scene::kLayers; ++l)
                    if (const auto* u = scene->GetBattleSceneData(l, x, y)) n += static_cast<int>(u->size());
        return n;
    }

    Scene* scene = nullptr;
};

}  // namespace

TEST_F(MapBlocksTest, RandomSharesCopiesAndShuffleDraws) {
    RandNum& rn = RandNum::Instance();
    // Rates 30 and 30 (F = 100) on 10 free blocks: 3 copies each, 4 empty entries, 10 shuffle
    // draws; each filled block of 2 x 2 cells draws its count and 4 shuffle draws.
    layout(2, 5, 2);
    std::vector<Scene::SRandomObject> two{object(30, 1), object(30, 1)};
    int before = rn.drawCount();
    scene->InitRandomBlock(&two, 10);
    // 2 rate draws, 10 block shuffle draws, and 5 draws in each of the 6 filled blocks: 42 in all.
    // The exact number matters because an extra draw would shift every later result taken from the
    // same sequence.
    EXPECT_EQ(rn.drawCount() - before, 2 + 10 + 6 * 5);
    EXPECT_EQ(flagged(), 6);
    EXPECT_EQ(placedUnits(), 6);

    // Rates 150 and 50 (total 200) on 9 blocks: 7 and 2 copies, nothing empty.
    layout(2, 3, 3);
    std::vector<Scene::SRandomObject> shares{object(150, 2), object(50, 2)};
    before = rn.drawCount();
    scene->InitRandomBlock(&shares, 9);
    // 9 * 150 / 200 is 6.75 and 9 * 50 / 200 is 2.25, which become 7 and 2 copies. With no empty
    // entry all 9 blocks draw for their cells: 2 + 9 + 45 = 56 draws, and 2 units in each block
    // make 18.
    EXPECT_EQ(rn.drawCount() - before, 2 + 9 + 9 * 5);
    EXPECT_EQ(flagged(), 9);
    EXPECT_EQ(placedUnits(), 18);

    // No layouts at all: free entries are still shuffled, nothing placed.
    layout(2, 3, 3);
    before = rn.drawCount();
    std::vector<int> none;
    scene->InitRandomBlock(&none, 9);
    EXPECT_EQ(rn.drawCount() - before, 9);
    EXPECT_EQ(placedUnits(), 0);
}

TEST_F(MapBlocksTest, SpecifiedLayoutsAndWorkshopUnits) {
    layout(4, 3, 3);
    scene->InitSpecifiedBlock(kSpecifiedHero);  // 50 % of 3 blocks: block 2; of 4 cells: cell 2
    // Block 2 starts at cell 2 * 4 = 8, and cell 2 inside it gives 10 on both axes. The hero's
    // entity lies on layer 3.
    ASSERT_NE(scene->GetBattleSceneData(3, 2 * 4 + 2, 2 * 4 + 2), nullptr);
    EXPECT_TRUE(scene->GetMapFlag(2, 2));
    EXPECT_EQ(scene->GetTopLayerOfBlock(2, 2), 3);
    // -1 stands for no layer, both for a block without units and for a cell outside the grid, so
    // layer 0 stays a valid answer.
    EXPECT_EQ(scene->GetTopLayerOfBlock(0, 0), -1);
    EXPECT_EQ(scene->GetTopLayerOfUnit(-1, 0), -1);
    scene->SetMapFlag(2, 2, false);  // a block with units keeps its flag
    EXPECT_TRUE(scene->GetMapFlag(2, 2));

    pto::mapeditor::MapEditor_SpecifiedObject obj;
    // Block 0 and unit 1 give x = 0 * 4 + 1 = 1. The y positions are left unset and count as 0, so
    // the unit is looked up at (1, 0).
    obj.set_blockposx(0);
    obj.set_unitposx(1);
    auto* e = obj.add_entitylist();
    e->set_id(kWorkshopHero);
    auto* camp = e->mutable_attrilist()->add_paramlist();
    camp->set_id(Scene::kCampParamId);
    camp->set_type(1);
    camp->set_value(2);
    obj.add_entitylist()->set_id(999);  // no such entity: logged and skipped
    scene->InitSpecifiedBlock(obj);
    const auto* units = scene->GetBattleSceneData(3, 1, 0);
    ASSERT_NE(units, nullptr);
    // Only the known entity arrives: the entry with id 999 adds no unit and does not stop the one
    // before it.
    ASSERT_EQ(units->size(), 1u);
    EXPECT_EQ((*units)[0].camp, 2);
    // The cell stores the entity id from the row, not the workshop id 7001 that the document
    // named.
    EXPECT_EQ((*units)[0].entityId, kHeroEntity);
    ASSERT_TRUE((*units)[0].extra);
}

TEST_F(MapBlocksTest, WorkshopLevelTakesMissingSizesFromTheDefaultScene) {
    // Only the block size is 0 and so taken from the default; the 2 x 2 blocks of the document
    // stay. The grid is then 4 * 2 = 8 cells wide.
    auto l = level(0, 2, 2);
    auto* r = l.add_randomobjectlist();
    // A rate of 100 on 4 blocks fills all of them, and one unit in each gives the 4 flags and 4
    // units expected below.
    r->set_minblockrate(100);
    r->set_maxblockrate(100);
    r->set_minunitnum(1);
    r->set_maxunitnum(1);
    r->add_entitylist()->set_id(kWorkshopBlock);
    l.add_arealist()->set_areaid(4);
    ASSERT_TRUE(scene->InitBattleScene(l));
    EXPECT_EQ(scene->blockSize, 4);  // drawn from the default record's 4..4
    EXPECT_EQ(scene->unitNumX, 8);
    EXPECT_EQ(scene->groundMap, TRESK_FIXTURES + "/battle/ground.tmx");
    EXPECT_EQ(scene->bgHeight, 40 * 64);  // read from the ground map file
    EXPECT_EQ(flagged(), 4);
    EXPECT_EQ(placedUnits(), 4);
    EXPECT_EQ(scene->areas.size(), 1u);
}

TEST_F(MapBlocksTest, WorkshopGroundAndMushroomsFromTheirEnums) {
    auto* ground = addRow<config::mapeditor::EnumTypeParamConfig>(100040382);
    // The document stores an index into these choices, counted from 0. Its ground index 1 picks
    // "55", and that value is the id of the ground row added next.
    for (const char* v : {"", "55"}) {
        ground->Choices.push_back(std::make_unique<config::mapeditor::EnumTypeParamConfig::EnumValueConfig>());
        ground->Choices.back()->Value = v;
    }
    auto* g = addRow<config::mapeditor::GroundAndBorderConfig>(55);
    g->TileMap = TRESK_FIXTURES + "/engine/Map/arena.tmx";
    g->BorderPlist = "border.plist";
    auto* mush = addRow<config::mapeditor::EnumTypeParamConfig>(100050382);
    mush->Choices.push_back(std::make_unique<config::mapeditor::EnumTypeParamConfig::EnumValueConfig>());
    mush->Choices.back()->Value = "30000";
    auto l = level(2, 2, 2);
    l.set_gabconfig(1);
    // Index 0 picks "30000", which becomes the number 30000 in the plans. Index 7 is past the
    // single choice and is dropped without failing the load.
    l.add_mushrooms(0);
    l.add_mushrooms(7);  // no such entry
    ASSERT_TRUE(scene->InitBattleScene(l));
    EXPECT_EQ(scene->borderSheet, "border.plist");
    EXPECT_EQ(scene->bgWidth, 40 * 64);
    // The tiles of this ground are 64 wide and 32 high, so a mix-up of the two axes would show
    // here.
    EXPECT_EQ(scene->bgHeight, 30 * 32);
    EXPECT_EQ(scene->mushroomPlans, (std::vector<int>{30000}));
}

TEST_F(MapBlocksTest, HostileWorkshopDocumentsLoadSafely) {
    struct Case {
        const char* what;
        uint32_t size, across, down;
        bool loads;
    };
    // Each refused case breaks a limit the others may keep: 41 blocks of size 1 are only 41 cells,
    // so the block count alone refuses them. The wrapping case multiplies to 0 in 32 bits on both
    // axes and would pass a check made on the wrapped product. The last case sits exactly on the
    // limit, 5 * 40 = 200.
    const Case cases[] = {
        {"block size beyond 200 cells", 201, 1, 1, false},
        {"blocks beyond 200 cells across", 10, 21, 1, false},
        {"blocks beyond 200 cells down", 10, 1, 21, false},
        {"41 blocks across the flag key", 1, 41, 1, false},
        {"sizes that wrap a signed int", 0x80000000u, 0x80000000u, 2, false},
        {"the largest map", 5, 40, 40, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Without this the size checks below could read what the previous case left in the shared
        // scene.
        scene->resetSizes();
        EXPECT_EQ(scene->InitBattleScene(level(c.size, c.across, c.down)), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_FALSE(log.lines.empty()) << c.what;
        }
        // Checked for refused levels too: a failed load must not leave a grid larger than the
        // limit.
        EXPECT_LE(scene->unitNumX, Scene::kMaxCells) << c.what;
        EXPECT_LE(scene->unitNumY, Scene::kMaxCells) << c.what;
    }

    // Objects that do not fit: more units than cells, rates past any sense, a layer outside
    // 0..6, coordinates that wrap. The map loads without them.
    scene->resetSizes();
    auto l = level(2, 3, 3);
    auto* crowd = l.add_randomobjectlist();
    crowd->set_minblockrate(50);
    crowd->set_maxblockrate(50);
    // A block of size 2 has 4 cells, so 5 units cannot each have one.
    crowd->set_minunitnum(5);
    crowd->set_maxunitnum(5);
    crowd->add_entitylist()->set_id(kWorkshopBlock);
    auto* wild = l.add_randomobjectlist();
    wild->set_minblockrate(0xffffffffu);
    wild->set_maxblockrate(0xffffffffu);
    wild->add_entitylist()->set_id(kWorkshopBlock);
    auto* spec = l.add_specifiedobjectlist();
    // Doubled in 32 bits this position is -32 as a signed int, a cell left of the grid.
    spec->set_blockposx(0xfffffff0u);
    spec->add_entitylist()->set_id(kWorkshopBlock);
    auto* high = l.add_specifiedobjectlist();
    // Block 1 lies inside the 3 x 3 blocks, so the position is valid and only the entity's layer
    // can keep this object out.
    high->set_blockposx(1);
    high->add_entitylist()->set_id(kWorkshopHigh);
    LogCapture log;
    ASSERT_TRUE(scene->InitBattleScene(l));
    // One bad object must not cost the map: the load succeeds, nothing is placed, and the log
    // holds the reasons.
    EXPECT_EQ(placedUnits(), 0);
    EXPECT_TRUE(log.has("do not fit"));
    EXPECT_TRUE(log.has("beyond the model"));
    EXPECT_TRUE(log.has("layer 9"));
}

TEST_F(MapBlocksTest, OfficialMapsAndMissingScenes) {
    ASSERT_TRUE(scene->InitBattleScene(nullptr, 1, false));
    EXPECT_EQ(scene->sceneConfig->Id, kSceneId);
    EXPECT_EQ(scene->unitNumX, 20);
    EXPECT_GT(placedUnits(), 0);

    LogCapture log;
    // The list names a single scene that has no row, so there is nothing to choose from. The id -1
    // reaches the log and the load fails with an empty grid.
    SParseValueInfo listed = SParseValueInfo::makeArray({424242});
    scene->resetSizes();
    EXPECT_FALSE(scene->InitBattleScene(&listed, 1, false));  // no weight anywhere: id -1
    EXPECT_TRUE(log.has("-1"));
    EXPECT_EQ(placedUnits(), 0);
    scene->resetSizes();
    EXPECT_FALSE(scene->InitBattleScene(nullptr, 1, true));  // the fixed scene is not in this content
    EXPECT_EQ(scene->RandomMapUid(2), -1);                   // pool 2 is empty

    // Only positive numbers are kept. The 0, the -2, the text x and the empty piece after the last
    // separator are skipped, and the order of the rest stays.
    scene->SetMushroomPlans("3&0&-2&x&7&");
    EXPECT_EQ(scene->mushroomPlans, (std::vector<int>{3, 7}));
}

// Units placed in any order are found again by cell and layer, a cell's units in placing order,
// and the walk over the grid meets them row by row, a cell's layers upwards.
TEST_F(MapBlocksTest, PlacedCellsAnswerByCellAndLayer) {
    layout(20, 10, 10);  // the full 200 x 200 cells
    struct Placement {
        int x, y, entity, level;
    };
    // The far corner comes first, and cell (5, 7) gets a hero between two blocks. Neither the
    // placing order nor one shared list per cell could pass for the expected grouping.
    const Placement placements[] = {
        {199, 199, kBlockEntity, 5}, {5, 7, kBlockEntity, 1}, {0, 0, kHeroEntity, 1},
        {5, 7, kHeroEntity, 1},      {5, 7, kBlockEntity, 2}, {6, 7, kBlockEntity, 3},
    };
    // No layer is passed: it follows from the entity, 1 for the block and 3 for the hero.
    for (const Placement& p : placements) scene->SetBattleSceneData(p.x, p.y, Scene::SUnitData{p.entity, p.level, 101, nullptr});

    // (layer, x, y): the levels placed there, in the order the walk meets them.
    struct Cell {
        int layer, x, y;
        std::vector<int> levels;
    };
    // Sorted by y, then x, then layer, so (5, 7) gives layer 1 before layer 3 and comes before (6,
    // 7). Levels 1 and 2 share a list in the order they were placed.
    const std::vector<Cell> expected = {
        {3, 0, 0, {1}}, {1, 5, 7, {1, 2}}, {3, 5, 7, {1}}, {1, 6, 7, {3}}, {1, 199, 199, {5}},
    };
    auto walk = [&] {
        std::vector<Cell> walked;
        for (int y = 0; y < scene->unitNumY; ++y)
            for (int x = 0; x < scene->unitNumX; ++x)
                for (int l = 0; l < Scene::kLayers; ++l)
                    if (const auto* units = scene->GetBattleSceneData(l, x, y)) {
                        walked.push_back({l, x, y, {}});
                        for (const auto& u : *units) walked.back().levels.push_back(u.level);
                    }
        return walked;
    };
    // The placed cells alone, as the world's start takes them: what the walk meets.
    auto placedOnly = [&] {
        std::vector<Cell> met;
        // Must meet the same cells in the same order as the full walk, although it is handed only
        // cells that hold units.
        scene->forEachPlaced([&](int l, int x, int y, const Scene::UnitList& units) {
            met.push_back({l, x, y, {}});
            for (const auto& u : units) met.back().levels.push_back(u.level);
        });
        return met;
    };
    auto expectCells = [](const std::vector<Cell>& got, const std::vector<Cell>& want) {
        // A failed ASSERT leaves just this lambda, which is enough to keep the loop below from
        // indexing past a shorter result.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].layer, want[i].layer) << i;
            EXPECT_EQ(got[i].x, want[i].x) << i;
            EXPECT_EQ(got[i].y, want[i].y) << i;
            EXPECT_EQ(got[i].levels, want[i].levels) << i;
        }
    };
    expectCells(walk(), expected);
    expectCells(placedOnly(), expected);
    // Cells placed outside a grid made smaller since are met by neither.
    scene->unitNumX = 6;
    scene->unitNumY = 190;
    expectCells(walk(), {expected[0], expected[1], expected[2]});
    expectCells(placedOnly(), {expected[0], expected[1], expected[2]});
    scene->unitNumX = scene->unitNumY = 200;
    EXPECT_EQ(scene->GetTopLayerOfUnit(5, 7), 3);
    // The same numbers with the axes swapped: a lookup that mixed up x and y would find the units
    // of (5, 7) here.
    EXPECT_EQ(scene->GetTopLayerOfUnit(7, 5), -1);
    EXPECT_EQ(scene->GetBattleSceneData(1, 0, 0), nullptr);  // the hero's cell, another layer

    // Cleared, nothing is left; a later map places again from an empty grid.
    scene->ClearBattleSceneData();
    EXPECT_EQ(placedUnits(), 0);
    scene->SetBattleSceneData(3, 0, Scene::SUnitData{kBlockEntity, 1, 101, nullptr});
    EXPECT_EQ(placedUnits(), 1);
    EXPECT_NE(scene->GetBattleSceneData(1, 3, 0), nullptr);
}

TEST_F(MapBlocksTest, CellPositions) {
    layout(4, 5, 5);
    scene->setBackgroundSize(40 * 64, 30 * 64);  // offsets (40 - 20) / 2 = 10 and (30 - 20) / 2 = 5
    auto [x, y] = scene->UnitToWorldPosition(0, 0);
    // The extra half is the centre of the cell: offset 10 plus 0.5, times 64 pixels. The way back
    // must give cell 0 again.
    EXPECT_EQ(x, 10.5f * 64.0f);
    EXPECT_EQ(y, 5.5f * 64.0f);
    auto [ux, uy] = scene->WorldToUnitPosition(x, y);
    EXPECT_EQ(ux, 0.0f);
    EXPECT_EQ(uy, 0.0f);
    float a, b, c, d;
    scene->GetSceneBound(a, b, c, d);
    // The bounds are in cells, not pixels. The first is the x offset 10, the last is the y offset
    // 5 plus the 20 cells of the grid.
    EXPECT_EQ(a, 10.0f);
    EXPECT_EQ(d, 25.0f);
    scene->setBackgroundSize(0, 0);  // no ground read yet: the grid sits left of the origin
    // (0 - 20) / 2 = -10, and the half cell makes it -9.5.
    EXPECT_EQ(scene->UnitToWorldPosition(0, 0).first, -9.5f * 64.0f);
}

TEST(CustomShape, StripsAndBadPairs) {
    using G = CustomShapeUtils::TileGroup;
    std::vector<G> groups;
    ASSERT_TRUE(CustomShapeUtils::LoadCustomShape("0,0,1,0,0,-1,", groups));
    // A group holds the first and last tile of a straight strip, so (0, 0) and (1, 0) become {0,
    // 0, 1, 0}. A tile on its own is both ends of its strip. The trailing comma adds nothing.
    EXPECT_EQ(groups, (std::vector<G>{{0, 0, 1, 0}, {0, -1, 0, -1}}));
    groups.clear();
    ASSERT_TRUE(CustomShapeUtils::LoadCustomShape("0,0,0,-1,0,-2,1,0", groups));
    EXPECT_EQ(groups, (std::vector<G>{{0, 0, 0, -2}, {1, 0, 1, 0}}));

    LogCapture log;
    groups.clear();
    // A coordinate of 21 drops that pair with a log line, while -20 is still accepted. The load
    // goes on and returns true, unlike the texts below that are not whole decimal numbers.
    ASSERT_TRUE(CustomShapeUtils::LoadCustomShape("21,0,0,-20,5", groups));  // odd tail ignored
    EXPECT_EQ(groups, (std::vector<G>{{0, -20, 0, -20}}));
    EXPECT_TRUE(log.has("invalid coord: (21, 0)"));
    for (const char* bad : {"1,x", "1,,2", "0x10,1", "1.5,2"}) {
        groups.clear();
        // A piece that is no plain integer fails the whole text, and no group is left from the
        // part before it.
        EXPECT_FALSE(CustomShapeUtils::LoadCustomShape(bad, groups)) << bad;
        EXPECT_TRUE(groups.empty()) << bad;
    }

    std::vector<b2PolygonShape> shapes;
    ASSERT_TRUE(CustomShapeUtils::GenPolygonsForCustomShape("#0,0,1,0", 2.0f, shapes));
    ASSERT_EQ(shapes.size(), 1u);
    b2AABB box;
    shapes[0].ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0.0f)), 0);
    // With tile size 2 a tile reaches 1 to each side of its centre. Tiles at 0 and 2 form one box
    // from -1 to 3, and Box2D widens a polygon's bounds by its skin radius.
    EXPECT_FLOAT_EQ(box.lowerBound.x, -1.0f - b2_polygonRadius);
    EXPECT_FLOAT_EQ(box.upperBound.x, 3.0f + b2_polygonRadius);
    EXPECT_FALSE(CustomShapeUtils::GenPolygonsForCustomShape("", 2.0f, shapes));
}
