// The map editor's units, events, coordinates, attributes and catalogue.

#include "engine/base/DoorKeyRing.h"
#include "tests/workshop/MapEditorFixture.h"

namespace mapeditortest {
namespace {

using Events = std::vector<std::string>;

TEST_F(MapEditorTest, PaintingAndRemovingFireTheEventsTheViewsFollow) {
    mgr().SetTextureSize(level(), 2048, 2048);  // a 32 by 32 grid without offset
    ASSERT_TRUE(mgr().SetMapUnitData(level(), 1, 1, kGrassA, true));
    // Positions are unit centres at 64 points a unit: 1 * 64 + 32 = 96.
    EXPECT_EQ(take(), Events({"Set(3000340 key 1 at 96,96)"}));

    // The same layer: the old key goes first, then the new one comes.
    ASSERT_TRUE(mgr().SetMapUnitData(level(), 1, 1, kGrassB, true));
    // Keys count up and are not reused: the grass that takes the place of key 1 gets key 2. The
    // cleared unit's opacity is also put back to 255 before the new one is set.
    EXPECT_EQ(take(), Events({"Clear(3000340 key 1)", "Opacity(key 1 at 1,1 255)", "Set(3010340 key 2 at 96,96)"}));

    ASSERT_TRUE(mgr().SetMapUnitData(level(), 1, 1, kRock, true));
    // Rock lies on layer 4 above the grass on layer 3. Covering another unit makes it translucent,
    // with opacity 100.
    EXPECT_EQ(take(), Events({"Set(3020340 key 3 at 96,96 translucent)", "Opacity(key 3 at 1,1 100)"}));
    EXPECT_TRUE(mgr().IsTranslucent(level(), 1, 1));
    EXPECT_EQ(mgr().GetTopLogicLayerOfUnit(level(), 1, 1), 4);
    EXPECT_EQ(mgr().GetBottomLogicLayerOfUnit(level(), 1, 1), 3);
    EXPECT_EQ(mgr().GetTopLogicLayerOfBlock(level(), 0, 0), 4);
    // The index counts the occupied layers from the bottom, not the layer numbers: 0 is the grass,
    // 1 the rock, and 2 is past the top.
    EXPECT_EQ(mgr().GetMapUnitDataByIndex(level(), 1, 1, 1)->key, 3u);
    EXPECT_EQ(mgr().GetMapUnitDataByIndex(level(), 1, 1, 2), nullptr);

    // Here the layer comes before the cell: layer 4 at (1, 1).
    mgr().ClearMapUnitData(level(), 4, 1, 1);
    EXPECT_EQ(take(), Events({"Clear(3020340 key 3)", "Opacity(key 3 at 1,1 255)"}));

    // The last argument turns the events off, but the unit is placed and uses up key 4, as the
    // clear below shows.
    ASSERT_TRUE(mgr().SetMapUnitData(level(), 2, 2, kRock, false));
    EXPECT_TRUE(take().empty());
    mgr().ClearLevelData(level(), true);
    // Clearing the level sends one Clear for each unit and no opacity events, unlike clearing a
    // single unit.
    EXPECT_EQ(take(), Events({"Clear(3010340 key 2)", "Clear(3020340 key 4)"}));
    EXPECT_EQ(mgr().GetEntityNumOfUnit(level(), 1, 1), 0);
}

TEST_F(MapEditorTest, AClearedUnitIsOutOfItsSlotDuringTheFire) {
    ASSERT_TRUE(mgr().SetMapUnitData(level(), 0, 0, kGrassA, true));
    // Starts at -1, so a callback that never ran is told apart from one that found the cell empty.
    int seen = -1;
    ILogicEventHandler probe;
    events()->MapUnitDataClear.RegisterCallback(engine::doors::key(), &probe, [&](const LogicEventArgs&) {
        seen = mgr().GetEntityNumOfUnit(level(), 0, 0);
        return true;
    });
    mgr().ClearMapUnitData(level(), 3, 0, 0);
    // The callback holds references to locals of this test, so it has to leave the event before
    // they go out of scope.
    events()->MapUnitDataClear.UnRegisterCallback(engine::doors::key(), &probe);
    // A listener that counts the cell's units during the event gets the state after the removal,
    // not the one before it.
    EXPECT_EQ(seen, 0);
}

TEST_F(MapEditorTest, RefusedPlacementsChangeNothing) {
    struct Case {
        const char* name;
        int x, y;
        uint64_t id;
    } cases[] = {
        {"outside the grid", 32, 0, kGrassA},    {"negative", -1, 0, kGrassA},
        {"no config", 0, 0, 1234},               {"a layer beyond the slots", 0, 0, kBadLayer},
        {"an id beyond int32", 0, 0, 1ull << 40}, {"beyond int32 onto a real id", 0, 0, (1ull << 32) + kGrassA},
    };
    // The last two ids test narrowing: cut to 32 bits, 2^40 becomes 0, and 2^32 + kGrassA becomes
    // kGrassA itself, which would paint real grass.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MapEditor_EntityInfo e;
        e.set_id(c.id);
        EXPECT_FALSE(mgr().SetMapUnitData(level(), c.x, c.y, e, true));
    }
    EXPECT_FALSE(mgr().SetMapUnitData(nullptr, 0, 0, kGrassA, true));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(logged("layer 21 outside"), 1);  // left out of the catalogue, once per manager
}

// The unit size runs from 6 to 64 pixels as 6 + percent * 58 / 100, and the scale is that size
// over 64. At 50 percent this gives 6 + 29 = 35 and 35 / 64.
TEST_F(MapEditorTest, ScaleAndViewCoordinates) {
    struct Case {
        const char* name;
        int percent;
        int px;
        float scale;
    } scales[] = {{"smallest", 0, 6, 0.09375f}, {"largest", 100, 64, 1.0f}, {"half way", 50, 35, 35.f / 64.f}};
    for (const auto& c : scales) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(mgr().SetScale(level(), c.percent), c.scale);
        EXPECT_EQ(MapEditorMgr::s_iUnitPixelSize, c.px);
    }
    // 5 is below the smallest size of 6: the call changes nothing and returns the scale in force.
    EXPECT_FLOAT_EQ(mgr().SetUnitPixelSize(level(), 5), 35.f / 64.f);
    EXPECT_EQ(MapEditorMgr::s_iUnitPixelSize, 35);
    EXPECT_FLOAT_EQ(fresh().m_fScale, 35.f / 64.f);  // a new manager keeps the zoom

