#pragma once

// What the share choosers ask of the battle result screen that is current: readyToShare(ready)
// hides its buttons for a screenshot (true) or gives them back (false); shareScreenshot takes
// the screen's own screenshot with the buttons hidden and shares it. The default has no result
// screen and does nothing.

#include "util/Seams.h"

namespace ui::neighbours {

class ResultShareCalls {
public:
    virtual ~ResultShareCalls() = default;
    // BattleResult2::readyToShare on the current result window, when there is one.
    virtual void readyToShare(bool ready) { SEAM_DEFAULT(); }
    // BattleResult2's own capture of the frame, shared on the channel the capture names.
    virtual void shareScreenshot(int channel) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
