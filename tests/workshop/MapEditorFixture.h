/*
 * Builds a working map editor for each test and turns the events it raises into strings that can
 * be compared. SetUp first puts the process-wide state in place, namely log sink, settings, event
 * system, workshop folder, tables and random seed, and only then creates the manager. A test acts
 * on the manager, then calls take() to get the events since the last call, or idAt() and keyAt()
 * to look at cells. TearDown detaches the callbacks and the manager before it destroys what they
 * depend on, because the singletons outlive the fixture.
 */
#pragma once

// A map editor over the tiny tables of MapEditorTables.h, a temporary workshop folder with two
// room modules, persisted settings of its own, a fixed random seed, captured log lines and a
// recorder of the map-unit events as text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "protocol/PtoRegistry.h"
#include "session/FilePtoHelper.h"
#include "tests/workshop/MapEditorTables.h"
#include "util/HelpFuncText.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"
#include "tests/support/OpenedWindows.h"

namespace mapeditortest {

namespace fs = std::filesystem;
using namespace mapeditortables;
using Level = MapEditorMgr::LevelData;
using pto::mapeditor::MapEditor_EntityInfo;

// Only the id is set. It is converted to the unsigned type of the field, so it must not be
// negative.
inline MapEditor_EntityInfo info(int id) {
    MapEditor_EntityInfo e;
    e.set_id(static_cast<uint64_t>(id));
    return e;
}

class MapEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Together with the process id this gives every test its own folder, even with several
        // test processes running: the third test of process 42 gets a name ending in 42-2.
        static int counter = 0;
        root_ = fs::temp_directory_path() /
                ("tresk-mapeditor-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so a folder left by an earlier run is removed first.
        fs::remove_all(root_);
        fs::create_directories(root_ / "ws");
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is destroyed.
        previousSink_ = engine::setLogSink([this](const std::string& l) { logs.push_back(l); });
        // Points the settings at a file in the temporary folder, so that a test neither reads nor
        // changes those of another.
        engine::UserDefault::getInstance().setFilePath((root_ / "settings.txt").string());
        // An event system that already exists is used as it is. bus_ then stays null, and TearDown
        // does not destroy what the fixture does not own.
        if (events() == nullptr) bus_ = std::make_unique<LogicEventSystem>();
        pto::PtoRegistry::initRegistry();
        WorkshopMgr::Instance().m_strWorkshopDir = (root_ / "ws").string() + "/";
        // The room files are written before the tables that carry their paths are registered.
        writeRooms();
        registerTables((root_ / "room1").string(), (root_ / "room2").string());
        HelpFuncText::SetRandSeed(7);
        MapEditorMgr::s_iUnitPixelSize = 64;
        // Callbacks are attached before the manager exists. What its creation raises is recorded,
        // but fresh() empties the list at its end.
        watch();
        fresh();
    }
    void TearDown() override {
        // Must run while the event system is alive and with the same key and handler as in
        // watch(), as the callbacks hold a pointer to this fixture.
        for (LogicEventSet* s : sets()) s->UnRegisterCallback(engine::doors::key(), &recorder_);
        // The workshop manager only borrows the pointer, so it is cleared before mgr_ destroys the
        // object.
        WorkshopMgr::Instance().m_pMapEditorMgr = nullptr;
        mgr_.reset();
        WorkshopMgr::Instance().m_strWorkshopDir.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
        bus_.reset();
        engine::setLogSink(previousSink_);
        std::error_code ec;
        // With an error code the removal does not throw on a file system error, so a folder that
        // cannot be deleted does not fail the test.
        fs::remove_all(root_, ec);
    }

    // A new manager (the workshop manager holds it, as the records expect) with level 0.
    MapEditorMgr& fresh(bool withLevel = true) {
        // The old manager is detached and destroyed before the new one is built, so two never
        // exist at once. Pointers from an earlier mgr() or level() are invalid after this call.
        WorkshopMgr::Instance().m_pMapEditorMgr = nullptr;
        mgr_.reset();
        mgr_ = std::make_unique<MapEditorMgr>();
        mgr_->Init();
        // Set before ChangeLevel, so the singleton already points to the new manager while its
        // first level is made.
        WorkshopMgr::Instance().m_pMapEditorMgr = mgr_.get();
        if (withLevel) mgr_->ChangeLevel(0);
        fired.clear();
        return *mgr_;
    }
    MapEditorMgr& mgr() { return *mgr_; }
    Level* level() { return mgr_->GetCurLevel(); }
    // Gives 0 for a cell without a unit, so tests must use ids other than 0 to tell the two apart.
    int idAt(int layer, int x, int y) {
        auto* u = mgr_->GetMapUnitData(level(), layer, x, y);
        return u == nullptr ? 0 : static_cast<int>(u->entityInfo.id());
    }
    uint64_t keyAt(int layer, int x, int y) {
        auto* u = mgr_->GetMapUnitData(level(), layer, x, y);
        return u == nullptr ? 0 : u->key;
    }
    // Returns the events and leaves an empty list, so each call covers only what happened since
    // the one before.
    std::vector<std::string> take() { return std::exchange(fired, {}); }
    // Counts lines, not occurrences: a line that contains the text twice adds 1.
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& l : logs) n += l.find(text) != std::string::npos;
        return n;
    }
    static void setCreatedSize(int w, int h) {
        engine::UserDefault::getInstance().setIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, w);
        engine::UserDefault::getInstance().setIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, h);
    }

    std::vector<std::string> fired;
    std::vector<std::string> logs;
    fs::path root_;

