#pragma once

// A skill parameter's value: its value row (type, optional map parameter, optional step) and
// the map parameter it names, resolved once through the battle's map.

namespace config::skill {
struct CommonValueType3;
}
struct SParseValueInfo;

class CSkillValue {
public:
    CSkillValue() = default;
    // A null parameter is resolved from the row's named one (camp -1) when the row names one.
    CSkillValue(const config::skill::CommonValueType3* row, const SParseValueInfo* param);
    // A row of a type above 999 with a plain parameter and no level in its steps: the value
    // reads neither an entity nor the skill, so it is the same on every reading.
    bool fixed() const;

    const config::skill::CommonValueType3* row = nullptr;
    const SParseValueInfo* param = nullptr;
};