    struct Geometry {
        const char* name;
        int texture;
        int percent;
        // Counted in units: a 4096 background is 64 units wide, so the 32 unit grid starts at (64
        // - 32) / 2 = 16, and the centre of its first unit lies at 64 * 16.5.
        int offset;
        float unit0View;
    } geometry[] = {
        {"background as large as the grid", 2048, 100, 0, 32.f},
        {"a larger background centres the grid", 4096, 100, 16, 64.f * 16.5f},
        {"zoomed out, the same view coordinates", 2048, 45, 0, 32.f},
    };
    for (const auto& g : geometry) {
        SCOPED_TRACE(g.name);
        fresh();
        mgr().SetTextureSize(level(), g.texture, g.texture);
        // The unit size is static and outlives the manager, so each round sets its own zoom
        // instead of taking over the last one's.
        mgr().SetScale(level(), g.percent);
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        mgr().GetSceneBound(level(), &x0, &y0, &x1, &y1);
        EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), std::vector<int>({g.offset, g.offset, g.offset + 32, g.offset + 32}));
        const auto v = mgr().UnitToWorldPosition(level(), 0, 0);
        EXPECT_NEAR(v.x, g.unit0View, 0.01f);
        EXPECT_NEAR(v.y, g.unit0View, 0.01f);
        // Both shifts stay under half a unit, 32 points, so the point is still inside unit (0, 0),
        // and the way back has to find it from off its centre.
        const auto u = mgr().WorldToUnitPosition(level(), v.x + 31.9f, v.y - 22.f);
        EXPECT_EQ(u.x, 0.f);
        EXPECT_EQ(u.y, 0.f);
    }
    fresh();
    const auto none = mgr().UnitToWorldPosition(level(), 3, 3);  // no background yet
    EXPECT_EQ(none.x, 0.f);
    EXPECT_EQ(none.y, 0.f);
}

