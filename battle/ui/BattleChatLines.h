#pragma once

// The battle's chat lines as the own player sees them: a typed line to all players or to the
// own camp, a quick chat of the own camp. It keeps the three newest; while it holds any, the
// oldest goes each ten seconds of frame time. The battle scene joins it at its entry, steps it
// at each frame and leaves it at its exit; the HUD draws what it holds, so a HUD opened later
// shows the same lines. Defined in UILayerReactions.cpp, by the HUD's chat reactions.

#include <string>
#include <vector>

#include "events/LogicEventSet.h"

class BattleChatLines : public ILogicEventHandler {
public:
    static constexpr std::size_t kMaxLines = 3;
    static constexpr float kLineLife = 10.f;

    static BattleChatLines& get();
    // Hears the battle's chat events; joined already, nothing changes.
    void join();
    // Hears them no more and holds no line.
    void leave();
    void step(float dt);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    bool onBattleChat(const LogicEventArgs& args);
    bool onQuickChat(const LogicEventArgs& args);
    void add(std::string line);

    std::vector<std::string> lines_;
    // Counts while a line is held, kept while none is.
    float timer_ = 0.f;
    bool joined_ = false;
};
