#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "room/room.pb.h"

namespace pto {
class Message;
namespace battle {
class SFrameUpdate_Impl;
}
namespace temp_cpp {
class ReplayEnd;
}
}  // namespace pto

// Replay files: every network battle the player takes part in is written (match start,
// battle start, then each frame unit) on a thread of its own, and played back by feeding the
// frame units to the frame intake. Finished recordings are filed in two lists: the recent
// one (the last 10) and the player's own (up to 100).
class ReplaySystem {
public:
    enum State : int { kIdle = 0, kRecording = 1, kPlaying = 2 };

    // A file's head. Version 2 says the file closes with an end record, so that one cut away
    // whole is missed; version 1 files (the battles the scene records, and older ones) may or
    // may not hold one.
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kVersionWithEnd = 2;
    struct FileHead {
        int32_t version = 0;
        char clientVersion[64] = {};
        int32_t local = 0;
    };
    static_assert(sizeof(FileHead) == 72, "the replay head is 72 bytes");

    struct ReplayFileRecords {
        int64_t time = 0;
        std::string path;
    };

    // Why a recording stopped, as its end record says. Files without one (older ones, and the
    // battles the scene records, which end when the connection does) read as unknown.
    enum class EndReason : int { kUnknown = 0, kGameOver = 1, kFrameLimit = 2 };
    // The battle's state at a sync frame, as the recorder saw it: a replay that reaches the same
    // frame in another state plays another game.
    struct Digest {
        int frame = 0;
        int draws = 0;
        uint32_t mark = 0;
        std::string state;
        bool operator==(const Digest&) const = default;
    };
    struct RecordedEnd {
        EndReason reason = EndReason::kUnknown;
        int frame = 0;  // the logic frames played before it
        std::vector<Digest> digests;  // empty in files written without them
        std::vector<std::string> ranking;  // the rows of the ranking at the end, the same
    };
    // Where a played file stopped reading early: at which byte and why. A file that is damaged
    // ends its playback there, and nothing it says of its end is taken.
    struct Damage {
        int64_t at = -1;  // the byte of the record that could not be read whole; -1 for none
        std::string what;
        bool found() const { return at >= 0; }
    };

    static constexpr int kRecentLimit = 10;
    static constexpr int kOwnLimit = 100;
    static constexpr int kFlushEvery = 10;
    // Tip texts.
    static constexpr int kTipVersion = 70007;
    static constexpr int kTipOpen = 70008;
    static constexpr int kTipHead = 70009;
    static constexpr int kTipHeadVersion = 70010;
    static constexpr int kTipNoBattleStart = 70011;
    static constexpr const char* kFolderName = "korvo_replay";
    static constexpr const char* kCurrentName = "replayfile.replay";
    static constexpr const char* kListName = "saveReplay.dat";

    // How often the recording thread writes its queue (tests lower it).
    static inline std::atomic<int> s_writeIntervalMs{1000};

    static ReplaySystem* s_pInstance;
    static ReplaySystem* getInstance();

    // Filing time in seconds since the epoch; tests inject a fixed one. Null restores.
    using SecondsClock = int64_t (*)();
    static void setFilingClock(SecondsClock clock) { s_filingClock.store(clock); }

    int GetState() const { return m_state.load(); }
    void SetState(int state) { m_state.store(state); }
    bool isPlaying() const { return GetState() == kPlaying; }

    void Init(const std::string& dir, const std::string& version, const std::string& account);
    // The client version alone, which a played file's head must carry: a process that only
    // plays files needs no folder of its own made, read or cleared for that.
    void setClientVersion(const std::string& version);
    void RecordMatchProtocol(const pto::room::SMatchStart* message);
    // With `withEnd`, the head says the file will close with an end record (RecordEnd).
    void StartRecord(const pto::room::SEnterBattle* battleStart, bool local, bool withEnd = false);
    // Queues a copy of one frame unit while the record file is open. Any thread.
    void RecordFrame(const pto::Message* message);
    // Queues the end record after the frames: the game stopped after `frame` logic frames, in
    // the states `digests` took on the way, with this ranking.
    void RecordEnd(int frame, EndReason reason, const std::vector<Digest>& digests = {},
                   const std::vector<std::string>& ranking = {});
    void EndRecordOrRelay(bool toRecent);
    void EndRecord();
    void EndReplay();
    bool StartReplay(const char* path);
    int GetRunFrameCount();
    // The next frame unit, owned by the caller; null at the end.
    pto::battle::SFrameUpdate_Impl* GetFrame();
    // The same, read into `into` (which keeps its messages for reuse); false at the end, where
    // `into` holds nothing to play.
    bool GetFrame(pto::battle::SFrameUpdate_Impl& into);
    void SetPlaySpeed(float speed);
    float GetPlaySpeed() const { return m_playSpeed; }
    bool HasReplayFile() const;
    void ResetCachedProtocol();

    // Lists.
    void readLoaclFiles();
    void saveLoaclFiles();
    void saveOwnFiles();
    bool SaveLastReplayFile();
    bool saveToOwn(int index, const std::string& path);
    bool delOwnFile(int index);
    std::vector<ReplayFileRecords> recentList() const;
    std::vector<ReplayFileRecords> ownList() const;

