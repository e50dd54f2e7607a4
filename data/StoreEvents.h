#pragma once

// Fires a logic event from a store. Stores outlive the event system (they are static), so a
// fire without a system does nothing.

#include "events/LogicEventSystem.h"

namespace data {

inline void fireEvent(LogicEventSet LogicEventSystem::*set, const LogicEventArgs& args) {
    if (LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton) (system->*set).FireEvent(args, true);
}

inline void fireEvent(LogicEventSet* LogicEventSystem::*set, const LogicEventArgs& args) {
    LogicEventSystem* system = Singleton<LogicEventSystem>::ms_Singleton;
    if (system != nullptr && system->*set != nullptr) (system->*set)->FireEvent(args, true);
}

inline void fireEvent(LogicEventSet LogicEventSystem::*set) { fireEvent(set, LogicEventArgs()); }

// Hands an answer to the windows' asks waiting for it, once the store has kept what it keeps.
template <class M>
void fireAnswer(const M& message) {
    MessageArgs<M> args;
    args.message = &message;
    fireEvent(&LogicEventSystem::StoreAnswer, args);
}
inline void fireEvent(LogicEventSet* LogicEventSystem::*set) { fireEvent(set, LogicEventArgs()); }

}  // namespace data
