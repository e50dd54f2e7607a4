#pragma once

// The map editor's tiny tables, shared by its tests, fuzz target and benchmark (no test
// framework here): entities of several layers and groups, the born point 1000340, the area
// markers of group 7, attribute parameters of both schemes, the ground-and-border, music and
// mushroom enumerations, and two PvE stages built from room modules.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "config/TableConfigs.h"
#include "config/fight/PveRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "tests/workshop/WorkshopTables.h"
#include "workshop/model/MapEditorMgr.h"

namespace mapeditortables {

namespace cfg = config::mapeditor;
using workshoptables::addRow;

constexpr int kBattleEntity = 900;
constexpr int kBornPoint = MapEditorMgr::kBornPointId;  // layer 5, type 0
constexpr int kGrassA = 3000340;                        // layer 3, type 1
constexpr int kGrassB = 3010340;                        // layer 3, type 1
constexpr int kRock = 3020340;                          // layer 4, type 1
constexpr int kNoBattleEntity = 3030340;                // names no battle entity
constexpr int kBadLayer = 3040340;                      // layer 21
// Group 2 by id: 4000340 (order 2), 4010340 (order 1), 4020340 (order 3); group 6 is one member.
constexpr int kTreeA = 4000340, kTreeB = 4010340, kTreeC = 4020340, kLoneTheme = 4030340;
constexpr int kArea2 = 2 * 10000 + MapEditorMgr::kAreaMarkerBase;  // layer 10
constexpr int kArea3 = 3 * 10000 + MapEditorMgr::kAreaMarkerBase;
// New scheme with a number (default 2.5) and a choice (default 0 of 3); an entity whose only
// parameter is the always-changed choice; an old-scheme entity reading object 7000350.
constexpr int kTower = 6000340, kAlwaysChanged = 6010340, kOldTower = 6020340;
constexpr int kNumberParam = 10000381, kChoiceParam = 10000382;
constexpr int kDataObject = 7000350;
constexpr int kGround1 = 9001, kGround2 = 9002, kMusic = 9101, kMushroom1 = 9201, kMushroom2 = 9202;
constexpr int kDefaultMushroomIndex = 1;
// Stage 500: two rooms (601, 602); stage 501: five texts naming room 601; 502: ground 9999.
constexpr int kStage = 500, kFiveRooms = 501, kUnmatchedGround = 502;
constexpr int kRoom1 = 601, kRoom2 = 602;

inline cfg::MapEditorEntityConfig* entity(int id, int layer, int type, int group = 0, int groupOrder = 0,
                                          int sortOrder = 0) {
    auto* r = addRow<cfg::MapEditorEntityConfig>(id);
    r->Layer = layer;
    r->EntityType = type;
    r->GroupId = group;
    r->GroupOrder = groupOrder;
    r->SortOrder = sortOrder;
    r->EntityId = kBattleEntity;
    return r;
}

template <class T>
void param(T* owner, int id) {
    auto p = std::make_unique<typename std::remove_reference_t<decltype(*owner->Params.front())>>();
    p->ParamId = id;
    owner->Params.push_back(std::move(p));
}

inline void choices(int id, const std::vector<std::string>& values, int defaultIndex) {
    auto* r = addRow<cfg::EnumTypeParamConfig>(id);
    for (const auto& v : values) {
        auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
        c->Value = v;
        r->Choices.push_back(std::move(c));
    }
    r->DefaultIndex = defaultIndex;
    r->VisibleMask = 1;
}

// One entity per layer for a level with every slot taken (the benchmarks): ids base + layer *
// 10000, the even layers with their own number and choice attributes.
inline void layerEntities(int base) {
    for (int layer = 0; layer < MapEditorMgr::kLayerNum; ++layer) {
        auto* e = entity(base + layer * 10000, layer, 1);
        if (layer % 2 == 0) {
            e->UseOwnParams = true;
            param(e, kNumberParam);
            param(e, kChoiceParam);
        }
    }
}

// Room files are paths the caller chose (a temporary folder).
inline void registerTables(const std::string& room1File = "", const std::string& room2File = "") {
    addRow<config::hero::EntityConfig>(kBattleEntity);
    entity(kBornPoint, 5, 0);
    entity(kGrassA, 3, 1, 0, 0, 2);
    entity(kGrassB, 3, 1, 0, 0, 1);
    entity(kRock, 4, 1, 0, 0, 3);
    entity(kNoBattleEntity, 4, 1)->EntityId = 12345;
    entity(kBadLayer, 21, 1);
    entity(kTreeA, 6, 2, 2, 2);
    entity(kTreeB, 6, 2, 2, 1);
    entity(kTreeC, 6, 2, 2, 3);
    entity(kLoneTheme, 6, 2, 6, 1);
    entity(kArea2, 10, 3, MapEditorMgr::kAreaGroup);
    entity(kArea3, 10, 3, MapEditorMgr::kAreaGroup);

    auto* number = addRow<cfg::ValueTypeParamConfig>(kNumberParam);
    number->VisibleMask = 1;
    number->Min = 0.f;
    number->Max = 100.f;
    number->Default = 2.5f;
    choices(kChoiceParam, {"", "", ""}, 0);
    choices(MapEditorMgr::kAlwaysChangedParam, {"", ""}, 0);
    auto* tower = entity(kTower, 7, 4);
    tower->UseOwnParams = true;
    param(tower, kNumberParam);
    param(tower, kChoiceParam);
    auto* always = entity(kAlwaysChanged, 8, 4);
    always->UseOwnParams = true;
    param(always, MapEditorMgr::kAlwaysChangedParam);
    auto* object = addRow<cfg::GlobalDataEditorConfig>(kDataObject);
    param(object, kNumberParam);
    entity(kOldTower, 9, 4)->DataObject = object;

    choices(MapEditorMgr::kGabEnum, {std::to_string(kGround1), std::to_string(kGround2)}, 0);
    for (int g : {kGround1, kGround2}) {
        auto* r = addRow<cfg::GroundAndBorderConfig>(g);
        r->TileMap = "TileMaps/ground" + std::to_string(g) + ".tmx";
        r->BorderPlist = "border" + std::to_string(g) + ".plist";
        r->BorderFramePrefix = "b" + std::to_string(g) + "_";
    }
    choices(MapEditorMgr::kBgmEnum, {"0", std::to_string(kMusic)}, 1);
    auto* music = addRow<cfg::BGMConfig>(kMusic);
    choices(MapEditorMgr::kMushroomEnum, {std::to_string(kMushroom1), std::to_string(kMushroom2)},
            kDefaultMushroomIndex);
    addRow<config::hero::MushroomConfig>(kMushroom1);
    addRow<config::hero::MushroomConfig>(kMushroom2);

    addRow<config::fight::PVERandomRoomConfig>(kRoom1)->RoomFile = room1File;
    addRow<config::fight::PVERandomRoomConfig>(kRoom2)->RoomFile = room2File;
    auto* stage = addRow<config::fight::PVELevelConfig>(kStage);
    stage->Name = "stage";
    stage->Rooms = {std::to_string(kRoom1), std::to_string(kRoom2)};
    stage->Ground = zeph::xconf::TableConfigs::get<cfg::GroundAndBorderConfig>(kGround2);
    stage->Music = music;
    auto* five = addRow<config::fight::PVELevelConfig>(kFiveRooms);
    five->Name = "five";
    five->Rooms = std::vector<std::string>(5, std::to_string(kRoom1));
    auto* unmatched = addRow<config::fight::PVELevelConfig>(kUnmatchedGround);
    unmatched->Name = "unmatched";
    unmatched->Ground = addRow<cfg::GroundAndBorderConfig>(9999);
}

}  // namespace mapeditortables
