#pragma once

// Skill events: a per-object table, apart from the logic event bus. A skill makes an entity
// listen to an event index; another skill fires that index on it with some targets, and the
// listener adds skills.

#include <functional>
#include <map>
#include <vector>

namespace config::skill {
struct HeroSkillConfig;
struct SkillEventRegister;
}  // namespace config::skill

struct SkillEventArgs {
    virtual ~SkillEventArgs() = default;
    const config::skill::SkillEventRegister* reg = nullptr;
    const void* data = nullptr;
};

// What Entity::runSkillEvent fires: data is a std::vector<CSkillEntity> of targets, or null.
struct RunSkillEventArgs : SkillEventArgs {
    RunSkillEventArgs(const config::skill::SkillEventRegister* r, const void* d) {
        reg = r;
        data = d;
    }
};

// Called with the arguments, the event index, param1 and the registered skill row.
using SkillEventHandlerFunc =
    std::function<bool(const SkillEventArgs&, int, int, const config::skill::HeroSkillConfig*)>;

struct SkillEventFuncParam {
    SkillEventHandlerFunc handler;
    const config::skill::HeroSkillConfig* skillRow = nullptr;
    int param1 = 0;
    int param2 = 0;
};

struct SkillEventFunc {
    int eventIndex = 0;
    std::vector<SkillEventFuncParam> params;  // in order of registration
};

class ISkillEventHandler {
public:
    virtual ~ISkillEventHandler() { UnRegisterAllEvent(); }

    // A second registration of the same skill row under an index keeps the first.
    void RegisterEvent(int eventIndex, SkillEventHandlerFunc handler, const config::skill::HeroSkillConfig* skillRow,
                       int param1, int param2);
    void UnRegisterEvent(int eventIndex);
    void UnRegisterAllEvent() { events_.clear(); }
    // Every registration in order; param2 is not passed, results are ignored.
    void FireEvent(int eventIndex, const SkillEventArgs& args);

    const std::map<int, SkillEventFunc>& skillEvents() const { return events_; }

private:
    std::map<int, SkillEventFunc> events_;
};
