// The map editor's history: records made around each edit, as the tools make them.

#include <functional>

#include "tests/workshop/MapEditorFixture.h"

namespace mapeditortest {
namespace {

using Vec2 = engine::Vec2;

// Runs edits through the model together with the history record each one needs, then steps back
// and forth with Undo and Redo and compares units, keys and logged view events. The helpers pair a
// record with its change: the record reads the level as it stands, so it is made before the change
// it describes. Each record is a local that ends with its helper, so the history has to keep
// something of its own. Most checks go on from the state that the run step left, with more Undo or
// Redo calls, so the two halves of a case belong together.
class MapEditorUndoTest : public MapEditorTest {
protected:
    // A brush stroke as the map view makes it: the record from the state before, then the change.
    void brush(int x, int y, int id) {
        // The entity's own row gives the layer to paint on, so the id must be one that
        // registerTables knows: the row is used without a null check.
        const auto* c = MapEditorMgr::EntityConfigOf(static_cast<uint64_t>(id));
        auto* old = mgr().GetMapUnitData(level(), c->Layer, x, y);
        // The old unit's info goes into the record, or null for an empty unit. It has to be read
        // here, because SetMapUnitData below replaces what stands on that layer.
        OperationRecord_BrushEntity record(id, Vec2(float(x), float(y)), old ? &old->entityInfo : nullptr);
        mgr().RecordOperation(&record);
        mgr().SetMapUnitData(level(), x, y, id, true);
    }
    // Needs an entity at the place: the unit's info is read through the pointer without a check.
    void erase(int layer, int x, int y) {
        OperationRecord_EraseEntity record(mgr().GetMapUnitData(level(), layer, x, y)->entityInfo, Vec2(float(x), float(y)));
        mgr().RecordOperation(&record);
        mgr().ClearMapUnitData(level(), layer, x, y);
    }
    void clearMap() {
        // The record is handed no units, so it is made and recorded while the level still holds
        // them; after ClearLevelData there would be nothing left to put back.
        OperationRecord_ClearMap record;
        mgr().RecordOperation(&record);
        mgr().ClearLevelData(level(), true);
    }
    // Signed, so that it compares with m_iRecordPos without a cast in the tests.
    int records() { return static_cast<int>(mgr().m_vecOperationRecord.size()); }
};

TEST_F(MapEditorUndoTest, HistoryCases) {
    struct Case {
        const char* name;
        std::function<void()> run;
        std::function<void()> check;
    } cases[] = {
        {"undo of a paint empties the unit; redo paints with a new key",
         [&] {
             brush(0, 0, kGrassA);
             // take() hands over the events logged so far and starts a new list. Dropping the
             // paint's events here leaves just those of the undo for the check.
             take();
             mgr().Undo();
         },
         [&] {
             EXPECT_EQ(take(), std::vector<std::string>({"Clear(3000340 key 1)", "Opacity(key 1 at 0,0 255)"}));
             EXPECT_EQ(idAt(3, 0, 0), 0);
             mgr().Redo();
             EXPECT_EQ(idAt(3, 0, 0), kGrassA);
             // Redo makes a new unit and does not bring the old one back: key 1 was used up by the
             // first paint, so the same place now has key 2.
             EXPECT_EQ(keyAt(3, 0, 0), 2u);
         }},
        {"painting over an entity puts it back, attributes and all",
         [&] {
             mgr().SetMapUnitData(level(), 0, 0, kTower, false);
             mgr().SetMapUnitDataAttri(level(), 7, 0, 0, 0, 9.0f);
             // With the saved infos emptied, the next paint gives the tower its table default.
             // Attribute values are kept in hundredths: the default 2.5 reads 250, the 9.0 set
             // above reads 900.
             mgr().m_mapSavedEntityInfo.clear();
             brush(0, 0, kTower);
             EXPECT_EQ(mgr().GetMapUnitData(level(), 7, 0, 0)->entityInfo.attrilist().paramlist(0).value(), 250);
             mgr().Undo();
         },
         [&] {
             EXPECT_EQ(mgr().GetMapUnitData(level(), 7, 0, 0)->entityInfo.attrilist().paramlist(0).value(), 900);
             mgr().Redo();
             EXPECT_EQ(mgr().GetMapUnitData(level(), 7, 0, 0)->entityInfo.attrilist().paramlist(0).value(), 250);
         }},
        {"a new edit after two undos drops the undone ones",
         [&] {
             brush(0, 0, kGrassA);
             brush(1, 0, kGrassA);
             brush(2, 0, kGrassA);
             mgr().Undo();
             mgr().Undo();
             // Three paints and two undos leave the position at 1 of 3 records. This paint cuts
             // the two undone ones and adds its own, so both the count and the position become 2
             // and the Redo in the check finds nothing to do.
             brush(5, 5, kRock);
         },
         [&] {
             EXPECT_EQ(records(), 2);
             EXPECT_EQ(mgr().m_iRecordPos, 2);
             mgr().Redo();
             EXPECT_EQ(idAt(3, 1, 0), 0);
             EXPECT_EQ(idAt(4, 5, 5), kRock);
         }},
        {"undo of a cleared map places every unit again, layer 0 first",
         [&] {
             // Four grass units and a rock on unit (0, 0) take keys 1 to 5, so the undo's
             // placements start at key 6.
             for (int i = 0; i < 4; ++i) mgr().SetMapUnitData(level(), i, 0, kGrassA, false);
             mgr().SetMapUnitData(level(), 0, 0, kRock, false);
             clearMap();
             take();
             mgr().Undo();
         },
         [&] {
             const auto got = take();
             ASSERT_EQ(got.size(), 6u);  // five placements, one of them translucent
             // The undo goes unit by unit, lower layer first within a unit: grass of layer 3 at
             // (0, 0) gets key 6, then the rock of layer 4 gets key 7 and turns translucent
             // because it shares the unit. The other three units follow, which makes five
             // placements and one opacity event.
             EXPECT_EQ(got[0].rfind("Set(3000340", 0), 0u);
             EXPECT_EQ(got[1].rfind("Set(3020340", 0), 0u);
             EXPECT_EQ(got[2], "Opacity(key 7 at 0,0 100)");
             EXPECT_EQ(mgr().GetEntityNumOfUnit(level(), 3, 0), 1);
         }},
        {"a batch brush undo clears the painted units, then restores what it replaced",
         [&] {
             mgr().SetMapUnitData(level(), 0, 0, kGrassB, false);
             mgr().SetMapUnitData(level(), 2, 0, kGrassB, false);
             OperationRecord_BatchBrushEntity record(kGrassA);
             for (int x = 0; x < 3; ++x) {
                 // The old info is read before the unit is painted. Units 0 and 2 hold grass B and
                 // are noted as replaced; unit 1 is empty and is noted just as painted.
                 if (auto* old = mgr().GetMapUnitData(level(), 3, x, 0))
                     record.AddReplacedPos(old->entityInfo, Vec2(float(x), 0.f));
                 record.AddPos(Vec2(float(x), 0.f));
                 mgr().SetMapUnitData(level(), x, 0, kGrassA, true);
             }
             // Here the record is handed over after the changes, which works because it gathered
             // the old infos on the way. Undo must clear all three units first: clearing after the
             // restore would take the two grass B units away again.
             mgr().RecordOperation(&record);
             mgr().Undo();
         },
         [&] {
             EXPECT_EQ(idAt(3, 0, 0), kGrassB);
             EXPECT_EQ(idAt(3, 1, 0), 0);
             EXPECT_EQ(idAt(3, 2, 0), kGrassB);
         }},
        {"an erase is undone and redone",
         [&] {
             mgr().SetMapUnitData(level(), 4, 4, kRock, false);
             erase(4, 4, 4);
             mgr().Undo();
         },
         [&] {
             EXPECT_EQ(idAt(4, 4, 4), kRock);
             mgr().Redo();
             EXPECT_EQ(idAt(4, 4, 4), 0);
         }},
        {"a record of another type drops the redo tail and adds nothing",
         [&] {
             brush(0, 0, kGrassA);
             brush(1, 0, kGrassA);
             mgr().Undo();
             OperationRecord_ClearMap odd;
             // A type that RecordOperation does not keep. The undone second paint is cut from the
             // history before the type matters, which leaves one record at position 1.
             odd.m_iType = 9;
             mgr().RecordOperation(&odd);
         },
         [&] {
             EXPECT_EQ(records(), 1);
             EXPECT_EQ(mgr().m_iRecordPos, 1);
         }},
        {"undo at the start and redo at the end do nothing",
         [&] {
             mgr().Undo();
             brush(0, 0, kGrassA);
             mgr().Redo();
         },
         [&] {
             EXPECT_EQ(mgr().m_iRecordPos, 1);
             EXPECT_EQ(idAt(3, 0, 0), kGrassA);
         }},
        {"a record without an owner does nothing",
         [&] {
             // The paint still goes through, as mgr() is reached without the singleton, but the
             // record is made while the singleton names no editor. The pointer is put back before
             // the undo, which then leaves the grass where it is.
             WorkshopMgr::Instance().m_pMapEditorMgr = nullptr;
             brush(0, 0, kGrassA);
             WorkshopMgr::Instance().m_pMapEditorMgr = &mgr();
             mgr().Undo();
         },
         [&] { EXPECT_EQ(idAt(3, 0, 0), kGrassA); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts on a fresh editor, which also starts the keys again at 1, as the
        // expected key numbers need.
        fresh();
        c.run();
        c.check();
    }
}

TEST_F(MapEditorUndoTest, TheHistoryIsCappedOldestFirst) {
    const int extra = 5;
    const int total = static_cast<int>(MapEditorMgr::kMaxOperationRecords) + extra;
    // Each paint gets a unit of its own, row by row (i = 37 is unit (5, 1)), so no paint replaces
    // another and each unit tells whether its record was undone.
    for (int i = 0; i < total; ++i) brush(i % 32, i / 32, kGrassA);
    EXPECT_EQ(records(), static_cast<int>(MapEditorMgr::kMaxOperationRecords));
    EXPECT_EQ(mgr().m_iRecordPos, records());
    for (int i = 0; i < total; ++i) mgr().Undo();
    EXPECT_EQ(mgr().m_iRecordPos, 0);
    // The first five records fell out when the cap was passed, so their paints can no longer be
    // undone and stay. The five surplus Undo calls above stop at position 0.
    for (int i = 0; i < total; ++i) EXPECT_EQ(idAt(3, i % 32, i / 32), i < extra ? kGrassA : 0) << i;
}

TEST_F(MapEditorUndoTest, ChangingTheSlotEmptiesTheHistory) {
    pto::mapeditor::MapEditorData doc;
    for (int slot = 0; slot < 2; ++slot) {
        auto* l = doc.add_datalist();
        auto* o = l->add_specifiedobjectlist();
        *o->add_entitylist() = info(kRock);
        // Slot 0 uses data 0 and slot 1 uses data 1, so changing the slot really changes the
        // level. Records name places but not the level they belong to, and an undo after the
        // change would otherwise touch the wrong map.
        doc.add_levellist(static_cast<uint32_t>(slot));
    }
    fresh(false).LoadDataFromProto(doc);
    mgr().ChangeLevel(0);
    brush(1, 1, kGrassA);
    mgr().ChangeLevel(1);
    EXPECT_EQ(records(), 0);
    mgr().Undo();
    mgr().ChangeLevel(0);
    EXPECT_EQ(idAt(3, 1, 1), kGrassA);  // a player's level stays loaded when left
    EXPECT_EQ(idAt(4, 0, 0), kRock);
}

TEST_F(MapEditorUndoTest, ASharedSlotKeepsTheHistory) {
    brush(1, 1, kGrassA);
    mgr().ChangeLevel(1);
    // Both slots name data 0, so slot 1 shows the same level and the records still fit it; the
    // undo below removes the grass painted under slot 0.
    EXPECT_EQ(mgr().m_vecLevelList, std::vector<int32_t>({0, 0}));
    EXPECT_EQ(records(), 1);
    mgr().Undo();
    EXPECT_EQ(idAt(3, 1, 1), 0);
}

}  // namespace
}  // namespace mapeditortest
