#pragma once

// Fires a set windows fire for other windows (a panel closed, a value edited: the Ui kind of
// events/LogicEventList.h), which the others hear through their notice doors. A store's set does
// not convert: only a store fires it (data/StoreEvents.h), since what it tells is what the store
// holds. Without an event system nothing is fired.

#include "events/LogicEventSystem.h"

namespace ui::common {

inline void fireUi(UiEventSet LogicEventSystem::*set, const LogicEventArgs& args = LogicEventArgs()) {
    if (LogicEventSystem* system = events()) (system->*set).FireEvent(args, true);
}

inline void fireUi(UiEventSet* LogicEventSystem::*set, const LogicEventArgs& args = LogicEventArgs()) {
    LogicEventSystem* system = events();
    if (system != nullptr && system->*set != nullptr) (system->*set)->FireEvent(args, true);
}

}  // namespace ui::common
