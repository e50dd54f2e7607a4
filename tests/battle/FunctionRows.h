/*
 * Fills the config tables with skill and function rows that refer to each other by ids built from
 * small indexes. A skill index becomes a skill id through sid, and a function index plus its kind
 * code becomes a row id through fid. Plain integer arguments are stored as hundredths through num,
 * so a caller passes 3 and the row holds "300". Helpers that point at a skill look it up while
 * they run, so add that skill first. Helpers that return a row let the test fill in further
 * fields.
 */
#pragma once

// Synthetic skill-function rows: numbers, skills and the function kinds the skill tests use.

#include <memory>
#include <string>
#include <vector>

#include "SkillRows.h"
#include "config/skill/FunctionRecords.h"

namespace battletest::fn {

namespace cs = config::skill;

// Function id codes by kind.
inline constexpr int kBuff = 32, kRepeat = 34, kDelay = 36, kDamage = 37, kForceMove = 38, kRandom = 70,
                     kSummon = 72, kHurt = 73, kXY = 74, kEvent = 77;
// The kind sits in the low digits and the index above them: fid(4, kSummon) is 40072, and sid(53)
// is 530020.
inline int fid(int index, int code) { return index * 10000 + code; }
inline int sid(int index) { return index * 10000 + 20; }

// A literal value: v in hundredths, read as v / 100.
inline std::unique_ptr<cs::CommonValueType3> num(int hundredths) {
    auto v = std::make_unique<cs::CommonValueType3>();
    v->Type = 0;
    v->Value = std::make_unique<cs::ParseValue>();
    v->Value->Kind = 1;
    v->Value->Value = std::to_string(hundredths);
    return v;
}

// select 10050: a self skill; 0: the given targets.
inline cs::HeroSkillConfig* skill(int index, int select, std::vector<int> functions) {
    auto* r = addRow<cs::HeroSkillConfig>(sid(index));
    r->TargetSelect = select;
    r->Functions = std::move(functions);
    return r;
}

inline void buff(int index, int targets, int stateId, int value) {
    auto* r = addRow<cs::FunctionBuff>(fid(index, kBuff));
    r->Targets = targets;
    r->StateId = stateId;
    // A zero leaves Value as addRow made it, so a row cannot get an explicit literal 0 from here.
    if (value) r->Value = num(value * 100);
}
inline void event(int index, int targets, int eventId, const std::string& text = "") {
    auto* r = addRow<cs::FunctionEvent>(fid(index, kEvent));
    r->Targets = targets;
    r->EventId = eventId;
    r->Param = text;
}
inline void repeat(int index, int targets, int skillIndex, int interval, int count, bool again) {
    auto* r = addRow<cs::FunctionRepeat>(fid(index, kRepeat));
    r->Targets = targets;
    r->Skill = zeph::xconf::TableConfigs::get<cs::HeroSkillConfig>(sid(skillIndex));
    // A negative interval leaves the field unset, while 0 still stores a literal 0, so the two
    // cases stay apart.
    if (interval >= 0) r->Interval = num(interval * 100);
    r->Repetitions = num(count * 100);
    r->RepeatTargets = again;
}
inline cs::FunctionDelaySkill* delay(int index, int targets, int skillIndex, int frames) {
    auto* r = addRow<cs::FunctionDelaySkill>(fid(index, kDelay));
    r->Targets = targets;
    r->Skill = zeph::xconf::TableConfigs::get<cs::HeroSkillConfig>(sid(skillIndex));
    r->Delay = num(frames * 100);
    return r;
}
inline void random(int index, int targets, std::vector<std::pair<int, int>> choices) {
    auto* r = addRow<cs::FunctionRandomSkill>(fid(index, kRandom));
    r->Targets = targets;
    for (auto [skillIndex, weight] : choices) {
        auto c = std::make_unique<cs::FunctionRandomSkill::SkillWeight>();
        c->Skill = zeph::xconf::TableConfigs::get<cs::HeroSkillConfig>(sid(skillIndex));
        c->Weight = num(weight * 100);
        r->Choices.push_back(std::move(c));
    }
}
// A damage parameter read from the creator: v as a plain number (v = 100 -> 100).
inline std::unique_ptr<cs::FunctionDamage::DamageFormulaParam> dparam(int v) {
    auto p = std::make_unique<cs::FunctionDamage::DamageFormulaParam>();
    p->Source = 1;
    p->Value = num(v * 100);
    return p;
}
struct DamageCase {
    int a, b, c, g, d, f;  // -1: the parameter is absent
};
inline cs::FunctionDamage* damage(int index, int targets, const DamageCase& k) {
    auto* r = addRow<cs::FunctionDamage>(fid(index, kDamage));
    r->Targets = targets;
    r->Source = 1;
    // Zero is a real parameter value here, so the test is v >= 0 and -1 marks absence.
    auto set = [](auto& field, int v) {
        if (v >= 0) field = dparam(v);
    };
    set(r->Attack, k.a);
    set(r->Defence, k.b);
    set(r->CritChance, k.c);
    set(r->CritDamage, k.g);
    set(r->DefenceIgnore, k.d);
    set(r->DamageReduction, k.f);
    r->CritSetting = 1;
    r->DamageSetting = 1;
    return r;
}
inline cs::FunctionSummon* summon(int index, int entityId, int camp) {
    // The Follow settings are left to the caller, which sets them on the returned row before
    // anything is summoned.
    auto* r = addRow<cs::FunctionSummon>(fid(index, kSummon));
    r->Targets = 1;
    r->Place = 1;
    r->EntityId = entityId;
    r->Camp = camp;
    return r;
}

}  // namespace battletest::fn
