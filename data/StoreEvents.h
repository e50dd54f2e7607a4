#pragma once

// Fires a logic event from a store. Stores outlive the event system (they are static), so a
// fire without a system does nothing. A store's set is fired with the door key, which only the
// layers that hold it reach (engine/base/DoorKeyRing.h), so window code including this does
// not compile: a window fires its own sets through ui/common/UiEvents.h and changes what a
// store holds by calling the store.

#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"

namespace data {

inline void fireEvent(StoreEventSet LogicEventSystem::*set, const LogicEventArgs& args) {
    if (LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton)
        (system->*set).FireEvent(engine::doors::key(), args, true);
}

inline void fireEvent(StoreEventSet* LogicEventSystem::*set, const LogicEventArgs& args) {
    LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton;
    if (system != nullptr && system->*set != nullptr) (system->*set)->FireEvent(engine::doors::key(), args, true);
}

inline void fireEvent(StoreEventSet LogicEventSystem::*set) { fireEvent(set, LogicEventArgs()); }
inline void fireEvent(StoreEventSet* LogicEventSystem::*set) { fireEvent(set, LogicEventArgs()); }

// Hands an answer to the windows' asks waiting for it, once the store has kept what it keeps.
template <class M>
void fireAnswer(const M& message) {
    MessageArgs<M> args;
    args.message = &message;
    fireEvent(&LogicEventSystem::StoreAnswer, args);
}

}  // namespace data