    const FileHead& fileHead() const { return m_head; }
    const pto::room::SEnterBattle& cachedBattleStart() const { return m_battleStart; }
    const pto::room::SMatchStart& cachedMatchStart() const { return m_matchStart; }
    const std::string& replayFolder() const { return m_folder; }
    const std::string& currentFile() const { return m_currentFile; }
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded.load(); }
    void setMapType(int type) { m_mapType = type; }
    bool isPlayFinished() const { return m_playFinished; }
    // The end record the playback met; unknown until then, and for files without one.
    const RecordedEnd& recordedEnd() const { return m_recordedEnd; }
    // What stopped the playback before the file's end, if anything did.
    const Damage& damage() const { return m_damage; }
    // The recording thread still runs its loop (false once a write error stopped it).
    bool isRecordingActive() const { return m_recordingActive.load(); }

private:
    void WriteProtocol(const pto::Message& message, int position);
    void WriteProtocol(const google::protobuf::MessageLite& message, int position);
    void insertBuffer(std::vector<uint8_t> buffer, int position);
    bool InitRecord();
    bool openRecordFile();
    void WriteProtocols();
    void RunRecordThread();
    void DeInitRecord();
    void joinRecordThread();
    void freeQueue();
    bool ReadFileHead();
    bool ReadFile(void* buffer, size_t length);
    // The next record's body, or false at the end or on a bad record (noted as damage).
    bool ReadRecord();
    void noteDamage(int64_t at, std::string what);
    // A record parsed as an end record, at byte `at`: kept, or noted as damage.
    void takeEnd(const pto::temp_cpp::ReplayEnd& end, int64_t at);
    void HandleReadError();
    void closePlayFile();
    std::string tag() const;
    // Inside the replay folder or its own/ folder, by a plain name.
    bool isListedPath(const std::string& path) const;
    std::string uniquePath(const std::string& path) const;
    void writeList(bool own);
    int64_t nowSeconds() const;

    static inline std::atomic<SecondsClock> s_filingClock{nullptr};

    std::string m_clientVersion;
    std::string m_account;
    // Until Init names the account's folder, replays go under the writable folder, never into the
    // working directory.
    static std::string defaultFolder();
    std::string m_folder = defaultFolder();
    std::string m_currentFile = m_folder + "/" + kCurrentName;
    std::FILE* m_recordFile = nullptr;
    std::FILE* m_playFile = nullptr;
    int64_t m_playLeft = 0;
    int64_t m_playSize = 0;
    int64_t m_recordAt = 0;  // the byte where the record last read starts
    Damage m_damage;
    int m_recordsSinceFlush = 0;
    float m_playSpeed = 1.0f;
    bool m_playFinished = false;
    RecordedEnd m_recordedEnd;
    std::thread m_recordThread;
    std::vector<std::vector<uint8_t>> m_recordQueue;
    mutable std::recursive_mutex m_queueMutex;
    std::condition_variable_any m_wake;
    std::atomic<bool> m_recordingActive{false};
    // Frames are taken: set at the start of a recording, cleared when it cannot open its file
    // and when it ends.
    std::atomic<bool> m_recordOpen{false};
    FileHead m_head;
    pto::room::SEnterBattle m_battleStart;
    pto::room::SMatchStart m_matchStart;
    std::atomic<int> m_state{kIdle};
    float m_frameCarry = 0;
    mutable std::recursive_mutex m_listMutex;
    std::vector<ReplayFileRecords> m_recent;
    std::vector<ReplayFileRecords> m_own;
    std::atomic<bool> m_saveToRecent{true};
    std::atomic<bool> m_lastSaveSucceeded{false};
    std::string m_storedRecentVersion;
    std::string m_storedOwnVersion;
    std::string m_storedAccount;
    std::string m_storedRecentAccount;
    std::string m_storedOwnAccount;
    int m_mapType = -1;
    std::vector<uint8_t> m_readBuffer = std::vector<uint8_t>(256);
    int m_readLength = 0;
};

class SpectatorSystem {
public:
    static SpectatorSystem* s_pInstance;
    static SpectatorSystem* getInstance();

    // 1 while spectating a live match.
    int GetMode() const { return m_mode.load(); }
    void SetMode(int mode) { m_mode.store(mode); }
    // Set by the frame intake before it closes a spectated stream that has finished.
    bool IsStreamEnded() const { return m_streamEnded.load(); }
    void SetStreamEnded(bool ended) { m_streamEnded.store(ended); }
    void SetWatchedPlayer(const std::string& id) { m_watchedPlayer = id; }
    const std::string& GetWatchedPlayer() const { return m_watchedPlayer; }
    // The watched player's name, for the praise toast (main thread only).
    const std::string& GetWatchedName() const { return m_watchedName; }
    void SetWatchedName(std::string name) { m_watchedName = std::move(name); }
    // The spectated stream: its frame-server name, match and the watched player's index.
    void SetFrameName(std::string name) { m_frameName = std::move(name); }
    const std::string& GetFrameName() const { return m_frameName; }
    void SetMatchId(uint64_t id) { m_matchId = id; }
    uint64_t GetMatchId() const { return m_matchId; }
    void SetPlayerIndex(int index) { m_playerIndex = index; }
    int GetPlayerIndex() const { return m_playerIndex; }

    void SetPlaySpeed(float speed);
    float GetPlaySpeed() const { return m_playSpeed; }
    int GetRunFrameCount();
    // A paused spectator runs no frames (the stream keeps buffering).
    void SetPaused(bool paused) { m_paused = paused; }
    bool IsPaused() const { return m_paused; }
    void Clear();

private:
    std::string m_watchedPlayer;
    std::string m_watchedName;
    std::string m_frameName;
    uint64_t m_matchId = 0;
    int m_playerIndex = 0;
    std::atomic<int> m_mode{0};
    float m_playSpeed = 1.0f;
    float m_frameCarry = 0;
    bool m_paused = false;
    std::atomic<bool> m_streamEnded{false};
};
