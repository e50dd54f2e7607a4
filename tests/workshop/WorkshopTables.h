#pragma once

// The workshop's tiny tables, shared by its tests, fuzz targets and benchmark (no test
// framework here): six covers (default 2), the styles 1, 2, 4 and 8, the three default texts,
// the fourth play classification 40360 with its entry 160361 (one number parameter 50040381,
// default 3.5), a new-scheme entity 7000340 and an old-scheme one 7010340.

#include <memory>
#include <string>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshoptables {

namespace cfg = config::mapeditor;

constexpr int kCovers = 6;
constexpr int kDefaultCover = 2;
constexpr int kNewSchemeEntity = 7000340;
constexpr int kOldSchemeEntity = 7010340;

template <class T>
T* addRow(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

inline void registerTables() {
    auto* covers = addRow<cfg::EnumTypeParamConfig>(WorkshopMgr::kCoverEnumParam);
    for (int i = 0; i < kCovers; ++i) {
        auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
        c->Label = "cover" + std::to_string(i);
        covers->Choices.push_back(std::move(c));
    }
    covers->DefaultIndex = kDefaultCover;
    auto* styles = addRow<cfg::EnumTypeParamConfig>(WorkshopMgr::kMapStyleEnumParam);
    for (const char* v : {"1", "2", "4", "8"}) {
        auto c = std::make_unique<cfg::EnumTypeParamConfig::EnumValueConfig>();
        c->Value = v;
        styles->Choices.push_back(std::move(c));
    }
    addRow<cfg::TextTypeParamConfig>(WorkshopMgr::kMapNameTextParam)->DefaultText = "New map";
    addRow<cfg::TextTypeParamConfig>(WorkshopMgr::kMapDescTextParam)->DefaultText = "No description";
    addRow<cfg::TextTypeParamConfig>(WorkshopMgr::kRuleTextParam)->DefaultText = "Free play";
    auto* number = addRow<cfg::ValueTypeParamConfig>(50040381);
    number->VisibleMask = 4;
    number->Default = 3.5f;
    auto* entry = addRow<cfg::PlayEditorConfig>(160361);
    auto pc = std::make_unique<cfg::ParamConfig>();
    pc->ParamId = 50040381;
    entry->Params.push_back(std::move(pc));
    addRow<cfg::PlayEditorClassificationConfig>(40360)->Plays.push_back(entry);
    addRow<cfg::MapEditorEntityConfig>(kNewSchemeEntity)->UseOwnParams = true;
    addRow<cfg::MapEditorEntityConfig>(kOldSchemeEntity)->UseOwnParams = false;
}

}  // namespace workshoptables