private:
    // Has to name every set that watch() registers on, since TearDown unregisters exactly these. A
    // set missing here would keep a callback into a destroyed fixture.
    std::vector<LogicEventSet*> sets() {
        auto* b = events();
        return {&b->MapUnitDataSet,    &b->MapUnitDataClear, &b->EntityChangeOpacity,  &b->MapUnitAttriChange,
                &b->GABConfigChange,   &b->BGMConfigChange,  &b->MushroomConfigChange};
    }
    void watch() {
        auto* b = events();
        auto on = [this](LogicEventSet& set, std::function<std::string(const LogicEventArgs&)> describe) {
            // The description function is captured by value because the callback outlives this
            // call of watch().
            set.RegisterCallback(engine::doors::key(), &recorder_, [this, describe](const LogicEventArgs& a) {
                fired.push_back(describe(a));
                return true;
            });
        };
        // The casts are unchecked and rely on each set raising its own argument type. Value 3 with
        // key 12 at (5, 6) becomes "Set(3 key 12 at 5,6)", or ends in " translucent)" if the flag
        // is set.
        on(b->MapUnitDataSet, [](const LogicEventArgs& a) {
            const auto& s = static_cast<const SetMapUnitDataEventArgs&>(a);
            const auto* u = static_cast<const MapEditorMgr::MapUnitData*>(s.unitData);
            return "Set(" + std::to_string(s.unitValue) + " key " + std::to_string(u->key) + " at " +
                   std::to_string(s.value1) + "," + std::to_string(s.value2) + (s.flag ? " translucent)" : ")");
        });
        // The text is made while the event runs, so no pointer to the unit is kept after it has
        // been cleared.
        on(b->MapUnitDataClear, [](const LogicEventArgs& a) {
            const auto* u = static_cast<const MapEditorMgr::MapUnitData*>(
                static_cast<const ClearMapUnitDataEventArgs&>(a).unitData);
            return "Clear(" + std::to_string(u->entityInfo.id()) + " key " + std::to_string(u->key) + ")";
        });
        on(b->EntityChangeOpacity, [](const LogicEventArgs& a) {
            const auto& o = static_cast<const EntityChangeOpacityEventArgs&>(a);
            return "Opacity(key " + std::to_string(o.unitValue) + " at " + std::to_string(o.value1) + "," +
                   std::to_string(o.value2) + " " + std::to_string(o.opacity) + ")";
        });
        // For these four only the fact and the order of the event are recorded, not its contents.
        on(b->MapUnitAttriChange, [](const LogicEventArgs&) { return std::string("Attri"); });
        on(b->GABConfigChange, [](const LogicEventArgs&) { return std::string("GAB"); });
        on(b->BGMConfigChange, [](const LogicEventArgs&) { return std::string("BGM"); });
        on(b->MushroomConfigChange, [](const LogicEventArgs&) { return std::string("Mushroom"); });
    }
    // Room 1: grass at (0, 0) and a rock at (12, 12); room 2: a tower at (1, 1).
    void writeRooms() {
        pto::mapeditor::MapEditor_CombinedEntity room1, room2;
        auto* a = room1.add_specifiedobjectlist();
        *a->add_entitylist() = info(kGrassA);
        auto* b = room1.add_specifiedobjectlist();
        // No block position is set, so 12 counts from the room's corner and may exceed the 4 units
        // of a block.
        b->set_unitposx(12);
        b->set_unitposy(12);
        *b->add_entitylist() = info(kRock);
        auto* c = room2.add_specifiedobjectlist();
        c->set_unitposx(1);
        c->set_unitposy(1);
        *c->add_entitylist() = info(kTower);
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile((root_ / "room1").c_str(), &room1));
        ASSERT_TRUE(FilePtoHelper::WritePtoToFile((root_ / "room2").c_str(), &room2));
    }

    // Declared before mgr_, so that even without TearDown the manager would be destroyed before
    // the event system.
    std::unique_ptr<LogicEventSystem> bus_;
    std::unique_ptr<MapEditorMgr> mgr_;
    ILogicEventHandler recorder_;
    engine::LogSink previousSink_;
};

}  // namespace mapeditortest
