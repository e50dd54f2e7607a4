// Feeds arbitrary bytes as a document's map editor data (and the same bytes as a module)
// through the map editor: load, every map level entered with a scripted paint, an erase, a
// stamp of the module and of the document's own modules, undo and redo, then the save. The
// save must parse, and a document saved from a save must not change again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "mapeditor/mapeditor.pb.h"
#include "protocol/PtoRegistry.h"
#include "session/FilePtoHelper.h"
#include "tests/workshop/MapEditorTables.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/MapEditorOperationRecord.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

namespace fs = std::filesystem;
using namespace mapeditortables;

// Every level is entered, up to this many: the level list is as long as the input says.
constexpr int kMaxLevelsVisited = 16;
constexpr int kMaxModulesStamped = 4;

void setUpOnce() {
    static const bool done = [] {
        fuzzsupport::quietLogs();
        pto::PtoRegistry::initRegistry();
        static LogicEventSystem bus;
        const fs::path root = fuzzsupport::scratchDir("mapeditor");
        std::error_code ec;
        fs::create_directories(root / "ws", ec);
        engine::UserDefault::getInstance().setFilePath((root / "settings.txt").string());
        engine::UserDefault::getInstance().setIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, 15);
        engine::UserDefault::getInstance().setIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, 15);
        WorkshopMgr::Instance().m_strWorkshopDir = (root / "ws").string() + "/";
        pto::mapeditor::MapEditor_CombinedEntity room;
        auto* o = room.add_specifiedobjectlist();
        o->set_unitposx(2);
        *o->add_entitylist()->mutable_attrilist() = pto::mapeditor::DataInfo();
        o->mutable_entitylist(0)->set_id(kTower);
        FilePtoHelper::WritePtoToFile((root / "room1").c_str(), &room);
        registerTables((root / "room1").string(), (root / "missing").string());
        return true;
    }();
    (void)done;
}

std::string saveOf(const MapEditorMgr& m) {
    pto::mapeditor::WorkshopData doc;
    m.SaveDataToProto(&doc);
    return doc.SerializeAsString();
}

void paint(MapEditorMgr& m, const pto::mapeditor::MapEditor_CombinedEntity* module) {
    MapEditorMgr::LevelData* level = m.GetCurLevel();
    if (level == nullptr) return;
    const int w = level->width, h = level->height;
    const engine::Vec2 corner(float(w - 1), float(h - 1));
    for (const auto& at : {engine::Vec2(0.f, 0.f), corner}) {
        auto* old = m.GetMapUnitData(level, 3, int(at.x), int(at.y));
        OperationRecord_BrushEntity brush(kGrassA, at, old ? &old->entityInfo : nullptr);
        m.RecordOperation(&brush);
        m.SetMapUnitData(level, int(at.x), int(at.y), kGrassA, true);
    }
    if (auto* top = m.GetMapUnitDataByIndex(level, 0, 0, 0)) {
        const int layer = m.GetBottomLogicLayerOfUnit(level, 0, 0);
        OperationRecord_EraseEntity erase(top->entityInfo, engine::Vec2(0.f, 0.f));
        m.RecordOperation(&erase);
        m.ClearMapUnitData(level, layer, 0, 0);
    }
    m.SetCombinedEntity(1, 1, module);
    const int stamped = std::min<int>(kMaxModulesStamped, static_cast<int>(m.m_vecCombinedEntity.size()));
    for (int i = 0; i < stamped; ++i) m.SetCombinedEntity(w / 2, h / 2, m.m_vecCombinedEntity[size_t(i)].get());
    OperationRecord_ClearMap clear;
    m.RecordOperation(&clear);
    m.ClearLevelData(level, true);
    for (int i = 0; i < 3; ++i) m.Undo();
    for (int i = 0; i < 2; ++i) m.Redo();
    m.AddCombinedEntity("fuzz", "", 0, 0, std::min(w, 5) - 1, std::min(h, 5) - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    const std::string input(reinterpret_cast<const char*>(data), size);
    pto::mapeditor::MapEditorData doc;
    if (!doc.ParsePartialFromString(input)) doc.Clear();
    pto::mapeditor::MapEditor_CombinedEntity module;
    const bool isModule = module.ParsePartialFromString(input);

    std::string first;
    {
        MapEditorMgr m;
        m.Init();
        WorkshopMgr::Instance().m_pMapEditorMgr = &m;
        m.LoadDataFromProto(doc);
        const int levels = std::min<int>(kMaxLevelsVisited, static_cast<int>(m.m_vecLevelList.size()) + 1);
        for (int i = 0; i < levels; ++i) {
            m.ChangeLevel(i);
            if (auto* level = m.GetCurLevel())
                if (level->width > 200 || level->height > 200) __builtin_trap();  // past the battle's grid
            paint(m, isModule ? &module : nullptr);
        }
        first = saveOf(m);
        WorkshopMgr::Instance().m_pMapEditorMgr = nullptr;
    }
    pto::mapeditor::WorkshopData saved;
    if (!saved.ParseFromString(first)) __builtin_trap();  // the save must read back

    // Once saved, every level is explicit: saving what a save loads is stable.
    std::string second, third;
    for (std::string* out : {&second, &third}) {
        const std::string& from = out == &second ? first : second;
        pto::mapeditor::WorkshopData again;
        again.ParseFromString(from);
        MapEditorMgr m;
        m.LoadDataFromProto(again.mapeditordata());
        *out = saveOf(m);
    }
    if (second != third) __builtin_trap();
    return 0;
}
