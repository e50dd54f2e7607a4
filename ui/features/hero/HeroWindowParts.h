#pragma once

// What the hero window's files share: the touch-end test and the model calls.

#include "engine/ui/Widget.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace herowindow {

inline bool ended(engine::ui::TouchEventType t) { return t == engine::ui::TouchEventType::Ended; }
inline ui::neighbours::ModelWidgetCalls& models() {
    return ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get();
}

}  // namespace herowindow
