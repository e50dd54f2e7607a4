/*
 * Interpolates a loading bar's percent linearly over the action's time, with the factories
 * building either one such move or a sequence of them, and update writing the result to the target
 * bar.
 */
#include "ui/common/ProgressLevelUp.h"

#include <algorithm>
#include <vector>

#include "engine/ui/Controls.h"

ProgressLevelUp* ProgressLevelUp::create(float duration, float from, float to, bool resetAtEnd) {
    auto* a = new ProgressLevelUp();
    if (!a->initWithDuration(duration, from, to, resetAtEnd)) {
        delete a;
        return nullptr;
    }
    return engine::autoreleased(a);
}

engine::Sequence* ProgressLevelUp::create(float duration, float from, float to, int levels) {
    std::vector<engine::FiniteTimeAction*> steps;
    // Zero, one and negative levels all play one plain move. With 4 levels the chain is `from` to
    // 100, two full bars, then 0 to `to`; 25 levels are cut to 10, giving 1 + 8 + 1 bars.
    levels = std::min(levels, kMaxLevels);
    if (levels < 2) {
        steps.push_back(create(duration, from, to, false));
    } else {
        steps.push_back(create(duration, from, 100.f, true));
        for (int i = 0; i < levels - 2; ++i) steps.push_back(create(duration, 0.f, 100.f, true));
        steps.push_back(create(duration, 0.f, to, false));
    }
    return engine::Sequence::create(steps);
}

bool ProgressLevelUp::initWithDuration(float duration, float from, float to, bool resetAtEnd) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_fTo = to;
    m_fFrom = from;
    m_bResetAtEnd = resetAtEnd;
    return true;
}

ProgressLevelUp* ProgressLevelUp::clone() const { return create(duration_, m_fFrom, m_fTo, m_bResetAtEnd); }

// Only the end points swap: the reset flag is kept, so a reversed resetting action still finishes
// at 0.
ProgressLevelUp* ProgressLevelUp::reverse() const { return create(duration_, m_fTo, m_fFrom, m_bResetAtEnd); }

void ProgressLevelUp::startWithTarget(engine::Node* target) { ActionInterval::startWithTarget(target); }

void ProgressLevelUp::update(float t) {
    auto* bar = dynamic_cast<engine::ui::LoadingBar*>(target_);
    if (bar == nullptr) return;
    bar->setPercent(m_fFrom + (m_fTo - m_fFrom) * t);
    // Must come after the interpolated percent is set, or that value would overwrite the 0.
    if (isDone() && m_bResetAtEnd) bar->setPercent(0.f);
}
