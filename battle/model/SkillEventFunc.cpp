/*
 * Keeps, per event index, an ordered list of handlers: registering appends to it, and firing calls
 * a copy of it with the caller's arguments.
 */
#include "battle/model/SkillEventFunc.h"

void ISkillEventHandler::RegisterEvent(int eventIndex, SkillEventHandlerFunc handler,
                                       const config::skill::HeroSkillConfig* skillRow, int param1, int param2) {
    SkillEventFunc& f = events_[eventIndex];
    f.eventIndex = eventIndex;
    for (const SkillEventFuncParam& p : f.params)
        if (p.skillRow == skillRow) return;
    // The entry already exists here, so a null handler can leave an index with an empty list,
    // which fires nothing.
    if (!handler) return;
    f.params.push_back({std::move(handler), skillRow, param1, param2});
}

void ISkillEventHandler::UnRegisterEvent(int eventIndex) { events_.erase(eventIndex); }

void ISkillEventHandler::FireEvent(int eventIndex, const SkillEventArgs& args) {
    auto it = events_.find(eventIndex);
    if (it == events_.end()) return;
    // A copy: a handler that adds skills may, through them, touch this table.
    const std::vector<SkillEventFuncParam> params = it->second.params;
    for (const SkillEventFuncParam& p : params) p.handler(args, eventIndex, p.param1, p.skillRow);
}
