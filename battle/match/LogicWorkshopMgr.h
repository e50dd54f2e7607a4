#pragma once

// The workshop's parameters as the battle reads them: a parameter's id alone names the table
// that describes it (range, choices, default, which editors show it). Stateless; the random
// room draw is the one call that touches the battle's random sequence.

#include <string>
#include <vector>

namespace pto::mapeditor {
class ParamData;
class DataInfo;
}  // namespace pto::mapeditor
namespace config::mapeditor {
struct ParamConfig;
struct EnumTypeParamConfig;
}  // namespace config::mapeditor

class LogicWorkshopMgr {
public:
    enum ParamDataType {
        PARAM_DATA_ENUM = 1,
        PARAM_DATA_VALUE = 3,
        PARAM_DATA_BOOL = 5,
        PARAM_DATA_TEXT = 7,
        PARAM_DATA_PLAY_CONFIG = 8,
    };
    enum ValueType {
        VALUE_TYPE_NUMBER = 1,
        VALUE_TYPE_ENUM = 2,
        VALUE_TYPE_BOOL = 3,
        VALUE_TYPE_TEXT = 4,
        VALUE_TYPE_PLAY_CONFIG = 361,
    };
    enum ParamVisibility {
        PARAM_VISIBLE_MAP_EDITOR = 1,
        PARAM_VISIBLE_DATA_EDITOR = 2,
        PARAM_VISIBLE_PLAY_EDITOR = 4,
    };
    static constexpr float DECIMAL_RATIO = 100.0f;
    // The random mark of the room draw.
    static constexpr unsigned kRoomDrawMark = 0;

    static int GetValueType(int id);
    static int GetIntEnumValue(const pto::mapeditor::ParamData& p);
    static std::string GetStringEnumValue(const pto::mapeditor::ParamData& p);
    // A number parameter's value, Value / 100 in single precision.
    static float GetNumberValue(const pto::mapeditor::ParamData& p);
    static const pto::mapeditor::ParamData* GetParamData(const pto::mapeditor::DataInfo& entry, int id);
    static pto::mapeditor::ParamData* GetParamData(pto::mapeditor::DataInfo* entry, int id);
    static bool IsVisibleParam(const config::mapeditor::ParamConfig& config, ParamVisibility vis);
    static bool CorrectedToValidValue(pto::mapeditor::ParamData& p);
    static bool LoadDefaultParamData(pto::mapeditor::ParamData* p, int id, ParamVisibility vis, int number);
    static bool LoadParamDataFromProtoData(pto::mapeditor::ParamData* out, ParamVisibility vis,
                                           const config::mapeditor::ParamConfig* config,
                                           const pto::mapeditor::DataInfo& saved);
    // "room:weight|room:weight|..." -> a room drawn by weight; a single piece is the room itself.
    static int RandomRoom(const std::string& rooms);

    // ---- lookups the editor panels share (the workshop manager's statics forward to them)
    static constexpr int kMapStyleEnumParam = 100060382;
    // The parameter record that edits a map property (the workshop's update type); 0 for none.
    static int GetParamConfigId(int updateType);
    // The indices of the map-style choices whose value shares a bit with mask, in list order.
    static void ParseMapStyleAsEnumIndex(std::vector<int>& out, int mask);
    // A data object's parameters the given editor shows, in record order; out is untouched
    // when the object has no record.
    static void GetDataObjectVisibleParamList(int configId, ParamVisibility vis,
                                              std::vector<const config::mapeditor::ParamConfig*>& out);
    // The label of choice index of an enum record; "" for no record or an index outside it.
    static std::string TranslateEnumValue(int index, const config::mapeditor::EnumTypeParamConfig* record);
    // A workshop number as the editors show it: scaled (a scale within 0.0001 of 1 is none),
    // rounded half away from zero or with two decimals, then "%" and a leading "+" on request.
    static std::string GetDisplayStr(float value, bool decimals, bool percent, bool sign, float scale);
    // A name that can only be a file inside its folder: no separator, NUL, "." or "..".
    static bool IsPlainFileName(const std::string& name);
    // The path of an exported module: folder + name, or "" (logged as `owner`'s) when there is
    // no folder or the name is not a plain file name.
    static std::string ModuleFilePath(const std::string& folder, const std::string& name, const char* owner);
};
