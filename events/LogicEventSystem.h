#pragma once

// The one event system of the process: every event set is a named member, reached through
// Singleton<LogicEventSystem>::ms_Singleton with no lookup:
//
//     KillEventArgs args;
//     args.killedKey = key;
//     Singleton<LogicEventSystem>::ms_Singleton->HeroKilled.FireEvent(args, true);
//
// Sets 0 to 236 are members by value, 237 to 323 by pointer (set for the whole life of the
// system). The list of members is in events/LogicEventList.h, with the kind of each (who fires
// it), which is its type: StoreEventSet, WorldEventSet or UiEventSet.

#include <cstddef>
#include <vector>

#include "events/LogicEventArgs.h"
#include "events/LogicEventList.h"
#include "events/LogicEventSet.h"
#include "events/Singleton.h"

class LogicEventSystem {
public:
    static constexpr std::size_t kValueSetCount = 237;
    static constexpr std::size_t kPointerSetCount = 87;
    static constexpr std::size_t kSetCount = kValueSetCount + kPointerSetCount;

    // Stores itself in Singleton<LogicEventSystem>::ms_Singleton, then builds the sets in
    // member order.
    LogicEventSystem();
    // Deletes the pointer members, destroys the value members in reverse order and clears
    // the singleton pointer. Handlers still registered are detached, not left dangling.
    ~LogicEventSystem();

    LogicEventSystem(const LogicEventSystem&) = delete;
    LogicEventSystem& operator=(const LogicEventSystem&) = delete;

    // Every set in order of construction.
    const std::vector<LogicEventSet*>& GetAllEventSets() const { return m_allSets; }

private:
    friend class LogicEventSet;

    void deletePointerSets();

    // First member: each set appends itself here while it is being constructed.
    std::vector<LogicEventSet*> m_allSets;

public:
#define TRESK_DECLARE_VALUE_SET(name, kind) kind##EventSet name{*this};
    TRESK_LOGIC_EVENT_SETS_BY_VALUE(TRESK_DECLARE_VALUE_SET)
#undef TRESK_DECLARE_VALUE_SET

#define TRESK_DECLARE_POINTER_SET(name, kind) kind##EventSet* name = nullptr;
    TRESK_LOGIC_EVENT_SETS_BY_POINTER(TRESK_DECLARE_POINTER_SET)
#undef TRESK_DECLARE_POINTER_SET
};

// The running bus; null before start-up and after shut-down.
inline LogicEventSystem* events() { return Singleton<LogicEventSystem>::ms_Singleton; }
