#pragma once

// Records of the workshop editors (mapeditor package): the four typed parameter tables, the
// parameter references, the plays and data objects, and the music and ground of a map.

#include "config/Record.h"

namespace config::resource {
struct HeroResourceConfig;
}

namespace config::mapeditor {

// Record lists keep one field per line, in file order.
// clang-format off

// A reference to one parameter: its value type follows from the id alone,
// (id % 10000) % 380 (1 number, 2 choice, 3 switch, 4 text, 361 nested play).
struct ParamConfig {
    XCONF_NESTED(ParamConfig,
        (ParamId, i32),
        (Param2, string))
};

// A reference to one entity attribute and the setting its value makes on the battle entity.
struct ParamConfig2 : ParamConfig {
    XCONF_NESTED_ON(ParamConfig2, ParamConfig,
        (SettingType, i32))
};

struct ParamGroupConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ParamGroupConfig, "config.mapeditor.ParamGroupConfig",
        (Param2, text),
        (Param3, i32),
        (Param4, string),
        (Param5, list<i32>))
};

// A number parameter, id suffix 381. Stored values are the number * 100, truncated.
struct ValueTypeParamConfig : zeph::xconf::IdConf {
    XCONF_TABLE(ValueTypeParamConfig, "config.mapeditor.ValueTypeParamConfig",
        (Name, text),
        (Key, string),  // data key, or a skill id in decimal for old-scheme entity attributes
        (Desc, text),
        (Min, f32),
        (Max, f32),
        (Step, f32),
        (IsPercent, boolean),
        (IsDecimal, boolean),
        (ShowSign, boolean),
        (VisibleMask, i32),  // 1 map editor, 2 data editor, 4 play editor
        (DisplayScale, f32),
        (Param13, string),
        (Default, f32))
};

// A choice parameter, id suffix 382; also a plain enumeration read by fixed id (100030382
// music, 100040382 ground and border, ...).
struct EnumTypeParamConfig : zeph::xconf::IdConf {
    struct EnumValueConfig {
        XCONF_NESTED(EnumValueConfig,
            (Label, text),
            (Value, string))  // empty: the choice's index stands for its value
    };
    XCONF_TABLE(EnumTypeParamConfig, "config.mapeditor.EnumTypeParamConfig",
        (Name, text),
        (Key, string),
        (Desc, text),
        (MaxSelect, i32),
        (VisibleMask, i32),
        (Param7, string),
        (Choices, list<object<EnumValueConfig>>),
        (DefaultIndex, i32))
};

// A switch parameter, id suffix 383.
struct BoolTypeParamConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BoolTypeParamConfig, "config.mapeditor.BoolTypeParamConfig",
        (Name, text),
        (Key, string),
        (Desc, text),
        (VisibleMask, i32),
        (Param6, string),
        (Default, boolean))
};

// A text parameter, id suffix 384; its fields are in an order of their own.
struct TextTypeParamConfig : zeph::xconf::IdConf {
    XCONF_TABLE(TextTypeParamConfig, "config.mapeditor.TextTypeParamConfig",
        (Name, text),
        (MaxChars, i32),  // UTF-8 characters; 0 or less: no limit
        (Desc, text),
        (VisibleMask, i32),
        (DefaultText, text),
        (AppendIndex, boolean))
};

// One data object of the data editor, id suffix 350.
struct GlobalDataEditorConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GlobalDataEditorConfig, "config.mapeditor.GlobalDataEditorConfig",
        (Name, text),
        (DataType, i32),  // the data editor tab, 0 to 6
        (Param4, i32),
        (Icon, string),
        (Param6, string),
        (Params, list<object<ParamConfig>>))
};

// One placeable entity of the map editor. With UseOwnParams its attributes are its own
// Params (such ids end in 340); otherwise they come from DataObject's parameter list.
struct MapEditorEntityConfig : zeph::xconf::IdConf {
    XCONF_TABLE(MapEditorEntityConfig, "config.mapeditor.MapEditorEntityConfig",
        (Name, text),
        (EntityType, i32),  // the tab of the entity panel
        (SortOrder, i32),
        (GroupOrder, i32),
        (GroupId, i32),  // theme group; 0 or less: no themes
        (Title, text),
        (EntityId, i32),  // a battle entity row id, not resolved at load
        (Appearance, link_to<config::resource::HeroResourceConfig>),
        (Param10, i32),
        (Icon, string),
        (Param12, i32),
        (Layer, i32),  // layer slot of a map unit, 0 to 20
        (DataObject, link_to<GlobalDataEditorConfig>),
        (Tips, text),
        (UseOwnParams, boolean),
        (Params, list<object<ParamConfig2>>))
};

// One play (rule), id suffix 361. DescTemplate holds "#<index>" placeholders for the entry's
// values and "##" for a "#".
struct PlayEditorConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PlayEditorConfig, "config.mapeditor.PlayEditorConfig",
        (Name, text),
        (Param3, string),
        (DescTemplate, text),
        (Params, list<object<ParamConfig>>))
};

// One play type, id suffix 360: its fixed plays and the play of the entries players add.
struct PlayEditorClassificationConfig : zeph::xconf::IdConf {
    XCONF_TABLE(PlayEditorClassificationConfig, "config.mapeditor.PlayEditorClassificationConfig",
        (Param2, string),
        (Plays, list<link_to<PlayEditorConfig>>),
        (DefaultPlay, link_to<PlayEditorConfig>),
        (MutableParamDesc, text))
};

// Battle music by phase: 0 entering in match state 0, 1 later, 2 at one minute left.
struct BGMConfig : zeph::xconf::IdConf {
    XCONF_TABLE(BGMConfig, "config.mapeditor.BGMConfig",
        (Param2, text),
        (Tracks, list<string>))
};

// The ground tile map and the border art of a map.
struct GroundAndBorderConfig : zeph::xconf::IdConf {
    XCONF_TABLE(GroundAndBorderConfig, "config.mapeditor.GroundAndBorderConfig",
        (Param2, text),
        (Param3, string),
        (TileMap, string),
        (BorderPlist, string),
        (BorderFramePrefix, string))  // frames are prefix + "%02d.png", 1 to 11
};

// clang-format on

}  // namespace config::mapeditor
