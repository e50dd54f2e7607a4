#pragma once

// A skill parameter's value: its value row (type, optional map parameter, optional step) and
// the map parameter it names, resolved once through the battle's map.

namespace config::skill {
struct CommonValueType3;
struct Operation;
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
    // The same test on a value's parts (a damage term keeps them apart).
    static bool fixed(int type, const config::skill::Operation* op, const SParseValueInfo* param);

    const config::skill::CommonValueType3* row = nullptr;
    const SParseValueInfo* param = nullptr;
};
