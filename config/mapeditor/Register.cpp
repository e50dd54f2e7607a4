/*
 * Ties the workshop editors' records to the config loader; the parameter references and choice
 * values are nested in rows, so they get a load line but no table.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/mapeditor/MapEditorRecords.h"

namespace config::mapeditor {

XCONF_LOAD(ParamConfig)
XCONF_LOAD(ParamConfig2)
XCONF_LOAD(ParamGroupConfig)
XCONF_LOAD(ValueTypeParamConfig)
XCONF_LOAD(EnumTypeParamConfig::EnumValueConfig)
XCONF_LOAD(EnumTypeParamConfig)
XCONF_LOAD(BoolTypeParamConfig)
XCONF_LOAD(TextTypeParamConfig)
XCONF_LOAD(GlobalDataEditorConfig)
XCONF_LOAD(MapEditorEntityConfig)
XCONF_LOAD(PlayEditorConfig)
XCONF_LOAD(PlayEditorClassificationConfig)
XCONF_LOAD(BGMConfig)
XCONF_LOAD(GroundAndBorderConfig)

void registerTables(TableDispatch& d) {
    d.table<MapEditorEntityConfig>();
    d.table<BGMConfig>();
    d.table<GroundAndBorderConfig>();
    d.table<GlobalDataEditorConfig>();
    d.table<PlayEditorClassificationConfig>();
    d.table<PlayEditorConfig>();
    d.table<ParamGroupConfig>();
    // A ParamId is a plain id, and its number picks the table: 100030382 % 10000 = 382, 382 % 380
    // = 2, a choice in EnumTypeParamConfig.
    d.table<ValueTypeParamConfig>();
    d.table<EnumTypeParamConfig>();
    d.table<BoolTypeParamConfig>();
    d.table<TextTypeParamConfig>();
}

}  // namespace config::mapeditor