TEST_F(MapEditorTest, BornPointsAreCounted) {
    mgr().SetMapUnitData(level(), 0, 0, kBornPoint, false);
    mgr().SetMapUnitData(level(), 1, 0, kBornPoint, false);
    // Replacing a born point takes one away and adds one, so the count stays at 2.
    mgr().SetMapUnitData(level(), 1, 0, kBornPoint, false);  // over itself
    EXPECT_EQ(level()->bornPointNum, 2);
    mgr().ClearMapUnitData(level(), 5, 0, 0);
    EXPECT_EQ(level()->bornPointNum, 1);
    // The count returns to zero even with the events turned off, so it cannot depend on a
    // listener.
    mgr().ClearLevelData(level(), false);
    EXPECT_EQ(level()->bornPointNum, 0);
}

TEST_F(MapEditorTest, EditedAttributesReachNewUnitsUntilEditedBack) {
    ASSERT_TRUE(mgr().SetMapUnitData(level(), 0, 0, kTower, false));
    const auto& fresh0 = mgr().GetMapUnitData(level(), 7, 0, 0)->entityInfo.attrilist();
    ASSERT_EQ(fresh0.paramlist_size(), 2);
    EXPECT_EQ(fresh0.id(), static_cast<uint64_t>(kTower));
    // Numbers are stored in hundredths: the default of 2.5 is 250, and the 4.0 set below becomes
    // 400.
    EXPECT_EQ(fresh0.paramlist(0).value(), 250);

    mgr().SetMapUnitDataAttri(level(), 7, 0, 0, 0, 4.0f);
    EXPECT_EQ(take(), Events({"Attri"}));
    // An edit away from the default is also kept under the entity's id, and later placements of
    // that entity start from it.
    ASSERT_EQ(mgr().m_mapSavedEntityInfo.count(kTower), 1u);
    mgr().SetMapUnitData(level(), 2, 2, kTower, false);
    EXPECT_EQ(mgr().GetMapUnitData(level(), 7, 2, 2)->entityInfo.attrilist().paramlist(0).value(), 400);

    // The wrong kind of value or a position past the list changes nothing and fires nothing.
    mgr().SetMapUnitDataAttri(level(), 7, 0, 0, 0, 3);
    mgr().SetMapUnitDataAttri(level(), 7, 0, 0, 5, 3.0f);
    mgr().SetMapUnitDataAttri(level(), 7, 1, 1, 0, 3.0f);
    EXPECT_TRUE(take().empty());

    // Setting the default again drops the kept attributes, so the next tower starts at 250. The
    // one at (2, 2) keeps its own 400.
    mgr().SetMapUnitDataAttri(level(), 7, 0, 0, 0, 2.5f);
    EXPECT_EQ(mgr().m_mapSavedEntityInfo.count(kTower), 0u);
    mgr().SetMapUnitData(level(), 3, 3, kTower, false);
    EXPECT_EQ(mgr().GetMapUnitData(level(), 7, 3, 3)->entityInfo.attrilist().paramlist(0).value(), 250);

    // Reset puts every parameter back without touching the saved attributes.
    mgr().SetMapUnitDataAttri(level(), 7, 2, 2, 1, 2);
    mgr().ResetMapUnitDataAllAttri(level(), 7, 2, 2);
    const auto& reset = mgr().GetMapUnitData(level(), 7, 2, 2)->entityInfo.attrilist();
    EXPECT_EQ(reset.paramlist(0).value(), 250);
    EXPECT_EQ(reset.paramlist(1).value(), 0);
    EXPECT_EQ(mgr().m_mapSavedEntityInfo.count(kTower), 1u);
}

TEST_F(MapEditorTest, WhichAttributesCountAsChanged) {
    // Returns a copy of the placed unit's attributes, so the next placement on the same cell
    // cannot change it. The layer must be the one the entity's config names.
    auto placed = [&](int id, int layer) {
        mgr().SetMapUnitData(level(), 0, 0, id, false);
        return mgr().GetMapUnitData(level(), layer, 0, 0)->entityInfo;
    };
    const MapEditor_EntityInfo tower = placed(kTower, 7);
    MapEditor_EntityInfo edited = tower;
    edited.mutable_attrilist()->mutable_paramlist(1)->set_value(2);
    MapEditor_EntityInfo foreign = edited;
    // The values still differ from the defaults, but the list now names another record, so they
    // are not compared and the unit counts as unchanged.
    foreign.mutable_attrilist()->set_id(kDataObject);
    const MapEditor_EntityInfo old = placed(kOldTower, 9);
    MapEditor_EntityInfo oldEdited = old;
    oldEdited.mutable_attrilist()->mutable_paramlist(0)->set_value(1);

    struct Case {
        const char* name;
        MapEditor_EntityInfo info;
        bool changed;
    } cases[] = {
        {"defaults", tower, false},
        {"a choice edited", edited, true},
        {"attributes of another record", foreign, false},
        {"the always-changed choice at its default", placed(kAlwaysChanged, 8), true},
        {"old scheme at its defaults", old, false},
        {"old scheme edited", oldEdited, true},
        {"no config", info(1234), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MapEditorMgr::IsChangedAttribute(c.info), c.changed);
    }
    // An entity of the old scheme keeps its attributes under the id of a separate data object,
    // where the tower above uses its own id.
    EXPECT_EQ(old.attrilist().id(), static_cast<uint64_t>(kDataObject));
}

