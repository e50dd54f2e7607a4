#pragma once

// The battle scene while it is current, as the settings panel uses it. The default has none.

#include "util/Seams.h"

namespace ui::neighbours {

class BattleSceneCalls {
public:
    virtual ~BattleSceneCalls() = default;
    virtual bool hasGameScene() { SEAM_DEFAULT(); return false; }
    virtual bool isExercise() { SEAM_DEFAULT(); return false; }
    virtual void markLeaving() { SEAM_DEFAULT(); }
    virtual void exitGameScene(bool first, bool second) { SEAM_DEFAULT(); }
    virtual void sendLeaveBattle() { SEAM_DEFAULT(); }
    // The world layer's body shadows; nothing without a world layer.
    virtual void setBodyShadowVisible(bool visible) { SEAM_DEFAULT(); }
};

}  // namespace ui::neighbours
