#pragma once

// A whole local battle driven by scripted players: a single game on the loaded tables,
// seeded, whose bots send moves and skills for every human seat (and the AI seats) as the
// frame units a server would relay, played through the frame operations and the world step
// to game over. The runner, the tests and the views drive the same battle: one logic frame at
// a time, or by render time through the local pacing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/match/BattleFieldController.h"
#include "events/LogicEventSet.h"

namespace pto {
class Message;
}
namespace pto::battle {
class SFrameUpdate_Impl;
}

// The bots' own random generator (xorshift32): never the battle's.
class BotRandom {
public:
    explicit BotRandom(uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    uint32_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    int range(int lo, int hi) {
        return hi <= lo ? lo : lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo));
    }

private:
    uint32_t s_;
};

class ScriptedBattle : public ILogicEventHandler {
public:
    static constexpr int kSyncEvery = 90;
    static constexpr int kMaxFramesPerRender = 30;
    static constexpr int kAutoRunFrames = 15;
    static constexpr float kFrameInterval = 1.0f / 30.0f;

    struct Config {
        uint32_t seed = 1;
        int heroes = 6;            // human seats 1..heroes, camps 1, 2, 3 in turn
        int heroEntity = 3000000;  // the hero every seat plays
        int mapId = 1001;
        int difficulty = 1;
        float gameLimit = 60.0f;  // seconds of the fight
        int frameLimit = 0;       // > 0: stop after this many logic frames even without game over
        bool aiBots = true;       // the bots also play the AI seats
        bool autoRun = false;
    };
    struct Progress {
        int frame;
        int drawCount;
        unsigned lastMark;
        std::string digest;
    };

    ScriptedBattle();
    ~ScriptedBattle() override;
    ScriptedBattle(const ScriptedBattle&) = delete;
    ScriptedBattle& operator=(const ScriptedBattle&) = delete;

    // Lays the scene out and creates the world; false (logged) when the tables cannot hold a
    // battle (no scene, no map, no hero row).
    bool start(const Config& config);
    // One logic frame: the sync point every 90 frames, the frame unit (from the bots or the
    // unit source), the operations, the world step, the per-frame hook.
    void logicFrame();
    // Runs the logic frames one render frame of dt seconds gives a local single game; returns
    // how many ran.
    int renderStep(float dt);
    // Plays logic frames until game over or the frame limit, or until `stop` says so (an
    // interrupted run; it reads no state of the battle).
    void runToEnd(const std::function<bool()>& stop = {});
    void stop();

    // Why the battle stopped: the match's own end, the frame limit, or a unit source that ran
    // dry before either (a truncated replay, or a record that does not parse).
    enum class End { None, Match, FrameLimit, StreamEnded };

    bool gameOver() const { return gameOver_; }
    End end() const { return end_; }
    int frame() const { return frame_; }
    const std::vector<Progress>& progress() const { return progress_; }
    BattleFieldController& controller() { return controller_; }

    // Called after each logic frame with the world's frame number.
    std::function<void(int frame)> onLogicFrame;
    // Called with each frame unit before it is applied (a recorder takes a copy).
    std::function<void(const pto::battle::SFrameUpdate_Impl&)> onUnit;
    // When set, frame units come from here instead of the bots (a replay); null means the
    // stream has ended.
    std::function<std::unique_ptr<pto::battle::SFrameUpdate_Impl>()> unitSource;
    // The same, filling the battle's own unit (kept from frame to frame, so a long replay
    // reuses its messages); false means the stream has ended. Used when unitSource is not set.
    std::function<bool(pto::battle::SFrameUpdate_Impl& into)> unitFill;
    // When set, the local seat's operations (numbered as the client numbers them) are handed
    // over as a client sends them; the call takes those it uses out of the list and returns the
    // frame unit made of them, as the battle connection's local frame source makes it. The
    // other seats' operations are added to that unit.
    std::function<std::unique_ptr<pto::battle::SFrameUpdate_Impl>(std::vector<pto::Message*>& sent)>
        localSource;
    static constexpr int kLocalSeat = 1;

private:
    // Fills bots_; returns the unit to apply when it is another (the local seat's merged with
    // the bots'), else null.
    std::unique_ptr<pto::battle::SFrameUpdate_Impl> botUnit();
    std::unique_ptr<pto::battle::SFrameUpdate_Impl> merge(std::vector<pto::Message*>& sent);

    Config config_;
    BattleFieldController controller_;
    BotRandom rng_{1};
    std::vector<uint32_t> numbers_;
    std::vector<Progress> progress_;
    // The bots' unit, cleared and filled again every frame (its messages are kept for reuse):
    // a frame of bots allocates nothing once under way. The last unit a source filled, kept
    // for the next fill.
    std::unique_ptr<pto::battle::SFrameUpdate_Impl> bots_;
    std::unique_ptr<pto::battle::SFrameUpdate_Impl> spare_;
    float localAccum_ = 0.0f;
    int frame_ = 0;
    bool running_ = false;
    bool gameOver_ = false;
    End end_ = End::None;
};
