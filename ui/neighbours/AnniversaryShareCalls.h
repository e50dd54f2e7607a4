#pragma once

// The start configuration's share settings as the anniversary fight report reads them: whether
// sharing is on and the address of the picture printed on a shared report. The defaults turn
// sharing off, so the picture stays hidden.

#include <string>

#include "util/Seams.h"

namespace ui::neighbours {

class AnniversaryShareCalls {
public:
    virtual ~AnniversaryShareCalls() = default;
    virtual bool shareEnable() { SEAM_DEFAULT(); return false; }
    virtual std::string shareUrl() { SEAM_DEFAULT(); return {}; }
};

}  // namespace ui::neighbours
