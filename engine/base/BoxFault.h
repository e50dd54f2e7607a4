#pragma once

// The box manager's fault (engine/base/Acts.h): a box that names a record was shown with a
// re-check that reads none of it. Logged and handed to the fault sink as a refusal is, found
// where the box is shown.

#include <string>

namespace engine::acts {

void boxFault(const std::string& line);

}  // namespace engine::acts
