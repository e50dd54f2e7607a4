#pragma once

// The battle scene while it is current, as the settings panel uses it. The default has none.

namespace ui::neighbours {

class BattleSceneCalls {
public:
    virtual ~BattleSceneCalls() = default;
    virtual bool hasGameScene() { return false; }
    virtual bool isExercise() { return false; }
    virtual void markLeaving() {}
    virtual void exitGameScene(bool first, bool second) {}
    virtual void sendLeaveBattle() {}
    // The world layer's body shadows; nothing without a world layer.
    virtual void setBodyShadowVisible(bool visible) {}
};

}  // namespace ui::neighbours
