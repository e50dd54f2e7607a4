#pragma once

// The holder of one neighbour interface of the screens (see util/Neighbour.h).

#include "util/Neighbour.h"

namespace ui::neighbours {

using korvo_util::Neighbour;

}  // namespace ui::neighbours
