#pragma once

// The editor's buttons act at the end of a tap.

#include "engine/ui/Widget.h"

namespace editor_touch {

inline bool ended(engine::ui::TouchEventType type) { return type == engine::ui::TouchEventType::Ended; }

}  // namespace editor_touch
