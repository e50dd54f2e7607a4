#pragma once

// Moves a loading bar's percent from one value to another, optionally dropping it to 0 at the
// end; the level chain fills the bar once per level gained before it settles.

#include "engine/Actions.h"

class ProgressLevelUp : public engine::ActionInterval {
public:
    static ProgressLevelUp* create(float duration, float from, float to, bool resetAtEnd);
    // A sequence over `levels` bars of `duration` each: from -> 100, 0 -> 100 ..., 0 -> to.
    // More levels than kMaxLevels play as kMaxLevels: the counts come from the server.
    static constexpr int kMaxLevels = 10;
    static engine::Sequence* create(float duration, float from, float to, int levels);

    bool initWithDuration(float duration, float from, float to, bool resetAtEnd);

    ProgressLevelUp* clone() const override;
    ProgressLevelUp* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

    float getFrom() const { return m_fFrom; }
    float getTo() const { return m_fTo; }
    bool isResetAtEnd() const { return m_bResetAtEnd; }

private:
    ProgressLevelUp() = default;

    float m_fTo = 0.f;
    float m_fFrom = 0.f;
    bool m_bResetAtEnd = false;
};
