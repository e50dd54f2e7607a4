#include "events/LogicEventSystem.h"

#include "engine/base/Log.h"

namespace {

// Runs before any member set is built, so the system is reachable from the start.
std::vector<LogicEventSet*> adoptSingleton(LogicEventSystem* system) {
    if (Singleton<LogicEventSystem>::ms_Singleton != nullptr) {
        engine::log("LogicEventSystem: a second event system replaces the one already running");
    }
    std::vector<LogicEventSet*> sets;
    sets.reserve(LogicEventSystem::kSetCount);
    Singleton<LogicEventSystem>::ms_Singleton = system;
    return sets;
}

}  // namespace

LogicEventSystem::LogicEventSystem() : m_allSets(adoptSingleton(this)) {
    try {
#define TRESK_CREATE_POINTER_SET(name, kind) name = new kind##EventSet(*this);
        TRESK_LOGIC_EVENT_SETS_BY_POINTER(TRESK_CREATE_POINTER_SET)
#undef TRESK_CREATE_POINTER_SET
    } catch (...) {
        // Out of memory half way: the destructor will not run, so free what was made here and
        // leave no pointer to a system that never was.
        deletePointerSets();
        if (Singleton<LogicEventSystem>::ms_Singleton == this) {
            Singleton<LogicEventSystem>::ms_Singleton = nullptr;
        }
        throw;
    }
}

void LogicEventSystem::deletePointerSets() {
#define TRESK_DELETE_POINTER_SET(name, kind) \
    delete name;                       \
    name = nullptr;
    TRESK_LOGIC_EVENT_SETS_BY_POINTER(TRESK_DELETE_POINTER_SET)
#undef TRESK_DELETE_POINTER_SET
}

LogicEventSystem::~LogicEventSystem() {
    deletePointerSets();
    if (Singleton<LogicEventSystem>::ms_Singleton == this) {
        Singleton<LogicEventSystem>::ms_Singleton = nullptr;
    }
    // The value members are destroyed after this body, in reverse member order, and the list
    // of all sets last.
}
