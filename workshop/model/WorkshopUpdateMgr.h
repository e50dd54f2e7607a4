#pragma once

// Brings index entries and map documents written by older builds to the current form: a test
// version per own map, a map style per version, one-level documents as level lists, the play
// classification ids and the fourth classification, entity attribute ids. Every step leaves
// data already current as it is; a document is written back only when its bytes changed.

#include "workshop/model/WorkshopMgr.h"

namespace pto::mapeditor {
class PlayEditorLevelData;
class MapEditorLevelData;
}  // namespace pto::mapeditor

class WorkshopUpdateMgr {
public:
    // Play classification ids by position, and the entries the fourth one's upgrade uses.
    static constexpr uint64_t kClassIds[4] = {10360, 20360, 30360, 40360};
    static constexpr uint64_t kFourthClassification = 40360;
    static constexpr uint64_t kSourceEntry = 140361;
    static constexpr uint64_t kUpgradedEntry = 160361;
    static constexpr uint64_t kCopiedParam = 50040381;
    static constexpr uint64_t kEntityConfigSuffix = 340;

    static void UpdateAllMapInfo();
    static void UpdateMapInfoForTestMap(WorkshopMgr::MapInfo* entry);
    static void UpdateMapInfoForMapStyle(WorkshopMgr::MapInfo* entry);
    static void UpdateLocalData(WorkshopMgr::MapInfo* entry);
    static void UpdateLocalData(WorkshopMgr::VersionInfo* version);
    static void UpdateMapInfoForOld_1(WorkshopMgr::VersionInfo* version);
    static void UpdateLocalEditorData(WorkshopMgr::VersionInfo* version);
    static void UpdateLocalMapDataForClassId(pto::mapeditor::PlayEditorLevelData* playLevel);
    static void UpdateLocalMapDataForSingleMap(pto::mapeditor::PlayEditorLevelData* playLevel);
    static void UpdateLocalMapDataForAttri(pto::mapeditor::MapEditorLevelData* mapLevel);
};
