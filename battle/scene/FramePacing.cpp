/*
 * Turns elapsed times, buffer counts and input states into frame counts, requests and direction
 * codes. The delay from LagEstimate::sample is what dueFrames subtracts, and networkFrames bounds
 * the result. DeliveryWindow publishes its count when a window closes, and FrequencyControl and
 * DeadStream time how long that count stays bad.
 */
#include "battle/scene/FramePacing.h"

#include <algorithm>

#include "util/SaturatingCast.h"

namespace pacing {

using korvo_util::saturatingToInt;

int LocalClock::step(float dt, bool autoRun) {
    if (autoRun) return kAutoRunFrames;
    accum += dt;
    int k = 0;
    while (accum > kFrameInterval) {
        accum -= kFrameInterval;
        ++k;
    }
    int n = std::min(k, kMaxLocalFrames);
    if (n == 0) {
        // The borrowed frame leaves accum negative: a dt of 0.02 runs one frame and leaves about
        // -0.013, so a following dt of 0.05 yields one frame, not two.
        accum -= kFrameInterval;
        n = 1;
    }
    return n;
}

int LagEstimate::sample(int lagMs) {
    lastSample = lagMs >= 1 ? static_cast<float>(lagMs) : 0.0f;
    const float clamped = std::clamp(lastSample, 0.0f, kMaxLagSampleMs);
    // Each sample weighs one thirtieth: from zero, a 300 ms sample gives 10, so the minimum of 34
    // is still returned.
    smoothed = (clamped + 29.0f * smoothed) / 30.0f;
    return smoothed > 34.0f ? saturatingToInt(smoothed) : kMinRespDelayMs;
}

int dueFrames(int elapsedMs, int frame, int respDelayMs) {
    // Widened first, since frame * 1000 can overflow an int. At 1000 ms, frame 27 and delay 34, 66
    // ms remain: two frames are due.
    const int64_t ahead = static_cast<int64_t>(elapsedMs) - static_cast<int64_t>(frame) * 1000 / 30 - respDelayMs;
    const int64_t due = ahead / 33;
    return static_cast<int>(std::clamp<int64_t>(due, INT32_MIN, INT32_MAX));
}

int networkFrames(int buffered, int due) {
    if (buffered < 1) return 0;
    return std::min({std::max(due, 1), buffered, kMaxNetworkFrames});
}

int spectatorFrames(int runCount, int buffered, float playSpeed, bool paused, bool& slowDown) {
    slowDown = false;
    int n = std::min(runCount, buffered);
    if (buffered <= kSpectatorSlowBuffer && playSpeed > 1.0f) {
        slowDown = true;
        n = std::min(1, buffered);
    }
    return paused ? 0 : n;
}

void DeliveryWindow::count(int ran) {
    if (frames >= kWindowFrames) {
        lastWindowEmpty = empty;
        empty = 0;
        frames = 0;
        return;
    }
    if (ran == 0) ++empty;
    ++frames;
}

int FrequencyControl::check(float dt, int e, int highFrames, int highTime, int lowFrames, int lowTime) {
    // Either switch needs an unbroken run: a count between the two limits, or one that already
    // suits the current state, clears both timers.
    if (e >= highFrames && !high) {
        lowTimer = 0.0f;
        highTimer += dt;
    } else if (e < lowFrames && high) {
        highTimer = 0.0f;
        lowTimer += dt;
    } else {
        highTimer = 0.0f;
        lowTimer = 0.0f;
    }
    if (highTimer > static_cast<float>(highTime) && !high) {
        high = true;
        highTimer = 0.0f;
        return 3;
    }
    if (lowTimer > static_cast<float>(lowTime) && high) {
        high = false;
        lowTimer = 0.0f;
        return 1;
    }
    return 0;
}

bool DeadStream::check(float dt, int e, bool nothingBuffered, int frames, int seconds) {
    if (e >= frames) {
        timer += dt;
    } else {
        timer = 0.0f;
    }
    if (timer > static_cast<float>(seconds) && nothingBuffered) {
        timer = 0.0f;
        return true;
    }
    return false;
}

Pursue::Act Pursue::decide(int behind, bool watching) {
    if (behind >= 0 && !watching) {
        Act act = Act::kNone;
        if (behind >= kPursueStartBehind && checkPending && !pursuing) {
            checkPending = false;
            startBehind = static_cast<uint64_t>(behind);
            pursuing = true;
            time = 0.0f;
            progress = 0.0f;
            act = Act::kStart;
        } else if (behind <= kPursueEndBehind && pursuing) {
            pursuing = false;
            act = Act::kEnd;
        }
        if (pursuing) {
            startBehind = std::max(startBehind, static_cast<uint64_t>(behind));
            const float start = static_cast<float>(startBehind);
            // The 30 brings progress to 100 at 30 frames behind, just before the end at 29.
            // Starting from 200 behind it is 15, and at 50 behind it is 90.
            float p = ((start - static_cast<float>(behind)) + 30.0f) * 100.0f / start;
            if (p < 0.0f) p = 0.0f;
            if (p > progress) {
                progress = p;
                return act == Act::kStart ? Act::kStart : Act::kProgress;
            }
            return act == Act::kStart ? Act::kStart : Act::kHold;
        }
        if (act == Act::kEnd) return act;
    }
    if (!pursuing && checkPending) {
        checkPending = false;
        return Act::kLoadingOnly;
    }
    return Act::kNone;
}

int quantiseDirection(int degrees) {
    if (degrees == -1) return -1;
    // Plain division would give 0 and 45; instead 0 shares 89 with 356 to 359, and 180 shares 44
    // with 176 to 179.
    if (degrees == 0) return 89;
    if (degrees == 180) return 44;
    return degrees / 4;
}

int stickDirection(int a, int b, int c, int d, bool stickReleased, float stickRadians) {
    int degrees;
    if (a == b && c == d) {
        if (stickReleased) {
            degrees = -1;
        } else {
            degrees = saturatingToInt(stickRadians / 3.1415927f * 180.0f);
            if (degrees < 0) degrees += 360;
        }
    } else if (a && d) {
        // The average below counts a as 0 degrees, so this pair would come out as 135 instead of
        // 315.
        degrees = 315;
    } else {
        degrees = (90 * c + 180 * b + 270 * d) / (a + b + c + d);
    }
    return quantiseDirection(degrees);
}

}  // namespace pacing
