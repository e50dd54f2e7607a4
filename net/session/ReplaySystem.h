#pragma once

#include <atomic>
#include <string>
#include <utility>

// Replay and spectating state as the connections read it. Recording and playback build on
// these (the battle connection's work); here only the states that gate sending.
class ReplaySystem {
public:
    enum State : int { kIdle = 0, kRecording = 1, kPlaying = 2 };

    static ReplaySystem* getInstance();

    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }
    bool isPlaying() const { return GetState() == kPlaying; }

private:
    std::atomic<int> m_state{kIdle};
};

class SpectatorSystem {
public:
    static SpectatorSystem* getInstance();

    // 1 while spectating a live match.
    int GetMode() const { return m_mode.load(); }
    void SetMode(int mode) { m_mode.store(mode); }
    // Set by the frame intake before it closes a spectated stream that has finished.
    bool IsStreamEnded() const { return m_streamEnded.load(); }
    void SetStreamEnded(bool ended) { m_streamEnded.store(ended); }
    // The watched player's name, for the praise toast (main thread only).
    const std::string& GetWatchedName() const { return m_watchedName; }
    void SetWatchedName(std::string name) { m_watchedName = std::move(name); }

private:
    std::string m_watchedName;
    std::atomic<int> m_mode{0};
    std::atomic<bool> m_streamEnded{false};
};
