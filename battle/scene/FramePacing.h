#pragma once

// The arithmetic of the battle scene's pacing, apart from the scene so that tests can drive it
// with chosen times: how many logic frames a render frame runs for each frame source, the
// lateness estimate of the server's stream, the delivery window, the send-frequency and
// dead-stream timers, the catch-up decision and the stick's direction code. Nothing here reads
// a clock or sends anything; the scene passes the times in and acts on the answers.

#include <cstdint>

namespace pacing {

inline constexpr float kFrameInterval = 1.0f / 30.0f;
inline constexpr int kMaxNetworkFrames = 100;
inline constexpr int kMaxLocalFrames = 30;
inline constexpr int kAutoRunFrames = 15;
inline constexpr int kSyncEvery = 90;
inline constexpr int kWindowFrames = 30;
inline constexpr int kMinRespDelayMs = 34;
inline constexpr float kMaxLagSampleMs = 3000.0f;
// The catch-up starts more than this many frames behind and ends within the second.
inline constexpr int kPursueStartBehind = 151;
inline constexpr int kPursueEndBehind = 29;
// Spectators at a raised speed drop back to normal once this few units are buffered.
inline constexpr int kSpectatorSlowBuffer = 99;

// The local single game's render-time accumulator.
struct LocalClock {
    float accum = 0.0f;
    // Logic frames for a render frame of dt seconds: whole intervals passed, at most 30 (the
    // rest dropped), at least 1 (borrowed from the next render frame); 15 with auto-run.
    int step(float dt, bool autoRun);
};

// The server stream's lateness: the latest sample and its smoothing.
struct LagEstimate {
    float lastSample = 0.0f;
    float smoothed = 0.0f;
    // Takes one lateness measure in ms and returns the response delay (ms) it gives.
    int sample(int lagMs);
};

// ms of battle time the server's units stand for: received units × 1000 / 30.
inline int64_t unitTimeMs(int units) { return static_cast<int64_t>(units) * 1000 / 30; }
// The frames due by the clock: (elapsed − frame time − response delay) / 33.
int dueFrames(int elapsedMs, int frame, int respDelayMs);
// A network render frame: nothing without units, else at least one, at most what is
// buffered and at most 100.
int networkFrames(int buffered, int due);
// A spectator's render frame: its play speed's count, at most what is buffered. When few
// are buffered at a raised speed the speed drops (slowDown set) and one frame runs.
int spectatorFrames(int runCount, int buffered, float playSpeed, bool paused, bool& slowDown);

// Render frames that ran no logic frame, counted in windows of 30.
struct DeliveryWindow {
    int empty = 0;
    int frames = 0;
    int lastWindowEmpty = 0;
    void count(int ran);
};

// The send-frequency negotiation; answers the frequency to ask for (3 high, 1 low) or 0.
struct FrequencyControl {
    bool high = true;
    float highTimer = 0.0f;
    float lowTimer = 0.0f;
    int check(float dt, int lastWindowEmpty, int highFrames, int highTime, int lowFrames, int lowTime);
};

// The dead-stream timer; true when the connection is to be closed.
struct DeadStream {
    float timer = 0.0f;
    bool check(float dt, int lastWindowEmpty, bool nothingBuffered, int frames, int seconds);
};

// The catch-up decision, made in each network render frame with the frames behind the server.
struct Pursue {
    bool checkPending = false;
    bool pursuing = false;
    uint64_t startBehind = 0;
    float time = 0.0f;
    float progress = 0.0f;

    enum class Act {
        kNone,
        kStart,        // entered the catch-up: the loading cover goes to 50 %
        kProgress,     // still catching up; progress rose (show 50 + progress / 2)
        kHold,         // still catching up, progress unchanged
        kEnd,          // caught up: afterPursueFrame
        kLoadingOnly,  // first decision without catch-up: the 2 s loading animation
    };
    // `watching`: a replay or a spectated match, which never catch up.
    Act decide(int behind, bool watching);
    // The loading cover's percent while catching up.
    float coverPercent() const { return static_cast<float>(static_cast<double>(progress) * 0.5 + 50.0); }
};

// The stick's direction as sent: −1 released, else degrees / 4 with the two fixed codes.
// Keyboard states a (0°), c (90°), b (180°), d (270°) win over the stick when they do not
// cancel out.
int stickDirection(int a, int b, int c, int d, bool stickReleased, float stickRadians);
int quantiseDirection(int degrees);

}  // namespace pacing