TEST_F(MapEditorTest, SavedAttributesAreNormalisedOnPlacement) {
    MapEditor_EntityInfo e = info(kTower);
    auto* a = e.mutable_attrilist();
    a->set_id(kTower);
    auto* p = a->add_paramlist();  // out of range: clamped; the choice is missing: its default
    p->set_id(kNumberParam);
    p->set_type(3);
    p->set_value(1000000);
    ASSERT_TRUE(mgr().SetMapUnitData(level(), 0, 0, e, false));
    const auto& got = mgr().GetMapUnitData(level(), 7, 0, 0)->entityInfo.attrilist();
    ASSERT_EQ(got.paramlist_size(), 2);
    // The ceiling is 10000, which is 100.00 in hundredths.
    EXPECT_EQ(got.paramlist(0).value(), 10000);
    EXPECT_EQ(got.paramlist(1).id(), static_cast<uint64_t>(kChoiceParam));
}

TEST_F(MapEditorTest, CatalogueListsAndGroups) {
    auto ids = [](const std::vector<const MapEditorMgr::EntityConfig*>& list) {
        std::vector<int> out;
        for (const auto* c : list) out.push_back(c->Id);
        return out;
    };
    // Lists follow the order set in the rows, not the ids: kGrassB comes before kGrassA.
    EXPECT_EQ(ids(mgr().m_mapTypeList.at(1)), std::vector<int>({kGrassB, kGrassA, kRock}));
    // A type list shows one entity for a whole group: of the three trees only kTreeA is here,
    // though kTreeB leads the group's own order.
    EXPECT_EQ(ids(mgr().m_mapTypeList.at(2)), std::vector<int>({kTreeA, kLoneTheme}));
    EXPECT_EQ(ids(mgr().m_mapGroupList.at(2)), std::vector<int>({kTreeB, kTreeA, kTreeC}));
    EXPECT_EQ(mgr().GetGroupSize(2), 3);
    EXPECT_EQ(mgr().GetGroupSize(99), 0);
    EXPECT_EQ(mgr().GetEntityIndexInGroup(2, kTreeC), 2);
    EXPECT_EQ(mgr().GetEntityIndexInGroup(2, kGrassA), -1);

    // The step follows the group's order and wraps from kTreeC to kTreeB; a group of one gives the
    // same entity back. An id outside the group, or an unknown group, gives null, written as 0 in
    // this table.
    struct Next {
        int group, id, next;
    } nexts[] = {{2, kTreeB, kTreeA}, {2, kTreeC, kTreeB}, {6, kLoneTheme, kLoneTheme}, {2, kGrassA, 0}, {99, kTreeA, 0}};
    for (const auto& n : nexts) {
        SCOPED_TRACE(n.id);
        const auto* c = mgr().GetNextEntityConfigInGroup(n.group, n.id);
        EXPECT_EQ(c == nullptr ? 0 : c->Id, n.next);
    }

    // Rows count within the entity's own type list, so kGrassA and kLoneTheme can both be 1.
    // Whatever has no row there gives -1, an unknown id included.
    struct Row {
        int id, row;
    } rows[] = {
        {kGrassB, 0}, {kGrassA, 1}, {kRock, 2},
        {kTreeA, -1},  // its group's first by order is TreeB, which no type list holds
        {kTreeB, -1},  {kLoneTheme, 1}, {kNoBattleEntity, -1}, {kBadLayer, -1}, {1234, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(mgr().GetIndexByEntityId(r.id), r.row);
    }
}

}  // namespace
}  // namespace mapeditortest
