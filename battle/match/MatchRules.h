#pragma once

// Ties the player register, the statistics, the AI players and the match clock into the
// battle world's step: the world's hooks, and the clock that ends a single game when its
// time is up and plays overtime on a tie, decided inside the logic step so every client ends
// the battle in the same frame.

class MatchClock {
public:
    static MatchClock& Instance();
    // The four times (seconds) the battle scene gives at the start: prepare, last prepare,
    // game limit, extra (overtime).
    void setTime(float prepare, float lastPrepare, float gameLimit, float extra);
    void reset();
    // Remaining seconds as the match clock shows them (0 when the time is up).
    float remaining() const;
    // Once per logic frame, after the players' pass.
    void step();
    bool overtimeActive() const { return overtime_; }
    bool ended() const { return ended_; }
    float gameLimit() const { return gameLimit_; }
    float prepare() const { return prepare_; }
    float lastPrepare() const { return lastPrepare_; }
    float extra() const { return extra_; }

private:
    void end();
    float prepare_ = 0.0f;
    float lastPrepare_ = 0.0f;
    float gameLimit_ = 390.0f;
    float extra_ = 0.0f;
    bool overtime_ = false;
    bool ended_ = false;
};

namespace match_rules {
// Installs the world's hooks (players, camps, AI make-up, players' pass, clock).
void install();
// Empties the register and the statistics and registers their handlers for a new battle.
void beginBattle();
// Takes the handlers down and empties the register and the statistics.
void endBattle();
}  // namespace match_rules
